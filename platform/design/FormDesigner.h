#pragma once
#include <functional>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QSet>

class QRubberBand;
class QWidget;

// Design mode over a window's Qt widgets: while it is on, the mouse and the keys inside the
// window design instead of working the controls. Only the controls named designable can be
// selected, moved and sized; every other widget of the window (the form's own controls) stays
// where it is and may only take a new control as its parent.
//
// - A left press on a designable control selects it (Ctrl adds it to or removes it from the
//   selection) and a drag moves the selection; a press elsewhere clears the selection.
// - With a class chosen to place, a left press places a new control of it at the point in the
//   nearest widget that takes children, snapped to the grid; the class to place then returns
//   to none (the pointer).
// - Keys while the window is active: arrows move the selection by one pixel (Ctrl: by the
//   grid), Shift+arrows size it, Esc clears the selection.
// - Edit commands over the selection: lock (a locked control is selected but never moved,
//   sized or aligned), align to the grid, align edges or centres, make sizes alike, bring to
//   front or send to back, delete, and cut, copy and paste through the designer's own
//   clipboard (class, geometry and the designable properties of each control and of the
//   controls inside it).
class FormDesigner : public QObject
{
    Q_OBJECT
public:
    // Makes a control of a class for a parent; nullptr when the class is unknown.
    using Factory = std::function<QWidget *(const QString &className, QWidget *parent)>;

    explicit FormDesigner(QWidget *form, QObject *parent = nullptr);
    ~FormDesigner() override;

    QWidget *form() const { return m_form; }
    void setActive(bool on);
    bool isActive() const { return m_active; }

    void setFactory(Factory factory) { m_factory = std::move(factory); }
    void setClassToPlace(const QString &className) { m_classToPlace = className; }
    QString classToPlace() const { return m_classToPlace; }

    void addDesignable(QWidget *control);
    bool isDesignable(const QWidget *control) const;
    QList<QWidget *> designables() const;

    QList<QWidget *> selection() const;
    void select(QWidget *control, bool add = false);
    void clearSelection();
    void moveSelection(int dx, int dy);
    void resizeSelection(int dw, int dh);

    // Places a control of the class at a point of the parent (its coordinates); nullptr when
    // the factory makes none.
    QWidget *place(const QString &className, QWidget *parent, const QPoint &at);
    // The widget that takes a new control pressed at this widget: itself or its nearest
    // ancestor that takes children (a designed control takes them when its property
    // "designContainer" is true).
    QWidget *containerAt(QWidget *widget) const;

    // --- edit commands
    void selectAll();
    bool isLocked(const QWidget *control) const;
    void setLocked(const QList<QWidget *> &controls, bool locked);
    QStringList lockedNames() const;
    void alignToGrid();
    enum class Align { None, LeftTop, Centre, RightBottom, SpaceEqually, CentreInWindow };
    // Aligns the selection to its first control (the centre in the window: to the parent).
    void align(Align horizontal, Align vertical);
    enum class Size { None, Smallest, Largest, Value };
    void makeSize(Size width, Size height, int widthValue = 0, int heightValue = 0);
    // Selected controls in the order last selected first.
    void bringToFront();
    void sendToBack();
    // Removes the selected controls one by one (controlDeleting comes before each).
    void deleteSelection();
    bool canPaste() const { return !m_clipboard.isEmpty(); }
    void copySelection();
    void cutSelection();
    // The copies go into the first selected control that takes children, else where the
    // originals stood, moved by the grid; they are made by the factory and selected.
    QList<QWidget *> paste();
    // The marks follow the controls again (after a change made outside the designer).
    void refresh() { updateMarks(); }
    // The class name the factory knows a control by (by default its meta-object's).
    using ClassOf = std::function<QString(const QWidget *control)>;
    void setClassOf(ClassOf classOf) { m_classOf = std::move(classOf); }
    // What a copy carries besides the properties (a binding, say): read from the original,
    // given to the copy.
    using StateOf = std::function<QVariantMap(const QWidget *control)>;
    using SetState = std::function<void(QWidget *control, const QVariantMap &state)>;
    void setCopiedState(StateOf read, SetState write)
    {
        m_stateOf = std::move(read);
        m_setState = std::move(write);
    }

signals:
    void selectionChanged();
    void controlMovedOrSized(QWidget *control);
    void controlPlaced(QWidget *control);
    void controlDoubleClicked(QWidget *control);
    void controlDeleting(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *designableAt(QWidget *widget) const;
    bool insideForm(const QWidget *widget) const;
    void updateMarks();

    QPointer<QWidget> m_form;
    bool m_active = false;
    Factory m_factory;
    QString m_classToPlace;
    int m_grid = 8;
    bool m_snap = true;
    QList<QPointer<QWidget>> m_designables;
    QList<QPointer<QWidget>> m_selection;
    QList<QPointer<QRubberBand>> m_marks;
    QPointer<QWidget> m_dragging;
    QPoint m_dragFrom;
    QSet<QString> m_locked;
    struct Copied
    {
        QString className;
        QString name;
        QRect geometry;
        QList<QPair<QByteArray, QVariant>> properties;
        QList<Copied> children;
        QVariantMap state;
        QPointer<QWidget> parent;
    };
    Copied copyOf(QWidget *control) const;
    QWidget *make(const Copied &copy, QWidget *parent, const QPoint &offset);
    QList<Copied> m_clipboard;
    ClassOf m_classOf;
    StateOf m_stateOf;
    SetState m_setState;
};
