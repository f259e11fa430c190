/*
 * Turns a parsed list format into a report document. A caller takes a template from
 * programTemplate, which falls back on builtInTemplate, and hands it to layout, which changes it
 * in place. The two sides meet only through object and band names such as "GMemo" or
 * "MasterData1": layout looks them up and fills what it finds, so renaming one in the template
 * silently drops its content. The column memos are appended to the bands left to right, with one
 * scale factor shared by captions, cells and totals.
 */
#include "ListReportBuilder.h"

#include <cmath>
#include <QFileInfo>

#include "db/DbError.h"
#include "fs/ProgramFolder.h"
#include "report/ReportXml.h"

using namespace Qt::StringLiterals;

namespace ListReportBuilder {

ReportObject memo(const QString &name, double x, double y, double w, double h, const QString &text)
{
    ReportObject o;
    o.name = name;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.text = text;
    o.fontSize = 8;
    return o;
}

namespace {

// Sets only kind, name and width; position and height keep the defaults of ReportObject.
ReportObject rule(const QString &name, double width)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.name = name;
    o.w = width;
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

// Gives the bare form, for KODU frDB."KODU". Callers add what their place needs: nothing for a
// group condition, square brackets in a memo, angle brackets inside SUM.
QString fieldExpression(const QString &field)
{
    return u"frDB.\""_s + field + u"\""_s;
}

// Decides whether a date-time field prints as a clock or as a day. A day word outweighs a clock
// word, so "DateTime" is no clock while "SAAT" is one. The comparison is case-sensitive.
bool namesClock(const QString &name)
{
    const bool clock =
        name.contains("TIME"_L1) || name.contains("Time"_L1) || name.contains("SAAT"_L1);
    const bool day =
        name.contains("Date"_L1) || name.contains("Tarih"_L1) || name.contains(u"Tarıh"_s);
    return clock && !day;
}

} // namespace

ReportDocument builtInTemplate()
{
    using T = ReportBand::Type;
    ReportDocument d = ReportDocument::blank();
    const auto style = [&](const QString &name, bool bold, const QColor &color,
                           const QColor &fill) {
        ReportStyle s;
        s.name = name;
        s.font = u"Arial"_s;
        s.size = name == "Title"_L1 ? 12 : 8;
        s.bold = bold;
        s.color = color;
        s.fill = fill;
        d.styles.append(s);
    };
    style(u"Title"_s, true, Qt::white, QColor(0, 0, 128));
    style(u"Header"_s, true, Qt::white, QColor(128, 0, 0));
    style(u"Group header"_s, true, Qt::black, QColor(220, 220, 220));
    style(u"Data"_s, false, Qt::black, QColor());
    style(u"Group footer"_s, true, Qt::black, QColor());
    style(u"Header line"_s, false, Qt::black, QColor());

    // blank() has to supply a page already, since first() needs a non-empty list.
    ReportPage &page = d.pages.first();
    page.name = u"Page1"_s;
    const double width = page.usableWidthPx();

    ReportBand title = band(u"ReportTitle1"_s, T::ReportTitle, 60);
    ReportObject heading = memo(u"Memo1"_s, 0, 34, width, 24);
    heading.style = u"Title"_s;
    heading.fontSize = 12;
    heading.align = ReportObject::Align::Center;
    title.objects << memo(u"Unvan1"_s, 0, 0, 400, 32) << heading;

    ReportBand pageHeader = band(u"PageHeader1"_s, T::PageHeader, 36);
    ReportObject date = memo(u"Memo2"_s, width - 160, 0, 80, 16, u"[Date]"_s);
    date.align = ReportObject::Align::Right;
    ReportObject time = memo(u"Memo3"_s, width - 80, 0, 80, 16, u"[Time]"_s);
    time.align = ReportObject::Align::Right;
    pageHeader.objects << date << time << memo(u"Kosullar"_s, 0, 18, width, 16);

    // The condition and the text of GMemo stay open here; layout sets them from the group field or
    // removes the band.
    ReportBand group = band(u"GroupHeader1"_s, T::GroupHeader, 18);
    ReportObject groupValue = memo(u"GMemo"_s, 0, 1, width, 16);
    groupValue.style = u"Group header"_s;
    groupValue.fill = QColor(220, 220, 220);
    group.objects << groupValue;

    // layout puts the column captions into this band, so reprinting it repeats them on a new page.
    ReportBand header = band(u"Header1"_s, T::Header, 18);
    header.reprintOnNewPage = true;

    ReportBand data = band(u"MasterData1"_s, T::MasterData, 17);
    data.dataset = u"frDB"_s;
    data.highlight = u"<Line#> mod 2"_s;
    ReportObject filler = memo(u"Memo4"_s, 0, 0, width, 17);
    filler.hideZeros = true;
    data.objects << filler;

    ReportBand groupFooter = band(u"GroupFooter1"_s, T::GroupFooter, 20);
    groupFooter.objects << rule(u"Line1"_s, width);
    ReportBand footer = band(u"Footer1"_s, T::Footer, 20);
    footer.objects << rule(u"Line2"_s, width);

    ReportBand pageFooter = band(u"PageFooter1"_s, T::PageFooter, 20);
    ReportObject number = memo(u"Memo5"_s, width - 120, 2, 120, 16, u"[Page#]"_s);
    number.align = ReportObject::Align::Right;
    pageFooter.objects << rule(u"Line3"_s, width) << memo(u"Yetkili"_s, 0, 2, 300, 16) << number;

    page.bands << title << pageHeader << header << group << data << groupFooter << footer
               << pageFooter;
    return d;
}

ReportDocument programTemplate()
{
    const QString path = ProgramFolder::resolve(u"FR3\\Sablon.FR3"_s);
    QString error;
    // Only a missing file is written; one that exists but cannot be loaded is left as it is. A
    // failed save needs no check of its own, because the load below then fails too and the
    // built-in template is returned.
    if (!QFileInfo::exists(path)) {
        ProgramFolder::ensureFolder(u"FR3"_s);
        ReportXml::save(builtInTemplate(), path, &error);
    }
    ReportDocument d;
    if (ReportXml::load(path, &d, &error))
        return d;
    // Built afresh rather than returning d, which a failed load may have filled in part.
    return builtInTemplate();
}

void layout(ReportDocument &d, const ListFormat &format, const Inputs &inputs)
{
    const QString group = format.groupField;
    if (!group.isEmpty()) {
        if (ReportBand *header = d.band(u"GroupHeader1"_s))
            header->condition = fieldExpression(group);
        if (ReportObject *value = d.object(u"GMemo"_s))
            value->text = u"["_s + fieldExpression(group) + u"]"_s;
    } else {
        // Both bands go together, and the group totals further down are skipped for the same empty
        // group field.
        d.removeBand(u"GroupHeader1"_s);
        d.removeBand(u"GroupFooter1"_s);
    }

    const int total = format.totalWidth();
    // A format without columns has nothing to scale to; say so instead of drawing nothing.
    if (total <= 0)
        throw DbError(u"Liste formatında alanları olan bir detay satırı yok"_s);
    // first() below needs a page to exist.
    if (d.pages.isEmpty())
        d.pages.append(ReportPage());
    ReportPage &page = d.pages.first();
    // Up to 139 characters stay portrait and 140 turn the page; the factor below switches its page
    // width at the same limit, so the two must change together.
    if (total > 139)
        page.landscape = true;
    // Pixels per character after taking off the 3-pixel gaps between columns. Widths 10, 20 and 40
    // give (718 - 6) / 70 = 10.17, so the columns become 102, 203 and 407 pixels wide, start at 0,
    // 105 and 311, and end at 718.
    const double k = ((total < 140 ? 718.0 : 1060.0) - 3.0 * format.lastColumn()) / total;

    if (ReportObject *title = d.object(u"Memo1"_s))
        title->text = format.title;
    if (ReportObject *user = d.object(u"Yetkili"_s))
        user->text = u"Yetkili:"_s + inputs.userCode;
    if (!inputs.conditions.isEmpty())
        if (ReportObject *conditions = d.object(u"Kosullar"_s))
            conditions->text = inputs.conditions;
    // A template without Unvan1 gets one in its title band, so that the lookup after this finds
    // it.
    if (!d.object(u"Unvan1"_s)) {
        if (ReportBand *title = d.band(u"ReportTitle1"_s))
            title->objects << memo(u"Unvan1"_s, 0, 0, 400, 32);
    }
    if (ReportObject *company = d.object(u"Unvan1"_s))
        company->text = u"Sarvona \n"_s + inputs.companyTitle;

    // Fetched after removeBand, because removing a band may move the others and leave earlier
    // pointers stale. A band the template lacks gives null, which place skips.
    ReportBand *header = d.band(u"Header1"_s);
    ReportBand *data = d.band(u"MasterData1"_s);
    ReportBand *footer = d.band(u"Footer1"_s);
    ReportBand *groupFooter = group.isEmpty() ? nullptr : d.band(u"GroupFooter1"_s);
    // An empty std::function would throw when called, so without the callback each field counts as
    // kind 0 and gets no number or date format.
    const auto kindOf = [&](const QString &field) {
        return inputs.fieldKind ? inputs.fieldKind(field) : char(0);
    };
    // Takes the object by value, so a caller can place it again after changing it. The name is
    // drawn just before the object joins the document, so that the next search for a free name
    // sees it.
    const auto place = [&](ReportBand *b, ReportObject o) {
        if (!b)
            return;
        o.name = d.freeName(u"Memo"_s);
        b->objects << o;
    };
    double x = 0;
    for (const ListFormatColumn &c : format.columns) {
        // Takes no space either, since totalWidth leaves out columns without a field.
        if (c.field.isEmpty())
            continue;
        const double w = std::round(c.width * k);
        const auto align = c.rightAligned ? ReportObject::Align::Right : ReportObject::Align::Left;
        ReportObject caption = memo(QString(), x, 1, w, 16, c.caption);
        caption.color = Qt::white;
        caption.fill = QColor(128, 0, 0);
        place(header, caption);

        const char kind = kindOf(c.field);
        // Only a floating-point field with a format gets one: "###,###.##" has a point and gives
        // two decimals, "###,###" gives none.
        QString numberFormat;
        if (!c.format.isEmpty() && kind == 'F')
            numberFormat = c.format.contains(QLatin1Char('.')) ? u"%2.2f"_s : u"%2.0f"_s;
        ReportObject cell = memo(QString(), x, 2, w, 15);
        // A "#" column keeps its caption and width, but its cell gets no field expression.
        if (c.field != "#"_L1)
            cell.text = u"["_s + fieldExpression(c.field) + u"]"_s;
        if (kind == 'D' && namesClock(c.field))
            cell.format = u"HH:MM"_s;
        else if (kind == 'D')
            cell.format = u"dd.mm.yyyy"_s;
        else
            cell.format = numberFormat;
        cell.align = align;
        place(data, cell);

        // The expression names MasterData1 as the band to sum over, so it depends on that band
        // name in the template.
        if (c.sum) {
            ReportObject sum = memo(QString(), x, 2, w, 16,
                                    u"[SUM(<"_s + fieldExpression(c.field) + u">,MasterData1)]"_s);
            sum.format = numberFormat;
            sum.align = align;
            place(footer, sum);
            if (groupFooter) {
                // Group totals show two decimals even where the format has no point and the footer
                // total shows none.
                sum.format = kind == 'F' && !c.format.isEmpty() ? u"%2.2f"_s : QString();
                place(groupFooter, sum);
            }
        }
        // The same 3 pixels that the scale factor took off for each gap.
        x += w + 3;
    }
}

} // namespace ListReportBuilder
