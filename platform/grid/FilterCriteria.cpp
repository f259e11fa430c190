/*
 * Turns a filter tree into an SQL condition, a Turkish caption or a plain description, and builds
 * conditions from typed text. A node is either a condition on one field or an And, Or or Not over
 * children; toSql() walks the tree through nodeSql() down to leafSql(), where the column's value
 * class decides how values are written. Two results must stay apart: an empty string means "no
 * restriction" and is dropped by the parent, while kFalse is a real condition that no row meets.
 * Values are fitted to the column only when the SQL is written, so a condition may carry text for
 * a number or date column.
 */
#include "FilterCriteria.h"

#include <cmath>
#include <QLocale>
#include <QStringList>

#include "db/SqliteFunctions.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

using Op = FilterCriteria::Operator;

// Groups of column types that are parsed and written alike; the parsers and the SQL writer branch
// on these, not on ColumnType.
enum class ValueClass { Text, Number, Date, DateTime, Boolean, Blob };

ValueClass classOf(ColumnType type)
{
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // a ColumnType is added; until then it would count as text.
    switch (type) {
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Float:
    case ColumnType::Money: return ValueClass::Number;
    case ColumnType::Boolean: return ValueClass::Boolean;
    case ColumnType::Date: return ValueClass::Date;
    case ColumnType::DateTime: return ValueClass::DateTime;
    case ColumnType::Blob: return ValueClass::Blob;
    case ColumnType::Text:
    case ColumnType::Memo: break;
    }
    return ValueClass::Text;
}

// An empty string is a value here, not a null, so it is compared as '' and not by IS NULL.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// ---- parsing of typed and given values ---------------------------------------------------

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // As the workstation writes numbers first (1.234,56), then the plain form (1234.56).
    double d = WorkstationLocale::locale().toDouble(t, &ok);
    // Reached only when the workstation's reading fails. Where "." groups thousands, as in
    // 1.234,56, the text "1.234" has already been read as 1234 and not as a fraction.
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    // Infinity and NaN are turned away because they cannot be written as a plain SQL number.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// QDate::fromString() puts a two-digit year into the 1900s. Years before 1950 move up a century,
// so 24 becomes 2024 while 75 stays 1975; with a four-digit format a typed 1940 stays as it is.
QDate fixTwoDigitYear(QDate d, const QString &format)
{
    if (d.isValid() && !format.contains("yyyy"_L1) && d.year() < 1950)
        d = d.addYears(100);
    return d;
}

QDate parseDateText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = WorkstationLocale::parseDate(t);
    if (d.isValid())
        return d;
    // Tried in order after the workstation's own notation. The four-digit forms stand before the
    // two-digit ones, and the ISO form is accepted last.
    static const char *formats[] = {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "yyyy-MM-dd"};
    for (const char *f : formats) {
        const QString format = QLatin1String(f);
        d = fixTwoDigitYear(QDate::fromString(t, format), format);
        if (d.isValid())
            return d;
    }
    return {};
}

// Needs a time part. A bare day gives an invalid result, upon which the callers try
// parseDateText() and treat the value as a whole day.
QDateTime parseDateTimeText(const QString &text)
{
    const QString t = text.trimmed();
    static const char *formats[] = {
        "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "d.M.yyyy H:mm:ss",   "d.M.yyyy H:mm",
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

std::optional<bool> parseBoolText(const QString &text)
{
    // The typed text is folded but the words below are not, so a new word has to be spelled the
    // way foldForSearch() would leave it.
    const QString t = foldForSearch(text.trimmed());
    static const char *yes[] = {"1",     "-1",   "evet", "e",   "doğru",
                                "dogru", "true", "x",    "yes", "var"};
    static const char *no[] = {"0", "hayir", "h", "yanliş", "yanlis", "false", "no", "yok"};
    for (const char *w : yes)
        if (t == QString::fromUtf8(w))
            return true;
    for (const char *w : no)
        if (t == QString::fromUtf8(w))
            return false;
    return std::nullopt;
}

// A value of a date column: a whole day, or (on a date-time column) an instant.
struct DateValue
{
    QDate day;         // set for a whole day
    QDateTime instant; // set for a date-time
    // In a result of dateValueOf() exactly one of the two members is valid, so a false answer here
    // means that instant can be used.
    bool isDay() const { return day.isValid(); }
};

std::optional<DateValue> dateValueOf(const QVariant &v, bool dateTimeColumn)
{
    DateValue out;
    switch (v.metaType().id()) {
    case QMetaType::QDate: out.day = v.toDate(); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight on a date-time column stands for the whole day: 2024-03-05 00:00 later becomes
        // a range over 5 March. On a date column the time is dropped whatever it is.
        if (!dateTimeColumn || dt.time() == QTime(0, 0))
            out.day = dt.date();
        else
            out.instant = dt;
        break;
    }
    case QMetaType::QString: {
        const QString s = v.toString();
        if (dateTimeColumn) {
            const QDateTime dt = parseDateTimeText(s);
            // A text that spells out a time stays an instant, even at 00:00; only a text without
            // one goes on to the day parser.
            if (dt.isValid()) {
                out.instant = dt;
                break;
            }
        }
        out.day = parseDateText(s);
        break;
    }
    default: break;
    }
    if (!out.day.isValid() && !out.instant.isValid())
        return std::nullopt;
    return out;
}

std::optional<bool> boolValueOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: return parseBoolText(v.toString());
    default: break;
    }
    bool ok = false;
    // Any number but zero is true, so 1 and -1 read alike.
    const double d = v.toDouble(&ok);
    if (ok)
        return d != 0;
    return std::nullopt;
}

// Integer types are told apart so that they can be written through a 64-bit integer; a double
// holds whole numbers exactly only up to 2^53.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// The SQL literal of a number, or nullopt when the value is none. Text is tried as a whole number
// first, since 9007199254740993 would come back from a double as 9007199254740992.
std::optional<QString> numberSql(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? u"1"_s : u"0"_s;
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const qlonglong whole = t.toLongLong(&ok); // exact for large ids
        if (ok)
            return QString::number(whole);
        // Fractions arrive here, in the workstation's notation or the plain one; a text that is no
        // number ends as nullopt.
        const auto d = parseNumber(t);
        if (!d)
            return std::nullopt;
        return SqlDialect::numberLiteral(*d);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return SqlDialect::numberLiteral(d);
}

// Used when a value of another type meets a text column: dates take one fixed form whatever the
// locale, so 5 March 2024 is compared as 2024-03-05.
QString textOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float: return SqlDialect::numberLiteral(v.toDouble());
    default: return v.toString();
    }
}

// ---- SQL writing -------------------------------------------------------------------------

const QString kFalse = u"(1=0)"_s;

QString quoteField(const SqlDialect &dialect, const QString &field)
{
    // A qualified name (T.ADI) is quoted part by part.
    QStringList parts = field.split(QLatin1Char('.'));
    for (QString &p : parts)
        p = dialect.quoteIdentifier(p.trimmed());
    return parts.join(QLatin1Char('.'));
}

// Backslash is the escape character of LIKE on both engines (PostgreSQL's default, and the
// ESCAPE clause written for SQLite too), so a typed backslash is doubled to stay itself.
QString likeSql(const SqlDialect &dialect, const QString &expr, const QString &pattern,
                bool negated)
{
    QString p = pattern;
    p.replace(QLatin1Char('\\'), "\\\\"_L1);
    const QString like = dialect.likeInsensitive(expr, SqlDialect::quote(p)) + u" ESCAPE '\\'"_s;
    // Returns before the sieve is added. The sieve narrows down the rows that match, and joined by
    // AND to a negated pattern it would discard rows that NOT LIKE has to keep.
    if (negated)
        return u"(NOT (%1))"_s.arg(like);
    const QString sieve = dialect.likeInsensitiveSieve(expr, p);
    return sieve.isEmpty() ? u"(%1)"_s.arg(like) : u"(%1 AND %2)"_s.arg(sieve, like);
}

// op must be one of the six comparisons, whose symbols are valid between two operands; leafSql()
// has handled the others before it calls this.
QString compareSql(const QString &expr, Op op, const QString &literal)
{
    return u"(%1 %2 %3)"_s.arg(expr, FilterCriteria::operatorSymbol(op), literal);
}

// No parts give an empty string, so a group whose children all vanish vanishes too. A single part
// gets no brackets of its own, which is correct only because each condition written here already
// comes in brackets.
QString joinSql(const QStringList &parts, const QString &glue)
{
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return parts.first();
    return QLatin1Char('(') + parts.join(glue) + QLatin1Char(')');
}

// Literal of one value for a column class; nullopt when the value does not fit.
std::optional<QString> literalFor(const SqlDialect &dialect, ValueClass cls, const QVariant &v)
{
    switch (cls) {
    case ValueClass::Number:
    case ValueClass::Boolean: {
        // Serves ranges and order comparisons on a boolean column; equality and lists go through
        // booleanSql() instead, which knows both stored forms of true.
        if (cls == ValueClass::Boolean) {
            const auto b = boolValueOf(v);
            if (!b)
                return std::nullopt;
            return *b ? u"1"_s : u"0"_s;
        }
        return numberSql(v);
    }
    case ValueClass::Date:
    case ValueClass::DateTime: {
        const auto d = dateValueOf(v, cls == ValueClass::DateTime);
        if (!d)
            return std::nullopt;
        return d->isDay() ? dialect.dateLiteral(d->day) : dialect.dateTimeLiteral(d->instant);
    }
    case ValueClass::Blob: return std::nullopt;
    case ValueClass::Text: return SqlDialect::quote(textOf(v));
    }
    return std::nullopt;
}

// A comparison with NULL by = or <> is unknown in SQL and matches no row, hence the IS form.
QString nullTest(const QString &expr, bool isNull)
{
    return u"(%1 IS %2NULL)"_s.arg(expr, isNull ? QString() : u"NOT "_s);
}

// A date-time column compared with whole days: a day is the half-open range [d, d+1).
QString dayRangeSql(const SqlDialect &dialect, const QString &f, Op op, const QDate &day)
{
    // For 5 March, from is the 5th and to is the 6th. Equal becomes >= 5th AND < 6th, LessEqual
    // becomes < 6th and Greater becomes >= 6th, so 23:59 on the 5th belongs to that day under each
    // operator.
    const QString from = dialect.dateLiteral(day);
    const QString to = dialect.dateLiteral(day.addDays(1));
    switch (op) {
    case Op::Equal: return u"(%1 >= %2 AND %1 < %3)"_s.arg(f, from, to);
    case Op::NotEqual: return u"(%1 < %2 OR %1 >= %3)"_s.arg(f, from, to);
    case Op::Less: return u"(%1 < %2)"_s.arg(f, from);
    case Op::LessEqual: return u"(%1 < %2)"_s.arg(f, to);
    case Op::Greater: return u"(%1 >= %2)"_s.arg(f, to);
    case Op::GreaterEqual: return u"(%1 >= %2)"_s.arg(f, from);
    default: return kFalse;
    }
}

// True may be stored as 1 or -1, so both are asked for. A NULL column satisfies neither the true
// form nor the false one.
QString booleanSql(const QString &f, bool value)
{
    return value ? u"(%1=1 OR %1=-1)"_s.arg(f) : u"(%1=0)"_s.arg(f);
}

// The condition of one leaf on the expression f of a column of class cls.
QString leafSql(const SqlDialect &dialect, const FilterCriteria &c, const QString &f,
                ValueClass cls)
{
    const Op op = c.op();
    // The null tests come first because they need no value and are the only conditions a blob
    // column can meet; anything else on a blob ends in kFalse below.
    switch (op) {
    case Op::IsNull: return nullTest(f, true);
    case Op::IsNotNull: return nullTest(f, false);
    default: break;
    }
    if (cls == ValueClass::Blob)
        return kFalse;

    if (op == Op::Like || op == Op::NotLike) {
        if (isNullValue(c.value()))
            return kFalse;
        // Patterns over numbers and dates match the column's text.
        const QString expr =
            cls == ValueClass::Text
                ? f
                : u"CAST(%1 AS %2)"_s.arg(f, dialect.columnTypeName(ColumnType::Text, 255));
        return likeSql(dialect, expr, c.value().toString(), op == Op::NotLike);
    }

    if (op == Op::Between || op == Op::NotBetween) {
        // Either bound may be null, which leaves that side open: low alone becomes >=, high alone
        // becomes <=. A bound that is given but does not fit the column makes the whole condition
        // kFalse.
        const QVariant lo = c.value(), hi = c.value2();
        // Holds finished conditions for a date-time column but bare literals for the other
        // classes, which is why the assembly below treats the two separately.
        QStringList parts;
        if (!isNullValue(lo)) {
            // A date-time range is not written as BETWEEN: with 1 to 5 March the upper bound has
            // to become < 6 March, or all of the 5th after midnight would be lost.
            if (cls == ValueClass::DateTime) {
                const auto d = dateValueOf(lo, true);
                if (!d)
                    return kFalse;
                parts << (d->isDay() ? dayRangeSql(dialect, f, Op::GreaterEqual, d->day)
                                     : compareSql(f, Op::GreaterEqual,
                                                  dialect.dateTimeLiteral(d->instant)));
            } else {
                const auto l = literalFor(dialect, cls, lo);
                if (!l)
                    return kFalse;
                parts << *l;
            }
        }
        if (!isNullValue(hi)) {
            if (cls == ValueClass::DateTime) {
                const auto d = dateValueOf(hi, true);
                if (!d)
                    return kFalse;
                parts << (d->isDay()
                              ? dayRangeSql(dialect, f, Op::LessEqual, d->day)
                              : compareSql(f, Op::LessEqual, dialect.dateTimeLiteral(d->instant)));
            } else {
                const auto h = literalFor(dialect, cls, hi);
                if (!h)
                    return kFalse;
                parts << *h;
            }
        }
        QString inner;
        if (cls == ValueClass::DateTime) {
            inner = joinSql(parts, u" AND "_s);
        } else if (!isNullValue(lo) && !isNullValue(hi)) {
            // With both bounds present parts holds low, then high. In the one-sided branches the
            // missing bound added nothing, so the one literal is at index 0 either way.
            inner = u"(%1 BETWEEN %2 AND %3)"_s.arg(f, parts.at(0), parts.at(1));
        } else if (!isNullValue(lo)) {
            inner = compareSql(f, Op::GreaterEqual, parts.at(0));
        } else if (!isNullValue(hi)) {
            inner = compareSql(f, Op::LessEqual, parts.at(0));
        }
        if (inner.isEmpty())
            return {}; // no bound at all: no condition
        // The negation needs the brackets that inner already has. A NULL column makes inner
        // unknown, and NOT leaves it unknown, so such rows do not match NotBetween either.
        return op == Op::NotBetween ? u"(NOT %1)"_s.arg(inner) : inner;
    }

    if (op == Op::In || op == Op::NotIn) {
        QStringList parts;
        if (cls == ValueClass::Boolean || cls == ValueClass::DateTime) {
            // Written as alternatives: a boolean's true has two stored values, a day is a range.
            for (const QVariant &v : c.values()) {
                if (isNullValue(v)) {
                    parts << nullTest(f, true);
                } else if (cls == ValueClass::Boolean) {
                    const auto b = boolValueOf(v);
                    // A value that does not fit still takes a place in the OR as kFalse: under In
                    // it adds no rows, and under NotIn it excludes none.
                    parts << (b ? booleanSql(f, *b) : kFalse);
                } else {
                    const auto d = dateValueOf(v, true);
                    parts << (!d ? kFalse
                              : d->isDay()
                                  ? dayRangeSql(dialect, f, Op::Equal, d->day)
                                  : compareSql(f, Op::Equal, dialect.dateTimeLiteral(d->instant)));
                }
            }
            // In over an empty list matches nothing, while NotIn over one restricts nothing and
            // returns the empty string.
            if (parts.isEmpty())
                return op == Op::In ? kFalse : QString();
            const QString any = parts.size() == 1 ? parts.first() : joinSql(parts, u" OR "_s);
            return op == Op::NotIn ? u"(NOT %1)"_s.arg(any) : any;
        }
        // NULL cannot stand in the SQL list: IN would not find it, and NOT IN with a NULL inside
        // is never true. It is taken out and tested apart, so In over {1, null} becomes ((f IN
        // (1)) OR (f IS NULL)), and NotIn becomes ((f NOT IN (1)) AND (f IS NOT NULL)).
        bool withNull = false;
        for (const QVariant &v : c.values()) {
            if (isNullValue(v)) {
                withNull = true;
                continue;
            }
            const auto l = literalFor(dialect, cls, v);
            if (l) // a value that cannot be one of the column's values is left out
                parts << *l;
        }
        QString list;
        if (!parts.isEmpty())
            list =
                u"(%1 %2 (%3))"_s.arg(f, op == Op::In ? u"IN"_s : u"NOT IN"_s, parts.join(u", "_s));
        if (op == Op::In) {
            if (withNull)
                return list.isEmpty() ? nullTest(f, true)
                                      : u"(%1 OR %2)"_s.arg(list, nullTest(f, true));
            // Without one usable value In can match nothing; NotIn in the same case returns the
            // empty list text below and so sets no restriction.
            return list.isEmpty() ? kFalse : list;
        }
        if (withNull)
            return list.isEmpty() ? nullTest(f, false)
                                  : u"(%1 AND %2)"_s.arg(list, nullTest(f, false));
        return list;
    }

    // Comparisons.
    const QVariant v = c.value();
    // Equality with null is turned into a null test, so condition(field, Equal, QVariant()) finds
    // empty columns. An order comparison with null has no answer and matches no row.
    if (isNullValue(v)) {
        if (op == Op::Equal)
            return nullTest(f, true);
        if (op == Op::NotEqual)
            return nullTest(f, false);
        return kFalse;
    }
    if (cls == ValueClass::Boolean && (op == Op::Equal || op == Op::NotEqual)) {
        const auto b = boolValueOf(v);
        if (!b)
            return kFalse;
        // NotEqual asks for the opposite value rather than negating: "not true" is written as =0,
        // which leaves out NULL rows.
        return booleanSql(f, op == Op::Equal ? *b : !*b);
    }
    if (cls == ValueClass::DateTime) {
        const auto d = dateValueOf(v, true);
        if (!d)
            return kFalse;
        if (d->isDay())
            return dayRangeSql(dialect, f, op, d->day);
        return compareSql(f, op, dialect.dateTimeLiteral(d->instant));
    }
    const auto l = literalFor(dialect, cls, v);
    if (!l)
        return kFalse;
    return compareSql(f, op, *l);
}

// Key lists are written "A;B". Blank parts drop out, so "A; ;B" gives A and B, and a list of
// separators only gives no key at all.
QStringList splitKeys(const QString &keys)
{
    QStringList out;
    for (const QString &k : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            out << k.trimmed();
    return out;
}

// One key stands bare; several form a row value such as (A, B), to be compared with as many
// selected columns. There must be at least one key, which nodeSql() checks before it takes the
// lookup branch.
QString keyListSql(const SqlDialect &dialect, const QString &keys)
{
    QStringList parts;
    for (const QString &k : splitKeys(keys))
        parts << quoteField(dialect, k);
    if (parts.size() == 1)
        return parts.first();
    return QLatin1Char('(') + parts.join(u", "_s) + QLatin1Char(')');
}

// Writes a node and its subtree, returning the empty string for one that restricts nothing. Groups
// drop such children, so neither a dangling AND nor empty brackets can appear.
QString nodeSql(const FilterCriteria &c, const SqlDialect &dialect,
                const FilterCriteria::SqlContext &ctx)
{
    using Kind = FilterCriteria::Kind;
    if (c.kind() == Kind::Condition) {
        if (c.field().trimmed().isEmpty())
            return {};
        if (ctx.lookup) {
            // The condition is applied to the result field inside the lookup table, and the rows
            // are then chosen by key. With key KOD, table T and result field ADI, ADI = 'x'
            // becomes (KOD IN (SELECT KOD FROM T WHERE (ADI = 'x'))), names quoted as the dialect
            // asks. A lookup without any key falls through and is treated as an ordinary column.
            if (const auto lk = ctx.lookup(c.field()); lk && !splitKeys(lk->keyFields).isEmpty()) {
                // Null tests look at the row's own keys, not at the looked-up value. With several
                // keys IsNull wants them all null and IsNotNull wants them all filled, so a partly
                // filled key meets neither.
                if (c.op() == Op::IsNull || c.op() == Op::IsNotNull) {
                    QStringList parts;
                    for (const QString &k : splitKeys(lk->keyFields))
                        parts << nullTest(quoteField(dialect, k), c.op() == Op::IsNull);
                    return joinSql(parts, u" AND "_s);
                }
                const QString inner = leafSql(dialect, c, quoteField(dialect, lk->resultField),
                                              classOf(lk->resultType));
                // Returning here keeps a condition without content from leaving an empty WHERE in
                // the subquery.
                if (inner.isEmpty())
                    return {};
                const QString lookupKeys =
                    lk->lookupKeyFields.trimmed().isEmpty() ? lk->keyFields : lk->lookupKeyFields;
                QStringList selected;
                // SQL pairs these columns with the key fields by position, so both lists need the
                // same number of names in the same order.
                for (const QString &k : splitKeys(lookupKeys))
                    selected << quoteField(dialect, k);
                return u"(%1 IN (SELECT %2 FROM %3 WHERE %4))"_s.arg(
                    keyListSql(dialect, lk->keyFields), selected.join(u", "_s),
                    quoteField(dialect, lk->lookupTable), inner);
            }
        }
        // Without a source of types each column counts as text, and its values are written as
        // quoted strings.
        const ColumnType type = ctx.fieldType ? ctx.fieldType(c.field()) : ColumnType::Text;
        return leafSql(dialect, c, quoteField(dialect, c.field()), classOf(type));
    }
    QStringList parts;
    for (const FilterCriteria &child : c.children()) {
        const QString s = nodeSql(child, dialect, ctx);
        if (!s.isEmpty())
            parts << s;
    }
    switch (c.kind()) {
    case Kind::And: return joinSql(parts, u" AND "_s);
    case Kind::Or: return joinSql(parts, u" OR "_s);
    // Several children are joined by AND before the negation: Not over a and b excludes the rows
    // that meet both, and keeps those that meet just one.
    case Kind::Not: {
        const QString inner = joinSql(parts, u" AND "_s);
        return inner.isEmpty() ? QString() : u"(NOT %1)"_s.arg(inner);
    }
    case Kind::Condition: break;
    }
    return {};
}

// ---- captions ----------------------------------------------------------------------------

QString captionValue(const QVariant &v)
{
    if (isNullValue(v))
        return u"boş"_s;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? u"Evet"_s : u"Hayır"_s;
    case QMetaType::QDate: return WorkstationLocale::dateText(v.toDate());
    case QMetaType::QDateTime: return WorkstationLocale::dateTimeText(v.toDateTime());
    case QMetaType::QString: return SqlDialect::quote(v.toString());
    default: break;
    }
    // Integers are handled before the conversion to double, so that a large id is shown with all
    // its digits.
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? WorkstationLocale::floatText(d) : v.toString();
}

// A pattern that is a plain prefix: one % at the end and no other wildcard.
bool isPrefixPattern(const QString &pattern, QString *prefix)
{
    // The length test rules out a lone "%", which has no prefix to name. "ab%" yields ab, while
    // "a%b%" and "a_%" are captioned as patterns. *prefix is written only on success.
    if (!pattern.endsWith(QLatin1Char('%')) || pattern.size() < 2)
        return false;
    const QString head = pattern.left(pattern.size() - 1);
    if (head.contains(QLatin1Char('%')) || head.contains(QLatin1Char('_')))
        return false;
    *prefix = head;
    return true;
}

QString leafCaption(const FilterCriteria &c, const QString &name)
{
    const QVariant v = c.value();
    switch (c.op()) {
    case Op::IsNull: return name + u" boş"_s;
    case Op::IsNotNull: return name + u" boş değil"_s;
    case Op::Equal:
        // Same words as for IsNull, because leafSql() writes the same test for equality with null;
        // NotEqual below follows IsNotNull likewise.
        if (isNullValue(v))
            return name + u" boş"_s;
        break;
    case Op::NotEqual:
        if (isNullValue(v))
            return name + u" boş değil"_s;
        break;
    case Op::Like:
    case Op::NotLike: {
        const bool neg = c.op() == Op::NotLike;
        QString prefix;
        if (isPrefixPattern(v.toString(), &prefix))
            return u"%1 %2 ile %3"_s.arg(name, SqlDialect::quote(prefix),
                                         neg ? u"başlamaz"_s : u"başlar"_s);
        return u"%1 %2 kalıbına %3"_s.arg(name, SqlDialect::quote(v.toString()),
                                          neg ? u"uymaz"_s : u"uyar"_s);
    }
    case Op::Between:
    case Op::NotBetween: {
        const QString tail = c.op() == Op::NotBetween ? u" arasında değil"_s : u" arasında"_s;
        return u"%1 %2 ile %3"_s.arg(name, captionValue(c.value()), captionValue(c.value2())) +
               tail;
    }
    case Op::In:
    case Op::NotIn: {
        QStringList items;
        for (const QVariant &item : c.values())
            items << captionValue(item);
        return u"%1 %2 değerlerinden biri%3"_s.arg(name, items.join(u", "_s),
                                                   c.op() == Op::NotIn ? u" değil"_s : QString());
    }
    default: break;
    }
    return u"%1 %2 %3"_s.arg(name, FilterCriteria::operatorSymbol(c.op()), captionValue(v));
}

// nested is false only for the outermost node, which therefore goes without brackets; an Or of two
// conditions inside an And reads "A ve (B veya C)". A field without a caption appears under its
// own name.
QString nodeCaption(const FilterCriteria &c,
                    const std::function<QString(const QString &)> &fieldCaption, bool nested)
{
    using Kind = FilterCriteria::Kind;
    if (c.kind() == Kind::Condition) {
        QString name = fieldCaption ? fieldCaption(c.field()) : QString();
        if (name.isEmpty())
            name = c.field();
        return leafCaption(c, name);
    }
    QStringList parts;
    // Children without any condition are passed over, so they leave no doubled glue word, and a
    // group with one child left needs no brackets.
    for (const FilterCriteria &child : c.children())
        if (!child.isEmpty())
            parts << nodeCaption(child, fieldCaption, true);
    if (parts.isEmpty())
        return {};
    const QString glue = c.kind() == Kind::Or ? u" veya "_s : u" ve "_s;
    const QString joined = parts.join(glue);
    if (c.kind() == Kind::Not)
        return u"değil (%1)"_s.arg(joined);
    return nested && parts.size() > 1 ? u"(%1)"_s.arg(joined) : joined;
}

// The fixed counterpart of captionValue(): ISO dates, strings in double quotes and NULL for a
// null, independent of the workstation's notation.
QString describeValue(const QVariant &v)
{
    if (isNullValue(v))
        return u"NULL"_s;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QString: return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    default: return v.toString();
    }
}

} // namespace

// ---- construction ------------------------------------------------------------------------

FilterCriteria FilterCriteria::condition(const QString &field, Operator op, const QVariant &value)
{
    FilterCriteria c;
    c.m_kind = Kind::Condition;
    c.m_field = field;
    c.m_op = op;
    // Null tests carry no value at all, other operators start with exactly one, even when it is
    // invalid. operator== compares the number of values too, so this has to stay uniform.
    if (op != Operator::IsNull && op != Operator::IsNotNull)
        c.m_values = {value};
    return c;
}

FilterCriteria FilterCriteria::between(const QString &field, const QVariant &low,
                                       const QVariant &high)
{
    FilterCriteria c = condition(field, Operator::Between);
    // Replaces the single invalid value that condition() put in with the pair; a null on either
    // side is kept and later read as an open bound.
    c.m_values = {low, high};
    return c;
}

FilterCriteria FilterCriteria::in(const QString &field, const QVariantList &values)
{
    FilterCriteria c = condition(field, Operator::In);
    c.m_values = values;
    return c;
}

FilterCriteria FilterCriteria::isNull(const QString &field)
{
    return condition(field, Operator::IsNull);
}

FilterCriteria FilterCriteria::isNotNull(const QString &field)
{
    return condition(field, Operator::IsNotNull);
}

FilterCriteria FilterCriteria::allOf(const QList<FilterCriteria> &children)
{
    FilterCriteria c;
    c.m_kind = Kind::And;
    c.m_children = children;
    return c;
}

FilterCriteria FilterCriteria::anyOf(const QList<FilterCriteria> &children)
{
    FilterCriteria c;
    c.m_kind = Kind::Or;
    c.m_children = children;
    return c;
}

FilterCriteria FilterCriteria::negate(const QList<FilterCriteria> &children)
{
    FilterCriteria c;
    c.m_kind = Kind::Not;
    c.m_children = children;
    return c;
}

// A blank field name makes a condition empty whatever its operator and value, and a group is empty
// when all of its children are, however deep they nest.
bool FilterCriteria::isEmpty() const
{
    if (m_kind == Kind::Condition)
        return m_field.trimmed().isEmpty();
    for (const FilterCriteria &c : m_children)
        if (!c.isEmpty())
            return false;
    return true;
}

// ---- typed text --------------------------------------------------------------------------

namespace {

// The order of a table of these matters, because takeOperator() stops at the first hit: ">=" has
// to stand before ">", or ">=5" would be read as > with "=5" left over. Without a hit, rest is the
// whole text.
struct OperatorPrefix
{
    const char *text;
    FilterCriteria::Operator op;
};

// The first prefix the text starts with, the rest of the text behind it in rest.
template <std::size_t N>
std::optional<FilterCriteria::Operator>
takeOperator(const QString &text, const OperatorPrefix (&prefixes)[N], QString &rest)
{
    for (const OperatorPrefix &p : prefixes)
        if (text.startsWith(QLatin1String(p.text))) {
            rest = text.mid(int(qstrlen(p.text))).trimmed();
            return p.op;
        }
    rest = text;
    return std::nullopt;
}

} // namespace

// The stricter of the two readers: whole numbers only, no ranges, and no null tests from a bare
// operator. Blank text and unreadable text both return a default-constructed criteria, so only *ok
// tells "no filter" from "not understood".
FilterCriteria FilterCriteria::fromOperatorText(const QString &field, ColumnType type,
                                                const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    auto fail = [&] {
        if (ok)
            *ok = false;
        return FilterCriteria();
    };
    static const OperatorPrefix prefixes[] = {
        {">=", Operator::GreaterEqual}, {"<=", Operator::LessEqual}, {"<>", Operator::NotEqual},
        {"<", Operator::Less},          {"=", Operator::Equal},      {">", Operator::Greater}};
    QString rest;
    const std::optional<Operator> op = takeOperator(t, prefixes, rest);
    switch (classOf(type)) {
    case ValueClass::Text:
        // Text without an operator searches by prefix: "ali" becomes LIKE 'ali%'.
        if (!op)
            return condition(field, Operator::Like, rest + QLatin1Char('%'));
        // A lone "=" compares with the empty string and not with null; rest is made non-null so
        // that this stays plain.
        return condition(field, *op, rest.isNull() ? u""_s : rest);
    case ValueClass::Number:
    case ValueClass::Boolean: {
        bool whole = false;
        // Boolean columns take a number here as well, and boolValueOf() later counts any but zero
        // as true. A fraction or an operator without a number is refused.
        const qlonglong n = rest.toLongLong(&whole);
        if (!whole)
            return fail();
        return condition(field, op.value_or(Operator::Equal), n);
    }
    case ValueClass::Date:
    case ValueClass::DateTime: {
        QVariant value;
        // Up to five characters are read as a time of today or a day of the current year: "9:30"
        // is today at 9:30, "5.3" is 5 March. The separators differ, so at most one of the two
        // readings succeeds. On a date column dateValueOf() drops the time again.
        if (rest.size() <= 5) {
            const QTime time = QTime::fromString(rest, u"H:mm"_s);
            QDate day = QDate::fromString(rest + QLatin1Char('.') +
                                              QString::number(QDate::currentDate().year()),
                                          u"d.M.yyyy"_s);
            if (time.isValid())
                value = QDateTime(QDate::currentDate(), time);
            else if (day.isValid())
                value = day;
        } else if (const QDate day = parseDateText(rest); day.isValid()) {
            value = day;
        }
        if (!value.isValid())
            return fail();
        return condition(field, op.value_or(Operator::Equal), value);
    }
    case ValueClass::Blob: break;
    }
    return fail();
}

// The richer reader: besides operators it knows patterns ("ab%"), ranges ("10..20") and null tests
// ("=" or "<>" alone). As in fromOperatorText(), blank text is a success with an empty criteria,
// and a failure shows only in *ok.
FilterCriteria FilterCriteria::fromTypedText(const QString &field, ColumnType type,
                                             const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    auto fail = [&] {
        if (ok)
            *ok = false;
        return FilterCriteria();
    };

    // An operator written in front of the value.
    static const OperatorPrefix prefixes[] = {
        {"<>", Operator::NotEqual},     {"!=", Operator::NotEqual}, {"<=", Operator::LessEqual},
        {">=", Operator::GreaterEqual}, {"=", Operator::Equal},     {"<", Operator::Less},
        {">", Operator::Greater}};
    QString rest;
    const std::optional<Operator> op = takeOperator(t, prefixes, rest);
    // An operator with nothing behind it asks about empty columns: "=" for null, "<>" or "!=" for
    // not null. An order operator alone has no meaning and fails.
    if (op && rest.isEmpty()) {
        if (*op == Operator::Equal)
            return isNull(field);
        if (*op == Operator::NotEqual)
            return isNotNull(field);
        return fail();
    }
    // No operator counts as equality, so "12%" and "=12%" are treated alike in a number or date
    // column.
    const bool equality = !op || *op == Operator::Equal || *op == Operator::NotEqual;
    const bool negated = op && *op == Operator::NotEqual;
    const ValueClass cls = classOf(type);

    if (cls == ValueClass::Text) {
        // A prefix search, as long as the user has not closed the pattern: "ali" becomes "ali%",
        // "%ali%" stays as typed.
        if (!op) {
            QString pattern = rest;
            if (!pattern.endsWith(QLatin1Char('%')))
                pattern += QLatin1Char('%');
            return condition(field, Operator::Like, pattern);
        }
        // Behind = or <> a % makes a pattern, so "<>a%" becomes NOT LIKE and no % is appended.
        // Behind an order operator the % is an ordinary character of the compared text.
        if (equality && rest.contains(QLatin1Char('%')))
            return condition(field, negated ? Operator::NotLike : Operator::Like, rest);
        return condition(field, *op, rest);
    }
    if (cls == ValueClass::Blob)
        return fail();

    // Numbers and dates: a pattern over the column's text.
    if (rest.contains(QLatin1Char('%')) && cls != ValueClass::Boolean) {
        // A pattern has no order, so ">5%" is refused, while "12%" finds numbers whose text begins
        // with 12.
        if (!equality)
            return fail();
        return condition(field, negated ? Operator::NotLike : Operator::Like, rest);
    }

    // Reads one value for the column's class, an invalid QVariant meaning that it cannot be read.
    // Both ends of a range and single values go through it, so they accept the same notations.
    auto parseOne = [&](const QString &s) -> QVariant {
        switch (cls) {
        case ValueClass::Number: {
            const auto d = parseNumber(s);
            return d ? QVariant(*d) : QVariant();
        }
        case ValueClass::Date: {
            const QDate d = parseDateText(s);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case ValueClass::DateTime: {
            // An instant is tried first; a text without a time falls through to a whole day, which
            // leafSql() then compares as a range.
            const QDateTime dt = parseDateTimeText(s);
            if (dt.isValid())
                return dt;
            const QDate d = parseDateText(s);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case ValueClass::Boolean: {
            const auto b = parseBoolText(s);
            return b ? QVariant(*b) : QVariant();
        }
        default: return {};
        }
    };

    if (cls == ValueClass::Boolean) {
        // True and false have no order, so only equality, inequality or a bare word such as "evet"
        // is accepted.
        if (!equality)
            return fail();
        const QVariant v = parseOne(rest);
        if (!v.isValid())
            return fail();
        return condition(field, op.value_or(Operator::Equal), v);
    }

    // A range: "10..20", "..20", "01.01.2024..31.01.2024".
    if (!op && rest.contains(".."_L1)) {
        const qsizetype at = rest.indexOf(".."_L1);
        const QString a = rest.left(at).trimmed(), b = rest.mid(at + 2).trimmed();
        const QVariant lo = a.isEmpty() ? QVariant() : parseOne(a);
        const QVariant hi = b.isEmpty() ? QVariant() : parseOne(b);
        // A side left out and a side that cannot be read both give an invalid QVariant, so the
        // texts are checked as well: "..20" becomes <= 20 and "10.." becomes >= 10, but "10..x"
        // and ".." alone fail.
        if ((!a.isEmpty() && !lo.isValid()) || (!b.isEmpty() && !hi.isValid()) ||
            (a.isEmpty() && b.isEmpty()))
            return fail();
        if (a.isEmpty())
            return condition(field, Operator::LessEqual, hi);
        if (b.isEmpty())
            return condition(field, Operator::GreaterEqual, lo);
        return between(field, lo, hi);
    }
    const QVariant v = parseOne(rest);
    if (!v.isValid())
        return fail();
    return condition(field, op.value_or(Operator::Equal), v);
}

// ---- output ------------------------------------------------------------------------------

QString FilterCriteria::toSql(const SqlDialect &dialect,
                              const std::function<ColumnType(QString)> &fieldType) const
{
    SqlContext ctx;
    // An empty function is left unset rather than wrapped, since a wrapper would look callable to
    // nodeSql() and hide its fallback to text.
    if (fieldType)
        ctx.fieldType = [fieldType](const QString &f) { return fieldType(f); };
    return toSql(dialect, ctx);
}

QString FilterCriteria::toSql(const SqlDialect &dialect, const SqlContext &context) const
{
    return nodeSql(*this, dialect, context);
}

QString FilterCriteria::caption(const std::function<QString(const QString &)> &fieldCaption) const
{
    return nodeCaption(*this, fieldCaption, false);
}

// These symbols go into the SQL as they stand through compareSql(), and into captions and
// describe() too, so changing one for display would change the queries.
QString FilterCriteria::operatorSymbol(Operator op)
{
    switch (op) {
    case Operator::Equal: return u"="_s;
    case Operator::NotEqual: return u"<>"_s;
    case Operator::Less: return u"<"_s;
    case Operator::LessEqual: return u"<="_s;
    case Operator::Greater: return u">"_s;
    case Operator::GreaterEqual: return u">="_s;
    case Operator::Like: return u"LIKE"_s;
    case Operator::NotLike: return u"NOT LIKE"_s;
    case Operator::Between: return u"BETWEEN"_s;
    case Operator::NotBetween: return u"NOT BETWEEN"_s;
    case Operator::IsNull: return u"IS NULL"_s;
    case Operator::IsNotNull: return u"IS NOT NULL"_s;
    case Operator::In: return u"IN"_s;
    case Operator::NotIn: return u"NOT IN"_s;
    }
    return {};
}

// Writes the tree in prefix form, for example AND(ADI LIKE "a%", NO = 5). Unlike caption() it
// keeps empty children, so it shows the tree as it was built.
QString FilterCriteria::describe() const
{
    switch (m_kind) {
    case Kind::Condition: {
        switch (m_op) {
        case Operator::IsNull:
        case Operator::IsNotNull: return m_field + QLatin1Char(' ') + operatorSymbol(m_op);
        case Operator::Between:
        case Operator::NotBetween:
            return u"%1 %2 %3 AND %4"_s.arg(m_field, operatorSymbol(m_op), describeValue(value()),
                                            describeValue(value2()));
        case Operator::In:
        case Operator::NotIn: {
            QStringList items;
            for (const QVariant &v : m_values)
                items << describeValue(v);
            return u"%1 %2 (%3)"_s.arg(m_field, operatorSymbol(m_op), items.join(u", "_s));
        }
        default: return u"%1 %2 %3"_s.arg(m_field, operatorSymbol(m_op), describeValue(value()));
        }
    }
    case Kind::And:
    case Kind::Or:
    case Kind::Not: {
        QStringList items;
        for (const FilterCriteria &c : m_children)
            items << c.describe();
        const char *name = m_kind == Kind::And ? "AND" : m_kind == Kind::Or ? "OR" : "NOT";
        return u"%1(%2)"_s.arg(QLatin1String(name), items.join(u", "_s));
    }
    }
    return {};
}

bool FilterCriteria::operator==(const FilterCriteria &other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Groups are equal only with equal children in the same order; the list comparison calls this
    // operator again for each pair.
    if (m_kind != Kind::Condition)
        return m_children == other.m_children;
    if (m_field != other.m_field || m_op != other.m_op || m_values.size() != other.m_values.size())
        return false;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const QVariant &a = m_values.at(i), &b = other.m_values.at(i);
        // Two nulls are equal whatever their types, so the null state is settled before type and
        // content are looked at.
        if (isNullValue(a) != isNullValue(b))
            return false;
        // The types are compared as well because QVariant converts between numeric types, and an
        // integer 1 would otherwise equal a double 1.0.
        if (!isNullValue(a) && (a.metaType() != b.metaType() || a != b))
            return false;
    }
    return true;
}
