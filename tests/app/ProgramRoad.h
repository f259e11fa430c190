#pragma once
// A road through the built program, headless: its replies written one a line, the program run
// with its own program folder, its trace read back.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace ProgramRoad {

// A whole road takes about a second; a program left waiting for a window is ended by then.
constexpr int kRunTimeoutMs = 120000;

inline QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString jsonValue(const QJsonValue &value)
{
    const QString wrapped =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

// A window reply. The controls are filled in the order given, as a user would fill them (a
// QJsonObject would sort them by name): focus leaving a control runs its checks.
using Controls = QList<QPair<QString, QJsonValue>>;
inline QString window(const QString &name, const QString &press, const Controls &set = {})
{
    QStringList parts{u"\"window\":"_s + jsonValue(name)};
    if (!set.isEmpty()) {
        QStringList controls;
        for (const auto &[control, value] : set)
            controls << jsonValue(control) + QLatin1Char(':') + jsonValue(value);
        parts << u"\"set\":{"_s + controls.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (!press.isEmpty())
        parts << u"\"press\":"_s + jsonValue(press);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

inline QString box(const QString &answer, const QString &expect = QString())
{
    QJsonObject reply{{u"box"_s, answer}};
    if (!expect.isEmpty())
        reply.insert(u"expect"_s, expect);
    return json(reply);
}

inline QList<QJsonObject> readTrace(const QString &path)
{
    QList<QJsonObject> events;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                events << QJsonDocument::fromJson(line).object();
    }
    return events;
}

inline QString traceTail(const QString &path, int count = 40)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"(no trace)"_s;
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

// Runs the program on the company with the replies; the trace goes to `trace`. Fails the
// test when the program does not end by itself with exit code 0.
inline void run(const QString &program, const TestCompany &co, const QStringList &replyLines,
                const QString &trace)
{
    const QString replies = co.path(u"replies.jsonl"_s);
    {
        QFile file(replies);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(replyLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    // The company's program folder and key file come from the environment TestCompany set.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMK_HOME"_s, co.home());
    env.insert(u"OMK_UI_REPLIES"_s, replies);
    env.insert(u"OMK_UI_TRACE"_s, trace);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(co.home());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    if (!process.waitForFinished(kRunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(u"the program did not end in %1 s"_s.arg(kRunTimeoutMs / 1000)));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(u"the program ended with exit code %1"_s.arg(process.exitCode())));
    }
}

// The first start of a new company and the first login: S chooses a password.
inline QStringList firstLogin()
{
    return {box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s),
            box(u"yes"_s),
            box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
            window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
            box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
            uR"({"input":"gizli"})"_s,
            uR"({"input":"gizli"})"_s};
}

} // namespace ProgramRoad
