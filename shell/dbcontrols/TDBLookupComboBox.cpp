/*
 * Shows a record's key as a row of a list and writes the key of the row the user picks. fillList
 * copies the list dataset into the item model as text and into m_keys as values, with the same row
 * numbers in both. showField then finds the row for the current record, and choose goes the other
 * way, from the row to the data fields. Signals of the list dataset cause a new fill, and each
 * completed fill ends in a link refresh so that the selection follows. Key names, list columns and
 * data fields are matched by position.
 */
#include "TDBLookupComboBox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

namespace {

// Splits on semicolons and drops blanks: "A; B;" gives A and B. The order matters, since the first
// key name belongs to the first data field.
QStringList namesOf(const QString &names)
{
    QStringList list;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            list << n.trimmed();
    return list;
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : QComboBox(parent), DBControl(this), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBLookupComboBox::showField);
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::choose);
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // A list made by openOwnList is a child of the box, so the QWidget destructor deletes it after
    // the members of this class are gone. Its destroyed signal would then run fillList on dead
    // members.
    for (const QMetaObject::Connection &c : std::as_const(m_listConnections))
        disconnect(c);
}

void TDBLookupComboBox::setKeyFieldNames(const QString &names)
{
    m_keyFieldNames = names;
    // Refilling here lets the names and the list be set in any order; until they fit together the
    // box stays empty.
    fillList();
}

void TDBLookupComboBox::setListFieldNames(const QString &names)
{
    m_listFieldNames = names;
    fillList();
}

void TDBLookupComboBox::setListSource(TDDSet *list)
{
    // The former list must stop filling the box before another takes over. The box's own list is
    // not deleted here, and openOwnList can use it again.
    for (const QMetaObject::Connection &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_list = list;
    if (list) {
        const auto fill = [this] { fillList(); };
        m_listConnections << connect(list, &TDDSet::dataReset, this, fill)
                          << connect(list, &TDDSet::rowInserted, this, fill)
                          << connect(list, &TDDSet::rowRemoved, this, fill)
                          << connect(list, &TDDSet::rowChanged, this, fill)
                          << connect(list, &QObject::destroyed, this, [this] {
                                 // The box outlives a list of the window, so it forgets the list
                                 // and empties itself.
                                 m_list = nullptr;
                                 m_listConnections.clear();
                                 fillList();
                             });
    }
    fillList();
}

void TDBLookupComboBox::setListSql(const QString &select, TSarvonaDB *connection)
{
    openOwnList(select, connection, false);
}

void TDBLookupComboBox::setSuppliedListSql(const QString &select)
{
    openOwnList(select, nullptr, true);
}

void TDBLookupComboBox::openOwnList(const QString &select, TSarvonaDB *connection, bool supplied)
{
    // One dataset serves every later SELECT; it is closed below before its text and connection
    // change.
    if (!m_ownList) {
        m_ownList = new TDDSet(this);
        m_ownList->setObjectName(objectName().isEmpty() ? u"qLookupList"_s
                                                        : objectName() + u"List"_s);
    }
    m_ownList->Close();
    m_ownList->eTableName.clear();
    m_ownList->eNotClrCT = true; // kept for reloadList
    m_ownList->CommandText = select;
    m_ownList->SuppliedText = supplied;
    // Without a connection of its own the dataset takes the shared data module's.
    m_ownList->SetConnection(connection ? connection : (FSDM ? &FSDM->DB : nullptr));
    // Connected before Open, so that signals sent while opening reach fillList. The fill inside
    // setListSource still meets a closed list and adds no rows.
    if (m_list != m_ownList)
        setListSource(m_ownList);
    m_ownList->Open();
}

void TDBLookupComboBox::reloadList()
{
    // No fillList call follows Requery; the refill relies on the signals connected in
    // setListSource.
    if (m_ownList && m_list == m_ownList)
        m_ownList->Requery();
    else
        fillList();
}

void TDBLookupComboBox::fillList()
{
    // While this count is above zero, choose ignores activations. A count lets fills and shows
    // nest, which a flag would not.
    ++m_filling;
    m_model->clear();
    m_keys.clear();
    TDDSet *list = m_list;
    const QStringList keyNames = namesOf(m_keyFieldNames);
    QStringList listNames = namesOf(m_listFieldNames);
    // Without list names the keys themselves are shown.
    if (listNames.isEmpty())
        listNames = keyNames;
    QVector<int> keyColumns, listColumns;
    // One unknown column name makes the whole list unusable, and the box stays empty instead of
    // showing rows whose key could not be written.
    bool usable = list && list->Active() && !keyNames.isEmpty();
    for (const QString &name : keyNames) {
        const int c = usable ? list->FieldIndex(name) : -1;
        usable &= c >= 0;
        keyColumns << c;
    }
    for (const QString &name : listNames) {
        const int c = usable ? list->FieldIndex(name) : -1;
        usable &= c >= 0;
        listColumns << c;
    }
    if (usable) {
        // Read through the rows without moving the list's current record.
        list->FetchAll();
        m_model->setColumnCount(int(listColumns.size()));
        for (int r = 0; r < list->FetchedCount(); ++r) {
            QList<QStandardItem *> items;
            for (int c : std::as_const(listColumns)) {
                auto *item = new QStandardItem(
                    TField::TextOf(list->ValueAt(r, c), list->Fields(c).DataType));
                item->setEditable(false);
                items << item;
            }
            m_model->appendRow(items);
            // The model holds only text, so the key values are kept apart in their own types for
            // choose to write.
            QVector<QVariant> keys;
            for (int c : std::as_const(keyColumns))
                keys << list->ValueAt(r, c);
            m_keys << keys;
        }
    }
    useMultiColumnView(usable && listColumns.size() > 1);
    setModelColumn(0);
    --m_filling;
    // A combo box selects the first item by itself when rows arrive in an empty model. The refresh
    // runs showField, which puts back the row of the record's key, or none.
    m_link->refresh();
}

void TDBLookupComboBox::useMultiColumnView(bool on)
{
    const bool isTable = qobject_cast<QTableView *>(view()) != nullptr;
    // The view is replaced only when its kind changes; the combo box takes ownership of the one it
    // is given.
    if (on == isTable)
        return;
    if (on) {
        auto *table = new QTableView;
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setShowGrid(false);
        table->setWordWrap(false);
        setView(table);
    } else {
        setView(new QListView);
    }
}

void TDBLookupComboBox::showField()
{
    ++m_filling;
    // Stays -1, a blank box, for no list, no record, all keys null or no match.
    int row = -1;
    const QVector<TField *> fs = m_link->fields();
    TDDSet *list = m_list;
    if (list && !fs.isEmpty() && m_link->hasRecord()) {
        QStringList wanted;
        bool anyKey = false;
        for (const TField *f : fs) {
            // A composite key that is only partly null is still looked up.
            anyKey |= !f->IsNull();
            wanted << f->AsString();
        }
        const QStringList keyNames = namesOf(m_keyFieldNames);
        for (int r = 0; anyKey && r < m_keys.size() && row < 0; ++r) {
            const QVector<QVariant> &keys = m_keys.at(r);
            // The number of key names must equal the number of data fields, or no row can match.
            if (keys.size() != wanted.size())
                break;
            bool same = true;
            for (int k = 0; k < keys.size() && same; ++k) {
                const int c = list->FieldIndex(keyNames.value(k));
                const ColumnType type = c >= 0 ? list->Fields(c).DataType : fs.at(k)->DataType;
                // Compared as text, so an integer key 7 in the list matches a text field holding
                // "7". With duplicate keys the first row is taken.
                same = TField::TextOf(keys.at(k), type) == wanted.at(k);
            }
            if (same)
                row = r;
        }
    }
    if (currentIndex() != row)
        setCurrentIndex(row);
    --m_filling;
}

void TDBLookupComboBox::choose(int row)
{
    if (m_filling || m_link->isRefreshing())
        return;
    const QVector<TField *> fs = m_link->fields();
    TDDSet *list = m_list;
    // The box has already moved to the picked row when activated arrives, so a pick that cannot be
    // written needs a refresh to show the record's key again.
    if (row < 0 || row >= m_keys.size() || !list || fs.size() != m_keys.at(row).size()) {
        m_link->refresh();
        return;
    }
    const QStringList keyNames = namesOf(m_keyFieldNames);
    QVector<QVariant> values;
    for (int k = 0; k < fs.size(); ++k) {
        const QVariant key = m_keys.at(row).at(k);
        const int c = list->FieldIndex(keyNames.value(k));
        const ColumnType listType = c >= 0 ? list->Fields(c).DataType : fs.at(k)->DataType;
        if (listType == fs.at(k)->DataType) {
            values << key;
            continue;
        }
        // A key of another type is written as the data field's type reads its text.
        bool ok = false;
        const QVariant typed =
            DataLink::valueFromText(TField::TextOf(key, listType), *fs.at(k), &ok);
        // If the text does not fit the field's type, the list's own value is passed on.
        values << (ok ? typed : key);
    }
    // The parts of a composite key go to the link in one call, in the order of the fields.
    m_link->writeValues(values);
}

bool TDBLookupComboBox::clearValue()
{
    const QVector<TField *> fs = m_link->fields();
    if (fs.isEmpty())
        return false;
    // One invalid QVariant per field, which stands for null.
    const bool written = m_link->writeValues(QVector<QVariant>(fs.size()));
    if (written)
        m_link->refresh();
    return written;
}

void TDBLookupComboBox::showPopup()
{
    if (!m_link->canModify())
        return;
    if (auto *table = qobject_cast<QTableView *>(view())) {
        table->resizeColumnsToContents();
        // Frame, scroll bar and columns add up: 2 + 14 + 80 + 200 gives 296. The popup is never
        // made narrower than the box.
        int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < m_model->columnCount(); ++c)
            width += table->columnWidth(c);
        table->setMinimumWidth(qMax(this->width(), width));
    }
    QComboBox::showPopup();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_link->canModify()) {
        // An ignored key goes on to the parent widget, so window keys still work on a locked
        // record.
        event->ignore();
        return;
    }
    // The keypad modifier is masked out so that Del on the number pad clears too.
    if (event->key() == Qt::Key_Delete &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        clearValue();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel would otherwise change the choice; ignored, it can scroll the page around the box.
    if (!m_link->canModify()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
