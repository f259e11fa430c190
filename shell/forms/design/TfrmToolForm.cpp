/*
 * Builds the design tool window and turns its clicks into calls on the session and its
 * FormDesigner. Tool buttons and popup menu share their handlers, and UpdateCommands sets the
 * state of both from the designer's selection, on selectionChanged and when the window is shown.
 * The palette tells the designer which class to place next, and cmpList finds controls by object
 * name. Selection, locks and copied controls stay with the designer; this window only mirrors
 * them.
 */
#include "TfrmToolForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "design/DesignDialogs.h"
#include "design/FormDesigner.h"
#include "forms/FormActions.h"
#include "forms/StdFormDesign.h"
#include "forms/TFStdDev.h"
#include "forms/design/PropertiesWindow.h"

using namespace Qt::StringLiterals;

namespace {

// The palette's pictures: the window's own set, one a class.
QIcon paletteIcon(const QWidget *w, const QString &className)
{
    using SP = QStyle::StandardPixmap;
    // Static, so the list is built once. The names must match those of
    // DesignedClasses::paletteClassNames() letter for letter.
    static const QList<QPair<const char *, SP>> icons = {
        {"TcxLabel", SP::SP_FileDialogDetailedView},
        {"TcxDBLabel", SP::SP_FileDialogInfoView},
        {"TcxDBTextEdit", SP::SP_FileIcon},
        {"TcxDBMemo", SP::SP_FileDialogContentsView},
        {"TcxDBCheckBox", SP::SP_DialogApplyButton},
        {"TcxDBRadioGroup", SP::SP_DialogYesButton},
        {"TcxDBMaskEdit", SP::SP_FileLinkIcon},
        {"TcxDBComboBox", SP::SP_ArrowDown},
        {"TcxDBCurrencyEdit", SP::SP_DriveFDIcon},
        {"TcxDBLookupComboBox", SP::SP_FileDialogListView}};
    for (const auto &[name, sp] : icons)
        if (className == QLatin1String(name))
            return w->style()->standardIcon(sp);
    // A class without an entry above still gets a picture, the same arrow as the pointer.
    return w->style()->standardIcon(SP::SP_ArrowUp);
}

} // namespace

// The designed form is the parent, so Qt deletes this window with it at the latest. The session
// must already have its Designer(), because the constructor connects to it.
TfrmToolForm::TfrmToolForm(FormDesignSession *session)
    : QDialog(&session->Form()), m_session(session)
{
    setObjectName(u"frmToolForm"_s);
    setWindowTitle(u"Form Dizayn"_s);
    // Qt::Tool keeps the window above the form it belongs to.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);

    // Commands: tool buttons reached by Tab, Space presses one.
    auto *commands = new QWidget(this);
    commands->setObjectName(u"pnlCommands"_s);
    auto *g = new QGridLayout(commands);
    g->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    // Takes the member pointer by reference, so the call that builds a button also fills its
    // member. The order of the calls below is the order on the screen and for Tab.
    auto button = [&](QToolButton *&b, const char *name, const QString &hint,
                      QStyle::StandardPixmap sp, void (TfrmToolForm::*run)()) {
        b = new QToolButton(commands);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(style()->standardIcon(sp));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoRaise(true);
        connectGuarded(b, &QToolButton::clicked, this, run);
        // Seven buttons a row: sbtSave, at 0, stands in row 0, column 0, and sbtLock, at 7, starts
        // row 1.
        g->addWidget(b, at / 7, at % 7);
        ++at;
    };
    using SP = QStyle::StandardPixmap;
    button(sbtSave, "sbtSave", u"Save to file"_s, SP::SP_DialogSaveButton,
           &TfrmToolForm::sbtSaveClick);
    button(sbtOpen, "sbtOpen", u"Load from file"_s, SP::SP_DialogOpenButton,
           &TfrmToolForm::sbtOpenClick);
    button(sbtCut, "sbtCut", u"Cut"_s, SP::SP_TrashIcon, &TfrmToolForm::sbtCutClick);
    button(sbtCopy, "sbtCopy", u"Copy"_s, SP::SP_FileDialogNewFolder, &TfrmToolForm::sbtCopyClick);
    button(sbtPaste, "sbtPaste", u"Paste"_s, SP::SP_FileDialogToParent,
           &TfrmToolForm::sbtPasteClick);
    button(sbtDelete, "sbtDelete", u"Delete"_s, SP::SP_DialogDiscardButton,
           &TfrmToolForm::sbtDeleteClick);
    button(sbtSelectAll, "sbtSelectAll", u"Select All"_s, SP::SP_DialogYesToAllButton,
           &TfrmToolForm::sbtSelectAllClick);
    button(sbtLock, "sbtLock", u"Lock/unlock"_s, SP::SP_VistaShield, &TfrmToolForm::sbtLockClick);
    // A click flips the check mark by itself; UpdateCommands then sets it to what the designer
    // reports.
    sbtLock->setCheckable(true);
    button(sbtAlignToGrid, "sbtAlignToGrid", u"Align to grid"_s, SP::SP_DialogResetButton,
           &TfrmToolForm::sbtAlignToGridClick);
    button(sbtAlign, "sbtAlign", u"Align"_s, SP::SP_ToolBarHorizontalExtensionButton,
           &TfrmToolForm::sbtAlignClick);
    button(sbtSize, "sbtSize", u"Size"_s, SP::SP_TitleBarMaxButton, &TfrmToolForm::sbtSizeClick);
    button(sbtAlignPalette, "sbtAlignPalette", u"Show alignment palette"_s,
           SP::SP_TitleBarShadeButton, &TfrmToolForm::sbtAlignPaletteClick);
    button(sbtObjectInspector, "sbtObjectInspector", u"Object Inspector"_s,
           SP::SP_MessageBoxInformation, &TfrmToolForm::sbtObjectInspectorClick);
    root->addWidget(commands);

    tbcPalette = new QTabWidget(this);
    tbcPalette->setObjectName(u"tbcPalette"_s);
    Palette = new QListWidget;
    Palette->setObjectName(u"Palette"_s);
    Palette->addItem(new QListWidgetItem(style()->standardIcon(SP::SP_ArrowUp), u"İşaretçi"_s));
    // The item's text is the class name itself, which sbtPaletteButtonClick passes on to the
    // designer.
    for (const QString &c : DesignedClasses::paletteClassNames())
        Palette->addItem(new QListWidgetItem(paletteIcon(this, c), c));
    Palette->setCurrentRow(0);
    tbcPalette->addTab(Palette, u"Standart"_s);
    root->addWidget(tbcPalette, 2);
    // Connected after row 0 is set, so building the window does not call the designer yet.
    connect(Palette, &QListWidget::currentRowChanged, this,
            [this](int row) { sbtPaletteButtonClick(row); });

    root->addWidget(new QLabel(u"Formdaki Kontroller"_s, this));
    cmpList = new QListWidget(this);
    cmpList->setObjectName(u"cmpList"_s);
    root->addWidget(cmpList, 1);
    connect(cmpList, &QListWidget::itemClicked, this, [this] { cmpListClick(); });
    // itemClicked serves the mouse and itemActivated the Enter key. Where a double click raises
    // both, the same control is just selected again.
    connect(cmpList, &QListWidget::itemActivated, this, [this] { cmpListClick(); });

    pmnTools = new QMenu(this);
    pmnTools->setObjectName(u"pmnTools"_s);
    auto item = [this](QAction *&a, const char *name, const QString &caption,
                       void (TfrmToolForm::*run)()) {
        a = pmnTools->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connectGuarded(a, &QAction::triggered, this, run);
    };
    item(mniAlignToGrid, "mniAlignToGrid", u"Align to &Grid"_s, &TfrmToolForm::sbtAlignToGridClick);
    item(mniBringToFront, "mniBringToFront", u"Bring to &Front"_s,
         &TfrmToolForm::mniBringToFrontClick);
    item(mniSendToBack, "mniSendToBack", u"Send to &Back"_s, &TfrmToolForm::mniSendToBackClick);
    pmnTools->addSeparator();
    item(mniCut, "mniCut", u"Cu&t"_s, &TfrmToolForm::sbtCutClick);
    item(mniCopy, "mniCopy", u"&Copy"_s, &TfrmToolForm::sbtCopyClick);
    item(mniPaste, "mniPaste", u"&Paste"_s, &TfrmToolForm::sbtPasteClick);
    item(mniDelete, "mniDelete", u"&Delete"_s, &TfrmToolForm::sbtDeleteClick);
    item(mniSelectAll, "mniSelectAll", u"Select &All"_s, &TfrmToolForm::sbtSelectAllClick);
    pmnTools->addSeparator();
    item(mniLock, "mniLock", u"&Lock"_s, &TfrmToolForm::sbtLockClick);
    mniLock->setCheckable(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The point comes in window coordinates, while popup expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmnTools->popup(mapToGlobal(p)); });
    connect(session->Designer(), &FormDesigner::selectionChanged, this,
            [this] { UpdateCommands(); });
    resize(300, 520);
}

void TfrmToolForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // needs no FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TfrmToolForm::FormShow()
{
    UpdateCommands();
}

// The base class handles the event first, then the alignment palette is closed while the designer
// it works on still exists.
void TfrmToolForm::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // Closing the tool window ends the design; the session frees both windows with itself.
    if (m_alignPalette)
        m_alignPalette->close();
    // Comes last because the session frees this window: no member may be used after this call.
    m_session->End();
}

void TfrmToolForm::ResetPalette()
{
    // When another row was current, the change signal runs sbtPaletteButtonClick(0), which clears
    // the class to place. On row 0 already, nothing is sent.
    Palette->setCurrentRow(0);
}

void TfrmToolForm::FillComponents(const QList<QWidget *> &controls)
{
    // Cleared first, so names of controls that are gone do not stay. AddComponent then drops
    // repeated names.
    cmpList->clear();
    for (QWidget *w : controls)
        AddComponent(w->objectName());
}

void TfrmToolForm::AddComponent(const QString &name)
{
    // A name is listed once, however often it is added, since cmpListClick looks a control up by
    // name alone.
    if (cmpList->findItems(name, Qt::MatchExactly).isEmpty())
        cmpList->addItem(name);
}

void TfrmToolForm::RemoveComponent(const QString &name)
{
    // Deleting an item takes it out of the list widget. findItems returned a list of its own, so
    // the loop is not disturbed.
    for (QListWidgetItem *item : cmpList->findItems(name, Qt::MatchExactly))
        delete item;
}

// Cut, copy, delete, lock and the arranging commands need a selection. Paste depends only on
// canPaste(), so it can be enabled with nothing selected.
void TfrmToolForm::UpdateCommands()
{
    FormDesigner *d = m_session->Designer();
    const QList<QWidget *> selected = d->selection();
    const bool any = !selected.isEmpty();
    for (QToolButton *b : {sbtCut, sbtCopy, sbtDelete, sbtLock, sbtAlignToGrid, sbtAlign, sbtSize})
        b->setEnabled(any);
    for (QAction *a :
         {mniCut, mniCopy, mniDelete, mniLock, mniAlignToGrid, mniBringToFront, mniSendToBack})
        a->setEnabled(any);
    sbtPaste->setEnabled(d->canPaste());
    mniPaste->setEnabled(d->canPaste());
    // The first selected control speaks for all: with the first locked and the second not, the
    // check mark is set. The test of any keeps first() from being called on an empty list.
    const bool locked = any && d->isLocked(selected.first());
    sbtLock->setChecked(locked);
    mniLock->setChecked(locked);
}

void TfrmToolForm::sbtPaletteButtonClick(int row)
{
    // Row 0 is the pointer and -1 means no current row; both give a null string, so no class is
    // placed. Any other row gives its class name.
    m_session->Designer()->setClassToPlace(row > 0 ? Palette->item(row)->text() : QString());
}

void TfrmToolForm::cmpListClick()
{
    QListWidgetItem *item = cmpList->currentItem();
    if (!item)
        return;
    // The search covers nested children too. When the form has no widget of that name, the
    // selection stays as it is.
    if (auto *w = m_session->Form().findChild<QWidget *>(item->text()))
        m_session->Designer()->select(w);
}

void TfrmToolForm::sbtSaveClick()
{
    m_session->Save();
}

void TfrmToolForm::sbtOpenClick()
{
    m_session->Load();
}

void TfrmToolForm::sbtCutClick()
{
    // sbtCut and mniCut are enabled together, so the button's state answers for a call from the
    // menu as well.
    if (sbtCut->isEnabled())
        m_session->Designer()->cutSelection();
    UpdateCommands();
}

void TfrmToolForm::sbtCopyClick()
{
    if (sbtCopy->isEnabled())
        m_session->Designer()->copySelection();
    // Copying leaves the selection alone, so no selectionChanged can be counted on to enable
    // paste; the commands are updated here.
    UpdateCommands();
}

void TfrmToolForm::sbtPasteClick()
{
    if (sbtPaste->isEnabled())
        m_session->Designer()->paste();
    UpdateCommands();
}

void TfrmToolForm::sbtDeleteClick()
{
    m_session->Designer()->deleteSelection();
}

void TfrmToolForm::sbtSelectAllClick()
{
    m_session->Designer()->selectAll();
}

void TfrmToolForm::sbtLockClick()
{
    FormDesigner *d = m_session->Designer();
    const QList<QWidget *> selected = d->selection();
    if (selected.isEmpty())
        return;
    // Gives all selected controls the opposite of the first one's state. With the first locked and
    // the second unlocked, both end up unlocked.
    d->setLocked(selected, !d->isLocked(selected.first()));
    UpdateCommands();
}

void TfrmToolForm::sbtAlignToGridClick()
{
    m_session->Designer()->alignToGrid();
}

void TfrmToolForm::sbtAlignClick()
{
    RunAlignDialog(m_session->Designer(), this);
}

void TfrmToolForm::sbtSizeClick()
{
    RunSizeDialog(m_session->Designer(), this);
}

void TfrmToolForm::sbtAlignPaletteClick()
{
    // Made on the first use and shown again later. The QPointer turns null when the palette is
    // deleted, and then a new one is made.
    if (!m_alignPalette)
        m_alignPalette = new AlignPalette(m_session->Designer(), this);
    m_alignPalette->show();
    m_alignPalette->raise();
}

void TfrmToolForm::mniBringToFrontClick()
{
    m_session->Designer()->bringToFront();
}

void TfrmToolForm::mniSendToBackClick()
{
    m_session->Designer()->sendToBack();
}

void TfrmToolForm::sbtObjectInspectorClick()
{
    // Without an inspector in the session the click does nothing. raise() brings an open one to
    // the front and activateWindow() asks for the keyboard focus.
    if (TfrmObjectInspector *inspector = m_session->Inspector()) {
        inspector->show();
        inspector->raise();
        inspector->activateWindow();
    }
}
