/*
 * Turns a text template into the columns of a list report. read() loads the lines and passes
 * parse() a lookup from field position to field name; parse() finds the detail line between braces
 * and pairs it with the header two lines above. parseDetailLine() then takes the bracketed tokens
 * from left to right, and each gives a caption, width, number format, sum flag and field name.
 * Character positions carry the meaning, so the header and detail strings must stay aligned
 * throughout.
 */
#include "ListFormat.h"

#include <QFile>

#include "data/TDDSet.h"
#include "db/DbError.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"
#include "textreport/ListTemplate.h"

using namespace Qt::StringLiterals;

namespace {

const QChar kEuro(0x20AC);

// Picks the pattern by the digit after the mark: 1, 3 and 4 have their own, and any other
// character, or none, gives two decimals.
QString decimalsFormat(QChar digit)
{
    switch (digit.unicode()) {
    case '1': return u"###,###.#"_s;
    case '3': return u"###,###.###"_s;
    case '4': return u"###,###.####"_s;
    default: return u"###,###.##"_s;
    }
}

} // namespace

QStringList ListFormat::loadLines(const QString &name)
{
    const QString path = ProgramFolder::resolve(u"Tsr\\"_s + name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(ProgramFolder::root() + u"/Tsr/"_s + name + u" Form Dosyasi Bulunamadi"_s);
    QString text = TextCodecs::decodeText(file.readAll());
    // Dropping carriage returns makes both line-ending styles equal, and the empty piece after a
    // final newline is removed: "a\r\nb\r\n" gives two lines.
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

ListFormat ListFormat::read(const QString &name, const TDDSet *data)
{
    return parse(loadLines(name), [data](int position) {
        // A missing dataset or a position outside its fields gives an empty name, and totalWidth()
        // leaves such a column out.
        return data && position >= 0 && position < data->FieldCount()
                   ? data->Fields(position).FieldName
                   : QString();
    });
}

ListFormat ListFormat::parse(const QStringList &lines, const FieldAt &fieldAt)
{
    ListFormat f;
    f.title = ListTemplate::titleLine(lines);
    QString header;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // For the first two lines there is no line two above, so the header is empty. When several
        // lines have braces, the last one before the stop mark counts, because parseDetailLine()
        // starts by clearing the columns.
        if (i >= 2)
            header = lines.at(i - 2);
        if (line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}')))
            f.parseDetailLine(line, header, fieldAt);
        if (line.contains(">>>>>>>>>"_L1))
            break;
    }
    return f;
}

void ListFormat::parseDetailLine(QString detail, QString header, const FieldAt &fieldAt)
{
    columns.clear();
    groupField.clear();
    const qsizetype open = detail.indexOf(QLatin1Char('{'));
    const qsizetype close = detail.indexOf(QLatin1Char('}'), open);
    if (open < 0 || close < 0)
        return;
    detail = detail.mid(open, close - open + 1);
    // Padding the header to the closing brace before cutting gives both strings the same length,
    // so one index means the same print position in each, even under a short header line.
    header = header.leftJustified(close + 1, QLatin1Char(' ')).mid(open, close - open + 1);

    for (;;) {
        const qsizetype p = detail.indexOf(QLatin1Char('['));
        const qsizetype q = p < 0 ? -1 : detail.indexOf(QLatin1Char(']'), p);
        if (q < 0)
            break;
        ListFormatColumn c;
        // The caption may begin left of the token, so the start moves back to the beginning of the
        // word that reaches it.
        qsizetype start = p;
        while (start > 0 && header.at(start - 1) != QLatin1Char(' '))
            --start;
        c.caption = header.mid(start, q - start + 1).trimmed();

        QString token = detail.mid(p, q - p + 1);
        const QChar mark = token.size() > 1 ? token.at(1) : QChar();
        const QChar digit = token.size() > 2 ? token.at(2) : QChar();
        bool group = false;
        // Each pair of marks shares a format, and the first of the two also asks for a sum. For
        // example "[~3TUTAR]" gets "###,###.###", a sum, width 9 and, after the steps below, the
        // field TUTAR.
        if (mark == QLatin1Char('$') || mark == kEuro) {
            c.rightAligned = true;
            c.format = u"###,###.##"_s;
            c.sum = mark == QLatin1Char('$');
        } else if (mark == QLatin1Char('+') || mark == QLatin1Char('>')) {
            c.rightAligned = true;
            c.format = u"###,###"_s;
            c.sum = mark == QLatin1Char('+');
        } else if (mark == QLatin1Char('~') || mark == QLatin1Char('|')) {
            c.rightAligned = true;
            c.format = decimalsFormat(digit);
            c.sum = mark == QLatin1Char('~');
        } else if (mark == QLatin1Char('^')) {
            group = true;
        }
        // The decimals digit must go before the name is read, or it would become part of the field
        // name. The width is counted from the original token and does not shrink.
        if ((mark == QLatin1Char('~') || mark == QLatin1Char('|')) && digit >= QLatin1Char('1') &&
            digit <= QLatin1Char('9'))
            token.remove(2, 1);
        c.width = int(q - p + 1);

        QString name = token;
        while (name.size() > 1 && name.at(1) == QLatin1Char('_'))
            name.remove(1, 1);
        // Each colon is removed together with the character after it, so "[AD:x]" leaves AD.
        for (qsizetype at = name.indexOf(QLatin1Char(':')); at >= 0;
             at = name.indexOf(QLatin1Char(':')))
            name.remove(at, 2);
        for (const QChar m : QStringView(u"$>~|^+ []"))
            name.remove(m);
        name.remove(kEuro);
        // A dot means a field by position, read from at most two characters: ".07" asks for
        // position 7. Text that is not a number gives an empty name.
        if (name.startsWith(QLatin1Char('.'))) {
            bool ok = false;
            const int position = name.mid(1, 2).toInt(&ok);
            name = ok && fieldAt ? fieldAt(position) : QString();
        }
        c.field = name;
        if (group)
            groupField = name;
        // Columns beyond MaxColumns are dropped, but the scan goes on, so a group mark further
        // right still sets groupField.
        if (columns.size() < MaxColumns)
            columns.append(c);

        // The token is overwritten by the field name, padded or cut to the token's length. That
        // uses up the token so the search can reach the next one, and keeps later positions
        // aligned in both strings.
        const QString filler = name.leftJustified(int(q - p + 1), QLatin1Char(' '), true);
        detail.replace(p, q - p + 1, filler);
        header.replace(p, q - p + 1, filler);
    }
}

// Adds token widths in characters: columns of 9 and 6 give 15, or 9 when the second has no field.
int ListFormat::totalWidth() const
{
    int w = 0;
    for (const ListFormatColumn &c : columns)
        if (!c.field.isEmpty())
            w += c.width;
    return w;
}
