#pragma once
#include <functional>
#include <optional>
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include "TDDSet.h"

// The grids' model over a dataset: one row per fetched record, one column per visible
// field (or per column of a chosen list). Rows are read from the engine only as the view
// asks for them (canFetchMore / fetchMore), so a list of 100,000 rows shows its first screen
// at once.
class TDDSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A column of a chosen list: the field it shows, its caption, and whether it may be typed
    // into (while the model is editable; see TDDSetEditModel).
    struct Column
    {
        QString field;
        QString caption;
        bool editable = true;
        bool operator==(const Column &) const = default;
    };

    explicit TDDSetModel(TDDSet *dataset, QObject *parent = nullptr);

    TDDSet *dataset() const { return m_ds; }
    int fieldOfColumn(int column) const;
    int columnOfField(const QString &fieldName) const;
    // Re-reads the visible fields (after the dataset was opened with other columns).
    void refreshColumns();
    // Shows these columns, in this order and with these captions, in place of the visible
    // fields; an empty list goes back to the visible fields. The columns stay while the
    // dataset is closed.
    void setColumns(QList<Column> columns);
    const QList<Column> &columns() const { return m_chosen; }
    // The background of a row, chosen from its values (valueAt); an invalid colour keeps the
    // grid's own.
    void setRowColor(std::function<QColor(int row)> rowColor) { m_rowColor = std::move(rowColor); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The value a row shows for a field.
    virtual QVariant valueAt(int row, int field) const;

    // The text a grid cell shows for a value of the field.
    static QString displayText(const TField &field, const QVariant &value);

protected:
    // Called inside every reset of the model, once the stored rows are counted again, and
    // inside the announcement of rows that stands for a reset when the columns stay.
    virtual void rowsReset() {}
    // The rows shown beyond the stored ones in the dataset's present state (rowsReset makes
    // rowCount take them).
    virtual int extraRows() const { return 0; }

private:
    // What the views were told of a column at the last reset.
    struct Heading
    {
        QString field;
        QString caption;
        int type = 0;
        bool sortable = false;
        bool operator==(const Heading &) const = default;
    };
    QList<Heading> headingsOf(const QVector<int> &columns) const;
    void onRowsFetched(int first, int last);
    void onReset();
    QVector<int> shownColumns() const;
    void resetModel(const QVector<int> &columns);
    void announceRows(int stored);

    QPointer<TDDSet> m_ds;
    QList<Column> m_chosen;
    std::function<QColor(int row)> m_rowColor;
    QVector<int> m_columns;    // field index per column (-1: a chosen field the dataset lacks)
    QList<Heading> m_headings; // per column, as last announced
    int m_rows = 0;            // rows announced to the views
    bool m_fetching = false;
};

// The model of a grid that is typed into. On top of the dataset's rows it shows the record
// being changed with its unsaved values: the current row while the dataset edits, an extra
// last row while it inserts. A typed value is turned into the field's value (a number or a
// date typed in the workstation's format; an empty cell is null) and written through
// writeCell, by default at once: the row is edited and posted. Every refusal is shown to the
// user except a silent abort, and the dataset is left browsing.
class TDDSetEditModel : public TDDSetModel
{
    Q_OBJECT
public:
    explicit TDDSetEditModel(TDDSet *dataset, QObject *parent = nullptr);

    // While off, no cell may be typed into.
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }

    // The extra last row of the record being inserted.
    bool isAppendedRow(int row) const;
    // The row that shows the dataset's edit buffer (the appended row, or the edited one).
    bool isBufferedRow(int row) const;
    QVariant valueAt(int row, int field) const override;

    // Writes one record with values by field name, converted as typed values are: row -1
    // appends a record, else the row is edited. False when a field is missing or automatic,
    // a value is refused or the post fails; the dataset is then cancelled.
    bool writeRow(int row, const QVariantMap &fieldValues);
    // Repaints every row (after changes the dataset does not announce); announces the rows
    // again when their count no longer matches the dataset.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Numbers are edited as text in the workstation's format, so that the editor is a line
    // edit that keeps every decimal (a rate has four).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    // A typed value as the field keeps it; false (the user told why) when it cannot be read.
    virtual bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const;
    // A number typed as text; empty when it is none. The workstation's format by default.
    virtual std::optional<double> readNumber(const QString &text) const;
    // Writes a typed cell's value. By default: nothing when the stored row already has it;
    // else the row is edited (the buffered row takes it as it is), set and posted.
    virtual bool writeCell(int row, int field, const QVariant &value);
    // How a failed write is told to the user.
    virtual void showWriteError(const DbError &error) const;
    // Runs a change of the dataset: true when it went through, else the dataset is cancelled
    // and the failure shown (a silent abort is not shown).
    bool runChange(const std::function<void()> &change);
    void rowsReset() override;
    int extraRows() const override;

private:
    void onStateChanged(DataSetState state);

    bool m_appended = false; // the extra last row is announced
    bool m_editable = true;
};
