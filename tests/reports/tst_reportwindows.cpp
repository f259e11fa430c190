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

#include "LinePrinter.h"
#include "ReportWindows.h"
#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TFLCTuru.h"
#include "TFPrnSetup.h"
#include "TFRSor.h"
#include "TestDb.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "textreport/TPrnComboBox.h"
#include "textreport/TextReportWindows.h"

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls.append(url.toString()); }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The source lines that follow each page break of the line printer.
QList<int> linesAfterBreaks(const QList<LinePrinter::Step> &steps)
{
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

class tst_ReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windows_data();
    void windows();

    void outputKindChoice_data();
    void outputKindChoice();
    void showDesignPrintQuestion_data();
    void showDesignPrintQuestion();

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
    QStringList m_printers;
};

void tst_ReportWindows::initTestCase()
{
    registerReportWindows();
    TPrnComboBox::setPrinterSource([this] { return m_printers; }, [] { return QStringLiteral("HP LaserJet"); });
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_urls, "open");
}

void tst_ReportWindows::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    TextReportWindows::install(nullptr);
}

// Every window by its class name: its component name, its caption and its named controls.
void tst_ReportWindows::windows_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("TFCikti") << "TFCikti" << "Rapor Çiktisi"
                             << QStringList{"ToolBar1", "ToolButton6", "ToolButton9", "ToolButton1", "ToolButton7",
                                            "ToolButton4", "SendMail1", "ToolButton10", "ToolButton2", "GroupBox1",
                                            "ESS", "EFB", "M", "PopupMenu1", "FontuDeitir1"};
    QTest::newRow("TFPrnSetup") << "TFPrnSetup" << "Ekran ve Yazici Ayarlari"
                                << QStringList{"BtnPost", "BtnVazgec", "SpeedButton1", "SpeedButton2", "CBWinSatir",
                                               "CBDosSatir", "CBCiktiTuru"};
    QTest::newRow("TFDosCikti") << "TFDosCikti" << "Yazici Seçimi"
                                << QStringList{"PCB", "BtnYazdir", "BtnVazgec", "ProgressBar1"};
    QTest::newRow("TFLCTuru") << "TFLCTuru" << "Çıktı Türünü Seçiniz"
                              << QStringList{"RadioGroup1", "RB0", "RB5", "Raporla", "Vazgec"};
    QTest::newRow("TFRSor") << "TFRSor" << "" << QStringList{"BtnGoster", "BtnVazgec", "BtnDizayn", "BtnYazdir"};
}

void tst_ReportWindows::windows()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QStringList, controls);
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(className));
    QVERIFY(w);
    QCOMPARE(w->objectName(), className.mid(1));
    QCOMPARE(w->windowTitle(), caption);
    for (const QString &name : controls)
        QVERIFY2(w->findChild<QObject *>(name), qPrintable(name));
}

void tst_ReportWindows::outputKindChoice_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kind");
    QTest::newRow("Excel") << R"({"window":"FLCTuru","set":{"RB2":true},"press":"Raporla"})" << 1 << 2;
    QTest::newRow("preselected kind") << R"({"window":"FLCTuru","press":"Raporla"})" << 1 << 3;
    QTest::newRow("closed") << R"({"window":"FLCTuru","set":{"RB5":true},"press":"Vazgec"})" << 2 << 3;
}

void tst_ReportWindows::outputKindChoice()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(int, kind);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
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
    co.reply({QStringLiteral(R"({"window":"FRSor","press":"%1"})").arg(button)});
    QCOMPARE(TextReportWindows::current()->askShowDesignPrint(), result);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_ReportWindows::printerPicker()
{
    m_printers = {QStringLiteral("Rendering Subsystem"), QStringLiteral("Epson LX-300"), QStringLiteral("HP LaserJet"),
                  QStringLiteral("Epson LQ-2180")};
    TPrnComboBox picker;
    QCOMPARE(picker.count(), 3);
    QCOMPARE(picker.currentText(), QStringLiteral("HP LaserJet"));
    QVERIFY(picker.SelectPrinter(QStringLiteral("Epson LX-300")));
    QCOMPARE(picker.currentText(), QStringLiteral("Epson LX-300"));
    QVERIFY(picker.SelectPrinter(QStringLiteral("epson")));
    QCOMPARE(picker.currentText(), QStringLiteral("Epson LQ-2180"));
    QVERIFY(!picker.SelectPrinter(QStringLiteral("Canon")));
    QCOMPARE(picker.currentText(), QStringLiteral("Epson LQ-2180"));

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
    m_printers = {QStringLiteral("HP LaserJet"), QStringLiteral("Epson LX-300"), QStringLiteral("Epson LQ-2180")};
    TextReportWindows *windows = TextReportWindows::current();
    // A given name is chosen without the window.
    QCOMPARE(windows->chooseDosPrinter(QStringLiteral("LX-300")), std::optional<QString>(QStringLiteral("Epson LX-300")));
    co.reply({R"({"window":"FDosCikti","set":{"PCB":"Epson LQ-2180"},"press":"BtnYazdir"})",
              R"({"window":"FDosCikti","press":"BtnVazgec"})"});
    QCOMPARE(windows->chooseDosPrinter(QString()), std::optional<QString>(QStringLiteral("Epson LQ-2180")));
    QCOMPARE(windows->chooseDosPrinter(QString()), std::nullopt);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------------------------- the preview

void tst_ReportWindows::previewSavesText()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString file = co.path(QStringLiteral("Text/rapor.txt"));
    co.reply({R"({"window":"FCikti","press":"ToolButton6"})", QStringLiteral(R"({"file":"%1"})").arg(file),
              R"({"box":"yes","expect":"rapor.txt Kaydedilsin mi ?"})", R"({"window":"FCikti","press":"ToolButton2"})"});
    TextReportWindows::current()->showOutput({QStringLiteral(" Başlık"), QStringLiteral(" şığ")}, QStringLiteral("X.LST"));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(readAll(file), QStringLiteral(" Başlık\r\n şığ\r\n").toUtf8());
    Q_UNUSED(sdm)
}

void tst_ReportWindows::previewKeys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.ScreenOutputLocked = true;
    m_urls.urls.clear();
    TFCikti preview;
    preview.SetLines({QStringLiteral("a b"), QStringLiteral("c")});
    preview.show();
    QVERIFY(preview.M->isReadOnly());
    QCOMPARE(preview.ESS->text(), QStringLiteral("75"));
    QCOMPARE(preview.EFB->text(), QStringLiteral("9"));
    QVERIFY(preview.M->font().fixedPitch());

    QTest::keyClick(preview.M, Qt::Key_F7, Qt::AltModifier); // Alt alone leaves the keys alone
    QVERIFY(m_urls.urls.isEmpty());
    QTest::keyClick(preview.M, Qt::Key_F7);
    QCOMPARE(m_urls.urls, QStringList{QStringLiteral("mailto:")});
    preview.SendMail1->trigger();
    QCOMPARE(m_urls.urls.last(), QStringLiteral("mailto:?body=a b%0D%0Ac"));

    co.reply({R"({"box":"ok","expect":"Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"})"});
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
    const QString target = co.path(QStringLiteral("dos.prn"));
    m_printers = {QStringLiteral("HP LaserJet"), QStringLiteral("FILE:") + target};
    sdm.PageHeaderLine1 = QStringLiteral(" Kodu");
    sdm.PageHeaderLine2 = QStringLiteral(" ----");
    sdm.WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("4"));
    co.reply({R"({"window":"FCikti","press":"ToolButton4"})",
              QStringLiteral(R"({"window":"FDosCikti","set":{"PCB":1},"press":"BtnYazdir"})"),
              R"({"window":"FCikti","press":"ToolButton2"})"});
    TextReportWindows::current()->showOutput({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("4"), QStringLiteral("5")},
                                             QStringLiteral("X.LST"));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The preview's own DOS print repeats the headers of the last rendered report.
    QCOMPARE(readAll(target), QByteArray("1\x0F\r\n2\r\n3\r\n4\x0C\r\n Kodu\r\n ----\r\n5\r\n\x0C\r\n"));
}

void tst_ReportWindows::previewSettings()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.ListOutputKind = 0;
    TFCikti preview;
    preview.SetLines({QStringLiteral("x")});
    co.reply({R"({"window":"FCikti","press":"ToolButton10"})",
              R"({"window":"FPrnSetup","set":{"CBWinSatir":"60","CBEkranFontSize":"12","CBDosSatir":"","EDarKod":"","CBCiktiTuru":1},"press":"BtnPost"})",
              R"({"window":"FCikti","press":"ToolButton2"})"});
    Forms::ExecForm(&preview);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const auto station = [&](const char *key) {
        return sdm.ReadStationConfig(QStringLiteral("Printer"), QString::fromUtf8(key), QStringLiteral("?"));
    };
    QCOMPARE(station("Windows Çıktısında Satır Sayısı"), QStringLiteral("60"));
    QCOMPARE(station("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("12"));
    // An emptied box keeps its setting; the printer codes are stored even when emptied.
    QCOMPARE(station("DOS Çıktı Satır Sayısı"), QStringLiteral("55"));
    QCOMPARE(station("DOS Çıktı Dar Yazı Modu"), QString());
    QCOMPARE(station("DOS Çıktı Koyu Yazı Komutu"), QStringLiteral("027014"));
    QCOMPARE(sdm.ListOutputKind, 1);
    // The open preview took the new settings.
    QCOMPARE(preview.ESS->text(), QStringLiteral("60"));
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
    preview.ToolBar1DblClick();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------------------ Windows printing

void tst_ReportWindows::linePrinterPages()
{
    QStringList lines = {QStringLiteral(" RAPOR"), QStringLiteral(" Kodu Adı"), QStringLiteral(" ---- ----")};
    for (int i = 3; i < 300; ++i)
        lines << QStringLiteral(" %1 satır").arg(i, 4, 10, QLatin1Char('0'));
    const QList<LinePrinter::Step> steps = LinePrinter::layout(lines, 75, false);
    // After the first break a page holds three lines less.
    QCOMPARE(linesAfterBreaks(steps), (QList<int>{75, 144, 216, 288}));
    // Each new page starts with three empty lines and the two header lines.
    int firstBreak = 0;
    while (steps.at(firstBreak).kind != LinePrinter::Step::NewPage)
        ++firstBreak;
    QCOMPARE(steps.at(firstBreak - 1).text, QStringLiteral(" Sayfa : 1 "));
    QCOMPARE(steps.at(firstBreak - 2).text, QStringLiteral(" ___________"));
    QCOMPARE(steps.at(firstBreak + 4).text, QStringLiteral(" Kodu Adı"));
    QCOMPARE(steps.at(firstBreak + 5).text, QStringLiteral(" ---- ----"));
    // The title area is bold, the rows are not.
    QVERIFY(steps.at(0).bold);
    QVERIFY(!steps.at(3).bold);
    // The last page is filled up to its footer.
    QCOMPARE(steps.last().text, QStringLiteral(" Sayfa : 5"));
}

void tst_ReportWindows::linePrinterWithoutHeaderRule()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("satır %1").arg(i);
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
    QTest::newRow("wide report asks") << 120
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
    preview.SetLines({QString(width, QLatin1Char('x')), QStringLiteral(" ---- ----"), QStringLiteral("satır")});
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(co.path(QStringLiteral("out.pdf")));
    co.reply(replies);
    preview.PrintOn(printer);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
    QVERIFY(readAll(co.path(QStringLiteral("out.pdf"))).startsWith("%PDF"));
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_reportwindows.moc"
