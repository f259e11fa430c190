/*
 * Lets the user pick a printer and returns its name as the printer box shows it. Choose() builds a
 * short-lived dialog, either shows it or only uses its box to select a given name, and reads the
 * box before the dialog is destroyed. Result code 1 means print and 2 means cancelled.
 */
#include "TFDosCikti.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "textreport/TPrnComboBox.h"

using namespace Qt::StringLiterals;

TFDosCikti::TFDosCikti(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FDosCikti"_s);
    setWindowTitle(u"Yazici Seçimi"_s);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(u"Yazıcı"_s, this);
    label->setObjectName(u"Label1"_s);
    PCB = new TPrnComboBox(this);
    PCB->setObjectName(u"PCB"_s);
    PCB->setMinimumWidth(320);
    label->setBuddy(PCB);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setValue(0);
    BtnYazdir = new QPushButton(u"Ya&zdir"_s, this);
    BtnYazdir->setObjectName(u"BtnYazdir"_s);
    BtnYazdir->setDefault(true);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, this);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnYazdir);
    buttons->addWidget(BtnVazgec);
    layout->addWidget(label);
    layout->addWidget(PCB);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    connect(BtnYazdir, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(2); });
    FormCreate();
}

void TFDosCikti::FormCreate()
{
    // The window's own texts are Turkish; translations of other languages come with the
    // form framework's translation of windows.
}

// Escape and the window's close box also arrive here, so they end with the same 2 as BtnVazgec
// instead of QDialog's 0.
void TFDosCikti::reject()
{
    done(2);
}

void TFDosCikti::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

void TFDosCikti::FormDblClick()
{
    // The object name "FDosCikti" cut to eight characters gives Lng\FDosCikt.Lng, so renaming the
    // object changes the file that opens.
    if (FSDM)
        FSDM->OpenInNotepad(ProgramFolder::resolve(u"Lng\\"_s + objectName().left(8) + u".Lng"_s));
}

std::optional<QString> TFDosCikti::Choose(const QString &printerName)
{
    TFDosCikti dialog;
    // With a name given the dialog is never shown; the box's current text after the selection is
    // the result.
    if (!printerName.isEmpty()) {
        dialog.PCB->SelectPrinter(printerName);
        return dialog.PCB->currentText();
    }
    if (Forms::ExecForm(&dialog) != 1)
        return std::nullopt;
    return dialog.PCB->currentText();
}
