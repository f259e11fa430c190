// The chart of accounts' balances ("YTL Bakiyeler") over a chart of 2,000 accounts and
// 1,000,000 voucher lines, on both kinds: the balance query alone, and the window's menu
// item (the query, then the list read again with the balances). The chart has five levels
// (1, 10, 100, 100.01, 100.01.001); the lines lie on its end accounts in 100,000 vouchers of
// two branches, some with currency and quantity amounts.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "chart/AccountBalances.h"
#include "AllSubsystems.h"
#include "TFDM.h"
#include "chart/TFHesap.h"
#include "TestDb.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAccounts = 2000;
constexpr int kVouchers = 100000;
constexpr int kLines = 1000000;
constexpr int kBatch = 1000;

// Returns the ids of the end accounts.
QVector<int> fillChart(TSarvonaDB &db)
{
    struct Account
    {
        QString code;
        bool end;
    };
    QVector<Account> chart;
    QVector<int> subs;
    for (int c = 1; c <= 5; ++c) {
        chart.append({QString::number(c), false});
        for (int g = 0; g < 4; ++g) {
            const QString group = QString::number(c) + QString::number(g);
            chart.append({group, false});
            for (int k = 0; k < 5; ++k) {
                const QString ledger = group + QString::number(k);
                chart.append({ledger, false});
                for (int s = 1; s <= 2; ++s) {
                    chart.append({ledger + u".%1"_s.arg(s, 2, 10, QLatin1Char('0')), false});
                    subs.append(int(chart.size()) - 1);
                }
            }
        }
    }
    // End accounts under the sub-accounts, in turn, up to the size of the chart.
    QVector<int> perSub(subs.size(), 0);
    for (int i = 0; chart.size() + i < kAccounts; ++i)
        ++perSub[i % subs.size()];
    QVector<Account> all;
    QVector<int> ends;
    for (int i = 0; i < chart.size(); ++i) {
        all.append(chart.at(i));
        const int s = int(subs.indexOf(i));
        if (s >= 0)
            for (int e = 1; e <= perSub.at(s); ++e)
                all.append({chart.at(i).code + u".%1"_s.arg(e, 3, 10, QLatin1Char('0')), true});
    }
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).end)
            ends.append(i + 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,MIKBIRIM,UCHESAP) VALUES "_s,
        int(all.size()),
        [&all](int i) {
            const int id = i + 1;
            const bool end = all.at(i).end;
            const QString currency = end && id % 7 == 0 ? u"'USD'"_s : u"NULL"_s;
            const QString unit = end && id % 11 == 0 ? u"'Adet'"_s : u"NULL"_s;
            return u"(%1,'%2','Hesap %2',%3,%4,%5)"_s.arg(id).arg(all.at(i).code, currency, unit,
                                                                  end ? u"1"_s : u"0"_s);
        },
        kBatch);
    return ends;
}

void fill(TSarvonaDB &db, QVector<int> &ends)
{
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    ends = fillChart(db);
    const QDate first(2024, 1, 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU,SKODU) VALUES "_s, kVouchers,
        [&](int i) {
            return u"(%1,%2,'MAHSUP','%3')"_s.arg(i + 1).arg(d.dateLiteral(first.addDays(i % 366)),
                                                             i % 2 ? u"02"_s : u"01"_s);
        },
        kBatch);
    TestDb::insertInBatches(
        db,
        u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK) VALUES "_s,
        kLines,
        [&](int i) {
            const int account = ends.at(int((qint64(i) * 7919) % ends.size()));
            const double amount = 10 + (i % 97) * 1.25;
            const bool debit = i % 2 == 0;
            const QString a = SqlDialect::numberLiteral(amount);
            const QString c = account % 7 == 0 ? SqlDialect::numberLiteral(amount / 30) : u"0"_s;
            const QString q = account % 11 == 0 ? QString::number(1 + i % 5) : u"0"_s;
            return (debit ? u"(%1,%2,%3,0,%4,0,%5,0)"_s : u"(%1,%2,0,%3,0,%4,0,%5)"_s)
                .arg(i / (kLines / kVouchers) + 1)
                .arg(account)
                .arg(a, c, q);
        },
        kBatch);
    tx.commit();
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    QElapsedTimer t;
    t.start();
    QVector<int> ends;
    fill(sdm.DB, ends);
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
    const qint64 built = t.elapsed();

    QVector<qint64> times;
    QHash<qint64, AccountBalance> balances;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        balances = AccountBalances::ReadBalances(sdm.DB, u"01"_s, QString());
        times << t.elapsed();
    }
    std::sort(times.begin(), times.end());

    // The window: the menu item computes and reads the list again.
    sdm.UserBranchCode = u"01"_s;
    TFHesap f;
    f.show();
    t.restart();
    f.MYtlBakiye->trigger();
    const qint64 window = t.elapsed();

    // Every class account holds what its end accounts hold: the five together are the branch.
    double classes = 0;
    for (const AccountBalance &b : balances)
        if (b.code.size() == 1)
            classes += b.debit - b.credit;
    const double branch =
        sdm.DB
            .scalar(u"SELECT SUM(L.BORC - L.ALACAK) FROM HESAPISL L INNER JOIN FIS "
                    "ON FIS.[COUNTER] = L.FISCOUNTER WHERE FIS.SKODU = '01'"_s)
            .toDouble();
    std::printf(
        "%s: chart balances of %d accounts over %d lines: query %lld ms (median of 3; %lld..%lld), "
        "\"YTL Bakiyeler\" in the window %lld ms (data written in %lld ms; %d end accounts; "
        "class balances %.2f = branch lines %.2f)\n",
        kind == DbKind::File ? "sqlite" : "postgres", int(balances.size()), kLines,
        (long long)times.at(1), (long long)times.first(), (long long)times.last(),
        (long long)window, (long long)built, int(ends.size()), classes, branch);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
