#pragma once
#include <QByteArray>
#include <QString>

#include "PreparedReport.h"

// Exports of a prepared report. The texts of each page are read as rows (texts at the same
// height) and columns (in order from the left); page after page.

// Rows of fields separated by ";" (UTF-8, quoted where needed).
namespace CsvExporter {
QByteArray toBytes(const PreparedReport &report, QChar separator = QLatin1Char(';'));
bool save(const PreparedReport &report, const QString &path, QString *error,
          QChar separator = QLatin1Char(';'));
} // namespace CsvExporter

// Plain text: each text at the column of its position (about 7 px a character), pages
// separated by a form feed.
namespace TextExporter {
QString toText(const PreparedReport &report);
bool save(const PreparedReport &report, const QString &path, QString *error);
} // namespace TextExporter

// A workbook of one sheet: a row per row of texts, numbers written as numbers.
namespace XlsxExporter {
bool save(const PreparedReport &report, const QString &path, QString *error,
          const QString &sheetName = QString());
} // namespace XlsxExporter
