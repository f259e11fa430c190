// Figures of the own-document posting: a year of sales invoices (10,000 of 5 lines each, by
// default) posted in one run, on both kinds, next to two bare baselines on the same data, as
// ratios: one INSERT ... SELECT of all the lines from VWOMK_FATISL into the voucher lines, and
// the same per document in a transaction of its own with the document's mark (the posting's
// own shape: a document fails or stands alone), through prepared statements of the driver.
//
// Each figure is the best of a few rounds taken in turns (the machine's load swings).
//
//   bench_owndocposting [invoices [sqlite|postgres|"" [rounds]]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "owndocs/OwnDocumentPosting.h"
#include "TFDM.h"
#include "BenchTiming.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 5;
const QDate kFirst(2023, 1, 1);
int g_invoices = 10000;
int g_rounds = 3;
// The lines the posting wrote, per document in the order written, for the baseline that
// writes the same rows.
QList<QList<QVariantList>> g_written;

void fill(SqlConnection &db)
{
    {
        DbTransaction tx(db);
        int id = 0;
        for (const char *code :
             {"391.01.001", "391.01.008", "391.01.018", "391.01.026", "191.01.001", "191.01.008",
              "191.01.018", "191.01.026", "600.01", "120.01"})
            db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                    {++id, QLatin1String(code), QLatin1String(code)});
        db.exec(
            u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (1,'C1','MÜŞTERİ',10)"_s);
        db.exec(
            u"INSERT INTO STOKGRUP (KODU,ADI,MUHNHESAPID,MUHGHESAPID) VALUES ('G1','MAL',9,9)"_s);
        for (int s = 1; s <= 20; ++s)
            db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (?,?,?,'G1')"_s,
                    {s, u"S%1"_s.arg(s), u"STOK %1"_s.arg(s)});
        tx.commit();
    }
    const SqlDialect &d = db.dialect();
    // Net 100 + 10 i a line at 18 % or 8 %, so each invoice's totals are known.
    const auto net = [](int i, int l) { return 100.0 + 10 * ((i + l) % 7); };
    const auto rate = [](int l) { return l % 2 ? 8 : 18; };
    TestDb::insertInBatches(
        db,
        u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,ACIKLAMA,GTOPLAM,KDV,FIPTAL,"
        "SKODU,DURUM) VALUES "_s,
        g_invoices, [&](int i) {
            double total = 0, vat = 0;
            for (int l = 0; l < kLines; ++l) {
                total += net(i, l);
                vat += net(i, l) * rate(l) / 100;
            }
            return u"(%1,'F%1',%2,'SATIŞ',-1,1,'Satış',%3,%4,0,'01',0)"_s.arg(i + 1)
                .arg(d.dateLiteral(kFirst.addDays(i * 365 / g_invoices)))
                .arg(SqlDialect::numberLiteral(total + vat))
                .arg(SqlDialect::numberLiteral(vat));
        });
    TestDb::insertInBatches(db,
                            u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV,SRMMRKID) VALUES "_s,
                            g_invoices * kLines, [&](int k) {
                                const int i = k / kLines, l = k % kLines;
                                return u"(%1,%2,1,%3,%4,%5)"_s.arg(i + 1)
                                    .arg(1 + (i + l) % 20)
                                    .arg(SqlDialect::numberLiteral(net(i, l)))
                                    .arg(rate(l))
                                    .arg(l % 3);
                            });
}

// One posting run on a fresh company: its time, and what it wrote.
double postingRun(DbKind kind, int *vouchers, int *lines, quint64 *sent)
{
    TestCompany co(kind);
    fill(*co.secondConnection());
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"01"_s;
    TFDM dm;
    OwnDocumentPosting posting(sdm.DB);
    QElapsedTimer t;
    t.start();
    const quint64 sentBefore = sdm.DB.statementsSent();
    posting.ReadAccounts();
    const QString condition =
        OwnDocumentPosting::ListCondition(OwnDocumentPosting::Sale, u"DURUM = 0 "_s, u"01"_s,
                                          kFirst, kFirst.addYears(1), sdm.DB.dialect());
    const QList<OwnDocumentRow> rows = posting.ReadList(
        OwnDocumentPosting::ListSql(OwnDocumentPosting::Sale, condition, sdm.DB.dialect()));
    posting.StartRun(OwnDocumentPosting::Sale, u"01"_s, QString());
    posting.Run(rows);
    const double ms = t.nsecsElapsed() / 1e6;
    *sent = sdm.DB.statementsSent() - sentBefore;
    *vouchers = sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt();
    *lines = sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt();
    g_written.clear();
    QSqlQuery q = sdm.DB.exec(u"SELECT KAYITID,FISCOUNTER,ACIKLAMA,HESAPID,BORC,ALACAK,DBORC,"
                              "DALACAK,MASMER,MASMERID FROM HESAPISL ORDER BY [COUNTER]"_s);
    qint64 document = -1;
    while (q.next()) {
        if (q.value(0).toLongLong() != document) {
            document = q.value(0).toLongLong();
            g_written.append(QList<QVariantList>());
        }
        QVariantList values;
        for (int i = 0; i < 10; ++i)
            values << q.value(i);
        g_written.last() << values;
    }
    return ms;
}

QString bareLinesSql(const SqlDialect &d)
{
    return u"INSERT INTO OMK_HESAPISL (KAYITID,FISCOUNTER,ACIKLAMA,HESAPID,BORC,ALACAK,DBORC,"
           "DALACAK,MBORC,MALACAK,MASMER,MASMERID,VADE) SELECT V.FATID,1,'bare',"
           "COALESCE(V.HESAPID,V.MUHGHESAPID),0,"_s +
           d.moneyRound(u"V.NTUTAR"_s) +
           u",0,0,0,0,V.SRMMRKKODU,V.SRMMRKID,CAST(NULL AS DATE) FROM VWOMK_FATISL V"_s;
}

// One bare INSERT ... SELECT of all the lines.
double bareRun(DbKind kind)
{
    TestCompany co(kind);
    fill(*co.secondConnection());
    TFSDM &sdm = co.createSdm();
    QElapsedTimer t;
    t.start();
    DbTransaction tx(sdm.DB);
    sdm.DB.exec(bareLinesSql(sdm.DB.dialect()));
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

// The same lines per document, each with its mark in a transaction of its own.
// Not inlined, so that a profiler can count each baseline alone.
[[gnu::noinline]] double perDocumentRun(DbKind kind)
{
    TestCompany co(kind);
    fill(*co.secondConnection());
    TFSDM &sdm = co.createSdm();
    QSqlDatabase &raw = sdm.DB.database();
    QSqlQuery lines(raw), mark(raw), control(raw);
    lines.prepare(bareLinesSql(sdm.DB.dialect()) + u" WHERE V.FATID = ?"_s);
    mark.prepare(u"UPDATE FATURA SET DURUM = 1, MUHFC = 1 WHERE FATID = ?"_s);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= g_invoices; ++i) {
        lines.bindValue(0, i);
        mark.bindValue(0, i);
        if (!control.exec(u"BEGIN"_s) || !lines.exec() || !mark.exec() ||
            !control.exec(u"COMMIT"_s)) {
            std::printf("  the bare per-document posting failed: %s\n",
                        qPrintable(lines.lastError().text() + mark.lastError().text() +
                                   control.lastError().text()));
            break;
        }
    }
    return t.nsecsElapsed() / 1e6;
}

// The rows the posting wrote, per document through the driver: one prepared INSERT ...
// VALUES of its lines (one statement a line count), its mark, its commit.
[[gnu::noinline]] double sameLinesRun(DbKind kind)
{
    TestCompany co(kind);
    fill(*co.secondConnection());
    TFSDM &sdm = co.createSdm();
    QSqlDatabase &raw = sdm.DB.database();
    QHash<int, QSharedPointer<QSqlQuery>> inserts;
    QSqlQuery mark(raw), control(raw);
    mark.prepare(u"UPDATE FATURA SET DURUM = 1, MUHFC = ? WHERE FATID = ?"_s);
    QElapsedTimer t;
    t.start();
    for (const QList<QVariantList> &document : std::as_const(g_written)) {
        QSharedPointer<QSqlQuery> &insert = inserts[document.size()];
        if (!insert) {
            QStringList rows;
            for (int i = 0; i < document.size(); ++i)
                rows << u"(?,?,?,?,?,?,?,?,0,0,?,?)"_s;
            insert.reset(new QSqlQuery(raw));
            insert->prepare(u"INSERT INTO OMK_HESAPISL (KAYITID,FISCOUNTER,ACIKLAMA,HESAPID,BORC,"
                            "ALACAK,DBORC,DALACAK,MBORC,MALACAK,MASMER,MASMERID) VALUES "_s +
                            rows.join(QLatin1Char(',')));
        }
        int n = 0;
        for (const QVariantList &line : document)
            for (const QVariant &v : line)
                insert->bindValue(n++, v);
        mark.bindValue(0, document.first().at(1));
        mark.bindValue(1, document.first().at(0));
        if (!control.exec(u"BEGIN"_s) || !insert->exec() || !mark.exec() ||
            !control.exec(u"COMMIT"_s)) {
            std::printf("  the bare same-lines posting failed: %s\n",
                        qPrintable(insert->lastError().text() + mark.lastError().text() +
                                   control.lastError().text()));
            break;
        }
    }
    return t.nsecsElapsed() / 1e6;
}

void run(DbKind kind)
{
    std::printf("%s: %d sales invoices of %d lines over a year, best of %d rounds\n",
                kind == DbKind::File ? "sqlite" : "postgres", g_invoices, kLines, g_rounds);
    std::fflush(stdout);
    double postingMs = 0, bareMs = 0, perDocumentMs = 0, sameLinesMs = 0;
    int vouchers = 0, lines = 0;
    quint64 sent = 0;
    const auto best = [](double &kept, double ms) { kept = kept > 0 ? qMin(kept, ms) : ms; };
    // The rounds take turns, so that a busy moment of the machine does not fall on one only.
    for (int round = 0; round < g_rounds; ++round) {
        const double p = postingRun(kind, &vouchers, &lines, &sent);
        const double l = sameLinesRun(kind);
        const double d = perDocumentRun(kind);
        const double b = bareRun(kind);
        std::printf("  round %d: posting %.0f ms, same lines per document %.0f ms, goods lines "
                    "per document %.0f ms, bare %.0f ms\n",
                    round + 1, p, l, d, b);
        std::fflush(stdout);
        best(postingMs, p);
        best(sameLinesMs, l);
        best(perDocumentMs, d);
        best(bareMs, b);
    }
    std::printf("  posting run: %.0f ms (%d vouchers, %d lines, %.2f round trips a document)\n",
                postingMs, vouchers, lines, double(sent) / g_invoices);
    std::printf("  bare INSERT ... SELECT of the invoice lines: %.0f ms\n", bareMs);
    std::printf("  ratio: %.1f\n", bareMs > 0 ? postingMs / bareMs : 0.0);
    std::printf("  bare per document, the goods lines of the view (lines, mark, commit; "
                "prepared): %.0f ms\n",
                perDocumentMs);
    std::printf("  ratio to it: %.1f\n", perDocumentMs > 0 ? postingMs / perDocumentMs : 0.0);
    std::printf("  bare per document, the rows the posting wrote (lines, mark, commit; "
                "prepared): %.0f ms\n",
                sameLinesMs);
    std::printf("  ratio to it: %.1f\n", sameLinesMs > 0 ? postingMs / sameLinesMs : 0.0);
    BenchTiming::reportRatio(kind, u"own-document posting / bare INSERT ... SELECT"_s,
                             BenchTiming::ratio(postingMs, bareMs));
    BenchTiming::reportRatio(kind, u"own-document posting / bare per document"_s,
                             BenchTiming::ratio(postingMs, perDocumentMs));
    BenchTiming::reportRatio(kind, u"own-document posting / bare same lines per document"_s,
                             BenchTiming::ratio(postingMs, sameLinesMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    if (argc > 1)
        g_invoices = qMax(1, atoi(argv[1]));
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    if (argc > 3)
        g_rounds = qMax(1, atoi(argv[3]));
    for (DbKind kind : {DbKind::File, DbKind::Server})
        if (only.isEmpty() || only == TestDb::engineName(kind))
            run(kind);
    return 0;
}
