#pragma once
#include "forms/TFStdDev.h"

class QLabel;

// "Yetki Tanımlama": the rights rows of USERD for the window the caller names in
// TFSDM::RightsFormCaption (and its menu), one row per user or group. Its menu adds a row
// with every right for each person or group that has none, and gives or takes every right
// of the current row, walking down the list.
class TFYetkiT : public TFStdDev
{
    Q_OBJECT
public:
    TFYetkiT();

    QLabel *LForm = nullptr;
    QAction *KullanclarEkle1 = nullptr, *GruplarEkle1 = nullptr, *TumYetkileriVer1 = nullptr,
            *TumYetkileriAl1 = nullptr, *KullancTanmlarFormu1 = nullptr;

    void KullanclarEkle1Click(bool groups);
    // Every flag of the current row set to `on`, posted; the list moves to the next row.
    void SetAllRights(bool on);
    void KullancTanmlarFormu1Click();
    // A click on a right of the list (older build): flipped on every selected row.
    void DBGMouseUp(int row, const QString &field);

protected:
    void showEvent(QShowEvent *event) override;
};
