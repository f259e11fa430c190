#pragma once
#include <optional>
#include <QString>
#include <QStringList>

// The windows of the text reports live above the core (in reports/); the engine and the
// forms reach them through this interface, which reports/ implements and installs
// (registerReportWindows). Without an installed implementation nothing is shown.
class TextReportWindows
{
public:
    virtual ~TextReportWindows() = default;

    // The text preview: shows the lines modally under the caption.
    virtual void showOutput(const QStringList &lines, const QString &caption) = 0;
    // The DOS printer choice. A given printer name is selected in the list (the same name,
    // else the last one that contains it) and the window is not shown; otherwise it is shown
    // modally. The chosen printer, or nullopt when the user cancelled.
    virtual std::optional<QString> chooseDosPrinter(const QString &printerName) = 0;
    // The output-kind choice of list prints: 1 when the user chose a kind (it is then the
    // shared data module's ListOutputKind), 2 when it was closed.
    virtual int chooseOutputKind() = 0;
    // The show / design / print question of the report runners: 11 show, 12 cancel,
    // 13 design, 14 print.
    virtual int askShowDesignPrint() = 0;
    // The branch condition of the open query dialog; empty when none is open.
    virtual QString queryDialogBranchCondition() const { return {}; }

    static TextReportWindows *current();
    // Not owned; nullptr removes it.
    static void install(TextReportWindows *windows);
};
