#include "CommercialSchema.h"

#include "accounts/AccountsSchema.h"
#include "cheques/ChequeSchema.h"
#include "invoice/InvoiceSchema.h"
#include "phonebook/PhoneBookSchema.h"
#include "quote/QuoteSchema.h"
#include "warehouse/WarehouseSchema.h"
#include "ledgercheques/ChequeCardSchema.h"
#include "sales/SalesSchema.h"
#include "spa/SpaSchema.h"
#include "student/StudentSchema.h"

#include <QRegularExpression>

#include "db/Schema.h"
#include "service/CommercialRepairs.h"
#include "db/SqlConnection.h"
#include "dm/CariBalance.h"

using namespace Qt::StringLiterals;

namespace {

// Amounts, rates and counts default to 0 so that sums and the totals routine need no null
// handling; ids and links stay empty until set.
Table &num(Table &t, const QString &name)
{
    return t.floating(name).defaultSql(u"0"_s);
}
Table &whole(Table &t, const QString &name)
{
    return t.integer(name).defaultSql(u"0"_s);
}
Table &flag(Table &t, const QString &name)
{
    return t.boolean(name).defaultSql(u"0"_s);
}
Table &nums(Table &t, const QStringList &names)
{
    for (const QString &n : names)
        num(t, n);
    return t;
}
Table &texts(Table &t, const QStringList &names, int size)
{
    for (const QString &n : names)
        t.text(n, size);
    return t;
}

const QStringList kHeadRates{u"IND1"_s,     u"IND2"_s,     u"IND3"_s,    u"INDORAN1"_s,
                             u"INDORAN2"_s, u"INDORAN3"_s, u"EK1"_s,     u"EK2"_s,
                             u"EK3"_s,      u"EKORAN1"_s,  u"EKORAN2"_s, u"EKORAN3"_s};

TableDef invoiceHeads()
{
    Table t(u"FATURA"_s);
    t.integer(u"FATID"_s).notNull().text(u"FATNO"_s, 20);
    // The invoice date is a day (SAAT keeps the time), so that ranges of whole days compare
    // alike with the movements' dates on both kinds.
    t.date(u"TARIH"_s).dateTime(u"SAAT"_s).date(u"VADE"_s).text(u"TURADI"_s, 50);
    t.smallInt(u"TUR"_s).defaultSql(u"0"_s).integer(u"CARIID"_s);
    texts(t, {u"UNVANI"_s, u"ADRES1"_s, u"ADRES2"_s, u"ADRES3"_s}, 50);
    texts(t, {u"VD"_s, u"VDNO"_s, u"YETKILI"_s}, 20);
    t.text(u"ACIKLAMA"_s, 100).text(u"FATGRUP"_s, 15).integer(u"DEPOID"_s).text(u"SKODU"_s, 10);
    t.text(u"USER"_s, 20).text(u"DOVIZKODU"_s, 5);
    num(t, u"DOVIZKURU"_s);
    num(t, u"TOPLAM"_s);
    num(t, u"SIND"_s);
    nums(t, kHeadRates);
    nums(t, {u"KDV"_s, u"GTOPLAM"_s, u"ONAKIT"_s, u"OKK"_s, u"OTICKET"_s, u"OACIK"_s, u"VPARA"_s});
    flag(t, u"ODENDI"_s).dateTime(u"KAPAMATARIH"_s);
    num(t, u"STUTAR"_s).integer(u"SATISTID"_s).integer(u"BAYIID"_s);
    for (int i = 1; i <= 10; ++i)
        t.text(u"OZELKOD%1"_s.arg(i), i <= 8 ? 20 : 50);
    t.text(u"ODEMES"_s, 20).integer(u"KASAID"_s).integer(u"BANKAID"_s);
    t.smallInt(u"BARKODYAZ"_s).defaultSql(u"0"_s).smallInt(u"FI"_s).defaultSql(u"0"_s);
    flag(t, u"IRSALIYE"_s);
    flag(t, u"SEC"_s);
    flag(t, u"KESINTIVAR"_s).dateTime(u"GTARIH"_s);
    nums(t, {u"TUTAR1"_s, u"TUTAR2"_s, u"TUTAR3"_s});
    flag(t, u"YAZONAY"_s);
    t.smallInt(u"FIPTAL"_s).defaultSql(u"0"_s).text(u"FIPTALACIKLAMA"_s, 200);
    t.dateTime(u"FIPTALTARIH"_s).text(u"FIPTALKULLANICI"_s, 20);
    whole(t, u"DURUM"_s).bigInt(u"MUHFC"_s).text(u"MUHASEBE"_s, 1).bigInt(u"MUHENTSAYAC"_s);
    t.text(u"MUHASEBER"_s, 1).bigInt(u"MUHENTSAYACR"_s);
    t.key({u"FATID"_s});
    t.index(u"IX_FATURA_CARIID"_s, {u"CARIID"_s, u"FIPTAL"_s});
    t.index(u"IX_FATURA_TARIH"_s, {u"TARIH"_s});
    // Every save asks whether its number is taken: unindexed, a scan of all invoices.
    t.index(u"IX_FATURA_FATNO"_s, {u"FATNO"_s});
    return t;
}

TableDef invoiceLines()
{
    Table t(u"FATISL"_s);
    t.autoId(u"FATISLID"_s).integer(u"FATID"_s).integer(u"STOKID"_s);
    t.text(u"KODU"_s, 20).text(u"BARKOD"_s, 20).text(u"ACIKLAMA"_s, 500);
    t.floating(u"ADET"_s).defaultSql(u"1"_s).text(u"FBIRIM"_s, 50);
    nums(t, {u"FADET"_s, u"BFIYAT"_s, u"SATIRIND"_s, u"SATIRIND2"_s, u"SATIRINDT"_s, u"KDV"_s});
    t.date(u"VADE"_s).integer(u"HESAPID"_s).integer(u"SRMMRKID"_s).integer(u"SATISTID"_s);
    t.text(u"GKODU"_s, 10).integer(u"IRSCOUNTERILK"_s).integer(u"IRSCOUNTER"_s);
    whole(t, u"SGRUPLA"_s);
    // The front office's department and revenue group of a hotel invoice's line.
    t.text(u"DEPT"_s, 10).text(u"GELIRGRUP"_s, 10);
    t.index(u"IX_FATISL_FATID"_s, {u"FATID"_s});
    t.index(u"IX_FATISL_STOKID"_s, {u"STOKID"_s});
    return t;
}

TableDef stockCards()
{
    Table t(u"STOK"_s);
    t.integer(u"STOKID"_s).notNull().text(u"KODU"_s, 20).text(u"BARKOD"_s, 60);
    t.text(u"ADI"_s, 50).text(u"GRUP"_s, 10);
    texts(t, {u"BIRIM"_s, u"BIRIM2"_s, u"BIRIM3"_s, u"BIRIM4"_s}, 15);
    nums(t, {u"KATSAYI2"_s, u"KATSAYI3"_s, u"KATSAYI4"_s});
    for (int i = 1; i <= 5; ++i)
        num(t, u"SFIYAT%1"_s.arg(i));
    for (int i = 1; i <= 5; ++i)
        flag(t, u"SFIYAT%1KDV"_s.arg(i));
    t.text(u"SDOVIZ"_s, 10);
    nums(t, {u"ALISKDV"_s, u"SATISKDV"_s, u"ALISIND"_s, u"SATISIND"_s, u"SKARY"_s, u"SKOMORAN"_s,
             u"BKOMORAN"_s, u"SALISFIYAT"_s});
    t.integer(u"SSATICI"_s).text(u"SFATURANO"_s, 20).dateTime(u"SFATTARIHI"_s);
    nums(t, {u"BEKLALISFIYAT"_s, u"AMIKTAR"_s, u"OPTMIKTAR"_s});
    t.text(u"RNO"_s, 20).text(u"ROMRU"_s, 20).date(u"SONKT"_s).text(u"TURU"_s, 10);
    t.integer(u"URETDEPOID"_s);
    num(t, u"NAKLIYE"_s);
    texts(t, {u"EK1"_s, u"EK2"_s, u"EK3"_s, u"EK4"_s, u"EK5"_s}, 50);
    t.smallInt(u"ETIKETTIPI"_s).defaultSql(u"0"_s);
    whole(t, u"SAKLA"_s);
    t.key({u"STOKID"_s});
    t.index(u"IX_STOK_GRUP"_s, {u"GRUP"_s, u"KODU"_s});
    t.index(u"IX_STOK_KODU"_s, {u"KODU"_s});
    return t;
}

TableDef stockGroups()
{
    Table t(u"STOKGRUP"_s);
    t.autoId(u"STOKGRUPID"_s).text(u"KODU"_s, 10).text(u"ADI"_s, 30).text(u"MUHKODU"_s, 50);
    t.text(u"OZELKOD1"_s, 50);
    whole(t, u"SAKLA"_s);
    t.integer(u"MUHNHESAPID"_s).integer(u"MUHSHESAPID"_s).integer(u"MUHGHESAPID"_s);
    t.index(u"IX_STOKGRUP_KODU"_s, {u"KODU"_s});
    return t;
}

TableDef cheques()
{
    Table t(u"CEK"_s);
    t.integer(u"CEKID"_s).notNull().text(u"TUR"_s, 25).date(u"VADE"_s).text(u"CEKNO"_s, 20);
    t.text(u"SAHIBI"_s, 50).text(u"BANKA"_s, 20).text(u"HESAPNO"_s, 20).integer(u"BANKAID"_s);
    t.date(u"TARIH"_s);
    num(t, u"TUTAR"_s).text(u"DOVIZKODU"_s, 5);
    nums(t, {u"DOVIZTUTAR"_s, u"DTUTAR"_s});
    t.text(u"DURUM"_s, 15);
    whole(t, u"ODENDI"_s).integer(u"CARIID"_s).integer(u"CEKHESAPID"_s);
    texts(t, {u"EKBILGI1"_s, u"EKBILGI2"_s, u"EKBILGI3"_s}, 50);
    t.key({u"CEKID"_s});
    t.index(u"IX_CEK_BANKAID_CEKNO"_s, {u"BANKAID"_s, u"CEKNO"_s});
    return t;
}

TableDef chequeSlips()
{
    Table t(u"CEKBORDRO"_s);
    t.integer(u"CEKBORDROID"_s).notNull().text(u"TIP"_s, 5).date(u"TARIH"_s);
    t.integer(u"CARIID"_s).integer(u"CARIID2"_s);
    num(t, u"TOPLAM"_s).date(u"VADE"_s).text(u"DOVIZKODU"_s, 5);
    num(t, u"DOVIZTUTAR"_s).text(u"ENO"_s, 15).text(u"ACIKLAMA"_s, 50).text(u"OZELKOD"_s, 15);
    t.text(u"YETKILI"_s, 15).text(u"SKODU"_s, 10).integer(u"FATCOUNTER"_s);
    whole(t, u"DURUM"_s).bigInt(u"MUHFC"_s);
    t.key({u"CEKBORDROID"_s});
    t.index(u"IX_CEKBORDRO_CARIID"_s, {u"CARIID"_s});
    t.index(u"IX_CEKBORDRO_CARIID2"_s, {u"CARIID2"_s});
    return t;
}

TableDef receipts()
{
    Table t(u"SMMAKBUZ"_s);
    t.integer(u"SMMAKBUZID"_s).notNull().text(u"BELGENO"_s, 50).date(u"TARIH"_s);
    t.integer(u"CARIID"_s).text(u"CARIADI"_s, 50).text(u"CARIADRES"_s, 255);
    t.text(u"HIZMETTURU"_s, 30).text(u"DOVIZKODU"_s, 20).text(u"ACIKLAMA"_s, 255);
    for (const QString &n : {u"STOPAJYUZDE"_s, u"KDVYUZDE"_s, u"BRUTUCRET"_s, u"STOPAJTUTAR"_s,
                             u"NETUCRET"_s, u"KDVTUTAR"_s, u"ALINANTOPLAM"_s})
        t.money(n).defaultSql(u"0"_s);
    t.integer(u"MLYTHESAPID"_s).text(u"SKODU"_s, 10);
    whole(t, u"DURUM"_s).bigInt(u"MUHFC"_s).text(u"KAYDEDEN"_s, 15);
    t.key({u"SMMAKBUZID"_s});
    t.index(u"IX_SMMAKBUZ_CARIID"_s, {u"CARIID"_s});
    return t;
}

TableDef waybillHeads()
{
    Table t(u"IRSALIYE"_s);
    t.autoId(u"IRSID"_s).integer(u"IRSCOUNTER"_s).text(u"IRSALIYENO"_s, 30);
    t.text(u"TUR"_s, 10).text(u"SKODU"_s, 10).integer(u"CARIID"_s).text(u"UNVANI"_s, 200);
    t.text(u"DOVIZ"_s, 10).defaultSql(u"'YTL'"_s).floating(u"DOVIZKURU"_s).defaultSql(u"1"_s);
    t.dateTime(u"SAAT"_s).date(u"IRSTARIH"_s).date(u"SEVKTARIH"_s).date(u"VADETARIH"_s);
    whole(t, u"VADEGUN"_s).text(u"ACIKLAMA"_s, 255);
    texts(t, {u"ADRES1"_s, u"ADRES2"_s, u"ADRES3"_s}, 100);
    t.text(u"VD"_s, 30).text(u"VDNO"_s, 30).text(u"YETKILI"_s, 60).integer(u"DEPOID"_s);
    num(t, u"TOPLAM"_s);
    num(t, u"SIND"_s);
    nums(t, kHeadRates);
    nums(t, {u"KDV"_s, u"GTOPLAM"_s});
    t.integer(u"FATCOUNTER"_s);
    t.index(u"IX_IRSALIYE_IRSCOUNTER"_s, {u"IRSCOUNTER"_s});
    return t;
}

TableDef waybillLines()
{
    Table t(u"IRSDETAY"_s);
    t.autoId(u"FATSTRID"_s).integer(u"IRSCOUNTER"_s).integer(u"STOKID"_s);
    t.text(u"KODU"_s, 50).text(u"ACIKLAMA"_s, 150).text(u"IRSBIRIM"_s, 15);
    nums(t, {u"ADET"_s, u"BFIYAT"_s, u"SATIRIND"_s, u"SATIRIND2"_s, u"KDV"_s});
    t.integer(u"HESAPID"_s);
    t.index(u"IX_IRSDETAY_IRSCOUNTER"_s, {u"IRSCOUNTER"_s});
    t.index(u"IX_IRSDETAY_STOKID"_s, {u"STOKID"_s});
    return t;
}

TableDef slipHeads()
{
    Table t(u"DEPOFIS"_s);
    t.integer(u"DEPOFISID"_s).notNull().date(u"TARIH"_s).text(u"YETKILI"_s, 15);
    t.text(u"ISLEM"_s, 10).text(u"ENO"_s, 15).text(u"ACIKLAMA"_s, 50);
    t.integer(u"GDEPOID"_s).integer(u"CDEPOID"_s).text(u"GSKODU"_s, 10).text(u"CSKODU"_s, 10);
    nums(t, {u"TADET"_s, u"TTUTAR"_s});
    t.key({u"DEPOFISID"_s});
    return t;
}

TableDef slipLines()
{
    Table t(u"DEPOFISISL"_s);
    t.integer(u"DEPOFISISLID"_s).notNull().integer(u"DEPOFISID"_s).integer(u"STOKID"_s);
    t.text(u"FBIRIM"_s, 50);
    nums(t, {u"FMIKTAR"_s, u"MIKTAR"_s, u"BFIYAT"_s, u"SFIYAT"_s});
    t.text(u"ACIKLAMA"_s, 200).text(u"YETKILI"_s, 15);
    t.key({u"DEPOFISISLID"_s});
    t.index(u"IX_DEPOFISISL_DEPOFISID"_s, {u"DEPOFISID"_s});
    t.index(u"IX_DEPOFISISL_STOKID"_s, {u"STOKID"_s});
    return t;
}

// --------------------------------------------------------------------------- CARIISLEM

// One branch of the movement view: the columns in the view's order, then its table, the
// joins that name the accounts, and its condition.
struct Branch
{
    QString cariId, unvani, cariId2, unvani2, tip, tarih, cariIslId, vade, aciklama, evrakNo,
        islTur, borc, alacak, dBorc, dAlacak, doviz, fatCounter, bordroId, kapanan, odemeId, sKodu,
        ozelKod, durum, odenen, table, joins, where;
    // The account's card must exist (the typed movements join it, not only name it).
    bool accountCardRequired = false;

    QString sql() const
    {
        const QStringList values{cariId,    unvani,  cariId2,  unvani2, tip,        tarih,
                                 cariIslId, vade,    aciklama, evrakNo, islTur,     borc,
                                 alacak,    dBorc,   dAlacak,  doviz,   fatCounter, bordroId,
                                 kapanan,   odemeId, sKodu,    ozelKod, durum,      odenen};
        static const QStringList names{
            u"CARIID"_s, u"CARIUNVANI"_s, u"CARIID2"_s,  u"CARIUNVANI2"_s, u"CARITIP"_s,
            u"TARIH"_s,  u"CARIISLID"_s,  u"VADE"_s,     u"ACIKLAMA"_s,    u"EVRAKNO"_s,
            u"ISLTUR"_s, u"BORC"_s,       u"ALACAK"_s,   u"DBORC"_s,       u"DALACAK"_s,
            u"DOVIZ"_s,  u"FATCOUNTER"_s, u"BORDROID"_s, u"KAPANAN"_s,     u"ODEMEID"_s,
            u"SKODU"_s,  u"OZELKOD"_s,    u"DURUM"_s,    u"ODENEN"_s};
        QStringList cols;
        for (int i = 0; i < names.size(); ++i)
            cols << values.at(i) + u" AS "_s + names.at(i);
        return u"SELECT "_s + cols.join(u", "_s) + u" FROM "_s + table + QLatin1Char(' ') + joins +
               (where.isEmpty() ? QString() : u" WHERE "_s + where);
    }

    // The four sums of one account from this branch alone: its own table through the
    // account's index, no join; empty when the branch's account is another constant. The
    // account stands as a quoted value cast to an integer, so that the server keeps the
    // statement prepared and plans it once for every account (WriteBatch::again);
    // with binds, it goes as bound values appended there, for a caller that keeps it prepared.
    QString sumSql(qint64 account, const CariBalance::Filter &filter, QVariantList *binds) const
    {
        bool constant = false;
        const qint64 fixed = cariId.toLongLong(&constant);
        const auto id = [&] {
            if (!binds)
                return u"CAST('%1' AS INTEGER)"_s.arg(account);
            *binds << account;
            return u"CAST(? AS INTEGER)"_s;
        };
        QStringList conditions;
        if (constant) {
            if (fixed != account)
                return {};
        } else {
            conditions << cariId + u" = "_s + id();
        }
        if (!where.isEmpty())
            conditions << u"("_s + where + u")"_s;
        if (accountCardRequired)
            conditions << u"EXISTS (SELECT 1 FROM OMK_CARI WHERE CARIID = "_s + id() + u")"_s;
        const QString rest = CariBalance::FilterCondition(filter, {sKodu, tarih, aciklama});
        QString sql = u"SELECT COALESCE(SUM(%1), 0) AS BORC, COALESCE(SUM(%2), 0) AS ALACAK, "
                      "COALESCE(SUM(%3), 0) AS DBORC, COALESCE(SUM(%4), 0) AS DALACAK FROM "_s.arg(
                          borc, alacak, dBorc, dAlacak) +
                      table;
        if (!conditions.isEmpty())
            sql += u" WHERE "_s + conditions.join(u" AND "_s) + rest;
        else if (!rest.isEmpty())
            sql += u" WHERE 1=1"_s + rest;
        return sql;
    }

    // The four sums of several accounts from this branch by account, as sumSql gives each:
    // CARIID and the sums, one row an account that has rows; empty when none of the accounts
    // can be in this branch.
    QString sumsByAccountSql(const QString &accounts, const QList<qint64> &ids,
                             const CariBalance::Filter &filter) const
    {
        bool constant = false;
        const qint64 fixed = cariId.toLongLong(&constant);
        if (constant && !ids.contains(fixed))
            return {};
        QStringList conditions;
        if (!constant)
            conditions << cariId + u" IN ("_s + accounts + u")"_s;
        if (!where.isEmpty())
            conditions << u"("_s + where + u")"_s;
        if (accountCardRequired)
            conditions << u"EXISTS (SELECT 1 FROM OMK_CARI WHERE CARIID = "_s + cariId + u")"_s;
        const QString rest = CariBalance::FilterCondition(filter, {sKodu, tarih, aciklama});
        QString sql =
            u"SELECT %1 AS CARIID, SUM(%2) AS BORC, SUM(%3) AS ALACAK, SUM(%4) AS "
            "DBORC, SUM(%5) AS DALACAK FROM "_s.arg(cariId, borc, alacak, dBorc, dAlacak) +
            table;
        if (!conditions.isEmpty())
            sql += u" WHERE "_s + conditions.join(u" AND "_s) + rest;
        else if (!rest.isEmpty())
            sql += u" WHERE 1=1"_s + rest;
        return constant ? sql : sql + u" GROUP BY "_s + cariId;
    }
};

// The view's rows per source. Every account a row concerns is a plain column of an indexed
// table or a constant, so that one account's balance reads each source by its index.
QVector<Branch> cariIslemBranches(const QString &noAmount, const QString &noText,
                                  const QString &noId)
{
    QVector<Branch> parts;
    // Typed movements, from the first side as stored.
    Branch b{u"I.CARIID"_s,
             u"C.UNVANI"_s,
             u"I.CARIID2"_s,
             u"C2.UNVANI"_s,
             u"C.TIP"_s,
             u"I.TARIH"_s,
             u"I.CARIISLID"_s,
             u"I.VADE"_s,
             u"I.ACIKLAMA"_s,
             u"I.EVRAKNO"_s,
             u"I.ISLTUR"_s,
             u"I.BORC"_s,
             u"I.ALACAK"_s,
             u"I.DBORC"_s,
             u"I.DALACAK"_s,
             u"I.DOVIZ"_s,
             u"I.FATCOUNTER"_s,
             u"I.BORDROID"_s,
             u"I.KAPANAN"_s,
             u"I.ODEMEID"_s,
             u"I.SKODU"_s,
             u"I.OZELKOD"_s,
             u"I.DURUM"_s,
             noAmount,
             u"CARIISL I"_s,
             u"INNER JOIN OMK_CARI C ON C.CARIID = I.CARIID LEFT JOIN OMK_CARI C2 ON C2.CARIID = "
             "I.CARIID2"_s,
             u"I.CARIID <> 0"_s,
             true};
    parts << b;
    // ... and from the counter side, debit and credit exchanged.
    Branch c = b;
    c.cariId = u"I.CARIID2"_s;
    c.unvani = u"C2.UNVANI"_s;
    c.cariId2 = u"I.CARIID"_s;
    c.unvani2 = u"C.UNVANI"_s;
    c.tip = u"C2.TIP"_s;
    c.borc = u"I.ALACAK"_s;
    c.alacak = u"I.BORC"_s;
    c.dBorc = u"I.DALACAK"_s;
    c.dAlacak = u"I.DBORC"_s;
    c.joins = u"LEFT JOIN OMK_CARI C2 ON C2.CARIID = I.CARIID2 LEFT JOIN OMK_CARI C ON C.CARIID = "
              "I.CARIID"_s;
    c.where = u"I.CARIID2 IS NOT NULL AND I.CARIID2 <> 0"_s;
    c.accountCardRequired = false;
    parts << c;

    // Invoices that are not cancelled: a purchase (TUR 1) credits the supplier against the
    // general expense -2, any other kind debits the customer against the general income -3.
    const QString gross = u"F.GTOPLAM"_s;
    const QString inCurrency = u"CASE WHEN F.DOVIZKURU > 0 THEN F.GTOPLAM / F.DOVIZKURU ELSE "
                               "F.GTOPLAM END"_s;
    const auto ifPurchase = [](const QString &then, const QString &otherwise) {
        return u"CASE WHEN F.TUR = 1 THEN %1 ELSE %2 END"_s.arg(then, otherwise);
    };
    Branch f{u"F.CARIID"_s,
             u"C.UNVANI"_s,
             ifPurchase(u"-2"_s, u"-3"_s),
             ifPurchase(u"'GİDER'"_s, u"'GELİR'"_s),
             u"C.TIP"_s,
             u"F.TARIH"_s,
             noId,
             u"F.VADE"_s,
             u"F.ACIKLAMA"_s,
             u"F.FATNO"_s,
             u"'FATURA'"_s,
             ifPurchase(u"0"_s, gross),
             ifPurchase(gross, u"0"_s),
             ifPurchase(u"0"_s, inCurrency),
             ifPurchase(inCurrency, u"0"_s),
             u"F.DOVIZKODU"_s,
             u"F.FATID"_s,
             noId,
             noAmount,
             noId,
             u"F.SKODU"_s,
             u"F.FATGRUP"_s,
             u"0"_s,
             u"F.ONAKIT"_s,
             u"FATURA F"_s,
             u"LEFT JOIN OMK_CARI C ON C.CARIID = F.CARIID"_s,
             u"F.FIPTAL = 0"_s};
    parts << f;
    // The income or expense side, one branch each so that the account is a constant.
    for (const bool purchase : {true, false}) {
        Branch g = f;
        g.cariId = purchase ? u"-2"_s : u"-3"_s;
        g.unvani = purchase ? u"'GİDER'"_s : u"'GELİR'"_s;
        g.cariId2 = u"F.CARIID"_s;
        g.unvani2 = u"C.UNVANI"_s;
        g.tip = purchase ? u"'GIDER'"_s : u"'GELIR'"_s;
        g.borc = purchase ? gross : u"0"_s;
        g.alacak = purchase ? u"0"_s : gross;
        g.dBorc = purchase ? inCurrency : u"0"_s;
        g.dAlacak = purchase ? u"0"_s : inCurrency;
        g.where = u"F.FIPTAL = 0 AND "_s +
                  (purchase ? u"F.TUR = 1"_s : u"(F.TUR <> 1 OR F.TUR IS NULL)"_s);
        parts << g;
    }

    // Cheque slips: a receipt ("GIRIS") and a payment credit the account, an issue
    // ("CIKIS") and a collection ("TAHSI", the kind keeps five characters) debit it; the
    // portfolio account CARIID2 takes the other side.
    const QString debitKind = u"B.TIP IN ('CIKIS','TAHSI')"_s;
    const auto ifDebit = [&](const QString &then, const QString &otherwise) {
        return u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(debitKind, then, otherwise);
    };
    Branch s{u"B.CARIID"_s,
             u"C.UNVANI"_s,
             u"B.CARIID2"_s,
             u"C2.UNVANI"_s,
             u"C.TIP"_s,
             u"B.TARIH"_s,
             noId,
             u"B.VADE"_s,
             u"B.ACIKLAMA"_s,
             u"B.ENO"_s,
             u"'CEK'"_s,
             ifDebit(u"B.TOPLAM"_s, u"0"_s),
             ifDebit(u"0"_s, u"B.TOPLAM"_s),
             ifDebit(u"B.DOVIZTUTAR"_s, u"0"_s),
             ifDebit(u"0"_s, u"B.DOVIZTUTAR"_s),
             u"B.DOVIZKODU"_s,
             u"B.FATCOUNTER"_s,
             u"B.CEKBORDROID"_s,
             noAmount,
             noId,
             u"B.SKODU"_s,
             u"B.OZELKOD"_s,
             u"0"_s,
             noAmount,
             u"CEKBORDRO B"_s,
             u"LEFT JOIN OMK_CARI C ON C.CARIID = B.CARIID LEFT JOIN OMK_CARI C2 ON C2.CARIID = "
             "B.CARIID2"_s,
             u"B.CARIID <> 0"_s};
    parts << s;
    Branch p = s;
    p.cariId = u"B.CARIID2"_s;
    p.unvani = u"C2.UNVANI"_s;
    p.cariId2 = u"B.CARIID"_s;
    p.unvani2 = u"C.UNVANI"_s;
    p.tip = u"C2.TIP"_s;
    std::swap(p.borc, p.alacak);
    std::swap(p.dBorc, p.dAlacak);
    p.where = u"B.CARIID2 <> 0"_s;
    parts << p;

    // Self-employment receipts: the provider is credited with what was paid, the general
    // expense -2 debited with gross plus VAT, the tax account -5 credited with the
    // withholding.
    Branch m{u"M.CARIID"_s,
             u"M.CARIADI"_s,
             u"-2"_s,
             u"'GİDER'"_s,
             u"C.TIP"_s,
             u"M.TARIH"_s,
             noId,
             u"M.TARIH"_s,
             u"M.ACIKLAMA"_s,
             u"M.BELGENO"_s,
             u"'SMMAKBUZ'"_s,
             u"0"_s,
             u"M.ALINANTOPLAM"_s,
             u"0"_s,
             u"M.ALINANTOPLAM"_s,
             u"M.DOVIZKODU"_s,
             noId,
             noId,
             noAmount,
             noId,
             u"M.SKODU"_s,
             noText,
             u"0"_s,
             noAmount,
             u"SMMAKBUZ M"_s,
             u"LEFT JOIN OMK_CARI C ON C.CARIID = M.CARIID"_s,
             QString()};
    parts << m;
    Branch e = m;
    e.cariId = u"-2"_s;
    e.unvani = u"'GİDER'"_s;
    e.cariId2 = u"M.CARIID"_s;
    e.unvani2 = u"M.CARIADI"_s;
    e.tip = u"'GIDER'"_s;
    e.borc = e.dBorc = u"M.BRUTUCRET + M.KDVTUTAR"_s;
    e.alacak = e.dAlacak = u"0"_s;
    parts << e;
    Branch w = e;
    w.cariId = u"-5"_s;
    w.unvani = u"'STOPAJ'"_s;
    w.tip = u"'VERGI'"_s;
    w.borc = w.dBorc = u"0"_s;
    w.alacak = w.dAlacak = u"M.STOPAJTUTAR"_s;
    parts << w;
    return parts;
}

QString cariIslemSql(const QString &noAmount, const QString &noText, const QString &noId)
{
    QStringList parts;
    for (const Branch &b : cariIslemBranches(noAmount, noText, noId))
        parts << b.sql();
    return parts.join(u" UNION ALL "_s);
}

// One account's balance from the branches that can hold it, each summed on its own; the
// same rows as the view gives for that account, read without its joins. The branches'
// single rows are joined, not appended: the server would hand an append of them to parallel
// workers, whose start costs more than the few hundred rows they read.
QString cariBalanceSql(qint64 account, const CariBalance::Filter &filter, QVariantList *binds)
{
    static const QVector<Branch> branches = cariIslemBranches(u"0"_s, u"NULL"_s, u"NULL"_s);
    QStringList from, sums[4];
    for (const Branch &b : branches) {
        const QString sql = b.sumSql(account, filter, binds);
        if (sql.isEmpty())
            continue;
        const QString alias = u"B"_s + QString::number(from.size() + 1);
        from << u"("_s + sql + u") "_s + alias;
        int i = 0;
        for (const char *column : {"BORC", "ALACAK", "DBORC", "DALACAK"})
            sums[i++] << alias + QLatin1Char('.') + QLatin1String(column);
    }
    if (from.isEmpty())
        return u"SELECT 0 AS BORC, 0 AS ALACAK, 0 AS DBORC, 0 AS DALACAK"_s;
    return u"SELECT %1 AS BORC, %2 AS ALACAK, %3 AS DBORC, %4 AS DALACAK FROM "_s.arg(
               sums[0].join(u" + "_s), sums[1].join(u" + "_s), sums[2].join(u" + "_s),
               sums[3].join(u" + "_s)) +
           from.join(u" CROSS JOIN "_s);
}

// The balances of several accounts: each branch that can hold one of them summed by account
// through its account's index, the branches' rows added up by account.
QString cariBalancesSql(const QList<qint64> &ids, const CariBalance::Filter &filter)
{
    static const QVector<Branch> branches = cariIslemBranches(u"0"_s, u"NULL"_s, u"NULL"_s);
    if (ids.isEmpty())
        return u"SELECT 0 AS CARIID, 0 AS BORC, 0 AS ALACAK, 0 AS DBORC, 0 AS DALACAK WHERE 1=0"_s;
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    const QString accounts = list.join(QLatin1Char(','));
    QStringList parts;
    for (const Branch &b : branches) {
        const QString sql = b.sumsByAccountSql(accounts, ids, filter);
        if (!sql.isEmpty())
            parts << sql;
    }
    if (parts.isEmpty())
        return cariBalancesSql({}, filter);
    return u"SELECT S.CARIID, SUM(S.BORC) AS BORC, SUM(S.ALACAK) AS ALACAK, SUM(S.DBORC) AS "
           "DBORC, SUM(S.DALACAK) AS DALACAK FROM ("_s +
           parts.join(u" UNION ALL "_s) + u") S GROUP BY S.CARIID"_s;
}

ViewDef cariIslem()
{
    ViewDef v;
    v.name = u"CARIISLEM"_s;
    v.fileSql = cariIslemSql(u"0.0"_s, u"NULL"_s, u"NULL"_s);
    v.serverSql = cariIslemSql(u"CAST(0 AS NUMERIC(19,4))"_s, u"CAST(NULL AS VARCHAR(15))"_s,
                               u"CAST(NULL AS INTEGER)"_s);
    // One statement may not delete more than ten movements: a slip or a careless condition
    // would otherwise empty an account. The server refuses at the end of the statement, so
    // that nothing of it stays; the file kind checks before the statement runs (see below).
    v.serverAfter
        << u"DROP TRIGGER IF EXISTS no_delete ON cariisl"_s
        << u"CREATE TRIGGER no_delete AFTER DELETE ON cariisl REFERENCING OLD TABLE AS "
           "deleted_rows FOR EACH STATEMENT EXECUTE FUNCTION dbo.omk_cariisl_no_delete()"_s;
    return v;
}

// --------------------------------------------------------------------------- STOKISL

// One branch of the stock movements: its columns, then its lines joined to their heads,
// the other joins of its names, and its condition. The card's own columns join STOK.
struct StockBranch
{
    QString islem, fisTipi, fatId, fatNo, aciklama, depoId, kDepoId, gcAdet, bFiyat, satirInd,
        satirInd2, headRates, nFiyat, vade, bayiId, satistId, cariUnvani, sKodu, fatGrup, irsaliye,
        source, joins, where;

    QString from() const
    {
        return source + u" LEFT JOIN STOK S ON S.STOKID = L.STOKID"_s +
               (joins.isEmpty() ? QString() : QLatin1Char(' ') + joins) +
               (where.isEmpty() ? QString() : u" WHERE "_s + where);
    }

    // The card's quantity from this branch alone, without the joins of the names.
    QString quantitySql(qint64 stokId, qint64 depot, const QString &branch) const
    {
        QString sql = u"SELECT COALESCE(SUM(%1), 0) AS GCADET FROM %2 WHERE L.STOKID = %3"_s.arg(
            gcAdet, source, QString::number(stokId));
        if (depot != 0)
            sql += u" AND %1 = %2"_s.arg(depoId, QString::number(depot));
        if (!branch.isEmpty())
            sql += u" AND %1 = %2"_s.arg(sKodu, SqlDialect::quote(branch));
        if (!where.isEmpty())
            sql += u" AND ("_s + where + u")"_s;
        return sql;
    }

    QString sql(const QString &noText) const
    {
        return u"SELECT L.STOKID AS STOKID, H.%1 AS TARIH, %2 AS ISLEM, %3 AS FISTIPI, %4 AS FATID, "
               "%5 AS FATNO, %6 AS ACIKLAMA, S.KODU AS KODU, S.ADI AS ADI, S.GRUP AS SGRUPKODU, "
               "%7 AS DEPOID, %8 AS KDEPOID, %9 AS GCADET, %10 AS BFIYAT, %11 AS SATIRIND, "
               "%12 AS SATIRIND2, %13, %14 AS NFIYAT, (%9) * (%14) AS TOPLAM, "
               "S.SALISFIYAT AS SALISFIYAT, %15 AS VADE, %16 AS BAYIID, %17 AS BAYI, "
               "%18 AS SATISTID, %17 AS SATIST, %19 AS CARIUNVANI, %20 AS SKODU, %21 AS FATGRUP, "
               "%22 AS IRSALIYE, S.BKOMORAN AS BKOMORAN, 0 AS SATICIKOMORAN, 0 AS STKOMORAN "
               "FROM "_s
                   .arg(fromDate, islem, fisTipi, fatId, fatNo, aciklama, depoId, kDepoId, gcAdet)
                   .arg(bFiyat, satirInd, satirInd2, headRates, nFiyat, vade, bayiId, noText,
                        satistId)
                   .arg(cariUnvani, sKodu, fatGrup, irsaliye) +
               from();
    }
    QString fromDate = u"TARIH"_s;
};

QString headRatesOf(const QString &alias)
{
    QStringList cols;
    for (const QString &r :
         {u"INDORAN1"_s, u"INDORAN2"_s, u"INDORAN3"_s, u"EKORAN1"_s, u"EKORAN2"_s, u"EKORAN3"_s})
        cols << u"%1.%2 AS %2"_s.arg(alias, r);
    return cols.join(u", "_s);
}

QString noHeadRates(const QString &zero)
{
    QStringList cols;
    for (const QString &r :
         {u"INDORAN1"_s, u"INDORAN2"_s, u"INDORAN3"_s, u"EKORAN1"_s, u"EKORAN2"_s, u"EKORAN3"_s})
        cols << zero + u" AS "_s + r;
    return cols.join(u", "_s);
}

// `zero` stands for a rate or discount a branch does not have, `flag` for the invoice's
// waybill flag: on the server both are of the view's own column types, so that every branch
// gives the view's types and the server reads the view as an append of its branches, each
// reading only the columns asked for (a cast left to the union makes it build every column
// of every row first).
QVector<StockBranch> stokIslBranches(const QString &noText, const QString &noId,
                                     const QString &noDate, const QString &zero = u"0"_s,
                                     const QString &flag = u"H.IRSALIYE"_s)
{
    const QString net = u"L.BFIYAT * (100 - L.SATIRIND) / 100 * (100 - L.SATIRIND2) / 100"_s;
    QVector<StockBranch> parts;
    // Lines of invoices that are not cancelled, signed by the kind (KATSAYI as seeded: the
    // purchase side comes in). Lines taken over from a waybill are counted with the waybill.
    StockBranch f{u"H.TURADI"_s,
                  u"'FATURA'"_s,
                  u"H.FATID"_s,
                  u"H.FATNO"_s,
                  u"L.ACIKLAMA"_s,
                  u"H.DEPOID"_s,
                  noId,
                  u"H.TUR * L.ADET"_s,
                  u"L.BFIYAT"_s,
                  u"L.SATIRIND"_s,
                  u"L.SATIRIND2"_s,
                  headRatesOf(u"H"_s),
                  net,
                  u"L.VADE"_s,
                  u"H.BAYIID"_s,
                  u"H.SATISTID"_s,
                  u"H.UNVANI"_s,
                  u"H.SKODU"_s,
                  u"H.FATGRUP"_s,
                  flag,
                  u"FATISL L INNER JOIN FATURA H ON H.FATID = L.FATID"_s,
                  QString(),
                  u"H.FIPTAL = 0 AND (L.IRSCOUNTERILK IS NULL OR L.IRSCOUNTERILK <= 0)"_s};
    parts << f;
    // Waybill lines: a sales waybill takes stock out, a purchase one brings it in.
    StockBranch w{u"H.TUR"_s,
                  u"'IRSALIY'"_s,
                  u"H.IRSCOUNTER"_s,
                  u"H.IRSALIYENO"_s,
                  u"L.ACIKLAMA"_s,
                  u"H.DEPOID"_s,
                  noId,
                  u"CASE WHEN H.TUR = 'SATIS' THEN -L.ADET ELSE L.ADET END"_s,
                  u"L.BFIYAT"_s,
                  u"L.SATIRIND"_s,
                  u"L.SATIRIND2"_s,
                  headRatesOf(u"H"_s),
                  net,
                  noDate,
                  noId,
                  noId,
                  u"C.UNVANI"_s,
                  u"H.SKODU"_s,
                  noText,
                  u"1"_s,
                  u"IRSDETAY L INNER JOIN IRSALIYE H ON H.IRSCOUNTER = L.IRSCOUNTER"_s,
                  u"LEFT JOIN OMK_CARI C ON C.CARIID = H.CARIID"_s,
                  QString()};
    w.fromDate = u"IRSTARIH"_s;
    parts << w;
    // Warehouse-slip lines, once for each side: into the receiving warehouse and out of
    // the issuing one. The lines of a slip open for editing by barcode stand in its work
    // lines meanwhile (each line is in exactly one of the two), so that its stock stays.
    for (const QString &lines : {u"DEPOFISISL"_s, u"DEPOFISISL2"_s})
        for (const bool in : {true, false}) {
            StockBranch d{u"H.ISLEM"_s,
                          u"'DEPOFIS'"_s,
                          u"H.DEPOFISID"_s,
                          u"H.ENO"_s,
                          u"L.ACIKLAMA"_s,
                          in ? u"H.GDEPOID"_s : u"H.CDEPOID"_s,
                          in ? u"H.CDEPOID"_s : u"H.GDEPOID"_s,
                          in ? u"L.MIKTAR"_s : u"-L.MIKTAR"_s,
                          u"L.BFIYAT"_s,
                          zero,
                          zero,
                          noHeadRates(zero),
                          u"L.BFIYAT"_s,
                          noDate,
                          noId,
                          noId,
                          noText,
                          in ? u"H.GSKODU"_s : u"H.CSKODU"_s,
                          noText,
                          u"0"_s,
                          lines + u" L INNER JOIN DEPOFIS H ON H.DEPOFISID = L.DEPOFISID"_s,
                          QString(),
                          in ? u"H.GDEPOID <> 0"_s : u"H.CDEPOID <> 0"_s};
            parts << d;
        }
    return parts;
}

QString stokIslSql(const QString &noText, const QString &noId, const QString &noDate,
                   const QString &zero = u"0"_s, const QString &flag = u"H.IRSALIYE"_s)
{
    QStringList parts;
    for (const StockBranch &b : stokIslBranches(noText, noId, noDate, zero, flag))
        parts << b.sql(noText);
    return parts.join(u" UNION ALL "_s);
}

ViewDef stokIsl()
{
    ViewDef v;
    v.name = u"STOKISL"_s;
    v.fileSql = stokIslSql(u"NULL"_s, u"NULL"_s, u"NULL"_s);
    v.serverSql = stokIslSql(u"CAST(NULL AS VARCHAR(50))"_s, u"CAST(NULL AS INTEGER)"_s,
                             u"CAST(NULL AS DATE)"_s, u"CAST(0 AS DOUBLE PRECISION)"_s,
                             u"CAST(H.IRSALIYE AS INTEGER)"_s);
    return v;
}

} // namespace

QString StockQuantitySql(qint64 stokId, qint64 depoId, const QString &branch)
{
    // The branches' single rows joined, as the balance helper joins its own.
    static const QVector<StockBranch> branches = stokIslBranches(u"NULL"_s, u"NULL"_s, u"NULL"_s);
    QStringList from, sum;
    for (const StockBranch &b : branches) {
        const QString alias = u"Q"_s + QString::number(from.size() + 1);
        from << u"("_s + b.quantitySql(stokId, depoId, branch) + u") "_s + alias;
        sum << alias + u".GCADET"_s;
    }
    return u"SELECT "_s + sum.join(u" + "_s) + u" AS GCADET FROM "_s + from.join(u" CROSS JOIN "_s);
}

namespace {

int movementDeletesAllowed = 0;

// The file kind has no statement trigger: a DELETE of movements is counted before it runs.
void guardMovementDeletes(SqlConnection &c, const QString &sql, const QVariantList &binds)
{
    if (c.kind() != DbKind::File || movementDeletesAllowed > 0 ||
        !QStringView(sql).trimmed().startsWith("DELETE"_L1, Qt::CaseInsensitive))
        return;
    static const QRegularExpression del(
        uR"(^\s*DELETE\s+(?:FROM\s+)?\[?CARIISL\]?(?:\s+(?:AS\s+)?(\w+))?(\s+WHERE\s.*)?$)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = del.match(sql);
    if (!m.hasMatch())
        return;
    QString alias = m.captured(1);
    QString where = m.captured(2);
    if (alias.compare("WHERE"_L1, Qt::CaseInsensitive) == 0)
        alias.clear();
    const QString count = u"SELECT COUNT(*) FROM CARIISL "_s + alias + where;
    if (c.scalar(count, binds).toLongLong() > 10)
        throw DbError(kTooManyMovementsDeleted, {}, sql);
}

} // namespace

const QString kTooManyMovementsDeleted = u"10 dan fazla satir silinemez"_s;

MovementDeletesAllowed::MovementDeletesAllowed()
{
    ++movementDeletesAllowed;
}

MovementDeletesAllowed::~MovementDeletesAllowed()
{
    --movementDeletesAllowed;
}

void registerCommercialSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Unit names offered to the stock card's four unit fields.
    r.addTable(Table(u"SBIRIM"_s).autoId(u"SBIRIMID"_s).text(u"BIRIM"_s, 15));

    // Invoice document groups (the invoice's FATGRUP, the special codes of movements).
    r.addTable(Table(u"FATGRUP"_s).autoId(u"FATGRUPID"_s).text(u"GRUPADI"_s, 15));

    // Invoice kinds; KATSAYI is the sign: +1 purchases, -1 sales.
    r.addTable(Table(u"FATTUR"_s)
                   .autoId(u"FATTURID"_s)
                   .text(u"TURADI"_s, 50)
                   .floating(u"KATSAYI"_s)
                   .text(u"MUHKODU"_s, 50));

    // Warehouses; DEPOID is drawn from the counter "DEPO". ANADEPO marks a main warehouse.
    r.addTable(Table(u"DEPO"_s)
                   .integer(u"DEPOID"_s)
                   .notNull()
                   .text(u"DEPOADI"_s, 15)
                   .boolean(u"ANADEPO"_s)
                   .defaultSql(u"0"_s)
                   .integer(u"DEPOMUH"_s)
                   .text(u"SKODU"_s, 10)
                   .text(u"VARSAYILANBIRIM"_s, 15)
                   .key({u"DEPOID"_s}));

    // Expected payments (ALACAK) and collections (BORC) by due date.
    r.addTable(Table(u"PLAN"_s)
                   .autoId(u"PLANID"_s)
                   .date(u"VADE"_s)
                   .text(u"KKODU"_s, 25)
                   .integer(u"CARIID"_s)
                   .floating(u"BORC"_s)
                   .floating(u"ALACAK"_s)
                   .floating(u"DBORC"_s)
                   .floating(u"DALACAK"_s)
                   .text(u"ACIKLAMA"_s, 100)
                   .text(u"ACIKLAMA2"_s, 100)
                   .text(u"ACIKLAMA3"_s, 100)
                   .date(u"TARIH"_s)
                   .text(u"EK1"_s, 50)
                   .text(u"EK2"_s, 50)
                   .text(u"EK3"_s, 50)
                   .text(u"GRUP"_s, 20)
                   .text(u"ENO"_s, 15)
                   .integer(u"CEKID"_s)
                   .integer(u"CEKSENETID"_s)
                   .integer(u"FATID"_s)
                   .integer(u"TAMAMLANDI"_s)
                   .text(u"SKODU"_s, 10)
                   .boolean(u"ODENDI"_s)
                   .notNull()
                   .defaultSql(u"0"_s)
                   .index(u"IX_PLAN_VADE"_s, {u"VADE"_s}));

    // Invoices, stock cards and their companions, and the documents the movement views read.
    r.addTable(invoiceHeads());
    r.addTable(invoiceLines());
    r.addTable(stockCards());
    r.addTable(stockGroups());
    r.addTable(Table(u"BARKOD"_s)
                   .integer(u"BARKODID"_s)
                   .notNull()
                   .integer(u"STOKID"_s)
                   .text(u"ACIKLAMA"_s, 50)
                   .text(u"BARKOD"_s, 60)
                   .text(u"BIRIM"_s, 15)
                   .floating(u"ADET"_s)
                   .defaultSql(u"0"_s)
                   .key({u"BARKODID"_s})
                   .index(u"IX_BARKOD_BARKOD"_s, {u"BARKOD"_s})
                   .index(u"IX_BARKOD_STOKID"_s, {u"STOKID"_s}));
    r.addTable(Table(u"RECETE"_s)
                   .autoId(u"RECETEID"_s)
                   .integer(u"URUNID"_s)
                   .integer(u"STOKID"_s)
                   .floating(u"ORAN"_s)
                   .defaultSql(u"0"_s)
                   .floating(u"FIRE"_s)
                   .defaultSql(u"0"_s)
                   .index(u"IX_RECETE_URUNID"_s, {u"URUNID"_s}));
    {
        Table t(u"SDEPO"_s);
        t.autoId(u"SDEPOID"_s).integer(u"DEPOID"_s).integer(u"STOKID"_s);
        nums(t, {u"ASGARI"_s, u"OPTIMAL"_s, u"KADET"_s});
        t.date(u"TARIH"_s);
        nums(t, {u"DEVIR"_s, u"GIREN"_s, u"CIKAN"_s, u"BAKIYE"_s});
        t.index(u"IX_SDEPO_STOKID"_s, {u"STOKID"_s, u"DEPOID"_s});
        r.addTable(t);
    }
    r.addTable(cheques());
    r.addTable(Table(u"CEKISL"_s)
                   .integer(u"CEKISLID"_s)
                   .notNull()
                   .integer(u"CEKID"_s)
                   .integer(u"CEKBORDROID"_s)
                   .key({u"CEKISLID"_s})
                   .index(u"IX_CEKISL_CEKBORDROID"_s, {u"CEKBORDROID"_s})
                   .index(u"IX_CEKISL_CEKID"_s, {u"CEKID"_s}));
    r.addTable(chequeSlips());
    r.addTable(receipts());
    registerChequeSchemaSteps();
    registerChequeCardSchema();
    r.addTable(waybillHeads());
    r.addTable(waybillLines());
    r.addTable(slipHeads());
    r.addTable(slipLines());

    // The movements' second index now leads with the date as well (CARIISL itself is the
    // core's): a database made before gets it anew.
    r.addStep({30, u"Cari hareketlerin karşı hesap ve tarih indeksi"_s, [](SqlConnection &c) {
                   c.exec(u"DROP INDEX IF EXISTS "_s +
                          c.dialect().quoteIdentifier(u"IX_CARIISL_CARIID2"_s));
                   SchemaBuilder::ensureIndexes(c, u"CARIISL"_s, SchemaRegistry::instance());
               }});

    // The function lives in the schema the core makes; a program that registers this
    // schema first makes it here.
    r.addServerPrelude(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
    r.addServerPrelude(u"CREATE OR REPLACE FUNCTION dbo.omk_cariisl_no_delete() RETURNS trigger "
                       "LANGUAGE plpgsql AS $$\n"
                       "BEGIN\n"
                       "  IF (SELECT COUNT(*) FROM deleted_rows) > 10 THEN\n"
                       "    RAISE EXCEPTION '"_s +
                       kTooManyMovementsDeleted +
                       u"';\n"
                       "  END IF;\n"
                       "  RETURN NULL;\n"
                       "END $$"_s);
    r.addView(cariIslem());
    CariBalance::SetSourceSql(&cariBalanceSql);
    CariBalance::SetSourceByAccountSql(&cariBalancesSql);
    r.addView(stokIsl());
    {
        ViewDef v;
        v.name = u"CARI"_s;
        v.fileSql = v.serverSql = u"SELECT * FROM OMK_CARI"_s;
        r.addView(v);
    }

    static bool guarded = false;
    if (!guarded) {
        guarded = true;
        SqlConnection::addStatementGuard(guardMovementDeletes);
    }
    registerAccountsSchema();
    registerInvoiceSchema();
    registerCommercialServiceSchema();
    registerWarehouseSchema();
    registerQuoteSchema();
    registerPhoneBookSchema();
    registerSalesSchema();
    registerSpaSchema();
    registerStudentSchema();
}
