/*
 * Draws plain single-line cells directly with cached text layouts. canPaint is the gate: it turns
 * down features, states, styles and texts that paint has no handling for, so it has to be asked
 * first. paint then fills the background, lets keepFor settle which font the caches belong to, and
 * fetches the text through laidOut, going through elided when it is too wide. Both caches are
 * valid for one font only and are emptied together.
 */
#include "GridCellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// Enough for the pages of a few lists; beyond it the texts are laid out afresh.
constexpr qsizetype kKeptTexts = 4000;

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &option)
{
    // Disabled is tested first, so it wins even when the item is in an active window.
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

bool isOneLine(const QString &text)
{
    for (const QChar c : text)
        if (c == QChar::LineSeparator || c == u'\n' || c == u'\r' || c == u'\t')
            return false;
    return true;
}

} // namespace

bool GridCellPainter::canPaint(const QStyleOptionViewItem &option)
{
    using F = QStyleOptionViewItem::ViewItemFeature;
    const auto other = F::WrapText | F::HasCheckIndicator | F::HasDecoration;
    if (option.features & other)
        return false;
    // The focus frame and an open editor change from one repaint to the next, so the same cell can
    // be accepted at one time and refused at another.
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    // A style sheet may style the items itself.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (!style || style->inherits("QStyleSheetStyle"))
        return false;
    return isOneLine(option.text);
}

// Must run before laidOut in a paint: clearing destroys the layouts that laidOut hands out by
// reference. Emptying everything at the limit avoids tracking which entry is oldest.
void GridCellPainter::keepFor(const QFont &font)
{
    if (font != m_font || m_texts.size() >= kKeptTexts || m_elisions.size() >= kKeptTexts) {
        m_texts.clear();
        m_elisions.clear();
        m_font = font;
    }
}

// The reference points into the hash, so it holds only until the next insert or clear.
const QStaticText &GridCellPainter::laidOut(const QString &text)
{
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        // Without this, a text containing something like "<b>" could be detected as rich text and
        // lose its tags.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), m_font);
        it = m_texts.insert(text, laid);
    }
    return *it;
}

QString GridCellPainter::elided(const QStyleOptionViewItem &option, int width)
{
    const std::pair<QString, int> key{option.text, width};
    auto it = m_elisions.find(key);
    if (it == m_elisions.end())
        it = m_elisions.insert(
            key, option.fontMetrics.elidedText(option.text, option.textElideMode, width));
    return *it;
}

void GridCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QPalette::ColorGroup group = colorGroup(option);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else if (option.backgroundBrush.style() != Qt::NoBrush) {
        // The origin moves to the cell's corner so that a patterned brush starts there, and is put
        // back by hand because painter->save() comes later.
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(option.rect.topLeft());
        painter->fillRect(option.rect, option.backgroundBrush);
        painter->setBrushOrigin(origin);
    }
    if (option.text.isEmpty())
        return;

    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    if (area.width() <= 0)
        return;
    keepFor(option.font);
    const QStaticText *text = &laidOut(option.text);
    qreal width = text->size().width();
    if (width > area.width()) {
        // This call may insert and so invalidate the first pointer; only its width, already
        // copied, is used until then.
        text = &laidOut(elided(option, area.width()));
        // Capped so that a right-aligned or centred text cannot start left of the area: 94 wide
        // with a text of 40 gives an offset of 54 or 27.
        width = qMin(text->size().width(), qreal(area.width()));
    }
    // Placed as the style's text layout places a line: at a fraction of a pixel horizontally,
    // on whole pixels vertically.
    const QRect rows = QStyle::alignedRect(option.direction, option.displayAlignment,
                                           QSize(area.width(), option.fontMetrics.height()), area);
    const Qt::Alignment h = QStyle::visualAlignment(option.direction, option.displayAlignment) &
                            Qt::AlignHorizontal_Mask;
    qreal x = area.x();
    if (h & Qt::AlignRight)
        x += area.width() - width;
    else if (h & Qt::AlignHCenter)
        x += (area.width() - width) / 2;
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(x, rows.top()), *text);
    painter->restore();
}
