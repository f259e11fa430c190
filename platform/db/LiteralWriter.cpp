/*
 * Turns a statement with marks, or a flat list of values, into finished SQL text. Both entry
 * points append to one string and drop it for a null QString at the first value without a literal,
 * so a caller never gets a partly filled statement.
 */
#include "LiteralWriter.h"

#include "SqlDialect.h"

using namespace Qt::StringLiterals;

namespace LiteralWriter {

namespace {

QString literalOf(const SqlDialect &d, const QVariant &stored, Numbers numbers)
{
    const QString literal = d.storedLiteral(stored);
    // The bare word NULL must stay unquoted, since in quotes it would be a four-letter text.
    if (numbers == Numbers::Plain || literal.isNull() || literal == "NULL"_L1)
        return literal;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Double: return SqlDialect::quote(literal);
    default: return literal;
    }
}

} // namespace

QString inlined(const SqlDialect &d, const QString &sql, const QVariantList &stored,
                Numbers numbers)
{
    QString text;
    text.reserve(sql.size() + stored.size() * 8);
    qsizetype next = 0;
    // For 'it''s ?' the first inner apostrophe closes the text and the second reopens it, so the
    // mark stays as written.
    QChar quote; // the quote whose text the walk is inside, or none
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote opens again at once
            text += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            text += c;
            continue;
        }
        if (c != QLatin1Char('?')) {
            text += c;
            continue;
        }
        if (next >= stored.size())
            return QString();
        const QString literal = literalOf(d, stored.at(next++), numbers);
        if (literal.isNull())
            return QString();
        text += literal;
    }
    // Values left over fail just as missing ones do.
    return next == stored.size() ? text : QString();
}

QString rows(const SqlDialect &d, const QVariantList &stored, qsizetype width)
{
    // The width is tested first because the remainder by zero is undefined.
    if (width <= 0 || stored.isEmpty() || stored.size() % width != 0)
        return QString();
    QString text;
    text.reserve(stored.size() * 8);
    for (qsizetype b = 0; b < stored.size(); ++b) {
        const QString literal = d.storedLiteral(stored.at(b));
        if (literal.isNull())
            return QString();
        // Four values at width 2 are preceded by "(", ",", "),(" and ",", giving (a,b),(c,d) once
        // the last parenthesis is added.
        text += b % width != 0 ? ","_L1 : b == 0 ? "("_L1 : "),("_L1;
        text += literal;
    }
    return text + QLatin1Char(')');
}

} // namespace LiteralWriter
