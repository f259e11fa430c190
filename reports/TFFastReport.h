#pragma once
#include "ReportHostWindow.h"

// "Fast Report": the host of the older FRF\ designs, never shown; datasets frDB ... frDB4.
// Its designs are converted to the current generation when they are prepared.
class TFFastReport : public ReportHostWindow
{
    Q_OBJECT
public:
    explicit TFFastReport(QWidget *parent = nullptr);

    // The settings the older list reports read: the font size of their notes and the
    // characters-to-width factor.
    int InfoFontSize = 8;
    int FieldWidthFactor = 10;

    void FormCreate();
};
