/*
 * Lists vouchers of another company's database and copies the chosen ones into the company the
 * user works in. The name of that source company is kept in the database ini; ConnectSource()
 * reads it and connects AktarDB, through which the list is read. RequeryList() filters the list by
 * dates and special code, and BitBtn11Click() collects the keys of the selected or of all listed
 * rows, has them checked, then copies them. The selection function at the end changes the stored
 * name and reconnects a form that is already open.
 */
#include "TFMuhFisAktarim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "VoucherCopy.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "forms/FormShowing.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTransferSection = u"Aktarim Database"_s;
const QString kTransferKey = u"Fisleri Aktarılacak Sirketin Dosya Adi"_s;

} // namespace

TFMuhFisAktarim::TFMuhFisAktarim() : TFStdDev(nullptr, u"FMuhFisAktarim"_s)
{
    setWindowTitle(u"Muhasebe Fişleri Aktarım Formu"_s);
    tDBGSource.setObjectName(u"tDBG"_s);
    tDBGSource.SetConnection(&AktarDB);
    tDBGSource.eTableName = u"FIS"_s;
    tDBGSource.eOrder = u"TARIH DESC"_s;
    // A condition that is never true: opened before RequeryList() has set the real filter, the
    // list would show no voucher.
    tDBGSource.eFilter = u"1=0"_s;
    tDBGSource.eAllowedUpdateKinds = TUpdateKinds();
    // A null caption marks a field that is fetched but hidden: COUNTER, KASAID and YEVNO. COUNTER
    // must stay in the list although nobody sees it, since the copy identifies each voucher by it.
    const struct
    {
        const char *field;
        ColumnType type;
        const char16_t *caption;
    } fields[] = {
        {"COUNTER", ColumnType::BigInt, nullptr},    {"TARIH", ColumnType::Date, u"Tarih"},
        {"FISNO", ColumnType::Text, u"Fişno"},       {"FISTURU", ColumnType::Text, u"FişTürü"},
        {"KASAID", ColumnType::Integer, nullptr},    {"ACIKLAMA", ColumnType::Text, u"Açıklama"},
        {"BORC", ColumnType::Float, u"Borç"},        {"ALACAK", ColumnType::Float, u"Alacak"},
        {"BELGENO", ColumnType::Text, u"BelgeNo"},   {"OZELKOD", ColumnType::Text, u"Özelkod"},
        {"YETKILI", ColumnType::Text, u"Yetkili"},   {"DBORC", ColumnType::Float, u"D.Borç"},
        {"DALACAK", ColumnType::Float, u"D.Alacak"}, {"KULLANAN", ColumnType::Text, u"Kullanan"},
        {"YEVNO", ColumnType::Text, nullptr},        {"SKODU", ColumnType::Text, u"Şube Kodu"}};
    for (const auto &f : fields) {
        TField &field = tDBGSource.AddField(QLatin1String(f.field), f.type, FieldKind::Data,
                                            f.type == ColumnType::Text ? 80 : 0);
        field.Visible = f.caption != nullptr;
        if (f.caption)
            field.DisplayLabel = QString::fromUtf16(f.caption);
    }
    // The source company's name is read from the connection at each opening, so the label follows
    // a change of company made while the form is open.
    tDBGSource.BeforeOpen = [this](TDDSet &) {
        LSirket->setText(TFSDM::GetConnectionDatabaseName(AktarDB));
    };
    tDBGSource.AfterOpen = [this](TDDSet &d) {
        LCount->setText(u"Toplam : "_s + QString::number(d.RecordCount()));
    };

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PanelUst"_s);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    DTBas = namedDateEdit(panel, "DTBas");
    DTBit = namedDateEdit(panel, "DTBit");
    COzelkod = new QComboBox(panel);
    COzelkod->setObjectName(u"COzelkod"_s);
    COzelkod->setEditable(true);
    COzelkod->addItems({QString(), u"R"_s, u"A"_s, u"B"_s, u"C"_s, u"EntAlış"_s, u"EntStFat"_s,
                        u"EntDepGel"_s, u"EntÇek"_s, u"EntCari"_s});
    auto *codeLabel = new QLabel(u"Özel Kod"_s, panel);
    codeLabel->setBuddy(COzelkod);
    BtnFisleriBul = namedButton(panel, "BtnFisleriBul", u"&Fişleri Bul"_s);
    RBSecili = new QRadioButton(u"Seçili Olanları Aktar"_s, panel);
    RBSecili->setObjectName(u"RBSecili"_s);
    RBSecili->setChecked(true);
    RBTumu = new QRadioButton(u"Tamamını Aktar"_s, panel);
    RBTumu->setObjectName(u"RBTumu"_s);
    CBSil = new QCheckBox(u"Varolan Fişler Silinsin"_s, panel);
    CBSil->setObjectName(u"CBSil"_s);
    BitBtn11 = namedButton(panel, "BitBtn11", u"Fişleri &Aktar"_s);
    LSirket = new QLabel(panel);
    LSirket->setObjectName(u"LSirket"_s);
    PDurum = new QLabel(panel);
    PDurum->setObjectName(u"PDurum"_s);
    PDurum->hide();
    grid->addWidget(DTBas, 0, 0);
    grid->addWidget(DTBit, 0, 1);
    grid->addWidget(codeLabel, 0, 2);
    grid->addWidget(COzelkod, 0, 3);
    grid->addWidget(BtnFisleriBul, 0, 4);
    grid->addWidget(RBSecili, 1, 0);
    grid->addWidget(RBTumu, 1, 1);
    grid->addWidget(CBSil, 1, 2, 1, 2);
    grid->addWidget(BitBtn11, 1, 4);
    grid->addWidget(LSirket, 2, 0, 1, 5);
    grid->addWidget(PDurum, 3, 0, 1, 5);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);

    connectGuarded(BtnFisleriBul, &QPushButton::clicked, this,
                   &TFMuhFisAktarim::BtnFisleriBulClick);
    connectGuarded(BitBtn11, &QPushButton::clicked, this, &TFMuhFisAktarim::BitBtn11Click);

    SetListDataSet(&tDBGSource);
    FormCreate();
    ConnectSource();
}

// The list reads through AktarDB, so it is closed in the destructor's body, before the members
// start to be destroyed.
TFMuhFisAktarim::~TFMuhFisAktarim()
{
    tDBGSource.Close();
}

// Called by the constructor and again when another source company is picked. With no name stored
// it tells the user and returns, leaving list and connection as they were. After a reconnection
// the list stays closed until it is queried again.
void TFMuhFisAktarim::ConnectSource()
{
    TFSDM &sdm = *FSDM;
    const QString name = sdm.ReadDatabaseIni(kTransferSection, kTransferKey, QString());
    if (name.isEmpty()) {
        sdm.ShowInfo(u"Aktarim Dosyası Seçilmemiş.Lütfen Aktarim için Kullanılacak Dosya Adını "
                     "Belirleyiniz."_s);
        return;
    }
    // The list is closed first because it is open on the connection that is about to be changed.
    tDBGSource.Close();
    sdm.ConnectProgramDatabase(AktarDB, name, u"Aktarim"_s);
}

void TFMuhFisAktarim::showEvent(QShowEvent *event)
{
    // The base form's own showing is left out: this FormShow runs it, its errors shown.
    QDialog::showEvent(event); // NOLINT(bugprone-parent-virtual-call): see above
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the dates the user has picked, which FormShow() would set
    // back.
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { FormShow(); });
}

void TFMuhFisAktarim::FormShow()
{
    const QDate today = TFSDM::GetProgramDate();
    // The range offered is the last thirty days up to the program date: on 31 March it starts at 1
    // March.
    DTBas->setDate(today.addDays(-30));
    DTBit->setDate(today);
    TFStdDev::FormShow();
}

void TFMuhFisAktarim::RequeryList()
{
    tDBGSource.Close();
    // Without a source connection the labels are emptied and the list stays closed, which
    // BitBtn11Click() then takes as nothing to copy.
    if (!AktarDB.Connected()) {
        LSirket->clear();
        LCount->setText(u"Toplam : 0"_s);
        return;
    }
    tDBGSource.eFilter =
        VoucherCopy::ListFilter(AktarDB, DTBas->date(), DTBit->date(), COzelkod->currentText());
    try {
        tDBGSource.Open();
    } catch (const DbError &e) {
        // The database's own message is kept behind the hint, so the cause of a failed query can
        // still be read.
        throw DbError(u"Seçim Parametrelerinizi Kontrol Ediniz... "_s + e.message());
    }
}

void TFMuhFisAktarim::BtnFisleriBulClick()
{
    RequeryList();
}

void TFMuhFisAktarim::say(const QString &text)
{
    PDurum->setText(text);
    // The copy runs inside the click handler, so the normal event loop does not get its turn
    // between two status texts; this call follows each one for that reason.
    KeepPainting();
}

void TFMuhFisAktarim::BitBtn11Click()
{
    if (!tDBGSource.Active() || tDBGSource.IsEmpty())
        return;
    // Hides the status line however the handler ends: after the copy, on a "no" to the question
    // below, or when an exception leaves it.
    struct HideStatus
    {
        QLabel *panel;
        ~HideStatus() { panel->hide(); }
    } hide{PDurum};
    PDurum->show();
    say(u"İçinde Bulunduğunuz Şirkete Muhasebe Fişlerinin Aktarimi Başlıyor."_s);
    QList<int> rows;
    if (RBTumu->isChecked()) {
        if (!FSDM->AskYesNo(u"Ekranda Bulunan Tüm Fişler Aktarılacaktır. Emin misiniz ?"_s))
            return;
        // All means all rows of the current list, not of the source company: with three vouchers
        // listed, rows 0, 1 and 2 are taken.
        for (int r = 0; r < tDBGSource.RecordCount(); ++r)
            rows << r;
    } else {
        rows = SelectionRun::rows(DBG->selectionModel());
    }
    // Key, date and number of the chosen rows are collected first, so the check and the copy work
    // on this list of values and not on the grid's current row.
    QList<CopiedVoucher> vouchers;
    SelectionRun::run(tDBGSource, rows, [&] {
        vouchers.append({tDBGSource.FieldByName(u"COUNTER"_s).AsInteger(),
                         tDBGSource.FieldByName(u"TARIH"_s).AsDate(),
                         tDBGSource.FieldByName(u"FISNO"_s).AsString()});
    });
    // The direction is fixed by the argument order: from AktarDB into the user's company.
    VoucherCopy copy(AktarDB, FSDM->Company());
    say(u" Hesapların Açılıp Açılmadığı Kontrol Ediliyor...."_s);
    const bool replace = CBSil->isChecked();
    try {
        // The check comes before the copy and knows whether existing vouchers are to be replaced.
        // A refusal shows its message, clears the selection and ends in an error, so Copy() is not
        // reached.
        copy.Check(vouchers, replace);
    } catch (const VoucherCopy::AlreadyCopied &refused) {
        FSDM->ShowInfo(refused.message);
        DBG->clearSelection();
        throw DbError(u"Aktarım İşlemi İptal Edildi..."_s);
    }
    copy.Copy(vouchers, replace, [this](const QString &text) { say(text); });
    say(u"Muhasebe Fişlerinin Aktarımı Tamamlandı."_s);
    DBG->clearSelection();
    FSDM->ShowInfo(u"Seçmiş Olduğunuz Muhasebe Fişlerinin Aktarımı Başarı ile Tamamlandı."_s);
}

void SelectVoucherTransferCompany()
{
    TFSDM &sdm = *FSDM;
    // The pick is made on a local connection, so cancelling leaves the stored name and an open
    // form's connection unchanged.
    TSarvonaDB chosen;
    sdm.ChooseProgramDatabase(chosen, u"Aktarim"_s);
    if (!chosen.Connected())
        return;
    // The pick is the transfer company's: it is recorded under its own key, never as the
    // company the user works in.
    const QString name = chosen.settings().kind == DbKind::Server
                             ? chosen.settings().database
                             : u"DB\\"_s + QFileInfo(chosen.settings().filePath).fileName();
    chosen.close();
    // The name is written before the form is told, because ConnectSource() reads it back from the
    // ini. With no such form open there is nothing to reconnect; the next one reads the name in
    // its constructor.
    sdm.WriteDatabaseIni(kTransferSection, kTransferKey, name);
    if (auto *open = qobject_cast<TFMuhFisAktarim *>(Forms::FindForm(u"FMuhFisAktarim"_s)))
        open->ConnectSource();
}
