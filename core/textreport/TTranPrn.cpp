#include "TTranPrn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "ui/PromptService.h"

TTranPrn::TTranPrn(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TranPrn1"));
}

QString TTranPrn::fileTarget(const QString &printerName)
{
    if (printerName.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive))
        return printerName.mid(5);
    if (printerName.startsWith(QLatin1Char('/')))
        return printerName;
    return QString();
}

bool TTranPrn::fail(const QString &text, const Event &event, const QString &detail)
{
    m_lastError = detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
    if (event)
        event(*this);
    else if (DefaultMessage)
        PromptService::current().box(PromptService::BoxKind::Error, QCoreApplication::applicationName(),
                                     m_lastError);
    return false;
}

bool TTranPrn::Print()
{
    m_lastError.clear();
    if (OnBeforePrint)
        OnBeforePrint(*this);
    if (PrinterName.trimmed().isEmpty())
        return fail(QStringLiteral("Error:OpenPrinter!"), OnOpenPrinterError);
    const QString target = fileTarget(PrinterName);
    const bool ok = target.isEmpty() ? printToQueue() : printToFile(target);
    if (ok && OnAfterPrint)
        OnAfterPrint(*this);
    return ok;
}

bool TTranPrn::printToFile(const QString &target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Error:OpenPrinter!"), OnOpenPrinterError, out.errorString());
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Error:OpenFile!"), OnOpenFileError, in.errorString());
    const QByteArray bytes = in.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (OnAfterReadByte)
            OnAfterReadByte(*this);
        if (out.write(bytes.constData() + i, 1) != 1)
            return fail(QStringLiteral("Error:WritePrinter!"), OnWritePrinterError, out.errorString());
        if ((i & 0xFFF) == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!out.flush())
        return fail(QStringLiteral("Error:EndDocPrinter!"), OnWritePrinterError, out.errorString());
    return true;
}

bool TTranPrn::printToQueue()
{
    if (!QFileInfo(FileName).isReadable())
        return fail(QStringLiteral("Error:OpenFile!"), OnOpenFileError, FileName);
    const QString document = DocumentName.isEmpty() ? FileName : DocumentName;
    QProcess spooler;
    spooler.setProgram(SpoolerProgram);
    spooler.setArguments({QStringLiteral("-d"), PrinterName, QStringLiteral("-o"), QStringLiteral("raw"),
                          QStringLiteral("-t"), document, FileName});
    spooler.start();
    if (!spooler.waitForStarted())
        return fail(QStringLiteral("Error:OpenPrinter!"), OnOpenPrinterError,
                    SpoolerProgram + QStringLiteral(" : ") + spooler.errorString());
    // The window stays responsive while the spooler takes the job.
    QElapsedTimer timer;
    timer.start();
    while (!spooler.waitForFinished(50)) {
        if (spooler.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (timer.elapsed() > SpoolerTimeoutMs) {
            spooler.kill();
            spooler.waitForFinished();
            return fail(QStringLiteral("Error:WritePrinter!"), OnWritePrinterError,
                        SpoolerProgram + QStringLiteral(" : zaman aşımı"));
        }
    }
    const QString said = QString::fromLocal8Bit(spooler.readAllStandardError()).trimmed();
    if (spooler.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("Error:WritePrinter!"), OnWritePrinterError, said);
    if (spooler.exitCode() != 0)
        return fail(QStringLiteral("Error:StartDocPrinter!"), OnStartDocPrinterError,
                    said.isEmpty() ? SpoolerProgram + QStringLiteral(" : ") + QString::number(spooler.exitCode())
                                   : said);
    return true;
}
