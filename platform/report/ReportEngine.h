#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include "PreparedReport.h"
#include "ReportDataset.h"
#include "ReportDocument.h"

// Lays a design out over its datasets into a prepared report. Per page of the design: the
// report title, then on every page the page header (and the headers marked to repeat), the
// master data band once per row of its dataset with its group headers and footers around the
// groups, a detail band's rows after each master row, the footer and the report summary after
// the last row, and the page footer at the foot of every page. A band that does not fit
// starts a new page. Each dataset is read once, forward only.
class ReportEngine
{
public:
    ReportEngine();
    ~ReportEngine();

    void setDocument(const ReportDocument &document) { m_document = document; }
    const ReportDocument &document() const { return m_document; }
    // A dataset by the name the bands use ("frDB"); not owned.
    void setDataset(const QString &name, ReportDataset *dataset);
    // A value for [name] in the expressions; it takes the place of the design's own variable.
    void setVariable(const QString &name, const QVariant &value);
    // The time [Date] and [Time] print; the current time when not set.
    void setNow(const QDateTime &now) { m_now = now; }

    // False with the reason (naming the object and the expression) when it cannot be laid out.
    bool prepare(PreparedReport &out, QString *error);

private:
    ReportDocument m_document;
    QHash<QString, ReportDataset *> m_datasets; // by upper-case name
    QHash<QString, QVariant> m_variables;       // by upper-case name
    QDateTime m_now;
};
