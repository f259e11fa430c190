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
#include "ListRowsModel.h"
#include "StdFormRules.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "fs/ProgramFolder.h"
#include "ui/StandardIcons.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a tool button for the title panel. With an action it becomes that action's default
// button, so caption, icon, hint and enabled state follow the action and a click triggers it. A
// null action gives a bare button that its caller sets up, as with SBEditR.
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

// The list, lines and detail grids come from here, so colours, empty text and filter hint are
// changed for the three of them in one place.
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
    // A click or key press does not open a cell editor by itself. A grid that is to be typed into
    // has to be given its edit triggers after this call.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

// The order matters: the connect steps use the actions, buttons and grids that buildComponents
// creates, and the application-wide event filter goes in last, so that it does not see events
// while the form is half built. From then on the form's eventFilter is offered events of other
// windows too and has to pick out its own.
TFStdDev::TFStdDev(QWidget *parent, const QString &componentName) : QDialog(parent)
{
    setObjectName(componentName);
    // Every entry window is a top-level window of its own.
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMinMaxButtonsHint);
    buildComponents();
    connectActions();
    connectOutputActions();
    connectSettingsActions();
    qApp->installEventFilter(this);
}

TFStdDev::~TFStdDev()
{
    // The filter comes off before the members and child widgets are destroyed, so events sent
    // during the teardown no longer pass through this form. qApp is null when the form outlives
    // the application object.
    if (qApp)
        qApp->removeEventFilter(this);
    Forms::cutHandlers(this);
}

// Creates an action owned by the form. The hint serves both as tool tip and as status bar text,
// and an empty shortcut leaves the action without a key.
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
    // Adding the action to the window itself is what makes its shortcut work anywhere in the
    // window, even when the action sits in a closed menu or in no menu at all.
    addAction(a);
    return a;
}

// Builds the whole widget tree in code, from top to bottom: actions, menu bar, title panel, tool
// bar, the three pages and the status bar. It connects no signals; that is left to the connect
// methods the constructor calls next.
void TFStdDev::buildComponents()
{
    // The actions come first because the buttons, menus and tool bar below are made from them. One
    // action may stand in several places: ARaporlama is in both the tools menu and the list menu,
    // so disabling it once disables it in both.
    AEkle = action("AEkle", u"  &Ekle"_s, u"Yeni bir kayıt ekler"_s);
    AYenile = action("AYenile", u" &Yenile"_s, u"Seçili kaydı yeniler"_s);
    ASil = action("ASil", u"&Sil"_s, u"Seçili kayıtları siler"_s);
    ASec = action("ASec", u"Se&ç"_s, u"Değişikliğe izin vermeden gösterir"_s);
    ACogalt = action("ACogalt", u"Ç&oğalt"_s, u"Seçili kayıttan bir tane çoğaltır"_s);
    ADetay = action("ADetay", u"&Detay"_s, u"Seçili kaydın detay işlemlerini gösterir"_s);
    AYazdir = action("AYazdir", u"Ya&zdır"_s, u"Form ve raporları yazdırır"_s);
    AListele = action("AListele", u"&Listele"_s, u"Ekrandaki görünen kayıtları listeler"_s);
    AFilitre = action("AFilitre", u"&Filitre"_s, u"Seçili koşullara göre listeyi filitreler"_s);
    Kapat = action("Kapat", u"&Kapat"_s, u"Formu kapatır"_s);
    Araclar = action("Araclar", u"Araçlar"_s, QString());
    AYetkiler =
        action("AYetkiler", u"Form Yetki Tanımları"_s, u"Kullanıcılara ait yetkileri tanımlar"_s);
    AYetkiler2 = action("AYetkiler2", QString(), u"Kullanıcılara ait yetkileri tanımlar"_s);
    AKayitGecmisi = action("AKayitGecmisi", u"Kayıt Geçmişi"_s,
                           u"Bu kayıda ait geçmiş değişiklikleri gösterir"_s);
    AKayitGecmisi2 = action("AKayitGecmisi2", u"Kayıt Geçmişi"_s,
                            u"Bu kayıda ait geçmiş değişiklikleri gösterir"_s);
    ARaporlama = action("ARaporlama", u"Rapor Tasarım"_s,
                        u"Form ile ilgili raporlar tasarlanmasını sağlar"_s);
    AExceleGonder =
        action("AExceleGonder", u"Listeyi Excel e Gonder"_s, u"Listeyi excele gönderir"_s);
    ATextGonder =
        action("ATextGonder", u"Listeyi Text Olarak Gönder"_s, u"Listeyi text olarak gönderir"_s);
    AHTMLGonder =
        action("AHTMLGonder", u"Listeyi HTML Gönder"_s, u"Listeyi HTML olarak gönderir"_s);
    AXMLGonder =
        action("AXMLGonder", u"Listeyi XML e Gönder"_s, u"Listeyi XML formatında gönderir"_s);
    ASvExcel = action("ASvExcel", u"Sarvona Excele Aktarım"_s, u"Listeyi excele gönderir"_s);
    AFormTasKaydet = action("AFormTasKaydet", u"Kolon Tasarımını Kaydet"_s,
                            u"Formdaki kolon tasarımını kaydeder"_s);
    AFormTasAc =
        action("AFormTasAc", u"Form Tasarım Kaydını Göster"_s, u"Forma ait parametreleri açar"_s);
    ATumunuSec = action("ATumunuSec", u"Tümünü Seç"_s, u"Tüm kayıtları seçili yapar"_s,
                        QKeySequence(Qt::CTRL | Qt::Key_A));
    ATumBirak = action("ATumBirak", u"Tüm Seçilenleri Bırak"_s, u"Tüm seçimleri kaldırır"_s);
    AOtoKolonGenis = action("AOtoKolonGenis", u"Otomatik Kolon Genişliği"_s,
                            u"Kolonların en uygun genişliğe ayarlar"_s);
    AKolonTasSifirla = action("AKolonTasSifirla", u"Kolon Tasarımlarını Sil"_s,
                              u"Kolon tasarımlarını silerek ilk haline döndürür"_s);
    AEkranaSig =
        action("AEkranaSig", u"Tüm Kolonları Ekrana Sığdır"_s, u"Tüm kolonları ekrana sığdırır"_s);
    // It has to be checkable, because connectActions listens to toggled, which an action that
    // cannot be checked does not emit.
    AEkranaSig->setCheckable(true);
    ACopyClip = action("ACopyClip", u"Seçili Olanları Clipboarda Kopyala"_s, QString());
    AOtoEdit = action("AOtoEdit", u"Listeden Oto Edit"_s, QString());
    ARecSatirSil = action("ARecSatirSil", u"Satır Sil"_s, u"Seçili satırı siler"_s);
    AKaydet = action("AKaydet", u"&Kaydet"_s, u"Formu kaydeder"_s);
    AKaydetYazdir = action("AKaydetYazdir", u"KaydYaz"_s, u"Kaydeder ve Yazıcıya Gönderir"_s,
                           QKeySequence(Qt::CTRL | Qt::Key_Z));
    ADexcel = action("ADexcel", u"Excel"_s, u"Listeyi excele gönderir"_s);
    ADgeri = action("ADgeri", u"Geri"_s, u"Liste ekranına geri döner"_s);
    ADYenile = action("ADYenile", u"Yenile"_s, u"Listeyi yeniden okur"_s);
    ADYazdir = action("ADYazdir", u"Yazdır"_s, u"Listeyi yazdırır"_s);
    AZorunlu = action("AZorunlu", u"Zorunlu Alanları Seç"_s, QString());
    // Ctrl+Shift+D reaches the design from the keyboard, the tool bar's menu being the mouse's.
    AFormDizayn = action("AFormDizayn", u"Form Dizayn Aktif"_s, QString(),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    AFormSil = action("AFormSil", u"Form Tasarımını Sil"_s, QString());
    AShowSQL = action("AShowSQL", QString(), QString());
    AOnceki = action("AOnceki", QString(), QString());
    ASonraki = action("ASonraki", QString(), QString());
    AOnceki->setIcon(standardIconOf(style(), QStyle::SP_ArrowBack));
    ASonraki->setIcon(standardIconOf(style(), QStyle::SP_ArrowForward));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(u"StdMenu"_s);
    // The layout holds the menu bar, so it stays above the other rows and across the full width
    // without being a row itself. A dialog has no menu bar place of its own.
    root->setMenuBar(StdMenu);

    // Title panel with the speed buttons on both sides.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto *p1 = new QHBoxLayout(Panel1);
    PLogHelp = new QWidget(Panel1);
    PLogHelp->setObjectName(u"PLogHelp"_s);
    auto *pl = new QHBoxLayout(PLogHelp);
    pl->setContentsMargins(0, 0, 0, 0);
    SBYetkiler = speedButton(PLogHelp, "SBYetkiler", AYetkiler2);
    SBLog = speedButton(PLogHelp, "SBLog", AKayitGecmisi2);
    // The one speed button here without an action: it starts disabled and has to be enabled
    // directly, not through an action.
    SBEditR = speedButton(PLogHelp, "SBEditR", nullptr);
    SBEditR->setEnabled(false);
    pl->addWidget(SBYetkiler);
    pl->addWidget(SBLog);
    pl->addWidget(SBEditR);
    PanelTitle = new QLabel(u"FormAdı"_s, Panel1);
    PanelTitle->setObjectName(u"PanelTitle"_s);
    QFont big = PanelTitle->font();
    // The title is sized relative to the form's font, so it follows the system setting: a 9 point
    // font gives a 15 point title.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    PanelTitle->setFont(big);
    PanelTitle->setAlignment(Qt::AlignCenter);
    PUstSag = new QWidget(Panel1);
    PUstSag->setObjectName(u"PUstSag"_s);
    auto *pr = new QHBoxLayout(PUstSag);
    pr->setContentsMargins(0, 0, 0, 0);
    SBOncekiK = speedButton(PUstSag, "SBOncekiK", AOnceki);
    SBSonrakiK = speedButton(PUstSag, "SBSonrakiK", ASonraki);
    SBLogo = speedButton(PUstSag, "SBLogo", AShowSQL);
    pr->addWidget(SBOncekiK);
    pr->addWidget(SBSonrakiK);
    pr->addWidget(SBLogo);
    p1->addWidget(PLogHelp);
    // The title takes the spare width, which keeps the two button groups at the left and right
    // edges.
    p1->addWidget(PanelTitle, 1);
    p1->addWidget(PUstSag);
    root->addWidget(Panel1);

    // Tool bar.
    pMnuAraclar = new QMenu(u"Araçlar"_s, this);
    pMnuAraclar->setObjectName(u"pMnuAraclar"_s);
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
    PMnuListele->setObjectName(u"PMnuListele"_s);
    for (QAction *a :
         {AListele, AExceleGonder, AHTMLGonder, AXMLGonder, ATextGonder, ASvExcel, ARaporlama})
        PMnuListele->addAction(a);
    pMnuAlanEkle = new QMenu(this);
    pMnuAlanEkle->setObjectName(u"pMnuAlanEkle"_s);
    // The captions hold letters outside ASCII in plain char literals, so they are converted as
    // UTF-8; a Latin-1 conversion would garble them.
    for (const char *t :
         {"Alan Ekle", "Alanı Düzenle", "Alanı Sil", "Hareket Ettir", "Boyunu Değiştir"})
        pMnuAlanEkle->addAction(QString::fromUtf8(t));

    StdTB = new QToolBar(this);
    StdTB->setObjectName(u"StdTB"_s);
    StdTB->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar creates the button for an action itself, so the button can be named only after
    // the action is added, by asking for the widget that now stands for it.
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
        // Pressing the button runs AListele and the arrow beside it opens the other ways of
        // output. The tools button below differs: pressing it anywhere opens its menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    Araclar->setMenu(pMnuAraclar);
    addTb("TBAraclar", Araclar);
    if (auto *b = qobject_cast<QToolButton *>(StdTB->widgetForAction(Araclar)))
        b->setPopupMode(QToolButton::InstantPopup);
    StdTB->addSeparator();
    addTb("TBKaydet", AKaydet);
    addTb("ToolButton1", AKaydetYazdir);
    // The older build has no save-and-print: neither its button nor its key.
    if (ProgramProfile::current().entryWithoutSaveAndPrint) {
        // Disabling the action stops its Ctrl+Z shortcut as well as its button; hiding it takes
        // the button off the tool bar.
        AKaydetYazdir->setEnabled(false);
        AKaydetYazdir->setVisible(false);
    }
    addTb("TBKapat", Kapat);
    StdTB->addSeparator();
    root->addWidget(StdTB);

    // Pages; the program switches them, the user never sees their tabs.
    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    PC->setTabPosition(QTabWidget::South);
    PC->tabBar()->hide();
    // Nor scroll buttons on that hidden bar: its width never holds its tabs, and at each
    // switch it would work out how far to scroll its buttons and elide the tabs' captions.
    PC->setUsesScrollButtons(false);
    // No frame around the pages either: without tabs it shows nothing and costs a whole
    // window's worth of drawing at every showing.
    PC->setDocumentMode(true);
    // Its hidden tab bar would take the focus that Tab gives the page: Tab from the last field
    // stopped there instead of going on to the grid.
    PC->setFocusPolicy(Qt::NoFocus);

    // The pages are made without a parent because addTab takes them over. They are added in the
    // order list, record, detail, which matches the page numbers 0, 1 and 2 only until
    // removeUnusedPages takes one out.
    TSG = new QWidget;
    TSG->setObjectName(u"TSG"_s);
    auto *g = new QVBoxLayout(TSG);
    GBALt = new QGroupBox(TSG);
    GBALt->setObjectName(u"GBALt"_s);
    auto *gb = new QHBoxLayout(GBALt);
    LCount = new QLabel(GBALt);
    LCount->setObjectName(u"LCount"_s);
    LCount->setToolTip(u"Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."_s);
    gb->addWidget(LCount);
    TabG = new QTabBar(TSG);
    TabG->setObjectName(u"TabG"_s);
    TabG->hide();
    DBG = makeGrid(TSG, "DBG");
    g->addWidget(TabG);
    g->addWidget(DBG, 1);
    g->addWidget(GBALt);
    PC->addTab(TSG, u"Liste"_s);

    TSR = new QWidget;
    TSR->setObjectName(u"TSR"_s);
    auto *r = new QVBoxLayout(TSR);
    Panel3 = new QWidget(TSR);
    Panel3->setObjectName(u"Panel3"_s);
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    // PAltToplam and RDBD are the two child widgets that recordPageUnused expects in an untouched
    // Panel3. A further widget built into Panel3 here would make every form look as if it had a
    // record page, unless the number there is raised too.
    PAltToplam = new QWidget(Panel3);
    PAltToplam->setObjectName(u"PAltToplam"_s);
    PAltToplam->hide();
    RDBD = makeGrid(Panel3, "RDBD");
    RDBD->hide();
    p3->addStretch(0);
    p3->addWidget(RDBD, 1);
    p3->addWidget(PAltToplam);
    Panel5 = new QWidget(TSR);
    Panel5->setObjectName(u"Panel5"_s);
    auto *p5 = new QHBoxLayout(Panel5);
    BtnRecSatSil = new QPushButton(ARecSatirSil->text(), Panel5);
    BtnRecSatSil->setObjectName(u"BtnRecSatSil"_s);
    BtnKaydet = new QPushButton(u"&Kaydet"_s, Panel5);
    BtnKaydet->setObjectName(u"BtnKaydet"_s);
    BtnKaydet->setEnabled(false);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, Panel5);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    BtnVazgec->setToolTip(u"Kayıttaki değişiliklerin geri alınmasını sağlar"_s);
    for (QPushButton *b : {BtnRecSatSil, BtnKaydet, BtnVazgec}) {
        // Push buttons in a dialog are auto-default, so Enter in a field could press one of them.
        // Turning this off leaves Enter to the fields and grids.
        b->setAutoDefault(false);
        p5->addWidget(b);
    }
    p5->addStretch(1);
    // Hidden until removeUnusedPages has decided that the record page stays; that method shows the
    // panel again.
    Panel5->hide();
    r->addWidget(Panel3, 1);
    r->addWidget(Panel5);
    PC->addTab(TSR, u"Kayit"_s);

    TSD = new QWidget;
    TSD->setObjectName(u"TSD"_s);
    auto *d = new QVBoxLayout(TSD);
    GB1 = new QGroupBox(TSD);
    GB1->setObjectName(u"GB1"_s);
    auto *gb1 = new QHBoxLayout(GB1);
    LCountD = new QLabel(GB1);
    LCountD->setObjectName(u"LCountD"_s);
    BtnDKapat = new QPushButton(ADgeri->text(), GB1);
    BtnDKapat->setObjectName(u"BtnDKapat"_s);
    BtnDKapat->setAutoDefault(false);
    gb1->addWidget(LCountD, 1);
    gb1->addWidget(BtnDKapat);
    DBD = makeGrid(TSD, "DBD");
    d->addWidget(GB1);
    d->addWidget(DBD, 1);
    PC->addTab(TSD, u"Detay"_s);
    root->addWidget(PC, 1);

    SBar = new QStatusBar(this);
    SBar->setObjectName(u"SBar"_s);
    // Three labels named SBarPanel0 to SBarPanel2; the last one stretches over the width the first
    // two leave free.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(SBar);
        panel->setObjectName(u"SBarPanel%1"_s.arg(i));
        SBar->addWidget(panel, i == 2 ? 1 : 0);
    }
    root->addWidget(SBar);

    // The generic table window's own list dataset.
    tDBG = new TDDSet(this, u"tDBG"_s);
}

// Ties the actions to their methods and the buttons to the actions. The handlers look up the
// active grid when they run, so one action serves whichever page is open.
void TFStdDev::connectActions()
{
    // Shorthand for connecting an action to a method without parameters through connectGuarded. A
    // pointer to a virtual method still calls the descendant's override, so a descendant need not
    // connect the action again.
    auto on = [this](QAction *a, void (TFStdDev::*slot)()) {
        connectGuarded(a, &QAction::triggered, this, slot);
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
    connectGuarded(AKaydet, &QAction::triggered, this, [this] { AKaydetExecute(); });
    connect(AKolonTasSifirla, &QAction::triggered, this, [this] {
        // The file goes first, then the grids are reset, and AlanlariOku runs last, when the saved
        // column design is no longer there to be found. The grids are checked because
        // removeUnusedPages may have set RDBD or DBD to null.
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
    // The setting goes to the grid that is active at the moment of the toggle; grids on other
    // pages keep what they had.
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
    // The button triggers the action instead of calling the save directly, so it shares the
    // action's guarded handler and does nothing while the action is disabled.
    connect(BtnKaydet, &QPushButton::clicked, AKaydet, &QAction::trigger);
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
    connect(BtnRecSatSil, &QPushButton::clicked, ARecSatirSil, &QAction::trigger);
    connect(BtnDKapat, &QPushButton::clicked, ADgeri, &QAction::trigger);
    connect(DBG, &GridView::doubleClicked, AYenile, &QAction::trigger);
    connect(DBG, &GridView::filterChanged, this, &TFStdDev::onFilterChanged);
    connect(DBG, &GridView::sortRequested, this, &TFStdDev::onSortRequested);
    // A tab change before FormCreate is ignored, since the layout file, the tab filter and the
    // base filter are not set up by then.
    connect(TabG, &QTabBar::currentChanged, this, [this](int i) {
        if (m_created)
            TabGChange(i);
    });
}

// ------------------------------------------------------------------------------ binding

void TFStdDev::bindGrid(GridView *grid, TDDSet *dataset)
{
    // Enter after the last line of a typed-into lines or detail grid adds a line.
    StdFormRules::BindGrid(grid, dataset, grid != DBG);
}

// Answers the dataset given to SetListDataSet, or the form's own tDBG while there is none. Callers
// should ask here rather than use m_list, which may be null.
TDDSet *TFStdDev::ListDataSet() const
{
    return m_list ? m_list.data() : tDBG;
}

// Makes a dataset the form's list: binds it to DBG, follows its state and refreshes the record
// count as it changes. With null the grid is bound to nothing, while ListDataSet goes back to
// answering tDBG.
void TFStdDev::SetListDataSet(TDDSet *dataset)
{
    // Drops every connection from the old list to this form, so it no longer drives the window,
    // and setting the same dataset twice does not run onListStateChanged twice per change.
    // Connections a descendant made from that dataset to the form go as well and have to be made
    // again.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = dataset;
    bindGrid(DBG, dataset);
    if (dataset) {
        connect(dataset, &TDDSet::stateChanged, this, &TFStdDev::onListStateChanged);
        StdFormRules::FollowCount(this, dataset, [this] { RecordNoShow(); });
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
    // The generic table window: the caller has named the form after the table. It has no
    // record page: its list grid is where rows are added and typed (a list that takes no new
    // rows stays read as it is).
    SetListDataSet(dataset);
    // This has to follow SetListDataSet, which binds the grid first. listRows and finishListRow
    // recognise a list with typed-in rows by the model that DBG has after this.
    if (dataset && dataset->eAllowedUpdateKinds.testFlag(ukInsert))
        ListRowsModel::bind(DBG, dataset);
    FormCreate();
}

// ------------------------------------------------------------------------------ creation

void TFStdDev::FormCreate()
{
    // Runs once per form, whether BindListGrid or the first FormShow gets here first. A list
    // dataset should be set before that: otherwise tDBG becomes the list, and BaseFilter is taken
    // from it.
    if (m_created)
        return;
    m_created = true;
    if (!m_list)
        SetListDataSet(tDBG);
    // Binding: the layout file and the filter the list started with.
    const QString tnm = ProgramFolder::ensureFolder(u"Tnm"_s);
    // The object name keys the saved layout: a form named FStdDao uses FStdDao2.tnm in the Tnm
    // folder. The name must therefore be final before FormCreate, and two forms with the same name
    // share one file.
    LayoutFile = tnm + QLatin1Char('/') + objectName() + u"2.tnm"_s;
    TabFilter.clear();
    BaseFilter = ListDataSet()->eFilter;
    ReportFolder = ProgramFolder::resolve(u"RPRTSR\\"_s + objectName());
    FormSettings::LoadFormSettings(*this);
    FormSettings::LoadDesignedControls(*this);
    BuildGroupTabs();
}

void TFStdDev::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Skipping it keeps the user's page and row, which FormShow would set back to the
    // start.
    if (!event->spontaneous())
        FormShow();
}

// Runs at each showing the program asks for, not just the first. The datasets are opened before
// AlanlariOku, and unused pages are removed before the start page is chosen, so a start page that
// does not exist falls back to the list.
void TFStdDev::FormShow()
{
    FormCreate();
    const WaitCursor wait;
    PC->tabBar()->hide();
    openFormDataSets();
    AlanlariOku();
    RecordSelected = false;
    removeUnusedPages();
    showStartPage();
    focusFirstControl();
    growToShowRows(activeGrid());
    // The rights are applied for the user's group code and the window title, so the title must be
    // set before the window is shown.
    ApplyUserRights(FSDM->GroupCode, windowTitle(), StdMenu);
}

// Opens a dataset and, when that fails, has its missing columns added: at once with ask false,
// after a question with ask true. A database error from Open does not reach the caller, and
// declining leaves the dataset closed, so a caller that needs it open must check Active().
void TFStdDev::openWithRepair(TDDSet *dataset, bool ask)
{
    try {
        dataset->Open();
    } catch (const DbError &e) {
        if (!ask || FSDM->AskYesNo(
                        e.message() +
                        u" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"_s))
            FSDM->AddMissingColumns(*dataset);
    }
}

// Opens the list through RequeryList and, where needed, the lines. A list that is already open is
// left as it is, so a caller may open it in advance with a query of its own.
void TFStdDev::openFormDataSets()
{
    TDDSet *list = ListDataSet();
    if (list && !list->Active()) {
        // The old command text is emptied before RequeryList runs; a dataset with eNotClrCT set
        // keeps its statement.
        if (!list->eNotClrCT)
            list->CommandText.clear();
        try {
            RequeryList();
        } catch (const DbError &e) {
            bool repaired = false;
            if (e.connectionLost()) {
                // One reconnect, then the list again.
                FSDM->DB.Disconnect();
                // If the second attempt fails too, its error is dropped and the user is told the
                // first one, which is what started the repair.
                try {
                    RequeryList();
                    repaired = true;
                } catch (const DbError &) {}
            }
            // The repair changes the company's tables only: a list read from another database
            // (a hotel's, a payroll's) is told and left as it is.
            const bool foreign = list->Connection() && list->Connection() != &FSDM->DB;
            if (!repaired && foreign)
                FSDM->ShowError(e.message());
            else if (!repaired &&
                     FSDM->AskYesNo(
                         e.message() +
                         u" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"_s))
                FSDM->AddMissingColumns(*list);
        }
    }
    // The start page is not shown yet when FormShow gets here, so StartMode is tested beside the
    // current page. With StartMode 1 the lines are then already open when PCChange runs,
    // LinesWereOpen becomes true, and they stay open when the user goes back to the list.
    if (m_lines && (CurrentPage() == 1 || StartMode == 1) && !m_lines->Active())
        openWithRepair(m_lines, true);
}

// Tells whether a descendant put anything on the record page, by counting the widgets directly
// inside Panel3. RDBD and PAltToplam make 2, so one added field gives 3 and the page counts as
// used. The layout is also a child but not a widget, hence the type test.
bool TFStdDev::recordPageUnused() const
{
    if (!TSR)
        return true;
    int own = 0;
    for (QObject *c : Panel3->children())
        if (c->isWidgetType())
            ++own;
    return own == 2;
}

ListRowsModel *TFStdDev::listRows() const
{
    return qobject_cast<ListRowsModel *>(DBG->model());
}

// Finishes a new row being typed into the list grid. The open cell editor is committed first, and
// if that is refused the row is not finished. True means there is nothing left to hold the caller
// back, which is also the answer for a list without typed-in rows.
bool TFStdDev::finishListRow()
{
    ListRowsModel *rows = listRows();
    return !rows || (DBG->commitEditor() && rows->finishNewRow());
}

// Takes out the detail page when there is no detail dataset and the record page when nothing was
// put on it. It is repeated at each showing, and the null checks make later runs harmless. A
// removed page does not come back, so a detail dataset must be set before the first showing.
void TFStdDev::removeUnusedPages()
{
    if (!m_detail && TSD) {
        // removeTab only takes the page out of the tab widget and does not delete it, hence the
        // deleteLater. The pointers are set to null at once, so that CurrentPage, showPage and
        // activeGrid stop using the page before it is really deleted.
        PC->removeTab(PC->indexOf(TSD));
        TSD->deleteLater();
        TSD = nullptr;
        DBD = nullptr;
    }
    if (TSR) {
        if (recordPageUnused()) {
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

// Compares the page widgets instead of asking for the tab index, because indexes shift when a page
// is removed: without a record page the detail is tab 1, yet this still answers 2.
int TFStdDev::CurrentPage() const
{
    QWidget *w = PC->currentWidget();
    if (w && w == TSR)
        return 1;
    if (w && w == TSD)
        return 2;
    return 0;
}

// Switches to page 0, 1 or 2 and then runs PCChange for the datasets and the title. Another
// number, or a page that was removed, leads to the list.
void TFStdDev::showPage(int page)
{
    QWidget *target = page == 1 ? TSR : page == 2 ? TSD : TSG;
    if (!target)
        target = TSG;
    StdFormRules::ShowPage(PC, target);
    PCChange();
}

void TFStdDev::showStartPage()
{
    // The detail page is shown before BtnDetayClick runs, so PCChange has already tried to open
    // the detail dataset by then.
    showPage(StartMode);
    if (StartMode == 2)
        BtnDetayClick();
}

void TFStdDev::focusFirstControl()
{
    if (StartMode == 0) {
        DBG->setFocus();
        // An empty list has no first row to select; the grid still gets the focus.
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
    StdFormRules::growToShowRows(this, grid);
}

void TFStdDev::focusFirstField()
{
    StdFormRules::focusFirstField(this, TSR);
}

// Brings up the record page for the list's current record. A form without that page puts the focus
// on the list grid instead.
void TFStdDev::RecordShow()
{
    if (TSR) {
        // The cancel button may have been hidden for the previous record, as TFStdDao does once
        // its line grid is entered, so it is shown again for this one.
        BtnVazgec->setVisible(true);
        StdFormRules::ShowPage(PC, TSR);
        PCChange();
        if (m_lines && RDBD && RDBD->isVisible() && !m_lines->Active())
            openWithRepair(m_lines, true);
        focusFirstField();
        growToShowRows(RDBD);
        // The values are noted last, after the page and its lines are open, so whatever the
        // opening itself changed belongs to the starting state and not to the user's edits.
        m_recordShown = StdFormRules::RecordValues(ListDataSet());
    } else {
        DBG->setFocus();
    }
}

// Brings datasets and title in line with the page now showing. The detail is open only while its
// page is, so each visit reads it anew; the lines are opened on the record page and closed again
// on leaving, if this method opened them.
void TFStdDev::PCChange()
{
    const WaitCursor wait;
    const int page = CurrentPage();
    if (m_detail) {
        if (page == 2 && !m_detail->Active())
            openWithRepair(m_detail, false);
        else if (page != 2 && m_detail->Active())
            m_detail->Close();
    }
    if (m_lines) {
        if (page == 1) {
            // Noted before opening: lines that were already open belong to someone else's opening
            // and are not closed when the page is left.
            LinesWereOpen = m_lines->Active();
            if (!m_lines->Active())
                openWithRepair(m_lines, true);
        } else if (!LinesWereOpen && m_lines->Active()) {
            m_lines->Close();
        }
    }
    // An empty list or record title leaves the text that is there, while the detail title is set
    // even when empty, so that it does not keep the caption of another page.
    const QString title = page == 0 ? ListTitle : page == 1 ? RecordTitle : ExpandCaptionFields();
    if (!title.isEmpty() || page == 2)
        PanelTitle->setText(title);
}

QString TFStdDev::ExpandCaptionFields() const
{
    return StdFormRules::ExpandFieldCaption(DetailTitle, ListDataSet());
}

// The grid that the column and selection commands work on. On a record page without visible lines
// this is the list grid, so those commands then act on the list behind the page.
GridView *TFStdDev::activeGrid() const
{
    const int page = CurrentPage();
    if (page == 1 && RDBD && RDBD->isVisible())
        return RDBD;
    if (page == 2 && DBD)
        return DBD;
    return DBG;
}

// When the window stops being the active one, the tab marked as active is cleared, so that no tab
// claims a window the user has left.
void TFStdDev::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Forms::FormTabs().clearActiveTab();
}
