#include "VoucherStore.h"

#include <QSqlQuery>
#include <QStringList>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

namespace VoucherStore {

namespace {

const TableDef &tableOf(const QString &name)
{
    const TableDef *t = SchemaRegistry::instance().table(name);
    if (!t)
        throw DbError(name + u" tablosu tanımlı değil"_s);
    return *t;
}

// The columns of a copy: every stored column but the identity, the key that the copy gives
// anew and the columns named like ids by the copy rule of the list forms (ID, ...OTOID...,
// a first column named like ...ID).
QStringList copiedColumns(const TableDef &t, const QStringList &givenAnew)
{
    QStringList cols;
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns.at(i);
        const QString name = c.name.toUpper();
        if (c.type == ColumnType::AutoId || givenAnew.contains(name) || name == "ID"_L1 ||
            name.contains("OTOID"_L1) || (i == 0 && name.contains("ID"_L1)))
            continue;
        cols << c.name;
    }
    return cols;
}

QString quotedList(const SqlDialect &d, const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << d.quoteIdentifier(n);
    return quoted.join(u","_s);
}

// A column as the copy selects it: an empty value takes the column's default, as a new
// record would.
QString selected(const SqlDialect &d, const ColumnDef &c)
{
    const QString v = d.quoteIdentifier(c.name);
    return c.defaultSql.isEmpty() ? v : u"COALESCE(%1,%2)"_s.arg(v, c.defaultSql);
}

const ColumnDef *columnOf(const TableDef &t, const QString &name)
{
    for (const ColumnDef &c : t.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

int CopyVoucher(SqlConnection &db, qint64 from, qint64 to, const QString &number,
                const QString &user)
{
    const SqlDialect &d = db.dialect();
    const TableDef &heads = tableOf(u"FIS"_s);
    const TableDef &lines = tableOf(u"HESAPISL"_s);
    const QString lineTable = d.quoteIdentifier(lines.name);
    const QString fromText = QString::number(from), toText = QString::number(to);

    // The head: the new counter and number, the old head's other values.
    const QStringList headCols = copiedColumns(heads, {u"COUNTER"_s, u"FISNO"_s});
    QStringList headValues{toText, TFSDM::SqlQuote(number)};
    for (const QString &name : headCols) {
        const ColumnDef &c = *columnOf(heads, name);
        headValues << (name.compare("YETKILI"_L1, Qt::CaseInsensitive) == 0
                           ? u"COALESCE(%1,%2)"_s.arg(d.quoteIdentifier(c.name),
                                                      TFSDM::SqlQuote(user))
                           : selected(d, c));
    }
    db.exec(u"INSERT INTO FIS ([COUNTER],FISNO,%1) SELECT %2 FROM FIS WHERE [COUNTER]=%3"_s.arg(
        quotedList(d, headCols), headValues.join(u","_s), fromText));

    // The lines, under the new head.
    const QStringList lineCols = copiedColumns(lines, {u"COUNTER"_s, u"FISCOUNTER"_s});
    QStringList lineValues{toText};
    for (const QString &name : lineCols)
        lineValues << selected(d, *columnOf(lines, name));
    QSqlQuery copied =
        db.exec(u"INSERT INTO %1 (FISCOUNTER,%2) SELECT %3 FROM %1 WHERE "
                "FISCOUNTER=%4 ORDER BY [COUNTER]"_s.arg(lineTable, quotedList(d, lineCols),
                                                         lineValues.join(u","_s), fromText));
    return copied.numRowsAffected();
}

namespace {

// The heads as chunks of "a,b,c" small enough for one IN list of either engine.
QStringList idLists(const QList<qint64> &counters)
{
    constexpr int kChunk = 500;
    QStringList lists;
    for (qsizetype first = 0; first < counters.size(); first += kChunk) {
        QStringList ids;
        for (qsizetype i = first; i < qMin(counters.size(), first + kChunk); ++i)
            ids << QString::number(counters.at(i));
        lists << ids.join(QLatin1Char(','));
    }
    return lists;
}

} // namespace

void BackupVoucher(SqlConnection &db, qint64 counter, const QDate &deleted)
{
    BackupVouchers(db, {counter}, deleted);
}

void BackupVouchers(SqlConnection &db, const QList<qint64> &counters, const QDate &deleted)
{
    const SqlDialect &d = db.dialect();
    // The backup tables name their own columns: the lines' backup keeps fewer than a line
    // has, and the heads' backup adds the deletion date.
    QStringList lineCols;
    for (const ColumnDef &c : tableOf(u"HESAPISLSIL"_s).columns)
        if (c.type != ColumnType::AutoId)
            lineCols << c.name;
    const QString lines = quotedList(d, lineCols);
    QStringList headCols;
    for (const ColumnDef &c : tableOf(u"FIS"_s).columns)
        headCols << c.name;
    const QString heads = quotedList(d, headCols);
    for (const QString &ids : idLists(counters)) {
        db.exec(
            u"INSERT INTO HESAPISLSIL (%1) SELECT %1 FROM HESAPISL WHERE FISCOUNTER IN (%2)"_s.arg(
                lines, ids));
        db.exec(
            u"INSERT INTO FISSIL (%1,SILTARIH) SELECT %1,%2 FROM FIS WHERE [COUNTER] IN (%3)"_s.arg(
                heads, d.dateLiteral(deleted), ids));
    }
}

void DeleteVoucherLines(SqlConnection &db, qint64 counter)
{
    DeleteVoucherLines(db, QList<qint64>{counter});
}

void DeleteVoucherLines(SqlConnection &db, const QList<qint64> &counters)
{
    for (const QString &ids : idLists(counters))
        db.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER IN ("_s + ids + u")"_s);
}

void DeleteVoucherHeads(SqlConnection &db, const QList<qint64> &counters)
{
    for (const QString &ids : idLists(counters))
        db.exec(u"DELETE FROM FIS WHERE [COUNTER] IN ("_s + ids + u")"_s);
}

bool BackupBeforeDelete()
{
    return FSDM->GetSetting(u"Muhasebe Fisi"_s, u"Fişleri Silmeden Önce Yedekle"_s, u"1"_s) ==
           "1"_L1;
}

} // namespace VoucherStore
