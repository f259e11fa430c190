#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include "db/SqlDialect.h"

class SqlConnection;

// A list written out as it stands on screen: the list's own SELECT runs forward-only and
// every row goes straight into the file, never through a dataset or a model, so a list of
// any length takes the memory of one row. The workbook is written in constant-memory mode.
namespace ListExport {

enum class Kind { Excel, Html, Xml, Text };

struct Column
{
    QString field;
    QString caption;
    ColumnType type = ColumnType::Text;
};

QString extension(Kind kind); // "xlsx", "html", "xml", "txt"
// A file name from a caption: the characters a file name cannot hold are left out, and an
// empty result becomes "Liste". The blanks around it are dropped unless kept.
enum class Blanks { Dropped, Kept };
QString fileBaseName(const QString &caption, Blanks blanks = Blanks::Dropped);

// The rows written, one at a time: value(i) is the i-th written column's value.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

// Runs `select` and writes the columns of every row under the title; throws DbError when the
// SELECT fails or the file cannot be written.
void write(SqlConnection &db, const QString &select, const QList<Column> &columns, Kind kind,
           const QString &title, const QString &path);
// Writes the columns of every row `rows` gives; throws DbError when the file cannot be written.
void write(RowSource &rows, const QList<Column> &columns, Kind kind, const QString &title,
           const QString &path);

} // namespace ListExport
