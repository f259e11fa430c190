// The base entry form: its components, creation and first showing, pages and titles.
#include "TFStdDev.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormSettings.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "fs/ProgramFolder.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"

namespace {

QToolButton *speedButton(QWidget *parent, const char *name, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    // A speed button is pressed by the mouse; it never takes the focus from the fields.
    b->setFocusPolicy(Qt::NoFocus);
    if (action)
        b->setDefaultAction(action);
    return b;
}

GridView *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new GridView(parent);
    g->setObjectName(QLatin1String(name));
    GridColors colors;
    colors.header = colorFromVcl(VclColor::clMaroon);
    colors.headerText = Qt::white;
    colors.evenRow = colorFromVcl(15395562);
    colors.filterRow = colorFromVcl(13828095);
    g->setColors(colors);
    g->setEmptyText(GridView::defaultEmptyText());
    g->setFilterHint(GridView::defaultFilterHint());
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

TFStdDev::TFStdDev(QWidget *parent, const QString &componentName) : QDialog(parent)
{
    setObjectName(componentName);
    // Every entry window is a top-level window of its own.
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMinMaxButtonsHint);
    buildComponents();
    connectActions();
    qApp->installEventFilter(this);
}

TFStdDev::~TFStdDev()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QAction *TFStdDev::action(const char *name, const QString &caption, const QString &hint,
                          const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    return a;
}

void TFStdDev::buildComponents()
{
    AEkle = action("AEkle", QStringLiteral("  &Ekle"), QStringLiteral("Yeni bir kayıt ekler"));
    AYenile = action("AYenile", QStringLiteral(" &Yenile"), QStringLiteral("Seçili kaydı yeniler"));
    ASil = action("ASil", QStringLiteral("&Sil"), QStringLiteral("Seçili kayıtları siler"));
    ASec = action("ASec", QStringLiteral("Se&ç"), QStringLiteral("Değişikliğe izin vermeden gösterir"));
    ACogalt = action("ACogalt", QStringLiteral("Ç&oğalt"), QStringLiteral("Seçili kayıttan bir tane çoğaltır"));
    ADetay = action("ADetay", QStringLiteral("&Detay"), QStringLiteral("Seçili kaydın detay işlemlerini gösterir"));
    AYazdir = action("AYazdir", QStringLiteral("Ya&zdır"), QStringLiteral("Form ve raporları yazdırır"));
    AListele = action("AListele", QStringLiteral("&Listele"), QStringLiteral("Ekrandaki görünen kayıtları listeler"));
    AFilitre = action("AFilitre", QStringLiteral("&Filitre"), QStringLiteral("Seçili koşullara göre listeyi filitreler"));
    Kapat = action("Kapat", QStringLiteral("&Kapat"), QStringLiteral("Formu kapatır"));
    Araclar = action("Araclar", QStringLiteral("Araçlar"), QString());
    AYetkiler = action("AYetkiler", QStringLiteral("Form Yetki Tanımları"), QStringLiteral("Kullanıcılara ait yetkileri tanımlar"));
    AYetkiler2 = action("AYetkiler2", QString(), QStringLiteral("Kullanıcılara ait yetkileri tanımlar"));
    AKayitGecmisi = action("AKayitGecmisi", QStringLiteral("Kayıt Geçmişi"), QStringLiteral("Bu kayıda ait geçmiş değişiklikleri gösterir"));
    AKayitGecmisi2 = action("AKayitGecmisi2", QStringLiteral("Kayıt Geçmişi"), QStringLiteral("Bu kayıda ait geçmiş değişiklikleri gösterir"));
    ARaporlama = action("ARaporlama", QStringLiteral("Rapor Tasarım"), QStringLiteral("Form ile ilgili raporlar tasarlanmasını sağlar"));
    AExceleGonder = action("AExceleGonder", QStringLiteral("Listeyi Excel e Gonder"), QStringLiteral("Listeyi excele gönderir"));
    ATextGonder = action("ATextGonder", QStringLiteral("Listeyi Text Olarak Gönder"), QStringLiteral("Listeyi text olarak gönderir"));
    AHTMLGonder = action("AHTMLGonder", QStringLiteral("Listeyi HTML Gönder"), QStringLiteral("Listeyi HTML olarak gönderir"));
    AXMLGonder = action("AXMLGonder", QStringLiteral("Listeyi XML e Gönder"), QStringLiteral("Listeyi XML formatında gönderir"));
    ASvExcel = action("ASvExcel", QStringLiteral("Sarvona Excele Aktarım"), QStringLiteral("Listeyi excele gönderir"));
    AFormTasKaydet = action("AFormTasKaydet", QStringLiteral("Kolon Tasarımını Kaydet"), QStringLiteral("Formdaki kolon tasarımını kaydeder"));
    AFormTasAc = action("AFormTasAc", QStringLiteral("Form Tasarım Kaydını Göster"), QStringLiteral("Forma ait parametreleri açar"));
    ATumunuSec = action("ATumunuSec", QStringLiteral("Tümünü Seç"), QStringLiteral("Tüm kayıtları seçili yapar"), QKeySequence(Qt::CTRL | Qt::Key_A));
    ATumBirak = action("ATumBirak", QStringLiteral("Tüm Seçilenleri Bırak"), QStringLiteral("Tüm seçimleri kaldırır"));
    AOtoKolonGenis = action("AOtoKolonGenis", QStringLiteral("Otomatik Kolon Genişliği"), QStringLiteral("Kolonların en uygun genişliğe ayarlar"));
    AKolonTasSifirla = action("AKolonTasSifirla", QStringLiteral("Kolon Tasarımlarını Sil"), QStringLiteral("Kolon tasarımlarını silerek ilk haline döndürür"));
    AEkranaSig = action("AEkranaSig", QStringLiteral("Tüm Kolonları Ekrana Sığdır"), QStringLiteral("Tüm kolonları ekrana sığdırır"));
    AEkranaSig->setCheckable(true);
    ACopyClip = action("ACopyClip", QStringLiteral("Seçili Olanları Clipboarda Kopyala"), QString());
    AOtoEdit = action("AOtoEdit", QStringLiteral("Listeden Oto Edit"), QString());
    ARecSatirSil = action("ARecSatirSil", QStringLiteral("Satır Sil"), QStringLiteral("Seçili satırı siler"));
    AKaydet = action("AKaydet", QStringLiteral("&Kaydet"), QStringLiteral("Formu kaydeder"));
    AKaydetYazdir = action("AKaydetYazdir", QStringLiteral("KaydYaz"), QStringLiteral("Kaydeder ve Yazıcıya Gönderir"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    ADexcel = action("ADexcel", QStringLiteral("Excel"), QStringLiteral("Listeyi excele gönderir"));
    ADgeri = action("ADgeri", QStringLiteral("Geri"), QStringLiteral("Liste ekranına geri döner"));
    ADYenile = action("ADYenile", QStringLiteral("Yenile"), QStringLiteral("Listeyi yeniden okur"));
    ADYazdir = action("ADYazdir", QStringLiteral("Yazdır"), QStringLiteral("Listeyi yazdırır"));
    AZorunlu = action("AZorunlu", QStringLiteral("Zorunlu Alanları Seç"), QString());
    AFormDizayn = action("AFormDizayn", QStringLiteral("Form Tasarımı Aktif"), QString());
    AFormSil = action("AFormSil", QStringLiteral("Form Tasarımını Sil"), QString());
    AShowSQL = action("AShowSQL", QString(), QString());
    AOnceki = action("AOnceki", QString(), QString());
    ASonraki = action("ASonraki", QString(), QString());
    AOnceki->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ASonraki->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(QStringLiteral("StdMenu"));
    root->setMenuBar(StdMenu);

    // Title panel with the speed buttons on both sides.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *p1 = new QHBoxLayout(Panel1);
    PLogHelp = new QWidget(Panel1);
    PLogHelp->setObjectName(QStringLiteral("PLogHelp"));
    auto *pl = new QHBoxLayout(PLogHelp);
    pl->setContentsMargins(0, 0, 0, 0);
    SBYetkiler = speedButton(PLogHelp, "SBYetkiler", AYetkiler2);
    SBLog = speedButton(PLogHelp, "SBLog", AKayitGecmisi2);
    SBEditR = speedButton(PLogHelp, "SBEditR", nullptr);
    SBEditR->setEnabled(false);
    pl->addWidget(SBYetkiler);
    pl->addWidget(SBLog);
    pl->addWidget(SBEditR);
    PanelTitle = new QLabel(QStringLiteral("FormAdı"), Panel1);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    QFont big = PanelTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    PanelTitle->setFont(big);
    PanelTitle->setAlignment(Qt::AlignCenter);
    PUstSag = new QWidget(Panel1);
    PUstSag->setObjectName(QStringLiteral("PUstSag"));
    auto *pr = new QHBoxLayout(PUstSag);
    pr->setContentsMargins(0, 0, 0, 0);
    SBOncekiK = speedButton(PUstSag, "SBOncekiK", AOnceki);
    SBSonrakiK = speedButton(PUstSag, "SBSonrakiK", ASonraki);
    SBLogo = speedButton(PUstSag, "SBLogo", AShowSQL);
    pr->addWidget(SBOncekiK);
    pr->addWidget(SBSonrakiK);
    pr->addWidget(SBLogo);
    p1->addWidget(PLogHelp);
    p1->addWidget(PanelTitle, 1);
    p1->addWidget(PUstSag);
    root->addWidget(Panel1);

    // Tool bar.
    pMnuAraclar = new QMenu(QStringLiteral("Araçlar"), this);
    pMnuAraclar->setObjectName(QStringLiteral("pMnuAraclar"));
    for (QAction *a : {AKayitGecmisi, AYetkiler, ARaporlama})
        pMnuAraclar->addAction(a);
    pMnuAraclar->addSeparator();
    for (QAction *a : {ATumunuSec, ATumBirak, ACopyClip})
        pMnuAraclar->addAction(a);
    pMnuAraclar->addSeparator();
    for (QAction *a : {AFormTasAc, AFormDizayn, AZorunlu, AFormSil})
        pMnuAraclar->addAction(a);
    pMnuAraclar->addSeparator();
    for (QAction *a : {AFormTasKaydet, AOtoKolonGenis, AEkranaSig, AKolonTasSifirla, AOtoEdit})
        pMnuAraclar->addAction(a);
    PMnuListele = new QMenu(this);
    PMnuListele->setObjectName(QStringLiteral("PMnuListele"));
    for (QAction *a : {AListele, AExceleGonder, AHTMLGonder, AXMLGonder, ATextGonder, ASvExcel, ARaporlama})
        PMnuListele->addAction(a);
    pMnuAlanEkle = new QMenu(this);
    pMnuAlanEkle->setObjectName(QStringLiteral("pMnuAlanEkle"));
    for (const char *t : {"Alan Ekle", "Alanı Düzenle", "Alanı Sil", "Hareket Ettir", "Boyunu Değiştir"})
        pMnuAlanEkle->addAction(QString::fromUtf8(t));

    StdTB = new QToolBar(this);
    StdTB->setObjectName(QStringLiteral("StdTB"));
    StdTB->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto addTb = [this](const char *name, QAction *a) {
        StdTB->addAction(a);
        if (QWidget *w = StdTB->widgetForAction(a))
            w->setObjectName(QLatin1String(name));
    };
    addTb("TBEkle", AEkle);
    addTb("TBYenile", AYenile);
    addTb("TBSil", ASil);
    StdTB->addSeparator();
    addTb("TBSec", ASec);
    addTb("TBCogalt", ACogalt);
    StdTB->addSeparator();
    addTb("TBDetay", ADetay);
    StdTB->addSeparator();
    addTb("TBYaz", AYazdir);
    addTb("TBListele", AListele);
    if (auto *b = qobject_cast<QToolButton *>(StdTB->widgetForAction(AListele))) {
        b->setMenu(PMnuListele);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    Araclar->setMenu(pMnuAraclar);
    addTb("TBAraclar", Araclar);
    if (auto *b = qobject_cast<QToolButton *>(StdTB->widgetForAction(Araclar)))
        b->setPopupMode(QToolButton::InstantPopup);
    StdTB->addSeparator();
    addTb("TBKaydet", AKaydet);
    addTb("ToolButton1", AKaydetYazdir);
    addTb("TBKapat", Kapat);
    StdTB->addSeparator();
    root->addWidget(StdTB);

    // Pages; the program switches them, the user never sees their tabs.
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setTabPosition(QTabWidget::South);
    PC->tabBar()->hide();
    // Its hidden tab bar would take the focus that Tab gives the page: Tab from the last field
    // stopped there instead of going on to the grid.
    PC->setFocusPolicy(Qt::NoFocus);

    TSG = new QWidget;
    TSG->setObjectName(QStringLiteral("TSG"));
    auto *g = new QVBoxLayout(TSG);
    GBALt = new QGroupBox(TSG);
    GBALt->setObjectName(QStringLiteral("GBALt"));
    auto *gb = new QHBoxLayout(GBALt);
    LCount = new QLabel(GBALt);
    LCount->setObjectName(QStringLiteral("LCount"));
    LCount->setToolTip(QStringLiteral("Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."));
    gb->addWidget(LCount);
    TabG = new QTabBar(TSG);
    TabG->setObjectName(QStringLiteral("TabG"));
    TabG->hide();
    DBG = makeGrid(TSG, "DBG");
    g->addWidget(TabG);
    g->addWidget(DBG, 1);
    g->addWidget(GBALt);
    PC->addTab(TSG, QStringLiteral("Liste"));

    TSR = new QWidget;
    TSR->setObjectName(QStringLiteral("TSR"));
    auto *r = new QVBoxLayout(TSR);
    Panel3 = new QWidget(TSR);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    PAltToplam = new QWidget(Panel3);
    PAltToplam->setObjectName(QStringLiteral("PAltToplam"));
    PAltToplam->hide();
    RDBD = makeGrid(Panel3, "RDBD");
    RDBD->hide();
    p3->addStretch(0);
    p3->addWidget(RDBD, 1);
    p3->addWidget(PAltToplam);
    Panel5 = new QWidget(TSR);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *p5 = new QHBoxLayout(Panel5);
    BtnRecSatSil = new QPushButton(ARecSatirSil->text(), Panel5);
    BtnRecSatSil->setObjectName(QStringLiteral("BtnRecSatSil"));
    BtnKaydet = new QPushButton(QStringLiteral("&Kaydet"), Panel5);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnKaydet->setEnabled(false);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), Panel5);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setToolTip(QStringLiteral("Kayıttaki değişiliklerin geri alınmasını sağlar"));
    for (QPushButton *b : {BtnRecSatSil, BtnKaydet, BtnVazgec}) {
        b->setAutoDefault(false);
        p5->addWidget(b);
    }
    p5->addStretch(1);
    Panel5->hide();
    r->addWidget(Panel3, 1);
    r->addWidget(Panel5);
    PC->addTab(TSR, QStringLiteral("Kayit"));

    TSD = new QWidget;
    TSD->setObjectName(QStringLiteral("TSD"));
    auto *d = new QVBoxLayout(TSD);
    GB1 = new QGroupBox(TSD);
    GB1->setObjectName(QStringLiteral("GB1"));
    auto *gb1 = new QHBoxLayout(GB1);
    LCountD = new QLabel(GB1);
    LCountD->setObjectName(QStringLiteral("LCountD"));
    BtnDKapat = new QPushButton(ADgeri->text(), GB1);
    BtnDKapat->setObjectName(QStringLiteral("BtnDKapat"));
    BtnDKapat->setAutoDefault(false);
    gb1->addWidget(LCountD, 1);
    gb1->addWidget(BtnDKapat);
    DBD = makeGrid(TSD, "DBD");
    d->addWidget(GB1);
    d->addWidget(DBD, 1);
    PC->addTab(TSD, QStringLiteral("Detay"));
    root->addWidget(PC, 1);

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(SBar);
        panel->setObjectName(QStringLiteral("SBarPanel%1").arg(i));
        SBar->addWidget(panel, i == 2 ? 1 : 0);
    }
    root->addWidget(SBar);

    // The generic table window's own list dataset.
    tDBG = new TDDSet(this, QStringLiteral("tDBG"));
}

void TFStdDev::connectActions()
{
    auto on = [this](QAction *a, void (TFStdDev::*slot)()) {
        connect(a, &QAction::triggered, this,
                [this, slot] { FSDM->RunShowingErrors([this, slot] { (this->*slot)(); }); });
    };
    on(AEkle, &TFStdDev::AEkleExecute);
    on(AYenile, &TFStdDev::AYenileExecute);
    on(ASil, &TFStdDev::ASilExecute);
    on(ASec, &TFStdDev::ASecExecute);
    on(ACogalt, &TFStdDev::ACogaltExecute);
    on(ADetay, &TFStdDev::ADetayExecute);
    on(AFilitre, &TFStdDev::RequeryList);
    on(Kapat, &TFStdDev::KapatExecute);
    on(AYetkiler, &TFStdDev::AYetkilerExecute);
    on(AYetkiler2, &TFStdDev::AYetkilerExecute);
    on(AKaydetYazdir, &TFStdDev::AKaydetYazdirExecute);
    on(AYazdir, &TFStdDev::AYazdirExecute);
    on(AOnceki, &TFStdDev::AOncekiExecute);
    on(ASonraki, &TFStdDev::ASonrakiExecute);
    on(ADgeri, &TFStdDev::ADgeriExecute);
    on(ADYenile, &TFStdDev::ADYenileExecute);
    on(ARecSatirSil, &TFStdDev::ARecSatirSilExecute);
    on(AOtoEdit, &TFStdDev::AOtoEditExecute);
    on(AFormTasKaydet, &TFStdDev::ListeAlanlariniKaydet);
    connect(AKaydet, &QAction::triggered, this, [this] { FSDM->RunShowingErrors([this] { AKaydetExecute(); }); });
    connect(AKolonTasSifirla, &QAction::triggered, this, [this] {
        QFile::remove(LayoutFile);
        for (GridView *g : {DBG, RDBD, DBD})
            if (g)
                g->resetLayout();
        AlanlariOku();
    });
    connect(AOtoKolonGenis, &QAction::triggered, this, [this] {
        if (GridView *g = activeGrid())
            g->bestFitAll();
    });
    connect(AEkranaSig, &QAction::toggled, this, [this](bool on) {
        if (GridView *g = activeGrid())
            g->setFitColumnsToWidth(on);
    });
    connect(ATumunuSec, &QAction::triggered, this, [this] {
        if (GridView *g = activeGrid())
            g->selectAll();
    });
    connect(ATumBirak, &QAction::triggered, this, [this] {
        if (GridView *g = activeGrid())
            g->clearSelection();
    });
    connect(BtnKaydet, &QPushButton::clicked, AKaydet, &QAction::trigger);
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
    connect(BtnRecSatSil, &QPushButton::clicked, ARecSatirSil, &QAction::trigger);
    connect(BtnDKapat, &QPushButton::clicked, ADgeri, &QAction::trigger);
    connect(DBG, &GridView::doubleClicked, AYenile, &QAction::trigger);
    connect(DBG, &GridView::filterChanged, this, &TFStdDev::onFilterChanged);
    connect(DBG, &GridView::sortRequested, this, &TFStdDev::onSortRequested);
    connect(TabG, &QTabBar::currentChanged, this, [this](int i) {
        if (m_created)
            TabGChange(i);
    });
}

// ------------------------------------------------------------------------------ binding

void TFStdDev::bindGrid(GridView *grid, TDDSet *dataset)
{
    if (!grid)
        return;
    delete m_models.take(grid);
    if (!dataset) {
        grid->setModel(nullptr);
        return;
    }
    auto *model = new TDDSetModel(dataset, grid);
    m_models.insert(grid, model);
    grid->setModel(model);
    if (grid != DBG) {
        // Enter after the last line of a typed-into lines or detail grid adds a line.
        grid->setNewLineHandler([grid, dataset = QPointer<TDDSet>(dataset)] {
            if (!dataset || !dataset->Active() || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                return false;
            dataset->Append();
            grid->setCurrentIndex(grid->model()->index(dataset->RecNo(), qMax(0, grid->firstShownColumn())));
            return true;
        });
    }
}

TDDSet *TFStdDev::ListDataSet() const
{
    return m_list ? m_list.data() : tDBG;
}

void TFStdDev::SetListDataSet(TDDSet *dataset)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = dataset;
    bindGrid(DBG, dataset);
    if (dataset) {
        connect(dataset, &TDDSet::stateChanged, this, &TFStdDev::onListStateChanged);
        // The count under the list follows records added and deleted.
        for (auto signal : {&TDDSet::rowInserted, &TDDSet::rowRemoved})
            connect(dataset, signal, this, [this] {
                try {
                    RecordNoShow();
                } catch (const DbError &) { // the count stays as it was; the next listing shows it
                }
            });
    }
}

void TFStdDev::SetLinesDataSet(TDDSet *dataset)
{
    m_lines = dataset;
    bindGrid(RDBD, dataset);
}

void TFStdDev::SetDetailDataSet(TDDSet *dataset)
{
    m_detail = dataset;
    bindGrid(DBD, dataset);
}

void TFStdDev::BindListGrid(TDDSet *dataset)
{
    // The generic table window: the caller has named the form after the table.
    SetListDataSet(dataset);
    FormCreate();
}

// ------------------------------------------------------------------------------ creation

void TFStdDev::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    if (!m_list)
        SetListDataSet(tDBG);
    // Binding: the layout file and the filter the list started with.
    const QString tnm = ProgramFolder::ensureFolder(QStringLiteral("Tnm"));
    LayoutFile = tnm + QLatin1Char('/') + objectName() + QStringLiteral("2.tnm");
    TabFilter.clear();
    BaseFilter = ListDataSet()->eFilter;
    ReportFolder = ProgramFolder::resolve(QStringLiteral("RPRTSR\\") + objectName());
    FormSettings::LoadFormSettings(*this);
    FormSettings::LoadDesignedControls(*this);
    BuildGroupTabs();
}

void TFStdDev::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFStdDev::FormShow()
{
    FormCreate();
    TFSDM::BeginWaitCursor();
    struct Restore {
        ~Restore() { TFSDM::EndWaitCursor(); }
    } restore;
    PC->tabBar()->hide();
    openFormDataSets();
    AlanlariOku();
    RecordSelected = false;
    removeUnusedPages();
    showStartPage();
    focusFirstControl();
    growToShowRows(activeGrid());
    ApplyUserRights(FSDM->GroupCode, windowTitle(), StdMenu);
}

void TFStdDev::openWithRepair(TDDSet *dataset, bool ask)
{
    try {
        dataset->Open();
    } catch (const DbError &e) {
        if (!ask
            || FSDM->AskYesNo(e.message()
                              + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            FSDM->AddMissingColumns(*dataset);
    }
}

void TFStdDev::openFormDataSets()
{
    TDDSet *list = ListDataSet();
    if (list && !list->Active()) {
        if (!list->eNotClrCT)
            list->CommandText.clear();
        try {
            RequeryList();
        } catch (const DbError &e) {
            bool repaired = false;
            if (e.connectionLost()) {
                // One reconnect, then the list again.
                FSDM->DB.Disconnect();
                try {
                    RequeryList();
                    repaired = true;
                } catch (const DbError &) {
                }
            }
            if (!repaired
                && FSDM->AskYesNo(e.message()
                                  + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
                FSDM->AddMissingColumns(*list);
        }
    }
    if (m_lines && (CurrentPage() == 1 || StartMode == 1) && !m_lines->Active())
        openWithRepair(m_lines, true);
}

void TFStdDev::removeUnusedPages()
{
    if (!m_detail && TSD) {
        PC->removeTab(PC->indexOf(TSD));
        TSD->deleteLater();
        TSD = nullptr;
        DBD = nullptr;
    }
    if (TSR) {
        // Only the base's own lines grid and total panel: the form has no record page.
        int own = 0;
        for (QObject *c : Panel3->children())
            if (c->isWidgetType())
                ++own;
        if (own == 2) {
            PC->removeTab(PC->indexOf(TSR));
            TSR->deleteLater();
            TSR = nullptr;
            RDBD = nullptr;
            Panel3 = nullptr;
            Panel5 = nullptr;
            BtnKaydet = BtnVazgec = BtnRecSatSil = nullptr;
        } else {
            RDBD->setVisible(m_lines != nullptr);
            BtnRecSatSil->setVisible(m_lines != nullptr);
            Panel5->setVisible(true);
        }
    }
}

int TFStdDev::CurrentPage() const
{
    QWidget *w = PC->currentWidget();
    if (w && w == TSR)
        return 1;
    if (w && w == TSD)
        return 2;
    return 0;
}

void TFStdDev::showPage(int page)
{
    QWidget *target = page == 1 ? TSR : page == 2 ? TSD : TSG;
    if (!target)
        target = TSG;
    PC->setCurrentWidget(target);
    PCChange();
}

void TFStdDev::showStartPage()
{
    showPage(StartMode);
    if (StartMode == 2)
        BtnDetayClick();
}

void TFStdDev::focusFirstControl()
{
    if (StartMode == 0) {
        DBG->setFocus();
        if (DBG->model() && DBG->model()->rowCount() > 0) {
            DBG->setCurrentIndex(DBG->model()->index(0, 0));
            DBG->selectRow(0);
        }
    } else if (StartMode == 1 && TSR) {
        focusFirstField();
    }
}

void TFStdDev::growToShowRows(GridView *grid)
{
    // A window opens tall enough for its grid to show ten lines, as far as the screen allows.
    constexpr int kRows = 10;
    if (!grid || !grid->isVisible() || isMaximized() || isFullScreen())
        return;
    if (layout())
        layout()->activate();
    const int rowHeight = qMax(1, grid->verticalHeader()->defaultSectionSize());
    const int missing = kRows * rowHeight - grid->viewport()->height();
    if (missing <= 0)
        return;
    int height = this->height() + missing;
    if (const QScreen *s = screen())
        height = qMin(height, s->availableGeometry().height() - (frameGeometry().height() - this->height()));
    if (height > this->height())
        resize(width(), height);
}

void TFStdDev::focusFirstField()
{
    // The first field of the record page a user types into: shown, enabled, taking the
    // focus by Tab, neither a button nor a read-only box; the lines grid only when the page
    // has no other field. The whole window's chain is walked, because a descendant's fields
    // are made after the base's own controls.
    if (!TSR)
        return;
    QWidget *grid = nullptr;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!TSR->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy())
            continue;
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        if (qobject_cast<GridView *>(w)) {
            if (!grid)
                grid = w;
            continue;
        }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    if (grid)
        grid->setFocus(Qt::TabFocusReason);
}

void TFStdDev::RecordShow()
{
    if (TSR) {
        BtnVazgec->setVisible(true);
        PC->setCurrentWidget(TSR);
        PCChange();
        if (m_lines && RDBD && RDBD->isVisible() && !m_lines->Active())
            openWithRepair(m_lines, true);
        focusFirstField();
        growToShowRows(RDBD);
    } else {
        DBG->setFocus();
    }
}

void TFStdDev::PCChange()
{
    TFSDM::BeginWaitCursor();
    struct Restore {
        ~Restore() { TFSDM::EndWaitCursor(); }
    } restore;
    const int page = CurrentPage();
    if (m_detail) {
        if (page == 2 && !m_detail->Active())
            openWithRepair(m_detail, false);
        else if (page != 2 && m_detail->Active())
            m_detail->Close();
    }
    if (m_lines) {
        if (page == 1) {
            LinesWereOpen = m_lines->Active();
            if (!m_lines->Active())
                openWithRepair(m_lines, true);
        } else if (!LinesWereOpen && m_lines->Active()) {
            m_lines->Close();
        }
    }
    const QString title = page == 0 ? ListTitle : page == 1 ? RecordTitle : ExpandCaptionFields();
    if (!title.isEmpty() || page == 2)
        PanelTitle->setText(title);
}

QString TFStdDev::ExpandCaptionFields() const
{
    QString text = DetailTitle;
    TDDSet *list = ListDataSet();
    for (int guard = 0; guard < 100; ++guard) {
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        int end = colon + 1;
        while (end < text.size() && end - colon <= 255 && text.at(end) != QLatin1Char(' '))
            ++end;
        const QString field = text.mid(colon + 1, end - colon - 1);
        QString value;
        if (list && list->Active())
            if (TField *f = list->FindField(field))
                value = f->AsString();
        text = text.left(colon) + value + text.mid(end);
    }
    return text;
}

GridView *TFStdDev::activeGrid() const
{
    const int page = CurrentPage();
    if (page == 1 && RDBD && RDBD->isVisible())
        return RDBD;
    if (page == 2 && DBD)
        return DBD;
    return DBG;
}

void TFStdDev::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Forms::FormTabs().clearActiveTab();
}
