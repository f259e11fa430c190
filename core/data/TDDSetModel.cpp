#include "TDDSetModel.h"

#include "grid/GridRoles.h"
#include "text/WorkstationLocale.h"

TDDSetModel::TDDSetModel(TDDSet *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataset)
{
    connect(m_ds, &TDDSet::dataReset, this, &TDDSetModel::onReset);
    connect(m_ds, &TDDSet::rowsFetched, this, &TDDSetModel::onRowsFetched);
    connect(m_ds, &TDDSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(m_ds, &TDDSet::rowInserted, this, [this](int row) {
        if (row < 0 || row > m_rows)
            return onReset();
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(m_ds, &TDDSet::rowRemoved, this, [this](int row) {
        if (row < 0 || row >= m_rows)
            return onReset();
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    });
    onReset();
}

void TDDSetModel::refreshColumns()
{
    onReset();
}

void TDDSetModel::onReset()
{
    beginResetModel();
    m_columns.clear();
    if (m_ds && m_ds->Active())
        for (int i = 0; i < m_ds->FieldCount(); ++i)
            if (m_ds->Fields(i).Visible)
                m_columns.append(i);
    m_rows = m_ds && m_ds->Active() ? m_ds->FetchedCount() : 0;
    endResetModel();
}

void TDDSetModel::onRowsFetched(int first, int last)
{
    // fetchMore announces its own rows; rows read by the dataset itself (Last, Locate) are
    // announced here.
    if (m_fetching)
        return;
    if (first != m_rows)
        return onReset();
    beginInsertRows({}, first, last);
    m_rows = last + 1;
    endInsertRows();
}

int TDDSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int TDDSetModel::columnOfField(const QString &fieldName) const
{
    if (!m_ds)
        return -1;
    const int f = m_ds->FieldIndex(fieldName);
    return int(m_columns.indexOf(f));
}

int TDDSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDDSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TDDSetModel::displayText(const TField &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.DataType) {
    case ColumnType::Money:
        return WorkstationLocale::locale().toString(value.toDouble(), 'f', 2);
    case ColumnType::Boolean:
        return value.toLongLong() != 0 ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    default:
        return TField::TextOf(value, field.DataType);
    }
}

QVariant TDDSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid() || index.row() >= m_rows)
        return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return {};
    const TField &field = m_ds->Fields(f);
    switch (role) {
    case Qt::DisplayRole: return displayText(field, m_ds->ValueAt(index.row(), f));
    case Qt::EditRole: return m_ds->ValueAt(index.row(), f);
    case Qt::TextAlignmentRole:
        return field.IsNumeric() && field.DataType != ColumnType::Boolean
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TDDSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_ds)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldOfColumn(section);
    if (f < 0)
        return {};
    const TField &field = m_ds->Fields(f);
    switch (role) {
    case Qt::DisplayRole: return field.DisplayLabel;
    case GridRole::FieldName: return field.FieldName;
    case GridRole::FieldType: return int(field.DataType);
    case GridRole::Sortable: return field.Kind == FieldKind::Data;
    default: return QAbstractTableModel::headerData(section, orientation, role);
    }
}

bool TDDSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->Active() && !m_ds->FetchedAll();
}

void TDDSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_ds || m_fetching)
        return; // a view may ask again while this fetch announces its rows
    const int before = m_ds->FetchedCount();
    m_fetching = true;
    m_ds->FetchMore(m_ds->FetchBlock);
    m_fetching = false;
    const int after = m_ds->FetchedCount();
    if (after > before) {
        m_fetching = true;
        beginInsertRows({}, before, after - 1);
        m_rows = after;
        endInsertRows();
        m_fetching = false;
    }
}
