#pragma once
#include "CariCardBase.h"

class GridView;

// The cash boxes "Kasa": the OMK_CARI rows of kind KASA with their balances, the statement
// page, and the day-by-day summary of the range (KASA_OZET) shown in place of the movements
// when "Özet" is chosen, rerun for each box the list moves to.
class TFSKasa : public CariCardBase
{
    Q_OBJECT
public:
    TFSKasa();

    TDDSet *qOzet = nullptr;
    GridView *DBOzet = nullptr;
    QPushButton *BtnOzetYaz = nullptr;

    // "&Detay": today's movements with the balance of all earlier days.
    void BtnDetayClick() override;
    // The summary of the current box for the range, while "Özet" is chosen.
    void Ozet();
    void OzetYaz();
    void DetayGoster() override;

private:
    void showSummary(bool on);
};
