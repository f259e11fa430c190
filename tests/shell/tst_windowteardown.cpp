// Every window the open-form routine can make, opened in tab mode and typed into field by
// field, then ended while a field holds the focus and a typed text: by the program's end and
// by a plain deletion. Ending the edit runs the field's rules; none of them may touch a part of
// the window that is already gone (run under AddressSanitizer by scripts/test.sh).
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "AllSubsystems.h"
#include "CallerWindows.h"
#include "TFSDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

namespace {

// The controls a person types into, in the order the window made them. The line edit inside
// a combo or spin box counts as that box.
QList<QPointer<QWidget>> editableControls(QWidget *window)
{
    QList<QPointer<QWidget>> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus) ||
            w->window() != window)
            continue;
        bool editable = false;
        if (auto *line = qobject_cast<QLineEdit *>(w))
            editable = !line->isReadOnly() && !qobject_cast<QComboBox *>(w->parentWidget()) &&
                       !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            editable = !spin->isReadOnly();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            editable = combo->isEditable();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            editable = !plain->isReadOnly();
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            editable = !text->isReadOnly();
        if (editable)
            controls << w;
    }
    return controls;
}

bool typeInto(QPointer<QDialog> &window, QWidget *control)
{
    if (!window || !control || !control->isVisible() || !control->isEnabled())
        return false;
    UserInput::click(control);
    if (!window || !control || UserInput::focused(window) != control)
        return window;
    // A field with a value gets its last letter typed again, so that a date or a code stays
    // one the field takes; an empty one gets a digit.
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(control))
        text = line->text();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        text = spin->text();
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        text = combo->currentText();
    const QString last = text.isEmpty() ? u"1"_s : text.right(1);
    UserInput::type(window, (text.isEmpty() ? QString() : u"{End}{Backspace}"_s) +
                                (last == "{"_L1 ? u"{{}"_s : last));
    return window;
}

} // namespace

class tst_WindowTeardown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowEndsWhileAFieldHasTheFocus_data();
    void windowEndsWhileAFieldHasTheFocus();

private:
    TestCompany &company(DbKind kind);
    // Opens the window as the program opens it in tab mode (with `mode` -1 on a new record), types into every field in turn and leaves the focus on the last field (or,
    // with backToFirst, on the first once more).
    QPointer<QDialog> openAndType(const QString &className, int mode, bool backToFirst);

    std::unique_ptr<TestCompany> m_company;
};

void tst_WindowTeardown::initTestCase()
{
    registerCompanyForms();
}

void tst_WindowTeardown::cleanupTestCase()
{
    m_company.reset();
}

TestCompany &tst_WindowTeardown::company(DbKind kind)
{
    // One company per engine: the rows of an engine come one after another.
    if (!m_company || m_company->kind() != kind) {
        m_company.reset();
        m_company = std::make_unique<TestCompany>(kind);
        m_company->createSdm();
    }
    FSDM->FormsInTabs = true;
    FSDM->UserLevel = 5; // the users and rights editors open from level 5
    Forms::ProgramEnding = false;
    return *m_company;
}

void tst_WindowTeardown::windowEndsWhileAFieldHasTheFocus_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("className");
    QStringList names = FormRegistry::instance().classNames();
    names.sort();
    QVERIFY(names.size() > 10);
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const QString &name : std::as_const(names))
            QTest::newRow(qPrintable(TestDb::engineName(kind) + u' ' + name)) << kind << name;
}

QPointer<QDialog> tst_WindowTeardown::openAndType(const QString &className, int mode,
                                                  bool backToFirst)
{
    try {
        FSDM->OpenForm(className, mode, false);
    } catch (const std::exception &) {
        return nullptr; // a window that needs its caller's values does not open alone
    }
    QPointer<QDialog> window = Forms::FindForm(Forms::FormNameOf(className));
    if (!window || !UserInput::showActive(window))
        return nullptr;
    // A window that adds its records by its "Ekle" button gets its new record from there.
    if (auto *add = window->findChild<QAction *>(u"AEkle"_s); mode == -1 && add && add->isEnabled())
        for (QObject *o : add->associatedObjects())
            if (auto *button = qobject_cast<QWidget *>(o);
                button && button->isVisible() && button->window() == window) {
                UserInput::click(button);
                break;
            }
    if (!window)
        return nullptr;
    const QList<QPointer<QWidget>> controls = editableControls(window);
    for (const QPointer<QWidget> &control : controls)
        if (!typeInto(window, control) && !window)
            return nullptr;
    if (backToFirst && !controls.isEmpty())
        typeInto(window, controls.first());
    return window;
}

void tst_WindowTeardown::windowEndsWhileAFieldHasTheFocus()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, className);
    company(kind);

    // The program ends while the tab window is open on its list.
    QPointer<QDialog> window = openAndType(className, 0, false);
    if (!window) {
        if (const char *why = callerNeeded(className))
            QSKIP(why);
        QFAIL("the window does not open and stay open");
    }
    QVERIFY2(!callerNeeded(className), "listed as needing its caller, yet it opens alone");
    Forms::ProgramEnding = true;
    Forms::CloseShownForms();
    Forms::ProgramEnding = false;
    UserInput::settle();
    QVERIFY(!window);

    // Code deletes the window while it is shown on a new record (on its list when it takes
    // none without its caller).
    window = openAndType(className, -1, true);
    if (!window)
        window = openAndType(className, 0, true);
    QVERIFY(window);
    delete window.data();
    UserInput::settle();
}

QTEST_MAIN(tst_WindowTeardown)
#include "tst_windowteardown.moc"
