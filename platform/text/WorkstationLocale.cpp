#include "WorkstationLocale.h"

#include <cmath>

namespace {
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
    current() = l;
}

QString shortDateFormat()
{
    const QString f = current().dateFormat(QLocale::ShortFormat);
    // Qt's Turkish short format is "d.MM.yyyy"; the workstation format pads the day.
    if (current().language() == QLocale::Turkish)
        return QStringLiteral("dd.MM.yyyy");
    return f;
}

QString longTimeFormat()
{
    if (current().language() == QLocale::Turkish)
        return QStringLiteral("HH:mm:ss");
    return current().timeFormat(QLocale::LongFormat);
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

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, shortDateFormat());
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

} // namespace WorkstationLocale
