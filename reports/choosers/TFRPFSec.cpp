#include "TFRPFSec.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/FormActions.h"

using namespace Qt::StringLiterals;

TFRPFSec::TFRPFSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FRPFSec"_s);
    setWindowTitle(u"Formu Seçiniz"_s);
    BtnPost->setText(u"Seçili Olanı &Hazırla"_s);
    BtnVazgec->setText(u"&Vazgeç"_s);
    LB = new QListWidget(this);
    LB->setObjectName(u"LB"_s);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"+"_s);
    SpeedButton1->setToolTip(u"Yeni Rapor Ekle"_s);
    LDosya = new QLabel(this);
    LDosya->setObjectName(u"LDosya"_s);
    LDosya->setVisible(false);
    // Enter on the list takes the chosen layout, as a double click does.
    BtnPost->setDefault(true);
    clientLayout()->addWidget(SpeedButton1, 0, Qt::AlignRight);
    clientLayout()->addWidget(LB, 1);
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { BtnPostClick(); });
}

void TFRPFSec::FormShow()
{
    TFSimple::FormShow();
    LB->setFocus();
}

void TFRPFSec::BtnPostClick()
{
    done(Chosen);
}

void TFRPFSec::BtnVazgecClick()
{
    done(GivenUp);
}

void TFRPFSec::reject()
{
    done(2); // the ordinary cancel of the dialogs
}

void TFRPFSec::SpeedButton1Click()
{
    // No opener names the list's file yet; without one there is nothing to open.
    if (LDosya->text().isEmpty() || !FSDM->CheckSystemPassword())
        return;
    FSDM->OpenInNotepad(LDosya->text());
}
