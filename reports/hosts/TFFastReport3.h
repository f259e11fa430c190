#pragma once
#include "ReportHostWindow.h"
#include "textreport/ListFormatHost.h"

// "FastReport3": the host of the FR3\ designs, never shown. Callers bind their datasets to
// frDB ... frDB6, load a design and show, print or design it. It also builds a report from a
// list format (BuildReportFromListFormat), the "Ekran II" output of the text reports.
class TFFastReport3 : public ReportHostWindow, public ListFormatHost
{
    Q_OBJECT
public:
    explicit TFFastReport3(QWidget *parent = nullptr);

    // The list format the builder reads: a name in Tsr\ .
    QString ListFormatFileName;

    // Builds `fr` from the list format over frDB's dataset; throws DbError when the format
    // cannot be read or has no column. Clears the conditions and the heading afterwards.
    void BuildReportFromListFormat();

    // ListFormatHost
    bool prepare(const QString &templateName, TDDSet *data) override;
    bool saveDesign(const QString &path) override { return ReportHostWindow::saveDesign(path); }
    void showPrepared() override { ReportHostWindow::showPrepared(); }
    using ReportHostWindow::prepare;
};
