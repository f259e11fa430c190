#pragma once
#include <functional>
#include <QString>
#include <QStringList>
#include <QVector>

class TDDSet;

// The columns of a text list format (a Tsr\ template), read for the report built from it:
// the title, one column per placeholder of the last detail line with its caption from the
// line two above, and the group field.
struct ListFormatColumn
{
    QString caption;
    QString field; // empty: the column is left out of the report
    bool rightAligned = false;
    QString format; // "###,###.##" and its kin; empty for text
    int width = 0;  // characters
    bool sum = false;
};

struct ListFormat
{
    static constexpr int MaxColumns = 51;

    QString title;
    QString groupField;
    QVector<ListFormatColumn> columns;

    // The field name of a dataset position (".0" is the first field); empty when there is
    // none. Positional names need it.
    using FieldAt = std::function<QString(int position)>;

    static ListFormat parse(const QStringList &lines, const FieldAt &fieldAt = {});
    // Reads Tsr\<name>; throws DbError "<folder>Tsr\<name> Form Dosyasi Bulunamadi".
    static QStringList loadLines(const QString &name);
    // Tsr\<name> read and parsed, positional names taken from the fields of `data`.
    static ListFormat read(const QString &name, const TDDSet *data);

    // The columns that have a field, and the sum of their widths.
    int totalWidth() const;
    int lastColumn() const { return int(columns.size()) - 1; }

    // One detail line against its header line.
    void parseDetailLine(QString detail, QString header, const FieldAt &fieldAt);
};
