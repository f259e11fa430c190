#pragma once
#include <functional>
#include <memory>
#include <QString>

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

} // namespace ListFormatHosts
