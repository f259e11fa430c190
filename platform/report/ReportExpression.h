#pragma once
#include <memory>
#include <QList>
#include <QString>
#include <QVariant>

using namespace Qt::StringLiterals;

// The expressions of a design: [ds."F"] and <ds."F"> fields, [F] a field of the band's
// dataset or a variable, [Page#], [TotalPages#], [Line#], [Date], [Time], numbers, 'texts',
// + - * / mod, = <> < > <= >=, and, or, not, and the functions SUM, COUNT, MIN, MAX, AVG
// (an aggregate over a data band: SUM(<ds."F">,MasterData1)), FORMATFLOAT, FORMATDATETIME,
// IIF, UPPERCASE, LOWERCASE, TRIM, COPY, LENGTH. Names are case-insensitive.
//
// An expression is parsed once, bound once (every name becomes a slot of the engine), then
// evaluated for each row from the slots' values.
class ReportExpression
{
public:
    struct Node;

    // Turns names into slots at bind time; a negative slot refuses the name (with *error set).
    class Binder
    {
    public:
        virtual ~Binder() = default;
        // dataset is empty for a bare name ([F], [Page#], a variable).
        virtual int field(const QString &dataset, const QString &name, QString *error) = 0;
        virtual int aggregate(const QString &function, const QString &band,
                              const ReportExpression &argument, QString *error) = 0;
    };
    class Values
    {
    public:
        virtual ~Values() = default;
        virtual QVariant slot(int slot) const = 0;
    };

    ReportExpression();
    static ReportExpression parse(const QString &text, QString *error);

    bool isNull() const { return !m_root; }
    const QString &text() const { return m_text; }
    bool bind(Binder &binder, QString *error);
    QVariant evaluate(const Values &values) const;

    // True for a value that counts as true in a condition (non-zero, non-empty, true).
    static bool truth(const QVariant &value);

private:
    std::shared_ptr<Node> m_root;
    QString m_text;
};

// A memo's text: plain text with [expression] parts, each written through the memo's format.
class ReportText
{
public:
    static ReportText parse(const QString &text, QString *error);

    bool bind(ReportExpression::Binder &binder, QString *error);
    QString evaluate(const ReportExpression::Values &values, const QString &format, bool hideZeros,
                     QVariant *single = nullptr) const;
    bool isConstant() const;

private:
    struct Part
    {
        QString literal;
        ReportExpression expression; // null for a literal part
    };
    QList<Part> m_parts;
};

// Display formats with the workstation's separators: "%2.2f" (fixed decimals, no grouping),
// "###,###.##" and other '#', '0', ',' '.' patterns (WorkstationLocale::numberText), and
// date-time formats in the old notation ("HH:MM", "hh:nn:ss", "dd.mm.yyyy").
namespace ReportFormat {
QString apply(const QVariant &value, const QString &format, bool hideZeros);
// A value written without a format: numbers shortest, dates dd.MM.yyyy.
QString plain(const QVariant &value);
} // namespace ReportFormat
