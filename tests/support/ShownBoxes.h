#pragma once
// The boxes an action showed, word for word: a scripted reply's "expect" only asks whether a
// box's text contains a part.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>

#include "TestDb.h"
#include "ui/ScriptedPromptService.h"

// The texts of the boxes `action` showed (up to a few), each answered "ok", read back from the
// trace of the replies that answered them; `before` the replies that come first (a window's).
inline QStringList boxesShown(TestCompany &co, const QStringList &before,
                              const std::function<void()> &action)
{
    using namespace Qt::StringLiterals;
    const int boxes = 4;
    const QString tracePath = co.path(u"boxes.jsonl"_s);
    QFile::remove(tracePath);
    {
        ScriptedPromptService traced(before + QStringList(boxes, uR"({"box":"ok"})"_s), tracePath);
        traced.setFailureHook([](int, const QString &why) { qWarning("%s", qPrintable(why)); });
        PromptService::install(&traced);
        action();
        PromptService::install(&co.prompts());
    }
    QFile file(tracePath);
    QStringList texts;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const QJsonObject o = QJsonDocument::fromJson(line).object();
                o.value("ev"_L1) == "box"_L1)
                texts << o.value("text"_L1).toString();
    return texts;
}
