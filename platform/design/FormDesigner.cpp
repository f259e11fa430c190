/*
 * Turns mouse and key events inside a form into edits of its designable controls, through an event
 * filter on the whole application. The filter finds the control or container under the pointer and
 * then calls the same public commands that dialogs and menus can call. These commands work on an
 * ordered selection, skip locked controls when moving or sizing, announce changes by signals and
 * finish with updateMarks(), so that the rubber bands follow. Controls are held in QPointers,
 * since any of them may be deleted elsewhere. Copies are kept as plain descriptions and rebuilt
 * through the factory, which must be set before placing or pasting.
 */
#include "FormDesigner.h"

#include <algorithm>
#include <climits>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMetaProperty>
#include <QRubberBand>

using namespace Qt::StringLiterals;

FormDesigner::FormDesigner(QWidget *form, QObject *parent) : QObject(parent), m_form(form) {}

// The marks are children of the controls' parents, not of the designer, so they would stay on the
// form if they were not deleted here. setActive(false) does nothing when design mode is already
// off, and a selection made by code may still have marks then.
FormDesigner::~FormDesigner()
{
    setActive(false);
    for (const QPointer<QRubberBand> &mark : m_marks)
        delete mark.data();
}

void FormDesigner::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on) {
        // The filter sits on the application, so that child widgets and controls made later are
        // covered without a filter of their own.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        clearSelection();
    }
}

// Null and a control already listed are ignored, so that each control appears once and selectAll()
// cannot select it twice.
void FormDesigner::addDesignable(QWidget *control)
{
    if (control && !isDesignable(control))
        m_designables.append(control);
}

bool FormDesigner::isDesignable(const QWidget *control) const
{
    for (const QPointer<QWidget> &w : m_designables)
        if (w == control)
            return true;
    return false;
}

// Controls deleted elsewhere leave null pointers in the list, which are left out here, as in
// selection().
QList<QWidget *> FormDesigner::designables() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : m_designables)
        if (w)
            list << w;
    return list;
}

QList<QWidget *> FormDesigner::selection() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : m_selection)
        if (w)
            list << w;
    return list;
}

// Works whether or not design mode is on. With add, a control already selected is taken out and a
// new one goes to the end; the order matters, because align() measures against the first one.
void FormDesigner::select(QWidget *control, bool add)
{
    if (!isDesignable(control))
        return;
    if (!add) {
        m_selection.clear();
        m_selection.append(control);
    } else {
        const qsizetype at = m_selection.indexOf(control);
        if (at >= 0)
            m_selection.removeAt(at);
        else
            m_selection.append(control);
    }
    updateMarks();
    emit selectionChanged();
}

void FormDesigner::clearSelection()
{
    // Nothing is signalled when nothing was selected, so repeated clicks on empty ground stay
    // quiet.
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    updateMarks();
    emit selectionChanged();
}

// Locked controls stay selected but keep their place while the others move. The marks are updated
// once, after all the moves.
void FormDesigner::moveSelection(int dx, int dy)
{
    for (QWidget *w : selection()) {
        if (isLocked(w))
            continue;
        w->move(w->pos() + QPoint(dx, dy));
        emit controlMovedOrSized(w);
    }
    updateMarks();
}

void FormDesigner::resizeSelection(int dw, int dh)
{
    for (QWidget *w : selection()) {
        if (isLocked(w))
            continue;
        // Shrinking stops at 4 pixels each way, so that a control can still be seen and grabbed: a
        // width of 6 changed by -8 becomes 4, not -2.
        w->resize(qMax(4, w->width() + dw), qMax(4, w->height() + dh));
        emit controlMovedOrSized(w);
    }
    updateMarks();
}

QWidget *FormDesigner::containerAt(QWidget *widget) const
{
    // Editors, buttons, labels and views hold no controls; panels, group boxes and pages do.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == m_form)
            return w;
        // The last test refuses a scroll area's direct children, such as its viewport, so that
        // nothing is placed straight onto them. The walk then goes on to the parent: a press on a
        // label inside a group box gives the group box.
        const bool holdsNone =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QAbstractScrollArea *>(w) ||
            (w->parentWidget() && qobject_cast<QAbstractScrollArea *>(w->parentWidget()));
        // A designed control needs to be a group box or carry "designContainer", while a widget of
        // the form itself takes children unless it was ruled out above.
        if (!holdsNone && (qobject_cast<QGroupBox *>(w) ||
                           w->property("designContainer").toBool() || !isDesignable(w)))
            return w;
    }
    return m_form;
}

QWidget *FormDesigner::place(const QString &className, QWidget *parent, const QPoint &at)
{
    if (!m_factory || !parent)
        return nullptr;
    QWidget *w = m_factory(className, parent);
    if (!w)
        return nullptr;
    QPoint p = at;
    // Snapping cuts down to the grid lines: with a grid of 8, a press at (37, 21) places the
    // control at (32, 16).
    if (m_snap)
        p = QPoint(p.x() / m_grid * m_grid, p.y() / m_grid * m_grid);
    // The factory may have used another parent. Reparenting comes before move(), because the point
    // is in this parent's coordinates, and setParent() hides the widget, which show() below makes
    // good.
    if (w->parentWidget() != parent)
        w->setParent(parent);
    w->move(p);
    // A control that comes without a usable size gets its size hint, but at least 60 by 20.
    if (w->width() < 20 || w->height() < 10)
        w->resize(w->sizeHint().expandedTo(QSize(60, 20)));
    w->show();
    w->raise();
    // This has to come before select(), which ignores controls that are not designable.
    addDesignable(w);
    emit controlPlaced(w);
    select(w);
    return w;
}

bool FormDesigner::insideForm(const QWidget *widget) const
{
    return widget && m_form && (widget == m_form || m_form->isAncestorOf(widget));
}

// Climbs from the widget that got the event, as this may be an inner part of a control, such as
// the edit field of a spin box. The form itself is never returned.
QWidget *FormDesigner::designableAt(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != m_form; w = w->parentWidget())
        if (isDesignable(w))
            return w;
    return nullptr;
}

bool FormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter sees the events of every object, so anything that is not a widget is
    // let through before the cast.
    if (!m_active || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (!insideForm(widget))
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // The press is taken from the form's controls; the form still comes forward, as a
        // click on a window does, so that the keys go to it next.
        if (QWidget *window = m_form->window(); !window->isActiveWindow())
            window->activateWindow();
        if (!m_classToPlace.isEmpty()) {
            QWidget *parent = containerAt(widget);
            const QPoint at = parent->mapFromGlobal(me->globalPosition().toPoint());
            const QString cls = m_classToPlace;
            // Cleared before place() sends its signals, so that slots already see no class
            // waiting, and one that they choose stays for the next press.
            m_classToPlace.clear();
            place(cls, parent, at);
            return true;
        }
        QWidget *control = designableAt(widget);
        if (!control) {
            clearSelection();
            return true;
        }
        // A Ctrl press only changes the selection and does not start a drag.
        if (me->modifiers() & Qt::ControlModifier) {
            select(control, true);
        } else {
            // A control that is already selected keeps the whole selection, so that several
            // controls can be dragged together by one of them.
            if (!m_selection.contains(control))
                select(control);
            // A drag cannot start from a locked control, though a locked one in the selection does
            // not stop the others from being dragged.
            if (!isLocked(control))
                m_dragging = control;
            m_dragFrom = me->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove: {
        // Without a drag, moves over designable controls are swallowed, so that the controls do
        // not react to them; other moves go on as usual.
        if (!m_dragging)
            return insideForm(widget) && designableAt(widget);
        auto *me = static_cast<QMouseEvent *>(event);
        // Global coordinates are used because the control moves under the pointer, which would
        // shift positions local to it.
        const QPoint now = me->globalPosition().toPoint();
        QPoint d = now - m_dragFrom;
        if (m_snap)
            d = QPoint(d.x() / m_grid * m_grid, d.y() / m_grid * m_grid);
        if (!d.isNull()) {
            moveSelection(d.x(), d.y());
            // Only the distance really moved is taken off, so the rest counts towards the next
            // step: after 13 pixels with a grid of 8 the selection moves 8, and the other 5 are
            // kept.
            m_dragFrom += d;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = nullptr;
            return true;
        }
        return insideForm(widget) && designableAt(widget);
    case QEvent::MouseButtonDblClick:
        if (QWidget *control = insideForm(widget) ? designableAt(widget) : nullptr) {
            emit controlDoubleClicked(control);
            return true;
        }
        return false;
    // Qt asks with ShortcutOverride before it runs a shortcut. Accepting it makes the key arrive
    // as a KeyPress, where the work is done, so each key acts once even if a shortcut uses it.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!insideForm(widget) || m_selection.isEmpty())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        // Ctrl sets the step and Shift turns the move into a resize, and they combine:
        // Ctrl+Shift+Right widens the selection by 8.
        const int step = ke->modifiers() & Qt::ControlModifier ? m_grid : 1;
        const bool size = ke->modifiers() & Qt::ShiftModifier;
        QPoint d;
        switch (ke->key()) {
        case Qt::Key_Left: d = {-step, 0}; break;
        case Qt::Key_Right: d = {step, 0}; break;
        case Qt::Key_Up: d = {0, -step}; break;
        case Qt::Key_Down: d = {0, step}; break;
        case Qt::Key_Escape:
            if (event->type() == QEvent::KeyPress)
                clearSelection();
            event->accept();
            return true;
        default: return false;
        }
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            if (size)
                resizeSelection(d.x(), d.y());
            else
                moveSelection(d.x(), d.y());
        }
        return true;
    }
    default: return false;
    }
}

// Marks are reused by position: the mark at index i frames the i-th selected control, surplus ones
// are deleted and missing ones are created.
void FormDesigner::updateMarks()
{
    const QList<QWidget *> selected = selection();
    // A mark dies with the parent it was drawn in. The null pointers must go first, as the loop
    // below uses each entry unchecked.
    m_marks.removeAll(QPointer<QRubberBand>());
    while (m_marks.size() > selected.size())
        delete m_marks.takeLast().data();
    for (int i = 0; i < selected.size(); ++i) {
        QWidget *w = selected.at(i);
        QWidget *parent = w->parentWidget() ? w->parentWidget() : w;
        if (i >= m_marks.size())
            m_marks.append(new QRubberBand(QRubberBand::Rectangle, parent));
        QRubberBand *mark = m_marks.at(i).data();
        // The mark must be a sibling of its control, because geometry() is in the coordinates of
        // the control's parent.
        if (mark->parentWidget() != parent)
            mark->setParent(parent);
        // Presses pass through the mark to the widget below, so that it is never taken for the
        // thing pressed.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Two pixels more on each side: a control of 100 by 20 at (10, 10) gets a mark of 104 by
        // 24 at (8, 8).
        mark->setGeometry(w->geometry().adjusted(-2, -2, 2, 2));
        mark->show();
        w->raise();
    }
}

// ------------------------------------------------------------------------------ commands

void FormDesigner::selectAll()
{
    // Fills the list directly, not through select(), so that one signal is sent for the lot.
    // Controls on hidden pages are left out, and the first one added to the designer becomes the
    // reference for align().
    m_selection.clear();
    for (QWidget *w : designables())
        if (w->isVisibleTo(m_form))
            m_selection.append(w);
    updateMarks();
    emit selectionChanged();
}

// Locks are kept by object name, not by widget, so a lock follows the name and can be listed as
// text by lockedNames().
bool FormDesigner::isLocked(const QWidget *control) const
{
    return control && m_locked.contains(control->objectName());
}

void FormDesigner::setLocked(const QList<QWidget *> &controls, bool locked)
{
    for (QWidget *w : controls) {
        if (locked)
            m_locked.insert(w->objectName());
        else
            m_locked.remove(w->objectName());
    }
}

QStringList FormDesigner::lockedNames() const
{
    QStringList names(m_locked.cbegin(), m_locked.cend());
    // A set has no fixed order; sorting gives the same list for the same locks.
    names.sort();
    return names;
}

void FormDesigner::alignToGrid()
{
    for (QWidget *w : selection()) {
        if (isLocked(w))
            continue;
        // Half a grid step is added so that the position goes to the nearest line: with a grid of
        // 8, 11 becomes 8 and 12 becomes 16.
        const QPoint p((w->x() + m_grid / 2) / m_grid * m_grid,
                       (w->y() + m_grid / 2) / m_grid * m_grid);
        if (p != w->pos()) {
            w->move(p);
            emit controlMovedOrSized(w);
        }
    }
    updateMarks();
}

void FormDesigner::align(Align horizontal, Align vertical)
{
    const QList<QWidget *> selected = selection();
    if (selected.isEmpty())
        return;
    // Taken before anything moves, so that the others align to where the first control stood at
    // the start.
    const QRect first = selected.first()->geometry();
    // Spacing equally keeps the outermost two where they are.
    auto spaced = [&](bool across) {
        // Works on a sorted copy, because the selection's own order says which control is the
        // reference.
        QList<QWidget *> order = selected;
        std::sort(order.begin(), order.end(), [across](QWidget *a, QWidget *b) {
            return across ? a->x() < b->x() : a->y() < b->y();
        });
        QHash<QWidget *, int> at;
        // Fewer than three controls have nothing between the outer two, so the empty result makes
        // the lookups below fall back to the present position.
        if (order.size() < 3)
            return at;
        const int from = across ? order.first()->x() : order.first()->y();
        const int to = across ? order.last()->x() : order.last()->y();
        // Spaces the left or top edges, not the gaps between controls: edges at 10, 50 and 100
        // become 10, 55 and 100. Locked controls count in the division, though they are not moved.
        for (int i = 0; i < order.size(); ++i)
            at.insert(order.at(i), from + (to - from) * i / int(order.size() - 1));
        return at;
    };
    const QHash<QWidget *, int> xs =
        horizontal == Align::SpaceEqually ? spaced(true) : QHash<QWidget *, int>();
    const QHash<QWidget *, int> ys =
        vertical == Align::SpaceEqually ? spaced(false) : QHash<QWidget *, int>();
    for (QWidget *w : selected) {
        if (isLocked(w))
            continue;
        QPoint p = w->pos();
        const QWidget *parent = w->parentWidget();
        switch (horizontal) {
        case Align::LeftTop: p.setX(first.left()); break;
        case Align::Centre: p.setX(first.center().x() - w->width() / 2); break;
        // QRect::right() is the last pixel inside, hence the +1: a first control at 10 and 100
        // wide ends at 109, so one 40 wide goes to 70 and also ends at 109.
        case Align::RightBottom: p.setX(first.right() - w->width() + 1); break;
        case Align::SpaceEqually: p.setX(xs.value(w, p.x())); break;
        case Align::CentreInWindow:
            if (parent)
                p.setX((parent->width() - w->width()) / 2);
            break;
        case Align::None: break;
        }
        switch (vertical) {
        case Align::LeftTop: p.setY(first.top()); break;
        case Align::Centre: p.setY(first.center().y() - w->height() / 2); break;
        case Align::RightBottom: p.setY(first.bottom() - w->height() + 1); break;
        case Align::SpaceEqually: p.setY(ys.value(w, p.y())); break;
        case Align::CentreInWindow:
            if (parent)
                p.setY((parent->height() - w->height()) / 2);
            break;
        case Align::None: break;
        }
        // Only a control that really moves is signalled, so aligning twice reports nothing the
        // second time.
        if (p != w->pos()) {
            w->move(p);
            emit controlMovedOrSized(w);
        }
    }
    updateMarks();
}

void FormDesigner::makeSize(Size width, Size height, int widthValue, int heightValue)
{
    const QList<QWidget *> selected = selection();
    if (selected.isEmpty())
        return;
    // Measured over the whole selection before any resize. Locked controls count too, so one of
    // them can set the smallest or largest size without changing itself.
    int minW = INT_MAX, maxW = 0, minH = INT_MAX, maxH = 0;
    for (QWidget *w : selected) {
        minW = qMin(minW, w->width());
        maxW = qMax(maxW, w->width());
        minH = qMin(minH, w->height());
        maxH = qMax(maxH, w->height());
    }
    auto pick = [](Size mode, int now, int smallest, int largest, int value) {
        switch (mode) {
        case Size::Smallest: return smallest;
        case Size::Largest: return largest;
        // A value of 0 or less, as from an empty field, keeps the control's present size.
        case Size::Value: return value > 0 ? value : now;
        case Size::None: break;
        }
        return now;
    };
    for (QWidget *w : selected) {
        if (isLocked(w))
            continue;
        const QSize s(pick(width, w->width(), minW, maxW, widthValue),
                      pick(height, w->height(), minH, maxH, heightValue));
        if (s != w->size()) {
            w->resize(s);
            emit controlMovedOrSized(w);
        }
    }
    updateMarks();
}

void FormDesigner::bringToFront()
{
    QList<QWidget *> selected = selection();
    std::reverse(selected.begin(), selected.end());
    for (QWidget *w : selected)
        w->raise();
    updateMarks();
}

void FormDesigner::sendToBack()
{
    QList<QWidget *> selected = selection();
    std::reverse(selected.begin(), selected.end());
    for (QWidget *w : selected)
        w->lower();
    updateMarks();
}

void FormDesigner::deleteSelection()
{
    // Guarded pointers, because deleting a container also deletes the selected controls inside it.
    QList<QPointer<QWidget>> selected;
    for (QWidget *w : selection())
        selected << w;
    // The selection and its marks go first, so that slots of controlDeleting do not meet controls
    // that are about to vanish.
    m_selection.clear();
    updateMarks();
    for (const QPointer<QWidget> &w : selected) {
        // A control inside another selected one has gone with it.
        if (!w)
            continue;
        // Signalled while the control and its children still exist, so that listeners can read
        // them. A selected child is announced here with its container and then skipped as null, or
        // was deleted earlier on its own turn, so it is announced once.
        emit controlDeleting(w);
        for (QWidget *child : w->findChildren<QWidget *>())
            if (isDesignable(child))
                emit controlDeleting(child);
        // Otherwise a later control given the same name would start out locked.
        m_locked.remove(w->objectName());
        delete w.data();
    }
    m_designables.removeAll(QPointer<QWidget>());
    emit selectionChanged();
}

FormDesigner::Copied FormDesigner::copyOf(QWidget *control) const
{
    Copied c;
    c.className =
        m_classOf ? m_classOf(control) : QString::fromLatin1(control->metaObject()->className());
    c.name = control->objectName();
    c.geometry = control->geometry();
    c.parent = control->parentWidget();
    // The control's own designable properties past those of every widget, and the look that
    // every widget has; values a user types (USER properties) are not the design's.
    const QMetaObject *mo = control->metaObject();
    // Starts at QWidget's own properties, which leaves out objectName: the copy must have a name
    // of its own.
    for (int i = QWidget::staticMetaObject.propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QByteArray name = p.name();
        const bool widgetOwn = i < QWidget::staticMetaObject.propertyCount();
        if (widgetOwn && name != "enabled" && name != "toolTip")
            continue;
        // The text of a line edit, for example, is a USER property and is not copied, while its
        // placeholder text is.
        if (!p.isWritable() || !p.isDesignable() || !p.isStored() || p.isUser())
            continue;
        c.properties.append({name, p.read(control)});
    }
    // Dynamic properties such as "designContainer" are copied too, except those under Qt's
    // internal "_q_" prefix.
    for (const QByteArray &name : control->dynamicPropertyNames())
        if (!name.startsWith("_q_"))
            c.properties.append({name, control->property(name.constData())});
    if (m_stateOf)
        c.state = m_stateOf(control);
    // Designable direct children are copied by recursion, their geometry staying relative to this
    // control.
    for (QObject *o : control->children())
        if (auto *child = qobject_cast<QWidget *>(o); child && isDesignable(child))
            c.children.append(copyOf(child));
    return c;
}

void FormDesigner::copySelection()
{
    // The old content goes even when nothing is selected, and canPaste() is then false.
    m_clipboard.clear();
    const QList<QWidget *> selected = selection();
    for (QWidget *w : selected) {
        bool inside = false; // a control inside another selected one is copied with it
        for (QWidget *other : selected)
            inside = inside || (other != w && other->isAncestorOf(w));
        if (!inside)
            m_clipboard.append(copyOf(w));
    }
}

void FormDesigner::cutSelection()
{
    // The copy has to come first, as it reads the live controls; it holds only values and a
    // guarded parent, so it outlives them.
    copySelection();
    deleteSelection();
}

QWidget *FormDesigner::make(const Copied &copy, QWidget *parent, const QPoint &offset)
{
    if (!m_factory)
        return nullptr;
    QWidget *w = m_factory(copy.className, parent);
    if (!w)
        return nullptr;
    if (w->parentWidget() != parent)
        w->setParent(parent);
    const QString name = w->objectName();
    for (const auto &[property, value] : copy.properties)
        w->setProperty(property.constData(), value);
    w->setObjectName(name); // the factory's free name, never the original's
    if (m_setState)
        m_setState(w, copy.state);
    // Set after the properties and the state, so that a size change they cause does not last.
    w->setGeometry(copy.geometry.translated(offset));
    addDesignable(w);
    // A container is announced before its children, so listeners meet the parent first.
    emit controlPlaced(w);
    // No offset for children, because they keep their place inside the moved parent.
    for (const Copied &child : copy.children)
        make(child, w, QPoint());
    w->show();
    return w;
}

QList<QWidget *> FormDesigner::paste()
{
    QWidget *target = nullptr;
    const QList<QWidget *> selected = selection();
    // True only when the first selected control takes children itself. A label gives its container
    // instead, and the copies then go beside their originals.
    if (!selected.isEmpty() && containerAt(selected.first()) == selected.first())
        target = selected.first();
    QList<QWidget *> made;
    for (const Copied &c : std::as_const(m_clipboard)) {
        QWidget *parent = target;
        QPoint offset(m_grid, m_grid);
        if (!parent) {
            // The original parent may have been deleted or taken out of the form since the copy;
            // the form then takes its place.
            parent = c.parent && insideForm(c.parent) ? c.parent.data() : m_form.data();
        } else {
            // Cancels the original position, so that the copy lands one grid step from the
            // target's corner: from (120, 40) the offset is (-112, -32), giving (8, 8).
            offset = QPoint(m_grid, m_grid) - c.geometry.topLeft();
        }
        if (QWidget *w = make(c, parent, offset))
            made << w;
    }
    // The new controls replace the selection in one go, with a single signal, so that the next
    // command or drag works on the copies.
    m_selection.clear();
    for (QWidget *w : made)
        m_selection.append(w);
    updateMarks();
    emit selectionChanged();
    return made;
}
