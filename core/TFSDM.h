#pragma once
#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "dm/CompanyContext.h"

using namespace Qt::StringLiterals;

class QComboBox;
class QDialog;

// The shared data module: created first and freed last. It owns the company connection,
// the work queries, the login state, the settings cache and the helpers every window uses
// (settings, SQL runners and literals, messages). One instance, reached through FSDM.
// How windows are shown and found again is not here but in forms/FormShowing.h.
class TFSDM : public QObject
{
    Q_OBJECT
    // Map of the method groups below, in their order, each with the core/sdm file that
    // defines it (the private helpers at the end belong to SettingsStore, SqlRunner and
    // Messages):
    //   start-up, the globals, the connection, database choice ............ StartUp.cpp
    //   settings: CONFIG, the station's ini, Database.Ini, Tnm\ ........... SettingsStore.cpp
    //   SQL runners, literal builders, error and action logs .............. SqlRunner.cpp
    //   messages, questions, status text, the wait cursor ................. Messages.cpp
    //   counters, log entries and the module's own datasets ............... Counters.cpp
    //   rights checks, section passwords, secret settings ................. Rights.cpp
    //   money, sums and exchange rates .................................... MoneyAndRates.cpp
    //   dates and the program date ........................................ Dates.cpp
    //   the other program databases of Database.Ini ....................... ProgramDatabases.cpp
    //   status line, grids and menus ...................................... StatusGridsMenus.cpp
    //   starters, file copies and the upgrade's record copy ............... StartersAndFiles.cpp
    //   open-form routine, modal opener, pickers, generic lists ........... OpenForm.cpp
    //   text reports and printing ......................................... TextReports.cpp
    //   designed reports, the query report and Excel output ............... ReportRunners.cpp
public:
    // ===== start-up, the globals, the connection, database choice (sdm/StartUp.cpp)
    // The program's identity values are its profile's (ProgramProfile::current()).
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
    QString UiLanguage = u"TURKISH"_s;
    bool UiNotTurkish = false;
    QString CompanyTitle;
    QString ReportTitle2;
    bool ShowSqlWithFilters = false;
    QString NoRightsMessage;
    bool SecurityOn = false;
    bool SettingsCacheOn = true;
    QString MaxListRecords = u"1000"_s;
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
    QString UserBranchFilter = u" 1=1 "_s;
    QString PickedValue;
    // Handed to the rights editor by the window whose rights it opens for.
    QString RightsFormCaption;

    // --- the connection and the work queries
    TSarvonaDB DB;
    // The company as the logged-in user works in it: DB, the user and branch, the period,
    // the settings (GetSetting) and the counters (NextCounterValue). Taken anew after a login.
    CompanyContext Company();
    // The logged-in user and branch in the company behind `db`: Company() when it is DB, else
    // that company's own settings and counters (CompanyContext::On).
    CompanyContext CompanyOn(SqlConnection &db);
    TDDSet q, qL, q2, q3, qRapor, qRapor2, qCombo, qConfig, qLang;

    // Shown when no usable database is named; returns true when the user chose one (it has
    // then written Database.Ini, set DatabaseAvailable and connected DB). Unset: the
    // program says which database it could not find and ends.
    std::function<bool(TFSDM &)> ShowDatabaseChooser;

    // Database choice and the module's creation.
    void ReadDatabaseChoice();
    // Database.Ini's "DB" keys of a program that reads them (its profile says): the connect
    // timeout in seconds and whether the connection stays open between statements.
    void ReadConnectionKeys();
    void SetConnectionString(TSarvonaDB &connection, const QString &database);
    void DBBeforeConnect(TSarvonaDB &connection);
    void DataModuleCreate();
    void DataModuleDestroy();
    void TransferIniToConfig();
    // Why a file cannot serve as a company database, in Turkish; empty when it can. *empty
    // is set for a file of 0 bytes. The file is only read.
    static QString CompanyFileProblem(const QString &path, bool *empty = nullptr);
    // The chosen company file checked before it is opened: a file that cannot serve is named
    // with what is wrong in one message; an empty one leaves the choice to the chooser. Its
    // pages and tables are read as the company connection opens, before it writes.
    bool CompanyFileUsable();
    QString CompanyFilePath() const;
    // Names the company file and its problem in one message; false unless the chooser (for
    // an empty file) chose another company.
    bool RefuseCompanyFile(const QString &problem, bool empty);
    static void GetHostNameAndAddress(QString &hostName, QString &address);
    // Empty: the main program keeps no company title of its own (the title comes from settings).
    QString GetCompanyTitle() const { return {}; }

    // ===== settings: CONFIG, the station's ini, Database.Ini, Tnm\ (sdm/SettingsStore.cpp)
    QString GetSetting(const QString &section, const QString &key, const QString &def);
    QString ReadConfigValue(const QString &section, const QString &key, const QString &def);
    // With the settings kept in memory, the stored ones of these keys (by section) are read
    // in one statement and kept, so that the reads that follow need no statement each; a
    // key not stored is read (and its default stored) as before.
    void ReadSettingsTogether(const QList<std::pair<QString, QStringList>> &keysBySection);
    void WriteConfigValue(const QString &section, const QString &key, const QString &value);
    // Runs `write` in a transaction that holds the company's lock on its default rows: the
    // workstations of a first start write them one after another, each checking inside
    // `write` what the one before it wrote, so that no default row is written twice. A
    // failure undoes only `write` and is thrown on.
    void WriteDefaults(const std::function<void()> &write);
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
    // Several settings of one form file read at once: the defaults of those missing are
    // written in one save of the file. The values in the order asked.
    struct TnmSetting
    {
        QString section, key, def;
    };
    QStringList ReadTnmSettings(const QString &formFile, const QList<TnmSetting> &settings);
    // The settings window over this workstation's sections, or over all sections; both ask
    // the system password first and clear the cache afterwards.
    void EditStationConfig();
    void EditConfigTable();

    // ===== SQL runners, literal builders, error and action logs (sdm/SqlRunner.cpp)
    // A SELECT leaves its query open for the caller.
    void RunSql(const QString &statement);
    void RunSqlQuiet(const QString &statement);
    void RunSqlQ2(const QString &statement);
    void RunSqlQ3(const QString &statement);
    bool QueryHasRows(const QString &statement);
    bool QueryHasRows2(const QString &statement);
    bool QueryHasRowsQuiet(const QString &statement);
    std::unique_ptr<TDDSet> OpenNewQuery(const QString &statement);
    QString LookupValueL(const QString &statement);
    QString LookupValue(const QString &statement);
    double LookupFloat(const QString &statement);
    QString GetDataSourceName() const;
    static bool IsSelectStatement(const QString &statement);

    // Statements that a user or a file supplies (query reports, a list's stored statements,
    // the statements of designed reports) all run here, under one rule. A query opens on
    // `query` reading only and never reaching the users or the settings, by the engine's own
    // rules. Any other statement runs only for a user who gives the system password, in one
    // transaction with its line in LOG naming the user and `source`. True when it was a
    // query. Refusals throw DbError; a wrong password throws OperationAborted once the check
    // has said so.
    bool RunSuppliedStatement(TDDSet &query, const QString &statement, const QString &source);
    void OpenSuppliedQuery(TDDSet &query, const QString &statement);
    // A query as supplied statements count it: SELECT within the first four characters of
    // the upper-case text, TRANSFORM within the first nine, or a WITH first.
    static bool IsSuppliedQuery(const QString &statement);

    // Literal builders.
    static QString SqlQuote(const QString &text);
    static QString SqlQuoteBacktick(const QString &text);
    QString DateSqlLiteral(const QDate &date) const;
    QString ProgramDateSqlLiteral() const { return DateSqlLiteral(GetProgramDate()); }
    QString DateTimeToSqlLiteral(const QDateTime &dateTime) const;
    static QString FloatToSqlText(double value);
    const SqlDialect &Dialect() const { return DB.dialect(); }

    // Error and action logs.
    void ReportError(const QString &message);
    void AppendErrorLog(const QString &message);
    void AppendActionLog(const QString &fileName, const QString &line);
    void AddMissingColumns(TDDSet &dataset);

    // ===== messages, questions, status text, the wait cursor (sdm/Messages.cpp)
    void ShowInfo(const QString &text);
    void ShowWarning(const QString &text);
    void ShowError(const QString &text);
    // Runs a user's action: a refusal (DbError) is shown with its message(), any other
    // exception with its own text, a silent abort ends it quietly. True when it went through.
    bool RunShowingErrors(const std::function<void()> &action);
    bool AskYesNo(const QString &question);
    bool AskYesNoCancel(const QString &question);
    QString Translate(const QString &text);
    static void ShowStatusText(const QString &text, int panel = 0);
    static void BeginWaitCursor();
    static void EndWaitCursor();
    static QString ApplicationTitle();

    // ===== counters, log entries and the module's own datasets (sdm/Counters.cpp)
    // The next number of a series from SAYACLAR; a number that cannot be drawn is reported
    // and throws OperationAborted, so that the caller's insert stops.
    qint64 NextCounterValue(const QString &series);
    void WriteLogEntry(const QString &table, const QString &recordNumber, const QString &operation,
                       const QString &change);

    // The module's own datasets: users, messages, currencies, the rates of the current
    // currency (linked by KODU) and rate entry.
    TDDSet tUser, tMesaj, tDoviz, tDovizD, tKurGir;
    // Names the datasets, puts them on DB and hooks their handlers; safe to call again.
    void SetupOwnDatasets();
    // The rates' own change log: the operation ("EKLE", "YENILE") and the field values
    // remembered when a rate is inserted or put in edit, and the LOG row written from them
    // after the post (none for an edit that changed nothing). A failure is shown as
    // "Log Tutulamıyor; " and the rate stays posted.
    void RememberFieldValues(TDDSet &dataSet, const QString &operation);
    void WriteDataSetLog(TDDSet &dataSet);
    QString PendingLogOperation;
    QVector<QVariant> RememberedValues;
    void tUserNewRecord(TDDSet &dataSet);
    void tUserBeforeDelete(TDDSet &dataSet);
    void tMesajNewRecord(TDDSet &dataSet);
    void tDovizAfterOpen(TDDSet &dataSet);
    void tDovizDNewRecord(TDDSet &dataSet);
    void tKurGirNewRecord(TDDSet &dataSet);

    // ===== rights checks, section passwords, secret settings (sdm/Rights.cpp)
    // Rights of a group (or user) in a window; without a USERD row the user's level decides,
    // and a rights query that fails refuses.
    bool UserMayList(const QString &groupCode, const QString &caption);
    bool UserMayUpdate(const QString &groupCode, const QString &caption);
    bool UserMaySelect(const QString &groupCode, const QString &caption);
    bool UserMayDelete(const QString &caption); // asks SecurityOn itself
    // Named passwords of the section "Sistem", stored as salted hashes.
    bool CheckSectionPassword(const QString &name);
    bool CheckSystemPassword();
    bool CheckFinancePassword();
    // Challenge and counter-code: counter-code = (challenge + key) mod 1000000, where the key
    // is a number kept only as a hash in "Sistem"/"Karşı Kod Anahtarı".
    bool AskCounterCode();
    // Stores a named password (or the counter-code key) as its hash; empty clears it.
    void SetSectionPassword(const QString &name, const QString &password);
    // Whether a settings key holds a password (the named passwords of "Sistem", the mark
    // password of any section), so that the settings editors store its hash.
    static bool IsPasswordSetting(const QString &section, const QString &key);
    static const QStringList &SectionPasswordNames();
    static inline const QString CounterCodeKeyName = u"Karşı Kod Anahtarı"_s;

    // Secret settings, the one marking of them: a password the program checks is kept as its
    // hash (IsPasswordSetting); one it hands on to an outside service (the SMS gateway's) is
    // kept sealed under the company's settings key, a random key in CONFIG that every
    // workstation of the company reads (a key file of the user's own would leave the other
    // workstations unable to open it); the key itself is the third kind. None of them is
    // shown, traced, logged or exported.
    enum class SecretKind { None, Hashed, Sealed, Key };
    static SecretKind SecretSettingKind(const QString &section, const QString &key);
    static bool IsSecretSetting(const QString &section, const QString &key)
    {
        return SecretSettingKind(section, key) != SecretKind::None;
    }
    static inline const QString SettingsKeyName = u"Ayar Şifreleme Anahtarı"_s; // of "Sistem"
    // Whether a stored value is in a secret's stored form (a hash or a sealed text).
    static bool IsStoredSecretForm(const QString &value);
    // What a setting is stored as for the value typed: a secret's hash or sealed text (a
    // value already in that form stays, empty stays empty), any other value as it stands.
    // Empty when the secret's form cannot be made: the typed text is then never stored.
    QString StoredSettingValue(const QString &section, const QString &key, const QString &value);
    // The plain text of a sealed setting. A value found in plain, or sealed by an older
    // program with the key of its user, is stored sealed from now on. Empty when there is
    // none or it does not open.
    QString ReadSealedSetting(const QString &section, const QString &key);
    // Every secret setting of this program found in plain is stored in its form (at login).
    void StoreSecretSettings();

    // ===== money, sums and exchange rates (sdm/MoneyAndRates.cpp)
    // The pure routines live in money/; these read the company's amount decimals, the
    // workstation's number format and the translation table.
    double RoundAmount(double amount) const;
    static double RoundHalfUpCents(double amount);
    static double RoundToDecimals(int decimals, double amount);
    static double NetOfIncludedRate(double rate, double amount);
    QString AmountInWordsYtl(double amount);
    static QString AmountInWordsByCurrency(const QString &currencyCode, double amount);
    static QString FormatBalanceWithSide(int decimals, double amount);
    // SUM(sumA) minus SUM(sumB) over "FROM table condition"; an empty expression or a null
    // sum counts as 0.
    double SumDifference(const QString &table, const QString &sumA, const QString &sumB,
                         const QString &condition);
    // The difference's absolute value in the currency format ("1.234,56 TL"), then " (B)",
    // " (A)" or " ".
    QString SumDifferenceText(const QString &table, const QString &sumA, const QString &sumB,
                              const QString &condition);
    // The day's rate of a currency from DOVIZISL; 1 for an empty code, a missing row, a
    // null or zero rate and any failure. Only the columns KUR1 to KUR4 are ever read.
    double GetExchangeRate(const QString &currencyCode, const QString &rateColumn,
                           const QDate &date);

    // ===== dates and the program date (sdm/Dates.cpp)
    static QDate FirstDayOfMonth(const QDate &date);
    static QDate LastDayOfMonth(const QDate &date);
    static QDate FirstDayOfYear(const QDate &date);
    static QDate LastDayOfYear(const QDate &date);
    // Whole months forward; the day comes down to the target month's last day when needed.
    static QDate AddMonthsClamped(int months, const QDate &date);
    static QDate GetProgramDate() { return QDate::currentDate(); }

    // ===== the other program databases of Database.Ini (sdm/ProgramDatabases.cpp)
    // The other program databases of Database.Ini ("Entegrasyon", "Aktarim",
    // "PersonelEntegrasyon"...), each with its own sections name + " Database" and
    // name + " SQL Server Params".
    QString SqlDateForProgramDb(const QString &programName, const QDate &date);
    // Connects `connection` to that program's database. A file database must lie in DB\ of
    // the program folder, else DbError is thrown; a failed open is shown and leaves the
    // connection closed.
    void ConnectProgramDatabase(TSarvonaDB &connection, const QString &database,
                                const QString &programName);
    void ChooseProgramDatabase(TSarvonaDB &connection, const QString &programName);
    static QString GetConnectionDatabaseName(const SqlConnection &connection);
    // The database list window (it lives in the shell): lists the first column of
    // `statement` run on `server` under `caption`; returns the chosen name, empty when none.
    std::function<QString(SqlConnection &server, const QString &statement, const QString &caption)>
        ShowDatabaseList;

    // ===== status line, grids and menus (sdm/StatusGridsMenus.cpp)
    void ShowSessionStatus();
    static QString ExcelColumnName(int column);
    // Paints a list-grid cell: an unselected row gets the palette's base (window) colour on
    // odd record numbers (row + 1) and light grey on even ones, text in the window-text
    // colour; then the delegate paints as usual. A selected row is left to the delegate.
    static void DrawStripedGridRow(class QPainter *painter,
                                   const class QStyleOptionViewItem &option,
                                   const class QModelIndex &index,
                                   const class QStyledItemDelegate &delegate);
    // The menu translation of the form framework, installed by the shell.
    std::function<void(class QWidget *form, const QString &menuName)> MenuCaptionTranslator;
    void TranslateMenuOfForm(class QWidget *form, const QString &menuName);

    // ===== starters, file copies and the upgrade's record copy (sdm/StartersAndFiles.cpp)
    // The text editor and the calculator are the settings "Programlar"/
    // "Metin Editörü" and "Programlar"/"Hesap Makinesi"; programs are started directly,
    // never through a shell, so a file name reaches them as one argument whatever it holds.
    void OpenInNotepad(const QString &file);
    void RunCalculator();
    // A document in its default application, or a URL ("mailto:", "http:").
    bool OpenDocument(const QString &pathOrUrl);
    void CopyFileStream(const QString &source, const QString &destination);
    // Appends the source's current record to the destination (the file-database upgrade).
    void CopyRecordForUpgrade(TDDSet &source, TDDSet &destination);

    // ===== open-form routine, modal opener, pickers, generic lists (sdm/OpenForm.cpp)
    // Windows are made by class name from the FormRegistry (forms/FormRegistry.h); a base form
    // implements OmkForm (forms/OmkForm.h). An instance variable is a QPointer<QDialog>: it
    // holds the window while it lives and is emptied when the routine frees it. The classes
    // QDialog and QComboBox are named here by elaborated type specifiers; include
    // "forms/OmkForm.h" to use them. The routines show windows through forms/FormShowing.h.
    using FormPointer = QPointer<class QDialog>;

    // The table name or SELECT of the generic grid window while it is created.
    QString GenericGridSource;

    // Opens a window: start mode -1 new record, 0 list, 1 edit the record the filter names,
    // 2 list starting on the detail page. Returns the modal result, 0 when not shown modally.
    int OpenForm(const QString &formClass, FormPointer &instance, int mode, bool modal,
                 const QString &filter = QString());
    int OpenForm(const QString &formClass, int mode, bool modal, const QString &filter = QString());
    // Modal showing without start modes (mode is the start page); the window is freed after.
    int ShowModalForm(const QString &formClass, FormPointer &instance, int mode);
    int ShowModalForm(const QString &formClass, int mode = 0);
    // Pickers: 99 when a record was picked, its first field then in PickedValue.
    int PickFromForm(const QString &formClass, FormPointer &instance, const QString &filter);
    int PickFromForm(const QString &formClass, const QString &filter = QString());
    int PickFromAdoForm(const QString &formClass);
    int PickFromDaoForm(const QString &formClass);
    // Ticks codes in the check list TFLCSecim: newList is the ticked codes, each followed by
    // ",", when the list is confirmed, else currentList.
    void PickCodesFromList(const QString &select, const QString &currentList, QString &newList);
    void FillComboFromSql(const QString &select, class QComboBox *combo);
    // The generic list windows over a table name or a SELECT (made from the registered base
    // forms "TFStdDev" and "TFStdDao").
    int ShowGenericGrid(const QString &source, const QString &filter = QString());
    int ShowGenericList(const QString &source);
    // The user chose the tab `tabName` of the strip.
    void ActivateFormTab(const QString &tabName);
    // A function menu item of the generic list: runs the statement, then opens the list again.
    void RunListFunction(const QString &statement, TDDSet *list);
    // Adds a window caption to Users.Cfg while RecordFormNames is on.
    void RegisterFormName(const QString &caption);
    // The captions of Users.Cfg, one a line.
    static QStringList RegisteredFormNames();

    // ===== text reports and printing (sdm/TextReports.cpp)
    // The engine lives in textreport/ (TextReportEngine.h tells the template rules); its
    // windows are reached through textreport/TextReportWindows.h.
    // Set by the query dialog and the ledger report windows; trimmed by the engine.
    QString ReportConditionText;
    QString ReportHeading;
    // The two lines above the last rendered detail line (its column headers), repeated on
    // every page of DOS printing.
    QString PageHeaderLine1;
    QString PageHeaderLine2;
    // The raw-print component of DOS printing; made on the first print.
    std::shared_ptr<class TTranPrn> TranPrn1;

    // Renders Tsr\<templateName> and sends it to the output its kind and ListOutputKind give.
    // Either dataset may be null; a given printer name preselects the DOS printer.
    void PrintTextReport(const QString &templateName, TDDSet *head, TDDSet *detail,
                         const QString &printerName = QString());
    // Writes a default list template Tsr\<name> for the grid when there is none; true when
    // it wrote one.
    bool EnsureListTemplateForGrid(const class QAbstractItemView *grid, const QString &name,
                                   const QString &title);
    // Prints the lines raw on a DOS printer (the lines are changed in place). Without a
    // printer name the DOS printer choice is shown first. A refused job is shown as an error.
    void PrintLinesToDosPrinter(QStringList &lines, const QString &header1, const QString &header2,
                                const QString &printerName = QString());

    // ===== designed reports, the query report and Excel output (sdm/ReportRunners.cpp)
    // Designs are FRF\<name> (the older generation) and FR3\<name>; the hosts are reached
    // through textreport/ListFormatHost.h. Users of level 6 and up are asked first whether
    // to show, design or print.
    void RunFastReport2(const QString &name, TDDSet *data1, TDDSet *data2 = nullptr,
                        TDDSet *data3 = nullptr, TDDSet *data4 = nullptr,
                        bool printDirectly = false);
    void RunFastReport2OnDataSet(const QString &name, TDDSet *data);
    void RunFastReport4OnDataSet(const QString &name, TDDSet *data);
    void RunFastReport4(const QString &name, const QList<TDDSet *> &data,
                        bool printDirectly = false);
    // The query dialog over Rpr\<name>.
    void RunQueryReport(const QString &name);
    // A dataset's visible fields into a new workbook under the standard heading, opened
    // afterwards.
    void ExportVisibleFieldsToExcel(TDDSet &data, const QString &title);
    // Set while the query dialog is shown.
    bool QueryDialogOpen = false;

private:
    // SQL runners (sdm/SqlRunner.cpp).
    enum class Failure { Report, Quiet, InfoBox, Pass };
    void runOn(TDDSet &query, const QString &statement, bool applyTimeout, Failure selectFailure,
               Failure execFailure);
    bool rowTest(TDDSet &query, const QString &statement, bool quiet);
    void applyCommandTimeout(TDDSet *query);
    void appendSqlTrace(const QString &statement);
    // Messages (sdm/Messages.cpp).
    void box(int kind, const QString &text, bool translate);

    // The settings cache (sdm/SettingsStore.cpp).
    QHash<QString, QString> m_cache; // keys upper-cased: section + " " + key
    bool m_cacheMade = false;
    // What the company connection's check found in the file as it opened (CompanyFile.cpp).
    QString m_companyFileProblem;
};

// The shared data module of the running program (null before it is created).
extern TFSDM *FSDM;
