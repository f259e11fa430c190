/*
 * Writes a prepared report as readable text for comparison and as a binary stream that can be read
 * back. save puts the bytes of toBytes into a file, and load hands a file's content to fromBytes.
 * The stream carries no field names, so toBytes and fromBytes must name the same fields in the
 * same order.
 */
#include "PreparedReport.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>

namespace {

// QDataStream writes big-endian, so these letters are the file's first four bytes.
const quint32 magic = 0x4F4D4B50; // "OMKP"
// fromBytes accepts this number alone; a change to the streamed fields or their order needs a new
// one.
const quint16 formatVersion = 1;

QString px(double v)
{
    // One fixed decimal hides tiny differences in the calculation: 12.04 and 12.01 both give
    // "12.0".
    return QString::number(v, 'f', 1);
}

QString kindText(PreparedItem::Kind k)
{
    switch (k) {
    case PreparedItem::Kind::Line: return u"line"_s;
    case PreparedItem::Kind::Image: return u"image"_s;
    case PreparedItem::Kind::Rect: return u"rect"_s;
    case PreparedItem::Kind::Text: break;
    }
    return u"text"_s;
}

} // namespace

// Items appear in drawing order. value, wordWrap and lineWidth are not written, so a change in
// them does not show in the dump.
QString PreparedReport::dumpText() const
{
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        const PreparedPage &page = pages[p];
        out += u"page %1 %2 %3 %4x%5\n"_s.arg(p + 1).arg(
            page.paper, page.landscape ? u"landscape"_s : u"portrait"_s, px(page.size.width()),
            px(page.size.height()));
        for (const PreparedItem &i : page.items) {
            // One arg call fills the places together, so a "%2" inside an object's name is not
            // taken for a place marker.
            QString line = u"  %1 %2 %3,%4 %5x%6"_s.arg(kindText(i.kind), i.name, px(i.rect.x()),
                                                        px(i.rect.y()), px(i.rect.width()),
                                                        px(i.rect.height()));
            if (i.kind == PreparedItem::Kind::Text) {
                line += u" %1 %2/%3%4%5 %6"_s.arg(
                    ReportObject::alignName(i.align), i.font, QString::number(i.fontSize),
                    i.bold ? u"/b"_s : QString(), i.italic ? u"/i"_s : QString(),
                    i.color.name().toUpper());
                if (i.fill.isValid())
                    line += u" fill=%1"_s.arg(i.fill.name().toUpper());
                if (!i.frame.isEmpty())
                    line += u" frame=%1"_s.arg(i.frame);
                QString text = i.text;
                // A line break becomes the two characters \n, which keeps the item on one line;
                // the bars make spaces at the ends visible.
                text.replace(QLatin1Char('\n'), u"\\n"_s);
                line += u" |%1|"_s.arg(text);
            } else if (i.kind == PreparedItem::Kind::Image) {
                line += u" %1x%2"_s.arg(i.image.width()).arg(i.image.height());
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

QByteArray PreparedReport::toBytes() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Fixes how colours, variants and images are encoded, whatever Qt the program is later built
    // with. fromBytes must set the same version.
    s.setVersion(QDataStream::Qt_6_4);
    s << magic << formatVersion << qint32(pages.size());
    for (const PreparedPage &p : pages) {
        s << p.paper << p.landscape << p.size << qint32(p.items.size());
        for (const PreparedItem &i : p.items) {
            // kind and align are stored as their numbers, so reordering those enumerators would
            // change the meaning of saved files.
            s << qint32(i.kind) << i.name << i.rect << i.text << i.value << i.font << i.fontSize
              << i.bold << i.italic << i.color << i.fill << qint32(i.align) << i.wordWrap << i.frame
              << i.lineWidth << i.image;
        }
    }
    return bytes;
}

bool PreparedReport::fromBytes(const QByteArray &bytes, QString *error)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint16 v = 0;
    qint32 count = 0;
    s >> m >> v >> count;
    // Input too short for the header leaves zeros in these variables and is refused here as well.
    if (m != magic || v != formatVersion || count < 0) {
        if (error)
            *error = u"Hazırlanmış rapor dosyası değil"_s;
        return false;
    }
    // Pages collect in a local list, so a failed read leaves the report as it was.
    QList<PreparedPage> read;
    for (qint32 p = 0; p < count && s.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        qint32 items = 0;
        s >> page.paper >> page.landscape >> page.size >> items;
        // The status check ends both loops at the first failed read instead of running on to the
        // count the file states.
        for (qint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            PreparedItem i;
            qint32 kind = 0, align = 0;
            s >> kind >> i.name >> i.rect >> i.text >> i.value >> i.font >> i.fontSize >> i.bold >>
                i.italic >> i.color >> i.fill >> align >> i.wordWrap >> i.frame >> i.lineWidth >>
                i.image;
            i.kind = PreparedItem::Kind(kind);
            i.align = ReportObject::Align(align);
            page.items.append(i);
        }
        read.append(page);
    }
    if (s.status() != QDataStream::Ok) {
        if (error)
            *error = u"Hazırlanmış rapor dosyası bozuk"_s;
        return false;
    }
    pages = read;
    return true;
}

bool PreparedReport::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    // QSaveFile writes beside the target and replaces it at commit, so a failure at any of the
    // three steps leaves an earlier file untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(toBytes()) < 0 || !f.commit()) {
        if (error)
            *error = u"Rapor dosyası yazılamadı: %1"_s.arg(path);
        return false;
    }
    return true;
}

bool PreparedReport::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"Rapor dosyası açılamadı: %1"_s.arg(path);
        return false;
    }
    return fromBytes(f.readAll(), error);
}
