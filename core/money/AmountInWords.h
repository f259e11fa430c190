#pragma once
#include <functional>
#include <QString>

// Amounts written in Turkish words for printed vouchers, invoices and receipts. Words are
// joined without blanks, each with a capital: 1250 gives "BinİkiYüzElli".

// The words of one group of three digits (0 to 999); 0 gives the empty text.
QString TripletToTurkishWords(int triplet);

// The words of the amount rounded to a whole number (halves up); an amount that is not
// above zero, or that rounds to 0, gives the empty text. Only the last fifteen digits count.
QString AmountToTurkishWords(double amount);

// Lira and kuruş: "YALNIZ:" + lira words + "YTL-" + kuruş words + "YKR tur. ". The two
// fixed texts "YALNIZ:" and " tur. " go through `translate` when one is given.
QString AmountInWordsYtl(double amount,
                         const std::function<QString(const QString &)> &translate = {});

// "Yalnız:" + words + " " + unit + "-" + words of the hundredths + " " + sub-unit + ".":
// "GBP" gives Pounds/Pence, a code starting with "EUR" EURO/Cents, one starting with "USD"
// USD/Cents (codes in any case), any other TL/Kuruş.
QString AmountInWordsByCurrency(const QString &currencyCode, double amount);
