#include "InvoiceRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "dm/CariBalance.h"
#include "InvoicePayments.h"
#include "plan/PlanRows.h"
#include "schema/CommercialSchema.h"
#include "db/WriteBatch.h"

namespace InvoiceRules {

const QString kPostedInvoice = u"Bu Fatura Muhasebeleştiği İçin Değiştirilmemeli"_s;
const QString kLockedStored = u"Kilit tarihinden önceki işlemler değişitirilip, silinemez !"_s;
const QString kLockedDate = u"Kilit tarihinden önceki işlemler değiştirilip, silinemez !"_s;
const QString kOutsidePeriod = u"Girilen tarih çalışma dönemi içinde değil. Tarihi düzeltiniz."_s;
const QString kNoKindSign = u"Girilen fatura türünün katsayısı sistemde tanımlı değil!"_s;
const QString kNoCounterparty = u"Cari hesap seçilmedi!"_s;
const QString kNoDate = u"Tarih girilmedi!"_s;
const QString kNoKind = u"Fatura türü seçilmedi!"_s;
const QString kNumberTaken = u"Aynı fatura no ile başka fatura girilmiş! Fatura no'nun "
                             "doğruluğundan emin misiniz?"_s;
const QString kCreditWarning = u"Kredi Limitiniz Bu Alışveriş İle Geçilmiştir !"_s;
const QString kCreditRefusal = u"Kredi Limitiniz Yetersiz"_s;
const QString kMergeFailed = u"Satırlar Birleştirilirken Hata oluştu.Nedeni:"_s;
const QString kWaybillLinkFail = u"Counter Duzenlemede Hata"_s;
const QString kChooseStock = u"Lütfen Önce Bir Stok Seçiniz"_s;

namespace {

QString id(qint64 v)
{
    return u"0"_s + QString::number(v); // an empty id still gives SQL that matches nothing
}

} // namespace

// ------------------------------------------------------------------------ kinds, defaults

bool IsPurchaseKindName(const QString &kind)
{
    static const QStringList names{u"ALIS"_s,      u"ALIŞ"_s,      u"ALİŞ"_s,
                                   u"ALİS"_s,      u"ALIS IADE"_s, u"ALIŞ IADE"_s,
                                   u"ALIŞ İADE"_s, u"ALİŞ IADE"_s, u"ALİŞ İADE"_s};
    return names.contains(kind);
}

QString CounterpartyGroupOfKind(const QString &kind)
{
    if (kind.isEmpty())
        return {};
    return IsPurchaseKindName(kind) ? u"SATICI"_s : u"ALICI"_s;
}

QDate NewInvoiceDate(const QDate &today, const QDate &periodStart, const QDate &periodEnd)
{
    if (periodEnd.isValid() && today > periodEnd)
        return periodEnd;
    if (periodStart.isValid() && today < periodStart)
        return periodStart;
    return today;
}

// ------------------------------------------------------------------------ save checks

Refusal CheckBeforeSave(const HeadFacts &h, const QDate &lock, const QDate &periodStart,
                        const QDate &periodEnd)
{
    if (h.durum > 0)
        return {kPostedInvoice, {}, true};
    if (h.storedDate.isValid() && lock.isValid() && h.storedDate <= lock)
        return {kLockedStored, {}, true};
    if (h.tarih.isValid()) {
        if (lock.isValid() && h.tarih <= lock)
            return {kLockedDate, u"TARIH"_s, true};
        if ((periodStart.isValid() && h.tarih < periodStart) ||
            (periodEnd.isValid() && h.tarih > periodEnd))
            return {kOutsidePeriod, u"TARIH"_s, true};
    }
    if (h.cariId == 0)
        return {kNoCounterparty, u"CARIID"_s, true};
    if (!h.tarih.isValid())
        return {kNoDate, u"TARIH"_s, true};
    if (h.turAdi.isEmpty())
        return {kNoKind, u"TURADI"_s, true};
    if (h.tur.isNull() || !h.tur.isValid())
        return {kNoKindSign, {}, true};
    return {};
}

bool InvoiceNumberTaken(SqlConnection &db, qint64 fatId, qint64 cariId, double tur,
                        const QString &fatNo)
{
    // Bound and kept: every save asks it.
    if (tur == 1)
        return db.scalar(u"SELECT COUNT(*) FROM FATURA WHERE FATID<>? AND FATNO=? AND CARIID=?"_s,
                         {fatId, fatNo, cariId})
                   .toLongLong() > 0;
    return db.scalar(u"SELECT COUNT(*) FROM FATURA WHERE FATID<>? AND FATNO=?"_s, {fatId, fatNo})
               .toLongLong() > 0;
}

namespace {

// A part of what a save reads: its columns over its source, each with its bound values. The
// ids are bound so that the statement's text stays the same from one invoice to the next and
// is kept prepared: parsing it anew would cost more than running it.
struct ReadPart
{
    QString columns, from;
    QVariantList columnBinds, fromBinds;
};

ReadPart paymentsPart(qint64 cariId, qint64 fatId)
{
    return {u"P.PBORC, P.PALACAK, (SELECT STDIND FROM OMK_CARI WHERE CARIID=?)"_s,
            u"("_s + InvoicePayments::PaymentSumsSql() + u") P"_s,
            {cariId},
            {fatId, cariId}};
}

// The limit, the invoice's own stored row (a cancelled one is not in the view), signed as the
// balance counts it, and the balance's four sums.
ReadPart creditPart(qint64 cariId, qint64 fatId)
{
    ReadPart p{u"(SELECT KLIMITI FROM OMK_CARI WHERE CARIID=?), (SELECT CASE WHEN TUR=1 THEN "
               "-GTOPLAM ELSE GTOPLAM END FROM FATURA WHERE FATID=? AND CARIID=? AND "
               "COALESCE(FIPTAL,0)<>1), B.*"_s,
               {},
               {cariId, fatId, cariId},
               {}};
    p.from = u"("_s + CariBalance::SumSql(cariId, &p.fromBinds) + u") B"_s;
    return p;
}

// The parts' values in order. On the server one statement saves the round trips. A file has
// none to save, and there the parts run apart: compiling the movement view and the balance's
// sources as one statement costs more than compiling them one by one.
QVariantList readParts(SqlConnection &db, QList<ReadPart> parts)
{
    if (db.kind() == DbKind::Server && parts.size() > 1) {
        ReadPart one = parts.takeFirst();
        for (const ReadPart &p : parts) {
            one.columns += u", "_s + p.columns;
            one.from += u" CROSS JOIN "_s + p.from;
            one.columnBinds += p.columnBinds;
            one.fromBinds += p.fromBinds;
        }
        parts = {one};
    }
    QVariantList v;
    for (const ReadPart &p : parts) {
        QSqlQuery q = WriteBatch(db).again(u"SELECT "_s + p.columns + u" FROM "_s + p.from,
                                           p.columnBinds + p.fromBinds);
        const bool row = q.next();
        for (int c = 0; row && c < q.record().count(); ++c)
            v << q.value(c);
        q.finish(); // a kept read left on its row would hold the file's snapshot open
        if (!row)
            return {};
    }
    return v;
}

// The limit and the balance without the invoice's own row from the credit part's values.
void creditFrom(const QVariantList &v, qsizetype at, double *limit, double *balance)
{
    *limit = v.value(at).toDouble();
    *balance = TFSDM::RoundHalfUpCents(v.value(at + 2).toDouble() - v.value(at + 3).toDouble() -
                                       v.value(at + 1).toDouble());
}

} // namespace

Credit CheckCredit(SqlConnection &db, qint64 cariId, qint64 fatId, double gtoplam)
{
    SaveReads r;
    creditFrom(readParts(db, {creditPart(cariId, fatId)}), 0, &r.limit, &r.balance);
    return CreditOf(r, gtoplam);
}

SaveReads ReadForSave(SqlConnection &db, qint64 cariId, qint64 fatId, bool withCredit)
{
    QList<ReadPart> parts{paymentsPart(cariId, fatId)};
    if (withCredit)
        parts << creditPart(cariId, fatId);
    const QVariantList v = readParts(db, parts);
    SaveReads r;
    r.paidBorc = v.value(0).toDouble();
    r.paidAlacak = v.value(1).toDouble();
    r.standardDiscount = v.value(2).toDouble();
    if (withCredit)
        creditFrom(v, 3, &r.limit, &r.balance);
    return r;
}

Credit CreditOf(const SaveReads &reads, double gtoplam)
{
    Credit c;
    c.limit = reads.limit;
    c.balance = reads.balance;
    c.exceeded = c.limit < c.balance + gtoplam;
    return c;
}

double StandardDiscount(SqlConnection &db, qint64 cariId)
{
    return db.scalar(u"SELECT STDIND FROM OMK_CARI WHERE CARIID="_s + id(cariId)).toDouble();
}

// ------------------------------------------------------------------------ line fill-in

namespace {

// The columns of the fill-in statement, by their place in it.
enum FillColumn {
    kAlisKdv,
    kBeklAlisFiyat,
    kSAlisFiyat,
    kSatisKdv,
    kSatisInd,
    kSDoviz,
    kEk1,
    kBirim,                 // BIRIM..BIRIM4
    kFiyat = kBirim + 4,    // SFIYAT1..SFIYAT5
    kFiyatKdv = kFiyat + 5, // SFIYAT1KDV..SFIYAT5KDV
    kGrupAlis = kFiyatKdv + 5,
    kGrupSatis,
    kCariFKodu,
    kAnlasmaInd,
    kAnlasmaSayi,
};

} // namespace

bool KeptStatement::prepare(SqlConnection &db, const QString &sql)
{
    m_query = db.newQuery();
    // Read forward once per run: a scrollable result would set up (and clear) a cache of 128
    // rows of every column at each run, the most of a line's fill-in on the file kind.
    m_query.setForwardOnly(true);
    m_sql = sql;
    m_connection = db.connectionName();
    db.countSent();
    return m_query.prepare(db.dialect().adaptSql(sql));
}

QSqlQuery &KeptStatement::run(SqlConnection &db, const QString &sql, const QVariantList &binds)
{
    const auto exec = [&] {
        WriteBatch(db).send();
        for (int i = 0; i < binds.size(); ++i)
            m_query.bindValue(i, binds.at(i));
        db.countSent();
        return m_query.exec();
    };
    const bool fresh = m_sql != sql || m_connection != db.connectionName();
    bool ok = (!fresh || prepare(db, sql)) && exec();
    // A connection opened again since the statement was prepared: prepared once more.
    if (!ok && !fresh)
        ok = prepare(db, sql) && exec();
    if (!ok) {
        const QString error = m_query.lastError().text();
        m_sql.clear();
        throw DbError(error);
    }
    return m_query;
}

std::optional<LineFill> FillLineFromStock(SqlConnection &db, qint64 stokId, const LineContext &c)
{
    // The card with its group's accounts, the counterparty's price level and the first price
    // agreement in one statement of named columns, kept prepared: a line is filled at every
    // card typed.
    const QString agreement = u"FROM SFIYATIND WHERE TARIHB<=? AND TARIHS>=? AND CARIID=? AND "
                              "SGRUP=COALESCE(S.GRUP,'')"_s;
    const QString sql =
        u"SELECT S.ALISKDV,S.BEKLALISFIYAT,S.SALISFIYAT,S.SATISKDV,S.SATISIND,S.SDOVIZ,S.EK1,"
        "S.BIRIM,S.BIRIM2,S.BIRIM3,S.BIRIM4,S.SFIYAT1,S.SFIYAT2,S.SFIYAT3,S.SFIYAT4,S.SFIYAT5,"
        "S.SFIYAT1KDV,S.SFIYAT2KDV,S.SFIYAT3KDV,S.SFIYAT4KDV,S.SFIYAT5KDV, "
        "(SELECT MAX(MUHNHESAPID) FROM STOKGRUP WHERE KODU=S.GRUP) AS GRUPALISHESAP, "
        "(SELECT MAX(MUHSHESAPID) FROM STOKGRUP WHERE KODU=S.GRUP) AS GRUPSATISHESAP, "
        "(SELECT MAX(FKODU) FROM OMK_CARI WHERE CARIID=?) AS CARIFKODU, "
        "(SELECT MAX(INDY) FROM SFIYATIND WHERE SFIYATINDID=(SELECT MIN(SFIYATINDID) "_s +
        agreement + u")) AS ANLASMAIND, (SELECT COUNT(*) "_s + agreement +
        u") AS ANLASMASAYI FROM STOK S WHERE S.STOKID=?"_s;
    const QVariantList binds{c.cariId, c.tarih, c.tarih,  c.cariId,
                             c.tarih,  c.tarih, c.cariId, stokId};
    QSqlQuery once;
    QSqlQuery &card = c.kept ? c.kept->run(db, sql, binds) : (once = db.exec(sql, binds));
    if (!card.next())
        return std::nullopt;
    const auto num = [&](int i) { return card.value(i).toDouble(); };
    const auto text = [&](int i) { return card.value(i).toString().trimmed(); };
    LineFill f;
    if (c.descriptionFromEk1 && !text(kEk1).isEmpty())
        f.aciklama = text(kEk1);
    double rate = 1;
    if (c.sign == 1) {
        f.kdv = num(kAlisKdv);
        f.bFiyat =
            TFSDM::RoundToDecimals(2, num(c.expectedPurchasePrice ? kBeklAlisFiyat : kSAlisFiyat));
        f.hesapId = card.value(kGrupAlis);
    } else {
        f.kdv = num(kSatisKdv);
        int level = 1;
        const QVariant fkodu = card.value(kCariFKodu);
        const int l = fkodu.toInt();
        if (!fkodu.isNull() && l >= 1 && l <= 5)
            level = l;
        const double price = num(kFiyat + level - 1);
        const bool includesVat =
            !c.pricesIncludeVat && card.value(kFiyatKdv + level - 1).toInt() != 0;
        if (c.turAdi == "PERAKENDE"_L1)
            // Retail lines hold prices with VAT: a price with VAT stays as it is, a net one
            // is grossed up.
            f.bFiyat = includesVat ? price : price * (100 + f.kdv) / 100;
        else
            f.bFiyat = includesVat ? TFSDM::NetOfIncludedRate(f.kdv, price) : price;
        f.satirInd = num(kSatisInd);
        const QString currency = text(kSDoviz);
        if (!currency.isEmpty() && currency != "TL"_L1 && currency != "YTL"_L1) {
            rate = c.rate ? c.rate(currency, c.tarih) : 1;
            f.bFiyat = TFSDM::RoundToDecimals(5, f.bFiyat * rate);
        }
        if (c.pricesIncludeVat.value_or(false) && f.kdv != 0)
            f.bFiyat = TFSDM::NetOfIncludedRate(f.kdv, f.bFiyat);
        f.hesapId = card.value(kGrupSatis);
        if (num(kAnlasmaSayi) > 0)
            f.satirInd = num(kAnlasmaInd);
    }
    if (f.hesapId.toLongLong() == 0)
        f.hesapId = QVariant();
    for (int u = 0; u < 4; ++u)
        if (const QString unit = text(kBirim + u); !unit.isEmpty())
            f.units << unit;
    f.birim = text(kBirim);
    const double perRate = c.dovizKuru != 0 ? rate / c.dovizKuru : rate;
    for (int i = 0; i < 5; ++i)
        f.pricePicks << TFSDM::RoundToDecimals(2, num(kFiyat + i) * perRate);
    card.finish(); // the kept statement holds no read open between two lines
    return f;
}

std::optional<double> QuantityInBaseUnit(SqlConnection &db, qint64 stokId, const QString &unit,
                                         double quantity)
{
    QSqlQuery q = db.exec(u"SELECT BIRIM,BIRIM2,KATSAYI2,BIRIM3,KATSAYI3,BIRIM4,KATSAYI4 FROM "
                          "STOK WHERE STOKID="_s +
                          id(stokId));
    if (!q.next())
        return std::nullopt;
    std::optional<double> out;
    if (q.value(0).toString() == unit)
        out = quantity;
    for (int i = 0; i < 3; ++i)
        if (q.value(1 + 2 * i).toString() == unit)
            out = quantity * q.value(2 + 2 * i).toDouble();
    return out;
}

QString StockShortage(SqlConnection &db, qint64 depoId, qint64 stokId, double quantity)
{
    const double balance = db.scalar(StockQuantitySql(stokId, depoId)).toDouble();
    if (balance >= quantity)
        return {};
    const QString depot =
        db.scalar(u"SELECT DEPOADI FROM DEPO WHERE DEPOID="_s + id(depoId)).toString();
    return u"Stokta Yeterince Bulunmamaktadır ;"_s + depot + u" Mevcut Bakiye :"_s +
           QString::number(balance);
}

double PriceWithoutVat(double price, double kdv)
{
    return price / (kdv + 100) * 100;
}

QVariant StockOfBarcode(SqlConnection &db, const QString &barcode)
{
    // Bound and kept: a till runs it at every scan.
    return db.scalar(u"SELECT STOKID FROM BARKOD WHERE BARKOD=?"_s, {barcode});
}

QVariant StockOfCode(SqlConnection &db, const QString &code)
{
    return db.scalar(u"SELECT STOKID FROM STOK WHERE KODU="_s + TFSDM::SqlQuote(code));
}

// ------------------------------------------------------------------------ after the save

void UpdateStockLastPurchase(SqlConnection &db, qint64 fatId,
                             const std::function<void(const QString &)> &reportFailure)
{
    // Kept prepared, as every save runs them: the head for every invoice, the lines for a
    // purchase.
    QSqlQuery h = WriteBatch(db).again(u"SELECT TUR,TARIH,CARIID,FATNO,INDORAN1,INDORAN2,INDORAN3,"
                                       "EKORAN1,EKORAN2,EKORAN3 FROM FATURA WHERE FATID=?"_s,
                                       {fatId});
    if (!h.next() || h.value(0).toInt() != 1) {
        h.finish();
        return;
    }
    const QDate tarih = h.value(1).toDate();
    const QVariant cariId = h.value(2), fatNo = h.value(3);
    double headFactor = 1;
    for (int i = 4; i <= 6; ++i)
        headFactor *= (100 - h.value(i).toDouble()) / 100;
    for (int i = 7; i <= 9; ++i)
        headFactor *= (100 + h.value(i).toDouble()) / 100;
    h.finish();
    QSqlQuery lines =
        WriteBatch(db).again(u"SELECT L.STOKID,L.BFIYAT,L.SATIRIND,L.SATIRIND2,"
                             "S.SFATTARIHI FROM FATISL L LEFT JOIN STOK S ON "
                             "S.STOKID=L.STOKID WHERE L.FATID=? ORDER BY L.FATISLID"_s,
                             {fatId});
    struct Line
    {
        QVariant stokId;
        double bFiyat, ind, ind2;
        QDate last;
    };
    QVector<Line> all;
    while (lines.next())
        all.append({lines.value(0), lines.value(1).toDouble(), lines.value(2).toDouble(),
                    lines.value(3).toDouble(), lines.value(4).toDate()});
    lines.finish();
    for (const Line &l : all) {
        if (l.last.isValid() && tarih < l.last)
            break; // a later purchase is already on this card: the pass stops here
        if (l.bFiyat == 0)
            continue;
        const double price = l.bFiyat * (100 - l.ind) / 100 * (100 - l.ind2) / 100 * headFactor;
        try {
            db.exec(u"UPDATE STOK SET SFATTARIHI=?, SALISFIYAT=?, SSATICI=?, SFATURANO=? WHERE "
                    "STOKID=?"_s,
                    {tarih, price, cariId, fatNo, l.stokId});
        } catch (const DbError &e) {
            if (reportFailure)
                reportFailure(e.message());
        }
    }
}

void AddInvoiceToPlan(SqlConnection &db, qint64 fatId, const QString &branch)
{
    QSqlQuery h = db.exec(u"SELECT VADE,TURADI,GTOPLAM,CARIID,TARIH,FATNO FROM FATURA WHERE "
                          "FATID="_s +
                          id(fatId));
    if (!h.next())
        return;
    PlanRows::Row row;
    row.vade = h.value(0).toDate();
    row.kkodu = h.value(1).toString();
    const double total = h.value(2).toDouble();
    row.setAmounts(!(row.kkodu == u"ALIŞ"_s || row.kkodu == "ALIS"_L1), total, total);
    row.cariId = h.value(3).toLongLong();
    row.tarih = h.value(4).toDate();
    row.eno = h.value(5).toString();
    row.skodu = branch;
    h.finish();
    PlanRows::Save(db, PlanRows::Owner::Invoice, fatId, row);
}

void LinkWaybills(SqlConnection &db, qint64 fatId)
{
    // The three together or none, each kept prepared as every save runs them; nobody reads
    // what they changed, so that on the server they go with the COMMIT, in one round trip.
    DbTransaction tx(db);
    WriteBatch batch(db);
    batch.writeAgain(u"UPDATE FATISL SET IRSCOUNTER=IRSCOUNTERILK WHERE FATID=?"_s, {fatId});
    batch.writeAgain(u"UPDATE IRSALIYE SET FATCOUNTER=? WHERE IRSCOUNTER IN (SELECT IRSCOUNTER "
                     "FROM FATISL WHERE FATID=? AND IRSCOUNTER>0)"_s,
                     {fatId, fatId});
    // A waybill whose lines were removed from the invoice is free again.
    batch.writeAgain(u"UPDATE IRSALIYE SET FATCOUNTER=0 WHERE FATCOUNTER=? AND IRSCOUNTER NOT IN "
                     "(SELECT IRSCOUNTER FROM FATISL WHERE FATID=? AND IRSCOUNTER>0)"_s,
                     {fatId, fatId});
    tx.commit();
}

void MergeEqualInvoiceLines(SqlConnection &db, qint64 fatId)
{
    // Besides the listed columns, lines of another cost centre, salesperson or code are not
    // merged, and the amount discounts are summed, so that the merged lines keep the totals.
    const QString keys =
        u"FATID,STOKID,BFIYAT,SATIRIND,SATIRIND2,FBIRIM,HESAPID,KDV,SRMMRKID,SATISTID,GKODU"_s;
    try {
        DbTransaction tx(db);
        db.exec(u"INSERT INTO FATISL (SGRUPLA,ACIKLAMA,ADET,FADET,SATIRINDT,IRSCOUNTER,"
                "IRSCOUNTERILK,VADE,"_s +
                keys +
                u") SELECT 99,MAX(ACIKLAMA),SUM(ADET),SUM(FADET),SUM(SATIRINDT),"
                "MAX(IRSCOUNTER),MAX(IRSCOUNTERILK),MAX(VADE),"_s +
                keys + u" FROM FATISL WHERE FATID="_s + id(fatId) +
                u" AND COALESCE(SGRUPLA,0)<>99 GROUP BY "_s + keys);
        db.exec(u"DELETE FROM FATISL WHERE FATID="_s + id(fatId) +
                u" AND COALESCE(SGRUPLA,0)<>99"_s);
        db.exec(u"UPDATE FATISL SET SGRUPLA=0 WHERE FATID="_s + id(fatId) + u" AND SGRUPLA=99"_s);
        tx.commit();
    } catch (const DbError &e) {
        throw DbError(kMergeFailed + e.message(), e.engineText(), e.statement());
    }
}

// ------------------------------------------------------------------------ delete

void DeleteInvoice(SqlConnection &db, qint64 fatId)
{
    DbTransaction tx(db);
    db.exec(u"UPDATE IRSALIYE SET FATCOUNTER=0 WHERE IRSCOUNTER IN (SELECT IRSCOUNTER FROM "
            "FATISL WHERE FATID="_s +
            id(fatId) + u" AND IRSCOUNTER>0)"_s);
    // Its payments become free again: else they could never be deleted or matched.
    db.exec(u"UPDATE CARIISL SET FATCOUNTER=0 WHERE FATCOUNTER="_s + id(fatId));
    db.exec(u"UPDATE CEKBORDRO SET FATCOUNTER=0 WHERE FATCOUNTER="_s + id(fatId));
    PlanRows::Delete(db, PlanRows::Owner::Invoice, fatId);
    db.exec(u"DELETE FROM FATISL WHERE FATID="_s + id(fatId));
    db.exec(u"DELETE FROM FATURA WHERE FATID="_s + id(fatId));
    tx.commit();
}

} // namespace InvoiceRules
