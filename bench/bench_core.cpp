// Figures of the data core on both kinds: opening a 100,000-row list and reading its first
// 50 rows, 10,000 table counters, 10,000 posts that each write a LOG row; each beside bare
// statements doing the same work, as a ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "BenchTiming.h"
#include "TestDb.h"
#include "data/Counters.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCounters = 10000;
constexpr int kPosts = 10000;

void coreLine(DbKind kind, const QString &work, qint64 figureNs, qint64 bareNs)
{
    std::printf("%s: %s: %.1f ms, bare %.1f ms, ratio %.2f\n",
                kind == DbKind::File ? "sqlite" : "postgres", qPrintable(work), figureNs / 1e6,
                bareNs / 1e6, BenchTiming::ratio(double(figureNs), double(bareNs)));
    BenchTiming::reportRatio(kind, work, BenchTiming::ratio(double(figureNs), double(bareNs)));
}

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
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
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
    const QString listSql = sdm.DB.dialect().adaptSql(list.CommandText);
    list.Close();
    // Warm, best of five on both sides: the list's statement, its first 50 rows read.
    const qint64 listNs = BenchTiming::bestNs(5, [&] {
        TDDSet l;
        l.eTableName = u"DOVIZISL"_s;
        l.eOrder = u"DOVIZISLID"_s;
        l.Open();
        for (int i = 0; i < 50 && !l.Eof(); ++i, l.Next())
            sum += l.FieldByName(u"KUR1"_s).AsFloat();
    });
    const qint64 listBare = BenchTiming::bestNs(5, [&] {
        QSqlQuery q(sdm.DB.database());
        q.setForwardOnly(true);
        q.exec(listSql);
        for (int i = 0; i < 50 && q.next(); ++i)
            sum += q.value(u"KUR1"_s).toDouble();
    });
    // The list reads a block of rows at its opening (a grid's first screen and more), every
    // column of each kept, the dates (text on the file kind) read as dates: the same by hand.
    // TARIH is a date-time column, which the list reads as a moment of the local zone: the
    // second form reads each so.
    const int block = TDDSet().FetchBlock;
    const auto blockKept = [&](auto dateOf) {
        return BenchTiming::bestNs(5, [&] {
            QSqlQuery q(sdm.DB.database());
            q.setForwardOnly(true);
            q.exec(listSql);
            const QSqlRecord record = q.record();
            const int columns = record.count(), kur1 = record.indexOf(u"KUR1"_s),
                      date = record.indexOf(u"TARIH"_s);
            QList<QVariantList> rows;
            for (int i = 0; i < block && q.next(); ++i) {
                QVariantList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) {
                    QVariant v = q.value(c);
                    if (c == date && v.typeId() == QMetaType::QString)
                        v = dateOf(v.toString());
                    row << v;
                }
                rows << row;
            }
            for (int i = 0; i < 50 && i < rows.size(); ++i)
                sum += rows.at(i).at(kur1).toDouble();
        });
    };
    const qint64 listBlock =
        blockKept([](const QString &s) { return QDate::fromString(s, Qt::ISODate); });
    const qint64 listMoments =
        blockKept([](const QString &s) { return QDateTime::fromString(s, Qt::ISODate); });
    coreLine(kind, u"open a 100,000-row list, read 50 rows / bare SELECT"_s, listNs, listBare);
    coreLine(kind, u"open a 100,000-row list, read 50 rows / bare, a block of rows kept"_s, listNs,
             listBlock);
    coreLine(kind, u"open a 100,000-row list, read 50 rows / bare, a block kept, moments"_s, listNs,
             listMoments);

    TDDSet counters;
    counters.eTableName = u"DOVIZISL"_s;
    counters.Open();
    t.restart();
    for (int i = 0; i < kCounters; ++i)
        counters.NextTableCounter();
    const qint64 counterNs = t.nsecsElapsed();
    std::printf("%s: 10,000 NextTableCounter calls: %lld ms\n", engine,
                (long long)(counterNs / 1000000));
    counters.Close();
    // The least a counter is: its row raised by one. The program must also keep the number
    // above the table's highest key (a key written past the counter): the same statement.
    const QString series = u"BENCHSERIE"_s;
    const QString name = sdm.DB.dialect().quoteIdentifier(u"TABLENAME"_s);
    sdm.DB.exec(u"INSERT INTO SAYACLAR (%1,SIRANO) VALUES ('BENCHSERIE',1)"_s.arg(name));
    const qint64 counterBare = BenchTiming::bestNs(1, [&] {
        QSqlQuery q(sdm.DB.database());
        q.prepare(
            u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE %1 = ? RETURNING SIRANO - 1"_s.arg(
                name));
        for (int i = 0; i < kCounters; ++i) {
            q.addBindValue(series);
            q.exec();
            q.next();
        }
    });
    const QString drawSql = Counters::drawSql(sdm.DB.dialect(), u"DOVIZISL"_s,
                                              Counters::numberedKey(u"DOVIZISL"_s), u"1"_s);
    const qint64 counterSame = BenchTiming::bestNs(1, [&] {
        const QString text = sdm.DB.dialect().adaptSql(drawSql);
        for (int i = 0; i < kCounters; ++i) {
            QSqlQuery q(sdm.DB.database());
            q.exec(text);
            q.next();
        }
    });
    coreLine(kind, u"10,000 table counters / bare UPDATE ... RETURNING"_s, counterNs, counterBare);
    coreLine(kind, u"10,000 table counters / bare same statement"_s, counterNs, counterSame);

    sdm.DB.eUserCode = u"BENCH (host)"_s;
    TDDSet posts;
    posts.eTableName = u"DOVIZ"_s;
    posts.Open();
    t.restart();
    for (int i = 0; i < kPosts; ++i) {
        posts.Append();
        posts.FieldByName(u"KODU"_s).SetValue(u"B%1"_s.arg(i));
        posts.FieldByName(u"ADI"_s).SetValue(u"Para %1"_s.arg(i));
        posts.Post();
    }
    const qint64 postNs = t.nsecsElapsed();
    std::printf("%s: 10,000 posts with LOG rows: %lld ms (%d LOG rows)\n", engine,
                (long long)(postNs / 1000000),
                sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt());
    // The same rows by hand: each card and its LOG row, each statement on its own as a post
    // outside a transaction sends them, both prepared once.
    const SqlDialect &d = sdm.DB.dialect();
    const qint64 postBare = BenchTiming::bestNs(1, [&] {
        QSqlQuery card(sdm.DB.database()), log(sdm.DB.database());
        card.prepare(u"INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"_s);
        log.prepare(d.adaptSql(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,"
                               "DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"_s));
        for (int i = 0; i < kPosts; ++i) {
            const QString code = u"H%1"_s.arg(i);
            log.addBindValue(QDate::currentDate());
            log.addBindValue(QTime::currentTime().toString(u"HH:mm:ss"_s));
            log.addBindValue(u"BENCH (host)"_s);
            log.addBindValue(u"EKLE"_s);
            log.addBindValue(u"DOVIZ"_s);
            log.addBindValue(code);
            log.addBindValue(u"BP : "_s);
            log.addBindValue(u"KODU      : "_s + code + u"\rADI       : Para %1\r"_s.arg(i));
            log.exec();
            card.addBindValue(code);
            card.addBindValue(u"Para %1"_s.arg(i));
            card.exec();
        }
    });
    coreLine(kind, u"10,000 posts with LOG rows / bare prepared INSERTs"_s, postNs, postBare);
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
