#pragma once
#include "forms/TFStdOMK.h"

class QComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
namespace ChequeRules {
struct Totals;
}

// "Çek Senet Bordro": the slips that move cheques and notes between the business and one
// account: receipt ("GIRIS"), issue ("CIKIS"), payment of own cheques ("ODEME") and
// collection of customers' cheques ("TAHSILAT"). The kind comes from ChequeSlipKind when
// the window is made; a stored slip works with its own TIP. Saving a slip gives its cheques
// their state, deleting it takes that back (ChequeRules).
class TFCekBordro : public TFStdOMK
{
    Q_OBJECT
public:
    TFCekBordro();

    TDDSet *tLines = nullptr;  // CEKISL of the slip
    TDDSet *tCekler = nullptr; // the slip's cheques, read by the lines
    TDBDateEdit *DBTarih = nullptr, *DBVade = nullptr;
    TDBEdit *DBTip = nullptr, *DBEno = nullptr, *DBAciklama = nullptr, *DBBordroNo = nullptr,
            *DBToplam = nullptr, *DBDovizKodu = nullptr, *DBDToplam = nullptr;
    TDBLookupComboBox *DBOzelKod = nullptr, *DBLSube = nullptr, *DBCari = nullptr,
                      *DBCekHesabi = nullptr;
    QComboBox *RGHesap = nullptr; // "Cari", "Banka", "Kasa", "Diğer"
    QPushButton *BtnCari = nullptr, *BtnCekEkle = nullptr, *BtnCekSec = nullptr,
                *BtnDegistir = nullptr, *BtnCogalt = nullptr;

    // The kind this slip works with: the stored TIP of the record shown, else the kind the
    // window was made for.
    QString Kind() const;
    qint64 SlipId() const;
    qint64 AccountId() const;
    QString AccountTitle() const;

    // A cheque becomes a line of this slip (saved at once); the lines and totals follow.
    void AddCheque(qint64 cekId);
    // A saved slip of the kind for the cheques (payment: the bank account), with its lines,
    // totals and states, in one transaction; its id.
    static qint64 MakeSlip(const QString &kind, qint64 cariId, const QDate &date,
                           const QList<qint64> &cekIds);

    bool BtnKaydetClick() override;
    void KayitSil() override;
    void EditRecClick() override;
    void RecordNoShow() override;
    // "Satır Sil": a line taken off the slip (ChequeRules::DeleteLine), then the totals.
    void SatirSil() override;

    void RGHesapClick();
    void BtnCekEkleClick();
    void BtnCekSecClick();
    void BtnDegistirClick();
    void BtnCogaltClick();
    void BtnCariClick();
    // The totals of the lines written into the slip, which is saved.
    void ToplamHesapla();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyKind();
    void applyAccountChoice();
    void reopenLines();
    // Saves a new or changed slip before lines are added to it.
    void ensureSaved();
    void saveRow(bool withStates);
    // The slip's totals into its row (put into edit when it is not).
    void writeTotals(const ChequeRules::Totals &totals);
    bool postedAndRefused();
    // The line chosen in the lines grid made current; false without lines.
    bool moveToCurrentLine();
    QString m_kind;
};
