#include "IniFile.h"

#include "TextCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool iniNameIsAscii(const QString &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Names match as the old profile functions matched them: without regard to case. The
// default upper-case mapping is tried too, so that "ı" and "i" both match "I".
bool sameName(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // Plain ASCII names upper-case only a-z: the comparison above was the whole answer. A
    // lookup compares its name with every line of the file, most of them other names.
    if (iniNameIsAscii(a) && iniNameIsAscii(b))
        return false;
    // Composed again, because "İ" lower-cases to "i" + U+0307 and upper-cases back from that.
    return a.toUpper().normalized(QString::NormalizationForm_C) ==
           b.toUpper().normalized(QString::NormalizationForm_C);
}

QString valueOf(const QString &lineText)
{
    return lineText.mid(lineText.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool isBlank(const QString &lineText)
{
    return lineText.trimmed().isEmpty();
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load()
{
    m_lines.clear();
    m_eol = u"\n"_s;
    m_finalEol = true;

    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    const QString text = TextCodecs::decodeText(bytes);
    if (text.isEmpty())
        return true;
    const qsizetype firstLf = text.indexOf(QLatin1Char('\n'));
    if (firstLf > 0 && text.at(firstLf - 1) == QLatin1Char('\r'))
        m_eol = u"\r\n"_s;
    m_finalEol = text.endsWith(QLatin1Char('\n'));

    QStringList raw = text.split(QLatin1Char('\n'));
    if (m_finalEol)
        raw.removeLast();

    QString section;
    m_lines.reserve(raw.size());
    for (QString &lineText : raw) {
        if (lineText.endsWith(QLatin1Char('\r')))
            lineText.chop(1);
        Line line;
        const QString trimmed = lineText.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.isHeader = true;
        } else if (!trimmed.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            if (eq > 0)
                line.key = trimmed.left(eq).trimmed();
        }
        line.section = section;
        line.text = std::move(lineText);
        m_lines.append(std::move(line));
    }
    return true;
}

bool IniFile::save() const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;

    QString text;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        text += m_lines.at(i).text;
        if (i + 1 < m_lines.size() || m_finalEol)
            text += m_eol;
    }

    const QByteArray bytes = text.toUtf8();
    // A file that already holds these very bytes is left alone: a window that reads its
    // layout at every showing costs no write and no flush to disk.
    if (QFile same(m_path);
        info.size() == bytes.size() && same.open(QIODevice::ReadOnly) && same.readAll() == bytes)
        return true;
    // Written aside and renamed, so that another workstation never reads half a file.
    QSaveFile file(m_path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!line.key.isEmpty() && sameName(line.key, k) && sameName(line.section, s))
            return i;
    }
    return -1;
}

int IniFile::findHeader(const QString &section) const
{
    const QString s = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.isHeader && sameName(line.section, s))
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : valueOf(m_lines.at(i).text);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (k.isEmpty())
        return;

    const int existing = findKey(s, k);
    if (existing >= 0) {
        // Keep the key as spelled in the file and the spacing around "=".
        QString &text = m_lines[existing].text;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        qsizetype valueStart = eq + 1;
        while (valueStart < text.size() && text.at(valueStart).isSpace())
            ++valueStart;
        text = text.left(valueStart) + value;
        return;
    }

    Line line;
    line.key = k;
    line.text = k + QLatin1Char('=') + value;

    // Keys before the first header form the section "".
    const int header = s.isEmpty() ? -1 : findHeader(s);
    if (header >= 0 || s.isEmpty()) {
        int insertAt = header + 1;
        for (int i = header + 1; i < m_lines.size() && !m_lines.at(i).isHeader; ++i) {
            if (!m_lines.at(i).key.isEmpty())
                insertAt = i + 1;
        }
        line.section = header >= 0 ? m_lines.at(header).section : QString();
        m_lines.insert(insertAt, std::move(line));
        return;
    }

    // A new section goes at the end, set off from the one before by a blank line.
    if (!m_lines.isEmpty() && !isBlank(m_lines.last().text)) {
        Line blank;
        blank.section = m_lines.last().section;
        m_lines.append(std::move(blank));
    }
    Line headerLine;
    headerLine.text = QLatin1Char('[') + s + QLatin1Char(']');
    headerLine.section = s;
    headerLine.isHeader = true;
    m_lines.append(std::move(headerLine));
    line.section = s;
    m_lines.append(std::move(line));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    bool removed = false;
    for (int i = findKey(section, key); i >= 0; i = findKey(section, key)) {
        m_lines.removeAt(i);
        removed = true;
    }
    return removed;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &line : m_lines) {
        if (!line.isHeader)
            continue;
        const bool known = std::any_of(result.cbegin(), result.cend(), [&](const QString &name) {
            return sameName(name, line.section);
        });
        if (!known)
            result.append(line.section);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    const QString s = section.trimmed();
    QStringList result;
    for (const Line &line : m_lines) {
        if (line.key.isEmpty() || !sameName(line.section, s))
            continue;
        const bool known = std::any_of(result.cbegin(), result.cend(), [&](const QString &name) {
            return sameName(name, line.key);
        });
        if (!known)
            result.append(line.key);
    }
    return result;
}
