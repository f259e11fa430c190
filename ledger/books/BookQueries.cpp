/*
 * Builds the SQL text of the account books, the cash lists and the balance confirmations; apart
 * from PrepareGeneralLedger, which updates the chart, the functions only return a statement for
 * the caller to run. Differences between database kinds, such as date literals and concatenation,
 * go through SqlDialect. The ledgers and the journal join a carried-forward total, dated the day
 * before the range, to the rows of the range by UNION ALL, so both halves must keep the same
 * columns in the same order. GeneralLedger finds main accounts through HESAP.KEBIR, so
 * PrepareGeneralLedger has to run first.
 */
#include "BookQueries.h"

#include <QSqlQuery>
#include <QStringList>

#include "chart/AccountBalances.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace BookQueries {

namespace {

QString q(const QString &text)
{
    return SqlDialect::quote(text);
}

// Rewrites the FIS. prefix of the shared branch condition to the caller's alias. It is a plain
// text replacement, so it touches every "FIS." in the condition; with the alias FIS the text stays
// as it was.
QString branchOf(const QString &alias, const QString &userBranchCode)
{
    return QString(AccountBalances::BranchCondition(userBranchCode))
        .replace(u"FIS."_s, alias + QLatin1Char('.'));
}

} // namespace

// Cuts the parts out of ISO text by position, so 2024-03-05 becomes 05.03.2024 and a time after
// the tenth character is dropped.
QString DateText(const SqlDialect &d, const QString &column)
{
    const QString t = u"CAST(%1 AS TEXT)"_s.arg(column);
    return d.concat({u"SUBSTR(%1, 9, 2)"_s.arg(t), u"'.'"_s, u"SUBSTR(%1, 6, 2)"_s.arg(t), u"'.'"_s,
                     u"SUBSTR(%1, 1, 4)"_s.arg(t)});
}

// Makes KEBIR the first three characters of each code, so 120.01.005 gets 120. Only rows that
// differ are written, which makes a repeated call cheap. NULL needs its own test, because a
// comparison with NULL is never true and such rows would be passed over.
void PrepareGeneralLedger(SqlConnection &db)
{
    QSqlQuery q = db.exec(u"UPDATE HESAP SET KEBIR = SUBSTR(KODU, 1, 3) WHERE KEBIR IS NULL OR "
                          "KEBIR <> SUBSTR(KODU, 1, 3)"_s);
    // The planner's statistics are refreshed only after a real change; a second run in a row
    // touches no rows and skips this.
    if (q.numRowsAffected() > 0)
        db.exec(u"ANALYZE HESAP"_s);
}

QString GeneralLedger(const SqlDialect &d, const Range &r, const QString &userBranchCode,
                      bool detailed)
{
    // For a range from 01.01.2024 the carry is dated 31.12.2023. With its NULL YEVNO it sorts
    // first within an account, and the earlier date keeps it ahead of vouchers in the range that
    // have no YEVNO either.
    const QString carry = d.dateLiteral(r.from.addDays(-1));
    const QString k = d.concat({u"H.KEBIR"_s, u"' : '"_s, u"H2.ACIKLAMA"_s});
    // The heads lead, through their date index, then their lines and accounts by key: CROSS
    // JOIN keeps that order on the file kind, whose planner would otherwise look up the lines
    // of every account through the account index, one random read a line.
    const QString from = u" FROM FIS CROSS JOIN HESAPISL HI CROSS JOIN HESAP H CROSS JOIN HESAP "
                         "H2 WHERE HI.FISCOUNTER = FIS.[COUNTER] AND H.HESAPID = HI.HESAPID AND "
                         "H2.KODU = H.KEBIR AND H.KODU >= "_s +
                         q(r.firstCode) + u" AND H.KODU <= "_s + q(r.lastCode) + u" AND "_s +
                         branchOf(u"FIS"_s, userBranchCode);
    // The two conditions split at r.from: everything earlier goes into the carry, and the first
    // and last day both belong to the range, so no line is counted twice.
    const QString before = u" AND FIS.TARIH < "_s + d.dateLiteral(r.from);
    const QString within = u" AND FIS.TARIH >= "_s + d.dateLiteral(r.from) +
                           u" AND FIS.TARIH <= "_s + d.dateLiteral(r.to);
    // Debits and credits are summed side by side and not netted, so the carry row shows both
    // totals.
    const QString sums = u"SUM(HI.BORC) AS BORC, SUM(HI.ALACAK) AS ALACAK, SUM(HI.DBORC) AS "
                         "DBORC, SUM(HI.DALACAK) AS DALACAK, SUM(HI.MBORC) AS MBORC, "
                         "SUM(HI.MALACAK) AS MALACAK"_s;
    QString text;
    if (detailed) {
        // One row per voucher line, after one carry row per account. The carry comes from a GROUP
        // BY over inner joins, so an account without earlier movements gets none. Its SIRA is 0,
        // while the lines use their own counter.
        text = u"SELECT H.KODU AS HKODU, H.ACIKLAMA AS HADI, '' AS FISTURU, H.KEBIR AS "
               "KEBIRKODU, "_s +
               k + u" AS K, "_s + carry +
               u" AS TARIH, '' AS FISNO, NULL AS YEVNO, 'DEVİR TOPLAMI' AS ACIKLAMA, "_s + sums +
               u", H.DOVTURU AS DOVTURU, 0 AS SIRA"_s + from + before +
               u" GROUP BY H.KODU, H.ACIKLAMA, H.KEBIR, H2.ACIKLAMA, H.DOVTURU UNION ALL "
               "SELECT H.KODU, H.ACIKLAMA, FIS.FISTURU, H.KEBIR, "_s +
               k +
               u", FIS.TARIH, FIS.FISNO, FIS.YEVNO, HI.ACIKLAMA, HI.BORC, HI.ALACAK, HI.DBORC, "
               "HI.DALACAK, HI.MBORC, HI.MALACAK, H.DOVTURU, HI.[COUNTER]"_s +
               from + within;
    } else {
        // One row per voucher and main account: lines of 100 on 120.01 and 50 on 120.02 in the
        // same voucher become a single 150 under 120. FIS.[COUNTER] is in the grouping so that two
        // vouchers with equal date, number and text stay apart. TUR tells the carry ('A') from the
        // vouchers ('B') and exists only in this form.
        text = u"SELECT 'A' AS TUR, '' AS FISTURU, H.KEBIR AS HKODU, '' AS HADI, H.KEBIR AS "
               "KEBIRKODU, 'DEVIR TOPLAMLARI' AS K, "_s +
               carry + u" AS TARIH, '' AS FISNO, NULL AS YEVNO, 'DEVİR TOPLAMI' AS ACIKLAMA, "_s +
               sums + u", 'YTL' AS DOVTURU, 0 AS SIRA"_s + from + before +
               u" GROUP BY H.KEBIR UNION ALL SELECT 'B', '', H.KEBIR, H2.ACIKLAMA, H.KEBIR, "_s +
               k + u", FIS.TARIH, FIS.FISNO, FIS.YEVNO, FIS.ACIKLAMA, "_s + sums +
               u", MAX(COALESCE(H.DOVTURU, 'YTL')), MIN(FIS.[COUNTER])"_s + from + within +
               u" GROUP BY H.KEBIR, H2.ACIKLAMA, FIS.TARIH, FIS.FISNO, FIS.YEVNO, FIS.ACIKLAMA, "
               "FIS.[COUNTER]"_s;
    }
    // TARIHT: the date as text, for the query report, which reads the statement without
    // declared columns (the file kind gives a date of a UNION as ISO text).
    return u"SELECT QUERY.*, "_s + DateText(d, u"QUERY.TARIH"_s) + u" AS TARIHT FROM ("_s + text +
           u") QUERY ORDER BY KEBIRKODU, HKODU, YEVNO NULLS FIRST, TARIH, SIRA"_s;
}

// Joins one SELECT per voucher type, with the carry in front if wanted. The level counts only in
// the summarised form; the detailed form lists each line under its own account.
QString JournalBook(const SqlDialect &d, const Range &r, const QString &userBranchCode, int level,
                    bool detailed, bool withCarry)
{
    const QDate carryDate = r.from.addDays(-1);
    const QString branch = branchOf(u"FIS"_s, userBranchCode);
    // Starts with AND, so it can only follow a WHERE that already has a term. Both limits of each
    // BETWEEN are included.
    const QString conditions = u" AND "_s + branch + u" AND (HESAP.KODU BETWEEN "_s +
                               q(r.firstCode) + u" AND "_s + q(r.lastCode) +
                               u") AND (FIS.TARIH BETWEEN "_s + d.dateLiteral(r.from) + u" AND "_s +
                               d.dateLiteral(r.to) + u")"_s;
    // Gives a text such as "05.03.2024 17  MAHSUP". COALESCE keeps a voucher without a number from
    // turning the whole heading into NULL.
    const QString heading = d.concat({DateText(d, u"FIS.TARIH"_s), u"' '"_s,
                                      u"COALESCE(FIS.FISNO, '')"_s, u"'  '"_s, u"FIS.FISTURU"_s});
    // Ends in an open comparison: the quoted voucher type must be the very next thing appended.
    const QString from = u" FROM HESAPISL HI INNER JOIN FIS ON FIS.[COUNTER] = HI.FISCOUNTER "
                         "INNER JOIN HESAP ON HESAP.HESAPID = HI.HESAPID WHERE FIS.FISTURU = "_s;
    // An aggregate without GROUP BY returns exactly one row, so the carry appears even when there
    // are no earlier vouchers, with NULL sums. Its date and its FT of '1' place it ahead of the
    // rows of the range.
    const QString carry =
        u"SELECT '' AS FISNO, '1' AS FT, 'AAAAA' AS FISTURU, "_s + d.dateLiteral(carryDate) +
        u" AS TARIH, 1 AS FONT, "_s + QString::number(carryDate.month()) +
        u" AS AY, 'DEVİR TOPLAMI' AS HESAPADI, "_s +
        d.concat({u"MIN(FIS.FISNO)"_s, u"'-'"_s, u"MAX(FIS.FISNO)"_s,
                  u"' NOLU FISLERDEN DEVIR TOPLAMI'"_s}) +
        u" AS A, '   ' AS KODU, '' AS ANAHESAP, '' AS ANAADI, 'DEVIR TOPLAMI' AS ACIKLAMA, "
        "SUM(HI.BORC) AS BORC, SUM(HI.ALACAK) AS ALACAK, '' AS YEVNO, 1 AS BA, 0 AS SIRA "
        "FROM HESAPISL HI INNER JOIN FIS ON FIS.[COUNTER] = HI.FISCOUNTER WHERE "_s +
        branch + u" AND FIS.TARIH <= "_s + d.dateLiteral(carryDate);
    // The position sets the order within a day: FT is the index plus 2, giving TAHSIL '2', TEDIYE
    // '3' and MAHSUP '4' after the carry's '1'. FT is compared as text, which sorts properly only
    // while it stays a single digit. Vouchers of other types are left out.
    const QStringList kinds{u"TAHSIL"_s, u"TEDIYE"_s, u"MAHSUP"_s};
    QStringList parts;
    for (int i = 0; i < kinds.size(); ++i) {
        const QString ft = q(QString::number(i + 2));
        if (detailed) {
            // BA is 1 for a debit line and 2 for the rest. The main account's name comes from a
            // subquery with MIN, which returns one value even if several accounts share the code,
            // and NULL if none has it.
            parts << u"SELECT FIS.FISNO AS FISNO, "_s + ft +
                         u" AS FT, FIS.FISTURU AS FISTURU, FIS.TARIH AS TARIH, 1 AS FONT, "_s +
                         d.monthOf(u"FIS.TARIH"_s) + u" AS AY, HESAP.ACIKLAMA AS HESAPADI, "_s +
                         heading +
                         u" AS A, HESAP.KODU AS KODU, SUBSTR(HESAP.KODU, 1, 3) AS ANAHESAP, "
                         "(SELECT MIN(H3.ACIKLAMA) FROM HESAP H3 WHERE H3.KODU = "
                         "SUBSTR(HESAP.KODU, 1, 3)) AS ANAADI, COALESCE(HI.ACIKLAMA, '') AS "
                         "ACIKLAMA, HI.BORC AS BORC, HI.ALACAK AS ALACAK, FIS.YEVNO AS YEVNO, "
                         "CASE WHEN HI.BORC > 0 THEN 1 ELSE 2 END AS BA, HI.[COUNTER] AS SIRA"_s +
                         from + q(kinds.at(i)) + conditions;
        } else {
            // One row per voucher and account of the level that the lines fall under.
            parts << u"SELECT MAX(FIS.FISNO) AS FISNO, "_s + ft +
                         u" AS FT, FIS.FISTURU AS FISTURU, FIS.TARIH AS TARIH, 1 AS FONT, "_s +
                         d.monthOf(u"FIS.TARIH"_s) +
                         u" AS AY, MAX(ANA.ACIKLAMA) AS HESAPADI, MAX("_s + heading +
                         u") AS A, ANA.KODU AS KODU, SUBSTR(ANA.KODU, 1, 3) AS ANAHESAP, "
                         "(SELECT MIN(H3.ACIKLAMA) FROM HESAP H3 WHERE H3.KODU = "
                         "SUBSTR(ANA.KODU, 1, 3)) AS ANAADI, MAX(COALESCE(HI.ACIKLAMA, '')) AS "
                         "ACIKLAMA, SUM(HI.BORC) AS BORC, SUM(HI.ALACAK) AS ALACAK, "
                         "MAX(FIS.YEVNO) AS YEVNO, CASE WHEN SUM(HI.BORC) > 0 THEN 1 ELSE 2 END "
                         "AS BA, MIN(FIS.[COUNTER]) AS SIRA"_s +
                         u" FROM HESAPISL HI INNER JOIN FIS ON FIS.[COUNTER] = HI.FISCOUNTER "
                         "INNER JOIN HESAP ON HESAP.HESAPID = HI.HESAPID"_s +
                         AccountBalances::AncestorJoin(u"HESAP.KODU"_s, u"ANA"_s) +
                         u" WHERE ANA.SEVIYE = "_s + QString::number(level) +
                         u" AND FIS.FISTURU = "_s + q(kinds.at(i)) + conditions +
                         u" GROUP BY FIS.[COUNTER], FIS.FISTURU, FIS.TARIH, ANA.KODU"_s;
        }
    }
    // UNION ALL keeps rows that happen to be equal, which a plain UNION would merge and so lose
    // their amounts. The trailing underscore is needed because union is a C++ keyword.
    QString union_ = parts.join(u" UNION ALL "_s);
    // The first SELECT names the columns of a union. The carry and the parts use the same aliases,
    // so the outer ORDER BY works with or without it.
    if (withCarry)
        union_ = carry + u" UNION ALL "_s + union_;
    // The numbers table goes with AncestorJoin, which only the summarised parts use, so the
    // detailed statement does without the WITH clause.
    return (detailed ? QString() : u"WITH RECURSIVE "_s + AccountBalances::NumbersCte() + u" "_s) +
           u"SELECT * FROM ("_s + union_ + u") TBL ORDER BY TARIH, FT, FISNO, SIRA"_s;
}

// Lists lines under the accounts H that AncestorJoin finds for the line's own account H2, so one
// line can appear under several accounts of the range. Amounts must therefore not be added up
// across accounts.
QString SubsidiaryLedger(const SqlDialect &d, const Range &r, const QString &branchCode)
{
    // An empty code means all branches; 1=1 keeps the WHERE of the F table valid without
    // restricting it.
    const QString branch = branchCode.isEmpty() ? u"1=1"_s : u"F.SKODU = "_s + q(branchCode);
    const QString k = d.concat({u"H.KODU"_s, u"' : '"_s, u"H.ACIKLAMA"_s});
    // Reads F, the vouchers already limited to the branch, and leaves the dates open: each half of
    // the union appends its own.
    const QString from = u" FROM HESAPISL HI INNER JOIN F ON F.[COUNTER] = HI.FISCOUNTER "
                         "INNER JOIN HESAP H2 ON H2.HESAPID = HI.HESAPID"_s +
                         AccountBalances::AncestorJoin(u"H2.KODU"_s, u"H"_s) +
                         u" WHERE H.KODU >= "_s + q(r.firstCode) + u" AND H.KODU <= "_s +
                         q(r.lastCode);
    // The carry half comes second in the text but first in each account, since its date is the day
    // before the range. It has month 0, an empty FISNO and counter 0, and is missing for accounts
    // without earlier lines.
    return u"WITH RECURSIVE "_s + AccountBalances::NumbersCte() +
           u", F AS (SELECT * FROM FIS F WHERE "_s + branch +
           u") SELECT * FROM (SELECT F.FISTURU AS FT, "_s + d.monthOf(u"F.TARIH"_s) +
           u" AS AY, H.KODU AS KODU, "_s + k +
           u" AS K, F.TARIH AS TARIH, F.FISNO AS FISNO, HI.ACIKLAMA AS ACIKLAMA, HI.BORC AS "
           "BORC, HI.ALACAK AS ALACAK, HI.DBORC AS DBORC, HI.DALACAK AS DALACAK, HI.MBORC AS "
           "MBORC, HI.MALACAK AS MALACAK, H.DOVTURU AS DT, H.MIKBIRIM AS BRM, HI.[COUNTER] AS "
           "[COUNTER]"_s +
           from + u" AND F.TARIH >= "_s + d.dateLiteral(r.from) + u" AND F.TARIH <= "_s +
           d.dateLiteral(r.to) + u" UNION ALL SELECT '', 0, H.KODU, "_s + k + u", "_s +
           d.dateLiteral(r.from.addDays(-1)) +
           u", '', 'DEVİR TOPLAMLARI', SUM(HI.BORC), SUM(HI.ALACAK), SUM(HI.DBORC), "
           "SUM(HI.DALACAK), SUM(HI.MBORC), SUM(HI.MALACAK), H.DOVTURU, H.MIKBIRIM, 0"_s +
           from + u" AND F.TARIH < "_s + d.dateLiteral(r.from) +
           u" GROUP BY H.KODU, H.ACIKLAMA, H.DOVTURU, H.MIKBIRIM) M ORDER BY KODU, TARIH, FISNO "
           "NULLS FIRST, [COUNTER]"_s;
}

namespace {

// Matches by prefix: '100' takes in 100, 100.01 and whatever else begins with it. An empty code
// would match all accounts.
QString cashAccounts(const QString &code)
{
    return u"(SELECT HESAPID FROM HESAP WHERE KODU LIKE "_s + q(code + QLatin1Char('%')) +
           QLatin1Char(')');
}

// A tail for another SELECT, so its six columns must follow the order in cashLines. The net
// balance before the day goes into BORC: debits of 900 and credits of 650 give 250, and an
// overdrawn balance shows as negative. The row is there even without earlier lines, with a NULL
// sum.
QString broughtForward(const SqlDialect &d, const QString &code, const QDate &day)
{
    return u" UNION ALL SELECT NULL, 'DÜNDEN DEVİR', NULL, 'DÜNDEN DEVİR', SUM(HI.BORC) - "
           "SUM(HI.ALACAK), NULL FROM HESAPISL HI INNER JOIN FIS F ON F.[COUNTER] = "
           "HI.FISCOUNTER WHERE HI.HESAPID IN "_s +
           cashAccounts(code) + u" AND F.TARIH < "_s + d.dateLiteral(day);
}

// Shows the day's cash either from the cash accounts' own lines or, with cashVouchers, from the
// other side of the cash vouchers. A receipt of 500 debits cash and credits a customer: the first
// way lists the cash account, the second the customer, both with 500 in BORC.
QString cashLines(const SqlDialect &d, const QString &code, const QDate &day, bool cashVouchers,
                  bool incoming)
{
    const QString head = u"SELECT H.KODU AS KODU, H.ACIKLAMA AS HADI, F.FISNO AS FISNO, "
                         "HI.ACIKLAMA AS ACIKLAMA, "_s;
    const QString from = u" FROM HESAP H INNER JOIN HESAPISL HI ON H.HESAPID = HI.HESAPID "
                         "INNER JOIN FIS F ON F.[COUNTER] = HI.FISCOUNTER WHERE "_s;
    if (!cashVouchers)
        return head + u"HI.BORC AS BORC, HI.ALACAK AS ALACAK"_s + from +
               (incoming ? u"HI.BORC > 0"_s : u"HI.ALACAK > 0"_s) + u" AND H.KODU LIKE "_s +
               q(code + QLatin1Char('%')) + u" AND F.TARIH = "_s + d.dateLiteral(day);
    // The lines are the counter accounts: a credit on them is money coming in.
    return head + u"HI.ALACAK AS BORC, HI.BORC AS ALACAK"_s + from +
           (incoming ? u"HI.ALACAK > 0"_s : u"HI.BORC > 0"_s) +
           u" AND F.FISTURU IN ('TAHSIL','TEDIYE') AND F.KASAID IN "_s + cashAccounts(code) +
           u" AND HI.HESAPID NOT IN "_s + cashAccounts(code) + u" AND F.TARIH = "_s +
           d.dateLiteral(day);
}

} // namespace

// The union is wrapped so that the sorting covers both halves. The brought-forward row has NULL in
// both FISNO and ALACAK, and NULLS FIRST uses this to put it at the top.
QString CashIncoming(const SqlDialect &d, const QString &code, const QDate &day, bool cashVouchers)
{
    return u"SELECT * FROM ("_s + cashLines(d, code, day, cashVouchers, true) +
           broughtForward(d, code, day) +
           (cashVouchers ? u") K ORDER BY ALACAK NULLS FIRST, FISNO NULLS FIRST"_s
                         : u") K ORDER BY FISNO NULLS FIRST"_s);
}

// Has no brought-forward row, as CashIncoming already carries it; adding it here too would count
// the balance twice.
QString CashOutgoing(const SqlDialect &d, const QString &code, const QDate &day, bool cashVouchers)
{
    return cashLines(d, code, day, cashVouchers, false) + u" ORDER BY FISNO"_s;
}

// Includes the day itself, unlike broughtForward: 250 from before, 500 in and 300 out give 450.
// COALESCE counts a missing side as zero, so lines with only debits still give a number; with no
// lines at all the result is NULL.
QString CashBalance(const SqlDialect &d, const QString &code, const QDate &day)
{
    return u"SELECT SUM(COALESCE(HI.BORC, 0)) - SUM(COALESCE(HI.ALACAK, 0)) AS YDEVIR FROM "
           "HESAPISL HI INNER JOIN FIS F ON F.[COUNTER] = HI.FISCOUNTER WHERE HI.HESAPID IN "_s +
           cashAccounts(code) + u" AND F.TARIH <= "_s + d.dateLiteral(day);
}

// Gives one row per current account in the code range, with its balance over the period and the
// letter's fixed values repeated on each row.
QString Confirmations(const SqlDialect &d, const Confirmation &c)
{
    const QString period =
        u"FIS.TARIH <= "_s + d.dateLiteral(c.to) + u" AND FIS.TARIH >= "_s + d.dateLiteral(c.from);
    QString lines = period;
    if (!c.branchCode.isEmpty())
        lines += u" AND FIS.SKODU = "_s + q(c.branchCode);
    // Accounts without movements stay listed when they are asked for: the period and branch
    // go into the join, so that an account's lines outside them count for nothing.
    const QString join = c.hideUnmoved ? u"INNER"_s : u"LEFT"_s;
    // Debit minus credit, where COALESCE turns the empty side of a LEFT JOIN into 0. The sign is
    // dropped for display and kept in TUR: 300 against 500 gives 200 with 'ALACAK BAKIYESI'. A
    // zero balance gets that label too, and hideZero tests this balance, not the DBORC and DALACAK
    // one.
    const QString balance = u"SUM(COALESCE(L.BORC, 0) - COALESCE(L.ALACAK, 0))"_s;
    const QString currency = u"SUM(COALESCE(L.DBORC, 0) - COALESCE(L.DALACAK, 0))"_s;
    return u"SELECT HESAP.KODU AS HESAPKODU, HESAP.EK1 AS EK1, HESAP.EK2 AS EK2, HESAP.EK3 AS "
           "EK3, HESAP.EK4 AS EK4, HESAP.ACIKLAMA AS SIRKETADI, ABS("_s +
           balance + u") AS BAKIYE, ABS("_s + currency + u") AS DBAKIYE, CASE WHEN "_s + balance +
           u" > 0 THEN 'BORÇ BAKIYESI' ELSE 'ALACAK BAKIYESI' END AS TUR, "_s + q(c.days) +
           u" AS KACGUN, "_s + q(c.fax) + u" AS DONFAX, "_s +
           q(WorkstationLocale::dateText(c.from) + u" ile "_s + WorkstationLocale::dateText(c.to)) +
           u" AS TARIHARALIGI, "_s + q(c.phone) + u" AS DONTEL, "_s + q(c.signer) +
           u" AS YETKILI FROM HESAP "_s + join +
           u" JOIN (SELECT HESAPISL.HESAPID, HESAPISL.BORC, HESAPISL.ALACAK, HESAPISL.DBORC, "
           "HESAPISL.DALACAK FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = HESAPISL.FISCOUNTER "
           "WHERE "_s +
           lines +
           u") L ON L.HESAPID = HESAP.HESAPID WHERE HESAP.UCHESAP IN (1, -1) AND HESAP.TIP = 'CARI' AND "
           "HESAP.KODU >= "_s +
           q(c.firstCode) + u" AND HESAP.KODU <= "_s + q(c.lastCode) +
           u" GROUP BY HESAP.KODU, HESAP.ACIKLAMA, HESAP.EK1, HESAP.EK2, HESAP.EK3, HESAP.EK4"_s +
           (c.hideZero ? u" HAVING "_s + balance + u" <> 0"_s : QString()) +
           u" ORDER BY HESAP.KODU"_s;
}

} // namespace BookQueries
