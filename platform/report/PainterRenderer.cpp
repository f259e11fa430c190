/*
 * Paints prepared pages with QPainter and sends them to a PDF, a caller's printer or a printer
 * found by name. exportPdf, print and printTo differ in where their device comes from; they all
 * end in render, which sets the paper, starts the pages and calls drawPage for each. drawPage
 * knows nothing of devices and works from a scale alone, so the same code serves the screen.
 * printTo takes its device from ReportPrinters::current(), which is the installed object or,
 * without one, the system's printers.
 */
#include "PainterRenderer.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Null lets current() fall back to its own static object. Whoever installs an object must keep it
// alive until it is replaced.
ReportPrinters *installed = nullptr;

QPageSize pageSizeOf(const PreparedPage &page)
{
    // Names compare in upper case, so "a5" is found too; an unknown or empty name prints on A4.
    const QString p = page.paper.toUpper();
    if (p == "A5"_L1)
        return QPageSize(QPageSize::A5);
    if (p == "A3"_L1)
        return QPageSize(QPageSize::A3);
    if (p == "LETTER"_L1)
        return QPageSize(QPageSize::Letter);
    if (p == "LEGAL"_L1)
        return QPageSize(QPageSize::Legal);
    return QPageSize(QPageSize::A4);
}

QPageLayout layoutOf(const PreparedPage &page)
{
    // No margins here: item positions are measured from the corner of the whole page and already
    // include them.
    return QPageLayout(pageSizeOf(page),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

int alignFlags(const PreparedItem &i)
{
    int f = Qt::AlignVCenter;
    switch (i.align) {
    case ReportObject::Align::Right: f |= Qt::AlignRight; break;
    case ReportObject::Align::Center: f |= Qt::AlignHCenter; break;
    case ReportObject::Align::Left: f |= Qt::AlignLeft; break;
    }
    // Wrapped text starts at the top of its box. The centre flag has to go first, since the two
    // vertical alignments exclude each other; the horizontal one stays.
    if (i.wordWrap)
        f = (f & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap;
    return f;
}

} // namespace

namespace PainterRenderer {

void drawPage(QPainter &painter, const PreparedPage &page, double scale)
{
    // Items are painted in list order, so a later one covers an earlier one. save and restore give
    // the caller its painter back without the scale, pen and font set here.
    painter.save();
    painter.scale(scale, scale);
    for (const PreparedItem &i : page.items) {
        switch (i.kind) {
        case PreparedItem::Kind::Rect:
        case PreparedItem::Kind::Text: {
            // Fill, then text, then frame: the frame lines would vanish under the fill if drawn
            // before it.
            if (i.fill.isValid())
                painter.fillRect(i.rect, i.fill);
            if (i.kind == PreparedItem::Kind::Text && !i.text.isEmpty()) {
                QFont f(i.font);
                // Font sizes are points; the page is in pixels at 96 dpi.
                f.setPixelSize(qMax(1, qRound(i.fontSize * 96.0 / 72.0)));
                f.setBold(i.bold);
                f.setItalic(i.italic);
                painter.setFont(f);
                painter.setPen(i.color);
                // One pixel in from both sides keeps the text off the frame lines.
                painter.drawText(i.rect.adjusted(1, 0, -1, 0), alignFlags(i), i.text);
            }
            if (!i.frame.isEmpty()) {
                painter.setPen(QPen(Qt::black, 1));
                const QRectF r = i.rect;
                // The frame is a set of lower-case letters in whatever order: "lb" draws the left
                // and bottom edges.
                if (i.frame.contains(QLatin1Char('l')))
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (i.frame.contains(QLatin1Char('t')))
                    painter.drawLine(r.topLeft(), r.topRight());
                if (i.frame.contains(QLatin1Char('r')))
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (i.frame.contains(QLatin1Char('b')))
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case PreparedItem::Kind::Line:
            painter.setPen(QPen(i.color, i.lineWidth));
            painter.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            break;
        case PreparedItem::Kind::Image:
            if (!i.image.isNull())
                painter.drawImage(i.rect, i.image);
            break;
        }
    }
    painter.restore();
}

bool render(const PreparedReport &report, QPagedPaintDevice &device, QString *error, int fromPage,
            int toPage)
{
    // A 3-page report asked for pages 2 to 9 prints 2 and 3; asked from page 5, first is 5 and
    // last is 3, which is refused like an empty report.
    const int last = toPage <= 0 ? report.pageCount() : qMin(toPage, report.pageCount());
    const int first = qMax(1, fromPage);
    if (first > last) {
        if (error)
            *error = u"Yazdırılacak sayfa yok"_s;
        return false;
    }
    // begin starts the first page, so its layout must be set before; changed afterwards it would
    // count from the next page on.
    device.setPageLayout(layoutOf(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = u"Çıktı açılamadı"_s;
        return false;
    }
    for (int p = first; p <= last; ++p) {
        const PreparedPage &page = report.pages[p - 1];
        if (p > first) {
            device.setPageLayout(layoutOf(page));
            device.newPage();
        }
        // The device's pixels per report pixel, from the page's full width.
        const QRect full = device.pageLayout().fullRectPixels(device.logicalDpiX());
        // A4 at 300 dpi is about 2480 device pixels wide; a page 794 pixels wide then gets a scale
        // of about 3.12. The same factor serves the height, so proportions hold.
        const double scale = page.size.width() > 0 ? full.width() / page.size.width() : 1.0;
        drawPage(painter, page, scale);
    }
    painter.end();
    return true;
}

bool exportPdf(const PreparedReport &report, const QString &path, QString *error)
{
    QPdfWriter pdf(path);
    // render reads this resolution back when it works out the scale.
    pdf.setResolution(300);
    pdf.setCreator(u"OMK 2008"_s);
    if (!render(report, pdf, error)) {
        if (error && error->isEmpty())
            *error = u"PDF dosyası yazılamadı: %1"_s.arg(path);
        return false;
    }
    return true;
}

bool print(const PreparedReport &report, QPrinter &printer, QString *error)
{
    // The pages carry their own margins.
    printer.setFullPage(true);
    // A printer without a chosen range answers 0 for both ends: the start becomes 1, and render
    // takes 0 as the last page.
    return render(report, printer, error, printer.fromPage() > 0 ? printer.fromPage() : 1,
                  printer.toPage());
}

bool printTo(const PreparedReport &report, const QString &printerName, int copies, QString *error)
{
    ReportPrinters &printers = ReportPrinters::current();
    const QString name = printerName.isEmpty() ? printers.defaultPrinterName() : printerName;
    // Fewer than one copy counts as one. The device is owned here and goes when the function
    // returns.
    std::unique_ptr<QPagedPaintDevice> device = printers.open(name, qMax(1, copies), error);
    if (!device)
        return false;
    if (!render(report, *device, error))
        return false;
    // Reached after a complete run; a failed open or render returns before it.
    printers.finished(*device);
    return true;
}

} // namespace PainterRenderer

QStringList ReportPrinters::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString ReportPrinters::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QPagedPaintDevice> ReportPrinters::open(const QString &printerName, int copies,
                                                        QString *error)
{
    // An empty name arrives here when the system has no default printer, and gets a message of its
    // own.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error)
            *error = printerName.isEmpty() ? u"Tanımlı yazıcı yok"_s
                                           : u"%1 adlı yazıcı bulunamadı"_s.arg(printerName);
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setCopyCount(copies);
    printer->setFullPage(true);
    return printer;
}

ReportPrinters &ReportPrinters::current()
{
    // Created at the first call. The installed pointer is looked at on each call, so install takes
    // effect from the next one.
    static ReportPrinters system;
    return installed ? *installed : system;
}

void ReportPrinters::install(ReportPrinters *printers)
{
    installed = printers;
}
