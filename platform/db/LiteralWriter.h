#pragma once
#include <QString>
#include <QVariantList>

class SqlDialect;

// Bound values written into a statement's text as the engine's literals, for the statements
// that are cheaper sent as text than bound (a run of many rows, a write that goes along with
// the next statement). The values are in their stored form (SqlConnection::toStored); each is
// written by SqlDialect::storedLiteral, so that a literal stores what binding it would. A
// value that has no literal gives a null text: the caller binds the statement instead.
namespace LiteralWriter {

// How the numbers are written: plain, or quoted as the other values are, for a statement
// the server prepares once with its quoted values as parameters (SqlConnection's shaped
// runs), so that a run with other numbers finds the same statement.
enum class Numbers { Plain, Quoted };

// `sql` with each "?" mark outside quoted text and quoted names replaced by the literal of
// the value in its place. Null when a value has no literal or the marks and the values
// differ in number.
QString inlined(const SqlDialect &d, const QString &sql, const QVariantList &stored,
                Numbers numbers = Numbers::Plain);

// The values as the rows of a VALUES list, `width` to a row: "(a,b),(c,d)". Null when a
// value has no literal or the values do not fill whole rows.
QString rows(const SqlDialect &d, const QVariantList &stored, qsizetype width);

} // namespace LiteralWriter
