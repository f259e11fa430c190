/*
 * Lets the user reorder and check the columns of a grid in a list. The list rows are the only
 * state: setColumns fills them, dragging or moveCurrent reorders them, and columns reads them back
 * from top to bottom. Accepting or rejecting leaves the rows as they are, so the dialog's result
 * alone tells whether to use them.
 */
#include "GridColumnsDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Holds the field name beside the shown caption, so a row can still be identified after it moves.
constexpr int FieldRole = Qt::UserRole + 1;
}

GridColumnsDialog::GridColumnsDialog(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(u"GridColumnsDialog"_s);
    setWindowTitle(u"Kolonları Özelleştir"_s);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"LBKolonlar"_s);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);

    auto *up = new QPushButton(u"Yukarı"_s, this);
    up->setObjectName(u"BtnYukari"_s);
    auto *down = new QPushButton(u"Aşağı"_s, this);
    down->setObjectName(u"BtnAsagi"_s);
    auto *ok = new QPushButton(u"Tamam"_s, this);
    ok->setObjectName(u"BtnTamam"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Vazgeç"_s, this);
    cancel->setObjectName(u"BtnVazgec"_s);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    auto *main = new QHBoxLayout(this);
    main->addWidget(m_list, 1);
    main->addLayout(side);
    resize(360, 420);
}

void GridColumnsDialog::setColumns(const QList<Column> &columns)
{
    m_list->clear();
    for (const Column &c : columns) {
        // Giving the list as parent appends the item and hands it over. An empty caption shows the
        // field name, which columns() then returns as the caption.
        auto *item = new QListWidgetItem(c.caption.isEmpty() ? c.field : c.caption, m_list);
        item->setData(FieldRole, c.field);
        // Without the drop flag a dragged row can land only between rows, not on another one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    // Gives the Up and Down buttons a row to act on from the start.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QList<GridColumnsDialog::Column> GridColumnsDialog::columns() const
{
    QList<Column> out;
    bool anyShown = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        Column c{item->data(FieldRole).toString(), item->text(), item->checkState() == Qt::Checked};
        anyShown = anyShown || c.visible;
        out.append(c);
    }
    // With nothing checked, the first column in the current order is reported as shown; the check
    // in the list itself stays off.
    if (!anyShown && !out.isEmpty())
        out.first().visible = true;
    return out;
}

void GridColumnsDialog::moveCurrent(int delta)
{
    const int row = m_list->currentRow();
    const int to = row + delta;
    // Does nothing without a current row or past either end: in three rows, moving row 2 down
    // would give 3.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    // Taking the item out keeps its check and field name, and insertItem gives it back to the
    // list. The target needs no correction for the removal: row 1 moved down is inserted at 2 and
    // ends there.
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}
