/*
 * Shows the payroll summary of the FDMPersEnt data module and posts its month into a ledger
 * voucher. The window holds no rows itself: list and detail page are bound to the module's tBordro
 * and tBordroDetay, and PayrollPosting works on the same module. A posting run goes through the
 * account checks, a fresh summary and a look for an earlier voucher before anything is posted.
 * Errors leave the click handlers as exceptions.
 */
#include "TFPersEnt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "PayrollPosting.h"
#include "TFDM.h"
#include "TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"

using namespace Qt::StringLiterals;

TFPersEnt::TFPersEnt() : TFStdDev(nullptr, u"FPersEnt"_s)
{
    setWindowTitle(u"Personel Entegrasyon Formu"_s);
    if (!FDMPersEnt)
        new TFDMPersEnt(FDM);
    // The order matters: the context takes the address of the module's connection, and the posting
    // is built on both the context and the module. The module must therefore exist first.
    m_context = std::make_unique<PostingContext>(
        PostingContext::ForSection(PayrollPosting::SectionName, &FDMPersEnt->DBEnt));
    m_posting = std::make_unique<PayrollPosting>(*m_context, *FDMPersEnt);

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PanelUst"_s);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    BitBtn2 = namedButton(panel, "BitBtn2", u"&Muhasebe Fişini Kes"_s);
    CMuhfisiGoster = new QCheckBox(u"Muhasebe Fişini Hazırlayınca Göster"_s, panel);
    CMuhfisiGoster->setObjectName(u"CMuhfisiGoster"_s);
    BitBtn12 = namedButton(panel, "BitBtn12", u"Parametreler"_s);
    BitBtn13 = namedButton(panel, "BitBtn13", u"&Kapat"_s);
    top->addWidget(BitBtn2);
    top->addWidget(CMuhfisiGoster);
    top->addStretch(1);
    top->addWidget(BitBtn12);
    top->addWidget(BitBtn13);
    rows->addLayout(top);
    LStatu = new QLabel(panel);
    LStatu->setObjectName(u"LStatu"_s);
    rows->addWidget(LStatu);
    LblSirket = new QLabel(panel);
    LblSirket->setObjectName(u"LblSirket"_s);
    rows->addWidget(LblSirket);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);

    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFPersEnt::BitBtn2Click);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &TFPersEnt::BitBtn12Click);
    connectGuarded(BitBtn13, &QPushButton::clicked, this, &TFPersEnt::KapatExecute);
    // The detail page shows the totals as they are now.
    connectGuarded(ADetay, &QAction::triggered, this, [] { FDMPersEnt->ReloadPayrollSummary(); });

    SetListDataSet(&FDMPersEnt->tBordro);
    SetDetailDataSet(&FDMPersEnt->tBordroDetay);
    FormCreate();
    // The list is left closed here; BitBtn2Click opens it through RequeryList when it is still
    // closed at posting time.
    FDMPersEnt->tBordro.Close();
}

// Defined here because the header only forward declares the two types held by unique_ptr, and
// deleting them needs their full definitions.
TFPersEnt::~TFPersEnt() = default;

void TFPersEnt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from the minimised
    // state, and must not set up the form again.
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { FormShow(); });
}

void TFPersEnt::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    // The base class may refuse the close; the data sets must stay open for a window that remains
    // on screen.
    if (event->isAccepted()) {
        FDMPersEnt->tBordro.Close();
        FDMPersEnt->tBordroDetay.Close();
    }
}

void TFPersEnt::FormShow()
{
    TFStdDev::FormShow();
    CMuhfisiGoster->setChecked(true);
    LblSirket->setText(u"Entegre Edilecek Şirket : "_s +
                       TFSDM::GetConnectionDatabaseName(FDMPersEnt->DBEnt));
}

void TFPersEnt::RequeryList()
{
    FDMPersEnt->OpenPayroll();
    setListColumns(this, {{"DEPADI", "Departman"},
                          {"TAY", "Ay"},
                          {"TYIL", "Yıl"},
                          {"TSSKMATRAH", "SskMatrah"},
                          {"TNETODENEN", "NetÖdenen"},
                          {"TISVEREN", "İşveren"},
                          {"MUHKODUISCI", "Muh.İşçi"},
                          {"MUHKODUISV", "Muh.İşveren"}});
    LCount->setText(u"Toplam : "_s + QString::number(FDMPersEnt->tBordro.RecordCount()));
}

void TFPersEnt::say(const QString &text)
{
    LStatu->setText(text);
    KeepPainting();
}

void TFPersEnt::BitBtn2Click()
{
    const auto told = [this](const QString &text) { say(text); };
    if (!FDMPersEnt->tBordro.Active())
        RequeryList();
    // The three checks come before the month is looked at, so an error thrown by one of them ends
    // the run with nothing posted.
    m_posting->CheckDepartmentAccountCodes(told);
    m_posting->CheckDepartmentAccountsExist(told);
    m_posting->CheckPayrollAccountSettings(told);
    LStatu->clear();
    FDMPersEnt->ReloadPayrollSummary();
    int month = 0, year = 0;
    // Without a month there is no voucher to look for, and the run goes straight on to Post. A
    // nonzero counter means the month has its voucher: the user is offered that one and no second
    // voucher is made.
    if (m_posting->PayrollMonth(month, year)) {
        if (const qint64 posted = m_posting->PostedVoucher(month, year)) {
            ExistingVoucherProbe::offerToOpen(
                posted, u"Personel Entegrasyonu Önceden Yapılmış.Fişi Açmak İstermisiniz ?."_s);
            return;
        }
    }
    qint64 counter = 0;
    try {
        counter = m_posting->Post(told);
    } catch (...) {
        // Clears the last progress text so that it does not stay on the form after a failed run;
        // the exception itself goes on unchanged.
        LStatu->clear();
        throw;
    }
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::showPosted(counter);
    FSDM->ShowInfo(u"Entegrasyon İşlemi Tamamlandı..."_s);
    LStatu->clear();
}

void TFPersEnt::BitBtn12Click()
{
    SettingsButton::run(m_context->section, [] {});
}
