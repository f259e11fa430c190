/*
 * Lets the user move field names between a source and a chosen list, then turns the chosen list
 * into a SELECT line for the designer window. Showing the dialog reads the designer's current
 * table and refills both lists. The move buttons share one routine, which also updates which
 * buttons are enabled. Accepting builds the statement from the chosen list's order and hands it to
 * the designer's SetFirstLine; cancelling leaves the designer's text alone.
 */
#include "TFAlanSec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ReportDesignText.h"
#include "ReportWindows.h"
#include "TFRaporTas.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFAlanSec::TFAlanSec(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FAlanSec"_s);
    setWindowTitle(u"Alan Seçimi"_s);
    // A designer passed as parent is taken directly. Otherwise the visible top-level windows are
    // searched, and the last designer found is used. The cast to QApplication guards the search,
    // since a program with only a QCoreApplication has no widgets.
    m_designer = qobject_cast<TFRaporTas *>(parent);
    if (!m_designer && qobject_cast<QApplication *>(QCoreApplication::instance()))
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFRaporTas *>(w); d && d->isVisible())
                m_designer = d;

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    auto *srcLabel = new QLabel(u"&Alanlar"_s, this);
    SrcList = new QListWidget(this);
    SrcList->setObjectName(u"SrcList"_s);
    srcLabel->setBuddy(SrcList);
    auto *dstLabel = new QLabel(u"&Seçilen Alanlar"_s, this);
    DstList = new QListWidget(this);
    DstList->setObjectName(u"DstList"_s);
    dstLabel->setBuddy(DstList);
    for (QListWidget *list : {SrcList, DstList})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *middle = new QVBoxLayout;
    // Creates one button of the middle column and stores it in the member passed by reference.
    // Auto-default is off so that Enter goes to the accept button instead of moving fields.
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption,
                            void (TFAlanSec::*run)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this,
                [this, run] { runShowingErrors([&] { (this->*run)(); }); });
        middle->addWidget(b);
    };
    button(IncludeBtn, "IncludeBtn", u">"_s, &TFAlanSec::IncludeBtnClick);
    button(IncAllBtn, "IncAllBtn", u">>"_s, &TFAlanSec::IncAllBtnClick);
    button(ExcludeBtn, "ExcludeBtn", u"<"_s, &TFAlanSec::ExcludeBtnClick);
    button(ExcAllBtn, "ExcAllBtn", u"<<"_s, &TFAlanSec::ExcAllBtnClick);
    button(UpBtn, "UpBtn", u"^"_s, &TFAlanSec::UpBtnClick);
    button(DownBtn, "DownBtn", u"v"_s, &TFAlanSec::DownBtnClick);
    middle->addStretch();
    lists->addWidget(srcLabel, 0, 0);
    lists->addWidget(dstLabel, 0, 2);
    lists->addWidget(SrcList, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(DstList, 1, 2);
    layout->addLayout(lists, 1);
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });

    auto *order = new QHBoxLayout;
    auto *orderLabel = new QLabel(u"S&ıralama"_s, this);
    cbSiralama = new QComboBox(this);
    cbSiralama->setObjectName(u"cbSiralama"_s);
    orderLabel->setBuddy(cbSiralama);
    CBTum = new QCheckBox(u"&Tüm Alanları Seç (*)"_s, this);
    CBTum->setObjectName(u"CBTum"_s);
    order->addWidget(orderLabel);
    order->addWidget(cbSiralama, 1);
    order->addWidget(CBTum);
    layout->addLayout(order);

    auto *buttons = new QHBoxLayout;
    OKBtn = new QPushButton(u"&Aktar"_s, this);
    OKBtn->setObjectName(u"OKBtn"_s);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(u"&Vazgeç"_s, this);
    CancelBtn->setObjectName(u"CancelBtn"_s);
    CancelBtn->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
    // Both lists are still empty here, so this disables the four move buttons until fields arrive.
    setButtons();
}

void TFAlanSec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling the lists then would throw away the user's choice.
    if (!event->spontaneous())
        runShowingErrors([this] { FormShow(); });
}

void TFAlanSec::FormShow()
{
    SrcList->clear();
    DstList->clear();
    cbSiralama->clear();
    // The blank first entry means no order: chooserStatement leaves ORDER BY out for an empty
    // text.
    cbSiralama->addItem(QString());
    if (!m_designer || !FSDM)
        return;
    // Statement() uses this stored name, so the line is built for the table whose fields were
    // listed, whatever the designer's box holds later.
    m_table = m_designer->tableCB->currentText().trimmed();
    if (m_table.isEmpty())
        return;
    // This runs on the designer's own query and closes it afterwards, so a result open in the
    // designer's grid is gone once the fields are read.
    for (const TField &f : TFRaporTas::FieldsOfTable(m_designer->q, m_table)) {
        SrcList->addItem(f.FieldName);
        cbSiralama->addItem(f.FieldName);
    }
    if (SrcList->count() > 0)
        SrcList->setCurrentRow(0);
    setButtons();
    SrcList->setFocus();
}

// The up and down buttons are not switched here; their handlers test the row themselves.
void TFAlanSec::setButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExcAllBtn->setEnabled(DstList->count() > 0);
}

// Moves the selected items, or all of them, to the end of the other list. The chosen list
// therefore keeps the order of the moves, and a field moved back goes to the end of the source
// list, not to its old place.
void TFAlanSec::move(QListWidget *from, QListWidget *to, bool all)
{
    int first = -1;
    // The index advances only past items that stay, because a removal shifts the next item into
    // the same row. With rows 1 and 2 of four selected, both are taken at i = 1.
    for (int i = 0; i < from->count();) {
        QListWidgetItem *item = from->item(i);
        if (!all && !item->isSelected()) {
            ++i;
            continue;
        }
        if (first < 0)
            first = i;
        // takeItem gives up the list's ownership, so the item has to be deleted here after its
        // text is copied.
        to->addItem(from->takeItem(i)->text());
        delete item;
    }
    // The selection goes to the row where the first item was removed, or to the last row if the
    // list is now shorter. Repeated clicks can thus move one field after another.
    if (first >= 0 && from->count() > 0) {
        from->clearSelection();
        from->setCurrentRow(qMin(first, from->count() - 1));
    }
    setButtons();
}

void TFAlanSec::IncludeBtnClick()
{
    move(SrcList, DstList, false);
}

void TFAlanSec::IncAllBtnClick()
{
    move(SrcList, DstList, true);
}

void TFAlanSec::ExcludeBtnClick()
{
    move(DstList, SrcList, false);
}

void TFAlanSec::ExcAllBtnClick()
{
    move(DstList, SrcList, true);
}

void TFAlanSec::UpBtnClick()
{
    const int row = DstList->currentRow();
    // The first row cannot go higher. The current row must also be selected, since a list can have
    // a current item that is not.
    if (row <= 0 || !DstList->currentItem()->isSelected())
        return;
    DstList->insertItem(row - 1, DstList->takeItem(row));
    DstList->setCurrentRow(row - 1);
}

void TFAlanSec::DownBtnClick()
{
    const int row = DstList->currentRow();
    // The last row cannot go lower, and -1 means there is no current row.
    if (row < 0 || row >= DstList->count() - 1 || !DstList->currentItem()->isSelected())
        return;
    // The item is taken out before the insertion, so row + 1 refers to the shortened list: row 1
    // of three goes in at 2, which is then the end.
    DstList->insertItem(row + 1, DstList->takeItem(row));
    DstList->setCurrentRow(row + 1);
}

QString TFAlanSec::Statement() const
{
    // The order of the chosen list becomes the column order of the SELECT.
    QStringList fields;
    for (int i = 0; i < DstList->count(); ++i)
        fields << DstList->item(i)->text();
    return ReportDesignText::chooserStatement(m_table, fields, CBTum->isChecked(),
                                              cbSiralama->currentText());
}

void TFAlanSec::OKBtnClick()
{
    // Only the first line of the design is replaced, so layout lines below it survive a new choice
    // of fields.
    if (m_designer)
        m_designer->SetFirstLine(Statement());
    accept();
}
