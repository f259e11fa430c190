/*
 * Lets the user pick a cash account code, a day and a voucher kind, then prints that day's cash
 * book. FormShow loads the account list and resets the date and voucher kind, Compute turns the
 * choices into three statements and opens one dataset for each, and BtnPostClick passes the open
 * datasets to the design. The datasets are members, so they stay open after a print until the next
 * Compute, or until done closes them.
 */
#include "TFKasaDefteri.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "chart/AccountBalances.h"
#include "BookQueries.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

TFKasaDefteri::TFKasaDefteri()
{
    setObjectName(u"FKasaDefteri"_s);
    setWindowTitle(u"Kasa Defteri"_s);
    BtnPost->setText(u"Kasa Defter Basımı"_s);
    // The print is this window's one action: Enter from the last field reaches it.
    BtnPost->setFocusPolicy(Qt::StrongFocus);
    BtnPost->setAutoDefault(true);
    QFormLayout *form = formLayout();
    Kod1 = addAccountRow(Panel3, form, u"Kod1"_s, u"İlk Kod"_s);
    Kod1->NameLabel->setObjectName(u"Aciklama1"_s);
    DTPKasaDefteriTarihi = new DateEdit(Panel3);
    DTPKasaDefteriTarihi->setObjectName(u"DTPKasaDefteriTarihi"_s);
    DTPKasaDefteriTarihi->setCalendarPopup(true);
    DTPKasaDefteriTarihi->setDisplayFormat(WorkstationLocale::shortDateFormat());
    form->addRow(u"Tarih"_s, DTPKasaDefteriTarihi);
    rgFisTuru = new QComboBox(Panel3);
    rgFisTuru->setObjectName(u"rgFisTuru"_s);
    rgFisTuru->addItems({u"MAHSUP"_s, u"TAHSIL/TEDIYE"_s});
    form->addRow(u"Fiş Türü"_s, rgFisTuru);
    qGiren.setObjectName(u"qGiren"_s);
    qCikan.setObjectName(u"qCikan"_s);
    QBakiye.setObjectName(u"QBakiye"_s);
}

void TFKasaDefteri::FormShow()
{
    TFSimple::FormShow();
    Kod1->load(UserAccountCondition(FSDM->UserBranchCode));
    DTPKasaDefteriTarihi->setDate(TFSDM::GetProgramDate());
    rgFisTuru->setCurrentIndex(0);
    FollowLayoutOrder(this);
    Kod1->setFocus();
}

bool TFKasaDefteri::Compute()
{
    const QString code = Kod1->code();
    if (code.isEmpty()) {
        FSDM->ShowInfo(u"Kasa Kodu Seçmelisiniz..."_s);
        return false;
    }
    const QDate day = DTPKasaDefteriTarihi->date();
    // Relies on the item order set in the constructor: index 1 is TAHSIL/TEDIYE, index 0 is
    // MAHSUP. The incoming and outgoing statements take this choice; the balance statement does
    // not.
    const bool cashVouchers = rgFisTuru->currentIndex() == 1;
    const SqlDialect &d = FSDM->Dialect();
    // Has to be created before the sets open, and lives until the method returns, so it covers all
    // three statements.
    AccountBalances::LongStatements timeout(FSDM->DB);
    // All three are closed before the first text changes, so a failed open further down cannot
    // leave rows of an earlier day beside new ones.
    for (TDDSet *set : {&qGiren, &qCikan, &QBakiye})
        set->Close();
    qGiren.CommandText = BookQueries::CashIncoming(d, code, day, cashVouchers);
    qCikan.CommandText = BookQueries::CashOutgoing(d, code, day, cashVouchers);
    QBakiye.CommandText = BookQueries::CashBalance(d, code, day);
    for (TDDSet *set : {&qGiren, &qCikan, &QBakiye})
        set->Open();
    FSDM->ReportConditionText = u"İlk Kasa Kodu: "_s + code + u" Tarih: "_s +
                                WorkstationLocale::dateText(day) + u" Fiş Türü: "_s +
                                rgFisTuru->currentText();
    return true;
}

void TFKasaDefteri::BtnPostClick()
{
    FSDM->RunShowingErrors([this] {
        // Compute has already told the user why it refused, so this leaves without a second
        // message.
        if (!Compute())
            return;
        if (!DesignedReports::Run(DesignedReports::Kind::Older, u"DKasa.frf"_s,
                                  {&qGiren, &qCikan, &QBakiye}))
            FSDM->ShowInfo(u"Rapor tasarımları bu kurulumda çalıştırılamıyor."_s);
    });
}

void TFKasaDefteri::done(int result)
{
    for (TDDSet *set : {&qGiren, &qCikan, &QBakiye})
        set->Close();
    TFSimple::done(result);
}
