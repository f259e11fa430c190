/*
 * Gives a report its rows from an SQL statement, an item model or a detail statement, each read by
 * open, then next until it returns false, with value for the current row. The SQL kind holds its
 * connection open from open until the rows end, the open fails, it is opened again or the dataset
 * is destroyed. A detail query builds its filter from the master's current row and then opens like
 * a plain statement, so the master must stand on a row before the detail is opened.
 */
#include "ReportDataset.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "db/ReadOnlyRun.h"
#include "db/SqlConnection.h"
#include "grid/GridRoles.h"
#include "db/WriteBatch.h"

namespace {

// Digits at [from, from + count) of s as a number; -1 when one is not a digit.
int digitsAt(const QString &s, int from, int count)
{
    // The caller has already checked that s is long enough. "07" gives 7.
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The file kind keeps dates as ISO text; a report shows them as dates. Read by hand: a list
// of many rows reads one on every row.
QVariant isoDateOrText(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString s = v.toString();
    // 10 characters are a date like 2024-05-01, 19 a date with a time; "2024-1-5" has 8 and stays
    // text.
    if ((s.size() != 10 && s.size() != 19) || s.at(4) != QLatin1Char('-') ||
        s.at(7) != QLatin1Char('-'))
        return v;
    // A day that does not exist, such as 2023-02-30, makes the date invalid and the text is
    // returned unchanged.
    const QDate d(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    if (!d.isValid())
        return v;
    if (s.size() == 10)
        return d;
    // Date and time must be parted by a space: 2024-05-01T10:00:00 stays text.
    if (s.at(10) != QLatin1Char(' ') || s.at(13) != QLatin1Char(':') ||
        s.at(16) != QLatin1Char(':'))
        return v;
    // A time out of range, such as 24:00:00, leaves the whole value as text rather than dropping
    // the time.
    const QTime t(digitsAt(s, 11, 2), digitsAt(s, 14, 2), digitsAt(s, 17, 2));
    return t.isValid() ? QVariant(QDateTime(d, t)) : v;
}

} // namespace

int ReportDataset::fieldIndex(const QString &name) const
{
    // Fetched once, as a ModelDataset builds the list anew on each call. With two fields of the
    // same name the first one wins.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SqlQueryDataset::SqlQueryDataset(SqlConnection &connection, const QString &sql,
                                 const QVariantList &binds)
    : m_connection(connection), m_sql(sql), m_binds(binds)
{}

SqlQueryDataset::~SqlQueryDataset()
{
    // Gives the hold back when reading stopped before the last row.
    release();
}

void SqlQueryDataset::release()
{
    // The flag pairs each holdOpen with one releaseHold, although open, next and the destructor
    // may all come here for the same reading.
    if (m_holding)
        m_connection.releaseHold();
    m_holding = false;
}

void SqlQueryDataset::setSql(const QString &sql, const QVariantList &binds)
{
    // Takes effect at the next open; rows being read now stay those of the old statement.
    m_sql = sql;
    m_binds = binds;
}

void SqlQueryDataset::setSupplied(const QStringList &protectedTables)
{
    // Even an empty list marks the statement as supplied, because open tests whether a list was
    // set and not what it holds.
    m_protectedTables = protectedTables;
}

bool SqlQueryDataset::open(QString *error)
{
    // The old result goes first, and before its hold is released. If this open fails, no fields
    // are left and next returns false.
    m_query = QSqlQuery();
    m_fields.clear();
    m_types.clear();
    release();
    // A failed statement is freed after the run has ended the aborted transaction.
    QSqlQuery q;
    std::optional<ReadOnlyRun> run;
    try {
        m_connection.ensureOpen();
        // Statements run while the rows are read (a detail's, a log's) must not end the
        // reading with a connection of their own.
        m_connection.holdOpen();
        // Set straight after the hold is taken, so that an error thrown further down is released
        // in the catch.
        m_holding = true;
        if (m_protectedTables)
            run.emplace(m_connection, *m_protectedTables);
        q = m_connection.newQuery();
        // The file kind reads row by row; the server kind's rows arrive whole, and a second
        // query on the connection (a detail query) must not cut a row-by-row result short.
        q.setForwardOnly(m_connection.kind() == DbKind::File);
        // The read-only run shapes the statement first; the dialect then adapts the result.
        const QString text = m_connection.dialect().adaptSql(run ? run->statement(m_sql) : m_sql);
        WriteBatch(m_connection).send(); // a write still waiting to go is read back here
        bool ok = q.prepare(text);
        for (const QVariant &v : m_binds)
            q.addBindValue(v);
        // A failed prepare skips exec, and both failures are reported through the same throw.
        ok = ok && q.exec();
        m_connection.countSent();
        if (!ok)
            throw m_connection.errorOf(q.lastError(), m_sql);
        m_query = std::move(q);
    } catch (const DbError &e) {
        // The run has to exist still to explain the error, so the message is made before it is
        // reset. The reset comes before release, which lets the run end while the connection is
        // held.
        if (error)
            *error = run ? run->explained(e, m_sql).message() : e.message();
        run.reset();
        release();
        return false;
    }
    const QSqlRecord r = m_query.record();
    for (int i = 0; i < r.count(); ++i) {
        // Names are kept in upper case, whatever the statement wrote.
        m_fields << r.fieldName(i).toUpper();
        m_types << r.field(i).metaType().id();
    }
    return true;
}

bool SqlQueryDataset::next()
{
    // After a failed open the query is not active and this returns false. Past the last row the
    // hold is given back at once, without waiting for the destructor.
    if (m_query.isActive() && m_query.next())
        return true;
    release();
    return false;
}

int SqlQueryDataset::fieldType(int field) const
{
    return field >= 0 && field < m_types.size() ? m_types[field] : int(QMetaType::UnknownType);
}

QVariant SqlQueryDataset::value(int field) const
{
    // Before the first and after the last row there is no current record, and the value is empty.
    if (!m_query.isValid())
        return {};
    const QVariant v = m_query.value(field);
    return m_connection.kind() == DbKind::File ? isoDateOrText(v) : v;
}

ModelDataset::ModelDataset(const QAbstractItemModel *model, int role) : m_model(model), m_role(role)
{}

bool ModelDataset::open(QString *error)
{
    if (!m_model) {
        if (error)
            *error = u"Rapor verisi yok"_s;
        return false;
    }
    // One before the first row, as next steps forward before it looks. Opening again rereads the
    // model from the top.
    m_row = -1;
    return true;
}

bool ModelDataset::next()
{
    // With 3 rows m_row runs 0, 1, 2 and then stops at 3; this test keeps further calls from
    // moving it on.
    if (!m_model || m_row >= m_model->rowCount())
        return false;
    ++m_row;
    // Models that fetch on demand give their next rows here.
    if (m_row >= m_model->rowCount() && m_model->canFetchMore({}))
        const_cast<QAbstractItemModel *>(m_model)->fetchMore({});
    // The count is asked again because fetchMore may just have added rows.
    return m_row < m_model->rowCount();
}

QStringList ModelDataset::fieldNames() const
{
    if (!m_model)
        return {};
    QStringList names;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QString name;
        // Without a header role the field name is tried first and the visible header text second;
        // a role set by the caller is the only one asked.
        if (m_headerRole < 0)
            name = m_model->headerData(c, Qt::Horizontal, GridRole::FieldName).toString();
        if (name.isEmpty())
            name = m_model
                       ->headerData(c, Qt::Horizontal,
                                    m_headerRole < 0 ? int(Qt::DisplayRole) : m_headerRole)
                       .toString();
        names << name;
    }
    return names;
}

int ModelDataset::fieldType(int field) const
{
    if (!m_model || m_model->rowCount() == 0)
        return QMetaType::UnknownType;
    // The first row speaks for the column; an empty first cell gives UnknownType.
    return m_model->index(0, field).data(m_role).typeId();
}

QVariant ModelDataset::value(int field) const
{
    if (!m_model || m_row < 0)
        return {};
    return m_model->index(m_row, field).data(m_role);
}

DetailQuery::DetailQuery(SqlConnection &connection, const QString &sql,
                         const QStringList &masterFields, const QStringList &detailFields,
                         const QStringList &protectedTables)
    : SqlQueryDataset(connection, sql)
    , m_detailSql(sql)
    , m_masterFields(masterFields)
    , m_detailFields(detailFields)
{
    // Done here, so a detail query runs as a supplied statement even when the protected list is
    // empty.
    setSupplied(protectedTables);
}

std::unique_ptr<DetailQuery> DetailQuery::fromVariables(SqlConnection &connection,
                                                        const QString &sqld, const QString &mfield,
                                                        const QString &dfield,
                                                        const QStringList &protectedTables)
{
    // Names are trimmed and blank parts dropped: " A ; ;B" gives A and B. Since fields pair by
    // position, B is then the second of its list and not the third.
    const auto split = [](const QString &s) {
        QStringList out;
        for (const QString &part : s.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                out << part.trimmed();
        return out;
    };
    return std::make_unique<DetailQuery>(connection, sqld, split(mfield), split(dfield),
                                         protectedTables);
}

bool DetailQuery::open(QString *error)
{
    if (m_masterFields.size() != m_detailFields.size()) {
        if (error)
            *error = u"Alt sorgunun ana ve bağlı alanlarının sayısı aynı değil"_s;
        return false;
    }
    // Without link fields or a master the statement runs unfiltered.
    if (m_masterFields.isEmpty() || !m_master) {
        // m_detailSql keeps the statement as given. setSql overwrites m_sql, so building on that
        // would wrap an already filtered statement again at the next open.
        setSql(m_detailSql);
        return SqlQueryDataset::open(error);
    }
    QString where;
    for (int i = 0; i < m_detailFields.size(); ++i) {
        // The master's fields are looked up by name at each open, regardless of case.
        const int at = m_master->fieldIndex(m_masterFields[i]);
        if (at < 0) {
            if (error)
                *error = u"Ana veride %1 alanı yok"_s.arg(m_masterFields[i]);
            return false;
        }
        // A supplied statement takes no bound values: the master's value is written in.
        const QString literal = ReadOnlyRun::literal(m_connection, m_master->value(at));
        // A value with no literal stops the open; leaving its condition out would bring in rows of
        // other masters.
        if (literal.isNull()) {
            if (error)
                *error = u"Ana verinin %1 alanının değeri alt sorguya yazılamıyor"_s.arg(
                    m_masterFields[i]);
            return false;
        }
        where += (i ? u" AND "_s : QString()) + m_detailFields[i] + u" = "_s + literal;
    }
    // The statement becomes a subquery, so the filter applies to its result columns whatever
    // clauses it has itself. Fields A;B give WHERE A = first value AND B = second value. Both
    // places are filled in one call, so a "%2" inside the statement, as in a LIKE pattern, is left
    // alone.
    setSql(u"SELECT * FROM (%1) omk_detail WHERE %2"_s.arg(m_detailSql, where));
    return SqlQueryDataset::open(error);
}
