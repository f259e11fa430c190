// The invoice window's prints of its list on both engines: the text print of the selected
// invoices (those print approval blocks left out, a single blocked one refused) and the bulk
// print of the report the form's layout file names, chosen in "Formu Seçiniz" when it names
// more than one; each print with the invoice's own lines. The record print and the text print
// of a saved sale show its head's totals and its lines as the test sums them.
#include <cmath>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "CapturedOutput.h"
#include "TFDM.h"
#include "TestDb.h"
#include "ShownBoxes.h"
#include "TypedSale.h"
#include "UserInput.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/TFSSAFATURA.h"
#include "locks/Locks.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

void invoicePrintsFixture(TestCompany &co, TFSDM &sdm, bool approval)
{
    sdm.DB.exec(u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('SATIŞ',-1)"_s);
    // Listed last first: 3, 2, 1. Invoice 2 is not approved for printing.
    for (int id : {1, 2, 3}) {
        sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,SKODU,YAZONAY) "
                    "VALUES (?,?,?,'SATIŞ',-1,0,'01',?)"_s,
                    {id, u"F%1"_s.arg(id), QDate::currentDate().addDays(id), id != 2 ? 1 : 0});
        for (int line = 0; line < id; ++line)
            sdm.DB.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET) VALUES (?,1,?)"_s, {id, line + 1});
    }
    sdm.SetSetting(u"Fatura"_s, u"Yazdırma Onayla Yapılsın"_s, approval ? u"1"_s : u"0"_s);
    sdm.UserBranchCode = u"01"_s;
    QDir().mkpath(co.path(u"Tsr"_s));
    for (const QString &name : {u"FATURA"_s, u"FAT1"_s, u"FAT2"_s, u"FSSAFATURA"_s}) {
        QFile t(co.path(u"Tsr/"_s + name + u".Rpf"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write((name + u" [FATNO]\n{[ADET ]}\n"_s).toUtf8());
    }
}

// The list rows of the invoices, selected, with the first of them current.
void selectInvoices(TFSSAFATURA *f, const QList<int> &fatIds)
{
    TDDSet &list = *f->ListDataSet();
    list.FetchAll();
    QItemSelectionModel *s = f->DBG->selectionModel();
    s->clearSelection();
    bool first = true;
    for (int r = 0; r < list.FetchedCount(); ++r)
        if (fatIds.contains(list.ValueAt(r, list.FieldIndex(u"FATID"_s)).toInt())) {
            const QModelIndex i = f->DBG->model()->index(r, 0);
            s->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (first)
                s->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
            first = false;
        }
}

struct PrintedLine
{
    qint64 stokId;
    double adet, bFiyat, satirInd;
    double kdv; // the card's rate, which the fill-in gives the line
};
const PrintedLine kPrintedLines[] = {
    {1, 3, 12.40, 0, 18}, {2, 2.5, 7.10, 0, 8}, {1, 1, 0.35, 0, 18}};

double printCents(double v)
{
    return std::round(v * 100) / 100;
}

// A sale of kPrintedLines saved through the document, as the window saves it.
void savedSaleFixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('SATIŞ',-1)"_s,
          u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU,KLIMITI) VALUES "
          "(101,'M1','MÜŞTERİ','CARI','ALICI',100000)"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV) VALUES "
          "(1,'A1','ÇAY','20','Adet',50,18),(2,'A2','KAHVE','20','Kg',10,8)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"01"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
    InvoiceDocument doc(nullptr, FSDM->Company());
    typeSale(doc, 101, kPrintedLines);
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
}

// What a template of `name` shows for the sale: the counterparty and the totals the test
// sums from kPrintedLines, each line's quantity, price and rate, then the engine's sums of
// those columns.
QString expectedSalePrint(const QString &name)
{
    const auto shown = [](double v) {
        return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    double toplam = 0, vat = 0, adet = 0, bFiyat = 0, rates = 0;
    QStringList lines;
    for (const PrintedLine &l : kPrintedLines) {
        const double gross = printCents(l.adet * l.bFiyat);
        toplam += gross;
        vat += gross * l.kdv / 100;
        adet += l.adet;
        bFiyat += l.bFiyat;
        rates += l.kdv;
        lines << u"%1 %2 %3"_s.arg(shown(l.adet), shown(l.bFiyat), shown(l.kdv));
    }
    const double kdv = printCents(vat);
    lines.prepend(u"%1 MÜŞTERİ %2 %3 %4"_s.arg(name, shown(toplam), shown(kdv),
                                               shown(printCents(toplam + kdv))));
    lines << u"%1 %2 %3"_s.arg(shown(adet), shown(bFiyat), shown(rates));
    return lines.join(QLatin1Char('/'));
}

} // namespace

class tst_InvoicePrints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void textPrint_data();
    void textPrint();
    void bulkPrint_data();
    void bulkPrint();
    void salePrinted_data();
    void salePrinted();
    void failingTemplateStatement_data();
    void failingTemplateStatement();
    void shippedTemplatePrintsTheSale_data() { TestDb::addEngineRows(); }
    void shippedTemplatePrintsTheSale();
};

void tst_InvoicePrints::textPrint_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("approval");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("refusal");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"three, no approval"_s))
            << k << false << QList<int>{1, 2, 3}
            << QStringList{u"FATURA F3/1/2/3"_s, u"FATURA F2/1/2"_s, u"FATURA F1/1"_s} << QString();
        QTest::newRow(qPrintable(e + u"the blocked one left out"_s))
            << k << true << QList<int>{1, 2, 3}
            << QStringList{u"FATURA F3/1/2/3"_s, u"FATURA F1/1"_s} << QString();
        QTest::newRow(qPrintable(e + u"one, approved"_s))
            << k << true << QList<int>{3} << QStringList{u"FATURA F3/1/2/3"_s} << QString();
        QTest::newRow(qPrintable(e + u"one, blocked"_s))
            << k << true << QList<int>{2} << QStringList{}
            << u"Yazdırma işlemi onaylı değil. Faturayı yazdıramazsınız!"_s;
    }
}

void tst_InvoicePrints::textPrint()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, approval);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, printed);
    QFETCH(QString, refusal);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    invoicePrintsFixture(co, sdm, approval);
    CapturedOutputs output;
    TextReportWindows::install(&output);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    selectInvoices(f, selected);
    const int row = f->ListDataSet()->RecNo();
    if (!refusal.isEmpty())
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    // "Detay" of the list, by its letter as a person presses it.
    QVERIFY(f->BtnDetay->isEnabled());
    UserInput::type(f, u"{Alt+D}"_s);
    UserInput::settle();
    TextReportWindows::install(nullptr);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(output.shown, printed);
    QCOMPARE(f->ListDataSet()->RecNo(), row);
}

void tst_InvoicePrints::bulkPrint_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("layout"); // the layout file, none when empty
    QTest::addColumn<QString>("press");  // in "Formu Seçiniz", when it shows
    QTest::addColumn<QStringList>("printed");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        const QString two = u"Raporlar/Birinci=FAT1\nRaporlar/Ikinci=FAT2\n"
                            "Yazdır/FRF Dizaynı Kullan=0"_s;
        QTest::newRow(qPrintable(e + u"the first of two"_s))
            << k << two << u"BtnPost"_s << QStringList{u"FAT1 F3/1/2/3"_s, u"FAT1 F1/1"_s};
        QTest::newRow(qPrintable(e + u"chooser given up"_s))
            << k << two << u"BtnVazgec"_s << QStringList{};
        QTest::newRow(qPrintable(e + u"one entry: the form's own"_s))
            << k << u"Raporlar/Fatura=FATURA\nYazdır/FRF Dizaynı Kullan=0"_s << QString()
            << QStringList{u"FSSAFATURA F3/1/2/3"_s, u"FSSAFATURA F1/1"_s};
        QTest::newRow(qPrintable(e + u"no layout file"_s))
            << k << QString() << QString() << QStringList{};
    }
}

void tst_InvoicePrints::bulkPrint()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, layout);
    QFETCH(QString, press);
    QFETCH(QStringList, printed);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    invoicePrintsFixture(co, sdm, false);
    QDir().mkpath(co.path(u"Tnm"_s));
    if (!layout.isEmpty()) {
        // "section/key=value" entries, one a line, written as the program writes the file.
        IniFile ini(co.path(u"Tnm/FSSAFATU.tnm"_s));
        for (const QString &entry : layout.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString place = entry.section(QLatin1Char('='), 0, 0);
            ini.setValue(place.section(QLatin1Char('/'), 0, 0), place.section(QLatin1Char('/'), 1),
                         entry.section(QLatin1Char('='), 1));
        }
        QVERIFY(ini.save());
    }
    CapturedOutputs output;
    TextReportWindows::install(&output);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    selectInvoices(f, {1, 3});
    if (!press.isEmpty())
        co.reply({uR"({"window":"FRPFSec","press":"%1"})"_s.arg(press)});
    QVERIFY(FSDM->RunShowingErrors([f] { f->opluFaturaBasm1Click(); }));
    TextReportWindows::install(nullptr);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(output.shown, printed);
}

void tst_InvoicePrints::salePrinted_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("record");     // the record print, else the text print of the list
    QTest::addColumn<QString>("press");   // in "Formu Seçiniz"
    QTest::addColumn<QString>("printed"); // the template shown, none when empty
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"record, the first of two"_s))
            << k << true << u"BtnPost"_s << u"FAT1"_s;
        QTest::newRow(qPrintable(e + u"record, chooser given up"_s))
            << k << true << u"BtnVazgec"_s << QString();
        QTest::newRow(qPrintable(e + u"text print"_s)) << k << false << QString() << u"FATURA"_s;
    }
}

void tst_InvoicePrints::salePrinted()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, record);
    QFETCH(QString, press);
    QFETCH(QString, printed);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    savedSaleFixture(sdm);
    QDir().mkpath(co.path(u"Tsr"_s));
    for (const QString &name : {u"FATURA"_s, u"FAT1"_s, u"FAT2"_s}) {
        QFile t(co.path(u"Tsr/"_s + name + u".Rpf"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write((name + u" [UNVANI  ] [~2TOPLAM    ] [~2KDV      ] [~2GTOPLAM    ]\n"
                        "{[~2ADET   ] [~2BFIYAT   ] [~2KDV   ]}\n"_s)
                    .toUtf8());
    }
    QDir().mkpath(co.path(u"Tnm"_s));
    IniFile ini(co.path(u"Tnm/FSSAFATU.tnm"_s));
    ini.setValue(u"Raporlar"_s, u"Birinci"_s, u"FAT1"_s);
    ini.setValue(u"Raporlar"_s, u"Ikinci"_s, u"FAT2"_s);
    ini.setValue(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s, u"0"_s);
    QVERIFY(ini.save());
    CapturedOutputs output;
    TextReportWindows::install(&output);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    if (!press.isEmpty())
        co.reply({uR"({"window":"FRPFSec","press":"%1"})"_s.arg(press)});
    QVERIFY(FSDM->RunShowingErrors([&] {
        if (record)
            f->PrintRecClick();
        else
            f->BtnDetayClick();
    }));
    TextReportWindows::install(nullptr);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(output.shown,
             printed.isEmpty() ? QStringList{} : QStringList{expectedSalePrint(printed)});
}

void tst_InvoicePrints::failingTemplateStatement_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("shown"); // "Error Mesajlarini Goster"
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"errors shown"_s)) << k << true;
        QTest::newRow(qPrintable(e + u"errors not shown"_s)) << k << false;
    }
}

// "Detay" of an invoice whose template's statement fails: the failure is reported as the SQL
// runner reports a failed query, "Query Calismadi : " and the message, then the message alone,
// shown only while the errors are to be shown and written to the error log either way; the
// template then prints with what it has.
void tst_InvoicePrints::failingTemplateStatement()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, shown);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    invoicePrintsFixture(co, sdm, false);
    QFile t(co.path(u"Tsr/FATURA.Rpf"_s));
    QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
    t.write("FATURA [FATNO]\n>>>>>>>>>>>>>>>\nSELECT KODU FROM NOSUCH\n{[ADET ]}\n");
    t.close();
    sdm.SetSetting(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, shown ? u"1"_s : u"0"_s);
    CapturedOutputs output;
    TextReportWindows::install(&output);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    selectInvoices(f, {3});
    const QStringList boxes = boxesShown(co, {}, [&] {
        UserInput::type(f, u"{Alt+D}"_s);
        UserInput::settle();
    });
    TextReportWindows::install(nullptr);
    QCOMPARE(output.shown.size(), 1);
    QVERIFY2(output.shown.first().startsWith(u"FATURA F3"_s), qPrintable(output.shown.first()));
    // The error log holds both reports, in the order they were made.
    QFile log(co.path(u"Errors/ErrorLog.Txt"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList logged;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n'))
        if (line.contains(u"NOSUCH"_s, Qt::CaseInsensitive))
            logged << line.section(u'=', 1).trimmed();
    QCOMPARE(logged.size(), 2);
    QVERIFY2(logged.at(0).startsWith(u"Query Calismadi : "_s), qPrintable(logged.at(0)));
    QCOMPARE(u"Query Calismadi : "_s + logged.at(1), logged.at(0));
    if (!shown) {
        QCOMPARE(boxes, QStringList());
        return;
    }
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.at(0).startsWith(u"Query Calismadi : "_s), qPrintable(boxes.at(0)));
    QCOMPARE(u"Query Calismadi : "_s + boxes.at(1), boxes.at(0));
    QVERIFY2(boxes.at(1).contains(u"NOSUCH"_s, Qt::CaseInsensitive), qPrintable(boxes.at(1)));
}

// The invoice template shipped beside the program, on a company that has no template of its
// own: the text print shows the counterparty, each line with its quantity and line amount, and
// the totals, as the test sums them from kPrintedLines.
void tst_InvoicePrints::shippedTemplatePrintsTheSale()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    savedSaleFixture(sdm);
    QDir().mkpath(co.path(u"Tsr"_s));
    QVERIFY(QFile::copy(QStringLiteral(OMK_DOCUMENT_FILES "/Tsr/FATURA.Rpf"),
                        co.path(u"Tsr/FATURA.Rpf"_s)));
    CapturedOutputs output;
    TextReportWindows::install(&output);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    // "Detay" of the list, by its letter as a person presses it.
    QVERIFY(f->BtnDetay->isEnabled());
    UserInput::type(f, u"{Alt+D}"_s);
    UserInput::settle();
    TextReportWindows::install(nullptr);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(output.shown.size(), 1);
    const QString printed = output.shown.at(0);
    const auto shown = [](double v) { return WorkstationLocale::numberText(v, u"#,##0.00"_s); };
    double toplam = 0, vat = 0;
    for (const PrintedLine &l : kPrintedLines) {
        const double gross = printCents(l.adet * l.bFiyat);
        toplam += gross;
        vat += gross * l.kdv / 100;
        const QString card = l.stokId == 1 ? u"A1 ÇAY"_s : u"A2 KAHVE"_s;
        QVERIFY2(printed.contains(u"/%1 %2 "_s.arg(card, shown(l.adet))) &&
                     printed.contains(u" %1 %2/"_s.arg(shown(l.bFiyat), shown(gross))),
                 qPrintable(printed));
    }
    const double kdv = printCents(vat);
    for (const QString &total :
         {u"Toplam : "_s + shown(toplam), u"KDV : "_s + shown(kdv),
          u"Genel Toplam : "_s + shown(printCents(toplam + kdv)), u"MÜŞTERİ"_s})
        QVERIFY2(printed.contains(total), qPrintable(total + u" in "_s + printed));
    QVERIFY2(!printed.contains(u"UNDEFINED"_s), qPrintable(printed));
}

QTEST_MAIN(tst_InvoicePrints)
#include "tst_invoiceprints.moc"
