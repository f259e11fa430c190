#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The Windows printing of the text preview: the lines written one below the other on the
// printer as on a text device, the report's title area in bold, and, once the column header
// rule (a line of blanks and dashes) is known, a page footer " Sayfa : n" and the two header
// lines repeated on every further page.
namespace LinePrinter {

struct Step
{
    enum Kind { Text, NewPage } kind = Text;
    QString text;
    bool bold = false;
};

// pageLength lines a page in portrait (in landscape × 210 / 297); after the first page break
// a page holds three lines less, for the repeated headers.
QList<Step> layout(const QStringList &lines, int pageLength, bool landscape);

// Paints the steps on the device (the printer, or a PDF writer); a page that is full before
// its break goes on to the next page. False when the device could not be painted on.
bool paint(const QList<Step> &steps, QPagedPaintDevice &device, const QString &fontName,
           int fontSize, bool fixedPitch);

} // namespace LinePrinter
