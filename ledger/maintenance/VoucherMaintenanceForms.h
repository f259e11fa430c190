#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"
#include "forms/TFStdDev.h"

class GridView;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Silinmiş Muhasebe Fişleri Listesi": the deleted vouchers of the user's branch with their
// lines; the chosen ones are put back into the voucher list.
class TFFisSil : public TFStdDev
{
    Q_OBJECT
public:
    TFFisSil();

    TDDSet *tSatir = nullptr;
    // "Seçili Kayıtları Geri Al" under the list and under the lines.
    QPushButton *BtnGeriAl = nullptr, *BtnGeriAl2 = nullptr;

    // "Seçili Kayıtları Geri Al"; true when vouchers came back.
    bool RestoreSelected();
};

// "Hesap Kodu Değiştirme Formu": every voucher line of one end account moved to another.
class TFKodDegistir : public TFSimple
{
    Q_OBJECT
public:
    TFKodDegistir();

    TDDSet tEski, tYeni;
    GridView *DBGEski = nullptr, *DBGYeni = nullptr;
    QRadioButton *RBEskiKod = nullptr, *RBEskiAd = nullptr, *RBYeniKod = nullptr,
                 *RBYeniAd = nullptr;

    void FormShow() override;
    void BtnPostClick() override;
    // "&Aktarımı Başlat"; true when the lines were moved.
    bool MoveLines();
};

// "Fiş Numaraları Düzenleme Servisi": vouchers renumbered in date order, over all vouchers or
// by branch and kind.
class TFFisnoDuzelt : public TFSimple
{
    Q_OBJECT
public:
    TFFisnoDuzelt();

    QComboBox *CBSube = nullptr, *CBFisTuru = nullptr;
    QProgressBar *PB = nullptr;
    QLabel *LSayi = nullptr;

    void FormShow() override;
    void BtnPostClick() override;
    // "Fiş Numaralarını Düzenle"; true when the vouchers were renumbered.
    bool Renumber();
};
