/*
 * Writes a voucher's head and lines inside one TFDM::WriteVoucher call and offers the checks a
 * posting makes on them. write() opens the head, takes its counter and calls the posting's fill,
 * which adds lines through addLine() with ids from AccountResolver. BalanceCheck and ControlLine
 * read the sums back by that counter, so they see only lines already posted. The writer works on
 * the shared tFis and tFisSatir and closes them after a normal run.
 */
#include "VoucherWriter.h"

#include <cmath>
#include <QSqlQuery>

#include "IntegrationVoucherNumbers.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// Thrown out of the voucher write when no line came, so that the head is rolled back.
struct NoLines
{};

} // namespace

qint64 VoucherWriter::write(const VoucherHead &head,
                            const std::function<void(VoucherWriter &)> &fill)
{
    TFDM &dm = *FDM;
    m_description = head.description;
    m_counter = 0;
    m_lines = 0;
    try {
        dm.WriteVoucher([&] {
            TDDSet &h = dm.tFis;
            h.Close();
            h.eFilter = u"1=0"_s;
            h.Open();
            h.Insert();
            // Has to come after Insert() and before COUNTER is read below, since that value ties
            // each line to this head.
            AllocateIntegrationVoucherCounter();
            h.FieldByName(u"TARIH"_s).SetValue(head.date);
            h.FieldByName(u"SKODU"_s).SetValue(m_context.branch);
            h.FieldByName(u"ACIKLAMA"_s).SetValue(head.description);
            h.FieldByName(u"OZELKOD"_s).SetValue(head.tag);
            h.FieldByName(u"KULLANAN"_s).SetValue(QString());
            if (!head.authorised.isEmpty())
                h.FieldByName(u"YETKILI"_s).SetValue(head.authorised);
            m_counter = h.FieldByName(u"COUNTER"_s).AsInteger();
            dm.tFisSatir.Close();
            dm.tFisSatirCOUNTER = m_counter;
            dm.tFisSatir.Open();
            fill(*this);
            // Leaving by exception is what makes WriteVoucher undo the head. NoLines is caught
            // below and becomes a result of 0; other exceptions go on to the caller.
            if (m_lines == 0)
                throw NoLines{};
        });
    } catch (const NoLines &) {
        m_counter = 0;
    }
    dm.tFisSatirCOUNTER = QVariant();
    dm.tFis.Close();
    dm.tFisSatir.Close();
    return m_counter;
}

void VoucherWriter::addLine(const VoucherLine &line)
{
    TDDSet &l = FDM->tFisSatir;
    l.Append();
    l.FieldByName(u"FISCOUNTER"_s).SetValue(m_counter);
    l.FieldByName(u"HESAPID"_s).SetValue(line.hesapId);
    l.FieldByName(u"ACIKLAMA"_s).SetValue(m_description);
    l.FieldByName(u"BORC"_s).SetValue(line.debit);
    l.FieldByName(u"ALACAK"_s).SetValue(line.credit);
    l.FieldByName(u"DBORC"_s).SetValue(line.currencyDebit);
    l.FieldByName(u"DALACAK"_s).SetValue(line.currencyCredit);
    l.Post();
    ++m_lines;
}

void VoucherWriter::totals(double &debit, double &credit) const
{
    QSqlQuery q = m_context.company->exec(
        u"SELECT SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK FROM OMK_HESAPISL WHERE FISCOUNTER = "_s +
        QString::number(m_counter));
    debit = credit = 0;
    if (q.next()) {
        debit = q.value(0).toDouble();
        credit = q.value(1).toDouble();
    }
}

qint64 AccountResolver::find(const QString &code)
{
    const QString key = code.trimmed();
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return *it;
    QString sql = u"SELECT HESAPID FROM HESAP WHERE KODU = ?"_s;
    if (m_endOnly)
        sql += u" AND UCHESAP = 1"_s;
    // A blank code gives 0 without a query. Misses are remembered too, so an account added to the
    // chart later is not seen by this resolver.
    const qint64 id = key.isEmpty() ? 0 : m_db.scalar(sql, {key}).toLongLong();
    m_ids.insert(key, id);
    return id;
}

qint64 AccountResolver::id(const QString &code, const QString &missingText)
{
    const qint64 found = find(code);
    if (found == 0)
        throw DbError(code.trimmed() + missingText);
    return found;
}

void BalanceCheck::check(const VoucherWriter &writer) const
{
    double debit = 0, credit = 0;
    writer.totals(debit, credit);
    // A difference equal to the tolerance still passes. Thrown inside fill, the error undoes the
    // whole voucher.
    if (std::abs(debit - credit) > tolerance)
        throw DbError(u"Borç Alacak Eşit Olmalı..."_s);
}

double ControlLine::difference(const VoucherWriter &writer)
{
    double debit = 0, credit = 0;
    writer.totals(debit, credit);
    // Credits of 150 against debits of 120 give 30, which add() writes as a debit of 30; the
    // reverse gives -30 and a credit of 30.
    return Money::RoundHalfUpCents(credit - debit);
}

void ControlLine::add(VoucherWriter &writer, qint64 hesapId, double difference)
{
    VoucherLine line;
    line.hesapId = hesapId;
    if (difference > 0)
        line.debit = difference;
    else
        line.credit = -difference;
    writer.addLine(line);
}
