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

AccountColumnDelegate::AccountColumnDelegate(Choices choices, Version version, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_version(std::move(version)),
      m_list(new QStandardItemModel(this))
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
    m_sortedForCompletion = std::is_sorted(
        m_shown.cbegin(), m_shown.cend(),
        [](const auto &a, const auto &b) { return a.first.toLower() < b.first.toLower(); });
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
    QCompleter *completer = box->completer();
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setModelSorting(m_sortedForCompletion ? QCompleter::CaseInsensitivelySortedModel
                                                     : QCompleter::UnsortedModel);
    // The offers are rows of one line each: the popup lays out hundreds of them at a key
    // without measuring every text.
    auto *popup = new QListView;
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setSelectionMode(QAbstractItemView::SingleSelection);
    popup->setUniformItemSizes(true);
    completer->setPopup(popup);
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
