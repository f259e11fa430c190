#pragma once
#include <functional>

#include "ui/PromptService.h"

class QCoreApplication;

// The prompt service of the programs: real Qt dialogs with Turkish button texts, the
// application title as the caption of every box. Windows need nothing from it (they show
// themselves); status texts go to the writer the main window sets.
class QtPromptService final : public PromptService
{
public:
    using StatusWriter = std::function<void(int panel, const QString &text)>;

    QtPromptService() = default;

    // The main window's status bar; unset, status texts are dropped.
    void setStatusWriter(StatusWriter writer) { m_statusWriter = std::move(writer); }

    Answer box(BoxKind kind, const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &value,
                                 bool masked) override;
    // `filter` may be given in the old form ("Metin|*.txt;*.csv|Hepsi|*.*") or in Qt's form.
    QString chooseFile(FileKind kind, const QString &title, const QString &folder,
                       const QString &filter) override;
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int panel, const QString &text) override;

    // "Metin|*.txt;*.csv|Hepsi|*.*" gives "Metin (*.txt *.csv);;Hepsi (*)"; a filter without
    // "|" is taken as it stands.
    static QString qtFileFilter(const QString &filter);

private:
    StatusWriter m_statusWriter;
};

// Loads Qt's own Turkish texts (qtbase_tr.qm of the Qt installation) into the application,
// so that the standard dialogs' remaining texts are Turkish. False when the file is missing.
bool installQtTurkishTranslations(QCoreApplication &app);
