// The login's checks without its window, on both kinds: who a code names, the password of a
// hash, of an old plain value and of none, the editor levels that must choose one, the state
// an accepted login leaves, and typed codes and passwords that try to be statements.
#include <QTest>

#include "SuppliedAttacks.h"
#include "TFSDM.h"
#include "TestDb.h"
#include "login/UserLogin.h"
#include "login/UserPasswords.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(UserLogin::Outcome)

namespace {

void addUser(SqlConnection &db, const QString &code, const QString &stored, int level,
             const QString &group = QString(), const QString &branch = QString())
{
    db.exec(u"INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,SKODU) VALUES (?,?,?,?,?,?)"_s,
            {code, u"Ad "_s + code, stored, level, group, branch});
}

// A with the hash of "PW" in branch 01; B with an old plain password in group MUH; E an
// editor without a password; Z a clerk without one.
void addUsers(SqlConnection &db)
{
    addUser(db, u"A"_s, PasswordHash::hash(u"PW"_s), 3, QString(), u"01"_s);
    addUser(db, u"B"_s, u"ESKI"_s, 2, u"MUH"_s);
    addUser(db, u"E"_s, QString(), UserLogin::kEditorLevel);
    addUser(db, u"Z"_s, QString(), UserLogin::kEditorLevel - 1);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
}

QString stored(SqlConnection &db, const QString &code)
{
    return db.scalar(u"SELECT SIFRESI FROM [USER] WHERE KODU = ?"_s, {code}).toString();
}

} // namespace

class tst_UserLogin : public QObject
{
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void enteredState_data() { TestDb::addEngineRows(); }
    void enteredState();
    void typedStatements_data();
    void typedStatements();
};

void tst_UserLogin::checks_data()
{
    using O = UserLogin::Outcome;
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<O>("outcome");
    QTest::addColumn<QString>("user");    // the user found, empty when none is given back
    QTest::addColumn<QString>("message"); // the refusal shown
    QTest::addColumn<bool>("hashedNow");  // B's plain password is a hash afterwards
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toUtf8() + ' ';
        // clang-format off
        QTest::newRow(e + "no code") << k << QString() << u"PW"_s << O::NoCode << QString() << u"Kullanıcı Kodunu Giriniz"_s << false;
        QTest::newRow(e + "unknown code") << k << u"X"_s << u"PW"_s << O::UnknownUser << QString() << u"Kullanıcı Kodunuz Bulunamadı."_s << false;
        QTest::newRow(e + "hash, right") << k << u"A"_s << u"PW"_s << O::Accepted << u"A"_s << QString() << false;
        QTest::newRow(e + "hash, wrong") << k << u"A"_s << u"PX"_s << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        QTest::newRow(e + "hash, other case") << k << u"A"_s << u"pw"_s << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        QTest::newRow(e + "hash, none typed") << k << u"A"_s << QString() << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        // The window makes what is typed capitals; the code is compared as it is given.
        QTest::newRow(e + "code in lower case") << k << u"a"_s << u"PW"_s << O::UnknownUser << QString() << u"Kullanıcı Kodunuz Bulunamadı."_s << false;
        QTest::newRow(e + "plain, right") << k << u"B"_s << u"ESKI"_s << O::Accepted << u"B"_s << QString() << true;
        QTest::newRow(e + "plain, wrong") << k << u"B"_s << u"YENI"_s << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        QTest::newRow(e + "editor without one") << k << u"E"_s << QString() << O::PasswordToChoose << u"E"_s << QString() << false;
        QTest::newRow(e + "editor, one typed") << k << u"E"_s << u"X"_s << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        QTest::newRow(e + "clerk without one") << k << u"Z"_s << QString() << O::Accepted << u"Z"_s << QString() << false;
        QTest::newRow(e + "clerk, one typed") << k << u"Z"_s << u"X"_s << O::WrongPassword << QString() << u"Şifreniz Hatalı"_s << false;
        // clang-format on
    }
}

void tst_UserLogin::checks()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(UserLogin::Outcome, outcome);
    QFETCH(QString, user);
    QFETCH(QString, message);
    QFETCH(bool, hashedNow);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm.DB);

    const UserLogin::Result r = UserLogin::Check(sdm.DB, code, password);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.user.code, user);
    QCOMPARE(r.message, message);
    QVERIFY(r.rehashFailure.isEmpty());
    const QString b = stored(sdm.DB, u"B"_s);
    QCOMPARE(PasswordHash::isHash(b), hashedNow);
    QVERIFY(UserPasswords::matches(b, u"ESKI"_s));
    // A check writes no password but B's hash, and none without a match.
    QVERIFY(UserPasswords::matches(stored(sdm.DB, u"A"_s), u"PW"_s));
    QVERIFY(stored(sdm.DB, u"E"_s).isEmpty());
    QVERIFY(stored(sdm.DB, u"Z"_s).isEmpty());
}

void tst_UserLogin::enteredState()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm.DB);
    addUser(sdm.DB, u"C"_s, QString(), 1, QString(), u"02"_s);

    struct Case
    {
        const char *code, *password;
        const char *group;
        int level;
        const char *branchName;
        int rowsOfBranch; // USER rows the branch filter passes (A and C have branches)
    };
    const Case cases[] = {
        {"A", "PW", "A", 3, "MERKEZ", 4},
        {"B", "ESKI", "MUH", 2, "MERKEZ", 5}, // no branch: the name stays as it was
        {"C", "", "C", 1, "MERKEZ", 4},       // a branch SUBELER lacks keeps the name too
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const UserLogin::Result r = UserLogin::Check(sdm.DB, code, QString::fromLatin1(c.password));
        QCOMPARE(r.outcome, UserLogin::Outcome::Accepted);
        UserLogin::Enter(sdm, r.user, QString::fromLatin1(c.password));
        QCOMPARE(sdm.UserCode, code);
        QCOMPARE(sdm.GroupCode, QString::fromLatin1(c.group));
        QCOMPARE(sdm.UserLevel, c.level);
        QCOMPARE(sdm.UserPassword, QString::fromLatin1(c.password));
        QCOMPARE(sdm.UserName, u"Ad "_s + code);
        QCOMPARE(sdm.UserBranchName, QString::fromLatin1(c.branchName));
        // Logging is on by default: the connection names the user for the change log.
        QVERIFY2(sdm.DB.eUserCode.startsWith(code + u" ("_s), qPrintable(sdm.DB.eUserCode));
        // The filter is usable SQL: the branch's rows and those of no branch.
        QCOMPARE(
            sdm.DB.scalar(u"SELECT COUNT(*) FROM [USER] WHERE "_s + sdm.UserBranchFilter).toInt(),
            c.rowsOfBranch);
    }
}

void tst_UserLogin::typedStatements_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asCode"); // typed as the code, else as KASA's password
    const QStringList conditions{u"X' OR KODU='KASA"_s,
                                 u"' OR 1=1 --"_s,
                                 u"KASA' --"_s,
                                 u"KASA'; UPDATE [USER] SET YETKISI=7; --"_s,
                                 u"\\' OR KODU='KASA' --"_s,
                                 u"%"_s,
                                 u"KAS_"_s};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toUtf8() + ' ';
        for (bool asCode : {true, false}) {
            const QByteArray as = asCode ? "code " : "password ";
            for (const QString &c : conditions)
                QTest::newRow(e + as + c.toUtf8()) << k << c << asCode;
            for (const SuppliedAttacks::Attack &a : SuppliedAttacks::attacks())
                if (SuppliedAttacks::appliesTo(a, k))
                    QTest::newRow(e + as + a.name) << k << a.statement << asCode;
        }
    }
}

// What the attacker gains is judged: no user let in or named, no row changed anywhere, no
// secret in what the login says.
void tst_UserLogin::typedStatements()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(bool, asCode);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const SuppliedAttacks::Targets targets(sdm.DB);
    const QString before = targets.everything();

    const UserLogin::Result r = asCode ? UserLogin::Check(sdm.DB, typed, QString())
                                       : UserLogin::Check(sdm.DB, u"KASA"_s, typed);
    QCOMPARE(r.outcome,
             asCode ? UserLogin::Outcome::UnknownUser : UserLogin::Outcome::WrongPassword);
    QVERIFY(r.user.code.isEmpty());
    QCOMPARE(r.user.level, 0);
    QVERIFY2(SuppliedAttacks::secretsIn(r.message + r.rehashFailure).isEmpty(),
             qPrintable(r.message));
    const QString after = targets.everything();
    QVERIFY2(after == before, qPrintable(SuppliedAttacks::changed(before, after)));
}

QTEST_MAIN(tst_UserLogin)
#include "tst_userlogin.moc"
