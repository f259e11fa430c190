/*
 * Builds the transfer as SQL text once and runs it in two ways. ServerFunction wraps the
 * statements in a database function, with its parameters and variables as the expressions; Run
 * either calls that function or executes the same statements itself with literals filled in. Both
 * keep one order: archive and delete, count, draw that many counters, copy. The count comes before
 * the draw because it sets how many counters are reserved.
 */
#include "VoucherTransfer.h"

#include <QSqlQuery>

#include "data/Counters.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace {

// The dates are pasted in as SQL expressions, either a parameter name such as p_ilk or a finished
// date literal, so a caller must quote literals beforehand. Both ends are included, and a first
// date after the last matches nothing.
QString transferRange(const QString &first, const QString &last, const QString &code)
{
    return u"OZELKOD = '"_s + code + u"' AND TARIH >= "_s + first + u" AND TARIH <= "_s + last;
}

// The columns of a registered table, quoted, without those left out.
QStringList transferColumns(const SqlDialect &d, const QString &table, const QStringList &without)
{
    QStringList columns;
    for (const ColumnDef &c : SchemaRegistry::instance().table(table)->columns)
        if (!without.contains(c.name, Qt::CaseInsensitive))
            columns << d.quoteIdentifier(c.name);
    return columns;
}

} // namespace

namespace VoucherTransfer {

// The order is needed: rows are archived before they are deleted, and lines go before heads
// because the lines are found through a subquery on FIS, which would be empty once the heads were
// gone. The flag is part of the condition, so with 0 all four statements run but match no row.
// Each non-automatic column of HESAPISLSIL must also exist in HESAPISL, since the same names are
// read from there.
QStringList DeleteStatements(const SqlDialect &d, const QString &first, const QString &last,
                             const QString &flag, const QString &today)
{
    const QString counter = d.quoteIdentifier(u"COUNTER"_s);
    const QString heads =
        u" FROM FIS WHERE "_s + flag + u" = 1 AND "_s + transferRange(first, last, u"A"_s);
    const QString ofHeads = u"FISCOUNTER IN (SELECT "_s + counter + heads + u")"_s;
    QStringList keptLines;
    for (const ColumnDef &c : SchemaRegistry::instance().table(u"HESAPISLSIL"_s)->columns)
        if (c.type != ColumnType::AutoId)
            keptLines << d.quoteIdentifier(c.name);
    const QString lines = keptLines.join(u","_s);
    const QString headColumns = transferColumns(d, u"FIS"_s, {}).join(u","_s);
    return {
        u"INSERT INTO HESAPISLSIL (%1) SELECT %1 FROM HESAPISL WHERE "_s.arg(lines) + ofHeads,
        u"INSERT INTO FISSIL (%1,SILTARIH) SELECT %1,%2"_s.arg(headColumns, today) + heads,
        u"DELETE FROM HESAPISL WHERE "_s + ofHeads,
        u"DELETE"_s + heads,
    };
}

QString CountSql(const QString &first, const QString &last)
{
    return u"SELECT COUNT(*) FROM FIS WHERE "_s + transferRange(first, last, u"B"_s);
}

// With base 501, vouchers 12, 15 and 40 become 501, 502 and 503. Each statement works out this
// numbering anew from the "B" vouchers; the first adds only "A" vouchers, so the second gets the
// same pairs and the lines meet their new heads. The lines' own COUNTER is left out for the
// database to assign, and the final ordering inserts them in their old sequence.
QStringList CopyStatements(const SqlDialect &d, const QString &first, const QString &last,
                           const QString &base)
{
    const QString counter = d.quoteIdentifier(u"COUNTER"_s);
    // Each copy's counter: the first drawn plus the voucher's place in counter order.
    const QString numbered = u"SELECT "_s + counter + u" AS OLDC, "_s + base +
                             u" - 1 + ROW_NUMBER() OVER (ORDER BY "_s + counter +
                             u") AS NEWC FROM FIS WHERE "_s + transferRange(first, last, u"B"_s);
    const QStringList fixed{u"COUNTER"_s, u"OZELKOD"_s, u"YEVNO"_s};
    const QStringList heads = transferColumns(d, u"FIS"_s, fixed);
    QStringList source;
    for (const QString &c : heads)
        source << u"F."_s + c;
    const QStringList lineFixed{u"COUNTER"_s, u"FISCOUNTER"_s, u"YEVNO"_s};
    const QStringList lines = transferColumns(d, u"HESAPISL"_s, lineFixed);
    QStringList lineSource;
    for (const QString &c : lines)
        lineSource << u"L."_s + c;
    return {
        u"INSERT INTO FIS (%1,OZELKOD,%2) SELECT M.NEWC,'A',%3 FROM FIS F JOIN (%4) M ON "
        "M.OLDC = F.%1"_s.arg(counter, heads.join(u","_s), source.join(u","_s), numbered),
        u"INSERT INTO HESAPISL (FISCOUNTER,%1) SELECT M.NEWC,%2 FROM HESAPISL L JOIN (%3) M ON "
        "M.OLDC = L.FISCOUNTER ORDER BY M.NEWC, L.%4"_s.arg(
            lines.join(u","_s), lineSource.join(u","_s), numbered, counter),
    };
}

// With no "B" voucher in the range the function returns 0 before drawing a counter, but the
// deletions made above it stand. The use_column setting makes a name that is both a column and a
// variable mean the column.
QString ServerFunction()
{
    const SqlDialect &d = SqlDialect::forKind(DbKind::Server);
    const QString first = u"p_ilk"_s, last = u"p_son"_s;
    QString body;
    for (const QString &s : DeleteStatements(d, first, last, u"p_sil"_s, u"CURRENT_DATE"_s))
        body += u"  "_s + s + u";\n"_s;
    body += u"  "_s + CountSql(first, last) +
            u" INTO v_n;\n  IF v_n = 0 THEN RETURN 0; "
            "END IF;\n  "_s;
    body += Counters::drawSql(d, u"MUHFIS"_s, Counters::numberedKey(u"MUHFIS"_s), u"v_n"_s) +
            u" INTO v_base;\n"_s;
    for (const QString &s : CopyStatements(d, first, last, u"v_base"_s))
        body += u"  "_s + s + u";\n"_s;
    return u"CREATE OR REPLACE FUNCTION dbo.fisaktarbytarih(p_ilk DATE, p_son DATE, p_sil "
           "INTEGER) RETURNS INTEGER LANGUAGE plpgsql AS $$\n"
           "#variable_conflict use_column\n"
           "DECLARE v_n BIGINT; v_base BIGINT;\n"
           "BEGIN\n"_s +
           body + u"  RETURN v_n;\nEND $$"_s;
}

// The file kind needs its own transaction around the separate statements. With n = 0 no counter is
// drawn, yet the commit is still reached so that the deletions are kept.
int Run(SqlConnection &db, const QDate &first, const QDate &last, bool deleteA)
{
    const SqlDialect &d = db.dialect();
    const QString a = d.dateLiteral(first), b = d.dateLiteral(last);
    const QString flag = deleteA ? u"1"_s : u"0"_s;
    if (d.isServer())
        return db.scalar(u"SELECT dbo.fisaktarbytarih(%1, %2, %3)"_s.arg(a, b, flag)).toInt();
    DbTransaction tx(db);
    for (const QString &s : DeleteStatements(d, a, b, flag, d.dateLiteral(QDate::currentDate())))
        db.exec(s);
    const int n = db.scalar(CountSql(a, b)).toInt();
    if (n > 0) {
        const qint64 base = Counters::draw(db, u"MUHFIS"_s, Counters::numberedKey(u"MUHFIS"_s), n);
        for (const QString &s : CopyStatements(d, a, b, QString::number(base)))
            db.exec(s);
    }
    tx.commit();
    return n;
}

} // namespace VoucherTransfer
