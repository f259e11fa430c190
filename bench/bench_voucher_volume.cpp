// Figures of the voucher save on a company that holds a million voucher heads, next to the
// same save on an empty company, on both kinds. On the server kind also next to two bare
// saves of the same rows sent by hand, with the statements each save sends to the engine:
// - the plain one: BEGIN, the head, one insert of its ten lines, COMMIT, a trip each;
// - the careful one, which does the save's job where several workstations save at once: it
//   takes the numbering lock and asks the save's own check (the number free, the last
//   journal date, the accounts' locks) before it writes, in the two trips a hand-written
//   program needs (BEGIN, the lock and the check / the head, the lines and COMMIT).
// Both are timed in a loop of their own and in turns with the window's save, each right
// after a voucher's entry, so that all meet the same machine and server.
//
// "The save" is the window's save alone, as "Kaydet ve Yeni" runs it (the window stays on the
// voucher); the plain "Kaydet" also takes the window back to its list, which is widget work
// after the commit and is shown beside it.
//
// The big company is generated in the database (a recursive query on the file kind,
// generate_series on the server): several years of heads, two lines each, the older ones
// journal-numbered, three kinds and two branches. It is filled before the program's
// connection opens, so that the figures include what the program does at its start.
//
//   bench_voucher_volume [heads [sqlite|postgres]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "LedgerForms.h"
#include "db/LiteralWriter.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeads = 1000000;
constexpr int kVouchers = 80; // saved and timed on each company, half of them by each road
constexpr int kLines = 10;

void prepare(SqlConnection &db)
{
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
            "(2,'600.01.001','SATISLAR',1)"_s);
    db.exec(
        u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','SAHIL')"_s);
}

// The calling thread's CPU time in milliseconds: what the program itself spends, apart from
// waiting on the engine, and less moved by other work on the machine than the wall time.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures
{
    double entryMs = 0;    // a new voucher and its lines typed in, median
    double saveMs = 0;     // the save ("Kaydet ve Yeni": the window stays on the voucher), median
    double listMs = 0;     // the save with the window's return to its list ("Kaydet"), median
    double saveCpuMs = 0;  // the save's CPU time in this thread, median
    double statements = 0; // sent to the engine by one save, on average
    double batchedMs = 0;  // server: the same voucher sent by hand in four statements, median
    double batchedCpuMs = 0;
    double carefulMs = 0; // server: sent by hand with the lock and the number check, median
    double carefulCpuMs = 0;
    // Server: the save and the two bare saves taken in turns, medians.
    double inTurnMs = 0;
    double carefulInTurnMs = 0;
    double plainInTurnMs = 0;
    QString bareShape; // what the bare save writes
};

// The rows of one saved voucher as its save wrote them: the columns its dataset writes
// and their values read back, ready to be sent again as one INSERT under other keys.
class BareRows
{
public:
    BareRows(SqlConnection &db, const TDDSet &set, const QString &where, qint64 counter)
        : m_dialect(db.dialect())
    {
        QStringList names;
        QList<ColumnType> types;
        for (int i = 0; i < set.FieldCount(); ++i) {
            const TField &f = set.Fields(i);
            if (f.Kind == FieldKind::Data && f.Stored) {
                names << f.FieldName;
                types << f.DataType;
            }
        }
        m_names = names;
        QStringList quoted;
        for (const QString &n : names)
            quoted << m_dialect.quoteIdentifier(n);
        const QString table = set.TableNameFind().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        m_head = u"INSERT INTO %1 (%2) VALUES "_s.arg(m_dialect.quoteIdentifier(table),
                                                      quoted.join(QLatin1Char(',')));
        QSqlQuery q = db.exec(
            u"SELECT %1 FROM %2 WHERE %3%4"_s.arg(names.join(QLatin1Char(',')), table, where)
                .arg(counter));
        while (q.next())
            for (int c = 0; c < names.size(); ++c)
                m_values << db.toStored(SqlConnection::fromStored(q.value(c), types.at(c)),
                                        types.at(c));
    }
    int columns() const { return int(m_names.size()); }
    int rows() const { return int(m_values.size() / m_names.size()); }
    // Every row, with the columns named in `keys` given other (stored) values.
    QString insert(const QHash<QString, QVariant> &keys) const
    {
        QVariantList values = m_values;
        for (qsizetype c = 0; c < m_names.size(); ++c) {
            const auto it = keys.constFind(m_names.at(c));
            if (it != keys.constEnd())
                for (qsizetype v = c; v < values.size(); v += m_names.size())
                    values[v] = *it;
        }
        return m_head + LiteralWriter::rows(m_dialect, values, m_names.size());
    }

private:
    const SqlDialect &m_dialect;
    QStringList m_names;
    QString m_head;
    QVariantList m_values; // row by row
};

Figures measure(TestCompany &co, int heads)
{
    Figures f;
    {
        auto db = co.secondConnection();
        prepare(*db);
        if (heads > 0) {
            QElapsedTimer t;
            t.start();
            VoucherVolume::fill(*db, heads);
            std::printf("  %d heads and %d lines generated in %.1f s\n", heads, 2 * heads,
                        t.elapsed() / 1000.0);
        }
    }
    QElapsedTimer opening;
    opening.start();
    TFSDM &sdm = co.createSdm();
    const qint64 openMs = opening.elapsed();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"02"_s;
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    if (heads > 0)
        std::printf("  the program's connection opened in %lld ms\n", (long long)openMs);

    TFMUHFIS form;
    form.show();
    QApplication::processEvents();
    std::vector<double> entry, save, saveCpu, withList;
    quint64 statements = 0;
    QElapsedTimer t;
    // A new voucher and its lines typed in, as a user does before each save.
    const auto enter = [&form] {
        form.AEkleExecute();
        for (int l = 0; l < kLines; ++l) {
            const bool debit = l % 2 == 0;
            form.AppendLine({{u"KODU"_s, debit ? u"100.01.001"_s : u"600.01.001"_s},
                             {debit ? u"BORC"_s : u"ALACAK"_s, 10.0 + l / 2}});
        }
    };
    for (int v = 0; v < kVouchers; ++v) {
        t.start();
        enter();
        entry.push_back(t.nsecsElapsed() / 1e6);
        const quint64 before = sdm.DB.statementsSent();
        // Every other voucher is saved as "Kaydet ve Yeni" does it, the window staying on the
        // voucher: that is the save alone. The others go back to the list as "Kaydet" does,
        // which adds the page change to the same save.
        const bool andNew = v % 2 == 0;
        form.SaveAndNew = andNew;
        const double cpu = threadCpuMs();
        t.start();
        const bool saved = form.AKaydetExecute();
        const double ms = t.nsecsElapsed() / 1e6;
        if (andNew)
            saveCpu.push_back(threadCpuMs() - cpu);
        form.SaveAndNew = false;
        if (!saved) {
            std::printf("  voucher %d was not saved\n", v + 1);
            return f;
        }
        (andNew ? save : withList).push_back(ms);
        statements += sdm.DB.statementsSent() - before;
    }
    f.entryMs = median(entry);
    f.saveMs = median(save);
    f.saveCpuMs = median(saveCpu);
    f.listMs = median(withList);
    f.statements = double(statements) / kVouchers;

    if (co.kind() == DbKind::Server) {
        // The bare save: the rows the save wrote (the last voucher's head and lines, every
        // column the save writes, with the same values), under keys and a number of their
        // own, as literal statements, one round trip each, on the same connection.
        const qint64 last = sdm.DB.scalar(u"SELECT MAX([COUNTER]) FROM FIS"_s).toLongLong();
        const BareRows head(sdm.DB, *form.ListDataSet(), u"[COUNTER]="_s, last);
        const BareRows lines(sdm.DB, *form.LinesDataSet(), u"FISCOUNTER="_s, last);
        f.bareShape = u"a head of %1 columns, %2 lines of %3"_s.arg(head.columns())
                          .arg(lines.rows())
                          .arg(lines.columns());
        QSqlQuery q(sdm.DB.database());
        std::vector<double> batched, batchedCpu, careful, carefulCpu;
        // The numbering lock and the number check as a hand-written program sends them.
        const QString lock =
            u"WITH L AS (SELECT 1 FROM SAYACLAR WHERE TABLENAME='MUHFIS NUMARA KILIDI' FOR UPDATE) "
            "INSERT INTO SAYACLAR (TABLENAME,SIRANO) SELECT 'MUHFIS NUMARA KILIDI',0 WHERE NOT "
            "EXISTS (SELECT 1 FROM L) ON CONFLICT (TABLENAME) DO UPDATE SET SIRANO = "
            "SAYACLAR.SIRANO"_s;
        // The number check as the save asks it: the last journal date, whether the number is
        // held in the branch, and the locks of the voucher's two accounts on its date, in one
        // statement prepared once on the connection (as the save's is) and run with the
        // voucher's values.
        QString accountLocks;
        for (int a = 0; a < 2; ++a)
            accountLocks +=
                u", CASE WHEN EXISTS (SELECT 1 FROM HSPKILIT WHERE KILITTARIHI >= $4 "
                "AND HSPKODUBAS <= $%1 AND HSPKODUSON >= $%1) THEN 1 ELSE 0 END"_s.arg(5 + a);
        if (!q.exec(u"PREPARE bare_check AS SELECT (SELECT MAX(TARIH) FROM FIS WHERE YEVNO IS "
                    "NOT NULL AND YEVNO<>''), CASE WHEN EXISTS (SELECT 1 FROM FIS WHERE SKODU "
                    "LIKE $1 AND COUNTER<>$2 AND FISNO=$3) THEN 1 ELSE 0 END"_s +
                    accountLocks))
            std::printf("  the bare check was refused: %s\n", qPrintable(q.lastError().text()));
        const QString checkValues = u"'%1','100.01.001 KASA','600.01.001 SATISLAR')"_s.arg(
            QDate::currentDate().toString(Qt::ISODate));
        // Every result of a query of several statements, each checked.
        const auto runAll = [&q](const QString &text, int results) {
            bool ok = q.exec(text);
            for (int i = 1; ok && i < results; ++i)
                ok = q.nextResult();
            if (!ok)
                std::printf("  the bare save failed: %s\n", qPrintable(q.lastError().text()));
            return ok;
        };
        // A bare save of the voucher's rows under a key and number of their own: its texts,
        // written before it is timed.
        struct BareTexts
        {
            QString first, second; // the head and the lines, or the check and the writes
        };
        // `number`: the voucher's number, as text.
        const auto carefulTexts = [&](qint64 key, const QString &number) {
            return BareTexts{u"BEGIN;\n"_s + lock +
                                 u";\nEXECUTE bare_check('02%','%1',%2,"_s.arg(key).arg(
                                     SqlDialect::quote(number)) +
                                 checkValues,
                             head.insert({{u"COUNTER"_s, key}, {u"FISNO"_s, number}}) + u";\n"_s +
                                 lines.insert({{u"FISCOUNTER"_s, key}, {u"COUNTER"_s, 0}}) +
                                 u";\nCOMMIT"_s};
        };
        const auto carefulSave = [&](const BareTexts &texts) {
            if (runAll(texts.first, 3) && q.next() && q.value(1).toInt() == 0)
                runAll(texts.second, 3);
            else
                q.exec(u"ROLLBACK"_s);
        };
        // The plain bare save: BEGIN, the head, the lines, COMMIT, a trip each.
        const auto plainTexts = [&](qint64 key, const QString &number) {
            // The lines go with the key the save sent, 0: the table numbers them.
            return BareTexts{head.insert({{u"COUNTER"_s, key}, {u"FISNO"_s, number}}),
                             lines.insert({{u"FISCOUNTER"_s, key}, {u"COUNTER"_s, 0}})};
        };
        const auto plainSave = [&](const BareTexts &texts) {
            q.exec(u"BEGIN"_s);
            if (!q.exec(texts.first) || !q.exec(texts.second))
                std::printf("  the bare save failed: %s\n", qPrintable(q.lastError().text()));
            if (!q.exec(u"COMMIT"_s))
                std::printf("  the bare save failed\n");
        };
        // The window's save and both bare saves taken in turns, each right after a voucher
        // was typed in the window (its reads of rates and locks; a bare save's voucher is
        // then saved untimed): all meet the same state of the server and the same load of
        // the machine, which drifts from loop to loop. It runs before the bare saves alone,
        // with numbers and keys every other one above the window's: the window draws the
        // highest and one at the entry, which stays free.
        std::vector<double> inTurn, carefulInTurn, plainInTurn;
        form.SaveAndNew = true;
        for (int v = 0; v < 3 * kVouchers / 2; ++v) {
            const int turn = v % 3; // the window's save, the careful bare one, the plain one
            const qint64 key = 9500000 + 2 * v;
            const QString number = QString::number(5000000 + 2 * v);
            const BareTexts texts = turn == 1 ? carefulTexts(key, number) : plainTexts(key, number);
            enter();
            t.start();
            if (turn > 0) {
                if (turn == 1)
                    carefulSave(texts);
                else
                    plainSave(texts);
                (turn == 1 ? carefulInTurn : plainInTurn).push_back(t.nsecsElapsed() / 1e6);
                t.start();
            }
            const bool saved = form.AKaydetExecute();
            if (turn == 0)
                inTurn.push_back(t.nsecsElapsed() / 1e6);
            if (!saved)
                std::printf("  voucher %d of the turns was not saved\n", v + 1);
        }
        form.SaveAndNew = false;
        for (int v = 0; v < kVouchers; ++v) {
            const qint64 counter = 9000000 + 2 * v;
            const BareTexts plain = plainTexts(counter, u"B%1"_s.arg(v));
            double cpu = threadCpuMs();
            t.start();
            plainSave(plain);
            batched.push_back(t.nsecsElapsed() / 1e6);
            batchedCpu.push_back(threadCpuMs() - cpu);

            const BareTexts texts = carefulTexts(counter + 1, u"C%1"_s.arg(v));
            cpu = threadCpuMs();
            t.start();
            carefulSave(texts);
            careful.push_back(t.nsecsElapsed() / 1e6);
            carefulCpu.push_back(threadCpuMs() - cpu);
        }
        f.inTurnMs = median(inTurn);
        f.carefulInTurnMs = median(carefulInTurn);
        f.plainInTurnMs = median(plainInTurn);
        f.batchedMs = median(batched);
        f.batchedCpuMs = median(batchedCpu);
        f.carefulMs = median(careful);
        f.carefulCpuMs = median(carefulCpu);
    }
    return f;
}

int g_heads = kHeads;

void run(DbKind kind)
{
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s:\n", engine);
    std::fflush(stdout);
    Figures empty, big;
    {
        TestCompany co(kind);
        empty = measure(co, 0);
    }
    {
        TestCompany co(kind);
        big = measure(co, g_heads);
    }
    std::printf(
        "  a voucher of %d lines, medians of %d: empty company: entry %.2f ms, save %.2f ms (%.0f statements), "
        "save and back to the list %.2f ms\n",
        kLines, kVouchers / 2, empty.entryMs, empty.saveMs, empty.statements, empty.listMs);
    std::printf(
        "  %d heads: entry %.2f ms, save %.2f ms (%.0f statements), save and back to the list %.2f ms\n",
        g_heads, big.entryMs, big.saveMs, big.statements, big.listMs);
    std::printf("  save on %d heads / save on the empty company: %.2fx; entry: %.2fx\n", g_heads,
                big.saveMs / empty.saveMs, big.entryMs / empty.entryMs);
    BenchTiming::reportRatio(kind,
                             u"voucher save on %1 heads / on the empty company"_s.arg(g_heads),
                             BenchTiming::ratio(big.saveMs, empty.saveMs));
    if (kind == DbKind::Server) {
        std::printf("  bare save (the save's own rows: %s):\n", qPrintable(empty.bareShape));
        std::printf("    plain, 4 trips (BEGIN / head / lines / COMMIT): empty %.2f ms, %d heads "
                    "%.2f ms\n",
                    empty.batchedMs, g_heads, big.batchedMs);
        std::printf("    with the numbering lock and the number check, 2 trips (BEGIN, lock, "
                    "check / head, lines, COMMIT): empty %.2f ms, %d heads %.2f ms\n",
                    empty.carefulMs, g_heads, big.carefulMs);
        std::printf("  save / bare save with the lock and the check: empty company %.2fx, "
                    "%d heads %.2fx\n",
                    empty.saveMs / empty.carefulMs, g_heads, big.saveMs / big.carefulMs);
        BenchTiming::reportRatio(kind, u"voucher save / bare save with the lock and the check"_s,
                                 BenchTiming::ratio(big.saveMs, big.carefulMs));
        std::printf("  in turns, each right after a voucher's entry (empty company / %d heads): "
                    "save %.2f / %.2f ms, bare save with the lock and the check %.2f / %.2f ms, "
                    "plain bare save %.2f / %.2f ms\n",
                    g_heads, empty.inTurnMs, big.inTurnMs, empty.carefulInTurnMs,
                    big.carefulInTurnMs, empty.plainInTurnMs, big.plainInTurnMs);
        std::printf("  in turns: save / bare save with the lock and the check %.2fx / %.2fx, "
                    "save / plain bare save %.2fx / %.2fx\n",
                    empty.inTurnMs / empty.carefulInTurnMs, big.inTurnMs / big.carefulInTurnMs,
                    empty.inTurnMs / empty.plainInTurnMs, big.inTurnMs / big.plainInTurnMs);
        std::printf("  save / plain bare save: empty company %.2fx, %d heads %.2fx\n",
                    empty.saveMs / empty.batchedMs, g_heads, big.saveMs / big.batchedMs);
        std::printf("  save and back to the list / bare save with the lock and the check: empty "
                    "company %.2fx, %d heads %.2fx\n",
                    empty.listMs / empty.carefulMs, g_heads, big.listMs / big.carefulMs);
        // A save's wall time is the program's CPU time plus its waits on the engine (round
        // trips, the server's work); on a loaded machine the waits stretch most, so both are
        // shown apart.
        std::printf("  CPU time of this thread: save %.2f / %.2f ms, bare save with the lock "
                    "and the check %.2f / %.2f ms, plain %.2f / %.2f ms (empty company / %d "
                    "heads)\n",
                    empty.saveCpuMs, big.saveCpuMs, empty.carefulCpuMs, big.carefulCpuMs,
                    empty.batchedCpuMs, big.batchedCpuMs, g_heads);
        std::printf("  waiting on the engine (wall less CPU): save %.2f / %.2f ms, bare save "
                    "with the lock and the check %.2f / %.2f ms, plain %.2f / %.2f ms\n",
                    empty.saveMs - empty.saveCpuMs, big.saveMs - big.saveCpuMs,
                    empty.carefulMs - empty.carefulCpuMs, big.carefulMs - big.carefulCpuMs,
                    empty.batchedMs - empty.batchedCpuMs, big.batchedMs - big.batchedCpuMs);
        std::printf("  save / bare save with the lock and the check in CPU time: empty company "
                    "%.2fx, %d heads %.2fx\n",
                    empty.saveCpuMs / empty.carefulCpuMs, g_heads,
                    big.saveCpuMs / big.carefulCpuMs);
    } else {
        std::printf("  CPU time of this thread: save %.2f / %.2f ms (empty company / %d heads)\n",
                    empty.saveCpuMs, big.saveCpuMs, g_heads);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_heads = args.at(1).toInt();
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
