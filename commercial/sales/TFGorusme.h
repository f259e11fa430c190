#pragma once
#include "forms/TFStdDev.h"

class QPushButton;

// "Görüşme/Randevu Kartı" over STGORUSME: one meeting or appointment. Opened from the
// tracking window it is titled by the page it came from, and a new entry is a meeting from
// the meetings page and an appointment from the appointments page.
class SalesMeetingCard : public TFStdDev
{
    Q_OBJECT
public:
    SalesMeetingCard(const QString &componentName, bool stampsNewEntry);

    QPushButton *BtnTakipKart = nullptr;
    // "Takip Kart": the row's tracking record, when the tracking window is not open.
    void BtnTakipKartClick();

private:
    void captionFromTracking();
};

// The meeting card, with the tracking record's firm.
class TFGorusme : public SalesMeetingCard
{
    Q_OBJECT
public:
    TFGorusme();
};

// The appointment card of the main menu: appointments are added from the tracking record.
class TFSTGorusme : public SalesMeetingCard
{
    Q_OBJECT
public:
    TFSTGorusme();
    void AEkleExecute() override;
};
