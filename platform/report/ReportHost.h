#pragma once
#include <map>
#include <memory>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "PreparedReport.h"
#include "ReportDataset.h"
#include "ReportDocument.h"

class QPrinter;
class QWidget;
class ReportPreview;
class ReportDesigner;
class SqlConnection;

// What the report windows use: a design, its datasets by name, its variables, and the
// prepared report with its outputs (preview, printer, PDF, CSV, text, xlsx). Errors come back
// as Turkish texts for the caller to show.
class ReportHost
{
public:
    ReportHost();
    ~ReportHost();
    ReportHost(const ReportHost &) = delete;
    ReportHost &operator=(const ReportHost &) = delete;

    // The design.
    bool loadDesign(const QString &path, QString *error);
    bool saveDesign(const QString &path, QString *error) const;
    void setDocument(const ReportDocument &document) { m_document = document; }
    ReportDocument &document() { return m_document; }
    const ReportDocument &document() const { return m_document; }

    // Datasets by the names the design's bands use ("frDB", "frDB2"...). A dataset bound
    // again under a name replaces the former one.
    void bindDataset(const QString &name, ReportDataset *dataset); // not owned
    void bindDataset(const QString &name, std::unique_ptr<ReportDataset> dataset);
    ReportDataset *dataset(const QString &name) const;
    // The detail query that the design's variables SQLD, MFIELD and DFIELD describe, bound
    // under `name` with `master` as its master; false when the design has no SQLD. It reads
    // only and never reaches `protectedTables`.
    bool bindDetailQuery(SqlConnection &connection, const QStringList &protectedTables,
                         const QString &name = u"frDB2"_s, const QString &master = u"frDB"_s);

    // Values for the design's [names]; they take the place of the design's own variables.
    void setVariable(const QString &name, const QVariant &value);
    void setNow(const QDateTime &now) { m_now = now; }

    // Lays the design out over the datasets.
    bool prepare(QString *error);
    const PreparedReport &prepared() const { return m_prepared; }
    bool savePrepared(const QString &path, QString *error) const;
    bool loadPrepared(const QString &path, QString *error);

    // Outputs of the prepared report.
    bool exportPdf(const QString &path, QString *error) const;
    bool exportCsv(const QString &path, QString *error) const;
    bool exportText(const QString &path, QString *error) const;
    bool exportXlsx(const QString &path, QString *error) const;
    // By the file's suffix: .pdf, .csv, .txt, .xlsx, or .omkp (the prepared report itself).
    bool exportByName(const QString &path, QString *error) const;
    // On the named printer (the default one when empty) or on a printer set up by a dialog.
    bool print(const QString &printerName, int copies, QString *error) const;
    bool print(QPrinter &printer, QString *error) const;

    // A preview of the prepared report (owned by the parent).
    ReportPreview *createPreview(QWidget *parent) const;
    // A designer on the design (owned by the parent); takeDesign brings its changes back.
    ReportDesigner *createDesigner(QWidget *parent) const;
    void takeDesign(const ReportDesigner &designer);

private:
    ReportDocument m_document;
    std::map<QString, ReportDataset *> m_datasets;
    std::map<QString, std::unique_ptr<ReportDataset>> m_owned;
    std::map<QString, QVariant> m_variables;
    QDateTime m_now;
    PreparedReport m_prepared;
};
