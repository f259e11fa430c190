#pragma once
#include <optional>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Everything the system says to or asks of the user passes here. The programs install the
// Qt implementation; tests and headless runs install the scripted one. Libraries below the
// shell never show a dialog themselves.
class PromptService
{
public:
    enum class BoxKind { Info, Warning, Error, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };
    enum class FileKind { Open, Save, Folder };

    virtual ~PromptService() = default;

    virtual Answer box(BoxKind kind, const QString &title, const QString &text) = 0;
    // nullopt when cancelled. A masked input's value is never traced.
    virtual std::optional<QString> input(const QString &title, const QString &prompt,
                                         const QString &value, bool masked) = 0;
    // Empty when cancelled.
    virtual QString chooseFile(FileKind kind, const QString &title, const QString &folder,
                               const QString &filter) = 0;
    // Windows report their showing and closing; the scripted service fills and presses
    // controls of a window when a reply names it.
    virtual void windowShown(QWidget *window, bool modal, int mode) = 0;
    virtual void windowClosed(QWidget *window, int result) = 0;
    virtual void statusText(int panel, const QString &text) = 0;

    // The service in use; never null (a service that answers every box with its default
    // button and cancels every input stands in until one is installed).
    static PromptService &current();
    // Installs a service (not owned); nullptr restores the default.
    static void install(PromptService *service);
    // The modal showing of a dialog the platform layer opens itself (the program's windows
    // go through Forms::ExecForm): its showing and closing are reported around exec(), so
    // that scripted replies reach it.
    static int execReported(QDialog *dialog);
};
