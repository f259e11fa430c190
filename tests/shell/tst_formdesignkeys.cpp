// The keyboard road of the form design tools, from an entry form as its menu item opens it.
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "FormRoad.h"
#include "ShellForms.h"
#include "ShellTestSupport.h"
#include "TFMesaj.h"
#include "TestDb.h"
#include "UserInput.h"
#include "design/FormDesigner.h"
#include "design/PropertyGrid.h"
#include "forms/StdFormDesign.h"
#include "forms/design/PropertiesWindow.h"
#include "forms/design/TfrmToolForm.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {
const QString kSystemPassword = uR"({"input":""})"_s;
} // namespace

class tst_FormDesignKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerShellForms(); }
    void keyboardRoadIntoDesignAndBack_data() { TestDb::addEngineRows(); }
    void keyboardRoadIntoDesignAndBack();
};

// From the message list as its menu item opens it: Ctrl+Shift+D and the password into design,
// the label chosen on the palette by the keys and placed with a click, its caption typed in the
// property window (F11 from the form), saved from the tool window (F11 again, Tab, Space), the
// form closed by Esc; opened again it shows the label.
void tst_FormDesignKeys::keyboardRoadIntoDesignAndBack()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    FormRoad::WindowsFreed freed;
    {
        QPointer<TFMesaj> form = FormRoad::openFromMenu<TFMesaj>(sdm, "TFMesaj", "FMesaj");
        QVERIFY(form);
        const FormRoad::RoadCount figures{"form design"};
        co.reply({kSystemPassword});
        UserInput::type(form, u"{Ctrl+Shift+D}"_s);
        FormDesignSession *session = form->DesignSession();
        QVERIFY(session);
        TfrmToolForm *tools = session->ToolForm();
        QPointer<FormDesigner> designer = session->Designer();
        QTRY_VERIFY(tools->isActiveWindow());
        FormRoad::tabTo(tools, tools->Palette);
        UserInput::type(tools, u"{Down}"_s);
        QCOMPARE(session->Designer()->classToPlace(), u"TcxLabel"_s);
        UserInput::click(form->DBG->viewport(), QPoint(40, 40));
        auto *label = form->findChild<QLabel *>(u"cxLabel1"_s);
        QVERIFY(label);

        UserInput::type(form, u"{F11}"_s);
        TfrmObjectInspector *inspector = session->Inspector();
        QTRY_VERIFY(inspector->isActiveWindow());
        QCOMPARE(UserInput::focused(inspector), inspector->cmpObjectInspector);
        PropertyGrid *grid = inspector->cmpObjectInspector;
        for (int i = 0; i < 20 && grid->pathOf(grid->currentItem()) != "Caption"_L1; ++i)
            UserInput::type(inspector, u"{Down}"_s);
        QCOMPARE(grid->currentItem()->text(0), u"Başlık"_s);
        UserInput::type(inspector, u"{F2}{Ctrl+A}Toplam Tutar{Enter}"_s);
        QTRY_COMPARE(label->text(), u"Toplam Tutar"_s);

        UserInput::type(inspector, u"{F11}"_s);
        QTRY_VERIFY(tools->isActiveWindow());
        FormRoad::pressByTab(tools, tools->sbtSave);
        QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT OBJEADI,CLASSNAME FROM FORMDETAY "
                                        "WHERE FORMADI='FMesaj'"_s),
                 QStringList{u"cxLabel1|TcxLabel"_s});
        UserInput::type(tools, u"{F11}"_s);
        QTRY_VERIFY(form->isActiveWindow());
        UserInput::type(form, u"{Esc}{Esc}"_s);
        QTRY_VERIFY(!form || !form->isVisible());
        QVERIFY(!designer || !designer->isActive());
        delete form.data();
    }
    auto *again = FormRoad::openFromMenu<TFMesaj>(sdm, "TFMesaj", "FMesaj");
    QVERIFY(again);
    auto *label = again->findChild<QLabel *>(u"cxLabel1"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), u"Toplam Tutar"_s);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FMesaj'"_s),
             QStringList{u"cxLabel1=Toplam Tutar;"_s});
    QVERIFY(label->isVisible());
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_FormDesignKeys)
#include "tst_formdesignkeys.moc"
