#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>

class SqlConnection;

// Tables of the current-account windows: the sales representatives SATIST, the price
// agreements SFIYATIND and the requests-and-corrections list ISDUZ; PLAN.ODENDI made NOT
// NULL; the daily cash summary KASA_OZET (a function in schema dbo on the server). Called
// from the commercial schema; safe to call more than once.
void registerAccountsSchema();

namespace KasaOzet {

// The one statement of the daily summary over the days of GUNLER from `from` to `to`, with
// the three values given as SQL expressions: TARIH, DDEVIR (balance before the day), BORC,
// ALACAK (the day's sums) and YDEVIR (balance after the day). Brought-forward rows count
// nowhere, since the balance before the range already holds what they carry.
QString Statement(const QString &cariId, const QString &from, const QString &to);
// What a window runs: the function on the server, the statement itself on the file kind.
QString Sql(const SqlConnection &db, qint64 cariId, const QDate &from, const QDate &to);

} // namespace KasaOzet
