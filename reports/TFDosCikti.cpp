/*
 * Asks for a printer and gives back its name, or nothing when the user cancels. Choose() is the
 * way in: given a printer name, it selects that in the combo box and returns without showing the
 * window; given an empty one, it runs the dialog. The buttons end the dialog with 1 for print and
 * 2 for cancel, and Choose() takes any result but 1 as a cancel.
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

TFDosCikti::TFDosCikti(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDosCikti"));
    setWindowTitle(QStringLiteral("Yazici Seçimi"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Yazıcı"), this);
    label->setObjectName(QStringLiteral("Label1"));
    PCB = new TPrnComboBox(this);
    PCB->setObjectName(QStringLiteral("PCB"));
    PCB->setMinimumWidth(320);
    label->setBuddy(PCB);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    BtnYazdir = new QPushButton(QStringLiteral("Ya&zdir"), this);
    BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
    BtnYazdir->setDefault(true);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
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

void TFDosCikti::reject()
{
    // Escape and the window's close button come through here, so they end with the same 2 as
    // BtnVazgec instead of QDialog's own 0.
    done(2);
}

void TFDosCikti::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

void TFDosCikti::FormDblClick()
{
    // The object name is cut to eight characters: "FDosCikti" opens Lng\FDosCikt.Lng.
    if (FSDM)
        FSDM->OpenInNotepad(ProgramFolder::resolve(QStringLiteral("Lng\\") + objectName().left(8) + QStringLiteral(".Lng")));
}

std::optional<QString> TFDosCikti::Choose(const QString &printerName)
{
    TFDosCikti dialog;
    if (!printerName.isEmpty()) {
        dialog.PCB->SelectPrinter(printerName);
        // The box's text is returned, not the argument, so the caller gets what the box holds
        // after the selection.
        return dialog.PCB->currentText();
    }
    if (Forms::ExecForm(&dialog) != 1)
        return std::nullopt;
    return dialog.PCB->currentText();
}
