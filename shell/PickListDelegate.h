#pragma once
#include <QStyledItemDelegate>
#include <functional>

// A cell of typed-into lines typed into or chosen from a list: the editor is an editable combo
// box with the texts offered for the cell's line, and what stands in it when it closes goes
// into the cell as if typed, so a value outside the list can still be entered.
class PickListDelegate : public QStyledItemDelegate
{
public:
    using Choices = std::function<QStringList(int line)>;
    PickListDelegate(Choices choices, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    Choices m_choices;
};
