#pragma once
#include <QString>

#include "frame/PostingContext.h"

class SqlConnection;

// What the stock-slip and the stock-count postings share: the settings of their section,
// the store cards and the accounts detailed per stock group.
struct StockPostingSettings
{
    static inline const QString SectionName = u"Onburo Stok Entegrasyonu"_s;

    // Read when a posting window is made.
    int mainStoreLength = 3;             // length of "Ana Depo Hesap Kodu"
    bool branchInSpecialCode = false;    // "Ozel Kod Alani Sube Kodu Iceriyor"
    int branchColumn = 3;                // "Sube Kodu Iceren Ozel Kod Alani"
    bool storeAccountsFromTable = false; // "Depo-Muhasebe Kodlarini Kullan": DEPOMUH

    void Load(const PostingContext &context);
    // "KoltukAlti Depolari Detayli", read at each posting: "1" details the store accounts by
    // the group suffix, "0" does not; any other value is kept as it is.
    static QString DetailedStores(const PostingContext &context);

    // A stock group's account from the character after the main store's code on.
    QString groupSuffix(const QString &groupAccount) const
    {
        return groupAccount.mid(mainStoreLength, 255);
    }
    // A store's account followed by the group's suffix.
    QString detailedAccount(const QString &storeAccount, const QString &groupAccount) const
    {
        return (storeAccount + groupSuffix(groupAccount)).trimmed();
    }
    // The special-code column that holds a slip's branch.
    QString branchField() const { return u"OZELKOD"_s + QString::number(branchColumn); }
    // The branch a slip belongs to: the special code's text, the user's branch when it is
    // empty, padded on the left with "0" to the length of the user's branch code.
    static QString SlipBranch(const QString &text, const QString &userBranch);
};

// A store card of the stock system (DEPO).
struct StoreCard
{
    QString account;     // MUHKODU
    QString consumption; // MUHKODUSARF

    // The card of `code`; DbError(code + " Kodlu Depo Karti Bulunamadi..") when there is none.
    static StoreCard Find(SqlConnection &hotel, const QString &code);
};
