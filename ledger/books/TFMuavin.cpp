/*
 * Prints the subsidiary ledger for an account range, a period and a branch, adding a branch, a
 * ledger form and a copy key to the controls of TFBook. Print builds the statement from the
 * controls, opens it in the inherited tBook and sends that to a design or a text report. The
 * ledger form's index selects the file in both cases.
 */
#include "TFMuavin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "BookQueries.h"
#include "BookSql.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "TrialBalance.h"

using namespace Qt::StringLiterals;

TFMuavin::TFMuavin()
    : TFBook(u"FMuavin"_s, u"Muavin Defteri"_s, u"Defter Basımı"_s,
             {u"Lazer"_s, u"Dot Matrix"_s, u"Excel"_s})
{
    EIlkKod->addNameList(u"EIlkAd"_s);
    ESonKod->addNameList(u"ESonAd"_s);
    QFormLayout *form = formLayout();
    BtnF5 = new QPushButton(u"F5"_s, Panel3);
    BtnF5->setObjectName(u"BtnF5"_s);
    BtnF5->setToolTip(u"İlk kodu kopyalamak için tıklayınız."_s);
    BtnF5->setFocusPolicy(Qt::ClickFocus); // the key F5 does the same from any control
    // Row numbers count the rows TFBook has already laid out. Inserting at 2, 3 and 4 in this
    // order puts the button, the branch and the ledger form directly below one another.
    form->insertRow(2, QString(), BtnF5);
    Sube = new BranchPicker(Panel3);
    form->insertRow(3, u"Şubesi"_s, Sube);
    CBMuavin = new QComboBox(Panel3);
    CBMuavin->setObjectName(u"CBMuavin"_s);
    // Print uses this order as the index into its two file lists, so all three must change
    // together.
    CBMuavin->addItems({u"TL Muavin"_s, u"Dovizli Muavin"_s, u"TL ve Dovizli"_s});
    form->insertRow(4, u"Dövizli Muavin"_s, CBMuavin);
    connect(BtnF5, &QPushButton::clicked, this, [this] { CopyFirstCode(); });
}

void TFMuavin::FormShow()
{
    TFBook::FormShow();
    CBMuavin->setCurrentIndex(0);
    Sube->load();
    Sube->bindToUser(FSDM->UserBranchCode);
}

void TFMuavin::CopyFirstCode()
{
    ESonKod->setCode(EIlkKod->code());
}

void TFMuavin::keyPressEvent(QKeyEvent *event)
{
    // Only the bare key copies; F5 with Shift or Ctrl goes on to the base class. A key press
    // arrives here from a child control when that control leaves it unhandled.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        CopyFirstCode();
        return;
    }
    TFBook::keyPressEvent(event);
}

QString TFMuavin::Statement()
{
    BookQueries::Range r;
    // An empty bound opens the range on that side: first code 120 with no last code runs from 120
    // to 9999999. The substitutes go into the statement only; the printed condition gets the codes
    // as chosen.
    r.firstCode = EIlkKod->code().isEmpty() ? u"000"_s : EIlkKod->code();
    r.lastCode = ESonKod->code().isEmpty() ? u"9999999"_s : ESonKod->code();
    r.from = firstDay();
    r.to = lastDay();
    return BookQueries::SubsidiaryLedger(FSDM->Dialect(), r, Sube->code());
}

bool TFMuavin::Print()
{
    static const QString designs[] = {u"DMuavin.frf"_s, u"DvMuavin.frf"_s, u"TLDvMuavin.frf"_s};
    static const QString templates[] = {u"FMuavin.lst"_s, u"FDvMuavin.lst"_s, u"FTLDvMuavin.lst"_s};
    const int form = CBMuavin->currentIndex();
    // A combo box without a selection gives -1. Checking here keeps both array lookups in bounds
    // and leaves before any shared state is changed.
    if (form < 0 || form > 2)
        return false;
    FSDM->ReportConditionText = BookSql::ConditionText(
        BookSql::RangeText(u"Hesap Aralığı: "_s, EIlkKod->code(), ESonKod->code()),
        periodText(u"Tarih Aralığı: "_s));
    // Branch as the trial balance writes it, on this book's alias of the heads.
    FSDM->UserBranchFilter = Sube->code().isEmpty()
                                 ? u" 1=1 "_s
                                 : u" (F.SKODU="_s + TFSDM::SqlQuote(Sube->code()) + u") "_s;
    // Opened before the output is chosen, since both the design and the text report read tBook.
    openBook(
        Statement(),
        BookColumns({u"FT"_s, u"KODU"_s, u"K"_s, u"FISNO"_s, u"ACIKLAMA"_s, u"DT"_s, u"BRM"_s},
                    {u"BORC"_s, u"ALACAK"_s, u"DBORC"_s, u"DALACAK"_s, u"MBORC"_s, u"MALACAK"_s},
                    {{u"AY"_s, ColumnType::Integer},
                     {u"TARIH"_s, ColumnType::Date},
                     {u"COUNTER"_s, ColumnType::BigInt}}));
    if (RGCikti->index() == 0)
        return DesignedReports::Run(DesignedReports::Kind::OlderOnDataSet, designs[form], {&tBook});
    // Index 1, Dot Matrix, gives kind 0; index 2, Excel, gives kind 2.
    FSDM->ListOutputKind = RGCikti->index() == 1 ? 0 : 2;
    FSDM->PrintTextReport(templates[form], nullptr, &tBook);
    return true;
}
