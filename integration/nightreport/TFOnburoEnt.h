#pragma once
#include <memory>

#include "frame/PostingWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class NightReportPosting;

// "Önbüro Gece Raporu Entegrasyon Formu": the front office's department totals of a picked
// day (the hotel database's DEPISL) and their posting into one ledger voucher a day.
class TFOnburoEnt : public PostingWindow
{
    Q_OBJECT
public:
    TFOnburoEnt();
    ~TFOnburoEnt() override;

    QDateEdit *TarihSec = nullptr;
    QLabel *LKur = nullptr;
    QLineEdit *EKur = nullptr;
    QPushButton *BitBtn2 = nullptr;  // "Muhasebe Fişini Kes"
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QPushButton *BitBtn13 = nullptr; // "&Kapat"
    QLabel *LEntDurumu = nullptr, *LDurum = nullptr;
    QProgressBar *Animate1 = nullptr; // runs while a day is posted

    void FormShow() override;
    void TarihSecChange();
    void BitBtn11Click(); // the posting run
    void BitBtn12Click();
    void ShowNightPostingState();
    void LoadNightReportSettings();

    void RequeryList() override;

private:
    void setProgress(const QString &text);
    void setBusy(bool busy);

    std::unique_ptr<NightReportPosting> m_posting;
};
