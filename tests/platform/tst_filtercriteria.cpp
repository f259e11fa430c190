/*
 * Builds filter conditions from typed text and from code, writes them as SQL for the file and the
 * server engine, and checks the SQL, the rows it selects and the caption shown for it.
 * initTestCase opens one database per engine, fills the same three tables in both and keeps the
 * connections in m_db, which the query tests share; cleanupTestCase closes them and drops the
 * databases. The parsing and caption tests need no connection but do rely on the Turkish locale
 * set at the start. Expected ids are listed by hand from rows() and foldNames(), so a changed
 * fixture row means checking those lists again.
 */
#include "grid/FilterCriteria.h"

#include <QtTest>

#include "TestDb.h"
#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

using Op = FilterCriteria::Operator;

namespace QTest {
// Lets QCOMPARE print a condition when two differ. The test library frees the returned text with
// delete[], so it has to be a qstrdup copy and not a pointer into the temporary byte array.
template <>
char *toString(const FilterCriteria &c)
{
    return qstrdup(c.describe().toUtf8().constData());
}
} // namespace QTest

namespace {

// The small table every condition runs on, on both engines.
struct Column
{
    const char *name;
    ColumnType type;
    // Length for the text columns; 0 for the types that are declared without one.
    int size;
};
// The order here is the column order of FLTTEST and of the values in rows(), because the INSERT is
// positional. A new column needs a value in each row and one more placeholder in initTestCase.
const Column kColumns[] = {
    {"ID", ColumnType::Integer, 0},    {"KODU", ColumnType::Text, 15},
    {"ADI", ColumnType::Text, 40},     {"BAKIYE", ColumnType::Money, 0},
    {"TARIH", ColumnType::Date, 0},    {"ZAMAN", ColumnType::DateTime, 0},
    {"AKTIF", ColumnType::Boolean, 0}, {"ADET", ColumnType::Integer, 0},
    {"SEHIRKOD", ColumnType::Text, 5},
};

// Given to toSql as the source of field types, matching names without regard to case. A name not
// in kColumns counts as Text, which is what the searches on FLTAD.AD rely on.
ColumnType typeOf(const QString &field)
{
    for (const Column &c : kColumns)
        if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.type;
    return ColumnType::Text;
}

// Parts left out are zero, so dt(2024, 2, 1) is midnight, the first instant of that day.
QVariant dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// ID, KODU, ADI, BAKIYE, TARIH, ZAMAN, AKTIF (stored as is: 1, -1, 0), ADET, SEHIRKOD
const QList<QVariantList> &rows()
{
    // The values sit on the edges the conditions probe. Row 2 is one second before the end of 31
    // January and row 3 exactly at midnight on 1 February, which tells a whole-day range from one
    // that is off by a day. Nulls are spread out: row 3 has no ADET, row 4 no dates, AKTIF or
    // SEHIRKOD, row 5 no BAKIYE and row 6 no ADI.
    static const QList<QVariantList> r = {
        {1, "120.01", QString::fromUtf8("IŞIK Ltd"), 100.5, QDate(2024, 1, 5),
         dt(2024, 1, 5, 10, 30), 1, 3, "06"},
        {2, "120.02", QString::fromUtf8("İSTANBUL Otel"), 250.0, QDate(2024, 1, 31),
         dt(2024, 1, 31, 23, 59, 59), -1, 10, "34"},
        {3, "320.01", "O'Neil & Co", 0.0, QDate(2024, 2, 1), dt(2024, 2, 1), 0, QVariant(), "34"},
        {4, "320.02", "C:\\TEMP 50%", -75.25, QVariant(), QVariant(), QVariant(), 7, QVariant()},
        {5, "600.01", QString::fromUtf8("ılık su"), QVariant(), QDate(2023, 12, 31),
         dt(2023, 12, 31, 12), 0, 0, "35"},
        {6, "600.02", QVariant(), 1000.0, QDate(2024, 1, 15), dt(2024, 1, 15, 8), 1, 5, "06"},
    };
    return r;
}

// Names for the folded search: every way of writing the Turkish letters, the Kelvin sign
// (which folds to k), look-alikes that must not match (G for Ğ, s for ş).
const QList<std::pair<int, QString>> &foldNames()
{
    // Several names are near misses: 5 is one digit short of "04567", 2 and 4 have a character
    // after it, and 12 has text in front. 15 and 16 differ just where an underscore in a pattern
    // would stand.
    static const QList<std::pair<int, QString>> names = {
        {1, u"KİŞİ 04567"_s},       {2, u"kişi 045671"_s}, {3, u"KIŞI 04567"_s},
        {4, u"Kışı 04567x"_s},      {5, u"KİŞI 0456"_s},   {6, u"ŞÜKRÜ IŞIK"_s},
        {7, u"şükrü ışık"_s},       {8, u"ĞÖKÇE"_s},       {9, u"ğöKçe"_s},
        {10, u"\u212Aişi 04567"_s}, {11, u"Kisi 04567"_s}, {12, u"x Kişi 04567"_s},
        {13, u"50% İNDİRİM"_s},     {14, u"50 İNDİRİM"_s}, {15, u"C:\\TEMP_1"_s},
        {16, u"C:\\TEMPX1"_s},      {17, u"GÖKÇE"_s},
    };
    return names;
}

QString joined(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Reads the text as if typed under that column, with the column's type from kColumns, so "=100,5"
// becomes a number for BAKIYE but would stay text for ADI.
FilterCriteria typed(const char *field, const char *text)
{
    return FilterCriteria::fromTypedText(QLatin1String(field), typeOf(QLatin1String(field)),
                                         QString::fromUtf8(text));
}

FilterCriteria cond(const char *field, Op op, const QVariant &value = {})
{
    return FilterCriteria::condition(QLatin1String(field), op, value);
}

} // namespace

class TstFilterCriteria : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void toSqlRunsOnBothEngines_data();
    void toSqlRunsOnBothEngines();
    void foldedSearchOnBothEngines_data();
    void foldedSearchOnBothEngines();
    void lookupFieldConditionRunsOnBothEngines();
    void emptyGroupsWriteNothing();
    void typedText_data();
    void typedText();
    void operatorText_data();
    void operatorText();
    void caption_data();
    void caption();

private:
    // Puts the condition into the WHERE clause as it stands and returns the ids in ascending
    // order, so expected lists must be ascending too.
    QList<int> idsWhere(SqlConnection &db, const QString &condition);

    QTemporaryDir m_dir;
    // Kept beside the connections because dropDatabase needs the settings after the connection
    // itself is gone.
    ConnectionSettings m_settings[2];
    std::unique_ptr<SqlConnection> m_db[2]; // File, Server
};

void TstFilterCriteria::initTestCase()
{
    // Set before any test data is built: the data functions read texts such as "=100,5" and
    // "31.01.2024", whose meaning depends on the locale.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    const DbKind kinds[] = {DbKind::File, DbKind::Server};
    for (int k = 0; k < 2; ++k) {
        m_settings[k] = TestDb::newCompanyDatabase(kinds[k], m_dir.filePath(u"grid.db"_s));
        m_db[k] = std::make_unique<SqlConnection>();
        m_db[k]->setSettings(m_settings[k]);
        m_db[k]->open();
        SqlConnection &db = *m_db[k];
        QStringList columns;
        // Names and types come from the dialect of each engine, so one column list yields a valid
        // CREATE TABLE on both.
        for (const Column &c : kColumns)
            columns << db.dialect().quoteIdentifier(QLatin1String(c.name)) + QLatin1Char(' ') +
                           db.dialect().columnTypeName(c.type, c.size);
        db.exec(u"CREATE TABLE FLTTEST (%1)"_s.arg(columns.join(u", "_s)));
        for (const QVariantList &row : rows()) {
            QVariantList binds;
            // Booleans are bound without toStored so that the raw 1, -1, 0 and null reach the
            // table. Row 2's -1 is needed to show that true is not just 1.
            for (int i = 0; i < row.size(); ++i)
                binds << (kColumns[i].type == ColumnType::Boolean
                              ? row.at(i)
                              : db.toStored(row.at(i), kColumns[i].type));
            db.exec(u"INSERT INTO FLTTEST VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s, binds);
        }
        db.exec(u"CREATE TABLE FLTAD (ID INTEGER, AD VARCHAR(40))"_s);
        for (const auto &[id, name] : foldNames())
            db.exec(u"INSERT INTO FLTAD VALUES (?, ?)"_s, {id, name});
        db.exec(u"CREATE TABLE FLTSEHIR (KOD VARCHAR(5), AD VARCHAR(30))"_s);
        // The city names are bound and not written into the statement, while the codes match
        // SEHIRKOD in rows(). Row 4 has no code and so no city.
        db.exec(u"INSERT INTO FLTSEHIR VALUES ('06', 'ANKARA'), ('34', ?), ('35', ?)"_s,
                {QString::fromUtf8("İSTANBUL"), QString::fromUtf8("İZMİR")});
    }
}

void TstFilterCriteria::cleanupTestCase()
{
    for (int k = 0; k < 2; ++k) {
        // The connection is closed and destroyed before its database is dropped, since an open one
        // could block the drop. The null check covers an engine whose connection was never
        // created.
        if (m_db[k])
            m_db[k]->close();
        m_db[k].reset();
        TestDb::dropDatabase(m_settings[k]);
    }
}

QList<int> TstFilterCriteria::idsWhere(SqlConnection &db, const QString &condition)
{
    QList<int> ids;
    QSqlQuery q = db.exec(u"SELECT ID FROM FLTTEST WHERE %1 ORDER BY ID"_s.arg(condition));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Each row holds one condition, the exact SQL wanted from each engine and a single id list that
// both must return. The text check catches a changed spelling, and the ids catch SQL that runs but
// means something else on one engine.
void TstFilterCriteria::toSqlRunsOnBothEngines_data()
{
    QTest::addColumn<FilterCriteria>("criteria");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QList<int>>("ids");

    // Typed text: prefix patterns, case-insensitive with the Turkish letters.
    QTest::newRow("typed prefix ış finds IŞIK")
        << typed("ADI", "ış")
        << QString::fromUtf8(R"((OMK_FOLD([ADI]) LIKE OMK_FOLD('ış%') ESCAPE '\'))")
        << QString::fromUtf8(R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('ış%') ESCAPE '\'))")
        << QList<int>{1};
    // The file SQL has the fold alone here. A plain LIKE 'i%' in front of it would lose row 1
    // (IŞIK) and row 2 (İSTANBUL) or row 5 (ılık), depending on the letter, so a pattern made of i
    // gives it nothing to test.
    QTest::newRow("typed i finds I, İ and ı")
        << typed("ADI", "i") << R"((OMK_FOLD([ADI]) LIKE OMK_FOLD('i%') ESCAPE '\'))"
        << R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('i%') ESCAPE '\'))" << QList<int>{1, 2, 5};
    // The plain LIKE has an open % where İ stood and keeps the ASCII letters in lower case, giving
    // '%st%'. It may let too many rows through, as the fold after it decides; it must not lose
    // one.
    QTest::newRow("typed İST")
        << typed("ADI", "İST")
        << QString::fromUtf8(
               R"(([ADI] LIKE '%st%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('İST%') ESCAPE '\'))")
        << QString::fromUtf8(R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('İST%') ESCAPE '\'))")
        << QList<int>{2};
    // The quote is doubled in both literals, so o'n is searched as typed and finds O'Neil.
    QTest::newRow("typed quote")
        << typed("ADI", "o'n")
        << R"(([ADI] LIKE 'o''n%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('o''n%') ESCAPE '\'))"
        << R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('o''n%') ESCAPE '\'))" << QList<int>{3};
    // Backslash is the ESCAPE character, so a typed one is written twice. Left single, \t would
    // mean a plain t and the pattern would look for "c:t".
    QTest::newRow("typed backslash stays a backslash")
        << typed("ADI", R"(c:\t)")
        << R"(([ADI] LIKE 'c:\\t%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('c:\\t%') ESCAPE '\'))"
        << R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('c:\\t%') ESCAPE '\'))" << QList<int>{4};
    // A text that brings its own % gets no further one at the end; "%50%" therefore means
    // "contains 50" and not "starts with".
    QTest::newRow("typed pattern")
        << typed("ADI", "%50%")
        << R"(([ADI] LIKE '%50%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('%50%') ESCAPE '\'))"
        << R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('%50%') ESCAPE '\'))" << QList<int>{4};
    // Each quote in the text is doubled, so the parenthesis and the OR stay letters of the
    // pattern. No name starts with them, hence no ids.
    QTest::newRow("typed text never leaves its quotes")
        << typed("ADI", "x') OR ('1'='1")
        << R"(([ADI] LIKE 'x'') or (''1''=''1%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('x'') OR (''1''=''1%') ESCAPE '\'))"
        << R"((dbo.omk_fold(ADI) LIKE dbo.omk_fold('x'') OR (''1''=''1%') ESCAPE '\'))"
        << QList<int>{};
    QTest::newRow("typed = alone is null") << typed("ADI", "=") << "([ADI] IS NULL)"
                                           << "(ADI IS NULL)" << QList<int>{6};

    // Text comparisons.
    // clang-format off
    QTest::newRow("equal text with a quote")
        << cond("ADI", Op::Equal, "O'Neil & Co") << "([ADI] = 'O''Neil & Co')"
        << "(ADI = 'O''Neil & Co')" << QList<int>{3};
    QTest::newRow("not equal") << cond("KODU", Op::NotEqual, "120.01") << "([KODU] <> '120.01')"
                               << "(KODU <> '120.01')" << QList<int>{2, 3, 4, 5, 6};
    // Row 6 is missing although its name does not start with i: the name is null, LIKE gives null,
    // and NOT of null is still null, which WHERE does not accept.
    QTest::newRow("not like") << cond("ADI", Op::NotLike, "i%")
                              << R"((NOT (OMK_FOLD([ADI]) LIKE OMK_FOLD('i%') ESCAPE '\')))"
                              << R"((NOT (dbo.omk_fold(ADI) LIKE dbo.omk_fold('i%') ESCAPE '\')))"
                              << QList<int>{3, 4};
    // Both ends are included. '120.01' comes after '120' because it is longer with the same start,
    // and '320.02' falls just past the upper end.
    QTest::newRow("codes between compare as bytes")
        << FilterCriteria::between("KODU", "120", "320.01") << "([KODU] BETWEEN '120' AND '320.01')"
        << "(KODU BETWEEN '120' AND '320.01')" << QList<int>{1, 2, 3};
    QTest::newRow("in texts") << FilterCriteria::in("KODU", {"120.01", "600.02"}) << "([KODU] IN ('120.01', '600.02'))" << "(KODU IN ('120.01', '600.02'))" << QList<int>{1, 6};
    // A null inside IN would never match, so it is taken out of the list and written as IS NULL.
    // Row 5 comes from '35' and row 4 from the null.
    QTest::newRow("in with a null") << FilterCriteria::in("SEHIRKOD", {"35", QVariant()}) << "(([SEHIRKOD] IN ('35')) OR ([SEHIRKOD] IS NULL))" << "((SEHIRKOD IN ('35')) OR (SEHIRKOD IS NULL))" << QList<int>{4, 5};
    // clang-format on

    // Numbers are number literals.
    QTest::newRow("number greater") << cond("BAKIYE", Op::Greater, 100) << "([BAKIYE] > 100)"
                                    << "(BAKIYE > 100)" << QList<int>{1, 2, 6};
    // The decimal comma of the locale is read on input, but the SQL literal always needs a point:
    // "100,5" becomes 100.5.
    QTest::newRow("number typed as the workstation writes it")
        << typed("BAKIYE", "=100,5") << "([BAKIYE] = 100.5)"
        << "(BAKIYE = 100.5)" << QList<int>{1};
    // Row 1 with 100.5 is just outside, and row 5 is left out because its balance is null.
    QTest::newRow("number between")
        << FilterCriteria::between("BAKIYE", -100, 100) << "([BAKIYE] BETWEEN -100 AND 100)"
        << "(BAKIYE BETWEEN -100 AND 100)" << QList<int>{3, 4};
    QTest::newRow("number in") << FilterCriteria::in("ADET", {3, 7, 99}) << "([ADET] IN (3, 7, 99))"
                               << "(ADET IN (3, 7, 99))" << QList<int>{1, 4};
    // A value that cannot be read as a number gives a condition that is false for every row.
    // Dropping the condition instead would show the whole table for a mistyped value.
    QTest::newRow("text for a number is false") << cond("BAKIYE", Op::Equal, "abc") << "(1=0)"
                                                << "(1=0)" << QList<int>{};
    QTest::newRow("hostile text for a number is false")
        << cond("ADET", Op::Equal, "1) OR (1=1") << "(1=0)"
        << "(1=0)" << QList<int>{};
    // The % makes this a pattern and not a number, so the column is cast to text first. "10%" then
    // finds 100.5 and 1000.
    QTest::newRow("pattern over a number")
        << typed("BAKIYE", "10%")
        << R"((CAST([BAKIYE] AS VARCHAR(255)) LIKE '10%' ESCAPE '\' AND OMK_FOLD(CAST([BAKIYE] AS VARCHAR(255))) LIKE OMK_FOLD('10%') ESCAPE '\'))"
        << R"((dbo.omk_fold(CAST(BAKIYE AS VARCHAR(255))) LIKE dbo.omk_fold('10%') ESCAPE '\'))"
        << QList<int>{1, 6};

    // Dates: ISO literals; a date-time column takes a day as the whole day.
    // clang-format off
    QTest::newRow("date typed") << typed("TARIH", "31.01.2024") << "([TARIH] = '2024-01-31')"
                                << "(TARIH = '2024-01-31')" << QList<int>{2};
    QTest::newRow("date range") << FilterCriteria::between("TARIH", QDate(2024, 1, 1), QDate(2024, 1, 31)) << "([TARIH] BETWEEN '2024-01-01' AND '2024-01-31')" << "(TARIH BETWEEN '2024-01-01' AND '2024-01-31')" << QList<int>{1, 2, 6};
    // Plain equality would find just midnight. The day is written as a half-open range, from 31
    // January up to but not including 1 February, so 23:59:59 in row 2 counts and midnight in row
    // 3 does not.
    QTest::newRow("date-time equals a day") << cond("ZAMAN", Op::Equal, QDate(2024, 1, 31)) << "([ZAMAN] >= '2024-01-31' AND [ZAMAN] < '2024-02-01')" << "(ZAMAN >= '2024-01-31' AND ZAMAN < '2024-02-01')" << QList<int>{2};
    // "Up to" a day includes the whole of it, so <= 31 January turns into < 1 February and still
    // takes row 2 at 23:59:59.
    QTest::newRow("date-time up to a day")
        << cond("ZAMAN", Op::LessEqual, QDate(2024, 1, 31)) << "([ZAMAN] < '2024-02-01')"
        << "(ZAMAN < '2024-02-01')" << QList<int>{1, 2, 5, 6};
    // "After" a day starts at the next midnight: > 31 January becomes >= 1 February, which takes
    // row 3 and leaves out row 2.
    QTest::newRow("date-time after a day")
        << cond("ZAMAN", Op::Greater, QDate(2024, 1, 31)) << "([ZAMAN] >= '2024-02-01')"
        << "(ZAMAN >= '2024-02-01')" << QList<int>{3};
    // A value with a time of day is compared as it is, with no widening to the day; row 1 is at
    // exactly 10:30 and is included.
    QTest::newRow("date-time from an instant") << cond("ZAMAN", Op::GreaterEqual, dt(2024, 1, 5, 10, 30)) << "([ZAMAN] >= '2024-01-05 10:30:00')" << "(ZAMAN >= '2024-01-05 10:30:00')" << QList<int>{1, 2, 3, 6};
    // No single BETWEEN can express this, since its upper end is inclusive. The range is split in
    // two and each bound follows the whole-day rule for its own operator.
    QTest::newRow("date-time typed range of days") << typed("ZAMAN", "01.01.2024..31.01.2024") << "(([ZAMAN] >= '2024-01-01') AND ([ZAMAN] < '2024-02-01'))" << "((ZAMAN >= '2024-01-01') AND (ZAMAN < '2024-02-01'))" << QList<int>{1, 2, 6};
    QTest::newRow("is null") << FilterCriteria::isNull("TARIH") << "([TARIH] IS NULL)"
                             << "(TARIH IS NULL)" << QList<int>{4};
    QTest::newRow("is not null") << FilterCriteria::isNotNull("ADI") << "([ADI] IS NOT NULL)"
                                 << "(ADI IS NOT NULL)" << QList<int>{1, 2, 3, 4, 5};
    // clang-format on

    // Booleans: true is 1 or -1.
    QTest::newRow("boolean true takes -1")
        << cond("AKTIF", Op::Equal, true) << "([AKTIF]=1 OR [AKTIF]=-1)"
        << "(AKTIF=1 OR AKTIF=-1)" << QList<int>{1, 2, 6};
    QTest::newRow("boolean false typed") << typed("AKTIF", "hayır") << "([AKTIF]=0)"
                                         << "(AKTIF=0)" << QList<int>{3, 5};
    // Row 4 has a null AKTIF and appears in neither the true nor the false list, because "not
    // true" is written as equal to 0.
    QTest::newRow("boolean not true") << cond("AKTIF", Op::NotEqual, true) << "([AKTIF]=0)"
                                      << "(AKTIF=0)" << QList<int>{3, 5};

    // Groups.
    // clang-format off
    QTest::newRow("or")
        << FilterCriteria::anyOf({typed("KODU", "6"), cond("BAKIYE", Op::Less, 0)})
        << R"((([KODU] LIKE '6%' ESCAPE '\' AND OMK_FOLD([KODU]) LIKE OMK_FOLD('6%') ESCAPE '\') OR ([BAKIYE] < 0)))"
        << R"(((dbo.omk_fold(KODU) LIKE dbo.omk_fold('6%') ESCAPE '\') OR (BAKIYE < 0)))"
        << QList<int>{4, 5, 6};
    // Nulls inside the AND do not hide a row when the other side is false. Row 4 has a null AKTIF
    // but a balance of -75.25, so null AND false is false and NOT makes it true; row 5 is the same
    // with the sides swapped. Rows 2 and 6 meet both conditions and drop out.
    QTest::newRow("not of and") << FilterCriteria::negate(QList{cond("AKTIF", Op::Equal, true), cond("BAKIYE", Op::Greater, 200)}) << "(NOT (([AKTIF]=1 OR [AKTIF]=-1) AND ([BAKIYE] > 200)))" << "(NOT ((AKTIF=1 OR AKTIF=-1) AND (BAKIYE > 200)))" << QList<int>{1, 3, 4, 5};
    // The OR keeps its own parentheses inside the AND. It takes rows 1, 2, 3 and 5 by name; then
    // ADET > 2 removes row 3 (null) and row 5 (0).
    QTest::newRow("or nested in and")
        << FilterCriteria::allOf({FilterCriteria::anyOf({typed("ADI", "i"), typed("ADI", "o")}),
                                  cond("ADET", Op::Greater, 2)})
        << R"((((OMK_FOLD([ADI]) LIKE OMK_FOLD('i%') ESCAPE '\') OR ([ADI] LIKE 'o%' ESCAPE '\' AND OMK_FOLD([ADI]) LIKE OMK_FOLD('o%') ESCAPE '\')) AND ([ADET] > 2)))"
        << R"((((dbo.omk_fold(ADI) LIKE dbo.omk_fold('i%') ESCAPE '\') OR (dbo.omk_fold(ADI) LIKE dbo.omk_fold('o%') ESCAPE '\')) AND (ADET > 2)))"
        << QList<int>{1, 2};
    // clang-format on
}

void TstFilterCriteria::toSqlRunsOnBothEngines()
{
    QFETCH(FilterCriteria, criteria);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QFETCH(QList<int>, ids);

    // Same order as m_db: file first, then server.
    const QString expected[2] = {sqlite, postgres};
    for (int k = 0; k < 2; ++k) {
        const QString sql = criteria.toSql(m_db[k]->dialect(), typeOf);
        QCOMPARE(sql, expected[k]);
        QList<int> got;
        // A statement the engine refuses is reported as a failure that names the engine, and the
        // exception does not leave the test function.
        try {
            got = idsWhere(*m_db[k], sql);
        } catch (const DbError &e) {
            QFAIL(qPrintable(u"%1: %2"_s.arg(TestDb::engineName(m_db[k]->kind()), e.what())));
        }
        QVERIFY2(got == ids, qPrintable(u"%1 gives rows {%2}, expected {%3}"_s.arg(
                                 TestDb::engineName(m_db[k]->kind()), joined(got), joined(ids))));
    }
}

// The folded search finds on both engines what folding the names finds (the rows listed
// by hand): on the file kind a plain LIKE runs before the fold and must let every such row
// through.
void TstFilterCriteria::foldedSearchOnBothEngines_data()
{
    QTest::addColumn<FilterCriteria>("criteria");
    QTest::addColumn<QList<int>>("ids");
    // Passes the pattern on unchanged, so it can be anchored at the end; typedName goes through
    // the typed-text reader, which adds the closing %.
    const auto like = [](const QString &pattern, Op op = Op::Like) {
        return FilterCriteria::condition(u"AD"_s, op, pattern);
    };
    const auto typedName = [](const QString &text) {
        return FilterCriteria::fromTypedText(u"AD"_s, ColumnType::Text, text);
    };
    // Row 10 begins with the Kelvin sign, which SQLite's plain LIKE does not treat as k, so the
    // first filter must not insist on that letter. Row 5 lacks the last digit, 11 has s for ş, and
    // 12 starts with x.
    QTest::newRow("typed kişi: İ, I, ı, Ş and the Kelvin sign")
        << typedName(u"kişi 04567"_s) << QList<int>{1, 2, 3, 4, 10};
    QTest::newRow("typed in capitals, dotless")
        << typedName(u"KIŞI"_s) << QList<int>{1, 2, 3, 4, 5, 10};
    QTest::newRow("typed Ş, Ü and ı") << typedName(u"şükrü ı"_s) << QList<int>{6, 7};
    QTest::newRow("typed Ğ, Ö and Ç") << typedName(u"ĞöK"_s) << QList<int>{8, 9};
    QTest::newRow("ending in ışık") << like(u"%IŞIK"_s) << QList<int>{6, 7};
    // Nothing may follow the digits, so 2 and 4 drop out. The letters before them do not matter,
    // which is why 11 is found here.
    QTest::newRow("ending in digits") << like(u"%04567"_s) << QList<int>{1, 3, 10, 11, 12};
    QTest::newRow("one letter left open") << like(u"k_şi%"_s) << QList<int>{1, 2, 3, 4, 5, 10};
    QTest::newRow("a typed percent is a wildcard") << like(u"50%i%"_s) << QList<int>{13, 14};
    // An underscore alone does not count as the text's own pattern: the closing % is still added,
    // or "temp_" could not reach the final 1 of "TEMP_1" and "TEMPX1".
    QTest::newRow("backslash kept, underscore open")
        << typedName(u"c:\\temp_"_s) << QList<int>{15, 16};
    // Under NOT the first filter is riskier: a row it wrongly loses would come back here as a
    // match. The expected names have no i in any of its four forms.
    QTest::newRow("not like any i") << like(u"%i%"_s, Op::NotLike) << QList<int>{8, 9, 15, 16, 17};
}

void TstFilterCriteria::foldedSearchOnBothEngines()
{
    QFETCH(FilterCriteria, criteria);
    QFETCH(QList<int>, ids);
    for (int k = 0; k < 2; ++k) {
        const QString sql = criteria.toSql(m_db[k]->dialect(), typeOf);
        QList<int> got;
        QSqlQuery q = m_db[k]->exec(u"SELECT ID FROM FLTAD WHERE %1 ORDER BY ID"_s.arg(sql));
        while (q.next())
            got << q.value(0).toInt();
        QVERIFY2(got == ids,
                 qPrintable(u"%1 gives rows {%2}, expected {%3}: %4"_s.arg(
                     TestDb::engineName(m_db[k]->kind()), joined(got), joined(ids), sql)));
    }
}

void TstFilterCriteria::lookupFieldConditionRunsOnBothEngines()
{
    // SEHIR shows FLTSEHIR.AD for SEHIRKOD: conditions on it select through the lookup table.
    FilterCriteria::SqlContext ctx;
    ctx.fieldType = typeOf;
    // Answers for a field that is not a column of the table: its key column, the lookup table,
    // that table's key and the column whose text is shown. An empty answer means the field is an
    // ordinary column.
    ctx.lookup = [](const QString &field) -> std::optional<FilterCriteria::Lookup> {
        if (field != "SEHIR"_L1)
            return std::nullopt;
        return FilterCriteria::Lookup{"SEHIRKOD", "FLTSEHIR", "KOD", "AD", ColumnType::Text};
    };
    // Of the three cities just İZMİR starts with "iz" once folded; its code 35 is held by row 5.
    const FilterCriteria istanbulOrIzmir =
        FilterCriteria::fromTypedText("SEHIR", ColumnType::Text, QString::fromUtf8("iz"));
    const FilterCriteria noCity = FilterCriteria::isNull("SEHIR");
    for (int k = 0; k < 2; ++k) {
        SqlConnection &db = *m_db[k];
        const QString sql = istanbulOrIzmir.toSql(db.dialect(), ctx);
        const QString f = db.dialect().quoteIdentifier(u"SEHIRKOD"_s);
        // Just the start is compared, because the inner condition is spelled differently by each
        // engine. It shows that the outer test is on the key column SEHIRKOD.
        QVERIFY2(sql.startsWith(u"(%1 IN (SELECT "_s.arg(f)), qPrintable(sql));
        QCOMPARE(idsWhere(db, sql), (QList<int>{5}));
        QCOMPARE(idsWhere(db, noCity.toSql(db.dialect(), ctx)), (QList<int>{4}));
    }
}

void TstFilterCriteria::emptyGroupsWriteNothing()
{
    const SqlDialect &d = SqlDialect::forKind(DbKind::File);
    QVERIFY(FilterCriteria().isEmpty());
    QCOMPARE(FilterCriteria().toSql(d, typeOf), QString());
    // A negated empty group must vanish as well. Were it written as NOT of something true, it
    // would turn the whole AND false and hide every row.
    const FilterCriteria nested = FilterCriteria::allOf(
        {FilterCriteria::anyOf({}), FilterCriteria::negate(QList<FilterCriteria>{}),
         cond("ADET", Op::Less, 5)});
    QVERIFY(!nested.isEmpty());
    // Empty groups drop out; one condition left needs no group parentheses of its own.
    QCOMPARE(nested.toSql(d, typeOf), u"([ADET] < 5)"_s);
    // A group that holds nothing but empty groups counts as empty itself, so a caller can test
    // isEmpty before adding a WHERE.
    QVERIFY(FilterCriteria::allOf({FilterCriteria::anyOf({}), FilterCriteria()}).isEmpty());
}

// ok tells a text that cannot be read from one that means "no filter". Both give an empty
// condition, but ">" alone or "abc" for a number has ok false, while blank text has ok true.
void TstFilterCriteria::typedText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<FilterCriteria>("expected");
    QTest::addColumn<bool>("ok");

    const int text = int(ColumnType::Text), money = int(ColumnType::Money),
              integer = int(ColumnType::Integer);
    const int date = int(ColumnType::Date), dateTime = int(ColumnType::DateTime),
              boolean = int(ColumnType::Boolean);
    auto c = [](Op op, const QVariant &v) { return FilterCriteria::condition("F", op, v); };

    QTest::newRow("text prefix") << text << "abc" << c(Op::Like, "abc%") << true;
    QTest::newRow("text trimmed") << text << "  abc " << c(Op::Like, "abc%") << true;
    QTest::newRow("text own pattern") << text << "ab%" << c(Op::Like, "ab%") << true;
    QTest::newRow("text exact") << text << "=ABC" << c(Op::Equal, "ABC") << true;
    QTest::newRow("text not equal") << text << "<>X" << c(Op::NotEqual, "X") << true;
    // The same <> gives NotEqual or NotLike, depending on whether the text after it holds a
    // wildcard.
    QTest::newRow("text not like") << text << "<>ab%" << c(Op::NotLike, "ab%") << true;
    QTest::newRow("text at least") << text << ">=M" << c(Op::GreaterEqual, "M") << true;
    QTest::newRow("text not null") << text << "<>" << FilterCriteria::isNotNull("F") << true;
    QTest::newRow("operator without value") << text << ">" << FilterCriteria() << false;
    QTest::newRow("number greater") << money << ">100" << c(Op::Greater, 100.0) << true;
    // With the comma as decimal sign the point groups thousands, so "1.234,5" is 1234.5. Without a
    // comma, as in the next row, "1234.5" is taken with the point as decimal sign.
    QTest::newRow("number Turkish") << money << ">=1.234,5" << c(Op::GreaterEqual, 1234.5) << true;
    QTest::newRow("number plain") << money << "1234.5" << c(Op::Equal, 1234.5) << true;
    QTest::newRow("number range") << integer << "10..20" << FilterCriteria::between("F", 10.0, 20.0)
                                  << true;
    // A missing start leaves a single upper bound, and that bound is included.
    QTest::newRow("number open range") << integer << "..20" << c(Op::LessEqual, 20.0) << true;
    QTest::newRow("number not a number") << money << "abc" << FilterCriteria() << false;
    QTest::newRow("date") << date << "05.02.2024" << c(Op::Equal, QDate(2024, 2, 5)) << true;
    QTest::newRow("date short") << date << "<1.2.2024" << c(Op::Less, QDate(2024, 2, 1)) << true;
    QTest::newRow("date ISO") << date << "2024-02-05" << c(Op::Equal, QDate(2024, 2, 5)) << true;
    // February has no 31st; the text is refused and not moved on into March.
    QTest::newRow("date impossible") << date << "31.02.2024" << FilterCriteria() << false;
    QTest::newRow("date-time") << dateTime << "05.02.2024 10:30"
                               << c(Op::Equal, QDateTime(QDate(2024, 2, 5), QTime(10, 30))) << true;
    QTest::newRow("boolean yes") << boolean << "Evet" << c(Op::Equal, true) << true;
    QTest::newRow("boolean HAYIR") << boolean << "HAYIR" << c(Op::Equal, false) << true;
    QTest::newRow("boolean not 1") << boolean << "<>1" << c(Op::NotEqual, true) << true;
    // Booleans accept equal and not equal, but no order.
    QTest::newRow("boolean order") << boolean << ">1" << FilterCriteria() << false;
    QTest::newRow("boolean unknown") << boolean << "belki" << FilterCriteria() << false;
    QTest::newRow("empty") << text << "   " << FilterCriteria() << true;
}

void TstFilterCriteria::typedText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(FilterCriteria, expected);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected flag, so a reader that forgets to set it fails the
    // comparison below.
    bool parsed = !ok;
    QCOMPARE(FilterCriteria::fromTypedText("F", ColumnType(type), text, &parsed), expected);
    QCOMPARE(parsed, ok);
}

// The older rules of the list forms with a layout file: same tree, other readings.
void TstFilterCriteria::operatorText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<FilterCriteria>("expected");
    QTest::addColumn<bool>("ok");
    const int text = int(ColumnType::Text), money = int(ColumnType::Money),
              integer = int(ColumnType::Integer), date = int(ColumnType::Date);
    auto c = [](Op op, const QVariant &v) { return FilterCriteria::condition("F", op, v); };
    // A day without a year and a time without a day are completed from today, so those expected
    // values are worked out at run time.
    const int year = QDate::currentDate().year();
    // clang-format off
    QTest::newRow("text prefix") << text << "abc" << c(Op::Like, "abc%") << true;
    // Here a % is appended even when the text already has one, giving "%%"; the typed-text reader
    // would leave it alone.
    QTest::newRow("text % alone") << text << "%" << c(Op::Like, "%%") << true;
    QTest::newRow("text = is equality") << text << "=ab%" << c(Op::Equal, "ab%") << true;
    // In these rules a lone = compares with the empty text, whereas the typed-text reader turns it
    // into a null test.
    QTest::newRow("text = empty") << text << "=" << c(Op::Equal, "") << true;
    QTest::newRow("whole number") << integer << ">=100" << c(Op::GreaterEqual, 100LL) << true;
    QTest::newRow("whole on money") << money << "<>5" << c(Op::NotEqual, 5LL) << true;
    // Just whole numbers are read, even for a money column, and they arrive as 64-bit integers
    // where the other reader gives doubles.
    QTest::newRow("fraction refused") << money << "12.5" << FilterCriteria() << false;
    QTest::newRow("Turkish fraction refused") << money << "12,5" << FilterCriteria() << false;
    QTest::newRow("day") << date << "<05.02.2024" << c(Op::Less, QDate(2024, 2, 5)) << true;
    QTest::newRow("short day of this year") << date << "5.2" << c(Op::Equal, QDate(year, 2, 5)) << true;
    QTest::newRow("time of today") << date << ">10:30" << c(Op::Greater, QDateTime(QDate::currentDate(), QTime(10, 30))) << true;
    QTest::newRow("no day") << date << "31.02.2024" << FilterCriteria() << false;
    // clang-format on
}

void TstFilterCriteria::operatorText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(FilterCriteria, expected);
    QFETCH(bool, ok);
    bool parsed = !ok;
    QCOMPARE(FilterCriteria::fromOperatorText("F", ColumnType(type), text, &parsed), expected);
    QCOMPARE(parsed, ok);
}

// A single trailing % is worded as "starts with" and other patterns are shown as typed. Numbers
// and dates follow the locale, so 1234.5 appears as 1234,5. A nested group gets parentheses while
// the outermost does not.
void TstFilterCriteria::caption_data()
{
    QTest::addColumn<FilterCriteria>("criteria");
    QTest::addColumn<QString>("caption");

    QTest::newRow("prefix and number")
        << FilterCriteria::allOf({typed("ADI", "abc"), cond("BAKIYE", Op::Greater, 1234.5)})
        << QString::fromUtf8("Adı 'abc' ile başlar ve Bakiye > 1234,5");
    QTest::newRow("date range") << FilterCriteria::between("TARIH", QDate(2024, 1, 1),
                                                           QDate(2024, 1, 31))
                                << QString::fromUtf8("TARIH 01.01.2024 ile 31.01.2024 arasında");
    QTest::newRow("or inside and")
        << FilterCriteria::allOf(
               {FilterCriteria::anyOf({typed("KODU", "6"), cond("ADET", Op::Less, 0)}),
                cond("AKTIF", Op::Equal, true)})
        << QString::fromUtf8("(KODU '6' ile başlar veya ADET < 0) ve AKTIF = Evet");
    QTest::newRow("not and null") << FilterCriteria::negate(FilterCriteria::isNull("ADI"))
                                  << QString::fromUtf8("değil (Adı boş)");
    QTest::newRow("pattern and list")
        << FilterCriteria::allOf(
               {cond("ADI", Op::NotLike, "%a_"), FilterCriteria::in("KODU", {"1", "2"})})
        << QString::fromUtf8("Adı '%a_' kalıbına uymaz ve KODU '1', '2' değerlerinden biri");
}

void TstFilterCriteria::caption()
{
    QFETCH(FilterCriteria, criteria);
    QFETCH(QString, caption);
    // Gives display names to two fields. For the others it returns an empty text, and the caption
    // then falls back to the field's own name, as with KODU and TARIH.
    const auto names = [](const QString &field) {
        if (field == "ADI"_L1)
            return QString::fromUtf8("Adı");
        if (field == "BAKIYE"_L1)
            return u"Bakiye"_s;
        return QString();
    };
    QCOMPARE(criteria.caption(names), caption);
}

QTEST_GUILESS_MAIN(TstFilterCriteria)
#include "tst_filtercriteria.moc"
