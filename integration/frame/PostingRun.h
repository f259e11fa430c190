#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QString>

#include "PostingContext.h"
#include "PostingVoucher.h"

class DbTransaction;
class SqlConnection;

// A run that posts many source rows (slips, invoices) of the source database: each row
// into a voucher of its own, or all of them into one voucher (one-voucher mode). In that mode
// the run is one transaction on the company and on the source, committed at its end (the
// vouchers first), so that a run cut short leaves neither a voucher without its marks nor
// marks without their voucher; each row's part goes in a savepoint, so that a failing row
// leaves nothing of itself and the run goes on. Outside that mode each row commits on its
// own, its mark in the source's transaction that commits right after the voucher's.
class PostingRun
{
public:
    PostingRun(const PostingContext &context, SqlConnection &source);
    ~PostingRun(); // a run not ended is rolled back

    void begin(bool oneVoucher);
    bool oneVoucher() const { return m_oneVoucher; }

    // Posts one row: `fill` adds its lines (and marks the row). A new voucher takes `head`;
    // in one-voucher mode the shared voucher takes the head's tag, authorised user and
    // description, and a later date. Returns the voucher's COUNTER.
    qint64 post(const PostingHead &head, const std::function<void(PostingVoucher &)> &fill);
    // Ends the run: the shared voucher takes `title` (when not empty) and all commits.
    // Returns the shared voucher's COUNTER (0 when none came into being).
    qint64 end(const QString &title);

private:
    const PostingContext &m_context;
    SqlConnection &m_source;
    bool m_oneVoucher = false;
    bool m_shared = false;
    QDate m_sharedDate;
    // The head of the shared voucher as the last row posted into it leaves it; written once,
    // at the end of the run, with the voucher's totals.
    std::optional<PostingHead> m_sharedHead;
    std::unique_ptr<PostingVoucher> m_writer;
    std::unique_ptr<DbTransaction> m_companyRun, m_sourceRun;
};
