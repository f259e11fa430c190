/*
 * Declares the form that lists documents by kind and state and posts them through the
 * OwnDocumentPosting it owns. The handlers take no arguments: they read the widgets, BranchCode
 * and StateFilter, and most end in RequeryList. FormShow runs once, at the first showing, and
 * prepares what the others rely on.
 */
#pragma once
#include <memory>

#include "forms/TFStdDev.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabBar;
class OwnDocumentPosting;

// "Entegrasyon": the documents typed into this system, listed by kind and posting state, and
// their posting into ledger vouchers, with the posted marks changed by hand behind the mark
// password.
class TFEntOMK : public TFStdDev
{
    Q_OBJECT
public:
    TFEntOMK();
    ~TFEntOMK() override;

    QTabBar *tcTur = nullptr, *tcEntDurum = nullptr;
    QComboBox *DBLSubeSec = nullptr, *cbOzelKod = nullptr;
    QDateEdit *DTIlk = nullptr, *DTSon = nullptr, *DTOzetIlk = nullptr, *DTOzetSon = nullptr;
    QCheckBox *CBSeciliKayitlar = nullptr;
    QPushButton *BtnKayitlariBul = nullptr, *BtnPost = nullptr, *BtnVazgec2 = nullptr;
    QPushButton *SBMuhasebeIsaretiniKaldir = nullptr, *SBMuhasebeIsaretiniKoy = nullptr;
    QPushButton *sbEntKodlari = nullptr, *sbOzetGoster = nullptr;
    QPushButton *BtnAdet = nullptr, *BitBtn2 = nullptr;
    QWidget *TSOzet = nullptr;
    QLabel *LAlis = nullptr, *LSatis = nullptr, *LCekGiris = nullptr, *LCekCikis = nullptr,
           *LCari = nullptr;

    // Empty lists the documents of all branches but stops RunPosting.
    QString BranchCode;
    // Condition on the document's mark, replaced by tcEntDurumChange whenever the state tab
    // changes.
    QString StateFilter = u"DURUM = 0 "_s;

    void FormShow();
    void tcTurChange();
    void tcEntDurumChange();
    void RunPosting(); // "Entegre Et"
    void SBMuhasebeIsaretiniKaldirClick();
    void SBMuhasebeIsaretiniKoyClick();
    void sbEntKodlariClick();
    void sbOzetGosterClick();
    void BtnAdetClick();
    void BitBtn2Click();
    void DBLSubeSecClick();
    void ClearBranch();

    void RequeryList() override;
    // The object belongs to the form, so the reference is good only as long as the form lives.
    OwnDocumentPosting &posting() { return *m_posting; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askMissingVatAccounts();
    void offerListRefresh();
    int kind() const;
    QList<int> pickedRows() const;

    std::unique_ptr<OwnDocumentPosting> m_posting;
    // Keeps FormShow from running again when a hidden form is shown once more.
    bool m_shown = false;
};
