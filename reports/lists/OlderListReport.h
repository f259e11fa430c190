#pragma once
#include "ListFormat.h"
#include "ListReportBuilder.h"
#include "report/ReportDocument.h"

// Lays a list format out as a report of the older generation (the older host's own list
// report): memos placed on the page of the template FRF\Sablon.FRF at the heights of its
// bands (column captions at 105, data at 150, totals at 200, group totals at 350), in the
// older designs' expression syntax. The template's bands decide which height is header,
// data, summary and group footer; its named objects are filled, those it lacks are skipped.
namespace OlderListReport {

// Page widths the columns are scaled to: portrait up to 139 characters, landscape beyond.
constexpr double PortraitWidth = 755;
constexpr double LandscapeWidth = 1060;

// FRF\Sablon.FRF; when it is missing or unreadable, `current` is saved as the template and
// used (a failure to save it is left alone).
ReportDocument programTemplate(const ReportDocument &current);

// The column width of a format entry: its characters times the factor, a half to the even
// neighbour.
int columnWidth(int characters, double factor);

// Fills the template's objects and places the column memos. fieldKind tells the floating-
// point fields ('F') whose format is written through FORMATFLOAT.
void layout(ReportDocument &document, const ListFormat &format,
            const ListReportBuilder::Inputs &inputs);

} // namespace OlderListReport
