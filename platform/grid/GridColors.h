#pragma once
#include <QColor>

// Colours of the old platform are integers 0x00BBGGRR (blue in the high byte). Values with
// the high bit set name a system colour (clWindow, clHighlight...) by its index in the low
// byte; those are taken from the application's palette so that they follow the desktop.
// clNone and clDefault give an invalid colour: "no colour of its own".
QColor colorFromVcl(int bgr);
// The integer for a colour (always a plain BGR value).
int colorToVcl(const QColor &color);

// Named values that forms and settings write.
namespace VclColor {
constexpr int clBlack = 0x000000;
constexpr int clMaroon = 0x000080;
constexpr int clGreen = 0x008000;
constexpr int clOlive = 0x008080;
constexpr int clNavy = 0x800000;
constexpr int clPurple = 0x800080;
constexpr int clTeal = 0x808000;
constexpr int clGray = 0x808080;
constexpr int clSilver = 0xC0C0C0;
constexpr int clRed = 0x0000FF;
constexpr int clLime = 0x00FF00;
constexpr int clYellow = 0x00FFFF;
constexpr int clBlue = 0xFF0000;
constexpr int clFuchsia = 0xFF00FF;
constexpr int clAqua = 0xFFFF00;
constexpr int clWhite = 0xFFFFFF;
constexpr int clMoneyGreen = 0xC0DCC0;
constexpr int clSkyBlue = 0xF0CAA6;
constexpr int clCream = 0xF0FBFF;
constexpr int clMedGray = 0xA4A0A0;

constexpr int systemColor(int index)
{
    return int(0x80000000u | unsigned(index));
}
constexpr int clScrollBar = systemColor(0);
constexpr int clBackground = systemColor(1);
constexpr int clActiveCaption = systemColor(2);
constexpr int clInactiveCaption = systemColor(3);
constexpr int clMenu = systemColor(4);
constexpr int clWindow = systemColor(5);
constexpr int clWindowFrame = systemColor(6);
constexpr int clMenuText = systemColor(7);
constexpr int clWindowText = systemColor(8);
constexpr int clCaptionText = systemColor(9);
constexpr int clActiveBorder = systemColor(10);
constexpr int clInactiveBorder = systemColor(11);
constexpr int clAppWorkSpace = systemColor(12);
constexpr int clHighlight = systemColor(13);
constexpr int clHighlightText = systemColor(14);
constexpr int clBtnFace = systemColor(15);
constexpr int clBtnShadow = systemColor(16);
constexpr int clGrayText = systemColor(17);
constexpr int clBtnText = systemColor(18);
constexpr int clInactiveCaptionText = systemColor(19);
constexpr int clBtnHighlight = systemColor(20);
constexpr int cl3DDkShadow = systemColor(21);
constexpr int cl3DLight = systemColor(22);
constexpr int clInfoText = systemColor(23);
constexpr int clInfoBk = systemColor(24);
constexpr int clHotLight = systemColor(26);
constexpr int clGradientActiveCaption = systemColor(27);
constexpr int clGradientInactiveCaption = systemColor(28);
constexpr int clMenuHighlight = systemColor(29);
constexpr int clMenuBar = systemColor(30);
constexpr int clNone = 0x1FFFFFFF;
constexpr int clDefault = 0x20000000;
} // namespace VclColor

// The colours of a grid; an invalid colour keeps the view's palette for that part.
struct GridColors
{
    QColor header; // header background
    QColor headerText;
    QColor oddRow;  // the first, third... row
    QColor evenRow; // the second, fourth... row
    QColor text;
    QColor selection;
    QColor selectionText;
    QColor filterRow;
    QColor filterText;
    QColor sortColumn; // the cells of the column the list is sorted by
};
