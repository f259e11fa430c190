#pragma once
#include <QDate>

#include "TFSimple.h"

class JournalVoucherGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Yevmiye Madde Numarası Verme": journal numbers for the vouchers of the work period up to
// a chosen date, then, on two Yes answers, the voucher numbers replaced by them.
class TFYevmiyeNo : public TFSimple
{
    Q_OBJECT
public:
    TFYevmiyeNo();

    QLineEdit *EIlkTarih = nullptr;
    QDateEdit *DTPSonTarih = nullptr;
    QLineEdit *EIlkYevNo = nullptr;
    QLineEdit *EFisTuru = nullptr;
    QLineEdit *EFisTarihi = nullptr;
    QLineEdit *EFisAciklamasi = nullptr;
    QLineEdit *EFisNo = nullptr;
    QLineEdit *EYevNo = nullptr;
    JournalVoucherGroup *Fisler = nullptr;
    QLabel *LSayi = nullptr;
    QProgressBar *PB = nullptr;
    QPushButton *BtnNumaraVer = nullptr;

    void FormShow() override;
    // "Numara Ver"; true when the numbers were given.
    bool NumberVouchers();

private:
    void showLastVoucher(int count, const QDate &from, const QDate &to);
};
