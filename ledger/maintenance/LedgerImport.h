#pragma once
#include <functional>
#include <QString>

class SqlConnection;

// The chart of accounts, the voucher lines and the vouchers of another company's database
// (either kind, with tables of the same names) in place of the current company's: fields
// copied by name, each line's account found by its code in the new chart.
namespace LedgerImport {

struct Progress
{
    // A table's copy begins: its phase text and how many rows it has.
    std::function<void(const QString &phase, int total)> phase;
    // A row was copied: its number in the table, its status text and the rows copied in all.
    std::function<void(int row, const QString &status, int copied)> row;
};

// Reads the three source tables before anything is emptied, then empties and fills the
// target's in one transaction; the first failure rolls everything back, naming the table.
// Returns the rows copied.
int Import(SqlConnection &source, SqlConnection &target, const Progress &progress = {});

} // namespace LedgerImport
