// The schema at start: a current database is only read; an outdated one is brought up in one
// transaction that a failure leaves undone; workstations starting together, or while another
// saves, all get in and the save is not disturbed. On both engines.
#include <atomic>
#include <thread>
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

class tst_SchemaStart : public QObject
{
    Q_OBJECT
private slots:
    void currentSchemaIsOnlyRead_data() { TestDb::addEngineRows(); }
    void currentSchemaIsOnlyRead();
    void outdatedSchemaIsBroughtUp_data();
    void outdatedSchemaIsBroughtUp();
    void failedStartKeepsTheOldSchema_data();
    void failedStartKeepsTheOldSchema();
    void fourWorkstationsStartAtOnce_data() { TestDb::addEngineRows(); }
    void fourWorkstationsStartAtOnce();
    void startDuringASaveLetsTheSaveFinish_data() { TestDb::addEngineRows(); }
    void startDuringASaveLetsTheSaveFinish();
    void olderCompanyGetsTheAmountIndexes_data();
    void olderCompanyGetsTheAmountIndexes();
    void olderCompanyGetsItsIdentitiesPastTheirIds_data() { TestDb::addEngineRows(); }
    void olderCompanyGetsItsIdentitiesPastTheirIds();
    void olderCompanyGetsWideSections_data() { TestDb::addEngineRows(); }
    void olderCompanyGetsWideSections();
    void fingerprintFollowsAddedDefinitions_data();
    void fingerprintFollowsAddedDefinitions();

private:
    static const SchemaRegistry &schema() { return SchemaRegistry::instance(); }
    static void makeOutdated(SqlConnection &c)
    {
        c.exec(u"UPDATE omk_schema SET fingerprint = 'older'"_s);
    }
    // Changes with any DDL: the schema cookie on SQLite, the catalog rows' versions on the server.
    static QString ddlStamp(SqlConnection &c)
    {
        if (c.kind() == DbKind::File)
            return c.scalar(u"PRAGMA schema_version"_s).toString();
        return c
            .scalar(
                u"SELECT md5(string_agg(x, ',' ORDER BY x)) FROM ("
                "SELECT xmin::text AS x FROM pg_class UNION ALL SELECT xmin::text FROM pg_rewrite "
                "UNION ALL SELECT xmin::text FROM pg_attribute UNION ALL SELECT xmin::text FROM pg_trigger "
                "UNION ALL SELECT xmin::text FROM pg_proc) t"_s)
            .toString();
    }
    static QStringList missingViews(SqlConnection &c)
    {
        QStringList missing;
        for (const ViewDef &v : schema().views())
            if (!SchemaBuilder::tableExists(c, v.name))
                missing << v.name;
        return missing;
    }
    // A voucher head (with the account its lines take).
    static void writeHead(SqlConnection &c, int voucher)
    {
        c.exec(
            u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,UCHESAP) VALUES (1,'100','KASA','YTL',1) "
            "ON CONFLICT (HESAPID) DO NOTHING"_s);
        c.exec(u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES (?,?,'MAHSUP','01')"_s,
               {voucher, u"%1"_s.arg(voucher, 7, 10, QLatin1Char('0'))});
    }
    // A line written through the view the voucher writes through, and read back through the
    // lines-with-heads view.
    static void writeLine(SqlConnection &c, int voucher)
    {
        c.exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,10,0)"_s,
               {voucher});
        QVERIFY(
            c.scalar(u"SELECT COUNT(*) FROM HESAPISL2 WHERE FISCOUNTER = ?"_s, {voucher}).toInt() >
            0);
    }
    static std::unique_ptr<SqlConnection> connect(const ConnectionSettings &s)
    {
        auto c = std::make_unique<SqlConnection>();
        c->setSettings(s);
        c->open();
        return c;
    }
};

void tst_SchemaStart::currentSchemaIsOnlyRead()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    auto c = connect(co.settings());
    QVERIFY(SchemaBuilder::isCurrent(*c, schema()));
    const QString before = ddlStamp(*c);
    QVERIFY(!SchemaBuilder::apply(*c, schema()));
    QCOMPARE(ddlStamp(*c), before);
}

void tst_SchemaStart::outdatedSchemaIsBroughtUp_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("breakage");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const auto row = [&](const char *name, const QStringList &sql) {
            QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << k << sql;
        };
        row("other fingerprint", {u"UPDATE omk_schema SET fingerprint = 'older'"_s});
        // A company made before the deleted lines' backup kept their cost centre.
        row("column missing", {u"ALTER TABLE HESAPISLSIL DROP COLUMN MASMERID"_s,
                               u"UPDATE omk_schema SET fingerprint = 'older'"_s});
        row("version table of old",
            {u"DROP TABLE omk_schema"_s, u"CREATE TABLE omk_schema (version INTEGER NOT NULL)"_s,
             u"INSERT INTO omk_schema (version) VALUES (1)"_s});
        row("no version table and a view missing",
            {u"DROP TABLE omk_schema"_s, u"DROP VIEW UCHESAP"_s});
        // The server cannot replace a view whose columns differ: it is made anew.
        row("view of other columns",
            {u"DROP VIEW UCHESAP"_s, u"CREATE VIEW UCHESAP AS SELECT 1 AS X"_s,
             u"UPDATE omk_schema SET fingerprint = NULL"_s});
    }
}

void tst_SchemaStart::outdatedSchemaIsBroughtUp()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, breakage);
    TestCompany co(kind);
    auto c = connect(co.settings());
    for (const QString &sql : breakage)
        c->exec(sql);
    QVERIFY(!SchemaBuilder::isCurrent(*c, schema()));

    QVERIFY(SchemaBuilder::apply(*c, schema()));
    QVERIFY(SchemaBuilder::isCurrent(*c, schema()));
    QCOMPARE(missingViews(*c), QStringList());
    QVERIFY(SchemaBuilder::existingColumns(*c, u"UCHESAP"_s).contains(u"KODU"_s));
    QVERIFY(SchemaBuilder::existingColumns(*c, u"HESAPISLSIL"_s).contains(u"MASMERID"_s));
    QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM omk_schema"_s).toInt(), 1);
    QVERIFY(!SchemaBuilder::apply(*c, schema()));
}

void tst_SchemaStart::failedStartKeepsTheOldSchema_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("failingView");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " step fails")) << k << false;
        QTest::newRow(qPrintable(e + " last view fails")) << k << true;
    }
}

void tst_SchemaStart::failedStartKeepsTheOldSchema()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, failingView);
    TestCompany co(kind);
    auto c = connect(co.settings());
    writeHead(*c, 1);
    writeLine(*c, 1);

    // A newer program whose start stops midway: after the views were dropped on SQLite, after
    // a new table and column were made.
    SchemaRegistry newer = schema();
    newer.addTable(Table(u"YENITABLO"_s).integer(u"ID"_s));
    TableDef lines = *schema().table(u"HESAPISL"_s);
    ColumnDef added;
    added.name = u"YENIALAN"_s;
    added.type = ColumnType::Integer;
    lines.columns.append(added);
    newer.addTable(lines);
    if (failingView) {
        newer.addView({u"ZZBOZUK"_s, u"SELECT 1 +"_s, u"SELECT 1 +"_s, {}, {}});
    } else {
        newer.addStep({schema().version() + 1, u"kesilen adım"_s,
                       [](SqlConnection &) { throw DbError(u"adım yarıda kaldı"_s); }});
    }
    QVERIFY_THROWS_EXCEPTION(DbError, SchemaBuilder::apply(*c, newer));

    QVERIFY(SchemaBuilder::isCurrent(*c, schema()));
    QCOMPARE(missingViews(*c), QStringList());
    QVERIFY(!SchemaBuilder::tableExists(*c, u"YENITABLO"_s));
    QVERIFY(!SchemaBuilder::existingColumns(*c, u"HESAPISL"_s).contains(u"YENIALAN"_s));
    QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL"_s).toInt(), 1);
    writeLine(*c, 1); // the views still write through
}

void tst_SchemaStart::fourWorkstationsStartAtOnce()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        auto c = connect(co.settings());
        makeOutdated(*c);
        c->exec(u"DROP VIEW UCHESAP"_s);
    }
    const int count = 4;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<int> changed(count, -1);
    std::vector<QString> failures(count);
    {
        std::vector<std::jthread> starts;
        for (int i = 0; i < count; ++i)
            starts.emplace_back([&, i] {
                try {
                    auto c = connect(co.settings());
                    ++ready;
                    while (!go.load())
                        std::this_thread::yield();
                    changed[i] = SchemaBuilder::apply(*c, schema()) ? 1 : 0;
                } catch (const DbError &e) {
                    failures[i] = e.message();
                }
            });
        while (ready.load() < count)
            std::this_thread::yield();
        go = true;
    }
    for (const QString &f : failures)
        QVERIFY2(f.isEmpty(), qPrintable(f));
    QCOMPARE(std::count(changed.begin(), changed.end(), 1), 1);
    auto c = connect(co.settings());
    QVERIFY(SchemaBuilder::isCurrent(*c, schema()));
    QCOMPARE(missingViews(*c), QStringList());
}

void tst_SchemaStart::startDuringASaveLetsTheSaveFinish()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    auto save = connect(co.settings());
    makeOutdated(*save);

    // The save has written its head and read the lines of one view when the start comes;
    // then it writes through another (a start that waited for each view in turn would hold
    // that one and wait for the first: a deadlock).
    DbTransaction tx(*save);
    writeHead(*save, 7);
    QCOMPARE(save->scalar(u"SELECT COUNT(*) FROM qHESAPISL WHERE FISCOUNTER = 7"_s).toInt(), 0);
    bool started = false;
    QString startFailure;
    std::jthread start([&] {
        try {
            auto c = connect(co.settings());
            started = SchemaBuilder::apply(*c, schema());
        } catch (const DbError &e) {
            startFailure = e.message();
        }
    });
    QTest::qWait(400);
    writeLine(*save, 7);
    tx.commit();
    start.join();

    QVERIFY2(startFailure.isEmpty(), qPrintable(startFailure));
    QVERIFY(started);
    QCOMPARE(save->scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = 7"_s).toInt(), 1);
    QVERIFY(SchemaBuilder::isCurrent(*save, schema()));
}

// Companies made before the lines' indexes carried the amounts: one with the plain account
// index (version 209), one with the account and lira amounts index and the plain voucher index
// (219). The start makes the indexes of the lines by account and by voucher with their amounts
// and the head's key-and-date index, and drops those they replace.
void tst_SchemaStart::olderCompanyGetsTheAmountIndexes_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("older");
    const QStringList plainAccount{
        u"CREATE INDEX IX_HESAPISL_HESAPID ON HESAPISL (HESAPID)"_s,
        u"CREATE INDEX IX_HESAPISL_FISCOUNTER ON HESAPISL (FISCOUNTER)"_s};
    const QStringList liraAmounts{
        u"CREATE INDEX IX_HESAPISL_HESAPTUTAR ON HESAPISL (HESAPID, FISCOUNTER, BORC, ALACAK)"_s,
        u"CREATE INDEX IX_FIS_COUNTERTARIH ON FIS ([COUNTER], TARIH, SKODU)"_s,
        u"CREATE INDEX IX_HESAPISL_FISCOUNTER ON HESAPISL (FISCOUNTER)"_s};
    for (const DbKind kind : {DbKind::File, DbKind::Server}) {
        const char *k = kind == DbKind::File ? "sqlite" : "postgres";
        QTest::addRow("%s 209", k) << kind << 209 << plainAccount;
        QTest::addRow("%s 219", k) << kind << 219 << liraAmounts;
    }
}

void tst_SchemaStart::olderCompanyGetsTheAmountIndexes()
{
    QFETCH(DbKind, kind);
    QFETCH(int, version);
    QFETCH(QStringList, older);
    TestCompany co(kind);
    auto c = connect(co.settings());
    const auto has = [&](const QString &name) {
        const QString sql =
            kind == DbKind::File
                ? u"SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?"_s
                : u"SELECT COUNT(*) FROM pg_indexes WHERE indexname=lower(?)"_s;
        return c->scalar(sql, {name}).toInt() == 1;
    };
    const QStringList added{u"IX_HESAPISL_HESAPTUTARLAR"_s, u"IX_HESAPISL_FISTUTAR"_s,
                            u"IX_FIS_COUNTERTARIH"_s};
    const QStringList replaced{u"IX_HESAPISL_HESAPID"_s, u"IX_HESAPISL_HESAPTUTAR"_s,
                               u"IX_HESAPISL_FISCOUNTER"_s};
    for (const QString &n : added) {
        QVERIFY2(has(n), qPrintable(n));
        c->exec(u"DROP INDEX "_s + n);
    }
    for (const QString &n : replaced)
        QVERIFY2(!has(n), qPrintable(n));
    for (const QString &sql : older)
        c->exec(sql);
    writeHead(*c, 1);
    writeLine(*c, 1);
    c->exec(u"UPDATE omk_schema SET version = ?"_s, {version});
    QVERIFY(SchemaBuilder::apply(*c, schema()));
    for (const QString &n : added)
        QVERIFY2(has(n), qPrintable(n));
    for (const QString &n : replaced)
        QVERIFY2(!has(n), qPrintable(n));
    // The planner has the lines' figures for the new indexes at once.
    if (kind == DbKind::File)
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM sqlite_stat1 WHERE idx IN "
                           "('IX_HESAPISL_FISTUTAR', 'IX_HESAPISL_HESAPTUTARLAR')"_s)
                     .toInt(),
                 2);
    writeHead(*c, 2);
    writeLine(*c, 2);
}

// A company of an older program, whose lines were written with their ids past the identity
// (no trigger kept it up then): the start brings the identity past them, and lines written
// later without ids, on the start's connection and on another, are numbered after them.
void tst_SchemaStart::olderCompanyGetsItsIdentitiesPastTheirIds()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    auto c = connect(co.settings());
    writeHead(*c, 1);
    if (kind == DbKind::Server)
        c->exec(u"DROP TRIGGER IF EXISTS omk_identity_follow ON hesapisl"_s);
    c->exec(u"INSERT INTO HESAPISL ([COUNTER],FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "
            "(50,1,1,10,0),(49,1,1,0,10)"_s);
    makeOutdated(*c);
    QVERIFY(SchemaBuilder::apply(*c, schema()));
    writeLine(*c, 1);
    auto other = connect(co.settings());
    writeLine(*other, 1);
    QList<int> ids;
    for (QSqlQuery q = c->exec(u"SELECT [COUNTER] FROM HESAPISL ORDER BY [COUNTER]"_s); q.next();)
        ids << q.value(0).toInt();
    QCOMPARE(ids, (QList<int>{49, 50, 51, 52}));
}

// A company whose settings sections held 30 characters: the start widens them to 50 and
// keeps every row with its id; ids go on past the highest ever given.
void tst_SchemaStart::olderCompanyGetsWideSections()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    auto c = connect(co.settings());
    const QString section = u"01 Acenta Fatura Entegrasyonu GG"_s; // 32
    const auto store = [&](const QString &s, const QString &key) {
        c->exec(
            u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('OMK',?,?,'1')"_s,
            {s, key});
    };
    SchemaRegistry older;
    TableDef narrow = *schema().table(u"CONFIG"_s);
    for (ColumnDef &col : narrow.columns)
        if (col.name == "SECTIONSTR"_L1)
            col.size = 30;
    older.addTable(narrow);
    SchemaBuilder::alterColumn(*c, older, u"CONFIG"_s, u"SECTIONSTR"_s);
    store(u"Genel"_s, u"A"_s);
    store(u"Genel"_s, u"B"_s);
    const qint64 highest = c->scalar(u"SELECT MAX(CONFIGID) FROM CONFIG"_s).toLongLong();
    c->exec(u"DELETE FROM CONFIG WHERE CONFIGID = ?"_s, {highest});
    const int rows = c->scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt();
    QVERIFY_THROWS_EXCEPTION(DbError, store(section, u"Kdv 8/18 Hesabi"_s));

    c->exec(u"UPDATE omk_schema SET version = 260"_s);
    QVERIFY(SchemaBuilder::apply(*c, schema()));
    QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt(), rows);
    QCOMPARE(
        c->scalar(u"SELECT KEYNAME FROM CONFIG WHERE CONFIGID = ?"_s, {highest - 1}).toString(),
        u"A"_s);
    store(section, u"Kdv 8/18 Hesabi"_s);
    QCOMPARE(
        c->scalar(u"SELECT CONFIGID FROM CONFIG WHERE SECTIONSTR = ?"_s, {section}).toLongLong(),
        highest + 1);
    store(QString(50, QLatin1Char('S')), u"C"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, store(QString(51, QLatin1Char('S')), u"D"_s));
    // The index the settings are read by is there again.
    const QString index =
        kind == DbKind::File
            ? u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_CONFIG_KEY'"_s
            : u"SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_config_key'"_s;
    QCOMPARE(c->scalar(index).toInt(), 1);
}

void tst_SchemaStart::fingerprintFollowsAddedDefinitions_data()
{
    QTest::addColumn<std::function<void(SchemaRegistry &)>>("add");
    QTest::newRow("table") << std::function<void(SchemaRegistry &)>([](SchemaRegistry &r) {
        r.addTable({u"OMK_FP_TEST"_s, {{u"ID"_s, ColumnType::Integer, 0, false, {}}}, {}, {}, {}});
    });
    QTest::newRow("column of a known table")
        << std::function<void(SchemaRegistry &)>([](SchemaRegistry &r) {
               TableDef t = r.tables().first();
               t.columns.append({u"FP_TEST"_s, ColumnType::Integer, 0, false, {}});
               r.addTable(t);
           });
    QTest::newRow("view") << std::function<void(SchemaRegistry &)>([](SchemaRegistry &r) {
        r.addView({u"OMK_FP_VIEW"_s, u"SELECT 1 AS X"_s, u"SELECT 1 AS X"_s, {}, {}});
    });
    QTest::newRow("server prelude") << std::function<void(SchemaRegistry &)>(
        [](SchemaRegistry &r) { r.addServerPrelude(u"SELECT 1"_s); });
    QTest::newRow("server epilogue") << std::function<void(SchemaRegistry &)>(
        [](SchemaRegistry &r) { r.addServerEpilogue(u"SELECT 2"_s); });
    QTest::newRow("step") << std::function<void(SchemaRegistry &)>([](SchemaRegistry &r) {
        r.addStep({r.version() + 1, u"test"_s, {}});
    });
}

// The fingerprint is made once and kept: a definition added after it was made must still
// make the start bring a company up.
void tst_SchemaStart::fingerprintFollowsAddedDefinitions()
{
    QFETCH(std::function<void(SchemaRegistry &)>, add);
    SchemaRegistry registry = schema();
    const QString before = registry.fingerprint();
    QCOMPARE(registry.fingerprint(), before);
    add(registry);
    const QString after = registry.fingerprint();
    QVERIFY(after != before);
    // The copy's addition is its own.
    QCOMPARE(schema().fingerprint(), before);
    QCOMPARE(SchemaRegistry(registry).fingerprint(), after);
}

QTEST_MAIN(tst_SchemaStart)
#include "tst_schema_start.moc"
