#pragma once
#include "TestDb.h"

// Another company's database of the kind beside a test's own (for the file kind at
// filePath), connected while it lives and dropped after.
struct OtherCompanyDb
{
    OtherCompanyDb(DbKind kind, const QString &filePath);
    ~OtherCompanyDb();
    OtherCompanyDb(const OtherCompanyDb &) = delete;
    OtherCompanyDb &operator=(const OtherCompanyDb &) = delete;

    ConnectionSettings settings;
    TSarvonaDB db;
};
