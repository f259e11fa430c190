// The small dialogs: the dialog base's keys and rights, the password change, the settings
// table (password settings kept as hashes, the cache emptied), messages between users, the
// company information and the password entry.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ShellForms.h"
#include "ShellTestSupport.h"
#include "ShellWidgets.h"
#include "TFConfig.h"
#include "TFMesaj.h"
#include "TFSifreD.h"
#include "TFSifreGir.h"
#include "TFSimple.h"
#include "TestDb.h"
#include "FormRoad.h"
#include "ZipEntry.h"
#include "data/TDDSetModel.h"
#include "secrets/Secrets.h"
#include "textreport/DataSetExport.h"
#include "ui/ScriptedPromptService.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "UserInput.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMemo.h"
#include "grid/GridView.h"
#include "report/ReportPreview.h"

using namespace Qt::StringLiterals;

using namespace ShellTest;

namespace {

// A dialog of the base with a data control and a data grid.
class TFDeneme : public TFSimple
{
public:
    // Marked as a data control by its dataField property, while EPlain carries no such mark.
    // baseRights compares the two: the first follows the user's rights, the second must stay
    // enabled. All three widgets are children of Panel3, so Qt deletes them with the dialog and
    // these pointers own nothing.
    QLineEdit *DBEKodu = nullptr;
    QLineEdit *EPlain = nullptr;
    QTableView *DBG = nullptr;
    TFDeneme()
    {
        setObjectName(u"FDeneme"_s);
        // The caption is also the key for rights: baseRights writes a USERD row whose FORM is this
        // same text, and baseKeys expects it in Panel2. Changing it here means changing it there
        // too.
        setWindowTitle(u"Deneme Diyaloğu"_s);
        DBEKodu = new QLineEdit(Panel3);
        DBEKodu->setProperty("dataField", u"KODU"_s);
        EPlain = new QLineEdit(Panel3);
        DBG = new QTableView(Panel3);
        DBG->setProperty("dataGrid", true);
        // The grid starts with an edit trigger set, so finding NoEditTriggers later shows that the
        // base took editing away.
        DBG->setEditTriggers(QAbstractItemView::DoubleClicked);
        clientLayout()->addWidget(DBEKodu);
        clientLayout()->addWidget(EPlain);
        clientLayout()->addWidget(DBG);
    }
};

// Turns a text into a quoted JSON string for the scripted replies. Only backslashes and quotes are
// escaped, so the text passed in must hold no line breaks or other control characters.
QString json(const QString &s)
{
    QString q = s;
    // Backslashes go first. The other way round, the backslash put before a quote would be doubled
    // itself and the quote would end the string early. A text such as a"b comes out as "a\"b".
    q.replace(QLatin1Char('\\'), u"\\\\"_s).replace(QLatin1Char('"'), u"\\\""_s);
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Reads the CONFIG table directly, past the settings cache and the grid's mask, so a test sees
// what is really stored. The blank after OMK belongs to the compared value, as in the filters
// given to the settings window.
QString configValue(TFSDM &sdm, const QString &section, const QString &key)
{
    return sdm.DB
        .scalar(
            u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND SECTIONSTR=? AND KEYNAME=?"_s,
            {section, key})
        .toString();
}

// Shows the window and waits until it is active, since keyboard focus is only dependable in an
// active window. QVERIFY returns from this helper alone: on a timeout the failure is recorded, but
// the calling test goes on.
void activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// Qt Test runs each private slot as a test, with the slot of the same name ending in _data
// supplying its rows. Each test builds its own TestCompany, usually queues replies for the dialogs
// to come, drives a form, and then compares the tables with what was entered.
class tst_SmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void baseKeys();
    void baseRights_data();
    void baseRights();
    void passwordChange_data();
    void passwordChange();
    void passwordChangeKeys();
    void configStoresHashes_data();
    void configStoresHashes();
    void configGridEditing();
    void secretSettings_data();
    void secretSettings();
    void secretsFoundInPlain_data();
    void secretsFoundInPlain();
    void settingsKeyKept();
    void messages_data();
    void messages();
    void readingMessages();
    void messagesKeyboardRoad_data();
    void messagesKeyboardRoad();
    void messageToEveryoneIsOneTransaction_data();
    void messageToEveryoneIsOneTransaction();
    void messagesOpenedModelessOrNew();
    void messageListPrinted_data() { TestDb::addEngineRows(); }
    void messageListPrinted();
    void configKeyboardRoad_data();
    void configKeyboardRoad();
    void hotelCard();
    void passwordEntry();
};

// Runs once before the first test. The tests open forms by class name given as text, such as
// OpenForm(u"TFSifreD"), so the registration has to come before them.
void tst_SmallDialogs::initTestCase()
{
    registerShellForms();
}

// Runs before each test and each data row. These are globals that outlive a form, so without the
// reset the outcome of one password dialog could be taken for that of the next.
void tst_SmallDialogs::init()
{
    Forms::ProgramEnding = false;
    PasswordDialogAccepted = false;
    PasswordDialogText.clear();
}

void tst_SmallDialogs::baseKeys()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFDeneme dialog;
    activate(&dialog);
    // The derived constructor sets the title after the base constructor has finished, so the base
    // cannot copy it while being constructed; this checks that it has caught up by the time the
    // dialog is shown.
    QCOMPARE(dialog.Panel2->text(), u"Deneme Diyaloğu"_s);
    dialog.DBEKodu->setFocus();
    // Enter moves on, Shift+Enter back; in a grid Enter stays there.
    QTest::keyClick(dialog.DBEKodu, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.EPlain);
    QTest::keyClick(dialog.EPlain, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(dialog.focusWidget(), dialog.DBEKodu);
    dialog.DBG->setFocus();
    QTest::keyClick(dialog.DBG, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.DBG);
    // Enter in the grid must not reach a default button either, which would close the dialog.
    QVERIFY(dialog.isVisible());
    // Escape is "&Vazgeç": result 2.
    QTest::keyClick(dialog.DBG, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // Neither of Qt's own codes: QDialog::Rejected is 0 and Accepted is 1. Callers here tell a
    // cancelled dialog (2) from a posted one (1), while list windows closed by "Kapat" give 0.
    QCOMPARE(dialog.result(), 2);
    SHELL_VERIFY_PROMPTS(co);
}

// With both switches on, a USERD row decides before the level does: level 7 with EKLE 0 may not
// post, level 0 with EKLE 1 may. Without a row the level decides, 0 refusing and 1 allowing. With
// either switch off nothing is checked, even if the row says 0.
void tst_SmallDialogs::baseRights_data()
{
    QTest::addColumn<bool>("switchOn"); // "Sipmle Formlar"/"Yetkilendirme"
    QTest::addColumn<bool>("securityOn");
    QTest::addColumn<int>("ekle"); // the group's EKLE for the caption; -1: no row
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("mayPost");

    QTest::newRow("switch off") << false << true << 0 << 1 << true;
    QTest::newRow("security off") << true << false << 0 << 1 << true;
    QTest::newRow("row without the right") << true << true << 0 << 7 << false;
    QTest::newRow("row with the right") << true << true << 1 << 0 << true;
    QTest::newRow("row with -1") << true << true << -2 << 0 << true; // -1 stored: true as well
    QTest::newRow("no row, level 0") << true << true << -1 << 0 << false;
    QTest::newRow("no row, level 1") << true << true << -1 << 1 << true;
}

void tst_SmallDialogs::baseRights()
{
    QFETCH(bool, switchOn);
    QFETCH(bool, securityOn);
    QFETCH(int, ekle);
    QFETCH(int, level);
    QFETCH(bool, mayPost);

    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // Setting, user and rights row are all in place before the dialog is created, because its
    // controls are checked right after show().
    setSetting(sdm, u"Sipmle Formlar"_s, u"Yetkilendirme"_s, switchOn ? u"1"_s : u"0"_s);
    sdm.SecurityOn = securityOn;
    sdm.GroupCode = u"MUH"_s;
    sdm.UserLevel = level;
    // In the test data -1 already means that there is no row, so a stored -1 needs a code of its
    // own: -2 is written as -1, while 0 and 1 are written as they are.
    if (ekle != -1)
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,EKLE) VALUES ('MUH','Deneme Diyaloğu',?)"_s,
                    {ekle == -2 ? -1 : ekle});

    TFDeneme dialog;
    dialog.show();
    QCOMPARE(dialog.BtnPost->isEnabled(), mayPost);
    QCOMPARE(dialog.DBEKodu->isEnabled(), mayPost);
    QVERIFY(dialog.EPlain->isEnabled()); // not a data control
    // Compares two booleans, so it fails both when a refused user can still edit in the grid and
    // when a permitted one cannot.
    QCOMPARE(dialog.DBG->editTriggers() == QAbstractItemView::NoEditTriggers, !mayPost);
    QVERIFY(dialog.BtnVazgec->isEnabled());
    dialog.BtnVazgec->click();
    QCOMPARE(dialog.result(), 2);
    SHELL_VERIFY_PROMPTS(co);
}

// An empty answer means that the dialog is refused before it asks for confirmation, and an empty
// message means that no box follows. "answered no" is the row with a question but no closing box.
void tst_SmallDialogs::passwordChange_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("answer");  // to the confirmation; empty: none asked
    QTest::addColumn<QString>("message"); // the box that follows
    QTest::addColumn<QString>("stored");  // the password that opens SIFRESI afterwards

    const QString done = u"Şifreniz Başarı ile Değiştirildi"_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // User, old and new password are typed in small letters and must still match A, PW and the
        // repeat YENI, so the input is taken in capitals. The i has to become a plain I: the row
        // "repeat differs" shows that YENİ counts as another password.
        QTest::newRow("changed " + e)
            << kind << u"a"_s << u"pw"_s << u"yeni"_s << u"YENI"_s << u"yes"_s << done << u"YENI"_s;
        // User B's password is stored as plain text, not as a hash. The old password must still be
        // accepted, and the change must leave a hash in its place.
        QTest::newRow("old plain password " + e) << kind << u"B"_s << u"ESKI"_s << u"YENI"_s
                                                 << u"YENI"_s << u"yes"_s << done << u"YENI"_s;
    }
    const DbKind file = DbKind::File;
    QTest::newRow("repeat differs")
        << file << u"A"_s << u"PW"_s << u"YENI"_s << u"YENİ"_s << QString()
        << u"Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."_s << u"PW"_s;
    QTest::newRow("unknown user") << file << u"X"_s << u"PW"_s << u"YENI"_s << u"YENI"_s
                                  << QString() << u"Kullanıcı Kodu Geçersiz."_s << u"PW"_s;
    QTest::newRow("old password wrong") << file << u"A"_s << u"PX"_s << u"YENI"_s << u"YENI"_s
                                        << QString() << u"Eski Şifreniz Hatalı"_s << u"PW"_s;
    QTest::newRow("answered no") << file << u"A"_s << u"PW"_s << u"YENI"_s << u"YENI"_s << u"no"_s
                                 << QString() << u"PW"_s;
}

// Builds the script from the row in the order the dialogs appear: the filled form, the
// confirmation, the result box, and a cancel if the form is still open. OpenForm then plays it
// through in one call, after which the stored password is read back.
void tst_SmallDialogs::passwordChange()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeat);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"A"_s, PasswordHash::hash(u"PW"_s), 3);
    addUser(sdm.DB, u"B"_s, u"ESKI"_s, 3);

    // The four values go in with one arg call, which replaces all markers in a single pass. With
    // chained calls, a %2 inside the first value would be filled by the second.
    QStringList replies{
        uR"({"window":"FSifreD","set":{"EUser":%1,"EESifre":%2,"EYSifre":%3,"EYSifre2":%4},"press":"BtnPost"})"_s
            .arg(json(user), json(oldPassword), json(newPassword), json(repeat))};
    if (!answer.isEmpty())
        replies
            << uR"({"box":"%1","expect":"Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"})"_s
                   .arg(answer);
    if (!message.isEmpty())
        replies << uR"({"box":"ok","expect":%1})"_s.arg(json(message));
    // Derived from the expected password: PW is what user A starts with, so any other value means
    // a change. A new row for a successful change must therefore not use PW as its new password.
    const bool changed = stored != "PW"_L1;
    // The dialog stays open after an error or a No.
    if (!changed)
        replies << R"({"window":"FSifreD","press":"BtnVazgec"})";
    co.reply(replies);
    QCOMPARE(sdm.OpenForm(u"TFSifreD"_s, 0, true), changed ? 1 : 2);
    SHELL_VERIFY_PROMPTS(co);

    // The unknown user X falls to A as well, so that row checks that A's password was left
    // untouched. A small "a" is raised to the stored code first.
    const QString code = user.toUpper() == "B"_L1 ? u"B"_s : u"A"_s;
    const QString now = storedPassword(sdm.DB, code);
    if (code == "B"_L1 && !changed) {
        QCOMPARE(now, u"ESKI"_s);
    } else {
        // The hash is checked with verify against the expected password, not compared as text, so
        // the test does not depend on how a hash is written.
        QVERIFY2(PasswordHash::isHash(now), qPrintable(now));
        QVERIFY(PasswordHash::verify(now, stored));
    }
    // The dialog must leave the session's user table closed, whichever way it ended.
    QVERIFY(!sdm.tUser.Active());
}

void tst_SmallDialogs::passwordChangeKeys()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFSifreD dialog;
    activate(&dialog);
    dialog.EUser->setFocus();
    QTest::keyClicks(dialog.EUser, u"ab"_s);
    // The capitals appear while typing, not first on posting.
    QCOMPARE(dialog.EUser->text(), u"AB"_s);
    QTest::keyClick(dialog.EUser, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.EESifre);
    QTest::keyClick(dialog.EESifre, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.EYSifre);
    // Key_Enter is the key of the number pad and Key_Return the main one; the dialog has to treat
    // both alike.
    QTest::keyClick(dialog.EYSifre, Qt::Key_Enter, Qt::ShiftModifier);
    QCOMPARE(dialog.focusWidget(), dialog.EESifre);
    // An empty code only puts the focus on it.
    dialog.EUser->clear();
    // No reply has been queued in this test, so the empty code must be handled without any message
    // box.
    dialog.BtnPost->click();
    QCOMPARE(dialog.focusWidget(), dialog.EUser);
    QVERIFY(dialog.isVisible());
    SHELL_VERIFY_PROMPTS(co);
}

void tst_SmallDialogs::configStoresHashes_data()
{
    TestDb::addEngineRows();
}

void tst_SmallDialogs::configStoresHashes()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The settings editor behind the system password (none set yet: empty is right).
    co.reply(
        {R"({"input":""})",
         R"({"window":"FConfig","set":{"DBG":[{"SECTIONSTR":"Sistem","KEYNAME":"Sistem Şifresi","VALUESTR":"gizli"},{"SECTIONSTR":"Sistem","KEYNAME":"Karşı Kod Anahtarı","VALUESTR":"042"}]},"press":"AEkle"})",
         R"({"input":"Sistem"})", R"({"input":"Mali Kontrol Şifresi"})", R"({"input":"mali"})",
         R"({"window":"FConfig","press":"AEkle"})", R"({"input":"Genel"})", R"({"input":"Not"})",
         R"({"input":"açık metin"})", R"({"window":"FConfig","press":"Kapat"})"});
    sdm.EditConfigTable();
    SHELL_VERIFY_PROMPTS(co);

    // What each stored hash has to verify against. The counter-code key was typed as 042 but is
    // kept as the number 42, so its leading zero is gone before hashing.
    const struct
    {
        const char16_t *key;
        const char16_t *plain;
    } passwords[] = {{u"Sistem Şifresi", u"gizli"},
                     {u"Karşı Kod Anahtarı", u"42"},
                     {u"Mali Kontrol Şifresi", u"mali"}};
    for (const auto &p : passwords) {
        const QString stored = configValue(sdm, u"Sistem"_s, QString::fromUtf16(p.key));
        QVERIFY2(PasswordHash::isHash(stored),
                 qPrintable(QString::fromUtf16(p.key) + ": "_L1 + stored));
        QVERIFY(PasswordHash::verify(stored, QString::fromUtf16(p.plain)));
    }
    QCOMPARE(configValue(sdm, u"Genel"_s, u"Not"_s), u"açık metin"_s);
    // The rights checks take the stored hash.
    co.reply({R"({"input":"gizli"})"});
    QVERIFY(sdm.CheckSystemPassword());
    SHELL_VERIFY_PROMPTS(co);

    // Closing the window itself empties the cache: a stale value is read anew.
    sdm.CacheSetting(u"Genel"_s, u"Renk"_s, u"Kırmızı"_s);
    co.reply(
        {R"({"window":"FConfig","set":{"DBG":[{"SECTIONSTR":"Genel","KEYNAME":"Renk","VALUESTR":"Mavi"}]},"press":"Kapat"})"});
    QCOMPARE(sdm.OpenForm(u"TFConfig"_s, 0, true, u"PROGNAME='OMK '"_s), 0);
    SHELL_VERIFY_PROMPTS(co);
    // The last argument is the default, and it equals the stale cached value. Mavi can therefore
    // come only from the table; a cache that was not emptied would give Kırmızı.
    QCOMPARE(sdm.GetSetting(u"Genel"_s, u"Renk"_s, u"Kırmızı"_s), u"Mavi"_s);
}

// Works on the grid's model directly, without scripted replies, to look at single cells: what is
// written, what is shown and what happens when the key of a row changes.
void tst_SmallDialogs::configGridEditing()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.WriteConfigValue(u"Sistem"_s, u"Raporlama Şifresi"_s, QString());
    sdm.WriteConfigValue(u"Sistem"_s, u"Log Tutma Aktif"_s, u"0"_s);

    TFConfig window;
    // The filter is set before show(), so the list opens with the rows of this section alone. Both
    // settings were written earlier for the same reason.
    window.ListDataSet()->eFilter = u"SECTIONSTR='Sistem'"_s;
    window.show();
    TDDSetModel *model = qobject_cast<TDDSetModel *>(window.DBG->model());
    QVERIFY(model);
    const int valueColumn = model->columnOfField(u"VALUESTR"_s);
    QVERIFY(valueColumn >= 0);
    // -1 is the answer for a field without a column, which is also why the value column is checked
    // for being at least 0 before it is used as an index.
    QCOMPARE(model->columnOfField(u"CONFIGID"_s), -1); // hidden
    QCOMPARE(model->headerData(valueColumn, Qt::Horizontal).toString(), u"Değer"_s);
    // Finds a row by its key through the dataset and uses the number in the model, which works
    // because both count rows alike. A key that is not there gives -1, so the results are checked
    // before use.
    const auto rowOf = [&](const QString &key) {
        TDDSet *ds = window.ListDataSet();
        for (int row = 0; row < model->rowCount(); ++row)
            if (ds->ValueAt(row, ds->FieldIndex(u"KEYNAME"_s)).toString() == key)
                return row;
        return -1;
    };

    const int passwordRow = rowOf(u"Raporlama Şifresi"_s);
    const int plainRow = rowOf(u"Log Tutma Aktif"_s);
    QVERIFY(passwordRow >= 0 && plainRow >= 0);
    // setData writes through to the table at once; the values are read back from CONFIG right
    // after it with no separate save.
    QVERIFY(model->setData(model->index(passwordRow, valueColumn), u"rapor"_s, Qt::EditRole));
    QVERIFY(model->setData(model->index(plainRow, valueColumn), u"1"_s, Qt::EditRole));
    const QString stored = configValue(sdm, u"Sistem"_s, u"Raporlama Şifresi"_s);
    QVERIFY(PasswordHash::verify(stored, u"rapor"_s));
    QCOMPARE(configValue(sdm, u"Sistem"_s, u"Log Tutma Aktif"_s), u"1"_s);
    // The password shows masked; the hash is what the cell holds, and leaving it is no change.
    QCOMPARE(model->data(model->index(passwordRow, valueColumn), Qt::DisplayRole).toString(),
             u"********"_s);
    // Writing the stored hash back must be recognised and left alone. Hashing it again would make
    // a hash of the hash, and "rapor" would no longer verify.
    QVERIFY(model->setData(model->index(passwordRow, valueColumn), stored, Qt::EditRole));
    QCOMPARE(configValue(sdm, u"Sistem"_s, u"Raporlama Şifresi"_s), stored);
    // A plain value that becomes a password setting by its key is hashed then.
    const int keyColumn = model->columnOfField(u"KEYNAME"_s);
    // The row still holds the 1 written above. Renaming its key makes it a password setting, so
    // that 1 is now expected as a hash although the value cell was not touched.
    QVERIFY(model->setData(model->index(plainRow, keyColumn), u"Sql Goruntule"_s, Qt::EditRole));
    QVERIFY(PasswordHash::verify(configValue(sdm, u"Sistem"_s, u"Sql Goruntule"_s), u"1"_s));
    SHELL_VERIFY_PROMPTS(co);
}

// The typed values are later searched as substrings in the trace, the log and the export, so they
// have to be unlikely to turn up there by chance; a short one such as 42 could match an ordinary
// number. Only the counter-code key differs between typed and plain: 0424242 is kept as 424242.
void tst_SmallDialogs::secretSettings_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("plain"); // what the stored form stands for
    const struct
    {
        const char *name;
        const char16_t *section, *key, *typed, *plain;
    } rows[] = {
        {"gateway", u"SMS", u"SMS Şifre", u"Ağ1Geçidi", u"Ağ1Geçidi"},
        {"system", u"Sistem", u"Sistem Şifresi", u"Sistem9Gizli", u"Sistem9Gizli"},
        {"finance", u"Sistem", u"Mali Kontrol Şifresi", u"Mali7Gizli", u"Mali7Gizli"},
        {"mark", u"01 Demirbas Entegrasyonu", u"Muhasebe İşareti Değiştirme Şifresi",
         u"İşaret5Gizli", u"İşaret5Gizli"},
        {"counter-code key", u"Sistem", u"Karşı Kod Anahtarı", u"0424242", u"424242"},
    };
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::addRow("%s %s", r.name, qPrintable(TestDb::engineName(kind)))
                << kind << QString::fromUtf16(r.section) << QString::fromUtf16(r.key)
                << QString::fromUtf16(r.typed) << QString::fromUtf16(r.plain);
}

// Every kind of secret setting, added by "Ekle" and typed over in the grid: kept in its form
// (a hash, or sealed), shown masked, and found afterwards in no trace, change-log row or
// export, nor in its stored form.
void tst_SmallDialogs::secretSettings()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, plain);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.eUserCode = u"S (WS1)"_s; // each change writes its change-log row
    const QString trace = co.path(u"trace.jsonl"_s);
    // A prompt service of its own replaces the company's, because this one records its steps in a
    // trace file that is searched at the end. Its three replies answer the questions of "Ekle":
    // section, key and a first value.
    ScriptedPromptService prompts(QStringList{u"{\"input\":%1}"_s.arg(json(section)),
                                              u"{\"input\":%1}"_s.arg(json(key)),
                                              uR"({"input":"İlk1Değer"})"_s},
                                  trace);
    PromptService::install(&prompts);
    QStringList storedForms;
    QString exported;
    {
        TFConfig window;
        window.ListDataSet()->eFilter = u"PROGNAME='OMK '"_s;
        window.show();
        window.AEkleExecute();
        // The stored form is taken twice, here after adding and again after typing over in the
        // grid, as the two ways in must both protect the value.
        storedForms << configValue(sdm, section, key);
        TDDSet &ds = *window.ListDataSet();
        int row = 0;
        // Looks for the new row among the fetched ones; the check below stops the test if the loop
        // ran to the end without finding it.
        while (row < ds.FetchedCount() &&
               ds.ValueAt(row, ds.FieldIndex(u"KEYNAME"_s)).toString() != key)
            ++row;
        QVERIFY(row < ds.FetchedCount());
        QAbstractItemModel *model = window.DBG->model();
        const QModelIndex value = model->index(row, window.DBG->columnOfField(u"VALUESTR"_s));
        QVERIFY(model->setData(value, typed, Qt::EditRole));
        storedForms << configValue(sdm, section, key);
        QCOMPARE(value.data().toString(), u"********"_s);
        // The list read again, then its dataset's export.
        window.RequeryList();
        const QString book = co.path(u"Liste.xlsx"_s);
        QVERIFY(DataSetExport::exportVisibleFieldsToXlsx(ds, u"Liste"_s, QString(), book,
                                                         QDateTime::currentDateTime()));
        // An xlsx file may keep its texts in the sheet itself or in the shared strings, so both
        // parts are searched.
        exported = QString::fromUtf8(zipEntry(book, "xl/worksheets/sheet1.xml") +
                                     zipEntry(book, "xl/sharedStrings.xml"));
        // Proves that the row really reached the export. Without it, an empty export would pass
        // the search for secrets below.
        QVERIFY(exported.contains(key));
    }
    // Put back before the local service goes out of scope, so that no later prompt reaches a
    // destroyed object.
    PromptService::install(&co.prompts());
    QVERIFY(prompts.allConsumed());
    for (const QString &stored : storedForms)
        QVERIFY2(TFSDM::IsStoredSecretForm(stored), qPrintable(stored));
    QVERIFY(storedForms.at(0) != storedForms.at(1));
    // The two kinds need different proof: a sealed value can be opened and compared, a hash can
    // only be checked against the plain text.
    if (TFSDM::SecretSettingKind(section, key) == TFSDM::SecretKind::Sealed)
        QCOMPARE(sdm.ReadSealedSetting(section, key), plain);
    else
        QVERIFY(PasswordHash::verify(storedForms.at(1), plain));

    QFile f(trace);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString log = FormRoad::rows(sdm.DB, u"SELECT * FROM LOG"_s).join(u'\n');
    // As with the export, this makes sure that there are CONFIG entries in the change log to
    // search; finding no secret in an empty log would prove nothing.
    QVERIFY(log.contains(u"CONFIG"_s));
    const struct
    {
        const char *where;
        QString text;
    } places[] = {{"trace", QString::fromUtf8(f.readAll())}, {"LOG", log}, {"export", exported}};
    // Searches each place for both plain values and both stored forms. Case is ignored, so a
    // secret written in capitals is found too, and plain is searched beside typed because the kept
    // number lacks the leading zero.
    for (const auto &p : places)
        for (const QString &secret :
             {u"İlk1Değer"_s, typed, plain, storedForms.at(0), storedForms.at(1)})
            QVERIFY2(!p.text.contains(secret, Qt::CaseInsensitive),
                     qPrintable(QLatin1String(p.where) + u": "_s + secret));
}

void tst_SmallDialogs::secretsFoundInPlain_data()
{
    TestDb::addEngineRows();
}

// Secrets left in plain by an older program, or sealed by it with the user's own key, take
// their form at login; the checks and the SMS password still take them.
void tst_SmallDialogs::secretsFoundInPlain()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Each row pairs what lies in the table with what must work after the conversion. The
    // counter-code key 042 has to verify as 42, as if it had been typed in the settings window.
    const struct
    {
        const char16_t *section, *key, *stored, *plain;
    } rows[] = {
        {u"SMS", u"SMS Şifre", u"Eski5Geçit", u"Eski5Geçit"},
        {u"Sistem", u"Sistem Şifresi", u"Eski5Sistem", u"Eski5Sistem"},
        {u"Sistem", u"Karşı Kod Anahtarı", u"042", u"42"},
        {u"02 Demirbas Entegrasyonu", u"Amortisman Muhasebe İşareti Değiştirme Şifresi",
         u"Eski5Amortisman", u"Eski5Amortisman"},
        {u"Genel", u"Not", u"Eski5Açık", u"Eski5Açık"}, // no secret: stays as it is
    };
    for (const auto &r : rows)
        sdm.WriteConfigValue(QString::fromUtf16(r.section), QString::fromUtf16(r.key),
                             QString::fromUtf16(r.stored));
    sdm.StoreSecretSettings();
    for (const auto &r : rows) {
        const QString section = QString::fromUtf16(r.section), key = QString::fromUtf16(r.key);
        const QString stored = configValue(sdm, section, key);
        // The kind decides the check: a hash is verified, a sealed value opened, and a setting
        // that is no secret must equal its old text exactly.
        switch (TFSDM::SecretSettingKind(section, key)) {
        case TFSDM::SecretKind::Hashed:
            QVERIFY(PasswordHash::verify(stored, QString::fromUtf16(r.plain)));
            break;
        case TFSDM::SecretKind::Sealed:
            QVERIFY(Secrets::isSealed(stored));
            QCOMPARE(sdm.ReadSealedSetting(section, key), QString::fromUtf16(r.plain));
            break;
        default: QCOMPARE(stored, QString::fromUtf16(r.stored));
        }
    }
    // The converted system password is also tried through the real question, not just against its
    // hash.
    co.reply({R"({"input":"Eski5Sistem"})"});
    QVERIFY(sdm.CheckSystemPassword());
    SHELL_VERIFY_PROMPTS(co);

    // Sealed by the older program with the key file of this user: opened once, then sealed
    // with the company's key; one of another user's key stays and opens nowhere.
    sdm.WriteConfigValue(u"SMS"_s, u"SMS Şifre"_s, Secrets::protect(u"Eski6Geçit"_s));
    sdm.StoreSecretSettings();
    QVERIFY(Secrets::isSealed(configValue(sdm, u"SMS"_s, u"SMS Şifre"_s)));
    QCOMPARE(sdm.ReadSealedSetting(u"SMS"_s, u"SMS Şifre"_s), u"Eski6Geçit"_s);
}

// The row of the settings key is shown masked and can be neither edited nor deleted: the
// sealed settings open with it.
void tst_SmallDialogs::settingsKeyKept()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.WriteConfigValue(u"SMS"_s, u"SMS Şifre"_s, u"Geçit1"_s);
    QCOMPARE(sdm.ReadSealedSetting(u"SMS"_s, u"SMS Şifre"_s), u"Geçit1"_s);
    // This test writes no key row itself, yet one must exist once a sealed setting has been
    // written and read. Its value is kept for comparison after the refused deletion.
    const QString key = configValue(sdm, u"Sistem"_s, TFSDM::SettingsKeyName);
    QVERIFY(Secrets::isSharedKey(key));

    TFConfig window;
    window.ListDataSet()->eFilter = u"PROGNAME='OMK '"_s;
    window.show();
    TDDSet &ds = *window.ListDataSet();
    // The search below looks only at fetched rows, so all are fetched first; otherwise the key row
    // could be missed in a long table.
    ds.FetchAll();
    int row = 0;
    while (row < ds.FetchedCount() &&
           ds.ValueAt(row, ds.FieldIndex(u"KEYNAME"_s)).toString() != TFSDM::SettingsKeyName)
        ++row;
    QVERIFY(row < ds.FetchedCount());
    QAbstractItemModel *model = window.DBG->model();
    for (const char *field : {"KEYNAME", "VALUESTR"}) {
        const QModelIndex cell = model->index(row, window.DBG->columnOfField(QLatin1String(field)));
        QVERIFY(!(model->flags(cell) & Qt::ItemIsEditable));
    }
    QCOMPARE(model->index(row, window.DBG->columnOfField(u"VALUESTR"_s)).data().toString(),
             u"********"_s);
    co.reply({R"({"box":"ok","expect":"Bu anahtar silinemez"})"});
    // Delete takes no row, it works on the current one, so the key row has to be made current
    // first. After the box it ends with OperationAborted, and the row must still be there.
    ds.MoveTo(row);
    QVERIFY_THROWS_EXCEPTION(OperationAborted, ds.Delete());
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(configValue(sdm, u"Sistem"_s, TFSDM::SettingsKeyName), key);
    // Opening the sealed password once more shows that the key is still usable, not just present.
    QCOMPARE(sdm.ReadSealedSetting(u"SMS"_s, u"SMS Şifre"_s), u"Geçit1"_s);
}

void tst_SmallDialogs::messages_data()
{
    TestDb::addEngineRows();
}

void tst_SmallDialogs::messages()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"S"_s, QString(), 7, QString(), QString(), u"Sistem"_s);
    addUser(sdm.DB, u"A"_s, QString(), 1, QString(), QString(), u"Ali"_s);
    addUser(sdm.DB, u"B"_s, QString(), 1, QString(), QString(), u"Berk"_s);
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;

    // Four messages are begun. The first is refused for lack of a receiver and then saved with a
    // name alone, which must end up as code A. The second goes to all three users, and the third
    // is given up. That leaves 1 + 3 = 4 rows, with none holding "vazgeçilen".
    co.reply(
        {R"({"window":"FMesaj","press":"AEkle"})",
         // No receiver: refused, the message stays on the page.
         R"({"window":"FMesaj","set":{"MemoMesaj":"Merhaba\nAli"},"press":"BtnKaydet"})",
         R"({"box":"ok","expect":"Lütfen Mesajı ALacak Olanın Adını Giriniz."})",
         R"({"window":"FMesaj","set":{"CBAlanAdi":"Ali"},"press":"BtnKaydet"})",
         R"({"window":"FMesaj","press":"AEkle"})",
         R"({"window":"FMesaj","set":{"cbAll":true,"MemoMesaj":"Toplantı"},"press":"BtnKaydet"})",
         R"({"window":"FMesaj","press":"AEkle"})",
         R"({"window":"FMesaj","set":{"CBAlanKodu":"B","MemoMesaj":"vazgeçilen"},"press":"BtnVazgec"})",
         R"({"window":"FMesaj","press":"Kapat"})"});
    QCOMPARE(sdm.OpenForm(u"TFMesaj"_s, 0, true), 0); // "&Kapat" of the entry forms
    SHELL_VERIFY_PROMPTS(co);

    QSqlQuery q =
        sdm.DB.exec(u"SELECT ALAN, GONDEREN, OKUNDU, MESAJ, TARIH FROM MESAJ ORDER BY ID"_s);
    QStringList rows;
    while (q.next()) {
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(QLatin1Char('|'));
        // The time of sending depends on the clock, so it is only checked for being filled in.
        QVERIFY(!q.value(4).isNull());
    }
    // "Herkese Gönder" writes to every user, the sender too.
    QCOMPARE(rows, (QStringList{u"A|S|0|Merhaba\nAli"_s, u"A|S|0|Toplantı"_s, u"B|S|0|Toplantı"_s,
                                u"S|S|0|Toplantı"_s}));
}

void tst_SmallDialogs::readingMessages()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"A"_s, QString(), 1, QString(), QString(), u"Ali"_s);
    addUser(sdm.DB, u"B"_s, QString(), 1, QString(), QString(), u"Berk"_s);
    // Sender, receiver, text. Two go to A and one is written by A, which must not appear in A's
    // own list.
    const char *messages[][3] = {{"B", "A", "ilk"}, {"B", "A", "ikinci"}, {"A", "B", "Berk'e"}};
    for (const auto &m : messages)
        sdm.DB.exec(u"INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU,MESAJ,TARIH) VALUES (?,?,0,?,?)"_s,
                    {QLatin1String(m[0]), QLatin1String(m[1]), QString::fromUtf8(m[2]),
                     QDateTime(QDate(2024, 5, 1), QTime(10, 0))});
    sdm.UserCode = u"A"_s;
    sdm.UserLevel = 1;

    TFMesaj window;
    window.show();
    TDDSet *list = window.ListDataSet();
    QCOMPARE(list->RecordCount(), 2); // A's unread ones
    // Picks the message by its text, since the test assumes nothing about the order of the list.
    // "Yenile" then opens the current row.
    for (int row = 0; row < list->RecordCount(); ++row)
        if (list->ValueAt(row, list->FieldIndex(u"MESAJ"_s)).toString() == "ilk"_L1)
            window.DBG->setCurrentIndex(window.DBG->model()->index(row, 0));
    window.AYenile->trigger();
    QCOMPARE(window.PC->currentIndex(), 1);
    QCOMPARE(window.BtnKaydet->text(), u"Okudum"_s);
    QCOMPARE(window.DBEGonderen->text(), u"Berk"_s);
    QVERIFY(!window.cbAll->isVisibleTo(&window));
    QVERIFY(window.DBCBOkundu->isVisibleTo(&window));
    // "Okudum" marks the message as read and returns to the list, which shows unread ones by
    // default, so its count falls from 2 to 1.
    window.BtnKaydet->click();
    QCOMPARE(window.PC->currentIndex(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT OKUNDU FROM MESAJ WHERE MESAJ='ilk'"_s).toInt(), 1);
    QCOMPARE(list->RecordCount(), 1);
    // The read ones too.
    window.CBHepsi->click();
    QCOMPARE(list->RecordCount(), 2);
    window.CBHepsi->click();
    QCOMPARE(list->RecordCount(), 1);
    window.done(1);

    // A level-7 user sees every message.
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;
    TFMesaj all;
    all.show();
    // The three include "ilk", already marked as read, and the one addressed to B, although
    // CBHepsi has not been ticked in this window.
    QCOMPARE(all.ListDataSet()->RecordCount(), 3);
    SHELL_VERIFY_PROMPTS(co);
}

namespace {

// Three users, S of level 7 logged in.
void addThreeUsers(TFSDM &sdm)
{
    addUser(sdm.DB, u"S"_s, QString(), 7, QString(), QString(), u"Sistem"_s);
    addUser(sdm.DB, u"A"_s, QString(), 1, QString(), QString(), u"Ali"_s);
    addUser(sdm.DB, u"B"_s, QString(), 1, QString(), QString(), u"Berk"_s);
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;
}

// One text per message: receiver, sender, read mark and message. Sorting by receiver first keeps
// the result independent of the order in which receivers were written; the time is left out
// because it varies.
QStringList messageRows(TFSDM &sdm)
{
    QSqlQuery q =
        sdm.DB.exec(u"SELECT ALAN, GONDEREN, OKUNDU, MESAJ FROM MESAJ ORDER BY ALAN, ID"_s);
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

// Gives what the grid displays, so it also works for columns such as ALANADI, where a name is
// shown for a stored code.
QString cellText(GridView *grid, int row, const QString &field)
{
    return grid->model()->index(row, grid->columnOfField(field)).data().toString();
}

} // namespace

void tst_SmallDialogs::messagesKeyboardRoad_data()
{
    TestDb::addEngineRows();
}

// S writes to Ali by keys and to everyone by a tick; Ali reads his and marks one read.
void tst_SmallDialogs::messagesKeyboardRoad()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addThreeUsers(sdm);
    {
        // The form lives in a block of its own, so it is gone before the user changes to A and the
        // next form starts with A's rights.
        TFMesaj form;
        QVERIFY(UserInput::showActive(&form));
        UserInput::type(&form, u"{Alt+E}"_s);
        QCOMPARE(form.CurrentPage(), 1);
        QCOMPARE(form.BtnKaydet->text(), u"Gönder"_s);
        QVERIFY(form.cbAll->isVisibleTo(&form));
        QVERIFY(!form.DBCBOkundu->isVisibleTo(&form));
        QCOMPARE(form.DBEGonderen->text(), u"Sistem"_s);
        // The receiver by name; the code box follows.
        form.CBAlanAdi->setFocus();
        UserInput::type(&form, u"Ali"_s);
        // The receiver's name and code stand for one value: choosing Ali must bring up A without
        // touching the code box.
        QCOMPARE(form.CBAlanKodu->currentText(), u"A"_s);
        // Enter in the memo is a new line.
        UserInput::click(form.MemoMesaj);
        UserInput::type(&form, u"Merhaba{Enter}Ali"_s);
        // In other controls Enter moves the focus on; the memo has to keep it, or a message could
        // not have a second line.
        QCOMPARE(UserInput::focused(&form), form.MemoMesaj);
        UserInput::click(form.BtnKaydet);
        QCOMPARE(form.CurrentPage(), 0);
        QCOMPARE(form.ListDataSet()->RecordCount(), 1);
        QCOMPARE(cellText(form.DBG, 0, u"ALANADI"_s), u"Ali"_s);
        QCOMPARE(cellText(form.DBG, 0, u"GONDERENADI"_s), u"Sistem"_s);

        UserInput::type(&form, u"{Alt+E}"_s);
        UserInput::click(form.MemoMesaj);
        UserInput::type(&form, u"Toplantı"_s);
        UserInput::click(form.cbAll);
        UserInput::click(form.BtnKaydet);
        QCOMPARE(form.CurrentPage(), 0);
        // The first message and one for each of the three users. S sees them all because of level
        // 7, not as their sender.
        QCOMPARE(form.ListDataSet()->RecordCount(), 4);
        SHELL_VERIFY_PROMPTS(co);
    }
    QCOMPARE(messageRows(sdm), (QStringList{u"A|S|0|Merhaba\nAli"_s, u"A|S|0|Toplantı"_s,
                                            u"B|S|0|Toplantı"_s, u"S|S|0|Toplantı"_s}));

    sdm.UserCode = u"A"_s;
    sdm.UserLevel = 1;
    TFMesaj form;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.ListDataSet()->RecordCount(), 2);
    // Clicking a cell makes row 0 current for "{Alt+Y}". Either of A's two messages may be there,
    // so the text is read from the memo below and used to find the row whose read mark is checked.
    UserInput::clickCell(form.DBG,
                         form.DBG->model()->index(0, form.DBG->columnOfField(u"TARIH"_s)));
    UserInput::type(&form, u"{Alt+Y}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.BtnKaydet->text(), u"Okudum"_s);
    QVERIFY(!form.cbAll->isVisibleTo(&form));
    QVERIFY(form.MemoMesaj->isReadOnly());
    const QString read = form.MemoMesaj->toPlainText();
    UserInput::click(form.BtnKaydet);
    QCOMPARE(form.CurrentPage(), 0);
    QCOMPARE(form.ListDataSet()->RecordCount(), 1);
    QCOMPARE(
        sdm.DB.scalar(u"SELECT OKUNDU FROM MESAJ WHERE ALAN='A' AND MESAJ=?"_s, {read}).toInt(), 1);
    // A point near the left edge, on the tick box itself. The middle of a wide check box can lie
    // beyond its label, where a click does nothing.
    const QPoint box(8, form.CBHepsi->height() / 2);
    UserInput::click(form.CBHepsi, box);
    QCOMPARE(form.ListDataSet()->RecordCount(), 2);
    UserInput::click(form.CBHepsi, box);
    QCOMPARE(form.ListDataSet()->RecordCount(), 1);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_SmallDialogs::messageToEveryoneIsOneTransaction_data()
{
    TestDb::addEngineRows();
}

// The second receiver's row is refused: none of the three is written.
void tst_SmallDialogs::messageToEveryoneIsOneTransaction()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addThreeUsers(sdm);
    sdm.DB.exec(u"INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU,MESAJ) VALUES ('S','B',1,'eski')"_s);
    // With an S to B message already stored, the unique index refuses a second one. The rows are
    // written in code order, so A's goes in first and B's fails, and the transaction has to take
    // A's back as well.
    sdm.DB.exec(u"CREATE UNIQUE INDEX UX_MESAJ_TEST ON MESAJ (ALAN, GONDEREN)"_s);
    co.reply({R"({"box":"ok"})"});
    TFMesaj form;
    QVERIFY(UserInput::showActive(&form));
    UserInput::type(&form, u"{Alt+E}"_s);
    UserInput::click(form.MemoMesaj);
    UserInput::type(&form, u"Toplantı"_s);
    UserInput::click(form.cbAll);
    UserInput::click(form.BtnKaydet);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(messageRows(sdm), QStringList{u"B|S|1|eski"_s});
    // After the failure the form is back on the list, not left on the entry page, and shows just
    // the older message.
    QCOMPARE(form.CurrentPage(), 0);
    QCOMPARE(form.ListDataSet()->RecordCount(), 1);
}

// "Mesaj Listesi" in tab mode is modeless with its tab; "Mesa&j" starts a new one, modal.
void tst_SmallDialogs::messagesOpenedModelessOrNew()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addThreeUsers(sdm);
    sdm.FormsInTabs = true;
    QCOMPARE(sdm.OpenForm(u"TFMesaj"_s, 0, false), 0);
    // A QPointer turns null if the dialog is deleted on closing, so it never dangles in this test.
    QPointer<QDialog> list = Forms::FindForm(u"FMesaj"_s);
    QVERIFY(list && list->isVisible() && !list->isModal());
    QVERIFY(Forms::FormTabs().tabNames().contains(u"FMesaj"_s));
    list->close();
    // Lets pending events run, so that the work left over from closing is finished before the tab
    // mode is switched off.
    UserInput::settle();
    sdm.FormsInTabs = false;

    co.reply(
        {R"({"window":"FMesaj","set":{"CBAlanKodu":"B","MemoMesaj":"Yeni"},"press":"BtnKaydet"})"});
    // With -1 the form opens straight on a new message: the script fills it in without pressing
    // "Ekle". Saving then closes the form with result 1, whereas the list opened with 0 stays open
    // after a save and ends with 0 on "Kapat".
    QCOMPARE(sdm.OpenForm(u"TFMesaj"_s, -1, true), 1);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(messageRows(sdm), QStringList{u"B|S|0|Yeni"_s});
}

void tst_SmallDialogs::configKeyboardRoad_data()
{
    TestDb::addEngineRows();
}

// A value typed into the list grid, a row added by its questions, closing empties the cache.
void tst_SmallDialogs::configKeyboardRoad()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    sdm.WriteConfigValue(u"Genel"_s, u"Renk"_s, u"Kırmızı"_s);
    // The cache is filled with the old value on purpose. After Mavi is typed, table and cache
    // differ, and the last check shows which of them is read once the window is closed.
    sdm.CacheSetting(u"Genel"_s, u"Renk"_s, u"Kırmızı"_s);
    TFConfig form;
    form.ListDataSet()->eFilter = u"SECTIONSTR='Genel'"_s;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.ListDataSet()->RecordCount(), 1);
    UserInput::clickCell(form.DBG,
                         form.DBG->model()->index(0, form.DBG->columnOfField(u"VALUESTR"_s)));
    UserInput::type(&form, u"Mavi{Enter}"_s);
    QCOMPARE(configValue(sdm, u"Genel"_s, u"Renk"_s), u"Mavi"_s);

    // The replies are queued before the key is sent, because "{Alt+E}" asks its three questions
    // while it is being handled.
    co.reply({R"({"input":"Genel"})", R"({"input":"Not"})", R"({"input":"açık"})"});
    UserInput::type(&form, u"{Alt+E}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(configValue(sdm, u"Genel"_s, u"Not"_s), u"açık"_s);
    // The new row belongs to the section Genel, so it passes the filter and shows up in the open
    // list: 1 + 1 = 2.
    QCOMPARE(form.ListDataSet()->RecordCount(), 2);
    UserInput::type(&form, u"{Alt+K}"_s);
    QVERIFY(!form.isVisible());
    QCOMPARE(sdm.GetSetting(u"Genel"_s, u"Renk"_s, u"Kırmızı"_s), u"Mavi"_s);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_SmallDialogs::hotelCard()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString saved =
        uR"({"box":"ok","expect":"Otel Bilgileri Kaydedilmiştir; Raporlarda Bu Bilgiler Dikkate Alınacaktır."})"_s;
    // The three are required in order; a missing one keeps the dialog open.
    co.reply({R"({"window":"FOtel","set":{"OTELADI":"Deniz Otel"},"press":"BtnPost"})",
              R"({"window":"FOtel","set":{"ODASAYI":"40"},"press":"BtnPost"})",
              R"({"window":"FOtel","set":{"KISISAYI":"80"},"press":"BtnPost"})", saved});
    QCOMPARE(sdm.ShowModalForm(u"TFOtel"_s), 1);
    SHELL_VERIFY_PROMPTS(co);
    // The one row is edited from then on; "&Vazgeç" keeps it as it was.
    co.reply({R"({"window":"FOtel","set":{"OTELADI":"Vazgeçilen"},"press":"BtnVazgec"})",
              R"({"window":"FOtel","set":{"OTELADI":"Dağ Otel"},"press":"BtnPost"})", saved});
    QCOMPARE(sdm.ShowModalForm(u"TFOtel"_s), 2);
    QCOMPARE(sdm.ShowModalForm(u"TFOtel"_s), 1);
    SHELL_VERIFY_PROMPTS(co);
    QSqlQuery q = sdm.DB.exec(u"SELECT OTELADI, ODASAYI, KISISAYI FROM OTEL"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"Dağ Otel"_s);
    // The second edit set only the name, so 40 and 80 must have survived it. A further row in the
    // table would mean that the edit had inserted instead of updated.
    QCOMPARE(q.value(1).toInt(), 40);
    QCOMPARE(q.value(2).toInt(), 80);
    QVERIFY(!q.next());
}

void tst_SmallDialogs::passwordEntry()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    co.reply({R"({"window":"FSifreGir","set":{"ESifre":"Gizli"},"press":"BtnPost"})",
              R"({"window":"FSifreGir","set":{"ESifre":"yarım"},"press":"BtnVazgec"})"});
    QCOMPARE(sdm.ShowModalForm(u"TFSifreGir"_s), 1);
    QVERIFY(PasswordDialogAccepted);
    QCOMPARE(PasswordDialogText, u"Gizli"_s);
    // The first run left "Gizli" and the accepted flag in the globals. Cancelling has to clear
    // both, and the half-typed "yarım" must not be handed on either.
    QCOMPARE(sdm.ShowModalForm(u"TFSifreGir"_s), 2);
    QVERIFY(!PasswordDialogAccepted);
    QVERIFY(PasswordDialogText.isEmpty());
    SHELL_VERIFY_PROMPTS(co);
}

// "&Listele" of the message list, pressed by its letter: the preview shows the grid as it is,
// the receivers' and senders' names looked up and the messages' text with them.
void tst_SmallDialogs::messageListPrinted()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addThreeUsers(sdm);
    const struct
    {
        // Receiver first, then sender, the other way round from the array in readingMessages.
        const char *to, *from, *text;
    } messages[] = {{"A", "S", "Kasa sayımı"}, {"B", "A", "Toplantı saat 10"}};
    for (const auto &m : messages)
        sdm.DB.exec(
            u"INSERT INTO MESAJ (TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES (?,?,?,?,?)"_s,
            {sdm.DB.toStored(QDateTime(QDate(2026, 12, 1), QTime(9, 30)), ColumnType::DateTime), 0,
             QString::fromUtf8(m.text), QString::fromLatin1(m.from), QString::fromLatin1(m.to)});
    TFMesaj form;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.ListDataSet()->RecordCount(), 2);
    QString dump;
    bool previewed = false;
    co.reply({uR"({"window":"FGridPrint"})"_s});
    // Armed before the key is sent, because it has to run while the preview stands open. It finds
    // the window by its object name, takes the report's text and then closes it, in that order, as
    // the view may not outlive the closing.
    QTimer::singleShot(0, &form, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "FGridPrint"_L1 && top->isVisible()) {
                if (auto *view = top->findChild<ReportPreview *>(u"Preview"_s))
                    dump = view->report().dumpText();
                previewed = true;
                // The cast is unchecked and relies on the window named FGridPrint being a QDialog.
                static_cast<QDialog *>(top)->reject();
            }
    });
    UserInput::type(&form, u"{Alt+L}"_s);
    UserInput::settle();
    SHELL_VERIFY_PROMPTS(co);
    // Tells a preview that never opened from one that lacks a text.
    QVERIFY(previewed);
    // The table holds the codes A, B and S, so finding the names shows that they were looked up
    // for the report. The date is expected as day, month, year, without depending on how it is
    // stored.
    for (const QString &shown : {u"Ali"_s, u"Berk"_s, u"Sistem"_s, u"Kasa sayımı"_s,
                                 u"Toplantı saat 10"_s, u"01.12.2026"_s})
        QVERIFY2(dump.contains(shown), qPrintable(shown + u" missing in:\n"_s + dump));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_SmallDialogs)
#include "tst_smalldialogs.moc"
