#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

// "Açılış ve Kapanış Fişleri Hazırlama Formu": the user's branch's year-end closing voucher in
// this company, and the opening voucher of this company from the closing voucher of the
// previous year's company on the same server (or in DB\ of the program folder).
class TFAcKapanis : public TFSimple
{
    Q_OBJECT
public:
    TFAcKapanis();

    QPushButton *BitBtn1 = nullptr; // "Açılış Fişi Parametreleri"
    QPushButton *BitBtn2 = nullptr; // "Kapanış Fişi Parametreleri"
    QLabel *LDurum = nullptr;
    QLabel *LBilgi = nullptr; // "Lütfen Yapacağınız İşlem Türünü Seçiniz"

    QGroupBox *GA = nullptr;
    QLineEdit *EAFisTuru = nullptr;
    QDateEdit *DAFisTarihi = nullptr;
    QLineEdit *EAFisAciklama = nullptr;
    QLineEdit *EASube = nullptr;
    QLineEdit *EASatirAciklama = nullptr;
    QLineEdit *EASirket = nullptr; // "Kapanış Fişinin Alınacağı Şirket"
    QPushButton *BitBtn3 = nullptr;
    QPushButton *btnDegisenHesaplarRaporu = nullptr;

    QGroupBox *GK = nullptr;
    QLineEdit *EKFisTuru = nullptr;
    QDateEdit *DKFisTarihi = nullptr;
    QLineEdit *EKFisAciklama = nullptr;
    QLineEdit *EKSube = nullptr;
    QLineEdit *EKSatirAciklama = nullptr;
    QPushButton *BitBtn4 = nullptr;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void btnDegisenHesaplarRaporuClick();
    // The COUNTER of the last voucher made here (0 when none).
    qint64 LastVoucher() const { return m_lastVoucher; }
    // The accounts of the last "Silinen &Hesaplar Raporu" (SILINENKOD, ACIKLAMA), which
    // SilHesap.FRF prints.
    TDDSet tSilinen;

protected:
    void FormShow() override;

private:
    QString branchText() const;
    QString periodYear() const;
    void setStatus(const QString &text);
    qint64 m_lastVoucher = 0;
};
