/*
 * Lets the user move the lock date. Showing the form loads the stored date through Locks, and
 * posting writes the picked one back after a confirmation.
 */
#include "TFKilit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Locks.h"
#include "TFSDM.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

TFKilit::TFKilit()
{
    setObjectName(u"FKilit"_s);
    setWindowTitle(u"Kilitleme"_s);
    auto *row = new QHBoxLayout;
    DateTimePicker1 = new DateEdit(Panel3);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(WorkstationLocale::shortDateFormat());
    Label1 = new QLabel(u"Tarihinden Önceki İşlemleri Kilitle"_s, Panel3);
    Label1->setObjectName(u"Label1"_s);
    row->addWidget(DateTimePicker1);
    row->addWidget(Label1, 1);
    clientLayout()->addLayout(row);
}

void TFKilit::FormShow()
{
    TFSimple::FormShow();
    const QDate lock = Locks::LockDate();
    // A setting that holds no date shows yesterday, the same default that Locks::LockDate uses.
    DateTimePicker1->setDate(lock.isValid() ? lock : QDate::currentDate().addDays(-1));
}

void TFKilit::BtnPostClick()
{
    TFSimple::BtnPostClick();
    // Answering no leaves the stored lock date as it was.
    if (FSDM->AskYesNo(u"Bu Tarihten önceki İşlemlerde Değişiklik Yapılamıyacaktır !"_s))
        Locks::SetLockDate(DateTimePicker1->date());
}
