#pragma once
// The timing helpers of the benchmarks: the best of a few runs, a statement read to its end,
// and the ratio lines scripts/bench.sh gathers into its table.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QString>

#include "TFSDM.h"
#include "data/TSarvonaDB.h"

using namespace Qt::StringLiterals;

namespace BenchTiming {

// The best of a few runs in nanoseconds, for work of a few milliseconds.
inline qint64 bestNs(int runs, const std::function<void()> &f)
{
    qint64 b = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 e = t.nsecsElapsed();
        if (b < 0 || e < b)
            b = e;
    }
    return b;
}

// The same in milliseconds.
inline qint64 best(int runs, const std::function<void()> &f)
{
    return bestNs(runs, f) / 1000000;
}

// The rows of the statement, each fetched.
inline int rowsOf(TFSDM &sdm, const QString &sql)
{
    QSqlQuery q = sdm.DB.exec(sql);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The bare sums by account of the lines whose heads lie in a branch (none: all) and up to a
// date (from a date, when given): the least a balance of a branch or a period must read.
// allAmounts sums the currency and quantity amounts besides the lira ones.
inline QString bareHeadSums(const SqlDialect &d, const QString &branch, const QDate &from,
                            const QDate &to, bool allAmounts = false)
{
    QString sql = u"SELECT L.HESAPID, SUM(L.BORC), SUM(L.ALACAK)"_s +
                  (allAmounts ? u", SUM(L.DBORC), SUM(L.DALACAK), SUM(L.MBORC), SUM(L.MALACAK)"_s
                              : QString()) +
                  u" FROM HESAPISL L INNER JOIN FIS ON FIS.[COUNTER] = L.FISCOUNTER WHERE "
                  "FIS.TARIH <= "_s +
                  d.dateLiteral(to);
    if (from.isValid())
        sql += u" AND FIS.TARIH >= "_s + d.dateLiteral(from);
    if (!branch.isEmpty())
        sql += u" AND FIS.SKODU = "_s + SqlDialect::quote(branch);
    return sql + u" GROUP BY L.HESAPID"_s;
}

// The bare sums by account of every line, in lira (or in every amount).
inline QString bareSums(bool allAmounts = false)
{
    return u"SELECT HESAPID, SUM(BORC), SUM(ALACAK)"_s +
           (allAmounts ? u", SUM(DBORC), SUM(DALACAK), SUM(MBORC), SUM(MALACAK)"_s : QString()) +
           u" FROM HESAPISL GROUP BY HESAPID"_s;
}

// A figure over its baseline; 0 when the baseline took no measurable time.
inline double ratio(double figure, double baseline)
{
    return baseline > 0 ? figure / baseline : 0.0;
}

// One line of scripts/bench.sh's table, printed next to the figures it sums up: the program,
// the work measured, the database kind and the ratio of the work to its baseline, separated
// by tabs.
inline void reportRatio(const char *kindName, const QString &work, double value)
{
    std::printf("RATIO\t%s\t%s\t%s\t%.2f\n",
                qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                qPrintable(work), kindName, value);
    std::fflush(stdout);
}

inline void reportRatio(DbKind kind, const QString &work, double value)
{
    reportRatio(kind == DbKind::File ? "sqlite" : "postgres", work, value);
}

} // namespace BenchTiming
