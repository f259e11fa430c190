/*
 * Fits the general posting list form to stock slips: it supplies the data set, the key column and
 * the filter tabs, and answers the form's hooks by passing them on to one StockSlipPosting. That
 * object holds the archive switch and the state of a run, so beginRun has to come before the
 * postRow calls and endRun after them. On top of this the window adds a button for a slip's
 * voucher and, by kind, a check against the vouchers with its report. Both menus are built from
 * the table kChecks.
 */
#include "TFStokFisEnt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "StockSlipPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"

using namespace Qt::StringLiterals;

namespace {

QList<PostingListForm::Tab> tabs()
{
    // The condition ends inside an open quote, which each tab closes with its kind: `open` and
    // "ALIS'" together give ISLEMTURU = 'ALIS'. A slip counts as open when MUHASEBE is null or
    // empty.
    const QString open = u" ((MUHASEBE IS NULL) OR (MUHASEBE='')) AND ISLEMTURU = '"_s;
    return {{u"&HEPSİ"_s, QString()},
            {u"&Entegre Olanlar"_s, u" MUHASEBE = 'M'"_s, true},
            {u"Ent.Edilecek &Alışlar"_s, open + u"ALIS'"_s},
            {u"Ent.Edilecek &İade."_s, open + u"IADE'"_s},
            {u"Ent.Edilecek &Çıkış"_s, open + u"CIKIS'"_s},
            {u"Ent.Edilecek &Tran."_s, open + u"TRANSFER'"_s}};
}

// The check services and report viewers by kind.
struct KindCheck
{
    // The ISLEMTURU value, by which checkOf finds the row and which the menu entries pass to the
    // posting.
    const char *kind;
    // `check` and `report` are captions of the two menus, and `report` is used again in the hint
    // of ViewReport. `question` is the first half of the confirmation in CheckKind, which adds the
    // rest of the sentence.
    const char16_t *check, *report, *question;
};
// A row added here appears in both menus by itself, but its kind must also be one the posting's
// Check and Report know. The first row doubles as the fallback of checkOf.
constexpr KindCheck kChecks[] = {
    {"ALIS", u"Aliş Faturaları Kontrol", u"Alış Faturaları",
     u"Stok Alış Faturalarının Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı"},
    {"IADE", u"İade Fişleri Kontrol", u"İade Fişleri",
     u"Stok İade Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı"},
    {"CIKIS", u"Çıkış Fişleri Kontrol", u"Çıkış Fişleri",
     u"Stok Çıkış Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı"},
    {"TRANSFER", u"Transfer Fişleri Kontrol", u"Transfer Fişleri",
     u"Stok Transfer Fişlerinin Entegre Edilmiş Muhasebe Fişleri ile Uyumlu Olup Olmadığı"},
};

// An unknown kind gets the texts of the first row, so the reference is valid in either case. The
// menu entries cannot run into this, since their kinds come from the table itself.
const KindCheck &checkOf(const QString &kind)
{
    for (const KindCheck &c : kChecks)
        if (kind == QLatin1String(c.kind))
            return c;
    return kChecks[0];
}

// This runs while the arguments of the base constructor are evaluated, before the window's own
// constructor body. The data module therefore has to be made here, and the body can then use
// FDMEnt without a test.
TDDSet &slips()
{
    if (!FDMEnt)
        new TFDMEnt(FDM);
    return FDMEnt->tStokFisE;
}

} // namespace

TFStokFisEnt::TFStokFisEnt()
    : PostingListForm({"FStokFisEnt", "tCtStokFisE", "BitBtn13", "PB1",
                       u"Stok İşlemleri Entegrasyon formu"_s, StockPostingSettings::SectionName},
                      slips(), u"COUNTER"_s, tabs())
{
    // The hooks below use m_posting without testing it, so it is made before anything else in the
    // body. The base constructor cannot reach them earlier, as virtual calls made there stay
    // within the base class.
    m_posting = std::make_unique<StockSlipPosting>(context(), FDMEnt->DBEnt);
    QWidget *panel = BtnPost->parentWidget();
    cbArsivGoster = new QCheckBox(u"Arşi&v fişlerini göster"_s, panel);
    cbArsivGoster->setObjectName(u"cbArsivGoster"_s);
    BitBtn2 = namedButton(panel, "BitBtn2", u"Muhasebe &Fişi"_s);
    BitBtn1 = namedButton(panel, "BitBtn1", u"&Kapat"_s);
    BtnKontrol = namedButton(panel, "BtnKontrol", u"Muhasebe Entegrasyonlari Kontrol Servisi"_s);
    BtnRaporlar = namedButton(panel, "BtnRaporlar", u"Entegrasyon Kontrol Raporları"_s);
    MnuKontrol = new QMenu(BtnKontrol);
    MnuKontrol->setObjectName(u"MnuKontrol"_s);
    MnuRaporlar = new QMenu(BtnRaporlar);
    MnuRaporlar->setObjectName(u"MnuRaporlar"_s);
    for (const KindCheck &c : kChecks) {
        // Each action captures its own copy of the kind, which stays valid after the loop has
        // ended.
        const QString kind = QLatin1String(c.kind);
        connectGuarded(MnuKontrol->addAction(QString::fromUtf16(c.check)), &QAction::triggered,
                       this, [this, kind] { CheckKind(kind); });
        connectGuarded(MnuRaporlar->addAction(QString::fromUtf16(c.report)), &QAction::triggered,
                       this, [this, kind] { ViewReport(kind); });
    }
    BtnKontrol->setMenu(MnuKontrol);
    BtnRaporlar->setMenu(MnuRaporlar);
    // The voucher after the mark buttons, the archive beside the run's options, the checks on
    // a row of their own.
    buttons()->insertWidget(3, BitBtn2);
    buttons()->addWidget(BitBtn1);
    options()->insertWidget(2, cbArsivGoster);
    QHBoxLayout *checks = addButtonRow();
    checks->addWidget(BtnKontrol);
    checks->addWidget(BtnRaporlar);
    checks->addStretch(1);
    Ldurum = new QLabel(u"Kontrol Durumu : "_s, panel);
    Ldurum->setObjectName(u"Ldurum"_s);
    // The label is seen only while CheckKind is at work; it is hidden again on success and on
    // failure.
    Ldurum->hide();

    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFStokFisEnt::BitBtn2Click);
    connectGuarded(cbArsivGoster, &QCheckBox::toggled, this, &TFStokFisEnt::cbArsivGosterClick);
    // done(1) ends a modal call with the result 1; a window shown without such a call is closed as
    // well.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        done(1);
        if (!isModal())
            close();
    });
}

// Defined here and not in the header, because the unique_ptr needs the full StockSlipPosting to
// delete it and the header only declares that class.
TFStokFisEnt::~TFStokFisEnt() = default;

// The answer changes with the archive switch, so it is asked of the posting each time and not
// stored.
QString TFStokFisEnt::sourceTable() const
{
    return m_posting->slipTable();
}

// All selected slips are read and checked as a whole before the run begins, so a wrong date or
// branch in the last one stops the run before the first is posted.
void TFStokFisEnt::checkRun(const QList<qint64> &keys, bool oneVoucher)
{
    QList<StockSlip> slips;
    for (qint64 key : keys)
        slips << m_posting->Read(key);
    m_posting->CheckPeriod(slips);
    m_posting->CheckBranchCodes(slips, oneVoucher);
}

void TFStokFisEnt::beginRun(bool oneVoucher)
{
    m_posting->BeginRun(oneVoucher);
}

qint64 TFStokFisEnt::postRow(qint64 key, const std::function<void(const QString &)> &progress)
{
    return m_posting->Post(key, progress);
}

qint64 TFStokFisEnt::endRun()
{
    return m_posting->EndRun();
}

int TFStokFisEnt::remarked() const
{
    return m_posting->Remarked();
}

QString TFStokFisEnt::alreadyPostedText() const
{
    return u"Seçmiş Olduğunuz Stok Fişi Daha Önceden Muhasebeleştirilmiş...."_s;
}

void TFStokFisEnt::reloadSettings()
{
    m_posting->LoadSettings();
}

void TFStokFisEnt::cbArsivGosterClick()
{
    // The switch is set before the list is read again, because sourceTable() takes the table name
    // from it. A list that is not open stays closed.
    m_posting->setArchive(cbArsivGoster->isChecked());
    if (FDMEnt->tStokFisE.Active())
        RequeryList();
}

void TFStokFisEnt::BitBtn2Click()
{
    const qint64 key = focusedKey();
    // A key of 0 stands for no focused slip, so it never reaches the posting as a COUNTER.
    if (key == 0)
        throw DbError(u"Seçili stok fişi yok!"_s);
    ExistingVoucherProbe::open(m_posting->VoucherOf(key));
}

void TFStokFisEnt::CheckKind(const QString &kind)
{
    const KindCheck &c = checkOf(kind);
    if (!FSDM->AskYesNo(QString::fromUtf16(c.question) + u"\rKontrol Edilecektir. Eminmisiniz ?"_s))
        return;
    // The report is fetched ahead of the check so that the error path can show it too.
    const CheckReport report = m_posting->Report(kind);
    int checked = 0;
    Ldurum->show();
    try {
        withProgress([&](const std::function<void(int, int)> &step) {
            checked = m_posting->Check(kind, step);
        });
    } catch (...) {
        // The handler catches everything just to tidy up and show the findings; the bare throw at
        // its end passes the same exception on.
        Ldurum->hide();
        // What the check found before the error is shown all the same.
        if (report.exists())
            report.view();
        throw;
    }
    Ldurum->hide();
    if (checked == 0)
        FSDM->ShowInfo(u"Seçilen Tür İçin Kayıt Yok.."_s);
    if (report.exists())
        report.view();
}

void TFStokFisEnt::ViewReport(const QString &kind)
{
    // The text given to view tells the user which check to run first to get this report.
    m_posting->Report(kind).view(u"Önce Muhasebe Entegrasyonlari Kontrol Servisi Menüsünde\r"_s +
                                 QString::fromUtf16(checkOf(kind).report) +
                                 u" Kontrol Bölümünü Çalıştırınız.."_s);
}
