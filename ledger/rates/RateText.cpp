/*
 * Converts exchange rates between numbers and text. Display text follows the workstation's locale;
 * reading takes either decimal mark, and the SQL form is built from the number that was read, so
 * unreadable text never becomes a literal.
 */
#include "RateText.h"

#include <cmath>
#include <QLocale>

#include "TFSDM.h"
#include "db/DbError.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

QString FormatRate(double rate)
{
    if (!std::isfinite(rate))
        return {};
    QString digits = QString::number(std::abs(rate), 'f', 5);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    QString fraction = digits.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole == "0"_L1)
        whole.clear();
    const QLocale locale = WorkstationLocale::locale();
    const QString group = locale.groupSeparator();
    // Going from the right keeps the remaining positions valid: 1234567 takes a separator at 4,
    // then at 1, and becomes 1.234.567 in Turkish.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, group);
    QString text = whole;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    // A rate that rounds away, such as -0.000001, has no text left here and so gets no lone minus
    // sign.
    if (!text.isEmpty() && rate < 0)
        text.prepend(locale.negativeSign());
    return text;
}

std::optional<double> ReadRateText(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            t += c;
    // With one mark for both, 1.234 reads as one and a fraction, not as a thousand, and 1.234,5
    // becomes 1,234,5 and is refused.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Read with "," as the decimal separator; a text that reading refuses is tried once
    // more with "." as the separator.
    QLocale comma(QLocale::Turkish, QLocale::Turkey);
    comma.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = comma.toDouble(t, &ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale point = QLocale::c();
        point.setNumberOptions(QLocale::RejectGroupSeparator);
        value = point.toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString NormaliseRateText(const QString &text)
{
    const std::optional<double> value = ReadRateText(text);
    if (!value)
        throw DbError(u"'%1' geçerli bir sayı değil"_s.arg(text));
    return TFSDM::FloatToSqlText(*value);
}
