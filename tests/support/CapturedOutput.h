#pragma once
// The text preview of the reports replaced by a record of what it would show.
#include <optional>
#include <QString>
#include <QStringList>

#include "textreport/TextReportWindows.h"

// Keeps what the text preview would show.
class CapturedOutput : public TextReportWindows
{
public:
    QStringList lines;
    QString caption;
    void showOutput(const QStringList &l, const QString &c) override
    {
        lines = l;
        caption = c;
    }
    std::optional<QString> chooseDosPrinter(const QString &) override { return std::nullopt; }
    int chooseOutputKind() override { return 2; }
    int askShowDesignPrint() override { return 12; }
};
