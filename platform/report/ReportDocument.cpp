/*
 * Looks up, adds and removes the parts of a report design held in memory, and turns paper and
 * alignment settings into sizes and names. Lookups walk pages, then bands, then objects, and
 * compare names without regard to case, so the first match in that order wins. The pointers handed
 * out point into the document's own lists and hold only until those lists change. Band types and
 * their written names share one table, read in both directions.
 */
#include "ReportDocument.h"

namespace {

struct BandName
{
    ReportBand::Type type;
    const char *name;
};

// Both typeName and typeFromName read this table, so a band type without a row here would get an
// empty name and could not be read back.
const BandName bandNames[] = {
    {ReportBand::Type::ReportTitle, "reportTitle"},
    {ReportBand::Type::PageHeader, "pageHeader"},
    {ReportBand::Type::Header, "header"},
    {ReportBand::Type::GroupHeader, "groupHeader"},
    {ReportBand::Type::MasterData, "masterData"},
    {ReportBand::Type::DetailData, "detailData"},
    {ReportBand::Type::GroupFooter, "groupFooter"},
    {ReportBand::Type::Footer, "footer"},
    {ReportBand::Type::ReportSummary, "reportSummary"},
    {ReportBand::Type::PageFooter, "pageFooter"},
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ReportObject::alignName(Align align)
{
    switch (align) {
    case Align::Right: return u"right"_s;
    case Align::Center: return u"center"_s;
    case Align::Left: break;
    }
    return u"left"_s;
}

// An unknown or empty name gives Left, the same default that alignName falls back to.
ReportObject::Align ReportObject::alignFromName(const QString &name)
{
    if (sameName(name, u"right"_s))
        return Align::Right;
    if (sameName(name, u"center"_s) || sameName(name, u"centre"_s))
        return Align::Center;
    return Align::Left;
}

QString ReportBand::typeName(Type type)
{
    for (const BandName &b : bandNames)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

// When the name is unknown, *type keeps the value the caller put there; type itself must not be
// null.
bool ReportBand::typeFromName(const QString &name, Type *type)
{
    for (const BandName &b : bandNames) {
        if (sameName(name, QLatin1StringView(b.name))) {
            *type = b.type;
            return true;
        }
    }
    return false;
}

// Paper names match in any case, and an unknown one is measured as A4. Landscape swaps the sides:
// A4 becomes 297 x 210.
QSizeF ReportPage::paperSizeMm() const
{
    QSizeF s(210, 297);
    const QString p = paper.toUpper();
    if (p == "A5"_L1)
        s = QSizeF(148, 210);
    else if (p == "A3"_L1)
        s = QSizeF(297, 420);
    else if (p == "LETTER"_L1)
        s = QSizeF(215.9, 279.4);
    else if (p == "LEGAL"_L1)
        s = QSizeF(215.9, 355.6);
    return landscape ? s.transposed() : s;
}

QSizeF ReportPage::pageSizePx() const
{
    return paperSizeMm() * ReportDocument::PxPerMm;
}

// The width is taken after the landscape turn. A4 portrait with 10 mm side margins leaves 190 mm,
// about 718 pixels; landscape leaves 277 mm, about 1047.
double ReportPage::usableWidthPx() const
{
    return (paperSizeMm().width() - margins.left() - margins.right()) * ReportDocument::PxPerMm;
}

ReportDocument ReportDocument::blank()
{
    ReportDocument d;
    d.pages.append(ReportPage());
    return d;
}

// A missing variable and one set to an empty text both give an empty string.
QString ReportDocument::variable(const QString &name) const
{
    for (const auto &v : variables)
        if (sameName(v.first, name))
            return v.second;
    return {};
}

// An existing variable keeps its place and its first spelling; only its value changes. A new one
// goes to the end.
void ReportDocument::setVariable(const QString &name, const QString &value)
{
    for (auto &v : variables) {
        if (sameName(v.first, name)) {
            v.second = value;
            return;
        }
    }
    variables.append({name, value});
}

const ReportStyle *ReportDocument::style(const QString &name) const
{
    for (const ReportStyle &s : styles)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

ReportBand *ReportDocument::band(const QString &name)
{
    for (ReportPage &p : pages)
        for (ReportBand &b : p.bands)
            if (sameName(b.name, name))
                return &b;
    return nullptr;
}

// Objects placed directly on a page are found too, with a null owner. When nothing is found,
// *owner is left untouched.
ReportObject *ReportDocument::object(const QString &name, ReportBand **owner)
{
    for (ReportPage &p : pages) {
        for (ReportBand &b : p.bands) {
            for (ReportObject &o : b.objects) {
                if (sameName(o.name, name)) {
                    if (owner)
                        *owner = &b;
                    return &o;
                }
            }
        }
        for (ReportObject &o : p.objects) {
            if (sameName(o.name, name)) {
                if (owner)
                    *owner = nullptr;
                return &o;
            }
        }
    }
    return nullptr;
}

const ReportObject *ReportDocument::object(const QString &name) const
{
    return const_cast<ReportDocument *>(this)->object(name);
}

// The band's objects go with it, as the band holds them by value. The loop is left right after the
// removal, so the shifted indexes are not used.
bool ReportDocument::removeBand(const QString &name)
{
    for (ReportPage &p : pages) {
        for (qsizetype i = 0; i < p.bands.size(); ++i) {
            if (sameName(p.bands[i].name, name)) {
                p.bands.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

bool ReportDocument::removeObject(const QString &name)
{
    for (ReportPage &p : pages) {
        for (ReportBand &b : p.bands) {
            for (qsizetype i = 0; i < b.objects.size(); ++i) {
                if (sameName(b.objects[i].name, name)) {
                    b.objects.removeAt(i);
                    return true;
                }
            }
        }
        for (qsizetype i = 0; i < p.objects.size(); ++i) {
            if (sameName(p.objects[i].name, name)) {
                p.objects.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

// Page and band names count as taken too. With "Memo1", "MEMO2" and "Memo4" in use, the prefix
// "Memo" gives "Memo3": gaps are filled and case does not matter.
QString ReportDocument::freeName(const QString &prefix) const
{
    const QStringList names = objectNames();
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

QStringList ReportDocument::objectNames() const
{
    QStringList names;
    for (const ReportPage &p : pages) {
        names << p.name;
        for (const ReportBand &b : p.bands) {
            names << b.name;
            for (const ReportObject &o : b.objects)
                names << o.name;
        }
        for (const ReportObject &o : p.objects)
            names << o.name;
    }
    return names;
}
