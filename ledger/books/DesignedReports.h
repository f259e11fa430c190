#pragma once
#include <functional>
#include <QList>
#include <QString>

class TDDSet;

// The designed reports of the books: the "Lazer" outputs of the trial balance and the books,
// the cash book and the balance confirmations. They run through the report layer; until a
// runner is installed here (by the report layer's registration) those outputs are shown
// disabled, and the windows still compute their data.
namespace DesignedReports {

// Runs the design (a file name under the program folder, e.g. "FMizan0.frf") over the
// datasets, the first as the main data.
using Runner = std::function<void(const QString &design, const QList<TDDSet *> &data)>;

void SetRunner(Runner runner);
bool Available();
// False when no runner is installed.
bool Run(const QString &design, const QList<TDDSet *> &data);

} // namespace DesignedReports
