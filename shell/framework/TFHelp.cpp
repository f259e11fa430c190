/*
 * Shows the manual and the user's notes of one form as two HTML pages and writes them back to
 * files. The paths come from the text of LDosya, so the caller must set that label before the
 * first show, when FormShow loads both files. Kaydet saves both pages after one question, Close
 * asks before saving modified notes, and Esc leaves at once.
 */
#include "TFHelp.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/FormActions.h"
#include "fs/ProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

QString readText(const QString &path)
{
    // A missing file reads the same as an empty one, so a form without help opens with blank
    // pages.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString &path, const QString &html)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(html.toUtf8());
    // A help file that cannot be written is left as it was: help never stops the work.
}

} // namespace

TFHelp::TFHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FHelp"_s);
    setWindowTitle(u"Help"_s);
    setWindowFlags(Qt::Tool);
    resize(640, 480);
    auto *root = new QVBoxLayout(this);
    LDosya = new QLabel(this);
    LDosya->setObjectName(u"LDosya"_s);
    root->addWidget(LDosya);
    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    RManual = new QTextEdit;
    RManual->setObjectName(u"RManual"_s);
    RManual->setReadOnly(true);
    RNotes = new QTextEdit;
    RNotes->setObjectName(u"RNotes"_s);
    PC->addTab(RManual, u"Manual"_s);
    PC->addTab(RNotes, u"User Notes"_s);
    root->addWidget(PC, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnClose = new QPushButton(u"&Close"_s, this);
    BtnClose->setObjectName(u"BtnClose"_s);
    buttons->addWidget(BtnClose);
    root->addLayout(buttons);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(u"PopupMenu1"_s);
    Kaydet1 = PopupMenu->addAction(u"Kaydet"_s);
    Kaydet1->setObjectName(u"Kaydet1"_s);
    Kaydet1->setShortcut(QKeySequence(u"Ctrl+S"_s));
    Kaydet1->setShortcutContext(Qt::WindowShortcut);
    // The menu is only popped up and belongs to no menu bar, so the action must also sit on the
    // dialog for Ctrl+S to reach it.
    addAction(Kaydet1);
    YazilabilirYap1 = PopupMenu->addAction(u"Yazılabilir Yap"_s);
    YazilabilirYap1->setObjectName(u"YazlabilirYap1"_s);
    for (QTextEdit *e : {RManual, RNotes}) {
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this,
                [this, e](const QPoint &p) { PopupMenu->popup(e->viewport()->mapToGlobal(p)); });
    }
    connectGuarded(Kaydet1, &QAction::triggered, this, [this] { Kaydet1Click(); });
    connect(YazilabilirYap1, &QAction::triggered, this, [this] { YazilabilirYap1Click(); });
    connectGuarded(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
}

QString TFHelp::ManualFile() const
{
    // With LDosya "FOda" this ends in "/FOda", and the notes file in "/FOdaEk".
    return ProgramFolder::ensureFolder(u"Help"_s) + QLatin1Char('/') + LDosya->text();
}

QString TFHelp::NotesFile() const
{
    return ManualFile() + u"Ek"_s;
}

void TFHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading again on a later show would replace edits not yet saved.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFHelp::FormShow()
{
    RManual->setHtml(readText(ManualFile()));
    RNotes->setHtml(readText(NotesFile()));
    // From here on the modified flag means that the user has edited the notes, which is what
    // BtnCloseClick tests.
    RNotes->document()->setModified(false);
    PC->setCurrentIndex(0);
}

void TFHelp::Kaydet1Click()
{
    if (!FSDM->AskYesNo(u"Değişiklikler Kaydedilecektir; Emin misiniz ?"_s))
        return;
    writeText(ManualFile(), RManual->toHtml());
    saveNotes();
}

void TFHelp::saveNotes()
{
    writeText(NotesFile(), RNotes->toHtml());
    // Without this, Close would ask again about notes just saved.
    RNotes->document()->setModified(false);
}

void TFHelp::YazilabilirYap1Click()
{
    // Lasts as long as the window: nothing here makes the manual read-only again.
    RManual->setReadOnly(false);
}

void TFHelp::BtnCloseClick()
{
    if (RNotes->document()->isModified()) {
        // Answering No keeps the window open with the edits in place.
        if (!FSDM->AskYesNo(
                u"Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?"_s))
            return;
        saveNotes();
    }
    accept();
}

void TFHelp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject(); // Esc leaves without saving
        return;
    }
    QDialog::keyPressEvent(event);
}
