#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

using namespace Qt::StringLiterals;

// An ini file read and written the way the original platform's profile functions did:
// section and key names match case-insensitively, values are trimmed, and a rewrite keeps
// the file's layout (comments, blank lines, order, the spelling of existing names).
// Files are read as UTF-8, or as Windows-1254 when they are not valid UTF-8; they are
// always written back as UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty ini. Returns false only on a read error.
    bool load();
    // Writes the file (creating its folder); false when it cannot be written.
    bool save() const;

    const QString &path() const { return m_path; }
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Line
    {
        QString text;    // the line as it stands in the file
        QString section; // the section this line lies in ("" before the first header)
        QString key;     // set for key=value lines
        bool isHeader = false;
    };
    int findKey(const QString &section, const QString &key) const;
    int findHeader(const QString &section) const;

    QString m_path;
    QVector<Line> m_lines;
    QString m_eol = u"\n"_s; // line ending found in the file, written back
    bool m_finalEol = true;  // whether the file's last line was terminated
};
