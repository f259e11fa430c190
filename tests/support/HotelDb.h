#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "db/Schema.h"
#include "db/SqlConnection.h"

class TestCompany;

// The hotel front office's database as the postings read it: the departments DEPART, their
// day totals DEPISL and a marked source table STOKFIS, made on an empty database of either
// kind (never in a company schema). The database is named in the company's Database.Ini for
// a branch, so that the integration data module connects to it as a workstation would.
class HotelDb
{
public:
    static TableDef departTable();
    static TableDef depislTable();
    static TableDef stokfisTable();

    HotelDb(TestCompany &company, DbKind kind, const QString &branch = u"01"_s);
    ~HotelDb();

    DbKind kind() const { return m_settings.kind; }
    SqlConnection &db() { return m_db; }
    // The name Database.Ini gives: a file name under DB\ or the server database.
    QString name() const;

    // A department: TUR "B" is a revenue department; kdv null leaves the rate empty.
    void department(const QString &code, const QString &kind, const QVariant &kdv,
                    const QString &account, const QString &food = {}, const QString &drink = {});
    void day(const QDate &date, const QString &code, double total, double food = 0,
             double drink = 0);

private:
    ConnectionSettings m_settings;
    SqlConnection m_db;
};
