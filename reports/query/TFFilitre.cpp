/*
 * Runs a query report's dialog: it loads a definition file, turns the user's conditions into a
 * statement, opens that statement and hands the rows to the chosen output. Showing the dialog
 * loads the definition into the boxes. The run button then builds the working statement and
 * executes it, in that order, because execution reads what the building step stored. The same
 * button saves the definition text when the second page is in front, and then loads the file
 * again. Condition text, heading, output kind and the open dataset live in the shared FSDM object,
 * so the code clears or closes them on leaving.
 */
#include "TFFilitre.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ReportWindows.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "text/TextFile.h"
#include "text/WorkstationLocale.h"
#include "textreport/ListFormatHost.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// One key for both the reading and the writing of the lines-per-page setting, so that the value
// saved before a printout is the one found at the next showing.
const QString kLinesKey = u"Windows Çıktısında Satır Sayısı"_s;

} // namespace

TFFilitre::TFFilitre(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FFilitre"_s);
    setWindowTitle(u"Sorgu"_s);
    auto *layout = new QVBoxLayout(this);

    PBaslik = new QLabel(u"Alinacak Rapor Adi"_s, this);
    PBaslik->setObjectName(u"PBaslik"_s);
    PBaslik->setAlignment(Qt::AlignCenter);
    QFont titleFont = PBaslik->font();
    titleFont.setBold(true);
    PBaslik->setFont(titleFont);
    cb1 = new QCheckBox(u"Satır Kaydır"_s, this);
    cb1->setObjectName(u"cb1"_s);
    auto *top = new QHBoxLayout;
    top->addWidget(PBaslik, 1);
    top->addWidget(cb1);
    layout->addLayout(top);

    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    TSRapor = new QWidget;
    TSRapor->setObjectName(u"TSRapor"_s);
    TSTasarim = new QWidget;
    TSTasarim->setObjectName(u"TSTasarim"_s);
    PC->addTab(TSRapor, u"Rapor"_s);
    PC->addTab(TSTasarim, u"&Tasarım"_s);
    layout->addWidget(PC, 1);

    // The page of the conditions.
    auto *page = new QVBoxLayout(TSRapor);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Alan Adı"_s), 0, 0);
    grid->addWidget(new QLabel(u"İlk Değer"_s), 0, 1);
    grid->addWidget(new QLabel(u"Son Değer"_s), 0, 4);
    for (int n = 0; n < Rows; ++n) {
        auto *field = new QComboBox(TSRapor);
        field->setObjectName(u"TableCB%1"_s.arg(n));
        field->setEditable(true);
        field->setMinimumContentsLength(14);
        auto *first = new QLineEdit(TSRapor);
        first->setObjectName(u"EDeger%1"_s.arg(n));
        // The first row's last value keeps its old spelling.
        const QString lastName = n == 0 ? u"Edeger0s"_s : u"EDeger%1s"_s.arg(n);
        auto *last = new QLineEdit(TSRapor);
        last->setObjectName(lastName);
        auto *firstLabel = new QLabel(TSRapor);
        firstLabel->setObjectName(first->objectName() + u"adi"_s);
        auto *lastLabel = new QLabel(TSRapor);
        lastLabel->setObjectName(lastName + u"adi"_s);
        auto *copy = new QPushButton(u">"_s, TSRapor);
        copy->setObjectName(u"BtnCopy%1"_s.arg(n));
        copy->setFixedWidth(24);
        copy->setAutoDefault(false);
        // The connector is created hidden and starts on its first item, "Ve". BuildFilterWhere
        // reads index 1 as "Veya", so the order of these two items matters.
        auto *connector = new QComboBox(TSRapor);
        connector->setObjectName(u"RGBaglac%1"_s.arg(n));
        connector->addItems({u"Ve"_s, u"Veya"_s});
        connector->setVisible(false);
        grid->addWidget(field, n + 1, 0);
        grid->addWidget(first, n + 1, 1);
        grid->addWidget(firstLabel, n + 1, 2);
        grid->addWidget(copy, n + 1, 3);
        grid->addWidget(last, n + 1, 4);
        grid->addWidget(lastLabel, n + 1, 5);
        TableCB.append(field);
        EDeger.append(first);
        EDegerS.append(last);
        EDegerAdi.append(firstLabel);
        EDegerSAdi.append(lastLabel);
        BtnCopy.append(copy);
        RGBaglac.append(connector);
        // The boxes' key presses go through eventFilter, which gives Up and Down their stepping
        // through dates and field values in valueKey.
        first->installEventFilter(this);
        last->installEventFilter(this);
        connect(copy, &QPushButton::clicked, this, [this, n] { BtnCopyClick(n); });
    }
    page->addLayout(grid);

    auto *order = new QGroupBox(u"Göre &Sırala"_s, TSRapor);
    order->setObjectName(u"GroupBox5"_s);
    auto *orderLayout = new QGridLayout(order);
    OrderByEdit = new QComboBox(order);
    OrderByEdit->setObjectName(u"OrderByEdit"_s);
    OrderByEdit->setEditable(true);
    GruplaE = new QComboBox(order);
    GruplaE->setObjectName(u"GruplaE"_s);
    GruplaE->setEditable(true);
    ESS = new QLineEdit(order);
    ESS->setObjectName(u"ESS"_s);
    orderLayout->addWidget(OrderByEdit, 0, 0);
    orderLayout->addWidget(new QLabel(u"Göre Grupla"_s), 0, 1);
    orderLayout->addWidget(GruplaE, 0, 2);
    orderLayout->addWidget(new QLabel(u"Sayfadaki Satır Sayısı"_s), 0, 3);
    orderLayout->addWidget(ESS, 0, 4);
    page->addWidget(order);

    GroupBox7 = new QGroupBox(u"Ek Koşullar"_s, TSRapor);
    GroupBox7->setObjectName(u"GroupBox7"_s);
    auto *extraLayout = new QVBoxLayout(GroupBox7);
    EkWhere = new QLineEdit(GroupBox7);
    EkWhere->setObjectName(u"EkWhere"_s);
    extraLayout->addWidget(EkWhere);
    auto *example = new QLabel(u"Örnek : AND ADI LIKE 'A*' AND TUTAR > 100"_s, GroupBox7);
    example->setObjectName(u"Label1"_s);
    extraLayout->addWidget(example);
    GroupBox7->installEventFilter(this);
    page->addWidget(GroupBox7);

    RGCiktiTuru = new QGroupBox(u"Çıktı Şekli"_s, TSRapor);
    RGCiktiTuru->setObjectName(u"RGCiktiTuru"_s);
    auto *kinds = new QGridLayout(RGCiktiTuru);
    m_kinds = new QButtonGroup(this);
    const QStringList captions = {u"&1 Ekran I"_s,      u"&2 Ekran II"_s,    u"&3 Excele Gönder"_s,
                                  u"&4 Dosyaya Ekle"_s, u"&5 Grafik Çiz"_s,  u"&6 XML Oluştur"_s,
                                  u"&7 Fast Report"_s,  u"&8 Fast Report3"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions.at(i), RGCiktiTuru);
        item->setObjectName(u"RGCiktiTuru%1"_s.arg(i));
        // The button's id is its place in the list, and that is the output kind used everywhere
        // else. It is one less than the digit in the caption: "&5 Grafik Çiz" is kind 4 and "&8
        // Fast Report3" is kind 7. Reordering the captions would change what a stored kind means.
        m_kinds->addButton(item, i);
        // Four rows per column: item 5 goes to row 5 % 4 = 1, column 5 / 4 = 1.
        kinds->addWidget(item, i % 4, i / 4);
        CiktiTuru.append(item);
    }
    // idClicked comes from a click, not from setChecked(), so code that selects a kind through
    // SetOutputKind has to call RGCiktiTuruClick itself, as FormShow does.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { RGCiktiTuruClick(); });
    page->addWidget(RGCiktiTuru);

    // The page of the definition's text.
    auto *design = new QVBoxLayout(TSTasarim);
    NRaporAdi = new QLabel(u"Dosya Adi :"_s, TSTasarim);
    NRaporAdi->setObjectName(u"NRaporAdi"_s);
    MMTasarim = new QPlainTextEdit(TSTasarim);
    MMTasarim->setObjectName(u"MMTasarim"_s);
    MMTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
    MMTasarim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MMTasarim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    design->addWidget(NRaporAdi);
    design->addWidget(MMTasarim, 1);
    connect(cb1, &QCheckBox::toggled, this, [this](bool on) {
        MMTasarim->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });

    Raporla = new QPushButton(u"&Raporla"_s, this);
    Raporla->setObjectName(u"Raporla"_s);
    Raporla->setDefault(true);
    Vazgec = new QPushButton(u"&Kapat"_s, this);
    Vazgec->setObjectName(u"Vazgec"_s);
    BitBtn1 = new QPushButton(u"&Menüye Ekle"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BDizayn = new QPushButton(u"&Dizayn"_s, this);
    BDizayn->setObjectName(u"BDizayn"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BDizayn);
    buttons->addStretch();
    buttons->addWidget(Raporla);
    buttons->addWidget(Vazgec);
    layout->addLayout(buttons);

    connect(Raporla, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { RaporlaClick(); }); });
    connect(Vazgec, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { BitBtn1Click(); }); });
    connect(BDizayn, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { BDizaynClick(); }); });
    // Connected after the pages were added: adding the first tab to an empty QTabWidget emits
    // currentChanged, and PCChange uses FSDM and the Raporla button, which the constructor had not
    // yet created at that point.
    connect(PC, &QTabWidget::currentChanged, this,
            [this](int p) { runShowingErrors([this, p] { PCChange(p); }); });
}

TFFilitre::~TFFilitre()
{
    FormClose();
}

int TFFilitre::OutputKind() const
{
    return m_kinds->checkedId();
}

void TFFilitre::SetOutputKind(int kind)
{
    if (kind >= 0 && kind < CiktiTuru.size())
        CiktiTuru.at(kind)->setChecked(true);
}

// The design file that belongs to the report: the name is cut at the first ".RPR" in either case,
// its folder is dropped and ".FR3" is added. "Rpr/STOK.rpr" gives "STOK.FR3"; a name without
// ".RPR" keeps its own extension, so "ETIKET.SBL" gives "ETIKET.SBL.FR3".
QString TFFilitre::designName() const
{
    const qsizetype at = ReportFileName.indexOf(".RPR"_L1, 0, Qt::CaseInsensitive);
    return QFileInfo(at < 0 ? ReportFileName : ReportFileName.left(at)).fileName() + u".FR3"_s;
}

void TFFilitre::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Loading again then would wipe the conditions the user had typed.
    if (!event->spontaneous()) {
        if (FSDM)
            FSDM->QueryDialogOpen = true;
        m_closed = false;
        runShowingErrors([this] { FormShow(); });
    }
}

void TFFilitre::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// The definition is loaded before the focus is set and before RGCiktiTuruClick, since that last
// call reads the output kind which the loading has just selected.
void TFFilitre::FormShow()
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // With no company open there is no report to read; the window still opens.
    if (!FSDM)
        return;
    ESS->setText(FSDM->ReadStationConfig(u"Printer"_s, kLinesKey, u"75"_s));
    LoadReportDefinition();
    TableCB.at(TableCB.at(0)->isEnabled() ? 0 : 1)->setFocus();
    RGCiktiTuruClick();
}

// Reached from both closeEvent and the destructor. m_closed lets the clean-up happen once per
// showing, and showEvent resets it, so a late destructor does not clear texts that another report
// may have set in FSDM meanwhile.
void TFFilitre::FormClose()
{
    if (m_closed || !FSDM)
        return;
    m_closed = true;
    FSDM->ReportConditionText.clear();
    FSDM->ReportHeading.clear();
    FSDM->QueryDialogOpen = false;
}

// Reads the file again and resets the dialog to it, at each showing and after the text page was
// saved. m_definition is emptied first, so when the file cannot be read the thrown DbError leaves
// no statement of an earlier report behind.
void TFFilitre::LoadReportDefinition()
{
    TFSDM &sdm = *FSDM;
    const WaitCursor wait;
    m_definition = QueryReportDefinition();
    const QString path =
        QueryReportDefinition::resolvePath(ReportFileName, sdm.DatabaseIsSqlServer);
    if (ReportFileName.contains(QLatin1Char('\\')) || ReportFileName.contains(QLatin1Char('/')))
        ReportFileName = QFileInfo(path).fileName();
    ProgramFolder::ensureFolder(u"Rpr"_s);
    std::optional<QueryReportDefinition> loaded = QueryReportDefinition::load(path);
    if (!loaded)
        throw DbError(path + QLatin1Char(' ') + sdm.Translate(u"Rapor Dosyasi Bulunamadi"_s));
    m_definition = std::move(*loaded);
    const QString bare = m_definition.bareName;
    // A backup of the definition as loaded; a failure to write it stops nothing.
    TextFile::writeLines(ProgramFolder::ensureFolder(u"Rprs"_s) + QLatin1Char('/') + bare,
                         m_definition.lines);

    if (m_definition.outputKind) {
        int kind = *m_definition.outputKind;
        if (kind == 7 && !QFileInfo::exists(ProgramFolder::resolve(u"FR3\\"_s + designName())))
            kind = 2;
        sdm.ListOutputKind = kind;
    }
    BDizayn->setVisible(sdm.ListOutputKind == 7);
    // Until BuildFilterWhere replaces it, the working statement is the loaded one; BDizaynClick
    // can therefore open the query before any run.
    m_workingSql = m_definition.sql;
    TextFile::writeLines(ProgramFolder::ensureFolder(u"Tsr"_s) + QLatin1Char('/') + bare,
                         m_definition.layout);

    for (QComboBox *combo : std::as_const(TableCB)) {
        combo->clear();
        combo->addItems(m_definition.fields);
        // Adding items to an empty combo box selects the first one, which would show up as a
        // condition field the user never chose. The index and the text are both reset for that
        // reason.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    for (QComboBox *combo : {OrderByEdit, GruplaE}) {
        // The order and group texts outlive a reload, unlike the conditions. They must be read
        // before clear(), which empties the edit text too.
        const QString kept = combo->currentText();
        combo->clear();
        combo->addItems(m_definition.fields);
        combo->setCurrentIndex(-1);
        combo->setEditText(kept);
    }

    MMTasarim->clear();
    NRaporAdi->setText(u"Dosya Adi : "_s + path);
    MMTasarim->setPlainText(m_definition.lines.join(QLatin1Char('\n')));
    PBaslik->setText(m_definition.title.trimmed());
    {
        // With the signals blocked PCChange does not run for this page switch, so the caption of
        // Raporla is put back by hand below.
        const QSignalBlocker block(PC);
        PC->setCurrentWidget(TSRapor);
    }
    Raporla->setText(sdm.Translate(u"&Raporla"_s));
    SetOutputKind(sdm.ListOutputKind);
}

// Above user level 5 the design button follows the chosen kind; at other levels it keeps the
// visibility that LoadReportDefinition gave it.
void TFFilitre::RGCiktiTuruClick()
{
    if (FSDM && FSDM->UserLevel > 5)
        BDizayn->setVisible(OutputKind() == 7);
}

// The button has two duties, chosen by the page in front: on the conditions page it builds and
// runs the report, on the text page it saves the definition.
void TFFilitre::RaporlaClick()
{
    TFSDM &sdm = *FSDM;
    if (PC->currentWidget() == TSRapor) {
        BuildFilterWhere();
        ExecuteReportQuery();
        return;
    }
    if (!sdm.AskYesNo(u"Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz"_s))
        return;
    cb1->setChecked(false);
    MMTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (!TextFile::writeLines(m_definition.path, MMTasarim->toPlainText().split(QLatin1Char('\n'))))
        throw DbError(m_definition.path + u" dosyası kaydedilemedi"_s);
    sdm.ShowInfo(u"Yaptığınız Değişiklikler Kaydedildi."_s);
    // The saved text counts only once it is parsed again; this also brings the conditions page
    // back to the front.
    LoadReportDefinition();
}

// Checks the user's rights first, then gathers the boxes and lets QueryStatementBuilder do the
// work. A refusal is thrown before m_workingSql is touched, and since RaporlaClick calls
// ExecuteReportQuery afterwards, a refused statement is not run.
void TFFilitre::BuildFilterWhere()
{
    TFSDM &sdm = *FSDM;
    const QString upper = m_definition.sql.toUpper();
    QueryStatementBuilder::refuseProtectedTables(m_definition.sql);
    // Throws the given refusal when the user's group may not list the named form, which ends the
    // run.
    const auto require = [&](const QString &form, const QString &refusal) {
        if (!sdm.UserMayList(sdm.GroupCode, form))
            throw DbError(refusal);
    };
    if (upper.contains("FOLYO"_L1) || upper.contains("DEPISL"_L1))
        require(u"Folyo Islem Listesi"_s, u"Folyo Islem Listesini Görme Yetkiniz Yok"_s);
    if (upper.contains("GYR"_L1))
        require(u"Gunluk Yonetim Raporu"_s, u"Gunluk Yonetim Raporunu Görme Yetkiniz Yok"_s);

    QueryFilterInput input;
    // The user's branch filter goes in when the program profile asks for it and the statement
    // names one of these three tables; in other cases branchCondition stays empty.
    if (ProgramProfile::current().branchOnlyDocumentReports &&
        (m_definition.sql.contains("FATURA"_L1) || m_definition.sql.contains("CARIISLEM"_L1) ||
         m_definition.sql.contains("CEKBORDRO"_L1)))
        input.branchCondition = sdm.UserBranchFilter;
    // All seven rows are handed over, blank ones included, in the order of the screen.
    for (int n = 0; n < Rows; ++n)
        input.rows.append({TableCB.at(n)->currentText(), EDeger.at(n)->text(),
                           EDegerS.at(n)->text(), RGBaglac.at(n)->currentIndex() == 1});
    input.extraConditions = EkWhere->text();
    input.groupField = GruplaE->currentText();
    input.order = OrderByEdit->currentText();

    // Cleared before the builder is called, because build() may throw and the previous run's
    // conditions would otherwise remain in FSDM.
    sdm.ReportConditionText.clear();
    sdm.ReportHeading.clear();
    const QueryFilterResult result =
        QueryStatementBuilder(m_definition, sdm.Dialect()).build(input);
    ConditionText = result.conditionText;
    m_workingSql = result.statement;
    sdm.ReportConditionText = result.reportConditions;
    // When grouping, the layout in Tsr is overwritten with the one whose group mark was moved, and
    // the order box shows the order text the builder returned. The next run starts from that text.
    if (!input.groupField.trimmed().isEmpty()) {
        TextFile::writeLines(ProgramFolder::ensureFolder(u"Tsr"_s) + QLatin1Char('/') +
                                 m_definition.bareName,
                             result.groupedLayout);
        OrderByEdit->setEditText(result.order);
    }
}

void TFFilitre::ExecuteReportQuery()
{
    TFSDM &sdm = *FSDM;
    const WaitCursor wait;
    // Closes the shared dataset and drops its property on every way out, including the early
    // returns below and an exception from opening or printing.
    struct Finish
    {
        TFSDM &sdm;
        ~Finish()
        {
            sdm.q.Close();
            sdm.q.setProperty("reportStatement", QVariant());
        }
    } finish{sdm};

    // The replacements are made on a copy. m_workingSql keeps words such as BUGUN, and
    // BDizaynClick prepares it anew with the program date of that moment.
    const QString statement =
        QueryStatementBuilder::prepareForRun(m_workingSql, sdm.ProgramDateSqlLiteral());
    if (sdm.ShowSqlWithFilters)
        sdm.ShowInfo(u"Raporun SQL Cümlesi :\n"_s + statement);
    // A statement that IsSuppliedQuery does not accept as a query is run for its effect, and the
    // method ends there: no output kind is looked at, since there are no rows to show.
    if (!TFSDM::IsSuppliedQuery(statement)) {
        sdm.RunSuppliedStatement(sdm.q, statement, ReportFileName);
        return;
    }
    TDDSet &q = sdm.q;
    OpenReportQuery(q, statement);
    // The statement as the user wrote it, for the chart's summary (the dataset's own text
    // may be the engine's wrapping of it).
    q.setProperty("reportStatement", statement);
    activateWindow();
    const int kind = OutputKind();
    // Remembered so that a definition without an output kind of its own opens with the last one
    // used.
    sdm.ListOutputKind = kind;

    switch (kind) {
    // The chart window reads sdm.q itself, so the dataset has to stay open until the modal call
    // returns; Finish closes it after that.
    case 4:
        if (FormRegistry::instance().contains(u"TFGrafik"_s))
            sdm.ShowModalForm(u"TFGrafik"_s);
        return;
    case 6: {
        sdm.ReportHeading = PBaslik->text();
        QString name = designName();
        // Takes off the four characters of ".FR3", so "STOK.FR3" becomes "STOK.FRF" for the older
        // report format.
        name.chop(4);
        sdm.RunFastReport2OnDataSet(name + u".FRF"_s, &q);
        return;
    }
    case 7:
        sdm.ReportHeading = PBaslik->text();
        sdm.RunFastReport4OnDataSet(designName(), &q);
        return;
    default: break;
    }
    // The lines-per-page value is stored before printing and read back into the box afterwards, so
    // the box ends up showing what the setting holds.
    sdm.WriteStationConfig(u"Printer"_s, kLinesKey, ESS->text());
    // A template is printed once per row: with 12 rows the dataset is placed on rows 0 to 11 and
    // PrintTextReport is called 12 times, each time with the template printer. Other layouts get a
    // single call that covers the whole dataset.
    if (m_definition.templateReport) {
        const QString printer =
            sdm.GetSetting(u"Printer"_s, u"Şablon Standart Printer"_s, QString());
        const int rows = q.RecordCount();
        for (int row = 0; row < rows; ++row) {
            q.MoveTo(row);
            sdm.PrintTextReport(ReportFileName, &q, &q, printer);
        }
    } else {
        sdm.PrintTextReport(ReportFileName, &q, &q);
    }
    ESS->setText(sdm.ReadStationConfig(u"Printer"_s, kLinesKey, u"75"_s));
}

void TFFilitre::OpenReportQuery(TDDSet &query, const QString &statement)
{
    TFSDM &sdm = *FSDM;
    // The time limit belongs to the shared connection, so the old value is kept and put back by
    // RestoreTimeout, even when opening the query throws. Otherwise later statements would run
    // under the reports' limit.
    const int keptTimeout = sdm.DB.commandTimeout();
    bool ok = false;
    const int timeout =
        sdm.GetSetting(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"300"_s).trimmed().toInt(&ok);
    // Text that is not a whole number gives 300 seconds, while a number is taken as it stands:
    // "600" gives 600, "10 dk" gives 300.
    sdm.DB.setCommandTimeout(ok ? timeout : 300);
    struct RestoreTimeout
    {
        TSarvonaDB &db;
        int seconds;
        ~RestoreTimeout() { db.setCommandTimeout(seconds); }
    } restoreTimeout{sdm.DB, keptTimeout};
    sdm.OpenSuppliedQuery(query, statement);
}

// Adds the report to the user's menu file as a line "title=file name". A report without a title
// goes in under its file name, and the title label then shows that name too. The existing lines
// are read first because the whole file is written again.
void TFFilitre::BitBtn1Click()
{
    TFSDM &sdm = *FSDM;
    if (!sdm.AskYesNo(u"Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?"_s))
        return;
    const QString menu = sdm.UserMenuFile;
    // Read as the main window reads it, so that a file written in the old code page keeps its
    // letters when a line is added.
    QStringList lines = TextFile::readLines(menu).value_or(QStringList());
    QString title = PBaslik->text();
    if (title.isEmpty())
        title = ReportFileName;
    title = title.trimmed();
    PBaslik->setText(title);
    lines.append(title + QLatin1Char('=') + ReportFileName);
    QDir().mkpath(QFileInfo(menu).absolutePath());
    if (!TextFile::writeLines(menu, lines))
        throw DbError(menu + u" dosyası kaydedilemedi"_s);
    sdm.ShowInfo(u"Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."_s);
}

void TFFilitre::BDizaynClick()
{
    TFSDM &sdm = *FSDM;
    // The condition text and heading are cleared on each exit, whether the designer was opened,
    // the host was missing or a refusal was thrown.
    struct Clear
    {
        TFSDM &sdm;
        ~Clear()
        {
            sdm.ReportConditionText.clear();
            sdm.ReportHeading.clear();
        }
    } clear{sdm};
    const QString name = designName();
    // The permission is asked under the design file's name, such as "STOK.FR3", and only when the
    // setting holds "1".
    if (sdm.GetSetting(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s) ==
            "1"_L1 &&
        !sdm.UserMayList(sdm.GroupCode, name))
        throw DbError(name + u" raporunu almaya yetkili degilsiniz."_s);
    // The designer reads the query as it is open: it opens here, under the rule of every
    // statement a report supplies.
    sdm.OpenSuppliedQuery(
        sdm.q, QueryStatementBuilder::prepareForRun(m_workingSql, sdm.ProgramDateSqlLiteral()));
    std::unique_ptr<DesignedReportHost> host =
        ListFormatHosts::createDesigned(DesignedReportHost::Generation::Current);
    if (!host)
        return;
    // Bound before the design is loaded, so that the design meets its data as dataset 1.
    host->bindDataset(1, &sdm.q);
    const QString path = ProgramFolder::resolve(u"FR3\\"_s + name);
    if (!QFileInfo::exists(path)) {
        ProgramFolder::ensureFolder(u"FR3"_s);
        // A report without a design starts from an empty one, saved at once and loaded back, so
        // the designer works on a file that exists under the report's name.
        host->clearDesign();
        host->saveDesign(path);
        host->loadDesign(path);
        sdm.ShowInfo(u"Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."_s);
    } else {
        host->loadDesign(path);
    }
    // A design that defines the variable SQLD has a detail query. MFIELD and DFIELD name the
    // fields linking it to the master; when one is missing the user is told, but the detail query
    // is still set, with an empty name in its place.
    if (const std::optional<QString> detail = host->variable(u"SQLD"_s)) {
        const std::optional<QString> master = host->variable(u"MFIELD"_s);
        if (!master)
            sdm.ShowInfo(u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s);
        const std::optional<QString> fields = host->variable(u"DFIELD"_s);
        if (!fields)
            sdm.ShowInfo(u"Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"_s);
        host->setDetailQuery(*detail, master.value_or(QString()), fields.value_or(QString()),
                             &sdm.q);
    }
    host->design(QFileInfo(path).absolutePath());
}

void TFFilitre::PCChange(int page)
{
    TFSDM &sdm = *FSDM;
    if (PC->widget(page) == TSTasarim) {
        // The tab has already changed when this runs, so refusing means switching back. The
        // signals are blocked meanwhile, as the switch would otherwise call PCChange a second
        // time.
        if (sdm.GetSetting(u"Yetkilendirme"_s, u"Raporlama Sistemi Sifreli"_s, u"0"_s) == "1"_L1 &&
            !sdm.AskCounterCode()) {
            const QSignalBlocker block(PC);
            PC->setCurrentWidget(TSRapor);
            throw DbError(u"Yetkili Değilsiniz. Bu Modulu Kullanamazsınız..."_s);
        }
        setWindowTitle(ReportFileName);
        Raporla->setText(sdm.Translate(u"Kayde&t"_s));
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        Raporla->setText(sdm.Translate(u"&Raporla"_s));
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
}

void TFFilitre::BtnCopyClick(int row)
{
    EDegerS.at(row)->setText(EDeger.at(row)->text());
    EDegerS.at(row)->setFocus();
}

// Watches the group box and the value boxes without consuming anything: after valueKey has run,
// the event still reaches the box, so typing goes on as usual.
bool TFFilitre::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == GroupBox7) {
        if (FormRegistry::instance().contains(u"TFRaporTas"_s))
            runShowingErrors([] { FSDM->ShowModalForm(u"TFRaporTas"_s); });
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        for (int n = 0; n < Rows; ++n) {
            if (watched == EDeger.at(n))
                valueKey(EDeger.at(n), EDegerAdi.at(n), n, static_cast<QKeyEvent *>(event)->key());
            else if (watched == EDegerS.at(n))
                valueKey(EDegerS.at(n), EDegerSAdi.at(n), n,
                         static_cast<QKeyEvent *>(event)->key());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Up and Down change the value according to the field chosen in the row: a date moves by one day,
// another field jumps to its neighbouring value in the report's own data. Other keys clear the
// description label, since it no longer matches what is being typed; in a date box Left and Right
// leave it alone.
void TFFilitre::valueKey(QLineEdit *box, QLabel *label, int row, int key)
{
    TFSDM *sdm = FSDM;
    const QString field = TableCB.at(row)->currentText().trimmed();
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    if (m_definition.date(field) && !field.isEmpty()) {
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            return;
        if (!up && !down) {
            label->clear();
            return;
        }
        // An empty date box starts from today and is then moved like any other, so the first Up
        // gives yesterday and the first Down tomorrow.
        if (box->text().trimmed().isEmpty())
            box->setText(WorkstationLocale::dateText(QDate::currentDate()));
        QDate d = QueryStatementBuilder::readDate(box->text());
        if (!d.isValid())
            return;
        d = d.addDays(up ? -1 : 1);
        static const QStringList days = {u"Pazar"_s,    u"Pazartesi"_s, u"Salı"_s,
                                         u"Çarşamba"_s, u"Perşembe"_s,  u"Cuma"_s,
                                         u"Cumartesi"_s};
        box->setText(WorkstationLocale::dateText(d));
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and the list starts with Sunday: 7 %
        // 7 = 0 picks "Pazar", 1 picks "Pazartesi".
        label->setText(box->text() + QLatin1Char(' ') + days.at(d.dayOfWeek() % 7));
        return;
    }
    if (!up && !down) {
        label->clear();
        return;
    }
    if (!sdm || field.isEmpty())
        return;
    try {
        QString base = m_definition.sql;
        // The statement becomes a subquery below, and SQL Server refuses an ORDER BY in a subquery
        // that has no TOP, so the text is cut there.
        const qsizetype order = base.toUpper().indexOf(" ORDER BY"_L1);
        if (order >= 0)
            base.truncate(order);
        base = QueryStatementBuilder::prepareForRun(base, sdm->ProgramDateSqlLiteral());
        // Finds the nearest value on either side. For the field KOD, Down asks for KOD greater
        // than the box's value in ascending order, and Up for KOD smaller in descending order, so
        // TOP 1 is the closest in both cases. The field is selected first, which is why Fields(0)
        // below is the new value.
        const QString statement = u"SELECT TOP 1 "_s + field + u",* FROM ("_s + base +
                                  u") AS TBL1 WHERE "_s + field + (down ? u" > "_s : u" < "_s) +
                                  TFSDM::SqlQuote(box->text()) + u" ORDER BY "_s + field +
                                  (down ? QString() : u" DESC"_s);
        QueryStatementBuilder::refuseProtectedTables(statement);
        TDDSet &found = sdm->qRapor;
        sdm->OpenSuppliedQuery(found, statement);
        if (found.IsEmpty())
            return;
        box->setText(found.Fields(0).AsString());
        // The first of these columns that the report has describes the value: for KOD it tries
        // KODADI, then KODNAME, then ADI. With none of them the label keeps its text.
        for (const QString &name : {field + u"ADI"_s, field + u"NAME"_s, u"ADI"_s}) {
            if (const TField *f = found.FindField(name)) {
                label->setText(f->AsString());
                break;
            }
        }
    } catch (...) {
        // The lookups only help typing; a failing one leaves the box as it was.
    }
}
