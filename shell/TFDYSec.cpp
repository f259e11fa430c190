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
#include "TFDBSec.h"
#include "TFSDM.h"
#include "UserPasswords.h"
#include "db/Schema.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"

namespace {

const QString kListFirst = QStringLiteral("Önce Databaseleri Seçiniz");

struct WaitCursor
{
    WaitCursor() { TFSDM::BeginWaitCursor(); }
    ~WaitCursor() { TFSDM::EndWaitCursor(); }
};

// While the choice is being made, no second chooser may open from the module's own reading
// of the choice (it would, were the written choice unusable).
struct ChooserHookOff
{
    explicit ChooserHookOff(TFSDM &sdm) : sdm(sdm), kept(std::move(sdm.ShowDatabaseChooser))
    {
        sdm.ShowDatabaseChooser = nullptr;
    }
    ~ChooserHookOff() { sdm.ShowDatabaseChooser = std::move(kept); }
    TFSDM &sdm;
    std::function<bool(TFSDM &)> kept;
};

QString databaseIniPath()
{
    return ProgramFolder::resolve(QStringLiteral("Database.Ini"));
}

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
            throw DbError(QStringLiteral("Şirket veritabanı dosyası kullanılamıyor: ")
                          + QDir::toNativeSeparators(settings.filePath) + QLatin1Char('\n') + problem);
    }
    SqlConnection test;
    test.setSettings(settings);
    test.open();
    if (!SchemaBuilder::tableExists(test, QStringLiteral("USER"))
        || !SchemaBuilder::tableExists(test, QStringLiteral("CONFIG")))
        throw DbError(name + QStringLiteral(" bir şirket veritabanı değil"));
    test.close();
}

} // namespace

TFDYSec::TFDYSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(QStringLiteral("FDYSec"));
    setWindowTitle(QStringLiteral("Database Seç"));
    resize(520, 460);

    auto *rgdb = new QGroupBox(QStringLiteral("Aktif Database"), Panel3);
    rgdb->setObjectName(QStringLiteral("RGDB"));
    auto *rgLayout = new QVBoxLayout(rgdb);
    RGDB0 = new QRadioButton(QStringLiteral("Access (Microsoft Jet Veritabanı)"), rgdb);
    RGDB0->setObjectName(QStringLiteral("RGDB0"));
    RGDB1 = new QRadioButton(QStringLiteral("Microsoft SQL Server"), rgdb);
    RGDB1->setObjectName(QStringLiteral("RGDB1"));
    RGDB0->setChecked(true);
    rgLayout->addWidget(RGDB0);
    rgLayout->addWidget(RGDB1);
    clientLayout()->addWidget(rgdb);

    PC = new QStackedWidget(Panel3);
    PC->setObjectName(QStringLiteral("PC"));
    // page 0: the database files
    FLB = new PickList(PC);
    FLB->setObjectName(QStringLiteral("FLB"));
    PC->addWidget(FLB);
    // page 1: the server and its databases
    auto *serverPage = new QWidget(PC);
    serverPage->setObjectName(QStringLiteral("TSSQL"));
    auto *serverLayout = new QVBoxLayout(serverPage);
    auto *form = new QFormLayout;
    ESQLServerName = new QLineEdit(serverPage);
    ESQLServerName->setObjectName(QStringLiteral("ESQLServerName"));
    ESQLServerUser = new QLineEdit(serverPage);
    ESQLServerUser->setObjectName(QStringLiteral("ESQLServerUser"));
    ESQLServerPsd = new QLineEdit(serverPage);
    ESQLServerPsd->setObjectName(QStringLiteral("ESQLServerPsd"));
    ESQLServerPsd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("SQL Server Adı / IP"), ESQLServerName);
    form->addRow(QStringLiteral("SQL User Name"), ESQLServerUser);
    form->addRow(QStringLiteral("SQL User Psd"), ESQLServerPsd);
    serverLayout->addLayout(form);
    RServer = new QPushButton(QStringLiteral("DB Göster"), serverPage);
    RServer->setObjectName(QStringLiteral("RServer"));
    RServer->setAutoDefault(false);
    serverLayout->addWidget(RServer, 0, Qt::AlignLeft);
    DBG = new PickGrid(serverPage);
    DBG->setObjectName(QStringLiteral("DBG"));
    m_databases = new QStandardItemModel(this);
    DBG->setModel(m_databases);
    serverLayout->addWidget(DBG, 1);
    PC->addWidget(serverPage);
    clientLayout()->addWidget(PC, 1);

    // Serves both kinds: a new company file, or a new database on the server.
    YSKur = new QPushButton(QStringLiteral("Yeni Şirket Kur"), Panel3);
    YSKur->setObjectName(QStringLiteral("YSKur"));
    YSKur->setAutoDefault(false);
    clientLayout()->addWidget(YSKur, 0, Qt::AlignLeft);

    BtnPost->setText(QStringLiteral("&Seç"));

    connect(RGDB0, &QRadioButton::clicked, this, &TFDYSec::RGDBClick);
    connect(RGDB1, &QRadioButton::clicked, this, &TFDYSec::RGDBClick);
    connect(RServer, &QPushButton::clicked, this, &TFDYSec::RServerClick);
    connect(YSKur, &QPushButton::clicked, this, &TFDYSec::YSKurClick);
}

TFDYSec::~TFDYSec() = default;

QString TFDYSec::ServerDatabasesSql()
{
    return QStringLiteral("SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> "
                          "'postgres' AND has_database_privilege(datname, 'CONNECT') ORDER BY datname "
                          "LIMIT 100");
}

bool TFDYSec::IsValidDatabaseName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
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
    const bool server = ini.value(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                  QStringLiteral("0"))
                        == QLatin1String("1");
    (server ? RGDB1 : RGDB0)->setChecked(true);
    PC->setCurrentIndex(server ? 1 : 0);
    FLB->selectText(fileNamePart(ini.value(TFSDM::ProgramKey, QStringLiteral("Veri Tabanı Dosyası"))));
    if (server && !ESQLServerName->text().trimmed().isEmpty() && !ESQLServerUser->text().trimmed().isEmpty()) {
        RServerClick();
        const QString current = ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"),
                                          QStringLiteral("SERVER"));
        DBG->selectRowWhere(QStringLiteral("NAME"), current);
    }
}

void TFDYSec::RGDBClick()
{
    PC->setCurrentIndex(serverChosen() ? 1 : 0);
    refreshFiles();
}

void TFDYSec::refreshFiles()
{
    const QString kept = FLB->currentItem() ? FLB->currentItem()->text() : QString();
    FLB->clear();
    const QDir folder(ProgramFolder::resolve(QStringLiteral("DB")));
    // The template of new companies is no company of its own.
    for (const QString &name : folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name)) {
        if (name.compare(TFSDM::TemplateDatabaseName, Qt::CaseInsensitive) != 0)
            FLB->addItem(name);
    }
    if (!kept.isEmpty())
        FLB->selectText(kept);
}

bool TFDYSec::checkServerFields()
{
    if (ESQLServerName->text().trimmed().isEmpty()) {
        FSDM->ShowError(QStringLiteral("Önce Server Adını Yazınız"));
        return false;
    }
    if (ESQLServerUser->text().trimmed().isEmpty()) {
        FSDM->ShowError(QStringLiteral("Önce User Adını Yazınız"));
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
    s.password = ESQLServerPsd->text();
    s.database = database;
    s.connectTimeoutSeconds = 50;
    return s;
}

void TFDYSec::RServerClick()
{
    if (!checkServerFields())
        return;
    m_listed = false;
    m_databases->clear();
    SqlConnection dbc;
    dbc.setSettings(serverSettings(QStringLiteral("postgres")));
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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == ESQLServerName) {
        RServerClick();
        return;
    }
    TFSimple::keyPressEvent(event);
}

void TFDYSec::BtnPostClick()
{
    TFSDM &sdm = *FSDM;
    const bool server = serverChosen();
    QString name;
    if (server) {
        if (!checkServerFields())
            return;
        const int row = DBG->currentRow();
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
    if (!sdm.AskYesNo(QStringLiteral("Açılıştaki Varsayılan Şirketi ") + name + QStringLiteral(" Olarak Seçtiniz ;\n")
                      + QStringLiteral(" Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! \n")
                      + QStringLiteral("Emin misiniz ?")))
        return;
    applyChoice(server, name);
}

bool TFDYSec::applyChoice(bool server, const QString &name)
{
    TFSDM &sdm = *FSDM;
    ConnectionSettings target;
    if (server) {
        target = serverSettings(name);
    } else {
        target.kind = DbKind::File;
        target.filePath = ProgramFolder::resolve(QStringLiteral("DB\\") + name);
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

    ChooserHookOff noSecondChooser(sdm);
    sdm.DB.Disconnect();
    sdm.WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                         server ? QStringLiteral("1") : QStringLiteral("0"));
    if (server) {
        const QString params = QStringLiteral("SQL Server Params");
        sdm.WriteDatabaseIni(params, QStringLiteral("Server Name"), ESQLServerName->text().trimmed());
        // The program connects as the user that listed the databases.
        sdm.WriteDatabaseIni(params, QStringLiteral("Login Name"), ESQLServerUser->text().trimmed());
        sdm.WriteDatabaseIni(params, QStringLiteral("Database Name"), name);
        const QString password = ESQLServerPsd->text();
        sdm.WriteDatabaseIni(params, QStringLiteral("Numeric Pswd Encrypted"),
                             password.isEmpty() ? QString() : Secrets::protect(password));
    } else {
        QDir::setCurrent(ProgramFolder::root());
        sdm.WriteDatabaseIni(TFSDM::ProgramKey, QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\") + name);
    }
    sdm.DatabaseIsSqlServer = server;
    sdm.TemporaryDatabase.clear();
    sdm.DatabaseAvailable = true;
    sdm.ClearSettingsCache();
    sdm.ReadDatabaseChoice();
    try {
        if (!sdm.DatabaseAvailable)
            throw DbError(QStringLiteral("Seçilen veritabanı açılamadı"));
        sdm.DB.Connect();
    } catch (const DbError &e) {
        sdm.DatabaseAvailable = false;
        sdm.ShowError(e.message());
        return false;
    }
    sdm.SecurityOn = sdm.GetSetting(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"),
                                    QStringLiteral("0"))
                     == QLatin1String("1");
    sdm.ShowSessionStatus();
    carryUserOver();
    done(1);
    return true;
}

void TFDYSec::carryUserOver()
{
    TFSDM &sdm = *FSDM;
    // Chosen at start-up: the main window asks the login.
    if (sdm.UserCode.isEmpty())
        return;
    try {
        TDDSet user(nullptr, QStringLiteral("qCarryUser"));
        user.SetConnection(&sdm.DB);
        user.CommandText = QStringLiteral("SELECT * FROM [USER] WHERE KODU=") + TFSDM::SqlQuote(sdm.UserCode);
        user.Open();
        if (!user.IsEmpty()) {
            const QString stored = user.FieldByName(QStringLiteral("SIFRESI")).AsString();
            // A row without a password takes the user as the one with the login's password.
            if (stored.isEmpty() || UserPasswords::matches(stored, sdm.UserPassword)) {
                if (UserPasswords::isPlain(stored))
                    UserPasswords::store(sdm.DB, sdm.UserCode, sdm.UserPassword);
                sdm.GroupCode = user.FieldByName(QStringLiteral("GRUBU")).AsString();
                if (sdm.GroupCode.isEmpty())
                    sdm.GroupCode = sdm.UserCode;
                sdm.UserName = user.FieldByName(QStringLiteral("ADI")).AsString();
                sdm.UserLevel = int(user.FieldByName(QStringLiteral("YETKISI")).AsInteger());
                return;
            }
        }
    } catch (const DbError &e) {
        sdm.AppendErrorLog(e.message());
    }
    sdm.OpenForm(QStringLiteral("TFLogin"), 0, true);
}

void TFDYSec::YSKurClick()
{
    TFSDM &sdm = *FSDM;
    const bool server = serverChosen();
    if (server && !checkServerFields())
        return;
    if (!sdm.AskYesNo(QStringLiteral("Yeni Şirket Kurulacaktır ; Emin misiniz")))
        return;
    QString name;
    bool systemWide = false;
    if (!(server ? createServerCompany(&name, &systemWide) : createFileCompany(&name, &systemWide)))
        return;
    if (systemWide) {
        applyChoice(server, name);
        return;
    }
    // Not made the system's company: it waits in the list to be chosen.
    if (server) {
        RServerClick();
        DBG->selectRowWhere(QStringLiteral("NAME"), name);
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

bool TFDYSec::createFileCompany(QString *name, bool *systemWide)
{
    TFSDM &sdm = *FSDM;
    const QString code = askCompanyName(QStringLiteral("Yeni Database Adını Giriniz"),
                                        QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız"));
    if (code.isEmpty())
        return false;
    QDir::setCurrent(ProgramFolder::root());
    const QString fileName = code + QStringLiteral(".MDB");
    const QString path = ProgramFolder::resolve(QStringLiteral("DB\\") + fileName);
    if (QFileInfo::exists(path)) {
        sdm.ShowError(code + QLatin1Char(' ') + sdm.Translate(QStringLiteral("Kodlu Database Zaten Var !")));
        return false;
    }
    const QString templatePath = ProgramFolder::resolve(QStringLiteral("DB\\") + TFSDM::TemplateDatabaseName);
    if (!QFileInfo::exists(templatePath)) {
        sdm.ShowError(sdm.Translate(QStringLiteral("DB\\") + TFSDM::TemplateDatabaseName
                                    + QStringLiteral(" Bulunamadi ; Database Yaratilmaz.")));
        return false;
    }
    if (!sdm.AskYesNo(QStringLiteral("Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz")))
        return false;
    try {
        WaitCursor wait;
        ProgramFolder::ensureFolder(QStringLiteral("DB"));
        if (!QFile::copy(templatePath, path))
            throw DbError(path + QStringLiteral(" yazılamadı"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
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
        QFile::remove(path);
        sdm.ShowError(e.message());
        return false;
    }
    *systemWide = sdm.AskYesNo(QStringLiteral("Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"));
    sdm.ShowInfo(path + QStringLiteral(": Database Basariyla Yaratilmistir."));
    *name = fileName;
    return true;
}

bool TFDYSec::createServerCompany(QString *name, bool *systemWide)
{
    TFSDM &sdm = *FSDM;
    const QString code = askCompanyName(QStringLiteral("Şirket Kodunu Giriniz"),
                                        QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır"));
    if (code.isEmpty())
        return false;
    // Unquoted names are folded to lower case by the server; the company is named so.
    const QString database = code.toLower();
    SqlConnection admin;
    admin.setSettings(serverSettings(QStringLiteral("postgres")));
    try {
        WaitCursor wait;
        admin.open();
        if (admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {database}).toInt() > 0) {
            sdm.ShowError(code + QLatin1Char(' ') + sdm.Translate(QStringLiteral("Kodlu Database Zaten Var !")));
            return false;
        }
        // Codes compare as bytes: the C collation.
        admin.exec(QStringLiteral("CREATE DATABASE ") + database
                   + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"));
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return false;
    }
    try {
        WaitCursor wait;
        SqlConnection made;
        made.setSettings(serverSettings(database));
        made.open();
        SchemaBuilder::apply(made, SchemaRegistry::instance());
        made.close();
    } catch (const DbError &e) {
        // A half-made company is not left behind.
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &) {
        }
        sdm.ShowError(e.message());
        return false;
    }
    *systemWide = sdm.AskYesNo(QStringLiteral("Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"));
    sdm.ShowInfo(code + QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır."));
    *name = database;
    return true;
}
