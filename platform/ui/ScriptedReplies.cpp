#include "ScriptedReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

using Reply = ScriptedReply;

namespace {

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

// Walks the members of the object that starts at s[i] ('{'): `onMember(key)` is called with i
// at the member's value and moves i past it. Leaves i past the closing '}'.
template <typename OnMember>
void forEachMember(const QString &s, qsizetype &i, OnMember onMember)
{
    ++i; // '{'
    while (i < s.size()) {
        skipSpace(s, i);
        if (i >= s.size() || s.at(i) != u'"')
            break;
        const QString key = readString(s, i);
        skipSpace(s, i);
        ++i; // ':'
        skipSpace(s, i);
        onMember(key);
        skipSpace(s, i);
        if (i < s.size() && s.at(i) == u',')
            ++i;
    }
    ++i; // '}'
}

} // namespace

QStringList memberKeysInOrder(const QString &s, const QString &member)
{
    QStringList keys;
    qsizetype i = 0;
    skipSpace(s, i);
    if (i >= s.size() || s.at(i) != u'{')
        return keys;
    forEachMember(s, i, [&](const QString &key) {
        if (key != member || i >= s.size() || s.at(i) != u'{') {
            skipValue(s, i);
            return;
        }
        keys.clear();
        forEachMember(s, i, [&](const QString &inner) {
            if (!keys.contains(inner))
                keys.append(inner);
            skipValue(s, i);
        });
    });
    return keys;
}

// --- replies -----------------------------------------------------------------------------------

QString ScriptedReply::kindName() const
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

Reply classifyReply(const QJsonObject &object, int number, const QStringList &setOrder)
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
    return classifyReply(doc.object(), number, memberKeysInOrder(text, QStringLiteral("set")));
}

QList<Reply> parseReplyLines(const QStringList &lines, bool numberByLine)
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

QString replyNumberText(const QJsonValue &value)
{
    const double d = value.toDouble();
    if (qAbs(d) < 1e15 && d == double(qint64(d)))
        return QString::number(qint64(d));
    return QVariant(d).toString();
}
