// The text reports of the shared data module: rendering a template and sending it to its
// output, the default list template of a grid, and raw printing on DOS printers.
#include "TFSDM.h"
#include "FailedStatement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "ProgramProfile.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"
#include "textreport/DataSetExport.h"
#include "textreport/DosPrint.h"
#include "textreport/ListFormatHost.h"
#include "textreport/ListTemplate.h"
#include "textreport/TTranPrn.h"
#include "textreport/TextReportContext.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The shared module as the text report engine sees it.
class ModuleReportContext : public TextReportContext
{
public:
    // Keeps a reference, so the module has to outlive the context; PrintTextReport makes one for
    // each report on its own stack.
    explicit ModuleReportContext(TFSDM &sdm) : m_sdm(sdm) {}

    QString userCode() override { return m_sdm.UserCode; }
    QDate programDate() override { return TFSDM::GetProgramDate(); }
    QString companyTitle() override { return m_sdm.CompanyTitle; }
    QString reportTitle2() override { return m_sdm.ReportTitle2; }
    QString reportHeading() override
    {
        // The database name serves as both key and default, so a company without a stored heading
        // shows the name of its database.
        const QString database = TFSDM::GetConnectionDatabaseName(m_sdm.DB);
        return m_sdm.GetSetting(u"Rapor Baslik"_s, database, database);
    }
    QString amountInWords(double amount) override { return m_sdm.AmountInWordsYtl(amount); }
    QString programDateSqlLiteral() override { return m_sdm.ProgramDateSqlLiteral(); }
    bool trialBalanceByDifference() override { return m_sdm.TrialBalanceByDifference; }
    QString stationSetting(const QString &section, const QString &key,
                           const QString &fallback) override
    {
        return m_sdm.ReadStationConfig(section, key, fallback);
    }
    // Statements share the module's query q, so a second one replaces the rows of the first. Null
    // means the statement was not run; after a database error the query is still returned.
    TDDSet *runStatement(const QString &statement) override
    {
        // A template's statement is a file's: it runs under the rule of every such one. A
        // failure is reported as RunSql reports it, and the template goes on with what the
        // query holds.
        try {
            return m_sdm.RunSuppliedStatement(m_sdm.q, statement, u"Rapor Sablonu"_s) ? &m_sdm.q
                                                                                      : nullptr;
        } catch (const DbError &e) {
            ReportFailedStatement(m_sdm, statement, e);
            return &m_sdm.q;
        }
    }
    QString reportConditionText() override { return m_sdm.ReportConditionText; }
    void setReportConditionText(const QString &text) override { m_sdm.ReportConditionText = text; }
    void setPageHeaderLines(const QString &line1, const QString &line2) override
    {
        // Left in the module because they are needed after rendering, when PrintTextReport passes
        // them to the DOS printer.
        m_sdm.PageHeaderLine1 = line1;
        m_sdm.PageHeaderLine2 = line2;
    }
    QString translate(const QString &text) override { return m_sdm.Translate(text); }
    void showError(const QString &text) override { m_sdm.ShowError(text); }
    bool askYesNoCancel(const QString &question) override { return m_sdm.AskYesNoCancel(question); }

private:
    TFSDM &m_sdm;
};

// Host builds its report from the list template, HostFile runs a finished design by name, and None
// ends without any output.
enum class Output { None, Preview, Dos, Excel, File, Host, HostFile, Xml };

// Which output a rendered template goes to.
Output outputFor(TFSDM &sdm, const QString &upperName)
{
    // These three forms have a station setting with its own numbering: here 1 is DOS, 3 Excel and
    // 4 a file, whereas ListOutputKind uses 9, 2 and 3 for them.
    static const QStringList folioAndInvoice = {u"TCIN.RPF"_s, u"FFATURA.RPF"_s, u"OZFAT.RPF"_s};
    if (folioAndInvoice.contains(upperName)) {
        bool ok = false;
        const int kind =
            sdm.ReadStationConfig(
                   u"Printer"_s,
                   u"Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"_s, u"0"_s)
                .trimmed()
                .toInt(&ok);
        // Text that is no number falls back to the preview, but a number outside 0 to 4 gives no
        // output.
        switch (ok ? kind : 0) {
        case 0:
        case 2: return Output::Preview;
        case 1: return Output::Dos;
        case 3: return Output::Excel;
        case 4: return Output::File;
        default: return Output::None;
        }
    }
    const int kind = sdm.ListOutputKind;
    // PrintTextReport has by now set the kind to 0 for record forms unless it was 9. The name is
    // searched anywhere for the extension, not just at its end.
    if (upperName.contains(".RPF"_L1)) {
        switch (kind) {
        case 0:
        case 1: return Output::Preview;
        case 2: return Output::Excel;
        case 3: return Output::File;
        case 9: return Output::Dos;
        default: return Output::None;
        }
    }
    // Lists have no DOS output, so 9 gives none here. Kind 4 arrives when the section password was
    // not accepted, and then nothing is put out either.
    if (upperName.contains(".LST"_L1)) {
        switch (kind) {
        case 0: return Output::Preview;
        case 1: return Output::Host;
        case 2: return Output::Excel;
        case 3: return Output::File;
        case 5: return Output::HostFile;
        default: return Output::None;
        }
    }
    // The remaining templates, .RPR among them: 5 writes XML here, where a list would run a
    // design.
    switch (kind) {
    case 0: return Output::Preview;
    case 1: return Output::Host;
    case 2: return Output::Excel;
    case 3: return Output::File;
    case 5: return Output::Xml;
    case 9: return Output::Dos;
    default: return Output::None;
    }
}

QString withoutExtension(const QString &name)
{
    // Cuts at the last dot: "A.B.RPR" becomes "A.B", and a name without a dot is returned whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Text files of the reports: UTF-8, every line ended by CR LF as the old files were.
bool saveLines(const QStringList &lines, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = path + u" : "_s + file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // The text goes out in one write, so a count that falls short, as on a full disk, is reported
    // as a failure. The error text is set just when the result is false.
    if (file.write(bytes) != bytes.size()) {
        *error = path + u" : "_s + file.errorString();
        return false;
    }
    return true;
}

// Without installed report windows the user sees nothing; the report is merely named in the log.
void showPreview(const QStringList &lines, const QString &caption)
{
    if (TextReportWindows *windows = TextReportWindows::current())
        windows->showOutput(lines, caption);
    else
        qWarning("No text report windows are installed; the report %s is not shown",
                 qPrintable(caption));
}

// The older build's Excel output of a text report: every field of its dataset on a sheet
// named after the template, under the heading of the older exporter, in Excel\<template>.xlsx;
// opened unless "Excel"/"Exceli Açmadan Kaydet" is "1". Row 3 shows the template's title
// while a query dialog is open. The shared query is closed afterwards, also after a failure.
void exportReportToExcelFile(TFSDM &sdm, TDDSet &data, const QString &templateName)
{
    // Declared first so that its destructor runs on each way out. The dataset being exported may
    // be q itself, so it must not be closed before the export has finished.
    struct CloseQuery
    {
        TFSDM &sdm;
        ~CloseQuery() { sdm.q.Close(); }
    } close{sdm};
    const bool saveOnly = sdm.GetSetting(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, u"0"_s) == "1"_L1;
    QString title;
    if (sdm.QueryDialogOpen) {
        // A template that cannot be read leaves the title empty and does not stop the export.
        QFile file(ProgramFolder::resolve(u"Tsr\\"_s + templateName));
        if (file.open(QIODevice::ReadOnly))
            title = ListTemplate::titleLine(TextCodecs::decodeText(file.readAll())
                                                .remove(QLatin1Char('\r'))
                                                .split(QLatin1Char('\n')));
    }
    DataSetExport::OlderLayout layout;
    // Excel allows at most 31 characters in a sheet name.
    layout.sheetName = templateName.left(31);
    layout.headingFontsToZ = true;
    // The template's extension stays in the name: LISTE.RPR gives LISTE.RPR.xlsx.
    const QString path = ProgramFolder::ensureFolder(u"Excel"_s) + QLatin1Char('/') +
                         QFileInfo(templateName).fileName() + u".xlsx"_s;
    QString error;
    bool written = false;
    {
        // The block ends the wait cursor before an error is shown or the workbook opened.
        const WaitCursor wait;
        written = DataSetExport::exportAllFieldsToXlsx(
            data, title, sdm.CompanyTitle, path, QDateTime::currentDateTime(), layout, &error);
    }
    if (!written) {
        sdm.ShowError(error);
        return;
    }
    if (!saveOnly)
        sdm.OpenDocument(path);
}

} // namespace

void TFSDM::PrintTextReport(const QString &templateName, TDDSet *head, TDDSet *detail,
                            const QString &printerName)
{
    const QString upper = templateName.toUpper();
    const bool recordForm = upper.contains(".RPF"_L1);
    const bool list = upper.contains(".LST"_L1);
    const bool query = upper.contains(".RPR"_L1);
    // This changes the module's own field, so the new kind also holds for the reports printed
    // after this one.
    if (recordForm && ListOutputKind != 9)
        ListOutputKind = 0;

    // Kind 4 of list and record templates opens the template for editing instead.
    if ((recordForm || list) && ListOutputKind == 4 &&
        CheckSectionPassword(u"Liste Çıktı Tasarımı"_s)) {
        OpenInNotepad(ProgramFolder::resolve((query ? u"Rpr\\"_s : u"Tsr\\"_s) + templateName));
        return;
    }

    const bool olderBuild = ProgramProfile::current().reportsAsOlderBuild;
    const auto toExcel = [&](TDDSet *data) {
        // A missing or closed dataset ends the export without a message.
        if (!data || !data->Active())
            return;
        if (olderBuild) {
            exportReportToExcelFile(*this, *data, templateName);
            return;
        }
        // Here the extension is dropped: LISTE.LST gives LISTE.xlsx in Temp, and a later export of
        // the same template uses the same path.
        const QString path = ProgramFolder::ensureFolder(u"Temp"_s) + QLatin1Char('/') +
                             QFileInfo(withoutExtension(templateName)).fileName() + u".xlsx"_s;
        QString error;
        bool written = false;
        {
            const WaitCursor wait;
            written = DataSetExport::exportVisibleFieldsToXlsx(
                *data, templateName, CompanyTitle, path, QDateTime::currentDateTime(), &error);
        }
        if (!written) {
            ShowError(error);
            return;
        }
        OpenDocument(path);
    };
    // "Ekran II": a designed report built from the list template, on the report host.
    const auto toHost = [&](ListFormatHost &host) {
        if (!host.prepare(templateName, head))
            return;
        const QString design =
            ProgramFolder::resolve(u"FR3\\"_s + withoutExtension(templateName) + u".FR3"_s);
        // A design is saved just when none exists, so one edited by hand is kept. If saving fails,
        // the error is shown and the report still appears.
        if (!QFileInfo::exists(design)) {
            ProgramFolder::ensureFolder(u"FR3"_s);
            if (!host.saveDesign(design))
                ShowError(design + u" Tasarımı Kaydedilemedi"_s);
        }
        host.showPrepared();
    };
    // "Ekran II" on the host that the program uses for it; false when none is registered. The
    // older build's own list report writes no design.
    const auto toScreenTwo = [&] {
        if (olderBuild &&
            GetSetting(u"Raporlama"_s, u"EkranII de FastReport3 Tasarımı"_s, u"1"_s) != "1"_L1) {
            std::unique_ptr<ListFormatHost> older = ListFormatHosts::createOlder();
            if (older && older->prepare(templateName, head))
                older->showPrepared();
            // Tells whether a host exists, not whether it showed the report: a failed prepare does
            // not lead to the preview.
            return bool(older);
        }
        std::unique_ptr<ListFormatHost> host = ListFormatHosts::create();
        if (host)
            toHost(*host);
        return bool(host);
    };

    // Works on the caller's detail dataset directly, so no template file is needed. Other
    // templates reach Excel after rendering, with the dataset the engine holds.
    if (query && ListOutputKind == 2) {
        toExcel(detail);
        return;
    }
    // Without a registered report host the template is rendered and previewed instead.
    if (query && ListOutputKind == 1 && toScreenTwo())
        return;

    const QString path = ProgramFolder::resolve(u"Tsr\\"_s + templateName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(path + QLatin1Char(' ') + Translate(u"Form Dosyasi Bulunamadi"_s));
        return;
    }
    QString text = TextCodecs::decodeText(file.readAll());
    file.close();
    text.remove(QLatin1Char('\r'));
    // Text ending in a line feed splits into one empty line too many: "A\nB\n" gives A, B and an
    // empty entry, which is removed.
    QStringList templateLines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        templateLines.removeLast();

    // Made before the engine, which works through it, and so destroyed after it.
    ModuleReportContext context(*this);
    TextReportEngine engine(context, templateName);
    if (!engine.render(templateLines, head, detail))
        return;
    // A reference into the engine, valid as long as the engine lives. The dataset is likewise
    // asked back from the engine, not taken from the parameter.
    const QStringList &lines = engine.lines();
    TDDSet *data = engine.detail();

    switch (outputFor(*this, upper)) {
    case Output::None: return;
    case Output::Preview: showPreview(lines, templateName); return;
    case Output::Dos: {
        // With report windows the user chooses, starting from the name passed in; without them
        // that name is used as it is. No choice or an empty name ends the report unprinted.
        std::optional<QString> printer = printerName;
        if (TextReportWindows *windows = TextReportWindows::current())
            printer = windows->chooseDosPrinter(printerName);
        if (!printer || printer->isEmpty())
            return;
        // A copy, because PrintLinesToDosPrinter rearranges the list it is given into pages.
        QStringList printed = lines;
        PrintLinesToDosPrinter(printed, PageHeaderLine1, PageHeaderLine2, *printer);
        return;
    }
    case Output::Excel: toExcel(data); return;
    case Output::File: {
        const QString folder = ProgramFolder::ensureFolder(u"Text"_s);
        QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Save, Translate(u"Kaydet"_s), folder, u"Text|*.txt"_s);
        if (chosen.isEmpty())
            return;
        // Adds an extension just where there is none: "liste" becomes "liste.Txt", while
        // "liste.prn" stays.
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += u".Txt"_s;
        QString error;
        if (!saveLines(lines, chosen, &error))
            ShowError(error);
        return;
    }
    case Output::Host:
        if (!toScreenTwo())
            showPreview(lines, templateName);
        return;
    case Output::HostFile: {
        // The runner gets the upper-cased name without a folder, OTEL.LST becoming OTEL.FR3.
        // Without a runner the rendered lines are previewed.
        QString design = upper;
        design.replace(".LST"_L1, ".FR3"_L1);
        if (const ListFormatHosts::DesignRunner &run = ListFormatHosts::designRunner())
            run(design, data);
        else
            showPreview(lines, templateName);
        return;
    }
    case Output::Xml: {
        if (!data || !data->Active())
            return;
        QString error;
        // The file name is fixed, so each XML export goes to the same file in the program folder.
        if (!DataSetExport::saveAsXml(*data, ProgramFolder::resolve(u"XMLDosya.XML"_s), &error))
            ShowError(error);
        return;
    }
    }
}

// True means that this call wrote the template. A null grid, a template already there and a failed
// save give false; an existing template is never touched, so changes made to it last.
bool TFSDM::EnsureListTemplateForGrid(const QAbstractItemView *grid, const QString &name,
                                      const QString &title)
{
    const QString path = ProgramFolder::resolve(u"Tsr\\"_s + name);
    if (!grid || QFileInfo::exists(path))
        return false;
    ProgramFolder::ensureFolder(u"Tsr"_s);
    const QStringList lines =
        ListTemplate::build(ListTemplate::columnsOf(*grid), title, !UiNotTurkish);
    QString error;
    if (!saveLines(lines, path, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

// Pages the lines in place, writes them to a work file and hands that to the printer component, so
// the caller's list is changed afterwards. An empty list prints nothing.
void TFSDM::PrintLinesToDosPrinter(QStringList &lines, const QString &header1,
                                   const QString &header2, const QString &printerName)
{
    if (lines.isEmpty())
        return;
    QString printer = printerName;
    if (printer.isEmpty()) {
        TextReportWindows *windows = TextReportWindows::current();
        // With no name given and no report windows to ask, there is no printer, and the method
        // returns without a message.
        const std::optional<QString> chosen =
            windows ? windows->chooseDosPrinter(QString()) : std::nullopt;
        if (!chosen || chosen->isEmpty())
            return;
        printer = *chosen;
    }
    // These are station settings, since they depend on the printer at hand. Unset, they give
    // condensed type, 55 lines to a page and a closing form feed.
    DosPrint::Options options;
    options.condensed = ReadStationConfig(u"Printer"_s, u"DOS Çıktısında Dar Yazı Komutu Gönder"_s,
                                          u"1"_s) == "1"_L1;
    options.pageLength = DosPrint::pageLengthOf(
        ReadStationConfig(u"Printer"_s, u"DOS Çıktı Satır Sayısı"_s, u"55"_s));
    options.finalFormFeed =
        ReadStationConfig(u"Printer"_s, u"Sayfa Sonu Komutu Gonder"_s, u"1"_s) == "1"_L1;
    DosPrint::paginate(lines, header1, header2, options);

    QString error;
    const QString workFile = DosPrint::writeWorkFile(DosPrint::encode(lines), &error);
    // An empty file name is the sign of failure; nothing has been sent to the printer by then.
    if (workFile.isEmpty()) {
        ShowError(error);
        return;
    }
    // Made at the first print and kept for later ones, so file, printer and spooler program are
    // set again before each job.
    if (!TranPrn1) {
        TranPrn1 = std::make_shared<TTranPrn>();
        TranPrn1->DefaultMessage = false;
    }
    TranPrn1->FileName = workFile;
    TranPrn1->PrinterName = printer;
    TranPrn1->SpoolerProgram = ReadStationConfig(u"Printer"_s, u"Ham Yazdırma Programı"_s, u"lp"_s);
    bool printed = false;
    {
        // The cursor is restored at the end of this block, ahead of any error message.
        const WaitCursor wait;
        printed = TranPrn1->Print();
    }
    // The shared component reports nothing itself; a job that did not reach the printer is
    // never passed over in silence.
    if (!printed)
        ShowError(printer + u" : "_s + TranPrn1->LastError());
}
