#pragma once
#include <memory>

#include "forms/TFStdDev.h"

class QCheckBox;
class QLabel;
class QPushButton;
class PayrollPosting;
struct PostingContext;

// "Personel Entegrasyon Formu": the payroll database's department summary and totals, and the
// posting of the month into one ledger voucher.
class TFPersEnt : public TFStdDev
{
    Q_OBJECT
public:
    TFPersEnt();
    ~TFPersEnt() override;

    QPushButton *BitBtn2 = nullptr;  // "&Muhasebe Fişini Kes"
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QPushButton *BitBtn13 = nullptr; // "&Kapat"
    QCheckBox *CMuhfisiGoster = nullptr;
    QLabel *LStatu = nullptr, *LblSirket = nullptr;

    void FormShow();
    void BitBtn2Click(); // the posting run
    void BitBtn12Click();
    void RequeryList() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void say(const QString &text);

    std::unique_ptr<PostingContext> m_context;
    std::unique_ptr<PayrollPosting> m_posting;
};
