#pragma once
#include "forms/TFStdDev.h"

class ClosingRowsModel;
class QDateEdit;
class QPushButton;
class QShowEvent;

// "Gecici Vergi Donem Kapanis Islemleri": the closing rows of the user's branch (GECICIDONEM),
// edited in the list grid; their amounts are filled from the trial balance of the dates, then
// made into one closing voucher.
class TFDonemKapa : public TFStdDev
{
    Q_OBJECT
public:
    TFDonemKapa();

    QDateEdit *bastarih = nullptr;   // "&İlk Tarih"
    QDateEdit *bitistarih = nullptr; // "&Son Tarih"
    QPushButton *BitBtn17 = nullptr; // "Mizani Hazirlayarak Listeyi Düzenle"
    QPushButton *BitBtn2 = nullptr;  // "Listedeki Bilgiler ile Muhasebe Fişini Hazirla"
    TDDSet *tUcHesap = nullptr;      // the branch's end accounts, for the lookups

    // Why the row in the buffer may not be saved; empty when it may.
    static QString RowRefusal(TDDSet &row);
    void tDBGBeforePost(TDDSet &row);
    void BitBtn17Click();
    void BitBtn2Click();
    // The COUNTER of the last voucher made (0 when none).
    qint64 LastVoucher() const { return m_lastVoucher; }

    void AEkleExecute() override;
    void KapatExecute() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ClosingRowsModel *model() const;
    qint64 m_lastVoucher = 0;
};
