#pragma once
#include <memory>

#include "frame/PostingListForm.h"

class AgencyInvoicePosting;

// The tabs of a list of agency and guest invoices whose kind is in `kindColumn`: all, the
// posted ones, the unposted agency and the unposted guest invoices.
QList<PostingListForm::Tab> AgencyInvoiceTabs(const QString &kindColumn);

// "Önbüro Acenta Faturaları Entegrasyon Formu": the front office's invoices to agencies and
// guests by posting state and kind, their posting into ledger vouchers (each its own or all
// into one), the marks changed by hand behind the mark password and the control report.
class TFAcentaFatEnt : public PostingListForm
{
    Q_OBJECT
public:
    TFAcentaFatEnt();
    ~TFAcentaFatEnt() override;

    QPushButton *BtnKontrol = nullptr, *BtnRaporlar = nullptr;

    void AcentaFaturalarkontrol1Click();
    void AcentaFaturalar1Click();

protected:
    QString sourceTable() const override { return u"FATURA"_s; }
    void checkRun(const QList<qint64> &keys, bool oneVoucher) override;
    void beginRun(bool oneVoucher) override;
    qint64 postRow(qint64 key, const std::function<void(const QString &)> &progress) override;
    qint64 endRun() override;
    int remarked() const override;
    QString alreadyPostedText() const override;

private:
    std::unique_ptr<AgencyInvoicePosting> m_posting;
};
