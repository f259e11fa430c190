#pragma once
#include "AssetPosting.h"
#include "forms/TFStdDev.h"

class QAction;
class QCheckBox;
class QPushButton;
class QTabBar;

// "Demirbaş Entegrasyonlari Formu": the branch's asset cards by posting kind, and the
// vouchers of purchases, a month's depreciation, transfers, returns and sales.
class TFEntDemirbas : public TFStdDev
{
    Q_OBJECT
public:
    TFEntDemirbas();

    QTabBar *tCtDemirbas = nullptr; // the kinds
    QTabBar *tCtAy = nullptr;       // the months of the depreciation
    QPushButton *BitBtn23 = nullptr, *BitBtn21 = nullptr;
    QPushButton *SBMuhasebeIsaretiniKaldir = nullptr, *SBMuhasebeIsaretiniKoy = nullptr;
    QCheckBox *CBGoster = nullptr, *CBTekFis = nullptr, *CBSecilenler = nullptr;
    QAction *AylkAmortismanlemleri1 = nullptr;

    // The posting kind of the chosen tab; nullopt on "&HEPSİ" and "&Entegre Olanlar".
    std::optional<AssetPosting::Kind> ChosenKind() const;
    int ChosenMonth() const;

    void tCtDemirbasChange();
    void BitBtn23Click();
    void SBMuhasebeIsaretiniKaldirClick();
    void SBMuhasebeIsaretiniKoyClick();
    void AylkAmortismanlemleri1Click();
    void BitBtn21Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reopen();
};
