// The journal-numbering program's build of the base forms and small windows, on both engines:
// the message list on the list form family (to everyone, refused without a receiver), the
// rights editor's click over the selected rows, the wide name search and the phone book's key.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include "../shell/ShellTestSupport.h"
#include "FormRoad.h"
#include "ProgramRoad.h"
#include "ProgramProfile.h"
#include "ShellForms.h"
#include "TFMesajAdo.h"
#include "TestDb.h"
#include "UserInput.h"
#include "UsingProfile.h"
#include "UtilityProgram.h"
#include "ui/ScriptedPromptService.h"
#include "db/DbError.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormRegistry.h"
#include "forms/OmkForm.h"
#include "forms/TFStdAdo.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"
#include "framework/TFManualAdo.h"
#include "users/TFUser.h"
#include "users/TFYetkiTAdo.h"

using namespace Qt::StringLiterals;
using ShellTest::addUser;

namespace {

// A list form over a guest table of the test, with or without the second name.
class GuestList : public TFStdAdo
{
public:
    explicit GuestList(const QString &table) : TFStdAdo(nullptr, u"FGuestList"_s)
    {
        setWindowTitle(u"Misafirler"_s);
        tDBG->eTableName = table;
        tDBG->eOrder = u"ID"_s;
        SetListDataSet(tDBG);
    }
};

// Rows for both database kinds, each in the main program and in the utility.
void addEngineAndProgramRows()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool utility : {false, true})
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + (utility ? u" utility"_s : u" main"_s)))
                << k << utility;
}

// A card form with a lines grid over the test's TKART/TKARTSATIR; its own check before a save
// refuses a card without a name, as a descendant's check would.
class LinedCards : public TFStdDev
{
public:
    TDDSet *tKart;
    LinedCards() : TFStdDev(nullptr, u"FKart"_s)
    {
        setWindowTitle(u"Kartlar"_s);
        tKart = new TDDSet(this, u"tKart"_s);
        tKart->eTableName = u"TKART"_s;
        tKart->eOrder = u"KODID"_s;
        SetListDataSet(tKart);
        auto *name = new QLineEdit(Panel3);
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, name);
        // The head before its lines, as the program's windows order them.
        setTabOrder(name, RDBD);
        auto *lines = new TDDSet(this, u"tLines"_s);
        lines->CommandText = u"SELECT * FROM TKARTSATIR WHERE KODID = :KODID"_s;
        lines->eNotClrCT = true;
        lines->LinkParam(u"KODID"_s, tKart);
        SetLinesDataSet(lines);
        FormCreate();
    }
    void ZorunluAlanKontrol() override
    {
        if (tKart->FieldByName(u"ADI"_s).IsNull())
            throw DbError(u"ADI Alanı Doldurulması Zorunludur"_s);
    }
};

// The tables of LinedCards.
void makeCardTables(TSarvonaDB &db)
{
    db.exec(u"CREATE TABLE TKART (KODID INTEGER PRIMARY KEY, ADI VARCHAR(40))"_s);
    db.exec(u"CREATE TABLE TKARTSATIR (SATIRID INTEGER PRIMARY KEY, KODID INTEGER)"_s);
}

// LinedCards over its tables in a new company, in the main program or in the utility.
struct LinedCardsCompany
{
    LinedCardsCompany(DbKind kind, bool utility)
        : profile(utility ? JournalUtility::Profile() : ProgramProfile())
        , co(kind)
        , sdm(co.createSdm())
    {
        sdm.UserLevel = 7;
        makeCardTables(sdm.DB);
        form = std::make_unique<LinedCards>();
    }
    const UsingProfile profile;
    TestCompany co;
    TFSDM &sdm;
    std::unique_ptr<LinedCards> form;
};

// Scripted replies whose trace tells which kind of box each prompt was; the company's own
// service comes back at the end.
class TracedReplies
{
public:
    TracedReplies(TestCompany &co, const QStringList &lines)
        : m_co(co), m_trace(co.path(u"boxes.jsonl"_s)), m_service(lines, m_trace)
    {
        m_service.setFailureHook([](int, const QString &) {});
        PromptService::install(&m_service);
    }
    ~TracedReplies() { PromptService::install(&m_co.prompts()); }
    QString why() const
    {
        if (!m_service.failures().isEmpty())
            return m_service.failures().join(u"; "_s);
        return m_service.allConsumed() ? QString() : u"replies left unused"_s;
    }
    QStringList boxKinds() const
    {
        QStringList kinds;
        for (const QJsonObject &e : ProgramRoad::readTrace(m_trace))
            if (e.value("ev"_L1).toString() == "box"_L1)
                kinds << e.value("kind"_L1).toString();
        return kinds;
    }

private:
    TestCompany &m_co;
    QString m_trace;
    ScriptedPromptService m_service;
};

} // namespace

class tst_UtilityKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ProgramProfile::use(JournalUtility::Profile());
        ProgramProfile::current().registerWindows();
    }
    void messagesByKeys_data() { TestDb::addEngineRows(); }
    void messagesByKeys();
    void longMessageKeptWhole();
    void rightsClick_data();
    void rightsClick();
    void wideNameSearch_data();
    void wideNameSearch();
    void phoneBookKey_data() { TestDb::addEngineRows(); }
    void phoneBookKey();
    void phoneBookKeyOfEntryForms_data();
    void phoneBookKeyOfEntryForms();
    void smallWindowsOnListFamily_data();
    void smallWindowsOnListFamily();
    void manualByKeys();
    void layoutKeyFiles();
    void entryFormDifferences();
    void userGroups_data();
    void userGroups();
    void linesEnterOnNewRecord_data();
    void linesEnterOnNewRecord();
    void addAgainWithTheLinesFocused_data();
    void addAgainWithTheLinesFocused();
};

// S writes to everyone of ten users on the list-form message list, by keys from the window as
// the program makes it; a message without a receiver is refused and nothing of it is written.
void tst_UtilityKeys::messagesByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        const QString code = i == 0 ? u"S"_s : u"U%1"_s.arg(i);
        addUser(sdm.DB, code, QString(), i == 0 ? 7 : 1, QString(), QString(), u"Kişi "_s + code);
        expected << code + u"|S|0|Toplantı saat 10"_s;
    }
    std::sort(expected.begin(), expected.end());
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;

    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFMesaj"_s));
    auto *form = qobject_cast<TFMesajAdo *>(made.get());
    QVERIFY(form);
    QVERIFY(UserInput::showActive(form));
    UserInput::type(form, u"{Alt+E}"_s);
    QCOMPARE(form->CurrentPage(), 1);
    QCOMPARE(form->BtnKaydet->text(), u"Gönder"_s);
    QVERIFY(!form->DBCBOkundu->isVisibleTo(form));
    FormRoad::tabTo(form, form->cbAll);
    UserInput::type(form, u" "_s);
    QVERIFY(form->cbAll->isChecked());
    FormRoad::tabTo(form, form->MemoMesaj);
    UserInput::type(form, u"Toplantı saat 10"_s);
    FormRoad::pressByTab(form, form->BtnKaydet);
    QCOMPARE(form->CurrentPage(), 0);
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT ALAN, GONDEREN, OKUNDU, MESAJ FROM MESAJ ORDER BY ALAN"_s),
        expected);

    // No receiver: refused with the message, nothing written.
    co.reply({uR"({"box":"ok","expect":"Lütfen Mesajı ALacak Olanın Adını Giriniz."})"_s});
    UserInput::type(form, u"{Alt+E}"_s);
    FormRoad::tabTo(form, form->MemoMesaj);
    UserInput::type(form, u"kime?"_s);
    FormRoad::pressByTab(form, form->BtnKaydet);
    QCOMPARE(form->CurrentPage(), 1);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM MESAJ"_s).toInt(), 10);
    UserInput::type(form, u"{Alt+V}"_s);
    QCOMPARE(form->CurrentPage(), 0);
}

// A message to everyone longer than the list's 500-character column is written whole.
void tst_UtilityKeys::longMessageKeptWhole()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"S"_s, QString(), 7, QString(), QString(), u"Sistem"_s);
    addUser(sdm.DB, u"A"_s, QString(), 1, QString(), QString(), u"Ali"_s);
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFMesaj"_s));
    auto *form = qobject_cast<TFMesajAdo *>(made.get());
    QVERIFY(UserInput::showActive(form));
    UserInput::type(form, u"{Alt+E}"_s);
    FormRoad::tabTo(form, form->cbAll);
    UserInput::type(form, u" "_s);
    FormRoad::tabTo(form, form->MemoMesaj);
    const QString text = QString(520, QLatin1Char('m')) + u"son"_s;
    UserInput::type(form, text);
    FormRoad::pressByTab(form, form->BtnKaydet);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ALAN, MESAJ FROM MESAJ ORDER BY ALAN"_s),
             (QStringList{u"A|"_s + text, u"S|"_s + text}));
}

void tst_UtilityKeys::rightsClick_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<int>>("selected"); // rows Ctrl+clicked before the SIL cell
    QTest::addColumn<int>("clicked");         // the row whose SIL cell is Ctrl+clicked
    QTest::addColumn<QString>("sil");         // SIL of A, B, C afterwards (before: 1, 0, 1)
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " three rows")) << k << QList<int>{0, 1} << 2 << "010";
        QTest::newRow(qPrintable(e + " one row")) << k << QList<int>{} << 1 << "111";
        QTest::newRow(qPrintable(e + " two of three")) << k << QList<int>{2} << 0 << "000";
    }
}

// A click on a right flips it on every selected row, each from its own value.
void tst_UtilityKeys::rightsClick()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<int>, selected);
    QFETCH(int, clicked);
    QFETCH(QString, sil);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *codes[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,"
                    "RAPOR) VALUES (?, 'Kasa', 1,1,1,?,1,1,1,1,1)"_s,
                    {QLatin1String(codes[i]), i == 1 ? 0 : 1});
    sdm.RightsFormCaption = u"Kasa"_s;
    // The program's rights editor: the list form family's.
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFYetkiT"_s));
    auto *rights = qobject_cast<TFYetkiTAdo *>(made.get());
    QVERIFY(rights);
    TFYetkiTAdo &form = *rights;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.Panel1->text(), u"Kasa Yetkileri"_s);
    const int column = form.DBG->columnOfField(u"SIL"_s);
    QVERIFY(column >= 0);
    // The first row by a plain click, the others and the right's cell with Ctrl held.
    const auto clickAt = [&](int row, int col, bool ctrl) {
        QTest::mouseClick(form.DBG->viewport(), Qt::LeftButton,
                          ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          form.DBG->visualRect(form.DBG->model()->index(row, col)).center());
    };
    for (int i = 0; i < selected.size(); ++i)
        clickAt(selected.at(i), 0, i > 0);
    clickAt(clicked, column, !selected.isEmpty());
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT SIL FROM USERD ORDER BY KODU"_s).join(QString()), sil);
}

void tst_UtilityKeys::wideNameSearch_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("setting"); // "Listede Isim Ararken Icinde Benzerleri de de Goster"
    QTest::addColumn<bool>("secondName"); // the table has MADI2
    QTest::addColumn<QString>("found");   // the IDs listed for "li"; "error": the database's
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " wide")) << k << "1" << true << "1,2,3";
        QTest::newRow(qPrintable(e + " off")) << k << "0" << true << "3";
        QTest::newRow(qPrintable(e + " wide without MADI2")) << k << "1" << false << "error";
    }
}

// The wide search looks for the text anywhere in either name; without MADI2 the list fails.
void tst_UtilityKeys::wideNameSearch()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, setting);
    QFETCH(bool, secondName);
    QFETCH(QString, found);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString table = u"TMISAFIR"_s;
    sdm.DB.exec(u"CREATE TABLE TMISAFIR (ID INTEGER PRIMARY KEY, MADI1 VARCHAR(30)"_s +
                (secondName ? u", MADI2 VARCHAR(30))"_s : u")"_s));
    const char *names[][2] = {{"ALI", "VELI"}, {"AHMET", "ALI"}, {"LIMAN", "x"}, {"ZEKI", "y"}};
    for (int i = 0; i < 4; ++i)
        sdm.DB.exec(
            secondName ? u"INSERT INTO TMISAFIR VALUES (?, ?, ?)"_s
                       : u"INSERT INTO TMISAFIR VALUES (?, ?)"_s,
            secondName ? QVariantList{i + 1, QLatin1String(names[i][0]), QLatin1String(names[i][1])}
                       : QVariantList{i + 1, QLatin1String(names[i][0])});
    // "ALI" and "AHMET ... ALI" hold the text inside; "LIMAN" begins with it.
    sdm.DB.exec(u"UPDATE TMISAFIR SET MADI1 = 'MALI' WHERE ID = 1"_s);
    ShellTest::setSetting(sdm, u"Onburo"_s,
                          u"Listede Isim Ararken Icinde Benzerleri de de Goster"_s, setting);
    GuestList form(table);
    QVERIFY(UserInput::showActive(&form));
    form.SetFilterText(u"MADI1"_s, u"LI"_s);
    QString result;
    try {
        form.RequeryList();
        QStringList ids;
        TDDSet *list = form.ListDataSet();
        for (int row = 0; row < list->RecordCount(); ++row)
            ids << list->ValueAt(row, list->FieldIndex(u"ID"_s)).toString();
        result = ids.join(QLatin1Char(','));
    } catch (const DbError &) {
        result = u"error"_s;
    }
    QCOMPARE(result, found);
}

// Ctrl+Shift+F11 on a list form shows the phone book modally, whatever its rights.
void tst_UtilityKeys::phoneBookKey()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addUser(sdm.DB, u"A"_s, QString(), 1, QString(), QString(), u"Ali"_s);
    sdm.UserCode = u"A"_s;
    sdm.UserLevel = 1;
    sdm.SecurityOn = true;
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFMesaj"_s));
    QVERIFY(UserInput::showActive(made.get()));
    // No picture of the rights switch on the older list forms.
    QVERIFY(!static_cast<TFStdAdo *>(qobject_cast<TFMesajAdo *>(made.get()))
                 ->GuvenlikImage->isVisible());
    co.reply({uR"({"window":"FRehber","press":"Kapat"})"_s});
    UserInput::type(made.get(), u"{Ctrl+Shift+F11}"_s);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_UtilityKeys::phoneBookKeyOfEntryForms_data()
{
    addEngineAndProgramRows();
}

// Ctrl+Shift+F11 on an entry form shows the phone book in both programs.
void tst_UtilityKeys::phoneBookKeyOfEntryForms()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    LinedCardsCompany shown(kind, utility);
    QVERIFY(UserInput::showActive(shown.form.get()));
    shown.co.reply({uR"({"window":"FRehber","press":"Kapat"})"_s});
    UserInput::type(shown.form.get(), u"{Ctrl+Shift+F11}"_s);
    SHELL_VERIFY_PROMPTS(shown.co);
}

void tst_UtilityKeys::smallWindowsOnListFamily_data()
{
    QTest::addColumn<QString>("formClass");
    QTest::addColumn<QString>("name");
    QTest::newRow("messages") << "TFMesaj"
                              << "FMesaj";
    QTest::newRow("rights") << "TFYetkiT"
                            << "FYetkiT";
    QTest::newRow("help topics") << "TFManual"
                                 << "FManual";
}

// The program opens its message list, rights editor and help topics on the list form family.
void tst_UtilityKeys::smallWindowsOnListFamily()
{
    QFETCH(QString, formClass);
    QFETCH(QString, name);
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(formClass));
    QVERIFY(made);
    QCOMPARE(OmkForm::familyOf(made.get()), FormFamily::StdAdo);
    QCOMPARE(made->objectName(), name);
}

// A help topic typed by keys on the list-form help window and saved.
void tst_UtilityKeys::manualByKeys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFManual"_s));
    auto *form = qobject_cast<TFManualAdo *>(made.get());
    QVERIFY(form);
    QVERIFY(UserInput::showActive(form));
    UserInput::type(form, u"{Alt+E}"_s);
    QCOMPARE(form->CurrentPage(), 1);
    FormRoad::tabTo(form, form->EKonuNo);
    UserInput::type(form, u"1.2{Tab}Fişler{Tab}12{Alt+K}"_s);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM MANUAL WHERE KONUNO='1.2' AND KONU='Fişler' "
                         "AND SAYFANO=12"_s)
                 .toInt(),
             1);
}

// A list form's window size is read from the layout file of its whole name, its opening row
// count from the file of its name's first eight characters.
void tst_UtilityKeys::layoutKeyFiles()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE TMISAFIR (ID INTEGER PRIMARY KEY, MADI1 VARCHAR(30))"_s);
    QDir().mkpath(co.path(u"Tnm"_s));
    QFile f(co.path(u"Tnm/FGuestList.Tnm"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Gorunum]\r\nIlk Form Buyuklugu (1:Normal,2:Max)=2\r\n");
    f.close();
    GuestList form(u"TMISAFIR"_s);
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QFile count(co.path(u"Tnm/FGuestLi.Tnm"_s));
    QVERIFY(count.open(QIODevice::ReadOnly));
    const QByteArray counted = count.readAll();
    QVERIFY(counted.contains("Max"));
    QVERIFY(!counted.contains("Gorunum"));
}

// The entry form of the older build (the phone book is one): no save-and-print, and "&Listele"
// only takes the user to the list, printing nothing.
void tst_UtilityKeys::entryFormDifferences()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    std::unique_ptr<QDialog> made(FormRegistry::instance().create(u"TFRehber"_s));
    auto *form = qobject_cast<TFStdDev *>(made.get());
    QVERIFY(form);
    QVERIFY(UserInput::showActive(form));
    QVERIFY(!form->AKaydetYazdir->isEnabled());
    form->AListele->trigger();
    QCOMPARE(UserInput::focused(form), static_cast<QWidget *>(form->DBG));
    SHELL_VERIFY_PROMPTS(co);
}

void tst_UtilityKeys::userGroups_data()
{
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QStringList>("groups"); // offered by "&Ekle"
    QTest::newRow("utility: the users of no group") << true << QStringList{u"A"_s, u"G1"_s};
    QTest::newRow("main program: the group cards") << false << QStringList{u"G1"_s};
}

// The group box of the user form as "&Ekle" fills it.
void tst_UtilityKeys::userGroups()
{
    QFETCH(bool, utility);
    QFETCH(QStringList, groups);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    addUser(sdm.DB, u"A"_s, QString(), 1);
    addUser(sdm.DB, u"B"_s, QString(), 1, u"G1"_s);
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,YGRUBU) VALUES ('G1',1)"_s);
    TFUser form;
    QVERIFY(UserInput::showActive(&form));
    UserInput::type(&form, u"{Alt+E}"_s);
    QCOMPARE(form.CBGrubu->items(), groups);
}

void tst_UtilityKeys::linesEnterOnNewRecord_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<int>("kodid");        // typed on the new card; card 1 "Eski" exists
    QTest::addColumn<QString>("name");     // empty: left empty
    QTest::addColumn<QStringList>("rows"); // TKART afterwards
    QTest::addColumn<QString>("box");      // the kind of box told, empty: none
    QTest::addColumn<int>("state");        // of the card afterwards
    const int insert = int(DataSetState::Insert), edit = int(DataSetState::Edit),
              browse = int(DataSetState::Browse);
    const QStringList old{u"1|Eski"_s}, saved{u"1|Eski"_s, u"2|Yeni"_s},
        unnamed{u"1|Eski"_s, u"2|-"_s};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        auto row = [&](const char *tag) -> QTestData & {
            return QTest::newRow(qPrintable(e + u' ' + tag)) << k;
        };
        row("main: saved and edited on") << false << 2 << u"Yeni"_s << saved << QString() << edit;
        row("utility: saved and left") << true << 2 << u"Yeni"_s << saved << QString() << browse;
        row("main: refused key in an error box")
            << false << 1 << u"Yeni"_s << old << u"error"_s << insert;
        row("utility: refused key in an information box")
            << true << 1 << u"Yeni"_s << old << u"info"_s << insert;
        row("main: the form's check first")
            << false << 2 << QString() << old << u"error"_s << insert;
        row("utility: saved without the check")
            << true << 2 << QString() << unnamed << QString() << browse;
    }
}

// Entering the lines grid of a card being added saves the card. The main program runs the
// form's own check first and edits the saved card on; the utility saves the card as it
// stands, tells a refusal in an information box and leaves the saved card as it is.
void tst_UtilityKeys::linesEnterOnNewRecord()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(int, kodid);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    QFETCH(int, state);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    makeCardTables(sdm.DB);
    sdm.DB.exec(u"INSERT INTO TKART VALUES (1, 'Eski')"_s);
    LinedCards form;
    QVERIFY(UserInput::showActive(&form));
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(int(form.tKart->State()), int(DataSetState::Insert));
    form.tKart->FieldByName(u"KODID"_s).SetValue(kodid);
    if (!name.isEmpty())
        form.tKart->FieldByName(u"ADI"_s).SetValue(name);
    {
        const TracedReplies replies(co, box.isEmpty() ? QStringList()
                                                      : QStringList{uR"({"box":"ok"})"_s});
        UserInput::click(form.RDBD->viewport());
        QVERIFY2(replies.why().isEmpty(), qPrintable(replies.why()));
        QCOMPARE(replies.boxKinds(), box.isEmpty() ? QStringList() : QStringList{box});
    }
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT KODID, COALESCE(ADI, '-') FROM TKART ORDER BY KODID"_s),
        rows);
    QCOMPARE(int(form.tKart->State()), state);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_UtilityKeys::addAgainWithTheLinesFocused_data()
{
    addEngineAndProgramRows();
}

// A card saved by entering its lines, then the list and "Ekle" again: the record page comes
// back with the lines grid focused, and that focus must not save the new, empty card.
void tst_UtilityKeys::addAgainWithTheLinesFocused()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    LinedCardsCompany shown(kind, utility);
    TFSDM &sdm = shown.sdm;
    TestCompany &co = shown.co;
    LinedCards &form = *shown.form;
    QVERIFY(UserInput::showActive(&form));
    form.AEkleExecute();
    form.tKart->FieldByName(u"KODID"_s).SetValue(2);
    form.tKart->FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
    UserInput::click(form.RDBD->viewport());
    const QString cards = u"SELECT KODID, COALESCE(ADI, '-') FROM TKART ORDER BY KODID"_s;
    QCOMPARE(FormRoad::rows(sdm.DB, cards), QStringList{u"2|Yeni"_s});
    if (form.tKart->IsEditing())
        form.tKart->Post();
    form.PC->setCurrentIndex(0);
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(int(form.tKart->State()), int(DataSetState::Insert));
    QCOMPARE(FormRoad::rows(sdm.DB, cards), QStringList{u"2|Yeni"_s});
    form.tKart->Cancel();
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_UtilityKeys)
#include "tst_utilitykeys.moc"
