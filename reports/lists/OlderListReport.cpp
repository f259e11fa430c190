/*
 * Places a list format's columns as memos directly on the page, not inside bands, at the fixed
 * heights below. programTemplate supplies the document; layout then fills its named objects,
 * scales the columns and adds for each a caption, a cell and, where asked, totals. Group fields
 * and columns are written without a dataset name, unlike in ListReportBuilder, whose memo and
 * Inputs are reused here.
 */
#include "OlderListReport.h"

#include <cfenv>
#include <cmath>
#include <QFileInfo>

#include "fs/ProgramFolder.h"
#include "report/ReportXml.h"

using namespace Qt::StringLiterals;

namespace OlderListReport {

namespace {

// The heights on the page that the template's bands cover.
constexpr double CaptionTop = 105, DataTop = 150, TotalTop = 200, GroupTotalTop = 350;

// The name stays empty until place gives the memo a free one.
ReportObject olderMemo(double x, double y, double w, double h, const QString &text, double fontSize)
{
    ReportObject o = ListReportBuilder::memo(QString(), x, y, w, h, text);
    o.fontSize = fontSize;
    return o;
}

// Puts the value in as it stands, so the caller brings any quotes: "###.##" and "TUTAR" in double
// quotes give [FORMATFLOAT('###.##',"TUTAR")].
QString formatted(const QString &format, const QString &value)
{
    return u"[FORMATFLOAT('"_s + format + u"',"_s + value + u")]"_s;
}

} // namespace

ReportDocument programTemplate(const ReportDocument &current)
{
    const QString path = ProgramFolder::resolve(u"FRF\\Sablon.FRF"_s);
    QString error;
    ReportDocument d;
    if (QFileInfo::exists(path) && ReportXml::load(path, &d, &error))
        return d;
    // Reached both for a missing file and for one that does not load; the latter is overwritten
    // with the current template.
    ProgramFolder::ensureFolder(u"FRF"_s);
    ReportXml::save(current, path, &error);
    if (ReportXml::load(path, &d, &error))
        return d;
    return current;
}

int columnWidth(int characters, double factor)
{
    // nearbyint follows the thread's rounding mode, so the mode is set for this one call and then
    // put back. With a factor of 2.5, 5 characters give 12.5 and become 12, while 7 give 17.5 and
    // become 18; std::round would make the first 13.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double w = std::nearbyint(characters * factor);
    std::fesetround(mode);
    return int(w);
}

void layout(ReportDocument &d, const ListFormat &format, const ListReportBuilder::Inputs &inputs)
{
    if (d.pages.isEmpty())
        d.pages.append(ReportPage());
    ReportPage &page = d.pages.first();
    const QString group = format.groupField;
    if (!group.isEmpty()) {
        if (ReportBand *header = d.band(u"GH"_s))
            header->condition = u"["_s + group + u"]"_s;
        if (ReportObject *value = d.object(u"GHM"_s))
            value->text = group + u" : ["_s + group + u"]"_s;
    } else {
        // Without a group the band stays in the document with no height, and only its memos are
        // removed.
        if (ReportBand *header = d.band(u"GH"_s))
            header->height = 0;
        d.removeObject(u"GHM"_s);
        d.removeObject(u"GFM"_s);
    }

    const int last = format.lastColumn();
    const int total = format.totalWidth();
    if (total > 139)
        page.landscape = true;
    // A format without usable columns gives a factor of 0 instead of a division by zero, and no
    // error is thrown. Widths 10, 20 and 40 give (755 - 6) / 70 = 10.7, so the columns are 107,
    // 214 and 428 pixels wide and end at 755.
    const double factor =
        total > 0 ? ((total < 140 ? PortraitWidth : LandscapeWidth) - 3.0 * last) / total : 0;

    const auto fill = [&](const QString &name, const QString &text) {
        if (ReportObject *o = d.object(name))
            o->text = text;
    };
    fill(u"Baslik"_s, format.title);
    fill(u"Yetkili"_s, u"Yetkili:"_s + inputs.userCode);
    if (!inputs.conditions.isEmpty())
        fill(u"Kosullar"_s, inputs.conditions);
    fill(u"Unvan1"_s, inputs.companyTitle);

    const double size = inputs.fontSize > 0 ? inputs.fontSize : 8;
    // By value, so the total memo can be changed and placed a second time for the group.
    const auto place = [&](ReportObject o) {
        o.name = d.freeName(u"Memo"_s);
        page.objects << o;
    };
    double x = 0;
    for (int i = 0; i <= last; ++i) {
        // A copy, because the field name may be rewritten below while the format itself is const.
        ListFormatColumn c = format.columns.at(i);
        if (c.field.isEmpty())
            continue;
        const QString quoted = u"\""_s + c.field + u"\""_s;
        const int w = columnWidth(c.width, factor);
        const auto align = c.rightAligned ? ReportObject::Align::Right : ReportObject::Align::Left;
        // The format is used only when the callback is set and reports a floating-point field;
        // otherwise the value is shown unformatted.
        const bool formatFloat =
            !c.format.isEmpty() && inputs.fieldKind && inputs.fieldKind(c.field) == 'F';

        ReportObject caption = olderMemo(x, CaptionTop, w, 16, c.caption, size);
        caption.bold = true;
        caption.frame = u"b"_s;
        place(caption);

        ReportObject cell = olderMemo(x, DataTop, w, 15, QString(), size);
        if (c.field == "#"_L1)
            c.field = u"LINE#"_s;
        else
            cell.text = formatFloat ? formatted(c.format, quoted) : u"["_s + quoted + u"]"_s;
        cell.align = align;
        place(cell);

        // The older host's memo format has no effect on what a total shows: a sum that is
        // not formatted through FORMATFLOAT shows as it is.
        if (c.sum) {
            ReportObject sum =
                olderMemo(x, TotalTop, w, 16,
                          formatFloat ? formatted(c.format, u"SUM("_s + quoted + u")"_s)
                                      : u"[SUM("_s + quoted + u")]"_s,
                          size);
            sum.bold = true;
            sum.align = align;
            place(sum);
            // The group total reuses the memo of the column total, moved down to the group height,
            // with the field name written without quotes.
            if (!group.isEmpty()) {
                sum.text = formatFloat ? formatted(c.format, u"SUM("_s + c.field + u")"_s)
                                       : u"[SUM("_s + c.field + u")]"_s;
                sum.y = GroupTotalTop;
                place(sum);
            }
        }
        x += w + 3;
    }
}

} // namespace OlderListReport
