/*
 * Three service dialogs in front of VoucherMaintenance: one brings deleted vouchers back, one
 * moves the lines of an account to another, one renumbers vouchers. Each checks the user's choice,
 * asks for consent, runs the repair on FSDM->DB under a wait cursor and then reports. The forms
 * open no transaction themselves; that is left to the repair functions, whose refusals arrive as
 * DbError. The two account lists of the second dialog share the same helpers for opening, building
 * and reading a list.
 */
#include "VoucherMaintenanceForms.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "WaitCursor.h"
#include "VoucherMaintenance.h"
#include "data/TDDSetModel.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

// --------------------------------------------------------------------------- TFFisSil

TFFisSil::TFFisSil() : TFStdDev(nullptr, u"FFisSil"_s)
{
    setWindowTitle(u"Silinmiş Muhasebe Fişleri Listesi"_s);
    tDBG->eTableName = u"FISSIL"_s;
    tDBG->eOrder = u"TARIH"_s;
    // A user without a branch code gets no filter and so sees the deleted vouchers of all
    // branches.
    if (!FSDM->UserBranchCode.isEmpty())
        tDBG->eFilter = u"SKODU="_s + TFSDM::SqlQuote(FSDM->UserBranchCode);
    tDBG->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},      {u"FISNO"_s, u"Fiş No"_s},
                         {u"FISTURU"_s, u"Fiş Türü"_s}, {u"ACIKLAMA"_s, u"Açıklama"_s},
                         {u"BORC"_s, u"Borç"_s},        {u"ALACAK"_s, u"Alacak"_s},
                         {u"SKODU"_s, u"Şube"_s},       {u"SILTARIH"_s, u"Silinme Tarihi"_s}};
    // A deleted voucher deleted for good takes its lines with it.
    tDBG->BeforeDelete = [](TDDSet &d) {
        // Has to run before the head is deleted, while the current row still gives the COUNTER
        // that its lines are found by.
        FSDM->DB.exec(u"DELETE FROM HESAPISLSIL WHERE FISCOUNTER=?"_s,
                      {d.FieldByName(u"COUNTER"_s).AsInteger()});
    };
    SetListDataSet(tDBG);
    setListColumns(this, {{"TARIH"},
                          {"FISNO"},
                          {"FISTURU"},
                          {"ACIKLAMA"},
                          {"BORC"},
                          {"ALACAK"},
                          {"SKODU"},
                          {"SILTARIH"}});

    // The lines, with their accounts; a line whose account is gone shows without a code.
    const auto counter = [this] {
        // Without a current voucher the counter is 0, which keeps the statement of the lines valid
        // instead of leaving its condition without a value.
        return tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"COUNTER"_s).AsInteger()
                                                    : qint64(0);
    };
    tSatir = new TDDSet(this, u"tSatir"_s);
    // An empty set of update kinds: the lines are there to be looked at, not edited.
    tSatir->eAllowedUpdateKinds = {};
    tSatir->FieldLabels = {{u"HESKODU"_s, u"HesapKodu"_s}, {u"HESADI"_s, u"HesapAdı"_s},
                           {u"ACIKLAMA"_s, u"Açıklama"_s}, {u"BORC"_s, u"Borç"_s},
                           {u"ALACAK"_s, u"Alacak"_s},     {u"DBORC"_s, u"D.Borç"_s},
                           {u"DALACAK"_s, u"D.Alacak"_s}};
    // The statement is built anew at each opening, so it takes the counter of the voucher that is
    // current at that moment. The counter is an integer, so it can go into the text without
    // quoting.
    tSatir->BeforeOpen = [counter](TDDSet &d) {
        d.CommandText = u"SELECT HESAP.KODU AS HESKODU, HESAP.ACIKLAMA AS HESADI, "
                        "HESAPISLSIL.* FROM HESAPISLSIL LEFT JOIN HESAP ON "
                        "HESAP.HESAPID=HESAPISLSIL.HESAPID WHERE HESAPISLSIL.FISCOUNTER="_s +
                        QString::number(counter()) + u" ORDER BY HESAPISLSIL.HESAPISLSILID"_s;
    };
    SetDetailDataSet(tSatir);

    BtnGeriAl = namedButton(GBALt, "BtnGeriAl", u"Seçili Kayıtları Geri Al"_s);
    // The button joins the layout only if the group has a box layout; with another kind, or none,
    // the cast gives null and the button merely stays a child of the group.
    if (auto *box = qobject_cast<QBoxLayout *>(GBALt->layout()))
        box->addWidget(BtnGeriAl);
    BtnGeriAl2 = namedButton(GB1, "BtnGeriAl2", u"Seçili Kayıtları Geri Al"_s);
    if (auto *box = qobject_cast<QBoxLayout *>(GB1->layout()))
        box->addWidget(BtnGeriAl2);
    for (QPushButton *b : {BtnGeriAl, BtnGeriAl2})
        connectGuarded(b, &QPushButton::clicked, this, [this] { RestoreSelected(); });
    FormCreate();
}

bool TFFisSil::RestoreSelected()
{
    // The selection is passed on as COUNTER values, the key by which RestoreDeletedVouchers finds
    // both the heads and the lines.
    const QList<qint64> counters = selectedIds(this, u"COUNTER"_s);
    if (counters.isEmpty() ||
        !FSDM->AskYesNo(u"Seçili Olan Kayıtlar Fiş Listesine Geri Aktarılacaktır.Eminmisiniz ?"_s))
        return false;
    {
        // The inner block ends the wait cursor before the message appears. A refusal leaves the
        // function from here as a DbError, so the list is not read again and no success is
        // reported.
        WaitCursor wait;
        VoucherMaintenance::RestoreDeletedVouchers(FSDM->DB, counters);
    }
    // Read again even under the same statement: the vouchers put back leave the list.
    tDBG->Requery();
    FSDM->ShowInfo(u"Seçilen Fişler Başarı ile Fiş Listesine Aktarıldı."_s);
    return true;
}

// --------------------------------------------------------------------------- TFKodDegistir

namespace {

void openAccounts(TDDSet &d, bool byName)
{
    d.Close();
    // The same column list serves as selection and as sort order. HESAPID comes last, so accounts
    // with equal code and name still have a fixed order, and it must stay in the list because
    // chosenAccount and Locate read it.
    d.CommandText = u"SELECT %1 FROM UCHESAP ORDER BY %1"_s.arg(
        byName ? u"ACIKLAMA, KODU, HESAPID"_s : u"KODU, ACIKLAMA, HESAPID"_s);
    d.Open();
}

// One end-account list with its two orders.
GridView *accountList(QWidget *parent, const char *name, TDDSet &d, const QString &caption,
                      QRadioButton **byCode, QRadioButton **byName, bool nameFirst)
{
    auto *box = new QGroupBox(caption, parent);
    auto *v = new QVBoxLayout(box);
    auto *grid = new GridView(box);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(new TDDSetModel(&d, grid));
    grid->setTabKeyNavigation(false);
    v->addWidget(grid, 1);
    auto *h = new QHBoxLayout;
    *byCode = new QRadioButton(u"Hesap Kodu Sıralı"_s, box);
    *byName = new QRadioButton(u"Hesap Adı Sıralı"_s, box);
    (nameFirst ? *byName : *byCode)->setChecked(true);
    // The preset above is made before the toggled signal is connected, so building the list does
    // not open the dataset; FormShow does that.
    auto *group = new QButtonGroup(box);
    group->addButton(*byCode);
    group->addButton(*byName);
    h->addWidget(*byCode);
    h->addWidget(*byName);
    v->addLayout(h);
    // The other order keeps the chosen account.
    QObject::connect(*byName, &QRadioButton::toggled, box, [&d](bool byNameOrder) {
        // Listening to the name button alone is enough: in an exclusive group each change of order
        // toggles it once, with true for name order and false for code order. The account is
        // remembered by its id, since reopening in another order changes its row number.
        const QVariant current =
            d.Active() && d.RecNo() >= 0 ? d.FieldByName(u"HESAPID"_s).Value() : QVariant();
        openAccounts(d, byNameOrder);
        if (current.isValid())
            d.Locate(u"HESAPID"_s, current);
    });
    // The parent must already have a QVBoxLayout, as the cast does not test for it. Both lists are
    // added with the same stretch and so share the height evenly.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(box, 1);
    return grid;
}

qint64 chosenAccount(GridView *grid, TDDSet &d)
{
    // As the list opens, its first account is the chosen one.
    int row = grid->currentIndex().row();
    if (row < 0)
        row = d.RecNo();
    if (!d.Active() || row < 0 || row >= d.FetchedCount())
        return 0;
    return d.ValueAt(row, d.FieldIndex(u"HESAPID"_s)).toLongLong();
}

} // namespace

TFKodDegistir::TFKodDegistir()
{
    setObjectName(u"FKodDegistir"_s);
    setWindowTitle(u"Hesap Kodu Değiştirme Formu"_s);
    Panel2->setText(u"Hesap Kodu Değiştirme Formu"_s);
    BtnPost->setText(u"&Aktarımı Başlat"_s);
    tEski.setObjectName(u"tEski"_s);
    tYeni.setObjectName(u"tYeni"_s);
    // Needed before the calls of accountList, which add their boxes to the layout of Panel3 and do
    // not create one.
    clientLayout();
    // The last argument sets the opening order: the old accounts start sorted by name, the new
    // ones by code.
    DBGEski =
        accountList(Panel3, "DBGEski", tEski, u"İşlemlerin Alınacağı Eski Hesap Kodunu Seçiniz."_s,
                    &RBEskiKod, &RBEskiAd, true);
    DBGYeni = accountList(Panel3, "DBGYeni", tYeni,
                          u"İşlemlerin Aktarılacağı Yeni Hesap Kodunu Seçiniz"_s, &RBYeniKod,
                          &RBYeniAd, false);
    resize(700, 640);
}

void TFKodDegistir::FormShow()
{
    TFSimple::FormShow();
    // The lists are read at each showing, in the order their buttons currently mark, so accounts
    // changed since the last showing appear.
    openAccounts(tEski, RBEskiAd->isChecked());
    openAccounts(tYeni, RBYeniAd->isChecked());
    DBGEski->setFocus();
}

void TFKodDegistir::BtnPostClick()
{
    FSDM->RunShowingErrors([this] { MoveLines(); });
}

bool TFKodDegistir::MoveLines()
{
    const qint64 source = chosenAccount(DBGEski, tEski);
    const qint64 target = chosenAccount(DBGYeni, tYeni);
    // With no account chosen on one side the dialog simply does nothing.
    if (source == 0 || target == 0)
        return false;
    // MoveAccountLines refuses this as well; testing it here spares the user the questions that
    // follow.
    if (source == target) {
        FSDM->ShowError(u"Aktarılmak Istenen Hesap Kodu , Aktarılacak Hesap Kodu ile Aynı olamaz."
                        "İşlem İptal Edildi."_s);
        return false;
    }
    if (!FSDM->AskYesNo(u"Aktarilacak Kod Hesap Planinda Vardir.İşlemler Seçilen Hesaba "
                        "Eklensin mi? "_s)) {
        FSDM->ShowError(u"Aktarim kullanici karafindan IPTAL edildi."_s);
        return false;
    }
    // The source account is offered for deletion only when nothing but its lines names it.
    const QStringList users = VoucherMaintenance::AccountUsers(FSDM->DB, source);
    // Stays false while other records name the account: the lines are still moved, and the user is
    // told why the account remains.
    bool deleteSource = false;
    if (users.isEmpty())
        deleteSource = FSDM->AskYesNo(u"Aktarilan Kod Hesap Planindan Silinsin mi? "_s);
    else
        FSDM->ShowInfo(u"Aktarılan hesap kartı silinmeyecek; hâlâ kullanan kayıtlar var: "_s +
                       users.join(u", "_s));
    // The error is caught here, ahead of the handler in BtnPostClick, so that the message can say
    // which operation failed and the lists keep their place.
    try {
        WaitCursor wait;
        VoucherMaintenance::MoveAccountLines(FSDM->DB, source, target, deleteSource);
    } catch (const DbError &e) {
        FSDM->ShowError(u"Hesap Kodu Değiştirme İşlemi Sırasında Hata Oluştu..\n"_s + e.message());
        return false;
    }
    // Both lists are read again because the source account may have been deleted. For the same
    // reason the old list is also placed on the target, which is sure to have been kept by the
    // move.
    openAccounts(tEski, RBEskiAd->isChecked());
    openAccounts(tYeni, RBYeniAd->isChecked());
    tEski.Locate(u"HESAPID"_s, target);
    tYeni.Locate(u"HESAPID"_s, target);
    FSDM->ShowInfo(u"Hesap Kodu Değiştirme İşlemi Başarıyla Tamamlandı."_s);
    return true;
}

// --------------------------------------------------------------------------- TFFisnoDuzelt

namespace {

bool byKind()
{
    // Only the text "1" turns the split by branch and kind on; with any other value all vouchers
    // form one series.
    return FSDM->GetSetting(u"Muhasebe Fisi"_s, u"Fisno duzenlemede fisturu ayrimi yap"_s,
                            u"1"_s) == "1"_L1;
}

} // namespace

TFFisnoDuzelt::TFFisnoDuzelt()
{
    setObjectName(u"FFisnoDuzelt"_s);
    setWindowTitle(u"Fiş Numaraları Düzenleme Servisi"_s);
    Panel2->setText(u"Fiş Numaraları Düzenleme Servisi"_s);
    BtnPost->setText(u"Fiş Numaralarını Düzenle"_s);
    // Its caption marks no letter: Enter is the keyboard's way to it.
    setDefaultButton(BtnPost);
    QFormLayout *form = formLayout();
    CBSube = new QComboBox(Panel3);
    CBSube->setObjectName(u"CBSube"_s);
    form->addRow(u"Şube "_s, CBSube);
    CBFisTuru = new QComboBox(Panel3);
    CBFisTuru->setObjectName(u"CBFisTuru"_s);
    // These texts are data as well as captions: the chosen one is compared with FISTURU and
    // decides the digit in FirstVoucherNumber, so they must not be translated or reworded.
    CBFisTuru->addItems({u"TAHSIL"_s, u"TEDIYE"_s, u"MAHSUP"_s});
    form->addRow(u"Fiş Türü"_s, CBFisTuru);
    PB = new QProgressBar(Panel3);
    PB->setObjectName(u"PB"_s);
    PB->hide();
    form->addRow(PB);
    LSayi = new QLabel(u"Düzenlenen Fiş Sayısı"_s, Panel3);
    LSayi->setObjectName(u"LSayi"_s);
    LSayi->hide();
    form->addRow(LSayi);
}

void TFFisnoDuzelt::FormShow()
{
    TFSimple::FormShow();
    // Emptied first, since a second showing would otherwise list each branch twice.
    CBSube->clear();
    QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    while (q.next())
        CBSube->addItem(q.value(1).toString(), q.value(0));
    // A combo box selects its first item by itself as it is filled. Clearing the choice makes the
    // user pick branch and kind deliberately, and lets Renumber notice when one is missing.
    CBSube->setCurrentIndex(-1);
    CBFisTuru->setCurrentIndex(-1);
    const bool enabled = byKind();
    CBSube->setEnabled(enabled);
    CBFisTuru->setEnabled(enabled);
}

void TFFisnoDuzelt::BtnPostClick()
{
    // The dialog stays open for the next branch or kind.
    FSDM->RunShowingErrors([this] { Renumber(); });
}

bool TFFisnoDuzelt::Renumber()
{
    if (!FSDM->AskYesNo(u"Fiş Numaraları Düzenlenecektir.Eminmisiniz ?"_s))
        return false;
    // Left empty when the split is off, which the two functions below take as all vouchers,
    // numbered from 1000000.
    QString kind, branch;
    if (byKind()) {
        // A branch can be selected and still have an empty code, so the code is tested besides the
        // index.
        if (CBSube->currentIndex() < 0 || CBSube->currentData().toString().isEmpty() ||
            CBFisTuru->currentIndex() < 0) {
            FSDM->ShowError(u"Bilgileri Eksiksiz Giriniz"_s);
            return false;
        }
        kind = CBFisTuru->currentText();
        branch = CBSube->currentData().toString();
    }
    // A branch code that is no number is refused here, before anything changes.
    const QString first = VoucherMaintenance::FirstVoucherNumber(kind, branch);
    FSDM->ShowInfo(u"Bu İşlemi Yaptıktan Sonra Önceden Yazdırılmış olan Fişlerdeki Fiş "
                   "Numaraları ile Yeni Fiş Numaraları \r Farklı Olacağından Fiş Çıktılarını "
                   "Tekrar Almayı Unutmayınız."_s);
    PB->show();
    LSayi->show();
    int count = 0;
    {
        WaitCursor wait;
        count = VoucherMaintenance::RenumberVouchers(FSDM->DB, kind, branch, first);
    }
    // The renumbering is a single statement, so the bar has no steps in between and goes straight
    // to its end: 25 vouchers give 25 of 25. With none it shows 0 of 1, an empty bar.
    PB->setMaximum(qMax(count, 1));
    PB->setValue(count);
    LSayi->setText(u"Düzenlenen Fiş Sayısı = "_s + QString::number(count));
    FSDM->ShowInfo(u"Tüm Fiş Numaraları Başarı Ile Düzenlendi..."_s);
    PB->hide();
    LSayi->hide();
    return true;
}
