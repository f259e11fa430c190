#include "PostLog.h"

#include "ProgramProfile.h"
#include "TDDSet.h"

using namespace Qt::StringLiterals;

namespace PostLog {

Texts Of(const QList<Field> &fields, bool editing)
{
    // A writer that logs many records calls this once a record: each text is built in place,
    // with room for its lines, and not from a string of its own per line.
    const bool wholeLines = ProgramProfile::current().logsWholeLines;
    constexpr QStringView kPad = u"            ";
    Texts t;
    t.change.reserve(64);
    t.change += u"BP : "_s;
    t.content.reserve(fields.size() * 32);
    for (const Field &f : fields) {
        const QString now = TField::TextOf(f.now, f.type);
        const qsizetype start = t.content.size();
        t.content += f.name;
        if (f.name.size() < kPad.size())
            t.content += kPad.left(kPad.size() - f.name.size());
        t.content += QLatin1Char(':');
        if (editing) {
            const QString old = TField::TextOf(f.old, f.type);
            if (old != now) {
                t.change += f.name;
                t.change += QLatin1Char(':');
                t.change += old;
                t.change += u"->";
                t.change += now;
                t.change += u" / ";
                t.content += QLatin1Char(' ');
                t.content += old;
                t.content += u"\t-->";
            }
        }
        t.content += QLatin1Char(' ');
        t.content += now;
        if (t.content.size() - start < 1000 || wholeLines)
            t.content += QLatin1Char('\r');
        else
            t.content.truncate(start);
    }
    return t;
}

} // namespace PostLog
