#pragma once
#include <functional>
#include <optional>
#include <QHash>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "data/TDDSetModel.h"

class QComboBox;
class QCompleter;

// The line grid of the voucher window: the lines of the voucher in the grid's columns, the
// line being edited with its unsaved values and the line being appended as the last row.
// A cell typed by the user goes to the window, which runs the field's rules.
class VoucherLinesModel : public TDDSetEditModel
{
    Q_OBJECT
public:
    using Column = TDDSetModel::Column;
    // Sets a field of a row as the user typed it (the window moves to the row first).
    using Writer = std::function<void(int row, const QString &field, const QVariant &value)>;

    VoucherLinesModel(TDDSet *lines, QList<Column> columns, Writer writer,
                      QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Enter passes over what does not apply to the line as it stands: the account's currency
    // (shown only), the other side's amounts once the line has a debit or a credit, and the
    // currency cells of a line whose account keeps no currency.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool writeCell(int row, int field, const QVariant &value) override;

private:
    Writer m_writer;
};

// The editor of the account columns: a list of the end accounts, typed or chosen; the
// choice is handed over as the account's id. The list is one model kept by the delegate and
// shared, with its completion, by every editor it opens: read again only when `version` tells that what it lists
// has changed (without `version`, the texts are asked for at each opening and the model kept
// while they stay the same).
class AccountColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The texts shown in the list and the id behind each.
    using Choices = std::function<QList<QPair<QString, qint64>>()>;
    using Version = std::function<quint64()>;
    AccountColumnDelegate(Choices choices, Version version = {}, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    void updateList() const;
    QCompleter *completer() const;
    // The row of the list showing `text` (or the first beginning with it), as the box's
    // search by text finds it, without reading every row of a long list.
    int rowOf(const QComboBox *box, const QString &text, bool startsWith) const;

    Choices m_choices;
    Version m_version;
    QStandardItemModel *m_list;
    mutable QPointer<QCompleter> m_completer;
    mutable QList<QPair<QString, qint64>> m_shown;
    mutable QHash<QString, int> m_rowOfText;
    mutable QStringList m_lowered; // the texts in small letters
    mutable std::optional<quint64> m_listVersion;
    // The list is in the order the completion's search by prefix needs.
    mutable bool m_sortedForCompletion = false;
};
