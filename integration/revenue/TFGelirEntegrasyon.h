#pragma once
#include <memory>

#include "frame/PostingWindow.h"

class QDateEdit;
class QLabel;
class QPushButton;
class RevenueGroupNightPosting;
struct RevenueTotal;

// "Gelir Entegrasyonları Formu (Gelir Gruplu)": the account totals of a picked day's folio
// revenue valued by revenue group, their detail per department and group, and their posting
// into the day's voucher.
class TFGelirEntegrasyon : public PostingWindow
{
    Q_OBJECT
public:
    TFGelirEntegrasyon();
    ~TFGelirEntegrasyon() override;

    QDateEdit *TarihSec = nullptr;
    QPushButton *BitBtn3 = nullptr;       // "Getir"
    QPushButton *BitBtn2 = nullptr;       // "Muhasebe Fişini Kes"
    QPushButton *BitBtn1 = nullptr;       // "Gelir Detayları"
    QPushButton *Parametreler1 = nullptr; // "Parametreler"
    QLabel *LDurum = nullptr, *LEntDurumu = nullptr;

    void FormShow() override;
    void TarihSecChange(); // "Getir"
    void BitBtn2Click();   // the posting
    void BitBtn1Click();   // the detail
    void Parametreler1Click();

    void RequeryList() override;

protected:
    // The hotel database the settings name.
    QString sourceName() const override;

private:
    void showPostedState();

    std::unique_ptr<RevenueGroupNightPosting> m_posting;
    TDDSet *m_listing = nullptr, *m_detail = nullptr;
    bool m_listed = false;
};
