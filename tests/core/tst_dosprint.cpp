/*
 * Checks how text reports are split into pages, encoded and sent to a printer as raw bytes. The
 * paging tests call DosPrint::paginate directly on string lists, while the printing tests go
 * through PrintLinesToDosPrinter, which writes the work file Temp/Dokum0.Txt and hands it to a
 * FILE: target or a spooler program. The last test drives the TTranPrn component alone. Small
 * shell scripts replace the spooler, so no real queue is needed, but /bin/sh is.
 */
#include <QFile>
#include <QTest>

#include "GoldenFile.h"
#include "TestDb.h"
#include "textreport/DosPrint.h"
#include "textreport/TTranPrn.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// 120 report lines: a title, the column headers (a line of dashes after the third line) and
// rows holding Turkish letters.
QStringList reportLines()
{
    QStringList lines = {u" ÇINAR OTEL şığİÇ"_s, u" Müşteri Listesi"_s, QString(), u" Kodu  Adı"_s,
                         u" ----- ---------------"_s};
    // The loop ends by the size of the list: 5 heading lines and 115 rows. Numbers are padded to
    // five digits, so the rows are equally long.
    for (int i = 1; lines.size() < 120; ++i)
        lines << u" %1 Müşteri şığİÇ %1"_s.arg(i, 5, 10, QLatin1Char('0'));
    return lines;
}

// The lines of a work file: CR LF ends each.
QList<QByteArray> fileLines(const QByteArray &bytes)
{
    // Text ending in a line feed splits into one empty piece too many, which is dropped. chop then
    // takes the last byte of each line without looking at it, so the input must really use CR LF.
    // Form feeds and printer commands before the CR stay in the line.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1); // the CR
    return lines;
}

// Returns zero-based positions. A form feed closes a page from the end of its last line, so 54
// means a first page of 55 lines.
QList<int> formFeedLines(const QStringList &lines)
{
    QList<int> at;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).endsWith(QChar(12)))
            at << i;
    return at;
}

// Answers the printer question as a user who cancels, by returning no value, and counts how often
// it was asked.
class NoPrinterChosen : public TextReportWindows
{
public:
    int asked = 0;
    void showOutput(const QStringList &, const QString &) override {}
    std::optional<QString> chooseDosPrinter(const QString &) override
    {
        ++asked;
        return std::nullopt;
    }
    int chooseOutputKind() override { return 2; }
    int askShowDesignPrint() override { return 12; }
};

// A print queue for tests: a script in place of the spooler program that keeps its
// arguments and the file it was given, or refuses the job.
QString writeFakeSpooler(const TestCompany &co, bool refuse)
{
    const QString path = co.path(refuse ? u"lp-refuses.sh"_s : u"lp-fake.sh"_s);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // The refusing script complains on stderr and exits with 1. The other writes its arguments one
    // per line and copies the file named by the last one. Both paths stand in single quotes there,
    // so the company's folder must not contain one.
    if (refuse)
        script.write("#!/bin/sh\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
    else
        script.write(u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                     "eval last=\\${$#}\ncp \"$last\" '%2'\n"_s
                         .arg(co.path(u"spooler-args.txt"_s), co.path(u"spooled.prn"_s))
                         .toUtf8());
    // Closed before use, because a system may refuse to run a program file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing file shows up as a difference only
    // where content is expected.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_DosPrint : public QObject
{
    Q_OBJECT

private slots:
    void pageBreaks_data();
    void pageBreaks();
    void headersFromTheLines_data();
    void headersFromTheLines();

    void printToFile_data();
    void printToFile();
    void printerSettings();
    void emptyListPrintsNothing();
    void cancelledPrinterChoice();

    void rawToQueue();
    void refusedJob();
    void missingSpooler();
    void errorEvents();
};

// ---------------------------------------------------------------------------------- paging

void tst_DosPrint::pageBreaks_data()
{
    QTest::addColumn<QString>("pageLength");
    QTest::addColumn<bool>("headers");
    QTest::addColumn<QList<int>>("formFeeds");
    QTest::addColumn<int>("lineCount");

    // 120 lines; the inserted headers take part in the counting.
    QTest::newRow("55 with headers") << "55" << true << QList<int>{54, 108} << 124;
    // The first page holds 55 lines and later ones 54, so breaks fall at 54 and 108. Two breaks
    // with two header lines each make 124 lines of 120.
    QTest::newRow("55 without headers") << "55" << false << QList<int>{54, 108} << 120;
    // Six breaks, 19 lines apart after the first, add 12 header lines.
    QTest::newRow("20 with headers") << "20" << true << QList<int>{19, 38, 57, 76, 95, 114} << 132;
    // A length that is no number, zero or one switches paging off: no breaks and no headers.
    QTest::newRow("not a number") << "elli" << true << QList<int>{} << 120;
    QTest::newRow("zero") << "0" << true << QList<int>{} << 120;
    QTest::newRow("one") << "1" << true << QList<int>{} << 120;
    // A page that the headers would fill alone gets its breaks but no headers.
    QList<int> everyOther;
    // With a length of 3, later pages have two lines, exactly what the headers would take, and the
    // report would never advance. The breaks fall at 2, 4 and so on up to 118.
    for (int i = 2; i < 119; i += 2)
        everyOther << i;
    QTest::newRow("three") << "3" << true << everyOther << 120;
}

void tst_DosPrint::pageBreaks()
{
    QFETCH(QString, pageLength);
    QFETCH(bool, headers);
    QFETCH(QList<int>, formFeeds);
    QFETCH(int, lineCount);
    QStringList lines = reportLines();
    if (!headers) // no line of dashes to take headers from
        lines.replaceInStrings(u"-"_s, u"="_s);
    DosPrint::Options options;
    // Switched off so that the form feeds and line counts come from paging alone.
    options.condensed = false;
    options.finalFormFeed = false;
    options.pageLength = DosPrint::pageLengthOf(pageLength);
    DosPrint::paginate(lines, headers ? u"H1"_s : QString(), headers ? u"H2"_s : QString(),
                       options);
    QCOMPARE(formFeedLines(lines), formFeeds);
    QCOMPARE(lines.size(), lineCount);
    // More than 120 lines means that headers were inserted, and they must directly follow the line
    // with the break.
    if (lineCount > 120) {
        QCOMPARE(lines.at(formFeeds.first() + 1), u"H1"_s);
        QCOMPARE(lines.at(formFeeds.first() + 2), u"H2"_s);
    }
}

void tst_DosPrint::headersFromTheLines_data()
{
    QTest::addColumn<int>("ruleAt");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("found");
    // Positions count from zero. The rule line must come after the third line and hold at least
    // two runs of dashes, as under separate columns; a single run is taken for an ordinary line.
    QTest::newRow("dashes after the third line") << 4 << " ----- -----" << true;
    QTest::newRow("dashes with two blanks") << 6 << " -----  -----" << true;
    QTest::newRow("dashes within the first three lines") << 2 << " ----- -----" << false;
    QTest::newRow("one run of dashes") << 4 << " -----------" << false;
}

void tst_DosPrint::headersFromTheLines()
{
    QFETCH(int, ruleAt);
    QFETCH(QString, rule);
    QFETCH(bool, found);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << u"line %1"_s.arg(i);
    lines[ruleAt] = rule;
    DosPrint::Options options;
    options.condensed = false;
    options.finalFormFeed = false;
    // The first break thus falls at position 10, and what stands at 11 tells whether headers were
    // found.
    options.pageLength = 11;
    DosPrint::paginate(lines, QString(), QString(), options);
    QCOMPARE(lines.at(10), u"line 10"_s + QChar(12));
    if (found) {
        QCOMPARE(lines.at(11), u"line %1"_s.arg(ruleAt - 1));
        QCOMPARE(lines.at(12), rule);
    } else {
        QCOMPARE(lines.at(11), u"line 11"_s);
    }
}

// ------------------------------------------------------------------------------- printing

void tst_DosPrint::printToFile_data()
{
    TestDb::addEngineRows();
}

// The whole print of 120 lines with the default settings: condensed print, a page of 55
// lines, the headers found in the lines and a form feed at the end, in CP857.
void tst_DosPrint::printToFile()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString target = co.path(u"printer.prn"_s);
    QStringList lines = reportLines();
    // Both header texts are empty, so they are taken from the lines. The FILE: prefix sends the
    // output to a file instead of a queue.
    sdm.PrintLinesToDosPrinter(lines, QString(), QString(), u"FILE:"_s + target);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    const QByteArray bytes = readAll(target);
    // The target must be a byte for byte copy of the work file.
    QCOMPARE(bytes, readAll(co.path(u"Temp/Dokum0.Txt"_s)));
    COMPARE_GOLDEN(u"DOSPRINT_120.prn"_s, bytes);

    const QList<QByteArray> printed = fileLines(bytes);
    // 120 lines, two header pairs and a line of its own for the closing form feed.
    QCOMPARE(printed.size(), 120 + 4 + 1);
    // The command for condensed print is put at the end of the first line, not on a line before
    // it, so the line count is unaffected.
    QVERIFY(printed.at(0).endsWith("\x0F"));
    // These are the CP857 bytes of şığİÇ, one per letter.
    QVERIFY(printed.at(0).contains("\x9F\x8D\xA7\x98\x80"));
    QList<int> feeds;
    for (int i = 0; i < printed.size(); ++i)
        if (printed.at(i).endsWith('\x0C'))
            feeds << i;
    QCOMPARE(feeds, (QList<int>{54, 108, 124}));
    QCOMPARE(printed.at(124), QByteArray("\x0C"));
    for (int at : {55, 109}) {
        QCOMPARE(printed.at(at), QByteArray(" Kodu  Ad\x8D"));
        QCOMPARE(printed.at(at + 1), QByteArray(" ----- ---------------"));
    }
    // The caller's lines are the printed ones.
    QCOMPARE(lines.size(), 125);
    QCOMPARE(lines.at(54).right(1), QString(QChar(12)));
}

void tst_DosPrint::printerSettings()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // With all three settings at 0 just the encoded text remains. The headers passed below do not
    // appear either, as they are printed only after a page break.
    sdm.WriteStationConfig(u"Printer"_s, u"DOS Çıktısında Dar Yazı Komutu Gönder"_s, u"0"_s);
    sdm.WriteStationConfig(u"Printer"_s, u"Sayfa Sonu Komutu Gonder"_s, u"0"_s);
    sdm.WriteStationConfig(u"Printer"_s, u"DOS Çıktı Satır Sayısı"_s, u"0"_s);
    const QString target = co.path(u"printer.prn"_s);
    QStringList lines = {u"şığİÇ"_s, u"ikinci"_s};
    sdm.PrintLinesToDosPrinter(lines, u"H1"_s, u"H2"_s, u"FILE:"_s + target);
    QCOMPARE(readAll(target), QByteArray("\x9F\x8D\xA7\x98\x80\r\nikinci\r\n"));
}

void tst_DosPrint::emptyListPrintsNothing()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QStringList lines;
    sdm.PrintLinesToDosPrinter(lines, QString(), QString(), u"FILE:"_s + co.path(u"p.prn"_s));
    // Nothing may be left behind for an empty list, neither the target nor the work file.
    QVERIFY(!QFile::exists(co.path(u"p.prn"_s)));
    QVERIFY(!QFile::exists(co.path(u"Temp/Dokum0.Txt"_s)));
}

void tst_DosPrint::cancelledPrinterChoice()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    NoPrinterChosen windows;
    TextReportWindows::install(&windows);
    QStringList lines = {u"satır"_s};
    // No printer is named here, so the user has to be asked.
    sdm.PrintLinesToDosPrinter(lines, QString(), QString());
    // Taken out before the checks, because a failing QCOMPARE leaves the function at once and
    // would leave a pointer to the destroyed local object installed.
    TextReportWindows::install(nullptr);
    QCOMPARE(windows.asked, 1);
    QCOMPARE(lines, QStringList{u"satır"_s});
    QVERIFY(!QFile::exists(co.path(u"Temp/Dokum0.Txt"_s)));
}

void tst_DosPrint::rawToQueue()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The spooler program is a station setting, which is how the script takes its place.
    sdm.WriteStationConfig(u"Printer"_s, u"Ham Yazdırma Programı"_s, writeFakeSpooler(co, false));
    QStringList lines = {u"Şişli"_s, u"ğüİ"_s};
    sdm.PrintLinesToDosPrinter(lines, QString(), QString(), u"Epson_LX300"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QString workFile = co.path(u"Temp/Dokum0.Txt"_s);
    // The queue follows -d, and the raw option asks for the bytes to be passed on unchanged. The
    // work file appears twice, first as the job title after -t and then as the file to print.
    QCOMPARE(
        QString::fromUtf8(readAll(co.path(u"spooler-args.txt"_s)))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({u"-d"_s, u"Epson_LX300"_s, u"-o"_s, u"raw"_s, u"-t"_s, workFile, workFile}));
    // Two lines are too few for a page break, so the one form feed is the closing one.
    QCOMPARE(readAll(co.path(u"spooled.prn"_s)),
             QByteArray("\x9Ei\x9Fli\x0F\r\n\xA7\x81\x98\r\n\x0C\r\n"));
}

void tst_DosPrint::refusedJob()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.WriteStationConfig(u"Printer"_s, u"Ham Yazdırma Programı"_s, writeFakeSpooler(co, true));
    // The box names the queue and adds what the spooler wrote to stderr, so the user sees the
    // actual cause.
    co.reply(
        {R"({"box":"ok","expect":"YOK_KUYRUK : Error:StartDocPrinter!\nlp: The printer or class does not exist."})"});
    QStringList lines = {u"satır"_s};
    sdm.PrintLinesToDosPrinter(lines, QString(), QString(), u"YOK_KUYRUK"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_DosPrint::missingSpooler()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.WriteStationConfig(u"Printer"_s, u"Ham Yazdırma Programı"_s, co.path(u"yok/lp"_s));
    // A program that cannot be started gives a different message from a refused job, without a
    // queue name.
    co.reply({R"({"box":"ok","expect":"Error:OpenPrinter!"})"});
    QStringList lines = {u"satır"_s};
    sdm.PrintLinesToDosPrinter(lines, QString(), QString(), u"Epson"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// The component's own reporting: an assigned event instead of the message, the message only
// with DefaultMessage, and the events around a good print.
void tst_DosPrint::errorEvents()
{
    TestCompany co(DbKind::File);
    const QString file = co.path(u"job.txt"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();

    TTranPrn prn;
    QStringList events;
    prn.OnBeforePrint = [&](TTranPrn &) { events << u"before"_s; };
    prn.OnAfterPrint = [&](TTranPrn &) { events << u"after"_s; };
    // Only the first line is kept, as the spooler's own words follow the fixed text.
    prn.OnStartDocPrinterError = [&](TTranPrn &p) {
        events << p.LastError().section(QLatin1Char('\n'), 0, 0);
    };
    prn.SpoolerProgram = writeFakeSpooler(co, true);
    prn.FileName = file;
    prn.PrinterName = u"Q"_s;
    // No answer is queued for this call, since the assigned event replaces the box. The after
    // event must not come when the print failed.
    QVERIFY(!prn.Print());
    QCOMPARE(events, QStringList({u"before"_s, u"Error:StartDocPrinter!"_s}));

    events.clear();
    prn.FileName = co.path(u"missing.txt"_s);
    // One answer serves the two calls below: the first shows the box because no event handles this
    // error, and the second stays silent with DefaultMessage off. Both still return false.
    co.reply({R"({"box":"ok","expect":"Error:OpenFile!"})"});
    QVERIFY(!prn.Print());
    prn.DefaultMessage = false;
    QVERIFY(!prn.Print());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    events.clear();
    prn.FileName = file;
    prn.PrinterName = u"FILE:"_s + co.path(u"out.prn"_s);
    int bytes = 0;
    // Called once per byte, so the three bytes of "abc" must give 3.
    prn.OnAfterReadByte = [&](TTranPrn &) { ++bytes; };
    QVERIFY(prn.Print());
    QCOMPARE(events, QStringList({u"before"_s, u"after"_s}));
    QCOMPARE(bytes, 3);
    QCOMPARE(readAll(co.path(u"out.prn"_s)), QByteArray("abc"));
}

QTEST_MAIN(tst_DosPrint)
#include "tst_dosprint.moc"
