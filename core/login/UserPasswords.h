#pragma once
#include <QString>

class SqlConnection;

// The passwords of USER.SIFRESI: Argon2id hashes. An empty SIFRESI takes an empty password;
// a plain value left by an old database is compared as it stands, once, and then replaced by
// its hash.
namespace UserPasswords {

bool matches(const QString &stored, const QString &entered);
// A stored value that is neither empty nor a hash.
bool isPlain(const QString &stored);
// Writes the hash of `password` into the user's row (an empty password stores empty);
// throws DbError, also when the hash cannot be made.
void store(SqlConnection &connection, const QString &userCode, const QString &password);

} // namespace UserPasswords
