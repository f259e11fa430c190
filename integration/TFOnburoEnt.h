#pragma once
#include <memory>

#include "forms/TFStdDev.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class NightReportPosting;
struct PostingContext;

// "Önbüro Gece Raporu Entegrasyon Formu": the front office's department totals of a picked
// day (the hotel database's DEPISL) and their posting into one ledger voucher a day.
class TFOnburoEnt : public TFStdDev
{
    Q_OBJECT
public:
    TFOnburoEnt();
    ~TFOnburoEnt() override;

    QDateEdit *TarihSec = nullptr;
    QLabel *LKur = nullptr;
    QLineEdit *EKur = nullptr;
    QPushButton *BitBtn2 = nullptr; // "Muhasebe Fişini Kes"
    QCheckBox *CMuhfisiGoster = nullptr;
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QPushButton *BitBtn13 = nullptr; // "&Kapat"
    QLabel *LEntDurumu = nullptr, *LDurum = nullptr, *LblSirket = nullptr;
    QProgressBar *Animate1 = nullptr; // runs while a day is posted

    void FormShow();
    void TarihSecChange();
    void BitBtn11Click(); // the posting run
    void BitBtn12Click();
    void ShowNightPostingState();
    void LoadNightReportSettings();

    void RequeryList() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setProgress(const QString &text);
    void setBusy(bool busy);

    std::unique_ptr<PostingContext> m_context;
    std::unique_ptr<NightReportPosting> m_posting;
};
