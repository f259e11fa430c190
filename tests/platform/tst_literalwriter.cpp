// Bound values written into a statement's text: where each value goes, which values make the
// statement go bound instead, and that a statement written so stores on both engines what
// the same statement bound stores.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "db/LiteralWriter.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

// The inlined and rows tests compare text alone and need no database; writtenStoresAsBound opens
// one for each engine row.
class tst_LiteralWriter : public QObject
{
    Q_OBJECT
private slots:
    void inlined_data();
    void inlined();
    void rows_data();
    void rows();
    void writtenStoresAsBound_data() { TestDb::addEngineRows(); }
    void writtenStoresAsBound();
};

namespace {
// A null that still carries the text type. It has to come out as NULL, not as the empty text ''.
const QVariant kNullText = QVariant(QMetaType(QMetaType::QString));
const QString kNoText; // null: the statement goes bound
} // namespace

void tst_LiteralWriter::inlined_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("quotedNumbers");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("marks in order") << u"UPDATE T SET A=?,B=?,C=? WHERE K=?"_s << QVariantList{u"x"_s, 1.5, kNullText, Q_INT64_C(7)} << false << u"UPDATE T SET A='x',B=1.5,C=NULL WHERE K=7"_s;
    // Only one value is given, so the quoted mark must not be counted; if it were, two marks would
    // face one value and the statement would be refused.
    QTest::newRow("a mark inside quoted text stays") << u"SELECT '?', ? FROM T"_s << QVariantList{5} << false << u"SELECT '?', 5 FROM T"_s;
    QTest::newRow("a mark inside a quoted name stays") << u"SELECT \"a?\" FROM T WHERE K=?"_s << QVariantList{5} << false << u"SELECT \"a?\" FROM T WHERE K=5"_s;
    // A doubled apostrophe does not end the text, so the mark after it stays. The ? inside the
    // value O'Neil ? is not taken for a mark once it is written in.
    QTest::newRow("doubled apostrophes") << u"SELECT 'it''s ?', ?"_s << QVariantList{u"O'Neil ?"_s} << false << u"SELECT 'it''s ?', 'O''Neil ?'"_s;
    // With Numbers::Quoted the number 7 and the text "7" are written alike, as '7', but NULL keeps
    // no quotes.
    QTest::newRow("numbers quoted for a prepared run") << u"INSERT INTO T VALUES (?,?,?,?)"_s << QVariantList{Q_INT64_C(7), -0.25, u"7"_s, kNullText} << true << u"INSERT INTO T VALUES ('7','-0.25','7',NULL)"_s;
    // Marks and values must match in number. With too few or too many the answer is a null text,
    // never a half-filled statement.
    QTest::newRow("too few values") << u"SELECT ?, ?"_s << QVariantList{1} << false << kNoText;
    QTest::newRow("too many values") << u"SELECT ?"_s << QVariantList{1, 2} << false << kNoText;
    // One value that cannot be written refuses the whole statement, even though the 1 before it
    // could be.
    QTest::newRow("a text with a backslash goes bound") << u"SELECT ?, ?"_s << QVariantList{1, u"a\\b"_s} << false << kNoText;
    QTest::newRow("binary data goes bound") << u"SELECT ?"_s << QVariantList{QByteArray("ab")} << false << kNoText;
    // Nothing to fill in gives the statement back unchanged. That is an answer, and differs from
    // the null that sends a statement bound.
    QTest::newRow("no marks") << u"DELETE FROM T"_s << QVariantList{} << false << u"DELETE FROM T"_s;
    // clang-format on
}

void tst_LiteralWriter::inlined()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, quotedNumbers);
    QFETCH(QString, expected);
    // Each row has one expected text, so both dialects have to write these values alike.
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString text = LiteralWriter::inlined(SqlDialect::forKind(kind), sql, values,
                                                    quotedNumbers ? LiteralWriter::Numbers::Quoted
                                                                  : LiteralWriter::Numbers::Plain);
        QCOMPARE(text, expected);
        // QString counts null and empty as equal, so QCOMPARE on the texts would let an empty
        // answer pass for a refusal.
        QCOMPARE(text.isNull(), expected.isNull());
    }
}

// The values come as one flat list and width cuts it into rows: 1, 'a', 2, NULL at width 2 gives
// (1,'a'),(2,NULL).
void tst_LiteralWriter::rows_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("two rows") << QVariantList{1, u"a"_s, 2, kNullText} << 2 << u"(1,'a'),(2,NULL)"_s;
    QTest::newRow("one column") << QVariantList{1, 2, 3} << 1 << u"(1),(2),(3)"_s;
    // Three values at width 2 leave a rest of one, and no row is written at all.
    QTest::newRow("a row cut short") << QVariantList{1, 2, 3} << 2 << kNoText;
    // No values give a null text rather than an empty one, since VALUES with nothing behind it is
    // no statement.
    QTest::newRow("no rows") << QVariantList{} << 2 << kNoText;
    QTest::newRow("a value without literal") << QVariantList{1, QByteArray("ab")} << 2 << kNoText;
    // clang-format on
}

void tst_LiteralWriter::rows()
{
    QFETCH(QVariantList, values);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString text = LiteralWriter::rows(SqlDialect::forKind(DbKind::Server), values, width);
    QCOMPARE(text, expected);
    QCOMPARE(text.isNull(), expected.isNull());
}

void tst_LiteralWriter::writtenStoresAsBound()
{
    QFETCH(DbKind, kind);
    QTemporaryDir dir;
    SqlConnection c;
    c.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/x.db"_s));
    c.open();
    const SqlDialect &d = c.dialect();
    // The column V0 to V4, the typed value and the stored value of a type share its index in this
    // list, so the lists must keep one order.
    const QList<ColumnType> types{ColumnType::Text, ColumnType::Money, ColumnType::Date,
                                  ColumnType::DateTime, ColumnType::Integer};
    QStringList columns;
    for (qsizetype i = 0; i < types.size(); ++i)
        columns << u"V%1 %2"_s.arg(i).arg(d.columnTypeName(types.at(i), 40));
    c.exec(u"CREATE TABLE L (K INTEGER PRIMARY KEY, %1)"_s.arg(columns.join(QLatin1Char(','))));
    const QVariantList typed{u"O'Neil ? şğİ"_s, -1234.5678, QDate(2026, 2, 28),
                             QDateTime(QDate(2026, 12, 14), QTime(15, 30, 5)), 42};
    // Each value is converted once, and all five rows use the same list, so any difference between
    // rows comes from the way they were written.
    QVariantList stored;
    for (qsizetype i = 0; i < types.size(); ++i)
        stored << c.toStored(typed.at(i), types.at(i));
    const QString insert = u"INSERT INTO L VALUES (?,?,?,?,?,?)"_s;
    // Row 1 bound; 2 and 3 written in by marks, plainly and with quoted numbers (the
    // server runs that one prepared); 4 and 5 as rows of one statement.
    c.exec(insert, QVariantList{1} + stored);
    c.execNative(LiteralWriter::inlined(d, insert, QVariantList{2} + stored));
    c.execShaped(LiteralWriter::inlined(d, insert, QVariantList{3} + stored,
                                        LiteralWriter::Numbers::Quoted));
    // Both rows are passed as one flat list; the width is the stored columns plus one for the key
    // K.
    c.execNative(u"INSERT INTO L VALUES "_s +
                 LiteralWriter::rows(d, QVariantList{4} + stored + QVariantList{5} + stored,
                                     stored.size() + 1));
    // Joins row 1 with each later row and asks for equality in every column. Four pairs match only
    // if all four written rows agree; a NULL on either side would also drop a pair.
    QStringList same;
    for (qsizetype i = 0; i < types.size(); ++i)
        same << u"A.V%1=B.V%1"_s.arg(i);
    QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM L A, L B WHERE A.K=1 AND B.K>1 AND "_s +
                      same.join(u" AND "_s))
                 .toInt(),
             4);
    // Reads the rows back as well, to catch values that SQL calls equal but the driver returns
    // differently. Column 0 is K, which differs on purpose, so comparing starts at 1.
    QSqlQuery q = c.exec(u"SELECT * FROM L ORDER BY K"_s);
    QVERIFY(q.next());
    QVariantList first;
    for (int i = 1; i <= types.size(); ++i)
        first << q.value(i);
    while (q.next())
        for (int i = 1; i <= types.size(); ++i)
            QCOMPARE(q.value(i), first.at(i - 1));
    // Copied while the connection is open, because the database is dropped by these settings after
    // close().
    const ConnectionSettings settings = c.settings();
    c.close();
    TestDb::dropDatabase(settings);
}

QTEST_GUILESS_MAIN(tst_LiteralWriter)
#include "tst_literalwriter.moc"
