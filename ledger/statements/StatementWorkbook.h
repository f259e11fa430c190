#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

using namespace Qt::StringLiterals;

class SqlDialect;
class XlsxTemplate;

// The statements filled into prepared workbooks: the sums of every three-character ledger
// code in the period and before it go into the sheet "MIZAN", and the workbook's formulas
// make the statement of them.
//
// Layout of "MIZAN": A1 "Sarvona", A2 the company title, E1 and E2 today's date and time,
// A3:E3 merged for a title; H10 the work period's start, H11 the day before the chosen
// period, H12 and H13 the chosen period's first and last day; from row 5 the column titles
// and then one row per key: the key in A (the code, or "O" and the code for the sums before
// the period), the debit, credit, debit balance and credit balance in C, D, E and F.
namespace StatementWorkbook {

struct SumsRow
{
    QString key;
    double debit = 0, credit = 0, debitBalance = 0, creditBalance = 0;
};

// One statement: every three-character chart code twice (the period, and "O" + code
// before it), the sums of the lines of the codes beginning with it, ordered by key.
// The branch limits the vouchers (empty: all branches).
QString SumsQuery(const SqlDialect &dialect, const QString &branchCode, const QDate &from,
                  const QDate &to);

struct Heading
{
    QString companyTitle;
    QString title; // into A3 when not empty
    QDateTime now;
    QDate workStart, from, to;
    bool names = false; // "H<code>B" ... names of the rows 6 to 500
};

constexpr int kFirstRow = 6;
constexpr int kLastNamedRow = 500;

// Writes the rows and the heading into the sheet "MIZAN" and marks the workbook for
// recomputing; false when the workbook has no such sheet.
bool Fill(XlsxTemplate &book, const QVector<SumsRow> &rows, const Heading &heading);

// The nine statements: their captions and the names of their workbooks.
struct Choice
{
    const char16_t *caption;
    const char *file;
};
extern const Choice kChoices[9];

} // namespace StatementWorkbook
