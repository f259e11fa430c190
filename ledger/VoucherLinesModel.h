#pragma once
#include <functional>
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include "data/TDDSet.h"

// The line grid of the voucher window: the lines of the voucher in the grid's columns, the
// line being edited with its unsaved values and the line being appended as the last row.
// A cell typed by the user goes to the window, which runs the field's rules.
class VoucherLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool editable;
    };
    // Sets a field of a row as the user typed it (the window moves to the row first).
    using Writer = std::function<void(int row, const QString &field, const QVariant &value)>;

    VoucherLinesModel(TDDSet *lines, QList<Column> columns, Writer writer, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    int columnOfField(const QString &field) const;
    void setEditable(bool on) { m_editable = on; }
    // Shows the dataset again (after rules changed fields the dataset does not announce).
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    int actualRows() const;
    QVariant valueAt(int row, int field) const;

    QPointer<TDDSet> m_ds;
    QList<Column> m_columns;
    Writer m_writer;
    int m_rows = 0;
    bool m_editable = true;
};

// The editor of the account columns: a list of the end accounts, typed or chosen; the
// choice is handed over as the account's id.
class AccountColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The texts shown in the list and the id behind each.
    using Choices = std::function<QList<QPair<QString, qint64>>()>;
    AccountColumnDelegate(Choices choices, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_choices(std::move(choices))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Choices m_choices;
};
