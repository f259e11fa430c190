#pragma once
#include <optional>
#include <QString>

// Secrets kept in files (the server password in Database.Ini): libsodium secretbox with a
// key file of the user's own, made on first use with mode 0600. The key file is
// $OMK_SECRET_KEY_FILE, else $XDG_CONFIG_HOME/OMK2008/secret.key (~/.config/...).
namespace Secrets {

QString keyFilePath();
bool isProtected(const QString &stored); // has our "SB1:" prefix
QString protect(const QString &plain);   // "SB1:" + base64(nonce | box)
// The plain text of a protected value; nullopt when it is not ours or does not open.
std::optional<QString> unprotect(const QString &stored);

// Secrets that every workstation of a company reads (a password in the shared settings): the
// same secretbox under a key the company keeps, passed as its base64 text.
QString newSharedKey(); // empty when no key can be drawn
bool isSharedKey(const QString &text);
bool isSealed(const QString &stored);                         // has our "SK1:" prefix
QString seal(const QString &sharedKey, const QString &plain); // empty when the key is no key
// The plain text of a sealed value; nullopt when it is not sealed or does not open.
std::optional<QString> unseal(const QString &sharedKey, const QString &stored);

} // namespace Secrets

// Salted password hashes: libsodium crypto_pwhash_str (Argon2id).
namespace PasswordHash {

bool isHash(const QString &stored); // an Argon2id hash string
QString hash(const QString &password);
bool verify(const QString &stored, const QString &password);
// Tests use libsodium's smallest limits so that a hash costs little.
void useMinimalLimits(bool on);

} // namespace PasswordHash
