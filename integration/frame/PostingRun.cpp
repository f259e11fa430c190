#include "PostingRun.h"

#include <algorithm>

#include "data/TSarvonaDB.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

PostingRun::PostingRun(const PostingContext &context) : m_context(context) {}

PostingRun::~PostingRun() = default;

void PostingRun::begin(bool oneVoucher)
{
    m_companyRun.reset();
    m_oneVoucher = oneVoucher;
    m_shared = false;
    m_remarked = 0;
    m_marks.clear();
    m_sharedHead.reset();
    m_writer = std::make_unique<PostingVoucher>(m_context);
    if (oneVoucher) {
        // One head update and one total for the whole run, not one for each row.
        m_writer->totalLater(true);
        m_companyRun = std::make_unique<DbTransaction>(*m_context.company);
    }
}

qint64 PostingRun::post(const PostingHead &head, const SourceMarker &marker, const QVariant &key,
                        const std::function<void(PostingVoucher &)> &fill)
{
    if (!m_writer)
        begin(false);
    if (const qint64 held = marker.heldVoucher(key)) {
        // Posted by a run cut before its mark: the voucher stands, only the mark is missing.
        marker.mark({key}, held);
        ++m_remarked;
        return 0;
    }
    const auto withRecord = [&](PostingVoucher &writer) {
        fill(writer);
        marker.record({key}, writer.counter());
    };
    qint64 counter = 0;
    if (m_oneVoucher && m_shared) {
        counter = m_writer->append(head.description, withRecord);
        // Only a row that went in shapes the head.
        m_sharedHead = head;
        m_sharedDate = std::max(m_sharedDate, head.date);
    } else {
        counter = m_writer->write(head, withRecord);
        if (m_oneVoucher && counter != 0) {
            m_shared = true;
            m_sharedDate = head.date;
        }
    }
    if (counter == 0)
        return 0;
    if (m_oneVoucher) {
        m_marks.push_back({marker, key});
        return counter;
    }
    try {
        marker.mark({key}, counter);
    } catch (const DbError &e) {
        throw PostedSources::Unmarked(e);
    }
    return counter;
}

qint64 PostingRun::end(const QString &title)
{
    qint64 counter = 0;
    if (m_oneVoucher && m_shared) {
        counter = m_writer->counter();
        m_writer->totalLater(false);
        m_writer->append(QString(), [&](PostingVoucher &writer) {
            if (m_sharedHead) {
                const PostingHead &h = *m_sharedHead;
                writer.updateHead(
                    u"OZELKOD = ?, YETKILI = ?, ACIKLAMA = ?, KULLANAN = NULL, TARIH = ?"_s,
                    {h.tag, h.authorised.isEmpty() ? QVariant() : h.authorised,
                     title.isEmpty() ? h.description : title, m_sharedDate});
            } else if (!title.isEmpty()) {
                writer.updateHead(u"ACIKLAMA = ?"_s, {title});
            }
        });
    }
    // The vouchers first: a mark never names a voucher that is not there.
    if (m_companyRun)
        m_companyRun->commit();
    m_companyRun.reset();
    m_writer.reset();
    m_shared = false;
    m_sharedHead.reset();
    const std::vector<Mark> marks = std::move(m_marks);
    m_marks.clear();
    if (!marks.empty()) {
        // The run's marks in one transaction of the source.
        try {
            DbTransaction tx(marks.front().marker.source());
            for (const Mark &m : marks)
                m.marker.mark({m.key}, counter);
            tx.commit();
        } catch (const DbError &e) {
            throw PostedSources::Unmarked(e);
        }
    }
    return counter;
}
