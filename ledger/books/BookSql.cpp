/*
 * Builds SQL fragments and condition texts for the reports, and prepares and starts query reports.
 * The text builders touch neither files nor the database. A report goes through two steps:
 * WriteQueryReportStatement() puts the statement into a copy of the template and returns its path,
 * and RunQueryReport() hands a name or such a path to the installed runner. An empty path means
 * the first step failed and has already shown its error.
 */
#include "BookSql.h"

#include <QFile>
#include <QStringList>

#include "MainHooks.h"
#include "TFSDM.h"
#include "db/SqlDialect.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace BookSql {

QString BuildIfExpr(const SqlDialect &d, const QString &condition, const QString &thenValue,
                    const QString &elseValue)
{
    return QLatin1Char(' ') + d.ifThenElse(condition, thenValue, elseValue) + QLatin1Char(' ');
}

QString BuildTrimExpr(const SqlDialect &d, const QString &expression)
{
    return QLatin1Char(' ') + d.trim(expression) + QLatin1Char(' ');
}

QString MonthName(int month)
{
    static const QString names[] = {u"Ocak"_s,  u"Şubat"_s,   u"Mart"_s,   u"Nisan"_s,
                                    u"Mayıs"_s, u"Haziran"_s, u"Temmuz"_s, u"Ağustos"_s,
                                    u"Eylül"_s, u"Ekim"_s,    u"Kasım"_s,  u"Aralık"_s};
    // Month 3 reads names[2], "Mart"; 0 and 13 give an empty text.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString RangeText(const QString &prefix, const QString &first, const QString &last)
{
    if (!first.isEmpty())
        return prefix + first + u" .. "_s + last;
    if (!last.isEmpty())
        return prefix + u".. "_s + last;
    return {};
}

QString ConditionText(const QString &range, const QString &period)
{
    if (period.isEmpty())
        return range;
    return range.isEmpty() ? period : range + QLatin1Char(' ') + period;
}

// Both ends count, and codes compare as text: with 100 and 120, the code 1000 is inside, while
// 120.01 sorts after 120 and is outside.
QString CodeBetween(const QString &column, const QString &first, const QString &last)
{
    return u"(%1 BETWEEN %2 AND %3)"_s.arg(column, SqlDialect::quote(first),
                                           SqlDialect::quote(last));
}

QString WriteQueryReportStatement(const QString &name, const QString &statement)
{
    QFile source(ProgramFolder::resolve(u"RPR\\"_s + name));
    if (!source.open(QIODevice::ReadOnly)) {
        FSDM->ShowError(source.fileName() + u" : "_s + source.errorString());
        return {};
    }
    QString text = TextCodecs::decodeText(source.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The statement must stay on one line, or its line breaks would push the template's remaining
    // lines down.
    lines[0] = QString(statement).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The run's copy goes under Temp\, as the ageing's does: a print never rewrites the
    // template beside the program.
    QFile copy(ProgramFolder::ensureFolder(u"Temp"_s) + QLatin1Char('/') + name.toUpper());
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        copy.write(lines.join(u"\r\n"_s).toUtf8()) < 0) {
        FSDM->ShowError(copy.fileName() + u" : "_s + copy.errorString());
        return {};
    }
    return copy.fileName();
}

bool RunQueryReport(const QString &name)
{
    if (!MainHooks::RunQueryReport) {
        FSDM->ShowWarning(u"Sorgu raporları bu kurulumda çalıştırılamıyor: "_s + name);
        return false;
    }
    MainHooks::RunQueryReport(name);
    // True means that the runner was called, not that the report succeeded.
    return true;
}

} // namespace BookSql
