/*
 * A table view that knows its columns by field name, so that layout, colours and sort outlive a
 * requery that takes the columns away and brings them back. m_fields holds the upper-case name of
 * each logical column; refreshFields rebuilds it whenever the model's columns change, before
 * anything looks a field up. The view does not sort or filter rows itself: requestSort and
 * applyFilterRow record the new state and then emit a signal for the owner to act on.
 * onModelAboutToBeReset and onModelReset carry the arrangement over a reset, and a delegate paints
 * and edits cells with the styles it asks the view for.
 */
#include "GridView.h"

#include <algorithm>
#include <numeric>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QActionGroup>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include "GridCellPainter.h"
#include "GridColumnsDialog.h"
#include "GridHeader.h"
#include "GridRoles.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Paints a column in its own colour and the sort column in the grid's sort colour (a cell of
// plain text through GridCellPainter), and edits a column with an input mask in a masked line
// edit.
class GridItemDelegate : public QStyledItemDelegate
{
public:
    explicit GridItemDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The same look at the mask picks the branch here, in setEditorData and in setModelData.
        // The casts to QLineEdit there rely on it, so a column's mask has to stay the same while
        // its editor is open.
        const QString mask = m_view->columnStyle(index.column()).inputMask;
        if (mask.isEmpty())
            return inColumnColour(QStyledItemDelegate::createEditor(parent, option, index), index);
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setInputMask(mask);
        return inColumnColour(edit, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_view->columnStyle(index.column()).inputMask.isEmpty())
            return QStyledItemDelegate::setEditorData(editor, index);
        // The text as the cell shows it, so that a date fits its mask.
        auto *edit = static_cast<QLineEdit *>(editor);
        edit->setText(index.data(Qt::DisplayRole).toString());
        // Typing starts at the mask's first place instead of after the text just set.
        edit->setCursorPosition(0);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (m_view->columnStyle(index.column()).inputMask.isEmpty())
            return QStyledItemDelegate::setModelData(editor, model, index);
        // A mask left blank (only its separators remain) is an empty cell.
        const QString typed = static_cast<QLineEdit *>(editor)->text();
        // With a mask such as 99.99.9999 an untouched editor returns "..", which holds no letter
        // or digit, so a null string is written instead of the separators.
        const bool blank = std::none_of(typed.cbegin(), typed.cend(),
                                        [](QChar c) { return c.isLetterOrNumber(); });
        model->setData(index, blank ? QString() : typed);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The fallback gets the original option, not the prepared copy, because the base paint
        // calls initStyleOption itself.
        if (!GridCellPainter::canPaint(cell))
            return QStyledItemDelegate::paint(painter, option, index);
        m_cells.paint(painter, cell);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base goes first because it fills the background from the model. The column's own
        // colour then replaces that, and the sort colour below replaces both.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor own = m_view->columnStyle(index.column()).background;
        if (own.isValid()) {
            option->backgroundBrush = own;
            // The row being typed keeps its coloured columns: the rest of the row shows it is
            // the current one, and a coloured cell says what its column is.
            if (m_view->isTypedInto())
                option->state &= ~QStyle::State_Selected;
        }
        const QColor c = m_view->colors().sortColumn;
        if (c.isValid() && index.column() == m_view->sortColumn())
            option->backgroundBrush = c;
    }

private:
    // A cell's editor in its column's colour.
    QWidget *inColumnColour(QWidget *editor, const QModelIndex &index) const
    {
        const QColor own = m_view->columnStyle(index.column()).background;
        // The base may give no editor for a cell; the null is passed on as it is.
        if (editor && own.isValid()) {
            QPalette palette = editor->palette();
            palette.setColor(QPalette::Base, own);
            editor->setPalette(palette);
            editor->setAutoFillBackground(true);
        }
        return editor;
    }

    GridView *m_view;
    mutable GridCellPainter m_cells;
};

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent), m_emptyText(defaultEmptyText())
{
    // The header has to exist before the rest of the set-up and any model, since nearly every
    // method here works through m_header.
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    setItemDelegate(new GridItemDelegate(this));
    setSortingEnabled(false); // the server sorts; the indicator is ours
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    // Rows are all of one height and never measured.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->hide();

    connect(m_header, &QHeaderView::sectionClicked, this, &GridView::onSectionClicked);

    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Right of the last section logicalIndexAt gives -1, and the menu then comes without the
        // entries for a single column. The chosen action runs while exec is still on the stack, so
        // the menu can be deleted straight afterwards.
        QMenu *menu = createHeaderMenu(m_header->logicalIndexAt(pos), this);
        menu->exec(m_header->mapToGlobal(pos));
        delete menu;
    });
}

GridView::~GridView() = default;

void GridView::setModel(QAbstractItemModel *model)
{
    // The base drops only its own connections to the old model. Without this step, setting the
    // same model twice would run each handler below twice.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_header->clearEditors();
    // Hidden widths, a held layout, the sort and the applied filter all speak of the old model's
    // fields. They are dropped directly, not through requestSort or applyFilterRow, so that the
    // owner is not asked to requery for a model that is going away.
    m_hiddenWidths.clear();
    m_holdingLayout = false;
    m_sortField.clear();
    m_appliedFilter = FilterCriteria();

    QTableView::setModel(model);
    refreshFields();
    if (model) {
        // Connected after QTableView::setModel, so that these handlers run after those of the base
        // and the header. When onModelReset runs, the header already has its new sections and they
        // can be moved and resized.
        m_modelConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                      &GridView::onModelAboutToBeReset)
                           << connect(model, &QAbstractItemModel::modelReset, this,
                                      &GridView::onModelReset)
                           << connect(model, &QAbstractItemModel::headerDataChanged, this,
                                      [this] {
                                          refreshFields();
                                          m_header->layoutEditors();
                                      })
                           << connect(model, &QAbstractItemModel::columnsInserted, this,
                                      [this] {
                                          // The names from before the insertion mark the columns
                                          // that already had a width; only the new ones are
                                          // widened to their captions.
                                          const QStringList before = m_fields;
                                          refreshFields();
                                          fitNewColumnsToCaptions(before);
                                          m_header->layoutEditors();
                                      })
                           << connect(model, &QAbstractItemModel::columnsRemoved, this,
                                      [this] {
                                          refreshFields();
                                          m_header->layoutEditors();
                                      })
                           << connect(model, &QAbstractItemModel::columnsMoved, this,
                                      [this] {
                                          refreshFields();
                                          m_header->layoutEditors();
                                      })
                           << connect(model, &QAbstractItemModel::rowsInserted, this,
                                      [this] { viewport()->update(); })
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
                                  // Every row gone: a requery announced as rows
                                  // (see focusInEvent).
                                  if (this->model()->rowCount(rootIndex()) == 0)
                                      m_rowsReplaced = true;
                                  viewport()->update();
                              });
        // With no known fields every column counts as new and is widened to its caption where
        // needed.
        fitNewColumnsToCaptions({});
    }
    m_header->layoutEditors();
    applySortIndicator();
}

// ---- fields ------------------------------------------------------------------------------

void GridView::refreshFields()
{
    // A column is named by its FieldName role, else by its caption, else by its number counted
    // from 1: a third column with neither is called "3". Names are kept in upper case, so lookups
    // that upper-case their argument ignore case. Without a model the list stays empty.
    m_fields.clear();
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int n = m->columnCount(rootIndex());
    for (int c = 0; c < n; ++c) {
        QString name = m->headerData(c, Qt::Horizontal, GridRole::FieldName).toString();
        if (name.isEmpty())
            name = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (name.isEmpty())
            name = QString::number(c + 1);
        m_fields << name.toUpper();
    }
}

QString GridView::fieldName(int column) const
{
    // A column outside the list gives an empty name, which columnOfField in turn answers with -1.
    return m_fields.value(column);
}

QString GridView::fieldCaption(int column) const
{
    if (!model() || column < 0)
        return {};
    const QString caption = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return caption.isEmpty() ? fieldName(column) : caption;
}

ColumnType GridView::fieldType(int column) const
{
    QAbstractItemModel *m = model();
    if (!m || column < 0 || column >= m->columnCount(rootIndex()))
        return ColumnType::Text;
    const QVariant t = m->headerData(column, Qt::Horizontal, GridRole::FieldType);
    // The model's own answer wins. Without it the type is guessed from the first row, so such a
    // column counts as Text while the grid is empty and may become another type once rows arrive.
    if (t.isValid())
        return ColumnType(t.toInt());
    // A model that does not say: judge by the first row's value.
    if (m->rowCount(rootIndex()) == 0)
        return ColumnType::Text;
    const QVariant v = m->data(m->index(0, column, rootIndex()), Qt::EditRole);
    switch (v.metaType().id()) {
    case QMetaType::Bool: return ColumnType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return ColumnType::Float;
    case QMetaType::QDate: return ColumnType::Date;
    case QMetaType::QDateTime: return ColumnType::DateTime;
    default: return ColumnType::Text;
    }
}

int GridView::columnOfField(const QString &field) const
{
    if (field.isEmpty())
        return -1;
    const int n = model() ? model()->columnCount(rootIndex()) : 0;
    const int c = int(m_fields.indexOf(field.toUpper()));
    // m_fields can for a moment be longer than the model, when the columns have gone but
    // refreshFields has not yet run. A name found past the model's last column then counts as
    // absent. Of two columns with the same name the first is found.
    return c < n ? c : -1;
}

bool GridView::isColumnSortable(int column) const
{
    if (!model() || column < 0)
        return false;
    const QVariant v = model()->headerData(column, Qt::Horizontal, GridRole::Sortable);
    // A model that does not answer the role leaves the column sortable; it takes an explicit false
    // to forbid it.
    return !v.isValid() || v.toBool();
}

QList<int> GridView::columnsInVisualOrder() const
{
    QList<int> out;
    // Hidden sections are included, so callers that want only shown columns have to filter the
    // result.
    for (int v = 0; v < m_header->count(); ++v)
        out << m_header->logicalIndex(v);
    return out;
}

void GridView::setColumnVisible(int column, bool visible)
{
    if (column < 0 || !model() || column >= model()->columnCount(rootIndex()))
        return;
    if (!visible) {
        // The last shown column stays.
        int shown = 0;
        for (int c = 0; c < m_header->count(); ++c)
            shown += m_header->isSectionHidden(c) ? 0 : 1;
        if (shown <= 1 && !isColumnHidden(column))
            return;
        // A hidden section reports no size; the width it comes back with is kept here.
        if (!isColumnHidden(column))
            m_hiddenWidths.insert(fieldName(column), columnWidth(column));
    }
    // The width was noted above because the section reports 0 from here on. The other columns then
    // share the freed or taken room if the grid keeps its columns fitted to its width.
    setColumnHidden(column, !visible);
    m_header->layoutEditors();
    if (m_fitToWidth)
        fitToWidth();
}

// ---- model resets ------------------------------------------------------------------------

void GridView::onModelAboutToBeReset()
{
    // A requery closes and reopens the dataset; the header forgets its sections when the
    // columns go away, so the arrangement is held by field name until they come back.
    if (!m_holdingLayout && model() && model()->columnCount(rootIndex()) > 0) {
        // A close and a reopen can come as two resets, say 8 columns to 0 and 0 to 8 again. The
        // first one takes the layout; the second finds m_holdingLayout set and must not overwrite
        // it with that of an empty header.
        m_heldLayout = layoutState();
        m_holdingLayout = true;
    }
}

void GridView::onModelReset()
{
    const QStringList before = m_fields;
    // Three cases follow. Columns are back and a layout is held: it is applied. No columns yet:
    // the layout stays held for the next reset. Nothing was held: only columns with new names are
    // widened.
    refreshFields();
    if (m_holdingLayout && !m_fields.isEmpty()) {
        m_holdingLayout = false;
        QStringList known;
        for (const GridColumnState &c : std::as_const(m_heldLayout.columns))
            known << c.field.toUpper();
        // The sort is taken from the members and not from the held layout, because it may have
        // been changed between the close and the reopen.
        const QString sortField = m_sortField;
        const Qt::SortOrder sortOrder = m_sortOrder;
        GridLayoutState held = m_heldLayout;
        held.sortField = sortField;
        held.sortOrder = sortOrder;
        // No notification here: the reset is the answer to a requery, and a sortRequested now
        // could start another one. Columns the held layout did not name are then treated as new.
        setLayoutState(held, false);
        fitNewColumnsToCaptions(known);
    } else if (!m_holdingLayout) {
        fitNewColumnsToCaptions(before);
    }
    hideNeverShownFields();
    applySortIndicator();
    // Posted, so that the focused filter cell is not hidden between the close and the reopen.
    m_header->scheduleLayout();
    viewport()->update();
}

void GridView::setNeverShownFields(const QStringList &fields)
{
    m_neverShown.clear();
    // The fields need not exist yet; the names are kept and applied again at later resets and
    // layouts. Taking a name off the list does not show its column again.
    for (const QString &f : fields)
        m_neverShown << f.toUpper();
    hideNeverShownFields();
}

void GridView::hideNeverShownFields()
{
    // Hiding goes through setColumnVisible, so the column's width is remembered and the rule about
    // the last shown column applies here too.
    for (const QString &f : std::as_const(m_neverShown))
        if (const int l = columnOfField(f); l >= 0 && !isColumnHidden(l))
            setColumnVisible(l, false);
}

void GridView::fitNewColumnsToCaptions(const QStringList &known)
{
    for (int c = 0; c < m_fields.size(); ++c) {
        if (known.contains(m_fields.at(c)))
            continue;
        // Columns only ever grow here. A column of 100 pixels whose caption needs 130 becomes 130,
        // while one whose caption needs 90 keeps its 100.
        const int hint = m_header->sectionSizeHint(c);
        if (hint > m_header->sectionSize(c))
            m_header->resizeSection(c, hint);
    }
}

// ---- filter row --------------------------------------------------------------------------

void GridView::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
}

void GridView::setFilterHint(const QString &text)
{
    m_header->setHintText(text);
}

bool GridView::isShowingFilterHint() const
{
    return m_header->isShowingHint();
}

QLineEdit *GridView::filterEditor(int column) const
{
    return m_header->editorOf(fieldName(column));
}

QString GridView::filterText(const QString &field) const
{
    const QLineEdit *e = m_header->editorOf(field);
    return e ? e->text() : QString();
}

void GridView::setFilterText(const QString &field, const QString &text, bool apply)
{
    QLineEdit *e = m_header->editorOf(field);
    if (!e) {
        // After a reset the header's layout is only posted, so the editor may not be there yet.
        // Laying out now gives it one more chance before the call is given up.
        m_header->layoutEditors();
        e = m_header->editorOf(field);
    }
    if (!e)
        return;
    // With apply false the text merely stands in the row; the filter in force and the owner learn
    // of it at the next applyFilterRow.
    e->setText(text);
    if (apply)
        applyFilterRow();
}

void GridView::clearFilter()
{
    // All editors are emptied before the one call below, so the owner hears of a single change and
    // not of one per column.
    for (QLineEdit *e : m_header->editors())
        e->clear();
    applyFilterRow();
}

FilterCriteria GridView::filterCriteria() const
{
    // Built from what the editors hold at this moment, applied or not, whereas filterCaption
    // describes the filter last applied. Editors with only blanks add nothing, and the remaining
    // conditions must all hold.
    QList<FilterCriteria> parts;
    for (int l : columnsInVisualOrder()) {
        const QLineEdit *e = m_header->editorOf(fieldName(l));
        if (!e || e->text().trimmed().isEmpty())
            continue;
        const FilterCriteria c =
            m_filterParser ? m_filterParser(fieldName(l), fieldType(l), e->text(), nullptr)
                           : FilterCriteria::fromTypedText(fieldName(l), fieldType(l), e->text());
        if (!c.isEmpty())
            parts << c;
    }
    return FilterCriteria::allOf(parts);
}

QString GridView::filterCaption() const
{
    return m_appliedFilter.caption(
        [this](const QString &field) { return fieldCaption(columnOfField(field)); });
}

void GridView::applyFilterRow()
{
    // The first pass only marks: each text is parsed for its ok flag and the result thrown away.
    // Empty editors are parsed as well, so that one just cleared gets its mark updated.
    // filterCriteria then parses again to build the filter.
    for (int l : columnsInVisualOrder()) {
        if (QLineEdit *e = m_header->editorOf(fieldName(l))) {
            bool ok = true;
            if (m_filterParser)
                m_filterParser(fieldName(l), fieldType(l), e->text(), &ok);
            else
                FilterCriteria::fromTypedText(fieldName(l), fieldType(l), e->text(), &ok);
            m_header->markInvalid(e, !ok);
        }
    }
    const FilterCriteria now = filterCriteria();
    // Applying the row twice without a change, for instance by Enter and then by leaving the
    // editor, emits nothing the second time.
    if (now == m_appliedFilter)
        return;
    // Stored before the signal, so that a slot asking for filterCaption gets the new filter and a
    // nested call finds nothing changed.
    m_appliedFilter = now;
    emit filterChanged(now);
}

// ---- sorting -----------------------------------------------------------------------------

void GridView::onSectionClicked(int logical)
{
    // The header flips its indicator by itself; the indicator shows our state only.
    const Qt::KeyboardModifiers mods = m_header->pressModifiers();
    // The click has already flipped the header's arrow, so even a refused click has to put it
    // back.
    if (!isColumnSortable(logical)) {
        applySortIndicator();
        return;
    }
    const QString field = fieldName(logical);
    // Ctrl with a click on the sorted column removes the sort; on another column it does nothing
    // beyond restoring the arrow.
    if (mods & Qt::ControlModifier) {
        if (m_sortField == field)
            requestSort(-1, Qt::AscendingOrder);
        else
            applySortIndicator();
        return;
    }
    // A column not yet sorted by starts ascending. Further clicks on it alternate: ascending to
    // descending, then back to ascending.
    const Qt::SortOrder order = m_sortField == field && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    requestSort(logical, order);
}

void GridView::applySortIndicator()
{
    const int column = sortColumn();
    // Signals are blocked so that setting the arrow does not look like a user's change to whoever
    // listens to the header. The earlier blocking state is put back, not simply switched off, in
    // case a caller had blocked it already.
    const bool blocked = m_header->blockSignals(true);
    m_header->setSortIndicator(column, column >= 0 ? m_sortOrder : Qt::AscendingOrder);
    m_header->blockSignals(blocked);
    // The delegate paints the whole sort column in this colour, so the cells have to follow the
    // arrow.
    if (m_colors.sortColumn.isValid())
        viewport()->update();
}

void GridView::setSortIndicator(int column, Qt::SortOrder order)
{
    // Shows a sort without asking for it, for an owner that has already ordered the rows;
    // requestSort is the one that also emits. A negative column means no sort.
    m_sortField = column >= 0 ? fieldName(column) : QString();
    m_sortOrder = order;
    applySortIndicator();
}

void GridView::requestSort(int column, Qt::SortOrder order)
{
    // The state is set before the signal, so a slot that reads the view's sort sees the new one.
    // The signal goes out even if nothing changed, and column -1 in it tells the owner to drop the
    // sort.
    setSortIndicator(column, order);
    emit sortRequested(sortColumn(), m_sortOrder);
}

// ---- layout ------------------------------------------------------------------------------

GridLayoutState GridView::layoutState() const
{
    GridLayoutState s;
    for (int l : columnsInVisualOrder()) {
        GridColumnState c;
        c.field = fieldName(l);
        // A hidden section has no size of its own to report, so the width comes from
        // m_hiddenWidths, or from the header's default if the column was never hidden with a known
        // width.
        c.width = m_header->isSectionHidden(l)
                      ? m_hiddenWidths.value(c.field, m_header->defaultSectionSize())
                      : columnWidth(l);
        c.visible = !m_header->isSectionHidden(l);
        s.columns << c;
    }
    s.sortField = m_sortField;
    s.sortOrder = m_sortOrder;
    return s;
}

void GridView::setLayoutState(const GridLayoutState &state, bool notifySort)
{
    if (!model())
        return;
    const int n = model()->columnCount(rootIndex());
    // The wanted order starts with the state's fields that the view has, and the remaining columns
    // follow as they stand. With columns A, B, C, D and a state naming C, X, A, the order becomes
    // C, A, B, D. A field named twice keeps its first place.
    QList<int> order;
    for (const GridColumnState &c : state.columns) {
        const int l = columnOfField(c.field);
        if (l >= 0 && !order.contains(l))
            order << l;
    }
    for (int l : columnsInVisualOrder())
        if (!order.contains(l))
            order << l;
    // The filter editors are laid out once, below, not after each column's change.
    m_header->holdLayout(true);
    moveColumns(order, n);
    bool anyShown = false;
    for (const GridColumnState &c : state.columns) {
        const int l = columnOfField(c.field);
        if (l < 0)
            continue;
        // A width of 0 or less leaves the present one. For a column about to be hidden the width
        // is also noted by name, since layoutState cannot read it from the header afterwards.
        if (c.width > 0) {
            if (!c.visible)
                m_hiddenWidths.insert(fieldName(l), c.width);
            m_header->resizeSection(l, c.width);
        }
        // Set on the header directly and not through setColumnVisible. That would refuse to hide
        // the last shown column midway, although a later entry in the state may show another one.
        m_header->setSectionHidden(l, !c.visible);
    }
    hideNeverShownFields();
    for (int l = 0; l < n; ++l)
        anyShown = anyShown || !m_header->isSectionHidden(l);
    // A state that hides every column would leave no header to click on, so the first column in
    // the order is shown again.
    if (!anyShown && !order.isEmpty())
        m_header->setSectionHidden(order.first(), false);
    m_header->holdLayout(false);

    const QString oldField = m_sortField;
    const Qt::SortOrder oldOrder = m_sortOrder;
    // A sort field the view lacks turns into no sort, which counts as a change below if there was
    // a sort before.
    const int sortCol = columnOfField(state.sortField);
    m_sortField = sortCol >= 0 ? fieldName(sortCol) : QString();
    m_sortOrder = state.sortOrder;
    applySortIndicator();
    m_header->layoutEditors();
    if (m_fitToWidth)
        fitToWidth();
    // The direction matters only while there is a sort: from no sort ascending to no sort
    // descending is no change, whereas KODU ascending to KODU descending is one.
    const bool changed =
        m_sortField != oldField || (!m_sortField.isEmpty() && m_sortOrder != oldOrder);
    if (notifySort && changed)
        emit sortRequested(sortColumn(), m_sortOrder);
}

void GridView::moveColumns(const QList<int> &order, int count)
{
    // The table lays itself out again at every column moved (measuring the captions each
    // time): here once, after the last move.
    const bool cut = disconnect(m_header, SIGNAL(sectionMoved(int, int, int)), this,
                                SLOT(columnMoved(int, int, int)));
    bool moved = false;
    // Fills the places from left to right. After step v the places 0 to v are final, because a
    // column still to be placed can only stand further right. For the order 2, 0, 1 from 0, 1, 2
    // the first move already gives the result, and the other two steps find nothing to do.
    for (int v = 0; v < order.size() && v < count; ++v) {
        const int from = m_header->visualIndex(order.at(v));
        if (from != v) {
            m_header->moveSection(from, v);
            moved = true;
        }
    }
    // Connected again only if the disconnect found something; otherwise the base's slot would run
    // twice for each later move.
    if (cut)
        connect(m_header, SIGNAL(sectionMoved(int, int, int)), this,
                SLOT(columnMoved(int, int, int)));
    // Makes up for the work that the cut connection would have done at each move.
    if (moved) {
        updateGeometries();
        viewport()->update();
    }
}

void GridView::resetLayout()
{
    if (!model())
        return;
    const int n = model()->columnCount(rootIndex());
    QList<int> order(n);
    // The model's own order, 0 to n - 1, is the one to go back to.
    std::iota(order.begin(), order.end(), 0);
    moveColumns(order, n);
    for (int l = 0; l < n; ++l) {
        m_header->setSectionHidden(l, false);
        // Each column goes to the default width first and is widened to its caption below. The
        // sort is cleared on the header only: sortRequested is not emitted, so the rows keep their
        // order until the owner requeries.
        m_header->resizeSection(l, m_header->defaultSectionSize());
    }
    m_hiddenWidths.clear();
    fitNewColumnsToCaptions({});
    m_sortField.clear();
    applySortIndicator();
    m_header->layoutEditors();
    if (m_fitToWidth)
        fitToWidth();
}

// ---- widths ------------------------------------------------------------------------------

std::pair<int, int> GridView::visibleRowRange() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // The range 0 to -1 lets a loop from first to last run zero times.
    if (rows == 0)
        return {0, -1};
    int first = rowAt(0);
    if (first < 0)
        first = 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) // the rows end above the bottom of the viewport
        last = rows - 1;
    return {first, last};
}

void GridView::bestFit(int column)
{
    QAbstractItemModel *m = model();
    if (!m || column < 0 || column >= m->columnCount(rootIndex()))
        return;
    // The width is the largest of the caption, the typed filter text and the cells now in the
    // viewport. Rows outside it are not measured, which keeps the cost independent of the row
    // count, and scrolling can therefore bring up wider cells.
    int width = m_header->sectionSizeHint(column);
    if (const QLineEdit *e = filterEditor(column); e && !e->text().isEmpty())
        width = qMax(width, e->fontMetrics().horizontalAdvance(e->text()) + 12);
    const auto [first, last] = visibleRowRange();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The grid line takes one pixel of the section, so the cell needs that much more than its
    // content.
    const int grid = showGrid() ? 1 : 0;
    for (int r = first; r <= last; ++r) {
        if (isRowHidden(r))
            continue;
        const QModelIndex index = m->index(r, column, rootIndex());
        QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
        if (!delegate)
            continue;
        width = qMax(width, delegate->sizeHint(option, index).width() + grid);
    }
    setColumnWidth(column, qMax(width, m_header->minimumSectionSize()));
}

void GridView::bestFitAll()
{
    if (!model())
        return;
    const bool fit = m_fitToWidth;
    // Switched off meanwhile, so that a resize of the viewport caused by one column's new width
    // does not spread all columns before the others are measured. The best widths then serve as
    // the proportions for the final fitToWidth.
    m_fitToWidth = false;
    for (int l = 0; l < model()->columnCount(rootIndex()); ++l)
        if (!isColumnHidden(l))
            bestFit(l);
    m_fitToWidth = fit;
    if (m_fitToWidth)
        fitToWidth();
}

void GridView::setFitColumnsToWidth(bool on)
{
    m_fitToWidth = on;
    // Fitted columns fill the viewport, so a horizontal scroll bar would only flicker in and out
    // while widths change.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on)
        fitToWidth();
}

void GridView::fitToWidth()
{
    // Resizing a section can resize the viewport, and resizeEvent calls this method again; the
    // flag ends that recursion.
    if (m_fitting || !model())
        return;
    m_fitting = true;
    QList<int> shown;
    int total = 0;
    for (int l : columnsInVisualOrder()) {
        if (m_header->isSectionHidden(l))
            continue;
        shown << l;
        total += m_header->sectionSize(l);
    }
    const int available = viewport()->width();
    // While the captions fit, each column has its caption's width and a share of the rest by
    // its present width; else all share the width by their present widths.
    QHash<int, int> floor;
    int floors = 0;
    for (int l : std::as_const(shown)) {
        floor[l] = m_header->sectionSizeHint(l);
        floors += floor[l];
    }
    // With floor empty and floors 0, the formula below turns into a plain division by present
    // widths.
    if (floors > available) {
        floor.clear();
        floors = 0;
    }
    // Before the grid has a size, or when the shown sections have none, there is nothing to share
    // and the division by total has to be avoided.
    if (!shown.isEmpty() && total > 0 && available > 0) {
        int used = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int l = shown.at(i);
            // With widths 100 and 300, captions of 50 and 60 and 510 available, 400 are left to
            // share: the first column gets 50 + 100 * 400 / 400 = 150 and the last the remaining
            // 360. Giving the last one the remainder leaves no gap from rounding down, and the
            // 64-bit product keeps large widths from overflowing.
            int w = i + 1 == shown.size() ? available - used
                                          : floor.value(l) + int(qint64(m_header->sectionSize(l)) *
                                                                 (available - floors) / total);
            // The minimum counts for more than the fit: in a very narrow grid the columns together
            // can be wider than the viewport.
            w = qMax(w, m_header->minimumSectionSize());
            m_header->resizeSection(l, w);
            used += w;
        }
    }
    m_fitting = false;
}

// ---- menu and dialog ---------------------------------------------------------------------

QMenu *GridView::createHeaderMenu(int column, QWidget *parent)
{
    // The caller owns the menu, through the parent or by deleting it. Each connection has the menu
    // as its context and so ends with it.
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"GridHeaderMenu"_s);
    auto add = [menu](const QString &name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, menu, slot);
        return a;
    };
    if (column >= 0 && model() && column < model()->columnCount(rootIndex())) {
        const bool sortable = isColumnSortable(column);
        add(u"ASiralaArtan"_s, u"Artan Sırala"_s, [this, column] {
            requestSort(column, Qt::AscendingOrder);
        })->setEnabled(sortable);
        add(u"ASiralaAzalan"_s, u"Azalan Sırala"_s, [this, column] {
            requestSort(column, Qt::DescendingOrder);
        })->setEnabled(sortable);
        // Depends on there being a sort at all, not on the clicked column: the entry removes the
        // sort from whichever column has it.
        add(u"ASiralamaKaldir"_s, u"Sıralamayı Kaldır"_s, [this] {
            requestSort(-1, Qt::AscendingOrder);
        })->setEnabled(!m_sortField.isEmpty());
        menu->addSeparator();
        add(u"AEnUygun"_s, u"En Uygun Genişlik"_s, [this, column] { bestFit(column); });
    }
    add(u"ATumuEnUygun"_s, u"Tüm Kolonlar İçin En Uygun Genişlik"_s, [this] { bestFitAll(); });
    menu->addSeparator();

    QMenu *columns = menu->addMenu(u"Kolonlar"_s);
    columns->setObjectName(u"MnuKolonlar"_s);
    int shown = 0;
    // Counted beforehand so that the entry of the only shown column can be disabled, matching the
    // refusal in setColumnVisible.
    for (int l : columnsInVisualOrder())
        shown += isColumnHidden(l) ? 0 : 1;
    for (int l : columnsInVisualOrder()) {
        QAction *a = columns->addAction(fieldCaption(l));
        a->setObjectName(u"AKolon_"_s + fieldName(l));
        a->setCheckable(true);
        a->setChecked(!isColumnHidden(l));
        a->setEnabled(isColumnHidden(l) || shown > 1);
        // The entry remembers the field and not the number, and looks the column up when toggled.
        // Should the field have gone by then, the lookup gives -1 and setColumnVisible does
        // nothing.
        const QString field = fieldName(l);
        connect(a, &QAction::toggled, menu,
                [this, field](bool on) { setColumnVisible(columnOfField(field), on); });
    }
    add(u"AKolonOzellestir"_s, u"Kolonları Özelleştir..."_s, [this] { customizeColumns(); });
    return menu;
}

bool GridView::customizeColumns()
{
    if (!model())
        return false;
    GridColumnsDialog dialog(window());
    QList<GridColumnsDialog::Column> list;
    for (int l : columnsInVisualOrder())
        list.append({fieldName(l), fieldCaption(l), !isColumnHidden(l)});
    dialog.setColumns(list);
    const int result = PromptService::execReported(&dialog);
    if (result != QDialog::Accepted)
        return false;
    // Read after the dialog has closed, so that widths and sort are the current ones even if the
    // grid changed while it was open.
    GridLayoutState state = layoutState();
    GridLayoutState wanted;
    wanted.sortField = state.sortField;
    wanted.sortOrder = state.sortOrder;
    // The dialog's order becomes the order of the columns. It knows only fields and visibility, so
    // the widths are fetched from the present layout by name.
    for (const GridColumnsDialog::Column &c : dialog.columns()) {
        GridColumnState s;
        s.field = c.field;
        s.visible = c.visible;
        for (const GridColumnState &old : std::as_const(state.columns))
            if (old.field == c.field)
                s.width = old.width;
        wanted.columns << s;
    }
    // The sort was carried over as it is, so there is nothing to ask the owner for.
    setLayoutState(wanted, false);
    return true;
}

// ---- empty text, colours -----------------------------------------------------------------

void GridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

bool GridView::isShowingEmptyText() const
{
    // A view without a model counts as empty too.
    return !m_emptyText.isEmpty() && (!model() || model()->rowCount(rootIndex()) == 0);
}

void GridView::paintEvent(QPaintEvent *event)
{
    // The base paints first because the rest is drawn over it: the current cell over its selected
    // row, then the focus frame, then the empty text.
    QTableView::paintEvent(event);
    paintCurrentCell(*event);
    paintFocusWithoutCell();
    if (!isShowingEmptyText())
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(4, 6, -4, -4);
    p.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_emptyText);
}

bool GridView::isShowingFocusFrame() const
{
    return hasFocus() && !currentIndex().isValid();
}

void GridView::paintFocusWithoutCell()
{
    // A grid with the focus and no current cell (an empty one) has no row to mark: its whole
    // area is framed in the colour a focused current cell is framed in.
    if (!isShowingFocusFrame())
        return;
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // The frame of the current cell changes its colour and the frame of an empty grid disappears,
    // so more than the current cell needs repainting.
    viewport()->update();
}

bool GridView::isTypedInto() const
{
    // The edit triggers alone tell the two kinds of grid apart. The constructor sets none, so a
    // grid is a read-only list until its owner sets some, and painting, Tab, Home, End and new
    // lines then behave differently.
    return editTriggers() != QAbstractItemView::NoEditTriggers;
}

void GridView::paintCurrentCell(const QPaintEvent &event)
{
    // In a grid that is typed into, the cell the keys go to stands out of its blue row: in
    // the colours of an unselected cell, framed. An open editor shows itself.
    const QModelIndex at = currentIndex();
    if (!isTypedInto() || selectionBehavior() != SelectRows || !at.isValid() || isEditing() ||
        isColumnHidden(at.column()) || isRowHidden(at.row()))
        return;
    const QRect cell = visualRect(at);
    // Most repaints do not touch the current cell, and drawing it then would be wasted.
    if (!cell.isValid() || !cell.intersects(event.rect()))
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QPainter p(viewport());
    // Covers the selection colour of the row already painted there, since a delegate need not fill
    // a cell that has no background of its own.
    p.fillRect(cell, palette().brush(QPalette::Base));
    itemDelegateForIndex(at)->paint(&p, option, at);
    // Focus in a child, such as a filter editor in the header, still counts as the grid having it.
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    p.setPen(QPen(
        palette().color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // A pen 2 wide is centred on its line, so moving in by 1 keeps the frame inside the cell and
    // out of its neighbours.
    p.drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
}

void GridView::setColumnStyle(const QString &field, const GridColumnStyle &style)
{
    // An empty style is removed and not stored, so that a grid without styles keeps an empty map
    // and columnStyle can return early.
    if (style.isEmpty())
        m_columnStyles.remove(field.toUpper());
    else
        m_columnStyles.insert(field.toUpper(), style);
    m_header->viewport()->update();
    viewport()->update();
}

GridColumnStyle GridView::columnStyle(const QString &field) const
{
    if (m_columnStyles.isEmpty()) // asked at every cell painted
        return {};
    return m_columnStyles.value(field.toUpper());
}

void GridView::clearColumnStyles()
{
    m_columnStyles.clear();
    m_header->viewport()->update();
    viewport()->update();
}

void GridView::setColors(const GridColors &colors)
{
    m_colors = colors;
    QPalette pal = palette();
    auto set = [&pal](QPalette::ColorRole role, const QColor &c) {
        // An invalid colour leaves that role as it was. Only the active and inactive groups are
        // set, so a disabled grid keeps its usual greyed look.
        if (!c.isValid())
            return;
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    };
    set(QPalette::Base, colors.oddRow);
    set(QPalette::AlternateBase, colors.evenRow);
    set(QPalette::Text, colors.text);
    set(QPalette::Highlight, colors.selection);
    set(QPalette::HighlightedText, colors.selectionText);
    setPalette(pal);
    // Alternation is tied to the even-row colour: without one all rows use Base.
    setAlternatingRowColors(colors.evenRow.isValid());

    QPalette headerPal = m_header->palette();
    if (colors.header.isValid()) {
        headerPal.setColor(QPalette::Button, colors.header);
        headerPal.setColor(QPalette::Window, colors.header);
    }
    if (colors.headerText.isValid()) {
        headerPal.setColor(QPalette::ButtonText, colors.headerText);
        headerPal.setColor(QPalette::WindowText, colors.headerText);
    }
    m_header->setPalette(headerPal);
    m_header->setFilterColors(colors.filterRow, colors.filterText);
    viewport()->update();
}

// ---- fetching and keys -------------------------------------------------------------------

void GridView::fetchAll()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    while (m->canFetchMore(rootIndex())) {
        // The loop trusts the row count and not canFetchMore alone. It suits models that add their
        // rows within fetchMore; one that delivers them later ends the loop after the first call.
        const int before = m->rowCount(rootIndex());
        m->fetchMore(rootIndex());
        if (m->rowCount(rootIndex()) == before)
            break; // a model that promises more and gives nothing
    }
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A click on the current cell opens its editor at once: the view would wait for a double
    // click first and drop the keys typed meanwhile.
    if (trigger == SelectedClicked && (editTriggers() & SelectedClicked) && selectionModel() &&
        selectionModel()->isSelected(index))
        trigger = AllEditTriggers;
    // AllEditTriggers makes the base skip its test of the trigger, while the cell's flags still
    // decide whether it can be edited.
    return QTableView::edit(index, trigger, event);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    // A model that requeries without a reset removes every row and adds the new ones. The
    // grid then takes the focus as after a reset: on its first cell, unless clicked into.
    if (m_rowsReplaced && event->reason() != Qt::MouseFocusReason && selectionModel() &&
        !currentIndex().isValid()) {
        // Without a current cell MoveNext leads to the first one. NoUpdate makes it current
        // without selecting its row. After a mouse press this is left out, because the click
        // chooses the cell itself.
        const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
        if (first.isValid())
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    QTableView::focusInEvent(event);
    // The flag outlives a focus on a grid that is still empty, so that the first cell is taken at
    // a later focus once the rows have come.
    if (currentIndex().isValid())
        m_rowsReplaced = false;
    viewport()->update(); // an empty grid's focus frame
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemModel *m = model();
    if (m && (cursorAction == MoveEnd || cursorAction == MoveHome)) {
        // End and Home go to the last and the first record, with or without Ctrl.
        if (cursorAction == MoveEnd)
            fetchAll();
        // Counted after the fetch, or End would stop at the last record loaded so far.
        const int rows = m->rowCount(rootIndex());
        if (rows == 0)
            return {};
        int row = cursorAction == MoveEnd ? rows - 1 : 0;
        const int step = cursorAction == MoveEnd ? -1 : 1;
        // Steps inwards over hidden rows, upwards for End and downwards for Home; running out of
        // the range means that no row is shown.
        while (row >= 0 && row < rows && isRowHidden(row))
            row += step;
        if (row < 0 || row >= rows)
            return {};
        // In a grid that is typed into, Home and End stay on the line: its first and last
        // shown column; with Ctrl they go to the first and the last line.
        if (isTypedInto() && currentIndex().isValid() && !(modifiers & Qt::ControlModifier)) {
            QList<int> shown = columnsInVisualOrder();
            shown.removeIf([this](int l) { return isColumnHidden(l); });
            if (shown.isEmpty())
                return {};
            return m->index(currentIndex().row(),
                            cursorAction == MoveEnd ? shown.last() : shown.first(), rootIndex());
        }
        // The column is kept while moving to another line. Only without a current cell, or when
        // its column is hidden, does the first shown column take its place.
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        if (column < 0 || isColumnHidden(column)) {
            column = -1;
            for (int l : columnsInVisualOrder())
                if (!isColumnHidden(l)) {
                    column = l;
                    break;
                }
        }
        return column < 0 ? QModelIndex() : m->index(row, column, rootIndex());
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Ins, and Down on the last row, ask for a new line where the owner lets them.
    if (m_keysAddLines && m_newLineHandler && isTypedInto() && model() &&
        !(event->modifiers() & ~Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Insert ||
         (event->key() == Qt::Key_Down &&
          currentIndex().row() == model()->rowCount(rootIndex()) - 1))) {
        // The key is used up even if the editor's value is refused; the user then stays on the
        // line and no new one is asked for. In an empty grid the current row is -1 and so is the
        // row count less 1, so Down asks for the first line. The keypad modifier is let through
        // for the Ins and Down keys of the number pad.
        event->accept();
        if (commitEditor())
            m_newLineHandler();
        return;
    }
    // Space on a check-box cell is the click on its box; elsewhere it is typed as usual.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier) &&
        !isEditing() && toggleCell(currentIndex())) {
        // The toggling has already happened inside the condition; a false from toggleCell lets the
        // key go on to the base.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Tab moves between the cells of a grid that is typed into; a list that is only read hands the
// focus on to the next control, so that the buttons after it are reached by Tab.
bool GridView::focusNextPrevChild(bool next)
{
    if (!isTypedInto())
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): past the cells, to the next control
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

bool GridView::toggleCell(const QModelIndex &cell)
{
    QAbstractItemModel *m = model();
    if (!m || !cell.isValid() || isColumnHidden(cell.column()))
        return false;
    const Qt::ItemFlags flags = m->flags(cell);
    if (!(flags & Qt::ItemIsEnabled))
        return false;
    const bool checkable = flags & Qt::ItemIsUserCheckable;
    if (!checkable && fieldType(cell.column()) != ColumnType::Boolean)
        return false;
    // A handler takes over completely: its answer is final, and the tests below for a typed-into
    // grid and an editable cell are left to it.
    if (m_toggleHandler)
        return m_toggleHandler(cell);
    if (checkable) {
        // A partly checked box counts as not on and becomes checked.
        const bool on = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return m->setData(cell, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // A Boolean column without a check box is changed only where typing would be allowed too, so
    // Space does nothing to it in a read-only list.
    if (!isTypedInto() || !(flags & Qt::ItemIsEditable))
        return false;
    // A value other than 0 counts as true: 5 becomes 0, while 0 or an empty value becomes 1.
    return m->setData(cell, cell.data(Qt::EditRole).toLongLong() != 0 ? 0 : 1, Qt::EditRole);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    // The base goes first, so that fitToWidth finds the viewport in its new size.
    QTableView::resizeEvent(event);
    if (m_fitToWidth)
        fitToWidth();
}

void GridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles)
{
    // The base repaints the whole view for any range of cells; a dataset announces a changed
    // record as its row, at every value a typed line takes. Cell by cell the base repaints
    // just the cell and still hands an open editor there its new value.
    if (!topLeft.isValid() || topLeft.row() != bottomRight.row() ||
        topLeft.parent() != bottomRight.parent() || topLeft.column() > bottomRight.column()) {
        // Ranges over several rows, and invalid ones, go to the base whole; splitting them would
        // cost more than one full repaint.
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        if (isColumnHidden(column))
            continue; // neither painted nor typed into
        const QModelIndex cell = topLeft.siblingAtColumn(column);
        QTableView::dataChanged(cell, cell, roles);
    }
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The filter editors are widgets standing over the sections and have to follow a sideways
    // scroll; a vertical one leaves the header where it is.
    if (dx != 0)
        m_header->layoutEditors();
}

QList<int> GridView::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange &r : selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows << row;
    // Ranges come in the order of selection and can share rows: 4 to 6 and then 2 to 4 give 4, 5,
    // 6, 2, 3, 4, which becomes 2 to 6 with each row once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool GridView::commitEditor()
{
    const QModelIndex at = currentIndex();
    QWidget *editor = at.isValid() ? indexWidget(at) : nullptr;
    // True means that nothing stands in the way of leaving the cell, so no open editor counts as
    // success.
    if (!editor)
        return true;
    // A combo box editor whose completion list is open has taken the view out of its editing
    // state: it is still the open editor, and its choice belongs to its own line.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInEditor = focused && (focused == editor || editor->isAncestorOf(focused));
    // A widget on the cell is taken for an editor only if the view is editing or the focus is in
    // it; one that merely sits there is left alone.
    if (state() != EditingState && !focusInEditor)
        return true;
    // The view's own commit and close: the editor is released by the view that owns it, so
    // nothing touches it after a change of the model has taken it away.
    const QPointer<QWidget> guard(editor);
    const bool hadFocus = focusInEditor;
    // Cleared before the commit and read right after it, so that only a refusal of this very
    // commit counts and an earlier one cannot block the caller.
    m_commitRefused = false;
    commitData(editor);
    const bool accepted = !m_commitRefused;
    m_commitRefused = false;
    // Writing the value may reset the model and destroy the editor, or put another one in its
    // place. It is closed only if it is still the cell's editor, and this happens after a refusal
    // as well.
    if (guard && indexWidget(at) == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The focus would otherwise be lost with the editor, and the next key would not reach the
    // grid.
    if (hadFocus)
        setFocus();
    return accepted;
}

int GridView::firstShownColumn() const
{
    for (int l : columnsInVisualOrder())
        if (!isColumnHidden(l))
            return l;
    return -1;
}

void GridView::advanceByEnter()
{
    // A refused value keeps the user on the cell: Enter then neither moves on nor adds a line.
    if (!commitEditor())
        return;
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // Position and row count are read after the commit, since writing the value can change both.
    const QModelIndex at = currentIndex();
    const int rows = m->rowCount(rootIndex());
    if (!at.isValid()) {
        // Without a current cell Enter goes to the first shown cell, or asks for a new line if
        // there is none to go to.
        if (rows > 0 && firstShownColumn() >= 0)
            setCurrentIndex(m->index(0, firstShownColumn(), rootIndex()));
        else if (m_newLineHandler)
            m_newLineHandler();
        return;
    }
    // In this mode Enter keeps its column and stops at the last row; it never asks for a new line.
    if (m_enterGoesDown) {
        if (at.row() + 1 < rows)
            setCurrentIndex(m->index(at.row() + 1, at.column(), rootIndex()));
        return;
    }
    const QList<int> order = columnsInVisualOrder();
    const qsizetype from = order.indexOf(at.column());
    // Looks for the next stop to the right as the columns are shown, not as the model numbers
    // them. With the order 2, 0, 1 and the cursor in column 0, only column 1 is left to try.
    for (qsizetype i = from + 1; i < order.size(); ++i)
        if (isEnterStop(m->index(at.row(), order.at(i), rootIndex()))) {
            setCurrentIndex(m->index(at.row(), order.at(i), rootIndex()));
            return;
        }
    if (at.row() + 1 < rows) {
        // The next row starts at its first shown column even if that cell is one Enter would pass
        // over; isEnterStop is asked only within a row.
        setCurrentIndex(m->index(at.row() + 1, qMax(0, firstShownColumn()), rootIndex()));
        return;
    }
    if (m_newLineHandler)
        m_newLineHandler();
}

bool GridView::isEnterStop(const QModelIndex &cell) const
{
    // A model that does not answer the role gives false here, so each shown cell is a stop.
    return !isColumnHidden(cell.column()) && !cell.data(GridRole::PassedByEnter).toBool();
}

bool GridView::appendScriptedRow(const QVariantMap &fieldValues)
{
    // The owner's handler comes before the model, and its answer is final even if false.
    if (m_scriptedRowHandler)
        return m_scriptedRowHandler(fieldValues);
    QAbstractItemModel *m = model();
    while (m) {
        // Goes down through the proxies until a model can take the row, so sorting or filtering
        // proxies on top do not hide it. If the innermost model cannot take it either, the loop
        // ends and nothing is added.
        if (auto *grid = dynamic_cast<ScriptableGrid *>(m))
            return grid->appendScriptedRow(fieldValues);
        auto *proxy = qobject_cast<QAbstractProxyModel *>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    return false;
}
