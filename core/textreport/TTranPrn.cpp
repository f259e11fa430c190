#include "TTranPrn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

TTranPrn::TTranPrn(QObject *parent) : QObject(parent)
{
    setObjectName(u"TranPrn1"_s);
}

QString TTranPrn::fileTarget(const QString &printerName)
{
    if (printerName.startsWith("FILE:"_L1, Qt::CaseInsensitive))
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
        PromptService::current().box(PromptService::BoxKind::Error,
                                     QCoreApplication::applicationName(), m_lastError);
    return false;
}

bool TTranPrn::Print()
{
    m_lastError.clear();
    if (OnBeforePrint)
        OnBeforePrint(*this);
    if (PrinterName.trimmed().isEmpty())
        return fail(u"Error:OpenPrinter!"_s, OnOpenPrinterError);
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
        return fail(u"Error:OpenPrinter!"_s, OnOpenPrinterError, out.errorString());
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        return fail(u"Error:OpenFile!"_s, OnOpenFileError, in.errorString());
    const QByteArray bytes = in.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (OnAfterReadByte)
            OnAfterReadByte(*this);
        if (out.write(bytes.constData() + i, 1) != 1)
            return fail(u"Error:WritePrinter!"_s, OnWritePrinterError, out.errorString());
        if ((i & 0xFFF) == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!out.flush())
        return fail(u"Error:EndDocPrinter!"_s, OnWritePrinterError, out.errorString());
    return true;
}

bool TTranPrn::printToQueue()
{
    if (!QFileInfo(FileName).isReadable())
        return fail(u"Error:OpenFile!"_s, OnOpenFileError, FileName);
    const QString document = DocumentName.isEmpty() ? FileName : DocumentName;
    QProcess spooler;
    spooler.setProgram(SpoolerProgram);
    spooler.setArguments({u"-d"_s, PrinterName, u"-o"_s, u"raw"_s, u"-t"_s, document, FileName});
    spooler.start();
    if (!spooler.waitForStarted())
        return fail(u"Error:OpenPrinter!"_s, OnOpenPrinterError,
                    SpoolerProgram + u" : "_s + spooler.errorString());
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
            return fail(u"Error:WritePrinter!"_s, OnWritePrinterError,
                        SpoolerProgram + u" : zaman aşımı"_s);
        }
    }
    const QString said = QString::fromLocal8Bit(spooler.readAllStandardError()).trimmed();
    if (spooler.exitStatus() != QProcess::NormalExit)
        return fail(u"Error:WritePrinter!"_s, OnWritePrinterError, said);
    if (spooler.exitCode() != 0)
        return fail(u"Error:StartDocPrinter!"_s, OnStartDocPrinterError,
                    said.isEmpty() ? SpoolerProgram + u" : "_s + QString::number(spooler.exitCode())
                                   : said);
    return true;
}
