#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "secrets/Secrets.h"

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

    void hashVerify_data();
    void hashVerify();
    void isHash_data();
    void isHash();
    void limits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_keyFile;
};

void TstSecrets::initTestCase()
{
    PasswordHash::useMinimalLimits(true);
}

void TstSecrets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A folder that does not exist yet, so that its making is tested too.
    m_keyFile = m_dir->filePath(QStringLiteral("conf/secret.key"));
    qputenv("OMK_SECRET_KEY_FILE", m_keyFile.toLocal8Bit());
}

void TstSecrets::keyFilePath()
{
    QCOMPARE(Secrets::keyFilePath(), m_keyFile);
    qunsetenv("OMK_SECRET_KEY_FILE");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    QCOMPARE(Secrets::keyFilePath(), QStringLiteral("/tmp/xdg-test/OMK2008/secret.key"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Secrets::keyFilePath(), QDir::homePath() + QStringLiteral("/.config/OMK2008/secret.key"));
}

void TstSecrets::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("sa");
    QTest::newRow("turkish") << QStringLiteral("Şifre ğüşıöç İĞÜŞÖÇ 123");
    QTest::newRow("long") << QString(5000, QChar(u'ı'));
}

void TstSecrets::roundTrip()
{
    QFETCH(QString, plain);
    const QString stored = Secrets::protect(plain);
    QVERIFY(stored.startsWith(QLatin1String("SB1:")));
    QVERIFY(Secrets::isProtected(stored));
    const auto back = Secrets::unprotect(stored);
    QVERIFY(back.has_value());
    QCOMPARE(*back, plain);
}

void TstSecrets::sameTextGivesNewValue()
{
    // A fresh nonce each time: equal passwords must not show as equal values.
    const QString a = Secrets::protect(QStringLiteral("parola"));
    const QString b = Secrets::protect(QStringLiteral("parola"));
    QVERIFY(a != b);
    QCOMPARE(Secrets::unprotect(b), std::optional<QString>(QStringLiteral("parola")));
}

// Values that must not open, made from a good one by the named damage. The good value is
// made in the test itself so that it is sealed with the key the test uses.
static QString damaged(const QString &good, const QString &damage)
{
    const QByteArray box = QByteArray::fromBase64(good.mid(4).toLatin1());
    const auto sealed = [](const QByteArray &bytes) {
        return QStringLiteral("SB1:") + QString::fromLatin1(bytes.toBase64());
    };
    if (damage == QLatin1String("lower-case prefix"))
        return QStringLiteral("sb1:") + good.mid(4);
    if (damage == QLatin1String("prefix only"))
        return QStringLiteral("SB1:");
    if (damage == QLatin1String("not base64"))
        return QStringLiteral("SB1:%%%%not*base64");
    if (damage == QLatin1String("shorter than nonce and tag"))
        return sealed(box.left(30));
    if (damage == QLatin1String("last byte cut"))
        return sealed(box.chopped(1));
    if (damage.startsWith(QLatin1String("byte "))) {
        const int at = damage.mid(5).toInt();
        QByteArray tampered = box;
        tampered[at < 0 ? box.size() + at : at] ^= char(0x01);
        return sealed(tampered);
    }
    return {};
}

void TstSecrets::rejected_data()
{
    QTest::addColumn<QString>("damage");
    for (const char *damage : {"lower-case prefix", "prefix only", "not base64",
                               "shorter than nonce and tag", "last byte cut",
                               "byte 0", "byte 30", "byte -1"})
        QTest::newRow(damage) << QString::fromLatin1(damage);
}

void TstSecrets::rejected()
{
    QFETCH(QString, damage);
    const QString good = Secrets::protect(QStringLiteral("gizli parola"));
    QVERIFY(Secrets::unprotect(good).has_value());
    QCOMPARE(Secrets::unprotect(QStringLiteral("gizli parola")), std::nullopt);
    QCOMPARE(Secrets::unprotect(damaged(good, damage)), std::nullopt);
}

void TstSecrets::otherKeyDoesNotOpen()
{
    const QString stored = Secrets::protect(QStringLiteral("parola"));
    QTemporaryDir other;
    qputenv("OMK_SECRET_KEY_FILE", other.filePath(QStringLiteral("secret.key")).toLocal8Bit());
    Secrets::protect(QStringLiteral("x")); // makes the other user's key
    QCOMPARE(Secrets::unprotect(stored), std::nullopt);
}

void TstSecrets::keyFileMadeOnceOwnerOnly()
{
    QVERIFY(!QFileInfo::exists(m_keyFile));
    const QString first = Secrets::protect(QStringLiteral("bir"));
    QVERIFY(QFileInfo::exists(m_keyFile));

    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Owner, group and others; the "user" bits only repeat the owner's for our own files.
    const auto everyone = owner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(m_keyFile) & everyone, owner);
    QCOMPARE(QFile::permissions(QFileInfo(m_keyFile).absolutePath()) & everyone,
             owner | QFileDevice::ExeOwner);

    QFile f(m_keyFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray key = f.readAll();
    f.close();
    QCOMPARE(key.size(), 32);

    // Later calls use the same key: the first value still opens, the file is unchanged.
    const QString second = Secrets::protect(QStringLiteral("iki"));
    QCOMPARE(Secrets::unprotect(first), std::optional<QString>(QStringLiteral("bir")));
    QCOMPARE(Secrets::unprotect(second), std::optional<QString>(QStringLiteral("iki")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), key);
    f.close();

    // A key file that others could read is made owner-only again when it is used.
    QVERIFY(QFile::setPermissions(m_keyFile, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(Secrets::unprotect(first), std::optional<QString>(QStringLiteral("bir")));
    QCOMPARE(QFile::permissions(m_keyFile) & everyone, owner);
}

void TstSecrets::unprotectMakesNoKey()
{
    const QString stored = Secrets::protect(QStringLiteral("parola"));
    QVERIFY(QFile::remove(m_keyFile));
    QCOMPARE(Secrets::unprotect(stored), std::nullopt);
    QVERIFY(!QFileInfo::exists(m_keyFile));
}

void TstSecrets::hashVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("ok");

    const QString turkish = QStringLiteral("Şişli-Ğüçö İı");
    QTest::newRow("same") << QStringLiteral("parola") << QStringLiteral("parola") << true;
    QTest::newRow("wrong") << QStringLiteral("parola") << QStringLiteral("parolA") << false;
    QTest::newRow("empty attempt") << QStringLiteral("parola") << QString() << false;
    QTest::newRow("turkish") << turkish << turkish << true;
    QTest::newRow("dotted and dotless i differ")
        << QStringLiteral("şifreİ") << QStringLiteral("şifreI") << false;
    QTest::newRow("i and ı differ") << QStringLiteral("kılıç") << QStringLiteral("kiliç") << false;
    // The same letters typed as base letter plus combining mark still match.
    QTest::newRow("decomposed letters")
        << QStringLiteral("Şİğ") << QStringLiteral("S\u0327I\u0307g\u0306") << true;
}

void TstSecrets::hashVerify()
{
    QFETCH(QString, password);
    QFETCH(QString, attempt);
    QFETCH(bool, ok);
    const QString stored = PasswordHash::hash(password);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, password));
    QCOMPARE(PasswordHash::verify(stored, attempt), ok);
    // Salted: the same password never gives the same text twice.
    QVERIFY(PasswordHash::hash(password) != stored);
}

void TstSecrets::isHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hash");
    QTest::newRow("plain password") << QStringLiteral("1234") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("argon2i") << QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA") << false;
    QTest::newRow("argon2id") << QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA") << true;
    QTest::newRow("protected value") << QStringLiteral("SB1:AAAAAAAA") << false;
}

void TstSecrets::isHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, hash);
    QCOMPARE(PasswordHash::isHash(stored), hash);
    // A value that is no hash of ours never verifies, whatever is typed.
    if (!hash)
        QVERIFY(!PasswordHash::verify(stored, stored));
}

void TstSecrets::limits()
{
    QVERIFY(PasswordHash::hash(QStringLiteral("x")).startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,")));
    PasswordHash::useMinimalLimits(false);
    const QString normal = PasswordHash::hash(QStringLiteral("x"));
    PasswordHash::useMinimalLimits(true);
    QVERIFY(normal.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,")));
    QVERIFY(PasswordHash::verify(normal, QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
