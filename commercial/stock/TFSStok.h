#pragma once
#include "StockCards.h"
#include "forms/TFStdDev.h"

class GridView;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// The stock cards "Stok Liste": code and name, group, four units with their factors, prices,
// VAT rates and discounts, shelf and label data; its movements with the balance panel on the
// detail page, one tab per warehouse it moved in, within the branch picked above them. Three
// more pages: the production recipe (F2), the card's barcodes (F3) and the minimum and
// optimal levels per warehouse. The captions of the extra label fields and of the barcode
// are the user's, clicked and named; the card's labels print in its label design.
// The list's balance columns are computed only when "Stok"/"Tablo
// Acılınca Tüm Bakiyeleri Hesapla" is "1", for the rows read.
//
// Opened in picker mode it returns the chosen card's STOKID; with start mode 1 or 2 and a
// filter on STOKID it shows one card. The window's own rules are the StockCards routines.
class TFSStok : public TFStdDev
{
    Q_OBJECT
public:
    TFSStok();

    TDDSet *tGrup = nullptr, *tBarkod = nullptr, *qHareket = nullptr;
    TDDSet *tRecete = nullptr, *tSDepo = nullptr;
    TDDSet *tStokTum = nullptr, *tDepoList = nullptr; // the lookups of the two pages

    // --- record page
    TDBEdit *EKodu = nullptr, *EBarkod = nullptr, *EAdi = nullptr;
    TDBLookupComboBox *EGrup = nullptr;
    TDBComboBox *EBirim[4] = {}, *ETuru = nullptr;
    QPushButton *BtnKodVer = nullptr, *BtnGrup = nullptr, *BtnBarkodOlustur = nullptr,
                *BtnSonAlis = nullptr;
    QLabel *LSube = nullptr, *LKalanMiktar = nullptr;
    // The extra label fields' captions (EK1..EK5) and the barcode's, named by the user.
    QLabel *LEk[5] = {}, *Label60 = nullptr;
    TDBEdit *EEtiketTipi = nullptr; // ETIKETTIPI: the label design 1 to 9

    // --- recipe, barcode and warehouse-level pages, and the menu items that show them
    QWidget *TSRecete = nullptr, *TSBarkod = nullptr, *TSSDepo = nullptr;
    GridView *DBRecete = nullptr, *DBBarkod = nullptr, *DBSDepo = nullptr;
    QPushButton *BtnReceteKapat = nullptr, *BtnBarkodKapat = nullptr, *BtnSDepoKapat = nullptr;
    QAction *MReceteler = nullptr, *MBarkodlar = nullptr, *MSDepolar = nullptr;
    QAction *MBarkodBas = nullptr, *MBarkodDizayn = nullptr;

    // --- detail page
    QComboBox *DBLSube = nullptr; // the branch of the movements; a user's own branch fixed
    QTabBar *TabDepo = nullptr;
    QLabel *LGirenAdet = nullptr, *LGirenTutar = nullptr, *LGirenFiyat = nullptr,
           *LCikanAdet = nullptr, *LCikanTutar = nullptr, *LCikanFiyat = nullptr,
           *LKalanAdet = nullptr, *LKalanTutar = nullptr, *LKalanFiyat = nullptr,
           *LAgirlikli = nullptr, *LKarTutar = nullptr, *LSatisKari = nullptr;

    bool ListBalances = false; // "Stok"/"Tablo Acılınca Tüm Bakiyeleri Hesapla"
    bool VatRequired = false;  // "Stok"/"KDV Oranı Girişi Zorunlu"

    // --- the card's operations
    void KodVerClick();        // "Kod Ver": the group's next code into KODU and BARKOD
    void BarkodOlusturClick(); // "Barkod Oluştur": one barcode per filled unit
    void SonAlisFiyatiClick(); // "Son Alış Fiyatını İşle"
    void GrupClick();          // the group list, then the group picker read again
    // "Barkod Bas": the current card's labels on the barcode printer ("Barkod"/"Standart
    // Barkod Printer Adı"), the text template "BEtiket" + its label type + ".RPF" over the
    // card and its barcodes, as many copies as asked. A card without a type is asked one.
    void BarkodBas();
    // "Barkod Etiket Dizayn": the card's label template opened for editing.
    void BarkodEtiketDizayn();
    void FillWarehouseTabs();
    void WarehouseTabChanged();
    void KartBakiye(); // the balance panel over the movements shown
    void BranchChanged();
    QString PickedBranch() const;

    // "F2 : Üretim Reçetesi", "F3 : Barkod Tanımları", "F4: Depo Asgari Miktarları ": a card
    // being entered is saved first and stays in edit.
    void ShowRecipePage();
    void ShowBarcodes();
    void ShowLevelsPage();
    // "Kapat" of the extra pages: the line being typed is saved (an untouched one dropped),
    // back to the card while it is edited, else to the list; the page's rows are closed.
    void CloseExtraPage();
    // The caption of a label field asked anew ("Yeni Alan Adı") and kept in the settings.
    void RenameLabel(QLabel *label);
    static const QString kLabelSection; // "Stok Alan Etiketleri"

    // Showing the detail page fills the warehouse tabs of the current card first.
    void PCChange() override;
    // On an extra page "Kapat" (and Esc) closes that page only.
    void KapatExecute() override;
    // The card, its barcodes and its movements are the reports' data.
    QList<TDDSet *> ReportDataSets() override;
    // A barcode line being typed is saved with the card.
    bool AKaydetExecute() override;

protected:
    // Showing opens the group picker's list; it is read again after the group list.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPage();
    void buildDetailPage();
    void buildExtraPages();
    void saveInsertedCard();
    void showExtraPage(QWidget *page, TDDSet *rows, GridView *grid);
    bool onExtraPage() const;
    // The line being typed on the extra page shown saved (an untouched one dropped) and the
    // page's rows closed; false when the line was refused and the page stays.
    bool leaveExtraPage();
    std::optional<int> labelType();
    void readCardBarcodes();
    void fillBranches();
    void readLabelCaptions();
    void newCard(TDDSet &d);
    void beforePost(TDDSet &d);
    void beforeDelete(TDDSet &d);
    void calcBalances(TDDSet &d);
    void showRemaining();
    qint64 currentId() const;
    QVector<qint64> m_tabDepots;
    QString m_codedGroup;
    bool m_fillingBranches = false;
    bool m_tabPicked = false; // a warehouse tab was chosen since the tabs were filled
};
