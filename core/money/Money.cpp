#include "Money.h"

#include <cmath>

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace {

// |amount| × 10^n split into its whole part and the digits of its fraction, taken from the
// decimal the amount stands for rather than from its binary value.
struct Scaled
{
    bool negative = false;
    bool beyondPrecision = false; // no fraction digits left at this scale: keep the amount
    qint64 whole = 0;
    QByteArray fraction; // digits after the point, without trailing zeros
};

Scaled scale(double amount, int n)
{
    Scaled s;
    if (!std::isfinite(amount)) {
        s.beyondPrecision = true;
        return s;
    }
    // 15 significant digits: every double made from a decimal of up to 15 digits, and the
    // sum or product of a few of them, prints back as that decimal.
    QByteArray text = QByteArray::number(amount, 'e', 14); // [-]d.dddddddddddddde±XX
    if (text.startsWith('-')) {
        s.negative = true;
        text.remove(0, 1);
    }
    const qsizetype e = text.indexOf('e');
    const int exponent = text.mid(e + 1).toInt();
    const QByteArray digits = text.left(1) + text.mid(2, e - 2);
    const int point = exponent + 1 + n; // digits in front of the decimal point
    if (point >= digits.size()) {
        s.beyondPrecision = true;
        return s;
    }
    if (point <= 0) {
        s.fraction = QByteArray(-point, '0') + digits;
    } else {
        s.whole = digits.left(point).toLongLong();
        s.fraction = digits.mid(point);
    }
    while (s.fraction.endsWith('0'))
        s.fraction.chop(1);
    return s;
}

// The fraction against one half: below (-1), exactly (0) or above (1).
int compareWithHalf(const QByteArray &fraction)
{
    if (fraction.isEmpty() || fraction.at(0) < '5')
        return -1;
    if (fraction.at(0) > '5' || fraction.size() > 1)
        return 1;
    return 0;
}

double fractionValue(const QByteArray &fraction)
{
    return fraction.isEmpty() ? 0.0 : ("0." + fraction).toDouble();
}

double compose(const Scaled &s, qint64 whole, int n)
{
    // Both operands are exact, so the quotient is the double nearest to the decimal.
    const double value = double(whole) / std::pow(10.0, n);
    return s.negative && whole != 0 ? -value : value;
}

enum class Half { ToEven, PositiveUp, AwayFromZero };

// Away from a half the decimal the amount stands for and its binary value round to the same
// whole: below 1e10 (at this scale) they differ by less than 1e-4, so a fraction more than
// 0.001 from the half rounds to the nearest whole either way. Only amounts near a half, or
// too large, need their decimal digits (which cost far more than this).
bool nearest(double amount, int n, double *rounded)
{
    static constexpr double powers[] = {1, 10, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (n < 0 || n > 9 || !std::isfinite(amount))
        return false;
    const double x = std::fabs(amount) * powers[n];
    if (x >= 1e10)
        return false;
    const double whole = std::round(x);
    if (std::fabs(x - whole) > 0.499)
        return false;
    const double value = whole / powers[n];
    *rounded = amount < 0 && whole != 0 ? -value : value;
    return true;
}

double roundTo(double amount, int n, Half half)
{
    if (double r; nearest(amount, n, &r))
        return r;
    const Scaled s = scale(amount, n);
    if (s.beyondPrecision)
        return amount;
    const int cmp = compareWithHalf(s.fraction);
    bool up = cmp > 0;
    if (cmp == 0) {
        switch (half) {
        case Half::ToEven: up = s.whole % 2 != 0; break;
        case Half::PositiveUp: up = !s.negative || s.whole % 2 != 0; break;
        case Half::AwayFromZero: up = true; break;
        }
    }
    return compose(s, s.whole + (up ? 1 : 0), n);
}

} // namespace

namespace Money {

double RoundAmount(double amount, int amountDecimals)
{
    return roundTo(amount, amountDecimals == 2 ? 2 : 0, Half::PositiveUp);
}

double RoundHalfUpCents(double amount)
{
    if (double r; nearest(amount, 2, &r))
        return r;
    const Scaled s = scale(amount, 2);
    if (s.beyondPrecision)
        return amount;
    if (!s.negative && std::fabs(fractionValue(s.fraction) - 0.5) < 1e-10)
        return compose(s, s.whole + 1, 2);
    return roundTo(amount, 2, Half::ToEven);
}

double RoundToDecimals(int n, double amount)
{
    return roundTo(amount, n > 0 ? n : 0, Half::ToEven);
}

double NetOfIncludedRate(double rate, double amount)
{
    const double divisor = rate + 100.0;
    return divisor == 0.0 ? amount : amount * 100.0 / divisor;
}

QString FormatBalanceWithSide(int decimals, double amount, const QLocale &locale)
{
    const int n = decimals > 0 ? decimals : 0;
    const double shown = roundTo(std::fabs(amount), n, Half::AwayFromZero);
    QString text = locale.toString(shown, 'f', n);
    if (shown == 0.0)
        text += u" (-)"_s;
    else
        text += amount > 0 ? u" (B)"_s : u" (A)"_s;
    return text;
}

} // namespace Money
