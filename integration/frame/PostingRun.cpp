#include "PostingRun.h"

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
    m_writer = std::make_unique<PostingVoucher>(m_context);
    if (oneVoucher) {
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
        const bool later = head.date > m_sharedDate;
        counter = m_writer->append(head.description, [&](PostingVoucher &writer) {
            QString assignments = u"OZELKOD = ?, YETKILI = ?, ACIKLAMA = ?, KULLANAN = NULL"_s;
            QVariantList values{head.tag, head.authorised.isEmpty() ? QVariant() : head.authorised,
                                head.description};
            if (later) {
                assignments += u", TARIH = ?"_s;
                values << head.date;
            }
            writer.updateHead(assignments, values);
            fill(writer);
        });
        if (later)
            m_sharedDate = head.date;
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
        if (!title.isEmpty())
            m_writer->append(QString(), [&](PostingVoucher &writer) {
                writer.updateHead(u"ACIKLAMA = ?"_s, {title});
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
    return counter;
}
