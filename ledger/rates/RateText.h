#pragma once
#include <optional>
#include <QString>

// How exchange rates are written: as the rate windows show them and as the central bank's
// page writes them.

// A rate in the display format "#,###.#####" of the workstation (Turkish: 1.234,56789):
// up to five decimals without trailing zeros, grouped thousands, and, as the format has no
// '0' placeholder, no leading zero before the decimal separator (0,5 shows ",5") and an
// empty text for zero.
QString FormatRate(double rate);

// A rate typed or cut from a page: blanks are dropped and "." and "," both count as the
// decimal separator; no grouping. Empty when the text is no number.
std::optional<double> ReadRateText(const QString &text);

// The rate text as a number literal for SQL (a decimal point, no grouping). A text that
// cannot be read throws DbError with the conversion error.
QString NormaliseRateText(const QString &text);
