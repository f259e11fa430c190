#pragma once
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QStyle>

// The application style's standard icon, made once per icon: the style builds each from its
// image files again at every call (about a third of a millisecond), and every list window and
// date editor asks for its arrows. A widget's own style (a style sheet's) is asked each time.
inline QIcon standardIconOf(const QStyle *style, QStyle::StandardPixmap which)
{
    if (style != QApplication::style())
        return style->standardIcon(which);
    // Kept for the life of the process; keyed by the style's name too, so that a style put in
    // place later at the same address is not answered with the icons of the one before.
    static auto *made = new QHash<QString, QIcon>;
    const QString key = style->name() + QLatin1Char('/') + QString::number(int(which));
    auto it = made->find(key);
    if (it == made->end())
        it = made->insert(key, style->standardIcon(which));
    return *it;
}
