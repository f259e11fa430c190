#include "VoucherLinesModel.h"

#include <QComboBox>
#include <QCompleter>

#include "grid/GridRoles.h"

using namespace Qt::StringLiterals;

VoucherLinesModel::VoucherLinesModel(TDDSet *lines, QList<Column> columns, Writer writer,
                                     QObject *parent)
    : TDDSetEditModel(lines, parent), m_writer(std::move(writer))
{
    setColumns(std::move(columns));
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The lines keep the order they were entered in.
    if (orientation == Qt::Horizontal && role == GridRole::Sortable)
        return false;
    return TDDSetEditModel::headerData(section, orientation, role);
}

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const
{
    if (role != GridRole::PassedByEnter || !index.isValid() || index.row() >= rowCount())
        return TDDSetEditModel::data(index, role);
    const QString field = columns().at(index.column()).field;
    if (field == "HESAPDVZ"_L1) // shown, never typed
        return true;
    const auto has = [&](const char *name) {
        const int f = fieldOfColumn(columnOfField(QLatin1String(name)));
        return f >= 0 && valueAt(index.row(), f).toDouble() != 0;
    };
    const bool currencyCell = field == "DBORC"_L1 || field == "DALACAK"_L1 || field == "KUR"_L1;
    if (currencyCell && this->index(index.row(), columnOfField(u"HESAPDVZ"_s))
                            .data()
                            .toString()
                            .trimmed()
                            .isEmpty())
        return true;
    if (field == "BORC"_L1 || field == "DBORC"_L1)
        return has("ALACAK") || has("DALACAK");
    if (field == "ALACAK"_L1 || field == "DALACAK"_L1)
        return has("BORC") || has("DBORC");
    return false;
}

bool VoucherLinesModel::writeCell(int row, int field, const QVariant &value)
{
    if (!m_writer)
        return false;
    m_writer(row, dataset()->Fields(field).FieldName, value);
    followRowCount();
    return true;
}

void VoucherLinesModel::followRowCount()
{
    const TDDSet *ds = dataset();
    const int rows =
        ds && ds->Active() ? ds->FetchedCount() + (ds->State() == DataSetState::Insert ? 1 : 0) : 0;
    if (rows != rowCount())
        refresh();
}

// ------------------------------------------------------------------------------ delegate

QWidget *AccountColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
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

void AccountColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    int at = box->findText(box->currentText());
    if (at < 0)
        at = box->findText(box->currentText(), Qt::MatchStartsWith);
    if (at >= 0)
        model->setData(index, box->itemData(at), Qt::EditRole);
}
