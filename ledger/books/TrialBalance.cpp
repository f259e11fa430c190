/*
 * Turns a trial balance request into options for the AccountBalances builder, which makes the SQL
 * text or fills a dataset. Query and Open both go through balanceOptions, so the statement and the
 * opened rows follow the same conditions. Refusal is a separate check that neither of them calls;
 * the caller has to ask it first.
 */
#include "TrialBalance.h"

#include <QStringList>

#include "chart/AccountBalances.h"
#include "BookSql.h"
#include "data/TSarvonaDB.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace TrialBalance {

QString FirstCode(const Request &r)
{
    return r.firstCode.isEmpty() ? u"000"_s : r.firstCode;
}

QString LastCode(const Request &r)
{
    return r.lastCode.isEmpty() ? u"999.9999"_s : r.lastCode;
}

QString Refusal(const Request &r)
{
    // Case and outer spaces do not matter, so " tl " counts as TL. The lira codes are refused
    // whether or not byCurrencyRate is set, an empty code only when it is.
    const QString currency = r.currencyCode.trimmed().toUpper();
    if (currency == "TL"_L1 || currency == "YTL"_L1)
        return u"Dövizli Mizanda Döviz Kodu <TL> veya <YTL> den Farklı Olmalıdır."_s;
    if (r.byCurrencyRate && currency.isEmpty())
        return u"Dövizli Mizan için Kullanılacak Döviz Türünü Seçiniz.."_s;
    return {};
}

QString BranchFilter(const QString &branchCode)
{
    // Without a branch the condition is true for every row, so it can be joined to others with AND
    // just like the real one.
    return branchCode.isEmpty() ? u" 1=1 "_s
                                : u"(FIS.SKODU="_s + SqlDialect::quote(branchCode) + u")"_s;
}

namespace {

AccountBalances::Options balanceOptions(const SqlDialect &d, const Request &r)
{
    const QString range = BookSql::CodeBetween(u"HESAP.KODU"_s, FirstCode(r), LastCode(r));
    QStringList lines;
    if (!r.branchCode.isEmpty())
        lines << u"FIS.SKODU = "_s + SqlDialect::quote(r.branchCode);
    if (r.from.isValid() && r.to.isValid()) {
        const QString column = r.byDueDate ? d.ifNull(u"L.VADE"_s, u"FIS.TARIH"_s) : u"FIS.TARIH"_s;
        lines << u"%1 BETWEEN %2 AND %3"_s.arg(column, d.dateLiteral(r.from), d.dateLiteral(r.to));
    }
    // Only the opening voucher of that number: other vouchers may carry the same number.
    if (!r.openingVoucherNo.trimmed().isEmpty())
        lines << u"NOT (COALESCE(FIS.FISTURU, '') = 'ACILIS' AND COALESCE(FIS.FISNO, '') = %1)"_s
                     .arg(SqlDialect::quote(r.openingVoucherNo.trimmed()));

    QStringList listed{range};
    if (r.level > 0)
        listed << u"HESAP.SEVIYE <= "_s + QString::number(r.level);
    // An account without a currency is a lira account, whichever way it is left blank.
    if (r.currencyAccountsOnly)
        listed << u"COALESCE(TRIM(HESAP.DOVTURU), '') NOT IN ('', 'TL', 'YTL')"_s;

    AccountBalances::Options o;
    o.lineCondition = lines.join(u" AND "_s);
    // Each of the possible line conditions reads a FIS column, so a single one is enough to need
    // the voucher heads.
    o.conditionNeedsHeads = !lines.isEmpty();
    // The level and currency limits apply to the listed accounts alone. The sums take the whole
    // code range, so amounts on deeper accounts can still count for the listed ones above them.
    o.summedAccounts = range;
    o.listedAccounts = listed.join(u" AND "_s);
    o.dropBalanced = r.hideBalanced;
    o.onlyWithSums = r.hideUnmoved || r.hideBalanced;
    // The rate option overrides the format: format 2 with byCurrencyRate becomes 1, which gives
    // currency sums and no quantity sums.
    const int format = r.byCurrencyRate ? 1 : r.format;
    o.sums = AccountBalances::LiraSums | (format == 1 ? AccountBalances::CurrencySums : 0) |
             (format == 2 ? AccountBalances::QuantitySums : 0);
    if (r.byCurrencyRate) {
        o.rateCurrency = r.currencyCode.trimmed();
        static const QStringList columns = {u"KUR1"_s, u"KUR2"_s, u"KUR3"_s, u"KUR4"_s};
        // Only the four names above get through, in upper case: "kur2" gives KUR2, any other text
        // gives KUR3.
        o.rateColumn =
            columns.contains(r.rateColumn.toUpper()) ? r.rateColumn.toUpper() : u"KUR3"_s;
    }
    o.blankCurrency = r.blankCurrency;
    return o;
}

} // namespace

QString Query(const SqlDialect &d, const Request &r)
{
    return AccountBalances::BalanceQuery(d, balanceOptions(d, r));
}

void Open(TDDSet &dataSet, TSarvonaDB &db, const Request &r)
{
    AccountBalances::OpenBalances(dataSet, db, balanceOptions(db.dialect(), r));
}

} // namespace TrialBalance
