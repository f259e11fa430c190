// The invoice totals routine as a table of invoices computed by hand: each rounding switch,
// retail prices with VAT inside, the header cascade, the average due date and the refusal of
// a negative total.
#include <cmath>
#include <QTest>

#include "invoice/InvoiceTotals.h"

using namespace Qt::StringLiterals;

// Feeds hand-computed invoices to RecalcInvoiceTotals and compares the figures it returns. The
// table tests build head and line values with two small helpers, stream them into Qt Test columns,
// and fetch them back by name in the matching test method. The cascade and refusal tests set up
// one invoice each instead. No state is shared between cases, so rows can be added or reordered
// freely.
Q_DECLARE_METATYPE(InvoiceHeadValues)
Q_DECLARE_METATYPE(QVector<InvoiceLineValues>)

namespace {

// Filled positionally by the rows below, so reordering the fields would silently shift every
// expected figure.
struct Expected
{
    double toplam, sind, ind2, ntoplam, kdv, gtoplam, oacik;
};

// Discount and VAT are percentages. The default due date is an invalid QDate, which stands for a
// line without one.
InvoiceLineValues line(double adet, double price, double ind = 0, double kdv = 0, QDate vade = {})
{
    InvoiceLineValues l;
    l.adet = adet;
    l.bFiyat = price;
    l.satirInd = ind;
    l.kdv = kdv;
    l.vade = vade;
    return l;
}

// The kind contains Turkish letters, so the literal has to be decoded as UTF-8.
InvoiceHeadValues head(const char *kind)
{
    InvoiceHeadValues h;
    h.turAdi = QString::fromUtf8(kind);
    return h;
}

} // namespace

// Must follow the struct's definition and stay outside the unnamed namespace, because the macro
// specialises a template at global scope.
Q_DECLARE_METATYPE(Expected)

class tst_InvoiceTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void cascadeRates();
    void averageDueDate_data();
    void averageDueDate();
    void refusedTotalKeepsWhatWasComputed();
};

void tst_InvoiceTotals::totals_data()
{
    // Column names and types must match the QFETCH calls in totals().
    QTest::addColumn<InvoiceHeadValues>("h");
    QTest::addColumn<QVector<InvoiceLineValues>>("lines");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<Expected>("e");

    InvoiceHeadValues sale = head("SATIŞ");
    sale.indOran2 = 5;
    InvoiceHeadValues retail = head("PERAKENDE");
    retail.indOran2 = 5;
    InvoiceHeadValues paid = head("SATIŞ");
    paid.onakit = 10;
    paid.okk = 2.5;
    InvoiceHeadValues wholeDiscount = head("SATIŞ");
    wholeDiscount.ind1 = 100;
    const QVector<InvoiceLineValues> example{line(2, 50, 10, 18)};
    const QVector<InvoiceLineValues> thirds{line(3, 33.335, 0, 18)};
    const QVector<InvoiceLineValues> smallDiscount{line(1, 10.01, 5, 10)};
    // clang-format off
    QTest::newRow("sale, rate discount") << sale << example << "0" << Expected{100, 10, 4.5, 85.5, 15.39, 100.89, 100.89};
    // VAT is extracted, not added: 85.5 * 18 / 118 = 13.04, so the grand total stays 85.5.
    QTest::newRow("retail holds its VAT") << retail << example << "0" << Expected{100, 10, 4.5, 85.5, 13.04, 85.5, 85.5};
    QTest::newRow("retail 118 at 18") << head("PERAKENDE") << QVector{line(1, 118, 0, 18)} << "0" << Expected{118, 0, 0, 118, 18, 118, 118};
    // Payments of 10 and 2.5 leave the open amount at -12.5; a negative open amount alone is no
    // refusal.
    QTest::newRow("no lines, paid") << paid << QVector<InvoiceLineValues>{} << "0" << Expected{0, 0, 0, 0, 0, 0, -12.5};
    // A base reduced to exactly zero is still accepted, and carries no VAT.
    QTest::newRow("discount takes the base") << wholeDiscount << QVector{line(1, 100, 0, 18)} << "0" << Expected{100, 0, 0, 0, 0, 0, 0};
    QTest::newRow("half cent up") << head("SATIŞ") << thirds << "0" << Expected{100.01, 0, 0, 100.01, 18, 118.01, 118.01};
    // 3 * 33.335 stays 100.005 here, yet the VAT of 18.0009 is still rounded to 18.
    QTest::newRow("switch 1 keeps decimals") << head("SATIŞ") << thirds << "1" << Expected{100.005, 0, 0, 100.005, 18, 118.005, 118.005};
    QTest::newRow("switch 0 rounds line discounts") << head("SATIŞ") << smallDiscount << "0" << Expected{10.01, 0.5, 0, 9.51, 0.95, 10.46, 10.46};
    // The discount stays 0.5005, but the net of 9.5095 is rounded to 9.51, so the later figures
    // equal those of switch 0.
    QTest::newRow("switch 2 leaves them") << head("SATIŞ") << smallDiscount << "2" << Expected{10.01, 0.5005, 0, 9.51, 0.95, 10.46, 10.46};
    // VAT is summed over the lines' own rates: 100 at 8 gives 8, and 50 at 18 gives 9.
    QTest::newRow("purchase, two rates") << head("ALIŞ") << QVector{line(1, 100, 0, 8), line(2, 25, 0, 18)} << "0" << Expected{150, 0, 0, 150, 17, 167, 167};
    // clang-format on
}

void tst_InvoiceTotals::totals()
{
    QFETCH(InvoiceHeadValues, h);
    QFETCH(QVector<InvoiceLineValues>, lines);
    QFETCH(QString, rounding);
    QFETCH(Expected, e);
    InvoiceTotalsSettings s;
    s.roundingSwitch = rounding;
    const InvoiceTotals t = RecalcInvoiceTotals(h, lines, s);
    QVERIFY(!t.refused());
    const struct
    {
        const char *name;
        double got, want;
    } checks[] = {{"TOPLAM", t.toplam, e.toplam}, {"SIND", t.sind, e.sind},
                  {"IND2", t.ind2, e.ind2},       {"NTOPLAM", t.ntoplam, e.ntoplam},
                  {"KDV", t.kdv, e.kdv},          {"GTOPLAM", t.gtoplam, e.gtoplam},
                  {"OACIK", t.oacik, e.oacik}};
    // The tolerance absorbs binary fractions while still telling 0.5005 from 0.5. The first
    // mismatch ends the row, so its name is in the message.
    for (const auto &c : checks)
        QVERIFY2(std::fabs(c.got - c.want) < 1e-9,
                 qPrintable(u"%1: %2, expected %3"_s.arg(QLatin1String(c.name))
                                .arg(c.got, 0, 'g', 17)
                                .arg(c.want, 0, 'g', 17)));
}

// Discounts 1 and 3 and extras 1 and 3 are amounts whose rates follow, each relative to the
// base the steps before it left; the line nets after the rates add up to the net total.
void tst_InvoiceTotals::cascadeRates()
{
    // Worked through: 1000 - 100 = 900, less 10% (90) = 810, less 81 = 729. Then 729 + 50 = 779,
    // plus 10% (77.9) = 856.9, plus 85.69 = 942.59.
    InvoiceHeadValues h = head("SATIŞ");
    h.ind1 = 100;
    h.indOran2 = 10;
    h.ind3 = 81;
    h.ek1 = 50;
    h.ekOran2 = 10;
    h.ek3 = 85.69;
    const InvoiceTotals t = RecalcInvoiceTotals(h, {line(1, 1000, 0, 10)});
    QCOMPARE(t.indOran1, 10.0);
    QCOMPARE(t.ind2, 90.0);
    QCOMPARE(t.indOran3, 10.0);
    // The extra is measured against 729, what the three discounts left, not against the original
    // 1000.
    QCOMPARE(t.ekOran1, 50 * 100 / 729.0);
    QCOMPARE(t.ek2, 77.9);
    QCOMPARE(t.ekOran3, 10.0);
    // Extras minus discounts, so it is negative when the discounts outweigh the extras.
    QCOMPARE(t.tindek, 50 + 77.9 + 85.69 - 100 - 90 - 81);
    QCOMPARE(t.ntoplam, 942.59);
    QCOMPARE(t.kdv, 94.26);
    QCOMPARE(t.gtoplam, 1036.85);
}

void tst_InvoiceTotals::averageDueDate_data()
{
    QTest::addColumn<QVector<InvoiceLineValues>>("lines");
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<bool>("fromLines");
    QTest::addColumn<QDate>("vade");
    // The local head hides the helper function of that name here, and must equal the due date
    // averageDueDate() sets.
    const QDate d10(2026, 1, 10), d30(2026, 1, 30), head(2026, 1, 5);
    // clang-format off
    QTest::newRow("weighted by line amounts") << QVector{line(1, 100, 0, 0, d10), line(1, 300, 0, 0, d30)} << QDate(2026, 1, 1) << true << QDate(2026, 1, 25);
    // The undated line is left out of the weights too; otherwise its 100 would pull the average
    // away from the 10th.
    QTest::newRow("line without a due date has no say") << QVector{line(1, 100, 0, 0, d10), line(1, 100)} << QDate(2026, 1, 1) << true << d10;
    // The average, 10 January, falls before the invoice date, which then acts as the lower limit.
    QTest::newRow("raised to the invoice date") << QVector{line(1, 100, 0, 0, d10)} << QDate(2026, 2, 1) << true << QDate(2026, 2, 1);
    QTest::newRow("setting off keeps the head's") << QVector{line(1, 100, 0, 0, d10)} << QDate(2026, 1, 1) << false << head;
    QTest::newRow("no dated line keeps the head's") << QVector{line(1, 100)} << QDate(2026, 1, 1) << true << head;
    // clang-format on
}

void tst_InvoiceTotals::averageDueDate()
{
    QFETCH(QVector<InvoiceLineValues>, lines);
    QFETCH(QDate, tarih);
    QFETCH(bool, fromLines);
    QFETCH(QDate, vade);
    InvoiceHeadValues h = head("SATIŞ");
    h.tarih = tarih;
    h.vade = QDate(2026, 1, 5);
    InvoiceTotalsSettings s;
    s.dueDateFromLines = fromLines;
    QCOMPARE(RecalcInvoiceTotals(h, lines, s).vade, vade);
}

void tst_InvoiceTotals::refusedTotalKeepsWhatWasComputed()
{
    InvoiceHeadValues h = head("SATIŞ");
    // A discount of 150 on a base of 100 drives the net to -50, which triggers the refusal.
    h.ind1 = 150;
    h.onakit = 7;
    InvoiceTotalsSettings s;
    // The waybill's own rounding is used wherever the routine rounds.
    int calls = 0;
    // Captures the counter by reference, so the counter must outlive the settings' use.
    s.round = [&calls](double v) {
        ++calls;
        return std::round(v * 100) / 100;
    };
    const InvoiceTotals t = RecalcInvoiceTotals(h, {line(1, 100, 0, 18)}, s);
    QVERIFY(t.refused());
    QCOMPARE(t.refusal, u"Fatura toplamı negatif olmamalı!"_s);
    QCOMPARE(t.indOran1, 150.0);
    QCOMPARE(t.ntoplam, -50.0);
    // Still zero despite the 7 paid in cash: the open amount is not worked out once the total is
    // refused.
    QCOMPARE(t.oacik, 0.0);
    QVERIFY(calls > 0);
}

QTEST_APPLESS_MAIN(tst_InvoiceTotals)
#include "tst_invoicetotals.moc"
