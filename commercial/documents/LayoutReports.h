#pragma once
#include <optional>
#include <QString>

// The reports a form's layout file names (Tnm\ beside the program, the first 8 characters of
// the form's name + ".tnm"): a section of caption = report name entries, from which the user
// picks one in "Formu Seçiniz" when there are two or more.
namespace LayoutReports {

QString LayoutPath(const QString &formName);

struct Choice
{
    bool layoutFound = false;      // the folder (and, when asked for, the file) is there
    std::optional<QString> report; // none when the chooser was closed without a choice
};
// The report of `section`: an empty section gets the entry `defaultKey` = `defaultReport`
// written; with one entry the report is `defaultReport`, with more the chosen entry's value.
Choice Choose(const QString &formName, const QString &section, const QString &defaultKey,
              const QString &defaultReport, bool fileRequired);

} // namespace LayoutReports
