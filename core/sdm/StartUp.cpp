// The shared data module's creation: which company database to open, how to connect to
// it, and the start-up settings read into the module's globals.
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

TFSDM *FSDM = nullptr;

namespace {
const QString kDatabaseIni = QStringLiteral("Database");

QDate settingDate(const QString &text, const QDate &fallback)
{
    const QDate d = WorkstationLocale::parseDate(text);
    return d.isValid() ? d : fallback;
}

int settingInt(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}
} // namespace

TFSDM::TFSDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FSDM"));
    FSDM = this;
    DB.ConnectionTimeout = 80;
    DB.CommandTimeout = 90;
    DB.BeforeConnect = [this](TSarvonaDB &c) { DBBeforeConnect(c); };
    TDDSet *queries[] = {&q, &qL, &q2, &q3, &q4, &q5, &q6, &qRapor, &qRapor2, &qRapor4,
                         &qRaporTarih, &qCombo, &qConfig, &qLang};
    const char *names[] = {"q", "qL", "q2", "q3", "q4", "q5", "q6", "qRapor", "qRapor2",
                           "qRapor4", "qRaporTarih", "qCombo", "qConfig", "qLang"};
    for (int i = 0; i < 14; ++i) {
        queries[i]->setObjectName(QString::fromLatin1(names[i]));
        queries[i]->SetConnection(&DB);
    }
    TDDSet::SetDefaultConnectionProvider([]() { return FSDM ? &FSDM->DB : nullptr; });
    SetupOwnDatasets();
}

TFSDM::~TFSDM()
{
    DataModuleDestroy();
    if (FSDM == this)
        FSDM = nullptr;
}

void TFSDM::Create()
{
    DataModuleCreate();
}

void TFSDM::ReadDatabaseChoice()
{
    DB.Disconnect();
    const QStringList &params = CommandLineParams;
    if (params.isEmpty()) {
        DatabaseIsSqlServer =
            ReadDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"))
            == QLatin1String("1");
        // The password is kept protected; a plain one found in the file is taken once and
        // written back protected.
        const QString stored = ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                               QStringLiteral("Numeric Pswd Encrypted"), QString());
        if (Secrets::isProtected(stored)) {
            ServerPassword = Secrets::unprotect(stored).value_or(QString());
        } else {
            ServerPassword = stored;
            if (!stored.isEmpty())
                WriteDatabaseIni(QStringLiteral("SQL Server Params"),
                                 QStringLiteral("Numeric Pswd Encrypted"), Secrets::protect(stored));
        }
        ServerName = ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
        LoginName = ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"),
                                    QStringLiteral("SA"));
        bool usable;
        if (DatabaseIsSqlServer) {
            DatabaseName = ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                           QStringLiteral("Database Name"), QStringLiteral("SARVONA"));
            usable = !ServerName.isEmpty();
        } else {
            DatabaseName = ReadDatabaseIni(ProgramKey, QStringLiteral("Veri Tabanı Dosyası"),
                                           QStringLiteral("DB\\SARVONA.MDB"));
            usable = QFileInfo::exists(ProgramFolder::resolve(DatabaseName));
        }
        if (usable) {
            DatabaseAvailable = true;
        } else if (ShowDatabaseChooser) {
            ShowDatabaseChooser(*this);
        } else {
            DatabaseAvailable = false;
            ShowError(DatabaseIsSqlServer
                          ? QStringLiteral("Veritabanı sunucusu belirtilmemiş. Database.Ini dosyasının "
                                           "\"SQL Server Params\" bölümüne sunucu adını yazınız.")
                          : QStringLiteral("Veritabanı dosyası bulunamadı: ")
                                + ProgramFolder::resolve(DatabaseName));
        }
        return;
    }
    DatabaseIsSqlServer = !params.first().toUpper().contains(QLatin1String(".MDB"));
    if (!DatabaseIsSqlServer) {
        const QString own = params.first();
        const QString inDb = QStringLiteral("DB\\") + own;
        if (QFileInfo::exists(ProgramFolder::resolve(own))) {
            DatabaseName = own;
            DatabaseAvailable = true;
        } else if (QFileInfo::exists(ProgramFolder::resolve(inDb))) {
            DatabaseName = inDb;
            DatabaseAvailable = true;
        } else {
            DatabaseAvailable = false;
            ShowInfo(QStringLiteral("Database db\\sarvona.mdb seklinde Exe den sonra yazılmalıdır."));
        }
        return;
    }
    DatabaseName = params.value(0);
    ServerName = params.value(1);
    LoginName = params.value(2);
    ServerPassword = params.value(3);
    DatabaseAvailable = true;
}

void TFSDM::ApplyConnectionString(TSarvonaDB &connection)
{
    QString database = TemporaryDatabase;
    if (database.isEmpty()) {
        ReadDatabaseChoice();
        database = DatabaseName;
    }
    SetConnectionString(connection, database);
}

void TFSDM::SetConnectionString(TSarvonaDB &connection, const QString &database)
{
    connection.Disconnect();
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

void TFSDM::DataModuleCreate()
{
    UserLevel = 0;
    TemporaryDatabase.clear();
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
        DatabaseAvailable = false;
        ShowError(QStringLiteral("Veritabanı açılamadı: ") + e.message());
        return;
    }

    const int year = QDate::currentDate().year();
    const QDate jan1(year, 1, 1), dec31(year, 12, 31);
    PeriodStart = settingDate(GetSetting(QStringLiteral("Muhasebe"), QStringLiteral("Donem baslangic tarihi"),
                                         WorkstationLocale::dateText(jan1)),
                              jan1);
    PeriodEnd = settingDate(GetSetting(QStringLiteral("Muhasebe"), QStringLiteral("Donem bitis tarihi"),
                                       WorkstationLocale::dateText(dec31)),
                            dec31);

    ComputerName = QSysInfo::machineHostName().left(50).toUpper();
    WindowsUserName = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).left(50);
    GetHostNameAndAddress(HostName, HostAddress);

    ExcelBackgroundColours =
        GetSetting(QStringLiteral("Excel"), QStringLiteral("Excelde Background Renkleri Kullan"), QStringLiteral("1"))
        == QLatin1String("1");

    ListOutputKind = settingInt(
        ReadStationConfig(QStringLiteral("Printer"),
                          QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
                          QStringLiteral("0")),
        0);

    const bool byUser = GetSetting(QStringLiteral("Menu"),
                                   QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
                                   QStringLiteral("0"))
                        == QLatin1String("1");
    const QString menuFolder = ProgramFolder::ensureFolder(QStringLiteral("MNU"));
    UserMenuFile = menuFolder + QLatin1Char('/') + (byUser ? WindowsUserName : ComputerName)
                   + QStringLiteral(".MNU");

    try {
        WriteConfigValue(QStringLiteral("Yeni TL"), QStringLiteral("TL Kodu"), QStringLiteral("YTL"));
        LiraCode = GetSetting(QStringLiteral("Yeni TL"), QStringLiteral("TL Kodu"), QStringLiteral("YTL")).toUpper();
        MainCurrency = GetSetting(QStringLiteral("YTL"), QStringLiteral("Ana Para Birimi"), LiraCode);
        if (!QueryHasRowsQuiet(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU=") + SqlQuote(LiraCode)))
            RunSqlQuiet(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (") + SqlQuote(LiraCode)
                        + QStringLiteral(",'TURK LIRASI')"));
    } catch (...) {
        // A database without these tables yet still opens; what could not be read stays empty.
    }

    UiLanguage = QStringLiteral("TURKISH");
    UiNotTurkish = false;

    ProgramFolder::ensureFolder(QStringLiteral("RPR"));
    ProgramFolder::ensureFolder(QStringLiteral("TSR"));

    SqlTraceOn = false;
    CompanyTitle = GetCompanyTitle();
    ReportTitle2 = ReadDatabaseIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());
    ShowSqlWithFilters = GetSetting(QStringLiteral("Rapor Tasarım"),
                                    QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"),
                                    QStringLiteral("0"))
                         == QLatin1String("1");
    NoRightsMessage = GetSetting(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    SecurityOn = GetSetting(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"),
                            QStringLiteral("0"))
                 == QLatin1String("1");
    SettingsCacheOn = GetSetting(QStringLiteral("Sistem"), QStringLiteral("Parametreleri Hafızada Tut"),
                                 QStringLiteral("1"))
                      == QLatin1String("1");
    MaxListRecords = GetSetting(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"),
                                QStringLiteral("1000"));
    FormLogOn = GetSetting(QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), QStringLiteral("0"))
                == QLatin1String("1");
    RecordFormNames = GetSetting(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"),
                                 QStringLiteral("0"))
                      == QLatin1String("1");
    TrialBalanceByDifference =
        GetSetting(QStringLiteral("Genel Tanimlar"),
                   QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"), QStringLiteral("0"))
        == QLatin1String("1");
    ScreenOutputLocked = GetSetting(QStringLiteral("Rapor Tasarim"),
                                    QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"), QStringLiteral("1"))
                         == QLatin1String("1");
    AmountDecimals = settingInt(GetSetting(QStringLiteral("YTL"), QStringLiteral("YTL Std Kusurat"),
                                           QStringLiteral("2")),
                                2);

    if (GetSetting(QStringLiteral("Sistem"), QStringLiteral("Ini Config e Aktarıldı"), QStringLiteral("0"))
        == QLatin1String("0")) {
        if (!AskYesNo(QStringLiteral("Bu Versiyon İlk Kez Çalıştırıldığı İçin Ini, Config Tablosuna "
                                     "Aktarılacaktır; Lütfen Onaylayınız")))
            return;
        TransferIniToConfig();
        WriteConfigValue(QStringLiteral("Sistem"), QStringLiteral("Ini Config e Aktarıldı"), QStringLiteral("1"));
    }
    FormsInTabs = GetSetting(QStringLiteral("Sistem"), QStringLiteral("MDI Yapı Std Olarak Aktif"),
                             QStringLiteral("0"))
                  == QLatin1String("1");
}

void TFSDM::DataModuleDestroy()
{
    TDDSet *queries[] = {&q, &qL, &q2, &q3, &q4, &q5, &q6, &qRapor, &qRapor2, &qRapor4,
                         &qRaporTarih, &qCombo, &qConfig, &qLang};
    for (TDDSet *d : queries)
        d->Close();
    DB.Disconnect();
}

void TFSDM::TransferIniToConfig()
{
    const QString path = ProgramFolder::resolve(ProgramFolder::programFileName() + QStringLiteral(".Ini"));
    if (!AskYesNo(path + QStringLiteral(" Dosyasındaki Ayarlar Config Tablosuna Aktarılacaktır. Emin misiniz?")))
        return;
    IniFile ini(path);
    ini.load();
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            WriteConfigValue(section, key, ini.value(section, key));
    ShowInfo(QStringLiteral("Aktarım Başarıyla Tamamlanmıştır"));
}

void TFSDM::GetHostNameAndAddress(QString &hostName, QString &address)
{
    hostName.clear();
    address.clear();
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty())
        return;
    hostName = name.left(100);
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString();
            return;
        }
}
