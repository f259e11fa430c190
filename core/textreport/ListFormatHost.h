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

// A designed report on one of the report hosts, as the report runners of the shared data
// module use it: a design file, datasets bound by slot, the named objects the runners fill,
// the design's variables, the detail query, and the outputs.
class DesignedReportHost
{
public:
    // The two generations of designs: FR3\ files and the older FRF\ files.
    enum class Generation { Current, Older };

    virtual ~DesignedReportHost() = default;

    virtual bool loadDesign(const QString &path) = 0;
    virtual bool saveDesign(const QString &path) = 0;
    // An empty design in place of the loaded one.
    virtual void clearDesign() = 0;
    // Slot 1 is frDB, 2 frDB2 ... (the older host has four, the current six); nullptr unbinds.
    virtual void bindDataset(int slot, TDDSet *data) = 0;

    // Named objects: a memo's text, a picture's file. With firstPageOnly only the design's
    // first page is searched. False when the design has no such object.
    virtual bool hasObject(const QString &name, bool firstPageOnly = false) const = 0;
    virtual bool setObjectText(const QString &name, const QString &text,
                               bool firstPageOnly = false) = 0;
    virtual bool setPicture(const QString &name, const QString &file) = 0;
    // A design variable; nullopt when the design has none of that name.
    virtual std::optional<QString> variable(const QString &name) const = 0;
    // The detail query (qFRD): its statement, master and detail fields over `master`'s
    // rows; it is bound as the second dataset.
    virtual void setDetailQuery(const QString &statement, const QString &masterFields,
                                const QString &detailFields, TDDSet *master) = 0;

    virtual bool prepare() = 0;
    virtual void showPrepared() = 0;
    // Prints the prepared report: on the named printer (empty: the design's own), through
    // the print dialog when asked. False when nothing was printed.
    virtual bool print(const QString &printerName, bool showDialog) = 0;
    // The designer, modally, opening and saving in `folder`.
    virtual void design(const QString &folder) = 0;
};

namespace ListFormatHosts {

using Factory = std::function<std::unique_ptr<ListFormatHost>()>;
// Runs a stored design (FR3\<name>) over a dataset: the list templates' output kind 5.
using DesignRunner = std::function<void(const QString &designName, TDDSet *data)>;
using DesignedFactory =
    std::function<std::unique_ptr<DesignedReportHost>(DesignedReportHost::Generation)>;

void setFactory(Factory factory);
// A new host, or nullptr when none is registered.
std::unique_ptr<ListFormatHost> create();
// The older report host's own list report, which the older build's "Ekran II" uses unless
// "Raporlama"/"EkranII de FastReport3 Tasarımı" is "1"; nullptr when none is registered.
void setOlderFactory(Factory factory);
std::unique_ptr<ListFormatHost> createOlder();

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
void setDesignedFactory(DesignedFactory factory);
bool hasDesignedFactory();
// A host of that generation, or nullptr when none is registered.
std::unique_ptr<DesignedReportHost> createDesigned(DesignedReportHost::Generation generation);

} // namespace ListFormatHosts
