/*
 * Builds a context whose setting and counter readers query the given connection each time they are
 * called, not when the context is made.
 */
#include "dm/CompanyContext.h"

#include "ProgramProfile.h"
#include "data/Counters.h"
#include "data/TDDSet.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

CompanyContext CompanyContext::On(SqlConnection &db, const QString &user, const QString &branch)
{
    CompanyContext c;
    c.db = &db;
    c.user = user;
    c.branch = branch;
    // Both readers hold db by reference, so the context and its copies must not outlive the
    // connection.
    c.setting = [&db](const QString &section, const QString &key, const QString &def) {
        const QVariant stored =
            db.scalar(u"SELECT VALUESTR FROM [CONFIG] WHERE PROGNAME=? AND SECTIONSTR=? AND "
                      "KEYNAME=?"_s,
                      {ProgramProfile::current().settingsPrefix, section, key});
        return stored.isValid() ? TField::TextOf(stored, ColumnType::Text) : def;
    };
    c.counter = [&db](const QString &series) {
        return Counters::draw(db, series, Counters::numberedKey(series));
    };
    // The period dates are still null here.
    return c;
}
