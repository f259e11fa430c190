/*
 * Builds SQL text for two engines, the server and the file kind, and runs none of it. Expressions
 * and SELECTs are pasted in as given, so callers pass finished SQL; table, key and column names go
 * through quoteIdentifier. updateFromRows and insertFromRows each hand a callback to
 * fromRowsStatements, which decides where the rows come from and returns statements to be run in
 * list order. wrapRowValue needs no dialect: it scans a finished statement and edits it in place.
 */
#include "SqlTextBuilders.h"

#include <QRegularExpression>

#include "SqlDialect.h"

using namespace Qt::StringLiterals;

QString SqlTextBuilders::substring(const SqlDialect &, const QString &expr, int start, int length)
{
    // Both engines know SUBSTR with these arguments, so the dialect is not asked.
    return u"SUBSTR(%1,%2,%3)"_s.arg(expr).arg(start).arg(length);
}

QString SqlTextBuilders::digitsOnly(const SqlDialect &d, const QString &expr)
{
    if (d.isServer())
        return u"(%1 ~ '^[0-9]+$')"_s.arg(expr);
    // The GLOB finds any character that is not a digit: '12a' fails, '12' passes. An empty text
    // holds none either, hence the separate test.
    return u"(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')"_s.arg(expr);
}

QString SqlTextBuilders::dayMonth(const SqlDialect &d, const QString &dateExpr)
{
    if (d.isServer())
        return u"to_char(%1, 'DD.MM')"_s.arg(dateExpr);
    // arg() fills only % followed by a digit, so %d and %m reach strftime untouched.
    return u"strftime('%d.%m', %1)"_s.arg(dateExpr);
}

QString SqlTextBuilders::dayDifference(const SqlDialect &d, const QString &later,
                                       const QString &earlier)
{
    if (d.isServer())
        return u"( CAST(%1 AS DATE) - CAST(%2 AS DATE) )"_s.arg(later, earlier);
    return u"( julianday(%1) - julianday(%2) )"_s.arg(later, earlier);
}

QString SqlTextBuilders::derivedTableEnd(const SqlDialect &d)
{
    // A negative LIMIT takes no rows away in SQLite. The leading space lets callers append the
    // text directly.
    return d.isServer() ? QString() : u" LIMIT -1"_s;
}

namespace {

// `statement` over the rows of `rowsSelect` named R: on the server from a temporary table
// made of them first (dropped after the statement, and at the commit), which parallel workers
// may fill, while the server reads the SELECT of a changing statement in one process.
QStringList fromRowsStatements(const SqlDialect &d, const QString &rowsSelect,
                               const std::function<QString(const QString &rows)> &statement)
{
    if (!d.isServer())
        return {statement(QLatin1Char('(') + rowsSelect + u") R"_s)};
    // The name is fixed, so the DROP must run before the next such list in the same transaction.
    // Outside a transaction ON COMMIT DROP would remove the table before the statement could read
    // it.
    const QString rows = u"omk_rows_made"_s;
    return {u"CREATE TEMPORARY TABLE "_s + rows + u" ON COMMIT DROP AS "_s + rowsSelect,
            statement(rows + u" R"_s), u"DROP TABLE "_s + rows};
}

} // namespace

QStringList SqlTextBuilders::updateFromRows(const SqlDialect &d, const QString &table,
                                            const QString &key, const QStringList &columns,
                                            const QString &rowsSelect)
{
    const QString target = d.quoteIdentifier(table);
    QStringList sets, changed;
    for (const QString &c : columns) {
        sets << u"%1 = R.%1"_s.arg(d.quoteIdentifier(c));
        // Unlike <>, this compares NULL as a value: NULL against 5 counts as changed, NULL against
        // NULL does not. At least one column is needed, or SET and the condition stay empty.
        changed << u"%1.%2 IS DISTINCT FROM R.%2"_s.arg(target, d.quoteIdentifier(c));
    }
    // A row that holds its values already is not written again (no new row version, no log).
    return fromRowsStatements(d, rowsSelect, [&](const QString &rows) {
        // One arg() call fills all the places in a single pass, so a %1 inside the rows' SELECT is
        // not taken for a place.
        return u"UPDATE %1 SET %2 FROM %3 WHERE R.%4 = %1.%4 AND (%5)"_s.arg(
            target, sets.join(u", "_s), rows, d.quoteIdentifier(key), changed.join(u" OR "_s));
    });
}

namespace {

// A keyword at `at` of the statement, as a whole word.
bool keywordAt(const QString &s, qsizetype at, QLatin1String word)
{
    // Digits and underscores belong to a word, so neither VALID_FROM nor FROM_DAY counts as FROM.
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    if (at > 0 && wordChar(s.at(at - 1)))
        return false;
    // A view, not a copy: the statement is read at every character.
    if (QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = at + word.size();
    return end >= s.size() || !wordChar(s.at(end));
}

// The clauses that end a select list.
bool listEndsAt(const QString &s, qsizetype at)
{
    // The set operators matter for lists without FROM, as in SELECT 1, 2 UNION SELECT 3, 4.
    for (const char *w :
         {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT", "LIMIT"})
        if (keywordAt(s, at, QLatin1String(w)))
            return true;
    return false;
}

} // namespace

// One pass notes where the wanted value stands in each row, then the spans are rewritten. With
// item 1 and a wrap giving f(...), "SELECT a, b AS n FROM t" notes the span from 9 to 17, " b AS n
// ", and becomes "SELECT a, f(b) AS n FROM t".
QString SqlTextBuilders::wrapRowValue(const QString &s, int item,
                                      const std::function<QString(const QString &)> &wrap)
{
    struct Span
    {
        qsizetype from, to;
    };
    QList<Span> spans;
    // The value being read: its list's depth (0 a select list, 1 a VALUES row), its number and
    // where it began; -1 outside a list.
    int listDepth = -1, index = 0;
    qsizetype begin = 0;
    bool inValues = false;
    int depth = 0;
    const auto close = [&](qsizetype at) {
        if (index == item)
            spans << Span{begin, at};
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Commas, brackets and keywords inside quotes or [names] do not count. A doubled quote
        // needs no case of its own: the first ends one stretch and the second opens the next.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar end = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < s.size() && s.at(i) != end; ++i) {}
            continue;
        }
        if (c == QLatin1Char('(')) {
            // After VALUES each outermost bracket opens a row, and the numbering starts again at
            // 0.
            if (depth == 0 && inValues) {
                listDepth = 1;
                index = 0;
                begin = i + 1;
            }
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            if (depth == 0 && listDepth == 1) {
                close(i);
                listDepth = -1;
            }
            continue;
        }
        // Only commas at the list's own depth part values: f(a, b) in a select list is one value,
        // and the comma between two VALUES rows is passed over.
        if (c == QLatin1Char(',') && depth == listDepth) {
            close(i);
            ++index;
            begin = i + 1;
            continue;
        }
        if (depth != 0)
            continue;
        if (listDepth == 0 && listEndsAt(s, i)) {
            close(i);
            listDepth = -1;
        }
        if (keywordAt(s, i, "SELECT"_L1)) {
            inValues = false;
            listDepth = 0;
            index = 0;
            begin = i + 6;
            // DISTINCT or ALL stays outside the value; otherwise the first one would be wrapped
            // together with it.
            for (const char *w : {"DISTINCT", "ALL"}) {
                qsizetype at = begin;
                while (at < s.size() && s.at(at).isSpace())
                    ++at;
                if (keywordAt(s, at, QLatin1String(w)))
                    begin = at + qsizetype(qstrlen(w));
            }
        } else if (keywordAt(s, i, "VALUES"_L1)) {
            inValues = true;
        }
    }
    // A SELECT without a closing clause, such as SELECT 1, 2, ends with the text.
    if (listDepth == 0)
        close(s.size());
    QString out = s;
    // From last to first, since each replacement may change the length and would shift the offsets
    // of the spans after it.
    for (qsizetype n = spans.size() - 1; n >= 0; --n) {
        const Span &span = spans.at(n);
        QString value = s.mid(span.from, span.to - span.from).trimmed();
        if (value.isEmpty() || value == "*"_L1)
            continue;
        QString alias;
        // "expression AS name": only the expression is wrapped.
        static const QRegularExpression named(u"\\s+AS\\s+[\\w\\[\\]\"]+$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
        // The match must reach the end of the value, so the AS in CAST(a AS TEXT) is no alias: the
        // closing bracket is not in the pattern.
        if (const auto m = named.match(value); m.hasMatch()) {
            alias = m.captured(0);
            value.chop(alias.size());
        }
        // The span included the blanks around the value, so they are put back to keep it apart
        // from the next keyword.
        out.replace(span.from, span.to - span.from, u" "_s + wrap(value) + alias + u" "_s);
    }
    return out;
}

QStringList SqlTextBuilders::insertFromRows(const SqlDialect &d, const QString &table,
                                            const QStringList &columns, const QString &values,
                                            const QString &rowsSelect)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << d.quoteIdentifier(c);
    // `values` becomes the select list as it stands, and must give one expression for each column,
    // in the same order.
    const QString insert = u"INSERT INTO %1 (%2) SELECT "_s.arg(d.quoteIdentifier(table),
                                                                quoted.join(QLatin1Char(','))) +
                           values + u" FROM "_s;
    return fromRowsStatements(d, rowsSelect, [&](const QString &rows) { return insert + rows; });
}
