/*
 * Formats and parses dates, times and numbers by one process-wide locale, which starts as Turkish.
 * The functions read that shared locale at each call, so a change takes effect at once. Turkish
 * has fixed formats of its own for dates, times and the currency; other languages take Qt's.
 */
#include "WorkstationLocale.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// A static inside a function, so it exists by the first use, whenever that comes.
QLocale &current()
{
    static QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}
} // namespace

namespace WorkstationLocale {

QLocale locale()
{
    return current();
}

void setLocale(const QLocale &l)
{
    // Both are set together, so that code using a default QLocale agrees with the functions here.
    current() = l;
    QLocale::setDefault(l);
}

// Until this or setLocale runs, the Turkish start value is known only here and Qt keeps its own
// default.
void install()
{
    QLocale::setDefault(current());
}

QString shortDateFormat()
{
    const QString f = current().dateFormat(QLocale::ShortFormat);
    // Qt's Turkish short format is "d.MM.yyyy"; the workstation format pads the day.
    if (current().language() == QLocale::Turkish)
        return u"dd.MM.yyyy"_s;
    return f;
}

QString longTimeFormat()
{
    if (current().language() == QLocale::Turkish)
        return u"HH:mm:ss"_s;
    return current().timeFormat(QLocale::LongFormat);
}

QString currencySymbol()
{
    // Turkish workstations write the lira as "TL" (Qt's own symbol is the sign "₺").
    if (current().language() == QLocale::Turkish)
        return u"TL"_s;
    return current().currencySymbol(QLocale::CurrencySymbol);
}

QString currencyText(double value, int decimals)
{
    // The symbol follows the number in every locale. In Turkish, 1234.5 with two decimals gives
    // "1.234,50 TL".
    return current().toString(value, 'f', decimals) + QLatin1Char(' ') + currencySymbol();
}

QChar decimalSeparator()
{
    return current().decimalPoint().at(0);
}

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return {};
    // The Turkish format written by hand: lists and reports write a date on every row, and
    // Qt reads its format string again at each call.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // one calendar reading for the three parts
    // The hand-written form has room for four year digits; other years go through Qt below.
    if (current().language() == QLocale::Turkish && year >= 1000 && year <= 9999) {
        const int parts[] = {day, month, year};
        // Filled with dots, so the separators already stand and only digits are written.
        QString s(10, QLatin1Char('.'));
        QChar *out = s.data();
        const auto put = [&out](int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10)
                out[i] = QLatin1Char(char('0' + value % 10));
            // Steps over the digits and one dot: the day fills 0-1, the month 3-4 and the year
            // 6-9.
            out += width + 1;
        };
        put(parts[0], 2);
        put(parts[1], 2);
        put(parts[2], 4);
        return s;
    }
    return date.toString(shortDateFormat());
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(longTimeFormat()) : QString();
}

QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    // Midnight counts as a date without a time, so a real 00:00:00 is not shown either.
    if (dt.time() == QTime(0, 0))
        return dateText(dt.date());
    return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
}

QString floatText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) // large or tiny: write it out
        s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

// In the pattern, "0" is a digit that must appear, "#" after the point a decimal shown only when
// needed, and a comma before the point turns on grouping. In Turkish 1234.5 gives "1.234,50" with
// "#,##0.00" and "1234,5" with "0.##". A value that is not finite gives an empty text.
QString numberText(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return {};
    // Views and one text built in one pass: a list or report writes a number on every row.
    const QStringView p(pattern);
    const qsizetype point = p.indexOf(QLatin1Char('.'));
    const QStringView wholePattern = point < 0 ? p : p.left(point);
    const QStringView fractionPattern = point < 0 ? QStringView() : p.mid(point + 1);
    const qsizetype minWhole = wholePattern.count(QLatin1Char('0'));
    const qsizetype minDecimals = fractionPattern.count(QLatin1Char('0'));
    const int maxDecimals = int(minDecimals + fractionPattern.count(QLatin1Char('#')));

    // Rounded to the most decimals allowed; surplus zeros are then cut back to the required ones.
    const QString digits = QString::number(std::abs(value), 'f', maxDecimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? QStringView(digits) : QStringView(digits).left(dot);
    QStringView fraction = dot < 0 ? QStringView() : QStringView(digits).mid(dot + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no "0" before the point even a single zero goes: 0.5 under "#.##" starts with the
    // decimal point.
    while (whole.size() > minWhole && whole.startsWith(QLatin1Char('0')))
        whole = whole.mid(1);
    // Zeros missing on the left: 7 under "000" needs two.
    const qsizetype pad = std::max<qsizetype>(0, minWhole - whole.size());
    const qsizetype wholeSize = pad + whole.size();
    const bool grouped = wholePattern.contains(QLatin1Char(','));
    const QString group = grouped ? current().groupSeparator() : QString();
    // A value that rounds to zero carries no sign.
    const auto nonZero = [](QStringView v) {
        return std::any_of(v.cbegin(), v.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    };
    QString text;
    text.reserve(wholeSize * 2 + fraction.size() + 4);
    // Tested on the rounded digits: -0.004 under "0.00" has only zeros left and gets no sign.
    if (value < 0 && (nonZero(whole) || nonZero(fraction)))
        text += current().negativeSign();
    for (qsizetype i = 0; i < wholeSize; ++i) {
        // Counts the digits still to come, so with four digits the separator falls before the
        // second. Padding zeros are grouped too.
        if (grouped && i > 0 && (wholeSize - i) % 3 == 0)
            text += group;
        text += i < pad ? QChar(QLatin1Char('0')) : whole[i - pad];
    }
    if (!fraction.isEmpty()) {
        text += current().decimalPoint();
        text += fraction;
    }
    return text;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The locale's own format goes first and wins; the second try takes days and months without a
    // leading zero, such as "5.3.2024", in any locale. When both fail the returned date is
    // invalid.
    QDate d = QDate::fromString(t, shortDateFormat());
    if (!d.isValid())
        d = QDate::fromString(t, u"d.M.yyyy"_s);
    return d;
}

} // namespace WorkstationLocale
