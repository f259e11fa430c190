#pragma once
#include <QDialog>

#include "forms/OmkForm.h"

class QFormLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The base of the small modal dialogs: the title panel Panel2 showing the caption (with the
// help button SBHelp, reached only by its accelerator), the client area Panel3 for the
// descendant's controls, and the button row Panel1 with BtnPost "&Kaydet" (result 1) and
// BtnVazgec "&Vazgeç" (cancel, result 2).
//
// Keys: Enter presses the default button when the dialog names one (setDefaultButton), else
// moves to the next control (Shift+Enter to the previous one), except in grids and
// multi-line editors; Escape and closing the window are "&Vazgeç".
//
// Descendants hook FormShow, BtnPostClick and BtnVazgecClick and call the base first.
class TFSimple : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    explicit TFSimple(QWidget *parent = nullptr);
    ~TFSimple() override;

    FormFamily Family() const override { return FormFamily::Simple; }

    QLabel *Panel2 = nullptr;
    QToolButton *SBHelp = nullptr;
    QWidget *Panel3 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BtnPost = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // The rights of the group in the dialog (by its caption): "&Kaydet", data controls and
    // grid editing follow the group's EKLE right for the caption, or the user's level when
    // the group has no row. Nothing happens while the rights checks are off.
    void ApplyRights(const QString &groupCode, const QString &caption);
    void RegisterFormName();

    // The button that Enter presses; nullptr: Enter moves to the next control.
    void setDefaultButton(QPushButton *button) { m_default = button; }

protected:
    virtual void FormShow();
    virtual void BtnPostClick();
    virtual void BtnVazgecClick();
    void SBHelpClick();

    // The layout of Panel3 for the descendant's rows of label and control.
    QFormLayout *formLayout();
    QVBoxLayout *clientLayout();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Escape, the window's close: "&Vazgeç".
    void reject() override;

private:
    QPushButton *m_default = nullptr;
    QVBoxLayout *m_client = nullptr;
    QFormLayout *m_form = nullptr;
};

// Moves the focus to the next (or previous) control of the window that takes the focus by Tab.
void focusNextControl(QWidget *window, bool next = true);
