#include "SqliteFunctions.h"

#include <array>
#include <cmath>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

QString foldForSearch(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        switch (c.unicode()) {
        case u'I':
        case 0x0130: // İ
        case 0x0131: // ı
            c = QLatin1Char('i');
            break;
        default: c = c.toLower();
        }
    }
    return s;
}

namespace {

// The fold of one character beyond ASCII, as foldForSearch folds it.
char32_t foldWide(char32_t u)
{
    return (u == 0x130 || u == 0x131) ? U'i' : QChar::toLower(u);
}

// The ASCII characters that a character beyond ASCII folds to (the Turkish İ to i, the Kelvin
// sign to k): SQLite's own LIKE, which folds only ASCII letters, cannot stand for them.
const std::array<bool, 128> &foldedIntoAscii()
{
    static const std::array<bool, 128> marks = [] {
        std::array<bool, 128> m{};
        for (char32_t u = 0x80; u <= 0xFFFF; ++u)
            if (u < 0xD800 || u > 0xDFFF)
                if (const char32_t f = foldWide(u); f < 0x80)
                    m[f] = true;
        return m;
    }();
    return marks;
}

// foldForSearch straight over UTF-8, without the trip through UTF-16 and back: a filter
// folds every row it reads. False on what is not plain UTF-8 of the basic plane (a broken or
// overlong sequence, a surrogate, a character beyond U+FFFF), which the caller folds as text.
bool foldUtf8(const unsigned char *p, int n, QByteArray &out)
{
    // A letter of two bytes may lower to one of three (U+023A to U+2C65), never more.
    out.resize(n + n / 2 + 1);
    char *o = out.data();
    for (int i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            *o++ = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            ++i;
            continue;
        }
        char32_t u;
        int len;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            u = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            u = c & 0x0F;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (p[i + k] & 0x3F);
        }
        if (u < (len == 2 ? 0x80u : 0x800u) || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        i += len;
        const char32_t f = foldWide(u);
        if (f > 0xFFFF || (f >= 0xD800 && f <= 0xDFFF))
            return false;
        if (f < 0x80) {
            *o++ = char(f);
        } else if (f < 0x800) {
            *o++ = char(0xC0 | (f >> 6));
            *o++ = char(0x80 | (f & 0x3F));
        } else {
            *o++ = char(0xE0 | (f >> 12));
            *o++ = char(0x80 | ((f >> 6) & 0x3F));
            *o++ = char(0x80 | (f & 0x3F));
        }
    }
    out.resize(o - out.data());
    return true;
}

void omkFold(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    thread_local QByteArray folded;
    if (!foldUtf8(text, bytes, folded))
        folded =
            foldForSearch(QString::fromUtf8(reinterpret_cast<const char *>(text), bytes)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// PARAYUVARLA as the server has it: to 6 decimals first, then to 2, halves away from zero;
// counted in whole millionths so that no binary fraction decides a half.
void paraYuvarla(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double value = sqlite3_value_double(argv[0]);
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        sqlite3_result_double(ctx, value);
        return;
    }
    const long long millionths = std::llround(value * 1e6);
    const long long half = millionths < 0 ? -5000 : 5000;
    const long long cents = (millionths + half) / 10000;
    sqlite3_result_double(ctx, double(cents) / 100.0);
}

} // namespace

QString plainLikeSieve(const QString &pattern)
{
    const QString folded = foldForSearch(pattern);
    const std::array<bool, 128> &wide = foldedIntoAscii();
    QString out;
    bool literal = false, any = false;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        QChar c = folded.at(i);
        const bool escaped = c == QLatin1Char('\\') && i + 1 < folded.size();
        if (escaped)
            c = folded.at(++i);
        const bool wildcard =
            !escaped && (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'));
        // One wildcard of any length stands for everything else: a character beyond ASCII
        // may be read as more than one where the text is no proper UTF-8.
        if (wildcard || c.unicode() >= 0x80 || wide[c.unicode()]) {
            if (!any)
                out += QLatin1Char('%');
            any = true;
            continue;
        }
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
        literal = true;
        any = false;
    }
    return literal ? out : QString();
}

void registerSqliteFunctions(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.data());
    if (!handle)
        return;
    sqlite3_create_function_v2(handle, "OMK_FOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               omkFold, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "PARAYUVARLA", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, paraYuvarla, nullptr, nullptr, nullptr);
}
