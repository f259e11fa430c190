/*
 * Turns the hotel's stock count into the lines of one accounting voucher, and can list beforehand
 * the stores and groups that lack an account. Both paths start from the same summed count rows and
 * the same account table; a setting then decides whether posting takes accounts from that table or
 * builds them from the store card. The count is summed before the voucher is written, and each sum
 * gives one credit and one debit of equal size, so the lines balance in pairs. Settings loaded by
 * the constructor hold until LoadSettings runs again, while the store-detail switch is read at
 * each posting.
 */
#include "StockCountPosting.h"

#include <cmath>
#include <map>
#include <QSqlQuery>

#include "data/TSarvonaDB.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "frame/PostingSteps.h"
#include "frame/PostingVoucher.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// What a store used up of a stock group (or of a group account).
struct Used
{
    QString store, group, groupAccount, groupName;
    double value = 0;
};

// The count rows of the stores other than "01" with a stock card and group, summed per store
// and `byAccount` the group's account, else the group.
QList<Used> usedUp(SqlConnection &hotel, bool byAccount)
{
    // The map sorts by store and then by key, so the results come out in a fixed order. When
    // groups are merged by account, group and groupName hold those of the row read last, and just
    // the account is meaningful.
    std::map<std::pair<QString, QString>, Used> sums;
    QSqlQuery q = hotel.exec(
        u"SELECT SAYIM.DEPO, SG.KODU, SG.MUHKODU, SG.ADI, SAYIM.ORTFIYAT, SAYIM.DEVIR, "
        "SAYIM.GIREN, SAYIM.SAYIM FROM SAYIM, STOK S, STOKGRUP SG WHERE SAYIM.STOK = S.KODU "
        "AND S.GRUP = SG.KODU AND SAYIM.DEPO <> '01'"_s);
    while (q.next()) {
        const QString store = q.value(0).toString();
        const QString key = q.value(byAccount ? 2 : 1).toString();
        Used &u = sums[{store, key}];
        u.store = store;
        u.group = q.value(1).toString();
        u.groupAccount = q.value(2).toString();
        u.groupName = q.value(3).toString();
        // Price 2.5 with 10 brought forward, 4 received and 11 counted adds 2.5 × (10 + 4 − 11) =
        // 7.5. A count above the expected stock adds a negative value.
        u.value += q.value(4).toDouble() *
                   (q.value(5).toDouble() + q.value(6).toDouble() - q.value(7).toDouble());
    }
    QList<Used> result;
    for (const auto &[key, u] : sums)
        result << u;
    return result;
}

// DEPOMUH's stock and consumption accounts of a store and group (null when there is none).
std::map<std::pair<QString, QString>, std::pair<QVariant, QVariant>>
storeGroupAccounts(SqlConnection &hotel)
{
    // try_emplace keeps the first row read for a store and group; a later duplicate is ignored.
    std::map<std::pair<QString, QString>, std::pair<QVariant, QVariant>> accounts;
    QSqlQuery q = hotel.exec(u"SELECT KODU, GRUPKODU, MUHKODUCIKIS, MUHKODUSARF FROM DEPOMUH"_s);
    while (q.next())
        accounts.try_emplace({q.value(0).toString(), q.value(1).toString()}, q.value(2),
                             q.value(3));
    return accounts;
}

// Null and zero-length text both count as no account. The text is not trimmed, so blanks alone
// pass as a code.
bool empty(const QVariant &code)
{
    return code.isNull() || code.toString().isEmpty();
}

} // namespace

StockCountPosting::StockCountPosting(const PostingContext &context, SqlConnection &hotel)
    : m_context(context), m_hotel(hotel)
{
    LoadSettings();
}

void StockCountPosting::LoadSettings()
{
    m_settings.Load(m_context);
}

// Sums per stock group, since DEPOMUH is keyed by group and not by account. A pair lacking both
// accounts is listed twice, once in each list, and the stock entries come before the consumption
// entries.
QList<MissingCountAccount> StockCountPosting::MissingAccounts() const
{
    const auto accounts = storeGroupAccounts(m_hotel);
    std::map<QString, QString> storeNames;
    {
        QSqlQuery q = m_hotel.exec(u"SELECT KODU, ADI FROM DEPO"_s);
        while (q.next())
            storeNames.try_emplace(q.value(0).toString(), q.value(1).toString());
    }
    QList<MissingCountAccount> stock, consumption;
    for (const Used &u : usedUp(m_hotel, false)) {
        const auto store = storeNames.find(u.store);
        // A store without a DEPO card or a sum of exactly zero is not listed.
        if (store == storeNames.end() || u.value == 0)
            continue;
        const auto it = accounts.find({u.store, u.group});
        const QVariant stockCode = it == accounts.end() ? QVariant() : it->second.first;
        const QVariant useCode = it == accounts.end() ? QVariant() : it->second.second;
        MissingCountAccount m{
            QString(),          u.store, store->second, u.group, u.groupName, stockCode.toString(),
            useCode.toString(), u.value};
        if (empty(stockCode)) {
            m.kind = u"CIKIS KODU GIRILMEMIS"_s;
            stock << m;
        }
        if (empty(useCode)) {
            m.kind = u"SARF KODU GIRILMEMIS"_s;
            consumption << m;
        }
    }
    return stock + consumption;
}

// Finds the voucher by the tag and date that Post puts in its head, so the two must go on building
// the tag alike.
qint64 StockCountPosting::PostedVoucher(const QDate &date) const
{
    return ExistingVoucherProbe::find(*m_context.company, m_context.tag(Tag), date);
}

qint64 StockCountPosting::Post(const QDate &date,
                               const std::function<void(const QString &)> &progress)
{
    const auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    say(u"Stok Sayımı Muhasebeleştiriliyor..."_s);
    const bool byTable = m_settings.storeAccountsFromTable;
    const bool detailed = StockPostingSettings::DetailedStores(m_context) == "1"_L1;
    // The grouping must suit the lookup below: DEPOMUH needs the group, whereas a detailed account
    // is built from the group's account.
    const QList<Used> used = usedUp(m_hotel, !byTable);
    const auto accounts = storeGroupAccounts(m_hotel);
    PostingVoucher writer(m_context);
    AccountResolver chart(*m_context.company);
    PostingHead head;
    head.date = date;
    head.description = WorkstationLocale::dateText(date) + u" Tarihli Sayım Entegrasyonu.."_s;
    head.tag = m_context.tag(Tag);
    head.authorised = m_context.user;
    const auto line = [&](const QString &code, double debit, double credit) {
        say(u"Depo Kodu Hesabi : "_s + code);
        VoucherLineRow row;
        row.hesapId = chart.id(code);
        row.debit = debit;
        row.credit = credit;
        writer.addLine(row);
    };
    return writer.write(head, [&](PostingVoucher &) {
        for (const Used &u : used) {
            QString stockAccount, useAccount;
            if (byTable) {
                // Sums of floating-point products may leave a tiny remainder, which must not
                // demand an account or make a line.
                if (std::abs(u.value) <= 0.001)
                    continue;
                const auto it = accounts.find({u.store, u.group});
                const QVariant s = it == accounts.end() ? QVariant() : it->second.first;
                const QVariant c = it == accounts.end() ? QVariant() : it->second.second;
                if (empty(s))
                    throw DbError(u.store +
                                  u" deposuna ait bir CIKIS Muh. baglanti kodu Bulunamadi.."_s);
                if (empty(c))
                    throw DbError(u.store +
                                  u" deposuna ait bir SARF Muh. baglanti kodu Bulunamadi.."_s);
                stockAccount = s.toString();
                useAccount = c.toString();
            } else {
                if (u.value == 0)
                    continue;
                const StoreCard card = StoreCard::Find(m_hotel, u.store);
                // With a main store code of length 3, store account "150.05" and group account
                // "150.02" give "150.05.02".
                stockAccount = detailed ? m_settings.detailedAccount(card.account, u.groupAccount)
                                        : card.account;
                useAccount = detailed ? m_settings.detailedAccount(card.consumption, u.groupAccount)
                                      : card.consumption;
            }
            // Rounded once and used on both sides, so rounding cannot unbalance the pair.
            const double x = Money::RoundHalfUpCents(u.value);
            line(stockAccount, 0, x);
            line(useAccount, x, 0);
        }
        say(u"Sayım Entegrasyonuna ait Muhasebe Fişi Kaydediliyor..."_s);
        BalanceCheck{0.001}.check(writer);
    });
}
