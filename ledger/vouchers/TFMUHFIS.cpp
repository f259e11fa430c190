// The voucher window: creation, the head's defaults and rules, the save, the journal lock
// and the closing rule. The lines and their tools are in TFMUHFISLines.cpp.
#include "TFMUHFIS.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "VoucherLinesModel.h"
#include "VoucherDocument.h"
#include "VoucherStore.h"
#include "books/DesignedReports.h"
#include "data/DeleteLog.h"
#include "db/Schema.h"
#include "dm/VoucherNumbers.h"
#include "dm/VoucherWriter.h"
#include "forms/FormActions.h"
#include "forms/StdFormRules.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList &voucherKinds()
{
    static const QStringList kinds = {u"MAHSUP"_s, u"TAHSIL"_s, u"TEDIYE"_s, u"ACILIS"_s};
    return kinds;
}

QString nextFisNo(const QString &kind)
{
    return VoucherNumbers::ForCompany(FSDM->Company()).Next(kind);
}

// Admits the rows of the user's branch and those without a branch, NULL and empty alike. The outer
// brackets keep the ORs together when showEvent joins the text to another filter with AND.
QString branchCondition()
{
    const QString q = TFSDM::SqlQuote(FSDM->UserBranchCode);
    return u"((SKODU="_s + q + u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
}

const QString kLockedDelete = u"Bu fişe yevmiye madde numarası verilmiş silinemez."_s;

} // namespace

// The datasets are set up first, then their handlers, then the controls bound to them; FormCreate
// follows once all of these exist. Branch names and accounts are read last, by readBranches and
// ReadAccounts, so nothing before them may depend on m_branches or m_accounts being filled.
TFMUHFIS::TFMUHFIS()
    : TFStdDev(nullptr, u"FMUHFIS"_s)
    , tHESAPISL(new TDDSet(this, u"tHESAPISL"_s))
    , HeadRules(*tDBG)
    , LineRules(*tHESAPISL)
{
    setWindowTitle(u"Muhasebe Fişleri Listesi"_s);

    // Heads: the voucher id first, as the window hands it back as its picked value.
    tDBG->eTableName = u"FIS"_s;
    tDBG->eOrder = u"TARIH,FISNO"_s;
    tDBG->eColumns =
        u"[COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,BELGENO,SKODU,"
        "OZELKOD,YETKILI,KULLANAN,YEVNO,KASAID,DEGISTIREN"_s;
    // Edits wait in the dataset's batch until the save; AKaydetExecute asks for this batch through
    // UpdatesPending, and leaveLockedVoucher drops it through CancelUpdates.
    tDBG->CachedUpdates = true;
    // The four calculated fields are not among the columns read from FIS; tDBGCalcFields fills
    // them from the totals and m_branches.
    tDBG->AddField(u"BBAKIYE"_s, ColumnType::Float, FieldKind::Calculated);
    tDBG->AddField(u"ABAKIYE"_s, ColumnType::Float, FieldKind::Calculated);
    tDBG->AddField(u"SUBEADI"_s, ColumnType::Text, FieldKind::Calculated, 50);
    tDBG->AddField(u"RPRUNVAN"_s, ColumnType::Text, FieldKind::Calculated, 50);
    SetListDataSet(tDBG);

    // Lines of the current head; KODU comes from the view and is never written.
    TFDM::AddVoucherLineFields(*tHESAPISL);
    tHESAPISL->AddField(u"MASMERID"_s, ColumnType::Integer);
    tHESAPISL->AddField(u"DEGISTIREN"_s, ColumnType::Text, FieldKind::Data, 50);
    tHESAPISL->AddField(u"KODU"_s, ColumnType::Text, FieldKind::Data, 40).Stored = false;
    tHESAPISL->AddField(u"HESAPKODU"_s, ColumnType::Text, FieldKind::Calculated, 30);
    tHESAPISL->AddField(u"HESAPADI"_s, ColumnType::Text, FieldKind::Calculated, 100);
    tHESAPISL->AddField(u"HESAPDVZ"_s, ColumnType::Text, FieldKind::Calculated, 5);
    tHESAPISL->AddField(u"MASMERADI"_s, ColumnType::Text, FieldKind::Calculated, 40);
    tHESAPISL->AddField(u"YAZIDEGER"_s, ColumnType::Text, FieldKind::Calculated, 250);
    tHESAPISL->eTableName = u"OMK_HESAPISL"_s;
    tHESAPISL->eOrder = u"KODU"_s;
    tHESAPISL->CachedUpdates = true;
    SetLinesDataSet(tHESAPISL);

    bindHandlers();
    buildRecordPage();
    buildLineTools();
    // The receipt of the current voucher, from the menu or by Ctrl+D anywhere in the window.
    ADekontYazdir = new QAction(u"Dekont Yazdır"_s, this);
    ADekontYazdir->setObjectName(u"ADekontYazdir"_s);
    ADekontYazdir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ADekontYazdir->setShortcutContext(Qt::WindowShortcut);
    StdMenu->addAction(ADekontYazdir);
    addAction(ADekontYazdir);
    connectGuarded(ADekontYazdir, &QAction::triggered, this, [this] { ADekontYazdirExecute(); });
    FormCreate();

    // Window creation: favourites, the bold font, the branch's end accounts.
    LoadFavourites();
    if (FSDM->GetSetting(u"Muhasebe Fisi"_s, u"Fiste Koyu Font Kullan"_s, u"0"_s) == "1"_L1) {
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
    // A line edit reports when typing ends, a combo box when the user picks an entry; a control of
    // another type is left unwatched. QComboBox::activated stays silent when the program sets the
    // index, so loading a record does not start the checks.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, check);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::activated, this, check);
}

// Joins the two datasets into one voucher: head and line events lead to the methods of this class,
// and rules react to single fields such as FISTURU or BORC. The lines follow the head through
// BeforeOpen, which builds their filter from the head's COUNTER, so they have to be opened again
// to show another voucher.
void TFMUHFIS::bindHandlers()
{
    TDDSet &h = *tDBG;
    h.OnNewRecord = [this](TDDSet &d) { tDBGNewRecord(d); };
    h.BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    h.OnCalcFields = [this](TDDSet &d) { tDBGCalcFields(d); };
    h.AfterEdit = [this](TDDSet &) { HeadRules.Remember(); };
    h.AfterScroll = [this](TDDSet &) { HeadRules.Remember(); };
    // A cancelled insert is no new voucher any more, so the flag that AKaydetExecute hands to the
    // save is lowered.
    h.AfterCancel = [this](TDDSet &) {
        NewVoucher = false;
        HeadRules.Remember();
    };
    h.AfterPost = [this](TDDSet &) { HeadRules.Remember(); };
    h.FieldLabels = {{u"FISTURU"_s, u"Fiştürü"_s},
                     {u"ACIKLAMA"_s, u"Açıklama"_s},
                     {u"YETKILI"_s, u"Yetkili"_s},
                     {u"DBORC"_s, u"Dvz.Borç"_s},
                     {u"DALACAK"_s, u"Dvz.Alacak"_s}};
    h.AfterOpen = [this](TDDSet &) {
        // Columns of the list: hidden ones stay in the dataset for the reports.
        for (const char *hidden : {"COUNTER", "OZELKOD", "YETKILI", "KULLANAN", "YEVNO", "BBAKIYE",
                                   "ABAKIYE", "KASAID", "SUBEADI", "RPRUNVAN", "DEGISTIREN"}) {
            const int column = DBG->columnOfField(QString::fromLatin1(hidden));
            if (column >= 0)
                DBG->setColumnVisible(column, false);
        }
    };
    // A voucher deleted through the dataset takes its lines along, after the backup when it
    // is kept, inside the delete's transaction with the head's removal and its log row, so
    // that a refused head keeps its lines and leaves no backup behind. (The list's delete
    // goes its own way, deleteVouchers.)
    h.BeforeDelete = [](TDDSet &d) {
        // The lock compares dates, not YEVNO: a voucher dated on the last journal day is refused
        // too.
        const QDate date = d.FieldByName(u"TARIH"_s).AsDate();
        if (date.isValid() && date <= LastJournalDate(FSDM->DB))
            throw DbError(kLockedDelete);
        const qint64 counter = d.FieldByName(u"COUNTER"_s).AsInteger();
        if (VoucherStore::BackupBeforeDelete())
            VoucherStore::BackupVoucher(FSDM->DB, counter, QDate::currentDate());
        VoucherStore::DeleteVoucherLines(FSDM->DB, counter);
    };
    HeadRules.Add(u"FISTURU"_s, [this](TField &f, const QVariant &) { tDBGFISTURUValidate(f); });
    HeadRules.Add(u"TARIH"_s, [this](TField &f, const QVariant &) { tDBGTARIHValidate(f); });

    TDDSet &l = *tHESAPISL;
    l.BeforeOpen = [this](TDDSet &d) {
        // With no current head the counter is 0, a value ACogaltExecute refuses for a voucher, so
        // the lines of another voucher do not appear. A head in editing counts as current even
        // when RecNo is negative.
        const qint64 counter = tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing())
                                   ? tDBG->FieldByName(u"COUNTER"_s).AsInteger()
                                   : 0;
        d.eFilter = u"FISCOUNTER = "_s + QString::number(counter);
    };
    l.OnNewRecord = [this](TDDSet &d) { tHESAPISLNewRecord(d); };
    l.BeforePost = [this](TDDSet &d) { tHESAPISLBeforePost(d); };
    l.AfterPost = [this](TDDSet &d) { tHESAPISLAfterPost(d); };
    l.AfterDelete = [this](TDDSet &d) { tHESAPISLAfterDelete(d); };
    l.OnCalcFields = [this](TDDSet &d) { tHESAPISLCalcFields(d); };
    l.AfterEdit = [this](TDDSet &) { LineRules.Remember(); };
    l.AfterScroll = [this](TDDSet &) { LineRules.Remember(); };
    l.AfterCancel = [this](TDDSet &) { LineRules.Remember(); };
    l.AfterOpen = [this](TDDSet &) { TotalVoucherLines(); };
    LineRules.Add(u"HESAPID"_s,
                  [this](TField &f, const QVariant &) { tHESAPISLHESAPIDValidate(f); });
    LineRules.Add(u"BORC"_s, [this](TField &f, const QVariant &) { tHESAPISLBORCValidate(f); });
    LineRules.Add(u"ALACAK"_s, [this](TField &f, const QVariant &) { tHESAPISLALACAKValidate(f); });
    LineRules.Add(u"DBORC"_s, [this](TField &f, const QVariant &) { tHESAPISLDBORCValidate(f); });
    LineRules.Add(u"DALACAK"_s,
                  [this](TField &f, const QVariant &) { tHESAPISLDALACAKValidate(f); });
    LineRules.Add(u"KUR"_s, [this](TField &f, const QVariant &) { tHESAPISLKURValidate(f); });
    // Renews the name shown beside the id; an id missing from m_costCentres gives an empty name.
    LineRules.Add(u"MASMERID"_s, [this](TField &f, const QVariant &) {
        tHESAPISL->FieldByName(u"MASMERADI"_s).SetValue(m_costCentres.value(f.AsInteger()));
    });
}

// Builds the head's controls, the totals boxes and the line grid. The head's controls are bound to
// tDBG by field name, and watchControl adds the head rules to some of them. The lines are typed
// through m_linesModel, whose callback hands each value to SetLineField instead of writing the
// field itself.
void TFMUHFIS::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PFisBaslik"_s);
    auto *g = new QGridLayout(head);
    // Tight, so that the lines keep the room of the window.
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    auto label = [head](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, head);
        l->setBuddy(buddy);
        return l;
    };
    DBTarih = new TDBDateEdit(head);
    DBTarih->setObjectName(u"DBTarih"_s);
    DBFisTuru = new TDBComboBox(head);
    DBFisTuru->setObjectName(u"DBFisTuru"_s);
    DBFisTuru->setEditable(false);
    DBFisTuru->setItems(voucherKinds());
    // Shares grid cell 0,3 and the field FISTURU with DBFisTuru; showEvent hides it so that the
    // two do not overlap.
    DBFisTuruText = new TDBEdit(head);
    DBFisTuruText->setObjectName(u"DBFisTuruText"_s);
    DBFisTuruText->setReadOnly(true);
    DBAciklama = new TDBComboBox(head);
    DBAciklama->setObjectName(u"DBAciklama"_s);
    DBAciklama->setEditable(true);
    BtnAciklamaEkle = new QPushButton(u"Bu Açıklamayı Listeye Ekle"_s, head);
    BtnAciklamaEkle->setObjectName(u"BtnAciklamaEkle"_s);
    BtnAciklamaEkle->setAutoDefault(false);
    DBSube = new TDBLookupComboBox(head);
    DBSube->setObjectName(u"DBSube"_s);
    DBSube->setKeyFieldNames(u"SUBEKODU"_s);
    DBSube->setListFieldNames(u"SUBEADI"_s);
    DBSube->setListSql(u"SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    DBCounter = new TDBEdit(head);
    DBCounter->setObjectName(u"DBCounter"_s);
    DBCounter->setReadOnly(true);
    DBFisNo = new TDBEdit(head);
    DBFisNo->setObjectName(u"DBFisNo"_s);
    DBOzelKod = new TDBEdit(head);
    DBOzelKod->setObjectName(u"DBOzelKod"_s);
    DBYevNo = new TDBEdit(head);
    DBYevNo->setObjectName(u"DBYevNo"_s);
    DBYevNo->setEnabled(false);
    DBBelgeNo = new TDBEdit(head);
    DBBelgeNo->setObjectName(u"DBBelgeNo"_s);

    const struct
    {
        DBControl *control;
        const char *field;
    } bindings[] = {{DBTarih, "TARIH"},       {DBFisTuru, "FISTURU"}, {DBFisTuruText, "FISTURU"},
                    {DBAciklama, "ACIKLAMA"}, {DBSube, "SKODU"},      {DBCounter, "COUNTER"},
                    {DBFisNo, "FISNO"},       {DBOzelKod, "OZELKOD"}, {DBYevNo, "YEVNO"},
                    {DBBelgeNo, "BELGENO"}};
    for (const auto &b : bindings)
        b.control->bind(tDBG, QString::fromLatin1(b.field));
    // These four run the head rules as soon as they are left or picked from; the other head
    // controls are bound without that.
    for (QWidget *w : std::initializer_list<QWidget *>{DBTarih, DBFisTuru, DBAciklama, DBSube})
        watchControl(w, HeadRules);

    g->addWidget(label(u"Tarih"_s, DBTarih), 0, 0);
    g->addWidget(DBTarih, 0, 1);
    g->addWidget(label(u"&Fiş Türü"_s, DBFisTuru), 0, 2);
    g->addWidget(DBFisTuru, 0, 3);
    g->addWidget(DBFisTuruText, 0, 3);
    g->addWidget(label(u"Counter: "_s, DBCounter), 0, 4);
    g->addWidget(DBCounter, 0, 5);
    g->addWidget(label(u"Açıklama"_s, DBAciklama), 1, 0);
    g->addWidget(DBAciklama, 1, 1, 1, 3);
    g->addWidget(BtnAciklamaEkle, 1, 4, 1, 2);
    g->addWidget(label(u"Şube Kodu"_s, DBSube), 2, 0);
    g->addWidget(DBSube, 2, 1);
    g->addWidget(label(u"Fiş No"_s, DBFisNo), 2, 2);
    g->addWidget(DBFisNo, 2, 3);
    g->addWidget(label(u"Yevm.No"_s, DBYevNo), 2, 4);
    g->addWidget(DBYevNo, 2, 5);
    g->addWidget(label(u"ÖzelKod"_s, DBOzelKod), 3, 0);
    g->addWidget(DBOzelKod, 3, 1);
    g->addWidget(label(u"BelgeNo"_s, DBBelgeNo), 3, 2);
    g->addWidget(DBBelgeNo, 3, 3);
    auto *p3 = static_cast<QVBoxLayout *>(Panel3->layout());
    p3->insertWidget(0, head);
    connectGuarded(BtnAciklamaEkle, &QPushButton::clicked, this,
                   [this] { AddFavouriteDescription(); });

    // Totals under the lines: two rows, every box wide enough for the largest amount.
    auto *t = new QGridLayout(PAltToplam);
    t->setContentsMargins(0, 0, 0, 0);
    auto readOnlyBox = [this](const char *name) {
        auto *e = new QLineEdit(PAltToplam);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        // The width is measured on a negative amount of nine digits and two decimals in the
        // workstation's own number format, plus 16 pixels.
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
    BtnBakiyeGoster = new QPushButton(u"&Bakiye Göster"_s, PAltToplam);
    BtnBakiyeGoster->setObjectName(u"BtnBakiyeGoster"_s);
    BtnBakiyeGoster->setAutoDefault(false);
    connectGuarded(BtnBakiyeGoster, &QPushButton::clicked, this, [this] { ShowBalance(); });
    t->addWidget(BtnBakiyeGoster, 0, 0);
    t->addWidget(new QLabel(u"Borç Bakiye"_s, PAltToplam), 0, 1);
    t->addWidget(EBorcBakiye, 0, 2);
    t->addWidget(new QLabel(u"Alacak Bakiye"_s, PAltToplam), 0, 3);
    t->addWidget(EAlacakBakiye, 0, 4);
    t->addWidget(new QLabel(u"TOPLAM"_s, PAltToplam), 1, 1, Qt::AlignRight);
    t->addWidget(EToplamBorc, 1, 2);
    t->addWidget(EToplamAlacak, 1, 4);
    t->addWidget(new QLabel(u"BAKİYE"_s, PAltToplam), 2, 1, Qt::AlignRight);
    t->addWidget(EBakiyeBorc, 2, 2);
    t->addWidget(EBakiyeAlacak, 2, 4);
    t->setColumnStretch(5, 1);
    PAltToplam->show();

    // The line grid: the window's own model, so that cells can be typed.
    const QList<VoucherLinesModel::Column> columns = {
        {u"HESAPKODU"_s, u"Kodu"_s, true},         {u"HESAPADI"_s, u"Hesap Adı"_s, true},
        {u"ACIKLAMA"_s, u"Açıklama"_s, true},      {u"BORC"_s, u"Borç"_s, true},
        {u"ALACAK"_s, u"Alacak"_s, true},          {u"DBORC"_s, u"D. Borç"_s, true},
        {u"DALACAK"_s, u"D. Alacak"_s, true},      {u"KUR"_s, u"Kur"_s, true},
        {u"HESAPDVZ"_s, u"Döviz"_s, false},        {u"MASMERADI"_s, u"Masraf Merkezi"_s, true},
        {u"COUNTER"_s, u"COUNTER"_s, false},       {u"HESAPID"_s, u"HESAPID"_s, false},
        {u"MBORC"_s, u"MBORC"_s, false},           {u"MALACAK"_s, u"MALACAK"_s, false},
        {u"FISCOUNTER"_s, u"FISCOUNTER"_s, false}, {u"OZELKOD"_s, u"OZELKOD"_s, false},
        {u"KAPANAN"_s, u"KAPANAN"_s, false},       {u"VADE"_s, u"VADE"_s, false},
        {u"YEVNO"_s, u"YEVNO"_s, false},           {u"KAYITID"_s, u"KAYITID"_s, false},
        {u"MASMERID"_s, u"MASMERID"_s, false},     {u"YAZIDEGER"_s, u"YAZIDEGER"_s, false},
    };
    // The model hands typed cells to this callback with the row, the column's field and the value.
    // Rows count from 0, and a row equal to FetchedCount is the line not yet in the dataset: with
    // 3 lines fetched, typing in row 3 appends, while typing in row 1 moves there and edits.
    m_linesModel = new VoucherLinesModel(
        tHESAPISL, columns,
        [this](int row, const QString &field, const QVariant &value) {
            FSDM->RunShowingErrors([&] {
                if (row != tHESAPISL->RecNo() && row < tHESAPISL->FetchedCount())
                    tHESAPISL->MoveTo(row);
                if (!tHESAPISL->IsEditing()) {
                    if (row >= tHESAPISL->FetchedCount())
                        tHESAPISL->Append();
                    else
                        tHESAPISL->Edit();
                }
                // HESAPKODU and HESAPADI are calculated fields, so a choice in either column is
                // stored as the account's id.
                const bool account = field == "HESAPKODU"_L1 || field == "HESAPADI"_L1;
                // A cost centre is chosen by its name; the line keeps its id.
                SetLineField(account                   ? u"HESAPID"_s
                             : field == "MASMERADI"_L1 ? u"MASMERID"_s
                                                       : field,
                             value);
            });
        },
        this);
    RDBD->setModel(m_linesModel);
    // The first ten columns are for the user; the rest stay in the model, hidden. The order of the
    // list therefore matters here and for the delegates set on columns 0 and 1.
    for (int c = 0; c < columns.size(); ++c)
        RDBD->setColumnVisible(c, c < 10);
    // The account lists are read again only when the window's accounts change.
    const auto accountsVersion = [this] { return m_accountsVersion; };
    // Each entry pairs the text shown with the account's id; the pairs sort by text first and by
    // id for equal texts. Text order is not number order: 100.10 comes before 100.9.
    auto *codes = new AccountColumnDelegate(
        [this] {
            QList<QPair<QString, qint64>> list;
            for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
                list << qMakePair(AccountText(it.key()), it.key());
            std::sort(list.begin(), list.end());
            return list;
        },
        accountsVersion, RDBD);
    auto *names = new AccountColumnDelegate(
        [this] {
            QList<QPair<QString, qint64>> list;
            // The name carries the code in brackets, so accounts of the same name can be told
            // apart; the text is cut to 100 characters, the length given to HESAPADI.
            for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
                list << qMakePair((it->name + u" ("_s + it->code + QLatin1Char(')')).left(100),
                                  it.key());
            std::sort(list.begin(), list.end());
            return list;
        },
        accountsVersion, RDBD);
    // No version function is passed here, as readCostCentres runs each time the list is asked for.
    auto *costCentres = new AccountColumnDelegate(
        [this] {
            readCostCentres(); // one added since the window opened is offered too
            QList<QPair<QString, qint64>> list;
            for (auto it = m_costCentres.cbegin(); it != m_costCentres.cend(); ++it)
                list << qMakePair(it.value(), it.key());
            std::sort(list.begin(), list.end());
            return list;
        },
        {}, RDBD);
    RDBD->setItemDelegateForColumn(0, codes);
    RDBD->setItemDelegateForColumn(1, names);
    RDBD->setItemDelegateForColumn(RDBD->columnOfField(u"MASMERADI"_s), costCentres);
    RDBD->setFilterRowVisible(false);
    RDBD->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    RDBD->setScriptedRowHandler([this](const QVariantMap &values) {
        return FSDM->RunShowingErrors([this, &values] { AppendLineValues(values); });
    });
    RDBD->setNewLineHandler([this] {
        bool made = false;
        FSDM->RunShowingErrors([&] { made = StartLine(); });
        return made;
    });
    // The grid's columns share its width, so that they grow with the window.
    RDBD->setFitColumnsToWidth(true);
    RDBD->installEventFilter(this);
    // The totals follow every typed cell, not only the posted lines.
    // A value's rules set several more, each announced: while a value is set the totals wait
    // for its end (SetLineField), once.
    const auto follow = [this] {
        // While the counter is above zero a change only leaves a note in m_totalsPending; on the
        // record page showTotals adds up the lines again, and one typed amount may change several
        // fields.
        if (m_totalsHeld > 0)
            m_totalsPending = true;
        else
            showTotals();
    };
    connect(m_linesModel, &QAbstractItemModel::modelReset, this, follow);
    connect(m_linesModel, &QAbstractItemModel::dataChanged, this, follow);
    connect(m_linesModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_linesModel, &QAbstractItemModel::rowsRemoved, this, follow);
}

// Maps a branch code to its name and the text of ADRES2, which tDBGCalcFields hands out as SUBEADI
// and RPRUNVAN. Cleared first, so a repeated call drops branches no longer in the table.
void TFMUHFIS::readBranches()
{
    m_branches.clear();
    QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU,SUBEADI,ADRES2 FROM SUBELER"_s);
    while (q.next())
        m_branches.insert(q.value(0).toString(),
                          qMakePair(q.value(1).toString(), q.value(2).toString()));
}

// ---------------------------------------------------------------------------- showing

void TFMUHFIS::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and must not repeat the set-up. The rate column and the branch filter are settled
    // only while m_showing is not yet set.
    if (!event->spontaneous() && !m_showing) {
        m_showing = true;
        const QString rate =
            FSDM->GetSetting(u"Fis"_s, u"Fiste Kullanilacak Doviz"_s, u"KUR3"_s).trimmed();
        RateColumn = rate.isEmpty() ? u"KUR3"_s : rate;
        AMasrafMerkezleri->setVisible(false);
        // A user with a branch sees the list through the branch condition and cannot choose
        // another branch. The contains test keeps the condition from being added twice. All of it
        // precedes the base's showEvent, which so finds the filter in place.
        if (!FSDM->UserBranchCode.isEmpty()) {
            const QString condition = branchCondition();
            if (!tDBG->eFilter.contains(condition))
                tDBG->eFilter = tDBG->eFilter.trimmed().isEmpty()
                                    ? condition
                                    : tDBG->eFilter + u" AND "_s + condition;
            DBSube->setEnabled(false);
            FSDM->UserBranchFilter = condition;
        } else {
            DBSube->setEnabled(true);
            // A condition that is true for every row, so that the text can be joined with AND
            // where no branch applies.
            FSDM->UserBranchFilter = u" 1=1 "_s;
        }
    }
    TFStdDev::showEvent(event);
    if (!event->spontaneous()) {
        DBFisTuruText->hide();
        // The number can be typed only when the setting holds exactly 1; otherwise the one drawn
        // by nextFisNo stands.
        DBFisNo->setReadOnly(FSDM->GetSetting(u"Muhasebe Fisi"_s,
                                              u"Fis Girisinde Fisnosu Elle Girilebilsin"_s,
                                              u"0"_s) != "1"_L1);
        if (LedgerMarks::VoucherOpenedFromChart)
            ApplyJournalLock();
        showTotals();
    }
}

// ------------------------------------------------------------------------------- head

QDate TFMUHFIS::voucherDate() const
{
    return tDBG->Active() ? tDBG->FieldByName(u"TARIH"_s).AsDate() : QDate();
}

// Runs as part of the insert. A copy gets just the user and the counter here, and the counter is
// noted in m_copyCounter because the copied fields may overwrite COUNTER; ACogaltExecute writes it
// back, fills the rest and calls Remember itself.
void TFMUHFIS::tDBGNewRecord(TDDSet &d)
{
    d.FieldByName(u"YETKILI"_s).SetValue(FSDM->UserCode);
    d.FieldByName(u"COUNTER"_s).SetValue(FSDM->NextCounterValue(u"MUHFIS"_s));
    if (CopyRunning) {
        m_copyCounter = d.FieldByName(u"COUNTER"_s).AsInteger();
        return;
    }
    d.FieldByName(u"FISTURU"_s).SetValue(u"MAHSUP"_s);
    QDate today = FSDM->GetProgramDate();
    // Brings the program date into the working period: with a period from January to December, a
    // date in the following February becomes 31 December. An end that is not set does not limit.
    if (FSDM->PeriodStart.isValid() && today < FSDM->PeriodStart)
        today = FSDM->PeriodStart;
    if (FSDM->PeriodEnd.isValid() && today > FSDM->PeriodEnd)
        today = FSDM->PeriodEnd;
    d.FieldByName(u"TARIH"_s).SetValue(today);
    // FISTURU must be set before this, as the number is drawn for the kind.
    d.FieldByName(u"FISNO"_s).SetValue(nextFisNo(d.FieldByName(u"FISTURU"_s).AsString()));
    if (!FSDM->UserBranchCode.isEmpty())
        d.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
    NewVoucher = true;
    // Last, so that the rules start from the row with its defaults filled in.
    HeadRules.Remember();
}

// The number belongs to the kind, so choosing another kind discards the present FISNO, even one
// typed by hand, and draws the next number of the new kind.
void TFMUHFIS::tDBGFISTURUValidate(TField &field)
{
    tDBG->FieldByName(u"FISNO"_s).SetValue(nextFisNo(field.AsString()));
}

// Refuses a date up to and including the last journal day, and then one outside the working
// period. An empty date passes both tests here. An accepted date opens the lines when they are not
// open yet.
void TFMUHFIS::tDBGTARIHValidate(TField &field)
{
    const QDate date = field.AsDate();
    const QDate last = LastJournalDate(FSDM->DB);
    if (date.isValid() && last >= date)
        throw DbError(VoucherDocument::JournalRefusal(date, last));
    if (date.isValid() && ((FSDM->PeriodStart.isValid() && date < FSDM->PeriodStart) ||
                           (FSDM->PeriodEnd.isValid() && date > FSDM->PeriodEnd)))
        throw DbError(VoucherDocument::kOutsidePeriod);
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
}

// Puts the head into editing if needed and sets the value through HeadRules instead of directly on
// the field, then refreshes the totals boxes.
void TFMUHFIS::SetHeadField(const QString &fieldName, const QVariant &value)
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    HeadRules.Set(fieldName, value);
    showTotals();
}

void TFMUHFIS::tDBGBeforePost(TDDSet &)
{
    // During a copy tHESAPISL may still hold another voucher's lines, so the totals are not taken
    // from them.
    if (!CopyRunning)
        TotalVoucherLines();
}

// The two balances mirror each other: a debit of 1500 and a credit of 1200 give BBAKIYE 300 and
// ABAKIYE -300. A branch code missing from m_branches gives empty texts.
void TFMUHFIS::tDBGCalcFields(TDDSet &d)
{
    const double debit = d.FieldByName(u"BORC"_s).AsFloat();
    const double credit = d.FieldByName(u"ALACAK"_s).AsFloat();
    d.FieldByName(u"BBAKIYE"_s).SetValue(debit - credit);
    d.FieldByName(u"ABAKIYE"_s).SetValue(credit - debit);
    const auto branch = m_branches.value(d.FieldByName(u"SKODU"_s).AsString());
    d.FieldByName(u"SUBEADI"_s).SetValue(branch.first);
    d.FieldByName(u"RPRUNVAN"_s).SetValue(branch.second);
}

void TFMUHFIS::sumLines(double &debitTotal, double &creditTotal)
{
    VoucherDocument::SumLines(*tHESAPISL, debitTotal, creditTotal);
}

// Adds up the lines, keeps the totals and their absolute difference in members, and writes the
// totals into the head. A browsing head is put into editing for this, so merely opening the lines
// does so too, through their AfterOpen. Without a current head just the members are renewed.
void TFMUHFIS::TotalVoucherLines()
{
    if (!tHESAPISL->Active())
        return;
    sumLines(DebitTotal, CreditTotal);
    Difference = DebitTotal > CreditTotal ? DebitTotal - CreditTotal : CreditTotal - DebitTotal;
    if (!tDBG->Active())
        return;
    if (tDBG->State() == DataSetState::Browse) {
        if (tDBG->RecNo() < 0)
            return;
        tDBG->Edit();
    }
    // A head already changed that holds the totals is left alone: setting them again would
    // only make every control of the window read the head once more.
    const auto setTotal = [this](const QString &name, double total) {
        TField &f = tDBG->FieldByName(name);
        const QVariant held = f.Value();
        if (!tDBG->Modified() || held.typeId() != QMetaType::Double || held.toDouble() != total)
            f.SetValue(total);
    };
    setTotal(u"BORC"_s, DebitTotal);
    setTotal(u"ALACAK"_s, CreditTotal);
    showTotals();
}

void TFMUHFIS::showTotals()
{
    // Dataset events can come before buildRecordPage has made the boxes.
    if (!EToplamBorc)
        return;
    double debit = 0, credit = 0;
    // On the record page with open lines the boxes follow the lines as they stand; otherwise they
    // show the totals held by the current head, and zeros when there is none. With 1500 and 1200
    // the balance boxes show 300 and -300.
    if (CurrentPage() == 1 && tHESAPISL->Active()) {
        sumLines(debit, credit);
    } else if (tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing())) {
        debit = tDBG->FieldByName(u"BORC"_s).AsFloat();
        credit = tDBG->FieldByName(u"ALACAK"_s).AsFloat();
    }
    // Every value a rule sets announces the line: the boxes change only with the sums.
    if (m_totalsShown && debit == m_shownDebit && credit == m_shownCredit)
        return;
    // Without this mark, first totals of zero could pass for unchanged and leave the boxes blank.
    m_totalsShown = true;
    m_shownDebit = debit;
    m_shownCredit = credit;
    const auto money = [](double v) { return WorkstationLocale::locale().toString(v, 'f', 2); };
    EToplamBorc->setText(money(debit));
    EToplamAlacak->setText(money(credit));
    EBakiyeBorc->setText(money(debit - credit));
    EBakiyeAlacak->setText(money(credit - debit));
}

// ------------------------------------------------------------------------------- save

bool TFMUHFIS::AKaydetExecute()
{
    // The save in order: drop an untouched line, check the typed texts, let VoucherDocument::Save
    // work with the callbacks below, and lower NewVoucher only after success. A refusal returns
    // false and leaves that flag alone, so the next attempt still counts as a new voucher.
    TDDSet &head = *tDBG;
    // The line that Enter after the last line began, never typed into, is no line to check.
    if (IsUntouchedNewLine())
        tHESAPISL->Cancel();
    CheckTypedTexts();
    // Lines that changed have put their head into editing; a browsing head has nothing to save
    // unless a save the database refused left its batch behind, which goes through the checks
    // again like any change.
    if (!head.IsEditing()) {
        // Nothing in editing and nothing pending: the command goes straight to the base, with the
        // typed texts marked as already checked.
        if (!head.UpdatesPending() && !tHESAPISL->UpdatesPending()) {
            TypedTextsChecked = true;
            return TFStdDev::AKaydetExecute();
        }
        head.Edit();
    }
    const WaitCursor wait;
    VoucherDocument::Editor editor;
    // Rules first, then the open line is posted, so that a head the rules refuse leaves the line
    // in editing.
    editor.checkHead = [this] {
        HeadRules.Check();
        PostLine();
    };
    editor.accountText = [this](qint64 hesapId) { return AccountText(hesapId); };
    editor.write = [this] {
        // The totals are renewed right before the base save, so the head goes out with the sums of
        // the lines as they now stand.
        TotalVoucherLines();
        TypedTextsChecked = true; // at the start of this save; nothing was typed since
        // The base save's refusal comes back as the save's, told once the transaction is over.
        SaveErrorsRaised = true;
        struct Lower
        {
            bool &raised;
            // The destructor lowers the flag also when the base save throws.
            ~Lower() { raised = false; }
        } lower{SaveErrorsRaised};
        return TFStdDev::AKaydetExecute();
    };
    QString refused;
    VoucherDocument document(head, *tHESAPISL, FSDM->Company());
    if (!document.Save(NewVoucher, editor, &refused)) {
        if (!refused.isEmpty())
            FSDM->ShowError(refused);
        return false;
    }
    NewVoucher = false;
    CopyRunning = false;
    return true;
}

// ---------------------------------------------------------------------- record actions

void TFMUHFIS::AEkleExecute()
{
    // A locked voucher shown before may have taken the menu away and disabled the tools; a new one
    // needs both, and setToolsEnabled(true) also clears m_locked.
    if (MnuKisaYollar && !StdMenu->actions().contains(MnuKisaYollar->menuAction()))
        StdMenu->addMenu(MnuKisaYollar);
    setToolsEnabled(true);
    TFStdDev::AEkleExecute();
}

void TFMUHFIS::AYenileExecute()
{
    // Reading again gives up the new voucher; the lock is worked out afterwards, for the record
    // then current.
    NewVoucher = false;
    TFStdDev::AYenileExecute();
    ApplyJournalLock();
}

// A voucher is locked when its date is not after the last journal day. An empty date does not
// lock, and an invalid last day sorts before every valid date, so it locks nothing.
bool TFMUHFIS::JournalLocked()
{
    const QDate date = voucherDate();
    return date.isValid() && date <= LastJournalDate(FSDM->DB);
}

// Works out the lock for the current voucher and brings the tools and the short-cut menu in line
// with it. The message appears at each call that finds a lock, so moving through locked vouchers
// repeats it. The menu is added or removed only when its state differs, so a repeated call does
// not add it twice.
void TFMUHFIS::ApplyJournalLock()
{
    m_locked = JournalLocked();
    if (m_locked)
        FSDM->ShowInfo(VoucherDocument::kLockedChange);
    setToolsEnabled(!m_locked);
    if (!MnuKisaYollar)
        return;
    const bool present = StdMenu->actions().contains(MnuKisaYollar->menuAction());
    if (m_locked && present)
        StdMenu->removeAction(MnuKisaYollar->menuAction());
    else if (!m_locked && !present)
        StdMenu->addMenu(MnuKisaYollar);
}

// Sets m_locked along with the tools, so that the methods which test it agree with what the window
// offers.
void TFMUHFIS::setToolsEnabled(bool on)
{
    m_locked = !on;
    // widgetForAction gives null for an action that has no button on the toolbar.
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

void TFMUHFIS::ADekontYazdirExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // On the list page the grid's focus may stand on another row than the dataset; the receipt is
    // for the row the user has focused.
    if (DBG->currentIndex().isValid() && CurrentPage() == 0 &&
        DBG->currentIndex().row() != tDBG->RecNo())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (!FSDM->AskYesNo(u"Dekont Çıktısı Alınacaktır.Eminmisiniz?"_s))
        return;
    // The design reads its head outside the line band, where a dataset shows its first row:
    // the head goes to it as a dataset of that one voucher.
    TDDSet head(nullptr, u"tDekontFis"_s);
    head.eTableName = u"FIS"_s;
    head.eColumns = tDBG->eColumns;
    head.eFilter = u"[COUNTER] = "_s + QString::number(tDBG->FieldByName(u"COUNTER"_s).AsInteger());
    // The report is given tHESAPISL itself and may move it, so the line is noted here and restored
    // before the error for a report that did not run is raised.
    const int line = tHESAPISL->Active() ? tHESAPISL->RecNo() : -1;
    const bool run =
        DesignedReports::Run(DesignedReports::Kind::Older, u"FDekont.FRF"_s, {&head, tHESAPISL});
    if (line >= 0 && tHESAPISL->Active() && line < tHESAPISL->RecordCount())
        tHESAPISL->MoveTo(line);
    if (!run)
        throw DbError(u"Dekont çıktısı için rapor katmanı yüklenmemiş."_s);
}

void TFMUHFIS::ASilExecute()
{
    TDDSet &list = *tDBG;
    // With no update kind allowed the command does nothing; where others are allowed but deleting
    // is not, OperationAborted ends it below.
    if (!list.Active() || list.IsEmpty() || list.eAllowedUpdateKinds == TUpdateKinds())
        return;
    if (DBG->currentIndex().isValid() && DBG->currentIndex().row() != list.RecNo())
        list.MoveTo(DBG->currentIndex().row());
    // Looks at the focused voucher alone; deleteVouchers tests the date of each row inside its
    // transaction.
    if (JournalLocked())
        throw DbError(kLockedDelete);
    // The selected rows and the focused one, as the base deletes them.
    QList<int> rows = DBG->selectedRowNumbers();
    const int focused = DBG->currentIndex().isValid() ? DBG->currentIndex().row() : list.RecNo();
    if (focused >= 0 && !rows.contains(focused))
        rows << focused;
    if (rows.isEmpty())
        return;
    if (!list.eAllowedUpdateKinds.testFlag(ukDelete))
        throw OperationAborted();
    const QString question = QString::number(rows.size()) + QLatin1Char(' ') +
                             FSDM->Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    if (!FSDM->AskYesNoCancel(question))
        return;
    deleteVouchers(rows);
    RecordNoShow();
}

// The vouchers of one delete go together in one transaction, a few statements for every 500
// of them: the backup, the lines, the heads' log rows and the heads. A refusal leaves every
// one of them as it was.
void TFMUHFIS::deleteVouchers(QList<int> rows)
{
    TDDSet &list = *tDBG;
    // Sorted, so that first and last below are the lowest and highest row. The counters are read
    // now because row numbers lose their meaning once the list is closed and read again.
    std::sort(rows.begin(), rows.end());
    const int counterField = list.FieldIndex(u"COUNTER"_s);
    const int dateField = list.FieldIndex(u"TARIH"_s);
    QList<qint64> counters;
    for (int row : std::as_const(rows))
        counters << list.ValueAt(row, counterField).toLongLong();
    // The row to stand on afterwards: the first one after the deleted ones, else before them.
    QVariant stay;
    // Of rows 0 to 5, deleting 3 and 4 picks the voucher of row 5; deleting 4 and 5 finds nothing
    // after them and goes back to row 3. Its counter is kept, not its row number, which the delete
    // may shift.
    for (int r = rows.last() + 1; r < list.RecordCount() && !stay.isValid(); ++r)
        stay = list.ValueAt(r, counterField);
    for (int r = rows.first() - 1; r >= 0 && !stay.isValid(); --r)
        if (!rows.contains(r))
            stay = list.ValueAt(r, counterField);
    SqlConnection &db = FSDM->DB;
    try {
        DbTransaction tx(db);
        const QDate last = LastJournalDate(FSDM->DB);
        for (int row : std::as_const(rows)) {
            // One locked voucher refuses the whole delete before anything is written. ValueAt
            // gives the stored form of the date, which fromStored converts.
            const QDate date =
                SqlConnection::fromStored(list.ValueAt(row, dateField), ColumnType::Date).toDate();
            if (date.isValid() && date <= last)
                throw DbError(kLockedDelete);
        }
        // The order matters: the backup needs the lines still present, the log is written while
        // the heads still exist, and the lines go before the heads they refer to.
        if (VoucherStore::BackupBeforeDelete())
            VoucherStore::BackupVouchers(db, counters, QDate::currentDate());
        VoucherStore::DeleteVoucherLines(db, counters);
        DeleteLog::Write(db, FSDM->DB.eUserCode, list, rows);
        VoucherStore::DeleteVoucherHeads(db, counters);
        tx.commit();
    } catch (const DbError &e) {
        // By now the transaction object is gone and its work undone. The error is traced to a
        // table that refers to the vouchers, with the first counter as the key to look for; when
        // one is found, its text replaces the database's own message.
        const QString referencing = SchemaBuilder::referencingTable(
            db, e, list.TableNameFind(), {counters.first()}, SchemaRegistry::instance());
        list.Close();
        try {
            RequeryList();
        } catch (const DbError &) { // the refusal below is what the user must see
        }
        FSDM->ShowError(referencing.isEmpty() ? e.message()
                                              : ReferenceConflictText(e, referencing));
        return;
    }
    list.Close(); // read again, also where the list's text has not changed
    RequeryList();
    if (stay.isValid() && list.Locate(u"COUNTER"_s, stay))
        DBG->setCurrentIndex(DBG->model()->index(list.RecNo(), qMax(0, DBG->firstShownColumn())));
}

void TFMUHFIS::ACogaltExecute()
{
    // Copies the current voucher in one of two ways. A head without lines becomes an unsaved new
    // voucher in the window; a voucher with lines is copied in the database at once and then
    // looked up in the list. Unsaved changes, the journal lock and the period are tested before
    // either begins.
    TDDSet &list = *tDBG;
    if (!list.Active() || list.IsEmpty())
        throw DbError(u"Kayıt Yok!"_s);
    if (list.IsEditing() || list.UpdatesPending())
        throw DbError(u"Fişi çoğaltmadan önce kaydediniz veya vazgeçiniz."_s);
    if (DBG->currentIndex().isValid() && DBG->currentIndex().row() != list.RecNo())
        list.MoveTo(DBG->currentIndex().row());
    if (JournalLocked())
        throw DbError(u"Bu fişe yevmiye madde numarası verilmiş çoğaltılamaz."_s);
    const QDate date = voucherDate();
    if ((FSDM->PeriodStart.isValid() && date < FSDM->PeriodStart) ||
        (FSDM->PeriodEnd.isValid() && date > FSDM->PeriodEnd))
        throw DbError(VoucherDocument::kOutsidePeriod);

    const qint64 old = list.FieldByName(u"COUNTER"_s).AsInteger();
    const QString kind = list.FieldByName(u"FISTURU"_s).AsString();
    // The copy keeps the old voucher's branch, so it is numbered where that branch is listed.
    const VoucherNumbers numbers =
        VoucherNumbers::ForVoucher(FSDM->Company(), list.FieldByName(u"SKODU"_s).AsString());
    // Resets the two marks on every way out, by return or by exception, so that a later new
    // voucher gets its usual defaults from tDBGNewRecord.
    struct Mark
    {
        TFMUHFIS &f;
        ~Mark()
        {
            f.CopyRunning = false;
            f.m_copyCounter = kNoCopyCounter;
        }
    } mark{*this};
    CopyRunning = true;
    m_copyCounter = kNoCopyCounter;
    // kNoCopyCounter still standing means that no insert has noted a counter. The old voucher's
    // own counter would make both vouchers share their lines, which are found by FISCOUNTER.
    const auto checkCounter = [&](qint64 counter) {
        if (counter == kNoCopyCounter || counter <= 0)
            throw DbError(u"FisCounter Numarasi Verilemedi.Islem Iptal Edildi.."_s);
        if (counter == old)
            throw DbError(
                u"FisCounter Nolari hazırlanırken hata oluştu.Ayni Fis Nosu Alınamaz..."_s);
    };

    const QString oldText = QString::number(old);
    if (FSDM->DB.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER="_s + oldText).toInt() ==
        0) {
        // A head without lines is copied into the window and sent with its save, as a new
        // voucher is.
        StdFormRules::CopyCurrentInto(list, true);
        checkCounter(m_copyCounter);
        // The copying may have brought the old COUNTER along, so the one tDBGNewRecord drew is set
        // again.
        list.FieldByName(u"COUNTER"_s).SetValue(m_copyCounter);
        list.FieldByName(u"FISNO"_s).SetValue(numbers.Next(kind));
        // CopyRunning made tDBGNewRecord return before it raised this flag and remembered the row,
        // so both are done here.
        NewVoucher = true;
        HeadRules.Remember();
        RecordShow();
        return;
    }

    // Head and lines go in one transaction, numbered as a save numbers: nothing of a copy
    // that fails half way is left behind.
    qint64 to = kNoCopyCounter;
    {
        VoucherWriter writer(FSDM->DB, numbers);
        VoucherHead head;
        head.kind = kind;
        head.currencyTotals = false; // the old head's
        // OpenHead hands the drawn counter and number to the callback, which copies the voucher
        // under them; the log entry is written inside the same Write.
        writer.Write([&] {
            to = writer.OpenHead(head, [&](qint64 counter, const QVariant &number) {
                checkCounter(counter);
                VoucherStore::CopyVoucher(FSDM->DB, old, counter, number.toString(),
                                          FSDM->UserCode);
            });
            FSDM->WriteLogEntry(u"FIS"_s, QString::number(to), u"EKLE"_s,
                                u"Çoğaltılan fiş: "_s + oldText);
        });
    }
    list.Close(); // read again, also where the list's text has not changed
    RequeryList();
    if (list.Locate(u"COUNTER"_s, to))
        DBG->setCurrentIndex(DBG->model()->index(list.RecNo(), qMax(0, DBG->firstShownColumn())));
    // Closed and opened again, so that BeforeOpen builds the filter for the voucher now current.
    if (tHESAPISL->Active())
        tHESAPISL->Close();
    tHESAPISL->Open();
    showTotals();
    FSDM->ShowInfo(u"Fiş çoğaltıldı!"_s);
}

// Moving on the record page shows the next voucher's lines with its own journal lock. A
// journal-locked voucher cannot be saved, so moving away from it drops its editing.
void TFMUHFIS::AOncekiExecute()
{
    leaveLockedVoucher();
    TFStdDev::AOncekiExecute();
    // On the list page the lock is not worked out, so no message interrupts moving through the
    // rows.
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
    if (!m_locked || !tDBG->IsEditing())
        return;
    // Lines before head, and for each the row in editing before the pending batch. The totals
    // taken when the lines open put even a locked head into editing, so there may be something to
    // drop although nothing was typed.
    tHESAPISL->Cancel();
    if (tHESAPISL->CachedUpdates)
        tHESAPISL->CancelUpdates();
    tDBG->Cancel();
    if (tDBG->CachedUpdates)
        tDBG->CancelUpdates();
}

void TFMUHFIS::PCChange()
{
    TFStdDev::PCChange();
    // The short-cut menu belongs to the record page of an unlocked voucher; the contains test
    // keeps it from being added twice.
    if (MnuKisaYollar && CurrentPage() == 0)
        StdMenu->removeAction(MnuKisaYollar->menuAction());
    else if (MnuKisaYollar && CurrentPage() == 1 && !m_locked &&
             !StdMenu->actions().contains(MnuKisaYollar->menuAction()))
        StdMenu->addMenu(MnuKisaYollar);
}

void TFMUHFIS::KapatExecute()
{
    // The mark is lowered on both ways out, here and in CheckClosing, so that it does not outlast
    // this window.
    LedgerMarks::VoucherOpenedFromChart = false;
    TFStdDev::KapatExecute();
}

// A voucher in editing may be left only when its sides agree within 0.005, half of the smallest
// amount of two decimals: 1500.00 against 1500.004 passes, against 1500.01 it is refused. A head
// not in editing is not tested.
void TFMUHFIS::CheckClosing()
{
    LedgerMarks::VoucherOpenedFromChart = false;
    if (!tDBG->IsEditing())
        return;
    TotalVoucherLines();
    if (std::fabs(tDBG->FieldByName(u"BORC"_s).AsFloat() -
                  tDBG->FieldByName(u"ALACAK"_s).AsFloat()) > 0.005)
        throw DbError(VoucherDocument::kUnbalanced);
}

void TFMUHFIS::closeEvent(QCloseEvent *event)
{
    // By hand, not RunShowingErrors: a refused close also keeps the window open.
    try {
        CheckClosing();
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
        event->ignore();
        return;
    }
    TFStdDev::closeEvent(event);
}

// ---------------------------------------------------------------------------- keys

bool TFMUHFIS::IsUntouchedNewLine() const
{
    TDDSet &l = *tHESAPISL;
    if (!l.Active() || l.State() != DataSetState::Insert)
        return false;
    // The ids are compared as numbers too, 0 standing for none chosen. KUR is not looked at, so a
    // rate alone does not make the line count as typed.
    for (const char *name : {"HESAPID", "BORC", "ALACAK", "DBORC", "DALACAK", "MASMERID"})
        if (l.FieldByName(QLatin1String(name)).AsFloat() != 0)
            return false;
    return l.FieldByName(u"ACIKLAMA"_s).AsString().trimmed().isEmpty();
}

// Makes sure that a line is ready for typing: an empty new one is reused, otherwise the open line
// is posted and a new one appended. An exception from PostLine ends the method before Append.
// False is returned on the list page and for a locked voucher.
bool TFMUHFIS::StartLine()
{
    if (m_locked || CurrentPage() != 1)
        return false;
    RDBDEnter();
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
    // Looser than IsUntouchedNewLine: a line with nothing but a description is still taken as the
    // one to type into.
    const bool emptyNewLine = tHESAPISL->State() == DataSetState::Insert &&
                              tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger() == 0 &&
                              tHESAPISL->FieldByName(u"BORC"_s).AsFloat() == 0 &&
                              tHESAPISL->FieldByName(u"ALACAK"_s).AsFloat() == 0;
    if (!emptyNewLine) { // an empty new line is the one to type into
        PostLine();
        tHESAPISL->Append();
    }
    RDBD->setCurrentIndex(
        m_linesModel->index(m_linesModel->rowCount() - 1, qMax(0, RDBD->firstShownColumn())));
    RDBD->setFocus();
    return true;
}

bool TFMUHFIS::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Only events for widgets of this window are handled here. Returning true swallows the event,
    // so the widget does not act on it as well; whatever is not handled goes on to the base.
    if (w && w->window() == this) {
        if (event->type() == QEvent::KeyPress && isActiveWindow()) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The number pad's modifier is ignored, so its keys count as plain ones.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && key->key() == Qt::Key_Escape) {
                // Esc only tells how to leave; the buttons do it.
                FSDM->ShowInfo(
                    CurrentPage() == 1
                        ? u"Fişden Çıkmak İçin <Vazgeç> Butonunu Kullanınız..."_s
                        : u"Muhasebe Fiş Listesinden Çıkmak İçin <Kapat> Butonunu Kullanınız..."_s);
                return true;
            }
            // The line grid itself (no cell editor open): Insert, Down on the last line and
            // the first key typed into an empty grid begin a line.
            if (w == RDBD && !m_locked && CurrentPage() == 1 && !RDBD->isEditing()) {
                const int rows = m_linesModel->rowCount();
                // An empty grid counts as standing on its last line, so Down begins the first line
                // there.
                const bool last = rows == 0 || RDBD->currentIndex().row() == rows - 1;
                // Shift is allowed for capitals, while Ctrl or Alt rules typing out. Keys such as
                // F2 carry no text and do not count.
                const bool typing =
                    rows == 0 && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                    (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) ==
                        Qt::NoModifier;
                if (plain &&
                    (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && last))) {
                    FSDM->RunShowingErrors([this] { StartLine(); });
                    return true;
                }
                if (typing) {
                    bool made = false;
                    FSDM->RunShowingErrors([&] { made = StartLine(); });
                    return !made; // the grid opens the new line's first cell with the key
                }
            }
        } else if ((event->type() == QEvent::MouseButtonPress ||
                    event->type() == QEvent::MouseButtonDblClick) &&
                   RDBD && w == RDBD->viewport() && !m_locked && CurrentPage() == 1) {
            // A click below the lines (or into the empty grid) begins a line.
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A click on a cell has a valid index and goes on to the grid as usual.
            if (mouse->button() == Qt::LeftButton &&
                !RDBD->indexAt(mouse->position().toPoint()).isValid()) {
                FSDM->RunShowingErrors([this] { StartLine(); });
                return true;
            }
        }
    }
    return TFStdDev::eventFilter(watched, event);
}
