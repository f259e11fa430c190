/*
 * Checks and fills the lines of statement templates, keeps their order, and computes a statement
 * for two periods. Compute reads both trial balances into memory, clears the copy's amount columns
 * and then lets writePeriod run once per period: it writes account values first, group totals from
 * them next, and upper totals from the group totals last. These steps must keep that order, since
 * each later one reads what the one before it stored. EORDER is both the sort order and the number
 * by which a formula refers to a line.
 */
#include "TemplateRows.h"

#include <QHash>
#include <QSqlQuery>

#include "chart/AccountBalances.h"
#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "db/DbError.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace TemplateRows {

// BA and MIZAN are compared exactly, so the caller trims them first, as CheckAndFill does. An
// empty MIZAN is valid and marks a line that can take a group total.
QString RowCheck(const QString &ba, const QString &mizan, const QString &formula, int order)
{
    if (ba != "B"_L1 && ba != "A"_L1)
        return u"Lutfen BORC-ALACAK Tipini B veya A giriniz...."_s;
    if (!mizan.isEmpty() && mizan != "M"_L1 && mizan != "G"_L1)
        return u"Lutfen Mizan Tipini Mizandan değeri yazmasi için M \n Grup toplamı alması için "
               "G\n Grup Numarali toplam için ise boşluk giriniz...."_s;
    if (mizan == "G"_L1) {
        // Tests just that the four marks occur somewhere, so 12:[1-11] passes; their order and the
        // three numbers are tested when writePeriod parses the formula.
        for (const char *part : {":", "-", "[", "]"})
            if (!formula.contains(QLatin1String(part)))
                return u"Lutfen Formulü Aşağıdaki Formatta Giriniz...\n Sonucun yazilacağı "
                       "hucre : [ Başlangıç Hücresi - Bitiş Hücresi ] \n Ornek  >>>>  "
                       "12:[1-11] "_s;
    }
    if (order == 0)
        return u"Lutfen Order Bilgisini giriniz.Siradaki numarayi veriniz..."_s;
    return {};
}

void FillFromChart(TDDSet &row, TSarvonaDB &db)
{
    QSqlQuery q = db.exec(u"SELECT HESAPID, ACIKLAMA, ACIKLAMA3 FROM HESAP WHERE KODU = ?"_s,
                          {row.FieldByName(u"KODU"_s).AsString()});
    // A code with no account clears the id and both captions, so nothing of a former account stays
    // on the line.
    const bool found = q.next();
    row.FieldByName(u"HESAPID"_s).SetValue(found ? q.value(0) : QVariant());
    row.FieldByName(u"ACIKLAMA"_s).SetValue(found ? q.value(1).toString() : QString());
    row.FieldByName(u"ACIKLAING"_s).SetValue(found ? q.value(2).toString() : QString());
}

void CheckAndFill(TDDSet &d, TSarvonaDB &db, const QString &branchCode)
{
    const QString mizan = d.FieldByName(u"MIZAN"_s).AsString().trimmed();
    const QString why = RowCheck(d.FieldByName(u"BA"_s).AsString().trimmed(), mizan,
                                 d.FieldByName(u"FORMUL"_s).AsString(),
                                 int(d.FieldByName(u"EORDER"_s).AsInteger()));
    // Thrown before the first SetValue here, so a refused line keeps its contents.
    if (!why.isEmpty())
        throw DbError(why);
    if (mizan != "G"_L1)
        d.FieldByName(u"FORMUL"_s).SetValue(QString());
    d.FieldByName(u"SKODU"_s).SetValue(branchCode);
    FillFromChart(d, db);
}

// MAX makes the subquery yield one value even when several accounts share a code, and EXISTS
// leaves lines without an account as they are instead of setting their caption to NULL.
void RefreshEnglishCaptions(TSarvonaDB &db, const QString &table, const QString &condition)
{
    // A joined UPDATE that names its target again in FROM updates every row of it; the
    // correlated form cannot.
    db.exec(u"UPDATE "_s + table +
            u" SET ACIKLAING = (SELECT MAX(H.ACIKLAMA3) FROM HESAP H WHERE H.KODU = "_s + table +
            u".KODU) WHERE EXISTS (SELECT 1 FROM HESAP H WHERE H.KODU = "_s + table + u".KODU)"_s +
            (condition.isEmpty() ? QString() : u" AND "_s + condition));
}

// With orders 10, 20 and 30, moving 30 up finds n = 20, and the three updates turn 30 into 0, 20
// into 30 and 0 into 20; the result is 20. Without a neighbour the MAX or MIN is NULL, which reads
// as 0.
int MoveLine(TSarvonaDB &db, const QString &table, const QString &condition, int order, bool up)
{
    const QString c = QString::number(order);
    const int n =
        db.scalar(u"SELECT %1(EORDER) FROM %2 WHERE EORDER %3 %4 AND %5"_s.arg(
                      up ? u"MAX"_s : u"MIN"_s, table, up ? u"<"_s : u">"_s, c, condition))
            .toInt();
    // Moving into the first place is a move like any other.
    if (n == 0)
        return 0;
    const QString ns = QString::number(n);
    // Order 0 is the parking place, a value RowCheck refuses for a saved line. Without it both
    // lines would carry the same order after the second update and could not be told apart; the
    // transaction keeps a line from being left parked.
    DbTransaction tx(db);
    db.exec(u"UPDATE %1 SET EORDER = 0 WHERE EORDER = %2 AND %3"_s.arg(table, c, condition));
    db.exec(u"UPDATE %1 SET EORDER = %2 WHERE EORDER = %3 AND %4"_s.arg(table, c, ns, condition));
    db.exec(u"UPDATE %1 SET EORDER = %2 WHERE EORDER = 0 AND %3"_s.arg(table, ns, condition));
    tx.commit();
    return n;
}

// Lines of equal order are ranked by TABLOID, so 3, 3, 7 becomes 1, 2, 3 with the lower id first.
void Renumber(TSarvonaDB &db, const QString &table, const QString &condition)
{
    QList<qint64> ids;
    QSqlQuery q = db.exec(
        u"SELECT TABLOID FROM %1 WHERE %2 ORDER BY EORDER, TABLOID"_s.arg(table, condition));
    while (q.next())
        ids << q.value(0).toLongLong();
    DbTransaction tx(db);
    for (int i = 0; i < ids.size(); ++i)
        db.exec(u"UPDATE %1 SET EORDER = ? WHERE TABLOID = ?"_s.arg(table), {i + 1, ids[i]});
    tx.commit();
}

QString CopyCondition(const QString &branchCode, const QString &statement)
{
    return u"SKODU = "_s + SqlDialect::quote(branchCode) + u" AND TUR = "_s +
           SqlDialect::quote(statement);
}

namespace {

struct Sides
{
    double debit = 0, credit = 0;
};

// The trial balance of a period: the debit and credit balances of every listed account.
QHash<QString, Sides> trialBalance(TSarvonaDB &db, const QString &branchCode, const QDate &from,
                                   const QDate &to)
{
    const SqlDialect &d = db.dialect();
    AccountBalances::Options o;
    // The condition tests a column of the voucher heads, which the flag below tells the query
    // builder; both end dates belong to the period.
    o.lineCondition =
        u"FIS.TARIH BETWEEN "_s + d.dateLiteral(from) + u" AND "_s + d.dateLiteral(to);
    o.conditionNeedsHeads = true;
    o.summedAccounts = u"HESAP.KODU BETWEEN '000' AND '999.9999'"_s;
    o.listedAccounts = o.summedAccounts;
    // The branch limits the accounts (its own and those of no branch), not the vouchers.
    if (!branchCode.isEmpty())
        o.listedAccounts += u" AND (HESAP.SKODU = "_s + SqlDialect::quote(branchCode) +
                            u" OR HESAP.SKODU IS NULL OR HESAP.SKODU = '')"_s;
    o.sums = AccountBalances::LiraSums;
    QHash<QString, Sides> out;
    AccountBalances::LongStatements timeout(db);
    QSqlQuery q = db.exec(AccountBalances::BalanceQuery(d, o));
    while (q.next())
        out.insert(q.value(u"KODU"_s).toString(),
                   {q.value(u"TBORCB"_s).toDouble(), q.value(u"TALACAKB"_s).toDouble()});
    return out;
}

// The three amount columns of one period, in the order of the steps that fill them: account value,
// group total, upper total.
struct Columns
{
    const char *line, *group, *upper;
};

void writePeriod(TSarvonaDB &db, const QString &where, const QString &statement,
                 const QHash<QString, Sides> &balances, const Columns &c, bool previous,
                 const std::function<void(const QString &)> &status)
{
    const QString b = QLatin1String(c.line), a = QLatin1String(c.group), g = QLatin1String(c.upper);
    status(previous ? u"Önceki Dönem Mizan Değerleri Aktariliyor..."_s
                    : u"Cari Dönem Mizan Değerleri Aktariliyor..."_s);
    struct Line
    {
        qint64 id;
        QString code, mizan, ba, formula;
    };
    QList<Line> lines;
    QSqlQuery q = db.exec(u"SELECT TABLOID, KODU, MIZAN, BA, FORMUL FROM MALITABLOLAR WHERE "_s +
                          where + u" ORDER BY EORDER, TABLOID"_s);
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                      q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                      q.value(4).toString().trimmed()});
    // An M line whose code has no balance enters neither branch and keeps the zeros Compute wrote.
    for (const Line &l : std::as_const(lines)) {
        const auto found = balances.constFind(l.code);
        if (found != balances.cend() && l.mizan == "M"_L1) {
            // The sign follows the line's side: a debit balance of 1500 gives 1500 on a B line and
            // -1500 otherwise, a credit balance of 400 gives -400 and 400. The credit is read only
            // when the debit is not above zero.
            const bool debitLine = l.ba == "B"_L1;
            const double v = found->debit > 0 ? (debitLine ? found->debit : -found->debit)
                                              : (debitLine ? -found->credit : found->credit);
            db.exec(
                u"UPDATE MALITABLOLAR SET %1 = ?, %2 = 0, %3 = 0 WHERE TABLOID = ?"_s.arg(b, a, g),
                {v, l.id});
        } else if (l.mizan.isEmpty()) {
            db.exec(
                u"UPDATE MALITABLOLAR SET %1 = 0, %2 = 0, %3 = 0 WHERE TABLOID = ?"_s.arg(b, a, g),
                {l.id});
        }
    }

    static const QStringList grouped = {u"AKTIF BILANCO"_s, u"PASIF BILANCO"_s, u"GELIR TABLOSU"_s};
    status(previous ? u"Önceki Dönem Grup Toplamlari Hesaplanip Yaziliyor..."_s
                    : u"Cari Dönem Grup Toplamlari Hesaplanip Aktariliyor..."_s);
    if (grouped.contains(statement)) {
        // The group column is still zero here, so the difference is the sum of the account values:
        // M lines of 500 and 200 give their group 700.
        QSqlQuery groups = db.exec(u"SELECT GRUPKODU AS GRUPKODU2, SUM(%1-%2) AS BTUTAR2 FROM "
                                   "MALITABLOLAR WHERE %3 GROUP BY GRUPKODU"_s.arg(b, a, where));
        QList<QPair<QVariant, double>> sums;
        while (groups.next())
            sums.append({groups.value(0), groups.value(1).toDouble()});
        for (const auto &s : std::as_const(sums)) {
            // GRUPKODU = ? cannot match NULL, and lines without a group code form no group.
            if (s.first.isNull())
                continue;
            db.exec(u"UPDATE MALITABLOLAR SET %1 = 0, %2 = ?, %3 = 0 WHERE %4 AND GRUPKODU = ? "
                    "AND COALESCE(MIZAN, '') = ''"_s.arg(b, a, g, where),
                    {s.second, s.first});
        }
    }

    status(previous ? u"Önceki Dönem Üst Grup Toplamlari Hesaplanip Yaziliyor..."_s
                    : u"Cari Dönem Üst Grup Toplamlari Hesaplanip Aktariliyor..."_s);
    for (const Line &l : std::as_const(lines)) {
        if (l.mizan != "G"_L1)
            continue;
        // For 12:[1-11] the marks stand at 2, 3, 5 and 8, which gives target 12, first 1 and last
        // 11. A missing mark is -1; pieces cut with it are discarded, as the test below throws
        // before they are used.
        const qsizetype colon = l.formula.indexOf(u':'), open = l.formula.indexOf(u'['),
                        dash = l.formula.indexOf(u'-'), close = l.formula.indexOf(u']');
        bool ok1 = false, ok2 = false, ok3 = false;
        const int target = l.formula.left(colon).trimmed().toInt(&ok1);
        const int first = l.formula.mid(open + 1, dash - open - 1).trimmed().toInt(&ok2);
        const int last = l.formula.mid(dash + 1, close - dash - 1).trimmed().toInt(&ok3);
        if (colon < 0 || open < 0 || dash < open || close < dash || !ok1 || !ok2 || !ok3)
            throw DbError(u"Ust Grup Toplamlari Hesaplanamiyor.\n Formul bolumlerini kontrol "
                          "ediniz.."_s);
        // Cleared first, so that a G line inside its own range adds nothing to the sum.
        db.exec(u"UPDATE MALITABLOLAR SET %1 = 0, %2 = 0 WHERE TABLOID = ?"_s.arg(a, b), {l.id});
        const double sum = db.scalar(u"SELECT SUM(%1) FROM MALITABLOLAR WHERE %2 AND EORDER "
                                     "BETWEEN ? AND ?"_s.arg(a, where),
                                     {first, last})
                               .toDouble();
        db.exec(u"UPDATE MALITABLOLAR SET %1 = ? WHERE %2 AND EORDER = ?"_s.arg(g, where),
                {sum, target});
    }
}

} // namespace

// Both balances are read before the first UPDATE, so a failure in either database leaves the
// statement's rows as they were.
void Compute(TSarvonaDB &current, TSarvonaDB &previous, const QString &branchCode,
             const QString &statement, const Periods &p,
             const std::function<void(const QString &)> &status)
{
    status(u"Mizan Belirttiğiniz Tarih Araliklarinda Hazirlaniyor.Lutfen Bekleyiniz..."_s);
    const QHash<QString, Sides> now = trialBalance(current, branchCode, p.currentFrom, p.currentTo);
    QHash<QString, Sides> before;
    try {
        before = trialBalance(previous, branchCode, p.previousFrom, p.previousTo);
    } catch (const DbError &e) {
        status(u"Hata oluştu..."_s);
        throw DbError(u"Geçmiş Donem Database Adi Hatali.Kontrol Ediniz..: \n"_s + e.message());
    }
    status(u"Mizan Hazirlandi.Aktarim Başladi..."_s);
    const QString where = CopyCondition(branchCode, statement);
    // Clears the columns of both periods, which writePeriod relies on for lines it does not write
    // itself.
    current.exec(u"UPDATE MALITABLOLAR SET ATUTAR=0,BTUTAR=0,GRTOP1=0,CDATUTAR=0,CDBTUTAR=0,"
                 "GRTOP2=0 WHERE "_s +
                 where);
    writePeriod(current, where, statement, before, {"BTUTAR", "ATUTAR", "GRTOP1"}, true, status);
    try {
        writePeriod(current, where, statement, now, {"CDBTUTAR", "CDATUTAR", "GRTOP2"}, false,
                    status);
    } catch (const DbError &e) {
        throw DbError(e.message());
    }
    status(u"İşlem Başarıyla Tamamlandi...."_s);
}

} // namespace TemplateRows
