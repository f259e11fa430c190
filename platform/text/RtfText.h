#pragma once
#include <QString>

// Rich text kept in the old word-processor format ("{\rtf1 ..."): the text a person reads in
// it, without its formatting. Paragraph marks become line breaks; the bytes of \'hh escapes
// are Windows-1254, \uN a character by its number (its stand-in skipped).
bool IsRtfText(const QString &text);
QString RtfToPlainText(const QString &rtf);
