#include "VoucherLinesModel.h"

#include <QComboBox>
#include <QCompleter>

#include "data/TDDSetModel.h"
#include "grid/GridRoles.h"

VoucherLinesModel::VoucherLinesModel(TDDSet *lines, QList<Column> columns, Writer writer, QObject *parent)
    : QAbstractTableModel(parent), m_ds(lines), m_columns(std::move(columns)), m_writer(std::move(writer))
{
    const auto sync = [this] { refresh(); };
    connect(m_ds, &TDDSet::dataReset, this, sync);
    connect(m_ds, &TDDSet::rowsFetched, this, sync);
    connect(m_ds, &TDDSet::rowInserted, this, sync);
    connect(m_ds, &TDDSet::rowRemoved, this, sync);
    connect(m_ds, &TDDSet::rowChanged, this, sync);
    connect(m_ds, &TDDSet::stateChanged, this, sync);
    m_rows = actualRows();
}

int VoucherLinesModel::actualRows() const
{
    if (!m_ds || !m_ds->Active())
        return 0;
    return m_ds->FetchedCount() + (m_ds->State() == DataSetState::Insert ? 1 : 0);
}

void VoucherLinesModel::refresh()
{
    // A change of the row count resets the views; a change of values only repaints, so an
    // editor being committed keeps its place.
    const int rows = actualRows();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (m_rows > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    }
}

int VoucherLinesModel::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int VoucherLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int VoucherLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant VoucherLinesModel::valueAt(int row, int field) const
{
    const DataSetState state = m_ds->State();
    const bool editedRow = (state == DataSetState::Edit && row == m_ds->RecNo())
                           || (state == DataSetState::Insert && row == m_ds->FetchedCount());
    if (editedRow)
        return m_ds->Fields(field).Value();
    return m_ds->ValueAt(row, field);
}

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !m_ds->Active() || !index.isValid() || index.row() >= actualRows())
        return {};
    const int f = m_ds->FieldIndex(m_columns.at(index.column()).field);
    if (f < 0)
        return {};
    const TField &field = m_ds->Fields(f);
    switch (role) {
    case Qt::DisplayRole: return TDDSetModel::displayText(field, valueAt(index.row(), f));
    case Qt::EditRole: return valueAt(index.row(), f);
    case Qt::TextAlignmentRole:
        return field.IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole: return c.caption;
    case GridRole::FieldName: return c.field;
    case GridRole::FieldType: {
        const int f = m_ds && m_ds->Active() ? m_ds->FieldIndex(c.field) : -1;
        return int(f >= 0 ? m_ds->Fields(f).DataType : ColumnType::Text);
    }
    case GridRole::Sortable: return false;
    default: return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool VoucherLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_writer)
        return false;
    m_writer(index.row(), m_columns.at(index.column()).field, value);
    refresh();
    return true;
}

// ------------------------------------------------------------------------------ delegate

QWidget *AccountColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &choice : m_choices())
        box->addItem(choice.first, choice.second);
    box->completer()->setFilterMode(Qt::MatchStartsWith);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return box;
}

void AccountColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
}

void AccountColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    int at = box->findText(box->currentText());
    if (at < 0)
        at = box->findText(box->currentText(), Qt::MatchStartsWith);
    if (at >= 0)
        model->setData(index, box->itemData(at), Qt::EditRole);
}
