/*
 * Builds the dialog that numbers a period's journal vouchers and runs the numbering when its
 * button is pressed. FormShow fills the start date, end date and first number from the shared
 * FSDM, so the range opens ending on the last day of PeriodStart's month. NumberVouchers checks
 * the typed first number, hands the range to JournalNumbering and has showLastVoucher display the
 * outcome before it asks about replacing the voucher numbers. The start date on screen is for
 * reading only in effect: the numbering takes PeriodStart itself.
 */
#include "TFYevmiyeNo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "BookWidgets.h"
#include "JournalNumbering.h"
#include "TFSDM.h"
#include "db/SqlDialect.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

TFYevmiyeNo::TFYevmiyeNo()
{
    setObjectName(u"FYevmiyeNo"_s);
    setWindowTitle(u"Yevmiye Madde Numarası Verme"_s);
    Panel2->setText(u"Yevmiye Madde Numarası Verme"_s);
    BtnPost->hide();
    BtnVazgec->setText(u"&Kapat"_s);
    BtnVazgec->setObjectName(u"BtnKapat"_s);
    QFormLayout *form = formLayout();
    EIlkTarih = ShownEdit(u"EIlkTarih"_s, Panel3);
    form->addRow(u"İlk Tarih"_s, EIlkTarih);
    DTPSonTarih = new DateEdit(Panel3);
    DTPSonTarih->setObjectName(u"DTPSonTarih"_s);
    DTPSonTarih->setCalendarPopup(true);
    DTPSonTarih->setDisplayFormat(WorkstationLocale::shortDateFormat());
    form->addRow(u"Son Tarih"_s, DTPSonTarih);
    EIlkYevNo = ShownEdit(u"EIlkYevNo"_s, Panel3);
    form->addRow(u"İlk Yevmiye No"_s, EIlkYevNo);
    auto *group = new JournalVoucherGroup(Panel3);
    // These are copies of the group's own pointers; the form makes no second set of controls.
    EFisTuru = group->EFisTuru;
    EFisTarihi = group->EFisTarihi;
    EFisAciklamasi = group->EFisAciklamasi;
    EFisNo = group->EFisNo;
    EYevNo = group->EYevNo;
    Fisler = group;
    form->addRow(group);
    LSayi = new QLabel(Panel3);
    LSayi->setObjectName(u"LSayi"_s);
    form->addRow(LSayi);
    PB = new QProgressBar(Panel3);
    PB->setObjectName(u"PB"_s);
    PB->setValue(0);
    form->addRow(PB);
    BtnNumaraVer = new QPushButton(u"Numara Ver"_s, Panel3);
    BtnNumaraVer->setObjectName(u"BtnNumaraVer"_s);
    form->addRow(BtnNumaraVer);
    connectGuarded(BtnNumaraVer, &QPushButton::clicked, this, [this] { NumberVouchers(); });
}

void TFYevmiyeNo::FormShow()
{
    TFSimple::FormShow();
    EIlkTarih->setText(WorkstationLocale::dateText(FSDM->PeriodStart));
    EIlkYevNo->setText(FSDM->GetSetting(u"Yevmiye"_s, u"Ilk fis numarasi"_s, u"000001"_s));
    DTPSonTarih->setDate(TFSDM::LastDayOfMonth(FSDM->PeriodStart));
    DTPSonTarih->setFocus();
}

bool TFYevmiyeNo::NumberVouchers()
{
    const QString first = EIlkYevNo->text();
    // Checked before the numbering starts, so a text that does not parse ends here with a message
    // and no voucher is touched.
    if (!JournalNumbering::ParseFirstNumber(first, nullptr)) {
        FSDM->ShowError(JournalNumbering::NotANumberText(first));
        return false;
    }
    const QDate from = FSDM->PeriodStart;
    const QDate to = DTPSonTarih->date();
    const JournalNumbering::Policy policy = JournalNumbering::MainProgramPolicy();
    int count = 0;
    {
        // The inner scope ends the wait cursor before the messages and questions below appear.
        const WaitCursor wait;
        count = JournalNumbering::Number(FSDM->DB, from, to, first, FSDM->UserCode, policy);
    }
    showLastVoucher(count, from, to);
    FSDM->ShowInfo(u"Numaralandırma İşlemi Tamamlandı"_s);
    // Evaluated left to right: the policy must offer the replacement, and a No to the first
    // question skips the second. The replacement covers the same dates that were just numbered.
    if (policy.offersNumberReplacement &&
        FSDM->AskYesNo(u"Fiş Numaraları, Yevmiye Numaraları ile değiştirilsin mi?"_s) &&
        FSDM->AskYesNo(u"Tüm Fiş Numaraları Yevmiye Numaraları ile değiştirilecek ve eski fiş "
                       "numaralarınıza bir daha ulaşamayacaksınız. Fiş Numaralarını Yevmiye "
                       "Numaraları ile değiştirmek istediğinizden Emin misiniz?"_s)) {
        JournalNumbering::ReplaceVoucherNumbers(FSDM->DB, from, to);
        FSDM->ShowInfo(u"Fiş Numaraları, Yevmiye Numaraları ile Değiştirildi."_s);
    }
    return true;
}

// The last numbered voucher in the group, the count beside the bar.
void TFYevmiyeNo::showLastVoucher(int count, const QDate &from, const QDate &to)
{
    // A maximum of 0 would turn the bar into Qt's endless busy display, so a count of 0 shows as 0
    // of 1. With 12 vouchers the bar is full at 12 of 12 and the label reads 12/12.
    PB->setMaximum(qMax(count, 1));
    PB->setValue(count);
    LSayi->setText(QString::number(count) + QLatin1Char('/') + QString::number(count));
    const SqlDialect &d = FSDM->DB.dialect();
    // YEVNO is text, so the order looks at its length first: on one date "1000000" must rank above
    // "999999", which plain text order would reverse.
    Fisler->showVoucher(u"TARIH BETWEEN %1 AND %2 AND YEVNO IS NOT NULL AND YEVNO <> ''"_s.arg(
                            d.dateLiteral(from), d.dateLiteral(to)),
                        u"TARIH DESC, LENGTH(YEVNO) DESC, YEVNO DESC"_s);
}
