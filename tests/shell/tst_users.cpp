// The users and rights editors on both engines: the rights rows they write and the windows
// that then apply them, "Modülleri Ekle", copying rights, adding users and groups to a
// window, the password set in the user window and used at the login, and the older list
// form's count over its row-limited query, its keys, its column choice and its record print.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ShellForms.h"
#include "CapturedOutput.h"
#include "FormRoad.h"
#include "ShellTestSupport.h"
#include "TFLogin.h"
#include "TestDb.h"
#include "UserInput.h"
#include "login/UserPasswords.h"
#include "data/TDDSetModel.h"
#include "db/Schema.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/BaseForms.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/TFStdDao.h"
#include "forms/TFStdDev.h"
#include "framework/TFGeneric.h"
#include "fs/ProgramFolder.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "textreport/ListFormatHost.h"
#include "users/TFUser.h"
#include "users/TFYetkiT.h"
#include "users/UserRights.h"

using namespace Qt::StringLiterals;
using namespace ShellTest;

namespace {

// Two windows of the families that apply rights, over USER.
class TFDevKart : public TFStdDev
{
    Q_OBJECT
public:
    TFDevKart() : TFStdDev(nullptr, u"FDevKart"_s)
    {
        setWindowTitle(u"Dev Kartları"_s);
        tDBG->eTableName = u"USER"_s;
        tDBG->eColumns = u"KODU,ADI"_s;
        SetListDataSet(tDBG);
        FormCreate();
    }
};

class TFAdoKart : public TFStdAdo
{
    Q_OBJECT
public:
    TFAdoKart() : TFStdAdo(nullptr, u"FAdoKart"_s)
    {
        setWindowTitle(u"Ado Kartları"_s);
        tDBG->eTableName = u"USER"_s;
        tDBG->eColumns = u"KODU,ADI"_s;
        StdMenu->addAction(u"İşlem"_s)->setObjectName(u"Islem1"_s);
    }
};

void writeFormNames(const TestCompany &co, const QByteArray &lines)
{
    QFile f(co.path(u"Users.Cfg"_s));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines);
}

int rights(TFSDM &sdm, const QString &code, const QString &condition = u"1=1"_s)
{
    return count(sdm.DB, u"SELECT COUNT(*) FROM USERD WHERE KODU = ? AND "_s + condition, {code});
}

// The sum of the nine flags of one rights row (-1 when it has no row, null flags count 0).
int flagSum(TFSDM &sdm, const QString &code, const QString &form)
{
    const QVariant v = sdm.DB.scalar(
        u"SELECT COALESCE(LISTE,0)+COALESCE(EKLE,0)+COALESCE(YENILE,0)+COALESCE(SIL,0)+"
        "COALESCE(SEC,0)+COALESCE(COGALT,0)+COALESCE(YAZDIR,0)+COALESCE(DETAY,0)+"
        "COALESCE(RAPOR,0) FROM USERD WHERE KODU = ? AND FORM = ?"_s,
        {code, form});
    return v.isValid() ? v.toInt() : -1;
}

bool onUser(TFUser &form, const QString &code)
{
    return form.tUser->Locate(u"KODU"_s, code);
}

// The older family's window "FUSER" over the users K1 Bir, K2 Iki and K3 Uc (code, name and
// duty, ordered by code); record controls bound to the list go into Panel3 before showing.
TDDSet *daoOverUsers(TFStdDao &form, TFSDM &sdm)
{
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,GOREVI) VALUES ('K1','Bir','a'),('K2','Iki','b'),"
                "('K3','Uc','c')"_s);
    form.setObjectName(u"FUSER"_s);
    auto *list = new TDDSet(&form);
    list->SetConnection(&sdm.DB);
    list->eTableName = u"USER"_s;
    list->eColumns = u"KODU,ADI,GOREVI"_s;
    list->eOrder = u"KODU"_s;
    form.BindListGrid(list);
    return list;
}

// A popup item of the list grid picked as a user does: a right click through the window
// (that makes the context menu), then a click on the item.
void pickPopupItem(TFStdDao &form, const QString &name, GridView *grid = nullptr)
{
    if (!grid)
        grid = form.DBG;
    QTest::mousePress(form.windowHandle(), Qt::RightButton, {},
                      grid->viewport()->mapTo(&form, grid->viewport()->rect().center()));
    QTRY_VERIFY(form.PupM->isVisible());
    QAction *a = form.PupM->findChild<QAction *>(name);
    QVERIFY(a);
    UserInput::click(form.PupM, form.PupM->actionGeometry(a).center());
    QTRY_VERIFY(!form.PupM->isVisible());
}

QModelIndex cell(GridView *grid, int row, const QString &field)
{
    return grid->model()->index(row, grid->columnOfField(field));
}

// From the grid's current cell to `field` of `row`, by the arrows a person presses.
void arrowTo(QWidget *window, GridView *grid, int row, const QString &field)
{
    if (!grid->currentIndex().isValid())
        UserInput::type(window, u"{Down}"_s);
    QString keys;
    for (int r = grid->currentIndex().row(); r < row; ++r)
        keys += u"{Down}"_s;
    for (int r = grid->currentIndex().row(); r > row; --r)
        keys += u"{Up}"_s;
    const QList<int> order = grid->columnsInVisualOrder();
    const auto from = order.indexOf(grid->currentIndex().column());
    const auto to = order.indexOf(grid->columnOfField(field));
    for (auto i = from; i < to; ++i)
        keys += u"{Right}"_s;
    for (auto i = to; i < from; ++i)
        keys += u"{Left}"_s;
    UserInput::type(window, keys);
    QCOMPARE(grid->fieldName(grid->currentIndex().column()), field);
    QCOMPARE(grid->currentIndex().row(), row);
}

} // namespace

class tst_Users : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void rightsWrittenThenApplied_data() { TestDb::addEngineRows(); }
    void rightsWrittenThenApplied();
    void addModules_data();
    void addModules();
    void addModulesRefusedWindowLeftOut_data();
    void addModulesRefusedWindowLeftOut();
    void copyAddsOnlyMissingWindows_data() { TestDb::addEngineRows(); }
    void copyAddsOnlyMissingWindows();
    void rightsEditorMenu_data() { TestDb::addEngineRows(); }
    void rightsEditorMenu();
    void rightsGridsShowCaptions();
    void rightsToggledBySpace_data() { TestDb::addEngineRows(); }
    void rightsToggledBySpace();
    void userRightsToggledBySpace_data() { TestDb::addEngineRows(); }
    void userRightsToggledBySpace();
    void passwordSetHereLogsIn_data() { TestDb::addEngineRows(); }
    void passwordSetHereLogsIn();
    void printsRefused();
    void daoCountOverTheLimitedList_data() { TestDb::addEngineRows(); }
    void daoCountOverTheLimitedList();
    void daoRecordKeysAndHistory_data() { TestDb::addEngineRows(); }
    void daoRecordKeysAndHistory();
    void countStatement_data();
    void countStatement();
    void daoListKeys_data() { TestDb::addEngineRows(); }
    void daoListKeys();
    void daoTypedListAddsByEnter_data() { TestDb::addEngineRows(); }
    void daoTypedListAddsByEnter();
    void daoColumnChoiceNamesFields();
    void daoRecordPrint_data() { TestDb::addEngineRows(); }
    void daoRecordPrint();
    void daoListQuery_data();
    void daoListQuery();
    void daoPopupItems();
    void daoDetailReport_data() { TestDb::addEngineRows(); }
    void daoDetailReport();
    void daoTitleDateFilter_data() { TestDb::addEngineRows(); }
    void daoTitleDateFilter();
    void daoLinesEnterSavesRecord_data() { TestDb::addEngineRows(); }
    void daoLinesEnterSavesRecord();
    void daoFilterRowCleared_data() { TestDb::addEngineRows(); }
    void daoFilterRowCleared();
    void daoColumnRules_data() { TestDb::addEngineRows(); }
    void daoColumnRules();
    void daoCloseAndMandatory_data() { TestDb::addEngineRows(); }
    void daoCloseAndMandatory();
};

void tst_Users::initTestCase()
{
    registerShellForms();
    registerBaseForms();
    FormRegistry::instance().add<TFDevKart>();
    FormRegistry::instance().add<TFAdoKart>();
    SchemaRegistry::instance().addTable(Table(u"TSTSAAT"_s)
                                            .integer(u"KARTID"_s)
                                            .notNull()
                                            .text(u"ADI"_s, 20)
                                            .dateTime(u"GIRISSAAT"_s)
                                            .date(u"TARIH"_s)
                                            .key({u"KARTID"_s}));
}

void tst_Users::init()
{
    Forms::ProgramEnding = false;
}

// A group's rights written in the user window (added from Users.Cfg, one flag flipped by a
// click) are what the open-form routine and the two families' windows then apply.
void tst_Users::rightsWrittenThenApplied()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"S"_s, QString(), 7);
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,YGRUBU) VALUES ('MUH','Muhasebe',1)"_s);
    addUser(sdm.DB, u"A"_s, QString(), 1, u"MUH"_s);
    writeFormNames(co, "Dev Kartları\nAdo Kartları\n");
    {
        TFUser form;
        QVERIFY(UserInput::showActive(&form));
        QVERIFY(onUser(form, u"MUH"_s));
        form.EditRec->click();
        QCOMPARE(form.CurrentPage(), 1);
        form.ModlleriEkle1->trigger();
        QCOMPARE(form.tUserD->RecordCount(), 4);
        // LISTE of "Dev Kartları" and of "Ado Kartları Menu" flipped by the mouse.
        for (const QString &caption : {u"Dev Kartları"_s, u"Ado Kartları Menu"_s}) {
            QVERIFY(form.tUserD->Locate(u"FORM"_s, caption));
            const int row = form.tUserD->RecNo();
            UserInput::clickCell(
                form.RDBD, form.RDBD->model()->index(row, form.RDBD->columnOfField(u"LISTE"_s)));
            UserInput::clickCell(
                form.RDBD, form.RDBD->model()->index(row, form.RDBD->columnOfField(u"FORM"_s)));
        }
        SHELL_VERIFY_PROMPTS(co);
    }
    QCOMPARE(flagSum(sdm, u"MUH"_s, u"Dev Kartları"_s), 7);      // all but SIL and LISTE
    QCOMPARE(flagSum(sdm, u"MUH"_s, u"Ado Kartları"_s), 8);      // all but SIL
    QCOMPARE(flagSum(sdm, u"MUH"_s, u"Ado Kartları Menu"_s), 8); // all but LISTE

    sdm.SecurityOn = true;
    sdm.UserCode = u"A"_s;
    sdm.GroupCode = u"MUH"_s;
    sdm.UserLevel = 1;
    co.reply(
        {uR"({"box":"ok","expect":"MUH Kodlu Grup veya Kullanıcının Dev Kartları Formunu Açma Yetkisi Yok"})"_s});
    QCOMPARE(sdm.OpenForm(u"TFDevKart"_s, 0, true), 0);
    SHELL_VERIFY_PROMPTS(co);

    TFAdoKart ado;
    QVERIFY(UserInput::showActive(&ado));
    QVERIFY(ado.NewRec->isEnabled());
    QVERIFY(!ado.DeleteRec->isEnabled());
    QVERIFY(!ado.StdMenu->actions().at(0)->isEnabled()); // the menu row's LISTE
    SHELL_VERIFY_PROMPTS(co);
}

void tst_Users::addModules_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("allButDelete");
    QTest::addColumn<int>("windowFlags"); // flags of a new window row; -1: no rows
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " all but delete")) << k << true << u"1"_s << 8;
        QTest::newRow(qPrintable(e + " empty flags")) << k << true << u"0"_s << 0;
        QTest::newRow(qPrintable(e + " no Users.Cfg")) << k << false << u"1"_s << -1;
        // clang-format on
    }
}

void tst_Users::addModulesRefusedWindowLeftOut_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("nested");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " alone")) << k << false;
        QTest::newRow(qPrintable(e + " in a caller's transaction")) << k << true;
    }
}

// A window whose rows the database refuses (here its menu row is there already, and the
// table takes a user's window once) is left out; the others are added, alone or inside a
// caller's transaction, which then goes on.
void tst_Users::addModulesRefusedWindowLeftOut()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, nested);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE UNIQUE INDEX TST_USERD_KF ON USERD (KODU,FORM)"_s);
    sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('A','Stok Menu',0)"_s);
    const QStringList captions = {u"Cari"_s, u"Stok"_s, u"Kasa"_s};
    int added = 0;
    if (nested) {
        DbTransaction caller(sdm.DB);
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM) VALUES ('B','Banka')"_s);
        added = UserRights::AddModules(sdm.DB, u"A"_s, captions, true);
        caller.commit();
    } else {
        added = UserRights::AddModules(sdm.DB, u"A"_s, captions, true);
    }
    QCOMPARE(added, 2);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FORM FROM USERD WHERE KODU='A' ORDER BY FORM"_s),
             (QStringList{u"Cari"_s, u"Cari Menu"_s, u"Kasa"_s, u"Kasa Menu"_s, u"Stok Menu"_s}));
    QCOMPARE(rights(sdm, u"B"_s), nested ? 1 : 0);
    QCOMPARE(sdm.DB.transactionDepth(), 0);
}

// Twice in a row, the second run adding nothing; a caption listed in other letters, one the
// user already has and one too long for the table are left out.
void tst_Users::addModules()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, withFile);
    QFETCH(QString, allButDelete);
    QFETCH(int, windowFlags);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    setSetting(sdm, u"Yetkilendirme"_s, u"Hakların Sil haric hepsi TRUE gelsin"_s, allButDelete);
    addUser(sdm.DB, u"A"_s, QString(), 1);
    sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('A','Mesaj Listesi',0)"_s);
    if (withFile)
        writeFormNames(co, "Dev Kartları\nDEV KARTLARI\nMesaj Listesi\n" + QByteArray(48, 'X') +
                               "\nAdo Kartları\n");
    TFUser form;
    QVERIFY(UserInput::showActive(&form));
    QVERIFY(onUser(form, u"A"_s));
    if (!withFile)
        co.reply({uR"({"box":"ok","expect":"Modül Tanımlama Dosyası Users.Cfg Bulunamıyor"})"_s,
                  uR"({"box":"ok","expect":"Users.Cfg Bulunamıyor"})"_s});
    form.ModlleriEkle1->trigger();
    form.ModlleriEkle1->trigger();
    SHELL_VERIFY_PROMPTS(co);
    if (windowFlags < 0) {
        QCOMPARE(rights(sdm, u"A"_s), 1);
        return;
    }
    QCOMPARE(rights(sdm, u"A"_s), 5);
    QCOMPARE(rights(sdm, u"A"_s, u"FORM IN ('Dev Kartları','DEV KARTLARI')"_s), 1);
    QCOMPARE(flagSum(sdm, u"A"_s, u"Ado Kartları"_s), windowFlags);
    QCOMPARE(flagSum(sdm, u"A"_s, u"Ado Kartları Menu"_s), 9);
    QCOMPARE(flagSum(sdm, u"A"_s, u"Mesaj Listesi"_s), 0); // the user's own row untouched
}

// From a user with 30 windows to one with 10 of them: the target ends with the 30, once each.
void tst_Users::copyAddsOnlyMissingWindows()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"KAYNAK"_s, QString(), 1);
    addUser(sdm.DB, u"HEDEF"_s, QString(), 1);
    for (int i = 1; i <= 30; ++i) {
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('KAYNAK',?,1,1)"_s,
                    {u"Pencere %1"_s.arg(i)});
        if (i <= 10)
            sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('HEDEF',?,1,0)"_s,
                        {u"Pencere %1"_s.arg(i)});
    }
    TFUser form;
    QVERIFY(UserInput::showActive(&form));
    QVERIFY(onUser(form, u"HEDEF"_s));
    form.EditRec->click();
    co.reply({uR"({"input":"KAYNAK"})"_s, uR"({"input":null})"_s});
    form.KullancyKopyala1->trigger();
    form.KullancyKopyala1->trigger(); // cancelled: nothing
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(rights(sdm, u"HEDEF"_s), 30);
    QCOMPARE(rights(sdm, u"HEDEF"_s, u"SIL = 1"_s), 20); // its own ten kept as they were
    QCOMPARE(form.tUserD->RecordCount(), 30);

    // Deleting the user takes its rights rows along, and only its own.
    form.BtnVazgec->click();
    QVERIFY(onUser(form, u"HEDEF"_s));
    form.DBG->setCurrentIndex(form.DBG->model()->index(form.tUser->RecNo(), 0));
    co.reply({uR"({"box":"yes","expect":"Adet Seçili Kayıt Silinecektir"})"_s});
    form.DeleteRec->click();
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(rights(sdm, u"HEDEF"_s), 0);
    QCOMPARE(rights(sdm, u"KAYNAK"_s), 30);
}

// "Kullanıcıları Ekle" where two of five persons have rows, "Grupları Ekle", and giving and
// taking every right walking down the list; the errors of an empty list.
void tst_Users::rightsEditorMenu()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    for (const char *code : {"P1", "P2", "P3", "P4", "P5"})
        addUser(sdm.DB, QLatin1String(code), QString(), 1, QString(), QString(),
                u"Ad "_s + QLatin1String(code));
    sdm.DB.exec(u"UPDATE [USER] SET YGRUBU = 0 WHERE KODU = 'P5'"_s);
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,YGRUBU) VALUES ('G1',1),('G2',1)"_s);
    const QString caption = u"Ado Kartları"_s;
    for (const char *code : {"P1", "P2"})
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE) VALUES (?,?,0)"_s,
                    {QLatin1String(code), caption});
    sdm.RightsFormCaption = caption;
    TFYetkiT form;
    form.tDBG->eFilter = u"(FORM="_s + TFSDM::SqlQuote(caption) + u" OR FORM="_s +
                         TFSDM::SqlQuote(caption + u" Menu"_s) + u")"_s;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.LForm->text(), caption);
    QCOMPARE(form.PanelTitle->text(), caption + u" Yetkileri"_s);
    co.reply({uR"({"box":"yes","expect":"Listede Olmayan Kullanıcılar Eklenecektir"})"_s,
              uR"({"box":"yes","expect":"Listede Olmayan Gruplar Eklenecektir"})"_s});
    form.KullanclarEkle1->trigger();
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM USERD"_s), 5);
    form.GruplarEkle1->trigger();
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM USERD"_s), 7);
    QCOMPARE(form.tDBG->RecordCount(), 7);
    QCOMPARE(form.tDBG->FieldByName(u"ADI"_s).AsString(), QString()); // G1 has no name
    form.tDBG->First();
    form.TumYetkileriVer1->trigger(); // G1
    form.TumYetkileriAl1->trigger();  // G2
    form.TumYetkileriVer1->trigger(); // P1
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(flagSum(sdm, u"G1"_s, caption), 9);
    QCOMPARE(flagSum(sdm, u"G2"_s, caption), 0);
    QCOMPARE(flagSum(sdm, u"P1"_s, caption), 9);
    QCOMPARE(form.tDBG->FieldByName(u"KODU"_s).AsString(), u"P2"_s);

    form.tDBG->eFilter = u"1=0"_s;
    form.RequeryList();
    co.reply({uR"({"box":"ok","expect":"Önce Grup ve Kullanıcıları Ekleyiniz..."})"_s,
              uR"({"box":"ok","expect":"Önce Grup ve Kullaıcıları Ekleyiniz..."})"_s});
    form.TumYetkileriVer1->trigger();
    form.TumYetkileriAl1->trigger();
    SHELL_VERIFY_PROMPTS(co);

    // The keys: a code typed into the filter row narrows the list, Esc closes the window.
    form.tDBG->eFilter = u"(FORM="_s + TFSDM::SqlQuote(caption) + u")"_s;
    form.RequeryList();
    UserInput::click(form.DBG->filterEditor(form.DBG->columnOfField(u"KODU"_s)));
    UserInput::type(&form, u"p{Enter}"_s);
    QCOMPARE(form.tDBG->RecordCount(), 5);
    form.DBG->setFocus();
    UserInput::type(&form, u"{Esc}"_s);
    QVERIFY(!form.isVisible());
    SHELL_VERIFY_PROMPTS(co);
}

// A user made in the window with real keys, its password typed in small letters: stored as
// a hash of the capitals, never read into the list, kept when the field is left empty, and
// accepted by the login.
void tst_Users::passwordSetHereLogsIn()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    sdm.DB.eUserCode = u"S (test)"_s; // the datasets write LOG rows
    addUser(sdm.DB, u"S"_s, PasswordHash::hash(u"X"_s), 7);
    {
        TFUser form;
        QVERIFY(UserInput::showActive(&form));
        QVERIFY(!form.tUser->FindField(u"SIFRESI"_s));
        QVERIFY(form.DBG->columnOfField(u"SIFRESI"_s) < 0);
        UserInput::type(&form, u"{Alt+E}"_s);
        QCOMPARE(form.CurrentPage(), 1);
        QCOMPARE(UserInput::focused(&form), form.EKodu);
        UserInput::type(&form, u"u1{Enter}Ayşe{Enter}Şef{Enter}gizli{Enter}"_s);
        QCOMPARE(form.ESifre->text(), u"GIZLI"_s);
        QCOMPARE(form.ESifre->echoMode(), QLineEdit::Password);
        QCOMPARE(UserInput::focused(&form), form.CBYetkisi);
        UserInput::type(&form, u"5{Alt+K}"_s);
        QCOMPARE(form.CurrentPage(), 0);
        QVERIFY(form.ESifre->text().isEmpty());
        SHELL_VERIFY_PROMPTS(co);

        // Edited again without a password: the hash stays.
        const QString hash = storedPassword(sdm.DB, u"U1"_s);
        QVERIFY(UserPasswords::matches(hash, u"GIZLI"_s));
        QVERIFY(onUser(form, u"U1"_s));
        form.EditRec->click();
        UserInput::click(form.EAdi);
        UserInput::type(&form, u"{End} Y{Alt+K}"_s);
        QCOMPARE(storedPassword(sdm.DB, u"U1"_s), hash);
        QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM [USER] WHERE KODU='U1'"_s).toString(),
                 u"Ayşe Y"_s);
        QCOMPARE(sdm.DB.scalar(u"SELECT YETKISI FROM [USER] WHERE KODU='U1'"_s).toInt(), 5);
        SHELL_VERIFY_PROMPTS(co);
    }
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%SIFRESI%' OR "
                           "ICERIK1 LIKE '%argon%' OR DEGISIKLIK LIKE '%argon%'"_s),
             0);
    QVERIFY(!fileBytes(co.path(u"Tnm/FUser.tnm"_s)).contains("SIFRESI"));

    TFLogin login;
    QVERIFY(UserInput::showActive(&login));
    UserInput::type(&login, u"u1{Enter}gizli{Enter}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(sdm.UserCode, u"U1"_s);
    QCOMPARE(sdm.UserLevel, 5);
}

void tst_Users::printsRefused()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"S"_s, QString(), 7);
    TFUser form;
    QVERIFY(UserInput::showActive(&form));
    const QString refused =
        uR"({"box":"ok","expect":"Güvenlik Açısından Bu Bilgiler Yazdırılamaz"})"_s;
    co.reply({refused, refused});
    form.Report->click();
    form.PrintRec->click();
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!QFile::exists(co.path(u"Tsr/FUser.Lst"_s)));
}

// The generic list over 150 rows with a limit of 100 counts the limit and says so.
void tst_Users::daoCountOverTheLimitedList()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TestDb::insertInBatches(sdm.DB, u"INSERT INTO [USER] (KODU,ADI) VALUES "_s, 150, [](int i) {
        return u"('K%1','Ad %1')"_s.arg(i, 3, 10, QLatin1Char('0'));
    });
    sdm.MaxListRecords = u"100"_s;
    TFStdDao form;
    form.setObjectName(u"FUSER"_s);
    auto *list = new TDDSet(&form);
    list->SetConnection(&sdm.DB);
    list->eTableName = u"USER"_s;
    list->eOrder = u"KODU"_s;
    form.BindListGrid(list);
    QVERIFY(UserInput::showActive(&form));
    QVERIFY(!form.tDBG->Active());
    QCOMPARE(form.LCount->text(), u"İlk 100 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s);
    QVERIFY(QFile::exists(co.path(u"Tnm/FUSER.tnm"_s)));
    // A filter that leaves fewer rows counts them.
    UserInput::click(form.DBG->filterEditor(form.DBG->columnOfField(u"KODU"_s)));
    UserInput::type(&form, u"K14{Enter}"_s);
    QCOMPARE(form.LCount->text(), u"Toplam : 10 Kayıt"_s);
    SHELL_VERIFY_PROMPTS(co);
}

// On the record page Page Down saves the change and shows the next record, Page Up the one
// before; "&Help" shows the help window over the form, "Lo&g" the change log of the record.
void tst_Users::daoRecordKeysAndHistory()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI) VALUES ('K1','Bir'),('K2','İki'),('K3','Üç')"_s);
    TFStdDao form;
    form.setObjectName(u"FUSER"_s);
    auto *list = new TDDSet(&form);
    list->SetConnection(&sdm.DB);
    list->eTableName = u"USER"_s;
    list->eColumns = u"KODU,ADI"_s;
    list->eOrder = u"KODU"_s;
    auto *name = new TDBEdit(form.Panel3);
    name->setObjectName(u"EAdi"_s);
    name->bind(list, u"ADI"_s);
    form.Panel3->layout()->addWidget(name);
    form.BindListGrid(list);
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.BtnPost->text(), u"&Kapat"_s);
    QCOMPARE(form.PrintRec->text(), u"Kayıt Ya&z"_s);
    UserInput::clickCell(form.DBG, form.DBG->model()->index(0, form.DBG->columnOfField(u"ADI"_s)));
    UserInput::type(&form, u"{Alt+Y}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    UserInput::click(name);
    name->selectAll();
    UserInput::type(&form, u"Birinci{PgDown}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(list->FieldByName(u"KODU"_s).AsString(), u"K2"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM [USER] WHERE KODU='K1'"_s).toString(), u"Birinci"_s);
    UserInput::type(&form, u"{PgDown}{PgUp}{PgUp}"_s);
    QCOMPARE(list->FieldByName(u"KODU"_s).AsString(), u"K1"_s);
    // "&Help" shows the help window over this window's manual, without waiting.
    UserInput::type(&form, u"{Alt+H}"_s);
    QPointer<QWidget> help;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == Forms::FormNameOf(u"TFHelp"_s) && w->isVisible())
            help = w;
    QVERIFY(help);
    QCOMPARE(help->findChild<QLabel *>(u"LDosya"_s)->text(), u"FUSER"_s);
    help->close();
    QVERIFY(UserInput::showActive(&form));
    co.reply({R"({"window":"FLog","press":"BtnPost"})"});
    UserInput::click(form.sblOG);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_Users::countStatement_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("count");
    // clang-format off
    QTest::newRow("order and limit") << "SELECT * FROM T WHERE A=1 ORDER BY KODU LIMIT 100" << "SELECT COUNT(*) FROM (SELECT * FROM T WHERE A=1  LIMIT 100) AS TBL1 ";
    QTest::newRow("lower-case order") << "select * from t order by kodu" << "SELECT COUNT(*) FROM (select * from t) AS TBL1 ";
    QTest::newRow("no order") << "SELECT KODU FROM T LIMIT 5" << "SELECT COUNT(*) FROM (SELECT KODU FROM T LIMIT 5) AS TBL1 ";
    // clang-format on
}

void tst_Users::countStatement()
{
    QFETCH(QString, select);
    QTEST(TFStdAdo::CountStatement(select), "count");
}

// The older family's list keys: Enter steps through the grid's cells and recounts, Home and End
// are the grid's and the search box's own, Esc presses the page's Cancel button ("&Vazgeç"
// on the record page drops the change, "&Kapat" on the list closes), Enter in a memo is a
// new line.
void tst_Users::daoListKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFStdDao form;
    TDDSet *list = daoOverUsers(form, sdm);
    auto *name = new TDBEdit(form.Panel3);
    name->bind(list, u"ADI"_s);
    form.Panel3->layout()->addWidget(name);
    auto *duty = new TDBMemo(form.Panel3);
    duty->bind(list, u"GOREVI"_s);
    form.Panel3->layout()->addWidget(duty);
    QVERIFY(UserInput::showActive(&form));
    GridView *grid = form.DBG;

    // A user added behind the window's back shows in the count the first Enter makes.
    UserInput::clickCell(grid, cell(grid, 0, u"KODU"_s));
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI) VALUES ('K4','Dort')"_s);
    UserInput::type(&form, u"{Enter}"_s);
    QCOMPARE(grid->currentIndex(), cell(grid, 0, u"ADI"_s));
    QCOMPARE(form.LCount->text(), u"Toplam : 4 Kayıt"_s);
    UserInput::type(&form, u"{Enter}{Enter}"_s);
    QCOMPARE(grid->currentIndex(), cell(grid, 1, u"KODU"_s));
    // The list grid is not typed into: Enter on its last cell adds nothing.
    UserInput::clickCell(grid, cell(grid, 2, u"GOREVI"_s));
    UserInput::type(&form, u"{Enter}"_s);
    QCOMPARE(grid->currentIndex(), cell(grid, 2, u"GOREVI"_s));
    QVERIFY(!list->IsEditing());

    // Home is the grid's own: the first row in the same column, the list's record unmoved.
    list->Last();
    UserInput::clickCell(grid, cell(grid, 1, u"ADI"_s));
    UserInput::type(&form, u"{Home}"_s);
    QCOMPARE(grid->currentIndex(), cell(grid, 0, u"ADI"_s));
    QCOMPARE(list->FieldByName(u"KODU"_s).AsString(), u"K3"_s);
    // In the search box Home and End move the cursor, not the list.
    UserInput::click(form.EAra);
    UserInput::type(&form, u"K2{Home}"_s);
    QCOMPARE(form.EAra->cursorPosition(), 0);
    const QString found = list->FieldByName(u"KODU"_s).AsString();
    UserInput::type(&form, u"{End}"_s);
    QCOMPARE(form.EAra->cursorPosition(), 2);
    QCOMPARE(list->FieldByName(u"KODU"_s).AsString(), found);

    // Esc on the record page drops the change typed there and shows the list.
    UserInput::clickCell(grid, cell(grid, 0, u"ADI"_s));
    UserInput::type(&form, u"{Alt+Y}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    UserInput::click(name);
    name->selectAll();
    UserInput::type(&form, u"Degisti{Esc}"_s);
    QCOMPARE(form.CurrentPage(), 0);
    QVERIFY(!list->IsEditing());
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM [USER] WHERE KODU='K1'"_s).toString(), u"Bir"_s);

    // Enter in the memo is a new line, and the count is made again.
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI) VALUES ('K5','Bes')"_s);
    UserInput::type(&form, u"{Alt+Y}"_s);
    UserInput::click(duty);
    UserInput::type(&form, u"{End}x{Enter}y"_s);
    QCOMPARE(duty->toPlainText(), u"ax\ny"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.LCount->text(), u"Toplam : 5 Kayıt"_s);
    UserInput::type(&form, u"{Esc}"_s);
    QCOMPARE(form.CurrentPage(), 0);

    // Esc on the list closes the window.
    UserInput::clickCell(grid, cell(grid, 0, u"KODU"_s));
    UserInput::type(&form, u"{Esc}"_s);
    QTRY_VERIFY(!form.isVisible());
    SHELL_VERIFY_PROMPTS(co);
}

// A list typed into (an edit model on the list grid, no record page): Enter past its last
// cell adds a record, Esc in a cell drops only that cell's text, Enter stores the typed cell,
// and Esc on the list then closes the window ("&Kapat").
void tst_Users::daoTypedListAddsByEnter()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFStdDao form;
    TDDSet *list = daoOverUsers(form, sdm);
    QVERIFY(UserInput::showActive(&form));
    GridView *grid = form.DBG;
    grid->setModel(new TDDSetEditModel(list, grid));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    UserInput::clickCell(grid, cell(grid, 2, u"GOREVI"_s));
    UserInput::type(&form, u"{Enter}"_s);
    QVERIFY(list->IsEditing());
    QCOMPARE(grid->currentIndex(), cell(grid, 3, u"KODU"_s));
    UserInput::type(&form, u"K9{Esc}"_s);
    QVERIFY(form.isVisible());
    UserInput::type(&form, u"K8{Enter}"_s);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT KODU FROM [USER] WHERE KODU > 'K3'"_s),
             QStringList{u"K8"_s});
    UserInput::type(&form, u"{Esc}"_s);
    QTRY_VERIFY(!form.isVisible());
    SHELL_VERIFY_PROMPTS(co);
}

// "Alanları Listeden Seç" from the list's popup menu, after the system password: the chosen
// columns are captioned by their fields (shown by the fields' shared captions) and share the
// grid's width evenly.
void tst_Users::daoColumnChoiceNamesFields()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.SetSectionPassword(u"Sistem Şifresi"_s, u"GIZLI"_s);
    IniFile layout(co.path(u"Tnm/FUSER.tnm"_s));
    layout.setValue(u"Alanlar"_s, u"KODU"_s, u"Kullanıcı Kodu,90"_s);
    layout.setValue(u"Alanlar"_s, u"ADI"_s, u"Adı Soyadı,120"_s);
    QVERIFY(layout.save());
    TFStdDao form;
    daoOverUsers(form, sdm);
    QVERIFY(UserInput::showActive(&form));
    GridView *grid = form.DBG;
    QCOMPARE(grid->fieldCaption(grid->columnOfField(u"KODU"_s)), u"Kullanıcı Kodu"_s);

    co.reply({R"({"input":"GIZLI"})", R"({"window":"FKolonD","press":"OKBtn"})"});
    // Through the window, as the system delivers a right click (that makes the context menu).
    QTest::mousePress(form.windowHandle(), Qt::RightButton, {},
                      grid->viewport()->mapTo(&form, grid->viewport()->rect().center()));
    QTRY_VERIFY(form.PupM->isVisible());
    QAction *choice = form.PupM->findChild<QAction *>(u"AlanlarListedenSe1"_s);
    QVERIFY(choice);
    QCOMPARE(choice->text(), u"Alanları Listeden Seç"_s);
    UserInput::click(form.PupM, form.PupM->actionGeometry(choice).center());
    SHELL_VERIFY_PROMPTS(co);

    const int width = (grid->viewport()->width() - 40) / 2;
    QVERIFY(layout.load());
    QCOMPARE(layout.keys(u"Alanlar"_s), (QStringList{u"KODU"_s, u"ADI"_s}));
    QCOMPARE(layout.value(u"Alanlar"_s, u"KODU"_s), u"KODU,%1"_s.arg(width));
    QCOMPARE(layout.value(u"Alanlar"_s, u"ADI"_s), u"ADI,%1"_s.arg(width));
    // The layout names the field; the grid heads it with the field's shared caption.
    QCOMPARE(grid->fieldCaption(grid->columnOfField(u"ADI"_s)), u"Adı"_s);
    QCOMPARE(grid->columnWidth(grid->columnOfField(u"ADI"_s)), width);
    QVERIFY(!grid->isColumnVisible(grid->columnOfField(u"GOREVI"_s)));
}

// "Kayıt Ya&z": the first print names the form's report (name8 + ".RPF") in the layout file
// and writes the record template; the record shown is printed to the screen once confirmed.
// Of two or more names only one chosen in the list is taken, else the form's own.
void tst_Users::daoRecordPrint()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    CapturedOutput output;
    TextReportWindows::install(&output);
    struct Uninstall
    {
        ~Uninstall()
        {
            TextReportWindows::install(nullptr);
            ListFormatHosts::setRecordReports({});
        }
    } uninstall;
    TFStdDao form;
    daoOverUsers(form, sdm);
    QVERIFY(UserInput::showActive(&form));
    sdm.ListOutputKind = 2;
    UserInput::clickCell(form.DBG, cell(form.DBG, 1, u"ADI"_s));
    co.reply({R"({"box":"no","expect":"Kayıt Yazdırılacaktır. Emin misiniz ? "})",
              R"({"box":"yes","expect":"Kayıt Yazdırılacaktır. Emin misiniz ? "})"});
    UserInput::type(&form, u"{Alt+Z}"_s);
    QVERIFY(output.lines.isEmpty());
    QCOMPARE(sdm.ListOutputKind, 0);
    UserInput::type(&form, u"{Alt+Z}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY2(output.lines.join('\n').contains(u"ADI                  : Iki"_s),
             qPrintable(output.lines.join('\n')));
    IniFile layout(co.path(u"Tnm/FUSER.tnm"_s));
    QVERIFY(layout.load());
    QCOMPARE(layout.value(u"Raporlar"_s, u"FUSER Formu"_s), u"FUSER.RPF"_s);

    // A second name: taken only when chosen.
    layout.setValue(u"Raporlar"_s, u"Ozel"_s, u"OZEL.RPF"_s);
    QVERIFY(layout.save());
    QFile special(ProgramFolder::resolve(u"Tsr\\OZEL.RPF"_s));
    QVERIFY(special.open(QIODevice::WriteOnly));
    special.write("OZEL [KODU]\r\n");
    special.close();
    // clang-format off
    const struct { std::optional<QString> chosen; QString line; } cases[] = {
        {u"Ozel"_s,   u"OZEL K2"_s},
        {std::nullopt, u"KODU                 : K2"_s},
    };
    // clang-format on
    for (const auto &c : cases) {
        ListFormatHosts::RecordReports reports;
        reports.choose = [&c](const QStringList &names) {
            return names.size() == 2 ? c.chosen : std::nullopt;
        };
        ListFormatHosts::setRecordReports(reports);
        output.lines.clear();
        co.reply({R"({"box":"yes"})"});
        UserInput::type(&form, u"{Alt+Z}"_s);
        SHELL_VERIFY_PROMPTS(co);
        QVERIFY2(output.lines.join('\n').contains(c.line), qPrintable(output.lines.join('\n')));
    }
}

// The older family's list query: a name under MADI1 is also looked for in MADI2 only by its
// own switch (the newer family's one does not count), and then even when the list does not
// show MADI2; a list set to distinct rows still shows every row, doubles included.
void tst_Users::daoListQuery_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("ownSwitch");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("codes");
    // clang-format off
    const struct { const char *name; const char *ownSwitch; const char *columns; QStringList codes; } rows[] = {
        {"own switch off",       "0", "KODU,MADI1,MADI2,SEHIR", {u"K3"_s}},
        {"own switch on",        "1", "KODU,MADI1,MADI2,SEHIR", {u"K1"_s, u"K2"_s, u"K3"_s}},
        {"on, MADI2 not listed", "1", "KODU,MADI1,SEHIR",       {u"K1"_s, u"K2"_s, u"K3"_s}},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::addRow("%s: %s", kind == DbKind::File ? "sqlite" : "postgres", r.name)
                << kind << QString::fromLatin1(r.ownSwitch) << QString::fromLatin1(r.columns)
                << r.codes;
}

void tst_Users::daoListQuery()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, ownSwitch);
    QFETCH(QString, columns);
    QFETCH(QStringList, codes);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE KISI (KODU VARCHAR(10), MADI1 VARCHAR(30), MADI2 VARCHAR(30), "
                "SEHIR VARCHAR(20))"_s);
    sdm.DB.exec(u"INSERT INTO KISI (KODU,MADI1,MADI2,SEHIR) VALUES ('K1','Ali Kaya','Veli',"
                "'Rize'),('K2','Can','Kayahan','Rize'),('K3','Kaya','Ece','Rize'),"
                "('K4','Nur','Su','Rize'),('K4','Nur','Su','Rize')"_s);
    sdm.SetSetting(u"Onburo"_s, u"Listede Isim Ararken Icinde Benzerleri de de Goster"_s,
                   ownSwitch);
    sdm.SetSetting(u"Onburo"_s, u"Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"_s, u"1"_s);
    TFStdDao form;
    form.setObjectName(u"FKISI"_s);
    auto *list = new TDDSet(&form);
    list->SetConnection(&sdm.DB);
    list->eTableName = u"KISI"_s;
    list->eColumns = columns;
    list->eOrder = u"KODU"_s;
    list->eDistinct = true;
    form.BindListGrid(list);
    QVERIFY(UserInput::showActive(&form));

    UserInput::click(form.DBG->filterEditor(form.DBG->columnOfField(u"MADI1"_s)));
    UserInput::type(&form, u"Kaya{Enter}"_s);
    QStringList listed;
    for (list->First(); !list->Eof(); list->Next())
        listed << list->FieldByName(u"KODU"_s).AsString();
    QCOMPARE(listed, codes);

    // Distinct rows are not asked for: the twice-entered person stays two rows.
    UserInput::click(form.DBG->filterEditor(form.DBG->columnOfField(u"MADI1"_s)));
    UserInput::type(&form, u"{Ctrl+A}{Backspace}{Enter}"_s);
    QCOMPARE(list->CountRows(), 5);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// The title line's date filter of a generic table window: on at the opening it lists today's
// rows; unticking the box by the mouse lists all and ticking it by Space filters again; a
// date typed into the picker lists that day's rows (whatever today is).
void tst_Users::daoTitleDateFilter()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE GUNLUK (KODU VARCHAR(10), TARIH DATE)"_s);
    const QDate today = QDate::currentDate(), other(2026, 3, 15);
    const struct
    {
        const char *code;
        QDate day;
    } rows[] = {{"A", today}, {"B", other}, {"C", today}, {"D", other.addDays(1)}};
    for (const auto &r : rows)
        sdm.DB.exec(u"INSERT INTO GUNLUK (KODU,TARIH) VALUES (?,?)"_s,
                    {QString::fromLatin1(r.code), r.day});
    QDir().mkpath(co.path(u"Tnm"_s));
    IniFile ini(co.path(u"Tnm/Genel Ta.tnm"_s));
    ini.setValue(u"Generic Form Tanimlari"_s, u"Master Table Name"_s, u"GUNLUK"_s);
    ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"1"_s);
    QVERIFY(ini.save());
    co.reply({uR"({"input":null})"_s, uR"({"input":null})"_s}); // no detail table
    TFGeneric form;
    form.setObjectName(u"FGeneric"_s);
    form.setWindowTitle(u"Genel Tanımlar"_s);
    QVERIFY(UserInput::showActive(&form));
    const auto listed = [&form] {
        QStringList codes;
        for (form.tM->First(); !form.tM->Eof(); form.tM->Next())
            codes << form.tM->FieldByName(u"KODU"_s).AsString();
        codes.sort();
        return codes;
    };
    QVERIFY(form.pnlTarihFilter->isVisible());
    QVERIFY(form.cbTarihFilter->isChecked());
    QCOMPARE(form.dtpTarihFilter->date(), today);
    QCOMPARE(listed(), (QStringList{u"A"_s, u"C"_s}));

    UserInput::click(form.cbTarihFilter);
    QVERIFY(!form.dtpTarihFilter->isEnabled());
    QCOMPARE(listed(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    form.cbTarihFilter->setFocus();
    UserInput::key(&form, Qt::Key_Space);
    QVERIFY(form.cbTarihFilter->isChecked());
    QCOMPARE(listed(), (QStringList{u"A"_s, u"C"_s}));

    // Tab from the box reaches the picker with its day selected; its sections take the
    // digits one after another.
    UserInput::key(&form, Qt::Key_Tab);
    QVERIFY(form.dtpTarihFilter->hasFocus());
    UserInput::type(&form, u"15032026"_s);
    QCOMPARE(form.dtpTarihFilter->date(), other);
    QCOMPARE(listed(), (QStringList{u"B"_s}));
    // The keys were written back for the next opening.
    IniFile after(co.path(u"Tnm/Genel Ta.tnm"_s));
    QVERIFY(after.load());
    QCOMPARE(after.value(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s), u"TARIH"_s);
    SHELL_VERIFY_PROMPTS(co);
}

namespace {
// The address book as the popup and Ctrl+Shift+F11 open it: it counts its showings.
class TFRehberStandIn : public QDialog
{
public:
    static inline int shown = 0;
    TFRehberStandIn()
    {
        setObjectName(u"FRehber"_s);
        auto *close = new QPushButton(u"Kapat"_s, this);
        close->setObjectName(u"Kapat"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }
    void showEvent(QShowEvent *e) override
    {
        ++shown;
        QDialog::showEvent(e);
    }
};
} // namespace

// The older family's popup: its own items in its own order and captions; "Listeyi Yazdır"
// does nothing; the address book opens from the popup and by Ctrl+Shift+F11; "Kolon
// Dizaynını Kaydet" writes the list's columns with their title captions and widths.
void tst_Users::daoPopupItems()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    IniFile layout(co.path(u"Tnm/FUSER.tnm"_s));
    layout.setValue(u"Alanlar"_s, u"KODU"_s, u"Kullanıcı Kodu,90"_s);
    layout.setValue(u"Alanlar"_s, u"ADI"_s, u"Adı Soyadı,120"_s);
    QVERIFY(layout.save());
    FormRegistry::instance().add(u"TFRehber"_s, [] { return new TFRehberStandIn; });
    struct Unregister
    {
        ~Unregister() { FormRegistry::instance().remove(u"TFRehber"_s); }
    } unregister;
    TFStdDao form;
    daoOverUsers(form, sdm);
    QVERIFY(UserInput::showActive(&form));
    QStringList captions;
    for (QAction *a : form.PupM->actions())
        if (!a->isSeparator())
            captions << a->text();
    QCOMPARE(captions,
             (QStringList{u"Listeyi Yazdır"_s, u"Liste Çıktısı Dizaynını Göster"_s,
                          u"Liste Çıktısını Otomaik Dizayn Et"_s, u"Kayıt Yaz Formu Dizaynı"_s,
                          u"Detay Listesi Rapor Dizaynı"_s, u"Detay Listesi Kayıt Yaz Formu "_s,
                          u"Alanları Listeden Seç"_s, u"Kolon Dizayn Dosyasını Aç"_s,
                          u"Kolon Dizaynını Kaydet"_s, u"Language Design"_s, u"Hepsini Seç"_s,
                          u"Aktif Parametreler"_s, u"Adres ve Tel Rehberi"_s, u"Hesap Makinesi"_s,
                          u"Yetki Tanımları"_s}));

    GridView *grid = form.DBG;
    pickPopupItem(form, u"ListeyiYazdr1"_s); // nothing happens: no question, no window
    QCOMPARE(TFRehberStandIn::shown, 0);

    co.reply(
        {R"({"window":"FRehber","press":"Kapat"})", R"({"window":"FRehber","press":"Kapat"})"});
    pickPopupItem(form, u"AdresveTelRehberi1"_s);
    QCOMPARE(TFRehberStandIn::shown, 1);
    form.activateWindow();
    QTRY_VERIFY(form.isActiveWindow());
    grid->setFocus();
    UserInput::type(&form, u"{Ctrl+Shift+F11}"_s);
    QCOMPARE(TFRehberStandIn::shown, 2);

    grid->setColumnWidth(grid->columnOfField(u"ADI"_s), 150);
    pickPopupItem(form, u"ListeAlanlarnKaydet1"_s);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(layout.load());
    QCOMPARE(layout.keys(u"Alanlar"_s), (QStringList{u"KODU"_s, u"ADI"_s}));
    QCOMPARE(layout.value(u"Alanlar"_s, u"KODU"_s), u"Kullanıcı Kodu,90"_s);
    QCOMPARE(layout.value(u"Alanlar"_s, u"ADI"_s), u"Adı Soyadı,150"_s);
}

// Detail "&Raporla" prints the detail list under the list's record after the question (no
// spreadsheet, whatever the Excel switch says), refuses an empty detail; "&Detay" there does
// nothing; "Kolon Dizaynını Kaydet" there writes the detail grid's columns.
void tst_Users::daoDetailReport()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    CapturedOutput output;
    TextReportWindows::install(&output);
    struct Uninstall
    {
        ~Uninstall() { TextReportWindows::install(nullptr); }
    } uninstall;
    sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('K1','Cari',1),('K1','Stok',1)"_s);
    TFStdDao form;
    daoOverUsers(form, sdm);
    auto *detail = new TDDSet(&form);
    detail->SetConnection(&sdm.DB);
    detail->eTableName = u"USERD"_s;
    detail->eColumns = u"KODU,FORM"_s;
    detail->eOrder = u"FORM"_s;
    form.SetDetailDataSet(detail);
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.BitBtn8->text(), u"&Raporla"_s);
    QCOMPARE(form.BitBtn9->text(), u"&Detay"_s);
    UserInput::click(form.BtnDetay);
    QCOMPARE(form.CurrentPage(), 2);
    QVERIFY(detail->Active());

    UserInput::click(form.BitBtn9); // no action
    QVERIFY(output.lines.isEmpty());
    co.reply({R"({"box":"yes","expect":"Formun Adi Yazdırılacaktır. Emin misiniz ? "})"});
    UserInput::type(&form, u"{Alt+R}"_s);
    SHELL_VERIFY_PROMPTS(co);
    const QString printed = output.lines.join('\n');
    QVERIFY2(printed.contains(u"K1       Cari"_s) && printed.contains(u"K1       Stok"_s),
             qPrintable(printed));
    QVERIFY(QFileInfo::exists(ProgramFolder::resolve(u"Tsr\\DFUSER.Lst"_s)));

    // The detail page's column design is written from its own grid, under its title captions.
    form.DBD->setColumnWidth(form.DBD->columnOfField(u"FORM"_s), 130);
    pickPopupItem(form, u"ListeAlanlarnKaydet1"_s, form.DBD);
    IniFile layout(co.path(u"Tnm/FUSER.tnm"_s));
    QVERIFY(layout.load());
    QCOMPARE(layout.value(u"Detay Alanlar"_s, u"FORM"_s),
             form.DBD->fieldCaption(form.DBD->columnOfField(u"FORM"_s)) + u",130"_s);

    sdm.DB.exec(u"DELETE FROM USERD"_s);
    detail->Close();
    detail->Open();
    output.lines.clear();
    co.reply({R"({"box":"ok","expect":"Yazdırılacak Kayıt Yok ! "})"});
    UserInput::type(&form, u"{Alt+R}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(output.lines.isEmpty());
}

// Entering the rights grid saves the user typed so far, so that its rights have their user,
// and "&Vazgeç" goes (the save cannot be taken back). A code already taken is refused there
// and the focus goes back to the card; the save refuses it with its reason and keeps the
// record page and what was typed, and in start mode 1 the caller gets no OK.
void tst_Users::daoLinesEnterSavesRecord()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"S"_s, QString(), 7);
    TFUser form;
    QVERIFY(UserInput::showActive(&form));
    const QString users = u"SELECT COUNT(*) FROM [USER] WHERE KODU = ?"_s;

    UserInput::type(&form, u"{Alt+E}u2{Enter}Ali"_s);
    UserInput::click(form.RDBD->viewport());
    QCOMPARE(count(sdm.DB, users, {u"U2"_s}), 1);
    QVERIFY(form.tUser->IsEditing());
    QVERIFY(form.BtnVazgec->isHidden());
    UserInput::type(&form, u"{Alt+K}"_s);
    QCOMPARE(form.CurrentPage(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM [USER] WHERE KODU='U2'"_s).toString(), u"Ali"_s);
    SHELL_VERIFY_PROMPTS(co);

    form.StartMode = 1;
    UserInput::type(&form, u"{Alt+E}"_s);
    QVERIFY(form.BtnVazgec->isVisible());
    UserInput::type(&form, u"s{Enter}Yeni"_s);
    co.reply({R"({"box":"ok","expect":"Önce Formu Doldurmalısınız. "})"});
    UserInput::click(form.RDBD->viewport());
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!form.RDBD->hasFocus());
    QVERIFY(form.BtnVazgec->isVisible());
    co.reply({R"({"box":"ok","expect":"Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :"})"});
    UserInput::type(&form, u"{Alt+K}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(form.isVisible());
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.EAdi->text(), u"Yeni"_s);
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER] WHERE ADI = 'Yeni'"_s), 0);
    UserInput::type(&form, u"{Esc}"_s);
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    SHELL_VERIFY_PROMPTS(co);
}

// "Sil" by the filter row empties its edits without a word and lists nothing again: the
// rows filtered stay until the user lists. Enter in a filter lists; an empty one moves on.
void tst_Users::daoFilterRowCleared()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFStdDao form;
    TDDSet *list = daoOverUsers(form, sdm);
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.SBSil->text(), u"Sil"_s);
    QWidget *code = form.DBG->filterEditor(form.DBG->columnOfField(u"KODU"_s));
    UserInput::click(code);
    UserInput::type(&form, u"K2{Enter}"_s);
    QCOMPARE(list->RecordCount(), 1);
    UserInput::click(form.SBSil);
    QVERIFY(form.DBG->filterText(u"KODU"_s).isEmpty());
    QCOMPARE(list->RecordCount(), 1);
    // Enter in the emptied filter lists and, as in any empty edit, moves on.
    UserInput::click(code);
    UserInput::type(&form, u"{Enter}"_s);
    QCOMPARE(list->RecordCount(), 3);
    QVERIFY(UserInput::focused(&form) != code);
    // With a text it lists and stays.
    UserInput::click(code);
    UserInput::type(&form, u"K3{Enter}"_s);
    QCOMPARE(list->RecordCount(), 1);
    QCOMPARE(UserInput::focused(&form), code);
    SHELL_VERIFY_PROMPTS(co);
}

// The older family's columns over a card whose first field is KARTID: the time of day
// GIRISSAAT shows and is typed as hours and minutes (the day it had is kept), the filter row
// is $BBFFFF, a copy keeps KARTID, and a calculated column's title does not sort.
void tst_Users::daoColumnRules()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTSAAT (KARTID,ADI,GIRISSAAT,TARIH) VALUES "
                "(7,'Bir','2026-12-16 09:05:00','2026-12-16')"_s);
    TFStdDao form;
    form.setObjectName(u"FSAAT"_s);
    auto *list = new TDDSet(&form);
    list->SetConnection(&sdm.DB);
    list->eTableName = u"TSTSAAT"_s;
    list->eOrder = u"KARTID"_s;
    list->AddField(u"KARTID"_s, ColumnType::Integer);
    list->AddField(u"ADI"_s, ColumnType::Text, FieldKind::Data, 20);
    list->AddField(u"GIRISSAAT"_s, ColumnType::DateTime);
    list->AddField(u"TARIH"_s, ColumnType::Date);
    list->AddField(u"HESAPKODU"_s, ColumnType::Text, FieldKind::Calculated, 20);
    list->OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"HESAPKODU"_s).SetValue(u"H"_s + d.FieldByName(u"ADI"_s).AsString());
    };
    auto *name = new TDBEdit(form.Panel3);
    name->bind(list, u"ADI"_s);
    form.Panel3->layout()->addWidget(name);
    form.BindListGrid(list);
    QVERIFY(UserInput::showActive(&form));
    GridView *grid = form.DBG;
    QCOMPARE(grid->model()->data(cell(grid, 0, u"GIRISSAAT"_s)).toString(), u"09:05"_s);
    QCOMPARE(grid->columnStyle(u"GIRISSAAT"_s).inputMask, u"00:00;_"_s);
    QCOMPARE(grid->columnStyle(u"TARIH"_s).inputMask, u"00.00.0000;_"_s);
    QCOMPARE(grid->gridHeader()->filterBackground(), colorFromVcl(0xBBFFFF));

    // The time typed through its mask; the row keeps its day.
    grid->setModel(new TDDSetEditModel(list, grid));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    UserInput::clickCell(grid, cell(grid, 0, u"GIRISSAAT"_s));
    UserInput::type(&form, u"1130{Enter}"_s);
    list->Close();
    form.RequeryList();
    QCOMPARE(list->FieldByName(u"GIRISSAAT"_s).AsDateTime(),
             QDateTime(QDate(2026, 12, 16), QTime(11, 30)));
    QCOMPARE(grid->model()->data(cell(grid, 0, u"GIRISSAAT"_s)).toString(), u"11:30"_s);

    // A calculated title does not sort (there is no such column to ask for); a data one does.
    const auto clickTitle = [&](const QString &field) {
        const auto *h = grid->horizontalHeader();
        const int c = grid->columnOfField(field);
        UserInput::click(h->viewport(),
                         QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, 4));
    };
    clickTitle(u"HESAPKODU"_s);
    QVERIFY(form.SortField.isEmpty());
    QVERIFY(list->Active());
    clickTitle(u"ADI"_s);
    QCOMPARE(form.SortField, u"ADI"_s);
    QVERIFY(list->CommandText.contains(u"ORDER BY ADI"_s));

    // "Ç&oğalt" keeps the first field though it is named ...ID.
    UserInput::clickCell(grid, cell(grid, 0, u"ADI"_s));
    UserInput::type(&form, u"{Alt+O}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(list->State(), DataSetState::Insert);
    QCOMPARE(list->FieldByName(u"KARTID"_s).AsInteger(), 7);
    QCOMPARE(list->FieldByName(u"ADI"_s).AsString(), u"Bir"_s);
    form.BtnVazgecClick();
    SHELL_VERIFY_PROMPTS(co);
}

// "&Kapat" saves a changed record first: a refusal is told with " : Form Kapanacaktır !" and
// the window closes with nothing written. The save asks every name of "Zorunlu Alanlar"
// of the list: an empty field is refused, a name that is no field of the list is the
// dataset's own refusal.
void tst_Users::daoCloseAndMandatory()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        TFStdDao form;
        TDDSet *list = daoOverUsers(form, sdm);
        QVERIFY(UserInput::showActive(&form));
        list->Last();
        list->Edit();
        list->FieldByName(u"KODU"_s).SetValue(u"K1"_s); // a code another user holds
        co.reply({uR"({"box":"ok","expect":" : Form Kapanacaktır !"})"_s});
        UserInput::type(&form, u"{Alt+K}"_s);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER] WHERE KODU = 'K3'"_s), 1);
        SHELL_VERIFY_PROMPTS(co);
    }
    const struct
    {
        const char *mandatory;
        const char *refusal;
    } cases[] = {{"GOREVI", "GOREVI Alanı Doldurulması Zorunludur"},
                 {"YOKALAN", "Alan bulunamadı: YOKALAN"}};
    for (const auto &c : cases) {
        IniFile ini(co.path(u"Tnm/FUSER.tnm"_s));
        ini.load();
        for (const QString &key : ini.keys(u"Zorunlu Alanlar"_s))
            ini.removeKey(u"Zorunlu Alanlar"_s, key);
        ini.setValue(u"Zorunlu Alanlar"_s, QLatin1String(c.mandatory), u"x"_s);
        ini.save();
        TFStdDao form;
        TDDSet *list = new TDDSet(&form);
        list->SetConnection(&sdm.DB);
        list->eTableName = u"USER"_s;
        list->eColumns = u"KODU,ADI,GOREVI"_s;
        form.setObjectName(u"FUSER"_s);
        auto *code = new TDBEdit(form.Panel3);
        code->bind(list, u"KODU"_s);
        form.Panel3->layout()->addWidget(code);
        form.BindListGrid(list);
        QVERIFY(UserInput::showActive(&form));
        UserInput::type(&form, u"{Alt+E}"_s);
        QCOMPARE(form.CurrentPage(), 1);
        UserInput::click(code);
        UserInput::type(&form, u"YENI"_s);
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(QString::fromUtf8(c.refusal))});
        UserInput::click(form.BtnKaydet);
        QVERIFY2(co.promptsClean(), c.mandatory);
        QCOMPARE(form.CurrentPage(), 1);
        QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM [USER] WHERE KODU = 'YENI'"_s), 0);
        form.BtnVazgecClick();
    }
    SHELL_VERIFY_PROMPTS(co);
}

// The rights of a group in the user window's record page and in the rights editor: every
// column shown carries its caption, none the name of its field, the keys and ids not at all.
void tst_Users::rightsGridsShowCaptions()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"S"_s, QString(), 7);
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,YGRUBU) VALUES ('MUH','Muhasebe',1)"_s);
    writeFormNames(co, "Dev Kartları\nAdo Kartları\n");
    const auto captions = [](const GridView *g) {
        QStringList shown;
        for (int col : g->columnsInVisualOrder())
            if (!g->isColumnHidden(col))
                shown << g->model()->headerData(col, Qt::Horizontal).toString();
        return shown;
    };
    const QStringList flags = {u"Form Grubu"_s, u"Form Adı"_s, u"Liste"_s, u"Ekle"_s,
                               u"Yenile"_s,     u"Sil"_s,      u"Seç"_s,   u"Çoğalt"_s,
                               u"Yazdır"_s,     u"Detay"_s,    u"Rapor"_s};
    TFUser user;
    QVERIFY(UserInput::showActive(&user));
    QVERIFY(onUser(user, u"MUH"_s));
    user.EditRec->click();
    user.ModlleriEkle1->trigger();
    QCOMPARE(captions(user.RDBD), flags);

    sdm.RightsFormCaption = u"Dev Kartları"_s;
    TFYetkiT rights;
    QVERIFY(UserInput::showActive(&rights));
    QCOMPARE(captions(rights.DBG), QStringList{u"Kodu"_s} + flags + QStringList{u"Adı"_s});
    SHELL_VERIFY_PROMPTS(co);
}

// The rights editor as the program opens it for a window: arrows to a flag of the second
// row, Space gives the right and Space again takes it; Space on a text cell changes nothing;
// Esc closes the window with the rows as written.
void tst_Users::rightsToggledBySpace()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    FormRoad::WindowsFreed freed;
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    const QString caption = u"Ado Kartları"_s;
    for (const char *code : {"P1", "P2"})
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,SIL) VALUES (?,?,0,0,1)"_s,
                    {QLatin1String(code), caption});
    sdm.RightsFormCaption = caption;
    auto *form = FormRoad::openFromMenu<TFYetkiT>(sdm, "TFYetkiT", "FYetkiT",
                                                  u"(FORM="_s + TFSDM::SqlQuote(caption) + u")"_s);
    QVERIFY(form);
    QTRY_COMPARE(QApplication::focusWidget(), form->DBG);
    const auto flags = [&](const char *code) {
        return FormRoad::rows(sdm.DB, u"SELECT LISTE,EKLE,SIL FROM USERD WHERE KODU = '"_s +
                                          QLatin1String(code) + u"'"_s);
    };
    const QStringList before = {u"0|0|1"_s};
    arrowTo(form, form->DBG, 1, u"KODU"_s);
    UserInput::type(form, u"{Space}"_s);
    QCOMPARE(flags("P2"), before);
    arrowTo(form, form->DBG, 1, u"EKLE"_s);
    UserInput::type(form, u"{Space}"_s);
    QCOMPARE(flags("P2"), QStringList{u"0|1|1"_s});
    arrowTo(form, form->DBG, 1, u"SIL"_s);
    UserInput::type(form, u"{Space}"_s);
    QCOMPARE(flags("P2"), QStringList{u"0|1|0"_s});
    UserInput::type(form, u"{Space}"_s);
    QVERIFY(FormRoad::closedBy(form, u"{Esc}"_s));
    QCOMPARE(flags("P2"), QStringList{u"0|1|1"_s});
    QCOMPARE(flags("P1"), before);
    SHELL_VERIFY_PROMPTS(co);
}

// The user window as its menu item opens it: "Yenile" by its Alt key, Tab to the rights of
// the user, arrows to a flag, Space, and "Kaydet" by its Alt key.
void tst_Users::userRightsToggledBySpace()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    FormRoad::WindowsFreed freed;
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"MUH"_s, QString(), 3);
    for (const char *form : {"Cari", "Stok"})
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,YENILE) VALUES ('MUH',?,1,0)"_s,
                    {QLatin1String(form)});
    auto *form = FormRoad::openFromMenu<TFUser>(sdm, "TFUser", "FUser");
    QVERIFY(form);
    const FormRoad::RoadCount figures{"user and rights"};
    QVERIFY(onUser(*form, u"MUH"_s));
    UserInput::type(form, u"{Alt+Y}"_s);
    QCOMPARE(form->CurrentPage(), 1);
    for (int i = 0; i < 20 && UserInput::focused(form) != form->RDBD; ++i)
        UserInput::type(form, u"{Tab}"_s);
    QCOMPARE(UserInput::focused(form), form->RDBD);
    arrowTo(form, form->RDBD, 1, u"YENILE"_s);
    UserInput::type(form, u"{Space}"_s);
    arrowTo(form, form->RDBD, 1, u"LISTE"_s);
    UserInput::type(form, u"{Space}{Alt+K}"_s);
    QCOMPARE(form->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FORM,LISTE,YENILE FROM USERD ORDER BY FORM"_s),
             (QStringList{u"Cari|1|0"_s, u"Stok|0|1"_s}));
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_Users)
#include "tst_users.moc"
