// The open-form routine, the modal opener, the pickers, the generic list windows and the
// window tabs of the main window's strip.
#include "TFSDM.h"

#include <cstdlib>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "ProgramProfile.h"
#include "db/Schema.h"
#include "forms/OmkForm.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"
#include "text/TextFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Deletes a window made by a routine and empties the instance variable, also when a data
// operation throws on the way.
class FormHolder
{
public:
    // The instance variable is held by reference and written again at destruction, so it must be
    // declared before the holder and outlive it.
    FormHolder(QDialog *form, TFSDM::FormPointer &instance) : m_form(form), m_instance(instance)
    {
        m_instance = form;
    }
    // Runs on return and on a throw alike. After keep() it leaves both the window and the instance
    // variable as they are.
    ~FormHolder()
    {
        if (m_keep)
            return;
        Forms::DeleteForm(m_form);
        m_instance = nullptr;
    }
    FormHolder(const FormHolder &) = delete;
    FormHolder &operator=(const FormHolder &) = delete;

    void keep() { m_keep = true; }

private:
    // Becomes null when the window is deleted during its showing, so the destructor never works
    // with a dangling pointer.
    QPointer<QDialog> m_form;
    TFSDM::FormPointer &m_instance;
    bool m_keep = false;
};

// Makes the window hidden and unowned by any routine: the caller puts it into a FormHolder at
// once. The object name comes from FormNameOf, the same name OpenForm searches for and gives to
// the tab. An unknown class throws, so the result is never null.
QDialog *makeForm(const QString &formClass)
{
    QDialog *form = FormRegistry::instance().create(formClass);
    if (!form)
        throw DbError(u"%1 formu tanımlı değil"_s.arg(formClass));
    form->setObjectName(Forms::FormNameOf(formClass));
    Forms::makeTopLevel(form);
    return form;
}

// The page control "PC" when it is a direct child of the window.
QWidget *pageControl(QDialog *form)
{
    return form->findChild<QWidget *>(u"PC"_s, Qt::FindDirectChildrenOnly);
}

// A page out of range leaves the current page as it is, as does a window without "PC".
// ShowModalForm passes its mode unchanged, so -1 turns no page there, while OpenForm passes the
// absolute value and -1 turns to page 1.
void showPage(QDialog *form, int page)
{
    QWidget *pc = pageControl(form);
    if (auto *tabs = qobject_cast<QTabWidget *>(pc)) {
        if (page >= 0 && page < tabs->count())
            tabs->setCurrentIndex(page);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(pc)) {
        if (page >= 0 && page < stack->count())
            stack->setCurrentIndex(page);
    }
}

// Adds to the filter already on the list instead of replacing it: "A=1" and "B=2" give "A=1 AND
// B=2". No brackets are added, so a condition with an OR must bring its own. Callers that need the
// old filter back save it beforehand.
void appendFilter(TDDSet &list, const QString &filter)
{
    if (filter.isEmpty())
        return;
    if (!list.eFilter.isEmpty())
        list.eFilter += u" AND "_s;
    list.eFilter += filter;
}

// Whether the list has a field SKODU: its fields when open, else its declared fields, else
// the columns of its table in the schema.
bool hasBranchField(TDDSet &list)
{
    const QString name = u"SKODU"_s;
    if (list.Active())
        return list.FindField(name) != nullptr;
    for (const TField &f : list.DeclaredFields()) {
        if (f.FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    // A table name may be written in brackets; they are taken off so that [ABC] is looked up in
    // the schema as ABC.
    QString table = list.TableNameFind();
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const TableDef *def = SchemaRegistry::instance().table(table);
    return def && def->column(name);
}

QString refusalText(const TFSDM &sdm, const QString &caption, bool plainLetters)
{
    if (!sdm.NoRightsMessage.isEmpty())
        return sdm.NoRightsMessage;
    // The open-form routine writes the Turkish letters, the other openers do not.
    return plainLetters ? sdm.GroupCode + u" Kodlu Grup veya Kullanicinin "_s + caption +
                              u" Formunu Acma Yetkisi Yok"_s
                        : sdm.GroupCode + u" Kodlu Grup veya Kullanıcının "_s + caption +
                              u" Formunu Açma Yetkisi Yok"_s;
}

// A window found again is brought back: restored when minimized, shown when hidden.
void bringToFront(QDialog *form, int mode)
{
    // The mode matters just for a hidden window; one already visible is raised without being shown
    // anew.
    if (!form->isVisible())
        Forms::ShowFormModeless(form, mode);
    if (form->isMinimized())
        form->showNormal();
    form->raise();
    form->activateWindow();
}

// The code runs up to and including the first blank: "120 Kasa" gives "120 ". The blank ends the
// code, so "12 " is not found in a list holding just "120 ,". A text without a blank is a code as
// a whole.
QString codeOfItem(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank + 1);
}

QString formNamesPath()
{
    return ProgramFolder::resolve(u"Users.Cfg"_s);
}

// The users and rights editors open for levels 5 and above only, on every way in.
void requireEditorLevel(const TFSDM &sdm, const QString &formClass, const QDialog *form)
{
    // Throws instead of returning false, so no caller can go on by mistake. It is called by class
    // name before a window exists and again with the window made, where inherits() also catches a
    // class derived from an editor.
    if (sdm.UserLevel >= 5)
        return;
    for (const char *editor : {"TFUser", "TFYetkiT"}) {
        if (formClass.compare(QLatin1String(editor), Qt::CaseInsensitive) == 0 ||
            (form && form->inherits(editor)))
            throw DbError(u"Yetki Seviyeniz 4 ten büyük olmalıdır"_s);
    }
}

} // namespace

// --- window tabs -----------------------------------------------------------------------------

void TFSDM::ActivateFormTab(const QString &tabName)
{
    QDialog *form = Forms::FindForm(tabName);
    // The window is gone but its tab was left behind: the tab is removed instead.
    if (!form) {
        Forms::FormTabs().removeTab(tabName);
        return;
    }
    bringToFront(form, 0);
}

// --- the open-form routine -------------------------------------------------------------------

int TFSDM::OpenForm(const QString &formClass, int mode, bool modal, const QString &filter)
{
    // The pointer lives for this call alone. A window opened in a tab stays open after it and is
    // found again by its name.
    FormPointer instance;
    return OpenForm(formClass, instance, mode, modal, filter);
}

int TFSDM::OpenForm(const QString &formClass, FormPointer &instance, int mode, bool modal,
                    const QString &filter)
{
    if (Forms::ProgramEnding)
        return 0;
    // Must come before the search for an open window, because that path returns without any other
    // check of rights or level.
    requireEditorLevel(*this, formClass, nullptr);
    const QString name = Forms::FormNameOf(formClass);
    const bool tabMode = FormsInTabs && !modal;

    if (tabMode) {
        Forms::FormTabs().ensureStrip();
        // An open window is brought to front with its tab, without a second rights check.
        if (QDialog *open = Forms::FindForm(name)) {
            instance = open;
            bringToFront(open, mode);
            Forms::FormTabs().activateTab(name);
            return 0;
        }
    }

    // A window of the name that is not in a modal showing of its own is taken over.
    QDialog *form = Forms::findFormNotInModalShowing(name);
    if (form) {
        // A window left open modeless is taken over: its modeless showing ends here.
        form->hide();
        Forms::endModelessShowing(form, 0);
    } else {
        form = makeForm(formClass);
    }
    // From here each return and each throw deletes the window, a taken-over one too, until keep()
    // is called.
    FormHolder holder(form, instance);
    requireEditorLevel(*this, formClass, form);

    const bool older = ProgramProfile::current().opensFormsAsOlderBuild;
    OmkForm *omk = OmkForm::of(form);
    const bool listForm = omk && (older ? omk->IsStdAdo() : omk->IsListForm());
    QPointer<TDDSet> list = omk ? omk->ListDataSet() : nullptr;
    const QString caption = form->windowTitle();

    // The branch condition is the strict one of the user's branch from here on.
    UserBranchFilter =
        UserBranchCode.isEmpty() ? u" 1=1 "_s : u" SKODU="_s + SqlQuote(UserBranchCode) + u" "_s;
    QString listFilter = filter;
    // The branch condition goes on lists that have the field SKODU; on others the statement would
    // name an unknown column. It is joined to the caller's filter in a local copy and reaches the
    // list further down, once the rights are granted.
    if (!older && omk && omk->Family() == FormFamily::StdOMK && list && hasBranchField(*list)) {
        if (!listFilter.isEmpty())
            listFilter += u" AND "_s;
        listFilter += UserBranchFilter;
    }

    // Mode -1 means a new record and 1 an existing one; both start on page 1, hence the absolute
    // value.
    if (pageControl(form) && listForm)
        omk->StartMode = std::abs(mode);
    if (older)
        showPage(form, std::abs(mode));

    bool granted = true;
    if (SecurityOn) {
        // A list opened for browsing (mode 0) needs the list right. Opened on a record, it needs
        // either the update or the select right. A window that is no list needs the update right
        // in every mode. The window title is the key of the right, so a changed title asks for
        // another right.
        if (listForm && mode == 0)
            granted = UserMayList(GroupCode, caption);
        else if (listForm)
            granted = UserMayUpdate(GroupCode, caption) || UserMaySelect(GroupCode, caption);
        else
            granted = UserMayUpdate(GroupCode, caption);
    }

    // Taken before any of the branches below changes the filter, for the restore after a modal
    // showing.
    const QString keptFilter = list ? list->eFilter : QString();
    if (!granted) {
        ShowInfo(refusalText(*this, caption, false));
        return 0; // the holder frees the window
    }

    // A value picked in an earlier window must not be read as the result of this one.
    PickedValue.clear();
    if (!listForm) {
        RegisterFormName(caption);
    } else if (list) {
        if (mode == -1) {
            // No row meets 1=0, so the list opens empty and Insert starts the new record without
            // loading the table. This replaces the filter; the caller's condition plays no part
            // here.
            list->eFilter = u"1=0"_s;
            list->Close();
            list->CommandText.clear();
            list->Open();
            list->Insert();
        } else if (mode == 1) {
            appendFilter(*list, listFilter);
            list->Close();
            list->CommandText.clear();
            list->Open();
            // In mode 1 the filter selects the record to edit. When nothing matches, the user is
            // warned and gets a new record instead of an empty window.
            if (list->IsEmpty()) {
                ShowWarning(u"Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"_s);
                list->Insert();
            } else {
                list->Edit();
            }
        } else if (!listFilter.isEmpty()) {
            // The list is closed and given its condition but not opened here; without a condition
            // it is left untouched.
            list->Close();
            appendFilter(*list, listFilter);
        }
    }

    if (!tabMode) {
        const int result = Forms::ExecForm(form, mode);
        // The dataset may be used again after this window, so the condition of this showing is
        // taken off. In tab mode it stays, since the window is still open when the routine
        // returns.
        if (listForm && list)
            list->eFilter = keptFilter;
        return result; // the holder frees the window
    }

    // Called before the showing, since the window now outlives the routine. A throw from the lines
    // below therefore no longer deletes it.
    holder.keep();
    Forms::ShowFormModeless(form, mode);
    Forms::FormTabs().addTab(name, caption);
    return 0;
}

// --- the modal opener and the pickers --------------------------------------------------------

int TFSDM::ShowModalForm(const QString &formClass, int mode)
{
    FormPointer instance;
    return ShowModalForm(formClass, instance, mode);
}

// Unlike OpenForm it always makes a new window, takes no filter and adds no tab. The window is
// deleted when the showing ends.
int TFSDM::ShowModalForm(const QString &formClass, FormPointer &instance, int mode)
{
    if (Forms::ProgramEnding)
        return 0;
    QDialog *form = makeForm(formClass);
    FormHolder holder(form, instance);
    requireEditorLevel(*this, formClass, form);

    OmkForm *omk = OmkForm::of(form);
    const FormFamily family = OmkForm::familyOf(form);
    if (family == FormFamily::StdDao)
        omk->StartMode = mode;
    showPage(form, mode);

    const QString caption = form->windowTitle();
    bool granted = true;
    const bool checksDialogs = !ProgramProfile::current().opensFormsAsOlderBuild;
    // Only the window families named here are checked; any other opens without asking for a right.
    // Simple dialogs are left out under the older profile. Mode 0 needs the list right, any other
    // mode the update right.
    if (SecurityOn && ((checksDialogs && family == FormFamily::Simple) ||
                       family == FormFamily::StdDao || (omk && omk->IsStdAdo())))
        granted = mode != 0 ? UserMayUpdate(GroupCode, caption) : UserMayList(GroupCode, caption);
    if (!granted) {
        ShowInfo(refusalText(*this, caption, true));
        return 0;
    }
    return Forms::ExecForm(form, mode);
}

int TFSDM::PickFromForm(const QString &formClass, const QString &filter)
{
    FormPointer instance;
    return PickFromForm(formClass, instance, filter);
}

int TFSDM::PickFromForm(const QString &formClass, FormPointer &instance, const QString &filter)
{
    if (Forms::ProgramEnding)
        return 0;
    QDialog *form = makeForm(formClass);
    FormHolder holder(form, instance);
    requireEditorLevel(*this, formClass, form);
    OmkForm *omk = OmkForm::of(form);
    const bool listForm = omk && omk->IsListForm();
    // Select mode has to be set before the showing, as the window is to return a record and not to
    // edit one.
    if (listForm) {
        omk->SelectMode = true;
        omk->StartMode = 0;
    }
    showPage(form, 0);

    const QString caption = form->windowTitle();
    if (SecurityOn &&
        !(listForm ? UserMayList(GroupCode, caption) : UserMayUpdate(GroupCode, caption))) {
        ShowInfo(refusalText(*this, caption, true));
        return 0;
    }

    PickedValue.clear();
    QPointer<TDDSet> list = omk ? omk->ListDataSet() : nullptr;
    const QString keptFilter = list ? list->eFilter : QString();
    // With no filter given, the neutral condition 1=1 is appended, so the list keeps whatever
    // filter it had: "A=1" still selects the same rows.
    if (list)
        appendFilter(*list, filter.isEmpty() ? u" 1=1 "_s : filter);
    else if (!listForm)
        RegisterFormName(caption);

    QPointer<QDialog> guard(form);
    int result = Forms::ExecForm(form, 0);
    if (guard && omk->RecordSelected)
        result = 99;
    // The list dataset may outlive the window; the picker's condition must not stay on it.
    if (list)
        list->eFilter = keptFilter;
    return result;
}

namespace {

// Shared by the two pickers below. It asks for no group right, but the level rule of the editors
// still holds. The result is 99 when a record was selected, else what the dialog returned.
int pickWithoutRights(TFSDM &sdm, const QString &formClass, TFSDM::FormPointer &instance)
{
    if (Forms::ProgramEnding)
        return 0;
    QDialog *form = makeForm(formClass);
    FormHolder holder(form, instance);
    requireEditorLevel(sdm, formClass, form);
    OmkForm *omk = OmkForm::of(form);
    if (omk)
        omk->SelectMode = true;
    showPage(form, 0);
    sdm.PickedValue.clear();
    // The window may be deleted while it is shown, and omk goes with it. The guard is therefore
    // tested before RecordSelected is read.
    QPointer<QDialog> guard(form);
    const int result = Forms::ExecForm(form, 0);
    return guard && omk && omk->RecordSelected ? 99 : result;
}

} // namespace

int TFSDM::PickFromAdoForm(const QString &formClass)
{
    FormPointer instance;
    return pickWithoutRights(*this, formClass, instance);
}

int TFSDM::PickFromDaoForm(const QString &formClass)
{
    FormPointer instance;
    return pickWithoutRights(*this, formClass, instance);
}

void TFSDM::PickCodesFromList(const QString &select, const QString &currentList, QString &newList)
{
    // Set first, so that a cancelled dialog, or a program that is ending, hands back the list
    // unchanged.
    newList = currentList;
    if (Forms::ProgramEnding)
        return;
    FormPointer instance;
    QDialog *dialog = makeForm(u"TFLCSecim"_s);
    FormHolder holder(dialog, instance);
    auto *clb = dialog->findChild<QListWidget *>(u"CLB"_s);
    if (!clb)
        throw DbError(u"TFLCSecim: CLB listesi yok"_s);

    RunSql(select);
    if (q.Active() && q.FieldCount() > 0) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString text = q.Fields(0).AsString();
            auto *item = new QListWidgetItem(text, clb);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item starts ticked when its code, with the blank, occurs in the current list; the
            // codes must be stored in the form this routine writes.
            item->setCheckState(currentList.contains(codeOfItem(text)) ? Qt::Checked
                                                                       : Qt::Unchecked);
        }
    }
    QPointer<QListWidget> list(clb);
    if (Forms::ExecForm(dialog, 0) != QDialog::Accepted || !list)
        return;
    QString codes;
    for (int i = 0; i < list->count(); ++i) {
        // Ticking "120 Kasa" and "320 Borç" gives "120 ,320 ,": each code keeps its blank and a
        // comma follows the last one too. With nothing ticked the new list is empty.
        if (list->item(i)->checkState() == Qt::Checked)
            codes += codeOfItem(list->item(i)->text()) + QLatin1Char(',');
    }
    newList = codes;
}

void TFSDM::FillComboFromSql(const QString &select, QComboBox *combo)
{
    qCombo.Close();
    qCombo.SetConnection(&DB);
    qCombo.eTableName.clear();
    qCombo.CommandText = select;
    try {
        qCombo.Open();
        // Cleared only once the statement has opened, so a failing one leaves the former items in
        // place.
        combo->clear();
        if (qCombo.FieldCount() > 0) {
            for (qCombo.First(); !qCombo.Eof(); qCombo.Next())
                combo->addItem(qCombo.Fields(0).AsString());
        }
    } catch (const DbError &e) {
        PromptService::current().box(PromptService::BoxKind::Info, ApplicationTitle(), e.message());
    }
    qCombo.Close();
}

// --- the generic list windows ----------------------------------------------------------------

int TFSDM::ShowGenericGrid(const QString &source, const QString &filter)
{
    if (Forms::ProgramEnding)
        return 0;
    // Declared before the holder and so destroyed after it: the source is still set while the
    // window is deleted, and is emptied on a throw as well.
    struct SourceReset
    {
        QString &source;
        ~SourceReset() { source.clear(); }
    } reset{GenericGridSource};
    // Set before the window is made, so that its construction can already read it.
    GenericGridSource = source;

    FormPointer instance;
    QDialog *form = makeForm(u"TFStdDev"_s);
    FormHolder holder(form, instance);
    OmkForm *omk = OmkForm::of(form);
    if (!omk)
        throw DbError(u"TFStdDev bir liste formu değil"_s);
    omk->StartMode = 0;
    showPage(form, 0);

    TDDSet *list = omk->ListDataSet();
    if (!list) {
        // A list made here is a child of the window and is deleted with it.
        list = new TDDSet(form);
        list->SetConnection(&DB);
    }
    list->eFilter = filter;
    QString name;
    // The blank after SELECT keeps a table whose name merely ends in that word from being taken
    // for a statement. A statement is named after the table found in it, a table after itself.
    if (source.toUpper().contains("SELECT "_L1)) {
        list->CommandText = source;
        list->eNotClrCT = true;
        name = u"F"_s + list->TableNameFind();
    } else {
        list->eTableName = source;
        name = u"F"_s + source;
    }
    form->setObjectName(name);
    form->setWindowTitle(source + u" Listesi"_s);
    omk->BindListGrid(list);
    return Forms::ExecForm(form, 0);
}

int TFSDM::ShowGenericList(const QString &source)
{
    if (Forms::ProgramEnding)
        return 0;
    FormPointer instance;
    QDialog *form = makeForm(u"TFStdDao"_s);
    FormHolder holder(form, instance);
    OmkForm *omk = OmkForm::of(form);
    if (!omk)
        throw DbError(u"TFStdDao bir liste formu değil"_s);
    omk->StartMode = 0;
    showPage(form, 0);
    omk->SelectMode = true;
    // The name must be set before the .tnm file is looked for, because the file name is cut from
    // it.
    form->setObjectName(u"F"_s + source);
    form->setWindowTitle(source + u" Listesi"_s);

    auto *list = new TDDSet(form);
    list->SetConnection(&DB);
    if (source.toUpper().contains("SELECT "_L1)) {
        list->CommandText = source;
        list->eNotClrCT = true; // the function items open the list again
    } else {
        list->eTableName = source;
    }
    omk->BindListGrid(list);

    // Functions of the list: Tnm\<the first eight letters of the name>.tnm, section
    // "Fonksiyonlar", a menu item per key that runs the key's statement.
    const QString base =
        (source == "FGeneric"_L1 ? form->windowTitle() : form->objectName()).left(8);
    IniFile ini(ProgramFolder::resolve(u"Tnm\\"_s + base + u".tnm"_s));
    ini.load();
    if (auto *menu = form->findChild<QWidget *>(u"StdMenu"_s)) {
        for (const QString &key : ini.keys(u"Fonksiyonlar"_s)) {
            const QString statement = ini.value(u"Fonksiyonlar"_s, key);
            auto *item = new QAction(key, menu);
            item->setToolTip(statement);
            item->setStatusTip(statement);
            // The lambda holds a guarded pointer: if the list is deleted first, the function gets
            // null and runs its statement without reopening anything.
            QPointer<TDDSet> target(list);
            QObject::connect(item, &QAction::triggered, form,
                             [this, statement, target] { RunListFunction(statement, target); });
            menu->addAction(item);
        }
    }

    QPointer<QDialog> guard(form);
    const int result = Forms::ExecForm(form, 0);
    return guard && omk->RecordSelected ? 99 : result;
}

// Runs in the shared dataset q, so a result still held there is lost. After an abort or an error
// the list stays as it was; after success it is closed and opened to show what the statement
// changed.
void TFSDM::RunListFunction(const QString &statement, TDDSet *list)
{
    // The statement comes from the list's .tnm file: it runs under the rule of every
    // statement a file supplies.
    try {
        RunSuppliedStatement(q, statement, u"Fonksiyonlar"_s);
    } catch (const OperationAborted &) {
        return;
    } catch (const DbError &e) {
        ReportError(e.message() + QLatin1Char(' ') + statement);
        return;
    }
    if (list) {
        list->Close();
        list->Open();
    }
}

// --- Users.Cfg --------------------------------------------------------------------------------

void TFSDM::RegisterFormName(const QString &caption)
{
    if (!RecordFormNames || caption.isEmpty())
        return;
    const QString path = formNamesPath();
    // A new file gets this line end; for an existing one the reader is handed the variable to
    // fill, so the rewrite below keeps the file's own.
    QString eol = u"\n"_s;
    QStringList lines;
    if (QFile::exists(path))
        lines = TextFile::readLines(path, &eol).value_or(QStringList());
    // A caption listed in other letter cases is the same window.
    if (lines.contains(caption, Qt::CaseInsensitive))
        return;
    lines.append(caption);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // A failed write is only logged: the list of names is secondary and must not stop the
        // window from opening.
        AppendErrorLog(u"Users.Cfg yazılamadı: "_s + file.errorString());
        return;
    }
    file.write((lines.join(eol) + eol).toUtf8());
}

// A file that is missing or cannot be read gives an empty list, not an error.
QStringList TFSDM::RegisteredFormNames()
{
    return TextFile::readLines(formNamesPath()).value_or(QStringList());
}
