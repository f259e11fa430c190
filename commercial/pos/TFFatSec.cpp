/*
 * Sets up a list dialog over FATURA once, in the constructor, and reads its rows per showing:
 * FormShow opens the data set and done closes it, so each showing queries the invoices anew.
 */
#include "TFFatSec.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFFatSec::TFFatSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FFatSec"_s);
    setWindowTitle(u"Seç"_s);
    tFatura = new TDDSet(this, u"tFatura"_s);
    tFatura->eTableName = u"FATURA"_s;
    tFatura->eOrder = u"FATID DESC"_s;
    tFatura->eColumns =
        u"FATID,TARIH,SAAT,FATNO,GTOPLAM,SATISTID,ONAKIT,OKK,OACIK,DOVIZKODU,UNVANI"_s;
    tFatura->eAllowedUpdateKinds = {};
    // The names formatted here have to stay in eColumns above, because FieldByName looks them up
    // on each opening.
    tFatura->AfterOpen = [](TDDSet &d) {
        d.FieldByName(u"SAAT"_s).DisplayFormat = u"HH:mm"_s;
        for (const char *name : {"GTOPLAM", "ONAKIT", "OKK", "OACIK"})
            d.FieldByName(QLatin1String(name)).DisplayFormat = u"#,##0.00"_s;
    };
    auto *title = new QLabel(u"Fatura Listesi"_s, Panel3);
    clientLayout()->addWidget(title);
    DBG = new GridView(Panel3);
    DBG->setObjectName(u"DBG"_s);
    DBG->setModel(new TDDSetModel(tFatura, DBG));
    clientLayout()->addWidget(DBG, 1);
    BtnPost->setText(u"Seç"_s);
    BtnVazgec->setText(u"Kapat"_s);
    resize(760, 520);
}

void TFFatSec::FormShow()
{
    TFSimple::FormShow();
    FSDM->RunShowingErrors([this] { tFatura->Open(); });
    DBG->setFocus(Qt::OtherFocusReason);
}

void TFFatSec::done(int result)
{
    // Closed before the base class ends the dialog, whatever the result; the next FormShow opens
    // it again.
    tFatura->Close();
    TFSimple::done(result);
}
