// The administrator's work on a whole company of 1,000,000 voucher lines (or the sizes given),
// on both kinds, each next to the least the engine must do for it:
// - compacting a file company (the exclusive lock, VACUUM INTO under Bakim/ and the swap)
//   next to a bare VACUUM INTO of the same file;
// - the version upgrade's copy of every common table into a fresh company (rows read on one
//   connection, written on the other, one transaction a table) next to a bare copy inside
//   one engine: INSERT ... SELECT into the attached new file (file kind), CREATE TABLE AS
//   SELECT of every table within the database (server kind, which has no statement between
//   two databases), and next to the same work done bare: the rows read over one connection
//   and written over the other as plain multi-row INSERTs, one transaction a table.
//
//   bench_companydb [lines...]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "companydb/CompanyDatabases.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

qint64 timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

// The table's columns, named as the schema spells them: the engine's list comes upper-cased,
// and an upper-cased name with Turkish letters is another column on both kinds.
QStringList commonColumns(SqlConnection &db, const QString &table)
{
    const TableDef *def = SchemaRegistry::instance().table(table);
    QStringList out;
    for (const QString &c : SchemaBuilder::existingColumns(db, table)) {
        const ColumnDef *known = def ? def->column(c) : nullptr;
        out << db.dialect().quoteIdentifier(known ? known->name : c);
    }
    return out;
}

void compactFigures(TestCompany &co, int lines)
{
    const QString path = co.settings().filePath;
    const QString bare = co.path(u"bare.vacuum"_s);
    const qint64 bareMs = BenchTiming::best(2, [&] {
        QFile::remove(bare);
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        db.exec(u"VACUUM INTO "_s + SqlDialect::quote(bare));
    });
    const qint64 compactMs = BenchTiming::best(2, [&] { CompanyDatabases::compactFile(path); });
    std::printf("sqlite    %d lines: compact %lld ms, bare VACUUM INTO %lld ms (%.2f x)\n", lines,
                compactMs, bareMs, BenchTiming::ratio(compactMs, bareMs));
    BenchTiming::reportRatio(DbKind::File, u"%1 lines: compact / bare VACUUM INTO"_s.arg(lines),
                             BenchTiming::ratio(compactMs, bareMs));
}

// A value as the server reads it in a statement's text, written the plainest way.
QString bareLiteral(const QVariant &v)
{
    if (v.isNull())
        return u"NULL"_s;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toString();
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool: return v.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QDate: return u"'"_s + v.toDate().toString(Qt::ISODate) + u"'"_s;
    case QMetaType::QDateTime: return u"'"_s + v.toDateTime().toString(Qt::ISODateWithMs) + u"'"_s;
    default: return SqlDialect::quote(v.toString());
    }
}

// The same work as the upgrade copy done bare: every common table's rows read over one
// connection and written over the other as multi-row INSERTs of 500 rows, in one
// transaction a table, the values as the driver gives them.
void bareRowCopy(SqlConnection &source, SqlConnection &target, const QStringList &tables)
{
    for (const QString &t : tables) {
        if (t == "OMK_SCHEMA"_L1)
            continue;
        const QStringList cols = commonColumns(source, t);
        QSqlQuery rows(source.database());
        rows.setForwardOnly(true);
        rows.exec(
            u"SELECT %1 FROM %2"_s.arg(cols.join(u","_s), source.dialect().quoteIdentifier(t)));
        const QString head = u"INSERT INTO %1 (%2) VALUES "_s.arg(
            target.dialect().quoteIdentifier(t), commonColumns(target, t).join(u","_s));
        QSqlQuery write(target.database());
        QSqlQuery(target.database()).exec(u"BEGIN"_s);
        QString text;
        int n = 0;
        const auto flush = [&] {
            if (!write.exec(head + text))
                std::printf("bare copy of %s failed\n", qPrintable(t));
            text.clear();
            n = 0;
        };
        while (rows.next()) {
            text += n ? u",("_s : u"("_s;
            for (int i = 0; i < cols.size(); ++i)
                text += (i ? u","_s : QString()) + bareLiteral(rows.value(i));
            text += QLatin1Char(')');
            if (++n == 500)
                flush();
        }
        if (n)
            flush();
        QSqlQuery(target.database()).exec(u"COMMIT"_s);
    }
}

// The best of three runs of `copy` into a fresh company database of the kind (the copy
// alone timed).
qint64 bestIntoFresh(TestCompany &co, DbKind kind, SqlConnection &source,
                     const std::function<void(SqlConnection &source, SqlConnection &target)> &copy)
{
    qint64 best = -1;
    for (int run = 0; run < 3; ++run) {
        const ConnectionSettings fresh = TestDb::newCompanyDatabase(kind, co.path(u"DB/NEW.MDB"_s));
        {
            SqlConnection target;
            target.setSettings(fresh);
            target.open();
            const qint64 ms = timed([&] { copy(source, target); });
            best = best < 0 ? ms : std::min(best, ms);
            target.close();
        }
        TestDb::dropDatabase(fresh);
    }
    return best;
}

void upgradeFigures(TestCompany &co, DbKind kind, int lines)
{
    SqlConnection source;
    source.setSettings(co.settings());
    source.open();
    const QStringList tables = CompanyDatabases::userTables(source);

    const qint64 copyMs = bestIntoFresh(co, kind, source, [](auto &s, auto &t) {
        CompanyDatabases::copyCommonTables(s, t, {}, {});
    });
    const qint64 sameMs =
        bestIntoFresh(co, kind, source, [&](auto &s, auto &t) { bareRowCopy(s, t, tables); });

    qint64 bareMs = 0;
    if (kind == DbKind::File) {
        // Each run into a fresh attached file, the copy alone timed.
        bareMs = bestIntoFresh(co, kind, source, [&](SqlConnection &s, SqlConnection &t) {
            s.exec(u"ATTACH DATABASE "_s + SqlDialect::quote(t.settings().filePath) +
                   u" AS bare"_s);
            for (const QString &table : tables) {
                if (table == "OMK_SCHEMA"_L1)
                    continue;
                const QString cols = commonColumns(s, table).join(u","_s);
                DbTransaction tr(s);
                s.exec(u"INSERT INTO bare.%1 (%2) SELECT %2 FROM main.%1"_s.arg(
                    s.dialect().quoteIdentifier(table), cols));
                tr.commit();
            }
            s.exec(u"DETACH DATABASE bare"_s);
        });
    } else {
        bareMs = BenchTiming::best(3, [&] {
            for (const QString &t : tables) {
                DbTransaction tr(source);
                source.exec(u"CREATE TABLE bare_copy AS SELECT * FROM %1"_s.arg(
                    source.dialect().quoteIdentifier(t)));
                tr.rollback();
            }
        });
    }
    const char *engine = kind == DbKind::File ? "sqlite  " : "postgres";
    const char *inside = kind == DbKind::File ? "INSERT SELECT into attached" : "CREATE TABLE AS";
    std::printf("%s  %d lines: upgrade copy %lld ms, bare copy (%s) %lld ms (%.2f x), bare row "
                "copy between connections %lld ms (%.2f x)\n",
                engine, lines, copyMs, inside, bareMs, BenchTiming::ratio(copyMs, bareMs), sameMs,
                BenchTiming::ratio(copyMs, sameMs));
    BenchTiming::reportRatio(kind, u"%1 lines: upgrade copy / bare copy"_s.arg(lines),
                             BenchTiming::ratio(copyMs, bareMs));
    BenchTiming::reportRatio(
        kind, u"%1 lines: upgrade copy / bare row copy between connections"_s.arg(lines),
        BenchTiming::ratio(copyMs, sameMs));
}

void run(DbKind kind, int lines)
{
    TestCompany co(kind);
    {
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        VoucherVolume::fill(db, lines / 2);
        if (kind == DbKind::File)
            db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    if (kind == DbKind::File)
        compactFigures(co, lines);
    upgradeFigures(co, kind, lines);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerLedgerCoreSchema();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000000};
    for (int lines : sizes)
        for (DbKind kind : {DbKind::File, DbKind::Server})
            run(kind, lines);
    return 0;
}
