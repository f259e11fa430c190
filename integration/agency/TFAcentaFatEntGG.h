#pragma once
#include <memory>

#include "frame/PostingListForm.h"

class AgencyRevenueGroupPosting;

// The company's agency and guest invoices by posting state and kind, the selected ones
// posted into one voucher by revenue group, the voucher lines they would give shown on the
// detail page, the marks changed by hand behind the mark password.
class TFAcentaFatEntGG : public PostingListForm
{
    Q_OBJECT
public:
    TFAcentaFatEntGG();
    ~TFAcentaFatEntGG() override;

    QPushButton *BitBtn1 = nullptr; // "&Detay Göster"

    void RunPosting() override;
    void BitBtn1Click();

protected:
    QString sourceTable() const override { return u"FATURA"_s; }
    SqlConnection &sourceDb() override;
    void reloadSettings() override;
    // The run is one statement over every selected invoice: the row hooks are not used.
    void checkRun(const QList<qint64> &, bool) override {}
    void beginRun(bool) override {}
    qint64 postRow(qint64, const std::function<void(const QString &)> &) override { return 0; }
    qint64 endRun() override { return 0; }
    int remarked() const override { return 0; }
    QString alreadyPostedText() const override { return {}; }

private:
    QList<qint64> pickedInvoices();

    std::unique_ptr<AgencyRevenueGroupPosting> m_posting;
    TDDSet *m_lines = nullptr;
    qint64 m_lastCounter = 0;
};
