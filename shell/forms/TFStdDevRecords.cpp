// The base entry form's record operations, keyboard rules and rights per action.
#include "TFStdDev.h"

#include <QDir>

#include "ListRowsModel.h"
#include "StdFormRules.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "dbcontrols/DBLineEdit.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "grid/GridView.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The tool bar's buttons take no focus, so their captions' letters are the keyboard's way to
// them: Alt and the marked letter presses the first enabled button that carries it
// (Alt+Y Yenile, Alt+S Sil, Alt+K Kaydet on a record page, Kapat on the list). Captions
// are kept as they are; the buttons show them without the mark.
QAction *toolBarActionOf(const QToolBar *bar, const QKeyEvent *key, const QList<QAction *> &passed)
{
    if (!bar || !bar->isVisible())
        return nullptr;
    const QString typed = key->text().toUpper();
    for (QAction *a : bar->actions()) {
        const QWidget *button = bar->widgetForAction(a);
        // A button the bar has moved into its overflow menu still counts.
        if (a->isSeparator() || passed.contains(a) || !a->isVisible() || !a->isEnabled() ||
            !button || !button->isEnabled())
            continue;
        const QKeySequence mark = QKeySequence::mnemonic(a->text());
        if (mark.isEmpty())
            continue;
        const int marked = mark[0].key();
        if (marked == key->key() || (!typed.isEmpty() && QString(QChar(marked)).toUpper() == typed))
            return a;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------- add, edit, show

void TFStdDev::AEkleExecute()
{
    TDDSet *list = ListDataSet();
    if (readOnly(list) || !list->eAllowedUpdateKinds.testFlag(ukInsert)) {
        FSDM->ShowInfo(u"Sadece Okuma Modu Aktif"_s);
        return;
    }
    if (ListRowsModel *rows = listRows()) {
        // In the list grid: the row being added is ended first, an untouched one is the new row.
        if (DBG->commitEditor() && rows->addRow())
            DBG->setFocus();
        return;
    }
    list->Append();
    RecordShow();
}

void TFStdDev::AYenileExecute()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        throw DbError(u"Kayıt Yok!"_s);
    if (readOnly(list))
        return;
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    list->Edit();
    RecordShow();
}

void TFStdDev::ASecExecute()
{
    TDDSet *list = ListDataSet();
    if (SelectMode) {
        if (list && list->Active() && DBG->currentIndex().isValid())
            list->MoveTo(DBG->currentIndex().row());
        FSDM->PickedValue = list && list->Active() && !list->IsEmpty() && list->FieldCount() > 0
                                ? list->Fields(0).AsString()
                                : QString();
        SelectMode = false;
        RecordSelected = true;
        closeForm(99);
        return;
    }
    RecordShow();
}

void TFStdDev::AOtoEditExecute()
{
    DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
}

// -------------------------------------------------------------------------------- copy

void TFStdDev::copyCurrentInto(TDDSet *dataset, bool skipIdFields)
{
    StdFormRules::CopyCurrentInto(*dataset, skipIdFields);
}

void TFStdDev::ACogaltExecute()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        throw DbError(u"Kayıt Yok!"_s);
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    copyCurrentInto(list, true);
    RecordShow();
}

void TFStdDev::CloneRecClick()
{
    OperationName = u"COGALT"_s;
    OldValues.clear();
    ACogaltExecute();
}

// ------------------------------------------------------------------------------ delete

QString TFStdDev::ReferenceConflictText(const DbError &error, const QString &table)
{
    Q_UNUSED(error)
    return u"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: "_s +
           table;
}

void TFStdDev::deleteSelected(GridView *grid, TDDSet *dataset)
{
    QList<int> rows = grid->selectedRowNumbers();
    const int focused =
        grid->currentIndex().isValid() ? grid->currentIndex().row() : (dataset->RecNo());
    if (focused >= 0 && !rows.contains(focused))
        rows << focused;
    if (rows.isEmpty())
        return;
    StdFormRules::DeleteRows(*dataset, rows, [this] { RequeryList(); });
}

void TFStdDev::ASilExecute()
{
    TDDSet *list = ListDataSet();
    if (readOnly(list) || !list->Active())
        return;
    deleteSelected(DBG, list);
    RecordNoShow();
}

// -------------------------------------------------------------------------------- save

bool TFStdDev::AKaydetExecute()
{
    const WaitCursor wait;
    if (!std::exchange(TypedTextsChecked, false))
        CheckTypedTexts();
    ZorunluAlanKontrol();
    TDDSet *list = ListDataSet();
    if (list && list->Active()) {
        // The head and its lines go in one transaction: neither half is left behind.
        const QString text = StdFormRules::SaveHeadAndLines(*list, m_lines);
        if (!text.isEmpty()) {
            if (SaveErrorsRaised)
                throw DbError(text);
            // The batch is kept for the next save; the record goes back to editing.
            if (!list->IsEditing() && list->UpdatesPending() && list->RecNo() >= 0) {
                try {
                    list->Edit();
                } catch (...) {
                    // a record that may not be edited is saved again from the list
                }
            }
            FSDM->ShowError(text);
            return false;
        }
    }
    // Inside a caller's transaction (a voucher's numbering) the record is only sent: the
    // window keeps its lines and stays open until that transaction commits, so that a
    // refused commit leaves everything to save again.
    QPointer<TFStdDev> self(this);
    const bool andNew = SaveAndNew;
    FSDM->DB.afterCommit([self, andNew] {
        if (self)
            self->finishSave(andNew);
    });
    return true;
}

void TFStdDev::finishSave(bool andNew)
{
    TDDSet *list = ListDataSet();
    if (m_lines && !LinesWereOpen && m_lines->Active())
        m_lines->Close();
    if (StartMode == 1 || StartMode == -1) {
        FSDM->PickedValue = list && list->Active() && !list->IsEmpty() && list->FieldCount() > 0
                                ? list->Fields(0).AsString()
                                : QString();
        if (!andNew)
            closeForm(1);
    } else if (!andNew) {
        showPage(0);
    }
}

void TFStdDev::CheckTypedTexts()
{
    if (DBLineEdit::refuseTextsIn(this))
        throw OperationAborted();
}

void TFStdDev::AYazdirExecute()
{
    // The report choice over the form's report folder (registered by the report windows),
    // with the list, the lines and the detail as the reports' data.
    // The folder is the form's own from the first opening, also when the user cancels.
    QDir().mkpath(ReportFolder);
    std::unique_ptr<QDialog> choice(FormRegistry::instance().create(u"TFRaporSec"_s));
    if (!choice)
        return;
    TFSDM &sdm = *FSDM;
    bool ok = false;
    const QString key = objectName() + u" Formu Varsayilan Rapor Sirasi"_s;
    // The older build keeps no default report per workstation: the first file is chosen.
    const QString index = ProgramProfile::current().reportChooserStartsOnFirst
                              ? u"0"_s
                              : sdm.ReadStationConfig(u"Raporlar"_s, key, u"0"_s);
    const int first = index.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(u"'%1' geçerli bir tamsayı değil"_s.arg(index));
    QVariantList data;
    for (TDDSet *set : ReportDataSets())
        data.append(QVariant::fromValue<QObject *>(set));
    choice->setProperty("ReportFolder", ReportFolder);
    choice->setProperty("ReportData", data);
    choice->setProperty("ItemIndex", first);
    Forms::ExecForm(choice.get());
}

QList<TDDSet *> TFStdDev::ReportDataSets()
{
    return {ListDataSet(), LinesDataSet(), DetailDataSet()};
}

void TFStdDev::AKaydetYazdirExecute()
{
    if (AKaydetExecute())
        AYazdirExecute();
}

static void moveBy(TFStdDev &form, int delta)
{
    TDDSet *list = form.ListDataSet();
    if (!list || !list->Active())
        return;
    TDDSet *lines = form.LinesDataSet();
    if (list->IsEditing() && !StdFormRules::HeadOrLinesChanged(*list, lines)) {
        // A record only looked at is left as stored: no save, no number drawn, no changer.
        if (lines)
            lines->Cancel();
        list->Cancel();
    } else if (list->IsEditing()) {
        form.SaveAndNew = true;
        const bool saved = form.AKaydetExecute();
        form.SaveAndNew = false;
        if (!saved)
            return;
    }
    if (delta < 0)
        list->Prior();
    else
        list->Next();
    form.DBG->clearSelection();
    form.DBG->selectRow(list->RecNo());
}

void TFStdDev::AOncekiExecute()
{
    moveBy(*this, -1);
    showLinesOfRecord();
}

void TFStdDev::ASonrakiExecute()
{
    moveBy(*this, 1);
    showLinesOfRecord();
}

void TFStdDev::showLinesOfRecord()
{
    if (!m_lines || CurrentPage() != 1)
        return;
    if (m_lines->Active())
        m_lines->Close();
    openWithRepair(m_lines, true);
}

// ------------------------------------------------------------------------ cancel, close

void TFStdDev::BtnVazgecClick()
{
    StdFormRules::CancelHeadAndLines(ListDataSet(), m_lines, LinesWereOpen,
                                     [this] { RequeryList(); });
    if (StartMode == 1)
        closeForm(0);
    else
        showPage(0);
}

void TFStdDev::KapatExecute()
{
    switch (CurrentPage()) {
    case 1: BtnVazgecClick(); break;
    case 2: ADgeriExecute(); break;
    default:
        if (finishListRow())
            closeForm(0);
    }
}

void TFStdDev::closeForm(int result)
{
    StdFormRules::CloseForm(*this, result);
}

void TFStdDev::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The row being added in the list grid is saved whole or dropped, never saved half.
    bool finished = false;
    FSDM->RunShowingErrors([&] { finished = finishListRow(); });
    if (!finished) {
        event->ignore();
        return;
    }
    m_closing = true;
    StdFormRules::ReleaseOnClose(*this, *this, ListDataSet(), true, m_detail);
    m_closing = false;
    QDialog::closeEvent(event);
}

// -------------------------------------------------------------------------- detail page

void TFStdDev::ADetayExecute()
{
    if (TSD)
        showPage(2);
}

void TFStdDev::BtnDetayClick()
{
    ADetayExecute();
    PanelTitle->setText(ExpandCaptionFields());
}

void TFStdDev::ADgeriExecute()
{
    if (StartMode == 2)
        closeForm(1);
    else
        showPage(0);
}

void TFStdDev::ADYenileExecute()
{
    if (m_detail) {
        m_detail->Close();
        m_detail->Open();
    }
}

void TFStdDev::ARecSatirSilExecute()
{
    if (m_lines && m_lines->Active() && !m_lines->IsEmpty() &&
        FSDM->AskYesNo(u"Seçili Satır Silinecektir ; Emin misiniz ?"_s))
        m_lines->Delete();
}

void TFStdDev::RDBDEnter()
{
    TDDSet *list = ListDataSet();
    if (!list || list->State() != DataSetState::Insert)
        return;
    // The older build saves the record as it stands, tells a failure in an information box
    // and leaves the saved record as it is.
    const bool asItStands = ProgramProfile::current().linesEntrySavesAsItStands;
    if (!asItStands)
        ZorunluAlanKontrol();
    try {
        list->Post();
    } catch (const DbError &e) {
        asItStands ? FSDM->ShowInfo(e.message()) : FSDM->ShowError(e.message());
        focusPreviousChild();
        return;
    }
    if (!asItStands)
        list->Edit();
}

// ------------------------------------------------------------------------------ rights

void TFStdDev::ApplyUserRights(const QString &rightsKey, const QString &caption, QMenuBar *menu)
{
    if (FSDM->SecurityOn) {
        TFSDM::ShowStatusText(u"User : "_s + rightsKey + u"    Form : "_s + caption + u"  ve  "_s +
                                  caption + u" Menu "_s,
                              0);
        const StdFormRules::RightsRow row = StdFormRules::ReadRightsRow(rightsKey, caption);
        const int level = FSDM->UserLevel;
        StdFormRules::ApplyActionRights(row,
                                        {{AEkle, "EKLE", 1},
                                         {AYenile, "YENILE", 2},
                                         {ASil, "SIL", 3},
                                         {ASec, "SEC", 1},
                                         {ACogalt, "COGALT", 1},
                                         {AYazdir, "YAZDIR", 1},
                                         {AListele, "RAPOR", 1},
                                         {ADetay, "DETAY", 1}},
                                        level);
        if (menu)
            StdFormRules::ApplyMenuRights(menu, StdFormRules::ReadMenuRightsRow(rightsKey, caption),
                                          level);
    }
    // A form without a record page edits in its list grid, as far as the rights allow.
    if (!TSR) {
        DBG->setEditTriggers(AYenile->isEnabled() ? QAbstractItemView::AllEditTriggers
                                                  : QAbstractItemView::NoEditTriggers);
    }
}

void TFStdDev::AYetkilerExecute()
{
    StdFormRules::OpenRightsOfForm(windowTitle());
}

void TFStdDev::onListStateChanged()
{
    const bool editing = ListDataSet() && ListDataSet()->IsEditing();
    if (SBEditR)
        SBEditR->setEnabled(editing);
    if (BtnKaydet && TSR)
        BtnKaydet->setEnabled(editing);
}

// ---------------------------------------------------------------------------- keyboard

bool TFStdDev::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && RDBD && watched->isWidgetType()) {
        // Entering the lines grid (or a cell editor of it) gives a new record its lines' master;
        // only the user's own move into it, not the focus a page or the window gets back when
        // shown (that saved a new record before anything was typed in it).
        auto *w = static_cast<QWidget *>(watched);
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        const bool usersMove = why == Qt::MouseFocusReason || why == Qt::TabFocusReason ||
                               why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason;
        if (usersMove && w->window() == this && (w == RDBD || RDBD->isAncestorOf(w)))
            FSDM->RunShowingErrors([this] { RDBDEnter(); });
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this || !isActiveWindow())
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys of the form's own rules come before the editors' shortcuts.
        return false;
    }
    try {
        if (handleKey(watched, key))
            return true;
    } catch (const OperationAborted &) {
        return true;
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFStdDev::handleKey(QObject *watched, QKeyEvent *key)
{
    using StdFormRules::KeyBinding;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    TDDSet *list = ListDataSet();
    const bool browsing = !list || !list->IsEditing();

    auto enter = [this](QWidget *widget) {
        if (qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget))
            return false;
        // The grid itself, or a cell editor on its viewport (not a filter cell of its header).
        auto *grid = qobject_cast<GridView *>(widget);
        bool inEditor = false;
        for (QWidget *up = widget ? widget->parentWidget() : nullptr; !grid && up;
             up = up->parentWidget())
            grid = qobject_cast<GridView *>(up);
        if (grid && grid != widget) {
            // An editor lies on the viewport (a combo box's line edit one level deeper); the
            // filter cells lie on the header.
            inEditor = grid->viewport()->isAncestorOf(widget);
            if (!inEditor && grid != DBG)
                grid = nullptr;
        }
        const bool typedInto = grid && grid->editTriggers() != QAbstractItemView::NoEditTriggers;
        const bool onCells = grid && (widget == grid || inEditor);
        // A list grid typed into (a window without a record page) moves on like the lines.
        if (onCells && typedInto && (inEditor || grid != DBG || !HasRecordPage())) {
            // The view commits its editor and moves on; the focus never leaves the grid.
            grid->advanceByEnter();
            return true;
        }
        if (grid == DBG)
            return false; // the list grid's own Enter (filter row, editors)
        if (grid) {
            const QModelIndex at = grid->currentIndex();
            int next = at.column() + 1;
            while (next < grid->model()->columnCount() && grid->isColumnHidden(next))
                ++next;
            if (next < grid->model()->columnCount())
                grid->setCurrentIndex(grid->model()->index(at.row(), next));
            return true;
        }
        if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget))
            return false;
        StdFormRules::FocusNextField(this);
        return true;
    };
    auto moveList = [this, list](bool last) {
        return [this, list, last](QWidget *widget) {
            if (CurrentPage() != 0 || qobject_cast<GridView *>(widget) != DBG || !list ||
                !list->Active())
                return false;
            last ? list->Last() : list->First();
            DBG->setCurrentIndex(
                DBG->model()->index(list->RecNo(), qMax(0, DBG->currentIndex().column())));
            return true;
        };
    };

    StdFormRules::CommonKeys common;
    common.browsing = browsing;
    common.escCloses = CurrentPage() == 0 || StartMode != 0;
    common.onRecordPage = CurrentPage() == 1;
    common.formName = objectName();
    common.list = list;
    common.close = [this] { closeForm(0); };
    common.showList = [this] { showPage(0); };
    // Esc on a record being edited is "Vazgeç", asked first when typing would be lost.
    common.escWhileEditing = [this, list](QWidget *w) {
        return StdFormRules::EscOnRecordPage(this, w, CurrentPage() == 1, list, m_recordShown,
                                             m_lines.data(), [this] { BtnVazgecClick(); });
    };
    const QList<KeyBinding> bindings =
        QList<KeyBinding>{
            // Esc on the row being added in the list grid (no cell open) gives the row up.
            {Qt::Key_Escape, none,
             [this, list](QWidget *w) {
                 if (w != DBG || !listRows() || DBG->isEditing() || !list ||
                     list->State() != DataSetState::Insert)
                     return false;
                 list->Cancel();
                 return true;
             }},
        } +
        StdFormRules::CommonKeyBindings(common) +
        QList<KeyBinding>{
            // Tab leaves the list grid at once: walking its cells would move the current row.
            {Qt::Key_Tab, none, [this](QWidget *w) { return w == DBG && focusNextChild(); }},
            {Qt::Key_Backtab, Qt::ShiftModifier,
             [this](QWidget *w) { return w == DBG && focusPreviousChild(); }},
            {Qt::Key_End, none, moveList(true)},
            {Qt::Key_Home, none, moveList(false)},
            // Nothing is saved from the list page: there the letter belongs to the next button (Kapat).
            {0, Qt::AltModifier,
             [this, key](QWidget *) {
                 const QList<QAction *> passed = CurrentPage() == 0
                                                     ? QList<QAction *>{AKaydet, AKaydetYazdir}
                                                     : QList<QAction *>{};
                 QAction *a = toolBarActionOf(StdTB, key, passed);
                 if (a)
                     a->trigger();
                 return a != nullptr;
             }},
            {Qt::Key_Return, none, enter},
            {Qt::Key_Enter, none, enter},
        };
    return StdFormRules::RunKeyBindings(bindings, *key, qobject_cast<QWidget *>(watched));
}
