/*
 * Lays the pages of a prepared report out one below the other on a canvas inside a scroll area,
 * and keeps a current page and a zoom for them. The canvas holds no report of its own: it reads
 * pages and zoom back from the preview and caches just the page tops, so relayout() has to run
 * after either changes and before the next paint. Page steps move the scroll bar, and scrolling by
 * hand moves the current page; m_scrolling keeps the first from setting off the second. The
 * fitting zoom modes are worked out anew on each resize.
 */
#include "ReportPreview.h"

#include <algorithm>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "PainterRenderer.h"

namespace {
const int gap = 10; // pixels around and between the pages
}

// The pages one under the other at the preview's zoom; only the pages in view are drawn.
class PreviewCanvas : public QWidget
{
public:
    // The canvas starts without a parent; QScrollArea::setWidget() takes ownership of it in the
    // preview's constructor.
    explicit PreviewCanvas(ReportPreview *preview) : QWidget(nullptr), m_preview(preview)
    {
        setObjectName(u"PreviewCanvas"_s);
    }

    // Two pages 1000 high at zoom 0.5 get the tops 10 and 520 and a canvas height of 1030, the
    // last gap included. The fixed size is what gives the scroll area its scroll range.
    void relayout()
    {
        m_tops.clear();
        double y = gap;
        double width = 0;
        for (const PreparedPage &p : m_preview->report().pages) {
            m_tops.append(int(y));
            y += p.size.height() * m_preview->zoom() + gap;
            width = std::max(width, p.size.width() * m_preview->zoom());
        }
        setFixedSize(int(width) + 2 * gap, int(y));
        update();
    }
    int pageTop(int page) const
    {
        return page >= 1 && page <= m_tops.size() ? m_tops[page - 1] : 0;
    }
    // The page at that height of the canvas, from 1.
    int pageAt(int y) const
    {
        // The gap is added because scrollToPage() stops one gap above a page's top. With page 2 at
        // 520 the bar stands at 510, and 510 + 10 reaches that top, so page 2 is found; at 509 it
        // is still page 1. Without pages the answer is 0.
        int page = m_tops.isEmpty() ? 0 : 1;
        for (int i = 0; i < m_tops.size(); ++i)
            if (m_tops[i] <= y + gap)
                page = i + 1;
        return page;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        const double zoom = m_preview->zoom();
        const QList<PreparedPage> &pages = m_preview->report().pages;
        for (int i = 0; i < pages.size(); ++i) {
            const QRectF r(gap, m_tops[i], pages[i].size.width() * zoom,
                           pages[i].size.height() * zoom);
            if (!r.intersects(event->rect()))
                continue;
            painter.fillRect(r, Qt::white);
            painter.save();
            // The origin moves to the page's corner first, so the clip is given in page
            // coordinates; it stops objects that run over the edge from painting into the gap or
            // the next page.
            painter.translate(r.topLeft());
            painter.setClipRect(QRectF(QPointF(0, 0), r.size()));
            PainterRenderer::drawPage(painter, pages[i], zoom);
            painter.restore();
        }
    }

private:
    ReportPreview *m_preview;
    QList<int> m_tops;
};

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_canvas(new PreviewCanvas(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The preview itself holds the focus (a click into the pages gives it), so that the page
    // keys are its own and not the scroll area's screen steps.
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { followScroll(); });
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(const PreparedReport &report)
{
    // The report must be in place before relayout(), since the canvas reads it through report().
    m_report = report;
    m_mode = ZoomMode::Fixed;
    m_zoom = 1.0;
    m_page = report.pageCount() > 0 ? 1 : 0;
    m_canvas->relayout();
    scrollToPage();
    emit zoomChanged(m_zoom);
    emit pageChanged(m_page, pageCount());
}

// Shared by all zoom changes; it leaves m_mode alone, so that a fitted zoom remains a fitted one.
// The page tops depend on the zoom, hence relayout() before scrollToPage().
void ReportPreview::applyZoom(double factor)
{
    m_zoom = std::clamp(factor, 0.1, 8.0);
    m_canvas->relayout();
    scrollToPage();
    emit zoomChanged(m_zoom);
}

void ReportPreview::setZoom(double factor)
{
    m_mode = ZoomMode::Fixed;
    applyZoom(factor);
}

void ReportPreview::zoomTo100()
{
    setZoom(1.0);
}

void ReportPreview::zoomToFit()
{
    m_mode = ZoomMode::WholePage;
    if (m_report.pages.isEmpty())
        return;
    // Fits the current page, as pages may differ in size. A page of 800 x 1100 in a viewport of
    // 620 x 570 leaves 600 x 550 inside the gaps; the ratios are 0.75 and 0.5, and the smaller one
    // lets both sides fit.
    const QSizeF page = m_report.pages[std::max(0, m_page - 1)].size;
    const QSize view = m_scroll->viewport()->size() - QSize(2 * gap, 2 * gap);
    applyZoom(std::min(view.width() / page.width(), view.height() / page.height()));
}

void ReportPreview::zoomToPageWidth()
{
    m_mode = ZoomMode::PageWidth;
    if (m_report.pages.isEmpty())
        return;
    const QSizeF page = m_report.pages[std::max(0, m_page - 1)].size;
    applyZoom((m_scroll->viewport()->width() - 2 * gap) / page.width());
}

void ReportPreview::goToPage(int page)
{
    if (m_report.pages.isEmpty())
        return;
    // The clamp lets the step methods pass m_page - 1 or m_page + 1 unchecked: in a report of 5
    // pages, 6 becomes 5 and 0 becomes 1. pageChanged is sent even when the page stays the same.
    const int to = std::clamp(page, 1, pageCount());
    m_page = to;
    scrollToPage();
    emit pageChanged(m_page, pageCount());
}

void ReportPreview::firstPage()
{
    goToPage(1);
}

void ReportPreview::previousPage()
{
    goToPage(m_page - 1);
}

void ReportPreview::nextPage()
{
    goToPage(m_page + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount());
}

void ReportPreview::scrollToPage()
{
    // Near the end of the report the bar may stop before the page's top reaches the view.
    // followScroll() would then take an earlier page as current, so it is held off while the value
    // is set.
    m_scrolling = true;
    m_scroll->verticalScrollBar()->setValue(m_canvas->pageTop(m_page) - gap);
    m_scrolling = false;
}

void ReportPreview::followScroll()
{
    if (m_scrolling)
        return;
    const int page = m_canvas->pageAt(m_scroll->verticalScrollBar()->value());
    if (page != m_page) {
        m_page = page;
        emit pageChanged(m_page, pageCount());
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Calling the zoom method again measures the new viewport and keeps the mode; a fixed zoom
    // needs no work here.
    if (m_mode == ZoomMode::WholePage)
        zoomToFit();
    else if (m_mode == ZoomMode::PageWidth)
        zoomToPageWidth();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that the keypad's arrows and page keys count as well. Ctrl
    // acts like no modifier, while Shift, Alt and other combinations go to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ControlModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    QScrollBar *vertical = m_scroll->verticalScrollBar();
    QScrollBar *horizontal = m_scroll->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); break;
    case Qt::Key_PageUp: previousPage(); break;
    case Qt::Key_Home: firstPage(); break;
    case Qt::Key_End: lastPage(); break;
    case Qt::Key_Down: vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: vertical->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
