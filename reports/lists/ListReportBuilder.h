#pragma once
#include <functional>
#include <QString>

#include "ListFormat.h"
#include "report/ReportDocument.h"

// Builds a designed report from a list format: the built-in template (FR3\Sablon.FR3 when
// the program folder has one) with the title, a header cell, a data cell and, for summed
// columns, a total cell per column, scaled to the page's width.
namespace ListReportBuilder {

// The built-in template: Page1 (A4 portrait, 10 mm), ReportTitle1 with Memo1 and Unvan1,
// PageHeader1 with Kosullar and the date and time, GroupHeader1 with GMemo, Header1,
// MasterData1 on frDB with Memo4, Footer1, GroupFooter1, PageFooter1 with the page number
// and Yetkili.
ReportDocument builtInTemplate();

// The template of the program folder: FR3\Sablon.FR3, written from the built-in one when
// missing; the built-in one when the file cannot be read.
ReportDocument programTemplate();

struct Inputs
{
    QString userCode;
    QString companyTitle;
    QString conditions;  // empty: Kosullar keeps its designed text
    double fontSize = 0; // the older host's memos ("Fast Report"/"Bilgi Font Size"); 0: 8
    // The kind of a field of frDB: 'F' floating point, 'D' date-time, 0 other or missing.
    std::function<char(const QString &field)> fieldKind;
};

// A memo of the list reports: its place and size in pixels, its text, font size 8.
ReportObject memo(const QString &name, double x, double y, double w, double h,
                  const QString &text = QString());

// Lays the format out on the template. Throws DbError when the format has no column.
void layout(ReportDocument &document, const ListFormat &format, const Inputs &inputs);

} // namespace ListReportBuilder
