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
// The older designs (generation 2.5) write a field of the band's dataset as "F" and an
// aggregate without its band, SUM("F"), which sums over the page's master data band; the
// engine reads their expressions in that syntax (Syntax::Older).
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
        // dataset is empty for a bare name ([F], [Page#], a variable); band is empty for an
        // aggregate of the older syntax (the master data band).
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

    enum class Syntax { Current, Older };

    ReportExpression();
    static ReportExpression parse(const QString &text, QString *error,
                                  Syntax syntax = Syntax::Current);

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
    static ReportText parse(const QString &text, QString *error,
                            ReportExpression::Syntax syntax = ReportExpression::Syntax::Current);

    bool bind(ReportExpression::Binder &binder, QString *error);
    QString evaluate(const ReportExpression::Values &values, const QString &format, bool hideZeros,
                     QVariant *single = nullptr) const;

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
