/*
 * Describes the student tables to the schema registry: the wide register OGRENCI and two small
 * tables that refer to a student through OGRENCIID. The register's columns come from two constant
 * arrays, which registerStudentSchema walks, using the parent array once for each prefix; the
 * small tables are built in chained calls. The student form binds its editors to these same column
 * names as plain text, so a rename here has to be repeated there or the form no longer finds its
 * field.
 */
#include "StudentSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

// One column of the register as the table keeps it: names with blanks and Turkish letters
// stand here once, and every statement quotes them through the dialect from this table.
struct StudentColumn
{
    // Has to be read with fromUtf8, because names such as "Geldiği Okul" and "Düsünceler" hold
    // letters outside ASCII.
    const char *name; // UTF-8
    ColumnType type;
    // The length of a text column. Entries of the other types leave it out and pass 0 on to the
    // table.
    int size = 0;
};

// Short names that keep each entry of the arrays below on one line; the rarer types are written
// out in full.
constexpr ColumnType kText = ColumnType::Text;
constexpr ColumnType kDate = ColumnType::Date;
constexpr ColumnType kNumber = ColumnType::Float;
constexpr ColumnType kFlag = ColumnType::Boolean;

// Columns are added in this order, after the key OGRENCIID. Identity, telephone and postal numbers
// are text, so a postal code such as 01234 keeps its leading zero. The guardian's columns are
// written out here instead of sharing the parents' array, because they differ from it:
// Veli_CepTelefon against Cep_Telefon, and 50 characters for Veli_Ev_Adresi against 80 for a
// parent's Ev_Adresi.
const StudentColumn kStudentColumns[] = {
    // card
    {"CARIID", ColumnType::Integer},
    {"KartNo", kText, 25},
    {"KartBas", kDate},
    {"KartSon", kDate},
    {"GunlukMax", kNumber},
    {"indirimOrani", ColumnType::SmallInt},
    {"KrediLimiti", kNumber},
    {"IADEALABIL", kFlag},
    {"HI1", kFlag},
    {"HI2", kFlag},
    {"HI3", kFlag},
    {"HI4", kFlag},
    {"HI5", kFlag},
    {"YemekhaneBas", kDate},
    {"YemekhaneSon", kDate},
    {"Fotograf", ColumnType::Blob},
    // a salted hash, never the password itself: wide enough for the hash's text
    {"Sifre", kText, 128},
    // school
    {"Numarasi", kText, 15},
    {"Adi", kText, 25},
    {"Soyadi", kText, 25},
    {"Sinif", kText, 15},
    {"Okul", kText, 50},
    {"Bolumu", kText, 25},
    {"Seviye", kText, 25},
    {"SeviyeAtlatma", kText, 25},
    {"Secmeli_Ders", kText, 15},
    {"YabanciDil", kText, 15},
    {"Kayit_Tarih", kDate},
    {"Ayrilis_Tarih", kDate},
    {"Nakildurumu", kText, 15},
    {"Geldiği Okul", kText, 25},
    {"Geldigi_Belge", kText, 25},
    {"Geldigi_Okul_No", kText, 15},
    {"Geldigi_Tarih", kDate},
    {"Geldigi_Sayi", kText, 15},
    {"GeldigiOkulSinif", kText, 25},
    {"Gittigi_Okul", kText, 25},
    {"Gittigi_Belge", kText, 25},
    {"Gittigi_Tarih", kDate},
    {"Gittigi_Sayi", kText, 15},
    {"Gittigi_OkuldakiNo", kText, 15},
    {"Mezun_Kod", kText, 25},
    {"Mezun_Okul", kText, 50},
    {"Mezun_Tarih", kText, 25},
    {"Mezun_Sehirkoy", kText, 50},
    {"Davranis_Bilgisi", kText, 100},
    {"Davranis_Notu1", kText, 5},
    {"Davranis_Notu2", kText, 5},
    {"Egitsel_Kol", kText, 25},
    {"Tarama_Tarih1", kDate},
    {"Tarama_Tarih2", kDate},
    {"Tarama_Tarih3", kDate},
    {"Tarama_Tarih4", kDate},
    {"Burslu", kText, 15},
    {"Yatili", kText, 15},
    {"Yemek", kText, 15},
    {"Servis", kText, 15},
    {"Tasimali", kText, 15},
    {"Tasimali_OkulAdi", kText, 25},
    {"Gunduzlu", kText, 10},
    {"Kategori", kText, 15},
    {"Spor_Dali", kText, 50},
    {"Terfi", kText, 25},
    {"Terfi_Tarihi", kDate},
    {"Onceki_Ozursuz", kText, 25},
    {"Onceki_Ozurlu", kText, 25},
    {"ozel_kayit_yenileme", kText, 25},
    {"ozel_kayit_yenileme_", kText, 25},
    {"Kimlik_Parasi", kText, 25},
    {"Gonderilen_Belge", kText, 25},
    {"istenilen_TarihNo", kText, 25},
    {"gonderilen_TarihNo", kText, 25},
    {"alinan_TarihNo", kText, 25},
    {"BankaNo", kText, 25},
    {"Düsünceler", kText, 255},
    // identity register
    {"TCKimlik No", kText, 11},
    {"Baba Adi", kText, 25},
    {"Ana Adi", kText, 25},
    {"Dogum Yeri", kText, 25},
    {"Dogum Tarihi", kDate},
    {"Cinsiyet", kText, 5},
    {"Nufus_Medeni_Hali", kText, 10},
    {"Nufus_Kan_grubu", kText, 10},
    {"Nufus_Uyrugu", kText, 5},
    {"Dini", kText, 15},
    {"Ili", kText, 25},
    {"Ilcesi", kText, 25},
    {"Mahalle_Koy", kText, 25},
    {"Cilt", kText, 10},
    {"Sira No", kText, 15},
    {"Aile_Sira_No", kText, 10},
    {"Verildigi_Yer", kText, 25},
    {"Verilis_Nedeni", kText, 25},
    {"Kayit_No", kText, 15},
    {"Seri_No", kText, 15},
    {"Verilis_Tarihi", kDate},
    {"Askerlik_Subesi", kText, 25},
    // address and health
    {"Adres", kText, 50},
    {"Adres_PostaKodu", kText, 5},
    {"Semt", kText, 15},
    {"Il", kText, 15},
    {"Telefon", kText, 20},
    {"CepTelefon", kText, 20},
    {"Email", kText, 50},
    {"Sehir_Ici_Isim", kText, 25},
    {"Sehir_Ici_Adres", kText, 80},
    {"Sehir_Ici_Tel", kText, 20},
    {"Sehir_Ici_CepTel", kText, 20},
    {"Sehir_Disi_Isim", kText, 25},
    {"Sehir_Disi_Adres", kText, 80},
    {"Sehir_Disi_Tel", kText, 20},
    {"Sehir_Disi_CepTel", kText, 20},
    {"Hastaligi", kText, 255},
    {"Kul_Ilac", kText, 255},
    // guardian
    {"Veli_Adi", kText, 25},
    {"Veli_Soyadi", kText, 25},
    {"Veli_Yakinlik", kText, 15},
    {"Veli_Isi", kText, 25},
    {"VeliTuru", kText, 25},
    {"Veli TCKimlik No", kText, 11},
    {"Veli_Ev_Adresi", kText, 50},
    {"Veli_EvAdres_PostaKo", kText, 5},
    {"Veli_Ev_Telefon", kText, 20},
    {"Veli_Is_Adresi", kText, 50},
    {"Veli_IsAdres_PostaKo", kText, 5},
    {"Veli_Is_Telefon", kText, 20},
    {"Veli_CepTelefon", kText, 20},
    {"Veli_Fax", kText, 20},
    {"Veli_Email", kText, 25},
    {"Veli_Gelir_Duzeyi", kNumber},
    {"Veli_Egitim_Durumu", kText, 25},
    {"Baba TCKimlik No", kText, 11},
    {"Anne TCKimlik No", kText, 11},
    // family
    {"AnneBaba_Ayri", kText, 10},
    {"Kardes_Sayisi", kText, 2},
    {"Kacinci_Cocuk", kText, 2},
    {"Okulda_Okuyan_Kardes", kText, 2},
};

// The father's and the mother's columns: one set, each name after its prefix.
const StudentColumn kParentColumns[] = {
    {"Adi", kText, 25},
    {"Soyadi", kText, 25},
    {"Ev_Adresi", kText, 80},
    {"EvAdres_PostaKo", kText, 5},
    {"Ev_Telefon", kText, 20},
    {"Is_Adresi", kText, 80},
    {"IsAdres_PostaKo", kText, 5},
    {"Is_Telefon", kText, 20},
    {"Cep_Telefon", kText, 20},
    {"Fax", kText, 20},
    {"Email", kText, 50},
    {"Meslek", kText, 25},
    {"saglik", kText, 25},
    {"Gelir_Duzeyi", kNumber},
    {"Egitim_Durumu", kText, 25},
};

} // namespace

void registerStudentSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    Table students(u"OGRENCI"_s);
    // The key the two tables below repeat as a plain integer column.
    students.autoId(u"OGRENCIID"_s);
    // Each call changes students itself and its result is dropped, so the columns gather in this
    // one object until it is handed to the registry.
    for (const StudentColumn &c : kStudentColumns)
        students.column(QString::fromUtf8(c.name), c.type, c.size);
    // The 15 parent columns become 30, all of the father's before the mother's. "Baba_" with "Adi"
    // gives "Baba_Adi", a different column from "Baba Adi" with a blank in the identity part
    // above; the two must not be merged or confused.
    for (const char *prefix : {"Baba_", "Anne_"})
        for (const StudentColumn &c : kParentColumns)
            students.column(QLatin1String(prefix) + QString::fromUtf8(c.name), c.type, c.size);
    // Indexed by CARIID so that a student can be found from the account. The table is registered
    // only now, with its columns complete.
    r.addTable(students.index(u"IX_OGRENCI_CARIID"_s, {u"CARIID"_s}));

    // Student first and date second in the index: it serves the form's query, which filters on one
    // OGRENCIID and sorts by TARIH.
    r.addTable(Table(u"YEMEKHANE"_s)
                   .autoId(u"YDETAYID"_s)
                   .integer(u"OGRENCIID"_s)
                   .date(u"TARIH"_s)
                   .index(u"IX_YEMEKHANE_OGRENCIID"_s, {u"OGRENCIID"_s, u"TARIH"_s}));
    // One row pairs a student with a product; YUSTOKID holds the product's STOKID, from which the
    // form looks up code and name.
    r.addTable(Table(u"YASAKLIURUN"_s)
                   .autoId(u"YUID"_s)
                   .integer(u"OGRENCIID"_s)
                   .integer(u"YUSTOKID"_s)
                   .index(u"IX_YASAKLIURUN_OGRENCIID"_s, {u"OGRENCIID"_s}));
}
