#pragma once
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyleOptionViewItem>

class QPainter;

// Paints a cell that shows one line of text and nothing else (no icon, check box, focus frame
// or open editor) the way the item view style does: its background or the selection, then
// the text inside the style's margins, aligned and elided at the right. The laid-out texts are
// kept, so that repainting a page of rows does not shape every text again: a list is repainted
// after each save and at each scroll step, and shaping was most of a cell's cost.
class GridCellPainter
{
public:
    // False when the cell needs more than this painter does; the caller then lets the style
    // paint it.
    static bool canPaint(const QStyleOptionViewItem &option);
    // Paints a cell that canPaint accepted; `option` comes from the delegate's initStyleOption.
    void paint(QPainter *painter, const QStyleOptionViewItem &option);

private:
    void keepFor(const QFont &font);
    const QStaticText &laidOut(const QString &text);
    QString elided(const QStyleOptionViewItem &option, int width);

    QHash<QString, QStaticText> m_texts;                // by text, for m_font
    QHash<std::pair<QString, int>, QString> m_elisions; // by text and width, for m_font
    QFont m_font;
};
