/*
 * Chooses for each statement the call of the connection that runs it, by the engine, the presence
 * of bound values and m_text. On the server the values are written into the text as literals where
 * LiteralWriter can do so; a null text from it means falling back to bound values. This code keeps
 * no statements itself: send passes on to the connection, and copyRows calls it after each
 * writeRows.
 */
#include "WriteBatch.h"

#include "LiteralWriter.h"
#include "SqlConnection.h"

using namespace Qt::StringLiterals;

void WriteBatch::write(const QString &sql, const QVariantList &binds)
{
    if (!m_db.dialect().isServer()) {
        now(sql, binds);
        return;
    }
    const QString text = binds.isEmpty() ? sql : LiteralWriter::inlined(m_db.dialect(), sql, binds);
    if (text.isNull())
        m_db.exec(sql, binds);
    else if (m_text == Text::Native)
        m_db.execNativeAlong(text);
    else
        m_db.execAlong(text);
}

// On the server m_text plays no part here, unlike in write: the text goes to execShapedAlong
// either way.
void WriteBatch::writeAgain(const QString &sql, const QVariantList &binds)
{
    if (!m_db.dialect().isServer()) {
        now(sql, binds);
        return;
    }
    // The numbers quoted too, so that they are parameters of the prepared statement.
    const QString text = binds.isEmpty() ? sql
                                         : LiteralWriter::inlined(m_db.dialect(), sql, binds,
                                                                  LiteralWriter::Numbers::Quoted);
    if (text.isNull())
        m_db.exec(sql, binds);
    else
        m_db.execShapedAlong(text);
}

void WriteBatch::writeRows(const QString &table, const QStringList &columns,
                           const QVariantList &binds)
{
    // Also keeps the division by the number of columns below from dividing by zero.
    if (columns.isEmpty() || binds.isEmpty())
        return;
    const SqlDialect &d = m_db.dialect();
    QStringList quoted;
    for (const QString &c : columns)
        quoted << d.quoteIdentifier(c);
    const QString head = u"INSERT INTO %1 (%2) VALUES "_s.arg(d.quoteIdentifier(table),
                                                              quoted.join(QLatin1Char(',')));
    if (d.isServer()) {
        const QString rows = LiteralWriter::rows(d, binds, columns.size());
        if (!rows.isNull()) {
            m_db.execNativeAlong(head + rows);
            return;
        }
    }
    // `binds` holds the rows one after another, so its size must be a multiple of the columns: 6
    // values for 2 columns give (?,?),(?,?),(?,?). The server comes here too when its rows could
    // not be written as literals.
    const QString marks = QLatin1Char('(') +
                          QStringList(columns.size(), u"?"_s).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    m_db.exec(head + QStringList(binds.size() / columns.size(), marks).join(QLatin1Char(',')),
              binds);
}

bool WriteBatch::joinsRows() const
{
    return m_db.dialect().isServer();
}

QSqlQuery WriteBatch::now(const QString &sql, const QVariantList &binds)
{
    // execNative is given the text alone, so a statement with bound values goes through exec even
    // when the batch is native.
    if (m_text == Text::Native && binds.isEmpty())
        return m_db.execNative(sql);
    return m_db.exec(sql, binds);
}

QSqlQuery WriteBatch::again(const QString &sql, const QVariantList &binds)
{
    if (!binds.isEmpty())
        return m_db.execKept(sql, binds);
    return m_db.execShaped(sql); // the file kind runs it as exec() does
}

QSqlQuery WriteBatch::againAlong(const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty() || !m_db.dialect().isServer())
        return again(sql, binds);
    const QString text =
        LiteralWriter::inlined(m_db.dialect(), sql, binds, LiteralWriter::Numbers::Quoted);
    // The inlined text has no values left to bind, so again() sends it to execShaped; without such
    // a text, now() runs the statement with its values bound.
    return text.isNull() ? now(sql, binds) : again(text);
}

void WriteBatch::send()
{
    m_db.sendWaiting();
}
