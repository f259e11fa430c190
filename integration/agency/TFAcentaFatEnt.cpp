/*
 * A form that lists the hotel's invoices and posts them one by one. Its run methods pass straight
 * on to m_posting, which holds the state of a run, while the base PostingListForm is given the
 * dataset, key column and tabs. Two menu buttons start the check of posted agency invoices and
 * open the report it leaves.
 */
#include "TFAcentaFatEnt.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "AgencyInvoicePosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"

using namespace Qt::StringLiterals;

namespace {

TDDSet &invoices()
{
    // The result of new is not kept here; the return below relies on the constructor setting
    // FDMEnt. The base-class initializer calls this function, so FDMEnt is ready when the form's
    // constructor body uses it.
    if (!FDMEnt)
        new TFDMEnt(FDM);
    return FDMEnt->tSatisFatE;
}

} // namespace

QList<PostingListForm::Tab> AgencyInvoiceTabs(const QString &kindColumn)
{
    // An invoice that is neither posted nor of the four kinds named here appears under the first
    // tab only.
    const QString unposted = u" MUHASEBE IS NULL AND "_s + kindColumn;
    return {{u"&HEPSİ"_s, QString()},
            {u"&Entegre Olanlar"_s, u" MUHASEBE = 'M'"_s, true},
            {u"Entegre Edilecek &Acenta Ft."_s, unposted + u" IN ('ACENTA','AGENCY')"_s},
            {u"Entegre Edilecek Misa&fir Ft."_s, unposted + u" IN ('MISAFIR','GUEST')"_s}};
}

TFAcentaFatEnt::TFAcentaFatEnt()
    : PostingListForm({"FAcentaFatEnt", "tCtSatisFatE", "BitBtn2", "PB2",
                       u"Önbüro Acenta Faturaları Entegrasyon Formu"_s,
                       AgencyInvoicePosting::SectionName},
                      invoices(), u"FATID"_s, AgencyInvoiceTabs(u"FTURU"_s))
{
    // AgencyInvoicePosting keeps references to the context and the connection, so both have to
    // live as long as m_posting.
    m_posting = std::make_unique<AgencyInvoicePosting>(context(), FDMEnt->DBEnt);
    QWidget *panel = BtnPost->parentWidget();
    BtnKontrol = namedButton(panel, "BtnKontrol", u"Muhasebe Entegrasyonlari Kontrol Servisi"_s);
    BtnRaporlar = namedButton(panel, "BtnRaporlar", u"Entegrasyon Kontrol Raporları"_s);
    auto *check = new QMenu(BtnKontrol);
    connectGuarded(check->addAction(u"Acenta Faturaları kontrol"_s), &QAction::triggered, this,
                   &TFAcentaFatEnt::AcentaFaturalarkontrol1Click);
    BtnKontrol->setMenu(check);
    auto *reports = new QMenu(BtnRaporlar);
    connectGuarded(reports->addAction(u"Acenta Faturaları"_s), &QAction::triggered, this,
                   &TFAcentaFatEnt::AcentaFaturalar1Click);
    BtnRaporlar->setMenu(reports);
    QHBoxLayout *checks = addButtonRow();
    checks->addWidget(BtnKontrol);
    checks->addWidget(BtnRaporlar);
    checks->addStretch(1);
}

TFAcentaFatEnt::~TFAcentaFatEnt() = default;

void TFAcentaFatEnt::checkRun(const QList<qint64> &keys, bool)
{
    // The whole selection is read before the period check, so one invoice outside the period
    // refuses all of them.
    QList<AgencyInvoice> list;
    for (qint64 key : keys)
        list << m_posting->Read(key);
    m_posting->CheckPeriod(list);
}

void TFAcentaFatEnt::beginRun(bool oneVoucher)
{
    m_posting->BeginRun(oneVoucher);
}

qint64 TFAcentaFatEnt::postRow(qint64 key, const std::function<void(const QString &)> &progress)
{
    return m_posting->Post(key, progress);
}

qint64 TFAcentaFatEnt::endRun()
{
    return m_posting->EndRun();
}

int TFAcentaFatEnt::remarked() const
{
    return m_posting->Remarked();
}

QString TFAcentaFatEnt::alreadyPostedText() const
{
    return u"Seçilen Satış Faturası Daha Önceden Muhasebeleştirilmiş..."_s;
}

void TFAcentaFatEnt::AcentaFaturalarkontrol1Click()
{
    if (!FSDM->AskYesNo(u"Hotel Acenta Faturalarının Entegre Edilmiş Muhasebe Fişleri ile Uyumlu "
                        "Olup Olmadığı\rKontrol Edilecektir. Eminmisiniz ?"_s))
        return;
    int checked = 0;
    withProgress(
        [&](const std::function<void(int, int)> &step) { checked = m_posting->Check(step); });
    if (checked == 0)
        FSDM->ShowInfo(u"Seçilen Tür İçin Kayıt Yok.."_s);
    // Report returns a new object at each call, sharing only the kind and branch with the one
    // Check filled, so the lines are found again through the report's own storage.
    if (m_posting->Report().exists())
        m_posting->Report().view();
}

void TFAcentaFatEnt::AcentaFaturalar1Click()
{
    m_posting->Report().view(u"Önce Muhasebe Entegrasyonlari Kontrol Servisi Menüsünde\r"
                             "ACENTA Faturaları Kontrol Bölümünü Çalıştırınız.."_s);
}
