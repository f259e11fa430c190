// Small services many windows share: money with the company's decimals, amounts in words,
// date arithmetic, the exchange-rate lookup, the other program databases of Database.Ini,
// the session status line, striped grid rows, program starters and the record copy of the
// file-database upgrade.
#include <algorithm>
#include <cmath>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QModelIndex>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QUrl>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "money/AmountInWords.h"
#include "money/Money.h"
#include "secrets/Secrets.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

namespace {

const QString kProgramsSection = QStringLiteral("Programlar");
const QString kServerKey = QStringLiteral("SQL Server 2000");

// The part after the last "\" or "/".
QString fileNamePart(const QString &path)
{
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? path : path.mid(at + 1);
}

// A sum read back rounded to the four decimals amounts are stored with, so that the float
// sums of the file kind agree with the exact sums of the server kind.
double storedScale(double sum)
{
    return Money::RoundToDecimals(4, sum);
}

QString defaultEditor()
{
#ifdef Q_OS_WIN
    return QStringLiteral("notepad.exe");
#else
    return QStringLiteral("xdg-open");
#endif
}

QString defaultCalculator()
{
#ifdef Q_OS_WIN
    return QStringLiteral("calc.exe");
#else
    return QStringLiteral("gnome-calculator");
#endif
}

// A path as the system writes it ("Tsr\X.Rpf", absolute or relative to the program folder)
// made a real path of this workstation.
QString localPath(const QString &file)
{
    QString path = file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        return ProgramFolder::resolve(path);
    const QString root = ProgramFolder::root() + QLatin1Char('/');
    if (path.startsWith(root))
        return ProgramFolder::resolve(path.mid(root.size()));
    return path;
}

// The plain password of a Database.Ini value; a plain one found there is written back
// protected, as the main password is.
QString readPassword(TFSDM &sdm, const QString &section, const QString &def)
{
    const QString stored = sdm.ReadDatabaseIni(section, QStringLiteral("Numeric Pswd Encrypted"), def);
    if (Secrets::isProtected(stored))
        return Secrets::unprotect(stored).value_or(QString());
    if (!stored.isEmpty())
        sdm.WriteDatabaseIni(section, QStringLiteral("Numeric Pswd Encrypted"), Secrets::protect(stored));
    return stored;
}

// Server, login and password of another program's database server.
struct ProgramServer
{
    QString serverName;
    QString login;
    QString password;
};

ProgramServer programServer(TFSDM &sdm, const QString &programName)
{
    const QString section = programName + QStringLiteral(" SQL Server Params");
    ProgramServer p;
    const QString mainServer = sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                                   QStringLiteral("Server Name"), QStringLiteral("SERVER"));
    p.serverName = sdm.ReadDatabaseIni(section, QStringLiteral("Server Name"), mainServer);
    p.login = sdm.ReadDatabaseIni(section, QStringLiteral("Login Name"), QStringLiteral("sa"));
    // The default is the main password as the file keeps it, so that no plain text is
    // written as a default.
    const QString mainStored = sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                                   QStringLiteral("Numeric Pswd Encrypted"), QString());
    p.password = readPassword(sdm, section, mainStored);
    return p;
}

bool startProgram(TFSDM &sdm, const QString &program, const QStringList &arguments)
{
    if (!program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), arguments))
        return true;
    sdm.ShowInfo(QStringLiteral("Program çalıştırılamadı : ") + program);
    return false;
}

bool isUpgradeCounterTable(const QString &table)
{
    static const QStringList tables = {QStringLiteral("EXTENS"), QStringLiteral("LOG"),
                                       QStringLiteral("RC"), QStringLiteral("SANTRAL"),
                                       QStringLiteral("SANTARV"), QStringLiteral("MESAJ"),
                                       QStringLiteral("FOLYOARV"), QStringLiteral("FOLYOISL")};
    QString name = table.trimmed().toUpper();
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return tables.contains(name);
}

} // namespace

// ------------------------------------------------------------------------------- money

double TFSDM::RoundAmount(double amount) const
{
    return Money::RoundAmount(amount, AmountDecimals);
}

double TFSDM::RoundHalfUpCents(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

double TFSDM::RoundToDecimals(int decimals, double amount)
{
    return Money::RoundToDecimals(decimals, amount);
}

double TFSDM::NetOfIncludedRate(double rate, double amount)
{
    return Money::NetOfIncludedRate(rate, amount);
}

QString TFSDM::AmountInWordsYtl(double amount)
{
    return ::AmountInWordsYtl(amount, [this](const QString &text) { return Translate(text); });
}

QString TFSDM::AmountInWordsByCurrency(const QString &currencyCode, double amount)
{
    return ::AmountInWordsByCurrency(currencyCode, amount);
}

QString TFSDM::FormatBalanceWithSide(int decimals, double amount)
{
    return Money::FormatBalanceWithSide(decimals, amount, WorkstationLocale::locale());
}

double TFSDM::SumDifference(const QString &table, const QString &sumA, const QString &sumB,
                            const QString &condition)
{
    const auto sumOf = [&](const QString &expression) {
        if (expression.trimmed().isEmpty())
            return 0.0;
        RunSqlQ3(QStringLiteral("SELECT SUM(") + expression + QStringLiteral(") AS TUTAR FROM ") + table
                 + QLatin1Char(' ') + condition);
        double sum = 0;
        if (q3.Active() && !q3.IsEmpty() && q3.FieldCount() > 0 && !q3.Fields(0).IsNull())
            sum = q3.Fields(0).AsFloat();
        q3.Close();
        return storedScale(sum);
    };
    const double a = sumOf(sumA);
    const double b = sumOf(sumB);
    return storedScale(a - b);
}

QString TFSDM::SumDifferenceText(const QString &table, const QString &sumA, const QString &sumB,
                                 const QString &condition)
{
    const double difference = SumDifference(table, sumA, sumB, condition);
    QString text = WorkstationLocale::locale().toString(std::fabs(difference), 'f', 2);
    if (difference > 0)
        text += QStringLiteral(" (B)");
    else if (difference < 0)
        text += QStringLiteral(" (A)");
    else
        text += QLatin1Char(' ');
    return text;
}

double TFSDM::GetExchangeRate(const QString &currencyCode, const QString &rateColumn, const QDate &date)
{
    if (currencyCode.isEmpty())
        return 1;
    QString column = rateColumn.isEmpty() ? QStringLiteral("KUR3") : rateColumn;
    if (!column.startsWith(QLatin1String("KUR")))
        column = GetSetting(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR3"));
    // The column name is written into the statement, so nothing but the four rate columns
    // may come through: a wrong setting or caller is reported and the rate stays 1.
    static const QStringList columns = {QStringLiteral("KUR1"), QStringLiteral("KUR2"),
                                        QStringLiteral("KUR3"), QStringLiteral("KUR4")};
    if (!columns.contains(column)) {
        ReportError(QStringLiteral("Geçersiz kur tipi : ") + column);
        return 1;
    }
    if (!date.isValid())
        return 1;
    // The day as a range: a rate stored with a time part (the file kind writes date-times
    // as text) still belongs to its day.
    RunSql(QStringLiteral("SELECT ") + column + QStringLiteral(" AS SONUC FROM DOVIZISL WHERE TARIH>=")
           + DateSqlLiteral(date) + QStringLiteral(" AND TARIH<") + DateSqlLiteral(date.addDays(1))
           + QStringLiteral(" AND KODU=") + SqlQuote(currencyCode));
    double rate = 0;
    if (q.Active() && !q.IsEmpty() && !q.FieldByName(QStringLiteral("SONUC")).IsNull())
        rate = q.FieldByName(QStringLiteral("SONUC")).AsFloat();
    q.Close();
    return rate == 0 || !std::isfinite(rate) ? 1 : rate;
}

// ------------------------------------------------------------------------------- dates

QDate TFSDM::FirstDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate TFSDM::LastDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDate TFSDM::FirstDayOfYear(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), 1, 1) : QDate();
}

QDate TFSDM::LastDayOfYear(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), 12, 31) : QDate();
}

QDate TFSDM::AddMonthsClamped(int months, const QDate &date)
{
    // QDate::addMonths keeps the day where the target month has it and clamps it otherwise.
    return date.addMonths(months);
}

// -------------------------------------------------------------- other program databases

QString TFSDM::SqlDateForProgramDb(const QString &programName, const QDate &date)
{
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("0"))
                        == QLatin1String("1");
    return SqlDialect::forKind(server ? DbKind::Server : DbKind::File).dateLiteral(date);
}

void TFSDM::ConnectProgramDatabase(TSarvonaDB &connection, const QString &database, const QString &programName)
{
    connection.Disconnect();
    QDir::setCurrent(ProgramFolder::root());
    struct RestoreFolder {
        ~RestoreFolder() { QDir::setCurrent(ProgramFolder::root()); }
    } restore;

    ConnectionSettings s;
    s.connectTimeoutSeconds = connection.ConnectionTimeout;
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("1"))
                        == QLatin1String("1");
    if (server) {
        const ProgramServer p = programServer(*this, programName);
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = p.login;
        s.password = p.password;
        s.database = database;
    } else {
        const QString path = ProgramFolder::resolve(QStringLiteral("DB\\") + fileNamePart(database));
        if (!QFileInfo(path).isFile())
            throw DbError(Translate(QStringLiteral("Belirtilen Dizin ve DataBase Hatalı")) + QStringLiteral(" : ") + path);
        s.kind = DbKind::File;
        s.filePath = path;
    }
    connection.setSettings(s);
    try {
        // Opened directly: the connection's before-connect handler, if any, would choose
        // the company database instead.
        connection.open();
    } catch (const DbError &e) {
        connection.close();
        box(int(PromptService::BoxKind::Info),
            e.message() + QStringLiteral(" : ")
                + Translate(QStringLiteral("Çalışma Parametrelerinden VeriTabanı Dosyasını Belirleyiniz.")),
            false);
    }
}

void TFSDM::ChooseProgramDatabase(TSarvonaDB &connection, const QString &programName)
{
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("0"))
                        == QLatin1String("1");
    QString database;
    if (!server) {
        const QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Open, programName + QStringLiteral(" Database"),
            ProgramFolder::resolve(QStringLiteral("DB")), QStringLiteral("Databases (*.mdb)"));
        if (chosen.isEmpty())
            return;
        if (!chosen.contains(QLatin1String(".MDB"), Qt::CaseInsensitive))
            throw DbError(Translate(QStringLiteral("MDB Uzantılı Database Dosyası Seçmelisiniz")));
        database = QStringLiteral("DB\\") + fileNamePart(chosen);
    } else {
        const ProgramServer p = programServer(*this, programName);
        SqlConnection master;
        ConnectionSettings s;
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = LoginName;
        s.password = ServerPassword;
        s.database = QStringLiteral("postgres");
        s.connectTimeoutSeconds = connection.ConnectionTimeout;
        master.setSettings(s);
        try {
            master.open();
        } catch (const DbError &e) {
            ShowInfo(e.message());
            return;
        }
        // The server's own maintenance database and the templates are not company databases.
        const QString statement = QStringLiteral(
            "SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' "
            "ORDER BY datname");
        const QString picked = ShowDatabaseList ? ShowDatabaseList(master, statement, QStringLiteral("Database List"))
                                                : QString();
        if (picked.isEmpty() || !AskYesNo(QStringLiteral("Emin misiniz ? ")))
            return;
        database = picked;
    }
    connection.Disconnect();
    ConnectProgramDatabase(connection, database, programName);
    ShowSessionStatus();
}

QString TFSDM::GetConnectionDatabaseName(const SqlConnection &connection)
{
    const ConnectionSettings &s = connection.settings();
    if (s.kind == DbKind::Server)
        return s.database;
    return s.filePath.isEmpty() ? QString() : QFileInfo(s.filePath).fileName();
}

// ---------------------------------------------------------- status line, grids, menus

void TFSDM::ShowSessionStatus()
{
    QString database = TemporaryDatabase;
    if (database.isEmpty())
        database = DatabaseIsSqlServer ? DatabaseName : GetDataSourceName();
    ShowStatusText(WorkstationLocale::dateText(GetProgramDate()) + QStringLiteral(" : ") + UserCode
                       + QStringLiteral(" (") + QString::number(UserLevel) + QStringLiteral(") Logged In ")
                       + database + QLatin1Char(' ') + MainCurrency + QLatin1Char(' ') + UiLanguage,
                   1);
}

QString TFSDM::ExcelColumnName(int column)
{
    const auto letter = [](int n) { return QChar(u'A' + (n - 1)); };
    if (column <= 0)
        return QStringLiteral("A");
    if (column >= 703)
        return QStringLiteral("ZZ");
    if (column <= 26)
        return letter(column);
    const int rest = column % 26;
    const int first = column / 26 - (rest == 0 ? 1 : 0);
    return QString(letter(first)) + letter(rest == 0 ? 26 : rest);
}

void TFSDM::DrawStripedGridRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                               const QStyledItemDelegate &delegate)
{
    if (option.state & QStyle::State_Selected) {
        delegate.paint(painter, option, index);
        return;
    }
    const bool odd = (index.row() + 1) % 2 != 0;
    const QColor background = odd ? option.palette.color(QPalette::Base) : QColor(230, 230, 230);
    painter->fillRect(option.rect, background);
    QStyleOptionViewItem striped(option);
    striped.features &= ~QStyleOptionViewItem::Alternate;
    const QColor text = option.palette.color(QPalette::WindowText);
    striped.palette.setColor(QPalette::Text, text);
    striped.palette.setColor(QPalette::Base, background);
    delegate.paint(painter, striped, index);
}

void TFSDM::TranslateMenuOfForm(QWidget *form, const QString &menuName)
{
    if (MenuCaptionTranslator)
        MenuCaptionTranslator(form, menuName);
}

// ------------------------------------------------------------------- starters and files

void TFSDM::OpenInNotepad(const QString &file)
{
    const QString editor = GetSetting(kProgramsSection, QStringLiteral("Metin Editörü"), defaultEditor());
    startProgram(*this, editor, {localPath(file)});
}

void TFSDM::RunCalculator()
{
    startProgram(*this, GetSetting(kProgramsSection, QStringLiteral("Hesap Makinesi"), defaultCalculator()), {});
}

bool TFSDM::OpenDocument(const QString &pathOrUrl)
{
    QUrl url(pathOrUrl);
    // A scheme of one letter is a Windows drive, not a URL.
    if (url.scheme().size() < 2)
        url = QUrl::fromLocalFile(localPath(pathOrUrl));
    if (QDesktopServices::openUrl(url))
        return true;
    ShowInfo(QStringLiteral("Dosya açılamadı : ") + pathOrUrl);
    return false;
}

void TFSDM::CopyFileStream(const QString &source, const QString &destination)
{
    QFile in(localPath(source));
    QFile out(localPath(destination));
    if (!in.open(QIODevice::ReadOnly)) {
        ShowInfo(in.fileName() + QStringLiteral(" : ") + in.errorString());
        return;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowInfo(out.fileName() + QStringLiteral(" : ") + out.errorString());
        return;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            ShowInfo(in.fileName() + QStringLiteral(" : ") + in.errorString());
            return;
        }
        if (out.write(block) != block.size()) {
            ShowInfo(out.fileName() + QStringLiteral(" : ") + out.errorString());
            return;
        }
    }
}

void TFSDM::CopyRecordForUpgrade(TDDSet &source, TDDSet &destination)
{
    // Copying towards the server kind moves date-times before 1900 two days later, where
    // the day counts of the two kinds differ.
    const bool toServer = GetSetting(QStringLiteral("Versiyon Upgrade"), QStringLiteral("SQL2000 e aktarim"),
                                     QStringLiteral("0"))
                          != QLatin1String("0");
    try {
        destination.Append();
        for (int i = 0; i < source.FieldCount(); ++i) {
            const TField &from = source.Fields(i);
            if (from.Kind != FieldKind::Data || from.IsNull())
                continue;
            TField *to = destination.FindField(from.FieldName);
            if (!to || to->Kind != FieldKind::Data || to->IsAutoInc())
                continue;
            QVariant value = from.Value();
            if (toServer) {
                const QDate firstDay(1900, 1, 1);
                if (value.typeId() == QMetaType::QDateTime && value.toDateTime().date() < firstDay)
                    value = value.toDateTime().addDays(2);
                else if (value.typeId() == QMetaType::QDate && value.toDate() < firstDay)
                    value = value.toDate().addDays(2);
            }
            to->SetValue(value);
        }
        if (toServer && isUpgradeCounterTable(destination.TableNameFind()))
            if (TField *counter = destination.FindField(QStringLiteral("COUNTER")))
                counter->SetValue(0);
        destination.Post();
    } catch (const DbError &e) {
        if (AskYesNoCancel(e.message() + Translate(QStringLiteral(" Islem Iptal Edilsin mi ?"))))
            throw;
        if (destination.State() == DataSetState::Insert || destination.State() == DataSetState::Edit)
            destination.Cancel();
        ShowInfo(QStringLiteral("Kopyalama Yapilamadi; Kayit Atlandi"));
    }
}
