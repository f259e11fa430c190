/*
 * Gathers the figures of a monthly activity report and lets a callback write them into a copy of
 * an Excel template. Statistics are read from BUTCEDEGER per branch and merged by Combine, while
 * account sums and budgets come from one SQL text that Results::Read indexes by set label and
 * account code. ScanSheet finds the bracketed codes in a sheet and passes each to a callback, and
 * FillCopy saves and opens the filled copy. The set labels in TUR tie the queries to
 * Results::find, so both sides must spell them alike.
 */
#include "ActivityReport.h"

#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "books/BookWidgets.h"
#include "budget/BudgetSchema.h"
#include "TFSDM.h"
#include "data/TSarvonaDB.h"
#include "db/SqlDialect.h"
#include "fs/ProgramFolder.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"
#include "xlsx/XlsxTemplate.h"

using namespace Qt::StringLiterals;

namespace Activity {

namespace {

const char *const kMonths[] = {"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                               "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};

// Combine takes these from the last row instead of adding them up.
const char *const kRates[] = {"EUR", "EURYIL", "ONCYILEUR", "ONCYILEURYIL"};

// The averages added up as numbers.
const char *const kSummed[] = {"AVRGNOOFARRIVAL", "AVRGNOOFARRIVALYILLIK", "ORTCALPERSGUN",
                               "ORTCALPERSGUNYILLIK"};
// Averages weighted by a count: {average, weight}.
const char *const kWeighted[][2] = {{"ORTODAFIYAT", "SATILANODA"},
                                    {"ORTODAFIYATYILLIK", "SATILANODAYILLIK"},
                                    {"ORTYATAKFIYAT", "SATILANYATAK"},
                                    {"ORTYATAKFIYATYILLIK", "SATILANYATAKYILLIK"}};
// Persons per room: {average, rooms}. They are kept apart from kWeighted because Combine rounds
// each row's persons to a whole number before adding.
const char *const kPersons[][2] = {{"ORTKNKKISIODA", "SATILANODA"},
                                   {"ORTKNKKISIODAYILLIK", "SATILANODAYILLIK"}};
// Occupancies: {occupancy, sold, saleable}.
const char *const kOccupancies[][3] = {
    {"ODADOLULUK", "SATILANODA", "SATILABILIRODAAYLIK"},
    {"ODADOLULUKYILLIK", "SATILANODAYILLIK", "SATILABILIRODAYILLIK"},
    {"YATAKDOLULUK", "SATILANYATAK", "SATILABILIRYATAKAYLIK"},
    {"YATAKDOLULUKYILLIK", "SATILANYATAKYILLIK", "SATILABILIRYATAKYILLIK"}};

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Two decimals, halves away from zero (the values are never negative here).
double round2(double v)
{
    // The 1e-9 lifts products that land just under a half: 1.005 * 100 is 100.49999999999999 in
    // binary and would give 1 instead of 1.01.
    return std::floor(v * 100.0 + 0.5 + 1e-9) / 100.0;
}

QString numberText(double v)
{
    return WorkstationLocale::floatText(v);
}

// Blank entries are skipped, but a filled one that is not a number makes Number throw and ends the
// whole sum.
double sumOf(const QList<Statistics> &rows, const QString &column)
{
    double sum = 0;
    for (const Statistics &r : rows) {
        const QString t = r.value(column).trimmed();
        if (!t.isEmpty())
            sum += Number(t);
    }
    return sum;
}

// An empty list gives an empty text, which is no valid content for IN (), so a caller needs at
// least one value.
QString quotedList(const QStringList &values)
{
    QStringList q;
    for (const QString &v : values)
        q << SqlDialect::quote(v);
    return q.join(u", "_s);
}

QString accountBranches(const QString &column, const QStringList &branches)
{
    return column + u" IN ("_s + quotedList(branches) + QLatin1Char(')');
}

// Voucher dates from the first day of `first` to the last of `last` of the year.
QString period(const SqlDialect &d, int year, int first, int last)
{
    // The end is the first day of the next month and is itself left out, so vouchers with a time
    // on the last day still count. Months 1 to 3 of 2024 run from 1 January to before 1 April, and
    // December rolls over into the next year.
    const QDate from(year, first, 1);
    const QDate to = QDate(year, last, 1).addMonths(1);
    return u"FIS.TARIH >= "_s + d.dateLiteral(from) + u" AND FIS.TARIH < "_s + d.dateLiteral(to);
}

// The statistics rows of one type as divisors by year, month and branch.
QString divisors(const QString &type, int year, const QStringList &branches)
{
    // MAX with GROUP BY leaves one row per month and branch, so joining this cannot multiply
    // budget rows when BUTCEDEGER holds duplicates. The type goes into the text unquoted by
    // SqlDialect and must stay a fixed letter.
    return u"SELECT YIL, AY, SUBEKODU, MAX(EUR) AS DIV FROM BUTCEDEGER WHERE TIPI = '"_s + type +
           u"' AND YIL = "_s + QString::number(year) + u" AND "_s +
           accountBranches(u"SUBEKODU"_s, branches) + u" GROUP BY YIL, AY, SUBEKODU"_s;
}

} // namespace

QString MonthName(int month)
{
    return month >= 1 && month <= 12 ? L(kMonths[month - 1]) : QString();
}

// The order is rates, counts, averages. ReadStatistics uses it both for its select list and for
// reading the values by position, so the list must not differ between calls; it is built once.
const QStringList &StatisticsColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const char *r : kRates)
            c << L(r);
        c << StatisticsCounts();
        c << StatisticsAverages();
        return c;
    }();
    return columns;
}

bool IsRate(const QString &column)
{
    for (const char *r : kRates)
        if (column == QLatin1String(r))
            return true;
    return false;
}

bool IsYearly(const QString &column)
{
    // The first ending covers counts and averages, the second the rates: EURYIL and ONCYILEURYIL
    // are yearly, EUR and ONCYILEUR are not.
    return column.endsWith("YILLIK"_L1) || column.endsWith("EURYIL"_L1);
}

// Only the first row is read, so among several rows for the same key the lowest BUTCEID wins. No
// row gives nullopt, and a null column becomes a blank text, which stays distinct from a stored
// zero.
std::optional<Statistics> ReadStatistics(SqlConnection &db, const QString &branch,
                                         const QString &type, int month, int year)
{
    QSqlQuery q = db.exec(u"SELECT "_s + StatisticsColumns().join(u", "_s) +
                              u" FROM BUTCEDEGER WHERE SUBEKODU = ? AND TIPI = ? AND AY = ? "
                              "AND YIL = ? ORDER BY BUTCEID"_s,
                          {branch, type, month, year});
    if (!q.next())
        return std::nullopt;
    Statistics s;
    for (int i = 0; i < StatisticsColumns().size(); ++i) {
        const QVariant v = q.value(i);
        s.insert(StatisticsColumns().at(i), v.isNull() ? QString() : numberText(v.toDouble()));
    }
    return s;
}

// Merges several rows into one, each group of columns by its own rule. The order of the rows
// matters only for the rates, and an empty list gives an empty result rather than zeros.
Statistics Combine(const QList<Statistics> &rows)
{
    Statistics out;
    if (rows.isEmpty())
        return out;
    for (const char *r : kRates)
        out.insert(L(r), rows.last().value(L(r)));
    for (const QString &c : StatisticsCounts())
        out.insert(c, QString::number(std::llround(sumOf(rows, c))));
    for (const char *c : kSummed)
        out.insert(L(c), numberText(sumOf(rows, L(c))));
    // 100 rooms at 50 and 300 at 70 give (5000 + 21000) / 400 = 65, where a plain mean would say
    // 60. A total weight of zero gives "0" instead of a division by zero.
    for (const auto &w : kWeighted) {
        double weighted = 0;
        for (const Statistics &r : rows) {
            const QString a = r.value(L(w[0])).trimmed(), n = r.value(L(w[1])).trimmed();
            if (!a.isEmpty() && !n.isEmpty())
                weighted += Number(a) * Number(n);
        }
        const double weights = sumOf(rows, L(w[1]));
        out.insert(L(w[0]), weights == 0 ? u"0"_s : numberText(round2(weighted / weights)));
    }
    // 1.5 persons in 3 rooms is 4.5 and becomes 4, 2.5 in 3 rooms is 7.5 and becomes 8, so the
    // result is 12 / 6 = 2.
    for (const auto &p : kPersons) {
        double persons = 0;
        for (const Statistics &r : rows) {
            const QString a = r.value(L(p[0])).trimmed(), n = r.value(L(p[1])).trimmed();
            if (!a.isEmpty() && !n.isEmpty())
                persons += std::nearbyint(Number(a) * Number(n)); // halves to even
        }
        const double rooms = sumOf(rows, L(p[1]));
        out.insert(L(p[0]), rooms == 0 ? u"0"_s : numberText(round2(persons / rooms)));
    }
    // Worked out from the totals, not from the rows' own percentages: 50 sold of 100 and 90 of 300
    // give 140 * 100 / 400 = 35, while the mean of 50 and 30 would be 40.
    for (const auto &o : kOccupancies) {
        const double saleable = sumOf(rows, L(o[2]));
        const double v = saleable == 0 ? 0 : sumOf(rows, L(o[1])) * 100.0 / saleable;
        out.insert(L(o[0]), WorkstationLocale::numberText(v, u"#,##0.00"_s));
    }
    return out;
}

// The workstation's locale is tried before plain dot notation, so a text that both can read
// follows the locale. Blank text throws as well, which is why sumOf and Combine test for blanks
// first.
double Number(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double v = WorkstationLocale::locale().toDouble(t, &ok);
    if (!ok)
        v = t.toDouble(&ok);
    if (!ok)
        throw DbError(u"'%1' geçerli bir sayı değil"_s.arg(t));
    return v;
}

// Takes plain digits with an optional sign; decimals, group separators and blank text all throw.
qint64 WholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(u"'%1' geçerli bir tam sayı değil"_s.arg(text.trimmed()));
    return v;
}

// Puts the branch in place of the fifth and sixth characters and keeps at most 15 after them:
// "600.01.001" with branch "02" becomes "600.02.001". A branch of another length shifts the rest
// of the code.
QString RebuildCode(const QString &code, const QString &branch)
{
    return (code.left(4) + branch + code.mid(6, 15)).trimmed();
}

// Quotes are removed because quotedList puts its own around each number: "'12', 15,," gives 12 and
// 15.
QStringList ExcludedNumbers(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString n = part.trimmed();
        n.remove(QLatin1Char('\''));
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

// Builds one SELECT per set and joins them with UNION ALL, which matches columns by position, so
// the column list must stay the same for each set.
QString ActivityQuery(const SqlDialect &d, const ActivityChoice &c)
{
    struct Set
    {
        // Becomes TUR in the result and the first half of the key in Results.
        const char *tur;
        int year;
        bool cumulative, excluded, converted;
    };
    // The list of excluded vouchers applies to the single months but not to the cumulative sets.
    // Only the chosen year is divided by a rate; the year before stays in lira even in a euro run.
    const Set sets[] = {{"BU AY", c.year, false, true, c.euro},
                        {"GEÇEN YIL BU AY", c.year - 1, false, true, false},
                        {"BU YIL BUGUNE KADAR", c.year, true, false, c.euro},
                        {"GEÇEN YIL BU YIL BUGUN", c.year - 1, true, false, false}};
    const QString accounts = accountBranches(u"HESAP.SKODU"_s, c.branches);
    QStringList parts;
    for (const Set &s : sets) {
        const int first = s.cumulative ? 1 : c.month;
        AccountBalances::Options o;
        o.lineCondition = period(d, s.year, first, c.month);
        if (s.excluded && !c.excluded.isEmpty())
            o.lineCondition += u" AND FIS.FISNO NOT IN ("_s + quotedList(c.excluded) + u")"_s;
        o.conditionNeedsHeads = true;
        o.summedAccounts = accounts;
        o.listedAccounts = accounts;
        o.sums = AccountBalances::LiraSums;
        o.rollUp = false;
        if (s.converted)
            o.monthDivisors = divisors(u"G"_s, s.year, c.branches);
        // The budget of the period, each month's row divided by that month's budget rate in
        // a euro run (the account's own branch decides the rate).
        const QString months = s.cumulative ? u"BUTCE.AY <= "_s + QString::number(c.month)
                                            : u"BUTCE.AY = "_s + QString::number(c.month);
        // Budgets are divided by the rows of type B, the voucher sums above by those of type G.
        // HESAP is joined because BUTCE rows are matched to a branch through the account's SKODU.
        const QString budget =
            u"SELECT BUTCE.HESAPID AS HESAPID, SUM(BUTCE.TLTUTAR"_s +
            (s.converted ? u" / VB.DIV"_s : QString()) +
            u") AS TBTUTAR FROM BUTCE INNER JOIN HESAP HB ON HB.HESAPID = BUTCE.HESAPID"_s +
            (s.converted ? u" LEFT JOIN ("_s + divisors(u"B"_s, s.year, c.branches) +
                               u") VB ON VB.YIL = BUTCE.YIL AND VB.AY = BUTCE.AY AND "
                               "VB.SUBEKODU = HB.SKODU"_s
                         : QString()) +
            u" WHERE BUTCE.YIL = "_s + QString::number(s.year) + u" AND "_s + months + u" AND "_s +
            accountBranches(u"HB.SKODU"_s, c.branches) + u" GROUP BY BUTCE.HESAPID"_s;
        // The LEFT JOIN with the final WHERE keeps an account that has voucher sums or a budget
        // and drops one with neither. A missing budget becomes 0, while missing sums stay null and
        // are read as 0 by Results::Read.
        parts << u"SELECT "_s + SqlDialect::quote(L(s.tur)) + u" AS TUR, "_s +
                     d.ifNull(u"BT.TBTUTAR"_s, u"0"_s) +
                     u" AS TBTUTAR, X.HESAPID AS HESAPID, X.KODU AS KODU, HS.SKODU AS SKODU, "
                     "X.ACIKLAMA AS ACIKLAMA, X.TBORC AS TBORC, X.TALACAK AS TALACAK, "
                     "X.TBORCB AS TBORCB, X.TALACAKB AS TALACAKB FROM ("_s +
                     AccountBalances::BalanceQuery(d, o) +
                     u") X INNER JOIN HESAP HS ON HS.HESAPID = X.HESAPID LEFT JOIN ("_s + budget +
                     u") BT ON BT.HESAPID = X.HESAPID WHERE X.TBORC IS NOT NULL OR BT.HESAPID "
                     "IS NOT NULL"_s;
    }
    return parts.join(u" UNION ALL "_s);
}

// Looks for a rate of 0 up to the chosen month, which would be a divisor in the euro run of
// ActivityQuery. The first one found is returned as branch, type, month and year, such as "01 B
// 3/2024"; an empty text means none was found or there was nothing to check.
QString ZeroEuroRow(SqlConnection &db, const ActivityChoice &c)
{
    if (!c.euro || c.branches.isEmpty())
        return {};
    QSqlQuery q = db.exec(u"SELECT SUBEKODU, TIPI, AY, YIL FROM BUTCEDEGER WHERE "_s +
                              accountBranches(u"SUBEKODU"_s, c.branches) +
                              u" AND TIPI IN ('B', 'G') AND YIL = ? AND AY <= ? AND EUR = 0 "
                              "ORDER BY SUBEKODU, TIPI, AY"_s,
                          {c.year, c.month});
    if (!q.next())
        return {};
    return u"%1 %2 %3/%4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString());
}

// Gives the year to date and the month for one branch, or for all vouchers together when the
// branch is empty. There is no TBTUTAR column here, so Results::Read leaves the budget at its
// default.
QString BranchTrialQuery(const SqlDialect &d, int month, int year, const QString &branch)
{
    const QString ytd = SqlDialect::quote(L("BU YIL BUGUNE KADAR"));
    const QString inMonth = SqlDialect::quote(L("BU AY"));
    const auto options = [&](int first) {
        AccountBalances::Options o;
        o.lineCondition = period(d, year, first, month);
        if (!branch.isEmpty())
            o.lineCondition += u" AND FIS.SKODU = "_s + SqlDialect::quote(branch);
        o.conditionNeedsHeads = true;
        // The same test on the branch chooses X.SKODU in the select list below, so the two have to
        // change together.
        o.perHeadBranch = !branch.isEmpty();
        o.onlyWithSums = true;
        o.sums = AccountBalances::LiraSums;
        return o;
    };
    const auto rows = [&](const QString &set, const AccountBalances::Options &o) {
        return u"SELECT "_s + set + u" AS TUR, X.HESAPID AS HESAPID, X.KODU AS KODU, "_s +
               (branch.isEmpty() ? u"''"_s : u"X.SKODU"_s) +
               u" AS SKODU, X.ACIKLAMA AS ACIKLAMA, X.TBORC AS TBORC, X.TALACAK AS TALACAK, "
               "X.TBORCB AS TBORCB, X.TALACAKB AS TALACAKB FROM ("_s +
               AccountBalances::BalanceQuery(d, o) + u") X"_s;
    };
    if (!d.isServer()) {
        // The file kind reads the heads of a date range by their index and only their lines:
        // the month's own pass costs its lines alone, less than more sums in every line of
        // the year.
        return rows(ytd, options(1)) + u" UNION ALL "_s + rows(inMonth, options(month));
    }
    // The server scans the whole line table for either set: the year to date and its month
    // from one pass, the month being the year's last part.
    AccountBalances::Options o = options(1);
    o.partCondition = u"FIS.TARIH >= "_s + d.dateLiteral(QDate(year, month, 1));
    // PART 0 is labelled as the year to date and the rest as the month, with the year to date
    // sorted first as in the UNION above.
    return rows(u"CASE WHEN X.PART = 0 THEN "_s + ytd + u" ELSE "_s + inMonth + u" END"_s, o) +
           u" ORDER BY X.PART, X.KODU"_s + (branch.isEmpty() ? QString() : u", X.SKODU"_s);
}

Results Results::Read(TSarvonaDB &db, const QString &sql)
{
    AccountBalances::LongStatements timeout(db);
    QSqlQuery q = db.exec(sql);
    const QSqlRecord r = q.record();
    const int tur = r.indexOf(u"TUR"_s), kodu = r.indexOf(u"KODU"_s), borc = r.indexOf(u"TBORC"_s),
              alacak = r.indexOf(u"TALACAK"_s), budget = r.indexOf(u"TBTUTAR"_s);
    Results out;
    while (q.next()) {
        // The separator keeps label and code from running into each other: without it "A" with
        // "B1" and "AB" with "1" would share a key. Results::find has to build the key the same
        // way.
        const QString key = q.value(tur).toString() + QChar(0x1f) + q.value(kodu).toString();
        // The first row of a set and code is kept; later ones are ignored, not added.
        if (out.m_rows.contains(key))
            continue;
        Figures f;
        // Positive when TBORC is the larger side; a null sum converts to 0.
        f.net = q.value(borc).toDouble() - q.value(alacak).toDouble();
        if (budget >= 0)
            f.budget = q.value(budget).toDouble();
        out.m_rows.insert(key, f);
    }
    return out;
}

// The pointer leads into m_rows, so it must not outlive this object. nullptr means the query had
// no such row, which is not the same as a zero figure.
const Figures *Results::find(const QString &set, const QString &code) const
{
    const auto it = m_rows.constFind(set + QChar(0x1f) + code);
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

QString ChooseTemplate()
{
    return PromptService::current().chooseFile(
        PromptService::FileKind::Open, u"Şablon Excel Dosyası"_s,
        ProgramFolder::ensureFolder(u"Excel"_s), u"Excel|*.xlsx"_s);
}

// Depends on the file name alone, so templates of the same name from different folders share one
// copy.
QString CopyPath(const QString &templatePath)
{
    return ProgramFolder::ensureFolder(u"Temp"_s) + QLatin1Char('/') +
           QFileInfo(templatePath).fileName();
}

QString FillCopy(const QString &templatePath, const std::function<void(XlsxTemplate &)> &fill)
{
    XlsxTemplate book;
    QString error;
    if (!book.open(templatePath, &error))
        throw DbError(error);
    const QString target = CopyPath(templatePath);
    // Runs after success and after failure alike: clears both status texts, saves, and opens the
    // copy only if saving worked. The returned text is empty on success.
    const auto finish = [&] {
        TFSDM::ShowStatusText(QString(), 0);
        TFSDM::ShowStatusText(QString(), 1);
        QString saveError;
        if (book.saveAs(target, &saveError))
            FSDM->OpenDocument(target);
        return saveError;
    };
    try {
        fill(book);
    } catch (...) {
        // A partly filled copy is still saved and opened. Its save error is dropped here so that
        // the exception from fill is the one that reaches the caller.
        finish();
        throw;
    }
    const QString saveError = finish();
    if (!saveError.isEmpty())
        throw DbError(saveError);
    return target;
}

// Numbers count from 1, so 1 gives the first name; a number outside the workbook throws.
QString SheetName(const XlsxTemplate &book, int number)
{
    const QStringList names = book.sheetNames();
    if (number < 1 || number > names.size())
        throw DbError(u"Çalışma kitabında %1 numaralı sayfa yok."_s.arg(number));
    return names.at(number - 1);
}

// Goes down each column before moving to the next, and that order matters because the sign carries
// over from cell to cell. As a reference it also keeps its last value after the call, so a caller
// passing the same variable again continues with it.
void ScanSheet(XlsxTemplate &book, const QString &sheet, int lastRow, int &sign,
               const std::function<void(int, int, const QString &)> &account)
{
    for (int column = 1; column <= 20; ++column) {
        for (int row = 1; row <= lastRow; ++row) {
            const QVariant v = book.cell(sheet, XlsxTemplate::refOf(row, column));
            if (!v.isValid())
                continue;
            const QString text = v.toString();
            // Read before the bracket test, so a cell without a code, even a heading that happens
            // to end in A or B, sets the sign for the cells after it.
            if (text.endsWith(QLatin1Char('B')))
                sign = 1;
            else if (text.endsWith(QLatin1Char('A')))
                sign = -1;
            const int open = int(text.indexOf(QLatin1Char('[')));
            if (open < 0)
                continue;
            const int close = int(text.indexOf(QLatin1Char(']'), open));
            // Without a closing bracket the code is taken to start at the second character and to
            // be followed by two more: "[600.01 B" gives 600.01, the same as "[600.01] B".
            const QString code =
                close > open ? text.mid(open + 1, close - open - 1) : text.mid(1, text.size() - 3);
            account(row, column, code.trimmed());
        }
    }
}

// The page owns the widgets; the returned struct only points to them. Index i holds month i + 1
// and year 2000 + i, so a change of the first year moves every year's index.
PeriodFields AddPeriodFields(QWidget *page, QFormLayout *form)
{
    PeriodFields f;
    f.month = new QComboBox(page);
    f.month->setObjectName(u"CAy"_s);
    for (int m = 1; m <= 12; ++m)
        f.month->addItem(QString::number(m));
    form->addRow(u"Ay"_s, f.month);
    f.year = new QComboBox(page);
    f.year->setObjectName(u"CYil"_s);
    for (int y = 2000; y <= 2030; ++y)
        f.year->addItem(QString::number(y));
    form->addRow(u"Yıl"_s, f.year);
    f.firstSheet = new QLineEdit(page);
    f.firstSheet->setObjectName(u"EBas"_s);
    form->addRow(u"Excel Çalışma Sayfası Başlangıç Nosu"_s, f.firstSheet);
    f.lastSheet = new QLineEdit(page);
    f.lastSheet->setObjectName(u"EBit"_s);
    form->addRow(u"Excel Çalışma Sayfası Bitiş Nosu"_s, f.lastSheet);
    return f;
}

// The page is a child of the tab widget, but addTab is not called here, so the caller has to add
// it with its title. The form is returned too, so more rows can follow the period fields.
ParameterPage AddParameterPage(QWidget *owner, QVBoxLayout *client, const QString &branchName,
                               const QString &allBranchesName, const QString &allBranchesCaption)
{
    ParameterPage p;
    p.tabs = new QTabWidget(owner);
    p.tabs->setObjectName(u"PageControl1"_s);
    client->addWidget(p.tabs);
    p.page = new QWidget(p.tabs);
    p.form = new QFormLayout(p.page);
    p.branch = new BranchPicker(p.page);
    p.branch->setObjectName(branchName);
    p.form->addRow(u"Şube"_s, p.branch);
    p.allBranches = new QCheckBox(allBranchesCaption, p.page);
    p.allBranches->setObjectName(allBranchesName);
    p.form->addRow(p.allBranches);
    p.period = AddPeriodFields(p.page, p.form);
    return p;
}

} // namespace Activity
