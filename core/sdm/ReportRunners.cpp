// The designed-report runners of the shared data module, the query-report runner and the
// Excel output of datasets.
#include "TFSDM.h"

#include <functional>
#include <QDialog>
#include <QFileInfo>

#include "ProgramProfile.h"
#include "db/DbError.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "textreport/DataSetExport.h"
#include "textreport/ListFormatHost.h"
#include "textreport/TextReportWindows.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

using Generation = DesignedReportHost::Generation;

// What a design that does not exist yet leads to.
enum class WhenMissing {
    EmptyDesign,       // an empty design is saved and the designer opens
    AskForEmptyDesign, // the same after a question, with a hint about the data
};

// How one run differs from the others. Each public runner fills one in and runDesigned alone acts
// on it, so a new variation belongs here and not in a copy of the run.
struct RunKind
{
    Generation generation;
    bool printDirectly = false;
    bool skipQuestion = false;
    bool askEveryone = false;  // the show/design/print question of users below level 6 too
    bool printOnAnswer = true; // the "print" answer prints; otherwise it shows the preview
    bool detailQuery = false;
    bool convertOlder = false; // a missing FR3\ design is first looked for in FRF\ .
    WhenMissing missing = WhenMissing::EmptyDesign;
    bool firstPageOnly = false;
};

// Refuses by throwing, so a caller needs no result check. The list right counts only while the
// setting is "1"; otherwise every report passes.
void checkReportRight(TFSDM &sdm, const QString &name)
{
    if (sdm.GetSetting(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s) ==
            "1"_L1 &&
        !sdm.UserMayList(sdm.GroupCode, name))
        throw DbError(name + u" raporunu almaya yetkili degilsiniz."_s);
}

// The logo, the company titles, the conditions and the heading into the design's objects.
void fillStandardObjects(TFSDM &sdm, DesignedReportHost &host, bool firstPageOnly)
{
    const QString logo = ProgramFolder::resolve(u"LOGO\\LOGO.JPG"_s);
    // The picture is set only when both the file and the object exist, so a design without a logo
    // stays as drawn.
    if (QFileInfo::exists(logo) && host.hasObject(u"Picture1"_s))
        host.setPicture(u"Picture1"_s, logo);
    host.setObjectText(u"Unvan1"_s, sdm.GetCompanyTitle(), firstPageOnly);
    host.setObjectText(u"Unvan2"_s, sdm.ReportTitle2, firstPageOnly);
    // Empty conditions or an empty heading are not written, so the object keeps the text it has in
    // the design.
    if (!sdm.ReportConditionText.isEmpty())
        host.setObjectText(u"Kosullar"_s, sdm.ReportConditionText, firstPageOnly);
    if (!sdm.ReportHeading.isEmpty())
        host.setObjectText(u"Baslik"_s, sdm.ReportHeading, firstPageOnly);
}

void setDetailQuery(TFSDM &sdm, DesignedReportHost &host)
{
    // The design itself asks for a detail query by defining SQLD; without that variable there is
    // none.
    const std::optional<QString> statement = host.variable(u"SQLD"_s);
    if (!statement)
        return;
    const std::optional<QString> master = host.variable(u"MFIELD"_s);
    // A missing field variable is only reported: the run goes on and an empty field name is handed
    // to the host.
    if (!master)
        sdm.ShowInfo(u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s);
    const std::optional<QString> detail = host.variable(u"DFIELD"_s);
    if (!detail)
        sdm.ShowInfo(u"Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"_s);
    host.setDetailQuery(*statement, master.value_or(QString()), detail.value_or(QString()), &sdm.q);
}

// An FR3\ design made from the FRF\ design of the same name; true when there was one.
bool convertOlderDesign(TFSDM &sdm, DesignedReportHost &host, const QString &name,
                        const QString &path)
{
    // Only the last character changes, so "Stok.FR3" is looked for as "Stok.FRF".
    QString older = name;
    if (!older.isEmpty())
        older[older.size() - 1] = QLatin1Char('F');
    const QString olderPath = ProgramFolder::resolve(u"FRF\\"_s + older);
    // The older design is loaded into the host and saved under the new path; its own file is not
    // written to.
    if (!QFileInfo::exists(olderPath) || !host.loadDesign(olderPath))
        return false;
    ProgramFolder::ensureFolder(u"FR3"_s);
    if (!host.saveDesign(path))
        return false;
    sdm.ShowInfo(u"Fast Report 2.5 Dizaynı Bulundu ve Otomatik Olarak 3e Çevirildi"_s);
    return true;
}

// The common path of the designed reports: right, host, datasets, design file, question, texts,
// preparation, output. A design that was missing ends in the designer, also when it was converted,
// and nothing is printed in that run.
void runDesigned(TFSDM &sdm, const QString &name, const QList<TDDSet *> &data, const RunKind &kind)
{
    checkReportRight(sdm, name);
    // Without a registered host the run ends with a log line only; the user sees no message.
    std::unique_ptr<DesignedReportHost> host = ListFormatHosts::createDesigned(kind.generation);
    if (!host) {
        qWarning("No report host is registered; the report %s is not run", qPrintable(name));
        return;
    }
    // Datasets are numbered from 1 by their place in the list, so data2 of RunFastReport2 is
    // always number 2.
    for (int i = 0; i < data.size(); ++i)
        host->bindDataset(i + 1, data.at(i));
    const QString folder = kind.generation == Generation::Current ? u"FR3"_s : u"FRF"_s;
    const QString path = ProgramFolder::resolve(folder + QLatin1Char('\\') + name);

    if (!QFileInfo::exists(path)) {
        bool made = kind.convertOlder && convertOlderDesign(sdm, *host, name, path);
        if (!made && kind.missing == WhenMissing::AskForEmptyDesign &&
            !sdm.AskYesNo(u"FRF dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "_s))
            return;
        if (!made) {
            ProgramFolder::ensureFolder(folder);
            // The host may still hold an older design whose conversion could not be saved; without
            // clearing, that one would be saved as the empty design.
            host->clearDesign();
            if (!host->saveDesign(path))
                throw DbError(path + u" Tasarımı Kaydedilemedi"_s);
            if (kind.missing == WhenMissing::AskForEmptyDesign)
                sdm.ShowInfo(
                    u"Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."_s);
        }
        host->loadDesign(path);
        host->design(QFileInfo(path).absolutePath());
        return;
    }

    host->loadDesign(path);
    bool print = kind.printDirectly;
    // Who is not asked gets the preview, unless the caller wanted direct printing. Users from
    // level 6 are asked unless one of the two flags rules it out.
    if (!kind.printDirectly && !kind.skipQuestion && (kind.askEveryone || sdm.UserLevel >= 6)) {
        TextReportWindows *windows = TextReportWindows::current();
        // 12 leaves, 13 opens the designer, 14 prints where the run allows it, and other answers
        // show the preview. With no window to ask, 11 stands for the preview.
        const int answer = windows ? windows->askShowDesignPrint() : 11;
        if (answer == 12)
            return;
        if (answer == 13) {
            if (!sdm.CheckSectionPassword(u"FR Rapor Tasarım"_s))
                throw DbError(u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s);
            host->design(QFileInfo(path).absolutePath());
            return;
        }
        // With printOnAnswer off, answer 14 gives false here and so ends in the preview.
        print = answer == 14 && kind.printOnAnswer;
    }
    // The detail query and the texts go into the loaded design, so they must come after loadDesign
    // and before prepare.
    if (kind.detailQuery)
        setDetailQuery(sdm, *host);
    fillStandardObjects(sdm, *host, kind.firstPageOnly);
    if (!host->prepare())
        return;
    if (print)
        host->print(QString(), true);
    else
        host->showPrepared();
}

// Clears the conditions and the heading when the run ends, also after a failure.
struct ClearReportTexts
{
    // A reference, so the guard must not outlive the data module it clears.
    TFSDM &sdm;
    ~ClearReportTexts()
    {
        sdm.ReportConditionText.clear();
        sdm.ReportHeading.clear();
    }
};

} // namespace

void TFSDM::RunFastReport2(const QString &name, TDDSet *data1, TDDSet *data2, TDDSet *data3,
                           TDDSet *data4, bool printDirectly)
{
    RunKind kind{Generation::Older};
    kind.printDirectly = printDirectly;
    // Under this profile users below level 6 get the question as well.
    kind.askEveryone = ProgramProfile::current().reportsAsOlderBuild;
    runDesigned(*this, name, {data1, data2, data3, data4}, kind);
}

void TFSDM::RunFastReport2OnDataSet(const QString &name, TDDSet *data)
{
    // Declared before the run, so the texts are cleared even when the right check throws.
    ClearReportTexts clear{*this};
    RunKind kind{Generation::Older};
    kind.printOnAnswer = false;
    kind.detailQuery = true;
    kind.missing = WhenMissing::AskForEmptyDesign;
    runDesigned(*this, name, {data}, kind);
}

void TFSDM::RunFastReport4OnDataSet(const QString &name, TDDSet *data)
{
    ClearReportTexts clear{*this};
    RunKind kind{Generation::Current};
    // While the query dialog is open the question is left out and the report goes straight to the
    // preview.
    kind.skipQuestion = QueryDialogOpen;
    kind.printOnAnswer = false;
    kind.detailQuery = true;
    kind.convertOlder = true;
    kind.missing = WhenMissing::AskForEmptyDesign;
    runDesigned(*this, name, {data}, kind);
}

void TFSDM::RunFastReport4(const QString &name, const QList<TDDSet *> &data, bool printDirectly)
{
    RunKind kind{Generation::Current};
    kind.printDirectly = printDirectly;
    kind.convertOlder = true;
    kind.firstPageOnly = true;
    // At most six datasets are bound; a shorter list is passed whole.
    runDesigned(*this, name, data.mid(0, 6), kind);
}

void TFSDM::RunQueryReport(const QString &name)
{
    // A path names a report written for this run (an ageing report): it is the report of its
    // file name.
    const bool written = name.contains(QLatin1Char('/'));
    // For "/tmp/run/Yas.rpr" the right is checked under "Yas.rpr", since rights are kept by report
    // name, not by path.
    checkReportRight(*this, written ? QFileInfo(name).fileName() : name);
    // CheckSectionPassword has already told the user of a refusal, so nothing more is shown here.
    if (!CheckSectionPassword(u"Raporlama Şifresi"_s))
        return;
    if (!QFileInfo::exists(written ? name : ProgramFolder::resolve(u"Rpr\\"_s + name)))
        throw DbError((written ? name : ProgramFolder::root() + u"/Rpr/"_s + name) +
                      QLatin1Char(' ') + Translate(u"Dosyası Bulunamadı"_s));
    std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(u"TFFilitre"_s));
    if (!dialog) {
        qWarning("The query dialog is not registered; %s is not run", qPrintable(name));
        return;
    }
    // The registry gives a plain QDialog, so the report name travels as a property. It must be set
    // before the dialog is executed.
    dialog->setProperty("ReportFileName", name);
    struct TraceOff
    {
        bool &flag;
        // Tracing ends up off even if the dialog throws, and also if it was on before the call.
        // Being declared after the dialog, the guard runs before the dialog is destroyed.
        ~TraceOff() { flag = false; }
    } off{SqlTraceOn};
    SqlTraceOn = true;
    Forms::ExecForm(dialog.get());
}

namespace {

// Writes Temp\Sarvona.xlsx by `write` under the hourglass and opens it.
void exportToExcel(TFSDM &sdm, const std::function<bool(const QString &, QString *)> &write)
{
    // The name is fixed, so each export goes to the same file.
    const QString path = ProgramFolder::ensureFolder(u"Temp"_s) + u"/Sarvona.xlsx"_s;
    QString error;
    bool written = false;
    {
        // The block ends the hourglass before an error is thrown or the document is opened.
        const WaitCursor wait;
        written = write(path, &error);
    }
    // The writer reports failure by its result and text; here that becomes an exception, and the
    // document is not opened.
    if (!written)
        throw DbError(error);
    sdm.OpenDocument(path);
}

void exportToExcel(TFSDM &sdm, TDDSet &data, const QString &title, const QString &sheetName)
{
    // Capturing by reference is fine because the writer is called before this function returns.
    exportToExcel(sdm, [&](const QString &path, QString *error) {
        return DataSetExport::exportVisibleFieldsToXlsx(
            data, title, sdm.CompanyTitle, path, QDateTime::currentDateTime(), error, sheetName);
    });
}

} // namespace

// The program profile picks the exporter; both ways share the path, the hourglass and the error
// handling of exportToExcel.
void TFSDM::ExportVisibleFieldsToExcel(TDDSet &data, const QString &title)
{
    if (!ProgramProfile::current().reportsAsOlderBuild) {
        exportToExcel(*this, data, title, QString());
        return;
    }
    // The older build's exporter writes every field, at Excel's widths, on Excel's own sheet.
    exportToExcel(*this, [&](const QString &path, QString *error) {
        return DataSetExport::exportAllFieldsToXlsx(data, title, CompanyTitle, path,
                                                    QDateTime::currentDateTime(), {}, error);
    });
}
