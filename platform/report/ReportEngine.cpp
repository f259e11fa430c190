/*
 * Turns a report design and its datasets into finished pages of placed items. For each page of the
 * design, expressions are first parsed and bound, which turns each name into a numbered slot and
 * marks the dataset fields to be read; then the master rows are read one by one and their bands
 * printed down the page. Binding must come before reading, because a row copies only the marked
 * fields. While a band prints, its expressions fetch values back by slot number, from the current
 * row or the one before. The datasets stay open from one design page to the next, and the total
 * page count is filled in at the very end.
 */
#include "ReportEngine.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QImage>

#include "ReportExpression.h"
#include "ReportXml.h"

namespace {

// Stands in for the page count while pages are still being made; the control characters keep it
// apart from ordinary report text.
const QString totalPagesMark = u"\u0001TOTALPAGES\u0001"_s;

bool isDataBand(ReportBand::Type t)
{
    return t == ReportBand::Type::MasterData || t == ReportBand::Type::DetailData;
}

// One dataset as the run reads it: the current row and the one before (a group footer
// prints the last row of its group after the next row was read).
struct Source
{
    QString name;
    ReportDataset *dataset = nullptr;
    QStringList fields;
    // Both rows are indexed like fields; a field that no expression reads stays a null value.
    QVariantList row;
    QVariantList previous;
    // The fields an expression reads: only they are copied from each row.
    QList<bool> read;
    // False before the first read and again once the dataset has run out.
    bool hasRow = false;
    bool consumed = false; // read to its end by a data band
    bool single = false;   // read once for the names outside every data band: no row before

    // Starts the dataset from its first row and forgets the old rows. The read marks are kept,
    // since the expressions bound earlier still need the same fields.
    bool open(QString *error)
    {
        hasRow = false;
        consumed = false;
        single = false;
        row.clear();
        previous.clear();
        if (!dataset->open(error))
            return false;
        fields = dataset->fieldNames();
        return true;
    }
    // The swap comes before the read, so it also happens when no row is left. After rows A, B and
    // C, the fourth call returns false with C in previous, which is where the closing footers and
    // the summary find the last row.
    bool next()
    {
        previous.swap(row);
        if (!dataset->next()) {
            hasRow = false;
            return false;
        }
        row.resize(fields.size());
        // The marks reach only as far as the highest field bound so far, so they can be shorter
        // than the row.
        const qsizetype n = std::min(fields.size(), read.size());
        for (qsizetype i = 0; i < n; ++i)
            if (read[i])
                row[i] = dataset->value(int(i));
        hasRow = true;
        return true;
    }
};

// A running total over the rows of one data band. Rows are added as they are read, so its value at
// any moment covers the rows since the last reset.
struct Aggregate
{
    QString function;
    int dataBand = -1;  // the band whose rows it counts
    int resetBand = -1; // the band it is printed in: it starts again after that band
    ReportExpression argument;
    double sum = 0;
    qint64 count = 0;
    QVariant min, max;
    double minValue = 0, maxValue = 0; // min and max as numbers

    void add(const QVariant &v)
    {
        // COUNT counts rows, whatever the argument holds, while the others skip nulls. For 10,
        // null and 20, COUNT gives 3 but AVG gives 30 / 2 = 15.
        if (function == "COUNT"_L1) {
            ++count;
            return;
        }
        if (v.isNull())
            return;
        ++count;
        // Read once: the server kind's amounts come as texts, each read costs a conversion.
        const double x = v.toDouble();
        sum += x;
        // An invalid min means that no value has come yet. The value is kept as it arrived beside
        // its number, so that MIN and MAX return it in its own type.
        if (!min.isValid() || x < minValue) {
            min = v;
            minValue = x;
        }
        if (!max.isValid() || x > maxValue) {
            max = v;
            maxValue = x;
        }
    }
    // A function name other than these four is treated as a sum. Names are compared in upper case
    // only.
    QVariant value() const
    {
        if (function == "COUNT"_L1)
            return count;
        if (function == "MIN"_L1)
            return min;
        if (function == "MAX"_L1)
            return max;
        // Without a single non-null value the average is null, which also avoids dividing by zero.
        if (function == "AVG"_L1)
            return count ? QVariant(sum / double(count)) : QVariant();
        // Sums are read at the amounts' four decimals, so that both kinds print one total.
        return std::round(sum * 10000.0) / 10000.0;
    }
    // The numbers beside min and max need no clearing: once those are invalid, the next value
    // overwrites them.
    void reset()
    {
        sum = 0;
        count = 0;
        min = max = QVariant();
    }
};

// What a name in an expression was resolved to. The bound expression knows only the slot's number
// and asks for its value each time it is evaluated.
struct Slot
{
    enum class Kind { Field, Constant, Page, TotalPages, Line, Date, Time, Aggregate };
    Kind kind = Kind::Constant;
    int source = -1;
    int field = -1;
    int index = -1; // a band for Line, an aggregate for Aggregate
    // For Constant: a variable's value, fixed when the name was bound.
    QVariant value;
};

struct CompiledObject
{
    // Points into the document being run, which must stay alive and unchanged until the run ends.
    const ReportObject *object = nullptr;
    ReportText text;
    ReportExpression imageExpression;
    // The object's item with every field that does not change from row to row: a list
    // report copies it tens of thousands of times and sets only the place and the text.
    PreparedItem item;
};

// A band with its parsed expressions and the state that changes while it prints.
struct CompiledBand
{
    const ReportBand *band = nullptr;
    int source = -1;  // data bands
    int context = -1; // the dataset of the band's bare names
    ReportExpression condition;
    ReportExpression highlight;
    QColor highlightColor; // the fill of a highlighted row's memos
    QList<CompiledObject> objects;
    // The row number within the innermost group; for a detail band, within the current master row.
    int line = 0;
    // The condition's value when the group was opened; a row with another value starts a new
    // group.
    QVariant groupValue;
    // True while the header may be repeated at the top of a new page.
    bool groupStarted = false;
};

// One preparation of the whole document. It serves as Binder while a page is compiled and as
// Values while it prints. The document, datasets and variables are kept by reference and must
// outlive it.
class Run : public ReportExpression::Binder, public ReportExpression::Values
{
public:
    Run(const ReportDocument &doc, const QHash<QString, ReportDataset *> &datasets,
        const QHash<QString, QVariant> &variables, const QDateTime &now,
        ReportExpression::Syntax syntax)
        : m_doc(doc), m_syntax(syntax), m_datasets(datasets), m_variables(variables), m_now(now)
    {}

    bool run(PreparedReport &out, QString *error);

    // Binder
    int field(const QString &dataset, const QString &name, QString *error) override;
    int aggregate(const QString &function, const QString &band, const ReportExpression &argument,
                  QString *error) override;
    // Values
    QVariant slot(int slot) const override;

private:
    int sourceOf(const QString &name, QString *error);
    int addSlot(const Slot &s)
    {
        m_slots.append(s);
        return int(m_slots.size() - 1);
    }
    // Marks the field so that Source::next copies it. Marking field 4 on an empty list grows it to
    // five entries, the first four false.
    int addFieldSlot(int source, int field)
    {
        QList<bool> &read = m_sources[source].read;
        if (read.size() <= field)
            read.resize(field + 1, false);
        read[field] = true;
        Slot s;
        s.kind = Slot::Kind::Field;
        s.source = source;
        s.field = field;
        return addSlot(s);
    }
    bool compilePage(const ReportPage &page, QString *error);
    bool runPage(const ReportPage &page, QString *error);
    void startPage();
    void endPage();
    void printBand(int band, bool usePrevious = false);
    void emitBand(int band, double top);
    // The 0.01 pixel allowance absorbs rounding from adding up heights, so a band that ends
    // exactly at the limit is not pushed to the next page.
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }
    void printHeaders(int masterSource, bool reprintOnly);
    bool runDetails(int masterBand, QString *error);

    const ReportDocument &m_doc;
    ReportExpression::Syntax m_syntax;
    const QHash<QString, ReportDataset *> &m_datasets;
    const QHash<QString, QVariant> &m_variables;
    QDateTime m_now;

    QList<Source> m_sources;
    QList<Slot> m_slots;
    QList<Aggregate> m_aggregates;
    QList<CompiledBand> m_bands;
    // The band whose expressions are being bound. It decides which dataset bare names belong to
    // and where an aggregate starts again; -1 when nothing is being bound.
    int m_bindingBand = -1;
    // Makes field slots read the row before the current one, for bands that close rows already
    // passed.
    bool m_usePrevious = false;
    int m_lineBand = -1;
    bool m_totalPages = false; // [TotalPages#] is printed: its mark is replaced at the end

    // Layout of the current page of the design.
    const ReportPage *m_page = nullptr;
    PreparedReport *m_out = nullptr;
    // Pixels from the page's top left corner. m_y is where the next band goes, and m_bottom
    // already leaves out the page footer.
    double m_y = 0, m_bottom = 0, m_left = 0, m_top = 0;
    bool m_pageOpen = false;
    // True until a band has been printed through printBand on the page; it keeps a band too tall
    // for the page from leaving the first page empty.
    bool m_freshPage = false;
    int m_pageHeader = -1, m_pageFooter = -1;
};

// Opens a dataset the first time it is named and returns the same index afterwards. Sources are
// only ever added, so the indexes kept in slots and bands stay valid for the whole run.
int Run::sourceOf(const QString &name, QString *error)
{
    for (int i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    ReportDataset *ds = m_datasets.value(name.toUpper());
    if (!ds) {
        *error = u"%1 adlı veri bağlanmamış"_s.arg(name);
        return -1;
    }
    Source s;
    s.name = name;
    s.dataset = ds;
    if (!s.open(error))
        return -1;
    m_sources.append(s);
    return int(m_sources.size() - 1);
}

// Resolves a name to a slot, or returns -1 with the error set. A name given with its dataset is
// looked up only there. A bare name is tried as a built-in first, so a dataset field called DATE
// is reached only through its dataset's name.
int Run::field(const QString &dataset, const QString &name, QString *error)
{
    const QString upper = name.toUpper();
    if (!dataset.isEmpty()) {
        const int src = sourceOf(dataset, error);
        if (src < 0)
            return -1;
        const int f = int(m_sources[src].fields.indexOf(upper));
        int found = f;
        // Field names that are not in upper case are found by this slower comparison.
        if (found < 0) {
            for (int i = 0; i < m_sources[src].fields.size(); ++i)
                if (m_sources[src].fields[i].compare(name, Qt::CaseInsensitive) == 0)
                    found = i;
        }
        if (found < 0) {
            *error = u"%1 verisinde %2 alanı yok"_s.arg(dataset, name);
            return -1;
        }
        return addFieldSlot(src, found);
    }
    Slot s;
    if (upper == "PAGE#"_L1) {
        s.kind = Slot::Kind::Page;
        return addSlot(s);
    }
    if (upper == "TOTALPAGES#"_L1) {
        // Noted while binding, so that the closing pass over all items runs only for reports that
        // print the total.
        m_totalPages = true;
        s.kind = Slot::Kind::TotalPages;
        return addSlot(s);
    }
    if (upper == "LINE#"_L1) {
        s.kind = Slot::Kind::Line;
        s.index = m_bindingBand;
        return addSlot(s);
    }
    if (upper == "DATE"_L1) {
        s.kind = Slot::Kind::Date;
        return addSlot(s);
    }
    if (upper == "TIME"_L1) {
        s.kind = Slot::Kind::Time;
        return addSlot(s);
    }
    // A field of the band's own dataset, then a variable.
    if (m_bindingBand >= 0 && m_bands[m_bindingBand].context >= 0) {
        const Source &src = m_sources[m_bands[m_bindingBand].context];
        for (int i = 0; i < src.fields.size(); ++i) {
            if (src.fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return addFieldSlot(m_bands[m_bindingBand].context, i);
        }
    }
    // A variable set by the host wins over one of the same name in the design.
    if (m_variables.contains(upper)) {
        s.value = m_variables.value(upper);
        return addSlot(s);
    }
    for (const auto &v : m_doc.variables) {
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            s.value = v.second;
            return addSlot(s);
        }
    }
    *error = u"Bilinmeyen ad: %1"_s.arg(name);
    return -1;
}

int Run::aggregate(const QString &function, const QString &band, const ReportExpression &argument,
                   QString *error)
{
    int dataBand = -1;
    // Without a band name the first master band is taken; the dataBand < 0 test keeps a later one
    // from replacing it.
    for (int i = 0; i < m_bands.size(); ++i)
        if (band.isEmpty() ? m_bands[i].band->type == ReportBand::Type::MasterData && dataBand < 0
                           : m_bands[i].band->name.compare(band, Qt::CaseInsensitive) == 0)
            dataBand = i;
    if (dataBand < 0 || !isDataBand(m_bands[dataBand].band->type)) {
        *error = u"%1(%2): %2 bir veri bandı değil"_s.arg(function, band);
        return -1;
    }
    Aggregate a;
    a.function = function;
    a.dataBand = dataBand;
    // An aggregate in a group footer thus starts again after each printing of that footer.
    a.resetBand = m_bindingBand;
    a.argument = argument;
    // The argument is evaluated on the data band's rows, not where the total is printed, so it is
    // bound as if it stood in the data band. The printing band is put back even when binding
    // fails.
    const int holder = m_bindingBand;
    m_bindingBand = dataBand;
    const bool ok = a.argument.bind(*this, error);
    m_bindingBand = holder;
    if (!ok)
        return -1;
    m_aggregates.append(a);
    Slot s;
    s.kind = Slot::Kind::Aggregate;
    s.index = int(m_aggregates.size() - 1);
    return addSlot(s);
}

QVariant Run::slot(int i) const
{
    const Slot &s = m_slots[i];
    switch (s.kind) {
    case Slot::Kind::Field: {
        const Source &src = m_sources[s.source];
        // A source read once has its only row in row and nothing in previous, so it is read from
        // row even for footers.
        const QVariantList &row = m_usePrevious && !src.single ? src.previous : src.row;
        // Before any row was read the list is empty, and the field gives null.
        return s.field < row.size() ? row[s.field] : QVariant();
    }
    case Slot::Kind::Constant: return s.value;
    // startPage adds the page before anything prints on it, so the count is the current page's
    // number. It runs on across the pages of the design.
    case Slot::Kind::Page: return qlonglong(m_out->pageCount());
    case Slot::Kind::TotalPages: return totalPagesMark;
    // A data band shows its own row number; the other bands show the master's, or 0 when the page
    // has no master.
    case Slot::Kind::Line: {
        const int band =
            s.index >= 0 && isDataBand(m_bands[s.index].band->type) ? s.index : m_lineBand;
        return band >= 0 ? qlonglong(m_bands[band].line) : qlonglong(0);
    }
    case Slot::Kind::Date: return m_now.date();
    case Slot::Kind::Time: return m_now.time().toString(u"HH:mm:ss"_s);
    case Slot::Kind::Aggregate: return m_aggregates[s.index].value();
    }
    return {};
}

// Prepares every band of one design page before a row of it is printed. Sources are not cleared
// here, so a dataset opened for an earlier page is used again.
bool Run::compilePage(const ReportPage &page, QString *error)
{
    m_bands.clear();
    m_aggregates.clear();
    // All bands are added before anything is bound: binding looks bands up by index, and the
    // references taken below would not survive a growing list.
    for (const ReportBand &b : page.bands) {
        CompiledBand cb;
        cb.band = &b;
        m_bands.append(cb);
    }
    // Data bands first: the other bands' bare names and aggregates refer to them.
    for (int i = 0; i < m_bands.size(); ++i) {
        const ReportBand &b = *m_bands[i].band;
        if (isDataBand(b.type)) {
            if (b.dataset.isEmpty()) {
                *error = u"%1 bandının verisi seçilmemiş"_s.arg(b.name);
                return false;
            }
            m_bands[i].source = sourceOf(b.dataset, error);
            if (m_bands[i].source < 0)
                return false;
        }
    }
    int master = -1;
    for (int i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].band->type == ReportBand::Type::MasterData && master < 0)
            master = i;
    for (int i = 0; i < m_bands.size(); ++i) {
        CompiledBand &cb = m_bands[i];
        const ReportBand &b = *cb.band;
        // Bands around the data take the master's dataset for their bare names.
        cb.context = cb.source >= 0 ? cb.source : (master >= 0 ? m_bands[master].source : -1);
        m_bindingBand = i;
        // Puts the band's name in front of the message already in *error.
        const auto where = [&](const QString &what) { return u"%1: %2"_s.arg(what, *error); };
        if (!b.condition.isEmpty()) {
            cb.condition = ReportExpression::parse(b.condition, error, m_syntax);
            if (cb.condition.isNull() || !cb.condition.bind(*this, error)) {
                *error = where(b.name);
                return false;
            }
        }
        cb.highlightColor = b.highlightColor.isValid() ? b.highlightColor : QColor(235, 235, 235);
        if (!b.highlight.isEmpty()) {
            cb.highlight = ReportExpression::parse(b.highlight, error, m_syntax);
            if (cb.highlight.isNull() || !cb.highlight.bind(*this, error)) {
                *error = where(b.name);
                return false;
            }
        }
        for (const ReportObject &o : b.objects) {
            CompiledObject co;
            co.object = &o;
            // Each setting comes from the object first, then its style, then a default: with size
            // 0 on the object and 12 in the style the text is 12, with 0 in both it is 10. Bold
            // and italic add up instead, so an object cannot switch off its style's bold.
            const ReportStyle *st = o.style.isEmpty() ? nullptr : m_doc.style(o.style);
            PreparedItem &item = co.item;
            item.name = o.name;
            item.rect = QRectF(0, 0, o.w, o.h);
            item.font =
                !o.font.isEmpty() ? o.font : (st && !st->font.isEmpty() ? st->font : u"Arial"_s);
            item.fontSize = o.fontSize > 0 ? o.fontSize : (st && st->size > 0 ? st->size : 10);
            item.bold = o.bold || (st && st->bold);
            item.italic = o.italic || (st && st->italic);
            item.color = o.color.isValid()
                             ? o.color
                             : (st && st->color.isValid() ? st->color : QColor(Qt::black));
            item.fill = o.fill.isValid() ? o.fill : (st ? st->fill : QColor());
            if (o.kind == ReportObject::Kind::Memo) {
                QString why;
                co.text = ReportText::parse(o.text, &why, m_syntax);
                if (!why.isEmpty() || !co.text.bind(*this, &why)) {
                    *error = u"%1: %2"_s.arg(o.name, why);
                    return false;
                }
            } else if (o.kind == ReportObject::Kind::Picture) {
                // A picture stored in the design comes before a file name; the file is loaded only
                // when no stored image could be read.
                if (!o.imageData.isEmpty())
                    item.image.loadFromData(o.imageData);
                const QString src = o.text.trimmed();
                // The brackets are cut off before parsing: "[LOGO]" has 6 characters, so 4 are
                // taken from position 1. The picture is then worked out for each printed band.
                if (src.startsWith(QLatin1Char('[')) && src.endsWith(QLatin1Char(']'))) {
                    QString why;
                    co.imageExpression =
                        ReportExpression::parse(src.mid(1, src.size() - 2), &why, m_syntax);
                    if (co.imageExpression.isNull() || !co.imageExpression.bind(*this, &why)) {
                        *error = u"%1: %2"_s.arg(o.name, why);
                        return false;
                    }
                } else if (!src.isEmpty() && item.image.isNull()) {
                    item.image.load(src);
                }
            }
            item.align = o.align;
            item.wordWrap = o.wordWrap;
            item.frame = o.frame;
            switch (o.kind) {
            case ReportObject::Kind::Memo: item.kind = PreparedItem::Kind::Text; break;
            case ReportObject::Kind::Line: item.kind = PreparedItem::Kind::Line; break;
            case ReportObject::Kind::Picture: item.kind = PreparedItem::Kind::Image; break;
            }
            cb.objects.append(co);
        }
    }
    m_bindingBand = -1;
    return true;
}

// Places a band's items on the last page with the band's top edge at top. It neither checks the
// space left nor moves m_y; the callers do that.
void Run::emitBand(int bandIndex, double top)
{
    CompiledBand &cb = m_bands[bandIndex];
    // Evaluated once for the whole band, so its memos are filled together or not at all.
    const bool highlighted =
        !cb.highlight.isNull() && ReportExpression::truth(cb.highlight.evaluate(*this));
    PreparedPage &page = m_out->pages.last();
    for (const CompiledObject &co : cb.objects) {
        const ReportObject &o = *co.object;
        PreparedItem &item = page.items.emplaceBack(co.item);
        // The compiled item lies at 0,0 with its full size, so only the corner moves. With a 10 mm
        // left margin, about 37.8 pixels, an object at x 100 lands at about 137.8.
        item.rect.moveTo(m_left + o.x, top + o.y);
        if (highlighted && o.kind == ReportObject::Kind::Memo)
            item.fill = cb.highlightColor;
        if (o.kind == ReportObject::Kind::Memo) {
            item.text = co.text.evaluate(*this, o.format, o.hideZeros, &item.value);
        } else if (o.kind == ReportObject::Kind::Picture && !co.imageExpression.isNull()) {
            // Bytes are decoded as an image, an image is used as it is, and other non-empty
            // results are read as a file name. The outcome replaces a stored picture even when it
            // is empty.
            const QVariant v = co.imageExpression.evaluate(*this);
            QImage img;
            if (v.typeId() == QMetaType::QByteArray)
                img.loadFromData(v.toByteArray());
            else if (v.typeId() == QMetaType::QImage)
                img = v.value<QImage>();
            else if (!v.toString().isEmpty())
                img.load(v.toString());
            item.image = img;
        }
    }
}

// Adds an empty page and sets the limits for its bands. It prints no header: callers do that, as
// the first page puts the title above it.
void Run::startPage()
{
    PreparedPage p;
    p.paper = m_page->paper;
    p.landscape = m_page->landscape;
    p.size = m_page->pageSizePx();
    // A page takes about as many items as the one before: room for them at once.
    if (!m_out->pages.isEmpty())
        p.items.reserve(m_out->pages.last().items.size());
    // The page is moved into the list, so from here on it is reached through m_out->pages.last().
    m_out->pages.append(std::move(p));
    m_pageOpen = true;
    m_left = m_page->margins.left() * ReportDocument::PxPerMm;
    m_top = m_page->margins.top() * ReportDocument::PxPerMm;
    m_y = m_top;
    // Space for the page footer is set aside at once. On A4 portrait with 10 mm margins and a 30
    // pixel footer, bands may reach about 1122.5 - 37.8 - 30 = 1054.7.
    m_bottom =
        m_out->pages.last().size.height() - m_page->margins.bottom() * ReportDocument::PxPerMm;
    if (m_pageFooter >= 0)
        m_bottom -= m_bands[m_pageFooter].band->height;
    // Objects of an older design outside every band stand on each page.
    for (const ReportObject &o : m_page->objects) {
        if (o.kind != ReportObject::Kind::Memo)
            continue;
        PreparedItem item;
        item.name = o.name;
        item.rect = QRectF(m_left + o.x, m_top + o.y, o.w, o.h);
        item.text = o.text;
        m_out->pages.last().items.append(std::move(item));
    }
}

// Prints the page footer in the strip that startPage set aside, however far down the bands came,
// and starts its aggregates again for the next page. Does nothing when no page is open.
void Run::endPage()
{
    if (!m_pageOpen)
        return;
    if (m_pageFooter >= 0) {
        const CompiledBand &f = m_bands[m_pageFooter];
        const double top = m_out->pages.last().size.height() -
                           m_page->margins.bottom() * ReportDocument::PxPerMm - f.band->height;
        emitBand(m_pageFooter, top);
        for (Aggregate &a : m_aggregates)
            if (a.resetBand == m_pageFooter)
                a.reset();
    }
    m_pageOpen = false;
}

// Prints a band at the current position, going to a new page first when it does not fit. With
// usePrevious its fields show the row before the current one.
void Run::printBand(int band, bool usePrevious)
{
    const double h = m_bands[band].band->height;
    // On a fresh page a band that does not fit is printed all the same, since another page would
    // give it no more room.
    if (!m_pageOpen || (!fits(h) && !m_freshPage)) {
        endPage();
        startPage();
        m_freshPage = true;
        if (m_pageHeader >= 0) {
            emitBand(m_pageHeader, m_y);
            m_y += m_bands[m_pageHeader].band->height;
        }
        // Headers marked to repeat, of the groups still open for the row the band prints
        // (a closing group's footer reads the row before): a group being closed, or one
        // whose header comes next, is not repeated above it.
        m_usePrevious = usePrevious;
        for (int i = 0; i < m_bands.size(); ++i) {
            const ReportBand &b = *m_bands[i].band;
            const bool header =
                b.type == ReportBand::Type::Header || b.type == ReportBand::Type::GroupHeader;
            // The band being printed is left out, or a header that starts the new page itself
            // would appear twice.
            if (header && b.reprintOnNewPage && i != band && m_bands[i].groupStarted) {
                emitBand(i, m_y);
                m_y += b.height;
            }
        }
    }
    m_usePrevious = usePrevious;
    emitBand(band, m_y);
    // Switched off at once, because group conditions and aggregates evaluated next must read the
    // current row.
    m_usePrevious = false;
    m_y += h;
    m_freshPage = false;
    // Only after printing, so that the band shows the full total before it starts again from zero.
    for (Aggregate &a : m_aggregates)
        if (a.resetBand == band)
            a.reset();
}

// Runs after each master row. Every detail band opens its dataset anew and reads it to the end, so
// a dataset must be able to start over as often as there are master rows.
bool Run::runDetails(int masterBand, QString *error)
{
    for (int i = 0; i < m_bands.size(); ++i) {
        CompiledBand &cb = m_bands[i];
        if (cb.band->type != ReportBand::Type::DetailData)
            continue;
        Source &src = m_sources[cb.source];
        if (!src.open(error))
            return false;
        cb.line = 0;
        while (src.next()) {
            ++cb.line;
            for (Aggregate &a : m_aggregates)
                if (a.dataBand == i)
                    a.add(a.argument.evaluate(*this));
            printBand(i);
        }
    }
    return true;
}

// Prints one compiled design page over as many paper pages as its rows need. Where only one band
// of a type is used, the first in the design counts; headers, footers and group bands are all
// used, in design order.
bool Run::runPage(const ReportPage &page, QString *error)
{
    m_page = &page;
    m_pageHeader = m_pageFooter = -1;
    int title = -1, master = -1, summary = -1;
    QList<int> headers, groupHeaders, groupFooters, footers;
    for (int i = 0; i < m_bands.size(); ++i) {
        switch (m_bands[i].band->type) {
        case ReportBand::Type::ReportTitle: title = title < 0 ? i : title; break;
        case ReportBand::Type::PageHeader:
            m_pageHeader = m_pageHeader < 0 ? i : m_pageHeader;
            break;
        case ReportBand::Type::PageFooter:
            m_pageFooter = m_pageFooter < 0 ? i : m_pageFooter;
            break;
        case ReportBand::Type::Header: headers << i; break;
        case ReportBand::Type::GroupHeader: groupHeaders << i; break;
        case ReportBand::Type::GroupFooter: groupFooters << i; break;
        case ReportBand::Type::Footer: footers << i; break;
        case ReportBand::Type::MasterData: master = master < 0 ? i : master; break;
        case ReportBand::Type::ReportSummary: summary = summary < 0 ? i : summary; break;
        case ReportBand::Type::DetailData: break;
        }
    }
    // The inner group's footer is written first: footer k closes header n-1-k.
    const auto footerOf = [&](int g) {
        // With three group headers and two footers, the innermost header 2 gets footer 0, header 1
        // gets footer 1, and the outermost header 0 has none.
        const qsizetype k = groupHeaders.size() - 1 - g;
        return k >= 0 && k < groupFooters.size() ? groupFooters[k] : -1;
    };
    m_lineBand = master;

    // The title stands above the page header on the first page.
    startPage();
    m_freshPage = true;
    if (title >= 0)
        printBand(title);
    // Drawn here because this first page was opened directly; on later pages printBand draws it.
    if (m_pageHeader >= 0) {
        emitBand(m_pageHeader, m_y);
        m_y += m_bands[m_pageHeader].band->height;
    }
    if (master >= 0) {
        Source &src = m_sources[m_bands[master].source];
        // A dataset that an earlier page of the design read to its end starts over.
        if (src.consumed && !src.open(error))
            return false;
        src.consumed = true;
        bool first = true;
        while (src.next()) {
            // Headers wait for the first row, so an empty dataset prints neither headers nor
            // footers.
            if (first) {
                for (int h : headers) {
                    m_bands[h].groupStarted = true;
                    printBand(h);
                }
            }
            // The first group whose value changed closes itself and every inner group.
            int changed = first ? 0 : int(groupHeaders.size());
            for (int g = 0; g < groupHeaders.size() && !first; ++g) {
                CompiledBand &gh = m_bands[groupHeaders[g]];
                // The new row has already been read here, so the condition is compared with the
                // value kept from the group's start.
                const QVariant v = gh.condition.evaluate(*this);
                if (v != gh.groupValue) {
                    changed = g;
                    break;
                }
            }
            // The changed groups are closed before their footers print, so that a page
            // begun by a footer repeats none of their headers.
            for (int g = changed; g < groupHeaders.size() && !first; ++g)
                m_bands[groupHeaders[g]].groupStarted = false;
            // Inner groups close before outer ones. These footers belong to the group that just
            // ended, so they read the previous row.
            for (int g = int(groupHeaders.size()) - 1; g >= changed && !first; --g)
                if (footerOf(g) >= 0)
                    printBand(footerOf(g), true);
            for (int g = changed; g < groupHeaders.size(); ++g) {
                CompiledBand &gh = m_bands[groupHeaders[g]];
                gh.groupValue = gh.condition.evaluate(*this);
                gh.groupStarted = true;
                printBand(groupHeaders[g]);
            }
            // Row numbers start again at 1 whenever any group opens. Without groups both sides are
            // 0 and the count runs on.
            if (changed < groupHeaders.size())
                m_bands[master].line = 0;
            first = false;
            ++m_bands[master].line;
            // Added after the old group's footers have printed, so their totals leave out the new
            // row, and before the master band, so a running total there includes it.
            for (Aggregate &a : m_aggregates)
                if (a.dataBand == master)
                    a.add(a.argument.evaluate(*this));
            printBand(master);
            if (!runDetails(master, error))
                return false;
        }
        // Still true when there was no row at all. Otherwise every group is closed, innermost
        // first, and the last row is now the previous one.
        if (!first) {
            for (int h : groupHeaders)
                m_bands[h].groupStarted = false;
            for (int g = int(groupHeaders.size()) - 1; g >= 0; --g)
                if (footerOf(g) >= 0)
                    printBand(footerOf(g), true);
            for (int f : footers)
                printBand(f, true);
        }
    }
    // The summary prints even when the dataset had no rows; fields of the master then come out
    // empty.
    if (summary >= 0)
        printBand(summary, true);
    endPage();
    return true;
}

bool Run::run(PreparedReport &out, QString *error)
{
    m_out = &out;
    out.clear();
    for (const ReportPage &page : m_doc.pages) {
        // Slot numbers belong to one page's expressions, which are compiled anew for each page.
        m_slots.clear();
        if (!compilePage(page, error))
            return false;
        // A dataset named outside every data band shows its first row.
        for (int s = 0; s < m_sources.size(); ++s) {
            bool drives = false;
            for (const CompiledBand &b : m_bands)
                drives = drives || b.source == s;
            // Done after compiling, when the needed fields are marked. A source that already holds
            // a row, or has been used up, is not moved on.
            if (!drives && !m_sources[s].hasRow && !m_sources[s].consumed) {
                m_sources[s].next();
                // Lets a later page that prints this dataset's rows start it over, so the row read
                // here is not lost.
                m_sources[s].consumed = true;
                m_sources[s].single = true;
            }
        }
        if (!runPage(page, error))
            return false;
    }
    if (!m_totalPages)
        return true;
    // Known only now, and counted over all pages of the design together.
    const QString total = QString::number(out.pageCount());
    for (PreparedPage &p : out.pages)
        for (PreparedItem &item : p.items)
            if (item.text.contains(totalPagesMark))
                item.text.replace(totalPagesMark, total);
    return true;
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

// The dataset is held as a plain pointer and not deleted here, so it must stay alive until prepare
// has returned. Null removes the entry. Names are stored in upper case because the run looks them
// up that way.
void ReportEngine::setDataset(const QString &name, ReportDataset *dataset)
{
    if (dataset)
        m_datasets.insert(name.toUpper(), dataset);
    else
        m_datasets.remove(name.toUpper());
}

void ReportEngine::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toUpper(), value);
}

bool ReportEngine::prepare(PreparedReport &out, QString *error)
{
    // A copy, since the conversion below changes the document. It must be complete before the run
    // starts, which keeps pointers into its bands and objects.
    ReportDocument doc = m_document;
    // The older designs keep their own expression syntax after their objects are moved.
    const auto syntax = doc.generation == "2.5"_L1 ? ReportExpression::Syntax::Older
                                                   : ReportExpression::Syntax::Current;
    ReportXml::convertGeneration25(&doc);
    // Taken once, so that every page of a report shows the same date and time.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    Run run(doc, m_datasets, m_variables, now, syntax);
    // The run writes its messages without checking for null, so it gets this text and not the
    // caller's optional pointer.
    QString why;
    if (run.run(out, &why))
        return true;
    // A failure can come after some pages were made; they are dropped, so the caller gets a whole
    // report or an empty one.
    out.clear();
    if (error)
        *error = why;
    return false;
}
