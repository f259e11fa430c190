#pragma once
#include <QAbstractTableModel>
#include <QPointer>

#include "TDDSet.h"

// The grids' model over a dataset: one row per fetched record, one column per visible
// field. Rows are read from the engine only as the view asks for them (canFetchMore /
// fetchMore), so a list of 100,000 rows shows its first screen at once.
class TDDSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDDSetModel(TDDSet *dataset, QObject *parent = nullptr);

    TDDSet *dataset() const { return m_ds; }
    int fieldOfColumn(int column) const;
    int columnOfField(const QString &fieldName) const;
    // Re-reads the visible fields (after the dataset was opened with other columns).
    void refreshColumns();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The text a grid cell shows for a value of the field.
    static QString displayText(const TField &field, const QVariant &value);

private:
    void onRowsFetched(int first, int last);
    void onReset();

    QPointer<TDDSet> m_ds;
    QVector<int> m_columns;  // field index per column
    int m_rows = 0;          // rows announced to the views
    bool m_fetching = false;
};
