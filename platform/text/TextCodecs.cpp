/*
 * Converts between bytes and QString with two fixed tables, and tells UTF-8 from Windows-1254.
 * Decoding indexes a table directly. Encoding uses a hash turned round from the same table on
 * first use, so both directions follow from one list. Bytes below 0x80 bypass the tables both
 * ways. Reading text of unknown encoding starts with a strict UTF-8 check, and its failure selects
 * Windows-1254.
 */
#include "TextCodecs.h"

#include <QHash>

#include <array>

namespace {

// Upper halves (0x80..0xFF) of the two code pages; the lower halves are ASCII.
// 0xFFFD marks a byte the code page leaves undefined.
using UpperHalf = std::array<char16_t, 128>;

// Position is meaning: the entry for byte b stands at b - 0x80, so 0xD0 is entry 80. A line added
// or dropped would shift every byte after it.
constexpr UpperHalf kWindows1254 = {
    // 0x80
    0x20AC,
    0xFFFD,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0xFFFD,
    0xFFFD,
    0xFFFD,
    // 0x90
    0xFFFD,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0xFFFD,
    0xFFFD,
    0x0178,
    // 0xA0
    0x00A0,
    0x00A1,
    0x00A2,
    0x00A3,
    0x00A4,
    0x00A5,
    0x00A6,
    0x00A7,
    0x00A8,
    0x00A9,
    0x00AA,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x00AF,
    // 0xB0
    0x00B0,
    0x00B1,
    0x00B2,
    0x00B3,
    0x00B4,
    0x00B5,
    0x00B6,
    0x00B7,
    0x00B8,
    0x00B9,
    0x00BA,
    0x00BB,
    0x00BC,
    0x00BD,
    0x00BE,
    0x00BF,
    // 0xC0
    0x00C0,
    0x00C1,
    0x00C2,
    0x00C3,
    0x00C4,
    0x00C5,
    0x00C6,
    0x00C7,
    0x00C8,
    0x00C9,
    0x00CA,
    0x00CB,
    0x00CC,
    0x00CD,
    0x00CE,
    0x00CF,
    // 0xD0: Ğ at D0, İ at DD, Ş at DE
    0x011E,
    0x00D1,
    0x00D2,
    0x00D3,
    0x00D4,
    0x00D5,
    0x00D6,
    0x00D7,
    0x00D8,
    0x00D9,
    0x00DA,
    0x00DB,
    0x00DC,
    0x0130,
    0x015E,
    0x00DF,
    // 0xE0
    0x00E0,
    0x00E1,
    0x00E2,
    0x00E3,
    0x00E4,
    0x00E5,
    0x00E6,
    0x00E7,
    0x00E8,
    0x00E9,
    0x00EA,
    0x00EB,
    0x00EC,
    0x00ED,
    0x00EE,
    0x00EF,
    // 0xF0: ğ at F0, ı at FD, ş at FE
    0x011F,
    0x00F1,
    0x00F2,
    0x00F3,
    0x00F4,
    0x00F5,
    0x00F6,
    0x00F7,
    0x00F8,
    0x00F9,
    0x00FA,
    0x00FB,
    0x00FC,
    0x0131,
    0x015F,
    0x00FF,
};

// Laid out by the same rule, but letters have other bytes here: Ğ is 0xA6, against 0xD0 in
// Windows-1254. Bytes of one page must not be read with the other table.
constexpr UpperHalf kCp857 = {
    // 0x80
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x0131,
    0x00C4,
    0x00C5,
    // 0x90
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x0130,
    0x00D6,
    0x00DC,
    0x00F8,
    0x00A3,
    0x00D8,
    0x015E,
    0x015F,
    // 0xA0
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x011E,
    0x011F,
    0x00BF,
    0x00AE,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x00C1,
    0x00C2,
    0x00C0,
    0x00A9,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x00A2,
    0x00A5,
    0x2510,
    // 0xC0
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x00E3,
    0x00C3,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x00A4,
    // 0xD0
    0x00BA,
    0x00AA,
    0x00CA,
    0x00CB,
    0x00C8,
    0xFFFD,
    0x00CD,
    0x00CE,
    0x00CF,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x00A6,
    0x00CC,
    0x2580,
    // 0xE0
    0x00D3,
    0x00DF,
    0x00D4,
    0x00D2,
    0x00F5,
    0x00D5,
    0x00B5,
    0xFFFD,
    0x00D7,
    0x00DA,
    0x00DB,
    0x00D9,
    0x00EC,
    0x00FF,
    0x00AF,
    0x00B4,
    // 0xF0
    0x00AD,
    0x00B1,
    0xFFFD,
    0x00BE,
    0x00B6,
    0x00A7,
    0x00F7,
    0x00B8,
    0x00B0,
    0x00A8,
    0x00B7,
    0x00B9,
    0x00B3,
    0x00B2,
    0x25A0,
    0x00A0,
};

// Cannot fail: each byte gives exactly one UTF-16 unit, and an undefined byte gives U+FFFD.
QString decodeWith(const UpperHalf &table, const QByteArray &bytes)
{
    // The text starts uninitialized, so the loop has to write every position; it does, as both
    // sizes are equal.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast 0xD0 would be negative, pass the test for
        // ASCII and miss the table.
        const auto b = static_cast<unsigned char>(c);
        *dst++ = QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
    }
    return out;
}

using ReverseTable = QHash<char16_t, char>;

ReverseTable reverseOf(const UpperHalf &table)
{
    ReverseTable reverse;
    for (int i = 0; i < 128; ++i) {
        // Undefined bytes stay out of the hash. Otherwise U+FFFD in a text would be encoded as one
        // of them instead of the replacement.
        if (table[i] != 0xFFFD)
            reverse.insert(table[i], static_cast<char>(0x80 + i));
    }
    return reverse;
}

// Gives at most one byte per UTF-16 unit. A character outside the page becomes the replacement, so
// "a", an emoji and "b", four units in all, come out as the three bytes "a?b".
QByteArray encodeWith(const ReverseTable &reverse, const QString &text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        // A pair of surrogates is one character outside both code pages: one replacement.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // After a pair, u still holds the high surrogate. Neither table has it, so the lookup
        // falls back to the replacement, as it does for a lone surrogate.
        out.append(reverse.value(u, replacement));
    }
    return out;
}

const ReverseTable &windows1254Reverse()
{
    // Built at the first call and kept for the rest of the run; callers share the one table by
    // reference.
    static const ReverseTable table = reverseOf(kWindows1254);
    return table;
}

const ReverseTable &cp857Reverse()
{
    static const ReverseTable table = reverseOf(kCp857);
    return table;
}

} // namespace

namespace TextCodecs {

// Strict on purpose of the choice in decodeText: overlong forms, surrogates and cut-off sequences
// all count as invalid. Empty input is valid.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int trail;
        // Only the second byte ever has a narrower range, and the lead byte decides it. Later
        // bytes take the full 0x80..0xBF.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            trail = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            trail = 2;
            if (b == 0xE0)
                lo = 0xA0; // overlong below U+0800
            else if (b == 0xED)
                hi = 0x9F; // surrogates U+D800..U+DFFF
        } else if (b >= 0xF0 && b <= 0xF4) {
            trail = 3;
            if (b == 0xF0)
                lo = 0x90; // overlong below U+10000
            else if (b == 0xF4)
                hi = 0x8F; // beyond U+10FFFF
        } else {
            return false; // stray continuation byte, C0/C1 overlong lead, or F5..FF
        }
        // Must come before p[1] is read. With E2 82 at the end, two bytes are left and trail is 2,
        // so the sequence is cut off.
        if (end - p <= trail)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        // The top two bits of a continuation byte are 10.
        for (int k = 2; k <= trail; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
        }
        p += trail + 1;
    }
    return true;
}

QString decodeText(const QByteArray &bytes)
{
    // UTF-8 has to be tried first, because Windows-1254 decoding accepts any bytes. The choice
    // holds for the whole text: C5 9F alone reads as "ş", but one stray FE elsewhere sends all the
    // bytes through the code page.
    if (!isValidUtf8(bytes))
        return fromWindows1254(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return QString::fromUtf8(bytes);
}

QString fromWindows1254(const QByteArray &bytes)
{
    return decodeWith(kWindows1254, bytes);
}

// Loses information without a signal: the caller cannot tell a "?" put in for an unknown character
// from one that was in the text.
QByteArray toWindows1254(const QString &text, char replacement)
{
    return encodeWith(windows1254Reverse(), text, replacement);
}

QString fromCp857(const QByteArray &bytes)
{
    return decodeWith(kCp857, bytes);
}

QByteArray toCp857(const QString &text, char replacement)
{
    return encodeWith(cp857Reverse(), text, replacement);
}

} // namespace TextCodecs
