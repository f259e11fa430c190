/*
 * Presents the records of a dataset to Qt views as a table and, in the editing subclass, turns
 * typed cells back into dataset changes. Dataset signals drive the model: a reset either rebuilds
 * it or, when the headings are unchanged, announces just the difference in rows, while inserts,
 * removals and fetched blocks move a row count kept here. That count says what the views have been
 * told, not what the dataset holds at the moment, so it changes between Qt's begin and end calls.
 * An edit passes from setData through storedValue to writeCell and runChange, which posts it or
 * cancels the dataset.
 */
#include "TDDSetModel.h"

#include <algorithm>

#include "db/SqlConnection.h"

#include <cmath>

#include <QCoreApplication>
#include <QScopeGuard>

#include "FieldCaptions.h"
#include "grid/GridRoles.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// A column the window gave no caption of its own is headed by the shared one.
QString headingOf(const QString &caption, const QString &field)
{
    // A caption equal to the field name counts as no caption: "QTY" on field "QTY" gets the shared
    // heading, while "Quantity" is kept as given.
    return caption.isEmpty() || caption == field ? FieldCaptions::of(field) : caption;
}

} // namespace

TDDSetModel::TDDSetModel(TDDSet *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataset)
{
    // The dataset passed in must not be null here. It is held through a QPointer, so if it is
    // destroyed later the other methods find null and answer with empty results.
    connect(m_ds, &TDDSet::dataReset, this, &TDDSetModel::onReset);
    connect(m_ds, &TDDSet::rowsFetched, this, &TDDSetModel::onRowsFetched);
    connect(m_ds, &TDDSet::rowChanged, this, [this](int row) {
        // With no columns the right-hand index would be at column -1 and invalid, so nothing is
        // emitted.
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(m_ds, &TDDSet::rowInserted, this, [this](int row) {
        // A row equal to m_rows is a valid append at the end. Anything beyond it means the
        // announced count no longer matches the dataset, and onReset counts again.
        if (row < 0 || row > m_rows)
            return onReset();
        // Qt needs the count to change between the begin and end calls, because views and proxies
        // read rowCount as soon as the end call signals them.
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(m_ds, &TDDSet::rowRemoved, this, [this](int row) {
        if (row < 0 || row >= m_rows)
            return onReset();
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    });
    // Virtual calls made from this constructor reach the base versions of rowsReset, extraRows and
    // rowCount, so a subclass has to set up its own extra row afterwards.
    onReset();
}

void TDDSetModel::refreshColumns()
{
    onReset();
}

void TDDSetModel::setColumns(QList<Column> columns)
{
    // An unchanged list still goes through onReset, which can keep the header and the views'
    // layout.
    if (columns == m_chosen)
        return onReset();
    // Other columns are announced by a reset, whether the dataset is open or not.
    m_chosen = std::move(columns);
    resetModel(shownColumns());
}

// Gives the field index behind each column. Four fields with the second one hidden give 0, 2, 3. A
// chosen list keeps one entry per chosen column even when closed, with -1 for each, so positions
// here match positions in m_chosen.
QVector<int> TDDSetModel::shownColumns() const
{
    const bool active = m_ds && m_ds->Active();
    QVector<int> columns;
    if (!m_chosen.isEmpty()) {
        for (const Column &c : std::as_const(m_chosen))
            columns.append(active ? m_ds->FieldIndex(c.field) : -1);
    } else if (active) {
        for (int i = 0; i < m_ds->FieldCount(); ++i)
            if (m_ds->Fields(i).Visible)
                columns.append(i);
    }
    return columns;
}

void TDDSetModel::onReset()
{
    const bool active = m_ds && m_ds->Active();
    if (m_ds && !active && !m_columns.isEmpty()) {
        // A closed dataset keeps the columns the views were told: only its rows go, which a
        // view takes without laying out its columns, filter cells and widths again as it does
        // after a reset. A requery closes and reopens with the same columns.
        announceRows(0);
        return;
    }
    const QVector<int> columns = shownColumns();
    // Headings are compared, not field indexes, so a query that returns the same columns at other
    // positions still keeps the header.
    if (active && !m_columns.isEmpty() && headingsOf(columns) == m_headings) {
        // The same columns over other rows: the rows are announced, the header stays.
        m_columns = columns;
        announceRows(m_ds->FetchedCount());
        return;
    }
    resetModel(columns);
}

// The full rebuild, after which views lay out their columns again. rowsReset runs after m_rows is
// set and before endResetModel, so a subclass's extra row is already counted when the views read
// the model again.
void TDDSetModel::resetModel(const QVector<int> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_headings = headingsOf(columns);
    m_rows = m_ds && m_ds->Active() ? m_ds->FetchedCount() : 0;
    rowsReset();
    endResetModel();
}

// Takes the views from the announced row count to the new one without a model reset. With 51 rows
// announced and 30 to show, rows 30 to 50 are removed and rows 0 to 29 repainted; with 0 announced
// and 30 to show, rows 0 to 29 are inserted.
void TDDSetModel::announceRows(int stored)
{
    // rowCount is virtual and includes a subclass's extra row as announced, while extraRows gives
    // the dataset's present state. The difference therefore covers an inserted record that has
    // come or gone.
    const int before = rowCount();
    const int after = stored + extraRows();
    // A view that asks for more rows while these are announced asks again afterwards.
    m_fetching = true;
    const auto fetched = qScopeGuard([this] { m_fetching = false; });
    if (after < before)
        beginRemoveRows({}, after, before - 1);
    else if (after > before)
        beginInsertRows({}, before, after - 1);
    // Both parts of the count, the stored rows and the subclass's extra row, must change before
    // the end call, or rowCount would disagree with the range just announced.
    m_rows = stored;
    rowsReset();
    if (after < before)
        endRemoveRows();
    else if (after > before)
        endInsertRows();
    // Rows present both before and after may hold other records now, so they are repainted. When
    // either count is zero there are none.
    const int kept = std::min(before, after);
    if (kept > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(kept - 1, int(m_columns.size()) - 1));
}

// Describes columns in the form onReset compares. A list chosen while the dataset is closed is
// described as unsortable text, so opening it with a matching data field changes the headings and
// leads to a full reset.
QList<TDDSetModel::Heading> TDDSetModel::headingsOf(const QVector<int> &columns) const
{
    QList<Heading> out;
    out.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const int f = columns.at(i);
        const TField *field = f >= 0 && m_ds && f < m_ds->FieldCount() ? &m_ds->Fields(f) : nullptr;
        Heading h;
        // The chosen list goes first, so a column keeps its name and caption even when its index
        // is -1 and no field stands behind it.
        if (!m_chosen.isEmpty() && i < m_chosen.size()) {
            h.field = m_chosen.at(i).field;
            h.caption = headingOf(m_chosen.at(i).caption, h.field);
        } else if (field) {
            h.field = field->FieldName;
            h.caption = headingOf(field->DisplayLabel, field->FieldName);
        }
        h.type = int(field ? field->DataType : ColumnType::Text);
        h.sortable = field && field->Kind == FieldKind::Data;
        out.append(h);
    }
    return out;
}

void TDDSetModel::onRowsFetched(int first, int last)
{
    // fetchMore announces its own rows; rows read by the dataset itself (Last, Locate) are
    // announced here.
    if (m_fetching)
        return;
    // Fetched rows must continue exactly where the announced ones end: with 100 announced, a block
    // 100 to 149 raises m_rows to 150. A gap or overlap cannot be told as one insertion, so the
    // rows are counted again.
    if (first != m_rows)
        return onReset();
    beginInsertRows({}, first, last);
    m_rows = last + 1;
    endInsertRows();
}

int TDDSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

// With a chosen list the answer is the position in that list, whether or not the dataset is open,
// and the names are compared without regard to case. Otherwise the name is looked up as a field,
// and a hidden field gives -1.
int TDDSetModel::columnOfField(const QString &fieldName) const
{
    for (int i = 0; i < m_chosen.size(); ++i)
        if (m_chosen.at(i).field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    if (!m_ds || !m_chosen.isEmpty())
        return -1;
    const int f = m_ds->FieldIndex(fieldName);
    return f < 0 ? -1 : int(m_columns.indexOf(f));
}

int TDDSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDDSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Tries the date pattern first, then the number pattern, then the default for the type. A value
// that a pattern cannot take falls through to the next step instead of showing blank.
QString TDDSetModel::displayText(const TField &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (!field.DisplayFormat.isEmpty() &&
        (field.DataType == ColumnType::Date || field.DataType == ColumnType::DateTime)) {
        // A plain date becomes midnight of that day, so a pattern with a time part shows zeros for
        // it.
        const QDateTime t =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (t.isValid())
            return t.toString(field.DisplayFormat);
    }
    // Booleans skip the number pattern so that they reach the yes or no words below. The test is
    // on the value, so a text field that has a pattern and holds digits is formatted as a number
    // too.
    if (!field.DisplayFormat.isEmpty() && field.DataType != ColumnType::Boolean) {
        bool number = false;
        const double d = value.toDouble(&number);
        if (number)
            return WorkstationLocale::numberText(d, field.DisplayFormat);
    }
    switch (field.DataType) {
    case ColumnType::Money: return WorkstationLocale::locale().toString(value.toDouble(), 'f', 2);
    case ColumnType::Boolean: return value.toLongLong() != 0 ? u"Evet"_s : u"Hayır"_s;
    default: return TField::TextOf(value, field.DataType);
    }
}

// Cell texts are read through this virtual method, which lets the editing model substitute unsaved
// values without repeating data().
QVariant TDDSetModel::valueAt(int row, int field) const
{
    return m_ds ? m_ds->ValueAt(row, field) : QVariant();
}

QVariant TDDSetModel::data(const QModelIndex &index, int role) const
{
    // rowCount here is the virtual one, so a subclass's extra row passes this check and its
    // valueAt supplies the values.
    if (!m_ds || !m_ds->Active() || !index.isValid() || index.row() >= rowCount())
        return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return {};
    const TField &field = m_ds->Fields(f);
    switch (role) {
    case Qt::DisplayRole: return displayText(field, valueAt(index.row(), f));
    case Qt::EditRole: return valueAt(index.row(), f);
    case Qt::TextAlignmentRole:
        return field.IsNumeric() && field.DataType != ColumnType::Boolean
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // The callback runs for every background request, so once per cell painted rather than
        // once per row. It should stay cheap.
        const QColor c = m_rowColor ? m_rowColor(index.row()) : QColor();
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default: return {};
    }
}

// Answers from three sources in turn: the remembered headings while the dataset is closed, the
// chosen list, then the field itself. Roles none of them handles go to the Qt base class.
QVariant TDDSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_ds)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_ds->Active() && section >= 0 && section < m_headings.size()) {
        // A closed dataset's columns are those the views were told.
        const Heading &h = m_headings.at(section);
        switch (role) {
        case Qt::DisplayRole: return h.caption;
        case GridRole::FieldName: return h.field;
        case GridRole::FieldType: return h.type;
        case GridRole::Sortable: return h.sortable;
        default: return QAbstractTableModel::headerData(section, orientation, role);
        }
    }
    const int f = fieldOfColumn(section);
    if (!m_chosen.isEmpty() && section >= 0 && section < m_chosen.size()) {
        // A chosen column is known by its name and caption even while the dataset lacks it.
        const Column &c = m_chosen.at(section);
        switch (role) {
        case Qt::DisplayRole: return headingOf(c.caption, c.field);
        case GridRole::FieldName: return c.field;
        case GridRole::FieldType: return int(f >= 0 ? m_ds->Fields(f).DataType : ColumnType::Text);
        case GridRole::Sortable: return f >= 0 && m_ds->Fields(f).Kind == FieldKind::Data;
        default: return QAbstractTableModel::headerData(section, orientation, role);
        }
    }
    if (f < 0 || !m_ds->Active())
        return {};
    const TField &field = m_ds->Fields(f);
    switch (role) {
    case Qt::DisplayRole: return headingOf(field.DisplayLabel, field.FieldName);
    case GridRole::FieldName: return field.FieldName;
    case GridRole::FieldType: return int(field.DataType);
    case GridRole::Sortable: return field.Kind == FieldKind::Data;
    default: return QAbstractTableModel::headerData(section, orientation, role);
    }
}

bool TDDSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->Active() && !m_ds->FetchedAll();
}

void TDDSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_ds || m_fetching)
        return; // a view may ask again while this fetch announces its rows
    const int before = m_ds->FetchedCount();
    // While the flag is up, onRowsFetched ignores the dataset's own signal for this block;
    // otherwise the same rows would be announced twice.
    m_fetching = true;
    m_ds->FetchMore(m_ds->FetchBlock);
    m_fetching = false;
    const int after = m_ds->FetchedCount();
    // The fetch may bring fewer rows than asked, or none, so the range comes from the counts:
    // going from 200 to 250 announces rows 200 to 249. The flag goes up again because a view may
    // ask for more rows from inside the announcement.
    if (after > before) {
        m_fetching = true;
        beginInsertRows({}, before, after - 1);
        m_rows = after;
        endInsertRows();
        m_fetching = false;
    }
}

// ----------------------------------------------------------------------------- TDDSetEditModel

namespace {

// Invalid, null and empty string all count as empty. Zero and a string of spaces do not.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Null against an empty string is no change, while null against 0 is one.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isEmptyValue(a) || isEmptyValue(b))
        return isEmptyValue(a) == isEmptyValue(b);
    return a == b;
}

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// Through the prompt service, as the dataset reports, so that the model needs no shared module.
void showUserError(const QString &text)
{
    PromptService::current().box(PromptService::BoxKind::Error, QCoreApplication::applicationName(),
                                 text);
}

} // namespace

TDDSetEditModel::TDDSetEditModel(TDDSet *dataset, QObject *parent) : TDDSetModel(dataset, parent)
{
    // The base constructor could not reach this class's rowsReset, so a dataset that is already
    // inserting is picked up here, before its signals are connected.
    m_appended = dataset->Active() && dataset->State() == DataSetState::Insert;
    connect(dataset, &TDDSet::stateChanged, this, &TDDSetEditModel::onStateChanged);
    // The record being inserted is no stored row: the dataset names it -1.
    connect(dataset, &TDDSet::rowChanged, this, [this](int row) {
        if (row < 0 && m_appended && columnCount() > 0) {
            // The base count is also the index of the extra row: with 20 stored rows, the record
            // being inserted is row 20.
            const int at = TDDSetModel::rowCount();
            emit dataChanged(index(at, 0), index(at, columnCount() - 1));
        }
    });
}

void TDDSetEditModel::rowsReset()
{
    m_appended = extraRows() > 0;
}

// Reads the dataset's live state, whereas m_appended records what the views were told. The two may
// differ until rowsReset or onStateChanged brings them together.
int TDDSetEditModel::extraRows() const
{
    return dataset() && dataset()->Active() && dataset()->State() == DataSetState::Insert ? 1 : 0;
}

void TDDSetEditModel::onStateChanged(DataSetState state)
{
    const bool inserting = state == DataSetState::Insert;
    // A reset may already have announced or dropped the extra row. Announcing it twice would break
    // the views' row count.
    if (inserting == m_appended)
        return;
    const int at = TDDSetModel::rowCount();
    if (inserting) {
        beginInsertRows({}, at, at);
        m_appended = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        m_appended = false;
        endRemoveRows();
    }
}

bool TDDSetEditModel::isAppendedRow(int row) const
{
    return m_appended && row == TDDSetModel::rowCount();
}

bool TDDSetEditModel::isBufferedRow(int row) const
{
    // In edit state the buffer belongs to the dataset's current record, so other rows still show
    // their stored values.
    const TDDSet *ds = dataset();
    return isAppendedRow(row) || (ds && ds->State() == DataSetState::Edit && row == ds->RecNo());
}

QVariant TDDSetEditModel::valueAt(int row, int field) const
{
    // The fields hold the unsaved values of the record being changed; the stored row would still
    // show the old ones, and the appended row has no stored values at all.
    if (isBufferedRow(row))
        return dataset()->Fields(field).Value();
    return TDDSetModel::valueAt(row, field);
}

int TDDSetEditModel::rowCount(const QModelIndex &parent) const
{
    // Uses the announced flag rather than the dataset's state, so that the count changes only
    // inside a begin and end pair.
    return parent.isValid() ? 0 : TDDSetModel::rowCount(parent) + (m_appended ? 1 : 0);
}

void TDDSetEditModel::refresh()
{
    const TDDSet *ds = dataset();
    // The count the dataset would give now, compared with the announced one: 20 fetched rows and
    // an insert in progress make 21.
    const int rows =
        ds && ds->Active() ? ds->FetchedCount() + (ds->State() == DataSetState::Insert ? 1 : 0) : 0;
    if (rows != rowCount()) {
        refreshColumns();
        return;
    }
    // A change of values only repaints, so that an editor being committed keeps its place.
    if (rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

QVariant TDDSetEditModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::EditRole && dataset() && dataset()->Active() && index.isValid() &&
        index.row() < rowCount()) {
        const int f = fieldOfColumn(index.column());
        if (f >= 0 && dataset()->Fields(f).IsNumeric() &&
            dataset()->Fields(f).DataType != ColumnType::Boolean) {
            // Null becomes an empty text, not "0", so that opening and leaving an empty cell does
            // not turn it into a number.
            const QVariant value = valueAt(index.row(), f);
            return value.isNull() || !value.isValid()
                       ? QString()
                       : WorkstationLocale::floatText(value.toDouble());
        }
    }
    return TDDSetModel::data(index, role);
}

Qt::ItemFlags TDDSetEditModel::flags(const QModelIndex &index) const
{
    // Out-of-range cells are turned away first, because the chosen list is indexed by column
    // further down.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = TDDSetModel::flags(index);
    if (!m_editable)
        return f;
    if (!columns().isEmpty()) {
        // A chosen column is typed into as its owner says; its write step knows the field.
        if (columns().at(index.column()).editable)
            f |= Qt::ItemIsEditable;
        return f;
    }
    const int field = fieldOfColumn(index.column());
    const TDDSet *ds = dataset();
    // Without a chosen list, fields that are not of the data kind and automatic numbers stay
    // read-only. A chosen column skips this test.
    if (field >= 0 && ds && ds->Active() && ds->Fields(field).Kind == FieldKind::Data &&
        !ds->Fields(field).IsAutoInc())
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns false when the cell is not editable, the value is refused or the write fails. It emits
// no dataChanged itself: the repaint follows the dataset's rowChanged signal.
bool TDDSetEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !dataset() ||
        !dataset()->Active())
        return false;
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return false;
    const TField &f = dataset()->Fields(field);
    QVariant typed = value;
    if (f.DataType == ColumnType::DateTime && typed.typeId() == QMetaType::QString) {
        // A time of day typed into a date-time cell keeps the day the cell had.
        const QString text = typed.toString().trimmed();
        // Both "09:30" and "9:30" are read as a time of day. Text that is no time is left as it is
        // for storedValue to read as a date.
        QTime time = QTime::fromString(text, u"HH:mm"_s);
        if (!time.isValid())
            time = QTime::fromString(text, u"H:mm"_s);
        if (time.isValid()) {
            // The day comes from valueAt, so a day changed but not yet posted is the one kept. An
            // empty cell has no day and takes the fixed one below.
            const QDateTime was = valueAt(index.row(), field).toDateTime();
            typed = QDateTime(was.isValid() ? was.date() : QDate(1899, 12, 30), time);
        }
    }
    QVariant stored;
    if (!storedValue(f, typed, stored))
        return false;
    return writeCell(index.row(), field, stored);
}

std::optional<double> TDDSetEditModel::readNumber(const QString &text) const
{
    bool ok = false;
    const double value = WorkstationLocale::locale().toDouble(text, &ok);
    // Infinity and not-a-number are turned down along with text that cannot be read.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return SqlConnection::typedAmount(value, text, WorkstationLocale::decimalSeparator());
}

// The order of the checks matters: other field types pass unchanged, null passes as null, values
// already typed as numbers or dates are taken directly, and what remains is read as text.
bool TDDSetEditModel::storedValue(const TField &field, const QVariant &typed,
                                  QVariant &stored) const
{
    const bool date = field.DataType == ColumnType::Date || field.DataType == ColumnType::DateTime;
    if (!field.IsNumeric() && !date) {
        stored = typed;
        return true;
    }
    if (!typed.isValid() || typed.isNull()) {
        stored = QVariant();
        return true;
    }
    // Refused here, the line being typed stays; refused by the field, it would be undone.
    const auto numberTaken = [&](double number) {
        const QString refusal = field.Refusal(number);
        if (refusal.isEmpty())
            return true;
        showUserError(refusal);
        return false;
    };
    // A value that is already a number skips the text reading, so the workstation's separators
    // play no part. It is stored as a double, with true becoming 1.
    if (field.IsNumeric() && isNumberType(typed)) {
        stored = typed.toDouble();
        return numberTaken(stored.toDouble());
    }
    if (date && typed.typeId() == QMetaType::QDate) {
        stored = typed;
        return true;
    }
    if (date && typed.typeId() == QMetaType::QDateTime) {
        // A day typed into a date field keeps no time.
        stored = field.DataType == ColumnType::Date ? QVariant(typed.toDateTime().date()) : typed;
        return true;
    }
    // A cell holding only spaces is cleared to null, for numbers and dates alike.
    const QString text = typed.toString().trimmed();
    if (text.isEmpty()) {
        stored = QVariant();
        return true;
    }
    if (field.IsNumeric()) {
        const std::optional<double> number = readNumber(text);
        if (!number) {
            showUserError(u"'%1' geçerli bir sayı değil"_s.arg(text));
            return false;
        }
        stored = *number;
        return numberTaken(*number);
    }
    // A time of day reaches this point only as text from writeRow; setData has already joined it
    // to a day.
    const QDate day = WorkstationLocale::parseDate(text);
    if (!day.isValid()) {
        showUserError(u"'%1' geçerli bir tarih değil"_s.arg(text));
        return false;
    }
    stored = day; // a whole day, stored without a time
    return true;
}

void TDDSetEditModel::showWriteError(const DbError &error) const
{
    showUserError(u"Kayıt yapılamadı : "_s + error.message());
}

// The change must be one that Cancel can undo as a whole. Only the two exception types named here
// are handled; others pass to the caller with the dataset left as it is.
bool TDDSetEditModel::runChange(const std::function<void()> &change)
{
    TDDSet &ds = *dataset();
    try {
        change();
        return true;
    } catch (const DbError &e) {
        // Cancelled before the message is shown, so the dataset is no longer in the failed edit
        // while the user reads it.
        ds.Cancel();
        showWriteError(e);
    } catch (const OperationAborted &) {
        ds.Cancel();
    }
    return false;
}

bool TDDSetEditModel::writeCell(int row, int field, const QVariant &value)
{
    TDDSet &ds = *dataset();
    // Leaving a cell as it was writes nothing.
    if (ds.State() == DataSetState::Browse && sameValue(ds.ValueAt(row, field), value))
        return true;
    return runChange([&] {
        // A buffered row is already in edit or insert state, so its other unsaved values are kept
        // and posted together with this one.
        if (!isBufferedRow(row)) {
            ds.MoveTo(row);
            ds.Edit();
        }
        ds.Fields(field).SetValue(value);
        ds.Post();
    });
}

bool TDDSetEditModel::writeRow(int row, const QVariantMap &fieldValues)
{
    TDDSet &ds = *dataset();
    // A line refused before it begins (no line may be added yet) is its rule's refusal, told in
    // the rule's own words; nothing was written that could have failed.
    if (row < 0) {
        // Append stays outside runChange, which would cancel the dataset and tell the refusal as a
        // failed write.
        try {
            ds.Append();
        } catch (const DbError &e) {
            showUserError(e.message());
            return false;
        } catch (const OperationAborted &) {
            return false;
        }
    }
    // From here a failure on any field cancels the whole record, so the values are written
    // together or not at all.
    return runChange([&] {
        if (row >= 0) {
            ds.MoveTo(row);
            ds.Edit();
        }
        // In the record's order, as a line is filled: a stock before the unit and the price
        // its choice fills in, which the values given then replace.
        QList<std::pair<int, QVariant>> ordered;
        for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it) {
            // An unknown name gives up the whole record without a message rather than leaving that
            // value out.
            const int index = ds.FieldIndex(it.key());
            if (index < 0)
                throw OperationAborted();
            ordered.append({index, it.value()});
        }
        // The map hands out its entries by name. Given Price at field 5 and Stock at field 2, it
        // yields Price first; sorting by index sets Stock before it.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[index, value] : ordered) {
            TField &field = ds.Fields(index);
            QVariant stored;
            // storedValue has already told the user why it refused, so the silent abort cancels
            // the record without a second message.
            if (field.IsAutoInc() || !storedValue(field, value, stored))
                throw OperationAborted();
            field.SetValue(stored);
        }
        // Posted once, after the last value is set, so the record is never saved half filled.
        ds.Post();
    });
}
