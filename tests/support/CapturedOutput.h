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

// Keeps every text output shown, in order: each as its filled lines, blanks made single and
// the engine's closing rule ("====") left out, joined by '/'.
class CapturedOutputs : public TextReportWindows
{
public:
    QStringList shown;
    void showOutput(const QStringList &lines, const QString &) override
    {
        QStringList kept;
        for (const QString &l : lines)
            if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(QLatin1Char('=')))
                kept << l.simplified();
        shown << kept.join(QLatin1Char('/'));
    }
    std::optional<QString> chooseDosPrinter(const QString &) override { return std::nullopt; }
    int chooseOutputKind() override { return 0; }
    int askShowDesignPrint() override { return 12; }
};
