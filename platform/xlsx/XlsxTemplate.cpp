/*
 * Loads the parts of an .xlsx package into memory, lets its cells, formats, merges and defined
 * names be read and changed, and writes the package out again. A part is parsed when xml() is
 * first asked for it and is marked changed when the caller means to edit; saveAs() serialises the
 * marked parts and writes the others with the bytes open() read. Cell access goes from the sheet's
 * name to its part, then to a row and cell node, and new nodes are put in so that rows and columns
 * keep rising. A format change appends a derived entry to the styles part and points the cell at
 * it, because existing entries may be shared. open() must succeed first: several methods use the
 * workbook or styles document without checking for null.
 */
#include "XlsxTemplate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <numeric>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <pugixml.hpp>
#include <zip.h>

using namespace Qt::StringLiterals;

// One entry of the package. Once `changed` is set, the document holds the current content and
// `raw` is only what was read at opening.
struct XlsxTemplate::Part
{
    // The uncompressed bytes as read; parsing does not alter them, so a part that was merely
    // looked at is saved from here.
    QByteArray raw;
    std::unique_ptr<pugi::xml_document> doc; // parsed on first use
    bool changed = false;                    // the document is written back, not the raw bytes
    // Makes part() answer as if the entry did not exist, which also keeps it out of the saved
    // package.
    bool dropped = false;
};

namespace {

const char *kWorkbook = "xl/workbook.xml";
const char *kStyles = "xl/styles.xml";

// A missing attribute or a null node gives an empty string, so callers can chain child() lookups
// without checking each step.
QString text(const pugi::xml_node &n, const char *attribute)
{
    return QString::fromUtf8(n.attribute(attribute).value());
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// The text of a string item: its <t>, or the <t> of each of its runs.
QString itemText(const pugi::xml_node &si)
{
    if (pugi::xml_node t = si.child("t"))
        return QString::fromUtf8(t.text().get());
    // Only the runs' own text is joined; other children of the item, such as phonetic hints, add
    // nothing.
    QString out;
    for (pugi::xml_node r : si.children("r"))
        out += QString::fromUtf8(r.child("t").text().get());
    return out;
}

// Inserts `name` into `parent` before the first child named in `later` (the elements the
// schema puts after it), else at the end.
pugi::xml_node insertOrdered(pugi::xml_node parent, const char *name,
                             std::initializer_list<const char *> later)
{
    // The children are walked in document order, so the new node goes before the earliest element
    // that `later` names, whatever that name's place in the list.
    for (pugi::xml_node c : parent.children()) {
        for (const char *l : later) {
            if (std::strcmp(c.name(), l) == 0)
                return parent.insert_child_before(name, c);
        }
    }
    return parent.append_child(name);
}

// Turns a relationship target into a zip entry name, which has no leading slash. With base "xl/",
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes
// "xl/styles.xml", and cleanPath folds any "..".
QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + target);
}

// A cell name "C6" or "$C$6" (one to three letters, in either case, then the row's digits)
// read by hand over UTF-16 or the file's UTF-8: the row and the column, or false. Filling a
// sheet names its cells tens of thousands of times.
inline int unitOf(QChar c)
{
    return c.unicode();
}

// Goes through uchar so that a UTF-8 byte above 0x7F does not turn negative where char is signed.
inline int unitOf(char c)
{
    return uchar(c);
}

// The whole text must be a cell name: "C6:D7" or "C6 " gives false. The outputs are left untouched
// on false, except for row 0, where both are written before the refusal.
template <typename Ch>
bool cellName(const Ch *p, const Ch *end, int *row, int *column)
{
    if (p != end && unitOf(*p) == '$')
        ++p;
    int c = 0, letters = 0;
    // Up to four letters are read, one more than allowed, so that "ABCD1" is counted as four and
    // refused below.
    for (; p != end && letters < 4; ++p, ++letters) {
        // The added bit leaves digits and '$' as they are, so these end the letters.
        const int ch = unitOf(*p) | 0x20; // lower case for letters
        if (ch < 'a' || ch > 'z')
            break;
        // Base 26 without a zero digit: "AB" is 1 * 26 + 2 = 28.
        c = c * 26 + (ch - 'a' + 1);
    }
    if (letters == 0 || letters > 3)
        return false;
    if (p != end && unitOf(*p) == '$')
        ++p;
    if (p == end)
        return false;
    qint64 r = 0;
    for (; p != end; ++p) {
        const int digit = unitOf(*p) - '0';
        if (digit < 0 || digit > 9)
            return false;
        // Held at one above INT_MAX, so a very long run of digits cannot overflow and is still
        // recognised as too large after the loop.
        r = std::min<qint64>(r * 10 + digit, qint64(INT_MAX) + 1);
    }
    if (r > INT_MAX)
        return false;
    *column = c;
    *row = int(r);
    return r > 0;
}

// The column of a cell by its "r" attribute; 0 when it has none.
int columnOf(const pugi::xml_node &c)
{
    // The 0 for a nameless cell lies below every real column, so the ordered walks pass over it
    // rather than stop at it.
    const char *r = c.attribute("r").value();
    int row = 0, column = 0;
    return cellName(r, r + std::strlen(r), &row, &column) ? column : 0;
}

} // namespace

// The workbook's names without a sheet of their own, each name's nodes in document order: a
// statement workbook adds thousands of names, and finding each one by a walk over all of them
// made the filling grow with the square of the rows.
struct XlsxTemplate::NameIndex
{
    // The handles point into the workbook document and are worthless once that is replaced, so
    // open() resets the index. Keys are the exact UTF-8 bytes, so names differing in case are kept
    // apart.
    QHash<QByteArray, QList<pugi::xml_node>> byName;
};

XlsxTemplate::XlsxTemplate() = default;

// Defined here, where Part and NameIndex are complete types, as the smart pointers holding them
// need in order to delete them.
XlsxTemplate::~XlsxTemplate() = default;

// Null for an unknown or dropped part. The object still belongs to m_parts, so the pointer must
// not be kept across another open().
XlsxTemplate::Part *XlsxTemplate::part(const QString &name) const
{
    auto it = m_parts.find(name);
    return it == m_parts.end() || it->second->dropped ? nullptr : it->second.get();
}

// Parses on demand and gives null when the part is absent. Pass `edit` whenever the document will
// be altered: without the mark, saveAs() writes the raw bytes and the change is lost.
pugi::xml_document *XlsxTemplate::xml(const QString &name, bool edit) const
{
    Part *p = part(name);
    if (!p)
        return nullptr;
    // The mark only goes on; a later read does not take it off.
    p->changed = p->changed || edit;
    if (!p->doc) {
        p->doc = std::make_unique<pugi::xml_document>();
        // load_buffer works on its own copy, leaving `raw` intact. The whitespace flag keeps text
        // made only of blanks when it is an element's sole content, so a cell text of one space
        // does not come back empty.
        p->doc->load_buffer(p->raw.constData(), size_t(p->raw.size()),
                            pugi::parse_default | pugi::parse_ws_pcdata_single);
    }
    return p->doc.get();
}

// Everything of an earlier workbook is cleared first, so a failed open does not bring it back; the
// object then holds whatever had been read of the new one. `error` may be null.
bool XlsxTemplate::open(const QString &path, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    m_parts.clear();
    m_order.clear();
    m_nameIndex.reset();
    m_sheets.clear();
    m_sheetNames.clear();
    m_shared.clear();
    m_derived.clear();
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return fail(u"Çalışma kitabı açılamadı: "_s + path);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0)
            continue;
        auto p = std::make_unique<Part>();
        p->raw.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        // A short read fails the whole opening rather than leaving a cut-off part to be parsed or
        // saved later.
        if (!f || zip_fread(f, p->raw.data(), st.size) != zip_int64_t(st.size)) {
            if (f)
                zip_fclose(f);
            zip_close(zip);
            return fail(u"Çalışma kitabı okunamadı: "_s + path);
        }
        zip_fclose(f);
        const QString name = QString::fromUtf8(st.name);
        // The archive's order is kept apart from the lookup table so that saveAs() can write the
        // entries in the same sequence.
        m_order << name;
        m_parts[name] = std::move(p);
    }
    zip_close(zip);

    pugi::xml_document *book = xml(QString::fromLatin1(kWorkbook));
    pugi::xml_document *rels = xml(u"xl/_rels/workbook.xml.rels"_s);
    if (!book || !rels)
        return fail(u"Dosya bir Excel çalışma kitabı değil: "_s + path);
    // Relationship id to part name. The workbook lists its sheets by id, so this must be filled
    // before the sheets are read.
    std::map<QString, QString> targets;
    for (pugi::xml_node r : rels->child("Relationships").children("Relationship")) {
        targets[text(r, "Id")] = resolveTarget(u"xl/"_s, text(r, "Target"));
        if (text(r, "Type").endsWith("/sharedStrings"_L1)) {
            // The items are kept in file order because a cell of type "s" refers to its text by
            // position.
            if (pugi::xml_document *sst = xml(targets[text(r, "Id")])) {
                for (pugi::xml_node si : sst->child("sst").children("si"))
                    m_shared << itemText(si);
            }
        }
    }
    for (pugi::xml_node s : book->child("workbook").child("sheets").children("sheet")) {
        const QString name = text(s, "name");
        m_sheetNames << name;
        // Keyed in upper case, so sheet lookups ignore case, while m_sheetNames keeps the names as
        // written.
        m_sheets[name.toUpper()] = targets[text(s, "r:id")];
    }
    // Checked here because the format methods later use the styles document without a null check.
    if (!xml(QString::fromLatin1(kStyles)))
        return fail(u"Çalışma kitabında biçim bilgisi yok: "_s + path);
    return true;
}

QStringList XlsxTemplate::sheetNames() const
{
    return m_sheetNames;
}

bool XlsxTemplate::hasSheet(const QString &name) const
{
    return !sheetPart(name).isEmpty();
}

// Empty both for an unknown sheet and for one whose relationship leads to no part. Callers hand
// the result straight to xml() and test the document.
QString XlsxTemplate::sheetPart(const QString &sheet) const
{
    auto it = m_sheets.find(sheet.toUpper());
    return it == m_sheets.end() || !part(it->second) ? QString() : it->second;
}

// Blanks around the reference are allowed, and '$' signs are read over; a range is refused.
bool XlsxTemplate::parseRef(const QString &ref, int *row, int *column)
{
    const QString r = ref.trimmed();
    return cellName(r.constData(), r.constData() + r.size(), row, column);
}

QString XlsxTemplate::columnName(int column)
{
    QString out;
    while (column > 0) {
        // Taking 1 off first makes up for the missing zero digit: 28 gives 27 % 26 = 1, 'B', then
        // 27 / 26 = 1, 'A', so "AB"; 26 gives 'Z' and ends.
        const int rest = (column - 1) % 26;
        out.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return out;
}

QString XlsxTemplate::refOf(int row, int column)
{
    return columnName(column) + QString::number(row);
}

// "Sheet1!R5C3" becomes "Sheet1!$C$5". Whatever is not a single absolute R1C1 cell, such as an A1
// reference, "R[1]C[2]" or a range, comes back as it is, apart from outer blanks and a leading
// '='.
QString XlsxTemplate::a1FromR1C1(const QString &reference)
{
    QString r = reference.trimmed();
    if (r.startsWith(u'='))
        r = r.mid(1);
    // "[sheet!]R<row>C<column>": the row's digits are kept as they are written.
    const qsizetype start = r.lastIndexOf(u'!') + 1;
    // A view into `r`, so `r` must not be modified while it is in use. Without a '!' the start is
    // 0 and the tail is the whole text.
    const QStringView tail = QStringView(r).mid(start);
    if (tail.size() < 4 || tail.front() != u'R')
        return r;
    const auto isDigit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
    qsizetype c = 1;
    while (c < tail.size() && isDigit(tail.at(c)))
        ++c;
    // Refuses a missing row number, a missing column number, or something other than 'C' after the
    // row.
    if (c == 1 || c + 1 >= tail.size() || tail.at(c) != u'C')
        return r;
    const QStringView column = tail.mid(c + 1);
    // The rest must be digits to the end; in "R1C1:R2C2" the ':' stops it here and the range is
    // left alone.
    if (!std::all_of(column.begin(), column.end(), isDigit))
        return r;
    return r.left(start) + u'$' + columnName(column.toInt()) + u'$' + tail.mid(1, c - 1).toString();
}

namespace {

// The sheet's cell table, made where the schema puts it when `create` is set.
pugi::xml_node sheetData(pugi::xml_document *doc, bool create)
{
    pugi::xml_node data = doc->child("worksheet").child("sheetData");
    if (!data && create)
        data = insertOrdered(doc->child("worksheet"), "sheetData",
                             {"sheetCalcPr", "sheetProtection", "mergeCells", "pageMargins",
                              "pageSetup", "drawing", "tableParts", "extLst"});
    return data;
}

} // namespace

// Finds the cell's node or, with `create`, makes the missing row and cell at their place. It
// relies on rows and cells rising by their "r" and keeps them so. A null node means an unknown
// sheet, a bad reference or, without `create`, no such cell. With `create` the sheet counts as
// changed even if the cell was already there.
pugi::xml_node XlsxTemplate::cellNode(const QString &sheet, const QString &ref, bool create) const
{
    int row = 0, column = 0;
    pugi::xml_document *doc = xml(sheetPart(sheet), create);
    if (!doc || !parseRef(ref, &row, &column))
        return {};
    pugi::xml_node data = sheetData(doc, create);
    if (!data)
        return {};
    pugi::xml_node rowNode;
    // Rows and cells are mostly written in order: the last row and the last cell first.
    pugi::xml_node lastRow = data.last_child();
    // A row beyond the last one is appended without a walk, which keeps filling a sheet downwards
    // cheap. The name check makes sure the last child really is a row.
    if (create && lastRow && std::strcmp(lastRow.name(), "row") == 0 &&
        lastRow.attribute("r").as_int() < row) {
        rowNode = data.append_child("row");
        rowNode.append_attribute("r") = row;
    } else if (lastRow && lastRow.attribute("r").as_int() == row) {
        rowNode = lastRow;
    } else if (!create && lastRow && lastRow.attribute("r").as_int() < row) {
        return {};
    }
    // Starts from a null node, and so does nothing, when the last row has already settled the
    // matter.
    for (pugi::xml_node r = rowNode ? pugi::xml_node() : data.child("row"); r;
         r = r.next_sibling("row")) {
        const int n = r.attribute("r").as_int();
        if (n == row) {
            rowNode = r;
            break;
        }
        if (n > row) {
            if (!create)
                return {};
            // The first higher row marks the place: with rows 1 and 5 present, row 3 goes in
            // before 5.
            rowNode = data.insert_child_before("row", r);
            rowNode.append_attribute("r") = row;
            break;
        }
    }
    // Reached when the walk met neither the row nor a higher one, as in an empty table.
    if (!rowNode) {
        if (!create)
            return {};
        rowNode = data.append_child("row");
        rowNode.append_attribute("r") = row;
    }
    const QByteArray name = utf8(refOf(row, column));
    if (pugi::xml_node last = rowNode.last_child()) {
        const int lc = columnOf(last);
        if (lc == column)
            return last;
        // The same shortcut for cells: beyond the last one, a new cell can go at the end without a
        // search.
        if (lc < column) {
            if (!create)
                return {};
            pugi::xml_node n = rowNode.append_child("c");
            n.append_attribute("r") = name.constData();
            return n;
        }
    }
    for (pugi::xml_node c : rowNode.children("c")) {
        const int cc = columnOf(c);
        if (cc == column)
            return c;
        // The first cell further right ends the search, since the wanted one would have come
        // before it.
        if (cc > column) {
            if (!create)
                return {};
            pugi::xml_node n = rowNode.insert_child_before("c", c);
            n.append_attribute("r") = name.constData();
            return n;
        }
    }
    if (!create)
        return {};
    // A row without cells, such as one just made above, gets its first cell here.
    pugi::xml_node n = rowNode.append_child("c");
    n.append_attribute("r") = name.constData();
    return n;
}

QString XlsxTemplate::sharedString(int index) const
{
    return index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString();
}

// The "t" attribute decides how the stored text is read. A missing cell or value gives an invalid
// QVariant, a shared string index out of range an empty text, and an error cell its text, such as
// "#N/A".
QVariant XlsxTemplate::cell(const QString &sheet, const QString &ref) const
{
    pugi::xml_node c = cellNode(sheet, ref, false);
    if (!c)
        return {};
    const QString type = text(c, "t");
    // Tested before <v> is looked for, because inline text is stored under <is> and such a cell
    // need not have a <v>.
    if (type == "inlineStr"_L1)
        return itemText(c.child("is"));
    pugi::xml_node v = c.child("v");
    if (!v)
        return {};
    const QString value = QString::fromUtf8(v.text().get());
    if (type == "s"_L1)
        return sharedString(value.toInt());
    if (type == "str"_L1 || type == "e"_L1)
        return value;
    if (type == "b"_L1)
        return value == "1"_L1;
    // A date stored as a number comes back as that plain number; the cell's format is not
    // consulted.
    return value.toDouble();
}

// The text of <f>, which the format stores without a leading '='. A cell without a formula and a
// missing cell both give an empty string.
QString XlsxTemplate::formula(const QString &sheet, const QString &ref) const
{
    pugi::xml_node c = cellNode(sheet, ref, false);
    return c ? QString::fromUtf8(c.child("f").text().get()) : QString();
}

namespace {

// A number as QByteArray::number(x, 'g', 15) writes it. A value whose shortest exact text has
// at most 15 digits cannot lie half-way between two 15-digit texts, so the standard library's
// conversion gives the same text several times faster; the others go through Qt. Zero, of
// either sign, is "0".
void writeNumber(pugi::xml_node v, double x)
{
    if (x == 0) {
        v.text().set("0");
        return;
    }
    char text[40];
    // Without a precision, to_chars gives the shortest text that reads back as the same double.
    const auto shortest =
        std::to_chars(text, text + sizeof text - 1, x, std::chars_format::scientific);
    // Counts the digits before the exponent: 1234.5 is "1.2345e+03", five digits, and takes the
    // fast way; a third needs 16 and goes to Qt.
    int digits = 0;
    for (const char *p = text; p != shortest.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9';
    // Infinity and NaN contain no digits and would pass the count, hence the separate test.
    if (std::isfinite(x) && shortest.ec == std::errc() && digits <= 15) {
        // One byte of the buffer is held back for the terminating zero that to_chars does not
        // write.
        const auto r =
            std::to_chars(text, text + sizeof text - 1, x, std::chars_format::general, 15);
        if (r.ec == std::errc()) {
            *r.ptr = 0;
            v.text().set(text);
            return;
        }
    }
    v.text().set(QByteArray::number(x, 'g', 15).constData());
}

// A cell's value replaced: a number, an inline text, or nothing for an invalid value; the
// cell keeps its format.
void writeCellValue(pugi::xml_node c, const QVariant &value)
{
    // The formula must go as well, or a recalculation would replace the new value. remove_child
    // takes one node at a time, so each name is repeated until none is left.
    if (c.first_child()) {
        for (const char *child : {"f", "v", "is"})
            while (c.remove_child(child)) {}
    }
    // A leftover type would change the meaning of a number: with t="s", a 3 would be read as
    // shared string 3.
    c.remove_attribute("t");
    if (!value.isValid() || value.isNull())
        return;
    const int type = value.typeId();
    // Types not listed here, bool and dates among them, are written as the text that toString()
    // gives.
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        writeNumber(c.append_child("v"), value.toDouble());
        return;
    }
    // Text goes into the cell itself, so the shared string table needs no new entry and the
    // indexes in m_shared stay valid.
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    const QByteArray s = utf8(value.toString());
    // Without this mark a reader may drop blanks at the ends of the text.
    if (s.startsWith(' ') || s.endsWith(' '))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(s.constData());
}

// The last column a cell's name reaches: "ZZZ".
constexpr int kLastColumn = 26 + 26 * 26 + 26 * 26 * 26;

// The "r" of a new cell (row and column in range).
void nameCell(pugi::xml_node c, int row, int column)
{
    char name[16]; // three letters, ten digits
    // Written backwards from the end, so nothing has to be reversed: row 6, column 28 puts down
    // '6', then 'B', then 'A', giving "AB6".
    char *p = name + sizeof name;
    *--p = 0;
    for (int r = row; r > 0; r /= 10)
        *--p = char('0' + r % 10);
    for (int col = column; col > 0; col = (col - 1) / 26)
        *--p = char('A' + (col - 1) % 26);
    c.append_attribute("r") = p;
}

} // namespace

// An unknown sheet or an unreadable reference is passed over without a report.
void XlsxTemplate::setCell(const QString &sheet, const QString &ref, const QVariant &value)
{
    if (pugi::xml_node c = cellNode(sheet, ref, true))
        writeCellValue(c, value);
}

// For filling many cells at once: one sort and one pass over the sheet, where setCell() would
// search for the row and cell each time. Entries with a row or column out of range are skipped.
void XlsxTemplate::setCells(const QString &sheet, const QList<CellValue> &cells)
{
    pugi::xml_document *doc = xml(sheetPart(sheet), true);
    if (!doc || cells.isEmpty())
        return;
    // The cells in the sheet's order, each cell's values in the order given (their indexes
    // sorted, not the values); then one walk along the rows and cells already there,
    // inserting the missing ones where they belong.
    std::vector<qsizetype> order(size_t(cells.size()));
    std::iota(order.begin(), order.end(), 0);
    // The index comes last in the key because std::sort is not stable; it keeps repeated values
    // for one cell in the given order, so the last one given stays.
    const auto place = [&](qsizetype i) {
        return std::tuple(cells.at(i).row, cells.at(i).column, i);
    };
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return place(a) < place(b); });
    pugi::xml_node data = sheetData(doc, true);
    pugi::xml_node next = data.child("row");
    for (size_t k = 0; k < order.size();) {
        const int row = cells.at(order[k]).row;
        // Rows below 1 sort to the front and are stepped over one by one.
        if (row <= 0) {
            ++k;
            continue;
        }
        // The requested rows rise, so `next` only ever moves forward.
        while (next && next.attribute("r").as_int() < row)
            next = next.next_sibling("row");
        pugi::xml_node rowNode = next;
        // After an insertion `next` still stands on the following, higher row, ready for the next
        // group.
        if (!next || next.attribute("r").as_int() != row) {
            rowNode = next ? data.insert_child_before("row", next) : data.append_child("row");
            rowNode.append_attribute("r") = row;
        }
        // The cell cursor works the same way within the row. With A and D present and B and E
        // given, it stops at D and inserts B before it, then passes D, runs out and appends E.
        pugi::xml_node c = rowNode.child("c");
        for (; k < order.size() && cells.at(order[k]).row == row; ++k) {
            const CellValue &cell = cells.at(order[k]);
            if (cell.column <= 0 || cell.column > kLastColumn)
                continue;
            while (c && columnOf(c) < cell.column)
                c = c.next_sibling("c");
            // The cursor moves onto the new cell, so a second value for the same column finds it
            // and replaces the first instead of adding a twin.
            if (!c || columnOf(c) != cell.column) {
                c = c ? rowNode.insert_child_before("c", c) : rowNode.append_child("c");
                nameCell(c, row, cell.column);
            }
            writeCellValue(c, cell.value);
        }
    }
}

int XlsxTemplate::styleOf(const QString &sheet, const QString &ref) const
{
    pugi::xml_node c = cellNode(sheet, ref, false);
    if (c && c.attribute("s"))
        return c.attribute("s").as_int();
    // A cell without its own format takes its row's.
    return 0;
}

// Gives the index of a cell format equal to `xf` apart from the properties asked for. A size of 0
// or less, a colour below 0 and an alignment below 0 mean "keep". Results are cached by all four
// arguments, so a range of cells with the same format adds one entry, not one per cell.
int XlsxTemplate::derivedStyle(int xf, double size, int colour, int align)
{
    auto &cache = m_derived;
    const auto key = std::make_tuple(xf, size, colour, align);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    pugi::xml_node styles = xml(QString::fromLatin1(kStyles), true)->child("styleSheet");
    pugi::xml_node xfs = styles.child("cellXfs");
    pugi::xml_node fonts = styles.child("fonts");
    pugi::xml_node base;
    int i = 0;
    for (pugi::xml_node x : xfs.children("xf")) {
        if (i++ == xf) {
            base = x;
            break;
        }
    }
    // The entry is copied, not altered, because other cells may use it. An index beyond the list
    // has no base and starts from an empty entry.
    pugi::xml_node copy = base ? xfs.append_copy(base) : xfs.append_child("xf");
    if (size > 0 || colour >= 0) {
        const int fontId = copy.attribute("fontId").as_int();
        pugi::xml_node font;
        int f = 0;
        for (pugi::xml_node n : fonts.children("font")) {
            if (f++ == fontId) {
                font = n;
                break;
            }
        }
        // Fonts are shared between formats too, so the change is made on a copy.
        pugi::xml_node newFont = font ? fonts.append_copy(font) : fonts.append_child("font");
        if (size > 0) {
            pugi::xml_node sz = newFont.child("sz");
            if (!sz)
                sz = newFont.prepend_child("sz");
            sz.remove_attribute("val");
            sz.append_attribute("val") = size;
        }
        if (colour >= 0) {
            newFont.remove_child("color");
            // The argument has red in its low byte and the file wants red first, so the outer
            // bytes change places: 0x0000FF, red, becomes 0xFF0000. Bits above the three bytes are
            // masked off.
            const int rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
            // "FF" in front is full opacity. The padding keeps leading zeros: green is 0x00FF00,
            // "ff00" as a number, and must be written as "FF00FF00".
            const QByteArray argb =
                "FF" + QByteArray::number(rgb, 16).rightJustified(6, '0').toUpper();
            newFont.append_child("color").append_attribute("rgb") = argb.constData();
        }
        // Counted after the append, so the new font is the last one and its id is the count less
        // one.
        const int fontCount =
            int(std::distance(fonts.children("font").begin(), fonts.children("font").end()));
        fonts.remove_attribute("count");
        fonts.append_attribute("count") = fontCount;
        copy.remove_attribute("fontId");
        copy.append_attribute("fontId") = fontCount - 1;
        copy.remove_attribute("applyFont");
        copy.append_attribute("applyFont") = 1;
    }
    if (align >= 0) {
        pugi::xml_node a = copy.child("alignment");
        // Put in front because the schema wants alignment before the entry's other children.
        if (!a)
            a = copy.prepend_child("alignment");
        a.remove_attribute("horizontal");
        // Indexed by the value of Align, so the order here must follow that enum.
        static const char *names[] = {"general", "left", "center", "right"};
        a.append_attribute("horizontal") = names[align];
        copy.remove_attribute("applyAlignment");
        copy.append_attribute("applyAlignment") = 1;
    }
    const int count = int(std::distance(xfs.children("xf").begin(), xfs.children("xf").end()));
    xfs.remove_attribute("count");
    xfs.append_attribute("count") = count;
    // The copy was appended last, so its position is the count less one; entries are not removed
    // or reordered here, which keeps cached indexes valid.
    cache[key] = count - 1;
    return count - 1;
}

// Calls `f` with the name of each cell, row by row. A single "C6" serves as both corners, the
// corners may come in any order, and an unreadable end means no calls at all.
template <typename F>
void XlsxTemplate::eachCell(const QString &sheet, const QString &range, F f)
{
    const QStringList ends = range.split(u':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseRef(ends.first(), &r1, &c1) || !parseRef(ends.last(), &r2, &c2))
        return;
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
            f(refOf(r, c));
}

// The style is worked out cell by cell, so a range of mixed formats keeps its differences apart
// from the size. Cells that do not exist are created to carry the format.
void XlsxTemplate::setFontSize(const QString &sheet, const QString &range, double points)
{
    eachCell(sheet, range, [&](const QString &ref) {
        const int s = derivedStyle(styleOf(sheet, ref), points, -1, -1);
        pugi::xml_node c = cellNode(sheet, ref, true);
        // Removed and added again so that the cell ends up with exactly one "s", whether or not it
        // had one.
        c.remove_attribute("s");
        c.append_attribute("s") = s;
    });
}

// `bgr` has red in the low byte; derivedStyle() turns it into the file's order. The size of 0 and
// the alignment of -1 leave those two as they are.
void XlsxTemplate::setFontColour(const QString &sheet, const QString &range, int bgr)
{
    eachCell(sheet, range, [&](const QString &ref) {
        const int s = derivedStyle(styleOf(sheet, ref), 0, bgr, -1);
        pugi::xml_node c = cellNode(sheet, ref, true);
        c.remove_attribute("s");
        c.append_attribute("s") = s;
    });
}

void XlsxTemplate::setAlignment(const QString &sheet, const QString &range, Align align)
{
    eachCell(sheet, range, [&](const QString &ref) {
        const int s = derivedStyle(styleOf(sheet, ref), 0, -1, int(align));
        pugi::xml_node c = cellNode(sheet, ref, true);
        c.remove_attribute("s");
        c.append_attribute("s") = s;
    });
}

namespace {

// A format's index is simply its position among the xf elements; one beyond the end gives a null
// node, on which further lookups yield defaults.
pugi::xml_node xfOf(pugi::xml_document *styles, int index)
{
    int i = 0;
    for (pugi::xml_node x : styles->child("styleSheet").child("cellXfs").children("xf"))
        if (i++ == index)
            return x;
    return {};
}

pugi::xml_node fontOf(pugi::xml_document *styles, int index)
{
    int i = 0;
    for (pugi::xml_node x : styles->child("styleSheet").child("fonts").children("font"))
        if (i++ == index)
            return x;
    return {};
}

} // namespace

// A null node or missing attribute reads as 0 on the way, so a format without a fontId uses font
// 0, and a font without a size gives 0.
double XlsxTemplate::fontSize(const QString &sheet, const QString &ref) const
{
    pugi::xml_document *styles = xml(QString::fromLatin1(kStyles));
    pugi::xml_node font =
        fontOf(styles, xfOf(styles, styleOf(sheet, ref)).attribute("fontId").as_int());
    return font.child("sz").attribute("val").as_double();
}

// The file's own text, such as "FFFF0000" for red, not the number setFontColour() takes. Theme and
// indexed colours give an empty string, since only "rgb" is read.
QString XlsxTemplate::fontColour(const QString &sheet, const QString &ref) const
{
    pugi::xml_document *styles = xml(QString::fromLatin1(kStyles));
    pugi::xml_node font =
        fontOf(styles, xfOf(styles, styleOf(sheet, ref)).attribute("fontId").as_int());
    return text(font.child("color"), "rgb");
}

XlsxTemplate::Align XlsxTemplate::alignment(const QString &sheet, const QString &ref) const
{
    pugi::xml_document *styles = xml(QString::fromLatin1(kStyles));
    const QString h = text(xfOf(styles, styleOf(sheet, ref)).child("alignment"), "horizontal");
    if (h == "left"_L1)
        return Align::Left;
    // Centring across a selection counts as centred. Other values, such as "justify", fall through
    // to General.
    if (h == "center"_L1 || h == "centerContinuous"_L1)
        return Align::Centre;
    if (h == "right"_L1)
        return Align::Right;
    return Align::General;
}

void XlsxTemplate::merge(const QString &sheet, const QString &range)
{
    pugi::xml_document *doc = xml(sheetPart(sheet), true);
    if (!doc)
        return;
    pugi::xml_node ws = doc->child("worksheet");
    pugi::xml_node merges = ws.child("mergeCells");
    if (!merges)
        merges = insertOrdered(ws, "mergeCells",
                               {"phoneticPr",
                                "conditionalFormatting",
                                "dataValidations",
                                "hyperlinks",
                                "printOptions",
                                "pageMargins",
                                "pageSetup",
                                "headerFooter",
                                "rowBreaks",
                                "colBreaks",
                                "customProperties",
                                "cellWatches",
                                "ignoredErrors",
                                "smartTags",
                                "drawing",
                                "legacyDrawing",
                                "legacyDrawingHF",
                                "picture",
                                "oleObjects",
                                "controls",
                                "webPublishItems",
                                "tableParts",
                                "extLst"});
    // Compared as text in upper case, so "a1:b2" is recognised as the "A1:B2" already there and is
    // not listed twice.
    const QByteArray ref = utf8(range.toUpper());
    for (pugi::xml_node m : merges.children("mergeCell"))
        if (ref == m.attribute("ref").value())
            return;
    merges.append_child("mergeCell").append_attribute("ref") = ref.constData();
    // The stored count is made anew from the elements rather than raised by one, so it agrees with
    // them even if it was off before.
    const int count = int(
        std::distance(merges.children("mergeCell").begin(), merges.children("mergeCell").end()));
    merges.remove_attribute("count");
    merges.append_attribute("count") = count;
}

QStringList XlsxTemplate::merges(const QString &sheet) const
{
    QStringList out;
    if (pugi::xml_document *doc = xml(sheetPart(sheet)))
        for (pugi::xml_node m : doc->child("worksheet").child("mergeCells").children("mergeCell"))
            out << text(m, "ref");
    return out;
}

// Sets a workbook-wide name, replacing an earlier one of the same spelling. Names belonging to one
// sheet are left alone. The reference may be in R1C1 or A1 form.
void XlsxTemplate::addName(const QString &name, const QString &reference)
{
    pugi::xml_node wb = xml(QString::fromLatin1(kWorkbook), true)->child("workbook");
    pugi::xml_node names = wb.child("definedNames");
    if (!names)
        names = insertOrdered(wb, "definedNames",
                              {"calcPr", "oleSize", "customWorkbookViews", "pivotCaches",
                               "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr",
                               "webPublishObjects", "extLst"});
    // Built by one walk at the first call and kept up to date below. Other code that adds or
    // removes definedName elements must update or reset it, or it will hold handles to deleted
    // nodes.
    if (!m_nameIndex) {
        m_nameIndex = std::make_unique<NameIndex>();
        for (pugi::xml_node d : names.children("definedName"))
            if (!d.attribute("localSheetId"))
                m_nameIndex->byName[QByteArray(d.attribute("name").value())].append(d);
    }
    const QByteArray n = utf8(name);
    QList<pugi::xml_node> &same = m_nameIndex->byName[n];
    // The handle leaves the index together with its node, so no handle to a freed node stays
    // behind.
    if (!same.isEmpty())
        names.remove_child(same.takeFirst());
    pugi::xml_node d = names.append_child("definedName");
    d.append_attribute("name") = n.constData();
    d.text().set(utf8(a1FromR1C1(reference)).constData());
    same.append(d);
}

// Takes the first match in document order, sheet-bound names included, and compares case exactly.
QString XlsxTemplate::nameReference(const QString &name) const
{
    const QByteArray n = utf8(name);
    for (pugi::xml_node d : xml(QString::fromLatin1(kWorkbook))
                                ->child("workbook")
                                .child("definedNames")
                                .children("definedName"))
        if (n == d.attribute("name").value())
            return QString::fromUtf8(d.text().get());
    return {};
}

QStringList XlsxTemplate::names() const
{
    QStringList out;
    for (pugi::xml_node d : xml(QString::fromLatin1(kWorkbook))
                                ->child("workbook")
                                .child("definedNames")
                                .children("definedName"))
        out << text(d, "name");
    return out;
}

// The setting also steers saveAs(), which leaves out the calculation chain when it is on. Other
// calcPr attributes are kept.
void XlsxTemplate::setFullCalcOnLoad(bool on)
{
    pugi::xml_node wb = xml(QString::fromLatin1(kWorkbook), true)->child("workbook");
    pugi::xml_node calc = wb.child("calcPr");
    if (!calc)
        calc = insertOrdered(wb, "calcPr",
                             {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                              "smartTagTypes", "webPublishing", "fileRecoveryPr",
                              "webPublishObjects", "extLst"});
    calc.remove_attribute("fullCalcOnLoad");
    if (on)
        calc.append_attribute("fullCalcOnLoad") = 1;
}

bool XlsxTemplate::fullCalcOnLoad() const
{
    return xml(QString::fromLatin1(kWorkbook))
        ->child("workbook")
        .child("calcPr")
        .attribute("fullCalcOnLoad")
        .as_bool();
}

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

// A part's text written straight into its buffer.
struct ByteWriter : pugi::xml_writer
{
    // The buffer belongs to the caller and must outlive the writer. pugixml may deliver its output
    // in several pieces, so each one is appended.
    QByteArray &out;
    explicit ByteWriter(QByteArray &o) : out(o) {}
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

// Writes a ".part" file beside the target and swaps it in at the end, so a failure while writing
// leaves the existing file as it was. The parts stay in memory and can be edited and saved again.
bool XlsxTemplate::saveAs(const QString &path, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The formula chain lists formula cells; a recomputing workbook makes it anew, and a
    // stale one (a formula overwritten by a value) makes the spreadsheet repair the file.
    if (fullCalcOnLoad() && part(u"xl/calcChain.xml"_s)) {
        m_parts[u"xl/calcChain.xml"_s]->dropped = true;
        // The relationship and the content type entry must go with the part, or the package would
        // refer to something it does not contain.
        pugi::xml_document *rels = xml(u"xl/_rels/workbook.xml.rels"_s, true);
        for (pugi::xml_node r : rels->child("Relationships").children("Relationship"))
            if (text(r, "Type").endsWith("/calcChain"_L1)) {
                rels->child("Relationships").remove_child(r);
                // The loop must end here, because its iterator stands on the node just removed.
                break;
            }
        if (pugi::xml_document *types = xml(u"[Content_Types].xml"_s, true))
            for (pugi::xml_node o : types->child("Types").children("Override"))
                if (text(o, "PartName") == "/xl/calcChain.xml"_L1) {
                    types->child("Types").remove_child(o);
                    break;
                }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary = path + u".part"_s;
    QFile::remove(temporary);
    int code = 0;
    zip_t *zip =
        zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return fail(u"Dosya yazılamadı: "_s + path);
    std::vector<QByteArray> keep; // the buffers must live until zip_close
    keep.reserve(size_t(m_order.size()));
    for (const QString &name : std::as_const(m_order)) {
        Part *p = part(name);
        if (!p)
            continue;
        // Shares the raw bytes without copying them; clearing `data` for a changed part detaches
        // it and leaves `raw` alone.
        QByteArray data = p->raw;
        if (p->doc && p->changed) {
            data.clear();
            ByteWriter out{data};
            // Raw format adds no line breaks or indents. The XML declaration was not kept by the
            // parse, so save() writes a new one.
            p->doc->save(out, "", pugi::format_raw, pugi::encoding_utf8);
        }
        keep.push_back(data);
        // The source only points at the bytes, and the final 0 tells libzip not to free them;
        // `keep` owns them.
        zip_source_t *src =
            zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index =
            src ? zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // Deflated at zlib's default level, as spreadsheets write their files: libzip's own
        // default, the best compression, takes several times longer for a few per cent.
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                                  kDeflateLevel) != 0) {
            // A successful zip_file_add takes over the source; after a failed one it still has to
            // be freed here.
            if (src && index < 0)
                zip_source_free(src);
            zip_discard(zip);
            QFile::remove(temporary);
            return fail(u"Dosya yazılamadı: "_s + path);
        }
    }
    // The data is compressed and written at this point, so a full disk shows up here. A failed
    // close leaves the archive open, hence the discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(temporary);
        return fail(u"Dosya yazılamadı: "_s + path);
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        return fail(u"Dosya yazılamadı: "_s + path);
    }
    return true;
}
