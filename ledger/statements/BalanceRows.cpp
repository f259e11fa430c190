/*
 * Turns the account sums of a period into the current-period amounts of a statement's rows. The
 * balances come out of an open query into a hash by account code. Compute loads the template rows
 * and, side by side, fills account rows, then group rows, then subtotals and totals, since each
 * pass reads what the earlier ones set. All passes work in memory; the results are written at the
 * end in one transaction. Statement 1 gets a second round on its right side, which carries the
 * difference between the sides.
 */
#include "BalanceRows.h"

#include <QSqlQuery>
#include <QVector>

#include "chart/AccountBalances.h"
#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "db/SqlDialect.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace BalanceRows {

namespace {

// The texts are matched exactly, after trimming; a row with any other type takes part in none of
// the three passes.
const QString kAccount = u"Hesap"_s;
const QString kRange = u"Hesap Ara."_s;
const QString kGroup = u"Grup"_s;
const QString kSubtotal = u"Ara Toplam"_s;
const QString kTotal = u"Genel Toplam"_s;

struct Side
{
    QString code, type, first, last, amount;
    int factor = 1;
    bool hasValue = false; // CARIDONEM is empty until something is written
    double value = 0;
};

// side[0] holds the plain columns and side[1] the columns ending in "B".
struct Row
{
    qint64 id = 0;
    Side side[2];
};

bool isAccountRow(const Side &s)
{
    return s.type == kAccount || s.type == kRange;
}

// The code-tree rule of AccountBalances::CodeAndBelow, on two codes.
bool isBelow(const QString &code, const QString &parent)
{
    if (!code.startsWith(parent))
        return false;
    // Under a parent without a dot every longer code counts, so 1000 is below 100. Under a parent
    // with a dot the next character must be a dot: 100.01.5 is below 100.01, 100.011 is not.
    return code.size() == parent.size() || !parent.contains(u'.') || code.at(parent.size()) == u'.';
}

void set(Side &s, double v)
{
    s.hasValue = true;
    s.value = v;
}

void fillAccountRows(QVector<Row> &rows, int i, const QHash<QString, Balance> &balances,
                     const QStringList &chart)
{
    for (Row &r : rows) {
        Side &s = r.side[i];
        if (!isAccountRow(s))
            continue;
        // The first code must stand in the chart exactly; otherwise the row gets no value here,
        // which is not the same as 0.
        const qsizetype start = chart.indexOf(s.first);
        if (start < 0)
            continue;
        // An account of the range below another account of the range is already in that
        // account's rolled-up sums.
        QString top;
        for (qsizetype at = start; at < chart.size(); ++at) {
            const QString &code = chart.at(at);
            // The start account is taken even when the last code is empty or sorts before it. The
            // early stop relies on the chart being in code order.
            if (at > start && code > s.last)
                break;
            if (top.isEmpty() || !isBelow(code, top)) {
                // For the range 100 to 102 over 100, 100.01, 101 and 102, the sums of 100, 101 and
                // 102 are added and 100.01 is skipped. An account without a balance still becomes
                // the top.
                top = code;
                const auto b = balances.constFind(code);
                if (b != balances.cend())
                    set(s, (s.hasValue ? s.value : 0) + AmountOf(*b, s.amount));
            }
            if (s.type != kRange)
                break;
        }
    }
}

void fillGroupRows(QVector<Row> &rows, int i)
{
    for (Row &g : rows) {
        Side &gs = g.side[i];
        if (gs.type != kGroup)
            continue;
        double sum = 0;
        for (const Row &r : std::as_const(rows)) {
            const Side &s = r.side[i];
            // Group A takes A.1 and A.1.2 but not AB.1. Other group rows are never added in, so
            // nested groups do not count an account row twice.
            if (isAccountRow(s) && s.code.size() > gs.code.size() && s.code.startsWith(gs.code) &&
                s.code.at(gs.code.size()) == u'.')
                sum += s.factor * (s.hasValue ? s.value : 0);
        }
        set(gs, sum);
    }
}

double fillTotalRows(QVector<Row> &rows, int i)
{
    double sub = 0, grand = 0, total = 0;
    for (Row &r : rows) {
        Side &s = r.side[i];
        // Dotted codes are left out because their group row already carries them.
        if ((isAccountRow(s) || s.type == kGroup) && !s.code.contains(u'.')) {
            sub += s.factor * (s.hasValue ? s.value : 0);
        } else if (s.type == kSubtotal) {
            set(s, sub);
            // The factor acts on what goes into the grand total, not on the subtotal shown: 150
            // with factor -1 is shown as 150 and adds -150. Top-level rows reach the grand total
            // only through a subtotal row.
            grand += s.factor * sub;
            sub = 0;
        } else if (s.type == kTotal) {
            set(s, grand);
            total = grand;
            grand = 0;
        }
    }
    // The last grand total of the side, or 0 when it has no such row.
    return total;
}

} // namespace

QString BalanceQuery(const SqlDialect &d, const QDate &from, const QDate &to,
                     const QString &blankCurrency)
{
    AccountBalances::Options o;
    // Unless both dates are valid, no date condition is set at all.
    if (from.isValid() && to.isValid()) {
        o.lineCondition =
            u"FIS.TARIH BETWEEN "_s + d.dateLiteral(from) + u" AND "_s + d.dateLiteral(to);
        o.conditionNeedsHeads = true;
    }
    o.sums = AccountBalances::AllSums;
    o.blankCurrency = blankCurrency;
    return AccountBalances::BalanceQuery(d, o);
}

QHash<QString, Balance> ReadBalances(TDDSet &q)
{
    QHash<QString, Balance> out;
    const int code = q.FieldIndex(u"KODU"_s);
    const int columns[] = {q.FieldIndex(u"TBORC"_s), q.FieldIndex(u"TALACAK"_s),
                           q.FieldIndex(u"TBORCB"_s), q.FieldIndex(u"TALACAKB"_s)};
    // Everything is fetched first, because the loop runs to the fetched count.
    q.FetchAll();
    out.reserve(q.FetchedCount());
    for (int row = 0; row < q.FetchedCount(); ++row) {
        Balance b;
        double *targets[] = {&b.debit, &b.credit, &b.debitBalance, &b.creditBalance};
        for (int i = 0; i < 4; ++i)
            *targets[i] = q.ValueAt(row, columns[i]).toDouble();
        // If a code came twice, the later row would replace the earlier one.
        out.insert(q.ValueAt(row, code).toString(), b);
    }
    return out;
}

double AmountOf(const Balance &b, const QString &kind)
{
    if (kind == u"Borç"_s)
        return b.debit;
    if (kind == u"Alacak"_s)
        return b.credit;
    // The plain balance is signed: debit 300 and credit 500 give -200.
    if (kind == u"Bakiye"_s)
        return b.debit - b.credit;
    if (kind == u"Borç Bakiye"_s)
        return b.debitBalance;
    if (kind == u"Alacak Bakiye"_s)
        return b.creditBalance;
    return 0;
}

QStringList ChartCodes(TSarvonaDB &db)
{
    QStringList codes;
    // The order matters: the range walk in fillAccountRows stops at the first code past the
    // range's end.
    QSqlQuery q = db.exec(u"SELECT KODU FROM HESAP WHERE KODU IS NOT NULL ORDER BY KODU"_s);
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

Totals Compute(TSarvonaDB &db, int no, const QHash<QString, Balance> &balances,
               const QStringList &chart)
{
    QVector<Row> rows;
    QSqlQuery q = db.exec(u"SELECT MTBLSTRID, KOD, SATIRTIPI, HESAP1, HESAP2, HESAPTUTARI, "
                          "CARPAN, KODB, SATIRTIPIB, HESAP1B, HESAP2B, HESAPTUTARIB, CARPANB "
                          "FROM MTBLSTR WHERE [NO] = ? ORDER BY SATIRNO, MTBLSTRID"_s,
                          {no});
    while (q.next()) {
        Row r;
        r.id = q.value(0).toLongLong();
        for (int i = 0; i < 2; ++i) {
            Side &s = r.side[i];
            // Six columns per side follow the id: 1 to 6 for the left, 7 to 12 for the right.
            const int c = 1 + 6 * i;
            s.code = q.value(c).toString().trimmed();
            s.type = q.value(c + 1).toString().trimmed();
            s.first = q.value(c + 2).toString().trimmed();
            s.last = q.value(c + 3).toString().trimmed();
            s.amount = q.value(c + 4).toString().trimmed();
            // An empty factor is the factor a new row gets.
            s.factor = q.value(c + 5).isNull() ? 1 : q.value(c + 5).toInt();
        }
        rows.append(r);
    }

    Totals t;
    for (int i = 0; i < 2; ++i) {
        fillAccountRows(rows, i, balances, chart);
        fillGroupRows(rows, i);
        (i == 0 ? t.left : t.right) = fillTotalRows(rows, i);
    }
    if (no == 1) {
        // Group and total rows are worked out again below; rows of other types keep this 0 instead
        // of staying empty.
        for (Row &r : rows)
            if (!isAccountRow(r.side[1]))
                set(r.side[1], 0);
        const double diff = t.left - t.right;
        // With 1000 on the left and 900 on the right, the first row whose HESAP1 is 590 gets 100.
        // With the sides swapped the 591 row gets 100, also positive, and its factor decides the
        // sign in the totals.
        const QString plug = diff > 0 ? u"590"_s : diff < 0 ? u"591"_s : QString();
        if (!plug.isEmpty()) {
            for (Row &r : rows) {
                if (r.side[1].first == plug) {
                    set(r.side[1], std::abs(diff));
                    break;
                }
            }
        }
        // The account pass must not run again: it adds to values already set and would double
        // them.
        fillGroupRows(rows, 1);
        t.right = fillTotalRows(rows, 1);
    }

    const QVariant empty(QMetaType(QMetaType::Double));
    // The rows' writes go along together, on the server with the commit in one round trip.
    DbTransaction tx(db);
    WriteBatch batch(db);
    // Every row is emptied first, since rows without a value on either side are skipped below and
    // would otherwise keep old amounts.
    batch.write(u"UPDATE MTBLSTR SET CARIDONEM = NULL, CARIDONEMB = NULL WHERE [NO] = ?"_s, {no});
    for (const Row &r : std::as_const(rows)) {
        if (!r.side[0].hasValue && !r.side[1].hasValue)
            continue;
        batch.writeAgain(u"UPDATE MTBLSTR SET CARIDONEM = ?, CARIDONEMB = ? WHERE MTBLSTRID = ?"_s,
                         {r.side[0].hasValue ? QVariant(r.side[0].value) : empty,
                          r.side[1].hasValue ? QVariant(r.side[1].value) : empty, r.id});
    }
    tx.commit();
    return t;
}

void CopyCurrentToPrevious(TSarvonaDB &db, int no)
{
    db.exec(u"UPDATE MTBLSTR SET ONCEKIDONEM = COALESCE(CARIDONEM, 0), "
            "ONCEKIDONEMB = COALESCE(CARIDONEMB, 0) WHERE [NO] = ?"_s,
            {no});
}

} // namespace BalanceRows
