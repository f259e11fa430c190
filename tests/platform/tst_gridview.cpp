/*
 * Drives a GridView over a made-up dataset and checks what it paints, which rows it reads and
 * which signals it sends. ListModel supplies the rows and counts the reads; Grid ties such a model
 * to a view and, where wanted, to Qt's model tester. Tests act through simulated keys, clicks or
 * direct calls, then look at signal spies, grabbed images, layout state or the read counter. The
 * view reports filter and sort changes as signals and the model stands in for their owner, so a
 * requery is played by resetting the model. Counters and spies add up over a test, so they are
 * cleared or created just before the step being measured.
 */
#include "grid/GridCellPainter.h"
#include "grid/GridColors.h"
#include "grid/GridColumnsDialog.h"
#include "grid/GridHeader.h"
#include "grid/GridLayout.h"
#include "grid/GridRoles.h"
#include "grid/GridView.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtTest>

#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

using Op = FilterCriteria::Operator;

namespace QTest {
// QCOMPARE calls this to print both sides of a failed comparison and frees the result with
// delete[], so the text has to come from qstrdup and not from a temporary buffer.
template <>
char *toString(const FilterCriteria &c)
{
    return qstrdup(c.describe().toUtf8().constData());
}
} // namespace QTest

namespace {

// One column of the made-up dataset. The default on the last member lets a column be written as
// three values in braces and still be sortable.
struct Field
{
    QString name;
    ColumnType type;
    QString caption;
    bool sortable = true;
};

// The order is relied upon: tests address these columns by number, 0 KODU, 1 ADI, 2 BAKIYE, 3
// TARIH, 4 AKTIF. A new field put in the middle would shift those numbers, and expected layouts
// list the five names in this order.
QList<Field> standardFields()
{
    return {{"KODU", ColumnType::Text, "Kodu"},
            {"ADI", ColumnType::Text, QString::fromUtf8("Adı")},
            {"BAKIYE", ColumnType::Money, "Bakiye"},
            {"TARIH", ColumnType::Date, "Tarih"},
            {"AKTIF", ColumnType::Boolean, "Aktif"}};
}

// A list model as the grids see a dataset: rows made up on demand, optionally handed out in
// blocks through fetchMore, and a count of data() calls per row so that a test can tell
// which rows the view read.
class ListModel : public QAbstractTableModel
{
public:
    // With block 0 the model starts complete and never offers a fetch. With a positive block it
    // starts with no rows, and even the first screen has to come through fetchMore.
    ListModel(QList<Field> fields, int rows, int block = 0)
        : m_fields(std::move(fields))
        , m_total(rows)
        , m_block(block)
        , m_fetched(block > 0 ? 0 : rows)
    {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is flat: a valid parent has no children. The model tester checks this, and a
        // view would otherwise take cells for branches.
        return parent.isValid() ? 0 : m_fetched;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_fields.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The bound is the rows handed out so far, not the total: a row that has not been fetched
        // does not exist yet for the view.
        if (!index.isValid() || index.row() >= m_fetched)
            return {};
        // Counted before the role is looked at, so asking for an alignment or a font also marks
        // the row as read. A test that finds no entry for a row knows that nothing at all was
        // asked of it.
        ++calls[index.row()];
        const Field &field = m_fields.at(index.column());
        if (role == Qt::TextAlignmentRole && field.type == ColumnType::Money)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const int r = index.row();
        const Field &f = m_fields.at(index.column());
        // A text set by a test wins over the generated value whatever the column type. It is
        // looked up by field name, so it stays with its field when a requery moves the columns.
        if (texts.contains({r, f.name}))
            return texts.value({r, f.name});
        // Values follow from the row number, so that nothing is stored: row 3 has 4.5 as money,
        // false as boolean and 4 January 2024 as date, and row 7 of KODU is K000007. Dates start
        // again after 365 rows.
        switch (f.type) {
        case ColumnType::Money: return r * 1.5;
        case ColumnType::Date: return QDate(2024, 1, 1).addDays(r % 365);
        case ColumnType::Boolean: return r % 2 == 0;
        default: return u"%1%2"_s.arg(f.name.left(1)).arg(r, 6, 10, QLatin1Char('0'));
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headers and sections out of range go to the base class. The range check matters
        // while the model is closed, when m_fields is empty and at() would assert.
        if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        const Field &f = m_fields.at(section);
        switch (role) {
        case Qt::DisplayRole: return f.caption;
        case GridRole::FieldName: return f.name;
        case GridRole::FieldType: return int(f.type);
        // A sortable column answers with an invalid value, as a model that knows nothing of this
        // role would; an explicit false is what marks a column as not sortable.
        case GridRole::Sortable: return f.sortable ? QVariant() : QVariant(false);
        default: return {};
        }
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_block > 0 && m_fetched < m_total;
    }
    void fetchMore(const QModelIndex &parent) override
    {
        // The model tester fetches from its own rowsAboutToBeInserted handler: a fetch while
        // rows are being announced waits for the next call.
        if (parent.isValid() || !canFetchMore(parent) || m_inserting)
            return;
        // The last block may be short: 1200 rows in blocks of 500 arrive as 500, 500 and 200.
        const int n = qMin(m_block, m_total - m_fetched);
        m_inserting = true;
        // The last row number is inclusive, hence the -1: the first block of 500 is announced as
        // rows 0 to 499. m_fetched may grow only after this call, since listeners still expect the
        // old row count here.
        beginInsertRows({}, m_fetched, m_fetched + n - 1);
        m_fetched += n;
        endInsertRows();
        m_inserting = false;
    }
    // Counts instead of sorting. The view is meant to leave ordering to the owner of the data, so
    // the count has to stay at zero.
    void sort(int, Qt::SortOrder) override { ++sortCalls; }

    // A requery: the dataset closes (no columns) and opens again with these fields.
    void requery(const QList<Field> &fields)
    {
        // Two full resets follow each other. Listeners of the first find neither columns nor rows,
        // which is the moment a view could lose its widths, order, filter texts and sort.
        beginResetModel();
        // A copy: the plain requery passes m_fields itself, which is cleared below.
        const QList<Field> keep = fields; // NOLINT(performance-unnecessary-copy-initialization)
        m_fields.clear();
        // The rows fetched so far come back at once after reopening; they are not fetched again
        // block by block.
        const int rows = m_fetched;
        m_fetched = 0;
        endResetModel();
        beginResetModel();
        m_fields = keep;
        m_fetched = rows;
        endResetModel();
    }
    void requery() { requery(m_fields); }
    // Total and fetched rows become equal, so nothing is left to fetch afterwards, even in a model
    // built with a block size.
    void setRows(int rows)
    {
        beginResetModel();
        m_total = m_fetched = rows;
        endResetModel();
    }

    // Reads per row number, summed over columns and roles. It is mutable because data() is const.
    mutable QHash<int, int> calls;
    // Replacement texts by row and field name. Filling it sends no signal: a view that has already
    // painted the row learns of it when dataChanged is emitted or the row is painted again.
    QHash<QPair<int, QString>, QString> texts;
    int sortCalls = 0;

private:
    QList<Field> m_fields;
    int m_total;
    int m_block;
    int m_fetched;
    // True between beginInsertRows and endInsertRows, where a listener may call fetchMore again; a
    // nested insertion would break the begin and end pairing.
    bool m_inserting = false;
};

struct Grid
{
    // The model tester checks every row at each fetch; a test that fetches 100,000 rows in
    // blocks goes without it (the same model class is tested in the smaller grids).
    explicit Grid(int rows = 20, QList<Field> fields = standardFields(), int block = 0,
                  bool tested = true)
        : model(std::move(fields), rows, block)
    {
        // The tester is attached before the view, so it follows the model from the start and
        // reports a broken model as a test failure.
        if (tested)
            tester = std::make_unique<QAbstractItemModelTester>(
                &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.setObjectName(u"DBG"_s);
        view.setModel(&model);
        view.resize(800, 400);
    }
    // Waits until the window is exposed, which is enough for painting and clicks. It does not
    // promise that the window is active; tests that check hasFocus or focusWidget wait for that
    // separately.
    bool show()
    {
        view.show();
        view.activateWindow();
        return QTest::qWaitForWindowExposed(&view);
    }
    // The middle of a caption in the coordinates of the header's viewport, so clicks have to be
    // sent to that widget. Half of captionHeight is used, not half of the header, because the
    // filter row lies below the captions: a section at 120 with width 100 gives x = 170.
    QPoint captionPoint(int column) const
    {
        const GridHeader *h = view.gridHeader();
        return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                h->captionHeight() / 2};
    }

    // The order of the members matters: they are destroyed from the last to the first, so the view
    // and the tester are gone before the model they point to.
    ListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    GridView view;
};

// Answers the columns dialog as a user would: the callback changes the dialog, then OK.
class DialogService : public PromptService
{
public:
    std::function<void(GridColumnsDialog &)> edit;
    // Counts every window announced, of whatever kind, so a test can tell that exactly one was
    // opened.
    int shown = 0;
    Answer box(BoxKind, const QString &, const QString &) override { return Answer::Ok; }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    void windowShown(QWidget *window, bool, int) override
    {
        ++shown;
        // Other windows are counted but left alone; only the columns dialog is edited and
        // accepted.
        auto *dialog = qobject_cast<GridColumnsDialog *>(window);
        if (!dialog)
            return;
        if (edit)
            edit(*dialog);
        // The accept waits for the event loop, after this call has returned and the edits are in.
        // The dialog is the timer's context, so nothing is called if it has been destroyed by
        // then.
        QTimer::singleShot(0, dialog, &QDialog::accept);
    }
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

// A model that also takes scripted rows. It notes them in a list instead of adding items, so a
// test can see whether a row reached the model or was kept by the view's handler.
class LinesModel : public QStandardItemModel, public ScriptableGrid
{
public:
    QList<QVariantMap> lines;
    bool appendScriptedRow(const QVariantMap &values) override
    {
        lines << values;
        return true;
    }
};

// Types text as key presses, letters outside ASCII included.
void typeText(QWidget *w, const QString &text)
{
    // The character travels as the text of the event with an unknown key code, which is what a
    // line edit inserts. It needs no key code for letters such as ı or ş.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Reduces a layout to its field names in the order in which the layout lists them, hidden columns
// included, so that one comparison checks the whole arrangement.
QList<QString> fieldsOf(const GridLayoutState &s)
{
    QList<QString> out;
    for (const GridColumnState &c : s.columns)
        out << c.field;
    return out;
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for the slot of the same name, which then runs once for each row.
class TstGridView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void filterRowTyping_data();
    void filterRowTyping();
    void filterRowJoinsCellsInShownOrder();
    void filterRowSurvivesRequery();
    void badFilterTextIsMarkedAndNotApplied();
    void captionClickAsksTheServerToSort();
    void emptyTextIsPainted();
    void changedRowRepaintsOnlyItself();
    void bestFitReadsOnlyTheRowsOnScreen();
    void endFetchesTheRestLazily();
    void columnsHiddenFromTheHeaderMenu();
    void fitToWidthSharesTheView();
    void customiseDialogReordersAndHides();
    void layoutRoundTrip();
    void layoutToleratesOtherColumns();
    void layoutSurvivesRequery();
    void colorsFromVcl_data();
    void colorsFromVcl();
    void colorsArePainted();
    void columnStylesArePainted();
    void cellsArePaintedAsTheStylePaintsThem();
    void headerFollowsItsCaptions();
    void maskedColumnIsTypedThroughItsMask_data();
    void maskedColumnIsTypedThroughItsMask();
    void scriptedRows();
    void spaceTogglesCheckCells();
    void tabLeavesAListButMovesInATypedGrid_data();
    void tabLeavesAListButMovesInATypedGrid();
    void requeriedGridIsEnteredOnItsFirstCell_data();
    void requeriedGridIsEnteredOnItsFirstCell();
    void focusWithoutACellIsFramed_data();
    void focusWithoutACellIsFramed();
    void typedRowKeepsItsColumnColours_data();
    void typedRowKeepsItsColumnColours();
};

void TstGridView::initTestCase()
{
    // Set once for all tests, because the typed values are in Turkish form: a comma for decimals,
    // a dot between thousands, the day first in dates, and evet for yes.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TstGridView::filterRowTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FilterCriteria>("expected");

    // Builds the single condition that a typed text should turn into; the test wraps it in allOf,
    // as the view does even for one cell.
    auto c = [](const char *f, Op op, const QVariant &v) {
        return FilterCriteria::condition(f, op, v);
    };
    // Plain text in a text column means starts with, so a percent sign is added behind it and the
    // operator is Like.
    QTest::newRow("text prefix") << "ADI"
                                 << "abc" << c("ADI", Op::Like, "abc%");
    // The quote stays single in the criteria; they carry the value as typed, not a piece of SQL.
    QTest::newRow("text with a quote") << "ADI"
                                       << "O'Neil" << c("ADI", Op::Like, "O'Neil%");
    QTest::newRow("Turkish text") << "ADI" << QString::fromUtf8("ışık")
                                  << c("ADI", Op::Like, QString::fromUtf8("ışık%"));
    // A leading operator is taken off the text and replaces the prefix search, so the value is X
    // without a percent sign.
    QTest::newRow("text not equal") << "KODU"
                                    << "<>X" << c("KODU", Op::NotEqual, "X");
    QTest::newRow("number greater") << "BAKIYE"
                                    << ">100" << c("BAKIYE", Op::Greater, 100.0);
    // The dot groups thousands and the comma starts the decimals, giving 1234.5. Read the English
    // way the text would not be this number.
    QTest::newRow("number equal") << "BAKIYE"
                                  << "1.234,5" << c("BAKIYE", Op::Equal, 1234.5);
    // Day before month: this is 5 February, not 2 May.
    QTest::newRow("date equal") << "TARIH"
                                << "05.02.2024" << c("TARIH", Op::Equal, QDate(2024, 2, 5));
    QTest::newRow("boolean") << "AKTIF"
                             << "evet" << c("AKTIF", Op::Equal, true);
}

void TstGridView::filterRowTyping()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(FilterCriteria, expected);

    Grid g;
    QVERIFY(g.show());
    QVERIFY(g.view.isShowingFilterHint());
    QSignalSpy spy(&g.view, &GridView::filterChanged);
    // The editor is looked up by field name, so the data rows do not depend on column numbers.
    QLineEdit *editor = g.view.filterEditor(g.view.columnOfField(field));
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    editor->setFocus();
    typeText(editor, typed);
    QVERIFY(!g.view.isShowingFilterHint());
    QCOMPARE(spy.count(), 0); // typing alone does not requery
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    // The signal carries the whole filter of the row, not just the cell that changed, and
    // appliedFilter has to hold the same criteria afterwards.
    QCOMPARE(spy.at(0).at(0).value<FilterCriteria>(), FilterCriteria::allOf({expected}));
    QCOMPARE(g.view.appliedFilter(), FilterCriteria::allOf({expected}));
    // Enter again without a change sends nothing.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void TstGridView::filterRowJoinsCellsInShownOrder()
{
    Grid g;
    QVERIFY(g.show());
    // BAKIYE is moved to the front: the conditions follow the columns as shown.
    g.view.horizontalHeader()->moveSection(g.view.horizontalHeader()->visualIndex(2), 0);
    QSignalSpy spy(&g.view, &GridView::filterChanged);
    // The last argument puts the text in the cell without applying it. The next call applies the
    // whole row, so both conditions go out in one signal.
    g.view.setFilterText("ADI", "ab", false);
    g.view.setFilterText("BAKIYE", "<=5");
    QCOMPARE(spy.count(), 1);
    // BAKIYE comes first although it was filled in last: the order is that of the shown columns,
    // neither that of typing nor that of the model.
    QCOMPARE(spy.at(0).at(0).value<FilterCriteria>(),
             FilterCriteria::allOf({FilterCriteria::condition("BAKIYE", Op::LessEqual, 5.0),
                                    FilterCriteria::condition("ADI", Op::Like, "ab%")}));
    QCOMPARE(g.view.filterCaption(), QString::fromUtf8("Bakiye <= 5 ve Adı 'ab' ile başlar"));

    // Clearing is a change of filter too: it sends one signal, with empty criteria, so that the
    // owner can requery for all rows.
    g.view.clearFilter();
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.at(1).at(0).value<FilterCriteria>().isEmpty());
    QVERIFY(g.view.isShowingFilterHint());
}

void TstGridView::filterRowSurvivesRequery()
{
    Grid g;
    QVERIFY(g.show());
    // hasFocus is true only in an active window, so exposure alone would not be enough for the
    // checks below.
    QVERIFY(QTest::qWaitForWindowActive(&g.view));
    QLineEdit *editor = g.view.filterEditor(1);
    editor->setFocus();
    QTest::keyClicks(editor, "ab");
    QSignalSpy spy(&g.view, &GridView::filterChanged);
    // The owner requeries on filterChanged: the model closes and opens within the signal.
    connect(&g.view, &GridView::filterChanged, &g.model, [&] { g.model.requery(); });
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    // Lets work posted during the reset run before the editor's place and focus are checked.
    QCoreApplication::processEvents();

    // The same widget has to survive, not a new one with the same text; a replaced editor would
    // lose focus and cursor in the middle of typing.
    QCOMPARE(g.view.filterEditor(1), editor);
    QCOMPARE(editor->text(), u"ab"_s);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->geometry().left(), g.view.gridHeader()->sectionViewportPosition(1));
    // The requery itself sends no filter change.
    QCOMPARE(spy.count(), 1);
    // Typing goes on where it stopped: c must land behind ab, so the text may not have been
    // selected or the cursor moved by the requery.
    QTest::keyClicks(editor, "c");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).value<FilterCriteria>(),
             FilterCriteria::allOf({FilterCriteria::condition("ADI", Op::Like, "abc%")}));
}

void TstGridView::badFilterTextIsMarkedAndNotApplied()
{
    Grid g;
    QVERIFY(g.show());
    QSignalSpy spy(&g.view, &GridView::filterChanged);
    // Not a number, so the cell yields no condition. No signal goes out, and the editor is marked
    // by a dynamic property.
    g.view.setFilterText("BAKIYE", "abc");
    QCOMPARE(spy.count(), 0);
    QLineEdit *editor = g.view.filterEditor(2);
    QVERIFY(editor->property("omkInvalid").toBool());
    // A valid text takes the mark away and sends the one signal of this test.
    g.view.setFilterText("BAKIYE", "12");
    QVERIFY(!editor->property("omkInvalid").toBool());
    QCOMPARE(spy.count(), 1);
}

void TstGridView::captionClickAsksTheServerToSort()
{
    QList<Field> fields = standardFields();
    fields[4].sortable = false; // a calculated column
    Grid g(20, fields);
    QVERIFY(g.show());
    // With Qt's own sorting switched on, the table view would call sort() on the model at a
    // caption click.
    QVERIFY(!g.view.isSortingEnabled());
    // Kept to show at the end that the rows were not reordered.
    const QString firstCode = g.model.index(0, 0).data().toString();
    QSignalSpy spy(&g.view, &GridView::sortRequested);
    QWidget *header = g.view.horizontalHeader()->viewport();

    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, g.captionPoint(1));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(0).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // A second click on the sorted column turns the direction; a click on another column starts
    // ascending again.
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, g.captionPoint(1));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(g.view.sortField(), u"ADI"_s);

    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, g.captionPoint(2));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toInt(), 2);
    QCOMPARE(spy.at(2).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);

    // A column the server cannot sort by: nothing asked, the indicator stays.
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, g.captionPoint(4));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorSection(), 2);

    // A click in the filter row is the filter cell's, not a sort.
    const QPoint filterCell(g.captionPoint(0).x(), g.view.gridHeader()->captionHeight() + 3);
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, filterCell);
    // The first click hits the header at the filter cell's place, this one the editor itself.
    // Neither may count as a caption click.
    QTest::mouseClick(g.view.filterEditor(0), Qt::LeftButton);
    QCOMPARE(spy.count(), 3);

    // Ctrl+click on the sorted column removes the sort.
    QTest::mouseClick(header, Qt::LeftButton, Qt::ControlModifier, g.captionPoint(2));
    QCOMPARE(spy.count(), 4);
    // Section -1 stands for no sort, as it does for Qt's sort indicator.
    QCOMPARE(spy.at(3).at(0).toInt(), -1);
    QVERIFY(g.view.sortField().isEmpty());

    // The view never sorted the rows itself.
    QCOMPARE(g.model.sortCalls, 0);
    QCOMPARE(g.model.index(0, 0).data().toString(), firstCode);
    QCOMPARE(g.view.indexAt(QPoint(2, 2)).row(), 0);
}

void TstGridView::emptyTextIsPainted()
{
    Grid g(0);
    QVERIFY(g.show());
    QVERIFY(g.view.isShowingEmptyText());
    QCOMPARE(g.view.emptyText(), QString::fromUtf8("<Listelenecek Kayıt Yok>"));
    // The same empty list is grabbed with and without the text. Any pixel that differs belongs to
    // the text, whatever the font or the style.
    const QImage withText = g.view.viewport()->grab().toImage();
    g.view.setEmptyText(QString());
    const QImage without = g.view.viewport()->grab().toImage();
    QVERIFY(withText != without);
    // The text lies at the top of the list, centred.
    int firstInk = -1;
    // Searches from the top and stops at the first differing pixel. That pixel must lie within a
    // third of the width from the middle: at a width of 780, strictly between 130 and 650. The
    // bound is loose because the first ink can be in any letter.
    for (int y = 0; y < withText.height() && firstInk < 0; ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != without.pixel(x, y)) {
                firstInk = y;
                QVERIFY2(qAbs(x - withText.width() / 2) < withText.width() / 3,
                         "the text is not centred");
                break;
            }
    QVERIFY(firstInk >= 0 && firstInk < 40);

    // The text is put back first, so the next check shows that it goes away because of the rows
    // and not because it is empty.
    g.view.setEmptyText(GridView::defaultEmptyText());
    g.model.setRows(3);
    QVERIFY(!g.view.isShowingEmptyText());
}

void TstGridView::changedRowRepaintsOnlyItself()
{
    // Without the model tester, which reads the first row at every change.
    Grid g(20, standardFields(), 0, false);
    QVERIFY(g.show());
    const QModelIndex code = g.model.index(2, 0);
    // A persistent editor stays open without focus, so that the test can watch it take a value
    // changed in the model.
    g.view.openPersistentEditor(code);
    auto *editor = qobject_cast<QLineEdit *>(g.view.indexWidget(code));
    QVERIFY(editor);
    // Finishes the painting caused by showing the view and opening the editor; otherwise those
    // reads would fall into the count below.
    QCoreApplication::processEvents();
    // A record announced as its row, as a dataset does at every value a typed line takes:
    // that row alone is read again to be painted, and its open editor takes the new value.
    g.model.texts.insert({2, u"KODU"_s}, u"YENI"_s);
    g.model.calls.clear();
    // Covers the whole row, columns 0 to 4, although a single value changed. The text put in above
    // sent no signal of its own.
    emit g.model.dataChanged(g.model.index(2, 0), g.model.index(2, 4));
    QCoreApplication::processEvents();
    // The keys are the rows read since the clear: row 2 alone, so neither its neighbours nor the
    // whole viewport were painted again.
    QCOMPARE(g.model.calls.keys(), QList<int>{2});
    QCOMPARE(editor->text(), u"YENI"_s);
}

void TstGridView::bestFitReadsOnlyTheRowsOnScreen()
{
    Grid g(100000);
    QVERIFY(g.show());
    // Far from the screen a row with a very long name: best fit must not see it.
    g.model.texts.insert({99999, "ADI"}, QString(300, QLatin1Char('W')));
    // A second long name, far above the rows on screen. Its 120 letters serve as the upper bound
    // for the width further down.
    g.model.texts.insert({0, "ADI"}, QString(120, QLatin1Char('W')));

    g.model.calls.clear();
    g.view.scrollTo(g.model.index(50000, 0), QAbstractItemView::PositionAtTop);
    // Paints at once rather than on a later event, so the reads are in the counter when it is
    // checked.
    g.view.viewport()->repaint();
    const int top = g.view.rowAt(0), bottom = g.view.rowAt(g.view.viewport()->height() - 1);
    // Makes sure that the scroll arrived and that the viewport holds a small, sensible range; the
    // checks on single rows would mean little otherwise.
    QVERIFY(top >= 49990 && bottom > top && bottom - top < 60);
    // Painting may touch one row beyond either edge. The best fit below gets no such margin.
    for (auto it = g.model.calls.cbegin(); it != g.model.calls.cend(); ++it)
        QVERIFY2(it.key() >= top - 1 && it.key() <= bottom + 1,
                 qPrintable(QString::number(it.key())));

    // A long name on a row that is on screen, given after painting. Best fit has to read it, which
    // sets the lower bound for the width.
    g.model.texts.insert({50002, "ADI"}, QString(40, QLatin1Char('M')));
    g.model.calls.clear();
    g.view.bestFitAll();
    QVERIFY(!g.model.calls.isEmpty());
    for (auto it = g.model.calls.cbegin(); it != g.model.calls.cend(); ++it)
        QVERIFY2(it.key() >= top && it.key() <= bottom, qPrintable(QString::number(it.key())));
    const QFontMetrics fm(g.view.font());
    const int adi = g.view.columnOfField("ADI");
    // The width lies between the 40 letters on screen and the 120 letters of row 0: the visible
    // text counted and the distant one did not.
    QVERIFY(g.view.columnWidth(adi) >= fm.horizontalAdvance(QString(40, QLatin1Char('M'))));
    QVERIFY(g.view.columnWidth(adi) < fm.horizontalAdvance(QString(120, QLatin1Char('W'))));
    // A caption wider than its values still fits.
    QVERIFY(g.view.columnWidth(4) >= g.view.horizontalHeader()->sectionSizeHint(4));
}

void TstGridView::endFetchesTheRestLazily()
{
    Grid g(100000, standardFields(), 500, false);
    QVERIFY(g.show());
    QTRY_VERIFY(g.model.rowCount() > 0);
    const int firstScreen = g.model.rowCount();
    // At most three blocks of 500 for the first screen; more would mean that showing the view
    // pulls in rows it does not need.
    QVERIFY2(firstScreen <= 1500, qPrintable(QString::number(firstScreen)));

    // Scrolling to the bottom asks for the next block.
    g.view.verticalScrollBar()->setValue(g.view.verticalScrollBar()->maximum());
    QTRY_VERIFY(g.model.rowCount() > firstScreen);
    // One scroll to the bottom brings more rows, but not the whole set.
    QVERIFY(g.model.rowCount() < 100000);

    g.view.setFocus();
    g.view.setCurrentIndex(g.model.index(0, 1));
    // The last row can be reached only when all blocks are in, so the key has to fetch until the
    // model has no more. The current column stays the one chosen above.
    QTest::keyClick(&g.view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(g.model.rowCount(), 100000);
    QCOMPARE(g.view.currentIndex().row(), 99999);
    QCOMPARE(g.view.currentIndex().column(), 1);
    QTest::keyClick(&g.view, Qt::Key_Home);
    QCOMPARE(g.view.currentIndex().row(), 0);

    // The same with a bare End, in a grid small enough for the model tester: 5000 rows in 50
    // blocks of 100.
    Grid plain(5000, standardFields(), 100);
    QVERIFY(plain.show());
    plain.view.setFocus();
    QTest::keyClick(&plain.view, Qt::Key_End);
    QCOMPARE(plain.model.rowCount(), 5000);
    QCOMPARE(plain.view.currentIndex().row(), 4999);
}

void TstGridView::columnsHiddenFromTheHeaderMenu()
{
    Grid g;
    QVERIFY(g.show());
    // The caller owns the menu. It is built for the column clicked, here 1, but lists all columns
    // for showing and hiding.
    std::unique_ptr<QMenu> menu(g.view.createHeaderMenu(1));
    QAction *adi = menu->findChild<QAction *>("AKolon_ADI");
    QVERIFY(adi);
    QCOMPARE(adi->text(), QString::fromUtf8("Adı"));
    QVERIFY(adi->isChecked());
    // Triggering a checked action unchecks it, which hides the column and its filter editor with
    // it.
    adi->trigger();
    QVERIFY(g.view.isColumnHidden(1));
    QVERIFY(!g.view.filterEditor(1)->isVisible());

    // Down to one shown column: that one cannot be hidden.
    for (const char *f : {"KODU", "TARIH", "AKTIF"})
        g.view.setColumnVisible(g.view.columnOfField(f), false);
    // The menu is built anew because its actions reflect the columns as they were when it was
    // made. BAKIYE is now the last one shown.
    menu.reset(g.view.createHeaderMenu(2));
    QVERIFY(!menu->findChild<QAction *>("AKolon_BAKIYE")->isEnabled());
    // The rule holds for a direct call as well as for the menu: the last shown column is kept and
    // the call does nothing.
    g.view.setColumnVisible(2, false);
    QVERIFY(!g.view.isColumnHidden(2));
    QAction *back = menu->findChild<QAction *>("AKolon_ADI");
    QVERIFY(back->isEnabled() && !back->isChecked());
    back->trigger();
    QVERIFY(!g.view.isColumnHidden(1));

    // Sorting from the menu goes to the server as a click does.
    QSignalSpy spy(&g.view, &GridView::sortRequested);
    // The menu was made for column 2, so its sort action asks for that column although it names
    // none.
    menu->findChild<QAction *>("ASiralaAzalan")->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(spy.at(0).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
}

void TstGridView::fitToWidthSharesTheView()
{
    Grid g;
    QVERIFY(g.show());
    g.view.setColumnWidth(0, 100);
    g.view.setColumnWidth(1, 300);
    g.view.setColumnVisible(4, false);
    g.view.setFitColumnsToWidth(true);
    // Hidden columns take no room, so they count as zero in the sum that has to match the viewport
    // exactly.
    auto total = [&] {
        int sum = 0;
        for (int c = 0; c < 5; ++c)
            sum += g.view.isColumnHidden(c) ? 0 : g.view.columnWidth(c);
        return sum;
    };
    QCOMPARE(total(), g.view.viewport()->width());
    // The widths were set 100 to 300. Scaling keeps about that ratio of three, and asking for more
    // than two leaves room for rounding.
    QVERIFY(g.view.columnWidth(1) > 2 * g.view.columnWidth(0)); // in proportion
    g.view.resize(500, 300);
    // Tried repeatedly, since the new size may reach the columns only once events have run.
    QTRY_COMPARE(total(), g.view.viewport()->width());
}

void TstGridView::customiseDialogReordersAndHides()
{
    Grid g;
    QVERIFY(g.show());
    DialogService service;
    PromptService::install(&service);
    // Plays the user: BAKIYE goes from place 2 to 1 and then to 0. The moves touch places 0 to 2
    // only, so item 4 is still AKTIF when it is unchecked.
    service.edit = [](GridColumnsDialog &d) {
        QListWidget *list = d.list();
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(2)->text(), u"Bakiye"_s);
        list->setCurrentRow(2);
        d.moveCurrent(-1);
        d.moveCurrent(-1);                           // BAKIYE first
        list->item(4)->setCheckState(Qt::Unchecked); // AKTIF
    };
    const bool accepted = g.view.customizeColumns();
    // Taken out before the checks, because a failing check leaves the function and the service on
    // the stack would stay installed after its end.
    PromptService::install(nullptr);
    QVERIFY(accepted);
    QCOMPARE(service.shown, 1);
    const GridLayoutState s = g.view.layoutState();
    // The hidden AKTIF keeps its place in the layout; visibility is recorded apart from the order.
    QCOMPARE(fieldsOf(s), (QList<QString>{"BAKIYE", "KODU", "ADI", "TARIH", "AKTIF"}));
    QVERIFY(g.view.isColumnHidden(4));
    // Column numbers are the model's, not the places on screen: BAKIYE is still column 2 after
    // moving to the front.
    QVERIFY(!g.view.isColumnHidden(2));

    // Every column unchecked: one stays.
    GridColumnsDialog d;
    d.setColumns({{"A", "A", false}, {"B", "B", false}});
    // With nothing checked, the first column is given back as visible, so the grid never gets a
    // layout without columns.
    QCOMPARE(d.columns().at(0).visible, true);
}

void TstGridView::layoutRoundTrip()
{
    QTemporaryDir dir;
    // Neither the folder nor the file exists yet: the test expects load() to accept that and
    // saving to succeed all the same.
    const QString path = dir.filePath("Tnm/FCari2.tnm");
    GridLayoutState saved;
    {
        // The first grid lives in this block only, so what is restored later comes from the file
        // and not from a view still open.
        Grid g;
        QVERIFY(g.show());
        QHeaderView *h = g.view.horizontalHeader();
        h->moveSection(h->visualIndex(1), 0); // ADI first
        g.view.setColumnWidth(2, 150);
        g.view.setColumnWidth(0, 77);
        g.view.setColumnWidth(3, 133);
        g.view.setColumnVisible(3, false); // TARIH
        g.view.setSortIndicator(0, Qt::DescendingOrder);
        saved = g.view.layoutState();
        IniFile ini(path);
        QVERIFY(ini.load());
        // A section that is not the grid's. It must come through later saves of the layout
        // untouched.
        ini.setValue("Genel", "Max", "100");
        GridLayout::save(g.view, "DBG", ini);
        // A second view saved under its own name in the same file, which checks that the two
        // sections do not disturb each other.
        Grid lines(3, {{"MIKTAR", ColumnType::Float, "Miktar"}});
        GridLayout::save(lines.view, "RDBD", ini);
        QVERIFY(ini.save());
        // Saving again replaces the view's section, the rest of the file stays.
        g.view.setColumnVisible(4, false);
        // Taken again because AKTIF was hidden after the first save; the comparison after
        // restoring uses this state.
        saved = g.view.layoutState();
        QVERIFY(GridLayout::saveToFile(g.view, "DBG", path));
    }
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.value("Genel", "Max"), u"100"_s);
    QCOMPARE(ini.value("RDBD", "Column1").section(',', 0, 0), u"MIKTAR"_s);
    // Columns are numbered from 1 in shown order, and the value holds field, width and a flag that
    // is 1 for a shown column. ADI was moved to the front, so it is Column1.
    QCOMPARE(ini.value("DBG", "Column1"), u"ADI,%1,1"_s.arg(saved.columns.at(0).width));
    QCOMPARE(ini.value("DBG", "SortOrder"), u"DESC"_s);

    Grid g;
    QVERIFY(g.show());
    QSignalSpy spy(&g.view, &GridView::sortRequested);
    QVERIFY(GridLayout::restoreFromFile(g.view, "DBG", path));
    // Compares the whole state at once; the checks after it name single properties, so that a
    // failure tells which one was lost.
    QCOMPARE(g.view.layoutState(), saved);
    QCOMPARE(g.view.columnWidth(2), 150);
    QVERIFY(g.view.isColumnHidden(3));
    QCOMPARE(saved.columns.at(3).field, u"TARIH"_s);
    QCOMPARE(saved.columns.at(3).width, 133); // a hidden column keeps its width
    QCOMPARE(g.view.horizontalHeader()->visualIndex(1), 0);
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorSection(), 0);
    // The restored sort is sent once so that the owner orders its query by it.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QCOMPARE(spy.at(0).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
    // A second restore finds the sort already in place and sends nothing, which spares the owner a
    // needless query.
    QVERIFY(GridLayout::restoreFromFile(g.view, "DBG", path));
    QCOMPARE(spy.count(), 1);

    // No layout for the view: nothing changes.
    QVERIFY(!GridLayout::restoreFromFile(g.view, "DBD", path));
    QCOMPARE(g.view.layoutState(), saved);
    // Showing the column again brings back the width stored while it was hidden.
    g.view.setColumnVisible(3, true);
    QCOMPARE(g.view.columnWidth(3), 133);

    // Back to the model's own arrangement.
    g.view.resetLayout();
    QCOMPARE(fieldsOf(g.view.layoutState()),
             (QList<QString>{"KODU", "ADI", "BAKIYE", "TARIH", "AKTIF"}));
    for (int c = 0; c < 5; ++c)
        QVERIFY(!g.view.isColumnHidden(c));
    QVERIFY(g.view.sortField().isEmpty());
    // No sort was part of the model's own arrangement, so the indicator is removed, not just
    // turned.
    QCOMPARE(g.view.horizontalHeader()->sortIndicatorSection(), -1);
}

void TstGridView::layoutToleratesOtherColumns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FCari2.tnm");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file with odd entries on purpose: Column2 is empty, ESKI is no field of the view, KODU
        // is hidden, BAKIYE has letters for a width, and the sort names the missing field.
        f.write("[DBG]\nVersion=1\nCount=5\nColumn1=ADI,200,1\nColumn2=\nColumn3=ESKI,90,1\n"
                "Column4=KODU,60,0\nColumn5=BAKIYE,abc,1\nSortField=ESKI\nSortOrder=ASC\n");
    }
    // The view has YENI, which the file does not know, and lacks ESKI, which it names.
    Grid g(5, {{"KODU", ColumnType::Text, "Kodu"},
               {"YENI", ColumnType::Text, "Yeni"},
               {"BAKIYE", ColumnType::Money, "Bakiye"},
               {"ADI", ColumnType::Text, QString::fromUtf8("Adı")}});
    QVERIFY(g.show());
    const int bakiyeWidth = g.view.columnWidth(2);
    QSignalSpy spy(&g.view, &GridView::sortRequested);
    QVERIFY(GridLayout::restoreFromFile(g.view, "DBG", path));
    const GridLayoutState s = g.view.layoutState();
    // The file's known fields come first in its order, ADI, KODU, BAKIYE. The empty entry and ESKI
    // are skipped, and YENI, which the file does not mention, goes to the end.
    QCOMPARE(fieldsOf(s), (QList<QString>{"ADI", "KODU", "BAKIYE", "YENI"}));
    QCOMPARE(g.view.columnWidth(3), 200);
    QVERIFY(g.view.isColumnHidden(0));
    QCOMPARE(g.view.columnWidth(2), bakiyeWidth); // a width that is not a number is ignored
    QVERIFY(!g.view.isColumnHidden(1));
    QVERIFY(g.view.sortField().isEmpty()); // the sort field is gone
    // Without a usable sort field there is nothing to ask of the owner, so restoring sends no sort
    // request.
    QCOMPARE(spy.count(), 0);
}

void TstGridView::layoutSurvivesRequery()
{
    Grid g;
    QVERIFY(g.show());
    QHeaderView *h = g.view.horizontalHeader();
    h->moveSection(h->visualIndex(3), 0);
    g.view.setColumnWidth(1, 180);
    g.view.setColumnVisible(2, false);
    g.view.setSortIndicator(1, Qt::DescendingOrder);
    // Holds order, widths, visibility and sort before the model is closed; the same state must be
    // back once it has reopened.
    const GridLayoutState before = g.view.layoutState();
    QSignalSpy spy(&g.view, &GridView::sortRequested);

    g.model.requery();
    QCoreApplication::processEvents();
    QCOMPARE(g.view.layoutState(), before);
    QCOMPARE(h->sortIndicatorSection(), 1);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // Putting the indicator back after a requery is silent. A signal here would make the owner
    // requery again, and so on without end.
    QCOMPARE(spy.count(), 0);

    // Reopened with another column set: the known fields keep their places.
    QList<Field> fields = standardFields();
    fields.removeAt(0);
    fields.append({"YENI", ColumnType::Text, "Yeni"});
    g.model.requery(fields);
    QCoreApplication::processEvents();
    // Shown before: TARIH, KODU, ADI, BAKIYE, AKTIF. Without KODU the others keep their sequence,
    // and the new field joins at the end.
    QCOMPARE(fieldsOf(g.view.layoutState()),
             (QList<QString>{"TARIH", "ADI", "BAKIYE", "AKTIF", "YENI"}));
    QCOMPARE(g.view.columnWidth(g.view.columnOfField("ADI")), 180);
    QVERIFY(g.view.isColumnHidden(g.view.columnOfField("BAKIYE")));
    // The sort belongs to the field, not to the number: ADI was column 1 and is column 0 in the
    // new set.
    QCOMPARE(g.view.sortColumn(), g.view.columnOfField("ADI"));
}

void TstGridView::colorsFromVcl_data()
{
    QTest::addColumn<int>("vcl");
    QTest::addColumn<QColor>("expected");
    const QPalette pal = QGuiApplication::palette();
    QTest::newRow("even rows") << 15395562 << QColor(0xEA, 0xEA, 0xEA);
    // The number is 0xD2FFFF with blue in the highest byte, so red and green are FF and blue is
    // D2. Read as RGB it would give a light cyan instead of a light yellow.
    QTest::newRow("filter row (BGR)") << 13828095 << QColor(0xFF, 0xFF, 0xD2);
    QTest::newRow("clMaroon") << VclColor::clMaroon << QColor(0x80, 0, 0);
    QTest::newRow("clRed") << VclColor::clRed << QColor(0xFF, 0, 0);
    QTest::newRow("clNavy") << VclColor::clNavy << QColor(0, 0, 0x80);
    // System colours are looked up in the application's palette, in its active group, so the
    // expected value is taken from there and not written as a number.
    QTest::newRow("clWindow") << VclColor::clWindow << pal.color(QPalette::Active, QPalette::Base);
    QTest::newRow("clHighlight") << VclColor::clHighlight
                                 << pal.color(QPalette::Active, QPalette::Highlight);
    QTest::newRow("clBtnFace") << VclColor::clBtnFace
                               << pal.color(QPalette::Active, QPalette::Button);
    // These two mean that no colour is set. They give an invalid QColor, which a caller can tell
    // from black.
    QTest::newRow("clNone") << VclColor::clNone << QColor();
    QTest::newRow("clDefault") << VclColor::clDefault << QColor();
}

void TstGridView::colorsFromVcl()
{
    QFETCH(int, vcl);
    QFETCH(QColor, expected);
    QCOMPARE(colorFromVcl(vcl), expected);
    // The way back is checked for plain colours alone: a colour taken from the palette no longer
    // tells which system colour it was, and an invalid one has no number to return to.
    if (expected.isValid() && !(unsigned(vcl) & 0x80000000u))
        QCOMPARE(colorToVcl(expected), vcl);
}

void TstGridView::colorsArePainted()
{
    Grid g(10);
    // Five columns of 120 take 600 of the 800 pixels, which leaves a strip to the right of the
    // last one that is sampled further down.
    for (int c = 0; c < 5; ++c)
        g.view.setColumnWidth(c, 120);
    GridColors colors;
    colors.oddRow = colorFromVcl(VclColor::clWhite);
    colors.evenRow = colorFromVcl(15395562);
    colors.filterRow = colorFromVcl(13828095);
    colors.header = colorFromVcl(VclColor::clMaroon);
    colors.headerText = colorFromVcl(VclColor::clWhite);
    colors.selection = colorFromVcl(VclColor::clNavy);
    colors.selectionText = colorFromVcl(VclColor::clWhite);
    g.view.setColors(colors);
    QVERIFY(g.show());
    // Without a current cell no focus mark is drawn that could change the sampled pixels.
    g.view.selectionModel()->clearCurrentIndex();
    g.view.selectRow(3);

    const QImage rows = g.view.viewport()->grab().toImage();
    // Five pixels from the right edge of the first column, away from its short text at the left,
    // so the sample hits background.
    const int x = 120 - 5;
    auto rowPixel = [&](int row) {
        return QColor(rows.pixel(x, g.view.rowViewportPosition(row) + g.view.rowHeight(row) / 2));
    };
    // Odd and even count from one: row 0 is the first and takes the odd colour, row 1 the even
    // one. The selected row 3 shows the selection colour instead of its stripe.
    QCOMPARE(rowPixel(0), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(rowPixel(1), QColor(0xEA, 0xEA, 0xEA));
    QCOMPARE(rowPixel(2), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(rowPixel(3), QColor(0, 0, 0x80));

    GridHeader *h = g.view.gridHeader();
    const QImage header = h->viewport()->grab().toImage();
    const int beyond = h->viewport()->width() - 40; // right of the last column
    // The filter row's colour has to run on across the empty part of the header, where there is no
    // column and no editor.
    QCOMPARE(QColor(header.pixel(beyond, h->captionHeight() + h->filterRowHeight() / 2)),
             QColor(0xFF, 0xFF, 0xD2));
}

// A column's own background wins over the striped rows; its title takes its colour and
// alignment.
void TstGridView::columnStylesArePainted()
{
    Grid g(10);
    for (int c = 0; c < 5; ++c)
        g.view.setColumnWidth(c, 120);
    GridColors colors;
    colors.oddRow = colorFromVcl(VclColor::clWhite);
    colors.evenRow = colorFromVcl(15395562);
    colors.header = colorFromVcl(VclColor::clNavy);
    colors.headerText = colorFromVcl(VclColor::clWhite);
    g.view.setColors(colors);
    GridColumnStyle cyan;
    // Blue is in the highest byte here as well, so 0xFFFF80 is red 80, green FF, blue FF, the
    // light cyan expected below.
    cyan.background = colorFromVcl(0xFFFF80);
    // Written in small letters on purpose: the style has to find the field KODU regardless of
    // case.
    g.view.setColumnStyle(u"kodu"_s, cyan);
    GridColumnStyle title;
    title.titleText = colorFromVcl(VclColor::clYellow);
    title.titleAlignment = Qt::AlignRight | Qt::AlignVCenter;
    g.view.setColumnStyle(u"BAKIYE"_s, title);
    QVERIFY(g.show());
    g.view.selectionModel()->clearCurrentIndex();
    g.view.clearSelection();

    const QImage rows = g.view.viewport()->grab().toImage();
    auto pixel = [&](int column, int row) {
        return QColor(rows.pixel(g.view.columnViewportPosition(column) + 115,
                                 g.view.rowViewportPosition(row) + g.view.rowHeight(row) / 2));
    };
    // One odd and one even row, to show that the column's background covers both stripes.
    for (int row : {0, 1})
        QCOMPARE(pixel(0, row), QColor(0x80, 0xFF, 0xFF));
    QCOMPARE(pixel(1, 1), QColor(0xEA, 0xEA, 0xEA));

    // The yellow caption stands in the right half of its section, the others are white.
    GridHeader *h = g.view.gridHeader();
    const QImage header = h->viewport()->grab().toImage();
    // Counts the yellowish pixels of a caption between two distances from the left edge of its
    // section. The limits are loose because smoothed letter edges blend with the navy behind them.
    auto yellowIn = [&](int column, int from, int to) {
        int n = 0;
        const int left = h->sectionViewportPosition(column);
        for (int x = left + from; x < left + to; ++x)
            for (int y = 0; y < h->captionHeight(); ++y) {
                const QColor c(header.pixel(x, y));
                n += c.red() > 180 && c.green() > 180 && c.blue() < 90;
            }
        return n;
    };
    QVERIFY(yellowIn(2, 60, 120) > 0);
    // Nothing yellow in the first 50 of 120 pixels: the caption has moved to the right and is not
    // merely painted twice or centred.
    QCOMPARE(yellowIn(2, 0, 50), 0);
    QCOMPARE(yellowIn(1, 0, 120), 0);
}

// The grid paints its plain cells itself, faster than the style: the same pixels as the
// style's own painting, for left and right aligned, elided, selected and mark-up-like texts.
void TstGridView::cellsArePaintedAsTheStylePaintsThem()
{
    Grid g(8);
    for (int c = 0; c < 5; ++c)
        g.view.setColumnWidth(c, 110);
    // Too long for 110 pixels, so it has to be elided at the same place by both painters. The next
    // text looks like mark-up but must appear as written.
    g.model.texts.insert({1, u"ADI"_s}, u"ÇOK UZUN BİR CARİ UNVANI, SATIRA SIĞMAYAN"_s);
    g.model.texts.insert({2, u"ADI"_s}, u"<b>kalın değil</b>"_s);
    g.model.texts.insert({4, u"KODU"_s}, u"ğüşiöç ĞÜŞİÖÇ"_s);
    QVERIFY(g.show());
    g.view.selectionModel()->clearCurrentIndex();
    // The selected row is the one with the mark-up-like text, so selection colours are compared as
    // well.
    g.view.selectRow(2);
    const QImage own = g.view.viewport()->grab().toImage();
    // The view is made its parent because setItemDelegate does not take ownership.
    auto *style = new QStyledItemDelegate(&g.view);
    g.view.setItemDelegate(style);
    const QImage styled = g.view.viewport()->grab().toImage();
    // The sizes must agree first: the loop below takes its bounds from one image and reads pixels
    // from both.
    QCOMPARE(own.size(), styled.size());
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (own.pixel(x, y) != styled.pixel(x, y))
                QFAIL(qPrintable(u"pixel %1,%2 differs"_s.arg(x).arg(y)));

    // The cells above went through the grid's own painter; what it does not paint is left to
    // the style.
    QStyleOptionViewItem cell;
    cell.initFrom(&g.view);
    cell.state &= ~QStyle::State_HasFocus; // the view's focus, not the cell's
    cell.widget = &g.view;
    // Display text is the one feature set, as in a plain cell. The copies below each change one
    // thing from this base, so a refusal can be put down to that change.
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.text = u"K000001"_s;
    QVERIFY(GridCellPainter::canPaint(cell));
    // Line breaks and tabs need a real text layout, so such a cell is refused and goes to the
    // style.
    for (const QString &text : {u"iki\nsatır"_s, u"sekme\tli"_s}) {
        QStyleOptionViewItem lines = cell;
        lines.text = text;
        QVERIFY(!GridCellPainter::canPaint(lines));
    }
    QStyleOptionViewItem focused = cell;
    focused.state |= QStyle::State_HasFocus;
    QVERIFY(!GridCellPainter::canPaint(focused));
    QStyleOptionViewItem icon = cell;
    icon.features |= QStyleOptionViewItem::HasDecoration;
    QVERIFY(!GridCellPainter::canPaint(icon));
}

// The header's measure of its captions is kept between layouts, and taken again when a
// caption, the font or the shown columns change.
void TstGridView::headerFollowsItsCaptions()
{
    Grid g(5);
    QVERIFY(g.show());
    GridHeader *h = g.view.gridHeader();
    const int oneLine = h->captionHeight();
    QVERIFY(oneLine > 0);
    QList<Field> fields = standardFields();
    // The line break makes this caption two lines high, and the tallest shown caption sets the
    // height for all.
    fields[1].caption = u"İki\nSatır"_s;
    g.model.requery(fields);
    QTRY_VERIFY(h->captionHeight() > oneLine);
    const int twoLines = h->captionHeight();
    g.view.setColumnVisible(1, false);
    // The hidden column's caption no longer counts, so the height falls back to one line although
    // the caption still exists.
    QTRY_COMPARE(h->captionHeight(), oneLine);
    g.view.setColumnVisible(1, true);
    QTRY_COMPARE(h->captionHeight(), twoLines);
    QFont big = h->font();
    big.setPointSize(big.pointSize() * 2);
    h->setFont(big);
    QTRY_VERIFY(h->captionHeight() > twoLines);
    g.model.requery(standardFields());
    // The captions are on one line again but the doubled font stays, so the height is compared
    // with twice the earlier two-line height and not with the first one.
    QTRY_VERIFY(h->captionHeight() < twoLines * 2);
}

void TstGridView::maskedColumnIsTypedThroughItsMask_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("digits fill the day, month and year") << "05012026" << "05.01.2026";
    // A line edit with a mask still returns the separators when nothing is typed, here two dots.
    // An empty cell must not end up holding those.
    QTest::newRow("a mask left blank is an empty cell") << "" << "";
    // clang-format on
}

void TstGridView::maskedColumnIsTypedThroughItsMask()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    GridView view;
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({u"TARIH"_s, u"ADI"_s});
    model.setData(model.index(0, 0), u"01.02.2020"_s);
    view.setModel(&model);
    view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    GridColumnStyle date;
    // In Qt's masks a 0 is a digit that may be left out, and the part behind the semicolon is the
    // character shown for a blank. The dots are part of the mask, so the user types eight digits
    // at most.
    date.inputMask = u"00.00.0000;_"_s;
    // The model gives no field names, only header labels, so the style has to find its column by
    // the label.
    view.setColumnStyle(u"TARIH"_s, date);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->inputMask(), u"00.00.0000;_"_s);
    QCOMPARE(editor->text(), u"01.02.2020"_s);
    // Clears the old date first, so that the digits typed next start at the first place of the
    // mask.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(model.data(model.index(0, 0)).toString(), stored);
    // The other column keeps the ordinary editor.
    view.setCurrentIndex(model.index(0, 1));
    QTest::keyClick(&view, Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && editor->inputMask().isEmpty());
}

void TstGridView::scriptedRows()
{
    GridView view;
    LinesModel lines;
    view.setModel(&lines);
    // Scripts reach the grid through this interface, so the view itself has to offer it, whatever
    // its model is.
    ScriptableGrid *grid = dynamic_cast<ScriptableGrid *>(&view);
    QVERIFY(grid);
    // Without a handler the model takes the rows.
    QVERIFY(grid->appendScriptedRow({{"KODU", "120"}}));
    QCOMPARE(lines.lines.size(), 1);

    QList<QVariantMap> handled;
    // Once set, the handler takes the place of the model, and its answer is passed back to the
    // caller: true for a row with KODU, false for one without.
    view.setScriptedRowHandler([&](const QVariantMap &row) {
        handled << row;
        return row.contains("KODU");
    });
    QVERIFY(grid->appendScriptedRow({{"KODU", "320"}, {"TUTAR", 5}}));
    QVERIFY(!grid->appendScriptedRow({{"TUTAR", 5}}));
    QCOMPARE(handled.size(), 2);
    QCOMPARE(handled.at(0).value("KODU").toString(), u"320"_s);
    // Still the one row from before the handler was set: neither the accepted nor the refused row
    // went on to the model.
    QCOMPARE(lines.lines.size(), 1);

    GridView bare;
    QStandardItemModel plain;
    bare.setModel(&plain);
    // No handler, and a model that cannot take scripted rows: the call reports failure to its
    // caller.
    QVERIFY(!dynamic_cast<ScriptableGrid *>(&bare)->appendScriptedRow({{"KODU", "1"}}));
}

// Builds main() with a QApplication and runs the slots. The class declaration is all it needs, so
// slots may be defined below it.
QTEST_MAIN(TstGridView)
// Space on a check-box cell toggles it as a click on the box would: a checkable cell always,
// a boolean field's cell only where the grid is typed into; any other cell is not touched.
void TstGridView::spaceTogglesCheckCells()
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({u"Adı"_s, u"Seçili"_s, u"Aktif"_s});
    // Marks the column as boolean through its header. The cell itself is not checkable and holds a
    // plain number, which makes it the second kind of check cell tested here.
    model.setHeaderData(2, Qt::Horizontal, int(ColumnType::Boolean), GridRole::FieldType);
    model.setItem(0, 0, new QStandardItem(u"a"_s));
    auto *check = new QStandardItem;
    check->setCheckable(true);
    check->setCheckState(Qt::Unchecked);
    model.setItem(0, 1, check);
    auto *flag = new QStandardItem;
    flag->setData(0, Qt::EditRole);
    model.setItem(0, 2, flag);
    GridView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    const auto spaceOn = [&](int column) {
        view.setCurrentIndex(model.index(0, column));
        QTest::keyClick(&view, Qt::Key_Space);
    };
    spaceOn(1);
    QCOMPARE(check->checkState(), Qt::Checked);
    spaceOn(1);
    QCOMPARE(check->checkState(), Qt::Unchecked);
    // Without editing the boolean value is just shown, so Space must leave it at 0.
    spaceOn(2); // a list that is not typed into
    QCOMPARE(flag->data(Qt::EditRole).toInt(), 0);
    spaceOn(0);
    QCOMPARE(model.item(0, 0)->text(), u"a"_s);

    // With AnyKeyPressed a Space would normally open an editor in the cell. The toggle has to come
    // first, which is why isEditing is checked below.
    view.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    spaceOn(2);
    QCOMPARE(flag->data(Qt::EditRole).toInt(), 1);
    QVERIFY(!view.isEditing());
    spaceOn(2);
    QCOMPARE(flag->data(Qt::EditRole).toInt(), 0);
}

void TstGridView::tabLeavesAListButMovesInATypedGrid_data()
{
    QTest::addColumn<bool>("typedInto");
    QTest::newRow("list only read") << false;
    QTest::newRow("grid typed into") << true;
}

void TstGridView::tabLeavesAListButMovesInATypedGrid()
{
    QFETCH(bool, typedInto);
    QStandardItemModel model(2, 2);
    QWidget dialog;
    // Tab follows the order in which the children are created: field, grid, button.
    auto *field = new QLineEdit(&dialog);
    auto *view = new GridView(&dialog);
    auto *button = new QPushButton(u"Tamam"_s, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(view);
    layout->addWidget(button);
    view->setModel(&model);
    view->setEditTriggers(typedInto ? QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    view->setCurrentIndex(model.index(0, 0));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The first field has the focus when the dialog opens, so one Tab is enough to reach the grid.
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    if (typedInto) {
        QCOMPARE(QApplication::focusWidget(), view);
        // In a typed grid Tab walks the cells, from column 0 to column 1, and the focus stays in
        // the view.
        QCOMPARE(view->currentIndex(), model.index(0, 1));
    } else {
        QCOMPARE(QApplication::focusWidget(), button);
        // Leaving a list by Tab does not move its current cell, so Shift+Tab comes back to the
        // same row.
        QCOMPARE(view->currentIndex(), model.index(0, 0));
        QTest::keyClick(button, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), view);
    }
}

void TstGridView::focusWithoutACellIsFramed_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("typedInto");
    QTest::addColumn<bool>("tabbedInto"); // from the field before it
    QTest::addColumn<bool>("framed");
    QTest::newRow("an empty list with the focus") << 0 << false << true << true;
    QTest::newRow("an empty typed grid with the focus") << 0 << true << true << true;
    QTest::newRow("an empty list without the focus") << 0 << false << false << false;
    // With rows, coming in by Tab gives the grid a current cell. That marks where the focus is,
    // and the frame would say it twice.
    QTest::newRow("a list with rows: its row is marked") << 3 << false << true << false;
}

// A grid reached by the keys with no current cell to mark (it has no rows) is framed in the
// colour of a focused cell, all round; one that is not focused, or that marks its row, is not.
void TstGridView::focusWithoutACellIsFramed()
{
    QFETCH(int, rows);
    QFETCH(bool, typedInto);
    QFETCH(bool, tabbedInto);
    QFETCH(bool, framed);
    QStandardItemModel model(rows, 2);
    QWidget dialog;
    auto *field = new QLineEdit(&dialog);
    auto *view = new GridView(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(view);
    view->setModel(&model);
    view->setEditTriggers(typedInto ? QAbstractItemView::AllEditTriggers
                                    : QAbstractItemView::NoEditTriggers);
    dialog.resize(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (tabbedInto) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
    }
    QCOMPARE(view->isShowingFocusFrame(), framed);
    const QImage shown = view->viewport()->grab().toImage();
    // The frame uses the active highlight colour of the palette, so it is looked up there and not
    // written as a fixed value.
    const QColor mark = view->palette().color(QPalette::Active, QPalette::Highlight);
    const int bottom = shown.height() - 1;
    const int right = shown.width() - 1;
    // Along the four sides, below the rows.
    for (const QPoint at : {QPoint(0, bottom - 4), QPoint(right, bottom - 4),
                            QPoint(right / 2, bottom), QPoint(right / 2, 0)}) {
        if (rows > 0 && at.y() == 0)
            continue; // the first row is there
        // Works both ways: a framed grid has the colour at every sampled point, and one without a
        // frame has it at none of them.
        QCOMPARE(QColor(shown.pixel(at)) == mark, framed);
    }
    // Leaving it takes the frame away.
    if (framed) {
        QTest::keyClick(view, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!view->isShowingFocusFrame());
        QVERIFY(QColor(view->viewport()->grab().toImage().pixel(0, bottom - 4)) != mark);
    }
}

void TstGridView::typedRowKeepsItsColumnColours_data()
{
    QTest::addColumn<bool>("typedInto");
    QTest::newRow("the row being typed") << true;
    QTest::newRow("a list's chosen row") << false;
}

// In a grid typed into, the current row keeps its coloured columns (its other cells show the
// selection) and a coloured cell's editor is in its column's colour; a list's chosen row is
// the selection's colour all along.
void TstGridView::typedRowKeepsItsColumnColours()
{
    QFETCH(bool, typedInto);
    // All cells hold empty text, so a pixel taken from the middle of a cell is always background.
    QStandardItemModel model(4, 3);
    model.setHorizontalHeaderLabels({u"KODU"_s, u"ADI"_s, u"BAKIYE"_s});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QString()));
    // Used for its view and its way of showing it; its own empty model is replaced by the one
    // above.
    Grid g(0);
    GridView &view = g.view;
    view.setModel(&model);
    for (int c = 0; c < 3; ++c)
        view.setColumnWidth(c, 120);
    GridColors colors;
    colors.selection = colorFromVcl(VclColor::clNavy);
    view.setColors(colors);
    const QColor cyan = colorFromVcl(0xFFFF80);
    GridColumnStyle calculated;
    calculated.background = cyan;
    view.setColumnStyle(u"KODU"_s, calculated);
    view.setEditTriggers(typedInto ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
    QVERIFY(g.show());
    view.selectRow(2);
    // NoUpdate moves the current cell to the last column without touching the selection. The
    // coloured cell is then selected but not current, and no focus mark falls on the sampled
    // columns.
    view.selectionModel()->setCurrentIndex(model.index(2, 2), QItemSelectionModel::NoUpdate);
    const QImage rows = view.viewport()->grab().toImage();
    auto pixel = [&](int column, int row) {
        return QColor(rows.pixel(view.columnViewportPosition(column) + 60,
                                 view.rowViewportPosition(row) + view.rowHeight(row) / 2));
    };
    const QColor navy(0, 0, 0x80);
    // The one pixel that differs between the two cases: cyan while the row is typed into, navy as
    // part of a list's chosen row.
    QCOMPARE(pixel(0, 2), typedInto ? cyan : navy);
    QCOMPARE(pixel(1, 2), navy);
    // A row outside the selection shows the column's colour in either case.
    QCOMPARE(pixel(0, 1), cyan);
    if (!typedInto)
        return;
    // Typed into: the editor of the coloured cell keeps the colour.
    view.setCurrentIndex(model.index(2, 0));
    QTest::keyClick(&view, Qt::Key_F2);
    QVERIFY(view.isEditing());
    QWidget *editor = view.indexWidget(model.index(2, 0));
    // Should the view not give the editor by its index, the focused widget is taken; the next
    // check makes sure that it lies inside the viewport.
    if (!editor)
        editor = QApplication::focusWidget();
    QVERIFY(editor && view.viewport()->isAncestorOf(editor));
    const QImage typing = editor->grab().toImage();
    // Near the right edge, away from the text cursor, which stands at the left in an empty editor.
    QCOMPARE(QColor(typing.pixel(typing.width() - 3, typing.height() / 2)), cyan);
}

void TstGridView::requeriedGridIsEnteredOnItsFirstCell_data()
{
    // Some models announce a requery as a reset, others as rows going and coming. The view loses
    // its current cell through different signals in the two cases, so both are tried.
    QTest::addColumn<bool>("asRows"); // the requery announced as rows removed and added
    QTest::addColumn<int>("rows");    // after the requery
    QTest::newRow("reset") << false << 3;
    QTest::newRow("rows removed and added") << true << 3;
    QTest::newRow("rows removed and added, fewer") << true << 1;
}

// A requery removes the rows the user was on: coming back by Tab, the grid is on its first
// cell, whether the model was reset or told of its rows.
void TstGridView::requeriedGridIsEnteredOnItsFirstCell()
{
    QFETCH(bool, asRows);
    QFETCH(int, rows);
    QStandardItemModel model(3, 2);
    QWidget dialog;
    auto *field = new QLineEdit(&dialog);
    auto *view = new GridView(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(view);
    view->setModel(&model);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    // Entered on cell 0,0, then down and right: 1,1 is a place that can be told from the first
    // cell after the requery.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->currentIndex(), model.index(1, 1));
    QTest::keyClick(view, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), field);

    if (asRows) {
        model.removeRows(0, model.rowCount());
        model.insertRows(0, rows);
    } else {
        // clear() drops the columns along with the rows, so both counts have to be set again.
        model.clear();
        model.setColumnCount(2);
        model.setRowCount(rows);
    }
    // The old cell is gone and no other has been chosen yet; that happens when the focus comes
    // back.
    QVERIFY(!view->currentIndex().isValid());
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex(), model.index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    // With three rows Down goes from row 0 to row 1. With a single row there is nowhere to go and
    // the first cell stays current.
    QCOMPARE(view->currentIndex(), model.index(rows > 1 ? 1 : 0, 0));
}

#include "tst_gridview.moc"
