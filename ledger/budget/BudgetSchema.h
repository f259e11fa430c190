#pragma once

#include <QStringList>

// The hotel statistics BUTCEDEGER beside the budget rows BUTCE (which the chart of accounts
// registers): one row a branch, type (budget "B" or actual "G"), month and year, typed in by
// the users. Safe to call more than once.
void registerBudgetSchema();

// BUTCEDEGER's statistics, in the table's order: the counts (whole numbers) and the averages.
const QStringList &StatisticsCounts();
const QStringList &StatisticsAverages();
