#include "HeadLinesSave.h"

#include "TDDSet.h"
#include "TSarvonaDB.h"
#include "db/DbError.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace HeadLinesSave {

namespace {
bool g_goesWithTheCommit = false;
}

GoesWithTheCommit::GoesWithTheCommit(SqlConnection &db) : m_was(g_goesWithTheCommit)
{
    g_goesWithTheCommit = db.transactionDepth() == 1;
}

GoesWithTheCommit::~GoesWithTheCommit()
{
    g_goesWithTheCommit = m_was;
}

bool GoesWithTheCommit::active()
{
    return g_goesWithTheCommit;
}

QString CommitRefusalText(const DbError &error)
{
    return SqlConnection::wentWithTheCommit(error) ? u"Kayıt yapılamadı : "_s + error.message()
                                                   : error.message();
}

QString Save(TSarvonaDB &db, TDDSet &head, TDDSet *lines, QString *reason)
{
    // Whether the lines' batch of an ordinary head was being sent when the save failed (the
    // lines are the detail's failure then); with both in batches every failure is the
    // record's, a refusal of the head's own post too.
    bool sendingLines = false;
    try {
        DbTransaction tx(db);
        if (head.CachedUpdates && lines && lines->CachedUpdates) {
            if (head.IsEditing())
                head.Post();
            lines->ApplyUpdates();
            head.ApplyUpdates();
        } else {
            if (head.IsEditing())
                head.Post();
            if (head.CachedUpdates)
                head.ApplyUpdates();
            if (lines && lines->CachedUpdates) {
                sendingLines = true;
                if (lines->IsEditing())
                    lines->Post();
                lines->ApplyUpdates();
                sendingLines = false;
            }
        }
        // Inside a caller's transaction the writes that wait for the next statement are sent
        // here, so that their refusal is told as this save's, unless the caller tells it.
        if (db.transactionDepth() > 1 && !GoesWithTheCommit::active())
            WriteBatch(db).send();
        tx.commit();
    } catch (const DbError &e) {
        if (reason)
            *reason = e.message();
        return (sendingLines ? u"Detay kaydı yapılamadı : "_s : u"Kayıt yapılamadı : "_s) +
               e.message();
    }
    return {};
}

} // namespace HeadLinesSave
