/*
 * Reads a query report's text definition and builds the SQL statement that feeds it. load reads
 * the file and parse splits it into statement, output kind and layout; the builder's build then
 * merges the user's conditions, grouping and order into the statement, and prepareForRun makes the
 * last replacements before it runs. The layout also serves as type information: the marks ":N" and
 * ":D" after a field name decide how a typed value becomes a literal.
 */
#include "QueryReport.h"

#include <QFile>
#include <QFileInfo>

#include "db/DbError.h"
#include "db/SqlDialect.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

const QChar kEuroMark(0x20AC);

// A line counts once it holds both braces, in whatever order.
bool isDetailLine(const QString &line)
{
    return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// toUpper leaves a dotted capital İ as it is, so it is turned into a plain I; otherwise "CONFİG"
// would not match "CONFIG".
QString QueryStatementBuilder::plainUpper(const QString &text)
{
    QString upper = text.toUpper();
    upper.replace(QChar(0x0130), QLatin1Char('I'));
    return upper;
}

// ------------------------------------------------------------------------------ definition

bool isQueryTitleLine(const QString &line)
{
    static const QStringList words = {u"LİSTESİ"_s,       u"R A P O R U"_s, u"RAPORU"_s,
                                      u"L İ S T E S İ"_s, u"L I S T"_s,     u"LIST"_s,
                                      u"R E P O R T"_s,   u"REPORT"_s};
    // toUpper does not follow Turkish casing: "Stok Listesi" becomes "STOK LISTESI", which misses
    // "LİSTESİ" but is still caught by "LIST".
    const QString upper = line.toUpper();
    for (const QString &word : words)
        if (upper.contains(word))
            return true;
    return false;
}

// A name with a slash or backslash is taken as a path of its own, not resolved against the program
// folder. The last path is returned without a check that it exists; load then gives nullopt if the
// file cannot be opened.
QString QueryReportDefinition::resolvePath(const QString &name, bool server)
{
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (server) {
        const QString serverCopy = ProgramFolder::resolve(u"RprSS\\"_s + name);
        if (QFileInfo::exists(serverCopy))
            return serverCopy;
    }
    return ProgramFolder::resolve(u"Rpr\\"_s + name);
}

std::optional<QueryReportDefinition> QueryReportDefinition::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = TextCodecs::decodeText(file.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break makes split return one extra empty entry, which would otherwise count
    // as a layout line.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QueryReportDefinition d = parse(lines, QFileInfo(path).fileName());
    d.path = path;
    return d;
}

// Takes the first line as the statement, an optional number line as the output kind, and the rest
// as the layout. Field names come from the bracketed placeholders of detail lines, or of all
// layout lines when the name contains ".SBL". A name that occurs twice is listed twice.
QueryReportDefinition QueryReportDefinition::parse(const QStringList &lines,
                                                   const QString &bareName)
{
    QueryReportDefinition d;
    d.bareName = bareName;
    d.lines = lines;
    d.templateReport = bareName.toUpper().contains(".SBL"_L1);
    QStringList rest = lines;
    if (!rest.isEmpty())
        d.sql = rest.takeFirst();
    if (!rest.isEmpty()) {
        // Spaces are dropped before the conversion, so " 2 " reads as 2. A line that is no number
        // stays in the layout and outputKind keeps its default.
        QString kind = rest.first();
        kind.remove(QLatin1Char(' '));
        bool ok = false;
        const int value = kind.toInt(&ok);
        if (ok) {
            d.outputKind = value;
            rest.removeFirst();
        }
    }
    d.layout = rest;
    for (const QString &line : std::as_const(rest)) {
        // No break here, so the last matching line gives the title.
        if (isQueryTitleLine(line))
            d.title = line.trimmed();
        if (!d.templateReport && !isDetailLine(line))
            continue;
        // Set only once a line passes the test above; without one layoutText stays empty, and
        // numeric and date answer false for every field.
        d.layoutText = rest.join(QLatin1Char('\n'));
        for (qsizetype open = line.indexOf(QLatin1Char('[')); open >= 0;
             open = line.indexOf(QLatin1Char('['), open + 1)) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0)
                break;
            const QString inner = line.mid(open + 1, close - open - 1);
            // Row numbers and row formulas are no data columns.
            if (!inner.contains(QLatin1Char('#')) && !inner.contains(QLatin1Char('&'))) {
                const QString name = fieldOfPlaceholder(inner);
                if (!name.isEmpty())
                    d.fields.append(name);
            }
            // The search goes on after the closing bracket; an opening bracket without a partner
            // ends the scan of the line.
            open = close;
        }
    }
    return d;
}

// Strips a placeholder down to its field name. "_~2TUTAR:N*M" loses the underscore, then the
// option "~" with its digit, then "*M", and last ":N", leaving "TUTAR". The result can be empty,
// which parse skips.
QString QueryReportDefinition::fieldOfPlaceholder(const QString &text)
{
    QString s = text;
    while (s.startsWith(QLatin1Char('_')))
        s.remove(0, 1);
    // The leading option and the decimals digit of "~" and "|".
    if (!s.isEmpty() && (QStringView(u"$>~|+:^_%").contains(s.at(0)) || s.at(0) == kEuroMark)) {
        const QChar option = s.at(0);
        s.remove(0, 1);
        if ((option == QLatin1Char('~') || option == QLatin1Char('|')) && !s.isEmpty() &&
            s.at(0).isDigit())
            s.remove(0, 1);
    }
    while (s.startsWith(QLatin1Char('_')))
        s.remove(0, 1);
    s.remove("*M"_L1);
    s.remove("/M"_L1);
    for (const QChar mark : QStringView(u"~>+^[]$| "))
        s.remove(mark);
    s.remove(kEuroMark);
    // Removes each colon with the character after it. A colon at the very end is removed alone, so
    // the loop still ends.
    for (qsizetype at = s.indexOf(QLatin1Char(':')); at >= 0; at = s.indexOf(QLatin1Char(':')))
        s.remove(at, 2);
    return s;
}

// Searches the layout text for the name directly followed by the mark, case-sensitively.
bool QueryReportDefinition::numeric(const QString &field) const
{
    return layoutText.contains(field + ":N"_L1);
}

bool QueryReportDefinition::date(const QString &field) const
{
    return layoutText.contains(field + ":D"_L1);
}

// -------------------------------------------------------------------------------- builder

QueryStatementBuilder::QueryStatementBuilder(const QueryReportDefinition &definition,
                                             const SqlDialect &dialect)
    : m_definition(definition), m_dialect(dialect)
{}

// Looks for the words anywhere in the statement, so a column name or a typed value that contains
// "USER" is refused as well.
void QueryStatementBuilder::refuseProtectedTables(const QString &statement)
{
    const QString upper = plainUpper(statement);
    if (upper.contains("USER"_L1) || upper.contains("CONFIG"_L1))
        throw DbError(u"Bu tablolarla rapor alinamaz"_s);
}

// SQL does not generally accept a select alias in WHERE, so this finds the expression behind it.
// In "SELECT S.KOD AS KODU FROM S" the walk goes left from "AS KODU" to the end of SELECT and
// returns "S.KOD", spaces removed. A field without such an alias comes back unchanged.
QString QueryStatementBuilder::columnExpression(const QString &field) const
{
    const QString &sql = m_definition.sql;
    const QString upper = sql.toUpper();
    const QString needle = u"AS "_s + field.toUpper();
    qsizetype at = -1;
    for (qsizetype from = upper.indexOf(needle); from >= 0;
         from = upper.indexOf(needle, from + 1)) {
        const qsizetype end = from + needle.size();
        // "AS KODU" is no alias of KODU2.
        if (end < upper.size() && isIdentifierChar(upper.at(end)))
            continue;
        at = from;
        break;
    }
    if (at < 0)
        return field;
    // Positions found in the upper-case copy are used on the original, so both must have the same
    // length. Stopping at 3 keeps p - 3 from going below zero.
    for (qsizetype p = at - 1; p >= 3; --p) {
        if (sql.at(p - 1) == QLatin1Char(',') || QStringView(upper).mid(p - 3, 3) == u"ECT") {
            QString expression = sql.mid(p, at - p);
            expression.remove(QLatin1Char(' '));
            return expression.isEmpty() ? field : expression;
        }
    }
    return field;
}

// Tries the workstation's format first, then day.month.year with "/" and "-" read as dots, then
// ISO on the unchanged text, which is how "2024-03-05" is still read. An invalid date is returned
// for the caller to test.
QDate QueryStatementBuilder::readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = WorkstationLocale::parseDate(t);
    if (!d.isValid()) {
        QString dotted = t;
        dotted.replace(QLatin1Char('/'), QLatin1Char('.'));
        dotted.replace(QLatin1Char('-'), QLatin1Char('.'));
        d = QDate::fromString(dotted, u"d.M.yyyy"_s);
    }
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QString QueryStatementBuilder::valueLiteral(const QString &field, const QString &value) const
{
    if (m_definition.numeric(field)) {
        // A number column takes only a number, so that typed text never becomes SQL.
        const QString t = value.trimmed();
        bool ok = false;
        // The first reading that succeeds wins. With a decimal comma in the workstation locale,
        // "12,5" is read here and "12.5" by the C locale below. A value of spaces only fails both
        // and is refused.
        double number = WorkstationLocale::locale().toDouble(t, &ok);
        if (!ok)
            number = QLocale::c().toDouble(t, &ok);
        if (!ok)
            throw DbError(u"%1 alanı için girilen \"%2\" bir sayı değil"_s.arg(field, value));
        return SqlDialect::numberLiteral(number);
    }
    if (m_definition.date(field)) {
        // Accepted in any case but passed on in capitals and without quotes, because prepareForRun
        // replaces exactly that word with the program date.
        if (value.trimmed().compare("BUGUN"_L1, Qt::CaseInsensitive) == 0)
            return u"BUGUN"_s;
        const QDate d = readDate(value);
        if (!d.isValid())
            throw DbError(u"%1 alanı için girilen \"%2\" bir tarih değil"_s.arg(field, value));
        return m_dialect.dateLiteral(d);
    }
    // The statement's double quotes turn into single quotes before it runs; a typed one
    // must not end the literal.
    QString text = value;
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return SqlDialect::quote(text);
}

// Moves the group mark "^" to the given field in the last detail line: "{[^KODU] [ADI]}" grouped
// on ADI becomes "{[KODU] [^ADI]}". The layout is a copy, so the definition keeps its own mark.
QStringList QueryStatementBuilder::layoutGroupedOn(QStringList layout, const QString &field)
{
    qsizetype detail = -1;
    for (qsizetype i = 0; i < layout.size(); ++i)
        if (isDetailLine(layout.at(i)))
            detail = i;
    if (detail < 0)
        return layout;
    QString line = layout.at(detail);
    const qsizetype mark = line.indexOf(QLatin1Char('^'));
    if (mark >= 0)
        line.remove(mark, 1);
    // Only a name directly after an opening bracket gets the mark. If there is none, the line
    // stays without the mark removed above.
    for (qsizetype at = line.indexOf(field); at >= 0; at = line.indexOf(field, at + 1)) {
        if (at > 0 && line.at(at - 1) == QLatin1Char('[')) {
            line.insert(at, QLatin1Char('^'));
            break;
        }
    }
    layout[detail] = line;
    return layout;
}

// Works on copies, so one definition can be built from repeatedly. The order matters: conditions
// go in first, then grouping may add to the order, and only then is ORDER BY rewritten.
QueryFilterResult QueryStatementBuilder::build(const QueryFilterInput &input) const
{
    refuseProtectedTables(m_definition.sql);
    QueryFilterResult r;
    r.conditionText = input.branchCondition;
    r.statement = m_definition.sql;
    r.order = input.order;

    for (const QueryConditionRow &row : input.rows) {
        const QString field = row.field.trimmed();
        if (field.isEmpty() || (row.first.isEmpty() && row.last.isEmpty()))
            continue;
        const bool both = !row.first.isEmpty() && !row.last.isEmpty();
        // One filled bound gives a one-sided comparison, two give BETWEEN. A row with both empty
        // was skipped above.
        const QString op = both ? u" BETWEEN "_s : !row.first.isEmpty() ? u" >= "_s : u" <= "_s;
        // The connector is written only when something precedes it, the branch condition included;
        // otherwise the row's orConnector has no effect.
        if (!r.conditionText.isEmpty())
            r.conditionText += row.orConnector ? u"  OR  "_s : u"  AND  "_s;
        if (r.reportConditions.isEmpty())
            r.reportConditions = u" Koşullar : "_s;
        r.reportConditions += field + u": "_s + row.first + u" .. "_s + row.last + u", "_s;
        r.conditionText += columnExpression(field) + u"  "_s + op;
        if (both)
            r.conditionText +=
                valueLiteral(field, row.first) + u" AND "_s + valueLiteral(field, row.last);
        else
            r.conditionText += valueLiteral(field, row.first.isEmpty() ? row.last : row.first);
        r.conditionText += u"  "_s;
    }

    QString extra = input.extraConditions;
    if (r.conditionText.isEmpty()) {
        // Extra conditions start with their connector ("AND ..."); alone they need none.
        const QString trimmed = extra.trimmed();
        for (const QLatin1String connector : {"AND "_L1, "OR "_L1})
            if (trimmed.startsWith(connector, Qt::CaseInsensitive)) {
                extra = trimmed.mid(connector.size());
                break;
            }
    }
    // No connector is added here, so extra conditions that follow others must bring their own.
    r.conditionText += extra;

    if (!r.conditionText.trimmed().isEmpty()) {
        const QString inserted = r.conditionText + u" AND "_s;
        // Inserts the conditions after every WHERE, so "WHERE 1=1" becomes "WHERE", the
        // conditions, "AND 1=1". The definition must write WHERE in capitals, followed by one
        // space and a condition of its own, for the trailing AND to have a right side.
        for (qsizetype at = r.statement.indexOf("WHERE"_L1); at >= 0;
             at = r.statement.indexOf("WHERE"_L1, at)) {
            at = qMin(at + 6, r.statement.size());
            r.statement.insert(at, inserted);
            // Skips the inserted text, so a WHERE inside the conditions is not matched again and
            // the loop ends.
            at += inserted.size();
        }
    }

    const QString group = input.groupField.trimmed();
    if (!group.isEmpty()) {
        r.groupedLayout = layoutGroupedOn(m_definition.layout, group);
        if (r.order.trimmed().isEmpty())
            r.order = group;
        else if (!r.order.contains(group))
            r.order = group + QLatin1Char(',') + r.order;
    }

    if (!r.order.trimmed().isEmpty()) {
        // Everything from the first ORDER BY on is cut. Without a given order or group the
        // statement keeps its own.
        const qsizetype orderAt = r.statement.toUpper().indexOf("ORDER BY"_L1);
        if (orderAt >= 0)
            r.statement.truncate(orderAt);
        r.statement += u" ORDER BY "_s + columnExpression(r.order.trimmed());
    }
    // Checked again because the conditions, group and order added since the first check may name
    // such a table.
    refuseProtectedTables(r.statement);
    return r;
}

// The steps depend on their order. The double quotes become single ones first, so that a trailing
// star is then found before a single quote: KOD LIKE "A*" turns into KOD LIKE 'A*' and then 'A%'.
// BUGUN is replaced wherever it stands, inside typed text as well.
QString QueryStatementBuilder::prepareForRun(QString statement, const QString &programDateLiteral)
{
    statement.replace("BUGUN"_L1, programDateLiteral);
    statement.replace(QLatin1Char('"'), QLatin1Char('\''));
    statement.replace("*'"_L1, "%'"_L1);
    return statement;
}
