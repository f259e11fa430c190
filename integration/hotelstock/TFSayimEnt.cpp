/*
 * Lists the hotel's stock count rows and turns one count date into a ledger voucher through
 * StockCountPosting. The constructor makes the data module, then the posting, then the controls,
 * and showing the window fills the list. A posting takes its date from the list's current row and
 * passes three gates in turn: no voucher for the date yet, no missing accounts, and the user's
 * confirmation. The list's data set belongs to the shared FDMEnt and not to the window, so the
 * destructor closes it and clears its filter.
 */
#include "TFSayimEnt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "StockCountPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

TFSayimEnt::TFSayimEnt() : PostingWindow(u"FSayimEnt"_s, u"Sayim Entegrasyon Formu"_s)
{
    // The posting below is built on FDMEnt->DBEnt, so the data module has to exist first. The new
    // pointer is not kept here: the code counts on FDMEnt being set by the construction.
    if (!FDMEnt)
        new TFDMEnt(FDM);
    m_posting = std::make_unique<StockCountPosting>(
        setContext(PostingContext::ForSection(StockPostingSettings::SectionName, &FDMEnt->DBEnt)),
        FDMEnt->DBEnt);

    BitBtn2 = namedButton(panel(), "BitBtn2", u"&Muhasebelestir"_s);
    QCheckBox *show = makeShowVoucherBox();
    BitBtn11 = namedButton(panel(), "BitBtn11", u"Tanımsız Muh.Kodlari"_s);
    BitBtn12 = namedButton(panel(), "BitBtn12", u"Parametreler"_s);
    addButtonRow({BitBtn2, show, BitBtn11}, {BitBtn12});
    LblStatus = new QLabel(panel());
    LblStatus->setObjectName(u"LblStatus"_s);
    addPanelRow(LblStatus);

    TSKontrol = new QWidget(this);
    TSKontrol->setObjectName(u"TSKontrol"_s);
    auto *check = new QVBoxLayout(TSKontrol);
    check->addWidget(
        new QLabel(u"Stok Grup Listesinde Tanımlanmamış Muhasebe Kodlari Listesi"_s, TSKontrol));
    // The six columns stand in the order of the `cells` list in BitBtn11Click; a column added here
    // needs its value there at the same place.
    tSayimKontrol = new QTableWidget(0, 6, TSKontrol);
    tSayimKontrol->setObjectName(u"tSayimKontrol"_s);
    tSayimKontrol->setHorizontalHeaderLabels({u"Tür"_s, u"Depo Adı"_s, u"Grup Adı"_s,
                                              u"Çıkış Muh. Kodu"_s, u"Sarf Muh. Kodu"_s,
                                              u"Maliyet Tutarı"_s});
    tSayimKontrol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    check->addWidget(tSayimKontrol);

    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFSayimEnt::BtnMuhasebelestirClick);
    // The lambda drops the bool result, which only the posting needs to decide whether to go on.
    connectGuarded(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &TFSayimEnt::BitBtn12Click);

    SetListDataSet(&FDMEnt->tSayimE);
    FormCreate();
    PC->addTab(TSKontrol, u"Tanımsız Muh.Kodlari"_s);
    for (QAction *a : {AEkle, ASil, ASec, ACogalt, ADetay, AKaydet})
        a->setEnabled(false);
}

TFSayimEnt::~TFSayimEnt()
{
    // The data module may be gone before the window is. While it lives, its data set outlasts the
    // window, and a filter left on it would narrow the list the next time it is opened.
    if (FDMEnt) {
        FDMEnt->tSayimE.Close();
        FDMEnt->tSayimE.eFilter.clear();
    }
}

void TFSayimEnt::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    PostingWindow::FormShow();
    RequeryList();
}

void TFSayimEnt::RequeryList()
{
    TDDSet &list = FDMEnt->tSayimE;
    // An open data set is closed first so that Open reads the rows anew; the count shown is that
    // of the fresh rows.
    list.Close();
    list.Open();
    showCount(list.RecordCount());
}

bool TFSayimEnt::BitBtn11Click()
{
    QList<MissingCountAccount> missing;
    try {
        missing = m_posting->MissingAccounts();
    } catch (const DbError &e) {
        throw DbError(u"Hata oluştu. "_s + e.message());
    }
    // Setting the row count before the early return below matters: with nothing missing the table
    // shrinks to 0 rows and the findings of an earlier check disappear.
    tSayimKontrol->setRowCount(int(missing.size()));
    for (int r = 0; r < missing.size(); ++r) {
        const MissingCountAccount &m = missing.at(r);
        const QStringList cells{
            m.kind,         m.storeName,          m.groupName,
            m.stockAccount, m.consumptionAccount, QString::number(m.value, 'f', 2)};
        for (int c = 0; c < cells.size(); ++c)
            tSayimKontrol->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    if (missing.isEmpty())
        return false;
    FSDM->ShowInfo(u"Tanımlanmamış Muhasebe Kodları tespit Edildi.\r Stok programında ilgili "
                   "muhasebe kodlarını tanımlayınız.."_s);
    PC->setCurrentWidget(TSKontrol);
    return true;
}

void TFSayimEnt::BtnMuhasebelestirClick()
{
    TDDSet &list = FDMEnt->tSayimE;
    if (!list.Active() || list.IsEmpty())
        throw DbError(u"Entegre Edilecek Sayim Hareketi Bulunmamaktadır."_s);
    // The row only supplies the date. What is posted is the whole count of that date, whichever of
    // its rows is current.
    const QDate date = list.FieldByName(u"TARIH"_s).AsDateTime().date();
    // A counter other than 0 means that the date has its voucher; the user is offered that one and
    // a second is not written.
    if (const qint64 posted = m_posting->PostedVoucher(date)) {
        ExistingVoucherProbe::offerToOpen(
            posted, u"Sayım Entegrasyonu Önceden Yapılmış.Fişi Açmak İstermisiniz ?."_s);
        return;
    }
    // The check has already shown its message and its tab when it returns true, so nothing more is
    // said here.
    if (BitBtn11Click())
        return;
    // No and Cancel both end the posting; just Yes lets it go on.
    if (PromptService::current().box(
            PromptService::BoxKind::YesNoCancel, TFSDM::ApplicationTitle(),
            u"Muhasebe Fişi Kesilecektir...!\r\n      Emin misiniz ? "_s) !=
        PromptService::Answer::Yes)
        return;
    qint64 counter = 0;
    try {
        // The posting runs inside this click handler, so each progress text is followed by
        // KeepPainting to bring the label up to date meanwhile.
        counter = m_posting->Post(date, [this](const QString &text) {
            LblStatus->setText(text);
            KeepPainting();
        });
    } catch (const DbError &e) {
        LblStatus->setText(u"İşlem İptal Edildi...."_s);
        throw DbError(u"Hata: "_s + e.message());
    }
    // A counter of 0 is not an error but means that no voucher came of it, and it is reported as a
    // cancelled run.
    if (counter == 0) {
        LblStatus->setText(u"İşlem İptal Edildi...."_s);
        return;
    }
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::showPosted(
            counter, [this] { LblStatus->setText(u"İşlem İptal Edildi...."_s); });
    LblStatus->setText(u"İşlem Tamamlandı"_s);
    FSDM->ShowInfo(u"Entegrasyon İşlemi Tamamlandi."_s);
    LblStatus->clear();
}

void TFSayimEnt::BitBtn12Click()
{
    // The reload is handed to the settings call, so that later postings of this same window use
    // the changed parameters.
    runSettings([this] { m_posting->LoadSettings(); });
}
