#include "HotelDb.h"

#include "TestDb.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

TableDef HotelDb::departTable()
{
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
        .key({u"KODU"_s})
        .def();
}

TableDef HotelDb::depislTable()
{
    Table t(u"DEPISL"_s);
    t.autoId(u"DEPISLID"_s).date(u"TARIH"_s).text(u"KODU"_s, 10);
    for (const char *amount : {"GUNB", "GUNA", "YIYECEK", "ICECEK", "AYB", "YILB", "GECENGUNB",
                               "GECENAYB", "GECENYILB", "KISIGELIR", "GELGID"})
        t.money(QLatin1String(amount));
    t.text(u"DKODU"_s, 10).money(u"DTUTAR"_s).index(u"IX_DEPISL_TARIH"_s, {u"TARIH"_s, u"KODU"_s});
    return t.def();
}

TableDef HotelDb::stokfisTable()
{
    return Table(u"STOKFIS"_s)
        .autoId(u"COUNTER"_s)
        .date(u"TARIH"_s)
        .text(u"MUHASEBE"_s, 1)
        .bigInt(u"MUHENTSAYAC"_s)
        .def();
}

HotelDb::HotelDb(TestCompany &company, DbKind kind, const QString &branch)
{
    m_settings = TestDb::newEmptyDatabase(kind, company.path(u"DB/HOTEL.MDB"_s));
    m_db.setSettings(m_settings);
    m_db.open();
    for (const TableDef &t : {departTable(), depislTable(), stokfisTable()})
        for (const QString &sql : SchemaBuilder::createTableSql(t, m_db.dialect()))
            m_db.exec(sql);

    IniFile ini(company.path(u"Database.Ini"_s));
    ini.load();
    const QString file = branch + u" Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s;
    ini.setValue(u"Entegrasyon Database"_s, u"SQL Server 2000"_s,
                 kind == DbKind::Server ? u"1"_s : u"0"_s);
    ini.setValue(u"Entegrasyon Database"_s, file, name());
    if (kind == DbKind::Server) {
        const QString params = u"Entegrasyon SQL Server Params"_s;
        ini.setValue(params, branch + u" Nolu Sube Server Name"_s,
                     u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port));
        ini.setValue(params, branch + u" Nolu Sube Login Name"_s, m_settings.user);
        ini.setValue(params, branch + u" Nolu Sube Numeric Pswd Encrypted"_s, m_settings.password);
    }
    ini.save();
}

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

void HotelDb::day(const QDate &date, const QString &code, double total, double food, double drink)
{
    m_db.exec(u"INSERT INTO DEPISL (TARIH,KODU,GUNB,YIYECEK,ICECEK) VALUES (?,?,?,?,?)"_s,
              {m_db.toStored(date, ColumnType::Date), code, total, food, drink});
}
