#pragma once
#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

class SqlDialect;
class TDDSet;
class TSarvonaDB;

// The trial balance's statement: every chart account of a code range and level with the
// sums of its own lines and of all accounts below it, through the ledger's balance builder.
namespace TrialBalance {

struct Request
{
    QString firstCode;      // empty: "000"
    QString lastCode;       // empty: "999.9999"
    int level = 0;          // 0: all levels, else that level and above
    QString branchCode;     // the vouchers' branch; empty: all branches
    QDate from, to;         // invalid: all dates
    bool byDueDate = false; // the line's due date, falling back on the voucher's date
    bool hideUnmoved = true;
    bool hideBalanced = false;
    int format = 0; // 0 lira, 1 currency, 2 quantity
    QString currencyCode;
    bool currencyAccountsOnly = false;
    bool byCurrencyRate = false; // currency sums from the day rates of currencyCode
    QString openingVoucherNo;    // the opening voucher of this number is left out
    QString blankCurrency = u"TL"_s;
    QString rateColumn = u"KUR3"_s;
};

QString FirstCode(const Request &r);
QString LastCode(const Request &r);

// Why the request cannot run, in Turkish; empty when it can.
QString Refusal(const Request &r);

// The statement; columns KODU, MKODU, ACIKLAMA, DOVTURU, MB, DT, the sums and balances
// TBORC ... TMALACAKB and SEVIYE (and HESAPID), in code order.
QString Query(const SqlDialect &dialect, const Request &r);
// The same rows opened in the dataset, rolled up in the program (AccountBalances::OpenBalances):
// what the window, its prints and its designs read.
void Open(TDDSet &dataSet, TSarvonaDB &db, const Request &r);

// The branch condition the window leaves in UserBranchFilter.
QString BranchFilter(const QString &branchCode);

} // namespace TrialBalance
