/*
 * Builds the quote window in code and connects it with the customer and stock cards. The
 * constructor puts a QuoteDocument on the window's own list, then makes the head page, the lines
 * and the totals, in that order, because the totals link their Tab order to editors made before.
 * Calculation stays in the document; the window rereads the lookup lists after a card was opened,
 * puts a new stock card into the current line and has the totals recalculated before a save.
 */
#include "TFTeklif.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBRichEdit.h"
#include "forms/FormKit.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "invoice/InvoiceDocument.h"
#include "stock/StockFormParts.h"

using namespace Qt::StringLiterals;

namespace {

// A pick list of a term: typed freely, or one of the entries.
void takeTypedOrPicked(TDBComboBox *e, const QStringList &entries)
{
    e->setEditable(true);
    e->setItems(entries);
}

} // namespace

TFTeklif::TFTeklif() : DocumentWindow(u"FTeklif"_s)
{
    setWindowTitle(u"Teklif ve Sözleşme Listesi"_s);
    // The document takes the list's data set as its head, so the list and the record page work on
    // the same records.
    auto *quote = new QuoteDocument(this, FSDM->Company(), tDBG);
    SetListDataSet(tDBG);
    setDocument(quote);
    // Document is set by setDocument, so this has to follow it, and the build methods after it
    // need both.
    TTD = Document->Lines();
    buildRecordPage();
    buildLines();
    buildTotals();
    // GTOPLAM is a calculated field that the document has added to the head, not a column of
    // TEKLIF.
    declareListColumns({{"TEKLIFID", "Teklif No"},
                        {"TARIH", "Tarih"},
                        {"UNVANI", "Ünvanı"},
                        {"BASLIK", "Başlık"},
                        {"OPSIYON", "Opsiyon"},
                        {"DOVIZ", "Döviz"},
                        {"TOPLAM", "Toplam"},
                        {"GTOPLAM", "G.Toplam"},
                        {"HAZIRLAYAN", "Hazırlayan"}});
    FormCreate();
}

void TFTeklif::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    // Three columns side by side so that the head, the lines and the totals fit the smallest
    // workstation screen; made in reading order, which Tab follows.
    auto *g = new QGridLayout(head);
    g->setContentsMargins(0, 0, 0, 0);
    auto *middle = new QGridLayout;
    auto *right = new QGridLayout;
    // The rows close together: the lines keep the room of the window.
    for (QGridLayout *column : {g, middle, right})
        column->setVerticalSpacing(2);
    addEditors(head, g,
               {{"ETARIH", "TARIH", "Tarih", EditorKind::Date},
                {"EOPSIYON", "OPSIYON", "Opsiyon", EditorKind::Date}});
    // The picker stores CARIID and shows name and code. A change of CARIID makes the document copy
    // the customer's data into the fields below it, which stay editable for this quote.
    ECari = pickFrom(
        addEditor<TDBLookupComboBox>(head, g, g->rowCount(), 0, {"ECARIID", "CARIID", "Müşteri"}),
        Document->tCari, u"CARIID"_s, u"UNVANI;KODU"_s);
    auto *customerButtons = new QHBoxLayout;
    SpeedButton3 = namedButton(head, "SpeedButton3", u"Cari Kart"_s);
    SpeedButton8 = namedButton(head, "SpeedButton8", u"Listeyi Yenile"_s);
    for (QPushButton *b : {SpeedButton3, SpeedButton8}) {
        // Keeps the buttons out of the Tab order, and a click leaves the focus in the field being
        // edited.
        b->setFocusPolicy(Qt::NoFocus);
        customerButtons->addWidget(b);
    }
    g->addLayout(customerButtons, g->rowCount(), 1);
    addEditors(head, g,
               {{"EUNVANI", "UNVANI", "Ünvanı"},
                {"EADRES", "ADRES", "Adres"},
                {"ETEL", "TEL", "Telefon"},
                {"EFAX", "FAX", "Faks"},
                {"EEMAIL", "EMAIL", "E-Mail"},
                {"EYETKILI", "YETKILI", "Yetkili"}});
    // Added once the left column is complete, because the span is taken from its row count at this
    // moment; both layouts get their own rows afterwards.
    g->addLayout(middle, 0, 2, g->rowCount(), 1, Qt::AlignTop);
    g->addLayout(right, 0, 3, g->rowCount(), 1, Qt::AlignTop);
    const auto terms = [&](QGridLayout *column, const FieldEditorSpec &spec,
                           const QStringList &entries) {
        takeTypedOrPicked(addEditor<TDBComboBox>(head, column, column->rowCount(), 0, spec),
                          entries);
    };
    terms(middle, {"EBASLIK", "BASLIK", "Başlık"}, QuoteDocument::Titles());
    addEditors(head, middle,
               {{"EBAYI", "BAYI", "Bayi"},
                {"EBOLGE", "BOLGE", "Bölge"},
                {"EDOVIZ", "DOVIZ", "Döviz"},
                {"EHAZIRLAYAN", "HAZIRLAYAN", "Hazırlayan"},
                {"EONAYLAYAN", "ONAYLAYAN", "Onaylayan"},
                {"ETAKIPNOTU", "TAKIPNOTU", "Takip Notu"},
                {"ETEKRARARA", "TEKRARARA", "Tekrar Ara", EditorKind::Date},
                {"EDURUMU", "DURUMU", "Onaylandı", EditorKind::Check}});
    terms(right, {"EODEMES", "ODEMES", "Ödeme Şekli"}, QuoteDocument::PaymentTerms());
    terms(right, {"EGARANTIS", "GARANTIS", "Garanti"}, QuoteDocument::WarrantyTerms());
    terms(right, {"EKURULUMS", "KURULUMS", "Kurulum"}, QuoteDocument::InstallationTerms());
    addEditors(head, right, {{"EONSOZ", "ONSOZ", "Önsöz", EditorKind::Memo}});
    EEKSARTLAR = addEditor<TDBRichEdit>(head, right, right->rowCount(), 0,
                                        {"EEKSARTLAR", "EKSARTLAR", "Ek Şartlar"});
    // Both are found by the object names given in their specs. Without the limit these multi-line
    // editors could take height from the lines.
    for (const char *name : {"EONSOZ", "EEKSARTLAR"})
        if (auto *w = head->findChild<QWidget *>(QLatin1String(name)))
            w->setMaximumHeight(44);
    // Tab goes on to the lines, as from every other field of the head.
    if (auto *opening = head->findChild<QPlainTextEdit *>(u"EONSOZ"_s))
        opening->setTabChangesFocus(true);
    connectGuarded(SpeedButton3, &QPushButton::clicked, this, &TFTeklif::SpeedButton3Click);
    connectGuarded(SpeedButton8, &QPushButton::clicked, this, &TFTeklif::SpeedButton8Click);
    // The cast is unchecked: Panel3's layout has to be a QVBoxLayout. Position 0 puts the head
    // above what the panel already holds.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);
}

void TFTeklif::buildLines()
{
    // The last value of each entry tells whether the column is typed in. Calculated and looked-up
    // fields are false, apart from STOKKODU, which the resolver below makes enterable.
    setLines({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
              {u"SADI"_s, u"Stok Adı"_s, false},
              {u"ACIKLAMA"_s, u"Açıklama"_s, true},
              {u"ADET"_s, u"Miktar"_s, true},
              {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
              {u"INDORAN"_s, u"İsk.%"_s, true},
              {u"TUTAR"_s, u"Tutar"_s, false},
              {u"SFIYAT1"_s, u"Satış Fiyatı"_s, false},
              {u"FARKYUZDE"_s, u"Fark %"_s, false},
              {u"SALISFIYAT"_s, u"Alış Fiyatı"_s, false}});
    // STOKKODU has no column in TEKLIFISL, so a typed code has to become a STOKID; the code, the
    // name and both card prices then follow by lookup.
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &InvoiceDocument::StockOfTyped);
    auto *stockButtons = new QWidget(Panel3);
    stockButtons->setObjectName(u"PStokButonlar"_s);
    auto *row = new QHBoxLayout(stockButtons);
    row->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = namedButton(stockButtons, "SpeedButton1", u"Stok Kartı"_s);
    SpeedButton4 = namedButton(stockButtons, "SpeedButton4", u"Yeni Stok Kartı"_s);
    for (QPushButton *b : {SpeedButton1, SpeedButton4}) {
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    row->addStretch();
    auto *box = static_cast<QVBoxLayout *>(Panel3->layout());
    // Puts the buttons directly above the grid. This needs RDBD to sit in this very layout:
    // otherwise indexOf gives -1 and the buttons land at the end.
    box->insertWidget(box->indexOf(RDBD), stockButtons);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFTeklif::SpeedButton1Click);
    connectGuarded(SpeedButton4, &QPushButton::clicked, this, &TFTeklif::SpeedButton4Click);
}

void TFTeklif::buildTotals()
{
    auto *totals = new QGroupBox(Panel3);
    totals->setObjectName(u"GBToplam"_s);
    // Two rows of fields side by side, so that the lines keep the room of the window.
    auto *t = new QHBoxLayout(totals);
    // Each inner list is one column of the box, filled from top to bottom, so INDORAN stands above
    // INDTUTAR.
    const QList<QList<FieldEditorSpec>> columns = {
        {{"EINDORAN", "INDORAN", "İndirim %", EditorKind::Number},
         {"EINDTUTAR", "INDTUTAR", "İndirim Tutarı", EditorKind::Number}},
        {{"EKDVORAN", "KDVORAN", "KDV %", EditorKind::Number},
         {"ETOPLAM", "TOPLAM", "Toplam", EditorKind::Number}},
        {{"ENTOPLAM", "NTOPLAM", "Net Toplam", EditorKind::Number},
         {"EKDV", "KDV", "KDV", EditorKind::Number}},
        {{"EGTOPLAM", "GTOPLAM", "G.Toplam", EditorKind::Number}}};
    for (const QList<FieldEditorSpec> &column : columns) {
        auto *g = new QGridLayout;
        addEditors(totals, g, column);
        t->addLayout(g);
    }
    // The computed totals are shown, not typed.
    for (const char *name : {"ETOPLAM", "ENTOPLAM", "EKDV", "EGTOPLAM"})
        if (auto *w = totals->findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(false);
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(totals);
    // Tab goes through the head in reading order, into the lines, then to the discount.
    if (auto *last = Panel3->findChild<QWidget *>(u"EEKSARTLAR"_s))
        setTabOrder(last, RDBD);
    // The editors are looked up by name, so buildRecordPage has to run earlier; an editor not
    // found only leaves its Tab link out.
    if (auto *first = totals->findChild<QWidget *>(u"EINDORAN"_s))
        setTabOrder(RDBD, first);
}

void TFTeklif::SpeedButton3Click()
{
    const qint64 id = qint64(Document->HeadValue("CARIID"));
    // A chosen customer is handed over as a condition such as CARIID=42; without one the form
    // opens with no condition.
    if (id == 0)
        FSDM->OpenForm(u"TFCari"_s, -1, true);
    else
        FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(id));
    // Runs in both cases, so that the picker offers what the customer table holds after the call.
    SpeedButton8Click();
}

void TFTeklif::SpeedButton8Click()
{
    // A list not open yet is left closed, since its opening will read the current rows anyway.
    if (Document->tCari->Active())
        Document->tCari->Requery();
}

void TFTeklif::SpeedButton1Click()
{
    ShowLineStockCard(TTD);
    // Code, name and both prices of the lines are lookups in TSTOK, so a changed card shows in
    // them only after this.
    if (Document->TSTOK->Active())
        Document->TSTOK->Requery();
}

void TFTeklif::SpeedButton4Click()
{
    // Tested before the card is made, so that no stock card is created that has no line to go to.
    if (!TTD->Active())
        return;
    const qint64 id = NewStockCard();
    if (id == 0)
        return;
    // Has to come before STOKID is set below, or the line's lookups would not find the new card in
    // the list.
    if (Document->TSTOK->Active())
        Document->TSTOK->Requery();
    // A line already in editing takes the card as it is. Otherwise the current line is edited and
    // its stock replaced, and a new line is added only when there is no current one.
    if (!TTD->IsEditing()) {
        if (TTD->RecNo() >= 0)
            TTD->Edit();
        else
            TTD->Append();
    }
    // The line stays in editing, so quantity and price can still be typed; the document's Save
    // posts it if nothing has before.
    TTD->FieldByName(u"STOKID"_s).SetValue(id);
}

bool TFTeklif::AKaydetExecute()
{
    // The order counts: the lines have to be finished before they are summed, and a failure in
    // either step returns false without starting the base class's save.
    if (!LinesFinished() || !FSDM->RunShowingErrors([this] { Document->RecalcTotals(); }))
        return false;
    return DocumentWindow::AKaydetExecute();
}

void TFTeklif::done(int result)
{
    DocumentWindow::done(result);
    // Every closing ends the program here ("Kapat", Esc, the title bar), without the main
    // window's question.
    if (QuoteRules::EndsProgramOnClose(FSDM->UserBranchCode)) {
        Forms::ProgramEnding = true;
        // The zero timer runs quit from the event loop, after this call has returned, so the
        // window finishes closing first.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}
