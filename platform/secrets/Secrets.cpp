/*
 * Encrypts short texts for storage and hashes passwords, with libsodium doing the cryptography.
 * Secrets has two pairs over the same sealWith() and openWith(): protect() and unprotect() use a
 * key file belonging to the user, seal() and unseal() a key the caller passes as base64 text. A
 * prefix on the stored value tells which pair made it. PasswordHash stands apart and uses no key.
 * Failures come back as an empty string, nullopt or false, not as exceptions.
 */
#include "Secrets.h"

#include <array>
#include <atomic>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

// The prefixes are part of the stored values; with other ones, values already stored would no
// longer be recognised.
const QString kPrefix = u"SB1:"_s;
const QString kSharedPrefix = u"SK1:"_s;

// Each function that needs libsodium asks here first. sodium_init() gives 0 the first time, 1 when
// already done and a negative number on failure, and the static makes the call happen once even
// with several threads.
bool sodiumReady()
{
    // sodium_init() is safe to call more than once, but once is enough.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder
{
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A directory needs the execute right as well, or its owner could not reach the files in it.
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kGroupOrOther =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool readKey(const QString &path, Key &key)
{
    // A key file that another process is still writing can be short for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // One byte more than a key is asked for, so that a file that is too long shows up. A full
        // key ends the loop, a longer file is given up at once, and a shorter one is tried again
        // every 10 ms, for about 200 ms in all.
        QByteArray bytes = f.read(qint64(key.size()) + 1);
        f.close();
        if (bytes.size() == qsizetype(key.size())) {
            std::copy(bytes.cbegin(), bytes.cend(), key.begin());
            sodium_memzero(bytes.data(), size_t(bytes.size()));
            // A key that others can read is no secret; take their access away.
            if (QFile::permissions(path) & kGroupOrOther)
                QFile::setPermissions(path, kOwnerOnlyFile);
            return true;
        }
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        if (bytes.size() > qsizetype(key.size()))
            break;
        QThread::msleep(10);
    }
    qWarning("Secrets: the key file %s is not a key", qPrintable(path));
    return false;
}

bool makeKey(const QString &path, Key &key)
{
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!dir.mkpath(u"."_s))
            return false;
        // Only a directory made here gets these rights; one that already exists is left as it is.
        QFile::setPermissions(dir.absolutePath(), kOwnerOnlyDir);
    }
    QFile f(path);
    // NewOnly: when two processes race, one makes the key and the other reads it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        return false;
    randombytes_buf(key.data(), key.size());
    // The write may still sit in the file's buffer, so flush() is part of the test. On failure the
    // file is removed, because loadKey() would otherwise take the incomplete file for the user's
    // key from then on.
    const bool ok = f.write(reinterpret_cast<const char *>(key.data()), qint64(key.size())) ==
                        qint64(key.size()) &&
                    f.flush();
    f.close();
    if (!ok)
        f.remove();
    return ok;
}

// The key of this user; made on first use when `create` is set.
bool loadKey(Key &key, bool create)
{
    if (!sodiumReady())
        return false;
    const QString path = Secrets::keyFilePath();
    // An existing key file is never replaced, even when it cannot be read: a new key would not
    // open the values protected under the old one.
    if (QFileInfo::exists(path))
        return readKey(path, key);
    if (!create)
        return false;
    if (makeKey(path, key))
        return true;
    // Another process may have made it in the meantime.
    if (QFileInfo::exists(path))
        return readKey(path, key);
    qWarning("Secrets: cannot make the key file %s", qPrintable(path));
    return false;
}

QByteArray utf8Nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toUtf8();
}

// prefix + base64(nonce | box) of `plain` under `key`.
QString sealWith(const Key &key, const QString &prefix, const QString &plain)
{
    if (!sodiumReady())
        return {};
    QByteArray message = plain.toUtf8();
    // The bytes are nonce, authentication code, then the encrypted text. A text of 5 bytes gives
    // 24 + 16 + 5 = 45 bytes, which are 60 characters of base64 after the prefix.
    QByteArray out(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                       message.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not be used twice under one key, so each call draws a new one. Sealing the same
    // text again therefore gives a different result, and stored values cannot be compared for
    // equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce, key.data());
    sodium_memzero(message.data(), size_t(message.size()));
    return prefix + QString::fromLatin1(out.toBase64());
}

// The plain text of a value sealWith() made under `key`; nullopt when it does not open.
std::optional<QString> openWith(const Key &key, const QString &prefix, const QString &stored)
{
    // The prefix is only cut off here, not checked; unprotect() and unseal() do that before
    // calling.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !sodiumReady())
        return std::nullopt;
    const QByteArray &box = *decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Must come before the subtraction below, which would turn negative for a shorter value.
    // Exactly 40 bytes is valid and opens to an empty text, which is not the same as nullopt.
    if (box.size() < overhead)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    // The authentication code is checked along with the decryption, so a wrong key or a changed
    // byte fails here instead of giving garbled text.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0)
        return std::nullopt;
    QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

// A shared key given as its base64 text; false when the text is no key.
bool sharedKeyOf(const QString &text, Key &key)
{
    // This decoding skips characters that are not base64, such as a line break at the end; what
    // decides is whether 32 bytes come out.
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    const bool ok = bytes.size() == qsizetype(key.size());
    if (ok)
        std::copy(bytes.cbegin(), bytes.cend(), key.begin());
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok;
}

// Read by hash() and set by useMinimalLimits(), possibly on different threads, hence atomic.
std::atomic<bool> minimalLimits{false};

} // namespace

namespace Secrets {

// The variable naming the file itself comes first, then the XDG directory, then ~/.config. Values
// protected under one path's key do not open when another path is in force.
QString keyFilePath()
{
    const QString own = qEnvironmentVariable("OMK_SECRET_KEY_FILE");
    if (!own.isEmpty())
        return own;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + u"/.config"_s;
    return config + u"/OMK2008/secret.key"_s;
}

// Looks at the prefix only; whether the value opens is known after unprotect().
bool isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString protect(const QString &plain)
{
    KeyHolder k;
    if (!loadKey(k.key, true))
        return {};
    return sealWith(k.key, kPrefix, plain);
}

std::optional<QString> unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    KeyHolder k;
    // No key is made here: a fresh one could not open a value that was protected earlier.
    if (!loadKey(k.key, false))
        return std::nullopt;
    return openWith(k.key, kPrefix, stored);
}

// The 32 random bytes become 44 characters of base64, the form that seal(), unseal() and
// isSharedKey() take.
QString newSharedKey()
{
    if (!sodiumReady())
        return {};
    KeyHolder k;
    randombytes_buf(k.key.data(), k.key.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(k.key.data()), qsizetype(k.key.size()))
            .toBase64());
}

bool isSharedKey(const QString &text)
{
    KeyHolder k;
    return sharedKeyOf(text, k.key);
}

bool isSealed(const QString &stored)
{
    return stored.startsWith(kSharedPrefix);
}

QString seal(const QString &sharedKey, const QString &plain)
{
    KeyHolder k;
    if (!sharedKeyOf(sharedKey, k.key))
        return {};
    return sealWith(k.key, kSharedPrefix, plain);
}

std::optional<QString> unseal(const QString &sharedKey, const QString &stored)
{
    KeyHolder k;
    if (!isSealed(stored) || !sharedKeyOf(sharedKey, k.key))
        return std::nullopt;
    return openWith(k.key, kSharedPrefix, stored);
}

} // namespace Secrets

namespace PasswordHash {

bool isHash(const QString &stored)
{
    return stored.startsWith("$argon2id$"_L1);
}

// The result holds the salt and the cost limits along with the hash, so verify() needs nothing
// else. The salt is new on each call, so equal passwords give different strings.
QString hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    const bool minimal = minimalLimits.load();
    const unsigned long long ops =
        minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Turkish letters have two Unicode spellings; hash one of them.
    QByteArray pw = utf8Nfc(password);
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(out, pw.constData(), quint64(pw.size()), ops, mem,
                                         crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0) {
        qWarning("PasswordHash: out of memory while hashing");
        return {};
    }
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &password)
{
    if (!sodiumReady() || !isHash(stored))
        return false;
    const QByteArray str = stored.toLatin1();
    // The limit counts the closing zero byte, so a string of that length or more cannot be one
    // that hash() made.
    if (str.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    // The same normalisation as in hash(): a "ğ" typed as one character and one made of g and a
    // combining breve must both match.
    QByteArray pw = utf8Nfc(password);
    const bool ok =
        crypto_pwhash_str_verify(str.constData(), pw.constData(), quint64(pw.size())) == 0;
    sodium_memzero(pw.data(), size_t(pw.size()));
    return ok;
}

// Holds for the whole process and for later hash() calls. Hashes made under the other setting
// still verify, because verify() takes the limits from the stored string.
void useMinimalLimits(bool on)
{
    minimalLimits.store(on);
}

} // namespace PasswordHash
