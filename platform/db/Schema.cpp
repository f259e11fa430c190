#include "Schema.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include "SqlConnection.h"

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
    for (ViewDef &v : m_views)
        if (v.name.compare(view.name, Qt::CaseInsensitive) == 0) {
            v = view;
            return;
        }
    m_views.append(view);
}

void SchemaRegistry::addServerPrelude(const QString &sql)
{
    if (!m_prelude.contains(sql))
        m_prelude.append(sql);
}

void SchemaRegistry::addStep(const SchemaStep &step)
{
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

namespace SchemaBuilder {

QString columnSql(const ColumnDef &c, const SqlDialect &dialect)
{
    const QString name = dialect.quoteIdentifier(c.name);
    if (c.type == ColumnType::AutoId)
        return dialect.autoIdColumn(name);
    QString s = name + QLatin1Char(' ') + dialect.columnTypeName(c.type, c.size);
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultSql;
    // SQLite does not enforce a text column's size; the check makes both engines refuse a
    // value that does not fit.
    if (c.type == ColumnType::Text && dialect.kind() == DbKind::File)
        s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(name).arg(c.size > 0 ? c.size : 255);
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
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(cols.join(QLatin1Char(',')));
    }
    for (const ForeignKeyDef &fk : t.foreignKeys) {
        QStringList cols, refs;
        for (const QString &c : fk.columns)
            cols << dialect.quoteIdentifier(c);
        for (const QString &c : fk.refColumns)
            refs << dialect.quoteIdentifier(c);
        QString s = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                        .arg(cols.join(QLatin1Char(',')), dialect.quoteIdentifier(fk.refTable),
                             refs.join(QLatin1Char(',')));
        if (!fk.onDelete.isEmpty())
            s += QStringLiteral(" ON DELETE ") + fk.onDelete;
        parts << s;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
               .arg(dialect.quoteIdentifier(t.name), parts.join(QStringLiteral(",\n  ")));
    for (const IndexDef &ix : t.indexes)
        out << createIndexSql(t, ix, dialect);
    return out;
}

QString createIndexSql(const TableDef &t, const IndexDef &ix, const SqlDialect &dialect, bool ifNotExists)
{
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << dialect.quoteIdentifier(c);
    QString s = QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                    .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                         ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
                         dialect.quoteIdentifier(ix.name), dialect.quoteIdentifier(t.name),
                         cols.join(QLatin1Char(',')));
    if (!ix.where.isEmpty())
        s += QStringLiteral(" WHERE ") + ix.where;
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
    out << QStringLiteral("-- Company database of OMK 2008 (PostgreSQL). Generated from the "
                          "program's schema; run on a new database made with the C collation.");
    for (const QString &s : registry.serverPrelude())
        out << s + QLatin1Char(';');
    for (const TableDef &t : registry.tables())
        for (const QString &s : createTableSql(t, d))
            out << s + QLatin1Char(';');
    for (const ViewDef &v : registry.views()) {
        out << QStringLiteral("CREATE VIEW %1 AS %2;").arg(d.quoteIdentifier(v.name), v.serverSql);
        for (const QString &s : v.serverAfter)
            out << s + QLatin1Char(';');
    }
    out << QStringLiteral("CREATE TABLE omk_schema (version INTEGER NOT NULL);");
    out << QStringLiteral("INSERT INTO omk_schema (version) VALUES (%1);").arg(registry.version());
    return out.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

bool tableExists(SqlConnection &connection, const QString &table)
{
    if (connection.kind() == DbKind::File)
        return connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN "
                                   "('table','view') AND upper(name) = upper(?)"),
                    {table})
            .toInt() > 0;
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                               "table_schema = current_schema() AND upper(table_name) = upper(?)"),
                {table})
        .toInt() > 0;
}

QStringList existingColumns(SqlConnection &connection, const QString &table)
{
    QStringList cols;
    QSqlQuery q;
    if (connection.kind() == DbKind::File)
        q = connection.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    else
        q = connection.exec(QStringLiteral(
                                "SELECT column_name FROM information_schema.columns WHERE "
                                "table_schema = current_schema() AND upper(table_name) = upper(?)"),
                            {table});
    while (q.next())
        cols << q.value(0).toString().toUpper();
    if (cols.isEmpty() && connection.kind() == DbKind::File) {
        // pragma_table_info matches the name exactly; find the stored spelling.
        const QString stored = connection
                                   .scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                          "upper(name) = upper(?)"),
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
    const QString text = error.engineText();
    const int at = text.lastIndexOf(QLatin1String("on table \""));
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
                where << c.dialect().quoteIdentifier(col) + QStringLiteral(" = ?");
            try {
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                 .arg(c.dialect().quoteIdentifier(t.name), where.join(QStringLiteral(" AND "))),
                             parentKey)
                        .toInt()
                    > 0)
                    return t.name;
            } catch (const DbError &) {
            }
        }
    return first;
}

namespace {

int storedVersion(SqlConnection &c)
{
    if (!tableExists(c, QStringLiteral("OMK_SCHEMA"))) {
        c.exec(QStringLiteral("CREATE TABLE omk_schema (version INTEGER NOT NULL)"));
        c.exec(QStringLiteral("INSERT INTO omk_schema (version) VALUES (0)"));
        return 0;
    }
    return c.scalar(QStringLiteral("SELECT MAX(version) FROM omk_schema")).toInt();
}

void dropView(SqlConnection &c, const ViewDef &v)
{
    if (c.kind() == DbKind::File)
        c.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(c.dialect().quoteIdentifier(v.name)));
    else
        c.exec(QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE")
                   .arg(c.dialect().quoteIdentifier(v.name)));
}

} // namespace

void apply(SqlConnection &c, const SchemaRegistry &registry)
{
    const SqlDialect &d = c.dialect();
    const int version = storedVersion(c);
    if (version > registry.version())
        throw DbError(QStringLiteral("Bu veritabanı programın bu sürümünden daha yeni bir sürümle "
                                     "güncellenmiş. Lütfen programı güncelleyiniz."));
    if (c.kind() == DbKind::Server) {
        DbTransaction tx(c);
        for (const QString &s : registry.serverPrelude())
            c.exec(s);
        tx.commit();
    }
    for (const ViewDef &v : registry.views()) {
        DbTransaction tx(c);
        dropView(c, v);
        tx.commit();
    }
    for (const TableDef &t : registry.tables()) {
        DbTransaction tx(c);
        if (!tableExists(c, t.name)) {
            for (const QString &s : createTableSql(t, d))
                c.exec(s);
        } else {
            const QStringList have = existingColumns(c, t.name);
            for (const ColumnDef &col : t.columns)
                if (!have.contains(col.name.toUpper()) && col.type != ColumnType::AutoId)
                    c.exec(QStringLiteral("ALTER TABLE %1 ADD %2")
                               .arg(d.quoteIdentifier(t.name), columnSql(col, d)));
        }
        tx.commit();
    }
    for (const SchemaStep &step : registry.steps()) {
        if (step.number <= version)
            continue;
        DbTransaction tx(c);
        if (step.apply)
            step.apply(c);
        c.exec(QStringLiteral("UPDATE omk_schema SET version = ?"), {step.number});
        tx.commit();
    }
    for (const ViewDef &v : registry.views()) {
        DbTransaction tx(c);
        c.exec(QStringLiteral("CREATE VIEW %1 AS %2")
                   .arg(d.quoteIdentifier(v.name), c.kind() == DbKind::File ? v.fileSql : v.serverSql));
        for (const QString &s : c.kind() == DbKind::File ? v.fileAfter : v.serverAfter)
            c.exec(s);
        tx.commit();
    }
}

} // namespace SchemaBuilder
