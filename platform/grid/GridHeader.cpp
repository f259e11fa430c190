#include "GridHeader.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "GridView.h"

using namespace Qt::StringLiterals;

GridHeader::GridHeader(GridView *view)
    : QHeaderView(Qt::Horizontal, view), m_view(view), m_hint(GridView::defaultFilterHint())
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setSortIndicatorShown(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    for (auto changed : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(this, changed, this, [this] {
            if (!m_holding)
                layoutEditors();
        });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        m_keyStale = true;
        if (!m_holding)
            layoutEditors();
    });
    // What the captions' measure is taken from changes only with these; a width does not
    // count, a section hidden or shown (resized from or to nothing) does.
    connect(this, &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        if ((oldSize == 0) != (newSize == 0))
            m_keyStale = true;
    });
    connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { m_keyStale = true; });
}

void GridHeader::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    m_keyStale = true;
    if (!model)
        return;
    const auto stale = [this] { m_keyStale = true; };
    m_modelConnections << connect(model, &QAbstractItemModel::headerDataChanged, this, stale)
                       << connect(model, &QAbstractItemModel::modelReset, this, stale)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, stale)
                       << connect(model, &QAbstractItemModel::columnsMoved, this, stale);
}

int GridHeader::filterRowHeight() const
{
    return m_filterVisible ? fontMetrics().height() + 8 : 0;
}

int GridHeader::captionHeight() const
{
    return qMax(0, viewport()->height() - filterRowHeight());
}

QString GridHeader::sizeHintKey() const
{
    // What the captions are measured from: the font, the style, the sort indicator and the
    // shown captions. An icon in a caption is not kept track of: then nothing is kept.
    QString key = font().key() + QChar(1) + QString::number(quintptr(style()), 16) + QChar(1) +
                  QString::number(isSortIndicatorShown() ? sortIndicatorSection() : -1);
    const QAbstractItemModel *m = model();
    for (int l = 0; m && l < count(); ++l) {
        if (isSectionHidden(l))
            continue;
        if (m->headerData(l, orientation(), Qt::DecorationRole).isValid())
            return {};
        const QVariant font = m->headerData(l, orientation(), Qt::FontRole);
        key += QChar(1) + QString::number(l) + QChar(2) +
               m->headerData(l, orientation(), Qt::DisplayRole).toString() + QChar(2) +
               (font.isValid() ? font.value<QFont>().key() : QString());
    }
    return key;
}

QSize GridHeader::sizeHint() const
{
    // The table asks at each of its layouts, and measuring every caption again was most of
    // opening a list: the measure is kept while what it is taken from stays the same. That is
    // read again only after a change the model or the header announced, or of the font or
    // the style (a caption changed by a window without telling keeps the measure until the
    // next such change).
    if (m_keyStale || m_measuredKey.isEmpty() || font() != m_measuredFont ||
        style() != m_measuredStyle) {
        const QString key = sizeHintKey();
        m_keyStale = false;
        m_measuredFont = font();
        m_measuredStyle = style();
        if (key.isEmpty() || key != m_measuredKey) {
            m_measured = QHeaderView::sizeHint();
            m_measuredKey = key;
        }
    }
    QSize s = m_measured;
    if (m_filterVisible && count() > 0)
        s.setHeight(s.height() + filterRowHeight());
    return s;
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterVisible == visible)
        return;
    m_filterVisible = visible;
    updateGeometry();
    // The table view sizes its header from sizeHint on its next geometry update.
    m_view->updateGeometries();
    layoutEditors();
    viewport()->update();
}

void GridHeader::setHintText(const QString &text)
{
    m_hint = text;
    viewport()->update();
}

bool GridHeader::isShowingHint() const
{
    if (!m_filterVisible || count() == 0 || m_hint.isEmpty())
        return false;
    for (const QLineEdit *e : m_editors)
        if (e->isVisible() && (!e->text().isEmpty() || e->hasFocus()))
            return false;
    return true;
}

void GridHeader::setFilterColors(const QColor &background, const QColor &text)
{
    m_filterBackground = background;
    m_filterText = text;
    for (QLineEdit *e : std::as_const(m_editors))
        markInvalid(e, e->property("omkInvalid").toBool());
    viewport()->update();
}

QColor GridHeader::filterBackground() const
{
    return m_filterBackground.isValid() ? m_filterBackground
                                        : m_view->palette().color(QPalette::Base);
}

QLineEdit *GridHeader::editorOf(const QString &field) const
{
    return m_editors.value(field.toUpper(), nullptr);
}

bool GridHeader::isFilterEditor(const QObject *object) const
{
    for (const QLineEdit *e : m_editors)
        if (e == object)
            return true;
    return false;
}

void GridHeader::clearEditors()
{
    for (QLineEdit *e : std::as_const(m_editors))
        e->deleteLater();
    m_editors.clear();
}

QLineEdit *GridHeader::createEditor(const QString &field)
{
    auto *e = new QLineEdit(viewport());
    e->setObjectName(u"Filtre_"_s + field);
    e->setFrame(false);
    e->setAutoFillBackground(false);
    e->setFocusPolicy(Qt::ClickFocus);
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, m_view, &GridView::applyFilterRow);
    connect(e, &QLineEdit::textChanged, this, [this] { viewport()->update(); });
    m_editors.insert(field.toUpper(), e);
    markInvalid(e, false);
    return e;
}

void GridHeader::markInvalid(QLineEdit *editor, bool invalid)
{
    editor->setProperty("omkInvalid", invalid);
    QPalette pal = editor->palette();
    // Transparent, so that the row's own background and the hint show through.
    pal.setColor(QPalette::Base, Qt::transparent);
    QColor text = m_filterText.isValid() ? m_filterText : m_view->palette().color(QPalette::Text);
    if (invalid)
        text = QColor(0xC0, 0, 0);
    pal.setColor(QPalette::Text, text);
    editor->setPalette(pal);
}

void GridHeader::scheduleLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutPending = false;
        layoutEditors();
    });
}

void GridHeader::layoutEditors()
{
    const int top = captionHeight();
    const int height = filterRowHeight();
    // Every column gets its editor.
    for (int l = 0; l < count(); ++l) {
        const QString field = m_view->fieldName(l);
        if (!field.isEmpty() && !m_editors.contains(field.toUpper()))
            createEditor(field);
    }
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QLineEdit *e = it.value();
        const int l = m_view->columnOfField(it.key());
        const bool shown = m_filterVisible && l >= 0 && l < count() && !isSectionHidden(l);
        if (!shown) {
            // A requery closes and reopens the model in one go: the column of the focused
            // cell is back by the time the posted layout runs, and the cell keeps the focus.
            if (e->hasFocus() && m_filterVisible) {
                scheduleLayout();
                continue;
            }
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(l), top, sectionSize(l) - 1, height - 1);
        e->show();
    }
    viewport()->update();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect caption = rect;
    if (m_filterVisible)
        caption.setHeight(qMax(0, rect.height() - filterRowHeight()));
    QHeaderView::paintSection(painter, caption, logicalIndex);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const GridColumnStyle style = m_view->columnStyle(logicalIndex);
    if (style.titleText.isValid()) {
        option->palette.setColor(QPalette::ButtonText, style.titleText);
        option->palette.setColor(QPalette::WindowText, style.titleText);
    }
    if (style.titleAlignment)
        option->textAlignment = style.titleAlignment;
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!m_filterVisible || count() == 0)
        return;
    QPainter p(viewport());
    const QRect row(0, captionHeight(), viewport()->width(), filterRowHeight());
    p.fillRect(row, filterBackground());
    p.setPen(m_view->palette().color(QPalette::Mid));
    p.drawLine(row.topLeft(), row.topRight());
    p.drawLine(row.bottomLeft(), row.bottomRight());
    for (int v = 0; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        const int x = sectionViewportPosition(l) + sectionSize(l) - 1;
        p.drawLine(x, row.top(), x, row.bottom());
    }
    if (isShowingHint()) {
        p.setPen(m_view->palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(row.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_hint);
    }
}

bool GridHeader::inFilterRow(const QMouseEvent *event) const
{
    return m_filterVisible && event->position().y() >= captionHeight();
}

// Presses below the captions belong to the filter row: they neither sort nor resize.
void GridHeader::mousePressEvent(QMouseEvent *event)
{
    if (inFilterRow(event))
        return;
    m_pressModifiers = event->modifiers();
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (inFilterRow(event) && event->buttons() == Qt::NoButton)
        return;
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (inFilterRow(event))
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    layoutEditors();
}

bool GridHeader::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (editor && isFilterEditor(editor)) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: viewport()->update(); break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
                // Down leaves the filter row for the rows.
                m_view->setFocus(Qt::OtherFocusReason);
                if (!m_view->currentIndex().isValid() && m_view->model() &&
                    m_view->model()->rowCount(m_view->rootIndex()) > 0) {
                    const int l = m_view->columnOfField(m_editors.key(editor));
                    m_view->setCurrentIndex(
                        m_view->model()->index(0, qMax(0, l), m_view->rootIndex()));
                }
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}
