#pragma once
#include <QStringList>

// Tables of the data-access core: LOG, CONFIG, SAYACLAR, LANG, DOVIZ, DOVIZISL, and the
// server functions every statement may use.
void registerCoreSchema();

// Tables of the users, their rights and messages (USER, USERD, MESAJ).
void registerSecuritySchema();

// The tables that statements a user or a file supplies never read: the users (with their
// password hashes) and the settings (with the section passwords).
const QStringList &ProtectedTables();
