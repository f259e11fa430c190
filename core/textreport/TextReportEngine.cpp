#include "TextReportEngine.h"

#include "ProgramProfile.h"

#include <cmath>

#include "ReportNumber.h"
#include "TextReportContext.h"
#include "TextReportWindows.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

const QChar kEuro(0x20AC);
const QChar kEsc(27);
const QLatin1String kMarker(">>>>>>>>>>>>>>>");

bool isHeaderOption(QChar c)
{
    return QStringView(u"$>~:%").contains(c) || c == kEuro;
}

bool isDetailOption(QChar c)
{
    return QStringView(u"$>~|+:^_").contains(c) || c == kEuro;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Field types shown as numbers: header lines know only floats and currencies, detail lines
// also the integer types.
bool headerNumeric(const TField &f)
{
    return f.DataType == ColumnType::Float || f.DataType == ColumnType::Money;
}

bool detailNumeric(const TField &f)
{
    return headerNumeric(f) || f.DataType == ColumnType::SmallInt ||
           f.DataType == ColumnType::Integer;
}

bool namesTime(const QString &name)
{
    return name.contains("SAAT"_L1) || name.contains("TIME"_L1);
}

// "HH:MM" of a date-time value, or of a text that holds one; nullopt otherwise.
std::optional<QString> clockText(const TField &f)
{
    if (f.IsNull())
        return std::nullopt;
    if (f.DataType == ColumnType::DateTime)
        return f.AsDateTime().time().toString(u"HH:mm"_s);
    const QString text = f.AsString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 2 &&
        WorkstationLocale::parseDate(text.left(text.indexOf(QLatin1Char(' ')))).isValid())
        return text.mid(colon - 2, 5);
    return std::nullopt;
}

int toIntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

std::function<QDateTime()> &TextReportEngine::clock()
{
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

bool TextReportEngine::Cell::rightAligned() const
{
    return QStringView(u"$>~|+").contains(option) || option == kEuro;
}

TextReportEngine::TextReportEngine(TextReportContext &context, const QString &templateName)
    : m_context(context), m_name(templateName.toUpper())
{}

TextReportEngine::Cell TextReportEngine::parseCell(const QString &line, int open, int close,
                                                   bool detailLine)
{
    Cell c;
    c.start = open;
    c.width = close - open + 1;
    const QString s = line.mid(open + 1, close - open - 1);
    int optionLength = 0;
    if (!s.isEmpty() && (detailLine ? isDetailOption(s.at(0)) : isHeaderOption(s.at(0)))) {
        c.option = s.at(0);
        optionLength = 1;
        if ((c.option == QLatin1Char('~') || c.option == QLatin1Char('|')) && s.size() > 1 &&
            isAsciiDigit(s.at(1))) {
            c.digit = s.at(1).digitValue();
            optionLength = 2;
        }
    }
    QString name = s;
    if (detailLine && s.size() > 1) {
        if (s.at(1) == QLatin1Char('#')) {
            c.rowNumber = true;
            name.remove(1, 1);
        } else if (s.at(1) == QLatin1Char('&')) {
            // Fixed characters: "[" option "&" 12 op 34 or "[" option "&&" 12 op 34.
            const bool running = s.size() > 2 && s.at(2) == QLatin1Char('&');
            const int p = running ? 3 : 2;
            c.formula = running ? 2 : 1;
            c.position1 = toIntOr(s.mid(p, 2), 0);
            c.op = p + 2 < s.size() ? s.at(p + 2) : QChar();
            c.position2 = toIntOr(s.mid(p + 3, 2), 0);
            c.balanceSide = s.contains("BA"_L1);
        }
    }
    name.remove(0, optionLength);
    c.millionTimes = name.contains("*M"_L1);
    c.millionth = name.contains("/M"_L1);
    name.remove("*M"_L1);
    name.remove("/M"_L1);
    for (qsizetype at = name.indexOf(QLatin1Char(':')); at >= 0;
         at = name.indexOf(QLatin1Char(':')))
        name.remove(at, 2);
    name.remove(QLatin1Char(' '));
    if (name.contains(QLatin1Char('.'))) {
        name.remove(QLatin1Char('.'));
        c.byPosition = true;
        c.fieldPosition = toIntOr(name, -1);
    }
    c.name = name;
    return c;
}

QString TextReportEngine::fit(const Cell &cell, QString value) const
{
    value.truncate(cell.width);
    if (cell.rightAligned())
        value = value.rightJustified(cell.width, QLatin1Char(' '));
    else if (cell.centred())
        value.prepend(QString((cell.width - value.size() + 1) / 2, QLatin1Char(' ')));
    value = value.leftJustified(cell.width, QLatin1Char(' '), true);
    value.replace(QLatin1Char('['), QLatin1Char(' '));
    value.replace(QLatin1Char(']'), QLatin1Char(' '));
    return value;
}

QString TextReportEngine::number(const Cell &cell, double value, int decimals) const
{
    if (cell.millionTimes)
        value *= 1000000.0;
    if (cell.millionth)
        value /= 1000000.0;
    return ReportNumber::format(value, decimals);
}

QString TextReportEngine::side(const Cell &cell, double value, int decimals) const
{
    if (cell.millionTimes)
        value *= 1000000.0;
    if (cell.millionth)
        value /= 1000000.0;
    // The side follows the amount as shown, so a remainder below the last decimal is zero.
    if (ReportNumber::showsAsZero(value, decimals))
        return u" (-)"_s;
    return value > 0 ? u" (B)"_s : u" (A)"_s;
}

TField *TextReportEngine::fieldOf(TDDSet *data, const Cell &cell) const
{
    if (!data || !data->Active())
        return nullptr;
    if (cell.byPosition) {
        if (cell.fieldPosition < 0 || cell.fieldPosition >= data->FieldCount())
            throw DbError(u"%1: %2 numaralı alan yok"_s.arg(data->objectName(), cell.name));
        return &data->Fields(cell.fieldPosition);
    }
    return data->FindField(cell.name);
}

bool TextReportEngine::isMizan() const
{
    static const QStringList names = {u"FMIZAN.LST"_s,   u"FMIZAN0.LST"_s, u"FMIZAN1.LST"_s,
                                      u"FMIZAN2.LST"_s,  u"FMIZAN3.LST"_s, u"FMIZANX.LST"_s,
                                      u"FMUHFISI.RPF"_s, u"YEVDEF.RPR"_s};
    return names.contains(m_name);
}

// ------------------------------------------------------------------------------- rendering

bool TextReportEngine::render(const QStringList &templateLines, TDDSet *head, TDDSet *detail)
{
    m_out.clear();
    m_head = head;
    m_detail = detail;
    m_askedAboutField = false;
    m_context.setPageHeaderLines(QString(), QString());
    m_context.setReportConditionText(m_context.reportConditionText().trimmed());
    try {
        for (qsizetype i = 0; i < templateLines.size(); ++i) {
            const QString &line = templateLines.at(i);
            if (line.contains(kMarker)) {
                if (i + 1 < templateLines.size())
                    runEmbeddedSql(templateLines.at(i + 1));
                ++i;
                continue;
            }
            const int open = int(line.indexOf(QLatin1Char('{')));
            const int close = open < 0 ? -1 : int(line.indexOf(QLatin1Char('}'), open));
            if (close >= 0)
                expandDetailLine(line, open, close);
            else
                m_out.append(fillHeaderLine(line));
        }
    } catch (const DbError &e) {
        m_context.showError(e.message());
        return false;
    }
    return true;
}

void TextReportEngine::runEmbeddedSql(QString statement)
{
    statement.replace("BUGUN"_L1, m_context.programDateSqlLiteral());
    const TextReportWindows *windows = TextReportWindows::current();
    const QString condition = windows ? windows->queryDialogBranchCondition().trimmed() : QString();
    if (!condition.isEmpty()) {
        const QString inserted = condition + u" AND "_s;
        for (qsizetype at = statement.indexOf("WHERE"_L1, 0, Qt::CaseInsensitive); at >= 0;
             at = statement.indexOf("WHERE"_L1, at, Qt::CaseInsensitive)) {
            at = qMin(at + 6, statement.size());
            statement.insert(at, inserted);
            at += inserted.size();
        }
    }
    if (TDDSet *rows = m_context.runStatement(statement))
        m_detail = rows;
}

QString TextReportEngine::decodePrinterCodes(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('<')) {
            qsizetype j = i + 1;
            while (j < line.size() && isAsciiDigit(line.at(j)))
                ++j;
            if (j > i + 1 && j < line.size() && line.at(j) == QLatin1Char('>')) {
                const QString digits = line.mid(i + 1, j - i - 1);
                if (digits.size() % 3 != 0)
                    m_context.showError(
                        u"Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"_s);
                for (qsizetype k = 0; k + 3 <= digits.size(); k += 3)
                    out += QChar(digits.mid(k, 3).toInt() % 256);
                // Blanks as wide as the code keep the printed columns to its right.
                out += QString(j - i + 1, QLatin1Char(' '));
                i = j;
                continue;
            }
        }
        out += line.at(i);
    }
    return out;
}

QString TextReportEngine::fillHeaderLine(const QString &source)
{
    QString line = decodePrinterCodes(source);
    int lineDecimals = 0;
    for (qsizetype open = line.indexOf(QLatin1Char('[')); open >= 0;
         open = line.indexOf(QLatin1Char('['), open)) {
        const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        const Cell cell = parseCell(line, int(open), int(close), false);
        const QString value = fit(cell, headerValue(cell, lineDecimals));
        line.replace(open, cell.width, value);
        open += cell.width;
    }
    return line;
}

QString TextReportEngine::headerValue(const Cell &cell, int &lineDecimals)
{
    // A placeholder without an option takes the decimals of the last one with an option.
    if (cell.option == QLatin1Char('$') || cell.option == kEuro)
        lineDecimals = 2;
    else if (cell.option == QLatin1Char('>'))
        lineDecimals = 0;
    else if (cell.option == QLatin1Char('~'))
        lineDecimals = cell.digit >= 0 ? cell.digit : 2;

    const QString &name = cell.name;
    if (!cell.byPosition) {
        if (name == "PYETKILI"_L1)
            return m_context.userCode();
        if (name == "GTARIH"_L1)
            return WorkstationLocale::dateText(clock()().date());
        if (name == "BUGUN"_L1)
            return WorkstationLocale::dateText(m_context.programDate());
        if (name.startsWith("BUGUN+"_L1))
            return WorkstationLocale::dateText(
                m_context.programDate().addDays(toIntOr(name.mid(6), 0)));
        if (name == "FILITRE"_L1)
            return QString();
        if (name.compare("UNVAN1"_L1, Qt::CaseInsensitive) == 0)
            return m_context.companyTitle();
        if (name == "UNVAN2"_L1)
            return m_context.reportTitle2();
        if (name == "BUSAAT"_L1)
            return clock()().time().toString(
                WorkstationLocale::locale().timeFormat(QLocale::ShortFormat));
        if (name.compare("SARVONA"_L1, Qt::CaseInsensitive) == 0)
            return m_context.reportHeading();
    }
    const TField *f = fieldOf(m_head, cell);
    if (!f)
        return u"UNDEFINED"_s;
    if (namesTime(name) && f->DataType == ColumnType::DateTime) {
        if (const auto hhmm = clockText(*f))
            return *hhmm;
    }
    if (cell.option == QLatin1Char('%'))
        return m_context.amountInWords(f->AsFloat());
    if (headerNumeric(*f)) {
        if (f->IsNull())
            return QString();
        int decimals = lineDecimals;
        if (decimals == 0 && f->DataType == ColumnType::Money)
            decimals = 2;
        return number(cell, f->AsFloat(), decimals);
    }
    return f->AsString();
}

// ----------------------------------------------------------------------------- detail lines

struct TextReportEngine::Detail
{
    QString text; // the detail line with "{" and "}" as blanks, cut after "}"
    int braceColumn = 0;
    int length = 0;
    int ruleLength = 0;  // up to "é" when the line holds one
    QVector<Cell> cells; // position m is cells[m - 1]
    int n = 0;           // cells.size()
    QVector<bool> currency;
    bool groupKeys = false, subgroupKeys = false;
    // The trial balance's templates sum only the three-digit accounts; YEVDEF's group label
    // has no "Grup : " and may be bold.
    bool mizan = false, yevdef = false;
    // Rows whose FONT is 1 are printed bold with the workstation's printer codes.
    bool boldByFont = false;
    QString boldOn, boldOff;

    // Per position (index m - 1).
    QVector<double> row, subgroup, group, grand;
    int rows = 0, groupRows = 0, subgroupRows = 0;
    bool groupOpen = false, subgroupOpen = false;
    std::optional<QString> lastGroupKey, lastSubgroupKey;
    bool rowsRemain = false;

    int decimalsOf(int m) const
    {
        const Cell &cell = cells.at(m);
        int decimals = 0;
        if (cell.option == QLatin1Char('$') || cell.option == kEuro)
            decimals = 2;
        else if (cell.option == QLatin1Char('~') || cell.option == QLatin1Char('|'))
            decimals = qMax(0, cell.digit);
        if (decimals == 0 && (currency.at(m) || cell.formula))
            decimals = 2;
        return decimals;
    }
    int totalDecimalsOf(int m) const
    {
        const Cell &cell = cells.at(m);
        if (cell.option == QLatin1Char('$') || cell.option == kEuro || currency.at(m) ||
            (cell.formula && cell.balanceSide))
            return 2;
        if (cell.option == QLatin1Char('~'))
            return cell.digit >= 0 ? cell.digit : 2;
        return 0;
    }
    bool isTotalCell(int m, bool grandLine) const
    {
        const QChar o = cells.at(m).option;
        return o == QLatin1Char('$') || o == QLatin1Char('+') || o == QLatin1Char('~') ||
               (!grandLine && o == kEuro);
    }
};

namespace {

// A total line with its count written over its start.
QString withRowCount(const QString &line, const QString &label)
{
    return label + line.mid(label.size());
}

} // namespace

void TextReportEngine::expandDetailLine(const QString &source, int open, int close)
{
    Detail d;
    const QString after = source.mid(close + 1);
    const int minimumLines = after.size() >= 3 ? toIntOr(after.left(2), 0) : 0;
    d.text = source.left(close + 1);
    d.text[open] = QLatin1Char(' ');
    d.text[close] = QLatin1Char(' ');
    d.braceColumn = open;
    d.length = int(d.text.size());
    const qsizetype eAt = d.text.indexOf(QChar(0x00E9));
    d.ruleLength = eAt >= 0 ? int(eAt) : d.length;

    m_context.setPageHeaderLines(m_out.size() >= 2 ? m_out.at(m_out.size() - 2) : QString(),
                                 m_out.isEmpty() ? QString() : m_out.last());
    insertConditionLines(d.length);

    TDDSet *data = m_detail && m_detail->Active() ? m_detail : nullptr;
    if (!data) {
        m_out.append(u" "_s);
        return;
    }
    readDetailCells(d, *data);
    readBoldCodes(d);

    data->First();
    d.rowsRemain = true;
    while (!data->Eof()) {
        insertDetailText(detailRowLine(d, *data));
        ++d.rows;
        ++d.groupRows;
        ++d.subgroupRows;
        data->Next();
    }
    closeDetail(d, minimumLines);
    data->First();
}

// The report's condition, for a list or a query report, two lines above the detail.
void TextReportEngine::insertConditionLines(int lineLength)
{
    const bool listOrQuery = m_name.contains(".RPR"_L1) || m_name.contains(".LST"_L1);
    const QString condition = listOrQuery ? m_context.reportConditionText() : QString();
    if (condition.isEmpty())
        return;
    const qsizetype at = qMax<qsizetype>(0, m_out.size() - 2);
    m_out.insert(at, (QLatin1Char(' ') + condition).left(qMax(0, lineLength - 1)));
    m_out.insert(at + 1, QString());
}

void TextReportEngine::readDetailCells(Detail &d, TDDSet &data)
{
    for (qsizetype o = d.text.indexOf(QLatin1Char('[')); o >= 0;
         o = d.text.indexOf(QLatin1Char('['), o)) {
        const qsizetype c = d.text.indexOf(QLatin1Char(']'), o + 1);
        if (c < 0)
            break;
        d.cells.append(parseCell(d.text, int(o), int(c), true));
        o = c + 1;
    }
    d.n = int(d.cells.size());
    for (const Cell &cell : std::as_const(d.cells)) {
        d.groupKeys |= cell.option == QLatin1Char('^');
        d.subgroupKeys |= cell.option == QLatin1Char('_');
        const TField *f = !cell.byPosition && !cell.rowNumber && !cell.formula
                              ? data.FindField(cell.name)
                              : nullptr;
        d.currency.append(f && f->DataType == ColumnType::Money);
    }
    d.row.fill(0, d.n);
    d.subgroup.fill(0, d.n);
    d.group.fill(0, d.n);
    d.grand.fill(0, d.n);
    d.mizan = isMizan();
    d.yevdef = m_name.contains("YEVDEF"_L1);
}

void TextReportEngine::readBoldCodes(Detail &d)
{
    d.boldByFont =
        m_context.stationSetting(u"Printer"_s, u"FONT Alanina Göre Koyu Yaz"_s, u"0"_s) == "1"_L1;
    if (!d.boldByFont)
        return;
    d.boldOn = QString(kEsc) +
               QChar(toIntOr(m_context.stationSetting(u"Printer"_s,
                                                      u"Dos Çıktısında Koyu Yazı Modu"_s, u"71"_s),
                             71));
    d.boldOff = QString(kEsc) +
                QChar(toIntOr(m_context.stationSetting(
                                  u"Printer"_s, u"Dos Çıktısında Koyu Yazı Modu İptali"_s, u"72"_s),
                              72));
}

// A line made from the detail line; "é" splits it in two.
void TextReportEngine::insertDetailText(const QString &line)
{
    const qsizetype e = line.indexOf(QChar(0x00E9));
    if (e < 0) {
        m_out.append(line);
    } else {
        m_out.append(line.left(e));
        m_out.append(line.mid(e + 1));
    }
}

// The detail line with the sums in its total columns and the other columns blank.
QString TextReportEngine::totalLine(const Detail &d, const QVector<double> &sums, bool minusRow,
                                    bool withSide, bool grandLine) const
{
    QString line = d.text;
    for (int m = 0; m < d.n; ++m) {
        const Cell &cell = d.cells.at(m);
        QString value;
        if (d.isTotalCell(m, grandLine)) {
            const double v = minusRow ? sums.at(m) - d.row.at(m) + 0.00000000001 : sums.at(m);
            const int decimals = d.totalDecimalsOf(m);
            value = number(cell, v, decimals);
            if (withSide && cell.formula && cell.balanceSide)
                value += side(cell, v, decimals);
        }
        line.replace(cell.start, cell.width, fit(cell, value));
    }
    return line;
}

void TextReportEngine::addToSums(Detail &d, TDDSet &data, int m, double v) const
{
    if (d.mizan) {
        const TField *code = data.FindField(u"KODU"_s);
        if (code && code->AsString().trimmed().size() == 3) {
            d.grand[m] += v;
            d.group[m] += v;
        }
        return;
    }
    d.grand[m] += v;
    d.group[m] += v;
    d.subgroup[m] += v;
}

void TextReportEngine::closeSubgroup(Detail &d, bool withTotals, bool withLabel, const QString &key)
{
    if (withTotals && d.subgroupOpen) {
        m_out.append(u" "_s + u"  "_s.leftJustified(qMax(2, d.length - 3), QLatin1Char('.')) +
                     u"."_s);
        insertDetailText(withRowCount(totalLine(d, d.subgroup, true, false, false),
                                      QString::asprintf("   Adet:%4d", d.subgroupRows)));
        m_out.append(QString());
    }
    if (withLabel && d.rowsRemain)
        m_out.append((u"   Alt Grup : "_s + key.left(qMax(0, d.length - 12)))
                         .leftJustified(d.length - 1, QLatin1Char('.')));
    d.subgroup = d.row;
    d.subgroupRows = 0;
    d.subgroupOpen = true;
}

void TextReportEngine::closeGroup(Detail &d, bool withLabel, const QString &key)
{
    if (d.groupOpen) {
        m_out.append(u" "_s + QString(qMax(0, d.ruleLength - 4), QLatin1Char('_')) + u"_"_s);
        insertDetailText(withRowCount(totalLine(d, d.group, true, true, false),
                                      QString::asprintf(" Adet : %4d", d.groupRows)));
        m_out.append(QString());
    }
    if (withLabel && d.rowsRemain) {
        QString label;
        if (d.yevdef)
            label = u" "_s + key.left(qMax(0, d.length - 4));
        else
            label = u" Grup : "_s + key.left(qMax(0, d.length - 12));
        m_out.append(d.yevdef && d.boldByFont ? d.boldOn + label + d.boldOff : label);
        m_out.append(QString(label.size(), QLatin1Char('.')));
    }
    d.group.fill(0);
    d.groupRows = 0;
    d.groupOpen = true;
}

// The text of cell m of the current row; row formulas and the sums take its value.
QString TextReportEngine::detailCellText(Detail &d, TDDSet &data, int m, bool firstRow)
{
    const Cell &cell = d.cells.at(m);
    const int n = d.n;
    const bool key = cell.option == QLatin1Char('^') || cell.option == QLatin1Char('_');
    QString text;
    if (cell.rowNumber) {
        text = QString::number(d.rows + 1);
    } else if (cell.formula == 1) {
        const auto at = [&](int p) { return p >= 1 && p <= n ? d.row.at(p - 1) : 0.0; };
        const double a = at(cell.position1), b = at(cell.position2);
        double r = 0;
        if (cell.op == QLatin1Char('+'))
            r = a + b;
        else if (cell.op == QLatin1Char('-'))
            r = a - b;
        else if (cell.op == QLatin1Char('*'))
            r = a * b;
        else if (cell.op == QLatin1Char('/'))
            r = b == 0 ? 0 : a / b;
        d.row[m] = r;
        addToSums(d, data, m, r);
        const int decimals = d.decimalsOf(m);
        text = number(cell, r, decimals) + (cell.balanceSide ? side(cell, r, decimals) : QString());
    } else if (cell.formula == 2) {
        const auto diff = [&](QVector<double> &sums) {
            const auto at = [&](int p) { return p >= 1 && p <= n ? sums.at(p - 1) : 0.0; };
            sums[m] = at(cell.position1) - at(cell.position2);
        };
        diff(d.grand);
        diff(d.group);
        diff(d.subgroup);
        const double shown = d.subgroupKeys ? d.subgroup.at(m)
                             : d.groupKeys  ? d.group.at(m)
                                            : d.grand.at(m);
        const int decimals = d.decimalsOf(m);
        text = number(cell, shown, decimals) +
               (cell.balanceSide ? side(cell, shown, decimals) : QString());
    } else if (const TField *f = fieldOf(&data, cell)) {
        if (detailNumeric(*f)) {
            if (!f->IsNull()) {
                const double v = f->AsFloat();
                if (!key) {
                    d.row[m] = v;
                    addToSums(d, data, m, v);
                }
                text = number(cell, v, d.decimalsOf(m));
            }
        } else if (const auto hhmm = namesTime(cell.name) ? clockText(*f) : std::nullopt) {
            text = *hhmm;
        } else {
            text = f->AsString();
        }
    } else if (!cell.name.startsWith(QLatin1Char('3')) && (firstRow || !m_askedAboutField)) {
        m_askedAboutField = true;
        if (!m_context.askYesNoCancel(
                cell.name + m_context.translate(u" isimli alan hatali ; Devam Edilsin mi ?"_s)))
            data.FieldByName(cell.name); // stops the report with the field's error
    }
    return text;
}

// The current row's line; a change of group or subgroup key closes the one before first.
QString TextReportEngine::detailRowLine(Detail &d, TDDSet &data)
{
    const bool firstRow = d.rows == 0;
    d.row.fill(0);
    QString line = d.text;
    QString subgroupShown, subgroupKey;
    for (int m = 0; m < d.n; ++m) {
        const Cell &cell = d.cells.at(m);
        const QString text = detailCellText(d, data, m, firstRow);
        const QString shown = fit(cell, text);
        if (cell.option == QLatin1Char('^')) {
            if (d.lastGroupKey && *d.lastGroupKey != shown && d.subgroupKeys && d.subgroupRows > 0)
                closeSubgroup(d, true, false, QString());
            if (!d.lastGroupKey || *d.lastGroupKey != shown)
                closeGroup(d, true, text);
            d.lastGroupKey = shown;
        } else if (cell.option == QLatin1Char('_')) {
            subgroupShown = shown;
            subgroupKey = text;
        }
        line.replace(cell.start, cell.width, shown);
    }
    if (d.subgroupKeys) {
        if (!d.lastSubgroupKey || *d.lastSubgroupKey != subgroupShown)
            closeSubgroup(d, d.groupRows > 0, true, subgroupKey);
        d.lastSubgroupKey = subgroupShown;
    }
    if (d.boldByFont) {
        const TField *font = data.FindField(u"FONT"_s);
        if (font && !font->IsNull() && font->AsInteger() == 1)
            line = d.boldOn + line + d.boldOff;
    }
    return line;
}

// After the last row: the open subgroup and group, the rule, the grand totals, the blank
// lines up to the template's minimum and the count of rows listed.
void TextReportEngine::closeDetail(Detail &d, int minimumLines)
{
    // After the last row there is no current row to take off the sums.
    d.rowsRemain = false;
    d.row.fill(0);
    if (d.subgroupKeys && d.subgroupRows > 0)
        closeSubgroup(d, true, false, QString());
    if (d.groupKeys && d.groupOpen)
        closeGroup(d, false, QString());

    // The older build closes the two guest-list templates without a rule.
    if (!ProgramProfile::current().reportsAsOlderBuild ||
        (m_name != "ADSBAS.RPF"_L1 && m_name != "ADSARA.RPF"_L1))
        m_out.append(u" "_s + QString(d.braceColumn, QLatin1Char(' ')) +
                     QString(qMax(0, d.ruleLength - 2 - d.braceColumn), QLatin1Char('=')) + u"="_s);
    if (m_context.trialBalanceByDifference() && d.n >= 6 &&
        QStringList({u"FMIZAN.LST"_s, u"FMIZAN2.LST"_s, u"FMIZAN3.LST"_s, u"FMIZANX.LST"_s})
            .contains(m_name)) {
        const double debit = d.grand.at(2), credit = d.grand.at(3);
        d.grand[4] = qMax(0.0, debit - credit);
        d.grand[5] = qMax(0.0, credit - debit);
    }
    insertDetailText(totalLine(d, d.grand, false, true, true));
    for (int r = d.rows; r < minimumLines; ++r)
        m_out.append(QString());
    if (!m_name.contains(".RPF"_L1) &&
        m_context.stationSetting(u"Rapor Ciktisi"_s, u"Listelenen Kismi Yazsin"_s, u"1"_s) ==
            "1"_L1) {
        m_out.append(QString());
        m_out.append(u" _______________"_s);
        m_out.append(m_context.translate(u" Listelenen"_s) + QString::asprintf("%5d", d.rows));
    }
    m_out.append(u" "_s);
}
