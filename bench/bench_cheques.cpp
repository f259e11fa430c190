// Figures of the cheque slips over 200,000 cheques and 400,000 slip lines on both kinds (every
// cheque received on one slip of 50 and collected on another): saving a slip of 50 cheques
// (the state update that leaves out what a later slip holds) beside a bare UPDATE of the same
// 50 cheques by key, and beside that UPDATE with the later-slip test written bare; the whole
// save (totals, row, states) also beside the same three steps done bare; the slip's totals
// beside a bare read of its 50 cheques; the later-slip test of a delete beside a bare read of
// the slip's lines, and beside a bare read of the lines the test must look at (each cheque's
// lines on later slips). The number of cheques may be given as the first argument (a larger
// company: `bench_cheques 1000000`).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "cheques/ChequeRules.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace {

int chequeCount = 200000;
constexpr int kPerSlip = 50;
int slipCount = chequeCount / kPerSlip; // receipt slips 1..4000, collections 4001..8000

void line(const char *engine, const char *what, qint64 form, qint64 plain)
{
    std::printf("%s: %-40s %8.2f ms   bare %8.2f ms   ratio %5.2f\n", engine, what, form / 1e6,
                plain / 1e6, plain > 0 ? double(form) / double(plain) : 0.0);
    BenchTiming::reportRatio(engine, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(form), double(plain)));
}

// The best of a few runs, each in a transaction that is rolled back.
qint64 timed(TSarvonaDB &db, const std::function<void()> &run)
{
    qint64 best = -1;
    for (int i = 0; i < 5; ++i) {
        DbTransaction tx(db);
        QElapsedTimer t;
        t.start();
        run();
        const qint64 n = t.nsecsElapsed();
        tx.rollback();
        if (best < 0 || n < best)
            best = n;
    }
    return best;
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TSarvonaDB &db = sdm.DB;
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s: %d cheques, %d slips, %d slip lines\n", engine, chequeCount, 2 * slipCount,
                2 * chequeCount);
    {
        DbTransaction tx(db);
        TestDb::insertInBatches(
            db, u"INSERT INTO CEK (CEKID,TUR,VADE,CEKNO,TUTAR,DURUM,BANKAID) VALUES "_s,
            chequeCount, [](int i) {
                return u"(%1,'MUSTERI CEKI','2027-%2-%3','%4',%5,'ODENDI',%6)"_s.arg(i + 1)
                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(100000 + i)
                    .arg(100 + i % 900)
                    .arg(i % 10);
            });
        TestDb::insertInBatches(
            db, u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,CARIID2,DURUM) VALUES "_s,
            2 * slipCount, [](int i) {
                return u"(%1,'%2','2026-06-01',%3,-7,0)"_s.arg(i + 1)
                    .arg(i < slipCount ? u"GIRIS"_s : u"TAHSI"_s)
                    .arg(10 + i % 50);
            });
        // Line n of the receipts holds cheque n; the collections hold them again.
        TestDb::insertInBatches(db, u"INSERT INTO CEKISL (CEKISLID,CEKID,CEKBORDROID) VALUES "_s,
                                2 * chequeCount, [](int i) {
                                    const int cheque = i % chequeCount;
                                    const int slip =
                                        cheque / kPerSlip + 1 + (i >= chequeCount ? slipCount : 0);
                                    return u"(%1,%2,%3)"_s.arg(i + 1).arg(cheque + 1).arg(slip);
                                });
        tx.commit();
    }
    if (kind == DbKind::Server)
        db.exec(u"ANALYZE"_s);

    // A receipt slip in the middle: every cheque of it stands on a later collection, so the
    // save writes nothing (the later slip's state wins); a collection slip has no later one
    // and writes all 50.
    const qint64 receipt = slipCount / 2, collection = slipCount + slipCount / 2;
    QStringList ids;
    for (int i = 0; i < kPerSlip; ++i)
        ids << QString::number((receipt - 1) * kPerSlip + i + 1);
    const QString bareUpdate =
        u"UPDATE CEK SET DURUM='ODENDI', EKBILGI3='HESAP' WHERE CEKID IN ("_s + ids.join(u',') +
        u")"_s;
    const qint64 bare = timed(db, [&] { db.exec(bareUpdate); });
    // The states wait on the server for the save's COMMIT, which the runs here roll back:
    // they are sent at the end of each run, as that COMMIT would carry them.
    const auto setStates = [&](qint64 slip, const QString &kind) {
        ChequeRules::SetStates(db, slip, kind, u"HESAP"_s);
        WriteBatch(db).send();
    };
    const qint64 heldLater = timed(db, [&] { setStates(receipt, u"GIRIS"_s); });
    const qint64 latest = timed(db, [&] { setStates(collection, u"TAHSILAT"_s); });
    line(engine, "save, slip of 50 (a later slip holds them)", heldLater, bare);
    line(engine, "save, slip of 50 (the latest slip)", latest, bare);
    // The UPDATE by key leaves out what the save must also look at, each cheque's lines on
    // later slips: the same UPDATE with that test written bare beside both.
    const auto bareWithLaterTest = [&](qint64 slip) {
        return timed(db, [&] {
            // A later line counts where its slip's head is there, as in the save.
            db.exec(bareUpdate +
                    u" AND NOT EXISTS (SELECT 1 FROM CEKISL CI JOIN CEKBORDRO CB ON "
                    "CB.CEKBORDROID = CI.CEKBORDROID WHERE CI.CEKID = CEK.CEKID AND "
                    "CB.CEKBORDROID > "_s +
                    QString::number(slip) + u")"_s);
        });
    };
    line(engine, "save (a later slip holds them) / bare with the later test", heldLater,
         bareWithLaterTest(receipt));
    line(engine, "save (the latest slip) / bare with the later test", latest,
         bareWithLaterTest(collection));
    // The whole save of the slip: its totals, its row and the states.
    const qint64 wholeSave = timed(db, [&] {
        const ChequeRules::Totals t = ChequeRules::SlipTotals(db, collection, QDate(2026, 6, 1));
        db.exec(u"UPDATE CEKBORDRO SET TOPLAM=?, VADE=?, DOVIZKODU=?, DOVIZTUTAR=? "
                "WHERE CEKBORDROID=?"_s,
                {t.toplam, t.vade, t.dovizKodu, t.dovizTutar, collection});
        setStates(collection, u"TAHSILAT"_s);
    });
    line(engine, "save with totals and row, slip of 50", wholeSave, bare);

    const QString bareRead =
        u"SELECT TUTAR, DOVIZKODU, DOVIZTUTAR, VADE FROM CEK WHERE CEKID IN ("_s + ids.join(u',') +
        u")"_s;
    const auto readAll = [&](const QString &sql) {
        QSqlQuery q = db.exec(sql);
        while (q.next())
            q.value(0);
    };
    // The bare UPDATE above neither reads the cheques nor writes the slip's row: the same
    // three steps bare beside the whole save.
    line(engine, "save with totals and row / bare read, row, states", wholeSave, timed(db, [&] {
             readAll(bareRead);
             db.exec(u"UPDATE CEKBORDRO SET TOPLAM=25000, VADE='2027-06-15', DOVIZKODU='', "
                     "DOVIZTUTAR=0 WHERE CEKBORDROID="_s +
                     QString::number(collection));
             db.exec(bareUpdate);
         }));
    line(engine, "totals of a slip of 50",
         timed(db, [&] { ChequeRules::SlipTotals(db, collection, QDate(2026, 6, 1)); }),
         timed(db, [&] { readAll(bareRead); }));
    const qint64 laterTest = timed(db, [&] { ChequeRules::LaterSlipOf(db, receipt); });
    line(engine, "later-slip test of a delete", laterTest, timed(db, [&] {
             readAll(u"SELECT CEKID FROM CEKISL WHERE CEKBORDROID="_s + QString::number(receipt));
         }));
    // The test must also look up each cheque's lines on later slips: that bare beside it.
    line(engine, "later-slip test / bare later lines", laterTest, timed(db, [&] {
             readAll(u"SELECT CI.CEKBORDROID FROM CEKISL L JOIN CEKISL CI ON CI.CEKID = L.CEKID "
                     "WHERE L.CEKBORDROID=%1 AND CI.CEKBORDROID>%1"_s.arg(receipt));
         }));
    line(engine, "bank's number test",
         timed(db, [&] { ChequeRules::CheckNumberFree(db, 1, 3, u"x"_s); }),
         timed(db, [&] { readAll(u"SELECT CEKID FROM CEK WHERE CEKID=1"_s); }));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerCompanySchema();
    if (argc > 1 && QByteArray(argv[1]).toInt() >= 2 * kPerSlip) {
        chequeCount = QByteArray(argv[1]).toInt() / kPerSlip * kPerSlip;
        slipCount = chequeCount / kPerSlip;
    }
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
