#include "SqlConnection.h"

#include "CleanClose.h"

#include <optional>
#include <utility>

#include <QAtomicInt>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QDateTime>
#include <cmath>

#include "SqliteFunctions.h"

using namespace Qt::StringLiterals;

namespace {
QAtomicInt g_connectionSerial;
}

void ConnectionSettings::splitServerName(const QString &serverName, QString *host, int *port)
{
    QString name = serverName.trimmed();
    int p = 5432;
    int sep = name.lastIndexOf(QLatin1Char(':'));
    if (sep < 0)
        sep = name.lastIndexOf(QLatin1Char(','));
    if (sep > 0) {
        bool ok = false;
        const int v = name.mid(sep + 1).trimmed().toInt(&ok);
        if (ok) {
            p = v;
            name = name.left(sep).trimmed();
        }
    }
    if (host)
        *host = name;
    if (port)
        *port = p;
}

QString ConnectionSettings::describe() const
{
    if (kind == DbKind::File)
        return u"Provider=SQLite;Data Source=%1;Persist Security Info=False"_s.arg(filePath);
    return u"Provider=PostgreSQL;User ID=%1;Initial Catalog=%2;Data Source=%3:%4"_s
        .arg(user, database, host)
        .arg(port);
}

SqlConnection::SqlConnection() : m_name(u"omk-%1"_s.arg(g_connectionSerial.fetchAndAddOrdered(1)))
{}

SqlConnection::~SqlConnection()
{
    close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void SqlConnection::setSettings(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
}

void SqlConnection::open()
{
    close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    if (m_settings.kind == DbKind::File) {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(m_settings.filePath);
        m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=15000"_s);
    } else {
        m_db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        m_db.setHostName(m_settings.host);
        m_db.setPort(m_settings.port);
        m_db.setDatabaseName(SqlDialect::forKind(DbKind::Server).databaseName(m_settings.database));
        m_db.setUserName(m_settings.user);
        m_db.setPassword(m_settings.password);
        // Doubled apostrophes are the whole escape of a text written into a statement, as on
        // the file kind, whatever the server's or the database's own setting: a backslash in a
        // value never ends its literal.
        m_db.setConnectOptions(
            u"connect_timeout=%1;options='-c standard_conforming_strings=on'"_s.arg(
                qMax(1, m_settings.connectTimeoutSeconds)));
    }
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!m_db.open())
        throw DbError(u"Veritabanına bağlanılamadı"_s, m_db.lastError().text(), {}, true);
    m_depth = 0;
    m_levels.clear();
    m_doomed = false;
    m_damaged = false;
    if (m_settings.kind == DbKind::File) {
        if (const auto check = std::exchange(m_checkBeforeWrites, {})) {
            try {
                check(m_db);
            } catch (const DbError &) {
                // Closed without the statistics close() writes: the file was refused.
                m_db.close();
                throw;
            }
        }
        registerSqliteFunctions(m_db);
        QSqlQuery q(m_db);
        q.exec(u"PRAGMA foreign_keys = ON"_s);
        q.exec(u"PRAGMA journal_mode = WAL"_s);
        q.exec(u"PRAGMA synchronous = NORMAL"_s);
        q.exec(u"PRAGMA temp_store = MEMORY"_s);
        // 64 MB of pages: a year of vouchers and their indexes stays in memory.
        q.exec(u"PRAGMA cache_size = -65536"_s);
        // Reads through a mapping of the file: a first statement over the lines reads the
        // system's own cached pages in place instead of copying each into a page of the
        // cache it must first allocate (less than half the time of a fresh process's first
        // statement over 2,000,000 lines, and no slower afterwards). Files larger than the
        // mapping read the rest as before.
        q.exec(u"PRAGMA mmap_size = 1073741824"_s);
        // Without statistics the planner takes any index over a scan, also where it looks
        // up a row for every line. A file that never had them gets them (sampled) here;
        // afterwards the close keeps those of the tables a session used up to date.
        q.exec(u"PRAGMA analysis_limit = 1000"_s);
        if (q.exec(u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'"_s) && !q.next())
            q.exec(u"ANALYZE"_s);
    } else {
        QSqlQuery q(m_db);
        q.exec(u"SET client_min_messages = warning"_s);
        if (m_commandTimeout > 0)
            dialect().setStatementTimeout(m_db, m_commandTimeout);
    }
    afterOpen();
}

void SqlConnection::close()
{
    forgetKept();
    m_shapes.clear(); // the session's prepared statements end with it
    m_waitingShapes.clear();
    if (m_db.isValid() && m_db.isOpen()) {
        if (m_settings.kind == DbKind::File && m_depth == 0) {
            // Statistics for the tables this session used, where they are missing or old.
            QSqlQuery(m_db).exec(u"PRAGMA optimize"_s);
        }
        m_db.close();
        if (m_settings.kind == DbKind::File && m_stampsCleanClose && !m_damaged)
            CleanClose::record(m_settings.filePath);
    }
    m_depth = 0;
    m_levels.clear();
    m_doomed = false;
    m_waiting.clear();
    m_waitingCount = 0;
    m_beginWaiting = false;
    m_afterCommit.clear();
    m_afterRollback.clear();
}

bool SqlConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

QSqlQuery SqlConnection::newQuery() const
{
    QSqlQuery q(m_db);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return q;
}

DbError SqlConnection::errorOf(const QSqlError &error, const QString &statement) const
{
    QString engine = error.databaseText();
    if (engine.isEmpty())
        engine = error.text();
    DbError::Fault fault = m_damaged ? DbError::Fault::Damaged : dialect().faultOf(m_db, error);
    if (fault == DbError::Fault::Damaged) {
        // Once a page is found damaged the connection writes nothing more, and whatever fails
        // later says the same: the file needs the maintenance, not another try.
        if (!m_damaged) {
            m_damaged = true;
            QSqlQuery(m_db).exec(u"PRAGMA query_only = 1"_s);
        }
        return DbError::damagedFile(m_settings.filePath, engine.trimmed(), statement);
    }
    if (fault == DbError::Fault::Raised) {
        const QString own = dialect().raisedText(error);
        if (!own.isEmpty())
            return DbError::raised(own, engine.trimmed(), statement);
        fault = DbError::Fault::Other;
    }
    return DbError::fromEngine(fault, engine.trimmed(), statement);
}

namespace {

// How many prepared statements a connection keeps; past it they are all released, which
// only costs the next run of each its prepare again.
constexpr int kMaxKept = 200;

bool changesRows(const QString &text)
{
    const QStringView s = QStringView(text).trimmed();
    for (const char *verb : {"INSERT", "UPDATE", "DELETE"})
        if (s.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

namespace {
std::vector<SqlConnection::StatementGuard> &statementGuards()
{
    static std::vector<SqlConnection::StatementGuard> guards;
    return guards;
}
} // namespace

void SqlConnection::addStatementGuard(StatementGuard guard)
{
    statementGuards().push_back(std::move(guard));
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantList &binds)
{
    ensureOpen();
    for (const StatementGuard &guard : statementGuards())
        guard(*this, sql, binds);
    // A kept statement is found by the caller's text: it is adapted only when first prepared.
    if (!binds.isEmpty() && changesRows(sql))
        return runKept(sql, binds);
    const QString text = dialect().adaptSql(sql);
    QSqlQuery q = newQuery();
    bool ok;
    if (binds.isEmpty()) {
        ++m_sent;
        ok = runWithWaiting(q, text);
    } else {
        sendWaiting();
        // Prepared, run and released when the query goes.
        m_sent += 3;
        ok = q.prepare(text);
        if (ok) {
            for (const QVariant &v : binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        fail(q, sql);
    return q;
}

QSqlQuery SqlConnection::execKept(const QString &sql, const QVariantList &binds)
{
    ensureOpen();
    for (const StatementGuard &guard : statementGuards())
        guard(*this, sql, binds);
    return runKept(sql, binds);
}

void SqlConnection::fail(QSqlQuery &q, const QString &statement)
{
    const DbError e = errorOf(q.lastError(), statement);
    if (e.connectionLost()) {
        q.clear();
        connectionGone();
    }
    throw e;
}

QSqlQuery SqlConnection::execNative(const QString &text)
{
    ensureOpen();
    QSqlQuery q = newQuery();
    ++m_sent;
    if (!runWithWaiting(q, text))
        fail(q, text);
    return q;
}

namespace {

// Splits the quoted values out of a statement: the text with $1, $2 ... in their places and
// the values as written. A value right after a word (a typed literal) and the empty value
// stay in the text.
void splitQuotedValues(const QString &text, QString *shape, QStringList *values)
{
    shape->reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) { // a quoted name, as it stands
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            *shape += QStringView(text).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c != QLatin1Char('\'')) {
            // The text up to the next quote of either kind, at once.
            qsizetype next = i + 1;
            while (next < text.size() && text.at(next) != QLatin1Char('\'') &&
                   text.at(next) != QLatin1Char('"'))
                ++next;
            *shape += QStringView(text).mid(i, next - i);
            i = next;
            continue;
        }
        qsizetype end = i + 1;
        for (;;) {
            end = text.indexOf(QLatin1Char('\''), end);
            if (end < 0 || end + 1 >= text.size() || text.at(end + 1) != QLatin1Char('\''))
                break;
            end += 2; // a doubled quote inside the value
        }
        const qsizetype stop = end < 0 ? text.size() : end + 1;
        const QStringView literal = QStringView(text).mid(i, stop - i);
        qsizetype before = shape->size() - 1;
        while (before >= 0 && shape->at(before).isSpace())
            --before;
        const bool typed = before >= 0 && (shape->at(before).isLetterOrNumber() ||
                                           shape->at(before) == QLatin1Char('_'));
        // An empty value is a constant of the statement, not a value of the run: it stays, so
        // that the plan made once still matches partial indexes (YEVNO<>''). A value that
        // decides which index serves must be written so by the caller too.
        if (typed || end < 0 || literal.size() == 2) {
            *shape += literal;
        } else {
            values->append(literal.toString());
            *shape += QLatin1Char('$') + QString::number(values->size());
        }
        i = stop;
    }
}

} // namespace

QString SqlConnection::shapedRun(const QString &sql, QString *newShape)
{
    ensureOpen();
    for (const StatementGuard &guard : statementGuards())
        guard(*this, sql, {});
    // The text is split before it is adapted (the adaptation leaves quoted values alone), so
    // that a shape seen before is not adapted again.
    QString shape;
    QStringList values;
    splitQuotedValues(sql, &shape, &values);
    if (values.isEmpty())
        return {};
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        it = m_shapes.insert(shape, u"omk_shaped%1"_s.arg(++m_shapeCount));
        execNativeAlong(u"PREPARE "_s + *it + u" AS "_s + dialect().adaptSql(shape));
        *newShape = shape;
    }
    return u"EXECUTE "_s + *it + QLatin1Char('(') + values.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

QSqlQuery SqlConnection::execShaped(const QString &sql)
{
    if (m_settings.kind == DbKind::File)
        return exec(sql);
    QString newShape;
    const QString call = shapedRun(sql, &newShape);
    if (call.isEmpty())
        return execNative(dialect().adaptSql(sql));
    QSqlQuery q = newQuery();
    ++m_sent;
    // On a refusal, whether the PREPARE ran is not known: the next run prepares under a new
    // name.
    const auto forgetShape = [&] {
        if (!newShape.isEmpty())
            m_shapes.remove(newShape);
    };
    bool ran = false;
    try {
        ran = runWithWaiting(q, call);
    } catch (const DbError &) { // a statement that waited was refused
        forgetShape();
        throw;
    }
    if (!ran) {
        forgetShape();
        fail(q, sql);
    }
    return q;
}

void SqlConnection::execShapedAlong(const QString &sql)
{
    if (m_settings.kind == DbKind::File) {
        exec(sql);
        return;
    }
    QString newShape;
    const QString call = shapedRun(sql, &newShape);
    if (call.isEmpty()) {
        execAlong(sql);
        return;
    }
    if (!newShape.isEmpty())
        m_waitingShapes << newShape;
    execNativeAlong(call);
}

void SqlConnection::dropWaiting(bool sent)
{
    // A shape whose PREPARE waited is known to the server only when the statements it waited
    // with all ran: otherwise its next run prepares it again under a new name.
    if (!sent)
        for (const QString &shape : std::as_const(m_waitingShapes))
            m_shapes.remove(shape);
    m_waitingShapes.clear();
    m_waiting.clear();
    m_waitingCount = 0;
    m_beginWaiting = false;
    ++m_sends;
}

void SqlConnection::execAlong(const QString &sql)
{
    if (m_settings.kind == DbKind::File) {
        exec(sql);
        return;
    }
    ensureOpen();
    const QString text = dialect().adaptSql(sql);
    m_waiting = m_waiting.isEmpty() ? text : m_waiting + u";\n"_s + text;
    ++m_waitingCount;
}

void SqlConnection::execNativeAlong(const QString &text)
{
    if (m_settings.kind == DbKind::File) {
        execNative(text);
        return;
    }
    ensureOpen();
    m_waiting = m_waiting.isEmpty() ? text : m_waiting + u";\n"_s + text;
    ++m_waitingCount;
}

namespace {

const QString kCommit = u"COMMIT"_s;

// Runs a simple query of several statements: the engine runs them in order, each with its
// own snapshot; the query answers with the first one's result, and the failure of a later
// one shows when its result is reached (the ones after it never run). The number of the
// statement that failed, or -1.
int runStatements(QSqlQuery &q, const QString &text, int results)
{
    if (!q.exec(text))
        return 0;
    for (int i = 1; i < results; ++i)
        if (!q.nextResult())
            return i;
    return -1;
}

} // namespace

bool SqlConnection::runWithWaiting(QSqlQuery &q, const QString &text)
{
    if (m_waiting.isEmpty())
        return q.exec(text);
    const QString waiting = m_waiting;
    const int waited = m_waitingCount;
    const QStringList shapes = m_waitingShapes;
    dropWaiting(true);
    const int failed = runStatements(q, waiting + u";\n"_s + text, waited + 1);
    // A statement that waited is refused as itself: the caller's never ran.
    if (failed >= 0 && failed < waited) {
        m_waitingShapes = shapes;
        dropWaiting(false);
        fail(q, waiting);
    }
    return failed < 0;
}

bool SqlConnection::runAll(QSqlQuery &q, const QString &text, int results)
{
    const QStringList shapes = m_waitingShapes;
    dropWaiting(true);
    if (runStatements(q, text, results) < 0)
        return true;
    m_waitingShapes = shapes;
    dropWaiting(false);
    return false;
}

bool SqlConnection::wentWithTheCommit(const DbError &error)
{
    return error.fault() != DbError::Fault::None && !error.statement().isEmpty() &&
           error.statement() != kCommit;
}

void SqlConnection::sendWaiting()
{
    if (m_waiting.isEmpty())
        return;
    const QString text = m_waiting;
    QSqlQuery q = newQuery();
    ++m_sent;
    if (!runAll(q, text, m_waitingCount))
        fail(q, text);
}

void SqlConnection::connectionGone()
{
    // The engine ended any open transaction with the connection: that is a rollback for
    // whoever waited on it, and the next statement connects again.
    if (m_depth > 0) {
        m_depth = 0;
        m_afterCommit.clear();
        std::vector<std::function<void()>> actions;
        actions.swap(m_afterRollback);
        for (auto &a : actions)
            a();
    }
    close();
}

QSqlQuery SqlConnection::runKept(const QString &sql, const QVariantList &binds)
{
    sendWaiting(); // a prepared statement goes alone
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        if (m_kept.size() >= kMaxKept)
            forgetKept();
        QSqlQuery q = newQuery();
        ++m_sent;
        if (!q.prepare(dialect().adaptSql(sql))) {
            const DbError e = errorOf(q.lastError(), sql);
            if (e.connectionLost())
                connectionGone();
            throw e;
        }
        it = m_kept.insert(sql, q);
    }
    QSqlQuery &q = it.value();
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    ++m_sent;
    // A failed run leaves the statement prepared: the server keeps it through a rollback.
    if (!q.exec()) {
        const DbError e = errorOf(q.lastError(), sql);
        if (e.connectionLost())
            connectionGone(); // the kept statements went with the connection
        throw e;
    }
    // The caller's query shares the kept one's statement and rows (a copy, not a move: the
    // statement stays kept).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return q;
    QT_WARNING_POP
}

void SqlConnection::forgetKept()
{
    m_kept.clear();
}

QVariant SqlConnection::scalar(const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery q = execKept(sql, binds);
    const QVariant value = q.next() ? q.value(0) : QVariant();
    // A kept query left on its row would hold the file's read snapshot open.
    q.finish();
    return value;
}

QVariant SqlConnection::toStored(const QVariant &value, ColumnType type) const
{
    if (!value.isValid() || value.isNull())
        return value;
    const bool file = m_settings.kind == DbKind::File;
    switch (type) {
    case ColumnType::Boolean: return value.toBool() ? 1 : 0;
    case ColumnType::Date: {
        const QDate d =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid())
            return QVariant(QMetaType(QMetaType::QString));
        return file ? QVariant(d.toString(u"yyyy-MM-dd"_s)) : QVariant(d);
    }
    case ColumnType::DateTime: {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid())
            return QVariant(QMetaType(QMetaType::QString));
        if (!file)
            return dt;
        // A whole day is written without its time, so that it equals a date literal.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"yyyy-MM-dd"_s);
        return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case ColumnType::Money: {
        // NUMERIC(19,4) rounds on the server; SQLite keeps what it gets, so round here,
        // after the range check, so that no amount is stored as an infinity. From 2^53/10^4
        // on a double has no fourth decimal to round, and v * 10^4 would no longer be exact.
        const double v = value.toDouble();
        const bool roundable = std::fabs(v) < 9007199254740992.0 / 10000.0;
        const double rounded = roundable ? std::round(v * 10000.0) / 10000.0 : v;
        if (!amountFits(rounded)) {
            DbError e(amountTooLargeText(QString()), QString::number(v, 'g', 17));
            e.setFault(DbError::Fault::NumericOverflow);
            throw e;
        }
        return rounded;
    }
    case ColumnType::Float: {
        const double v = value.toDouble();
        if (!std::isfinite(v)) {
            DbError e(DbError::faultText(DbError::Fault::NumericOverflow), QString::number(v));
            e.setFault(DbError::Fault::NumericOverflow);
            throw e;
        }
        return v;
    }
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        return value.toLongLong();
    default:
        if (value.typeId() == QMetaType::QDateTime && file)
            return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        if (value.typeId() == QMetaType::QDate && file)
            return value.toDate().toString(u"yyyy-MM-dd"_s);
        return value;
    }
}

bool SqlConnection::amountFits(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e15;
}

QString SqlConnection::amountTooLargeText(const QString &caption)
{
    const QString limit = u"999.999.999.999.999,9999"_s;
    if (caption.isEmpty())
        return u"Tutar çok büyük; en fazla %1 girilebilir."_s.arg(limit);
    return u"%1 alanına girilen tutar çok büyük; en fazla %2 girilebilir."_s.arg(caption, limit);
}

QString SqlConnection::negativeAmountText(const QString &caption)
{
    return u"%1 alanına girilen tutar sıfırdan küçük olamaz."_s.arg(caption);
}

double SqlConnection::typedAmount(double parsed, QStringView typed, QChar decimalSeparator)
{
    if (amountFits(parsed) || !std::isfinite(parsed))
        return parsed;
    // The whole digits, leading zeros left out; a text in any other form (an exponent) is
    // read as it is.
    int whole = 0;
    bool leading = true, decimals = false;
    for (const QChar c : typed) {
        if (c == decimalSeparator) {
            decimals = true;
        } else if (c.isDigit()) {
            if (!decimals && !(leading && c == u'0')) {
                leading = false;
                ++whole;
            }
        } else if (c.isLetter()) {
            return parsed;
        }
    }
    if (whole > 15)
        return parsed;
    return std::copysign(std::nextafter(1e15, 0.0), parsed);
}

namespace {

// The digits of `s` from `at`, `count` of them, or -1 when one is not a digit.
int digitsAt(QStringView s, int at, int count)
{
    int n = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// A stored "yyyy-MM-dd" (the first ten characters) read directly: a list converts thousands,
// and parsing by format costs a hundred times more. Nullopt when the text is not in that form,
// for the format parse to decide.
std::optional<QDate> storedDay(QStringView s)
{
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return std::nullopt;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    return QDate(y, m, d);
}

// A stored "yyyy-MM-dd HH:mm:ss" (the first nineteen characters) read directly; nullopt
// when the text is not in that form or names no valid moment.
std::optional<QDateTime> storedMoment(QStringView s)
{
    if (s.size() < 19 || s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':')
        return std::nullopt;
    const std::optional<QDate> day = storedDay(s);
    const int h = digitsAt(s, 11, 2), m = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
    if (!day || h < 0 || m < 0 || sec < 0)
        return std::nullopt;
    const QTime time(h, m, sec); // checked apart: a date with an invalid time is midnight
    if (!day->isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(*day, time);
}

} // namespace

QVariant SqlConnection::fromStored(const QVariant &value, ColumnType type)
{
    if (value.isNull() || !value.isValid())
        return value;
    switch (type) {
    case ColumnType::Date:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString();
            if (const std::optional<QDate> day = storedDay(s))
                return *day;
            return QDate::fromString(s.left(10), u"yyyy-MM-dd"_s);
        }
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        return value;
    case ColumnType::DateTime:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString();
            if (const std::optional<QDateTime> moment = storedMoment(s))
                return *moment;
            if (s.size() == 10)
                if (const std::optional<QDate> day = storedDay(s))
                    return day->startOfDay();
            if (s.size() <= 10)
                return QDate::fromString(s, u"yyyy-MM-dd"_s).startOfDay();
            QDateTime dt = QDateTime::fromString(s.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
            if (!dt.isValid())
                dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            return dt;
        }
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        return value;
    case ColumnType::Money:
    case ColumnType::Float: return value.toDouble();
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Boolean:
        if (value.typeId() == QMetaType::Double)
            return qint64(std::llround(value.toDouble()));
        return value.toLongLong();
    default: return value;
    }
}

void SqlConnection::begin(bool savepoint)
{
    ensureOpen();
    // The BEGIN goes on the connection just opened.
    holdOpen();
    const auto release = qScopeGuard([this] { releaseHold(); });
    if (m_depth == 0) {
        // On the server the start goes with the transaction's first statement.
        execAlong(dialect().beginTransactionSql());
        m_beginWaiting = m_settings.kind == DbKind::Server;
        m_doomed = false;
        m_levels.clear();
    }
    Level level{m_depth > 0 && savepoint, m_doomed};
    if (level.savepoint) {
        const QString sql = u"SAVEPOINT omk_sp%1"_s.arg(m_depth);
        // On the server the savepoint goes with the level's first statement, when nothing
        // of the level around it waits (a refusal of that must show in its own level).
        if (m_settings.kind == DbKind::Server && m_waitingCount == (m_beginWaiting ? 1 : 0)) {
            level.waitingCountBefore = m_waitingCount;
            level.waitingCharsBefore = int(m_waiting.size());
            level.sendsBefore = m_sends;
            execAlong(sql);
        } else {
            exec(sql);
        }
    }
    m_levels.push_back(level);
    ++m_depth;
}

void SqlConnection::lockForTransaction(const QString &name)
{
    Q_ASSERT(m_depth > 0);
    const QString lock = dialect().transactionLockSql(name);
    if (!lock.isEmpty())
        execAlong(lock);
}

void SqlConnection::afterCommit(std::function<void()> action)
{
    if (m_depth == 0)
        action();
    else
        m_afterCommit.push_back(std::move(action));
}

void SqlConnection::afterRollback(std::function<void()> action)
{
    if (m_depth > 0)
        m_afterRollback.push_back(std::move(action));
}

void SqlConnection::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1 && m_doomed) {
        // A joined step rolled back: committing the rest would keep half of the work.
        rollback();
        throw DbError(u"İşlem tamamlanamadı: içindeki bir adım geri alındı, hiçbir değişiklik "
                      "kaydedilmedi."_s);
    }
    --m_depth;
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (m_depth > 0) {
        if (level.savepoint && level.waitingCountBefore >= 0 && m_sends == level.sendsBefore &&
            m_waitingCount == level.waitingCountBefore + 1) {
            // Nothing came after the SAVEPOINT, which never went: there is nothing to release.
            m_waiting.truncate(level.waitingCharsBefore);
            m_waitingCount = level.waitingCountBefore;
            return;
        }
        if (level.savepoint) {
            try {
                exec(u"RELEASE SAVEPOINT omk_sp%1"_s.arg(m_depth));
            } catch (const DbError &) {
                if (isOpen()) { // still open: the caller's guard rolls this level back
                    ++m_depth;
                    m_levels.push_back(level);
                }
                throw;
            }
        }
        return;
    }
    std::vector<std::function<void()>> committed, rolledBack;
    committed.swap(m_afterCommit);
    rolledBack.swap(m_afterRollback);
    // The COMMIT goes on the transaction's connection.
    holdOpen();
    const auto release = qScopeGuard([this] { releaseHold(); });
    try {
        exec(kCommit);
    } catch (const DbError &) {
        // A refused COMMIT (a deferred constraint, a full disk, a lost connection) ends the
        // transaction without its changes: whoever waited for the commit hears a rollback.
        // The engine has mostly rolled back already; the ROLLBACK makes sure.
        for (auto &a : rolledBack)
            a();
        if (isOpen()) {
            QSqlQuery q = newQuery();
            q.exec(u"ROLLBACK"_s); // fails harmlessly when nothing is open
        }
        throw;
    }
    for (auto &a : committed)
        a();
}

void SqlConnection::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (m_depth == 0) {
        m_doomed = false;
        m_afterCommit.clear();
        std::vector<std::function<void()>> actions;
        actions.swap(m_afterRollback);
        for (auto &a : actions)
            a();
    } else if (level.savepoint) {
        m_doomed = level.doomedBefore; // what the savepoint takes back cannot doom the rest
        if (level.waitingCountBefore >= 0 && m_sends == level.sendsBefore) {
            // The SAVEPOINT never went: what waits from it on is undone unsent.
            for (const QString &shape : std::as_const(m_waitingShapes))
                m_shapes.remove(shape);
            m_waitingShapes.clear();
            m_waiting.truncate(level.waitingCharsBefore);
            m_waitingCount = level.waitingCountBefore;
            return;
        }
    } else {
        m_doomed = true;
        return;
    }
    if (!isOpen())
        return;
    if (!m_waiting.isEmpty()) {
        // What waits was written after the transaction or the savepoint began: it is undone
        // unsent. When the BEGIN waits too, the transaction never reached the engine.
        const bool unsent = m_beginWaiting;
        dropWaiting(false);
        if (m_depth == 0 && unsent)
            return;
    }
    if (m_depth == 0) {
        holdOpen();
        const auto release = qScopeGuard([this] { releaseHold(); });
        exec(u"ROLLBACK"_s);
    } else {
        exec(u"ROLLBACK TO SAVEPOINT omk_sp%1"_s.arg(m_depth));
    }
}

void SqlConnection::setCommandTimeout(int seconds)
{
    if (seconds == m_commandTimeout)
        return;
    m_commandTimeout = seconds;
    if (isOpen())
        dialect().setStatementTimeout(m_db, seconds);
}
