#pragma once
#include <memory>
#include <QString>
#include <QStringList>

#include "PreparedReport.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Draws prepared pages with QPainter: on screen (the preview), on a printer and into a PDF.
namespace PainterRenderer {

// Draws one page with its top left corner at the painter's origin, `scale` device pixels per
// report pixel.
void drawPage(QPainter &painter, const PreparedPage &page, double scale);
// Every page (or fromPage..toPage, counted from 1; toPage 0: to the last) on a paged device,
// each page with its own size and orientation.
bool render(const PreparedReport &report, QPagedPaintDevice &device, QString *error,
            int fromPage = 1, int toPage = 0);
bool exportPdf(const PreparedReport &report, const QString &path, QString *error);
// On a printer set up by the caller (a print dialog's printer).
bool print(const PreparedReport &report, QPrinter &printer, QString *error);
// On the printer of that name (the default printer when empty), through the printer seam.
bool printTo(const PreparedReport &report, const QString &printerName, int copies, QString *error);

} // namespace PainterRenderer

// Where printTo finds its printers: QPrinterInfo and QPrinter. Tests install their own to
// record what was printed where.
class ReportPrinters
{
public:
    virtual ~ReportPrinters() = default;

    virtual QStringList printerNames() const;
    virtual QString defaultPrinterName() const;
    // A device printing on that printer; nullptr with the reason when there is no such one.
    virtual std::unique_ptr<QPagedPaintDevice> open(const QString &printerName, int copies,
                                                    QString *error);
    // Called after the last page went to the device.
    virtual void finished(QPagedPaintDevice &device) {}

    static ReportPrinters &current();
    // nullptr puts the system's printers back; the service is not owned.
    static void install(ReportPrinters *printers);
};
