/*
 * Compares and stores user passwords in three stored forms: empty, hash and plain. A login calls
 * matches first and then isPlain to learn whether store should replace the value.
 */
#include "login/UserPasswords.h"

#include "db/SqlConnection.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace UserPasswords {

bool matches(const QString &stored, const QString &entered)
{
    // Tested before the hash check, so an empty stored value never accepts a typed password.
    if (stored.isEmpty())
        return entered.isEmpty();
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, entered);
    return stored == entered;
}

bool isPlain(const QString &stored)
{
    return !stored.isEmpty() && !PasswordHash::isHash(stored);
}

void store(SqlConnection &connection, const QString &userCode, const QString &password)
{
    // Stays empty for an empty password, which matches() then accepts only with an empty entry.
    QString value;
    if (!password.isEmpty()) {
        value = PasswordHash::hash(password);
        // Never the typed text in its place.
        if (value.isEmpty())
            throw DbError(u"Şifre saklanamadı"_s);
    }
    connection.exec(u"UPDATE [USER] SET SIFRESI = ? WHERE KODU = ?"_s, {value, userCode});
}

} // namespace UserPasswords
