// The list form's record operations, mandatory fields, form log, rights and keys.
#include "TFStdAdo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include "ProgramProfile.h"
#include "StdFormRules.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "dbcontrols/DBLineEdit.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the snapshot that FormLogStatement later compares with the saved record. Values are
// matched by field index, so the field order must not change between the two. At most 301 fields
// are taken, and any beyond have no old value in the log.
QVector<QVariant> valuesOf(TDDSet &ds)
{
    QVector<QVariant> values;
    for (int i = 0; i < qMin(ds.FieldCount(), 301); ++i)
        values << ds.Fields(i).Value();
    return values;
}

// Joins the selected rows with the focused one. If rows 2 and 5 are selected and row 7 is current,
// the result is 2, 5, 7; an already selected current row is not added twice.
QList<int> rowsToDelete(GridView *grid, TDDSet *dataset)
{
    QList<int> rows = grid->selectedRowNumbers();
    // If the grid has no current cell, the dataset's own position stands in for it, and a negative
    // position adds nothing.
    const int focused =
        grid->currentIndex().isValid() ? grid->currentIndex().row() : dataset->RecNo();
    if (focused >= 0 && !rows.contains(focused))
        rows << focused; // the current row is always one of them
    return rows;
}

} // namespace

// ------------------------------------------------------------------------------ list page

void TFStdAdo::NewRecClick()
{
    // Operation and OldValues must be set before the record is saved, because FormLogStatement
    // reads both. The snapshot is cleared so that values from an earlier edit do not appear as the
    // old state of the new record.
    Operation = u"EKLE"_s;
    OldValues.clear();
    TDDSet *list = ListDataSet();
    // A read-only list is not put into append state, but the record page is still shown.
    if (list && !readOnly(list))
        list->Append();
    RecordShow();
    if (TSR)
        for (QPushButton *b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
            b->setEnabled(true);
}

void TFStdAdo::EditRecClick()
{
    TDDSet *list = ListDataSet();
    // The button's state is tested too, so a disabled edit also holds when this is called from
    // somewhere other than the button.
    if (!EditRec->isEnabled() || !list || !list->Active() || list->IsEmpty())
        return;
    // The grid's current row and the dataset's position can differ, so the dataset is moved first.
    // Otherwise the snapshot and the edit could fall on another record.
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    Operation = u"YENILE"_s;
    // Taken before Edit and before any typing, so the log can show the value each field had when
    // the edit began.
    OldValues = valuesOf(*list);
    if (!readOnly(list))
        list->Edit();
    RecordShow();
}

void TFStdAdo::CloneRecClick()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    OldValues.clear();
    // Set ahead of the log call below, since the statement stores this word in ISLEM.
    Operation = u"COGALT"_s;
    StdFormRules::CopyCurrentInto(*list, true, m_switches.cloneSkipsFirstId);
    if (ProgramProfile::current().formsLogEveryChange)
        WriteFormLog();
    RecordShow();
}

void TFStdAdo::KayitSil()
{
    TDDSet *list = ListDataSet();
    // Deletion works from the list page only; on the other pages, or on a read-only or closed
    // list, nothing happens and Operation keeps its value.
    if (CurrentPage() != 0 || readOnly(list) || !list->Active())
        return;
    Operation = u"SIL"_s;
    OldValues.clear();
    deleteFrom(DBG, list);
    RecordNoShow();
}

// Shared by the list and the detail grid. Callers set Operation and clear OldValues first, because
// the log rows built during the deletion take both into account.
void TFStdAdo::deleteFrom(GridView *grid, TDDSet *dataset)
{
    // Each deleted record's row is made while it is current and written once the delete
    // holds, so that a refused delete logs nothing.
    QStringList logRows;
    // Stays empty when the profile does not log every change; DeleteRows then has nothing to call
    // and the log loop at the end finds no rows.
    std::function<void()> logEach;
    if (ProgramProfile::current().formsLogEveryChange)
        logEach = [this, dataset, &logRows] {
            if (const QString row = FormLogStatement(dataset); !row.isEmpty())
                logRows << row;
        };
    const bool deleted = StdFormRules::DeleteRows(
        *dataset, rowsToDelete(grid, dataset),
        [this, dataset] {
            // The list is read again through RequeryList, while another dataset is simply opened
            // again.
            if (dataset == ListDataSet())
                RequeryList();
            else
                dataset->Open();
        },
        logEach);
    if (!deleted)
        return;
    for (const QString &row : std::as_const(logRows))
        writeFormLogRow(row);
}

// Throws at the first mandatory field that is null, which stops BtnKaydetClick before anything is
// written. Names the dataset does not have are passed over, and a form that is not visible is not
// checked.
void TFStdAdo::ZorunluAlanKontrol()
{
    TDDSet *list = ListDataSet();
    if (!isVisible() || !list)
        return;
    for (const QString &name : MandatoryFields) {
        TField *f = list->FindField(name);
        if (f && f->IsNull())
            throw DbError(f->FieldName + u" Alanı Doldurulması Zorunludur"_s + QLatin1Char('\r') +
                          u"Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
    }
}

bool TFStdAdo::TypedTextRefused()
{
    return DBLineEdit::refuseTextsIn(this);
}

// Returns true when the form may move on, which includes the case where there was nothing to save.
// Refused text or a failed save returns false and leaves the page as it is; a missing mandatory
// field leaves by exception.
bool TFStdAdo::BtnKaydetClick()
{
    if (TypedTextRefused())
        return false;
    ZorunluAlanKontrol();
    TDDSet *list = ListDataSet();
    // Pending lines count on their own, so a change made only in the line grid is saved even when
    // the head was not touched.
    if (list && list->Active() &&
        (list->IsEditing() || list->UpdatesPending() || (m_lines && m_lines->UpdatesPending()))) {
        // The returned text is the error message, and an empty one means that head and lines were
        // saved. The log row follows only after that, so a failed save logs nothing.
        const QString failed = StdFormRules::SaveHeadAndLines(*list, m_lines);
        if (!failed.isEmpty()) {
            FSDM->ShowError(failed);
            return false;
        }
        WriteFormLog();
    }
    finishSave();
    return true;
}

// Does what follows a save: closes the lines if the form opened them, then closes the form or
// returns to the list. While SaveAndNew is set the last step is left out, so that the caller can
// still work with the record.
void TFStdAdo::finishSave()
{
    TDDSet *list = ListDataSet();
    if (m_lines && !LinesWasActive && m_lines->Active())
        m_lines->Close();
    if (StartMode == 1) {
        // In this mode the first field of the saved record is handed back through FSDM; with no
        // open list or no record it is an empty text rather than an older pick.
        FSDM->PickedValue = list && list->Active() && !list->IsEmpty() && list->FieldCount() > 0
                                ? list->Fields(0).AsString()
                                : QString();
        if (!SaveAndNew)
            closeForm(QDialog::Accepted);
    } else if (!SaveAndNew) {
        ShowPage(0);
    }
}

void TFStdAdo::BtnVazgecClick()
{
    StdFormRules::CancelHeadAndLines(ListDataSet(), m_lines, LinesWasActive,
                                     [this] { RequeryList(); });
    if (StartMode == 1)
        closeForm(QDialog::Rejected);
    else
        ShowPage(0);
}

void TFStdAdo::BitBtn10Click()
{
    // From here on the form no longer closes with a picked value after saving; a later plain save
    // returns to the list.
    StartMode = 0;
    SaveAndNew = true;
    // The flag is cleared on every way out, including an exception from the mandatory field check.
    // Left set, it would keep the next ordinary save from closing the form.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{SaveAndNew};
    if (BtnKaydetClick())
        NewRecClick();
}

void TFStdAdo::KYazClick()
{
    TDDSet *list = ListDataSet();
    // A record that is only being viewed is put into edit state first, so that BtnKaydetClick has
    // something to save.
    if (list && list->Active() && list->State() == DataSetState::Browse && !list->IsEmpty())
        list->Edit();
    SaveAndNew = true; // the print comes before the window closes or the list shows
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{SaveAndNew};
    if (!BtnKaydetClick())
        return;
    // The first finishSave may already have closed the lines; PrintRecClick opens them again by
    // itself.
    PrintRecClick();
    // Cleared by hand before the second finishSave, which would otherwise skip closing the form or
    // showing the list. The guard above covers the early return and exceptions.
    SaveAndNew = false;
    finishSave();
}

void TFStdAdo::SatirSil()
{
    if (m_lines && m_lines->Active() && !m_lines->IsEmpty() &&
        FSDM->AskYesNo(u"Seçili Satır Silinecektir ; Emin misiniz ?"_s)) {
        // Logged before the deletion, while the line is still the current record and its values
        // can be read.
        if (ProgramProfile::current().formsLogEveryChange)
            TFDM::LogRecordDeletion(*FSDM, *m_lines);
        m_lines->Delete();
    }
}

// Hands the current record's first field back to the caller and closes the form. Outside select
// mode it only puts the focus on the list.
void TFStdAdo::SelectRecClick()
{
    TDDSet *list = ListDataSet();
    if (!SelectMode) {
        DBG->setFocus();
        return;
    }
    // A filter typed in the filter row is applied first.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget());
        edit && !edit->text().isEmpty() && edit != EAra) {
        DBG->applyFilterRow();
        RequeryList();
        return;
    }
    // Moves the dataset to the grid's current row, so that the value handed back belongs to the
    // row the user sees marked.
    if (list && list->Active() && DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    FSDM->PickedValue = list && list->Active() && !list->IsEmpty() && list->FieldCount() > 0
                            ? list->Fields(0).AsString()
                            : QString();
    SelectMode = false;
    RecordSelected = true;
    closeForm(99);
}

void TFStdAdo::BtnPostClick()
{
    closeForm(QDialog::Rejected);
}

void TFStdAdo::closeForm(int result)
{
    StdFormRules::CloseForm(*this, result);
}

void TFStdAdo::closeEvent(QCloseEvent *event)
{
    // A close event arriving while ReleaseOnClose is still at work goes straight to QDialog, so
    // the release is not started a second time from inside itself.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    m_closing = true;
    StdFormRules::ReleaseOnClose(*this, *this, ListDataSet(), !ListWasActive, m_detail);
    m_closing = false;
    m_shown = false;
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------------------------ detail page

void TFStdAdo::BtnDetayClick()
{
    if (!TSD)
        return;
    ShowPage(2);
}

void TFStdAdo::BtnAddClick()
{
    if (m_detail && m_detail->Active()) {
        m_detail->Append();
        DBD->setFocus();
    }
}

void TFStdAdo::BitBtn3Click()
{
    if (m_detail && m_detail->Active() && !m_detail->IsEmpty())
        m_detail->Edit();
}

void TFStdAdo::BitBtn4Click()
{
    if (!m_detail || !m_detail->Active() || !DBD)
        return;
    // Same preparation as for the list page, so that the log rows carry the right word and no old
    // values from an earlier edit.
    Operation = u"SIL"_s;
    OldValues.clear();
    deleteFrom(DBD, m_detail);
}

void TFStdAdo::BitBtn6Click()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    Operation = u"COGALT"_s;
    StdFormRules::CopyCurrentInto(*m_detail, false);
}

void TFStdAdo::BitBtn9Click()
{
    if (m_detail) {
        // Closing and opening runs the detail's query again, which brings in rows changed
        // elsewhere.
        m_detail->Close();
        m_detail->Open();
    }
}

void TFStdAdo::BitBtn1Click()
{
    // In this mode the detail page is what the form was opened for, so leaving it closes the form;
    // otherwise it leads back to the list.
    if (StartMode == 2)
        closeForm(QDialog::Accepted);
    else
        ShowPage(0);
}

// ------------------------------------------------------------------------------ form log

void TFStdAdo::WriteFormLog()
{
    writeFormLogRow(FormLogStatement());
}

// Builds the INSERT for one log row but does not run it, so that deleteFrom can collect rows while
// the records still exist. An empty result means there is nothing to log, and writeFormLogRow
// accepts it.
QString TFStdAdo::FormLogStatement(TDDSet *ds) const
{
    // The connection that logs every change itself needs no second row.
    if (!FSDM->FormLogOn || !FSDM->DB.eUserCode.isEmpty())
        return {};
    // Without a dataset the page decides: the detail on page 2 if there is one, otherwise the
    // list.
    if (!ds)
        ds = CurrentPage() == 2 && m_detail ? m_detail.data() : ListDataSet();
    if (!ds || !ds->Active() || ds->FieldCount() == 0)
        return {};
    const bool update = Operation == "YENILE"_L1;
    QString change;
    QStringList lines;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField &f = ds->Fields(i);
        if (f.Kind != FieldKind::Data || f.FieldName == "SIFRESI"_L1 || ds->IsSecretValue(i))
            continue; // passwords and other secrets never reach the log
        // Old and new values are compared as text of the same column type, which is also the form
        // in which they are written.
        const QString now = TField::TextOf(f.Value(), f.DataType);
        const QString old =
            i < OldValues.size() ? TField::TextOf(OldValues.at(i), f.DataType) : QString();
        // A date that is null or before 1900 is not reported as a change. Its current text still
        // goes into the content if either the old or the new text is not empty.
        const bool timeOnly =
            (f.DataType == ColumnType::Date || f.DataType == ColumnType::DateTime) &&
            (f.Value().toDate().isNull() || f.Value().toDate().year() < 1900);
        const bool changed = update && old != now && !timeOnly;
        if (now.isEmpty() && old.isEmpty())
            continue;
        QString line = f.FieldName.leftJustified(12, QLatin1Char(' ')) + u"\t:"_s;
        // The first field identifies the record, so it is written without an old value and never
        // enters the change summary.
        if (i == 0) {
            line += u"\""_s + now + u"\""_s;
        } else {
            // A field KOD changed from 10 to 12 gives a line ending in "10", an arrow and "12",
            // and adds "10->12 " to the summary. An unchanged field, or any field outside an
            // update, shows its current value only.
            if (changed) {
                line += u" \""_s + old + u"\"\t-->\t"_s;
                change += old + u"->"_s + now + QLatin1Char(' ');
            }
            line += u" \""_s + now + u"\""_s;
        }
        lines << line;
    }
    if (!FSDM->HostName.isEmpty()) {
        QString host, address;
        TFSDM::GetHostNameAndAddress(host, address);
        lines << u"Host and IP : "_s + FSDM->HostName + QLatin1Char(' ') + address;
    }
    // Each text is cut first and quoted afterwards, so the cut cannot split a doubled quote. All
    // eight values go into a single arg call, which fills the places in one pass; a percent sign
    // inside a value is then not taken for a place marker.
    const SqlDialect &d = FSDM->Dialect();
    const QString record = TField::TextOf(ds->Fields(0).Value(), ds->Fields(0).DataType);
    // Values are cut to the columns of LOG, as the dataset's own log rows are.
    return u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
           "VALUES (%1,%2,%3,%4,%5,%6,%7,%8)"_s.arg(
               d.dateLiteral(QDate::currentDate()),
               SqlDialect::quote(WorkstationLocale::timeText(QTime::currentTime()).left(11)),
               SqlDialect::quote(FSDM->UserCode.left(15)), SqlDialect::quote(Operation.left(25)),
               SqlDialect::quote(ds->TableNameFind().left(15)), SqlDialect::quote(record.left(25)),
               SqlDialect::quote(change.left(100)), SqlDialect::quote(lines.join(u"\r\n"_s)));
}

void TFStdAdo::writeFormLogRow(const QString &statement)
{
    if (statement.isEmpty())
        return;
    // A database error here is shown but not passed on: the save or delete it belongs to has
    // already been done and must not look as if it had failed.
    try {
        FSDM->DB.exec(statement);
    } catch (const DbError &e) {
        FSDM->ShowError(u"Log Tutulamıyor; "_s + e.message());
    }
}

// ------------------------------------------------------------------------------ rights

void TFStdAdo::ApplyUserRights(const QString &groupCode, const QString &caption, QMenuBar *menu)
{
    // With security off the buttons and the menu keep the state they have, and no rights are read.
    if (!FSDM->SecurityOn)
        return;
    TFSDM::ShowStatusText(u"User : "_s + groupCode + u"    Form : "_s + caption + u"  ve  "_s +
                              caption + u" Menu "_s,
                          0);
    const int level = FSDM->UserLevel;
    StdFormRules::ApplyActionRights(StdFormRules::ReadRightsRow(groupCode, caption),
                                    {{NewRec, "EKLE", 1},
                                     {EditRec, "YENILE", 2},
                                     {DeleteRec, "SIL", 3},
                                     {SelectRec, "SEC", 1},
                                     {CloneRec, "COGALT", 1},
                                     {PrintRec, "YAZDIR", 1},
                                     {Report, "RAPOR", 1},
                                     {BtnDetay, "DETAY", 1}},
                                    level);
    // Read after the rights have been applied. Without it a user who may not edit could still type
    // into the cells of the list.
    if (!EditRec->isEnabled())
        DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Comes after the rights, so that a granted right does not leave the button enabled on a form
    // that has no detail.
    if (!HasDetailAction())
        BtnDetay->setEnabled(false);
    StdFormRules::ApplyMenuRights(menu, StdFormRules::ReadMenuRightsRow(groupCode, caption), level);
}

// ------------------------------------------------------------------------------ keys

bool TFStdAdo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    // Keys meant for another window, or arriving while this one is not active, are left to the
    // base class.
    if (!w || w->window() != this || !isActiveWindow())
        return QDialog::eventFilter(watched, event);
    // If handleKey throws, this stays false and the key goes on to the base class as though nobody
    // had taken it.
    bool taken = false;
    FSDM->RunShowingErrors([&] { taken = handleKey(static_cast<QKeyEvent *>(event), w); });
    return taken || QDialog::eventFilter(watched, event);
}

// Builds the key table anew for each key press, so the handlers can capture the current list, page
// and key. A handler returns true if it took the key and false if the focus is not its case.
// Several share Return, so the general one that moves between fields stands last.
bool TFStdAdo::handleKey(QKeyEvent *key, QWidget *focus)
{
    using StdFormRules::KeyBinding;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    TDDSet *list = ListDataSet();
    const bool browsing = !list || !list->IsEditing();
    auto inFilterRow = [this](QWidget *w) {
        return w && DBG->horizontalHeader()->isAncestorOf(w) && qobject_cast<QLineEdit *>(w);
    };
    auto moveList = [this, list](bool last) {
        if (!list || !list->Active() || !DBG->model())
            return false;
        // The dataset moves first, and the grid is then set to the row it reports, which keeps the
        // two together. The column is raised to at least 0 when no shown column is found.
        last ? list->Last() : list->First();
        DBG->setCurrentIndex(DBG->model()->index(list->RecNo(), qMax(0, DBG->firstShownColumn())));
        return true;
    };
    StdFormRules::CommonKeys common;
    common.browsing = browsing;
    // On the list page, or in a form opened in a special mode, Esc may close the form; elsewhere
    // there is a list to go back to.
    common.escCloses = CurrentPage() == 0 || StartMode != 0;
    common.onRecordPage = CurrentPage() == 1;
    common.formName = objectName();
    common.list = list;
    common.close = [this] { closeForm(QDialog::Rejected); };
    common.showList = [this] { ShowPage(0); };
    // Esc on a record being edited is "Vazgeç", asked first when typing would be lost; a cell
    // editor of a grid takes it back first.
    common.escWhileEditing = [this, list](QWidget *w) {
        return StdFormRules::EscOnRecordPage(this, w, CurrentPage() == 1, list, m_recordShown,
                                             m_lines.data(), [this] { BtnVazgecClick(); });
    };
    QList<KeyBinding> own;
    // This key is placed ahead of the common bindings and exists only for profiles that ask for
    // it.
    if (ProgramProfile::current().listPhoneBookKey)
        own << KeyBinding{Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier, [this](QWidget *) {
                              elefonRehberi1Click();
                              return true;
                          }};
    const QList<KeyBinding> bindings =
        own + StdFormRules::CommonKeyBindings(common) +
        QList<KeyBinding>{
            // Tab leaves the list grid at once: walking its cells would move the current row.
            {Qt::Key_Tab, none, [this](QWidget *w) { return w == DBG && focusNextChild(); }},
            {Qt::Key_Backtab, Qt::ShiftModifier,
             [this](QWidget *w) { return w == DBG && focusPreviousChild(); }},
            // The search box: Enter searches, the arrows move the list.
            {Qt::Key_Return, none,
             [this](QWidget *w) {
                 // An empty search box leaves Enter to the later entries.
                 if (w != EAra || EAra->text().isEmpty())
                     return false;
                 Bul();
                 return true;
             }},
            // Alt and a letter no button or shortcut took is no text to search for.
            {0, Qt::AltModifier,
             [this, key](QWidget *w) { return w == EAra && !key->text().isEmpty(); }},
            {Qt::Key_End, none,
             [&](QWidget *w) { return (w == EAra || w == DBG) && moveList(true); }},
            {Qt::Key_Home, none,
             [&](QWidget *w) { return (w == EAra || w == DBG) && moveList(false); }},
            {Qt::Key_Up, none,
             [list](QWidget *w) {
                 if (!list || w->objectName() != "EAra"_L1)
                     return false;
                 list->Prior();
                 return true;
             }},
            {Qt::Key_Down, none,
             [list](QWidget *w) {
                 if (!list || w->objectName() != "EAra"_L1)
                     return false;
                 list->Next();
                 return true;
             }},
            // A date in the filter row steps by a day; an empty one becomes today.
            {0, none,
             [&](QWidget *w) {
                 // The entry itself names no key, so the handler picks out Up and Down and refuses
                 // everything else.
                 if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || !inFilterRow(w))
                     return false;
                 const int column = DBG->columnOfField(DateFieldName);
                 // Only the filter cell above the date column steps, and only while the date
                 // filter is active; in other filter cells the arrows keep their usual meaning.
                 if (!DateFilterActive || column < 0 || DBG->filterEditor(column) != w)
                     return false;
                 auto *edit = static_cast<QLineEdit *>(w);
                 QDate day = WorkstationLocale::parseDate(edit->text());
                 // Text that cannot be read as a date also becomes today. From a valid date, Up
                 // goes to the day before and Down to the day after.
                 day = !day.isValid() ? QDate::currentDate()
                                      : day.addDays(key->key() == Qt::Key_Up ? -1 : 1);
                 edit->setText(WorkstationLocale::dateText(day));
                 return true;
             }},
            // Enter in the filter row lists.
            {Qt::Key_Return, none,
             [&](QWidget *w) {
                 if (!inFilterRow(w))
                     return false;
                 DBG->applyFilterRow();
                 RequeryList();
                 return true;
             }},
            // Delete in a lookup combo clears its value.
            {Qt::Key_Delete, none,
             [](QWidget *w) {
                 auto *combo = qobject_cast<QComboBox *>(w);
                 // A combo with nothing chosen leaves the key alone, so Delete keeps its normal
                 // effect there.
                 if (!combo || combo->currentIndex() < 0)
                     return false;
                 combo->setCurrentIndex(-1);
                 return true;
             }},
            // Enter on the select button of a picker picks.
            {Qt::Key_Return, none,
             [this](QWidget *w) {
                 if (!SelectMode || CurrentPage() != 0 || w != SelectRec)
                     return false;
                 SelectMode = false;
                 closeForm(QDialog::Accepted);
                 return true;
             }},
            // Enter moves from field to field, except in grids, memos and the list's bottom bar.
            {Qt::Key_Return, none,
             [this](QWidget *w) {
                 if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
                     qobject_cast<QPushButton *>(w) || GBALt->isAncestorOf(w))
                     return false;
                 // The focus may be in a cell editor inside the grid, so the whole chain of
                 // parents is searched. The result is false even after RecordNoShow, which leaves
                 // Enter to the grid itself.
                 for (QWidget *up = w; up; up = up->parentWidget())
                     if (qobject_cast<GridView *>(up)) {
                         if (CurrentPage() == 0)
                             RecordNoShow();
                         return false;
                     }
                 StdFormRules::FocusNextField(this);
                 return true;
             }},
        };
    // Enter on the number pad is turned into Return and the keypad modifier is dropped, so one
    // Return entry without modifiers serves both keys.
    QKeyEvent same(key->type(), key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key(),
                   key->modifiers() & ~Qt::KeypadModifier, key->text());
    return StdFormRules::RunKeyBindings(bindings, same, focus);
}
