#pragma once
#include <QString>

#include "data/TSarvonaDB.h"

// Another company database beside the open one: a previous or a next year's books, read and
// written through a connection of its own. On the server kind it is the company connection's
// server, login and password with the other database's name; on the file kind the file of
// that name in DB\ of the program folder (NAME.MDB, as a new company file is made, or the
// bare NAME).
//
// The name a user types, "NAME" or "[NAME]", must follow the company naming rule (an ASCII
// letter, then letters, digits or "_", at most 63) before it goes near SQL or a file name.
class SiblingCompany
{
public:
    // The plain name of a typed one, trimmed and without its brackets; empty when it breaks
    // the naming rule.
    static QString PlainName(const QString &typed);
    // The settings that reach that company; throws DbError (in Turkish) for a name that
    // breaks the rule or a company file that is not there.
    static ConnectionSettings SettingsFor(const ConnectionSettings &company, const QString &typed);

    // Opens the sibling of `company` read/write; throws DbError when it cannot be opened.
    SiblingCompany(const SqlConnection &company, const QString &typed);

    TSarvonaDB &DB() { return m_db; }
    // The plain name it was opened with.
    const QString &Name() const { return m_name; }

private:
    TSarvonaDB m_db;
    QString m_name;
};
