#include "WorkstationLocale.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QLocale &current()
{
    static QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}
QString &symbolOverride()
{
    static QString s;
    return s;
}
} // namespace

namespace WorkstationLocale {

QLocale locale()
{
    return current();
}

void setLocale(const QLocale &l)
{
    current() = l;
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
    if (!symbolOverride().isEmpty())
        return symbolOverride();
    // Turkish workstations write the lira as "TL" (Qt's own symbol is the sign "₺").
    if (current().language() == QLocale::Turkish)
        return u"TL"_s;
    return current().currencySymbol(QLocale::CurrencySymbol);
}

void setCurrencySymbol(const QString &symbol)
{
    symbolOverride() = symbol;
}

QString currencyText(double value, int decimals)
{
    return current().toString(value, 'f', decimals) + QLatin1Char(' ') + currencySymbol();
}

QChar decimalSeparator()
{
    return current().decimalPoint().at(0);
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(shortDateFormat()) : QString();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(longTimeFormat()) : QString();
}

QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    if (dt.time() == QTime(0, 0))
        return dateText(dt.date());
    return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
}

QString floatText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) // large or tiny: write it out
        s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString numberText(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return {};
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int minWhole = int(wholePattern.count(QLatin1Char('0')));
    const int minDecimals = int(fractionPattern.count(QLatin1Char('0')));
    const int maxDecimals = minDecimals + int(fractionPattern.count(QLatin1Char('#')));

    const QString digits = QString::number(std::abs(value), 'f', maxDecimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (whole.size() > minWhole && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() < minWhole)
        whole = QString(minWhole - whole.size(), QLatin1Char('0')) + whole;
    if (wholePattern.contains(QLatin1Char(','))) {
        const QString group = current().groupSeparator();
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, group);
    }
    QString text = whole;
    if (!fraction.isEmpty())
        text += current().decimalPoint() + fraction;
    // A value that rounds to zero carries no sign.
    const bool nonZero = std::any_of(text.cbegin(), text.cend(),
                                     [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    if (value < 0 && nonZero)
        text.prepend(current().negativeSign());
    return text;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, shortDateFormat());
    if (!d.isValid())
        d = QDate::fromString(t, u"d.M.yyyy"_s);
    return d;
}

} // namespace WorkstationLocale
