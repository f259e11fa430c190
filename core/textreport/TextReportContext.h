#pragma once
#include <QDate>
#include <QString>

class TDDSet;

// What the text report engine takes from the program around it: the values its head lines
// print, the workstation's printer settings, the page head and list condition it shares with
// the output windows, the statement a template embeds, and the user's word. The shared data
// module gives it (core/sdm/TextReports.cpp).
class TextReportContext
{
public:
    virtual ~TextReportContext() = default;

    // Values of the head placeholders.
    virtual QString userCode() = 0;                   // PYETKILI
    virtual QDate programDate() = 0;                  // BUGUN, BUGUN+n
    virtual QString companyTitle() = 0;               // UNVAN1
    virtual QString reportTitle2() = 0;               // UNVAN2
    virtual QString reportHeading() = 0;              // SARVONA: the company's report heading
    virtual QString amountInWords(double amount) = 0; // the "%" option
    virtual QString programDateSqlLiteral() = 0;      // BUGUN in an embedded statement
    virtual bool trialBalanceByDifference() = 0;
    virtual QString stationSetting(const QString &section, const QString &key,
                                   const QString &fallback) = 0;

    // Runs a statement the template embeds: the rows when it is a query, else nullptr.
    virtual TDDSet *runStatement(const QString &statement) = 0;

    // The condition of the list shown, printed above its last head lines; the last two head
    // lines, which the output windows repeat on every page.
    virtual QString reportConditionText() = 0;
    virtual void setReportConditionText(const QString &text) = 0;
    virtual void setPageHeaderLines(const QString &line1, const QString &line2) = 0;

    virtual QString translate(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    virtual bool askYesNoCancel(const QString &question) = 0;
};
