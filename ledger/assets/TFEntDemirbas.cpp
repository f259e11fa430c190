/*
 * Lists the branch's asset cards under one tab per posting kind and turns them into vouchers
 * through AssetPosting. The index of tCtDemirbas drives everything: tabFilter turns it into the
 * list's condition, ChosenKind into the kind to post, and tCtDemirbasChange into the controls that
 * are enabled. Posting, marking and undoing each build a short-lived AssetPosting, pass it the
 * selection or the month, and then call reopen so that the list shows the stored state again. The
 * month bar is shown only on the depreciation tab.
 */
#include "TFEntDemirbas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = AssetPosting::Kind;

// The order is a contract: tabFilter, ChosenKind and tCtDemirbasChange all go by the tab's
// position, so a tab inserted or moved here must be renumbered in those three.
const char16_t *const kTabs[] = {u"&HEPSİ",           u"&Entegre Olanlar",   u"Demirbaş &Alışlar",
                                 u"Demirbaş Amo&rt.", u"Demirbaş &Transfer", u"Demirbaş &Iade",
                                 u"Demirbaş &Satış"};
// Must stay in calendar order, because ChosenMonth takes the month from the position.
const char16_t *const kMonths[] = {u"1-OCAK",  u"2-ŞUBAT",   u"3-MART",   u"4-NİSAN",
                                   u"5-MAYIS", u"6-HAZİRAN", u"7-TEMMUZ", u"8-AĞUSTOS",
                                   u"9-EYLÜL", u"10-EKİM",   u"11-KASIM", u"12-ARALIK"};

// Returns a condition without a trailing AND, which reopen adds. The empty result of the first tab
// means no condition beyond the branch.
QString tabFilter(int tab)
{
    // The OR pair has its own brackets so that the kind, and the branch that reopen appends,
    // restrict both of its sides.
    const QString open = u" ((MUH IS NULL) OR (MUH='')) AND HTURU = "_s;
    switch (tab) {
    case 1: return u" MUH = 'M'"_s;
    case 2: return open + u"'AKTIF'"_s;
    // Unlike the other kinds, depreciation leaves MUH out of the condition, so cards that are
    // already marked stay listed for a further month.
    case 3: return u" HTURU = 'AKTIF'"_s;
    case 4: return open + u"'TRANSFER'"_s;
    case 5: return open + u"'IADE'"_s;
    case 6: return open + u"'SATIS'"_s;
    default: return {};
    }
}

} // namespace

TFEntDemirbas::TFEntDemirbas() : TFStdDev(nullptr, u"FEntDemirbas"_s)
{
    setWindowTitle(u"Demirbaş Entegrasyonlari Formu"_s);
    PanelTitle->setText(u"Demirbaş İşlemleri Entegrasyon Formu"_s);
    tDBG->eTableName = u"DEMKART"_s;
    tDBG->eOrder = u"KODU"_s;
    SetListDataSet(tDBG);

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PEnt"_s);
    auto *v = new QVBoxLayout(panel);
    tCtDemirbas = new QTabBar(panel);
    tCtDemirbas->setObjectName(u"tCtDemirbas"_s);
    for (const char16_t *t : kTabs)
        tCtDemirbas->addTab(QString::fromUtf16(t));
    tCtAy = new QTabBar(panel);
    tCtAy->setObjectName(u"tCtAy"_s);
    for (const char16_t *m : kMonths)
        tCtAy->addTab(QString::fromUtf16(m));
    // The explicit hide keeps the bar from appearing together with its parent, and
    // tCtDemirbasChange reads this hidden state to tell that the depreciation tab is being
    // entered.
    tCtAy->hide();
    v->addWidget(tCtDemirbas);
    v->addWidget(tCtAy);
    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so one call both creates the button and fills the
    // field that later code enables or disables.
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption,
                            void (TFEntDemirbas::*handler)()) {
        b = new QPushButton(caption, GBALt);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        connectGuarded(b, &QPushButton::clicked, this, handler);
    };
    button(BitBtn23, "BitBtn23", u"Muhasebe Fişini Kes"_s, &TFEntDemirbas::BitBtn23Click);
    button(SBMuhasebeIsaretiniKaldir, "SBMuhasebeIsaretiniKaldir", u"İşareti Ka&ldır"_s,
           &TFEntDemirbas::SBMuhasebeIsaretiniKaldirClick);
    button(SBMuhasebeIsaretiniKoy, "SBMuhasebeIsaretiniKoy", u"İşa&retle"_s,
           &TFEntDemirbas::SBMuhasebeIsaretiniKoyClick);
    button(BitBtn21, "BitBtn21", u"Parametreler"_s, &TFEntDemirbas::BitBtn21Click);
    // Alt+R belongs to the depreciation tab ("Amo&rt."); the button keeps its caption, and with
    // the letter too every Alt+R would only move the focus between the two.
    SBMuhasebeIsaretiniKoy->setShortcut(QKeySequence());
    CBGoster = new QCheckBox(u"Muhasebe Fişini Hazırlayınca Göster"_s, GBALt);
    CBGoster->setObjectName(u"CBGoster"_s);
    CBTekFis = new QCheckBox(u"Seçilenleri Tek Fiş Olarak Muhasebeleştir"_s, GBALt);
    CBTekFis->setObjectName(u"CBTekFis"_s);
    CBSecilenler = new QCheckBox(u"Sadece Seçilenleri Muhasebeleştir"_s, GBALt);
    CBSecilenler->setObjectName(u"CBSecilenler"_s);
    // The commands stand beside the record count under the list, the buttons above their
    // choices, so that the list keeps its height and the window the width of a small screen.
    auto *choices = new QHBoxLayout;
    for (QCheckBox *c : {CBGoster, CBTekFis, CBSecilenler})
        choices->addWidget(c);
    auto *commands = new QVBoxLayout;
    commands->addLayout(buttons);
    commands->addLayout(choices);
    // The cast is unchecked: GBALt must carry a QHBoxLayout, and TSG below a QVBoxLayout.
    static_cast<QHBoxLayout *>(GBALt->layout())->addLayout(commands);
    v->setContentsMargins(0, 0, 0, 0);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);
    // Connected only after the tabs and buttons exist. Adding the first tab to an empty QTabBar
    // already emits currentChanged, which would run the handler while the buttons are still null.
    connectGuarded(tCtDemirbas, &QTabBar::currentChanged, this, [this] { tCtDemirbasChange(); });

    AylkAmortismanlemleri1 = addMenuItem(this, nullptr, "AylkAmortismanlemleri1",
                                         u"Amortisman Entegrasyon İşlemlerini İptal Et"_s,
                                         [this] { AylkAmortismanlemleri1Click(); });
    FormCreate();
}

std::optional<AssetPosting::Kind> TFEntDemirbas::ChosenKind() const
{
    switch (tCtDemirbas->currentIndex()) {
    case 2: return Kind::Purchase;
    case 3: return Kind::Depreciation;
    case 4: return Kind::Transfer;
    case 5: return Kind::Return;
    case 6: return Kind::Sale;
    default: return std::nullopt;
    }
}

// The tab index counts from zero, so "3-MART" at index 2 gives 3.
int TFEntDemirbas::ChosenMonth() const
{
    return tCtAy->currentIndex() + 1;
}

void TFEntDemirbas::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not reload the list. A show made by the program does.
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] {
            AssetPosting accounts; // reads the branch's accounts, storing their defaults
            tCtDemirbasChange();
        });
    TFStdDev::showEvent(event);
}

// On the purchases tab with branch 01 the condition becomes ((MUH IS NULL) OR (MUH='')) AND HTURU
// = 'AKTIF' AND AITOLDUGUSUBE = '01'; on the first tab only the branch part remains.
void TFEntDemirbas::reopen()
{
    const QString filter = tabFilter(tCtDemirbas->currentIndex());
    tDBG->Close();
    tDBG->eFilter = (filter.isEmpty() ? QString() : filter + u" AND"_s) + u" AITOLDUGUSUBE = "_s +
                    TFSDM::SqlQuote(FSDM->UserBranchCode);
    tDBG->Open();
    LCount->setText(u"Toplam : "_s + QString::number(tDBG->RecordCount()) + u" Kayıt"_s);
}

void TFEntDemirbas::tCtDemirbasChange()
{
    const int tab = tCtDemirbas->currentIndex();
    const bool depreciation = tab == 3;
    // Preselects today's month only on entering the tab, so a later run while the bar is already
    // showing keeps the user's choice. The test must therefore come before setVisible. In March,
    // month() is 3 and index 2 is chosen.
    if (depreciation && tCtAy->isHidden())
        tCtAy->setCurrentIndex(QDate::currentDate().month() - 1);
    tCtAy->setVisible(depreciation);
    // Removing marks makes sense only on the tab that lists marked cards; setting them is offered
    // on the others.
    SBMuhasebeIsaretiniKaldir->setEnabled(tab == 1);
    SBMuhasebeIsaretiniKoy->setEnabled(tab != 1);
    BitBtn23->setEnabled(ChosenKind().has_value());
    reopen();
}

void TFEntDemirbas::BitBtn23Click()
{
    const std::optional<Kind> kind = ChosenKind();
    if (!kind)
        return;
    AssetPosting posting;
    const QList<qint64> selected = selectedIds(this, u"DEMKARTID"_s);
    // Falls back to 0 when the list is closed or has no current row, so no field is read without a
    // record.
    const qint64 current =
        tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"DEMKARTID"_s).AsInteger() : 0;
    QList<qint64> written;
    try {
        written = posting.Post(*kind, selected, current, ChosenMonth());
    } catch (const DbError &e) {
        // The list is read again before the error travels on, so that it shows whatever state the
        // failed posting left behind.
        reopen();
        throw;
    }
    if (CBGoster->isChecked())
        for (qint64 counter : written)
            FSDM->OpenForm(u"TFMUHFIS"_s, 1, true, u"COUNTER="_s + QString::number(counter));
    reopen();
    // An empty result means that no voucher was written, so no completion message appears.
    if (!written.isEmpty())
        FSDM->ShowInfo(u"İşlem Tamamlandı..."_s);
}

void TFEntDemirbas::SBMuhasebeIsaretiniKaldirClick()
{
    AssetPosting posting;
    if (posting.SetMarks(selectedIds(this, u"DEMKARTID"_s), false))
        reopen();
}

void TFEntDemirbas::SBMuhasebeIsaretiniKoyClick()
{
    AssetPosting posting;
    if (posting.SetMarks(selectedIds(this, u"DEMKARTID"_s), true))
        reopen();
}

void TFEntDemirbas::AylkAmortismanlemleri1Click()
{
    AssetPosting posting;
    if (posting.UndoMonth(ChosenMonth()))
        reopen();
}

void TFEntDemirbas::BitBtn21Click()
{
    if (!FSDM->CheckSectionPassword(u"Konfigurasyon Menusu Acma"_s))
        return;
    // The section name starts with the branch code, such as '01 Demirbas Entegrasyonu'.
    // QString::replace changes its object in place, so it works on a copy; otherwise the shared
    // UserBranchCode would itself get the doubled quotes.
    FSDM->ShowGenericGrid(u"CONFIG"_s, u"PROGNAME='OMK' AND SECTIONSTR ='"_s +
                                           QString(FSDM->UserBranchCode).replace(u"'"_s, u"''"_s) +
                                           u" Demirbas Entegrasyonu'"_s);
}
