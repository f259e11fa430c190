#pragma once
#include <QString>

class QDialog;
class QObject;
class FormTabHost;

// How every window is shown and found again: the one modal showing, the modeless showing,
// the lookup by window name and the tab strip of the main window. Each showing and closing
// is reported to the prompt service, so that a scripted run sees the same windows a user
// would.
namespace Forms {

// Set when the program is to end (the login cancelled, the direct-sales screen closed):
// from then on no window is shown, and every modal showing returns 0 at once.
inline bool ProgramEnding = false;

// The one modal showing of every window: reports the showing and the closing to the
// prompt service around exec(); returns 0 at once while the program is ending.
int ExecForm(QDialog *form, int mode = 0);
// Modeless showing: reported to the prompt service, and its closing when it closes.
void ShowFormModeless(QDialog *form, int mode = 0);
// A window of that name held by the program (not one that is closing), or nullptr.
QDialog *FindForm(const QString &name);
// "TFCari" gives "FCari".
QString FormNameOf(const QString &formClass);
// The tab strip of the main window; a list in memory until the main window sets its own.
FormTabHost &FormTabs();
void SetFormTabHost(FormTabHost *host); // not owned; nullptr: the stand-in

// For the open-form routine, which takes a held window over instead of making a second.
// Each window is a window of its own (its own task-bar button), never a dialog over another.
void makeTopLevel(QDialog *form);
// Like FindForm, but skips a window that is in a modal showing of its own.
QDialog *findFormNotInModalShowing(const QString &name);
// Ends a modeless showing without closing the window (reports its closing with `result`);
// nothing for a window not shown modeless.
void endModelessShowing(QDialog *form, int result);

// Deletes a window the program is done with. The edit of its focused control ends first,
// while the whole window is alive, so that its focus-out rules run as on any change of focus;
// then it is hidden and deleted. Deleting a window that holds the focus would end that edit
// from the base window's destructor, after the derived window's rules and datasets are gone.
void DeleteForm(QDialog *form);
// At program end, before the main window and the data modules go: each window still shown
// modeless (a tab window) ends its edit, closes by its own close rule and is deleted.
void CloseShownForms();
// For the base forms' destructors, which run after the derived window's part is gone: no
// signal of a control of the window (nor of the application) reaches the window any more, so
// that a focused control that loses the focus as the base window goes runs none of the
// derived window's handlers.
void cutHandlers(QObject *window);

} // namespace Forms
