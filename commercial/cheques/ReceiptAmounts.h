#pragma once

// The amounts of a self-employment receipt (SMMAKBUZ): gross fee, the withholding kept back,
// the net fee, the VAT and the total paid, worked out from whichever of them was typed.
struct ReceiptAmounts
{
    double stopajYuzde = 0, kdvYuzde = 0; // rates in percent
    double brut = 0, stopaj = 0, net = 0, kdv = 0, toplam = 0;

    enum class Typed { Gross, Net, Total, WithholdingRate, VatRate };

    // Works out the others from the typed one, each amount rounded with `round` (the
    // company's amount rounding). A net fee or total paid from which no gross follows (a
    // withholding of 100 %, or one of 100 plus the VAT rate) throws DbError and changes
    // nothing. A typed rate works from the gross.
    void recompute(Typed typed, double (*round)(double));
};
