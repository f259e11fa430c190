#pragma once
#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"

// The shared data module: created first and freed last. It owns the company connection,
// the work queries, the login state, the settings cache and the helpers every window uses
// (settings, SQL runners and literals, messages). One instance, reached through FSDM.
class TFSDM : public QObject
{
    Q_OBJECT
public:
    // Identity values set by the program block before the module is created.
    static inline QString ProgramKey = QStringLiteral("OMK");
    static inline QString TemplateDatabaseName = QStringLiteral("RawOMK.MDB");
    static inline QString SettingsPrefix = QStringLiteral("OMK ");
    static inline int ProgramKind = 1024;
    // The program's parameters after its name.
    static inline QStringList CommandLineParams;

    explicit TFSDM(QObject *parent = nullptr);
    ~TFSDM() override;

    // Runs the creation handler (connects and reads the start-up settings).
    void Create();

    // --- globals of the database choice and start-up
    bool DatabaseIsSqlServer = false;
    QString DatabaseName;
    QString ServerName;
    QString LoginName;
    QString ServerPassword;
    bool DatabaseAvailable = false;
    QString TemporaryDatabase;
    QDate PeriodStart;
    QDate PeriodEnd;
    QString ComputerName;
    QString WindowsUserName;
    QString HostName;
    QString HostAddress;
    int ListOutputKind = 0;
    QString UserMenuFile;
    QString LiraCode;
    QString MainCurrency;
    QString UiLanguage = QStringLiteral("TURKISH");
    bool UiNotTurkish = false;
    QString CompanyTitle;
    QString ReportTitle2;
    bool ShowSqlWithFilters = false;
    QString NoRightsMessage;
    bool SecurityOn = false;
    bool SettingsCacheOn = true;
    QString MaxListRecords = QStringLiteral("1000");
    bool FormLogOn = false;
    bool RecordFormNames = false;
    bool TrialBalanceByDifference = false;
    bool ScreenOutputLocked = true;
    int AmountDecimals = 2;
    bool FormsInTabs = false;
    bool SqlTraceOn = false;
    bool ExcelBackgroundColours = true;

    // --- login state (set at login)
    QString UserCode;
    QString GroupCode;
    QString UserName;
    QString UserPassword;
    int UserLevel = 0;
    QString UserBranchCode;
    QString UserBranchName;
    QString UserBranchFilter = QStringLiteral(" 1=1 ");
    QString PickedValue;

    // --- the connection and the work queries
    TSarvonaDB DB;
    TDDSet q, qL, q2, q3, q4, q5, q6, qRapor, qRapor2, qRapor4, qRaporTarih, qCombo, qConfig, qLang;

    // Shown when no usable database is named; returns true when the user chose one (it has
    // then written Database.Ini, set DatabaseAvailable and connected DB). Unset: the
    // program says which database it could not find and ends.
    std::function<bool(TFSDM &)> ShowDatabaseChooser;

    // --- database choice
    void ReadDatabaseChoice();
    void ApplyConnectionString(TSarvonaDB &connection);
    void SetConnectionString(TSarvonaDB &connection, const QString &database);
    void DBBeforeConnect(TSarvonaDB &connection);
    void DataModuleCreate();
    void DataModuleDestroy();
    void TransferIniToConfig();
    static void GetHostNameAndAddress(QString &hostName, QString &address);
    QString GetCompanyTitle() const { return {}; }
    QDate ProgramDate() const { return QDate::currentDate(); }

    // --- settings
    QString GetSetting(const QString &section, const QString &key, const QString &def);
    QString ReadConfigValue(const QString &section, const QString &key, const QString &def);
    void WriteConfigValue(const QString &section, const QString &key, const QString &value);
    void SetSetting(const QString &section, const QString &key, const QString &value);
    QString ReadStationConfig(const QString &section, const QString &key, const QString &def);
    void WriteStationConfig(const QString &section, const QString &key, const QString &value);
    bool FindCachedSetting(const QString &section, const QString &key, QString &value) const;
    void CacheSetting(const QString &section, const QString &key, const QString &value);
    void ForgetCachedSetting(const QString &section, const QString &key);
    void ClearSettingsCache();
    QString ReadDatabaseIni(const QString &section, const QString &key, const QString &def);
    void WriteDatabaseIni(const QString &section, const QString &key, const QString &value);
    QString ReadIniSetting(const QString &file, const QString &section, const QString &key,
                           const QString &def);
    void WriteIniSetting(const QString &file, const QString &section, const QString &key,
                         const QString &value);
    QString ReadTnmSetting(const QString &formFile, const QString &section, const QString &key,
                           const QString &def);

    // --- SQL runners (a SELECT leaves its query open for the caller)
    void RunSql(const QString &statement);
    void RunSqlL(const QString &statement);
    void RunSqlQuiet(const QString &statement);
    void RunSqlQ2(const QString &statement);
    void RunSqlQ3(const QString &statement);
    void RunSqlQ4(const QString &statement);
    void RunSqlQ5(const QString &statement);
    void RunSqlQ6(const QString &statement);
    bool QueryHasRows(const QString &statement);
    bool QueryHasRows2(const QString &statement);
    bool QueryHasRows4(const QString &statement);
    bool QueryHasRowsDate(const QString &statement);
    bool QueryHasRowsQuiet(const QString &statement);
    std::unique_ptr<TDDSet> OpenNewQuery(const QString &statement);
    QString LookupValueL(const QString &statement);
    QString LookupValue(const QString &statement);
    double LookupFloat(const QString &statement);
    QString GetDataSourceName() const;
    static bool IsSelectStatement(const QString &statement);

    // --- literal builders
    static QString SqlQuote(const QString &text);
    static QString SqlQuoteBacktick(const QString &text);
    QString DateSqlLiteral(const QDate &date) const;
    QString ProgramDateSqlLiteral() const { return DateSqlLiteral(ProgramDate()); }
    QString DateTimeToSqlLiteral(const QDateTime &dateTime) const;
    static QString FloatToSqlText(double value);
    const SqlDialect &Dialect() const { return DB.dialect(); }

    // --- error and action logs
    void ReportError(const QString &message);
    void AppendErrorLog(const QString &message);
    void AppendActionLog(const QString &fileName, const QString &line);
    void AddMissingColumns(TDDSet &dataset);

    // --- messages
    void ShowInfo(const QString &text);
    void ShowWarning(const QString &text);
    void ShowError(const QString &text);
    bool AskYesNo(const QString &question);
    bool AskYesNoCancel(const QString &question);
    QString Translate(const QString &text);
    static void ShowStatusText(const QString &text, int panel = 0);
    static void BeginWaitCursor();
    static void EndWaitCursor();
    static QString ApplicationTitle();

    // ===== counters, log entries and the module's own datasets (sdm/Counters.cpp)
    // BEGIN counters
    qint64 NextCounterValue(const QString &series);
    void WriteLogEntry(const QString &table, const QString &recordNumber, const QString &operation,
                       const QString &change);
    // END counters

    // ===== rights checks and section passwords (sdm/Rights.cpp)
    // BEGIN rights
    // END rights

    // ===== money, dates and small shared services (sdm/SharedServices.cpp)
    // BEGIN services
    // END services

    // ===== open-form routine, pickers and form tabs (sdm/OpenForm.cpp)
    // BEGIN openform
    // END openform

    // ===== text reports and printing (sdm/TextReports.cpp)
    // BEGIN textreports
    // END textreports

private:
    enum class Failure { Report, Quiet, InfoBox, Pass };
    void runOn(TDDSet &query, const QString &statement, bool applyTimeout, Failure selectFailure,
               Failure execFailure);
    bool rowTest(TDDSet &query, const QString &statement, bool quiet);
    void applyCommandTimeout(TDDSet *query);
    void appendSqlTrace(const QString &statement);
    void box(int kind, const QString &text, bool translate);

    QHash<QString, QString> m_cache; // keys upper-cased: section + " " + key
    bool m_cacheMade = false;
};

// The shared data module of the running program (null before it is created).
extern TFSDM *FSDM;
