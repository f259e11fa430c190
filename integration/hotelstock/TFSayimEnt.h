#pragma once
#include <memory>

#include "frame/PostingWindow.h"

class QLabel;
class QPushButton;
class QTableWidget;
class StockCountPosting;

// "Sayim Entegrasyon Formu": the hotel's stock count and its posting, one voucher a count
// date, blocked while a store and stock group lacks its accounts in DEPOMUH.
class TFSayimEnt : public PostingWindow
{
    Q_OBJECT
public:
    TFSayimEnt();
    ~TFSayimEnt() override;

    QPushButton *BitBtn2 = nullptr;  // "&Muhasebelestir"
    QPushButton *BitBtn11 = nullptr; // "Tanımsız Muh.Kodlari"
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QLabel *LblStatus = nullptr;
    QWidget *TSKontrol = nullptr;
    QTableWidget *tSayimKontrol = nullptr;

    void FormShow() override;
    void BtnMuhasebelestirClick();
    // The missing-account check; true when accounts are missing (the posting is blocked).
    bool BitBtn11Click();
    void BitBtn12Click();

    void RequeryList() override;
    void PCChange() override {}

private:
    std::unique_ptr<StockCountPosting> m_posting;
};
