// The ageing reports on both engines: the age buckets (their bounds, moved and faulty
// settings, ageing by due date), the matching of items with payments (suppliers and
// customers, payments after the ageing date, the 0.1 rule), lira and currency accounts in one
// list, the template's first and sixth lines over two runs and the common template; and the
// dialog by keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "LedgerForms.h"
#include "MainHooks.h"
#include "UserInput.h"
#include "ageing/TFYaslan.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace {

const QDate ageingDay(2008, 6, 30);
const QStringList buckets{u"BORC15ALTI"_s, u"BORC1630"_s, u"BORC3145"_s,
                          u"BORC4660"_s,   u"BORC6190"_s, u"BORC91USTU"_s};

// A company with the report templates beside the program and the report runner recorded.
struct Ageing_ : ClosingCompany
{
    QStringList printed;  // the reports run, by name
    QStringList runFiles; // the files written for them
    decltype(MainHooks::RunQueryReport) oldRunner = MainHooks::RunQueryReport;

    explicit Ageing_(DbKind kind, const QString &branch = u"01"_s) : ClosingCompany(kind, branch)
    {
        FDM = &dm;
        QDir().mkpath(co.path(u"RPR"_s));
        const QDir files(QString::fromUtf8(OMK_AGEING_FILES) + u"/RPR"_s);
        for (const QString &f : files.entryList(QDir::Files))
            QFile::copy(files.filePath(f), co.path(u"RPR/"_s + f));
        MainHooks::RunQueryReport = [this](const QString &file) {
            printed << QFileInfo(file).fileName();
            if (file.contains(QLatin1Char('/')))
                runFiles << file;
        };
    }
    ~Ageing_() { MainHooks::RunQueryReport = oldRunner; }

    // One voucher a line: "days back:debit/credit[/due days back]" on the account.
    void lines(qint64 account, const QString &spec, const QString &branch = u"01"_s)
    {
        for (const QString &l : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList p = l.split(QRegularExpression(u"[:/]"_s));
            const qint64 v = data.voucher(ageingDay.addDays(-p[0].toInt()), branch,
                                          {{account, p[1].toDouble(), p[2].toDouble()}});
            if (p.size() > 3)
                sdm.DB.exec(
                    u"UPDATE OMK_HESAPISL SET VADE=? WHERE FISCOUNTER=?"_s,
                    {sdm.DB.toStored(ageingDay.addDays(-p[3].toInt()), ColumnType::Date), v});
        }
    }
    // A report's text: the one the last run of that name wrote, else its template.
    QStringList report(const QString &name)
    {
        QString path = co.path(u"RPR/"_s + name);
        for (const QString &run : runFiles)
            if (QFileInfo(run).fileName().compare(name, Qt::CaseInsensitive) == 0)
                path = run;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return TextCodecs::decodeText(f.readAll()).remove(QLatin1Char('\r')).split(u'\n');
    }
    // The rows of the report's SELECT: "KODU BAKIYE|bucket 1|...|bucket 6", "-" for none.
    QStringList rows(const QString &name, bool currencyColumn = false)
    {
        QSqlQuery q = sdm.DB.exec(report(name).value(0));
        QStringList out;
        const auto amount = [&](const char *field) {
            const QVariant v = q.value(QLatin1String(field));
            return v.isNull() ? u"-"_s : QString::number(v.toDouble(), 'f', 2);
        };
        while (q.next()) {
            QStringList cells{amount("BAKIYE")};
            for (const QString &b : buckets)
                cells << amount(b.toLatin1().constData());
            out << (currencyColumn ? q.value("DVZ").toString() + QLatin1Char(' ') : QString()) +
                       q.value("KODU").toString() + QLatin1Char(' ') + cells.join(u'|');
        }
        return out;
    }
};

void setEnds(TFSDM &sdm, const QString &section, const QString &ends)
{
    const QStringList e = ends.split(QLatin1Char(','));
    for (int i = 0; i < e.size(); ++i)
        sdm.WriteConfigValue(section, u"%1.donem sonu gunu"_s.arg(i + 1), e[i]);
}

} // namespace

class tst_Ageing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bucketBounds_data();
    void bucketBounds();
    void matching_data();
    void matching();
    void accountCurrency_data() { TestDb::addEngineRows(); }
    void accountCurrency();
    void sumsAndTenders_data();
    void sumsAndTenders();
    void templateLines_data();
    void templateLines();
    void runsInTurn_data();
    void runsInTurn();
    void goldenLines_data();
    void goldenLines();
    void dialogByKeyboard_data() { TestDb::addEngineRows(); }
    void dialogByKeyboard();
};

void tst_Ageing::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
}

void tst_Ageing::bucketBounds_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("dueDate");
    QTest::addColumn<int>("bucket"); // -1: in none
    // clang-format off
    const struct { const char *tag, *ends, *line; bool due; int bucket; } rows[] = {
        {"today",           "15,30,45,60,90", "0:100/0",      false, 0},
        {"15 days",         "15,30,45,60,90", "15:100/0",     false, 0},
        {"16 days",         "15,30,45,60,90", "16:100/0",     false, 1},
        {"90 days",         "15,30,45,60,90", "90:100/0",     false, 4},
        {"91 days",         "15,30,45,60,90", "91:100/0",     false, 5},
        {"after the date",  "15,30,45,60,90", "-1:100/0",     false, -1},
        {"moved 10",        "10,20,30,40,50", "10:100/0",     false, 0},
        {"moved 11",        "10,20,30,40,50", "11:100/0",     false, 1},
        {"moved 50",        "10,20,30,40,50", "50:100/0",     false, 4},
        {"moved 51",        "10,20,30,40,50", "51:100/0",     false, 5},
        {"abc 45",          "15,30,abc,60,90", "45:100/0",    false, 2},
        {"abc 46",          "15,30,abc,60,90", "46:100/0",    false, 3},
        {"due 20",          "15,30,45,60,90", "200:100/0/20", true,  1},
        {"dated 200",       "15,30,45,60,90", "200:100/0/20", false, 5},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.ends) << QString::fromLatin1(r.line) << r.due
                << r.bucket;
}

// One customer item of 100 falls into exactly one bucket.
void tst_Ageing::bucketBounds()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, ends);
    QFETCH(QString, line);
    QFETCH(bool, dueDate);
    QFETCH(int, bucket);
    Ageing_ c(kind);
    c.data.account(5, u"120.01"_s, {}, u"01"_s);
    c.lines(5, line);
    setEnds(c.sdm, u"Alici Yaslandirma Araliklari"_s, ends);
    TFYaslan f;
    f.show();
    f.dtp->setDate(ageingDay);
    (dueDate ? f.RBVadeTarihi : f.RBFaturaTarihi)->setChecked(true);
    QVERIFY(f.btnAliciClick());
    QCOMPARE(c.printed, QStringList{u"YASLANA.RPR"_s});
    QStringList expected;
    if (bucket >= 0) {
        QStringList cells{u"100.00"_s};
        for (int i = 0; i < 6; ++i)
            cells << (i == bucket ? u"100.00"_s : u"-"_s);
        expected << u"120.01 "_s + cells.join(u'|');
    }
    QCOMPARE(c.rows(u"YASLANA.Rpr"_s), expected);
}

void tst_Ageing::matching_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("onlyUpToDate");
    QTest::addColumn<QString>("expected");
    // clang-format off
    const struct { const char *tag; bool supplier; const char *lines; bool upTo; const char *expected; } rows[] = {
        {"supplier fifo",          true,  "100:0/100,10:0/50,5:120/0", false, "30.00|30.00|-|-|-|-|0.00"},
        {"later payment used",     true,  "100:0/100,-5:60/0",         false, "100.00|-|-|-|-|-|40.00"},
        {"later payment not used", true,  "100:0/100,-5:60/0",         true,  "100.00|-|-|-|-|-|100.00"},
        {"supplier 0.05 left out", true,  "60:0/100,30:99.95/0",       false, ""},
        {"customer 0.05 listed",   false, "60:100/0,30:0/99.95",       false, "0.05|-|0.00|-|0.05|-|-"},
        {"customer fifo",          false, "40:80/0,20:70/0,3:0/100",   false, "50.00|0.00|50.00|0.00|-|-|-"},
        {"customer paid up",       false, "40:80/0,3:0/80",            false, ""},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << r.supplier << QString::fromLatin1(r.lines) << r.upTo
                << QString::fromLatin1(r.expected);
}

// Items are matched with payments in date order before the report is read; an account of
// another branch stays out of the branch user's report.
void tst_Ageing::matching()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, supplier);
    QFETCH(QString, lines);
    QFETCH(bool, onlyUpToDate);
    QFETCH(QString, expected);
    Ageing_ c(kind);
    const QString code = supplier ? u"320.01"_s : u"120.01"_s;
    c.data.account(5, code, {}, u"01"_s);
    c.lines(5, lines);
    c.data.account(6, supplier ? u"320.02"_s : u"120.02"_s, {}, u"02"_s);
    c.lines(6, supplier ? u"20:0/500"_s : u"20:500/0"_s, u"02"_s);
    TFYaslan f;
    f.show();
    f.dtp->setDate(ageingDay);
    f.CBSonraki->setChecked(onlyUpToDate);
    QVERIFY(supplier ? f.btnSaticiClick() : f.btnAliciClick());
    const QString name = supplier ? u"YASLANS.Rpr"_s : u"YASLANA.Rpr"_s;
    QCOMPARE(c.printed, QStringList{name.toUpper()});
    QCOMPARE(c.rows(name),
             expected.isEmpty() ? QStringList() : QStringList{code + u' ' + expected});
}

// "Hesap Dövizi": lira accounts in lira, currency accounts in their own currency, in one list
// ordered by currency and code.
void tst_Ageing::accountCurrency()
{
    QFETCH(DbKind, kind);
    Ageing_ c(kind);
    c.data.account(5, u"120.02"_s, u"USD"_s, u"01"_s);
    c.data.account(6, u"120.01"_s, {}, u"01"_s);
    c.data.account(7, u"120.03"_s, u"EUR"_s, u"01"_s);
    c.data.voucher(ageingDay.addDays(-20), u"01"_s,
                   {{5, 340, 0, 20, 0}, {6, 100, 0}, {7, 300, 0, 50, 0}});
    c.sdm.WriteConfigValue(u"Yaslandirma"_s, u"Ana Para Birimi"_s, u"YTL"_s);
    TFYaslan f;
    f.show();
    f.dtp->setDate(ageingDay);
    f.RBHesapDovizi->setChecked(true);
    QVERIFY(f.btnAliciClick());
    QCOMPARE(
        c.rows(u"YASLANA.Rpr"_s, true),
        (QStringList{u"EUR 120.03 50.00|-|50.00|-|-|-|-"_s, u"USD 120.02 20.00|-|20.00|-|-|-|-"_s,
                     u"YTL 120.01 100.00|-|100.00|-|-|-|-"_s}));
    // The currency becomes a break of the list.
    QVERIFY(c.report(u"YASLANA.Rpr"_s).value(9).startsWith(u"{[^DVZ][KODU"_s));
    f.RBTL->setChecked(true);
    QVERIFY(f.btnAliciClick());
    QCOMPARE(c.rows(u"YASLANA.Rpr"_s, true).value(1), u"YTL 120.02 340.00|-|340.00|-|-|-|-"_s);
}

void tst_Ageing::sumsAndTenders_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<int>("tender"); // 0 only tenders, 1 without, 2 both
    QTest::addColumn<QStringList>("expected");
    // "KODU HFATURA|HODEME|TOPFATURA|TOPODEME|BAKIYE"
    const QString tendered = u"320.01 100.00|0.00|100.00|0.00|100.00"_s;
    const QString plain = u"320.02 230.00|50.00|200.00|50.00|150.00"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"only tenders"_s)) << k << 0 << QStringList{tendered};
        QTest::newRow(qPrintable(e + u"without"_s)) << k << 1 << QStringList{tendered, plain};
        QTest::newRow(qPrintable(e + u"both"_s)) << k << 2 << QStringList{tendered, plain};
    }
}

// The supplier report's sums of an account: all the branch's lines for HFATURA and HODEME,
// those up to the ageing date for the open totals; an account is listed when any of its lines
// has the chosen tender (320.01 has one line of each); another branch's lines stay out.
void tst_Ageing::sumsAndTenders()
{
    QFETCH(DbKind, kind);
    QFETCH(int, tender);
    QFETCH(QStringList, expected);
    Ageing_ c(kind);
    c.data.account(5, u"320.01"_s, {}, u"01"_s);
    c.data.account(6, u"320.02"_s, {}, u"01"_s);
    c.data.account(7, u"320.03"_s, {}, u"02"_s);
    c.lines(5, u"20:0/100"_s);
    c.lines(6, u"40:0/200,10:50/0,-5:0/30"_s);
    c.lines(6, u"30:0/900"_s, u"02"_s);
    c.lines(7, u"30:0/400"_s, u"02"_s);
    // 320.01's first line is a tender's, its second none; 320.02's have none (empty or null).
    c.sdm.DB.exec(u"UPDATE OMK_HESAPISL SET OZELKOD='IHALE' WHERE HESAPID=5"_s);
    c.sdm.DB.exec(u"UPDATE OMK_HESAPISL SET OZELKOD='' WHERE HESAPID=6 AND ALACAK=200"_s);
    c.lines(5, u"5:0/0"_s);
    TFYaslan f;
    f.show();
    f.dtp->setDate(ageingDay);
    (tender == 0 ? f.R1 : tender == 1 ? f.R2 : f.R12)->setChecked(true);
    QVERIFY(f.btnSaticiClick());
    QSqlQuery q = c.sdm.DB.exec(c.report(u"YASLANS.Rpr"_s).value(0));
    QStringList got;
    const auto amount = [&](const char *field) {
        return QString::number(q.value(QLatin1String(field)).toDouble(), 'f', 2);
    };
    while (q.next())
        got << q.value("KODU").toString() + QLatin1Char(' ') +
                   QStringList{amount("HFATURA"), amount("HODEME"), amount("TOPFATURA"),
                               amount("TOPODEME"), amount("BAKIYE")}
                       .join(u'|');
    QCOMPARE(got, expected);
}

void tst_Ageing::templateLines_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<int>("report"); // 0 suppliers, 1 customers, 2 the 326 accounts
    QTest::addColumn<QString>("title");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"suppliers"_s))
            << k << 0 << u"                   MERKEZ  Satıcılar Yaşlandırma Raporu (30.06.2008)"_s;
        QTest::newRow(qPrintable(e + u"customers"_s))
            << k << 1 << u"                   MERKEZ  Alıcılar Yaşlandırma Raporu (30.06.2008)"_s;
        QTest::newRow(qPrintable(e + u"326"_s))
            << k << 2 << u"                  MERKEZ  326 Yaşlandırma Raporu (30.06.2008)"_s;
    }
}

// The first and sixth lines are rewritten at every run, from the report's template, or from
// the common template when the report's own is missing; the rest stays.
void tst_Ageing::templateLines()
{
    QFETCH(DbKind, kind);
    QFETCH(int, report);
    QFETCH(QString, title);
    Ageing_ c(kind);
    c.sdm.WriteConfigValue(u"Yaslandirma"_s, u"326 Yaslandirma raporlari aktif"_s, u"1"_s);
    c.data.account(5, u"326.01"_s, {}, u"01"_s);
    c.lines(5, u"20:100/0"_s);
    const auto kindOf = static_cast<Ageing::Kind>(report);
    const QString name = Ageing::ReportName(kindOf);
    QVERIFY(QFile::remove(c.co.path(u"RPR/"_s + name)));
    TFYaslan f;
    f.show();
    QVERIFY(f.btn326->isVisible());
    f.dtp->setDate(ageingDay);
    const auto run = [&] {
        return report == 0 ? f.btnSaticiClick() : report == 1 ? f.btnAliciClick() : f.btn326Click();
    };
    QVERIFY(run());
    QStringList first = c.report(name);
    QCOMPARE(first.value(5), title);
    QCOMPARE(first.mid(6), c.report(Ageing::CommonTemplate).mid(6));
    // A second run on another date.
    f.dtp->setDate(ageingDay.addDays(1));
    QVERIFY(run());
    QStringList second = c.report(name);
    QCOMPARE(second.value(5), QString(title).replace(u"30.06"_s, u"01.07"_s));
    QCOMPARE(second.value(0),
             first.value(0).replace(c.sdm.Dialect().dateLiteral(ageingDay),
                                    c.sdm.Dialect().dateLiteral(ageingDay.addDays(1))));
    QCOMPARE(second.size(), first.size());
    // The statement runs on the engine; 326 accounts are read without the branch.
    QVERIFY(!c.rows(name).isEmpty() || report != 2);
    QCOMPARE(first.value(0).contains(u"SKODU='01'"_s), report != 2);
}

void tst_Ageing::runsInTurn_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("first"); // "currency", "due date" or "" (lira by invoice date)
    QTest::addColumn<QString>("second");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"customers, currency then lira"_s))
            << k << 1 << u"currency"_s << QString();
        QTest::newRow(qPrintable(e + u"customers, lira then currency"_s))
            << k << 1 << QString() << u"currency"_s;
        QTest::newRow(qPrintable(e + u"suppliers, currency then lira"_s))
            << k << 0 << u"currency"_s << QString();
        QTest::newRow(qPrintable(e + u"326, due date then invoice date"_s))
            << k << 2 << u"due date"_s << QString();
    }
}

// Every run starts from the template as shipped: a run after another writes what it writes
// alone, and the template beside the program stays as it was.
void tst_Ageing::runsInTurn()
{
    QFETCH(DbKind, kind);
    QFETCH(int, report);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString name = Ageing::ReportName(static_cast<Ageing::Kind>(report));
    const auto output = [&](const QStringList &runs) {
        Ageing_ c(kind);
        c.sdm.WriteConfigValue(u"Yaslandirma"_s, u"326 Yaslandirma raporlari aktif"_s, u"1"_s);
        c.data.account(5, u"120.01"_s, u"USD"_s, u"01"_s);
        c.lines(5, u"20:100/0"_s);
        const QStringList shipped = c.report(name);
        TFYaslan f;
        f.show();
        f.dtp->setDate(ageingDay);
        for (const QString &run : runs) {
            f.RBHesapDovizi->setChecked(run == "currency"_L1);
            f.RBTL->setChecked(run != "currency"_L1);
            f.RBVadeTarihi->setChecked(run == "due date"_L1);
            f.RBFaturaTarihi->setChecked(run != "due date"_L1);
            const bool ran = report == 0   ? f.btnSaticiClick()
                             : report == 1 ? f.btnAliciClick()
                                           : f.btn326Click();
            if (!ran)
                return QStringList{u"not run"_s};
        }
        QFile source(QString::fromUtf8(OMK_AGEING_FILES) + u"/RPR/"_s + name);
        if (!source.open(QIODevice::ReadOnly) ||
            TextCodecs::decodeText(source.readAll()).remove(QLatin1Char('\r')).split(u'\n') !=
                shipped)
            return QStringList{u"the template differs from the one shipped"_s};
        QFile kept(c.co.path(u"RPR/"_s + name));
        if (!kept.open(QIODevice::ReadOnly) ||
            TextCodecs::decodeText(kept.readAll()).remove(QLatin1Char('\r')).split(u'\n') !=
                shipped)
            return QStringList{u"a run wrote into the template"_s};
        return c.report(name);
    };
    const QStringList alone = output({second});
    QVERIFY(alone.size() > 6);
    QCOMPARE(output({first, second}), alone);
}

void tst_Ageing::goldenLines_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<int>("report");
    QTest::addColumn<bool>("currency");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + u" suppliers"_s)) << k << 0 << true;
        QTest::newRow(qPrintable(e + u" customers"_s)) << k << 1 << false;
        QTest::newRow(qPrintable(e + u" 326"_s)) << k << 2 << false;
    }
}

// Lines 1 and 6 of each report as golden text per engine: the supplier report with every
// rewrite (due date, account currency, tenders only, moved buckets), the customer report in
// lira, the 326 report; each statement runs on its engine.
void tst_Ageing::goldenLines()
{
    QFETCH(DbKind, kind);
    QFETCH(int, report);
    QFETCH(bool, currency);
    Ageing::Choice c;
    c.kind = static_cast<Ageing::Kind>(report);
    c.prefix = report == 0 ? u"159"_s : report == 1 ? u"120"_s : u"326"_s;
    c.date = ageingDay;
    c.dueDate = currency;
    c.accountCurrency = currency;
    c.tender = currency ? Ageing::Tender::Only : Ageing::Tender::Both;
    c.ends = currency ? QList<int>{10, 20, 30, 40, 50} : QList<int>{15, 30, 45, 60, 90};
    c.branchCode = u"01"_s;
    c.branchName = u"MERKEZ"_s;
    QFile source(QString::fromUtf8(OMK_AGEING_FILES) + u"/RPR/YASLAN.Rpr"_s);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QStringList lines =
        Ageing::Rewrite(TextCodecs::decodeText(source.readAll()), c, SqlDialect::forKind(kind))
            .split(u'\n');
    const QString name = u"%1/%2-%3.txt"_s.arg(QString::fromUtf8(OMK_AGEING_GOLDEN))
                             .arg(report)
                             .arg(TestDb::engineName(kind));
    const QString got = lines.value(0) + u'\n' + lines.value(5) + u'\n';
    if (qEnvironmentVariableIsSet("OMK_WRITE_GOLDEN")) {
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(got.toUtf8());
    }
    QFile golden(name);
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(name));
    QCOMPARE(got, QString::fromUtf8(golden.readAll()));
    Ageing_ company(kind);
    company.sdm.DB.exec(lines.value(0));
}

// The dialog as a person works it: the date typed, a report by its accelerator, the
// detail list after it, an empty account prefix told.
void tst_Ageing::dialogByKeyboard()
{
    QFETCH(DbKind, kind);
    Ageing_ c(kind);
    c.data.account(5, u"120.01"_s, {}, u"01"_s);
    c.lines(5, u"20:100/0"_s);
    TFYaslan f;
    QVERIFY(UserInput::showActive(&f));
    QVERIFY(!f.btn326->isVisible());
    QCOMPARE(UserInput::focused(&f), f.dtp);
    UserInput::type(&f, u"{Enter}{Shift+Enter}{Shift+Tab}{Shift+Tab}30062008"_s);
    QCOMPARE(f.dtp->date(), ageingDay);
    UserInput::type(&f, u"{Enter}{Space}"_s);
    QVERIFY(f.CBSonraki->isChecked());
    UserInput::type(&f, u"{Alt+A}"_s);
    QCOMPARE(c.printed, QStringList{u"YASLANA.RPR"_s});
    QCOMPARE(c.rows(u"YASLANA.Rpr"_s), QStringList{u"120.01 100.00|-|100.00|-|-|-|-"_s});
    UserInput::click(f.btnAliciDetay);
    QCOMPARE(c.printed.value(1), kind == DbKind::Server ? u"YasADTLS.Rpr"_s : u"YasADTLA.Rpr"_s);
    QCOMPARE(c.sdm.DB.exec(c.report(c.printed.value(1)).value(0)).next(), true);

    f.CbSatici->setFocus();
    f.CbSatici->lineEdit()->selectAll();
    UserInput::type(&f, u"{Del}"_s);
    c.co.reply({uR"({"box":"ok","expect":"Yaşlandırma Hesabını Seçiniz"})"_s});
    UserInput::type(&f, u"{Alt+S}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.printed.size(), 2);
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

QTEST_MAIN(tst_Ageing)
#include "tst_ageing.moc"
