#pragma once

// Marks that one ledger window sets for the next one it opens.
namespace LedgerMarks {

// Set by the chart of accounts just before it opens a voucher from its account ledger: the
// voucher window applies the journal lock at its showing, and clears the mark when the
// voucher is saved, on "Kapat" and when the window closes.
inline bool VoucherOpenedFromChart = false;

} // namespace LedgerMarks
