#pragma once
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "DbError.h"
#include "SqlDialect.h"

class SqlConnection;

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // text columns
    bool notNull = false;
    QString defaultSql; // a literal both engines take ("0", "''")
};

struct ForeignKeyDef
{
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    QString onDelete; // "" (refuse), "CASCADE", "SET NULL"
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
    QString where; // a partial index's condition, in text both engines take
    // The columns are expressions in text both engines take, written as they stand.
    bool expressions = false;
};

struct TableDef
{
    QString name;
    QVector<ColumnDef> columns;
    QStringList primaryKey; // empty: the AutoId column, if any
    QVector<ForeignKeyDef> foreignKeys;
    QVector<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const; // case-insensitive
    QStringList keyColumns() const;                     // primary key or AutoId column
};

// Builds a table definition line by line:
//   Table("SAYACLAR").text("TABLENAME", 60).notNull().bigInt("SIRANO").key({"TABLENAME"})
class Table
{
public:
    explicit Table(const QString &name) { m_def.name = name; }
    Table &column(const QString &name, ColumnType type, int size = 0)
    {
        ColumnDef c;
        c.name = name;
        c.type = type;
        c.size = size;
        m_def.columns.append(c);
        return *this;
    }
    Table &autoId(const QString &n) { return column(n, ColumnType::AutoId); }
    Table &integer(const QString &n) { return column(n, ColumnType::Integer); }
    Table &smallInt(const QString &n) { return column(n, ColumnType::SmallInt); }
    Table &bigInt(const QString &n) { return column(n, ColumnType::BigInt); }
    Table &boolean(const QString &n) { return column(n, ColumnType::Boolean); }
    Table &floating(const QString &n) { return column(n, ColumnType::Float); }
    Table &money(const QString &n) { return column(n, ColumnType::Money); }
    Table &text(const QString &n, int size) { return column(n, ColumnType::Text, size); }
    Table &memo(const QString &n) { return column(n, ColumnType::Memo); }
    Table &date(const QString &n) { return column(n, ColumnType::Date); }
    Table &dateTime(const QString &n) { return column(n, ColumnType::DateTime); }
    Table &blob(const QString &n) { return column(n, ColumnType::Blob); }
    // Modify the column added last.
    Table &notNull()
    {
        m_def.columns.last().notNull = true;
        return *this;
    }
    Table &defaultSql(const QString &sql)
    {
        m_def.columns.last().defaultSql = sql;
        return *this;
    }
    Table &key(const QStringList &columns)
    {
        m_def.primaryKey = columns;
        return *this;
    }
    Table &foreignKey(const QStringList &columns, const QString &refTable,
                      const QStringList &refColumns, const QString &onDelete = {})
    {
        m_def.foreignKeys.append({columns, refTable, refColumns, onDelete});
        return *this;
    }
    Table &index(const QString &name, const QStringList &columns, bool unique = false)
    {
        m_def.indexes.append({name, columns, unique, {}});
        return *this;
    }
    // An index of the rows that meet `where` only.
    Table &partialIndex(const QString &name, const QStringList &columns, const QString &where)
    {
        m_def.indexes.append({name, columns, false, where});
        return *this;
    }
    // An index of `expressions` over the rows that meet `where`. A statement reads it only
    // when it writes the expression and the condition as the index does.
    Table &expressionIndex(const QString &name, const QStringList &expressions,
                           const QString &where)
    {
        m_def.indexes.append({name, expressions, false, where, true});
        return *this;
    }
    operator const TableDef &() const { return m_def; }
    const TableDef &def() const { return m_def; }

private:
    TableDef m_def;
};

// A view with one text per engine (the same text when both take it). Views written
// through get INSTEAD OF triggers on SQLite and rules or triggers on the server, given as
// extra statements run after the view is made.
struct ViewDef
{
    QString name;
    QString fileSql;
    QString serverSql;
    QStringList fileAfter;
    QStringList serverAfter;
};

// A numbered schema step for changes that creating missing tables and columns cannot
// express; each runs once, inside the start's one schema transaction, and must be safe to
// run twice.
struct SchemaStep
{
    int number;
    QString description;
    std::function<void(SqlConnection &)> apply;
};

// The company database's schema: every subsystem registers its own tables once, and the
// DDL for both engines comes from these definitions.
class SchemaRegistry
{
public:
    static SchemaRegistry &instance();

    void addTable(const TableDef &table);
    void addView(const ViewDef &view);
    void addServerPrelude(const QString &sql); // functions, schemas: server kind only
    // Server statements run after the tables and views were made or changed (rights on them).
    void addServerEpilogue(const QString &sql);
    // Epilogue statements made from the whole registry when they are needed (rights on every
    // table and view registered, whatever registers after the caller).
    using EpilogueMaker = std::function<QStringList(const SchemaRegistry &)>;
    void addServerEpilogue(EpilogueMaker make);
    void addStep(const SchemaStep &step);

    const TableDef *table(const QString &name) const; // case-insensitive
    const QVector<TableDef> &tables() const { return m_tables; }
    const QVector<ViewDef> &views() const { return m_views; }
    const QStringList &serverPrelude() const { return m_prelude; }
    QStringList serverEpilogue() const;
    const QVector<SchemaStep> &steps() const { return m_steps; }
    // The version a database made by this program carries: the highest step number.
    int version() const;
    // A digest of every definition above: a database carrying another one is brought up to
    // this program's schema at start, even when no numbered step was added. Made once and kept
    // until a definition is added (every start of the process compares it).
    QString fingerprint() const;

private:
    QString digest() const;

    mutable QString m_fingerprint;
    QVector<TableDef> m_tables;
    QHash<QString, int> m_index;
    QVector<ViewDef> m_views;
    QStringList m_prelude;
    QStringList m_epilogueTexts;
    QVector<EpilogueMaker> m_epilogue;
    QVector<SchemaStep> m_steps;
};

namespace SchemaBuilder {

QStringList createTableSql(const TableDef &table, const SqlDialect &dialect);
QString createIndexSql(const TableDef &table, const IndexDef &index, const SqlDialect &dialect,
                       bool ifNotExists = false);
// Makes the indexes of a registered table that the database lacks (for a schema step that
// adds indexes to a table made by an older program).
void ensureIndexes(SqlConnection &connection, const QString &table, const SchemaRegistry &registry);
QString columnSql(const ColumnDef &column, const SqlDialect &dialect);
// The server script that makes a new company database (DB/dbscript.sql).
QString serverScript(const SchemaRegistry &registry);
// Brings a database up to the registry when it is not current: missing tables and columns,
// pending numbered steps, views replaced, all in one transaction taken under a lock that
// serialises workstations starting together. Refuses a database newer than the program.
// True when it changed the database; a current database is only read.
bool apply(SqlConnection &connection, const SchemaRegistry &registry);
// True when the database carries this program's schema version and fingerprint.
bool isCurrent(SqlConnection &connection, const SchemaRegistry &registry);
// Gives a registered table's column the type and size the registry has now (a text column
// widened), keeping its rows: ALTER on the server; on the file kind, whose size check is part
// of the table's definition, the table is made again under its name with its rows (in the
// columns the registry has), indexes and next id. For a schema step; views are dropped around the steps on the file kind.
void alterColumn(SqlConnection &connection, const SchemaRegistry &registry, const QString &table,
                 const QString &column);
// Columns the table has in the database, upper-case.
QStringList existingColumns(SqlConnection &connection, const QString &table);
bool tableExists(SqlConnection &connection, const QString &table);
// The table whose foreign key refused deleting a row of `parent` (with the key values of
// that row, when known); empty when the error is no foreign-key refusal.
QString referencingTable(SqlConnection &connection, const DbError &error, const QString &parent,
                         const QVariantList &parentKey, const SchemaRegistry &registry);

} // namespace SchemaBuilder
