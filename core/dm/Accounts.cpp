// Account codes and levels, and open-item closing in date order.
#include "TFDM.h"

#include "TFSDM.h"
#include "db/WriteBatch.h"
#include "WaitCursor.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString TFDM::NextAccountCode(const QString &prefix)
{
    const QString highest =
        m_sdm.LookupValueL(u"SELECT TOP 1 KODU FROM HESAP WHERE KODU LIKE "_s +
                           TFSDM::SqlQuote(prefix + QLatin1Char('%')) + u" ORDER BY KODU DESC"_s);
    if (highest.isEmpty())
        return {};
    const int dot = highest.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    qint64 last = highest.mid(dot + 1).toLongLong(&ok);
    if (!ok)
        return highest;
    // Text order puts "120.9" above "120.10": the numerically highest of the codes beside it
    // decides, so that a code already given is never offered again.
    const QString stem = highest.left(dot + 1);
    QSqlQuery q = m_sdm.DB.exec(u"SELECT KODU FROM HESAP WHERE KODU LIKE ?"_s,
                                {QString(prefix + QLatin1Char('%'))});
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (!code.startsWith(stem) || code.indexOf(QLatin1Char('.'), stem.size()) >= 0)
            continue;
        bool digits = false;
        const qint64 n = code.mid(stem.size()).toLongLong(&digits);
        if (digits && n > last)
            last = n;
    }
    return stem + QString::number(last + 1);
}

int TFDM::AccountCodeLevel(const QString &code)
{
    if (code.size() == 2)
        return -2;
    if (code.size() == 1)
        return -1;
    return 1 + int(code.count(QLatin1Char('.')));
}

void TFDM::RebuildAccountLevels()
{
    m_sdm.ShowStatusText(u"Hesap Seviyeleri ve Kebir Kodlari İşleniyor. Lütfen Bekleyiniz."_s);
    {
        WaitCursor wait;
        // One statement for the whole chart, with the rule of AccountCodeLevel.
        const QString code = u"COALESCE(KODU,'')"_s;
        m_sdm.DB.exec(u"UPDATE HESAP SET "
                      "SEVIYE = CASE WHEN LENGTH(%1) = 2 THEN -2 WHEN LENGTH(%1) = 1 THEN -1 "
                      "ELSE 1 + LENGTH(%1) - LENGTH(REPLACE(%1,'.','')) END, "
                      "KEBIR = CASE WHEN LENGTH(%1) = 2 THEN SUBSTR(%1,1,1) "
                      "WHEN LENGTH(%1) = 1 THEN '' ELSE SUBSTR(%1,1,3) END"_s.arg(code));
    }
    m_sdm.ShowStatusText(QString());
    m_sdm.ShowInfo(u"İşlem Başarıyla Tamamlandı"_s);
}

namespace {

// Amounts in ten-thousandths: the lines keep four decimals, so that the sums and comparisons
// of the matching are exact on both kinds (the file kind's sums of REALs are not).
qint64 units(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble() * 10000.0));
}

QString unitsLiteral(qint64 u)
{
    const qint64 whole = (u < 0 ? -u : u) / 10000;
    const qint64 part = (u < 0 ? -u : u) % 10000;
    return (u < 0 ? u"-"_s : QString()) + QString::number(whole) + QLatin1Char('.') +
           u"%1"_s.arg(part, 4, 10, QLatin1Char('0'));
}

struct OpenLine
{
    qint64 id;
    int account; // index of the account's code among the codes read
    qint64 item;
    qint64 pay;
    qint64 stored;
    bool storedNull;
    bool inCut;   // dated up to the cut-off
    bool foreign; // the item is the line's currency amount
};

// Writes KAPANAN for many lines with few statements: lines taking the same expression go
// together in key lists; lines of their own value go in one CASE a chunk.
class ClosedWriter
{
public:
    explicit ClosedWriter(TSarvonaDB &db)
        : m_db(db), m_key(db.dialect().quoteIdentifier(u"COUNTER"_s))
    {}

    void same(const QString &expression, QVector<qint64> &ids)
    {
        // In key order, so that each statement's lines lie together in the table.
        std::sort(ids.begin(), ids.end());
        for (qsizetype from = 0; from < ids.size(); from += kChunk) {
            QString sql = u"UPDATE HESAPISL SET KAPANAN = "_s + expression + u" WHERE "_s + m_key +
                          u" IN ("_s;
            const qsizetype to = std::min(ids.size(), from + kChunk);
            for (qsizetype i = from; i < to; ++i) {
                if (i > from)
                    sql += QLatin1Char(',');
                sql += QString::number(ids[i]);
            }
            sql += QLatin1Char(')');
            WriteBatch(m_db, WriteBatch::Text::Native).now(sql);
        }
        ids.clear();
    }

    void own(QVector<std::pair<qint64, qint64>> &values)
    {
        std::sort(values.begin(), values.end());
        for (qsizetype from = 0; from < values.size(); from += kChunk) {
            const qsizetype to = std::min(values.size(), from + kChunk);
            QString cases;
            QString keys;
            for (qsizetype i = from; i < to; ++i) {
                const QString id = QString::number(values[i].first);
                cases += u" WHEN "_s + id + u" THEN "_s + unitsLiteral(values[i].second);
                if (i > from)
                    keys += QLatin1Char(',');
                keys += id;
            }
            WriteBatch(m_db, WriteBatch::Text::Native)
                .now(u"UPDATE HESAPISL SET KAPANAN = CASE "_s + m_key + cases + u" END WHERE "_s +
                     m_key + u" IN ("_s + keys + u")"_s);
        }
    }

private:
    static constexpr qsizetype kChunk = 1000;
    TSarvonaDB &m_db;
    QString m_key;
};

} // namespace

// Open-item closing of the accounts under the prefix, in one ordered read of their lines.
// Every item line of an account that is not open is fully closed (KAPANAN = its item
// amount); an account is open when its items up to the cut-off exceed its payments up to the
// cut-off, and then its payments are spent on its items in order:
//   spent := the running sum of the items before this line;
//   KAPANAN := 0 when there are no payments or an earlier running sum already reached them,
//              the item when it is below what is left, else what is left.
// Lines whose closed amount does not change are not written again: the ageing reports close
// the same accounts each time. The rest are written in few set statements.
void TFDM::CloseOpenItemsFifo(const QString &mode, const QString &prefix, bool currency,
                              const QDate &cutOff)
{
    TSarvonaDB &db = m_sdm.DB;
    const SqlDialect &d = db.dialect();
    WaitCursor wait;
    m_sdm.ShowStatusText(u"İşlem Gören Hesap : "_s + prefix);
    DbTransaction tx(db);

    // Lines of payments without a due date are due on their voucher date. The lines are
    // scanned in their own order and the account asked per line left: after the first run
    // hardly a line is left, and walking the lines account by account reads them at random.
    if (prefix == "320"_L1 || prefix == "120"_L1) {
        const QString side = prefix == "320"_L1 ? u"BORC"_s : u"ALACAK"_s;
        db.exec(u"UPDATE HESAPISL SET VADE = (SELECT F.TARIH FROM FIS AS F WHERE "
                "F.[COUNTER] = HESAPISL.FISCOUNTER) WHERE HESAPISL.VADE IS NULL AND "
                "HESAPISL.%1 > 0 AND EXISTS (SELECT 1 FROM FIS AS F WHERE F.[COUNTER] = "
                "HESAPISL.FISCOUNTER) AND EXISTS (SELECT 1 FROM HESAP AS H WHERE "
                "H.HESAPID = HESAPISL.HESAPID AND H.KODU LIKE %2)"_s.arg(
                    side, TFSDM::SqlQuote(prefix + u"%"_s)));
    }

    const bool creditItems = mode == "BORC KAPATMA"_L1;
    const QString itemSide = creditItems ? u"ALACAK"_s : u"BORC"_s;
    const QString paySide = creditItems ? u"BORC"_s : u"ALACAK"_s;
    const QString like = TFSDM::SqlQuote(prefix + u"%"_s);

    // The accounts by code: accounts sharing a code are matched as one.
    QHash<qint64, std::pair<int, bool>> accountOf; // HESAPID: code index, has a currency
    int accounts = 0;
    {
        QHash<QString, int> codes;
        QSqlQuery q =
            db.exec(u"SELECT HESAPID, KODU, DOVTURU FROM HESAP WHERE KODU LIKE "_s + like);
        while (q.next()) {
            auto code = codes.constFind(q.value(1).toString());
            if (code == codes.cend())
                code = codes.insert(q.value(1).toString(), int(codes.size()));
            accountOf.insert(q.value(0).toLongLong(),
                             {code.value(), currency && !q.value(2).toString().isEmpty()});
        }
        accounts = int(codes.size());
    }

    QString branch;
    if (!m_sdm.UserBranchCode.isEmpty())
        branch = u"F.SKODU = "_s + TFSDM::SqlQuote(m_sdm.UserBranchCode) + u" AND "_s;
    // Due-date order puts lines without a due date first, as the old engines sorted them.
    const QString order = currency ? u"CASE WHEN HI.VADE IS NULL THEN 0 ELSE 1 END, HI.VADE, "
                                     "HI.[COUNTER]"_s
                                   : u"F.TARIH, HI.[COUNTER]"_s;
    // The currency amounts only when they are used: the other columns are in an index.
    const auto amount = [&](const QString &side) {
        return u"HI."_s + side + (currency ? u", HI.D"_s + side : QString());
    };
    QSqlQuery q = db.exec(
        u"SELECT HI.[COUNTER], HI.HESAPID, %1, %2, HI.KAPANAN, "
        "CASE WHEN F.TARIH <= %3 THEN 1 ELSE 0 END FROM HESAPISL HI "
        "INNER JOIN FIS F ON F.[COUNTER] = HI.FISCOUNTER "
        "INNER JOIN HESAP H ON H.HESAPID = HI.HESAPID WHERE %4H.KODU LIKE %5 ORDER BY %6"_s.arg(
            amount(itemSide), amount(paySide), m_sdm.DateSqlLiteral(cutOff), branch, like, order));
    QVector<OpenLine> lines;
    while (q.next()) {
        const auto a = accountOf.value(q.value(1).toLongLong(), {-1, false});
        if (a.first < 0)
            continue;
        const int item = a.second ? 3 : 2;
        const int pay = currency ? (a.second ? 5 : 4) : 3;
        const int last = currency ? 6 : 4;
        const QVariant stored = q.value(last);
        lines.push_back({q.value(0).toLongLong(), a.first, units(q.value(item)),
                         units(q.value(pay)), units(stored), stored.isNull(),
                         q.value(last + 1).toInt() == 1, a.second});
    }
    q.clear();

    // The accounts whose items up to the cut-off exceed their payments up to it.
    QVector<qint64> items(accounts, 0), payments(accounts, 0);
    for (const OpenLine &l : lines)
        if (l.inCut) {
            items[l.account] += l.item;
            payments[l.account] += l.pay;
        }
    QVector<bool> open(accounts);
    for (int i = 0; i < accounts; ++i)
        open[i] = items[i] > payments[i];

    QVector<qint64> spent(accounts, 0), reached(accounts, 0);
    QVector<bool> started(accounts, false);
    QVector<qint64> closedLocal, closedForeign, zero;
    QVector<std::pair<qint64, qint64>> own;
    for (const OpenLine &l : lines) {
        const int a = l.account;
        const qint64 paid = payments[a];
        const qint64 used = spent[a];
        qint64 closed = l.item;
        if (open[a]) {
            if (paid <= 0 || (started[a] && reached[a] >= paid))
                closed = 0;
            else if (l.item >= paid - used)
                closed = paid - used;
        }
        spent[a] = used + l.item;
        reached[a] = started[a] ? std::max(reached[a], spent[a]) : spent[a];
        started[a] = true;
        if (!l.storedNull && l.stored == closed)
            continue;
        if (closed == 0)
            zero << l.id;
        else if (closed == l.item)
            (l.foreign ? closedForeign : closedLocal) << l.id;
        else
            own.push_back({l.id, closed});
    }
    lines = {};

    ClosedWriter writer(db);
    writer.same(u"0"_s, zero);
    writer.same(d.ifNull(itemSide, u"0"_s), closedLocal);
    writer.same(d.ifNull(u"D"_s + itemSide, u"0"_s), closedForeign);
    writer.own(own);
    tx.commit();
    m_sdm.ShowStatusText(QString());
}
