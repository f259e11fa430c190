#pragma once

// The department and revenue-group account table DEPGGMUH and the board-type split rates
// PANDEPTGG, and the start's check that writes their guard setting once they exist.
void registerRevenueMappingSchema();
void registerRevenueMappingCheck();
