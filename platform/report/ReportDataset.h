#pragma once
#include <memory>
#include <optional>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

using namespace Qt::StringLiterals;

class QAbstractItemModel;
class SqlConnection;

// The rows a report reads. The engine opens a dataset, reads its rows once from the first to
// the last (forward only) and never goes back; a dataset opened again starts over (a detail
// query reads the rows of the master's current row).
class ReportDataset
{
public:
    virtual ~ReportDataset() = default;

    // Starts reading before the first row; false with the reason when it cannot.
    virtual bool open(QString *error) = 0;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    virtual QStringList fieldNames() const = 0;
    // The kind of a field's values (QMetaType id); UnknownType when the dataset cannot tell.
    virtual int fieldType(int field) const { return QMetaType::UnknownType; }
    virtual QVariant value(int field) const = 0;

    // The index of a field, case-insensitive; -1 when there is none.
    int fieldIndex(const QString &name) const;
};

// The rows of a statement on a connection, read forward only. The statement passes through
// the connection's dialect like every other.
class SqlQueryDataset : public ReportDataset
{
public:
    SqlQueryDataset(SqlConnection &connection, const QString &sql, const QVariantList &binds = {});
    ~SqlQueryDataset() override;

    void setSql(const QString &sql, const QVariantList &binds = {});
    const QString &sql() const { return m_sql; }
    // The statement is one a user or a file supplied: it opens only reading, never reaching
    // `protectedTables` (see ReadOnlyRun), and takes no bound values.
    void setSupplied(const QStringList &protectedTables);

    bool open(QString *error) override;
    bool next() override;
    QStringList fieldNames() const override { return m_fields; }
    int fieldType(int field) const override;
    QVariant value(int field) const override;

protected:
    SqlConnection &m_connection;
    QString m_sql;
    QVariantList m_binds;
    std::optional<QStringList> m_protectedTables; // set: a supplied statement
    QSqlQuery m_query;
    QStringList m_fields;
    QList<int> m_types;

private:
    // The connection is held from the open to the last row (SqlConnection::holdOpen).
    void release();
    bool m_holding = false;
};

// The rows of an item model (a grid's model): its columns are the fields, named by the
// horizontal header's field name (GridRole::FieldName, else the header's text, or the role
// set with setHeaderRole).
class ModelDataset : public ReportDataset
{
public:
    explicit ModelDataset(const QAbstractItemModel *model, int role = Qt::EditRole);

    void setHeaderRole(int role) { m_headerRole = role; }

    bool open(QString *error) override;
    bool next() override;
    QStringList fieldNames() const override;
    int fieldType(int field) const override;
    QVariant value(int field) const override;

private:
    const QAbstractItemModel *m_model;
    int m_role;
    int m_headerRole = -1; // -1: the field name, else the text
    int m_row = -1;
};

// The detail rows of a master's current row: the statement (the design variable "SQLD")
// filtered by its index fields ("DFIELD", ";"-separated) equal to the master's fields
// ("MFIELD"), run again each time the engine opens it. The statement comes from the design's
// file: it runs as a supplied one, away from `protectedTables`, with the master's values
// written into it.
class DetailQuery : public SqlQueryDataset
{
public:
    DetailQuery(SqlConnection &connection, const QString &sql, const QStringList &masterFields,
                const QStringList &detailFields, const QStringList &protectedTables);
    // From the design variables SQLD, MFIELD and DFIELD.
    static std::unique_ptr<DetailQuery> fromVariables(SqlConnection &connection,
                                                      const QString &sqld, const QString &mfield,
                                                      const QString &dfield,
                                                      const QStringList &protectedTables);

    void setMaster(const ReportDataset *master) { m_master = master; }
    const ReportDataset *master() const { return m_master; }

    bool open(QString *error) override;

private:
    QString m_detailSql;
    QStringList m_masterFields;
    QStringList m_detailFields;
    const ReportDataset *m_master = nullptr;
};
