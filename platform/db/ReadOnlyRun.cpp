#include "ReadOnlyRun.h"

#include <optional>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "Schema.h"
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

// The functions a report's statement may call on the file kind: the engine's functions over
// values (text, numbers, dates, aggregates, windows, reading JSON) and the system's own. Any
// other (fts3_tokenizer, load_extension, the engine's inner workings) is refused.
const QSet<QString> &reportFunctions()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char *name :
             {// text
              "char", "concat", "concat_ws", "format", "glob", "hex", "instr", "length", "like",
              "lower", "ltrim", "octet_length", "printf", "quote", "replace", "rtrim", "soundex",
              "substr", "substring", "trim", "unhex", "unicode", "unistr", "upper",
              // values
              "abs", "coalesce", "ifnull", "iif", "if", "likelihood", "likely", "max", "min",
              "nullif", "random", "round", "sign", "typeof", "unlikely",
              // numbers
              "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos",
              "cosh", "degrees", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow",
              "power", "radians", "sin", "sinh", "sqrt", "tan", "tanh", "trunc",
              // dates
              "date", "datetime", "julianday", "strftime", "time", "timediff", "unixepoch",
              // aggregates and windows
              "avg", "count", "group_concat", "string_agg", "sum", "total", "row_number", "rank",
              "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
              "last_value", "nth_value",
              // reading JSON
              "json", "json_array", "json_array_length", "json_each", "json_extract",
              "json_group_array", "json_group_object", "json_object", "json_quote", "json_tree",
              "json_type", "json_valid", "->", "->>",
              // the system's own
              "omk_fold", "parayuvarla"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

} // namespace

// The file kind's rule while a supplied statement is prepared: reading only, no protected
// table, whether named in the statement or read through a view, and only the functions a
// report needs. Outside the anonymous namespace, since the run's state holds one.
struct Authorizer
{
    QSet<QString> protectedTables; // upper case
    ReadOnlyRun::Refusal refusal = ReadOnlyRun::Refusal::None;

    static int decide(void *self, int action, const char *first, const char *second, const char *,
                      const char *)
    {
        auto *a = static_cast<Authorizer *>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        case SQLITE_FUNCTION: {
            const QString name = QString::fromUtf8(second).toLower();
            if (reportFunctions().contains(name))
                return SQLITE_OK;
            if (a->refusal == ReadOnlyRun::Refusal::None)
                a->refusal = ReadOnlyRun::Refusal::Rights;
            return SQLITE_DENY;
        }
        case SQLITE_READ: {
            const QString table = QString::fromUtf8(first).toUpper();
            if (a->protectedTables.contains(table)) {
                a->refusal = ReadOnlyRun::Refusal::Protected;
                return SQLITE_DENY;
            }
            // The engine's own tables over the connection's statements and the file's pages.
            if (table == "SQLITE_STMT"_L1 || table == "DBSTAT"_L1 || table == "SQLITE_DBPAGE"_L1) {
                if (a->refusal == ReadOnlyRun::Refusal::None)
                    a->refusal = ReadOnlyRun::Refusal::Rights;
                return SQLITE_DENY;
            }
            return SQLITE_OK;
        }
        default:
            if (a->refusal == ReadOnlyRun::Refusal::None)
                a->refusal = ReadOnlyRun::Refusal::Change;
            return SQLITE_DENY;
        }
    }
};

namespace {

// The session's advisory locks, one text a lock ("classid:objid:objsubid:mode").
const QString kAdvisoryLocks =
    u"SELECT classid || ':' || objid || ':' || objsubid || ':' || mode FROM pg_locks "
    "WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND granted"_s;

// Lets go of every advisory lock that the session holds beyond those in `kept` (texts as
// kAdvisoryLocks gives them), whatever number of times the statement took it. A lock held
// before keeps one hold; while its holds are counted down a transaction's hold on the same
// lock keeps it from another session. The last let-go of each finds nothing to let go: the
// engine's warning on it is not sent.
QString releaseLocksSql(const QStringList &kept)
{
    QStringList literals;
    for (const QString &k : kept)
        literals << SqlDialect::quote(k);
    // clang-format off
    return uR"SQL(DO $omk$
DECLARE
  kept CONSTANT text[] := ARRAY[%1]::text[];
  quiet CONSTANT text := current_setting('client_min_messages');
  l record;
  args text;
  kind text;
  done boolean;
BEGIN
  PERFORM set_config('client_min_messages', 'error', true);
  FOR l IN SELECT objsubid, classid, objid, mode,
                  classid || ':' || objid || ':' || objsubid || ':' || mode AS id
             FROM pg_locks
            WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND granted
  LOOP
    args := CASE WHEN l.objsubid = 1 THEN ((l.classid::bigint << 32) | l.objid::bigint)::text
                 ELSE l.classid::int4 || ', ' || l.objid::int4 END;
    kind := CASE WHEN l.mode = 'ShareLock' THEN '_shared' ELSE '' END;
    IF l.id = ANY (kept) THEN
      EXECUTE format('SELECT pg_advisory_xact_lock%s(%s)', kind, args);
    END IF;
    LOOP
      EXECUTE format('SELECT pg_advisory_unlock%s(%s)', kind, args) INTO done;
      EXIT WHEN NOT done;
    END LOOP;
    IF l.id = ANY (kept) THEN
      EXECUTE format('SELECT pg_advisory_lock%s(%s)', kind, args);
    END IF;
  END LOOP;
  PERFORM set_config('client_min_messages', quiet, true);
END $omk$)SQL"_s.arg(literals.join(u", "_s));
    // clang-format on
}

const QString kFormRefusal = u"Rapor cümlesi tek bir sorgu olmalı; ardına başka bir cümle "
                             "yazılamaz."_s;
const QString kNoRowsRefusal = u"Rapor cümlesi satır döndüren bir sorgu değil."_s;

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
    QStringList locksBefore; // server: the session's advisory locks when the run began
};

namespace {

QStringList advisoryLocks(SqlConnection &connection)
{
    QSqlQuery q = WriteBatch(connection, WriteBatch::Text::Native).now(kAdvisoryLocks);
    QStringList locks;
    while (q.next())
        locks << q.value(0).toString();
    return locks;
}

} // namespace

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
        // In one round trip: reading only; doubled apostrophes the whole escape of a literal
        // (the statement's own text as a value among them), whatever the server's setting;
        // and the session's advisory locks as the run finds them.
        QSqlQuery q = WriteBatch(m_connection, WriteBatch::Text::Native)
                          .now(u"SELECT set_config('transaction_read_only', 'on', true), "
                               "set_config('standard_conforming_strings', 'on', true), "
                               "array_to_string(ARRAY("_s +
                               kAdvisoryLocks + u"), ',')"_s);
        q.next();
        const QString held = q.value(2).toString();
        if (!held.isEmpty())
            m_state->locksBefore = held.split(QLatin1Char(','));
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
        if (m_state->transaction) {
            m_state->transaction->rollback();
            // Advisory locks of the session outlive the transaction; one held before may
            // have been taken again, which no catalogue shows.
            if (!advisoryLocks(m_connection).isEmpty())
                WriteBatch(m_connection, WriteBatch::Text::Native)
                    .now(releaseLocksSql(m_state->locksBefore));
        }
    } catch (...) {
        // A connection lost meanwhile is made again in its writing mode.
    }
}

QString ReadOnlyRun::statement(const QString &sql)
{
    if (m_connection.kind() == DbKind::File) {
        refuseSecondStatement(sql);
        return sql;
    }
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
        if (state == "42601"_L1 && message.contains("multiple commands"_L1))
            throw DbError(kFormRefusal, message, sql);
        throw m_connection.errorOf(QSqlError(QString(), message, QSqlError::StatementError, state),
                                   sql);
    }
    for (int i = 0; i < PQnfields(r); ++i)
        columns.push_back({QString::fromUtf8(PQfname(r, i)), PQftype(r, i), PQfmod(r, i)});
    PQclear(r);
    if (columns.empty())
        throw DbError(kNoRowsRefusal, QString(), sql);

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

void ReadOnlyRun::refuseSecondStatement(const QString &sql)
{
    // The engine reads one statement and tells where the text goes on; what follows is refused
    // whole, before anything runs, and what the authorizer said of it is forgotten.
    const QByteArray text = m_connection.dialect().adaptSql(sql).toUtf8();
    sqlite3_stmt *first = nullptr;
    const char *tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(m_state->sqlite, text.constData(), int(text.size()), &first, &tail);
    sqlite3_finalize(first);
    if (rc != SQLITE_OK || !tail || !*tail)
        return; // the open tells the engine's refusal of the first
    const Authorizer said = m_state->authorizer;
    sqlite3_stmt *second = nullptr;
    const bool more =
        sqlite3_prepare_v2(m_state->sqlite, tail, -1, &second, nullptr) != SQLITE_OK ||
        second != nullptr;
    sqlite3_finalize(second);
    m_state->authorizer = said;
    if (more)
        throw DbError(kFormRefusal, QString::fromUtf8(tail).trimmed(), sql);
}

ReadOnlyRun::Refusal ReadOnlyRun::refusalOf(const DbError &error) const
{
    if (error.fault() == DbError::Fault::None &&
        (error.userText() == kFormRefusal || error.userText() == kNoRowsRefusal))
        return Refusal::Form;
    if (m_connection.kind() == DbKind::File)
        return m_state->authorizer.refusal != Refusal::None ? m_state->authorizer.refusal
               : error.fault() == DbError::Fault::ReadOnly  ? Refusal::Change
                                                            : Refusal::None;
    switch (error.fault()) {
    case DbError::Fault::NotPermitted: {
        // The report role's rights refused it: a table or view not granted to it is a
        // protected one or one over it; anything else (a function) is a right it lacks.
        static const QRegularExpression relation(
            u"permission denied for (table|view|materialized view|relation|column)"_s);
        return relation.match(error.engineText()).hasMatch() ? Refusal::Protected : Refusal::Rights;
    }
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
    case Refusal::Rights:
        return DbError(u"Rapor cümlesinin kullandığı işlev için yetki yok; rapor alınamadı."_s,
                       error.engineText(), sql);
    case Refusal::Form:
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
    return serverSetup(protectedTables, SchemaRegistry::instance());
}

QStringList ReadOnlyRun::serverSetup(const QStringList &protectedTables,
                                     const SchemaRegistry &registry)
{
    QStringList readable;
    for (const TableDef &t : registry.tables())
        readable << t.name;
    for (const ViewDef &v : registry.views())
        readable << v.name;
    const SqlDialect &d = SqlDialect::forKind(DbKind::Server);
    // "IN ()" would not parse.
    const auto regclasses = [&d](const QStringList &names) {
        QStringList list{u"NULL"_s};
        for (const QString &t : names)
            list << u"to_regclass(%1)"_s.arg(SqlDialect::quote(d.quoteIdentifier(t)));
        return list.join(u", "_s);
    };
    // clang-format off
    const QString setup = uR"SQL(DO $omk$
DECLARE
  r CONSTANT text := '%1';
  v record;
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
  -- Nothing is readable for the role but what is named below: no right given in bulk or by
  -- default before (by any login this one stands for), none given to everyone.
  FOR v IN
    SELECT pg_get_userbyid(a.defaclrole) AS owner, n.nspname AS schema
      FROM pg_default_acl a LEFT JOIN pg_namespace n ON n.oid = a.defaclnamespace
     WHERE a.defaclobjtype = 'r' AND pg_has_role(current_user, a.defaclrole, 'MEMBER')
       AND EXISTS (SELECT 1 FROM aclexplode(a.defaclacl) x
                    WHERE x.grantee IN (0, (SELECT oid FROM pg_roles WHERE rolname = r)))
  LOOP
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I %s REVOKE ALL ON TABLES FROM %I, PUBLIC',
                   v.owner, CASE WHEN v.schema IS NULL THEN '' ELSE format('IN SCHEMA %I', v.schema) END, r);
  END LOOP;
  EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public, dbo FROM %I', r);
  REVOKE ALL ON ALL TABLES IN SCHEMA public, dbo FROM PUBLIC;
  FOR v IN
    WITH RECURSIVE reading(oid) AS (
      SELECT c.oid FROM pg_class c WHERE c.oid IN (%2)
      UNION
      SELECT w.ev_class FROM pg_depend d
        JOIN pg_rewrite w ON w.oid = d.objid
        JOIN reading ON d.refobjid = reading.oid
       WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass)
    SELECT c.oid::regclass AS name, c.relkind FROM pg_class c
     WHERE c.oid IN (%4) AND c.oid NOT IN (SELECT oid FROM reading)
  LOOP
    -- A view reads with the rights of its reader, not of its owner.
    IF v.relkind = 'v' AND current_setting('server_version_num')::int >= 150000 THEN
      EXECUTE format('ALTER VIEW %s SET (security_invoker = true)', v.name);
    END IF;
    EXECUTE format('GRANT SELECT ON %s TO %I', v.name, r);
  END LOOP;
  CREATE OR REPLACE FUNCTION %3(text) RETURNS SETOF record
    LANGUAGE plpgsql SECURITY DEFINER AS $f$ BEGIN RETURN QUERY EXECUTE $1; END $f$;
  EXECUTE format('GRANT CREATE ON SCHEMA dbo TO %I', r);
  EXECUTE format('ALTER FUNCTION %3(text) OWNER TO %I', r);
  EXECUTE format('REVOKE CREATE ON SCHEMA dbo FROM %I', r);
END $omk$)SQL"_s;
    // clang-format on
    return {setup.arg(serverRole(), regclasses(protectedTables), kReportFunction,
                      regclasses(readable))};
}
