#pragma once
#include "TFSimple.h"

class QLineEdit;

// The password change "Sifre Degistirme": user code, old password and the new one twice.
// "&Değiştir" stores the new password's hash and closes only when the change is made; an
// error leaves the dialog open.
class TFSifreD : public TFSimple
{
    Q_OBJECT
public:
    explicit TFSifreD(QWidget *parent = nullptr);

    QLineEdit *EUser = nullptr;
    QLineEdit *EESifre = nullptr;
    QLineEdit *EYSifre = nullptr;
    QLineEdit *EYSifre2 = nullptr;

protected:
    void BtnPostClick() override;
};
