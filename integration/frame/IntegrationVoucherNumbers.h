#pragma once
#include <QDate>
#include <QString>

#include "dm/PostingCounters.h"

// Voucher numbers and counters that the ledger asks of the integration; the counter and the
// plain next number of written vouchers are in core (dm/PostingCounters.h).

// The dated voucher number: the highest FISNO beginning with the date's month and day
// ("mmdd") plus one, or mmdd * 1000 + 1 when there is none, left-padded with "0" to
// the company's "MuhFisi"/"Otomatik FisNo  Rakam Sayısı" digits (default 7). Every voucher
// kind and branch counts. A FISNO of that prefix that is no number throws DbError.
QString FisnoVerGAY(const CompanyContext &company, const QDate &date);

// Hands FisnoVerGAY to the ledger's voucher numbering as its maker of dated numbers
// (SetDatedFisNoMaker); the program calls it once at start.
void installIntegrationVoucherNumbering();
