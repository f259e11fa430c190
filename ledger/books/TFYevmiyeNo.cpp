#include "TFYevmiyeNo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

#include "JournalNumbering.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

QLineEdit *readOnly(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Shown, not typed into: Enter goes from "Son Tarih" to "Numara Ver".
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

TFYevmiyeNo::TFYevmiyeNo()
{
    setObjectName(u"FYevmiyeNo"_s);
    setWindowTitle(u"Yevmiye Madde Numarası Verme"_s);
    Panel2->setText(u"Yevmiye Madde Numarası Verme"_s);
    BtnPost->hide();
    BtnVazgec->setText(u"&Kapat"_s);
    BtnVazgec->setObjectName(u"BtnKapat"_s);
    QFormLayout *form = formLayout();
    EIlkTarih = readOnly(u"EIlkTarih"_s, Panel3);
    form->addRow(u"İlk Tarih"_s, EIlkTarih);
    DTPSonTarih = new QDateEdit(Panel3);
    DTPSonTarih->setObjectName(u"DTPSonTarih"_s);
    DTPSonTarih->setCalendarPopup(true);
    DTPSonTarih->setDisplayFormat(WorkstationLocale::shortDateFormat());
    form->addRow(u"Son Tarih"_s, DTPSonTarih);
    EIlkYevNo = readOnly(u"EIlkYevNo"_s, Panel3);
    form->addRow(u"İlk Yevmiye No"_s, EIlkYevNo);
    auto *group = new QGroupBox(u"&Muhasebe Fişleri"_s, Panel3);
    auto *g = new QFormLayout(group);
    EFisTuru = readOnly(u"EFisTuru"_s, group);
    EFisTarihi = readOnly(u"EFisTarihi"_s, group);
    EFisAciklamasi = readOnly(u"EFisAciklamasi"_s, group);
    EFisNo = readOnly(u"EFisNo"_s, group);
    EYevNo = readOnly(u"EYevNo"_s, group);
    g->addRow(u"Fiş Türü"_s, EFisTuru);
    g->addRow(u"Fiş Tarihi"_s, EFisTarihi);
    g->addRow(u"Fiş Açıklaması"_s, EFisAciklamasi);
    g->addRow(u"Fiş No"_s, EFisNo);
    g->addRow(u"Yev.No"_s, EYevNo);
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
    if (!JournalNumbering::ParseFirstNumber(first, nullptr)) {
        FSDM->ShowError(u"'"_s + first + u"' geçerli bir tam sayı değil."_s);
        return false;
    }
    const QDate from = FSDM->PeriodStart;
    const QDate to = DTPSonTarih->date();
    TFSDM::BeginWaitCursor();
    int count = 0;
    try {
        count = JournalNumbering::Number(FSDM->DB, from, to, first, FSDM->UserCode);
    } catch (...) {
        TFSDM::EndWaitCursor();
        throw;
    }
    TFSDM::EndWaitCursor();
    showLastVoucher(count, from, to);
    FSDM->ShowInfo(u"Numaralandırma İşlemi Tamamlandı"_s);
    if (FSDM->AskYesNo(u"Fiş Numaraları, Yevmiye Numaraları ile değiştirilsin mi?"_s) &&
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
    PB->setMaximum(qMax(count, 1));
    PB->setValue(count);
    LSayi->setText(QString::number(count) + QLatin1Char('/') + QString::number(count));
    QSqlQuery q = FSDM->DB.exec(
        u"SELECT FISTURU, TARIH, ACIKLAMA, FISNO, YEVNO FROM FIS WHERE TARIH BETWEEN ? AND ? AND "
        "YEVNO IS NOT NULL AND YEVNO <> '' ORDER BY TARIH DESC, LENGTH(YEVNO) DESC, YEVNO DESC "
        "LIMIT 1"_s,
        {FSDM->DB.toStored(from, ColumnType::Date), FSDM->DB.toStored(to, ColumnType::Date)});
    if (!q.next())
        return;
    EFisTuru->setText(q.value(0).toString());
    EFisTarihi->setText(WorkstationLocale::dateText(
        SqlConnection::fromStored(q.value(1), ColumnType::Date).toDate()));
    EFisAciklamasi->setText(q.value(2).toString());
    EFisNo->setText(q.value(3).toString());
    EYevNo->setText(q.value(4).toString());
}
