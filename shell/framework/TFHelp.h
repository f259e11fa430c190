#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;

// "Help": the manual of one form (Help\<form's component name>, read-only until "Yazılabilir
// Yap") and the user's own notes (Help\<name>Ek), both kept as HTML. The caller writes the
// form's name into LDosya and shows the window without waiting.
class TFHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFHelp(QWidget *parent = nullptr);

    QLabel *LDosya = nullptr;
    QTabWidget *PC = nullptr;
    QTextEdit *RManual = nullptr, *RNotes = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *Kaydet1 = nullptr, *YazilabilirYap1 = nullptr;
    QPushButton *BtnClose = nullptr;

    QString ManualFile() const; // Help\<LDosya>
    QString NotesFile() const;  // Help\<LDosya>Ek

    void FormShow();
    void Kaydet1Click();
    void YazilabilirYap1Click();
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void saveNotes();
    bool m_shown = false;
};
