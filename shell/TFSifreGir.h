#pragma once
#include "TFSimple.h"

class QLineEdit;

// The answer of the last password entry: accepted after "&Tamam", and the text entered
// (emptied by "&Vazgeç").
inline bool PasswordDialogAccepted = false;
inline QString PasswordDialogText;

// The password entry "Şifre Giriş" (a caller may give another caption, which the title panel
// then shows): one masked field; Enter is "&Tamam".
class TFSifreGir : public TFSimple
{
    Q_OBJECT
public:
    explicit TFSifreGir(QWidget *parent = nullptr);

    QLineEdit *ESifre = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;
};
