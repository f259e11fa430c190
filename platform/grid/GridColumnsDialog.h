#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

// "Kolonları Özelleştir": the columns of a grid in their order, each with a check for
// shown; Up and Down (or dragging) change the order.
class GridColumnsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;
        bool visible = true;
    };

    explicit GridColumnsDialog(QWidget *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    // The columns as the user left them; at least one stays shown.
    QList<Column> columns() const;

    QListWidget *list() const { return m_list; }
    void moveCurrent(int delta);

private:
    QListWidget *m_list;
};
