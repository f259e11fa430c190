#pragma once
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The one place that knows how this workstation writes numbers, dates and times
// (Turkish: 1.234,56; dd.MM.yyyy; HH:mm:ss). Tests pin it with setLocale.
namespace WorkstationLocale {

QLocale locale();
// Also the application's default locale, so that every widget (date editors and their month
// names, calendars, spin boxes) writes as the workstation does, whatever the machine's LANG.
void setLocale(const QLocale &locale);
// Makes the workstation's locale the application's default: called once at the start.
void install();

QString shortDateFormat(); // "dd.MM.yyyy"
QString longTimeFormat();  // "HH:mm:ss"
QChar decimalSeparator();

QString dateText(const QDate &date);
QString timeText(const QTime &time);
// A date-time as the old platform printed it: the time part only when it is not midnight.
QString dateTimeText(const QDateTime &dateTime);
// Shortest text of a number with the workstation's decimal separator, no grouping.
QString floatText(double value);
// A number in a display pattern of '#', '0', ',' and '.' ("#,###.00", "#,###.##", "#,##0.00"):
// a ',' before the '.' groups the thousands; after the '.', each '0' is a decimal always
// written and each '#' one written only when it is not a trailing zero; before it, the '0's
// are the whole digits always written, so "#,###.00" writes 0,5 as ",50" and "#,###.##" writes
// 0 as an empty text. Separators are the workstation's.
QString numberText(double value, const QString &pattern);
// The workstation's currency format: the number with grouping and `decimals` decimals, then
// a blank and the currency symbol ("1.234,56 TL"; "-" before a negative number).
QString currencyText(double value, int decimals = 2);
// The symbol it writes: "TL" on a Turkish workstation, else the locale's own.
QString currencySymbol();
// Parses a date typed in the short date format; invalid when it is not one.
QDate parseDate(const QString &text);

} // namespace WorkstationLocale
