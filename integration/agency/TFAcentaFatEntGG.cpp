/*
 * Lists invoices by tab and posts the selected ones into a single ledger voucher. The data set and
 * the integration module are made while the base constructor's arguments are evaluated; the rest
 * of the constructor adds the detail button and page. RunPosting replaces the base's row-by-row
 * run: it checks, asks and hands the picked ids to m_posting in one call. BitBtn1Click asks the
 * same object for the SELECT of the lines and shows its rows. The counter of the last voucher
 * posted stays in m_lastCounter and goes into that SELECT.
 */
#include "TFAcentaFatEntGG.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "AgencyRevenueGroupPosting.h"
#include "TFAcentaFatEnt.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// The invoices are the company's; the integration module gives the revenue groups' names.
TDDSet &agencyGroupInvoices()
{
    // The base constructor reads FDMEnt->DBEnt for its context, and this function runs as one of
    // its arguments, so this is the last place where the module can still be made in time.
    if (!FDMEnt)
        new TFDMEnt(FDM);
    auto *list = new TDDSet(nullptr, u"tACFATURA"_s);
    list->eOrder = u"TARIH"_s;
    return *list;
}

} // namespace

TFAcentaFatEntGG::TFAcentaFatEntGG()
    : PostingListForm({"FAcentaFatEntGG", "tCtSatisFatE", "BitBtn2", "PB2",
                       u"Hotel Acenta Faturaları Entegrasyonu (Gelir Gruplu)"_s,
                       AgencyRevenueGroupPosting::SectionName},
                      agencyGroupInvoices(), u"FATID"_s, AgencyInvoiceTabs(u"TURADI"_s))
{
    // The data set was made without a parent because the window did not exist yet. From here Qt
    // deletes it with the window's children, after the base destructor has closed it through its
    // reference.
    ListDataSet()->setParent(this);
    m_posting = std::make_unique<AgencyRevenueGroupPosting>(context(), &FDMEnt->DBEnt);
    CBTekBirFisteMuhasebelestir->hide(); // the selected invoices always make one voucher
    BitBtn1 = namedButton(BtnPost->parentWidget(), "BitBtn1", u"&Detay Göster"_s);
    buttons()->insertWidget(1, BitBtn1);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFAcentaFatEntGG::BitBtn1Click);
    // Tabs count from 0: all, posted, unposted agency, unposted guest. Posting is therefore open
    // from index 2 on.
    connect(Tabs, &QTabBar::currentChanged, this,
            [this](int tab) { BtnPost->setEnabled(tab >= 2); });
    m_lines = new TDDSet(this, u"tDetay"_s);
    SetDetailDataSet(m_lines);
    setListColumns(this, {{"TARIH", "Tarih"},
                          {"FATNO", "Fatura No"},
                          {"TURADI", "Türü"},
                          {"UNVANI", "Ünvanı"},
                          {"ACIKLAMA", "Açıklama"},
                          {"GTOPLAM", "Genel Toplam"},
                          {"DOVIZKURU", "Döviz Kuru"},
                          {"OZELKOD1", "Özel Kod 1"},
                          {"MUHASEBE", "Muhasebe"},
                          {"MUHFC", "Muh.Counter"},
                          {"FATID", "FatID"}});
    reloadSettings();
    // The unposted agency invoices first; the list is read when the window shows.
    const QSignalBlocker quiet(Tabs);
    Tabs->setCurrentIndex(2);
}

TFAcentaFatEntGG::~TFAcentaFatEntGG() = default;

// The rows are in the company database, so the marks go there too. SourceMarker then finds source
// and company to be the same connection, and its unmark leaves the ENTKAYNAK record alone.
SqlConnection &TFAcentaFatEntGG::sourceDb()
{
    return FSDM->DB;
}

void TFAcentaFatEntGG::reloadSettings()
{
    FSDM->RunShowingErrors([this] { m_posting->LoadSettings(); });
}

// Reading the keys moves the data set, so afterwards it stands on the last picked row. Whatever
// needs the focused row has to be read before this call.
QList<qint64> TFAcentaFatEntGG::pickedInvoices()
{
    QList<qint64> ids;
    for (const QVariant &key : pickedKeys())
        ids << key.toLongLong();
    return ids;
}

// An empty list is refused with DbError. A voucher found for the current row, or a "no" to the
// question, ends the run before Post is called.
void TFAcentaFatEntGG::RunPosting()
{
    TDDSet &list = *ListDataSet();
    if (!list.Active() || list.IsEmpty())
        throw DbError(u"Entegre Edilecek Kayıt Yok...."_s);
    setStatus(u"Muhasebe Fişinin Olup olmadığı Kontrol ediliyor..."_s);
    // A counter alone does not stop the run: its voucher must still be in FIS. An invoice whose
    // voucher was deleted in the ledger can be posted again.
    const qint64 posted = list.FieldByName(u"MUHFC"_s).AsInteger();
    if (posted != 0 &&
        FSDM->DB.scalar(u"SELECT COUNT(*) FROM FIS WHERE [COUNTER] = ?"_s, {posted}).toInt() > 0) {
        ExistingVoucherProbe::offerToOpen(
            posted, u"Acenta Faturaları (Gelir Gruplu) Entegrasyonu Seçilen Tarih için Önceden "
                    "Yapılmış.Fişi Açmak İstermisiniz ?."_s);
        LblStatus->clear();
        return;
    }
    setStatus(u"KDV Hesaplarının tanımlı olup olmadığı kontrol ediliyor..."_s);
    m_posting->CheckVatAccounts();
    const QList<qint64> invoices = pickedInvoices();
    if (!FSDM->AskYesNo(QString::number(invoices.size()) +
                        u" Adet Kayıt Entegre Edilecektir. Emin misiniz ? "_s)) {
        LblStatus->clear();
        return;
    }
    // Off unless the section's setting is "1". The statement is shown before posting, when this
    // run has no voucher yet, hence the counter 0.
    if (context().isOn(u"Satir Sqlini Goster"_s, u"0"_s))
        FSDM->ShowInfo(m_posting->LineSelect(invoices, 0));
    setStatus(u"Muhasebe Fiş Başlığı Oluşturuluyor..."_s);
    // If Post throws, m_lastCounter keeps its earlier value and the messages and the reload below
    // are skipped.
    m_lastCounter = m_posting->Post(invoices);
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::open(m_lastCounter);
    setStatus(u"Muhasebeleştirme İşlemi Tamamlandı"_s);
    FSDM->ShowInfo(u"Acenta Faturaları Entegrasyonu Başarıyla Tamamlandı."_s);
    // The selection goes by row position, and the reload in TabChange can put other invoices at
    // the same positions, so it is cleared first.
    DBG->clearSelection();
    TabChange();
}

void TFAcentaFatEntGG::BitBtn1Click()
{
    TDDSet &list = *ListDataSet();
    if (!list.Active() || list.IsEmpty())
        throw DbError(u"Seçili Kayıt Yok...."_s);
    const QList<qint64> invoices = pickedInvoices();
    if (invoices.isEmpty())
        throw DbError(u"Önce Kaydı Seçiniz..."_s);
    m_lines->Close();
    // m_lastCounter is 0 until this window has posted something, so the lines can be looked at
    // before any posting.
    m_lines->CommandText = m_posting->LineSelect(invoices, m_lastCounter);
    m_lines->Open();
    PC->setCurrentWidget(TSD);
}
