/*
 * Keeps the rows of one SQL statement in memory and lets one record at a time be edited in a
 * buffer. Open runs the statement and maps its columns to fields; FetchMore then reads rows in
 * blocks, each completed by lookupFields and calcFields. Edit and Insert fill m_buffer, which the
 * fields read and write until Post or Cancel ends the editing. Post and Delete write to the
 * database at once or, with CachedUpdates, queue entries in m_pending for ApplyUpdates. Rows carry
 * a serial, so a queued entry finds its row after others moved.
 */
#include "TDDSet.h"
#include "ColumnNames.h"

#include "ProgramProfile.h"
#include "RecordChanges.h"
#include "BlockCalc.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <optional>

#include <QScopeGuard>
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "Counters.h"
#include "PostLog.h"
#include "TSarvonaDB.h"
#include "db/LiteralWriter.h"
#include "db/ReadOnlyRun.h"
#include "db/ResultColumns.h"
#include "db/Schema.h"
#include "db/WriteBatch.h"
#include "schema/CoreSchema.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is made at its first use, so a provider can be set during start-up
// whatever the order of the other globals.
std::function<TSarvonaDB *()> &defaultProvider()
{
    static std::function<TSarvonaDB *()> p;
    return p;
}

// The statement whose rows are counted, in a form that reads less: a leading "SELECT * FROM"
// reads no column, and a last ORDER BY that stands outside every bracket and quote and orders
// by plain columns goes, its row limit kept (the first n rows of any order are as many). A
// text joined by UNION, INTERSECT or EXCEPT, and any other, is kept as it is. SQLite reads
// every column of a counted subquery, and sorts it.
QString countedForm(QString select)
{
    // The place of the last ORDER outside brackets and quotes, -1 when there is none. "SELECT *
    // FROM T ORDER BY A LIMIT 10" ends, apart from blanks, as "SELECT 1 FROM T LIMIT 10".
    qsizetype order = -1;
    int depth = 0;
    QChar quote;
    // The characters on both sides are looked at too, so that ORDERS or REORDER is not taken for
    // the word.
    const auto wordAt = [&select](qsizetype i, QStringView word) {
        return QStringView(select).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
               (i == 0 || !select.at(i - 1).isLetterOrNumber()) &&
               (i + word.size() >= select.size() || !select.at(i + word.size()).isLetterOrNumber());
    };
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar c = select.at(i);
        // A doubled quote inside a text closes it and opens it again at once, so 'a''b' needs no
        // case of its own.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c.isLetter()) {
            if (wordAt(i, u"UNION") || wordAt(i, u"INTERSECT") || wordAt(i, u"EXCEPT"))
                return select;
            if (wordAt(i, u"ORDER"))
                order = i;
        }
    }
    if (order >= 0) {
        const QStringView tail = QStringView(select).mid(order);
        // A bracket, quote or semicolon in the tail means more than plain columns, and a LIMIT
        // found there could belong to something else; such a statement keeps its order.
        if (std::none_of(tail.begin(), tail.end(), [](QChar c) {
                return c == u'(' || c == u'\'' || c == u'"' || c == u';';
            })) {
            static const QRegularExpression limit(u"\\sLIMIT\\s"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = limit.match(select, order);
            const qsizetype end = m.hasMatch() ? m.capturedStart() : select.size();
            // These clauses would be cut away together with the ORDER BY and change the number of
            // rows. The part before LIMIT is searched, since whatever follows LIMIT is kept.
            static const QRegularExpression moreThanOrder(
                u"\\b(OFFSET|FETCH|FOR)\\b"_s, QRegularExpression::CaseInsensitiveOption);
            if (QStringView(select).mid(order, end - order).contains(moreThanOrder))
                return select;
            select =
                (select.left(order) + (m.hasMatch() ? select.mid(m.capturedStart()) : QString()))
                    .trimmed();
        }
    }
    // How many rows come does not depend on the columns read, as long as there is no DISTINCT;
    // "SELECT DISTINCT *" does not match this pattern.
    static const QRegularExpression everyColumn(u"^\\s*SELECT\\s+\\*\\s+FROM\\s"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = everyColumn.match(select); m.hasMatch())
        select.replace(0, m.capturedLength(), u"SELECT 1 FROM "_s);
    return select;
}

// The datasets' block handlers (BlockCalc.h), by dataset.
QHash<const TDDSet *, BlockCalcHandler> &blockHandlers()
{
    static QHash<const TDDSet *, BlockCalcHandler> handlers;
    return handlers;
}

// A value the engine gave, as SqlConnection::fromStored gives it: taken over without a copy
// when it comes as its column keeps it, as nearly every value does (its type is looked at
// before its null mark), and the server's four-byte whole numbers widened in place.
QVariant stored(QVariant &&value, ColumnType type)
{
    const int id = value.typeId();
    switch (type) {
    case ColumnType::Date:
        if (id != QMetaType::QString && id != QMetaType::QDateTime)
            return std::move(value);
        break;
    case ColumnType::DateTime:
        if (id != QMetaType::QString && id != QMetaType::QDate)
            return std::move(value);
        break;
    case ColumnType::Money:
    case ColumnType::Float:
        if (id == QMetaType::Double)
            return std::move(value);
        break;
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Boolean:
        if (id == QMetaType::LongLong)
            return std::move(value);
        // The four bytes are read in place, without a conversion through QVariant; a null one
        // takes the way through fromStored.
        if (id == QMetaType::Int && !value.isNull())
            return QVariant(qint64(*static_cast<const int *>(value.constData())));
        break;
    default: return std::move(value);
    }
    return SqlConnection::fromStored(value, type);
}

void plainMessage(const QString &text)
{
    PromptService::current().box(PromptService::BoxKind::Info, QCoreApplication::applicationName(),
                                 text);
}

// [LOG] and "LOG" both become LOG, the form used to look a table up in the schema. Brackets go
// before quotes.
QString stripBrackets(QString name)
{
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// "ADI" gets nine blanks; a name of twelve characters or more stays as it is.
QString padName(const QString &name)
{
    QString s = name;
    while (s.size() < 12)
        s += QLatin1Char(' ');
    return s;
}

// Compares values as a person would see them: a null and an empty text are equal here, so a caller
// to whom the difference matters compares the null marks itself, as writeUpdate does.
bool sameText(const QVariant &a, const QVariant &b, ColumnType t)
{
    return TField::TextOf(a, t) == TField::TextOf(b, t);
}

} // namespace

// ---------------------------------------------------------------------------------- TField

QVariant TField::Value() const
{
    // A field that belongs to no opened dataset reads as no value. The bounds test below covers a
    // dataset without a current row, whose list of values is empty.
    if (!m_ds || m_index < 0)
        return {};
    const QVector<QVariant> &v = m_ds->currentValues();
    return m_index < v.size() ? v.at(m_index) : QVariant();
}

void TField::SetValue(const QVariant &value)
{
    m_ds->setBufferValue(m_index, value);
}

// While editing this is the value Edit kept in m_old; a record being inserted has none, and
// outside editing old and current are the same.
QVariant TField::OldValue() const
{
    if (m_ds->m_state == DataSetState::Edit && m_index < m_ds->m_old.size())
        return m_ds->m_old.at(m_index);
    if (m_ds->m_state == DataSetState::Insert)
        return {};
    return Value();
}

bool TField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TField::Refusal(const QVariant &value) const
{
    return m_ds ? m_ds->valueRefusal(*this, value) : QString();
}

// AutoId is not among these on purpose of the zero filling before a post: a 0 put into such a key
// would keep the table from drawing one.
bool TField::IsNumeric() const
{
    switch (DataType) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Boolean:
    case ColumnType::Float:
    case ColumnType::Money: return true;
    default: return false;
    }
}

// The one text form used to compare values, to match lookup keys and to write the log. A null
// gives an empty text, and numbers and dates follow the workstation's settings, so the result is
// for showing and comparing, not for SQL.
QString TField::TextOf(const QVariant &v, ColumnType type)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case ColumnType::Boolean: return v.toLongLong() != 0 ? u"True"_s : u"False"_s;
    case ColumnType::Float:
    case ColumnType::Money: return WorkstationLocale::floatText(v.toDouble());
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: return QString::number(v.toLongLong());
    case ColumnType::Date:
        // The engine may hand over a moment for a date column or a day for a moment column: the
        // first is cut to its day, the second becomes the start of that day.
        return WorkstationLocale::dateText(
            v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
    case ColumnType::DateTime:
        return WorkstationLocale::dateTimeText(
            v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
    default:
        // A number in a column treated as text is written with the workstation's decimal sign,
        // like the numbers of the amount columns.
        if (v.typeId() == QMetaType::Double)
            return WorkstationLocale::floatText(v.toDouble());
        return v.toString();
    }
}

QString TField::AsString() const
{
    return TextOf(Value(), DataType);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    // With a comma as decimal sign the text "12,5" becomes "12.5" and then 12.5; a text that is no
    // number gives 0.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        s.replace(WorkstationLocale::decimalSeparator(), QLatin1Char('.'));
        return s.toDouble();
    }
    return v.toDouble();
}

qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    // The cast cuts the fraction off, so 2.9 gives 2, where QVariant's own conversion would round
    // it to 3.
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    // Of texts, "true" in any case and a whole number other than 0 count as true; "0", an empty
    // text and any other word are false.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare("true"_L1, Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return v.toLongLong() != 0;
}

QDate TField::AsDate() const
{
    const QVariant v = SqlConnection::fromStored(Value(), ColumnType::Date);
    return v.toDate();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = SqlConnection::fromStored(Value(), ColumnType::DateTime);
    return v.toDateTime();
}

// --------------------------------------------------------------------------------- TDDSet

TDDSet::TDDSet(QObject *parent, const QString &name) : QObject(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    eAllowedUpdateKinds = ukModify | ukInsert | ukDelete;
}

TDDSet::~TDDSet()
{
    delete m_query;
    // The handlers are kept by the dataset's address; an entry left behind would be found by a
    // later dataset created at the same address.
    blockHandlers().remove(this);
}

void SetBeforeCalcRows(TDDSet &dataSet, const BlockCalcHandler &handler)
{
    if (handler)
        blockHandlers().insert(&dataSet, handler);
    else
        blockHandlers().remove(&dataSet);
}

void TDDSet::SetDefaultConnectionProvider(std::function<TSarvonaDB *()> provider)
{
    defaultProvider() = std::move(provider);
}

TSarvonaDB &TDDSet::connection()
{
    // The provider's connection is kept from the first use on, so a provider set later does not
    // move a dataset that has already worked.
    if (!m_connection && defaultProvider())
        m_connection = defaultProvider()();
    if (!m_connection)
        throw DbError(u"Veritabanı bağlantısı yok"_s);
    return *m_connection;
}

// The declaration takes effect at the next opening, when setupFields copies it. The reference
// points into m_declared, and a further AddField may move that list, so finish with one field
// before adding the next.
TField &TDDSet::AddField(const QString &name, ColumnType type, FieldKind kind, int size)
{
    TField f;
    f.FieldName = name.toUpper();
    f.DataType = type;
    f.Kind = kind;
    f.Size = size;
    m_declared.append(f);
    return m_declared.last();
}

void TDDSet::ClearDeclaredFields()
{
    m_declared.clear();
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    // "SELECT * FROM FIS WHERE ID=1" gives "FIS": the name starts after the first "FROM " and ends
    // at the next blank, or at the end of the text.
    const int at = CommandText.toUpper().indexOf("FROM "_L1);
    if (at < 0)
        return {};
    QString rest = CommandText.mid(at + 5, 1000);
    const int blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

QString TDDSet::SelectText(const QString &where) const
{
    // Before its first opening the dataset speaks the dialect of the connection it will open on.
    const TSarvonaDB *db = m_connection;
    if (!db && defaultProvider())
        db = defaultProvider()();
    const SqlDialect &d = db ? db->dialect() : SqlDialect::forKind(DbKind::File);
    // Up to 30 characters are quoted as one table name; a longer text goes in as it stands, which
    // lets a join or a bracketed SELECT serve as the table.
    const QString tableRef = eTableName.size() <= 30 ? d.quoteIdentifier(eTableName) : eTableName;
    QString s = eDistinct ? u"SELECT DISTINCT "_s : u"SELECT "_s;
    if (eColumns.isEmpty())
        s += u" * FROM "_s + tableRef;
    else
        s += eColumns + u" FROM "_s + tableRef;
    if (!where.trimmed().isEmpty())
        s += u" WHERE "_s + where;
    if (!eOrder.isEmpty())
        s += u" ORDER BY "_s + eOrder + QLatin1Char(' ');
    bool topOk = false;
    // An empty or non-numeric eTop means no limit, while "0" is a limit of no rows.
    const int top = eTop.trimmed().toInt(&topOk);
    if (topOk && top >= 0) {
        // The row limit is the last clause on both engines.
        if (!s.endsWith(QLatin1Char(' ')))
            s += QLatin1Char(' ');
        // The text already ends with a blank, so the clause's first character is dropped.
        s += d.limitClause(top).mid(1);
    }
    return s;
}

QString TDDSet::BuildSelect() const
{
    // In this profile eFilter alone makes the WHERE; the user and SUBEID filters take no part.
    if (ProgramProfile::current().datasetsAsOlderBuild)
        return SelectText(eFilter.trimmed().isEmpty() ? QString() : eFilter + QLatin1Char(' '));
    QString body;
    const struct
    {
        const QString &text;
        TeFilterOption option;
    } parts[] = {{eFilter, foNotUseFilter},
                 {eFilterUser, foNotUseUserFilter},
                 {eFilterSube, foNotUseSubeFilter}};
    for (const auto &p : parts) {
        if (p.text.trimmed().isEmpty() || eFilterOptions.testFlag(p.option))
            continue;
        if (!body.isEmpty())
            body += u" AND "_s;
        // Each filter gets its own brackets, so that an OR inside one does not reach into the
        // next: "A=1 OR B=2" and "C=3" give "( (A=1 OR B=2)  AND  (C=3) )".
        body += u" ("_s + p.text + u") "_s;
    }
    return SelectText(body.trimmed().isEmpty() ? QString()
                                               : QLatin1Char('(') + body + QLatin1Char(')'));
}

void TDDSet::Open()
{
    if (Active())
        return;
    const bool older = ProgramProfile::current().datasetsAsOlderBuild;
    // Fired before the statement is built, so that the handler can still set filters, order or
    // columns.
    if (!older)
        fire(BeforeOpen);
    TSarvonaDB &db = connection();
    bool hasSubeField = false;
    for (const TField &f : m_declared)
        hasSubeField |= f.FieldName == "SUBEID"_L1;
    // Set again at every such opening, which replaces what a caller put into eFilterSube. With
    // eSUBEID 3 the rows of 3 come, and those with no SUBEID or 0. It depends on the field being
    // declared, as the result's columns are not known yet.
    if (hasSubeField && !db.eSUBEID.isEmpty() && !older)
        eFilterSube = u"(SUBEID="_s + db.eSUBEID + u" OR SUBEID IS NULL OR SUBEID=0)"_s;
    db.ensureOpen();
    // The built text stays in CommandText. Close clears it unless eNotClrCT is set; with eNotClrCT
    // the next opening runs the same text again, and filters changed in between do not count.
    if (CommandText.isEmpty())
        CommandText = BuildSelect();
    // The older build's own event comes last: a statement it sets replaces the built one.
    if (older)
        fire(BeforeOpen);
    // A copy, because `failed` clears CommandText while the error still has to quote the
    // statement.
    const QString text = CommandText;
    delete m_query;
    m_query = new QSqlQuery(db.newQuery());
    if (db.kind() == DbKind::File)
        m_query->setForwardOnly(true); // SQLite steps lazily; the server sends it all at once
    // A supplied statement is held to reading while it is prepared and run; its rows are
    // read after the run, so that what the fields' handlers do is not held.
    std::optional<ReadOnlyRun> run;
    // Leaves the dataset closed and, as Close would, without its statement, so that the next Open
    // starts afresh. A failure under the read-only hold is put into words by that run.
    const auto failed = [&](const DbError &e) {
        delete m_query;
        m_query = nullptr;
        if (!eNotClrCT) {
            CommandText.clear();
            SuppliedText = false;
        }
        return run ? run->explained(e, text) : e;
    };
    QVariantList binds;
    QString adapted;
    try {
        // A supplied statement goes through the read-only run and gets no parameter values; a
        // built or plainly set one has its :NAME markers bound.
        if (SuppliedText) {
            run.emplace(db, ProtectedTables());
            adapted = db.dialect().adaptSql(run->statement(text));
        } else {
            adapted = db.dialect().adaptSql(BoundText(text, binds));
        }
    } catch (const DbError &e) {
        throw failed(e);
    }
    // Writes still waiting in the batch go out first, so that this reading sees them.
    WriteBatch(db).send();
    db.countSent();
    bool ok;
    // On the server the values go written into the text, as its driver writes bound ones
    // anyway: one round trip where a prepared statement takes three (its PREPARE, its run
    // and its release when the dataset closes), at every open of a document's lines.
    const QString inlined = binds.isEmpty() || !db.dialect().isServer()
                                ? QString()
                                : LiteralWriter::inlined(db.dialect(), adapted, binds);
    if (binds.isEmpty() || !inlined.isNull()) {
        // The text runs as it stands: a ":" in it is never taken for a parameter marker.
        ok = m_query->exec(binds.isEmpty() ? adapted : inlined);
    } else {
        // The values are added in the order in which BoundText wrote its question marks. This way
        // is taken by the file kind, and when the values could not be written into the text.
        ok = m_query->prepare(adapted);
        for (const QVariant &v : std::as_const(binds))
            m_query->addBindValue(v);
        ok = ok && m_query->exec();
    }
    if (!ok)
        throw failed(db.errorOf(m_query->lastError(), text));
    run.reset();
    // Has to come before the first row is read: readRow depends on the fields, their types and
    // their column numbers.
    setupFields(m_query->record());
    m_lookupCache.clear();
    m_rows.clear();
    m_fetchedAll = false;
    // Listeners of the state run before a single row is there; the rows are announced by dataReset
    // in opened().
    setState(DataSetState::Browse);
    m_modified = false;
    m_opening = true; // the first rows come with dataReset, not as fetched rows
    if (db.KeepConnection) {
        FetchMore(FetchBlock);
    } else {
        // The next statement's own connection would end this reading: every row comes now.
        db.holdOpen();
        // The guard lets the connection go even if reading the rows throws.
        const auto release = qScopeGuard([&db] { db.releaseHold(); });
        FetchAll();
    }
    m_opening = false;
    opened();
}

// Opens the dataset on rows the caller already has, without a statement. They pass through the
// same conversion, lookups and calculations as rows read from the database, and with no query
// behind them FetchMore has nothing to add.
void TDDSet::OpenRows(const QVector<TField> &fields, QVector<QVector<QVariant>> rows)
{
    if (Active())
        return;
    fire(BeforeOpen);
    delete m_query;
    m_query = nullptr;
    clearFields();
    for (const TField &f : fields) {
        m_fields.append(f);
        m_fields.last().Kind = FieldKind::Data;
        m_queryColumn.append(int(m_queryColumn.size()));
    }
    finishFields();
    m_lookupCache.clear();
    m_rows.clear();
    m_rows.reserve(rows.size());
    const int data = int(fields.size());
    const bool lookups = std::any_of(m_fields.cbegin(), m_fields.cend(),
                                     [](const TField &f) { return f.Kind == FieldKind::Lookup; });
    for (QVector<QVariant> &values : rows) {
        Row r;
        r.serial = m_nextSerial++;
        // Makes room for the lookup and calculated fields after the data fields; a row given too
        // short is filled with nulls, a longer one is cut.
        values.resize(m_fields.size());
        for (int i = 0; i < data; ++i)
            values[i] = stored(std::move(values[i]), m_fields.at(i).DataType);
        r.values = std::move(values);
        if (lookups)
            lookupFields(r);
        calcFields(r);
        m_rows.append(std::move(r));
    }
    m_fetchedAll = true;
    setState(DataSetState::Browse);
    m_modified = false;
    opened();
}

void TDDSet::opened()
{
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit dataReset();
    // The views made their columns at the reset; a field the window hides (or shows) once
    // opened is announced by a second reset, so that no view keeps its column.
    QVector<bool> shown(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        shown[i] = m_fields.at(i).Visible;
    fire(AfterOpen);
    // The second bound guards against an AfterOpen handler that opened the dataset again with
    // other fields.
    for (int i = 0; i < m_fields.size() && i < shown.size(); ++i)
        if (m_fields.at(i).Visible != shown.at(i)) {
            emit dataReset();
            break;
        }
}

void TDDSet::setupFields(const QSqlRecord &record)
{
    clearFields();
    const TableDef *table = SchemaRegistry::instance().table(stripBrackets(TableNameFind()));
    bool declaredData = false;
    for (const TField &f : m_declared)
        declaredData |= f.Kind == FieldKind::Data;

    auto columnOf = [&](const QString &name) {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // With declared data fields only those columns are kept, in the order declared, and one the
    // statement does not return is an error. Without them every column becomes a field, typed by
    // the schema or, failing that, by the engine.
    if (declaredData) {
        for (const TField &d : m_declared) {
            if (d.Kind != FieldKind::Data)
                continue;
            const int c = columnOf(d.FieldName);
            if (c < 0)
                throw DbError(u"%1: Alan bulunamadı: %2"_s.arg(objectName(), d.FieldName));
            m_fields.append(d);
            m_queryColumn.append(c);
        }
    } else {
        QVector<ResultColumnType> types; // asked of the engine once a column needs it
        for (int i = 0; i < record.count(); ++i) {
            TField f;
            f.FieldName = record.fieldName(i).toUpper();
            const ColumnDef *cd = table ? table->column(f.FieldName) : nullptr;
            if (cd) {
                f.DataType = cd->type;
                f.Size = cd->size;
                f.Required = cd->notNull;
            } else {
                if (types.isEmpty())
                    types = resultColumnTypes(connection().kind(), *m_query);
                f.DataType = types.value(i).type;
                f.Size = qMax(0, record.field(i).length());
                if (f.Size == 0)
                    f.Size = types.value(i).size;
                // A column the known table does not have comes from a join or an expression and
                // must stay out of INSERT and UPDATE; for a table the schema does not know, the
                // columns all count as its own.
                f.Stored = table == nullptr;
                // An expression SQLite declares no type for is a number or a text by its
                // values: settled by the first one that comes (a running total's first
                // month is null).
                if (!types.value(i).declared)
                    m_typeFromValue.insert(m_fields.size());
            }
            // The third column, without a name, becomes COLUMN3, so that it can still be found by
            // name.
            if (f.FieldName.isEmpty())
                f.FieldName = u"COLUMN%1"_s.arg(i + 1);
            m_fields.append(f);
            m_queryColumn.append(i);
        }
    }
    finishFields();
}

void TDDSet::clearFields()
{
    m_fields.clear();
    m_fieldIndex.clear();
    m_queryColumn.clear();
    m_insertColumns.clear();
    m_typeFromValue.clear();
    m_momentMemo.clear();
}

// Lookup and calculated fields go behind the data fields with column -1, which tells readRow to
// leave them empty for the later steps.
void TDDSet::finishFields()
{
    for (const TField &d : m_declared)
        if (d.Kind != FieldKind::Data) {
            TField f = d;
            f.Stored = false;
            m_fields.append(f);
            m_queryColumn.append(-1);
        }
    for (int i = 0; i < m_fields.size(); ++i) {
        // These two make the copied field live: its reads and writes go to this dataset at this
        // index, so the index must stay its place in m_fields.
        m_fields[i].m_ds = this;
        m_fields[i].m_index = i;
        if (m_fields[i].DisplayLabel.isEmpty())
            m_fields[i].DisplayLabel =
                FieldLabels.value(m_fields[i].FieldName, m_fields[i].FieldName);
        // When two columns share a name, the later one replaces the earlier in this index; the
        // earlier can then be reached by number only.
        m_fieldIndex.insert(m_fields[i].FieldName, i);
    }
    m_momentMemo.resize(m_fields.size());
}

void TDDSet::readRow(Row &row)
{
    // The serial names the row for as long as it lives, whatever is inserted or removed around it;
    // queued changes refer to it.
    row.serial = m_nextSerial++;
    const int n = int(m_fields.size());
    row.values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int c = m_queryColumn.at(i);
        if (c < 0) {
            row.values.append(QVariant());
            continue;
        }
        QVariant raw = m_query->value(c);
        // remove() is true the first time only, so the first value that is not null settles the
        // column's type for the rows that follow.
        if (!m_typeFromValue.isEmpty() && !raw.isNull() && m_typeFromValue.remove(i)) {
            // A whole number and a fraction in one column are both amounts: a first 0
            // must not round the rows after it.
            const int id = raw.typeId();
            if (id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int)
                m_fields[i].DataType = ColumnType::Float;
            else if (id == QMetaType::QByteArray)
                m_fields[i].DataType = ColumnType::Blob;
        }
        const ColumnType type = m_fields.at(i).DataType;
        if (type == ColumnType::DateTime && raw.typeId() == QMetaType::QString && !raw.isNull()) {
            // A moment stored as text is placed in the local time zone, which costs a look at
            // the zone's file each time; rows read one after another mostly share their day
            // (a voucher's lines, a day's rates), so the text read last gives its moment again.
            MomentMemo &memo = m_momentMemo[i];
            const QString &text = *static_cast<const QString *>(raw.constData());
            // The memo is kept for each field, and any other text replaces it.
            if (!memo.moment.isValid() || memo.text != text) {
                memo.text = text;
                memo.moment = stored(std::move(raw), type);
            }
            row.values.append(memo.moment);
            continue;
        }
        row.values.append(stored(std::move(raw), type));
    }
    // Lookups come first, so that OnCalcFields can use their results.
    lookupFields(row);
    calcFields(row);
}

// Fills the lookup fields of one row from maps built out of the lookup datasets. The key fields
// may be several, separated by semicolons, and pair up with the lookup keys by position; a key
// that is not found leaves the field without a value.
void TDDSet::lookupFields(Row &row)
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind != FieldKind::Lookup || !f.LookupDataSet)
            continue;
        const QStringList keys = f.KeyFields.split(QLatin1Char(';'));
        const QStringList lookupKeys = f.LookupKeyFields.split(QLatin1Char(';'));
        auto it = m_lookupCache.find(i);
        if (it == m_lookupCache.end()) {
            // The lookup list is read once per opening.
            QHash<QString, QVariant> map;
            TDDSet &l = *f.LookupDataSet;
            // Opening and reading the whole list happens in here, so the first row of a dataset
            // with lookups may run other statements.
            if (!l.Active())
                l.Open();
            l.FetchAll();
            const int result = l.FieldIndex(f.LookupResultField);
            for (int r = 0; r < l.FetchedCount() && result >= 0; ++r) {
                QStringList k;
                for (const QString &lk : lookupKeys)
                    k << TField::TextOf(l.ValueAt(r, l.FieldIndex(lk)), ColumnType::Text);
                // The separator keeps composed keys apart: "1" and "23" must not meet "12" and
                // "3". Keys are compared as text, so a number finds the same number stored as
                // text; of two rows with one key the later counts.
                map.insert(k.join(QChar(0x1f)), l.ValueAt(r, result));
            }
            it = m_lookupCache.insert(i, map);
        }
        QStringList k;
        for (const QString &key : keys) {
            const int ki = FieldIndex(key);
            k << (ki >= 0 ? TField::TextOf(row.values.value(ki), ColumnType::Text) : QString());
        }
        row.values[i] = it->value(k.join(QChar(0x1f)));
    }
}

// Lends the row to the fields as if it were a record being typed, runs the handler and takes the
// buffer back. The real buffer and state are kept aside, since this also runs in the middle of a
// post.
void TDDSet::calcFields(Row &row)
{
    if (!OnCalcFields)
        return;
    // The handler reads and writes through the fields, so let it see this row.
    const QVector<QVariant> saved = m_buffer;
    const DataSetState state = m_state;
    m_buffer = row.values;
    // Set directly and not through setState, so that no listener takes the calculation for the
    // start of an insert.
    m_state = DataSetState::Insert; // writes go to the buffer
    struct Calculating
    {
        bool &flag;
        ~Calculating() { flag = false; }
    } calculating{m_calculating = true};
    OnCalcFields(*this);
    row.values = m_buffer;
    m_buffer = saved;
    m_state = state;
}

// Reads up to `rows` further rows and tells whether any came. With 3 rows left, a call for 100
// adds them and returns true; the end was met on the way, so the next call returns false without
// touching the query.
bool TDDSet::FetchMore(int rows)
{
    if (m_fetchedAll || !m_query)
        return false;
    if (rows <= 0)
        rows = FetchBlock;
    const int first = int(m_rows.size());
    const BlockCalcHandler block = OnCalcFields ? blockHandlers().value(this) : BlockCalcHandler();
    const bool byBlock = bool(block);
    {
        // With a block handler the rows are read first and calculated after it ran.
        Handler calc;
        // With OnCalcFields taken out, readRow's own calculation does nothing; Restore puts the
        // handler back when the block ends, also when reading throws.
        if (byBlock)
            calc.swap(OnCalcFields);
        struct Restore
        {
            Handler &field, &kept;
            bool on;
            ~Restore()
            {
                if (on)
                    field.swap(kept);
            }
        } restore{OnCalcFields, calc, byBlock};
        for (int i = 0; i < rows; ++i) {
            if (!m_query->next()) {
                m_fetchedAll = true;
                // The query is given up as soon as its end is reached, so that a finished reading
                // holds nothing open on the connection.
                delete m_query;
                m_query = nullptr;
                break;
            }
            Row r;
            readRow(r);
            m_rows.append(std::move(r));
        }
    }
    const int last = int(m_rows.size()) - 1;
    if (byBlock && last >= first) {
        // The handler gets the range of new rows at once and can prepare for all of them what the
        // calculation of each row then uses.
        block(*this, first, last);
        for (int r = first; r <= last; ++r)
            calcFields(m_rows[r]);
    }
    if (last >= first && !m_opening)
        emit rowsFetched(first, last);
    return last >= first;
}

void TDDSet::FetchAll()
{
    while (FetchMore(4096)) {}
}

int TDDSet::RecordCount()
{
    FetchAll();
    return int(m_rows.size());
}

// Counts without reading the rows into memory: the database counts the dataset's own statement.
// When every row is here already, the rows in memory are counted instead.
int TDDSet::CountRows()
{
    if (!Active())
        return 0;
    if (m_fetchedAll || CommandText.isEmpty())
        return RecordCount();
    try {
        QVariantList binds;
        QString inner = (SuppliedText ? CommandText : BoundText(CommandText, binds)).trimmed();
        // A semicolon at the end would break the statement once it stands in brackets.
        while (inner.endsWith(QLatin1Char(';')))
            inner.chop(1);
        inner = countedForm(inner);
        const QString count = u"SELECT COUNT(*) FROM ("_s + inner + u") OMK_COUNT"_s;
        if (SuppliedText) {
            ReadOnlyRun run(connection(), ProtectedTables());
            return connection().scalar(run.statement(count)).toInt();
        }
        return connection().scalar(count, binds).toInt();
    } catch (const DbError &) {
        // Some statements cannot stand as a subquery; those are counted by reading all their rows.
        return RecordCount();
    }
}

void TDDSet::SetParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), Param{value, nullptr, QString()});
}

// Links the parameter to a field of the master, by default the one of the same name. The value is
// not taken now but each time a statement is bound, so the master has to stand on the wanted
// record before this dataset opens.
void TDDSet::LinkParam(const QString &name, TDDSet *master, const QString &masterField)
{
    m_params.insert(name.toUpper(),
                    Param{QVariant(), master, (masterField.isEmpty() ? name : masterField)});
}

QVariant TDDSet::ParamValue(const QString &name) const
{
    const auto it = m_params.constFind(name.toUpper());
    if (it == m_params.cend())
        return {};
    if (!it->master)
        return it->value;
    TDDSet *m = it->master.data();
    // A master that is closed or on no row gives no value, which is bound as a null. While the
    // master is being edited its typed value counts.
    TField *f = m->Active() && m->RecNo() >= 0 ? m->FindField(it->masterField) : nullptr;
    return f ? f->Value() : QVariant();
}

// Replaces each known :NAME with a question mark and adds its value to `binds` in the same order;
// a name used twice is bound twice. With ID known, "ID=:ID AND S='a:b'" becomes "ID=? AND S='a:b'"
// with one value.
QString TDDSet::BoundText(const QString &text, QVariantList &binds) const
{
    if (m_params.isEmpty())
        return text;
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString out;
    out.reserve(text.size());
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Both colons of a "::" are passed through, so that a type cast such as X::int is not read
        // as a parameter.
        if (quoted || c != QLatin1Char(':') || (i > 0 && text.at(i - 1) == QLatin1Char(':')) ||
            (i + 1 < text.size() && text.at(i + 1) == QLatin1Char(':'))) {
            out += c;
            continue;
        }
        int end = i + 1;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        const QString name = text.mid(i + 1, end - i - 1).toUpper();
        // A name that is no parameter stays in the text, colon included.
        if (name.isEmpty() || !m_params.contains(name)) {
            out += c;
            continue;
        }
        binds << ParamValue(name);
        out += QLatin1Char('?');
        // The loop adds one, which lands on the first character after the name.
        i = end - 1;
    }
    return out;
}

bool TDDSet::IsEmpty()
{
    checkActive();
    return m_rows.isEmpty() && m_state != DataSetState::Insert;
}

void TDDSet::Close()
{
    if (!Active())
        return;
    // The handler's last chance to keep anything: a record still being typed and changes not yet
    // applied are dropped below without being written.
    fire(BeforeClose);
    delete m_query;
    m_query = nullptr;
    m_rows.clear();
    m_buffer.clear();
    m_old.clear();
    m_pending.clear();
    m_sentPending = 0;
    m_current = -1;
    m_eof = m_bof = true;
    // Keeps FetchMore from looking for rows while the dataset is closed.
    m_fetchedAll = true;
    setState(DataSetState::Inactive);
    if (!eNotClrCT) {
        CommandText.clear();
        SuppliedText = false;
    }
    emit dataReset();
    fire(AfterClose);
}

void TDDSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TDDSet::checkActive() const
{
    if (!Active())
        throw DbError(u"%1: Veri kümesi kapalı"_s.arg(objectName()));
}

// Every move starts here, so a move may post the record being typed, with all its handlers and
// checks, and may fail with that post's error.
void TDDSet::checkBrowse()
{
    checkActive();
    LeaveRecord(*this);
}

bool RecordChanged(const TDDSet &dataset)
{
    if (dataset.State() == DataSetState::Insert)
        return true;
    if (dataset.State() != DataSetState::Edit)
        return false;
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        const TField &f = dataset.Fields(i);
        // Data fields alone count: a lookup or calculated value that differs is no change to
        // store.
        if (f.Kind == FieldKind::Data && !sameText(f.OldValue(), f.Value(), f.DataType))
            return true;
    }
    return false;
}

void LeaveRecord(TDDSet &dataset)
{
    if (dataset.State() == DataSetState::Edit && !RecordChanged(dataset))
        dataset.Cancel();
    else if (dataset.IsEditing())
        dataset.Post();
}

// Moves without ending an edit; the callers have done that before, through checkBrowse or by
// finishing the post or delete themselves.
void TDDSet::setCurrent(int row)
{
    m_current = row;
    emit currentChanged(row);
}

void TDDSet::First()
{
    checkBrowse();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    fire(AfterScroll);
}

void TDDSet::Last()
{
    checkBrowse();
    // The last row is not known until all of them are read.
    FetchAll();
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
    fire(AfterScroll);
}

void TDDSet::Next()
{
    checkBrowse();
    // Another block is read only when the move would leave the rows already here. On the last row
    // the position stays and just the end mark is set, which is what ends a loop that runs until
    // the end.
    if (m_current + 1 >= m_rows.size())
        FetchMore(FetchBlock);
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
        fire(AfterScroll);
    } else {
        m_eof = true;
    }
}

void TDDSet::Prior()
{
    checkBrowse();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
        m_bof = false;
        fire(AfterScroll);
    } else {
        m_bof = true;
    }
}

void TDDSet::MoveTo(int row)
{
    checkBrowse();
    while (row >= m_rows.size() && FetchMore(FetchBlock)) {}
    // A row that does not exist moves nothing, though an edit under way has been ended by now.
    if (row < 0 || row >= m_rows.size())
        return;
    setCurrent(row);
    m_bof = row == 0;
    m_eof = false;
    fire(AfterScroll);
}

// Reads the rows as last posted: what is being typed in the buffer does not show here before Post.
QVariant TDDSet::ValueAt(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(row).values.at(field);
}

// Searches from the start; -1 means the row is no longer in the dataset.
int TDDSet::rowOfSerial(qint64 serial) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).serial == serial)
            return i;
    return -1;
}

// Finds the first row whose field shows the same text as `value` and moves there, reading further
// blocks as needed. Without a match the position stays, but by then every row has been read.
bool TDDSet::Locate(const QString &field, const QVariant &value)
{
    checkBrowse();
    const int f = FieldIndex(field);
    if (f < 0)
        return false;
    const QString wanted = TField::TextOf(value, m_fields.at(f).DataType);
    for (int row = 0;; ++row) {
        if (row >= m_rows.size() && !FetchMore(FetchBlock))
            return false;
        if (TField::TextOf(m_rows.at(row).values.at(f), m_fields.at(f).DataType) == wanted) {
            MoveTo(row);
            return true;
        }
    }
}

TField *TDDSet::FindField(const QString &name)
{
    const int i = FieldIndex(name);
    // The pointer is good until the fields are built again, at the next opening.
    return i < 0 ? nullptr : &m_fields[i];
}

TField &TDDSet::FieldByName(const QString &name)
{
    TField *f = FindField(name);
    if (!f)
        throw DbError(u"%1: Alan bulunamadı: %2"_s.arg(objectName(), name));
    return *f;
}

int TDDSet::FieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

// Gives the buffer while a record is typed, otherwise the current row. It is a reference into the
// dataset's own lists, so it must not be kept across a change of record or rows.
const QVector<QVariant> &TDDSet::currentValues() const
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer;
    static const QVector<QVariant> empty;
    if (m_current < 0 || m_current >= m_rows.size())
        return empty;
    return m_rows.at(m_current).values;
}

void TDDSet::setBufferValue(int field, const QVariant &value)
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DbError(u"%1: Kayıt düzenleme durumunda değil"_s.arg(objectName()));
    if (field < 0 || field >= m_buffer.size())
        return;
    // The check throws before the buffer is touched, so a refused value leaves the old one in
    // place. With CheckValuesAtPost it waits until Post.
    if (field < m_fields.size() && !CheckValuesAtPost)
        checkValue(m_fields.at(field), value);
    m_buffer[field] = value;
    m_modified = true;
    // A record being inserted is no stored row yet: -1 tells the editors to read it again.
    // Values a row's calculation writes are announced with the row once it is in place, and
    // a new record's defaults with the record once they are all written.
    if (!m_calculating && !m_writingDefaults)
        emit rowChanged(m_state == DataSetState::Insert ? -1 : m_current);
}

void TDDSet::checkValue(const TField &f, const QVariant &value) const
{
    DbError::Fault fault = DbError::Fault::Other;
    const QString refusal = valueRefusal(f, value, &fault);
    if (refusal.isEmpty())
        return;
    DbError e(refusal);
    e.setFault(fault);
    throw e;
}

QString TDDSet::valueRefusal(const TField &f, const QVariant &value, DbError::Fault *fault) const
{
    // Values the database would refuse are refused here, naming the field, before anything
    // is sent: the same amounts on both kinds, texts no longer than their column. Every
    // number is held to the amount limit: quantities, prices and rates are typed the same
    // way, and a product of them is an amount.
    if (f.Kind != FieldKind::Data || !value.isValid() || value.isNull())
        return {};
    const QString caption = f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
    const auto refuse = [fault](DbError::Fault kind, const QString &text) {
        if (fault)
            *fault = kind;
        return text;
    };
    if (f.DataType == ColumnType::Money || f.DataType == ColumnType::Float) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that is no number is passed on; this check is about size and sign.
        if (!ok)
            return {};
        if (!SqlConnection::amountFits(v))
            return refuse(DbError::Fault::NumericOverflow,
                          SqlConnection::amountTooLargeText(caption));
        if (v < 0 && NonNegativeFields.contains(f.FieldName, Qt::CaseInsensitive))
            return refuse(DbError::Fault::Other, SqlConnection::negativeAmountText(caption));
    } else if (f.DataType == ColumnType::Text && f.Size > 0 &&
               value.typeId() == QMetaType::QString) {
        // Counted as QString counts, so a character outside the basic plane counts as two. A
        // column without a size has no limit here.
        const qsizetype length = value.toString().size();
        if (length > f.Size)
            return refuse(
                DbError::Fault::ValueTooLong,
                u"%1 alanı en fazla %2 karakter olabilir; %3 karakter girildi."_s.arg(caption)
                    .arg(f.Size)
                    .arg(length));
    }
    return {};
}

// ------------------------------------------------------------------------------- changes

void TDDSet::Insert()
{
    startInsert(false);
}

void TDDSet::Append()
{
    startInsert(true);
}

void TDDSet::startInsert(bool atEnd)
{
    checkBrowse();
    if (atEnd)
        FetchAll();
    // Tested after checkBrowse: the record left behind has been posted even if the new one is then
    // not allowed.
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        throw OperationAborted();
    fire(BeforeInsert);
    m_buffer = QVector<QVariant>(m_fields.size());
    m_old = m_buffer;
    // The place the row will take at Post: with 5 rows and the second one current (index 1),
    // Insert puts it at 1 and Append at 5.
    m_insertAt = atEnd ? int(m_rows.size()) : qMax(0, m_current);
    setState(DataSetState::Insert);
    m_modified = false;
    try {
        // Every listener repaints or rereads the whole record: one announcement of the
        // finished record instead of one for each default the handler writes.
        const QScopedValueRollback writing(m_writingDefaults, true);
        newRecordDefaults();
    } catch (...) {
        // The record has not entered m_rows yet, so going back to Browse and emptying the buffer
        // undoes the whole insert.
        setState(DataSetState::Browse);
        m_buffer.clear();
        throw;
    }
    emit rowChanged(-1); // the new record with its defaults
    fire(AfterInsert);
}

void TDDSet::newRecordDefaults()
{
    fire(OnNewRecord); // the form's handler sees the first field still empty
    if (!m_fields.isEmpty()) {
        const TField &f = m_fields.first();
        const QString name = f.FieldName.toUpper();
        const bool plainInteger =
            f.DataType == ColumnType::Integer || f.DataType == ColumnType::BigInt;
        // A key the form's handler drew already is kept: a second draw would waste a number.
        const QVariant &drawn = m_buffer.at(0);
        // The name must end with "ID" and hold it nowhere earlier, so FISID draws a number and
        // IDNO does not. An AutoId key is left out because the table draws that one.
        if (name.endsWith("ID"_L1) && name.indexOf("ID"_L1) == name.size() - 2 && plainInteger &&
            f.Kind == FieldKind::Data && (drawn.isNull() || drawn.toLongLong() == 0))
            m_buffer[0] = NextTableCounter();
    }
    // Comes after the handler, so the connection's SUBEID wins over one the handler wrote; Post
    // sets it again. It goes straight into the buffer, past the checks and the announcement.
    if (eSubeZorunlu && m_connection && !m_connection->eSUBEID.isEmpty()) {
        const int i = FieldIndex(u"SUBEID"_s);
        if (i >= 0)
            m_buffer[i] = m_connection->eSUBEID;
    }
}

void TDDSet::Edit()
{
    checkActive();
    // A second Edit must not run on: it would take the stored values into the buffer again and
    // lose what was typed.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_current < 0 || m_current >= m_rows.size())
        throw DbError(u"%1: Düzenlenecek kayıt yok"_s.arg(objectName()));
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        throw OperationAborted();
    fire(BeforeEdit);
    m_old = m_rows.at(m_current).values;
    m_buffer = m_old;
    setState(DataSetState::Edit);
    m_modified = false;
    fire(AfterEdit);
}

// Empty amounts and counts are stored as 0, not null. A field with "ID" anywhere in its name is
// skipped, so that a missing reference stays null and does not become the key 0.
void TDDSet::nullNumericsToZero()
{
    if (eNotSetNumFZero)
        return;
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind != FieldKind::Data || !f.IsNumeric() || f.FieldName.contains("ID"_L1))
            continue;
        if (!m_buffer.at(i).isValid() || m_buffer.at(i).isNull())
            m_buffer[i] = f.DataType == ColumnType::Float || f.DataType == ColumnType::Money
                              ? QVariant(0.0)
                              : QVariant(qint64(0));
    }
}

void TDDSet::Post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // The zeros and the SUBEID are filled in before BeforePost, so that the handler sees the
    // record as it will be stored and has the last word on it.
    nullNumericsToZero();
    if (eSubeZorunlu && m_connection && !m_connection->eSUBEID.isEmpty()) {
        const int i = FieldIndex(u"SUBEID"_s);
        if (i >= 0)
            m_buffer[i] = m_connection->eSUBEID;
    }
    fire(BeforePost); // may still abort
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        const QVariant &v = m_buffer.at(i);
        if (CheckValuesAtPost)
            checkValue(f, v);
        // For a required field an empty text is as good as no value; an AutoId key is exempt
        // because the table may draw it on writing.
        const bool empty = !v.isValid() || v.isNull() ||
                           (v.typeId() == QMetaType::QString && v.toString().isEmpty());
        if (f.Kind == FieldKind::Data && f.DataType != ColumnType::AutoId && empty &&
            RequiredFieldNames.contains(f.FieldName))
            throw DbError(u"%1 alanına değer girilmelidir"_s.arg(f.DisplayLabel));
    }
    // The log row comes before the write: here the old and new values are both at hand, and the
    // state still tells an edit from an insert.
    if (!connection().eUserCode.isEmpty())
        writePostLog();

    const bool inserting = m_state == DataSetState::Insert;
    Row row;
    row.values = m_buffer;
    // Done again on the finished values, since a changed key shows another lookup text; it also
    // covers what BeforePost altered.
    lookupFields(row);
    calcFields(row);
    if (inserting) {
        row.serial = m_nextSerial++;
        if (CachedUpdates)
            m_pending.append({Pending::Insert, row.serial, {}, row.values});
        else
            writeInsert(row.values, row.serial);
        // writeInsert may have filled the new key into the buffer
        if (!CachedUpdates)
            row.values = m_buffer;
        // Kept inside the list in case rows came or went since the insert began.
        const int at = qBound(0, m_insertAt, int(m_rows.size()));
        m_rows.insert(at, row);
        setState(DataSetState::Browse);
        // Set before rowInserted goes out, so that a listener reading the current record finds the
        // new one; setCurrent below then announces the move.
        m_current = at;
        emit rowInserted(at);
        setCurrent(at);
    } else {
        bool changed = false;
        for (int i = 0; i < m_fields.size() && !changed; ++i)
            changed = m_fields.at(i).Kind == FieldKind::Data &&
                      !sameText(m_old.value(i), m_buffer.at(i), m_fields.at(i).DataType);
        if (changed) {
            if (CachedUpdates) {
                // An edit of a row still waiting to be inserted changes that insert.
                bool merged = false;
                const qint64 serial = m_rows.at(m_current).serial;
                // A row keeps one queued entry however often it is edited. Its old values stay
                // those of the first edit, which are the ones the database knows.
                for (Pending &p : m_pending)
                    if (p.serial == serial && p.op != Pending::Delete) {
                        p.newValues = row.values;
                        merged = true;
                    }
                if (!merged)
                    m_pending.append({Pending::Update, serial, m_old, row.values});
            } else {
                // The old values go along because the WHERE needs the key as it is stored, not as
                // it was typed.
                writeUpdate(m_old, row.values);
            }
        }
        row.serial = m_rows.at(m_current).serial;
        m_rows[m_current] = row;
        setState(DataSetState::Browse);
        emit rowChanged(m_current);
    }
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    m_eof = false;
    fire(AfterPost);
}

void TDDSet::Cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // The handler still finds the typed values; the buffer goes after it.
    fire(BeforeCancel);
    const bool wasInsert = m_state == DataSetState::Insert;
    // The state changes first, so that the listeners already read the stored row and not the
    // buffer being given up.
    setState(DataSetState::Browse);
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    if (m_current >= 0)
        emit rowChanged(m_current);
    if (wasInsert && m_rows.isEmpty())
        m_current = -1;
    fire(AfterCancel);
}

void TDDSet::Delete()
{
    checkActive();
    // A record being inserted has no row yet, so deleting it just means giving it up.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        Cancel();
    if (m_current < 0 || m_current >= m_rows.size())
        throw DbError(u"%1: Silinecek kayıt yok"_s.arg(objectName()));
    if (!eAllowedUpdateKinds.testFlag(ukDelete))
        throw OperationAborted();
    fire(BeforeDelete);
    // Written while the row is still in m_rows, from which the log takes its values.
    if (!connection().eUserCode.isEmpty())
        writeDeleteLog();
    const Row row = m_rows.at(m_current);
    if (CachedUpdates) {
        bool wasPendingInsert = false;
        for (int i = int(m_pending.size()) - 1; i >= 0; --i)
            if (m_pending.at(i).serial == row.serial) {
                wasPendingInsert |= m_pending.at(i).op == Pending::Insert;
                if (m_pending.at(i).op == Pending::Update)
                    m_pending[i].op = Pending::Update; // superseded below by the delete
            }
        // A row whose insert is still queued loses its entries, and no DELETE is queued for it.
        if (wasPendingInsert) {
            m_pending.erase(
                std::remove_if(m_pending.begin(), m_pending.end(),
                               [&](const Pending &p) { return p.serial == row.serial; }),
                m_pending.end());
        } else {
            // The row may have been edited in this batch; the old values of its queued update hold
            // the key the database has, and the DELETE must look for that one.
            QVector<QVariant> original = row.values;
            for (const Pending &p : m_pending)
                if (p.serial == row.serial && p.op == Pending::Update) {
                    original = p.oldValues;
                    break;
                }
            m_pending.erase(
                std::remove_if(m_pending.begin(), m_pending.end(),
                               [&](const Pending &p) { return p.serial == row.serial; }),
                m_pending.end());
            m_pending.append({Pending::Delete, row.serial, original, {}});
        }
    } else {
        writeDelete(row.values);
    }
    const int at = m_current;
    m_rows.removeAt(at);
    emit rowRemoved(at);
    // The rows read so far are used up, but the query may have more.
    if (m_rows.isEmpty() && !m_fetchedAll)
        FetchMore(FetchBlock);
    // The row that moved up takes the place; after deleting the last of 5 (index 4) the current
    // row is index 3.
    setCurrent(m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1));
    m_eof = m_rows.isEmpty();
    fire(AfterDelete);
}

// Sends the queued changes in the order they were made, in one transaction. m_sentPending marks
// the entries already sent in a transaction that is still open, so a second call before its COMMIT
// sends just the newer ones.
void TDDSet::ApplyUpdates()
{
    if (m_sentPending >= m_pending.size())
        return;
    TSarvonaDB &db = connection();
    {
        DbTransaction tx(db);
        for (int i = m_sentPending; i < m_pending.size(); ++i) {
            const Pending &p = m_pending.at(i);
            if (p.op == Pending::Insert) {
                // Returns how many inserts went out as one statement, 0 when this one has to go
                // alone. After a run of 5 from index 0, i becomes 4 and the loop goes on with 5.
                const int sent = writeInsertRun(i);
                if (sent > 0) {
                    i += sent - 1;
                    continue;
                }
            }
            switch (p.op) {
            case Pending::Insert: {
                const int row = rowOfSerial(p.serial);
                // writeInsert leaves the stored values, with a key the table drew, in m_buffer;
                // they are copied to the row and the buffer is then put back.
                const QVector<QVariant> saved = m_buffer;
                writeInsert(p.newValues, p.serial);
                if (row >= 0 && !m_buffer.isEmpty())
                    m_rows[row].values = m_buffer;
                m_buffer = saved;
                break;
            }
            case Pending::Update: writeUpdate(p.oldValues, p.newValues); break;
            case Pending::Delete: writeDelete(p.oldValues); break;
            }
        }
        tx.commit();
    }
    // Inside a caller's transaction the changes are only sent: they are kept until that
    // transaction commits, so that a save that fails later is sent again whole.
    const int sent = int(m_pending.size());
    m_sentPending = sent;
    // The callbacks may run long after this method, when an outer transaction ends, and the
    // dataset may be gone by then.
    QPointer<TDDSet> self(this);
    db.afterCommit([self, sent] {
        if (!self)
            return;
        // Only the entries sent are removed: with 3 sent and 1 queued since, 1 remains. The
        // minimum covers a queue emptied meanwhile by Close or CancelUpdates.
        self->m_pending.remove(0, qMin(sent, int(self->m_pending.size())));
        self->m_sentPending = 0;
    });
    db.afterRollback([self, sent] {
        if (!self)
            return;
        // The next ApplyUpdates starts from the first entry again.
        self->m_sentPending = 0;
        // Keys the rolled-back inserts drew are given back: the rows show their values as
        // posted, and sending them again draws new keys.
        for (int i = 0; i < qMin(sent, int(self->m_pending.size())); ++i) {
            const Pending &p = self->m_pending.at(i);
            const int row = p.op == Pending::Insert ? self->rowOfSerial(p.serial) : -1;
            if (row >= 0 && self->m_rows.at(row).values != p.newValues) {
                self->m_rows[row].values = p.newValues;
                emit self->rowChanged(row);
            }
        }
    });
}

void TDDSet::CancelUpdates()
{
    // Forgets the queue alone: the rows in memory keep their changed values until the dataset is
    // opened again.
    m_pending.clear();
    m_sentPending = 0;
}

// --------------------------------------------------------------------------------- writes

QString TDDSet::writeTable() const
{
    return stripBrackets(TableNameFind());
}

namespace {

// The column's name as the table defines it, or the field's name for a table not registered.
QString definedColumnName(const TableDef *table, const QString &fieldName)
{
    // Fields keep their names in upper case, while a quoted name may have to match the case of the
    // table's definition.
    const ColumnDef *c = table ? table->column(fieldName) : nullptr;
    return c ? c->name : fieldName;
}

} // namespace

QString QuotedColumnOf(const TDDSet &dataset, const QString &fieldName)
{
    const TableDef *table =
        SchemaRegistry::instance().table(stripBrackets(dataset.TableNameFind()));
    const TSarvonaDB *db = dataset.Connection();
    if (!db && defaultProvider())
        db = defaultProvider()();
    const SqlDialect &d = db ? db->dialect() : SqlDialect::forKind(DbKind::File);
    return d.quoteIdentifier(definedColumnName(table, fieldName));
}

// The columns an UPDATE or DELETE finds its row by: the schema's key, else the primary index the
// open database reports, else simply the first field. Whatever it names must be among the fields,
// or the write is refused.
QStringList TDDSet::KeyFields() const
{
    const QString table = writeTable();
    if (const TableDef *t = SchemaRegistry::instance().table(table)) {
        const QStringList k = t->keyColumns();
        if (!k.isEmpty())
            return k;
    }
    if (m_connection && m_connection->isOpen()) {
        const QSqlIndex idx = m_connection->database().primaryIndex(table);
        QStringList k;
        for (int i = 0; i < idx.count(); ++i)
            k << idx.fieldName(i).toUpper();
        if (!k.isEmpty())
            return k;
    }
    return m_fields.isEmpty() ? QStringList() : QStringList{m_fields.first().FieldName};
}

int TDDSet::insertValues(const QVector<QVariant> &values, QStringList &cols, QVariantList &binds)
{
    TSarvonaDB &db = connection();
    const SqlDialect &d = db.dialect();
    const QString target = writeTable();
    const QString of = target + QLatin1Char('/') + QString::number(int(d.kind()));
    // The quoted names are the same for every row, so they are kept until the fields, the table or
    // the kind of database change.
    if (m_insertColumns.size() != m_fields.size() || m_insertColumnsOf != of) {
        const TableDef *table = SchemaRegistry::instance().table(target);
        m_insertColumns.clear();
        for (const TField &f : std::as_const(m_fields))
            m_insertColumns << d.quoteIdentifier(definedColumnName(table, f.FieldName));
        m_insertColumnsOf = of;
    }
    int autoField = -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind != FieldKind::Data || !f.Stored)
            continue;
        const QVariant &v = values.at(i);
        // A key without a value is left out of the statement so that the table draws it; its index
        // is returned for the caller to fetch the key.
        if (f.DataType == ColumnType::AutoId && (v.isNull() || !v.isValid())) {
            autoField = i;
            continue;
        }
        cols << m_insertColumns.at(i);
        binds << db.toStored(v, f.DataType);
    }
    return autoField;
}

// Inserts one row and leaves its values in m_buffer, completed with the key the table drew.
// Callers take the result from there, and ApplyUpdates saves the buffer around the call for that
// reason.
void TDDSet::writeInsert(const QVector<QVariant> &values, qint64 serial)
{
    Q_UNUSED(serial)
    TSarvonaDB &db = connection();
    const SqlDialect &d = db.dialect();
    QStringList cols;
    QVariantList binds;
    const int autoField = insertValues(values, cols, binds);
    QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        d.quoteIdentifier(writeTable()), cols.join(QLatin1Char(',')),
        QStringList(cols.size(), u"?"_s).join(QLatin1Char(',')));
    // When every column is left to the table, an empty column list would not be valid SQL.
    if (cols.isEmpty())
        sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(d.quoteIdentifier(writeTable()));
    // The server hands the key back with the insert itself; the file kind is asked for the last
    // inserted id afterwards.
    if (autoField >= 0 && d.isServer())
        sql += u" RETURNING "_s + QuotedColumnOf(*this, m_fields.at(autoField).FieldName);
    QSqlQuery q = db.exec(sql, binds);
    if (autoField >= 0) {
        QVariant id = d.isServer() ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId();
        m_buffer = values;
        if (m_buffer.size() == m_fields.size())
            m_buffer[autoField] = id.toLongLong();
    } else {
        m_buffer = values;
    }
}

int TDDSet::writeInsertRun(int first)
{
    // On the server every statement is a round trip: the inserts that follow each other go
    // as one statement of many rows. Rows whose key the table draws have their keys drawn
    // for the whole run first, in one statement, and go with them written in; the file kind
    // sends each row, which costs no trip.
    TSarvonaDB &db = connection();
    WriteBatch batch(db);
    // A 0 from here, and from each test below, tells ApplyUpdates to send the row through
    // writeInsert.
    if (!batch.joinsRows())
        return 0;
    QList<int> fields;
    QStringList cols;
    const TableDef *table = SchemaRegistry::instance().table(writeTable());
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind == FieldKind::Data && f.Stored) {
            fields << i;
            cols << definedColumnName(table, f.FieldName);
        }
    }
    if (fields.isEmpty())
        return 0;
    // The field whose key the table draws for the row (-1 when none), -2 when more than one.
    const auto drawnField = [&](const QVector<QVariant> &values) {
        int drawn = -1;
        for (int i : fields)
            if (m_fields.at(i).DataType == ColumnType::AutoId &&
                (values.at(i).isNull() || !values.at(i).isValid()))
                drawn = drawn == -1 ? i : -2;
        return drawn;
    };
    // The run is set by its first row: either all its rows bring their keys or all have the same
    // field drawn, since one statement has one list of columns.
    const int drawn = drawnField(m_pending.at(first).newValues);
    if (drawn == -2)
        return 0;
    int rows = 0;
    // The engine's limit on bound values in one statement.
    const int maxRows = qMax(1, 30000 / int(fields.size()));
    for (int i = first; i < m_pending.size() && m_pending.at(i).op == Pending::Insert &&
                        rows < maxRows && drawnField(m_pending.at(i).newValues) == drawn;
         ++i)
        ++rows;
    if (rows == 0)
        return 0;
    QList<qint64> keys;
    if (drawn >= 0) {
        const QString draw = db.dialect().drawKeysSql(
            writeTable(), definedColumnName(table, m_fields.at(drawn).FieldName), rows);
        if (draw.isEmpty())
            return 0;
        // This one has to run at once, because its keys go into the rows that follow.
        QSqlQuery q = batch.now(draw);
        while (q.next() && !q.value(0).isNull())
            keys << q.value(0).toLongLong();
        if (keys.size() != rows) // a column without a sequence: each row goes alone
            return 0;
        // The rows keep the order of their keys, as rows inserted one by one would.
        std::sort(keys.begin(), keys.end());
    }
    QVariantList binds;
    binds.reserve(rows * fields.size());
    // Row by row, with the fields in the order in which `cols` was filled.
    for (int r = 0; r < rows; ++r)
        for (int i : fields)
            binds << (i == drawn ? QVariant(keys.at(r))
                                 : db.toStored(m_pending.at(first + r).newValues.at(i),
                                               m_fields.at(i).DataType));
    // Nobody reads its result: it goes in one round trip with the next statement, at the
    // latest with the COMMIT of ApplyUpdates' own transaction.
    batch.writeRows(writeTable(), cols, binds);
    for (int r = 0; r < rows; ++r) {
        const Pending &p = m_pending.at(first + r);
        const int row = rowOfSerial(p.serial);
        if (row < 0 || p.newValues.isEmpty())
            continue;
        // The row in memory gets its key now, while the queued entry keeps the values without it;
        // after a rollback that difference shows which rows have to give their key back.
        m_rows[row].values = p.newValues;
        if (drawn >= 0)
            m_rows[row].values[drawn] = keys.at(r);
    }
    return rows;
}

// Sends only the columns that changed, and finds the row by its old key values, so that a changed
// key still meets the stored row.
void TDDSet::writeUpdate(const QVector<QVariant> &oldValues, const QVector<QVariant> &newValues)
{
    TSarvonaDB &db = connection();
    const SqlDialect &d = db.dialect();
    QStringList sets, where;
    QVariantList binds, keyBinds;
    const TableDef *table = SchemaRegistry::instance().table(writeTable());
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind != FieldKind::Data || !f.Stored || f.DataType == ColumnType::AutoId)
            continue;
        // Null and an empty text look alike but are stored differently, so going from one to the
        // other is written.
        if (sameText(oldValues.value(i), newValues.value(i), f.DataType) &&
            oldValues.value(i).isNull() == newValues.value(i).isNull())
            continue;
        sets << d.quoteIdentifier(definedColumnName(table, f.FieldName)) + u" = ?"_s;
        binds << db.toStored(newValues.value(i), f.DataType);
    }
    if (sets.isEmpty())
        return;
    for (const QString &k : KeyFields()) {
        const int i = FieldIndex(k);
        if (i < 0)
            throw DbError(u"%1: Anahtar alan listede yok: %2"_s.arg(objectName(), k));
        where << d.quoteIdentifier(definedColumnName(table, m_fields.at(i).FieldName)) + u" = ?"_s;
        keyBinds << db.toStored(oldValues.value(i), m_fields.at(i).DataType);
    }
    // The values of SET stand before those of WHERE in the text, and the binds follow the same
    // order.
    db.exec(u"UPDATE %1 SET %2 WHERE %3"_s.arg(d.quoteIdentifier(writeTable()),
                                               sets.join(QLatin1Char(',')), where.join(u" AND "_s)),
            binds + keyBinds);
}

void TDDSet::writeDelete(const QVector<QVariant> &oldValues)
{
    TSarvonaDB &db = connection();
    const SqlDialect &d = db.dialect();
    QStringList where;
    QVariantList binds;
    const TableDef *table = SchemaRegistry::instance().table(writeTable());
    // The key values come from the row as stored, each column matched by its own marker.
    for (const QString &k : KeyFields()) {
        const int i = FieldIndex(k);
        if (i < 0)
            throw DbError(u"%1: Anahtar alan listede yok: %2"_s.arg(objectName(), k));
        where << d.quoteIdentifier(definedColumnName(table, m_fields.at(i).FieldName)) + u" = ?"_s;
        binds << db.toStored(oldValues.value(i), m_fields.at(i).DataType);
    }
    db.exec(
        u"DELETE FROM %1 WHERE %2"_s.arg(d.quoteIdentifier(writeTable()), where.join(u" AND "_s)),
        binds);
}

// ---------------------------------------------------------------------------------- LOG

namespace {

// Passwords (their hashes) and binary data (a photo) have no place in the change log's text:
// a photo's bytes are no text.
bool loggedField(const TField &f)
{
    return f.DataType != ColumnType::Blob && f.FieldName != "SIFRESI"_L1 &&
           f.FieldName != "SIFRE"_L1;
}

} // namespace

bool TDDSet::IsSecretValue(int field) const
{
    if (field < 0 || field >= m_fields.size() || !m_fields.at(field).Secret)
        return false;
    // Without a SecretRecord test the field is secret in every record; with one, the record itself
    // decides.
    if (!SecretRecord)
        return true;
    const auto marked = [&](const QVector<QVariant> &values) {
        // The test is handed a reader that gives a field's text by name, so the same test can run
        // on typed and on stored values.
        return SecretRecord([&](const QString &name) {
            const int i = FieldIndex(name);
            return i < 0 ? QString() : TField::TextOf(values.value(i), m_fields.at(i).DataType);
        });
    };
    // While editing, either side is enough: a record that is just becoming secret, or just ceasing
    // to be, still hides the value.
    if (IsEditing())
        return marked(m_buffer) || (m_state == DataSetState::Edit && marked(m_old));
    return m_current >= 0 && m_current < m_rows.size() && marked(m_rows.at(m_current).values);
}

void TDDSet::writePostLog()
{
    const bool editing = m_state == DataSetState::Edit;
    if (editing) {
        bool anyChange = false;
        for (int i = 0; i < m_fields.size() && !anyChange; ++i)
            anyChange = m_fields.at(i).Kind == FieldKind::Data &&
                        !sameText(m_old.value(i), m_buffer.value(i), m_fields.at(i).DataType);
        // An edit that changed no data field leaves no log row.
        if (!anyChange)
            return;
    }
    QList<PostLog::Field> logged;
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        // In an insert m_old holds nothing but nulls, and PostLog::Of does not look at it then.
        if (f.Kind == FieldKind::Data && loggedField(f) && !IsSecretValue(i))
            logged.append({f.FieldName, f.DataType, m_old.value(i), m_buffer.value(i)});
    }
    const PostLog::Texts texts = PostLog::Of(logged, editing);
    insertLogRow(editing ? u"YENILE"_s : u"EKLE"_s, texts.change, texts.content);
}

void TDDSet::writeDeleteLog()
{
    QString icerik;
    const QVector<QVariant> &values = m_rows.at(m_current).values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const TField &f = m_fields.at(i);
        if (f.Kind != FieldKind::Data || !loggedField(f) || IsSecretValue(i))
            continue;
        // The field ADI with the value Ali gives "ADI         : Ali" and a carriage return.
        icerik += padName(f.FieldName) + u": "_s + TField::TextOf(values.at(i), f.DataType) +
                  QLatin1Char('\r');
    }
    insertLogRow(u"SIL"_s, u"BD"_s, icerik);
}

void TDDSet::insertLogRow(const QString &islem, QString degisiklik, QString icerik)
{
    TSarvonaDB &db = connection();
    const SqlDialect &d = db.dialect();
    icerik.replace(QLatin1Char('\''), QLatin1Char(' '));
    degisiklik.replace(QLatin1Char('\''), QLatin1Char(' '));
    // A delete logs in Browse state from the stored row, a post from the buffer; the first field's
    // text becomes the record number.
    const QVector<QVariant> &values =
        m_state == DataSetState::Browse && m_current >= 0 ? m_rows.at(m_current).values : m_buffer;
    const QString kayitNo =
        m_fields.isEmpty() ? QString() : TField::TextOf(values.value(0), m_fields.first().DataType);
    // All eight texts go in through one arg call, which replaces the marks in a single pass: a
    // "%1" inside a logged value stays as it is.
    const QString sql =
        u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
        "VALUES (%1,%2,%3,%4,%5,%6,%7,%8)"_s.arg(
            d.dateLiteral(QDate::currentDate()),
            SqlDialect::quote(WorkstationLocale::timeText(QTime::currentTime())),
            SqlDialect::quote(db.eUserCode.left(15)), SqlDialect::quote(islem.left(25)),
            SqlDialect::quote(TableNameFind().left(15)), SqlDialect::quote(kayitNo.left(25)),
            SqlDialect::quote(degisiklik.left(100)), SqlDialect::quote(icerik));
    try {
        // Every post writes one: the server prepares its shape once and then only runs it.
        WriteBatch(db).again(sql);
    } catch (const DbError &e) {
        // A log row that fails is shown to the user and goes no further, so the post or delete
        // carries on without it.
        plainMessage(u"Log Kaydedilemedi; "_s + e.message());
    }
}

// ------------------------------------------------------------------------------ counters

qint64 TDDSet::NextTableCounter()
{
    TSarvonaDB &db = connection();
    const QString table = TableNameFind();
    try {
        // A table the schema does not know is numbered by its first field, when a number.
        Counters::NumberedKey key = Counters::numberedKey(table);
        // Only a whole-number first field can carry a number series; otherwise the key stays empty
        // and goes to Counters::draw that way.
        if (key.isEmpty() && !m_fields.isEmpty()) {
            const ColumnType type = m_fields.first().DataType;
            if (type == ColumnType::AutoId || type == ColumnType::Integer ||
                type == ColumnType::BigInt)
                key = {stripBrackets(table), m_fields.first().FieldName};
        }
        return Counters::draw(db, table, key);
    } catch (const DbError &e) {
        // A number that cannot be drawn must not start the series again; the insert stops.
        plainMessage(u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım "
                     "Yaptırınız.("_s +
                     e.message() + QLatin1Char(')'));
        // The user has seen the message already, so the insert ends with the quiet abort instead
        // of a second error; startInsert takes the dataset back to Browse.
        throw OperationAborted();
    }
}
