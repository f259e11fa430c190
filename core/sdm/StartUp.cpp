// The shared data module's creation: which company database to open, how to connect to
// it, and the start-up settings read into the module's globals.
#include "DefaultsBatch.h"
#include "ProgramProfile.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

// Brings the module up in two steps: the constructor wires nine shared queries to one connection
// and publishes the module through FSDM, then Create runs DataModuleCreate, which chooses the
// database, opens it and fills the settings fields. ReadDatabaseChoice puts its result in member
// fields, and SetConnectionString turns those fields into settings on a connection. The same pair
// runs again from DBBeforeConnect when a connection is about to be made, so the fields can change
// during a session. Settings come from the company database and need DB open, while the keys that
// locate the database come from Database.Ini.
TFSDM *FSDM = nullptr;

// The main data module works in the running program's company unless it is given another.
TFDM::TFDM(QObject *parent) : TFDM(*FSDM, parent) {}

// The context points at the module's own connection, and its two lambdas hold this, so it must not
// outlive the module. Settings and counters asked through it go back to GetSetting and
// NextCounterValue at the time of asking.
CompanyContext TFSDM::Company()
{
    CompanyContext c;
    c.db = &DB;
    c.user = UserCode;
    c.branch = UserBranchCode;
    c.periodStart = PeriodStart;
    c.periodEnd = PeriodEnd;
    c.setting = [this](const QString &section, const QString &key, const QString &def) {
        return GetSetting(section, key, def);
    };
    c.counter = [this](const QString &series) { return NextCounterValue(series); };
    return c;
}

CompanyContext TFSDM::CompanyOn(SqlConnection &db)
{
    // The test is by address: a second connection object opened on the same database still takes
    // the path below, where CompanyContext::On makes the context and this method adds just the
    // working period.
    if (&db == &DB)
        return Company();
    CompanyContext c = CompanyContext::On(db, UserCode, UserBranchCode);
    c.periodStart = PeriodStart;
    c.periodEnd = PeriodEnd;
    return c;
}

namespace {
const QString kDatabaseIni = u"Database"_s;
const QString kListOutputKey =
    u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s;
const QString kMenuByUserKey = u"Kullanıcı Tanımlı Raporlar Network User Name Gore"_s;
const QString kSqlWithFiltersKey = u"Raporlarken SQL i Filitreleri ile Birlikte Göster"_s;
const QString kDifferenceKey = u"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"_s;

// The fallback covers stored text that parses to no valid date, as well as an empty value.
QDate settingDate(const QString &text, const QDate &fallback)
{
    const QDate d = WorkstationLocale::parseDate(text);
    return d.isValid() ? d : fallback;
}

// Spaces around the number are allowed: " 3 " gives 3, while "", "abc" and "2,5" give the
// fallback. There is no range check, so "-1" comes back as -1.
int settingInt(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}
} // namespace

TFSDM::TFSDM(QObject *parent) : QObject(parent)
{
    setObjectName(u"FSDM"_s);
    // A module made later takes over the pointer. TFDM's short constructor dereferences it, so a
    // TFSDM has to exist before a TFDM is made that way.
    FSDM = this;
    // A starting value: ReadConnectionKeys may replace it when the choice is read.
    DB.ConnectionTimeout = 80;
    DB.CommandTimeout = 90;
    // The hook has to be in place before the first open. It is handed the connection being opened
    // and sets up that one.
    DB.BeforeConnect = [this](TSarvonaDB &c) { DBBeforeConnect(c); };
    TDDSet *queries[] = {&q, &qL, &q2, &q3, &qRapor, &qRapor2, &qCombo, &qConfig, &qLang};
    const char *names[] = {"q",       "qL",     "q2",      "q3",   "qRapor",
                           "qRapor2", "qCombo", "qConfig", "qLang"};
    // The two arrays run in parallel up to a fixed 9. A new shared query needs an entry in both, a
    // higher bound and a place in the list of DataModuleDestroy.
    for (int i = 0; i < 9; ++i) {
        queries[i]->setObjectName(QString::fromLatin1(names[i]));
        queries[i]->SetConnection(&DB);
    }
    // FSDM is looked at when a dataset asks, not now, so after the module is gone the answer is
    // null and not a dangling address.
    TDDSet::SetDefaultConnectionProvider([]() { return FSDM ? &FSDM->DB : nullptr; });
    SetupOwnDatasets();
}

TFSDM::~TFSDM()
{
    // The queries and the connection are still alive in the destructor's body, so they are closed
    // here. FSDM is cleared afterwards, and just when it still names this module, so that a newer
    // one keeps its place.
    DataModuleDestroy();
    if (FSDM == this)
        FSDM = nullptr;
}

void TFSDM::Create()
{
    DataModuleCreate();
}

void TFSDM::ReadConnectionKeys()
{
    // A timeout that is no whole number keeps the one in use rather than ending the choice.
    bool ok = false;
    // The default here is 90, so a file without the key replaces the constructor's 80. Zero is
    // accepted, a negative number is ignored.
    const int seconds =
        ReadDatabaseIni(u"DB"_s, u"Connection Timeout"_s, u"90"_s).trimmed().toInt(&ok);
    if (ok && seconds >= 0)
        DB.ConnectionTimeout = seconds;
    // The trailing space belongs to the key name being asked for. Any value other than "1"
    // switches the option off.
    DB.KeepConnection = ReadDatabaseIni(u"DB"_s, u"Keep Connection "_s, u"1"_s) == "1"_L1;
}

// Fills DatabaseIsSqlServer, DatabaseName, the server login fields and DatabaseAvailable, but
// opens nothing. Without command line parameters the answer comes from Database.Ini, otherwise
// from the parameters alone. For a server, DatabaseAvailable means that a name was given, not that
// the server answers.
void TFSDM::ReadDatabaseChoice()
{
    // Ends the open connection before the fields that describe it change.
    DB.Disconnect();
    const QStringList &params = CommandLineParams;
    if (params.isEmpty()) {
        DatabaseIsSqlServer =
            ReadDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s) == "1"_L1;
        if (ProgramProfile::current().readsConnectionKeys)
            ReadConnectionKeys();
        // The password is kept protected; a plain one found in the file is taken once and
        // written back protected.
        const QString stored =
            ReadDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, QString());
        // Protected text that cannot be turned back leaves the password empty and the stored entry
        // as it is. An empty entry takes the other branch and is not written back.
        if (Secrets::isProtected(stored)) {
            ServerPassword = Secrets::unprotect(stored).value_or(QString());
        } else {
            ServerPassword = stored;
            if (!stored.isEmpty())
                WriteDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s,
                                 Secrets::protect(stored));
        }
        ServerName = ReadDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, QString());
        LoginName = ReadDatabaseIni(u"SQL Server Params"_s, u"Login Name"_s, u"SA"_s);
        bool usable;
        if (DatabaseIsSqlServer) {
            DatabaseName =
                ReadDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, u"SARVONA"_s);
            usable = !ServerName.isEmpty();
        } else {
            // The section is the running program's own key, so programs sharing one Database.Ini
            // can each name their own file. A relative name counts from the program folder.
            DatabaseName = ReadDatabaseIni(ProgramProfile::current().programKey,
                                           u"Veri Tabanı Dosyası"_s, u"DB\\SARVONA.MDB"_s);
            usable = QFileInfo::exists(ProgramFolder::resolve(DatabaseName));
        }
        if (usable) {
            DatabaseAvailable = true;
        } else if (ShowDatabaseChooser) {
            // DatabaseAvailable is not assigned in this branch: the earlier value stands unless
            // the chooser changes it. DataModuleCreate therefore clears it before asking for the
            // choice.
            ShowDatabaseChooser(*this);
        } else {
            DatabaseAvailable = false;
            ShowError(DatabaseIsSqlServer
                          ? u"Veritabanı sunucusu belirtilmemiş. Database.Ini dosyasının "
                            "\"SQL Server Params\" bölümüne sunucu adını yazınız."_s
                          : u"Veritabanı dosyası bulunamadı: "_s +
                                ProgramFolder::resolve(DatabaseName));
        }
        return;
    }
    // The first parameter alone decides the kind: "test.mdb" contains .MDB once upper-cased and
    // means a file, while "SARVONA" means a database on a server.
    DatabaseIsSqlServer = !params.first().toUpper().contains(".MDB"_L1);
    if (!DatabaseIsSqlServer) {
        const QString own = params.first();
        // The name is tried as given, then below DB: for TEST.MDB the program folder's own
        // TEST.MDB wins over DB\TEST.MDB.
        const QString inDb = u"DB\\"_s + own;
        if (QFileInfo::exists(ProgramFolder::resolve(own))) {
            DatabaseName = own;
            DatabaseAvailable = true;
        } else if (QFileInfo::exists(ProgramFolder::resolve(inDb))) {
            DatabaseName = inDb;
            DatabaseAvailable = true;
        } else {
            DatabaseAvailable = false;
            ShowInfo(u"Database db\\sarvona.mdb seklinde Exe den sonra yazılmalıdır."_s);
        }
        return;
    }
    // The order is fixed: database, server, login, password. A parameter left out comes back from
    // value() as an empty string and does not stop the choice.
    DatabaseName = params.value(0);
    ServerName = params.value(1);
    LoginName = params.value(2);
    ServerPassword = params.value(3);
    DatabaseAvailable = true;
}

// Works on whichever connection it is given and opens nothing. The kind and the login come from
// the fields ReadDatabaseChoice filled, so that has to run first; just the database name is the
// caller's.
void TFSDM::SetConnectionString(TSarvonaDB &connection, const QString &database)
{
    connection.Disconnect();
    // This moves the current directory of the whole process, so relative paths used elsewhere
    // count from the program folder afterwards.
    QDir::setCurrent(ProgramFolder::root());
    ConnectionSettings s;
    s.connectTimeoutSeconds = connection.ConnectionTimeout;
    if (DatabaseIsSqlServer) {
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(ServerName, &s.host, &s.port);
        s.user = LoginName;
        s.password = ServerPassword;
        s.database = database;
    } else {
        s.kind = DbKind::File;
        s.filePath = QFileInfo(database).isAbsolute() ? database : ProgramFolder::resolve(database);
    }
    connection.setSettings(s);
}

// A temporary database overrides the choice, but still uses the kind, server and login read last.
// When the choice finds no database, the connection keeps the settings it already had.
void TFSDM::DBBeforeConnect(TSarvonaDB &connection)
{
    // The choice is read anew before every connect, so a changed Database.Ini counts.
    if (!TemporaryDatabase.isEmpty()) {
        SetConnectionString(connection, TemporaryDatabase);
        return;
    }
    ReadDatabaseChoice();
    if (DatabaseAvailable)
        SetConnectionString(connection, DatabaseName);
}

// The order matters: choice, file check, open, then the settings that live in the opened database.
// Each early return leaves the fields further down unread, so callers have to look at
// DatabaseAvailable before relying on them.
void TFSDM::DataModuleCreate()
{
    UserLevel = 0;
    // Left filled, this would make DBBeforeConnect open the temporary database and not the chosen
    // one.
    TemporaryDatabase.clear();
    m_companyFileProblem.clear();
    DatabaseAvailable = false;
    ReadDatabaseChoice();
    if (!DatabaseAvailable)
        return;
    if (!DatabaseIsSqlServer && !CompanyFileUsable())
        return;
    SetConnectionString(DB, DatabaseName);
    try {
        DB.open();
    } catch (const DbError &e) {
        DB.checkBeforeWrites({});
        // The text was cleared at the top, so anything in it now was set during this start, and it
        // is reported in place of the plain connection error. The exchange empties it while
        // handing it over, so it is not reported again.
        if (!m_companyFileProblem.isEmpty()) {
            RefuseCompanyFile(std::exchange(m_companyFileProblem, {}), false);
            return;
        }
        DatabaseAvailable = false;
        ShowError(u"Veritabanı açılamadı: "_s + e.message());
        return;
    }

    // The defaults a new company's first start writes go in one transaction.
    struct StartDefaults
    {
        TFSDM &sdm;
        // The batch begins with the object and ends with it, which covers an exception out of the
        // reads below. The normal path ends it earlier by hand, so DefaultsBatch::end has to
        // accept a second call.
        explicit StartDefaults(TFSDM &s) : sdm(s) { DefaultsBatch::begin(sdm); }
        ~StartDefaults()
        {
            // A destructor that lets an exception out while another is unwinding ends the program,
            // so a failure here is swallowed.
            try {
                DefaultsBatch::end(sdm);
            } catch (...) {}
        }
    } batch(*this);

    // Has to be known before the settings are fetched, as it forms the name of the printer
    // section: station KASA1 reads KASA1-Printer.
    ComputerName = QSysInfo::machineHostName().left(50).toUpper();
    // USERNAME is used when USER is not set at all; a USER that is set but empty gives an empty
    // name.
    WindowsUserName = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).left(50);
    // The address is looked up when a log row first shows it: a name lookup can keep the
    // start waiting on a slow name server.
    HostName = QHostInfo::localHostName().left(100);
    HostAddress.clear();

    // The settings read below, in one statement rather than one each.
    const ProgramProfile &profile = ProgramProfile::current();
    // Section and key texts have to match the reads below letter for letter. "Rapor Tasarım" and
    // "Rapor Tasarim" differ in their last i and are two sections. A setting added below belongs
    // in this list too.
    ReadSettingsTogether(
        {{u"Muhasebe"_s, {u"Donem baslangic tarihi"_s, u"Donem bitis tarihi"_s}},
         {u"Excel"_s, {u"Excelde Background Renkleri Kullan"_s}},
         {ComputerName + u"-Printer"_s, {kListOutputKey}},
         {u"Menu"_s, {kMenuByUserKey}},
         {u"Yeni TL"_s, {u"TL Kodu"_s}},
         {u"YTL"_s, {u"Ana Para Birimi"_s, u"YTL Std Kusurat"_s}},
         {u"Rapor Tasarım"_s, {kSqlWithFiltersKey}},
         {u"Rapor Tasarim"_s, {u"Ekran Ciktisina Mudahale Edilemesin"_s}},
         {u"Sistem"_s,
          {u"Ozel Yetkiniz Yok Mesajı"_s, u"Parametreleri Hafızada Tut"_s, u"Log Tutma Aktif"_s,
           u"Form Adı Kaydet Modu"_s, u"Ini Config e Aktarıldı"_s, u"MDI Yapı Std Olarak Aktif"_s}},
         {u"Yetkilendirme"_s, {u"Güvenlik Sistemi Devrede"_s}},
         {u"DataSet"_s, {profile.listSizeKey}},
         {u"Genel Tanimlar"_s, {kDifferenceKey}}});

    // The period defaults to the current calendar year: in 2024, from 1 January to 31 December
    // 2024. The default is passed as text in the workstation's own date format, so settingDate can
    // read it back.
    const int year = QDate::currentDate().year();
    const QDate jan1(year, 1, 1), dec31(year, 12, 31);
    PeriodStart = settingDate(
        GetSetting(u"Muhasebe"_s, u"Donem baslangic tarihi"_s, WorkstationLocale::dateText(jan1)),
        jan1);
    PeriodEnd = settingDate(
        GetSetting(u"Muhasebe"_s, u"Donem bitis tarihi"_s, WorkstationLocale::dateText(dec31)),
        dec31);

    ExcelBackgroundColours =
        GetSetting(u"Excel"_s, u"Excelde Background Renkleri Kullan"_s, u"1"_s) == "1"_L1;

    // Kept per workstation; text that is no whole number counts as 0, the screen.
    ListOutputKind = settingInt(ReadStationConfig(u"Printer"_s, kListOutputKey, u"0"_s), 0);

    // The menu file follows either the user or the machine: on station KASA1 without the option it
    // is KASA1.MNU in the MNU folder.
    const bool byUser = GetSetting(u"Menu"_s, kMenuByUserKey, u"0"_s) == "1"_L1;
    const QString menuFolder = ProgramFolder::ensureFolder(u"MNU"_s);
    UserMenuFile =
        menuFolder + QLatin1Char('/') + (byUser ? WindowsUserName : ComputerName) + u".MNU"_s;

    try {
        // The lira code is set back at every start; a company holding it so is not written to,
        // nor does it take the defaults lock for a currency row it has.
        if (!SettingStoredAs(*this, u"Yeni TL"_s, u"TL Kodu"_s, u"YTL"_s))
            WriteConfigValue(u"Yeni TL"_s, u"TL Kodu"_s, u"YTL"_s);
        // Read before MainCurrency, which falls back to this code when the company names no
        // currency of its own.
        LiraCode = GetSetting(u"Yeni TL"_s, u"TL Kodu"_s, u"YTL"_s).toUpper();
        MainCurrency = GetSetting(u"YTL"_s, u"Ana Para Birimi"_s, LiraCode);
        const QString find = u"SELECT KODU FROM DOVIZ WHERE KODU=?"_s;
        if (!DB.scalar(find, {LiraCode}).isValid())
            WriteDefaults([&] {
                // Asked a second time inside WriteDefaults, because another workstation may have
                // added the row since the first look.
                if (!DB.scalar(find, {LiraCode}).isValid())
                    DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES (?,'TURK LIRASI')"_s, {LiraCode});
            });
    } catch (...) {
        // A database without these tables yet still opens; what could not be read stays empty.
    }

    UiLanguage = u"TURKISH"_s;
    UiNotTurkish = false;

    ProgramFolder::ensureFolder(u"RPR"_s);
    ProgramFolder::ensureFolder(u"TSR"_s);

    SqlTraceOn = false;
    CompanyTitle = GetCompanyTitle();
    ReportTitle2 = ReadDatabaseIni(u"Rapor Tasarim"_s, u"Raporda Standart Unvan2"_s, QString());
    ShowSqlWithFilters = GetSetting(u"Rapor Tasarım"_s, kSqlWithFiltersKey, u"0"_s) == "1"_L1;
    NoRightsMessage = GetSetting(u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, QString());
    SecurityOn = GetSetting(u"Yetkilendirme"_s, u"Güvenlik Sistemi Devrede"_s, u"0"_s) == "1"_L1;
    // The profile is tested first, so a program that does not keep settings in memory never reads
    // the option.
    SettingsCacheOn = profile.keepsSettingsInMemory &&
                      GetSetting(u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"1"_s) == "1"_L1;
    MaxListRecords = GetSetting(u"DataSet"_s, profile.listSizeKey, profile.listSizeDefault);
    FormLogOn = GetSetting(u"Sistem"_s, u"Log Tutma Aktif"_s, u"0"_s) == "1"_L1;
    RecordFormNames = GetSetting(u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"0"_s) == "1"_L1;
    TrialBalanceByDifference = GetSetting(u"Genel Tanimlar"_s, kDifferenceKey, u"0"_s) == "1"_L1;
    ScreenOutputLocked =
        GetSetting(u"Rapor Tasarim"_s, u"Ekran Ciktisina Mudahale Edilemesin"_s, u"1"_s) == "1"_L1;
    AmountDecimals = settingInt(GetSetting(u"YTL"_s, u"YTL Std Kusurat"_s, u"2"_s), 2);
    // Ended by hand before the question below, so that no transaction stays open while the user
    // makes up their mind, and the transfer is not part of it.
    DefaultsBatch::end(*this);

    // A missing mark reads as "0" and means a first start. A no to the question leaves the mark
    // unset, so it is asked again at the next start.
    if (GetSetting(u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"0"_s) == "0"_L1) {
        if (!AskYesNo(u"Bu Versiyon İlk Kez Çalıştırıldığı İçin Ini, Config Tablosuna "
                      "Aktarılacaktır; Lütfen Onaylayınız"_s))
            return;
        TransferIniToConfig();
        WriteConfigValue(u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s);
    }
    FormsInTabs = GetSetting(u"Sistem"_s, u"MDI Yapı Std Olarak Aktif"_s, u"0"_s) == "1"_L1;
}

// Datasets are closed before the connection they read from. The list must name the same queries as
// the constructor.
void TFSDM::DataModuleDestroy()
{
    TDDSet *queries[] = {&q, &qL, &q2, &q3, &qRapor, &qRapor2, &qCombo, &qConfig, &qLang};
    for (TDDSet *d : queries)
        d->Close();
    DB.Disconnect();
}

// Takes the ini file named after the program in the program folder and writes each of its keys to
// the Config table under the same section and key, as text.
void TFSDM::TransferIniToConfig()
{
    const QString path = ProgramFolder::resolve(ProgramFolder::programFileName() + u".Ini"_s);
    if (!AskYesNo(path + u" Dosyasındaki Ayarlar Config Tablosuna Aktarılacaktır. Emin misiniz?"_s))
        return;
    IniFile ini(path);
    ini.load();
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            WriteConfigValue(section, key, ini.value(section, key));
    ShowInfo(u"Aktarım Başarıyla Tamamlanmıştır"_s);
}

// Does the blocking name lookup that the start leaves out. A machine without an IPv4 address gets
// its name back with an empty address; one without a name gets both empty.
void TFSDM::GetHostNameAndAddress(QString &hostName, QString &address)
{
    hostName.clear();
    address.clear();
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty())
        return;
    hostName = name.left(100);
    // The lookup uses the full name, not the one cut to 100 characters, since a shortened name
    // would not resolve.
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString();
            return;
        }
}
