#include "DataSetExport.h"

#include <QFile>
#include <QVector>
#include <QXmlStreamWriter>

#include "data/TDDSet.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxWriter.h"

namespace {

struct XmlType
{
    QString type;
    QString dbType;
};

XmlType xmlTypeOf(const TField &f)
{
    switch (f.DataType) {
    case ColumnType::AutoId:
    case ColumnType::Integer: return {QStringLiteral("int"), {}};
    case ColumnType::SmallInt: return {QStringLiteral("i2"), {}};
    case ColumnType::BigInt: return {QStringLiteral("i8"), {}};
    case ColumnType::Boolean: return {QStringLiteral("boolean"), {}};
    case ColumnType::Float: return {QStringLiteral("float"), {}};
    case ColumnType::Money: return {QStringLiteral("number"), QStringLiteral("currency")};
    case ColumnType::Date: return {QStringLiteral("dateTime"), QStringLiteral("timestamp")};
    case ColumnType::DateTime: return {QStringLiteral("dateTime"), QStringLiteral("timestamp")};
    case ColumnType::Blob: return {QStringLiteral("bin.base64"), {}};
    case ColumnType::Memo:
    case ColumnType::Text: break;
    }
    return {QStringLiteral("string"), {}};
}

// Values in the locale-free forms of XML: ISO dates, "." decimals, True/False.
QString xmlValue(const TField &f)
{
    const QVariant v = f.Value();
    switch (f.DataType) {
    case ColumnType::Boolean: return f.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnType::Float:
    case ColumnType::Money: return QString::number(f.AsFloat(), 'g', 15);
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: return QString::number(f.AsInteger());
    case ColumnType::Date: return f.AsDate().toString(QStringLiteral("yyyy-MM-dd'T'00:00:00"));
    case ColumnType::DateTime: return f.AsDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    case ColumnType::Blob: return QString::fromLatin1(v.toByteArray().toBase64());
    case ColumnType::Memo:
    case ColumnType::Text: break;
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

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

bool saveAsXml(TDDSet &data, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("xml"));
    xml.writeNamespace(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("s"));
    xml.writeNamespace(QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"), QStringLiteral("dt"));
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("rs"));
    xml.writeNamespace(QStringLiteral("#RowsetSchema"), QStringLiteral("z"));
    const QString s = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
    const QString dt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
    const QString rs = QStringLiteral("urn:schemas-microsoft-com:rowset");
    const QString z = QStringLiteral("#RowsetSchema");

    xml.writeStartElement(s, QStringLiteral("Schema"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    xml.writeStartElement(s, QStringLiteral("ElementType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    for (int i = 0; i < data.FieldCount(); ++i) {
        const TField &f = data.Fields(i);
        xml.writeStartElement(s, QStringLiteral("AttributeType"));
        xml.writeAttribute(QStringLiteral("name"), f.FieldName);
        xml.writeAttribute(rs, QStringLiteral("number"), QString::number(i + 1));
        if (!f.Required)
            xml.writeAttribute(rs, QStringLiteral("nullable"), QStringLiteral("true"));
        xml.writeStartElement(s, QStringLiteral("datatype"));
        const XmlType t = xmlTypeOf(f);
        xml.writeAttribute(dt, QStringLiteral("type"), t.type);
        if (!t.dbType.isEmpty())
            xml.writeAttribute(rs, QStringLiteral("dbtype"), t.dbType);
        if (t.type == QLatin1String("string") && f.Size > 0)
            xml.writeAttribute(dt, QStringLiteral("maxLength"), QString::number(f.Size));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEmptyElement(s, QStringLiteral("extends"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema

    xml.writeStartElement(rs, QStringLiteral("data"));
    if (data.Active()) {
        const int at = data.RecNo();
        for (data.First(); !data.Eof(); data.Next()) {
            xml.writeEmptyElement(z, QStringLiteral("row"));
            for (int i = 0; i < data.FieldCount(); ++i) {
                const TField &f = data.Fields(i);
                if (!f.IsNull())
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
            *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    return true;
}

bool exportVisibleFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                               const QString &path, const QDateTime &now, QString *error)
{
    QVector<int> fields;
    for (int i = 0; i < data.FieldCount(); ++i)
        if (data.Fields(i).Visible)
            fields.append(i);

    XlsxWriter book(path);
    if (!book.addSheet(title.trimmed())) {
        book.close(error);
        return false;
    }
    const QString arial = QStringLiteral("Arial");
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
    numberCell.numberFormat = QStringLiteral("#,##0.00");
    XlsxWriter::Style integerCell = cell;
    integerCell.numberFormat = QStringLiteral("0");
    XlsxWriter::Style dateCell = cell;
    dateCell.numberFormat = QStringLiteral("dd.mm.yyyy");
    XlsxWriter::Style dateTimeCell = cell;
    dateTimeCell.numberFormat = QStringLiteral("dd.mm.yyyy hh:mm:ss");
    XlsxWriter::Style sum;
    sum.fontName = arial;
    sum.fontSize = 15;
    sum.bold = true;
    sum.bottomBorder = XlsxWriter::Border::Double;
    sum.border = XlsxWriter::Border::Thin;
    sum.numberFormat = QStringLiteral("#,##0.00");

    const int last = qMax(0, int(fields.size()) - 1);
    book.writeText(0, 0, QStringLiteral("Sarvona"), book.style(small));
    book.writeText(1, 0, companyTitle, book.style(small));
    book.writeText(0, last, WorkstationLocale::dateText(now.date()), book.style(smallRight));
    book.writeText(1, last, WorkstationLocale::timeText(now.time()), book.style(smallRight));
    book.merge(2, 0, 2, last, title.trimmed(), book.style(heading));

    QVector<int> widths(fields.size(), 0);
    QVector<double> sums(fields.size(), 0);
    for (int c = 0; c < fields.size(); ++c) {
        const TField &f = data.Fields(fields.at(c));
        const QString caption = f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
        book.writeText(4, c, caption, book.style(columnTitle));
        widths[c] = int(caption.size()) + 2;
    }
    int row = 5;
    if (data.Active()) {
        const int at = data.RecNo();
        for (data.First(); !data.Eof(); data.Next(), ++row) {
            for (int c = 0; c < fields.size(); ++c) {
                const TField &f = data.Fields(fields.at(c));
                if (f.IsNull()) {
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
                case ColumnType::Date: book.writeDateTime(row, c, f.AsDate().startOfDay(), book.style(dateCell)); break;
                case ColumnType::DateTime: book.writeDateTime(row, c, f.AsDateTime(), book.style(dateTimeCell)); break;
                default: book.writeText(row, c, f.AsString(), book.style(cell)); break;
                }
                widths[c] = qMax(widths.at(c), int(f.AsString().size()) + 2);
            }
        }
        if (at >= 0)
            data.MoveTo(at);
    }
    for (int c = 0; c < fields.size(); ++c) {
        const TField &f = data.Fields(fields.at(c));
        if (isNumber(f) && f.DataType != ColumnType::AutoId)
            book.writeNumber(row, c, sums.at(c), book.style(sum));
        else
            book.writeBlank(row, c, book.style(sum));
        book.setColumnWidth(c, qMin(60, widths.at(c)));
    }
    return book.close(error);
}

} // namespace DataSetExport
