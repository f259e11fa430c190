#pragma once
#include "forms/TFStdDev.h"

class TDBEdit;
class TDBLookupComboBox;

// The stock groups "Stok Grup Kartları" over STOKGRUP: code, name, special code and the
// group's three ledger accounts (normal, consumption, revenue), each picked from the end
// accounts.
class TFStokgrup : public TFStdDev
{
    Q_OBJECT
public:
    TFStokgrup();

    TDBEdit *EKodu = nullptr, *EAdi = nullptr, *EOzelKod = nullptr;
    TDBLookupComboBox *EMuhN = nullptr, *EMuhS = nullptr, *EMuhG = nullptr;

    // "Stok Grupları"/"Muhasebe Hesaplarında 150 ile 259 arasındaki hesaplar seçilebilsin".
    bool RestrictedAccounts = false;
};
