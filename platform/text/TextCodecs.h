#pragma once
#include <QByteArray>
#include <QString>

// The code pages the system meets: Windows-1254 in old text files, and the OEM code page
// CP857 of DOS printers. Both tables are our own.
namespace TextCodecs {

bool isValidUtf8(const QByteArray &bytes);
// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise Windows-1254.
QString decodeText(const QByteArray &bytes);

QString fromWindows1254(const QByteArray &bytes);
QByteArray toWindows1254(const QString &text, char replacement = '?');

QString fromCp857(const QByteArray &bytes);
QByteArray toCp857(const QString &text, char replacement = '?');

} // namespace TextCodecs
