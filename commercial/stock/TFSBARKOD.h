#pragma once
#include "forms/TFStdDev.h"

class TDBEdit;
class TDBLookupComboBox;

// The barcode list "Barkod Listesi" over BARKOD: every barcode of every card with the card's
// name, and "Stokları Ekle", which gives every card without a barcode an empty one.
class TFSBARKOD : public TFStdDev
{
    Q_OBJECT
public:
    TFSBARKOD();

    TDDSet *tStok = nullptr;
    TDBEdit *EAciklama = nullptr, *EBarkod = nullptr;
    TDBLookupComboBox *EStok = nullptr;
    QAction *StoklarEkle = nullptr;

    // "Stokları Ekle": after the question, one row for each card without one; the list is
    // read again.
    void StoklarEkleClick();
};
