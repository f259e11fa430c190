// Figures of the current accounts over 2,000 cards and 1,000,000 movements on both kinds, each
// beside a bare statement that gives the same rows, as a ratio: the balances of the shown
// rows (one statement a block of rows, as the card list's balance columns read them, and one
// read a card) beside one GROUP BY over every card, and the read a card beside the bare sums
// of each card's movements, one statement a card; the card window's statement of a card
// with 20,000 movements beside a bare read of the same rows (its first value, and every
// value); the daily cash summary over a year of a box with 100,000 movements beside the bare
// GROUP BY TARIH of its rows.
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "dm/CariBalance.h"
#include "TFDM.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/DbError.h"
#include "accounts/AccountsSchema.h"
#include "accounts/TFCari.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCards = 2000;
constexpr int kMovements = 1000000;
constexpr int kStatementRows = 20000; // card 1
constexpr int kBox = 2001;            // every tenth movement: 100,000
constexpr int kYear = 2026;

void line(const char *engine, const char *what, qint64 form, qint64 plain)
{
    std::printf("%s: %-44s %9.2f ms   bare %9.2f ms   ratio %6.2f\n", engine, what, form / 1e6,
                plain / 1e6, plain > 0 ? double(form) / double(plain) : 0.0);
    BenchTiming::reportRatio(engine, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(form), double(plain)));
}

// The best of three runs.
qint64 timed(const std::function<void()> &run)
{
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        const qint64 n = t.nsecsElapsed();
        if (best < 0 || n < best)
            best = n;
    }
    return best;
}

int readAll(SqlConnection &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    int n = 0;
    while (q.next()) {
        q.value(0);
        ++n;
    }
    return n;
}

void fill(TFSDM &sdm)
{
    DbTransaction tx(sdm.DB);
    TestDb::insertInBatches(sdm.DB,
                            u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,DOVIZ) VALUES "_s,
                            kCards + 5, [&sdm](int i) {
                                const bool box = i >= kCards;
                                return u"(%1,'%2%3','%4 %3','%5','%6')"_s.arg(i + 1)
                                    .arg(box ? u"K"_s : u"C"_s)
                                    .arg(i + 1, 5, 10, QLatin1Char('0'))
                                    .arg(box ? u"KASA"_s : u"CARI"_s)
                                    .arg(box ? u"KASA"_s : u"CARI"_s)
                                    .arg(sdm.MainCurrency);
                            });
    const QDate first(kYear, 1, 1);
    TestDb::insertInBatches(
        sdm.DB,
        u"INSERT INTO CARIISL (CARIISLID,CARIID,CARIID2,TARIH,VADE,EVRAKNO,ISLTUR,BORC,ALACAK,"
        "DBORC,DALACAK,SKODU,DURUM) VALUES "_s,
        kMovements, [&first](int i) {
            const int card = i < kStatementRows ? 1 : 2 + i % (kCards - 1);
            const int box = i % 10 == 0 ? kBox : kBox + 1 + i % 4;
            // (i + i / 10) spreads every tenth movement, the box's, over all 365 days too.
            const QString day = first.addDays((i + i / 10) % 365).toString(Qt::ISODate);
            const bool collection = i % 3 != 0;
            return u"(%1,%2,%3,'%4','%4','E%1','KASA',%5,%6,0,0,'01',0)"_s.arg(i + 1)
                .arg(card)
                .arg(box)
                .arg(day)
                .arg(collection ? 0 : 10 + i % 90)
                .arg(collection ? 5 + i % 40 : 0);
        });
    tx.commit();
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    SqlConnection &db = sdm.DB;
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    sdm.UserBranchCode = u"01"_s;
    fill(sdm);
    db.exec(u"ANALYZE"_s);

    // The balances of the shown rows as the card list reads them: one statement for each
    // block of rows the list fetches; beside it the older way, one read a card.
    const qint64 groupBy = timed([&] {
        readAll(db, u"SELECT CARIID, SUM(BORC), SUM(ALACAK), SUM(DBORC), SUM(DALACAK) FROM "
                    "CARIISLEM WHERE CARIID BETWEEN 1 AND %1 GROUP BY CARIID"_s.arg(kCards));
    });
    const int block = TDDSet(nullptr, u"block"_s).FetchBlock;
    line(engine, "balances of 2,000 shown cards", timed([&] {
             for (int first = 1; first <= kCards; first += block) {
                 QList<qint64> ids;
                 for (int id = first; id < first + block && id <= kCards; ++id)
                     ids << id;
                 CariBalance::ReadMany(db, ids);
             }
         }),
         groupBy);
    const qint64 oneByOne = timed([&] {
        for (int id = 1; id <= kCards; ++id)
            CariBalance::Read(db, QString::number(id));
    });
    line(engine, "balances of 2,000 cards, one read a card", oneByOne, groupBy);
    // A read a card is a statement a card: beside it the bare sums of each card's own
    // movements, one statement a card.
    line(engine, "one read a card / bare sums a card", oneByOne, timed([&] {
             for (int id = 1; id <= kCards; ++id)
                 readAll(db, u"SELECT SUM(BORC), SUM(ALACAK), SUM(DBORC), SUM(DALACAK) FROM "
                             "CARIISL WHERE CARIID = %1"_s.arg(id));
         }));
    // The bare sums read the card's own movements only; a read of a card must read every
    // source that can hold the card (both sides of the movements, the invoices that are not
    // cancelled, both sides of the cheque slips, the self-employment receipts), each through
    // the card's index: the same work bare, one statement a card.
    line(engine, "one read a card / bare sums of its sources a card", oneByOne, timed([&] {
             for (int id = 1; id <= kCards; ++id)
                 readAll(
                     db,
                     u"SELECT (SELECT COALESCE(SUM(BORC) - SUM(ALACAK), 0) FROM CARIISL WHERE "
                     "CARIID = %1) + (SELECT COALESCE(SUM(ALACAK) - SUM(BORC), 0) FROM "
                     "CARIISL WHERE CARIID2 = %1) + (SELECT COALESCE(SUM(CASE WHEN TUR = 1 "
                     "THEN -GTOPLAM ELSE GTOPLAM END), 0) FROM FATURA WHERE CARIID = %1 AND "
                     "FIPTAL = 0) + (SELECT COALESCE(SUM(CASE WHEN TIP IN ('CIKIS','TAHSI') "
                     "THEN TOPLAM ELSE -TOPLAM END), 0) FROM CEKBORDRO WHERE CARIID = %1) + "
                     "(SELECT COALESCE(SUM(CASE WHEN TIP IN ('CIKIS','TAHSI') THEN -TOPLAM "
                     "ELSE TOPLAM END), 0) FROM CEKBORDRO WHERE CARIID2 = %1) - (SELECT "
                     "COALESCE(SUM(ALINANTOPLAM), 0) FROM SMMAKBUZ WHERE CARIID = %1)"_s.arg(id));
         }));

    // The card window's statement of card 1 over the year.
    {
        TFCari f;
        f.resize(1000, 700);
        f.show();
        QApplication::processEvents();
        f.SetFilterText(u"KODU"_s, u"C00001"_s);
        f.RequeryList();
        f.DTPBas->setDate(QDate(kYear, 1, 1));
        f.DTPSon->setDate(QDate(kYear, 12, 31));
        int shown = 0;
        const qint64 window = timed([&] {
            f.DetayGoster();
            QApplication::processEvents();
            shown = f.qHareket->RecordCount();
        });
        // The same statement with the card's id in place of the list's parameter.
        const QString statement =
            QString(f.qHareket->CommandText).replace(u":CARIID"_s, QString::number(1));
        int bareRows = 0;
        const qint64 plain = timed([&] { bareRows = readAll(db, statement); });
        line(engine, qPrintable(u"statement of %1 rows (bare %2)"_s.arg(shown).arg(bareRows)),
             window, plain);
        // The window reads every column of every row: beside a bare read of every value.
        const int columns = f.qHareket->FieldCount();
        const qint64 everyValue = timed([&] {
            QSqlQuery q = db.exec(statement);
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    q.value(c);
        });
        line(engine, qPrintable(u"statement, every one of %1 values read"_s.arg(columns)), window,
             everyValue);
    }

    // The daily cash summary over the year beside the bare daily sums of the box's rows.
    const QDate from(kYear, 1, 1), to(kYear, 12, 31);
    dm.EnsureCalendarDays(from, to);
    int days = 0;
    const qint64 summary = timed([&] { days = readAll(db, KasaOzet::Sql(db, kBox, from, to)); });
    int groups = 0;
    const qint64 plain = timed([&] {
        groups =
            readAll(db, u"SELECT TARIH, SUM(BORC), SUM(ALACAK) FROM CARIISLEM WHERE CARIID = "
                        "%1 AND TARIH BETWEEN %2 AND %3 GROUP BY TARIH"_s.arg(kBox)
                            .arg(db.dialect().dateLiteral(from), db.dialect().dateLiteral(to)));
    });
    line(engine, qPrintable(u"KASA_OZET, %1 days (bare %2)"_s.arg(days).arg(groups)), summary,
         plain);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanyForms();
    try {
        run(DbKind::File);
        run(DbKind::Server);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n%s\n%s\n", qPrintable(e.userText()), qPrintable(e.engineText()),
                     qPrintable(e.statement().left(400)));
        return 1;
    }
    return 0;
}
