// The list form with a layout file: its components, creation, first showing and pages.
#include "TFStdAdo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "StdFormRules.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "ShellHooks.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "WaitCursor.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

// The kit's button, put into its row.
QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    QPushButton *b = namedButton(parent, name, caption);
    if (layout)
        layout->addWidget(b);
    return b;
}

QToolButton *image(QWidget *parent, QLayout *layout, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    // A click must not take the focus from the grid or the field the user is in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    layout->addWidget(b);
    return b;
}

// Makes a grid in the look the three pages share; the header colour alone differs: maroon for the
// list, blue for the lines, navy for the detail. The colours are VCL numbers, whose lowest byte is
// red, so 0xF0EBFE is red FE, green EB, blue F0.
GridView *grid(QWidget *parent, const char *name, int titleColor)
{
    auto *g = new GridView(parent);
    g->setObjectName(QLatin1String(name));
    GridColors colors;
    colors.header = colorFromVcl(titleColor);
    colors.headerText = Qt::white;
    colors.evenRow = colorFromVcl(0xF0EBFE);
    colors.filterRow = colorFromVcl(0xC8FDFC);
    colors.sortColumn = colorFromVcl(0xBBFFFF);
    g->setColors(colors);
    g->setEmptyText(GridView::defaultEmptyText());
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The lines keep the height of the program's own face: the grid sizes its lines by the
    // face it is made with, and the window's taller face would show fewer of them.
    g->verticalHeader()->setDefaultSectionSize(QFontMetrics(QApplication::font(g)).height() + 6);
    return g;
}

} // namespace

// Builds the controls before wiring them, because connectHandlers passes their pointers to
// connect. The list is not opened here: datasets, layout and pages wait for FormShow, by which
// time a descendant's constructor has added its own controls.
TFStdAdo::TFStdAdo(QWidget *parent, const QString &componentName, const Switches &switches)
    : QDialog(parent), m_switches(switches)
{
    setObjectName(componentName);
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMinMaxButtonsHint);
    // Set before the controls are made, so that they take the face on creation; the size stays as
    // it was.
    setFont(QFont(u"Arial"_s, font().pointSize()));
    buildComponents();
    buildPopupMenu();
    connectHandlers();
    // Form creation: the window size and the list limit of the layout file. The limit is
    // the shared one, so the windows opened after this one start from it.
    if (FSDM) {
        // The older build keeps the window size in the file of the whole form name.
        const QString sizeFile =
            ProgramProfile::current().listSizeOfWholeFormName ? objectName() : Name8();
        const TFSDM::TnmSetting size{u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s,
                                     u"1"_s};
        // The fallback is the limit now in force, so a layout file without this entry changes
        // nothing for the windows opened later.
        const TFSDM::TnmSetting limit{u"Max"_s, u"Açılırken Max Kayıt"_s, FSDM->MaxListRecords};
        // One file in the usual case: read, and its defaults written, at once.
        const QStringList values =
            sizeFile == Name8() ? FSDM->ReadTnmSettings(sizeFile, {size, limit})
                                : QStringList{FSDM->ReadTnmSettings(sizeFile, {size}).constFirst(),
                                              FSDM->ReadTnmSettings(Name8(), {limit}).constFirst()};
        // The order is size, then limit, whichever way the values were read; a size other than "2"
        // leaves the window state as it is.
        if (values.at(0) == "2"_L1)
            setWindowState(windowState() | Qt::WindowMaximized);
        FSDM->MaxListRecords = values.at(1);
    }
    // The filter sits on the application, so it is handed events of other windows too and has to
    // pick out its own. It goes in last, when the controls it may ask about exist.
    qApp->installEventFilter(this);
}

// The order counts: the filter goes first and the handlers are cut next, before hiding the window
// moves the focus. QDialog's destructor would hide it too, but only after this class's members are
// gone.
TFStdAdo::~TFStdAdo()
{
    if (qApp)
        qApp->removeEventFilter(this);
    Forms::cutHandlers(this);
    // Hidden while whole: a filter edit that loses the focus reads the form's columns.
    hide();
}

// Makes the list, record and detail pages in PC, which StartMode and CurrentPage number 0, 1 and
// 2. Several controls start hidden; FormShow and removeEmptyPages show those that depend on
// settings or datasets.
void TFStdAdo::buildComponents()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(u"StdMenu"_s);
    root->setMenuBar(StdMenu);

    auto *title = new QWidget(this);
    auto *tl = new QHBoxLayout(title);
    LOGO = image(title, tl, "LOGO", QString());
    LogImage = image(title, tl, "LogImage", u"Log Tutma Aktif ; Kayıt Geçmişi İçin Tıklayınız"_s);
    GuvenlikImage =
        image(title, tl, "GuvenlikImage", u"Güvenlik Sistemi Devrede, Yetkiler İçin Tıklayınız"_s);
    LogImage->hide();
    GuvenlikImage->hide();
    Panel1 = new QLabel(title);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setAlignment(Qt::AlignCenter);
    QFont big = Panel1->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    Panel1->setFont(big);
    tl->addWidget(Panel1, 1);
    RapImg = image(title, tl, "RapImg", u"Rapor Hazırlamak İçin Tıklayınız"_s);
    root->addWidget(title);

    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    PC->tabBar()->hide(); // pages change only by command
    // Without tabs the frame around the pages shows nothing, and drawing it cost as much as
    // the list grid's whole first screen.
    PC->setDocumentMode(true);
    PC->setFocusPolicy(Qt::NoFocus);
    root->addWidget(PC, 1);

    // --- list page
    // Each page joins the pages before its controls are made: a page filled while on its own
    // and put in afterwards makes every control in it take the window's font a second time,
    // a fifth of the window's making.
    TSG = new QWidget;
    TSG->setObjectName(u"TSG"_s);
    PC->addTab(TSG, u"Liste"_s);
    auto *g = new QVBoxLayout(TSG);
    Panel4 = new QWidget(TSG);
    Panel4->setObjectName(u"Panel4"_s);
    auto *p4 = new QHBoxLayout(Panel4);
    NewRec = button(Panel4, p4, "NewRec", u"&Ekle"_s);
    EditRec = button(Panel4, p4, "EditRec", u"&Yenile"_s);
    DeleteRec = button(Panel4, p4, "DeleteRec", u" &Sil"_s);
    SelectRec = button(Panel4, p4, "SelectRec", u" Se&ç"_s);
    CloneRec = button(Panel4, p4, "CloneRec", u"Ç&oğalt"_s);
    BtnDetay = button(Panel4, p4, "BtnDetay", u"&Detay"_s);
    PrintRec = button(Panel4, p4, "PrintRec", u"Ya&z"_s);
    Report = button(Panel4, p4, "Report", u"&Listele"_s);
    btnFilitrele = button(Panel4, p4, "btnFilitrele", u"&Filtrele"_s);
    BtnPost = button(Panel4, p4, "BtnPost", u"Kapa&t"_s);
    SelectRecBYKCHE = button(Panel4, p4, "SelectRecBYKCHE", u" Se&Ç "_s);
    SelectRecBYKCHE->hide();
    g->addWidget(Panel4);
    TabG = new QTabBar(TSG);
    TabG->setObjectName(u"TabG"_s);
    TabG->hide();
    g->addWidget(TabG);
    auto *filterLine = new QHBoxLayout;
    DBG = grid(TSG, "DBG", VclColor::clMaroon);
    DBG->setFilterRowVisible(true);
    DBG->setFilterHint(QString());
    DBG->setFilterParser([this](const QString &f, ColumnType t, const QString &text, bool *ok) {
        return parseTyped(f, t, text, ok);
    });
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    SBSil = new QToolButton(TSG);
    SBSil->setObjectName(u"SBSil"_s);
    SBSil->setText(u"X"_s);
    SBSil->setToolTip(u"Filitreleri Kaldırıp Tüm Kayıtları Gösterir"_s);
    SBSil->setFocusPolicy(Qt::NoFocus);
    filterLine->addWidget(DBG, 1);
    filterLine->addWidget(SBSil, 0, Qt::AlignTop);
    g->addLayout(filterLine, 1);
    GBALt = new QGroupBox(TSG);
    GBALt->setObjectName(u"GBALt"_s);
    auto *ga = new QHBoxLayout(GBALt);
    BBul = button(GBALt, ga, "BBul", u"&Bul"_s);
    EAra = new QLineEdit(GBALt);
    EAra->setObjectName(u"EAra"_s);
    QFont searchFont = EAra->font();
    searchFont.setPointSize(15);
    EAra->setFont(searchFont);
    ga->addWidget(EAra, 1);
    LCount = new QLabel(GBALt);
    LCount->setObjectName(u"LCount"_s);
    LCount->setToolTip(u"Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."_s);
    ga->addWidget(LCount);
    // Holds the name of the field searched rather than a text to read; FormShow sets it to the
    // first shown column's field.
    LBul = new QLabel(GBALt);
    LBul->setObjectName(u"LBul"_s);
    LBul->hide();
    cbTarihFiltreVar = new QCheckBox(u"Tari&h Filtresi Var"_s, GBALt);
    cbTarihFiltreVar->setObjectName(u"cbTarihFiltreVar"_s);
    cbTarihFiltreVar->setChecked(true);
    cbTarihFiltreVar->hide();
    ga->addWidget(cbTarihFiltreVar);
    dtpFilter = new DateEdit(GBALt);
    dtpFilter->setCalendarPopup(true);
    dtpFilter->setDisplayFormat(u"dd.MM.yyyy"_s);
    dtpFilter->hide();
    ga->addWidget(dtpFilter);
    EkFilitre = new QLabel(GBALt);
    EkFilitre->setObjectName(u"EkFilitre"_s);
    EkFilitre->setStyleSheet(u"color: white; background: #800000;"_s);
    EkFilitre->hide();
    ga->addWidget(EkFilitre);
    SBEkFilitre = new QToolButton(GBALt);
    SBEkFilitre->setObjectName(u"SBEkFilitre"_s);
    SBEkFilitre->setText(u"..."_s);
    SBEkFilitre->setToolTip(u"Ek Filitreler Girmenizi Sağlar"_s);
    SBEkFilitre->setFocusPolicy(Qt::NoFocus);
    ga->addWidget(SBEkFilitre);
    g->addWidget(GBALt);

    // --- record page: the descendant designs its controls into Panel3
    TSR = new QWidget;
    TSR->setObjectName(u"TSR"_s);
    PC->addTab(TSR, u"Kayit"_s);
    auto *r = new QVBoxLayout(TSR);
    // removeEmptyPages takes a widget child of Panel3 other than SCB, RDBD and PAltToplam for a
    // descendant's design and then keeps the record page. A further widget put in here by this
    // class has to join that test, or windows without a record design would keep an empty page.
    Panel3 = new QWidget(TSR);
    Panel3->setObjectName(u"Panel3"_s);
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    SCB = new QWidget(Panel3);
    SCB->setObjectName(u"SCB"_s);
    SCB->hide();
    RDBD = grid(Panel3, "RDBD", VclColor::clBlue);
    RDBD->hide();
    PAltToplam = new QWidget(Panel3);
    PAltToplam->setObjectName(u"PAltToplam"_s);
    PAltToplam->hide();
    p3->addWidget(SCB);
    p3->addWidget(RDBD, 1);
    p3->addWidget(PAltToplam);
    r->addWidget(Panel3, 1);
    Panel5 = new QWidget(TSR);
    Panel5->setObjectName(u"Panel5"_s);
    auto *p5 = new QHBoxLayout(Panel5);
    BtnKaydet = button(Panel5, p5, "BtnKaydet", u"&Kaydet"_s);
    BtnVazgec = button(Panel5, p5, "BtnVazgec", u"&Vazgeç"_s);
    BitBtn10 = button(Panel5, p5, "BitBtn10", u"Kaydet ve &Yeni"_s);
    KYaz = button(Panel5, p5, "KYaz", u"Kaydet ve Ya&zdır"_s);
    BitBtn22 = button(Panel5, p5, "BitBtn22", u"Satır &Sil  "_s);
    r->addWidget(Panel5);

    // --- detail page
    TSD = new QWidget;
    TSD->setObjectName(u"TSD"_s);
    PC->addTab(TSD, u"Detay"_s);
    auto *d = new QVBoxLayout(TSD);
    Panel8 = new QWidget(TSD);
    Panel8->setObjectName(u"Panel8"_s);
    auto *p8 = new QHBoxLayout(Panel8);
    BtnAdd = button(Panel8, p8, "BtnAdd", u"&Ekle"_s);
    BitBtn3 = button(Panel8, p8, "BitBtn3", u"&Yenile"_s);
    BitBtn4 = button(Panel8, p8, "BitBtn4", u" &Sil  "_s);
    BitBtn5 = button(Panel8, p8, "BitBtn5", u" Se&ç "_s);
    BitBtn6 = button(Panel8, p8, "BitBtn6", u"Ç&oğalt"_s);
    BitBtn7 = button(Panel8, p8, "BitBtn7", u"Ya&zdır"_s);
    BitBtn9 = button(Panel8, p8, "BitBtn9", u"&Yenile"_s);
    BitBtn8 = button(Panel8, p8, "BitBtn8", u"&Excel"_s);
    BitBtn1 = button(Panel8, p8, "BitBtn1", u"&Kapat"_s);
    d->addWidget(Panel8);
    DBD = grid(TSD, "DBD", VclColor::clNavy);
    d->addWidget(DBD, 1);
    GB1 = new QGroupBox(TSD);
    GB1->setObjectName(u"GB1"_s);
    auto *g1 = new QHBoxLayout(GB1);
    EAraD = new QLineEdit(GB1);
    EAraD->setObjectName(u"EAraD"_s);
    g1->addWidget(EAraD, 1);
    button(GB1, g1, "SpeedButton2", u"&Bul"_s);
    LCountD = new QLabel(GB1);
    LCountD->setObjectName(u"LCountD"_s);
    g1->addWidget(LCountD);
    DBakiye = new QLabel(GB1);
    DBakiye->setObjectName(u"DBakiye"_s);
    g1->addWidget(DBakiye);
    d->addWidget(GB1);

    // Made in windows that bring a list of their own as well, but handed out by ListDataSet only
    // with the ownListDataSet switch.
    tDBG = new TDDSet(this, u"tDBG"_s);
}

void TFStdAdo::connectHandlers()
{
    auto on = [this](QPushButton *b, auto slot) {
        connectGuarded(b, &QPushButton::clicked, this, slot);
    };
    on(NewRec, &TFStdAdo::NewRecClick);
    on(EditRec, &TFStdAdo::EditRecClick);
    on(DeleteRec, &TFStdAdo::KayitSil);
    on(SelectRec, &TFStdAdo::SelectRecClick);
    on(SelectRecBYKCHE, &TFStdAdo::SelectRecClick);
    on(CloneRec, &TFStdAdo::CloneRecClick);
    on(BtnDetay, &TFStdAdo::BtnDetayClick);
    on(PrintRec, &TFStdAdo::PrintRecClick);
    on(Report, &TFStdAdo::ReportClick);
    on(btnFilitrele, &TFStdAdo::RequeryList);
    on(BtnPost, &TFStdAdo::BtnPostClick);
    on(BBul, &TFStdAdo::BBulClick);
    on(BtnVazgec, &TFStdAdo::BtnVazgecClick);
    on(BitBtn10, &TFStdAdo::BitBtn10Click);
    on(KYaz, &TFStdAdo::KYazClick);
    on(BitBtn22, &TFStdAdo::SatirSil);
    on(BtnAdd, &TFStdAdo::BtnAddClick);
    on(BitBtn3, &TFStdAdo::BitBtn3Click);
    on(BitBtn4, &TFStdAdo::BitBtn4Click);
    on(BitBtn6, &TFStdAdo::BitBtn6Click);
    on(BitBtn7, &TFStdAdo::BitBtn7Click);
    on(BitBtn9, &TFStdAdo::BitBtn9Click);
    on(BitBtn8, &TFStdAdo::BitBtn8Click);
    on(BitBtn1, &TFStdAdo::BitBtn1Click);
    connectGuarded(BtnKaydet, &QPushButton::clicked, this, [this] { BtnKaydetClick(); });
    for (QToolButton *b : {LogImage})
        connectGuarded(b, &QToolButton::clicked, this, [this] { KaytTarihesiLog1Click(); });
    connectGuarded(GuvenlikImage, &QToolButton::clicked, this, [this] { YetkiTanmlar1Click(); });
    connectGuarded(RapImg, &QToolButton::clicked, this, [this] { RaporTasarm1Click(); });
    connect(LOGO, &QToolButton::clicked, this, [this] { LOGOClick(); });
    connectGuarded(SBSil, &QToolButton::clicked, this, [this] { SBSilClick(); });
    connectGuarded(SBEkFilitre, &QToolButton::clicked, this, [this] { SBEkFilitreClick(); });
    // clicked here and textEdited below fire for the user's actions and not for setChecked or
    // setText, so code may set these controls without running the handlers.
    connectGuarded(cbTarihFiltreVar, &QCheckBox::clicked, this,
                   [this] { cbTarihFiltreVarClick(); });
    connectGuarded(dtpFilter, &QDateEdit::editingFinished, this, [this] { dtpEFiltreCloseUp(); });
    connectGuarded(EAra, &QLineEdit::textEdited, this, [this] { EAraChange(); });
    connectGuarded(DBG, &GridView::doubleClicked, this, [this] { EditRecClick(); });
    connectGuarded(DBG, &GridView::filterChanged, this, [this] { RequeryList(); });
    connect(DBG, &GridView::sortRequested, this, [this](int column, Qt::SortOrder) {
        FSDM->RunShowingErrors([this, column] { onSortRequested(column); });
    });
    // A QTabBar reports a change when its first tab is added, so tabs made during the opening
    // would run TabGChange too early; m_shown holds it back until FormShow has finished.
    connect(TabG, &QTabBar::currentChanged, this, [this](int i) {
        if (m_shown)
            FSDM->RunShowingErrors([this, i] { TabGChange(i); });
    });
    // The three grids share one popup menu. The point comes in viewport coordinates, as scroll
    // areas give it, so mapping it from the grid itself would shift the menu by the header's size.
    for (GridView *gv : {DBG, RDBD, DBD}) {
        gv->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(gv, &QWidget::customContextMenuRequested, this,
                [this, gv](const QPoint &p) { PupM->popup(gv->viewport()->mapToGlobal(p)); });
    }
}

// ------------------------------------------------------------------------------ binding

void TFStdAdo::bindGrid(GridView *grid, TDDSet *dataset)
{
    StdFormRules::BindGrid(grid, dataset, false);
}

// A dataset set by the window wins over tDBG. The answer is null when there is neither, which
// openList and FormShow allow for.
TDDSet *TFStdAdo::ListDataSet() const
{
    return m_list ? m_list.data() : (m_switches.ownListDataSet ? tDBG : nullptr);
}

void TFStdAdo::SetListDataSet(TDDSet *dataset)
{
    // Cuts the old list's signals to this form; otherwise its adds and deletes would go on
    // refreshing the count of the new one.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = dataset;
    bindGrid(DBG, dataset);
    StdFormRules::FollowCount(this, dataset, [this] { RecordNoShow(); });
}

// Belongs before the first showing: removeEmptyPages decides then, by m_lines, whether RDBD is
// visible, and sets RDBD to null when the record page goes.
void TFStdAdo::SetLinesDataSet(TDDSet *dataset)
{
    m_lines = dataset;
    bindGrid(RDBD, dataset);
}

// Belongs before the first showing too, since a window without a detail dataset by then loses its
// detail page and DBD.
void TFStdAdo::SetDetailDataSet(TDDSet *dataset)
{
    m_detail = dataset;
    bindGrid(DBD, dataset);
}

void TFStdAdo::BindListGrid(TDDSet *dataset)
{
    SetListDataSet(dataset);
}

// ------------------------------------------------------------------------------ files

QString TFStdAdo::Name8() const
{
    // The generic window is one class for many tables: its caption names its layout.
    if (objectName() == "FGeneric"_L1 && !windowTitle().isEmpty())
        return windowTitle().left(8);
    // Names alike in their first eight characters share one layout file: FKolonListe and
    // FKolonLider both give FKolonLi.
    return objectName().left(8);
}

QString TFStdAdo::LayoutFileName() const
{
    ProgramFolder::ensureFolder(u"Tnm"_s);
    return ProgramFolder::resolve(u"Tnm\\"_s + Name8() + u".tnm"_s);
}

// The D and seven characters again make eight: FKolonListe with .abc gives DFKolonL.abc.
QString TFStdAdo::DetailTemplateName(const QString &ext) const
{
    return u"D"_s + objectName().left(7) + ext;
}

// ------------------------------------------------------------------------------ showing

void TFStdAdo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // FormShow is for the first show the program asks for.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

// Brings the window up in an order its steps rely on: dataset, layout, query, removal of unused
// pages, start page, rights, texts, focus. With layoutAfterOpen the layout is read after the query
// instead. StartMode chooses the page: 0 the list, 1 the record, 2 the detail. m_shown is set
// last, so a change of group tab on the way is ignored.
void TFStdAdo::FormShow()
{
    if (!m_list && m_switches.ownListDataSet)
        SetListDataSet(tDBG);
    const WaitCursor wait;
    TabCondition.clear();
    BtnVazgec->show();
    if (!m_switches.layoutAfterOpen)
        AlanlariOku();
    ListOpening();
    openList();
    if (m_switches.layoutAfterOpen)
        AlanlariOku();
    if (m_listColumnsLater) {
        m_listColumnsLater = false;
        IniFile ini(LayoutFileName());
        ini.load();
        layListColumns(ini, ListDataSet());
    }
    if (m_lines && RDBD) {
        LinesWasActive = m_lines->Active();
        if ((CurrentPage() == 1 || StartMode == 1) && !LinesWasActive) {
            try {
                m_lines->Open();
            } catch (const DbError &e) {
                FSDM->ShowError(e.message() + u" :  Table Açılamadı"_s);
            }
        }
    }
    RecordSelected = false;
    // Comes before ShowPage, which falls back to the list for a page that has been removed.
    removeEmptyPages();
    ShowPage(StartMode);
    if (StartMode == 1) {
        // A list already in Insert state means the window was opened on a new record, so there are
        // no old values to keep.
        TDDSet *list = ListDataSet();
        const bool inserting = list && list->State() == DataSetState::Insert;
        Operation = inserting ? u"EKLE"_s : u"YENILE"_s;
        // Stays empty for a new record or an empty list; otherwise it takes the current record's
        // values in field order, 301 at most: 40 fields give 40 values, 350 give the first 301.
        OldValues.clear();
        if (!inserting && list && list->Active() && !list->IsEmpty())
            for (int i = 0; i < qMin(list->FieldCount(), 301); ++i)
                OldValues << list->Fields(i).Value();
    }
    if (StartMode == 2)
        BtnDetayClick();
    ApplyUserRights(FSDM->GroupCode, windowTitle(), StdMenu);
    // The search field is the first list column's.
    const int first = DBG->model() ? DBG->firstShownColumn() : -1;
    if (first >= 0) {
        LBul->setText(DBG->fieldName(first));
        BBul->setText((FSDM->UiNotTurkish ? u"&Find "_s : u"&Bul  "_s) + DBG->fieldCaption(first));
    }
    translateShellForm(this);
    FSDM->RegisterFormName(windowTitle());
    // The list opens tall enough for ten lines, a window opened on its record its lines grid
    // for eight at least, as far as the screen allows.
    if (StartMode == 0)
        StdFormRules::growToShowRows(this, DBG);
    else if (StartMode == 1)
        StdFormRules::growToShowRows(this, RDBD);
    if (StartMode == 0)
        EAra->setFocus();
    else if (StartMode == 1 && !fieldChosen())
        StdFormRules::focusFirstField(this, TSR);
    else if (StartMode == 2)
        EAraD->setFocus();
    // Taken after the opening steps, so that values filled in on the way do not count as the
    // user's typing when a cancel compares them.
    m_recordShown = StdFormRules::RecordValues(ListDataSet());
    // The title is replaced this late because the rights and RegisterFormName above read the real
    // caption, and Name8 uses it for FGeneric.
    if (FSDM->UiNotTurkish)
        setWindowTitle(u"VESKA"_s);
    // The older build shows no pictures of the rights switch and the change log.
    const bool pictures = !ProgramProfile::current().listWithoutStatusPictures;
    GuvenlikImage->setVisible(pictures && FSDM->SecurityOn);
    enableReportDesign();
    LogImage->setVisible(pictures && !FSDM->DB.eUserCode.isEmpty());
    m_shown = true;
}

// Opens the list unless it is open already. A lost connection gets one more try; for other errors
// the user is asked whether the table's columns should be completed, and the error goes no
// further.
void TFStdAdo::openList()
{
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    if (list->Active()) {
        ListWasActive = true;
        return;
    }
    // The comparison takes the blanks in: " 1=1 " is the filter that holds no row back, while
    // another text clears the old command unless eNotClrCT forbids it.
    if (!list->eNotClrCT && list->eFilter != " 1=1 "_L1)
        list->CommandText.clear();
    try {
        RequeryList();
    } catch (const DbError &e) {
        // The error's own flag and two words in its message count alike as a lost connection;
        // CONNECTION is matched in either case, the Turkish word only as written, with its blank.
        if (e.connectionLost() || e.message().contains(u"Bağlantı "_s) ||
            e.message().contains(u"CONNECTION"_s, Qt::CaseInsensitive)) {
            // One reconnect, then the list again.
            FSDM->DB.Disconnect();
            TFSDM::ShowStatusText(u"Bağlantı Açılıp Kapatıldı"_s, 0);
            Panel1->setStyleSheet(u"background: #800000; color: white;"_s);
            list->Close();
            // An error here is thrown from inside the catch block, which does not catch it again:
            // a second failure reaches the caller of openList, and there is no loop.
            RequeryList();
            return;
        }
        if (FSDM->AskYesNo(
                e.message() +
                u" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"_s))
            FSDM->AddMissingColumns(*list);
    }
}

void TFStdAdo::removeEmptyPages()
{
    if (!m_detail && TSD) {
        // Called while the page and its controls still exist.
        DetailPageRemoving();
        // removeTab only takes the page out of PC and deletes nothing, hence the deleteLater. TSD
        // and DBD are cleared at once; from here a null TSD means that the page's other controls
        // are not to be used either.
        PC->removeTab(PC->indexOf(TSD));
        TSD->deleteLater();
        TSD = nullptr;
        DBD = nullptr;
    }
    if (!HasDetailAction())
        BtnDetay->setEnabled(false);
    if (TSR) {
        bool designed = false;
        // Looks at direct children only. Panel3's layout is one of them but no widget, so
        // isWidgetType passes it over.
        for (QObject *c : Panel3->children())
            if (c->isWidgetType() && c != SCB && c != RDBD && c != PAltToplam)
                designed = true;
        if (!designed) {
            // Records are edited in the list grid.
            PC->removeTab(PC->indexOf(TSR));
            TSR->deleteLater();
            TSR = nullptr;
            RDBD = nullptr;
        } else {
            RDBD->setVisible(m_lines != nullptr);
        }
    }
}

// Tells the page by its widget and not by its tab index, because removeEmptyPages shifts the
// indexes: without TSR the detail page sits at index 1 and is still page 2. w is tested first, or
// an empty PC would match a pointer that is null.
int TFStdAdo::CurrentPage() const
{
    QWidget *w = PC->currentWidget();
    if (w && w == TSR)
        return 1;
    if (w && w == TSD)
        return 2;
    return 0;
}

// A page that is gone turns into the list: ShowPage(2) without a detail dataset shows TSG.
// PCChange works out the page anew, so title and datasets follow what is really shown.
void TFStdAdo::ShowPage(int page)
{
    QWidget *target = page == 1 ? TSR : page == 2 ? TSD : TSG;
    StdFormRules::ShowPage(PC, target ? target : TSG);
    PCChange();
}

// Has to run after the shown page has changed, since it reads the current page and is not told the
// one left. It opens the datasets a page needs on arrival, closes them on leaving and then sets
// the title.
void TFStdAdo::PCChange()
{
    const WaitCursor wait;
    const int page = CurrentPage();
    if (m_detail) {
        if (page == 2) {
            if (!m_detail->Active()) {
                try {
                    m_detail->Open();
                } catch (const DbError &) {
                    FSDM->AddMissingColumns(*m_detail);
                }
            }
            layDetailColumns();
            if (m_detail->Active() && m_detail->FindField(u"BORC"_s)) {
                try {
                    if (m_detail->FindField(u"ALACAK"_s)) {
                        // The rows are summed by number from the open dataset. BORC values of 100
                        // and 50 with one ALACAK of 30 give b 150, a 30 and a balance of 120.
                        double b = 0, a = 0;
                        for (int i = 0; i < m_detail->RecordCount(); ++i) {
                            b += m_detail->ValueAt(i, m_detail->FieldIndex(u"BORC"_s)).toDouble();
                            a += m_detail->ValueAt(i, m_detail->FieldIndex(u"ALACAK"_s)).toDouble();
                        }
                        DBakiye->setText(u"Borç : %1  Alacak : %2  Bakiye : %3"_s.arg(
                            TFSDM::FormatBalanceWithSide(2, b).trimmed(),
                            TFSDM::FormatBalanceWithSide(2, a).trimmed(),
                            TFSDM::FormatBalanceWithSide(2, b - a)));
                    }
                } catch (const DbError &) {
                    DBakiye->setText(u"Bakiye Hesaplanamadı "_s);
                }
            }
        } else if (m_detail->Active()) {
            // Closed whoever opened it, so the next visit reads the detail afresh.
            m_detail->Close();
        }
    }
    if (m_lines) {
        if (page == 1) {
            // Asked on arrival: lines that were open already stay open when the page is left, and
            // lines opened here are closed again.
            LinesWasActive = m_lines->Active();
            if (!LinesWasActive)
                m_lines->Open();
        } else if (!LinesWasActive && m_lines->Active()) {
            m_lines->Close();
        }
    }
    Panel1->setText(page == 0 ? ListTitle : page == 1 ? CardTitle : ExpandDetailTitle());
}

QString TFStdAdo::ExpandDetailTitle() const
{
    // With ADI holding Kaya in the list's current record, ":ADI Hareketleri" becomes "Kaya
    // Hareketleri".
    return StdFormRules::ExpandFieldCaption(DetailTitle, ListDataSet());
}

bool TFStdAdo::fieldChosen() const
{
    // A button or a tab bar that took the focus when the page showed is no choice of field.
    QWidget *w = focusWidget();
    // QAbstractButton takes in check boxes and radio buttons too, so the focus on one of them does
    // not count as a choice. Without a record page the answer is false.
    return w && TSR && TSR->isAncestorOf(w) && !qobject_cast<QAbstractButton *>(w) &&
           !qobject_cast<QTabBar *>(w);
}

// Goes to the record page, or, in a window whose records are edited in the list grid, just puts
// the focus there.
void TFStdAdo::RecordShow()
{
    RecordNoShow();
    if (!TSR) {
        DBG->setFocus();
        return;
    }
    // Told before the page shows: showing it moves a focus left on the list into the page,
    // which is no choice of the window's.
    const bool chosen = fieldChosen();
    BtnVazgec->show();
    StdFormRules::ShowPage(PC, TSR);
    PCChange();
    // The page's first field, unless the window put the user on a field of its own choice.
    if (!chosen)
        StdFormRules::focusFirstField(this, TSR);
    StdFormRules::growToShowRows(this, RDBD);
    // Kept last, so that what PCChange or a focus handler fills in counts as shown and not as
    // typed.
    m_recordShown = StdFormRules::RecordValues(ListDataSet());
}
