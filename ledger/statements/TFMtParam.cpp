/*
 * Asks for the months of a statement and runs the balance query over them. FormShow presets the
 * choice to the working period, and the button's click builds the query text from the chosen
 * dates, opens qBalances and ends the dialog with result 1, so the result set is open once the
 * dialog has closed.
 */
#include "TFMtParam.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "BalanceRows.h"
#include "TFSDM.h"
#include "books/BookWidgets.h"
#include "forms/FormActions.h"

using namespace Qt::StringLiterals;

TFMtParam::TFMtParam()
{
    setObjectName(u"FMtParam"_s);
    setWindowTitle(u"Tablo Hazırlama"_s);
    Panel2->setText(u"Tablo Hazırlama"_s);
    BtnPost->hide();
    Period = new PeriodChoice(u"Tablo Ayı"_s, Panel3);
    formLayout()->addRow(Period);
    BtnHazirla = new QPushButton(u"Tablo Hazırla"_s, Panel3);
    BtnHazirla->setObjectName(u"BtnHazirla"_s);
    clientLayout()->addWidget(BtnHazirla);
    setDefaultButton(BtnHazirla);
    qBalances.setObjectName(u"qBalances"_s);
    connectGuarded(BtnHazirla, &QPushButton::clicked, this, [this] { BtnHazirlaClick(); });
}

TFMtParam::~TFMtParam() = default;

void TFMtParam::FormShow()
{
    TFSimple::FormShow();
    Period->init(FSDM->PeriodStart, FSDM->PeriodEnd);
}

void TFMtParam::BtnHazirlaClick()
{
    qBalances.Close();
    qBalances.CommandText = BalanceRows::BalanceQuery(
        FSDM->Dialect(), Period->first(QDate()), Period->last(QDate()),
        FSDM->GetSetting(u"Mizan"_s, u"Döviz Türü Boş Olanlar"_s, u"TL"_s));
    {
        // The guard lives just for Open; if Open throws, done(1) is skipped and the dialog stays
        // up.
        AccountBalances::LongStatements timeout(FSDM->DB);
        qBalances.Open();
    }
    done(1);
}
