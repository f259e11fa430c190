/*
 * Hands edits of a voucher's line grid to a writer callback rather than storing them in the
 * dataset directly, then refreshes the view. The account delegate fills an editable combo box from
 * its choices callback, matches the typed text to an entry and gives the model that entry's id.
 */
#include "VoucherLinesModel.h"

#include <QComboBox>
#include <QCompleter>

#include "grid/GridRoles.h"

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

bool VoucherLinesModel::writeCell(int row, int field, const QVariant &value)
{
    if (!m_writer)
        return false;
    m_writer(row, dataset()->Fields(field).FieldName, value);
    refresh();
    return true;
}

// ------------------------------------------------------------------------------ delegate

QWidget *AccountColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Enter on an unknown text must not add an entry, as it would have no account id behind it.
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
    // A text missing from the list gives -1, which leaves the box without a selection.
    box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
}

void AccountColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // An exact text wins over a prefix, so "12" picks the entry "12" even when "120" stands before
    // it. Without an exact match the first entry starting with the text is taken, and without
    // either the cell keeps its value.
    int at = box->findText(box->currentText());
    if (at < 0)
        at = box->findText(box->currentText(), Qt::MatchStartsWith);
    if (at >= 0)
        model->setData(index, box->itemData(at), Qt::EditRole);
}
