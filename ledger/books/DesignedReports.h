#pragma once
#include <QList>
#include <QString>

class TDDSet;

// The designed reports of the books: the "Lazer" outputs of the trial balance and the books,
// the cash book and the balance confirmations. They run through the shared data module's
// report runners (which ask users of high level whether to show, design or print) on the
// report host that the report windows register; without a host those outputs are shown
// disabled, and the windows still compute their data.
namespace DesignedReports {

// The runner a design goes through.
enum class Kind {
    Older,          // FRF\ design over up to four datasets
    OlderOnDataSet, // FRF\ design over one dataset, with the design's detail query
    Current,        // FR3\ design over up to six datasets
};

bool Available();
// Runs the design (a file name under FRF\ or FR3\, e.g. "FMizan0.frf") over the datasets, the
// first as the main data. False when no report host is registered.
bool Run(Kind kind, const QString &design, const QList<TDDSet *> &data);

} // namespace DesignedReports
