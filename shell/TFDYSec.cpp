/*
 * Lets the user choose the company database, a file of the DB folder or a database on a server,
 * and switches the running program to it. FormShow presets the controls from the session and
 * Database.Ini; BtnPostClick checks the selection and asks for consent; applyChoice tests the
 * target, writes the choice, reconnects sdm.DB and closes the window. YSKurClick first creates a
 * company and then either applies it at once or only selects it in the list. The shared state is
 * FSDM, whose DatabaseAvailable flag is down while the window is open and comes back up in
 * applyChoice.
 */
#include "TFDYSec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "ShellWidgets.h"
#include "companydb/CompanyDatabases.h"
#include "TFDBSec.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "login/UserPasswords.h"
#include "db/Schema.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

const QString kListFirst = u"Önce Databaseleri Seçiniz"_s;

// While the choice is being made, no second chooser may open from the module's own reading
// of the choice (it would, were the written choice unusable).
struct ChooserHookOff
{
    explicit ChooserHookOff(TFSDM &sdm) : sdm(sdm), kept(std::move(sdm.ShowDatabaseChooser))
    {
        // Set to null explicitly, since a moved-from std::function may hold anything.
        sdm.ShowDatabaseChooser = nullptr;
    }
    // Restoring in the destructor covers early returns and exceptions as well.
    ~ChooserHookOff() { sdm.ShowDatabaseChooser = std::move(kept); }
    TFSDM &sdm;
    std::function<bool(TFSDM &)> kept;
};

QString databaseIniPath()
{
    return ProgramFolder::resolve(u"Database.Ini"_s);
}

// Takes what follows the last separator of either kind: "DB\Firma.mdb" gives "Firma.mdb", and a
// bare name comes back whole.
QString fileNamePart(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.section(QLatin1Char('/'), -1);
}

// A database that opens and holds a company's tables.
void testCompanyDatabase(const ConnectionSettings &settings, const QString &name)
{
    if (settings.kind == DbKind::File) {
        // Checked without opening it: opening an empty or damaged file could write to it.
        const QString problem = TFSDM::CompanyFileProblem(settings.filePath);
        if (!problem.isEmpty())
            throw DbError(u"Şirket veritabanı dosyası kullanılamıyor: "_s +
                          QDir::toNativeSeparators(settings.filePath) + QLatin1Char('\n') +
                          problem);
    }
    // A connection of its own leaves the session's sdm.DB untouched while the candidate is tested.
    SqlConnection test;
    test.setSettings(settings);
    test.open();
    if (!SchemaBuilder::tableExists(test, u"USER"_s) ||
        !SchemaBuilder::tableExists(test, u"CONFIG"_s))
        throw DbError(name + u" bir şirket veritabanı değil"_s);
    test.close();
}

} // namespace

TFDYSec::TFDYSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FDYSec"_s);
    setWindowTitle(u"Database Seç"_s);
    resize(520, 460);

    auto *rgdb = new QGroupBox(u"Aktif Database"_s, Panel3);
    rgdb->setObjectName(u"RGDB"_s);
    auto *rgLayout = new QVBoxLayout(rgdb);
    RGDB0 = new QRadioButton(u"Access (Microsoft Jet Veritabanı)"_s, rgdb);
    RGDB0->setObjectName(u"RGDB0"_s);
    RGDB1 = new QRadioButton(u"Microsoft SQL Server"_s, rgdb);
    RGDB1->setObjectName(u"RGDB1"_s);
    RGDB0->setChecked(true);
    rgLayout->addWidget(RGDB0);
    rgLayout->addWidget(RGDB1);
    clientLayout()->addWidget(rgdb);

    PC = new QStackedWidget(Panel3);
    PC->setObjectName(u"PC"_s);
    // page 0: the database files
    FLB = new PickList(PC);
    FLB->setObjectName(u"FLB"_s);
    // The order of adding gives the page its index, and FormShow and RGDBClick rely on it: files
    // 0, server 1.
    PC->addWidget(FLB);
    // page 1: the server and its databases
    auto *serverPage = new QWidget(PC);
    serverPage->setObjectName(u"TSSQL"_s);
    auto *serverLayout = new QVBoxLayout(serverPage);
    auto *form = new QFormLayout;
    ESQLServerName = new QLineEdit(serverPage);
    ESQLServerName->setObjectName(u"ESQLServerName"_s);
    ESQLServerUser = new QLineEdit(serverPage);
    ESQLServerUser->setObjectName(u"ESQLServerUser"_s);
    ESQLServerPsd = new QLineEdit(serverPage);
    ESQLServerPsd->setObjectName(u"ESQLServerPsd"_s);
    ESQLServerPsd->setEchoMode(QLineEdit::Password);
    form->addRow(u"SQL Server Adı / IP"_s, ESQLServerName);
    form->addRow(u"SQL User Name"_s, ESQLServerUser);
    form->addRow(u"SQL User Psd"_s, ESQLServerPsd);
    serverLayout->addLayout(form);
    RServer = new QPushButton(u"DB Göster"_s, serverPage);
    RServer->setObjectName(u"RServer"_s);
    // Without this, Enter in a dialog could press this button instead of the default one.
    RServer->setAutoDefault(false);
    serverLayout->addWidget(RServer, 0, Qt::AlignLeft);
    DBG = new PickGrid(serverPage);
    DBG->setObjectName(u"DBG"_s);
    m_databases = new QStandardItemModel(this);
    DBG->setModel(m_databases);
    serverLayout->addWidget(DBG, 1);
    PC->addWidget(serverPage);
    clientLayout()->addWidget(PC, 1);

    // Serves both kinds: a new company file, or a new database on the server.
    YSKur = new QPushButton(u"Yeni Şirket Kur"_s, Panel3);
    YSKur->setObjectName(u"YSKur"_s);
    YSKur->setAutoDefault(false);
    clientLayout()->addWidget(YSKur, 0, Qt::AlignLeft);

    BtnPost->setText(u"&Seç"_s);

    // setChecked does not emit clicked, so FormShow can preset a button without running RGDBClick.
    connect(RGDB0, &QRadioButton::clicked, this, &TFDYSec::RGDBClick);
    connect(RGDB1, &QRadioButton::clicked, this, &TFDYSec::RGDBClick);
    connect(RServer, &QPushButton::clicked, this, &TFDYSec::RServerClick);
    connect(YSKur, &QPushButton::clicked, this, &TFDYSec::YSKurClick);
}

TFDYSec::~TFDYSec() = default;

// Leaves out templates, the "postgres" database and those the user may not connect to, and stops
// at 100 names in order. The alias becomes the caption "NAME", by which selectRowWhere finds the
// column.
QString TFDYSec::ServerDatabasesSql()
{
    return u"SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> "
           "'postgres' AND has_database_privilege(datname, 'CONNECT') ORDER BY datname "
           "LIMIT 100"_s;
}

// A letter followed by up to 62 letters, digits or underscores: "Firma_2024" passes, while "2024",
// "A-B" and an empty name fail.
bool TFDYSec::IsValidDatabaseName(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z][A-Za-z0-9_]{0,62}$"_s);
    return pattern.match(name).hasMatch();
}

QStringList TFDYSec::ListedDatabases() const
{
    QStringList names;
    for (int row = 0; row < m_databases->rowCount(); ++row)
        names << m_databases->item(row, 0)->text();
    return names;
}

bool TFDYSec::serverChosen() const
{
    return RGDB1->isChecked();
}

void TFDYSec::FormShow()
{
    TFSimple::FormShow();
    TFSDM &sdm = *FSDM;
    // No database is available while the choice is open.
    sdm.DatabaseAvailable = false;
    refreshFiles();
    ESQLServerName->setText(sdm.ServerName);
    ESQLServerUser->setText(sdm.LoginName);
    ESQLServerPsd->setText(sdm.ServerPassword);

    // Read without writing defaults back: the choice is not touched until one is made.
    IniFile ini(databaseIniPath());
    ini.load();
    // Only "1" means the server; a missing entry counts as "0" and shows the files.
    const bool server = ini.value(u"Database"_s, u"SQL Server 2000"_s, u"0"_s) == "1"_L1;
    (server ? RGDB1 : RGDB0)->setChecked(true);
    PC->setCurrentIndex(server ? 1 : 0);
    // The entry holds a path but the list holds bare names, so the folder is cut off first.
    // Without a match the selection stays as refreshFiles left it.
    FLB->selectText(
        fileNamePart(ini.value(ProgramProfile::current().programKey, u"Veri Tabanı Dosyası"_s)));
    // Listing is tried only when both fields are filled; otherwise opening the window would bring
    // up the messages of checkServerFields.
    if (server && !ESQLServerName->text().trimmed().isEmpty() &&
        !ESQLServerUser->text().trimmed().isEmpty()) {
        RServerClick();
        const QString current = ini.value(u"SQL Server Params"_s, u"Database Name"_s, u"SERVER"_s);
        // RServerClick has already made the first row current, and that row stays if the written
        // name is not listed.
        DBG->selectRowWhere(u"NAME"_s, current);
    }
}

void TFDYSec::RGDBClick()
{
    PC->setCurrentIndex(serverChosen() ? 1 : 0);
    refreshFiles();
}

void TFDYSec::refreshFiles()
{
    // The text is copied first because clear deletes the items. If the file has gone in the
    // meantime, nothing is selected again.
    const QString kept = FLB->currentItem() ? FLB->currentItem()->text() : QString();
    FLB->clear();
    const QDir folder(ProgramFolder::resolve(u"DB"_s));
    // The template of new companies is no company of its own.
    for (const QString &name : folder.entryList({u"*.mdb"_s}, QDir::Files, QDir::Name)) {
        if (name.compare(ProgramProfile::current().templateDatabaseName, Qt::CaseInsensitive) != 0)
            FLB->addItem(name);
    }
    if (!kept.isEmpty())
        FLB->selectText(kept);
}

// Reports the first missing field and stops there. An empty password is let through, for the
// server to accept or refuse.
bool TFDYSec::checkServerFields()
{
    if (ESQLServerName->text().trimmed().isEmpty()) {
        FSDM->ShowError(u"Önce Server Adını Yazınız"_s);
        return false;
    }
    if (ESQLServerUser->text().trimmed().isEmpty()) {
        FSDM->ShowError(u"Önce User Adını Yazınız"_s);
        return false;
    }
    return true;
}

ConnectionSettings TFDYSec::serverSettings(const QString &database) const
{
    // Field by field: nothing typed here is joined into a text that a ";" could change.
    ConnectionSettings s;
    s.kind = DbKind::Server;
    ConnectionSettings::splitServerName(ESQLServerName->text().trimmed(), &s.host, &s.port);
    s.user = ESQLServerUser->text().trimmed();
    // Taken as typed, unlike the name and user, since spaces can belong to a password.
    s.password = ESQLServerPsd->text();
    s.database = database;
    s.connectTimeoutSeconds = 50;
    return s;
}

void TFDYSec::RServerClick()
{
    if (!checkServerFields())
        return;
    // Goes back to true only after the list has been read, so that after a failure BtnPostClick
    // refuses to go on.
    m_listed = false;
    m_databases->clear();
    SqlConnection dbc;
    // A PostgreSQL connection is bound to one database, and no company is chosen yet, so the list
    // is read through the standard "postgres" database. The connection lives only for this call;
    // the model keeps the names as text.
    dbc.setSettings(serverSettings(u"postgres"_s));
    try {
        WaitCursor wait;
        dbc.open();
        dbc.setCommandTimeout(100);
        fillModelFromQuery(m_databases, dbc, ServerDatabasesSql());
        m_listed = true;
    } catch (const DbError &e) {
        m_databases->clear();
        FSDM->ShowError(e.message());
    }
    if (m_listed && m_databases->rowCount() > 0)
        DBG->setCurrentIndex(m_databases->index(0, 0));
}

void TFDYSec::keyPressEvent(QKeyEvent *event)
{
    // Enter in the server name lists the databases. Returning here keeps the key from the base
    // class, which would handle it in its own way.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == ESQLServerName) {
        RServerClick();
        return;
    }
    TFSimple::keyPressEvent(event);
}

// Does not call the base method: the window closes only through applyChoice, so a missing
// selection, a "no" or a failed connection leaves it open for another try.
void TFDYSec::BtnPostClick()
{
    TFSDM &sdm = *FSDM;
    const bool server = serverChosen();
    QString name;
    if (server) {
        if (!checkServerFields())
            return;
        const int row = DBG->currentRow();
        // A current row alone is not enough; the list must also come from a reading that
        // succeeded.
        if (!m_listed || row < 0) {
            sdm.ShowError(kListFirst);
            return;
        }
        name = m_databases->item(row, 0)->text();
    } else {
        if (!FLB->currentItem()) {
            sdm.ShowError(kListFirst);
            return;
        }
        name = FLB->currentItem()->text();
    }
    if (!sdm.AskYesNo(
            u"Açılıştaki Varsayılan Şirketi "_s + name + u" Olarak Seçtiniz ;\n"_s +
            u" Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! \n"_s +
            u"Emin misiniz ?"_s))
        return;
    applyChoice(server, name);
}

// The order matters: test the target, disconnect, write the choice, read it back, connect, then
// read what depends on the new database. A failed test leaves Database.Ini as it was; a failure
// after the writing returns false with the new choice already in the file. True means the window
// has been closed with result 1.
bool TFDYSec::applyChoice(bool server, const QString &name)
{
    TFSDM &sdm = *FSDM;
    ConnectionSettings target;
    if (server) {
        target = serverSettings(name);
    } else {
        target.kind = DbKind::File;
        target.filePath = ProgramFolder::resolve(u"DB\\"_s + name);
    }
    // Nothing is written before the chosen database has been opened.
    try {
        WaitCursor wait;
        testCompanyDatabase(target, name);
    } catch (const DbError &e) {
        sdm.DatabaseAvailable = false;
        sdm.ShowError(e.message());
        return false;
    }

    // Lives to the end of the method, so the hook stays off during the reading back and the
    // connecting, and returns on every way out.
    ChooserHookOff noSecondChooser(sdm);
    sdm.DB.Disconnect();
    sdm.WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, server ? u"1"_s : u"0"_s);
    if (server) {
        const QString params = u"SQL Server Params"_s;
        sdm.WriteDatabaseIni(params, u"Server Name"_s, ESQLServerName->text().trimmed());
        // The program connects as the user that listed the databases.
        sdm.WriteDatabaseIni(params, u"Login Name"_s, ESQLServerUser->text().trimmed());
        sdm.WriteDatabaseIni(params, u"Database Name"_s, name);
        const QString password = ESQLServerPsd->text();
        // The password is written only in protected form; an empty one is written as empty text
        // without going through protect.
        sdm.WriteDatabaseIni(params, u"Numeric Pswd Encrypted"_s,
                             password.isEmpty() ? QString() : Secrets::protect(password));
    } else {
        // The file is written with its folder, as in "DB\Firma.mdb"; FormShow takes the bare name
        // out again with fileNamePart.
        QDir::setCurrent(ProgramFolder::root());
        sdm.WriteDatabaseIni(ProgramProfile::current().programKey, u"Veri Tabanı Dosyası"_s,
                             u"DB\\"_s + name);
    }
    sdm.DatabaseIsSqlServer = server;
    sdm.TemporaryDatabase.clear();
    // Raised before the choice is read back, so that finding it down afterwards means the reading
    // rejected the choice.
    sdm.DatabaseAvailable = true;
    // Settings cached from the former database must not answer for the new one; GetSetting below
    // reads one right after connecting.
    sdm.ClearSettingsCache();
    sdm.ReadDatabaseChoice();
    try {
        // Thrown so that a rejected choice ends in the same handler as a failed connection.
        if (!sdm.DatabaseAvailable)
            throw DbError(u"Seçilen veritabanı açılamadı"_s);
        sdm.DB.Connect();
    } catch (const DbError &e) {
        sdm.DatabaseAvailable = false;
        sdm.ShowError(e.message());
        return false;
    }
    sdm.SecurityOn =
        sdm.GetSetting(u"Yetkilendirme"_s, u"Güvenlik Sistemi Devrede"_s, u"0"_s) == "1"_L1;
    sdm.ShowSessionStatus();
    // Needs the open connection, as it looks the user up in the new database, and runs before the
    // window closes.
    carryUserOver();
    done(1);
    return true;
}

// Keeps the session's user when the new database has the same code and its password fits, taking
// group, name and level from there. Otherwise the login form is opened.
void TFDYSec::carryUserOver()
{
    TFSDM &sdm = *FSDM;
    // Chosen at start-up: the main window asks the login.
    if (sdm.UserCode.isEmpty())
        return;
    try {
        TDDSet user(nullptr, u"qCarryUser"_s);
        user.SetConnection(&sdm.DB);
        user.CommandText = u"SELECT * FROM [USER] WHERE KODU=:KODU"_s;
        user.SetParam(u"KODU"_s, sdm.UserCode);
        user.Open();
        if (!user.IsEmpty()) {
            const QString stored = user.FieldByName(u"SIFRESI"_s).AsString();
            // A row without a password takes the user as the one with the login's password.
            if (stored.isEmpty() || UserPasswords::matches(stored, sdm.UserPassword)) {
                // Done only once the user has been accepted: a stored value that isPlain reports
                // is replaced through store, using the session's password.
                if (UserPasswords::isPlain(stored))
                    UserPasswords::store(sdm.DB, sdm.UserCode, sdm.UserPassword);
                sdm.GroupCode = user.FieldByName(u"GRUBU"_s).AsString();
                // A user without a group is a group alone: code "ALI" with an empty GRUBU gives
                // the group "ALI".
                if (sdm.GroupCode.isEmpty())
                    sdm.GroupCode = sdm.UserCode;
                sdm.UserName = user.FieldByName(u"ADI"_s).AsString();
                sdm.UserLevel = int(user.FieldByName(u"YETKISI"_s).AsInteger());
                return;
            }
        }
    } catch (const DbError &e) {
        // The error is only logged; control then falls through to the login, as it does for a
        // missing user or a password that differs.
        sdm.AppendErrorLog(e.message());
    }
    sdm.OpenForm(u"TFLogin"_s, 0, true);
}

// Creates a company of the kind the radio buttons show. Both creating methods fill name and
// systemWide only when they return true, so a false ends the click before either is used.
void TFDYSec::YSKurClick()
{
    TFSDM &sdm = *FSDM;
    const bool server = serverChosen();
    if (server && !checkServerFields())
        return;
    if (!sdm.AskYesNo(u"Yeni Şirket Kurulacaktır ; Emin misiniz"_s))
        return;
    QString name;
    bool systemWide = false;
    if (!(server ? createServerCompany(&name, &systemWide) : createFileCompany(&name, &systemWide)))
        return;
    if (systemWide) {
        // Goes straight to applyChoice without the question of BtnPostClick, because the user has
        // just agreed to the system-wide use.
        applyChoice(server, name);
        return;
    }
    // Not made the system's company: it waits in the list to be chosen.
    if (server) {
        // The list must be read again before the new name can be found in it. If the name falls
        // outside the 100 listed, the first row stays current.
        RServerClick();
        DBG->selectRowWhere(u"NAME"_s, name);
    } else {
        refreshFiles();
        FLB->selectText(name);
    }
}

QString TFDYSec::askCompanyName(const QString &title, const QString &ruleText)
{
    TFSDM &sdm = *FSDM;
    const QString rule = sdm.Translate(ruleText);
    const std::optional<QString> answer =
        PromptService::current().input(sdm.Translate(title), rule, QString(), false);
    if (!answer || answer->trimmed().isEmpty())
        return {};
    const QString code = answer->trimmed();
    // A name reaches the file system or the server only when it is letters, digits and "_".
    if (!IsValidDatabaseName(code)) {
        sdm.ShowError(rule);
        return {};
    }
    return code;
}

// Has the file made, brings its tables up to date and asks whether the whole system shall use it.
// The name handed back has no folder, because applyChoice puts "DB\" before it and the list shows
// bare names.
bool TFDYSec::createFileCompany(QString *name, bool *systemWide)
{
    TFSDM &sdm = *FSDM;
    const QString path = CompanyDatabases::askNewFileCompany();
    // An empty path means there is no new file, and the method ends without a message of its own.
    if (path.isEmpty())
        return false;
    try {
        WaitCursor wait;
        // A template left by an older version is brought up to this program's tables.
        SqlConnection made;
        ConnectionSettings s;
        s.kind = DbKind::File;
        s.filePath = path;
        made.setSettings(s);
        made.open();
        SchemaBuilder::apply(made, SchemaRegistry::instance());
        made.close();
    } catch (const DbError &e) {
        // The connection is local to the try block and already destroyed here, so it no longer
        // holds the file. Removing the file keeps a half-updated company out of the list.
        QFile::remove(path);
        sdm.ShowError(e.message());
        return false;
    }
    *systemWide =
        sdm.AskYesNo(u"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"_s);
    sdm.ShowInfo(path + u": Database Basariyla Yaratilmistir."_s);
    *name = QFileInfo(path).fileName();
    return true;
}

// Works with two names: the code shown in the message and the database name handed back, which is
// the one applyChoice and the list need.
bool TFDYSec::createServerCompany(QString *name, bool *systemWide)
{
    TFSDM &sdm = *FSDM;
    QString code;
    // Made as every new server company is: from the creation script.
    const QString database = CompanyDatabases::askNewServerCompany(
        serverSettings(u"postgres"_s), u"Şirket Kodunu Giriniz"_s, {}, &code);
    if (database.isEmpty())
        return false;
    *systemWide = sdm.AskYesNo(u"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"_s);
    sdm.ShowInfo(code + u" Kodlu Şirket Başarıyla Yaratılmıştır."_s);
    *name = database;
    return true;
}
