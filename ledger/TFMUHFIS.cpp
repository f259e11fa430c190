// The voucher window: creation, the head's defaults and rules, the save, the journal lock
// and the closing rule. The lines and their tools are in TFMUHFISLines.cpp.
#include "TFMUHFIS.h"

#include <cmath>

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

#include "LedgerMarks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "VoucherLinesModel.h"
#include "dm/VoucherNumbers.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

namespace {

// The strings are what the kind box offers, what FISTURU stores and what the numbering gets as its
// kind, so a changed spelling changes data and not only the screen.
const QStringList &voucherKinds()
{
    static const QStringList kinds = {QStringLiteral("MAHSUP"), QStringLiteral("TAHSIL"), QStringLiteral("TEDIYE"),
                                      QStringLiteral("ACILIS")};
    return kinds;
}

QString nextFisNo(const QString &kind)
{
    return VoucherNumbers::ForCompany().Next(kind);
}

// Lets a branch user see the vouchers of the own branch and those without a branch: for branch 01
// a row with 01, null or an empty code passes, one with 02 does not. The outer brackets let
// showEvent join it to another condition with AND.
QString branchCondition()
{
    const QString q = TFSDM::SqlQuote(FSDM->UserBranchCode);
    return QStringLiteral("((SKODU=") + q + QStringLiteral(") OR (SKODU IS NULL) OR (SKODU=''))");
}

QString journalRefusal(const QDate &date, const QDate &lastJournal)
{
    return WorkstationLocale::dateText(date) + QStringLiteral(" tarihine fiş girişi yapılamaz.") + QStringLiteral("\n\r")
           + QStringLiteral("(") + WorkstationLocale::dateText(lastJournal)
           + QStringLiteral(" tarihine Yevmiye numaralandırması yapılmış)");
}

const QString kOutsidePeriod = QStringLiteral("Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz.");
const QString kUnbalanced = QStringLiteral("Borç ve Alacak Toplamları Eşit Olmalıdır");
const QString kLockedChange = QStringLiteral("Bu fişe yevmiye madde numarası verilmiş değiştirilemez.");
const QString kLockedDelete = QStringLiteral("Bu fişe yevmiye madde numarası verilmiş silinemez.");

} // namespace

// LineRules takes a reference to the dataset behind tHESAPISL, so tHESAPISL has to be initialised
// before it. C++ follows the order of declaration in the class, not the order written here; keep
// that in mind when moving members.
TFMUHFIS::TFMUHFIS()
    : TFStdDev(nullptr, QStringLiteral("FMUHFIS")), tHESAPISL(new TDDSet(this, QStringLiteral("tHESAPISL"))),
      HeadRules(*tDBG), LineRules(*tHESAPISL)
{
    setWindowTitle(QStringLiteral("Muhasebe Fişleri Listesi"));

    // Heads: the voucher id first, as the window hands it back as its picked value.
    tDBG->eTableName = QStringLiteral("FIS");
    tDBG->eOrder = QStringLiteral("TARIH,FISNO");
    tDBG->eColumns = QStringLiteral("[COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,BELGENO,SKODU,"
                                    "OZELKOD,YETKILI,KULLANAN,YEVNO,KASAID,DEGISTIREN");
    // Posted heads and lines wait in a batch until the save sends them, which is why
    // AKaydetExecute asks UpdatesPending and leaveLockedVoucher calls CancelUpdates besides
    // Cancel.
    tDBG->CachedUpdates = true;
    // The four calculated fields are not in eColumns; tDBGCalcFields fills them from the head's
    // sums and from m_branches.
    tDBG->AddField(QStringLiteral("BBAKIYE"), ColumnType::Float, FieldKind::Calculated);
    tDBG->AddField(QStringLiteral("ABAKIYE"), ColumnType::Float, FieldKind::Calculated);
    tDBG->AddField(QStringLiteral("SUBEADI"), ColumnType::Text, FieldKind::Calculated, 50);
    tDBG->AddField(QStringLiteral("RPRUNVAN"), ColumnType::Text, FieldKind::Calculated, 50);
    SetListDataSet(tDBG);

    // Lines of the current head; KODU comes from the view and is never written.
    TFDM::AddVoucherLineFields(*tHESAPISL);
    tHESAPISL->AddField(QStringLiteral("MASMERID"), ColumnType::Integer);
    tHESAPISL->AddField(QStringLiteral("DEGISTIREN"), ColumnType::Text, FieldKind::Data, 50);
    tHESAPISL->AddField(QStringLiteral("KODU"), ColumnType::Text, FieldKind::Data, 40).Stored = false;
    tHESAPISL->AddField(QStringLiteral("HESAPKODU"), ColumnType::Text, FieldKind::Calculated, 30);
    tHESAPISL->AddField(QStringLiteral("HESAPADI"), ColumnType::Text, FieldKind::Calculated, 100);
    tHESAPISL->AddField(QStringLiteral("HESAPDVZ"), ColumnType::Text, FieldKind::Calculated, 5);
    tHESAPISL->AddField(QStringLiteral("MASMERADI"), ColumnType::Text, FieldKind::Calculated, 40);
    tHESAPISL->AddField(QStringLiteral("YAZIDEGER"), ColumnType::Text, FieldKind::Calculated, 250);
    tHESAPISL->eTableName = QStringLiteral("OMK_HESAPISL");
    tHESAPISL->eOrder = QStringLiteral("KODU");
    tHESAPISL->CachedUpdates = true;
    SetLinesDataSet(tHESAPISL);

    bindHandlers();
    buildRecordPage();
    buildLineTools();
    FormCreate();

    // Window creation: favourites, the bold font, the branch's end accounts.
    LoadFavourites();
    if (FSDM->GetSetting(QStringLiteral("Muhasebe Fisi"), QStringLiteral("Fiste Koyu Font Kullan"), QStringLiteral("0"))
        == QLatin1String("1")) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }
    readBranches();
    ReadAccounts();
}

TFMUHFIS::~TFMUHFIS() = default;

// ---------------------------------------------------------------------------- wiring

void TFMUHFIS::watchControl(QWidget *control, FieldRules &rules)
{
    // The control has written its value by the time these come; the rules see it then.
    const auto check = [this, &rules] { FSDM->RunShowingErrors([&rules] { rules.Check(); }); };
    // A line edit reports when its editing ends, a combo box when the user picks an entry;
    // activated is not sent for changes made by code, so loading a record into a combo box does
    // not run the rules. A control of neither class is connected to nothing. The rules are held by
    // reference and must outlive the control.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, check);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::activated, this, check);
}

// Ties both datasets to the window's methods. Wherever the row in view or its state changes,
// Remember is called, so that the next Check starts from the values of that row and not from those
// of the row before. The rules added at the end of each half run through Check or Set, not through
// a plain SetValue on a field.
void TFMUHFIS::bindHandlers()
{
    TDDSet &h = *tDBG;
    h.OnNewRecord = [this](TDDSet &d) { tDBGNewRecord(d); };
    h.BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    h.OnCalcFields = [this](TDDSet &d) { tDBGCalcFields(d); };
    h.AfterEdit = [this](TDDSet &) { HeadRules.Remember(); };
    h.AfterScroll = [this](TDDSet &) { HeadRules.Remember(); };
    h.AfterCancel = [this](TDDSet &) {
        // The new head is gone with the cancel. Were the flag left on, a later save of an existing
        // voucher would skip the check of its stored date and the DEGISTIREN stamp.
        NewVoucher = false;
        HeadRules.Remember();
    };
    h.AfterPost = [this](TDDSet &) { HeadRules.Remember(); };
    h.FieldLabels = {{QStringLiteral("FISTURU"), QStringLiteral("Fiştürü")},
                     {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")},
                     {QStringLiteral("YETKILI"), QStringLiteral("Yetkili")},
                     {QStringLiteral("DBORC"), QStringLiteral("Dvz.Borç")},
                     {QStringLiteral("DALACAK"), QStringLiteral("Dvz.Alacak")}};
    h.AfterOpen = [this](TDDSet &) {
        // Columns of the list: hidden ones stay in the dataset for the reports.
        for (const char *hidden : {"COUNTER", "OZELKOD", "YETKILI", "KULLANAN", "YEVNO", "BBAKIYE", "ABAKIYE",
                                   "KASAID", "SUBEADI", "RPRUNVAN", "DEGISTIREN"}) {
            // A field the grid has no column for gives a negative number and is passed over.
            const int column = DBG->columnOfField(QString::fromLatin1(hidden));
            if (column >= 0)
                DBG->setColumnVisible(column, false);
        }
    };
    // A voucher's delete takes its lines along. Every voucher of a delete is checked, as
    // several selected ones go at once.
    h.BeforeDelete = [](TDDSet &d) {
        // The last numbered day itself is closed too: with the journal done up to the 10th, a
        // voucher of the 10th is refused and one of the 11th may go. The throw comes before the
        // DELETE, so a refused voucher keeps its lines.
        const QDate date = d.FieldByName(QStringLiteral("TARIH")).AsDate();
        if (date.isValid() && date <= LastJournalDate())
            throw DbError(kLockedDelete);
        // Plain SQL instead of tHESAPISL, because that dataset holds the lines of one head, while
        // this runs for each voucher of a multiple delete.
        FSDM->DB.exec(QStringLiteral("DELETE FROM OMK_HESAPISL WHERE FISCOUNTER=")
                      + QString::number(d.FieldByName(QStringLiteral("COUNTER")).AsInteger()));
    };
    HeadRules.Add(QStringLiteral("FISTURU"), [this](TField &f, const QVariant &) { tDBGFISTURUValidate(f); });
    HeadRules.Add(QStringLiteral("TARIH"), [this](TField &f, const QVariant &) { tDBGTARIHValidate(f); });

    TDDSet &l = *tHESAPISL;
    // The filter is built only while the lines open, so after a move to another head they must be
    // opened again to follow it. A head being edited counts even without a record number. With no
    // head at all the filter asks for FISCOUNTER = 0.
    l.BeforeOpen = [this](TDDSet &d) {
        const qint64 counter = tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing())
                                   ? tDBG->FieldByName(QStringLiteral("COUNTER")).AsInteger()
                                   : 0;
        d.eFilter = QStringLiteral("FISCOUNTER = ") + QString::number(counter);
    };
    l.OnNewRecord = [this](TDDSet &d) { tHESAPISLNewRecord(d); };
    l.BeforePost = [this](TDDSet &d) { tHESAPISLBeforePost(d); };
    l.AfterPost = [this](TDDSet &d) { tHESAPISLAfterPost(d); };
    l.AfterDelete = [this](TDDSet &d) { tHESAPISLAfterDelete(d); };
    l.OnCalcFields = [this](TDDSet &d) { tHESAPISLCalcFields(d); };
    l.AfterEdit = [this](TDDSet &) { LineRules.Remember(); };
    l.AfterScroll = [this](TDDSet &) { LineRules.Remember(); };
    l.AfterCancel = [this](TDDSet &) { LineRules.Remember(); };
    // Totalling writes the sums into the head and puts a browsing head into editing for it. A
    // voucher can therefore be in editing although nobody has typed anything, merely because its
    // lines were opened.
    l.AfterOpen = [this](TDDSet &) { TotalVoucherLines(); };
    LineRules.Add(QStringLiteral("HESAPID"), [this](TField &f, const QVariant &) { tHESAPISLHESAPIDValidate(f); });
    LineRules.Add(QStringLiteral("BORC"), [this](TField &f, const QVariant &) { tHESAPISLBORCValidate(f); });
    LineRules.Add(QStringLiteral("ALACAK"), [this](TField &f, const QVariant &) { tHESAPISLALACAKValidate(f); });
    LineRules.Add(QStringLiteral("DBORC"), [this](TField &f, const QVariant &) { tHESAPISLDBORCValidate(f); });
    LineRules.Add(QStringLiteral("DALACAK"), [this](TField &f, const QVariant &) { tHESAPISLDALACAKValidate(f); });
    LineRules.Add(QStringLiteral("KUR"), [this](TField &f, const QVariant &) { tHESAPISLKURValidate(f); });
}

// Builds the head editors, the totals and the line grid. It has to run before anything that uses
// m_linesModel or the total boxes; showTotals and setToolsEnabled test for null because they can
// be reached earlier.
void TFMUHFIS::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(QStringLiteral("PFisBaslik"));
    auto *g = new QGridLayout(head);
    auto label = [head](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, head);
        l->setBuddy(buddy);
        return l;
    };
    DBTarih = new TDBDateEdit(head);
    DBTarih->setObjectName(QStringLiteral("DBTarih"));
    DBFisTuru = new TDBComboBox(head);
    DBFisTuru->setObjectName(QStringLiteral("DBFisTuru"));
    DBFisTuru->setEditable(false);
    DBFisTuru->setItems(voucherKinds());
    DBFisTuruText = new TDBEdit(head);
    DBFisTuruText->setObjectName(QStringLiteral("DBFisTuruText"));
    DBFisTuruText->setReadOnly(true);
    DBAciklama = new TDBComboBox(head);
    DBAciklama->setObjectName(QStringLiteral("DBAciklama"));
    DBAciklama->setEditable(true);
    BtnAciklamaEkle = new QPushButton(QStringLiteral("Bu Açıklamayı Listeye Ekle"), head);
    BtnAciklamaEkle->setObjectName(QStringLiteral("BtnAciklamaEkle"));
    BtnAciklamaEkle->setAutoDefault(false);
    DBSube = new TDBLookupComboBox(head);
    DBSube->setObjectName(QStringLiteral("DBSube"));
    DBSube->setKeyFieldNames(QStringLiteral("SUBEKODU"));
    DBSube->setListFieldNames(QStringLiteral("SUBEADI"));
    DBSube->setListSql(QStringLiteral("SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"));
    DBCounter = new TDBEdit(head);
    DBCounter->setObjectName(QStringLiteral("DBCounter"));
    // The lines carry this value in FISCOUNTER, so it is shown but not typed: a changed counter
    // would part the voucher from its lines.
    DBCounter->setReadOnly(true);
    DBFisNo = new TDBEdit(head);
    DBFisNo->setObjectName(QStringLiteral("DBFisNo"));
    DBOzelKod = new TDBEdit(head);
    DBOzelKod->setObjectName(QStringLiteral("DBOzelKod"));
    DBYevNo = new TDBEdit(head);
    DBYevNo->setObjectName(QStringLiteral("DBYevNo"));
    DBYevNo->setEnabled(false);
    DBBelgeNo = new TDBEdit(head);
    DBBelgeNo->setObjectName(QStringLiteral("DBBelgeNo"));

    const struct {
        DBControl *control;
        const char *field;
    } bindings[] = {{DBTarih, "TARIH"},     {DBFisTuru, "FISTURU"}, {DBFisTuruText, "FISTURU"},
                    {DBAciklama, "ACIKLAMA"}, {DBSube, "SKODU"},    {DBCounter, "COUNTER"},
                    {DBFisNo, "FISNO"},     {DBOzelKod, "OZELKOD"}, {DBYevNo, "YEVNO"},
                    {DBBelgeNo, "BELGENO"}};
    for (const auto &b : bindings)
        b.control->bind(tDBG, QString::fromLatin1(b.field));
    // A change in one of these controls runs the whole of HeadRules, not only the rule of its own
    // field.
    for (QWidget *w : std::initializer_list<QWidget *>{DBTarih, DBFisTuru, DBAciklama, DBSube})
        watchControl(w, HeadRules);

    g->addWidget(label(QStringLiteral("Tarih"), DBTarih), 0, 0);
    g->addWidget(DBTarih, 0, 1);
    g->addWidget(label(QStringLiteral("&Fiş Türü"), DBFisTuru), 0, 2);
    g->addWidget(DBFisTuru, 0, 3);
    // Same cell as DBFisTuru on purpose; showEvent hides this read-only twin so that the two do
    // not cover each other.
    g->addWidget(DBFisTuruText, 0, 3);
    g->addWidget(label(QStringLiteral("Counter: "), DBCounter), 0, 4);
    g->addWidget(DBCounter, 0, 5);
    g->addWidget(label(QStringLiteral("Açıklama"), DBAciklama), 1, 0);
    g->addWidget(DBAciklama, 1, 1, 1, 3);
    g->addWidget(BtnAciklamaEkle, 1, 4, 1, 2);
    g->addWidget(label(QStringLiteral("Şube Kodu"), DBSube), 2, 0);
    g->addWidget(DBSube, 2, 1);
    g->addWidget(label(QStringLiteral("Fiş No"), DBFisNo), 2, 2);
    g->addWidget(DBFisNo, 2, 3);
    g->addWidget(label(QStringLiteral("Yevm.No"), DBYevNo), 2, 4);
    g->addWidget(DBYevNo, 2, 5);
    g->addWidget(label(QStringLiteral("ÖzelKod"), DBOzelKod), 3, 0);
    g->addWidget(DBOzelKod, 3, 1);
    g->addWidget(label(QStringLiteral("BelgeNo"), DBBelgeNo), 3, 2);
    g->addWidget(DBBelgeNo, 3, 3);
    auto *p3 = static_cast<QVBoxLayout *>(Panel3->layout());
    p3->insertWidget(0, head);
    connect(BtnAciklamaEkle, &QPushButton::clicked, this,
            [this] { FSDM->RunShowingErrors([this] { AddFavouriteDescription(); }); });

    // Totals under the lines: two rows, every box wide enough for the largest amount.
    auto *t = new QGridLayout(PAltToplam);
    t->setContentsMargins(0, 0, 0, 0);
    auto readOnlyBox = [this](const char *name) {
        auto *e = new QLineEdit(PAltToplam);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        // Measured as text of the workstation's locale, so that the minus sign, the group
        // separators and the decimals all count towards the width.
        const QString widest = WorkstationLocale::locale().toString(-999999999.99, 'f', 2);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(widest) + 16);
        return e;
    };
    EToplamBorc = readOnlyBox("EToplamBorc");
    EToplamAlacak = readOnlyBox("EToplamAlacak");
    EBakiyeBorc = readOnlyBox("EBakiyeBorc");
    EBakiyeAlacak = readOnlyBox("EBakiyeAlacak");
    EBorcBakiye = readOnlyBox("EBorcBakiye");
    EAlacakBakiye = readOnlyBox("EAlacakBakiye");
    BtnBakiyeGoster = new QPushButton(QStringLiteral("&Bakiye Göster"), PAltToplam);
    BtnBakiyeGoster->setObjectName(QStringLiteral("BtnBakiyeGoster"));
    BtnBakiyeGoster->setAutoDefault(false);
    connect(BtnBakiyeGoster, &QPushButton::clicked, this,
            [this] { FSDM->RunShowingErrors([this] { ShowBalance(); }); });
    t->addWidget(BtnBakiyeGoster, 0, 0);
    t->addWidget(new QLabel(QStringLiteral("Borç Bakiye"), PAltToplam), 0, 1);
    t->addWidget(EBorcBakiye, 0, 2);
    t->addWidget(new QLabel(QStringLiteral("Alacak Bakiye"), PAltToplam), 0, 3);
    t->addWidget(EAlacakBakiye, 0, 4);
    t->addWidget(new QLabel(QStringLiteral("TOPLAM"), PAltToplam), 1, 1, Qt::AlignRight);
    t->addWidget(EToplamBorc, 1, 2);
    t->addWidget(EToplamAlacak, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("BAKİYE"), PAltToplam), 2, 1, Qt::AlignRight);
    t->addWidget(EBakiyeBorc, 2, 2);
    t->addWidget(EBakiyeAlacak, 2, 4);
    t->setColumnStretch(5, 1);
    PAltToplam->show();

    // The line grid: the window's own model, so that cells can be typed.
    const QList<VoucherLinesModel::Column> columns = {
        {QStringLiteral("HESAPKODU"), QStringLiteral("Kodu"), true},
        {QStringLiteral("HESAPADI"), QStringLiteral("Hesap Adı"), true},
        {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), true},
        {QStringLiteral("BORC"), QStringLiteral("Borç"), true},
        {QStringLiteral("ALACAK"), QStringLiteral("Alacak"), true},
        {QStringLiteral("DBORC"), QStringLiteral("D. Borç"), true},
        {QStringLiteral("DALACAK"), QStringLiteral("D. Alacak"), true},
        {QStringLiteral("KUR"), QStringLiteral("Kur"), true},
        {QStringLiteral("HESAPDVZ"), QStringLiteral("Döviz"), false},
        {QStringLiteral("MASMERADI"), QStringLiteral("Masraf Merkezi"), false},
        {QStringLiteral("COUNTER"), QStringLiteral("COUNTER"), false},
        {QStringLiteral("HESAPID"), QStringLiteral("HESAPID"), false},
        {QStringLiteral("MBORC"), QStringLiteral("MBORC"), false},
        {QStringLiteral("MALACAK"), QStringLiteral("MALACAK"), false},
        {QStringLiteral("FISCOUNTER"), QStringLiteral("FISCOUNTER"), false},
        {QStringLiteral("OZELKOD"), QStringLiteral("OZELKOD"), false},
        {QStringLiteral("KAPANAN"), QStringLiteral("KAPANAN"), false},
        {QStringLiteral("VADE"), QStringLiteral("VADE"), false},
        {QStringLiteral("YEVNO"), QStringLiteral("YEVNO"), false},
        {QStringLiteral("KAYITID"), QStringLiteral("KAYITID"), false},
        {QStringLiteral("MASMERID"), QStringLiteral("MASMERID"), false},
        {QStringLiteral("YAZIDEGER"), QStringLiteral("YAZIDEGER"), false},
    };
    // The model passes typed cells to this function instead of writing them itself. SetLineField
    // then takes the value, and an error on the way is shown here and does not travel back into
    // the view.
    m_linesModel = new VoucherLinesModel(
        tHESAPISL, columns,
        [this](int row, const QString &field, const QVariant &value) {
            FSDM->RunShowingErrors([&] {
                // A row number equal to FetchedCount means the new line below the stored ones.
                // With three lines fetched, typing into row 1 moves there and edits it, while
                // typing into row 3 appends. If a new line is already being edited, neither branch
                // runs and the value goes into that line.
                if (row != tHESAPISL->RecNo() && row < tHESAPISL->FetchedCount())
                    tHESAPISL->MoveTo(row);
                if (!tHESAPISL->IsEditing()) {
                    if (row >= tHESAPISL->FetchedCount())
                        tHESAPISL->Append();
                    else
                        tHESAPISL->Edit();
                }
                // Code and name are calculated from the account, so neither can be written. Their
                // delegates hand over the account's id, which belongs in HESAPID whichever of the
                // two columns was used.
                const bool account = field == QLatin1String("HESAPKODU") || field == QLatin1String("HESAPADI");
                SetLineField(account ? QStringLiteral("HESAPID") : field, value);
            });
        },
        this);
    RDBD->setModel(m_linesModel);
    // Position decides here: the first ten entries of the list above, HESAPKODU to MASMERADI, are
    // shown and the rest hidden. The delegates below likewise count on code being column 0 and
    // name column 1, so a new column put in between shifts all of this.
    for (int c = 0; c < columns.size(); ++c)
        RDBD->setColumnVisible(c, c < 10);
    // The list is made from m_accounts when the delegate asks for it and not once at creation, so
    // accounts read again later appear without a new delegate. Pairs sort by their text first and
    // by id only among equal texts.
    auto *codes = new AccountColumnDelegate(
        [this] {
            QList<QPair<QString, qint64>> list;
            for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
                list << qMakePair(AccountText(it.key()), it.key());
            std::sort(list.begin(), list.end());
            return list;
        },
        RDBD);
    // Here the name leads, so the list is sorted by name, and the code in brackets tells accounts
    // of the same name apart. The text is cut at 100 characters.
    auto *names = new AccountColumnDelegate(
        [this] {
            QList<QPair<QString, qint64>> list;
            for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
                list << qMakePair((it->name + QStringLiteral(" (") + it->code + QLatin1Char(')')).left(100), it.key());
            std::sort(list.begin(), list.end());
            return list;
        },
        RDBD);
    RDBD->setItemDelegateForColumn(0, codes);
    RDBD->setItemDelegateForColumn(1, names);
    RDBD->setFilterRowVisible(false);
    RDBD->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    RDBD->setScriptedRowHandler([this](const QVariantMap &values) {
        return FSDM->RunShowingErrors([this, &values] { AppendLineValues(values); });
    });
    // If StartLine throws, made keeps its false and the grid learns that there is no new line to
    // go to.
    RDBD->setNewLineHandler([this] {
        bool made = false;
        FSDM->RunShowingErrors([&] { made = StartLine(); });
        return made;
    });
    // The grid's columns share its width, so that they grow with the window.
    RDBD->setFitColumnsToWidth(true);
    RDBD->installEventFilter(this);
    // The totals follow every typed cell, not only the posted lines.
    connect(m_linesModel, &QAbstractItemModel::modelReset, this, [this] { showTotals(); });
    connect(m_linesModel, &QAbstractItemModel::dataChanged, this, [this] { showTotals(); });
    connect(m_linesModel, &QAbstractItemModel::rowsInserted, this, [this] { showTotals(); });
    connect(m_linesModel, &QAbstractItemModel::rowsRemoved, this, [this] { showTotals(); });
}

// Keeps name and ADRES2 of each branch by its code, so that tDBGCalcFields needs no query for
// every head it calculates. Clearing first drops branches that have left the table since the last
// reading.
void TFMUHFIS::readBranches()
{
    m_branches.clear();
    QSqlQuery q = FSDM->DB.exec(QStringLiteral("SELECT SUBEKODU,SUBEADI,ADRES2 FROM SUBELER"));
    while (q.next())
        m_branches.insert(q.value(0).toString(), qMakePair(q.value(1).toString(), q.value(2).toString()));
}

// ---------------------------------------------------------------------------- showing

void TFMUHFIS::showEvent(QShowEvent *event)
{
    // While m_showing is set, a further show does not repeat this block. Rate column, filter and
    // branch rights are set before the base class gets the event.
    if (!event->spontaneous() && !m_showing) {
        m_showing = true;
        const QString rate = FSDM->GetSetting(QStringLiteral("Fis"), QStringLiteral("Fiste Kullanilacak Doviz"),
                                              QStringLiteral("KUR3"))
                                 .trimmed();
        RateColumn = rate.isEmpty() ? QStringLiteral("KUR3") : rate;
        AMasrafMerkezleri->setVisible(false);
        if (!FSDM->UserBranchCode.isEmpty()) {
            const QString condition = branchCondition();
            // The test keeps the condition from being added twice. An existing filter A becomes A
            // AND the condition; an empty or blank one is replaced, as a leading AND would not be
            // valid SQL.
            if (!tDBG->eFilter.contains(condition))
                tDBG->eFilter = tDBG->eFilter.trimmed().isEmpty() ? condition
                                                                   : tDBG->eFilter + QStringLiteral(" AND ") + condition;
            DBSube->setEnabled(false);
            FSDM->UserBranchFilter = condition;
        } else {
            DBSube->setEnabled(true);
            // An always true condition instead of an empty text, so that it can be joined with AND
            // like a real branch condition.
            FSDM->UserBranchFilter = QStringLiteral(" 1=1 ");
        }
    }
    TFStdDev::showEvent(event);
    if (!event->spontaneous()) {
        DBFisTuruText->hide();
        // Read again at each such show, so a changed setting takes effect without building the
        // window anew. Any value other than 1 keeps the number read-only.
        DBFisNo->setReadOnly(FSDM->GetSetting(QStringLiteral("Muhasebe Fisi"),
                                              QStringLiteral("Fis Girisinde Fisnosu Elle Girilebilsin"),
                                              QStringLiteral("0"))
                             != QLatin1String("1"));
        // A voucher opened from the chart has not passed through AYenileExecute or the previous
        // and next actions, which otherwise apply the lock.
        if (LedgerMarks::VoucherOpenedFromChart)
            ApplyJournalLock();
        showTotals();
    }
}

// ------------------------------------------------------------------------------- head

QDate TFMUHFIS::voucherDate() const
{
    return tDBG->Active() ? tDBG->FieldByName(QStringLiteral("TARIH")).AsDate() : QDate();
}

// Every new head gets its user and its counter, a copy included, as two vouchers must not share a
// counter. The defaults below are for a blank voucher only: while CopyRunning is set the method
// ends before them.
void TFMUHFIS::tDBGNewRecord(TDDSet &d)
{
    d.FieldByName(QStringLiteral("YETKILI")).SetValue(FSDM->UserCode);
    d.FieldByName(QStringLiteral("COUNTER")).SetValue(FSDM->NextCounterValue(QStringLiteral("MUHFIS")));
    if (CopyRunning)
        return;
    d.FieldByName(QStringLiteral("FISTURU")).SetValue(QStringLiteral("MAHSUP"));
    QDate today = FSDM->GetProgramDate();
    // Holds the proposed date inside the working period: a program date three days after the
    // period's end gives its last day, one before the start gives the first day. A bound that is
    // not valid limits nothing.
    if (FSDM->PeriodStart.isValid() && today < FSDM->PeriodStart)
        today = FSDM->PeriodStart;
    if (FSDM->PeriodEnd.isValid() && today > FSDM->PeriodEnd)
        today = FSDM->PeriodEnd;
    d.FieldByName(QStringLiteral("TARIH")).SetValue(today);
    // After FISTURU, since the number is drawn for that kind.
    d.FieldByName(QStringLiteral("FISNO")).SetValue(nextFisNo(d.FieldByName(QStringLiteral("FISTURU")).AsString()));
    if (!FSDM->UserBranchCode.isEmpty())
        d.FieldByName(QStringLiteral("SKODU")).SetValue(FSDM->UserBranchCode);
    NewVoucher = true;
    // The defaults were set past the rules. Remembering them now makes them the starting point, so
    // that the next Check does not take them for changes made by the user.
    HeadRules.Remember();
}

// Another kind means another number, so whatever stood in FISNO is replaced, a number typed by
// hand included. It is still only a proposal; AKaydetExecute settles it under the numbering lock.
void TFMUHFIS::tDBGFISTURUValidate(TField &field)
{
    tDBG->FieldByName(QStringLiteral("FISNO")).SetValue(nextFisNo(field.AsString()));
}

// Refuses days up to the last journal numbering first, then days outside the working period. An
// empty date passes here and is refused at the save. QDate sorts an invalid date before every
// valid one, so an invalid last day closes nothing.
void TFMUHFIS::tDBGTARIHValidate(TField &field)
{
    const QDate date = field.AsDate();
    const QDate last = LastJournalDate();
    if (date.isValid() && last >= date)
        throw DbError(journalRefusal(date, last));
    if (date.isValid()
        && ((FSDM->PeriodStart.isValid() && date < FSDM->PeriodStart)
            || (FSDM->PeriodEnd.isValid() && date > FSDM->PeriodEnd)))
        throw DbError(kOutsidePeriod);
    // Only a head with an accepted date gets its lines opened. Their filter takes the head's
    // counter, which tDBGNewRecord has set by then.
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
}

// The way for code to change a head field: Set works through HeadRules, whereas SetValue on the
// field would pass them by.
void TFMUHFIS::SetHeadField(const QString &fieldName, const QVariant &value)
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    HeadRules.Set(fieldName, value);
    showTotals();
}

void TFMUHFIS::tDBGBeforePost(TDDSet &)
{
    // Brings the head's sums up to date with the lines before it is posted; during a copy the sums
    // are left alone.
    if (!CopyRunning)
        TotalVoucherLines();
}

// The two balances are the same amount with opposite signs: debit 150 and credit 100 give BBAKIYE
// 50 and ABAKIYE -50. An unknown branch code yields an empty pair, and both texts are then blank.
void TFMUHFIS::tDBGCalcFields(TDDSet &d)
{
    const double debit = d.FieldByName(QStringLiteral("BORC")).AsFloat();
    const double credit = d.FieldByName(QStringLiteral("ALACAK")).AsFloat();
    d.FieldByName(QStringLiteral("BBAKIYE")).SetValue(debit - credit);
    d.FieldByName(QStringLiteral("ABAKIYE")).SetValue(credit - debit);
    const auto branch = m_branches.value(d.FieldByName(QStringLiteral("SKODU")).AsString());
    d.FieldByName(QStringLiteral("SUBEADI")).SetValue(branch.first);
    d.FieldByName(QStringLiteral("RPRUNVAN")).SetValue(branch.second);
}

bool TFMUHFIS::linesEditing() const
{
    return tHESAPISL->IsEditing();
}

// Sums the lines as the user sees them, with the one being typed. FetchAll comes first because
// FetchedCount covers only rows already loaded. Example: stored debits 100 and 50, the second
// being edited to 80; the loop skips that row and adds 100, then the edit buffer adds 80, making
// 180.
void TFMUHFIS::sumLines(double &debitTotal, double &creditTotal)
{
    TDDSet &l = *tHESAPISL;
    l.FetchAll();
    const int debitField = l.FieldIndex(QStringLiteral("BORC"));
    const int creditField = l.FieldIndex(QStringLiteral("ALACAK"));
    // Summed in long double, which has at least the precision of double, and rounded once at the
    // end.
    long double debit = 0, credit = 0;
    for (int row = 0; row < l.FetchedCount(); ++row) {
        // The stored value of the edited row is out of date and its buffer is added below;
        // counting both would double the line. A line in Insert replaces no stored row, so nothing
        // is skipped for it.
        if (l.State() == DataSetState::Edit && row == l.RecNo())
            continue;
        debit += l.ValueAt(row, debitField).toDouble();
        credit += l.ValueAt(row, creditField).toDouble();
    }
    if (l.IsEditing()) {
        debit += l.Fields(debitField).AsFloat();
        credit += l.Fields(creditField).AsFloat();
    }
    debitTotal = double(debit);
    creditTotal = double(credit);
}

// Sums the lines into the window's totals and the head. Difference is the distance without a sign:
// 120 against 150 gives 30 either way round. With closed lines nothing changes, so the sums
// already in the head stay.
void TFMUHFIS::TotalVoucherLines()
{
    if (!tHESAPISL->Active())
        return;
    sumLines(DebitTotal, CreditTotal);
    Difference = DebitTotal > CreditTotal ? DebitTotal - CreditTotal : CreditTotal - DebitTotal;
    if (!tDBG->Active())
        return;
    // A head that is merely browsed must go into editing to take the sums, which also marks the
    // voucher as one to be saved. Without a current record there is nothing to edit.
    if (tDBG->State() == DataSetState::Browse) {
        if (tDBG->RecNo() < 0)
            return;
        tDBG->Edit();
    }
    tDBG->FieldByName(QStringLiteral("BORC")).SetValue(DebitTotal);
    tDBG->FieldByName(QStringLiteral("ALACAK")).SetValue(CreditTotal);
    showTotals();
}

void TFMUHFIS::showTotals()
{
    // Dataset and model events can arrive before buildRecordPage has made the boxes.
    if (!EToplamBorc)
        return;
    double debit = 0, credit = 0;
    // On the record page the lines are summed afresh, typed values included; elsewhere the sums
    // stored in the head are enough. Unlike TotalVoucherLines this only reads and never starts an
    // edit.
    if (CurrentPage() == 1 && tHESAPISL->Active()) {
        sumLines(debit, credit);
    } else if (tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing())) {
        debit = tDBG->FieldByName(QStringLiteral("BORC")).AsFloat();
        credit = tDBG->FieldByName(QStringLiteral("ALACAK")).AsFloat();
    }
    const auto money = [](double v) { return WorkstationLocale::locale().toString(v, 'f', 2); };
    EToplamBorc->setText(money(debit));
    EToplamAlacak->setText(money(credit));
    EBakiyeBorc->setText(money(debit - credit));
    EBakiyeAlacak->setText(money(credit - debit));
}

// ------------------------------------------------------------------------------- save

bool TFMUHFIS::AKaydetExecute()
{
    // The order matters: checks that need no other workstation come first, then the transaction
    // with the numbering lock, the final number, the date checks, the base save and the commit. A
    // failed check leaves by DbError, a save refused by the database is shown here and returns
    // false, and true comes only after the commit or from the base save of an unchanged voucher.
    TDDSet &head = *tDBG;
    CheckTypedTexts();
    // Lines that changed have put their head into editing; a browsing head has nothing to save
    // unless a save the database refused left its batch behind, which goes through the checks
    // again like any change.
    if (!head.IsEditing()) {
        if (!head.UpdatesPending() && !tHESAPISL->UpdatesPending())
            return TFStdDev::AKaydetExecute();
        head.Edit();
    }
    // The local Cursor ends the wait cursor in its destructor, so every return and every throw
    // below restores it.
    TFSDM::BeginWaitCursor();
    struct Cursor {
        ~Cursor() { TFSDM::EndWaitCursor(); }
    } cursor;
    TField &date = head.FieldByName(QStringLiteral("TARIH"));
    if (date.IsNull())
        throw DbError(QStringLiteral("Tarih Girilmesi Zorunludur"));
    if (head.FieldByName(QStringLiteral("SKODU")).AsString().trimmed().isEmpty())
        throw DbError(QStringLiteral("Sube Kodu Girilmesi Zorunludur"));
    HeadRules.Check();
    CheckVoucherLines();
    // Sums again just before the comparison, so that the balance is judged on the present lines
    // and not on sums stored earlier.
    TotalVoucherLines();
    // Amounts are doubles shown with two decimals, so an exact comparison could fail on rounding
    // alone. Half a hundredth separates the cases: 100.00 against 100.004 passes, 100.00 against
    // 100.01 is refused.
    if (std::fabs(head.FieldByName(QStringLiteral("BORC")).AsFloat() - head.FieldByName(QStringLiteral("ALACAK")).AsFloat())
        > 0.005)
        throw DbError(kUnbalanced);

    // From the number check to the write the voucher numbering of every workstation waits,
    // so that no two vouchers of a branch leave with one number.
    DbTransaction tx(FSDM->DB);
    const VoucherNumbers numbers = VoucherNumbers::ForCompany();
    numbers.Lock();
    TField &number = head.FieldByName(QStringLiteral("FISNO"));
    const QString free = numbers.Free(head.FieldByName(QStringLiteral("FISTURU")).AsString(), number.AsString(),
                                      head.FieldByName(QStringLiteral("COUNTER")).AsInteger());
    // Written only when it differs, so a number that still stands is not set again.
    if (free != number.AsString())
        number.SetValue(free);
    LedgerMarks::VoucherOpenedFromChart = false;
    const QDate d = date.AsDate();
    // The rule on TARIH sees dates that pass through HeadRules; this also covers a date set
    // directly, as tDBGNewRecord does.
    if ((FSDM->PeriodStart.isValid() && d < FSDM->PeriodStart) || (FSDM->PeriodEnd.isValid() && d > FSDM->PeriodEnd))
        throw DbError(kOutsidePeriod);
    // Journal-numbered days stay closed whichever way the voucher reached them.
    const QDate last = LastJournalDate();
    // Looks at the date the voucher had in the database. With the journal numbered up to the 10th,
    // a voucher of the 8th moved to the 12th would pass the check of its new date below, yet it
    // belongs to a closed day and is refused here. A new voucher has no stored date to look at.
    if (!NewVoucher && head.State() == DataSetState::Edit) {
        const QDate stored = SqlConnection::fromStored(date.OldValue(), ColumnType::Date).toDate();
        if (stored.isValid() && stored <= last)
            throw DbError(kLockedChange);
    }
    if (d <= last)
        throw DbError(journalRefusal(d, last));
    if (!NewVoucher)
        head.FieldByName(QStringLiteral("DEGISTIREN")).SetValue(FSDM->UserCode);
    // The base save's refusal is shown once the transaction, and with it the numbering of
    // every workstation, is released.
    QString refused;
    // On only for the length of the base save. Each of the three ways out, return, DbError and any
    // other exception, has to switch it off again.
    SaveErrorsRaised = true;
    try {
        const bool saved = TFStdDev::AKaydetExecute();
        SaveErrorsRaised = false;
        // The base save gave up without an error; the transaction is left uncommitted.
        if (!saved)
            return false;
        tx.commit();
    } catch (const DbError &e) {
        SaveErrorsRaised = false;
        refused = e.message();
    } catch (...) {
        SaveErrorsRaised = false;
        throw;
    }
    if (!refused.isEmpty()) {
        tx.rollback();
        // A refused commit finds the head posted into the batch: the window goes back to
        // editing it, every line kept, and the next save sends the batch again.
        if (!head.IsEditing() && head.Active() && !head.IsEmpty()) {
            try {
                head.Edit();
            } catch (...) {
                // the batch is kept either way; the next save puts the head into editing
            }
        }
        FSDM->ShowError(refused);
        return false;
    }
    // Cleared only after the commit. After a refusal both flags stay, so the next try still counts
    // as a new voucher.
    NewVoucher = false;
    CopyRunning = false;
    return true;
}

// ---------------------------------------------------------------------- record actions

void TFMUHFIS::AEkleExecute()
{
    // The voucher shown before may have been journal-locked, which takes the short-cut menu away
    // and disables the tools. A new voucher needs both back; the contains test keeps the menu from
    // being added twice.
    if (MnuKisaYollar && !StdMenu->actions().contains(MnuKisaYollar->menuAction()))
        StdMenu->addMenu(MnuKisaYollar);
    setToolsEnabled(true);
    TFStdDev::AEkleExecute();
}

void TFMUHFIS::AYenileExecute()
{
    // After a refresh the head in view counts as a stored one. The lock is applied last, as it
    // reads the date of the row that is then current.
    NewVoucher = false;
    TFStdDev::AYenileExecute();
    ApplyJournalLock();
}

// A missing date, or a closed list, counts as not locked.
bool TFMUHFIS::JournalLocked()
{
    const QDate date = voucherDate();
    return date.isValid() && date <= LastJournalDate();
}

// Brings message, tools and menu in line with the voucher in view. The message appears at every
// call on a locked voucher, so call it when the voucher changes and not on mere repainting.
void TFMUHFIS::ApplyJournalLock()
{
    m_locked = JournalLocked();
    if (m_locked)
        FSDM->ShowInfo(kLockedChange);
    setToolsEnabled(!m_locked);
    if (!MnuKisaYollar)
        return;
    // Compares the wanted state with the present one, so repeated calls neither add nor remove the
    // menu twice.
    const bool present = StdMenu->actions().contains(MnuKisaYollar->menuAction());
    if (m_locked && present)
        StdMenu->removeAction(MnuKisaYollar->menuAction());
    else if (!m_locked && !present)
        StdMenu->addMenu(MnuKisaYollar);
}

// Sets m_locked as well, which eventFilter, StartLine and leaveLockedVoucher read, so AEkleExecute
// lifts the lock by this call alone.
void TFMUHFIS::setToolsEnabled(bool on)
{
    m_locked = !on;
    // This switches the toolbar buttons, not the actions; AKaydetExecute checks the journal date
    // itself. widgetForAction gives null for an action the toolbar does not hold.
    for (QAction *a : {AKaydet, AKaydetYazdir})
        if (QWidget *w = StdTB->widgetForAction(a))
            w->setEnabled(on);
    if (BtnRecSatSil)
        BtnRecSatSil->setEnabled(on);
    if (m_linesModel)
        m_linesModel->setEditable(on);
    if (TBSatir)
        TBSatir->setEnabled(on);
    // The short-cut keys belong to the window's menu, which a locked voucher has not.
    if (MnuKisaYollar)
        for (QAction *a : MnuKisaYollar->actions())
            a->setEnabled(on);
}

void TFMUHFIS::ASilExecute()
{
    TDDSet &list = *tDBG;
    if (!list.Active() || list.IsEmpty())
        return;
    // The grid's current row can differ from the dataset's record. JournalLocked reads the
    // dataset, so it has to stand on the chosen row first.
    if (DBG->currentIndex().isValid() && DBG->currentIndex().row() != list.RecNo())
        list.MoveTo(DBG->currentIndex().row());
    if (JournalLocked())
        throw DbError(kLockedDelete);
    TFStdDev::ASilExecute();
}

void TFMUHFIS::ACogaltExecute()
{
    TDDSet &list = *tDBG;
    if (!list.Active() || list.IsEmpty())
        throw DbError(QStringLiteral("Kayıt Yok!"));
    if (DBG->currentIndex().isValid() && DBG->currentIndex().row() != list.RecNo())
        list.MoveTo(DBG->currentIndex().row());
    if (JournalLocked())
        throw DbError(QStringLiteral("Bu fişe yevmiye madde numarası verilmiş çoğaltılamaz."));
    const QDate date = voucherDate();
    if ((FSDM->PeriodStart.isValid() && date < FSDM->PeriodStart) || (FSDM->PeriodEnd.isValid() && date > FSDM->PeriodEnd))
        throw DbError(kOutsidePeriod);
    // Copying a voucher with its lines comes with the voucher tools; a copy of the head
    // alone would be a voucher without lines.
    FSDM->ShowInfo(QStringLiteral("Fiş çoğaltma bu sürümde yapılamıyor."));
}

// Moving on the record page shows the next voucher's lines with its own journal lock. A
// journal-locked voucher cannot be saved, so moving away from it drops its editing.
void TFMUHFIS::AOncekiExecute()
{
    leaveLockedVoucher();
    TFStdDev::AOncekiExecute();
    // Only on the record page: while the user walks through the list, the lock message would come
    // up at each closed voucher.
    if (CurrentPage() == 1)
        ApplyJournalLock();
}

void TFMUHFIS::ASonrakiExecute()
{
    leaveLockedVoucher();
    TFStdDev::ASonrakiExecute();
    if (CurrentPage() == 1)
        ApplyJournalLock();
}

void TFMUHFIS::leaveLockedVoucher()
{
    // Editing on a locked voucher usually comes from the totals written when its lines were
    // opened. An unlocked voucher is left alone, as its changes may be wanted.
    if (!m_locked || !tDBG->IsEditing())
        return;
    tHESAPISL->Cancel();
    // Cancel drops only the row being edited; rows already posted into the batch need
    // CancelUpdates, or the next save would send them.
    if (tHESAPISL->CachedUpdates)
        tHESAPISL->CancelUpdates();
    tDBG->Cancel();
    if (tDBG->CachedUpdates)
        tDBG->CancelUpdates();
}

void TFMUHFIS::KapatExecute()
{
    // The mark is shared beyond this window; left on, it would make the next voucher shown look as
    // if it came from the chart.
    LedgerMarks::VoucherOpenedFromChart = false;
    TFStdDev::KapatExecute();
}

// A head that is not in editing may always close. One that is gets fresh totals and must balance
// within the same half hundredth as at the save; the throw is what closeEvent turns into a
// refusal.
void TFMUHFIS::CheckClosing()
{
    LedgerMarks::VoucherOpenedFromChart = false;
    if (!tDBG->IsEditing())
        return;
    TotalVoucherLines();
    if (std::fabs(tDBG->FieldByName(QStringLiteral("BORC")).AsFloat() - tDBG->FieldByName(QStringLiteral("ALACAK")).AsFloat())
        > 0.005)
        throw DbError(kUnbalanced);
}

void TFMUHFIS::closeEvent(QCloseEvent *event)
{
    // By hand, not RunShowingErrors: a refused close also keeps the window open.
    try {
        CheckClosing();
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
        // Qt keeps the window open for an ignored close event. The base closeEvent has not run
        // yet, so none of its closing work has to be undone.
        event->ignore();
        return;
    }
    TFStdDev::closeEvent(event);
}

// ---------------------------------------------------------------------------- keys

bool TFMUHFIS::StartLine()
{
    // Returns false on a locked voucher or off the record page, and true once the current cell
    // stands in the new line. Errors are thrown, so callers wrap it in RunShowingErrors.
    if (m_locked || CurrentPage() != 1)
        return false;
    RDBDEnter();
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
    const bool emptyNewLine = tHESAPISL->State() == DataSetState::Insert
                              && tHESAPISL->FieldByName(QStringLiteral("HESAPID")).AsInteger() == 0
                              && tHESAPISL->FieldByName(QStringLiteral("BORC")).AsFloat() == 0
                              && tHESAPISL->FieldByName(QStringLiteral("ALACAK")).AsFloat() == 0;
    if (!emptyNewLine) { // an empty new line is the one to type into
        // The line before is posted first; if its checks refuse it, the throw prevents the Append
        // and the user stays on that line.
        PostLine();
        tHESAPISL->Append();
    }
    // The new line is the model's last row. qMax covers a grid that reports no shown column with a
    // negative number.
    RDBD->setCurrentIndex(m_linesModel->index(m_linesModel->rowCount() - 1, qMax(0, RDBD->firstShownColumn())));
    RDBD->setFocus();
    return true;
}

// Returning true swallows the event, false lets the widget have it. Only widgets of this window
// are handled; events of dialogs and other windows go straight to the base class.
bool TFMUHFIS::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && w->window() == this) {
        if (event->type() == QEvent::FocusIn && (w == RDBD || (RDBD && RDBD->isAncestorOf(w)))) {
            FSDM->RunShowingErrors([this] { RDBDEnter(); });
        } else if (event->type() == QEvent::KeyPress && isActiveWindow()) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Keys of the number pad carry KeypadModifier; it is masked out so that Insert and
            // Down work from there too.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && key->key() == Qt::Key_Escape) {
                // Esc only tells how to leave; the buttons do it.
                FSDM->ShowInfo(CurrentPage() == 1
                                   ? QStringLiteral("Fişden Çıkmak İçin <Vazgeç> Butonunu Kullanınız...")
                                   : QStringLiteral("Muhasebe Fiş Listesinden Çıkmak İçin <Kapat> Butonunu Kullanınız..."));
                return true;
            }
            // The line grid itself (no cell editor open): Insert, Down on the last line and
            // the first key typed into an empty grid begin a line.
            if (w == RDBD && !m_locked && CurrentPage() == 1 && !RDBD->isEditing()) {
                const int rows = m_linesModel->rowCount();
                // With four lines, Down in row 3 begins a new one, while Down in row 2 falls
                // through and moves the cell as usual.
                const bool last = rows == 0 || RDBD->currentIndex().row() == rows - 1;
                // Shift is allowed for capital letters, but Ctrl and Alt combinations are not
                // typing. isPrint keeps out keys such as Enter, Tab and Backspace, whose text is a
                // control character.
                const bool typing = rows == 0 && !key->text().isEmpty() && key->text().at(0).isPrint()
                                    && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
                if (plain && (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && last))) {
                    FSDM->RunShowingErrors([this] { StartLine(); });
                    return true;
                }
                if (typing) {
                    bool made = false;
                    FSDM->RunShowingErrors([&] { made = StartLine(); });
                    return !made; // the grid opens the new line's first cell with the key
                }
            }
        } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                   && RDBD && w == RDBD->viewport() && !m_locked && CurrentPage() == 1) {
            // A click below the lines (or into the empty grid) begins a line.
            auto *mouse = static_cast<QMouseEvent *>(event);
            // indexAt expects coordinates of the viewport, which the mouse event has because only
            // events of the viewport get here. A click on a cell gives a valid index and goes on
            // to the grid.
            if (mouse->button() == Qt::LeftButton && !RDBD->indexAt(mouse->position().toPoint()).isValid()) {
                FSDM->RunShowingErrors([this] { StartLine(); });
                return true;
            }
        }
    }
    return TFStdDev::eventFilter(watched, event);
}
