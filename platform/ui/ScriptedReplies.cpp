/*
 * Turns reply texts into typed replies with their value types checked. parseReplyLines filters and
 * numbers the lines, parseReply has Qt parse each one, and classifyReply picks the kind. A parsed
 * QJsonObject sorts its keys, so a small scanner walks the text a second time to recover the order
 * inside "set"; it does no checking and relies on Qt having accepted the text first. Bad input
 * does not stop the reading: it becomes an Invalid reply with the reason in error.
 */
#include "ScriptedReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

using namespace Qt::StringLiterals;

using Reply = ScriptedReply;

namespace {

// --- key order of a reply's "set" object, read from its text ---------------------------------

void skipSpace(const QString &s, qsizetype &i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
}

// Starts with i on the opening quote and leaves it past the closing one. Qt decodes the token, so
// a key written with escapes equals the key QJsonObject reports.
QString readString(const QString &s, qsizetype &i)
{
    const qsizetype start = i++;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            i += 2;
            continue;
        }
        ++i;
        if (c == u'"')
            break;
    }
    // fromJson() takes an array or object at the top, not a bare string, hence the brackets: "ad"
    // is parsed as ["ad"] and element 0 read back.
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
        // Strings inside are skipped whole, so brackets in a text do not count: in {"a":"}"} depth
        // rises to 1 and returns to 0 only at the last brace.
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
        while (i < s.size() && !s.at(i).isSpace() && s.at(i) != u',' && s.at(i) != u'}' &&
               s.at(i) != u']')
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
        // A repeated member starts the list over, as QJsonObject keeps the last of equal keys.
        // Repeated inner keys are listed once, so the list can still match keys() in
        // classifyReply.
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
    case Kind::Box: return u"box"_s;
    case Kind::Input: return u"input"_s;
    case Kind::File: return u"file"_s;
    case Kind::Window: return u"window"_s;
    case Kind::Wait: return u"wait"_s;
    case Kind::Quit: return u"quit"_s;
    case Kind::Invalid: break;
    }
    return u"invalid"_s;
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
    // The first key found decides, in the order tested here: {"window":"w","wait":5} is a Window
    // reply and its "wait" is not looked at.
    if (object.contains("box"_L1)) {
        if (!object.value("box"_L1).isString())
            return invalid(u"\"box\" is not a text"_s);
        reply.kind = Reply::Kind::Box;
    } else if (object.contains("input"_L1)) {
        const QJsonValue v = object.value("input"_L1);
        if (!v.isString() && !v.isNull() && !v.isDouble())
            return invalid(u"\"input\" is neither a text nor null"_s);
        reply.kind = Reply::Kind::Input;
    } else if (object.contains("file"_L1)) {
        const QJsonValue v = object.value("file"_L1);
        if (!v.isString() && !v.isNull())
            return invalid(u"\"file\" is neither a text nor null"_s);
        reply.kind = Reply::Kind::File;
    } else if (object.contains("window"_L1)) {
        if (!object.value("window"_L1).isString())
            return invalid(u"\"window\" is not a text"_s);
        if (object.contains("set"_L1) && !object.value("set"_L1).isObject())
            return invalid(u"\"set\" is not an object"_s);
        if (object.contains("press"_L1) && !object.value("press"_L1).isString())
            return invalid(u"\"press\" is not a text"_s);
        reply.kind = Reply::Kind::Window;
        const QJsonObject set = object.value("set"_L1).toObject();
        QStringList order = setOrder;
        // keys() comes sorted, so a sorted copy is compared while order keeps the sequence: b, a
        // sorts to a, b, matches, and is filled as b, a.
        QStringList sortedOrder = order;
        sortedOrder.sort();
        if (sortedOrder != set.keys()) // text not at hand (or not understood): name order
            order = set.keys();
        reply.setOrder = order;
    } else if (object.contains("wait"_L1)) {
        if (!object.value("wait"_L1).isDouble() || object.value("wait"_L1).toDouble() < 0)
            return invalid(u"\"wait\" is not a count of milliseconds"_s);
        reply.kind = Reply::Kind::Wait;
    } else if (object.contains("quit"_L1)) {
        reply.kind = Reply::Kind::Quit;
    } else {
        return invalid(u"no box, input, file, window, wait or quit"_s);
    }
    return reply;
}

Reply parseReply(const QString &text, int number)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // kind keeps its default Invalid and object stays empty; the number lets a message point
        // at the reply.
        Reply reply;
        reply.number = number;
        reply.error =
            error.error != QJsonParseError::NoError ? error.errorString() : u"not an object"_s;
        return reply;
    }
    return classifyReply(doc.object(), number, memberKeysInOrder(text, u"set"_s));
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
        // After a comment line and a blank line, the first reply gets 3 by line but 1 by place.
        replies.append(parseReply(trimmed, numberByLine ? number : int(replies.size()) + 1));
    }
    return replies;
}

QString replyNumberText(const QJsonValue &value)
{
    const double d = value.toDouble();
    // The bound is tested first because casting a double outside the range of qint64 is undefined.
    // 12.0 gives "12"; 2.5 fails the comparison and gives "2.5".
    if (qAbs(d) < 1e15 && d == double(qint64(d)))
        return QString::number(qint64(d));
    return QVariant(d).toString();
}
