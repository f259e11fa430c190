#pragma once
#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "forms/TFStdDev.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// "Muhasebe Fişleri Aktarım Formu": the vouchers of the transfer company ("Aktarim Database"
// of Database.Ini), read through its own connection, listed by date and special code and
// copied into the company.
class TFMuhFisAktarim : public TFStdDev
{
    Q_OBJECT
public:
    TFMuhFisAktarim();
    ~TFMuhFisAktarim() override;

    TSarvonaDB AktarDB;
    TDDSet tDBGSource;
    QDateEdit *DTBas = nullptr, *DTBit = nullptr;
    QComboBox *COzelkod = nullptr;
    QRadioButton *RBSecili = nullptr, *RBTumu = nullptr;
    QCheckBox *CBSil = nullptr; // "Varolan Fişler Silinsin"
    QLabel *LSirket = nullptr, *PDurum = nullptr;
    QPushButton *BtnFisleriBul = nullptr, *BitBtn11 = nullptr;

    // Connects AktarDB to the database Database.Ini names; tells when none is named.
    void ConnectSource();
    void FormShow();
    void BtnFisleriBulClick();
    void BitBtn11Click(); // the copy
    void RequeryList() override;
    void AYenileExecute() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    void say(const QString &text);
};

// "Muhasebe Fişleri Alınacak ENTEGRASYON Şirketini Belirle": the user picks the transfer
// company, which is recorded under "Aktarim Database" and connected in the open window.
void SelectVoucherTransferCompany();
