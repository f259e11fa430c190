/*
 * Builds the list window in which payment rows of CARIISLEM are tied to the current invoice or cut
 * loose from it. The window keeps no invoice of its own: the code asks InvoiceDocument::Current()
 * when it needs one and copes with a null result. Linking and detaching write through
 * InvoicePayments and then share afterChange, which refreshes the invoice, the two sums and the
 * list. The list's condition lives in tDBG->eFilter, so showEvent has to keep the opener's
 * condition before the check box replaces it.
 */
#include "TFCARIESLE.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "InvoicePayments.h"
#include "TFSDM.h"
#include "InvoiceDocument.h"
#include "data/TDDSetModel.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

TFCARIESLE::TFCARIESLE() : TFStdDev(nullptr, u"FCARIESLE"_s)
{
    setWindowTitle(u"Fatura Eşleme"_s);
    tDBG->eTableName = u"CARIISLEM"_s;
    tDBG->eOrder = u"TARIH"_s;
    tDBG->eAllowedUpdateKinds = {};
    tDBG->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},      {u"EVRAKNO"_s, u"Evrak No"_s},
                         {u"ISLTUR"_s, u"İşlem"_s},     {u"BORC"_s, u"Borç"_s},
                         {u"ALACAK"_s, u"Alacak"_s},    {u"ACIKLAMA"_s, u"Açıklama"_s},
                         {u"FATCOUNTER"_s, u"Fatura"_s}};
    // FieldLabels doubles as the list of visible columns: a field without a caption, such as
    // CARIISLID or BORDROID, is hidden, yet the click handlers can still read it.
    tDBG->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
    };
    SetListDataSet(tDBG);

    auto *bar = new QWidget(TSG);
    bar->setObjectName(u"PEsle"_s);
    auto *h = new QHBoxLayout(bar);
    SelectRec = new QPushButton(u" Ödemeyi Bağla"_s, bar);
    SelectRec->setObjectName(u"SelectRec"_s);
    BitBtn11 = new QPushButton(u"Faturadan Ayır"_s, bar);
    BitBtn11->setObjectName(u"BitBtn11"_s);
    Cbeslenmis = new QCheckBox(u"Eşlenmiş Ödemeleri de Göster"_s, bar);
    Cbeslenmis->setObjectName(u"Cbeslenmis"_s);
    LToplamOdeme = new QLabel(bar);
    LToplamOdeme->setObjectName(u"LToplamOdeme"_s);
    LKalanOdeme = new QLabel(bar);
    LKalanOdeme->setObjectName(u"LKalanOdeme"_s);
    for (QPushButton *b : {SelectRec, BitBtn11}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    h->addWidget(Cbeslenmis);
    h->addStretch();
    h->addWidget(LToplamOdeme);
    h->addWidget(LKalanOdeme);
    if (auto *v = qobject_cast<QVBoxLayout *>(TSG->layout()))
        v->insertWidget(0, bar);
    // Wraps a member for use as a slot, so that an error thrown while it runs ends in
    // RunShowingErrors and not in Qt's event loop.
    const auto run = [this](void (TFCARIESLE::*member)()) {
        return [this, member] { FSDM->RunShowingErrors([this, member] { (this->*member)(); }); };
    };
    connect(SelectRec, &QPushButton::clicked, this, run(&TFCARIESLE::SelectRecClick));
    connect(BitBtn11, &QPushButton::clicked, this, run(&TFCARIESLE::BitBtn11Click));
    connect(Cbeslenmis, &QCheckBox::clicked, this, run(&TFCARIESLE::CbeslenmisClick));
    FormCreate();
}

void TFCARIESLE::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // is no opening. The isEmpty test keeps the first condition, because eFilter may by a later
    // show hold the wider one from CbeslenmisClick.
    if (!event->spontaneous() && m_openerCondition.isEmpty())
        m_openerCondition = tDBG->eFilter;
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setRowColor([this](int row) {
            // The invoice is asked for anew with every row, so the colours follow the one that is
            // current. With invoice 15 current, a link of 15 is green, 9 is red, and 0 or NULL
            // keeps the default colour.
            const QVariant link = tDBG->ValueAt(row, tDBG->FieldIndex(u"FATCOUNTER"_s));
            const InvoiceDocument *invoice = InvoiceDocument::Current();
            if (invoice && link.toLongLong() != 0 && link.toLongLong() == invoice->CurrentFatId())
                return QColor(Qt::darkGreen);
            if (link.toLongLong() != 0)
                return QColor(Qt::red);
            return QColor();
        });
    showTotals();
    TFStdDev::showEvent(event);
}

void TFCARIESLE::showTotals()
{
    const InvoiceDocument *invoice = InvoiceDocument::Current();
    if (!invoice)
        return;
    LToplamOdeme->setText(u"Toplam Ödeme : "_s +
                          WorkstationLocale::floatText(invoice->HeadValue("ONAKIT")));
    LKalanOdeme->setText(u"Kalan Ödeme : "_s +
                         WorkstationLocale::floatText(invoice->HeadValue("VPARA")));
}

void TFCARIESLE::SelectRecClick()
{
    InvoiceDocument *invoice = InvoiceDocument::Current();
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (tDBG->FieldByName(u"FATCOUNTER"_s).AsInteger() != 0 &&
        !FSDM->AskYesNo(InvoicePayments::kAskLinked))
        return;
    if (invoice) {
        // Adding the two sides gives the amount whichever of them holds it: BORC 0 and ALACAK 250
        // make 250.
        const double amount =
            tDBG->FieldByName(u"BORC"_s).AsFloat() + tDBG->FieldByName(u"ALACAK"_s).AsFloat();
        if (invoice->HeadValue("GTOPLAM") < invoice->HeadValue("ONAKIT") + amount &&
            FSDM->AskYesNo(InvoicePayments::kAskExceeds))
            return;
        InvoicePayments::Link(FSDM->DB, invoice->CurrentFatId(),
                              tDBG->FieldByName(u"CARIISLID"_s).AsInteger(),
                              tDBG->FieldByName(u"BORDROID"_s).AsInteger());
    }
    afterChange();
}

void TFCARIESLE::BitBtn11Click()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    InvoicePayments::Detach(FSDM->DB, tDBG->FieldByName(u"CARIISLID"_s).AsInteger(),
                            tDBG->FieldByName(u"BORDROID"_s).AsInteger());
    afterChange();
}

// The order matters: showTotals reads ONAKIT and VPARA from the head, so the invoice must have
// been brought up to date before the labels are written.
void TFCARIESLE::afterChange()
{
    if (InvoiceDocument *invoice = InvoiceDocument::Current()) {
        invoice->ReopenPayments();
        invoice->UpdateInvoicePayments();
    }
    showTotals();
    reopenList();
}

void TFCARIESLE::reopenList()
{
    tDBG->Close(); // the same statement again reads the rows anew
    RequeryList();
}

void TFCARIESLE::CbeslenmisClick()
{
    const InvoiceDocument *invoice = InvoiceDocument::Current();
    // Clearing the box, or having no current invoice, falls back to the condition the window was
    // opened with.
    if (Cbeslenmis->isChecked() && invoice)
        tDBG->eFilter = InvoicePayments::MatchingCondition(qint64(invoice->HeadValue("CARIID")),
                                                           invoice->HeadValue("TUR"), true);
    else
        tDBG->eFilter = m_openerCondition;
    reopenList();
}
