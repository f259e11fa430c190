#pragma once
// A company with the shared and the main data module, and small writers of accounts,
// vouchers and counterparties for the main data module's tests.
#include <QDate>
#include <QString>

#include "TFDM.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

// The ledger tables must be in the registry before the first company database is made.
inline void registerLedgerTablesOnce()
{
    static bool done = false;
    if (!done) {
        registerLedgerCoreSchema();
        done = true;
    }
}

struct LedgerCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit LedgerCompany(DbKind kind) : co(kind), sdm(co.createSdm()) {}

    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    int count(const QString &fromWhere)
    {
        return value(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }

    void account(qint64 id, const QString &code, const QString &currency = QString())
    {
        sdm.DB.exec(
            u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,UCHESAP) VALUES (?,?,?,?,1)"_s,
            {id, code, u"Hesap "_s + code, currency});
    }
    // A voucher head written directly; returns its COUNTER.
    qint64 head(qint64 counter, const QDate &date, const QString &branch = QString(),
                const QString &belgeNo = QString(), const QString &description = QString())
    {
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BELGENO,ACIKLAMA) "
                    "VALUES (?,?,?,'MAHSUP',?,?,?)"_s,
                    {counter, sdm.DB.toStored(date, ColumnType::Date),
                     QString::number(counter).rightJustified(7, QLatin1Char('0')), branch, belgeNo,
                     description});
        return counter;
    }
    // A line written through the view, as every writer of the system does.
    void line(qint64 fisCounter, qint64 hesapId, double debit, double credit,
              const QVariant &due = QVariant(), double currencyDebit = 0, double currencyCredit = 0)
    {
        sdm.DB.exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK,VADE) "
                    "VALUES (?,?,?,?,?,?,?)"_s,
                    {fisCounter, hesapId, debit, credit, currencyDebit, currencyCredit,
                     due.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                  : sdm.DB.toStored(due.toDate(), ColumnType::Date)});
    }
    void counterparty(qint64 id, const QString &title, const QString &kind, const QVariant &hesapId)
    {
        sdm.DB.exec(
            u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,HESAPID,DOVIZ) VALUES (?,?,?,?,'YTL')"_s,
            {id, title, kind,
             hesapId.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : hesapId});
    }
};
