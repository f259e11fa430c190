// The base entry form's output: list reports through the text-report engine, the grid's
// print through the report layer, the four list exports, workbooks of datasets, the
// clipboard, the record history, the report designer and the list's SQL.
#include "TFStdDev.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "GridOutput.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/ReadOnlyRun.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "report/ReportDataset.h"
#include "schema/CoreSchema.h"
#include "textreport/ListExport.h"
#include "textreport/TextReportWindows.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

// Wires the form's output actions and builds the PupM menu. The actions must already exist, since
// they are connected and enabled here without a null check. Calling it a second time would connect
// each action again and replace PupM with a second menu.
void TFStdDev::connectOutputActions()
{
    auto on = [this](QAction *a, std::function<void()> run) {
        connectGuarded(a, &QAction::triggered, this, std::move(run));
    };
    on(ADYazdir, [this] { AYazdirExecute(); });
    on(AListele, [this] { AListeleExecute(); });
    const QList<QPair<QAction *, ListExport::Kind>> exports = {
        {AExceleGonder, ListExport::Kind::Excel},
        {AHTMLGonder, ListExport::Kind::Html},
        {AXMLGonder, ListExport::Kind::Xml},
        {ATextGonder, ListExport::Kind::Text}};
    for (const auto &[action, kind] : exports) {
        // The init-capture copies the kind into the lambda, because the structured binding belongs
        // to one pass of the loop while the lambda runs on a later click. An empty path from
        // ExportShownList means there was no grid or dataset, so nothing is opened. With the form
        // as the timer's context, the opening is dropped if the form is destroyed within that
        // second.
        on(action, [this, kind = kind] {
            const QString path = ExportShownList(int(kind));
            // Opened a moment later, once the action has returned to the event loop.
            if (!path.isEmpty())
                QTimer::singleShot(1000, this, [path] { FSDM->OpenDocument(path); });
        });
    }
    on(ASvExcel, [this] { ASvExcelExecute(); });
    on(ADexcel, [this] { ADexcelExecute(); });
    on(ACopyClip, [this] { ACopyClipExecute(); });
    on(AKayitGecmisi, [this] { AKayitGecmisiExecute(false); });
    on(AKayitGecmisi2, [this] { AKayitGecmisiExecute(false); });
    on(ARaporlama, [this] { ARaporlamaExecute(); });
    on(AShowSQL, [this] { AShowSQLExecute(); });
    // The windows of the history and the report designer may not be part of this program.
    const FormRegistry &forms = FormRegistry::instance();
    // The registry is asked once, here, so a form class registered after this call leaves its
    // action disabled.
    for (QAction *a : {AKayitGecmisi, AKayitGecmisi2})
        a->setEnabled(forms.contains(u"TFLog"_s));
    ARaporlama->setEnabled(forms.contains(u"TFRaporTas"_s));

    // The published handlers that descendants put into their own menus.
    PupM = new QMenu(this);
    PupM->setObjectName(u"PupM"_s);
    // Returns the new action so that the caller can chain setEnabled on it. The object name is
    // what a descendant can use to find the entry.
    auto item = [this](const char *name, const QString &caption, std::function<void()> run) {
        QAction *a = PupM->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connectGuarded(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Makes a click handler for one template file. The file name is fixed when the menu is built,
    // so Name8() must already give its final value by then, while the password check and the path
    // lookup happen at each click.
    auto notepad = [this](const QString &fileName) {
        return [this, fileName] {
            if (FSDM->CheckSystemPassword())
                FSDM->OpenInNotepad(TemplatePath(fileName));
        };
    };
    // Passing true takes the record from the list's dataset whichever grid is active; the two
    // toolbar actions pass false and follow the active grid.
    item("KaytTarihesiLog1", u"Kayıt Tarihçesi (Log)"_s, [this] {
        AKayitGecmisiExecute(true);
    })->setEnabled(forms.contains(u"TFLog"_s));
    item("Rapor1", u"Liste Çıktısı"_s, [this] { ReportClick(); });
    item("RaporFormat1", u"Liste Çıktısı Dizaynını Göster"_s, notepad(Name8() + u".Lst"_s));
    item("YazdrFormat1", u"Kayıt Yaz Formu Dizaynı"_s, notepad(Name8() + u".Rpf"_s));
    // A leading D marks the detail list's templates: if Name8() gives ABC, the list uses ABC.Lst
    // and the detail DABC.Lst.
    item("DetayRaporFormu1", u"Detay Listesi Rapor Dizaynı"_s,
         notepad(u"D"_s + Name8() + u".Lst"_s));
    item("DetayYazdrFormu1", u"Detay Listesi Kayıt Yaz Formu "_s,
         notepad(u"D"_s + Name8() + u".Rpf"_s));
    item("ListektsnOtomaikDizaynEt1", u"Liste Çıktısını Otomaik Dizayn Et"_s,
         [this] { ListektsnOtomaikDizaynEt1Click(); });
    item("Manual1", u"Manual"_s, [] {
        FSDM->OpenForm(u"TFManual"_s, 0, true);
    })->setEnabled(forms.contains(u"TFManual"_s));
    item("elefonRehberi1", u"Telefon Rehberi"_s, [] {
        FSDM->OpenForm(u"TFRehber"_s, 0, true);
    })->setEnabled(forms.contains(u"TFRehber"_s));
    item("HesapMakinesi1", u"Hesap Makinesi"_s, [] { FSDM->RunCalculator(); });
}

QString TFStdDev::TemplatePath(const QString &fileName) const
{
    return ProgramFolder::resolve(u"Tsr\\"_s + fileName);
}

// Pairs a grid with its dataset by comparing pointers. The result is null for no grid or an
// unknown grid, and also when the matching dataset was never made, so callers test it before use.
TDDSet *TFStdDev::datasetOfGrid(GridView *grid) const
{
    if (!grid)
        return nullptr;
    if (grid == DBG)
        return ListDataSet();
    if (grid == RDBD)
        return m_lines;
    if (grid == DBD)
        return m_detail;
    return nullptr;
}

// ------------------------------------------------------------------------------ reports

void TFStdDev::ReportClick()
{
    // The output kind is asked first, and an answer of 2 ends the command before the list is even
    // looked at. With no current TextReportWindows the question is skipped.
    if (TextReportWindows *windows = TextReportWindows::current();
        windows && windows->chooseOutputKind() == 2)
        return;
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        throw DbError(FSDM->Translate(u"Yazdırılacak Kayıt Yok ! "_s));
    const QString title = PanelTitle->text();
    if (!FSDM->AskYesNoCancel(title + QLatin1Char(' ') +
                              FSDM->Translate(u"Yazdırılacaktır. Emin misiniz ? "_s)))
        return;
    const QString name = Name8() + u".Lst"_s;
    // Without a template the engine gets one made from the grid as it stands.
    FSDM->EnsureListTemplateForGrid(DBG, name, title);
    DBG->setUpdatesEnabled(false);
    // Turns the grid's painting back on at every way out, including an exception from the report;
    // otherwise the grid would stay frozen.
    struct Resume
    {
        GridView *grid;
        ~Resume() { grid->setUpdatesEnabled(true); }
    } resume{DBG};
    // The title is not an argument of PrintTextReport, so it has to be set on FSDM before the
    // call.
    FSDM->ReportHeading = title;
    FSDM->PrintTextReport(name, list, list);
}

void TFStdDev::ListektsnOtomaikDizaynEt1Click()
{
    if (!FSDM->AskYesNo(u"Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"_s))
        return;
    // Only the stored template is removed here. The next ReportClick finds none and has a new one
    // made from the grid's layout at that moment.
    QFile::remove(TemplatePath(Name8() + u".Lst"_s));
    FSDM->ShowInfo(u"Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"_s);
}

void TFStdDev::AListeleExecute()
{
    GridView *grid = activeGrid();
    // The older build only takes the user to the grid of the shown page.
    if (ProgramProfile::current().entryListGoesToGrid) {
        // This branch comes before the null test further down, so it needs its own check for a
        // missing grid.
        if (grid)
            grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    TDDSet *data = datasetOfGrid(grid);
    if (!grid || !data || !data->Active())
        return;
    // The grid is what is printed: its rows with their looked-up and calculated columns, which
    // the list's statement alone does not give.
    GridOutput::preview(this, *grid, std::make_unique<ModelDataset>(grid->model()), windowTitle(),
                        u"FGridPrint"_s);
}

// ------------------------------------------------------------------------------ exports

QString TFStdDev::ExportShownList(int kind)
{
    // An empty path tells the caller there was nothing to export from; a closed or empty dataset,
    // or one without a statement, raises DbError instead.
    GridView *grid = activeGrid();
    TDDSet *data = datasetOfGrid(grid);
    if (!grid || !data)
        return {};
    if (!data->Active() || data->IsEmpty() || data->CommandText.isEmpty())
        throw DbError(FSDM->Translate(u"Gönderilecek Kayıt Yok ! "_s));
    const QList<ListExport::Column> columns = GridOutput::shownColumns(*grid);
    const auto k = ListExport::Kind(kind);
    const QString path = ProgramFolder::root() + QLatin1Char('/') +
                         ListExport::fileBaseName(windowTitle()) + QLatin1Char('.') +
                         ListExport::extension(k);
    const WaitCursor wait;
    // Calculated and looked-up columns are made by the dataset, not by its SELECT: a list
    // that shows one is written from the dataset's rows.
    QList<int> fields;
    // One calculated or looked-up column is enough to set this: with nine plain columns and one
    // lookup, the whole file is written from the dataset's rows.
    bool made = false;
    for (const ListExport::Column &c : columns) {
        // One entry is added per column, even for a field that is not found, because DataSetRows
        // uses the same position in both lists. A negative index is kept away from Fields().
        fields << data->FieldIndex(c.field);
        made = made || (fields.last() >= 0 && data->Fields(fields.last()).Kind != FieldKind::Data);
    }
    if (!made && !data->SuppliedText) {
        ListExport::write(FSDM->DB, data->CommandText, columns, k, windowTitle(), path);
        return path;
    }
    // Only a dataset with SuppliedText gets this far without a made column.
    if (!made) {
        // The rows are read again for the file under the same rule as the grid's.
        ReadOnlyRun run(FSDM->DB, ProtectedTables());
        try {
            ListExport::write(FSDM->DB, run.statement(data->CommandText), columns, k, windowTitle(),
                              path);
        } catch (const DbError &e) {
            // The error is explained against the original statement, not the form that
            // run.statement() produced. That is why run is declared outside the try block.
            throw run.explained(e, data->CommandText);
        }
        return path;
    }
    class DataSetRows : public ListExport::RowSource
    {
    public:
        DataSetRows(TDDSet &ds, const QList<int> &fields, const QList<ListExport::Column> &columns)
            : m_ds(ds), m_fields(fields), m_columns(columns)
        {
            // Reads the remaining rows first, since next() stops at FetchedCount() and the file
            // would otherwise end at the rows fetched so far.
            m_ds.FetchAll();
        }
        // Steps before it tests, so value() is valid only after next() has returned true. From -1,
        // a dataset of three rows gives rows 0, 1 and 2, then false at 3.
        bool next() override { return ++m_row < m_ds.FetchedCount(); }
        QVariant value(int column) const override
        {
            return SqlConnection::fromStored(m_ds.ValueAt(m_row, m_fields.at(column)),
                                             m_columns.at(column).type);
        }

    private:
        TDDSet &m_ds;
        QList<int> m_fields;
        QList<ListExport::Column> m_columns;
        int m_row = -1;
    } rows(*data, fields, columns);
    ListExport::write(rows, columns, k, windowTitle(), path);
    return path;
}

void TFStdDev::ASvExcelExecute()
{
    GridView *grid = activeGrid();
    TDDSet *data = datasetOfGrid(grid);
    if (!grid || !data || !data->Active())
        return;
    const WaitCursor wait;
    // Must be a named local: a temporary would be gone before the export on the next line runs.
    ShownColumnsOnly shown(*data, *grid);
    FSDM->ExportVisibleFieldsToExcel(*data, windowTitle());
}

void TFStdDev::ADexcelExecute()
{
    if (!m_detail || !m_detail->Active())
        return;
    FSDM->ExportVisibleFieldsToExcel(*m_detail, PanelTitle->text());
}

void TFStdDev::ACopyClipExecute()
{
    // Works on the list grid, not the active one. With no row selected, the clipboard gets the
    // heading line alone.
    TDDSet *list = ListDataSet();
    if (!list || !list->Active())
        return;
    QList<int> columns;
    // Hidden columns are left out and the rest follow the order on screen, so headings and cells
    // line up with what the user sees.
    for (int c : DBG->columnsInVisualOrder())
        if (DBG->isColumnVisible(c))
            columns << c;
    QStringList lines;
    QStringList head;
    for (int c : columns)
        head << DBG->fieldCaption(c);
    lines << head.join(QLatin1Char('\t'));
    for (int row : DBG->selectedRowNumbers()) {
        QStringList cells;
        // The display text is copied, as the grid shows it, rather than the stored value.
        for (int c : columns)
            cells << DBG->model()->index(row, c).data(Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    // Lines end in CR LF, the last one too: headings A and B with one row 1 and 2 give A, tab, B,
    // CR LF, 1, tab, 2, CR LF.
    QApplication::clipboard()->setText(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// ------------------------------------------------------------------------------ history

QString TFStdDev::RecordHistoryFilter(TDDSet &dataset)
{
    // The first field of the current record serves as the record number, so the dataset needs at
    // least one field and a row; AKayitGecmisiExecute checks both before calling. Both values pass
    // through SqlQuote because they are joined into SQL text.
    return u"KAYITNO="_s + TFSDM::SqlQuote(dataset.Fields(0).AsString()) + u" AND [TABLE]="_s +
           TFSDM::SqlQuote(dataset.TableNameFind());
}

void TFStdDev::AKayitGecmisiExecute(bool listOnly)
{
    TDDSet *data = listOnly ? ListDataSet() : datasetOfGrid(activeGrid());
    if (!data || !data->Active() || data->IsEmpty() || data->FieldCount() == 0)
        return;
    if (!FormRegistry::instance().contains(u"TFLog"_s))
        return;
    FSDM->OpenForm(u"TFLog"_s, 0, true, RecordHistoryFilter(*data));
}

void TFStdDev::ARaporlamaExecute()
{
    if (!FSDM->CheckSectionPassword(u"Rapor Tasarıma Giriş Şifresi"_s))
        return;
    TDDSet *data = datasetOfGrid(activeGrid());
    if (!data)
        return;
    // The designer window is owned here and destroyed once ExecForm returns. The pointer is null
    // when the registry cannot make the form, and the command then ends quietly.
    std::unique_ptr<QDialog> designer(FormRegistry::instance().create(u"TFRaporTas"_s));
    if (!designer)
        return;
    // The list's SQL is the first line of the designer's SQL memo.
    if (auto *memo = designer->findChild<QPlainTextEdit *>(u"MM"_s))
        memo->appendPlainText(data->CommandText);
    else
        designer->setProperty("SqlText", data->CommandText);
    Forms::ExecForm(designer.get());
}

void TFStdDev::AShowSQLExecute()
{
    TDDSet *list = ListDataSet();
    QString text = list ? list->CommandText : QString();
    // The detail's statement is added even when its dataset is closed, and the label tells the two
    // states apart.
    if (m_detail)
        text += QLatin1Char('\r') +
                (m_detail->Active() ? u"Detay : (Acık) "_s : u"Detay : (Kapalı) "_s) +
                m_detail->CommandText;
    FSDM->ShowInfo(text);
    // A second message shows the active grid's statement, which may belong to m_lines and so be
    // absent from the first; it is empty when the grid has no dataset.
    TDDSet *shown = datasetOfGrid(activeGrid());
    FSDM->ShowInfo(shown ? shown->CommandText : QString());
}
