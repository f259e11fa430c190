#pragma once
#include "CariCardBase.h"

class TDBComboBox;

// The income, expense and other cards ("Gelir Gider Kartları"): every OMK_CARI row that is
// no counterparty, cash box or bank, by kind and title. A card that movements name is not
// deleted, nor one of the system's fixed cards.
class TFGelGid : public CariCardBase
{
    Q_OBJECT
public:
    TFGelGid();

    TDBComboBox *ETip = nullptr;
    bool BtnKaydetClick() override;
};
