/*
 * Asks for a password and leaves the answer in two global variables, which the next entry
 * overwrites, so a caller has to read them before the dialog is used again.
 */
#include "TFSifreGir.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFSifreGir::TFSifreGir(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FSifreGir"_s);
    setWindowTitle(u"Şifre Giriş"_s);
    ESifre = new QLineEdit(Panel3);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    clientLayout()->addWidget(ESifre);
    BtnPost->setText(u"&Tamam"_s);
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
    // The answer is stored before the base call, which ends the dialog with done(1), so it is
    // ready when the caller goes on.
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
