#pragma once
#include <QDate>
#include <QString>

// Voucher numbers and counters that the ledger asks of the integration.

// The dated voucher number: the highest FISNO beginning with the date's month and day
// ("mmdd") plus one, or mmdd * 1000 + 1 when there is none, left-padded with "0" to
// "MuhFisi"/"Otomatik FisNo  Rakam Sayısı" digits (default 7). Every voucher kind and branch
// counts. A FISNO of that prefix that is no number throws DbError.
QString FisnoVerGAY(const QDate &date);

// The highest FISNO of all vouchers plus one, at least 7 digits ("0000001" for none).
QString GetNextFisNo();

// While the main data module's tFis inserts a new head: moves its COUNTER into the integration
// range (1,000,000,000 above the drawn counter). When voucher lines already use the counter the
// head is inserted again with the next plain counter (not moved), and so on; after 100 such
// re-inserts DbError "Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız.", the head
// left in insert state for the caller to cancel.
void AllocateIntegrationVoucherCounter();

// Hands FisnoVerGAY to the ledger's voucher numbering as its maker of dated numbers
// (SetDatedFisNoMaker); the program calls it once at start.
void installIntegrationVoucherNumbering();
