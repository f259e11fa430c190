#pragma once
#include "AgeingReport.h"
#include "TFSimple.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;

// "Yaşlandırma Raporları": the ageing of supplier, customer and 326 accounts. The items are
// first matched with the payments, then the report's template is rewritten and run.
class TFYaslan : public TFSimple
{
    Q_OBJECT
public:
    TFYaslan();
    QDateEdit *dtp = nullptr;
    QCheckBox *CBSonraki = nullptr; // payments after the ageing date are not matched
    QRadioButton *RBFaturaTarihi = nullptr;
    QRadioButton *RBVadeTarihi = nullptr;
    QRadioButton *RBTL = nullptr;
    QRadioButton *RBHesapDovizi = nullptr;
    QComboBox *CbSatici = nullptr;
    QComboBox *CBAlici = nullptr;
    QRadioButton *R1 = nullptr;
    QRadioButton *R2 = nullptr;
    QRadioButton *R12 = nullptr;
    QPushButton *btnSatici = nullptr;
    QPushButton *btnAlici = nullptr;
    QPushButton *btn326 = nullptr;
    QPushButton *btnSaticiDetay = nullptr;
    QPushButton *btnAliciDetay = nullptr;

    void FormShow() override;
    // The three reports; false when nothing was run.
    bool btnSaticiClick();
    bool btnAliciClick();
    bool btn326Click();
    // The detail lists of the last ageing.
    bool btnSaticiDetayClick();
    bool btnAliciDetayClick();
    // The dialog's choices for a report.
    Ageing::Choice choice(Ageing::Kind kind) const;

private:
    bool run(Ageing::Kind kind);
    QDate cutOff() const;
};
