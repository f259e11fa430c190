/*
 * Small dialog that shows the lock date read through Locks and writes the chosen one back after
 * the user has confirmed it.
 */
#include "TFKilit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Locks.h"
#include "TFSDM.h"
#include "text/WorkstationLocale.h"

TFKilit::TFKilit()
{
    setObjectName(QStringLiteral("FKilit"));
    setWindowTitle(QStringLiteral("Kilitleme"));
    auto *row = new QHBoxLayout;
    DateTimePicker1 = new QDateEdit(Panel3);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(WorkstationLocale::shortDateFormat());
    Label1 = new QLabel(QStringLiteral("Tarihinden Önceki İşlemleri Kilitle"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(DateTimePicker1);
    row->addWidget(Label1, 1);
    clientLayout()->addLayout(row);
}

void TFKilit::FormShow()
{
    TFSimple::FormShow();
    const QDate lock = Locks::LockDate();
    // With no valid lock date stored, the picker proposes yesterday.
    DateTimePicker1->setDate(lock.isValid() ? lock : QDate::currentDate().addDays(-1));
}

void TFKilit::BtnPostClick()
{
    TFSimple::BtnPostClick();
    // Only a yes writes the date; after any other answer the stored lock stays as it was.
    if (FSDM->AskYesNo(QStringLiteral("Bu Tarihten önceki İşlemlerde Değişiklik Yapılamıyacaktır !")))
        Locks::SetLockDate(DateTimePicker1->date());
}
