#pragma once

// Tables of the data-access core: LOG, CONFIG, SAYACLAR, LANG, DOVIZ, DOVIZISL, and the
// server functions every statement may use.
void registerCoreSchema();

// Tables of the users, their rights and messages (USER, USERD, MESAJ).
void registerSecuritySchema();
