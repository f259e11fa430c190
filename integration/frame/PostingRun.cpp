#include "PostingRun.h"

#include <algorithm>

#include "data/TSarvonaDB.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

PostingRun::PostingRun(const PostingContext &context, SqlConnection &source)
    : m_context(context), m_source(source)
{}

PostingRun::~PostingRun()
{
    // The company's part goes first, as at the commit.
    m_companyRun.reset();
    m_sourceRun.reset();
}

void PostingRun::begin(bool oneVoucher)
{
    m_companyRun.reset();
    m_sourceRun.reset();
    m_oneVoucher = oneVoucher;
    m_shared = false;
    m_sharedHead.reset();
    m_writer = std::make_unique<PostingVoucher>(m_context);
    if (oneVoucher) {
        // One head update and one total for the whole run, not one for each row.
        m_writer->totalLater(true);
        m_sourceRun = std::make_unique<DbTransaction>(m_source);
        m_companyRun = std::make_unique<DbTransaction>(*m_context.company);
    }
}

qint64 PostingRun::post(const PostingHead &head, const std::function<void(PostingVoucher &)> &fill)
{
    if (!m_writer)
        begin(false);
    DbTransaction sourcePart(m_source,
                             m_sourceRun ? DbTransaction::Savepoint : DbTransaction::Join);
    qint64 counter = 0;
    if (m_oneVoucher && m_shared) {
        counter = m_writer->append(head.description, fill);
        // Only a row that went in shapes the head.
        m_sharedHead = head;
        m_sharedDate = std::max(m_sharedDate, head.date);
    } else {
        counter = m_writer->write(head, fill);
        if (m_oneVoucher && counter != 0) {
            m_shared = true;
            m_sharedDate = head.date;
        }
    }
    sourcePart.commit();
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
    if (m_sourceRun)
        m_sourceRun->commit();
    m_companyRun.reset();
    m_sourceRun.reset();
    m_writer.reset();
    m_shared = false;
    m_sharedHead.reset();
    return counter;
}
