#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

class TDDSet;

// The report host that builds a designed report from a list template (the "Ekran II"
// output of list and query templates). The report layer provides it later; until one is
// registered, the engine shows those templates in the text preview instead.
class ListFormatHost
{
public:
    virtual ~ListFormatHost() = default;

    // Builds the report from the list template Tsr\<templateName> over `data` and prepares
    // it; false when it could not be prepared.
    virtual bool prepare(const QString &templateName, TDDSet *data) = 0;
    // Saves the built design; false when it could not be saved.
    virtual bool saveDesign(const QString &path) = 0;
    // Shows the prepared report.
    virtual void showPrepared() = 0;
};

namespace ListFormatHosts {

using Factory = std::function<std::unique_ptr<ListFormatHost>()>;
// Runs a stored design (FR3\<name>) over a dataset: the list templates' output kind 5.
using DesignRunner = std::function<void(const QString &designName, TDDSet *data)>;

void setFactory(Factory factory);
// A new host, or nullptr when none is registered.
std::unique_ptr<ListFormatHost> create();

void setDesignRunner(DesignRunner runner);
const DesignRunner &designRunner();

// The record reports of the list forms (their layout files' "Raporlar"), set by the report
// windows: the chooser of one of several report names (nullopt when the user gave up), the
// designed record report run over the list, its lines and its detail (either may be null;
// false when no design of that name exists), and the report designer over a SELECT.
struct RecordReports
{
    std::function<std::optional<QString>(const QStringList &names)> choose;
    std::function<bool(const QString &reportName, TDDSet *list, TDDSet *lines, TDDSet *detail)>
        print;
    std::function<void(const QString &sql)> design;
};
void setRecordReports(RecordReports reports);
const RecordReports &recordReports();

} // namespace ListFormatHosts
