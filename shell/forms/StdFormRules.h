#pragma once
#include <functional>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include "data/HeadLinesSave.h"
#include "grid/FilterCriteria.h"

class DbError;
class GridView;
class OmkForm;
class QAction;
class QDialog;
class QKeyEvent;
class QObject;
class QTabWidget;
class QWidget;
class QMenuBar;
class TDDSet;
class TDDSetModel;

using namespace Qt::StringLiterals;

// What the list-and-entry base forms (TFStdDev, TFStdAdo and its descendants) do alike:
// the list query's WHERE and row limit, the count text, group tabs, title captions, record
// copies, deletes, the save of a head with its lines, and rights per action and menu row.
class QAbstractItemView;
class QWidget;

namespace StdFormRules {

// --- pages
// Shows one page of a form's page stack (the list, the record, the detail); the swap walks
// only the page left and the page shown, and the page shown is drawn once, whole.
void ShowPage(QTabWidget *pages, QWidget *page);

// --- the record page
// Puts a window's card of fields at the top of its record panel (Panel3), in a scroll area
// as tall as the card wants: on a screen too small for the card, the card scrolls.
void addRecordCard(QWidget *recordPanel, QWidget *card);
// Gives the focus to the first field of the page a user types into: shown, enabled, taking
// the focus by Tab, neither a button, a tab bar nor a read-only box; a grid only when the
// page has no other field. The whole window's chain is walked, because a descendant's fields
// are made after the base's own controls.
void focusFirstField(QWidget *window, QWidget *page);
// A window grown, as far as its screen allows, as wide as its controls ask.
void growToItsControls(QWidget *window);
// A window grown, as far as its screen allows, as wide as its controls ask and until its lines
// grid shows ten lines.
void growToShowRows(QWidget *window, QAbstractItemView *grid);

// --- the list query
// Joins a piece to a WHERE text with AND, the piece in parentheses of its own, so that a
// user's "A OR B" never escapes the condition beside it.
void JoinCondition(QString &where, const QString &piece);
bool IsWrapped(const QString &piece);
// A list being edited on the list page is posted before it is listed again; a refusal is
// "Kayıt yapılamadı : " and the message.
void PostBeforeListing(TDDSet &list);
// A filtered list is never cut; an unfiltered one shows the form's limit.
void ApplyTopRule(TDDSet &list, bool filtered, const QString &limit);
// Shows the SELECT in the status bar and opens the list with it, unless the list already
// shows that very text. True when the list was (re)opened. A text carrying a condition the
// user typed is `supplied`: the list then opens only reading (TDDSet::SuppliedText).
bool OpenListWith(TDDSet &list, const QString &text, bool supplied = false);
// "Toplam : 1.234 Kayıt", or the "İlk n Kayıt" text when the list stops at its limit.
QString CountText(int count, const QString &top, bool notTurkish);

// What the filter of a list needs of its fields: their types and the lookups, so that a
// condition on a looked-up column asks the lookup's table.
FilterCriteria::SqlContext FilterSqlContext(TDDSet *list);
// Whether "Onburo"/"Listede Isim Ararken Icinde Benzerleri de de Goster" is "1": a name
// search on MADI1 then looks in both names (NameInEitherPerson).
bool WideNameSearch();
// A guest name typed under MADI1, looked for anywhere in MADI1 or MADI2 (empty: no
// condition; *ok is set).
FilterCriteria NameInEitherPerson(const QString &text, bool *ok);

// --- group tabs: "&n value", "&n value: description", "&n 5:: description"
// The condition of a tab's text on the field; empty for the "HEPSI" tab. A "::" tab
// compares with a number; any other value is quoted, or with refuseText refused (DbError).
// The field comes from a file or a stored row: anything but a plain name is refused.
QString TabCondition(const QString &tabText, const QString &field, bool refuseText);

// --- captions: every ":NAME" is replaced by that field's text in the list's record
QString ExpandFieldCaption(const QString &text, TDDSet *list);

// --- records
// A new record with the current one's values; auto-increment fields are never copied, and
// with skipIdFields neither ID, ...OTOID... nor (unless skipFirstId is off) a first field
// named like ...ID.
void CopyCurrentInto(TDDSet &dataset, bool skipIdFields, bool skipFirstId = true);
// Asks "n Adet Seçili Kayıt Silinecektir" and deletes the rows in one transaction. A delete
// the database refuses leaves every row, calls reread, and is always shown: a refusal by
// another table's rows names that table. beforeEachDelete runs with each row current, last to
// first, just before its delete. False when nothing was deleted.
bool DeleteRows(TDDSet &dataset, QList<int> rows, const std::function<void()> &reread,
                const std::function<void()> &beforeEachDelete = {});
// The save of a head and its lines over the program's connection (HeadLinesSave::Save).
QString SaveHeadAndLines(TDDSet &list, TDDSet *lines, QString *reason = nullptr);
// HeadLinesSave::GoesWithTheCommit over the program's connection.
class SaveGoesWithTheCommit : public HeadLinesSave::GoesWithTheCommit
{
public:
    SaveGoesWithTheCommit();
};
using HeadLinesSave::CommitRefusalText;
// Cancel: the lines' batch or edit (closed unless they were open before), then the head's;
// a head whose batch is thrown away is read again through reread.
void CancelHeadAndLines(TDDSet *list, TDDSet *lines, bool linesWereOpen,
                        const std::function<void()> &reread);
// A window that closes posts its list's changed record (one left unchanged is dropped); a
// post that fails is told and the edit dropped.
void PostBeforeClose(TDDSet *list);
// Something of a record and its lines waits to be saved: a changed value of the record or of
// the line being edited, or a batch not yet sent.
bool HeadOrLinesChanged(const TDDSet &list, const TDDSet *lines);

// --- binding and closing
// Shows the help window ("Help") over a window's manual and notes without waiting; nothing
// when the help window is not part of the program.
void ShowHelpFor(const QString &formName);
// Shows the dataset in the grid through a model of the grid's own, dropping the one it
// showed before. With addsLines, Enter after the last line of a typed-into grid appends one.
TDDSetModel *BindGrid(GridView *grid, TDDSet *dataset, bool addsLines);
// The count under the list follows records added and deleted; a count that cannot be read
// stays as it was until the next listing.
void FollowCount(QObject *form, TDDSet *list, const std::function<void()> &recordNoShow);
// Ends the window with the result; a window shown in a tab is closed as well.
void CloseForm(QDialog &window, int result);
// What a list form gives up when it closes: the list's edit posted and the list closed
// unless it was open before, the status text, the detail dataset, the pick mode and the
// window's tab on the main window.
void ReleaseOnClose(QDialog &window, OmkForm &form, TDDSet *list, bool closeList, TDDSet *detail);

// --- rights
// One USERD row of a group: the flags LISTE ... DETAY by name. A row that is missing leaves
// found false; a query that fails sets failed, and everything is refused.
struct RightsRow
{
    bool found = false;
    bool failed = false;
    QHash<QString, bool> flags;
};
RightsRow ReadRightsRow(const QString &group, const QString &form);
// The menu's row under caption + " Menu", whatever the case its editor wrote it in.
RightsRow ReadMenuRightsRow(const QString &group, const QString &caption);
// One action of a row: the row's flag, without a row the user's level above the given one.
struct ActionRight
{
    QObject *target; // an action or a button
    const char *flag;
    int above;
};
void ApplyActionRights(const RightsRow &row, const QList<ActionRight> &rules, int level);
// The menu's top-level items take LISTE ... DETAY in order, later items RAPOR; without a row
// every item is enabled above level 1.
void ApplyMenuRights(QMenuBar *menu, const RightsRow &row, int level);
const QStringList &RightFlags();
// One condition: brackets and quotes balanced, no second statement or comment after it.
bool IsOneCondition(const QString &text);
// The rights editor over the window's two rows (caption and caption + " Menu"), after the
// system password.
void OpenRightsOfForm(const QString &caption);

// --- keys: a family's key filter is a table of these, tried in order
struct KeyBinding
{
    int key;                                 // Qt::Key; 0 matches any key
    Qt::KeyboardModifiers mods;              // compared without the keypad modifier
    std::function<bool(QWidget *focus)> run; // true when it took the key
};
bool RunKeyBindings(const QList<KeyBinding> &bindings, const QKeyEvent &event, QWidget *focus);
// From now on a control that gets the focus, by whatever road, shows its focus frame; done at
// the application's start for every program that links the forms.
void ShowFocusFramesAlways();
// What the keys every family binds alike need to know of the window.
struct CommonKeys
{
    bool browsing = true;      // the list is not being edited
    bool escCloses = true;     // Esc closes (the list page, or a window opened on one record)
    bool onRecordPage = false; // Ctrl+Ins posts and appends there
    QString formName;
    TDDSet *list = nullptr;
    std::function<void()> close, showList;
    // Esc while the list is being edited; empty: the key is left to the window.
    std::function<bool(QWidget *focus)> escWhileEditing;
};
// Ctrl+Shift+F12 the calculator, Ctrl+Shift+F11 the phone book, Ctrl+Del taken so that it
// never deletes a row, Esc (while browsing) closes or goes back to the list, Ctrl+Ins on the
// record page posts and appends, Up/Down drop a closed combo box down.
QList<KeyBinding> CommonKeyBindings(const CommonKeys &keys);
// The windows whose Ctrl+Ins (post and append) is their own.
bool OwnsCtrlIns(const QString &formName);

// --- focus on the record page
// Enter's move to the next field: buttons (and tab bars) are passed over, so that a space
// typed next cannot press one.
void FocusNextField(QWidget *window);

// --- typing given up
// The values of the record being edited, to tell later whether the user changed it.
QVector<QVariant> RecordValues(TDDSet *record);
// Whether the record or its lines hold typing that a cancel would throw away: the record's
// values are no longer `shown`, or lines are changed or being typed.
bool HoldsTyping(TDDSet *record, const QVector<QVariant> &shown, TDDSet *lines = nullptr);
// Asks before typing is thrown away; true when it may be (nothing typed, or the user agreed).
bool MayDropTyping(TDDSet *record, const QVector<QVariant> &shown, TDDSet *lines = nullptr);
// Esc on the record page of `window` while its record is edited: `cancel` ("Vazgeç"), asked
// first when typing would be lost; true when the key was taken. A cell editor of a grid takes
// the key back first, and the other pages leave it to the window.
bool EscOnRecordPage(QWidget *window, QWidget *focus, bool onRecordPage, TDDSet *record,
                     const QVector<QVariant> &shown, TDDSet *lines,
                     const std::function<void()> &cancel);

} // namespace StdFormRules
