/*
 * Checks the conversions between Unicode and two single-byte Turkish code pages, the test for
 * well-formed UTF-8, the choice of encoding for bytes of unknown origin and the splitting of a
 * file into lines. Where a test has a _data function, Qt Test calls that first to fill a table,
 * then runs the test once for each row, which fetches its columns by name and type. Tests that
 * cover both code pages carry the page as a column and go through the encode and decode helpers,
 * so one body serves both. The file tests go through the disk in a temporary folder of their own.
 */
#include "text/TextCodecs.h"
#include "text/TextFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

enum class CodePage { Windows1254, Cp857 };

QString decode(CodePage page, const QByteArray &bytes)
{
    return page == CodePage::Cp857 ? TextCodecs::fromCp857(bytes)
                                   : TextCodecs::fromWindows1254(bytes);
}

// The '?' default serves tests whose text fits the page; those about replacement pass their own
// character.
QByteArray encode(CodePage page, const QString &text, char replacement = '?')
{
    return page == CodePage::Cp857 ? TextCodecs::toCp857(text, replacement)
                                   : TextCodecs::toWindows1254(text, replacement);
}

} // namespace

// Table cells are stored by metatype, so the enum is declared as one. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CodePage)

class TstTextCodecs : public QObject
{
    Q_OBJECT

private slots:
    void cp857PrinterBytes();
    void turkishLetters_data();
    void turkishLetters();
    void everyDefinedByteRoundTrips_data();
    void everyDefinedByteRoundTrips();
    void unmappableCharacters_data();
    void unmappableCharacters();
    void utf8Validity_data();
    void utf8Validity();
    void decodeText_data();
    void decodeText();
    void fileLines_data();
    void fileLines();
    void unreadableFileHasNoLines();
};

void TstTextCodecs::cp857PrinterBytes()
{
    const QString text = u"şığİÇ"_s;
    // Letter by letter: ş is 9F, ı is 8D, ğ is A7, İ is 98, Ç is 80. Both directions are compared
    // with these written-out bytes, so a table wrong in the same way both ways still fails.
    const QByteArray bytes("\x9F\x8D\xA7\x98\x80");
    QCOMPARE(TextCodecs::toCp857(text), bytes);
    QCOMPARE(TextCodecs::fromCp857(bytes), text);
    // ASCII passes through unchanged around the letters.
    QCOMPARE(TextCodecs::toCp857(u"A=ş;"_s), QByteArray("A=\x9F;"));
}

void TstTextCodecs::turkishLetters_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("letter");
    // An int keeps 0xE7 at 231 even where char is signed; the test narrows it to a char.
    QTest::addColumn<int>("byte");

    struct Row
    {
        char16_t letter;
        int win1254;
        int cp857;
    };
    // Six lower and upper case pairs, with ı and İ each having a byte of its own beside the ASCII
    // i and I.
    static const Row rows[] = {
        {u'ç', 0xE7, 0x87}, {u'Ç', 0xC7, 0x80}, {u'ğ', 0xF0, 0xA7}, {u'Ğ', 0xD0, 0xA6},
        {u'ı', 0xFD, 0x8D}, {u'İ', 0xDD, 0x98}, {u'ö', 0xF6, 0x94}, {u'Ö', 0xD6, 0x99},
        {u'ş', 0xFE, 0x9F}, {u'Ş', 0xDE, 0x9E}, {u'ü', 0xFC, 0x81}, {u'Ü', 0xDC, 0x9A},
    };
    // Two rows a letter, 24 in all; the page in the tag, as in "857 ş", tells which conversion
    // failed.
    for (const Row &row : rows) {
        const QString letter(QChar(row.letter));
        QTest::addRow("1254 %s", qPrintable(letter))
            << CodePage::Windows1254 << letter << row.win1254;
        QTest::addRow("857 %s", qPrintable(letter)) << CodePage::Cp857 << letter << row.cp857;
    }
}

void TstTextCodecs::turkishLetters()
{
    QFETCH(CodePage, page);
    QFETCH(QString, letter);
    QFETCH(int, byte);

    const QByteArray bytes(1, static_cast<char>(byte));
    QCOMPARE(encode(page, letter), bytes);
    QCOMPARE(decode(page, bytes), letter);
}

void TstTextCodecs::everyDefinedByteRoundTrips_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QList<int>>("undefinedBytes");
    // Bytes listed here must decode to U+FFFD, not to a control character of the same number.
    // Seven are listed for 1254, which leaves 249 to round-trip, and three for 857, which leaves
    // 253.
    QTest::newRow("1254") << CodePage::Windows1254
                          << QList<int>{0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E};
    QTest::newRow("857") << CodePage::Cp857 << QList<int>{0xD5, 0xE7, 0xF2};
}

// Catches a table entry typed twice (one byte would then come back as the other) and an
// undefined byte that silently decodes to a real character.
void TstTextCodecs::everyDefinedByteRoundTrips()
{
    QFETCH(CodePage, page);
    QFETCH(QList<int>, undefinedBytes);

    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString text = decode(page, byte);
        // Checked before at(0), which needs an existing index. The zero byte has to give one
        // character too, not an empty text.
        QCOMPARE(text.size(), 1);
        if (undefinedBytes.contains(b)) {
            QCOMPARE(text.at(0), QChar(QChar::ReplacementCharacter));
            continue;
        }
        QVERIFY2(text.at(0) != QChar(QChar::ReplacementCharacter),
                 qPrintable(QString::number(b, 16)));
        // With '#' as replacement, a character the encoder fails to find comes back as 0x23 and
        // differs from the byte expected.
        QCOMPARE(encode(page, text, '#'), byte);
    }
}

void TstTextCodecs::unmappableCharacters_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("replacement");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("euro not in 857") << CodePage::Cp857 << u"1€"_s << '?' << QByteArray("1?");
    QTest::newRow("euro in 1254") << CodePage::Windows1254 << u"1€"_s << '?' << QByteArray("1\x80");
    QTest::newRow("box drawing not in 1254")
        << CodePage::Windows1254 << u"─"_s << '*' << QByteArray("*");
    // No fallback to the nearest letter: the replacement is expected, not a plain a.
    QTest::newRow("a-macron") << CodePage::Cp857 << u"ā"_s << '_' << QByteArray("_");
    // U+FFFD is what undefined bytes decode to, so an encoder that searched the decoding table
    // backwards could wrongly answer with one of them, such as 0x81.
    QTest::newRow("replacement char itself")
        << CodePage::Windows1254 << u"\uFFFD"_s << '?' << QByteArray("?");
    // The emoji takes two UTF-16 units, so a text of four units has to become three bytes, not
    // four.
    QTest::newRow("surrogate pair is one char")
        << CodePage::Cp857 << u"a😀b"_s << '?' << QByteArray("a?b");
    QTest::newRow("lone surrogate")
        << CodePage::Windows1254 << QString(QChar(0xD800)) << '?' << QByteArray("?");
}

void TstTextCodecs::unmappableCharacters()
{
    QFETCH(CodePage, page);
    QFETCH(QString, text);
    QFETCH(char, replacement);
    QFETCH(QByteArray, expected);
    QCOMPARE(encode(page, text, replacement), expected);
}

void TstTextCodecs::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("[OMK]\r\nA=1") << true;
    QTest::newRow("turkish") << u"Veri Tabanı Dosyası=ŞİRKET"_s.toUtf8() << true;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFx") << true;
    // A noncharacter, yet well formed: validity is about the byte pattern, not about whether the
    // code point is assigned.
    QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << true;
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("U+D7FF before surrogates") << QByteArray("\xED\x9F\xBF") << true;

    QTest::newRow("windows-1254 text") << QByteArray("Veri Taban\xFD Dosyas\xFD") << false;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
    QTest::newRow("truncated at end") << QByteArray("a\xC5") << false;
    QTest::newRow("truncated 3-byte") << QByteArray("\xE2\x82") << false;
    QTest::newRow("lead without continuation") << QByteArray("\xC5x") << false;
    // C0 AF would spell "/" (0x2F) in two bytes; UTF-8 allows only the shortest form. The 3-byte
    // and 4-byte rows below spell the same character longer.
    QTest::newRow("overlong 2-byte C0") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong 2-byte C1") << QByteArray("\xC1\xBF") << false;
    QTest::newRow("overlong 3-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong 4-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    // These bytes would give U+D800, and the next row's U+DFFF, the two ends of the surrogate
    // range. After ED the second byte may go no higher than 9F, as in the valid U+D7FF row.
    QTest::newRow("high surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("low surrogate") << QByteArray("\xED\xBF\xBF") << false;
    // Works out to U+110000, one past the last code point; the valid F4 8F BF BF is its neighbour.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("FF") << QByteArray("\xFF") << false;
    // The last byte is the letter A, escaped because a plain A would be read as another hex digit
    // of \x82.
    QTest::newRow("bad third byte") << QByteArray("\xE2\x82\x41") << false;
}

void TstTextCodecs::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(TextCodecs::isValidUtf8(bytes), valid);
}

void TstTextCodecs::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("utf-8") << u"Şirket ğı"_s.toUtf8() << u"Şirket ğı"_s;
    QTest::newRow("utf-8 bom dropped") << QByteArray("\xEF\xBB\xBF") + u"İş"_s.toUtf8() << u"İş"_s;
    // DE could open a two-byte UTF-8 sequence, but 69 is no continuation byte, so the text is read
    // as Windows-1254.
    QTest::newRow("windows-1254") << QByteArray("\xDE\x69rket \xF0\xFD \xDD\xFE")
                                  << u"Şirket ğı İş"_s;
    // One byte that is not UTF-8 makes the whole text Windows-1254, even where it looked like UTF-8.
    QTest::newRow("mixed") << QByteArray("\xC3\xA7 \xFE") << u"Ã§ ş"_s;
}

void TstTextCodecs::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(TextCodecs::decodeText(bytes), expected);
}

void TstTextCodecs::fileLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("eol");

    const QString lf = u"\n"_s, crlf = u"\r\n"_s;
    QTest::newRow("lf, final end") << QByteArray("a\nb\n") << QStringList{"a", "b"} << lf;
    QTest::newRow("crlf, final end") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << crlf;
    QTest::newRow("no final end") << QByteArray("a\r\nb") << QStringList{"a", "b"} << crlf;
    QTest::newRow("blank lines kept")
        << QByteArray("a\n\n\nb\n") << QStringList{"a", "", "", "b"} << lf;
    // The last line end closes a line rather than opening another: "a\n\n" is "a" and one blank
    // line.
    QTest::newRow("only the last end dropped") << QByteArray("a\n\n") << QStringList{"a", ""} << lf;
    QTest::newRow("a CR inside a line stays") << QByteArray("a\rb\n") << QStringList{"a\rb"} << lf;
    // No lines at all, not one blank line, and with no line end to go by, LF is reported.
    QTest::newRow("empty file") << QByteArray() << QStringList() << lf;
    QTest::newRow("windows-1254") << QByteArray("\xDE\x69rket\r\n\xDD\xFE\r\n")
                                  << QStringList{u"Şirket"_s, u"İş"_s} << crlf;
}

void TstTextCodecs::fileLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, eol);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.txt"_s);
    QFile file(path);
    // Opened without QIODevice::Text, so the line ends reach the disk just as the row has them on
    // every platform.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes before readLines opens the same path.
    file.close();

    QString readEol;
    const std::optional<QStringList> read = TextFile::readLines(path, &readEol);
    // QVERIFY leaves the function on failure, so the optional is not dereferenced when empty.
    QVERIFY(read);
    QCOMPARE(*read, lines);
    QCOMPARE(readEol, eol);
}

void TstTextCodecs::unreadableFileHasNoLines()
{
    QTemporaryDir dir;
    // A failed read gives no value, which callers can tell from the empty list of an empty file.
    QVERIFY(!TextFile::readLines(dir.filePath(u"missing.txt"_s)));
    QVERIFY(!TextFile::readLines(dir.path())); // a folder
}

// Nothing here needs a window, so the tests run under a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(TstTextCodecs)
#include "tst_textcodecs.moc"
