/*
 * Drives the payroll posting window over the data module FDMPersEnt, whose tBordro feeds the list
 * and tBordroDetay the detail page. The same module is handed to a PayrollPosting, which does the
 * checking and writing, so what is shown and what is posted come from one source. The posting
 * button runs the checks, refreshes the totals, looks for a voucher of the month and only then
 * posts, while progress texts pass through say() to the status label.
 */
#include "TFPersEnt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PayrollPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"

using namespace Qt::StringLiterals;

TFPersEnt::TFPersEnt() : PostingWindow(u"FPersEnt"_s, u"Personel Entegrasyon Formu"_s)
{
    // The result of new is not stored here: the lines below rely on the module's constructor
    // having set FDMPersEnt.
    if (!FDMPersEnt)
        new TFDMPersEnt(FDM);
    // PayrollPosting keeps both arguments by reference, so the context and the module must outlive
    // m_posting.
    m_posting = std::make_unique<PayrollPosting>(
        setContext(PostingContext::ForSection(PayrollPosting::SectionName, &FDMPersEnt->DBEnt)),
        *FDMPersEnt);

    BitBtn2 = namedButton(panel(), "BitBtn2", u"&Muhasebe Fişini Kes"_s);
    QCheckBox *show = makeShowVoucherBox();
    BitBtn12 = namedButton(panel(), "BitBtn12", u"Parametreler"_s);
    BitBtn13 = namedButton(panel(), "BitBtn13", u"&Kapat"_s);
    addButtonRow({BitBtn2, show}, {BitBtn12, BitBtn13});
    LStatu = new QLabel(panel());
    LStatu->setObjectName(u"LStatu"_s);
    addPanelRow(LStatu);

    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFPersEnt::BitBtn2Click);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &TFPersEnt::BitBtn12Click);
    connectGuarded(BitBtn13, &QPushButton::clicked, this, &TFPersEnt::KapatExecute);
    // The detail page shows the totals as they are now.
    connectGuarded(ADetay, &QAction::triggered, this, [] { FDMPersEnt->ReloadPayrollSummary(); });

    SetListDataSet(&FDMPersEnt->tBordro);
    SetDetailDataSet(&FDMPersEnt->tBordroDetay);
    FormCreate();
    // Leaves the payroll closed after set-up; BitBtn2Click tests for this state and opens it when
    // needed.
    FDMPersEnt->tBordro.Close();
}

// Defined here because unique_ptr needs the complete PayrollPosting to delete it, and the header
// only declares the class.
TFPersEnt::~TFPersEnt() = default;

void TFPersEnt::closeEvent(QCloseEvent *event)
{
    PostingWindow::closeEvent(event);
    // A refused close leaves the window in use, so its data sets must stay open.
    if (event->isAccepted()) {
        FDMPersEnt->tBordro.Close();
        FDMPersEnt->tBordroDetay.Close();
    }
}

void TFPersEnt::FormShow()
{
    PostingWindow::FormShow();
    CMuhfisiGoster->setChecked(true);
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
    showCount(FDMPersEnt->tBordro.RecordCount());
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
    m_posting->CheckDepartmentAccountCodes(told);
    m_posting->CheckDepartmentAccountsExist(told);
    m_posting->CheckPayrollAccountSettings(told);
    LStatu->clear();
    // Read again after the checks, so that the month test and the posting work on current totals.
    FDMPersEnt->ReloadPayrollSummary();
    int month = 0, year = 0;
    if (m_posting->PayrollMonth(month, year)) {
        // A month already posted ends the run here, whatever the user answers; with no department
        // row the test is skipped and Post decides.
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
        // The last progress text would otherwise stay in the label after a failure; the error
        // itself goes on to the caller.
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
    runSettings([] {});
}
