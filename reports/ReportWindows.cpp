#include "ReportWindows.h"

#include <QApplication>

#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TFFastReport.h"
#include "TFFastReport3.h"
#include "TFFilitre.h"
#include "TFLCTuru.h"
#include "TFPrnSetup.h"
#include "TFRPFSec.h"
#include "TFRaporSec.h"
#include "TFRSor.h"
#include "TFRaporPrev.h"
#include "MainHooks.h"
#include "TFSDM.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "textreport/ListFormatHost.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

class ReportWindows final : public TextReportWindows
{
public:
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
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return {};
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "FFilitre"_L1 && w->isVisible())
                return w->property("BranchCondition").toString();
        return {};
    }
};

} // namespace

void runShowingErrors(const std::function<void()> &action)
{
    if (FSDM)
        FSDM->RunShowingErrors(action);
    else
        action();
}

void registerReportWindows()
{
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
    forms.add<TFFastReport3>();
    forms.add<TFFastReport>();
    // The report hosts of the designed reports and of the list formats.
    ListFormatHosts::setFactory([] { return std::make_unique<TFFastReport3>(); });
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
    TextReportWindows::install(&windows);
    // The menus' query reports run through the query dialog; setting the runner enables them.
    MainHooks::RunQueryReport = [](const QString &fileName) {
        if (FSDM)
            FSDM->RunShowingErrors([&] { FSDM->RunQueryReport(fileName); });
    };
}
