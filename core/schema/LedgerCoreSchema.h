#pragma once
#include <QString>

// Tables and views the core's voucher routines write through and read: the voucher heads and
// lines (FIS, HESAPISL and the views OMK_HESAPISL, HESAPISL2, HESAPISL3), the backups of
// deleted vouchers (FISSIL, HESAPISLSIL), the chart of accounts (HESAP and the end-account
// view UCHESAP), the counterparties and their movements (OMK_CARI, CARIISL and the view
// CARIISLEM) and the day table GUNLER. Safe to call more than once.
void registerLedgerCoreSchema();

// A voucher number of digits only, as its integer, and the condition of such numbers: the
// index of FIS that the next number of the written vouchers (NextNumericFisNo) reads its
// highest from is made of these two texts, and a statement reads it only when it writes both
// as they stand. Built-in functions only, so that any SQLite tool keeps writing the table.
QString NumericFisNo();
QString NumericFisNoCondition();
