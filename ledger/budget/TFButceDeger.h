#pragma once
#include "forms/TFStdDev.h"

class QShowEvent;
class QTabWidget;
class TDBRadioGroup;
class TDBLookupComboBox;

// "İstatistiki Bilgiler": the hotel statistics (BUTCEDEGER) of a branch for a month, once as
// budget ("B") and once as actual ("G"), all typed in by the users; the activity reports read
// them.
class TFButceDeger : public TFStdDev
{
    Q_OBJECT
public:
    TFButceDeger();

    TDDSet *tSube = nullptr;
    TDBLookupComboBox *ESube = nullptr;
    TDBRadioGroup *RGTipi = nullptr;
    QTabWidget *PCBilgi = nullptr; // "Kurlar", "Satışlar", "Ortalamalar"

    // Why the statistics row in the buffer may not be saved; empty when it may.
    static QString RowRefusal(TDDSet &row);

protected:
    void showEvent(QShowEvent *event) override;
};
