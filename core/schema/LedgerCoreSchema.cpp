#include "LedgerCoreSchema.h"

#include "db/Schema.h"

namespace {

const SqlDialect &fileKind() { return SqlDialect::forKind(DbKind::File); }
const SqlDialect &serverKind() { return SqlDialect::forKind(DbKind::Server); }

// Voucher lines. Amounts default to 0 so that a writer that names only some of them leaves
// no empty amount behind (sums and balances then need no null handling).
TableDef voucherLines()
{
    return Table(QStringLiteral("HESAPISL"))
        .autoId(QStringLiteral("COUNTER"))
        .bigInt(QStringLiteral("FISCOUNTER"))
        .integer(QStringLiteral("HESAPID"))
        .text(QStringLiteral("ACIKLAMA"), 50)
        .money(QStringLiteral("BORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("ALACAK")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("DBORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("DALACAK")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("MBORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("MALACAK")).defaultSql(QStringLiteral("0"))
        .text(QStringLiteral("MASMER"), 40)
        .text(QStringLiteral("OZELKOD"), 15)
        .money(QStringLiteral("KAPANAN"))
        .date(QStringLiteral("VADE"))
        .floating(QStringLiteral("KUR"))
        .text(QStringLiteral("YEVNO"), 10)
        .money(QStringLiteral("TLBORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("TLALACAK")).defaultSql(QStringLiteral("0"))
        .integer(QStringLiteral("KAYITID"))
        .text(QStringLiteral("YETKILI"), 50)
        .integer(QStringLiteral("MASMERID"))
        .text(QStringLiteral("DEGISTIREN"), 50)
        .index(QStringLiteral("IX_HESAPISL_FISCOUNTER"), {QStringLiteral("FISCOUNTER")})
        .index(QStringLiteral("IX_HESAPISL_HESAPID"), {QStringLiteral("HESAPID")});
}

// Voucher heads; FISSIL has the same columns in the same order (a deleted voucher is copied
// with INSERT ... SELECT *).
Table voucherHeads(const QString &name)
{
    Table t(name);
    t.bigInt(QStringLiteral("COUNTER")).notNull()
        .date(QStringLiteral("TARIH"))
        .text(QStringLiteral("FISNO"), 10)
        .text(QStringLiteral("FISTURU"), 7)
        .integer(QStringLiteral("KASAID"))
        .text(QStringLiteral("ACIKLAMA"), 80)
        .money(QStringLiteral("BORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("ALACAK")).defaultSql(QStringLiteral("0"))
        .text(QStringLiteral("BELGENO"), 10)
        .text(QStringLiteral("OZELKOD"), 15)
        .text(QStringLiteral("YETKILI"), 25)
        .money(QStringLiteral("DBORC")).defaultSql(QStringLiteral("0"))
        .money(QStringLiteral("DALACAK")).defaultSql(QStringLiteral("0"))
        .text(QStringLiteral("KULLANAN"), 10)
        .text(QStringLiteral("YEVNO"), 10)
        .text(QStringLiteral("SKODU"), 10)
        .text(QStringLiteral("DEGISTIREN"), 50);
    return t;
}

QString q(const SqlDialect &d, const QString &name) { return d.quoteIdentifier(name); }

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
    return c.defaultSql.isEmpty() ? v : QStringLiteral("COALESCE(%1,%2)").arg(v, c.defaultSql);
}

QString setList(const QStringList &cols, const SqlDialect &d)
{
    QStringList sets;
    for (const QString &c : cols)
        sets << QStringLiteral("%1 = NEW.%1").arg(q(d, c));
    return sets.join(QLatin1Char(','));
}

// OMK_HESAPISL: the lines with the code of their account. Written through: an insert that
// leaves COUNTER empty (or 0, as datasets post an empty number) lets the table number the
// line; KODU is read-only.
ViewDef omkHesapIsl(const TableDef &lines)
{
    ViewDef v;
    v.name = QStringLiteral("OMK_HESAPISL");
    const QString select = QStringLiteral(
        "SELECT HESAPISL.*, HESAP.KODU AS KODU FROM HESAPISL LEFT JOIN HESAP ON HESAP.HESAPID = "
        "HESAPISL.HESAPID");
    v.fileSql = select;
    v.serverSql = select;
    const QStringList cols = lineColumns(lines);

    {
        const SqlDialect &d = fileKind();
        QStringList names{q(d, QStringLiteral("COUNTER"))}, values{QStringLiteral("NULLIF(NEW.[COUNTER],0)")};
        for (const QString &c : cols) {
            names << q(d, c);
            values << insertedValue(*lines.column(c), QStringLiteral("NEW"), d);
        }
        v.fileAfter << QStringLiteral("CREATE TRIGGER [OMK_HESAPISL_INS] INSTEAD OF INSERT ON [OMK_HESAPISL] "
                                      "BEGIN INSERT INTO [HESAPISL] (%1) VALUES (%2); END")
                           .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        v.fileAfter << QStringLiteral("CREATE TRIGGER [OMK_HESAPISL_UPD] INSTEAD OF UPDATE ON [OMK_HESAPISL] "
                                      "BEGIN UPDATE [HESAPISL] SET %1 WHERE [COUNTER] = OLD.[COUNTER]; END")
                           .arg(setList(cols, d));
        v.fileAfter << QStringLiteral("CREATE TRIGGER [OMK_HESAPISL_DEL] INSTEAD OF DELETE ON [OMK_HESAPISL] "
                                      "BEGIN DELETE FROM [HESAPISL] WHERE [COUNTER] = OLD.[COUNTER]; END");
    }
    {
        const SqlDialect &d = serverKind();
        QStringList names, values;
        for (const QString &c : cols) {
            names << q(d, c);
            values << insertedValue(*lines.column(c), QStringLiteral("NEW"), d);
        }
        v.serverAfter << QStringLiteral(
                             "CREATE OR REPLACE FUNCTION dbo.omk_hesapisl_write() RETURNS trigger "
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
                             "END $$")
                             .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                                  setList(cols, d));
        v.serverAfter << QStringLiteral(
            "CREATE TRIGGER omk_hesapisl_write INSTEAD OF INSERT OR UPDATE OR DELETE ON omk_hesapisl "
            "FOR EACH ROW EXECUTE FUNCTION dbo.omk_hesapisl_write()");
    }
    return v;
}

// HESAPISL2 and HESAPISL3: the lines joined with their head and their account, as the
// open-item closing and the ageing reports read them (TARIH and SKODU are the head's). The
// line's own columns are written through.
ViewDef linesWithHeads(const QString &name)
{
    const QStringList lineCols{QStringLiteral("ACIKLAMA"), QStringLiteral("BORC"),   QStringLiteral("ALACAK"),
                               QStringLiteral("DBORC"),    QStringLiteral("DALACAK"), QStringLiteral("MBORC"),
                               QStringLiteral("MALACAK"),  QStringLiteral("VADE"),   QStringLiteral("KAPANAN"),
                               QStringLiteral("KUR"),      QStringLiteral("OZELKOD"), QStringLiteral("MASMER"),
                               QStringLiteral("YEVNO")};
    QStringList select{QStringLiteral("HESAPISL.[COUNTER] AS [COUNTER]"),
                       QStringLiteral("HESAPISL.FISCOUNTER AS FISCOUNTER"),
                       QStringLiteral("HESAPISL.HESAPID AS HESAPID"), QStringLiteral("HESAP.KODU AS KODU"),
                       QStringLiteral("HESAP.DOVTURU AS DOVTURU"), QStringLiteral("FIS.TARIH AS TARIH"),
                       QStringLiteral("FIS.FISNO AS FISNO"), QStringLiteral("FIS.FISTURU AS FISTURU"),
                       QStringLiteral("FIS.SKODU AS SKODU")};
    for (const QString &c : lineCols)
        select << QStringLiteral("HESAPISL.%1 AS %1").arg(c);
    const QString text = QStringLiteral("SELECT %1 FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = "
                                        "HESAPISL.FISCOUNTER INNER JOIN HESAP ON HESAP.HESAPID = "
                                        "HESAPISL.HESAPID")
                             .arg(select.join(QStringLiteral(", ")));
    ViewDef v;
    v.name = name;
    v.fileSql = text;
    v.serverSql = serverKind().adaptSql(text);
    v.fileAfter << QStringLiteral("CREATE TRIGGER [%1_UPD] INSTEAD OF UPDATE ON [%1] BEGIN UPDATE [HESAPISL] "
                                  "SET %2 WHERE [COUNTER] = OLD.[COUNTER]; END")
                       .arg(name, setList(lineCols, fileKind()));
    v.serverAfter << QStringLiteral("CREATE OR REPLACE FUNCTION dbo.omk_lines_with_heads_write() RETURNS "
                                    "trigger LANGUAGE plpgsql AS $$\n"
                                    "BEGIN\n"
                                    "  UPDATE hesapisl SET %1 WHERE counter = OLD.counter;\n"
                                    "  RETURN NEW;\n"
                                    "END $$")
        .arg(setList(lineCols, serverKind()));
    v.serverAfter << QStringLiteral("CREATE TRIGGER %1_write INSTEAD OF UPDATE ON %1 FOR EACH ROW EXECUTE "
                                    "FUNCTION dbo.omk_lines_with_heads_write()")
        .arg(name.toLower());
    return v;
}

// CARIISLEM: one row per movement and side; the movement's counter side reads with debit
// and credit exchanged. Invoices, cheque slips and receipts join the view when their tables
// come.
ViewDef cariIslem()
{
    const QString common = QStringLiteral(
        "I.TARIH AS TARIH, I.CARIISLID AS CARIISLID, I.VADE AS VADE, I.ACIKLAMA AS ACIKLAMA, "
        "I.EVRAKNO AS EVRAKNO, I.ISLTUR AS ISLTUR, %1, I.DOVIZ AS DOVIZ, I.FATCOUNTER AS FATCOUNTER, "
        "I.BORDROID AS BORDROID, I.KAPANAN AS KAPANAN, I.ODEMEID AS ODEMEID, I.SKODU AS SKODU, "
        "I.OZELKOD AS OZELKOD, I.DURUM AS DURUM, %2 AS ODENEN");
    const QString first =
        QStringLiteral("SELECT I.CARIID AS CARIID, C.UNVANI AS CARIUNVANI, I.CARIID2 AS CARIID2, "
                       "C2.UNVANI AS CARIUNVANI2, C.TIP AS CARITIP, ")
        + common.arg(QStringLiteral("I.BORC AS BORC, I.ALACAK AS ALACAK, I.DBORC AS DBORC, "
                                    "I.DALACAK AS DALACAK"),
                     QStringLiteral("%1"))
        + QStringLiteral(" FROM CARIISL I INNER JOIN OMK_CARI C ON C.CARIID = I.CARIID LEFT JOIN "
                         "OMK_CARI C2 ON C2.CARIID = I.CARIID2 WHERE I.CARIID <> 0");
    const QString counter =
        QStringLiteral("SELECT I.CARIID2 AS CARIID, C2.UNVANI AS CARIUNVANI, I.CARIID AS CARIID2, "
                       "C.UNVANI AS CARIUNVANI2, C2.TIP AS CARITIP, ")
        + common.arg(QStringLiteral("I.ALACAK AS BORC, I.BORC AS ALACAK, I.DALACAK AS DBORC, "
                                    "I.DBORC AS DALACAK"),
                     QStringLiteral("%1"))
        + QStringLiteral(" FROM CARIISL I LEFT JOIN OMK_CARI C2 ON C2.CARIID = I.CARIID2 LEFT JOIN "
                         "OMK_CARI C ON C.CARIID = I.CARIID WHERE I.CARIID2 IS NOT NULL AND I.CARIID2 <> 0");
    const QString text = first + QStringLiteral(" UNION ALL ") + counter;
    ViewDef v;
    v.name = QStringLiteral("CARIISLEM");
    // ODENEN is an amount on both sides of the union (the invoice rows carry their paid sum).
    v.fileSql = QString(text).replace(QStringLiteral("%1"), QStringLiteral("0.0"));
    v.serverSql = QString(text).replace(QStringLiteral("%1"), QStringLiteral("CAST(0 AS NUMERIC(19,4))"));
    return v;
}

} // namespace

void registerLedgerCoreSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Besides the lists by date: the journal's last date (the journal-numbered heads only),
    // a number held in the branch, and the highest number of a kind, which every voucher
    // save asks for; on a year of vouchers each would otherwise read every head.
    r.addTable(voucherHeads(QStringLiteral("FIS"))
                   .key({QStringLiteral("COUNTER")})
                   .index(QStringLiteral("IX_FIS_TARIH"), {QStringLiteral("TARIH"), QStringLiteral("FISNO")})
                   .index(QStringLiteral("IX_FIS_BELGENO"), {QStringLiteral("BELGENO")})
                   .partialIndex(QStringLiteral("IX_FIS_YEVTARIH"), {QStringLiteral("TARIH")},
                                 QStringLiteral("YEVNO IS NOT NULL AND YEVNO<>''"))
                   .index(QStringLiteral("IX_FIS_FISNO"), {QStringLiteral("FISNO"), QStringLiteral("SKODU")})
                   .index(QStringLiteral("IX_FIS_TURNO"),
                          {QStringLiteral("FISTURU"), QStringLiteral("FISNO"), QStringLiteral("SKODU")}));
    r.addStep({2, QStringLiteral("Fiş başlıklarının numara ve yevmiye indeksleri"), [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, QStringLiteral("FIS"), SchemaRegistry::instance());
               }});
    const TableDef lines = voucherLines();
    r.addTable(lines);
    // Backups of deleted vouchers: a voucher may be deleted, restored and deleted again, so
    // the heads carry no key.
    r.addTable(voucherHeads(QStringLiteral("FISSIL")).index(QStringLiteral("IX_FISSIL_COUNTER"),
                                                            {QStringLiteral("COUNTER")}));
    r.addTable(Table(QStringLiteral("HESAPISLSIL"))
                   .autoId(QStringLiteral("HESAPISLSILID"))
                   .bigInt(QStringLiteral("FISCOUNTER"))
                   .integer(QStringLiteral("HESAPID"))
                   .text(QStringLiteral("ACIKLAMA"), 50)
                   .money(QStringLiteral("BORC"))
                   .money(QStringLiteral("ALACAK"))
                   .money(QStringLiteral("DBORC"))
                   .money(QStringLiteral("DALACAK"))
                   .money(QStringLiteral("MBORC"))
                   .money(QStringLiteral("MALACAK"))
                   .text(QStringLiteral("MASMER"), 40)
                   .text(QStringLiteral("OZELKOD"), 15)
                   .money(QStringLiteral("KAPANAN"))
                   .date(QStringLiteral("VADE"))
                   .floating(QStringLiteral("KUR"))
                   .text(QStringLiteral("YEVNO"), 10)
                   .money(QStringLiteral("TLBORC"))
                   .money(QStringLiteral("TLALACAK"))
                   .integer(QStringLiteral("KAYITID"))
                   .index(QStringLiteral("IX_HESAPISLSIL_FISCOUNTER"), {QStringLiteral("FISCOUNTER")}));

    // Chart of accounts. An account is an end account until a sub-account is saved under it,
    // also when a writer names only its code and description.
    r.addTable(Table(QStringLiteral("HESAP"))
                   .integer(QStringLiteral("HESAPID")).notNull()
                   .text(QStringLiteral("KODU"), 40)
                   .text(QStringLiteral("ACIKLAMA"), 50)
                   .text(QStringLiteral("ACIKLAMA2"), 50)
                   .text(QStringLiteral("ACIKLAMA3"), 50)
                   .text(QStringLiteral("TIP"), 10)
                   .text(QStringLiteral("CSEKLI"), 7)
                   .text(QStringLiteral("OZELKOD"), 15)
                   .text(QStringLiteral("OZELKOD2"), 15)
                   .integer(QStringLiteral("MASMERID"))
                   .text(QStringLiteral("MIKBIRIM"), 15)
                   .text(QStringLiteral("DOVTURU"), 5)
                   .money(QStringLiteral("BORC"))
                   .money(QStringLiteral("ALACAK"))
                   .money(QStringLiteral("DBORC"))
                   .money(QStringLiteral("DALACAK"))
                   .money(QStringLiteral("MBORC"))
                   .money(QStringLiteral("MALACAK"))
                   .smallInt(QStringLiteral("SEVIYE"))
                   .text(QStringLiteral("EK1"), 30)
                   .text(QStringLiteral("EK2"), 30)
                   .text(QStringLiteral("EK3"), 30)
                   .text(QStringLiteral("EK4"), 30)
                   .text(QStringLiteral("KEBIR"), 3)
                   .integer(QStringLiteral("MGOSTERME"))
                   .smallInt(QStringLiteral("UCHESAP")).defaultSql(QStringLiteral("1"))
                   .text(QStringLiteral("SKODU"), 10)
                   .integer(QStringLiteral("SMASRAF"))
                   .key({QStringLiteral("HESAPID")})
                   .index(QStringLiteral("IX_HESAP_KODU"), {QStringLiteral("KODU")}));

    // Counterparties: customers, suppliers, cash boxes, banks and the other cards. The card
    // on file is kept protected, so its columns are wide enough for the protected form.
    r.addTable(Table(QStringLiteral("OMK_CARI"))
                   .integer(QStringLiteral("CARIID")).notNull()
                   .text(QStringLiteral("KODU"), 20)
                   .text(QStringLiteral("UNVANI"), 100)
                   .text(QStringLiteral("TIP"), 15)
                   .text(QStringLiteral("CGRUBU"), 15)
                   .text(QStringLiteral("GRUBU"), 10)
                   .text(QStringLiteral("STATUSU"), 15)
                   .text(QStringLiteral("KARTNO"), 25)
                   .text(QStringLiteral("ADRES1"), 50)
                   .text(QStringLiteral("ADRES2"), 50)
                   .text(QStringLiteral("SEHIR"), 20)
                   .text(QStringLiteral("PKODU"), 20)
                   .text(QStringLiteral("ULKE"), 20)
                   .text(QStringLiteral("VD"), 20)
                   .text(QStringLiteral("VDNO"), 20)
                   .text(QStringLiteral("TEL1"), 20)
                   .text(QStringLiteral("TEL2"), 20)
                   .text(QStringLiteral("FAX"), 20)
                   .text(QStringLiteral("GSM"), 20)
                   .text(QStringLiteral("EMAIL"), 50)
                   .text(QStringLiteral("WEB"), 50)
                   .text(QStringLiteral("YETKILI"), 50)
                   .text(QStringLiteral("GOREVI"), 15)
                   .smallInt(QStringLiteral("AFIYATNO"))
                   .integer(QStringLiteral("FKODU"))
                   .floating(QStringLiteral("STDIND"))
                   .floating(QStringLiteral("ALISIND"))
                   .integer(QStringLiteral("VADEGUN"))
                   .floating(QStringLiteral("GFAIZ"))
                   .money(QStringLiteral("KLIMITI"))
                   .integer(QStringLiteral("SATISTID"))
                   .text(QStringLiteral("SATISTEMSIL"), 15)
                   .integer(QStringLiteral("HESAPID"))
                   .text(QStringLiteral("DOVIZ"), 5)
                   .text(QStringLiteral("GKODU"), 10)
                   .text(QStringLiteral("KREDIKARTNO"), 160)
                   .text(QStringLiteral("KKSAHIBI"), 160)
                   .text(QStringLiteral("KKSGECTRHAY"), 64)
                   .text(QStringLiteral("KKSGECTRHYIL"), 64)
                   .text(QStringLiteral("KKCV2"), 3)
                   .text(QStringLiteral("ADISOYADI"), 25)
                   .date(QStringLiteral("DTARIHI"))
                   .text(QStringLiteral("DYERI"), 15)
                   .text(QStringLiteral("BABAADI"), 15)
                   .text(QStringLiteral("CINSIYETI"), 1)
                   .text(QStringLiteral("TCKIMLIKNO"), 12)
                   .text(QStringLiteral("MESLEK"), 20)
                   .text(QStringLiteral("ESIADI"), 25)
                   .date(QStringLiteral("EVLILIKT"))
                   .text(QStringLiteral("COCUK1"), 15)
                   .text(QStringLiteral("COCUK2"), 15)
                   .text(QStringLiteral("YAZISMA"), 2)
                   .text(QStringLiteral("EVADRES"), 40)
                   .text(QStringLiteral("EVADRES2"), 40)
                   .text(QStringLiteral("EVADRES3"), 20)
                   .text(QStringLiteral("EVPKODU"), 50)
                   .text(QStringLiteral("EVTEL"), 14)
                   .text(QStringLiteral("EVFAX"), 14)
                   .text(QStringLiteral("FIRMA"), 15)
                   .text(QStringLiteral("ISADRES"), 55)
                   .text(QStringLiteral("ISADRES2"), 40)
                   .text(QStringLiteral("ISADRES3"), 20)
                   .text(QStringLiteral("ISPKODU"), 7)
                   .text(QStringLiteral("ISTEL"), 14)
                   .text(QStringLiteral("ISTEL2"), 14)
                   .text(QStringLiteral("ISTEL3"), 14)
                   .text(QStringLiteral("ISFAXNO"), 14)
                   .text(QStringLiteral("CEPTEL"), 14)
                   .text(QStringLiteral("ARACTEL"), 14)
                   .text(QStringLiteral("UYENO"), 15)
                   .date(QStringLiteral("UYEBASLAMA"))
                   .date(QStringLiteral("UYEBITIS"))
                   .text(QStringLiteral("UYELIKTIPI"), 15)
                   .text(QStringLiteral("UYEKISITIPI"), 10)
                   .text(QStringLiteral("UYENOT"), 15)
                   .text(QStringLiteral("SAC"), 10)
                   .integer(QStringLiteral("BOY"))
                   .integer(QStringLiteral("KILO"))
                   .text(QStringLiteral("HASTALIKLAR"), 100)
                   .text(QStringLiteral("KANGRUBU"), 7)
                   .text(QStringLiteral("ACILDURUM"), 100)
                   .text(QStringLiteral("REF1"), 50)
                   .text(QStringLiteral("REF2"), 50)
                   .text(QStringLiteral("EK1"), 50)
                   .text(QStringLiteral("EK2"), 50)
                   .text(QStringLiteral("EK3"), 50)
                   .text(QStringLiteral("EK4"), 50)
                   .text(QStringLiteral("EK5"), 50)
                   .date(QStringLiteral("EKTARIH1"))
                   .date(QStringLiteral("EKTARIH2"))
                   .date(QStringLiteral("EKTARIH3"))
                   .money(QStringLiteral("EKTUTAR1"))
                   .money(QStringLiteral("EKTUTAR2"))
                   .money(QStringLiteral("EKTUTAR3"))
                   .money(QStringLiteral("EKTUTAR4"))
                   .text(QStringLiteral("NOTLAR"), 250)
                   .floating(QStringLiteral("DDEVIR"))
                   .floating(QStringLiteral("YDEVIR"))
                   .floating(QStringLiteral("DDDEVIR"))
                   .floating(QStringLiteral("DYDEVIR"))
                   .key({QStringLiteral("CARIID")})
                   .index(QStringLiteral("IX_OMK_CARI_TIP"), {QStringLiteral("TIP"), QStringLiteral("UNVANI")}));

    // Movements between two counterparties, read from the side of CARIID.
    r.addTable(Table(QStringLiteral("CARIISL"))
                   .autoId(QStringLiteral("CARIISLID"))
                   .integer(QStringLiteral("CARIID"))
                   .integer(QStringLiteral("CARIID2"))
                   .date(QStringLiteral("TARIH"))
                   .date(QStringLiteral("VADE"))
                   .text(QStringLiteral("ACIKLAMA"), 50)
                   .text(QStringLiteral("EVRAKNO"), 20)
                   .text(QStringLiteral("ISLTUR"), 20)
                   .integer(QStringLiteral("ISLEMNO"))
                   .money(QStringLiteral("BORC"))
                   .money(QStringLiteral("ALACAK"))
                   .money(QStringLiteral("DBORC"))
                   .money(QStringLiteral("DALACAK"))
                   .text(QStringLiteral("DOVIZ"), 5)
                   .integer(QStringLiteral("FATCOUNTER"))
                   .integer(QStringLiteral("BORDROID"))
                   .money(QStringLiteral("KAPANAN"))
                   .integer(QStringLiteral("ODEMEID"))
                   .text(QStringLiteral("OZELKOD"), 15)
                   .text(QStringLiteral("GKODU"), 10)
                   .text(QStringLiteral("SKODU"), 10)
                   .dateTime(QStringLiteral("KTARIH"))
                   .text(QStringLiteral("KYAPAN"), 15)
                   .integer(QStringLiteral("DURUM"))
                   .bigInt(QStringLiteral("MUHFC"))
                   .integer(QStringLiteral("BANKAID"))
                   .integer(QStringLiteral("KASAID"))
                   .index(QStringLiteral("IX_CARIISL_CARIID"), {QStringLiteral("CARIID"), QStringLiteral("TARIH")})
                   .index(QStringLiteral("IX_CARIISL_CARIID2"), {QStringLiteral("CARIID2")}));

    // One row per calendar day, for the day-by-day summaries.
    r.addTable(Table(QStringLiteral("GUNLER")).date(QStringLiteral("GUN")).notNull().key({QStringLiteral("GUN")}));

    r.addView(omkHesapIsl(lines));
    r.addView(linesWithHeads(QStringLiteral("HESAPISL2")));
    r.addView(linesWithHeads(QStringLiteral("HESAPISL3")));
    {
        ViewDef v;
        v.name = QStringLiteral("UCHESAP");
        v.fileSql = v.serverSql = QStringLiteral("SELECT * FROM HESAP WHERE UCHESAP IN (1,-1)");
        r.addView(v);
    }
    r.addView(cariIslem());
}
