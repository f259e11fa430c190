#include "ReportNumber.h"

#include <algorithm>
#include <cmath>

#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// The digits of |value| × 10^decimals rounded to a whole number, half away from zero, read
// from the value's text of 15 significant digits (so that 1.005 is a true half).
QString scaledDigits(double value, int decimals)
{
    const double a = std::fabs(value);
    if (a == 0)
        return u"0"_s;
    const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde±XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos);
    digits.remove(1, 1);
    const int exponent = e.mid(ePos + 1).toInt();
    // a = 0.<digits> × 10^(exponent + 1); the scaled value keeps `keep` digits before its point.
    const int keep = exponent + 1 + decimals;
    QString whole;
    bool up = false;
    if (keep >= digits.size()) {
        whole = digits + QString(keep - digits.size(), QLatin1Char('0'));
    } else if (keep >= 0) {
        whole = digits.left(keep);
        up = digits.at(keep) >= QLatin1Char('5');
    }
    if (whole.isEmpty())
        whole = u"0"_s;
    if (up) {
        qsizetype i = whole.size() - 1;
        for (; i >= 0; --i) {
            if (whole.at(i) == QLatin1Char('9')) {
                whole[i] = QLatin1Char('0');
            } else {
                whole[i] = QChar(whole.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            whole.prepend(QLatin1Char('1'));
    }
    return whole;
}

bool allZero(const QString &digits)
{
    return std::all_of(digits.cbegin(), digits.cend(),
                       [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

namespace ReportNumber {

QString format(double value, int decimals)
{
    return format(value, decimals, WorkstationLocale::locale());
}

QString format(double value, int decimals, const QLocale &locale)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    decimals = std::clamp(decimals, 0, 15);
    QString digits = scaledDigits(value, decimals);
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);

    const QString group = locale.groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += group;
        grouped += whole.at(i);
    }
    QString text = grouped;
    if (decimals > 0)
        text += locale.decimalPoint() + fraction;
    if (value < 0 && !allZero(digits))
        text.prepend(locale.negativeSign());
    return text;
}

bool showsAsZero(double value, int decimals)
{
    if (std::isnan(value) || std::isinf(value))
        return false;
    return allZero(scaledDigits(value, std::clamp(decimals, 0, 15)));
}

} // namespace ReportNumber
