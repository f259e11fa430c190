#include "Schema.h"

#include <optional>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QThread>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include "SqlConnection.h"

using namespace Qt::StringLiterals;

namespace {

// Server statements that keep every identity column's sequence past the ids written into it:
// an identity draws only for rows that come without an id, and rows written with theirs
// (imports, copies, seeded rows, a counter's numbers) would leave it behind, so that the next
// row without an id met a duplicate key. A statement trigger on each table moves the sequence
// past the highest id every insert wrote; the last statements bring sequences left behind by
// older programs up to their tables. Empty for the file kind, whose keys follow the table.
QStringList identitySql(const SchemaRegistry &registry, const SqlDialect &dialect)
{
    if (dialect.kind() != DbKind::Server)
        return {};
    // The sequence only moves forward: a row another workstation drew meanwhile keeps its id.
    // The statements hold no brackets nor casts written with colons, which the dialect and the
    // driver would take for names and parameters; each table's trigger has its own function,
    // whose queries the server plans once instead of at every insert.
    QStringList out{
        u"CREATE OR REPLACE FUNCTION omk_identity_past(tab TEXT, col TEXT, highest BIGINT) "
        "RETURNS VOID LANGUAGE plpgsql AS $$\n"
        "DECLARE seq TEXT;\n"
        "BEGIN\n"
        "  IF highest IS NULL OR highest < 1 THEN RETURN; END IF;\n"
        "  seq := pg_get_serial_sequence(tab, col);\n"
        "  IF seq IS NOT NULL AND highest >= "
        "COALESCE(pg_sequence_last_value(CAST(seq AS regclass)), 0) THEN\n"
        "    PERFORM setval(seq, highest);\n"
        "  END IF;\n"
        "END $$"_s};
    for (const TableDef &t : registry.tables())
        for (const ColumnDef &c : t.columns) {
            if (c.type != ColumnType::AutoId)
                continue;
            const QString table = dialect.quoteIdentifier(t.name);
            const QString column = dialect.quoteIdentifier(c.name);
            const QString past = u"omk_identity_past(%1, %2, (SELECT MAX(%3) FROM %4))"_s.arg(
                SqlDialect::quote(table), SqlDialect::quote(c.name.toLower()), column);
            const QString follow = u"omk_identity_follow_"_s + t.name.toLower();
            out << u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                   "BEGIN\n"
                   "  PERFORM %2;\n"
                   "  RETURN NULL;\n"
                   "END $$"_s.arg(follow, past.arg(u"omk_new_rows"_s));
            out << u"CREATE OR REPLACE TRIGGER omk_identity_follow AFTER INSERT ON %1 "
                   "REFERENCING NEW TABLE AS omk_new_rows FOR EACH STATEMENT "
                   "EXECUTE FUNCTION %2()"_s.arg(table, follow);
            out << u"SELECT "_s + past.arg(table);
        }
    return out;
}

} // namespace

const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList TableDef::keyColumns() const
{
    if (!primaryKey.isEmpty())
        return primaryKey;
    for (const ColumnDef &c : columns)
        if (c.type == ColumnType::AutoId)
            return {c.name};
    return {};
}

SchemaRegistry &SchemaRegistry::instance()
{
    static SchemaRegistry registry;
    return registry;
}

void SchemaRegistry::addTable(const TableDef &table)
{
    m_fingerprint.clear();
    const QString key = table.name.toUpper();
    if (m_index.contains(key)) {
        m_tables[m_index.value(key)] = table;
        return;
    }
    m_index.insert(key, int(m_tables.size()));
    m_tables.append(table);
}

void SchemaRegistry::addView(const ViewDef &view)
{
    m_fingerprint.clear();
    for (ViewDef &v : m_views)
        if (v.name.compare(view.name, Qt::CaseInsensitive) == 0) {
            v = view;
            return;
        }
    m_views.append(view);
}

void SchemaRegistry::addServerPrelude(const QString &sql)
{
    m_fingerprint.clear();
    if (!m_prelude.contains(sql))
        m_prelude.append(sql);
}

void SchemaRegistry::addServerEpilogue(const QString &sql)
{
    m_fingerprint.clear();
    if (m_epilogueTexts.contains(sql))
        return;
    m_epilogueTexts.append(sql);
    m_epilogue.append([sql](const SchemaRegistry &) { return QStringList{sql}; });
}

void SchemaRegistry::addServerEpilogue(EpilogueMaker make)
{
    m_fingerprint.clear();
    m_epilogue.append(std::move(make));
}

QStringList SchemaRegistry::serverEpilogue() const
{
    QStringList statements;
    for (const EpilogueMaker &make : m_epilogue)
        statements << make(*this);
    return statements;
}

void SchemaRegistry::addStep(const SchemaStep &step)
{
    m_fingerprint.clear();
    for (const SchemaStep &s : m_steps)
        if (s.number == step.number)
            return;
    m_steps.append(step);
    std::sort(m_steps.begin(), m_steps.end(),
              [](const SchemaStep &a, const SchemaStep &b) { return a.number < b.number; });
}

const TableDef *SchemaRegistry::table(const QString &name) const
{
    const auto it = m_index.constFind(name.toUpper());
    return it == m_index.constEnd() ? nullptr : &m_tables.at(*it);
}

int SchemaRegistry::version() const
{
    return m_steps.isEmpty() ? 0 : m_steps.last().number;
}

QString SchemaRegistry::fingerprint() const
{
    if (m_fingerprint.isEmpty())
        m_fingerprint = digest();
    return m_fingerprint;
}

QString SchemaRegistry::digest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString &text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\n", 1));
    };
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const SqlDialect &d = SqlDialect::forKind(kind);
        for (const TableDef &t : m_tables)
            for (const QString &s : SchemaBuilder::createTableSql(t, d))
                add(s);
    }
    for (const QString &s : m_prelude)
        add(s);
    for (const ViewDef &v : m_views) {
        add(v.name);
        add(v.fileSql);
        add(v.serverSql);
        for (const QString &s : v.fileAfter + v.serverAfter)
            add(s);
    }
    for (const QString &s : serverEpilogue())
        add(s);
    for (const SchemaStep &s : m_steps)
        add(QString::number(s.number));
    for (const QString &s : identitySql(*this, SqlDialect::forKind(DbKind::Server)))
        add(s);
    return QString::fromLatin1(hash.result().toHex());
}

namespace SchemaBuilder {

QString columnSql(const ColumnDef &c, const SqlDialect &dialect)
{
    const QString name = dialect.quoteIdentifier(c.name);
    if (c.type == ColumnType::AutoId)
        return dialect.autoIdColumn(name);
    QString s = name + QLatin1Char(' ') + dialect.columnTypeName(c.type, c.size);
    if (c.notNull)
        s += u" NOT NULL"_s;
    if (!c.defaultSql.isEmpty())
        s += u" DEFAULT "_s + c.defaultSql;
    // SQLite does not enforce a text column's size; the check makes both engines refuse a
    // value that does not fit.
    if (c.type == ColumnType::Text && dialect.kind() == DbKind::File)
        s += u" CHECK (length(%1) <= %2)"_s.arg(name).arg(c.size > 0 ? c.size : 255);
    return s;
}

QStringList createTableSql(const TableDef &t, const SqlDialect &dialect)
{
    QStringList parts;
    for (const ColumnDef &c : t.columns)
        parts << columnSql(c, dialect);
    if (!t.primaryKey.isEmpty()) {
        QStringList cols;
        for (const QString &c : t.primaryKey)
            cols << dialect.quoteIdentifier(c);
        parts << u"PRIMARY KEY (%1)"_s.arg(cols.join(QLatin1Char(',')));
    }
    for (const ForeignKeyDef &fk : t.foreignKeys) {
        QStringList cols, refs;
        for (const QString &c : fk.columns)
            cols << dialect.quoteIdentifier(c);
        for (const QString &c : fk.refColumns)
            refs << dialect.quoteIdentifier(c);
        QString s = u"FOREIGN KEY (%1) REFERENCES %2 (%3)"_s.arg(
            cols.join(QLatin1Char(',')), dialect.quoteIdentifier(fk.refTable),
            refs.join(QLatin1Char(',')));
        if (!fk.onDelete.isEmpty())
            s += u" ON DELETE "_s + fk.onDelete;
        parts << s;
    }
    QStringList out;
    out << u"CREATE TABLE %1 (\n  %2\n)"_s.arg(dialect.quoteIdentifier(t.name),
                                               parts.join(u",\n  "_s));
    for (const IndexDef &ix : t.indexes)
        out << createIndexSql(t, ix, dialect);
    return out;
}

QString createIndexSql(const TableDef &t, const IndexDef &ix, const SqlDialect &dialect,
                       bool ifNotExists)
{
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << (ix.expressions ? QLatin1Char('(') + c + QLatin1Char(')')
                                : dialect.quoteIdentifier(c));
    QString s = u"CREATE %1INDEX %2%3 ON %4 (%5)"_s.arg(
        ix.unique ? u"UNIQUE "_s : QString(), ifNotExists ? u"IF NOT EXISTS "_s : QString(),
        dialect.quoteIdentifier(ix.name), dialect.quoteIdentifier(t.name),
        cols.join(QLatin1Char(',')));
    if (!ix.where.isEmpty())
        s += u" WHERE "_s + ix.where;
    return s;
}

void ensureIndexes(SqlConnection &c, const QString &table, const SchemaRegistry &registry)
{
    const TableDef *t = registry.table(table);
    if (!t)
        return;
    for (const IndexDef &ix : t->indexes)
        c.exec(createIndexSql(*t, ix, c.dialect(), true));
}

QString serverScript(const SchemaRegistry &registry)
{
    const SqlDialect &d = SqlDialect::forKind(DbKind::Server);
    QStringList out;
    out << u"-- Company database of OMK 2008 (PostgreSQL). Generated from the "
           "program's schema; run on a new database made with the C collation."_s;
    for (const QString &s : registry.serverPrelude())
        out << s + QLatin1Char(';');
    for (const TableDef &t : registry.tables())
        for (const QString &s : createTableSql(t, d))
            out << s + QLatin1Char(';');
    for (const QString &s : identitySql(registry, d))
        out << s + QLatin1Char(';');
    for (const ViewDef &v : registry.views()) {
        out << u"CREATE VIEW %1 AS %2;"_s.arg(d.quoteIdentifier(v.name), v.serverSql);
        for (const QString &s : v.serverAfter)
            out << s + QLatin1Char(';');
    }
    for (const QString &s : registry.serverEpilogue())
        out << s + QLatin1Char(';');
    out << u"CREATE TABLE omk_schema (version INTEGER NOT NULL, fingerprint VARCHAR(64));"_s;
    out << u"INSERT INTO omk_schema (version, fingerprint) VALUES (%1, '%2');"_s
               .arg(registry.version())
               .arg(registry.fingerprint());
    // Each statement is a batch of its own, ended by a line "GO"; the text before the first
    // statement is the heading. "OTELADI" stands for the company code: the one column of that
    // name is written in lower case (the same column to the server), so that only the
    // placeholder is replaced.
    const QString heading = out.takeFirst();
    QString script = heading + u"\n\nCOMMENT ON DATABASE OTELADI IS 'OMK 2008';\nGO\n\n"_s;
    for (const QString &statement : out)
        script += QString(statement).replace(u"OTELADI"_s, u"oteladi"_s) + u"\nGO\n\n"_s;
    return script;
}

bool tableExists(SqlConnection &connection, const QString &table)
{
    if (connection.kind() == DbKind::File)
        return connection
                   .scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type IN "
                           "('table','view') AND upper(name) = upper(?)"_s,
                           {table})
                   .toInt() > 0;
    return connection
               .scalar(u"SELECT COUNT(*) FROM information_schema.tables WHERE "
                       "table_schema = current_schema() AND upper(table_name) = upper(?)"_s,
                       {table})
               .toInt() > 0;
}

void alterColumn(SqlConnection &c, const SchemaRegistry &registry, const QString &table,
                 const QString &column)
{
    const TableDef *def = registry.table(table);
    const ColumnDef *col = def ? def->column(column) : nullptr;
    if (!col)
        throw DbError(u"Tablo tanımı bulunamadı: "_s + table + u"."_s + column);
    const SqlDialect &d = c.dialect();
    const QString name = d.quoteIdentifier(def->name);
    if (c.kind() != DbKind::File) {
        c.exec(u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3"_s.arg(
            name, d.quoteIdentifier(col->name), d.columnTypeName(col->type, col->size)));
        return;
    }
    const QStringList have = existingColumns(c, def->name);
    QStringList kept;
    for (const ColumnDef &cd : def->columns)
        if (have.contains(cd.name.toUpper()))
            kept << d.quoteIdentifier(cd.name);
    TableDef made = *def;
    made.name = def->name + u"_YENI"_s;
    made.indexes.clear();
    const QVariant nextId =
        c.scalar(u"SELECT seq FROM sqlite_sequence WHERE upper(name) = upper(?)"_s, {def->name});
    c.exec(createTableSql(made, d).first());
    c.exec(u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(d.quoteIdentifier(made.name),
                                                          kept.join(QLatin1Char(',')), name));
    c.exec(u"DROP TABLE "_s + name);
    c.exec(u"ALTER TABLE %1 RENAME TO %2"_s.arg(d.quoteIdentifier(made.name), name));
    for (const IndexDef &ix : def->indexes)
        c.exec(createIndexSql(*def, ix, d));
    // Ids of rows deleted at the end are not handed out again.
    if (nextId.isValid()) {
        c.exec(u"DELETE FROM sqlite_sequence WHERE upper(name) = upper(?)"_s, {def->name});
        c.exec(u"INSERT INTO sqlite_sequence (name, seq) SELECT ?, MAX(?, COALESCE(MAX(%1), 0)) "
               "FROM %2"_s.arg(d.quoteIdentifier(def->keyColumns().value(0)), name),
               {def->name, nextId});
    }
}

QStringList existingColumns(SqlConnection &connection, const QString &table)
{
    QStringList cols;
    QSqlQuery q;
    if (connection.kind() == DbKind::File)
        q = connection.exec(u"SELECT name FROM pragma_table_info(?)"_s, {table});
    else
        q = connection.exec(u"SELECT column_name FROM information_schema.columns WHERE "
                            "table_schema = current_schema() AND upper(table_name) = upper(?)"_s,
                            {table});
    while (q.next())
        cols << q.value(0).toString().toUpper();
    if (cols.isEmpty() && connection.kind() == DbKind::File) {
        // pragma_table_info matches the name exactly; find the stored spelling.
        const QString stored = connection
                                   .scalar(u"SELECT name FROM sqlite_master WHERE "
                                           "upper(name) = upper(?)"_s,
                                           {table})
                                   .toString();
        if (!stored.isEmpty() && stored != table)
            return existingColumns(connection, stored);
    }
    return cols;
}

QString referencingTable(SqlConnection &c, const DbError &error, const QString &parent,
                         const QVariantList &parentKey, const SchemaRegistry &registry)
{
    if (!error.foreignKey())
        return {};
    // The server names the table: ... violates foreign key constraint "x" on table "child".
    const QString &text = error.engineText();
    const int at = text.lastIndexOf("on table \""_L1);
    if (c.kind() == DbKind::Server && at >= 0) {
        const int start = at + 10;
        const int end = text.indexOf(QLatin1Char('"'), start);
        if (end > start)
            return text.mid(start, end - start).toUpper();
    }
    // SQLite does not say which: the registered table that holds a row referring to it.
    QString first;
    for (const TableDef &t : registry.tables())
        for (const ForeignKeyDef &fk : t.foreignKeys) {
            if (fk.refTable.compare(parent, Qt::CaseInsensitive) != 0)
                continue;
            if (first.isEmpty())
                first = t.name;
            if (parentKey.size() != fk.columns.size())
                continue;
            QStringList where;
            for (const QString &col : fk.columns)
                where << c.dialect().quoteIdentifier(col) + u" = ?"_s;
            try {
                if (c.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(
                                 c.dialect().quoteIdentifier(t.name), where.join(u" AND "_s)),
                             parentKey)
                        .toInt() > 0)
                    return t.name;
            } catch (const DbError &) {}
        }
    return first;
}

namespace {

// What the database says of its schema: the numbered steps it has had and the fingerprint
// of the definitions it was last brought up to.
struct StoredSchema
{
    bool table = false;
    bool fingerprintColumn = false;
    int version = 0;
    QString fingerprint;
};

// The one read that answers on a database the program has brought up before; nothing when
// the table or its fingerprint column is missing. Inside a transaction the read goes in a
// savepoint: a refused statement would end the transaction on the server.
std::optional<StoredSchema> readStoredDirectly(SqlConnection &c)
{
    std::optional<DbTransaction> probe;
    if (c.transactionDepth() > 0)
        probe.emplace(c, DbTransaction::Savepoint);
    try {
        QSqlQuery q =
            c.exec(u"SELECT version, fingerprint FROM omk_schema ORDER BY version DESC"_s);
        StoredSchema s;
        s.table = true;
        s.fingerprintColumn = true;
        if (q.next()) {
            s.version = q.value(0).toInt();
            s.fingerprint = q.value(1).toString();
        }
        q.finish();
        if (probe)
            probe->commit();
        return s;
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        return std::nullopt;
    }
}

// The catalogue (slow on the server) is asked only when the direct read is refused.
StoredSchema readStored(SqlConnection &c)
{
    if (const std::optional<StoredSchema> direct = readStoredDirectly(c))
        return *direct;
    StoredSchema s;
    s.table = tableExists(c, u"OMK_SCHEMA"_s);
    if (!s.table)
        return s;
    s.fingerprintColumn = existingColumns(c, u"omk_schema"_s).contains(u"FINGERPRINT"_s);
    QSqlQuery q = c.exec(
        s.fingerprintColumn ? u"SELECT version, fingerprint FROM omk_schema ORDER BY version DESC"_s
                            : u"SELECT version, NULL FROM omk_schema ORDER BY version DESC"_s);
    if (q.next()) {
        s.version = q.value(0).toInt();
        s.fingerprint = q.value(1).toString();
    }
    return s;
}

void refuseNewer(const StoredSchema &s, const SchemaRegistry &registry)
{
    if (s.version > registry.version())
        throw DbError(u"Bu veritabanı programın bu sürümünden daha yeni bir sürümle "
                      "güncellenmiş. Lütfen programı güncelleyiniz."_s);
}

bool isCurrent(const StoredSchema &s, const SchemaRegistry &registry, const QString &fingerprint)
{
    return s.table && s.version == registry.version() && s.fingerprint == fingerprint;
}

void writeStored(SqlConnection &c, const StoredSchema &s, const SchemaRegistry &registry,
                 const QString &fingerprint)
{
    if (!s.table)
        c.exec(u"CREATE TABLE omk_schema (version INTEGER NOT NULL, fingerprint VARCHAR(64))"_s);
    else if (!s.fingerprintColumn)
        c.exec(u"ALTER TABLE omk_schema ADD fingerprint VARCHAR(64)"_s);
    c.exec(u"DELETE FROM omk_schema"_s);
    c.exec(u"INSERT INTO omk_schema (version, fingerprint) VALUES (?, ?)"_s,
           {registry.version(), fingerprint});
}

// The server keeps a replaced view's triggers; making them again must replace them too.
QString replacing(const QString &statement)
{
    static const QLatin1String trigger("CREATE TRIGGER ");
    if (statement.startsWith(trigger, Qt::CaseInsensitive))
        return u"CREATE OR REPLACE TRIGGER "_s + statement.mid(trigger.size());
    return statement;
}

void createView(SqlConnection &c, const ViewDef &v, bool orReplace)
{
    const bool file = c.kind() == DbKind::File;
    c.exec(u"CREATE %1VIEW %2 AS %3"_s.arg(orReplace ? u"OR REPLACE "_s : QString(),
                                           c.dialect().quoteIdentifier(v.name),
                                           file ? v.fileSql : v.serverSql));
    for (const QString &s : file ? v.fileAfter : v.serverAfter)
        c.exec(orReplace ? replacing(s) : s);
}

void dropViews(SqlConnection &c, const SchemaRegistry &registry)
{
    const QString cascade = c.kind() == DbKind::File ? QString() : u" CASCADE"_s;
    for (const ViewDef &v : registry.views())
        c.exec(u"DROP VIEW IF EXISTS %1%2"_s.arg(c.dialect().quoteIdentifier(v.name), cascade));
}

// The server replaces each view in place, so that a workstation reading it meanwhile never
// finds it missing; a view whose columns changed cannot be replaced, and then all are made
// anew, still inside the start's transaction.
void replaceServerViews(SqlConnection &c, const SchemaRegistry &registry)
{
    try {
        DbTransaction attempt(c, DbTransaction::Savepoint);
        for (const ViewDef &v : registry.views())
            createView(c, v, true);
        attempt.commit();
        return;
    } catch (const DbError &) {}
    dropViews(c, registry);
    for (const ViewDef &v : registry.views())
        createView(c, v, false);
}

void addMissingTablesAndColumns(SqlConnection &c, const SchemaRegistry &registry)
{
    const SqlDialect &d = c.dialect();
    for (const TableDef &t : registry.tables()) {
        if (!tableExists(c, t.name)) {
            for (const QString &s : createTableSql(t, d))
                c.exec(s);
            continue;
        }
        const QStringList have = existingColumns(c, t.name);
        for (const ColumnDef &col : t.columns)
            if (!have.contains(col.name.toUpper()) && col.type != ColumnType::AutoId)
                c.exec(
                    u"ALTER TABLE %1 ADD %2"_s.arg(d.quoteIdentifier(t.name), columnSql(col, d)));
    }
}

} // namespace

bool isCurrent(SqlConnection &c, const SchemaRegistry &registry)
{
    return isCurrent(readStored(c), registry, registry.fingerprint());
}

namespace {

// The relations a start's change has to hold alone on the server: the views it replaces and
// the tables it adds columns to.
QStringList relationsToChange(SqlConnection &c, const SchemaRegistry &registry)
{
    QStringList names;
    for (const ViewDef &v : registry.views())
        if (tableExists(c, v.name))
            names << c.dialect().quoteIdentifier(v.name);
    for (const TableDef &t : registry.tables()) {
        if (!tableExists(c, t.name))
            continue;
        const QStringList have = existingColumns(c, t.name);
        for (const ColumnDef &col : t.columns)
            if (!have.contains(col.name.toUpper()) && col.type != ColumnType::AutoId) {
                names << c.dialect().quoteIdentifier(t.name);
                break;
            }
    }
    return names;
}

struct RelationsBusy
{};

// One attempt. On the server the relations to change are locked before any of them is
// changed, without waiting while `yieldToOthers`: a workstation in the middle of a save keeps
// its locks and finishes, and the start tries again (waiting for them one by one could
// deadlock with that save).
bool applyOnce(SqlConnection &c, const SchemaRegistry &registry, const QString &fingerprint,
               bool yieldToOthers)
{
    // One transaction: a start that stops midway leaves the old schema whole. Workstations
    // starting together wait here in turn (the write lock on the file kind, an advisory
    // lock on the server) and the later ones find the schema already current.
    DbTransaction tx(c);
    const bool server = c.kind() == DbKind::Server;
    c.lockForTransaction(u"omk_schema"_s);
    const StoredSchema stored = readStored(c);
    refuseNewer(stored, registry);
    if (isCurrent(stored, registry, fingerprint)) {
        tx.rollback();
        return false;
    }
    if (server) {
        const QStringList relations = relationsToChange(c, registry);
        if (!relations.isEmpty()) {
            const QString lock =
                u"LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE"_s.arg(relations.join(QLatin1Char(',')));
            if (!yieldToOthers) {
                c.exec(lock);
            } else {
                try {
                    DbTransaction attempt(c, DbTransaction::Savepoint);
                    c.exec(lock + u" NOWAIT"_s);
                    attempt.commit();
                } catch (const DbError &) {
                    throw RelationsBusy();
                }
            }
        }
        for (const QString &s : registry.serverPrelude())
            c.exec(s);
    } else {
        // SQLite cannot replace a view; inside the transaction nobody sees them missing.
        dropViews(c, registry);
    }
    addMissingTablesAndColumns(c, registry);
    for (const SchemaStep &step : registry.steps())
        if (step.number > stored.version && step.apply)
            step.apply(c);
    for (const QString &s : identitySql(registry, c.dialect()))
        c.exec(s);
    if (server) {
        replaceServerViews(c, registry);
        for (const QString &s : registry.serverEpilogue())
            c.exec(s);
    } else {
        for (const ViewDef &v : registry.views())
            createView(c, v, false);
    }
    writeStored(c, stored, registry, fingerprint);
    tx.commit();
    return true;
}

} // namespace

bool apply(SqlConnection &c, const SchemaRegistry &registry)
{
    const QString fingerprint = registry.fingerprint();
    // Most starts find the schema current: they read, and change nothing.
    const StoredSchema stored = readStored(c);
    refuseNewer(stored, registry);
    if (isCurrent(stored, registry, fingerprint))
        return false;
    // Saves in progress get about half a minute to finish before the start waits its turn.
    const int politeAttempts = 150;
    for (int attempt = 0;; ++attempt) {
        try {
            return applyOnce(c, registry, fingerprint, attempt < politeAttempts);
        } catch (const RelationsBusy &) {
            QThread::msleep(100 + QRandomGenerator::global()->bounded(100));
        }
    }
}

} // namespace SchemaBuilder
