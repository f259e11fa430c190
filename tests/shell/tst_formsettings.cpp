// The entry form's own settings in FORMLAR and its designed controls in FORMDETAY: what a row
// does to a form made afterwards, renaming labels, mandatory fields, deleting the design, and
// run-time design (placing, selecting, moving, sizing, saving, loading in a fresh program),
// on both engines where the database takes part.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "FormRoad.h"
#include "FormSettingsFixture.h"
#include "TestDb.h"
#include "UserInput.h"
#include "db/Schema.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "design/FormDesigner.h"
#include "forms/BaseForms.h"
#include "forms/FormSettings.h"
#include "forms/StdFormDesign.h"
#include "forms/design/PropertiesWindow.h"
#include "forms/design/TfrmToolForm.h"
#include "design/PropertyGrid.h"
#include "forms/TFLCSecim.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

using namespace FormSettingsFixture;

// Checks that what is stored for a form takes effect when the form is next constructed, and that
// the form's own actions and its designer store the right thing. The tests that alter a FORMLAR
// row share one path: make a company and its data module, fill the tables, construct a throwaway
// TFKart so that the row exists, change the row by SQL, then construct another form and look at
// it. Answers to password, input and message windows are queued with co.reply before the step that
// raises them, and promptsClean is asked afterwards. The last three tests need no company.
class tst_FormSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowAppliesToTheNextForm_data();
    void rowAppliesToTheNextForm();
    void renameLabel_data();
    void renameLabel();
    void mandatoryFields_data();
    void mandatoryFields();
    void deleteDesign_data();
    void deleteDesign();
    // The engine rows supply the "kind" column that the test fetches, so the test body runs once
    // for each engine row.
    void designedControlsComeBackInAFreshProgram_data() { TestDb::addEngineRows(); }
    void designedControlsComeBackInAFreshProgram();
    void badRowsAreReportedAndTheOthersLoad_data() { TestDb::addEngineRows(); }
    void badRowsAreReportedAndTheOthersLoad();
    void selectMoveAndSizeByMouseAndKeys();
    void checkListKeyboardRoad();
    void uniqueComponentNames();
    void oneSelect_data();
    void oneSelect();
};

void tst_FormSettings::initTestCase()
{
    // Qt Test calls initTestCase once, ahead of the other slots, so the registration is in place
    // before a TestCompany is made.
    registerFixtureSchema();
}

void tst_FormSettings::rowAppliesToTheNextForm_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // "check" names the branch of the test that reads the result, and "set" is the SET part of
        // an UPDATE. The engine name in front of the tag keeps the two engines' rows apart in the
        // output. In the first row WIDTH=90 is not taken and the form keeps its 640, while
        // HEIGHT=600 is taken, hence 640x600.
        auto row = [&](const char *tag, const QString &set, const char *check, const QString &exp,
                       const QString &error = QString()) {
            QTest::newRow(qPrintable(e + u' ' + QLatin1String(tag)))
                << k << set << QString::fromLatin1(check) << exp << error;
        };
        // clang-format off
        row("narrow width kept, height taken", u"WSTATE=1,WIDTH=90,HEIGHT=600"_s, "size", u"640x600"_s);
        row("maximised", u"WSTATE=2"_s, "maximised", u"1"_s);
        row("page titles", u"LBASLIK='Liste Başlığı',KBASLIK='Kart Başlığı'"_s, "titles", u"Liste Başlığı|Kart Başlığı"_s);
        row("list limit for every list", u"MAXKAYIT=7"_s, "limit", u"7"_s);
        // The stored list ends in a comma, and the piece after it must not become a field name:
        // 'ADI,KODU,' gives two names, joined again as "ADI,KODU".
        row("mandatory by name and comma", u"ZORUNLUALAN='ADI,KODU,'"_s, "required", u"ADI,KODU"_s);
        row("label caption", u"ETIKETLER='LAdi=Ünvan;'"_s, "label", u"Ünvan"_s);
        // Entries are name=caption, ended by a semicolon. The empty entry between the two
        // semicolons is passed over, and the later LAdi entry overrides the earlier one.
        row("stray separator, last entry wins", u"ETIKETLER='LAdi=Eski;;LAdi=Yeni;'"_s, "label", u"Yeni"_s);
        row("unknown label skipped", u"ETIKETLER='LYok=X;LAdi=Ad Soyad;'"_s, "label", u"Ad Soyad"_s);
        row("list grid editing", u"LGIRIS=1"_s, "list editing", u"1"_s);
        // The first tab stands for all records, and the query adds one tab per city in its own
        // order. In a tab text "&" marks the shortcut key, so Alt+1 picks ANKARA.
        row("tabs from one SELECT", u"TABALAN='SEHIR',TABSQL='SELECT DISTINCT SEHIR FROM TSTKART ORDER BY SEHIR'"_s, "tabs", u"&0 HEPSI|&1 ANKARA|&2 İZMİR"_s);
        // The text begins with a valid SELECT, so looking at the first word alone would let the
        // DELETE through. The message is expected and the form must end up without tabs.
        row("second statement refused", u"TABALAN='SEHIR',TABSQL='SELECT 1; DELETE FROM TSTKART'"_s, "tabs", u""_s, u"tek bir SELECT"_s);
        // clang-format on
    }
}

void tst_FormSettings::rowAppliesToTheNextForm()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, set);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart first; // makes the row with the form's defaults
    }
    // Proves that the row exists with the form's own values. Without it the UPDATE below would
    // match nothing and the second form would merely show its defaults.
    QCOMPARE(formRow(sdm.DB, u"CAPTION"_s), u"Kartlar"_s);
    QCOMPARE(formRow(sdm.DB, u"WIDTH"_s), u"640"_s);
    // The fragment is joined into the statement because its rows change different columns, and a
    // placeholder can stand for a value but not for a column name.
    sdm.DB.exec(u"UPDATE FORMLAR SET "_s + set + u" WHERE FORMADI='FKart'"_s);
    if (!error.isEmpty())
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(error)});
    // The settings are applied inside the constructor, so the refusal message comes up on this
    // line and its reply has to be queued by now.
    TFKart form;
    QString actual;
    if (check == "size"_L1)
        actual = u"%1x%2"_s.arg(form.width()).arg(form.height());
    else if (check == "maximised"_L1)
        actual = form.windowState().testFlag(Qt::WindowMaximized) ? u"1"_s : u"0"_s;
    else if (check == "titles"_L1)
        actual = form.ListTitle + u'|' + form.RecordTitle;
    else if (check == "limit"_L1)
        actual = sdm.MaxListRecords;
    else if (check == "required"_L1)
        actual = form.tKart->RequiredFieldNames.join(u',');
    else if (check == "label"_L1)
        actual = form.LAdi->text();
    else if (check == "list editing"_L1)
        actual = form.DBG->editTriggers() != QAbstractItemView::NoEditTriggers ? u"1"_s : u"0"_s;
    else if (check == "tabs"_L1) {
        // A tab bar with no tabs joins to an empty string, which is what the refused statement's
        // row expects.
        QStringList tabs;
        for (int i = 0; i < form.TabG->count(); ++i)
            tabs << form.TabG->tabText(i);
        actual = tabs.join(u'|');
    }
    QCOMPARE(actual, expected);
    // Nothing ran after the refused statement's first part.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 3);
    // Asked last, when the prompts have had their chance to appear; the reason goes into the
    // failure message.
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormSettings::renameLabel_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answer"); // JSON value of the input reply
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("refusal");
    // 5 + 245 + 1 = 251 characters, so the value still fits in 255, but adding "LAdi=Uzun bir
    // etiket;" (21 more) would make 272. Used by the "too long" row, which must leave this text
    // whole.
    const QString full = u"LKod="_s + QString(245, u'x') + u';';
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " first")) << k << QString() << u"\"Ünvan\""_s << u"LAdi=Ünvan;"_s << u"Ünvan"_s << QString();
        // The label's old entry is taken out and the new one goes to the end, so LKod now comes
        // first.
        QTest::newRow(qPrintable(e + " again, written anew")) << k << u"LAdi=Eski;LKod=Kod;"_s << u"\"Yeni\""_s << u"LKod=Kod;LAdi=Yeni;"_s << u"Yeni"_s << QString();
        // Both LAdi entries and the empty one between them give way to a single entry.
        QTest::newRow(qPrintable(e + " stray separators mended")) << k << u"LAdi=A;;LAdi=B;"_s << u"\"C\""_s << u"LAdi=C;"_s << u"C"_s << QString();
        QTest::newRow(qPrintable(e + " too long refused, not cut")) << k << full << u"\"Uzun bir etiket\""_s << full << u"Adı"_s << u"255"_s;
        // A semicolon ends an entry, so "LAdi=A;B;" would be read back as two. The refusal text
        // carries backslashes because it is placed inside a JSON string, where its quotes must be
        // escaped.
        QTest::newRow(qPrintable(e + " separator in the caption refused")) << k << QString() << u"\"A;B\""_s << QString() << u"Adı"_s << u"\\\";\\\""_s;
        // A JSON null stands for closing the input window without an answer; this is why the other
        // answers bring their own quotes along.
        QTest::newRow(qPrintable(e + " cancelled")) << k << u"LAdi=A;"_s << u"null"_s << u"LAdi=A;"_s << u"A"_s << QString();
        // clang-format on
    }
}

void tst_FormSettings::renameLabel()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QString, after);
    QFETCH(QString, caption);
    QFETCH(QString, refusal);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart first;
    }
    // An empty "before" is bound as NULL, so those rows start from a form on which no label was
    // ever renamed.
    sdm.DB.exec(u"UPDATE FORMLAR SET ETIKETLER=? WHERE FORMADI='FKart'"_s,
                {before.isEmpty() ? QVariant() : QVariant(before)});
    TFKart form;
    QVERIFY(UserInput::showActive(&form));
    // Turns to the record page first, since the label is double-clicked as a user would do it.
    form.RecordShow();
    // Replies are used up in the order the windows appear: the password, then the new caption,
    // then, where one is expected, the refusal.
    QStringList replies{kPassword, u"{\"input\":%1}"_s.arg(answer)};
    if (!refusal.isEmpty())
        replies << u"{\"box\":\"ok\",\"expect\":\"%1\"}"_s.arg(refusal);
    co.reply(replies);
    UserInput::doubleClick(form.LAdi);
    // The caption is compared on the form that is already open, so a rename must show at once and
    // a refused or cancelled one must leave the old text standing.
    QCOMPARE(form.LAdi->text(), caption);
    QCOMPARE(formRow(sdm.DB, u"ETIKETLER"_s), after);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormSettings::mandatoryFields_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("stored");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // The ticks replace the stored list instead of adding to it: KODU was mandatory before, is
        // not ticked here, and so is gone from the result.
        QTest::newRow(qPrintable(e + " ticked"))
            << k << u"[\"ADI\",\"SEHIR\"]"_s << u"BtnAktar"_s << u"ADI,SEHIR,"_s;
        // ADI is ticked but the window is left by its close button, so the list stored beforehand
        // stays.
        QTest::newRow(qPrintable(e + " closed"))
            << k << u"[\"ADI\"]"_s << u"BtnKapat"_s << u"KODU,"_s;
    }
}

void tst_FormSettings::mandatoryFields()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, ticks);
    QFETCH(QString, press);
    QFETCH(QString, stored);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart first;
    }
    // Gives both data rows the same known start, so that "closed" can be told from "stored an
    // empty list".
    sdm.DB.exec(u"UPDATE FORMLAR SET ZORUNLUALAN='KODU,' WHERE FORMADI='FKart'"_s);
    {
        TFKart form;
        form.show();
        // The second reply works the selection window itself: it sets the ticks in CLB and then
        // presses the named button.
        co.reply({kPassword,
                  u"{\"window\":\"FLCSecim\",\"set\":{\"CLB\":%1},\"press\":\"%2\"}"_s.arg(ticks,
                                                                                           press)});
        form.AZorunlu->trigger();
        QCOMPARE(formRow(sdm.DB, u"ZORUNLUALAN"_s), stored);
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
    }
    // A form made afterwards refuses to save a record without them.
    TFKart form;
    // The open form above has gone out of scope; this one reads the list as it was stored, which
    // is what Post checks against.
    form.show();
    form.tKart->Append();
    form.tKart->FieldByName(u"KODID"_s).SetValue(9);
    // Fills the fields that are not mandatory, so that the mandatory ones are the ones left empty.
    // With "ADI,SEHIR," stored, KODU gets "x" and the other two stay blank. The added comma
    // matches a name up to its end.
    for (const QString &f : {u"KODU"_s, u"ADI"_s, u"SEHIR"_s})
        if (!stored.contains(f + u','))
            form.tKart->FieldByName(f).SetValue(u"x"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, form.tKart->Post());
    // Drops the unsaved record before the form is destroyed; the count then shows that nothing
    // reached the table.
    form.tKart->Cancel();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 3);
}

void tst_FormSettings::deleteDesign_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("columnsToo");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " rows only")) << k << false;
        QTest::newRow(qPrintable(e + " and the columns")) << k << true;
    }
}

void tst_FormSettings::deleteDesign()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, columnsToo);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFKart form;
    QVERIFY(UserInput::showActive(&form));
    // Added after the form was constructed, so cxLabel1 is not loaded into it. The row of FBaska
    // uses the same control name, which shows that the deletion goes by form and not by control.
    sdm.DB.exec(u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME) VALUES "
                "(1,'FKart','cxLabel1','TcxLabel'),(2,'FBaska','cxLabel1','TcxLabel')"_s);
    form.ListeAlanlariniKaydet();
    // Makes sure there is a layout file to lose; otherwise the check after the deletion would pass
    // without proving anything.
    QVERIFY(QFile::exists(form.LayoutFile));
    // The questions come in this order: the password, the design, then the column layouts. The
    // last answer is what the two data rows vary.
    co.reply(
        {kPassword, uR"({"box":"yes","expect":"Kullanıcı Form Dizaynı Silinecektir"})"_s,
         u"{\"box\":\"%1\",\"expect\":\"Kolon Tasarımları\"}"_s.arg(columnsToo ? "yes" : "no")});
    form.AFormSil->trigger();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FKart'"_s).toInt(), 0);
    QCOMPARE(designedRows(sdm.DB), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FORMDETAY"_s).toInt(), 1); // another form's
    // Answering "no" keeps the layout file and leaves the form open; answering "yes" removes the
    // file and closes the form.
    QCOMPARE(QFile::exists(form.LayoutFile), !columnsToo);
    QCOMPARE(form.isVisible(), !columnsToo);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormSettings::designedControlsComeBackInAFreshProgram()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart form;
        QVERIFY(UserInput::showActive(&form));
        form.RecordShow();
        co.reply({kPassword});
        form.AFormDizayn->trigger();
        FormDesignSession *session = form.DesignSession();
        QVERIFY(session);
        FormDesigner *d = session->Designer();
        // The point is taken down to the 8-pixel grid: 13 becomes 8 and 21 becomes 16.
        QWidget *edit = d->place(u"TcxDBTextEdit"_s, form.Panel3, QPoint(13, 21));
        QVERIFY(edit);
        QCOMPARE(edit->objectName(), u"cxDBTextEdit1"_s);
        QCOMPARE(edit->pos(), QPoint(8, 16)); // on the grid
        // place returns a plain QWidget, so the data side of the control has to be reached by a
        // run-time cast.
        dynamic_cast<DBControl *>(edit)->bind(form.tKart, u"ADI"_s);
        auto *lookup = static_cast<TDBLookupComboBox *>(
            d->place(u"TcxDBLookupComboBox"_s, form.Panel3, QPoint(8, 48)));
        lookup->bind(form.tKart, u"SEHIR"_s);
        lookup->setKeyFieldNames(u"KODU"_s);
        lookup->setListFieldNames(u"ADI"_s);
        // The list's query is kept as a property of the control. The reloaded lookup can have its
        // two list rows only if saving carried this text along.
        lookup->setProperty("listSql", u"SELECT KODU,ADI FROM TSTSEHIR ORDER BY KODU"_s);
        QCOMPARE(session->ToolForm()->cmpList->count(), 2);
        // One click stores both the controls and the form's own row, so the window state and width
        // are checked next to the two FORMDETAY rows.
        UserInput::click(session->ToolForm()->sbtSave);
        QCOMPARE(designedRows(sdm.DB), 2);
        QCOMPARE(formRow(sdm.DB, u"WSTATE"_s), u"1"_s);
        QCOMPARE(formRow(sdm.DB, u"WIDTH"_s), QString::number(form.width()));
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
    }
    // The designed form is gone by now, and a second data module stands in for a program started
    // again on the same data. The global FSDM must point to it, or the next form would go on
    // working with the old one.
    TFSDM &fresh = co.createSdm(false);
    QCOMPARE(FSDM, &fresh);
    TFKart form;
    form.show();
    form.RecordShow();
    auto *edit = form.findChild<TDBEdit *>(u"cxDBTextEdit1"_s);
    QVERIFY(edit);
    QCOMPARE(edit->parentWidget(), form.Panel3);
    QCOMPARE(edit->pos(), QPoint(8, 16));
    QCOMPARE(edit->dataSet(), form.tKart);
    // The text comes from the current record, so it proves that the binding was restored and not
    // just the widget.
    QCOMPARE(edit->text(), u"Ali"_s);
    auto *lookup = form.findChild<TDBLookupComboBox *>(u"cxDBLookupComboBox1"_s);
    QVERIFY(lookup);
    QCOMPARE(lookup->dataField(), u"SEHIR"_s);
    QCOMPARE(lookup->count(), 2);
    // The record holds the key; the lookup finds it through KODU and shows the ADI beside it.
    QCOMPARE(lookup->currentText(), u"Ankara"_s);
    // The two controls come back in the order they were placed, and the form's own controls are
    // not in the list.
    QCOMPARE(FormSettings::DesignedControls(form), (QList<QWidget *>{edit, lookup}));
}

void tst_FormSettings::badRowsAreReportedAndTheOthersLoad()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // The columns give top before left and height before width: cxLabel1 with 40,16,20,80 becomes
    // QRect(16, 40, 80, 20). Rows 1 and 3 cannot be made; rows 2, 4 and 5 must load although
    // failing rows stand before them.
    sdm.DB.exec(
        u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,"
        "GENISLIK,GORUNUR,SIRALAMA,LTABLOSQL,TABLOADI,ALANADI) VALUES "
        "(1,'FKart','Spin1','TcxDBSpinEdit','Panel3',0,0,20,80,1,0,NULL,NULL,NULL),"
        "(2,'FKart','cxLabel1','TcxLabel','Panel3',40,16,20,80,1,1,NULL,NULL,NULL),"
        "(3,'FKart','Lookup1','TcxDBLookupComboBox','Panel3',60,16,20,80,1,2,"
        "'SELECT KODU FROM TSTSEHIR; DELETE FROM TSTSEHIR',NULL,NULL),"
        "(4,'FKart','Edit1','TcxDBTextEdit','Panel3',80,16,20,80,1,3,NULL,'tYok','ADI'),"
        "(5,'FKart','Lookup2','TcxDBLookupComboBox','Yok',100,16,20,80,0,4,NULL,NULL,NULL)"_s);
    // Two replies for five rows: the unknown data source of row 4 and the unknown parent of row 5
    // raise no message. The order follows the rows, Spin1 before Lookup1.
    co.reply({uR"({"box":"ok","expect":"LoadControl Hata :TcxDBSpinEdit"})"_s,
              uR"({"box":"ok","expect":"LoadControl Hata :Liste sorgusu tek bir SELECT"})"_s});
    TFKart form;
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    auto *label = form.findChild<QLabel *>(u"cxLabel1"_s);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), form.Panel3);
    QCOMPARE(label->geometry(), QRect(16, 40, 80, 20));
    // A row that failed must not leave a half-made widget behind under its name.
    QVERIFY(!form.findChild<QWidget *>(u"Spin1"_s));
    QVERIFY(!form.findChild<QWidget *>(u"Lookup1"_s));
    // A data source the form lacks leaves the edit unbound, its field kept.
    auto *unbound = form.findChild<TDBEdit *>(u"Edit1"_s);
    QVERIFY(unbound);
    QVERIFY(!unbound->dataSet());
    QCOMPARE(unbound->dataField(), u"ADI"_s);
    // Without a list source the lookup is made without a list; an unknown parent is the form.
    auto *plain = form.findChild<TDBLookupComboBox *>(u"Lookup2"_s);
    QVERIFY(plain);
    QCOMPARE(plain->parentWidget(), &form);
    QCOMPARE(plain->count(), 0);
    // isHidden tells that the control itself was hidden (GORUNUR is 0). isVisible would be false
    // for all children here, since this form is never shown.
    QVERIFY(plain->isHidden());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTSEHIR"_s).toInt(), 2);
}

void tst_FormSettings::selectMoveAndSizeByMouseAndKeys()
{
    // One engine is enough, as this test is about mouse and keys and not about what the database
    // stores.
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFKart form;
    QVERIFY(UserInput::showActive(&form));
    form.RecordShow();
    co.reply({kPassword});
    form.AFormDizayn->trigger();
    FormDesignSession *session = form.DesignSession();
    TfrmToolForm *tools = session->ToolForm();
    FormDesigner *d = session->Designer();

    // The tool window by the keyboard: the palette's second class, then a click on the page.
    QVERIFY(UserInput::showActive(tools));
    FormRoad::tabTo(tools, tools->Palette);
    // Row 0 of the palette is the pointer, so two steps down reach the second class.
    UserInput::type(tools, u"{Down}{Down}"_s);
    QCOMPARE(d->classToPlace(), u"TcxDBLabel"_s);
    QVERIFY(UserInput::showActive(&form));
    // The click at (20, 20) lands on the grid point (16, 16), by the same rounding down as a
    // direct call to place.
    UserInput::click(form.Panel3, QPoint(20, 20));
    auto *placed = form.findChild<QWidget *>(u"cxDBLabel1"_s);
    QVERIFY(placed);
    QCOMPARE(placed->parentWidget(), form.Panel3);
    QCOMPARE(placed->pos(), QPoint(16, 16));
    QCOMPARE(tools->Palette->currentRow(), 0); // back to the pointer
    QCOMPARE(d->selection(), QList<QWidget *>{placed});
    QVERIFY(
        form.windowTitle().startsWith(u"Name: cxDBLabel1; Class: TcxDBLabel; Left: 16; Top: 16"_s));
    QCOMPARE(tools->cmpList->item(0)->text(), u"cxDBLabel1"_s);

    // Keys move (Ctrl by the grid) and size it.
    const QSize size = placed->size();
    // Two plain steps take left from 16 to 18, Ctrl+Down takes top a whole grid step from 16 to
    // 24, and Shift+Right adds one pixel to the width.
    UserInput::type(&form, u"{Right}{Right}{Ctrl+Down}{Shift+Right}"_s);
    QCOMPARE(placed->pos(), QPoint(18, 24));
    QCOMPARE(placed->size(), size + QSize(1, 0));
    QVERIFY(form.windowTitle().contains(u"Left: 18; Top: 24"_s));

    // A second control; Ctrl+click adds it, a drag moves both.
    QWidget *second = d->place(u"TcxLabel"_s, form.Panel3, QPoint(16, 64));
    // The plain click makes this control the whole selection, so the Ctrl+click that follows gives
    // a known order.
    UserInput::click(placed);
    QTest::mouseClick(second, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
    QCOMPARE(d->selection(), (QList<QWidget *>{placed, second}));
    // The drag covers (16, 8), and both controls shift by just that: (18, 24) to (34, 32) and (16,
    // 64) to (32, 72). The result is not pulled to the grid, as 34 shows.
    QTest::mousePress(placed, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(placed, QPoint(2 + 16, 2 + 8));
    QTest::mouseRelease(placed, Qt::LeftButton, {}, QPoint(2 + 16, 2 + 8));
    QCOMPARE(placed->pos(), QPoint(34, 32));
    QCOMPARE(second->pos(), QPoint(32, 72));

    // The base's own controls are never selected or moved; a click there clears the selection.
    const QPoint gridAt = form.DBG->pos();
    // Asking for one of the form's own controls is ignored and the two selected ones stay
    // selected.
    d->select(form.DBG);
    QCOMPARE(d->selection().size(), 2);
    UserInput::click(form.BtnVazgec);
    QVERIFY(d->selection().isEmpty());
    QCOMPARE(form.windowTitle(), u"[no selected controls]"_s);
    // With nothing selected the arrow key must have no effect, on the grid control or elsewhere.
    UserInput::type(&form, u"{Right}"_s);
    QCOMPARE(form.DBG->pos(), gridAt);
    QCOMPARE(form.PC->currentWidget(), form.TSR); // "Vazgeç" did not run

    // The inspector shows the selected control; a value typed there is written back.
    UserInput::click(second);
    TfrmObjectInspector *inspector = session->Inspector();
    QCOMPARE(inspector->Inspected(), second);
    PropertyGrid *grid = inspector->cmpObjectInspector;
    // Rows are found by the property's own name, whatever caption they show: "Left" is displayed
    // as "Sol".
    QTreeWidgetItem *left = grid->rowOf(u"Left"_s);
    QVERIFY(left);
    QCOMPARE(left->text(0), u"Sol"_s);
    QVERIFY(UserInput::showActive(inspector));
    FormRoad::tabTo(inspector, grid);
    grid->setCurrentItem(left);
    // F2 opens the cell for editing, Ctrl+A makes the typed 40 replace the old value instead of
    // adding to it, and Enter commits.
    UserInput::type(inspector, u"{F2}{Ctrl+A}40{Enter}"_s);
    // Waits for the value, since it may reach the control only after further events have been
    // processed.
    QTRY_COMPARE(second->x(), 40);

    // Closing the form ends the design and gives the caption back.
    form.close();
    QVERIFY(!d->isActive());
    QCOMPARE(form.windowTitle(), u"Kartlar"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormSettings::checkListKeyboardRoad()
{
    TFLCSecim list;
    list.SetItems({u"KODU"_s, u"ADI"_s, u"SEHIR"_s}, {u"KODU"_s});
    QCOMPARE(list.windowTitle(), u"Liste"_s);
    QVERIFY(UserInput::showActive(&list));
    list.CLB->setFocus();
    // The first row is current and already ticked. Space unticks KODU, two steps down reach SEHIR
    // and Space ticks it, so ADI is passed without a change.
    UserInput::type(&list, u"{Space}{Down}{Down}{Space}"_s);
    QCOMPARE(list.Ticked(), QStringList{u"SEHIR"_s});
    UserInput::type(&list, u"{Alt+A}"_s);
    // 1 is QDialog::Accepted; the Esc road below ends in Rejected, so a caller can tell the two
    // apart.
    QCOMPARE(list.result(), 1);
    QVERIFY(!list.isVisible());

    TFLCSecim closed;
    closed.SetItems({u"KODU"_s}, {});
    QVERIFY(UserInput::showActive(&closed));
    UserInput::type(&closed, u"{Esc}"_s);
    QCOMPARE(closed.result(), int(QDialog::Rejected));
}

void tst_FormSettings::uniqueComponentNames()
{
    // A bare widget is enough, because names are judged by the children's object names alone.
    QWidget form;
    form.setObjectName(u"FKart"_s);
    auto *taken = new QLabel(&form);
    taken->setObjectName(u"cxDBTextEdit1"_s);
    // The name is the class without its leading T, plus the first free number. The count runs per
    // class: cxDBTextEdit1 is taken, so 2 follows, while cxLabel still starts at 1.
    QCOMPARE(FormSettings::MakeUniqueComponentName(form, u"TcxDBTextEdit"_s), u"cxDBTextEdit2"_s);
    QCOMPARE(FormSettings::MakeUniqueComponentName(form, u"TcxLabel"_s), u"cxLabel1"_s);
}

void tst_FormSettings::oneSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("one");
    // clang-format off
    QTest::newRow("plain") << u"SELECT KODU FROM T"_s << true;
    // Blanks in front and a closing semicolon are allowed, as no second statement follows.
    QTest::newRow("lower case, trailing ;") << u" select KODU from T ; "_s << true;
    // A semicolon between quotes is data, so the check has to follow the literals and cannot
    // simply search for the character.
    QTest::newRow("; inside a literal") << u"SELECT KODU FROM T WHERE A='x;y'"_s << true;
    QTest::newRow("second statement") << u"SELECT 1; DELETE FROM T"_s << false;
    QTest::newRow("not a SELECT") << u"DELETE FROM T"_s << false;
    // The keyword must end where SELECT ends; a longer word that starts with it does not count.
    QTest::newRow("SELECT glued to a name") << u"SELECTED"_s << false;
    // A literal that never closes hides where the statement ends, so it is refused.
    QTest::newRow("open literal") << u"SELECT 'x"_s << false;
    // clang-format on
}

void tst_FormSettings::oneSelect()
{
    QFETCH(QString, sql);
    QFETCH(bool, one);
    QCOMPARE(FormSettings::IsOneSelect(sql), one);
}

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(tst_FormSettings)
#include "tst_formsettings.moc"
