#pragma once
#include <functional>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class SqlConnection;
class SqlDialect;
class TSarvonaDB;
class XlsxTemplate;
class BranchPicker;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The work shared by the two activity workbooks: the hotel statistics of BUTCEDEGER, the
// report queries over the ledger's balance query, the marker cells of a prepared workbook
// and its filled copy.
namespace Activity {

// "OCAK" .. "ARALIK"; empty outside 1..12.
QString MonthName(int month);

// The statistics columns of BUTCEDEGER after the key, in table order.
const QStringList &StatisticsColumns();
// The four euro rates.
bool IsRate(const QString &column);
// The columns a year-to-date page shows: the yearly twins and the yearly euro rates.
bool IsYearly(const QString &column);

// One statistics row as texts, by column (empty for an empty column).
using Statistics = QHash<QString, QString>;

// The row of a branch, type ("G" or "B"), month and year; none when it is missing.
std::optional<Statistics> ReadStatistics(SqlConnection &db, const QString &branch,
                                         const QString &type, int month, int year);

// The rows of several branches combined into one: counts added up, prices weighted by the
// rooms or beds sold (2 decimals, halves up), persons per room first rounded to whole
// persons per branch (halves to even), occupancies from the summed counts. The euro rates
// are those of the last row.
Statistics Combine(const QList<Statistics> &rows);

// A number typed into a statistics edit (either separator); throws DbError when it is not.
double Number(const QString &text);
// A whole number typed into an edit; throws DbError with the conversion's text otherwise.
qint64 WholeNumber(const QString &text);

// The account code with the branch code in place of its fifth and sixth characters.
QString RebuildCode(const QString &code, const QString &branch);

// "'1600001','1600002'" → the voucher numbers without their quotes.
QStringList ExcludedNumbers(const QString &text);

// The choices of a "Faaliyet Raporu" run.
struct ActivityChoice
{
    int month = 1;
    int year = 2000;
    QStringList branches; // the chosen branch, or the ticked ones
    QStringList excluded; // voucher numbers left out of the month sets
    bool euro = false;
};

// The four row sets "BU AY", "GEÇEN YIL BU AY", "BU YIL BUGUNE KADAR" and
// "GEÇEN YIL BU YIL BUGUN" of the accounts of the branches: TUR, TBTUTAR, HESAPID, KODU,
// SKODU, ACIKLAMA, TBORC, TALACAK, TBORCB, TALACAKB. Each account its own lines only.
QString ActivityQuery(const SqlDialect &dialect, const ActivityChoice &choice);
// A statistics row the euro run would divide by that has a zero EUR, as
// "<branch> <type> <month>/<year>"; empty when there is none or the run is in lira.
QString ZeroEuroRow(SqlConnection &db, const ActivityChoice &choice);

// The two row sets "BU YIL BUGUNE KADAR" and "BU AY" of every account with its
// sub-accounts, over the vouchers of the branch (empty: all branches): TUR, HESAPID, KODU,
// SKODU, ACIKLAMA, TBORC, TALACAK, TBORCB, TALACAKB.
QString BranchTrialQuery(const SqlDialect &dialect, int month, int year, const QString &branch);

// The rows of a report query by row set and code: the net (TBORC − TALACAK) and the budget.
struct Figures
{
    double net = 0;
    double budget = 0;
};
class Results
{
public:
    // Runs the query with the ledger reports' long timeout; the first row of a key counts.
    static Results Read(TSarvonaDB &db, const QString &sql);
    const Figures *find(const QString &set, const QString &code) const;
    int size() const { return int(m_rows.size()); }

private:
    QHash<QString, Figures> m_rows;
};

// The template chosen in the file dialog from Excel/ beside the program (made when
// missing); empty when cancelled.
QString ChooseTemplate();
// Where the filled copy of a template goes: Temp/ beside the program, under its name.
QString CopyPath(const QString &templatePath);

// Opens the template, runs `fill` on it and, also when `fill` throws, saves the filled copy
// (CopyPath) and opens it; the status lines are cleared. The copy's path.
QString FillCopy(const QString &templatePath, const std::function<void(XlsxTemplate &)> &fill);

// The name of the sheet with that number (from 1); throws DbError when there is none.
QString SheetName(const XlsxTemplate &book, int number);

// Reads the cells of a sheet column by column (1 to 20), each from row 1 to lastRow. A
// text ending in "B" sets the sign to +1, one ending in "A" to −1, and the sign carries on
// from cell to cell (it starts at 0 with the run); a text holding "[" is an account cell,
// whose code (between the brackets) is handed to `account` with the sign then in force.
// Cells written by `account` are read as they are when the scan reaches them.
void ScanSheet(XlsxTemplate &book, const QString &sheet, int lastRow, int &sign,
               const std::function<void(int row, int column, const QString &code)> &account);

// The rows both windows ask on their parameter page: month and year, and the range of
// worksheets to fill.
struct PeriodFields
{
    QComboBox *month = nullptr;
    QComboBox *year = nullptr;
    QLineEdit *firstSheet = nullptr;
    QLineEdit *lastSheet = nullptr;
};
PeriodFields AddPeriodFields(QWidget *page, QFormLayout *form);

// The tab strip and its parameter page as both windows begin them: the branch picker and the
// all-branches box (each window names them its own way), then the period's rows.
struct ParameterPage
{
    QTabWidget *tabs = nullptr;
    QWidget *page = nullptr;
    QFormLayout *form = nullptr;
    BranchPicker *branch = nullptr;
    QCheckBox *allBranches = nullptr;
    PeriodFields period;
};
ParameterPage AddParameterPage(QWidget *owner, QVBoxLayout *client, const QString &branchName,
                               const QString &allBranchesName, const QString &allBranchesCaption);

} // namespace Activity
