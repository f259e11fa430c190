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
TDBComboBox *quotePickList(QWidget *parent, QGridLayout *grid, TDDSet *head,
                           const FieldEditorSpec &spec, const QStringList &entries)
{
    auto *e = boundEditor<TDBComboBox>(parent, spec.name, head, spec.field);
    e->setEditable(true);
    e->setItems(entries);
    placeEditor(grid, grid->rowCount(), 0, head, spec, e);
    return e;
}

} // namespace

TFTeklif::TFTeklif() : TFStdDev(nullptr, u"FTeklif"_s)
{
    setWindowTitle(u"Teklif ve Sözleşme Listesi"_s);
    Document = new QuoteDocument(this, tDBG);
    SetListDataSet(tDBG);
    TTD = Document->Lines();
    SetLinesDataSet(TTD);
    buildRecordPage();
    buildLines();
    buildTotals();
    setListColumns(this, {{"TEKLIFID", "Teklif No"},
                          {"TARIH", "Tarih"},
                          {"UNVANI", "Ünvanı"},
                          {"BASLIK", "Başlık"},
                          {"OPSIYON", "Opsiyon"},
                          {"DOVIZ", "Döviz"},
                          {"TOPLAM", "Toplam"},
                          {"GTOPLAM", "G.Toplam"},
                          {"HAZIRLAYAN", "Hazırlayan"}});
    connect(Document, &HeadLinesDocument::focusWanted, this, [this](const QString &field) {
        if (QWidget *w = Panel3->findChild<QWidget *>(u"E"_s + field); w && isVisible())
            w->setFocus();
    });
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
    addEditors(head, g, tDBG,
               {{"ETARIH", "TARIH", "Tarih", EditorKind::Date},
                {"EOPSIYON", "OPSIYON", "Opsiyon", EditorKind::Date}});
    ECari = boundEditor<TDBLookupComboBox>(head, "ECARIID", tDBG, "CARIID");
    ECari->setKeyFieldNames(u"CARIID"_s);
    ECari->setListFieldNames(u"UNVANI;KODU"_s);
    ECari->setListSource(Document->tCari);
    placeEditor(g, g->rowCount(), 0, tDBG, {"ECARIID", "CARIID", "Müşteri"}, ECari);
    auto *customerButtons = new QHBoxLayout;
    SpeedButton3 = namedButton(head, "SpeedButton3", u"Cari Kart"_s);
    SpeedButton8 = namedButton(head, "SpeedButton8", u"Listeyi Yenile"_s);
    for (QPushButton *b : {SpeedButton3, SpeedButton8}) {
        b->setFocusPolicy(Qt::NoFocus);
        customerButtons->addWidget(b);
    }
    g->addLayout(customerButtons, g->rowCount(), 1);
    addEditors(head, g, tDBG,
               {{"EUNVANI", "UNVANI", "Ünvanı"},
                {"EADRES", "ADRES", "Adres"},
                {"ETEL", "TEL", "Telefon"},
                {"EFAX", "FAX", "Faks"},
                {"EEMAIL", "EMAIL", "E-Mail"},
                {"EYETKILI", "YETKILI", "Yetkili"}});
    g->addLayout(middle, 0, 2, g->rowCount(), 1, Qt::AlignTop);
    g->addLayout(right, 0, 3, g->rowCount(), 1, Qt::AlignTop);
    quotePickList(head, middle, tDBG, {"EBASLIK", "BASLIK", "Başlık"}, QuoteDocument::Titles());
    addEditors(head, middle, tDBG,
               {{"EBAYI", "BAYI", "Bayi"},
                {"EBOLGE", "BOLGE", "Bölge"},
                {"EDOVIZ", "DOVIZ", "Döviz"},
                {"EHAZIRLAYAN", "HAZIRLAYAN", "Hazırlayan"},
                {"EONAYLAYAN", "ONAYLAYAN", "Onaylayan"},
                {"ETAKIPNOTU", "TAKIPNOTU", "Takip Notu"},
                {"ETEKRARARA", "TEKRARARA", "Tekrar Ara", EditorKind::Date},
                {"EDURUMU", "DURUMU", "Onaylandı", EditorKind::Check}});
    quotePickList(head, right, tDBG, {"EODEMES", "ODEMES", "Ödeme Şekli"},
                  QuoteDocument::PaymentTerms());
    quotePickList(head, right, tDBG, {"EGARANTIS", "GARANTIS", "Garanti"},
                  QuoteDocument::WarrantyTerms());
    quotePickList(head, right, tDBG, {"EKURULUMS", "KURULUMS", "Kurulum"},
                  QuoteDocument::InstallationTerms());
    addEditors(head, right, tDBG, {{"EONSOZ", "ONSOZ", "Önsöz", EditorKind::Memo}});
    EEKSARTLAR = boundEditor<TDBRichEdit>(head, "EEKSARTLAR", tDBG, "EKSARTLAR");
    placeEditor(right, right->rowCount(), 0, tDBG, {"EEKSARTLAR", "EKSARTLAR", "Ek Şartlar"},
                EEKSARTLAR);
    for (const char *name : {"EONSOZ", "EEKSARTLAR"})
        if (auto *w = head->findChild<QWidget *>(QLatin1String(name)))
            w->setMaximumHeight(44);
    // Tab goes on to the lines, as from every other field of the head.
    if (auto *opening = head->findChild<QPlainTextEdit *>(u"EONSOZ"_s))
        opening->setTabChangesFocus(true);
    connectGuarded(SpeedButton3, &QPushButton::clicked, this, &TFTeklif::SpeedButton3Click);
    connectGuarded(SpeedButton8, &QPushButton::clicked, this, &TFTeklif::SpeedButton8Click);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);
}

void TFTeklif::buildLines()
{
    LinesModel = typedLinesGrid(RDBD, TTD,
                                {{u"STOKKODU"_s, u"Stok Kodu"_s, true},
                                 {u"SADI"_s, u"Stok Adı"_s, false},
                                 {u"ACIKLAMA"_s, u"Açıklama"_s, true},
                                 {u"ADET"_s, u"Miktar"_s, true},
                                 {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
                                 {u"INDORAN"_s, u"İsk.%"_s, true},
                                 {u"TUTAR"_s, u"Tutar"_s, false},
                                 {u"SFIYAT1"_s, u"Satış Fiyatı"_s, false},
                                 {u"FARKYUZDE"_s, u"Fark %"_s, false},
                                 {u"SALISFIYAT"_s, u"Alış Fiyatı"_s, false}});
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &InvoiceDocument::StockOfTyped);
    BeginLinesOnArrival(this, RDBD, [] { return true; });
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
        addEditors(totals, g, tDBG, column);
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
    if (auto *first = totals->findChild<QWidget *>(u"EINDORAN"_s))
        setTabOrder(RDBD, first);
}

void TFTeklif::SpeedButton3Click()
{
    const qint64 id = qint64(Document->HeadValue("CARIID"));
    if (id == 0)
        FSDM->OpenForm(u"TFCari"_s, -1, true);
    else
        FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(id));
    SpeedButton8Click();
}

void TFTeklif::SpeedButton8Click()
{
    if (Document->tCari->Active())
        Document->tCari->Requery();
}

void TFTeklif::SpeedButton1Click()
{
    ShowLineStockCard(TTD);
    if (Document->TSTOK->Active())
        Document->TSTOK->Requery();
}

void TFTeklif::SpeedButton4Click()
{
    if (!TTD->Active())
        return;
    const qint64 id = NewStockCard();
    if (id == 0)
        return;
    if (Document->TSTOK->Active())
        Document->TSTOK->Requery();
    if (!TTD->IsEditing()) {
        if (TTD->RecNo() >= 0)
            TTD->Edit();
        else
            TTD->Append();
    }
    TTD->FieldByName(u"STOKID"_s).SetValue(id);
}

bool TFTeklif::AKaydetExecute()
{
    RDBD->commitEditor();
    if (TTD->Active() && !LinesModel->finishPending())
        return false;
    if (!FSDM->RunShowingErrors([this] { Document->RecalcTotals(); }))
        return false;
    return TFStdDev::AKaydetExecute();
}

void TFTeklif::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Document->OpenLists();
    TFStdDev::showEvent(event);
}

void TFTeklif::done(int result)
{
    TFStdDev::done(result);
    // Every closing ends the program here ("Kapat", Esc, the title bar), without the main
    // window's question.
    if (QuoteRules::EndsProgramOnClose(FSDM->UserBranchCode)) {
        Forms::ProgramEnding = true;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

bool TFTeklif::eventFilter(QObject *watched, QEvent *event)
{
    if (EnterInLines(RDBD, watched, event))
        return true;
    return TFStdDev::eventFilter(watched, event);
}
