/*
 * Lets the user pick a day, shows its department totals and posts them as one voucher. A change of
 * date runs TarihSecChange, which reads the day's rows and then shows whether a voucher exists;
 * BitBtn11Click repeats both checks before it calls NightReportPosting::Post. The rows live in the
 * shared data module FDMEnt, not in the window, so the run compares their day with the picked one.
 * Settings are loaded at construction and again through the settings button.
 */
#include "TFOnburoEnt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "NightReportPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

TFOnburoEnt::TFOnburoEnt()
    : PostingWindow(u"FOnburoEnt"_s, u"Önbüro Gece Raporu Entegrasyon Formu"_s)
{
    if (!FDMEnt)
        new TFDMEnt(FDM);
    // NightReportPosting keeps references to the context and the data module, so both must outlive
    // it.
    m_posting = std::make_unique<NightReportPosting>(
        setContext(PostingContext::ForSection(NightReportPosting::SectionName, &FDMEnt->DBEnt)),
        *FDMEnt);

    // Above the list: the day, the multiplier, the buttons and the state of the day.
    QWidget *panel = this->panel();
    auto *dayBox = new QGroupBox(u"Tarih Seçiniz"_s, panel);
    dayBox->setObjectName(u"GroupBox1"_s);
    auto *dayRow = new QHBoxLayout(dayBox);
    TarihSec = new DateEdit(dayBox);
    TarihSec->setObjectName(u"TarihSec"_s);
    TarihSec->setCalendarPopup(true);
    TarihSec->setDisplayFormat(u"dd MMMM yyyy dddd"_s);
    dayRow->addWidget(TarihSec);
    LKur = new QLabel(u"Çarpılacak Günlük Kur :"_s, panel);
    LKur->setObjectName(u"LKur"_s);
    EKur = new QLineEdit(panel);
    EKur->setObjectName(u"EKur"_s);
    BitBtn2 = namedButton(panel, "BitBtn2", u"Muhasebe Fişini Kes"_s);
    BitBtn12 = namedButton(panel, "BitBtn12", u"Parametreler"_s);
    BitBtn13 = namedButton(panel, "BitBtn13", u"&Kapat"_s);
    addButtonRow({dayBox, LKur, EKur, BitBtn2, makeShowVoucherBox()}, {BitBtn12, BitBtn13});
    auto *state = new QHBoxLayout;
    LEntDurumu = new QLabel(panel);
    LEntDurumu->setObjectName(u"LEntDurumu"_s);
    LEntDurumu->setAutoFillBackground(true);
    LDurum = new QLabel(panel);
    LDurum->setObjectName(u"LDurum"_s);
    Animate1 = new QProgressBar(panel);
    Animate1->setObjectName(u"Animate1"_s);
    // An empty range makes Qt draw a moving busy bar instead of a percentage.
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    Animate1->setMaximumWidth(120);
    Animate1->hide();
    state->addWidget(LEntDurumu);
    state->addWidget(LDurum, 1);
    state->addWidget(Animate1);
    addPanelRow(state);

    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFOnburoEnt::BitBtn11Click);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &TFOnburoEnt::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, [this] {
        done(1);
        if (!isModal())
            close();
    });
    connectGuarded(TarihSec, &QDateEdit::dateChanged, this, &TFOnburoEnt::TarihSecChange);

    SetListDataSet(&FDMEnt->tDepIsl);
    FormCreate();
    LoadNightReportSettings();
    // Read afresh with the picked day's rows.
    FDMEnt->tDepIsl.Close();
}

TFOnburoEnt::~TFOnburoEnt() = default;

void TFOnburoEnt::LoadNightReportSettings()
{
    // LoadSettings has to run first: settings() only returns what it last stored. Reloading also
    // replaces a rate typed by the user with the stored text.
    m_posting->LoadSettings();
    const NightReportSettings &s = m_posting->settings();
    LKur->setVisible(s.rateMultiplierShown);
    EKur->setVisible(s.rateMultiplierShown);
    EKur->setText(s.rateText);
}

void TFOnburoEnt::FormShow()
{
    {
        // The date signal is already connected. Blocking it keeps the rows from being read before
        // the base class has shown the window; the explicit TarihSecChange below then does it
        // once, even if the date did not change. With a program date of 1 March the window opens
        // on the last day of February.
        const QSignalBlocker block(TarihSec);
        TarihSec->setDate(FSDM->GetProgramDate().addDays(-1));
    }
    PostingWindow::FormShow();
    TarihSecChange();
    // The day is what the window is opened for: the keys go there first, not to the list.
    TarihSec->setFocus(Qt::TabFocusReason);
}

void TFOnburoEnt::RequeryList()
{
    FDMEnt->OpenDayRows(TarihSec->date());
    showCount(FDMEnt->tDepIsl.RecordCount());
}

void TFOnburoEnt::TarihSecChange()
{
    RequeryList();
    LDurum->clear();
    ShowNightPostingState();
}

void TFOnburoEnt::ShowNightPostingState()
{
    ShowDayPostedState(LEntDurumu, m_posting->PostedVoucher(TarihSec->date()) != 0);
}

void TFOnburoEnt::setProgress(const QString &text)
{
    // Post runs synchronously inside the click handler, so the label is repainted here and not
    // left to the event loop.
    LDurum->setText(text);
    KeepPainting();
}

void TFOnburoEnt::setBusy(bool busy)
{
    Animate1->setVisible(busy);
    KeepPainting();
}

void TFOnburoEnt::BitBtn11Click()
{
    const QDate day = TarihSec->date();
    // The shared set may still hold another day's rows, or have been closed since; the voucher
    // must be made from the rows of the day on screen.
    if (FDMEnt->DayOfRows() != day)
        RequeryList();
    if (FDMEnt->tDepIsl.IsEmpty())
        return;
    ShowNightPostingState();
    setBusy(true);
    LDurum->clear();
    // A day has one voucher, so an existing one is offered for opening and nothing is posted.
    const qint64 posted = m_posting->PostedVoucher(day);
    if (posted != 0) {
        setBusy(false);
        ExistingVoucherProbe::offerToOpen(
            posted, u"Önbüro Departman Gelir Entegrasyonu Seçilen Tarih için Önceden "
                    "Yapılmış.Fişi Açmak İstermisiniz ?."_s);
        return;
    }
    const double m = m_posting->multiplier(EKur->text());
    setProgress(u"Önbüro Departman Gelirleri Muhasebeleştiriliyor..."_s);
    // Shared ending for a run without a voucher: an exception, a counter of 0, and the callback
    // given to showPosted.
    const auto cancelled = [this] {
        LDurum->setText(u"İşlem İptal Edildi...."_s);
        setBusy(false);
        ShowNightPostingState();
    };
    qint64 counter = 0;
    try {
        counter = m_posting->Post(day, m, [this](const QString &text) { setProgress(text); });
    } catch (...) {
        cancelled();
        throw;
    }
    if (counter == 0) {
        cancelled();
        return;
    }
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::showPosted(counter, cancelled);
    setBusy(false);
    ShowNightPostingState();
    LDurum->setText(u"Muhasebeleştirme İşlemi Tamamlandı"_s);
    FSDM->ShowInfo(u"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."_s);
}

void TFOnburoEnt::BitBtn12Click()
{
    LDurum->clear();
    // The lambda reads the settings back into the window, so that a changed multiplier setting
    // shows without reopening it.
    runSettings([this] { LoadNightReportSettings(); });
}
