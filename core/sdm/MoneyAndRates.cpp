// Money with the company's amount decimals, amounts in words, the sum differences of the
// balance lines and the exchange-rate lookup.
#include <cmath>

#include "TFSDM.h"
#include "money/AmountInWords.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// A sum read back rounded to the four decimals amounts are stored with, so that the float
// sums of the file kind agree with the exact sums of the server kind.
double storedScale(double sum)
{
    return Money::RoundToDecimals(4, sum);
}

} // namespace

double TFSDM::RoundAmount(double amount) const
{
    return Money::RoundAmount(amount, AmountDecimals);
}

double TFSDM::RoundHalfUpCents(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

double TFSDM::RoundToDecimals(int decimals, double amount)
{
    return Money::RoundToDecimals(decimals, amount);
}

double TFSDM::NetOfIncludedRate(double rate, double amount)
{
    return Money::NetOfIncludedRate(rate, amount);
}

QString TFSDM::AmountInWordsYtl(double amount)
{
    return ::AmountInWordsYtl(amount, [this](const QString &text) { return Translate(text); });
}

QString TFSDM::AmountInWordsByCurrency(const QString &currencyCode, double amount)
{
    return ::AmountInWordsByCurrency(currencyCode, amount);
}

QString TFSDM::FormatBalanceWithSide(int decimals, double amount)
{
    return Money::FormatBalanceWithSide(decimals, amount, WorkstationLocale::locale());
}

double TFSDM::SumDifference(const QString &table, const QString &sumA, const QString &sumB,
                            const QString &condition)
{
    const auto sumOf = [&](const QString &expression) {
        if (expression.trimmed().isEmpty())
            return 0.0;
        RunSqlQ3(u"SELECT SUM("_s + expression + u") AS TUTAR FROM "_s + table + QLatin1Char(' ') +
                 condition);
        double sum = 0;
        if (q3.Active() && !q3.IsEmpty() && q3.FieldCount() > 0 && !q3.Fields(0).IsNull())
            sum = q3.Fields(0).AsFloat();
        q3.Close();
        return storedScale(sum);
    };
    const double a = sumOf(sumA);
    const double b = sumOf(sumB);
    return storedScale(a - b);
}

QString TFSDM::SumDifferenceText(const QString &table, const QString &sumA, const QString &sumB,
                                 const QString &condition)
{
    const double difference = SumDifference(table, sumA, sumB, condition);
    QString text = WorkstationLocale::currencyText(std::fabs(difference), 2);
    if (difference > 0)
        text += u" (B)"_s;
    else if (difference < 0)
        text += u" (A)"_s;
    else
        text += QLatin1Char(' ');
    return text;
}

double TFSDM::GetExchangeRate(const QString &currencyCode, const QString &rateColumn,
                              const QDate &date)
{
    if (currencyCode.isEmpty())
        return 1;
    QString column = rateColumn.isEmpty() ? u"KUR3"_s : rateColumn;
    if (!column.startsWith("KUR"_L1))
        column = GetSetting(u"Sistem"_s, u"Standart Kur Tipi"_s, u"KUR3"_s);
    // The column name is written into the statement, so nothing but the four rate columns
    // may come through: a wrong setting or caller is reported and the rate stays 1.
    static const QStringList columns = {u"KUR1"_s, u"KUR2"_s, u"KUR3"_s, u"KUR4"_s};
    if (!columns.contains(column)) {
        ReportError(u"Geçersiz kur tipi : "_s + column);
        return 1;
    }
    if (!date.isValid())
        return 1;
    // The day as a range: a rate stored with a time part (the file kind writes date-times
    // as text) still belongs to its day.
    RunSql(u"SELECT "_s + column + u" AS SONUC FROM DOVIZISL WHERE TARIH>="_s +
           DateSqlLiteral(date) + u" AND TARIH<"_s + DateSqlLiteral(date.addDays(1)) +
           u" AND KODU="_s + SqlQuote(currencyCode));
    double rate = 0;
    if (q.Active() && !q.IsEmpty() && !q.FieldByName(u"SONUC"_s).IsNull())
        rate = q.FieldByName(u"SONUC"_s).AsFloat();
    q.Close();
    return rate == 0 || !std::isfinite(rate) ? 1 : rate;
}
