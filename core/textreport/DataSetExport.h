#pragma once
#include <QDateTime>
#include <QString>

class TDDSet;

// A dataset written out for other programs: as an XML rowset (the schema of the fields, then
// one "z:row" element per row with a field's value as an attribute, null fields left out)
// and as an Excel workbook of its visible fields under a standard heading.
namespace DataSetExport {

bool saveAsXml(TDDSet &data, const QString &path, QString *error = nullptr);

// Heading: A1 "Sarvona", A2 the company title, the date and the time in rows 1 and 2 of the
// last column, the title merged over row 3; column titles on row 5, the rows from row 6 and a
// row of sums of the number columns. The sheet is named after the title unless a sheet name
// is given.
bool exportVisibleFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                               const QString &path, const QDateTime &now, QString *error = nullptr,
                               const QString &sheetName = QString());

// How the older build's exporter lays a sheet out, where it differs from the above.
struct OlderLayout
{
    // The sheet's name; empty: the name Excel gives a new sheet.
    QString sheetName;
    // The small font of rows 1 and 2 and the heading's font of row 3 go over columns A to Z
    // whatever the number of fields; the date and time stand in the column of the field count.
    bool headingFontsToZ = false;
};
// Every field of the dataset, visible or not, under the heading of exportVisibleFieldsToXlsx
// (the title may be empty: row 3 then stays blank), with the columns at Excel's width.
bool exportAllFieldsToXlsx(TDDSet &data, const QString &title, const QString &companyTitle,
                           const QString &path, const QDateTime &now, const OlderLayout &layout,
                           QString *error = nullptr);

} // namespace DataSetExport
