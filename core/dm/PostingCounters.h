#pragma once
#include <functional>
#include <QString>

class SqlConnection;
struct CompanyContext;

// The counter and the number that written (not typed) vouchers take: postings of the
// integration and the ledger's closing and revaluation vouchers.

// The numerically highest all-digit FISNO of all the company's vouchers plus one, at least 7
// digits ("0000001" for none). Inside a transaction the numbering is locked first
// (VoucherNumbers::Lock) until that transaction ends.
QString GetNextFisNo(const CompanyContext &company);
// The same number on `db`, without the lock (for a writer that holds it already).
QString NextNumericFisNo(SqlConnection &db);

// The COUNTER of a new head on `db` in the integration range: `drawn` (a plain counter) moved
// 1,000,000,000 up; when voucher lines already use it, the plain counter `drawAgain` gives,
// and so on; after 100 such draws DbError "Muhasebe Fişi Yaratılamıyor. Programı kapatıp
// tekrar açınız.".
qint64 IntegrationVoucherCounter(SqlConnection &db, qint64 drawn,
                                 const std::function<qint64()> &drawAgain);

// While the main data module's tFis inserts a new head: moves its COUNTER into the integration
// range (1,000,000,000 above the drawn counter). When voucher lines already use the counter the
// head is inserted again with the next plain counter (not moved), and so on; after 100 such
// re-inserts DbError "Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız.", the head
// left in insert state for the caller to cancel.
void AllocateIntegrationVoucherCounter();
