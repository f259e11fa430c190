// Figures of the data core on both kinds: opening a 100,000-row list and reading its first
// 50 rows, 10,000 table counters, 10,000 posts that each write a LOG row.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "TestDb.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(
            sdm.DB, u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES "_s, 100000,
            [](int i) { return u"('2026-01-01','C%1',%2,1,2,3)"_s.arg(i % 1000).arg(i); });
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    TDDSet list;
    list.eTableName = u"DOVIZISL"_s;
    list.eOrder = u"DOVIZISLID"_s;
    list.Open();
    double sum = 0;
    for (int i = 0; i < 50 && !list.Eof(); ++i, list.Next())
        sum += list.FieldByName(u"KUR1"_s).AsFloat();
    std::printf("%s: open 100,000-row list and read 50 rows: %lld ms\n", engine,
                (long long)t.elapsed());
    list.Close();

    TDDSet counters;
    counters.eTableName = u"DOVIZISL"_s;
    counters.Open();
    t.restart();
    for (int i = 0; i < 10000; ++i)
        counters.NextTableCounter();
    std::printf("%s: 10,000 NextTableCounter calls: %lld ms\n", engine, (long long)t.elapsed());
    counters.Close();

    sdm.DB.eUserCode = u"BENCH (host)"_s;
    TDDSet posts;
    posts.eTableName = u"DOVIZ"_s;
    posts.Open();
    t.restart();
    for (int i = 0; i < 10000; ++i) {
        posts.Append();
        posts.FieldByName(u"KODU"_s).SetValue(u"B%1"_s.arg(i));
        posts.FieldByName(u"ADI"_s).SetValue(u"Para %1"_s.arg(i));
        posts.Post();
    }
    std::printf("%s: 10,000 posts with LOG rows: %lld ms (%d LOG rows)\n", engine,
                (long long)t.elapsed(), sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt());
    std::fflush(stdout);
    Q_UNUSED(sum)
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
