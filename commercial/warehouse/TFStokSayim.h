#pragma once
#include "forms/TFStdDev.h"

class GridView;
class QDateEdit;
class QPushButton;

// "Stok Sayım": the count sheet of the user's branch (VWOMK_SAYIM), the counted quantities
// typed into its list, and the differences booked per warehouse as count slips. The sheet's
// statements are StockCountSheet's.
class TFStokSayim : public TFStdDev
{
    Q_OBJECT
public:
    TFStokSayim();

    QDateEdit *EBas = nullptr, *EBitis = nullptr;
    QPushButton *BSaydir = nullptr, *BYenile = nullptr, *BDepoDuzelt = nullptr,
                *BTumDuzelt = nullptr;
    TDDSet *tDepo = nullptr;
    GridView *DBDepo = nullptr;

    // "Saydır", "Sayım Yenile".
    void BSaydirClick();
    void BYenileClick();
    // "Sadece Seçili Depo İçin Fiş Kes ve Düzelt" for the warehouse current in the list of
    // warehouses; "Tüm Depolar İçin Fark Fişini Kes ve Düzelt" for each in turn.
    void BDepoDuzeltClick();
    void BTumDuzeltClick();
    // The count slips of the current warehouse and count date in the slip window.
    void ShowCountSlips();
    // The stock card of the current row, on its movements.
    void ShowStockCard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void correctWarehouse(qint64 depoId, const QString &name);
    QDate countDate();
    void reopenList();
    QString branch() const;
    bool hasBranch(const QString &refusal) const;
};
