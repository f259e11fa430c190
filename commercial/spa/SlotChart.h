#pragma once
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

// A chart of columns (days, or staff members) by appointment slots, drawn by the window
// itself: every slot that can be booked is an outlined cell, a booked slot a filled red one,
// optionally with a short text (a room's id). A mouse press and release on it are told as the
// cells under them, so that a drag from one slot down to another books what lies between.
class SlotChart : public QWidget
{
    Q_OBJECT
public:
    explicit SlotChart(QWidget *parent = nullptr);

    // A booked cell: its column and row, the text drawn in it and the booking it shows.
    struct Mark
    {
        int column = 0;
        int row = 0;
        QString text;
        qint64 id = 0;
    };

    // The labels of the bottom axis (one per column) and of the left one (one per slot row).
    void setAxes(const QStringList &columns, const QStringList &rows);
    // The cells that can be booked, in the order their points are numbered.
    void setSlots(const QVector<QPoint> &cells);
    void setMarks(const QVector<Mark> &marks);

    const QStringList &columnLabels() const { return m_columns; }
    const QStringList &rowLabels() const { return m_rows; }
    const QVector<Mark> &marks() const { return m_marks; }

    // The cell (column, row) whose rectangle holds the widget position; (-1, -1) off the cells.
    QPoint cellAt(const QPoint &position) const;
    // The rectangle of a cell in widget coordinates (empty when there is no such cell).
    QRect cellRect(int column, int row) const;
    // The number of the slot point at a cell, -1 when the cell is no slot.
    int slotNumber(const QPoint &cell) const;
    // The first mark at a cell, -1 when none.
    int markAt(const QPoint &cell) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cellPressed(QPoint cell);
    void cellReleased(QPoint cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect plotArea() const;

    QStringList m_columns, m_rows;
    QVector<QPoint> m_slots;
    QVector<Mark> m_marks;
};
