#include "AccountBalances.h"

#include <QSqlQuery>
#include <algorithm>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "db/Schema.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace AccountBalances {

namespace {

const char *const kSums[] = {"TBORC", "TALACAK", "TDBORC", "TDALACAK", "TMBORC", "TMALACAK"};
const char *const kLineColumns[] = {"BORC", "ALACAK", "DBORC", "DALACAK", "MBORC", "MALACAK"};

// The last character a code may hold (U+10FFFF): the end of the range of codes that begin
// with a given code.
const QString kLastCharacter = QString::fromUcs4(U"\U0010FFFF", 1);

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Debit (or credit) balance of a pair of sums: the difference when it is on that side.
QString sideBalance(const SqlDialect &d, const QString &mine, const QString &other)
{
    const QString diff = d.ifNull(mine, u"0"_s) + u" - "_s + d.ifNull(other, u"0"_s);
    return d.ifThenElse(diff + u" > 0"_s, diff, u"0"_s);
}

} // namespace

QString CodeAndBelow(const QString &column, const QString &code)
{
    if (!code.contains(QLatin1Char('.')))
        return QLatin1Char('(') + column + u" LIKE "_s +
               SqlDialect::quote(code + QLatin1Char('%')) + QLatin1Char(')');
    return QLatin1Char('(') + column + u" = "_s + SqlDialect::quote(code) + u" OR "_s + column +
           u" LIKE "_s + SqlDialect::quote(code + u".%"_s) + QLatin1Char(')');
}

QString CodeAndAbove(const QString &column, const QString &code)
{
    const QString q = SqlDialect::quote(code);
    return u"(SUBSTR(%1, 1, LENGTH(%2)) = %2 AND (%2 NOT LIKE '%.%' OR SUBSTR(%1, LENGTH(%2) + 1, 1) "
           "IN ('.', '')))"_s.arg(q, column);
}

// Up to the longest code the chart holds: every ancestor is an account of it, and each
// number more is another pass over the chart for every balance.
QString NumbersCte()
{
    return u"N (I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < (SELECT "
           "MAX(LENGTH(KODU)) FROM HESAP))"_s;
}

QString AncestorJoin(const QString &code, const QString &a)
{
    return u" INNER JOIN N ON N.I <= LENGTH(%1) INNER JOIN HESAP %2 ON %2.KODU = SUBSTR(%1, 1, N.I) "
           "AND (%2.KODU NOT LIKE '%.%' OR SUBSTR(%1, N.I + 1, 1) IN ('.', ''))"_s.arg(code, a);
}

QString BranchCondition(const QString &branchCode)
{
    if (branchCode.isEmpty())
        return u"(FIS.SKODU = '' OR FIS.SKODU IS NULL)"_s;
    return u"FIS.SKODU = "_s + SqlDialect::quote(branchCode);
}

QString QualifyListFilter(const QString &filter)
{
    static const QStringList bare = {u"KODU"_s, u"SKODU"_s, u"ACIKLAMA"_s};
    QString out;
    out.reserve(filter.size() + 32);
    const int n = int(filter.size());
    for (int i = 0; i < n;) {
        const QChar c = filter.at(i);
        if (c == QLatin1Char('\'')) {
            // A literal passes as it is, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (filter.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && filter.at(j + 1) == QLatin1Char('\''))
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            out += filter.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        const bool qualified = i > 0 && filter.at(i - 1) == QLatin1Char('.');
        if (c == QLatin1Char('[')) {
            const int close = filter.indexOf(QLatin1Char(']'), i);
            if (close < 0) {
                out += filter.mid(i);
                break;
            }
            if (!qualified)
                out += u"HESAP."_s;
            out += filter.mid(i, close - i + 1);
            i = close + 1;
            continue;
        }
        if (isWordChar(c) && (i == 0 || !isWordChar(filter.at(i - 1)))) {
            int j = i;
            while (j < n && isWordChar(filter.at(j)))
                ++j;
            const QString word = filter.mid(i, j - i);
            if (!qualified && bare.contains(word, Qt::CaseInsensitive))
                out += u"HESAP."_s + word.toUpper();
            else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    QString t = out.trimmed();
    if (t.endsWith("AND"_L1, Qt::CaseInsensitive) &&
        (t.size() == 3 || !isWordChar(t.at(t.size() - 4))))
        t = t.left(t.size() - 3).trimmed();
    return t;
}

namespace {

QString bracketedCondition(const QString &c)
{
    return c.trimmed().isEmpty() ? u"1=1"_s : QLatin1Char('(') + c + QLatin1Char(')');
}

// A column carried from one step to the next (", A.SKODU AS SKODU") and its grouping
// (", A.SKODU"), when it is on.
QString carriedColumn(bool on, const QString &alias, const QString &column)
{
    return on ? u", "_s + alias + column + u" AS "_s + column : QString();
}

QString groupedColumn(bool on, const QString &alias, const QString &column)
{
    return on ? u", "_s + alias + column : QString();
}

// MKODU: the code behind LEN/3 blanks, at most seven.
QString indentedCode(const SqlDialect &d)
{
    const QString blanks =
        u"CASE WHEN LENGTH(HESAP.KODU) / 3 > 7 THEN 7 ELSE LENGTH(HESAP.KODU) / 3 END"_s;
    return d.concat({u"SUBSTR('       ', 1, "_s + blanks + QLatin1Char(')'), u"HESAP.KODU"_s});
}

// DT: the account's currency, or the blank currency's text.
QString currencyText(const SqlDialect &d, const QString &blankCurrency)
{
    return d.ifThenElse(d.ifNull(d.trim(u"HESAP.DOVTURU"_s), u"''"_s) + u" = ''"_s,
                        SqlDialect::quote(blankCurrency), u"HESAP.DOVTURU"_s);
}

// The steps of the WITH list up to S, the sums of the lines per account (with the branch and
// the part when asked), each step followed by ", ".
struct SumSteps
{
    QString text;
    int sums = 0; // the pairs of sums made (Sums)
    bool byBranch = false;
    bool parts = false;
    bool needed(int pair) const { return (sums & (1 << pair)) != 0; }
};

SumSteps sumSteps(const SqlDialect &d, const Options &o)
{
    SumSteps out;
    const bool perDay = !o.rateCurrency.isEmpty();
    const bool perMonth = !perDay && !o.monthDivisors.trimmed().isEmpty();
    const bool byBranch = out.byBranch = o.perHeadBranch;
    const bool parts = out.parts = !o.partCondition.trimmed().isEmpty() && !perDay && !perMonth &&
                                   !o.dropBalanced && o.onlyWithSums;
    const bool heads = o.conditionNeedsHeads || perDay || perMonth || byBranch || parts;
    const int sums = out.sums =
        perMonth ? int(LiraSums) : (o.sums | LiraSums | (perDay ? CurrencySums : 0));
    const auto needed = [&](int pair) { return (sums & (1 << pair)) != 0; };
    const auto branch = [&](const QString &alias) {
        return carriedColumn(byBranch, alias, u"SKODU"_s);
    };
    const auto branchGroup = [&](const QString &alias) {
        return groupedColumn(byBranch, alias, u"SKODU"_s);
    };
    // The smaller part's sums beside the others (P and the sum's name), and the number of its
    // lines (PN): grouped by the account alone, so that the server knows how few groups
    // there are and shares the pass among its workers.
    const QString inPart = u"CASE WHEN "_s + bracketedCondition(o.partCondition) + u" THEN "_s;

    // The per-account sums; with per-day rates, first per account and voucher day.
    const QString from = u"HESAPISL L"_s + (heads ? u" INNER JOIN FIS ON FIS.[COUNTER] = "
                                                    "L.FISCOUNTER"_s
                                                  : QString());
    const QString where = o.lineCondition.trimmed().isEmpty()
                              ? QString()
                              : u" WHERE "_s + bracketedCondition(o.lineCondition);
    const auto having = [&](const QString &alias) {
        return o.dropBalanced ? u" HAVING ABS(SUM(%1BORC) - SUM(%1ALACAK)) > 0.001"_s.arg(alias)
                              : QString();
    };
    QString perAccount;
    QString dayRates;
    QStringList summed;
    if (perMonth) {
        const QString year = d.yearOf(u"FIS.TARIH"_s);
        const QString month = d.monthOf(u"FIS.TARIH"_s);
        perAccount = u"D AS (SELECT L.HESAPID AS HESAPID"_s + branch(u"FIS."_s) + u", "_s + year +
                     u" AS YIL, "_s + month +
                     u" AS AY, SUM(L.BORC) AS BORC, SUM(L.ALACAK) AS ALACAK FROM "_s + from +
                     where + u" GROUP BY L.HESAPID"_s + branchGroup(u"FIS."_s) + u", "_s + year +
                     u", "_s + month + u"), V AS ("_s + o.monthDivisors +
                     u"), S AS (SELECT D.HESAPID AS HESAPID"_s + branch(u"D."_s) +
                     u", SUM(D.BORC / V.DIV) AS TBORC, SUM(D.ALACAK / V.DIV) AS TALACAK FROM D "
                     "INNER JOIN HESAP HD ON HD.HESAPID = D.HESAPID LEFT JOIN V ON V.YIL = D.YIL "
                     "AND V.AY = D.AY AND V.SUBEKODU = HD.SKODU GROUP BY D.HESAPID"_s +
                     branchGroup(u"D."_s) + having(u"D."_s) + u"), "_s;
    } else if (!perDay) {
        for (int i = 0; i < 6; ++i)
            if (needed(i / 2))
                summed << u"SUM(L.%1) AS %2"_s.arg(QLatin1String(kLineColumns[i]),
                                                   QLatin1String(kSums[i]));
        if (parts) {
            for (int i = 0; i < 6; ++i)
                if (needed(i / 2))
                    summed << u"SUM("_s + inPart + u"L."_s + QLatin1String(kLineColumns[i]) +
                                  u" END) AS P"_s + QLatin1String(kSums[i]);
            summed << u"SUM("_s + inPart + u"1 ELSE 0 END) AS PN"_s;
        }
        perAccount = u"S AS (SELECT L.HESAPID AS HESAPID"_s + branch(u"FIS."_s) + u", "_s +
                     summed.join(u", "_s) + u" FROM "_s + from + where + u" GROUP BY L.HESAPID"_s +
                     branchGroup(u"FIS."_s) + having(u"L."_s) + u"), "_s;
    } else {
        QStringList daySums{u"SUM(L.BORC) AS BORC"_s, u"SUM(L.ALACAK) AS ALACAK"_s};
        summed << u"SUM(D.BORC) AS TBORC"_s << u"SUM(D.ALACAK) AS TALACAK"_s
               << u"SUM(D.BORC / K.KUR) AS TDBORC"_s << u"SUM(D.ALACAK / K.KUR) AS TDALACAK"_s;
        if (needed(2)) {
            daySums << u"SUM(L.MBORC) AS MBORC"_s << u"SUM(L.MALACAK) AS MALACAK"_s;
            summed << u"SUM(D.MBORC) AS TMBORC"_s << u"SUM(D.MALACAK) AS TMALACAK"_s;
        }
        const QString rate = o.rateColumn;
        dayRates = u"K AS (SELECT DATE(TARIH) AS GUN, MAX(CASE WHEN %1 = 0 THEN 1 ELSE %1 END) "
                   "AS KUR FROM DOVIZISL WHERE KODU = %2 GROUP BY DATE(TARIH)), "_s.arg(
                       rate, SqlDialect::quote(o.rateCurrency));
        perAccount = u"D AS (SELECT L.HESAPID AS HESAPID"_s + branch(u"FIS."_s) +
                     u", FIS.TARIH AS GUN, "_s + daySums.join(u", "_s) + u" FROM "_s + from +
                     where + u" GROUP BY L.HESAPID"_s + branchGroup(u"FIS."_s) +
                     u", FIS.TARIH), S AS (SELECT D.HESAPID AS HESAPID"_s + branch(u"D."_s) +
                     u", "_s + summed.join(u", "_s) +
                     u" FROM D LEFT JOIN K ON K.GUN = D.GUN GROUP BY D.HESAPID"_s +
                     branchGroup(u"D."_s) + having(u"D."_s) + u"), "_s;
    }

    out.text = dayRates + perAccount;
    return out;
}

} // namespace

QString BalanceQuery(const SqlDialect &d, const Options &o)
{
    const SumSteps steps = sumSteps(d, o);
    const bool byBranch = steps.byBranch;
    const bool parts = steps.parts;
    const auto needed = [&](int pair) { return steps.needed(pair); };
    const auto branch = [&](const QString &alias) {
        return carriedColumn(byBranch, alias, u"SKODU"_s);
    };
    const auto branchGroup = [&](const QString &alias) {
        return groupedColumn(byBranch, alias, u"SKODU"_s);
    };
    const auto part = [&](const QString &alias) { return carriedColumn(parts, alias, u"PART"_s); };
    const auto partGroup = [&](const QString &alias) {
        return groupedColumn(parts, alias, u"PART"_s);
    };
    QStringList carried, prefixSums, outer;
    for (int i = 0; i < 6; ++i) {
        if (!needed(i / 2))
            continue;
        const QString sum = QLatin1String(kSums[i]);
        carried << (parts ? u"CASE WHEN PARTS.K = 1 THEN S.P%1 ELSE S.%1 END AS %1"_s.arg(sum)
                          : u"S.%1 AS %1"_s.arg(sum));
        prefixSums << u"SUM(E.%1) AS %1"_s.arg(sum);
    }
    for (int pair = 0; pair < 3; ++pair) {
        const QString debit = QLatin1String(kSums[2 * pair]);
        const QString credit = QLatin1String(kSums[2 * pair + 1]);
        if (!needed(pair)) {
            for (const QString &c : {debit, credit, debit + u"B"_s, credit + u"B"_s})
                outer << u"NULL AS "_s + c;
            continue;
        }
        outer << u"R.%1 AS %1"_s.arg(debit) << u"R.%1 AS %1"_s.arg(credit)
              << sideBalance(d, u"R."_s + debit, u"R."_s + credit) + u" AS "_s + debit +
                     QLatin1Char('B')
              << sideBalance(d, u"R."_s + credit, u"R."_s + debit) + u" AS "_s + credit +
                     QLatin1Char('B');
    }
    const QString mkodu = indentedCode(d);
    const QString dt = currencyText(d, o.blankCurrency);

    // Handed to every ancestor: a leading part of the code that is a dotless top level or
    // ends where the code has a dot (CodeAndBelow); or kept by the account itself. Each
    // account of the chart reads the codes below it as one range of the code index (the
    // company's collation orders codes by their characters, so the codes that begin with X
    // lie from X up to X followed by the last character there is) and finds their sums by
    // the account: one seek an account in place of a probe for every length of every code.
    const QString below = u"D.KODU >= A.KODU AND D.KODU < "_s +
                          d.concat({u"A.KODU"_s, SqlDialect::quote(kLastCharacter)}) +
                          u" AND (A.KODU NOT LIKE '%.%' OR SUBSTR(D.KODU, LENGTH(A.KODU) + 1, "
                          "1) IN ('.', ''))"_s;
    const QString rolled =
        o.rollUp ? u"SELECT A.HESAPID AS HESAPID"_s + branch(u"E."_s) + part(u"E."_s) + u", "_s +
                       prefixSums.join(u", "_s) +
                       u" FROM HESAP A CROSS JOIN HESAP D CROSS JOIN E WHERE "_s + below +
                       u" AND E.HESAPID = D.HESAPID GROUP BY A.HESAPID"_s + branchGroup(u"E."_s) +
                       partGroup(u"E."_s)
                 : u"SELECT E.HESAPID AS HESAPID"_s + branch(u"E."_s) + part(u"E."_s) + u", "_s +
                       prefixSums.join(u", "_s) + u" FROM E GROUP BY E.HESAPID"_s +
                       branchGroup(u"E."_s) + partGroup(u"E."_s);
    // Pieces are joined, not arg()-ed: conditions may hold "%" followed by a digit.
    return u"WITH RECURSIVE "_s + steps.text +
           // with the code of the account, for the accounts whose lines count
           u"E AS (SELECT HESAP.HESAPID AS HESAPID, HESAP.KODU AS KODU"_s + branch(u"S."_s) +
           (parts ? u", PARTS.K AS PART"_s : QString()) + u", "_s + carried.join(u", "_s) +
           u" FROM S INNER JOIN HESAP ON HESAP.HESAPID = S.HESAPID"_s +
           // the lines of the smaller part count in both
           (parts ? u" INNER JOIN (SELECT 0 AS K UNION ALL SELECT 1) PARTS ON PARTS.K = 0 OR "
                    "S.PN > 0"_s
                  : QString()) +
           u" WHERE "_s + bracketedCondition(o.summedAccounts) + u"), R AS ("_s + rolled +
           u") SELECT HESAP.HESAPID AS HESAPID, HESAP.KODU AS KODU, HESAP.ACIKLAMA AS ACIKLAMA, "_s +
           mkodu + u" AS MKODU, HESAP.MIKBIRIM AS MB, "_s + dt + u" AS DT, "_s +
           outer.join(u", "_s) + u", HESAP.DOVTURU AS DOVTURU, HESAP.SEVIYE AS SEVIYE"_s +
           branch(u"R."_s) + part(u"R."_s) + u" FROM HESAP "_s +
           (o.onlyWithSums ? u"INNER"_s : u"LEFT"_s) +
           u" JOIN R ON R.HESAPID = HESAP.HESAPID WHERE "_s + bracketedCondition(o.listedAccounts) +
           u" ORDER BY HESAP.KODU"_s + branchGroup(u"R."_s) + partGroup(u"R."_s);
}

QString BalanceQuery(const SqlDialect &d, const QString &branchCode, const QString &listFilter)
{
    Options o;
    o.lineCondition = BranchCondition(branchCode);
    o.conditionNeedsHeads = true;
    o.summedAccounts = listFilter;
    o.listedAccounts = listFilter;
    return BalanceQuery(d, o);
}

namespace {

// An account of the listed chart as the roll-up fills it: the sums of its own lines and of
// every account below it, and which of them any line reached (a sum no line reached is NULL,
// as SQL sums nothing).
struct RolledAccount
{
    QVector<QVariant> chart; // HESAPID, KODU, ACIKLAMA, MKODU, MB, DT, DOVTURU, SEVIYE
    bool listed = false;
    bool reached = false;
    double sum[6] = {};
    bool summed[6] = {};
};

TField balanceField(const QString &name, ColumnType type, int size = 0)
{
    TField f;
    f.FieldName = name;
    f.DataType = type;
    f.Size = size;
    f.Stored = false;
    return f;
}

} // namespace

void OpenBalances(TDDSet &ds, TSarvonaDB &db, const Options &o)
{
    const SqlDialect &d = db.dialect();
    const SumSteps steps = sumSteps(d, o);
    Q_ASSERT(!steps.byBranch && !steps.parts);
    QStringList sumColumns;
    for (int i = 0; i < 6; ++i)
        if (steps.needed(i / 2))
            sumColumns << u"S."_s + QLatin1String(kSums[i]);
    QString withList = steps.text;
    withList.chop(2); // its last ", "

    LongStatements timeout(db);
    // The accounts listed and those whose lines count, in code order, each marked.
    QVector<RolledAccount> chart;
    QMultiHash<QString, int> listed;
    QHash<qint64, int> summed;
    {
        const QString isListed = bracketedCondition(o.listedAccounts);
        const QString isSummed = bracketedCondition(o.summedAccounts);
        QSqlQuery q = db.exec(u"SELECT HESAP.HESAPID, HESAP.KODU, HESAP.ACIKLAMA, HESAP.MIKBIRIM, "
                              "HESAP.DOVTURU, HESAP.SEVIYE, CASE WHEN "_s +
                              isListed + u" THEN 1 ELSE 0 END + CASE WHEN "_s + isSummed +
                              u" THEN 2 ELSE 0 END FROM HESAP WHERE "_s + isListed + u" OR "_s +
                              isSummed + u" ORDER BY HESAP.KODU"_s);
        while (q.next()) {
            RolledAccount a;
            const QVariant code = q.value(1), currency = q.value(4);
            // MKODU and DT as indentedCode and currencyText make them.
            QVariant indented = code;
            if (!code.isNull()) {
                const QString text = code.toString();
                indented =
                    QString(std::min<qsizetype>(text.size() / 3, 7), QLatin1Char(' ')) + text;
            }
            bool blank = true;
            for (const QChar c : currency.toString())
                blank = blank && c == QLatin1Char(' ');
            a.chart = {q.value(0), code,       q.value(2),
                       indented,   q.value(3), blank ? QVariant(o.blankCurrency) : currency,
                       currency,   q.value(5)};
            const int marks = q.value(6).toInt(); // 1 listed, 2 summed
            a.listed = (marks & 1) != 0;
            if (a.listed && !a.chart.at(1).isNull())
                listed.insert(a.chart.at(1).toString(), int(chart.size()));
            if ((marks & 2) != 0)
                summed.insert(a.chart.at(0).toLongLong(), int(chart.size()));
            chart << std::move(a);
        }
    }
    // Each account's own sums handed to every listed account that is its code or a leading
    // part of it that lies above it (CodeAndBelow): a dotless top level, or a part the code
    // continues after a dot.
    QSqlQuery q = db.exec(u"WITH "_s + withList + u" SELECT S.HESAPID, "_s +
                          sumColumns.join(u", "_s) + u" FROM S"_s);
    int columns[6];
    for (int i = 0, c = 1; i < 6; ++i)
        columns[i] = steps.needed(i / 2) ? c++ : -1;
    while (q.next()) {
        const auto own = summed.constFind(q.value(0).toLongLong());
        if (own == summed.cend())
            continue;
        const QString code = chart.at(*own).chart.at(1).toString();
        double values[6];
        bool present[6];
        for (int i = 0; i < 6; ++i) {
            const QVariant v = columns[i] < 0 ? QVariant() : q.value(columns[i]);
            present[i] = !v.isNull();
            values[i] = present[i] ? v.toDouble() : 0;
        }
        // From the empty code, which lies above every code, as the range of codes says.
        bool dotted = false;
        for (int n = 0; n <= code.size(); ++n) {
            dotted = dotted || (n > 0 && code.at(n - 1) == QLatin1Char('.'));
            if (dotted && n < code.size() && code.at(n) != QLatin1Char('.'))
                continue;
            const QString head = n == code.size() ? code : code.left(n);
            for (auto it = listed.constFind(head); it != listed.cend() && it.key() == head; ++it) {
                RolledAccount &a = chart[it.value()];
                a.reached = true;
                for (int i = 0; i < 6; ++i)
                    if (present[i]) {
                        a.sum[i] += values[i];
                        a.summed[i] = true;
                    }
            }
        }
    }

    const TableDef *hesap = SchemaRegistry::instance().table(u"HESAP"_s);
    const auto sizeOf = [hesap](const QString &column) {
        const ColumnDef *c = hesap ? hesap->column(column) : nullptr;
        return c ? c->size : 0;
    };
    QVector<TField> fields;
    fields << balanceField(u"HESAPID"_s, ColumnType::Integer)
           << balanceField(u"KODU"_s, ColumnType::Text, sizeOf(u"KODU"_s))
           << balanceField(u"ACIKLAMA"_s, ColumnType::Text, sizeOf(u"ACIKLAMA"_s))
           << balanceField(u"MKODU"_s, ColumnType::Text)
           << balanceField(u"MB"_s, ColumnType::Text, sizeOf(u"MIKBIRIM"_s))
           << balanceField(u"DT"_s, ColumnType::Text);
    for (int pair = 0; pair < 3; ++pair) {
        // Sums not asked for come as NULL texts, as the statement's NULL columns do.
        const ColumnType type = steps.needed(pair) ? ColumnType::Float : ColumnType::Text;
        const QString debit = QLatin1String(kSums[2 * pair]);
        const QString credit = QLatin1String(kSums[2 * pair + 1]);
        for (const QString &name : {debit, credit, debit + u"B"_s, credit + u"B"_s})
            fields << balanceField(name, type);
    }
    fields << balanceField(u"DOVTURU"_s, ColumnType::Text, sizeOf(u"DOVTURU"_s))
           << balanceField(u"SEVIYE"_s, ColumnType::Integer);

    QVector<QVector<QVariant>> rows;
    rows.reserve(chart.size());
    for (RolledAccount &a : chart) {
        if (!a.listed || (o.onlyWithSums && !a.reached))
            continue;
        QVector<QVariant> row(fields.size());
        for (int c = 0; c < 6; ++c)
            row[c] = std::move(a.chart[c]);
        for (int pair = 0; pair < 3; ++pair) {
            if (!steps.needed(pair))
                continue;
            const int dr = 2 * pair, cr = dr + 1;
            const double diff = a.sum[dr] - a.sum[cr];
            if (a.summed[dr])
                row[6 + 4 * pair] = a.sum[dr];
            if (a.summed[cr])
                row[7 + 4 * pair] = a.sum[cr];
            row[8 + 4 * pair] = diff > 0 ? diff : 0.0;
            row[9 + 4 * pair] = -diff > 0 ? -diff : 0.0;
        }
        row[18] = std::move(a.chart[6]);
        row[19] = std::move(a.chart[7]);
        rows << std::move(row);
    }
    ds.Close();
    ds.OpenRows(fields, std::move(rows));
}

LongStatements::LongStatements(TSarvonaDB &db) : m_db(db), m_old(db.commandTimeout())
{
    m_db.setCommandTimeout(99999);
}

LongStatements::~LongStatements()
{
    m_db.setCommandTimeout(m_old);
}

namespace {

QVector<AccountBalance> run(TSarvonaDB &db, const QString &sql, int maxRows)
{
    LongStatements timeout(db);
    const WaitCursor wait;
    QSqlQuery q = db.exec(sql);
    QVector<AccountBalance> rows;
    while ((maxRows < 0 || rows.size() < maxRows) && q.next()) {
        AccountBalance b;
        b.hesapId = q.value(0).toLongLong();
        b.code = q.value(1).toString();
        double *values[] = {&b.debit,          &b.credit,        &b.currencyDebit,
                            &b.currencyCredit, &b.quantityDebit, &b.quantityCredit};
        // Sums and balances come in fours from the seventh column.
        for (int i = 0; i < 6; ++i)
            *values[i] = q.value(6 + (i / 2) * 4 + i % 2).toDouble();
        rows << b;
    }
    return rows;
}

} // namespace

QHash<qint64, AccountBalance> ReadBalances(TSarvonaDB &db, const QString &branchCode,
                                           const QString &listFilter)
{
    QHash<qint64, AccountBalance> out;
    for (const AccountBalance &b :
         run(db, BalanceQuery(db.dialect(), branchCode, QualifyListFilter(listFilter)), -1))
        out.insert(b.hesapId, b);
    return out;
}

AccountBalance BalanceOfCode(TSarvonaDB &db, const QString &code, const QString &branchCode)
{
    const QVector<AccountBalance> rows =
        run(db, BalanceQuery(db.dialect(), branchCode, CodeAndBelow(u"HESAP.KODU"_s, code)), 1);
    return rows.isEmpty() ? AccountBalance() : rows.first();
}

} // namespace AccountBalances
