// The user's report menu file: its lines as the main window's items (what each item runs),
// lines that are damaged or in the old code page; the editor "Raporlar Menusu" over a missing
// file (typed into from the main menu in tst_reportkeys).
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include "../shell/MainWindowTestSupport.h"
#include "AllSubsystems.h"
#include "choosers/TFRaporM.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace {

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class tst_ReportMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { MainTest::reset(); }
    void lines_data();
    void lines();
    void missingFileInTheEditor();
    void accountingOnlyMenuHasTheUserReports();
};

void tst_ReportMenu::initTestCase()
{
    MainTest::registerSchemaOnce();
    registerCompanyForms();
}

void tst_ReportMenu::lines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("caption"); // of the first item after the separator
    QTest::addColumn<QString>("runs");    // "report X", "form X", "separator"
    // clang-format off
    QTest::newRow("a FORM caption opens the generic window") << "Stok Formu=GENFORM\r\n"_ba << u"Stok Formu"_s << u"form GENFORM"_s;
    QTest::newRow("any other caption runs the report") << "Aylık Satış=5001.RPR\r\n"_ba << u"Aylık Satış"_s << u"report 5001.RPR"_s;
    QTest::newRow("a path in the target is dropped") << "Kasa=C:\\OMK\\Rpr\\K=1.RPR\r\n"_ba << u"Kasa"_s << u"report K=1.RPR"_s;
    QTest::newRow("a line without = is all target") << "satırsız\n"_ba << QString() << u"report satırsız"_s;
    QTest::newRow("- alone is a separator") << "-\r\nSon=S.RPR\r\n"_ba << u"-"_s << u"separator"_s;
    QTest::newRow("- as the caption too") << "-=\r\nSon=S.RPR\r\n"_ba << u"-"_s << u"separator"_s;
    QTest::newRow("the old code page") << TextCodecs::toWindows1254(u"Gelir Özeti=GÖ.RPR\r\n"_s) << u"Gelir Özeti"_s << u"report GÖ.RPR"_s;
    QTest::newRow("an empty caption and target") << "=\r\n"_ba << QString() << u"report "_s;
    QTest::newRow("control bytes") << QByteArray("\x01\x00=\x7f\r\n", 6) << QString::fromLatin1("\x01\x00", 2) << u"report \x7f"_s;
    // clang-format on
}

void tst_ReportMenu::lines()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, caption);
    QFETCH(QString, runs);
    MainTest::standInLogin();
    MainTest::standIn(u"TFGeneric"_s, FormFamily::StdDao);
    QString ran;
    MainHooks::RunQueryReport = [&ran](const QString &f) { ran = u"report "_s + f; };
    MainTest::MainCompany c;
    writeRaw(c.sdm.UserMenuFile, file);
    QVERIFY(c.start());
    QAction *item = c.w->Item(u"KTML0"_s);
    QVERIFY(item);
    QCOMPARE(item->parent(), c.w->RaporDesign);
    if (runs == "separator"_L1) {
        QVERIFY(item->isSeparator());
        QCOMPARE(c.w->Item(u"KTML1"_s)->text(), u"Son"_s);
        return;
    }
    QCOMPARE(item->text(), caption);
    QVERIFY(item->isEnabled());
    if (runs.startsWith("form "_L1))
        c.co.reply({MainTest::closeReply(u"FGeneric"_s)});
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    if (runs.startsWith("form "_L1))
        QCOMPARE(MainTest::events, QStringList{u"FGeneric "_s + runs.mid(5)});
    else
        QCOMPARE(ran, runs);
}

// The file gone, the editor keeps its own line "MM" and says so; "&Kaydet" makes the file and
// its folder with what the editor holds.
void tst_ReportMenu::missingFileInTheEditor()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir(QFileInfo(sdm.UserMenuFile).absolutePath()).removeRecursively();
    co.reply(
        {uR"({"box":"ok","expect":"Konfig Dosyası Bulunamıyor : %1"})"_s.arg(sdm.UserMenuFile)});
    TFRaporM editor;
    editor.show();
    QTRY_VERIFY(editor.isVisible());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(editor.MM->toPlainText(), u"MM"_s);
    editor.MM->appendPlainText(u"Kasa Raporu=C:\\K.RPR"_s);
    editor.BtnPost->click();
    QCOMPARE(editor.result(), 1);
    QFile file(sdm.UserMenuFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "MM\r\nKasa Raporu=C:\\K.RPR\r\n"_ba);
}

// The accounting-only menu shows the same user report menu under its "Raporlar", its items
// enabled.
void tst_ReportMenu::accountingOnlyMenuHasTheUserReports()
{
    MainTest::standInLogin();
    QString ran;
    MainHooks::RunQueryReport = [&ran](const QString &f) { ran = f; };
    MainTest::MainCompany c;
    c.setting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, u"1"_s);
    writeRaw(c.sdm.UserMenuFile, "Mizan Özeti=MZ.RPR\r\n");
    QVERIFY(c.start());
    QMenu *ledgerReports = c.w->Menu(u"Raporlar1"_s);
    QVERIFY(ledgerReports && ledgerReports->menuAction()->isVisible());
    QAction *reports = nullptr;
    for (QAction *a : ledgerReports->actions())
        if (a->text() == u"Kullanıcı Tanımlı Raporlar"_s)
            reports = a;
    QVERIFY(reports && reports->isVisible() && reports->isEnabled());
    QCOMPARE(reports->menu(), c.w->RaporDesign);
    QAction *item = c.w->Item(u"KTML0"_s);
    QVERIFY(item && item->isEnabled());
    QCOMPARE(item->text(), u"Mizan Özeti"_s);
    item->trigger();
    QCOMPARE(ran, u"MZ.RPR"_s);
    QVERIFY(c.w->Item(u"RaporMenOlutur1"_s)->isEnabled());
}

QTEST_MAIN(tst_ReportMenu)
#include "tst_reportmenu.moc"
