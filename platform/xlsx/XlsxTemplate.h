#pragma once
#include <map>
#include <memory>
#include <tuple>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// An existing .xlsx workbook opened as it is, changed in a few places and saved under
// another name: the sheets by name, cell values (numbers and texts; formulas are kept),
// font size and colour, alignment, merged ranges, defined names, and the flag that makes
// the spreadsheet recompute every formula when the file is opened. Every part of the
// package that is not touched is written back byte for byte; the opened file is never
// changed. Cells are named "A1"; rows and columns count from 1.
class XlsxTemplate
{
public:
    enum class Align { General, Left, Centre, Right };

    XlsxTemplate();
    ~XlsxTemplate();
    XlsxTemplate(const XlsxTemplate &) = delete;
    XlsxTemplate &operator=(const XlsxTemplate &) = delete;

    // Reads the whole package; false with the reason when it is not a workbook.
    bool open(const QString &path, QString *error = nullptr);
    QStringList sheetNames() const;
    // The sheet of that name, compared without regard to case; false when there is none.
    bool hasSheet(const QString &name) const;

    // A cell's value: a number as a double, a text (shared, inline or a formula's cached
    // text) as a QString; an empty cell gives an invalid QVariant.
    QVariant cell(const QString &sheet, const QString &ref) const;
    // The formula of a cell without its "=", empty when it has none.
    QString formula(const QString &sheet, const QString &ref) const;
    // Writes a number or a text (inline) into the cell; an invalid value empties it. A
    // formula in the cell is replaced.
    void setCell(const QString &sheet, const QString &ref, const QVariant &value);
    struct CellValue
    {
        int row = 0, column = 0;
        QVariant value;
    };
    // The same for many cells at once, as if each were set in turn, in one pass over the
    // sheet's rows: a sheet filled with thousands of cells.
    void setCells(const QString &sheet, const QList<CellValue> &cells);

    // Styles on a range "A1:Z1" (or one cell): each cell keeps its other formatting.
    void setFontSize(const QString &sheet, const QString &range, double points);
    // The colour as the old automation's number: 0xBBGGRR.
    void setFontColour(const QString &sheet, const QString &range, int bgr);
    void setAlignment(const QString &sheet, const QString &range, Align align);
    void merge(const QString &sheet, const QString &range);
    QStringList merges(const QString &sheet) const;
    // The font size, colour ("FFRRGGBB", empty when automatic) and alignment of a cell.
    double fontSize(const QString &sheet, const QString &ref) const;
    QString fontColour(const QString &sheet, const QString &ref) const;
    Align alignment(const QString &sheet, const QString &ref) const;

    // A workbook-level name; the reference in A1 form ("Mizan!$C$6") or R1C1 form
    // ("=Mizan!R6C3", turned into A1 form). An existing name is replaced.
    void addName(const QString &name, const QString &reference);
    QString nameReference(const QString &name) const;
    QStringList names() const;

    void setFullCalcOnLoad(bool on);
    bool fullCalcOnLoad() const;

    // Writes the package under that name; false with the reason when it cannot be written.
    bool saveAs(const QString &path, QString *error = nullptr);

    // "C6" → row 6, column 3; false when the text is not a cell name.
    static bool parseRef(const QString &ref, int *row, int *column);
    static QString refOf(int row, int column);
    static QString columnName(int column);
    // "=Mizan!R6C3" → "Mizan!$C$6"; other texts are returned without a leading "=".
    static QString a1FromR1C1(const QString &reference);

private:
    struct Part;
    Part *part(const QString &name) const;
    // The part's document, parsed at the first call; `edit` has it written back on saving
    // (a part only read keeps its bytes).
    pugi::xml_document *xml(const QString &name, bool edit = false) const;
    QString sheetPart(const QString &sheet) const;
    pugi::xml_node cellNode(const QString &sheet, const QString &ref, bool create) const;
    int styleOf(const QString &sheet, const QString &ref) const;
    // A cell format like `xf` but with the font or alignment changed; its index.
    int derivedStyle(int xf, double size, int colour, int align);
    template <typename F>
    void eachCell(const QString &sheet, const QString &range, F f);
    QString sharedString(int index) const;

    QStringList m_order; // the package's parts in their order
    mutable std::map<QString, std::unique_ptr<Part>> m_parts;
    std::map<QString, QString> m_sheets; // upper-cased sheet name → part name
    QStringList m_sheetNames;
    QStringList m_shared;
    std::map<std::tuple<int, double, int, int>, int> m_derived; // derived cell formats
    struct NameIndex;
    std::unique_ptr<NameIndex> m_nameIndex; // the workbook's names, made at the first addName
};
