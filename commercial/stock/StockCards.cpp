/*
 * Turns card data into codes, barcodes, balances, checks and SQL text for the stock windows. Some
 * functions run statements on the connection they are given, while others just compute a value or
 * return SQL text that the caller runs. A new code comes from reading the group's highest code and
 * passing it to the overload that works on text alone. Deleting takes two calls in order: the
 * check, which throws on a refusal, then the removal of companion rows. The balance is a single
 * pass over movements that must already be in date order.
 */
#include "StockCards.h"

#include <functional>
#include <QSqlQuery>

#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "schema/CommercialSchema.h"

using namespace Qt::StringLiterals;

namespace StockCards {

const QString kCardInUse = u"Bu stok kartına ait işlemler var, silinemez."_s;

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Counts the prefix towards the length and never cuts: prefix length 2, number "7" and length 5
// give "007", while a number that is already too long comes back as it is.
QString padded(QString number, int prefixLength, int length)
{
    while (prefixLength + number.size() < length)
        number.prepend(QLatin1Char('0'));
    return number;
}

} // namespace

QString NextStockCode(const QString &group, const QString &maxCode, int length)
{
    // The first code of a group: group "01" with length 5 gives "01001".
    if (maxCode.isEmpty())
        return group + padded(u"1"_s, int(group.size()), length);
    if (allDigits(maxCode)) {
        bool ok = false;
        const qulonglong n = maxCode.toULongLong(&ok);
        if (ok)
            return QString::number(n + 1);
    }
    // Walks back over the trailing digits so that the text before them is kept: "A.009" with
    // length 5 splits into "A." and 9 and gives "A.010". "A.999" grows to "A.1000", longer than
    // the length. A code ending in a letter counts from 0, so "ABC" gives "ABC01".
    qsizetype k = maxCode.size();
    while (k > 0 && maxCode.at(k - 1).isDigit())
        --k;
    const QString digits = maxCode.mid(k);
    const qulonglong n = digits.isEmpty() ? 0 : digits.toULongLong();
    return maxCode.left(k) + padded(QString::number(n + 1), int(k), length);
}

QString NextStockCode(SqlConnection &db, const QString &group, int length)
{
    // MAX over a group without cards yields null, which becomes the empty text that starts the
    // group at 1.
    const QString max =
        db.scalar(u"SELECT MAX(KODU) as MAXKODU FROM STOK WHERE GRUP="_s + SqlDialect::quote(group))
            .toString();
    return NextStockCode(group, max, length);
}

// Code "A.01-5" and unit 2 give "A01502". Codes that differ only in dots and dashes give the same
// text, so the caller has to look for another card's barcode first.
QString UnitBarcodeText(const QString &code, int unit)
{
    QString text = code;
    text.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    return text + QLatin1Char('0') + QString::number(unit);
}

QStringList CreateUnitBarcodes(SqlConnection &db, qint64 stokId, const QString &code,
                               const QStringList &units, const std::function<qint64()> &nextId)
{
    QStringList refusals;
    // n is the unit's position, and blank units still count: "Adet", blank, "Koli" create barcodes
    // 1 and 3, so a unit's number does not shift when another is empty.
    for (int n = 1; n <= units.size() && n <= 4; ++n) {
        const QString unit = units.at(n - 1);
        if (unit.trimmed().isEmpty())
            continue;
        const QString text = UnitBarcodeText(code, n);
        QSqlQuery q = db.exec(u"SELECT STOKID FROM BARKOD WHERE BARKOD=?"_s, {text});
        bool exists = false;
        while (q.next()) {
            exists = true;
            const qint64 owner = q.value(0).toLongLong();
            if (owner != stokId)
                refusals << text + u" numaralı barkod yaratılamadı. Bu barkod "_s +
                                QString::number(owner) + u" numaralı stokta kullanılmış!"_s;
        }
        // A text this card already has is passed over without a message, so calling again adds
        // just what is missing. An id is drawn only when a row is really inserted.
        if (exists)
            continue;
        db.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD,BIRIM,ADET) VALUES (?,?,?,?,1)"_s,
                {nextId(), stokId, text, unit});
    }
    return refusals;
}

int AddMissingBarcodes(SqlConnection &db, const std::function<qint64()> &firstId)
{
    DbTransaction tx(db);
    const int missing =
        db.scalar(u"SELECT COUNT(*) FROM STOK WHERE NOT EXISTS (SELECT 1 FROM BARKOD B WHERE "
                  "B.STOKID = STOK.STOKID)"_s)
            .toInt();
    // Returns before firstId is called, so no counter value is used up when there is nothing to
    // add.
    if (missing == 0)
        return 0;
    // The first id is drawn from the counter and the others follow it; the counter's next
    // draw moves past the highest key by itself.
    const qint64 first = firstId();
    // With first = 500 and three cards the keys are 500, 501 and 502. The NOT EXISTS condition
    // must stay the same as in the count above, because that count is returned as the number of
    // rows added.
    db.exec(u"INSERT INTO BARKOD (BARKODID, STOKID) SELECT ? - 1 + ROW_NUMBER() OVER (ORDER BY "
            "STOK.STOKID), STOK.STOKID FROM STOK WHERE NOT EXISTS (SELECT 1 FROM BARKOD B WHERE "
            "B.STOKID = STOK.STOKID)"_s,
            {first});
    tx.commit();
    return missing;
}

void CheckCardDeletable(SqlConnection &db, qint64 stokId)
{
    const QString id = QString::number(stokId);
    for (const char *table :
         {"FATISL", "IRSDETAY", "DEPOFISISL", "TALEPFISISL", "TEKLIFISL", "SSAYIM"}) {
        const QString name = QLatin1String(table);
        // A database may lack some of these tables, and a SELECT on a missing one would fail.
        if (!SchemaBuilder::tableExists(db, name))
            continue;
        if (db.scalar(u"SELECT COUNT(*) FROM "_s + name + u" WHERE STOKID = 0"_s + id).toInt() > 0)
            throw DbError(kCardInUse);
    }
}

// Removes without asking, so CheckCardDeletable has to pass first. The leading 0 in the text does
// not change the number: id 12 is written 012.
void DeleteCardCompanions(SqlConnection &db, qint64 stokId)
{
    const QString id = QString::number(stokId);
    db.exec(u"DELETE FROM BARKOD WHERE STOKID = 0"_s + id);
    db.exec(u"DELETE FROM SDEPO WHERE STOKID = 0"_s + id);
}

// The two line discounts apply one after the other: 200 with 10 and 5 percent gives 180, then 171.
// FATID settles purchases with the same date and time. The column order matters, since the stock
// card reads the result by position.
QString LastPurchaseSql(const SqlDialect &d, qint64 stokId)
{
    Q_UNUSED(d);
    // Dates and times are ISO on both kinds, so ordering by the date, then the time, is the
    // order of the old text key.
    return u"SELECT TOP 1 FATURA.FATID,FATNO,TARIH,CARIID,FATISL.BFIYAT * (100 - "
           "FATISL.SATIRIND)/100 * (100 - FATISL.SATIRIND2)/100 AS ALISFIYAT FROM FATISL INNER "
           "JOIN FATURA ON FATURA.FATID=FATISL.FATID WHERE STOKID=0"_s +
           QString::number(stokId) +
           u" AND TURADI='ALIŞ' AND FATURA.FIPTAL = 0 ORDER BY TARIH DESC, SAAT DESC, "
           "FATURA.FATID DESC"_s;
}

QString ListBalanceSql(qint64 stokId)
{
    return u"SELECT SUM(TUR*ADET) FROM FATURA INNER JOIN FATISL ON FATURA.FATID=FATISL.FATID "
           "WHERE STOKID = 0"_s +
           QString::number(stokId);
}

// v and q are the value and quantity still in stock. In 10 at 5, in 10 at 7, then out 5 for a
// toplam of -40: v goes 50, 120, 90 and q goes 10, 20, 15, so the average is 6 and the remaining
// value 90.
BalancePanel KartBakiye(const QVector<Movement> &movements)
{
    double ga = 0, gt = 0, ca = 0, ct = 0, v = 0, q = 0;
    for (const Movement &m : movements) {
        if (m.gcAdet > 0) {
            ga += m.gcAdet;
            gt += m.toplam;
            v += m.nFiyat * m.gcAdet;
            q += m.gcAdet;
        } else {
            // Stock leaves at the running average cost.
            if (q > 0) {
                // v must change before q, because the average is taken from the quantity before
                // this movement.
                v += m.gcAdet * v / q;
                q += m.gcAdet;
            }
            ca -= m.gcAdet;
            ct -= m.toplam;
        }
    }
    // A zero divisor gives an empty value, which the window shows as blank.
    const auto quotient = [](double a, double b) -> std::optional<double> {
        if (b == 0)
            return std::nullopt;
        return a / b;
    };
    BalancePanel p;
    p.girenAdet = ga;
    p.girenTutar = gt;
    p.cikanAdet = ca;
    p.cikanTutar = ct;
    p.kalanAdet = ga - ca;
    p.girenFiyat = quotient(gt, ga);
    p.cikanFiyat = quotient(ct, ca);
    p.agirlikli = quotient(v, q);
    if (p.agirlikli)
        p.kalanTutar = p.kalanAdet * *p.agirlikli;
    p.kalanFiyat = quotient(gt - ct, p.kalanAdet);
    if (ga != 0 && ca != 0) {
        // Profit is measured against the mean purchase price, not the running average: 120 for 20
        // pieces makes the cost of 5 sold 30, and sales of 40 leave 10, or 33.33 percent.
        const double cost = gt / ga * ca;
        p.karTutar = ct - cost;
        p.satisKari = quotient((ct - cost) * 100, cost);
    } else {
        p.satisKari = 0.0;
    }
    return p;
}

} // namespace StockCards

namespace StockCards {

QString CardSaveRefusal(const QString &group, const QString &name, double alisKdv, double satisKdv,
                        bool vatRequired)
{
    // The first failing check decides the message. A VAT rate of 0 counts as not entered when the
    // rates are required.
    if (group.isEmpty())
        return u"Önce Grubunu Seçiniz..."_s;
    if (name.isEmpty())
        return u"Önce Adını Giriniz..."_s;
    if (vatRequired && alisKdv == 0)
        return u"Stok Alış KDV Oranını Giriniz."_s;
    if (vatRequired && satisKdv == 0)
        return u"Stok Satış KDV Oranını Giriniz."_s;
    return {};
}

QString WarehouseTabsSql(qint64 stokId, const QString &branch)
{
    return u"SELECT DISTINCT STOKISL.DEPOID, DEPO.DEPOADI FROM STOKISL INNER JOIN DEPO ON "
           "STOKISL.DEPOID = DEPO.DEPOID WHERE "_s +
           (branch.isEmpty() ? QString()
                             : u"STOKISL.SKODU="_s + SqlDialect::quote(branch) + u" AND "_s) +
           u"STOKID = 0"_s + QString::number(stokId) + u" ORDER BY DEPO.DEPOADI"_s;
}

// Date order is what KartBakiye relies on for its running average. The 1=1 stands in for the
// branch condition so that the AND before it remains valid.
QString MovementsSql(qint64 stokId, qint64 depoId, const QString &branch)
{
    QString sql = u"SELECT * FROM STOKISL WHERE STOKID=0"_s + QString::number(stokId);
    if (depoId != 0)
        sql += u" AND DEPOID = 0"_s + QString::number(depoId);
    sql += u" AND "_s + (branch.isEmpty() ? u" 1=1 "_s : u"SKODU="_s + SqlDialect::quote(branch));
    return sql + u" ORDER BY TARIH"_s;
}

QString RemainingQuantitySql(qint64 stokId)
{
    // Run at every move in the list: the sources' own sum, not the view's rows.
    return StockQuantitySql(stokId);
}

QString RecipeComponentsSql(qint64 productId)
{
    // A recipe row without a product would make NOT IN offer nothing at all.
    return u"SELECT STOKID,KODU,ADI FROM STOK WHERE STOKID NOT IN (SELECT URUNID FROM RECETE "
           "WHERE URUNID IS NOT NULL) AND STOKID <> 0"_s +
           QString::number(productId);
}

} // namespace StockCards
