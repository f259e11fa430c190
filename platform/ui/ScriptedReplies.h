#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// The replies of the scripted prompt service: one JSON object each, read from the lines of a
// replies file or from texts, and sorted by what they answer.

struct ScriptedReply
{
    enum class Kind { Box, Input, File, Window, Wait, Quit, Invalid };
    Kind kind = Kind::Invalid;
    QJsonObject object;
    QStringList setOrder; // controls of "set" in the order written
    int number = 0;       // line of the replies file, or position in the list
    QString error;        // why an Invalid reply is one

    QString kindName() const;
    QString windowName() const { return object.value("window"_L1).toString(); }
};

// Sorts a reply object. `setOrder` is the order its "set" keys were written in; when it does not
// name the same keys (the text was not at hand) the controls are filled in name order.
ScriptedReply classifyReply(const QJsonObject &object, int number, const QStringList &setOrder);

// Reads one reply text; a text that is not a JSON object gives an Invalid reply.
ScriptedReply parseReply(const QString &text, int number);

// Reads reply lines, skipping blank ones and those starting with '#'. Replies are numbered by
// their line (`numberByLine`) or by their place among the replies.
QList<ScriptedReply> parseReplyLines(const QStringList &lines, bool numberByLine);

// Keys of the object `member` of the (valid) JSON object text, in the order written:
// QJsonObject keeps no key order.
QStringList memberKeysInOrder(const QString &text, const QString &member);

// A JSON number as a user types it: whole numbers without a decimal part.
QString replyNumberText(const QJsonValue &value);
