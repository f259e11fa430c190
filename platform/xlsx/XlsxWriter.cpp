/*
 * Builds an .xlsx workbook through libxlsxwriter and saves it at the end. The constructor makes
 * the workbook, addSheet picks the sheet that the write calls go to, style turns a description
 * into a small integer, and format turns that integer back into the library's pointer at each
 * write. Before the first successful addSheet and after close there is no current sheet, and the
 * write calls then do nothing. A failure to make the workbook, add a sheet or save is kept as text
 * in m_error.
 */
#include "XlsxWriter.h"

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Compares every field of Style. A field added there has to be added here too, or style() would
// return the handle of a look that differs in it.
bool sameStyle(const XlsxWriter::Style &a, const XlsxWriter::Style &b)
{
    return a.fontName == b.fontName && a.fontSize == b.fontSize && a.bold == b.bold &&
           a.fontColour == b.fontColour && a.fillColour == b.fillColour && a.border == b.border &&
           a.bottomBorder == b.bottomBorder && a.align == b.align &&
           a.numberFormat == b.numberFormat;
}

uint8_t borderOf(XlsxWriter::Border border)
{
    switch (border) {
    case XlsxWriter::Border::Thin: return LXW_BORDER_THIN;
    case XlsxWriter::Border::Double: return LXW_BORDER_DOUBLE;
    case XlsxWriter::Border::None: break;
    }
    return LXW_BORDER_NONE;
}

} // namespace

XlsxWriter::XlsxWriter(const QString &path) : XlsxWriter(path, Options()) {}

XlsxWriter::XlsxWriter(const QString &path, const Options &options)
{
    lxw_workbook_options lxw = {};
    lxw.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    // The options hold a bare pointer to these bytes, so they sit in a member and not in a
    // temporary. An empty folder is passed as null, which leaves the choice to the library.
    m_tempFolder = options.tempFolder.toUtf8();
    lxw.tmpdir = m_tempFolder.isEmpty() ? nullptr : m_tempFolder.data();
    m_book = workbook_new_opt(path.toUtf8().constData(), &lxw);
    if (!m_book)
        m_error = u"the workbook cannot be made"_s;
}

// A writer dropped without close() still saves its file here, but nobody learns the reason when
// that fails.
XlsxWriter::~XlsxWriter()
{
    if (m_book)
        close();
}

QString XlsxWriter::validSheetName(const QString &name)
{
    QString valid;
    for (const QChar c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            valid += QLatin1Char('_');
        else
            valid += c;
    }
    valid = valid.trimmed();
    // Excel refuses a name that begins or ends with an apostrophe.
    while (valid.startsWith(QLatin1Char('\'')))
        valid.remove(0, 1);
    while (valid.endsWith(QLatin1Char('\'')))
        valid.chop(1);
    // The cut to 31 characters can leave a space at the end, hence the second trim.
    return valid.left(31).trimmed();
}

bool XlsxWriter::addSheet(const QString &name)
{
    if (!m_book)
        return false;
    QString valid = validSheetName(name);
    if (!valid.isEmpty()) {
        const QString base = valid;
        // Excel compares sheet names without regard to case. After "Report", a sheet "report"
        // becomes "report (2)" and another "Report" becomes "Report (3)". The number goes onto the
        // base each time, and a base of 31 characters is cut to 27 to make room for " (2)".
        for (int n = 2; m_sheetNames.contains(valid, Qt::CaseInsensitive); ++n) {
            const QString suffix = u" (%1)"_s.arg(n);
            valid = base.left(31 - suffix.size()) + suffix;
        }
    }
    const QByteArray utf8 = valid.toUtf8();
    // When the library refuses the sheet, m_sheet is null and later writes are dropped; they do
    // not land on the previous sheet.
    m_sheet = workbook_add_worksheet(m_book, valid.isEmpty() ? nullptr : utf8.constData());
    if (!m_sheet) {
        m_error = u"the sheet \"%1\" cannot be added"_s.arg(valid);
        return false;
    }
    m_sheetNames.append(valid);
    return true;
}

int XlsxWriter::style(const Style &s)
{
    // A known style is found before the workbook is looked at, so its handle is still returned
    // after close(); a new one then gives -1.
    for (int i = 0; i < m_styles.size(); ++i)
        if (sameStyle(m_styles.at(i), s))
            return i;
    if (!m_book)
        return -1;
    lxw_format *f = workbook_add_format(m_book);
    if (!s.fontName.isEmpty())
        format_set_font_name(f, s.fontName.toUtf8().constData());
    if (s.fontSize > 0)
        format_set_font_size(f, s.fontSize);
    if (s.bold)
        format_set_bold(f);
    if (s.fontColour >= 0)
        format_set_font_color(f, lxw_color_t(s.fontColour));
    if (s.fillColour >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxw_color_t(s.fillColour));
    }
    if (s.border != Border::None)
        format_set_border(f, borderOf(s.border));
    // Must follow format_set_border, which sets all four sides and would overwrite the bottom one.
    if (s.bottomBorder != Border::None)
        format_set_bottom(f, borderOf(s.bottomBorder));
    switch (s.align) {
    case Align::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case Align::Centre:
        // Horizontal and vertical alignment are separate settings in the library, so the second
        // call adds to the first.
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        break;
    case Align::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case Align::General: break;
    }
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, s.numberFormat.toUtf8().constData());
    // The two lists grow together: a handle is the index of the same style in both.
    m_styles.append(s);
    m_formats.append(f);
    return int(m_styles.size()) - 1;
}

lxw_format *XlsxWriter::format(int style) const
{
    // The default -1 and handles out of range give null, which means no formatting.
    return style >= 0 && style < m_formats.size() ? m_formats.at(style) : nullptr;
}

void XlsxWriter::writeText(int row, int column, const QString &text, int style)
{
    if (m_sheet)
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                               text.toUtf8().constData(), format(style));
}

void XlsxWriter::writeNumber(int row, int column, double value, int style)
{
    if (m_sheet)
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(style));
}

void XlsxWriter::writeDateTime(int row, int column, const QDateTime &value, int style)
{
    // An invalid date leaves the cell unwritten, without even its style.
    if (!m_sheet || !value.isValid())
        return;
    lxw_datetime dt;
    dt.year = value.date().year();
    dt.month = value.date().month();
    dt.day = value.date().day();
    dt.hour = value.time().hour();
    dt.min = value.time().minute();
    dt.sec = value.time().second();
    worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &dt, format(style));
}

void XlsxWriter::writeBlank(int row, int column, int style)
{
    if (m_sheet)
        worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(style));
}

void XlsxWriter::merge(int firstRow, int firstColumn, int lastRow, int lastColumn,
                       const QString &text, int style)
{
    if (!m_sheet)
        return;
    // The library refuses to merge a single cell, so that case becomes a plain text cell.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        writeText(firstRow, firstColumn, text, style);
        return;
    }
    worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                          lxw_col_t(lastColumn), text.toUtf8().constData(), format(style));
}

void XlsxWriter::setColumnWidth(int column, double characters)
{
    if (m_sheet)
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr);
}

bool XlsxWriter::close(QString *error)
{
    if (!m_book) {
        if (error)
            *error = m_error;
        return false;
    }
    if (!m_sheet)
        workbook_add_worksheet(m_book, nullptr); // a workbook needs one sheet
    const lxw_error result = workbook_close(m_book);
    // workbook_close frees the workbook whatever it returns. Both pointers are dropped before the
    // result is looked at, so the destructor cannot close it twice.
    m_book = nullptr;
    m_sheet = nullptr;
    if (result != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(result));
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}
