/*
 * Builds a throwaway hotel front-office database for a test and fills it row by row. The
 * constructor copies a template holding the tables and the MUHGELIR view, opens its own connection
 * to the copy and enters the database in the company's Database.Ini, where the code under test can
 * find it. The table functions describe the schema, and the row methods each insert test data
 * through that one connection. Slips and invoices return their generated number, which a test
 * needs for the lines that follow. cut() and mend() make updates of a table fail for a while, and
 * the destructor drops the copy. The functions at the end run a test over pairs of database kinds.
 */
#include "HotelDb.h"

#include "TestDb.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

// KODU is the key, so a department code can be written once per database, either by department()
// or by revenueDepartment(). Each of the two fills only the columns its own postings need.
TableDef HotelDb::departTable()
{
    // notNull() belongs to the column added just before it, so it has to stay directly behind
    // KODU.
    return Table(u"DEPART"_s)
        .text(u"KODU"_s, 10)
        .notNull()
        .text(u"ADI"_s, 40)
        .text(u"TUR"_s, 1)
        .integer(u"KDV"_s)
        .text(u"MUHKODU"_s, 40)
        .text(u"MUHKODUYIYECEK"_s, 40)
        .text(u"MUHKODUICECEK"_s, 40)
        .text(u"GRUBU"_s, 10)
        .text(u"STDGELIRGRUBU"_s, 10)
        .integer(u"ISLEMTURU"_s)
        .key({u"KODU"_s})
        .def();
}

TableDef HotelDb::depislTable()
{
    // The builder is a named variable here because the amount columns are added in a loop, which a
    // single call chain cannot hold.
    Table t(u"DEPISL"_s);
    t.autoId(u"DEPISLID"_s).date(u"TARIH"_s).text(u"KODU"_s, 10);
    for (const char *amount : {"GUNB", "GUNA", "YIYECEK", "ICECEK", "AYB", "YILB", "GECENGUNB",
                               "GECENAYB", "GECENYILB", "KISIGELIR", "GELGID"})
        t.money(QLatin1String(amount));
    // The index leads with TARIH and then KODU, so it serves a search for a whole day as well as
    // one for a single department of that day.
    t.text(u"DKODU"_s, 10).money(u"DTUTAR"_s).index(u"IX_DEPISL_TARIH"_s, {u"TARIH"_s, u"KODU"_s});
    return t.def();
}

namespace {

// A stock slip head; the archive keeps the same columns.
TableDef slipTable(const QString &name)
{
    // STOKFIS and SFISARV are both made from this one definition, so a column added here appears
    // in the live slips and in the archive. That lets slip() write to either with the same
    // statement. Each table numbers its own COUNTER, so the same number can stand in both.
    Table t(name);
    t.autoId(u"COUNTER"_s).dateTime(u"TARIH"_s).text(u"ISLEMTURU"_s, 50).text(u"NO"_s, 50);
    t.text(u"GDEPO"_s, 50).text(u"CDEPO"_s, 50).text(u"SATICI"_s, 50);
    for (const char *amount :
         {"TOPLAM", "KDV", "INDTUTAR", "EKTUTAR", "ISKTUTAR", "INDORAN", "EKORAN", "YUVARLAMA"})
        t.floating(QLatin1String(amount));
    t.text(u"YETKILI"_s, 50).integer(u"VADE"_s);
    t.text(u"OZELKOD1"_s, 50).text(u"OZELKOD2"_s, 50).text(u"OZELKOD3"_s, 50);
    t.text(u"MUHASEBE"_s, 50).bigInt(u"MUHENTSAYAC"_s);
    return t.def();
}

// The lines of a slip; KDV is a float column, as the stock system keeps it.
TableDef slipLineTable(const QString &name)
{
    // The index name is built from the table name, IX_STOKISL_FIS and IX_STOKARSV_FIS, because
    // index names must be unique within the database and not just within a table. FISCOUNTER has
    // no foreign key, so a line can be written for a slip that does not exist.
    return Table(name)
        .autoId(u"COUNTER"_s)
        .integer(u"FISCOUNTER"_s)
        .text(u"KODU"_s, 20)
        .floating(u"NFIYAT"_s)
        .floating(u"ADET"_s)
        .floating(u"KDV"_s)
        .floating(u"KDVTUTAR"_s)
        .text(u"GDEPO"_s, 50)
        .text(u"CDEPO"_s, 50)
        .index(u"IX_"_s + name + u"_FIS"_s, {u"FISCOUNTER"_s})
        .def();
}

} // namespace

TableDef HotelDb::stokfisTable()
{
    return slipTable(u"STOKFIS"_s);
}

QList<TableDef> HotelDb::stockTables()
{
    // STOKFIS is not in this list; it has its own function, and the constructor adds it
    // separately. Except for the generated numbers, these tables declare no key, so writing the
    // same code twice adds a second row.
    return {
        slipTable(u"SFISARV"_s),
        slipLineTable(u"STOKISL"_s),
        slipLineTable(u"STOKARSV"_s),
        Table(u"SATICI"_s)
            .text(u"KODU"_s, 50)
            .text(u"UNVANI"_s, 100)
            .text(u"MUHKODU"_s, 40)
            .integer(u"VADE"_s)
            .def(),
        Table(u"DEPO"_s)
            .text(u"KODU"_s, 50)
            .text(u"ADI"_s, 50)
            .text(u"MUHKODU"_s, 40)
            .text(u"MUHKODUSARF"_s, 40)
            .def(),
        Table(u"DEPOMUH"_s)
            .text(u"KODU"_s, 50)
            .text(u"GRUPKODU"_s, 50)
            .text(u"MUHKODUCIKIS"_s, 40)
            .text(u"MUHKODUSARF"_s, 40)
            .def(),
        // The cards are found by their code, as the stock system indexes them.
        Table(u"STOK"_s)
            .text(u"KODU"_s, 20)
            .text(u"ADI"_s, 50)
            .text(u"GRUP"_s, 50)
            .index(u"IX_STOK_KODU"_s, {u"KODU"_s})
            .def(),
        Table(u"STOKGRUP"_s)
            .text(u"KODU"_s, 50)
            .text(u"ADI"_s, 50)
            .text(u"MUHKODU"_s, 255)
            .index(u"IX_STOKGRUP_KODU"_s, {u"KODU"_s})
            .def(),
        Table(u"SAYIM"_s)
            .autoId(u"SAYIMID"_s)
            .dateTime(u"TARIH"_s)
            .text(u"DEPO"_s, 5)
            .text(u"STOK"_s, 20)
            .floating(u"ORTFIYAT"_s)
            .floating(u"SONALISF"_s)
            .floating(u"DEVIR"_s)
            .floating(u"GIREN"_s)
            .floating(u"CIKAN"_s)
            .floating(u"DEVIRT"_s)
            .floating(u"GIRENT"_s)
            .floating(u"CIKANT"_s)
            .floating(u"SAYIM"_s)
            .def(),
    };
}

// The company is used only here, for its paths, and no reference to it is kept.
HotelDb::HotelDb(TestCompany &company, DbKind kind, const QString &branch)
{
    // The tables are made once per program and kind; each test gets a copy.
    const auto tables = [](SqlConnection &db) {
        // The tables come before the view, since MUHGELIR reads MUHGELIRSATIR and FISARSIV and
        // PostgreSQL refuses a view over tables that do not exist yet. The view takes MAX of the
        // day's marks, so several FISARSIV rows for a day still give one value, and a day without
        // a row or a mark gives NULL.
        QList<TableDef> tables{departTable(), depislTable(), stokfisTable()};
        tables << stockTables() << invoiceTables() << revenueTables();
        for (const TableDef &t : std::as_const(tables))
            for (const QString &sql : SchemaBuilder::createTableSql(t, db.dialect()))
                db.exec(sql);
        // The department revenue of a day shows the day's posted mark.
        db.exec(u"CREATE VIEW MUHGELIR AS SELECT G.TARIH AS TARIH, G.DEPKODU AS DEPKODU, "
                "G.ADI AS ADI, G.UGRUPKODU AS UGRUPKODU, G.GRUPADI AS GRUPADI, "
                "G.MUHKODUGELIR AS MUHKODUGELIR, G.MUHKODUADI AS MUHKODUADI, G.TOPLAM AS TOPLAM, "
                "(SELECT MAX(A.MUH) FROM FISARSIV A WHERE A.TARIH = G.TARIH) AS MUH "
                "FROM MUHGELIRSATIR G"_s);
    };
    // The lambda works on the template, so it must hold nothing that belongs to a single test.
    // Rows written later go into the copy. The settings returned here must be stored before name()
    // is called below, as name() reads them.
    m_settings = TestDb::copyDatabase(TestDb::templateDatabase(kind, u"hotel"_s, tables),
                                      company.path(u"DB/HOTEL.MDB"_s));
    m_db.setSettings(m_settings);
    m_db.open();

    IniFile ini(company.path(u"Database.Ini"_s));
    ini.load();
    // The branch is part of the key: "01" gives "01 Nolu Sube Entegre Edilecek Sirketin Dosya
    // Adi". A test that posts for another branch must pass that branch to the constructor, or its
    // entry will not be there.
    const QString file = branch + u" Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s;
    ini.setValue(u"Entegrasyon Database"_s, u"SQL Server 2000"_s,
                 kind == DbKind::Server ? u"1"_s : u"0"_s);
    ini.setValue(u"Entegrasyon Database"_s, file, name());
    // A file database needs only the name entered above. A server also needs host, port and login,
    // with host and port joined in one value, as in "db:5432".
    if (kind == DbKind::Server) {
        const QString params = u"Entegrasyon SQL Server Params"_s;
        ini.setValue(params, branch + u" Nolu Sube Server Name"_s,
                     u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port));
        ini.setValue(params, branch + u" Nolu Sube Login Name"_s, m_settings.user);
        ini.setValue(params, branch + u" Nolu Sube Numeric Pswd Encrypted"_s, m_settings.password);
    }
    ini.save();
}

// The trigger fires on UPDATE for each row, so inserts, deletes, reads and an UPDATE that matches
// no row still succeed. A table can be cut once at a time: a second cut would reuse the trigger
// name, which the database rejects.
void HotelDb::cut(const QString &table)
{
    const QString name = u"CUT_"_s + table;
    if (kind() == DbKind::File) {
        // In SQLite, RAISE(ABORT) undoes the failing statement but leaves an open transaction
        // open.
        m_db.exec(u"CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, "
                  "'baglanti kesildi'); END"_s.arg(name, table));
        return;
    }
    // A PostgreSQL trigger needs a function to call. All cut tables share this one, and OR REPLACE
    // lets a second table be cut while it already exists.
    m_db.exec(u"CREATE OR REPLACE FUNCTION cut_rows() RETURNS trigger LANGUAGE plpgsql AS $$ "
              "BEGIN RAISE EXCEPTION 'baglanti kesildi'; END $$"_s);
    m_db.exec(u"CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION "
              "cut_rows()"_s.arg(name, table));
}

void HotelDb::mend(const QString &table)
{
    const QString name = u"CUT_"_s + table;
    // A SQLite trigger is dropped by its name alone, while PostgreSQL names triggers per table and
    // needs the ON part. The shared function stays behind, which does no harm to a later cut.
    m_db.exec(kind() == DbKind::File ? u"DROP TRIGGER %1"_s.arg(name)
                                     : u"DROP TRIGGER %1 ON %2"_s.arg(name, table));
}

// The connection is closed first because PostgreSQL will not drop a database that still has a
// session on it.
HotelDb::~HotelDb()
{
    m_db.close();
    TestDb::dropDatabase(m_settings);
}

QString HotelDb::name() const
{
    return m_settings.kind == DbKind::Server ? m_settings.database : u"HOTEL.MDB"_s;
}

void HotelDb::department(const QString &code, const QString &kind, const QVariant &kdv,
                         const QString &account, const QString &food, const QString &drink)
{
    m_db.exec(u"INSERT INTO DEPART (KODU,ADI,TUR,KDV,MUHKODU,MUHKODUYIYECEK,MUHKODUICECEK) "
              "VALUES (?,?,?,?,?,?,?)"_s,
              {code, u"DEPARTMAN "_s + code, kind, kdv, account, food, drink});
}

// The date passes through toStored() with the type of its column, Date here but DateTime for
// slips, invoices and counts. A new row method has to use the type its table declares, or date
// comparisons may miss the row.
void HotelDb::day(const QDate &date, const QString &code, double total, double food, double drink)
{
    m_db.exec(u"INSERT INTO DEPISL (TARIH,KODU,GUNB,YIYECEK,ICECEK) VALUES (?,?,?,?,?)"_s,
              {m_db.toStored(date, ColumnType::Date), code, total, food, drink});
}

QList<TableDef> HotelDb::invoiceTables()
{
    Table invoices(u"FATURA"_s);
    invoices.autoId(u"FATID"_s).text(u"KODU"_s, 20).text(u"ADI"_s, 100).text(u"FTURU"_s, 20);
    invoices.dateTime(u"FTARIHI"_s).text(u"FNO"_s, 20).integer(u"HESAPID"_s);
    for (const char *amount : {"STOPLAM", "T1", "T2", "T3", "KDV", "INDTUTAR", "DKURU"})
        invoices.floating(QLatin1String(amount));
    invoices.integer(u"KDVORAN"_s).text(u"KDVSEKLI"_s, 10);
    invoices.text(u"MUHASEBE"_s, 1).bigInt(u"MUHENTSAYAC"_s);
    const auto parties = [](const QString &name) {
        return Table(name)
            .integer(u"CARIID"_s)
            .text(u"KODU"_s, 20)
            .text(u"ADI"_s, 100)
            .text(u"MUHKODU"_s, 40)
            .def();
    };
    return {invoices.def(), parties(u"ACENTA"_s), parties(u"MISAFIR"_s)};
}

// Values are bound by position, so the column list and the value list must change together. Note
// that `rate` goes to DKURU while `vatRate` goes to KDVORAN. A null `net` leaves STOPLAM NULL,
// which differs from a net of 0.
QVariant HotelDb::invoice(const HotelInvoice &i)
{
    return m_db.scalar(
        u"INSERT INTO FATURA (KODU,ADI,FTURU,FTARIHI,FNO,HESAPID,STOPLAM,T1,T2,T3,KDV,INDTUTAR,"
        "DKURU,KDVORAN,KDVSEKLI,MUHASEBE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
        "RETURNING FATID"_s,
        {i.code, i.name, i.kind,
         m_db.toStored(QDateTime(i.date, QTime(0, 0)), ColumnType::DateTime), i.no, i.account,
         i.net, i.t1, i.t2, i.t3, i.vat, i.discount, i.rate, i.vatRate, i.vatMode, i.mark});
}

// The table name is joined into the SQL because a name cannot be bound as a parameter. It also
// becomes part of ADI: code "A1" in ACENTA is named "ACENTA A1". CARIID is not generated, so the
// test chooses it.
void HotelDb::party(const QString &table, int id, const QString &code, const QString &account)
{
    m_db.exec(u"INSERT INTO "_s + table + u" (CARIID,KODU,ADI,MUHKODU) VALUES (?,?,?,?)"_s,
              {id, code, table + u" "_s + code, account});
}

// OZELKOD2, YETKILI, VADE and the other columns not listed are left unset. The returned COUNTER is
// valid only within `s.table`.
QVariant HotelDb::slip(const HotelSlip &s)
{
    return m_db.scalar(
        u"INSERT INTO "_s + s.table +
            u" (TARIH,ISLEMTURU,[NO],GDEPO,CDEPO,SATICI,TOPLAM,KDV,INDTUTAR,EKTUTAR,"
            "ISKTUTAR,OZELKOD1,OZELKOD3,MUHASEBE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
            "RETURNING [COUNTER]"_s,
        {m_db.toStored(QDateTime(s.date, QTime(0, 0)), ColumnType::DateTime), s.kind, s.no,
         s.receiving, s.issuing, s.supplier, s.total, s.vat, s.discount, s.extra, s.rebate,
         s.specialCode1, s.specialCode3, s.mark});
}

// `slip` is the COUNTER returned by slip(). For an archived slip pass STOKARSV here, since the
// default table holds the lines of live slips and the same number may belong to another slip
// there.
void HotelDb::slipLine(const QVariant &slip, const QString &stock, double price, double quantity,
                       double vatRate, double vatAmount, const QString &receiving,
                       const QString &issuing, const QString &table)
{
    m_db.exec(u"INSERT INTO "_s + table +
                  u" (FISCOUNTER,KODU,NFIYAT,ADET,KDV,KDVTUTAR,GDEPO,CDEPO) "
                  "VALUES (?,?,?,?,?,?,?,?)"_s,
              {slip, stock, price, quantity, vatRate, vatAmount, receiving, issuing});
}

void HotelDb::stock(const QString &code, const QString &group)
{
    m_db.exec(u"INSERT INTO STOK (KODU,ADI,GRUP) VALUES (?,?,?)"_s,
              {code, u"STOK "_s + code, group});
}

void HotelDb::stockGroup(const QString &code, const QString &account)
{
    m_db.exec(u"INSERT INTO STOKGRUP (KODU,ADI,MUHKODU) VALUES (?,?,?)"_s,
              {code, u"GRUP "_s + code, account});
}

void HotelDb::store(const QString &code, const QVariant &account, const QVariant &consumption)
{
    m_db.exec(u"INSERT INTO DEPO (KODU,ADI,MUHKODU,MUHKODUSARF) VALUES (?,?,?,?)"_s,
              {code, u"DEPO "_s + code, account, consumption});
}

void HotelDb::storeGroupAccounts(const QString &store, const QString &group,
                                 const QVariant &stockAccount, const QVariant &consumption)
{
    m_db.exec(u"INSERT INTO DEPOMUH (KODU,GRUPKODU,MUHKODUCIKIS,MUHKODUSARF) VALUES (?,?,?,?)"_s,
              {store, group, stockAccount, consumption});
}

void HotelDb::supplier(const QString &code, const QString &name, const QString &account, int days)
{
    m_db.exec(u"INSERT INTO SATICI (KODU,UNVANI,MUHKODU,VADE) VALUES (?,?,?,?)"_s,
              {code, name, account, days});
}

// CIKAN is fixed at 0, so the stock on hand is what was brought forward plus what was received.
// With 10 brought forward, 5 received and 12 counted, the row stands 3 below its 15. SAYIM keeps
// only 5 characters for the store and 20 for the stock code, so test codes should be short.
void HotelDb::count(const QDate &date, const QString &store, const QString &stock,
                    double averagePrice, double broughtForward, double received, double counted)
{
    m_db.exec(u"INSERT INTO SAYIM (TARIH,DEPO,STOK,ORTFIYAT,DEVIR,GIREN,CIKAN,SAYIM) "
              "VALUES (?,?,?,?,?,?,0,?)"_s,
              {m_db.toStored(QDateTime(date, QTime(0, 0)), ColumnType::DateTime), store, stock,
               averagePrice, broughtForward, received, counted});
}

// Call this before adding the test's own columns and before pairRow(), which fills these two
// first.
void addPairColumns()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("hotel");
}

// The row is named after the tag and both engines, so a failure shows which pair it came from.
// Company and hotel have the same type, so swapping them would not be noticed by Qt's type check.
QTestData &pairRow(const char *tag, DbKind company, DbKind hotel)
{
    const QString name = QLatin1String(tag) + u" "_s + TestDb::engineName(company) + u"/"_s +
                         TestDb::engineName(hotel);
    return QTest::newRow(qPrintable(name)) << company << hotel;
}

const QList<std::pair<DbKind, DbKind>> &pairs()
{
    static const QList<std::pair<DbKind, DbKind>> all{{DbKind::File, DbKind::File},
                                                      {DbKind::File, DbKind::Server},
                                                      {DbKind::Server, DbKind::File},
                                                      {DbKind::Server, DbKind::Server}};
    return all;
}

QList<TableDef> HotelDb::revenueTables()
{
    return {
        Table(u"GELIRGRUP"_s)
            .text(u"KODU"_s, 10)
            .notNull()
            .text(u"ADI"_s, 40)
            .integer(u"KDV"_s)
            .integer(u"KDVMUHHESAP"_s)
            .integer(u"IADEKDVMUHHESAP"_s)
            .key({u"KODU"_s})
            .def(),
        Table(u"PANTIPI"_s).text(u"PANTIPI"_s, 10).text(u"ADI"_s, 40).def(),
        Table(u"GUNLUKSATISLAR"_s)
            .date(u"TARIH"_s)
            .text(u"KODU"_s, 5)
            .text(u"ADI"_s, 15)
            .floating(u"TOPLAM"_s)
            .floating(u"ONAKIT"_s)
            .floating(u"OKK"_s)
            .def(),
        Table(u"ALLFOLYO"_s)
            .autoId(u"FOLYOID"_s)
            .date(u"TARIH"_s)
            .text(u"DEPT"_s, 10)
            .text(u"GELIRGRUBU"_s, 10)
            .floating(u"BORC"_s)
            .text(u"IADE"_s, 1)
            .text(u"PAN"_s, 10)
            .index(u"IX_ALLFOLYO_TARIH"_s, {u"TARIH"_s})
            .def(),
        Table(u"FISARSIV"_s).date(u"TARIH"_s).text(u"MUH"_s, 1).def(),
        Table(u"MUHGELIRSATIR"_s)
            .date(u"TARIH"_s)
            .text(u"DEPKODU"_s, 5)
            .text(u"ADI"_s, 15)
            .text(u"UGRUPKODU"_s, 18)
            .text(u"GRUPADI"_s, 45)
            .text(u"MUHKODUGELIR"_s, 50)
            .text(u"MUHKODUADI"_s, 100)
            .floating(u"TOPLAM"_s)
            .def(),
    };
}

// The VAT accounts are numeric ids, unlike the text account codes that department() and
// stockGroup() take.
void HotelDb::revenueGroup(const QString &code, int vatRate, const QVariant &vatAccount,
                           const QVariant &returnVatAccount)
{
    m_db.exec(u"INSERT INTO GELIRGRUP (KODU,ADI,KDV,KDVMUHHESAP,IADEKDVMUHHESAP) "
              "VALUES (?,?,?,?,?)"_s,
              {code, u"GRUP "_s + code, vatRate, vatAccount, returnVatAccount});
}

void HotelDb::boardType(const QString &code)
{
    m_db.exec(u"INSERT INTO PANTIPI (PANTIPI,ADI) VALUES (?,?)"_s, {code, u"PANSIYON "_s + code});
}

void HotelDb::revenueDepartment(const QString &code, const QString &kind,
                                const QString &standardGroup, int operation)
{
    m_db.exec(u"INSERT INTO DEPART (KODU,ADI,TUR,STDGELIRGRUBU,ISLEMTURU) VALUES (?,?,?,?,?)"_s,
              {code, u"DEPARTMAN "_s + code, kind, standardGroup, operation});
}

void HotelDb::folio(const QDate &date, const QString &department, const QString &group,
                    double amount, const QVariant &returnKind, const QVariant &board)
{
    m_db.exec(
        u"INSERT INTO ALLFOLYO (TARIH,DEPT,GELIRGRUBU,BORC,IADE,PAN) VALUES (?,?,?,?,?,?)"_s,
        {m_db.toStored(date, ColumnType::Date), department, group, amount, returnKind, board});
}

void HotelDb::dailySales(const QDate &date, const QString &code, double total, double cash,
                         double card)
{
    m_db.exec(u"INSERT INTO GUNLUKSATISLAR (TARIH,KODU,ADI,TOPLAM,ONAKIT,OKK) "
              "VALUES (?,?,?,?,?,?)"_s,
              {m_db.toStored(date, ColumnType::Date), code, u"DEPT "_s + code, total, cash, card});
}

// DEPKODU holds 5 characters, so the generated "DEPT " plus code reaches at most 10 of the 15 in
// ADI.
void HotelDb::departmentRevenue(const QDate &date, const QString &department, const QString &group,
                                const QString &account, double total)
{
    const QVariant day = m_db.toStored(date, ColumnType::Date);
    m_db.exec(u"INSERT INTO MUHGELIRSATIR (TARIH,DEPKODU,ADI,UGRUPKODU,GRUPADI,MUHKODUGELIR,"
              "MUHKODUADI,TOPLAM) VALUES (?,?,?,?,?,?,?,?)"_s,
              {day, department, u"DEPT "_s + department, group, u"GRUP "_s + group, account,
               u"HESAP "_s + account, total});
    // The day's row is added only once: a second department on the same date finds a count of 1
    // and inserts nothing. The new row has no MUH, so the view shows the day as unmarked, and a
    // mark already set is kept.
    if (m_db.scalar(u"SELECT COUNT(*) FROM FISARSIV WHERE TARIH = ?"_s, {day}).toInt() == 0)
        m_db.exec(u"INSERT INTO FISARSIV (TARIH) VALUES (?)"_s, {day});
}
