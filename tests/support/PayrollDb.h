#pragma once
#include <QString>
#include <QVariant>

#include "db/SqlConnection.h"

class TestCompany;

// One employee's payroll of a month as the payroll system keeps it (PBORDRO), with the
// columns the posting sums; the rest are worked out from these so that the month balances:
// net pay is gross pay less the worker's premiums and the taxes.
struct PayrollLine
{
    double gross = 0;                              // TKAZANC
    double workerPremium = 0, employerPremium = 0; // SSKISCI, SSKISVE
    double workerJobless = 0, employerJobless = 0; // ISSISCI, ISSISVE
    double stampDuty = 0, incomeTax = 0;           // DVTOPLAM, GVTOPLAM
    double net() const { return gross - workerPremium - workerJobless - stampDuty - incomeTax; }
};

// The payroll database as the payroll posting reads it: staff (PSICIL), departments with
// their two ledger accounts (PDEPARTMAN), the monthly payrolls (PBORDRO), the periods to take
// (DONEM), the firms (PFIRMA) and the premium rates per month and payroll type (PPARAMETRE),
// made on an empty database of either kind. It is named in the company's Database.Ini for a
// branch under both sections the program reads it by, so that the data module and the menu
// item connect to it as a workstation would.
class PayrollDb
{
public:
    PayrollDb(TestCompany &company, DbKind kind, const QString &branch = u"01"_s);
    ~PayrollDb();

    DbKind kind() const { return m_settings.kind; }
    SqlConnection &db() { return m_db; }
    // The name Database.Ini gives: a file name under DB\ or the server database.
    QString name() const;

    void firm(int id, const QString &name);
    void department(const QString &code, const QString &name, const QString &workerAccount,
                    const QString &employerAccount);
    // A period the posting takes, with the premium rates of payroll type "NORMAL".
    void period(int month, int year, bool withRates = true);
    void employee(int id, const QString &department, int firm = 1,
                  const QString &insurance = u"NORMAL"_s);
    void payroll(int employee, int month, int year, const PayrollLine &line, int firm = 1);

private:
    ConnectionSettings m_settings;
    SqlConnection m_db;
};
