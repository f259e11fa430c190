// The small framework windows: the change log list opened by a record history, the help
// files, the help topics, the generic two-table window and the light-yellow date edit.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "ShellForms.h"
#include "ShellTestSupport.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBDEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormShowing.h"
#include "framework/TFGeneric.h"
#include "framework/TFHelp.h"
#include "framework/TFLog.h"
#include "framework/TFManual.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;
using namespace ShellTest;

// Drives the framework windows as a user would, with typed keys and clicks, and then looks at the
// widgets, the tables and the files on disk. Each test makes its own company and data module, so
// no rows or files carry over. What a window needs to find its data (a filter, a file name, a
// title) is set before it is shown, and replies to its questions are queued before the step that
// asks them.
class tst_Framework : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each test and each data row. The flag is global, so a value left by one test's
    // windows would otherwise carry over to the next.
    void init() { Forms::ProgramEnding = false; }

    void logListIsReadOnly_data() { TestDb::addEngineRows(); }
    void logListIsReadOnly();
    void helpFiles();
    void manualKeyboardRoad_data() { TestDb::addEngineRows(); }
    void manualKeyboardRoad();
    void genericWindow_data();
    void genericWindow();
    void dateEditKeys_data();
    void dateEditKeys();
};

void tst_Framework::initTestCase()
{
    registerShellForms();
    // Fixes the date format whatever machine the tests run on; the date texts below, such as
    // 01.03.2026, depend on it.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// The record history's filter lists that record's rows, newest first; nothing can be changed
// and " &Göster" (Alt+G) shows the row.
void tst_Framework::logListIsReadOnly()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Inserted oldest first, so finding the newer row on top proves the sorting. The third row
    // belongs to record 02 and must be filtered out. USER and TABLE are SQL keywords, hence the
    // brackets.
    for (const char *row : {"('2026-03-01','10:00','S','EKLE','SUBELER','01','ilk')",
                            "('2026-03-02','09:00','S','YENILE','SUBELER','01','ikinci')",
                            "('2026-03-02','09:30','S','YENILE','SUBELER','02','başka')"})
        sdm.DB.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK) "
                    "VALUES "_s +
                    QLatin1String(row));
    TFLog form;
    form.tDBG->eFilter = u"KAYITNO='01' AND [TABLE]='SUBELER'"_s;
    QVERIFY(UserInput::showActive(&form));
    QCOMPARE(form.tDBG->RecordCount(), 2);
    QCOMPARE(form.tDBG->FieldByName(u"DEGISIKLIK"_s).AsString(), u"ikinci"_s);
    // The four buttons that would change the log are off; the next check makes sure that showing a
    // row still works.
    for (QPushButton *b : {form.NewRec, form.EditRec, form.DeleteRec, form.CloneRec})
        QVERIFY(!b->isEnabled());
    QVERIFY(form.ShowRec->isEnabled());
    form.DBG->setFocus();
    // Starts on the newest row, so one step down is the older entry, "ilk", and Alt+G opens it on
    // the second page.
    UserInput::type(&form, u"{Down}{Alt+G}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.EDegisiklik->text(), u"ilk"_s);
    QVERIFY(form.EDegisiklik->isReadOnly());
    bool refused = false;
    try {
        // Goes straight to the dataset, past the disabled buttons, because the log must refuse a
        // change by itself.
        form.tDBG->Edit();
    } catch (...) {
        refused = true; // the dataset refuses the edit, silently or with its message
    }
    QVERIFY(refused);
    SHELL_VERIFY_PROMPTS(co);
}

// A missing manual opens empty; the notes typed are kept by "&Close" after the question, the
// manual made writable is saved by Ctrl+S; Esc leaves without saving.
void tst_Framework::helpFiles()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    {
        TFHelp help;
        // This label names the files: FCari holds the manual and FCariEk the user's notes. It has
        // to be set before the window is shown.
        help.LDosya->setText(u"FCari"_s);
        QVERIFY(UserInput::showActive(&help));
        QVERIFY(help.RManual->toPlainText().isEmpty());
        QVERIFY(help.RManual->isReadOnly());
        // The manual opens read-only, so without this action the text typed into it below would
        // not arrive.
        help.YazilabilirYap1->trigger();
        // The first question belongs to Ctrl+S and the second to the close button, which asks
        // because the notes were changed again after the save.
        co.reply({uR"({"box":"yes","expect":"Değişiklikler Kaydedilecektir"})"_s,
                  uR"({"box":"yes","expect":"Kullanıcı Notlarında"})"_s});
        help.PC->setCurrentIndex(1);
        UserInput::click(help.RNotes);
        UserInput::type(&help, u"Notum"_s);
        help.PC->setCurrentIndex(0);
        UserInput::click(help.RManual);
        UserInput::type(&help, u"Cari kartı{Ctrl+S}"_s);
        help.PC->setCurrentIndex(1);
        UserInput::click(help.RNotes);
        // The click may leave the caret inside the word; End makes the addition follow "Notum", as
        // the file check expects.
        UserInput::type(&help, u"{End}"_s);
        // Ctrl+S saved the notes too; a new word makes them changed again.
        UserInput::type(&help, u" ve ek"_s);
        help.BtnClose->click();
        SHELL_VERIFY_PROMPTS(co);
        QVERIFY(!help.isVisible());
    }
    QVERIFY(fileBytes(co.path(u"Help/FCari"_s)).contains("Cari kartı"));
    QVERIFY(fileBytes(co.path(u"Help/FCariEk"_s)).contains("Notum ve ek"));
    {
        // A second window proves that the notes are read back from disk. No reply is queued this
        // time, because leaving by Esc asks nothing.
        TFHelp help;
        help.LDosya->setText(u"FCari"_s);
        QVERIFY(UserInput::showActive(&help));
        QCOMPARE(help.RNotes->toPlainText(), u"Notum ve ek"_s);
        help.PC->setCurrentIndex(1);
        UserInput::click(help.RNotes);
        UserInput::type(&help, u"X{Esc}"_s);
        SHELL_VERIFY_PROMPTS(co);
    }
    QVERIFY(!fileBytes(co.path(u"Help/FCariEk"_s)).contains("X"));
}

void tst_Framework::manualKeyboardRoad()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    TFManual form;
    QVERIFY(UserInput::showActive(&form));
    // Alt+E opens a new record on the second page, so the fields can be typed without touching the
    // mouse.
    UserInput::type(&form, u"{Alt+E}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    // Enter moves on to the next field, which spreads the text over KONUNO, KONU and SAYFANO in
    // that order.
    UserInput::type(&form, u"1.2{Enter}Fişler{Enter}12{Enter}"_s);
    UserInput::click(form.MMetin);
    UserInput::type(&form, u"Fiş girilir."_s);
    form.AKaydet->trigger();
    SHELL_VERIFY_PROMPTS(co);
    // One query tests the four columns together, so a value that went into the wrong field gives 0
    // instead of 1.
    QCOMPARE(count(sdm.DB, u"SELECT COUNT(*) FROM MANUAL WHERE KONUNO='1.2' AND KONU='Fişler' "
                           "AND SAYFANO=12 AND METIN='Fiş girilir.'"_s),
             1);
    QCOMPARE(form.DBG->fieldCaption(form.DBG->columnOfField(u"SAYFANO"_s)), u"Sayfano"_s);
}

void tst_Framework::genericWindow_data()
{
    QTest::addColumn<QStringList>("layout"); // master, detail, relation ("?" asked)
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("detailRows"); // of the first master row; -1: no detail
    // clang-format off
    QTest::newRow("all in the file") << QStringList{"SUBELER", "USER", "SKODU=:SUBEKODU"} << QStringList{} << QString() << 2;
    // "?" leaves the key out of the file, so the window asks for all three values and has to store
    // the answers.
    QTest::newRow("asked once, kept") << QStringList{"?", "?", "?"} << QStringList{"SUBELER", "USER", "SKODU=:SUBEKODU"} << QString() << 2;
    // An empty entry counts as not given, so the detail table and the relation are asked for as
    // well, which makes three cancelled inputs.
    QTest::newRow("master cancelled") << QStringList{"?", "", ""} << QStringList{"null", "null", "null"} << QString() << -1;
    // The master name is in the file, so two inputs are left to cancel before the message about
    // the missing table.
    QTest::newRow("table missing") << QStringList{"YOKTABLO", "", ""} << QStringList{"null", "null"} << "YOKTABLO Tablosu Bulunamadı" << -1;
    // The text closes one bracket and opens another, so placed in a bracketed filter it would read
    // as two conditions joined by OR. It is refused and no detail is opened.
    QTest::newRow("two conditions") << QStringList{"SUBELER", "USER", "1=1) OR (1=1"} << QStringList{} << "tek bir koşul" << -1;
    // clang-format on
}

void tst_Framework::genericWindow()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, answers);
    QFETCH(QString, error);
    QFETCH(int, detailRows);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEKODU,SUBEADI) VALUES ('01','Merkez'),('02','Şube')"_s);
    // Two users belong to branch 01 and one to 02, so the two detail rows expected for the first
    // master row show that the relation really filters.
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,SKODU) VALUES ('A','01'),('B','01'),('C','02')"_s);
    QDir().mkpath(co.path(u"Tnm"_s));
    // The file name is the first eight characters of the window title set below: "Genel Tanımlar"
    // gives "Genel Ta". Changing one without the other would leave the window without its
    // settings.
    IniFile ini(co.path(u"Tnm/Genel Ta.tnm"_s));
    const char *keys[] = {"Master Table Name", "Detail Table Name", "Master Detail Relation"};
    for (int i = 0; i < 3; ++i)
        if (layout.at(i) != "?"_L1)
            ini.setValue(u"Generic Form Tanimlari"_s, QLatin1String(keys[i]), layout.at(i));
    QVERIFY(ini.save());
    QStringList replies;
    for (const QString &a : answers)
        replies << (a == "null"_L1 ? uR"({"input":null})"_s : uR"({"input":"%1"})"_s.arg(a));
    // The message follows the inputs, so its reply has to stand last.
    if (!error.isEmpty())
        replies << uR"({"box":"ok","expect":"%1"})"_s.arg(error);
    co.reply(replies);
    TFGeneric form;
    // Name and title must be set before showing, since the window looks up its definition file
    // when it opens.
    form.setObjectName(u"FGeneric"_s);
    form.setWindowTitle(u"Genel Tanımlar"_s);
    QVERIFY(UserInput::showActive(&form));
    SHELL_VERIFY_PROMPTS(co);
    if (detailRows < 0) {
        QCOMPARE(form.DetailDataSet(), nullptr);
        return;
    }
    QCOMPARE(form.tM->FieldByName(u"SUBEKODU"_s).AsString(), u"01"_s);
    form.BtnDetay->click();
    QCOMPARE(form.tD->RecordCount(), detailRows);
    // Read anew from disk: in the "asked once" row the table name can be there only because the
    // window stored the answer.
    IniFile after(co.path(u"Tnm/Genel Ta.tnm"_s));
    after.load();
    QCOMPARE(after.value(u"Generic Form Tanimlari"_s, u"Master Table Name"_s), u"SUBELER"_s);
}

void tst_Framework::dateEditKeys_data()
{
    QTest::addColumn<QString>("binding"); // "none", "browse", "edit"
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after"); // "today", "yesterday" or a text
    // clang-format off
    QTest::newRow("unbound down on empty") << "none" << "" << "{Down}" << "today";
    // The first Down on an empty edit gives today instead of counting from some date; Up then goes
    // back one day.
    QTest::newRow("unbound down then up") << "none" << "" << "{Down}{Up}" << "yesterday";
    // Stepping works on the date and not on its digits, so it crosses the month: 2026 has no 29
    // February.
    QTest::newRow("unbound up") << "none" << "01.03.2026" << "{Up}" << "28.02.2026";
    QTest::newRow("unbound delete clears") << "none" << "01.03.2026" << "{Home}{Del}" << "";
    QTest::newRow("bound down on empty") << "edit" << "" << "{Down}" << "today";
    QTest::newRow("bound down then up") << "edit" << "" << "{Down}{Up}" << "yesterday";
    QTest::newRow("bound down") << "edit" << "28.02.2026" << "{Down}" << "01.03.2026";
    // On a bound edit Del takes one character at the caret, here the leading 0, whereas on an
    // unbound one it empties the whole field.
    QTest::newRow("bound delete is the edit's") << "edit" << "01.03.2026" << "{Home}{Del}" << "1.03.2026";
    // The dataset is not in edit mode, so neither the stepping, the typed letter nor Del may
    // change the text.
    QTest::newRow("browsed is left alone") << "browse" << "01.03.2026" << "{Down}x{Del}" << "01.03.2026";
    // clang-format on
}

void tst_Framework::dateEditKeys()
{
    QFETCH(QString, binding);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEKODU) VALUES ('01')"_s);
    sdm.DB.exec(u"CREATE TABLE TARIHLER (ID INTEGER PRIMARY KEY, T DATE)"_s);
    const QDate start = DataLink::parseDate(before);
    // An empty text parses to an invalid date and is stored as NULL, so the bound rows that start
    // empty really have no date.
    sdm.DB.exec(u"INSERT INTO TARIHLER (ID,T) VALUES (1,?)"_s,
                {start.isValid() ? QVariant(start) : QVariant()});
    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    ds.eTableName = u"TARIHLER"_s;
    ds.AddField(u"ID"_s, ColumnType::Integer);
    ds.AddField(u"T"_s, ColumnType::Date);
    // Declared after the dataset, so it is destroyed first and takes the edit with it while the
    // dataset it is bound to still exists.
    QWidget window;
    auto *edit = new TDBDEdit(&window);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC1));
    if (binding == "none"_L1) {
        edit->setText(before);
    } else {
        ds.Open();
        edit->bind(&ds, u"T"_s);
        // "browse" stops at the open dataset; "edit" goes one step further, and this alone
        // separates the two bindings.
        if (binding == "edit"_L1)
            ds.Edit();
    }
    QVERIFY(UserInput::showActive(&window));
    edit->setFocus();
    UserInput::type(&window, keys);
    // The words are turned into dates here because the expected text changes with the day the test
    // runs.
    const QString expected = after == "today"_L1 ? WorkstationLocale::dateText(QDate::currentDate())
                             : after == "yesterday"_L1
                                 ? WorkstationLocale::dateText(QDate::currentDate().addDays(-1))
                                 : after;
    QCOMPARE(edit->text(), expected);
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_Framework)
#include "tst_framework.moc"
