/*
 * Shows and edits the chart of accounts, and on further pages the ledger lines, monthly totals and
 * budget rows of one account. The posting hooks keep the tree consistent: dotted codes, an
 * existing parent, the level and the end-account flag. The ledger and monthly statements are built
 * as their datasets open, from the current list row and the page's controls, so handlers first
 * move the list to the selected row and then close and reopen. Account balances are read into a
 * map once and reach the grid as calculated fields. Most buttons and menu items go through run().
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
#include "ShellWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/GuardedConnect.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

namespace {

// The code box: a comma typed into a code is its dot.
class AccountCodeEdit : public TDBEdit
{
public:
    using TDBEdit::TDBEdit;

protected:
    // The base's result is converted, not the raw input, so the base's own treatment of the text
    // comes first: "100,01" becomes "100.01". Codes that reach the field by another way are
    // converted in tDBGBeforePost.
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
    // Runs for each cell as it is drawn, so it reads values already in the dataset and sends no
    // query. The index's row is taken as the dataset's row, which holds as long as the view sits
    // directly on a TDDSetModel; with another model the cell keeps the base's look.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const TDDSetModel *>(index.model());
        TDDSet *ds = model ? model->dataset() : nullptr;
        if (!ds || !ds->Active())
            return;
        // The code is essential here and the end-account flag is not: a list without UCHESAP loses
        // only the bold type.
        const int codeField = ds->FieldIndex(QStringLiteral("KODU"));
        const int endField = ds->FieldIndex(QStringLiteral("UCHESAP"));
        if (codeField < 0)
            return;
        const QString code = ds->ValueAt(index.row(), codeField).toString();
        if (endField >= 0) {
            const int end = ds->ValueAt(index.row(), endField).toInt();
            // Both 1 and -1 count as set, although the hooks in this class write 1.
            if (end == 1 || end == -1)
                option->font.setBold(true);
        }
        if (code.size() == 1)
            option->palette.setColor(QPalette::Text, Qt::red);
        else if (code.size() == 2)
            option->palette.setColor(QPalette::Text, Qt::blue);
        // Changes the drawn text only; the field keeps the bare code. "100" gets 3 / 3 = 1 blank
        // and "100.01" gets 6 / 3 = 2.
        if (model->fieldOfColumn(index.column()) == codeField && code.size() > 2)
            option->text = QString(int(code.size()) / 3, QLatin1Char(' ')) + code;
    }
};

// The order must match the array of sums in tDBGCalcFields, which fills these fields by position.
const char *const kBalanceFields[] = {"TBORC", "TALACAK", "TDBORC", "TDALACAK", "TMBORC", "TMALACAK"};

// Fixed-point format, so a large sum does not turn into exponent form. The text follows the
// workstation's locale and is meant for labels, not for reading back or for SQL.
QString money(double value, int decimals)
{
    return WorkstationLocale::locale().toString(value, 'f', decimals);
}

// The settings section that holds the captions of one account type: "KASA" gives "KASA Hesap Tipi
// Etiketleri". Reading and renaming captions both go through here, so the two cannot drift apart.
QString typeLabelSection(const QString &type)
{
    return type + QStringLiteral(" Hesap Tipi Etiketleri");
}

// Creates a data-bound editor in one step. The parent owns it, and the object name set here lets
// other code find the control.
template <class Editor>
Editor *editor(QWidget *parent, const char *name, TDDSet *ds, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QLatin1String(name));
    e->bind(ds, QLatin1String(field));
    return e;
}

} // namespace

// The datasets and their hooks are set up before the pages because the build methods bind controls
// to them. The dataset signals are connected after that, since recordStateChanged touches controls
// the build methods create.
TFHesap::TFHesap() : TFStdDev(nullptr, QStringLiteral("FHesap"))
{
    setWindowTitle(QStringLiteral("Hesap Listesi"));
    tDBG->eTableName = QStringLiteral("HESAP");
    tDBG->eOrder = QStringLiteral("KODU");
    // The derived values of the list.
    tDBG->AddField(QStringLiteral("HESAPKODU"), ColumnType::Text, FieldKind::Calculated, 80).DisplayLabel =
        QStringLiteral("Hesap Kodu");
    const struct {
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
    // Text fields get length 1 because they hold a single mark, "B", "A" or "-". The captions go
    // through fromUtf8 since they contain Turkish letters, which a Latin-1 conversion would
    // garble.
    for (const auto &d : derived)
        tDBG->AddField(QLatin1String(d.name), d.type, FieldKind::Calculated, d.type == ColumnType::Text ? 1 : 0)
            .DisplayLabel = QString::fromUtf8(d.caption);
    tDBG->OnNewRecord = [this](TDDSet &d) { tDBGNewRecord(d); };
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->AfterPost = [this](TDDSet &d) { tDBGAfterPost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    tDBG->OnCalcFields = [this](TDDSet &d) { tDBGCalcFields(d); };
    SetListDataSet(tDBG);
    DBG->setItemDelegate(new ChartListDelegate(DBG));

    tSube = new TDDSet(this, QStringLiteral("tSube"));
    tSube->eTableName = QStringLiteral("SUBELER");
    tSube->eOrder = QStringLiteral("SUBEKODU");
    tDoviz = new TDDSet(this, QStringLiteral("tDoviz"));
    tDoviz->eTableName = QStringLiteral("DOVIZ");
    tDoviz->eOrder = QStringLiteral("KODU");

    qDetay = new TDDSet(this, QStringLiteral("qDetay"));
    // The statement is made at opening time, so a change of account, dates or branch shows up only
    // after the dataset is closed and opened again.
    qDetay->BeforeOpen = [this](TDDSet &d) { d.CommandText = LedgerSql(); };
    SetDetailDataSet(qDetay);

    qAylik = new TDDSet(this, QStringLiteral("qAylik"));
    qAylik->AddField(QStringLiteral("AYADI"), ColumnType::Text, FieldKind::Calculated, 10).DisplayLabel =
        QStringLiteral("Ay Adı");
    qAylik->AddField(QStringLiteral("AYBAKIYE"), ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        QStringLiteral("Dönem Bakiye");
    qAylik->AddField(QStringLiteral("ILKDEVIRBA"), ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        QStringLiteral("Önceki Aydan Devir");
    qAylik->AddField(QStringLiteral("SONDEVIRBA"), ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        QStringLiteral("Sonraki Aya Devir");
    qAylik->BeforeOpen = [this](TDDSet &d) { d.CommandText = MonthlySql(); };
    qAylik->AfterOpen = [this](TDDSet &d) {
        // Chosen at each opening, because the radio buttons may have switched the amounts between
        // lira, currency and quantity since the last one.
        const QString format = MonthlyPrefix() == QLatin1String("D") ? QStringLiteral("#,###.00")
                                                                      : QStringLiteral("#,###.##");
        for (const char *amount : {"BORC", "ALACAK", "ILKDEVIR", "SONDEVIR"})
            if (TField *f = d.FindField(QLatin1String(amount)))
                f->DisplayFormat = format;
    };
    qAylik->OnCalcFields = [this](TDDSet &d) {
        // Two decimals for currency, none for lira and quantity. The same test picks the display
        // format above, so the two have to change together.
        const int decimals = MonthlyPrefix() == QLatin1String("D") ? 2 : 0;
        d.FieldByName(QStringLiteral("AYADI")).SetValue(MonthName(int(d.FieldByName(QStringLiteral("AY")).AsInteger())));
        // The movement of the month alone, debit less credit; the balances carried in and out are
        // handled in the loop below.
        d.FieldByName(QStringLiteral("AYBAKIYE"))
            .SetValue(TFSDM::FormatBalanceWithSide(decimals, d.FieldByName(QStringLiteral("BORC")).AsFloat()
                                                                 - d.FieldByName(QStringLiteral("ALACAK")).AsFloat()));
        // The target field is the source name with "BA" appended, as in ILKDEVIR and ILKDEVIRBA.
        // The first month has nothing before it, so its ILKDEVIR is null and the text stays empty
        // instead of showing a zero balance.
        for (const char *pair : {"ILKDEVIR", "SONDEVIR"}) {
            const TField &amount = d.FieldByName(QLatin1String(pair));
            d.FieldByName(QLatin1String(pair) + QStringLiteral("BA"))
                .SetValue(amount.IsNull() ? QString() : TFSDM::FormatBalanceWithSide(decimals, amount.AsFloat()));
        }
    };

    tButce = new TDDSet(this, QStringLiteral("tButce"));
    tButce->eTableName = QStringLiteral("BUTCE");
    tButce->eOrder = QStringLiteral("YIL,AY");
    // A new budget row gets the same account and branch that ButcePlanlamaClick filters by, so it
    // belongs to the set on show. With no branch picked, SUBEKODU is left for the user to fill.
    tButce->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(QStringLiteral("HESAPID")).SetValue(currentId());
        const QString branch = branchOfPicker();
        if (!branch.isEmpty())
            d.FieldByName(QStringLiteral("SUBEKODU")).SetValue(branch);
    };

    buildRecordPage();
    buildDetailPage();
    buildMonthlyPage();
    buildBudgetPage();
    buildMenu();

    // A change of state, of row or of the whole result can each alter whether the code may be
    // edited and which captions apply, so all three lead to the same refresh.
    connect(tDBG, &TDDSet::stateChanged, this, [this] { recordStateChanged(); });
    connect(tDBG, &TDDSet::currentChanged, this, [this] { recordStateChanged(); });
    connect(tDBG, &TDDSet::dataReset, this, [this] { recordStateChanged(); });
    FormCreate();
}

TFHesap::~TFHesap() = default;

// ------------------------------------------------------------------------------ building

void TFHesap::run(void (TFHesap::*handler)())
{
    // Exceptions must not leave a Qt slot, and handlers here throw DbError to refuse an action.
    // Passing them through RunShowingErrors spares each handler its own catch. Connect a new
    // throwing handler this way too.
    FSDM->RunShowingErrors([this, handler] { (this->*handler)(); });
}

void TFHesap::buildRecordPage()
{
    auto *card = new QWidget(Panel3);
    card->setObjectName(QStringLiteral("PKart"));
    auto *g = new QGridLayout(card);
    // The counter moves on with the last control of a grid line; a control placed with plain "row"
    // shares its line with the next one.
    int row = 0;
    EditKodu = new AccountCodeEdit(card);
    EditKodu->setObjectName(QStringLiteral("EditKodu"));
    EditKodu->bind(tDBG, QStringLiteral("KODU"));
    addCaptionedEditor(g, row, QStringLiteral("Hesap &Kodu"), EditKodu, QStringLiteral("LKodu"));
    btnSonHesapBul = namedButton(card, "btnSonHesapBul", QStringLiteral("Yazılan Kırılıma Göre Son Hesabı Bul "));
    g->addWidget(btnSonHesapBul, row++, 2, 1, 2);
    EAciklama = editor<TDBEdit>(card, "EAciklama", tDBG, "ACIKLAMA");
    addCaptionedEditor(g, row++, QStringLiteral("&Açıklama"), EAciklama, QStringLiteral("LAciklama"), 0, 3);
    EAciklama2 = editor<TDBEdit>(card, "EAciklama2", tDBG, "ACIKLAMA2");
    LAciklama2 = addCaptionedEditor(g, row++, QStringLiteral("Aciklama2"), EAciklama2, QStringLiteral("LAciklama2"), 0, 3);
    EAciklama3 = editor<TDBEdit>(card, "EAciklama3", tDBG, "ACIKLAMA3");
    LAciklama3 = addCaptionedEditor(g, row++, QStringLiteral("Aciklama3"), EAciklama3, QStringLiteral("LAciklama3"), 0, 3);

    ETip = editor<TDBComboBox>(card, "ETip", tDBG, "TIP");
    ETip->setEditable(false);
    // The chosen text is stored in TIP and also names the settings section of the captions, so
    // rewording an entry would cut it off from captions saved under the old text.
    ETip->setItems({QStringLiteral("NORMAL"), QStringLiteral("KASA"), QStringLiteral("BANKA"), QStringLiteral("CARI"),
                    QStringLiteral("CEKSENET"), QStringLiteral("PERSONEL"), QStringLiteral("KDV"), QStringLiteral("STOK")});
    addCaptionedEditor(g, row, QStringLiteral("Hesap &Tipi"), ETip, QStringLiteral("LTip"));
    ECSekli = editor<TDBComboBox>(card, "ECSekli", tDBG, "CSEKLI");
    ECSekli->setEditable(false);
    // LedgerSql compares the stored text with "ALACAK" to order the lines of a voucher, so this
    // spelling must stay the same in both places.
    ECSekli->setItems({QStringLiteral("BORC"), QStringLiteral("ALACAK"), QStringLiteral("SERBEST")});
    addCaptionedEditor(g, row++, QStringLiteral("Çalışma Şekli"), ECSekli, QStringLiteral("LCSekli"), 2);

    EOzelKod = editor<TDBEdit>(card, "EOzelKod", tDBG, "OZELKOD");
    addCaptionedEditor(g, row, QStringLiteral("Özel Kod"), EOzelKod, QStringLiteral("LOzelKod"));
    EOzelKod2 = editor<TDBEdit>(card, "EOzelKod2", tDBG, "OZELKOD2");
    addCaptionedEditor(g, row++, QStringLiteral("Özel Kod 2"), EOzelKod2, QStringLiteral("LOzelKod2"), 2);

    EMikBirim = editor<TDBComboBox>(card, "EMikBirim", tDBG, "MIKBIRIM");
    EMikBirim->setItems({QStringLiteral("Adet"), QStringLiteral("Kg"), QStringLiteral("Metre"), QStringLiteral("Litre"),
                         QStringLiteral("70 CC"), QStringLiteral("35 CC"), QStringLiteral("100 CC"), QStringLiteral("Koli")});
    addCaptionedEditor(g, row, QStringLiteral("Miktar Birimi"), EMikBirim, QStringLiteral("LMikBirim"));
    EDovTuru = editor<TDBLookupComboBox>(card, "EDovTuru", tDBG, "DOVTURU");
    EDovTuru->setKeyFieldNames(QStringLiteral("KODU"));
    EDovTuru->setListFieldNames(QStringLiteral("KODU;ADI"));
    // The list shows code and name but stores the code. Its dataset is opened in showEvent and
    // closed in closeEvent, so the choices exist only while the window is showing.
    EDovTuru->setListSource(tDoviz);
    addCaptionedEditor(g, row, QStringLiteral("Döviz Türü"), EDovTuru, QStringLiteral("LDovTuru"), 2);
    BitBtn11 = namedButton(card, "BitBtn11", QStringLiteral("X"));
    BitBtn11->setToolTip(QStringLiteral("Döviz Türünü Temizler"));
    g->addWidget(BitBtn11, row++, 4);

    EMasmer = editor<TDBEdit>(card, "EMasmer", tDBG, "MASMERID");
    addCaptionedEditor(g, row, QStringLiteral("Masraf Merkezi"), EMasmer, QStringLiteral("LMasmer"));
    BitBtn2 = namedButton(card, "BitBtn2", QStringLiteral("X"));
    BitBtn2->setToolTip(QStringLiteral("Masraf Merkezini Temizler"));
    g->addWidget(BitBtn2, row, 2);
    CBSMasraf = editor<TDBCheckBox>(card, "CBSMasraf", tDBG, "SMASRAF");
    CBSMasraf->setText(QStringLiteral("Seçenekli Masraf Merkezi"));
    g->addWidget(CBSMasraf, row++, 3, 1, 2);

    ESube = editor<TDBLookupComboBox>(card, "ESube", tDBG, "SKODU");
    ESube->setKeyFieldNames(QStringLiteral("SUBEKODU"));
    ESube->setListFieldNames(QStringLiteral("SUBEKODU;SUBEADI"));
    ESube->setListSource(tSube);
    addCaptionedEditor(g, row, QStringLiteral("Şube Kodu"), ESube, QStringLiteral("LSube"));
    CBMGosterme = editor<TDBCheckBox>(card, "CBMGosterme", tDBG, "MGOSTERME");
    CBMGosterme->setText(QStringLiteral("Mizanda Gösterme"));
    g->addWidget(CBMGosterme, row, 2);
    CBUcHesap = editor<TDBCheckBox>(card, "CBUcHesap", tDBG, "UCHESAP");
    CBUcHesap->setText(QStringLiteral("Uç Hesap"));
    // Read-only because the flag follows from the tree: tDBGBeforePost works it out for dotted
    // codes and tDBGAfterPost clears it on the ancestors.
    CBUcHesap->setReadOnly(true);
    g->addWidget(CBUcHesap, row++, 3);

    // The first two members are references to the class's pointers, so assigning through x.edit
    // and x.label in the loop sets EEk1, LEk1 and the rest.
    struct Extra {
        TDBEdit *&edit;
        QLabel *&label;
        const char *name;
        const char *labelName;
        const char *field;
    } extras[] = {{EEk1, LEk1, "EEk1", "LEk1", "EK1"},
                  {EEk2, LEk2, "EEk2", "LEk2", "EK2"},
                  {EEk3, LEk3, "EEk3", "LEk3", "EK3"},
                  {EEk4, LEk4, "EEk4", "LEk4", "EK4"}};
    for (int i = 0; i < 4; ++i) {
        Extra &x = extras[i];
        x.edit = editor<TDBEdit>(card, x.name, tDBG, x.field);
        // Two editors share a line: i = 0 and 2 go to column 0, i = 1 and 3 to column 2, and the
        // line ends after each odd one.
        x.label = addCaptionedEditor(g, row, QStringLiteral("Ek%1").arg(i + 1), x.edit, QLatin1String(x.labelName),
                                     (i % 2) * 2);
        if (i % 2)
            ++row;
    }
    ESeviye = editor<TDBEdit>(card, "ESeviye", tDBG, "SEVIYE");
    // Shown for information; the value is derived from the code at posting.
    ESeviye->setReadOnly(true);
    addCaptionedEditor(g, row, QStringLiteral("Seviye"), ESeviye, QStringLiteral("LSeviye"));
    EKebir = editor<TDBEdit>(card, "EKebir", tDBG, "KEBIR");
    addCaptionedEditor(g, row++, QStringLiteral("Kebir"), EKebir, QStringLiteral("LKebir"), 2);

    SpeedButton1 = namedButton(card, "SpeedButton1", QStringLiteral("Hesapla"));
    g->addWidget(SpeedButton1, row, 0);
    LKartToplam = new QLabel(card);
    LKartToplam->setObjectName(QStringLiteral("LKartToplam"));
    g->addWidget(LKartToplam, row++, 1, 1, 4);

    // QLabel has no double-click signal, so the window watches these labels itself and eventFilter
    // passes the click to LabelDblClick.
    for (QLabel *l : {LAciklama2, LAciklama3, LEk1, LEk2, LEk3, LEk4})
        l->installEventFilter(this);
    // The cast is unchecked and relies on the base giving Panel3 a vertical box layout. Index 0
    // puts the card above whatever the base placed there.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    connect(btnSonHesapBul, &QPushButton::clicked, this, [this] { run(&TFHesap::btnSonHesapBulClick); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { run(&TFHesap::SpeedButton1Click); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { run(&TFHesap::BitBtn11Click); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { run(&TFHesap::BitBtn2Click); });
    connect(ETip, &QComboBox::currentTextChanged, this, [this] { ETipChange(); });
    // Follows the text while it is being typed, before the field has it. An account takes a branch
    // only when its code has a dot; recordStateChanged applies the same rule to the stored code.
    connect(EditKodu, &QLineEdit::textChanged, this, [this](const QString &code) {
        ESube->setEnabled(code.contains(QLatin1Char('.')));
    });
}

void TFHesap::buildDetailPage()
{
    auto *panel = new QWidget(TSD);
    panel->setObjectName(QStringLiteral("PDetay"));
    auto *h = new QGridLayout(panel);
    DTIlk = new QDateEdit(panel);
    DTIlk->setObjectName(QStringLiteral("DTIlk"));
    DTSon = new QDateEdit(panel);
    DTSon->setObjectName(QStringLiteral("DTSon"));
    for (QDateEdit *e : {DTIlk, DTSon}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(WorkstationLocale::shortDateFormat());
    }
    addCaptionedEditor(h, 0, QStringLiteral("İlk Tarih"), DTIlk, QStringLiteral("LIlk"));
    addCaptionedEditor(h, 0, QStringLiteral("Son Tarih"), DTSon, QStringLiteral("LSon"), 2);
    CBSube = new QComboBox(panel);
    CBSube->setObjectName(QStringLiteral("CBSube"));
    // Lets eventFilter see the Delete key, which sets the picker back to its empty entry.
    CBSube->installEventFilter(this);
    addCaptionedEditor(h, 0, QStringLiteral("Şube"), CBSube, QStringLiteral("LSubeD"), 4);
    CBDevir = new QCheckBox(QStringLiteral("Devir Toplamlarıda Dahil"), panel);
    CBDevir->setObjectName(QStringLiteral("CBDevir"));
    h->addWidget(CBDevir, 1, 0, 1, 2);
    BitBtn9 = namedButton(panel, "BitBtn9", QStringLiteral("&Hesapla"));
    BitBtn5 = namedButton(panel, "BitBtn5", QStringLiteral("Muhasebe Fişini Aç"));
    h->addWidget(BitBtn9, 1, 2);
    h->addWidget(BitBtn5, 1, 3);
    LBakiye = new QLabel(panel);
    LBakiye->setObjectName(QStringLiteral("LBakiye"));
    LToplam = new QLabel(panel);
    LToplam->setObjectName(QStringLiteral("LToplam"));
    h->addWidget(LBakiye, 2, 0, 1, 3);
    h->addWidget(LToplam, 2, 3, 1, 3);
    // Goes in after the first item that the base put on the page. The cast relies on TSD having a
    // vertical box layout.
    static_cast<QVBoxLayout *>(TSD->layout())->insertWidget(1, panel);

    connect(BitBtn9, &QPushButton::clicked, this, [this] { run(&TFHesap::BitBtn9Click); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { run(&TFHesap::BitBtn5Click); });
    connect(CBSube, &QComboBox::currentIndexChanged, this, [this] { run(&TFHesap::SubeChange); });
    // The base's detail action goes through the chart's own.
    disconnect(ADetay, &QAction::triggered, nullptr, nullptr);
    connect(ADetay, &QAction::triggered, this, [this] { run(&TFHesap::ADetayExecute); });
    // A null receiver removes every connection made to this signal so far. Without it an earlier
    // slot would run beside the chart's own, and one choice would be handled twice.
    disconnect(ASec, &QAction::triggered, nullptr, nullptr);
    connect(ASec, &QAction::triggered, this, [this] { run(&TFHesap::ASecExecute); });
}

void TFHesap::buildMonthlyPage()
{
    // Created without a parent; addTab below hands it to the tab widget, which owns it from then
    // on.
    TSAylik = new QWidget;
    TSAylik->setObjectName(QStringLiteral("TSAylik"));
    auto *v = new QVBoxLayout(TSAylik);
    auto *top = new QHBoxLayout;
    RBTl = new QRadioButton(QStringLiteral("&1"), TSAylik);
    RBTl->setObjectName(QStringLiteral("RBTl"));
    RBTl->setToolTip(QStringLiteral("YTL"));
    RBDoviz = new QRadioButton(QStringLiteral("&2"), TSAylik);
    RBDoviz->setObjectName(QStringLiteral("RBDoviz"));
    RBDoviz->setToolTip(QStringLiteral("Döviz"));
    RBMiktar = new QRadioButton(QStringLiteral("&3"), TSAylik);
    RBMiktar->setObjectName(QStringLiteral("RBMiktar"));
    RBMiktar->setToolTip(QStringLiteral("Miktar"));
    RBTl->setChecked(true);
    BtnAylikEkstre = namedButton(TSAylik, "BtnAylikEkstre", QStringLiteral("&Aylık Ekstre"));
    BtnAylikKapat = namedButton(TSAylik, "BtnAylikKapat", QStringLiteral("&Kapat"));
    for (QWidget *w : {static_cast<QWidget *>(RBTl), static_cast<QWidget *>(RBDoviz), static_cast<QWidget *>(RBMiktar)})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(BtnAylikEkstre);
    top->addWidget(BtnAylikKapat);
    v->addLayout(top);
    DBGAylik = new GridView(TSAylik);
    DBGAylik->setObjectName(QStringLiteral("DBGAylik"));
    DBGAylik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGAylik, 1);
    bindGrid(DBGAylik, qAylik);
    PC->addTab(TSAylik, QStringLiteral("Aylik"));

    // Changing the choice makes two buttons emit toggled, one going off and one coming on; testing
    // "on" lets a single requery through. The Active test keeps the buttons quiet while the months
    // are closed.
    for (QRadioButton *rb : {RBTl, RBDoviz, RBMiktar})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on && qAylik->Active())
                run(&TFHesap::AylikToplamlarClick);
        });
    connect(BtnAylikEkstre, &QPushButton::clicked, this, [this] { run(&TFHesap::AylikEkstreClick); });
    connect(BtnAylikKapat, &QPushButton::clicked, this, [this] { run(&TFHesap::AylikKapatClick); });
}

void TFHesap::buildBudgetPage()
{
    TSButce = new QWidget;
    TSButce->setObjectName(QStringLiteral("TSButce"));
    auto *v = new QVBoxLayout(TSButce);
    DBGButce = new GridView(TSButce);
    DBGButce->setObjectName(QStringLiteral("DBGButce"));
    // Cells are not typed into; the bound editors below the grid change the row, and the save
    // button posts it.
    DBGButce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGButce, 1);
    bindGrid(DBGButce, tButce);
    auto *row = new QWidget(TSButce);
    auto *g = new QGridLayout(row);
    addCaptionedEditor(g, 0, QStringLiteral("Şube"), editor<TDBEdit>(row, "EButceSube", tButce, "SUBEKODU"));
    addCaptionedEditor(g, 0, QStringLiteral("Ay"), editor<TDBEdit>(row, "EButceAy", tButce, "AY"), QString(), 2);
    addCaptionedEditor(g, 0, QStringLiteral("Yıl"), editor<TDBEdit>(row, "EButceYil", tButce, "YIL"), QString(), 4);
    addCaptionedEditor(g, 1, QStringLiteral("TL Tutar"), editor<TDBCurrencyEdit>(row, "EButceTl", tButce, "TLTUTAR"));
    addCaptionedEditor(g, 1, QStringLiteral("Eur. Tutar"), editor<TDBCurrencyEdit>(row, "EButceEur", tButce, "EURTUTAR"),
                       QString(), 2);
    v->addWidget(row);
    auto *buttons = new QHBoxLayout;
    BtnButceEkle = namedButton(TSButce, "BtnButceEkle", QStringLiteral("&Ekle"));
    BtnButceKaydet = namedButton(TSButce, "BtnButceKaydet", QStringLiteral("Kay&det"));
    BtnButceSil = namedButton(TSButce, "BtnButceSil", QStringLiteral("&Sil"));
    BtnButceKapat = namedButton(TSButce, "BtnButceKapat", QStringLiteral("&Kapat"));
    for (QPushButton *b : {BtnButceEkle, BtnButceKaydet, BtnButceSil})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnButceKapat);
    v->addLayout(buttons);
    PC->addTab(TSButce, QStringLiteral("Butce"));

    // The three budget buttons act on the dataset directly and use connectGuarded, since run()
    // accepts only member functions of this class. Each first tests the state its call needs: an
    // open dataset to append, a record in edit to post, an existing row to delete.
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
    connect(BtnButceKapat, &QPushButton::clicked, this, [this] { run(&TFHesap::ButceKapatClick); });
}

void TFHesap::buildMenu()
{
    // Ties one menu entry to its handler. The inner lambda copies the handler pointer because it
    // is called long after buildMenu has returned.
    auto item = [this](const char *name, const QString &caption, void (TFHesap::*handler)()) {
        QAction *a = StdMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
        return a;
    };
    MYtlBakiye = item("MYtlBakiye", QStringLiteral("YTL Bakiyeler   "), &TFHesap::YtlBakiyelerClick);
    MDovizBakiye = item("MDovizBakiye", QStringLiteral("Dövizli Bakiyeler   "), &TFHesap::DovizliBakiyelerClick);
    MMiktarBakiye = item("MMiktarBakiye", QStringLiteral("Miktarlı Bakiyeler   "), &TFHesap::MiktarliBakiyelerClick);
    MAylik = item("MAylik", QStringLiteral("Aylık Toplamlar   "), &TFHesap::AylikToplamlarClick);
    MButce = item("MButce", QStringLiteral("Bütçe Planlama"), &TFHesap::ButcePlanlamaClick);
}

// ------------------------------------------------------------------------ the account card

QString TFHesap::currentCode() const
{
    // While the first account of an empty chart is being entered, the dataset can still count as
    // empty although a record is there to read; the Insert test covers that case. An empty result
    // means no account, and LedgerSql relies on that.
    if (!tDBG->Active() || (tDBG->IsEmpty() && tDBG->State() != DataSetState::Insert))
        return {};
    return tDBG->FieldByName(QStringLiteral("KODU")).AsString();
}

qint64 TFHesap::currentId() const
{
    // Same conditions as currentCode. The result 0 stands for no account, and showBalances uses it
    // that way.
    if (!tDBG->Active() || (tDBG->IsEmpty() && tDBG->State() != DataSetState::Insert))
        return 0;
    return tDBG->FieldByName(QStringLiteral("HESAPID")).AsInteger();
}

void TFHesap::tDBGNewRecord(TDDSet &dataSet)
{
    // A new account starts as an end account. For a code without a dot this value stays, because
    // tDBGBeforePost returns before it works the flag out.
    dataSet.FieldByName(QStringLiteral("UCHESAP")).SetValue(1);
}

// Throwing DbError here stops the post and leaves the record in edit. The order matters: commas
// are turned into dots first, since the parent, the level and the search for accounts below are
// all derived from the dotted code.
void TFHesap::tDBGBeforePost(TDDSet &dataSet)
{
    TField &kodu = dataSet.FieldByName(QStringLiteral("KODU"));
    QString code = kodu.AsString();
    if (code.contains(QLatin1Char(','))) {
        code.replace(QLatin1Char(','), QLatin1Char('.'));
        kodu.SetValue(code);
    }
    // A top-level code has no parent to look for, and neither its level nor its end-account flag
    // is set here.
    if (!code.contains(QLatin1Char('.')))
        return;
    // Cuts off the last part: "100.01.005" needs "100.01" to exist. Accounts are therefore opened
    // from the top down.
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    if (!FSDM->QueryHasRows(QStringLiteral("SELECT * FROM HESAP WHERE KODU = ") + TFSDM::SqlQuote(parent)))
        throw DbError(parent + QStringLiteral(" Kodlu Üst Hesap Bulunmadı, Önce Üst Hesabı Açınız"));
    dataSet.FieldByName(QStringLiteral("SEVIYE")).SetValue(TFDM::AccountCodeLevel(code));
    // CodeAndBelow matches the code itself too, so the account's own row is left out by its id.
    // Otherwise saving an existing account again would find itself, count as having accounts below
    // it and lose its end-account flag.
    const bool hasChildren = FSDM->QueryHasRows(
        QStringLiteral("SELECT * FROM HESAP WHERE ") + AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code)
        + QStringLiteral(" AND HESAPID<>") + QString::number(dataSet.FieldByName(QStringLiteral("HESAPID")).AsInteger()));
    dataSet.FieldByName(QStringLiteral("UCHESAP")).SetValue(hasChildren ? 0 : 1);
}

// Completes the flag on the other side of the tree: once an account exists below them, its
// ancestors are no longer end accounts. It runs after the post because the new row must be stored
// first.
void TFHesap::tDBGAfterPost(TDDSet &dataSet)
{
    const QString code = dataSet.FieldByName(QStringLiteral("KODU")).AsString();
    if (!code.contains(QLatin1Char('.')))
        return;
    // With accounts already below it, this one is not an end account, and the ancestors are left
    // as they are. The account itself is excluded because CodeAndBelow would match it.
    if (FSDM->QueryHasRows(QStringLiteral("SELECT HESAPID FROM HESAP WHERE KODU<>") + TFSDM::SqlQuote(code)
                           + QStringLiteral(" AND ") + AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code)))
        return;
    // The parent and the accounts above it are the ancestors of the new end account; a
    // sibling whose code merely begins like the parent's ("600.1" beside "600.10") is not.
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    // For "600.10.01" the parent is "600.10", so the flag is cleared on "600.10", "600", "60" and
    // "6" where it is still 1. The update goes straight to the table, so the hooks of tDBG do not
    // run for these rows.
    FSDM->DB.exec(QStringLiteral("UPDATE HESAP SET UCHESAP=0 WHERE UCHESAP=1 AND ")
                  + AccountBalances::CodeAndAbove(QStringLiteral("KODU"), parent) + QStringLiteral(" AND LENGTH(KODU)<= ")
                  + QString::number(code.size()));
}

void TFHesap::tDBGBeforeDelete(TDDSet &dataSet)
{
    const QString code = dataSet.FieldByName(QStringLiteral("KODU")).AsString();
    // The dot belongs to the pattern: for "100" it finds "100.01" but neither "100" itself nor
    // "1001".
    if (FSDM->QueryHasRows(QStringLiteral("SELECT * FROM HESAP WHERE KODU LIKE ")
                           + TFSDM::SqlQuote(code + QStringLiteral(".%"))))
        throw DbError(QStringLiteral("Hesap Silinemez ; Çünkü Alt Hesapları Var"));
    // Looks for lines on the account and on everything below it. A dotless code covers its whole
    // prefix, so "1" cannot be deleted while "100.01" has a line.
    if (FSDM->QueryHasRows(QStringLiteral("SELECT * FROM OMK_HESAPISL WHERE HESAPID IN (SELECT HESAPID FROM HESAP "
                                          "WHERE ")
                           + AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code) + QLatin1Char(')')))
        throw DbError(QStringLiteral("Hesap Silinemez ; Çünkü Kayıtlı İşlemler Var"));
}

// Called for many rows, so it takes the sums from m_balances and sends no query.
void TFHesap::tDBGCalcFields(TDDSet &d)
{
    const QString code = d.FieldByName(QStringLiteral("KODU")).AsString();
    // Two blanks for each dot: "100.01.005" is indented by four. The leading blanks make this a
    // display value, unfit for comparing with KODU.
    d.FieldByName(QStringLiteral("HESAPKODU")).SetValue(QString(int(code.count(QLatin1Char('.'))) * 2, QLatin1Char(' ')) + code);
    if (!m_balancesComputed)
        return;
    const auto it = m_balances.constFind(d.FieldByName(QStringLiteral("HESAPID")).AsInteger());
    // An account missing from the map, such as one added after the balances were read, keeps empty
    // columns and does not pass for one with a zero balance.
    if (it == m_balances.constEnd())
        return;
    const AccountBalance &b = *it;
    const double sums[] = {b.debit, b.credit, b.currencyDebit, b.currencyCredit, b.quantityDebit, b.quantityCredit};
    for (int i = 0; i < 6; ++i)
        d.FieldByName(QLatin1String(kBalanceFields[i])).SetValue(sums[i]);
    // Gives the amount without a sign and the side as a letter: debit 100 and credit 250 give 150
    // and "A", equal sums give 0 and "-". Both sums are rounded before the subtraction, so a tiny
    // floating-point remainder does not produce a side for an account that balances.
    auto balance = [&](const char *amount, const char *side, double debit, double credit) {
        const double diff = FSDM->RoundAmount(debit) - FSDM->RoundAmount(credit);
        d.FieldByName(QLatin1String(amount)).SetValue(std::abs(diff));
        d.FieldByName(QLatin1String(side))
            .SetValue(diff > 0 ? QStringLiteral("B") : diff < 0 ? QStringLiteral("A") : QStringLiteral("-"));
    };
    balance("BAKIYE", "BA", b.debit, b.credit);
    // A currency or quantity balance is worked out only for an account that names its currency or
    // unit. The plain sums above are filled in regardless.
    if (!d.FieldByName(QStringLiteral("DOVTURU")).AsString().trimmed().isEmpty())
        balance("DBAKIYE", "DBA", b.currencyDebit, b.currencyCredit);
    if (!d.FieldByName(QStringLiteral("MIKBIRIM")).AsString().trimmed().isEmpty())
        balance("MBAKIYE", "MBA", b.quantityDebit, b.quantityCredit);
}

// Brings the controls in line with the dataset after each signal. It runs often, also while
// records are being scrolled, so it must not alter the record.
void TFHesap::recordStateChanged()
{
    const DataSetState state = tDBG->State();
    // The password unlocks the code for one edit. Posting, cancelling or moving to another row
    // brings the dataset here in Browse state and locks it again.
    if (state == DataSetState::Browse || state == DataSetState::Inactive)
        m_codeUnlocked = false;
    // A saved account's code changes only after the section password.
    EditKodu->setReadOnly(state != DataSetState::Insert && !m_codeUnlocked);
    // The search for the next free code makes sense only while a new account is being entered;
    // btnSonHesapBulClick tests the same state.
    btnSonHesapBul->setEnabled(state == DataSetState::Insert);
    ESube->setEnabled(currentCode().contains(QLatin1Char('.')));
    readLabelCaptions();
}

void TFHesap::ASecExecute()
{
    // When the list serves another window as a picker, only an end account may be handed back. The
    // check comes before the base's handling, so the exception keeps a summary account from being
    // delivered.
    if (SelectMode) {
        // The check reads the dataset's current row, so the dataset must first follow the grid's
        // selection.
        if (DBG->currentIndex().isValid() && tDBG->Active())
            tDBG->MoveTo(DBG->currentIndex().row());
        // UCHESAP is queried here as a source of its own, not as the HESAP column of that name.
        if (!FSDM->QueryHasRows(QStringLiteral("SELECT TOP 1  * FROM UCHESAP WHERE  KODU = ")
                                + TFSDM::SqlQuote(currentCode())))
            throw DbError(QStringLiteral("Uç Hesap Seçiniz"));
    }
    TFStdDev::ASecExecute();
}

// Finds the next code at the typed level and restores the leading zeros that NextAccountCode
// drops. With "100.009" as the highest code and "100.10" as the answer, the width is 3 and the
// result "100.010". The typed text comes back unchanged when there is nothing to count on from.
QString TFHesap::NextCodeAtLevel(const QString &typed) const
{
    if (!FDM)
        return typed;
    const QString next = FDM->NextAccountCode(typed);
    if (next.isEmpty())
        return typed;
    // The lookup leaves the highest code in the lookup query: its last part gives the width.
    const QString highest = FSDM->qL.Active() && !FSDM->qL.IsEmpty() ? FSDM->qL.Fields(0).AsString() : QString();
    // Without a dot the index is -1, so the part is the whole code and the prefix taken at the end
    // is empty.
    const int dot = int(highest.lastIndexOf(QLatin1Char('.')));
    const QString part = highest.mid(dot + 1);
    bool ok = false;
    part.toLongLong(&ok);
    // A last part with letters in it cannot be counted up, so the user's text stands.
    if (!ok || part.isEmpty())
        return typed;
    const QString increased = next.mid(next.lastIndexOf(QLatin1Char('.')) + 1);
    // Padding only widens: after "99" the increased part "100" is already longer than two digits
    // and is kept whole.
    return highest.left(dot + 1) + increased.rightJustified(part.size(), QLatin1Char('0'));
}

void TFHesap::btnSonHesapBulClick()
{
    if (tDBG->State() != DataSetState::Insert)
        return;
    // Taken from the box and not from the field, which may not have received the typing yet. The
    // result goes to the field, so the dataset and the bound box both get it.
    const QString typed = EditKodu->text();
    const QString code = NextCodeAtLevel(typed);
    if (code != typed)
        tDBG->FieldByName(QStringLiteral("KODU")).SetValue(code);
}

// Sums the account and everything below it for the card, independently of the balances in the
// list. Unlike the balance query, the statement carries no branch condition of its own.
void TFHesap::SpeedButton1Click()
{
    const QString code = currentCode();
    QSqlQuery q = FSDM->DB.exec(
        QStringLiteral("SELECT SUM(BORC) AS TBORC,SUM(ALACAK) AS TALACAK,  SUM(DBORC) AS TDBORC,SUM(DALACAK) AS "
                       "TDALACAK,SUM(MBORC) AS TMBORC,SUM(MALACAK) AS TMALACAK  FROM OMK_HESAPISL AS HESAPISL WHERE "
                       "HESAPID IN (SELECT HESAPID FROM HESAP WHERE ")
        + AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code) + QLatin1Char(')'));
    m_card = CardTotals();
    if (q.next()) {
        m_card.TBORC = q.value(0).toDouble();
        m_card.TALACAK = q.value(1).toDouble();
        m_card.TDBORC = q.value(2).toDouble();
        m_card.TDALACAK = q.value(3).toDouble();
        m_card.TMBORC = q.value(4).toDouble();
        m_card.TMALACAK = q.value(5).toDouble();
    }
    // Balances keep their sign here, positive for debit; FormatBalanceWithSide turns the sign into
    // the side shown.
    m_card.TBAKIYE = m_card.TBORC - m_card.TALACAK;
    m_card.TDBAKIYE = m_card.TDBORC - m_card.TDALACAK;
    m_card.TMBAKIYE = m_card.TMBORC - m_card.TMALACAK;
    LKartToplam->setText(QStringLiteral("Borç : %1   Alacak : %2   Bakiye : %3")
                             .arg(money(m_card.TBORC, 2), money(m_card.TALACAK, 2),
                                  TFSDM::FormatBalanceWithSide(2, m_card.TBAKIYE)));
}

void TFHesap::EditKoduDblClick()
{
    // A new account's code is open anyway, and without a record there is nothing to unlock.
    if (tDBG->State() == DataSetState::Insert || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (!FSDM->CheckSectionPassword(QStringLiteral("Hesap Kodu Değiştirme")))
        return;
    // The flag keeps the box open when recordStateChanged runs again on entering edit. The box is
    // also opened directly, because no dataset signal follows the password.
    m_codeUnlocked = true;
    EditKodu->setReadOnly(false);
}

void TFHesap::BitBtn11Click()
{
    // An empty list is still accepted while a record is being edited, which is the case for the
    // first account as it is entered.
    if (!tDBG->Active() || (tDBG->IsEmpty() && !tDBG->IsEditing()))
        return;
    // A field can be written only in edit or insert state, so a browsed record is put into edit
    // first. The user still has to save it.
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(QStringLiteral("DOVTURU")).Clear();
}

void TFHesap::BitBtn2Click()
{
    if (!tDBG->Active() || (tDBG->IsEmpty() && !tDBG->IsEditing()))
        return;
    if (!tDBG->IsEditing())
        tDBG->Edit();
    // No cost centre is stored as 0 here, whereas the currency type above is emptied with Clear().
    tDBG->FieldByName(QStringLiteral("MASMERID")).SetValue(0);
}

// ------------------------------------------------------------------ labels per account type

void TFHesap::readLabelCaptions()
{
    // Reached through dataset signals, which can arrive before the connection or the list is open;
    // the settings cannot be read then.
    if (!FSDM || !FSDM->DB.isOpen() || !tDBG->Active())
        return;
    const QString type = tDBG->IsEmpty() && !tDBG->IsEditing() ? QString()
                                                            : tDBG->FieldByName(QStringLiteral("TIP")).AsString();
    // This runs at each row change, so the settings are read again only when the type differs from
    // the last one. The separate flag is needed because an empty type is valid and would otherwise
    // look already read at the first call.
    if (m_labelsRead && type == m_labelType)
        return;
    m_labelType = type;
    m_labelsRead = true;
    const QString section = typeLabelSection(type);
    // Each key must equal the object name its label got in buildRecordPage, because LabelDblClick
    // saves a new caption under that name.
    const struct {
        QLabel *label;
        const char *key;
        const char *def;
    } labels[] = {{LAciklama2, "LAciklama2", "Aciklama2"}, {LAciklama3, "LAciklama3", "Aciklama3"},
                  {LEk1, "LEk1", "Ek1"}, {LEk2, "LEk2", "Ek2"}, {LEk3, "LEk3", "Ek3"}, {LEk4, "LEk4", "Ek4"}};
    for (const auto &l : labels)
        l.label->setText(FSDM->GetSetting(section, QLatin1String(l.key), QLatin1String(l.def)));
}

void TFHesap::ETipChange()
{
    // The box also changes when the dataset fills it on scrolling, and recordStateChanged already
    // handles that. Only a change that does not come from such a refresh goes further.
    if (ETip->dataLink()->isRefreshing())
        return;
    readLabelCaptions();
}

void TFHesap::LabelDblClick(QLabel *label)
{
    const std::optional<QString> name =
        PromptService::current().input(QStringLiteral("Etiket Değişikliği"), QStringLiteral("Yeni Alan İsmini Giriniz"),
                                       label->text(), false);
    // No value means the prompt was cancelled. An empty text is a value and is saved as the
    // caption.
    if (!name)
        return;
    // Saved for the account type and not for the account, so the new caption appears on all
    // accounts of that type.
    FSDM->SetSetting(typeLabelSection(m_labelType), label->objectName(), *name);
    label->setText(*name);
}

// ------------------------------------------------------------------------------ balances

void TFHesap::YtlBakiyelerClick()
{
    // The one place that reads the balances; the currency and quantity items show this same result
    // and do nothing before it exists. Lines entered later do not count until this item is chosen
    // again. The flag is set after the read, so a failure the first time leaves it unset.
    m_balances = AccountBalances::ReadBalances(FSDM->DB, FSDM->UserBranchCode, FilterSql);
    m_balancesComputed = true;
    showBalances();
}

void TFHesap::DovizliBakiyelerClick()
{
    if (!m_balancesComputed)
        return;
    showBalances();
    // The currency sums are already among the columns, so the item just brings the cursor to them
    // on the current row. A negative column means the grid does not show the field.
    const int column = DBG->columnOfField(QStringLiteral("TDBORC"));
    if (column >= 0 && DBG->currentIndex().isValid())
        DBG->setCurrentIndex(DBG->model()->index(DBG->currentIndex().row(), column));
}

void TFHesap::MiktarliBakiyelerClick()
{
    if (!m_balancesComputed)
        return;
    showBalances();
    const int column = DBG->columnOfField(QStringLiteral("TMBORC"));
    if (column >= 0 && DBG->currentIndex().isValid())
        DBG->setCurrentIndex(DBG->model()->index(DBG->currentIndex().row(), column));
}

void TFHesap::showBalances()
{
    // The list again, with the derived values; the current account stays current.
    const qint64 current = tDBG->Active() && !tDBG->IsEmpty() && !tDBG->IsEditing() ? currentId() : 0;
    // Closing the list would lose an unfinished record, so the refresh is skipped while one is
    // being edited.
    if (tDBG->IsEditing())
        return;
    // Reopening makes tDBGCalcFields run again for the rows, this time with the new sums in
    // m_balances.
    tDBG->Close();
    RequeryList();
    // The account is found again by its id, because its position may differ after the requery. The
    // cursor keeps its column; an invalid index reports -1, which qMax raises to 0.
    if (current && tDBG->Locate(QStringLiteral("HESAPID"), current))
        DBG->setCurrentIndex(DBG->model()->index(tDBG->RecNo(), qMax(0, DBG->currentIndex().column())));
    RecordNoShow();
}

// ------------------------------------------------------------------------- account ledger

QString TFHesap::LedgerSql() const
{
    const QString code = currentCode();
    // Without an account the statement keeps the full column list but matches no row, so the grid
    // has its columns and stays empty.
    if (code.isEmpty())
        return QStringLiteral(" SELECT KODU, [COUNTER], TARIH, FISNO, ACIKLAMA, BORC, ALACAK, DBORC, DALACAK, MBORC, "
                              "MALACAK, FISCOUNTER, MASMER,OZELKOD FROM qHESAPISL WHERE 1=0");
    // Set by setLedgerBranchFilter, which writes a true condition even when no branch is picked,
    // so that the AND after it stays valid.
    const QString branch = FSDM->UserBranchFilter;
    const QString below = AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code);
    const QDate start = DTIlk->date();
    const QDate end = DTSon->date();
    QString sql = QStringLiteral(" SELECT KODU, [COUNTER], TARIH, FISNO, ACIKLAMA, BORC, ALACAK, DBORC, DALACAK, MBORC, "
                                 "MALACAK, FISCOUNTER, MASMER,OZELKOD FROM qHESAPISL WHERE ")
                  + branch + QStringLiteral(" AND ") + below + QStringLiteral(" AND TARIH <= ")
                  + FSDM->DateSqlLiteral(end) + QStringLiteral(" AND TARIH >= ") + FSDM->DateSqlLiteral(start);
    // Adds one row per account code with the sums before the start date. It is dated the day
    // before, so for a start on 1 January it reads 31 December and sorts ahead of the period. Its
    // columns must match the first SELECT in number and order. The null FISCOUNTER marks it as a
    // row without a voucher.
    if (CBDevir->isChecked())
        sql += QStringLiteral(" UNION ALL  SELECT KODU, NULL, ") + FSDM->DateSqlLiteral(start.addDays(-1))
               + QStringLiteral(", '', 'DEVİR TOPLAMLARI', SUM(BORC), SUM(ALACAK), SUM(DBORC), SUM(DALACAK), "
                                "SUM(MBORC), SUM(MALACAK), NULL, '', '' FROM qHESAPISL WHERE ")
               + branch + QStringLiteral(" AND ") + below + QStringLiteral(" AND TARIH  < ")
               + FSDM->DateSqlLiteral(start) + QStringLiteral(" GROUP BY KODU");
    // Within a voucher the smaller amounts come first. Ordering by BORC puts lines without a
    // debit, that is the credit lines, on top for an account that works in credit; other accounts
    // get their debit lines on top.
    const bool creditWorking = tDBG->Active() && !tDBG->IsEmpty()
                               && tDBG->FieldByName(QStringLiteral("CSEKLI")).AsString() == QLatin1String("ALACAK");
    sql += QStringLiteral(" ORDER BY TARIH,FISNO,") + (creditWorking ? QStringLiteral("BORC") : QStringLiteral("ALACAK"));
    return sql;
}

void TFHesap::ADetayExecute()
{
    // Opening the details widens the range to whole years: a period from 1 March to 30 June gives
    // 1 January to 31 December. Dates the user had set are replaced, unless the period's dates are
    // invalid.
    if (FSDM->PeriodStart.isValid())
        DTIlk->setDate(QDate(FSDM->PeriodStart.year(), 1, 1));
    if (FSDM->PeriodEnd.isValid())
        DTSon->setDate(QDate(FSDM->PeriodEnd.year(), 12, 31));
    // LedgerSql reads the dataset's current account, so the grid's selection is carried over
    // before the ledger opens.
    if (DBG->currentIndex().isValid() && tDBG->Active())
        tDBG->MoveTo(DBG->currentIndex().row());
    // An open dataset would keep the previous account's lines, since the statement is built only
    // at opening.
    qDetay->Close();
    TFStdDev::ADetayExecute();
    refreshLedgerLabels();
}

void TFHesap::BitBtn9Click()
{
    // Recalculates with the dates as they stand in the boxes, unlike ADetayExecute, which sets
    // them again.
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

// Adds up the lines in memory, so the totals match the grid, including the brought-forward rows
// when they are switched on. Values are read by row number, which leaves the current line where it
// is.
TFHesap::LedgerTotals TFHesap::LedgerBalance() const
{
    LedgerTotals t;
    if (!qDetay->Active())
        return t;
    const int borc = qDetay->FieldIndex(QStringLiteral("BORC")), alacak = qDetay->FieldIndex(QStringLiteral("ALACAK"));
    const int dborc = qDetay->FieldIndex(QStringLiteral("DBORC")), dalacak = qDetay->FieldIndex(QStringLiteral("DALACAK"));
    const int mborc = qDetay->FieldIndex(QStringLiteral("MBORC")), malacak = qDetay->FieldIndex(QStringLiteral("MALACAK"));
    // FetchedCount covers only the rows read so far; without fetching the rest, a long ledger
    // would be summed in part.
    qDetay->FetchAll();
    for (int r = 0; r < qDetay->FetchedCount(); ++r) {
        t.debit += qDetay->ValueAt(r, borc).toDouble();
        t.credit += qDetay->ValueAt(r, alacak).toDouble();
        // Currency and quantity are kept as net figures, debit less credit, while lira keeps its
        // two sides for the totals label.
        t.currency += qDetay->ValueAt(r, dborc).toDouble() - qDetay->ValueAt(r, dalacak).toDouble();
        t.quantity += qDetay->ValueAt(r, mborc).toDouble() - qDetay->ValueAt(r, malacak).toDouble();
    }
    return t;
}

QString TFHesap::SideMark(double balance)
{
    // Rounded to two decimals so that the mark agrees with such an amount: -0.004 becomes zero and
    // gets the empty mark, -0.006 becomes -0.01 and gets "(A)".
    const double shown = std::round(balance * 100.0) / 100.0;
    return shown < 0 ? QStringLiteral(" (A)") : shown > 0 ? QStringLiteral(" (B)") : QStringLiteral(" ( )");
}

void TFHesap::refreshLedgerLabels()
{
    // A closed ledger must not leave the previous account's figures standing.
    if (!qDetay->Active()) {
        LBakiye->clear();
        LToplam->clear();
        return;
    }
    const LedgerTotals t = LedgerBalance();
    const double lira = t.debit - t.credit;
    const bool hasAccount = tDBG->Active() && !tDBG->IsEmpty();
    const QString currency = hasAccount ? tDBG->FieldByName(QStringLiteral("DOVTURU")).AsString() : QString();
    const QString unit = hasAccount ? tDBG->FieldByName(QStringLiteral("MIKBIRIM")).AsString() : QString();
    // Amounts are shown without a sign and SideMark names the side, so both have to be given the
    // same signed balance.
    LBakiye->setText(QStringLiteral("YTL : ") + money(std::abs(lira), 2) + SideMark(lira) + QLatin1Char('\n')
                     + QStringLiteral("Döviz :") + money(std::abs(t.currency), 2) + QLatin1Char(' ') + currency
                     + SideMark(t.currency) + QLatin1Char('\n') + QStringLiteral("Miktar :")
                     + money(std::abs(t.quantity), 0) + QLatin1Char(' ') + unit + SideMark(t.quantity));
    LToplam->setText(QStringLiteral("Borç : ") + money(t.debit, 2) + QStringLiteral("   Alacak : ") + money(t.credit, 2));
}

QString TFHesap::branchOfPicker() const
{
    // An empty text is the picker's first entry and means no particular branch.
    return CBSube->currentText().trimmed();
}

void TFHesap::setLedgerBranchFilter()
{
    // The condition is kept in FSDM, so whatever else reads UserBranchFilter sees this choice too.
    // Lines without a branch pass along with those of the chosen one. The outer brackets hold the
    // ORs together when LedgerSql joins the text with AND.
    const QString branch = branchOfPicker();
    FSDM->UserBranchFilter = branch.isEmpty() ? QStringLiteral(" 1=1 ")
                                              : QStringLiteral("((SKODU=") + TFSDM::SqlQuote(branch)
                                                    + QStringLiteral(") OR (SKODU IS NULL) OR (SKODU=''))");
}

void TFHesap::SubeChange()
{
    setLedgerBranchFilter();
    // A closed ledger needs no query now; it picks up the new condition when it is next opened.
    if (qDetay->Active())
        BitBtn9Click();
}

void TFHesap::BitBtn5Click()
{
    if (!qDetay->Active() || qDetay->IsEmpty())
        return;
    // The button acts on the line selected in the grid, so the dataset is moved there before the
    // voucher number is read.
    if (DBD && DBD->currentIndex().isValid())
        qDetay->MoveTo(DBD->currentIndex().row());
    const TField &counter = qDetay->FieldByName(QStringLiteral("FISCOUNTER"));
    // Brought-forward rows have no voucher behind them, so the button does nothing on them.
    if (counter.IsNull())
        return;
    // Must be set before the window opens, since the voucher window looks at the mark while it is
    // being shown.
    LedgerMarks::VoucherOpenedFromChart = true;
    FSDM->OpenForm(QStringLiteral("TFMUHFIS"), 1, true, QStringLiteral("COUNTER=") + QString::number(counter.AsInteger()));
}

// ------------------------------------------------------------------------- monthly totals

QString TFHesap::MonthName(int month)
{
    static const QStringList names = {QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
                                      QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
                                      QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                                      QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
    // Months count from 1 and the list from 0, so 3 gives "Mart". A number outside 1 to 12 gives
    // an empty name instead of an invalid access.
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

// The letter that turns BORC and ALACAK into the columns of the chosen unit: "D" gives DBORC, "M"
// gives MBORC, and empty means lira. The number format and the choice of report depend on it as
// well.
QString TFHesap::MonthlyPrefix() const
{
    if (RBDoviz->isChecked())
        return QStringLiteral("D");
    if (RBMiktar->isChecked())
        return QStringLiteral("M");
    return {};
}

QString TFHesap::MonthlySql() const
{
    // With 100 debit and 40 credit in month 1, then 30 and 50 in month 2, ILKDEVIR is null and
    // then 60, SONDEVIR 60 and then 40. The dates and branch of the ledger page play no part. Both
    // texts go into one arg call, so a percent sign inside the code condition is not taken for a
    // placeholder.
    const QString p = MonthlyPrefix();
    // The months of the account and everything below it; a month's brought-forward amount is
    // the balance of the months before it (none for the first), its carried-forward amount
    // the balance up to and with it.
    return QStringLiteral("SELECT AY, BORC, ALACAK, SUM(BORC - ALACAK) OVER (ORDER BY AY ROWS BETWEEN UNBOUNDED "
                          "PRECEDING AND 1 PRECEDING) AS ILKDEVIR, SUM(BORC - ALACAK) OVER (ORDER BY AY ROWS "
                          "UNBOUNDED PRECEDING) AS SONDEVIR FROM (SELECT AY, SUM(%1BORC) AS BORC, SUM(%1ALACAK) AS "
                          "ALACAK FROM qHESAPISL WHERE %2 GROUP BY AY) T ORDER BY AY")
        .arg(p, AccountBalances::CodeAndBelow(QStringLiteral("KODU"), currentCode()));
}

void TFHesap::showPageWidget(QWidget *page)
{
    PC->setCurrentWidget(page);
    // Called outright because the tab widget reports no change when the page is already the
    // current one.
    PCChange();
}

void TFHesap::AylikToplamlarClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    // An account without a currency or a unit has nothing to show under these choices, so their
    // buttons are hidden.
    RBDoviz->setVisible(!tDBG->FieldByName(QStringLiteral("DOVTURU")).AsString().trimmed().isEmpty());
    RBMiktar->setVisible(!tDBG->FieldByName(QStringLiteral("MIKBIRIM")).AsString().trimmed().isEmpty());
    // A choice whose button is hidden must not stay in force, so lira takes over. If the months
    // are open at this point, the switch calls this method again through toggled; the outer call
    // then simply reopens them.
    if ((RBDoviz->isChecked() && !RBDoviz->isVisibleTo(this)) || (RBMiktar->isChecked() && !RBMiktar->isVisibleTo(this)))
        RBTl->setChecked(true);
    // Closed and opened again so that MonthlySql is built for the present account and unit.
    qAylik->Close();
    qAylik->Open();
    showPageWidget(TSAylik);
}

void TFHesap::AylikEkstreClick()
{
    // Currency has a report layout of its own; lira and quantity share the other.
    FSDM->PrintTextReport(MonthlyPrefix() == QLatin1String("D") ? QStringLiteral("FHesAyD.rpf")
                                                                 : QStringLiteral("FHesAy.rpf"),
                          tDBG, qAylik);
}

void TFHesap::AylikKapatClick()
{
    // Closed before the lira button is checked again: the toggled handler then finds the dataset
    // inactive and does not query the months once more.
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
    // Limits the rows to this account, and to the picked branch if there is one. The filter is set
    // between Close and Open because it belongs to the statement the opening runs.
    QString filter = QStringLiteral("HESAPID=") + QString::number(currentId());
    const QString branch = branchOfPicker();
    if (!branch.isEmpty())
        filter += QStringLiteral(" AND SUBEKODU=") + TFSDM::SqlQuote(branch);
    tButce->Close();
    tButce->eFilter = filter;
    tButce->Open();
    showPageWidget(TSButce);
}

void TFHesap::ButceKapatClick()
{
    // Leaving the page drops an unsaved row; only the save button posts it.
    if (tButce->IsEditing())
        tButce->Cancel();
    tButce->Close();
    tButce->eFilter.clear();
    showPageWidget(TSG);
}

// -------------------------------------------------------------------- showing and closing

void TFHesap::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Skipping it keeps the dates and branch the user has chosen.
    if (!event->spontaneous()) {
        DTIlk->setDate(FSDM->PeriodStart.isValid() ? FSDM->PeriodStart : QDate::currentDate());
        DTSon->setDate(FSDM->PeriodEnd.isValid() ? FSDM->PeriodEnd : QDate::currentDate());
        // The branch list; a user of a branch works in that branch only.
        tSube->Close();
        // Reopened at each showing, so branches added in the meantime appear in the picker.
        tSube->Open();
        tDoviz->Close();
        tDoviz->Open();
        // Filling the list would otherwise call SubeChange as the index moves. The block lasts to
        // the end of this branch, and the filter is set once below when the picker is complete.
        QSignalBlocker block(CBSube);
        CBSube->clear();
        // Index 0 is the empty entry, and the Delete key in eventFilter relies on that position.
        CBSube->addItem(QString());
        for (tSube->First(); !tSube->Eof(); tSube->Next())
            CBSube->addItem(tSube->FieldByName(QStringLiteral("SUBEKODU")).AsString());
        if (!FSDM->UserBranchCode.isEmpty()) {
            int at = CBSube->findText(FSDM->UserBranchCode);
            // A user's branch missing from the table is added, so the picker still limits the
            // ledger to it and does not fall back to all branches.
            if (at < 0) {
                CBSube->addItem(FSDM->UserBranchCode);
                at = CBSube->count() - 1;
            }
            CBSube->setCurrentIndex(at);
            // The user may not leave the assigned branch. The disabled state also makes
            // eventFilter ignore the Delete key.
            CBSube->setEnabled(false);
        } else {
            CBSube->setCurrentIndex(0);
            CBSube->setEnabled(true);
        }
        setLedgerBranchFilter();
        // With this setting at "1", the chart itself is limited to the user's branch as well, not
        // just the ledger lines.
        if (FSDM->GetSetting(QStringLiteral("Hesap Plani"), QStringLiteral("Sube Koduna Gore Acilsin"), QStringLiteral("0"))
                == QLatin1String("1")
            && !FSDM->UserBranchCode.isEmpty()) {
            const QString q = TFSDM::SqlQuote(FSDM->UserBranchCode);
            const QString own = QStringLiteral("((SKODU=") + q + QStringLiteral(") OR (SKODU IS NULL) OR (SKODU=''))");
            // Added to a filter that is already there, not put in its place. closeEvent clears the
            // filter, so the condition does not pile up from one showing to the next.
            tDBG->eFilter = tDBG->eFilter.trimmed().isEmpty() ? own : tDBG->eFilter + QStringLiteral(" AND ") + own;
            // An open list would keep its old rows; the filter takes effect at the next opening.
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
    // The base's part comes after the filter, dates and picker are set, so whatever it does at
    // showing already finds them in place.
    TFStdDev::showEvent(event);
    if (!event->spontaneous())
        recordStateChanged();
}

void TFHesap::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    // The picker stays locked until the next showEvent decides again, by the user's branch,
    // whether it may be used.
    CBSube->setEnabled(false);
    tSube->Close();
    tDoviz->Close();
    qAylik->Close();
    tButce->Close();
    // Removes the branch condition that showEvent may have added, together with any other filter
    // on the list.
    tDBG->eFilter.clear();
}

bool TFHesap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EditKodu) {
            EditKoduDblClick();
            // Returning false lets the box handle the double-click as well, so its usual word
            // selection still works.
            return false;
        }
        for (QLabel *l : {LAciklama2, LAciklama3, LEk1, LEk2, LEk3, LEk4})
            if (watched == l) {
                LabelDblClick(l);
                // The click is used up here and does not travel on to the label.
                return true;
            }
    }
    // Delete goes back to the empty entry, which releases the branch filter through SubeChange. A
    // user tied to a branch has the picker disabled, so the key cannot lift that limit.
    if (watched == CBSube && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && CBSube->isEnabled()) {
        CBSube->setCurrentIndex(0);
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}
