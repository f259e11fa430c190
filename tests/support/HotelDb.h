#pragma once
#include <QDate>
#include <QList>
#include <QTest>
#include <QString>
#include <QVariant>

#include "db/Schema.h"
#include "db/SqlConnection.h"

class TestCompany;

// A stock slip of the hotel's stock system as a test writes it.
struct HotelSlip
{
    QDate date;
    QString kind = u"ALIS"_s; // ISLEMTURU
    QString no;
    QString receiving, issuing; // GDEPO, CDEPO
    QString supplier;
    double total = 0, vat = 0, discount = 0, extra = 0, rebate = 0; // TOPLAM .. ISKTUTAR
    QVariant specialCode1, specialCode3, mark;
    QString table = u"STOKFIS"_s;
};

// The hotel front office's database as the postings read it: the departments DEPART, their
// day totals DEPISL, the stock system's slips, lines, cards and counts, made on an empty database of either
// kind (never in a company schema). The database is named in the company's Database.Ini for
// a branch, so that the integration data module connects to it as a workstation would.
// A front-office invoice to an agency or a guest (the hotel's FATURA).
struct HotelInvoice
{
    QString code, name, kind = u"ACENTA"_s; // KODU, ADI, FTURU
    QDate date;
    QString no;
    QVariant account;                                               // HESAPID
    QVariant net;                                                   // STOPLAM (null: from T1..T3)
    double t1 = 0, t2 = 0, t3 = 0, vat = 0, discount = 0, rate = 1; // .. DKURU
    int vatRate = 18;
    QString vatMode = u"DAHIL"_s;
    QVariant mark;
};

class HotelDb
{
public:
    static TableDef departTable();
    static TableDef depislTable();
    static TableDef stokfisTable();
    // The stock system's tables: archive, slip lines, suppliers, stores, store accounts per
    // stock group, stock cards and groups, and the count.
    static QList<TableDef> stockTables();
    // The front office's invoices and the agencies and guests they are made out to.
    static QList<TableDef> invoiceTables();
    // The revenue groups, board types, daily sales, folio rows and the department revenue
    // of a day (the view MUHGELIR over MUHGELIRSATIR, whose MUH is the day's FISARSIV mark).
    static QList<TableDef> revenueTables();

    HotelDb(TestCompany &company, DbKind kind, const QString &branch = u"01"_s);
    ~HotelDb();

    DbKind kind() const { return m_settings.kind; }
    SqlConnection &db() { return m_db; }
    // The name Database.Ini gives: a file name under DB\ or the server database.
    QString name() const;

    // A department: TUR "B" is a revenue department; kdv null leaves the rate empty.
    void department(const QString &code, const QString &kind, const QVariant &kdv,
                    const QString &account, const QString &food = {}, const QString &drink = {});
    // A revenue group with its VAT rate and VAT accounts (HESAPIDs of the company).
    void revenueGroup(const QString &code, int vatRate, const QVariant &vatAccount,
                      const QVariant &returnVatAccount = {});
    void boardType(const QString &code);
    // A department as the revenue-group postings read it: TUR "B" revenue, "A" collection;
    // ISLEMTURU 0 splits its revenue by board.
    void revenueDepartment(const QString &code, const QString &kind,
                           const QString &standardGroup = {}, int operation = 1);
    // A folio row: gross amount, IADE ('E' return, 'I' discount) and board type.
    void folio(const QDate &date, const QString &department, const QString &group, double amount,
               const QVariant &returnKind = {}, const QVariant &board = {});
    void dailySales(const QDate &date, const QString &code, double total, double cash, double card);
    // A department revenue row of a day, the day's FISARSIV row made when missing.
    void departmentRevenue(const QDate &date, const QString &department, const QString &group,
                           const QString &account, double total);
    void day(const QDate &date, const QString &code, double total, double food = 0,
             double drink = 0);

    // An invoice; returns its FATID.
    QVariant invoice(const HotelInvoice &invoice);
    // An agency (ACENTA) or guest (MISAFIR) with its ledger account.
    void party(const QString &table, int id, const QString &code, const QString &account);
    // A slip; returns its COUNTER.
    QVariant slip(const HotelSlip &slip);
    void slipLine(const QVariant &slip, const QString &stock, double price, double quantity,
                  double vatRate = 0, double vatAmount = 0, const QString &receiving = {},
                  const QString &issuing = {}, const QString &table = u"STOKISL"_s);
    void stock(const QString &code, const QString &group);
    void stockGroup(const QString &code, const QString &account);
    void store(const QString &code, const QVariant &account, const QVariant &consumption = {});
    void storeGroupAccounts(const QString &store, const QString &group,
                            const QVariant &stockAccount, const QVariant &consumption = {});
    void supplier(const QString &code, const QString &name, const QString &account, int days);
    void count(const QDate &date, const QString &store, const QString &stock, double averagePrice,
               double broughtForward, double received, double counted);

    // Every change of `table`'s rows fails until the cut is mended: a database gone between
    // the company's commit and the marks.
    void cut(const QString &table);
    void mend(const QString &table);

private:
    ConnectionSettings m_settings;
    SqlConnection m_db;
};

// Data rows on every pair of company and hotel database kinds.
void addPairColumns(); // "company" and "hotel"
// A row of a company kind and a hotel kind; the other columns follow.
QTestData &pairRow(const char *tag, DbKind company, DbKind hotel);
const QList<std::pair<DbKind, DbKind>> &pairs();
