#pragma once

// The commercial side's repairs of the "Servis" menus (record counters, cheque statuses,
// branch codes, the movement view and its delete guard, last purchase prices, the currency
// of movements) and the start's checks of the schema patches, registered with the main
// window's routines.
void registerCommercialRepairs();
// The start's patches of old databases that creating the missing columns does not cover.
void registerCommercialServiceSchema();
