/*
 * A dialog with two lists side by side that moves names between them and closes with accept or
 * reject. SetLists fills both, the four arrow buttons go through move, and Chosen reads the
 * right-hand list once the dialog has closed. The list items themselves are the state, so nothing
 * has to be kept in step with them but the buttons, which updateButtons sets after the lists
 * change.
 */
#include "TFKolonD.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFKolonD::TFKolonD(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FKolonD"_s);
    setWindowTitle(u"Kolon Dizayn"_s);
    auto *root = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    SrcList = new QListWidget(this);
    SrcList->setObjectName(u"SrcList"_s);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName(u"DstList"_s);
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QVBoxLayout;
    auto make = [this, moves](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // QDialog makes its push buttons auto-default, so without this Enter could press an arrow
        // instead of OK.
        b->setAutoDefault(false);
        moves->addWidget(b);
        return b;
    };
    IncludeBtn = make("IncludeBtn", u">"_s);
    IncAllBtn = make("IncAllBtn", u">>"_s);
    ExcludeBtn = make("ExcludeBtn", u"<"_s);
    ExAllBtn = make("ExAllBtn", u"<<"_s);
    moves->addStretch(1);
    lists->addWidget(SrcList, 1);
    lists->addLayout(moves);
    lists->addWidget(DstList, 1);
    root->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(u"OK"_s, this);
    OKBtn->setObjectName(u"OKBtn"_s);
    CancelBtn = new QPushButton(u"Cancel"_s, this);
    CancelBtn->setObjectName(u"CancelBtn"_s);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    root->addLayout(buttons);
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, false); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, true); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
}

void TFKolonD::SetLists(const QStringList &source, const QStringList &target)
{
    SrcList->clear();
    DstList->clear();
    SrcList->addItems(source);
    DstList->addItems(target);
    updateButtons();
}

// Returns the names in the order shown, whichever way the dialog ended, so the caller checks the
// result first.
QStringList TFKolonD::Chosen() const
{
    QStringList out;
    for (int i = 0; i < DstList->count(); ++i)
        out << DstList->item(i)->text();
    return out;
}

// Gathers the items before moving one, since taking an item shifts the rows below it. With A, B, C
// and A and C selected, taking A brings C from row 2 to row 1, which is why the row is asked anew;
// A and C end up last in the target.
void TFKolonD::move(QListWidget *from, QListWidget *to, bool all)
{
    QList<QListWidgetItem *> moving;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            moving << from->item(i);
    for (QListWidgetItem *item : moving)
        to->addItem(from->takeItem(from->row(item)));
    updateButtons();
}

void TFKolonD::updateButtons()
{
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
}
