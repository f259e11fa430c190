#pragma once
#include <QString>

class DbError;
class TDDSet;
class SqlConnection;
class TSarvonaDB;

// The save of a head and its lines (a voucher, an invoice): both batches in one transaction,
// neither half left behind.
namespace HeadLinesSave {

// Posts the head and sends both batches (the lines first) in one transaction. Empty when
// saved, otherwise the user's text ("Kayıt yapılamadı : " or "Detay kaydı yapılamadı : " and
// the message); *reason, when given, receives the database's message alone.
// Inside a caller's transaction the batches are sent before it returns, so that a refusal
// is told here, unless the caller lets them go with its COMMIT (GoesWithTheCommit).
QString Save(TSarvonaDB &db, TDDSet &head, TDDSet *lines, QString *reason = nullptr);

// Made by a caller that holds the outermost transaction and commits right after the save:
// while it lives the save leaves its writes to go with that COMMIT (on the server one round
// trip less), and the caller tells a refusal at the COMMIT through CommitRefusalText. Made
// inside a nested transaction it changes nothing.
class GoesWithTheCommit
{
public:
    explicit GoesWithTheCommit(SqlConnection &db);
    ~GoesWithTheCommit();
    GoesWithTheCommit(const GoesWithTheCommit &) = delete;
    GoesWithTheCommit &operator=(const GoesWithTheCommit &) = delete;
    static bool active();

private:
    bool m_was;
};

// The user's text of a refusal at that COMMIT: a refused write of the batches is told as
// Save tells it ("Kayıt yapılamadı : "), any other refusal as it stands.
QString CommitRefusalText(const DbError &error);

} // namespace HeadLinesSave
