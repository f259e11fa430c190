#pragma once
#include <QDate>
#include <QObject>
#include <QString>

#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"

using namespace Qt::StringLiterals;

// The integration data module: the connection DBEnt to the hotel front office's database of
// the user's branch and the datasets the hotel postings read over it. One instance, made by
// the main window after the login or by the first hotel posting menu item, freed at the next
// login; reached through FDMEnt.
//
// The hotel database's kind is its own ("Entegrasyon Database"/"SQL Server 2000" of
// Database.Ini) and may differ from the company's: statements on DBEnt take DBEnt's dialect.
class TFDMEnt : public QObject
{
    Q_OBJECT
public:
    // Connects DBEnt when the user's branch names a hotel database in Database.Ini.
    explicit TFDMEnt(QObject *parent = nullptr);
    ~TFDMEnt() override;

    TSarvonaDB DBEnt;

    // Department day totals (DEPISL) with their department's lookups and the net amounts
    // the night posting credits; the departments (DEPART) the lookups read.
    TDDSet tDepIsl, tDepart;
    // The stock slips (STOKFIS, or the archive SFISARV) with their gross total GTOPLAM and
    // the supplier's name SATICIADI from the suppliers tSatici.
    TDDSet tStokFisE, tSatici;
    // The stock count (SAYIM), read only.
    TDDSet tSayimE;
    // The front office's invoices to agencies and guests (FATURA) with STOPLAM1, the total
    // before VAT the posting takes when STOPLAM is empty.
    TDDSet tSatisFatE;

    // The board department and the food share (percent) of its revenue; the night posting
    // loads them from its settings. An empty code or a share of 0 leaves board revenue as
    // the report splits it.
    QString BoardDepartmentCode;
    double BoardFoodRatio = 0;

    // Reopens tDepIsl on the rows of one day, in the hotel database's dialect.
    void OpenDayRows(const QDate &day);
    // The day tDepIsl holds; invalid when it is closed or holds no day.
    QDate DayOfRows() const { return tDepIsl.Active() ? m_day : QDate(); }
    // The net food, drink and other revenue and the VAT of a revenue department's row.
    void tDepIslCalcFields(TDDSet &dataSet);

private:
    void makeStockSlips();
    QDate m_day;
};

// The payroll integration data module: the connection DBEnt to the payroll database and
// its two summaries. One instance, made on demand, reached through FDMPersEnt.
class TFDMPersEnt : public QObject
{
    Q_OBJECT
public:
    explicit TFDMPersEnt(QObject *parent = nullptr);
    ~TFDMPersEnt() override;

    TSarvonaDB DBEnt;
    // The department summary (one row per department and its two accounts, by department
    // code) and the payroll totals (one row), both over the periods DONEM lists. Staff without
    // the premium rates of their month and payroll type (PPARAMETRE) are left out of both.
    TDDSet tBordro, tBordroDetay;

    // Opens both summaries afresh.
    void OpenPayroll();
    // Reads the totals again.
    void ReloadPayrollSummary();
    static QString SummarySql();
    static QString TotalsSql();
};

extern TFDMEnt *FDMEnt;
extern TFDMPersEnt *FDMPersEnt;

// Connects FDMEnt's DBEnt to the branch's hotel database, or lets the user pick one when
// Database.Ini names none. A user without a branch code works as branch "01" until the next
// login. A failed connection is shown ("Entegrasyon Sirketi Acilamadi.") and stays closed.
void OpenIntegrationDatabase();
// The same for FDMPersEnt and the payroll database.
void OpenPersonnelIntegrationDatabase();
// Whether the posting window `formClass` may open: its database (the payroll's for TFPersEnt,
// else the hotel's) is connected and holds what the window reads. A database that does not
// (another company's, an empty one) is told in Turkish and its connection closed, so that
// nothing runs on it; a choice that was cancelled opens nothing.
bool IntegrationWindowReady(const QString &formClass);
