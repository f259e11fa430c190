#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QDate>
#include <QString>
#include <QVariant>

#include "PostingContext.h"
#include "PostingSteps.h"
#include "PostingVoucher.h"

class DbTransaction;

// A run that posts many source rows (slips, invoices) of the source database: each row
// into a voucher of its own, or all of them into one voucher (one-voucher mode). Each row's
// key goes into the company's record with its voucher, in the voucher's transaction; the
// row's mark in the source follows the company's commit (of the row's voucher, or in
// one-voucher mode of the whole run, whose marks then go in together). A row the company
// holds already, from a run cut between the two, is marked again and not posted. In
// one-voucher mode the company's side is one transaction, committed at the end, so that a
// run cut short leaves no voucher; each row's part goes in a savepoint, so that a failing
// row leaves nothing of itself and the run goes on.
class PostingRun
{
public:
    explicit PostingRun(const PostingContext &context);
    ~PostingRun(); // a run not ended is rolled back

    void begin(bool oneVoucher);
    bool oneVoucher() const { return m_oneVoucher; }

    // Posts the row `key` of `marker`'s source: `fill` adds its lines. A new voucher takes
    // `head`; in one-voucher mode the shared voucher takes the head's tag, authorised user
    // and description, and a later date. Returns the voucher's COUNTER; 0 when the row was
    // only marked again (remarked() counts it) or got no voucher. A failing mark after the
    // company's commit throws; the voucher stands and the next run marks the row.
    qint64 post(const PostingHead &head, const SourceMarker &marker, const QVariant &key,
                const std::function<void(PostingVoucher &)> &fill);
    // Ends the run: the shared voucher takes `title` (when not empty), the company commits,
    // then the marks of the rows. Returns the shared voucher's COUNTER (0 when none came
    // into being).
    qint64 end(const QString &title);
    // The rows of the run marked again instead of posted.
    int remarked() const { return m_remarked; }

private:
    struct Mark
    {
        SourceMarker marker;
        QVariant key;
    };
    const PostingContext &m_context;
    bool m_oneVoucher = false;
    bool m_shared = false;
    int m_remarked = 0;
    QDate m_sharedDate;
    // The head of the shared voucher as the last row posted into it leaves it; written once,
    // at the end of the run, with the voucher's totals.
    std::optional<PostingHead> m_sharedHead;
    std::unique_ptr<PostingVoucher> m_writer;
    std::unique_ptr<DbTransaction> m_companyRun;
    // The shared voucher's rows, marked after the commit.
    std::vector<Mark> m_marks;
};
