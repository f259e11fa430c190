#pragma once
#include <memory>

#include "frame/PostingListForm.h"

class QLabel;
class QMenu;
class StockSlipPosting;

// "Stok İşlemleri Entegrasyon formu": the hotel's stock slips (or their archive) by posting
// state and kind, and the posting of the selected slips into ledger vouchers, each into its
// own or all into one; the marks set and removed by hand behind the mark password, the voucher
// of a slip, and the checks of each kind against its vouchers.
class TFStokFisEnt : public PostingListForm
{
    Q_OBJECT
public:
    TFStokFisEnt();
    ~TFStokFisEnt() override;

    QCheckBox *cbArsivGoster = nullptr;
    QPushButton *BitBtn2 = nullptr; // "Muhasebe &Fişi"
    QPushButton *BitBtn1 = nullptr; // "&Kapat"
    QPushButton *BtnKontrol = nullptr, *BtnRaporlar = nullptr;
    QMenu *MnuKontrol = nullptr, *MnuRaporlar = nullptr;
    QLabel *Ldurum = nullptr;

    void cbArsivGosterClick();
    void BitBtn2Click();
    // The check of a kind ("ALIS", "IADE", "CIKIS", "TRANSFER") and the view of its report.
    void CheckKind(const QString &kind);
    void ViewReport(const QString &kind);

    StockSlipPosting &posting() { return *m_posting; }

protected:
    QString sourceTable() const override;
    void checkRun(const QList<qint64> &keys, bool oneVoucher) override;
    void beginRun(bool oneVoucher) override;
    qint64 postRow(qint64 key, const std::function<void(const QString &)> &progress) override;
    qint64 endRun() override;
    int remarked() const override;
    QString alreadyPostedText() const override;
    void reloadSettings() override;

private:
    std::unique_ptr<StockSlipPosting> m_posting;
};
