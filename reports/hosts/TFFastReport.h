#pragma once
#include "ReportHostWindow.h"

// "Fast Report": the host of the older FRF\ designs, never shown; datasets frDB ... frDB4.
// Its designs are converted to the current generation when they are prepared. It also
// builds a list report of its own from a list format (BuildListReport).
class TFFastReport : public ReportHostWindow, public ListFormatHost
{
    Q_OBJECT
public:
    explicit TFFastReport(QWidget *parent = nullptr);

    // The settings the older list reports read: the font size of their notes and the
    // characters-to-width factor.
    int InfoFontSize = 8;
    int FieldWidthFactor = 10;

    // The list format BuildListReport reads: a name in Tsr\ .
    QString ListFormatFileName;

    void FormCreate();

    // Lays the list format out on FRF\Sablon.FRF over frDB's dataset, ready to be prepared;
    // throws DbError when the format cannot be read. Clears the conditions and the heading.
    void BuildListReport();

    // ListFormatHost: the list report built and prepared, shown in the older preview.
    bool prepare(const QString &templateName, TDDSet *data) override;
    bool saveDesign(const QString &path) override { return ReportHostWindow::saveDesign(path); }
    void showPrepared() override { ReportHostWindow::showPrepared(); }
    using ReportHostWindow::prepare;
};
