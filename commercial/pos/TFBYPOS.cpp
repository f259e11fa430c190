/*
 * Builds the touch sale screen and turns tile taps, scans, card numbers and button presses into
 * calls on one PosSale. The constructor makes the sale first, then the widgets bound to its head
 * and lines; the login runs before showing, and FormShow then reads the settings, opens the lists,
 * starts a receipt and draws the tiles. Key presses in the barcode field, the card field and on
 * product tiles pass through eventFilter. Handlers that change lines flush the totals before
 * refreshReceipt reads them, and selling normally ends with the focus ready for the next scan. The
 * chosen group and the grid settings are shared by the methods that draw tiles.
 */
#include "TFBYPOS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "MainModes.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Tiles a finger hits: at least this tall and wide.
constexpr int kPosTileHeight = 56;
constexpr int kPosTileWidth = 96;

// The expanding size policy lets the tiles of a page share its space above the minimum size.
// StrongFocus means that a tapped tile takes the keyboard, which is why eventFilter has to pass
// its keys on to the barcode field.
QToolButton *posTile(QWidget *parent, const QString &name, const QString &text, int fontSize)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setMinimumSize(kPosTileWidth, kPosTileHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    QFont f = b->font();
    f.setPointSize(fontSize);
    b->setFont(f);
    return b;
}

// Replaces the page of a scroll area with an empty grid. takeWidget hands the old page over, so
// deleting it destroys its tiles too; on the first call it gives null and the delete does nothing.
// The deletion is immediate: a tile's own click handler must not rebuild the page the tile sits
// on, and callers must clear their list of tile pointers.
QWidget *posTilePage(QScrollArea *area)
{
    delete area->takeWidget();
    auto *page = new QWidget;
    new QGridLayout(page);
    area->setWidget(page);
    return page;
}

} // namespace

TFBYPOS::TFBYPOS()
{
    setObjectName(u"FBYPOS"_s);
    setWindowTitle(u"Sarvona Bilgi Yönetimi Satış"_s);
    // Made before the two build methods run, because they bind editors and the grid model to its
    // head, lines and customer list.
    Sale = new PosSale(this, FSDM->Company());
    // A saved card is recognised by the highest STOKID having grown while the form was open: 120
    // before and 121 after gives 121, while 120 both times gives 0, which tells the sale that no
    // card was saved. An empty table counts as 0.
    Sale->NewStockCard = [] {
        const qint64 before = FSDM->DB.scalar(u"SELECT MAX(STOKID) FROM STOK"_s).toLongLong();
        FSDM->OpenForm(u"TFSStok"_s, -1, true);
        const qint64 after = FSDM->DB.scalar(u"SELECT MAX(STOKID) FROM STOK"_s).toLongLong();
        return after > before ? after : 0;
    };

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(u"Splitter2"_s);
    auto *left = new QWidget(splitter);
    auto *right = new QWidget(splitter);
    buildTiles(left);
    buildReceipt(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->addWidget(splitter);
    resize(1010, 730);
    // The window opens with the focus in the barcode field: a scanner may start at once.
    EBarkod->setFocus(Qt::OtherFocusReason);

    // The receipt's figures follow its head and its lines as they change.
    for (TDDSet *d : {Sale->Head(), Sale->Lines()}) {
        // Connected after both build methods, since refreshReceipt writes to labels that
        // buildReceipt creates.
        connect(d, &TDDSet::rowChanged, this, &TFBYPOS::refreshReceipt);
        connect(d, &TDDSet::stateChanged, this, &TFBYPOS::refreshReceipt);
        connect(d, &TDDSet::dataReset, this, &TFBYPOS::refreshReceipt);
    }
}

TFBYPOS::~TFBYPOS()
{
    // The handler set in FormShow captures this form. closeEvent drops it as well, but a form
    // destroyed without being closed would otherwise leave a handler pointing at a dead object.
    CardNumberRead = nullptr;
}

// Reads one display setting as trimmed text. Callers that need a number use toInt, which gives 0
// for text that is not a number, so those that cannot work with 0 apply their own lower limit.
QString TFBYPOS::setting(const QString &key, const QString &def) const
{
    return FSDM->GetSetting(u"POS Gorunum"_s, key, def).trimmed();
}

void TFBYPOS::buildTiles(QWidget *left)
{
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, left);
    split->setObjectName(u"Splitter3"_s);
    PGrup = new QScrollArea(split);
    PGrup->setObjectName(u"PGrup"_s);
    // The page is stretched to the visible area, so the expanding tiles fill it instead of staying
    // at their minimum size.
    PGrup->setWidgetResizable(true);
    PGrup->setFocusPolicy(Qt::NoFocus);
    PMenu = new QScrollArea(split);
    PMenu->setObjectName(u"PMenu"_s);
    PMenu->setWidgetResizable(true);
    PMenu->setFocusPolicy(Qt::NoFocus);
    split->setStretchFactor(1, 1);
    l->addWidget(split, 1);
    // The position of the first handle of a vertical splitter is the height of the group pane.
    // FormShow reads the same key back when it restores the sizes.
    connect(split, &QSplitter::splitterMoved, this, [this](int pos) {
        FSDM->SetSetting(u"POS Gorunum"_s, u"Stok Grup Genişliği"_s, QString::number(pos));
    });
    auto *row = new QHBoxLayout;
    CBBakiye = new QCheckBox(u"Bakiye"_s, left);
    CBBakiye->setObjectName(u"CBBakiye"_s);
    // Checked before the signal is connected. The other way round, this would run
    // ShowGroupProducts while LFiyatKodu, which buildReceipt makes later, is still null.
    CBBakiye->setChecked(true);
    connect(CBBakiye, &QCheckBox::toggled, this,
            [this] { FSDM->RunShowingErrors([this] { ShowGroupProducts(); }); });
    Image1 = namedButton(left, "Image1", u"Fatura Listesi"_s);
    connectGuarded(Image1, &QPushButton::clicked, this, &TFBYPOS::Image1Click);
    row->addWidget(CBBakiye);
    row->addStretch();
    row->addWidget(Image1);
    l->addLayout(row);
}

void TFBYPOS::buildReceipt(QWidget *right)
{
    auto *l = new QVBoxLayout(right);
    l->setContentsMargins(0, 0, 0, 0);

    // The customer: picker, card number, price level.
    auto *customer = new QGridLayout;
    DBLM = boundEditor<TDBLookupComboBox>(right, "DBLM", Sale->Head(), "CARIID");
    DBLM->setKeyFieldNames(u"CARIID"_s);
    DBLM->setListFieldNames(u"UNVANI;KODU"_s);
    DBLM->setListSource(Sale->tCari);
    // activated comes from a choice by the user, not from a value set in code. The zero timer lets
    // the other handlers of that choice finish before the tiles are redrawn at the price level
    // that then applies.
    connect(DBLM, &QComboBox::activated, this, [this] {
        QTimer::singleShot(0, this,
                           [this] { FSDM->RunShowingErrors([this] { ShowGroupProducts(); }); });
    });
    customer->addWidget(new QLabel(u"Müşteri"_s, right), 0, 0);
    customer->addWidget(DBLM, 0, 1, 1, 2);
    SpeedButton14 = namedButton(right, "SpeedButton14", u"Yeni Fiş"_s);
    connectGuarded(SpeedButton14, &QPushButton::clicked, this, [this] {
        Sale->EnsurePosInvoice();
        focusBarcode();
    });
    customer->addWidget(SpeedButton14, 0, 3);
    customer->addWidget(new QLabel(u"&Kart No"_s, right), 1, 0);
    EKartNo = new QLineEdit(right);
    EKartNo->setObjectName(u"EKartNo"_s);
    // Enter in this field is caught by eventFilter, which takes the number and keeps the key from
    // reaching the dialog.
    EKartNo->installEventFilter(this);
    customer->addWidget(EKartNo, 1, 1);
    BtnMKart = namedButton(right, "BtnMKart", u"Kart Aç / İncele"_s);
    connectGuarded(BtnMKart, &QPushButton::clicked, this, &TFBYPOS::BtnMKartClick);
    customer->addWidget(BtnMKart, 1, 2);
    SBFiyat = namedButton(right, "SBFiyat", u"Fiyat"_s);
    SBFiyat->setToolTip(u"Fiyat Listesine Seçilen Cariye Göre Düzenler"_s);
    connectGuarded(SBFiyat, &QPushButton::clicked, this, &TFBYPOS::ShowGroupProducts);
    customer->addWidget(SBFiyat, 1, 3);
    LFiyatKodu = new QLabel(right);
    LFiyatKodu->setObjectName(u"LFiyatKodu"_s);
    LFatNo = new QLabel(right);
    LFatNo->setObjectName(u"LFatNo"_s);
    customer->addWidget(LFatNo, 2, 0, 1, 2);
    customer->addWidget(LFiyatKodu, 2, 2, 1, 2);
    l->addLayout(customer);

    // The receipt's lines beside the salespeople, and its total.
    auto *lines = new QSplitter(Qt::Horizontal, right);
    DBG = new GridView(lines);
    DBG->setObjectName(u"DBG"_s);
    DBG->setFilterRowVisible(false);
    auto *model = new TDDSetModel(Sale->Lines(), DBG);
    QList<TDDSetModel::Column> columns{{u"SADI"_s, u"Stok Adı"_s, false},
                                       {u"ADET"_s, u"Miktar"_s, false},
                                       {u"BFIYAT"_s, u"Fiyat"_s, false},
                                       {u"TOPLAM"_s, u"Tutar"_s, false}};
    // The description goes in at index 1, so the order becomes name, description, quantity, price,
    // amount. It is shown unless the setting holds something other than 1.
    if (setting(u"Açıklama GÖrünsün"_s, u"1"_s) == "1"_L1)
        columns.insert(1, {u"ACIKLAMA"_s, u"Açıklama"_s, false});
    model->setColumns(columns);
    DBG->setModel(model);
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    LineMenu = new QMenu(DBG);
    QAction *treat = LineMenu->addAction(u"İkram Et (Fiyatı Sıfırla)"_s);
    treat->setObjectName(u"kramEtFiyatSfrla1"_s);
    connectGuarded(treat, &QAction::triggered, this, &TFBYPOS::kramEtFiyatSfrla1Click);
    // A scroll area reports the menu position in the coordinates of its viewport, so the viewport
    // does the mapping to the screen; mapping from the grid itself would be off by its frame and
    // header.
    connect(DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { LineMenu->popup(DBG->viewport()->mapToGlobal(at)); });
    DBGSatici = new QListWidget(lines);
    DBGSatici->setObjectName(u"DBGSatici"_s);
    // The chosen person is kept on the sale for the lines added next. With no current item the id
    // becomes a null variant, which the sale takes as no salesperson.
    connect(DBGSatici, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        Sale->SalespersonId = item ? item->data(Qt::UserRole) : QVariant();
    });
    connect(lines, &QSplitter::splitterMoved, this, [this] {
        FSDM->SetSetting(u"POS Gorunum"_s, u"Satici Sutun Genişliği"_s,
                         QString::number(DBGSatici->width()));
    });
    lines->setStretchFactor(0, 1);
    l->addWidget(lines, 1);
    LToplam = new QLabel(right);
    LToplam->setObjectName(u"LToplam"_s);
    LToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = LToplam->font();
    big.setPointSize(22);
    big.setBold(true);
    LToplam->setFont(big);
    l->addWidget(LToplam);

    // The barcode field, the quantity and its keypad.
    auto *entry = new QGridLayout;
    EBarkod = new QLineEdit(right);
    EBarkod->setObjectName(u"EBarkod"_s);
    EBarkod->installEventFilter(this);
    EAdet = new QLineEdit(right);
    EAdet->setObjectName(u"EAdet"_s);
    EAdet->setMaximumWidth(90);
    BtnSEkle = namedButton(right, "BtnSEkle", u"Ekle"_s);
    connectGuarded(BtnSEkle, &QPushButton::clicked, this, &TFBYPOS::BtnSEkleClick);
    entry->addWidget(new QLabel(u"Barkod"_s, right), 0, 0);
    entry->addWidget(EBarkod, 0, 1, 1, 2);
    entry->addWidget(EAdet, 0, 3);
    entry->addWidget(BtnSEkle, 0, 4);
    auto *keypad = new QGridLayout;
    // Eleven keys in rows of three: index 4 (the 5) lands at row 1, column 1, and the comma and
    // the zero at row 3, columns 0 and 1. That leaves row 3, column 2 for the clear key, so a
    // change to this string or its order must keep that cell free.
    const QString keys = u"789456123,0"_s;
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = namedButton(right, qPrintable(u"SpeedButton2_"_s + QString::number(i)),
                              QString(keys.at(i)));
        b->setMinimumSize(48, 40);
        // Keypad buttons never take the focus, so a scan still lands in the barcode field right
        // after a quantity was tapped in.
        b->setFocusPolicy(Qt::NoFocus);
        // Keys append to what is there: 2, comma and 5 make "2,5". The field therefore has to be
        // emptied after each line that is added.
        connect(b, &QPushButton::clicked, this,
                [this, b] { EAdet->setText(EAdet->text() + b->text()); });
        keypad->addWidget(b, i / 3, i % 3);
        Keypad << b;
    }
    SpeedButton13 = namedButton(right, "SpeedButton13", u"Sil"_s);
    SpeedButton13->setMinimumSize(48, 40);
    SpeedButton13->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton13, &QPushButton::clicked, EAdet, &QLineEdit::clear);
    keypad->addWidget(SpeedButton13, 3, 2);
    auto *pay = new QVBoxLayout;
    BtnOdemeAl = namedButton(right, "BtnOdemeAl", u"Ödeme &Al"_s);
    sbOdemesizKaydet = namedButton(right, "sbOdemesizKaydet", u"Ödemesiz &Kaydet"_s);
    AdSil = namedButton(right, "AdSil", u"İ&ptal"_s);
    BitBtn1 = namedButton(right, "BitBtn1", u"Yazdır"_s);
    connectGuarded(BtnOdemeAl, &QPushButton::clicked, this, &TFBYPOS::BtnOdemeAlClick);
    connectGuarded(sbOdemesizKaydet, &QPushButton::clicked, this, &TFBYPOS::sbOdemesizKaydetClick);
    connectGuarded(AdSil, &QPushButton::clicked, this, &TFBYPOS::AdSilClick);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFBYPOS::BitBtn1Click);
    for (QPushButton *b : {BtnOdemeAl, sbOdemesizKaydet, AdSil, BitBtn1}) {
        b->setMinimumHeight(40);
        pay->addWidget(b);
    }
    entry->addLayout(keypad, 1, 0, 1, 3);
    entry->addLayout(pay, 1, 3, 1, 2);
    l->addLayout(entry);
}

// ------------------------------------------------------------------------ showing

void TFBYPOS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored, and must not load everything again. The zero timer lets the show event finish
    // before the queries run.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { FormShow(); });
}

// Only a result of 1 from the login form lets the sale screen open; any other result returns
// false.
bool TFBYPOS::BeforeModalShowing()
{
    // Before the screen shows: it has no branch or warehouse to sell for until then.
    return FSDM->ShowModalForm(u"TFPosLogin"_s) == 1;
}

void TFBYPOS::FormShow()
{
    // A card held to the reader is a card number typed with Enter.
    CardNumberRead = [this](const QString &number) { CardRead(number); };
    FSDM->RunShowingErrors([this] {
        // The limits matter because the column count is a divisor when tiles are placed. A setting
        // of "0" or "abc" reads as 0 and becomes 1 here; the font size likewise never falls below
        // 6.
        m_columns = std::max(1, setting(u"Fiyat Listesindeki Kolon Sayısı"_s, u"3"_s).toInt());
        m_rows = std::max(1, setting(u"Fiyat Listesindeki Satır Sayısı"_s, u"9"_s).toInt());
        m_fontSize =
            std::max(6, setting(u"Fiyat Listesindeki Yazı Tipi Büyüklüğü"_s, u"9"_s).toInt());
        // setSizes leaves the splitter's own size alone and shares out spare or missing space by
        // weight, so 500 is a weight for the product pane, not a fixed height.
        if (auto *split = findChild<QSplitter *>(u"Splitter3"_s))
            split->setSizes({setting(u"Stok Grup Genişliği"_s, u"150"_s).toInt(), 500});
        if (auto *split = qobject_cast<QSplitter *>(DBGSatici->parentWidget()))
            split->setSizes({300, setting(u"Satici Sutun Genişliği"_s, u"90"_s).toInt()});
        // Emptied first, so that showing the form again does not list the salespeople twice. Each
        // item carries its SATISID in UserRole, where the selection handler of the list looks for
        // it.
        DBGSatici->clear();
        QSqlQuery q = FSDM->DB.exec(u"SELECT SATISID,SATIST FROM SATIST ORDER BY SATIST"_s);
        while (q.next()) {
            auto *item = new QListWidgetItem(q.value(1).toString(), DBGSatici);
            item->setData(Qt::UserRole, q.value(0));
        }
        q.finish();
        // The order counts: the lists are opened first, ShowGroups settles which group is current,
        // and the receipt gets its head before ShowGroupProducts prices that group. The tile
        // methods also rely on the column count and font size read above.
        Sale->OpenLists();
        ShowGroups();
        Sale->EnsurePosInvoice();
        ShowGroupProducts();
    });
    focusBarcode();
}

void TFBYPOS::closeEvent(QCloseEvent *event)
{
    // The card handler goes first, so that no card number arrives for a receipt that is being
    // closed. The lists closed below are opened again by FormShow.
    CardNumberRead = nullptr;
    Sale->CloseReceipt();
    for (TDDSet *d : {Sale->TSTOK, Sale->tSATIST, Sale->tCari})
        d->Close();
    QDialog::closeEvent(event);
}

void TFBYPOS::focusBarcode()
{
    EBarkod->setFocus(Qt::OtherFocusReason);
}

void TFBYPOS::ShowGroups()
{
    QWidget *page = posTilePage(PGrup);
    auto *g = static_cast<QGridLayout *>(page->layout());
    GroupTiles.clear();
    const QVector<PosSale::Group> groups = Sale->StockGroups();
    for (int i = 0; i < groups.size(); ++i) {
        QToolButton *b =
            posTile(page, u"DBCGrup"_s + QString::number(i), groups[i].name, m_fontSize);
        // Copied for the click handler, because the group list is local and is gone by the time a
        // tile is tapped.
        const QString code = groups[i].code;
        connect(b, &QToolButton::clicked, this, [this, code] {
            m_group = code;
            FSDM->RunShowingErrors([this] { ShowGroupProducts(); });
            focusBarcode();
        });
        // Group tiles stand twice as many to a row as product tiles: with 3 columns there are 6,
        // so index 7 goes to row 1, column 1.
        g->addWidget(b, i / std::max(1, m_columns * 2), i % std::max(1, m_columns * 2));
        GroupTiles << b;
    }
    // A group chosen earlier is kept; otherwise the first one becomes current. Its products are
    // not drawn here, so the caller follows with ShowGroupProducts.
    if (m_group.isEmpty() && !groups.isEmpty())
        m_group = groups.first().code;
}

// Rebuilds the product page from scratch for the current group, price level and balance box.
// Whatever changes one of these has to call it, as the group tiles, the box, the price button, the
// customer picker and the card field do.
void TFBYPOS::ShowGroupProducts()
{
    QWidget *page = posTilePage(PMenu);
    auto *g = static_cast<QGridLayout *>(page->layout());
    ProductTiles.clear();
    const QVector<PosSale::Tile> tiles = Sale->ProductTiles(m_group, CBBakiye->isChecked());
    for (int i = 0; i < tiles.size(); ++i) {
        const PosSale::Tile &t = tiles[i];
        QString text = t.name + QLatin1Char('\n') + t.priceText;
        if (CBBakiye->isChecked())
            text += QLatin1Char('\n') + WorkstationLocale::floatText(t.balance);
        QToolButton *b = posTile(page, u"DBCG"_s + QString::number(i), text, m_fontSize);
        b->setProperty("STOKID", t.stokId);
        b->installEventFilter(this);
        const qint64 id = t.stokId;
        connect(b, &QToolButton::clicked, this,
                [this, id] { FSDM->RunShowingErrors([this, id] { DBCGClick(id); }); });
        b->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *show = new QAction(u"Kartı Göster"_s, b);
        show->setObjectName(u"KartGster1"_s);
        // The id is captured by value and becomes the filter of the stock form, so the menu opens
        // the card of its own tile whatever tile is current.
        connectGuarded(show, &QAction::triggered, this, [id] {
            FSDM->OpenForm(u"TFSStok"_s, 1, true, u"STOKID="_s + QString::number(id));
        });
        b->addAction(show);
        // Tiles fill row by row: with 3 columns, index 7 goes to row 2, column 1. Eight tiles use
        // (8 + 2) / 3 = 3 rows, so on a page of 9 rows the loop below gives its stretch to rows 3
        // to 8.
        g->addWidget(b, i / m_columns, i % m_columns);
        ProductTiles << b;
    }
    // The rows of the page stay as tall as a full page would make them.
    for (int r = int(tiles.size() + m_columns - 1) / m_columns; r < m_rows; ++r)
        g->setRowStretch(r, 1);
    LFiyatKodu->setText(u"Fiyat Kodu : "_s + QString::number(PosSale::PriceLevel()));
}

void TFBYPOS::refreshReceipt()
{
    // With no open receipt the head is not read at all: the number is blank and the total is shown
    // as zero.
    const bool open = Sale->ReceiptOpen();
    LFatNo->setText(open ? u"Fiş No : "_s + Sale->Head()->FieldByName(u"FATNO"_s).AsString()
                         : QString());
    const double total = open ? Sale->HeadValue("GTOPLAM") : 0.0;
    LToplam->setText(WorkstationLocale::numberText(total, u"#,##0.00"_s));
    LFiyatKodu->setText(u"Fiyat Kodu : "_s + QString::number(PosSale::PriceLevel()));
}

// ------------------------------------------------------------------------ selling

void TFBYPOS::DBCGClick(qint64 stokId)
{
    // If this throws, the lines after it are skipped and the typed quantity stays for another try.
    // The totals are flushed next, because refreshReceipt reads GTOPLAM from the head.
    Sale->AddProduct(stokId, EAdet->text());
    Sale->FlushTotals();
    EAdet->clear();
    DBG->scrollToBottom();
    refreshReceipt();
}

void TFBYPOS::BtnSEkleClick()
{
    const QString barcode = EBarkod->text();
    // Run on success, refusal and exception alike. A code left in the field would have the next
    // scan appended to it and be looked up as one long code.
    const auto clear = [this] {
        EBarkod->clear();
        focusBarcode();
    };
    bool added = false;
    try {
        added = Sale->AddByBarcode(barcode, 0, EAdet->text());
    } catch (...) {
        clear();
        // Passed on after the field is cleared, so that the guard around the click or key still
        // gets to show the message.
        throw;
    }
    clear();
    // Nothing was added, so the quantity stays for the next attempt.
    if (!added)
        return;
    Sale->FlushTotals();
    // Cleared, not "1": the keypad appends, and a "1" left there made the next 2,5 a 12,5.
    EAdet->clear();
    DBG->scrollToBottom();
    refreshReceipt();
}

// Sees each key before the line edit does, so the field still holds the text without it: a payment
// code is recognised at the key that follows its last character, usually the scanner's Enter. True
// means the key is used up; false lets the field type it.
bool TFBYPOS::barcodeKey(QKeyEvent *key)
{
    FSDM->RunShowingErrors([this] { Sale->EnsurePosInvoice(); });
    if (Sale->IsPaymentCode(EBarkod->text())) {
        EBarkod->clear();
        FSDM->RunShowingErrors([this] { BtnOdemeAlClick(); });
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        FSDM->RunShowingErrors([this] { BtnSEkleClick(); });
        // Enter stops here; passed on, it would reach the dialog, which answers Enter by pressing
        // its default button.
        return true;
    }
    return false;
}

bool TFBYPOS::event(QEvent *event)
{
    // Back from a dialog (the payment, a card) with no control focused: the scanner's field,
    // so that the next scan is never lost.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] {
            // Looked up after the activation has been handled, through the zero timer. A control
            // that already has the focus keeps it, so a half-typed card number is not interrupted.
            QWidget *f = focusWidget();
            if (!f || f == this)
                focusBarcode();
        });
    return QDialog::event(event);
}

bool TFBYPOS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == EBarkod)
        return barcodeKey(key);
    if (watched == EKartNo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        FSDM->RunShowingErrors([this] { EKartNoEnter(); });
        return true;
    }
    // On a product tile every key but the moving ones goes on to the barcode field: a scan
    // is never lost because a tile was touched last.
    if (ProductTiles.contains(watched)) {
        // These keys stay with the tile: arrows and Tab move between controls, and Space presses
        // the tile.
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: break;
        default:
            // Moving the focus helps from the next key on, but this one was already sent to the
            // tile, so its character is inserted by hand. Enter has no printable text and goes
            // straight to barcodeKey. Other keys just move the focus.
            focusBarcode();
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                EBarkod->insert(key->text());
            else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                barcodeKey(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFBYPOS::EKartNoEnter()
{
    const QString number = EKartNo->text();
    // Emptied before the lookup, so a refused number is not left in front of the next one. After a
    // customer is found the tiles are redrawn, since the price level may differ.
    EKartNo->clear();
    Sale->TakeCard(number);
    ShowGroupProducts();
    focusBarcode();
}

void TFBYPOS::CardRead(const QString &number)
{
    EKartNo->setText(number);
    // The reader calls this directly and not through a guarded button, so it needs its own error
    // display.
    FSDM->RunShowingErrors([this] { EKartNoEnter(); });
}

void TFBYPOS::BtnMKartClick()
{
    if (!Sale->ReceiptOpen())
        return;
    const qint64 cariId = qint64(Sale->HeadValue("CARIID"));
    // A customer id of -1 or 0 counts as no customer, and the form opens for a new card; otherwise
    // it opens on the receipt's customer.
    if (cariId != -1 && cariId != 0) {
        FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(cariId));
    } else {
        const qint64 before = FSDM->DB.scalar(u"SELECT MAX(CARIID) FROM OMK_CARI"_s).toLongLong();
        FSDM->OpenForm(u"TFCari"_s, -1, true, u"1=0"_s);
        const qint64 after = FSDM->DB.scalar(u"SELECT MAX(CARIID) FROM OMK_CARI"_s).toLongLong();
        // A higher CARIID means that a card was saved. The customer list is read again before the
        // head takes the new id, so the picker can find its name, and the head is put in edit
        // before the field is set.
        if (after > before) {
            Sale->tCari->Requery();
            Sale->EditHead();
            Sale->Head()->FieldByName(u"CARIID"_s).SetValue(after);
        }
    }
    focusBarcode();
}

void TFBYPOS::BtnOdemeAlClick()
{
    // The screen is refreshed however the payment ends: a cancelled one leaves the receipt open, a
    // paid one leaves the screen idle.
    Sale->TakePayment();
    refreshReceipt();
    focusBarcode();
}

void TFBYPOS::sbOdemesizKaydetClick()
{
    Sale->SaveWithoutPayment();
    refreshReceipt();
    focusBarcode();
}

void TFBYPOS::AdSilClick()
{
    Sale->DeleteReceipt();
    refreshReceipt();
    focusBarcode();
}

void TFBYPOS::BitBtn1Click()
{
    Sale->PrintReceipt();
    refreshReceipt();
    focusBarcode();
}

void TFBYPOS::kramEtFiyatSfrla1Click()
{
    // TreatLine works on the current record of the lines, which need not be the row marked in the
    // grid, so the data set is moved there first. With no row marked, its present record is used.
    if (DBG->currentIndex().isValid())
        Sale->Lines()->MoveTo(DBG->currentIndex().row());
    Sale->TreatLine();
    Sale->FlushTotals();
    refreshReceipt();
}

void TFBYPOS::Image1Click()
{
    FSDM->ShowModalForm(u"TFFatSec"_s);
    // The focus is asked for explicitly, because event() leaves it alone when a control such as
    // the clicked button still holds it.
    focusBarcode();
}
