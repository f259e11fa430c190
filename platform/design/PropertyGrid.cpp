/*
 * Shows the properties of one object as a two-column tree and writes edited texts back through
 * Qt's meta-object system. refresh() rebuilds the rows from the live object, and each row stores
 * its dotted property path under kPathRole, the key shared by the delegate, the selection and the
 * write. An edit travels from the delegate's editor through a zero timer to setValue(), which
 * offers it to the choose hook or converts and writes it, then refills the grid and emits the
 * outcome. Items die in a refresh, so code that spans one must keep a path, not an item pointer.
 */
#include "PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

// Bools and string lists get a form that inspectorValue() reads back: True or False, and "a;b" for
// two entries.
QString inspectorText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? u"True"_s : u"False"_s;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(';'));
    return v.toString();
}

// The value of a typed text for a property of this type; invalid when it is none.
QVariant inspectorValue(const QString &text, int type)
{
    bool ok = true;
    switch (type) {
    case QMetaType::Int: {
        // Blanks around the number are tolerated, but "12a" or an empty text leaves ok false, and
        // setValue() refuses the invalid result.
        const int n = text.trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case QMetaType::Double: {
        const double d = text.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case QMetaType::Bool: {
        const QString t = text.trimmed().toLower();
        if (t == "true"_L1 || t == "1"_L1)
            return true;
        if (t == "false"_L1 || t == "0"_L1)
            return false;
        return {};
    }
    // Empty parts drop out: "a;;b" gives two entries, and an empty text gives an empty list, which
    // is still a valid value.
    case QMetaType::QStringList: return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Other types travel as text; QMetaProperty::write() does the conversion and returns false
    // when it cannot.
    default: return text;
    }
}

// A property declared as QVariant takes values of the type it holds now.
int valueType(QObject *object, const QMetaProperty &p)
{
    // A QVariant property that holds nothing reports the unknown type, so inspectorValue() passes
    // the typed text on unchanged.
    return p.typeId() == QMetaType::QVariant ? p.read(object).typeId() : p.typeId();
}

class InspectorDelegate : public QStyledItemDelegate
{
public:
    explicit InspectorDelegate(PropertyGrid *inspector)
        : QStyledItemDelegate(inspector), m_inspector(inspector)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const QString path = index.data(kPathRole).toString();
        const QStringList values = m_inspector->valuesOf(path);
        if (!values.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(u"InspectorList"_s);
            // The list only suggests: a text outside it can be typed too, and setValue() decides
            // about it.
            combo->setEditable(true);
            combo->addItems(values);
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(u"InspectorEdit"_s);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // On an editable combo setCurrentText() fills the text field even when the value is not in
        // the list.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        // An unchanged text stops here, so opening and leaving an editor neither writes the
        // property nor rebuilds the rows.
        if (text == index.data(Qt::DisplayRole).toString())
            return;
        // Written once the editor is gone: the write may open a dialog and refills the rows.
        const QString path = index.data(kPathRole).toString();
        // Path and text are captured by value because the index does not outlive a refill; with
        // the grid as context, the call is dropped if the grid dies first.
        QPointer<PropertyGrid> inspector = m_inspector;
        QTimer::singleShot(0, m_inspector, [inspector, path, text] {
            if (inspector)
                inspector->setValue(path, text);
        });
    }

private:
    PropertyGrid *m_inspector;
};

} // namespace

PropertyGrid::PropertyGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({u"Özellik"_s, u"Değer"_s});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    // The view does not take ownership of a delegate; the parent passed to the constructor frees
    // it.
    setItemDelegateForColumn(1, new InspectorDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

void PropertyGrid::setObject(QObject *root)
{
    m_root = root;
    refresh();
}

void PropertyGrid::refresh()
{
    // clear() deletes the items, so the selection is remembered as a path and looked up again
    // among the new rows.
    const QString current = currentItem() ? pathOf(currentItem()) : QString();
    // Makes edit() refuse while the rows are torn down and rebuilt.
    m_filling = true;
    clear();
    if (m_root)
        fill(m_root, nullptr, QString());
    expandAll();
    m_filling = false;
    if (QTreeWidgetItem *row = current.isEmpty() ? nullptr : rowOf(current))
        setCurrentItem(row);
    else if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

// Object properties recurse with a longer prefix: "DataBinding." and "DataField" make the path
// that holder() splits again. Visible object properties must not lead back to an object above
// them, because each one is followed.
void PropertyGrid::fill(QObject *object, QTreeWidgetItem *parent, const QString &prefix)
{
    const QMetaObject *mo = object->metaObject();
    // Starting behind QObject's own properties keeps objectName out of the grid.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString path = prefix + QLatin1String(p.name());
        const QString caption = m_hooks.caption ? m_hooks.caption(path) : QString(path);
        if (caption.isEmpty())
            continue;
        QVariant value = p.read(object);
        auto *sub = value.value<QObject *>();
        // The flag looks at the pointer type, so a null object is told apart from a plain value
        // and skipped.
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            if (!sub)
                continue;
        } else if (!value.isValid()) {
            continue;
        }
        auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        row->setText(0, caption);
        row->setData(0, kPathRole, path);
        // Stored on both columns: the delegate reads it from the value cell, rowOf() and pathOf()
        // from the caption cell.
        row->setData(1, kPathRole, path);
        if (sub) {
            fill(sub, row, path + QLatin1Char('.'));
            continue;
        }
        row->setText(1, inspectorText(value));
        if (p.isWritable())
            row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

QTreeWidgetItem *PropertyGrid::rowOf(const QString &path) const
{
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid *>(this)); *it; ++it)
        if ((*it)->data(0, kPathRole).toString() == path)
            return *it;
    return nullptr;
}

QString PropertyGrid::pathOf(const QTreeWidgetItem *row) const
{
    return row ? row->data(0, kPathRole).toString() : QString();
}

// Follows all parts but the last as object properties. A part that yields no object ends the walk
// with nullptr, though *property is still set.
QObject *PropertyGrid::holder(const QString &path, QByteArray *property) const
{
    QObject *o = m_root;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (int i = 0; o && i + 1 < parts.size(); ++i)
        o = o->property(parts.at(i).toLatin1().constData()).value<QObject *>();
    *property = parts.last().toLatin1();
    return o;
}

QStringList PropertyGrid::valuesOf(const QString &path) const
{
    if (!m_root)
        return {};
    QStringList values = m_hooks.values ? m_hooks.values(m_root, path) : QStringList();
    if (values.isEmpty()) {
        QByteArray name;
        if (QObject *o = holder(path, &name)) {
            const int at = o->metaObject()->indexOfProperty(name.constData());
            if (at >= 0 && valueType(o, o->metaObject()->property(at)) == QMetaType::Bool)
                values = QStringList{u"True"_s, u"False"_s};
        }
    }
    return values;
}

bool PropertyGrid::setValue(const QString &path, const QString &text)
{
    if (!m_root)
        return false;
    // Read before the write, since refresh() deletes the row and a refusal still needs its
    // caption.
    const QTreeWidgetItem *row = rowOf(path);
    const QString caption = row ? row->text(0) : path;
    bool taken = false;
    QString why;
    if (m_hooks.choose && m_hooks.choose(m_root, path, text)) {
        taken = true;
    } else {
        QByteArray name;
        QObject *o = holder(path, &name);
        const int at = o ? o->metaObject()->indexOfProperty(name.constData()) : -1;
        if (at >= 0) {
            const QMetaProperty p = o->metaObject()->property(at);
            const QVariant value = inspectorValue(text, valueType(o, p));
            // Cleared first, so that a reason left by an earlier write is not taken for this one;
            // an invalid QVariant removes a dynamic property.
            o->setProperty("refusal", QVariant());
            taken = value.isValid() && p.write(o, value);
            why = o->property("refusal").toString();
            // A reason outweighs a true result from write(), which only tells that the setter
            // could be called.
            if (!why.isEmpty()) {
                taken = false;
                o->setProperty("refusal", QVariant());
            }
        }
    }
    // Refilled before either signal, so a slot finds the rows showing what the object really
    // holds, also after a refusal.
    refresh();
    if (taken)
        emit valueChanged(path);
    else
        emit valueRefused(caption, why);
    return taken;
}

bool PropertyGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Keys and clicks on the caption edit the value beside it.
    if (m_filling || !index.isValid())
        return false;
    return QTreeWidget::edit(index.siblingAtColumn(1), trigger, event);
}

// Overloads share a name and collapse to one entry; signals of QObject itself, such as destroyed,
// are left out.
QStringList SignalNames(const QObject *object)
{
    QStringList names;
    if (!object)
        return names;
    const QMetaObject *mo = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.access() == QMetaMethod::Public)
            names << QString::fromLatin1(m.name());
    }
    names.removeDuplicates();
    names.sort();
    return names;
}
