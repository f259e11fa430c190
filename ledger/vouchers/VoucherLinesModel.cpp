#include "VoucherLinesModel.h"

#include <QComboBox>
#include <QCompleter>
#include <QListView>
#include <algorithm>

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
    refresh();
    return true;
}

// ------------------------------------------------------------------------------ delegate

AccountColumnDelegate::AccountColumnDelegate(Choices choices, Version version, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_choices(std::move(choices))
    , m_version(std::move(version))
    , m_list(new QStandardItemModel(this))
{}

void AccountColumnDelegate::updateList() const
{
    if (m_version && m_listVersion == m_version())
        return;
    QList<QPair<QString, qint64>> choices = m_choices();
    if (m_version)
        m_listVersion = m_version();
    if (choices == m_shown && m_list->rowCount() == choices.size())
        return;
    m_shown = std::move(choices);
    QList<QStandardItem *> items;
    items.reserve(m_shown.size());
    for (const auto &choice : std::as_const(m_shown)) {
        auto *item = new QStandardItem(choice.first);
        item->setData(choice.second, Qt::UserRole);
        items << item;
    }
    m_list->clear();
    m_list->appendColumn(items);
    // The completion ignores case: it may search by halves only over a list that is in order
    // when read in small letters, as a list of codes is; any other list is searched through.
    m_rowOfText.clear();
    m_lowered.clear();
    m_lowered.reserve(m_shown.size());
    for (int row = 0; row < m_shown.size(); ++row) {
        const QString &text = m_shown.at(row).first;
        if (!m_rowOfText.contains(text)) // a text shown twice is found at its first row
            m_rowOfText.insert(text, row);
        m_lowered << text.toLower();
    }
    m_sortedForCompletion = std::is_sorted(m_lowered.cbegin(), m_lowered.cend());
}

int AccountColumnDelegate::rowOf(const QComboBox *box, const QString &text, bool startsWith) const
{
    if (!startsWith)
        return m_rowOfText.value(text, -1);
    // The first row beginning with the text in any case, as the box's own search finds it.
    if (m_sortedForCompletion) {
        const auto at = std::lower_bound(m_lowered.cbegin(), m_lowered.cend(), text.toLower());
        const int row = int(at - m_lowered.cbegin());
        if (row < m_shown.size() && m_shown.at(row).first.startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return box->findText(text, Qt::MatchStartsWith);
}

QWidget *AccountColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    updateList();
    auto *box = new QComboBox(parent);
    // The grid gives the editor its cell: the box is not to measure thousands of texts for a
    // size it will not take (the drop-down list still fits its texts when opened).
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setModel(m_list);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(completer());
    return box;
}

void AccountColumnDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The completion stays with the delegate for the next editor: the box going leaves it at
    // once, not when it is deleted later.
    auto *box = static_cast<QComboBox *>(editor);
    if (m_completer && box->completer() == m_completer)
        box->setCompleter(nullptr);
    QStyledItemDelegate::destroyEditor(editor, index);
}

QCompleter *AccountColumnDelegate::completer() const
{
    if (!m_completer) {
        // As the box's own completion, but offering in a popup.
        m_completer = new QCompleter(m_list, const_cast<AccountColumnDelegate *>(this));
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setFilterMode(Qt::MatchStartsWith);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        // The offers are rows of one line each: the popup lays out hundreds of them at a key
        // without measuring every text.
        auto *popup = new QListView;
        popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
        popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        popup->setSelectionBehavior(QAbstractItemView::SelectRows);
        popup->setSelectionMode(QAbstractItemView::SingleSelection);
        popup->setUniformItemSizes(true);
        m_completer->setPopup(popup);
    }
    m_completer->setModelSorting(m_sortedForCompletion ? QCompleter::CaseInsensitivelySortedModel
                                                       : QCompleter::UnsortedModel);
    return m_completer;
}

void AccountColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(rowOf(box, index.data(Qt::DisplayRole).toString(), false));
}

void AccountColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    int at = rowOf(box, box->currentText(), false);
    if (at < 0)
        at = rowOf(box, box->currentText(), true);
    if (at >= 0)
        model->setData(index, box->itemData(at), Qt::EditRole);
}
