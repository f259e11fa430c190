#include "ReportWindows.h"

#include <QApplication>

#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TFLCTuru.h"
#include "TFPrnSetup.h"
#include "TFRSor.h"
#include "TFSDM.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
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

void registerReportWindows()
{
    static ReportWindows windows;
    FormRegistry &forms = FormRegistry::instance();
    forms.add<TFCikti>();
    forms.add<TFPrnSetup>();
    forms.add<TFDosCikti>();
    forms.add<TFLCTuru>();
    forms.add<TFRSor>();
    TextReportWindows::install(&windows);
}
