#pragma once
// Writing the replies of a headless run of a built program and reading its trace (the files
// named by OMK_UI_REPLIES and OMK_UI_TRACE).
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "db/SqlConnection.h"

class TestCompany;

namespace ProgramRoad {

QString json(const QJsonObject &object);
QString jsonValue(const QJsonValue &value);

// A window reply. The controls are filled in the order given, as a user would fill them (a
// QJsonObject would sort them by name): focus leaving a control runs its checks.
using Controls = QList<QPair<QString, QJsonValue>>;
QString window(const QString &name, const QString &press, const Controls &set = {});
QString box(const QString &answer, const QString &expect = QString());

// The first start of a new company (its settings go into CONFIG) and the first login: S
// chooses the password "gizli".
QStringList firstLogin();
// The question "Sistem>Çıkış" asks before the program ends.
inline const QString kProgramEnd = [] {
    using namespace Qt::StringLiterals;
    return u"Program Kapanacaktır. Emin misiniz?"_s;
}();

QList<QJsonObject> readTrace(const QString &path);
QString traceTail(const QString &path, int count = 40);
// The objectNames of the windows the trace shows opened, in order. *fault gets the first
// event that should not be there (a prompt left unanswered, a mismatch, an error box), as
// JSON; empty when there is none.
QStringList openedWindows(const QString &path, QString *fault);

// The rows of a query, each as its values joined by "|". `kinds` tells each column's form:
// 't' text, 'i' whole number, 'm' amount with two decimals (the engines give numbers in
// types of their own).
QStringList rows(SqlConnection &db, const QString &sql, const char *kinds);

// Runs `program` on the company's folder with the replies, headless, tracing to `trace`.
// Empty when it ended by itself with exit code 0; else why not, with the trace's end.
QString run(const QString &program, const TestCompany &company, const QStringList &replies,
            const QString &trace, int timeoutMs = 120000);

// The start of a road test: the company schema registered (TestCompany makes its databases
// from it) and the main program built.
void prepareRoads();

// The built programs: OMK2008 and the journal utility OMKMUHLUMO.
QString mainProgram();
QString journalUtility();

// A connection of the test's own to the company's database, open: for the rows a road starts
// from and for reading what the program wrote.
class CompanyDb : public SqlConnection
{
public:
    explicit CompanyDb(const TestCompany &company);
};

// What a run of a program left behind.
struct Road
{
    // Why the run failed (no start, no end in time, an exit code other than 0), with the
    // trace's end; empty when it ended by itself with 0.
    QString failure;
    // The first event of the trace that should not be there (as openedWindows gives it).
    QString fault;
    // The objectNames of the windows opened, in order.
    QStringList opened;
    QString trace;

    bool clean() const { return failure.isEmpty() && fault.isEmpty(); }
    // The fault and the failure, for a failing check's text.
    QString why() const;
};
// Runs `program` (the main program unless named) headless on the company with the replies,
// tracing into the company folder's "trace.jsonl".
Road drive(const TestCompany &company, const QStringList &replies,
           const QString &program = mainProgram(), int timeoutMs = 120000);

} // namespace ProgramRoad
