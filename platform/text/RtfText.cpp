#include "RtfText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "TextCodecs.h"

namespace {

// Destinations whose text is not the document's: tables of fonts, colours, styles, the
// document's properties and pictures.
bool rtfSkippedDestination(const QString &word)
{
    static const QStringList skipped{
        QStringLiteral("fonttbl"),      QStringLiteral("colortbl"),
        QStringLiteral("stylesheet"),   QStringLiteral("info"),
        QStringLiteral("pict"),         QStringLiteral("object"),
        QStringLiteral("header"),       QStringLiteral("footer"),
        QStringLiteral("listtable"),    QStringLiteral("listoverridetable"),
        QStringLiteral("generator"),    QStringLiteral("themedata"),
        QStringLiteral("latentstyles"), QStringLiteral("datastore"),
        QStringLiteral("xmlnstbl"),     QStringLiteral("rsidtbl")};
    return skipped.contains(word);
}

} // namespace

bool IsRtfText(const QString &text)
{
    // Leading blanks are allowed and case counts. Only the opening is looked at, so a true result
    // does not mean that the braces balance.
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

QString RtfToPlainText(const QString &rtf)
{
    QString out;
    QByteArray bytes; // \'hh escapes waiting to be decoded together
    // Called before every other addition to the output and once at the end. Without it, waiting
    // bytes would land behind text that follows them in the source.
    const auto flush = [&] {
        if (!bytes.isEmpty()) {
            out += TextCodecs::fromWindows1254(bytes);
            bytes.clear();
        }
    };
    struct Group
    {
        bool skipped;
        int uc; // stand-in characters after \uN
    };
    QList<Group> groups{{false, 1}};
    int skipChars = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        Group &g = groups.last();
        if (c == u'{') {
            // A group starts with the settings of the one around it, so everything nested in a
            // skipped group is skipped too. The copy comes first because g refers into the list
            // that append may move.
            const Group inner = g;
            groups.append(inner);
            continue;
        }
        if (c == u'}') {
            // The outermost entry stays even with surplus closing braces, since groups.last()
            // needs a non-empty list.
            if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        // Line breaks in the source only wrap it; those of the document come from \par and \line.
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (!g.skipped) {
                flush();
                out += c;
            }
            continue;
        }
        // A control: \'hh, a control symbol, or a control word with its number.
        if (i + 1 >= n)
            break;
        const QChar next = rtf.at(i + 1);
        if (next == u'\'') {
            const bool ok = i + 3 < n;
            const int value = ok ? rtf.mid(i + 2, 2).toInt(nullptr, 16) : 0;
            i += 3;
            if (skipChars > 0) {
                --skipChars;
            } else if (!g.skipped) {
                bytes += char(value);
            }
            continue;
        }
        if (!next.isLetter()) {
            ++i;
            if (next == u'*')
                g.skipped = true;
            else if (!g.skipped && (next == u'\\' || next == u'{' || next == u'}')) {
                flush();
                out += next;
            } else if (!g.skipped && next == u'~') {
                flush();
                out += u' ';
            }
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && rtf.at(j).isLetter())
            ++j;
        const QString word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf.at(k) == u'-' || rtf.at(k).isDigit())) {
            ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
        }
        const bool hasNumber = k > j;
        const int number = hasNumber ? rtf.mid(j, k - j).toInt() : 0;
        if (k < n && rtf.at(k) == u' ')
            ++k; // the blank that ends a control word belongs to it
        // The loop's own ++i then lands on k. For "\tab x" at 0, the word ends at 4, the blank
        // moves k to 5 and reading goes on at "x".
        i = k - 1;
        if (rtfSkippedDestination(word)) {
            g.skipped = true;
        } else if (word == QLatin1String("uc")) {
            g.uc = number;
        } else if (word == QLatin1String("u") && hasNumber) {
            if (!g.skipped) {
                flush();
                // Numbers above 32767 are written as negative 16-bit values: -3913 becomes 61623,
                // which is U+F0B7.
                out += QChar(char16_t(number < 0 ? number + 65536 : number));
            }
            skipChars = g.uc;
        } else if (!g.skipped && (word == QLatin1String("par") || word == QLatin1String("line"))) {
            flush();
            out += u'\n';
        } else if (!g.skipped && word == QLatin1String("tab")) {
            flush();
            out += u'\t';
        }
    }
    flush();
    // Closing paragraph marks would leave empty lines at the end.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}
