/*
 * Lists the stock slips of the hotel database by tab and posts, marks or checks them through one
 * StockSlipPosting. The tab sets the filter and the archive box sets the table; RequeryList joins
 * the two, so both end there when they change. Posting walks the picked rows by moving the cursor
 * of the shared data set FDMEnt->tStokFisE, and postFocused then takes the slip under that cursor.
 * Each run is opened with BeginRun and must be closed with EndRun, also after an error.
 */
#include "TFStokFisEnt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "StockSlipPosting.h"
#include "TFDM.h"
#include "TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "frame/PostingVoucher.h"
#include "grid/GridView.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Ends inside an open quote: tCtStokFisEChange appends the kind and the closing quote, so the
// purchase tab ends in ISLEMTURU = 'ALIS'.
const QString kNotPosted = u" ((MUHASEBE IS NULL) OR (MUHASEBE='')) AND ISLEMTURU = '"_s;

struct KindTab
{
    const char16_t *caption;
    const char *kind; // null: no kind
};
// The order is the order of the tabs, and tCtStokFisEChange reads this table by tab index. Index 1
// is also tested there by number as the posted slips, so moving that row means changing the
// handler too.
constexpr KindTab kTabs[] = {
    {u"&HEPSİ", nullptr},
    {u"&Entegre Olanlar", nullptr},
    {u"Ent.Edilecek &Alışlar", "ALIS"},
    {u"Ent.Edilecek &İade.", "IADE"},
    {u"Ent.Edilecek &Çıkış", "CIKIS"},
    {u"Ent.Edilecek &Tran.", "TRANSFER"},
};

// The check services and report viewers by kind.
struct KindCheck
{
    // The kind is both the search key of checkOf and the value handed to the posting's Check and
    // Report. The four texts are, in order, the check menu's entry, the report menu's entry, the
    // start of the confirmation question and the name used in the hint of ViewReport.
    const char *kind;
    const char16_t *check, *report, *question, *reportName;
};
constexpr KindCheck kChecks[] = {
    {"ALIS", u"Aliş Faturaları Kontrol", u"Alış Faturaları",
     u"Stok Alış Faturalarının Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı",
     u"Alış Faturaları"},
    {"IADE", u"İade Fişleri Kontrol", u"İade Fişleri",
     u"Stok İade Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı",
     u"İade Fişleri"},
    {"CIKIS", u"Çıkış Fişleri Kontrol", u"Çıkış Fişleri",
     u"Stok Çıkış Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı",
     u"Çıkış Fişleri"},
    {"TRANSFER", u"Transfer Fişleri Kontrol", u"Transfer Fişleri",
     u"Stok Transfer Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı",
     u"Transfer Fişleri"},
};

// A kind that is not in the table falls back to the first row, ALIS, so the returned reference is
// valid for any input.
const KindCheck &checkOf(const QString &kind)
{
    for (const KindCheck &c : kChecks)
        if (kind == QLatin1String(c.kind))
            return c;
    return kChecks[0];
}

} // namespace

TFStokFisEnt::TFStokFisEnt() : TFStdDev(nullptr, u"FStokFisEnt"_s)
{
    setWindowTitle(u"Stok İşlemleri Entegrasyon formu"_s);
    if (!FDMEnt)
        new TFDMEnt(FDM);
    // The context points to the connection of FDMEnt, and the posting is built on the context, so
    // the module has to be made before either of them.
    m_context = std::make_unique<PostingContext>(
        PostingContext::ForSection(StockPostingSettings::SectionName, &FDMEnt->DBEnt));
    m_posting = std::make_unique<StockSlipPosting>(*m_context, FDMEnt->DBEnt);

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PanelUst"_s);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    BitBtn13 = namedButton(panel, "BitBtn13", u"&Entegre Et"_s);
    CBTekBirFisteMuhasebelestir =
        new QCheckBox(u"Seçilenleri Tek Fiş Olarak Muhasebeleştir"_s, panel);
    CBTekBirFisteMuhasebelestir->setObjectName(u"CBTekBirFisteMuhasebelestir"_s);
    CMuhfisiGoster = new QCheckBox(u"Muhasebe Fişini Hazırlayınca Göster"_s, panel);
    CMuhfisiGoster->setObjectName(u"CMuhfisiGoster"_s);
    CMuhfisiGoster->setChecked(true);
    cbArsivGoster = new QCheckBox(u"Arşi&v fişlerini göster"_s, panel);
    cbArsivGoster->setObjectName(u"cbArsivGoster"_s);
    SBMuhasebeIsaretiniKaldir =
        namedButton(panel, "SBMuhasebeIsaretiniKaldir", u"İşareti Ka&ldır"_s);
    SBMuhasebeIsaretiniKoy = namedButton(panel, "SBMuhasebeIsaretiniKoy", u"İşa&retle"_s);
    BitBtn2 = namedButton(panel, "BitBtn2", u"Muhasebe &Fişi"_s);
    BitBtn12 = namedButton(panel, "BitBtn12", u"Parametreler"_s);
    BitBtn1 = namedButton(panel, "BitBtn1", u"&Kapat"_s);
    BtnKontrol = namedButton(panel, "BtnKontrol", u"Muhasebe Entegrasyonlari Kontrol Servisi"_s);
    BtnRaporlar = namedButton(panel, "BtnRaporlar", u"Entegrasyon Kontrol Raporları"_s);
    MnuKontrol = new QMenu(BtnKontrol);
    MnuKontrol->setObjectName(u"MnuKontrol"_s);
    MnuRaporlar = new QMenu(BtnRaporlar);
    MnuRaporlar->setObjectName(u"MnuRaporlar"_s);
    // Each row gives one entry in both menus. The lambdas capture the kind by value because they
    // run long after the loop variable is gone.
    for (const KindCheck &c : kChecks) {
        const QString kind = QLatin1String(c.kind);
        connectGuarded(MnuKontrol->addAction(QString::fromUtf16(c.check)), &QAction::triggered,
                       this, [this, kind] { CheckKind(kind); });
        connectGuarded(MnuRaporlar->addAction(QString::fromUtf16(c.report)), &QAction::triggered,
                       this, [this, kind] { ViewReport(kind); });
    }
    BtnKontrol->setMenu(MnuKontrol);
    BtnRaporlar->setMenu(MnuRaporlar);
    // The element type is spelled out because buttons and check boxes are mixed here, and a braced
    // list of different pointer types cannot be deduced. The second loop holds only buttons and
    // does not need it.
    for (QWidget *w : std::initializer_list<QWidget *>{
             BitBtn13, CBTekBirFisteMuhasebelestir, CMuhfisiGoster, cbArsivGoster,
             SBMuhasebeIsaretiniKaldir, SBMuhasebeIsaretiniKoy, BitBtn2})
        top->addWidget(w);
    top->addStretch(1);
    for (QWidget *w : {BtnKontrol, BtnRaporlar, BitBtn12, BitBtn1})
        top->addWidget(w);
    rows->addLayout(top);
    auto *state = new QHBoxLayout;
    LblStatus = new QLabel(panel);
    LblStatus->setObjectName(u"LblStatus"_s);
    Ldurum = new QLabel(u"Kontrol Durumu : "_s, panel);
    Ldurum->setObjectName(u"Ldurum"_s);
    Ldurum->hide();
    PB1 = new QProgressBar(panel);
    PB1->setObjectName(u"PB1"_s);
    PB1->hide();
    state->addWidget(LblStatus, 1);
    state->addWidget(Ldurum);
    state->addWidget(PB1);
    rows->addLayout(state);
    LblSirket = new QLabel(panel);
    LblSirket->setObjectName(u"LblSirket"_s);
    rows->addWidget(LblSirket);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);

    tCtStokFisE = new QTabBar(TSG);
    tCtStokFisE->setObjectName(u"tCtStokFisE"_s);
    // A tab bar emits currentChanged when its first tab is added. The signal is connected further
    // down, so filling the bar does not query the list before the form is ready.
    for (const KindTab &t : kTabs)
        tCtStokFisE->addTab(QString::fromUtf16(t.caption));
    TSG->layout()->addWidget(tCtStokFisE);

    connectGuarded(BitBtn13, &QPushButton::clicked, this, &TFStokFisEnt::BtnMuhasebelestirClick);
    connectGuarded(SBMuhasebeIsaretiniKaldir, &QPushButton::clicked, this,
                   &TFStokFisEnt::SBMuhasebeIsaretiniKaldirClick);
    connectGuarded(SBMuhasebeIsaretiniKoy, &QPushButton::clicked, this,
                   &TFStokFisEnt::SBMuhasebeIsaretiniKoyClick);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFStokFisEnt::BitBtn2Click);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &TFStokFisEnt::BitBtn12Click);
    connectGuarded(cbArsivGoster, &QCheckBox::toggled, this, &TFStokFisEnt::cbArsivGosterClick);
    connectGuarded(tCtStokFisE, &QTabBar::currentChanged, this, &TFStokFisEnt::tCtStokFisEChange);
    // done(1) sets the result and ends a modal run; a window shown without modality is closed as
    // well.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        done(1);
        if (!isModal())
            close();
    });

    SetListDataSet(&FDMEnt->tStokFisE);
    FormCreate();
    // The general list actions are switched off after FormCreate; slips are handled here only
    // through the window's own buttons.
    for (QAction *a : {AEkle, ASil, ASec, ACogalt, ADetay, AKaydet})
        a->setEnabled(false);
}

TFStokFisEnt::~TFStokFisEnt()
{
    // The data module can be gone before this window. When it is still there its data set outlives
    // the window, so the filter is emptied to keep the last tab's condition from staying on it.
    if (FDMEnt) {
        FDMEnt->tStokFisE.Close();
        FDMEnt->tStokFisE.eFilter.clear();
    }
}

void TFStokFisEnt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs for the first real show only. Hiding and showing the window again keeps the
    // tab and list as the user left them.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FSDM->RunShowingErrors([this] { FormShow(); });
    }
}

void TFStokFisEnt::FormShow()
{
    TFStdDev::FormShow();
    SBMuhasebeIsaretiniKaldir->setEnabled(false);
    LblSirket->setText(u"Entegre Edilecek Şirket : "_s +
                       TFSDM::GetConnectionDatabaseName(FDMEnt->DBEnt));
    // Called directly because no tab change happens on the first show; it builds the condition,
    // opens the list and sets the mark buttons for the current tab.
    tCtStokFisEChange();
    PanelTitle->setText(u"Stok İşlemleri Entegrasyon Formu"_s);
}

void TFStokFisEnt::RequeryList()
{
    TDDSet &list = FDMEnt->tStokFisE;
    // The data set is closed before its table and filter change and reads both on the new Open.
    // The table is asked of the posting each time, since the archive box can have switched it.
    list.Close();
    list.eTableName = m_posting->slipTable();
    list.eFilter = m_condition;
    list.Open();
    LCount->setText(u"Toplam : "_s + QString::number(list.RecordCount()) + u" Kayıt"_s);
}

void TFStokFisEnt::tCtStokFisEChange()
{
    // currentIndex is -1 for a bar without a current tab, which would read before the start of
    // kTabs.
    const int tab = std::max(0, tCtStokFisE->currentIndex());
    const KindTab &t = kTabs[tab];
    // A tab with a kind selects the unposted slips of that kind, tab 1 those with the mark M, and
    // tab 0 gets an empty condition and so shows all slips.
    m_condition = t.kind     ? kNotPosted + QLatin1String(t.kind) + u"'"_s
                  : tab == 1 ? u" MUHASEBE = 'M'"_s
                             : QString();
    RequeryList();
    // Removing marks is offered only on the tab of posted slips, and setting them on every other
    // tab, the full list included.
    SBMuhasebeIsaretiniKaldir->setEnabled(tab == 1);
    SBMuhasebeIsaretiniKoy->setEnabled(tab != 1);
    LblStatus->clear();
}

void TFStokFisEnt::cbArsivGosterClick()
{
    m_posting->setArchive(cbArsivGoster->isChecked());
    // A list that is not open yet needs no query; its next RequeryList takes the new table.
    if (FDMEnt->tStokFisE.Active())
        RequeryList();
}

QList<int> TFStokFisEnt::pickedRows() const
{
    QList<int> rows = SelectionRun::rows(DBG->selectionModel());
    // With nothing selected the focused row counts as the pick. A negative RecNo means there is no
    // such row, and the result stays empty.
    if (rows.isEmpty() && FDMEnt->tStokFisE.RecNo() >= 0)
        rows << FDMEnt->tStokFisE.RecNo();
    return rows;
}

QVariantList TFStokFisEnt::pickedKeys()
{
    TDDSet &list = FDMEnt->tStokFisE;
    QVariantList keys;
    // Reading a key means moving the data set to its row, so the cursor is left on the last picked
    // row.
    for (int row : pickedRows()) {
        list.MoveTo(row);
        keys << list.FieldByName(u"COUNTER"_s).Value();
    }
    return keys;
}

void TFStokFisEnt::setStatus(const QString &text)
{
    LblStatus->setText(text);
    KeepPainting();
}

void TFStokFisEnt::postFocused()
{
    // The key is read before Post so that the same slip can be named again in the withdraw
    // callback, wherever the cursor is by then.
    const qint64 slip = FDMEnt->tStokFisE.FieldByName(u"COUNTER"_s).AsInteger();
    const bool one = CBTekBirFisteMuhasebelestir->isChecked();
    qint64 counter = 0;
    try {
        // Only a DbError is handled here, and it costs just this slip. Any other exception reaches
        // BtnMuhasebelestirClick, which closes the run and passes it on.
        counter = m_posting->Post(slip, [this](const QString &text) { setStatus(text); });
    } catch (const DbError &e) {
        // The slip's part is gone; the run goes on with the next slip.
        FSDM->ShowError(e.message());
        setStatus(u"İşlem İptal Edildi...."_s);
        LblStatus->clear();
        return;
    }
    // Zero is the posting's answer for a slip that already has its voucher.
    if (counter == 0) {
        FSDM->ShowInfo(u"Seçmiş Olduğunuz Stok Fişi Daha Önceden Muhasebeleştirilmiş...."_s);
        return;
    }
    // In a run with one shared voucher, the voucher and the closing message wait for the end of
    // the run; here they would come once for each slip.
    if (!one) {
        if (CMuhfisiGoster->isChecked())
            ExistingVoucherProbe::showPosted(counter, [&] { m_posting->Withdraw(slip); });
        FSDM->ShowInfo(u"Entegrasyon İşlemi Tamamlandi."_s);
    }
    LblStatus->clear();
}

void TFStokFisEnt::BtnMuhasebelestirClick()
{
    LblStatus->clear();
    TDDSet &list = FDMEnt->tStokFisE;
    const QList<int> rows = pickedRows();
    if (rows.isEmpty())
        return;
    const bool askOnce = m_context->isOn(u"Toplu Entegrasyonda Soru Sorma"_s, u"1"_s);
    const bool one = CBTekBirFisteMuhasebelestir->isChecked();
    {
        // All picked slips are read and checked before BeginRun, so a wrong period or branch code
        // in the last one stops the run before the first one is posted.
        QList<StockSlip> slips;
        for (int row : rows) {
            list.MoveTo(row);
            slips << m_posting->Read(list.FieldByName(u"COUNTER"_s).AsInteger());
        }
        m_posting->CheckPeriod(slips);
        m_posting->CheckBranchCodes(slips, one);
    }
    m_posting->BeginRun(one);
    // Used on both the normal and the error path. EndRun gives the counter of the shared voucher,
    // or zero when there is none to show. The selection is cleared and the list read again because
    // posted slips may no longer match the tab.
    const auto finish = [&] {
        const qint64 shared = m_posting->EndRun();
        if (shared != 0) {
            if (CMuhfisiGoster->isChecked())
                ExistingVoucherProbe::open(shared);
            FSDM->ShowInfo(u"Seçilen Fişlerin Entegrasyon İşlemi Tamamlandi."_s);
        }
        DBG->clearSelection();
        RequeryList();
    };
    try {
        for (int i = 0; i < rows.size(); ++i) {
            list.MoveTo(rows.at(i));
            // With the setting on, the question comes only at the first row; otherwise it comes
            // before each one. Cancel leaves the loop and keeps what was posted so far, while No
            // passes over the row in question.
            if (i == 0 || !askOnce) {
                const auto answer = PromptService::current().box(
                    PromptService::BoxKind::YesNoCancel, TFSDM::ApplicationTitle(),
                    u"Muhasebe Fişi Entegre Edilecektir...!\r\n      Emin misiniz ? "_s);
                if (answer == PromptService::Answer::Cancel)
                    break;
                if (answer != PromptService::Answer::Yes)
                    continue;
            }
            postFocused();
            KeepPainting();
        }
    } catch (...) {
        // The run is closed and the list refreshed before the exception goes on, as after a normal
        // end.
        finish();
        throw;
    }
    finish();
}

void TFStokFisEnt::SBMuhasebeIsaretiniKaldirClick()
{
    if (!MarkPasswordGate::confirmUnmark(m_context->section, StockPostingSettings::SectionName,
                                         !FDMEnt->tStokFisE.IsEmpty()))
        return;
    // The marker is made for each click because slipTable follows the archive box; the keys are
    // the COUNTER values of the picked rows, or of the focused one.
    SourceMarker(FDMEnt->DBEnt, m_posting->slipTable(), u"[COUNTER]"_s).unmark(pickedKeys());
    RequeryList();
}

void TFStokFisEnt::SBMuhasebeIsaretiniKoyClick()
{
    if (!MarkPasswordGate::confirmHandMark(m_context->section, StockPostingSettings::SectionName,
                                           !FDMEnt->tStokFisE.IsEmpty()))
        return;
    SourceMarker(FDMEnt->DBEnt, m_posting->slipTable(), u"[COUNTER]"_s).markByHand(pickedKeys());
    RequeryList();
}

void TFStokFisEnt::BitBtn2Click()
{
    TDDSet &list = FDMEnt->tStokFisE;
    // Without an open list and a row there is no COUNTER to look up, so this is reported before
    // the field is read.
    if (!list.Active() || list.IsEmpty())
        throw DbError(u"Seçili stok fişi yok!"_s);
    ExistingVoucherProbe::open(m_posting->VoucherOf(list.FieldByName(u"COUNTER"_s).AsInteger()));
}

void TFStokFisEnt::BitBtn12Click()
{
    // The posting keeps its own loaded settings, so they are loaded again through the callback for
    // the next run to use them.
    SettingsButton::run(m_context->section, [this] { m_posting->LoadSettings(); });
}

void TFStokFisEnt::CheckKind(const QString &kind)
{
    const KindCheck &c = checkOf(kind);
    if (!FSDM->AskYesNo(QString::fromUtf16(c.question) + u"\rKontrol Edilecektir. Eminmisiniz ?"_s))
        return;
    Ldurum->show();
    PB1->show();
    PB1->setValue(0);
    int checked = 0;
    try {
        // The total is known only inside the check, so the range of the bar is set from each
        // progress call. The lambda runs within Check and can use the form directly.
        checked = m_posting->Check(kind, [this](int done, int total) {
            PB1->setRange(0, total);
            PB1->setValue(done);
            KeepPainting();
        });
    } catch (...) {
        Ldurum->hide();
        PB1->hide();
        // A report that exists is shown even after a failure, before the error is passed on to the
        // caller.
        if (m_posting->Report(kind).exists())
            m_posting->Report(kind).view();
        throw;
    }
    Ldurum->hide();
    PB1->hide();
    if (checked == 0)
        FSDM->ShowInfo(u"Seçilen Tür İçin Kayıt Yok.."_s);
    if (m_posting->Report(kind).exists())
        m_posting->Report(kind).view();
}

void TFStokFisEnt::ViewReport(const QString &kind)
{
    // The hint names the menu entry to run first, built from the reportName of the kind.
    m_posting->Report(kind).view(u"Önce Muhasebe Entegrasyonlari Kontrol Servisi Menüsünde\r"_s +
                                 QString::fromUtf16(checkOf(kind).reportName) +
                                 u" Kontrol Bölümünü Çalıştırınız.."_s);
}
