#pragma once
// The scripted replies of a road through the built program and the reading of what it did:
// one JSON object a line (OMK_UI_REPLIES), the trace it writes (OMK_UI_TRACE), and the run
// itself, headless, on a test company.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "TestDb.h"

namespace RoadScript {

using namespace Qt::StringLiterals;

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

// The first start of a new company (its settings go into CONFIG) and the first login: S
// chooses the password "gizli".
inline QStringList firstStartAndLogin()
{
    return {box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s),
            box(u"yes"_s),
            box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
            window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
            box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
            uR"({"input":"gizli"})"_s,
            uR"({"input":"gizli"})"_s};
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

// The rows of a query, each as its values joined by "|". `kinds` tells each column's form:
// 't' text, 'i' whole number, 'm' amount with two decimals (the engines give numbers in
// types of their own).
inline QStringList rows(SqlConnection &db, const QString &sql, const char *kinds)
{
    QStringList result;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; kinds[i]; ++i) {
            const QVariant v = q.value(i);
            values << (kinds[i] == 'i'   ? QString::number(v.toLongLong())
                       : kinds[i] == 'm' ? QString::number(v.toDouble(), 'f', 2)
                                         : v.toString());
        }
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

// Runs the program on the company with the replies; false with the reason (and the end of
// the trace printed) when it did not end by itself with exit code 0. The trace is the
// company's "trace.jsonl".
inline bool runProgram(TestCompany &co, const QStringList &replyLines, const QString &programPath,
                       QString *failure)
{
    const QString trace = co.path(u"trace.jsonl"_s);
    const QString replies = co.path(u"replies.jsonl"_s);
    {
        QFile file(replies);
        if (!file.open(QIODevice::WriteOnly)) {
            *failure = u"cannot write "_s + replies;
            return false;
        }
        file.write(replyLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    // The company's program folder and key file come from the environment TestCompany set.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMK_HOME"_s, co.home());
    env.insert(u"OMK_UI_REPLIES"_s, replies);
    env.insert(u"OMK_UI_TRACE"_s, trace);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(co.home());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath, {});
    if (!program.waitForStarted()) {
        *failure = program.errorString();
        return false;
    }
    if (!program.waitForFinished(kRunTimeoutMs)) {
        program.kill();
        program.waitForFinished();
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        *failure = u"the program did not end in %1 s"_s.arg(kRunTimeoutMs / 1000);
        return false;
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        *failure = u"the program ended with exit code %1"_s.arg(program.exitCode());
        return false;
    }
    return true;
}

} // namespace RoadScript
