#include "SlotChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {

constexpr int kLeftAxis = 48;   // room for "HH:MM"
constexpr int kBottomAxis = 36; // room for the column labels
constexpr int kMargin = 6;

} // namespace

SlotChart::SlotChart(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void SlotChart::setAxes(const QStringList &columns, const QStringList &rows)
{
    m_columns = columns;
    m_rows = rows;
    update();
}

void SlotChart::setSlots(const QVector<QPoint> &cells)
{
    m_slots = cells;
    update();
}

void SlotChart::setMarks(const QVector<Mark> &marks)
{
    m_marks = marks;
    update();
}

QRect SlotChart::plotArea() const
{
    return rect().adjusted(kLeftAxis, kMargin, -kMargin, -kBottomAxis);
}

QRect SlotChart::cellRect(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns.size() || row >= m_rows.size())
        return {};
    const QRect area = plotArea();
    const int x0 = area.left() + area.width() * column / int(m_columns.size());
    const int x1 = area.left() + area.width() * (column + 1) / int(m_columns.size());
    const int y0 = area.top() + area.height() * row / int(m_rows.size());
    const int y1 = area.top() + area.height() * (row + 1) / int(m_rows.size());
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QPoint SlotChart::cellAt(const QPoint &position) const
{
    const QRect area = plotArea();
    if (m_columns.isEmpty() || m_rows.isEmpty() || !area.contains(position))
        return {-1, -1};
    const int column = int((position.x() - area.left()) * qint64(m_columns.size()) / area.width());
    const int row = int((position.y() - area.top()) * qint64(m_rows.size()) / area.height());
    return {qBound(0, column, int(m_columns.size()) - 1), qBound(0, row, int(m_rows.size()) - 1)};
}

int SlotChart::slotNumber(const QPoint &cell) const
{
    return int(m_slots.indexOf(cell));
}

int SlotChart::markAt(const QPoint &cell) const
{
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks.at(i).column == cell.x() && m_marks.at(i).row == cell.y())
            return i;
    return -1;
}

QSize SlotChart::sizeHint() const
{
    return {640, 420};
}

QSize SlotChart::minimumSizeHint() const
{
    return {240, 200};
}

void SlotChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect area = plotArea();
    p.setPen(Qt::darkGray);
    p.drawRect(area.adjusted(0, 0, -1, -1));
    if (m_columns.isEmpty() || m_rows.isEmpty())
        return;

    // The left axis: a label every slot row while they fit, else every few.
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = qMax(1, area.height() / int(m_rows.size()));
    const int rowStep = qMax(1, (fm.height() + rowHeight - 1) / rowHeight);
    p.setPen(Qt::black);
    for (int r = 0; r < m_rows.size(); r += rowStep) {
        const QRect c = cellRect(0, r);
        p.drawText(QRect(0, c.top(), kLeftAxis - 4, c.height()), Qt::AlignRight | Qt::AlignVCenter,
                   m_rows.at(r));
    }
    const int columnWidth = qMax(1, area.width() / int(m_columns.size()));
    int widest = 1;
    for (const QString &l : m_columns)
        widest = qMax(widest, fm.horizontalAdvance(l) + 4);
    const int columnStep = qMax(1, (widest + columnWidth - 1) / columnWidth);
    for (int c = 0; c < m_columns.size(); c += columnStep) {
        const QRect cell = cellRect(c, 0);
        p.drawText(
            QRect(cell.center().x() - widest / 2, area.bottom() + 4, widest, kBottomAxis - 4),
            Qt::AlignHCenter | Qt::AlignTop, m_columns.at(c));
    }

    // Every slot outlined, every booked one filled, each kind drawn in one call. A cell's
    // outline is drawn as its four one-pixel sides filled and a booked cell as its rectangle
    // with the outline's extra pixel: the same pixels as a pen's rectangle, but the raster
    // engine fills rectangles at a fraction of the cost of stroking them. A degenerate cell (a
    // chart too small for its cells) keeps the pen's rectangle.
    const QColor red(200, 30, 30);
    const auto inner = [this](int column, int row) {
        return cellRect(column, row).adjusted(2, 1, -2, -1);
    };
    QVector<QRect> sides, stroked;
    sides.reserve(m_slots.size() * 4);
    for (const QPoint &s : m_slots) {
        const QRect r = inner(s.x(), s.y());
        if (!r.isValid()) {
            stroked << r;
            continue;
        }
        const int x = r.left(), y = r.top(), w = r.width() + 1, h = r.height() + 1;
        sides << QRect(x, y, w, 1) << QRect(x, y + h - 1, w, 1) << QRect(x, y + 1, 1, h - 2)
              << QRect(x + w - 1, y + 1, 1, h - 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRects(sides);
    p.setPen(red);
    p.setBrush(Qt::NoBrush);
    p.drawRects(stroked);
    // A cell of several bookings is filled once: the same opaque rectangle again changes
    // nothing, and a busy chart has many bookings a cell.
    QVector<QRect> &filledRects = sides;
    filledRects.clear();
    stroked.clear();
    QVector<bool> filled(m_columns.size() * m_rows.size(), false);
    for (const Mark &m : m_marks) {
        const qsizetype cell = qsizetype(m.column) * m_rows.size() + m.row;
        const bool onChart =
            m.column >= 0 && m.row >= 0 && m.column < m_columns.size() && m.row < m_rows.size();
        if (onChart && std::exchange(filled[cell], true))
            continue;
        const QRect r = inner(m.column, m.row);
        if (r.isValid())
            filledRects << QRect(r.topLeft(), r.size() + QSize(1, 1));
        else
            stroked << r;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRects(filledRects);
    p.setPen(red);
    p.drawRects(stroked);
    p.setPen(Qt::white);
    for (const Mark &m : m_marks)
        if (!m.text.isEmpty())
            p.drawText(inner(m.column, m.row), Qt::AlignCenter, m.text);
}

void SlotChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit cellPressed(cellAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void SlotChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit cellReleased(cellAt(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}
