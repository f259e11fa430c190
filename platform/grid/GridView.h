#pragma once
#include <functional>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QTableView>

#include "FilterCriteria.h"
#include "GridColors.h"
#include "ui/ScriptedPromptService.h"

using namespace Qt::StringLiterals;

class GridHeader;
class QLineEdit;
class QMenu;

// One column of a saved layout, named by its field.
struct GridColumnState
{
    QString field;
    int width = -1; // -1: keep the current width
    bool visible = true;
    bool operator==(const GridColumnState &o) const
    {
        return field == o.field && width == o.width && visible == o.visible;
    }
};

// The arrangement of a grid's columns: in visual order, with the sort.
struct GridLayoutState
{
    QList<GridColumnState> columns;
    QString sortField; // empty: not sorted
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool operator==(const GridLayoutState &o) const
    {
        return columns == o.columns && sortField == o.sortField &&
               (sortField.isEmpty() || sortOrder == o.sortOrder);
    }
};

// How one column looks beyond the grid's colours; kept by field over model resets.
struct GridColumnStyle
{
    QColor background;            // the column's cells; invalid: the rows' own
    QColor titleText;             // its caption; invalid: the header's
    Qt::Alignment titleAlignment; // empty: the header's own
    QString inputMask;            // the cell editor's mask (QLineEdit::inputMask), or none
    bool isEmpty() const
    {
        return !background.isValid() && !titleText.isValid() && !titleAlignment &&
               inputMask.isEmpty();
    }
};

// The list grid of the system over any item model (a dataset's table model in the windows).
//
// - Filter row under the captions: each cell takes a typed condition (see
//   FilterCriteria::fromTypedText); Enter or leaving the cell applies it and filterChanged
//   carries the whole row's criteria (the conditions of the cells joined by AND) for the owner
//   to turn into its query. The view filters nothing itself.
// - Sorting is the server's: a caption click shows the sort indicator and emits
//   sortRequested (Ctrl+click removes the sort: column -1); the view never reorders rows.
// - Columns are known by field name (the model's GridRole::FieldName header data, else the
//   caption), so widths, order, visibility, sort and filter texts survive a model reset.
// - Rows are fetched through canFetchMore/fetchMore as the view scrolls; End and Ctrl+End
//   fetch the rest and go to the last row. Nothing measures all rows: best fit reads the
//   caption and the rows on screen only.
class GridView : public QTableView, public ScriptableGrid
{
    Q_OBJECT
public:
    static QString defaultFilterHint() { return u"Filitrelemek İçin Burayı Kullanınız"_s; }
    static QString defaultEmptyText() { return u"<Listelenecek Kayıt Yok>"_s; }

    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    void setModel(QAbstractItemModel *model) override;
    GridHeader *gridHeader() const { return m_header; }

    // Columns by field.
    QString fieldName(int column) const;
    QString fieldCaption(int column) const;
    ColumnType fieldType(int column) const;
    int columnOfField(const QString &field) const; // -1 when the model has no such column
    bool isColumnSortable(int column) const;
    // Logical columns in the order they are shown, hidden ones included.
    QList<int> columnsInVisualOrder() const;
    // Hide columns through here (not setColumnHidden) so that the layout keeps their widths.
    void setColumnVisible(int column, bool visible);
    // Fields that are never shown as columns (keys, ids), whatever a layout says; kept over
    // model resets.
    void setNeverShownFields(const QStringList &fields);
    bool isColumnVisible(int column) const { return !isColumnHidden(column); }

    // Filter row.
    void setFilterRowVisible(bool visible);
    void setFilterHint(const QString &text);
    bool isShowingFilterHint() const;
    QLineEdit *filterEditor(int column) const;
    QString filterText(const QString &field) const;
    // Sets a cell's text; with apply the row is applied at once (filterChanged when it changed).
    void setFilterText(const QString &field, const QString &text, bool apply = true);
    // Empties every cell and applies.
    void clearFilter();
    // The criteria of the cells as they stand now.
    FilterCriteria filterCriteria() const;
    // The rules that read a cell's text (FilterCriteria::fromTypedText unless set).
    using FilterParser = std::function<FilterCriteria(const QString &field, ColumnType type,
                                                      const QString &text, bool *ok)>;
    void setFilterParser(FilterParser parser) { m_filterParser = std::move(parser); }
    // The criteria last sent by filterChanged.
    const FilterCriteria &appliedFilter() const { return m_appliedFilter; }
    // The Turkish reading of the applied filter, with columns named by their captions.
    QString filterCaption() const;
    // Reads the cells and emits filterChanged when the criteria differ from the applied ones.
    void applyFilterRow();

    // Sorting (shown only; the owner sorts on the server).
    int sortColumn() const { return columnOfField(m_sortField); }
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Shows the indicator without emitting sortRequested; column -1 removes it.
    void setSortIndicator(int column, Qt::SortOrder order);
    // The same as a caption click: shows the indicator and emits sortRequested.
    void requestSort(int column, Qt::SortOrder order);

    // Layout.
    GridLayoutState layoutState() const;
    // Applies a layout: stored columns that the model lacks are skipped, columns the layout
    // does not name keep their place after the named ones. With notifySort a sort that
    // differs from the current one is emitted as sortRequested.
    void setLayoutState(const GridLayoutState &state, bool notifySort = true);
    // The model's own order, every column shown, widths fitted to the captions, no sort.
    void resetLayout();

    // Best fit: the caption, the filter text and the rows on screen, never the whole list.
    void bestFit(int column);
    void bestFitAll();
    // The columns share the visible width (in proportion to their widths), no horizontal
    // scrolling, while this is on.
    void setFitColumnsToWidth(bool on);
    bool fitColumnsToWidth() const { return m_fitToWidth; }

    // The header's context menu: sorting, best fit, the column list (check to show) and
    // "Kolonları Özelleştir...". The caller owns the menu.
    QMenu *createHeaderMenu(int column, QWidget *parent = nullptr);
    // The dialog for order and visibility, shown modally through the prompt service.
    bool customizeColumns();

    // Painted over an empty list.
    void setEmptyText(const QString &text);
    const QString &emptyText() const { return m_emptyText; }
    bool isShowingEmptyText() const;
    // The grid has the focus and no current cell to mark (it is empty): its area is framed.
    bool isShowingFocusFrame() const;

    void setColors(const GridColors &colors);
    const GridColors &colors() const { return m_colors; }
    void setColumnStyle(const QString &field, const GridColumnStyle &style);
    GridColumnStyle columnStyle(const QString &field) const;
    GridColumnStyle columnStyle(int column) const { return columnStyle(fieldName(column)); }
    void clearColumnStyles();

    // Fetches every row the model still holds back.
    void fetchAll();
    // The rows of the selection, ascending.
    QList<int> selectedRowNumbers() const;

    // Enter in a typed-into grid: an open editor is committed through the view and closed,
    // then the next shown cell of the row becomes current (a cell that answers true to
    // GridRole::PassedByEnter is passed over: the model knows it does not apply to the row),
    // after the row's last such cell the first column of the next row,
    // and after the last row the new-line handler is asked for a line (it makes the line and
    // returns true, or refuses). The focus stays in the grid.
    // In a typed-into grid the current cell is drawn framed in its row, and Home and End
    // move within the row (with Ctrl to the first and the last row).
    using NewLineHandler = std::function<bool()>;
    void setNewLineHandler(NewLineHandler handler) { m_newLineHandler = std::move(handler); }
    // A text the model refused stops it on its cell.
    void advanceByEnter();
    // Ins, and Down on the last row (or on a grid without rows), ask the new-line handler for a
    // line as well, after the open editor is committed.
    void setKeysAddLines(bool on) { m_keysAddLines = on; }
    // Enter goes down the current column instead (a sheet whose one typed column is filled
    // row by row); after the last row it stays.
    void setEnterGoesDown(bool on) { m_enterGoesDown = on; }
    // Commits and closes the open editor through the view; nothing when none is open. False
    // when the model refused the editor's text (see refuseCommit).
    bool commitEditor();
    // Called by the model, while an editor commits, when it refuses the text: Enter then does
    // not move on, so that the text is not left behind on a line the user has gone past.
    void refuseCommit() { m_commitRefused = true; }
    // A cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    // Cells can be typed into (edit triggers are set).
    bool isTypedInto() const;
    // The first shown column in visual order (-1: none).
    int firstShownColumn() const;

    // Space on the current cell of a check-box column (a cell the user may check, or a
    // boolean field's cell) toggles it as a click on the check box would: the handler, when
    // set, does it and returns true (the owner knows how its flag is written); without one a
    // checkable cell toggles its check state and a boolean cell of a typed-into grid is
    // written through the model.
    using ToggleHandler = std::function<bool(const QModelIndex &cell)>;
    void setToggleHandler(ToggleHandler handler) { m_toggleHandler = std::move(handler); }
    // True when the cell was toggled.
    bool toggleCell(const QModelIndex &cell);

    // Lines from a script (headless runs): handed to the handler, or without one to a model
    // (or a source model behind proxies) that takes scripted rows.
    using ScriptedRowHandler = std::function<bool(const QVariantMap &fieldValues)>;
    void setScriptedRowHandler(ScriptedRowHandler handler)
    {
        m_scriptedRowHandler = std::move(handler);
    }
    bool appendScriptedRow(const QVariantMap &fieldValues) override;

signals:
    void filterChanged(const FilterCriteria &criteria);
    // column -1: the sort was removed.
    void sortRequested(int column, Qt::SortOrder order);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A change within one row repaints that row's cells, not the whole view.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    friend class GridHeader;
    void refreshFields();
    void onModelAboutToBeReset();
    void onModelReset();
    void onSectionClicked(int logical);
    void applySortIndicator();
    // Puts the logical columns `order` at the visual places 0, 1... (at most `count`).
    void moveColumns(const QList<int> &order, int count);
    void fitToWidth();
    void fitNewColumnsToCaptions(const QStringList &known);
    std::pair<int, int> visibleRowRange() const;
    void paintCurrentCell(const QPaintEvent &event);
    void paintFocusWithoutCell();
    bool isEnterStop(const QModelIndex &cell) const;
    void hideNeverShownFields();

    GridHeader *m_header = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    QStringList m_fields;               // field name per logical column, upper case
    QHash<QString, int> m_hiddenWidths; // by field, for hidden columns
    GridLayoutState m_heldLayout;       // kept over a model reset
    bool m_holdingLayout = false;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    FilterCriteria m_appliedFilter;
    QString m_emptyText;
    GridColors m_colors;
    QHash<QString, GridColumnStyle> m_columnStyles; // by upper-case field
    bool m_fitToWidth = false;
    bool m_fitting = false;
    ScriptedRowHandler m_scriptedRowHandler;
    NewLineHandler m_newLineHandler;
    bool m_enterGoesDown = false;
    bool m_keysAddLines = false;
    ToggleHandler m_toggleHandler;
    bool m_commitRefused = false; // set by refuseCommit while an editor commits
    bool m_rowsReplaced = false;  // every row went, and no cell has been current since
    FilterParser m_filterParser;
    QStringList m_neverShown; // upper case
};
