#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class GridView;
class QDateEdit;

// "Kur Değerleme Mahsubu Hazirlama": the trial balance of the branch's currency accounts up to
// the operation date, then one revaluation voucher per three-character account group.
class TFKurFark : public TFSimple
{
    Q_OBJECT
public:
    TFKurFark();

    QDateEdit *DTP = nullptr; // "İşlem Tarihi"
    GridView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Muhasebe Fişini Oluştur"
    TDDSet TKURFARK;                // the prepared list, open until the window closes

    void FormShow() override;
    // "&Mizanı Hazırla"; the dialog stays.
    void BtnPostClick() override;
    void BitBtn1Click();
    // The counters of the vouchers of the last run.
    const QList<qint64> &Written() const { return m_written; }

protected:
    void done(int result) override;

private:
    QList<qint64> m_written;
};
