#pragma once
#include <functional>
#include <QPointer>
#include <QTreeWidget>

// The property grid of the form designer: the Q_PROPERTYs of an object, read and written
// through its QMetaObject. A property that holds an object is a row of its own whose rows are
// that object's properties ("DataBinding.DataField"); a property whose value reads as invalid
// is not shown, so one class of facade serves controls that have some of them.
//
// Which properties show, under which caption, is the owner's choice (caption(): empty hides
// the row); a row with a list of values (values()) edits through a drop-down, the others
// through a line editor (a list of texts as "a;b"). A chosen or typed value goes first to
// choose(), which may take it (opening a dialog, say); else it is written to the property.
// F2, Return or a typed key edits the value of the current row, in whichever column it is.
class PropertyGrid : public QTreeWidget
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<QString(const QString &path)> caption;
        std::function<QStringList(QObject *root, const QString &path)> values;
        // True when the value was taken; `why` tells a refusal (shown by the caller).
        std::function<bool(QObject *root, const QString &path, const QString &text)> choose;
    };

    explicit PropertyGrid(QWidget *parent = nullptr);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setObject(QObject *root);
    QObject *object() const { return m_root; }
    void refresh();

    // The row of a property path, nullptr when it is not shown.
    QTreeWidgetItem *rowOf(const QString &path) const;
    QString pathOf(const QTreeWidgetItem *row) const;
    // Sets a property as the grid does (the hook first); false when refused.
    bool setValue(const QString &path, const QString &text);
    QStringList valuesOf(const QString &path) const;

signals:
    // A value was written (or taken by the hook).
    void valueChanged(const QString &path);
    // A write refused: by the type of the property, or by the object, which tells why in its
    // dynamic property "refusal" set during the write (empty when it gave no reason).
    void valueRefused(const QString &caption, const QString &why);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void fill(QObject *object, QTreeWidgetItem *parent, const QString &prefix);
    QObject *holder(const QString &path, QByteArray *property) const;

    Hooks m_hooks;
    QPointer<QObject> m_root;
    bool m_filling = false;
};

// The events of a control as the inspector's second page lists them: its signals by name.
QStringList SignalNames(const QObject *object);
