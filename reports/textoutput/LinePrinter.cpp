/*
 * Turns report text into printed pages in two passes. layout() walks the lines once and yields a
 * flat list of rows and page breaks, footers and repeated headers included. paint() then carries
 * out that list on a paged device and knows nothing of headers or page numbers.
 */
#include "LinePrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A line of blanks and `c` only, with at least one of each.
bool isRuleOf(const QString &line, QChar c)
{
    bool blank = false, mark = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char(' '))
            blank = true;
        else if (ch == c)
            mark = true;
        else
            return false;
    }
    // An unbroken "------" or an empty line is no rule; "--- ---" is.
    return blank && mark;
}

} // namespace

namespace LinePrinter {

QList<Step> layout(const QStringList &lines, int pageLength, bool landscape)
{
    const auto pageOf = [&] { return landscape ? pageLength * 210 / 297 : pageLength; };
    int n = pageOf();
    QList<Step> steps;
    bool bold = true;
    const auto write = [&](const QString &text) { steps.append({Step::Text, text, bold}); };
    QString header1, header2;
    bool headersKnown = false;
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        const QString &line = lines.at(i);
        // With n = 75 the first break comes at i = 75 and prints page 74 / 75 + 1 = 1; n then
        // drops to 72, so the next comes at i = 144 as page 143 / 72 + 1 = 2.
        if (headersKnown && n > 0 && i > 0 && i % n == 0) {
            write(QString());
            bold = true;
            write(u" ___________"_s);
            write(u" Sayfa : "_s + QString::number((i - 1) / n + 1) + QLatin1Char(' '));
            steps.append({Step::NewPage, QString(), bold});
            if (i != count - 1) {
                write(QString());
                write(QString());
                write(QString());
                write(header1);
                write(header2);
            }
            bold = false;
            n = pageOf() - 3;
        }
        // A rule of = turns bold on before its own row; a rule of dashes turns it off only after
        // its row.
        if (headersKnown && isRuleOf(line, QLatin1Char('=')))
            bold = true;
        write(line);
        if (isRuleOf(line, QLatin1Char('-'))) {
            header1 = i > 0 ? lines.at(i - 1) : QString();
            header2 = line;
            headersKnown = true;
            bold = false;
        }
    }
    if (headersKnown && n > 0) {
        // 100 lines with n = 72 leave r = 28, so 42 blank rows push the footer down.
        const int r = count % n;
        if (r < n - 3) {
            for (int k = 0; k < n - 2 - r; ++k)
                write(QString());
            write(u" ___________"_s);
            write(u" Sayfa : "_s + QString::number((count - 1) / n + 1));
        }
    }
    return steps;
}

bool paint(const QList<Step> &steps, QPagedPaintDevice &device, const QString &fontName,
           int fontSize, bool fixedPitch)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont font(fontName, fontSize > 0 ? fontSize : 9);
    if (fixedPitch) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    QFont boldFont = font;
    boldFont.setBold(true);
    // Metrics are taken for the device, as its resolution can differ from the screen's.
    const int lineHeight = QFontMetrics(font, &device).lineSpacing();
    const int pageHeight = painter.viewport().height();
    int y = 0;
    for (const Step &step : steps) {
        if (step.kind == Step::NewPage) {
            device.newPage();
            y = 0;
            continue;
        }
        if (y + lineHeight > pageHeight) {
            device.newPage();
            y = 0;
        }
        painter.setFont(step.bold ? boldFont : font);
        // drawText() takes the baseline, hence the ascent.
        painter.drawText(0, y + QFontMetrics(painter.font(), &device).ascent(), step.text);
        y += lineHeight;
    }
    return painter.end();
}

} // namespace LinePrinter
