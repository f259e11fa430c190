#pragma once
#include <functional>
#include <QString>

class QWidget;
class SqlConnection;
class TFSDM;

// Sets the hooks by which the shared core reaches the shell's windows:
// TFSDM::ShowDatabaseChooser (the company choice TFDYSec, shown when Database.Ini names no
// usable database) and TFSDM::ShowDatabaseList (the database list TFDBSec). The program calls
// it after registerShellForms() and before TFSDM::Create().
void installShellHooks(TFSDM &sdm);

// The database list TFDBSec over the rows of `statement` run on `server`, under `caption`
// when given; the chosen name, empty when none.
QString showDatabaseList(SqlConnection &server, const QString &statement, const QString &caption);

// The run-time translation of a window shown to a user whose language is not Turkish; the
// windows of the shell call it when it is set and the language is not "TURKISH".
extern std::function<void(QWidget *window)> ShellFormTranslator;
// Calls ShellFormTranslator for the window when the logged-in user's language asks for it.
void translateShellForm(QWidget *window);
