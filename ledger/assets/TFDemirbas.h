#pragma once
#include "forms/TFStdDev.h"

class QAction;
class QPushButton;
class QTabWidget;
class TDBComboBox;

// "Sabit Kıymet Kayıt Formu": the asset cards of the user's branch, their record page, the
// quantity operations (transfer, sale, return, loss), the accumulated depreciation, the
// barcode labels and the bulk corrections of the branch's cards.
class TFDemirbas : public TFStdDev
{
    Q_OBJECT
public:
    TFDemirbas();

    TDDSet *tGecmis = nullptr; // the history rows of the current card
    QTabWidget *PCKart = nullptr;
    TDBComboBox *DBHTuru = nullptr;
    QPushButton *BtnIndirim = nullptr;
    // "Bul": the asset, accumulated-depreciation and cost account codes from the chart.
    QPushButton *BtnBulDemirbas = nullptr, *BtnBulAmortisman = nullptr, *BtnBulMaliyet = nullptr;
    QAction *MBirikmis = nullptr, *MBarkodBas = nullptr, *MBarkodDizayn = nullptr,
            *MBarkodVer = nullptr, *MTransferEt = nullptr, *MEskiTransferler = nullptr,
            *MZayii = nullptr, *MIade = nullptr, *MSatis = nullptr, *MKdvDahil = nullptr,
            *MKdvHaric = nullptr, *MKdv18 = nullptr, *MOmurler = nullptr;

    // The current card's id; 0 when the list is empty.
    qint64 CurrentCardId() const;

    // --- record operations
    bool AKaydetExecute() override;
    void tDBGBeforePost(TDDSet &dataSet);
    void tDBGBeforeDelete(TDDSet &dataSet);

    // --- menu items
    void BirikmisAmortismanHesapla();
    void BarkodBas();
    void BarkodVer();
    // Picks an account of the user's branch from the chart and writes its code into `field`.
    void BulHesap(const QString &field);
    void TransferEt();
    void EskiTransferler();
    void KayipZayii();
    void IadeIslemi();
    void SatisIslemi();
    void Indirim();
    // The bulk corrections of the branch's cards: "D", "H", 18 or the groups' lives.
    void KdvTuru(const QString &kind);
    void KdvOrani18();
    void OmurleriIsle();

private:
    void reopenOn(qint64 cardId);
};
