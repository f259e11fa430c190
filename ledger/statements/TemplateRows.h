#pragma once
#include <functional>
#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

class TDDSet;
class TSarvonaDB;

// The statement templates (MALITABLOSABLON) and their working copies per branch
// (MALITABLOLAR): the row checks, the line moves, and the comparison of the current period
// with the previous year's company database.
namespace TemplateRows {

// Why a row cannot be saved (the checks in order), empty when it can.
QString RowCheck(const QString &ba, const QString &mizan, const QString &formula, int order);
// HESAPID, ACIKLAMA and ACIKLAING from the chart account of KODU (empty when none).
void FillFromChart(TDDSet &row, TSarvonaDB &db);
// Before a line is saved: the checks (a DbError with the first one's message), FORMUL
// emptied on a line other than "G", SKODU := the branch, and the chart fills.
void CheckAndFill(TDDSet &row, TSarvonaDB &db, const QString &branchCode);
// The English captions from the chart, in one statement that names its target once.
void RefreshEnglishCaptions(TSarvonaDB &db, const QString &table, const QString &condition);

// Swaps the line's order with the nearest line above (up) or below; the neighbour's order,
// 0 when there is none (nothing changes then). `condition` limits the lines (TUR, SKODU).
int MoveLine(TSarvonaDB &db, const QString &table, const QString &condition, int order, bool up);
// Numbers the lines 1, 2, 3 ... in their order.
void Renumber(TSarvonaDB &db, const QString &table, const QString &condition);

// The condition of a branch's copy of a statement.
QString CopyCondition(const QString &branchCode, const QString &statement);

struct Periods
{
    QDate currentFrom, currentTo, previousFrom, previousTo;
};

// The comparison: the trial balances of the current period (current database) and of the
// previous one (the previous year's database) each run on their own connection and are then
// written into the branch's rows of the statement. `status` gets each stage's text.
void Compute(TSarvonaDB &current, TSarvonaDB &previous, const QString &branchCode,
             const QString &statement, const Periods &periods,
             const std::function<void(const QString &)> &status);

} // namespace TemplateRows
