#pragma once
#include "forms/TFStdDev.h"

// "Demirbaş Transfer": transfers of a card, or a part of it, to another site, department,
// location or person. New rows come only from the card list's "Transfer Et"; the row and
// the card's change are saved in one transaction.
class TFDEMTRANS : public TFStdDev
{
    Q_OBJECT
public:
    TFDEMTRANS();

    void AEkleExecute() override;
    bool AKaydetExecute() override;
    void tDBGNewRecord(TDDSet &dataSet);
    void tDBGBeforePost(TDDSet &dataSet);
    // Sets the card of the row: its old place is copied from the card.
    void SetCard(qint64 cardId);

protected:
    void showEvent(QShowEvent *event) override;
};
