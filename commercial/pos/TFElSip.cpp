/*
 * Shows the stock cards in a grid and lets one tap on a digit button write that digit into EK5 of
 * the current card, store it and step to the next, so a whole list can be entered without a
 * keyboard. The data set opens with the form and closes in done; the reset button works directly
 * on the table.
 */
#include "TFElSip.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFElSip::TFElSip(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FElSip"_s);
    setWindowTitle(u"Sipariş"_s);
    tStok = new TDDSet(this, u"tStok"_s);
    tStok->eTableName = u"STOK"_s;
    tStok->eOrder = u"RNO"_s;
    tStok->eColumns = u"STOKID,RNO,KODU,ADI,EK5"_s;
    tStok->eAllowedUpdateKinds = ukModify;
    tStok->FieldLabels = {{u"RNO"_s, u"Sıra"_s},
                          {u"KODU"_s, u"Kodu"_s},
                          {u"ADI"_s, u"Adı"_s},
                          {u"EK5"_s, u"Sipariş"_s}};
    DBG = new GridView(Panel3);
    DBG->setObjectName(u"DBG"_s);
    DBG->setModel(new TDDSetModel(tStok, DBG));
    DBG->setNeverShownFields({u"STOKID"_s});
    clientLayout()->addWidget(DBG, 1);
    auto *keys = new QGridLayout;
    for (int d = 0; d <= 9; ++d) {
        QPushButton *b =
            namedButton(Panel3, qPrintable(u"SB"_s + QString::number(d)), QString::number(d));
        b->setMinimumSize(56, 44);
        connectGuarded(b, &QPushButton::clicked, this, [this, d] { DigitClick(d); });
        keys->addWidget(b, 0, d);
        Digits << b;
    }
    BtnSifirla = namedButton(Panel3, "BtnSifirla", u"Sıfırla"_s);
    connectGuarded(BtnSifirla, &QPushButton::clicked, this, &TFElSip::BtnSifirlaClick);
    BtnListe = namedButton(Panel3, "Liste1", u"Liste"_s);
    connectGuarded(BtnListe, &QPushButton::clicked, this,
                   [] { FSDM->RunQueryReport(u"ElSip.Rpr"_s); });
    keys->addWidget(BtnSifirla, 1, 0, 1, 5);
    keys->addWidget(BtnListe, 1, 5, 1, 5);
    clientLayout()->addLayout(keys);
    // Each digit is posted as it is tapped, so there is nothing left for a save button to do.
    BtnPost->hide();
    BtnVazgec->setText(u"Kapat"_s);
    resize(720, 560);
}

void TFElSip::FormShow()
{
    TFSimple::FormShow();
    FSDM->RunShowingErrors([this] { tStok->Open(); });
}

void TFElSip::done(int result)
{
    tStok->Close();
    TFSimple::done(result);
}

void TFElSip::DigitClick(int digit)
{
    if (!tStok->Active() || tStok->IsEmpty())
        return;
    // The edit goes to the data set's record, so it is first moved to the row marked in the grid.
    if (DBG->currentIndex().isValid())
        tStok->MoveTo(DBG->currentIndex().row());
    const int row = tStok->RecNo();
    tStok->Edit();
    tStok->FieldByName(u"EK5"_s).SetValue(QString::number(digit));
    tStok->Post();
    // Rows count from 0: with 3 records, row 1 moves on to row 2, and row 2 stays where it is. The
    // grid keeps its column, or takes column 0 when none was current.
    if (row + 1 < tStok->RecordCount()) {
        tStok->MoveTo(row + 1);
        DBG->setCurrentIndex(DBG->model()->index(row + 1, qMax(0, DBG->currentIndex().column())));
    }
}

void TFElSip::BtnSifirlaClick()
{
    // Resets every card in the table with one statement that bypasses the data set, hence the
    // requery to show the new values.
    FSDM->DB.exec(u"UPDATE STOK SET EK5='0'"_s);
    tStok->Requery();
}
