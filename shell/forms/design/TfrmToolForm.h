#pragma once
#include <QDialog>
#include <QPointer>

class AlignPalette;
class FormDesignSession;
class QListWidget;
class QMenu;
class QTabWidget;
class QToolButton;

// The design tool window: the palette page "Standart" (the pointer first, then the ten
// classes to place), the edit commands over the designer's selection, the save and load of
// the design, and the list of the form's designed controls cmpList (a click selects one).
// Its popup menu repeats the edit commands. Closing it ends the design.
class TfrmToolForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmToolForm(FormDesignSession *session);

    QTabWidget *tbcPalette = nullptr;
    QListWidget *Palette = nullptr;
    QListWidget *cmpList = nullptr;
    QToolButton *sbtSave = nullptr, *sbtOpen = nullptr, *sbtCut = nullptr, *sbtCopy = nullptr,
                *sbtPaste = nullptr, *sbtDelete = nullptr, *sbtSelectAll = nullptr,
                *sbtLock = nullptr, *sbtAlignToGrid = nullptr, *sbtAlign = nullptr,
                *sbtSize = nullptr, *sbtAlignPalette = nullptr, *sbtObjectInspector = nullptr;
    QMenu *pmnTools = nullptr;
    QAction *mniAlignToGrid = nullptr, *mniBringToFront = nullptr, *mniSendToBack = nullptr,
            *mniCut = nullptr, *mniCopy = nullptr, *mniPaste = nullptr, *mniDelete = nullptr,
            *mniSelectAll = nullptr, *mniLock = nullptr;

    // Back to the pointer.
    void ResetPalette();
    void FillComponents(const QList<QWidget *> &controls);
    void AddComponent(const QString &name);
    void RemoveComponent(const QString &name);
    // The buttons that need a selection (or something copied) follow the designer.
    void UpdateCommands();

    void FormShow();
    void sbtPaletteButtonClick(int row);
    void cmpListClick();
    void sbtSaveClick();
    void sbtOpenClick();
    void sbtCutClick();
    void sbtCopyClick();
    void sbtPasteClick();
    void sbtDeleteClick();
    void sbtSelectAllClick();
    void sbtLockClick();
    void sbtAlignToGridClick();
    void sbtAlignClick();
    void sbtSizeClick();
    void sbtAlignPaletteClick();
    void mniBringToFrontClick();
    void mniSendToBackClick();
    void sbtObjectInspectorClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FormDesignSession *m_session;
    QPointer<AlignPalette> m_alignPalette;
};
