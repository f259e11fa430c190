// The older report host's list report: a list format laid on FRF\Sablon.FRF at the heights
// of its bands, portrait up to 139 characters and landscape beyond, widths rounded to the
// even neighbour, totals and group totals in the older expression syntax; checked against
// the prepared report on both engines.
#include <cmath>
#include <QDir>
#include <QFile>
#include <QTest>

#include "GoldenFile.h"
#include "ReportTestFiles.h"
#include "hosts/TFFastReport.h"
#include "TestDb.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "report/PreparedReport.h"
#include "report/ReportEngine.h"
#include "report/ReportExpression.h"
#include "textreport/TextReportEngine.h"

using namespace Qt::StringLiterals;

namespace {

struct Column
{
    QString mark; // "$", "+", "^" or empty
    QString field;
    QString caption;
    int width; // characters, brackets included
};

// A list format of one detail line: its title, the captions two lines above the placeholders.
QStringList listFormat(const QList<Column> &columns)
{
    QString header = u" "_s, detail = u"{"_s;
    for (const Column &c : columns) {
        const QString token =
            (u"["_s + c.mark + c.field).leftJustified(c.width - 1, QLatin1Char(' ')) + u"]"_s;
        header += c.caption.leftJustified(c.width, QLatin1Char(' '), true) + u" "_s;
        detail += token + u" "_s;
    }
    detail.chop(1);
    return {u"          STOK LİSTESİ"_s, QString(), header, QString(), detail + u"}"_s};
}

// Two groups of lines: counts and amounts the test sums itself.
struct Line
{
    const char *group, *code, *name;
    int count;
    double amount;
};
const Line kLines[] = {{"A", "K01", "Kalem", 3, 1250.5},
                       {"A", "K02", "Defter", 2, 10.25},
                       {"B", "K03", "Silgi", 7, 0.75},
                       {"B", "K04", "Cetvel", 1, 99999.99}};

} // namespace

class tst_OlderListReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TextReportEngine::clock() = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); };
    }
    void layout_data();
    void layout();
    void missingFormat();
};

void tst_OlderListReport::layout_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<Column>>("columns");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QList<int>>("widths"); // of the captions, worked out by hand
    QTest::addColumn<QString>("golden");    // empty: no dump compared
    const QList<Column> portrait = {{{}, u"#"_s, u"No"_s, 6},
                                    {{}, u"KODU"_s, u"Kodu"_s, 20},
                                    {{}, u"ADI"_s, u"Adı"_s, 60},
                                    {u"+"_s, u"ADET"_s, u"Adet"_s, 20},
                                    {u"$"_s, u"TUTAR"_s, u"Tutar"_s, 33}};
    const QList<Column> grouped = {{u"^"_s, u"GRUP"_s, u"Grup"_s, 12},
                                   {{}, u"KODU"_s, u"Kodu"_s, 20},
                                   {{}, u"ADI"_s, u"Adı"_s, 55},
                                   {u"+"_s, u"ADET"_s, u"Adet"_s, 20},
                                   {u"$"_s, u"TUTAR"_s, u"Tutar"_s, 33}};
    // 32 characters over two columns: a factor of 23.5, so both widths end in a half.
    const QList<Column> halves = {{{}, u"ADI"_s, u"Adı"_s, 5},
                                  {u"$"_s, u"TUTAR"_s, u"Tutar"_s, 27}};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // (755 - 3 * 4) / 139 and (1060 - 3 * 4) / 140 characters.
        QTest::newRow(qPrintable(e + " 139 portrait"))
            << k << portrait << false << QList<int>{32, 107, 321, 107, 176}
            << (k == DbKind::File ? u"older-list-139.txt"_s : QString());
        QTest::newRow(qPrintable(e + " 140 landscape grouped"))
            << k << grouped << true << QList<int>{90, 150, 412, 150, 247}
            << (k == DbKind::File ? u"older-list-140.txt"_s : QString());
        QTest::newRow(qPrintable(e + " halves to even"))
            << k << halves << false << QList<int>{118, 634} << QString();
    }
}

void tst_OlderListReport::layout()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<Column>, columns);
    QFETCH(bool, landscape);
    QFETCH(QList<int>, widths);
    QFETCH(QString, golden);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QDir().mkpath(co.path(u"FRF"_s));
    QVERIFY(QFile::copy(QStringLiteral(OMK_UTILITY_FILES "/FRF/Sablon.FRF"),
                        co.path(u"FRF/Sablon.FRF"_s)));
    sdm.DB.exec(u"CREATE TABLE RPLIST (GRUP VARCHAR(5), KODU VARCHAR(10), ADI VARCHAR(40), "
                "ADET INTEGER, TUTAR NUMERIC(19,4))"_s);
    for (const Line &l : kLines)
        sdm.DB.exec(u"INSERT INTO RPLIST VALUES (?, ?, ?, ?, ?)"_s,
                    {QLatin1String(l.group), QLatin1String(l.code), QLatin1String(l.name), l.count,
                     l.amount});
    ReportTestFiles::write(co.path(u"Tsr/STOK.Lst"_s), listFormat(columns));
    sdm.UserCode = u"MUH"_s;
    sdm.ReportConditionText = u"Grup A-B"_s;
    TDDSet data;
    data.SetConnection(&sdm.DB);
    data.CommandText = u"SELECT * FROM RPLIST ORDER BY GRUP, KODU"_s;
    data.Open();

    TFFastReport host;
    host.bindDataset(1, &data);
    host.ListFormatFileName = u"STOK.Lst"_s;
    host.BuildListReport();
    QVERIFY(sdm.ReportConditionText.isEmpty());
    const ReportDocument &doc = host.fr.document();
    QCOMPARE(doc.pages.first().landscape, landscape);
    // The captions at 105, the totals at 200 and the group totals at 350, in column order.
    QList<int> captionWidths;
    QStringList totals, groupTotals;
    for (const ReportObject &o : doc.pages.first().objects) {
        if (o.y == 105)
            captionWidths << int(o.w);
        else if (o.y == 200)
            totals << o.name;
        else if (o.y == 350)
            groupTotals << o.name;
    }
    QCOMPARE(captionWidths, widths);
    const bool grouped = columns.first().mark == "^"_L1;
    QVERIFY(host.prepare());
    const PreparedReport &report = host.fr.prepared();
    const auto texts = [&](const QString &name) {
        QStringList out;
        for (const PreparedPage &p : report.pages)
            for (const PreparedItem &i : p.items)
                if (i.name == name)
                    out << i.text;
        return out;
    };
    // The sums of the fixture's lines: the count unformatted, the amount in the format.
    const auto sums = [&](const char *group) {
        int count = 0;
        double amount = 0;
        for (const Line &l : kLines)
            if (!group || qstrcmp(l.group, group) == 0) {
                count += l.count;
                amount += l.amount;
            }
        return QStringList{QString::number(count),
                           ReportFormat::apply(amount, u"###,###.##"_s, false)};
    };
    // One total per summed column, in column order.
    QStringList shown, expected;
    for (const QString &name : std::as_const(totals))
        shown += texts(name);
    for (const Column &c : columns)
        if (c.mark == "+"_L1 || c.mark == "$"_L1)
            expected << sums(nullptr).at(c.mark == "+"_L1 ? 0 : 1);
    QCOMPARE(shown, expected);
    if (!grouped) {
        QVERIFY(groupTotals.isEmpty());
    } else {
        QCOMPARE(groupTotals.size(), 2);
        QCOMPARE(texts(groupTotals.at(0)), (QStringList{sums("A").at(0), sums("B").at(0)}));
        QCOMPARE(texts(groupTotals.at(1)), (QStringList{sums("A").at(1), sums("B").at(1)}));
    }
    if (!golden.isEmpty()) {
        QString why;
        QVERIFY2(GoldenFile::matches(golden, report.dumpText().toUtf8(), &why), qPrintable(why));
    }
}

// Without the list format nothing is laid out; without the template the empty design becomes
// the template.
void tst_OlderListReport::missingFormat()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFFastReport host;
    host.ListFormatFileName = u"YOK.Lst"_s;
    try {
        host.BuildListReport();
        QFAIL("a missing list format was built");
    } catch (const DbError &e) {
        QVERIFY(e.message().endsWith(u"Tsr/YOK.Lst Form Dosyasi Bulunamadi"_s));
    }
    ReportTestFiles::write(co.path(u"Tsr/BOS.Lst"_s), listFormat({{{}, u"KODU"_s, u"Kodu"_s, 10}}));
    host.ListFormatFileName = u"BOS.Lst"_s;
    host.BuildListReport();
    QVERIFY(QFile::exists(co.path(u"FRF/Sablon.FRF"_s)));
    QCOMPARE(host.fr.document().pages.first().objects.size(), 2);
}

QTEST_MAIN(tst_OlderListReport)
#include "tst_olderlistreport.moc"
