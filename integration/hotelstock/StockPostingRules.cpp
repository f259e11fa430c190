/*
 * Reads the settings shared by the stock postings, works out a slip's branch code and looks up
 * store cards, failing when a store has no card.
 */
#include "StockPostingRules.h"

#include <QSqlQuery>

#include "db/DbError.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

void StockPostingSettings::Load(const PostingContext &context)
{
    // Just the length of the configured code is kept; it tells where the group's suffix starts in
    // an account.
    mainStoreLength = int(context.setting(u"Ana Depo Hesap Kodu"_s, u"150"_s).length());
    branchInSpecialCode = context.isOn(u"Ozel Kod Alani Sube Kodu Iceriyor"_s, u"0"_s);
    // Reset first, so that a reload with the option off or a bad number falls back to column 3.
    branchColumn = 3;
    if (branchInSpecialCode) {
        bool ok = false;
        const int n = context.setting(u"Sube Kodu Iceren Ozel Kod Alani"_s, u"3"_s).toInt(&ok);
        // The slip has three special codes; another number names no column.
        if (ok && n >= 1 && n <= 3)
            branchColumn = n;
    }
    storeAccountsFromTable = context.isOn(u"Depo-Muhasebe Kodlarini Kullan"_s, u"0"_s);
}

QString StockPostingSettings::DetailedStores(const PostingContext &context)
{
    return context.setting(u"KoltukAlti Depolari Detayli"_s, u"0"_s);
}

QString StockPostingSettings::SlipBranch(const QString &text, const QString &userBranch)
{
    const QString code = text.trimmed().isEmpty() ? userBranch : text.trimmed();
    // With user branch "001", "7" becomes "007"; a code longer than the user's is not cut.
    return code.rightJustified(userBranch.length(), QLatin1Char('0'));
}

StoreCard StoreCard::Find(SqlConnection &hotel, const QString &code)
{
    QSqlQuery q = hotel.exec(u"SELECT MUHKODU, MUHKODUSARF FROM DEPO WHERE KODU = ?"_s, {code});
    if (!q.next())
        throw DbError(code + u" Kodlu Depo Karti Bulunamadi.."_s);
    return {q.value(0).toString(), q.value(1).toString()};
}
