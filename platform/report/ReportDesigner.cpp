/*
 * Edits a report design in three views of one document: a tree of names, a table of properties and
 * a canvas on which objects are dragged. The selection is kept as a name in m_selected, and select
 * brings the views into line with it. Edits change m_document and end in changed(), which marks
 * the design modified, lays the canvas out again and emits modified(); a mouse drag writes into
 * the document as it goes and calls changed() on release. m_filling is set while the tree or table
 * is filled by code, so that the signals this causes are not taken for the user's input.
 */
#include "ReportDesigner.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int strip = 14; // the band's name above its area
// The grey edge around the bands. Painting, hit testing and canvasPoint all add it to an object's
// x, so they must agree on it.
const int margin = 10;
const int handle = 6; // the corner that sizes an object

// The table's rows, in this order. A new name needs a branch in both objectProperty and
// setObjectProperty; without them it shows an empty value and refuses edits.
const char *const propertyNames[] = {"name",  "x",    "y",     "w",       "h",      "text",
                                     "font",  "size", "bold",  "align",   "format", "hideZeros",
                                     "color", "fill", "frame", "wordWrap"};

QString boolText(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

bool textBool(const QString &v)
{
    // "1" and "true" in either case are true; other text, "yes" or an empty cell included, is
    // false and not an error.
    return v == "1"_L1 || v.compare("true"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace

// The page with its bands stacked in the design's order; objects are drawn as boxes with
// their text, and moved or sized with the mouse.
class DesignCanvas : public QWidget
{
public:
    explicit DesignCanvas(ReportDesigner *designer) : m_designer(designer)
    {
        setObjectName(u"DesignCanvas"_s);
        setMouseTracking(true);
        // Without focus by click the arrow and Delete keys would not reach keyPressEvent.
        setFocusPolicy(Qt::ClickFocus);
    }

    const ReportPage *page() const
    {
        // The canvas shows and hits the first page alone, while the tree lists them all.
        const auto &pages = m_designer->m_document.pages;
        return pages.isEmpty() ? nullptr : &pages.first();
    }
    // The top of a band's area on the canvas; -1 when there is no such band.
    int bandTop(const QString &name) const
    {
        const ReportPage *p = page();
        if (!p)
            return -1;
        // Bands 20 and 30 high: the first area starts at 10 + 14 = 24, the second at 24 + 20 + 4 +
        // 14 = 62.
        int y = margin;
        for (const ReportBand &b : p->bands) {
            y += strip;
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return y;
            y += int(b.height) + 4;
        }
        return -1;
    }
    void relayout()
    {
        // Adds up the same strip, height and gap as bandTop; a change to one needs the other, or
        // bands fall outside the canvas. Bands 20 and 30 high give 10 + 38 + 48 and the lower
        // margin, 106 in all.
        const ReportPage *p = page();
        int h = margin;
        if (p)
            for (const ReportBand &b : p->bands)
                h += strip + int(b.height) + 4;
        const int w = p ? int(p->usableWidthPx()) : 718;
        setFixedSize(w + 2 * margin, h + margin);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 200, 200));
        const ReportPage *p = page();
        if (!p)
            return;
        const double width = p->usableWidthPx();
        QFont small = font();
        small.setPixelSize(10);
        for (const ReportBand &b : p->bands) {
            const int top = bandTop(b.name);
            painter.setFont(small);
            painter.setPen(Qt::darkBlue);
            painter.drawText(QRectF(margin, top - strip, width, strip), Qt::AlignVCenter,
                             u"%1 (%2)"_s.arg(b.name, ReportBand::typeName(b.type)));
            painter.fillRect(QRectF(margin, top, width, b.height), Qt::white);
            for (const ReportObject &o : b.objects) {
                // At least one pixel each way, so that a line with no height can be seen.
                // mousePressEvent builds the same rectangle and has to match it.
                const QRectF r(margin + o.x, top + o.y, std::max(1.0, o.w), std::max(1.0, o.h));
                const bool selected =
                    o.name.compare(m_designer->m_selected, Qt::CaseInsensitive) == 0;
                if (o.fill.isValid())
                    painter.fillRect(r, o.fill);
                painter.setPen(selected ? QPen(Qt::red, 1) : QPen(Qt::gray, 1, Qt::DotLine));
                painter.drawRect(r);
                painter.setPen(o.color.isValid() ? o.color : QColor(Qt::black));
                painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, o.text);
                // The red square is the very area in which a press starts sizing.
                if (selected)
                    painter.fillRect(
                        QRectF(r.right() - handle, r.bottom() - handle, handle, handle), Qt::red);
            }
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Cleared first, so a press on a band or beside the bands cannot go on with an earlier
        // drag.
        m_drag = None;
        const ReportPage *p = page();
        if (!p || event->button() != Qt::LeftButton)
            return;
        const QPointF at = event->position();
        // The topmost object under the pointer, the last drawn first.
        for (auto b = p->bands.crbegin(); b != p->bands.crend(); ++b) {
            const int top = bandTop(b->name);
            for (auto o = b->objects.crbegin(); o != b->objects.crend(); ++o) {
                const QRectF r(margin + o->x, top + o->y, std::max(1.0, o->w), std::max(1.0, o->h));
                // One pixel more to the right and below takes in the border drawn there.
                if (!r.adjusted(0, 0, 1, 1).contains(at))
                    continue;
                m_designer->select(o->name);
                // The corner of 6 by 6 pixels sizes, the rest moves. An object no larger than that
                // in both directions can therefore be sized with the mouse but not moved.
                m_drag =
                    (at.x() >= r.right() - handle && at.y() >= r.bottom() - handle) ? Size : Move;
                m_start = at;
                // The geometry at the press is kept, and each move is worked out from it; adding
                // up small steps would add up their rounding too.
                m_origin = QRectF(o->x, o->y, o->w, o->h);
                return;
            }
            // No object was hit in this band, so a press on its white area selects the band
            // itself. The name strip above it does not count.
            if (at.y() >= top && at.y() < top + b->height) {
                m_band = b->name;
                m_designer->select(b->name);
                return;
            }
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_drag == None || !(event->buttons() & Qt::LeftButton))
            return;
        const QPointF d = event->position() - m_start;
        const QString name = m_designer->m_selected;
        // The object is found again by name on each move; no pointer into the document is kept
        // between events.
        ReportObject *o = m_designer->m_document.object(name);
        if (!o)
            return;
        if (m_drag == Move) {
            // Whole pixels and not below 0: from x 10 a pull of -15.4 gives -5, which becomes 0.
            // There is no upper limit, so an object may be drawn beyond its band.
            o->x = std::max(0.0, std::round(m_origin.x() + d.x()));
            o->y = std::max(0.0, std::round(m_origin.y() + d.y()));
        } else {
            // The mouse stops at 4 pixels; the Shift and arrow keys go down to 1.
            o->w = std::max(4.0, std::round(m_origin.width() + d.x()));
            o->h = std::max(4.0, std::round(m_origin.height() + d.y()));
        }
        // Notes that the document really changed. A click without movement leaves it false, and
        // the release then reports nothing.
        m_moved = true;
        update();
    }
    // Delete takes the selected object out; the arrows move it a pixel (with Shift, size it).
    void keyPressEvent(QKeyEvent *event) override
    {
        ReportObject *o = m_designer->m_document.object(m_designer->m_selected);
        // With a band or nothing selected the keys go to the base class, which lets the event
        // travel on to the parent.
        if (!o) {
            QWidget::keyPressEvent(event);
            return;
        }
        const bool size = event->modifiers() & Qt::ShiftModifier;
        QPointF step;
        switch (event->key()) {
        // Leaves at once, because o points to an object that no longer exists after the call.
        case Qt::Key_Delete: m_designer->deleteSelected(); return;
        case Qt::Key_Left: step = QPointF(-1, 0); break;
        case Qt::Key_Right: step = QPointF(1, 0); break;
        case Qt::Key_Up: step = QPointF(0, -1); break;
        case Qt::Key_Down: step = QPointF(0, 1); break;
        default: QWidget::keyPressEvent(event); return;
        }
        // Goes through the designer's own methods, so each key press is a complete edit with the
        // table refreshed and modified() emitted.
        if (size)
            m_designer->resizeObject(
                o->name, QSizeF(std::max(1.0, o->w + step.x()), std::max(1.0, o->h + step.y())));
        else
            m_designer->moveObject(
                o->name, QPointF(std::max(0.0, o->x + step.x()), std::max(0.0, o->y + step.y())));
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_drag != None && m_moved) {
            // One report for the whole drag; the property table too keeps the old numbers until
            // here.
            m_designer->changed();
            m_designer->showProperties();
        }
        m_drag = None;
        m_moved = false;
    }

public:
    QString m_band; // the band last clicked on

private:
    enum Drag { None, Move, Size };
    ReportDesigner *m_designer;
    Drag m_drag = None;
    bool m_moved = false;
    QPointF m_start;
    QRectF m_origin;
};

ReportDesigner::ReportDesigner(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
    , m_properties(new QTableWidget(this))
    , m_scroll(new QScrollArea(this))
    , m_canvas(new DesignCanvas(this))
{
    setObjectName(u"ReportDesigner"_s);
    m_tree->setObjectName(u"ObjectTree"_s);
    m_tree->setHeaderLabel(u"Nesneler"_s);
    m_properties->setObjectName(u"Properties"_s);
    m_properties->setColumnCount(2);
    m_properties->setHorizontalHeaderLabels({u"Özellik"_s, u"Değer"_s});
    m_properties->verticalHeader()->hide();
    m_properties->horizontalHeader()->setStretchLastSection(true);
    m_scroll->setWidget(m_canvas);

    auto *add = new QToolButton(this);
    add->setObjectName(u"AddMemo"_s);
    add->setText(u"Metin Ekle"_s);
    auto *remove = new QToolButton(this);
    remove->setObjectName(u"DeleteObject"_s);
    remove->setText(u"Sil"_s);
    connect(add, &QToolButton::clicked, this, &ReportDesigner::addMemoToSelectedBand);
    connect(remove, &QToolButton::clicked, this, &ReportDesigner::deleteSelected);

    auto *tools = new QHBoxLayout;
    tools->addWidget(add);
    tools->addWidget(remove);
    tools->addStretch();
    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_properties);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // select refuses a name that is neither an object's nor a band's, so clicking a page's
        // entry normally leaves the selection as it was.
        if (item && !m_filling)
            select(item->text(0));
    });
    connect(m_properties, &QTableWidget::cellChanged, this, &ReportDesigner::propertyEdited);
}

ReportDesigner::~ReportDesigner() = default;

QWidget *ReportDesigner::canvas() const
{
    return m_canvas;
}

QPoint ReportDesigner::canvasPoint(const QString &band, const QPointF &at) const
{
    // From band coordinates to canvas pixels: (5, 3) in the first band is 10 + 5 and 24 + 3, so
    // (15, 27). The band must exist, as bandTop answers -1 otherwise.
    return QPoint(int(margin + at.x()), int(m_canvas->bandTop(band) + at.y()));
}

void ReportDesigner::setDocument(const ReportDocument &document)
{
    m_document = document;
    // A document without pages gets an empty one, so the canvas has a page to lay out.
    if (m_document.pages.isEmpty())
        m_document.pages.append(ReportPage());
    // Cleared before the views are filled, since rebuildTree and showProperties both read it.
    // Loading a document does not emit modified().
    m_selected.clear();
    m_modified = false;
    rebuildTree();
    showProperties();
    m_canvas->relayout();
}

void ReportDesigner::rebuildTree()
{
    // Clearing the tree and setting its current item both emit currentItemChanged, which would
    // otherwise call select in the middle of the rebuild.
    m_filling = true;
    m_tree->clear();
    for (const ReportPage &p : m_document.pages) {
        auto *page = new QTreeWidgetItem(m_tree, {p.name});
        for (const ReportBand &b : p.bands) {
            auto *band = new QTreeWidgetItem(page, {b.name});
            for (const ReportObject &o : b.objects)
                new QTreeWidgetItem(band, {o.name});
        }
        for (const ReportObject &o : p.objects)
            new QTreeWidgetItem(page, {o.name});
    }
    m_tree->expandAll();
    // The items are new, so the selection is found again by name. MatchFixedString ignores case,
    // as the name comparisons in this class do.
    const auto found = m_tree->findItems(m_selected, Qt::MatchFixedString | Qt::MatchRecursive);
    if (!m_selected.isEmpty() && !found.isEmpty())
        m_tree->setCurrentItem(found.first());
    m_filling = false;
}

bool ReportDesigner::select(const QString &name)
{
    // An unknown name changes nothing: the old selection stays and no signal goes out.
    if (!m_document.object(name) && !m_document.band(name))
        return false;
    m_selected = name;
    // Remembered as the place for the next added text, also when the band was chosen in the tree.
    if (m_document.band(name))
        m_canvas->m_band = name;
    m_filling = true;
    const auto found = m_tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
    if (!found.isEmpty())
        m_tree->setCurrentItem(found.first());
    m_filling = false;
    // Comes after m_filling is back to false: the flag is no counter, and showProperties clears it
    // at its own end whatever the caller had set.
    showProperties();
    m_canvas->update();
    emit selectionChanged(name);
    return true;
}

void ReportDesigner::showProperties()
{
    m_filling = true;
    m_properties->setRowCount(0);
    // The table stays empty for a band or no selection, as its rows describe objects.
    if (m_document.object(m_selected)) {
        for (const char *p : propertyNames) {
            const int row = m_properties->rowCount();
            m_properties->insertRow(row);
            auto *key = new QTableWidgetItem(QString::fromLatin1(p));
            // The name cell is locked because propertyEdited reads from it which property to set.
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            m_properties->setItem(row, 0, key);
            m_properties->setItem(
                row, 1, new QTableWidgetItem(objectProperty(m_selected, QString::fromLatin1(p))));
        }
    }
    m_filling = false;
}

void ReportDesigner::propertyEdited(int row, int column)
{
    if (m_filling || column != 1)
        return;
    // Both texts are copied first: setting the property refills the table and deletes these cells.
    const QString property = m_properties->item(row, 0)->text();
    const QString value = m_properties->item(row, 1)->text();
    // A refused value is replaced by the one in the document; an accepted one has already been
    // shown again by setObjectProperty.
    if (!setObjectProperty(m_selected, property, value))
        showProperties();
}

void ReportDesigner::changed()
{
    m_modified = true;
    // The canvas is measured anew and repainted before listeners hear of the change.
    m_canvas->relayout();
    emit modified();
}

QString ReportDesigner::addMemo(const QString &band, const QPointF &at, const QString &text)
{
    // An unknown band gives an empty name and leaves the document alone.
    ReportBand *b = m_document.band(band);
    if (!b)
        return {};
    ReportObject o;
    o.name = m_document.freeName(u"Memo"_s);
    o.x = at.x();
    o.y = at.y();
    o.w = 100;
    // What is left of the band below the point, held between 4 and 16: in a band 20 high, y 8
    // gives 12, y 0 gives 16 and y 18 gives 4.
    o.h = std::min(16.0, std::max(4.0, b->height - at.y()));
    o.text = text;
    o.fontSize = 8;
    b->objects.append(o);
    // The tree must hold the new entry before select looks for it.
    rebuildTree();
    changed();
    select(o.name);
    return o.name;
}

bool ReportDesigner::deleteObject(const QString &name)
{
    if (!m_document.removeObject(name))
        return false;
    // Must precede the two refills, which would look for the deleted name. deleteSelected passes
    // m_selected itself, so name may be empty after this and is not read again.
    if (m_selected.compare(name, Qt::CaseInsensitive) == 0)
        m_selected.clear();
    rebuildTree();
    showProperties();
    changed();
    return true;
}

bool ReportDesigner::moveObject(const QString &name, const QPointF &to)
{
    ReportObject *o = m_document.object(name);
    if (!o)
        return false;
    // Taken as given, without rounding or limits; keyPressEvent holds its values at 0 or above
    // before calling.
    o->x = to.x();
    o->y = to.y();
    showProperties();
    changed();
    return true;
}

bool ReportDesigner::resizeObject(const QString &name, const QSizeF &size)
{
    ReportObject *o = m_document.object(name);
    // A size of zero or less is refused and the object keeps its old one.
    if (!o || size.width() <= 0 || size.height() <= 0)
        return false;
    o->w = size.width();
    o->h = size.height();
    showProperties();
    changed();
    return true;
}

void ReportDesigner::addMemoToSelectedBand()
{
    ReportBand *owner = nullptr;
    // The selected object's band comes first, then the band last clicked or selected, then the
    // first band of the first page. If none is found, addMemo gets an empty name.
    QString band = m_canvas->m_band;
    if (m_document.object(m_selected, &owner) && owner)
        band = owner->name;
    if (band.isEmpty() && !m_document.pages.isEmpty() && !m_document.pages[0].bands.isEmpty())
        band = m_document.pages[0].bands.first().name;
    addMemo(band, QPointF(0, 0));
}

void ReportDesigner::deleteSelected()
{
    // Acts on objects alone; with a band selected nothing happens.
    if (m_document.object(m_selected))
        deleteObject(m_selected);
}

QString ReportDesigner::objectProperty(const QString &name, const QString &property) const
{
    const ReportObject *o = m_document.object(name);
    if (!o)
        return {};
    const QString p = property.toLower();
    if (p == "name"_L1)
        return o->name;
    // QString::number writes up to six significant digits, so 12.3456789 shows as 12.3457 while
    // the document keeps the full value.
    if (p == "x"_L1)
        return QString::number(o->x);
    if (p == "y"_L1)
        return QString::number(o->y);
    if (p == "w"_L1)
        return QString::number(o->w);
    if (p == "h"_L1)
        return QString::number(o->h);
    if (p == "text"_L1)
        return o->text;
    if (p == "font"_L1)
        return o->font;
    if (p == "size"_L1)
        return QString::number(o->fontSize);
    if (p == "bold"_L1)
        return boolText(o->bold);
    if (p == "align"_L1)
        return ReportObject::alignName(o->align);
    if (p == "format"_L1)
        return o->format;
    if (p == "hidezeros"_L1)
        return boolText(o->hideZeros);
    // An unset colour shows as an empty cell, and an empty cell entered in setObjectProperty
    // unsets it again.
    if (p == "color"_L1)
        return o->color.isValid() ? o->color.name().toUpper() : QString();
    if (p == "fill"_L1)
        return o->fill.isValid() ? o->fill.name().toUpper() : QString();
    if (p == "frame"_L1)
        return o->frame;
    if (p == "wordwrap"_L1)
        return boolText(o->wordWrap);
    return {};
}

bool ReportDesigner::setObjectProperty(const QString &name, const QString &property,
                                       const QString &value)
{
    // A result of false means that the document is unchanged and modified() was not emitted.
    ReportObject *o = m_document.object(name);
    if (!o)
        return false;
    const QString p = property.toLower();
    bool ok = true;
    const auto real = [&](double *target, bool positive) {
        bool isNumber = false;
        const double v = value.toDouble(&isNumber);
        if (!isNumber || v < 0 || (positive && v == 0))
            return false;
        *target = v;
        return true;
    };
    if (p == "name"_L1) {
        const QString n = value.trimmed();
        // Names are unique regardless of case, but an object may change the case of its own: memo1
        // can become Memo1, unless another object has that name.
        if (n.isEmpty() || (n.compare(o->name, Qt::CaseInsensitive) != 0 &&
                            m_document.objectNames().contains(n, Qt::CaseInsensitive)))
            return false;
        // Compared before the name changes, as the old name is what m_selected holds.
        const bool wasSelected = m_selected.compare(o->name, Qt::CaseInsensitive) == 0;
        o->name = n;
        if (wasSelected)
            m_selected = n;
        // After m_selected has followed, so the rebuilt tree finds the renamed entry and makes it
        // current.
        rebuildTree();
    } else if (p == "x"_L1) {
        ok = real(&o->x, false);
    } else if (p == "y"_L1) {
        ok = real(&o->y, false);
    } else if (p == "w"_L1) {
        ok = real(&o->w, true);
    } else if (p == "h"_L1) {
        ok = real(&o->h, true);
    } else if (p == "text"_L1) {
        o->text = value;
    } else if (p == "font"_L1) {
        o->font = value;
    } else if (p == "size"_L1) {
        ok = real(&o->fontSize, true);
    } else if (p == "bold"_L1) {
        o->bold = textBool(value);
    } else if (p == "align"_L1) {
        o->align = ReportObject::alignFromName(value);
    } else if (p == "format"_L1) {
        o->format = value;
    } else if (p == "hidezeros"_L1) {
        o->hideZeros = textBool(value);
    } else if (p == "color"_L1 || p == "fill"_L1) {
        // Takes what QColor reads, such as "#FF0000" or "red". Empty text is no error and unsets
        // the colour: the canvas then writes in black, or paints no fill.
        const QColor c(value);
        if (!value.isEmpty() && !c.isValid())
            return false;
        (p == "color"_L1 ? o->color : o->fill) = value.isEmpty() ? QColor() : c;
    } else if (p == "frame"_L1) {
        o->frame = value;
    } else if (p == "wordwrap"_L1) {
        o->wordWrap = textBool(value);
    } else {
        return false;
    }
    // Collects the refusals of the number branches, before the table and the modified mark are
    // touched.
    if (!ok)
        return false;
    showProperties();
    changed();
    return true;
}
