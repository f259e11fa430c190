/*
 * Builds a ready company for one test on the chosen database engine: user fields, a work period,
 * two branches, and helpers that insert rows with plain SQL. ClosingCompany holds the set-up and
 * hands its connection to ClosingData, so rows written through either land in the same database. A
 * test constructs ClosingCompany, adds accounts and the vouchers that name them by id, then reads
 * back with count, value or lines. The counter that voucher returns is the key lines needs.
 */
#pragma once
// A company for the closing tests: the shared and the main data module on a fresh database,
// a user of branch "01", and small writers of accounts, vouchers, rates and closing rows.
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTest>

#include "TFDM.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

struct ClosingLine
{
    qint64 hesapId;
    double debit = 0, credit = 0, currencyDebit = 0, currencyCredit = 0;
};

// Writes straight into a company database as another writer would.
struct ClosingData
{
    SqlConnection &db;
    // Goes up by one per voucher, so counters from one ClosingData do not repeat; the first
    // voucher gets 500 and the number 0000500.
    qint64 nextCounter = 500;

    void account(qint64 id, const QString &code, const QString &currency = QString(),
                 const QString &branch = QString())
    {
        // An empty branch is stored as NULL, not as an empty string. UCHESAP is 1 for each account
        // written here, so a parent account has to be reset afterwards.
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,UCHESAP,SKODU) "
                "VALUES (?,?,?,?,1,?)"_s,
                {id, code, u"Hesap "_s + code, currency,
                 branch.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(branch)});
    }
    // Inserts the heading and then one row per line, tied together by the counter. Debit and
    // credit are not compared here, so a one-sided voucher goes in as given.
    qint64 voucher(const QDate &date, const QString &branch, const QList<ClosingLine> &lines,
                   const QString &description = QString())
    {
        const qint64 counter = nextCounter++;
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA) "
                "VALUES (?,?,?,'MAHSUP',?,?)"_s,
                {counter, db.toStored(date, ColumnType::Date),
                 QString::number(counter).rightJustified(7, QLatin1Char('0')), branch,
                 description});
        for (const ClosingLine &l : lines)
            db.exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK) "
                    "VALUES (?,?,?,?,?,?)"_s,
                    {counter, l.hesapId, l.debit, l.credit, l.currencyDebit, l.currencyCredit});
        return counter;
    }
    int count(const QString &fromWhere)
    {
        return db.scalar(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }
};

struct ClosingCompany
{
    // Must stay first: sdm refers to what co.createSdm() returns and data to sdm.DB, and members
    // are built in the order they are declared.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    ClosingData data{sdm.DB};

    explicit ClosingCompany(DbKind kind, const QString &branch = u"01"_s)
        : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = branch;
        sdm.UserBranchName = u"MERKEZ"_s;
        period(2008);
        sdm.DB.exec(
            u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','SAHIL')"_s);
    }

    // The work period of a year, in the settings and the globals alike.
    void period(int year)
    {
        sdm.PeriodStart = QDate(year, 1, 1);
        sdm.PeriodEnd = QDate(year, 12, 31);
        sdm.WriteConfigValue(u"Muhasebe"_s, u"Donem baslangic tarihi"_s,
                             sdm.PeriodStart.toString(u"dd.MM.yyyy"_s));
        sdm.WriteConfigValue(u"Muhasebe"_s, u"Donem bitis tarihi"_s,
                             sdm.PeriodEnd.toString(u"dd.MM.yyyy"_s));
    }
    int count(const QString &fromWhere) { return data.count(fromWhere); }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    void rate(const QString &code, const QDate &day, double kur3)
    {
        sdm.DB.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (?,?,?)"_s,
                    {sdm.DB.toStored(day, ColumnType::Date), code, kur3});
    }
    void closingRow(const QString &code, int group, const QString &mizan, const QString &side,
                    const QString &branch = u"01"_s)
    {
        sdm.DB.exec(u"INSERT INTO GECICIDONEM (KODU,GRUPKODU,MIZAN,BA,SKODU,BTUTAR,ATUTAR) "
                    "VALUES (?,?,?,?,?,0,0)"_s,
                    {code, group, mizan, side, branch});
    }
    // "code:debit/credit" of the voucher's lines, by code then amounts.
    QStringList lines(qint64 counter, bool currency = false)
    {
        // The left join keeps a line whose account is not found, under the code "-". Sorting by
        // code, debit and credit makes the result independent of the order of insertion.
        QSqlQuery q = sdm.DB.exec(
            u"SELECT COALESCE(H.KODU,'-'),L.BORC,L.ALACAK,L.DBORC,L.DALACAK FROM HESAPISL L "
            "LEFT JOIN HESAP H ON H.HESAPID=L.HESAPID WHERE L.FISCOUNTER="_s +
            QString::number(counter) + u" ORDER BY 1,2,3"_s);
        QStringList out;
        while (q.next()) {
            QString s = u"%1:%2/%3"_s.arg(q.value(0).toString())
                            .arg(q.value(1).toDouble())
                            .arg(q.value(2).toDouble());
            if (currency)
                s += u" %1/%2"_s.arg(q.value(3).toDouble()).arg(q.value(4).toDouble());
            out << s;
        }
        return out;
    }
};

// A macro, not a function, because QVERIFY2 returns from the function it stands in: a failure thus
// ends the calling test. The loop makes it a single statement.
#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)
