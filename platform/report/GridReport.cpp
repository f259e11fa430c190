/*
 * Turns a list of grid columns into an A4 portrait report definition. The build function fills the
 * first page of a blank document with page header, column header, data and page footer bands, then
 * returns the document. The memo and band helpers set common values, which build then adjusts per
 * object.
 */
#include "GridReport.h"

using namespace Qt::StringLiterals;

namespace GridReport {

namespace {

ReportObject memo(const QString &name, double x, double w, double h, const QString &text)
{
    ReportObject o;
    o.name = name;
    o.x = x;
    o.w = w;
    o.h = h;
    o.text = text;
    o.font = u"Arial"_s;
    o.fontSize = 9;
    return o;
}

ReportBand band(const QString &name, ReportBand::Type type, double height)
{
    ReportBand b;
    b.name = name;
    b.type = type;
    b.height = height;
    return b;
}

} // namespace

ReportDocument build(const QList<Column> &columns)
{
    ReportDocument doc = ReportDocument::blank();
    // A reference into doc, so the settings below change the document itself; first() needs
    // blank() to supply at least one page.
    ReportPage &page = doc.pages.first();
    page.paper = u"A4"_s;
    page.landscape = false;
    page.margins = QMarginsF(12.7, 13.5, 12.7, 12.7);
    const double usable = page.usableWidthPx();

    ReportBand title = band(u"PageHeader1"_s, ReportBand::Type::PageHeader, 44);
    ReportObject heading = memo(u"Baslik"_s, 0, usable * 0.7, 26, u"[Baslik]"_s);
    heading.fontSize = 14;
    heading.bold = true;
    title.objects << heading;
    ReportObject printed = memo(u"Basildi"_s, usable * 0.7, usable * 0.3, 16, u"[DATE] [TIME]"_s);
    printed.align = ReportObject::Align::Right;
    title.objects << printed;

    ReportBand header = band(u"Header1"_s, ReportBand::Type::Header, 20);
    header.reprintOnNewPage = true;
    ReportBand data = band(u"MasterData1"_s, ReportBand::Type::MasterData, 18);
    data.dataset = u"frDB"_s;

    // Widths below 1 count as 1 here and in the shares below, so the shares fill the usable width:
    // 100, 300 and 0 total 401, and the last column gets 1/401.
    double total = 0;
    for (const Column &c : columns)
        total += qMax(1, c.width);
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        const double w = total > 0 ? usable * qMax(1, c.width) / total : 0;
        // Caption H1 and cell D1 belong to the first column and share x and w, which keeps them
        // aligned.
        ReportObject h = memo(u"H%1"_s.arg(i + 1), x, w, 18, c.caption);
        h.bold = true;
        h.frame = u"ltrb"_s;
        h.fill = QColor(0xE0, 0xE0, 0xE0);
        ReportObject d = memo(u"D%1"_s.arg(i + 1), x, w, 16, u"["_s + c.field + u"]"_s);
        d.frame = u"lrb"_s;
        if (c.number) {
            d.align = ReportObject::Align::Right;
            d.format = u"#,##0.00"_s;
        }
        header.objects << h;
        data.objects << d;
        x += w;
    }

    ReportBand footer = band(u"PageFooter1"_s, ReportBand::Type::PageFooter, 20);
    footer.objects << memo(u"Kullanici"_s, 0, usable / 2, 16, u"[Kullanici]"_s);
    ReportObject pages =
        memo(u"Sayfa"_s, usable / 2, usable / 2, 16, u"Sayfa [PAGE#] / [TOTALPAGES#]"_s);
    pages.align = ReportObject::Align::Right;
    footer.objects << pages;

    // The bands are copied here, replacing the page's list, so their objects must be added before
    // this.
    page.bands = {title, header, data, footer};
    return doc;
}

} // namespace GridReport
