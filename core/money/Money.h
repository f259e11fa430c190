#pragma once
#include <QLocale>
#include <QString>

// Rounding of amounts. Amounts arrive as doubles; the routines treat them as the decimal
// number they stand for (the shortest of 15 significant digits), so that 1.005 is a half
// cent even though its double lies a little below it.
namespace Money {

// Money rounding: with `amountDecimals` 2 to cents, with any other value to whole units.
// A positive exact half goes up; a negative one goes to the even neighbour
// (0.125 gives 0.13, -0.125 gives -0.12).
double RoundAmount(double amount, int amountDecimals);

// To cents. A value within 1e-10 of a positive half cent goes up (so one stored a little
// below the half still does); anything else to the nearest cent, an exact half to even.
double RoundHalfUpCents(double amount);

// To n decimals (n of 0 or less: whole units), an exact half to the even neighbour.
double RoundToDecimals(int n, double amount);

// The amount without the rate it includes: amount × 100 / (rate + 100); unchanged when
// rate + 100 is 0.
double NetOfIncludedRate(double rate, double amount);

// The absolute amount with thousands separators and `decimals` decimals in the given
// locale, then " (B)" for a debit (above zero), " (A)" for a credit, " (-)" for zero.
// The side is read from the amount as shown, so that a remainder far below the last
// decimal counts as zero.
QString FormatBalanceWithSide(int decimals, double amount, const QLocale &locale = QLocale());

} // namespace Money
