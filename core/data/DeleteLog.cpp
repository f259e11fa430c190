/*
 * Writes the change-log rows for many deleted records with a few INSERT statements. Write works
 * out once what the rows share (moment, user, table and the list of logged fields), then has
 * contentOf turn each record into its text and binds that text with the record's number. The
 * values are read from the dataset by row index, so it has to be called while the deleted rows are
 * still in it.
 */
#include "DeleteLog.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include "TDDSet.h"
#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// A logged field: its index, its name padded with the separator, its type.
struct Logged
{
    int index;
    QString label;
    ColumnType type;
};

// The labels are padded once for the whole delete, not for each record. Lookup and calculated
// fields are left out: they hold nothing of the record's own.
QList<Logged> loggedFields(const TDDSet &set)
{
    QList<Logged> fields;
    for (int i = 0; i < set.FieldCount(); ++i) {
        const TField &f = set.Fields(i);
        if (f.Kind == FieldKind::Data && f.FieldName != "SIFRESI"_L1)
            fields.append({i, f.FieldName.leftJustified(12) + u": "_s, f.DataType});
    }
    return fields;
}

QString contentOf(const TDDSet &set, int row, const QList<Logged> &fields)
{
    QString text;
    text.reserve(fields.size() * 24);
    for (const Logged &f : fields) {
        text += f.label;
        text += TField::TextOf(set.ValueAt(row, f.index), f.type);
        text += QLatin1Char('\r');
    }
    return text;
}

} // namespace

namespace DeleteLog {

void Write(SqlConnection &db, const QString &user, const TDDSet &set, const QList<int> &rows)
{
    if (user.isEmpty() || rows.isEmpty() || set.FieldCount() == 0)
        return;
    // Each row binds two values, so a full statement carries 1000 of them; 1200 rows go as 500,
    // 500 and 200.
    constexpr int kChunk = 500;
    const SqlDialect &d = db.dialect();
    // The same moment for every row of one delete.
    const QString fixed = d.dateLiteral(QDate::currentDate()) + QLatin1Char(',') +
                          SqlDialect::quote(WorkstationLocale::timeText(QTime::currentTime())) +
                          QLatin1Char(',') + SqlDialect::quote(user.left(15)) + u",'SIL',"_s +
                          SqlDialect::quote(set.TableNameFind().left(15)) + QLatin1Char(',');
    const ColumnType firstType = set.Fields(0).DataType;
    const QList<Logged> fields = loggedFields(set);
    for (qsizetype first = 0; first < rows.size(); first += kChunk) {
        // The record's number and its fields are bound: a long statement of quoted texts
        // would cost more to read than to write.
        QStringList values;
        QVariantList binds;
        for (qsizetype i = first; i < qMin(rows.size(), first + kChunk); ++i) {
            const int row = rows.at(i);
            QString content = contentOf(set, row, fields);
            // The text is bound, so a quote would do no harm here; it becomes a blank as in the
            // log rows a dataset's own delete writes.
            content.replace(QLatin1Char('\''), QLatin1Char(' '));
            // `fixed` ends with a comma, and the two markers take the two binds added below, in
            // that order.
            values << QLatin1Char('(') + fixed + u"?,'BD',?)"_s;
            binds << TField::TextOf(set.ValueAt(row, 0), firstType).left(25) << content;
        }
        db.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                "VALUES "_s +
                    values.join(QLatin1Char(',')),
                binds);
    }
}

} // namespace DeleteLog
