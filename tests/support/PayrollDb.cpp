#include "PayrollDb.h"

#include "TestDb.h"
#include "db/Schema.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

QList<TableDef> payrollTables()
{
    Table bordro(u"PBORDRO"_s);
    bordro.autoId(u"BORDROID"_s).integer(u"SICILID"_s).integer(u"PFIRMAID"_s);
    bordro.integer(u"YIL"_s).integer(u"AY"_s).floating(u"SSKESASGUN"_s);
    for (const char *amount :
         {"SSKISCI",   "SSKISVE",   "ISSISCI",   "ISSISVE",    "TKAZANC",        "DVMATRAH",
          "GVMATRAH1", "GVMATRAH2", "GVMATRAH",  "SSKTOPLAM",  "ISSIZLIKTOPLAM", "DVTOPLAM",
          "GVTOPLAM",  "GVINDIRIM", "HAYATSIND", "EKMUAFIYET", "KUMDEVIR",       "MKAZANC",
          "EKKAZANC",  "TKESINTI",  "NETUCRET",  "ONCEKIBORC", "ONCEKIAVANS",    "NETODENEN"})
        bordro.floating(QLatin1String(amount));
    Table rates(u"PPARAMETRE"_s);
    rates.integer(u"AY"_s).integer(u"YIL"_s).text(u"BORDROTIPI"_s, 20);
    for (const char *rate :
         {"SSKISKAZA", "SSKANALIK", "SSKHASTALIK", "SSKHASTALIKCIRAK", "SSKMALULYAS", "SGDP"})
        rates.floating(QLatin1String(rate));
    return {
        Table(u"PSICIL"_s)
            .integer(u"SICILID"_s)
            .text(u"ADI"_s, 50)
            .text(u"DEPT"_s, 10)
            .integer(u"FIRMA"_s)
            .text(u"BORDROTIPI"_s, 20)
            .text(u"SIGORTASTATUSU"_s, 20)
            .def(),
        Table(u"PDEPARTMAN"_s)
            .text(u"DEPKODU"_s, 10)
            .text(u"DEPADI"_s, 50)
            .text(u"MUHKODUISCI"_s, 40)
            .text(u"MUHKODUISV"_s, 40)
            .def(),
        bordro.def(),
        Table(u"DONEM"_s).integer(u"DONEMAY"_s).integer(u"DONEMYIL"_s).def(),
        Table(u"PFIRMA"_s).integer(u"FIRMAID"_s).text(u"KISAADI"_s, 50).def(),
        rates.def(),
    };
}

} // namespace

PayrollDb::PayrollDb(TestCompany &company, DbKind kind, const QString &branch)
{
    // The tables are made once per program and kind; each test gets a copy.
    const auto tables = [](SqlConnection &db) {
        for (const TableDef &t : payrollTables())
            for (const QString &sql : SchemaBuilder::createTableSql(t, db.dialect()))
                db.exec(sql);
    };
    m_settings = TestDb::copyDatabase(TestDb::templateDatabase(kind, u"payroll"_s, tables),
                                      company.path(u"DB/PERSONEL.MDB"_s));
    m_db.setSettings(m_settings);
    m_db.open();

    IniFile ini(company.path(u"Database.Ini"_s));
    ini.load();
    const bool server = kind == DbKind::Server;
    const QString serverName = u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port);
    const QString flag = server ? u"1"_s : u"0"_s;
    // The data module's road.
    const QString module = u"Personel Entegrasyon Database"_s;
    ini.setValue(module, u"SQL Server 2000"_s, flag);
    ini.setValue(module, branch + u" Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s, name());
    // The menu item's road.
    const QString menu = u"PersonelEntegrasyon Database"_s;
    ini.setValue(menu, u"SQL Server 2000"_s, flag);
    ini.setValue(menu,
                 branch + (server ? u" Nolu Sube SQL Entegre Edilecek Sirketin Dosya Adi"_s
                                  : u" Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s),
                 name());
    if (server) {
        const QString params = u"Personel Entegrasyon SQL Server Params"_s;
        ini.setValue(params, branch + u" Nolu Sube Server Name"_s, serverName);
        ini.setValue(params, branch + u" Nolu Sube Login Name"_s, m_settings.user);
        ini.setValue(params, branch + u" Nolu Sube Numeric Pswd Encrypted"_s, m_settings.password);
        const QString menuParams = u"PersonelEntegrasyon SQL Server Params"_s;
        ini.setValue(menuParams, u"Server Name"_s, serverName);
        ini.setValue(menuParams, u"Login Name"_s, m_settings.user);
        ini.setValue(menuParams, u"Numeric Pswd Encrypted"_s, m_settings.password);
    }
    ini.save();
}

PayrollDb::~PayrollDb()
{
    m_db.close();
    TestDb::dropDatabase(m_settings);
}

QString PayrollDb::name() const
{
    return m_settings.kind == DbKind::Server ? m_settings.database : u"PERSONEL.MDB"_s;
}

void PayrollDb::firm(int id, const QString &name)
{
    m_db.exec(u"INSERT INTO PFIRMA (FIRMAID,KISAADI) VALUES (?,?)"_s, {id, name});
}

void PayrollDb::department(const QString &code, const QString &name, const QString &workerAccount,
                           const QString &employerAccount)
{
    m_db.exec(u"INSERT INTO PDEPARTMAN (DEPKODU,DEPADI,MUHKODUISCI,MUHKODUISV) VALUES (?,?,?,?)"_s,
              {code, name, workerAccount, employerAccount});
}

void PayrollDb::period(int month, int year, bool withRates)
{
    m_db.exec(u"INSERT INTO DONEM (DONEMAY,DONEMYIL) VALUES (?,?)"_s, {month, year});
    if (withRates)
        m_db.exec(u"INSERT INTO PPARAMETRE (AY,YIL,BORDROTIPI,SSKISKAZA,SSKANALIK,SSKHASTALIK,"
                  "SSKHASTALIKCIRAK,SSKMALULYAS,SGDP) VALUES (?,?,'NORMAL',1.5,1,6,1,20,30)"_s,
                  {month, year});
}

void PayrollDb::employee(int id, const QString &department, int firm, const QString &insurance)
{
    m_db.exec(u"INSERT INTO PSICIL (SICILID,ADI,DEPT,FIRMA,BORDROTIPI,SIGORTASTATUSU) "
              "VALUES (?,?,?,?,'NORMAL',?)"_s,
              {id, u"PERSONEL %1"_s.arg(id), department, firm, insurance});
}

void PayrollDb::payroll(int employee, int month, int year, const PayrollLine &l, int firm)
{
    m_db.exec(u"INSERT INTO PBORDRO (SICILID,PFIRMAID,YIL,AY,SSKESASGUN,TKAZANC,SSKISCI,SSKISVE,"
              "ISSISCI,ISSISVE,SSKTOPLAM,ISSIZLIKTOPLAM,DVTOPLAM,GVTOPLAM,NETUCRET,NETODENEN) "
              "VALUES (?,?,?,?,30,?,?,?,?,?,?,?,?,?,?,?)"_s,
              {employee, firm, year, month, l.gross, l.workerPremium, l.employerPremium,
               l.workerJobless, l.employerJobless, l.workerPremium + l.employerPremium,
               l.workerJobless + l.employerJobless, l.stampDuty, l.incomeTax, l.net(), l.net()});
}
