#pragma once
// The windows that open only on what their caller sets up first (a record it made, values it
// passed): the window sweeps pass them by, and fail on any other window that does not open.
#include <QHash>
#include <QString>

inline const char *callerNeeded(const QString &formClass)
{
    using namespace Qt::StringLiterals;
    static const QHash<QString, const char *> windows{
        {u"TFCARIISL2"_s, "opens on the movement its caller appended"},
    };
    return windows.value(formClass.toUpper());
}
