#pragma once
#include "forms/TFStdDev.h"

class QCheckBox;
class QLabel;

// "Fatura Eşleme": the counterparty's payments that may be linked to the invoice of the open
// invoice form, listed from CARIISLEM with the condition the invoice form gives. A row is
// linked (" Ödemeyi Bağla") or detached ("Faturadan Ayır"); "Eşlenmiş Ödemeleri de Göster"
// lists the linked ones too, those of this invoice green and those of another red. The
// invoice's paid sum and rest are shown above the list.
class TFCARIESLE : public TFStdDev
{
    Q_OBJECT
public:
    TFCARIESLE();

    QPushButton *SelectRec = nullptr, *BitBtn11 = nullptr;
    QCheckBox *Cbeslenmis = nullptr;
    QLabel *LToplamOdeme = nullptr, *LKalanOdeme = nullptr;

    void SelectRecClick();
    void BitBtn11Click();
    void CbeslenmisClick();
    void ACogaltExecute() override {} // a payment is never copied here

protected:
    void showEvent(QShowEvent *event) override;

private:
    void afterChange();
    void reopenList();
    void showTotals();
    QString m_openerCondition;
};
