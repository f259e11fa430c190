#include "PostLog.h"

#include "ProgramProfile.h"
#include "TDDSet.h"

using namespace Qt::StringLiterals;

namespace PostLog {

Texts Of(const QList<Field> &fields, bool editing)
{
    Texts t{u"BP : "_s, {}};
    for (const Field &f : fields) {
        const QString now = TField::TextOf(f.now, f.type);
        QString line = f.name.leftJustified(12) + QLatin1Char(':');
        if (editing) {
            const QString old = TField::TextOf(f.old, f.type);
            if (old != now) {
                t.change += f.name + QLatin1Char(':') + old + u"->"_s + now + u" / "_s;
                line += QLatin1Char(' ') + old + QLatin1Char('\t') + u"-->"_s;
            }
        }
        line += QLatin1Char(' ') + now;
        if (line.size() < 1000 || ProgramProfile::current().logsWholeLines)
            t.content += line + QLatin1Char('\r');
    }
    return t;
}

} // namespace PostLog
