#pragma once
#include <QDate>
#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

class SqlDialect;
class TFDM;

// The ageing reports of open items: the matching of items with payments, then the report's
// SELECT (each account's open amount spread over six age buckets) written into the query
// report template and run by the query-report runner.
namespace Ageing {

enum class Kind { Suppliers, Customers, Accounts326 };
// The tender filter of the supplier report on the line's OZELKOD.
enum class Tender { Only, Without, Both };

struct Choice
{
    Kind kind = Kind::Customers;
    QString prefix;       // "320"/"159", "120"/"340", "326"
    QDate date;           // the ageing date
    bool dueDate = false; // age by VADE instead of the voucher date
    bool accountCurrency = false;
    Tender tender = Tender::Both;
    QList<int> ends{15, 30, 45, 60, 90}; // last days of buckets 1 to 5
    QString mainCurrency = u"TL"_s;
    QString branchCode; // the user's branch; empty: all branches
    QString branchName;
};

// The five bucket ends of the report's settings section; a value that is no number takes
// its default (and a missing key stores the default).
QList<int> BucketEnds(Kind kind);
// The report's SELECT with the placeholders BUGUN, AAAA, BORCALACAK, HESAPFATURA, HESAPODEME.
QString Select(const Choice &c, const SqlDialect &d);
// The template text with its first line the report's SELECT and its sixth the title, every
// placeholder replaced for the dialect.
QString Rewrite(const QString &templateText, const Choice &c, const SqlDialect &d);
// Rpr\ file names: the report's own template and the common one.
QString ReportName(Kind kind);
inline const QString CommonTemplate = u"YASLAN.Rpr"_s;

// Marks the supplier items matched by payments (KAPANAN) up to the cut-off: the open-item
// matching run on the credit side.
void YASLANSATICI(TFDM &dm, const QDate &cutOff, const QString &prefix, bool currency);

// Loads the report's template (the common one when it cannot be loaded), rewrites it and
// saves the result under the report's name in the work folder Temp, leaving the template as
// it is; returns the path written, empty (the error shown) when no template can be read or
// the result cannot be written.
QString WriteReport(const Choice &c);

} // namespace Ageing
