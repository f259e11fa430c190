// The SQL runners, row tests and lookups on the work queries, the literal builders, the
// error log and the action logs.
#include "TFSDM.h"
#include "FailedStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ProgramProfile.h"
#include "fs/ProgramFolder.h"
#include "schema/CoreSchema.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {
QString oneLine(QString s)
{
    s.replace("\r\n"_L1, " "_L1);
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}
} // namespace

bool TFSDM::IsSelectStatement(const QString &statement)
{
    const int at = statement.indexOf("SELECT"_L1); // upper case only
    return at >= 0 && at <= 2;
}

void TFSDM::applyCommandTimeout(TDDSet *query)
{
    Q_UNUSED(query)
    const QString text = GetSetting(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"300"_s);
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(u"'%1' geçerli bir tamsayı değil"_s.arg(text));
    DB.setCommandTimeout(seconds);
}

void TFSDM::runOn(TDDSet &query, const QString &statement, bool applyTimeout, Failure selectFailure,
                  Failure execFailure)
{
    query.Close();
    WaitCursor wait;
    query.SetConnection(&DB);
    query.eTableName.clear();
    query.SuppliedText = false;
    if (applyTimeout)
        applyCommandTimeout(&query);
    if (IsSelectStatement(statement)) {
        query.CommandText = statement;
        try {
            query.Open();
        } catch (const DbError &e) {
            if (e.connectionLost()) {
                // The next statement connects again through the before-connect handler.
                DB.Disconnect();
                if (selectFailure != Failure::Quiet)
                    ReportError(e.message());
                return;
            }
            switch (selectFailure) {
            case Failure::Report: ReportFailedStatement(*this, statement, e); break;
            case Failure::InfoBox:
                ShowInfo(Translate(u"Query Calismadi"_s) + u" : "_s + e.message());
                break;
            case Failure::Quiet: break;
            case Failure::Pass: throw;
            }
        }
        return;
    }
    if (SqlTraceOn)
        appendSqlTrace(statement);
    try {
        DB.exec(statement);
    } catch (const DbError &e) {
        if (e.connectionLost())
            DB.Disconnect();
        switch (execFailure) {
        case Failure::Report: ReportFailedStatement(*this, statement, e); break;
        case Failure::InfoBox: ShowInfo(e.message()); break;
        case Failure::Quiet: break;
        case Failure::Pass: throw;
        }
    }
}

void TFSDM::RunSql(const QString &s)
{
    runOn(q, s, true, Failure::Report, Failure::Report);
}
void TFSDM::RunSqlQuiet(const QString &s)
{
    runOn(q, s, false, Failure::Quiet, Failure::Quiet);
}
void TFSDM::RunSqlQ2(const QString &s)
{
    runOn(q2, s, true, Failure::InfoBox, Failure::Pass);
}
void TFSDM::RunSqlQ3(const QString &s)
{
    runOn(q3, s, true, Failure::InfoBox, Failure::Pass);
}

// ------------------------------------------------------------------- supplied statements
//
// Every place where a statement, or a piece of one, comes from a user's typing, a file or a
// stored row runs it here: OpenSuppliedQuery (or a dataset's SuppliedText, or a ReadOnlyRun
// held around a reading that is done again) for what only reads, RunSuppliedStatement for
// what may change data. Values go into statements bound; where older code still writes one
// in (SqlQuote), the doubled apostrophe is its whole escape on both kinds, the server's
// session keeping backslashes plain (SqlConnection). The doors:
//
//   query reports' statements (Rpr\*.RPR)           reports/query/TFFilitre.cpp
//   text-report templates' statements (*.TSR)       core/sdm/TextReports.cpp
//   designs' detail queries (SQLD of FR3/FRF)       platform/report/ReportHost.cpp,
//                                                   reports/query/TFFilitre.cpp
//   the report designer's query, count and export   reports/designer/TFRaporTas.cpp
//   the chart window's query                        reports/query/TFGrafik.cpp
//   a generic list's functions (Tnm "Fonksiyonlar") core/sdm/OpenForm.cpp RunListFunction
//   form-designer data sources (FORMDETAY rows of
//     class TDataSource; new ones in the designer)  shell/forms/StdFormDesign.cpp
//   the designer's data-source preview              shell/forms/design/TfrmNewDataSource.cpp
//   designed lookups' list statements (LTABLOSQL)   shell/forms/StdFormDesign.cpp,
//                                                   TDBLookupComboBox::setSuppliedListSql
//   a form's tab statement (FORMLAR.TABSQL)         shell/forms/TFStdDevList.cpp
//   a list's tab statement (Tnm, section "Ilk
//     Formdaki Tab Ayarlari", key SQL)              shell/forms/TFStdAdoList.cpp readTabs
//   a tab's field (TABALAN, Tnm): a plain name only shell/forms/StdFormRules.cpp TabCondition
//   the lists' "Ek Filitre" (the list statement
//     carrying it, opened again and counted)        shell/forms/TFStdAdoList.cpp RequeryList
//   a supplied list read again to print or export   shell/forms/StdFormOutput.cpp
//
// Looked at and left as they are: the lists' filter row (FilterCriteria quotes names and
// values through the dialect), the financial statements' stored formulas (read as numbers
// and bound), the tabs' values (numbers or quoted texts), and the statements the program
// builds from its own names and the logged-in user's codes (quoted).
//
// Add the next door here, and try it with the attack table of tests/support/SuppliedAttacks.h.

bool TFSDM::IsSuppliedQuery(const QString &statement)
{
    const QString upper = statement.toUpper();
    const qsizetype select = upper.indexOf("SELECT"_L1);
    const qsizetype transform = upper.indexOf("TRANSFORM"_L1);
    return (select >= 0 && select <= 3) || (transform >= 0 && transform <= 8) ||
           upper.trimmed().startsWith("WITH"_L1);
}

void TFSDM::OpenSuppliedQuery(TDDSet &query, const QString &statement)
{
    query.Close();
    WaitCursor wait;
    query.SetConnection(&DB);
    query.eTableName.clear();
    if (!DB.isOpen())
        DB.Connect();
    query.CommandText = statement;
    query.SuppliedText = true;
    query.Open();
}

bool TFSDM::RunSuppliedStatement(TDDSet &query, const QString &statement, const QString &source)
{
    if (IsSuppliedQuery(statement)) {
        OpenSuppliedQuery(query, statement);
        return true;
    }
    // Changing data this way is a service's work: it asks what the services ask.
    if (!CheckSystemPassword())
        throw OperationAborted();
    query.Close();
    WaitCursor wait;
    applyCommandTimeout(&query);
    if (SqlTraceOn)
        appendSqlTrace(statement);
    DbTransaction tx(DB);
    DB.exec(statement);
    DB.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],ICERIK1) VALUES (?,?,?,?,?,?)"_s,
            {DB.toStored(QDate::currentDate(), ColumnType::Date),
             WorkstationLocale::timeText(QTime::currentTime()), UserCode.left(15), u"SQL"_s,
             QFileInfo(source).fileName().left(15), statement});
    tx.commit();
    return false;
}

bool TFSDM::rowTest(TDDSet &query, const QString &statement, bool quiet)
{
    query.Close();
    WaitCursor wait;
    query.SetConnection(&DB);
    query.eTableName.clear();
    query.CommandText = statement;
    query.SuppliedText = false;
    try {
        query.Open();
    } catch (const DbError &e) {
        if (quiet) {
            ShowStatusText(e.message(), 0);
            return false;
        }
        if (e.connectionLost()) {
            DB.Disconnect();
            return false;
        }
        ReportError(Translate(u"Query Calismadi"_s) + u" : "_s + e.message());
        return false;
    }
    return !query.IsEmpty();
}

bool TFSDM::QueryHasRows(const QString &s)
{
    return rowTest(qRapor, s, false);
}
bool TFSDM::QueryHasRows2(const QString &s)
{
    return rowTest(qRapor2, s, false);
}
bool TFSDM::QueryHasRowsQuiet(const QString &s)
{
    return rowTest(qRapor, s, true);
}

std::unique_ptr<TDDSet> TFSDM::OpenNewQuery(const QString &statement)
{
    auto query = std::make_unique<TDDSet>();
    rowTest(*query, statement, false);
    return query;
}

// Opens a lookup on qL; false (after the caller's failure handling) when it fails.
static bool openLookup(TFSDM &sdm, const QString &statement,
                       const std::function<void(const DbError &)> &onError)
{
    sdm.qL.Close();
    sdm.qL.SetConnection(&sdm.DB);
    sdm.qL.eTableName.clear();
    sdm.qL.CommandText = statement;
    sdm.qL.SuppliedText = false;
    try {
        sdm.qL.Open();
    } catch (const DbError &e) {
        onError(e);
        return false;
    }
    return !sdm.qL.IsEmpty() && sdm.qL.FieldCount() > 0;
}

QString TFSDM::LookupValueL(const QString &statement)
{
    if (!openLookup(*this, statement, [&](const DbError &e) {
            ReportError(u"SQLLookup: "_s + statement + QLatin1Char(' ') + e.message());
        }))
        return {};
    return qL.Fields(0).AsString();
}

QString TFSDM::LookupValue(const QString &statement)
{
    RunSqlQuiet(statement);
    if (!q.Active() || q.IsEmpty() || q.FieldCount() == 0)
        return u" "_s;
    return q.Fields(0).AsString();
}

double TFSDM::LookupFloat(const QString &statement)
{
    if (!openLookup(*this, statement, [&](const DbError &e) { ShowInfo(e.message()); }) ||
        qL.Fields(0).IsNull())
        return 0;
    return qL.Fields(0).AsFloat();
}

QString TFSDM::GetDataSourceName() const
{
    const QString cs = DB.ConnectionString();
    const int at = cs.indexOf("Data Source="_L1);
    if (at < 0)
        return u"No Database Selected"_s;
    const int start = at + 12;
    const int end = cs.indexOf(QLatin1Char(';'), start);
    return end < 0 ? cs.mid(start) : cs.mid(start, end - start);
}

// ------------------------------------------------------------------------------ literals

QString TFSDM::SqlQuote(const QString &text)
{
    return SqlDialect::quote(text);
}

QString TFSDM::SqlQuoteBacktick(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1Char('`'));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString TFSDM::DateSqlLiteral(const QDate &date) const
{
    return Dialect().dateLiteral(date);
}

QString TFSDM::DateTimeToSqlLiteral(const QDateTime &dateTime) const
{
    return Dialect().dateTimeLiteral(dateTime);
}

QString TFSDM::FloatToSqlText(double value)
{
    return SqlDialect::numberLiteral(value);
}

// ---------------------------------------------------------------------------------- logs

void ReportFailedStatement(TFSDM &sdm, const QString &statement, const DbError &error)
{
    const bool lost = error.connectionLost();
    if (lost)
        sdm.DB.Disconnect();
    if (!TFSDM::IsSelectStatement(statement)) {
        sdm.ReportError(error.message() + QLatin1Char(' ') + statement);
    } else if (lost) {
        sdm.ReportError(error.message());
    } else {
        sdm.ReportError(sdm.Translate(u"Query Calismadi"_s) + u" : "_s + error.message());
        sdm.ReportError(error.message());
    }
}

void TFSDM::ReportError(const QString &message)
{
    if (GetSetting(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, u"1"_s) == "1"_L1)
        ShowError(message);
    if (GetSetting(u"Error Handling"_s, u"Error Mesajlarini Kaydet"_s, u"1"_s) == "1"_L1)
        AppendErrorLog(message);
}

void TFSDM::AppendErrorLog(const QString &message)
{
    try {
        const QString folder = ProgramFolder::ensureFolder(u"Errors"_s);
        const QString path = folder + u"/ErrorLog.Txt"_s;
        const QDateTime now = QDateTime::currentDateTime();
        IniFile ini(path);
        bool ok = ini.load();
        if (ok) {
            // A second message of the same second and user gets a number behind the time:
            // written under the same key it would overwrite the first.
            const QString section = WorkstationLocale::dateText(now.date());
            const QString time = WorkstationLocale::timeText(now.time());
            QString key = time + u" : "_s + UserCode;
            for (int n = 2; ini.contains(section, key); ++n)
                key = time + u" ("_s + QString::number(n) + u") : "_s + UserCode;
            ini.setValue(section, key, oneLine(message));
            ok = ini.save();
        }
        if (!ok) {
            // Move the unwritable file aside so that the next message starts a new one.
            QFile::rename(path, folder + QLatin1Char('/') +
                                    WorkstationLocale::dateText(now.date()) + u"ErrorLog.Txt"_s);
        }
    } catch (...) {
        // The log only records an error already shown; failing to write it must not add one.
    }
}

void TFSDM::AppendActionLog(const QString &fileName, const QString &line)
{
    try {
        QString name = fileName;
        name.replace(QLatin1Char('/'), QLatin1Char('.'));
        name = QFileInfo(name.replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        const QString folder = ProgramFolder::ensureFolder(u"Actions"_s);
        IniFile ini(folder + QLatin1Char('/') + name);
        if (!ini.load())
            return;
        // Findings of one second share the time: each takes the first free number after it,
        // so that none overwrites another.
        const QString stamp = WorkstationLocale::dateTimeText(QDateTime::currentDateTime());
        QString key;
        for (int n = 1; key.isEmpty() || ini.contains(u"Liste"_s, key); ++n)
            key = stamp + u" ("_s + QString::number(n) + QLatin1Char(')');
        ini.setValue(u"Liste"_s, key, oneLine(line));
        ini.save();
    } catch (...) {
        // The action log is a record only; a failure to write it never stops the action.
    }
}

void TFSDM::appendSqlTrace(const QString &statement)
{
    AppendActionLog(u"SQL"_s + WorkstationLocale::dateText(GetProgramDate()),
                    u" Program : "_s + QCoreApplication::applicationFilePath() +
                        u" Kullanıcı : "_s + UserCode + u" \""_s + statement + u" \""_s);
}

namespace {

// The table a statement reads: the word after its first "FROM ", brackets dropped.
QString tableAfterFrom(const QString &statement)
{
    static const QRegularExpression from(u"\\bFROM\\s+(\\[[^\\]]+\\]|\\S+)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    QString name = from.match(statement).captured(1);
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

void TFSDM::AddMissingColumns(TDDSet &dataset)
{
    q.Close();
    q.SetConnection(&DB);
    q.eTableName = dataset.eTableName;
    q.CommandText.clear();
    QString table = dataset.eTableName;
    if (ProgramProfile::current().repairsColumnsOfStatement && !dataset.CommandText.isEmpty()) {
        q.eTableName.clear();
        q.CommandText = dataset.CommandText;
        table = tableAfterFrom(dataset.CommandText);
    }
    if (q.CommandText.isEmpty() && q.eTableName.isEmpty() &&
        ProgramProfile::current().repairsColumnsOfStatement)
        throw DbError(Translate(u"Tablo Adı Bulunamadı"_s));
    const auto clear = [this] {
        q.Close();
        q.eTableName.clear();
        q.CommandText.clear();
    };
    try {
        q.Open();
    } catch (const DbError &e) {
        ShowInfo((q.CommandText.isEmpty() ? q.BuildSelect() : q.CommandText) +
                 Translate(u" : Belirtilen Table Yok Versiyon Yenile Yaptırınız"_s) +
                 QLatin1Char('\r') + e.message());
        clear();
        return;
    }
    QVector<TField> toAdd;
    for (const TField &f : dataset.DeclaredFields())
        if (f.Kind == FieldKind::Data && q.FieldIndex(f.FieldName) < 0)
            toAdd.append(f);
    clear();
    // Names go through the dialect, so that tables and columns named by reserved words (USER,
    // TABLE) are written as each engine needs them.
    const SqlDialect &d = Dialect();
    for (const TField &f : toAdd) {
        if (f.DataType == ColumnType::AutoId || f.DataType == ColumnType::Blob) {
            ShowInfo(Translate(u"Bu Alan Tipi Bulunamadı; Field Name :"_s) + f.FieldName);
            continue;
        }
        const QString type = d.columnTypeName(f.DataType, f.Size > 0 ? f.Size : 50);
        RunSqlQ3(u"ALTER TABLE "_s + d.quoteIdentifier(table) + u" ADD "_s +
                 d.quoteIdentifier(f.FieldName) + QLatin1Char(' ') + type);
    }
    dataset.Open();
}
