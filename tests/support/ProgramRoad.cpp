#include "ProgramRoad.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace ProgramRoad {

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonValue(const QJsonValue &value)
{
    const QString wrapped =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

QString window(const QString &name, const QString &press, const Controls &set)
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

QString box(const QString &answer, const QString &expect)
{
    QJsonObject reply{{u"box"_s, answer}};
    if (!expect.isEmpty())
        reply.insert(u"expect"_s, expect);
    return json(reply);
}

QStringList firstLogin()
{
    return {box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s),
            box(u"yes"_s),
            box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
            window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
            box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
            uR"({"input":"gizli"})"_s,
            uR"({"input":"gizli"})"_s};
}

QList<QJsonObject> readTrace(const QString &path)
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

QString traceTail(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"(no trace)"_s;
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

QStringList openedWindows(const QString &path, QString *fault)
{
    QStringList opened;
    fault->clear();
    for (const QJsonObject &e : readTrace(path)) {
        const QString ev = e.value("ev"_L1).toString();
        const bool wrong = ev == "unanswered"_L1 || ev == "mismatch"_L1 ||
                           (ev == "box"_L1 && e.value("kind"_L1).toString() == "error"_L1);
        if (wrong && fault->isEmpty())
            *fault = json(e);
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString();
    }
    return opened;
}

QStringList rows(SqlConnection &db, const QString &sql, const char *kinds)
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

QString run(const QString &programPath, const TestCompany &company, const QStringList &replies,
            const QString &trace, int timeoutMs)
{
    const QString repliesPath = company.path(u"replies.jsonl"_s);
    {
        QFile file(repliesPath);
        if (!file.open(QIODevice::WriteOnly))
            return u"the replies cannot be written"_s;
        file.write(replies.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    // The company's program folder and key file come from the environment TestCompany set.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMK_HOME"_s, company.home());
    env.insert(u"OMK_UI_REPLIES"_s, repliesPath);
    env.insert(u"OMK_UI_TRACE"_s, trace);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(company.home());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath, {});
    if (!program.waitForStarted())
        return program.errorString();
    if (!program.waitForFinished(timeoutMs)) {
        program.kill();
        program.waitForFinished();
        return u"the program did not end in %1 s; the trace ends:\n"_s.arg(timeoutMs / 1000) +
               traceTail(trace);
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return u"the program ended with exit code %1; the trace ends:\n"_s.arg(program.exitCode()) +
               traceTail(trace);
    return QString();
}

void prepareRoads()
{
    TestDb::registerLayerSchema();
    QVERIFY2(QFile::exists(mainProgram()), qPrintable(mainProgram()));
}

QString mainProgram()
{
    return QStringLiteral(OMK2008_PROGRAM);
}

QString journalUtility()
{
    return QStringLiteral(OMKMUHLUMO_PROGRAM);
}

CompanyDb::CompanyDb(const TestCompany &company)
{
    setSettings(company.settings());
    open();
}

QString Road::why() const
{
    return QStringList{fault, failure}.join(QLatin1Char('\n')).trimmed();
}

Road drive(const TestCompany &company, const QStringList &replies, const QString &program,
           int timeoutMs)
{
    Road road;
    road.trace = company.path(u"trace.jsonl"_s);
    road.failure = run(program, company, replies, road.trace, timeoutMs);
    road.opened = openedWindows(road.trace, &road.fault);
    return road;
}

} // namespace ProgramRoad
