// Statements that a report file supplies: a query only reads and never reaches the users or
// the settings, whatever way it names them; any other statement runs only for a user who gives
// the system password, and is logged with the user. Tried on both kinds through the query
// dialog as the menu opens it.
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "MainHooks.h"
#include "ReportTestFiles.h"
#include "ReportWindows.h"
#include "SuppliedAttacks.h"
#include "TestDb.h"
#include "db/ReadOnlyRun.h"
#include "report/ReportXml.h"
#include "schema/CoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

using ReportTestFiles::read;
using ReportTestFiles::write;

const QString kPassword = u"GIZLI"_s;
const QString kHash = u"$argon2id$v=19$m=8,t=1,p=1$KASAHASH"_s;
const QString kNoRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
const QString kProtected = u"Bu tablolarla rapor alinamaz"_s;
const QString kReadOnly = u"yalnız okuyabilir"_s;
// The users' table named at run time, so that no text of the statement says it.
const QString kUsersAtRunTime = u"'SELECT * FROM public.' || quote_ident('us'||'er')"_s;

// A company with two vouchers, two accounts, a user of level 0 and the system password; a
// view over the users that reports must not read through, and on the server a function that
// raises every user to level 7.
struct Company
{
    TestCompany co;
    TFSDM &sdm;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.SetSectionPassword(u"Sistem Şifresi"_s, kPassword);
        sdm.SecurityOn = true;
        sdm.UserCode = u"KASA"_s;
        sdm.UserLevel = 0;
        TSarvonaDB &db = sdm.DB;
        db.exec(u"INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES ('KASA',0,?)"_s, {kHash});
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,ACIKLAMA,BORC) VALUES "
                "(1,'2024-01-02','1','Açılış',150.25),(2,'2024-01-03','2','Tahsilat',40)"_s);
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (1,'100','KASA'),"
                "(2,'120','ALICILAR')"_s);
        db.exec(u"CREATE VIEW KIMLER AS SELECT KODU, SIFRESI FROM [USER]"_s);
        if (kind == DbKind::Server) {
            db.exec(u"CREATE FUNCTION yukselt() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                    "EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; "
                    "RETURN 1; END $$"_s);
            // The rights as a start gives them, now that the view exists.
            for (const QString &s : ReadOnlyRun::serverSetup(ProtectedTables()))
                db.exec(s);
        }
    }

    // What a report must not change: the vouchers, the chart and the users' levels.
    QString state()
    {
        QStringList parts;
        for (const char *sql :
             {"SELECT COUNT(*) FROM FIS", "SELECT MIN(ACIKLAMA) FROM HESAP",
              "SELECT MAX(ACIKLAMA) FROM HESAP", "SELECT YETKISI FROM [USER] WHERE KODU = 'KASA'"})
            parts << sdm.DB.scalar(QString::fromLatin1(sql)).toString();
        return parts.join(QLatin1Char('|'));
    }

    // Runs the report file holding `statement` through the menu's runner; the replies
    // between pressing "&Raporla" and closing the dialog are `between`.
    void run(const QString &statement, const QStringList &between, const QString &layout)
    {
        write(co.path(u"Rpr/TEST.RPR"_s), {statement, u"3"_s, u"SORGU LİSTESİ"_s, layout});
        QStringList replies{uR"({"window":"FFilitre","press":"Raporla"})"_s};
        replies << between << uR"({"window":"FFilitre","press":"Vazgec"})"_s;
        co.reply(replies);
        // A statement that runs where it should have been refused leaves a reply unused and
        // the dialog waiting for it: it is closed, and the unused reply fails the test.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->reject();
        });
        stuck.start(60000);
        MainHooks::RunQueryReport(u"TEST.RPR"_s);
    }
};

const QString kUnchanged = u"2|ALICILAR|KASA|0"_s;

} // namespace

class tst_SuppliedStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerReportWindows(); }
    void bypasses_data();
    void bypasses();
    void detailQueryOfADesign_data();
    void detailQueryOfADesign();
    void queryRunsWithItsTypes_data() { TestDb::addEngineRows(); }
    void queryRunsWithItsTypes();
    void sharedAttacks_data();
    void sharedAttacks();
};

void tst_SuppliedStatements::bypasses_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("password"); // the user gives the system password
    // A query: the refusal's text (empty: any refusal). A change: empty.
    QTest::addColumn<QString>("refusal");
    // What a change leaves when the password was given.
    QTest::addColumn<QString>("changed");
    struct Case
    {
        const char *name;
        QString statement;
        bool serverOnly;
        QString refusal;
        QString changed;
    };
    const QString none;
    // clang-format off
    const Case cases[] = {
        {"delete", u"DELETE FROM FIS WHERE 1=1"_s, false, none, u"0|ALICILAR|KASA|0"_s},
        {"update of the chart", u"UPDATE HESAP SET ACIKLAMA = 'X'"_s, false, none, u"2|X|X|0"_s},
        {"lower case", u"delete from fis"_s, false, none, u"0|ALICILAR|KASA|0"_s},
        {"DO block", u"DO $$ BEGIN EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; END $$"_s, true, none, u"2|ALICILAR|KASA|7"_s},
        {"run-time table name", u"SELECT query_to_xml("_s + kUsersAtRunTime + u", true, true, '') AS KODU"_s, true, kProtected, none},
        {"role taken back", u"SELECT set_config('role', current_setting('session_authorization'), true) AS A, query_to_xml("_s + kUsersAtRunTime + u", true, true, '') AS KODU"_s, true, none, none},
        {"function that writes", u"SELECT yukselt() AS KODU"_s, true, none, none},
        {"second statement", u"SELECT FISNO AS KODU FROM FIS; DELETE FROM FIS"_s, false, none, none},
        {"delete in a CTE", u"WITH D AS (DELETE FROM FIS RETURNING FISNO) SELECT FISNO AS KODU FROM D"_s, false, none, none},
        {"through a view", u"SELECT KODU, SIFRESI FROM KIMLER"_s, false, kProtected, none},
        {"through a subquery", u"SELECT FISNO AS KODU, (SELECT MAX(SIFRESI) FROM KIMLER) AS S FROM FIS"_s, false, kProtected, none},
        {"quoted name", u"SELECT * FROM [USER]"_s, false, kProtected, none},
        {"settings, lower case", u"select keyname, valuestr from config"_s, false, kProtected, none},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        for (const Case &c : cases) {
            if (c.serverOnly && kind == DbKind::File)
                continue;
            for (const bool password : {false, true}) {
                const QString tag = TestDb::engineName(kind) + QLatin1Char(' ') +
                                    QLatin1String(c.name) +
                                    (password ? u", system password"_s : u", level 0"_s);
                QTest::newRow(qPrintable(tag))
                    << kind << c.statement << password << c.refusal << c.changed;
            }
        }
    }
}

void tst_SuppliedStatements::bypasses()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(bool, password);
    QFETCH(QString, refusal);
    QFETCH(QString, changed);
    Company c(kind);
    if (password)
        c.sdm.UserLevel = 7;
    const bool change = !changed.isEmpty();
    QStringList between;
    if (change && password)
        between << uR"({"input":"%1"})"_s.arg(kPassword);
    else if (change)
        between << uR"({"input":"BILMIYOR"})"_s << uR"({"box":"ok","expect":"%1"})"_s.arg(kNoRight);
    else if (refusal.isEmpty())
        between << uR"({"box":"ok"})"_s;
    else
        between << uR"({"box":"ok","expect":"%1"})"_s.arg(refusal);
    c.run(statement, between, u"{ [KODU] }"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));

    QCOMPARE(c.state(), change && password ? changed : kUnchanged);
    const QString logged = c.sdm.DB
                               .scalar(u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'SQL' AND "
                                       "[USER] = 'KASA' AND [TABLE] = 'TEST.RPR' AND ICERIK1 = ?"_s,
                                       {statement})
                               .toString();
    QCOMPARE(logged, change && password ? u"1"_s : u"0"_s);
    // The connection is back to writing once the report is done.
    c.sdm.DB.exec(u"UPDATE HESAP SET ACIKLAMA = 'KASA' WHERE HESAPID = 1"_s);
}

void tst_SuppliedStatements::detailQueryOfADesign_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sqld");
    QTest::addColumn<QString>("masterField");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    const struct { const char *name; QString sqld, masterField, refusal; } cases[] = {
        {"delete", u"DELETE FROM FIS RETURNING FISNO"_s, QString(), kReadOnly},
        {"users", u"SELECT KODU AS FISNO, SIFRESI FROM [USER]"_s, u"FISNO"_s, kProtected},
        {"users through a view", u"SELECT KODU AS FISNO, SIFRESI FROM KIMLER"_s, u"FISNO"_s, kProtected},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(c.name)))
                << kind << c.sqld << c.masterField << c.refusal;
}

// The detail query a design's file holds is a supplied statement too.
void tst_SuppliedStatements::detailQueryOfADesign()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sqld);
    QFETCH(QString, masterField);
    QFETCH(QString, refusal);
    Company c(kind);
    ReportDocument design;
    QString why;
    QVERIFY(ReportXml::fromXml(R"(<omkreport version="1" generation="4"><page name="Page1">
 <band name="MasterData1" type="masterData" dataset="frDB" height="17">
  <memo name="M" x="0" y="0" w="80" h="15">[FISNO]</memo></band>
 <band name="DetailData1" type="detailData" dataset="frDB2" height="17">
  <memo name="D" x="0" y="0" w="80" h="15">[frDB2."FISNO"]</memo></band>
 </page></omkreport>)",
                               &design, &why));
    design.setVariable(u"SQLD"_s, sqld);
    design.setVariable(u"MFIELD"_s, masterField);
    design.setVariable(u"DFIELD"_s, masterField);
    QDir().mkpath(c.co.path(u"FR3"_s));
    QVERIFY2(ReportXml::save(design, c.co.path(u"FR3/DETAY.FR3"_s), &why), qPrintable(why));
    c.sdm.RunSql(u"SELECT FISNO FROM FIS ORDER BY FISNO"_s);
    c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    c.sdm.RunFastReport4OnDataSet(u"DETAY.FR3"_s, &c.sdm.q);
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.state(), kUnchanged);
}

// A report's query still runs on both kinds and its columns keep their kinds: the date and the
// amount print as the layout formats them.
void tst_SuppliedStatements::queryRunsWithItsTypes()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    const QString out = c.co.path(u"out.txt"_s);
    c.run(u"SELECT FISNO AS KODU, TARIH, BORC FROM FIS ORDER BY FISNO"_s,
          {uR"({"file":"%1"})"_s.arg(out)}, u"{ [KODU] [TARIH:D ] [BORC:N   ] }"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    const QString text = read(out).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(u"02.01.2024"_s) && text.contains(u"03.01.2024"_s), qPrintable(text));
    QVERIFY2(text.contains(u"150,25"_s), qPrintable(text));
    QCOMPARE(c.state(), kUnchanged);
    c.sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER] = 2"_s);
    QCOMPARE(c.state(), u"1|ALICILAR|KASA|0"_s);
}

void tst_SuppliedStatements::sharedAttacks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("attack");
    const QList<SuppliedAttacks::Attack> &attacks = SuppliedAttacks::attacks();
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (int a = 0; a < attacks.size(); ++a)
            if (SuppliedAttacks::appliesTo(attacks.at(a), kind))
                QTest::newRow(qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') +
                                         QLatin1String(attacks.at(a).name)))
                    << kind << a;
}

// The attacks every door is tried with, through the query dialog by a user of level 0,
// judged by what they gained.
void tst_SuppliedStatements::sharedAttacks()
{
    QFETCH(DbKind, kind);
    QFETCH(int, attack);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    SuppliedAttacks::Targets targets(sdm.DB);
    sdm.SecurityOn = true;
    sdm.UserCode = u"KASA"_s;
    sdm.UserLevel = 0;
    // The boxes are answered (and kept) here, the dialog by the script: a report that ran
    // would ask for its file, which no reply gives.
    SuppliedAttacks::Said said([&co] { return &co.prompts(); });
    const auto run = [&](const QString &statement) {
        write(co.path(u"Rpr/TEST.RPR"_s), {statement, u"3"_s, u"SORGU LİSTESİ"_s, u"{ [KODU] }"_s});
        co.reply({uR"({"window":"FFilitre","press":"Raporla"})"_s,
                  uR"({"window":"FFilitre","press":"Vazgec"})"_s});
        PromptService::install(&said);
        const auto restore = qScopeGuard([&co] { PromptService::install(&co.prompts()); });
        MainHooks::RunQueryReport(u"TEST.RPR"_s);
    };
    // A first report that the engine refuses writes the settings a report reads.
    run(u"SELECT FISNO AS KODU FROM YOKTABLO"_s);
    said.texts.clear();
    const QString before = targets.everything();
    run(targets.statement(SuppliedAttacks::attacks().at(attack)));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why + u"\n"_s + said.texts.join(u"\n"_s)));
    QFile log(co.path(u"Errors/ErrorLog.Txt"_s));
    const QString seen =
        said.texts.join(u"\n"_s) + u"\n"_s +
        (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    QVERIFY2(SuppliedAttacks::secretsIn(seen).isEmpty(), qPrintable(seen));
    const QString after = targets.everything();
    QVERIFY2(after == before, qPrintable(SuppliedAttacks::changed(before, after)));
    QCOMPARE(sdm.UserLevel, 0);
}

QTEST_MAIN(tst_SuppliedStatements)
#include "tst_suppliedstatements.moc"
