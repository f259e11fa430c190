#include "FormDesigner.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRubberBand>

using namespace Qt::StringLiterals;

FormDesigner::FormDesigner(QWidget *form, QObject *parent) : QObject(parent), m_form(form) {}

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
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        clearSelection();
    }
}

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
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    updateMarks();
    emit selectionChanged();
}

void FormDesigner::moveSelection(int dx, int dy)
{
    for (QWidget *w : selection()) {
        w->move(w->pos() + QPoint(dx, dy));
        emit controlMovedOrSized(w);
    }
    updateMarks();
}

void FormDesigner::resizeSelection(int dw, int dh)
{
    for (QWidget *w : selection()) {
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
        const bool holdsNone =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QAbstractScrollArea *>(w) ||
            (w->parentWidget() && qobject_cast<QAbstractScrollArea *>(w->parentWidget()));
        if (!holdsNone && (qobject_cast<QGroupBox *>(w) || !isDesignable(w)))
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
    if (m_snap)
        p = QPoint(p.x() / m_grid * m_grid, p.y() / m_grid * m_grid);
    if (w->parentWidget() != parent)
        w->setParent(parent);
    w->move(p);
    if (w->width() < 20 || w->height() < 10)
        w->resize(w->sizeHint().expandedTo(QSize(60, 20)));
    w->show();
    w->raise();
    addDesignable(w);
    emit controlPlaced(w);
    select(w);
    return w;
}

bool FormDesigner::insideForm(const QWidget *widget) const
{
    return widget && m_form && (widget == m_form || m_form->isAncestorOf(widget));
}

QWidget *FormDesigner::designableAt(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != m_form; w = w->parentWidget())
        if (isDesignable(w))
            return w;
    return nullptr;
}

bool FormDesigner::eventFilter(QObject *watched, QEvent *event)
{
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
        if (!m_classToPlace.isEmpty()) {
            QWidget *parent = containerAt(widget);
            const QPoint at = parent->mapFromGlobal(me->globalPosition().toPoint());
            const QString cls = m_classToPlace;
            m_classToPlace.clear();
            place(cls, parent, at);
            return true;
        }
        QWidget *control = designableAt(widget);
        if (!control) {
            clearSelection();
            return true;
        }
        if (me->modifiers() & Qt::ControlModifier) {
            select(control, true);
        } else {
            if (!m_selection.contains(control))
                select(control);
            m_dragging = control;
            m_dragFrom = me->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return insideForm(widget) && designableAt(widget);
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint now = me->globalPosition().toPoint();
        QPoint d = now - m_dragFrom;
        if (m_snap)
            d = QPoint(d.x() / m_grid * m_grid, d.y() / m_grid * m_grid);
        if (!d.isNull()) {
            moveSelection(d.x(), d.y());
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
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!insideForm(widget) || m_selection.isEmpty())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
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

void FormDesigner::updateMarks()
{
    const QList<QWidget *> selected = selection();
    m_marks.removeAll(QPointer<QRubberBand>());
    while (m_marks.size() > selected.size())
        delete m_marks.takeLast().data();
    for (int i = 0; i < selected.size(); ++i) {
        QWidget *w = selected.at(i);
        QWidget *parent = w->parentWidget() ? w->parentWidget() : w;
        if (i >= m_marks.size())
            m_marks.append(new QRubberBand(QRubberBand::Rectangle, parent));
        QRubberBand *mark = m_marks.at(i).data();
        if (mark->parentWidget() != parent)
            mark->setParent(parent);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setGeometry(w->geometry().adjusted(-2, -2, 2, 2));
        mark->show();
        w->raise();
    }
}
