#include "TFSifreGir.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFSifreGir::TFSifreGir(QWidget *parent) : TFSimple(parent)
{
    setObjectName(QStringLiteral("FSifreGir"));
    setWindowTitle(QStringLiteral("Şifre Giriş"));
    ESifre = new QLineEdit(Panel3);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    clientLayout()->addWidget(ESifre);
    BtnPost->setText(QStringLiteral("&Tamam"));
    setDefaultButton(BtnPost);
}

void TFSifreGir::FormShow()
{
    TFSimple::FormShow();
    ESifre->clear();
    ESifre->setFocus(Qt::OtherFocusReason);
}

void TFSifreGir::BtnPostClick()
{
    PasswordDialogAccepted = true;
    PasswordDialogText = ESifre->text();
    TFSimple::BtnPostClick();
}

void TFSifreGir::BtnVazgecClick()
{
    PasswordDialogAccepted = false;
    PasswordDialogText.clear();
    TFSimple::BtnVazgecClick();
}
