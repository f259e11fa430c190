#include "LedgerImport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "ServiceSteps.h"
#include "db/Schema.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace LedgerImport {

namespace {

struct Phase
{
    const char *table, *text;
};
const Phase kPhases[] = {{"HESAP", "Hesap Plani Aktariliyor.."},
                         {"HESAPISL", "Muhasebe Fiş Satırları Aktariliyor.."},
                         {"FIS", "Muhasebe Fişleri Aktariliyor.."}};

// A source table: the statement that reads it and the columns it gives, upper-case.
struct SourceTable
{
    QString select;
    QStringList columns;
};

QStringList columnsOf(SqlConnection &c, const QString &sql)
{
    QSqlQuery q = c.exec(sql + u" WHERE 1=0"_s);
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toUpper();
    return names;
}

SourceTable readable(SqlConnection &source, const QString &table)
{
    SourceTable t;
    try {
        t.select = u"SELECT * FROM "_s + table;
        t.columns = columnsOf(source, t.select);
        // Lines that do not carry their account's code take it from their own chart.
        if (table == "HESAPISL"_L1 && !t.columns.contains(u"KODU"_s)) {
            t.select = u"SELECT HESAPISL.*, HESAP.KODU AS KODU FROM HESAPISL LEFT JOIN HESAP ON "
                       "HESAP.HESAPID = HESAPISL.HESAPID"_s;
            t.columns = columnsOf(source, t.select);
        }
    } catch (const DbError &e) {
        throw DbError(
            u"Kaynak şirketin %1 tablosu okunamadı; hiçbir değişiklik yapılmadı."_s.arg(table),
            e.message(), e.statement());
    }
    return t;
}

// The value a column's default literal stands for ('text' or a number); none without one.
QVariant defaultValue(const ColumnDef &c)
{
    const QString d = c.defaultSql.trimmed();
    if (d.isEmpty())
        return {};
    if (d.startsWith(u'\''))
        return d.mid(1, d.size() - 2).replace(u"''"_s, u"'"_s);
    return d.toDouble();
}

// A source cell in the target's stored form: null or empty gives the column's default. A
// text cell read as text is stored as it is, which is what the conversions would give.
QVariant stored(const SqlConnection &target, const QVariant &v, const ColumnDef &c,
                const QVariant &fallback)
{
    if (v.isNull())
        return fallback;
    if (v.typeId() == QMetaType::QString) {
        if (v.toString().isEmpty())
            return fallback;
        if (c.type == ColumnType::Text || c.type == ColumnType::Memo)
            return v;
    }
    const QVariant value = SqlConnection::fromStored(v, c.type);
    return value.isValid() ? target.toStored(value, c.type) : fallback;
}

QString statusOf(const QString &table, const QSqlQuery &q, const SourceTable &s, int row)
{
    const auto value = [&](const char *name) {
        const int i = s.columns.indexOf(QLatin1String(name));
        return i < 0 ? QString() : q.value(i).toString();
    };
    if (table == "HESAP"_L1)
        return u"Hesap Kodu : "_s + value("KODU");
    return u"Hesap İşlem No : "_s + value(table == "FIS"_L1 ? "ACIKLAMA" : "KODU") + u" No :"_s +
           QString::number(row);
}

} // namespace

int Import(SqlConnection &source, SqlConnection &target, const Progress &progress)
{
    QList<SourceTable> sources;
    for (const Phase &p : kPhases)
        sources << readable(source, QString::fromLatin1(p.table));

    ServiceSteps s(target);
    const SchemaRegistry &registry = SchemaRegistry::instance();
    int copied = 0;
    QHash<QString, QVariant> accountOfCode;
    for (int n = 0; n < 3; ++n) {
        const QString table = QString::fromLatin1(kPhases[n].table);
        const QString phase = QString::fromUtf8(kPhases[n].text);
        const SourceTable &src = sources[n];
        const TableDef &def = *registry.table(table);
        s.step(phase, [&] {
            target.exec(u"DELETE FROM "_s + table);
            // The fields both have, auto-numbered ones left to the target; a source value
            // that is null or empty leaves the field at its default.
            QList<const ColumnDef *> cols;
            QList<int> at;
            QStringList names, values, plainNames;
            QVariantList defaults;
            for (const ColumnDef &c : def.columns) {
                const int i = src.columns.indexOf(c.name.toUpper());
                if (i < 0 || c.type == ColumnType::AutoId)
                    continue;
                cols << &c;
                at << i;
                names << target.dialect().quoteIdentifier(c.name);
                plainNames << c.name;
                values << u"?"_s;
                defaults << defaultValue(c);
            }
            const int code = table == "HESAPISL"_L1 ? src.columns.indexOf(u"KODU"_s) : -1;
            const int account = cols.indexOf(def.column(u"HESAPID"_s));
            const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                target.dialect().quoteIdentifier(table), names.join(u','), values.join(u','));
            const int total =
                source.scalar(u"SELECT COUNT(*) FROM ("_s + src.select + u") T"_s).toInt();
            if (progress.phase)
                progress.phase(phase, total);
            QSqlQuery q = source.newQuery();
            q.setForwardOnly(true);
            if (!q.exec(source.dialect().adaptSql(src.select)))
                throw source.errorOf(q.lastError(), src.select);
            WriteBatch batch(target);
            // On the server rows go 500 to a statement, each sent as it is written (what waits
            // would otherwise grow to the whole table before it goes).
            const bool joined = batch.joinsRows();
            QVariantList waiting;
            const auto flush = [&] {
                if (waiting.isEmpty())
                    return;
                batch.writeRows(table, plainNames, waiting);
                batch.send();
                waiting.clear();
            };
            // The row's values go straight into what waits on the server, into one list
            // used again on the file kind.
            QVariantList one;
            one.reserve(cols.size());
            if (joined)
                waiting.reserve(500 * cols.size());
            int row = 0;
            while (q.next()) {
                ++row;
                QVariantList &binds = joined ? waiting : one;
                const qsizetype first = binds.size();
                for (int k = 0; k < cols.size(); ++k)
                    binds.append(stored(target, q.value(at[k]), *cols[k], defaults[k]));
                // A line takes the new chart's account of its code, when it has one.
                if (code >= 0 && account >= 0) {
                    const auto id = accountOfCode.constFind(q.value(code).toString());
                    if (id != accountOfCode.cend())
                        binds[first + account] = *id;
                }
                if (!joined) {
                    batch.writeAgain(insert, one);
                    one.clear();
                } else if (waiting.size() >= 500 * cols.size()) {
                    flush();
                }
                ++copied;
                if (progress.row && (row % 500 == 0 || row == total))
                    progress.row(row, statusOf(table, q, src, row), copied);
            }
            flush();
            batch.send();
            if (table == "HESAP"_L1) {
                QSqlQuery chart = target.exec(u"SELECT KODU, HESAPID FROM HESAP"_s);
                while (chart.next())
                    accountOfCode.insert(chart.value(0).toString(), chart.value(1));
            }
        });
    }
    s.commit();
    return copied;
}

} // namespace LedgerImport
