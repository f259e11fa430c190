/*
 * Describes the fixed-asset tables and the view VW_DEMIRBAS to the schema registry.
 * registerAssetSchema adds the card table from cards(), then the tables around it, and last the
 * view, whose amount columns assetAmountColumns writes once for each database dialect. Other code
 * depends on these definitions: ApplyTransfer copies a card by walking the registered DEMKART
 * columns, and returns and losses copy card texts into their own tables, so names and widths have
 * to agree.
 */
#include "AssetSchema.h"

#include "db/Schema.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

// A lookup table: its id first, then text columns of the given sizes.
TableDef lookup(const QString &name, const QString &id, const QList<QPair<QString, int>> &texts)
{
    // Only the id is not a text, so tables with dates, numbers or an index are built out in full
    // in registerAssetSchema.
    Table t(name);
    t.autoId(id);
    for (const auto &[column, size] : texts)
        t.text(column, size);
    return t;
}

// KODU is 61 wide to hold a group code of up to 50, a dash and an EKKOD of up to 10. Each
// defaultSql belongs to the column named just before it.
TableDef cards()
{
    Table t(u"DEMKART"_s);
    t.autoId(u"DEMKARTID"_s)
        .integer(u"GRUPID"_s)
        .text(u"EKKOD"_s, 10)
        .text(u"KODU"_s, 61)
        .text(u"BARKODU"_s, 25)
        .text(u"ADI"_s, 100)
        .text(u"MARKA"_s, 50)
        .text(u"MODEL"_s, 50)
        .text(u"URETICI"_s, 50)
        .text(u"SERINO"_s, 50)
        .text(u"FIRMAURUNKODU"_s, 50)
        .text(u"BIRIM"_s, 10)
        .floating(u"MIKTAR"_s)
        .floating(u"FMIKTAR"_s)
        .floating(u"ADET"_s)
        .boolean(u"TESVIKLI"_s)
        .defaultSql(u"0"_s)
        .text(u"SATICI"_s, 30)
        .text(u"FATURANO"_s, 15)
        .date(u"FATURATARIH"_s)
        .date(u"TESLIMTARIH"_s)
        .floating(u"DEGERI"_s)
        .floating(u"KDV"_s)
        .text(u"KDVTURU"_s, 1)
        .floating(u"OMRU"_s)
        .floating(u"AMORTISMAN"_s)
        .floating(u"GVDAMORTISMAN"_s)
        .floating(u"BRKAMORTISMAN"_s)
        .text(u"HTURU"_s, 10)
        .integer(u"TRFDURUMU"_s)
        .defaultSql(u"0"_s)
        .boolean(u"ONAYBEKLIYOR"_s)
        .defaultSql(u"0"_s)
        .text(u"AITOLDUGUSUBE"_s, 10)
        .integer(u"SIRKETID"_s)
        .integer(u"DEPARTID"_s)
        .integer(u"YERID"_s)
        .text(u"ZIMMETLENEN"_s, 80)
        .text(u"SAHIBI"_s, 80)
        .text(u"ACIKLAMA"_s, 250)
        .date(u"SONTRANS"_s)
        .date(u"TRFONAYTARIH"_s)
        .integer(u"TRFSUBEID"_s)
        .integer(u"TRFDEPARTID"_s)
        .integer(u"TRFYERID"_s)
        .text(u"TRFZIMMETLENEN"_s, 50)
        .text(u"TRFAKTIFSUBE"_s, 10)
        .date(u"TRFTARIH"_s)
        .text(u"TRFFATNO"_s, 15)
        .integer(u"SATFIRMAID"_s)
        .date(u"SATTARIH"_s)
        .floating(u"SATTUTAR"_s)
        .text(u"SATFATNO"_s, 15)
        .date(u"IADETARIH"_s)
        .date(u"ZAYIITARIH"_s)
        .text(u"MUHDEMIRBAS"_s, 50)
        .text(u"MUHAMORTISMAN"_s, 50)
        .text(u"MUHMALIYET"_s, 50)
        .text(u"MUHCARI"_s, 50)
        .text(u"MUH"_s, 1);
    // One single-character mark for each month, MUH1 to MUH12. The names must stay equal to those
    // AssetPosting::MonthMark gives.
    for (int month = 1; month <= 12; ++month)
        t.text(u"MUH"_s + QString::number(month), 1);
    // The first index suits searches by branch and state, like the one in ComputeAccumulated; the
    // second suits NextCardCode, which reads all cards of a group.
    t.bigInt(u"MUHFC"_s)
        .index(u"IX_DEMKART_SUBE"_s, {u"AITOLDUGUSUBE"_s, u"HTURU"_s})
        .index(u"IX_DEMKART_GRUP"_s, {u"GRUPID"_s});
    return t;
}

} // namespace

// The text k is the alias of the card table in the surrounding query. The expressions are nested
// in full because a SELECT list cannot refer to its own aliases. NULL amounts and rates count as
// 0.
QString assetAmountColumns(const SqlDialect &d, const QString &k)
{
    const auto col = [&k](const char *name) { return k + QLatin1Char('.') + QLatin1String(name); };
    const QString value = d.moneyRound(u"COALESCE(%1,0)"_s.arg(col("DEGERI")));
    const QString rate = u"COALESCE(%1,0)"_s.arg(col("KDV"));
    // Only 'D' means that the price includes VAT. Another value, or NULL, fails the comparison and
    // falls to the ELSE branch, where VAT is added on top.
    const QString included = u"%1 = 'D'"_s.arg(col("KDVTURU"));
    // Tested first in the VAT expression, so a card with this flag has a VAT of 0 whatever its
    // rate, and its net amount is the whole price.
    const QString incentive = u"COALESCE(%1,0) <> 0"_s.arg(col("TESVIKLI"));
    // VAT of a price that includes it is taken out of the price; the rest is the net amount,
    // so net + VAT is the price to the kuruş.
    const QString vat = u"(CASE WHEN %1 THEN 0 WHEN %2 THEN %3 ELSE %4 END)"_s.arg(
        incentive, included,
        d.moneyRound(u"COALESCE(%1,0) * %2 / (100.0 + %2)"_s.arg(col("DEGERI"), rate)),
        d.moneyRound(u"COALESCE(%1,0) * %2 / 100.0"_s.arg(col("DEGERI"), rate)));
    // 1180 including 18 percent gives a VAT of 1180 * 18 / 118 = 180 and a net of 1000. For a
    // price of 100 the VAT rounds to 15.25 and the net is 84.75; rounding the net separately could
    // leave the sum off by a kuruş.
    const QString net = u"(CASE WHEN %1 THEN %2 - %3 ELSE %2 END)"_s.arg(included, value, vat);
    const QString accumulated = d.moneyRound(u"COALESCE(%1,0)"_s.arg(col("BRKAMORTISMAN")));
    const QString sold = d.moneyRound(u"COALESCE(%1,0)"_s.arg(col("SATTUTAR")));
    // A value of 1000 with 400 accumulated leaves 600. Sold for 700, FARKTUTAR is 100; sold for
    // 500, it is -100, so the sign tells a gain from a loss.
    const QString book = u"(%1 - %2)"_s.arg(value, accumulated);
    // The view puts these beside K.*, so an alias must not repeat the name of a DEMKART column.
    return QStringList{net + u" AS TUTAR"_s,
                       vat + u" AS KDVTUTAR"_s,
                       u"(%1 + %2) AS SATICITUTAR"_s.arg(net, vat),
                       value + u" AS YENIDEGER"_s,
                       book + u" AS TRFTUTAR"_s,
                       u"(%1 - %2) AS FARKTUTAR"_s.arg(sold, book),
                       sold + u" AS YUZYIRMIGIDECEK"_s,
                       accumulated + u" AS BRKTUTAR"_s}
        .join(u", "_s);
}

void registerAssetSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // DEMKART stands for the whole set: once it is registered, a further call adds nothing,
    // neither tables nor view.
    if (r.table(u"DEMKART"_s))
        return;
    r.addTable(cards());
    // DEMGRUPKODU is the front part of the card codes made by NextCardCode.
    r.addTable(Table(u"DEMGRUP"_s)
                   .autoId(u"DEMGRUPID"_s)
                   .text(u"DEMGRUPKODU"_s, 50)
                   .text(u"DEMGRUPADI"_s, 50)
                   .text(u"ACIKLAMA"_s, 100)
                   .integer(u"TURID"_s)
                   .floating(u"OMRU"_s)
                   .text(u"BRKMUHKODU"_s, 50)
                   .text(u"MLYTMUHKODU"_s, 50));
    r.addTable(lookup(u"DEMTUR"_s, u"TURID"_s, {{u"TURKODU"_s, 50}, {u"TURADI"_s, 150}}));
    r.addTable(lookup(u"DEMSUBE"_s, u"SUBEID"_s,
                      {{u"SUBEADI"_s, 50}, {u"YETKILI"_s, 50}, {u"TEL"_s, 30}}));
    r.addTable(lookup(u"DEMDEPART"_s, u"DEPARTID"_s,
                      {{u"DEPARTADI"_s, 50}, {u"YETKILI"_s, 15}, {u"ACIKLAMA"_s, 50}}));
    r.addTable(lookup(u"DEMYER"_s, u"YERID"_s,
                      {{u"YERADI"_s, 50}, {u"YETKILI"_s, 15}, {u"ACIKLAMA"_s, 50}}));
    // Serves both sides of a trade: a card names its supplier by UNVANI but its buyer by
    // DEMSATICIID, and the view takes MUHSATICI for the one and MUHALICI for the other.
    r.addTable(lookup(u"DEMSATICI"_s, u"DEMSATICIID"_s,
                      {{u"UNVANI"_s, 100},
                       {u"ADRESI"_s, 200},
                       {u"TEL"_s, 30},
                       {u"FAX"_s, 30},
                       {u"GSM"_s, 30},
                       {u"SERVISTEL"_s, 30},
                       {u"WEBSITE"_s, 50},
                       {u"EMAIL"_s, 50},
                       {u"YETKILI"_s, 50},
                       {u"VD"_s, 50},
                       {u"VDNO"_s, 30},
                       {u"NOTLAR"_s, 100},
                       {u"MUHSATICI"_s, 50},
                       {u"MUHALICI"_s, 50}}));
    r.addTable(Table(u"DEMGECMIS"_s)
                   .autoId(u"GECMISID"_s)
                   .integer(u"DEMKARTID"_s)
                   .date(u"TARIHBAS"_s)
                   .date(u"TARIHSON"_s)
                   .integer(u"YERID"_s)
                   .text(u"SORUMLU"_s, 50)
                   .text(u"NOTLAR"_s, 200)
                   .index(u"IX_DEMGECMIS_KART"_s, {u"DEMKARTID"_s}));
    r.addTable(Table(u"DEMSOZ"_s)
                   .autoId(u"SOZID"_s)
                   .date(u"TARIHBAS"_s)
                   .date(u"TARIHSON"_s)
                   .integer(u"SATICIID"_s)
                   .text(u"TURU"_s, 15)
                   .floating(u"BEDELI"_s)
                   .text(u"ODEMESEKLI"_s, 15)
                   .text(u"YETKILI"_s, 50)
                   .text(u"KAPSAMI"_s, 200)
                   .text(u"NOTLAR"_s, 200)
                   .integer(u"NOTU"_s));
    r.addTable(Table(u"DEMSOZKALEM"_s)
                   .autoId(u"SOZKALEMID"_s)
                   .integer(u"SOZID"_s)
                   .integer(u"DEMKARTID"_s)
                   .index(u"IX_DEMSOZKALEM_SOZ"_s, {u"SOZID"_s}));
    // SORUMLU and NOTLAR are as wide as ZIMMETLENEN and ACIKLAMA in DEMKART, from which a loss
    // fills them directly; widening one side means widening the other.
    r.addTable(Table(u"DEMKAYIP"_s)
                   .autoId(u"DEMKAYIPID"_s)
                   .date(u"TARIH"_s)
                   .integer(u"DEMKARTID"_s)
                   .text(u"SORUMLU"_s, 80)
                   .integer(u"YERID"_s)
                   .text(u"NOTLAR"_s, 250)
                   .text(u"KYPSUBESI"_s, 10)
                   .floating(u"MIKTAR"_s));
    // ApplyTransfer takes the new place from the columns ending in 2 and does not read those
    // ending in 1.
    r.addTable(Table(u"DEMTRANS"_s)
                   .autoId(u"DEMTRANSID"_s)
                   .date(u"TARIH"_s)
                   .money(u"MIKTAR"_s)
                   .text(u"ACIKLAMA"_s, 255)
                   .integer(u"DEMKARTID"_s)
                   .integer(u"SIRKETID1"_s)
                   .integer(u"DEPARTID1"_s)
                   .integer(u"YERID1"_s)
                   .text(u"ZIMMETLENEN1"_s, 80)
                   .integer(u"SIRKETID2"_s)
                   .integer(u"DEPARTID2"_s)
                   .integer(u"YERID2"_s)
                   .text(u"ZIMMETLENEN2"_s, 80)
                   .text(u"YETKILI"_s, 50)
                   .dateTime(u"KTARIH"_s)
                   .index(u"IX_DEMTRANS_KART"_s, {u"DEMKARTID"_s}));
    // ONAY starts at 0 and ApproveSale sets it to 1, after which the row is refused. ESKISUBESI is
    // compared with the card's AITOLDUGUSUBE, hence the same width.
    r.addTable(Table(u"DEMSTS"_s)
                   .autoId(u"DEMSATISID"_s)
                   .integer(u"DEMKARTID"_s)
                   .integer(u"SATICIID"_s)
                   .floating(u"TUTAR"_s)
                   .date(u"TARIH"_s)
                   .text(u"FATNO"_s, 15)
                   .text(u"YETKILI"_s, 50)
                   .text(u"ACIKLAMA"_s, 250)
                   .text(u"SATANSUBE"_s, 10)
                   .text(u"ESKISUBESI"_s, 10)
                   .boolean(u"ONAY"_s)
                   .defaultSql(u"0"_s));
    // MIKTAR is the quantity left on the card after the split, which is the part returned.
    r.addTable(Table(u"DEMIADE"_s)
                   .autoId(u"DEMIADEID"_s)
                   .integer(u"DEMKARTID"_s)
                   .text(u"SATICI"_s, 100)
                   .text(u"IADESUBE"_s, 10)
                   .date(u"TARIH"_s)
                   .floating(u"MIKTAR"_s));
    // What one month's depreciation posting added to each card, so that its undo takes back
    // exactly that. The month marks MUH1..MUH12 carry no year; neither does AY.
    r.addTable(Table(u"DEMAMORT"_s)
                   .autoId(u"DEMAMORTID"_s)
                   .integer(u"DEMKARTID"_s)
                   .smallInt(u"AY"_s)
                   .bigInt(u"FISCOUNTER"_s)
                   .floating(u"TUTAR"_s)
                   .index(u"IX_DEMAMORT_KART"_s, {u"DEMKARTID"_s, u"AY"_s})
                   .index(u"IX_DEMAMORT_FIS"_s, {u"FISCOUNTER"_s}));

    // The card with its group's account codes, the supplier's and the buyer's account codes
    // and the posting amounts.
    const QString select =
        u"SELECT K.*, G.DEMGRUPKODU AS DEMGRUPKODU, G.BRKMUHKODU AS BRKMUHKODU, "
        "G.MLYTMUHKODU AS MLYTMUHKODU, "
        "(SELECT MAX(S.MUHSATICI) FROM DEMSATICI S WHERE S.UNVANI = K.SATICI) AS MUHSATICI, "
        "(SELECT MAX(A.MUHALICI) FROM DEMSATICI A WHERE A.DEMSATICIID = K.SATFIRMAID) AS MUHALICI, "
        "%1 FROM DEMKART K LEFT JOIN DEMGRUP G ON G.DEMGRUPID = K.GRUPID"_s;
    // The LEFT JOIN keeps cards without a group, with NULL codes. The MAX subqueries yield one
    // value each, where joining two suppliers of the same name would list the card twice and
    // double its amounts.
    ViewDef v;
    v.name = u"VW_DEMIRBAS"_s;
    // The two texts differ only in what each dialect makes of the amount columns.
    v.fileSql = select.arg(assetAmountColumns(SqlDialect::forKind(DbKind::File), u"K"_s));
    v.serverSql = select.arg(assetAmountColumns(SqlDialect::forKind(DbKind::Server), u"K"_s));
    r.addView(v);
}
