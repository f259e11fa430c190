/*
 * Tests the report output windows, the line printer and the printer choice without a user, a mail
 * program or a real printer. Most tests make a TestCompany, queue scripted replies that answer the
 * windows and boxes in order, run a window, and then ask promptsClean whether the script was used
 * up as planned. The results are read from return values, the TFSDM settings, the window's
 * controls or files below the company's folder. The printer list and the caught mail addresses are
 * shared by all the tests, so a test sets or clears them before it relies on them.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "textoutput/LinePrinter.h"
#include "ReportWindows.h"
#include "textoutput/TFCikti.h"
#include "textoutput/TFDosCikti.h"
#include "textoutput/TFLCTuru.h"
#include "textoutput/TFPrnSetup.h"
#include "hosts/TFRSor.h"
#include "TestDb.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "textreport/TPrnComboBox.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// Stands in for the mail program. QDesktopServices calls its handler through the meta-object by
// the slot's name, so this has to be a QObject whose slot is really called open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls.append(url.toString()); }
};

// The file is opened without text mode, so the carriage returns stay in the bytes and can be
// compared. A file that can't be opened gives an empty array, which then fails the caller's
// comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The source lines that follow each page break of the line printer.
QList<int> linesAfterBreaks(const QList<LinePrinter::Step> &steps)
{
    // A break at step i is followed by empty lines at i+1 to i+3, the headers at i+4 and i+5, and
    // the first row at i+6. From a row such as " 0075 satır", mid(1, 4) takes "0075" and gives 75.
    // This fits only rows numbered with four digits after one space, and a break with at least six
    // steps after it.
    QList<int> after;
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).kind != LinePrinter::Step::NewPage)
            continue;
        // three empty lines and the two header lines come first
        const QString &next = steps.at(i + 6).text;
        after << next.mid(1, 4).toInt();
    }
    return after;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot named with _data fills the table for the slot of the same name,
// which then runs once for each row.
class tst_ReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windows_data();
    void windows();
    void queryWindowShownWithoutCompany();

    void outputKindChoice_data();
    void outputKindChoice();
    void showDesignPrintQuestion_data();
    void showDesignPrintQuestion();

    void layoutChoice_data();
    void layoutChoice();
    void printerPicker();
    void dosPrinterChoice();

    void previewSavesText();
    void previewKeys();
    void previewDosPrint();
    void previewSettings();
    void pageCountMessage();

    void linePrinterPages();
    void linePrinterWithoutHeaderRule();
    void orientationQuestion_data();
    void orientationQuestion();

private:
    UrlCatcher m_urls;
    // The printers that the pickers see. It outlives each test, so a test that needs certain
    // printers assigns the whole list first.
    QStringList m_printers;
};

void tst_ReportWindows::initTestCase()
{
    registerReportWindows();
    // The first function reads m_printers each time it is called, so a test can change the list
    // without setting the source again. The second names the default printer.
    TPrnComboBox::setPrinterSource([this] { return m_printers; }, [] { return u"HP LaserJet"_s; });
    QDesktopServices::setUrlHandler(u"mailto"_s, &m_urls, "open");
}

void tst_ReportWindows::cleanupTestCase()
{
    // The handler points at m_urls, a member of this object, so it is taken away before the object
    // goes.
    QDesktopServices::unsetUrlHandler(u"mailto"_s);
    TextReportWindows::install(nullptr);
}

// Every window by its class name: its component name, its caption and its named controls.
void tst_ReportWindows::windows_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("controls");
    // clang-format off
    QTest::newRow("TFCikti") << "TFCikti" << "Rapor Çiktisi" << QStringList{"ToolBar1",    "ToolButton6",  "ToolButton9", "ToolButton1", "ToolButton7",  "ToolButton4", "SendMail1",   "ToolButton10", "ToolButton2", "GroupBox1",   "ESS",          "EFB", "M",           "PopupMenu1",   "FontuDeitir1"};
    QTest::newRow("TFPrnSetup") << "TFPrnSetup" << "Ekran ve Yazici Ayarlari" << QStringList{"BtnPost",      "BtnVazgec",  "SpeedButton1", "SpeedButton2", "CBWinSatir", "CBDosSatir", "CBCiktiTuru"};
    QTest::newRow("TFDosCikti") << "TFDosCikti" << "Yazici Seçimi" << QStringList{"PCB", "BtnYazdir", "BtnVazgec", "ProgressBar1"};
    QTest::newRow("TFLCTuru") << "TFLCTuru" << "Çıktı Türünü Seçiniz" << QStringList{"RadioGroup1", "RB0", "RB5", "Raporla", "Vazgec"};
    QTest::newRow("TFRSor") << "TFRSor" << "" << QStringList{"BtnGoster", "BtnVazgec", "BtnDizayn", "BtnYazdir"};
    QTest::newRow("TFFilitre") << "TFFilitre" << "Sorgu" << QStringList{"PC", "TableCB0", "TableCB6", "EDeger0", "Edeger0s", "EDeger6s", "EDeger0adi", "Edeger0sadi", "BtnCopy0", "RGBaglac6", "OrderByEdit", "GruplaE", "ESS", "EkWhere", "GroupBox7", "RGCiktiTuru", "RGCiktiTuru7", "cb1", "NRaporAdi", "MMTasarim", "Raporla", "Vazgec", "BitBtn1", "BDizayn"};
    QTest::newRow("TFRaporSec") << "TFRaporSec" << "Rapor Seç" << QStringList{"RFLB", "CBPrinter", "BitBtn1", "SBYazdir", "Tasarim", "YeniRapor", "Kopyala", "YenidenAdlandir", "RaporSil", "PrnYaziciSabitle", "BtnVazgec"};
    QTest::newRow("TFRPFSec") << "TFRPFSec" << "Formu Seçiniz" << QStringList{"LB", "SpeedButton1", "LDosya", "BtnPost", "BtnVazgec"};
    QTest::newRow("TFRaporPrev") << "TFRaporPrev" << "Sarvona Rapor Önizleme" << QStringList{"frp", "frSpeedButton1", "frSpeedButton12", "Action1"};
    QTest::newRow("TFFastReport3") << "TFFastReport3" << "FastReport3" << QStringList{};
    QTest::newRow("TFFastReport") << "TFFastReport" << "Fast Report" << QStringList{};
    // clang-format on
}

void tst_ReportWindows::windows()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QStringList, controls);
    // The registry hands over a new dialog, and the pointer here deletes it, also when a check
    // below leaves the function early.
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(className));
    QVERIFY(w);
    // The component name is the class name without its first letter, so TFCikti is called FCikti.
    // The scripted replies in the other tests find their window by this shorter name.
    QCOMPARE(w->objectName(), className.mid(1));
    QCOMPARE(w->windowTitle(), caption);
    for (const QString &name : controls)
        QVERIFY2(w->findChild<QObject *>(name), qPrintable(name));
}

// Shown with no company open, the query window has no report to read and still opens.
void tst_ReportWindows::queryWindowShownWithoutCompany()
{
    // The test means something only while there is no data module. No slot declared before this
    // one makes a TestCompany, so moving it further down needs care.
    QVERIFY(!FSDM);
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(u"TFFilitre"_s));
    QVERIFY(w);
    w->show();
    // Lets the events that showing the window has queued run now, so that trouble in them comes up
    // inside this test.
    QApplication::processEvents();
    QVERIFY(w->isVisible());
    w->close();
}

void tst_ReportWindows::outputKindChoice_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kind");
    QTest::newRow("Excel") << R"({"window":"FLCTuru","set":{"RB2":true},"press":"Raporla"})" << 1
                           << 2;
    QTest::newRow("preselected kind") << R"({"window":"FLCTuru","press":"Raporla"})" << 1 << 3;
    QTest::newRow("closed") << R"({"window":"FLCTuru","set":{"RB5":true},"press":"Vazgec"})" << 2
                            << 3;
}

void tst_ReportWindows::outputKindChoice()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(int, kind);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The starting kind of 3 differs from the 2 chosen in the Excel row and from the RB5 ticked in
    // the closed row. A 3 at the end therefore shows that cancelling dropped the ticked button.
    sdm.ListOutputKind = 3;
    co.reply({reply});
    QCOMPARE(TextReportWindows::current()->chooseOutputKind(), result);
    QCOMPARE(sdm.ListOutputKind, kind);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_ReportWindows::showDesignPrintQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("show") << "BtnGoster" << 11;
    QTest::newRow("cancel") << "BtnVazgec" << 12;
    QTest::newRow("design") << "BtnDizayn" << 13;
    QTest::newRow("print") << "BtnYazdir" << 14;
}

void tst_ReportWindows::showDesignPrintQuestion()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    TestCompany co(DbKind::File);
    co.createSdm();
    // The button's name is put into the reply, so one script serves all four rows, and each button
    // has its own result from 11 to 14.
    co.reply({uR"({"window":"FRSor","press":"%1"})"_s.arg(button)});
    QCOMPARE(TextReportWindows::current()->askShowDesignPrint(), result);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_ReportWindows::layoutChoice_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("prepare") << R"({"window":"FRPFSec","press":"BtnPost"})" << 11;
    QTest::newRow("give up") << R"({"window":"FRPFSec","press":"BtnVazgec"})" << 10;
}

// "Formu Seçiniz" gives 11 or 10 by its buttons; closed otherwise, the ordinary cancel.
void tst_ReportWindows::layoutChoice()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    TestCompany co(DbKind::File);
    co.createSdm();
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(u"TFRPFSec"_s));
    co.reply({reply});
    QCOMPARE(Forms::ExecForm(w.get()), result);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The same dialog has just ended with 11 or 10. Closing it without a button has to give 2, not
    // the result of the earlier run.
    w->show();
    w->close();
    QCOMPARE(w->result(), 2);
}

void tst_ReportWindows::printerPicker()
{
    // Four names go in and three come out, as "Rendering Subsystem" is left out. The picker starts
    // on the default printer, although that is not the first in this list.
    m_printers = {u"Rendering Subsystem"_s, u"Epson LX-300"_s, u"HP LaserJet"_s,
                  u"Epson LQ-2180"_s};
    TPrnComboBox picker;
    QCOMPARE(picker.count(), 3);
    QCOMPARE(picker.currentText(), u"HP LaserJet"_s);
    QVERIFY(picker.SelectPrinter(u"Epson LX-300"_s));
    QCOMPARE(picker.currentText(), u"Epson LX-300"_s);
    // Part of a name is enough and case does not matter. Both Epson printers match here, and the
    // one taken is the LQ-2180, which stands later in m_printers.
    QVERIFY(picker.SelectPrinter(u"epson"_s));
    QCOMPARE(picker.currentText(), u"Epson LQ-2180"_s);
    // A name that matches nothing returns false and leaves the earlier choice in place.
    QVERIFY(!picker.SelectPrinter(u"Canon"_s));
    QCOMPARE(picker.currentText(), u"Epson LQ-2180"_s);

    m_printers.clear();
    picker.Refill();
    QCOMPARE(picker.count(), 0);
    QCOMPARE(picker.currentIndex(), -1);
    QCOMPARE(picker.currentText(), QString());
}

void tst_ReportWindows::dosPrinterChoice()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    m_printers = {u"HP LaserJet"_s, u"Epson LX-300"_s, u"Epson LQ-2180"_s};
    TextReportWindows *windows = TextReportWindows::current();
    // A given name is chosen without the window.
    QCOMPARE(windows->chooseDosPrinter(u"LX-300"_s), std::optional<QString>(u"Epson LX-300"_s));
    // One reply for each of the two calls below, in that order. Giving up returns nullopt, which a
    // caller can tell apart from a printer's name.
    co.reply({R"({"window":"FDosCikti","set":{"PCB":"Epson LQ-2180"},"press":"BtnYazdir"})",
              R"({"window":"FDosCikti","press":"BtnVazgec"})"});
    QCOMPARE(windows->chooseDosPrinter(QString()), std::optional<QString>(u"Epson LQ-2180"_s));
    QCOMPARE(windows->chooseDosPrinter(QString()), std::nullopt);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------------------------- the preview

void tst_ReportWindows::previewSavesText()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString file = co.path(u"Text/rapor.txt"_s);
    // The replies follow the user's steps: press save, name the file, confirm the question, and
    // leave the preview. Their order matters, as each one answers the next window or box that
    // opens.
    co.reply({R"({"window":"FCikti","press":"ToolButton6"})", uR"({"file":"%1"})"_s.arg(file),
              R"({"box":"yes","expect":"rapor.txt Kaydedilsin mi ?"})",
              R"({"window":"FCikti","press":"ToolButton2"})"});
    TextReportWindows::current()->showOutput({u" Başlık"_s, u" şığ"_s}, u"X.LST"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // Each line ends in CR LF, the last one too. The leading spaces are kept, and the text is
    // UTF-8 with no byte order mark before it.
    QCOMPARE(readAll(file), u" Başlık\r\n şığ\r\n"_s.toUtf8());
    Q_UNUSED(sdm)
}

void tst_ReportWindows::previewKeys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // Set before the preview is made and shown; the read-only check below depends on it.
    sdm.ScreenOutputLocked = true;
    m_urls.urls.clear();
    TFCikti preview;
    preview.SetLines({u"a b"_s, u"c"_s});
    preview.show();
    QVERIFY(preview.M->isReadOnly());
    QCOMPARE(preview.ESS->text(), u"75"_s);
    QCOMPARE(preview.EFB->text(), u"9"_s);
    QVERIFY(preview.M->font().fixedPitch());

    QTest::keyClick(preview.M, Qt::Key_F7, Qt::AltModifier); // Alt alone leaves the keys alone
    QVERIFY(m_urls.urls.isEmpty());
    QTest::keyClick(preview.M, Qt::Key_F7);
    QCOMPARE(m_urls.urls, QStringList{u"mailto:"_s});
    preview.SendMail1->trigger();
    // F7 opened a bare address, while this action puts the lines in the body. They are joined with
    // CR LF and none follows the last line. The space shows as a plain space because QUrl's
    // toString decodes it, while the line break stays encoded.
    QCOMPARE(m_urls.urls.last(), u"mailto:?body=a b%0D%0Ac"_s);

    // The reply is queued before the keys are sent, because a box would open and wait while
    // keyClick is still running.
    co.reply(
        {R"({"box":"ok","expect":"Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"})"});
    QTest::keyClick(preview.M, Qt::Key_F6);
    QTest::keyClick(preview.M, Qt::Key_F9);
    QVERIFY(!preview.isVisible());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_ReportWindows::previewDosPrint()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString target = co.path(u"dos.prn"_s);
    // A printer whose name starts with FILE: writes to the path after it, so the raw bytes can be
    // read back. The reply below picks it by its index 1, the second entry, so the path need not
    // be written into the script.
    m_printers = {u"HP LaserJet"_s, u"FILE:"_s + target};
    sdm.PageHeaderLine1 = u" Kodu"_s;
    sdm.PageHeaderLine2 = u" ----"_s;
    sdm.WriteStationConfig(u"Printer"_s, u"DOS Çıktı Satır Sayısı"_s, u"4"_s);
    co.reply({R"({"window":"FCikti","press":"ToolButton4"})",
              uR"({"window":"FDosCikti","set":{"PCB":1},"press":"BtnYazdir"})"_s,
              R"({"window":"FCikti","press":"ToolButton2"})"});
    TextReportWindows::current()->showOutput({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, u"X.LST"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The preview's own DOS print repeats the headers of the last rendered report.
    QCOMPARE(readAll(target),
             QByteArray("1\x0F\r\n2\r\n3\r\n4\x0C\r\n Kodu\r\n ----\r\n5\r\n\x0C\r\n"));
}

void tst_ReportWindows::previewSettings()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.ListOutputKind = 0;
    // The test keeps its own preview and runs it with ExecForm, so that its boxes and font can
    // still be read after the window has closed.
    TFCikti preview;
    preview.SetLines({u"x"_s});
    co.reply(
        {R"({"window":"FCikti","press":"ToolButton10"})",
         R"({"window":"FPrnSetup","set":{"CBWinSatir":"60","CBEkranFontSize":"12","CBDosSatir":"","EDarKod":"","CBCiktiTuru":1},"press":"BtnPost"})",
         R"({"window":"FCikti","press":"ToolButton2"})"});
    Forms::ExecForm(&preview);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The fallback "?" appears only for a key that has no stored value, so a missing setting can't
    // be mistaken for an emptied or a default one.
    const auto station = [&](const char *key) {
        return sdm.ReadStationConfig(u"Printer"_s, QString::fromUtf8(key), u"?"_s);
    };
    QCOMPARE(station("Windows Çıktısında Satır Sayısı"), u"60"_s);
    QCOMPARE(station("Ekran Çıktı Font Büyüklüğü"), u"12"_s);
    // An emptied box keeps its setting; the printer codes are stored even when emptied.
    QCOMPARE(station("DOS Çıktı Satır Sayısı"), u"55"_s);
    QCOMPARE(station("DOS Çıktı Dar Yazı Modu"), QString());
    QCOMPARE(station("DOS Çıktı Koyu Yazı Komutu"), u"027014"_s);
    QCOMPARE(sdm.ListOutputKind, 1);
    // The open preview took the new settings.
    QCOMPARE(preview.ESS->text(), u"60"_s);
    QCOMPARE(preview.M->font().pointSize(), 12);
}

void tst_ReportWindows::pageCountMessage()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFCikti preview;
    QStringList lines;
    for (int i = 0; i < 110; ++i)
        lines << QString::number(i);
    preview.SetLines(lines);
    co.reply({R"({"box":"ok","expect":"Satir Sayisi:110  Yaklaşık Sayfa Sayısı:2"})"});
    // The handler is called directly, so no real double click on the tool bar is needed.
    preview.ToolBar1DblClick();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------------------ Windows printing

void tst_ReportWindows::linePrinterPages()
{
    // Two title lines and a rule of dashes, then rows numbered by their place in the list and
    // padded to four digits, as linesAfterBreaks expects. Row 75 reads " 0075 satır".
    QStringList lines = {u" RAPOR"_s, u" Kodu Adı"_s, u" ---- ----"_s};
    for (int i = 3; i < 300; ++i)
        lines << u" %1 satır"_s.arg(i, 4, 10, QLatin1Char('0'));
    const QList<LinePrinter::Step> steps = LinePrinter::layout(lines, 75, false);
    // After the first break a page holds three lines less.
    QCOMPARE(linesAfterBreaks(steps), (QList<int>{75, 144, 216, 288}));
    // Each new page starts with three empty lines and the two header lines.
    int firstBreak = 0;
    // This search has no end check of its own. It relies on the comparison above, which has
    // already left the test if there was no page break.
    while (steps.at(firstBreak).kind != LinePrinter::Step::NewPage)
        ++firstBreak;
    // The footer is the two steps just before the break, a line and the page number. The number on
    // page 1 has a space after it and the one on the last page has not, so the texts can't be
    // compared with one pattern.
    QCOMPARE(steps.at(firstBreak - 1).text, u" Sayfa : 1 "_s);
    QCOMPARE(steps.at(firstBreak - 2).text, u" ___________"_s);
    QCOMPARE(steps.at(firstBreak + 4).text, u" Kodu Adı"_s);
    QCOMPARE(steps.at(firstBreak + 5).text, u" ---- ----"_s);
    // The title area is bold, the rows are not.
    QVERIFY(steps.at(0).bold);
    QVERIFY(!steps.at(3).bold);
    // The last page is filled up to its footer.
    QCOMPARE(steps.last().text, u" Sayfa : 5"_s);
}

void tst_ReportWindows::linePrinterWithoutHeaderRule()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << u"satır %1"_s.arg(i);
    // Without a line of dashes the header has no end, so all 200 lines count as title. They come
    // out bold, one step for each line, with no break or footer even though a page is set to 75
    // lines.
    const QList<LinePrinter::Step> steps = LinePrinter::layout(lines, 75, false);
    QCOMPARE(steps.size(), 200);
    for (const LinePrinter::Step &s : steps)
        QVERIFY(s.kind == LinePrinter::Step::Text && s.bold);
}

void tst_ReportWindows::orientationQuestion_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("landscape");
    // The width is that of the first line. At 120 characters the question opens with that number
    // and "yes" turns the page; at 100 nothing is asked, so the script is empty and the page stays
    // upright.
    QTest::newRow("wide report asks")
        << 120
        << QStringList{R"({"box":"yes","expect":"120 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"})"}
        << true;
    QTest::newRow("narrow report does not ask") << 100 << QStringList{} << false;
}

void tst_ReportWindows::orientationQuestion()
{
    QFETCH(int, width);
    QFETCH(QStringList, replies);
    QFETCH(bool, landscape);
    TestCompany co(DbKind::File);
    co.createSdm();
    TFCikti preview;
    preview.ReadSettings();
    preview.SetLines({QString(width, QLatin1Char('x')), u" ---- ----"_s, u"satır"_s});
    QPrinter printer;
    // Printing to a PDF file needs no printer, and the page's orientation can be read from the
    // QPrinter afterwards. The "%PDF" at the start of the file shows that something was really
    // written.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(co.path(u"out.pdf"_s));
    co.reply(replies);
    preview.PrintOn(printer);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
    QVERIFY(readAll(co.path(u"out.pdf"_s)).startsWith("%PDF"));
}

// Makes the main function with the application object that widgets need. The moc file has to be
// included after it because the classes with Q_OBJECT are declared in this source file and not in
// a header.
QTEST_MAIN(tst_ReportWindows)
#include "tst_reportwindows.moc"
