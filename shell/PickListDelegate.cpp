/*
 * Edits a cell through an editable combo box. The view calls createEditor to fill the list for the
 * row, setEditorData to show the cell's present text, and setModelData to write the result back.
 */
#include "PickListDelegate.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

PickListDelegate::PickListDelegate(Choices choices, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices))
{}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(u"PickList"_s);
    box->setEditable(true);
    // Text typed by the user stays out of the offered list.
    box->setInsertPolicy(QComboBox::NoInsert);
    QStringList texts;
    // texts is declared outside the call, so the editor is made even when no choices came back.
    FSDM->RunShowingErrors([&] { texts = m_choices(index.row()); });
    box->addItems(texts);
    // A combo box has a completer only once it is editable, so setEditable must come earlier.
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setEditText(index.data(Qt::EditRole).toString());
    box->lineEdit()->selectAll(); // a key typed into the cell replaces its text
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText();
    // Unchanged text is not written, so merely opening and leaving a cell does not count as an
    // edit.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}
