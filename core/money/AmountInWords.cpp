/*
 * Spells amounts in Turkish by cutting the number into groups of three digits and naming each
 * group. The two voucher texts first split an amount into whole units and hundredths, then spell
 * each part by the same routine and add the unit names. Rounding happens before the split, so both
 * parts come from the same rounded amount.
 */
#include "AmountInWords.h"

#include <cmath>

#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by digit; the empty entry at 0 lets a zero digit add nothing.
const char16_t *const kOnes[] = {u"",    u"Bir",  u"İki",  u"Üç",    u"Dört",
                                 u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t *const kTens[] = {u"",     u"On",     u"Yirmi",  u"Otuz",   u"Kırk",
                                 u"Elli", u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};

// The whole part and the hundredths of an amount, the hundredths rounded (halves up) and
// carried into the whole part when they reach 100.
struct Parts
{
    double whole;
    double hundredths;
};

Parts split(double amount)
{
    // Rounding comes before the cut so that a carry reaches the whole part: 1.999 becomes 2.00,
    // giving 2 and 0 rather than 1 and 100.
    const double cents = Money::RoundAmount(amount, 2);
    const double whole = std::trunc(cents);
    // The subtraction leaves binary residue (12.35 - 12 is slightly off 0.35), so the product is
    // rounded to get exactly 35.
    return {whole, std::round((cents - whole) * 100.0)};
}

} // namespace

QString TripletToTurkishWords(int triplet)
{
    const int d1 = triplet / 100 % 10;
    const int d2 = triplet / 10 % 10;
    const int d3 = triplet % 10;
    QString words;
    // One hundred is plain "Yüz", without "Bir"; 200 gives "İkiYüz".
    if (d1 > 1)
        words += QString::fromUtf16(kOnes[d1]);
    if (d1 > 0)
        words += u"Yüz"_s;
    words += QString::fromUtf16(kTens[d2]);
    words += QString::fromUtf16(kOnes[d3]);
    return words;
}

QString AmountToTurkishWords(double amount)
{
    // Written as a negation so that NaN also gives the empty text.
    if (!(amount > 0))
        return {};
    // The number with no decimals; beyond fifteen digits only the last fifteen are read.
    const QString digits =
        (QString(15, u'0') + QString::number(Money::RoundAmount(amount, 0), 'f', 0)).right(15);
    // Group 0 holds the trillions and group 4 the last three digits: 1250 is padded to
    // 000000000001250, so group 3 is 1 and group 4 is 250.
    const auto group = [&digits](int index) { return digits.mid(index * 3, 3).toInt(); };

    QString result = TripletToTurkishWords(group(4));
    const int thousands = group(3);
    // One thousand is plain "Bin", while the larger units keep their "Bir": 1000000 gives
    // "BirMilyon".
    if (thousands == 1)
        result.prepend(u"Bin"_s);
    else if (thousands > 0)
        result.prepend(TripletToTurkishWords(thousands) + u"Bin"_s);
    if (group(2) > 0)
        result.prepend(TripletToTurkishWords(group(2)) + u"Milyon"_s);
    if (group(1) > 0)
        result.prepend(TripletToTurkishWords(group(1)) + u"Milyar"_s);
    if (group(0) > 0)
        result.prepend(TripletToTurkishWords(group(0)) + u"Trilyon"_s);
    return result;
}

QString AmountInWordsYtl(double amount, const std::function<QString(const QString &)> &translate)
{
    const auto tr = [&translate](const QString &text) {
        return translate ? translate(text) : text;
    };
    const Parts p = split(amount);
    // A part that is 0 leaves only its unit: 0.50 without a translation gives "YALNIZ:YTL-ElliYKR
    // tur. ".
    return tr(u"YALNIZ:"_s) + AmountToTurkishWords(p.whole) + u"YTL"_s + u"-"_s +
           AmountToTurkishWords(p.hundredths) + u"YKR"_s + tr(u" tur. "_s);
}

QString AmountInWordsByCurrency(const QString &currencyCode, double amount)
{
    QString unit = u"TL"_s;
    QString subUnit = u"Kuruş"_s;
    if (currencyCode.compare("GBP"_L1, Qt::CaseInsensitive) == 0) {
        unit = u"Pounds"_s;
        subUnit = u"Pence"_s;
    } else if (currencyCode.startsWith("EUR"_L1, Qt::CaseInsensitive)) {
        unit = u"EURO"_s;
        subUnit = u"Cents"_s;
    } else if (currencyCode.startsWith("USD"_L1, Qt::CaseInsensitive)) {
        unit = u"USD"_s;
        subUnit = u"Cents"_s;
    }
    const Parts p = split(amount);
    // For example, 12.5 with "eur" gives "Yalnız:Onİki EURO-Elli Cents."
    return u"Yalnız:"_s + AmountToTurkishWords(p.whole) + u' ' + unit + u'-' +
           AmountToTurkishWords(p.hundredths) + u' ' + subUnit + u'.';
}
