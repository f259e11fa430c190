/*
 * Finds the gross fee behind the typed amount first, then derives withholding, VAT and the
 * remaining amounts from it.
 */
#include "ReceiptAmounts.h"

#include "db/DbError.h"

using namespace Qt::StringLiterals;

void ReceiptAmounts::recompute(Typed typed, double (*round)(double))
{
    double gross = brut;
    switch (typed) {
    case Typed::Net:
        if (100.0 - stopajYuzde == 0)
            throw DbError(u"Stopaj oranı %100 iken net ücretten brüt ücret hesaplanamaz; "
                          "lütfen brüt ücreti giriniz."_s);
        // A net of 80 at 20 % withholding gives 80 / 0.8 = 100.
        gross = round(net / (1.0 - stopajYuzde / 100.0));
        break;
    case Typed::Total:
        if (100.0 - stopajYuzde + kdvYuzde == 0)
            throw DbError(u"Bu stopaj ve KDV oranlarıyla toplam alınandan brüt ücret "
                          "hesaplanamaz; lütfen brüt ücreti giriniz."_s);
        // The total is gross less withholding plus VAT: at 20 % and 18 %, 98 gives 9800 / 98 =
        // 100.
        gross = round(toplam * 100.0 / (100.0 - stopajYuzde + kdvYuzde));
        break;
    default: break;
    }
    // Fields change only after the checks above have passed.
    brut = gross;
    stopaj = round(stopajYuzde * gross / 100.0);
    kdv = round(kdvYuzde * gross / 100.0);
    // The typed net or total stays as typed; the other follows from it.
    if (typed == Typed::Net) {
        toplam = round(net + kdv);
    } else if (typed == Typed::Total) {
        net = round(gross - stopaj);
    } else {
        net = round(gross - stopaj);
        toplam = round(net + kdv);
    }
}
