/*
 * Checks how a query report is read from its definition lines, turned into an SQL statement and
 * run, along with the list formats and report files around it. A definition is parsed into SQL,
 * layout and fields; the builder joins it with the user's filter rows, extra conditions, order and
 * group; prepareForRun then makes the statement ready for the database. Most of the tests compare
 * exact strings and need no database, while runOnBothKinds() executes the result on each kind. The
 * file tests work in temporary folders of their own.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "lists/ListFormat.h"
#include "query/QueryReport.h"
#include "ReportTestFiles.h"
#include "choosers/ReportFiles.h"
#include "ReportWindows.h"
#include "TestDb.h"
#include "db/DbError.h"
#include "db/SqlDialect.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

using ReportTestFiles::read;
using ReportTestFiles::write;

// A definition of the test's own: codes, names, amounts and dates, renamed in the SELECT.
const QStringList kDefinition = {
    u"SELECT R.KODU AS KODU, R.ADI AS ADI, R.TUTAR AS TUTAR, R.TARIH AS TARIH FROM RPTEST R "
    "WHERE R.TUTAR > 0 ORDER BY R.KODU"_s,
    u" 3 "_s,
    u"          DENEME LİSTESİ"_s,
    u""_s,
    u"  Kodu   Adı              Tutar      Tarih"_s,
    u"  ------ ---------------- ---------- ----------"_s,
    u"{ [KODU] [ADI           ] [$TUTAR:N] [TARIH:D ]}"_s,
};

void fillTable(TFSDM &sdm)
{
    sdm.DB.exec(u"CREATE TABLE RPTEST (KODU VARCHAR(10), ADI VARCHAR(40), TUTAR NUMERIC(19,4), "
                "TARIH DATE)"_s);
    // clang-format off
    sdm.DB.exec(u"INSERT INTO RPTEST VALUES ('A1', 'Ayşe', 10, '2024-01-02'), "
                "('B1', 'Bora', 250.5, '2024-01-05'), ('B2', 'Can''s', 99, '2024-01-09'), "
                "('C1', 'Cem', 300, '2024-01-06'), ('D1', 'Deniz', 0, '2024-01-06')"_s);
    // clang-format on
}

// Runs a statement, adapted to the dialect of the connection, and returns the first column in the
// order the rows arrive, so a comparison also checks the sorting.
QStringList column(TFSDM &sdm, const QString &statement)
{
    QStringList values;
    QSqlQuery q = sdm.DB.exec(sdm.Dialect().adaptSql(statement));
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

class tst_QueryReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void definition();
    void placeholderFields_data();
    void placeholderFields();

    void statement_data();
    void statement();
    void refusals_data();
    void refusals();
    void runOnBothKinds_data();
    void runOnBothKinds();
    void grouping();

    void listFormat_data();
    void listFormat();

    void reportFiles();
    void renameRefusals_data();
    void renameRefusals();
};

void tst_QueryReport::initTestCase()
{
    registerReportWindows();
}

// Parses the definition with two more layout lines: a head line, and a detail line with one
// placeholder for each further mark.
void tst_QueryReport::definition()
{
    QStringList lines = kDefinition;
    lines << u"  Toplam [UNVAN1]"_s << u"{ [#] [>SAYI] [~3ORAN] [+ADET] [|2FIYAT] [^_GRUP] }"_s;
    const QueryReportDefinition d = QueryReportDefinition::parse(lines, u"TEST.RPR"_s);
    QCOMPARE(d.sql, kDefinition.at(0));
    // The number stands as " 3 " in the file, so the blanks around it must not matter.
    QCOMPARE(d.outputKind, std::optional<int>(3));
    QCOMPARE(d.layout.size(), lines.size() - 2);
    QCOMPARE(d.title, u"DENEME LİSTESİ"_s);
    // The head line is not scanned; "#" is no data column; every mark is off the names.
    QCOMPARE(d.fields, (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s, u"SAYI"_s,
                                    u"ORAN"_s, u"ADET"_s, u"FIYAT"_s, u"GRUP"_s}));
    // Numeric and date fields are told from the placeholders alone, [$TUTAR:N] and [TARIH:D ];
    // KODU has neither mark nor suffix and is plain text. No database is asked for column types.
    QVERIFY(d.numeric(u"TUTAR"_s));
    QVERIFY(d.date(u"TARIH"_s));
    QVERIFY(!d.numeric(u"KODU"_s) && !d.date(u"KODU"_s));

    // Line 2 that is no number is already layout.
    const QueryReportDefinition plain =
        QueryReportDefinition::parse({u"SELECT 1"_s, u"RAPORU"_s}, u"X.SBL.RPR"_s);
    // The output kind is optional, so its absence is an empty optional and not some default
    // number.
    QVERIFY(!plain.outputKind);
    QCOMPARE(plain.layout, QStringList{u"RAPORU"_s});
    // Differs from TEST.RPR above by the .SBL in the file name that is handed to parse().
    QVERIFY(plain.templateReport);
}

// Each text is what stands between the brackets of a placeholder, padding included.
void tst_QueryReport::placeholderFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // clang-format off
    QTest::newRow("plain") << "KODU  " << "KODU";
    QTest::newRow("money") << "$TUTAR" << "TUTAR";
    // The digit after the mark belongs to the mark and not to the field name.
    QTest::newRow("decimals") << "~3ORAN" << "ORAN";
    QTest::newRow("by digit") << "|2FIYAT" << "FIYAT";
    QTest::newRow("euro") << "€DOVIZ" << "DOVIZ";
    QTest::newRow("centred") << ":ADI" << "ADI";
    // The suffix goes together with the blank that pads the placeholder.
    QTest::newRow("type suffix") << "TARIH:D " << "TARIH";
    QTest::newRow("underscores") << "__ADI" << "ADI";
    // Here the addition stands behind the name, so both ends have to be cut.
    QTest::newRow("million") << "$TUTAR*M" << "TUTAR";
    // clang-format on
}

void tst_QueryReport::placeholderFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(QueryReportDefinition::fieldOfPlaceholder(text), field);
}

// The expected statements are compared character by character, runs of blanks included, so a
// change in the builder's spacing fails here even where the SQL means the same.
void tst_QueryReport::statement_data()
{
    // A filter row is field, first value, last value. An empty list stands for no row, since
    // statement() passes on only lists of three.
    QTest::addColumn<QStringList>("row0");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("conditions");
    // Filters go directly behind WHERE, ahead of the definition's own R.TUTAR > 0, so all the
    // expected statements share this beginning. The qualified names, such as R.KODU, come from the
    // definition's SELECT and not from the filter row.
    const QString head = u"SELECT R.KODU AS KODU, R.ADI AS ADI, R.TUTAR AS TUTAR, R.TARIH AS "
                         "TARIH FROM RPTEST R WHERE "_s;
    // clang-format off
    QTest::newRow("between and from")
        << QStringList{"KODU", "B1", "C1"} << QStringList{"TUTAR", "100", ""} << "" << ""
        << head + "R.KODU   BETWEEN 'B1' AND 'C1'    AND  R.TUTAR   >= 100   AND R.TUTAR > 0 ORDER BY R.KODU"
        << " Koşullar : KODU: B1 .. C1, TUTAR: 100 .. , ";
    // With no first value the condition is a plain <=. The quote is doubled in the SQL but stays
    // as typed in the text of the conditions.
    QTest::newRow("last value only")
        << QStringList{"ADI", "", "Can's"} << QStringList{} << "" << ""
        << head + "R.ADI   <= 'Can''s'   AND R.TUTAR > 0 ORDER BY R.KODU"
        << " Koşullar : ADI:  .. Can's, ";
    // Both ways of typing a date become ISO dates in the SQL, 6.1.2024 turning into '2024-01-06',
    // while the conditions keep what was typed. The order given replaces the definition's ORDER
    // BY, and ADI is qualified to R.ADI.
    QTest::newRow("dates, extra and order")
        << QStringList{"TARIH", "05.01.2024", "6.1.2024"} << QStringList{} << "AND R.ADI LIKE 'C*'" << "ADI"
        << head + "R.TARIH   BETWEEN '2024-01-05' AND '2024-01-06'  AND R.ADI LIKE 'C*' AND R.TUTAR > 0  ORDER BY R.ADI"
        << " Koşullar : TARIH: 05.01.2024 .. 6.1.2024, ";
    // With no filter row before it the extra condition comes first behind WHERE, so its leading
    // AND has to go. Extra conditions aren't listed in the conditions text, which stays empty.
    QTest::newRow("extra alone")
        << QStringList{} << QStringList{} << "  AND R.TUTAR < 200" << "TUTAR"
        << head + "R.TUTAR < 200 AND R.TUTAR > 0  ORDER BY R.TUTAR"
        << "";
    // The dot groups thousands and the comma is the decimal sign: 1.000,5 becomes 1000.5.
    QTest::newRow("number typed the Turkish way")
        << QStringList{"TUTAR", "1.000,5", ""} << QStringList{} << "" << ""
        << head + "R.TUTAR   >= 1000.5   AND R.TUTAR > 0 ORDER BY R.KODU"
        << " Koşullar : TUTAR: 1.000,5 .. , ";
    // clang-format on
}

// Builds with the dialect of the file database; no connection is needed for that.
void tst_QueryReport::statement()
{
    QFETCH(QStringList, row0);
    QFETCH(QStringList, row1);
    QFETCH(QString, extra);
    QFETCH(QString, order);
    QFETCH(QString, statement);
    QFETCH(QString, conditions);
    const QueryReportDefinition d = QueryReportDefinition::parse(kDefinition, u"TEST.RPR"_s);
    QueryFilterInput input;
    for (const QStringList &row : {row0, row1})
        if (row.size() == 3)
            input.rows.append({row.at(0), row.at(1), row.at(2)});
    input.extraConditions = extra;
    input.order = order;
    const QueryFilterResult r =
        QueryStatementBuilder(d, SqlDialect::forKind(DbKind::File)).build(input);
    QCOMPARE(r.statement, statement);
    QCOMPARE(r.reportConditions, conditions);
}

// Inputs for which no statement may be built, with the exact message the user gets.
void tst_QueryReport::refusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("message");
    // A statement that is accepted by itself, so in the rows using it the refusal must come from
    // the filter value or the extra conditions.
    const QString &ok = kDefinition.at(0);
    // clang-format off
    QTest::newRow("users table") << "SELECT * FROM USERS WHERE 1=1" << QStringList{} << "" << "Bu tablolarla rapor alinamaz";
    QTest::newRow("settings, lower case") << "select * from config where 1=1" << QStringList{} << "" << "Bu tablolarla rapor alinamaz";
    QTest::newRow("through the extra conditions") << ok << QStringList{} << "AND KODU IN (SELECT KODU FROM user)" << "Bu tablolarla rapor alinamaz";
    // The table names are refused even as a value typed for a text field, not only where a table
    // could stand.
    QTest::newRow("through a value") << ok << QStringList{"ADI", "config", ""} << "" << "Bu tablolarla rapor alinamaz";
    // Numbers go into the statement without quotes, so text that isn't a number can't be passed
    // on.
    QTest::newRow("text in a number") << ok << QStringList{"TUTAR", "1 OR 1=1", ""} << "" << "TUTAR alanı için girilen \"1 OR 1=1\" bir sayı değil";
    QTest::newRow("no date") << ok << QStringList{"TARIH", "32.01.2024", ""} << "" << "TARIH alanı için girilen \"32.01.2024\" bir tarih değil";
    // clang-format on
}

void tst_QueryReport::refusals()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, row);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    QStringList lines = kDefinition;
    // Only the SQL is replaced; the layout stays, and with it the knowledge that TUTAR is a number
    // and TARIH a date.
    lines[0] = sql;
    const QueryReportDefinition d = QueryReportDefinition::parse(lines, u"TEST.RPR"_s);
    QueryFilterInput input;
    if (row.size() == 3)
        input.rows.append({row.at(0), row.at(1), row.at(2)});
    input.extraConditions = extra;
    // Only build() stands inside the try: a DbError from parse() would not count as the expected
    // refusal.
    try {
        QueryStatementBuilder(d, SqlDialect::forKind(DbKind::Server)).build(input);
        // Reached only if build() returns, which is the failure here.
        QFAIL("the statement was not refused");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
}

void tst_QueryReport::runOnBothKinds_data()
{
    TestDb::addEngineRows();
}

// The built statement runs on both kinds and selects the same rows; "BUGUN" and the quotes
// are made fit to run first.
void tst_QueryReport::runOnBothKinds()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fillTable(sdm);
    const QueryReportDefinition d = QueryReportDefinition::parse(kDefinition, u"TEST.RPR"_s);
    QueryFilterInput input;
    // A1 falls to the first date, C1 with 300 to the limit of 299,5 and D1 to its amount of 0,
    // which leaves B1 and B2. The last date is the word for today in small letters, so the program
    // date has to be 9 January 2024 or later for B2 to stay in.
    input.rows = {{u"TARIH"_s, u"03.01.2024"_s, u"bugun"_s},
                  {u"ADI"_s, u"B"_s, QString()},
                  {u"TUTAR"_s, QString(), u"299,5"_s}};
    // Typed with double quotes and a star; what is sent must read LIKE '%a%', which both Bora and
    // Can's match.
    input.extraConditions = u"AND R.ADI LIKE \"%a*\""_s;
    input.order = u"TUTAR"_s;
    const QueryFilterResult r = QueryStatementBuilder(d, sdm.Dialect()).build(input);
    // The statement still names today by a word until this step puts the program date in as an SQL
    // literal.
    const QString sent =
        QueryStatementBuilder::prepareForRun(r.statement, sdm.ProgramDateSqlLiteral());
    QVERIFY2(!sent.contains(u"BUGUN"_s), qPrintable(sent));
    QVERIFY2(sent.contains(u"LIKE '%a%'"_s), qPrintable(sent));
    // Sorted by amount, 99 comes before 250.5, so B2 stands before B1.
    QCOMPARE(column(sdm, sent), (QStringList{u"B2"_s, u"B1"_s}));
}

void tst_QueryReport::grouping()
{
    const QueryReportDefinition d = QueryReportDefinition::parse(kDefinition, u"TEST.RPR"_s);
    QueryFilterInput input;
    // No order is set, so the group field alone becomes the order; rows of one group have to come
    // together.
    input.groupField = u"ADI"_s;
    const QueryStatementBuilder builder(d, SqlDialect::forKind(DbKind::File));
    QueryFilterResult r = builder.build(input);
    // The group is noted in the layout itself, as a ^ before the name inside the placeholder.
    QCOMPARE(r.groupedLayout.last(), u"{ [KODU] [^ADI           ] [$TUTAR:N] [TARIH:D ]}"_s);
    QCOMPARE(r.order, u"ADI"_s);
    QVERIFY(r.statement.endsWith(u" ORDER BY R.ADI"_s));
    // Grouping on another field moves the mark and puts the group first in the order.
    QueryReportDefinition grouped = d;
    // Feeds the marked layout back in, as if the report had been grouped on ADI before. The second
    // build must take that ^ away and not add another.
    grouped.layout = r.groupedLayout;
    input.groupField = u"KODU"_s;
    input.order = u"TUTAR"_s;
    r = QueryStatementBuilder(grouped, SqlDialect::forKind(DbKind::File)).build(input);
    QCOMPARE(r.groupedLayout.last(), u"{ [^KODU] [ADI           ] [$TUTAR:N] [TARIH:D ]}"_s);
    QCOMPARE(r.order, u"KODU,TUTAR"_s);
}

// Widths count the brackets: [KODU ] is 7 wide and [~TUTAR ] is 9.
void tst_QueryReport::listFormat_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("columns"); // caption|field|align|format|width|sum
    // clang-format off
    QTest::newRow("three columns")
        << QStringList{"  HESAP LİSTESİ", "", "  Kodu    Adı         Tutar", "  ------- ----------- --------", "{ [KODU ] [ADI      ] [~TUTAR ]}"}
        << "HESAP LİSTESİ" << ""
        << QStringList{"Kodu|KODU|L||7|0", "Adı|ADI|L||11|0", "Tutar|TUTAR|R|###,###.##|9|1"};
    // The digit in ~3 sets the decimals, hence ###,###.### for ORAN. ADET is right-aligned and
    // formatted without decimals, but not summed.
    QTest::newRow("group and digits")
        << QStringList{"SATIŞ ANALİZİ", "x", " Grup   Oran     Adet", "", "{[^GRUP][~3ORAN ][>ADET]}"}
        << "SATIŞ ANALİZİ" << "GRUP"
        << QStringList{"Grup|GRUP|L||7|0", "Oran|ORAN|R|###,###.###|9|1", "Adet|ADET|R|###,###|7|0"};
    // .1 asks for a field by position. Position 7 has none, yet its column stays with an empty
    // field name. The title must come from above the line of > signs, not from RAPORU B below it.
    QTest::newRow("by position and after the marker")
        << QStringList{"RAPORU A", "", " Ad   Tutar", "", "{[.1 ][$.7  ]}", ">>>>>>>>>", "RAPORU B"}
        << "RAPORU A" << ""
        << QStringList{"Ad|ADI|L||5|0", "Tutar||R|###,###.##|7|1"};
    // clang-format on
}

void tst_QueryReport::listFormat()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(QString, group);
    QFETCH(QStringList, columns);
    // Stands in for the field list of a dataset: position 1 is ADI and the others have no field.
    const ListFormat f =
        ListFormat::parse(lines, [](int position) { return position == 1 ? u"ADI"_s : QString(); });
    QCOMPARE(f.title, title);
    QCOMPARE(f.groupField, group);
    QStringList actual;
    // Each column is flattened into one string, so a single comparison covers the number of
    // columns, their order and their properties.
    for (const ListFormatColumn &c : f.columns)
        actual << u"%1|%2|%3|%4|%5|%6"_s
                      .arg(c.caption, c.field, c.rightAligned ? u"R"_s : u"L"_s, c.format)
                      .arg(c.width)
                      .arg(int(c.sum));
    QCOMPARE(actual, columns);
}

// Copies and deletions number themselves; nothing leaves the folder.
void tst_QueryReport::reportFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/RPRTSR/FCari"_s;
    write(folder + u"/Ekstre.fr3"_s, {u"x"_s});
    write(folder + u"/Ekstre.fr3 Kopya 1"_s, {u"x"_s});
    // Kopya 1 is taken already, so the copy has to find the next free number instead of
    // overwriting it.
    QCOMPARE(ReportFiles::copy(folder + u"/Ekstre.fr3"_s), folder + u"/Ekstre.fr3 Kopya 2"_s);
    QCOMPARE(ReportFiles::moveToDeleted(folder, u"Ekstre.fr3"_s),
             folder + u"/SIL/Ekstre.fr3 Sil-1"_s);
    // The first deletion moved the file away, so it is written anew; the second one must get Sil-2
    // and leave the earlier Sil-1 alone.
    write(folder + u"/Ekstre.fr3"_s, {u"y"_s});
    QCOMPARE(ReportFiles::moveToDeleted(folder, u"Ekstre.fr3"_s),
             folder + u"/SIL/Ekstre.fr3 Sil-2"_s);
    // The deleted files lie in the sub-folder SIL and don't show in the list; only the two copies
    // are left.
    QCOMPARE(ReportFiles::list(folder),
             (QStringList{u"Ekstre.fr3 Kopya 1"_s, u"Ekstre.fr3 Kopya 2"_s}));
}

// Apart from the first row, both files must keep their names, whatever the result is.
void tst_QueryReport::renameRefusals_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("files");
    using R = ReportFiles::Rename;
    // clang-format off
    QTest::newRow("renamed") << "Fatura.fr3" << int(R::Renamed) << QStringList{"Fatura.fr3", "Liste.fr3"};
    QTest::newRow("same name") << "Ekstre.fr3" << int(R::Unchanged) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    QTest::newRow("empty") << "" << int(R::Unchanged) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    // The target exists: the rename fails and neither file is lost or overwritten.
    QTest::newRow("onto another") << "Liste.fr3" << int(R::Failed) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    // Refused is a result apart from Failed: the name itself isn't accepted, since it leads out of
    // the folder.
    QTest::newRow("up a folder") << "../Ekstre.fr3" << int(R::Refused) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    QTest::newRow("a sub-folder") << "SIL/Ekstre.fr3" << int(R::Refused) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    // The backslash separates folders only on some systems, but the expected refusal is the same
    // on all of them.
    QTest::newRow("backslash") << "..\\x" << int(R::Refused) << QStringList{"Ekstre.fr3", "Liste.fr3"};
    // clang-format on
}

void tst_QueryReport::renameRefusals()
{
    QFETCH(QString, newName);
    QFETCH(int, result);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/FCari"_s;
    write(folder + u"/Ekstre.fr3"_s, {u"x"_s});
    write(folder + u"/Liste.fr3"_s, {u"y"_s});
    QCOMPARE(int(ReportFiles::rename(folder, u"Ekstre.fr3"_s, newName)), result);
    QCOMPARE(ReportFiles::list(folder), files);
    // The parent holds just the folder FCari, so a file found here would have been moved out of
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(tst_QueryReport)
#include "tst_queryreport.moc"
