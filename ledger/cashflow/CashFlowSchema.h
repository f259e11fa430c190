#pragma once

// The hand-kept cash-flow table FINANSTABLOSU: dated amounts to pay ("B") or to collect ("A"),
// with their week and year. Safe to call more than once.
void registerCashFlowSchema();
