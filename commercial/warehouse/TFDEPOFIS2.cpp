/*
 * Adds barcode entry to the warehouse slip window and ties each slip opened here to a lock and a
 * set of work lines. Starting or editing a slip stores its lock in m_lock and its number in
 * m_heldSlip, and scanned texts then go to the document as lines. A successful save, a completed
 * cancel or an accepted close ends in giveBack, which needs both members still set to merge the
 * work lines.
 */
#include "TFDEPOFIS2.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "SlipWorkLines.h"
#include "TFSDM.h"
#include "db/HolderLock.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFDEPOFIS2::TFDEPOFIS2() : TFDepoFis(u"FDEPOFIS2"_s, u"DEPOFISISL2"_s)
{
    setWindowTitle(u"Depo İşlemleri (Barkod)"_s);
    // YETKILI and ACIKLAMA of the work lines are carried, not shown.
    auto *bar = new QWidget(Panel3);
    bar->setObjectName(u"PBarkod"_s);
    auto *row = new QHBoxLayout(bar);
    auto *caption = new QLabel(u"Barkod"_s, bar);
    caption->setObjectName(u"LBarkod"_s);
    EBarkod = new QLineEdit(bar);
    EBarkod->setObjectName(u"EBarkod"_s);
    caption->setBuddy(EBarkod);
    BEkle = namedButton(bar, "BEkle", u"Ekle"_s);
    BEkle->setFocusPolicy(Qt::NoFocus);
    row->addWidget(caption);
    row->addWidget(EBarkod, 1);
    row->addWidget(BEkle);
    auto *panel = static_cast<QVBoxLayout *>(Panel3->layout());
    // Inserted at the index the line grid holds, so the bar lands directly above it.
    panel->insertWidget(panel->indexOf(RDBD), bar);
    connectGuarded(BEkle, &QPushButton::clicked, this, &TFDEPOFIS2::AddBarcodeLine);
    EBarkod->installEventFilter(this);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        if (EBarkod->isVisible())
            EBarkod->setFocus(Qt::ShortcutFocusReason);
    });
}

TFDEPOFIS2::~TFDEPOFIS2() = default;

void TFDEPOFIS2::AddBarcodeLine()
{
    // The text is copied before the box is emptied, so the box is ready for the next scan even
    // when no slip is being edited.
    const QString scanned = EBarkod->text();
    EBarkod->clear();
    if (!tDBG->IsEditing())
        return;
    Document->AddBarcodeLine(scanned);
}

void TFDEPOFIS2::NewRecClick()
{
    TFDepoFis::NewRecClick();
    if (!tDBG->IsEditing())
        return;
    // A new slip's number is its own: its lock is taken to mark it as this workstation's.
    m_heldSlip = Document->HeadKey();
    m_lock = SlipWorkLines::LockOf(FSDM->DB, m_heldSlip);
    m_lock->tryLock();
}

void TFDEPOFIS2::EditRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // HeadKey below reads the dataset's record, so the dataset is first moved to the row selected
    // in the grid.
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    const qint64 id = Document->HeadKey();
    // Held elsewhere: refused before anything changes.
    m_lock = SlipWorkLines::Open(FSDM->DB, id, FSDM->UserCode);
    m_heldSlip = id;
    TFDepoFis::EditRecClick();
    // The inherited edit can end without editing, and by then the lock is already taken, so it is
    // given back here.
    if (!tDBG->IsEditing()) {
        giveBack();
        return;
    }
    tDepoFisIsl->Requery();
}

bool TFDEPOFIS2::BtnKaydetClick()
{
    if (!TFDepoFis::BtnKaydetClick())
        return false;
    giveBack();
    return true;
}

void TFDEPOFIS2::BtnVazgecClick()
{
    TFDepoFis::BtnVazgecClick();
    // Still editing means the cancel did not go through, so the slip stays held.
    if (!tDBG->IsEditing())
        giveBack();
}

void TFDEPOFIS2::giveBack()
{
    if (!m_lock)
        return;
    // Merged before the lock is dropped, so the slip is still held while its lines move.
    SlipWorkLines::MergeWorkLines(FSDM->DB, m_heldSlip);
    m_lock.reset();
    m_heldSlip = 0;
    if (tDepoFisIsl->Active())
        tDepoFisIsl->Requery();
}

void TFDEPOFIS2::closeEvent(QCloseEvent *event)
{
    TFDepoFis::closeEvent(event);
    if (event->isAccepted())
        FSDM->RunShowingErrors([this] { giveBack(); });
}

bool TFDEPOFIS2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EBarkod) {
        if (event->type() == QEvent::FocusIn)
            EBarkod->clear();
        // Enter adds the scanned line and stays, for the next scan.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FSDM->RunShowingErrors([this] { AddBarcodeLine(); });
                return true;
            }
        }
    }
    return TFDepoFis::eventFilter(watched, event);
}
