#pragma once
#include <QLocale>
#include <QString>

// Numbers of printed text reports: thousands separators and a fixed number of decimals in the
// workstation's format (Turkish: 1.234,50). The value counts as the decimal number it stands
// for (its shortest text of 15 significant digits), and a half is rounded away from zero, so
// 2.675 gives 2,68 and -0.125 gives -0,13. A result that shows as zero has no sign.
namespace ReportNumber {

QString format(double value, int decimals);
QString format(double value, int decimals, const QLocale &locale);
// Whether format() writes the value as zero.
bool showsAsZero(double value, int decimals);

} // namespace ReportNumber
