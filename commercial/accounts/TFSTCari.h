#pragma once
#include "forms/TFStdOMK.h"

// "Toplu Cari Islem": every typed movement of CARIISL, newest first, with both accounts'
// titles, the first account's tax and address data and the amounts in words for printed
// receipts. Rows are added and opened through the transaction dialog; a posted row asks the
// finance password first, a row on or before the lock date is never changed or deleted.
class TFSTCari : public TFStdOMK
{
    Q_OBJECT
public:
    TFSTCari();

    TDDSet *tCari = nullptr;

    void NewRecClick() override;
    void EditRecClick() override;
    void KayitSil() override;
    void CloneRecClick() override;
    bool BtnKaydetClick() override;

private:
    void calcWords(TDDSet &d);
    void moveToGridRow();
};
