#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A new .xlsx workbook written through libxlsxwriter: sheets, cells, merged ranges, column
// widths and a few cell styles. Rows and columns count from 0. Nothing is on disk until
// close().
//
// In constant-memory mode each row goes to a temporary file as soon as a later row is
// written, so a sheet of any length takes the memory of one row: rows must then be written
// in order (a cell of a row already passed is dropped), and texts are stored in the cells
// rather than in the shared-string table.
class XlsxWriter
{
public:
    struct Options
    {
        bool constantMemory = false;
        QString tempFolder; // empty: the system's
    };

    enum class Align { General, Left, Centre, Right };
    enum class Border { None, Thin, Double };

    struct Style
    {
        QString fontName;
        double fontSize = 0; // 0: the workbook's default
        bool bold = false;
        int fontColour = -1;                // 0xRRGGBB; -1: automatic
        int fillColour = -1;                // 0xRRGGBB; -1: none
        Border border = Border::None;       // all four sides
        Border bottomBorder = Border::None; // overrides the bottom side when set
        Align align = Align::General;
        QString numberFormat; // Excel format code ("dd.mm.yyyy", "#,##0.00")
    };

    explicit XlsxWriter(const QString &path);
    XlsxWriter(const QString &path, const Options &options);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Adds a sheet and makes it the one written to. The name is made valid for Excel (at most
    // 31 characters, none of []:*?/\) and unique; an empty name gives Excel's default.
    bool addSheet(const QString &name);
    // A style handle for the cells (made once per distinct style).
    int style(const Style &style);

    void writeText(int row, int column, const QString &text, int style = -1);
    void writeNumber(int row, int column, double value, int style = -1);
    void writeDateTime(int row, int column, const QDateTime &value, int style = -1);
    void writeBlank(int row, int column, int style);
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
               int style = -1);
    void setColumnWidth(int column, double characters);

    // Writes the file; false with the reason when it could not be written.
    bool close(QString *error = nullptr);

    static QString validSheetName(const QString &name);

private:
    lxw_format *format(int style) const;

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QVector<Style> m_styles;
    QVector<lxw_format *> m_formats;
    QStringList m_sheetNames;
    QString m_error;
    QByteArray m_tempFolder; // kept while the workbook lives
};
