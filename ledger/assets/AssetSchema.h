#pragma once
#include <QString>

class SqlDialect;

// The fixed-asset register: the cards DEMKART, the lookup tables of groups, kinds, sites,
// departments, locations and suppliers, the history, contracts, losses, transfers, sales and
// returns, the per-card depreciation posted each month (DEMAMORT), and the view VW_DEMIRBAS
// that the postings read. Safe to call more than once.
void registerAssetSchema();

// The amounts of VW_DEMIRBAS over the card alias `k`, each rounded per card so that every
// voucher made of them balances (the view's text; the tests hand-compute the same).
QString assetAmountColumns(const SqlDialect &dialect, const QString &k);
