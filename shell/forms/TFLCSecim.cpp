/*
 * A dialog that shows texts with check boxes and gives back the checked ones. SetItems rebuilds
 * the list with its ticks, the transfer button ends the dialog with 1, and Ticked then reads the
 * check states straight from the items, in list order.
 */
#include "TFLCSecim.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFLCSecim::TFLCSecim(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FLCSecim"_s);
    setWindowTitle(u"Liste"_s);
    auto *root = new QVBoxLayout(this);
    Panel1 = new QLabel(u"Listeden Seçip Aktar Tuşuna Basınız..."_s, this);
    Panel1->setObjectName(u"Panel1"_s);
    CLB = new QListWidget(this);
    CLB->setObjectName(u"CLB"_s);
    auto *buttons = new QHBoxLayout;
    BtnAktar = new QPushButton(u"Seçili Olanları &Aktar"_s, this);
    BtnAktar->setObjectName(u"BtnAktar"_s);
    BtnKapat = new QPushButton(u"&Kapat"_s, this);
    BtnKapat->setObjectName(u"BtnKapat"_s);
    for (QPushButton *b : {BtnAktar, BtnKapat}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addWidget(Panel1);
    root->addWidget(CLB, 1);
    root->addLayout(buttons);
    connect(BtnAktar, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    CLB->setFocus();
}

void TFLCSecim::SetItems(const QStringList &items, const QStringList &ticked)
{
    CLB->clear();
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, CLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The match is exact, case included; a ticked text missing from the items is dropped, and
        // equal items are ticked together.
        item->setCheckState(ticked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
    // A current row lets Space tick at once; an empty list has no row 0.
    if (CLB->count() > 0)
        CLB->setCurrentRow(0);
}

QStringList TFLCSecim::Ticked() const
{
    QStringList ticked;
    for (int i = 0; i < CLB->count(); ++i)
        if (CLB->item(i)->checkState() == Qt::Checked)
            ticked << CLB->item(i)->text();
    return ticked;
}
