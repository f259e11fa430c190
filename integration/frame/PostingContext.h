#pragma once
#include <QString>

using namespace Qt::StringLiterals;

#include "dm/CompanyContext.h"

class SqlConnection;
class TSarvonaDB;

// What every posting run works with: the user's branch (branch "01" for a user without one,
// kept as the user's branch until the next login), the user, the company connection, the
// source connection and the form's settings section (the branch, a blank and the form's
// section name).
struct PostingContext
{
    QString branch;
    QString user;
    QString section;
    TSarvonaDB *company = nullptr;
    TSarvonaDB *source = nullptr;

    // The context of the logged-in user for a form's section name; `source` may be null.
    static PostingContext ForSection(const QString &sectionName, TSarvonaDB *source);

    // A setting of the section, stored with its default when missing.
    QString setting(const QString &key, const QString &def) const;
    // A switch of the section: "1" is on.
    bool isOn(const QString &key, const QString &def) const { return setting(key, def) == "1"_L1; }
    // The company the postings write into, for this user and branch.
    CompanyContext Company() const;
    // The OZELKOD by which the vouchers of a posting kind are found again.
    QString tag(const QString &kindTag) const { return branch + kindTag; }
};
