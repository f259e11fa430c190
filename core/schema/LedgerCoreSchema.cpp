#include "LedgerCoreSchema.h"

#include "db/Schema.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace {

const SqlDialect &fileKind()
{
    return SqlDialect::forKind(DbKind::File);
}
const SqlDialect &serverKind()
{
    return SqlDialect::forKind(DbKind::Server);
}

// An index of the lines led by the given columns and followed by every amount they are summed
// by.
QStringList amountIndex(QStringList leading)
{
    return leading << u"BORC"_s << u"ALACAK"_s << u"DBORC"_s << u"DALACAK"_s << u"MBORC"_s
                   << u"MALACAK"_s;
}

// Voucher lines. Amounts default to 0 so that a writer that names only some of them leaves
// no empty amount behind (sums and balances then need no null handling).
TableDef voucherLines()
{
    return Table(u"HESAPISL"_s)
        .autoId(u"COUNTER"_s)
        .bigInt(u"FISCOUNTER"_s)
        .integer(u"HESAPID"_s)
        .text(u"ACIKLAMA"_s, 50)
        .money(u"BORC"_s)
        .defaultSql(u"0"_s)
        .money(u"ALACAK"_s)
        .defaultSql(u"0"_s)
        .money(u"DBORC"_s)
        .defaultSql(u"0"_s)
        .money(u"DALACAK"_s)
        .defaultSql(u"0"_s)
        .money(u"MBORC"_s)
        .defaultSql(u"0"_s)
        .money(u"MALACAK"_s)
        .defaultSql(u"0"_s)
        .text(u"MASMER"_s, 40)
        .text(u"OZELKOD"_s, 15)
        .money(u"KAPANAN"_s)
        .date(u"VADE"_s)
        .floating(u"KUR"_s)
        .text(u"YEVNO"_s, 10)
        .money(u"TLBORC"_s)
        .defaultSql(u"0"_s)
        .money(u"TLALACAK"_s)
        .defaultSql(u"0"_s)
        .integer(u"KAYITID"_s)
        .text(u"YETKILI"_s, 50)
        .integer(u"MASMERID"_s)
        .text(u"DEGISTIREN"_s, 50)
        // By voucher and by account, each with every amount: the balances of a branch or a
        // date range find the lines of each chosen head in the first, the balances of every
        // line and the ageing reports (which sum each account's lines many times over) read
        // the lines in account order in the second, and neither reads a line itself. A
        // voucher's lines, read without an order, come by the first in the order they were
        // written. KAPANAN stays out: the open-item matching rewrites it on every line of an
        // account.
        .index(u"IX_HESAPISL_FISTUTAR"_s,
               amountIndex({u"FISCOUNTER"_s, u"COUNTER"_s, u"HESAPID"_s}))
        .index(u"IX_HESAPISL_HESAPTUTARLAR"_s, amountIndex({u"HESAPID"_s, u"FISCOUNTER"_s}))
        .index(u"IX_HESAPISL_MASMERID"_s, {u"MASMERID"_s});
}

// Voucher heads; FISSIL has the same columns in the same order and the deletion date after
// them.
Table voucherHeads(const QString &name)
{
    Table t(name);
    t.bigInt(u"COUNTER"_s)
        .notNull()
        .date(u"TARIH"_s)
        .text(u"FISNO"_s, 10)
        .text(u"FISTURU"_s, 7)
        .integer(u"KASAID"_s)
        .text(u"ACIKLAMA"_s, 80)
        .money(u"BORC"_s)
        .defaultSql(u"0"_s)
        .money(u"ALACAK"_s)
        .defaultSql(u"0"_s)
        .text(u"BELGENO"_s, 10)
        .text(u"OZELKOD"_s, 15)
        .text(u"YETKILI"_s, 25)
        .money(u"DBORC"_s)
        .defaultSql(u"0"_s)
        .money(u"DALACAK"_s)
        .defaultSql(u"0"_s)
        .text(u"KULLANAN"_s, 10)
        .text(u"YEVNO"_s, 10)
        .text(u"SKODU"_s, 10)
        .text(u"DEGISTIREN"_s, 50);
    return t;
}

QString q(const SqlDialect &d, const QString &name)
{
    return d.quoteIdentifier(name);
}

// The line columns an INSTEAD OF trigger writes: every column of HESAPISL but its key.
QStringList lineColumns(const TableDef &lines)
{
    QStringList cols;
    for (const ColumnDef &c : lines.columns)
        if (c.type != ColumnType::AutoId)
            cols << c.name;
    return cols;
}

// A value of the inserted row: amounts with a default take it when the writer left them out.
QString insertedValue(const ColumnDef &c, const QString &rowName, const SqlDialect &d)
{
    const QString v = rowName + QLatin1Char('.') + q(d, c.name);
    return c.defaultSql.isEmpty() ? v : u"COALESCE(%1,%2)"_s.arg(v, c.defaultSql);
}

QString setList(const QStringList &cols, const SqlDialect &d)
{
    QStringList sets;
    for (const QString &c : cols)
        sets << u"%1 = NEW.%1"_s.arg(q(d, c));
    return sets.join(QLatin1Char(','));
}

// OMK_HESAPISL: the lines with the code of their account. Written through: an insert that
// leaves COUNTER empty (or 0, as datasets post an empty number) lets the table number the
// line; KODU is read-only.
ViewDef omkHesapIsl(const TableDef &lines)
{
    ViewDef v;
    v.name = u"OMK_HESAPISL"_s;
    const QString select =
        u"SELECT HESAPISL.*, HESAP.KODU AS KODU FROM HESAPISL LEFT JOIN HESAP ON HESAP.HESAPID = "
        "HESAPISL.HESAPID"_s;
    v.fileSql = select;
    v.serverSql = select;
    const QStringList cols = lineColumns(lines);

    {
        const SqlDialect &d = fileKind();
        QStringList names{q(d, u"COUNTER"_s)}, values{u"NULLIF(NEW.[COUNTER],0)"_s};
        for (const QString &c : cols) {
            names << q(d, c);
            values << insertedValue(*lines.column(c), u"NEW"_s, d);
        }
        v.fileAfter << u"CREATE TRIGGER [OMK_HESAPISL_INS] INSTEAD OF INSERT ON [OMK_HESAPISL] "
                       "BEGIN INSERT INTO [HESAPISL] (%1) VALUES (%2); END"_s.arg(
                           names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        v.fileAfter << u"CREATE TRIGGER [OMK_HESAPISL_UPD] INSTEAD OF UPDATE ON [OMK_HESAPISL] "
                       "BEGIN UPDATE [HESAPISL] SET %1 WHERE [COUNTER] = OLD.[COUNTER]; END"_s.arg(
                           setList(cols, d));
        v.fileAfter << u"CREATE TRIGGER [OMK_HESAPISL_DEL] INSTEAD OF DELETE ON [OMK_HESAPISL] "
                       "BEGIN DELETE FROM [HESAPISL] WHERE [COUNTER] = OLD.[COUNTER]; END"_s;
    }
    {
        const SqlDialect &d = serverKind();
        QStringList names, values;
        for (const QString &c : cols) {
            names << q(d, c);
            values << insertedValue(*lines.column(c), u"NEW"_s, d);
        }
        v.serverAfter
            << u"CREATE OR REPLACE FUNCTION dbo.omk_hesapisl_write() RETURNS trigger "
               "LANGUAGE plpgsql AS $$\n"
               "BEGIN\n"
               "  IF TG_OP = 'INSERT' THEN\n"
               "    IF NEW.counter IS NULL OR NEW.counter = 0 THEN\n"
               "      INSERT INTO hesapisl (%1) VALUES (%2) RETURNING counter INTO NEW.counter;\n"
               "    ELSE\n"
               "      INSERT INTO hesapisl (counter,%1) VALUES (NEW.counter,%2);\n"
               "    END IF;\n"
               "    RETURN NEW;\n"
               "  ELSIF TG_OP = 'UPDATE' THEN\n"
               "    UPDATE hesapisl SET %3 WHERE counter = OLD.counter;\n"
               "    RETURN NEW;\n"
               "  END IF;\n"
               "  DELETE FROM hesapisl WHERE counter = OLD.counter;\n"
               "  RETURN OLD;\n"
               "END $$"_s.arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                              setList(cols, d));
        v.serverAfter
            << u"CREATE TRIGGER omk_hesapisl_write INSTEAD OF INSERT OR UPDATE OR DELETE ON omk_hesapisl "
               "FOR EACH ROW EXECUTE FUNCTION dbo.omk_hesapisl_write()"_s;
    }
    return v;
}

// HESAPISL2 and HESAPISL3: the lines joined with their head and their account, as the
// open-item closing and the ageing reports read them (TARIH and SKODU are the head's). The
// line's own columns are written through.
ViewDef linesWithHeads(const QString &name)
{
    const QStringList lineCols{u"ACIKLAMA"_s, u"BORC"_s,    u"ALACAK"_s, u"DBORC"_s,   u"DALACAK"_s,
                               u"MBORC"_s,    u"MALACAK"_s, u"VADE"_s,   u"KAPANAN"_s, u"KUR"_s,
                               u"OZELKOD"_s,  u"MASMER"_s,  u"YEVNO"_s};
    QStringList select{u"HESAPISL.[COUNTER] AS [COUNTER]"_s,
                       u"HESAPISL.FISCOUNTER AS FISCOUNTER"_s,
                       u"HESAPISL.HESAPID AS HESAPID"_s,
                       u"HESAP.KODU AS KODU"_s,
                       u"HESAP.DOVTURU AS DOVTURU"_s,
                       u"FIS.TARIH AS TARIH"_s,
                       u"FIS.FISNO AS FISNO"_s,
                       u"FIS.FISTURU AS FISTURU"_s,
                       u"FIS.SKODU AS SKODU"_s};
    for (const QString &c : lineCols)
        select << u"HESAPISL.%1 AS %1"_s.arg(c);
    const QString text = u"SELECT %1 FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = "
                         "HESAPISL.FISCOUNTER INNER JOIN HESAP ON HESAP.HESAPID = "
                         "HESAPISL.HESAPID"_s.arg(select.join(u", "_s));
    ViewDef v;
    v.name = name;
    v.fileSql = text;
    v.serverSql = serverKind().adaptSql(text);
    v.fileAfter << u"CREATE TRIGGER [%1_UPD] INSTEAD OF UPDATE ON [%1] BEGIN UPDATE [HESAPISL] "
                   "SET %2 WHERE [COUNTER] = OLD.[COUNTER]; END"_s.arg(
                       name, setList(lineCols, fileKind()));
    v.serverAfter << u"CREATE OR REPLACE FUNCTION dbo.omk_lines_with_heads_write() RETURNS "
                     "trigger LANGUAGE plpgsql AS $$\n"
                     "BEGIN\n"
                     "  UPDATE hesapisl SET %1 WHERE counter = OLD.counter;\n"
                     "  RETURN NEW;\n"
                     "END $$"_s.arg(setList(lineCols, serverKind()));
    v.serverAfter << u"CREATE TRIGGER %1_write INSTEAD OF UPDATE ON %1 FOR EACH ROW EXECUTE "
                     "FUNCTION dbo.omk_lines_with_heads_write()"_s.arg(name.toLower());
    return v;
}

// CARIISLEM: one row per movement and side; the movement's counter side reads with debit
// and credit exchanged. Invoices, cheque slips and receipts join the view when their tables
// come.
ViewDef cariIslem()
{
    const QString common =
        u"I.TARIH AS TARIH, I.CARIISLID AS CARIISLID, I.VADE AS VADE, I.ACIKLAMA AS ACIKLAMA, "
        "I.EVRAKNO AS EVRAKNO, I.ISLTUR AS ISLTUR, %1, I.DOVIZ AS DOVIZ, I.FATCOUNTER AS FATCOUNTER, "
        "I.BORDROID AS BORDROID, I.KAPANAN AS KAPANAN, I.ODEMEID AS ODEMEID, I.SKODU AS SKODU, "
        "I.OZELKOD AS OZELKOD, I.DURUM AS DURUM, %2 AS ODENEN"_s;
    const QString first =
        u"SELECT I.CARIID AS CARIID, C.UNVANI AS CARIUNVANI, I.CARIID2 AS CARIID2, "
        "C2.UNVANI AS CARIUNVANI2, C.TIP AS CARITIP, "_s +
        common.arg(u"I.BORC AS BORC, I.ALACAK AS ALACAK, I.DBORC AS DBORC, "
                   "I.DALACAK AS DALACAK"_s,
                   u"%1"_s) +
        u" FROM CARIISL I INNER JOIN OMK_CARI C ON C.CARIID = I.CARIID LEFT JOIN "
        "OMK_CARI C2 ON C2.CARIID = I.CARIID2 WHERE I.CARIID <> 0"_s;
    const QString counter =
        u"SELECT I.CARIID2 AS CARIID, C2.UNVANI AS CARIUNVANI, I.CARIID AS CARIID2, "
        "C.UNVANI AS CARIUNVANI2, C2.TIP AS CARITIP, "_s +
        common.arg(u"I.ALACAK AS BORC, I.BORC AS ALACAK, I.DALACAK AS DBORC, "
                   "I.DBORC AS DALACAK"_s,
                   u"%1"_s) +
        u" FROM CARIISL I LEFT JOIN OMK_CARI C2 ON C2.CARIID = I.CARIID2 LEFT JOIN "
        "OMK_CARI C ON C.CARIID = I.CARIID WHERE I.CARIID2 IS NOT NULL AND I.CARIID2 <> 0"_s;
    const QString text = first + u" UNION ALL "_s + counter;
    ViewDef v;
    v.name = u"CARIISLEM"_s;
    // ODENEN is an amount on both sides of the union (the invoice rows carry their paid sum).
    v.fileSql = QString(text).replace(u"%1"_s, u"0.0"_s);
    v.serverSql = QString(text).replace(u"%1"_s, u"CAST(0 AS NUMERIC(19,4))"_s);
    return v;
}

} // namespace

QString NumericFisNo()
{
    return u"CAST(FISNO AS BIGINT)"_s;
}

QString NumericFisNoCondition()
{
    // Both engines' LTRIM with a set of characters: what remains of a number of digits is
    // empty. The column holds at most 10 characters, so the number fits.
    return u"FISNO <> '' AND LTRIM(FISNO, '0123456789') = ''"_s;
}

void registerLedgerCoreSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Besides the lists by date: the journal's last date (the journal-numbered heads only),
    // a number held in the branch, and the highest number of a kind, which every voucher
    // save asks for; on a year of vouchers each would otherwise read every head.
    r.addTable(
        voucherHeads(u"FIS"_s)
            .key({u"COUNTER"_s})
            .index(u"IX_FIS_TARIH"_s, {u"TARIH"_s, u"FISNO"_s})
            .index(u"IX_FIS_BELGENO"_s, {u"BELGENO"_s})
            .partialIndex(u"IX_FIS_YEVTARIH"_s, {u"TARIH"_s}, u"YEVNO IS NOT NULL AND YEVNO<>''"_s)
            .index(u"IX_FIS_FISNO"_s, {u"FISNO"_s, u"SKODU"_s})
            .index(u"IX_FIS_TURNO"_s, {u"FISTURU"_s, u"FISNO"_s, u"SKODU"_s})
            // The head's date and branch by its key: what a line's reader asks of its head.
            .index(u"IX_FIS_COUNTERTARIH"_s, {u"COUNTER"_s, u"TARIH"_s, u"SKODU"_s})
            // A branch's heads in journal-number order: the journal book of a year reads its
            // lines in that order without sorting them.
            .index(u"IX_FIS_SUBEYEVNO"_s, {u"SKODU"_s, u"YEVNO"_s, u"FISNO"_s, u"TARIH"_s})
            // The numeric maximum of the numbers: a posting asks it for every voucher it
            // writes, and "9999999" sorts above "10000000" in the text index.
            .expressionIndex(u"IX_FIS_SAYIFISNO"_s, {NumericFisNo()}, NumericFisNoCondition()));
    r.addStep({2, u"Fiş başlıklarının numara ve yevmiye indeksleri"_s, [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, u"FIS"_s, SchemaRegistry::instance());
               }});
    const TableDef lines = voucherLines();
    r.addTable(lines);
    r.addStep({210, u"Fiş satırlarının hesap ve tutar indeksi"_s, [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, u"HESAPISL"_s, SchemaRegistry::instance());
                   SchemaBuilder::ensureIndexes(c, u"FIS"_s, SchemaRegistry::instance());
                   // The account index the new one begins with.
                   c.exec(u"DROP INDEX IF EXISTS "_s +
                          c.dialect().quoteIdentifier(u"IX_HESAPISL_HESAPID"_s));
               }});
    r.addStep(
        {220, u"Fiş satırlarının fiş ve hesap indeksleri tutarlarıyla"_s, [](SqlConnection &c) {
             SchemaBuilder::ensureIndexes(c, u"HESAPISL"_s, SchemaRegistry::instance());
             // The narrower indexes the new ones begin with.
             for (const QString &old : {u"IX_HESAPISL_FISCOUNTER"_s, u"IX_HESAPISL_HESAPTUTAR"_s})
                 c.exec(u"DROP INDEX IF EXISTS "_s + c.dialect().quoteIdentifier(old));
             // The planner weighs the new indexes from this start on, not from the next close.
             c.exec(u"ANALYZE "_s + c.dialect().quoteIdentifier(u"HESAPISL"_s));
         }});
    r.addStep({260, u"Fiş başlıklarının şube ve yevmiye numarası indeksi"_s, [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, u"FIS"_s, SchemaRegistry::instance());
                   c.exec(u"ANALYZE "_s + c.dialect().quoteIdentifier(u"FIS"_s));
               }});
    // The settings table's step among these, whose registration every program and tool runs:
    // the highest step number is the schema's version wherever it is read.
    r.addStep({261, u"Ayar bölüm adları 50 karakter"_s, [](SqlConnection &c) {
                   SchemaBuilder::alterColumn(c, SchemaRegistry::instance(), u"CONFIG"_s,
                                              u"SECTIONSTR"_s);
               }});
    // The postings' table of the source rows they made vouchers of (ENTKAYNAK, registered
    // with the integration's tables): the start makes the table, the step carries older
    // companies to this version.
    r.addStep({262, u"Entegrasyonda muhasebeleştirilen kaynak kayıtlar"_s, nullptr});
    r.addStep({263, u"Fiş başlıklarının sayısal fiş numarası indeksi"_s, [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, u"FIS"_s, SchemaRegistry::instance());
               }});
    // Backups of deleted vouchers: a voucher may be deleted, restored and deleted again, so
    // the heads carry no key. The deletion date has a column of its own: OZELKOD keeps what
    // the voucher held (integrations mark their vouchers there).
    r.addTable(voucherHeads(u"FISSIL"_s)
                   .date(u"SILTARIH"_s)
                   .index(u"IX_FISSIL_COUNTER"_s, {u"COUNTER"_s}));
    r.addTable(Table(u"HESAPISLSIL"_s)
                   .autoId(u"HESAPISLSILID"_s)
                   .bigInt(u"FISCOUNTER"_s)
                   .integer(u"HESAPID"_s)
                   .text(u"ACIKLAMA"_s, 50)
                   .money(u"BORC"_s)
                   .money(u"ALACAK"_s)
                   .money(u"DBORC"_s)
                   .money(u"DALACAK"_s)
                   .money(u"MBORC"_s)
                   .money(u"MALACAK"_s)
                   .text(u"MASMER"_s, 40)
                   .text(u"OZELKOD"_s, 15)
                   .money(u"KAPANAN"_s)
                   .date(u"VADE"_s)
                   .floating(u"KUR"_s)
                   .text(u"YEVNO"_s, 10)
                   .money(u"TLBORC"_s)
                   .money(u"TLALACAK"_s)
                   .integer(u"KAYITID"_s)
                   // A line restored from the backup keeps its cost centre.
                   .integer(u"MASMERID"_s)
                   .index(u"IX_HESAPISLSIL_FISCOUNTER"_s, {u"FISCOUNTER"_s}));

    // Chart of accounts. An account is an end account until a sub-account is saved under it,
    // also when a writer names only its code and description.
    r.addTable(Table(u"HESAP"_s)
                   .integer(u"HESAPID"_s)
                   .notNull()
                   .text(u"KODU"_s, 40)
                   .text(u"ACIKLAMA"_s, 50)
                   .text(u"ACIKLAMA2"_s, 50)
                   .text(u"ACIKLAMA3"_s, 50)
                   .text(u"TIP"_s, 10)
                   .text(u"CSEKLI"_s, 7)
                   .text(u"OZELKOD"_s, 15)
                   .text(u"OZELKOD2"_s, 15)
                   .integer(u"MASMERID"_s)
                   .text(u"MIKBIRIM"_s, 15)
                   .text(u"DOVTURU"_s, 5)
                   .money(u"BORC"_s)
                   .money(u"ALACAK"_s)
                   .money(u"DBORC"_s)
                   .money(u"DALACAK"_s)
                   .money(u"MBORC"_s)
                   .money(u"MALACAK"_s)
                   .smallInt(u"SEVIYE"_s)
                   .text(u"EK1"_s, 30)
                   .text(u"EK2"_s, 30)
                   .text(u"EK3"_s, 30)
                   .text(u"EK4"_s, 30)
                   .text(u"KEBIR"_s, 3)
                   .integer(u"MGOSTERME"_s)
                   .smallInt(u"UCHESAP"_s)
                   .defaultSql(u"1"_s)
                   .text(u"SKODU"_s, 10)
                   .integer(u"SMASRAF"_s)
                   .key({u"HESAPID"_s})
                   .index(u"IX_HESAP_KODU"_s, {u"KODU"_s}));

    // Counterparties: customers, suppliers, cash boxes, banks and the other cards. The card
    // on file is kept protected, so its columns are wide enough for the protected form.
    r.addTable(Table(u"OMK_CARI"_s)
                   .integer(u"CARIID"_s)
                   .notNull()
                   .text(u"KODU"_s, 20)
                   .text(u"UNVANI"_s, 100)
                   .text(u"TIP"_s, 15)
                   .text(u"CGRUBU"_s, 15)
                   .text(u"GRUBU"_s, 10)
                   .text(u"STATUSU"_s, 15)
                   .text(u"KARTNO"_s, 25)
                   .text(u"ADRES1"_s, 50)
                   .text(u"ADRES2"_s, 50)
                   .text(u"SEHIR"_s, 20)
                   .text(u"PKODU"_s, 20)
                   .text(u"ULKE"_s, 20)
                   .text(u"VD"_s, 20)
                   .text(u"VDNO"_s, 20)
                   .text(u"TEL1"_s, 20)
                   .text(u"TEL2"_s, 20)
                   .text(u"FAX"_s, 20)
                   .text(u"GSM"_s, 20)
                   .text(u"EMAIL"_s, 50)
                   .text(u"WEB"_s, 50)
                   .text(u"YETKILI"_s, 50)
                   .text(u"GOREVI"_s, 15)
                   .smallInt(u"AFIYATNO"_s)
                   .integer(u"FKODU"_s)
                   .floating(u"STDIND"_s)
                   .floating(u"ALISIND"_s)
                   .integer(u"VADEGUN"_s)
                   .floating(u"GFAIZ"_s)
                   .money(u"KLIMITI"_s)
                   .integer(u"SATISTID"_s)
                   .text(u"SATISTEMSIL"_s, 15)
                   .integer(u"HESAPID"_s)
                   .text(u"DOVIZ"_s, 5)
                   .text(u"GKODU"_s, 10)
                   .text(u"KREDIKARTNO"_s, 160)
                   .text(u"KKSAHIBI"_s, 160)
                   .text(u"KKSGECTRHAY"_s, 64)
                   .text(u"KKSGECTRHYIL"_s, 64)
                   .text(u"KKCV2"_s, 3)
                   .text(u"ADISOYADI"_s, 25)
                   .date(u"DTARIHI"_s)
                   .text(u"DYERI"_s, 15)
                   .text(u"BABAADI"_s, 15)
                   .text(u"CINSIYETI"_s, 1)
                   .text(u"TCKIMLIKNO"_s, 12)
                   .text(u"MESLEK"_s, 20)
                   .text(u"ESIADI"_s, 25)
                   .date(u"EVLILIKT"_s)
                   .text(u"COCUK1"_s, 15)
                   .text(u"COCUK2"_s, 15)
                   .text(u"YAZISMA"_s, 2)
                   .text(u"EVADRES"_s, 40)
                   .text(u"EVADRES2"_s, 40)
                   .text(u"EVADRES3"_s, 20)
                   .text(u"EVPKODU"_s, 50)
                   .text(u"EVTEL"_s, 14)
                   .text(u"EVFAX"_s, 14)
                   .text(u"FIRMA"_s, 15)
                   .text(u"ISADRES"_s, 55)
                   .text(u"ISADRES2"_s, 40)
                   .text(u"ISADRES3"_s, 20)
                   .text(u"ISPKODU"_s, 7)
                   .text(u"ISTEL"_s, 14)
                   .text(u"ISTEL2"_s, 14)
                   .text(u"ISTEL3"_s, 14)
                   .text(u"ISFAXNO"_s, 14)
                   .text(u"CEPTEL"_s, 14)
                   .text(u"ARACTEL"_s, 14)
                   .text(u"UYENO"_s, 15)
                   .date(u"UYEBASLAMA"_s)
                   .date(u"UYEBITIS"_s)
                   .text(u"UYELIKTIPI"_s, 15)
                   .text(u"UYEKISITIPI"_s, 10)
                   .text(u"UYENOT"_s, 15)
                   .text(u"SAC"_s, 10)
                   .integer(u"BOY"_s)
                   .integer(u"KILO"_s)
                   .text(u"HASTALIKLAR"_s, 100)
                   .text(u"KANGRUBU"_s, 7)
                   .text(u"ACILDURUM"_s, 100)
                   .text(u"REF1"_s, 50)
                   .text(u"REF2"_s, 50)
                   .text(u"EK1"_s, 50)
                   .text(u"EK2"_s, 50)
                   .text(u"EK3"_s, 50)
                   .text(u"EK4"_s, 50)
                   .text(u"EK5"_s, 50)
                   .date(u"EKTARIH1"_s)
                   .date(u"EKTARIH2"_s)
                   .date(u"EKTARIH3"_s)
                   .money(u"EKTUTAR1"_s)
                   .money(u"EKTUTAR2"_s)
                   .money(u"EKTUTAR3"_s)
                   .money(u"EKTUTAR4"_s)
                   .text(u"NOTLAR"_s, 250)
                   .floating(u"DDEVIR"_s)
                   .floating(u"YDEVIR"_s)
                   .floating(u"DDDEVIR"_s)
                   .floating(u"DYDEVIR"_s)
                   .key({u"CARIID"_s})
                   .index(u"IX_OMK_CARI_TIP"_s, {u"TIP"_s, u"UNVANI"_s}));

    // Movements between two counterparties, read from the side of CARIID.
    r.addTable(Table(u"CARIISL"_s)
                   .autoId(u"CARIISLID"_s)
                   .integer(u"CARIID"_s)
                   .integer(u"CARIID2"_s)
                   .date(u"TARIH"_s)
                   .date(u"VADE"_s)
                   .text(u"ACIKLAMA"_s, 50)
                   .text(u"EVRAKNO"_s, 20)
                   .text(u"ISLTUR"_s, 20)
                   .integer(u"ISLEMNO"_s)
                   .money(u"BORC"_s)
                   .money(u"ALACAK"_s)
                   .money(u"DBORC"_s)
                   .money(u"DALACAK"_s)
                   .text(u"DOVIZ"_s, 5)
                   .integer(u"FATCOUNTER"_s)
                   .integer(u"BORDROID"_s)
                   .money(u"KAPANAN"_s)
                   .integer(u"ODEMEID"_s)
                   .text(u"OZELKOD"_s, 15)
                   .text(u"GKODU"_s, 10)
                   .text(u"SKODU"_s, 10)
                   .dateTime(u"KTARIH"_s)
                   .text(u"KYAPAN"_s, 15)
                   .integer(u"DURUM"_s)
                   .bigInt(u"MUHFC"_s)
                   .integer(u"BANKAID"_s)
                   .integer(u"KASAID"_s)
                   .index(u"IX_CARIISL_CARIID"_s, {u"CARIID"_s, u"TARIH"_s})
                   .index(u"IX_CARIISL_CARIID2"_s, {u"CARIID2"_s, u"TARIH"_s}));

    // One row per calendar day, for the day-by-day summaries.
    r.addTable(Table(u"GUNLER"_s).date(u"GUN"_s).notNull().key({u"GUN"_s}));

    r.addView(omkHesapIsl(lines));
    r.addView(linesWithHeads(u"HESAPISL2"_s));
    r.addView(linesWithHeads(u"HESAPISL3"_s));
    {
        ViewDef v;
        v.name = u"UCHESAP"_s;
        v.fileSql = v.serverSql = u"SELECT * FROM HESAP WHERE UCHESAP IN (1,-1)"_s;
        r.addView(v);
    }
    r.addView(cariIslem());
}
