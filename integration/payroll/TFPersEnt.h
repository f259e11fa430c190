#pragma once
#include <memory>

#include "frame/PostingWindow.h"

class QLabel;
class QPushButton;
class PayrollPosting;

// "Personel Entegrasyon Formu": the payroll database's department summary and totals, and the
// posting of the month into one ledger voucher.
class TFPersEnt : public PostingWindow
{
    Q_OBJECT
public:
    TFPersEnt();
    ~TFPersEnt() override;

    QPushButton *BitBtn2 = nullptr;  // "&Muhasebe Fişini Kes"
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QPushButton *BitBtn13 = nullptr; // "&Kapat"
    QLabel *LStatu = nullptr;

    void FormShow() override;
    void BitBtn2Click(); // the posting run
    void BitBtn12Click();
    void RequeryList() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void say(const QString &text);

    std::unique_ptr<PayrollPosting> m_posting;
};
