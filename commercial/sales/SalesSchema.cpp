/*
 * Declares the tables of the sales windows to the schema registry: firms and contacts, small pick
 * lists, the tracking record with its meetings, offers and contracts, and the priced products.
 * Tables are built by chained calls in which modifiers such as notNull and defaultSql follow the
 * column they belong to. Two helpers cover the repeated shapes, the contact columns and the pick
 * lists. Tables refer to one another through plain integer id columns, with no foreign keys
 * declared here, so the windows themselves keep the ids consistent.
 */
#include "SalesSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

// The address and phone columns a parent firm and a firm share.
Table &salesContactColumns(Table &t)
{
    // Adds to the table it is given and returns that same table, so a caller can go on chaining or
    // keep using its own variable.
    return t.text(u"ADRES"_s, 250)
        .text(u"SEHIR"_s, 20)
        .text(u"ULKE"_s, 20)
        .text(u"TEL1"_s, 25)
        .text(u"TEL2"_s, 25)
        .text(u"FAX"_s, 25)
        .text(u"GSM"_s, 25)
        .text(u"EMAIL"_s, 50)
        .text(u"WEB"_s, 50);
}

// A small list kept in the generic list window; a picker takes its first column, so the
// list's first column is what the picking field stores.
Table salesList(const QString &name, const QStringList &columns)
{
    // Each column is a text of 50 and no key is declared. For STRAKIP this gives RAKIPKODU and
    // UNVANI, and a picker would store RAKIPKODU; swapping the two would change what gets stored.
    Table t(name);
    for (const QString &c : columns)
        t.text(c, 50);
    return t;
}

} // namespace

void registerSalesSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Keys are the first columns, drawn from the table's counter on insert.
    Table parent(u"STANAFIRMA"_s);
    // The integer id has to stay the first column: the picker in the tracking window stores the
    // first column as ANAFIRMAID. The same holds for FIRMAID in STFIRMA.
    parent.integer(u"ANAFIRMAID"_s).notNull().text(u"UNVANI"_s, 100);
    r.addTable(salesContactColumns(parent).key({u"ANAFIRMAID"_s}));

    Table firm(u"STFIRMA"_s);
    firm.integer(u"FIRMAID"_s).notNull().text(u"UNVANI"_s, 100);
    // The chain changes `firm` in place, so its result can be dropped and `firm` itself registered
    // afterwards.
    salesContactColumns(firm)
        .text(u"BOLGE"_s, 50)
        .text(u"MARKET"_s, 50)
        .floating(u"HCIRO"_s)
        .text(u"CSARTLARI"_s, 250)
        .boolean(u"TDURUM"_s)
        .text(u"GRUPKODU"_s, 25)
        .floating(u"INDURUN"_s)
        .floating(u"INDODA"_s)
        .key({u"FIRMAID"_s});
    r.addTable(firm);

    Table person(u"STYETKILI"_s);
    // AKTIF is an integer with default 1, so a person inserted without a value counts as active.
    // FIRMAID has no notNull, so a contact may exist without a firm.
    person.integer(u"YETKILIID"_s)
        .notNull()
        .text(u"ADI"_s, 50)
        .text(u"SOYADI"_s, 50)
        .integer(u"FIRMAID"_s)
        .text(u"DEPARTMAN"_s, 15)
        .text(u"UNVANI"_s, 15)
        .text(u"GOREVI"_s, 50)
        .text(u"HITAP"_s, 15)
        .text(u"ADRES"_s, 250)
        .text(u"SEHIR"_s, 20)
        .text(u"ULKE"_s, 20)
        .text(u"TEL1"_s, 25)
        .text(u"TEL2"_s, 25)
        .text(u"DAHILI"_s, 8)
        .text(u"FAX"_s, 25)
        .text(u"GSM"_s, 25)
        .text(u"EMAIL"_s, 50)
        .text(u"EMAIL2"_s, 50)
        .integer(u"AKTIF"_s)
        .defaultSql(u"1"_s)
        .integer(u"KARARGUCU"_s)
        .text(u"URUNILGISI"_s, 50)
        .text(u"ACTIONCODE"_s, 50)
        .date(u"YASGUNU"_s)
        .text(u"MARKET"_s, 50);
    for (const char *extra : {"EK1", "EK2", "EK3", "EK4", "EK5"})
        person.text(QLatin1String(extra), 50);
    // The index serves the tracking window, which filters persons by FIRMAID whenever its person
    // field gets the focus.
    person.key({u"YETKILIID"_s}).index(u"IX_STYETKILI_FIRMAID"_s, {u"FIRMAID"_s});
    r.addTable(person);

    // Not built by salesList, because tracking records and meetings store the representative's
    // integer id and look up the name, while the lists below are stored as text.
    r.addTable(Table(u"STSTEMSILCI"_s)
                   .integer(u"STEMSILCIID"_s)
                   .notNull()
                   .text(u"ADSOYAD"_s, 50)
                   .key({u"STEMSILCIID"_s}));
    r.addTable(salesList(u"STMARKET"_s, {u"MARKET"_s}));
    r.addTable(salesList(u"STKAYNAK"_s, {u"KAYNAK"_s}));
    r.addTable(salesList(u"STRAKIP"_s, {u"RAKIPKODU"_s, u"UNVANI"_s}));
    r.addTable(salesList(u"STURUN"_s, {u"URUNKODU"_s}));

    // The firm, person and representative are held as ids, but KAYNAK, MARKET, URUNGRUBU and
    // RAKIPLER hold copied text. Renaming an entry in a pick list therefore leaves existing
    // records as they were. The key is the one column that must have a value.
    r.addTable(Table(u"STSTAKIP"_s)
                   .integer(u"STAKIPID"_s)
                   .notNull()
                   .integer(u"ANAFIRMAID"_s)
                   .integer(u"FIRMAID"_s)
                   .integer(u"YETKILIID"_s)
                   .integer(u"STEMSILCIID"_s)
                   .text(u"URUNGRUBU"_s, 50)
                   .text(u"DURUM"_s, 10)
                   .text(u"PROJEADI"_s, 50)
                   .integer(u"TKNO"_s)
                   .text(u"ODA"_s, 10)
                   .text(u"KISI"_s, 10)
                   .date(u"REZBAS"_s)
                   .date(u"REZSON"_s)
                   .text(u"ULKE"_s, 15)
                   .date(u"BTARIH"_s)
                   .date(u"STARIH"_s)
                   .date(u"KARARTARIHI"_s)
                   .date(u"ENGECTARIH"_s)
                   .date(u"SONGORUSME"_s)
                   .date(u"TEKRARARA"_s)
                   .floating(u"PSTUTAR"_s)
                   .text(u"DOVIZ"_s, 15)
                   .text(u"KAYNAK"_s, 50)
                   .text(u"MARKET"_s, 50)
                   .integer(u"SGERC"_s)
                   .text(u"RAKIPLER"_s, 50)
                   .memo(u"ACIKLAMA"_s)
                   .memo(u"ACIKLAMA2"_s)
                   .key({u"STAKIPID"_s}));

    // Meetings held (RANDEVU 0) and appointments (RANDEVU 1) of a tracking record.
    r.addTable(Table(u"STGORUSME"_s)
                   .integer(u"GORUSMEID"_s)
                   .notNull()
                   .date(u"TARIH"_s)
                   .dateTime(u"SAAT"_s)
                   .integer(u"STEMSILCIID"_s)
                   .integer(u"YETKILIID"_s)
                   .integer(u"STAKIPID"_s)
                   .text(u"YER"_s, 50)
                   .text(u"TUR"_s, 50)
                   .memo(u"OZET"_s)
                   .boolean(u"RANDEVU"_s)
                   .defaultSql(u"0"_s)
                   .text(u"DURUM"_s, 10)
                   .key({u"GORUSMEID"_s})
                   .index(u"IX_STGORUSME_STAKIPID"_s, {u"STAKIPID"_s}));

    // DOSYAADI holds the path of the offer's file, which the tracking window opens on a
    // double-click. STAKIPID ties the offer to its tracking record.
    r.addTable(Table(u"STTEKLIF"_s)
                   .integer(u"TEKLIFID"_s)
                   .notNull()
                   .date(u"TARIH"_s)
                   .integer(u"YETKILIID"_s)
                   .text(u"ACIKLAMA"_s, 100)
                   .floating(u"TUTAR"_s)
                   .text(u"SONUC"_s, 50)
                   .text(u"ENO"_s, 50)
                   .text(u"DOSYAADI"_s, 255)
                   .integer(u"STAKIPID"_s)
                   .text(u"DURUM"_s, 10)
                   .key({u"TEKLIFID"_s}));

    // Has no SONUC or DURUM, unlike the offers, which is why the contracts grid shows fewer
    // columns than the offers grid.
    r.addTable(Table(u"STKONTRAT"_s)
                   .integer(u"KONTRATID"_s)
                   .notNull()
                   .date(u"TARIH"_s)
                   .integer(u"YETKILIID"_s)
                   .text(u"ACIKLAMA"_s, 100)
                   .floating(u"TUTAR"_s)
                   .text(u"ENO"_s, 50)
                   .text(u"DOSYAADI"_s, 255)
                   .integer(u"STAKIPID"_s)
                   .key({u"KONTRATID"_s}));

    // The products priced for banquets and their price rows per department.
    r.addTable(Table(u"URUN"_s)
                   .autoId(u"URUNID"_s)
                   .text(u"KODU"_s, 25)
                   .text(u"ADI"_s, 100)
                   .floating(u"FIYAT"_s)
                   .text(u"DOVIZ"_s, 15));
    // URUN here holds a product's KODU, not its URUNID, so both columns are texts of 25 and must
    // stay comparable. One product may have several rows, one per department for instance.
    r.addTable(Table(u"UFIYAT"_s)
                   .autoId(u"UFIYATID"_s)
                   .text(u"URUN"_s, 25)
                   .integer(u"DEPART"_s)
                   .floating(u"FIYAT"_s)
                   .index(u"IX_UFIYAT_URUN"_s, {u"URUN"_s}));
}
