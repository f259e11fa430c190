#pragma once
#include "StockRequestDocument.h"
#include "forms/DocumentWindow.h"
#include "forms/TFStdOMK.h"

class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;

// "Talep Fişleri": a warehouse's requests for stock from another one, approved ("Onayla")
// and turned into an issue slip ("Çıkış Fişi Oluştur") that the person reviews and saves in
// the warehouse slip window. The rules are the request document's (StockRequestDocument).
class TFTalepFis : public DocumentWindow<TFStdOMK, StockRequestDocument>
{
    Q_OBJECT
public:
    TFTalepFis();

    TDDSet *tTalepFisIsl = nullptr;

    TDBComboBox *EDurum = nullptr;
    TDBDateEdit *ETarih = nullptr;
    TDBEdit *EEno = nullptr, *EAciklama = nullptr, *EYetkili = nullptr;
    TDBLookupComboBox *ESube = nullptr, *EGDepo = nullptr, *ECDepo = nullptr;
    QPushButton *BDepolar = nullptr, *BOnayla = nullptr, *BCikisFisi = nullptr;

    void BOnaylaClick();
    // "Çıkış Fişi Oluştur": the issue slip shown in the warehouse slip window to be saved.
    void BCikisFisiClick();
    void BDepolarClick();
    // The stock card of the current line.
    void ShowLineCard();
    // "Onayla" and "Çıkış Fişi Oluştur" shown only for a request "İŞLEMDE".
    void ShowStateButtons();

    void EditRecClick() override;
    bool BtnKaydetClick() override;
    void KayitSil() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRecordPage();
    void buildLines();
};
