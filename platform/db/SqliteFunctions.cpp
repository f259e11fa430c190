#include "SqliteFunctions.h"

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

void omkFold(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray folded =
        foldForSearch(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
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
