#pragma once

// The steps that bring the cheque tables of an older company database up to date: the
// indexes on which the slips' state update and pickers run.
void registerChequeSchemaSteps();
