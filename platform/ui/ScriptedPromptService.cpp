#include "ScriptedPromptService.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ScriptedReplies.h"
#include "ScriptedWidgetInput.h"

using namespace Qt::StringLiterals;

namespace {

using Answer = PromptService::Answer;
using BoxKind = PromptService::BoxKind;
using FileKind = PromptService::FileKind;
using Reply = ScriptedReply;

// A trace line keeps its keys in the order written ("ev" first), which QJsonObject would sort.
using Fields = QList<std::pair<QString, QJsonValue>>;

QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray jsonLine(const Fields &fields)
{
    QByteArray line = "{";
    for (const auto &[key, value] : fields) {
        if (line.size() > 1)
            line += ',';
        line += jsonText(key) + ':' + jsonText(value);
    }
    return line + "}\n";
}

QString boxKindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info: return u"info"_s;
    case BoxKind::Warning: return u"warning"_s;
    case BoxKind::Error: return u"error"_s;
    case BoxKind::YesNo: return u"yesno"_s;
    case BoxKind::YesNoCancel: return u"yesnocancel"_s;
    }
    return QString();
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return u"ok"_s;
    case Answer::Yes: return u"yes"_s;
    case Answer::No: return u"no"_s;
    case Answer::Cancel: return u"cancel"_s;
    }
    return QString();
}

QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Open: return u"open"_s;
    case FileKind::Save: return u"save"_s;
    case FileKind::Folder: return u"folder"_s;
    }
    return QString();
}

// The answers a box of the kind offers.
std::optional<Answer> answerFor(BoxKind kind, const QString &name)
{
    const bool question = kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel;
    if (name == "ok"_L1 && !question)
        return Answer::Ok;
    if (name == "yes"_L1 && question)
        return Answer::Yes;
    if (name == "no"_L1 && question)
        return Answer::No;
    if (name == "cancel"_L1 && kind == BoxKind::YesNoCancel)
        return Answer::Cancel;
    return std::nullopt;
}

Answer defaultAnswer(BoxKind kind)
{
    switch (kind) {
    case BoxKind::YesNo: return Answer::No;
    case BoxKind::YesNoCancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

// A prompt as the service answers it (see answerPrompt).
template <typename Result>
struct Prompt
{
    Reply::Kind kind;                 // the reply that answers it
    QString traceName;                // its name in an "unanswered" line
    QString what;                     // its name in a failure's text
    Fields described;                 // its fields in an "unanswered" line
    Result fallback;                  // the answer when no reply fits
    std::function<Result()> ask = {}; // recording: the other service's answer
    // The answer that a reply of the kind gives, or nullopt with *why when it gives none.
    std::function<std::optional<Result>(const Reply &, QString *why)> read = {};
    std::function<void(const Result &)> trace = {};
    // Optional: looks at the prompt once it is answered and traced (a box's "expect").
    std::function<void(const Reply &)> check = {};
};

} // namespace

// --- the service -------------------------------------------------------------------------------

struct ScriptedPromptService::Private
{
    struct OpenWindow
    {
        QPointer<QWidget> widget;
        bool modal = false;
    };

    QList<Reply> replies;
    qsizetype next = 0;
    PromptService *answerer = nullptr; // recording use
    QFile trace;
    FailureHook failureHook;
    QuitHook quitHook;
    QStringList failures;
    QList<int> failureCodes;
    QList<OpenWindow> open;
    // A modal window whose prompts while it opens are answered before its reply is looked for.
    QPointer<QWidget> opening;
    bool openingIdle = false; // shown, and the loop ran once without its prompt
    QObject context;          // receiver of the queued steps; gone with the service
    QTimer retry;
    bool stepQueued = false;
    bool waiting = false;

    bool hasNext() const { return next < replies.size(); }
    const Reply &head() const { return replies.at(next); }

    void start();
    void openTrace(const QString &path);
    void write(const Fields &fields);
    void fail(int code, const QString &why);
    Fields describeNext() const;
    QString notFitting(const QString &what, qsizetype index) const;
    void unanswered(const QString &what, Fields fields, const QString &why);
    void mismatch(Fields fields, const QString &why);

    // A prompt may be preceded by waits; they run before it is answered.
    void runLeadingWaits();
    void runWait(int ms);
    void queueStep();
    void step();
    static bool isPrompt(const Reply &reply);
    bool checkOpening();
    QWidget *findWindow(const QString &name) const;
    bool reachable(QWidget *window) const;
    void applyWindowReply(const Reply &reply, QWidget *window);
    template <typename Result>
    Result answerPrompt(const Prompt<Result> &prompt);
};

void ScriptedPromptService::Private::start()
{
    retry.setInterval(50);
    retry.setSingleShot(true);
    QObject::connect(&retry, &QTimer::timeout, &context, [this] { queueStep(); });
    // A first reply for a window already showing, or a wait, is taken once the loop runs.
    queueStep();
}

void ScriptedPromptService::Private::openTrace(const QString &path)
{
    if (path.isEmpty())
        return;
    trace.setFileName(path);
    if (!trace.open(QIODevice::WriteOnly | QIODevice::Append))
        qWarning("The trace file %s cannot be written: %s", qPrintable(path),
                 qPrintable(trace.errorString()));
}

void ScriptedPromptService::Private::write(const Fields &fields)
{
    if (!trace.isOpen())
        return;
    trace.write(jsonLine(fields));
    trace.flush();
}

void ScriptedPromptService::Private::fail(int code, const QString &why)
{
    failures.append(why);
    failureCodes.append(code);
    if (failureHook) {
        failureHook(code, why);
        return;
    }
    qCritical("%s", qPrintable(why));
    if (trace.isOpen())
        trace.flush();
    std::exit(code);
}

// What the next reply is, without its values (an input reply may carry a password).
Fields ScriptedPromptService::Private::describeNext() const
{
    if (!hasNext())
        return {{u"next"_s, QJsonValue::Null}};
    Fields fields{{u"next"_s, head().kindName()}, {u"reply"_s, head().number}};
    if (head().kind == Reply::Kind::Window)
        fields.append({u"window"_s, head().windowName()});
    return fields;
}

// Why the reply at `index` (or the lack of one) does not answer `what`.
QString ScriptedPromptService::Private::notFitting(const QString &what, qsizetype index) const
{
    if (index >= replies.size())
        return u"%1: replies used up"_s.arg(what);
    const Reply &reply = replies.at(index);
    QString why = u"%1: reply %2 is a %3 reply"_s.arg(what).arg(reply.number).arg(reply.kindName());
    if (reply.kind == Reply::Kind::Window)
        why += u" for %1"_s.arg(reply.windowName());
    else if (reply.kind == Reply::Kind::Invalid)
        why += u" (%1)"_s.arg(reply.error);
    return why;
}

void ScriptedPromptService::Private::unanswered(const QString &what, Fields fields,
                                                const QString &why)
{
    fields.prepend({u"for"_s, what});
    fields.prepend({u"ev"_s, u"unanswered"_s});
    fields += describeNext();
    fields.append({u"why"_s, why});
    write(fields);
    fail(3, why);
}

void ScriptedPromptService::Private::mismatch(Fields fields, const QString &why)
{
    fields.prepend({u"ev"_s, u"mismatch"_s});
    fields.append({u"why"_s, why});
    write(fields);
    fail(4, why);
}

void ScriptedPromptService::Private::runWait(int ms)
{
    QEventLoop loop;
    waiting = true;
    // Ends the wait when the time is up even if a window opened meanwhile holds the loop:
    // that window's replies must go on.
    QTimer::singleShot(ms, &loop, [this, &loop] {
        waiting = false;
        loop.quit();
        queueStep();
    });
    loop.exec();
    waiting = false;
}

void ScriptedPromptService::Private::runLeadingWaits()
{
    while (hasNext() && head().kind == Reply::Kind::Wait) {
        const int ms = head().object.value("wait"_L1).toInt();
        ++next;
        runWait(ms);
    }
}

void ScriptedPromptService::Private::queueStep()
{
    if (stepQueued || !QCoreApplication::instance())
        return;
    stepQueued = true;
    QMetaObject::invokeMethod(
        &context,
        [this] {
            stepQueued = false;
            step();
        },
        Qt::QueuedConnection);
}

QWidget *ScriptedPromptService::Private::findWindow(const QString &name) const
{
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (it->widget && it->widget->objectName() == name && it->widget->isVisible())
            return it->widget;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// A user can only work in a window that no modal window covers. A modal window counts as open
// until it is reported closed, so that the code after its exec() runs before the window below
// is worked on.
bool ScriptedPromptService::Private::reachable(QWidget *window) const
{
    QWidget *modal = qobject_cast<QApplication *>(QCoreApplication::instance())
                         ? QApplication::activeModalWidget()
                         : nullptr;
    if (modal) {
        QWidget *w = window;
        while (w && w != modal)
            w = w->parentWidget();
        if (!w)
            return false;
    }
    qsizetype from = 0;
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (open.at(i).widget == window) {
            from = i + 1;
            break;
        }
    }
    for (qsizetype i = from; i < open.size(); ++i) {
        if (open.at(i).modal && open.at(i).widget && open.at(i).widget != window)
            return false;
    }
    return true;
}

bool ScriptedPromptService::Private::isPrompt(const Reply &reply)
{
    return reply.kind == Reply::Kind::Box || reply.kind == Reply::Kind::Input ||
           reply.kind == Reply::Kind::File;
}

// The modal window that asked something while it opened: once its prompts are answered, its
// reply must be next, unless it closed itself.
bool ScriptedPromptService::Private::checkOpening()
{
    QWidget *window = opening;
    bool stillOpen = false;
    for (const OpenWindow &w : std::as_const(open))
        stillOpen = stillOpen || (window && w.widget == window);
    if (!stillOpen) {
        opening = nullptr;
        openingIdle = false;
        return true;
    }
    qsizetype i = next;
    while (i < replies.size() && replies.at(i).kind == Reply::Kind::Wait)
        ++i;
    if (i < replies.size() && isPrompt(replies.at(i))) {
        // Still asking, until the window is shown and the loop ran a while without its prompt.
        if (!window->isVisible() || !openingIdle) {
            openingIdle = window->isVisible();
            if (!retry.isActive())
                retry.start();
            return true;
        }
    }
    opening = nullptr;
    openingIdle = false;
    if (i < replies.size() && replies.at(i).kind == Reply::Kind::Window &&
        replies.at(i).windowName() == window->objectName())
        return true;
    unanswered(u"window"_s,
               {{u"class"_s, QLatin1String(window->metaObject()->className())},
                {u"name"_s, window->objectName()}},
               notFitting(u"modal window %1"_s.arg(window->objectName()), i));
    return false;
}

void ScriptedPromptService::Private::step()
{
    if (waiting)
        return;
    if (opening && !checkOpening())
        return;
    if (!hasNext())
        return;
    const Reply reply = head();
    switch (reply.kind) {
    case Reply::Kind::Wait:
        ++next;
        runWait(reply.object.value("wait"_L1).toInt());
        return;
    case Reply::Kind::Quit:
        ++next;
        queueStep();
        if (quitHook)
            quitHook();
        else
            QCoreApplication::exit(0);
        return;
    case Reply::Kind::Window: {
        QWidget *window = findWindow(reply.windowName());
        if (!window || !reachable(window)) {
            // Not every window is reported when shown (the main window, plain dialogs), so look
            // again a little later.
            if (!retry.isActive())
                retry.start();
            return;
        }
        ++next;
        applyWindowReply(reply, window);
        return;
    }
    case Reply::Kind::Box:
    case Reply::Kind::Input:
    case Reply::Kind::File:
    case Reply::Kind::Invalid: return; // waits for its prompt
    }
}

void ScriptedPromptService::Private::applyWindowReply(const Reply &reply, QWidget *window)
{
    const QString name = reply.windowName();
    const auto windowMismatch = [&](const WidgetInputFault &fault) {
        mismatch({{u"reply"_s, reply.number}, {u"window"_s, name}, {u"control"_s, fault.control}},
                 u"window %1, %2: %3"_s.arg(name, fault.control, fault.why));
    };

    const QJsonObject set = reply.object.value("set"_L1).toObject();
    if (const auto fault = fillControls(window, set, reply.setOrder)) {
        windowMismatch(*fault);
        queueStep();
        return;
    }

    // The press may open a modal window and stay in its exec(); the next reply must then be
    // taken from within.
    queueStep();
    const QString press = reply.object.value("press"_L1).toString();
    if (press.isEmpty())
        return;
    if (const auto fault = pressControl(window, press))
        windowMismatch(*fault);
}

// Every prompt goes one way. Recording, the other service answers and the answer is traced.
// Scripted, the waits before the prompt run first; then the next reply, when it is of the
// prompt's kind and gives an answer, is taken, the answer traced and checked; otherwise the
// prompt is unanswered and gets its default.
template <typename Result>
Result ScriptedPromptService::Private::answerPrompt(const Prompt<Result> &prompt)
{
    if (answerer) {
        const Result answer = prompt.ask();
        prompt.trace(answer);
        return answer;
    }

    runLeadingWaits();
    openingIdle = false;
    if (!hasNext() || head().kind != prompt.kind) {
        unanswered(prompt.traceName, prompt.described, notFitting(prompt.what, next));
        return prompt.fallback;
    }
    const Reply reply = head();
    QString why;
    const std::optional<Result> answer = prompt.read(reply, &why);
    if (!answer) {
        unanswered(prompt.traceName, prompt.described, why);
        return prompt.fallback;
    }
    ++next;
    prompt.trace(*answer);
    if (prompt.check)
        prompt.check(reply);
    queueStep();
    return *answer;
}

// --- construction --------------------------------------------------------------------------------

ScriptedPromptService::ScriptedPromptService(const QString &repliesPath, const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->openTrace(tracePath);
    QFile file(repliesPath);
    if (file.open(QIODevice::ReadOnly)) {
        d->replies = parseReplyLines(QString::fromUtf8(file.readAll()).split(u'\n'), true);
    } else {
        // Left without replies, the first prompt ends the run as unanswered.
        qWarning("The replies file %s cannot be read: %s", qPrintable(repliesPath),
                 qPrintable(file.errorString()));
    }
    for (const Reply &reply : std::as_const(d->replies)) {
        if (reply.kind == Reply::Kind::Invalid)
            qWarning("Reply %d of %s is not understood: %s", reply.number, qPrintable(repliesPath),
                     qPrintable(reply.error));
    }
    d->start();
}

ScriptedPromptService::ScriptedPromptService(const QStringList &replyLines,
                                             const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->openTrace(tracePath);
    d->replies = parseReplyLines(replyLines, false);
    d->start();
}

ScriptedPromptService::ScriptedPromptService(PromptService *answerer, const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->answerer = answerer ? answerer : &PromptService::current();
    d->openTrace(tracePath);
}

ScriptedPromptService::~ScriptedPromptService()
{
    if (&PromptService::current() == this)
        PromptService::install(nullptr);
}

ScriptedPromptService *ScriptedPromptService::installFromEnvironment()
{
    const QString replies = qEnvironmentVariable("OMK_UI_REPLIES");
    const QString trace = qEnvironmentVariable("OMK_UI_TRACE");
    ScriptedPromptService *service = nullptr;
    if (!replies.isEmpty())
        service = new ScriptedPromptService(replies, trace);
    else if (!trace.isEmpty())
        service = new ScriptedPromptService(&PromptService::current(), trace);
    else
        return nullptr;
    PromptService::install(service);
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QObject::destroyed, &service->d->context,
                         [service] { delete service; });
    return service;
}

void ScriptedPromptService::setFailureHook(FailureHook hook)
{
    d->failureHook = std::move(hook);
}

void ScriptedPromptService::setQuitHook(QuitHook hook)
{
    d->quitHook = std::move(hook);
}

bool ScriptedPromptService::isRecording() const
{
    return d->answerer != nullptr;
}

bool ScriptedPromptService::allConsumed() const
{
    return !d->hasNext();
}

int ScriptedPromptService::remainingReplies() const
{
    return int(d->replies.size() - d->next);
}

QStringList ScriptedPromptService::failures() const
{
    return d->failures;
}

QList<int> ScriptedPromptService::failureCodes() const
{
    return d->failureCodes;
}

// --- prompts -------------------------------------------------------------------------------------

PromptService::Answer ScriptedPromptService::box(BoxKind kind, const QString &title,
                                                 const QString &text)
{
    Prompt<Answer> prompt{
        .kind = Reply::Kind::Box,
        .traceName = u"box"_s,
        .what = u"%1 box \"%2\""_s.arg(boxKindName(kind), title),
        .described = {{u"kind"_s, boxKindName(kind)}, {u"title"_s, title}, {u"text"_s, text}},
        .fallback = defaultAnswer(kind)};
    prompt.ask = [&] { return d->answerer->box(kind, title, text); };
    prompt.read = [&](const Reply &reply, QString *why) {
        const QString name = reply.object.value("box"_L1).toString().toLower();
        const std::optional<Answer> answer = answerFor(kind, name);
        if (!answer)
            *why = u"%1: reply %2 answers \"%3\""_s.arg(prompt.what).arg(reply.number).arg(name);
        return answer;
    };
    prompt.trace = [&](Answer answer) {
        Fields fields = prompt.described;
        fields.prepend({u"ev"_s, u"box"_s});
        fields.append({u"answer"_s, answerName(answer)});
        d->write(fields);
    };
    prompt.check = [&](const Reply &reply) {
        const QJsonValue expect = reply.object.value("expect"_L1);
        if (expect.isUndefined() || text.contains(expect.toString()))
            return;
        Fields fields = prompt.described;
        fields.prepend({u"reply"_s, reply.number});
        fields.append({u"expect"_s, expect.toString()});
        d->mismatch(fields, u"%1: the text \"%2\" does not contain \"%3\""_s.arg(
                                prompt.what, text, expect.toString()));
    };
    return d->answerPrompt(prompt);
}

std::optional<QString> ScriptedPromptService::input(const QString &title, const QString &prompt,
                                                    const QString &value, bool masked)
{
    using Result = std::optional<QString>;
    Prompt<Result> course{.kind = Reply::Kind::Input,
                          .traceName = u"input"_s,
                          .what = u"input \"%1\""_s.arg(title),
                          .described = {{u"title"_s, title}, {u"prompt"_s, prompt}},
                          .fallback = std::nullopt};
    if (!masked)
        course.described.append({u"value"_s, value});
    course.ask = [&] { return d->answerer->input(title, prompt, value, masked); };
    course.read = [](const Reply &reply, QString *) -> std::optional<Result> {
        const QJsonValue answer = reply.object.value("input"_L1);
        if (answer.isString())
            return std::make_optional<Result>(answer.toString());
        if (answer.isDouble())
            return std::make_optional<Result>(replyNumberText(answer));
        return std::make_optional<Result>(); // null: cancelled
    };
    course.trace = [&](const Result &answer) {
        Fields fields{{u"ev"_s, u"input"_s}, {u"title"_s, title}, {u"prompt"_s, prompt}};
        // The value in the box when it closed: the answer, or the untouched value if cancelled.
        if (!masked)
            fields.append({u"value"_s, answer.value_or(value)});
        fields.append({u"answer"_s, answer ? u"ok"_s : u"cancel"_s});
        d->write(fields);
    };
    return d->answerPrompt(course);
}

QString ScriptedPromptService::chooseFile(FileKind kind, const QString &title,
                                          const QString &folder, const QString &filter)
{
    Prompt<QString> prompt{.kind = Reply::Kind::File,
                           .traceName = u"file"_s,
                           .what = u"%1 file choice \"%2\""_s.arg(fileKindName(kind), title),
                           .described = {{u"kind"_s, fileKindName(kind)}, {u"title"_s, title}},
                           .fallback = QString()};
    prompt.ask = [&] { return d->answerer->chooseFile(kind, title, folder, filter); };
    prompt.read = [](const Reply &reply, QString *) -> std::optional<QString> {
        return reply.object.value("file"_L1).toString();
    };
    prompt.trace = [&](const QString &answer) {
        d->write({{u"ev"_s, u"file"_s},
                  {u"kind"_s, fileKindName(kind)},
                  {u"title"_s, title},
                  {u"answer"_s, answer}});
    };
    return d->answerPrompt(prompt);
}

void ScriptedPromptService::windowShown(QWidget *window, bool modal, int mode)
{
    if (!window)
        return;
    const QString className = QLatin1String(window->metaObject()->className());
    d->write({{u"ev"_s, u"open"_s},
              {u"class"_s, className},
              {u"name"_s, window->objectName()},
              {u"caption"_s, window->windowTitle()},
              {u"modal"_s, modal},
              {u"mode"_s, mode}});
    d->open.append({window, modal});
    if (d->answerer) {
        d->answerer->windowShown(window, modal, mode);
        return;
    }

    if (modal) {
        // A modal window holds the program until a reply closes it, so its reply must be next.
        // A prompt next is what the window asks while it opens (a check that tells or refuses
        // something before it is in use): the window's reply is looked for once that is
        // answered, and none is wanted when the window closes itself on it.
        qsizetype i = d->next;
        while (i < d->replies.size() && d->replies.at(i).kind == Reply::Kind::Wait)
            ++i;
        const bool fits = i < d->replies.size() && d->replies.at(i).kind == Reply::Kind::Window &&
                          d->replies.at(i).windowName() == window->objectName();
        if (!fits && i < d->replies.size() && d->isPrompt(d->replies.at(i))) {
            d->opening = window;
        } else if (!fits) {
            const QString what = u"modal window %1"_s.arg(window->objectName());
            d->unanswered(u"window"_s, {{u"class"_s, className}, {u"name"_s, window->objectName()}},
                          d->notFitting(what, i));
        }
    }
    d->queueStep();
}

void ScriptedPromptService::windowClosed(QWidget *window, int result)
{
    if (!window)
        return;
    d->write({{u"ev"_s, u"close"_s},
              {u"class"_s, QLatin1String(window->metaObject()->className())},
              {u"name"_s, window->objectName()},
              {u"result"_s, result}});
    for (qsizetype i = d->open.size() - 1; i >= 0; --i) {
        if (d->open.at(i).widget == window || !d->open.at(i).widget) {
            const bool same = d->open.at(i).widget == window;
            d->open.removeAt(i);
            if (same)
                break;
        }
    }
    if (d->answerer) {
        d->answerer->windowClosed(window, result);
        return;
    }
    d->queueStep();
}

void ScriptedPromptService::statusText(int panel, const QString &text)
{
    d->write({{u"ev"_s, u"status"_s}, {u"panel"_s, panel}, {u"text"_s, text}});
    if (d->answerer)
        d->answerer->statusText(panel, text);
}
