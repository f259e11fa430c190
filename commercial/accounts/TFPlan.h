#pragma once
#include "forms/TFStdOMK.h"

class QDateEdit;
class QLabel;
class TDBLookupComboBox;

// "Ödeme Tahsilat Planlama": the expected collections (BORC) and payments (ALACAK) of a due
// range with the unpaid balance before it, what comes in and goes out within it and the
// expected balance at its end. Rows that belong to a cheque are shown but never changed or
// deleted here; rows of cheques that no longer exist go when the window is shown.
class TFPlan : public TFStdOMK
{
    Q_OBJECT
public:
    TFPlan();

    QDateEdit *DTIlk = nullptr, *DTSon = nullptr;
    QPushButton *BtnHesapla = nullptr;
    QLabel *LDonemBasi = nullptr, *LGiren = nullptr, *LCikan = nullptr, *LDonemSonu = nullptr;
    double DonemBasi = 0, Giren = 0, Cikan = 0, DonemSonu = 0;

    // The list of the range and its four amounts.
    void ApplyRange();
    void KayitSil() override;
    bool BtnKaydetClick() override;
    void GunlukToplamlar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chequeRowReadOnly();
    QList<QWidget *> m_editors;
    bool m_planShown = false;
};
