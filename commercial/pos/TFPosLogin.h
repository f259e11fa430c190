#pragma once
#include "TFSimple.h"

class QComboBox;
class QLineEdit;

// The sale login "Sisteme Giriş": the user and password, the sale warehouse and the sale
// branch. "&Tamam" checks the password as the main login does and makes the user the
// logged-in one, fixing the till's branch and warehouse; "&Vazgeç" ends the program after
// its question.
class TFPosLogin : public TFSimple
{
    Q_OBJECT
public:
    explicit TFPosLogin(QWidget *parent = nullptr);

    QComboBox *EKullanici = nullptr; // "Kullanıcı Kodu": USER, KODU shown by ADI
    QLineEdit *ESifre = nullptr;     // "Şifresi"
    QComboBox *EDepo = nullptr;      // "Satış Deposu": DEPO
    QComboBox *ESube = nullptr;      // "Satış Şubesi": SUBELER

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;
};
