/*
 * Reads the text layout of a list report and turns it into a title and a row of columns. loadLines
 * fetches the layout's lines, and parse walks them, taking the title from lines with certain words
 * and handing each line with braces to parseDetailLine. That method reads the bracketed fields one
 * by one, with their captions from the line two above. totalWidth then adds up the columns that
 * have a field.
 */
#include "ListFormat.h"

#include <QFile>

#include "db/DbError.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace {

const QChar kEuro(0x20AC);

// The words must be given in upper case, since only the line is converted. QString::toUpper
// ignores the locale and turns "i" into "I", not "İ": "listesi" becomes "LISTESI" and is found
// through "LIST", not through "LİSTESİ".
bool upperHasAny(const QString &line, const QStringList &words)
{
    const QString upper = line.toUpper();
    for (const QString &word : words)
        if (upper.contains(word))
            return true;
    return false;
}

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
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break would otherwise add an empty last line: "a\r\nb\r\n" gives "a" and "b".
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

ListFormat ListFormat::parse(const QStringList &lines, const FieldAt &fieldAt)
{
    static const QStringList titleWords = {u"LİSTESİ"_s,       u"R A P O R U"_s, u"RAPORU"_s,
                                           u"L İ S T E S İ"_s, u"L I S T"_s,     u"LIST"_s,
                                           u"R E P O R T"_s,   u"REPORT"_s};
    static const QStringList analysisWords = {u"A N A L İ Z İ"_s, u"ANALİZİ"_s, u"A N A L Y "_s,
                                              u"ANALY"_s};
    ListFormat f;
    QString header;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The captions stand two lines above the detail line, with one line between them. For the
        // first two lines the header stays empty.
        if (i >= 2)
            header = lines.at(i - 2);
        const bool detail = line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
        // A later match replaces an earlier title. The title words are ignored on a detail line,
        // the analysis words are not.
        if ((!detail && upperHasAny(line, titleWords)) || upperHasAny(line, analysisWords))
            f.title = line.trimmed();
        // Each call starts by clearing the columns, so the last detail line before the end mark
        // decides.
        if (detail)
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
    // The header is padded first, so that both strings have the same length and one index means
    // the same print position in both.
    header = header.leftJustified(close + 1, QLatin1Char(' ')).mid(open, close - open + 1);

    for (;;) {
        const qsizetype p = detail.indexOf(QLatin1Char('['));
        const qsizetype q = p < 0 ? -1 : detail.indexOf(QLatin1Char(']'), p);
        if (q < 0)
            break;
        ListFormatColumn c;
        qsizetype start = p;
        // A caption may begin left of its field, so the start moves back to the beginning of the
        // word there. The caption ends at the closing bracket's position.
        while (start > 0 && header.at(start - 1) != QLatin1Char(' '))
            --start;
        c.caption = header.mid(start, q - start + 1).trimmed();

        QString token = detail.mid(p, q - p + 1);
        const QChar mark = token.size() > 1 ? token.at(1) : QChar();
        const QChar digit = token.size() > 2 ? token.at(2) : QChar();
        bool group = false;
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
        // The digit gives the decimals and is not part of the name: "[~3NET]" gets three decimals,
        // a sum and the field "NET". A digit such as 5 is removed too, though it gets the default
        // two decimals.
        if ((mark == QLatin1Char('~') || mark == QLatin1Char('|')) && digit >= QLatin1Char('1') &&
            digit <= QLatin1Char('9'))
            token.remove(2, 1);
        // Measured from bracket to bracket in the layout, digit included: 7 for "[~3NET]".
        c.width = int(q - p + 1);

        QString name = token;
        while (name.size() > 1 && name.at(1) == QLatin1Char('_'))
            name.remove(1, 1);
        // A colon goes together with the character after it, so "[NAME:5]" becomes "[NAME]".
        for (qsizetype at = name.indexOf(QLatin1Char(':')); at >= 0;
             at = name.indexOf(QLatin1Char(':')))
            name.remove(at, 2);
        for (const QChar m : QStringView(u"$>~|^+ []"))
            name.remove(m);
        name.remove(kEuro);
        // A name such as ".07" is a position: fieldAt(7) supplies the field. Without a number or a
        // fieldAt the field is empty; the column stays in the list, but totalWidth skips it.
        if (name.startsWith(QLatin1Char('.'))) {
            bool ok = false;
            const int position = name.mid(1, 2).toInt(&ok);
            name = ok && fieldAt ? fieldAt(position) : QString();
        }
        c.field = name;
        if (group)
            groupField = name;
        if (columns.size() < MaxColumns)
            columns.append(c);

        // The filler is exactly as wide as the field, which keeps all later positions valid. In
        // the header its trailing spaces also stop the next caption from reaching back into this
        // column.
        const QString filler = name.leftJustified(int(q - p + 1), QLatin1Char(' '), true);
        detail.replace(p, q - p + 1, filler);
        header.replace(p, q - p + 1, filler);
    }
}

int ListFormat::totalWidth() const
{
    int w = 0;
    for (const ListFormatColumn &c : columns)
        if (!c.field.isEmpty())
            w += c.width;
    return w;
}
