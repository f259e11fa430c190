/*
 * Asks for a date range and hands it, with the delete choice, to VoucherTransfer on the program's
 * own connection. Both dates are set again whenever FormShow runs, while the delete box is set
 * once, at construction, and keeps the user's choice while the form lives.
 */
#include "TFAktarTarih.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "TFSDM.h"
#include "VoucherTransfer.h"
#include "forms/FormEditors.h"

using namespace Qt::StringLiterals;

TFAktarTarih::TFAktarTarih()
{
    setObjectName(u"FAktarTarih"_s);
    setWindowTitle(u"Aktarım Tarihi"_s);
    Panel2->setText(u"Aktarım Tarihi"_s);
    BtnPost->setText(u"&Aktar"_s);
    BtnVazgec->setText(u"&Kapat"_s);
    QFormLayout *form = formLayout();
    auto *text = new QLabel(u"Aktarım yapılacak tarih aralığını seçiniz."_s, Panel3);
    text->setObjectName(u"Label1"_s);
    form->addRow(text);
    DTIlk = namedDateEdit(Panel3, "DTIlk", u"dd MMMM yyyy dddd"_s);
    form->addRow(u"İlk Tarih"_s, DTIlk);
    DTSon = namedDateEdit(Panel3, "DTSon", u"dd MMMM yyyy dddd"_s);
    form->addRow(u"Son Tarih"_s, DTSon);
    CBSil = new QCheckBox(u"Aktarmadan Önce A fişleri silinsin"_s, Panel3);
    CBSil->setObjectName(u"CBSil"_s);
    CBSil->setChecked(true);
    form->addRow(CBSil);
}

void TFAktarTarih::FormShow()
{
    TFSimple::FormShow();
    const QDate today = TFSDM::GetProgramDate();
    // The whole month of the program date is offered: 15 February 2024 gives 1 to 29 February.
    DTIlk->setDate(TFSDM::FirstDayOfMonth(today));
    DTSon->setDate(TFSDM::LastDayOfMonth(today));
}

void TFAktarTarih::BtnPostClick()
{
    Transfer();
}

bool TFAktarTarih::Transfer()
{
    TFSDM &sdm = *FSDM;
    try {
        VoucherTransfer::Run(sdm.DB, DTIlk->date(), DTSon->date(), CBSil->isChecked());
    } catch (const DbError &e) {
        // A database error becomes a message and a false result; other exceptions pass through to
        // the caller.
        sdm.ShowInfo(u"AKTARMADI : "_s + e.message());
        return false;
    }
    sdm.ShowInfo(u"Aktardı."_s);
    return true;
}
