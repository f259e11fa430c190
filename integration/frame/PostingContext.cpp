/*
 * Captures the logged-in user's branch, code, connections and settings section for a form, and
 * derives settings and the company context from them.
 */
#include "PostingContext.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

PostingContext PostingContext::ForSection(const QString &sectionName, TSarvonaDB *source)
{
    TFSDM &sdm = *FSDM;
    if (sdm.UserBranchCode.isEmpty())
        sdm.UserBranchCode = u"01"_s;
    PostingContext c;
    c.branch = sdm.UserBranchCode;
    c.user = sdm.UserCode;
    c.section = c.branch + QLatin1Char(' ') + sectionName;
    c.company = &sdm.DB;
    c.source = source;
    return c;
}

CompanyContext PostingContext::Company() const
{
    // The captured user and branch replace those from CompanyOn, so postings stay with the values
    // ForSection took.
    CompanyContext c = FSDM->CompanyOn(*company);
    c.user = user;
    c.branch = branch;
    return c;
}

QString PostingContext::setting(const QString &key, const QString &def) const
{
    return FSDM->GetSetting(section, key, def);
}
