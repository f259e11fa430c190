// The two dialects as a table: the text each engine gets for a construct, and the same
// construct run on a real SQLite file and on the test PostgreSQL cluster.
#include <QTest>

#include "TestDb.h"
#include "db/SqlDialect.h"

class tst_SqlDialect : public QObject
{
    Q_OBJECT
private slots:
    void adaptSql_data();
    void adaptSql();
    void builders_data();
    void builders();
    void runs_data();
    void runs();
    void literalsKeepQuotesAndLetters_data() { TestDb::addEngineRows(); }
    void literalsKeepQuotesAndLetters();
};

void tst_SqlDialect::adaptSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    QTest::newRow("brackets") << "SELECT [USER],KODU FROM [CONFIG] WHERE [TABLE]='x'"
                              << "SELECT [USER],KODU FROM [CONFIG] WHERE [TABLE]='x'"
                              << "SELECT \"user\",KODU FROM CONFIG WHERE \"table\"='x'";
    QTest::newRow("brackets inside a literal stay")
        << "SELECT * FROM [LOG] WHERE ICERIK1 LIKE '[A]%'" << "SELECT * FROM [LOG] WHERE ICERIK1 LIKE '[A]%'"
        << "SELECT * FROM LOG WHERE ICERIK1 LIKE '[A]%'";
    QTest::newRow("top") << "SELECT TOP 10 * FROM FIS ORDER BY TARIH DESC"
                         << "SELECT * FROM FIS ORDER BY TARIH DESC LIMIT 10"
                         << "SELECT * FROM FIS ORDER BY TARIH DESC LIMIT 10";
    QTest::newRow("distinct top with semicolon") << "SELECT DISTINCT TOP 5 KODU FROM HESAP;"
                                                 << "SELECT DISTINCT KODU FROM HESAP LIMIT 5;"
                                                 << "SELECT DISTINCT KODU FROM HESAP LIMIT 5;";
    QTest::newRow("top in a sub-query")
        << "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U ORDER BY B) AND C=1"
        << "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 1) AND C=1"
        << "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 1) AND C=1";
    QTest::newRow("a literal saying TOP is no limit")
        << "SELECT 'SELECT TOP 3' FROM T" << "SELECT 'SELECT TOP 3' FROM T" << "SELECT 'SELECT TOP 3' FROM T";
    QTest::newRow("quoted apostrophes") << "UPDATE [CONFIG] SET VALUESTR='O''Neil [x]'"
                                        << "UPDATE [CONFIG] SET VALUESTR='O''Neil [x]'"
                                        << "UPDATE CONFIG SET VALUESTR='O''Neil [x]'";
}

void tst_SqlDialect::adaptSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QCOMPARE(SqlDialect::forKind(DbKind::File).adaptSql(sql), file);
    QCOMPARE(SqlDialect::forKind(DbKind::Server).adaptSql(sql), server);
}

void tst_SqlDialect::builders_data()
{
    QTest::addColumn<QString>("construct");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    QTest::newRow("date") << "date" << "'2026-12-14'" << "'2026-12-14'";
    QTest::newRow("date-time") << "datetime" << "'2026-12-14 15:30:05'" << "'2026-12-14 15:30:05'";
    QTest::newRow("number") << "number" << "1234.5" << "1234.5";
    QTest::newRow("big number") << "bignumber" << "1000000000" << "1000000000";
    QTest::newRow("if null") << "ifnull" << "COALESCE(A,0)" << "COALESCE(A,0)";
    QTest::newRow("if") << "if" << "(CASE WHEN A>0 THEN 1 ELSE 2 END)" << "(CASE WHEN A>0 THEN 1 ELSE 2 END)";
    QTest::newRow("concat") << "concat" << "(A || '-' || B)" << "(A || '-' || B)";
    QTest::newRow("month") << "month" << "CAST(strftime('%m', D) AS INTEGER)" << "CAST(EXTRACT(MONTH FROM D) AS INTEGER)";
    QTest::newRow("like") << "like" << "OMK_FOLD(ADI) LIKE OMK_FOLD('ış%')" << "dbo.omk_fold(ADI) LIKE dbo.omk_fold('ış%')";
    QTest::newRow("reserved identifier") << "ident" << "[ORDER]" << "\"order\"";
    QTest::newRow("plain identifier") << "ident2" << "[KODU]" << "KODU";
}

namespace {
QString build(const SqlDialect &d, const QString &construct)
{
    if (construct == QLatin1String("date"))
        return d.dateLiteral(QDate(2026, 12, 14));
    if (construct == QLatin1String("datetime"))
        return d.dateTimeLiteral(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 5)));
    if (construct == QLatin1String("number"))
        return SqlDialect::numberLiteral(1234.5);
    if (construct == QLatin1String("bignumber"))
        return SqlDialect::numberLiteral(1e9);
    if (construct == QLatin1String("ifnull"))
        return d.ifNull(QStringLiteral("A"), QStringLiteral("0"));
    if (construct == QLatin1String("if"))
        return d.ifThenElse(QStringLiteral("A>0"), QStringLiteral("1"), QStringLiteral("2"));
    if (construct == QLatin1String("concat"))
        return d.concat({QStringLiteral("A"), QStringLiteral("'-'"), QStringLiteral("B")});
    if (construct == QLatin1String("month"))
        return d.monthOf(QStringLiteral("D"));
    if (construct == QLatin1String("like"))
        return d.likeInsensitive(QStringLiteral("ADI"), SqlDialect::quote(QStringLiteral("ış%")));
    if (construct == QLatin1String("ident"))
        return d.quoteIdentifier(QStringLiteral("ORDER"));
    return d.quoteIdentifier(QStringLiteral("KODU"));
}
} // namespace

void tst_SqlDialect::builders()
{
    QFETCH(QString, construct);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QCOMPARE(build(SqlDialect::forKind(DbKind::File), construct), file);
    QCOMPARE(build(SqlDialect::forKind(DbKind::Server), construct), server);
}

void tst_SqlDialect::runs_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("construct");
    QTest::addColumn<QString>("expected");
    const char *rows[][2] = {{"date", "1"},   {"datetime", "1"}, {"number", "1"}, {"ifnull", "7"},
                             {"if", "1"},     {"concat", "X-Y"}, {"like", "ışık IŞIK İi"},
                             {"ident", "1"},  {"top", "2"}, {"month", "12"}};
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r[0])))
                << k << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
}

void tst_SqlDialect::runs()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, construct);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const ConnectionSettings s = TestDb::newEmptyDatabase(kind, dir.path() + QStringLiteral("/x.db"));
    SqlConnection c;
    c.setSettings(s);
    c.open();
    const SqlDialect &d = c.dialect();
    c.exec(QStringLiteral("CREATE TABLE T (A INTEGER, B VARCHAR(20), D %1, DT %2, N %3, ADI VARCHAR(20), [ORDER] INTEGER)")
               .arg(d.columnTypeName(ColumnType::Date, 0), d.columnTypeName(ColumnType::DateTime, 0),
                    d.columnTypeName(ColumnType::Money, 0)));
    if (kind == DbKind::Server) {
        c.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS dbo"));
        c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION dbo.omk_fold(t text) RETURNS text LANGUAGE sql "
                              "IMMUTABLE AS $$ SELECT lower(translate(t, 'İIıÇĞÖŞÜÂÎÛ', 'iiiçğöşüâîû')) $$"));
    }
    c.exec(QStringLiteral("INSERT INTO T (A,B,D,DT,N,ADI,[ORDER]) VALUES (?,?,?,?,?,?,?)"),
           {1, QStringLiteral("Y"), c.toStored(QDate(2026, 12, 14), ColumnType::Date),
            c.toStored(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 5)), ColumnType::DateTime), 1234.5,
            QStringLiteral("IŞIK"), 1});
    c.exec(QStringLiteral("INSERT INTO T (A,B,ADI) VALUES (NULL,'Z','ışık')"));
    c.exec(QStringLiteral("INSERT INTO T (A,B,ADI) VALUES (3,'W','İi')"));
    c.exec(QStringLiteral("INSERT INTO T (A,B,ADI) VALUES (4,'V','Kalem')"));

    QString sql;
    if (construct == QLatin1String("date"))
        sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE D = ") + build(d, construct);
    else if (construct == QLatin1String("datetime"))
        sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE DT = ") + build(d, construct);
    else if (construct == QLatin1String("number"))
        sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE N = ") + build(d, construct);
    else if (construct == QLatin1String("ifnull"))
        sql = QStringLiteral("SELECT SUM(") + d.ifNull(QStringLiteral("A"), QStringLiteral("-1")) + QStringLiteral(") FROM T");
    else if (construct == QLatin1String("if"))
        sql = QStringLiteral("SELECT ") + build(d, construct) + QStringLiteral(" FROM T WHERE B='Y'");
    else if (construct == QLatin1String("concat"))
        sql = QStringLiteral("SELECT ") + d.concat({QStringLiteral("'X'"), QStringLiteral("'-'"), QStringLiteral("B")})
              + QStringLiteral(" FROM T WHERE B='Y'");
    else if (construct == QLatin1String("like"))
        sql = QStringLiteral("SELECT ADI FROM T WHERE ")
              + d.likeInsensitive(QStringLiteral("ADI"), SqlDialect::quote(QStringLiteral("%ı%")))
              + QStringLiteral(" ORDER BY B DESC");
    else if (construct == QLatin1String("ident"))
        sql = QStringLiteral("SELECT ") + build(d, construct) + QStringLiteral(" FROM T WHERE B='Y'");
    else if (construct == QLatin1String("month"))
        sql = QStringLiteral("SELECT ") + build(d, construct) + QStringLiteral(" FROM T WHERE B='Y'");
    else if (construct == QLatin1String("top"))
        sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT TOP 2 A FROM T ORDER BY B) X");

    QSqlQuery q = c.exec(sql);
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    if (construct == QLatin1String("ifnull"))
        QCOMPARE(got.value(0).toDouble(), 7.0);
    else
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    c.close();
    TestDb::dropDatabase(s);
}

void tst_SqlDialect::literalsKeepQuotesAndLetters()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString text = QStringLiteral("O'Neil şığİÇ \"x\" ; DROP");
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('Q',") + TFSDM::SqlQuote(text) + QLatin1Char(')'));
    QCOMPARE(sdm.LookupValueL(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='Q'")), text);
    QCOMPARE(TFSDM::SqlQuote(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    QCOMPARE(TFSDM::SqlQuoteBacktick(QStringLiteral("O'Neil")), QStringLiteral("'O`Neil'"));
    QCOMPARE(TFSDM::FloatToSqlText(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(sdm.DateSqlLiteral(QDate(2026, 12, 14)), QStringLiteral("'2026-12-14'"));
}

QTEST_GUILESS_MAIN(tst_SqlDialect)
#include "tst_sqldialect.moc"
