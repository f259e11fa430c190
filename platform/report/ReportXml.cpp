/*
 * Reads and writes report designs as XML and turns designs of generation 2.5 into generation 4.
 * Reading goes down from fromXml() through readPage() and readBand() to readObject(), all moving
 * one shared stream reader, where each reader must leave it at the end of its own element. toXml()
 * and writeObject() mirror this and mostly leave out values that are unset, so an attribute added
 * on one side needs its partner on the other. A document is handed to the caller only after the
 * whole text was read without error.
 */
#include "ReportXml.h"

#include <algorithm>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Up to ten significant digits without trailing zeros, so 12.5 stays "12.5" and a sum like 0.1 +
// 0.2 is written as "0.3".
QString number(double v)
{
    return QString::number(v, 'g', 10);
}

// Only "1" and "true" in any case count as set; a missing attribute or any other text is false.
bool flag(const QXmlStreamAttributes &a, QLatin1StringView name)
{
    const QString v = a.value(name).toString();
    return v == "1"_L1 || v.compare("true"_L1, Qt::CaseInsensitive) == 0;
}

// A missing attribute and one that is no number both give the fallback, so a bad number in the
// file does not stop the reading.
double real(const QXmlStreamAttributes &a, QLatin1StringView name, double fallback = 0)
{
    bool ok = false;
    const double v = a.value(name).toDouble(&ok);
    return ok ? v : fallback;
}

// A missing attribute gives an invalid colour, which stands for "not set"; the writers test
// isValid() and leave such a colour out again.
QColor colour(const QXmlStreamAttributes &a, QLatin1StringView name)
{
    const QString v = a.value(name).toString();
    return v.isEmpty() ? QColor() : QColor(v);
}

// Opaque colours become #RRGGBB, others #AARRGGBB with the alpha in front: red at alpha 128 is
// "#80FF0000". QColor reads both forms back.
QString colourText(const QColor &c)
{
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

// Reads one object with the reader on its start tag and leaves it on the end tag. False with an
// empty *error means that the XML itself is broken; fromXml() then builds the message from the
// reader.
bool readObject(QXmlStreamReader &xml, ReportObject *o, QString *error)
{
    // The attributes are copied because readElementText() below moves the reader on, after which
    // they are no longer to be had from it.
    const QXmlStreamAttributes a = xml.attributes();
    const auto tag = xml.name();
    if (tag == "memo"_L1)
        o->kind = ReportObject::Kind::Memo;
    else if (tag == "picture"_L1)
        o->kind = ReportObject::Kind::Picture;
    else if (tag == "line"_L1)
        o->kind = ReportObject::Kind::Line;
    else {
        *error = u"Tanınmayan rapor nesnesi: %1"_s.arg(tag.toString());
        return false;
    }
    o->name = a.value("name"_L1).toString();
    o->x = real(a, "x"_L1);
    o->y = real(a, "y"_L1);
    o->w = real(a, "w"_L1);
    o->h = real(a, "h"_L1);
    o->style = a.value("style"_L1).toString();
    o->font = a.value("font"_L1).toString();
    o->fontSize = real(a, "size"_L1);
    o->bold = flag(a, "bold"_L1);
    o->italic = flag(a, "italic"_L1);
    o->color = colour(a, "color"_L1);
    o->fill = colour(a, "fill"_L1);
    o->align = ReportObject::alignFromName(a.value("align"_L1).toString());
    o->wordWrap = flag(a, "wordWrap"_L1);
    o->format = a.value("format"_L1).toString();
    o->hideZeros = flag(a, "hideZeros"_L1);
    o->frame = a.value("frame"_L1).toString();
    const QString src = a.value("src"_L1).toString();
    const QString body = xml.readElementText();
    // A picture keeps its source in `text` and its bytes as base64 in the element's body, trimmed
    // of the white space around it. For the other kinds the body is the text itself, and its white
    // space is kept.
    if (o->kind == ReportObject::Kind::Picture) {
        o->text = src;
        if (!body.trimmed().isEmpty())
            o->imageData = QByteArray::fromBase64(body.trimmed().toLatin1());
    } else {
        o->text = body;
    }
    return !xml.hasError();
}

bool readBand(QXmlStreamReader &xml, ReportBand *b, QString *error)
{
    const QXmlStreamAttributes a = xml.attributes();
    b->name = a.value("name"_L1).toString();
    const QString type = a.value("type"_L1).toString();
    // An unknown band type ends the whole reading instead of falling back to some default type.
    if (!ReportBand::typeFromName(type, &b->type)) {
        *error = u"%1 bandının türü tanınmıyor: %2"_s.arg(b->name, type);
        return false;
    }
    b->height = real(a, "height"_L1);
    b->dataset = a.value("dataset"_L1).toString();
    b->condition = a.value("condition"_L1).toString();
    b->highlight = a.value("highlight"_L1).toString();
    b->highlightColor = colour(a, "highlightColor"_L1);
    b->reprintOnNewPage = flag(a, "reprint"_L1);
    b->top = real(a, "top"_L1);
    // The loop ends at the band's end tag, but also on broken XML. The true below therefore does
    // not vouch for the XML; fromXml() asks hasError() once at the end.
    while (xml.readNextStartElement()) {
        ReportObject o;
        if (!readObject(xml, &o, error))
            return false;
        b->objects.append(o);
    }
    return true;
}

bool readPage(QXmlStreamReader &xml, ReportPage *p, QString *error)
{
    const QXmlStreamAttributes a = xml.attributes();
    p->name = a.value("name"_L1).toString();
    // Without the attribute the page keeps the paper that ReportPage starts with.
    if (a.hasAttribute("paper"_L1))
        p->paper = a.value("paper"_L1).toString();
    p->landscape = a.value("orientation"_L1).compare("landscape"_L1, Qt::CaseInsensitive) == 0;
    // The order is left, top, right, bottom, as toXml() writes it. Unless there are exactly four
    // parts the page's initial margins stay; a part that is no number counts as 0.
    const QStringList m = a.value("margins"_L1).toString().split(QLatin1Char(','));
    if (m.size() == 4)
        p->margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    while (xml.readNextStartElement()) {
        if (xml.name() == "band"_L1) {
            ReportBand b;
            if (!readBand(xml, &b, error))
                return false;
            p->bands.append(b);
        } else {
            // Whatever is not a band must be an object placed straight on the page, and an unknown
            // tag is refused by readObject().
            ReportObject o;
            if (!readObject(xml, &o, error))
                return false;
            p->objects.append(o);
        }
    }
    return true;
}

// The counterpart of readObject(). Flags that are off, empty texts and invalid colours are not
// written, since their absence reads back as the same value.
void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    switch (o.kind) {
    case ReportObject::Kind::Memo: w.writeStartElement(u"memo"_s); break;
    case ReportObject::Kind::Picture: w.writeStartElement(u"picture"_s); break;
    case ReportObject::Kind::Line: w.writeStartElement(u"line"_s); break;
    }
    w.writeAttribute(u"name"_s, o.name);
    w.writeAttribute(u"x"_s, number(o.x));
    w.writeAttribute(u"y"_s, number(o.y));
    w.writeAttribute(u"w"_s, number(o.w));
    w.writeAttribute(u"h"_s, number(o.h));
    if (!o.style.isEmpty())
        w.writeAttribute(u"style"_s, o.style);
    if (!o.font.isEmpty())
        w.writeAttribute(u"font"_s, o.font);
    if (o.fontSize > 0)
        w.writeAttribute(u"size"_s, number(o.fontSize));
    if (o.bold)
        w.writeAttribute(u"bold"_s, u"1"_s);
    if (o.italic)
        w.writeAttribute(u"italic"_s, u"1"_s);
    if (o.color.isValid())
        w.writeAttribute(u"color"_s, colourText(o.color));
    if (o.fill.isValid())
        w.writeAttribute(u"fill"_s, colourText(o.fill));
    if (o.align != ReportObject::Align::Left)
        w.writeAttribute(u"align"_s, ReportObject::alignName(o.align));
    if (o.wordWrap)
        w.writeAttribute(u"wordWrap"_s, u"1"_s);
    if (!o.format.isEmpty())
        w.writeAttribute(u"format"_s, o.format);
    if (o.hideZeros)
        w.writeAttribute(u"hideZeros"_s, u"1"_s);
    if (!o.frame.isEmpty())
        w.writeAttribute(u"frame"_s, o.frame);
    if (o.kind == ReportObject::Kind::Picture) {
        if (!o.text.isEmpty())
            w.writeAttribute(u"src"_s, o.text);
        if (!o.imageData.isEmpty())
            w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
    } else if (!o.text.isEmpty()) {
        w.writeCharacters(o.text);
    }
    w.writeEndElement();
}

} // namespace

namespace ReportXml {

bool fromXml(const QByteArray &bytes, ReportDocument *document, QString *error)
{
    // The helpers report into `why`, so they may write through their error pointer unchecked even
    // when the caller passed none. An empty `why` also means "no error yet" and keeps the loop
    // going.
    QString why;
    ReportDocument d;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != "omkreport"_L1) {
        why = u"Rapor tasarımı değil (omkreport bulunamadı)"_s;
    } else {
        const QXmlStreamAttributes a = xml.attributes();
        if (a.hasAttribute("version"_L1))
            d.version = a.value("version"_L1).toString();
        if (a.hasAttribute("generation"_L1))
            d.generation = a.value("generation"_L1).toString();
        while (why.isEmpty() && xml.readNextStartElement()) {
            if (xml.name() == "variables"_L1) {
                while (xml.readNextStartElement()) {
                    // The name has to be taken before readElementText() leaves the start tag. The
                    // tag of the child is not checked: every child of <variables> is a variable.
                    const QString name = xml.attributes().value("name"_L1).toString();
                    d.variables.append({name, xml.readElementText()});
                }
            } else if (xml.name() == "styles"_L1) {
                while (xml.readNextStartElement()) {
                    const QXmlStreamAttributes s = xml.attributes();
                    ReportStyle st;
                    st.name = s.value("name"_L1).toString();
                    st.font = s.value("font"_L1).toString();
                    st.size = real(s, "size"_L1);
                    st.bold = flag(s, "bold"_L1);
                    st.italic = flag(s, "italic"_L1);
                    st.color = colour(s, "color"_L1);
                    st.fill = colour(s, "fill"_L1);
                    d.styles.append(st);
                    // Moves on to the end tag of this style. Without it the next
                    // readNextStartElement() would meet that end tag, return false and end the
                    // loop after the first style.
                    xml.skipCurrentElement();
                }
            } else if (xml.name() == "page"_L1) {
                ReportPage p;
                if (readPage(xml, &p, &why))
                    d.pages.append(p);
            } else {
                // Unknown elements at this level are passed over, unlike those inside pages and
                // bands. They are not kept, so saving the document again drops them.
                xml.skipCurrentElement();
            }
        }
    }
    // Covers broken XML met at any depth. It is asked only when no reader gave a reason, so the
    // more exact message wins.
    if (why.isEmpty() && xml.hasError())
        why = u"Rapor tasarımı okunamadı: %1 (satır %2)"_s.arg(xml.errorString())
                  .arg(xml.lineNumber());
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    *document = d;
    return true;
}

QByteArray toXml(const ReportDocument &d)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(u"omkreport"_s);
    w.writeAttribute(u"version"_s, d.version);
    w.writeAttribute(u"generation"_s, d.generation);
    if (!d.variables.isEmpty()) {
        w.writeStartElement(u"variables"_s);
        for (const auto &v : d.variables) {
            w.writeStartElement(u"var"_s);
            w.writeAttribute(u"name"_s, v.first);
            w.writeCharacters(v.second);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!d.styles.isEmpty()) {
        w.writeStartElement(u"styles"_s);
        for (const ReportStyle &s : d.styles) {
            // An empty element still takes attributes until the next element is written, and it
            // needs no writeEndElement().
            w.writeEmptyElement(u"style"_s);
            w.writeAttribute(u"name"_s, s.name);
            if (!s.font.isEmpty())
                w.writeAttribute(u"font"_s, s.font);
            if (s.size > 0)
                w.writeAttribute(u"size"_s, number(s.size));
            if (s.bold)
                w.writeAttribute(u"bold"_s, u"1"_s);
            if (s.italic)
                w.writeAttribute(u"italic"_s, u"1"_s);
            if (s.color.isValid())
                w.writeAttribute(u"color"_s, colourText(s.color));
            if (s.fill.isValid())
                w.writeAttribute(u"fill"_s, colourText(s.fill));
        }
        w.writeEndElement();
    }
    for (const ReportPage &p : d.pages) {
        w.writeStartElement(u"page"_s);
        w.writeAttribute(u"name"_s, p.name);
        w.writeAttribute(u"paper"_s, p.paper);
        w.writeAttribute(u"orientation"_s, p.landscape ? u"landscape"_s : u"portrait"_s);
        w.writeAttribute(u"margins"_s, u"%1,%2,%3,%4"_s.arg(
                                           number(p.margins.left()), number(p.margins.top()),
                                           number(p.margins.right()), number(p.margins.bottom())));
        // Bands come before the page's own objects. The document holds them in two lists, so their
        // mixed order in a file that was read is not kept.
        for (const ReportBand &b : p.bands) {
            w.writeStartElement(u"band"_s);
            w.writeAttribute(u"name"_s, b.name);
            w.writeAttribute(u"type"_s, ReportBand::typeName(b.type));
            w.writeAttribute(u"height"_s, number(b.height));
            if (!b.dataset.isEmpty())
                w.writeAttribute(u"dataset"_s, b.dataset);
            if (!b.condition.isEmpty())
                w.writeAttribute(u"condition"_s, b.condition);
            if (!b.highlight.isEmpty())
                w.writeAttribute(u"highlight"_s, b.highlight);
            if (b.highlightColor.isValid())
                w.writeAttribute(u"highlightColor"_s, colourText(b.highlightColor));
            if (b.reprintOnNewPage)
                w.writeAttribute(u"reprint"_s, u"1"_s);
            // Only generation 2.5 places bands by a top. After convertGeneration25() the tops are
            // zero and the attribute is left out.
            if (d.generation == "2.5"_L1)
                w.writeAttribute(u"top"_s, number(b.top));
            for (const ReportObject &o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        for (const ReportObject &o : p.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool load(const QString &path, ReportDocument *document, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"Rapor dosyası açılamadı: %1"_s.arg(path);
        return false;
    }
    return fromXml(f.readAll(), document, error);
}

bool save(const ReportDocument &document, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). If any of the
    // three steps fails, the former file stays as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toXml(document)) < 0 || !f.commit()) {
        if (error)
            *error = u"Rapor dosyası yazılamadı: %1"_s.arg(path);
        return false;
    }
    return true;
}

void convertGeneration25(ReportDocument *document)
{
    // The generation guards against a second run. With the tops already zeroed, objects left on
    // the page could fall into a band by mistake.
    if (document->generation != "2.5"_L1)
        return;
    for (ReportPage &p : document->pages) {
        // Objects written inside a band are placed on the page too in that generation.
        for (ReportBand &b : p.bands)
            for (ReportObject &o : b.objects)
                o.y -= b.top;
        // Objects placed on the page go to the first band whose span holds their y. This comes
        // after the loop above, or the moved objects would have the band's top taken off twice.
        QList<ReportObject> left;
        for (ReportObject o : p.objects) {
            ReportBand *home = nullptr;
            for (ReportBand &b : p.bands) {
                // The span includes its top and excludes its end, so bands that touch do not
                // compete. For a band at 100 with height 20, an object at 105 moves in with y 5,
                // while one at 120 belongs to the band starting there.
                if (o.y >= b.top && o.y < b.top + b.height) {
                    home = &b;
                    break;
                }
            }
            if (!home) {
                // An object outside all bands stays on the page with its page position.
                left.append(o);
                continue;
            }
            o.y -= home->top;
            home->objects.append(o);
        }
        p.objects = left;
        // The tops are cleared last, since the search above needs them.
        for (ReportBand &b : p.bands)
            b.top = 0;
    }
    document->generation = u"4"_s;
}

bool convertFile(const QString &from, const QString &to, QString *error)
{
    ReportDocument d;
    // When loading fails nothing is written. The source is read whole and closed again before
    // save() opens its target, which is why both paths may be the same.
    if (!load(from, &d, error))
        return false;
    convertGeneration25(&d);
    return save(d, to, error);
}

} // namespace ReportXml
