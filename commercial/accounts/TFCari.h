#pragma once
#include "CariCardBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class GridView;
class PageLinesModel;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// The counterparties "Cari": the OMK_CARI rows of kind CARI, their card in three pages
// (general, the person, the free fields), the card on file kept protected, the ledger
// account opened for a card, the statement with its average due dates and the linking of
// payments to invoices, and the card's payment and collection plan.
//
// Opened with start mode 1 and "CARIID=" and an id it shows one card; with -1 it makes one,
// and its save leaves the new CARIID in PickedValue.
class TFCari : public CariCardBase
{
    Q_OBJECT
public:
    TFCari();

    // The counterparty group that the invoice form asks for ("ALICI", "SATICI"); the list
    // then shows only that group while "Fatura"/"Cariler Fat.Turune Gore Gelsin" is "1".
    static inline QString InvoiceGroup;

    QTabWidget *PCKart = nullptr;
    TDBEdit *EUnvani = nullptr;
    TDBComboBox *ECGrubu = nullptr, *EFKodu = nullptr;
    TDBLookupComboBox *EHesapAdi = nullptr, *EHesapKodu = nullptr, *ESatisT = nullptr;
    // The card on file: shown opened, stored protected; the security code never stored.
    QLineEdit *EKartNo = nullptr, *EKKSahibi = nullptr, *EKKAy = nullptr, *EKKYil = nullptr,
              *EKKCV2 = nullptr;
    QLabel *LEk[12] = {}; // captions of EK1-5, EKTARIH1-3, EKTUTAR1-4
    QPushButton *BtnYeniHesap = nullptr, *BtnHesap = nullptr, *BtnHesapSec = nullptr,
                *BtnHesapDetay = nullptr, *BtnSatisT = nullptr, *BtnExtre = nullptr,
                *BtnPlan = nullptr;

    // --- statement page
    QLabel *LBorc = nullptr, *LAlacak = nullptr, *LBakiye = nullptr, *LVadeB = nullptr,
           *LVadeA = nullptr, *LVadeD = nullptr, *LOran = nullptr;
    QPushButton *BtnBagla = nullptr, *BtnAyir = nullptr;
    QCheckBox *CBRenkli = nullptr;

    // --- plan page
    QWidget *TSPlan = nullptr;
    GridView *DBPlan = nullptr;
    TDDSet *tPlan = nullptr;
    QPushButton *BtnPlanEkle = nullptr, *BtnPlanYenile = nullptr, *BtnPlanSil = nullptr,
                *BtnPlanKapat = nullptr, *BtnPlanYaz = nullptr;

    bool BtnKaydetClick() override;
    void YeniHesapAc();
    void HesapClick();
    void HesapSecClick();
    void HesapDetayClick();
    void SatisTClick();
    void ExtreClick();
    void FaturayaBagla();
    void FaturadanAyir();
    void ShowPlanPage();
    void ClosePlanPage();
    void DeletePlanRows();
    void PrintPlan();
    void RenameCaption(QLabel *label);
    // The rows picked on the statement page, the current one among them.
    QVector<int> SelectedStatementRows() const;

protected:
    void StatementRead() override;
    void RecordNoShow() override;
    void PCChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCard();
    void buildStatementPanel();
    void buildPlanPage();
    void reopenAccountLookups();
    void showCardOnFile();
    void statementColours();
    PageLinesModel *m_planModel = nullptr;
};
