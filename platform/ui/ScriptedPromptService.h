#pragma once
#include <functional>
#include <memory>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "PromptService.h"

// A grid (the view or its model) that can take lines from a script: one call per row, with
// the row's field values by field name, entered as a user appends a line. Returns false when
// the row could not be entered.
class ScriptableGrid
{
public:
    virtual ~ScriptableGrid() = default;
    virtual bool appendScriptedRow(const QVariantMap &fieldValues) = 0;
};

// The prompt service of tests and headless runs. Prompts are answered from replies, one JSON
// object each, taken strictly in order; windows named by a reply get their controls filled
// and a button, action or menu item pressed. Every event goes to the trace file (one JSON
// object a line), masked input values never.
//
// A prompt or modal window that no reply fits is "unanswered": the failure hook is called with
// 3 (by default the program ends with that code, so that a run never hangs). A box whose text
// lacks the reply's "expect", or a window reply that cannot be carried out, is a "mismatch":
// failure hook with 4.
//
// Without replies (recording use) every prompt goes on to another service and is traced with
// the answer that service gave.
class ScriptedPromptService : public PromptService
{
public:
    using FailureHook = std::function<void(int exitCode, const QString &why)>;
    using QuitHook = std::function<void()>;

    // Replies from a file (one JSON object a line; blank lines and lines starting with '#'
    // are skipped). An empty trace path traces nothing.
    explicit ScriptedPromptService(const QString &repliesPath,
                                   const QString &tracePath = QString());
    // Replies from JSON texts, one reply each.
    explicit ScriptedPromptService(const QStringList &replyLines,
                                   const QString &tracePath = QString());
    // Recording: prompts are answered by `answerer` and traced.
    ScriptedPromptService(PromptService *answerer, const QString &tracePath);
    ~ScriptedPromptService() override;

    ScriptedPromptService(const ScriptedPromptService &) = delete;
    ScriptedPromptService &operator=(const ScriptedPromptService &) = delete;

    // OMK_UI_REPLIES set: a scripted service over that file, tracing to OMK_UI_TRACE if set.
    // Only OMK_UI_TRACE set: a recording service over the service installed until now.
    // Neither: nullptr. The service made is installed and belongs to the application object
    // (deleted with it, which uninstalls it).
    static ScriptedPromptService *installFromEnvironment();

    // Default: flush the trace and std::exit(exitCode).
    void setFailureHook(FailureHook hook);
    // Called for {"quit":true}. Default: QCoreApplication::exit(0).
    void setQuitHook(QuitHook hook);

    bool isRecording() const;
    bool allConsumed() const;
    int remainingReplies() const;
    // Every failure met so far, in order, with the exit code it asked for.
    QStringList failures() const;
    QList<int> failureCodes() const;

    Answer box(BoxKind kind, const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &value,
                                 bool masked) override;
    QString chooseFile(FileKind kind, const QString &title, const QString &folder,
                       const QString &filter) override;
    void windowShown(QWidget *window, bool modal, int mode) override;
    void windowClosed(QWidget *window, int result) override;
    void statusText(int panel, const QString &text) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
