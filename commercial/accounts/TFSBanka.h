#pragma once
#include "CariCardBase.h"

class QLabel;

// The banks "Banka": the OMK_CARI rows of kind BANKA, the branch, account number, bank code
// and IBAN kept in EK1 to EK4, their balances and the statement page; "&Detay" ends with the
// balance in the bank's currency.
class TFSBanka : public CariCardBase
{
    Q_OBJECT
public:
    TFSBanka();

    QLabel *LHesapBakiye = nullptr;
    void BtnDetayClick() override;
};
