/*
 * Turns the laid-out pages of a prepared report into CSV, plain text or an xlsx workbook. All
 * three formats take only the text items of a page and get them from one shared helper that groups
 * them into rows by position, so a change to that grouping shifts every format. CSV keeps just the
 * order of texts in a row, plain text turns pixel positions into character columns, and the
 * workbook maps left edges to sheet columns. CSV and plain text are built whole in memory and then
 * saved through a common file writer, while the workbook goes through XlsxWriter.
 */
#include "ReportExporters.h"

#include <algorithm>
#include <cmath>
#include <QMap>
#include <QSaveFile>

#include "xlsx/XlsxWriter.h"

namespace {

// The texts of a page as rows: texts whose tops lie within 2 px of each other share a row,
// ordered from the left.
QList<QList<const PreparedItem *>> rowsOf(const PreparedPage &page)
{
    // These pointers refer into page.items, so the result is valid only while the page lives and
    // its item list is unchanged.
    QList<const PreparedItem *> texts;
    for (const PreparedItem &i : page.items)
        if (i.kind == PreparedItem::Kind::Text)
            texts.append(&i);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<const PreparedItem *>> rows;
    double rowTop = -1e9;
    for (const PreparedItem *i : texts) {
        // The distance is measured from the first text of the row, not from the previous one, so a
        // row cannot drift downwards: tops 100, 101.5 and 102.5 give two rows, since 102.5 is 2.5
        // below 100.
        if (rows.isEmpty() || i->rect.top() - rowTop > 2) {
            rows.append(QList<const PreparedItem *>());
            rowTop = i->rect.top();
        }
        rows.last().append(i);
    }
    for (auto &r : rows)
        std::stable_sort(r.begin(), r.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves an existing file at path as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit()) {
        if (error)
            *error = u"Dosya yazılamadı: %1"_s.arg(path);
        return false;
    }
    return true;
}

QString csvField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString t = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    t.replace(u"\""_s, u"\"\""_s);
    return QLatin1Char('"') + t + QLatin1Char('"');
}

const double pxPerChar = 7.0;

} // namespace

namespace CsvExporter {

QByteArray toBytes(const PreparedReport &report, QChar separator)
{
    QString out;
    for (const PreparedPage &page : report.pages) {
        for (const auto &row : rowsOf(page)) {
            QStringList fields;
            for (const PreparedItem *i : row)
                fields << csvField(i->text, separator);
            out += fields.join(separator) + u"\r\n"_s;
        }
    }
    return out.toUtf8();
}

bool save(const PreparedReport &report, const QString &path, QString *error, QChar separator)
{
    return writeFile(path, toBytes(report, separator), error);
}

} // namespace CsvExporter

namespace TextExporter {

QString toText(const PreparedReport &report)
{
    QString out;
    for (int p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        const PreparedPage &page = report.pages[p];
        // The leftmost text of the page becomes column 0, which drops the page margin. A page
        // without texts gives 0.
        const double left = [&] {
            double l = 1e9;
            for (const PreparedItem &i : page.items)
                if (i.kind == PreparedItem::Kind::Text)
                    l = std::min(l, i.rect.left());
            return l == 1e9 ? 0.0 : l;
        }();
        for (const auto &row : rowsOf(page)) {
            QString line;
            for (const PreparedItem *i : row) {
                const int start = int(std::lround((i->rect.left() - left) / pxPerChar));
                const int width = std::max(1, int(std::lround(i->rect.width() / pxPerChar)));
                QString text = i->text;
                // A line break inside a text would split the row over several lines and upset the
                // columns after it.
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                text = text.left(width);
                // With 7 px a character, a text 35 px from the left edge and 70 px wide has start
                // 5 and width 10; right-aligned "123" then begins at 5 + 10 - 3 = 12.
                int at = start;
                if (i->align == ReportObject::Align::Right)
                    at = start + width - int(text.size());
                else if (i->align == ReportObject::Align::Center)
                    at = start + (width - int(text.size())) / 2;
                // A text never overwrites the one before it on the line.
                at = std::max(at, int(line.size()) + (line.isEmpty() ? 0 : 1));
                if (line.size() < at)
                    line += QString(at - line.size(), QLatin1Char(' '));
                line += text;
            }
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

bool save(const PreparedReport &report, const QString &path, QString *error)
{
    return writeFile(path, toText(report).toUtf8(), error);
}

} // namespace TextExporter

namespace XlsxExporter {

bool save(const PreparedReport &report, const QString &path, QString *error,
          const QString &sheetName)
{
    XlsxWriter book(path);
    if (!book.addSheet(sheetName)) {
        if (error)
            *error = u"Excel dosyası yazılamadı: %1"_s.arg(path);
        return false;
    }
    // Columns: the distinct left edges of the texts, over all pages.
    QMap<int, int> columns;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &i : page.items)
            if (i.kind == PreparedItem::Kind::Text)
                columns.insert(int(std::lround(i.rect.left())), 0);
    int c = 0;
    // QMap iterates in key order, so edges at 10, 80 and 200 px become columns 0, 1 and 2.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        it.value() = c++;
    XlsxWriter::Style boldStyle;
    boldStyle.bold = true;
    const int bold = book.style(boldStyle);
    XlsxWriter::Style numberStyle;
    numberStyle.numberFormat = u"#,##0.00"_s;
    const int number = book.style(numberStyle);
    QMap<int, double> widths;
    int row = 0;
    for (const PreparedPage &page : report.pages) {
        for (const auto &r : rowsOf(page)) {
            for (const PreparedItem *i : r) {
                // The edge must be rounded exactly as when the map was filled; a key that is not
                // found would yield column 0.
                const int col = columns.value(int(std::lround(i->rect.left())));
                widths[col] = std::max(widths.value(col), i->rect.width() / pxPerChar);
                const QVariant &v = i->value;
                // The type of the value decides, not the look of the text: digits held as a string
                // stay text. An empty text leaves the cell unwritten even when its value is a
                // number.
                const bool isNumber = !i->text.isEmpty() && (v.typeId() == QMetaType::Double ||
                                                             v.typeId() == QMetaType::Int ||
                                                             v.typeId() == QMetaType::LongLong);
                if (isNumber)
                    book.writeNumber(row, col, v.toDouble(), number);
                else if (!i->text.isEmpty())
                    book.writeText(row, col, i->text, i->bold ? bold : -1);
            }
            ++row;
        }
    }
    // Widths are known only after all rows are written, as each column takes its widest text in
    // characters, with a minimum of 4.
    for (auto it = widths.begin(); it != widths.end(); ++it)
        book.setColumnWidth(it.key(), std::max(4.0, it.value()));
    return book.close(error);
}

} // namespace XlsxExporter
