// Financial statements on both engines: the balance-row computation (ranges, groups,
// subtotals, the 590/591 plug either way and none, F4), the workbook sums and the filled
// workbook read back from the file itself, the template layer on a workbook with formulas
// and shared strings, and the statement windows walked with real keys.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

#include "AllSubsystems.h"
#include "MainHooks.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "data/TDDSet.h"
#include "dm/SiblingCompany.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "books/BookWidgets.h"
#include "statements/BalanceRows.h"
#include "statements/StatementWorkbook.h"
#include "statements/TFMTabBas.h"
#include "statements/TFMTablo.h"
#include "statements/TFMaliSablon.h"
#include "statements/TFMaliTablo.h"
#include "statements/TFMaliTablolar.h"
#include "statements/TemplateRows.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxTemplate.h"
#include "ZipEntry.h"

using namespace Qt::StringLiterals;

// A macro and not a function, so that QVERIFY2 returns from the test itself and reports the line
// of the caller. The do/while makes it one statement, and the underscore keeps the variable apart
// from a "why" in the test.
#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).promptsClean(&why_), qPrintable(why_));                                 \
    } while (false)

namespace {

// A NULL gives an empty text and a zero gives "0.00", so the expected lists can tell a row that
// got no amount from one that was computed as nothing.
QString amount(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

// A chart with a sub-account and one voucher of seven lines (all rolled-up balances):
//   100 D 1000 (on 100.01)   120 D 200   320 C 300   500 C 350
//   600 C 400 (on 600.01)    601 C 100   602 C 50    590, 591: no lines
// A second voucher of branch 02 before the period: 100.01 D 70, 320 C 70.
struct Ledger
{
    // The order of these members matters: co creates the company, sdm refers into it, and dm is
    // built once both exist. They are destroyed the other way round, so dm goes while the company
    // is still there.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit Ledger(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        // The work period. Windows opened later preset their dates from it, and the voucher of
        // 2023 lies before it.
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
        sdm.UserCode = u"S"_s;
        const QStringList codes = {u"100"_s, u"100.01"_s, u"120"_s,    u"320"_s, u"500"_s, u"590"_s,
                                   u"591"_s, u"600"_s,    u"600.01"_s, u"601"_s, u"602"_s};
        // The id is the position in the list plus one: 100.01 is 2, 120 is 3, 320 is 4, 600.01 is
        // 9. The voucher lines below and templateLineSaved() use these ids, so a new code belongs
        // at the end of the list.
        for (int i = 0; i < codes.size(); ++i)
            sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,ACIKLAMA3,SEVIYE,UCHESAP) "
                        "VALUES (?,?,?,?,?,?)"_s,
                        {i + 1, codes[i], u"Hesap "_s + codes[i], u"Account "_s + codes[i],
                         codes[i].contains(u'.') ? 2 : 1, codes[i].contains(u'.') ? 1 : 0});
        head(1, QDate(2024, 1, 10), u"01"_s);
        // The lines name accounts by id. Debits and credits both add up to 1200, and the amounts
        // of 100 and 600 sit only on their sub-accounts, so a correct balance of 100 proves the
        // roll-up.
        const struct
        {
            int account;
            double debit, credit;
        } lines[] = {{2, 1000, 0}, {3, 200, 0},  {4, 0, 300}, {5, 0, 350},
                     {9, 0, 400},  {10, 0, 100}, {11, 0, 50}};
        for (const auto &l : lines)
            line(1, l.account, l.debit, l.credit);
        // Before the work period and in another branch: depending on the query it is left out,
        // counted as the time before the period, or included when all dates are asked for.
        head(2, QDate(2023, 12, 20), u"02"_s);
        line(2, 2, 70, 0);
        line(2, 4, 0, 70);
    }
    // Writes a voucher head. The counter links the lines to it and also serves as the voucher
    // number. The date is converted to the form in which the engine stores it.
    void head(qint64 counter, const QDate &date, const QString &branch)
    {
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,?,?)"_s,
                    {counter, sdm.DB.toStored(date, ColumnType::Date), QString::number(counter),
                     u"MAHSUP"_s, branch});
    }
    // Writes one voucher line; fis is the counter given to head() and account is the id from the
    // chart, not its code.
    void line(qint64 fis, qint64 account, double debit, double credit)
    {
        sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,?,?,?)"_s,
                    {fis, account, debit, credit});
    }
    // A row "KOD,TYPE,HESAP1,HESAP2,AMOUNT,CARPAN/the same for the right side"; an empty
    // factor stays empty.
    void statementRow(int no, int order, const QString &spec)
    {
        // A spec without a slash has a left side only, and one that starts with a slash a right
        // side only. "1,Grup" fills the first two left columns and leaves the other ten empty.
        const QStringList sides = spec.split(u'/');
        QVariantList values{no, order};
        for (int s = 0; s < 2; ++s) {
            QStringList f = s < sides.size() ? sides[s].split(u',') : QStringList();
            // Short sides are filled up to six fields, so the indexes below always exist and 14
            // values match the 14 placeholders.
            while (f.size() < 6)
                f << QString();
            for (int i = 0; i < 5; ++i)
                values << f[i];
            // A typed NULL and not 0, because the computation reads an empty factor as 1 while 0
            // would wipe the row out.
            values << (f[5].isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : f[5].toInt());
        }
        sdm.DB.exec(u"INSERT INTO MTBLSTR ([NO],SATIRNO,KOD,SATIRTIPI,HESAP1,HESAP2,HESAPTUTARI,"
                    "CARPAN,KODB,SATIRTIPIB,HESAP1B,HESAP2B,HESAPTUTARIB,CARPANB) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                    values);
    }
    // Numbers the rows from 1 in the order of the list; results() reads them back in that same
    // order, so the lists of specs and of expected results correspond line by line.
    void statement(int no, const QStringList &rows)
    {
        sdm.DB.exec(u"INSERT INTO MTBL ([NO],ADI) VALUES (?,?)"_s,
                    {no, u"TABLO "_s + QString::number(no)});
        for (int i = 0; i < rows.size(); ++i)
            statementRow(no, i + 1, rows[i]);
    }
    // "left/right" of each row in order.
    QStringList results(int no, const QString &left = u"CARIDONEM"_s,
                        const QString &right = u"CARIDONEMB"_s)
    {
        QStringList out;
        // The two columns are passed as names, so the same function reads the current amounts and,
        // with ONCEKIDONEM, the previous ones.
        QSqlQuery q = sdm.DB.exec(
            u"SELECT %1, %2 FROM MTBLSTR WHERE [NO] = ? ORDER BY SATIRNO"_s.arg(left, right), {no});
        while (q.next())
            out << amount(q.value(0)) + u'/' + amount(q.value(1));
        return out;
    }
    // Runs the computation without any window: the balances of 2024 and the chart codes go in, and
    // the amounts are written into the MTBLSTR rows, where results() finds them. The voucher of
    // December 2023 falls outside the dates, so 100 has 1000 here and not 1070.
    BalanceRows::Totals compute(int no)
    {
        TDDSet q;
        q.CommandText =
            BalanceRows::BalanceQuery(sdm.Dialect(), QDate(2024, 1, 1), QDate(2024, 12, 31));
        q.Open();
        return BalanceRows::Compute(sdm.DB, no, BalanceRows::ReadBalances(q),
                                    BalanceRows::ChartCodes(sdm.DB));
    }
};

// Template lines "EORDER,KODU,MIZAN,BA,GRUPKODU,FORMUL" of a statement.
void templateLines(SqlConnection &db, const QString &table, const QString &statement,
                   const QStringList &lines, const QString &branch = QString())
{
    for (const QString &spec : lines) {
        // The first five fields must be present; only the formula may be left off, since value(5)
        // gives an empty text then.
        const QStringList f = spec.split(u',');
        db.exec(u"INSERT INTO "_s + table +
                    u" (TUR,EORDER,KODU,MIZAN,BA,GRUPKODU,FORMUL,SKODU,ACIKLAMA,ACIKLAING) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?)"_s,
                {statement, f[0].toInt(), f[1], f[2], f[3],
                 f[4].isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : f[4].toInt(), f.value(5),
                 branch, u"Satır "_s + f[0], u"Line "_s + f[0]});
    }
}

// Lists which line stands where: "Satır 2=1" is the line created as number 2, now at order 1. The
// condition is put into the query as SQL text.
QStringList orders(SqlConnection &db, const QString &condition)
{
    QStringList out;
    QSqlQuery q = db.exec(u"SELECT ACIKLAMA, EORDER FROM MALITABLOSABLON WHERE "_s + condition +
                          u" ORDER BY EORDER"_s);
    while (q.next())
        out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out;
}

// A prepared workbook: the sheet "MIZAN" with an old value in a shared string and a
// heading, and the sheet "TABLO" whose formulas read the MIZAN rows.
void writeTemplate(const QString &path)
{
    // The writer does not create folders, so the path has to exist before workbook_new().
    QDir().mkpath(QFileInfo(path).absolutePath());
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    // The order of adding decides the part names: TABLO becomes sheet1.xml and MIZAN sheet2.xml,
    // which the tests open by name.
    lxw_worksheet *tablo = workbook_add_worksheet(book, "TABLO");
    lxw_worksheet *mizan = workbook_add_worksheet(book, "MIZAN");
    worksheet_write_string(tablo, 0, 0, "Dönen Varlıklar", nullptr);
    // Rows and columns count from 0 here, so this is B2, and the cells below are A6 and H9. The
    // formula says Mizan while the sheet is MIZAN; sheet names do not depend on case.
    worksheet_write_formula(tablo, 1, 1, "=Mizan!C6-Mizan!D6", nullptr);
    worksheet_write_string(mizan, 5, 0, "ESKI", nullptr);
    worksheet_write_string(mizan, 8, 7, "Dönem", nullptr);
    // Writes the file and frees the workbook, so neither book nor its sheets may be used
    // afterwards.
    workbook_close(book);
    // A workbook as a spreadsheet saves it, without the recompute flag the writer sets.
    XlsxTemplate again;
    again.open(path);
    again.setFullCalcOnLoad(false);
    again.saveAs(path);
}

// Taken before and after an operation to show that the source workbook was not changed by a single
// byte.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// The tests go from the inside out: the computation and the sums on a Ledger, the workbook layer
// on files alone, then the windows worked with keys and clicks. Tests that take a "kind" run on
// both engines; the template tests and rowChecks() need no database.
class tst_Statements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void computation_data();
    void computation();
    void copyToPrevious_data() { TestDb::addEngineRows(); }
    void copyToPrevious();
    void workbookSums_data() { TestDb::addEngineRows(); }
    void workbookSums();
    void filledWorkbook_data();
    void filledWorkbook();
    void templateLayer();
    void templateManyCells_data();
    void templateManyCells();
    void templateReadPartsKept();
    void templateNumbers();
    void templateReferences();
    void workbookNamesBelowTheRows();
    void rowChecks_data();
    void rowChecks();
    void templateLineSaved_data() { TestDb::addEngineRows(); }
    void templateLineSaved();
    void lineMoves_data() { TestDb::addEngineRows(); }
    void lineMoves();
    void englishCaptions_data() { TestDb::addEngineRows(); }
    void englishCaptions();
    void comparativeByKeyboard_data() { TestDb::addEngineRows(); }
    void comparativeByKeyboard();
    void workbookWindowByKeyboard_data() { TestDb::addEngineRows(); }
    void workbookWindowByKeyboard();
    void statementNames_data() { TestDb::addEngineRows(); }
    void statementNames();
    void computationWindowByKeyboard_data() { TestDb::addEngineRows(); }
    void computationWindowByKeyboard();
    void statementListByKeyboard_data() { TestDb::addEngineRows(); }
    void statementListByKeyboard();
};

void tst_Statements::initTestCase()
{
    // The schema and the windows are registered once, before any Ledger builds a company database.
    registerCompanySchema();
    registerCompanyForms();
    // Fixes the locale, so that expected texts such as "1.070,00" and "01.01.2024" do not depend
    // on the machine.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// Each case is a whole small statement in the notation of statementRow(), with one expected
// "left/right" per row. In the first case the range 600 to 602 gives 400 + 100 + 50 = 550,
// "Bakiye" of 320 is debit minus credit and so -300, and the unknown account 999 leaves its row
// empty, not zero.
void tst_Statements::computation_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("no");
    // Groups, worked through: group 1 takes 1.1, 1.2 with factor -1 and 1.2.1, so 1000 - 200 + 200
    // = 1000. Subtotal A is that 1000 and B only the 300 that follow A. The grand total is A - B =
    // 700, because B has the factor -1, and row 3 with 350 comes too late to count.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    const struct
    {
        // The tag is joined to the engine's name, so a case can be run alone on one engine.
        const char *tag;
        // The number is part of the case: statement 1 is the balance sheet, whose sides are made
        // equal through accounts 590 and 591. The other number used here, 2, is left as computed.
        int no;
        // Profit case: 1000 against 300 puts 700 on the 590 row, and the right total becomes 300 +
        // 700 = 1000. Loss case: 200 against 300 puts 100 on the 591 row, whose factor -1 brings
        // the right side down to 300 - 100 = 200.
        QStringList rows, expected;
    } cases[] = {
        // 600..602 takes 600 (with 600.01 under it), 601 and 602 once each; a row with no
        // last code takes its one account; a range past the chart's end stops there; an
        // unknown account adds nothing.
        {"account rows", 2,
         {u"1,Hesap Ara.,600,602,Alacak,1"_s, u"2,Hesap,100,,Borç,1"_s,
          u"3,Hesap Ara.,601,699,Alacak Bakiye,1"_s, u"4,Hesap,999,,Borç,1"_s,
          u"5,Hesap,320,,Bakiye,1"_s, u"6,Hesap,120,,Tutar,1"_s},
         {u"550.00/"_s, u"1000.00/"_s, u"150.00/"_s, u"/"_s, u"-300.00/"_s, u"0.00/"_s}},
        // A group takes its descendants at any depth with their factors; subtotals take the
        // dotless rows; a top-level row after the last subtotal misses the grand total; an
        // empty factor counts as 1.
        {"groups and totals", 2,
         {u"1,Grup"_s, u"1.1,Hesap,100,,Borç,1"_s, u"1.2,Hesap,120,,Bakiye,-1"_s,
          u"1.2.1,Hesap,120,,Borç Bakiye,1"_s, u"A,Ara Toplam,,,,1"_s,
          u"2,Hesap,320,,Alacak Bakiye,"_s, u"B,Ara Toplam,,,,-1"_s, u"3,Hesap,500,,Alacak,1"_s,
          u"G,Genel Toplam"_s},
         {u"1000.00/"_s, u"1000.00/"_s, u"200.00/"_s, u"200.00/"_s, u"1000.00/"_s,
          u"300.00/"_s, u"300.00/"_s, u"350.00/"_s, u"700.00/"_s}},
        // Balance sheet, assets above liabilities: the profit row takes the difference,
        // the right side's caption rows become 0, and its totals are made again.
        {"profit plug", 1,
         {u"1,Hesap,100,,Borç,1/1,Hesap,320,,Alacak,1"_s, u"/2,Hesap,590,,Alacak,1"_s,
          u"/3,Hesap,591,,Borç,-1"_s, u"/X,Başlık"_s,
          u"T,Ara Toplam,,,,1/T,Ara Toplam,,,,1"_s, u"G,Genel Toplam/G,Genel Toplam"_s},
         {u"1000.00/300.00"_s, u"/700.00"_s, u"/0.00"_s, u"/0.00"_s, u"1000.00/1000.00"_s,
          u"1000.00/1000.00"_s}},
        {"loss plug", 1,
         {u"1,Hesap,120,,Borç,1/1,Hesap,320,,Alacak,1"_s, u"/2,Hesap,590,,Alacak,1"_s,
          u"/3,Hesap,591,,Borç,-1"_s, u"T,Ara Toplam,,,,1/T,Ara Toplam,,,,1"_s,
          u"G,Genel Toplam/G,Genel Toplam"_s},
         {u"200.00/300.00"_s, u"/0.00"_s, u"/100.00"_s, u"200.00/200.00"_s,
          u"200.00/200.00"_s}},
        {"equal sides", 1,
         {u"1,Hesap,320,,Alacak,1/1,Hesap,320,,Alacak,1"_s, u"/2,Hesap,590,,Alacak,1"_s,
          u"/3,Hesap,591,,Borç,-1"_s, u"T,Ara Toplam,,,,1/T,Ara Toplam,,,,1"_s,
          u"G,Genel Toplam/G,Genel Toplam"_s},
         {u"300.00/300.00"_s, u"/0.00"_s, u"/0.00"_s, u"300.00/300.00"_s,
          u"300.00/300.00"_s}},
        {"no plug on other statements", 2,
         {u"1,Hesap,100,,Borç,1/1,Hesap,320,,Alacak,1"_s, u"/2,Hesap,590,,Alacak,1"_s,
          u"T,Ara Toplam,,,,1/T,Ara Toplam,,,,1"_s, u"G,Genel Toplam/G,Genel Toplam"_s},
         {u"1000.00/300.00"_s, u"/0.00"_s, u"1000.00/300.00"_s, u"1000.00/300.00"_s}},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(c.tag)))
                << k << c.no << c.rows << c.expected;
}

void tst_Statements::computation()
{
    QFETCH(DbKind, kind);
    QFETCH(int, no);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    Ledger l(kind);
    l.statement(no, rows);
    // Amounts of an earlier computation are emptied first.
    l.sdm.DB.exec(u"UPDATE MTBLSTR SET CARIDONEM = 5, CARIDONEMB = 5"_s);
    // Every amount was set to 5 beforehand, so a row the computation should leave empty would show
    // 5.00 if it were skipped and not cleared.
    l.compute(no);
    QCOMPARE(l.results(no), expected);
}

void tst_Statements::copyToPrevious()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // The second row is a caption that gets no amount, and statement 3 is there to show that the
    // copy keeps to one statement.
    l.statement(2, {u"1,Hesap,100,,Borç,1/1,Hesap,320,,Alacak,1"_s, u"2,Başlık/2,Başlık"_s});
    l.statement(3, {u"1,Hesap,100,,Borç,1"_s});
    l.compute(2);
    l.compute(3);
    l.dm.tMTbl.Open();
    // The current record of tMTbl decides which statement BindStatement() gives the window, so it
    // is placed first.
    QVERIFY(l.dm.tMTbl.Locate(u"NO"_s, 2));
    TFMTabBas f;
    f.BindStatement();
    const QString question =
        u"Cari Dönem Değerleri Önceki Dönem Değerleri Olarak Kopyalanacak. Emin misiniz?"_s;
    l.co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    f.CopyToPrevious();
    VERIFY_PROMPTS(l.co);
    // After "no" the previous-period columns are still NULL, not zero.
    QCOMPARE(l.results(2, u"ONCEKIDONEM"_s, u"ONCEKIDONEMB"_s), QStringList({u"/"_s, u"/"_s}));
    l.co.reply({uR"({"box":"yes"})"_s});
    f.CopyToPrevious();
    VERIFY_PROMPTS(l.co);
    // Both sides; a row never computed gets 0; the other statement is left alone.
    QCOMPARE(l.results(2, u"ONCEKIDONEM"_s, u"ONCEKIDONEMB"_s),
             QStringList({u"1000.00/300.00"_s, u"0.00/0.00"_s}));
    QCOMPARE(l.results(3, u"ONCEKIDONEM"_s, u"ONCEKIDONEMB"_s), QStringList({u"/"_s}));
}

void tst_Statements::workbookSums()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // Runs the sums query and returns each row as "code debit credit balance reversed-balance". An
    // empty branch means all branches.
    const auto rows = [&](const QString &branch) {
        QStringList out;
        QSqlQuery q = l.sdm.DB.exec(StatementWorkbook::SumsQuery(
            l.sdm.Dialect(), branch, QDate(2024, 1, 1), QDate(2024, 12, 31)));
        while (q.next())
            out << q.value(0).toString() + u' ' + amount(q.value(1)) + u' ' + amount(q.value(2)) +
                       u' ' + amount(q.value(3)) + u' ' + amount(q.value(4));
        return out;
    };
    const QStringList all = rows(QString());
    // Every three-character code in both forms, also without lines; balances signed.
    QCOMPARE(all.size(), 18);
    // The fourth amount is the third with its sign turned, so a sheet can use whichever sign it
    // needs. The sub-account 100.01 has no row of its own; its 1000 shows under 100.
    QCOMPARE(all.first(), u"100 1000.00 0.00 1000.00 -1000.00"_s);
    QVERIFY(all.contains(u"320 0.00 300.00 -300.00 300.00"_s));
    QVERIFY(all.contains(u"590 0.00 0.00 0.00 0.00"_s));
    QVERIFY(all.contains(u"600 0.00 400.00 -400.00 400.00"_s));
    // The prefix O marks the sums before the period: the 70 of December 2023. With nine
    // three-character codes, once plain and once with O, the list has 18 rows.
    QVERIFY(all.contains(u"O100 70.00 0.00 70.00 -70.00"_s));
    QVERIFY(all.contains(u"O320 0.00 70.00 -70.00 70.00"_s));
    QVERIFY(all.contains(u"O600 0.00 0.00 0.00 0.00"_s));
    // A branch limits the vouchers.
    const QStringList branch = rows(u"02"_s);
    // Branch 02 has only the older voucher, yet the codes stay in the list with zeros.
    QVERIFY(branch.contains(u"100 0.00 0.00 0.00 0.00"_s));
    QVERIFY(branch.contains(u"O100 70.00 0.00 70.00 -70.00"_s));

    // The period's ends: its first and last days count within it, a day after it nowhere;
    // a period that ends before it starts has only the lines before its start.
    l.head(3, QDate(2024, 12, 31), u"01"_s);
    l.line(3, 2, 5, 0);
    // The day after the period: its 9 must appear neither in the period's sums nor in those before
    // it.
    l.head(4, QDate(2025, 1, 1), u"01"_s);
    l.line(4, 2, 9, 0);
    l.head(5, QDate(2024, 1, 1), u"02"_s);
    l.line(5, 3, 11, 0);
    const QStringList ends = rows(QString());
    // The voucher of 31 December adds 5 to the 1000 of account 100. The placeholder %1 occurs
    // three times and is filled by one argument.
    QVERIFY(ends.contains(u"100 %1 0.00 %1 -%1"_s.arg(1000.0 + 5, 0, 'f', 2)));
    QVERIFY(ends.contains(u"120 %1 0.00 %1 -%1"_s.arg(200.0 + 11, 0, 'f', 2)));
    QVERIFY(ends.contains(u"O100 70.00 0.00 70.00 -70.00"_s));
    // The voucher dated on the first day belongs to the period alone, so nothing stands before it
    // for 120.
    QVERIFY(ends.contains(u"O120 0.00 0.00 0.00 0.00"_s));
    QStringList backwards;
    // The start lies one day after the end, so no date can fall within, and everything before 1
    // January 2025 counts as earlier.
    QSqlQuery q = l.sdm.DB.exec(StatementWorkbook::SumsQuery(
        l.sdm.Dialect(), QString(), QDate(2025, 1, 1), QDate(2024, 12, 31)));
    while (q.next())
        backwards << q.value(0).toString() + u' ' + amount(q.value(1));
    QVERIFY(backwards.contains(u"100 0.00"_s));
    // 1000 + 70 + 5 = 1075; the 9 of 1 January 2025 is on the start date and therefore not before
    // it.
    QVERIFY(backwards.contains(u"O100 %1"_s.arg(1000.0 + 70 + 5, 0, 'f', 2)));
    QVERIFY(backwards.contains(u"O120 %1"_s.arg(200.0 + 11, 0, 'f', 2)));
}

void tst_Statements::filledWorkbook_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("names");
    QTest::addColumn<bool>("written");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // Mode "1" saves the filled workbook without opening it. For the other value tried, "7",
        // the call returns an empty path and leaves no file.
        QTest::newRow(qPrintable(e + u" saved with names"_s)) << k << u"1"_s << true << true;
        QTest::newRow(qPrintable(e + u" saved"_s)) << k << u"1"_s << false << true;
        QTest::newRow(qPrintable(e + u" other mode"_s)) << k << u"7"_s << true << false;
    }
}

void tst_Statements::filledWorkbook()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, mode);
    QFETCH(bool, names);
    QFETCH(bool, written);
    Ledger l(kind);
    l.sdm.CompanyTitle = u"DENEME OTELCİLİK A.Ş."_s;
    l.sdm.SetSetting(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, mode);
    l.sdm.SetSetting(u"Mali Tablolar"_s, u"Excelde Name leri olustur"_s, names ? u"1"_s : u"0"_s);
    const QString source = TFMaliTablo::TemplatePath(u"MTBilanco"_s);
    writeTemplate(source);
    const QByteArray before = fileBytes(source);
    // Makes sure the flag is absent from the source, so that finding it in the result shows that
    // the filling set it.
    QVERIFY(!zipEntry(source, "xl/workbook.xml").contains("fullCalcOnLoad"));

    TFMaliTablo f;
    f.show();
    l.co.reply(
        {uR"({"box":"yes","expect":"MTBilanco.xlsx dosyasındaki Mizan adlı sayfa doldurulacak!"})"_s});
    // The end is 30 June, unlike the work period's 31 December, so the heading shows which of the
    // two was used.
    const QString path =
        f.FillStatementWorkbook(u"MTBilanco"_s, QDate(2024, 1, 1), QDate(2024, 6, 30));
    VERIFY_PROMPTS(l.co);
    // Checked before the branch on written, so it holds for both modes: the template is only read.
    QCOMPARE(fileBytes(source), before);
    if (!written) {
        QVERIFY(path.isEmpty());
        QVERIFY(!QFile::exists(TFMaliTablo::OutputPath(u"MTBilanco"_s)));
        return;
    }
    QCOMPARE(path, TFMaliTablo::OutputPath(u"MTBilanco"_s));

    // A fresh object reads the file back, so the checks see what was saved and not what was held
    // in memory.
    XlsxTemplate book;
    QVERIFY(book.open(path));
    const QString m = u"MIZAN"_s;
    QCOMPARE(book.cell(m, u"A1"_s).toString(), u"Sarvona"_s);
    QCOMPARE(book.cell(m, u"A2"_s).toString(), u"DENEME OTELCİLİK A.Ş."_s);
    QCOMPARE(book.cell(m, u"E1"_s).toString(), WorkstationLocale::dateText(QDate::currentDate()));
    QCOMPARE(book.alignment(m, u"E2"_s), XlsxTemplate::Align::Right);
    QCOMPARE(book.fontSize(m, u"B1"_s), 8.0);
    QCOMPARE(book.fontSize(m, u"Z2"_s), 8.0);
    // C3 has no text of its own but lies in the merged heading A3:E3, so the format was applied to
    // the whole range.
    QCOMPARE(book.fontSize(m, u"C3"_s), 14.0);
    // Alpha, red, green, blue: an opaque dark blue.
    QCOMPARE(book.fontColour(m, u"A3"_s), u"FF000080"_s);
    QCOMPARE(book.merges(m), QStringList({u"A3:E3"_s}));
    QCOMPARE(book.alignment(m, u"A3"_s), XlsxTemplate::Align::Centre);
    QCOMPARE(book.cell(m, u"H10"_s).toString(), u"01.01.2024"_s);
    // The day before the start, which is the last day of the sums marked with O.
    QCOMPARE(book.cell(m, u"H11"_s).toString(), u"31.12.2023"_s);
    QCOMPARE(book.cell(m, u"H13"_s).toString(), u"30.06.2024"_s);
    // The rows from row 6: the old value is gone, amounts in C to F.
    QCOMPARE(book.cell(m, u"A6"_s).toString(), u"100"_s);
    // Columns C to F hold debit, credit, balance and reversed balance, in the order of the sums
    // query.
    QCOMPARE(book.cell(m, u"C6"_s).toDouble(), 1000.0);
    QCOMPARE(book.cell(m, u"F6"_s).toDouble(), -1000.0);
    // The nine plain codes take rows 6 to 14, so the first O row is 15.
    QCOMPARE(book.cell(m, u"A15"_s).toString(), u"O100"_s);
    QCOMPARE(book.cell(m, u"C15"_s).toDouble(), 70.0);
    // The formula sheet is kept and recomputes on opening.
    QCOMPARE(book.formula(u"TABLO"_s, u"B2"_s), u"Mizan!C6-Mizan!D6"_s);
    QCOMPARE(book.cell(u"TABLO"_s, u"A1"_s).toString(), u"Dönen Varlıklar"_s);
    QVERIFY(zipEntry(path, "xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));
    if (names) {
        // Four names for each of the nine plain codes, one per amount column.
        QCOMPARE(book.names().size(), 9 * 4);
        QCOMPARE(book.nameReference(u"H100B"_s), u"Mizan!$C$6"_s);
        // 602 is the ninth code, so its row is 6 + 8 = 14; AB is the name ending for column F.
        QCOMPARE(book.nameReference(u"H602AB"_s), u"Mizan!$F$14"_s);
        // The O rows get no names.
        QVERIFY(book.nameReference(u"HO100B"_s).isEmpty());
    } else {
        QVERIFY(book.names().isEmpty());
    }
}

void tst_Statements::templateLayer()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"in.xlsx"_s);
    writeTemplate(source);
    const QByteArray before = fileBytes(source);
    XlsxTemplate book;
    // A missing file is reported by the return value, and the same object can open another file
    // afterwards.
    QVERIFY(!book.open(dir.filePath(u"missing.xlsx"_s)));
    QVERIFY(book.open(source));
    QVERIFY(!book.fullCalcOnLoad());
    // Names keep their order and spelling from the file, while hasSheet() finds "MIZAN" under
    // "Mizan" as well.
    QCOMPARE(book.sheetNames(), QStringList({u"TABLO"_s, u"MIZAN"_s}));
    QVERIFY(book.hasSheet(u"Mizan"_s));
    QVERIFY(!book.hasSheet(u"YOK"_s));
    // Shared strings read; cells written out of order land in order.
    QCOMPARE(book.cell(u"MIZAN"_s, u"A6"_s).toString(), u"ESKI"_s);
    // C9 is written before A9, and row 9 already holds H9, so both must be put in front of an
    // existing cell. The file format wants the cells of a row in column order.
    book.setCell(u"MIZAN"_s, u"C9"_s, 12.5);
    // The leading blank would be lost on reading if the text were not marked to keep its spaces.
    book.setCell(u"MIZAN"_s, u"A9"_s, u" önde boşluk"_s);
    book.setCell(u"MIZAN"_s, u"B2"_s, u"iki"_s);
    // An invalid QVariant empties the cell; read back, it must be invalid again and not an empty
    // text.
    book.setCell(u"MIZAN"_s, u"A6"_s, QVariant());
    book.setCell(u"TABLO"_s, u"B2"_s, 3.0); // a formula replaced by a value
    // The same range twice, once in small letters, must give one merge, since overlapping merges
    // are not allowed in a sheet.
    book.merge(u"MIZAN"_s, u"a1:c1"_s);
    book.merge(u"MIZAN"_s, u"A1:C1"_s);
    book.addName(u"TOPLAM"_s, u"=Mizan!R9C3"_s);
    // Defining a name again replaces it: TOPLAM ends at row 9, column 4, which is $D$9.
    book.addName(u"TOPLAM"_s, u"=Mizan!R9C4"_s);
    // The range includes B9, which has no value, so the cell has to be created just to carry the
    // format.
    book.setFontSize(u"MIZAN"_s, u"A9:C9"_s, 9);
    // The colour has red in its lowest byte, so 0x0000FF is red and is stored as FFFF0000. A9 must
    // keep the size set on the line before.
    book.setFontColour(u"MIZAN"_s, u"A9"_s, 0x0000FF);
    book.setFullCalcOnLoad(true);
    // The folder "sub" does not exist yet; saveAs() has to create it.
    const QString out = dir.filePath(u"sub/out.xlsx"_s);
    QVERIFY(book.saveAs(out));
    QCOMPARE(fileBytes(source), before);

    XlsxTemplate again;
    QVERIFY(again.open(out));
    QCOMPARE(again.cell(u"MIZAN"_s, u"C9"_s).toDouble(), 12.5);
    QCOMPARE(again.cell(u"MIZAN"_s, u"A9"_s).toString(), u" önde boşluk"_s);
    QCOMPARE(again.cell(u"MIZAN"_s, u"B2"_s).toString(), u"iki"_s);
    QVERIFY(!again.cell(u"MIZAN"_s, u"A6"_s).isValid());
    QCOMPARE(again.cell(u"MIZAN"_s, u"H9"_s).toString(), u"Dönem"_s);
    QCOMPARE(again.formula(u"TABLO"_s, u"B2"_s), QString());
    QCOMPARE(again.merges(u"MIZAN"_s), QStringList({u"A1:C1"_s}));
    QCOMPARE(again.names(), QStringList({u"TOPLAM"_s}));
    QCOMPARE(again.nameReference(u"TOPLAM"_s), u"Mizan!$D$9"_s);
    QCOMPARE(again.fontSize(u"MIZAN"_s, u"B9"_s), 9.0);
    QCOMPARE(again.fontSize(u"MIZAN"_s, u"A9"_s), 9.0);
    QCOMPARE(again.fontColour(u"MIZAN"_s, u"A9"_s), u"FFFF0000"_s);
    QVERIFY(again.fullCalcOnLoad());
    // Rows stay in order within the sheet, cells within their row.
    const QByteArray sheet = zipEntry(out, "xl/worksheets/sheet2.xml");
    QVERIFY(sheet.indexOf("r=\"2\"") < sheet.indexOf("r=\"6\""));
    QVERIFY(sheet.indexOf("r=\"A9\"") < sheet.indexOf("r=\"C9\""));
    QVERIFY(sheet.indexOf("r=\"C9\"") < sheet.indexOf("r=\"H9\""));
    // The format fixes the order of the parts of a sheet: data, then merges, then page margins.
    QVERIFY(sheet.indexOf("</sheetData>") < sheet.indexOf("<mergeCells"));
    QVERIFY(sheet.indexOf("<mergeCells") < sheet.indexOf("<pageMargins"));
    QCOMPARE(XlsxTemplate::a1FromR1C1(u"=Mizan!R500C6"_s), u"Mizan!$F$500"_s);
}

using CellWrites = QList<std::pair<QString, QVariant>>;

// The rows are chosen by where the cells fall relative to A6 and H9, the cells the template
// already has in this sheet.
void tst_Statements::templateManyCells_data()
{
    // Cells given at once land as the same cells given one by one: around the template's
    // rows and cells (A6 "ESKI", H9 "Dönem"), out of order, twice, emptied.
    QTest::addColumn<CellWrites>("writes");
    QTest::newRow("below the rows") << CellWrites{{u"A20"_s, u"700"_s}, {u"C20"_s, 1.5}};
    // A9 and C9 go before the existing H9 and J9 after it, all in one row.
    QTest::newRow("around a cell of the template")
        << CellWrites{{u"A9"_s, u"100"_s}, {u"C9"_s, 12.25}, {u"J9"_s, -3.0}};
    // Both rows come before the template's first row 6 and are given in reverse.
    QTest::newRow("above the first row") << CellWrites{{u"B2"_s, u"iki"_s}, {u"A1"_s, 1.0}};
    QTest::newRow("out of order") << CellWrites{
        {u"F8"_s, 4.0}, {u"A8"_s, u"120"_s}, {u"C6"_s, 2.0}, {u"A7"_s, u"O100"_s}, {u"B8"_s, 0.5}};
    // C7 occurs twice. The second value wins and also changes the type from number to text, with
    // its outer blanks kept.
    QTest::newRow("the later value of a cell")
        << CellWrites{{u"C7"_s, 1.0}, {u"D7"_s, 5.0}, {u"C7"_s, u" iki "_s}};
    // A6 starts as a shared string and is replaced twice; H9 is emptied.
    QTest::newRow("a shared text replaced, a cell emptied")
        << CellWrites{{u"A6"_s, u"YENI"_s}, {u"H9"_s, QVariant()}, {u"A6"_s, u"SON"_s}};
}

void tst_Statements::templateManyCells()
{
    QFETCH(CellWrites, writes);
    QTemporaryDir dir;
    const QString source = dir.filePath(u"in.xlsx"_s);
    writeTemplate(source);
    // Two copies of one template: one takes the cells singly, many takes them in a single call.
    XlsxTemplate one, many;
    QVERIFY(one.open(source));
    QVERIFY(many.open(source));
    QList<XlsxTemplate::CellValue> cells;
    // Starts with the template's own two cells, so a case that does not touch them also proves
    // that they survive. Later writes to the same cell overwrite the entry, as they should in the
    // file.
    QMap<QString, QVariant> last{{u"A6"_s, u"ESKI"_s}, {u"H9"_s, u"Dönem"_s}};
    for (const auto &[ref, value] : writes) {
        one.setCell(u"MIZAN"_s, ref, value);
        int row = 0, column = 0;
        // setCells() wants row and column numbers, counted from 1, while setCell() takes the
        // cell's name.
        QVERIFY(XlsxTemplate::parseRef(ref, &row, &column));
        cells.append({row, column, value});
        last[ref] = value;
    }
    many.setCells(u"Mizan"_s, cells);
    QVERIFY(one.saveAs(dir.filePath(u"one.xlsx"_s)));
    QVERIFY(many.saveAs(dir.filePath(u"many.xlsx"_s)));
    const QByteArray sheet = zipEntry(dir.filePath(u"many.xlsx"_s), "xl/worksheets/sheet2.xml");
    // Without this check two missing parts would compare equal as empty arrays.
    QVERIFY(sheet.contains("<sheetData>"));
    // Compares the sheets byte by byte, so the bulk path may not differ even in how it writes a
    // cell.
    QCOMPARE(sheet, zipEntry(dir.filePath(u"one.xlsx"_s), "xl/worksheets/sheet2.xml"));
    XlsxTemplate again;
    QVERIFY(again.open(dir.filePath(u"many.xlsx"_s)));
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        QCOMPARE(again.cell(u"MIZAN"_s, it.key()), it.value());
    QCOMPARE(again.formula(u"TABLO"_s, u"B2"_s), u"Mizan!C6-Mizan!D6"_s);
}

void tst_Statements::templateReadPartsKept()
{
    // A workbook as the writer makes it; only the sheet written to and the workbook change.
    QTemporaryDir dir;
    const QString source = dir.filePath(u"in.xlsx"_s);
    // Built with the writer directly and not through writeTemplate(), which already passes its
    // file through XlsxTemplate and so would hide what saving changes.
    lxw_workbook *w = workbook_new(QFile::encodeName(source).constData());
    worksheet_write_string(workbook_add_worksheet(w, "TABLO"), 0, 0, "Dönen Varlıklar", nullptr);
    worksheet_write_string(workbook_add_worksheet(w, "MIZAN"), 5, 0, "ESKI", nullptr);
    workbook_close(w);
    XlsxTemplate book;
    QVERIFY(book.open(source));
    // Reading a cell loads the sheet; that alone must not cause it to be written anew.
    QCOMPARE(book.cell(u"TABLO"_s, u"A1"_s).toString(), u"Dönen Varlıklar"_s);
    book.setCell(u"MIZAN"_s, u"A6"_s, u"100"_s);
    book.addName(u"H100B"_s, u"=Mizan!R6C3"_s);
    const QString out = dir.filePath(u"out.xlsx"_s);
    QVERIFY(book.saveAs(out));
    // The shared strings are among the unchanged parts although A6 gets a new text, so that text
    // is kept in the sheet itself.
    for (const char *part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                             "xl/_rels/workbook.xml.rels", "xl/styles.xml", "[Content_Types].xml"})
        QCOMPARE(zipEntry(out, part), zipEntry(source, part));
    // The counterpart: the sheet that was written to must differ, or the comparison above would
    // also pass for a save that did nothing.
    QVERIFY(zipEntry(out, "xl/worksheets/sheet2.xml") !=
            zipEntry(source, "xl/worksheets/sheet2.xml"));
    QVERIFY(zipEntry(out, "xl/workbook.xml").contains("H100B"));
}

void tst_Statements::templateNumbers()
{
    // Numbers are stored with fifteen significant digits, a half-way digit rounded up, with
    // the spreadsheet's exponent form and no negative zero.
    const struct
    {
        // The values cover rounding noise, large and small exponents and both zeros: 0.1 + 0.2 is
        // slightly more than 0.3 and is cut back to it by the fifteen digits.
        double value;
        // The exact text in the sheet. 0.001178741455078125 has sixteen digits ending in 5, and
        // the expected ...813 shows the half rounded up; rounding to even would give ...812.
        const char *stored;
    } numbers[] = {{1234.5, "1234.5"},
                   {0.1 + 0.2, "0.3"},
                   {1.0 / 3, "0.333333333333333"},
                   {1e20, "1e+20"},
                   {1e-5, "1e-05"},
                   {-0.0, "0"},
                   {0.0, "0"},
                   {-1000, "-1000"},
                   {12345678.9, "12345678.9"},
                   {0.001178741455078125, "0.00117874145507813"},
                   {123456789012345678.0, "1.23456789012346e+17"}};
    QTemporaryDir dir;
    const QString source = dir.filePath(u"in.xlsx"_s);
    writeTemplate(source);
    XlsxTemplate book;
    QVERIFY(book.open(source));
    QList<XlsxTemplate::CellValue> cells;
    // The numbers stand one below another from C20 to C30.
    for (int i = 0; i < int(std::size(numbers)); ++i)
        cells.append({20 + i, 3, numbers[i].value});
    book.setCells(u"MIZAN"_s, cells);
    // One number goes through setCell() too, so that both ways of writing are held to the same
    // form.
    book.setCell(u"MIZAN"_s, u"D20"_s, numbers[0].value);
    QVERIFY(book.saveAs(dir.filePath(u"out.xlsx"_s)));
    const QByteArray sheet = zipEntry(dir.filePath(u"out.xlsx"_s), "xl/worksheets/sheet2.xml");
    // The whole element is compared, so an extra type or style attribute on the cell would fail as
    // well.
    for (int i = 0; i < int(std::size(numbers)); ++i)
        QVERIFY2(sheet.contains("<c r=\"C" + QByteArray::number(20 + i) + "\"><v>" +
                                numbers[i].stored + "</v></c>"),
                 numbers[i].stored);
    QVERIFY(sheet.contains("<c r=\"D20\"><v>1234.5</v></c>"));
}

void tst_Statements::templateReferences()
{
    // Names given in R1C1 form, and the cell names the layer reads.
    // clang-format off
    const struct
    {
        // A full R1C1 reference at the end is turned into its absolute A1 form: column 28 is AB
        // (26 + 2), and 703 is AAA, the first after ZZ. Texts that do not match, such as R6
        // without a column or small letters, come back as they are, apart from outer blanks and
        // the leading "=".
        const char16_t *given, *a1;
    } names[] = {
        {u"=Mizan!R500C6", u"Mizan!$F$500"}, {u" =Mizan!R6C3 ", u"Mizan!$C$6"},
        {u"=R1C1", u"$A$1"}, {u"='Ay Sonu'!R12C28", u"'Ay Sonu'!$AB$12"},
        {u"=A!B!R2C703", u"A!B!$AAA$2"}, {u"=Mizan!R06C3", u"Mizan!$C$06"},
        {u"Mizan!$C$6", u"Mizan!$C$6"}, {u"=Mizan!R6", u"Mizan!R6"}, {u"=Mizan!RC3", u"Mizan!RC3"},
        {u"=Mizan!R6C", u"Mizan!R6C"}, {u"=Mizan!R6C3x", u"Mizan!R6C3x"},
        {u"=Mizan!r6c3", u"Mizan!r6c3"}, {u"=R6C3!A1", u"R6C3!A1"}};
    // clang-format on
    for (const auto &n : names)
        QCOMPARE(XlsxTemplate::a1FromR1C1(QString::fromUtf16(n.given)), QString::fromUtf16(n.a1));
    // clang-format off
    const struct
    {
        // Letters of either case, dollar signs and outer blanks are accepted. Four letters, row 0,
        // a row number too large for int and letters outside A to Z are not.
        const char16_t *ref;
        // The largest accepted name here has column ZZZ: 26 + 676 + 17576 = 18278.
        int row, column; // 0: not a cell name
    } refs[] = {
        {u"C6", 6, 3}, {u"$C$6", 6, 3}, {u"c6", 6, 3}, {u" AB12 ", 12, 28}, {u"ZZZ1", 1, 18278},
        {u"A$7", 7, 1}, {u"ABCD1", 0, 0}, {u"A0", 0, 0}, {u"6", 0, 0}, {u"A", 0, 0},
        {u"C6x", 0, 0}, {u"C-6", 0, 0}, {u"C99999999999", 0, 0}, {u"$$C6", 0, 0}, {u"Ç6", 0, 0}};
    // clang-format on
    for (const auto &r : refs) {
        int row = -1, column = -1;
        const bool cell = XlsxTemplate::parseRef(QString::fromUtf16(r.ref), &row, &column);
        QCOMPARE(cell, r.row > 0);
        // For a refused name only the return value is specified, so the two numbers are not looked
        // at.
        if (cell)
            QCOMPARE(std::pair(row, column), std::pair(r.row, r.column));
    }
}

void tst_Statements::workbookNamesBelowTheRows()
{
    // The names follow the keys written from row 6 and, below them, the codes the prepared
    // sheet already holds up to row 500.
    QTemporaryDir dir;
    const QString source = dir.filePath(u"in.xlsx"_s);
    lxw_workbook *w = workbook_new(QFile::encodeName(source).constData());
    // Built by hand because the template needs codes further down the sheet than writeTemplate()
    // puts them. The writer counts from 0, so row 39 is cell A40.
    lxw_worksheet *mizan = workbook_add_worksheet(w, "MIZAN");
    worksheet_write_string(mizan, 6, 0, "999", nullptr);   // A7, under a written key
    worksheet_write_string(mizan, 39, 0, "700", nullptr);  // A40
    worksheet_write_string(mizan, 40, 0, "O700", nullptr); // A41, not a code
    worksheet_write_string(mizan, 500, 0, "701", nullptr); // A501, past the named rows
    workbook_close(w);
    XlsxTemplate book;
    QVERIFY(book.open(source));
    StatementWorkbook::Heading h;
    h.now = QDateTime(QDate(2024, 7, 1), QTime(9, 30));
    // The work period starts with the sums, so no earlier part of the year is involved.
    h.workStart = h.from = QDate(2024, 1, 1);
    h.to = QDate(2024, 6, 30);
    h.names = true;
    // Each row is a key with debit, credit, balance and reversed balance. The two keys land in A6
    // and A7, and 120 overwrites the 999 of the template, so no name for 999 may appear.
    QVERIFY(StatementWorkbook::Fill(book, {{u"100"_s, 5, 0, 5, 0}, {u"120"_s, 0, 2, 0, 2}}, h));
    QStringList names = book.names();
    // The order in which the names are stored is not part of the rule, so they are sorted before
    // comparing. Three codes, 100, 120 and 700, give twelve names.
    names.sort();
    QCOMPARE(names, QStringList({u"H100A"_s, u"H100AB"_s, u"H100B"_s, u"H100BB"_s, u"H120A"_s,
                                 u"H120AB"_s, u"H120B"_s, u"H120BB"_s, u"H700A"_s, u"H700AB"_s,
                                 u"H700B"_s, u"H700BB"_s}));
    // The name endings follow the columns: B is C, A is D, BB is E and AB is F.
    QCOMPARE(book.nameReference(u"H120BB"_s), u"Mizan!$E$7"_s);
    // 700 was not written by Fill(); its name points to row 40, where the template holds it.
    QCOMPARE(book.nameReference(u"H700AB"_s), u"Mizan!$F$40"_s);
    QCOMPARE(book.cell(u"MIZAN"_s, u"A7"_s).toString(), u"120"_s);
    QCOMPARE(book.cell(u"MIZAN"_s, u"D7"_s).toDouble(), 2.0);
}

void tst_Statements::computationWindowByKeyboard()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    l.statement(1, {u"1,Hesap,100,,Borç,1/1,Hesap,320,,Alacak,1"_s, u"/2,Hesap,590,,Alacak,1"_s,
                    u"T,Ara Toplam,,,,1/T,Ara Toplam,,,,1"_s, u"G,Genel Toplam/G,Genel Toplam"_s});
    l.dm.tMTbl.Open();
    QStringList printed;
    // The report runner is a global hook; the old one is kept so that the other tests find it
    // unchanged.
    const auto oldRunner = MainHooks::RunQueryReport;
    // Records the report's name and prints nothing.
    MainHooks::RunQueryReport = [&printed](const QString &name) { printed << name; };
    struct Restore
    {
        decltype(MainHooks::RunQueryReport) old;
        // Restores the hook on each way out, including the return hidden in a failing QVERIFY.
        // Otherwise the hook would keep a reference to the local list printed.
        ~Restore() { MainHooks::RunQueryReport = old; }
    } restore{oldRunner};

    // Declared after restore, so the window is destroyed while the recording hook is still in
    // place.
    TFMTabBas f;
    // Keys go to the active window, so it must be shown and active before anything is typed.
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.windowTitle(), u"TABLO 1"_s);
    // Printing before a computation does nothing.
    UserInput::type(&f, u"{F3}"_s);
    QVERIFY(printed.isEmpty());
    // F2 asks the period; leaving the dialog computes nothing.
    l.co.reply({uR"({"window":"FMtParam","press":"BtnVazgec"})"_s});
    // The period dialog opens inside the key press, which is why its answer is queued beforehand.
    UserInput::type(&f, u"{F2}"_s);
    VERIFY_PROMPTS(l.co);
    QVERIFY(!f.Computed);
    // With all dates the older voucher adds 70 to both sides: 100 becomes 1070 and 320 becomes
    // 370. Statement 1 is balanced, so 590 takes 1070 - 370 = 700 and both totals are 1070.
    l.co.reply({uR"({"window":"FMtParam","press":"BtnHazirla"})"_s});
    UserInput::type(&f, u"{F2}"_s);
    VERIFY_PROMPTS(l.co);
    // "Genel" is all dates: the voucher of the year before counts.
    QCOMPARE(l.results(1), QStringList({u"1070.00/370.00"_s, u"/700.00"_s, u"1070.00/1070.00"_s,
                                        u"1070.00/1070.00"_s}));
    // The list shows the computed amounts, and the row moves follow the keys.
    const int current = f.DBG->columnOfField(u"CARIDONEM"_s);
    QVERIFY(current >= 0);
    // The grid was filled before the computation, so this also shows that it has been read again.
    QCOMPARE(f.DBG->model()->index(0, current).data().toString(), u"1.070,00"_s);
    // The dialog took the focus, so the window is activated again before the next keys.
    QVERIFY(UserInput::showActive(&f));
    UserInput::clickCell(f.DBG, f.DBG->model()->index(0, 0));
    UserInput::type(&f, u"{Down}{Down}"_s);
    QCOMPARE(f.DBG->currentIndex().row(), 2);
    // The same key that did nothing at the start now prints, since a computation has been made.
    // The report's name comes from the statement's number.
    UserInput::type(&f, u"{F3}"_s);
    QCOMPARE(printed, QStringList({u"MTBL1.RPR"_s}));
    // The right side's columns.
    UserInput::click(f.RBPasif);
    QVERIFY(f.DBG->columnOfField(u"CARIDONEMB"_s) >= 0);
    // In this window the columns are rebuilt for the chosen side, so the left field is no longer
    // found at all.
    QCOMPARE(f.DBG->columnOfField(u"CARIDONEM"_s), -1);
    l.co.reply({uR"({"box":"yes"})"_s});
    UserInput::type(&f, u"{F4}"_s);
    VERIFY_PROMPTS(l.co);
    // The 590 row has nothing on its left side, and the copy turns that NULL into 0.00.
    QCOMPARE(l.results(1, u"ONCEKIDONEM"_s, u"ONCEKIDONEMB"_s),
             QStringList({u"1070.00/370.00"_s, u"0.00/700.00"_s, u"1070.00/1070.00"_s,
                          u"1070.00/1070.00"_s}));
}

void tst_Statements::statementListByKeyboard()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    l.statement(1, {u"1,Hesap,100,,Borç,1/1,Hesap,320,,Alacak,1"_s});
    l.statement(2, {u"1,Hesap,500,,Alacak,1"_s});
    QStringList printed;
    const auto oldRunner = MainHooks::RunQueryReport;
    MainHooks::RunQueryReport = [&printed](const QString &name) { printed << name; };
    struct Restore
    {
        decltype(MainHooks::RunQueryReport) old;
        ~Restore() { MainHooks::RunQueryReport = old; }
    } restore{oldRunner};

    // The list window stays open throughout; F2 works on the row the cursor stands on.
    TFMTablo f;
    QVERIFY(UserInput::showActive(&f));
    UserInput::clickCell(f.DBG, f.DBG->model()->index(0, 0));
    UserInput::type(&f, u"{Down}"_s);
    QCOMPARE(f.DBG->currentIndex().row(), 1);
    // F2 computes and prints the chosen statement without showing its window.
    l.co.reply({uR"({"window":"FMtParam","press":"BtnHazirla"})"_s});
    UserInput::type(&f, u"{F2}"_s);
    VERIFY_PROMPTS(l.co);
    QCOMPARE(printed, QStringList({u"MTBL2.RPR"_s}));
    // Account 500 has a credit of 350 and no line in the older voucher, so all dates give the same
    // amount.
    QCOMPARE(l.results(2), QStringList({u"350.00/"_s}));
    // The statement above the chosen one was not computed along with it.
    QCOMPARE(l.results(1), QStringList({u"/"_s}));
    // F3 shows the rows; the radio buttons switch the sides' columns.
    UserInput::type(&f, u"{F3}"_s);
    QCOMPARE(f.CurrentPage(), 2);
    // Here both sides' columns always exist and are only shown or hidden, so the two indexes stay
    // valid after the switch.
    const int left = f.DBD->columnOfField(u"HESAP1"_s);
    const int right = f.DBD->columnOfField(u"HESAP1B"_s);
    QVERIFY(f.DBD->isColumnVisible(left));
    QVERIFY(!f.DBD->isColumnVisible(right));
    UserInput::click(f.RBPasif);
    QVERIFY(!f.DBD->isColumnVisible(left));
    QVERIFY(f.DBD->isColumnVisible(right));
}

void tst_Statements::rowChecks_data()
{
    QTest::addColumn<QString>("ba");
    QTest::addColumn<QString>("mizan");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("message");
    // The four messages are written out in full, because RowCheck() returns the whole text; an
    // empty one means the line is accepted.
    const QString ba = u"Lutfen BORC-ALACAK Tipini B veya A giriniz...."_s;
    const QString mizan = u"Lutfen Mizan Tipini Mizandan değeri yazmasi için M \n Grup toplamı "
                          "alması için G\n Grup Numarali toplam için ise boşluk giriniz...."_s;
    const QString formula = u"Lutfen Formulü Aşağıdaki Formatta Giriniz...\n Sonucun yazilacağı "
                            "hucre : [ Başlangıç Hücresi - Bitiş Hücresi ] \n Ornek  >>>>  "
                            "12:[1-11] "_s;
    const QString order = u"Lutfen Order Bilgisini giriniz.Siradaki numarayi veriniz..."_s;
    // clang-format off
    QTest::newRow("account line")          << u"B"_s << u"M"_s << QString()        << 1 << QString();
    // A blank kind means a numbered group total, which uses no formula, so even "junk" passes.
    QTest::newRow("group total")           << u"A"_s << QString() << u"junk"_s     << 2 << QString();
    QTest::newRow("upper group")           << u"B"_s << u"G"_s << u"12:[1-11]"_s   << 3 << QString();
    // Only the presence of the signs is checked, not their order. A line like this is accepted
    // here, and a wrong formula shows up first when the statement is computed.
    QTest::newRow("order of parts free")   << u"B"_s << u"G"_s << u"]1-11[:12"_s   << 3 << QString();
    // The side and the kind must be capital letters; small ones are refused and not converted.
    QTest::newRow("lower-case side")       << u"b"_s << u"M"_s << QString()        << 1 << ba;
    QTest::newRow("no side")               << QString() << u"M"_s << QString()     << 1 << ba;
    QTest::newRow("lower-case kind")       << u"B"_s << u"g"_s << u"12:[1-11]"_s   << 1 << mizan;
    // Side, kind and order are all wrong, and the side's message comes back: the checks stop at
    // the first failure.
    QTest::newRow("side before kind")      << u"X"_s << u"X"_s << QString()        << 0 << ba;
    QTest::newRow("brackets missing")      << u"B"_s << u"G"_s << u"12:1-11"_s     << 1 << formula;
    QTest::newRow("no formula")            << u"A"_s << u"G"_s << QString()        << 1 << formula;
    // Order 0 counts as not given, which is also how an empty field arrives in
    // templateLineSaved().
    QTest::newRow("no order")              << u"A"_s << u"M"_s << QString()        << 0 << order;
    // clang-format on
}

void tst_Statements::rowChecks()
{
    QFETCH(QString, ba);
    QFETCH(QString, mizan);
    QFETCH(QString, formula);
    QFETCH(int, order);
    QFETCH(QString, message);
    QCOMPARE(TemplateRows::RowCheck(ba, mizan, formula, order), message);
}

void tst_Statements::templateLineSaved()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    TDDSet t;
    t.eTableName = u"MALITABLOSABLON"_s;
    // The check runs before each Post() and can both refuse the line, by throwing, and fill
    // further fields. The empty text is the branch to store.
    t.BeforePost = [](TDDSet &d) { TemplateRows::CheckAndFill(d, FSDM->DB, QString()); };
    t.Open();
    t.Append();
    t.FieldByName(u"TUR"_s).SetValue(u"AKTIF BILANCO"_s);
    t.FieldByName(u"KODU"_s).SetValue(u"600.01"_s);
    t.FieldByName(u"MIZAN"_s).SetValue(u"M"_s);
    t.FieldByName(u"BA"_s).SetValue(u"B"_s);
    // An account line of kind M has no use for a formula, so this one must be gone after saving,
    // as must the branch set below.
    t.FieldByName(u"FORMUL"_s).SetValue(u"3:[1-2]"_s);
    t.FieldByName(u"SKODU"_s).SetValue(u"01"_s);
    QString refused;
    try {
        // Post() is refused because EORDER is missing, which shows that the fields before it
        // passed the check.
        t.Post();
    } catch (const DbError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, u"Lutfen Order Bilgisini giriniz.Siradaki numarayi veriniz..."_s);
    // The refused record is still being edited with all its values, so the missing field alone is
    // added.
    t.FieldByName(u"EORDER"_s).SetValue(4);
    t.Post();
    t.Close();
    QSqlQuery q = l.sdm.DB.exec(u"SELECT HESAPID, ACIKLAMA, ACIKLAING, FORMUL, SKODU FROM "
                                "MALITABLOSABLON"_s);
    QVERIFY(q.next());
    // The id of 600.01 in the chart of Ledger, looked up from the code together with both
    // captions.
    QCOMPARE(q.value(0).toInt(), 9);
    QCOMPARE(q.value(1).toString(), u"Hesap 600.01"_s);
    QCOMPARE(q.value(2).toString(), u"Account 600.01"_s);
    QCOMPARE(q.value(3).toString(), QString());
    // The branch "01" was replaced by the empty one handed to CheckAndFill().
    QCOMPARE(q.value(4).toString(), QString());
}

void tst_Statements::lineMoves()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // The order numbers 1, 2, 4 and 7 have gaps on purpose.
    templateLines(l.sdm.DB, u"MALITABLOSABLON"_s, u"AKTIF BILANCO"_s,
                  {u"1,100,M,B,1"_s, u"2,120,M,B,1"_s, u"4,320,M,A,1"_s, u"7,,,B,1"_s});
    // The other statement has the 3 that is missing above, so a move that forgot the statement
    // would pick this line.
    templateLines(l.sdm.DB, u"MALITABLOSABLON"_s, u"GELIR TABLOSU"_s, {u"3,600,M,A,1"_s});
    l.sdm.DB.exec(u"INSERT INTO MTABLOAD (TABLOADI) VALUES ('AKTIF BILANCO'), ('GELIR TABLOSU')"_s);
    TFMaliSablon f;
    QVERIFY(UserInput::showActive(&f));
    // The first name of MTABLOAD is chosen on opening, and only its four lines are listed.
    QCOMPARE(f.Statement(), u"AKTIF BILANCO"_s);
    QCOMPARE(f.DBG->model()->rowCount(), 4);
    const QString aktif = u"TUR = 'AKTIF BILANCO'"_s;
    // The line below the first moves into the first place.
    UserInput::clickCell(f.DBG, f.DBG->model()->index(0, 0));
    UserInput::type(&f, u"{Down}"_s);
    // The cursor is on the second line; moving it up exchanges the order numbers 1 and 2 of the
    // two neighbours.
    f.steTa1->trigger();
    QCOMPARE(orders(l.sdm.DB, aktif),
             QStringList({u"Satır 2=1"_s, u"Satır 1=2"_s, u"Satır 4=4"_s, u"Satır 7=7"_s}));
    // The cursor goes along with the moved line, so pressing the action again would move the same
    // line on.
    QCOMPARE(f.DBG->currentIndex().row(), 0);
    // The first line has nothing above it, the last nothing below it.
    f.steTa1->trigger();
    UserInput::type(&f, u"{End}"_s);
    f.AltaTa1->trigger();
    QCOMPARE(orders(l.sdm.DB, aktif),
             QStringList({u"Satır 2=1"_s, u"Satır 1=2"_s, u"Satır 4=4"_s, u"Satır 7=7"_s}));
    // Down over a gap, beside the other statement's line 3.
    UserInput::clickCell(f.DBG, f.DBG->model()->index(1, 0));
    // Row 1 is "Satır 1" with order 2, and its neighbour below has order 4. They exchange these
    // two numbers; the gap at 3 remains.
    f.AltaTa1->trigger();
    QCOMPARE(orders(l.sdm.DB, aktif),
             QStringList({u"Satır 2=1"_s, u"Satır 4=2"_s, u"Satır 1=4"_s, u"Satır 7=7"_s}));
    QCOMPARE(orders(l.sdm.DB, u"TUR = 'GELIR TABLOSU'"_s), QStringList({u"Satır 3=3"_s}));
    // Renumbering closes the gaps of this statement only.
    l.co.reply({uR"({"box":"no"})"_s});
    // Answered with "no" first; the comparison after the second run would not show a change made
    // here, only the prompts are checked.
    f.SiraNolariniDzenle1->trigger();
    l.co.reply({uR"({"box":"yes","expect":"sira nolari tekrar duzenlenecektir."})"_s,
                uR"({"box":"ok","expect":"Islem Basariyla Tamamlandi."})"_s});
    f.SiraNolariniDzenle1->trigger();
    VERIFY_PROMPTS(l.co);
    // The orders 1, 2, 4, 7 become 1, 2, 3, 4, and the sequence of the lines is kept.
    QCOMPARE(orders(l.sdm.DB, aktif),
             QStringList({u"Satır 2=1"_s, u"Satır 4=2"_s, u"Satır 1=3"_s, u"Satır 7=4"_s}));
    QCOMPARE(orders(l.sdm.DB, u"TUR = 'GELIR TABLOSU'"_s), QStringList({u"Satır 3=3"_s}));
}

void tst_Statements::englishCaptions()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // 999 is not in the chart, so its line has no caption to take and must keep the old one.
    templateLines(l.sdm.DB, u"MALITABLOLAR"_s, u"AKTIF BILANCO"_s,
                  {u"1,100,M,B,1"_s, u"2,999,M,B,1"_s}, u"01"_s);
    // The same account in another branch, outside the condition passed below.
    templateLines(l.sdm.DB, u"MALITABLOLAR"_s, u"AKTIF BILANCO"_s, {u"1,100,M,B,1"_s}, u"02"_s);
    TemplateRows::RefreshEnglishCaptions(l.sdm.DB, u"MALITABLOLAR"_s, u"SKODU = '01'"_s);
    QStringList captions;
    QSqlQuery q =
        l.sdm.DB.exec(u"SELECT SKODU, KODU, ACIKLAING FROM MALITABLOLAR ORDER BY SKODU, EORDER"_s);
    while (q.next())
        captions << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' +
                        q.value(2).toString();
    // Only the branch's lines of a chart code change.
    QCOMPARE(captions,
             QStringList({u"01 100 Account 100"_s, u"01 999 Line 2"_s, u"02 100 Line 1"_s}));
}

void tst_Statements::comparativeByKeyboard()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // Copied lines and computed amounts belong to the user's branch, which is why amounts() asks
    // for '01'. The current year's voucher is in that branch, the older one is not.
    l.sdm.UserBranchCode = u"01"_s;
    // The previous year's company: 100 and 320 only, one voucher of 80.
    const ConnectionSettings other =
        TestDb::newCompanyDatabase(kind, l.co.path(u"DB/OMK2023.MDB"_s));
    {
        // The inner block closes this connection before the window reads the other database
        // through its own.
        SqlConnection prev;
        prev.setSettings(other);
        prev.open();
        // Ids count from 1 again, so 100.01 is 2 and 320 is 3 here, while 320 is 4 in the current
        // company. Accounts must therefore be matched by code and not by id.
        const QStringList codes = {u"100"_s, u"100.01"_s, u"320"_s};
        for (int i = 0; i < codes.size(); ++i)
            prev.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE) VALUES (?,?,?,1)"_s,
                      {i + 1, codes[i], codes[i]});
        prev.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (1,?,'1',"
                  "'MAHSUP','01')"_s,
                  {prev.toStored(QDate(2023, 6, 1), ColumnType::Date)});
        prev.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,2,80,0),"
                  "(1,3,0,80)"_s);
    }
    // A server database is addressed by its own name, a file by its name without folder and
    // extension.
    const QString name = kind == DbKind::Server ? other.database : u"OMK2023"_s;
    l.sdm.DB.exec(u"INSERT INTO MTABLOAD (TABLOADI) VALUES ('AKTIF BILANCO'), ('DIGER')"_s);
    const QStringList lines = {u"1,100,M,B,1"_s, u"2,120,M,B,1"_s, u"3,320,M,A,1"_s,
                               u"4,100,M,A,1"_s, u"5,,,B,1"_s,     u"6,,G,B,,7:[1-5]"_s,
                               u"7,,M,B,2"_s};
    templateLines(l.sdm.DB, u"MALITABLOSABLON"_s, u"AKTIF BILANCO"_s, lines);
    templateLines(l.sdm.DB, u"MALITABLOSABLON"_s, u"DIGER"_s, lines);
    // Reads six amounts per line: first line amount, group total and upper total of the previous
    // year, then the same three for the current year.
    const auto amounts = [&](const QString &statement) {
        QStringList out;
        QSqlQuery q = l.sdm.DB.exec(u"SELECT BTUTAR, ATUTAR, GRTOP1, CDBTUTAR, CDATUTAR, GRTOP2 "
                                    "FROM MALITABLOLAR WHERE SKODU = '01' AND TUR = ? ORDER BY "
                                    "EORDER"_s,
                                    {statement});
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << QString::number(q.value(i).toDouble());
            out << cells.join(u'|');
        }
        return out;
    };

    TFMaliTablolar f;
    QVERIFY(UserInput::showActive(&f));
    // The preset name is only a suggestion in brackets and is replaced below.
    QCOMPARE(f.EGecenYil->text(), u"[OMKYENI]"_s);
    QCOMPARE(f.DTCariIlk->date(), QDate(2024, 1, 1));
    f.DTGecenIlk->setDate(QDate(2023, 1, 1));
    f.DTGecenSon->setDate(QDate(2023, 12, 31));
    // Copied once per branch and statement.
    l.co.reply(
        {uR"({"box":"yes","expect":"Şablondan AKTIF BILANCO Bilgileri Aktarilacaktir.Emin misiniz?"})"_s,
         uR"({"box":"ok","expect":"Şablon Bilgileri Başarıyla Aktarıldı."})"_s,
         uR"({"box":"ok","expect":"Seçilen Bilgiler Tanimli Oldugundan Tekrar Aktarilamaz.."})"_s});
    f.MaliTablolarSablondanAktar1->trigger();
    f.MaliTablolarSablondanAktar1->trigger();
    VERIFY_PROMPTS(l.co);
    // Seven lines and not fourteen, so the second run added nothing.
    QCOMPARE(f.DBG->model()->rowCount(), 7);

    // A name that is not one database name is refused before any statement runs.
    UserInput::click(f.EGecenYil);
    f.EGecenYil->selectAll();
    // The name becomes part of the SQL text, where it cannot be bound as a value, so it has to be
    // checked as a single name first.
    UserInput::type(&f, u"x;DROP TABLE FIS"_s);
    l.co.reply(
        {uR"({"box":"ok","expect":"Geçmiş Donem Database Adi Hatali.Kontrol Ediniz..: "})"_s});
    UserInput::click(f.BtnHesapla);
    VERIFY_PROMPTS(l.co);
    QCOMPARE(f.LDurum->text(), u"Hata oluştu..."_s);

    UserInput::click(f.EGecenYil);
    f.EGecenYil->selectAll();
    UserInput::type(&f, name);
    // The same window recovers from the refused name; only the field was changed.
    UserInput::click(f.BtnHesapla);
    VERIFY_PROMPTS(l.co);
    QCOMPARE(f.LDurum->text(), u"İşlem Başarıyla Tamamlandi...."_s);
    // 120 is missing from last year's chart; the "A" line of a debit balance is negative;
    // the group line adds its group; line 6 puts the sum of lines 1 to 5 into line 7.
    const QStringList computed = {u"80|0|0|1000|0|0"_s,   u"0|0|0|200|0|0"_s,  u"80|0|0|300|0|0"_s,
                                  u"-80|0|0|-1000|0|0"_s, u"0|80|0|0|500|0"_s, u"0|0|0|0|0|0"_s,
                                  u"0|0|80|0|0|500"_s};
    QCOMPARE(amounts(u"AKTIF BILANCO"_s), computed);

    // Other statements get no group totals.
    f.ChooseStatement(u"DIGER"_s);
    l.co.reply({uR"({"box":"yes"})"_s, uR"({"box":"ok"})"_s});
    f.MaliTablolarSablondanAktar1->trigger();
    UserInput::click(f.BtnHesapla);
    VERIFY_PROMPTS(l.co);
    QCOMPARE(amounts(u"DIGER"_s),
             QStringList({u"80|0|0|1000|0|0"_s, u"0|0|0|200|0|0"_s, u"80|0|0|300|0|0"_s,
                          u"-80|0|0|-1000|0|0"_s, u"0|0|0|0|0|0"_s, u"0|0|0|0|0|0"_s,
                          u"0|0|0|0|0|0"_s}));

    // The designed print: in the chosen language, after its question; other statements
    // print nothing.
    l.co.reply({uR"({"box":"yes"})"_s});
    UserInput::click(f.BtnRapor);
    VERIFY_PROMPTS(l.co);
    f.ChooseStatement(u"AKTIF BILANCO"_s);
    QDir().mkpath(l.co.path(u"FRF"_s));
    // The design file is copied only now, so the print of the other statement above ran without
    // one.
    QVERIFY(QFile::copy(QString::fromUtf8(OMK_STATEMENT_FILES) + u"/FRF/ABilanco.FRF"_s,
                        l.co.path(u"FRF/ABilanco.FRF"_s)));
    // With no language chosen the question still comes first, and the print stops after the
    // message.
    f.CBRaporDili->setEditText(QString());
    l.co.reply({uR"({"box":"yes","expect":"Rapor Hazirlanacaktir.Emin misiniz?"})"_s,
                uR"({"box":"ok","expect":"Lutfen Raporlama Dilini Seciniz..."})"_s});
    UserInput::click(f.BtnRapor);
    VERIFY_PROMPTS(l.co);
    f.CBRaporDili->setCurrentIndex(0);
    // The preview opens inside the click and is closed by the scripted button.
    l.co.reply({uR"({"box":"yes"})"_s, uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s});
    UserInput::click(f.BtnRapor);
    VERIFY_PROMPTS(l.co);

    // A formula that names no lines stops with its message.
    f.ChooseStatement(u"AKTIF BILANCO"_s);
    // The formula still has all its signs but no line number before the colon, so the fault is
    // found only when the totals are computed.
    l.sdm.DB.exec(u"UPDATE MALITABLOLAR SET FORMUL = 'a:[1-5]' WHERE EORDER = 6"_s);
    l.co.reply({uR"({"box":"ok","expect":"Ust Grup Toplamlari Hesaplanamiyor."})"_s});
    UserInput::click(f.BtnHesapla);
    VERIFY_PROMPTS(l.co);

    // Reset.
    l.co.reply({uR"({"box":"yes","expect":"sifirlanacaktir."})"_s,
                uR"({"box":"ok","expect":"Islem Basariyla Tamamlandi."})"_s});
    UserInput::click(f.BtnSifirla);
    VERIFY_PROMPTS(l.co);
    // Resetting empties the amounts but keeps the seven lines.
    QCOMPARE(amounts(u"AKTIF BILANCO"_s), QStringList(7, u"0|0|0|0|0|0"_s));
    f.close();
    // Dropped last, after the window that read it is closed.
    TestDb::dropDatabase(other);
}

void tst_Statements::workbookWindowByKeyboard()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // The branch list of the window is read from SUBELER, so the branch must exist before the
    // window is made.
    l.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'02','ŞUBE')"_s);
    l.sdm.SetSetting(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, u"1"_s);
    writeTemplate(TFMaliTablo::TemplatePath(u"MTGelir"_s));
    TFMaliTablo f;
    QVERIFY(UserInput::showActive(&f));
    // Nothing is preset: all branches, the work period, the first statement.
    QCOMPARE(f.Sube->code(), QString());
    // Index 0 is the first statement; the Down key below moves to the second, whose template is
    // MTGelir.
    QCOMPARE(f.CBTablo->currentIndex(), 0);
    // The statement by its accelerator and the arrow key, the branch from its list.
    UserInput::type(&f, u"{Alt+S}{Down}"_s);
    QCOMPARE(f.CBTablo->currentText(), u"2-Gelir Tablosu"_s);
    f.Sube->Combo->setFocus();
    UserInput::type(&f, u"{Down}"_s);
    QCOMPARE(f.Sube->code(), u"02"_s);
    // After "no" neither the sums nor a file may be written, and the same window can be asked
    // again.
    l.co.reply({uR"({"box":"no","expect":"MTGelir.xlsx dosyasındaki Mizan"})"_s});
    UserInput::type(&f, u"{Alt+E}"_s);
    VERIFY_PROMPTS(l.co);
    QVERIFY(!QFile::exists(TFMaliTablo::OutputPath(u"MTGelir"_s)));
    l.co.reply({uR"({"box":"yes"})"_s});
    UserInput::click(f.BtnExcel);
    VERIFY_PROMPTS(l.co);
    XlsxTemplate book;
    QVERIFY(book.open(TFMaliTablo::OutputPath(u"MTGelir"_s)));
    // Branch 02 has only the voucher before the work period.
    QCOMPARE(book.cell(u"MIZAN"_s, u"A6"_s).toString(), u"100"_s);
    // The code 100 is still listed for branch 02, with 0 in the period; its 70 stands in the O
    // row.
    QCOMPARE(book.cell(u"MIZAN"_s, u"C6"_s).toDouble(), 0.0);
    QCOMPARE(book.cell(u"MIZAN"_s, u"A15"_s).toString(), u"O100"_s);
    QCOMPARE(book.cell(u"MIZAN"_s, u"C15"_s).toDouble(), 70.0);
    // The dates were not touched, so the heading repeats the work period of the Ledger.
    QCOMPARE(book.cell(u"MIZAN"_s, u"H12"_s).toString(), u"01.01.2024"_s);
    QCOMPARE(book.cell(u"MIZAN"_s, u"H13"_s).toString(), u"31.12.2024"_s);
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

void tst_Statements::statementNames()
{
    QFETCH(DbKind, kind);
    Ledger l(kind);
    // Reads the names in the order they were added.
    const auto names = [&] {
        QStringList out;
        QSqlQuery q = l.sdm.DB.exec(u"SELECT TABLOADI FROM MTABLOAD ORDER BY MTID"_s);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const QStringList three = {u"AKTIF BILANCO"_s, u"PASIF BILANCO"_s, u"GELIR TABLOSU"_s};
    // The three names when the list is empty, then its table window; never twice.
    for (int run = 0; run < 2; ++run) {
        l.co.reply({uR"({"window":"FMTABLOAD","press":"Kapat"})"_s});
        // Goes through the routine of the main menu, which opens the table window; the queued
        // answer closes it.
        QVERIFY(MainHooks::run(MainRoutine::EditStatementNames));
        VERIFY_PROMPTS(l.co);
        QCOMPARE(names(), three);
    }
}

QTEST_MAIN(tst_Statements)
#include "tst_statements.moc"
