#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text lines prepared for a DOS-style printer: condensed print, form feeds and the column
// headers repeated on every page, in the OEM code page (CP857).
namespace DosPrint {

struct Options
{
    bool condensed = true;     // character 15 after the first line
    int pageLength = 55;       // lines per page; 1 or less: no page breaks
    bool finalFormFeed = true; // a line holding one form feed at the end
};

// A page length setting as a number; a text that is not one gives 0 (no page breaks).
int pageLengthOf(const QString &setting);

// Prepares the lines in place. Without header1 the headers are taken from the lines: the
// first line after the third holding "-- --" or "--  --" is header 2, the line above it
// header 1. A line whose index is a positive multiple of pageLength - 1 and which is not the
// last gets a form feed, and the headers (when there are any and a page holds more than
// them) follow it; they count as lines from then on.
void paginate(QStringList &lines, QString header1, QString header2, const Options &options);

// The lines in CP857, each ended by CR LF.
QByteArray encode(const QStringList &lines);

// Writes the bytes to the first of Temp\Dokum0.Txt, Temp\Dokum1.Txt ... beside the program
// that can be opened for writing; returns its path, or an empty text with the reason.
QString writeWorkFile(const QByteArray &bytes, QString *error = nullptr);

} // namespace DosPrint
