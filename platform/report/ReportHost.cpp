/*
 * Holds one report from design to output: a document, the datasets and variables bound to it, and
 * the prepared result. prepare runs an engine over the first three and fills the prepared report,
 * which saving, exporting, printing and previewing read. Call prepare or loadPrepared before any
 * of those; later changes to the design or data show only after another prepare.
 */
#include "ReportHost.h"

#include <QFileInfo>

#include "PainterRenderer.h"
#include "ReportDesigner.h"
#include "ReportEngine.h"
#include "ReportExporters.h"
#include "ReportPreview.h"
#include "ReportXml.h"

ReportHost::ReportHost() : m_document(ReportDocument::blank()) {}

ReportHost::~ReportHost() = default;

bool ReportHost::loadDesign(const QString &path, QString *error)
{
    return ReportXml::load(path, &m_document, error);
}

bool ReportHost::saveDesign(const QString &path, QString *error) const
{
    return ReportXml::save(m_document, path, error);
}

// Names are stored in upper case, so "ds" and "DS" are one dataset. The caller keeps ownership and
// must keep the dataset alive while it is bound; null unbinds the name. A dataset the host owned
// under that name is released.
void ReportHost::bindDataset(const QString &name, ReportDataset *dataset)
{
    const QString key = name.toUpper();
    m_owned.erase(key);
    if (dataset)
        m_datasets[key] = dataset;
    else
        m_datasets.erase(key);
}

void ReportHost::bindDataset(const QString &name, std::unique_ptr<ReportDataset> dataset)
{
    // Must run before the pointer is stored in m_owned, because this overload erases that entry.
    bindDataset(name, dataset.get());
    if (dataset)
        m_owned[name.toUpper()] = std::move(dataset);
}

ReportDataset *ReportHost::dataset(const QString &name) const
{
    const auto it = m_datasets.find(name.toUpper());
    return it == m_datasets.end() ? nullptr : it->second;
}

// Returns false and binds nothing when the design has no SQLD text, so load the design first.
bool ReportHost::bindDetailQuery(SqlConnection &connection, const QStringList &protectedTables,
                                 const QString &name, const QString &master)
{
    const QString sqld = m_document.variable(u"SQLD"_s).trimmed();
    if (sqld.isEmpty())
        return false;
    auto detail = DetailQuery::fromVariables(connection, sqld, m_document.variable(u"MFIELD"_s),
                                             m_document.variable(u"DFIELD"_s), protectedTables);
    // The master is looked up once, now: bind it earlier, and bind the detail again if the master
    // is replaced.
    detail->setMaster(dataset(master));
    bindDataset(name, std::move(detail));
    return true;
}

void ReportHost::setVariable(const QString &name, const QVariant &value)
{
    // Kept as spelled, unlike dataset names.
    m_variables[name] = value;
}

bool ReportHost::prepare(QString *error)
{
    // A new engine each time, so nothing carries over from an earlier run.
    ReportEngine engine;
    engine.setDocument(m_document);
    for (const auto &[name, ds] : m_datasets)
        engine.setDataset(name, ds);
    for (const auto &[name, value] : m_variables)
        engine.setVariable(name, value);
    engine.setNow(m_now);
    return engine.prepare(m_prepared, error);
}

bool ReportHost::savePrepared(const QString &path, QString *error) const
{
    return m_prepared.save(path, error);
}

bool ReportHost::loadPrepared(const QString &path, QString *error)
{
    return m_prepared.load(path, error);
}

bool ReportHost::exportPdf(const QString &path, QString *error) const
{
    return PainterRenderer::exportPdf(m_prepared, path, error);
}

bool ReportHost::exportCsv(const QString &path, QString *error) const
{
    return CsvExporter::save(m_prepared, path, error);
}

bool ReportHost::exportText(const QString &path, QString *error) const
{
    return TextExporter::save(m_prepared, path, error);
}

bool ReportHost::exportXlsx(const QString &path, QString *error) const
{
    return XlsxExporter::save(m_prepared, path, error);
}

bool ReportHost::exportByName(const QString &path, QString *error) const
{
    // Only the part after the last dot counts, in any case: "List.PDF" is exported as pdf.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "pdf"_L1)
        return exportPdf(path, error);
    if (suffix == "csv"_L1)
        return exportCsv(path, error);
    if (suffix == "txt"_L1)
        return exportText(path, error);
    if (suffix == "xlsx"_L1)
        return exportXlsx(path, error);
    if (suffix == "omkp"_L1)
        return savePrepared(path, error);
    if (error)
        *error = u"Bu dosya türüne aktarılamaz: %1"_s.arg(path);
    return false;
}

bool ReportHost::print(const QString &printerName, int copies, QString *error) const
{
    return PainterRenderer::printTo(m_prepared, printerName, copies, error);
}

bool ReportHost::print(QPrinter &printer, QString *error) const
{
    return PainterRenderer::print(m_prepared, printer, error);
}

ReportPreview *ReportHost::createPreview(QWidget *parent) const
{
    // The parent deletes the widget; without a parent the caller must.
    auto *preview = new ReportPreview(parent);
    preview->setReport(m_prepared);
    return preview;
}

// Edits stay in the designer until takeDesign copies them back.
ReportDesigner *ReportHost::createDesigner(QWidget *parent) const
{
    auto *designer = new ReportDesigner(parent);
    designer->setDocument(m_document);
    return designer;
}

void ReportHost::takeDesign(const ReportDesigner &designer)
{
    m_document = designer.document();
}
