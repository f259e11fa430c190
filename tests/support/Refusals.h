#pragma once
#include <functional>

#include <QSqlQuery>
#include <QString>
#include <QTest>

#include "db/DbError.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

// The user's text of the DbError an action throws; empty when it throws none.
inline QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.userText();
    }
    return QString();
}

// The database refuses every row that a kind of statement ("INSERT", "DELETE") writes to a
// table, as a related record or another program's rule would: a trigger of the engine's own,
// dropped again when the guard goes.
struct TableRefusal
{
    SqlConnection &db;
    QString table;
    TableRefusal(SqlConnection &connection, const QString &event, const QString &onTable)
        : db(connection), table(onTable)
    {
        QSqlQuery q(db.database());
        if (db.kind() == DbKind::File) {
            QVERIFY(q.exec(u"CREATE TRIGGER test_refuse BEFORE %1 ON %2 BEGIN "
                           "SELECT RAISE(ABORT,'refused by test'); END"_s.arg(event, table)));
        } else {
            QVERIFY(q.exec(u"CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'refused by test'; END $$"_s));
            QVERIFY(q.exec(u"CREATE TRIGGER test_refuse BEFORE %1 ON %2 FOR EACH ROW "
                           "EXECUTE FUNCTION test_refuse()"_s.arg(event, table)));
        }
    }
    ~TableRefusal()
    {
        QSqlQuery q(db.database());
        if (db.kind() == DbKind::File) {
            q.exec(u"DROP TRIGGER test_refuse"_s);
        } else {
            q.exec(u"DROP TRIGGER test_refuse ON "_s + table);
            q.exec(u"DROP FUNCTION test_refuse()"_s);
        }
    }
};
