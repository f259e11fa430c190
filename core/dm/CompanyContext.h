#pragma once
#include <functional>
#include <QDate>
#include <QString>

class SqlConnection;

// The company a piece of work is done in, handed to the code that does it instead of being
// taken from the running program: the company's connection, the user and the branch the work
// is done for, the open period, and how the company's settings and record counters are read.
// The program's own company is TFSDM::Company(); another company's database (the target of a
// copy, a previous year's books) is On(connection), its settings read from its own CONFIG.
struct CompanyContext
{
    using SettingReader =
        std::function<QString(const QString &section, const QString &key, const QString &def)>;
    using CounterDraw = std::function<qint64(const QString &series)>;

    // A context of the company behind `db` for `user` in `branch` (empty: every branch): its
    // settings are read as its CONFIG stores them for this program (the default when a row is
    // missing; nothing written), its counters drawn from its SAYACLAR.
    static CompanyContext On(SqlConnection &db, const QString &user = QString(),
                             const QString &branch = QString());

    SqlConnection &Db() const { return *db; }
    QString Setting(const QString &section, const QString &key, const QString &def) const
    {
        return setting(section, key, def);
    }
    // The next number of a counter series; throws DbError when none can be drawn.
    qint64 NextCounter(const QString &series) const { return counter(series); }

    SqlConnection *db = nullptr;
    QString user;
    QString branch;
    QDate periodStart, periodEnd;
    SettingReader setting;
    CounterDraw counter;
};
