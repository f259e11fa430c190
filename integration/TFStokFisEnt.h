#pragma once
#include <memory>

#include "forms/TFStdDev.h"

class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class StockSlipPosting;
struct PostingContext;

// "Stok İşlemleri Entegrasyon formu": the hotel's stock slips (or their archive) by posting
// state and kind, and the posting of the selected slips into ledger vouchers, each into its
// own or all into one; the marks set and removed by hand behind the mark password, the voucher
// of a slip, and the checks of each kind against its vouchers.
class TFStokFisEnt : public TFStdDev
{
    Q_OBJECT
public:
    TFStokFisEnt();
    ~TFStokFisEnt() override;

    QTabBar *tCtStokFisE = nullptr;
    QPushButton *BitBtn13 = nullptr; // "&Entegre Et"
    QCheckBox *CBTekBirFisteMuhasebelestir = nullptr, *CMuhfisiGoster = nullptr,
              *cbArsivGoster = nullptr;
    QPushButton *SBMuhasebeIsaretiniKaldir = nullptr, *SBMuhasebeIsaretiniKoy = nullptr;
    QPushButton *BitBtn2 = nullptr;  // "Muhasebe &Fişi"
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QPushButton *BitBtn1 = nullptr;  // "&Kapat"
    QPushButton *BtnKontrol = nullptr, *BtnRaporlar = nullptr;
    QMenu *MnuKontrol = nullptr, *MnuRaporlar = nullptr;
    QLabel *LblStatus = nullptr, *Ldurum = nullptr, *LblSirket = nullptr;
    QProgressBar *PB1 = nullptr;

    void FormShow();
    void tCtStokFisEChange();
    void cbArsivGosterClick();
    void BtnMuhasebelestirClick();
    void SBMuhasebeIsaretiniKaldirClick();
    void SBMuhasebeIsaretiniKoyClick();
    void BitBtn2Click();
    void BitBtn12Click();
    // The check of a kind ("ALIS", "IADE", "CIKIS", "TRANSFER") and the view of its report.
    void CheckKind(const QString &kind);
    void ViewReport(const QString &kind);

    void RequeryList() override;
    StockSlipPosting &posting() { return *m_posting; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<int> pickedRows() const;
    QVariantList pickedKeys();
    void postFocused();
    void setStatus(const QString &text);

    std::unique_ptr<PostingContext> m_context;
    std::unique_ptr<StockSlipPosting> m_posting;
    QString m_condition;
    bool m_shown = false;
};
