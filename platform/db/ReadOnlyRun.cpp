#include "ReadOnlyRun.h"

#include <optional>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "SqlConnection.h"
#include "WriteBatch.h"

using namespace Qt::StringLiterals;

namespace {

const QString kReportFunction = u"dbo.omk_rapor_sorgu"_s;

// The driver's own handle; the type is named as the driver's headers spell it or by its
// struct's name ("PGconn*" is registered as "pg_conn*").
template <typename Handle>
Handle *driverHandle(QSqlDatabase &db, std::initializer_list<const char *> typeNames)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid())
        return nullptr;
    for (const char *name : typeNames)
        if (qstrcmp(h.typeName(), name) == 0)
            return *static_cast<Handle *const *>(h.data());
    return nullptr;
}

// The file kind's rule while a supplied statement is prepared: reading only, and no
// protected table, whether named in the statement or read through a view.
struct Authorizer
{
    QSet<QString> protectedTables; // upper case
    ReadOnlyRun::Refusal refusal = ReadOnlyRun::Refusal::None;

    static int decide(void *self, int action, const char *first, const char *, const char *,
                      const char *)
    {
        auto *a = static_cast<Authorizer *>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        case SQLITE_READ:
            if (first && a->protectedTables.contains(QString::fromUtf8(first).toUpper())) {
                a->refusal = ReadOnlyRun::Refusal::Protected;
                return SQLITE_DENY;
            }
            return SQLITE_OK;
        default:
            if (a->refusal == ReadOnlyRun::Refusal::None)
                a->refusal = ReadOnlyRun::Refusal::Change;
            return SQLITE_DENY;
        }
    }
};

struct Column
{
    QString name;
    Oid type;
    int modifier;
};

} // namespace

struct ReadOnlyRun::State
{
    // The run's settings belong to one connection: none is made anew until the run ends.
    struct Hold
    {
        SqlConnection *connection = nullptr;
        ~Hold()
        {
            if (connection)
                connection->releaseHold();
        }
    } hold;
    Authorizer authorizer;
    sqlite3 *sqlite = nullptr;
    std::optional<DbTransaction> transaction; // server: the read-only transaction
};

ReadOnlyRun::ReadOnlyRun(SqlConnection &connection, const QStringList &protectedTables)
    : m_connection(connection), m_state(std::make_unique<State>())
{
    m_connection.ensureOpen();
    m_connection.holdOpen();
    m_state->hold.connection = &m_connection;
    if (m_connection.kind() == DbKind::Server) {
        // A savepoint inside a transaction already open, so that its end gives the outer
        // transaction back its writing mode.
        m_state->transaction.emplace(m_connection, DbTransaction::Savepoint);
        m_connection.exec(u"SET LOCAL transaction_read_only = on"_s);
        // Doubled apostrophes are then the whole escape of a literal, the statement's own
        // text as a value among them, whatever the server's setting.
        m_connection.exec(u"SET LOCAL standard_conforming_strings = on"_s);
        return;
    }
    m_state->sqlite = driverHandle<sqlite3>(m_connection.database(), {"sqlite3*"});
    if (!m_state->sqlite)
        throw DbError(u"Veritabanı bağlantısı okumaya alınamadı; rapor çalıştırılmadı."_s);
    for (const QString &table : protectedTables)
        m_state->authorizer.protectedTables.insert(table.toUpper());
    m_connection.exec(u"PRAGMA query_only = ON"_s);
    sqlite3_set_authorizer(m_state->sqlite, &Authorizer::decide, &m_state->authorizer);
}

ReadOnlyRun::~ReadOnlyRun()
{
    try {
        if (m_state->sqlite) {
            sqlite3_set_authorizer(m_state->sqlite, nullptr, nullptr);
            m_connection.exec(u"PRAGMA query_only = OFF"_s);
        }
        if (m_state->transaction)
            m_state->transaction->rollback();
    } catch (...) {
        // A connection lost meanwhile is made again in its writing mode.
    }
}

QString ReadOnlyRun::statement(const QString &sql)
{
    if (m_connection.kind() == DbKind::File)
        return sql;
    const QString adapted = m_connection.dialect().adaptSql(sql);
    WriteBatch(m_connection).send();
    PGconn *conn = driverHandle<PGconn>(m_connection.database(), {"PGconn*", "pg_conn*"});
    if (!conn)
        throw DbError(u"Veritabanı bağlantısı okumaya alınamadı; rapor çalıştırılmadı."_s);

    // The unnamed statement of the protocol takes one statement only and runs nothing.
    const QByteArray text = adapted.toUtf8();
    std::vector<Column> columns;
    PGresult *r = PQprepare(conn, "", text.constData(), 0, nullptr);
    if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        PQclear(r);
        r = PQdescribePrepared(conn, "");
    }
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        throw m_connection.errorOf(QSqlError(QString(), message, QSqlError::StatementError, state),
                                   sql);
    }
    for (int i = 0; i < PQnfields(r); ++i)
        columns.push_back({QString::fromUtf8(PQfname(r, i)), PQftype(r, i), PQfmod(r, i)});
    PQclear(r);
    if (columns.empty())
        throw DbError(u"Rapor cümlesi satır döndüren bir sorgu değil."_s, QString(), sql);

    // The column types as a column definition names them (arrays by their own type name).
    QStringList typeOf;
    for (const Column &c : columns)
        typeOf << u"(SELECT CASE WHEN t.typcategory = 'A' THEN quote_ident(t.typname) ELSE "
                  "format_type(t.oid, %2) END FROM pg_type t WHERE t.oid = %1)"_s.arg(c.type)
                      .arg(c.modifier);
    QSqlQuery types = WriteBatch(m_connection, WriteBatch::Text::Native)
                          .now(u"SELECT "_s + typeOf.join(QLatin1Char(',')));
    types.next();
    QStringList select, definition;
    for (int i = 0; i < int(columns.size()); ++i) {
        QString name = columns.at(i).name;
        name.replace(QLatin1Char('"'), u"\"\""_s);
        select << u"t.c%1 AS \"%2\""_s.arg(i + 1).arg(name);
        definition << u"c%1 %2"_s.arg(i + 1).arg(types.value(i).toString());
    }
    // The statement's text comes first, as a value: a dataset that reads its columns' kinds
    // from the table named after the first FROM finds the statement's own table there.
    return u"WITH omk_rapor(sql) AS (VALUES ("_s + SqlDialect::quote(adapted) + u")) SELECT "_s +
           select.join(QLatin1Char(',')) + u" FROM omk_rapor, "_s + kReportFunction +
           u"(omk_rapor.sql) AS t("_s + definition.join(QLatin1Char(',')) + QLatin1Char(')');
}

ReadOnlyRun::Refusal ReadOnlyRun::refusalOf(const DbError &error) const
{
    if (m_connection.kind() == DbKind::File)
        return m_state->authorizer.refusal != Refusal::None ? m_state->authorizer.refusal
               : error.fault() == DbError::Fault::ReadOnly  ? Refusal::Change
                                                            : Refusal::None;
    switch (error.fault()) {
    case DbError::Fault::NotPermitted: return Refusal::Protected;
    case DbError::Fault::ReadOnly: return Refusal::Change;
    default: return Refusal::None;
    }
}

DbError ReadOnlyRun::explained(const DbError &error, const QString &sql) const
{
    switch (refusalOf(error)) {
    case Refusal::Protected:
        return DbError(u"Bu tablolarla rapor alinamaz"_s, error.engineText(), sql);
    case Refusal::Change:
        return DbError(u"Rapor cümlesi yalnız okuyabilir; veri değiştiremez."_s, error.engineText(),
                       sql);
    case Refusal::None: break;
    }
    return error;
}

QString ReadOnlyRun::literal(const SqlConnection &connection, const QVariant &value)
{
    const QString written = connection.dialect().storedLiteral(value);
    if (!written.isNull() || value.typeId() != QMetaType::QString)
        return written;
    // A backslash is plain text on the file kind and, for this run, on the server.
    const QString text = value.toString();
    return text.contains(QChar(0)) ? QString() : SqlDialect::quote(text);
}

QString ReadOnlyRun::serverRole()
{
    return u"omk_rapor"_s;
}

QStringList ReadOnlyRun::serverSetup(const QStringList &protectedTables)
{
    const SqlDialect &d = SqlDialect::forKind(DbKind::Server);
    QStringList regclasses{u"NULL"_s}; // "IN ()" would not parse
    for (const QString &t : protectedTables)
        regclasses << u"to_regclass(%1)"_s.arg(SqlDialect::quote(d.quoteIdentifier(t)));
    // clang-format off
    const QString setup = uR"SQL(DO $omk$
DECLARE
  r CONSTANT text := '%1';
  v regclass;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
    BEGIN
      EXECUTE format('CREATE ROLE %I NOLOGIN', r);
    EXCEPTION
      WHEN duplicate_object OR unique_violation THEN NULL;
      WHEN insufficient_privilege THEN
        RAISE WARNING 'the report role % cannot be made here: reports cannot run', r;
        RETURN;
    END;
  END IF;
  IF NOT pg_has_role(current_user, r, 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', r, current_user);
  END IF;
  EXECUTE format('GRANT USAGE ON SCHEMA public, dbo TO %I', r);
  EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA public, dbo TO %I', r);
  EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public, dbo GRANT SELECT ON TABLES TO %I', r);
  FOR v IN
    WITH RECURSIVE reading(oid) AS (
      SELECT c.oid FROM pg_class c WHERE c.oid IN (%2)
      UNION
      SELECT w.ev_class FROM pg_depend d
        JOIN pg_rewrite w ON w.oid = d.objid
        JOIN reading ON d.refobjid = reading.oid
       WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass)
    SELECT oid::regclass FROM reading
  LOOP
    EXECUTE format('REVOKE ALL ON %s FROM %I', v, r);
  END LOOP;
  CREATE OR REPLACE FUNCTION %3(text) RETURNS SETOF record
    LANGUAGE plpgsql SECURITY DEFINER AS $f$ BEGIN RETURN QUERY EXECUTE $1; END $f$;
  EXECUTE format('GRANT CREATE ON SCHEMA dbo TO %I', r);
  EXECUTE format('ALTER FUNCTION %3(text) OWNER TO %I', r);
  EXECUTE format('REVOKE CREATE ON SCHEMA dbo FROM %I', r);
END $omk$)SQL"_s;
    // clang-format on
    return {setup.arg(serverRole(), regclasses.join(u", "_s), kReportFunction)};
}
