#pragma once
#include <functional>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class SqlDialect;

// A query report definition (".RPR"): line 1 the statement, line 2 an optional default
// output kind, the rest the layout of its text report. The query dialog loads it, narrows
// the statement with the user's conditions and hands the result to the outputs.
struct QueryReportDefinition
{
    QString path;     // the file read
    QString bareName; // its file name
    QStringList lines;
    QString sql;                   // line 1
    std::optional<int> outputKind; // line 2 when it reads as a whole number
    QStringList layout;            // the lines after the statement and the output kind
    QString layoutText;            // the whole layout, once a scanned line was met
    QString title;                 // the last line holding a title word
    QStringList fields;            // field names of the scanned lines, duplicates kept
    bool templateReport = false;   // ".SBL": printed once per row, every line scanned

    // The file of a report name: a name holding "\" or "/" is a full path; otherwise
    // Rpr\<name>, or RprSS\<name> on the server kind when that file exists.
    static QString resolvePath(const QString &name, bool server);
    // Reads and parses the file; nullopt when it cannot be read.
    static std::optional<QueryReportDefinition> load(const QString &path);
    // Parses the lines of a definition.
    static QueryReportDefinition parse(const QStringList &lines, const QString &bareName);

    // The field's type as the layout marks it: "NAME:N" numeric, "NAME:D" a date.
    bool numeric(const QString &field) const;
    bool date(const QString &field) const;

    // The field name of a placeholder's text (between "[" and "]"): every mark of the
    // layout is taken off, so that no "$", "~3" or ":N" reaches the statement.
    static QString fieldOfPlaceholder(const QString &text);
};

// True when the line holds a word that makes it the report's title.
bool isQueryTitleLine(const QString &line);

// One condition row of the query dialog.
struct QueryConditionRow
{
    QString field;
    QString first;
    QString last;
    bool orConnector = false; // "Veya"
};

// What the user chose in the dialog for one run.
struct QueryFilterInput
{
    QVector<QueryConditionRow> rows;
    QString extraConditions; // "Ek Koşullar", as typed
    QString groupField;
    QString order;
    QString branchCondition; // the user's branch filter when it applies, else empty
};

// The statement of one run and what the outputs show of it.
struct QueryFilterResult
{
    QString conditionText;
    QString statement; // the working statement
    QString reportConditions;
    QString order; // the order text after grouping
    // The layout with the group mark moved onto the group field; empty when not grouping.
    QStringList groupedLayout;
};

// Builds a query report's statements. Refusals and values that cannot be used throw DbError
// with the Turkish message for the user.
class QueryStatementBuilder
{
public:
    QueryStatementBuilder(const QueryReportDefinition &definition, const SqlDialect &dialect);

    // The conditions, grouping and order of one run over the statement as loaded.
    QueryFilterResult build(const QueryFilterInput &input) const;

    // The statement as it is sent: "BUGUN" becomes the program date, double quotes single
    // quotes, and "*" before a closing quote "%".
    static QString prepareForRun(QString statement, const QString &programDateLiteral);

    // Upper case without the workstation's locale, so that "config" gives "CONFIG" on a
    // Turkish workstation too; the dotted capital I counts as I.
    static QString plainUpper(const QString &text);

    // Refuses a statement that reaches the user and settings tables.
    static void refuseProtectedTables(const QString &statement);

    // The column a field stands for: the expression that the SELECT renames to it with
    // " AS ", or the field itself.
    QString columnExpression(const QString &field) const;

    // The layout lines with the group mark "^" moved onto `field` in the last detail line.
    static QStringList layoutGroupedOn(QStringList layout, const QString &field);

    // The date a value reads as (dd.mm.yyyy, with "." "/" or "-", or yyyy-mm-dd).
    static QDate readDate(const QString &text);

private:
    QString valueLiteral(const QString &field, const QString &value) const;

    const QueryReportDefinition &m_definition;
    const SqlDialect &m_dialect;
};
