/*
 * Saves the records of a TDDSet for use elsewhere, as an XML rowset or as a styled Excel sheet.
 * Both writers walk the dataset itself with First, Next and Eof, read the current record through
 * its fields, and then move back to the record it stood on. Null and secret values are left out of
 * both outputs. The two Excel entry points differ in the SheetOptions they fill in; one shared
 * routine picks the fields, writes the heading and the records, and ends with a row of sums
 * gathered on the way. Failure is reported by returning false.
 */
#include "DataSetExport.h"

#include <QFile>
#include <QVector>
#include <QXmlStreamWriter>

#include "data/TDDSet.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxWriter.h"

using namespace Qt::StringLiterals;

namespace {

// How the schema describes a field: type goes out as dt:type, dbType as rs:dbtype and only when it
// is not empty.
struct XmlType
{
    QString type;
    QString dbType;
};

// Text and Memo leave the switch and share the final "string", the one type saveAsXml gives a
// maxLength. A dbType narrows a broader type: Money is a "number" marked as "currency". Date and
// DateTime are described alike, so xmlValue has to give a Date a time part as well.
XmlType xmlTypeOf(const TField &f)
{
    switch (f.DataType) {
    case ColumnType::AutoId:
    case ColumnType::Integer: return {u"int"_s, {}};
    case ColumnType::SmallInt: return {u"i2"_s, {}};
    case ColumnType::BigInt: return {u"i8"_s, {}};
    case ColumnType::Boolean: return {u"boolean"_s, {}};
    case ColumnType::Float: return {u"float"_s, {}};
    case ColumnType::Money: return {u"number"_s, u"currency"_s};
    case ColumnType::Date: return {u"dateTime"_s, u"timestamp"_s};
    case ColumnType::DateTime: return {u"dateTime"_s, u"timestamp"_s};
    case ColumnType::Blob: return {u"bin.base64"_s, {}};
    case ColumnType::Memo:
    case ColumnType::Text: break;
    }
    return {u"string"_s, {}};
}

// Values in the locale-free forms of XML: ISO dates, "." decimals, True/False.
QString xmlValue(const TField &f)
{
    const QVariant v = f.Value();
    switch (f.DataType) {
    case ColumnType::Boolean: return f.AsBoolean() ? u"True"_s : u"False"_s;
    case ColumnType::Float:
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. From
    // 1e15 upwards the 'g' format switches to an exponent, so that value becomes 1e+15.
    case ColumnType::Money: return QString::number(f.AsFloat(), 'g', 15);
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: return QString::number(f.AsInteger());
    // The zeros are literal text in the format, so a date always reads as midnight, for example
    // 2024-03-05T00:00:00.
    case ColumnType::Date: return f.AsDate().toString(u"yyyy-MM-dd'T'00:00:00"_s);
    case ColumnType::DateTime: return f.AsDateTime().toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
    case ColumnType::Blob: return QString::fromLatin1(v.toByteArray().toBase64());
    case ColumnType::Memo:
    case ColumnType::Text: break;
    }
    // A text field can still hold a double in its variant; it gets the same fifteen digits as a
    // Float field.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Decides which columns may get a total in the sums row. A type not listed here counts as not a
// number.
bool isNumber(const TField &f)
{
    switch (f.DataType) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::AutoId:
    case ColumnType::Float:
    case ColumnType::Money: return true;
    default: return false;
    }
}

} // namespace

namespace DataSetExport {

// The schema is written even when the dataset is not active; the data element is then empty. The
// error pointer may be null.
bool saveAsXml(TDDSet &data, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = path + u" : "_s + file.errorString();
        return false;
    }
    // No start of document is written, so the output begins directly with the root element and has
    // no XML declaration.
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(u"xml"_s);
    // These declarations belong to the root element. Later calls pass the URI and the writer looks
    // up its prefix, so the constants below must stay identical to the URIs declared here; a URI
    // without a declaration would get a generated prefix.
    xml.writeNamespace(u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s, u"s"_s);
    xml.writeNamespace(u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s, u"dt"_s);
    xml.writeNamespace(u"urn:schemas-microsoft-com:rowset"_s, u"rs"_s);
    xml.writeNamespace(u"#RowsetSchema"_s, u"z"_s);
    const QString s = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
    const QString dt = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
    const QString rs = u"urn:schemas-microsoft-com:rowset"_s;
    const QString z = u"#RowsetSchema"_s;

    xml.writeStartElement(s, u"Schema"_s);
    // The "z" namespace, "#RowsetSchema", refers to this id, so the two must change together.
    xml.writeAttribute(u"id"_s, u"RowsetSchema"_s);
    xml.writeStartElement(s, u"ElementType"_s);
    xml.writeAttribute(u"name"_s, u"row"_s);
    xml.writeAttribute(u"content"_s, u"eltOnly"_s);
    // The schema describes every field, hidden and secret ones included; only the values of secret
    // fields are held back further down.
    for (int i = 0; i < data.FieldCount(); ++i) {
        const TField &f = data.Fields(i);
        xml.writeStartElement(s, u"AttributeType"_s);
        xml.writeAttribute(u"name"_s, f.FieldName);
        // Field numbers in the schema start at 1, while the dataset's own index starts at 0.
        xml.writeAttribute(rs, u"number"_s, QString::number(i + 1));
        if (!f.Required)
            xml.writeAttribute(rs, u"nullable"_s, u"true"_s);
        xml.writeStartElement(s, u"datatype"_s);
        const XmlType t = xmlTypeOf(f);
        xml.writeAttribute(dt, u"type"_s, t.type);
        if (!t.dbType.isEmpty())
            xml.writeAttribute(rs, u"dbtype"_s, t.dbType);
        // A length is given only for strings with a positive Size; a Size of 0 leaves the
        // attribute out instead of declaring a length of zero.
        if (t.type == "string"_L1 && f.Size > 0)
            xml.writeAttribute(dt, u"maxLength"_s, QString::number(f.Size));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEmptyElement(s, u"extends"_s);
    // Attributes written after an empty element still belong to it. The value is plain text to the
    // writer, so its "rs" must match the prefix declared on the root.
    xml.writeAttribute(u"type"_s, u"rs:rowbase"_s);
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema

    xml.writeStartElement(rs, u"data"_s);
    if (data.Active()) {
        // The loop moves the dataset's own cursor, so the position is kept to be restored. A
        // negative RecNo means there is no position to go back to, and MoveTo is skipped.
        const int at = data.RecNo();
        for (data.First(); !data.Eof(); data.Next()) {
            xml.writeEmptyElement(z, u"row"_s);
            for (int i = 0; i < data.FieldCount(); ++i) {
                const TField &f = data.Fields(i);
                // A missing attribute is the only sign of a null, so a reader cannot tell a null
                // from a secret value.
                if (!f.IsNull() && !data.IsSecretValue(i))
                    xml.writeAttribute(f.FieldName, xmlValue(f));
            }
        }
        if (at >= 0)
            data.MoveTo(at);
    }
    xml.writeEndElement(); // data
    xml.writeEndElement(); // xml
    xml.writeEndDocument();
    if (file.error() != QFile::NoError) {
        if (error)
            *error = path + u" : "_s + file.errorString();
        return false;
    }
    return true;
}

namespace {

// What separates the two Excel exports. The defaults give the visible fields with fitted column
// widths.
struct SheetOptions
{
    bool everyField = false;
    bool fitColumns = true;
    QString sheetName;
    // Styles the heading rows as far as column Z even when the fields end earlier.
    bool headingFontsToZ = false;
};

// Rows and columns passed to the workbook count from 0, so row 4 is Excel's row 5. The order of
// the dataset's fields is the order of the columns.
bool writeFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                       const QString &path, const QDateTime &now, const SheetOptions &options,
                       QString *error)
{
    // Maps a sheet column to its dataset field index. With hidden fields skipped the two differ,
    // so dataset calls take fields.at(c) and workbook calls take c.
    QVector<int> fields;
    for (int i = 0; i < data.FieldCount(); ++i)
        if (options.everyField || data.Fields(i).Visible)
            fields.append(i);

    XlsxWriter book(path);
    // Without a sheet nothing can be written; close is still called so that it can fill in the
    // error, and the result is false whatever it returns.
    if (!book.addSheet(options.sheetName)) {
        book.close(error);
        return false;
    }
    const QString arial = u"Arial"_s;
    XlsxWriter::Style small;
    small.fontSize = 8;
    XlsxWriter::Style smallRight = small;
    smallRight.align = XlsxWriter::Align::Right;
    XlsxWriter::Style heading;
    heading.fontSize = 14;
    heading.fontColour = 0x000080;
    heading.align = XlsxWriter::Align::Centre;
    XlsxWriter::Style columnTitle;
    columnTitle.fontName = arial;
    columnTitle.fontSize = 13;
    columnTitle.bold = true;
    columnTitle.fontColour = 0xFFFFFF;
    columnTitle.fillColour = 0x0000FF;
    columnTitle.border = XlsxWriter::Border::Thin;
    XlsxWriter::Style cell;
    cell.fontName = arial;
    cell.fontSize = 11;
    cell.fillColour = 0xFFFFE0;
    cell.border = XlsxWriter::Border::Thin;
    XlsxWriter::Style numberCell = cell;
    numberCell.numberFormat = u"#,##0.00"_s;
    XlsxWriter::Style integerCell = cell;
    integerCell.numberFormat = u"0"_s;
    XlsxWriter::Style dateCell = cell;
    dateCell.numberFormat = u"dd.mm.yyyy"_s;
    XlsxWriter::Style dateTimeCell = cell;
    dateTimeCell.numberFormat = u"dd.mm.yyyy hh:mm:ss"_s;
    XlsxWriter::Style sum;
    sum.fontName = arial;
    sum.fontSize = 15;
    sum.bold = true;
    sum.bottomBorder = XlsxWriter::Border::Double;
    sum.border = XlsxWriter::Border::Thin;
    sum.numberFormat = u"#,##0.00"_s;

    // With no fields at all this stays 0, so the heading still has a valid column to stand in.
    const int last = qMax(0, int(fields.size()) - 1);
    // The older exporter formats a fixed range, A to Z, whatever the number of fields.
    constexpr int columnZ = 25;
    // Only blanks are put here. Column 0 and the last column are passed over because the heading
    // texts below go there with their own styles.
    if (options.headingFontsToZ)
        for (int c = 1; c <= columnZ; ++c)
            if (c != last)
                for (int r : {0, 1})
                    book.writeBlank(r, c, book.style(small));
    // The small font covers columns up to Z only. With 30 fields last is 29, beyond 25, so the
    // date and time there carry a font size of 0 instead of 8.
    XlsxWriter::Style dateStyle = smallRight;
    if (options.headingFontsToZ && last > columnZ)
        dateStyle.fontSize = 0;
    book.writeText(0, 0, u"Sarvona"_s, book.style(small));
    book.writeText(1, 0, companyTitle, book.style(small));
    book.writeText(0, last, WorkstationLocale::dateText(now.date()), book.style(dateStyle));
    book.writeText(1, last, WorkstationLocale::timeText(now.time()), book.style(dateStyle));
    book.merge(2, 0, 2, last, title.trimmed(), book.style(heading));
    // Carries on from the merged title to column Z: with 5 fields the merge covers columns 0 to 4
    // and the blanks 5 to 25. With 26 or more fields the loop does not run.
    if (options.headingFontsToZ)
        for (int c = last + 1; c <= columnZ; ++c)
            book.writeBlank(2, c, book.style(heading));

    // Both lists run parallel to fields and are indexed by sheet column.
    QVector<int> widths(fields.size(), 0);
    QVector<double> sums(fields.size(), 0);
    for (int c = 0; c < fields.size(); ++c) {
        const TField &f = data.Fields(fields.at(c));
        const QString caption = f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
        book.writeText(4, c, caption, book.style(columnTitle));
        widths[c] = int(caption.size()) + 2;
    }
    // Stays in step with the records and ends on the row after the last one: three records fill
    // rows 5 to 7 and the sums land on row 8. For an inactive dataset the sums stand directly
    // under the titles.
    int row = 5;
    if (data.Active()) {
        const int at = data.RecNo();
        for (data.First(); !data.Eof(); data.Next(), ++row) {
            for (int c = 0; c < fields.size(); ++c) {
                const TField &f = data.Fields(fields.at(c));
                // Leaving the cell here also keeps a secret value out of the sum and the column
                // width, either of which could hint at it.
                if (f.IsNull() || data.IsSecretValue(fields.at(c))) {
                    book.writeBlank(row, c, book.style(cell));
                    continue;
                }
                switch (f.DataType) {
                case ColumnType::Float:
                case ColumnType::Money:
                    book.writeNumber(row, c, f.AsFloat(), book.style(numberCell));
                    sums[c] += f.AsFloat();
                    break;
                case ColumnType::SmallInt:
                case ColumnType::Integer:
                case ColumnType::BigInt:
                case ColumnType::AutoId:
                    book.writeNumber(row, c, double(f.AsInteger()), book.style(integerCell));
                    sums[c] += double(f.AsInteger());
                    break;
                case ColumnType::Date:
                    book.writeDateTime(row, c, f.AsDate().startOfDay(), book.style(dateCell));
                    break;
                case ColumnType::DateTime:
                    book.writeDateTime(row, c, f.AsDateTime(), book.style(dateTimeCell));
                    break;
                // Booleans, texts, memos and blobs all go out as the field's own text.
                default: book.writeText(row, c, f.AsString(), book.style(cell)); break;
                }
                // Measured on the field's text, not on the number format of the cell, plus two
                // characters of room.
                widths[c] = qMax(widths.at(c), int(f.AsString().size()) + 2);
            }
        }
        if (at >= 0)
            data.MoveTo(at);
    }
    for (int c = 0; c < fields.size(); ++c) {
        const TField &f = data.Fields(fields.at(c));
        // An AutoId column is summed in the loop above but gets a blank here, as a total of record
        // numbers means nothing.
        if (isNumber(f) && f.DataType != ColumnType::AutoId)
            book.writeNumber(row, c, sums.at(c), book.style(sum));
        else
            book.writeBlank(row, c, book.style(sum));
        // The cap of 60 keeps one long text from stretching its column: 70 characters ask for 72
        // and get 60.
        if (options.fitColumns)
            book.setColumnWidth(c, qMin(60, widths.at(c)));
    }
    return book.close(error);
}

} // namespace

bool exportVisibleFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                               const QString &path, const QDateTime &now, QString *error,
                               const QString &sheetName)
{
    SheetOptions options;
    options.sheetName = sheetName.isEmpty() ? title.trimmed() : sheetName;
    return writeFieldsToXlsx(data, title, companyTitle, path, now, options, error);
}

// The sheet name is passed on as given; unlike the export of visible fields, an empty one is not
// replaced by the title.
bool exportAllFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                           const QString &path, const QDateTime &now, const OlderLayout &layout,
                           QString *error)
{
    SheetOptions options;
    options.everyField = true;
    options.fitColumns = false;
    options.sheetName = layout.sheetName;
    options.headingFontsToZ = layout.headingFontsToZ;
    return writeFieldsToXlsx(data, title, companyTitle, path, now, options, error);
}

} // namespace DataSetExport
