#pragma once
#include <QHash>
#include <QVariant>

#include "InvoiceDocument.h"
#include "documents/DocumentShortcuts.h"
#include "forms/DocumentWindow.h"
#include "forms/TFStdOMK.h"

class GridView;
class QAction;
class QLineEdit;
class QMenu;
class QTabWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBLabel;
class TDBLookupComboBox;

// The invoice window "Fatura": the list of FATURA, the record page with the head, the lines
// of FATISL and the lower pages "Ek Bilgiler", "Ödeme Sekli" (the linked payments) and "KDV
// ve Kom" (the VAT summary). What the invoice does with what is typed, its totals and its
// save are the invoice document's (InvoiceDocument); the window binds its controls to the
// document's datasets, moves the focus where the document asks, and opens the pickers.
class TFSSAFATURA : public DocumentWindow<TFStdOMK, InvoiceDocument>
{
    Q_OBJECT
public:
    TFSSAFATURA();

    // The invoice's lines, the lines of the record page.
    TDDSet *tFaturaIsl = nullptr;

    // --- record page
    TDBLookupComboBox *ECari = nullptr, *ETur = nullptr, *EDepo = nullptr, *EDoviz = nullptr,
                      *EFatGrup = nullptr, *ESatisT = nullptr, *EBayi = nullptr;
    TDBDateEdit *ETarih = nullptr, *EVade = nullptr;
    TDBEdit *EFatNo = nullptr, *EKur = nullptr, *EAciklama = nullptr, *ESube = nullptr;
    TDBEdit *EInd1 = nullptr, *EIndOran2 = nullptr, *EInd3 = nullptr, *EEk1 = nullptr,
            *EEkOran2 = nullptr, *EEk3 = nullptr;
    TDBLabel *LToplam = nullptr, *LSind = nullptr, *LKdv = nullptr, *LGToplam = nullptr,
             *LOnakit = nullptr, *LVPara = nullptr;
    QLineEdit *EKartNo = nullptr;
    TDBCheckBox *CBYazOnay = nullptr; // "Yazdırma Onaylı", shown when printing needs it
    QPushButton *BNoVer = nullptr, *SBKDV = nullptr, *SpeedButton8 = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton3 = nullptr; // salespeople, dealers
    QTabWidget *PCEk = nullptr;
    QWidget *TSEk = nullptr, *TSOdeme = nullptr, *TSKdv = nullptr;
    GridView *DBGrid1 = nullptr, *DBGKdv = nullptr;
    QPushButton *BitBtn2 = nullptr, *BitBtn11 = nullptr, *SBIslem = nullptr;
    QPushButton *BitBtn13 = nullptr; // "İrsaliye Seç"
    QWidget *TSAciklama = nullptr;   // "Açıklamalar": the cancellation and its reason
    TDBCheckBox *CBIptal = nullptr;
    TDBEdit *EIptalAciklama = nullptr;

    // --- menu items
    QMenu *MIslemler = nullptr;
    QAction *CariListesi1 = nullptr, *CariKartIncele1 = nullptr, *YeniCariKartA1 = nullptr,
            *StokListesi1 = nullptr, *StokKartIncele1 = nullptr, *YeniStokKartiA1 = nullptr,
            *MuhasebeKodu1 = nullptr, *YenidemeGir1 = nullptr, *demeListesindenSe1 = nullptr,
            *rnEtiketleriniBas1 = nullptr,  // "Ürün Etiketlerini Bas"
                *opluFaturaBasm1 = nullptr; // "Toplu Fatura &Basımı"

    // --- operations
    // The pick lists of a line's unit and unit price cells (the document's for its card).
    QStringList UnitChoices(int line);
    QStringList PriceChoices(int line);
    void UpdateInvoicePayments();
    void ReopenPayments();
    bool PaymentsPageShown() const;
    void BNoVerClick();
    void EKartNoExit();
    void SBKDVClick();
    void PCEkChange();
    void BitBtn2Click();  // "Ödeme Sil"
    void BitBtn11Click(); // "Faturadan Ayır"
    void BitBtn13Click(); // a waybill taken over
    void rnEtiketleriniBas1Click();
    // The selected invoices (two or more; else the current one) on the text template
    // "FATURA.Rpf"; those print approval blocks are left out.
    void BtnDetayClick() override;
    // The selected invoices on the report the form's layout file names.
    void opluFaturaBasm1Click();
    void YenidemeGir1Click();
    void DBGrid1DblClick();
    void demeListesindenSe1Click();
    void CariListesi1Click();
    void CariKartIncele1Click();
    void YeniCariKartA1Click();
    void StokListesi1Click();
    void StokKartIncele1Click();
    void YeniStokKartiA1Click();
    void SpeedButton1Click(); // the salespeople's table, then their picker read again
    void SpeedButton3Click(); // the dealers' table, then their picker read again
    // The current head's id, sign, grand total and paid sum (0 without a head).
    qint64 CurrentFatId() const;
    double HeadValue(const char *field) const;

    void NewRecClick() override;
    void EditRecClick() override;
    bool BtnKaydetClick() override;
    void BtnVazgecClick() override;
    void KayitSil() override;
    void PCChange() override;
    void PrintRecClick() override;
    void SatirSil() override;
    void CloneRecClick() override;
    // The cancellation's reason on its own page, shown first.
    void FocusField(const QString &field) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Arrived in the lines: a head field still empty takes the focus, else a line is begun.
    bool LinesArrived() override;
    // "Detay" prints the text template; the list has no detail page.
    bool HasDetailAction() const override { return true; }

private:
    void buildDataSets();
    void buildRecordPage();
    void buildLowerPages();
    void buildMenu();
    qint64 stockOfLine(int line) const;
    void updateShortcuts();
    // Entering the lines: the first head field still empty takes the focus instead.
    bool focusMissingHeadField();
    void paintLinesGrid();
    bool printApproved() const;
    DocumentShortcuts::Target shortcutTarget();
    // On while the waybill import puts the user into the lines: that move begins no line of
    // its own, which the import's first line would have to post empty.
    bool m_importingWaybill = false;
    QString setting(const QString &key, const QString &def) const;
    bool m_starting = false; // a new record being opened
};
