#pragma once
#include "StockCards.h"
#include "forms/TFStdDev.h"

class QLabel;
class QPushButton;
class QTabBar;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// The stock cards "Stok Liste": code and name, group, four units with their factors, prices,
// VAT rates and discounts, shelf and label data; the card's barcodes as the lines of the
// record page; its movements with the balance panel on the detail page, one tab per
// warehouse it moved in. The list's balance columns are computed only when "Stok"/"Tablo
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

    // --- record page
    TDBEdit *EKodu = nullptr, *EBarkod = nullptr, *EAdi = nullptr;
    TDBLookupComboBox *EGrup = nullptr;
    TDBComboBox *EBirim[4] = {}, *ETuru = nullptr;
    QPushButton *BtnKodVer = nullptr, *BtnGrup = nullptr, *BtnBarkodOlustur = nullptr,
                *BtnSonAlis = nullptr;
    QLabel *LSube = nullptr, *LKalanMiktar = nullptr;

    // --- detail page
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
    void FillWarehouseTabs();
    void WarehouseTabChanged();
    void KartBakiye(); // the balance panel over the movements shown

    // Showing the detail page fills the warehouse tabs of the current card first.
    void PCChange() override;

protected:
    // Showing opens the group picker's list; it is read again after the group list.
    void showEvent(QShowEvent *event) override;

private:
    void buildRecordPage();
    void buildDetailPage();
    void newCard(TDDSet &d);
    void beforePost(TDDSet &d);
    void beforeDelete(TDDSet &d);
    void calcBalances(TDDSet &d);
    void showRemaining();
    qint64 currentId() const;
    QVector<qint64> m_tabDepots;
    QString m_codedGroup;
};
