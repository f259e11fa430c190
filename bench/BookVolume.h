#pragma once
// The books' benchmark company: a chart of 2,000 accounts (five classes, four groups each,
// five ledgers each, two sub-accounts each and 1,675 end accounts under them) and vouchers of
// ten lines on the end accounts (balanced or not, see amountOf), over one year and two
// branches. Every line is given by its number, so that a journal of the same lines can be
// written for another program.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "TestDb.h"
#include "data/TSarvonaDB.h"

namespace BookVolume {

using namespace Qt::StringLiterals;

constexpr int kLinesPerVoucher = 10;
constexpr int kBatch = 1000;

struct Chart
{
    QStringList codes; // the account of id i + 1 is codes[i]
    QVector<int> levels;
    QVector<int> ends; // ids of the end accounts
};

inline Chart makeChart()
{
    Chart chart;
    int subs = 0;
    const auto add = [&](const QString &code, int level, bool end) {
        chart.codes << code;
        chart.levels << level;
        if (end)
            chart.ends << int(chart.codes.size());
    };
    for (int c = 1; c <= 5; ++c) {
        add(QString::number(c), 1, false);
        for (int g = 0; g < 4; ++g) {
            const QString group = QString::number(c) + QString::number(g);
            add(group, 2, false);
            for (int k = 0; k < 5; ++k) {
                const QString ledger = group + QString::number(k);
                add(ledger, 3, false);
                for (int s = 1; s <= 2; ++s) {
                    const QString sub = ledger + u".%1"_s.arg(s, 2, 10, QLatin1Char('0'));
                    add(sub, 4, false);
                    // 200 sub-accounts of eight or nine end accounts: 2,000 accounts in all.
                    const int count = subs++ < 75 ? 9 : 8;
                    for (int e = 1; e <= count; ++e)
                        add(sub + u".%1"_s.arg(e, 3, 10, QLatin1Char('0')), 5, true);
                }
            }
        }
    }
    return chart;
}

// Line i (from 0): its voucher (from 1), end account's id, amount and side.
inline int voucherOf(int line)
{
    return line / kLinesPerVoucher + 1;
}
inline int accountOf(const Chart &chart, int line)
{
    return chart.ends.at(int((qint64(line) * 7919) % chart.ends.size()));
}
// Balanced: each debit line and the credit line after it of the same amount (a journal
// another program takes); else every line its own amount, so that the lines' balance is no
// sum of zeros.
inline double amountOf(int line, bool balanced = true)
{
    return 10 + ((balanced ? line / 2 : line) % 97) * 1.25;
}
inline bool isDebit(int line)
{
    return line % 2 == 0;
}
inline QDate dateOf(int voucher)
{
    return QDate(2024, 1, 1).addDays((voucher - 1) % 366);
}

inline void fill(TSarvonaDB &db, const Chart &chart, int lines, bool balanced = true)
{
    const SqlDialect &d = db.dialect();
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES "_s,
        int(chart.codes.size()),
        [&](int i) {
            return u"(%1,'%2','Hesap %2',%3,%4)"_s.arg(i + 1)
                .arg(chart.codes.at(i))
                .arg(chart.levels.at(i))
                .arg(chart.ends.contains(i + 1) ? 1 : 0);
        },
        kBatch);
    static const char *const kinds[] = {"MAHSUP", "TAHSIL", "TEDIYE", "MAHSUP", "MAHSUP"};
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "_s,
        lines / kLinesPerVoucher,
        [&](int i) {
            return u"(%1,%2,'%3','%4','%5')"_s.arg(i + 1)
                .arg(d.dateLiteral(dateOf(i + 1)))
                .arg(i + 1, 7, 10, QLatin1Char('0'))
                .arg(QLatin1String(kinds[i % 5]), i % 2 ? u"02"_s : u"01"_s);
        },
        kBatch);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s, lines,
        [&](int i) {
            const QString a = SqlDialect::numberLiteral(amountOf(i, balanced));
            return (isDebit(i) ? u"(%1,%2,%3,0)"_s : u"(%1,%2,0,%3)"_s)
                .arg(voucherOf(i))
                .arg(accountOf(chart, i))
                .arg(a);
        },
        kBatch);
}

} // namespace BookVolume
