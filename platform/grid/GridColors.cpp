/*
 * Converts between integer colours in blue-green-red order and QColor. Going in, the two "no
 * colour" values are sorted out first, then system colours are looked up in the palette, and what
 * remains is split into its bytes. Coming back, only the three channels are packed, so a system
 * colour returns as the plain value it had in the palette at that moment, not as its index.
 */
#include "GridColors.h"

#include <QGuiApplication>
#include <QPalette>

QColor colorFromVcl(int bgr)
{
    // Tested before anything else because neither value has the high bit: further down, clNone
    // would come out as white (low bytes FFFFFF) and clDefault as black.
    if (bgr == VclColor::clNone || bgr == VclColor::clDefault)
        return {};
    // System values are negative as int; unsigned keeps the mask and the shifts free of the sign.
    const unsigned u = unsigned(bgr);
    if (u & 0x80000000u) {
        using R = QPalette::ColorRole;
        // Read at each call, so a colour kept by a caller does not change with a later palette.
        const QPalette pal = QGuiApplication::palette();
        // Uses the active group whatever window has the focus; the inactive captions and the grey
        // text name their own group instead.
        auto role = [&](R r) { return pal.color(QPalette::Active, r); };
        // Only the low byte selects: 0x8000000D gives 13, the highlight. An index without a case,
        // such as 25, gives an invalid colour.
        switch (u & 0xFFu) {
        case 0: return role(R::Mid);                                       // clScrollBar
        case 1: return role(R::Dark);                                      // clBackground (desktop)
        case 2: return role(R::Highlight);                                 // clActiveCaption
        case 3: return pal.color(QPalette::Inactive, R::Highlight);        // clInactiveCaption
        case 4: return role(R::Window);                                    // clMenu
        case 5: return role(R::Base);                                      // clWindow
        case 6: return role(R::Shadow);                                    // clWindowFrame
        case 7: return role(R::WindowText);                                // clMenuText
        case 8: return role(R::Text);                                      // clWindowText
        case 9: return role(R::HighlightedText);                           // clCaptionText
        case 10:                                                           // clActiveBorder
        case 11: return role(R::Window);                                   // clInactiveBorder
        case 12: return role(R::Mid);                                      // clAppWorkSpace
        case 13: return role(R::Highlight);                                // clHighlight
        case 14: return role(R::HighlightedText);                          // clHighlightText
        case 15: return role(R::Button);                                   // clBtnFace
        case 16: return role(R::Dark);                                     // clBtnShadow
        case 17: return pal.color(QPalette::Disabled, R::Text);            // clGrayText
        case 18: return role(R::ButtonText);                               // clBtnText
        case 19: return pal.color(QPalette::Inactive, R::HighlightedText); // clInactiveCaptionText
        case 20: return role(R::Light);                                    // clBtnHighlight
        case 21: return role(R::Shadow);                                   // cl3DDkShadow
        case 22: return role(R::Midlight);                                 // cl3DLight
        case 23: return role(R::ToolTipText);                              // clInfoText
        case 24: return role(R::ToolTipBase);                              // clInfoBk
        case 26: return role(R::Link);                                     // clHotLight
        case 27: return role(R::Highlight).lighter(130); // clGradientActiveCaption
        case 28: return pal.color(QPalette::Inactive, R::Highlight).lighter(130);
        case 29: return role(R::Highlight); // clMenuHighlight
        case 30: return role(R::Window);    // clMenuBar
        default: return {};
        }
    }
    // Red is the lowest byte: 0xF0CAA6 becomes red 166, green 202, blue 240. Bits 24 to 30 are
    // ignored.
    return QColor(int(u & 0xFFu), int((u >> 8) & 0xFFu), int((u >> 16) & 0xFFu));
}

// Alpha is dropped, and an invalid colour becomes clNone, so clDefault does not survive a round
// trip.
int colorToVcl(const QColor &color)
{
    if (!color.isValid())
        return VclColor::clNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
