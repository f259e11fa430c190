/*
 * Builds the designer's texts from plain values: field markers, layout and structure lines, and
 * SELECT statements. It also refuses statements on certain tables and turns a query into one that
 * counts its rows. The functions keep no state and run nothing against a database; callers pass in
 * columns and names and place or run the returned text themselves.
 */
#include "ReportDesignText.h"

#include "query/QueryReport.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

namespace ReportDesignText {

QString fieldMarker(const QString &field, ColumnType type)
{
    switch (type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Boolean:
    case ColumnType::AutoId: return u">"_s + field + u":N"_s;
    case ColumnType::Float:
    case ColumnType::Money: return u"$"_s + field + u":N"_s;
    case ColumnType::Date:
    case ColumnType::DateTime: return field + u":D"_s;
    default: return field;
    }
}

QStringList layoutLines(const QList<GridColumn> &columns)
{
    // 78 blanks, so the date, time and account lines start at character 79.
    const QString right(78, QLatin1Char(' '));
    QStringList lines = {QString(),
                         u"Sarvona"_s,
                         right + u"Tarih       : [BUGUN   ]"_s,
                         right + u"Saat        :   [BUSAAT]"_s,
                         right + u"Alındığı T. : [GTARIH  ]"_s,
                         QString(),
                         QString(25, QLatin1Char(' ')) + u"............      LİSTESİ  "_s,
                         QString(),
                         QString()};
    QString header, dashes, detail;
    for (const GridColumn &c : columns) {
        if (c.pixels <= 7)
            continue;
        const QString marker = fieldMarker(c.field, c.type);
        // Eight pixels count as one character, up to 20 characters. The width then grows to hold
        // the marker and its two brackets: an integer field STOKKODU at 100 pixels starts with 12,
        // but ">STOKKODU:N" has 11 characters, so the column gets 13.
        int width = c.pixels < 168 ? c.pixels / 8 : 20;
        if (width < marker.size() + 2)
            width = int(marker.size()) + 2;
        // A caption longer than its column is cut, so that the columns after it stay over
        // their fields.
        header += QLatin1Char(' ') + c.caption.leftJustified(width, QLatin1Char(' '), true);
        dashes += QLatin1Char(' ') + QString(width, QLatin1Char('-'));
        // Each column adds width + 1 characters to all three strings: here a blank, two brackets
        // and width - 2 for the marker. This keeps captions, dashes and fields in line.
        detail += u" ["_s + marker.leftJustified(width - 2) + QLatin1Char(']');
    }
    // The leading blank of the first two lines matches the opening brace of the detail line.
    lines << QLatin1Char(' ') + header << QLatin1Char(' ') + dashes
          << QLatin1Char('{') + detail + QLatin1Char('}');
    return lines;
}

// Only text shows its size, as in "String(30)"; for the other types size is ignored.
QString structureTypeName(ColumnType type, int size)
{
    switch (type) {
    case ColumnType::Text: return u"String(%1)"_s.arg(size);
    case ColumnType::SmallInt: return u"SmallInt"_s;
    case ColumnType::Integer: return u"Integer"_s;
    case ColumnType::Boolean: return u"Boolean"_s;
    // Amounts are floating point on the file kind: the same table reads alike on both.
    case ColumnType::Float:
    case ColumnType::Money: return u"Float"_s;
    case ColumnType::Date:
    case ColumnType::DateTime: return u"Date"_s;
    case ColumnType::AutoId: return u"AutoNumber"_s;
    case ColumnType::Memo: return u"Memo"_s;
    case ColumnType::BigInt: return u"LargeInt"_s;
    default: return u"UnKnown"_s;
    }
}

QStringList structureLines(const QString &table, const QList<TableField> &fields)
{
    QStringList lines = {table, QString(), QString(), u"Field Name          Field Type "_s,
                         u"---------------     ------------"_s};
    // Names are padded to 15 characters but not cut, so a longer one pushes its type to the right.
    for (const TableField &f : fields)
        lines << f.name.leftJustified(15) + u" :  "_s + structureTypeName(f.type, f.size);
    return lines;
}

QString chooserStatement(const QString &table, const QStringList &fields, bool all,
                         const QString &order)
{
    // The condition is true for every row, so it filters nothing; a further one can be typed after
    // it with AND.
    QString s = u"SELECT "_s + (all ? u"*"_s : fields.join(QLatin1Char(','))) + u" FROM "_s +
                table + u" WHERE 1=1 "_s;
    if (!order.isEmpty())
        s += u" ORDER BY "_s + order;
    return s;
}

QString builderStatement(const QString &table, const QStringList &columns, const QString &condition,
                         const QString &order, const SqlDialect &dialect)
{
    QString s = u"SELECT "_s + (columns.isEmpty() ? u"*"_s : columns.join(QLatin1Char(','))) +
                u" FROM "_s + table;
    // A condition or order of blanks only leaves its whole clause out. The row limit goes last, in
    // the form the dialect gives.
    if (!condition.trimmed().isEmpty())
        s += u" WHERE "_s + condition.trimmed();
    if (!order.trimmed().isEmpty())
        s += u" ORDER BY "_s + order.trimmed();
    return s + dialect.limitClause(100);
}

void refuseDesignStatement(const QString &statement)
{
    // The words are looked for anywhere in the text, not as whole names, so a column called
    // USERNAME is refused as well.
    const QString upper = QueryStatementBuilder::plainUpper(statement);
    if (upper.contains("USER"_L1) || upper.contains("CONFIG"_L1) ||
        (upper.contains("FOLYOISL"_L1) &&
         (upper.contains("DELETE"_L1) || upper.contains("UPDATE"_L1))))
        throw DbError(u"Bu tablolarla bu islemler yapilamaz"_s);
}

QString countStatement(const QString &statement)
{
    QString inner = statement.trimmed();
    // The position found in upper is used to cut inner, so both must have the same length. "SELECT
    // A FROM T ORDER BY A" becomes "SELECT COUNT(*) FROM (SELECT A FROM T ) OMK_SAY".
    const QString upper = QueryStatementBuilder::plainUpper(inner);
    const qsizetype order = upper.lastIndexOf("ORDER BY"_L1);
    if (order > 0) {
        // A bracket after the words can mean that the order belongs to a subquery, and a quote
        // that they stand inside a literal. With LIMIT, OFFSET or FETCH the tail also decides how
        // many rows come back. In these cases the statement is counted whole.
        const QString tail = upper.mid(order);
        if (!tail.contains(QLatin1Char(')')) && !tail.contains(QLatin1Char('\'')) &&
            !tail.contains("LIMIT"_L1) && !tail.contains("OFFSET"_L1) &&
            !tail.contains("FETCH"_L1) && upper.at(order - 1).isSpace())
            inner.truncate(order);
    }
    return u"SELECT COUNT(*) FROM ("_s + inner + u") OMK_SAY"_s;
}

QString firstLine(const QString &text)
{
    // Text with CR LF line ends would leave the CR on the line, so it is removed.
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace ReportDesignText
