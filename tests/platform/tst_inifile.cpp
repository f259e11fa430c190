/*
 * Drives IniFile against real files and compares the saved file byte for byte, so layout, line
 * ends, spelling and encoding count as much as the values. A test writes its starting bytes with
 * writeBytes(), loads them into an IniFile, looks up, sets or removes keys in memory, and calls
 * save() before readBytes() fetches the result. The files live in the temporary folder that init()
 * makes anew, so no test sees another's files. A missing file is a valid start and loads as empty.
 */
#include "text/IniFile.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A failed open ends only this helper, because QVERIFY2 returns from the function it stands in;
// the test is then marked failed while its caller runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opened without QIODevice::Text, so \r\n and \n reach the disk exactly as given. The
    // destructor closes the file, so the bytes are complete when the helper returns.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The marker returned on a failed open keeps an unreadable or missing file apart from an empty
// one, which gives an empty array.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

} // namespace

class TstIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void setValueKeepsLayout_data();
    void setValueKeepsLayout();
    void lookup_data();
    void lookup();
    void removeKeyKeepsTheRest();
    void sectionsAndKeysKeepSpelling();
    void windows1254FileIsRewrittenAsUtf8();
    void bomIsDroppedAndNotWritten();
    void turkishNamesRoundTrip();
    void missingFileAndErrors();

private:
    // Holds the folder of the running test. Replacing the pointer destroys the previous
    // QTemporaryDir, which deletes its folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds a path inside the folder and creates nothing, so it needs the folder init()
    // made.
    QString file(const QString &name) const { return m_dir->filePath(name); }
};

// Qt Test calls this before each test function and each data row, so a Database.Ini saved by one
// row is gone when the next row starts.
void TstIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row holds the whole file before and after one setValue(). Anything changed beyond the one
// key shows as a difference in bytes.
void TstIniFile::setValueKeepsLayout_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The start of the first rows: mixed case names, blanks around one = but not the other, a
    // blank line between sections and CRLF ends. Each is something a careless rewrite would lose.
    const QByteArray crlf = "; settings\r\n"
                            "\r\n"
                            "[Database]\r\n"
                            "SQL Server 2000 = 0\r\n"
                            "Other=x\r\n"
                            "\r\n"
                            "[SQL Server Params]\r\n"
                            "Server Name=srv\r\n";
    // clang-format off
    QTest::newRow("same value: file unchanged") << crlf << "DATABASE" << "sql server 2000" << "0" << crlf;
    // Section and key are asked in another case, yet the file keeps "SQL Server 2000 = " as it
    // was; only the 0 behind it becomes 1.
    QTest::newRow("existing key replaced in place, spelling and spacing kept") << crlf << "database" << "SQL SERVER 2000" << "1" << QByteArray("; settings\r\n\r\n[Database]\r\nSQL Server 2000 = 1\r\nOther=x\r\n\r\n" "[SQL Server Params]\r\nServer Name=srv\r\n");
    // The new line goes between Other=x and the blank line, so the blank line still parts the
    // sections. It gets no blanks around its =, though a neighbour has them.
    QTest::newRow("new key after the last key, before blank lines, CRLF kept") << crlf << "Database" << "Yeni" << "v" << QByteArray("; settings\r\n\r\n[Database]\r\nSQL Server 2000 = 0\r\nOther=x\r\nYeni=v\r\n\r\n" "[SQL Server Params]\r\nServer Name=srv\r\n");
    QTest::newRow("new key in the last section") << crlf << "sql server params" << "Login Name" << "sa" << QByteArray("; settings\r\n\r\n[Database]\r\nSQL Server 2000 = 0\r\nOther=x\r\n\r\n" "[SQL Server Params]\r\nServer Name=srv\r\nLogin Name=sa\r\n");
    // A new section is set off by a blank line ahead of its header, and an empty value is written
    // as the key with its = and nothing behind.
    QTest::newRow("new section at the end") << crlf << "Rapor Tasarim" << "Raporda Standart Unvan2" << "" << crlf + "\r\n[Rapor Tasarim]\r\nRaporda Standart Unvan2=\r\n";
    // The place for a new key is after the last key, a=1, and not just before the next header;
    // otherwise c=3 would part "; about B" from [B].
    QTest::newRow("comment above the next section stays with it") << QByteArray("[A]\na=1\n; about B\n[B]\nb=1\n") << "a" << "c" << "3" << QByteArray("[A]\na=1\nc=3\n; about B\n[B]\nb=1\n");
    // With no key to follow, the header itself is the place, so the blank line and the comment
    // move down below k=v.
    QTest::newRow("section without keys gets the key right under its header") << QByteArray("[A]\n\n; none yet\n[B]\n") << "A" << "k" << "v" << QByteArray("[A]\nk=v\n\n; none yet\n[B]\n");
    // With no bytes to write the file is not created at all, so there is no line end to copy: \n
    // is used, and the first header gets no blank line above it.
    QTest::newRow("empty file") << QByteArray() << "OMK" << "Veri Tabanı Dosyası" << "DB\\SARVONA.MDB" << u"[OMK]\nVeri Tabanı Dosyası=DB\\SARVONA.MDB\n"_s.toUtf8();
    // Replacing a value leaves the end of the file alone: "a=1" without a line end becomes "a=2"
    // without one.
    QTest::newRow("missing final line end stays missing") << QByteArray("[A]\r\na=1") << "A" << "a" << "2" << QByteArray("[A]\r\na=2");
    // The line ;a=old is no key, so a counts as new and goes after k=1, the last real key, ahead
    // of the comment.
    QTest::newRow("comment that looks like a key is not replaced") << QByteArray("[A]\nk=1\n;a=old\n") << "A" << "a" << "new" << QByteArray("[A]\nk=1\na=new\n;a=old\n");
    // clang-format on
}

void TstIniFile::setValueKeepsLayout()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString path = file(u"Database.Ini"_s);
    // Empty bytes are not written, so load() meets a missing file and must still succeed.
    if (!before.isEmpty())
        writeBytes(path, before);
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue(section, key, value);
    QCOMPARE(ini.value(section, key, u"<none>"_s), value);
    QVERIFY(ini.save());
    QCOMPARE(readBytes(path), after);
}

// The rows look into the one file that lookup() writes. Where found is false the expected value is
// "<def>", the default that lookup() passes.
void TstIniFile::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("exact") << "Database"
                           << "SQL Server 2000" << true << "1";
    QTest::newRow("other case") << "DATABASE"
                                << "sql server 2000" << true << "1";
    QTest::newRow("names trimmed") << " database "
                                   << " SQL Server 2000" << true << "1";
    // The file has blanks around the header's name, the key and the value; "  Server Name =   my
    // server  " must give "my server".
    QTest::newRow("value trimmed, spaces inside kept") << "Params"
                                                       << "Server Name" << true << "my server";
    // Only the first = parts key from value, and a semicolon inside a value starts no comment:
    // Conn=a=b;c=d gives "a=b;c=d".
    QTest::newRow("value keeps further =") << "Params"
                                           << "Conn" << true << "a=b;c=d";
    // A key with nothing behind its = is found and gives an empty text, not the default.
    QTest::newRow("empty value") << "Params"
                                 << "Password" << true << "";
    // The file has dup=first and DUP=second. They are one key, as case does not count, and the
    // upper line answers.
    QTest::newRow("first duplicate wins") << "Params"
                                          << "dup" << true << "first";
    QTest::newRow("key of another section") << "Database"
                                            << "Conn" << false << "<def>";
    QTest::newRow("comment is no key") << "Params"
                                       << ";Hidden" << false << "<def>";
    QTest::newRow("missing section") << "Nowhere"
                                     << "Conn" << false << "<def>";
    QTest::newRow("turkish key, default upper case") << "omk"
                                                     << "VERI TABANI DOSYASI" << true << "x.mdb";
    QTest::newRow("plain i finds a dotless one") << "omk"
                                                 << "veri tabani dosyasi" << true << "x.mdb";
}

void TstIniFile::lookup()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const QString path = file(u"a.ini"_s);
    writeBytes(path, u"[Database]\n"
                     "SQL Server 2000=1\n"
                     "  [ Params ]  \n"
                     "  Server Name =   my server  \n"
                     "Conn=a=b;c=d\n"
                     "Password=\n"
                     ";Hidden=1\n"
                     "dup=first\n"
                     "DUP=second\n"
                     "[OMK]\n"
                     "Veri Tabanı Dosyası=x.mdb\n"_s.toUtf8());
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.contains(section, key), found);
    QCOMPARE(ini.value(section, key, u"<def>"_s), value);
}

// One call takes out both a=1 and A=3, which are the same key, while b, the comments, the blank
// line and the a of [B] stay.
void TstIniFile::removeKeyKeepsTheRest()
{
    const QString path = file(u"r.ini"_s);
    writeBytes(path, "; top\n[A]\na=1\nb=2\nA=3\n\n[B]\na=9\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(ini.removeKey(u"a"_s, u"A"_s));
    QVERIFY(!ini.contains(u"A"_s, u"a"_s));
    // False means there was nothing to remove, which also shows that the first call left no
    // duplicate behind.
    QVERIFY(!ini.removeKey(u"A"_s, u"a"_s));
    QCOMPARE(ini.value(u"B"_s, u"a"_s), u"9"_s);
    QVERIFY(ini.save());
    QCOMPARE(readBytes(path), QByteArray("; top\n[A]\nb=2\n\n[B]\na=9\n"));
}

// [Genel Tanimlar] and [GENEL TANIMLAR] are one section, listed once in its first spelling. Its
// keys are gathered from both places in file order, and a repeated key appears once, also in its
// first spelling.
void TstIniFile::sectionsAndKeysKeepSpelling()
{
    const QString path = file(u"s.ini"_s);
    writeBytes(path, "[Genel Tanimlar]\nKod Uzunlugu=3\n;x=1\nkod uzunlugu=4\nTarih=\n"
                     "[Sistem]\n[GENEL TANIMLAR]\nSon=1\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.sections(), (QStringList{"Genel Tanimlar", "Sistem"}));
    QCOMPARE(ini.keys(u"genel tanimlar"_s), (QStringList{"Kod Uzunlugu", "Tarih", "Son"}));
    // An existing section without keys and an unknown one both give an empty list, so keys() alone
    // cannot tell them apart.
    QCOMPARE(ini.keys(u"Sistem"_s), QStringList());
    QCOMPARE(ini.keys(u"Yok"_s), QStringList());
}

void TstIniFile::windows1254FileIsRewrittenAsUtf8()
{
    const QString path = file(u"Database.Ini"_s);
    // "[OMK]" / "Veri Tabanı Dosyası=DB\ŞİRKET.MDB" in Windows-1254.
    writeBytes(path, "[OMK]\r\nVeri Taban\xFD Dosyas\xFD=DB\\\xDE\xDDRKET.MDB\r\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.value(u"omk"_s, u"Veri Tabanı Dosyası"_s), u"DB\\ŞİRKET.MDB"_s);
    ini.setValue(u"OMK"_s, u"Şube"_s, u"01"_s);
    QVERIFY(ini.save());
    // Lines nobody touched change their bytes too: the ı of Tabanı was the single byte FD and is
    // now C4 B1. The CRLF ends stay, and the new line takes them over.
    QCOMPARE(readBytes(path),
             u"[OMK]\r\nVeri Tabanı Dosyası=DB\\ŞİRKET.MDB\r\nŞube=01\r\n"_s.toUtf8());
}

void TstIniFile::bomIsDroppedAndNotWritten()
{
    const QString path = file(u"bom.ini"_s);
    // A hex escape in C++ takes in each hex digit that follows it, so the characters after these
    // escapes matter; here they are [, l, = or another escape.
    writeBytes(path, "\xEF\xBB\xBF[Sistem]\nIni Config e Aktar\xC4\xB1ld\xC4\xB1=0\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    // Were the mark left on the first line, the header would not start with [ and Sistem would not
    // be found.
    QCOMPARE(ini.sections(), QStringList{u"Sistem"_s});
    ini.setValue(u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s);
    QVERIFY(ini.save());
    QCOMPARE(readBytes(path), u"[Sistem]\nIni Config e Aktarıldı=1\n"_s.toUtf8());
}

void TstIniFile::turkishNamesRoundTrip()
{
    // Neither folder of this path exists yet, and load() still succeeds, as for any missing file.
    const QString path = file(u"Yeni Klasör/Alt/Database.Ini"_s);
    const QString section = u"Entegrasyon Şube Ğİ"_s;
    const QString key = u"Veri Tabanı Dosyası"_s;
    const QString value = u"DB\\ÇĞİÖŞÜ çğıöşü.MDB"_s;
    {
        IniFile ini(path);
        QVERIFY(ini.load());
        ini.setValue(section, key, value);
        ini.setValue(u"OMK"_s, key, u"a"_s);
        QVERIFY(ini.save()); // makes both missing folders
    }
    // A second object reads the names back from disk, so nothing the first one held in memory can
    // answer.
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.sections(), (QStringList{section, u"OMK"_s}));
    QCOMPARE(ini.keys(section), QStringList{key});
    // The section is asked in lower case, so case must be ignored for the Turkish letters as well.
    QCOMPARE(ini.value(section.toLower(), key), value);
    QCOMPARE(ini.value(u"OMK"_s, key), u"a"_s);
}

void TstIniFile::missingFileAndErrors()
{
    IniFile missing(file(u"none.ini"_s));
    QVERIFY(missing.load());
    QCOMPARE(missing.sections(), QStringList());
    QCOMPARE(missing.value(u"A"_s, u"b"_s, u"d"_s), u"d"_s);

    // A folder where the file should be cannot be read, and a file where a folder should be
    // cannot be written under.
    IniFile folder(m_dir->path());
    QVERIFY(!folder.load());
    writeBytes(file(u"plain"_s), "x");
    IniFile blocked(file(u"plain/sub.ini"_s));
    // setValue() needs no load() before it; the value waits in memory, and only save() meets the
    // blocked path.
    blocked.setValue(u"A"_s, u"b"_s, u"c"_s);
    QVERIFY(!blocked.save());
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
