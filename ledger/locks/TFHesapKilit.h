#pragma once
#include "forms/TFStdDev.h"

class QDateEdit;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;

// "Hesap Kilitlemeleri": ranges of accounts closed for voucher entry up to a date, kept in
// HSPKILIT. Two rows never share an account code.
class TFHesapKilit : public TFStdDev
{
    Q_OBJECT
public:
    TFHesapKilit();

    TDBLookupComboBox *EIlkHesap = nullptr, *ESonHesap = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    TDBEdit *EKaydeden = nullptr;
    TDBDateEdit *EKayitTarihi = nullptr;
    TDDSet *tHesap = nullptr; // all accounts, by code, for the two pickers

    void tDBGBeforePost(TDDSet &dataSet);
    void tDBGAfterScroll(TDDSet &dataSet);
    void DateTimePicker1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
