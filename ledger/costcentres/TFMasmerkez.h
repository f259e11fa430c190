#pragma once
#include "forms/TFStdDev.h"

class GridView;
class QDateEdit;
class QLabel;
class QPushButton;
class TDBEdit;

// The cost centres "Masraf Merkezleri listesi" over MASMER: the list and card, and per cost
// centre the ledger of its voucher lines with the carried-forward row (the detail page),
// its balance and its monthly totals. Also the cost-centre picker (the picked value is
// MASMERID).
class TFMasmerkez : public TFStdDev
{
    Q_OBJECT
public:
    TFMasmerkez();

    TDBEdit *EKodu = nullptr, *EAciklama = nullptr;
    QDateEdit *EIlkTarih = nullptr, *ESonTarih = nullptr;
    QPushButton *DetayHazirla = nullptr, *BitBtn2 = nullptr, *BitBtn11 = nullptr,
                *BitBtn12 = nullptr;
    QLabel *LBakiye = nullptr;
    QWidget *TSAylik = nullptr;
    GridView *DBAylik = nullptr;

    // The cost centre of the list's current row; 0 when the list is closed or empty.
    qint64 CurrentCostCentre();
    void DetayHazirlaClick(); // "Ha&zırla"
    void BitBtn2Click();      // "Aylık Toplamlar"
    void BitBtn11Click();     // "Aylık Ekstre"
    void BitBtn12Click();     // "Kapat" of the monthly page

    void PCChange() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDDSet *ledger();
    TDDSet *months();
    TDDSet *m_ownLedger = nullptr, *m_ownMonths = nullptr;
    bool m_showing = false;
};
