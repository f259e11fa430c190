/*
 * Connects the text reports and list forms with the windows that show, choose, print and design
 * reports. ReportWindows answers the text reports' questions by running dialogs, and
 * registerReportWindows registers the form classes and installs that object along with the
 * factories and callbacks of the list formats. Much of the work goes through the global FSDM. Each
 * callback tests it when it runs, not when it is installed, so registration may come before FSDM
 * is set.
 */
#include "ReportWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>

#include "textoutput/TFCikti.h"
#include "textoutput/TFDosCikti.h"
#include "hosts/TFFastReport.h"
#include "hosts/TFFastReport3.h"
#include "query/TFFilitre.h"
#include "query/TFGrafik.h"
#include "textoutput/TFLCTuru.h"
#include "textoutput/TFPrnSetup.h"
#include "choosers/TFRPFSec.h"
#include "choosers/TFRaporSec.h"
#include "hosts/TFRSor.h"
#include "choosers/TFRaporM.h"
#include "designer/TFRaporTas.h"
#include "designer/TFAlanSec.h"
#include "hosts/TFRaporPrev.h"
#include "MainHooks.h"
#include "TFSDM.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "textreport/ListFormatHost.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

class ReportWindows final : public TextReportWindows
{
public:
    // The lines are set before the form runs; the preview sets its font and read-only state itself
    // when it is first shown. The call returns when the window is closed.
    void showOutput(const QStringList &lines, const QString &caption) override
    {
        TFCikti preview;
        preview.setWindowTitle(caption);
        preview.SetLines(lines);
        Forms::ExecForm(&preview);
    }

    std::optional<QString> chooseDosPrinter(const QString &printerName) override
    {
        return TFDosCikti::Choose(printerName);
    }

    int chooseOutputKind() override { return FSDM ? FSDM->ShowModalForm(u"TFLCTuru"_s) : 2; }

    int askShowDesignPrint() override
    {
        return FSDM ? FSDM->ShowModalForm(u"TFRSor"_s) : int(TFRSor::Cancel);
    }

    // The query dialog publishes its branch condition as the property "BranchCondition".
    QString queryDialogBranchCondition() const override
    {
        // Widgets can be listed only under a QApplication. A program with a plain QCoreApplication
        // gets an empty condition here.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return {};
        // Only a visible dialog counts, so one that is hidden but still alive does not lend its
        // old condition to a report.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "FFilitre"_L1 && w->isVisible())
                return w->property("BranchCondition").toString();
        return {};
    }
};

} // namespace

// Without FSDM the action runs directly, and whatever it throws reaches the caller.
void runShowingErrors(const std::function<void()> &action)
{
    if (FSDM)
        FSDM->RunShowingErrors(action);
    else
        action();
}

void registerReportWindows()
{
    // install() gets a pointer to this object, so it must outlive the call. As a static it is made
    // once, and a repeated registration installs the same one.
    static ReportWindows windows;
    FormRegistry &forms = FormRegistry::instance();
    forms.add<TFCikti>();
    forms.add<TFPrnSetup>();
    forms.add<TFDosCikti>();
    forms.add<TFLCTuru>();
    forms.add<TFRSor>();
    forms.add<TFFilitre>();
    forms.add<TFRaporSec>();
    forms.add<TFRPFSec>();
    forms.add<TFRaporPrev>();
    forms.add<TFRaporM>();
    forms.add<TFGrafik>();
    forms.add<TFRaporTas>();
    forms.add<TFAlanSec>();
    forms.add<TFFastReport3>();
    forms.add<TFFastReport>();
    // The report hosts of the designed reports and of the list formats.
    ListFormatHosts::setFactory([] { return std::make_unique<TFFastReport3>(); });
    ListFormatHosts::setOlderFactory([] { return std::make_unique<TFFastReport>(); });
    // Picks between the same two classes as the factories above: Older gives TFFastReport, every
    // other generation TFFastReport3. Each call makes a new host that belongs to the caller.
    ListFormatHosts::setDesignedFactory(
        [](DesignedReportHost::Generation generation) -> std::unique_ptr<DesignedReportHost> {
            if (generation == DesignedReportHost::Generation::Older)
                return std::make_unique<TFFastReport>();
            return std::make_unique<TFFastReport3>();
        });
    ListFormatHosts::setDesignRunner([](const QString &designName, TDDSet *data) {
        if (FSDM)
            FSDM->RunShowingErrors([&] { FSDM->RunFastReport4OnDataSet(designName, data); });
    });
    // The record print of the list forms: "Formu Seçiniz" when the form names two or more
    // reports, then the designed record report over the list, its lines and its detail,
    // FRF\ when that design exists, else FR3\ (made and designed when missing); the report
    // designer over the list's SELECT.
    ListFormatHosts::RecordReports records;
    records.choose = [](const QStringList &names) -> std::optional<QString> {
        TFRPFSec chooser;
        chooser.LB->addItems(names);
        // The first report is preselected, so confirming at once takes it.
        chooser.LB->setCurrentRow(0);
        if (Forms::ExecForm(&chooser) == TFRPFSec::GivenUp)
            return std::nullopt;
        const QListWidgetItem *item = chooser.LB->currentItem();
        // With no current row the first name is used, and an empty list gives an empty text. This
        // differs from nullopt, which says that the user gave up.
        return item ? item->text() : names.value(0);
    };
    records.print = [](const QString &report, TDDSet *list, TDDSet *lines, TDDSet *detail) {
        // False means only that there is no FSDM to print with. Once a report has been started the
        // answer is true, whatever came of it.
        if (!FSDM)
            return false;
        if (QFileInfo::exists(ProgramFolder::resolve(u"FRF\\"_s + report + u".FRF"_s)))
            FSDM->RunFastReport2(report + u".FRF"_s, list, lines, detail);
        else
            FSDM->RunFastReport4(report + u".FR3"_s, {list, lines, detail});
        return true;
    };
    records.design = [](const QString &sql) {
        TFRaporTas designer;
        // The SELECT has to be in place before ExecForm, which returns only when the designer is
        // closed.
        designer.SetFirstLine(sql);
        Forms::ExecForm(&designer);
    };
    ListFormatHosts::setRecordReports(records);
    TextReportWindows::install(&windows);
    // The menus' query reports run through the query dialog; setting the runner enables them.
    MainHooks::RunQueryReport = [](const QString &fileName) {
        if (FSDM)
            FSDM->RunShowingErrors([&] { FSDM->RunQueryReport(fileName); });
    };
}
