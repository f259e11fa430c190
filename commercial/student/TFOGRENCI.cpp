/*
 * Edits the student register on a tabbed record page, with read-only dining and account rows and
 * an editable list of forbidden products. Most editors bind straight to tDBG; the password box,
 * the photo and the account number go through code here. A student without an account gets one
 * while being saved, in the same transaction, and a menu action does this for many students in one
 * run. The detail pages are loaded only when shown, filtered by the current student. The flag
 * m_walking silences the scroll and state hooks while code moves through or posts records itself.
 */
#include "TFOGRENCI.h"

#include <QBuffer>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "TFDM.h"
#include "TFSDM.h"
#include "data/FieldWatch.h"
#include "data/TDDSetModel.h"
#include "documents/DetailPages.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "forms/FormKit.h"
#include "forms/StdFormRules.h"
#include "grid/GridView.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"
#include "warehouse/WarehouseFormParts.h"

using namespace Qt::StringLiterals;

namespace {

// A group box of the record page with a grid of captioned editors.
QGridLayout *studentGroup(QWidget *page, QGridLayout *pageGrid, int row, int column,
                          const char *name, const QString &title, int rowSpan = 1)
{
    auto *g = new QGroupBox(title, page);
    g->setObjectName(QLatin1String(name));
    // Only rows can be spanned: a group with rowSpan 2 stands beside two groups stacked in another
    // column.
    pageGrid->addWidget(g, row, column, rowSpan, 1);
    auto *grid = new QGridLayout(g);
    // The register's many fields fit a small screen with little room between the rows.
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(6, 2, 6, 2);
    return grid;
}

// The groups' editors kept at their tops.
void stretchBelow(std::initializer_list<QGridLayout *> grids)
{
    // rowCount() is the row just past the last editor, so the spare height gathers there. Call
    // this after the last editor is placed: the stretch row counts as a row too, and an editor
    // added later at rowCount() would land below the gap.
    for (QGridLayout *g : grids)
        g->setRowStretch(g->rowCount(), 1);
}

// Editors of fields whose names all start with `prefix` (the father's, the mother's): each
// control named "DB" and its field.
struct PrefixedEditor
{
    // Written without the prefix: "Adi" under "Veli_" is the field "Veli_Adi".
    const char *field;
    const char *caption;
    EditorKind kind = EditorKind::Text;
};

void addPrefixedEditors(QWidget *parent, QGridLayout *grid, TDDSet *record, const char *prefix,
                        std::initializer_list<PrefixedEditor> editors)
{
    QList<QByteArray> names; // the specs point into these while the editors are made
    QList<FieldEditorSpec> specs;
    for (const PrefixedEditor &e : editors) {
        names << QByteArray(prefix) + e.field;
        names << "DB" + names.last();
        // The last name is the control's and the one before it the field's: "DBVeli_Adi" and
        // "Veli_Adi". Growing the list moves the QByteArray objects but not their character
        // buffers, so pointers taken in earlier rounds stay valid.
        specs.append(FieldEditorSpec(names.last().constData(),
                                     names.at(names.size() - 2).constData(), e.caption, e.kind));
    }
    addEditors(parent, grid, record, specs);
}

const QString kStudentKey = u"OGRENCIID"_s;

} // namespace

TFOGRENCI::~TFOGRENCI() = default;

// Sets the rules of tDBG first, then builds the pages, then the detail data sets and their grids,
// and last the hooks that tie them together. The detail sets must exist before a tab change or a
// scroll can reach ShowDetailPage, which uses them without a null check.
TFOGRENCI::TFOGRENCI() : TFStdDev(nullptr, u"FOGRENCI"_s)
{
    setWindowTitle(u"Öğrenci Fotoğraf"_s);
    tDBG->eTableName = u"OGRENCI"_s;
    // A stable order: "from the current row on" means the same students on both kinds.
    tDBG->eOrder = kStudentKey;
    // Spending limits are never below zero.
    tDBG->NonNegativeFields = {u"GunlukMax"_s, u"KrediLimiti"_s};
    // The password is kept as a salted hash only; a plain value, typed or found, goes hashed.
    const auto posting = tDBG->BeforePost;
    // The hook already on tDBG is kept and runs first; assigning without calling it would lose its
    // rules. A value that is already a hash is left alone, otherwise posting a student again would
    // hash the hash and the password would stop matching. A null or empty password stays as it is.
    tDBG->BeforePost = [posting](TDDSet &d) {
        if (posting)
            posting(d);
        TField &password = d.FieldByName(u"Sifre"_s);
        if (!password.IsNull() && !password.AsString().isEmpty() &&
            !PasswordHash::isHash(password.AsString()))
            password.SetValue(PasswordHash::hash(password.AsString()));
    };
    SetListDataSet(tDBG);

    PCKayit = new QTabWidget(Panel3);
    PCKayit->setObjectName(u"PCKayit"_s);
    const auto page = [this](const char *name, const QString &title) {
        return addDetailPage(PCKayit, name, title);
    };
    // The order of these calls fixes the tab indexes 0 to 5. PageDataSet and ShowDetailPage count
    // on the last three being 3, 4 and 5, so a page inserted before them means changing both.
    TSSicil = page("TSSicil", u"Sicil Kayıt"_s);
    TSKimlik = page("TSKimlik", u"Adres - Kimlik Bilgileri"_s);
    TSVeli = page("TSVeli", u"Öğrenci Velisi Ve  Aile Bilgileri"_s);
    TSYemekhane = page("TSYemekhane", u"Yemekhane Detay"_s);
    TSYasakli = page("TSYasakli", u"Yasaklı Ürünler Listesi"_s);
    TSHareket = page("TSHareket", u"Cari İşlem Listesi"_s);

    // --- "Sicil Kayıt"
    auto *sicil = new QGridLayout(TSSicil);
    // The first two columns hold one group each over both rows; the third stacks the photo above
    // the dining dates.
    QGridLayout *register_ = studentGroup(TSSicil, sicil, 0, 0, "GBSicil", u"Sicil Bilgisi"_s, 2);
    addEditors(TSSicil, register_, tDBG,
               {{"DBNumarasi", "Numarasi", "Okul Numarası:"},
                {"DBAdi", "Adi", "Adı:"},
                {"DBSoyadi", "Soyadi", "Soyadı:"},
                {"DBTCKimlikNo", "TCKimlik No", "T.C. Kimlik No:"},
                {"DBKayitTarih", "Kayit_Tarih", "Kayıt Tarihi:", EditorKind::Date},
                {"DBAyrilisTarih", "Ayrilis_Tarih", "Ayrılış Tarihi:", EditorKind::Date},
                {"DBOkul", "Okul", "Okulu"},
                {"DBSinif", "Sinif", "Sınıfı"}});

    auto *photoBox = new QGroupBox(u"Öğrenci Resmi"_s, TSSicil);
    photoBox->setObjectName(u"GBResim"_s);
    sicil->addWidget(photoBox, 0, 2);
    auto *photo = new QVBoxLayout(photoBox);
    IFotograf = new QLabel(photoBox);
    IFotograf->setObjectName(u"IFotograf"_s);
    IFotograf->setFixedSize(120, 150);
    IFotograf->setFrameShape(QFrame::Box);
    IFotograf->setAlignment(Qt::AlignCenter);
    photo->addWidget(IFotograf, 0, Qt::AlignHCenter);
    auto *fromClipboard = namedButton(photoBox, "BtnResimAl", u"Clipboard'dan Resim &Al"_s);
    auto *fromFile = namedButton(photoBox, "BtnResimDosya", u"Dosyadan Resim Seç"_s);
    photo->addWidget(fromClipboard);
    photo->addWidget(fromFile);
    connectGuarded(fromClipboard, &QPushButton::clicked, this, &TFOGRENCI::ResimAlClick);
    connectGuarded(fromFile, &QPushButton::clicked, this, &TFOGRENCI::ResimDosyaClick);

    QGridLayout *card = studentGroup(TSSicil, sicil, 0, 1, "GBKart", u"Kart İşlemleri"_s, 2);
    addEditors(TSSicil, card, tDBG,
               {{"DBGunlukMax", "GunlukMax", "Günlük Max. Harca", EditorKind::Number},
                {"DBIndirimOrani", "indirimOrani", "İndirim Oranı", EditorKind::Number},
                {"DBKartBas", "KartBas", "Geçerlilik Tarihi", EditorKind::Date},
                {"DBKartSon", "KartSon", "İle", EditorKind::Date},
                {"DBKartNo", "KartNo", "Kart Numarası"}});
    // For display only: the number is written by openAccount, and typing another would tie the
    // student to a different account.
    auto *account = boundEditor<TDBEdit>(TSSicil, "DBCariID", tDBG, "CARIID");
    account->setReadOnly(true);
    account->setFocusPolicy(Qt::NoFocus);
    placeEditor(card, card->rowCount(), 0, tDBG, {"DBCariID", "CARIID", "Cari Kart ID"}, account);
    // Typed, never shown: the stored value is the password's hash.
    ESifre = new QLineEdit(TSSicil);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setMaxLength(64);
    addCaptionedEditor(card, card->rowCount(), u"Şifre"_s, ESifre, u"LSifre"_s, 0);
    // textEdited fires for the user's typing but not for clear() or setText(). The clear() calls
    // in the hooks below therefore empty the box without touching the stored password.
    connect(ESifre, &QLineEdit::textEdited, this, [this](const QString &typed) {
        FSDM->RunShowingErrors([this, typed] {
            if (!tDBG->Active())
                return;
            // The box is not bound to a field, so the first key typed has to put the record into
            // editing itself.
            if (!tDBG->IsEditing())
                tDBG->Edit();
            // Emptying the box by hand removes the password: the field becomes null. Other text
            // goes in plain and is hashed in BeforePost.
            tDBG->FieldByName(u"Sifre"_s).SetValue(typed.isEmpty() ? QVariant() : typed);
        });
    });
    addEditors(
        TSSicil, card, tDBG,
        {{"DBIadeAlabil", "IADEALABIL", "Öğrenci Kredi İadesi Alabilecekmi?", EditorKind::Check}});
    auto *daysBox = new QGroupBox(u"Harcama İzni Olan Günler"_s, TSSicil);
    daysBox->setObjectName(u"GBGunler"_s);
    card->addWidget(daysBox, card->rowCount(), 0, 1, 2);
    // The five days in two rows, Monday first, the button after Friday.
    auto *days = new QGridLayout(daysBox);
    const char *const dayNames[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma"};
    for (int i = 0; i < 5; ++i) {
        auto *day = new TDBCheckBox(QString::fromUtf8(dayNames[i]), daysBox);
        day->setObjectName(u"DBHI%1"_s.arg(i + 1));
        day->bind(tDBG, u"HI%1"_s.arg(i + 1));
        // Three to a row: Thursday, with i = 3, goes to row 1, column 0, and Friday to column 1,
        // which leaves column 2 for the button.
        days->addWidget(day, i / 3, i % 3);
    }
    auto *all = namedButton(daysBox, "BtnHepsiniSec", u"Hepsini Seç"_s);
    days->addWidget(all, 1, 2);
    connectGuarded(all, &QPushButton::clicked, this, &TFOGRENCI::HepsiniSecClick);

    QGridLayout *dining = studentGroup(TSSicil, sicil, 1, 2, "GBYemekhane", u"Yemekhane Üyeliği"_s);
    addEditors(TSSicil, dining, tDBG,
               {{"DBYemekhaneBas", "YemekhaneBas", "Başlangıç Tarihi", EditorKind::Date},
                {"DBYemekhaneSon", "YemekhaneSon", "Bitiş  Tarihi", EditorKind::Date}});
    // The only group of this page that is stretched: the dates are few and would otherwise spread
    // over the height of the row.
    stretchBelow({dining});

    // --- "Adres - Kimlik Bilgileri"
    auto *kimlik = new QGridLayout(TSKimlik);
    QGridLayout *birth = studentGroup(TSKimlik, kimlik, 0, 0, "GBNufus", u"Kimlik Bilgileri"_s);
    addEditors(TSKimlik, birth, tDBG,
               {{"DBBabaAdi", "Baba Adi", "Baba Adı"},
                {"DBAnaAdi", "Ana Adi", "Ana Adı"},
                {"DBDogumYeri", "Dogum Yeri", "Doğum Yeri"},
                {"DBDogumTarihi", "Dogum Tarihi", "Doğum Tarihi", EditorKind::Date},
                {"DBCinsiyet", "Cinsiyet", "Cinsiyet"}});
    auto *marital = boundEditor<TDBComboBox>(TSKimlik, "DBMedeniHali", tDBG, "Nufus_Medeni_Hali");
    // The two items are suggestions; another text can still be typed.
    marital->setEditable(true);
    marital->setItems({u"Evli"_s, u"Bekar"_s});
    placeEditor(birth, birth->rowCount(), 0, tDBG,
                {"DBMedeniHali", "Nufus_Medeni_Hali", "Medeni Hali"}, marital);
    addEditors(TSKimlik, birth, tDBG,
               {{"DBKanGrubu", "Nufus_Kan_grubu", "Kan Grubu"},
                {"DBUyrugu", "Nufus_Uyrugu", "Uyruğu"},
                {"DBDini", "Dini", "Dini"},
                {"DBIli", "Ili", "Nüfusa Kayıtlı İli"},
                {"DBIlcesi", "Ilcesi", "İlçesi"}});
    QGridLayout *book = studentGroup(TSKimlik, kimlik, 0, 1, "GBCuzdan", u"Nüfus Cüzdanı"_s);
    addEditors(TSKimlik, book, tDBG,
               {{"DBMahalleKoy", "Mahalle_Koy", "Mahalle - Köy"},
                {"DBCilt", "Cilt", "Cilt No"},
                {"DBSiraNo", "Sira No", "Sıra No"},
                {"DBAileSiraNo", "Aile_Sira_No", "Aile Sıra No"},
                {"DBVerildigiYer", "Verildigi_Yer", "Verildiği Yer"},
                {"DBVerilisNedeni", "Verilis_Nedeni", "Veriliş Nedeni"},
                {"DBKayitNo", "Kayit_No", "Kayıt No"},
                {"DBSeriNo", "Seri_No", "Seri No"},
                {"DBVerilisTarihi", "Verilis_Tarihi", "Veriliş Tarihi", EditorKind::Date},
                {"DBAskerlikSubesi", "Askerlik_Subesi", "Askerlik Şubesi"}});
    QGridLayout *address = studentGroup(TSKimlik, kimlik, 0, 2, "GBAdres", u"Adres"_s);
    addEditors(TSKimlik, address, tDBG,
               {{"DBAdres", "Adres", "Adres"},
                {"DBSemt", "Semt", "Semt - İlçe"},
                {"DBIl", "Il", "İl"},
                {"DBTelefon", "Telefon", "Telefon"}});
    stretchBelow({birth, book, address});

    // --- "Öğrenci Velisi Ve  Aile Bilgileri"
    auto *veli = new QGridLayout(TSVeli);
    QGridLayout *guardian = studentGroup(TSVeli, veli, 0, 0, "GBVeli", u"Veli İrtibat Bilgileri"_s);
    addPrefixedEditors(TSVeli, guardian, tDBG, "Veli_",
                       {{"Adi", "Adı"},
                        {"Soyadi", "Soyadı"},
                        {"Yakinlik", "Yakınlığı"},
                        {"Isi", "İşi"},
                        {"Ev_Adresi", "Ev Adresi"},
                        {"EvAdres_PostaKo", "Posta Kodu"},
                        {"Ev_Telefon", "Ev Telefonu"},
                        {"Is_Adresi", "İş Adresi"},
                        {"IsAdres_PostaKo", "İş Posta Kodu"},
                        {"Is_Telefon", "İş Telefonu"},
                        {"CepTelefon", "Cep Telefonu"},
                        {"Fax", "Faks"},
                        {"Email", "E-Posta"},
                        {"Gelir_Duzeyi", "Gelir Düzeyi", EditorKind::Number},
                        {"Egitim_Durumu", "Eğitim Durumu"}});
    addEditors(TSVeli, guardian, tDBG,
               {{"DBVeliTuru", "VeliTuru", "Veli Türü"},
                {"DBVeliTCKimlikNo", "Veli TCKimlik No", "T.C. Kimlik No"}});
    // Shared by father and mother, since their columns differ only in the prefix. The array behind
    // the list lives as long as this variable because the variable is initialised directly from
    // the braces.
    const std::initializer_list<PrefixedEditor> parentEditors = {
        {"Adi", "Adı"},
        {"Soyadi", "Soyadı"},
        {"Ev_Adresi", "Ev Adresi"},
        {"EvAdres_PostaKo", "Posta Kodu"},
        {"Ev_Telefon", "Ev Telefonu"},
        {"Is_Adresi", "İş Adresi"},
        {"IsAdres_PostaKo", "İş Posta Kodu"},
        {"Is_Telefon", "İş Telefonu"},
        {"Cep_Telefon", "Cep Telefonu"},
        {"Fax", "Faks"},
        {"Email", "E-Posta"},
        {"Meslek", "Mesleği"},
        {"saglik", "Sağlık"},
        {"Gelir_Duzeyi", "Gelir Düzeyi", EditorKind::Number},
        {"Egitim_Durumu", "Eğitim Durumu"}};
    QGridLayout *father = studentGroup(TSVeli, veli, 0, 1, "GBBaba", u"Babası"_s);
    addPrefixedEditors(TSVeli, father, tDBG, "Baba_", parentEditors);
    addEditors(TSVeli, father, tDBG,
               {{"DBBabaTCKimlikNo", "Baba TCKimlik No", "T.C. Kimlik No"},
                {"DBAnneBabaAyri", "AnneBaba_Ayri", "Anne Baba Ayrı"},
                {"DBKardesSayisi", "Kardes_Sayisi", "Kardeş Sayısı"}});
    QGridLayout *mother = studentGroup(TSVeli, veli, 0, 2, "GBAnne", u"Annesi"_s);
    addPrefixedEditors(TSVeli, mother, tDBG, "Anne_", parentEditors);
    addEditors(TSVeli, mother, tDBG,
               {{"DBAnneTCKimlikNo", "Anne TCKimlik No", "T.C. Kimlik No"},
                {"DBKacinciCocuk", "Kacinci_Cocuk", "Kaçıncı Çocuk"},
                {"DBOkuyanKardes", "Okulda_Okuyan_Kardes", "Okulda Okuyan Kardeş"}});
    stretchBelow({guardian, father, mother});

    // --- the detail pages
    // A student not saved yet has no rows (not those of key 0).
    const auto studentRows = [this](TDDSet &rows) {
        const qint64 key = StudentKey();
        // Worked out at each open, so reopening is enough to follow the current student. The 0
        // before the number does not change its value: key 42 gives OGRENCIID=042, which is 42.
        // Without a key, 1=0 matches no row.
        rows.eFilter = key ? u"OGRENCIID=0"_s + QString::number(key) : u"1=0"_s;
    };
    tYemekhane = new TDDSet(this, u"tYemekhane"_s);
    tYemekhane->eTableName = u"YEMEKHANE"_s;
    tYemekhane->eOrder = u"TARIH"_s;
    // An empty set of update kinds: these rows are shown here, not changed.
    tYemekhane->eAllowedUpdateKinds = TUpdateKinds();
    tYemekhane->BeforeOpen = studentRows;

    tYasakli = new TDDSet(this, u"tYasakli"_s);
    tYasakli->eTableName = u"YASAKLIURUN"_s;
    tYasakli->eOrder = u"YUID"_s;
    tYasakli->BeforeOpen = studentRows;
    // Runs before the new row exists and saves a new student first, so that OnNewRecord below
    // finds a key to write. If that save throws, the exception leaves this hook before the row has
    // been started.
    tYasakli->BeforeInsert = [this](TDDSet &) { saveBeforeDetail(); };
    tYasakli->OnNewRecord = [this](TDDSet &rows) {
        rows.FieldByName(kStudentKey).SetValue(StudentKey());
    };
    // Both columns follow the same link, from YUSTOKID to STOKID; only YUSTOKID is stored with the
    // row.
    addLookupColumn(tYasakli, "STOKKODU", u"Stok Kodu"_s, "STOK", "YUSTOKID", "STOKID", "KODU");
    addLookupColumn(tYasakli, "STOKADI", u"Stok Adı"_s, "STOK", "YUSTOKID", "STOKID", "ADI");

    // An account's movements; a student without an account has none (not the rows of id 0).
    tHareket = new TDDSet(this, u"tHareket"_s);
    tHareket->eTableName = u"CARIISL"_s;
    tHareket->eColumns = u"TARIH,VADE,ACIKLAMA,EVRAKNO,ISLTUR,BORC,ALACAK"_s;
    // CARIISLID settles the order of movements that share a date.
    tHareket->eOrder = u"TARIH,CARIISLID"_s;
    tHareket->eAllowedUpdateKinds = TUpdateKinds();
    tHareket->BeforeOpen = [this](TDDSet &rows) {
        const qint64 account = AccountOf();
        rows.eFilter = account ? u"CARIID=0"_s + QString::number(account) : u"1=0"_s;
    };

    DBYemekhane = detailPageGrid(TSYemekhane, "DBYemekhane");
    StdFormRules::BindGrid(DBYemekhane, tYemekhane, false)
        ->setColumns({{u"TARIH"_s, u"Tarih"_s, false}});
    DBHareket = detailPageGrid(TSHareket, "DBHareket");
    StdFormRules::BindGrid(DBHareket, tHareket, false)
        ->setColumns({{u"TARIH"_s, u"Tarih"_s, false},
                      {u"VADE"_s, u"Vade"_s, false},
                      {u"ACIKLAMA"_s, u"Açıklama"_s, false},
                      {u"EVRAKNO"_s, u"Evrak No"_s, false},
                      {u"ISLTUR"_s, u"İşlem Türü"_s, false},
                      {u"BORC"_s, u"Borç"_s, false},
                      {u"ALACAK"_s, u"Alacak"_s, false}});
    DBYasakli = detailPageGrid(TSYasakli, "DBYasakli");
    PageLinesModel *forbidden = typedLinesGrid(
        DBYasakli, tYasakli,
        {{u"STOKKODU"_s, u"Stok Kodu"_s, true}, {u"STOKADI"_s, u"Stok Adı"_s, false}});
    // The user types a code, but the row stores an id: what is typed in STOKKODU is turned into
    // YUSTOKID.
    forbidden->setResolver(u"STOKKODU"_s, u"YUSTOKID"_s, &WarehouseFormParts::stockOfTyped);
    // The navigator: a row added, the current row removed.
    auto *navigator = new QHBoxLayout;
    static_cast<QVBoxLayout *>(TSYasakli->layout())->addLayout(navigator);
    auto *add = namedButton(TSYasakli, "BtnYasakliEkle", u"Ekle"_s);
    auto *remove = namedButton(TSYasakli, "BtnYasakliSil", u"Sil"_s);
    navigator->addWidget(add);
    navigator->addWidget(remove);
    navigator->addStretch(1);
    // A row still being typed has to be finished before another is appended; if that fails, the
    // unfinished row stays for correction.
    connectGuarded(add, &QPushButton::clicked, this, [this, forbidden] {
        if (!forbidden->finishPending())
            return;
        if (!tYasakli->Active())
            tYasakli->Open();
        tYasakli->Append();
        DBYasakli->setFocus(); // the row typed next is in the grid
    });
    connectGuarded(remove, &QPushButton::clicked, this, [this] {
        if (!tYasakli->Active() || tYasakli->IsEmpty())
            return;
        // A row never posted has nothing stored to delete, so it is dropped without asking.
        if (tYasakli->State() == DataSetState::Insert) {
            tYasakli->Cancel();
            return;
        }
        // Brings the data set to the row selected in the grid, so that the question and the
        // deletion concern the row the user sees marked.
        if (DBYasakli->currentIndex().isValid())
            tYasakli->MoveTo(DBYasakli->currentIndex().row());
        if (FSDM->AskYesNo(u"Seçili yasaklı ürün silinecektir. Emin misiniz ?"_s))
            tYasakli->Delete();
    });

    // Connected after the pages were added, because adding the first tab to an empty QTabWidget
    // already emits currentChanged, at a time when the detail sets did not exist.
    connect(PCKayit, &QTabWidget::currentChanged, this,
            [this] { FSDM->RunShowingErrors([this] { ShowDetailPage(); }); });
    const auto scrolled = tDBG->AfterScroll;
    // Chained like BeforePost, and the earlier hook runs even during a walk. The rest is skipped
    // then, so a run over many students neither decodes a photo nor reopens a detail page for
    // each. Details are reloaded only with the record page in front; PCChange catches up when the
    // user switches to it.
    tDBG->AfterScroll = [this, scrolled](TDDSet &d) {
        if (scrolled)
            scrolled(d);
        if (m_walking)
            return;
        showPhoto();
        ESifre->clear();
        if (CurrentPage() == 1)
            ShowDetailPage();
    };
    // Covers changes without a scroll, such as a cancelled edit, after which the stored photo must
    // come back. The password box is cleared only once editing has ended: the first key typed
    // starts the edit and lands here, and clearing then would wipe that key.
    connect(tDBG, &TDDSet::stateChanged, this, [this] {
        if (!m_walking) {
            showPhoto();
            if (!tDBG->IsEditing())
                ESifre->clear();
        }
    });

    // The account carries the card number at once, before the student is saved.
    m_cardWatch = new FieldWatch(
        tDBG, {u"KARTNO"_s}, [this](const QString &, const QVariant &) { cardNumberChanged(); });

    // Placed at the top of the panel with stretch 1, so the tabs take the spare height.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, PCKayit, 1);
    setListColumns(this, {{"Numarasi", "Okul Numarası"},
                          {"Adi", "Adı"},
                          {"Soyadi", "Soyadı"},
                          {"Sinif", "Sınıfı"},
                          {"Okul", "Okulu"},
                          {"KartNo", "Kart Numarası"},
                          {"CARIID", "Cari Kart ID"}});

    MKrediYukle = addMenuItem(this, nullptr, "MKrediYukle", u"Öğrenci Kredi Yükleme veya İade"_s,
                              [this] { KrediYukleClick(); });
    MTumCariAc = addMenuItem(this, nullptr, "MTumCariAc", u"Tüm Öğrencilere Cari Hesap Aç"_s,
                             [this] { TumCariAcClick(); });
    FormCreate();
}

// Returns 0 when there is no student to speak of, which callers treat as "no rows". The insert
// state is tested apart from IsEmpty because a student being typed counts even when the table has
// no rows yet.
qint64 TFOGRENCI::StudentKey() const
{
    if (!tDBG->Active() || (tDBG->State() != DataSetState::Insert && tDBG->IsEmpty()))
        return 0;
    return tDBG->FieldByName(kStudentKey).AsInteger();
}

// Returns 0 both without a current student and for a student who has no account; the saving code
// takes 0 as the sign that an account must be opened.
qint64 TFOGRENCI::AccountOf() const
{
    if (!tDBG->Active() || (tDBG->State() != DataSetState::Insert && tDBG->IsEmpty()))
        return 0;
    return tDBG->FieldByName(u"CARIID"_s).AsInteger();
}

// Null for the first three tabs, whose editors work on tDBG itself and have no rows of their own
// to load.
TDDSet *TFOGRENCI::PageDataSet(int page) const
{
    switch (page) {
    case 3: return tYemekhane;
    case 4: return tYasakli;
    case 5: return tHareket;
    default: return nullptr;
    }
}

// Closes the detail sets not in view and reopens the one shown, which makes its BeforeOpen build
// the filter for the current student. A set with a row being edited is neither closed nor
// reopened, since either would throw away what was typed.
void TFOGRENCI::ShowDetailPage()
{
    const int shown = PCKayit->currentIndex();
    for (int i = 3; i < 6; ++i)
        if (i != shown && !PageDataSet(i)->IsEditing())
            PageDataSet(i)->Close();
    TDDSet *rows = PageDataSet(shown);
    if (!rows || rows->IsEditing())
        return; // a row being typed stays
    rows->Close();
    rows->Open();
}

void TFOGRENCI::PCChange()
{
    TFStdDev::PCChange();
    // Scrolls made while the list was in front did not load any details, so the page now shown may
    // still belong to another student.
    ShowDetailPage();
}

// Returns an open set meant only for appending: the filter is there to keep existing accounts from
// being read. The set has no parent, so the caller owns it; both callers hold it in a unique_ptr.
TDDSet *TFOGRENCI::newAccounts()
{
    auto *accounts = new TDDSet(nullptr, u"tCari"_s);
    accounts->eTableName = u"OMK_CARI"_s;
    accounts->eFilter = u"CARIID=-1"_s;
    accounts->Open();
    return accounts;
}

// Posts a new account filled from the current student and writes its id into the student's CARIID.
// The student must already be in edit or insert state and is not posted here. The caller does that
// inside the same transaction, otherwise the account could stay behind without its student.
void TFOGRENCI::openAccount(TDDSet &accounts)
{
    const auto text = [this](const char *field) {
        return tDBG->FieldByName(QLatin1String(field)).AsString();
    };
    accounts.Append();
    // The id is drawn before posting because the account and the student both need it.
    const qint64 id = accounts.NextTableCounter();
    accounts.FieldByName(u"CARIID"_s).SetValue(id);
    accounts.FieldByName(u"KODU"_s).SetValue(text("Numarasi"));
    accounts.FieldByName(u"KARTNO"_s).SetValue(text("KartNo"));
    accounts.FieldByName(u"UNVANI"_s).SetValue(text("Adi") + QLatin1Char(' ') + text("Soyadi"));
    // The kind and the currency every current account has, so that the account is listed
    // and loaded with the others.
    accounts.FieldByName(u"TIP"_s).SetValue(u"CARI"_s);
    accounts.FieldByName(u"DOVIZ"_s).SetValue(FSDM->MainCurrency);
    accounts.Post();
    tDBG->FieldByName(u"CARIID"_s).SetValue(id);
}

// Saves the student, opening an account first if there is none. Returns false when the forbidden
// product row cannot be finished or when a database error has been shown; an error is thrown on
// instead if SaveErrorsRaised was already set on entry.
bool TFOGRENCI::AKaydetExecute()
{
    // A forbidden product being typed is kept with the student (one never typed is dropped).
    if (auto *lines = qobject_cast<PageLinesModel *>(DBYasakli->model());
        lines && tYasakli->Active() && !lines->finishPending())
        return false;
    // A record not being edited, or one that has its account, needs no extra step and takes the
    // standard save.
    if (!tDBG->Active() || !tDBG->IsEditing() || AccountOf() != 0)
        return TFStdDev::AKaydetExecute();
    // The typed texts are in their fields before the account takes them.
    CheckTypedTexts();
    // These checks stand before the try and the transaction: if one throws, no account has been
    // opened and the exception goes straight to the caller.
    ZorunluAlanKontrol();
    // Makes the standard save throw instead of reporting an error itself. Its return value is
    // ignored inside the lambda, so without the throw withNewAccount would commit an account for a
    // student who was not saved. The guard puts the old value back on every way out.
    const bool raised = std::exchange(SaveErrorsRaised, true);
    const auto restore = qScopeGuard([this, raised] { SaveErrorsRaised = raised; });
    try {
        withNewAccount([this] {
            // Tells the standard save that the typed texts were already checked above.
            TypedTextsChecked = true;
            TFStdDev::AKaydetExecute();
        });
    } catch (const DbError &e) {
        // The value from before the exchange decides: a caller that asked for exceptions gets this
        // one, otherwise the user sees the message here.
        if (raised)
            throw;
        FSDM->ShowError(e.message());
        return false;
    }
    return true;
}

// Opens an account for the current student and runs save in the same transaction. The save
// function must report failure by throwing DbError, because a normal return leads to the commit.
void TFOGRENCI::withNewAccount(const std::function<void()> &save)
{
    const std::unique_ptr<TDDSet> accounts(newAccounts());
    try {
        // The account and the student go together, or neither does.
        DbTransaction tx(FSDM->DB);
        openAccount(*accounts);
        save();
        tx.commit();
    } catch (const DbError &) {
        // The transaction object is destroyed before the handler runs, so the account is already
        // rolled back. The id left in the student would point to nothing, and AccountOf would
        // report an account at the next attempt, so none would be opened. Clearing it lets the
        // user simply save again.
        if (tDBG->IsEditing())
            tDBG->FieldByName(u"CARIID"_s).Clear();
        throw;
    }
}

void TFOGRENCI::ACogaltExecute()
{
    TFStdDev::ACogaltExecute();
    // Account and password belong to one student. With CARIID cleared the copy gets its own
    // account on saving; keeping it would let two students share one. The state is tested because
    // the standard action may end without a new record.
    if (tDBG->State() == DataSetState::Insert) {
        tDBG->FieldByName(u"CARIID"_s).Clear();
        tDBG->FieldByName(u"Sifre"_s).Clear();
    }
}

// Gives a new student a key before the first forbidden product refers to it. A stored student,
// even one being edited, already has its key and is left alone.
void TFOGRENCI::saveBeforeDetail()
{
    if (tDBG->State() != DataSetState::Insert)
        return;
    // The page's rows stay as they are: the row about to be added belongs to the student.
    // Only posted, so that the window stays on the record; the account goes with it.
    m_walking = true;
    // The flag must cover both the post and the return to editing: each may fire the hooks, and
    // these would reload the detail page under the row about to be added.
    const auto done = qScopeGuard([this] { m_walking = false; });
    CheckTypedTexts();
    if (AccountOf() == 0)
        withNewAccount([this] { tDBG->Post(); });
    else
        tDBG->Post();
    // Back to editing, so that the user can go on with the student's card after the early save.
    tDBG->Edit();
}

void TFOGRENCI::cardNumberChanged()
{
    const qint64 account = AccountOf();
    if (account == 0)
        return; // the account made on saving takes the number from the student
    // Written directly to the account's table, without waiting for the student to be posted. As in
    // the page filters, the 0 before the id leaves its value unchanged: 57 becomes 057.
    FSDM->RunSql(u"UPDATE OMK_CARI SET KARTNO="_s +
                 TFSDM::SqlQuote(tDBG->FieldByName(u"KartNo"_s).AsString()) + u" WHERE CARIID=0"_s +
                 QString::number(account));
}

void TFOGRENCI::HepsiniSecClick()
{
    if (!tDBG->Active())
        return;
    if (!tDBG->IsEditing())
        tDBG->Edit();
    // The five fields behind the check boxes DBHI1 to DBHI5.
    writeAtOnce(tDBG, [this] {
        for (const char *day : {"HI1", "HI2", "HI3", "HI4", "HI5"})
            tDBG->FieldByName(QLatin1String(day)).SetValue(true);
    });
}

// Stores the picture as PNG whatever its source. The encoding comes before Edit(), so a picture
// that cannot be encoded leaves the record untouched. The field is only set; the picture reaches
// the database when the student is saved.
void TFOGRENCI::setPhoto(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw DbError(u"Resim kaydedilemedi"_s);
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"Fotograf"_s).SetValue(png);
    // Needed when the record was already being edited: no state change follows then, and the old
    // picture would stay on screen.
    showPhoto();
}

// A missing photo and bytes that are not a readable image both give a null QImage, and the label
// is emptied so that it does not keep the previous student's picture.
void TFOGRENCI::showPhoto()
{
    QImage image;
    if (tDBG->Active() && (tDBG->State() == DataSetState::Insert || !tDBG->IsEmpty()))
        image = QImage::fromData(tDBG->FieldByName(u"Fotograf"_s).Value().toByteArray());
    if (image.isNull()) {
        IFotograf->clear();
        return;
    }
    // Fits the picture into the 120 by 150 label without distorting it: 300 by 300 becomes 120 by
    // 120.
    IFotograf->setPixmap(QPixmap::fromImage(
        image.scaled(IFotograf->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFOGRENCI::ResimAlClick()
{
    if (!tDBG->Active())
        return;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        throw DbError(u"Panoda resim yok"_s);
    setPhoto(image);
}

void TFOGRENCI::ResimDosyaClick()
{
    if (!tDBG->Active())
        return;
    const QString file = PromptService::current().chooseFile(
        PromptService::FileKind::Open, u"Resim Seç"_s, QString(),
        u"Resimler (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
    // Choosing no file is a normal way out and stays silent, unlike a file that cannot be read,
    // which throws.
    if (file.isEmpty())
        return;
    const QImage image(file);
    if (image.isNull())
        throw DbError(u"Resim okunamadı : "_s + file);
    setPhoto(image);
}

void TFOGRENCI::KrediYukleClick()
{
    // Without FDM the click does nothing.
    if (FDM)
        FDM->ShowCariIslemSource(-1, QString());
}

// Opens accounts for the students from the current row to the end who have none. Either all of
// them are kept or none: an exception undoes the whole run. Students with an account are skipped,
// so running it again after a success opens no second account for them.
void TFOGRENCI::TumCariAcClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // An edit in progress is saved first, since the walk below moves the cursor; if the save is
    // refused, the run does not start.
    if (tDBG->IsEditing() && !AKaydetExecute())
        return;
    // With the list in front, the row marked in the grid decides where the run starts.
    if (CurrentPage() == 0 && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    // A negative record number counts as row 0. With ten rows and the cursor on row 4, rows 4 to 9
    // are visited and 0 to 3 are left alone.
    const int from = qMax(0, tDBG->RecNo());
    // FetchedCount bounds the loop, so all rows must be loaded first or the run would end at the
    // last row fetched so far.
    tDBG->FetchAll();
    const std::unique_ptr<TDDSet> accounts(newAccounts());
    m_walking = true;
    const auto done = qScopeGuard([this] { m_walking = false; });
    try {
        // One run, one transaction: no student is left with an account that was not kept.
        DbTransaction tx(FSDM->DB);
        for (int row = from; row < tDBG->FetchedCount(); ++row) {
            tDBG->MoveTo(row);
            if (AccountOf() != 0)
                continue;
            // Editing starts before openAccount because that writes CARIID into the student; the
            // post then stores the link in the same transaction.
            tDBG->Edit();
            openAccount(*accounts);
            tDBG->Post();
        }
        tx.commit();
    } catch (...) {
        // A student may still be in editing if openAccount or Post threw; that edit is dropped
        // before the rows are read again. Without the requery, students handled earlier in the run
        // would keep showing ids of accounts the rollback removed.
        if (tDBG->IsEditing())
            tDBG->Cancel();
        tDBG->Requery(); // the rows as they stand after the rollback
        throw;
    }
    tDBG->MoveTo(from);
}
