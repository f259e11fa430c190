#pragma once
#include <QString>
#include <QStringList>

class SqlConnection;

// The rules of the phone book and the call log, without a window.
namespace PhoneBook {

// The list files beside the program, one entry a line.
inline const QString kGroupsFile = QStringLiteral("TelGrup.txt");
inline const QString kSexesFile = QStringLiteral("Cins.txt");
const QStringList &BuiltInGroups();
const QStringList &BuiltInSexes();
// The entries of a list file; a file that cannot be read is written with the built-in list,
// which is returned.
QStringList ReadListFile(const QString &fileName, const QStringList &builtIn);

// The current-account cards whose title is no contact's name yet, copied into the book (the
// names cut to the book's column); the number of contacts added. Cards without a title are
// not copied.
int CopyCounterpartyCards(SqlConnection &db);

// The e-mail addresses in the order given, empty ones left out, each followed by ";".
QString MailList(const QStringList &addresses);

// "F3 Telefon Listesine Ekle": the caller added as a contact; throws the refusal's message.
void AddCallerToBook(SqlConnection &db, const QString &caller, const QString &number,
                     const QString &firm);
// "F4 Fihristten Telefon Oku": the caller's number from the book (work, else mobile, else
// home); throws the refusal's message.
QString CallerNumber(SqlConnection &db, const QString &caller, const QString &firm);

} // namespace PhoneBook
