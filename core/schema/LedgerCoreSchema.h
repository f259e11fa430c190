#pragma once

// Tables and views the core's voucher routines write through and read: the voucher heads and
// lines (FIS, HESAPISL and the views OMK_HESAPISL, HESAPISL2, HESAPISL3), the backups of
// deleted vouchers (FISSIL, HESAPISLSIL), the chart of accounts (HESAP and the end-account
// view UCHESAP), the counterparties and their movements (OMK_CARI, CARIISL and the view
// CARIISLEM) and the day table GUNLER. Safe to call more than once.
void registerLedgerCoreSchema();
