#include "AccountsSchema.h"

#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "dm/CariBalance.h"

using namespace Qt::StringLiterals;

namespace KasaOzet {

QString Statement(const QString &cariId, const QString &from, const QString &to)
{
    const QString carried = SqlDialect::quote(CariBalance::kCarriedRow);
    const QString movements = u"FROM CARIISLEM WHERE CARIID = %1 AND (ACIKLAMA IS NULL OR "
                              "ACIKLAMA <> %2)"_s.arg(cariId, carried);
    // The days joined to the box's daily sums; the running sum of the day's balance over the
    // ordered days gives both carried balances, so the statement reads each movement once.
    return u"SELECT G.GUN AS TARIH, "
           "P.DEVIR + COALESCE(SUM(COALESCE(D.BORC, 0) - COALESCE(D.ALACAK, 0)) OVER (ORDER BY "
           "G.GUN ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS DDEVIR, "
           "COALESCE(D.BORC, 0) AS BORC, COALESCE(D.ALACAK, 0) AS ALACAK, "
           "P.DEVIR + SUM(COALESCE(D.BORC, 0) - COALESCE(D.ALACAK, 0)) OVER (ORDER BY G.GUN ROWS "
           "UNBOUNDED PRECEDING) AS YDEVIR "
           "FROM GUNLER G "
           "CROSS JOIN (SELECT COALESCE(SUM(BORC), 0) - COALESCE(SUM(ALACAK), 0) AS DEVIR "_s +
           movements +
           u" AND TARIH < %1) P "
           "LEFT JOIN (SELECT TARIH, SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK "_s.arg(from) +
           movements +
           u" AND TARIH >= %1 AND TARIH <= %2 GROUP BY TARIH) D ON D.TARIH = G.GUN "
           "WHERE G.GUN >= %1 AND G.GUN <= %2 ORDER BY G.GUN"_s.arg(from, to);
}

QString Sql(const SqlConnection &db, qint64 cariId, const QDate &from, const QDate &to)
{
    const SqlDialect &d = db.dialect();
    const QString id = QString::number(cariId);
    if (d.isServer())
        return u"SELECT TARIH, DDEVIR, BORC, ALACAK, YDEVIR FROM dbo.kasa_ozet(%1, %2, %3)"_s.arg(
            id, d.dateLiteral(from), d.dateLiteral(to));
    return Statement(id, d.dateLiteral(from), d.dateLiteral(to));
}

} // namespace KasaOzet

void registerAccountsSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Sales representatives chosen on counterparty cards; SATISID from the counter "SATIST".
    r.addTable(Table(u"SATIST"_s)
                   .integer(u"SATISID"_s)
                   .notNull()
                   .text(u"SATIST"_s, 50)
                   .floating(u"SKOMORAN"_s)
                   .defaultSql(u"0"_s)
                   .integer(u"SKOMORAN2"_s)
                   .defaultSql(u"0"_s)
                   .key({u"SATISID"_s}));

    // Price agreements: from TARIHB to TARIHS the counterparty gets INDY percent off every
    // card of the stock group.
    r.addTable(Table(u"SFIYATIND"_s)
                   .autoId(u"SFIYATINDID"_s)
                   .date(u"TARIHB"_s)
                   .date(u"TARIHS"_s)
                   .text(u"SGRUP"_s, 10)
                   .integer(u"CARIID"_s)
                   .floating(u"INDY"_s)
                   .defaultSql(u"0"_s)
                   .index(u"IX_SFIYATIND_CARIID"_s, {u"CARIID"_s, u"SGRUP"_s}));

    // Requests and corrections: who asked what, when, and whether it is done.
    r.addTable(Table(u"ISDUZ"_s)
                   .integer(u"ISDUZID"_s)
                   .notNull()
                   .date(u"TARIH"_s)
                   .text(u"KULLANICI"_s, 20)
                   .text(u"KONU"_s, 100)
                   .memo(u"ACIKLAMA"_s)
                   .text(u"DURUM"_s, 20)
                   .key({u"ISDUZID"_s}));

    // A plan row left without its paid mark counted as unpaid in the range's sums but not
    // in the balance before it; the column is now never empty.
    r.addStep({140, u"Planlama ödendi işareti boş bırakılamaz"_s, [](SqlConnection &c) {
                   c.exec(u"UPDATE [PLAN] SET ODENDI = 0 WHERE ODENDI IS NULL"_s);
                   if (c.dialect().isServer())
                       c.exec(u"ALTER TABLE [PLAN] ALTER COLUMN ODENDI SET NOT NULL"_s);
               }});

    // The daily cash summary on the server, the same statement over its parameters.
    r.addServerPrelude(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
    r.addServerPrelude(
        u"CREATE OR REPLACE FUNCTION dbo.kasa_ozet(p_cariid INTEGER, p_tarih1 DATE, p_tarih2 "
        "DATE) RETURNS TABLE (tarih DATE, ddevir NUMERIC, borc NUMERIC, alacak NUMERIC, ydevir "
        "NUMERIC) LANGUAGE plpgsql STABLE AS $$\n"
        "#variable_conflict use_column\n"
        "BEGIN\n"
        "  RETURN QUERY SELECT Q.TARIH::DATE, Q.DDEVIR::NUMERIC, Q.BORC::NUMERIC, "
        "Q.ALACAK::NUMERIC, Q.YDEVIR::NUMERIC FROM ("_s +
        KasaOzet::Statement(u"p_cariid"_s, u"p_tarih1"_s, u"p_tarih2"_s) +
        u") Q ORDER BY 1;\n"
        "END $$"_s);
}
