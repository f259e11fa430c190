/*
 * Writes one day's department revenue as a company voucher: revenue rows on the credit side, the
 * day's cash and card takings on the debit side. Post looks for a voucher the company already
 * holds for the day, runs Check, reads the takings, and writes head, lines and the record of the
 * day together. Only then does it mark the day in the hotel. The hotel and the company are reached
 * through separate connections, so the mark lies outside the company's transaction; the record
 * lets a later run see that only the mark is missing.
 */
#include "DepartmentRevenuePosting.h"

#include <QSqlQuery>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "dm/VoucherWriter.h"
#include "frame/PostingSteps.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

// Both accounts are read once, so a changed setting takes effect with a new object. They are
// trimmed because the chart is searched for exactly equal codes.
DepartmentRevenuePosting::DepartmentRevenuePosting(SqlConnection &hotel) : m_hotel(hotel)
{
    m_cash = FSDM->GetSetting(u"Entegrasyon"_s, u"100 Kasa Hesabi"_s, u"100.01.001"_s).trimmed();
    m_card = FSDM->GetSetting(u"Entegrasyon"_s, u"108 KrediKart Kasa Hesabi"_s, u"108.01.001"_s)
                 .trimmed();
}

void DepartmentRevenuePosting::Check(const QList<DepartmentRevenue> &rows) const
{
    TFSDM &sdm = *FSDM;
    double revenue = 0;
    for (const DepartmentRevenue &r : rows)
        revenue += r.total;
    // The last row's date stands for the whole list, as in Post; callers pass the rows of a single
    // day. With no rows the date is null.
    const QDate day = rows.isEmpty() ? QDate() : rows.last().date;
    const double takings = m_hotel
                               .scalar(u"SELECT SUM(TOPLAM) FROM GUNLUKSATISLAR WHERE TARIH = ?"_s,
                                       {m_hotel.toStored(day, ColumnType::Date)})
                               .toDouble();
    // Revenue of 1000.00 against takings of 999.50 differs by 0.50 and passes; against 999.00 the
    // difference is 1.00 and the posting stops.
    if (std::abs(sdm.RoundAmount(revenue) - sdm.RoundAmount(takings)) > 0.9)
        throw DbError(u"Gelir Toplamlari Nakit ve Kredi Karti Odeme Toplamlarina Eşit "
                      "Olmalidir.Kontrol Ediniz..."_s);
    const auto known = [&sdm](const QString &code) {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAP WHERE KODU = ?"_s, {code}).toInt() > 0;
    };
    if (!known(m_cash))
        throw DbError(u"Kasa Hesap Kodu Tanimlanmamiş.Lütfen Çalışma Parametrelerinden "
                      "Kontrol Ediniz."_s);
    if (!known(m_card))
        throw DbError(u"Kredi Kasasi Hesap Kodu Tanimlanmamiş.Lütfen Çalışma Parametrelerinden "
                      "Kontrol Ediniz."_s);
    // Stops at the first code that is not in the chart and names it, so several missing accounts
    // show up one run at a time.
    for (const DepartmentRevenue &r : rows)
        if (!known(r.account))
            throw DbError(u"Gelir Hesap Kodu Tanimlanmamiş.Hesap Planinda '"_s + r.account +
                          u"'  Hesap Kodunu Açınız."_s);
}

qint64 DepartmentRevenuePosting::Post(const QList<DepartmentRevenue> &rows)
{
    if (rows.isEmpty())
        return 0;
    TFSDM &sdm = *FSDM;
    const QDate day = rows.last().date;
    // The day's voucher may stand from a run cut before its mark: the day is only marked.
    m_remarked = false;
    // The record is kept by branch and source table, and MarkDay uses the same pair; if the two
    // differed, unmarking a day would not find its record.
    const PostedSources posted(sdm.DB, sdm.UserBranchCode, u"FISARSIV"_s);
    if (posted.voucherOf(day)) {
        const QVariant stored = m_hotel.toStored(day, ColumnType::Date);
        // The IS NULL test is needed beside the comparison, because in SQL a NULL is not "<> 'M'"
        // and rows never marked would not be counted.
        m_remarked = m_hotel
                         .scalar(u"SELECT COUNT(*) FROM FISARSIV WHERE TARIH = ? AND "
                                 "(MUH IS NULL OR MUH <> 'M')"_s,
                                 {stored})
                         .toInt() > 0;
        if (m_remarked)
            MarkDay(day, true);
        // The result is 0 whether the mark was added or stood already; Remarked() tells the two
        // apart.
        return 0;
    }
    // Runs before the writer exists, so a failed check leaves the company's data as it was.
    Check(rows);
    struct Takings
    {
        QString date, name;
        double cash, card;
    };
    // The takings are read completely into memory first, so the writing below no longer depends on
    // the hotel query.
    QList<Takings> takings;
    QSqlQuery q = m_hotel.exec(
        u"SELECT TARIH, ADI, ONAKIT, OKK FROM GUNLUKSATISLAR WHERE TARIH = ? ORDER BY KODU"_s,
        {m_hotel.toStored(day, ColumnType::Date)});
    while (q.next())
        takings.append({WorkstationLocale::dateText(
                            SqlConnection::fromStored(q.value(0), ColumnType::Date).toDate()),
                        q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
    // Gives the HESAPID that the voucher lines refer to. Check has just found each of these codes
    // in the chart.
    const auto account = [&sdm](const QString &code) {
        return sdm.DB.scalar(u"SELECT HESAPID FROM HESAP WHERE KODU = ?"_s, {code});
    };
    VoucherWriter writer(sdm.Company());
    // Declared outside the callback because it is filled inside it and returned after the write
    // has ended.
    qint64 counter = 0;
    writer.Write([&] {
        VoucherHead head;
        head.date = day;
        head.description = WorkstationLocale::dateText(day) + u" Tarihli Gelir Entegrasyon Fisi"_s;
        head.branch = sdm.UserBranchCode;
        head.authorised = sdm.UserName;
        counter = writer.OpenHead(head);
        // Each call carries an amount on one side and 0 on the other. The line refers to
        // `counter`, so the head has to be opened before the first call.
        const auto line = [&](const QVariant &hesap, const QString &text, double debit,
                              double credit) {
            writer.AddLines(u"FISCOUNTER, HESAPID, ACIKLAMA, BORC, ALACAK, YETKILI"_s,
                            u"VALUES (?,?,?,?,?,?)"_s,
                            {counter, hesap, text, sdm.RoundAmount(debit), sdm.RoundAmount(credit),
                             sdm.UserName},
                            VoucherWriter::Way::AlongPrepared);
        };
        // Revenue rows are written without an amount test, so a row with a total of 0 still gets
        // its line.
        for (const DepartmentRevenue &r : rows)
            line(account(r.account), r.department + u" Nolu Dept. "_s + r.groupName + u" Ent."_s, 0,
                 r.total);
        const QVariant cash = account(m_cash), card = account(m_card);
        for (const Takings &t : std::as_const(takings)) {
            const QString text = t.date + u" "_s + t.name + u" Hasılatı"_s;
            // Tested after rounding: an amount that rounds to 0, or is negative, gets no line. A
            // department paid wholly in cash thus has a single debit line.
            if (sdm.RoundAmount(t.cash) > 0)
                line(cash, text + u" Kasa Ile Kapatma"_s, t.cash, 0);
            if (sdm.RoundAmount(t.card) > 0)
                line(card, text + u" Kredi Ks. ile Kapatma"_s, t.card, 0);
        }
        // The record is written within the same transaction as the voucher, so neither can exist
        // without the other.
        posted.record({day}, counter);
    });
    // The voucher is in by now and a failed mark does not take it back. The error is turned into
    // the one for an unmarked posting, and the next run finds the record and only sets the mark.
    try {
        MarkDay(day, true);
    } catch (const DbError &e) {
        throw PostedSources::Unmarked(e);
    }
    return counter;
}

void DepartmentRevenuePosting::MarkDay(const QDate &day, bool posted)
{
    // A day unmarked is posted afresh by the next run: the company forgets its voucher first.
    if (!posted)
        PostedSources(FSDM->DB, FSDM->UserBranchCode, u"FISARSIV"_s).forget({day});
    // Unmarking binds a null of string type, so MUH becomes NULL and not an empty text. The update
    // covers all rows of the day at once.
    m_hotel.exec(u"UPDATE FISARSIV SET MUH = ? WHERE TARIH = ?"_s,
                 {posted ? QVariant(u"M"_s) : QVariant(QMetaType(QMetaType::QString)),
                  m_hotel.toStored(day, ColumnType::Date)});
}
