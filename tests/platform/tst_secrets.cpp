/*
 * Checks three kinds of stored secret: values protected with the user's key file, values sealed
 * with a shared key passed by the caller, and password hashes. The path of the key file comes from
 * an environment variable, which init() points into a new temporary folder before each test, so a
 * test starts without a key and the first protect() makes one. Hashing runs at its lowest cost
 * from initTestCase() on; only limits() turns that off, for one hash. Tests with a _data partner
 * run once for each row it adds.
 */
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

class TstSecrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void keyFilePath();
    void roundTrip_data();
    void roundTrip();
    void sameTextGivesNewValue();
    void rejected_data();
    void rejected();
    void otherKeyDoesNotOpen();
    void keyFileMadeOnceOwnerOnly();
    void unprotectMakesNoKey();
    void sealedWithASharedKey();
    void sealedRefused_data();
    void sealedRefused();

    void hashVerify_data();
    void hashVerify();
    void isHash_data();
    void isHash();
    void limits();

private:
    // Replaced in init(); dropping the old object deletes the previous test's folder with its key
    // file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_keyFile;
};

void TstSecrets::initTestCase()
{
    // The setting outlasts this call, so hashes made in later tests are cheap too.
    PasswordHash::useMinimalLimits(true);
}

void TstSecrets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A folder that does not exist yet, so that its making is tested too.
    m_keyFile = m_dir->filePath(u"conf/secret.key"_s);
    // Set again for each test because keyFilePath(), otherKeyDoesNotOpen() and
    // sealedWithASharedKey() unset or redirect it.
    qputenv("OMK_SECRET_KEY_FILE", m_keyFile.toLocal8Bit());
}

void TstSecrets::keyFilePath()
{
    QCOMPARE(Secrets::keyFilePath(), m_keyFile);
    // The variables are taken away one by one to show the order of precedence: the explicit key
    // file first, then XDG_CONFIG_HOME, then .config in the home folder.
    qunsetenv("OMK_SECRET_KEY_FILE");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    QCOMPARE(Secrets::keyFilePath(), u"/tmp/xdg-test/OMK2008/secret.key"_s);
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Secrets::keyFilePath(), QDir::homePath() + u"/.config/OMK2008/secret.key"_s);
}

void TstSecrets::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    // Empty text still gets a prefixed value, and opening it gives an engaged optional that holds
    // an empty string, not nullopt.
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << u"sa"_s;
    QTest::newRow("turkish") << u"Şifre ğüşıöç İĞÜŞÖÇ 123"_s;
    QTest::newRow("long") << QString(5000, QChar(u'ı'));
}

void TstSecrets::roundTrip()
{
    QFETCH(QString, plain);
    const QString stored = Secrets::protect(plain);
    QVERIFY(stored.startsWith("SB1:"_L1));
    QVERIFY(Secrets::isProtected(stored));
    const auto back = Secrets::unprotect(stored);
    QVERIFY(back.has_value());
    QCOMPARE(*back, plain);
}

void TstSecrets::sameTextGivesNewValue()
{
    // A fresh nonce each time: equal passwords must not show as equal values.
    const QString a = Secrets::protect(u"parola"_s);
    const QString b = Secrets::protect(u"parola"_s);
    QVERIFY(a != b);
    QCOMPARE(Secrets::unprotect(b), std::optional<QString>(u"parola"_s));
}

// Values that must not open, made from a good one by the named damage. The good value is
// made in the test itself so that it is sealed with the key the test uses.
static QString damaged(const QString &good, const QString &damage)
{
    // The first four characters are the prefix "SB1:"; the rest is base64 of the raw bytes that
    // the cases below cut or change.
    const QByteArray box = QByteArray::fromBase64(good.mid(4).toLatin1());
    const auto sealed = [](const QByteArray &bytes) {
        return u"SB1:"_s + QString::fromLatin1(bytes.toBase64());
    };
    if (damage == "lower-case prefix"_L1)
        return u"sb1:"_s + good.mid(4);
    if (damage == "prefix only"_L1)
        return u"SB1:"_s;
    if (damage == "not base64"_L1)
        return u"SB1:%%%%not*base64"_s;
    if (damage == "shorter than nonce and tag"_L1)
        return sealed(box.left(30));
    if (damage == "last byte cut"_L1)
        return sealed(box.chopped(1));
    if (damage.startsWith("byte "_L1)) {
        const int at = damage.mid(5).toInt();
        QByteArray tampered = box;
        // A negative position counts from the end: "byte -1" gives at = -1 and so index size - 1,
        // the last byte, while "byte 30" is index 30. XOR with 1 flips one bit, so the byte is
        // sure to differ.
        tampered[at < 0 ? box.size() + at : at] ^= char(0x01);
        return sealed(tampered);
    }
    // Reached only when no branch knows the name, so a new row in rejected_data() needs its own
    // branch above.
    return {};
}

void TstSecrets::rejected_data()
{
    QTest::addColumn<QString>("damage");
    for (const char *damage :
         {"lower-case prefix", "prefix only", "not base64", "shorter than nonce and tag",
          "last byte cut", "byte 0", "byte 30", "byte -1"})
        QTest::newRow(damage) << QString::fromLatin1(damage);
}

void TstSecrets::rejected()
{
    QFETCH(QString, damage);
    const QString good = Secrets::protect(u"gizli parola"_s);
    // The undamaged value must open first, otherwise a missing or wrong key could pass for a
    // detected damage.
    QVERIFY(Secrets::unprotect(good).has_value());
    // Text without the prefix is refused, not handed back as if it were an old plain value.
    QCOMPARE(Secrets::unprotect(u"gizli parola"_s), std::nullopt);
    QCOMPARE(Secrets::unprotect(damaged(good, damage)), std::nullopt);
}

void TstSecrets::otherKeyDoesNotOpen()
{
    const QString stored = Secrets::protect(u"parola"_s);
    QTemporaryDir other;
    // The new path counts from the next call on; a key remembered from the first path would
    // wrongly open the value below.
    qputenv("OMK_SECRET_KEY_FILE", other.filePath(u"secret.key"_s).toLocal8Bit());
    Secrets::protect(u"x"_s); // makes the other user's key
    QCOMPARE(Secrets::unprotect(stored), std::nullopt);
}

void TstSecrets::keyFileMadeOnceOwnerOnly()
{
    QVERIFY(!QFileInfo::exists(m_keyFile));
    const QString first = Secrets::protect(u"bir"_s);
    QVERIFY(QFileInfo::exists(m_keyFile));

    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Owner, group and others; the "user" bits only repeat the owner's for our own files.
    const auto everyone = owner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask drops the "user" bits, which Qt may report besides the owner's and which would
    // break the exact comparison.
    QCOMPARE(QFile::permissions(m_keyFile) & everyone, owner);
    // The folder also needs the owner's execute bit, without which the key file inside could not
    // be reached.
    QCOMPARE(QFile::permissions(QFileInfo(m_keyFile).absolutePath()) & everyone,
             owner | QFileDevice::ExeOwner);

    QFile f(m_keyFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray key = f.readAll();
    // Closed so that the second open below reads from the start of the file as it is then.
    f.close();
    QCOMPARE(key.size(), 32);

    // Later calls use the same key: the first value still opens, the file is unchanged.
    const QString second = Secrets::protect(u"iki"_s);
    QCOMPARE(Secrets::unprotect(first), std::optional<QString>(u"bir"_s));
    QCOMPARE(Secrets::unprotect(second), std::optional<QString>(u"iki"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), key);
    f.close();

    // A key file that others could read is made owner-only again when it is used.
    QVERIFY(
        QFile::setPermissions(m_keyFile, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(Secrets::unprotect(first), std::optional<QString>(u"bir"_s));
    QCOMPARE(QFile::permissions(m_keyFile) & everyone, owner);
}

void TstSecrets::unprotectMakesNoKey()
{
    const QString stored = Secrets::protect(u"parola"_s);
    // With the key gone the value cannot be opened, and a new key would not help, so unprotect()
    // must fail without writing one.
    QVERIFY(QFile::remove(m_keyFile));
    QCOMPARE(Secrets::unprotect(stored), std::nullopt);
    QVERIFY(!QFileInfo::exists(m_keyFile));
}

// A shared key (the company's) seals without the user's key file: another user's program,
// with another key file, opens it with the same key.
void TstSecrets::sealedWithASharedKey()
{
    const QString key = Secrets::newSharedKey();
    QVERIFY(Secrets::isSharedKey(key));
    QVERIFY(Secrets::newSharedKey() != key);
    const QString sealed = Secrets::seal(key, u"Şifre ğüşıöç 42"_s);
    QVERIFY(Secrets::isSealed(sealed));
    QVERIFY(!Secrets::isProtected(sealed));
    QVERIFY(Secrets::seal(key, u"Şifre ğüşıöç 42"_s) != sealed); // a fresh nonce each time
    // Neither making a shared key nor sealing with it may create the user's key file.
    QVERIFY(!QFileInfo::exists(m_keyFile));
    qputenv("OMK_SECRET_KEY_FILE", m_dir->filePath(u"other/secret.key"_s).toLocal8Bit());
    QCOMPARE(Secrets::unseal(key, sealed), std::optional<QString>(u"Şifre ğüşıöç 42"_s));
    // Sealed empty text comes back as an engaged optional, which keeps it apart from the nullopt
    // of a failure.
    QCOMPARE(Secrets::unseal(key, Secrets::seal(key, QString())), std::optional<QString>(u""_s));
    // A text that is no key seals nothing.
    QCOMPARE(Secrets::seal(QString(), u"x"_s), QString());
    // seal() reports an unusable key by an empty string, whereas unseal() uses nullopt.
    QCOMPARE(Secrets::seal(key.left(20), u"x"_s), QString());
}

// Whole values can be built here, unlike in rejected_data(), because seal() takes its key as an
// argument and does not depend on the key file that init() changes before each row.
void TstSecrets::sealedRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    const QString key = Secrets::newSharedKey();
    const QString good = Secrets::seal(key, u"gizli"_s);
    QByteArray box = QByteArray::fromBase64(good.mid(4).toLatin1());
    box[30] = char(box.at(30) ^ 0x01);
    QTest::newRow("another company's key") << Secrets::newSharedKey() << good;
    QTest::newRow("no key") << QString() << good;
    QTest::newRow("a key cut short") << key.left(40) << good;
    QTest::newRow("a byte changed") << key << u"SK1:"_s + QString::fromLatin1(box.toBase64());
    QTest::newRow("prefix only") << key << u"SK1:"_s;
    QTest::newRow("plain text") << key << u"gizli"_s;
    // The sealed bytes and the key are right and only the prefix is exchanged, so the prefix alone
    // must cause the refusal.
    QTest::newRow("the user's own form") << key << u"SB1:"_s + good.mid(4);
}

void TstSecrets::sealedRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QCOMPARE(Secrets::unseal(key, stored), std::nullopt);
}

void TstSecrets::hashVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("ok");

    const QString turkish = u"Şişli-Ğüçö İı"_s;
    QTest::newRow("same") << u"parola"_s << u"parola"_s << true;
    QTest::newRow("wrong") << u"parola"_s << u"parolA"_s << false;
    QTest::newRow("empty attempt") << u"parola"_s << QString() << false;
    QTest::newRow("turkish") << turkish << turkish << true;
    QTest::newRow("dotted and dotless i differ") << u"şifreİ"_s << u"şifreI"_s << false;
    QTest::newRow("i and ı differ") << u"kılıç"_s << u"kiliç"_s << false;
    // The same letters typed as base letter plus combining mark still match.
    QTest::newRow("decomposed letters") << u"Şİğ"_s << u"S\u0327I\u0307g\u0306"_s << true;
}

// Both texts must be brought to one Unicode form before hashing: in the last row "Şİğ" is three
// code units and the attempt six, yet they match. That step must not fold case or dots, since İ
// and I, or ı and i, have to stay different.
void TstSecrets::hashVerify()
{
    QFETCH(QString, password);
    QFETCH(QString, attempt);
    QFETCH(bool, ok);
    const QString stored = PasswordHash::hash(password);
    QVERIFY(PasswordHash::isHash(stored));
    // The right password is tried first, so that an expected false below is due to the attempt and
    // not to an unusable hash.
    QVERIFY(PasswordHash::verify(stored, password));
    QCOMPARE(PasswordHash::verify(stored, attempt), ok);
    // Salted: the same password never gives the same text twice.
    QVERIFY(PasswordHash::hash(password) != stored);
}

void TstSecrets::isHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hash");
    QTest::newRow("plain password") << u"1234"_s << false;
    QTest::newRow("empty") << QString() << false;
    // Differs from the next row only in the variant name, which therefore decides the answer.
    QTest::newRow("argon2i") << u"$argon2i$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"_s << false;
    QTest::newRow("argon2id") << u"$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"_s << true;
    QTest::newRow("protected value") << u"SB1:AAAAAAAA"_s << false;
}

void TstSecrets::isHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, hash);
    // Only the form of the text is judged here; the argon2id row is not verified against any
    // password.
    QCOMPARE(PasswordHash::isHash(stored), hash);
    // A value that is no hash of ours never verifies, whatever is typed.
    if (!hash)
        QVERIFY(!PasswordHash::verify(stored, stored));
}

void TstSecrets::limits()
{
    // In the encoded text m is the memory in KiB and t the number of passes: 8 KiB and one pass
    // here, 65536 KiB (64 MiB) and two passes at the normal limits.
    QVERIFY(PasswordHash::hash(u"x"_s).startsWith("$argon2id$v=19$m=8,t=1,"_L1));
    PasswordHash::useMinimalLimits(false);
    const QString normal = PasswordHash::hash(u"x"_s);
    // Switched back before the checks, because a failing QVERIFY returns at once and would leave
    // the costly limits on.
    PasswordHash::useMinimalLimits(true);
    QVERIFY(normal.startsWith("$argon2id$v=19$m=65536,t=2,"_L1));
    // Verified while the minimal limits are on again: the cost is taken from the stored text, so
    // hashes made under other limits stay valid.
    QVERIFY(PasswordHash::verify(normal, u"x"_s));
}

// Runs on a QCoreApplication, so no display is needed. The include after it brings in the moc
// output that Q_OBJECT requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
