#pragma once
#include <functional>
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "db/DbError.h"
#include "db/SqlDialect.h"

class TSarvonaDB;
class TDDSet;

enum TeFilterOption { foNotUseFilter = 0x1, foNotUseUserFilter = 0x2, foNotUseSubeFilter = 0x4 };
Q_DECLARE_FLAGS(TeFilterOptions, TeFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TeFilterOptions)

enum TUpdateKind { ukModify = 0x1, ukInsert = 0x2, ukDelete = 0x4 };
Q_DECLARE_FLAGS(TUpdateKinds, TUpdateKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUpdateKinds)

enum class FieldKind { Data, Calculated, Lookup };
enum class DataSetState { Inactive, Browse, Edit, Insert };

// One field of a dataset; its value is the current record's.
class TField
{
public:
    QString FieldName; // upper case
    ColumnType DataType = ColumnType::Text;
    FieldKind Kind = FieldKind::Data;
    int Size = 0;
    bool Required = false;
    bool Stored = true; // a column of the dataset's table (written on post)
    QString DisplayLabel;
    QString DisplayFormat; // grids: a number pattern ("#,###.00"), for a date "HH:mm"; or none
    bool Visible = true;
    int DisplayWidth = 0;
    // May hold a secret: its value stays out of the change log in every record the dataset's
    // SecretRecord marks (in every record, without one).
    bool Secret = false;

    QVariant Value() const;
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }
    QVariant OldValue() const;
    bool IsNull() const;
    // The text of the value as the workstation writes it; empty for null.
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    bool AsBoolean() const; // 1 and -1 are both true
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool IsNumeric() const;
    bool IsAutoInc() const { return DataType == ColumnType::AutoId; }
    // Why `value` may not go into this field, in the user's words naming the field: a
    // number past the amount limit, an amount below zero where the dataset keeps none, a
    // text longer than its column. Empty when it may.
    QString Refusal(const QVariant &value) const;

    // A lookup field shows LookupResultField of the LookupDataSet row whose LookupKeyFields
    // equal this dataset's KeyFields.
    TDDSet *LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    static QString TextOf(const QVariant &value, ColumnType type);

private:
    friend class TDDSet;
    TDDSet *m_ds = nullptr;
    int m_index = -1;
};

// The dataset every window and work query uses. It builds its own SELECT from its
// properties each time it opens, fetches rows lazily, keeps the state of the current record,
// refuses the kinds of change it is not allowed, numbers new records from SAYACLAR and
// writes a LOG row for every post and delete while its connection has a log user.
class TDDSet : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(TDDSet &)>;

    explicit TDDSet(QObject *parent = nullptr, const QString &name = {});
    ~TDDSet() override;

    // --- properties
    QString eTableName;
    TeFilterOptions eFilterOptions;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    TUpdateKinds eAllowedUpdateKinds = ukModify | ukInsert | ukDelete;

    QString CommandText; // used unchanged when set; emptied at close
    // CommandText is a statement (or holds a condition) that a user, a file or a stored row
    // supplied: each opening and count runs it through the read-only runner (ReadOnlyRun),
    // without bound values. Cleared with the text; posts by key are the dataset's own.
    bool SuppliedText = false;
    int FetchBlock = 256;       // rows read from the engine at a time
    bool CachedUpdates = false; // posts and deletes wait for ApplyUpdates
    // Values are checked against their columns at Post, after BeforePost, instead of when
    // set: for a window that keeps a row's typing and refuses the row whole as it is left.
    bool CheckValuesAtPost = false;
    QStringList RequiredFieldNames; // fields that may not be posted empty (form settings)
    // Amounts the document never has below zero: a negative one is refused as it is set,
    // like an amount past the limit.
    QStringList NonNegativeFields;
    // Captions of fields read from the result, by field name; kept across openings (a field
    // without one is captioned with its name).
    QHash<QString, QString> FieldLabels;

    void SetConnection(TSarvonaDB *connection) { m_connection = connection; }
    TSarvonaDB *Connection() const { return m_connection; }
    // The connection datasets without one of their own use (the shared data module's DB).
    static void SetDefaultConnectionProvider(std::function<TSarvonaDB *()> provider);

    // Declared fields (before opening); without declared data fields every column of the
    // result becomes a field.
    TField &AddField(const QString &name, ColumnType type, FieldKind kind = FieldKind::Data,
                     int size = 0);
    void ClearDeclaredFields();
    const QVector<TField> &DeclaredFields() const { return m_declared; }

    // --- events, in the order the old dataset fired them
    Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Handler BeforeInsert, AfterInsert, OnNewRecord;
    Handler BeforeEdit, AfterEdit;
    Handler BeforePost, AfterPost;
    Handler BeforeCancel, AfterCancel;
    Handler BeforeDelete, AfterDelete;
    Handler AfterScroll, OnCalcFields;
    // Given the text of a field by name, whether the record holds a secret in its Secret
    // fields (a password setting's value).
    std::function<bool(const std::function<QString(const QString &)> &textOf)> SecretRecord;

    // --- opening and closing
    QString TableNameFind() const;
    QString BuildSelect() const; // the SELECT the properties give
    // The SELECT of the table, columns, order and row limit with the given WHERE text.
    QString SelectText(const QString &where) const;
    void Open(); // throws DbError
    // Opens on rows the program worked out, without a statement: the fields as given (name,
    // type, size), each row one value a field in their order, stored as a query's values are;
    // calculated and lookup fields declared are added as at Open. Read as a query's rows by
    // the views, the reports and the exports; a Requery has no statement to run.
    void OpenRows(const QVector<TField> &fields, QVector<QVector<QVariant>> rows);
    void Close();
    void Requery()
    {
        Close();
        Open();
    }
    bool Active() const { return m_state != DataSetState::Inactive; }
    DataSetState State() const { return m_state; }
    // A record is being changed or entered (Edit or Insert).
    bool IsEditing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }

    // --- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField &Fields(int index) { return m_fields[index]; }
    const TField &Fields(int index) const { return m_fields[index]; }
    TField *FindField(const QString &name);
    TField &FieldByName(const QString &name); // throws DbError when missing
    int FieldIndex(const QString &name) const;
    // Whether the field holds a secret in the current record: a Secret field of a record
    // SecretRecord marks, as it is now or, while edited, as it was.
    bool IsSecretValue(int field) const;

    // --- rows and navigation
    int FetchedCount() const { return int(m_rows.size()); }
    bool FetchedAll() const { return m_fetchedAll; }
    bool FetchMore(int rows = -1); // false when nothing more came
    void FetchAll();
    int RecordCount(); // fetches all rows
    // The number of rows without reading them all (a COUNT over the query when rows are
    // still unread); the rows pending insertion are not in it.
    int CountRows();
    bool IsEmpty();
    int RecNo() const { return m_current; } // 0-based; -1 when empty
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    QVariant ValueAt(int row, int field) const;
    bool Locate(const QString &field, const QVariant &value);

    // --- changes
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }
    bool UpdatesPending() const { return m_sentPending < m_pending.size(); }
    void ApplyUpdates(); // one transaction; throws DbError
    void CancelUpdates();

    // --- numbering
    qint64 NextTableCounter();

    // --- parameters: a ":NAME" of the statement (outside quoted text, not a "::" cast)
    // whose name is set here goes to the engine as a bound value, never as text. A parameter
    // linked to a master dataset takes the master's current value of the field at each
    // opening (NULL when the master has no current record).
    void SetParam(const QString &name, const QVariant &value);
    void LinkParam(const QString &name, TDDSet *master, const QString &masterField = {});
    QVariant ParamValue(const QString &name) const;
    // The statement as sent, every parameter a "?", with the values in their order.
    QString BoundText(const QString &text, QVariantList &binds) const;

    // The key columns through which posts and deletes find their row.
    QStringList KeyFields() const;

signals:
    void rowsFetched(int first, int last);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void dataReset();
    void currentChanged(int row);
    void stateChanged(DataSetState state);

private:
    friend class TField;
    struct Row
    {
        qint64 serial = 0;
        QVector<QVariant> values;
    };
    struct Pending
    {
        enum Op { Insert, Update, Delete } op;
        qint64 serial;
        QVector<QVariant> oldValues;
        QVector<QVariant> newValues;
    };

    TSarvonaDB &connection();
    void setupFields(const QSqlRecord &record);
    void clearFields();
    // The declared calculated and lookup fields after the data fields, then every field's
    // index, label and name.
    void finishFields();
    // The state of a dataset whose rows have just been read in, the views told.
    void opened();
    void readRow(Row &row);
    void calcFields(Row &row);
    void lookupFields(Row &row);
    void setCurrent(int row);
    void setState(DataSetState state);
    void checkActive() const;
    void checkBrowse();
    QVector<QVariant> &buffer();
    const QVector<QVariant> &currentValues() const;
    void setBufferValue(int field, const QVariant &value);
    void checkValue(const TField &field, const QVariant &value) const; // throws DbError
    QString valueRefusal(const TField &field, const QVariant &value,
                         DbError::Fault *fault = nullptr) const;
    void startInsert(bool atEnd);
    void newRecordDefaults();
    void nullNumericsToZero();
    void writePostLog();
    void writeDeleteLog();
    void insertLogRow(const QString &islem, QString degisiklik, QString icerik);
    void writeInsert(const QVector<QVariant> &values, qint64 serial);
    // The columns and stored values an insert of `values` names; the AutoId field left to the
    // table, or -1.
    int insertValues(const QVector<QVariant> &values, QStringList &cols, QVariantList &binds);
    int writeInsertRun(int first);
    void writeUpdate(const QVector<QVariant> &oldValues, const QVector<QVariant> &newValues);
    void writeDelete(const QVector<QVariant> &oldValues);
    QString writeTable() const;
    int rowOfSerial(qint64 serial) const;
    void fire(const Handler &h)
    {
        if (h)
            h(*this);
    }

    struct Param
    {
        QVariant value;
        QPointer<TDDSet> master;
        QString masterField;
    };
    QHash<QString, Param> m_params; // by upper-case name

    TSarvonaDB *m_connection = nullptr;
    QVector<TField> m_declared;
    QVector<TField> m_fields;
    QHash<QString, int> m_fieldIndex;
    QVector<int> m_queryColumn; // query column of each field (-1 if none)
    QSet<int> m_typeFromValue;  // fields typed by their first non-null value
    // Each field's column as an insert names it, quoted for the kind, made at the first
    // insert after the fields were set up: a save of many lines names them once.
    QStringList m_insertColumns;
    QString m_insertColumnsOf; // the table and the kind they were made for
    // The last stored text of each date-time field and the moment it gave, while rows are
    // read (empty for the other fields): see readRow.
    struct MomentMemo
    {
        QString text;
        QVariant moment;
    };
    QVector<MomentMemo> m_momentMemo;
    QSqlQuery *m_query = nullptr;
    bool m_fetchedAll = true;
    bool m_opening = false;
    QVector<Row> m_rows;
    qint64 m_nextSerial = 1;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    QVector<QVariant> m_buffer; // the record being edited or inserted
    QVector<QVariant> m_old;    // its values before the edit
    int m_insertAt = -1;
    bool m_modified = false;
    bool m_calculating = false;     // OnCalcFields runs on a row that is not the current record
    bool m_writingDefaults = false; // the OnNewRecord handler and the defaults are being written
    QVector<Pending> m_pending;
    int m_sentPending = 0; // sent inside a transaction that has not committed yet
    QHash<int, QHash<QString, QVariant>> m_lookupCache; // per lookup field: key text -> result
};

// No dataset, or one that allows no kind of update: the list windows offer no changes on it.
inline bool readOnly(const TDDSet *ds)
{
    return !ds || ds->eAllowedUpdateKinds == TUpdateKinds();
}
