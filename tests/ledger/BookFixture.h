/*
 * Fills a test database with a small balanced ledger and turns query results into plain text rows
 * that a test can compare. setUpBooks registers the tables and fixes locale and clock before a
 * Books creates its company; fixture() then inserts accounts, vouchers, lines and rates through
 * the small insert helpers. balanceRows and column read back through the same TFSDM connection.
 * For printed reports, copyBookFiles supplies the designs and saveFromPreview the replies that
 * save the output.
 */
#pragma once
// The books' small company: a chart of two levels, two branches and six vouchers, made by
// the test on either engine.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "CapturedOutput.h"
#include "TFSDM.h"
#include "TestDb.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

// A macro and not a function, so that a failing QVERIFY2 returns from the test itself. It takes a
// Books, whose co it reads, and the do/while makes it a single statement after an if.
#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)

// The schema of the books' tables, the Turkish workstation and the report clock, once.
inline void setUpBooks()
{
    TestDb::registerLayerSchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // A fixed moment keeps the date and time printed on reports the same in every run.
    TextReportEngine::clock() = [] { return QDateTime(QDate(2024, 3, 14), QTime(15, 45, 10)); };
}

// The replies by which the preview saves the prepared report to `file` and closes.
inline QStringList saveFromPreview(const QString &file)
{
    // The order is that of the dialogs: save button, file name, close button. The name goes into
    // the JSON text as it is, so it must not contain quotes or backslashes.
    return {uR"({"window":"FRaporPrev","press":"frSpeedButton9"})"_s,
            uR"({"file":"%1"})"_s.arg(file),
            uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s};
}

inline QString money(const QVariant &v)
{
    // Null becomes "-" and zero "0.00", so a test can tell a missing amount from an empty balance.
    // QString::number ignores the locale: 1234.5 gives "1234.50" with a point even on the Turkish
    // setting.
    return v.isNull() ? u"-"_s : QString::number(v.toDouble(), 'f', 2);
}

// Two branches, a small chart and six vouchers:
//   1 02.01 ACILIS 0000001 br 01: 100.01 D 1000, 600.01 C 1000
//   2 15.01 MAHSUP 0000002 br 01: 120.01 D 500,  600.01 C 500
//   3 15.01 TAHSIL 0000003 br 01 (cash 100.01): 100.01 D 300, 120.01 C 300
//   4 10.02 TEDIYE 0000004 br 02 (cash 100.01): 770 D 200, 100.01 C 200
//   5 10.02 MAHSUP 0000005 br 02: 100.02 D 100 (4 USD, due 01.03), 120.02 C 100
//   6 20.02 MAHSUP 0000001 br 01: 120.02 D 50, 120.02 C 50
struct Books
{
    // Must stay declared before sdm: members are initialised in this order, and sdm refers to the
    // object that co creates.
    TestCompany co;
    TFSDM &sdm;

    explicit Books(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
        sdm.UserCode = u"S"_s;
    }

    void account(qint64 id, const QString &code, int level, bool end,
                 const QString &currency = QString(), const QString &kind = QString())
    {
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,SEVIYE,UCHESAP,TIP) "
                    "VALUES (?,?,?,?,?,?,?)"_s,
                    {id, code, u"Hesap "_s + code, currency, level, end ? 1 : 0, kind});
    }
    // counter is the key that lines refer to; number is only the printed voucher number and may
    // repeat. cash is an account id, with 0 for a voucher without a cash account.
    void head(qint64 counter, const QDate &date, const QString &kind, const QString &number,
              const QString &branch, qint64 cash = 0)
    {
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,KASAID,ACIKLAMA) "
                    "VALUES (?,?,?,?,?,?,?)"_s,
                    {counter, sdm.DB.toStored(date, ColumnType::Date), number, kind, branch, cash,
                     u"Fiş "_s + number});
    }
    // Amounts are given on one side, with 0 on the other. Without a due date a null of string type
    // is bound, so VADE stays empty.
    void line(qint64 fis, qint64 account, double debit, double credit, double cDebit = 0,
              const QDate &due = QDate())
    {
        sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,VADE) "
                    "VALUES (?,?,?,?,?,?,?)"_s,
                    {fis, account, u"Satır %1"_s.arg(fis), debit, credit, cDebit,
                     due.isValid() ? sdm.DB.toStored(due, ColumnType::Date)
                                   : QVariant(QMetaType(QMetaType::QString))});
    }
    // Stored as a date with time at the start of the day, unlike voucher dates, which are stored
    // as plain dates.
    void rate(const QDate &day, double kur3)
    {
        sdm.DB.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (?,'USD',?)"_s,
                    {sdm.DB.toStored(day.startOfDay(), ColumnType::DateTime), kur3});
    }

    // Accounts get fixed ids because the lines name them by id: line(1, 8, 0, 1000) credits 600.01
    // with 1000 in voucher 1. Every voucher balances, and debit and credit both total 2150; a
    // changed amount needs its counterpart changed too.
    void fixture()
    {
        account(1, u"100"_s, 1, false);
        account(2, u"100.01"_s, 2, true);
        account(3, u"100.02"_s, 2, true, u"USD"_s);
        account(4, u"120"_s, 1, false);
        account(5, u"120.01"_s, 2, true, QString(), u"CARI"_s);
        account(6, u"120.02"_s, 2, true, QString(), u"CARI"_s);
        account(7, u"600"_s, 1, false);
        account(8, u"600.01"_s, 2, true);
        // A top-level account that takes postings directly, unlike 100, 120 and 600, whose lines
        // go to their second-level accounts.
        account(9, u"770"_s, 1, true);
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES "
                    "(1,'01','MERKEZ'),(2,'02','ŞUBE')"_s);
        sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar'),('TL','Lira')"_s);
        head(1, QDate(2024, 1, 2), u"ACILIS"_s, u"0000001"_s, u"01"_s);
        line(1, 2, 1000, 0);
        line(1, 8, 0, 1000);
        head(2, QDate(2024, 1, 15), u"MAHSUP"_s, u"0000002"_s, u"01"_s);
        line(2, 5, 500, 0);
        line(2, 8, 0, 500);
        head(3, QDate(2024, 1, 15), u"TAHSIL"_s, u"0000003"_s, u"01"_s, 2);
        line(3, 2, 300, 0);
        line(3, 5, 0, 300);
        head(4, QDate(2024, 2, 10), u"TEDIYE"_s, u"0000004"_s, u"02"_s, 2);
        line(4, 9, 200, 0);
        line(4, 2, 0, 200);
        head(5, QDate(2024, 2, 10), u"MAHSUP"_s, u"0000005"_s, u"02"_s);
        // 100 in local money against 4 USD, a rate of 25.
        line(5, 3, 100, 0, 4, QDate(2024, 3, 1));
        line(5, 6, 0, 100);
        // Repeats the number and branch of voucher 1 under another counter, so a query that joins
        // by number would mix the two. Both lines fall on 120.02 and cancel out.
        head(6, QDate(2024, 2, 20), u"MAHSUP"_s, u"0000001"_s, u"01"_s);
        line(6, 6, 50, 0);
        line(6, 6, 0, 50);
        rate(QDate(2024, 1, 2), 20);
        // A day that is listed but has rate 0, while 10 February has no row at all, so rate
        // lookups meet both cases.
        rate(QDate(2024, 1, 15), 0);
        rate(QDate(2024, 2, 20), 25);
    }

    // Rows as "KODU debit credit debit-balance credit-balance | currency debit credit".
    QStringList balanceRows(const QString &sql)
    {
        // The SQL must name its columns as read below; one that is null or absent shows as "-".
        // Code 100.01 with 1300 debit, 200 credit, 1100 debit balance and nulls elsewhere reads
        // "100.01 1300.00 200.00 1100.00 - | - -".
        QStringList out;
        QSqlQuery q = sdm.DB.exec(sql);
        while (q.next()) {
            const QSqlRecord r = q.record();
            out << r.value(u"KODU"_s).toString() + QLatin1Char(' ') + money(r.value(u"TBORC"_s)) +
                       QLatin1Char(' ') + money(r.value(u"TALACAK"_s)) + QLatin1Char(' ') +
                       money(r.value(u"TBORCB"_s)) + QLatin1Char(' ') +
                       money(r.value(u"TALACAKB"_s)) + u" | "_s + money(r.value(u"TDBORC"_s)) +
                       QLatin1Char(' ') + money(r.value(u"TDALACAK"_s));
        }
        return out;
    }
    QStringList column(const QString &sql, const QStringList &names)
    {
        QStringList out;
        QSqlQuery q = sdm.DB.exec(sql);
        while (q.next()) {
            QStringList cells;
            for (const QString &n : names) {
                const QVariant v = q.record().value(n);
                // Amounts are recognised by type or by column name, so a sum that an engine
                // returns as an integer or text still prints alike: 500 in BORC becomes "500.00".
                // A null is "-" in such a column and empty in others.
                cells << (v.typeId() == QMetaType::Double || n.contains("BORC"_L1) ||
                                  n.contains("ALACAK"_L1) || n == "BAKIYE"_L1
                              ? money(v)
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

inline void copyBookFiles(const TestCompany &co)
{
    // Each folder is created even if its source has no files. QFile::copy does not overwrite, so a
    // file the test put there earlier is kept.
    for (const QString &folder : {u"Tsr"_s, u"RPR"_s, u"FRF"_s, u"FR3"_s}) {
        QDir().mkpath(co.path(folder));
        const QDir source(QString::fromUtf8(OMK_BOOK_FILES) + QLatin1Char('/') + folder);
        for (const QString &f : source.entryList(QDir::Files))
            QFile::copy(source.filePath(f), co.path(folder + QLatin1Char('/') + f));
    }
}
