#pragma once
// The timing helpers of the query benchmarks: the best of a few runs, and a statement read
// to its end.
#include <algorithm>
#include <functional>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>

#include "TFSDM.h"
#include "data/TSarvonaDB.h"

namespace BenchTiming {

inline qint64 best(int runs, const std::function<void()> &f)
{
    qint64 b = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 e = t.elapsed();
        if (b < 0 || e < b)
            b = e;
    }
    return b;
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

} // namespace BenchTiming
