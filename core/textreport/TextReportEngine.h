#pragma once
#include <functional>
#include <optional>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class TDDSet;
class TextReportContext;
class TField;

// Fills a text template from a head and a detail dataset.
//
// Line kinds: a line holding 15 ">" is followed by one SQL statement (both lines are
// dropped; the statement runs on the shared query, which becomes the detail dataset); a line
// holding "{" and "}" is a detail line, repeated for every detail row with totals, groups,
// subgroups and row formulas; every other line is filled once from the head dataset, after
// its printer codes ("<027015>") are decoded.
//
// Placeholders are "[" + options + name + "]"; the value takes exactly the placeholder's
// width. Options (first character): "$" and the euro sign 2 decimals, ">" 0 decimals,
// "~" + digit that many, "|" + digit the same in detail lines, "+" a total column, all five
// right-aligned; ":" centred; "%" an amount in words; "^" a group key, "_" a subgroup key.
// Second character "#": the row number; "&" / "&&": a row formula / a running balance of
// two earlier columns. "*M" and "/M" scale by a million, "BA" adds the balance side to a
// formula, ":" + a letter is a type suffix, and a name holding "." is a field position.
class TextReportEngine
{
public:
    TextReportEngine(TextReportContext &context, const QString &templateName);

    // Renders the template's lines. False when the report was stopped (a faulty field the
    // user did not want to pass over, a field position that does not exist); the error has
    // then been shown.
    bool render(const QStringList &templateLines, TDDSet *head, TDDSet *detail);

    const QStringList &lines() const { return m_out; }
    // The detail dataset after rendering (an embedded statement replaces the given one).
    TDDSet *detail() const { return m_detail; }

    // The clock of "GTARIH" and "BUSAAT"; tests fix it.
    static std::function<QDateTime()> &clock();

    struct Cell
    {
        int start = 0;          // index of "["
        int width = 0;          // "[" to "]" inclusive
        QChar option;           // null when the placeholder has none
        int digit = -1;         // of "~" and "|"
        bool rowNumber = false; // "#"
        int formula = 0;        // 1 "&", 2 "&&"
        int position1 = 0, position2 = 0;
        QChar op;
        bool millionTimes = false, millionth = false, balanceSide = false;
        QString name;
        bool byPosition = false;
        int fieldPosition = -1;

        bool rightAligned() const;
        bool centred() const { return option == QLatin1Char(':'); }
    };
    static Cell parseCell(const QString &line, int open, int close, bool detailLine);

private:
    struct Detail;

    QString fillHeaderLine(const QString &line);
    QString decodePrinterCodes(const QString &line);
    QString headerValue(const Cell &cell, int &lineDecimals);
    void runEmbeddedSql(QString statement);
    // A detail line, in its steps: the cells read, then each row's line (a change of group
    // or subgroup key closing the one before with its totals), then the closing totals.
    void expandDetailLine(const QString &line, int open, int close);
    void insertConditionLines(int lineLength);
    void readDetailCells(Detail &d, TDDSet &data);
    void readBoldCodes(Detail &d);
    void insertDetailText(const QString &line);
    QString detailRowLine(Detail &d, TDDSet &data);
    QString detailCellText(Detail &d, TDDSet &data, int m, bool firstRow);
    void addToSums(Detail &d, TDDSet &data, int m, double v) const;
    QString totalLine(const Detail &d, const QVector<double> &sums, bool minusRow, bool withSide,
                      bool grandLine) const;
    void closeSubgroup(Detail &d, bool withTotals, bool withLabel, const QString &key);
    void closeGroup(Detail &d, bool withLabel, const QString &key);
    void closeDetail(Detail &d, int minimumLines);

    TField *fieldOf(TDDSet *data, const Cell &cell) const;
    QString fit(const Cell &cell, QString value) const;
    QString number(const Cell &cell, double value, int decimals) const;
    QString side(const Cell &cell, double value, int decimals) const;
    bool isMizan() const;

    TextReportContext &m_context;
    QString m_name; // upper case
    TDDSet *m_head = nullptr;
    TDDSet *m_detail = nullptr;
    QStringList m_out;
    bool m_askedAboutField = false;
};
