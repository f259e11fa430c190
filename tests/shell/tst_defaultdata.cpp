// The default rows of a company and the sample statements, on both kinds: what an empty
// company gets, that a second run adds nothing, the main warehouse and branch decisions, and
// that workstations starting a new company together write each default row once.
#include <memory>
#include <vector>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "DefaultData.h"
#include "TFDM.h"
#include "TFLogin.h"
#include "TFMain.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "schema/CommercialSchema.h"
#include "schema/LedgerCoreSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Passes everything on and keeps the status texts.
class StatusRecorder final : public PromptService
{
public:
    // Takes over as the installed service at once. The destructor puts `inner` back without
    // looking up what was active before, so `inner` has to be the service in use at construction
    // and has to outlive the recorder.
    explicit StatusRecorder(PromptService &inner) : m_inner(inner) { install(this); }
    ~StatusRecorder() override { install(&m_inner); }

    // Status texts in order of arrival. The panel number is not kept, so a test can only ask
    // whether a text was shown, not where.
    QStringList texts;

    Answer box(BoxKind kind, const QString &title, const QString &text) override
    {
        return m_inner.box(kind, title, text);
    }
    std::optional<QString> input(const QString &t, const QString &p, const QString &v,
                                 bool m) override
    {
        return m_inner.input(t, p, v, m);
    }
    QString chooseFile(FileKind k, const QString &t, const QString &d, const QString &f) override
    {
        return m_inner.chooseFile(k, t, d, f);
    }
    void windowShown(QWidget *w, bool modal, int mode) override
    {
        m_inner.windowShown(w, modal, mode);
    }
    void windowClosed(QWidget *w, int result) override { m_inner.windowClosed(w, result); }
    void statusText(int panel, const QString &text) override
    {
        texts << text;
        m_inner.statusText(panel, text);
    }

private:
    PromptService &m_inner;
};

// Looked up with `QStringList::contains`, which compares whole strings, so this has to match the
// status text character for character.
const QString kNoStationWarehouse =
    u"Terminal ana depo no su ile tanımlı depo yok! Tanımlı ilk ana depo varsayılan ana depo olarak alınıyor."_s;

// A test company with its data module and short SQL helpers. `co` has to stay declared before
// `sdm`: members are initialised in declaration order, and `sdm` is a reference obtained from
// `co`.
struct Company
{
    TestCompany co;
    TFSDM &sdm;

    // `MainWarehouseId` is static and would carry the previous company's value over, so it goes
    // back to 0 before any seeding.
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) { TFDM::MainWarehouseId = 0; }

    // Returns the first column of each row as text, in the order the statement gives. A NULL
    // becomes an empty string.
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q = sdm.DB.exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    // The text is pasted in after FROM, so a caller may add a condition to the table name, as in
    // `count(u"DEPO WHERE ANADEPO<>0"_s)`.
    int count(const QString &table)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
    }
    // The name is made from the id, so id 7 gives "D7". `main` is stored as 1 or 0 in ANADEPO, the
    // column the tests read to tell main warehouses from others.
    void warehouse(int id, bool main)
    {
        sdm.DB.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO) VALUES (?,?,?)"_s,
                    {id, u"D%1"_s.arg(id), main ? 1 : 0});
    }
    void branch(int id, const QString &code, const QString &name)
    {
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (?,?,?)"_s,
                    {id, code, name});
    }
};

// Called by the test run in `initTestCase()` and by `startWorkstation()`, because a workstation is
// a separate process and shares no registry with its parent.
void registerSchemas()
{
    registerLedgerCoreSchema();
    registerLedgerSchema();
    registerCommercialSchema();
}

// The user at a workstation's first start: every question answered yes, S logging in with the
// password "gizli", the same chosen when S is made first. Every box is written out; an error
// box counts as a failure of the start.
class FirstStartUser final : public PromptService
{
public:
    int errors = 0;

    // Warnings count as errors too. The text goes to standard output, which the parent process
    // collects and shows when the start fails.
    Answer box(BoxKind kind, const QString &, const QString &text) override
    {
        const bool error = kind == BoxKind::Error || kind == BoxKind::Warning;
        std::printf("%s: %s\n", error ? "error" : "box", qPrintable(text));
        errors += error;
        return kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel ? Answer::Yes : Answer::Ok;
    }
    // Gives the same password whatever is asked and never an empty optional, so a password and its
    // repetition would agree.
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return u"gizli"_s;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    // Acts on login windows alone. The zero timer puts the typing off until events are next
    // processed, after this call has returned. With `login` as its context object, the timer does
    // nothing if the window is destroyed first.
    void windowShown(QWidget *window, bool, int) override
    {
        if (auto *login = qobject_cast<TFLogin *>(window))
            QTimer::singleShot(0, login, [login] {
                login->EUserKodu->setText(u"S"_s);
                // Capitals here, while `input()` answers "gizli": the login depends on both
                // spellings being accepted as the same password.
                login->ESifre->setText(u"GIZLI"_s);
                login->BitBtn1->click(); // from the code field to the password
                login->BitBtn1->click();
                if (login->isVisible())
                    login->reject(); // refused: the start goes on without a user
            });
    }
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

// One workstation's first start, as the program makes it: the shared data module with its
// start-up settings, the schema, then the main window's start of work with the login (the
// first user made on a company without users) and the default rows. It waits for the file
// `go`, so that all workstations start at once.
int startWorkstation(const QString &ready, const QString &go)
{
    PasswordHash::useMinimalLimits(true);
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::setApplicationName(u"OMK 2008"_s);
    registerSchemas();
    FormRegistry::instance().add<TFLogin>();
    FirstStartUser user;
    // Installed before the data module and the windows exist, so that boxes raised while they are
    // being set up are answered and counted too.
    PromptService::install(&user);
    // The empty file is the signal itself: the parent waits until it exists. The temporary `QFile`
    // closes it at the end of the statement.
    QFile(ready).open(QIODevice::WriteOnly);
    // Polls every 200 microseconds, which keeps the workstations' starts close together once `go`
    // appears. The slower preparation above is already done by then.
    while (!QFileInfo::exists(go))
        QThread::usleep(200);
    {
        // The inner block makes the window and both data modules go away before the service is
        // uninstalled below, so a prompt raised during their destruction still reaches `user`.
        TFSDM sdm;
        sdm.Create();
        // 100 becomes the exit code and tells an unavailable database apart from the small error
        // counts returned at the end.
        if (!sdm.DatabaseAvailable)
            return 100;
        SchemaBuilder::apply(sdm.DB, SchemaRegistry::instance());
        TFDM dm;
        TFMain main;
        // The start is not finished when this call returns, so events are processed until it is.
        // The timer set in `FirstStartUser::windowShown()` needs event processing as well.
        main.Start();
        while (!main.StartFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A refused login need not show an error box, so it is counted here separately. Otherwise
        // the start could end with exit code 0 and no user.
        if (!TFLogin::LoginSucceeded) {
            std::printf("error: S did not log in\n");
            ++user.errors;
        }
    }
    PromptService::install(nullptr);
    // Ends up as the process exit code: 0 means no error or warning box and a successful login.
    return user.errors;
}

} // namespace

// Qt Test runs the private slots, taking the rows of a test from the slot of the same name ending
// in `_data`. `init()` runs before each row, so a row for one engine does not see the main
// warehouse left by another.
class tst_DefaultData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void emptyCompanyGetsDefaults_data() { TestDb::addEngineRows(); }
    void emptyCompanyGetsDefaults();
    void onlyMissingRowsAreAdded_data() { TestDb::addEngineRows(); }
    void onlyMissingRowsAreAdded();
    void unreadableTableLeavesTheOthersSeeded_data() { TestDb::addEngineRows(); }
    void unreadableTableLeavesTheOthersSeeded();
    void mainWarehouse_data();
    void mainWarehouse();
    void branchOfUserWithoutBranch_data();
    void branchOfUserWithoutBranch();
    void sampleStatements_data() { TestDb::addEngineRows(); }
    void sampleStatements();
    void workstationsStartANewCompanyTogether_data();
    void workstationsStartANewCompanyTogether();
};

void tst_DefaultData::initTestCase()
{
    registerSchemas();
}

void tst_DefaultData::init()
{
    TFDM::MainWarehouseId = 0;
}

void tst_DefaultData::emptyCompanyGetsDefaults()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Seeding fills in the branch only for a user who has none, so the code is emptied to bring
    // that case about. The result is checked further down.
    c.sdm.UserBranchCode.clear();
    // Reads six tables into six strings, which are checked by position below and compared as a
    // whole after the second run. A row added to one of the lists would lengthen its string.
    const auto snapshot = [&c] {
        return QStringList{
            c.column(u"SELECT BIRIM FROM SBIRIM ORDER BY SBIRIMID"_s).join(u','),
            c.column(u"SELECT GRUPADI FROM FATGRUP ORDER BY FATGRUPID"_s).join(u','),
            c.column(u"SELECT TURADI || ':' || CAST(KATSAYI AS INTEGER) FROM FATTUR "
                     "ORDER BY FATTURID"_s)
                .join(u','),
            c.column(u"SELECT CAST(CARIID AS VARCHAR(5)) || ' ' || UNVANI || ' ' || TIP "
                     "|| ' ' || DOVIZ FROM OMK_CARI ORDER BY CARIID DESC"_s)
                .join(u','),
            c.column(u"SELECT SUBEKODU || ' ' || SUBEADI FROM SUBELER"_s).join(u','),
            c.column(u"SELECT DEPOADI FROM DEPO WHERE ANADEPO<>0"_s).join(u',')};
    };

    SeedDefaultData();
    const QStringList seeded = snapshot();
    QCOMPARE(seeded.at(0), u"Adet,Kutu,Koli,Kg,m,lt,Şişe"_s);
    QCOMPARE(seeded.at(1), u"R,GR"_s);
    QCOMPARE(seeded.at(2), u"ALIŞ:1,SATIŞ:-1,PERAKENDE:-1,ALIŞ İADE:1,SATIŞ İADE:-1"_s);
    // The currency is taken from the data module rather than written out. It must not be empty, or
    // counterparties seeded without a currency would match the expected text below.
    const QString lira = c.sdm.MainCurrency;
    QVERIFY(!lira.isEmpty());
    // Each expected row ends in a space, and the join supplies the currency and the comma. With a
    // currency L the text runs "-1 PEŞİN SATIŞLAR CARI L,-2 GENEL GIDER GIDER L" and so on; the
    // last row gets its currency from the final `+ lira`.
    QCOMPARE(seeded.at(3),
             QStringList({u"-1 PEŞİN SATIŞLAR CARI "_s, u"-2 GENEL GIDER GIDER "_s,
                          u"-3 GENEL GELIR GELIR "_s, u"-4 GENEL STOK STOK "_s,
                          u"-5 GENEL VERGI VERGI "_s, u"-6 GENEL DEMIRBAS DEMIRBAS "_s,
                          u"-7 GENEL CEK SENET CEK "_s})
                     .join(lira + QLatin1Char(',')) +
                 lira);
    QCOMPARE(seeded.at(4), u"01 MERKEZ"_s);
    QCOMPARE(seeded.at(5), u"ANADEPO"_s);
    // A user without a branch works in the only branch; the only main warehouse is this one's.
    QCOMPARE(c.sdm.UserBranchCode, u"01"_s);
    QCOMPARE(c.sdm.UserBranchName, u"MERKEZ"_s);
    const int warehouse = c.sdm.DB.scalar(u"SELECT DEPOID FROM DEPO"_s).toInt();
    QCOMPARE(TFDM::MainWarehouseId, warehouse);

    // Every start runs it again: nothing is added.
    TFDM::MainWarehouseId = 0;
    SeedDefaultData();
    QCOMPARE(snapshot(), seeded);
    QCOMPARE(TFDM::MainWarehouseId, warehouse);
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::onlyMissingRowsAreAdded()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    SeedDefaultData();
    // Two different changes to the fixed counterparties: -5 is missing and has to come back, while
    // -1 exists under a name of its own and has to keep it.
    c.sdm.DB.exec(u"DELETE FROM OMK_CARI WHERE CARIID=-5"_s);
    c.sdm.DB.exec(u"UPDATE OMK_CARI SET UNVANI='KENDI ADI' WHERE CARIID=-1"_s);
    // One unit is left on purpose. An empty table would be filled again, as for a new company; a
    // single row is enough to stop that.
    c.sdm.DB.exec(u"DELETE FROM SBIRIM WHERE BIRIM<>'Kg'"_s);
    SeedDefaultData();
    // Six rows were left after the deletion and one is restored. More than 7 would mean that
    // existing rows were written a second time.
    QCOMPARE(c.count(u"OMK_CARI"_s), 7);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT UNVANI FROM OMK_CARI WHERE CARIID=-5"_s).toString(),
             u"GENEL VERGI"_s);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT UNVANI FROM OMK_CARI WHERE CARIID=-1"_s).toString(),
             u"KENDI ADI"_s);
    // A table that has rows is left as it is.
    QCOMPARE(c.column(u"SELECT BIRIM FROM SBIRIM"_s), QStringList{u"Kg"_s});
    QVERIFY(c.co.promptsClean());
}

// A table the company cannot read (refused here before it reaches the database) is named in
// one error; the default rows of every other table are still made.
void tst_DefaultData::unreadableTableLeavesTheOthersSeeded()
{
    QFETCH(DbKind, kind);
    // Static because the guard is added once and stays for the rest of the process, while this
    // test runs once per engine. The lambda captures nothing and reads the current value of the
    // switch, so adding it again for the second row is not needed.
    static bool refuseGroups = false;
    static bool guarded = false;
    if (!guarded) {
        SqlConnection::addStatementGuard(
            [](SqlConnection &, const QString &sql, const QVariantList &) {
                // The guard sees statements of other connections and tests too, hence the switch.
                // The name is matched with case, anywhere in the statement.
                if (refuseGroups && sql.contains(u"FATGRUP"_s))
                    throw DbError(u"no such table: FATGRUP"_s);
            });
        guarded = true;
    }
    Company c(kind);
    // One answer for one box, whose text has to contain the table name. `promptsClean()` below
    // then checks how the prompts went.
    c.co.reply({uR"({"box":"ok","expect":"FATGRUP"})"_s});
    refuseGroups = true;
    SeedDefaultData();
    // Has to be off before the counts below: `count(u"FATGRUP"_s)` names the refused table itself
    // and would throw.
    refuseGroups = false;
    QVERIFY(c.co.promptsClean());
    QCOMPARE(c.count(u"FATGRUP"_s), 0);
    QCOMPARE(c.count(u"SBIRIM"_s), 7);
    QCOMPARE(c.count(u"FATTUR"_s), 5);
    QCOMPARE(c.count(u"OMK_CARI WHERE CARIID BETWEEN -7 AND -1"_s), 7);
    QCOMPARE(c.count(u"SUBELER"_s), 1);
    QCOMPARE(c.count(u"DEPO WHERE ANADEPO<>0"_s), 1);
    QVERIFY(TFDM::MainWarehouseId != 0);
}

void tst_DefaultData::mainWarehouse_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<int>>("mains");  // DEPOID of the main warehouses
    QTest::addColumn<QList<int>>("others"); // and of the others
    QTest::addColumn<QString>("stationSetting");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("warned");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        // The station names warehouse 1, which exists but is not a main one. With 7 as the only
        // main warehouse the setting does not matter, and no warning is shown.
        QTest::newRow(e + " one main warehouse, whatever the station says")
            << kind << QList<int>{7} << QList<int>{1} << u"1"_s << 7 << false;
        QTest::newRow(e + " the station's main warehouse")
            << kind << QList<int>{3, 5} << QList<int>{} << u"5"_s << 5 << false;
        // Warehouse 2 exists but is not a main one, so the choice falls back to the main ones with
        // a warning. They are inserted as 5, then 3, and 3 is expected, which shows that the
        // lowest id counts and not the first row inserted.
        QTest::newRow(e + " the station's is no main warehouse: the lowest main one")
            << kind << QList<int>{5, 3} << QList<int>{2} << u"2"_s << 3 << true;
        // "x" is taken as 1, and 1 is a main warehouse here, so the choice is made without a
        // warning.
        QTest::newRow(e + " station setting no number counts as 1")
            << kind << QList<int>{1, 4} << QList<int>{} << u"x"_s << 1 << false;
    }
}

void tst_DefaultData::mainWarehouse()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<int>, mains);
    QFETCH(QList<int>, others);
    QFETCH(QString, stationSetting);
    QFETCH(int, expected);
    QFETCH(bool, warned);
    Company c(kind);
    for (int id : mains)
        c.warehouse(id, true);
    for (int id : others)
        c.warehouse(id, false);
    // Written before the seeding, which decides on the main warehouse from this setting.
    c.sdm.WriteStationConfig(u"Stok"_s, u"Ana Depo No"_s, stationSetting);
    // Declared after `c` so that it is destroyed first and hands back the company's own prompts
    // while they still exist.
    StatusRecorder status(c.co.prompts());
    SeedDefaultData();
    QCOMPARE(TFDM::MainWarehouseId, expected);
    // Checks both directions: the warning has to appear in the fallback case and has to be absent
    // in the others.
    QCOMPARE(status.texts.contains(kNoStationWarehouse), warned);
    // The company already has a main warehouse, so the default "ANADEPO" must not be added to it.
    QCOMPARE(c.count(u"DEPO"_s), int(mains.size() + others.size()));
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::branchOfUserWithoutBranch_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("branches"); // besides those the seeding makes
    QTest::addColumn<QString>("userBranch");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " one branch of the company's own") << kind << 1 << QString() << u"05"_s;
        // With 05 and 06 to choose from there is no single answer, so the code stays empty.
        QTest::newRow(e + " two branches: none") << kind << 2 << QString() << QString();
        // 09 is not among the company's branches, where only 05 exists. It stays all the same: a
        // code that is set is not replaced.
        QTest::newRow(e + " the user's own stays") << kind << 1 << u"09"_s << u"09"_s;
    }
}

void tst_DefaultData::branchOfUserWithoutBranch()
{
    QFETCH(DbKind, kind);
    QFETCH(int, branches);
    QFETCH(QString, userBranch);
    QFETCH(QString, expected);
    Company c(kind);
    c.branch(1, u"05"_s, u"SAHIL"_s);
    if (branches > 1)
        c.branch(2, u"06"_s, u"DAG"_s);
    c.sdm.UserBranchCode = userBranch;
    SeedDefaultData();
    QCOMPARE(c.sdm.UserBranchCode, expected);
    // A company with a branch of its own does not get the default "01 MERKEZ" as well.
    QCOMPARE(c.count(u"SUBELER"_s), branches);
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::sampleStatements()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    TFDM dm;
    // Ties the question to the opening of `tMTbl`, so it has to come before the first `Open()`.
    // From here on, opening the table while it is empty asks whether to copy the samples.
    InstallStatementSeeding(dm);
    const QString question =
        u"Hiçbir Tablo Tanımlı değildir. Örnek Mali Tablolar Kopyalansın mı ? "_s;

    // Refused: the list stays empty and asks again at the next opening.
    c.co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    dm.tMTbl.Open();
    QVERIFY(dm.tMTbl.IsEmpty());
    dm.tMTbl.Close();
    QVERIFY(c.co.promptsClean());

    // The same question is expected a second time, which shows that the earlier refusal was not
    // remembered.
    c.co.reply({uR"({"box":"yes","expect":"%1"})"_s.arg(question)});
    dm.tMTbl.Open();
    QVERIFY(c.co.promptsClean());
    QCOMPARE(dm.tMTbl.RecordCount(), 2);
    const QStringList names = c.column(u"SELECT ADI FROM MTBL ORDER BY [NO]"_s);
    // The copies are compared with the sample tables they come from, MTBLDOLU here and MTBLSTRDOLU
    // for the lines below, rather than with a fixed list.
    QCOMPARE(names, c.column(u"SELECT ADI FROM MTBLDOLU ORDER BY [NO]"_s));
    QCOMPARE(names.first(), u"BİLANÇO"_s);
    const int lines = c.count(u"MTBLSTR"_s);
    QCOMPARE(lines, c.count(u"MTBLSTRDOLU"_s));
    // Equal counts alone would also hold if both tables were empty.
    QVERIFY(lines > 20);
    // The balance sheet carries the profit and loss rows the computation writes to.
    QCOMPARE(c.count(u"MTBLSTR WHERE [NO]=1 AND HESAP1B IN ('590','591')"_s), 2);
    QCOMPARE(
        c.count(
            u"MTBLSTR WHERE [NO]=1 AND SATIRTIPI='Genel Toplam' AND SATIRTIPIB='Genel Toplam'"_s),
        1);

    // A list with rows asks nothing.
    dm.tMTbl.Close();
    dm.tMTbl.Open();
    QVERIFY(c.co.promptsClean());

    // The sample tables are the company's: changed samples are what is copied.
    c.sdm.DB.exec(u"DELETE FROM MTBLSTR"_s);
    c.sdm.DB.exec(u"DELETE FROM MTBL"_s);
    c.sdm.DB.exec(u"DELETE FROM MTBLDOLU WHERE [NO]=2"_s);
    dm.tMTbl.Close();
    c.co.reply({uR"({"box":"yes"})"_s});
    dm.tMTbl.Open();
    QCOMPARE(c.column(u"SELECT ADI FROM MTBL"_s), QStringList{u"BİLANÇO"_s});
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::workstationsStartANewCompanyTogether_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("workstations");
    // Gives four rows, 4 and 8 workstations on each engine. The test repeats each row five times.
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (int n : {4, 8})
            QTest::newRow(qPrintable(u"%1 %2 workstations"_s.arg(TestDb::engineName(kind)).arg(n)))
                << kind << n;
}

// Workstations starting a never-opened company at the same moment, each a program of its own:
// none gets an error, and every default row (settings, the first user, the units, invoice
// groups and kinds, the fixed counterparties, the branch, the main warehouse, the lira) is
// there once.
void tst_DefaultData::workstationsStartANewCompanyTogether()
{
    QFETCH(DbKind, kind);
    QFETCH(int, workstations);
    // A clash between workstations depends on timing and may not show in a single start, so there
    // are five rounds, each with a new company and a new folder. The round number goes into the
    // failure messages.
    for (int round = 1; round <= 5; ++round) {
        TestCompany co(kind);
        QTemporaryDir gate;
        const QString go = gate.filePath(u"go"_s);
        // `QProcess` can be neither copied nor moved, so the vector holds pointers. That also
        // keeps the processes in place when the vector grows.
        std::vector<std::unique_ptr<QProcess>> starts;
        QStringList ready;
        for (int i = 0; i < workstations; ++i) {
            ready << gate.filePath(u"ready%1"_s.arg(i));
            // Each workstation has the program in a folder of its own, naming the company.
            const QString folder = gate.filePath(u"station%1"_s.arg(i));
            QVERIFY(QDir().mkpath(folder));
            const QString iniPath = folder + u"/Database.Ini"_s;
            QVERIFY(QFile::copy(co.path(u"Database.Ini"_s), iniPath));
            IniFile ini(iniPath);
            ini.load();
            // The copied file now lies in another folder, so the database path is written into it
            // explicitly. All workstations of the round thus open the same company.
            ini.setValue(u"OMK"_s, u"Veri Tabanı Dosyası"_s, co.settings().filePath);
            QVERIFY(ini.save());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"OMK_HOME"_s, folder);
            auto &p = starts.emplace_back(std::make_unique<QProcess>());
            p->setProcessEnvironment(environment);
            // Boxes printed to standard output and messages on standard error arrive in one
            // stream, which `readAll()` picks up below.
            p->setProcessChannelMode(QProcess::MergedChannels);
            // Starts this same test program again. Three arguments and the program name make the
            // `argc == 4` that `main()` looks for before it runs a workstation instead of the
            // tests.
            p->start(QCoreApplication::applicationFilePath(),
                     {u"-workstation"_s, ready.last(), go});
        }
        const auto allReady = [&] {
            for (const QString &r : ready)
                if (!QFileInfo::exists(r))
                    return false;
            return true;
        };
        // `go` is created only when every workstation has reported ready. Otherwise the early ones
        // could finish before the late ones begin, and nothing would run at the same time.
        QVERIFY(QTest::qWaitFor(allReady, 60000));
        QFile(go).open(QIODevice::WriteOnly);
        for (int i = 0; i < workstations; ++i) {
            QProcess &p = *starts[i];
            // Waiting for them one after another does not hold the others up, as they run on by
            // themselves. The output stays readable after a process has ended.
            QVERIFY(p.waitForFinished(120000));
            const QString said = QString::fromUtf8(p.readAll());
            // The exit status catches a crash; the exit code is the number of errors, or 100 when
            // the database was not available. The message carries everything the workstation
            // printed.
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(u"round %1, workstation %2 (exit %3):\n%4"_s.arg(round)
                                    .arg(i)
                                    .arg(p.exitCode())
                                    .arg(said)));
        }

        // A connection of its own, opened after all workstations have ended, so it reads what they
        // left in the database.
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        // Joins the values so that a row written twice shows at once: a doubled invoice group
        // would give "GR,GR,R" instead of "GR,R".
        const auto column = [&db](const QString &sql) {
            QStringList values;
            QSqlQuery q = db.exec(sql);
            while (q.next())
                values << q.value(0).toString();
            return values.join(u',');
        };
        const QString where = u"round %1"_s.arg(round);
        QCOMPARE(column(u"SELECT KODU FROM [USER]"_s), u"S"_s);
        // Sorted by name here, not by id as in the test with a single start, so the ids the rows
        // received do not matter.
        QCOMPARE(column(u"SELECT BIRIM FROM SBIRIM ORDER BY BIRIM"_s),
                 u"Adet,Kg,Koli,Kutu,lt,m,Şişe"_s);
        QCOMPARE(column(u"SELECT GRUPADI FROM FATGRUP ORDER BY GRUPADI"_s), u"GR,R"_s);
        QCOMPARE(column(u"SELECT TURADI FROM FATTUR ORDER BY TURADI"_s),
                 u"ALIŞ,ALIŞ İADE,PERAKENDE,SATIŞ,SATIŞ İADE"_s);
        QCOMPARE(column(u"SELECT CARIID FROM OMK_CARI ORDER BY CARIID"_s),
                 u"-7,-6,-5,-4,-3,-2,-1"_s);
        QCOMPARE(column(u"SELECT SUBEKODU FROM SUBELER"_s), u"01"_s);
        QCOMPARE(column(u"SELECT DEPOADI FROM DEPO"_s), u"ANADEPO"_s);
        QCOMPARE(column(u"SELECT KODU FROM DOVIZ"_s), u"YTL"_s);
        // Only a lower bound, to make sure there are settings at all. Without it the check for
        // duplicates below would also pass on an empty table.
        QVERIFY2(db.scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt() > 20, qPrintable(where));
        // Lists settings that occur more than once for the same program, section and key. No such
        // row leaves the joined text empty.
        QCOMPARE(column(u"SELECT SECTIONSTR || '/' || KEYNAME FROM CONFIG GROUP BY PROGNAME, "
                        "SECTIONSTR, KEYNAME HAVING COUNT(*) > 1"_s),
                 QString());
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Decided before Qt Test sees the arguments, since these are not meant for it. The application
    // object is made first because both ways need it for windows and events.
    if (argc == 4 && qstrcmp(argv[1], "-workstation") == 0)
        return startWorkstation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_DefaultData test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_defaultdata.moc"
