#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "db/SqlConnection.h"

// The rows a query gives as one text for a comparison: values separated by blanks, rows by
// " | ", a null as "-".
inline QString rowsText(SqlConnection &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        out << values.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}
