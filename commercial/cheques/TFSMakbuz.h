#pragma once
#include "ReceiptAmounts.h"
#include "forms/TFStdOMK.h"

class QAction;
class QGroupBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;

// "Serbest Meslek Makbuzu": receipts of services bought from self-employed providers, their
// amounts worked out from whichever amount is typed, the withholding and VAT rates of the
// settings, the cost account of the service kind, and the provider's name and address.
class TFSMakbuz : public TFStdOMK
{
    Q_OBJECT
public:
    TFSMakbuz();

    static inline const QString kSection = u"Serbest Meslek Makbuzu"_s;
    static inline const QString kPosted =
        u"Muhasebeleştirilmiş İşlemler Değişitirilip, Silinemez !"_s;

    TDBEdit *DBMakbuzNo = nullptr, *DBBelgeNo = nullptr, *DBCariAdi = nullptr,
            *DBCariAdres = nullptr, *DBStopajYuzde = nullptr, *DBKdvYuzde = nullptr,
            *DBStopajTutar = nullptr, *DBNetUcret = nullptr, *DBToplam = nullptr,
            *DBKdvTutar = nullptr, *DBBrut = nullptr, *DBAciklama = nullptr;
    TDBDateEdit *DBTarih = nullptr;
    TDBComboBox *DBHizmetTuru = nullptr;
    TDBLookupComboBox *DBLSube = nullptr, *DBCari = nullptr, *DBHesapKodu = nullptr,
                      *DBHesapAdi = nullptr;
    QPushButton *BtnCari = nullptr, *BtnHesapKodu = nullptr, *BtnHesapAdi = nullptr;
    QGroupBox *GBMaliyet = nullptr;
    QAction *CariListesi = nullptr, *CariKartIncele = nullptr, *YeniCariKartAc = nullptr;

    // The checks of a receipt before it is written, in their order (DbError).
    void CheckBeforeSave(TDDSet &d);
    // Works out the amounts from the one typed.
    void AmountTyped(ReceiptAmounts::Typed typed);
    // The cost account of the service kind from the settings, with its warnings.
    void HizmetTuruChange();
    // The provider's name and address onto the receipt.
    void CariChange();

    bool BtnKaydetClick() override;
    void EditRecClick() override;
    void KayitSil() override;

    void BtnCariClick();
    void CariListesiClick();
    void YeniCariKartAcClick();
    void BtnHesapKoduClick();
    void BtnHesapAdiClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setProvider(qint64 cariId);
    void reloadAccounts();
    bool posted();
    bool m_computing = false;
    ReceiptAmounts m_last;
    double m_stopajRate = 22, m_kdvRate = 8;
};
