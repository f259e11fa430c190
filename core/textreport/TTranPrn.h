#pragma once
#include <functional>
#include <QObject>
#include <QString>

using namespace Qt::StringLiterals;

// Copies a file byte for byte to a printer, past the printer driver's rendering. A printer
// name is a print queue, which gets the file through the spooler program (CUPS:
// "lp -d <queue> -o raw -t <document> <file>"), or "FILE:" + a path, or an absolute path,
// which gets the bytes written to that file.
class TTranPrn : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(TTranPrn &)>;

    explicit TTranPrn(QObject *parent = nullptr);

    QString FileName;
    QString PrinterName;
    QString DocumentName;       // empty: the file name
    bool DefaultMessage = true; // errors without an event of their own go to a message box
    QString SpoolerProgram = u"lp"_s;
    int SpoolerTimeoutMs = 120000;

    Event OnBeforePrint, OnAfterPrint, OnAfterReadByte;
    Event OnOpenPrinterError, OnOpenFileError, OnStartDocPrinterError, OnWritePrinterError;

    // True when the whole file reached the printer and the document was closed.
    bool Print();
    // The last error ("Error:OpenPrinter!" ...) with what the spooler said, if anything.
    QString LastError() const { return m_lastError; }

    // The file a printer name stands for, or empty when it names a queue.
    static QString fileTarget(const QString &printerName);

private:
    bool fail(const QString &text, const Event &event, const QString &detail = QString());
    bool printToFile(const QString &target);
    bool printToQueue();

    QString m_lastError;
};
