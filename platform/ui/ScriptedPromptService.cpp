#include "ScriptedPromptService.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using Answer = PromptService::Answer;
using BoxKind = PromptService::BoxKind;
using FileKind = PromptService::FileKind;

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
    case BoxKind::Info: return QStringLiteral("info");
    case BoxKind::Warning: return QStringLiteral("warning");
    case BoxKind::Error: return QStringLiteral("error");
    case BoxKind::YesNo: return QStringLiteral("yesno");
    case BoxKind::YesNoCancel: return QStringLiteral("yesnocancel");
    }
    return QString();
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QStringLiteral("ok");
    case Answer::Yes: return QStringLiteral("yes");
    case Answer::No: return QStringLiteral("no");
    case Answer::Cancel: return QStringLiteral("cancel");
    }
    return QString();
}

QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Open: return QStringLiteral("open");
    case FileKind::Save: return QStringLiteral("save");
    case FileKind::Folder: return QStringLiteral("folder");
    }
    return QString();
}

// The answers a box of the kind offers.
std::optional<Answer> answerFor(BoxKind kind, const QString &name)
{
    const bool question = kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel;
    if (name == QLatin1String("ok") && !question)
        return Answer::Ok;
    if (name == QLatin1String("yes") && question)
        return Answer::Yes;
    if (name == QLatin1String("no") && question)
        return Answer::No;
    if (name == QLatin1String("cancel") && kind == BoxKind::YesNoCancel)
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

// --- key order of a reply's "set" object, read from its text ---------------------------------

void skipSpace(const QString &s, qsizetype &i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
}

QString readString(const QString &s, qsizetype &i)
{
    const qsizetype start = i++;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            i += 2;
            continue;
        }
        ++i;
        if (c == u'"')
            break;
    }
    const QString token = u'[' + s.mid(start, i - start) + u']';
    return QJsonDocument::fromJson(token.toUtf8()).array().at(0).toString();
}

void skipValue(const QString &s, qsizetype &i)
{
    skipSpace(s, i);
    if (i >= s.size())
        return;
    const QChar first = s.at(i);
    if (first == u'"') {
        readString(s, i);
    } else if (first == u'{' || first == u'[') {
        int depth = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == u'"') {
                readString(s, i);
                continue;
            }
            ++i;
            if (c == u'{' || c == u'[')
                ++depth;
            else if ((c == u'}' || c == u']') && --depth == 0)
                break;
        }
    } else {
        while (i < s.size() && !s.at(i).isSpace() && s.at(i) != u',' && s.at(i) != u'}'
               && s.at(i) != u']')
            ++i;
    }
}

// Keys of the object `member` of the (valid) JSON object text, in the order written.
QStringList memberKeysInOrder(const QString &s, const QString &member)
{
    QStringList keys;
    qsizetype i = 0;
    skipSpace(s, i);
    if (i >= s.size() || s.at(i) != u'{')
        return keys;
    ++i;
    while (i < s.size()) {
        skipSpace(s, i);
        if (i >= s.size() || s.at(i) != u'"')
            break;
        const QString key = readString(s, i);
        skipSpace(s, i);
        ++i; // ':'
        skipSpace(s, i);
        if (key == member && i < s.size() && s.at(i) == u'{') {
            keys.clear();
            ++i;
            while (i < s.size()) {
                skipSpace(s, i);
                if (i >= s.size() || s.at(i) != u'"')
                    break;
                const QString inner = readString(s, i);
                if (!keys.contains(inner))
                    keys.append(inner);
                skipSpace(s, i);
                ++i; // ':'
                skipValue(s, i);
                skipSpace(s, i);
                if (i < s.size() && s.at(i) == u',')
                    ++i;
            }
            ++i; // '}'
        } else {
            skipValue(s, i);
        }
        skipSpace(s, i);
        if (i < s.size() && s.at(i) == u',')
            ++i;
    }
    return keys;
}

// --- replies -----------------------------------------------------------------------------------

struct Reply
{
    enum class Kind { Box, Input, File, Window, Wait, Quit, Invalid };
    Kind kind = Kind::Invalid;
    QJsonObject object;
    QStringList setOrder; // controls of "set" in the order written
    int number = 0;       // line of the replies file, or position in the list
    QString error;        // why an Invalid reply is one

    QString kindName() const
    {
        switch (kind) {
        case Kind::Box: return QStringLiteral("box");
        case Kind::Input: return QStringLiteral("input");
        case Kind::File: return QStringLiteral("file");
        case Kind::Window: return QStringLiteral("window");
        case Kind::Wait: return QStringLiteral("wait");
        case Kind::Quit: return QStringLiteral("quit");
        case Kind::Invalid: break;
        }
        return QStringLiteral("invalid");
    }
    QString windowName() const { return object.value(QLatin1String("window")).toString(); }
};

Reply classify(const QJsonObject &object, int number, const QStringList &setOrder)
{
    Reply reply;
    reply.object = object;
    reply.number = number;
    auto invalid = [&](const QString &why) {
        reply.kind = Reply::Kind::Invalid;
        reply.error = why;
        return reply;
    };
    if (object.contains(QLatin1String("box"))) {
        if (!object.value(QLatin1String("box")).isString())
            return invalid(QStringLiteral("\"box\" is not a text"));
        reply.kind = Reply::Kind::Box;
    } else if (object.contains(QLatin1String("input"))) {
        const QJsonValue v = object.value(QLatin1String("input"));
        if (!v.isString() && !v.isNull() && !v.isDouble())
            return invalid(QStringLiteral("\"input\" is neither a text nor null"));
        reply.kind = Reply::Kind::Input;
    } else if (object.contains(QLatin1String("file"))) {
        const QJsonValue v = object.value(QLatin1String("file"));
        if (!v.isString() && !v.isNull())
            return invalid(QStringLiteral("\"file\" is neither a text nor null"));
        reply.kind = Reply::Kind::File;
    } else if (object.contains(QLatin1String("window"))) {
        if (!object.value(QLatin1String("window")).isString())
            return invalid(QStringLiteral("\"window\" is not a text"));
        if (object.contains(QLatin1String("set")) && !object.value(QLatin1String("set")).isObject())
            return invalid(QStringLiteral("\"set\" is not an object"));
        if (object.contains(QLatin1String("press"))
            && !object.value(QLatin1String("press")).isString())
            return invalid(QStringLiteral("\"press\" is not a text"));
        reply.kind = Reply::Kind::Window;
        const QJsonObject set = object.value(QLatin1String("set")).toObject();
        QStringList order = setOrder;
        QStringList sortedOrder = order;
        sortedOrder.sort();
        if (sortedOrder != set.keys()) // text not at hand (or not understood): name order
            order = set.keys();
        reply.setOrder = order;
    } else if (object.contains(QLatin1String("wait"))) {
        if (!object.value(QLatin1String("wait")).isDouble()
            || object.value(QLatin1String("wait")).toDouble() < 0)
            return invalid(QStringLiteral("\"wait\" is not a count of milliseconds"));
        reply.kind = Reply::Kind::Wait;
    } else if (object.contains(QLatin1String("quit"))) {
        reply.kind = Reply::Kind::Quit;
    } else {
        return invalid(QStringLiteral("no box, input, file, window, wait or quit"));
    }
    return reply;
}

Reply parseReply(const QString &text, int number)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        Reply reply;
        reply.number = number;
        reply.error = error.error != QJsonParseError::NoError ? error.errorString()
                                                              : QStringLiteral("not an object");
        return reply;
    }
    return classify(doc.object(), number, memberKeysInOrder(text, QStringLiteral("set")));
}

QList<Reply> parseLines(const QStringList &lines, bool numberByLine)
{
    QList<Reply> replies;
    int number = 0;
    for (const QString &line : lines) {
        ++number;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        replies.append(parseReply(trimmed, numberByLine ? number : int(replies.size()) + 1));
    }
    return replies;
}

// --- controls ----------------------------------------------------------------------------------

// "&Dosya" -> "Dosya", "Kes\tCtrl+X" -> "Kes", "A && B" -> "A & B".
QString plainCaption(const QString &text)
{
    QString caption = text.section(u'\t', 0, 0);
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += caption.at(i);
    }
    return plain.trimmed();
}

bool captionMatches(const QAction *action, const QString &level)
{
    return plainCaption(action->text()) == level || plainCaption(action->iconText()) == level;
}

QString numberText(const QJsonValue &value)
{
    const double d = value.toDouble();
    if (qAbs(d) < 1e15 && d == double(qint64(d)))
        return QString::number(qint64(d));
    return QVariant(d).toString();
}

ScriptableGrid *scriptableGrid(QAbstractItemView *view)
{
    if (auto *grid = dynamic_cast<ScriptableGrid *>(view))
        return grid;
    QAbstractItemModel *model = view->model();
    while (model) {
        if (auto *grid = dynamic_cast<ScriptableGrid *>(model))
            return grid;
        auto *proxy = qobject_cast<QAbstractProxyModel *>(model);
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

QWidget *findControl(QWidget *window, const QString &name)
{
    QWidget *hidden = nullptr;
    for (QWidget *w : window->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
        if (!hidden)
            hidden = w;
    }
    if (hidden)
        return hidden;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QVariant field = w->property("dataField");
        if (field.isValid() && field.toString() == name) {
            if (w->isVisible())
                return w;
            if (!hidden)
                hidden = w;
        }
    }
    return hidden;
}

// Gives `control` the value as a user would enter it; returns why not, or an empty text.
QString setControl(QWidget *control, const QJsonValue &value)
{
    const auto textOf = [&](QString *text) {
        if (value.isString())
            *text = value.toString();
        else if (value.isDouble())
            *text = numberText(value);
        else
            return false;
        return true;
    };

    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QString text;
        if (!textOf(&text))
            return QStringLiteral("an edit takes a text");
        if (edit->isReadOnly())
            return QStringLiteral("the edit is read-only");
        // Typed over the whole content, so validators, length limits and textEdited apply.
        edit->selectAll();
        edit->insert(text);
        return QString();
    }
    if (auto *edit = qobject_cast<QTextEdit *>(control)) {
        QString text;
        if (!textOf(&text))
            return QStringLiteral("a text edit takes a text");
        if (edit->isReadOnly())
            return QStringLiteral("the text edit is read-only");
        edit->setPlainText(text);
        return QString();
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control)) {
        QString text;
        if (!textOf(&text))
            return QStringLiteral("a text edit takes a text");
        if (edit->isReadOnly())
            return QStringLiteral("the text edit is read-only");
        edit->setPlainText(text);
        return QString();
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        int index = -1;
        if (value.isDouble()) {
            index = value.toInt(-1);
            if (index < 0 || index >= combo->count())
                return QStringLiteral("the combo box has no item %1").arg(numberText(value));
        } else if (value.isString()) {
            index = combo->findText(value.toString());
            if (index < 0) {
                if (!combo->isEditable())
                    return QStringLiteral("the combo box has no item \"%1\"").arg(value.toString());
                combo->setEditText(value.toString());
                return QString();
            }
        } else {
            return QStringLiteral("a combo box takes an index or a text");
        }
        combo->setCurrentIndex(index);
        // A user's choice also reports itself as activated; data-aware combos listen to that.
        Q_EMIT combo->activated(index);
        Q_EMIT combo->textActivated(combo->itemText(index));
        return QString();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (!button->isCheckable())
            return QStringLiteral("the button cannot be checked; name it in \"press\"");
        if (!value.isBool() && !value.isDouble())
            return QStringLiteral("a check box takes true or false");
        const bool checked = value.isBool() ? value.toBool() : value.toDouble() != 0;
        if (button->isChecked() != checked)
            button->click();
        if (button->isChecked() != checked)
            button->setChecked(checked);
        return QString();
    }
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        // A group of radio buttons takes the index of a button or its caption.
        QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
        if (radios.isEmpty())
            return QStringLiteral("the group box holds no radio buttons");
        QRadioButton *target = nullptr;
        if (value.isDouble()) {
            target = radios.value(value.toInt(), nullptr);
        } else if (value.isString()) {
            for (QRadioButton *r : radios)
                if (QString(r->text()).remove(QLatin1Char('&')) == QString(value.toString()).remove(QLatin1Char('&')))
                    target = r;
        }
        if (!target)
            return QStringLiteral("the radio group has no item %1").arg(value.toVariant().toString());
        if (!target->isChecked())
            target->click();
        return QString();
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(control)) {
        if (!value.isString())
            return QStringLiteral("a date takes a text dd.MM.yyyy");
        const QString text = value.toString().trimmed();
        if (qobject_cast<QTimeEdit *>(control)) {
            QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(text, QStringLiteral("hh:mm"));
            if (!time.isValid())
                return QStringLiteral("\"%1\" is not a time hh:mm").arg(text);
            edit->setTime(time);
            return edit->time() == time ? QString() : QStringLiteral("the time is out of range");
        }
        QDateTime stamp;
        for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
            stamp = QDateTime::fromString(text, QLatin1String(format));
            if (stamp.isValid())
                break;
        }
        if (!stamp.isValid())
            return QStringLiteral("\"%1\" is not a date dd.MM.yyyy").arg(text);
        if (qobject_cast<QDateEdit *>(control)) {
            edit->setDate(stamp.date());
            return edit->date() == stamp.date() ? QString()
                                                : QStringLiteral("the date is out of range");
        }
        edit->setDateTime(stamp);
        return edit->dateTime() == stamp ? QString()
                                         : QStringLiteral("the date is out of range");
    }
    if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        bool ok = value.isDouble();
        const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
        if (!ok || number != std::trunc(number))
            return QStringLiteral("the spin box takes a whole number");
        if (number < spin->minimum() || number > spin->maximum())
            return QStringLiteral("the number is out of range");
        spin->setValue(int(number));
        return QString();
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control)) {
        bool ok = value.isDouble();
        const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
        if (!ok)
            return QStringLiteral("the spin box takes a number");
        if (number < spin->minimum() || number > spin->maximum())
            return QStringLiteral("the number is out of range");
        spin->setValue(number);
        return QString();
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        if (!value.isArray())
            return QStringLiteral("a grid takes a list of rows");
        ScriptableGrid *grid = scriptableGrid(view);
        if (!grid)
            return QStringLiteral("the grid cannot take lines");
        int row = 0;
        for (const QJsonValue &line : value.toArray()) {
            ++row;
            if (!line.isObject())
                return QStringLiteral("row %1 is not an object of field values").arg(row);
            if (!grid->appendScriptedRow(line.toObject().toVariantMap()))
                return QStringLiteral("the grid refused row %1").arg(row);
        }
        return QString();
    }
    if (QWidget *proxy = control->focusProxy(); proxy && proxy != control)
        return setControl(proxy, value);
    return QStringLiteral("a %1 cannot take a value")
        .arg(QLatin1String(control->metaObject()->className()));
}

struct MenuHit
{
    QAction *action = nullptr;
    QAbstractButton *button = nullptr;
    QList<QMenu *> opened; // menus gone through, to be closed again
};

// Follows the rest of a caption path through menus, starting at an action of the first level.
bool followMenus(QAction *action, const QStringList &levels, qsizetype level, MenuHit *hit)
{
    if (level == levels.size()) {
        hit->action = action;
        return true;
    }
    QMenu *menu = action->menu();
    if (!menu)
        return false;
    // Menus that fill or update themselves on showing get to do so.
    Q_EMIT menu->aboutToShow();
    hit->opened.append(menu);
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator() && captionMatches(item, levels.at(level))
            && followMenus(item, levels, level + 1, hit))
            return true;
    }
    hit->opened.removeLast();
    Q_EMIT menu->aboutToHide();
    return false;
}

MenuHit findCaptionPath(QWidget *window, const QStringList &levels)
{
    MenuHit hit;
    QList<QAction *> roots;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        roots += bar->actions();
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        roots += bar->actions();
    for (QMenu *menu : window->findChildren<QMenu *>())
        roots += menu->menuAction();
    roots += window->actions();
    for (QAction *action : std::as_const(roots)) {
        if (!action->isSeparator() && captionMatches(action, levels.first())
            && followMenus(action, levels, 1, &hit))
            return hit;
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (plainCaption(button->text()) != levels.first())
            continue;
        if (levels.size() == 1) {
            hit.button = button;
            return hit;
        }
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu()) {
            if (followMenus(tool->menu()->menuAction(), levels, 1, &hit))
                return hit;
        }
    }
    return hit;
}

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
    QObject context; // receiver of the queued steps; gone with the service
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
    QWidget *findWindow(const QString &name) const;
    bool reachable(QWidget *window) const;
    void applyWindowReply(const Reply &reply, QWidget *window);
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
        return {{QStringLiteral("next"), QJsonValue::Null}};
    Fields fields{{QStringLiteral("next"), head().kindName()},
                  {QStringLiteral("reply"), head().number}};
    if (head().kind == Reply::Kind::Window)
        fields.append({QStringLiteral("window"), head().windowName()});
    return fields;
}

// Why the reply at `index` (or the lack of one) does not answer `what`.
QString ScriptedPromptService::Private::notFitting(const QString &what, qsizetype index) const
{
    if (index >= replies.size())
        return QStringLiteral("%1: replies used up").arg(what);
    const Reply &reply = replies.at(index);
    QString why = QStringLiteral("%1: reply %2 is a %3 reply").arg(what).arg(reply.number).arg(
        reply.kindName());
    if (reply.kind == Reply::Kind::Window)
        why += QStringLiteral(" for %1").arg(reply.windowName());
    else if (reply.kind == Reply::Kind::Invalid)
        why += QStringLiteral(" (%1)").arg(reply.error);
    return why;
}

void ScriptedPromptService::Private::unanswered(const QString &what, Fields fields,
                                                const QString &why)
{
    fields.prepend({QStringLiteral("for"), what});
    fields.prepend({QStringLiteral("ev"), QStringLiteral("unanswered")});
    fields += describeNext();
    fields.append({QStringLiteral("why"), why});
    write(fields);
    fail(3, why);
}

void ScriptedPromptService::Private::mismatch(Fields fields, const QString &why)
{
    fields.prepend({QStringLiteral("ev"), QStringLiteral("mismatch")});
    fields.append({QStringLiteral("why"), why});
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
        const int ms = head().object.value(QLatin1String("wait")).toInt();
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

void ScriptedPromptService::Private::step()
{
    if (waiting || !hasNext())
        return;
    const Reply reply = head();
    switch (reply.kind) {
    case Reply::Kind::Wait:
        ++next;
        runWait(reply.object.value(QLatin1String("wait")).toInt());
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
    case Reply::Kind::Invalid:
        return; // waits for its prompt
    }
}

void ScriptedPromptService::Private::applyWindowReply(const Reply &reply, QWidget *window)
{
    const QString name = reply.windowName();
    const auto windowMismatch = [&](const QString &control, const QString &why) {
        mismatch({{QStringLiteral("reply"), reply.number},
                  {QStringLiteral("window"), name},
                  {QStringLiteral("control"), control}},
                 QStringLiteral("window %1, %2: %3").arg(name, control, why));
    };

    if (!reply.setOrder.isEmpty() && !window->isActiveWindow()) {
        // Focus moves (and focus-out handlers run) only in the active window; the platform's
        // activation comes later, so the window is made active at once.
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    const QJsonObject set = reply.object.value(QLatin1String("set")).toObject();
    for (const QString &controlName : reply.setOrder) {
        QWidget *control = findControl(window, controlName);
        if (!control) {
            windowMismatch(controlName, QStringLiteral("no such control"));
            queueStep();
            return;
        }
        if (!control->isEnabled()) {
            windowMismatch(controlName, QStringLiteral("the control is disabled"));
            queueStep();
            return;
        }
        control->setFocus(Qt::MouseFocusReason);
        const QString why = setControl(control, set.value(controlName));
        if (!why.isEmpty()) {
            windowMismatch(controlName, why);
            queueStep();
            return;
        }
    }

    // The press may open a modal window and stay in its exec(); the next reply must then be
    // taken from within.
    queueStep();
    const QString press = reply.object.value(QLatin1String("press")).toString();
    if (press.isEmpty())
        return;
    if (auto *button = window->findChild<QAbstractButton *>(press)) {
        if (!button->isEnabled() || button->isHidden())
            windowMismatch(press, QStringLiteral("the button cannot be pressed"));
        else
            button->click();
        return;
    }
    if (auto *action = window->findChild<QAction *>(press)) {
        if (!action->isEnabled() || !action->isVisible())
            windowMismatch(press, QStringLiteral("the action cannot be used"));
        else
            action->trigger();
        return;
    }
    QStringList levels;
    for (const QString &level : press.split(u'>'))
        levels.append(level.trimmed());
    const MenuHit hit = findCaptionPath(window, levels);
    for (auto it = hit.opened.crbegin(); it != hit.opened.crend(); ++it)
        Q_EMIT (*it)->aboutToHide();
    if (hit.button) {
        if (!hit.button->isEnabled() || hit.button->isHidden())
            windowMismatch(press, QStringLiteral("the button cannot be pressed"));
        else
            hit.button->click();
    } else if (hit.action) {
        if (!hit.action->isEnabled() || !hit.action->isVisible())
            windowMismatch(press, QStringLiteral("the menu item cannot be used"));
        else
            hit.action->trigger();
    } else {
        windowMismatch(press, QStringLiteral("no such button, action or menu item"));
    }
}

// --- construction --------------------------------------------------------------------------------

ScriptedPromptService::ScriptedPromptService(const QString &repliesPath, const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->openTrace(tracePath);
    QFile file(repliesPath);
    if (file.open(QIODevice::ReadOnly)) {
        d->replies = parseLines(QString::fromUtf8(file.readAll()).split(u'\n'), true);
    } else {
        // Left without replies, the first prompt ends the run as unanswered.
        qWarning("The replies file %s cannot be read: %s", qPrintable(repliesPath),
                 qPrintable(file.errorString()));
    }
    for (const Reply &reply : std::as_const(d->replies)) {
        if (reply.kind == Reply::Kind::Invalid)
            qWarning("Reply %d of %s is not understood: %s", reply.number,
                     qPrintable(repliesPath), qPrintable(reply.error));
    }
    d->start();
}

ScriptedPromptService::ScriptedPromptService(const QStringList &replyLines,
                                             const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->openTrace(tracePath);
    d->replies = parseLines(replyLines, false);
    d->start();
}

ScriptedPromptService::ScriptedPromptService(const QList<QJsonObject> &replies,
                                             const QString &tracePath)
    : d(std::make_unique<Private>())
{
    d->openTrace(tracePath);
    int number = 0;
    for (const QJsonObject &object : replies)
        d->replies.append(classify(object, ++number, {}));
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
    const Fields described{{QStringLiteral("kind"), boxKindName(kind)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("text"), text}};
    const auto traceBox = [&](Answer answer) {
        Fields fields = described;
        fields.prepend({QStringLiteral("ev"), QStringLiteral("box")});
        fields.append({QStringLiteral("answer"), answerName(answer)});
        d->write(fields);
    };
    if (d->answerer) {
        const Answer answer = d->answerer->box(kind, title, text);
        traceBox(answer);
        return answer;
    }

    d->runLeadingWaits();
    const QString what = QStringLiteral("%1 box \"%2\"").arg(boxKindName(kind), title);
    if (!d->hasNext() || d->head().kind != Reply::Kind::Box) {
        d->unanswered(QStringLiteral("box"), described, d->notFitting(what, d->next));
        return defaultAnswer(kind);
    }
    const Reply reply = d->head();
    const QString name = reply.object.value(QLatin1String("box")).toString().toLower();
    const std::optional<Answer> answer = answerFor(kind, name);
    if (!answer) {
        d->unanswered(QStringLiteral("box"), described,
                      QStringLiteral("%1: reply %2 answers \"%3\"")
                          .arg(what)
                          .arg(reply.number)
                          .arg(name));
        return defaultAnswer(kind);
    }
    ++d->next;
    traceBox(*answer);
    if (const QJsonValue expect = reply.object.value(QLatin1String("expect"));
        !expect.isUndefined() && !text.contains(expect.toString())) {
        Fields fields = described;
        fields.prepend({QStringLiteral("reply"), reply.number});
        fields.append({QStringLiteral("expect"), expect.toString()});
        d->mismatch(fields, QStringLiteral("%1: the text \"%2\" does not contain \"%3\"")
                                .arg(what, text, expect.toString()));
    }
    d->queueStep();
    return *answer;
}

std::optional<QString> ScriptedPromptService::input(const QString &title, const QString &prompt,
                                                    const QString &value, bool masked)
{
    Fields described{{QStringLiteral("title"), title}, {QStringLiteral("prompt"), prompt}};
    if (!masked)
        described.append({QStringLiteral("value"), value});
    const auto traceInput = [&](const std::optional<QString> &answer) {
        Fields fields{{QStringLiteral("ev"), QStringLiteral("input")},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("prompt"), prompt}};
        // The value in the box when it closed: the answer, or the untouched value if cancelled.
        if (!masked)
            fields.append({QStringLiteral("value"), answer.value_or(value)});
        fields.append({QStringLiteral("answer"), answer ? QStringLiteral("ok")
                                                        : QStringLiteral("cancel")});
        d->write(fields);
    };
    if (d->answerer) {
        const std::optional<QString> answer = d->answerer->input(title, prompt, value, masked);
        traceInput(answer);
        return answer;
    }

    d->runLeadingWaits();
    if (!d->hasNext() || d->head().kind != Reply::Kind::Input) {
        const QString what = QStringLiteral("input \"%1\"").arg(title);
        d->unanswered(QStringLiteral("input"), described, d->notFitting(what, d->next));
        return std::nullopt;
    }
    const QJsonValue reply = d->head().object.value(QLatin1String("input"));
    ++d->next;
    std::optional<QString> answer;
    if (reply.isString())
        answer = reply.toString();
    else if (reply.isDouble())
        answer = numberText(reply);
    traceInput(answer);
    d->queueStep();
    return answer;
}

QString ScriptedPromptService::chooseFile(FileKind kind, const QString &title,
                                          const QString &folder, const QString &filter)
{
    const auto traceFile = [&](const QString &answer) {
        d->write({{QStringLiteral("ev"), QStringLiteral("file")},
                  {QStringLiteral("kind"), fileKindName(kind)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("answer"), answer}});
    };
    if (d->answerer) {
        const QString answer = d->answerer->chooseFile(kind, title, folder, filter);
        traceFile(answer);
        return answer;
    }

    d->runLeadingWaits();
    if (!d->hasNext() || d->head().kind != Reply::Kind::File) {
        const QString what = QStringLiteral("%1 file choice \"%2\"").arg(fileKindName(kind), title);
        d->unanswered(QStringLiteral("file"),
                      {{QStringLiteral("kind"), fileKindName(kind)},
                       {QStringLiteral("title"), title}},
                      d->notFitting(what, d->next));
        return QString();
    }
    const QString answer = d->head().object.value(QLatin1String("file")).toString();
    ++d->next;
    traceFile(answer);
    d->queueStep();
    return answer;
}

void ScriptedPromptService::windowShown(QWidget *window, bool modal, int mode)
{
    if (!window)
        return;
    const QString className = QLatin1String(window->metaObject()->className());
    d->write({{QStringLiteral("ev"), QStringLiteral("open")},
              {QStringLiteral("class"), className},
              {QStringLiteral("name"), window->objectName()},
              {QStringLiteral("caption"), window->windowTitle()},
              {QStringLiteral("modal"), modal},
              {QStringLiteral("mode"), mode}});
    d->open.append({window, modal});
    if (d->answerer) {
        d->answerer->windowShown(window, modal, mode);
        return;
    }

    if (modal) {
        // A modal window holds the program until a reply closes it, so its reply must be next.
        qsizetype i = d->next;
        while (i < d->replies.size() && d->replies.at(i).kind == Reply::Kind::Wait)
            ++i;
        const bool fits = i < d->replies.size() && d->replies.at(i).kind == Reply::Kind::Window
                          && d->replies.at(i).windowName() == window->objectName();
        if (!fits) {
            const QString what = QStringLiteral("modal window %1").arg(window->objectName());
            d->unanswered(QStringLiteral("window"),
                          {{QStringLiteral("class"), className},
                           {QStringLiteral("name"), window->objectName()}},
                          d->notFitting(what, i));
        }
    }
    d->queueStep();
}

void ScriptedPromptService::windowClosed(QWidget *window, int result)
{
    if (!window)
        return;
    d->write({{QStringLiteral("ev"), QStringLiteral("close")},
              {QStringLiteral("class"), QLatin1String(window->metaObject()->className())},
              {QStringLiteral("name"), window->objectName()},
              {QStringLiteral("result"), result}});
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
    d->write({{QStringLiteral("ev"), QStringLiteral("status")},
              {QStringLiteral("panel"), panel},
              {QStringLiteral("text"), text}});
    if (d->answerer)
        d->answerer->statusText(panel, text);
}
