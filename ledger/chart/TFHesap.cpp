/*
 * Shows the chart of accounts as a list with an account card, a ledger page, a monthly page and a
 * budget page, all hanging on the current row of tDBG. The ledger and monthly queries are built as
 * they open, from that row and the page's controls, so another account or unit takes a Close and
 * an Open. List balances are computed on request into m_balances and reach the rows as calculated
 * fields. The picked branch is written into the shared FSDM, where the ledger query reads it.
 * Posting an account also maintains the end-account mark UCHESAP on it and on the accounts above
 * it.
 */
#include "TFHesap.h"

#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "LedgerMarks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

// The code box: a comma typed into a code is its dot.
class AccountCodeEdit : public TDBEdit
{
public:
    using TDBEdit::TDBEdit;

protected:
    // Typing "100,01" gives "100.01" at once, so the textChanged handler of the box already sees
    // the dot. tDBGBeforePost makes the same replacement on the field, for a code that did not
    // come through typing.
    QString typedText(const QString &text) override
    {
        return TDBEdit::typedText(text).replace(QLatin1Char(','), QLatin1Char('.'));
    }
};

// The list: end accounts bold, one-character codes red, two-character codes blue, and the
// code indented by its length / 3 blanks.
class ChartListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs for every painted cell, after the base has filled the option, so its text and font can
    // be overridden here. It needs the view to sit directly on a TDDSetModel: with another model
    // the cast gives null and the cell keeps its plain look.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const TDDSetModel *>(index.model());
        TDDSet *ds = model ? model->dataset() : nullptr;
        if (!ds || !ds->Active())
            return;
        const int codeField = ds->FieldIndex(u"KODU"_s);
        const int endField = ds->FieldIndex(u"UCHESAP"_s);
        if (codeField < 0)
            return;
        const QString code = ds->ValueAt(index.row(), codeField).toString();
        if (endField >= 0) {
            // Both 1 and -1 count as true.
            const int end = ds->ValueAt(index.row(), endField).toInt();
            if (end == 1 || end == -1)
                option->font.setBold(true);
        }
        if (code.size() == 1)
            option->palette.setColor(QPalette::Text, Qt::red);
        else if (code.size() == 2)
            option->palette.setColor(QPalette::Text, Qt::blue);
        // Only the code column is indented. "100.01.005" has 10 characters and gets 10 / 3 = 3
        // blanks, "100" gets one. The blanks are in the painted text alone; the field keeps the
        // bare code.
        if (model->fieldOfColumn(index.column()) == codeField && code.size() > 2)
            option->text = QString(int(code.size()) / 3, QLatin1Char(' ')) + code;
    }
};

// The order is bound to the array of sums in tDBGCalcFields, which pairs the two by index. A
// change in one must be made in the other.
const char *const kBalanceFields[] = {"TBORC",    "TALACAK", "TDBORC",
                                      "TDALACAK", "TMBORC",  "TMALACAK"};

QString money(double value, int decimals)
{
    return WorkstationLocale::locale().toString(value, 'f', decimals);
}

// Reading and writing the captions both go through this name, so they meet in one settings section
// per account type, for instance "CARI Hesap Tipi Etiketleri". An account without a type uses the
// section with nothing before the blank.
QString typeLabelSection(const QString &type)
{
    return type + u" Hesap Tipi Etiketleri"_s;
}

} // namespace

TFHesap::TFHesap() : TFStdDev(nullptr, u"FHesap"_s)
{
    setWindowTitle(u"Hesap Listesi"_s);
    tDBG->eTableName = u"HESAP"_s;
    tDBG->eOrder = u"KODU"_s;
    // The derived values of the list.
    tDBG->AddField(u"HESAPKODU"_s, ColumnType::Text, FieldKind::Calculated, 80).DisplayLabel =
        u"Hesap Kodu"_s;
    // The field names are plain ASCII and read as Latin-1, while the captions hold Turkish letters
    // and must go through fromUtf8. Text columns, the side marks, get a size of 1 and the amounts
    // a size of 0.
    const struct
    {
        const char *name;
        ColumnType type;
        const char *caption;
    } derived[] = {{"TBORC", ColumnType::Float, "Borç"},
                   {"TALACAK", ColumnType::Float, "Alacak"},
                   {"BAKIYE", ColumnType::Float, "Bakiye"},
                   {"BA", ColumnType::Text, "B/A"},
                   {"TDBORC", ColumnType::Float, "Döviz Borç"},
                   {"TDALACAK", ColumnType::Float, "Döviz Alacak"},
                   {"DBAKIYE", ColumnType::Float, "Döviz Bakiye"},
                   {"DBA", ColumnType::Text, "D.B/A"},
                   {"TMBORC", ColumnType::Float, "Miktar Borç"},
                   {"TMALACAK", ColumnType::Float, "Miktar Alacak"},
                   {"MBAKIYE", ColumnType::Float, "Miktar Bakiye"},
                   {"MBA", ColumnType::Text, "M.B/A"}};
    for (const auto &d : derived)
        tDBG->AddField(QLatin1String(d.name), d.type, FieldKind::Calculated,
                       d.type == ColumnType::Text ? 1 : 0)
            .DisplayLabel = QString::fromUtf8(d.caption);
    tDBG->OnNewRecord = [this](TDDSet &d) { tDBGNewRecord(d); };
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->AfterPost = [this](TDDSet &d) { tDBGAfterPost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    // The calculated fields above are filled only here. A new derived column needs both an entry
    // in the table and a value in tDBGCalcFields.
    tDBG->OnCalcFields = [this](TDDSet &d) { tDBGCalcFields(d); };
    SetListDataSet(tDBG);
    DBG->setItemDelegate(new ChartListDelegate(DBG));

    tSube = new TDDSet(this, u"tSube"_s);
    tSube->eTableName = u"SUBELER"_s;
    tSube->eOrder = u"SUBEKODU"_s;
    tDoviz = new TDDSet(this, u"tDoviz"_s);
    tDoviz->eTableName = u"DOVIZ"_s;
    tDoviz->eOrder = u"KODU"_s;

    qDetay = new TDDSet(this, u"qDetay"_s);
    // The statement is made anew at each opening, so it follows the current account, the dates,
    // the branch and the carry-over box without anyone having to set it. Changing one of these has
    // no effect on rows already read.
    qDetay->BeforeOpen = [this](TDDSet &d) { d.CommandText = LedgerSql(); };
    SetDetailDataSet(qDetay);

    qAylik = new TDDSet(this, u"qAylik"_s);
    qAylik->AddField(u"AYADI"_s, ColumnType::Text, FieldKind::Calculated, 10).DisplayLabel =
        u"Ay Adı"_s;
    qAylik->AddField(u"AYBAKIYE"_s, ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        u"Dönem Bakiye"_s;
    qAylik->AddField(u"ILKDEVIRBA"_s, ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        u"Önceki Aydan Devir"_s;
    qAylik->AddField(u"SONDEVIRBA"_s, ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        u"Sonraki Aya Devir"_s;
    qAylik->BeforeOpen = [this](TDDSet &d) { d.CommandText = MonthlySql(); };
    qAylik->AfterOpen = [this](TDDSet &d) {
        // The prefix is read again after opening because the same four columns carry lira,
        // currency or quantity, depending on the radio button chosen at that moment.
        const QString format = MonthlyPrefix() == "D"_L1 ? u"#,###.00"_s : u"#,###.##"_s;
        for (const char *amount : {"BORC", "ALACAK", "ILKDEVIR", "SONDEVIR"})
            if (TField *f = d.FindField(QLatin1String(amount)))
                f->DisplayFormat = format;
    };
    qAylik->OnCalcFields = [this](TDDSet &d) {
        // Currency texts get two decimals, lira and quantity none. The displayed balance is the
        // month's debit less its credit, so 100 against 140 is passed on as -40 and
        // FormatBalanceWithSide adds the side.
        const int decimals = MonthlyPrefix() == "D"_L1 ? 2 : 0;
        d.FieldByName(u"AYADI"_s).SetValue(MonthName(int(d.FieldByName(u"AY"_s).AsInteger())));
        d.FieldByName(u"AYBAKIYE"_s)
            .SetValue(
                TFSDM::FormatBalanceWithSide(decimals, d.FieldByName(u"BORC"_s).AsFloat() -
                                                           d.FieldByName(u"ALACAK"_s).AsFloat()));
        // The names are completed with "BA" to find the text field beside each amount: ILKDEVIR
        // fills ILKDEVIRBA. The first month has no earlier rows, so its ILKDEVIR is NULL, and its
        // text stays empty instead of showing a zero balance.
        for (const char *pair : {"ILKDEVIR", "SONDEVIR"}) {
            const TField &amount = d.FieldByName(QLatin1String(pair));
            d.FieldByName(QLatin1String(pair) + u"BA"_s)
                .SetValue(amount.IsNull()
                              ? QString()
                              : TFSDM::FormatBalanceWithSide(decimals, amount.AsFloat()));
        }
    };

    tButce = new TDDSet(this, u"tButce"_s);
    tButce->eTableName = u"BUTCE"_s;
    tButce->eOrder = u"YIL,AY"_s;
    // A new budget row takes the account and the picked branch, the same two values
    // ButcePlanlamaClick filters by, so the saved row belongs to the set on display. With no
    // branch picked, SUBEKODU is left for the user to fill.
    tButce->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"HESAPID"_s).SetValue(currentId());
        const QString branch = branchOfPicker();
        if (!branch.isEmpty())
            d.FieldByName(u"SUBEKODU"_s).SetValue(branch);
    };

    buildRecordPage();
    buildDetailPage();
    buildMonthlyPage();
    buildBudgetPage();
    buildMenu();

    // Three signals lead to one handler because the lock on the code, the branch box and the
    // captions depend on the state, on the current row and on the loaded data alike.
    connect(tDBG, &TDDSet::stateChanged, this, [this] { recordStateChanged(); });
    connect(tDBG, &TDDSet::currentChanged, this, [this] { recordStateChanged(); });
    connect(tDBG, &TDDSet::dataReset, this, [this] { recordStateChanged(); });
    // Comes last, when the datasets, pages and connections made above are all in place.
    FormCreate();
}

TFHesap::~TFHesap() = default;

// ------------------------------------------------------------------------------ building

void TFHesap::buildRecordPage()
{
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    EditKodu = new AccountCodeEdit(card);
    EditKodu->setObjectName(u"EditKodu"_s);
    EditKodu->bind(tDBG, u"KODU"_s);
    addCaptionedEditor(g, row, u"Hesap &Kodu"_s, EditKodu, u"LKodu"_s);
    btnSonHesapBul =
        namedButton(card, "btnSonHesapBul", u"Yazılan Kırılıma Göre Son Hesabı Bul "_s);
    g->addWidget(btnSonHesapBul, row++, 2, 1, 2);
    EAciklama = boundEditor<TDBEdit>(card, "EAciklama", tDBG, "ACIKLAMA");
    addCaptionedEditor(g, row++, u"&Açıklama"_s, EAciklama, u"LAciklama"_s, 0, 3);
    EAciklama2 = boundEditor<TDBEdit>(card, "EAciklama2", tDBG, "ACIKLAMA2");
    LAciklama2 = addCaptionedEditor(g, row++, u"Aciklama2"_s, EAciklama2, u"LAciklama2"_s, 0, 3);
    EAciklama3 = boundEditor<TDBEdit>(card, "EAciklama3", tDBG, "ACIKLAMA3");
    LAciklama3 = addCaptionedEditor(g, row++, u"Aciklama3"_s, EAciklama3, u"LAciklama3"_s, 0, 3);

    ETip = boundEditor<TDBComboBox>(card, "ETip", tDBG, "TIP");
    ETip->setEditable(false);
    ETip->setItems({u"NORMAL"_s, u"KASA"_s, u"BANKA"_s, u"CARI"_s, u"CEKSENET"_s, u"PERSONEL"_s,
                    u"KDV"_s, u"STOK"_s});
    addCaptionedEditor(g, row, u"Hesap &Tipi"_s, ETip, u"LTip"_s);
    ECSekli = boundEditor<TDBComboBox>(card, "ECSekli", tDBG, "CSEKLI");
    ECSekli->setEditable(false);
    ECSekli->setItems({u"BORC"_s, u"ALACAK"_s, u"SERBEST"_s});
    addCaptionedEditor(g, row++, u"Çalışma Şekli"_s, ECSekli, u"LCSekli"_s, 2);

    EOzelKod = boundEditor<TDBEdit>(card, "EOzelKod", tDBG, "OZELKOD");
    addCaptionedEditor(g, row, u"Özel Kod"_s, EOzelKod, u"LOzelKod"_s);
    EOzelKod2 = boundEditor<TDBEdit>(card, "EOzelKod2", tDBG, "OZELKOD2");
    addCaptionedEditor(g, row++, u"Özel Kod 2"_s, EOzelKod2, u"LOzelKod2"_s, 2);

    EMikBirim = boundEditor<TDBComboBox>(card, "EMikBirim", tDBG, "MIKBIRIM");
    EMikBirim->setItems({u"Adet"_s, u"Kg"_s, u"Metre"_s, u"Litre"_s, u"70 CC"_s, u"35 CC"_s,
                         u"100 CC"_s, u"Koli"_s});
    addCaptionedEditor(g, row, u"Miktar Birimi"_s, EMikBirim, u"LMikBirim"_s);
    EDovTuru = boundEditor<TDBLookupComboBox>(card, "EDovTuru", tDBG, "DOVTURU");
    EDovTuru->setKeyFieldNames(u"KODU"_s);
    EDovTuru->setListFieldNames(u"KODU;ADI"_s);
    EDovTuru->setListSource(tDoviz);
    addCaptionedEditor(g, row, u"Döviz Türü"_s, EDovTuru, u"LDovTuru"_s, 2);
    BitBtn11 = namedButton(card, "BitBtn11", u"X"_s);
    BitBtn11->setToolTip(u"Döviz Türünü Temizler"_s);
    g->addWidget(BitBtn11, row++, 4);

    EMasmer = boundEditor<TDBEdit>(card, "EMasmer", tDBG, "MASMERID");
    addCaptionedEditor(g, row, u"Masraf Merkezi"_s, EMasmer, u"LMasmer"_s);
    BitBtn2 = namedButton(card, "BitBtn2", u"X"_s);
    BitBtn2->setToolTip(u"Masraf Merkezini Temizler"_s);
    g->addWidget(BitBtn2, row, 2);
    CBSMasraf = boundEditor<TDBCheckBox>(card, "CBSMasraf", tDBG, "SMASRAF");
    CBSMasraf->setText(u"Seçenekli Masraf Merkezi"_s);
    g->addWidget(CBSMasraf, row++, 3, 1, 2);

    ESube = boundEditor<TDBLookupComboBox>(card, "ESube", tDBG, "SKODU");
    ESube->setKeyFieldNames(u"SUBEKODU"_s);
    ESube->setListFieldNames(u"SUBEKODU;SUBEADI"_s);
    ESube->setListSource(tSube);
    addCaptionedEditor(g, row, u"Şube Kodu"_s, ESube, u"LSube"_s);
    CBMGosterme = boundEditor<TDBCheckBox>(card, "CBMGosterme", tDBG, "MGOSTERME");
    CBMGosterme->setText(u"Mizanda Gösterme"_s);
    g->addWidget(CBMGosterme, row, 2);
    CBUcHesap = boundEditor<TDBCheckBox>(card, "CBUcHesap", tDBG, "UCHESAP");
    CBUcHesap->setText(u"Uç Hesap"_s);
    CBUcHesap->setReadOnly(true);
    g->addWidget(CBUcHesap, row++, 3);

    // The members are references to the form's own pointers, so assigning x.edit and x.label in
    // the loop fills EEk1, LEk1 and the rest. A new extra field needs its line here and a higher
    // bound in the loop.
    struct Extra
    {
        TDBEdit *&edit;
        QLabel *&label;
        const char *name;
        const char *labelName;
        const char *field;
    } extras[] = {{EEk1, LEk1, "EEk1", "LEk1", "EK1"},
                  {EEk2, LEk2, "EEk2", "LEk2", "EK2"},
                  {EEk3, LEk3, "EEk3", "LEk3", "EK3"},
                  {EEk4, LEk4, "EEk4", "LEk4", "EK4"}};
    // Two editors share a grid row: an even i takes column 0 and an odd i column 2, after which
    // the row moves on. With i = 0 to 3 this fills exactly two rows.
    for (int i = 0; i < 4; ++i) {
        Extra &x = extras[i];
        x.edit = boundEditor<TDBEdit>(card, x.name, tDBG, x.field);
        x.label = addCaptionedEditor(g, row, u"Ek%1"_s.arg(i + 1), x.edit,
                                     QLatin1String(x.labelName), (i % 2) * 2);
        if (i % 2)
            ++row;
    }
    ESeviye = boundEditor<TDBEdit>(card, "ESeviye", tDBG, "SEVIYE");
    ESeviye->setReadOnly(true);
    addCaptionedEditor(g, row, u"Seviye"_s, ESeviye, u"LSeviye"_s);
    EKebir = boundEditor<TDBEdit>(card, "EKebir", tDBG, "KEBIR");
    addCaptionedEditor(g, row++, u"Kebir"_s, EKebir, u"LKebir"_s, 2);

    SpeedButton1 = namedButton(card, "SpeedButton1", u"Hesapla"_s);
    g->addWidget(SpeedButton1, row, 0);
    LKartToplam = new QLabel(card);
    LKartToplam->setObjectName(u"LKartToplam"_s);
    g->addWidget(LKartToplam, row++, 1, 1, 4);

    // These six captions can be renamed by a double click, which eventFilter catches. A label
    // added here must be in the list there and in readLabelCaptions too.
    for (QLabel *l : {LAciklama2, LAciklama3, LEk1, LEk2, LEk3, LEk4})
        l->installEventFilter(this);
    // The cast is unchecked: the base must have given Panel3 a QVBoxLayout. The card goes to the
    // top, above what the base put there.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    connectGuarded(btnSonHesapBul, &QPushButton::clicked, this, &TFHesap::btnSonHesapBulClick);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFHesap::SpeedButton1Click);
    connectGuarded(BitBtn11, &QPushButton::clicked, this, &TFHesap::BitBtn11Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFHesap::BitBtn2Click);
    connect(ETip, &QComboBox::currentTextChanged, this, [this] { ETipChange(); });
    // Follows the text while it is typed, before the field has it: the branch box opens only once
    // the code has a dot. recordStateChanged applies the same rule from the field when the record
    // changes.
    connect(EditKodu, &QLineEdit::textChanged, this,
            [this](const QString &code) { ESube->setEnabled(code.contains(QLatin1Char('.'))); });
}

void TFHesap::buildDetailPage()
{
    auto *panel = new QWidget(TSD);
    panel->setObjectName(u"PDetay"_s);
    auto *h = new QGridLayout(panel);
    DTIlk = new DateEdit(panel);
    DTIlk->setObjectName(u"DTIlk"_s);
    DTSon = new DateEdit(panel);
    DTSon->setObjectName(u"DTSon"_s);
    for (QDateEdit *e : {DTIlk, DTSon}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(WorkstationLocale::shortDateFormat());
    }
    addCaptionedEditor(h, 0, u"İlk Tarih"_s, DTIlk, u"LIlk"_s);
    addCaptionedEditor(h, 0, u"Son Tarih"_s, DTSon, u"LSon"_s, 2);
    CBSube = new QComboBox(panel);
    CBSube->setObjectName(u"CBSube"_s);
    CBSube->installEventFilter(this);
    addCaptionedEditor(h, 0, u"Şube"_s, CBSube, u"LSubeD"_s, 4);
    CBDevir = new QCheckBox(u"Devir Toplamlarıda Dahil"_s, panel);
    CBDevir->setObjectName(u"CBDevir"_s);
    h->addWidget(CBDevir, 1, 0, 1, 2);
    BitBtn9 = namedButton(panel, "BitBtn9", u"&Hesapla"_s);
    BitBtn5 = namedButton(panel, "BitBtn5", u"Muhasebe Fişini Aç"_s);
    h->addWidget(BitBtn9, 1, 2);
    h->addWidget(BitBtn5, 1, 3);
    LBakiye = new QLabel(panel);
    LBakiye->setObjectName(u"LBakiye"_s);
    LToplam = new QLabel(panel);
    LToplam->setObjectName(u"LToplam"_s);
    h->addWidget(LBakiye, 2, 0, 1, 3);
    h->addWidget(LToplam, 2, 3, 1, 3);
    static_cast<QVBoxLayout *>(TSD->layout())->insertWidget(1, panel);

    connectGuarded(BitBtn9, &QPushButton::clicked, this, &TFHesap::BitBtn9Click);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &TFHesap::BitBtn5Click);
    // Every change of the index ends in SubeChange, including one made by code. showEvent
    // therefore blocks the signals of the box while it refills it.
    connectGuarded(CBSube, &QComboBox::currentIndexChanged, this, &TFHesap::SubeChange);
    // The base's detail action goes through the chart's own.
    disconnect(ADetay, &QAction::triggered, nullptr, nullptr);
    connectGuarded(ADetay, &QAction::triggered, this, &TFHesap::ADetayExecute);
    // Passing null for receiver and slot drops all connections of the signal. A base handler left
    // in place would run beside ASecExecute, which calls the base itself after its check, and
    // would escape that check.
    disconnect(ASec, &QAction::triggered, nullptr, nullptr);
    connectGuarded(ASec, &QAction::triggered, this, &TFHesap::ASecExecute);
}

void TFHesap::buildMonthlyPage()
{
    TSAylik = new QWidget;
    TSAylik->setObjectName(u"TSAylik"_s);
    auto *v = new QVBoxLayout(TSAylik);
    auto *top = new QHBoxLayout;
    RBTl = new QRadioButton(u"&1"_s, TSAylik);
    RBTl->setObjectName(u"RBTl"_s);
    RBTl->setToolTip(u"YTL"_s);
    RBDoviz = new QRadioButton(u"&2"_s, TSAylik);
    RBDoviz->setObjectName(u"RBDoviz"_s);
    RBDoviz->setToolTip(u"Döviz"_s);
    RBMiktar = new QRadioButton(u"&3"_s, TSAylik);
    RBMiktar->setObjectName(u"RBMiktar"_s);
    RBMiktar->setToolTip(u"Miktar"_s);
    // The three buttons have the same parent, so Qt keeps them exclusive. This first choice is
    // made before the toggled handlers are connected and starts no query.
    RBTl->setChecked(true);
    BtnAylikEkstre = namedButton(TSAylik, "BtnAylikEkstre", u"&Aylık Ekstre"_s);
    BtnAylikKapat = namedButton(TSAylik, "BtnAylikKapat", u"&Kapat"_s);
    for (QWidget *w : {static_cast<QWidget *>(RBTl), static_cast<QWidget *>(RBDoviz),
                       static_cast<QWidget *>(RBMiktar)})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(BtnAylikEkstre);
    top->addWidget(BtnAylikKapat);
    v->addLayout(top);
    DBGAylik = new GridView(TSAylik);
    DBGAylik->setObjectName(u"DBGAylik"_s);
    DBGAylik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGAylik, 1);
    bindGrid(DBGAylik, qAylik);
    // addTab appends, so the base's pages keep their index and the test for page 2 in PCChange
    // stays right. Inserting a page in front would shift it.
    PC->addTab(TSAylik, u"Aylik"_s);

    // A switch makes two buttons emit toggled, the one going off and the one going on; testing the
    // argument gives one requery instead of two. While qAylik is closed a change only sets the
    // unit for the next opening, which AylikKapatClick relies on.
    for (QRadioButton *rb : {RBTl, RBDoviz, RBMiktar})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on && qAylik->Active())
                FSDM->RunShowingErrors([this] { AylikToplamlarClick(); });
        });
    connectGuarded(BtnAylikEkstre, &QPushButton::clicked, this, &TFHesap::AylikEkstreClick);
    connectGuarded(BtnAylikKapat, &QPushButton::clicked, this, &TFHesap::AylikKapatClick);
}

void TFHesap::buildBudgetPage()
{
    TSButce = new QWidget;
    TSButce->setObjectName(u"TSButce"_s);
    auto *v = new QVBoxLayout(TSButce);
    DBGButce = new GridView(TSButce);
    DBGButce->setObjectName(u"DBGButce"_s);
    DBGButce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGButce, 1);
    bindGrid(DBGButce, tButce);
    auto *row = new QWidget(TSButce);
    auto *g = new QGridLayout(row);
    addCaptionedEditor(g, 0, u"Şube"_s,
                       boundEditor<TDBEdit>(row, "EButceSube", tButce, "SUBEKODU"));
    addCaptionedEditor(g, 0, u"Ay"_s, boundEditor<TDBEdit>(row, "EButceAy", tButce, "AY"),
                       QString(), 2);
    addCaptionedEditor(g, 0, u"Yıl"_s, boundEditor<TDBEdit>(row, "EButceYil", tButce, "YIL"),
                       QString(), 4);
    addCaptionedEditor(g, 1, u"TL Tutar"_s,
                       boundEditor<TDBCurrencyEdit>(row, "EButceTl", tButce, "TLTUTAR"));
    addCaptionedEditor(g, 1, u"Eur. Tutar"_s,
                       boundEditor<TDBCurrencyEdit>(row, "EButceEur", tButce, "EURTUTAR"),
                       QString(), 2);
    v->addWidget(row);
    auto *buttons = new QHBoxLayout;
    // Each handler tests the dataset's state first, so a press at the wrong moment does nothing:
    // adding needs an open set, saving a row in edit, and deleting an open set with at least one
    // row.
    BtnButceEkle = namedButton(TSButce, "BtnButceEkle", u"&Ekle"_s);
    BtnButceKaydet = namedButton(TSButce, "BtnButceKaydet", u"Kay&det"_s);
    BtnButceSil = namedButton(TSButce, "BtnButceSil", u"&Sil"_s);
    BtnButceKapat = namedButton(TSButce, "BtnButceKapat", u"&Kapat"_s);
    for (QPushButton *b : {BtnButceEkle, BtnButceKaydet, BtnButceSil})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnButceKapat);
    v->addLayout(buttons);
    PC->addTab(TSButce, u"Butce"_s);

    connectGuarded(BtnButceEkle, &QPushButton::clicked, this, [this] {
        if (tButce->Active())
            tButce->Append();
    });
    connectGuarded(BtnButceKaydet, &QPushButton::clicked, this, [this] {
        if (tButce->IsEditing())
            tButce->Post();
    });
    connectGuarded(BtnButceSil, &QPushButton::clicked, this, [this] {
        if (tButce->Active() && !tButce->IsEmpty())
            tButce->Delete();
    });
    connectGuarded(BtnButceKapat, &QPushButton::clicked, this, &TFHesap::ButceKapatClick);
}

void TFHesap::buildMenu()
{
    auto item = [this](const char *name, const QString &caption, void (TFHesap::*handler)()) {
        QAction *a = StdMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    MYtlBakiye = item("MYtlBakiye", u"YTL Bakiyeler   "_s, &TFHesap::YtlBakiyelerClick);
    MDovizBakiye = item("MDovizBakiye", u"Dövizli Bakiyeler   "_s, &TFHesap::DovizliBakiyelerClick);
    MMiktarBakiye =
        item("MMiktarBakiye", u"Miktarlı Bakiyeler   "_s, &TFHesap::MiktarliBakiyelerClick);
    MAylik = item("MAylik", u"Aylık Toplamlar   "_s, &TFHesap::AylikToplamlarClick);
    MButce = item("MButce", u"Bütçe Planlama"_s, &TFHesap::ButcePlanlamaClick);
}

// ------------------------------------------------------------------------ the account card

QString TFHesap::currentCode() const
{
    // During an insert into an empty list the set is still empty, yet a record with a code is
    // being typed, hence the test on the state. Callers get an empty string when there is no
    // account and must allow for it, as LedgerSql does.
    if (!tDBG->Active() || (tDBG->IsEmpty() && tDBG->State() != DataSetState::Insert))
        return {};
    return tDBG->FieldByName(u"KODU"_s).AsString();
}

qint64 TFHesap::currentId() const
{
    // The same test as in currentCode, with 0 standing for no account. showBalances relies on 0
    // meaning that there is nothing to return to.
    if (!tDBG->Active() || (tDBG->IsEmpty() && tDBG->State() != DataSetState::Insert))
        return 0;
    return tDBG->FieldByName(u"HESAPID"_s).AsInteger();
}

void TFHesap::tDBGNewRecord(TDDSet &dataSet)
{
    // A new account starts as an end account. For a code with a dot tDBGBeforePost works the mark
    // out again; a code without one keeps this 1 until an account saved below it clears it in
    // tDBGAfterPost.
    dataSet.FieldByName(u"UCHESAP"_s).SetValue(1);
}

void TFHesap::tDBGBeforePost(TDDSet &dataSet)
{
    // The comma is replaced in the field itself, not just in the local copy, because the parent
    // test below and the stored row must see the same code.
    TField &kodu = dataSet.FieldByName(u"KODU"_s);
    QString code = kodu.AsString();
    if (code.contains(QLatin1Char(','))) {
        code.replace(QLatin1Char(','), QLatin1Char('.'));
        kodu.SetValue(code);
    }
    // A code without a dot needs no parent and leaves here, so neither its SEVIYE nor its UCHESAP
    // is set by this method.
    if (!code.contains(QLatin1Char('.')))
        return;
    // Cuts at the last dot: "100.01.005" needs "100.01" to exist. The exception leaves the method
    // before the level and the mark are set.
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    if (!FSDM->QueryHasRows(u"SELECT * FROM HESAP WHERE KODU = "_s + TFSDM::SqlQuote(parent)))
        throw DbError(parent + u" Kodlu Üst Hesap Bulunmadı, Önce Üst Hesabı Açınız"_s);
    dataSet.FieldByName(u"SEVIYE"_s).SetValue(TFDM::AccountCodeLevel(code));
    // CodeAndBelow also matches the code itself, so the record's own row is taken out by its
    // HESAPID. Without that, saving an existing account again would find itself and lose its mark
    // as an end account.
    const bool hasChildren = FSDM->QueryHasRows(
        u"SELECT * FROM HESAP WHERE "_s + AccountBalances::CodeAndBelow(u"KODU"_s, code) +
        u" AND HESAPID<>"_s + QString::number(dataSet.FieldByName(u"HESAPID"_s).AsInteger()));
    dataSet.FieldByName(u"UCHESAP"_s).SetValue(hasChildren ? 0 : 1);
}

void TFHesap::tDBGAfterPost(TDDSet &dataSet)
{
    // Keeps the other half of the UCHESAP rule: the saved account may have turned its parent from
    // an end account into a group. It runs after the post, and only for a code with a dot.
    const QString code = dataSet.FieldByName(u"KODU"_s).AsString();
    if (!code.contains(QLatin1Char('.')))
        return;
    // An account that already has others below it is not a new end account, so the marks above it
    // are left as they are.
    if (FSDM->QueryHasRows(u"SELECT HESAPID FROM HESAP WHERE KODU<>"_s + TFSDM::SqlQuote(code) +
                           u" AND "_s + AccountBalances::CodeAndBelow(u"KODU"_s, code)))
        return;
    // The parent and the accounts above it are the ancestors of the new end account; a
    // sibling whose code merely begins like the parent's ("600.1" beside "600.10") is not.
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    // Saving "100.01" clears the mark on "1", "10" and "100". The test UCHESAP=1 keeps the update
    // to rows that really change. It goes straight to the table, so rows already loaded in the
    // list show the old mark until they are read again.
    FSDM->DB.exec(u"UPDATE HESAP SET UCHESAP=0 WHERE UCHESAP=1 AND "_s +
                  AccountBalances::CodeAndAbove(u"KODU"_s, parent) + u" AND LENGTH(KODU)<= "_s +
                  QString::number(code.size()));
}

void TFHesap::tDBGBeforeDelete(TDDSet &dataSet)
{
    // Two things stop a deletion. The first query finds codes that continue this one after a dot,
    // as "100.01" does for "100". The second looks for ledger lines on the account or on any
    // account CodeAndBelow counts under it.
    const QString code = dataSet.FieldByName(u"KODU"_s).AsString();
    if (FSDM->QueryHasRows(u"SELECT * FROM HESAP WHERE KODU LIKE "_s +
                           TFSDM::SqlQuote(code + u".%"_s)))
        throw DbError(u"Hesap Silinemez ; Çünkü Alt Hesapları Var"_s);
    if (FSDM->QueryHasRows(
            u"SELECT * FROM OMK_HESAPISL WHERE HESAPID IN (SELECT HESAPID FROM HESAP "
            "WHERE "_s +
            AccountBalances::CodeAndBelow(u"KODU"_s, code) + QLatin1Char(')')))
        throw DbError(u"Hesap Silinemez ; Çünkü Kayıtlı İşlemler Var"_s);
}

void TFHesap::tDBGCalcFields(TDDSet &d)
{
    const QString code = d.FieldByName(u"KODU"_s).AsString();
    // Two blanks for each dot: "100.01.005" has two dots and is indented by four. This is a
    // separate value from the indentation the list delegate paints on KODU.
    d.FieldByName(u"HESAPKODU"_s)
        .SetValue(QString(int(code.count(QLatin1Char('.'))) * 2, QLatin1Char(' ')) + code);
    // Until YtlBakiyelerClick has run, and for an account missing from its result, the balance
    // columns are left unset. An empty cell thus means not computed, while an account with equal
    // sides shows 0 and "-".
    if (!m_balancesComputed)
        return;
    const auto it = m_balances.constFind(d.FieldByName(u"HESAPID"_s).AsInteger());
    if (it == m_balances.constEnd())
        return;
    const AccountBalance &b = *it;
    // Same order as kBalanceFields.
    const double sums[] = {b.debit,          b.credit,        b.currencyDebit,
                           b.currencyCredit, b.quantityDebit, b.quantityCredit};
    for (int i = 0; i < 6; ++i)
        d.FieldByName(QLatin1String(kBalanceFields[i])).SetValue(sums[i]);
    // Each side is rounded before the subtraction, so the balance agrees with the two rounded sums
    // and a remainder of binary arithmetic does not produce a side. Debit 100 and credit 140 give
    // the amount 40 with "A"; the amount itself is never negative.
    auto balance = [&](const char *amount, const char *side, double debit, double credit) {
        const double diff = FSDM->RoundAmount(debit) - FSDM->RoundAmount(credit);
        d.FieldByName(QLatin1String(amount)).SetValue(std::abs(diff));
        d.FieldByName(QLatin1String(side)).SetValue(diff > 0 ? u"B"_s : diff < 0 ? u"A"_s : u"-"_s);
    };
    balance("BAKIYE", "BA", b.debit, b.credit);
    // The currency balance is filled only for an account that has a currency, and the quantity
    // balance only for one with a unit. The plain sums above are filled in either case.
    if (!d.FieldByName(u"DOVTURU"_s).AsString().trimmed().isEmpty())
        balance("DBAKIYE", "DBA", b.currencyDebit, b.currencyCredit);
    if (!d.FieldByName(u"MIKBIRIM"_s).AsString().trimmed().isEmpty())
        balance("MBAKIYE", "MBA", b.quantityDebit, b.quantityCredit);
}

void TFHesap::recordStateChanged()
{
    // Back in Browse the lock closes again, so one password covers one change: saving, cancelling
    // or moving to another account ends it. Going from Browse into Edit keeps it, which is what
    // lets the unlocked code be typed.
    const DataSetState state = tDBG->State();
    if (state == DataSetState::Browse || state == DataSetState::Inactive)
        m_codeUnlocked = false;
    // A saved account's code changes only after the section password.
    EditKodu->setReadOnly(state != DataSetState::Insert && !m_codeUnlocked);
    btnSonHesapBul->setEnabled(state == DataSetState::Insert);
    ESube->setEnabled(currentCode().contains(QLatin1Char('.')));
    readLabelCaptions();
}

void TFHesap::ASecExecute()
{
    // In select mode only an end account may be handed back. The dataset is first moved to the
    // grid's row, because the check reads the code from the dataset. The exception keeps the base
    // from running, so nothing is selected.
    if (SelectMode) {
        if (DBG->currentIndex().isValid() && tDBG->Active())
            tDBG->MoveTo(DBG->currentIndex().row());
        if (!FSDM->QueryHasRows(u"SELECT TOP 1  * FROM UCHESAP WHERE  KODU = "_s +
                                TFSDM::SqlQuote(currentCode())))
            throw DbError(u"Uç Hesap Seçiniz"_s);
    }
    TFStdDev::ASecExecute();
}

QString TFHesap::NextCodeAtLevel(const QString &typed) const
{
    // Falls back to the typed text whenever no next code can be formed: no FDM, no proposal, no
    // highest code, or a last part that is not a number. The caller takes an unchanged text as
    // nothing to do.
    if (!FDM)
        return typed;
    const QString next = FDM->NextAccountCode(typed);
    if (next.isEmpty())
        return typed;
    // The lookup leaves the highest code in the lookup query: its last part gives the width.
    const QString highest =
        FSDM->qL.Active() && !FSDM->qL.IsEmpty() ? FSDM->qL.Fields(0).AsString() : QString();
    // Without a dot lastIndexOf gives -1, so mid(0) takes the whole code as the part and left(0)
    // an empty prefix; codes with and without a dot need no separate branch.
    const int dot = int(highest.lastIndexOf(QLatin1Char('.')));
    const QString part = highest.mid(dot + 1);
    bool ok = false;
    part.toLongLong(&ok);
    if (!ok || part.isEmpty())
        return typed;
    // Restores the zeros the lookup drops. With "100.009" as the highest code and "100.10" as the
    // proposal, the part "10" is padded to the three places of "009" and gives "100.010". A longer
    // part is not cut: after "99" comes "100".
    const QString increased = next.mid(next.lastIndexOf(QLatin1Char('.')) + 1);
    return highest.left(dot + 1) + increased.rightJustified(part.size(), QLatin1Char('0'));
}

void TFHesap::btnSonHesapBulClick()
{
    if (tDBG->State() != DataSetState::Insert)
        return;
    // Reads the box and not the field, so a prefix just typed counts although it may not have
    // reached the record. The result goes into the field, from where the bound box shows it.
    const QString typed = EditKodu->text();
    const QString code = NextCodeAtLevel(typed);
    if (code != typed)
        tDBG->FieldByName(u"KODU"_s).SetValue(code);
}

void TFHesap::SpeedButton1Click()
{
    const QString code = currentCode();
    // Sums all lines of the account and those below it, without branch, date or list filter, so
    // the figures can differ from the balance columns of the list, which use the first and the
    // last of these.
    QSqlQuery q = FSDM->DB.exec(
        u"SELECT SUM(BORC) AS TBORC,SUM(ALACAK) AS TALACAK,  SUM(DBORC) AS TDBORC,SUM(DALACAK) AS "
        "TDALACAK,SUM(MBORC) AS TMBORC,SUM(MALACAK) AS TMALACAK  FROM OMK_HESAPISL AS HESAPISL WHERE "
        "HESAPID IN (SELECT HESAPID FROM HESAP WHERE "_s +
        AccountBalances::CodeAndBelow(u"KODU"_s, code) + QLatin1Char(')'));
    m_card = CardTotals();
    if (q.next()) {
        m_card.TBORC = q.value(0).toDouble();
        m_card.TALACAK = q.value(1).toDouble();
        m_card.TDBORC = q.value(2).toDouble();
        m_card.TDALACAK = q.value(3).toDouble();
        m_card.TMBORC = q.value(4).toDouble();
        m_card.TMALACAK = q.value(5).toDouble();
    }
    m_card.TBAKIYE = m_card.TBORC - m_card.TALACAK;
    m_card.TDBAKIYE = m_card.TDBORC - m_card.TDALACAK;
    m_card.TMBAKIYE = m_card.TMBORC - m_card.TMALACAK;
    LKartToplam->setText(u"Borç : %1   Alacak : %2   Bakiye : %3"_s.arg(
        money(m_card.TBORC, 2), money(m_card.TALACAK, 2),
        TFSDM::FormatBalanceWithSide(2, m_card.TBAKIYE)));
}

void TFHesap::EditKoduDblClick()
{
    // While inserting, the box is open anyway and no password is asked. The flag is needed beside
    // the direct setReadOnly: the next state change runs recordStateChanged, which would lock the
    // box again without it.
    if (tDBG->State() == DataSetState::Insert || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (!FSDM->CheckSectionPassword(u"Hesap Kodu Değiştirme"_s))
        return;
    m_codeUnlocked = true;
    EditKodu->setReadOnly(false);
}

void TFHesap::BitBtn11Click()
{
    if (!tDBG->Active() || (tDBG->IsEmpty() && !tDBG->IsEditing()))
        return;
    // The record must be in edit before its field can be changed. Nothing is posted here, so the
    // user can still cancel.
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"DOVTURU"_s).Clear();
}

void TFHesap::BitBtn2Click()
{
    if (!tDBG->Active() || (tDBG->IsEmpty() && !tDBG->IsEditing()))
        return;
    if (!tDBG->IsEditing())
        tDBG->Edit();
    // The cost centre is emptied to 0, whereas the currency above is cleared to NULL.
    // tDBGCalcFields tests the currency for blank text.
    tDBG->FieldByName(u"MASMERID"_s).SetValue(0);
}

// ------------------------------------------------------------------ labels per account type

void TFHesap::readLabelCaptions()
{
    if (!FSDM || !FSDM->DB.isOpen() || !tDBG->Active())
        return;
    // An empty list has no row to read TIP from unless one is being inserted; the captions then
    // come from the section of the empty type.
    const QString type =
        tDBG->IsEmpty() && !tDBG->IsEditing() ? QString() : tDBG->FieldByName(u"TIP"_s).AsString();
    // Called on each move in the list, so the settings are read only when the type changes. The
    // separate flag is needed because the empty type is a real value: without it the first account
    // without a type would match the initial m_labelType and keep unread captions.
    if (m_labelsRead && type == m_labelType)
        return;
    m_labelType = type;
    m_labelsRead = true;
    const QString section = typeLabelSection(type);
    const struct
    {
        QLabel *label;
        const char *key;
        const char *def;
    } labels[] = {{LAciklama2, "LAciklama2", "Aciklama2"},
                  {LAciklama3, "LAciklama3", "Aciklama3"},
                  {LEk1, "LEk1", "Ek1"},
                  {LEk2, "LEk2", "Ek2"},
                  {LEk3, "LEk3", "Ek3"},
                  {LEk4, "LEk4", "Ek4"}};
    for (const auto &l : labels)
        l.label->setText(FSDM->GetSetting(section, QLatin1String(l.key), QLatin1String(l.def)));
}

void TFHesap::ETipChange()
{
    // Moving to another record also changes the combo's text. Those changes are passed over here,
    // as recordStateChanged takes care of them, and only the user's own choice reads the captions.
    if (ETip->dataLink()->isRefreshing())
        return;
    readLabelCaptions();
}

void TFHesap::LabelDblClick(QLabel *label)
{
    // An empty optional means no answer was given and leaves everything as it was; the text now on
    // the label is offered as the start value.
    const std::optional<QString> name = PromptService::current().input(
        u"Etiket Değişikliği"_s, u"Yeni Alan İsmini Giriniz"_s, label->text(), false);
    if (!name)
        return;
    // Stores under the type whose captions are on display, with the label's object name as key.
    // readLabelCaptions uses the same keys, so renaming a label object would lose its saved
    // caption. The text is set directly because the type has not changed and no new reading will
    // follow.
    FSDM->SetSetting(typeLabelSection(m_labelType), label->objectName(), *name);
    label->setText(*name);
}

// ------------------------------------------------------------------------------ balances

void TFHesap::YtlBakiyelerClick()
{
    // Takes one snapshot of lira, currency and quantity sums for the user's branch and the list's
    // filter. The two handlers below only show it, so vouchers saved afterwards appear only when
    // this runs again.
    m_balances = AccountBalances::ReadBalances(FSDM->DB, FSDM->UserBranchCode, FilterSql);
    m_balancesComputed = true;
    showBalances();
}

void TFHesap::DovizliBakiyelerClick()
{
    if (!m_balancesComputed)
        return;
    showBalances();
    // The sums are already in the rows; this only moves the cell cursor to the first currency
    // column, in the same row. It is skipped when the column is not in the grid or no row is
    // current.
    const int column = DBG->columnOfField(u"TDBORC"_s);
    if (column >= 0 && DBG->currentIndex().isValid())
        DBG->setCurrentIndex(DBG->model()->index(DBG->currentIndex().row(), column));
}

void TFHesap::MiktarliBakiyelerClick()
{
    if (!m_balancesComputed)
        return;
    showBalances();
    const int column = DBG->columnOfField(u"TMBORC"_s);
    if (column >= 0 && DBG->currentIndex().isValid())
        DBG->setCurrentIndex(DBG->model()->index(DBG->currentIndex().row(), column));
}

void TFHesap::showBalances()
{
    // The list again, with the derived values; the current account stays current.
    const qint64 current =
        tDBG->Active() && !tDBG->IsEmpty() && !tDBG->IsEditing() ? currentId() : 0;
    // Closing the list would throw away a record being edited, so nothing is redrawn until it is
    // saved or cancelled.
    if (tDBG->IsEditing())
        return;
    // The calculated fields are worked out as rows are read, so the list has to be read anew for
    // m_balances to show.
    tDBG->Close();
    RequeryList();
    // The account is found again by its id, since row numbers may have moved. After the requery
    // the grid may have no current cell; its column is then -1 and qMax turns it into 0.
    if (current && tDBG->Locate(u"HESAPID"_s, current))
        DBG->setCurrentIndex(
            DBG->model()->index(tDBG->RecNo(), qMax(0, DBG->currentIndex().column())));
    RecordNoShow();
}

// ------------------------------------------------------------------------- account ledger

QString TFHesap::LedgerSql() const
{
    const QString code = currentCode();
    // Without an account the query still names the same columns but yields no rows, so the grid
    // and LedgerBalance find their fields.
    if (code.isEmpty())
        return u" SELECT KODU, [COUNTER], TARIH, FISNO, ACIKLAMA, BORC, ALACAK, DBORC, DALACAK, MBORC, "
               "MALACAK, FISCOUNTER, MASMER,OZELKOD FROM qHESAPISL WHERE 1=0"_s;
    const QString branch = FSDM->UserBranchFilter;
    const QString below = AccountBalances::CodeAndBelow(u"KODU"_s, code);
    const QDate start = DTIlk->date();
    const QDate end = DTSon->date();
    QString sql =
        u" SELECT KODU, [COUNTER], TARIH, FISNO, ACIKLAMA, BORC, ALACAK, DBORC, DALACAK, MBORC, "
        "MALACAK, FISCOUNTER, MASMER,OZELKOD FROM qHESAPISL WHERE "_s +
        branch + u" AND "_s + below + u" AND TARIH <= "_s + FSDM->DateSqlLiteral(end) +
        u" AND TARIH >= "_s + FSDM->DateSqlLiteral(start);
    // Adds the sums from before the start date, one row per account code that has such lines and
    // not one overall total. A start of 1 January dates these rows 31 December, so they sort
    // before all others. The strict "<" here and ">=" above keep a line from being counted twice.
    // FISCOUNTER is NULL, which BitBtn5Click uses to tell that there is no voucher.
    if (CBDevir->isChecked())
        sql += u" UNION ALL  SELECT KODU, NULL, "_s + FSDM->DateSqlLiteral(start.addDays(-1)) +
               u", '', 'DEVİR TOPLAMLARI', SUM(BORC), SUM(ALACAK), SUM(DBORC), SUM(DALACAK), "
               "SUM(MBORC), SUM(MALACAK), NULL, '', '' FROM qHESAPISL WHERE "_s +
               branch + u" AND "_s + below + u" AND TARIH  < "_s + FSDM->DateSqlLiteral(start) +
               u" GROUP BY KODU"_s;
    // Within one date and voucher the sort runs on the opposite side's amount: ordering by ALACAK
    // puts lines with a credit of 0, the debits, first. For an account marked ALACAK the order is
    // by BORC, and the credits lead.
    const bool creditWorking = tDBG->Active() && !tDBG->IsEmpty() &&
                               tDBG->FieldByName(u"CSEKLI"_s).AsString() == "ALACAK"_L1;
    sql += u" ORDER BY TARIH,FISNO,"_s + (creditWorking ? u"BORC"_s : u"ALACAK"_s);
    return sql;
}

void TFHesap::ADetayExecute()
{
    // Widens the dates to full calendar years: a period from 15 March 2024 to 10 February 2025
    // becomes 1 January 2024 to 31 December 2025. An invalid bound leaves its box alone.
    if (FSDM->PeriodStart.isValid())
        DTIlk->setDate(QDate(FSDM->PeriodStart.year(), 1, 1));
    if (FSDM->PeriodEnd.isValid())
        DTSon->setDate(QDate(FSDM->PeriodEnd.year(), 12, 31));
    // The order matters: first the dataset goes to the grid's row, then the old ledger is closed,
    // then the base runs. LedgerSql reads the current account as the query opens, and rows left
    // open would still be those of the former account.
    if (DBG->currentIndex().isValid() && tDBG->Active())
        tDBG->MoveTo(DBG->currentIndex().row());
    qDetay->Close();
    TFStdDev::ADetayExecute();
    refreshLedgerLabels();
}

void TFHesap::BitBtn9Click()
{
    qDetay->Close();
    qDetay->Open();
    refreshLedgerLabels();
}

void TFHesap::PCChange()
{
    TFStdDev::PCChange();
    if (CurrentPage() == 2)
        refreshLedgerLabels();
}

TFHesap::LedgerTotals TFHesap::LedgerBalance() const
{
    LedgerTotals t;
    if (!qDetay->Active())
        return t;
    const int borc = qDetay->FieldIndex(u"BORC"_s), alacak = qDetay->FieldIndex(u"ALACAK"_s);
    const int dborc = qDetay->FieldIndex(u"DBORC"_s), dalacak = qDetay->FieldIndex(u"DALACAK"_s);
    const int mborc = qDetay->FieldIndex(u"MBORC"_s), malacak = qDetay->FieldIndex(u"MALACAK"_s);
    // Rows may be loaded only in part, and a sum over those would be too small; FetchAll comes
    // before the count is used. Reading by row number leaves the dataset's cursor where the user
    // has it. Carried-over rows are in the sums when CBDevir brought them in.
    qDetay->FetchAll();
    for (int r = 0; r < qDetay->FetchedCount(); ++r) {
        t.debit += qDetay->ValueAt(r, borc).toDouble();
        t.credit += qDetay->ValueAt(r, alacak).toDouble();
        t.currency += qDetay->ValueAt(r, dborc).toDouble() - qDetay->ValueAt(r, dalacak).toDouble();
        t.quantity += qDetay->ValueAt(r, mborc).toDouble() - qDetay->ValueAt(r, malacak).toDouble();
    }
    return t;
}

QString TFHesap::SideMark(double balance)
{
    // The sign is taken after rounding to two decimals: -0.004 becomes zero and gives " ( )",
    // while -0.006 becomes -0.01 and gives " (A)". The amount printed beside it and its mark
    // therefore agree at two decimals.
    const double shown = std::round(balance * 100.0) / 100.0;
    return shown < 0 ? u" (A)"_s : shown > 0 ? u" (B)"_s : u" ( )"_s;
}

void TFHesap::refreshLedgerLabels()
{
    // With the ledger closed the labels are emptied, so no totals of an earlier account stay on
    // the page.
    if (!qDetay->Active()) {
        LBakiye->clear();
        LToplam->clear();
        return;
    }
    const LedgerTotals t = LedgerBalance();
    const double lira = t.debit - t.credit;
    const bool hasAccount = tDBG->Active() && !tDBG->IsEmpty();
    const QString currency = hasAccount ? tDBG->FieldByName(u"DOVTURU"_s).AsString() : QString();
    const QString unit = hasAccount ? tDBG->FieldByName(u"MIKBIRIM"_s).AsString() : QString();
    LBakiye->setText(u"YTL : "_s + money(std::abs(lira), 2) + SideMark(lira) + QLatin1Char('\n') +
                     u"Döviz :"_s + money(std::abs(t.currency), 2) + QLatin1Char(' ') + currency +
                     SideMark(t.currency) + QLatin1Char('\n') + u"Miktar :"_s +
                     money(std::abs(t.quantity), 0) + QLatin1Char(' ') + unit +
                     SideMark(t.quantity));
    LToplam->setText(u"Borç : "_s + money(t.debit, 2) + u"   Alacak : "_s + money(t.credit, 2));
}

QString TFHesap::branchOfPicker() const
{
    // The first entry is blank and stands for no branch chosen; callers test for an empty result.
    return CBSube->currentText().trimmed();
}

void TFHesap::setLedgerBranchFilter()
{
    const QString branch = branchOfPicker();
    // Must never be empty, because LedgerSql puts an AND right behind it; " 1=1 " fills that place
    // when no branch is picked. A picked branch also lets through lines without one. The value
    // lies in FSDM, so any other reader of UserBranchFilter gets this choice too.
    FSDM->UserBranchFilter = branch.isEmpty() ? u" 1=1 "_s
                                              : u"((SKODU="_s + TFSDM::SqlQuote(branch) +
                                                    u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
}

void TFHesap::SubeChange()
{
    // The filter is set before the ledger is reopened, since the query takes it in as it opens. A
    // closed ledger stays closed and picks the filter up later.
    setLedgerBranchFilter();
    if (qDetay->Active())
        BitBtn9Click();
}

void TFHesap::BitBtn5Click()
{
    if (!qDetay->Active() || qDetay->IsEmpty())
        return;
    // Brings the dataset to the row the grid shows as current, so that the voucher opened is the
    // one the user sees.
    if (DBD && DBD->currentIndex().isValid())
        qDetay->MoveTo(DBD->currentIndex().row());
    const TField &counter = qDetay->FieldByName(u"FISCOUNTER"_s);
    // The carried-over rows belong to no single voucher and are passed over here.
    if (counter.IsNull())
        return;
    // Raised before OpenForm, so the mark already stands when the voucher form starts.
    LedgerMarks::VoucherOpenedFromChart = true;
    FSDM->OpenForm(u"TFMUHFIS"_s, 1, true, u"COUNTER="_s + QString::number(counter.AsInteger()));
}

// ------------------------------------------------------------------------- monthly totals

QString TFHesap::MonthName(int month)
{
    static const QStringList names = {u"Ocak"_s,  u"Şubat"_s,   u"Mart"_s,   u"Nisan"_s,
                                      u"Mayıs"_s, u"Haziran"_s, u"Temmuz"_s, u"Ağustos"_s,
                                      u"Eylül"_s, u"Ekim"_s,    u"Kasım"_s,  u"Aralık"_s};
    // Anything outside 1 to 12 gives an empty name, so an odd month in the data does not reach
    // names.at with a bad index.
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString TFHesap::MonthlyPrefix() const
{
    // The letter goes in front of BORC and ALACAK in MonthlySql: "D" makes DBORC and DALACAK, "M"
    // makes MBORC and MALACAK, and nothing leaves the lira columns. "D" also serves elsewhere as
    // the test for currency.
    if (RBDoviz->isChecked())
        return u"D"_s;
    if (RBMiktar->isChecked())
        return u"M"_s;
    return {};
}

QString TFHesap::MonthlySql() const
{
    // Example: 100 debit and 40 credit in month 1, 10 and 30 in month 2. Month 1 gets ILKDEVIR
    // NULL and SONDEVIR 60, month 2 gets 60 and 40. The two-argument arg fills both marks in one
    // pass, so a percent sign in the account condition is not taken for a mark. The branch picker
    // and the two date boxes play no part in this query.
    const QString p = MonthlyPrefix();
    // The months of the account and everything below it; a month's brought-forward amount is
    // the balance of the months before it (none for the first), its carried-forward amount
    // the balance up to and with it.
    return u"SELECT AY, BORC, ALACAK, SUM(BORC - ALACAK) OVER (ORDER BY AY ROWS BETWEEN UNBOUNDED "
           "PRECEDING AND 1 PRECEDING) AS ILKDEVIR, SUM(BORC - ALACAK) OVER (ORDER BY AY ROWS "
           "UNBOUNDED PRECEDING) AS SONDEVIR FROM (SELECT AY, SUM(%1BORC) AS BORC, SUM(%1ALACAK) AS "
           "ALACAK FROM qHESAPISL WHERE %2 GROUP BY AY) T ORDER BY AY"_s.arg(
               p, AccountBalances::CodeAndBelow(u"KODU"_s, currentCode()));
}

void TFHesap::showPageWidget(QWidget *page)
{
    PC->setCurrentWidget(page);
    // Called directly because setCurrentWidget emits nothing when the page is already the current
    // one.
    PCChange();
}

void TFHesap::AylikToplamlarClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    // Only units the account has are offered. A checked button that is not visible gives way to
    // RBTl, or the query would sum columns the account does not use. If qAylik is still open, that
    // change runs this method again through the toggled handler before going on, so its steps must
    // bear being run twice.
    RBDoviz->setVisible(!tDBG->FieldByName(u"DOVTURU"_s).AsString().trimmed().isEmpty());
    RBMiktar->setVisible(!tDBG->FieldByName(u"MIKBIRIM"_s).AsString().trimmed().isEmpty());
    if ((RBDoviz->isChecked() && !RBDoviz->isVisibleTo(this)) ||
        (RBMiktar->isChecked() && !RBMiktar->isVisibleTo(this)))
        RBTl->setChecked(true);
    qAylik->Close();
    qAylik->Open();
    showPageWidget(TSAylik);
}

void TFHesap::AylikEkstreClick()
{
    // Currency has a report layout of its own; lira and quantity share the other. The report gets
    // the account list and the monthly rows, which must still be open.
    FSDM->PrintTextReport(MonthlyPrefix() == "D"_L1 ? u"FHesAyD.rpf"_s : u"FHesAy.rpf"_s, tDBG,
                          qAylik);
}

void TFHesap::AylikKapatClick()
{
    // Closed before the choice goes back to lira: the toggled handler acts only on an open query,
    // and would otherwise reopen it and bring the monthly page back.
    qAylik->Close();
    showPageWidget(TSG);
    RBTl->setChecked(true);
}

// ---------------------------------------------------------------------------- budget rows

void TFHesap::ButcePlanlamaClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    // With account 12 and branch "01" the filter reads HESAPID=12 AND SUBEKODU='01'. It is set
    // between Close and Open, so the rows read are those of the new account. Without a branch, the
    // rows of all branches appear.
    QString filter = u"HESAPID="_s + QString::number(currentId());
    const QString branch = branchOfPicker();
    if (!branch.isEmpty())
        filter += u" AND SUBEKODU="_s + TFSDM::SqlQuote(branch);
    tButce->Close();
    tButce->eFilter = filter;
    tButce->Open();
    showPageWidget(TSButce);
}

void TFHesap::ButceKapatClick()
{
    // An unsaved row is dropped and not posted when the page is closed; the filter goes too, so it
    // cannot carry over to a later opening.
    if (tButce->IsEditing())
        tButce->Cancel();
    tButce->Close();
    tButce->eFilter.clear();
    showPageWidget(TSG);
}

// -------------------------------------------------------------------- showing and closing

void TFHesap::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns. The setup is left out then, so the dates and branch the user chose stay as they
    // are.
    if (!event->spontaneous()) {
        DTIlk->setDate(FSDM->PeriodStart.isValid() ? FSDM->PeriodStart : QDate::currentDate());
        DTSon->setDate(FSDM->PeriodEnd.isValid() ? FSDM->PeriodEnd : QDate::currentDate());
        // The branch list; a user of a branch works in that branch only.
        tSube->Close();
        tSube->Open();
        tDoviz->Close();
        tDoviz->Open();
        // Lives to the end of this block, so clearing and filling the box does not run SubeChange
        // for each step. The filter is therefore set by hand once the choice is final.
        QSignalBlocker block(CBSube);
        CBSube->clear();
        CBSube->addItem(QString());
        for (tSube->First(); !tSube->Eof(); tSube->Next())
            CBSube->addItem(tSube->FieldByName(u"SUBEKODU"_s).AsString());
        if (!FSDM->UserBranchCode.isEmpty()) {
            int at = CBSube->findText(FSDM->UserBranchCode);
            // The user's branch may be missing from SUBELER; it is added so that it can still be
            // selected. Otherwise the index of -1 would leave the picker blank, and a blank picker
            // means all branches.
            if (at < 0) {
                CBSube->addItem(FSDM->UserBranchCode);
                at = CBSube->count() - 1;
            }
            CBSube->setCurrentIndex(at);
            CBSube->setEnabled(false);
        } else {
            CBSube->setCurrentIndex(0);
            CBSube->setEnabled(true);
        }
        setLedgerBranchFilter();
        if (FSDM->GetSetting(u"Hesap Plani"_s, u"Sube Koduna Gore Acilsin"_s, u"0"_s) == "1"_L1 &&
            !FSDM->UserBranchCode.isEmpty()) {
            const QString q = TFSDM::SqlQuote(FSDM->UserBranchCode);
            const QString own = u"((SKODU="_s + q + u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
            // The branch condition is joined to a filter that is already there instead of
            // replacing it. The list is closed so that it is read again with the new filter, and
            // all of this happens before the base handles the event.
            tDBG->eFilter =
                tDBG->eFilter.trimmed().isEmpty() ? own : tDBG->eFilter + u" AND "_s + own;
            tDBG->Close();
        }
        if (StartMode == 2) {
            // Opened as the account's statement: the ledger of the work period's years.
            if (FSDM->PeriodStart.isValid())
                DTIlk->setDate(QDate(FSDM->PeriodStart.year(), 1, 1));
            if (FSDM->PeriodEnd.isValid())
                DTSon->setDate(QDate(FSDM->PeriodEnd.year(), 12, 31));
        }
    }
    TFStdDev::showEvent(event);
    // Run again after the base, because readLabelCaptions does nothing while the list is closed,
    // and the locks have to match the record now shown.
    if (!event->spontaneous())
        recordStateChanged();
}

void TFHesap::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    CBSube->setEnabled(false);
    tSube->Close();
    tDoviz->Close();
    qAylik->Close();
    tButce->Close();
    // Takes out the branch condition showEvent added; if it stayed, the next showing would append
    // it a second time.
    tDBG->eFilter.clear();
}

bool TFHesap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EditKodu) {
            EditKoduDblClick();
            // Returns false so that the box still handles the double click itself, as when
            // selecting text. For a caption the event ends here with true.
            return false;
        }
        for (QLabel *l : {LAciklama2, LAciklama3, LEk1, LEk2, LEk3, LEk4})
            if (watched == l) {
                LabelDblClick(l);
                return true;
            }
    }
    // Delete goes back to the blank first entry, that is, to all branches, and SubeChange follows
    // from the change of index. The enabled test keeps this from a user who is bound to one
    // branch.
    if (watched == CBSube && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && CBSube->isEnabled()) {
        CBSube->setCurrentIndex(0);
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}
