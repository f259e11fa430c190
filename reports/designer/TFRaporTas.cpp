/*
 * Runs a window in which the first line of a text editor is an SQL statement and the lines below
 * are a report layout. Running that line opens the query q, shown in the grid through m_model, and
 * stores its text in m_statement for sorting and file export. The grid's visible columns can then
 * be turned into layout lines, and the text saved or run as a report. A second page composes a
 * statement and sends it to the editor. FormShow connects the grid and fills the table lists;
 * FormClose undoes this once per showing.
 */
#include "TFRaporTas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ReportDesignText.h"
#include "ReportWindows.h"
#include "hosts/TDDSetDataset.h"
#include "TFAlanSec.h"
#include "query/TFFilitre.h"
#include "TFSDM.h"
#include "WaitCursor.h"
#include "companydb/CompanyDatabases.h"
#include "data/TDDSetModel.h"
#include "db/DbError.h"
#include "db/ReadOnlyRun.h"
#include "forms/FormShowing.h"
#include "forms/GridOutput.h"
#include "fs/ProgramFolder.h"
#include "grid/GridLayout.h"
#include "grid/GridView.h"
#include "schema/CoreSchema.h"
#include "text/IniFile.h"
#include "text/TextFile.h"
#include "textreport/DataSetExport.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Section of a grid design file that holds the statement; AKaydetExecute writes it and
// AYukleExecute reads it back.
const QString kGridDesignSection = u"Rapor Tasarim"_s;

// Column positions over the editor: a mark every five, the tens by their digit, 100(A4) at
// the width of an A4 page.
QString designRulerText()
{
    QString ruler;
    // Character i of the text stands over column i: 5 gives a comma, 10 gives "1", 20 gives "2".
    // At 100 the mark takes seven characters, so i skips six more and the next column is 107. The
    // loop ends at column 110 with "1".
    for (int i = 1; ruler.size() < 110; ++i) {
        if (i == 100) {
            ruler += u"100(A4)"_s;
            i += 6;
        } else if (i % 10 == 0) {
            ruler += QString::number((i / 10) % 10);
        } else {
            ruler += i % 5 == 0 ? QLatin1Char(',') : QLatin1Char('.');
        }
    }
    return ruler;
}

// The number of rows a statement gives, counted by the engine reading only; the rows are
// fetched when it cannot count them.
int designRowCount(TDDSet &query, const QString &statement)
{
    TFSDM &sdm = *FSDM;
    // The count uses its own TDDSet, so the result open in query is not disturbed. A DbError, for
    // example from a statement that cannot stand as a subquery, leads to counting the rows of
    // query itself.
    try {
        TDDSet counted;
        sdm.OpenSuppliedQuery(counted, ReportDesignText::countStatement(statement));
        return counted.Fields(0).AsInteger();
    } catch (const DbError &) {
        return query.RecordCount();
    }
}

// A file the user chooses in one of the program's folders (made when missing).
QString chooseDesignFile(PromptService::FileKind kind, const QString &title, const QString &folder,
                         const QString &filter)
{
    return PromptService::current().chooseFile(kind, title, ProgramFolder::ensureFolder(folder),
                                               filter);
}

void writeDesignLines(const QString &path, const QString &text)
{
    if (!TextFile::writeLines(path, text.split(QLatin1Char('\n'))))
        throw DbError(path + u" dosyası kaydedilemedi"_s);
}

} // namespace

// Builds the whole window in code. The grid gets no model here: FormShow attaches it and FormClose
// takes it away, so each showing starts with a fresh connection to q.
TFRaporTas::TFRaporTas(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FRaporTas"_s);
    setWindowTitle(u"Rapor Tasarim "_s);
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMaximizeButtonHint);
    resize(1000, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(u"MainMenu1"_s);
    layout->setMenuBar(MainMenu);
    QMenu *system = MainMenu->addMenu(u"Sistem"_s);
    system->setObjectName(u"Sistem1"_s);
    QAction *newReport = addCommand(system, "YeniRaporaBala1", u"Yeni Rapora Basla"_s, QString(),
                                    [this] { YeniRaporaBala1Click(); });
    ListeyiEditEt1 = addCommand(system, "ListeyiEditEt1", u"Liste Değişiklik Yapılabilir"_s,
                                QString(), [this] { ListeyiEditEt1Click(); });
    // Qt changes the check mark before the handler runs; ListeyiEditEt1Click relies on that and
    // sets it back until the user's rights are checked.
    ListeyiEditEt1->setCheckable(true);
    addCommand(system, "FontDeitir1", u"Font Degistir"_s, QString(),
               [this] { FontDeitir1Click(); });
    addCommand(system, "ktlarEkrandaGster1", u"Çiktilari Ekranda Göster"_s, QString(),
               [this] { ktlarEkrandaGster1Click(); });
    addCommand(system, "ktlarDOSModundaYazdr1", u"Çiktilari DOS Modunda Yazdir"_s, QString(),
               [this] { ktlarDOSModundaYazdr1Click(); });
    addCommand(system, "XMLOlarakKaydet1", u"XML Olarak Kaydet"_s, QString(),
               [this] { XMLOlarakKaydet1Click(); });
    addCommand(system, "Kapat1", u"Kapat"_s, QString(), [this] {
        // Must be set before close(): QDialog's close event calls reject(), which asks the user
        // unless this flag is set. The menu command thus closes without a question.
        m_closing = true;
        close();
    });
    QAction *f1 = addCommand(nullptr, "RaporuYkle1", u"F1 Raporu Seç"_s, u"F1"_s,
                             [this] { RaporuYkle1Click(); });
    QAction *f2 = addCommand(nullptr, "N2RaporuYkle1", u"F2 SQL Çalıştır"_s, u"F2"_s,
                             [this] { N2RaporuYkle1Click(); });
    QAction *f3 = addCommand(nullptr, "TasarmHazrla1", u"F3 Şablonu Oluştur"_s, u"F3"_s,
                             [this] { TasarmHazrla1Click(); });
    QAction *f4 = addCommand(nullptr, "N3RaporuGster1", u"F4 Raporu Göster"_s, u"F4"_s,
                             [this] { N3RaporuGster1Click(); });
    QAction *f5 = addCommand(nullptr, "N4RaporTasarmnKaydet1", u"F5 Tasarımı Kaydet"_s, u"F5"_s,
                             [this] { N4RaporTasarmnKaydet1Click(); });
    // The function key commands stand directly on the menu bar. Most of these same action objects
    // are shared with the toolbar below, so each shortcut exists once.
    for (QAction *a : {f1, f2, f3, f4, f5})
        MainMenu->addAction(a);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {newReport, f1, f2, f4, f5})
        ToolBar1->addAction(a);
    QAction *close =
        addCommand(nullptr, "ToolButton5", u"Kapat"_s, QString(), [this] { ToolButton5Click(); });
    ToolBar1->addAction(close);
    ToolBar1->addSeparator();
    ToolBar1->addAction(
        addCommand(nullptr, "BitBtn1", u"Tablo Yapısı "_s, QString(), [this] { BitBtn1Click(); }));
    ToolBar1->addAction(addCommand(nullptr, "BtnAlanSec", u"Alanları Seç"_s, QString(),
                                   [this] { BtnAlanSecClick(); }));
    layout->addWidget(ToolBar1);

    auto *top = new QHBoxLayout;
    auto *tableLabel = new QLabel(u"Tablo :"_s, this);
    tableCB = new DesignTableBox(this);
    tableCB->setObjectName(u"tableCB"_s);
    tableCB->setEditable(true);
    // Enter in the box builds the statement; a typed name never becomes a listed table.
    tableCB->setInsertPolicy(QComboBox::NoInsert);
    tableCB->setMinimumContentsLength(20);
    // The table list is read again each time the box opens, so tables created meanwhile show up.
    tableCB->onDropDown = [this] { TableCBDropDown(); };
    tableLabel->setBuddy(tableCB);
    auto *titleLabel = new QLabel(u"Rapor Adı :"_s, this);
    EBaslik = new QLineEdit(this);
    EBaslik->setObjectName(u"EBaslik"_s);
    titleLabel->setBuddy(EBaslik);
    top->addWidget(tableLabel);
    top->addWidget(tableCB);
    top->addWidget(titleLabel);
    top->addWidget(EBaslik, 1);
    layout->addLayout(top);

    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    TSTasarim = new QWidget;
    TSTasarim->setObjectName(u"TSTasarim"_s);
    TSSihirbaz = new QWidget;
    TSSihirbaz->setObjectName(u"TSSihirbaz"_s);
    PC->addTab(TSTasarim, u"Tasarım"_s);
    PC->addTab(TSSihirbaz, u"SQL Sihirbazı"_s);
    layout->addWidget(PC, 1);

    // The design page: the editor over the grid.
    auto *design = new QVBoxLayout(TSTasarim);
    auto *split = new QSplitter(Qt::Vertical, TSTasarim);
    auto *editorPane = new QWidget(split);
    auto *editorLayout = new QVBoxLayout(editorPane);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    Ruler = new QLabel(designRulerText(), editorPane);
    Ruler->setObjectName(u"Ruler"_s);
    MM = new QPlainTextEdit(editorPane);
    MM->setObjectName(u"MM"_s);
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    MM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MM->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MM->setTabChangesFocus(true);
    MM->setContextMenuPolicy(Qt::CustomContextMenu);
    editorLayout->addWidget(Ruler);
    editorLayout->addWidget(MM, 1);
    m_editorMenu = new QMenu(this);
    m_editorMenu->setObjectName(u"PopupMenu1"_s);
    addCommand(m_editorMenu, "SQLOlutur2", u"SQL Olustur"_s, QString(),
               [this] { SQLOlutur2Click(); });
    // A separate action for the F3 handler, without a shortcut: a second action with the same key
    // would make F3 ambiguous, and Qt then triggers neither of them.
    m_editorMenu->addAction(u"Rapor Sablonunu Hazirla"_s, this,
                            [this] { runShowingErrors([this] { TasarmHazrla1Click(); }); });
    addCommand(m_editorMenu, "SeiliSatrlarBirletir1", u"Seçili Satirlari Birlestir"_s, QString(),
               [this] { SeiliSatrlarBirletir1Click(); });
    addCommand(m_editorMenu, "SeiliSatrlarBykHarfeevir1", u"Seçili Satirlari Büyük Harfe Çevir"_s,
               QString(), [this] { SeiliSatrlarBykHarfeevir1Click(); });
    connect(MM, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_editorMenu->exec(MM->mapToGlobal(at)); });

    auto *gridPane = new QWidget(split);
    auto *gridLayout = new QVBoxLayout(gridPane);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // The handler is copied into the connection, because the reference passed in ends with the
    // call.
    const auto button = [&](const char *name, const QString &caption,
                            const std::function<void()> &run) {
        auto *b = new QPushButton(caption, gridPane);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [run] { runShowingErrors(run); });
        buttons->addWidget(b);
        return b;
    };
    button("HTMLGonder", u"HTML Gönder"_s, [this] { ExportGrid(ListExport::Kind::Html); });
    button("OtoKolonGenis", u"Oto Genişlik"_s, [this] { DBG->bestFitAll(); });
    // Kept in its place on the row; it has nothing to do.
    button("TumunuGizle", u"Tümünü Gizle"_s, [] {})->setEnabled(false);
    button("AYazdir", u"Yazdır"_s, [this] { AYazdirExecute(); });
    button("AExceleGonder", u"Excel e Gonder"_s, [this] { ExportGrid(ListExport::Kind::Excel); });
    button("AKaydet", u"Tasarımı Kaydet"_s, [this] { AKaydetExecute(); });
    button("AYukle", u"Tasarımı Aç"_s, [this] { AYukleExecute(); });
    button("ASarvonaExcel", u"Sarvona Excel"_s, [this] { ASarvonaExcelExecute(); });
    button("ASQLRun", u"SQL Çalıştır"_s, [this] { N2RaporuYkle1Click(); });
    buttons->addStretch();
    gridLayout->addLayout(buttons);
    DBG = new GridView(gridPane);
    DBG->setObjectName(u"DBG"_s);
    DBG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model reads q directly, so q must outlive the grid's use of it. Editing starts switched
    // off and is turned on only by ListeyiEditEt1Click.
    m_model = new TDDSetEditModel(&q, this);
    m_model->setEditable(false);
    gridLayout->addWidget(DBG, 1);
    auto *status = new QHBoxLayout;
    RCLABEL = new QLabel(u" Listelenen  : "_s, gridPane);
    RCLABEL->setObjectName(u"RCLABEL"_s);
    cb1 = new QCheckBox(u"Satır Kaydır"_s, gridPane);
    cb1->setObjectName(u"cb1"_s);
    CBOto = new QCheckBox(u"OtoAyar"_s, gridPane);
    CBOto->setObjectName(u"CBOto"_s);
    status->addWidget(RCLABEL, 1);
    status->addWidget(cb1);
    status->addWidget(CBOto);
    gridLayout->addLayout(status);
    split->addWidget(editorPane);
    split->addWidget(gridPane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    design->addWidget(split);
    // N2RaporuYkle1Click turns wrapping off while it works and takes the state from this box again
    // when a query has run.
    connect(cb1, &QCheckBox::toggled, this, [this](bool on) {
        MM->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    connect(CBOto, &QCheckBox::toggled, this, [this](bool on) { DBG->setFitColumnsToWidth(on); });
    connect(DBG, &GridView::sortRequested, this, [this](int column, Qt::SortOrder order) {
        runShowingErrors([&] { sortGrid(column, order); });
    });

    // The statement builder page: one table, its columns, a condition and an order.
    auto *builder = new QVBoxLayout(TSSihirbaz);
    auto *pick = new QHBoxLayout;
    SBTable = new QComboBox(TSSihirbaz);
    SBTable->setObjectName(u"SBTable"_s);
    SBTable->setMinimumContentsLength(20);
    auto *sbTableLabel = new QLabel(u"Tablo :"_s, TSSihirbaz);
    sbTableLabel->setBuddy(SBTable);
    pick->addWidget(sbTableLabel);
    pick->addWidget(SBTable);
    pick->addStretch();
    builder->addLayout(pick);
    SBColumns = new QListWidget(TSSihirbaz);
    SBColumns->setObjectName(u"SBColumns"_s);
    builder->addWidget(new QLabel(u"Alanlar"_s, TSSihirbaz));
    builder->addWidget(SBColumns, 1);
    auto *conditions = new QHBoxLayout;
    SBWhere = new QLineEdit(TSSihirbaz);
    SBWhere->setObjectName(u"SBWhere"_s);
    SBOrder = new QComboBox(TSSihirbaz);
    SBOrder->setObjectName(u"SBOrder"_s);
    conditions->addWidget(new QLabel(u"Koşul :"_s, TSSihirbaz));
    conditions->addWidget(SBWhere, 1);
    conditions->addWidget(new QLabel(u"Sıralama :"_s, TSSihirbaz));
    conditions->addWidget(SBOrder);
    builder->addLayout(conditions);
    SQLView = new QPlainTextEdit(TSSihirbaz);
    SQLView->setObjectName(u"SQLView"_s);
    SQLView->setReadOnly(true);
    SQLView->setTabChangesFocus(true);
    builder->addWidget(SQLView, 1);
    auto *builderButtons = new QHBoxLayout;
    Button1 = new QPushButton(u"Sql Hazırla"_s, TSSihirbaz);
    Button1->setObjectName(u"Button1"_s);
    BtnTasGonder = new QPushButton(u"Tasarıma Gönder"_s, TSSihirbaz);
    BtnTasGonder->setObjectName(u"BtnTasGonder"_s);
    for (QPushButton *b : {Button1, BtnTasGonder}) {
        b->setAutoDefault(false);
        builderButtons->addWidget(b);
    }
    builderButtons->addStretch();
    builder->addLayout(builderButtons);
    connect(Button1, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { Button1Click(); }); });
    connect(BtnTasGonder, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { BtnTasGonderClick(); }); });
    // fillTables blocks this signal while it refills the box, so the fields are read only when the
    // user picks a table.
    connect(SBTable, &QComboBox::currentIndexChanged, this,
            [this] { runShowingErrors([this] { builderTableChanged(); }); });

    connect(tableCB->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { runShowingErrors([this] { SQLOlutur2Click(); }); });
}

// Covers a window destroyed without being closed. The grid is detached and q closed while q still
// exists; child widgets are deleted only later, by the QObject base class.
TFRaporTas::~TFRaporTas()
{
    FormClose();
}

QAction *TFRaporTas::addCommand(QMenu *menu, const char *name, const QString &caption,
                                const QString &keys, const std::function<void()> &run)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    // A shortcut works only when its action belongs to a widget, so the action is added to the
    // dialog even if no menu takes it. Commands without keys need no such step.
    if (!keys.isEmpty()) {
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, [run] { runShowingErrors(run); });
    if (menu)
        menu->addAction(a);
    return a;
}

void TFRaporTas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only for a real opening after a close. A restore from the window system, or a
    // hide and show without closing, keeps the current text and result.
    if (!event->spontaneous() && m_closed) {
        // Cleared before FormShow, so that FormClose still cleans up if FormShow throws halfway.
        m_closed = false;
        m_closing = false;
        runShowingErrors([this] { FormShow(); });
    }
}

void TFRaporTas::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// Esc closes as the toolbar's "Kapat" does: after the question, so that a design is not lost
// by a key.
void TFRaporTas::reject()
{
    // The way round is: Esc comes here with the flag unset and asks; on yes, ToolButton5Click sets
    // the flag and calls close(), whose close event comes back here and finishes the dialog.
    if (m_closing) {
        FormClose();
        QDialog::reject();
        return;
    }
    runShowingErrors([this] { ToolButton5Click(); });
}

void TFRaporTas::FormShow()
{
    TFSDM &sdm = *FSDM;
    DBG->setModel(m_model);
    {
        const QSignalBlocker block(PC);
        PC->setCurrentWidget(TSTasarim);
    }
    // The font is stored per station; without an entry it is Courier in size 9. FontDeitir1Click
    // writes the same two keys.
    MM->setFont(QFont(
        sdm.ReadStationConfig(u"Printer"_s, u"Ekran Çıktı Font Adı"_s, u"Courier"_s),
        sdm.ReadStationConfig(u"Printer"_s, u"Ekran Çıktı Font Büyüklüğü"_s, u"9"_s).toInt()));
    // The ruler needs the editor's font, or its marks would drift away from the columns below.
    Ruler->setFont(MM->font());
    // Tells the rest of the program that this window is open; FormClose sets it back.
    sdm.QueryDialogOpen = true;
    fillTables(tableCB);
    fillTables(SBTable);
    setWindowState(windowState() | Qt::WindowMaximized);
    MM->setFocus();
}

void TFRaporTas::FormClose()
{
    // Called from the close event, from reject() and from the destructor; after the first call the
    // others do nothing.
    if (m_closed)
        return;
    m_closed = true;
    // The grid lets go of the model before the query closes, so it never draws from a closed
    // result.
    DBG->setModel(nullptr);
    q.Close();
    if (FSDM)
        FSDM->QueryDialogOpen = false;
}

void TFRaporTas::SetFirstLine(const QString &line)
{
    // Replaces the statement line and leaves the lines below it. In an empty editor the line
    // simply becomes the text.
    if (MM->document()->isEmpty()) {
        MM->setPlainText(line);
        return;
    }
    // The selection runs to the end of the first block without its line break, so the second line
    // is not joined to the new one.
    QTextCursor c(MM->document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
}

QStringList TFRaporTas::ListedTables()
{
    // Only the names returned here count as tables for the window's checks. The hidden names are
    // compared in upper case and exactly, so userTables has to deliver upper case names for the
    // removal to work.
    QStringList tables = CompanyDatabases::userTables(FSDM->DB);
    for (const QString &hidden : ProtectedTables())
        tables.removeAll(hidden.toUpper());
    tables.removeAll(u"OMK_SCHEMA"_s);
    tables.sort();
    return tables;
}

QList<TField> TFRaporTas::FieldsOfTable(TDDSet &query, const QString &table)
{
    // Closes the query when the function ends, also when opening it throws. Any result the caller
    // had in it is gone afterwards, so a caller that must keep its rows passes another TDDSet.
    struct CloseAfter
    {
        TDDSet &q;
        ~CloseAfter() { q.Close(); }
    } closeAfter{query};
    // A condition that is never true gives the column descriptions without reading rows. The table
    // name goes into the statement as it is, so callers pass a name taken from the listed tables.
    FSDM->OpenSuppliedQuery(query, u"SELECT * FROM "_s + table + u" WHERE 1=0"_s);
    QList<TField> fields;
    // The fields are copied, so the list stays valid after the query is closed.
    for (int i = 0; i < query.FieldCount(); ++i)
        fields << query.Fields(i);
    return fields;
}

void TFRaporTas::fillTables(QComboBox *box)
{
    const QString kept = box->currentText();
    // Without this, clearing and filling the builder's box would start builderTableChanged for
    // each change of index.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(ListedTables());
    // An editable box gets its typed text back. The other one ends with nothing selected, so the
    // user has to pick a table again.
    if (box->isEditable())
        box->setEditText(kept);
    else
        box->setCurrentIndex(-1);
}

void TFRaporTas::TableCBDropDown()
{
    runShowingErrors([this] { fillTables(tableCB); });
}

void TFRaporTas::requireListedTable(const QString &table) const
{
    // The comparison ignores case, so "stok" finds STOK. The exception ends the calling command,
    // and its message is shown by runShowingErrors.
    if (table.isEmpty() || tableCB->findText(table, Qt::MatchFixedString) < 0)
        throw DbError(u"Tablo Seçiniz"_s);
}

// ------------------------------------------------------------------------------ the keys

void TFRaporTas::N2RaporuYkle1Click()
{
    TFSDM &sdm = *FSDM;
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    // After FormClose the grid has no model; it is attached again here if needed.
    if (DBG->model() != m_model)
        DBG->setModel(m_model);
    // Only the first line is run; the layout below is ignored. The refusal comes before q.Close(),
    // so a refused statement leaves the present result in the grid.
    QString text = ReportDesignText::firstLine(MM->toPlainText());
    ReportDesignText::refuseDesignStatement(text);
    const WaitCursor wait;
    q.Close();
    // BUGUN in capitals is replaced by the program's date wherever it stands in the line. The
    // editor keeps the word, so the same design uses the current date at each run.
    text.replace(u"BUGUN"_s, sdm.ProgramDateSqlLiteral());
    // For a statement that is not a query m_statement is emptied, so sorting and file export have
    // nothing to repeat.
    if (!TFSDM::IsSuppliedQuery(text)) {
        // A change of data: only after the system password, logged with the statement.
        m_statement.clear();
        sdm.RunSuppliedStatement(q, text, u"Rapor Tasarim"_s);
        sdm.ShowInfo(u"İşlem Başarıyla Tamamlandı"_s);
        return;
    }
    // Logged before the query is opened, so a failing one leaves an entry too. At most the first
    // 100 characters are kept.
    sdm.WriteLogEntry(u"SQL"_s, QString(), u"UPDDEL"_s, text.left(100));
    // Holds the text with the date already filled in, so later sorting and export use the same
    // date as the grid.
    m_statement = text;
    TFFilitre::OpenReportQuery(q, text);
    // The new query may have other columns, so the old layout is dropped. A saved layout has to be
    // restored after this call, as AYukleExecute does.
    DBG->resetLayout();
    RCLABEL->setText(u" Listelenen  : "_s + QString::number(designRowCount(q, text)));
    // A report name is proposed only while the field is empty; a name the user typed is not
    // overwritten. The temporary TDDSet is not opened, it only finds the table name in the
    // statement.
    if (EBaslik->text().isEmpty()) {
        TDDSet named;
        named.CommandText = text;
        EBaslik->setText(named.TableNameFind() + u" Listesi"_s);
    }
    MM->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFRaporTas::sortGrid(int column, Qt::SortOrder order)
{
    // Sorting runs the statement again, so it needs both an open result and a stored statement.
    // After a data change the second is missing and the click does nothing.
    if (m_statement.isEmpty() || !q.Active())
        return;
    QString statement = m_statement;
    // A sort by ADI descending runs "SELECT * FROM (statement) OMK_SIRA ORDER BY ADI DESC".
    // m_statement itself is not changed, so sorts do not nest inside each other, and a negative
    // column brings back the statement's own order.
    if (column >= 0)
        statement = u"SELECT * FROM ("_s + m_statement + u") OMK_SIRA ORDER BY "_s +
                    DBG->fieldName(column) +
                    (order == Qt::DescendingOrder ? u" DESC"_s : QString());
    const WaitCursor wait;
    // Taken before the query is opened again and put back afterwards, so the user's column
    // arrangement survives a sort.
    const GridLayoutState layout = DBG->layoutState();
    TFFilitre::OpenReportQuery(q, statement);
    DBG->setLayoutState(layout, false);
}

// Appends layout lines for the grid's columns under the present text. With fewer than four lines
// in the editor nothing is asked; from four on it counts as holding a layout already.
void TFRaporTas::TasarmHazrla1Click()
{
    TFSDM &sdm = *FSDM;
    if (!q.Active())
        throw DbError(sdm.Translate(u"Önce SQL i Yazıp, Çalıştırmalısınız."_s));
    // Lines after a layout: the user says whether a second one goes below it.
    if (MM->document()->blockCount() >= 4 &&
        !sdm.AskYesNo(u"Önceki Tasarım Silinmemiş ; Emin misiniz ?  "_s))
        return;
    // Columns are taken in the order seen on screen, with their present widths and without the
    // hidden ones. Moving, resizing or hiding a column before this step therefore changes the
    // layout.
    QList<ReportDesignText::GridColumn> columns;
    for (int c : DBG->columnsInVisualOrder()) {
        if (!DBG->isColumnVisible(c))
            continue;
        columns.append(
            {DBG->fieldCaption(c), DBG->fieldName(c), DBG->fieldType(c), DBG->columnWidth(c)});
    }
    // Added at the end, so the statement in the first line stays where it is run from.
    MM->appendPlainText(ReportDesignText::layoutLines(columns).join(QLatin1Char('\n')));
}

void TFRaporTas::N3RaporuGster1Click()
{
    TFSDM &sdm = *FSDM;
    // A user code names a file of Rpr\: no folder of it can be reached through the name.
    QString name = sdm.UserCode.left(8);
    // The code is cut to eight characters first: "AB/CDEFGHIJ" becomes "AB/CDEFG" and then
    // "AB_CDEFG".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // A blank code, or one that means a folder, is no usable file name; the fixed name is used
    // instead.
    if (name.trimmed().isEmpty() || name == ".."_L1 || name == "."_L1)
        name = u"Rapor"_s;
    {
        // The block ends the wait cursor before the report opens. The file must be written first,
        // since RunQueryReport gets only its name and not the text. The editor's unsaved state is
        // thus what the report shows.
        const WaitCursor wait;
        writeDesignLines(ProgramFolder::ensureFolder(u"Rpr"_s) + QLatin1Char('/') + name,
                         MM->toPlainText());
    }
    DBG->setUpdatesEnabled(false);
    // Turns drawing on again when the function is left, also by an exception; otherwise the grid
    // would stay frozen.
    struct Resume
    {
        GridView *grid;
        ~Resume() { grid->setUpdatesEnabled(true); }
    } resume{DBG};
    sdm.RunQueryReport(name);
}

void TFRaporTas::N4RaporTasarmnKaydet1Click()
{
    const QString path = chooseDesignFile(PromptService::FileKind::Save, u"Tasarımı Kaydet"_s,
                                          u"Rpr"_s, u"Rapor Dosyaları|*.*"_s);
    // An empty path means the user cancelled. The whole text is saved here, statement and layout;
    // the grid's arrangement is saved by AKaydetExecute.
    if (!path.isEmpty())
        writeDesignLines(path, MM->toPlainText());
}

void TFRaporTas::RaporuYkle1Click()
{
    const QString path = chooseDesignFile(PromptService::FileKind::Open, u"Raporu Seç"_s, u"Rpr"_s,
                                          u"Rapor Dosyaları|*.*"_s);
    if (path.isEmpty())
        return;
    const std::optional<QStringList> lines = TextFile::readLines(path);
    // Thrown before the editor is touched, so an unreadable file leaves the current design in
    // place.
    if (!lines)
        throw DbError(path + QLatin1Char(' ') + FSDM->Translate(u"Rapor Dosyasi Bulunamadi"_s));
    // Loading does not run the statement; the grid keeps its earlier result until the user runs
    // the new first line.
    MM->setPlainText(lines->join(QLatin1Char('\n')));
    // The style hint makes Qt choose another fixed-width font where this one is missing, which the
    // layout's columns depend on. The choice is not stored, so the next showing starts with the
    // station's font again.
    QFont font(u"Lucida Console"_s, MM->font().pointSize());
    font.setStyleHint(QFont::Monospace);
    MM->setFont(font);
}

void TFRaporTas::YeniRaporaBala1Click()
{
    if (!FSDM->AskYesNo(u"Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?"_s))
        return;
    MM->clear();
    // The result and its statement are dropped together, so sorting and export find nothing from
    // the old report.
    q.Close();
    m_statement.clear();
}

void TFRaporTas::ToolButton5Click()
{
    if (!FSDM->AskYesNo(
            u"Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?"_s))
        return;
    m_closing = true;
    close();
}

// ------------------------------------------------------------------------------ tables

void TFRaporTas::SQLOlutur2Click()
{
    // Leads through the whole work in order: choose fields, run, make the layout, show the report.
    // Each answer of no ends it and keeps what is done so far. An exception in one step leaves the
    // method, so a layout is never made from a query that failed.
    TFSDM &sdm = *FSDM;
    const QString table = tableCB->currentText().trimmed();
    // A name that is not listed is passed over without a message, unlike in requireListedTable.
    // Pressing Enter in the table box also leads here, with whatever was typed.
    if (table.isEmpty() || tableCB->findText(table, Qt::MatchFixedString) < 0)
        return;
    if (!MM->document()->isEmpty() &&
        !sdm.AskYesNo(u"SQL Yeniden Oluşturulacaktır ; Emin misiniz ?"_s))
        return;
    // The old layout goes as well, because it belongs to the former fields. The chooser then
    // writes its line into an empty editor; if it is cancelled, the editor stays empty.
    MM->clear();
    // Passing this window as parent is how the chooser finds the designer whose table it reads and
    // whose first line it writes.
    TFAlanSec chooser(this);
    if (Forms::ExecForm(&chooser) != QDialog::Accepted)
        return;
    if (!sdm.AskYesNo(u"SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?"_s))
        return;
    N2RaporuYkle1Click();
    if (!sdm.AskYesNo(u"SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?"_s))
        return;
    TasarmHazrla1Click();
    if (!sdm.AskYesNo(u"Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?"_s))
        return;
    N3RaporuGster1Click();
    sdm.ShowInfo(u"Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"_s);
}

void TFRaporTas::BtnAlanSecClick()
{
    // The check comes before the dialog because the chooser reads the fields with this name. An
    // unlisted name ends here with a message.
    requireListedTable(tableCB->currentText().trimmed());
    TFAlanSec chooser(this);
    // The result is not needed: the chooser writes the line itself when accepted, and only the
    // first line changes.
    Forms::ExecForm(&chooser);
}

void TFRaporTas::BitBtn1Click()
{
    TFSDM &sdm = *FSDM;
    const QString table = tableCB->currentText().trimmed();
    requireListedTable(table);
    if (!sdm.AskYesNo(u"Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?"_s))
        return;
    // Reading the fields below uses q and closes it, so the statement that belonged to its result
    // is dropped too.
    m_statement.clear();
    QList<ReportDesignText::TableField> fields;
    for (const TField &f : FieldsOfTable(q, table))
        fields.append({f.FieldName, f.DataType, f.Size});
    // Replaces the whole editor text, which is why the user is asked first.
    MM->setPlainText(ReportDesignText::structureLines(table, fields).join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------------------ grid designs

QString TFRaporTas::designFile(const QString &title) const
{
    // Grid designs have their own folder, apart from the text layouts in Rpr. The report name
    // decides the file, so saving under the same name meets the same file.
    return ProgramFolder::ensureFolder(u"RprX"_s) + QLatin1Char('/') +
           ListExport::fileBaseName(title);
}

void TFRaporTas::AKaydetExecute()
{
    TFSDM &sdm = *FSDM;
    const QString title = EBaslik->text();
    // The file name is made from the title, so a blank title cannot be saved.
    if (title.trimmed().isEmpty()) {
        sdm.ShowInfo(u"Lütfen Rapor Adını/Başlığını Giriniz"_s);
        EBaslik->setFocus();
        return;
    }
    if (!sdm.AskYesNo(title + u" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?"_s))
        return;
    const QString path = designFile(title);
    if (QFileInfo::exists(path) &&
        !sdm.AskYesNo(title + u" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"_s))
        return;
    IniFile ini(path);
    // An existing file is read before the new values are set. The result is not tested, since a
    // new design has no file yet.
    ini.load();
    GridLayout::save(*DBG, DBG->objectName(), ini);
    // Only the statement line is stored with the grid's layout; layout lines from the editor are
    // not part of this file.
    ini.setValue(kGridDesignSection, u"SQL"_s, ReportDesignText::firstLine(MM->toPlainText()));
    if (!ini.save())
        throw DbError(path + u" dosyası kaydedilemedi"_s);
}

void TFRaporTas::AYukleExecute()
{
    const QString path = chooseDesignFile(PromptService::FileKind::Open, u"Tasarımı Aç"_s,
                                          u"RprX"_s, u"Rapor Tasarımları|*.*"_s);
    if (path.isEmpty())
        return;
    IniFile ini(path);
    if (!ini.load())
        throw DbError(path + QLatin1Char(' ') + FSDM->Translate(u"Rapor Dosyasi Bulunamadi"_s));
    MM->setPlainText(ini.value(kGridDesignSection, u"SQL"_s));
    // The order matters: the run needs the statement in the editor, and it resets the grid's
    // columns, so the saved layout can only be applied afterwards. If the run throws, neither the
    // layout nor the title is changed.
    N2RaporuYkle1Click();
    GridLayout::restore(*DBG, DBG->objectName(), ini);
    // Set last, so the file name replaces any title the run may have proposed for an empty field.
    EBaslik->setText(QFileInfo(path).fileName());
}

// ------------------------------------------------------------------------------ outputs

void TFRaporTas::ExportGrid(ListExport::Kind kind)
{
    // Writes the grid's shown columns to a file in the program folder and opens it. The rows come
    // from m_statement and not from q, so both must be present, and the file has the statement's
    // own order even when the grid is sorted.
    TFSDM &sdm = *FSDM;
    if (!q.Active() || m_statement.isEmpty())
        throw DbError(sdm.Translate(u"Gönderilecek Kayıt Yok ! "_s));
    // Named by the caption as it stands, its trailing blank too: "Rapor Tasarim .html".
    const QString path = ProgramFolder::root() + QLatin1Char('/') +
                         ListExport::fileBaseName(windowTitle(), ListExport::Blanks::Kept) +
                         QLatin1Char('.') + ListExport::extension(kind);
    {
        const WaitCursor wait;
        // The rows are read again for the file, under the same rule as the grid's.
        ReadOnlyRun run(sdm.DB, ProtectedTables());
        ListExport::write(sdm.DB, run.statement(m_statement), GridOutput::shownColumns(*DBG), kind,
                          windowTitle(), path);
    }
    // The path is captured by value because the method has ended by then. With this window as
    // context, Qt drops the call if the window is destroyed within the second, and FSDM is tested
    // again for the same reason.
    QTimer::singleShot(1000, this, [path] {
        if (FSDM)
            FSDM->OpenDocument(path);
    });
}

void TFRaporTas::AYazdirExecute()
{
    if (!q.Active())
        throw DbError(FSDM->Translate(u"Yazdırılacak Kayıt Yok ! "_s));
    // The preview is given the open result itself, so it follows the grid's current sorting,
    // unlike ExportGrid.
    GridOutput::preview(this, *DBG, std::make_unique<TDDSetDataset>(&q), EBaslik->text(),
                        u"FGridPrint"_s);
}

void TFRaporTas::ASarvonaExcelExecute()
{
    if (!q.Active())
        throw DbError(FSDM->Translate(u"Gönderilecek Kayıt Yok ! "_s));
    const WaitCursor wait;
    // Has to live until the export returns: it matches the visible fields of q to the grid's
    // columns, and the export below works on the visible fields.
    ShownColumnsOnly shown(q, *DBG);
    FSDM->ExportVisibleFieldsToExcel(q, windowTitle());
}

void TFRaporTas::XMLOlarakKaydet1Click()
{
    if (!q.Active())
        throw DbError(FSDM->Translate(u"Gönderilecek Kayıt Yok ! "_s));
    // The name is fixed, so each save goes to the same file.
    const QString path = ProgramFolder::root() + u"/Rapor.XML"_s;
    QString error;
    // The message from the export is preferred; the general one is used only when it gives none.
    if (!DataSetExport::saveAsXml(q, path, &error))
        throw DbError(error.isEmpty() ? path + u" dosyası kaydedilemedi"_s : error);
}

// ------------------------------------------------------------------------------ other actions

void TFRaporTas::FontDeitir1Click()
{
    QFontDialog dialog(MM->font(), this);
    dialog.setObjectName(u"FontDialog"_s);
    dialog.setWindowTitle(u"Font Degistir"_s);
    dialog.setOption(QFontDialog::MonospacedFonts);
    // Cancelling changes neither the screen nor the stored font.
    if (PromptService::execReported(&dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    MM->setFont(font);
    // Editor and ruler change together so that the marks stay over their columns.
    Ruler->setFont(font);
    FSDM->WriteStationConfig(u"Printer"_s, u"Ekran Çıktı Font Adı"_s, font.family());
    FSDM->WriteStationConfig(u"Printer"_s, u"Ekran Çıktı Font Büyüklüğü"_s,
                             QString::number(font.pointSize()));
}

void TFRaporTas::ktlarEkrandaGster1Click()
{
    FSDM->SetSetting(u"Printer"_s, u"Çıktıyı Ekranda Göster"_s, u"1"_s);
}

void TFRaporTas::ktlarDOSModundaYazdr1Click()
{
    FSDM->WriteStationConfig(u"Printer"_s, u"Çıktıyı Ekranda Göster"_s, u"0"_s);
    FSDM->WriteStationConfig(u"Printer"_s, u"Dos Çıktısı Kullan"_s, u"1"_s);
}

void TFRaporTas::SeiliSatrlarBirletir1Click()
{
    QTextCursor c = MM->textCursor();
    if (!c.hasSelection())
        return;
    QString text = c.selectedText();
    // A selection over several lines separates them by the paragraph mark.
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Inserting replaces the selection, so three lines A, B and C become "A B C". This is the way
    // to bring a statement written over several lines into the first line, the only one that is
    // run.
    c.insertText(text);
}

void TFRaporTas::SeiliSatrlarBykHarfeevir1Click()
{
    QTextCursor c = MM->textCursor();
    if (!c.hasSelection())
        return;
    QString text = c.selectedText();
    // Qt marks line ends in a selection with the paragraph separator; turning them back into line
    // breaks keeps the lines apart. toUpper does not follow the locale, so "i" becomes "I" even on
    // a Turkish system.
    c.insertText(text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toUpper());
}

void TFRaporTas::ListeyiEditEt1Click()
{
    TFSDM &sdm = *FSDM;
    // The mark already shows the new state. It is set back until both checks pass, so an exception
    // leaves it matching the model: with editing off and level 6, the click ends with the mark off
    // again. setChecked does not emit triggered, so this handler is not entered a second time.
    const bool wanted = ListeyiEditEt1->isChecked();
    ListeyiEditEt1->setChecked(!wanted);
    if (sdm.UserLevel < 7)
        throw DbError(u"Yetki Seviyeni Yetersiz !"_s);
    if (!sdm.CheckSystemPassword())
        throw DbError(u"Şifreyi Bilmiyorsunuz !"_s);
    ListeyiEditEt1->setChecked(wanted);
    // The model and the grid are switched together: one decides whether a cell accepts a change,
    // the other whether an editor opens at all.
    m_model->setEditable(wanted);
    DBG->setEditTriggers(wanted ? QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

// ------------------------------------------------------------------------------ builder

void TFRaporTas::builderTableChanged()
{
    // Emptied first, so the columns of the former table do not remain when no table is chosen or
    // the reading fails.
    SBColumns->clear();
    SBOrder->clear();
    const QString table = SBTable->currentText();
    if (table.isEmpty())
        return;
    // A blank entry stands for no order; builderStatement then leaves the clause out.
    SBOrder->addItem(QString());
    // A query of its own, because FieldsOfTable closes the one it is given and the grid's result
    // in q should stay open.
    TDDSet read;
    for (const TField &f : FieldsOfTable(read, table)) {
        // The constructor adds the item to the list, which then owns it.
        auto *item = new QListWidgetItem(f.FieldName, SBColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        SBOrder->addItem(f.FieldName);
    }
}

void TFRaporTas::Button1Click()
{
    const QString table = SBTable->currentText();
    // Without a chosen table an older statement is removed from the view, so it cannot be sent on
    // by mistake.
    if (table.isEmpty() || SBTable->findText(table) < 0) {
        SQLView->clear();
        return;
    }
    QStringList columns;
    // The columns come in the table's order, not in the order they were ticked. With none ticked
    // the list stays empty and the statement selects "*".
    for (int i = 0; i < SBColumns->count(); ++i)
        if (SBColumns->item(i)->checkState() == Qt::Checked)
            columns << SBColumns->item(i)->text();
    SQLView->setPlainText(ReportDesignText::builderStatement(
        table, columns, SBWhere->text(), SBOrder->currentText(), FSDM->Dialect()));
}

void TFRaporTas::BtnTasGonderClick()
{
    QString line = SQLView->toPlainText();
    // The statement must fit on one line, since only the first line of the editor is run.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextCursor c(MM->document());
    c.movePosition(QTextCursor::Start);
    // Put in front of the present text: the former first line moves down to the second and is no
    // longer run. SetFirstLine, by contrast, replaces it. Nothing is run here; the user starts the
    // query on the design page.
    c.insertText(MM->document()->isEmpty() ? line : line + QLatin1Char('\n'));
    PC->setCurrentWidget(TSTasarim);
    MM->setFocus();
}
