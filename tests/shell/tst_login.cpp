// The login: its messages, the first user of an empty company with a password chosen twice,
// old plain passwords turned into hashes, the login state, re-login and the keys.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ShellForms.h"
#include "ShellTestSupport.h"
#include "TFLogin.h"
#include "TestDb.h"
#include "UserInput.h"
#include "login/UserPasswords.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

using namespace ShellTest;

class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void firstUserChoosesPassword_data();
    void firstUserChoosesPassword();
    void firstUserGivingUpLeavesNoUser();
    void checks_data();
    void checks();
    void emptyPasswordOfAnEditorLevel_data();
    void emptyPasswordOfAnEditorLevel();
    void plainPasswordBecomesHash_data();
    void plainPasswordBecomesHash();
    void reLogin();
    void settingsAtLogin();
    void keys();
    void keyboardRoads_data();
    void keyboardRoads();

private:
    // A, with the hash of "PW", branch 01; B with an old plain password and a group.
    static void addUsers(TFSDM &sdm)
    {
        addUser(sdm.DB, u"A"_s, PasswordHash::hash(u"PW"_s), 3, QString(), u"01"_s, u"Ali"_s);
        addUser(sdm.DB, u"B"_s, u"ESKI"_s, 5, u"MUH"_s);
        addUser(sdm.DB, u"O'NEIL"_s, QString(), 1);
        addUser(sdm.DB, u"C"_s, QString(), 1, QString(), u"02"_s);
    }
    static int login(TFSDM &sdm) { return sdm.OpenForm(u"TFLogin"_s, 0, true); }
    static QString loginReply(const QString &code, const QString &password)
    {
        return uR"({"window":"FLogin","set":{"EUserKodu":%1,"ESifre":%2},"press":"BitBtn1"})"_s.arg(
            jsonText(code), jsonText(password));
    }
    static QString jsonText(const QString &s)
    {
        QString quoted = s;
        quoted.replace(QLatin1Char('\\'), u"\\\\"_s).replace(QLatin1Char('"'), u"\\\""_s);
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    static const QString cancelReply() { return uR"({"window":"FLogin","press":"BitBtn2"})"_s; }
    static const QString endYes()
    {
        return uR"({"box":"yes","expect":"Program Kapanacaktır ; Emin misiniz ?"})"_s;
    }
};

void tst_Login::initTestCase()
{
    registerShellForms();
}

void tst_Login::init()
{
    Forms::ProgramEnding = false;
    TFLogin::LoginSucceeded = false;
}

void tst_Login::firstUserChoosesPassword_data()
{
    TestDb::addEngineRows();
}

void tst_Login::firstUserChoosesPassword()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER]"_s), 0);

    co.reply(
        {loginReply(u"s"_s, QString()),
         R"({"box":"ok","expect":"İlk Kullanıcı Kodu S Olarak Yaratılmıştır !"})",
         R"({"input":"gizli"})", R"({"input":"başka"})",
         R"({"box":"ok","expect":"Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."})",
         R"({"input":""})", R"({"input":""})", R"({"box":"ok"})", // an empty one is refused too
         R"({"input":"gizli"})", R"({"input":"GIZLI"})"});
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);

    QVERIFY(TFLogin::LoginSucceeded);
    QVERIFY(!Forms::ProgramEnding);
    QCOMPARE(sdm.UserCode, u"S"_s);
    QCOMPARE(sdm.UserLevel, 7);
    QCOMPARE(sdm.GroupCode, u"S"_s);
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER]"_s), 1);
    // Stored as a hash of the password as the upper-casing field gives it.
    const QString stored = storedPassword(sdm.DB, u"S"_s);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, u"GIZLI"_s));

    // The next login needs that password.
    co.reply({loginReply(u"S"_s, QString()), R"({"box":"ok","expect":"Şifreniz Hatalı"})",
              loginReply(u"S"_s, u"gizli"_s)});
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(sdm.UserLevel, 7);
}

void tst_Login::firstUserGivingUpLeavesNoUser()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    co.reply({loginReply(u"S"_s, QString()), R"({"box":"ok"})", R"({"input":"X"})",
              R"({"input":null})", cancelReply(), endYes()});
    QCOMPARE(login(sdm), 2);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER]"_s), 0);
    QVERIFY(Forms::ProgramEnding);
    QCOMPARE(sdm.UserLevel, 0);
}

void tst_Login::checks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error"); // empty: the login succeeds
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("branchFilter");

    const QString branch01 = u" (SKODU='01' OR SKODU IS NULL OR SKODU='') "_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("empty code " + e)
            << kind << QString() << QString() << u"Kullanıcı Kodunu Giriniz"_s << QString()
            << QString() << 0 << QString();
        QTest::newRow("unknown code " + e)
            << kind << u"X"_s << QString() << u"Kullanıcı Kodunuz Bulunamadı."_s << QString()
            << QString() << 0 << QString();
        QTest::newRow("wrong password " + e) << kind << u"A"_s << u"PX"_s << u"Şifreniz Hatalı"_s
                                             << QString() << QString() << 0 << QString();
        QTest::newRow("typed in lower case " + e)
            << kind << u"a"_s << u"pw"_s << QString() << u"A"_s << u"A"_s << 3 << branch01;
        QTest::newRow("quote in the code " + e) << kind << u"O'NEIL"_s << QString() << QString()
                                                << u"O'NEIL"_s << u"O'NEIL"_s << 1 << u" 1=1 "_s;
        // A code that would be a condition finds no user.
        for (const QString &attack : {u"X' OR KODU='C"_s, u"\\' OR KODU='C' --"_s})
            QTest::newRow("code as a condition " + e + ' ' + attack.toUtf8())
                << kind << attack << QString() << u"Kullanıcı Kodunuz Bulunamadı."_s << QString()
                << QString() << 0 << QString();
    }
}

void tst_Login::checks()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, user);
    QFETCH(QString, group);
    QFETCH(int, level);
    QFETCH(QString, branchFilter);

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);

    if (error.isEmpty()) {
        co.reply({loginReply(code, password)});
        QCOMPARE(login(sdm), 1);
        SHELL_VERIFY_PROMPTS(co);
        QVERIFY(TFLogin::LoginSucceeded);
        QCOMPARE(sdm.UserCode, user);
        QCOMPARE(sdm.GroupCode, group);
        QCOMPARE(sdm.UserLevel, level);
        QCOMPARE(sdm.UserBranchFilter, branchFilter);
        QCOMPARE(sdm.UserPassword, password.toUpper());
        QCOMPARE(sdm.UiLanguage, u"TURKISH"_s);
        // Logging is on by default: the connection names the user.
        QVERIFY2(sdm.DB.eUserCode.startsWith(user + u" ("_s), qPrintable(sdm.DB.eUserCode));
        // The branch filter is usable SQL: the branch's rows and those of no branch.
        const int rows = branchFilter == " 1=1 "_L1 ? 4 : 3;
        QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER] WHERE "_s + branchFilter), rows);
    } else {
        // The error leaves the dialog open with the state cleared; cancelling ends the program.
        co.reply({loginReply(code, password), uR"({"box":"ok","expect":%1})"_s.arg(jsonText(error)),
                  cancelReply(), endYes()});
        QCOMPARE(login(sdm), 2);
        SHELL_VERIFY_PROMPTS(co);
        QVERIFY(!TFLogin::LoginSucceeded);
        QVERIFY(Forms::ProgramEnding);
        QCOMPARE(sdm.UserLevel, 0);
        QVERIFY(sdm.UserCode.isEmpty());
        QVERIFY(sdm.GroupCode.isEmpty());
    }
}

void tst_Login::emptyPasswordOfAnEditorLevel_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("answers"); // the inputs after the login
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("stored"); // the password SIFRESI then takes; "" stays empty
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const QString in = uR"({"input":"%1"})"_s;
        // clang-format off
        QTest::newRow(qPrintable(e + " level 7 chooses")) << k << 7 << QStringList{in.arg(u"yeni"_s), in.arg(u"YENI"_s)} << true << u"YENI"_s;
        QTest::newRow(qPrintable(e + " level 5 retypes a mismatch")) << k << 5 << QStringList{in.arg(u"a"_s), in.arg(u"b"_s), uR"({"box":"ok","expect":"Yeni Şifre Yanlış"})"_s, in.arg(u"c"_s), in.arg(u"c"_s)} << true << u"C"_s;
        QTest::newRow(qPrintable(e + " level 7 gives up")) << k << 7 << QStringList{uR"({"input":null})"_s} << false << QString();
        QTest::newRow(qPrintable(e + " level 4 as before")) << k << 4 << QStringList{} << true << QString();
        // clang-format on
    }
}

// A user who may edit users and rights is not let in with an empty password: it chooses one.
void tst_Login::emptyPasswordOfAnEditorLevel()
{
    QFETCH(DbKind, kind);
    QFETCH(int, level);
    QFETCH(QStringList, answers);
    QFETCH(bool, loggedIn);
    QFETCH(QString, stored);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"Y"_s, QString(), level);
    QStringList replies{loginReply(u"Y"_s, QString())};
    replies << answers;
    if (!loggedIn)
        replies << cancelReply() << endYes();
    co.reply(replies);
    QCOMPARE(login(sdm), loggedIn ? 1 : 2);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(TFLogin::LoginSucceeded, loggedIn);
    const QString now = storedPassword(sdm.DB, u"Y"_s);
    if (stored.isEmpty()) {
        QVERIFY(now.isEmpty());
    } else {
        QVERIFY(UserPasswords::matches(now, stored));
        QCOMPARE(sdm.UserPassword, stored);
    }
}

void tst_Login::plainPasswordBecomesHash_data()
{
    TestDb::addEngineRows();
}

void tst_Login::plainPasswordBecomesHash()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);
    // Secret settings an older program left in plain take their form at the login too.
    sdm.WriteConfigValue(u"SMS"_s, u"SMS Şifre"_s, u"EskiGeçit"_s);
    sdm.WriteConfigValue(u"Sistem"_s, u"Mali Kontrol Şifresi"_s, u"EskiMali"_s);

    co.reply({loginReply(u"B"_s, u"eski"_s)});
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);
    const auto setting = [&](const QString &section, const QString &key) {
        return sdm.DB
            .scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR=? AND KEYNAME=?"_s,
                    {section, key})
            .toString();
    };
    QVERIFY(TFSDM::IsStoredSecretForm(setting(u"SMS"_s, u"SMS Şifre"_s)));
    QVERIFY(PasswordHash::verify(setting(u"Sistem"_s, u"Mali Kontrol Şifresi"_s), u"EskiMali"_s));
    QCOMPARE(sdm.ReadSealedSetting(u"SMS"_s, u"SMS Şifre"_s), u"EskiGeçit"_s);
    QCOMPARE(sdm.GroupCode, u"MUH"_s);
    QCOMPARE(sdm.UserLevel, 5);
    QCOMPARE(sdm.UserBranchFilter, u" 1=1 "_s);
    QVERIFY(sdm.UserBranchCode.isEmpty());
    const QString stored = storedPassword(sdm.DB, u"B"_s);
    QVERIFY2(PasswordHash::isHash(stored), qPrintable(stored));
    QVERIFY(PasswordHash::verify(stored, u"ESKI"_s));

    // From now on the hash decides.
    co.reply({loginReply(u"B"_s, u"ESKI"_s), loginReply(u"B"_s, u"ESKİ"_s),
              R"({"box":"ok","expect":"Şifreniz Hatalı"})", cancelReply(), endYes()});
    QCOMPARE(login(sdm), 1);
    QCOMPARE(login(sdm), 2);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_Login::reLogin()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);
    co.reply({loginReply(u"A"_s, u"PW"_s),
              // The previous user's code is offered: only the password is typed.
              R"({"window":"FLogin","set":{"ESifre":"pw"},"press":"BitBtn1"})",
              loginReply(u"B"_s, u"ESKI"_s)});
    QCOMPARE(login(sdm), 1);
    QCOMPARE(sdm.UserCode, u"A"_s);
    QCOMPARE(login(sdm), 1);
    QCOMPARE(sdm.UserCode, u"A"_s);
    QCOMPARE(sdm.UserBranchCode, u"01"_s);
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);
    // The whole state is B's now.
    QCOMPARE(sdm.UserCode, u"B"_s);
    QCOMPARE(sdm.GroupCode, u"MUH"_s);
    QCOMPARE(sdm.UserLevel, 5);
    QVERIFY(sdm.UserBranchCode.isEmpty());
    QCOMPARE(sdm.UserBranchFilter, u" 1=1 "_s);
    QVERIFY(sdm.DB.eUserCode.startsWith(u"B ("_s));

    // A re-login given up ends the program and leaves nobody logged in.
    co.reply({cancelReply(), R"({"box":"no"})", cancelReply(), endYes()});
    QCOMPARE(login(sdm), 2);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(Forms::ProgramEnding);
    QCOMPARE(sdm.UserLevel, 0);
    QVERIFY(sdm.UserCode.isEmpty());
    // From then on no window is shown.
    QCOMPARE(login(sdm), 0);
}

void tst_Login::settingsAtLogin()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);
    setSetting(sdm, u"Log"_s, u"Database LogTut Aktif"_s, u"0"_s);
    setSetting(sdm, u"Mesaj"_s, u"Login Yaptığında Mesajları Kontrol Et"_s, u"1"_s);
    for (const char *to : {"A", "A", "B"})
        sdm.DB.exec(u"INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU,MESAJ) VALUES ('B',?,0,'x')"_s,
                    {QLatin1String(to)});
    sdm.DB.exec(u"INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU,MESAJ) VALUES ('B','A',1,'okundu')"_s);

    co.reply({loginReply(u"A"_s, u"PW"_s),
              R"({"box":"no","expect":"2 Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"})"});
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(sdm.DB.eUserCode.isEmpty());

    // Yes opens the message list.
    co.reply({loginReply(u"A"_s, u"PW"_s), R"({"box":"yes"})",
              R"({"window":"FMesaj","press":"Kapat"})"});
    QCOMPARE(login(sdm), 1);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_Login::keys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);

    TFLogin dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.focusWidget(), dialog.EUserKodu);

    // Letters come out as capitals; arrows and Delete do nothing.
    QTest::keyClicks(dialog.EUserKodu, u"ab"_s);
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Left);
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Home);
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Delete);
    QTest::keyClicks(dialog.EUserKodu, u"c"_s);
    QCOMPARE(dialog.EUserKodu->text(), u"ABC"_s);
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Backspace);
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Backspace);
    QCOMPARE(dialog.EUserKodu->text(), u"A"_s);

    // Enter in the code field goes to the password, even with one already typed.
    dialog.ESifre->setText(u"PW"_s);
    dialog.EUserKodu->setFocus();
    QTest::keyClick(dialog.EUserKodu, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.ESifre);
    QVERIFY(dialog.isVisible());
    QVERIFY(!TFLogin::LoginSucceeded);

    // The window's close does nothing; Escape asks, and No keeps the dialog.
    QVERIFY(!dialog.close());
    co.reply({R"({"box":"no","expect":"Program Kapanacaktır"})"});
    QTest::keyClick(dialog.ESifre, Qt::Key_Escape);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(dialog.isVisible());
    QVERIFY(!Forms::ProgramEnding);

    // A second Enter logs in.
    co.reply({});
    QTest::keyClick(dialog.ESifre, Qt::Key_Return);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(TFLogin::LoginSucceeded);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(sdm.UserCode, u"A"_s);

    // Escape answered Yes ends the program.
    TFLogin second;
    second.show();
    QApplication::setActiveWindow(&second);
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QCOMPARE(second.EUserKodu->text(), u"A"_s);
    co.reply({endYes()});
    QTest::keyClick(second.EUserKodu, Qt::Key_Escape);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!second.isVisible());
    QVERIFY(Forms::ProgramEnding);
    QCOMPARE(sdm.UserLevel, 0);
}

void tst_Login::keyboardRoads_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed"); // into the shown dialog, from its code field
    QTest::addColumn<QString>("reply"); // the one prompt the typing raises, or none
    QTest::addColumn<QString>("focus"); // the field that has the focus after the prompt
    QTest::addColumn<QString>("kept");  // the code field's text after the prompt
    QTest::addColumn<QString>("then");  // typed next
    QTest::addColumn<QString>("user");  // logged in at the end; empty: the program ends
    const QString none;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "code, Enter, password, Enter"))
            << k << "a{Enter}pw{Enter}" << none << none << none << none << "A";
        // The password is selected, so typing it again replaces it.
        QTest::newRow(qPrintable(e + "wrong password typed again"))
            << k << "a{Enter}px{Enter}"
            << R"({"box":"ok","expect":"Şifreniz Hatalı"})"
            << "ESifre"
            << "A"
            << "pw{Enter}"
            << "A";
        QTest::newRow(qPrintable(e + "unknown code mended by Shift+Tab"))
            << k << "x{Enter}{Enter}"
            << R"({"box":"ok","expect":"Kullanıcı Kodunuz Bulunamadı."})"
            << "ESifre"
            << "X"
            << "{Shift+Tab}{Backspace}a{Tab}pw{Enter}"
            << "A";
        QTest::newRow(qPrintable(e + "old plain password"))
            << k << "b{Enter}eski{Enter}" << none << none << none << none << "B";
        QTest::newRow(qPrintable(e + "Esc answered Yes"))
            << k << "{Esc}"
            << R"({"box":"yes","expect":"Program Kapanacaktır ; Emin misiniz ?"})"
            << "EUserKodu"
            << "" << none << none;
    }
}

// The login by keyboard alone, with real key events into the shown dialog.
void tst_Login::keyboardRoads()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, reply);
    QFETCH(QString, focus);
    QFETCH(QString, kept);
    QFETCH(QString, then);
    QFETCH(QString, user);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUsers(sdm);
    sdm.UserCode.clear();

    TFLogin dialog;
    QVERIFY(UserInput::showActive(&dialog));
    QCOMPARE(UserInput::focused(&dialog), dialog.EUserKodu);
    co.reply(reply.isEmpty() ? QStringList() : QStringList{reply});
    UserInput::type(&dialog, typed);
    SHELL_VERIFY_PROMPTS(co);
    if (!focus.isEmpty() && !then.isEmpty()) {
        // Refused: the dialog stays, the user is put where the fault is, the typing kept.
        QVERIFY(dialog.isVisible());
        QCOMPARE(UserInput::focused(&dialog)->objectName(), focus);
        QCOMPARE(dialog.EUserKodu->text(), kept);
        QVERIFY(!TFLogin::LoginSucceeded);
        UserInput::type(&dialog, then);
        SHELL_VERIFY_PROMPTS(co);
    }
    QVERIFY(!dialog.isVisible());
    if (user.isEmpty()) {
        QCOMPARE(dialog.result(), 2);
        QVERIFY(Forms::ProgramEnding);
        QVERIFY(sdm.UserCode.isEmpty());
        return;
    }
    QCOMPARE(dialog.result(), 1);
    QVERIFY(TFLogin::LoginSucceeded);
    QCOMPARE(sdm.UserCode, user);
    // What was typed is what was checked (and, for an old password, stored as its hash).
    QVERIFY(UserPasswords::matches(storedPassword(sdm.DB, user), sdm.UserPassword));
    QVERIFY(PasswordHash::isHash(storedPassword(sdm.DB, user)));
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
