#pragma once
#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

class SqlConnection;
class SqlDialect;

// The statements of the statutory books. Each book is one statement that the output reads
// forward, row by row: carry rows and lines in one UNION, ordered by the output's names.
namespace BookQueries {

// dd.mm.yyyy of a date column, as text on both kinds.
QString DateText(const SqlDialect &d, const QString &column);

struct Range
{
    QString firstCode, lastCode; // already defaulted by the caller
    QDate from, to;              // the period
};

// "Defteri Kebir": the lines under their three-character ledger account, each account
// opening with its carry row ("DEVİR TOPLAMI", dated the day before the period). The
// branch is the user's (empty: the vouchers without a branch).
QString GeneralLedger(const SqlDialect &d, const Range &r, const QString &userBranchCode,
                      bool detailed);
// Sets KEBIR to the first three characters of every code; when that changed any account,
// the chart's statistics are gathered again, since the book joins on KEBIR.
void PrepareGeneralLedger(SqlConnection &db);

// "Yevmiye Defteri": the lines of TAHSIL, TEDIYE and MAHSUP vouchers of the user's branch in
// journal order, per line or per voucher and account of the level; with carry, first the
// carry row of everything up to the day before the period (empty ANAHESAP and ANAADI).
QString JournalBook(const SqlDialect &d, const Range &r, const QString &userBranchCode, int level,
                    bool detailed, bool withCarry);

// "Muavin Defteri": the lines of every account of the range and of the accounts below it,
// listed under each range account, each opening with its carry row "DEVİR TOPLAMLARI".
// The branch condition is on F (empty code: all branches).
QString SubsidiaryLedger(const SqlDialect &d, const Range &r, const QString &branchCode);

// "Kasa Defteri" of one day for the cash accounts whose code begins with `code`: the
// incoming lines with the brought-forward row "DÜNDEN DEVİR", the outgoing lines, and the
// balance up to and including the day. cashVouchers: the TAHSIL and TEDIYE vouchers whose
// head names the cash account (the lines are the counter accounts).
QString CashIncoming(const SqlDialect &d, const QString &code, const QDate &day, bool cashVouchers);
QString CashOutgoing(const SqlDialect &d, const QString &code, const QDate &day, bool cashVouchers);
QString CashBalance(const SqlDialect &d, const QString &code, const QDate &day);

// "Mutabakat Formu": balances of the end accounts of the current-account kind.
struct Confirmation
{
    QString firstCode, lastCode, branchCode;
    QDate from, to;
    bool hideUnmoved = true, hideZero = true;
    QString days, fax, phone, signer;
};
QString Confirmations(const SqlDialect &d, const Confirmation &c);

} // namespace BookQueries
