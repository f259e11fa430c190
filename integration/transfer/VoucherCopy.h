#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include "dm/CompanyContext.h"

class SqlConnection;
class VoucherWriter;

// A voucher of the source company as the copy lists it.
struct CopiedVoucher
{
    qint64 counter = 0;
    QDate date;
    QString number; // FISNO
};

// Ledger vouchers (heads FIS, lines OMK_HESAPISL) copied from another company database, read
// through its own connection of either kind, into the target company (its numbering, its
// counters, its branch, whichever database it is): each keeps its COUNTER, each
// line's account is found in the target chart by the source account's code. All checks run
// before anything is written; then each voucher is copied in a transaction of its own through
// the voucher writer, so that a failing voucher leaves the target as it was before it.
class VoucherCopy
{
public:
    // A voucher of the selection whose COUNTER the target holds already.
    struct AlreadyCopied
    {
        QString message; // "<date> tarihli, <number> no lu fiş daha önce aktarılmış!"
    };

    VoucherCopy(SqlConnection &source, const CompanyContext &target)
        : m_source(source), m_company(target), m_target(target.Db())
    {}

    // The list's condition in the source's dialect: no collections or payments, the date
    // range, and the special code when one is given.
    static QString ListFilter(const SqlConnection &source, const QDate &from, const QDate &to,
                              const QString &specialCode);

    // Every line's account exists in the target chart (DbError naming the code and the
    // description otherwise); unless `replace`, no voucher is in the target yet (throws
    // AlreadyCopied).
    void Check(const QList<CopiedVoucher> &vouchers, bool replace);
    // Copies the vouchers in order, `replace` deleting the target's voucher of the same
    // COUNTER first, within the voucher's transaction. A failure stops the copy with DbError
    // "<position from 1>. Fişi Aktarırken Hata Oluştu. ..."; the vouchers copied before stay.
    void Copy(const QList<CopiedVoucher> &vouchers, bool replace,
              const std::function<void(const QString &)> &progress = {});

private:
    // The heads and lines of a part of the selection, read in a few statements.
    struct Part
    {
        QHash<qint64, QVariantList> heads;
        QHash<qint64, QList<QVariantList>> lines; // by FISCOUNTER, in the source's order
    };
    Part read(const QList<CopiedVoucher> &part);
    qint64 targetAccount(qint64 sourceAccount);
    void copyOne(VoucherWriter &writer, const CopiedVoucher &v, const Part &p, bool replace,
                 const std::function<void(const QString &)> &say);
    SqlConnection &m_source;
    CompanyContext m_company;
    SqlConnection &m_target;
    QHash<qint64, qint64> m_accounts; // source HESAPID to target HESAPID
};
