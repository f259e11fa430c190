/*
 * Runs the tracking window of a sales project: one record with grouped editors, and below it pages
 * for meetings, offers, contracts, appointments and notes. The detail data sets filter themselves
 * by the current record's key as they open, and the one behind the visible page is reopened when
 * the page or the record changes. Adding a meeting, offer or appointment to a new record saves
 * that record first, so the row has a key to point to. The window also publishes itself through a
 * static pointer, by which the product list and the meeting cards reach it.
 */
#include "TFSTAKIP.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "SalesCards.h"
#include "data/TDDSetModel.h"
#include "documents/DetailPages.h"
#include "TFSDM.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormKit.h"
#include "forms/StdFormRules.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// A QPointer turns null by itself when the window is destroyed, so Current() cannot hand out a
// dangling pointer and the destructor has nothing to reset.
QPointer<TFSTAKIP> trackingWindow;

// A grid of a detail page, typed into, showing `columns` ("FIELD:Caption").
GridView *trackingGrid(QWidget *page, const char *name, TDDSet *rows, const QStringList &columns)
{
    GridView *grid = detailPageGrid(page, name);
    QList<TDDSetModel::Column> shown;
    // "TARIH:Tarih" splits into field TARIH and caption Tarih. The caption runs from the first
    // colon to the end, so it may contain colons itself.
    for (const QString &c : columns)
        shown.append({c.section(QLatin1Char(':'), 0, 0), c.section(QLatin1Char(':'), 1), true});
    typedLinesGrid(grid, rows, std::move(shown));
    // Typed into by the keys; a double-click is the page's own (cards, documents).
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    return grid;
}

// A combo box of a record field offering fixed texts (other text may be typed).
void trackingChoice(QWidget *parent, QGridLayout *grid, TDDSet *record, const FieldEditorSpec &spec,
                    const QStringList &items)
{
    auto *box = boundEditor<TDBComboBox>(parent, spec.name, record, spec.field);
    box->setEditable(true);
    box->setItems(items);
    placeEditor(grid, grid->rowCount(), 0, record, spec, box);
}

} // namespace

TFSTAKIP *TFSTAKIP::Current()
{
    return trackingWindow.data();
}

TFSTAKIP::~TFSTAKIP() = default;

// The order matters: lookup lists come before the editors and detail sets that use them, pages
// before their grids, and signals and FormCreate after the widgets they touch.
TFSTAKIP::TFSTAKIP() : TFStdDev(nullptr, u"FSTAKIP"_s)
{
    // The most recently built window is the one Current() returns.
    trackingWindow = this;
    setWindowTitle(u"Satış Takip"_s);
    tDBG->eTableName = u"STSTAKIP"_s;
    tDBG->eOrder = u"STAKIPID"_s;
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"BTARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"DURUM"_s).SetValue(u"OPEN"_s);
    };
    SetListDataSet(tDBG);

    // Makes a lookup list owned by the window. The empty set of update kinds means that its rows
    // are not changed through it; new entries come from the generic lists or the person's own
    // window.
    const auto list = [this](const char *name, const QString &table, const QString &columns,
                             const QString &order) {
        auto *d = new TDDSet(this, QLatin1String(name));
        d->eTableName = table;
        d->eColumns = columns;
        d->eOrder = order;
        d->eAllowedUpdateKinds = TUpdateKinds();
        return d;
    };
    tAnaFirma = list("tAnaFirma", u"STANAFIRMA"_s, u"ANAFIRMAID,UNVANI"_s, u"UNVANI"_s);
    tFirma = list("tFirma", u"STFIRMA"_s, u"FIRMAID,UNVANI"_s, u"UNVANI"_s);
    tTemsilci = list("tTemsilci", u"STSTEMSILCI"_s, u"STEMSILCIID,ADSOYAD"_s, u"ADSOYAD"_s);
    tYetkili = list("tYetkili", u"STYETKILI"_s,
                    u"YETKILIID,"_s + FSDM->DB.dialect().concat({u"ADI"_s, u"' '"_s, u"SOYADI"_s}) +
                        u" AS ADSOYAD"_s,
                    u"ADI"_s);

    // --- the record page: four groups of fields, the detail pages below
    auto *top = new QWidget(Panel3);
    top->setObjectName(u"PKart"_s);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    const auto group = [top, row](const char *name, const QString &title) {
        auto *g = new QGroupBox(title, top);
        g->setObjectName(QLatin1String(name));
        row->addWidget(g);
        return new QGridLayout(g);
    };
    // Puts the button in column 2 of the grid's last row, so it has to be called straight after
    // the editor it belongs to. The next editor would otherwise get the button.
    const auto button = [this](QGridLayout *grid, const char *name, auto action) {
        auto *b = namedButton(grid->parentWidget(), name, u"..."_s);
        b->setMaximumWidth(24);
        grid->addWidget(b, grid->rowCount() - 1, 2);
        connectGuarded(b, &QPushButton::clicked, this, action);
    };
    const auto lookup = [this](QGridLayout *grid, const FieldEditorSpec &spec, TDDSet *source,
                               const char *key, const char *shown) {
        auto *c = new TDBLookupComboBox(grid->parentWidget());
        c->setObjectName(QLatin1String(spec.name));
        c->setKeyFieldNames(QLatin1String(key));
        c->setListFieldNames(QLatin1String(shown));
        c->setListSource(source);
        c->bind(tDBG, QLatin1String(spec.field));
        placeEditor(grid, grid->rowCount(), 0, tDBG, spec, c);
        return c;
    };
    // Returns a function that rereads the given list. pickSalesValue runs it after a pick and
    // after a cancel, so that entries added meanwhile show up.
    const auto reload = [](TDDSet *d) {
        return [d] {
            d->Close();
            d->Open();
        };
    };

    QGridLayout *project = group("GBProje", u"Proje Detay"_s);
    lookup(project, {"DBAnaFirma", "ANAFIRMAID", "Ana Firma"}, tAnaFirma, "ANAFIRMAID", "UNVANI");
    // The id columns are picked as integers. The picker delivers the first column of STANAFIRMA,
    // which is ANAFIRMAID, so the name is not what gets stored.
    button(project, "BtnAnaFirma", [this, reload] {
        pickSalesValue(tDBG, u"STANAFIRMA"_s, u"ANAFIRMAID"_s, true, reload(tAnaFirma));
    });
    lookup(project, {"DBFirma", "FIRMAID", "Firma"}, tFirma, "FIRMAID", "UNVANI");
    button(project, "BtnFirma", [this, reload] {
        pickSalesValue(tDBG, u"STFIRMA"_s, u"FIRMAID"_s, true, reload(tFirma));
    });
    DBYetkili = lookup(project, {"DBYetkili", "YETKILIID", "Görüşülen Kişi"}, tYetkili, "YETKILIID",
                       "ADSOYAD");
    // The filter catches the focus arriving here, at which point YetkiliEnter narrows the persons
    // to the chosen firm.
    DBYetkili->installEventFilter(this);
    button(project, "BtnYetkili", &TFSTAKIP::BtnYetkiliClick);
    lookup(project, {"DBTemsilci", "STEMSILCIID", "Satış Temsilcisi"}, tTemsilci, "STEMSILCIID",
           "ADSOYAD");
    button(project, "BtnTemsilci", [this, reload] {
        pickSalesValue(tDBG, u"STSTEMSILCI"_s, u"STEMSILCIID"_s, true, reload(tTemsilci));
    });
    addEditors(top, project, tDBG, {{"DBUrunGrubu", "URUNGRUBU", "İlg. Ürün(/ler) "}});
    button(project, "BtnUrunGrubu", &TFSTAKIP::BtnUrunGrubuClick);
    trackingChoice(top, project, tDBG, {"DBDurum", "DURUM", "Durum"},
                   {u"OPEN"_s, u"SOLD"_s, u"WAITING"_s, u"CANCELED"_s});
    addEditors(top, project, tDBG, {{"DBProjeAdi", "PROJEADI", "Proje / Statüsü"}});

    QGridLayout *booking = group("GBRezervasyon", u"Rezervasyon Detayları"_s);
    addEditors(top, booking, tDBG,
               {{"DBTkNo", "TKNO", "Blok Kod", EditorKind::Number},
                {"DBOda", "ODA", "Oda"},
                {"DBKisi", "KISI", "Kişi"},
                {"DBRezBas", "REZBAS", "Geliş", EditorKind::Date},
                {"DBRezSon", "REZSON", "Ayrılış", EditorKind::Date},
                {"DBUlke", "ULKE", "Uyruk"}});

    QGridLayout *dates = group("GBTarihler", u"Önemli Tarihler"_s);
    addEditors(top, dates, tDBG,
               {{"DBBTarih", "BTARIH", "Başlama", EditorKind::Date},
                {"DBSTarih", "STARIH", "Bitiş", EditorKind::Date},
                {"DBKararTarihi", "KARARTARIHI", "Karar Tarihi", EditorKind::Date},
                {"DBEnGecTarih", "ENGECTARIH", "En Geç Tarih", EditorKind::Date},
                {"DBSonGorusme", "SONGORUSME", "Son Görüşme", EditorKind::Date},
                {"DBTekrarAra", "TEKRARARA", "Tekrar Ara !", EditorKind::Date}});

    QGridLayout *analysis = group("GBAnaliz", u"Analiz Bilgileri"_s);
    addEditors(top, analysis, tDBG,
               {{"DBTutar", "PSTUTAR", "Tutar", EditorKind::Number},
                {"DBDoviz", "DOVIZ", "Döviz"},
                {"DBKaynak", "KAYNAK", "Kaynak"}});
    // Source and market are plain texts in the record, with no lookup list behind them, hence no
    // reload function.
    button(analysis, "BtnKaynak",
           [this] { pickSalesValue(tDBG, u"STKAYNAK"_s, u"KAYNAK"_s, false, {}); });
    addEditors(top, analysis, tDBG, {{"DBMarket", "MARKET", "Market "}});
    button(analysis, "BtnMarket",
           [this] { pickSalesValue(tDBG, u"STMARKET"_s, u"MARKET"_s, false, {}); });
    addEditors(top, analysis, tDBG,
               {{"DBSGerc", "SGERC", "Olasılık", EditorKind::Number},
                {"DBRakipler", "RAKIPLER", "Rakipler"}});
    button(analysis, "BtnRakipler", &TFSTAKIP::BtnRakiplerClick);
    auto *price = namedButton(top, "BtnFiyatSec", u"&Fiyat Seç"_s);
    analysis->addWidget(price, analysis->rowCount(), 1);
    connectGuarded(price, &QPushButton::clicked, this, &TFSTAKIP::BtnFiyatSecClick);

    // Clicking the captions keeps the competitor and product-group lists.
    for (const auto &[label, table] :
         {std::pair{"LRakipler", u"STRAKIP"_s}, std::pair{"LUrunGrubu", u"STURUN"_s}})
        if (auto *l = top->findChild<QLabel *>(QLatin1String(label))) {
            // The label carries the name of its list, so eventFilter can serve any such label
            // without knowing which one was clicked.
            l->setProperty("salesList", table);
            l->installEventFilter(this);
        }

    // --- the detail pages
    const auto key = [this] { return QString::number(TrackingKey()); };
    // Builds both meetings and appointments over STGORUSME. RANDEVU separates them, in the filter
    // when reading and in the new row when adding, so a row typed on one page shows up on that
    // page again.
    const auto meetings = [this, key](const char *name, bool appointment) {
        auto *d = new TDDSet(this, QLatin1String(name));
        d->eTableName = u"STGORUSME"_s;
        d->eOrder = u"TARIH,SAAT"_s;
        // With key 42 the meetings filter reads RANDEVU=0 AND STAKIPID=042. The literal 0 in front
        // of the digits does not change the number.
        d->BeforeOpen = [key, appointment](TDDSet &rows) {
            rows.eFilter =
                (appointment ? u"RANDEVU<>0"_s : u"RANDEVU=0"_s) + u" AND STAKIPID=0"_s + key();
        };
        d->BeforeInsert = [this](TDDSet &) { saveBeforeDetail(); };
        d->OnNewRecord = [this, appointment](TDDSet &rows) {
            rows.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
            rows.FieldByName(u"SAAT"_s).SetValue(QDateTime::currentDateTime());
            rows.FieldByName(u"RANDEVU"_s).SetValue(appointment);
            rows.FieldByName(u"STAKIPID"_s).SetValue(TrackingKey());
        };
        addLookupField(d, "YETKILIADI", tYetkili, "YETKILIID", "ADSOYAD", u"Görüşülen Yetkili"_s);
        return d;
    };
    tGorusme = meetings("tGorusme", false);
    tRandevu = meetings("tRandevu", true);
    tTeklif = new TDDSet(this, u"tTeklif"_s);
    tTeklif->eTableName = u"STTEKLIF"_s;
    // The filter is set anew before each opening; a set left open would keep showing the offers of
    // the previous record.
    tTeklif->BeforeOpen = [key](TDDSet &rows) { rows.eFilter = u"STAKIPID=0"_s + key(); };
    tTeklif->BeforeInsert = [this](TDDSet &) { saveBeforeDetail(); };
    tTeklif->OnNewRecord = [this](TDDSet &rows) {
        rows.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        rows.FieldByName(u"STAKIPID"_s).SetValue(TrackingKey());
    };
    addLookupField(tTeklif, "YETKILIADI", tYetkili, "YETKILIID", "ADSOYAD", u"Yetkili"_s);
    // Contracts are listed by the record's key but not linked to it: a new row gets no key.
    tKontrat = new TDDSet(this, u"tKontrat"_s);
    tKontrat->eTableName = u"STKONTRAT"_s;
    tKontrat->BeforeOpen = [key](TDDSet &rows) { rows.eFilter = u"STAKIPID=0"_s + key(); };
    addLookupField(tKontrat, "YETKILIADI", tYetkili, "YETKILIID", "ADSOYAD", u"Yetkili"_s);

    PCDetay = new QTabWidget(Panel3);
    PCDetay->setObjectName(u"PCDetay"_s);
    const auto page = [this](const char *name, const QString &title) {
        return addDetailPage(PCDetay, name, title);
    };
    // The order of these pages is a contract: PageDataSet maps indexes 0 to 3 to the data sets,
    // and the meeting card treats index 0 as meetings. TSDetay comes last because it has no data
    // set of its own.
    TSGorusme = page("TSGorusme", u"Görüşmeler"_s);
    TSTeklif = page("TSTeklif", u"Teklifler"_s);
    TSKontrat = page("TSKontrat", u"Kontratlar"_s);
    TSRandevu = page("TSRandevu", u"Randevular"_s);
    TSDetay = page("TSDetay", u"Detaylar"_s);
    const QStringList meetingColumns = {u"TARIH:Tarih"_s,
                                        u"SAAT:Saat"_s,
                                        u"YER:Görüşme Yeri"_s,
                                        u"TUR:Görüşme Şekli"_s,
                                        u"OZET:Görüşme Özeti"_s,
                                        u"DURUM:Sonuç"_s,
                                        u"YETKILIADI:Görüşülen Yetkili"_s};
    const QStringList documentColumns = {u"TARIH:Tarih"_s,        u"ACIKLAMA:Açıklama"_s,
                                         u"TUTAR:Tutar"_s,        u"ENO:Evrak No"_s,
                                         u"YETKILIADI:Yetkili"_s, u"DOSYAADI:Dosya Adı"_s};
    DBGorusme = trackingGrid(TSGorusme, "DBGorusme", tGorusme, meetingColumns);
    DBTeklif = trackingGrid(TSTeklif, "DBTeklif", tTeklif,
                            documentColumns + QStringList{u"SONUC:Sonuç"_s, u"DURUM:Durum"_s});
    DBKontrat = trackingGrid(TSKontrat, "DBKontrat", tKontrat, documentColumns);
    DBRandevu = trackingGrid(TSRandevu, "DBRandevu", tRandevu, meetingColumns);
    auto *notes = new QVBoxLayout(TSDetay);
    // Edits the main record's own ACIKLAMA, the same field to which AppendPriceLine adds its
    // lines.
    notes->addWidget(boundEditor<TDBMemo>(TSDetay, "DBAciklama", tDBG, "ACIKLAMA"));
    tDBG->FieldLabels.insert(u"ACIKLAMA"_s, u"Açıklama"_s);

    // Watched on the whole grid, not on its cells: a double-click on an empty grid opens a
    // new card.
    for (GridView *g : {DBGorusme, DBRandevu})
        g->viewport()->installEventFilter(this);
    connect(DBTeklif, &QAbstractItemView::doubleClicked, this,
            [this] { FSDM->RunShowingErrors([this] { OffersDblClick(); }); });
    // Connected after the pages were added, because adding the first tab already emits
    // currentChanged, and that would open details during construction.
    connect(PCDetay, &QTabWidget::currentChanged, this,
            [this] { FSDM->RunShowingErrors([this] { ShowDetailPage(); }); });
    // An earlier handler is kept and run first, so the base window's own reaction to scrolling is
    // not lost.
    const auto scrolled = tDBG->AfterScroll;
    tDBG->AfterScroll = [this, scrolled](TDDSet &d) {
        if (scrolled)
            scrolled(d);
        // On other pages the details are left alone, which spares a query for each row passed
        // while moving through the list. PCChange catches up when the page is turned.
        if (CurrentPage() == 1)
            ShowDetailPage();
    };

    // The record's groups go first and the detail pages second; the stretch of 1 gives the pages
    // the spare height.
    auto *layout = static_cast<QVBoxLayout *>(Panel3->layout());
    layout->insertWidget(0, top);
    layout->insertWidget(1, PCDetay, 1);
    setListColumns(this, {{"URUNGRUBU", "Ürün Grubu"},
                          {"BTARIH", "Baş.Tarihi"},
                          {"STARIH", "Bitiş Tarihi"},
                          {"KAYNAK", "Kaynak"},
                          {"DOVIZ", "Döviz"},
                          {"ACIKLAMA", "Açıklama"}});
    FormCreate();
}

// Gives 0 when there is no record to read. A set in insert state is let through even if it reports
// empty, because the new row has a key field too. Callers put the result into filters, where 0
// stands for no record.
qint64 TFSTAKIP::TrackingKey() const
{
    if (!tDBG->Active() || (tDBG->State() != DataSetState::Insert && tDBG->IsEmpty()))
        return 0;
    return tDBG->FieldByName(u"STAKIPID"_s).AsInteger();
}

// Gives null for the notes page and for -1, the index of a tab widget without a page, so callers
// with a free index must check. The loops over 0 to 3 need no check.
TDDSet *TFSTAKIP::PageDataSet(int page) const
{
    const QList<TDDSet *> sets = {tGorusme, tTeklif, tKontrat, tRandevu};
    return page >= 0 && page < sets.size() ? sets.at(page) : nullptr;
}

// Keeps at most the visible page's set open: the others are closed and the visible one is reread.
// During saveBeforeDetail it returns at once, since closing or reopening would disturb the row
// being added.
void TFSTAKIP::ShowDetailPage()
{
    if (m_savingForDetail)
        return;
    const int shown = PCDetay->currentIndex();
    for (int i = 0; i < 4; ++i)
        if (i != shown)
            PageDataSet(i)->Close();
    if (TDDSet *rows = PageDataSet(shown))
        reopen(rows);
}

// The base goes first, so the details are read after it has dealt with the page change.
void TFSTAKIP::PCChange()
{
    TFStdDev::PCChange();
    ShowDetailPage();
}

void TFSTAKIP::reopen(TDDSet *rows)
{
    if (rows->State() == DataSetState::Insert || rows->State() == DataSetState::Edit)
        return; // a row being typed stays
    // The detail sets show the person's name through a lookup into tYetkili, so that list has to
    // be open before the rows are read.
    if (!tYetkili->Active())
        tYetkili->Open();
    rows->Close();
    rows->Open();
}

// Posts pending rows on the detail pages before the base saves the record. Closed sets are
// skipped, and if a post throws, the base save is not reached.
bool TFSTAKIP::AKaydetExecute()
{
    // A detail row being typed is kept with the record.
    for (int page = 0; page < 4; ++page)
        if (TDDSet *rows = PageDataSet(page); rows->Active() && rows->IsEditing())
            rows->Post();
    return TFStdDev::AKaydetExecute();
}

// Runs before a detail row is inserted. A record that is already stored needs nothing; a new one
// is posted, because rows taking its key should not refer to a record that does not exist yet.
void TFSTAKIP::saveBeforeDetail()
{
    if (tDBG->State() != DataSetState::Insert)
        return;
    // The page's rows stay as they are: the row about to be added belongs to them.
    m_savingForDetail = true;
    // The guard clears the flag even when Post or Edit throws. Left set, it would stop
    // ShowDetailPage from refreshing anything afterwards.
    const auto done = qScopeGuard([this] { m_savingForDetail = false; });
    // Post ends the insert and Edit reopens the same record at once, so the user can go on typing
    // in it.
    tDBG->Post();
    tDBG->Edit();
}

// Serves three kinds of watched object: the viewports of the two meeting grids, the person field
// and the list captions. Work goes through RunShowingErrors, because an exception must not escape
// from a Qt event handler.
bool TFSTAKIP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const auto &[grid, rows] : {std::pair{DBGorusme, tGorusme}, {DBRandevu, tRandevu}}) {
            if (watched != grid->viewport())
                continue;
            // The init-captures copy the pair's members under their own names, as structured
            // bindings could not be captured directly before C++20.
            FSDM->RunShowingErrors(
                [this, grid = grid, rows = rows] { MeetingsDblClick(grid, rows); });
            // The double-click is consumed here, so the grid does not handle it a second time. The
            // focus and caption cases below still pass on to the base.
            return true;
        }
    }
    if (watched == DBYetkili && event->type() == QEvent::FocusIn)
        FSDM->RunShowingErrors([this] { YetkiliEnter(); });
    else if (event->type() == QEvent::MouseButtonRelease &&
             watched->property("salesList").isValid())
        FSDM->RunShowingErrors(
            [watched] { FSDM->ShowGenericGrid(watched->property("salesList").toString()); });
    return TFStdDev::eventFilter(watched, event);
}

void TFSTAKIP::showEvent(QShowEvent *event)
{
    // The lookups' lists, so that a new record offers their entries and a stored one shows
    // its names.
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] {
            // Spontaneous show events, such as restoring a minimised window, are skipped above,
            // and lists that are already open are not read again. tYetkili is missing here because
            // reopen and YetkiliEnter open it when needed.
            for (TDDSet *d : {tAnaFirma, tFirma, tTemsilci})
                if (!d->Active())
                    d->Open();
        });
    TFStdDev::showEvent(event);
}

// Limits the person list to the record's firm just before the user chooses. It reads the firm from
// the record as it stands, so a firm picked a moment ago counts before anything is saved.
void TFSTAKIP::YetkiliEnter()
{
    // An empty firm id gives "FIRMAID=0", which matches nobody, instead of invalid SQL.
    const QString firm =
        tDBG->Active() ? QString::number(tDBG->FieldByName(u"FIRMAID"_s).AsInteger()) : u"0"_s;
    tYetkili->Close();
    tYetkili->CommandText.clear();
    // The filter stays in place until the field is entered again, so the reopening in
    // BtnYetkiliClick keeps the same firm.
    tYetkili->eFilter = u"FIRMAID="_s + firm;
    tYetkili->Open();
}

// Opens the card of the person already chosen, or lets the user pick one if there is none. Person
// 17 gives the filter YETKILIID=017. Either way the list is reread at the end, since the person's
// data may have changed.
void TFSTAKIP::BtnYetkiliClick()
{
    const qint64 person = tDBG->FieldByName(u"YETKILIID"_s).AsInteger();
    if (person != 0) {
        FSDM->OpenForm(u"TFSTYetkili"_s, 1, true, u"YETKILIID=0"_s + QString::number(person));
    } else if (FSDM->PickFromForm(u"TFSTYetkili"_s) == 99) {
        // The pick stays in the record's edit buffer until the record is saved.
        tDBG->Edit();
        tDBG->FieldByName(u"YETKILIID"_s).SetValue(FSDM->PickedValue.toLongLong());
    }
    tYetkili->Close();
    tYetkili->Open();
}

void TFSTAKIP::BtnUrunGrubuClick()
{
    QString picked;
    const QString current = tDBG->FieldByName(u"URUNGRUBU"_s).AsString();
    FSDM->PickCodesFromList(u"SELECT URUNKODU FROM STURUN"_s, current, picked);
    // An unchanged selection does not put the record into edit state, so looking at the list does
    // not leave it modified.
    if (picked != current) {
        tDBG->Edit();
        tDBG->FieldByName(u"URUNGRUBU"_s).SetValue(picked);
    }
}

void TFSTAKIP::BtnRakiplerClick()
{
    QString picked;
    const QString current = tDBG->FieldByName(u"RAKIPLER"_s).AsString();
    // Shows code and name together: RAKIPKODU "K1" with UNVANI "X" reads "K1 : X". SqlQuote turns
    // the separator into an SQL text literal, and the dialect supplies the joining syntax.
    const QString shown =
        FSDM->DB.dialect().concat({u"RAKIPKODU"_s, TFSDM::SqlQuote(u" : "_s), u"UNVANI"_s});
    FSDM->PickCodesFromList(u"SELECT "_s + shown + u" FROM STRAKIP"_s, current, picked);
    if (picked != current) {
        tDBG->Edit();
        tDBG->FieldByName(u"RAKIPLER"_s).SetValue(picked);
    }
}

// Passes nothing to the product window, which finds this one through Current() and calls
// AppendPriceLine for each product taken.
void TFSTAKIP::BtnFiyatSecClick()
{
    FSDM->OpenForm(u"TFSTUrunler"_s, 0, true);
}

// Adds one product to the notes at the firm's product discount. With INDURUN 10 the factor is 1 -
// 10 / 100 = 0.9, so a price of 200 is written as 180. Without a firm the factor stays 1 and the
// full price is written.
void TFSTAKIP::AppendPriceLine(const QString &name, double price, const QString &currency)
{
    double factor = 1;
    const qint64 firm = tDBG->FieldByName(u"FIRMAID"_s).AsInteger();
    if (firm != 0)
        factor = 1 - FSDM->LookupFloat(u"SELECT INDURUN FROM STFIRMA WHERE FIRMAID = "_s +
                                       QString::number(firm)) /
                         100;
    tDBG->Edit();
    TField &notes = tDBG->FieldByName(u"ACIKLAMA"_s);
    // The line break comes before the new line, so existing notes are kept and the price starts on
    // its own line. The sum is written in the workstation's number format, as text that later
    // discount changes do not touch.
    notes.SetValue(notes.AsString() + QLatin1Char('\r') + name + u" :    "_s +
                   WorkstationLocale::floatText(price * factor) + u"  "_s + currency);
}

// Opens the card of the clicked meeting, or a new one when the list is closed or empty. The card
// takes its title, and with it the kind of a new row, from the page showing here. The rows are
// reread after OpenForm returns.
void TFSTAKIP::MeetingsDblClick(GridView *grid, TDDSet *rows)
{
    // The grid's selection is carried over to the data set first, because the id is read from the
    // set's current row.
    if (rows->Active() && grid->currentIndex().isValid())
        rows->MoveTo(grid->currentIndex().row());
    const qint64 id =
        rows->Active() && !rows->IsEmpty() ? rows->FieldByName(u"GORUSMEID"_s).AsInteger() : 0;
    if (id != 0)
        FSDM->OpenForm(u"TFGorusme"_s, 1, true, u"GORUSMEID="_s + QString::number(id));
    else
        FSDM->OpenForm(u"TFGorusme"_s, -1, true);
    reopen(rows);
}

// Opens the offer's file, or asks for one if none is recorded. It needs an existing offer row,
// unlike the meeting grids, where an empty list leads to a new card.
void TFSTAKIP::OffersDblClick()
{
    if (!tTeklif->Active() || tTeklif->IsEmpty())
        return;
    if (DBTeklif->currentIndex().isValid())
        tTeklif->MoveTo(DBTeklif->currentIndex().row());
    const QString path = tTeklif->FieldByName(u"DOSYAADI"_s).AsString();
    if (!path.isEmpty()) {
        // Opened as a document by its application, never run as a command.
        if (!QFileInfo::exists(path))
            FSDM->ShowInfo(u"Teklif dosyası bulunamadı : "_s + path);
        else
            FSDM->OpenDocument(path);
        // A recorded path ends the action even when its file is missing, so the stored name is not
        // replaced by a new choice here.
        return;
    }
    const QString chosen = PromptService::current().chooseFile(PromptService::FileKind::Open,
                                                               u"Aç"_s, QString(), u"*.*"_s);
    if (chosen.isEmpty())
        return;
    // The path is put into the row without posting it; AKaydetExecute posts it together with the
    // record. Cancelling the file dialog gives an empty name and returns before this point.
    tTeklif->Edit();
    tTeklif->FieldByName(u"DOSYAADI"_s).SetValue(chosen);
}
