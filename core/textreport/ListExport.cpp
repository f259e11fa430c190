/*
 * Writes a list to a file as an Excel workbook, an HTML table, XML or tab-separated text. The
 * overload taking SQL wraps the query in a row source and passes it to the other overload, which
 * picks the writer by kind. Each writer puts out the captions or fields first and then pulls rows
 * with next and value until the source ends, so a source is used up by one export. Cells are
 * addressed by their position in the column list, which also supplies the type that decides
 * formatting. Failures to read or write are thrown as DbError.
 */
#include "ListExport.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamWriter>

#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxWriter.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace ListExport {

namespace {

// Used to align HTML cells to the right and to choose numeric cells in Excel.
bool isNumber(ColumnType t)
{
    switch (t) {
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Float:
    case ColumnType::Money: return true;
    default: return false;
    }
}

// Tells numbers without decimals from amounts; writeExcel gives only the latter the two-decimal
// format.
bool isWhole(ColumnType t)
{
    return isNumber(t) && t != ColumnType::Float && t != ColumnType::Money;
}

// A value as the grid shows it.
QString shownText(const QVariant &v, ColumnType t)
{
    // Tested before the type, as a null would otherwise convert to 0 and a Boolean would read
    // "Hayır".
    if (v.isNull())
        return {};
    switch (t) {
    case ColumnType::Float:
    case ColumnType::Money: return WorkstationLocale::numberText(v.toDouble(), u"#,##0.00"_s);
    case ColumnType::Date: return WorkstationLocale::dateText(v.toDate());
    case ColumnType::DateTime: return WorkstationLocale::dateTimeText(v.toDateTime());
    // Any value other than 0 counts as true, so a stored -1 also gives "Evet".
    case ColumnType::Boolean: return v.toInt() != 0 ? u"Evet"_s : u"Hayır"_s;
    default: return v.toString();
    }
}

// A value for other programs: numbers in the C format, dates in ISO.
QString plainText(const QVariant &v, ColumnType t)
{
    if (v.isNull())
        return {};
    switch (t) {
    case ColumnType::Float:
    // Two decimals, a point and no grouping, whatever the workstation's settings: 1234.5 becomes
    // 1234.50.
    case ColumnType::Money: return QString::number(v.toDouble(), 'f', 2);
    case ColumnType::Date: return v.toDate().toString(Qt::ISODate);
    case ColumnType::DateTime: return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case ColumnType::Boolean: return v.toInt() != 0 ? u"1"_s : u"0"_s;
    default: return v.toString();
    }
}

// Reads the result of a select one row at a time. The constructor already runs the query, so a
// failing select throws there and not at the first next. The column list is copied, so the
// caller's list need not outlive the object.
class SqlRows : public RowSource
{
public:
    SqlRows(SqlConnection &db, const QString &select, const QList<Column> &columns)
        : m_query(db.newQuery()), m_columns(columns)
    {
        // Has to be set before exec. The rows are read once from start to end, so the driver need
        // not keep those already passed.
        m_query.setForwardOnly(true);
        WriteBatch(db).send(); // a write still waiting to go is read back here
        db.countSent();
        if (!m_query.exec(db.dialect().adaptSql(select)))
            throw DbError(u"Liste okunamadı: "_s + m_query.lastError().text().trimmed());
        const QSqlRecord record = m_query.record();
        // Looks up each position once instead of by name for every cell. A field that the select
        // does not return gets -1, and value then gives null for it.
        for (const Column &c : columns)
            m_at << record.indexOf(c.field);
    }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override
    {
        const int at = m_at.at(column);
        if (at < 0)
            return {};
        return SqlConnection::fromStored(m_query.value(at), m_columns.at(column).type);
    }

private:
    QSqlQuery m_query;
    QList<Column> m_columns;
    // Runs parallel to m_columns: the place of each column in the query's record.
    QList<int> m_at;
};

// The workbook handles its own file, so this writer takes a path where the others take an open
// QFile.
void writeExcel(RowSource &rows, const QList<Column> &columns, const QString &title,
                const QString &path)
{
    XlsxWriter::Options options;
    options.constantMemory = true;
    XlsxWriter book(path, options);
    book.addSheet(title);
    XlsxWriter::Style head;
    head.bold = true;
    const int headStyle = book.style(head);
    XlsxWriter::Style date;
    date.numberFormat = u"dd.mm.yyyy"_s;
    XlsxWriter::Style dateTime;
    dateTime.numberFormat = u"dd.mm.yyyy hh:mm:ss"_s;
    XlsxWriter::Style amount;
    amount.numberFormat = u"#,##0.00"_s;
    const int dateStyle = book.style(date), dateTimeStyle = book.style(dateTime),
              amountStyle = book.style(amount);
    for (int c = 0; c < columns.size(); ++c) {
        book.writeText(0, c, columns.at(c).caption, headStyle);
        // Widths come from the captions alone, since the rows have not been read yet. A caption of
        // 2 characters gives 6, raised to 8; one of 10 gives 14; one of 50 gives 54, cut to 40.
        book.setColumnWidth(c, qBound(8, int(columns.at(c).caption.size()) + 4, 40));
    }
    for (int r = 1; rows.next(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = rows.value(c);
            // A null leaves the cell out altogether, so it stays empty and does not turn into a 0
            // in calculations.
            if (v.isNull())
                continue;
            const ColumnType t = columns.at(c).type;
            // The whole number test must come first, as isNumber is also true for these types and
            // would give them the amount style. A double holds whole numbers exactly up to
            // 9007199254740992.
            if (isWhole(t))
                book.writeNumber(r, c, double(v.toLongLong()));
            else if (isNumber(t))
                book.writeNumber(r, c, v.toDouble(), amountStyle);
            else if (t == ColumnType::Date)
                book.writeDateTime(r, c, v.toDate().startOfDay(), dateStyle);
            else if (t == ColumnType::DateTime)
                book.writeDateTime(r, c, v.toDateTime(), dateTimeStyle);
            else if (t == ColumnType::Boolean)
                book.writeNumber(r, c, v.toInt() != 0 ? 1 : 0);
            else
                book.writeText(r, c, v.toString());
        }
    }
    QString error;
    if (!book.close(&error))
        throw DbError(path + u" yazılamadı: "_s + error);
}

// Titles, captions and values are escaped, so a "<" in the data shows as text and does not break
// the table. Every line is written as UTF-8, matching the charset named in the head.
void writeHtml(RowSource &rows, const QList<Column> &columns, const QString &title, QFile &file)
{
    auto line = [&file](const QString &text) { file.write((text + u"\n"_s).toUtf8()); };
    line(u"<!DOCTYPE html>"_s);
    line(u"<html><head><meta charset=\"utf-8\"><title>"_s + title.toHtmlEscaped() +
         u"</title></head>"_s);
    line(u"<body><table border=\"1\" cellspacing=\"0\">"_s);
    QString head = u"<tr>"_s;
    for (const Column &c : columns)
        head += u"<th>"_s + c.caption.toHtmlEscaped() + u"</th>"_s;
    line(head + u"</tr>"_s);
    while (rows.next()) {
        QString tr = u"<tr>"_s;
        for (int c = 0; c < columns.size(); ++c) {
            const ColumnType t = columns.at(c).type;
            // A null still gets its cell, with empty text, so that later cells stay under their
            // captions.
            tr += (isNumber(t) ? u"<td align=\"right\">"_s : u"<td>"_s) +
                  shownText(rows.value(c), t).toHtmlEscaped() + u"</td>"_s;
        }
        line(tr + u"</tr>"_s);
    }
    line(u"</table></body></html>"_s);
}

// The Alanlar element lists every column before the rows start. Within a row nulls are left out,
// so a reader must match values by element name and not by position.
void writeXml(RowSource &rows, const QList<Column> &columns, const QString &title, QFile &file)
{
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"Liste"_s);
    xml.writeAttribute(u"Baslik"_s, title);
    xml.writeStartElement(u"Alanlar"_s);
    for (const Column &c : columns) {
        xml.writeEmptyElement(u"Alan"_s);
        xml.writeAttribute(u"Adi"_s, c.field);
        xml.writeAttribute(u"Baslik"_s, c.caption);
    }
    xml.writeEndElement();
    while (rows.next()) {
        xml.writeStartElement(u"Kayit"_s);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = rows.value(c);
            // The field name becomes the element's name and so has to be valid as one in XML.
            if (!v.isNull())
                xml.writeTextElement(columns.at(c).field, plainText(v, columns.at(c).type));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

// One line per row, in UTF-8, with cells parted by tabs and lines ended by CR LF. Values are
// formatted as the grid shows them, not in the plain form used for XML.
void writeText(RowSource &rows, const QList<Column> &columns, QFile &file)
{
    auto line = [&file](const QStringList &cells) {
        file.write((cells.join(QLatin1Char('\t')) + u"\r\n"_s).toUtf8());
    };
    QStringList head;
    for (const Column &c : columns)
        head << c.caption;
    line(head);
    while (rows.next()) {
        QStringList cells;
        // Tabs and line breaks inside a value would look like the end of a cell or row. Line feeds
        // become blanks and carriage returns vanish, so a CR LF within a text leaves one blank,
        // not two.
        for (int c = 0; c < columns.size(); ++c)
            cells << shownText(rows.value(c), columns.at(c).type)
                         .replace(QLatin1Char('\t'), QLatin1Char(' '))
                         .replace(QLatin1Char('\n'), QLatin1Char(' '))
                         .remove(QLatin1Char('\r'));
        line(cells);
    }
}

} // namespace

// Given without a dot. The write functions do not add it; they use the path exactly as passed.
QString extension(Kind kind)
{
    switch (kind) {
    case Kind::Excel: return u"xlsx"_s;
    case Kind::Html: return u"html"_s;
    case Kind::Xml: return u"xml"_s;
    case Kind::Text: break;
    }
    return u"txt"_s;
}

// Drops control characters and those Windows does not allow in file names, then the dots at the
// end: "Stok: 1/2..." becomes "Stok 12". If nothing but blanks is left, the name is "Liste".
QString fileBaseName(const QString &caption, Blanks blanks)
{
    QString name;
    for (const QChar c : caption) {
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c))
            continue;
        name += c;
    }
    // Done before the dots are removed, since a blank after a dot would hide it from the loop
    // below: "Rapor. " becomes "Rapor".
    if (blanks == Blanks::Dropped)
        name = name.trimmed();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.trimmed().isEmpty() ? u"Liste"_s : name;
}

// The query runs before the target file is opened, so a select that fails leaves an existing file
// untouched.
void write(SqlConnection &db, const QString &select, const QList<Column> &columns, Kind kind,
           const QString &title, const QString &path)
{
    SqlRows rows(db, select, columns);
    write(rows, columns, kind, title, path);
}

// A kind other than Excel, Html or Xml is written as text.
void write(RowSource &rows, const QList<Column> &columns, Kind kind, const QString &title,
           const QString &path)
{
    if (kind == Kind::Excel) {
        writeExcel(rows, columns, title, path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(path + u" yazılamadı: "_s + file.errorString());
    if (kind == Kind::Html)
        writeHtml(rows, columns, title, file);
    else if (kind == Kind::Xml)
        writeXml(rows, columns, title, file);
    else
        writeText(rows, columns, file);
    // The writers do not check their single writes. The file's error state is looked at once,
    // after close has flushed what was still buffered.
    file.close();
    if (file.error() != QFile::NoError)
        throw DbError(path + u" yazılamadı: "_s + file.errorString());
}

} // namespace ListExport
