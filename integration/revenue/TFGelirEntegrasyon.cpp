/*
 * Runs the revenue posting window: a day is picked, its account totals are computed by the posting
 * object, and the same object books them into a voucher. The totals never live in a table; they
 * are turned into a SELECT of literals that the list and detail datasets open like a query.
 * Settings are loaded at showing, before a day is listed, detailed or posted. Whether the day
 * already has a voucher is asked of the posting object after listing, before posting and again
 * afterwards.
 */
#include "TFGelirEntegrasyon.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "RevenueGroupNightPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "data/TSarvonaDB.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"

using namespace Qt::StringLiterals;

namespace {

// The computed rows as a SELECT of literals, so that the form kit's grid, print and export
// serve them like any list.
QString revenueNightRows(const QList<RevenueTotal> &rows, bool detail)
{
    // Names and descriptions go into the statement as text, so they are quoted here; an apostrophe
    // in an account name would otherwise end the literal early.
    const auto text = [](const QString &v) { return TFSDM::SqlQuote(v); };
    const auto number = [](double v) { return SqlDialect::numberLiteral(v); };
    QStringList selects;
    for (const RevenueTotal &r : rows) {
        QString s = u"SELECT "_s;
        if (detail)
            s += text(r.code) + u" AS DEPART, "_s + text(r.name) + u" AS GG, "_s;
        // The six values are filled in by one arg() call, which replaces the markers in a single
        // pass: a description holding "%1" stays as it is. The casts keep BORC and ALACAK floating
        // even when a literal such as 1500 looks like a whole number. In the detail, code and name
        // have already gone out as DEPART and GG, so HESAPKODU and HESAPADI are left empty.
        s +=
            u"%1 AS HESAPID, %2 AS HESAPKODU, %3 AS HESAPADI, %4 AS ACIKLAMA, "
            "CAST(%5 AS FLOAT) AS BORC, CAST(%6 AS FLOAT) AS ALACAK"_s.arg(
                QString::number(r.account), text(detail ? QString() : r.code),
                text(detail ? QString() : r.name), text(r.text), number(r.debit), number(r.credit));
        selects << s;
    }
    // With no rows there would be no statement to open. This one has the same columns in the same
    // order and a condition that is never true, so the grid keeps its columns and shows an empty
    // list.
    if (selects.isEmpty())
        return u"SELECT %1 0 AS HESAPID, '' AS HESAPKODU, '' AS HESAPADI, '' AS ACIKLAMA, "
               "CAST(0 AS FLOAT) AS BORC, CAST(0 AS FLOAT) AS ALACAK WHERE 1=0"_s.arg(
                   detail ? u"'' AS DEPART, '' AS GG,"_s : QString());
    // UNION ALL keeps equal rows apart: two identical lines of 100 stay two lines, where a plain
    // UNION would merge them and the listed total would lose 100.
    return selects.join(u" UNION ALL "_s);
}

} // namespace

TFGelirEntegrasyon::TFGelirEntegrasyon()
    : PostingWindow(u"FGelirEntegrasyon"_s, u"Gelir Entegrasyonları Formu (Gelir Gruplu)"_s)
{
    // The new object is not assigned here, yet the next statement reads FDMEnt, so its constructor
    // has to set that pointer. The posting object takes DBEnt from it and must be made after it.
    if (!FDMEnt)
        new TFDMEnt(FDM);
    m_posting = std::make_unique<RevenueGroupNightPosting>(
        setContext(
            PostingContext::ForSection(RevenueGroupNightPosting::SectionName, &FDMEnt->DBEnt)),
        FDMEnt->DBEnt);

    QWidget *panel = this->panel();
    TarihSec = namedDateEdit(panel, "TarihSec", u"dd MMMM yyyy dddd"_s);
    BitBtn3 = namedButton(panel, "BitBtn3", u"Getir"_s);
    BitBtn2 = namedButton(panel, "BitBtn2", u"Muhasebe Fişini Kes"_s);
    BitBtn1 = namedButton(panel, "BitBtn1", u"Gelir Detayları"_s);
    Parametreler1 = namedButton(panel, "Parametreler1", u"Parametreler"_s);
    addButtonRow({TarihSec, BitBtn3, BitBtn2, BitBtn1}, {Parametreler1});
    auto *state = new QHBoxLayout;
    state->addWidget(makeShowVoucherBox());
    LEntDurumu = new QLabel(panel);
    LEntDurumu->setObjectName(u"LEntDurumu"_s);
    LEntDurumu->setAutoFillBackground(true);
    LDurum = new QLabel(panel);
    LDurum->setObjectName(u"LDurum"_s);
    state->addWidget(LEntDurumu);
    state->addWidget(LDurum, 1);
    addPanelRow(state);

    connectGuarded(BitBtn3, &QPushButton::clicked, this, &TFGelirEntegrasyon::TarihSecChange);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFGelirEntegrasyon::BitBtn2Click);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFGelirEntegrasyon::BitBtn1Click);
    connectGuarded(Parametreler1, &QPushButton::clicked, this,
                   &TFGelirEntegrasyon::Parametreler1Click);

    m_listing = new TDDSet(this, u"tGelir"_s);
    // The rows are computed literals with no table behind them, so neither dataset accepts
    // updates; the record actions are disabled below for the same reason.
    m_listing->eAllowedUpdateKinds = TUpdateKinds();
    m_detail = new TDDSet(this, u"tGelirDetay"_s);
    m_detail->eAllowedUpdateKinds = TUpdateKinds();
    SetListDataSet(m_listing);
    SetDetailDataSet(m_detail);
    setListColumns(this, {{"HESAPID", "Hesap Id"},
                          {"HESAPKODU", "Hesap Kodu"},
                          {"HESAPADI", "Hesap Adı"},
                          {"ACIKLAMA", "Açıklama"},
                          {"BORC", "Borç"},
                          {"ALACAK", "Alacak"}});
    FormCreate();
    for (QAction *a : {AEkle, ASil, ASec, ACogalt, AKaydet})
        a->setEnabled(false);
}

// Defined here and not in the header because the unique_ptr needs the complete
// RevenueGroupNightPosting to delete it, and the header only forward-declares it.
TFGelirEntegrasyon::~TFGelirEntegrasyon() = default;

void TFGelirEntegrasyon::FormShow()
{
    // The user's branch code is required before anything is loaded; without one the showing ends
    // with this error.
    if (FSDM->UserBranchCode.isEmpty())
        throw DbError(u"Kullanıcının Şube Kodu olmadığından İşlem İptal Edildi."_s);
    m_posting->LoadSettings();
    // The day before the program date is offered: on 1 March 2024 the picker starts at 29
    // February.
    TarihSec->setDate(FSDM->GetProgramDate().addDays(-1));
    PostingWindow::FormShow();
    TarihSec->setFocus(Qt::TabFocusReason);
    m_posting->CheckStart();
}

QString TFGelirEntegrasyon::sourceName() const
{
    return m_posting->settings().hotelDatabase;
}

void TFGelirEntegrasyon::RequeryList()
{
    // The list starts empty; "Getir" reads the picked day.
    m_listing->Close();
    // m_listed stays false until "Getir" is pressed, so a requery before that opens the empty
    // statement without asking for the day's revenue. After that, each requery computes the picked
    // day again.
    m_listing->CommandText = revenueNightRows(
        m_listed ? m_posting->Listing(TarihSec->date()) : QList<RevenueTotal>(), false);
    m_listing->eNotClrCT = true;
    m_listing->Open();
    showCount(m_listing->RecordCount());
}

void TFGelirEntegrasyon::TarihSecChange()
{
    // The label is only set: letting events run here would take the next action of the
    // window before this one is done.
    LDurum->setText(u"Gelir Sql Oluşturuluyor..."_s);
    m_listed = true;
    RequeryList();
    LDurum->clear();
    showPostedState();
}

void TFGelirEntegrasyon::showPostedState()
{
    LDurum->setText(u"Muhasebe Fişinin Olup olmadığı Kontrol ediliyor..."_s);
    ShowDayPostedState(LEntDurumu, m_posting->PostedVoucher(TarihSec->date()) != 0);
    LDurum->clear();
}

void TFGelirEntegrasyon::BitBtn1Click()
{
    m_detail->Close();
    m_detail->CommandText = revenueNightRows(m_posting->Detail(TarihSec->date()), true);
    m_detail->eNotClrCT = true;
    m_detail->Open();
    PC->setCurrentWidget(TSD);
}

void TFGelirEntegrasyon::BitBtn2Click()
{
    if (!m_listing->Active() || m_listing->IsEmpty())
        throw DbError(u"Entegre Edilecek Kayıt Yok...."_s);
    const QDate day = TarihSec->date();
    // A voucher already posted for the day ends the action here, whatever the user answers to the
    // offer, so the day is not posted a second time.
    if (const qint64 posted = m_posting->PostedVoucher(day)) {
        ExistingVoucherProbe::offerToOpen(
            posted, u"Önbüro Departman Gelir Entegrasyonu Seçilen Tarih için Önceden "
                    "Yapılmış.Fişi Açmak İstermisiniz ?."_s);
        return;
    }
    LDurum->setText(u"Muhasebe Fiş Başlığı Oluşturuluyor..."_s);
    qint64 counter = 0;
    try {
        counter = m_posting->Post(day);
    } catch (...) {
        // The label tells of the cancellation, and the rethrow passes the original error on with
        // its reason.
        LDurum->setText(u"İşlem İptal Edildi...."_s);
        throw;
    }
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::open(counter);
    // showPostedState() clears LDurum when it is done, so the completion text has to be set after
    // it.
    showPostedState();
    LDurum->setText(u"Muhasebeleştirme İşlemi Tamamlandı"_s);
    FSDM->ShowInfo(u"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."_s);
}

void TFGelirEntegrasyon::Parametreler1Click()
{
    LDurum->clear();
    // The reload is handed over as a callback, so the existing m_posting takes the changed
    // settings and the window need not be reopened.
    runSettings([this] { m_posting->LoadSettings(); });
}
