// The form design tools: the save of a design into FORMDETAY and FORMLAR (in place, nested
// controls, window state, data sources made in the designer), the load that meets rows it
// cannot use, the edit commands of the tool window, the property window, the settings list
// "Form Listesi".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "FormRoad.h"
#include "FormSettingsFixture.h"
#include "ShellForms.h"
#include "ShellTestSupport.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "design/FormDesigner.h"
#include "design/PropertyGrid.h"
#include "forms/StdFormDesign.h"
#include "forms/design/TFFormList.h"
#include "forms/design/TfrmNewDataSource.h"
#include "forms/design/PropertiesWindow.h"
#include "forms/design/TfrmToolForm.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;
using namespace FormSettingsFixture;

namespace {

// The form shown with its design on, on the record page.
FormDesignSession *designOn(TestCompany &co, TFKart &form)
{
    if (!UserInput::showActive(&form))
        return nullptr;
    form.RecordShow();
    co.reply({kPassword});
    form.AFormDizayn->trigger();
    return form.DesignSession();
}

QStringList designRows(TSarvonaDB &db, const char *form = "FKart")
{
    return FormRoad::rows(db, u"SELECT FORMDETAYID,OBJEADI,CLASSNAME,PARENT,SOL,UST FROM FORMDETAY "
                              "WHERE FORMADI='"_s +
                                  QLatin1String(form) + u"' ORDER BY FORMDETAYID"_s);
}

// A label at (8,8) and a combo box at (40,48) placed on the card's panel.
std::pair<QWidget *, QWidget *> placeTwo(FormDesigner *d, TFKart &form)
{
    return {d->place(u"TcxLabel"_s, form.Panel3, QPoint(8, 8)),
            d->place(u"TcxDBComboBox"_s, form.Panel3, QPoint(40, 48))};
}

} // namespace

class tst_FormDesign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savingAgainUpdatesInPlace_data() { TestDb::addEngineRows(); }
    void savingAgainUpdatesInPlace();
    void panelWithTwoEditsComesBackAround_data() { TestDb::addEngineRows(); }
    void panelWithTwoEditsComesBackAround();
    void windowState_data();
    void windowState();
    void newDataSourcesAndFields_data() { TestDb::addEngineRows(); }
    void newDataSourcesAndFields();
    void newDataSourceFromThePropertyWindow_data() { TestDb::addEngineRows(); }
    void newDataSourceFromThePropertyWindow();
    void unusableRowsLoadTheRest_data() { TestDb::addEngineRows(); }
    void unusableRowsLoadTheRest();
    void editCommands();
    void alignAndSizeByReplies_data();
    void alignAndSizeByReplies();
    void settingsList_data() { TestDb::addEngineRows(); }
    void settingsList();
};

void tst_FormDesign::initTestCase()
{
    registerFixtureSchema();
    registerShellForms();
}

// Save twice: the same rows, numbers kept, a stray second row of one name folded in, the row
// of a control deleted since removed.
void tst_FormDesign::savingAgainUpdatesInPlace()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFKart form;
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    FormDesigner *d = session->Designer();
    QWidget *a = d->place(u"TcxLabel"_s, form.Panel3, QPoint(8, 8));
    QWidget *b = d->place(u"TcxDBTextEdit"_s, form.Panel3, QPoint(8, 40));
    QVERIFY(a && b);
    session->Save();
    const QStringList first = designRows(sdm.DB);
    QCOMPARE(first, (QStringList{u"1|cxLabel1|TcxLabel|Panel3|8|8"_s,
                                 u"2|cxDBTextEdit1|TcxDBTextEdit|Panel3|8|40"_s}));
    // Another workstation's stray copy of one row, then a move, a delete, a second save.
    sdm.DB.exec(u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME) "
                "VALUES (7,'FKart','cxLabel1','TcxLabel')"_s);
    d->select(a);
    d->moveSelection(16, 0);
    d->select(b);
    d->deleteSelection();
    UserInput::click(session->ToolForm()->sbtSave);
    QCOMPARE(designRows(sdm.DB), QStringList{u"1|cxLabel1|TcxLabel|Panel3|24|8"_s});
    session->Save();
    QCOMPARE(designRows(sdm.DB), QStringList{u"1|cxLabel1|TcxLabel|Panel3|24|8"_s});
    SHELL_VERIFY_PROMPTS(co);
}

// A panel with two edits: three rows, the edits under the panel; a fresh program makes all
// three and puts the edits back on the panel, bound and in place.
void tst_FormDesign::panelWithTwoEditsComesBackAround()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart form;
        FormDesignSession *session = designOn(co, form);
        QVERIFY(session);
        FormDesigner *d = session->Designer();
        QWidget *panel = d->place(u"TPanel"_s, form.Panel3, QPoint(8, 8));
        QVERIFY(panel);
        panel->resize(300, 120);
        // A click on the panel places the next edit inside it.
        session->ToolForm()->Palette->setCurrentRow(
            DesignedClasses::paletteClassNames().indexOf(u"TcxDBTextEdit"_s) + 1);
        UserInput::click(panel, QPoint(10, 10));
        QWidget *e2 = d->place(u"TcxDBTextEdit"_s, panel, QPoint(8, 48));
        auto *e1 = form.findChild<TDBEdit *>(u"cxDBTextEdit1"_s);
        QVERIFY(e1 && e2);
        QCOMPARE(e1->parentWidget(), panel);
        e1->bind(form.tKart, u"ADI"_s);
        static_cast<TDBEdit *>(e2)->bind(form.tKart, u"KODU"_s);
        session->Save();
        QCOMPARE(
            FormRoad::rows(sdm.DB, u"SELECT OBJEADI,PARENT,TABLOADI,ALANADI,ALANTIPI "
                                   "FROM FORMDETAY ORDER BY FORMDETAYID"_s),
            (QStringList{u"Panel2|Panel3|||"_s, u"cxDBTextEdit1|Panel2|tKart|ADI|TStringField"_s,
                         u"cxDBTextEdit2|Panel2|tKart|KODU|TStringField"_s}));
    }
    TFSDM &fresh = co.createSdm(false);
    QCOMPARE(FSDM, &fresh);
    TFKart form;
    form.show();
    form.RecordShow();
    auto *panel = form.findChild<QWidget *>(u"Panel2"_s); // the title panel is Panel1
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), form.Panel3);
    QCOMPARE(panel->size(), QSize(300, 120));
    auto *e1 = form.findChild<TDBEdit *>(u"cxDBTextEdit1"_s);
    auto *e2 = form.findChild<TDBEdit *>(u"cxDBTextEdit2"_s);
    QVERIFY(e1 && e2);
    QCOMPARE(e1->parentWidget(), panel);
    QCOMPARE(e2->parentWidget(), panel);
    QCOMPARE(e1->pos(), QPoint(8, 8));
    QCOMPARE(e2->pos(), QPoint(8, 48));
    QCOMPARE(e1->text(), u"Ali"_s);
    QCOMPARE(e2->text(), u"K1"_s);
    QVERIFY(e1->isVisible());
}

void tst_FormDesign::windowState_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("maximized");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " maximized")) << k << true;
        QTest::newRow(qPrintable(e + " normal")) << k << false;
    }
}

// Maximized: WSTATE 2 and the stored size left as it was; normal: WSTATE 1 and the size.
void tst_FormDesign::windowState()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, maximized);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        TFKart first;
    }
    sdm.DB.exec(u"UPDATE FORMLAR SET WSTATE=0,WIDTH=701,HEIGHT=502 WHERE FORMADI='FKart'"_s);
    TFKart form;
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    if (maximized) {
        form.showMaximized();
        QTRY_VERIFY(form.isMaximized());
    } else {
        form.resize(650, 470);
    }
    session->Save();
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT WSTATE,WIDTH,HEIGHT FROM FORMLAR"_s),
             QStringList{maximized ? u"2|701|502"_s
                                   : u"1|%1|%2"_s.arg(form.width()).arg(form.height())});
    QVERIFY(maximized || form.width() == 650);
}

// Two data sources made in the designer are DataSource1 and DataSource2 over DDSet1 and
// DDSet2; a control bound through one, a field added to a dataset of declared fields, and
// both come back in a fresh program. A statement other than one SELECT is refused.
void tst_FormDesign::newDataSourcesAndFields()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    {
        TFKart form;
        FormDesignSession *session = designOn(co, form);
        QVERIFY(session);
        DesignDataSource *s1 =
            session->NewDataSource(u"SELECT KODU,ADI FROM TSTSEHIR ORDER BY KODU"_s);
        DesignDataSource *s2 = session->NewDataSource(u"SELECT * FROM TSTKART ORDER BY KODID"_s);
        QCOMPARE(s1->objectName(), u"DataSource1"_s);
        QCOMPARE(s2->objectName(), u"DataSource2"_s);
        QCOMPARE(s1->DataSet()->objectName(), u"DDSet1"_s);
        QCOMPARE(s2->DataSet()->objectName(), u"DDSet2"_s);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 session->NewDataSource(u"SELECT 1; DELETE FROM TSTKART"_s));
        QVERIFY(!form.findChild<TDDSet *>(u"DDSet3"_s));

        // Through the inspector: the edit bound to DataSource1's ADI.
        QWidget *edit = session->Designer()->place(u"TcxDBTextEdit"_s, form.Panel3, QPoint(8, 8));
        TfrmObjectInspector *inspector = session->Inspector();
        QCOMPARE(inspector->Inspected(), edit);
        PropertyGrid *grid = inspector->cmpObjectInspector;
        QCOMPARE(grid->valuesOf(u"DataBinding.DataSource"_s).first(), u"<Yeni Veri Kaynağı>"_s);
        QVERIFY(grid->valuesOf(u"DataBinding.DataSource"_s).contains(u"DataSource2"_s));
        QVERIFY(grid->setValue(u"DataBinding.DataSource"_s, u"DataSource1"_s));
        QCOMPARE(grid->valuesOf(u"DataBinding.DataField"_s),
                 (QStringList{u"<Yeni Alan>"_s, u"KODU"_s, u"ADI"_s}));
        QVERIFY(grid->setValue(u"DataBinding.DataField"_s, u"ADI"_s));
        QCOMPARE(static_cast<TDBEdit *>(edit)->text(), u"Ankara"_s);

        // A field of a dataset that reads every column of its result must be one of them.
        QString why;
        QVERIFY(!session->NewField(s1->DataSet(), u"SEHIRKODU"_s, u"String"_s, &why));
        QVERIFY2(why.contains(u"SEHIRKODU alanı yok"_s), qPrintable(why));
        QVERIFY(!session->NewField(s1->DataSet(), u"AD; DROP"_s, u"String"_s, &why));
        // One of declared fields reads the new one; a name not in the result is refused and
        // leaves the fields as they were.
        form.tKart->AddField(u"KODID"_s, ColumnType::Integer);
        form.tKart->Close();
        form.tKart->Open();
        QVERIFY2(session->NewField(form.tKart, u"ADI"_s, u"String"_s, &why), qPrintable(why));
        QCOMPARE(FormSettings::FieldNamesOf(form.tKart), (QStringList{u"KODID"_s, u"ADI"_s}));
        QCOMPARE(form.tKart->FindField(u"ADI"_s)->Size, 100);
        QVERIFY(!session->NewField(form.tKart, u"YOKALAN"_s, u"Integer"_s, &why));
        QCOMPARE(FormSettings::FieldNamesOf(form.tKart), (QStringList{u"KODID"_s, u"ADI"_s}));
        session->Save();
        QCOMPARE(
            FormRoad::rows(sdm.DB, u"SELECT OBJEADI,CLASSNAME,TABLOADI,LTABLOSQL FROM "
                                   "FORMDETAY ORDER BY FORMDETAYID"_s),
            (QStringList{
                u"DataSource1|TDataSource|DDSet1|SELECT KODU,ADI FROM TSTSEHIR ORDER BY KODU"_s,
                u"DataSource2|TDataSource|DDSet2|SELECT * FROM TSTKART ORDER BY KODID"_s,
                u"cxDBTextEdit1|TcxDBTextEdit|DataSource1|"_s}));
        SHELL_VERIFY_PROMPTS(co);
    }
    co.createSdm(false);
    TFKart form;
    form.show();
    auto *edit = form.findChild<TDBEdit *>(u"cxDBTextEdit1"_s);
    QVERIFY(edit);
    QCOMPARE(FormSettings::SourceNameOf(form, edit->dataSet()), u"DataSource1"_s);
    QCOMPARE(edit->text(), u"Ankara"_s);
}

// "<Yeni Veri Kaynağı>" chosen in the property window: the statement tried with "Çalıştır"
// (a second statement refused there), then "Tamam" binds the control to the new source;
// "<Yeni Alan>" of a name the source lacks is refused and the binding stays.
void tst_FormDesign::newDataSourceFromThePropertyWindow()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFKart form;
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    QWidget *edit = session->Designer()->place(u"TcxDBTextEdit"_s, form.Panel3, QPoint(8, 8));
    PropertyGrid *grid = session->Inspector()->cmpObjectInspector;
    int previewRows = -1;
    FormRoad::whenShown("frmNewDataSource", [&](QWidget *w) {
        auto *dialog = static_cast<TfrmNewDataSource *>(w);
        dialog->mmSQL->setPlainText(u"SELECT KODU, ADI FROM TSTSEHIR; DELETE FROM TSTSEHIR"_s);
        co.reply({uR"({"box":"ok","expect":"tek bir SELECT"})"_s});
        UserInput::click(dialog->btnRun);
        dialog->mmSQL->setPlainText(u"SELECT KODU, ADI FROM TSTSEHIR ORDER BY KODU"_s);
        UserInput::click(dialog->btnRun);
        previewRows = dialog->grdPreview->model()->rowCount();
        UserInput::click(dialog->btnOK);
    });
    co.reply({uR"({"window":"frmNewDataSource"})"_s});
    QVERIFY(grid->setValue(u"DataBinding.DataSource"_s, u"<Yeni Veri Kaynağı>"_s));
    QCOMPARE(previewRows, 2);
    QCOMPARE(grid->rowOf(u"DataBinding.DataSource"_s)->text(1), u"DataSource1"_s);
    QCOMPARE(FormSettings::SourceNameOf(form, static_cast<TDBEdit *>(edit)->dataSet()),
             u"DataSource1"_s);
    // The field dialog by replies alone.
    co.reply({uR"({"window":"frmNewField","set":{"edtName":"NUFUS","cmbType":"Integer"},)"
              uR"("press":"btnOK"})"_s,
              uR"({"box":"ok","expect":"NUFUS alanı yok"})"_s});
    grid->setValue(u"DataBinding.DataField"_s, u"<Yeni Alan>"_s);
    QCOMPARE(static_cast<TDBEdit *>(edit)->dataField(), QString());
    QVERIFY(grid->setValue(u"DataBinding.DataField"_s, u"ADI"_s));
    QCOMPARE(static_cast<TDBEdit *>(edit)->text(), u"Ankara"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTSEHIR"_s).toInt(), 2);
    SHELL_VERIFY_PROMPTS(co);
}

// Rows the loader cannot use: each is passed over (reported where it names something it
// cannot make) and the good rows around it load, at creation and by "Load from file".
void tst_FormDesign::unusableRowsLoadTheRest()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // clang-format off
    sdm.DB.exec(u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,GENISLIK,TABLOADI,ALANADI,ALANTIPI) VALUES "
                "(1,'FKart','Good1','TcxLabel','Panel3',8,8,20,80,NULL,NULL,NULL),"
                "(2,'FKart','Grid1','TcxGridDBTableView','Panel3',0,0,20,80,NULL,NULL,NULL),"   // unknown class
                "(3,'FKart',NULL,'TcxLabel','Panel3',0,0,20,80,NULL,NULL,NULL),"                // no name
                "(4,'FKart','NoClass',NULL,'Panel3',0,0,20,80,NULL,NULL,NULL),"                 // no class
                "(5,'FKart','Self1','TPanel','Self1',30,8,20,80,NULL,NULL,NULL),"               // its own parent
                "(6,'FKart','LoopA','TPanel','LoopB',0,0,50,80,NULL,NULL,NULL),"                // parents in a ring
                "(7,'FKart','LoopB','TPanel','LoopA',0,0,50,80,NULL,NULL,NULL),"
                "(8,'FKart','Huge1','TcxLabel','Panel3',-999999999,2000000000,2000000000,-5,NULL,NULL,NULL),"
                "(9,'FKart','Good1','TcxDBTextEdit','Panel3',0,0,20,80,NULL,NULL,NULL),"        // name taken
                "(10,'FKart','Field1','TcxDBTextEdit','Panel3',0,0,20,80,'tKart','YOK','TBozukField'),"
                "(11,'FKart','Unbound1','TcxDBTextEdit','Panel3',0,0,20,80,'DataSource9','ADI',NULL),"
                "(12,'FKart','DataSource1','TDataSource','FKart',0,0,0,0,'DDSet1',NULL,NULL),"   // no statement
                "(13,'FKart','Good2','TcxLabel','Panel3',40,8,20,80,NULL,NULL,NULL)"_s);
    // clang-format on
    sdm.DB.exec(u"UPDATE FORMDETAY SET LTABLOSQL='DELETE FROM TSTKART' WHERE FORMDETAYID=12"_s);
    // The declared fields make the unknown field class count.
    co.reply({uR"({"box":"ok","expect":"LoadControl Hata :Veri kaynağı sorgusu tek bir SELECT"})"_s,
              uR"({"box":"ok","expect":"LoadControl Hata :TcxGridDBTableView"})"_s,
              uR"({"box":"ok","expect":"LoadControl Hata :"})"_s});
    TFKart form;
    SHELL_VERIFY_PROMPTS(co);
    for (const char *good :
         {"Good1", "Good2", "Self1", "LoopA", "LoopB", "Huge1", "Unbound1", "Field1"})
        QVERIFY2(form.findChild<QWidget *>(QLatin1String(good)), good);
    QCOMPARE(qobject_cast<QLabel *>(form.findChild<QWidget *>(u"Good1"_s))->metaObject(),
             &QLabel::staticMetaObject);
    QVERIFY(!form.findChild<QWidget *>(u"Grid1"_s));
    QVERIFY(!form.findChild<QWidget *>(u"NoClass"_s));
    QVERIFY(!form.findChild<QObject *>(u"DataSource1"_s));
    QCOMPARE(form.findChild<QWidget *>(u"Self1"_s)->parentWidget(), &form);
    auto *loopA = form.findChild<QWidget *>(u"LoopA"_s);
    auto *loopB = form.findChild<QWidget *>(u"LoopB"_s);
    QVERIFY(!loopA->isAncestorOf(loopB) || !loopB->isAncestorOf(loopA));
    QVERIFY(loopA->window() == &form && loopB->window() == &form);
    QVERIFY(form.findChild<QWidget *>(u"Huge1"_s)->width() <= 10000);
    QVERIFY(!form.findChild<TDBEdit *>(u"Unbound1"_s)->dataSet());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 3);

    // "Load from file" makes what the form lacks: a row of a control deleted meanwhile.
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    session->Designer()->select(form.findChild<QWidget *>(u"Good2"_s));
    session->Designer()->deleteSelection();
    QVERIFY(!form.findChild<QWidget *>(u"Good2"_s));
    co.reply({uR"({"box":"ok","expect":"LoadControl Hata :Veri kaynağı sorgusu tek bir SELECT"})"_s,
              uR"({"box":"ok","expect":"LoadControl Hata :TcxGridDBTableView"})"_s,
              uR"({"box":"ok","expect":"LoadControl Hata :"})"_s});
    UserInput::click(session->ToolForm()->sbtOpen);
    auto *again = form.findChild<QWidget *>(u"Good2"_s);
    QVERIFY(again);
    QCOMPARE(again->parentWidget(), form.Panel3);
    QVERIFY(session->Designer()->isDesignable(again));
    QCOMPARE(session->ToolForm()->cmpList->findItems(u"Good2"_s, Qt::MatchExactly).size(), 1);
    SHELL_VERIFY_PROMPTS(co);
}

// The tool window's commands over the selection.
void tst_FormDesign::editCommands()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFKart form;
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    FormDesigner *d = session->Designer();
    TfrmToolForm *tools = session->ToolForm();
    const auto [a, b] = placeTwo(d, form);
    auto *combo = static_cast<TDBComboBox *>(b);
    combo->setItems({u"Bir"_s, u"İki"_s});
    b->resize(120, 24);
    a->resize(60, 20);

    // Lock: the locked one stays where it is, the other moves.
    d->select(a);
    QVERIFY(tools->sbtLock->isEnabled());
    UserInput::click(tools->sbtLock);
    QVERIFY(d->isLocked(a));
    QVERIFY(tools->sbtLock->isChecked());
    QCOMPARE(d->lockedNames(), QStringList{u"cxLabel1"_s});
    UserInput::click(tools->sbtSelectAll);
    QCOMPARE(d->selection().size(), 2);
    d->moveSelection(3, 0);
    QCOMPARE(a->pos(), QPoint(8, 8));
    QCOMPARE(b->pos(), QPoint(43, 48));
    d->resizeSelection(0, 0);
    tools->mniAlignToGrid->trigger();
    QCOMPARE(b->pos(), QPoint(40, 48));
    QCOMPARE(a->pos(), QPoint(8, 8));
    d->select(a);
    tools->mniLock->trigger();
    QVERIFY(!d->isLocked(a));

    // Align the left edges and make the sizes alike, to the first selected.
    d->select(a);
    d->select(b, true);
    d->align(FormDesigner::Align::LeftTop, FormDesigner::Align::None);
    QCOMPARE(b->x(), 8);
    d->makeSize(FormDesigner::Size::Largest, FormDesigner::Size::Smallest);
    QCOMPARE(a->size(), QSize(120, 20));
    QCOMPARE(b->size(), QSize(120, 20));

    // Copy and paste: a new name, the properties and the items; cut takes the original.
    d->select(b);
    QVERIFY(!tools->sbtPaste->isEnabled());
    UserInput::click(tools->sbtCopy);
    QVERIFY(tools->sbtPaste->isEnabled());
    UserInput::click(tools->sbtPaste);
    auto *copy = form.findChild<TDBComboBox *>(u"cxDBComboBox2"_s);
    QVERIFY(copy);
    QCOMPARE(copy->items(), (QStringList{u"Bir"_s, u"İki"_s}));
    QCOMPARE(copy->pos(), b->pos() + QPoint(8, 8));
    QCOMPARE(d->selection(), QList<QWidget *>{copy});
    QCOMPARE(tools->cmpList->count(), 3);
    UserInput::click(tools->sbtCut);
    QTRY_VERIFY(!form.findChild<QWidget *>(u"cxDBComboBox2"_s));
    QCOMPARE(tools->cmpList->count(), 2);

    // Front and back; a name in the list selects its control; delete.
    d->select(a);
    tools->mniBringToFrontClick();
    QCOMPARE(form.Panel3->children().last(), a);
    UserInput::clickCell(tools->cmpList, tools->cmpList->model()->index(1, 0));
    QCOMPARE(d->selection(), QList<QWidget *>{b});
    UserInput::click(tools->sbtDelete);
    QVERIFY(!form.findChild<QWidget *>(u"cxDBComboBox1"_s));

    // A panel deleted with a control of its own also selected: both go, once.
    QWidget *panel = d->place(u"TPanel"_s, form.Panel3, QPoint(8, 100));
    QWidget *inner = d->place(u"TcxLabel"_s, panel, QPoint(8, 8));
    const int listed = tools->cmpList->count();
    d->select(panel);
    d->select(inner, true);
    UserInput::click(tools->sbtDelete);
    QVERIFY(!form.findChild<QWidget *>(u"Panel2"_s));
    QCOMPARE(tools->cmpList->count(), listed - 2);

    // Closing the tool window ends the design and closes the property window.
    tools->close();
    QVERIFY(!d->isActive());
    QVERIFY(!session->Inspector()->isVisible());
    QCOMPARE(form.windowTitle(), u"Kartlar"_s);
    SHELL_VERIFY_PROMPTS(co);
}

void tst_FormDesign::alignAndSizeByReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("align"); // "Hizala", else "Boyut"
    QTest::addColumn<QPoint>("bPos");
    QTest::addColumn<QSize>("aSize");
    QTest::newRow("left edges") << uR"({"window":"AlignDialog","set":{"GYatay":"Sol kenarlar"},)"
                                   uR"("press":"Tamam"})"_s
                                << true << QPoint(8, 48) << QSize(60, 20);
    QTest::newRow("bottom edges") << uR"({"window":"AlignDialog","set":{"GDikey":"Alt kenarlar"},)"
                                     uR"("press":"Tamam"})"_s
                                  << true << QPoint(40, 4) << QSize(60, 20);
    QTest::newRow("align cancelled") << uR"({"window":"AlignDialog","set":{"GYatay":"Sol )"
                                        uR"(kenarlar"},"press":"İptal"})"_s
                                     << true << QPoint(40, 48) << QSize(60, 20);
    QTest::newRow("largest width") << uR"({"window":"SizeDialog","set":{"GGenislik":"En büyüğe"},)"
                                      uR"("press":"Tamam"})"_s
                                   << false << QPoint(40, 48) << QSize(120, 20);
    QTest::newRow("width by value")
        << uR"({"window":"SizeDialog","set":{"GGenislik":"Değer:","EWidth":"90",)"
           uR"("GYukseklik":"En büyüğe"},"press":"Tamam"})"_s
        << false << QPoint(40, 48) << QSize(90, 24);
}

// "Hizala" and "Boyut" of the tool window answered by scripted replies alone: the dialog's
// choices given by caption, its button pressed.
void tst_FormDesign::alignAndSizeByReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, align);
    QFETCH(QPoint, bPos);
    QFETCH(QSize, aSize);
    TestCompany co(DbKind::File);
    co.createSdm();
    TFKart form;
    FormDesignSession *session = designOn(co, form);
    QVERIFY(session);
    FormDesigner *d = session->Designer();
    TfrmToolForm *tools = session->ToolForm();
    const auto [a, b] = placeTwo(d, form);
    a->resize(60, 20);
    b->resize(120, 24);
    d->select(a);
    d->select(b, true);
    co.reply({reply});
    UserInput::click(align ? tools->sbtAlign : tools->sbtSize);
    QTRY_VERIFY(co.prompts().allConsumed());
    QCOMPARE(b->pos(), bPos);
    QCOMPARE(a->size(), aSize);
    SHELL_VERIFY_PROMPTS(co);
}

// "Form Tasarım Kaydını Göster": after the password, the form's own row with its designed
// controls below; "Tüm Alanları Sil" deletes the selected one.
void tst_FormDesign::settingsList()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        TFKart other;
    }
    sdm.DB.exec(u"INSERT INTO FORMLAR (FORMADI,CAPTION) VALUES ('FBaska','Başka')"_s);
    sdm.DB.exec(u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,UST,SOL) VALUES "
                "(1,'FKart','cxLabel1','TcxLabel',8,8),(2,'FKart','cxLabel2','TcxLabel',40,8),"
                "(3,'FBaska','cxLabel1','TcxLabel',0,0)"_s);
    TFKart form;
    QVERIFY(UserInput::showActive(&form));
    QVERIFY(form.AFormTasAc->isEnabled());
    bool checked = false;
    FormRoad::whenShown("FFormList", [&](QWidget *w) {
        auto *list = static_cast<TFFormList *>(w);
        checked = true;
        QCOMPARE(list->windowTitle(), u"Form Listesi"_s);
        QCOMPARE(list->CurrentPage(), 1);
        QCOMPARE(list->tDBG->FieldByName(u"FORMADI"_s).AsString(), u"FKart"_s);
        QCOMPARE(list->findChild<QLineEdit *>(u"EFORMADI"_s)->text(), u"FKart"_s);
        QTRY_VERIFY(list->tFormDetay->Active());
        QCOMPARE(list->tFormDetay->RecordCount(), 2);
        list->tFormDetay->MoveTo(1);
        co.reply({uR"({"box":"yes","expect":"Seçili Satır Silinecektir"})"_s});
        UserInput::click(list->BtnTumAlanlariSil);
        UserInput::click(list->PFormDetay);
        QCOMPARE(list->tFormDetay->RecordCount(), 1);
        list->done(0);
    });
    co.reply({kPassword, uR"({"window":"FFormList"})"_s});
    form.AFormTasAc->trigger();
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(checked);
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT FORMADI,OBJEADI FROM FORMDETAY ORDER BY FORMDETAYID"_s),
        (QStringList{u"FKart|cxLabel1"_s, u"FBaska|cxLabel1"_s}));
}

QTEST_MAIN(tst_FormDesign)
#include "tst_formdesign.moc"
