#pragma once
#include <QHash>
#include <QVariant>

#include "InvoiceRules.h"
#include "forms/TFStdOMK.h"

class GridView;
class PageLinesModel;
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
// of FATISL (saved with the head as one batch) and the lower pages "Ek Bilgiler", "Ödeme
// Sekli" (the linked payments) and "KDV ve Kom" (the VAT summary). New invoices take their
// defaults, head fields and lines react to what is typed (the counterparty's data, the kind's
// sign, the currency's rate, the stock fill-in, the units), and every change ends in the
// totals routine. The save checks, writes and then keeps the payments, the cards' last
// purchase, the plan row, the waybill links and the merge of equal lines; the rules
// themselves are InvoiceRules and InvoicePayments, so that the sale screen shares them.
//
// One instance at a time: the matching form and the sale screen reach it by its name.
class TFSSAFATURA : public TFStdOMK
{
    Q_OBJECT
public:
    TFSSAFATURA();

    // The counterparty price level (1..5) of the counterparty last chosen on an invoice.
    static inline int CounterpartyPriceLevel = 0;
    // The invoice form while one exists.
    static TFSSAFATURA *Instance();

    TDDSet *tFaturaIsl = nullptr, *tCari = nullptr, *TSTOK = nullptr, *tFattur = nullptr,
           *tFatGrup = nullptr, *tDepo = nullptr, *tDoviz = nullptr, *tOdeme = nullptr,
           *qKDV = nullptr, *tMasMer = nullptr, *tSATIST = nullptr, *tBAYI = nullptr,
           *TUCHESAP = nullptr; // the end accounts a line may take (HESAPID, KODU, KODAD)
    // The work row of the record layouts: CBAKHESAPLA (the balance is wanted), CARIBAKIYE and
    // CARIDOVIZKODU of the invoice's counterparty, refreshed after each head is stored.
    TDDSet *tG = nullptr;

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
    PageLinesModel *LinesModel = nullptr;

    // --- menu items
    QMenu *MIslemler = nullptr;
    QAction *CariListesi1 = nullptr, *CariKartIncele1 = nullptr, *YeniCariKartA1 = nullptr,
            *StokListesi1 = nullptr, *StokKartIncele1 = nullptr, *YeniStokKartiA1 = nullptr,
            *MuhasebeKodu1 = nullptr, *YenidemeGir1 = nullptr, *demeListesindenSe1 = nullptr;

    // --- settings read at creation
    bool PrintApproval = false, ExpectedPurchasePrice = false;
    bool Copying = false; // no reactions or recalculations while an invoice is copied
    bool Filling = false; // a new record gets its defaults
    QString GroupFilter;  // "ALICI", "SATICI" or empty

    // --- operations
    void RecalcInvoiceTotals();
    // A recalculation due after stored lines: run on the next turn of the event loop, or
    // at once by FlushTotals (before the totals are read).
    void ScheduleTotals();
    void FlushTotals();
    // The counterparty's currency and, on a sale, its balance into tG (when wanted).
    void RefreshCounterpartyBalance();
    // The pick lists of a line's unit and unit price cells: the card's units, and its five
    // sale prices in the invoice's currency.
    QStringList UnitChoices(int line);
    QStringList PriceChoices(int line);
    void UpdateInvoicePayments();
    // The payments of the current head read again.
    void ReopenPayments();
    bool PaymentsPageShown() const;
    void BNoVerClick();
    void EKartNoExit();
    void SBKDVClick();
    void PCEkChange();
    void BitBtn2Click();  // "Ödeme Sil"
    void BitBtn11Click(); // "Faturadan Ayır"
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

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDataSets();
    void buildRecordPage();
    void buildLowerPages();
    void buildMenu();
    void seedLayout();
    void newInvoice(TDDSet &d);
    void newInvoiceDefaults(TDDSet &d, const QDate &day);
    void headChanged(const QString &field, const QVariant &old);
    void lineChanged(const QString &field);
    void setKind(const QVariant &old);
    void setCurrencyRate();
    void copyCounterparty();
    void fillLineFromStock();
    InvoiceRules::LineContext lineContext() const;
    std::optional<InvoiceRules::LineFill> fillOfLine(int line);
    // The picked card on the current line (a new one in an empty grid).
    void setLineStock(qint64 stokId);
    void narrowCounterparties();
    void updateShortcuts();
    // Entering the lines: the first head field still empty takes the focus instead.
    bool focusMissingHeadField();
    bool saveSteps();
    void paintLinesGrid();
    QString setting(const QString &key, const QString &def) const;
    bool m_reacting = false;
    bool m_totalsDue = false;
    bool m_starting = false;                    // a new record being opened
    mutable InvoiceRules::KeptStatement m_fill; // the lines' fill-in, prepared once
};
