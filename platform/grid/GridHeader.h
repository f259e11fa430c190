#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QPointer>

class GridView;
class QLineEdit;

// The column header of a GridView: the captions, and under them the filter row, one line
// editor per column, kept by field name so that typed filters survive a requery of the
// model (which resets the columns). The header only positions and paints; the view turns
// the editors' texts into a filter.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(GridView *view);

    void setFilterRowVisible(bool visible);
    int filterRowHeight() const;
    // Height of the caption part (the header's height without the filter row).
    int captionHeight() const;

    void setHintText(const QString &text);
    // True while the hint is painted: every editor empty and none of them focused.
    bool isShowingHint() const;

    void setFilterColors(const QColor &background, const QColor &text);
    QColor filterBackground() const;

    // The editor of a field (created when the field has a column); nullptr when none.
    QLineEdit *editorOf(const QString &field) const;
    QList<QLineEdit *> editors() const { return m_editors.values(); }
    bool isFilterEditor(const QObject *object) const;
    // Drops every editor (a new model).
    void clearEditors();
    // Positions the editors over their columns, creating the missing ones.
    void layoutEditors();
    void scheduleLayout();
    // While held, moved, resized and hidden sections leave the editors where they are: a
    // layout applied column by column lays them out once at its end, not once a column.
    void holdLayout(bool hold) { m_holding = hold; }
    void markInvalid(QLineEdit *editor, bool invalid);

    // Keyboard modifiers of the last mouse press on a caption.
    Qt::KeyboardModifiers pressModifiers() const { return m_pressModifiers; }

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inFilterRow(const QMouseEvent *event) const;
    QString sizeHintKey() const;
    QLineEdit *createEditor(const QString &field);

    GridView *m_view;
    bool m_filterVisible = true;
    bool m_layoutPending = false;
    bool m_holding = false;
    QString m_hint;
    mutable QSize m_measured;       // the captions' size hint
    mutable QString m_measuredKey;  // what it was measured from (sizeHintKey)
    mutable bool m_keyStale = true; // the key must be read again
    mutable QFont m_measuredFont;
    mutable const QStyle *m_measuredStyle = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    QColor m_filterBackground;
    QColor m_filterText;
    QHash<QString, QLineEdit *> m_editors; // by upper-case field name
    Qt::KeyboardModifiers m_pressModifiers;
};
