#pragma once
#include <functional>
#include <QDate>
#include <QList>
#include <QString>

#include "StockPostingRules.h"
#include "frame/PostingContext.h"

class SqlConnection;

// A store and stock group whose account is missing from the store-and-group table DEPOMUH,
// with the value its count used up.
struct MissingCountAccount
{
    QString kind; // "CIKIS KODU GIRILMEMIS" or "SARF KODU GIRILMEMIS"
    QString store, storeName, group, groupName;
    QString stockAccount, consumptionAccount; // MUHKODUCIKIS, MUHKODUSARF as DEPOMUH holds them
    double value = 0;
};

// The hotel's stock count (SAYIM) as one "MAHSUP" voucher a count date: what each store but
// the main store "01" used up, average price × (brought forward + received − counted), summed
// per store and stock group, credited to the store's stock account and debited to its
// consumption account. Tagged branch + " EntSayim"; the count rows carry no mark.
class StockCountPosting
{
public:
    static inline const QString Tag = u" EntSayim"_s;

    StockCountPosting(const PostingContext &context, SqlConnection &hotel);
    void LoadSettings();

    // The stores and groups with a value whose DEPOMUH account is missing; while there are
    // any the count is not posted, whatever "Depo-Muhasebe Kodlarini Kullan" says.
    QList<MissingCountAccount> MissingAccounts() const;
    // The COUNTER of the date's posted voucher; 0 when the date is not posted.
    qint64 PostedVoucher(const QDate &date) const;
    // Writes the date's voucher in one transaction and returns its COUNTER (0 when the count
    // gave no line: nothing is written). A failure leaves nothing and throws DbError.
    qint64 Post(const QDate &date, const std::function<void(const QString &)> &progress = {});

private:
    const PostingContext &m_context;
    SqlConnection &m_hotel;
    StockPostingSettings m_settings;
};
