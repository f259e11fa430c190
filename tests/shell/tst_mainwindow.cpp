// The main window: the order of its start of work, the two menu variants, the keys shared by
// several items, items of windows not there yet, the password of the service items, the user
// report menu, login again, closing and the greeting lines.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QStatusBar>

#include "MainModes.h"
#include "ProgramBlock.h"
#include "MainWindowTestSupport.h"
#include "UserInput.h"
#include "ShellForms.h"
#include "forms/FormShowing.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

using namespace MainTest;

class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void programBlockRunsUntilTheWindowCloses();
    void startRunsItsStepsInOrder();
    void directSalesStationEndsAfterTheSalesScreen();
    void cancelledLoginEndsAfterTheStart();
    void menuVariants_data();
    void menuVariants();
    void toolBarGlyphsAreTheStyles_data();
    void toolBarGlyphsAreTheStyles();
    void sharedKeysGoToTheFirstVisibleItem_data();
    void sharedKeysGoToTheFirstVisibleItem();
    void keysFireOnlyForVisibleMenus();
    void itemsOfMissingWindowsAreDisabled_data();
    void itemsOfMissingWindowsAreDisabled();
    void tableListsOfMissingTablesAreDisabled_data();
    void tableListsOfMissingTablesAreDisabled();
    void serviceItemsAskTheSystemPassword_data();
    void serviceItemsAskTheSystemPassword();
    void integrationItemsCheckTheirPreconditions();
    void userReportMenu();
    void statusPanelsSideBySide();
    void userReportFormsFollowTheUsersOwnRights();
    void loginAgainFreesIntegrationModules_data();
    void loginAgainFreesIntegrationModules();
    void closingAsks_data();
    void closingAsks();
    void greetingCounts_data() { TestDb::addEngineRows(); }
    void greetingCounts();
    void tabModeWindowsGetATabOnTheStrip();
    void pictureChosenByDoubleClickIsKeptOnYes_data();
    void pictureChosenByDoubleClickIsKeptOnYes();
    void periodFallsBackToTheCurrentYear_data();
    void periodFallsBackToTheCurrentYear();
    void namesAreTheSystemsAndUnique();
};

// Qt Test runs this once before the first test, while init runs before each row. What is
// registered here is therefore shared by the whole run, and a test that swaps a class has to
// register it again itself.
void tst_MainWindow::initTestCase()
{
    registerSchemaOnce();
    registerShellForms();
}

void tst_MainWindow::init()
{
    reset();
    standInLogin();
}

// Qt Test calls this after a failed row as well, so hooks that hold references to a test's local
// variables do not stay behind for the next test.
void tst_MainWindow::cleanup()
{
    reset();
}

// Runs the whole program block rather than a window made by the test. RunMainProgram returns only
// after the window has closed, so all three answers must be queued before the call: login, menu
// item, closing question.
void tst_MainWindow::programBlockRunsUntilTheWindowCloses()
{
    // The real login, the menu used as a headless run uses it, the closing question.
    FormRegistry::instance().remove(u"TFLogin"_s);
    registerShellForms();
    MainCompany c;
    c.co.reply({uR"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})"_s,
                uR"({"window":"FMain","press":"Sistem>Çıkış"})"_s,
                uR"({"box":"yes","expect":"Program Kapanacaktır. Emin misiniz?"})"_s});
    // A return value of 0 is the normal end. The block also has to clear the global FMain, which
    // is checked below, because other code reads that pointer to find the window.
    QCOMPARE(RunMainProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()), c.sdm), 0);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.sdm.UserCode, u"A"_s);
    // The seven SBIRIM rows are default data written during the start. startRunsItsStepsInOrder
    // uses the same table to tell whether the seeding has taken place.
    QCOMPARE(c.count(u"SBIRIM"_s), 7);
    QVERIFY(!FMain);
}

// Fixes the order of the start by letting each routine record the state it finds. The suffixes
// show what came before it: "with menu" once the menu is attached, "seeded" once SBIRIM has rows.
void tst_MainWindow::startRunsItsStepsInOrder()
{
    MainCompany c;
    // The three settings must be written before start(), as the steps and the menu items checked
    // below depend on them.
    c.setting(u"Acılıs"_s, u"Otomatik Raporla"_s, u"1"_s);
    c.setting(u"Entegrasyon"_s, u"Askeri Entegrasyon Aktif"_s, u"1"_s);
    c.setting(u"Okul"_s, u"Ogrenci Menu Aktif"_s, u"1"_s);
    // Each routine notes whether the menu is there and whether the default data are in.
    const auto note = [&c](const QString &what) {
        // The returned routine keeps what by value and c by reference, so it may run only while
        // this MainCompany lives. It reads FMain, which means the global must already be set when
        // the first routine runs, even though the menu is not attached yet.
        return [&c, what] {
            events << what + (FMain->MenuAttached() ? u" with menu"_s : QString()) +
                          (c.count(u"SBIRIM"_s) ? u" seeded"_s : QString());
        };
    };
    MainHooks::add(MainRoutine::CreateIntegrationModule, note(u"integration"_s));
    MainHooks::add(MainRoutine::CreateRevenueMappingTables, note(u"revenue tables"_s));
    MainHooks::add(MainRoutine::ApplySchemaPatches, note(u"schema patches"_s));
    // The report's file name is known only when the hook is called, so the noting routine is made
    // and run at once: the call with DGEY.RPR records "report DGEY.RPR" plus the suffixes.
    MainHooks::RunQueryReport = [note](const QString &file) { note(u"report "_s + file)(); };

    QVERIFY(c.start());
    // The suffixes pin the steps between the events. The first two routines see no menu and no
    // data, so the menu is attached after the revenue tables. The report sees the menu but no
    // data, so seeding follows it, and the schema patches come last and see both.
    QCOMPARE(c.startEvents,
             QStringList({u"login"_s, u"integration"_s, u"revenue tables"_s,
                          u"report DGEY.RPR with menu"_s, u"schema patches with menu seeded"_s}));
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(c.w->MenuAttached());
    QCOMPARE(c.w->Giris1->text(), u"Merhaba A, OMK ye hoşgeldiniz... "_s);
    // The items the settings show.
    for (const char *name :
         {"DepartmanGelirleriEntegrasyonu1", "GnlkGelirler1", "renciKartListesi1"})
        QVERIFY2(c.w->Item(QLatin1String(name))->isVisible(), name);
    // The invoice forms find their setting row.
    QCOMPARE(
        c.count(
            u"CONFIG WHERE SECTIONSTR='Fatura' AND KEYNAME='Faturada Ayni Stoklari Birlestir'"_s),
        1);
    // A start that succeeds must leave this flag unset; a login that ends the program sets it.
    QVERIFY(!Forms::ProgramEnding);
    QVERIFY(c.w->isVisible());
    QVERIFY(c.w->isMaximized());
}

// On a station set to go straight to direct sales, the sales screen takes the place of the login,
// and the program ends when that screen closes.
void tst_MainWindow::directSalesStationEndsAfterTheSalesScreen()
{
    MainCompany c;
    standIn(u"TFBYPOS"_s);
    // This is a setting of the station, written through WriteStationConfig and not through
    // c.setting as the company's settings are.
    c.sdm.WriteStationConfig(u"Direk Satis"_s, u"Bu Termmalde Açılışta Direk Satışa Gec"_s, u"1"_s);
    record(MainRoutine::ApplySchemaPatches);
    c.co.reply({closeReply(u"FBYPOS"_s)});
    c.w = std::make_unique<TFMain>();
    // A QSignalSpy counts only what is emitted after it was made. The window is therefore built
    // here by hand, so that the spy is in place before Start() and cannot miss the signal.
    QSignalSpy end(c.w.get(), &TFMain::programEnd);
    c.w->Start();
    // qWaitFor keeps the event loop running, so steps that are queued as events can go on. It
    // returns as soon as StartFinished is true and gives up after 10 seconds.
    QVERIFY(QTest::qWaitFor([&] { return c.w->StartFinished(); }, 10000));
    // No login after the sales screen; the other steps still run; no closing question.
    QCOMPARE(events, QStringList({u"FBYPOS"_s, MainRoutine::ApplySchemaPatches}));
    // Exactly one signal: a second would mean that the end was announced by two roads, for example
    // by the start and again by the closing of the window.
    QCOMPARE(end.count(), 1);
    QVERIFY(!c.w->isVisible());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

// Giving up the login does not cut the start short: the schema patches still run, and only then is
// the end announced. The cancel is the only answer queued, so the closing question must not come
// up.
void tst_MainWindow::cancelledLoginEndsAfterTheStart()
{
    MainCompany c;
    record(MainRoutine::ApplySchemaPatches);
    c.co.reply({uR"({"window":"FLogin","press":"BtnCancel"})"_s});
    c.w = std::make_unique<TFMain>();
    QSignalSpy end(c.w.get(), &TFMain::programEnd);
    c.w->Start();
    QVERIFY(QTest::qWaitFor([&] { return c.w->StartFinished(); }, 10000));
    QCOMPARE(events, QStringList({u"login"_s, MainRoutine::ApplySchemaPatches}));
    QCOMPARE(end.count(), 1);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

// Ten rows: five values of the setting on two engines. The menus and buttons are listed in the
// order of the bars, since the test compares the lists as they stand.
void tst_MainWindow::menuVariants_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("value"); // "Sistem"/"Sadece muhasebe modulu deverede"
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("integrationItems");
    const QStringList fullMenus{u"Sistem"_s,   u"Cari"_s,     u"Stok"_s,  u"İrsaliye"_s,
                                u"Fatura"_s,   u"Kasa"_s,     u"Banka"_s, u"Çek Senet"_s,
                                u"Muhasebe"_s, u"Demirbaş"_s, u"Satış"_s, u"Entegrasyon"_s,
                                u"Planlama"_s, u"Raporlar"_s};
    const QStringList fullButtons{
        u"SbGunlukKurlar"_s, u"SbCariIslem"_s,   u"SbCari"_s,     u"SbStok"_s,   u"SbKasa"_s,
        u"SbBanka"_s,        u"SbCeksenet"_s,    u"SbIrsaliye"_s, u"SbFatura"_s, u"SbHesapPlani"_s,
        u"SbFisListesi"_s,   u"SbDepoFisleri"_s, u"SbPlanlama"_s, u"SbMesaj"_s};
    const QStringList ledgerMenus{u"Sistem"_s,   u"Muhasebe"_s,    u"Çek Senet Kartları"_s,
                                  u"Demirbaş"_s, u"Entegrasyon"_s, u"Planlama"_s,
                                  u"Raporlar"_s};
    // SbYeniFis, SbmuhCeksenet and SbMizan are found only in this variant. With the 14 buttons of
    // the full program they make the 17 actions that the tool bar holds in both variants.
    const QStringList ledgerButtons{u"SbGunlukKurlar"_s, u"SbHesapPlani"_s,  u"SbFisListesi"_s,
                                    u"SbYeniFis"_s,      u"SbmuhCeksenet"_s, u"SbMizan"_s,
                                    u"SbPlanlama"_s,     u"SbMesaj"_s};
    for (const DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray engine = TestDb::engineName(kind).toUtf8();
        QTest::addRow("0: full program, %s", engine.constData())
            << kind << u"0"_s << fullMenus << fullButtons << 13;
        // Only "0" gives the full program. Any other text, even an empty one or a word, is
        // expected to give the accounting variant, so a test for "1" alone would be too narrow.
        for (const char *value : {"1", "2", "", "hayır"})
            QTest::addRow("accounting only: '%s', %s", value, engine.constData())
                << kind << QString::fromUtf8(value) << ledgerMenus << ledgerButtons << 8;
    }
}

// Both variants are the same tree with different items hidden. The totals of 17 count hidden
// actions too, while the lists hold only the visible ones.
void tst_MainWindow::menuVariants()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, value);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, buttons);
    QFETCH(int, integrationItems);
    MainCompany c(kind);
    c.setting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, value);
    QVERIFY(c.start());
    QStringList shownMenus, shownButtons;
    // The ampersand that marks the access key is taken out of the caption, so "&Muhasebe" is
    // compared as "Muhasebe".
    for (QAction *a : c.w->MM->actions()) {
        if (a->isVisible())
            shownMenus << QString(a->text()).remove(QLatin1Char('&'));
    }
    for (QAction *a : c.w->ToolBar1->actions()) {
        if (a->isVisible())
            shownButtons << a->objectName();
    }
    QCOMPARE(c.w->MM->actions().size(), 17);
    QCOMPARE(c.w->ToolBar1->actions().size(), 17);
    QCOMPARE(shownMenus, menus);
    QCOMPARE(shownButtons, buttons);
    int integration = 0;
    for (QAction *a : c.w->Menu(u"Entegrasyon1"_s)->actions())
        integration += a->isVisible() ? 1 : 0;
    QCOMPARE(integration, integrationItems);
    // The caption "Raporlar" is in both expected lists, so the caption alone cannot tell which
    // menu is meant. RaporlarMnu must be the visible one only in the full program.
    QCOMPARE(c.w->Item(u"RaporlarMnu"_s)->isVisible(), value == "0"_L1);
    // The keys go to the items of the menus shown; those of a hidden menu hold none.
    int keysShown = 0, keysHidden = 0;
    // Counts the direct items of each top menu, not those of submenus. Each top action must own a
    // menu, because top->menu() is used straight away.
    for (QAction *top : c.w->MM->actions()) {
        for (QAction *a : top->menu()->actions()) {
            if (!a->shortcut().isEmpty())
                ++(top->isVisible() ? keysShown : keysHidden);
        }
    }
    QVERIFY(keysShown > 0);
    // A hidden menu must give up its keys altogether. A shortcut left on one of its items would
    // compete with the visible item that shares the key.
    QCOMPARE(keysHidden, 0);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

void tst_MainWindow::toolBarGlyphsAreTheStyles_data()
{
    QTest::addColumn<QString>("variant"); // "Sistem"/"Sadece muhasebe modulu deverede"
    QTest::addColumn<qreal>("ratio");
    for (const char *variant : {"0", "1"}) {
        for (const qreal ratio : {1.0, 2.0})
            QTest::addRow("variant %s, pixel ratio %g", variant, ratio)
                << QString::fromLatin1(variant) << ratio;
    }
}

// Each tool button shows the style's glyph of its own: the same pixels in every mode at the
// bar's size and on a screen of twice the pixel density, painted as the style's icon would be,
// in a window made again too (its pixmaps kept from the first) and in either menu variant
// (hidden buttons and, with windows not registered, disabled ones).
void tst_MainWindow::toolBarGlyphsAreTheStyles()
{
    QFETCH(QString, variant);
    QFETCH(qreal, ratio);
    using SP = QStyle::StandardPixmap;
    // The order matters: entry i is compared with action i of the tool bar, by name and by
    // picture. A button added or moved in the bar needs the same change here.
    const QList<QPair<QString, SP>> glyphs{{u"SbGunlukKurlar"_s, SP::SP_BrowserReload},
                                           {u"SbCariIslem"_s, SP::SP_FileDialogNewFolder},
                                           {u"SbCari"_s, SP::SP_DirHomeIcon},
                                           {u"SbStok"_s, SP::SP_DriveHDIcon},
                                           {u"SbKasa"_s, SP::SP_DialogSaveButton},
                                           {u"SbBanka"_s, SP::SP_DriveNetIcon},
                                           {u"SbCeksenet"_s, SP::SP_FileDialogContentsView},
                                           {u"SbIrsaliye"_s, SP::SP_FileDialogListView},
                                           {u"SbFatura"_s, SP::SP_FileIcon},
                                           {u"SbHesapPlani"_s, SP::SP_FileDialogDetailedView},
                                           {u"SbFisListesi"_s, SP::SP_FileDialogInfoView},
                                           {u"SbYeniFis"_s, SP::SP_FileDialogStart},
                                           {u"SbmuhCeksenet"_s, SP::SP_FileDialogContentsView},
                                           {u"SbMizan"_s, SP::SP_FileDialogToParent},
                                           {u"SbDepoFisleri"_s, SP::SP_DirOpenIcon},
                                           {u"SbPlanlama"_s, SP::SP_MessageBoxInformation},
                                           {u"SbMesaj"_s, SP::SP_MessageBoxQuestion}};
    QStyle *style = QApplication::style();
    // The second pass begins after the first company and window are destroyed. It shows that the
    // glyphs are still right when they come from what the first window left behind.
    for (int window = 0; window < 2; ++window) {
        MainCompany c;
        c.setting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, variant);
        QVERIFY(c.start());
        QToolBar *bar = c.w->ToolBar1;
        const QList<QAction *> buttons = bar->actions();
        QCOMPARE(buttons.size(), glyphs.size());
        int disabled = 0;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QAction *a = buttons.at(i);
            QCOMPARE(a->objectName(), glyphs.at(i).first);
            disabled += a->isEnabled() ? 0 : 1;
            const QIcon want = style->standardIcon(glyphs.at(i).second);
            for (const QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                // The icon size is in logical pixels: for a size of 16, ratio 2.0 asks for up to
                // 32 device pixels a side. Both icons get the same request, so any difference
                // comes from the icon itself.
                const QPixmap got = a->icon().pixmap(bar->iconSize(), ratio, mode);
                const QPixmap expected = want.pixmap(bar->iconSize(), ratio, mode);
                // Size and pixel ratio are compared before the pixels, so that a wrong scale is
                // reported with its two values instead of as a bare failed comparison.
                QCOMPARE(got.size(), expected.size());
                QCOMPARE(got.devicePixelRatio(), expected.devicePixelRatio());
                QVERIFY2(got.toImage() == expected.toImage(),
                         qPrintable(a->objectName() + u" in mode "_s + QString::number(mode)));
            }
        }
        // No windows were registered for some of the buttons. At least one must be disabled, or
        // the comparison of the painted bar would say nothing about the look of disabled buttons.
        QVERIFY(disabled > 0);
        // The bar is grabbed with its own icons before the loop puts the style's icons in their
        // place. The second grab has to give the same image, so the order of these two steps
        // cannot be changed.
        const QImage painted = bar->grab().toImage();
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons.at(i)->setIcon(style->standardIcon(glyphs.at(i).second));
        QCOMPARE(painted, bar->grab().toImage());
        QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    }
}

// Each key is tried in both variants. The declared items stay the same, since they come from the
// tree, while the owner changes with the menus shown. Ctrl+D, for example, belongs to DepoTanmlar1
// in the full program and to DemirbaKartlar1 in the accounting one.
void tst_MainWindow::sharedKeysGoToTheFirstVisibleItem_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("owner");        // empty: no item takes the key
    QTest::addColumn<QStringList>("declared"); // every item the tree gives the key
    const QStringList ctrlT{u"Sistem1"_s, u"SatTemsilcileri1"_s};
    const QStringList ctrlShiftS{u"GeiciirketDeitir1"_s, u"SatTakipKartlar1"_s};
    const QStringList ctrlD{u"DepoTanmlar1"_s, u"DemirbaKartlar1"_s};
    const QStringList ctrlF11{u"StokSaym1"_s, u"NakitAkvePozisyon1"_s};
    const QStringList f11{u"Mizan1"_s, u"Mizan2"_s};
    const QStringList f9{u"MaliTablolar1"_s, u"MaliTablolar2"_s};
    const QStringList ctrlC{u"CariKartListesi1"_s};
    // clang-format off
    QTest::newRow("full Ctrl+T") << "0" << "Ctrl+T" << "Sistem1" << ctrlT;
    QTest::newRow("full Ctrl+Shift+S") << "0" << "Ctrl+Shift+S" << "GeiciirketDeitir1" << ctrlShiftS;
    QTest::newRow("full Ctrl+D") << "0" << "Ctrl+D" << "DepoTanmlar1" << ctrlD;
    QTest::newRow("full Ctrl+F11") << "0" << "Ctrl+F11" << "StokSaym1" << ctrlF11;
    QTest::newRow("full F11") << "0" << "F11" << "Mizan1" << f11;
    QTest::newRow("full F9") << "0" << "F9" << "MaliTablolar1" << f9;
    QTest::newRow("full Ctrl+C") << "0" << "Ctrl+C" << "CariKartListesi1" << ctrlC;
    QTest::newRow("accounting Ctrl+T") << "1" << "Ctrl+T" << "Sistem1" << ctrlT;
    QTest::newRow("accounting Ctrl+Shift+S") << "1" << "Ctrl+Shift+S" << "GeiciirketDeitir1" << ctrlShiftS;
    QTest::newRow("accounting Ctrl+D") << "1" << "Ctrl+D" << "DemirbaKartlar1" << ctrlD;
    // Two items declare Ctrl+F11, but neither is in a menu shown in this variant, so the key must
    // stay free and not go to a hidden item.
    QTest::newRow("accounting Ctrl+F11") << "1" << "Ctrl+F11" << "" << ctrlF11;
    QTest::newRow("accounting F11") << "1" << "F11" << "Mizan2" << f11;
    QTest::newRow("accounting F9") << "1" << "F9" << "MaliTablolar2" << f9;
    // A key declared by a single item is dropped just the same when that item's menu is hidden.
    QTest::newRow("accounting Ctrl+C") << "1" << "Ctrl+C" << "" << ctrlC;
    // clang-format on
}

// Tells the key an item holds now from the key the tree declares for it. At most one action may
// hold the sequence, because Qt triggers neither of two actions whose shortcuts clash.
void tst_MainWindow::sharedKeysGoToTheFirstVisibleItem()
{
    QFETCH(QString, variant);
    QFETCH(QString, key);
    QFETCH(QString, owner);
    QFETCH(QStringList, declared);
    MainCompany c;
    c.setting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, variant);
    QVERIFY(c.start());
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    QStringList holders, withKey;
    for (QAction *a : c.w->findChildren<QAction *>()) {
        if (a->shortcut() == sequence)
            holders << a->objectName();
        if (c.w->DeclaredKey(a->objectName()) == sequence && !withKey.contains(a->objectName()))
            withKey << a->objectName();
    }
    QCOMPARE(holders, owner.isEmpty() ? QStringList() : QStringList{owner});
    // The actions are found in the order of the object tree, so both lists are sorted before the
    // comparison. Which item comes first is checked through holders, not here.
    withKey.sort();
    declared.sort();
    QCOMPARE(withKey, declared);
}

// Checks with real key events what sharedKeysGoToTheFirstVisibleItem reads from the actions: the
// key opens the window of the visible item, and nothing happens where no item holds it.
void tst_MainWindow::keysFireOnlyForVisibleMenus()
{
    for (const char *variant : {"0", "1"}) {
        // Both variants run inside one test function, so init does not come between them. The
        // state is reset here by hand and the login and windows are registered again.
        reset();
        standInLogin();
        for (const char *formClass : {"TFCari", "TFSatisT", "TFDemirbas", "TFMizan"})
            standIn(QLatin1String(formClass));
        standIn(u"TFStdDev"_s, FormFamily::StdDev);
        const bool full = QLatin1String(variant) == "0"_L1;
        MainCompany c;
        c.setting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, QLatin1String(variant));
        QVERIFY(c.start());
        TFMain &w = *c.w;
        // Presses one key and answers the window expected to open. An empty window name means that
        // none may open: no answer is queued, and the caller then checks that events stayed empty.
        const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString &window) {
            events.clear();
            c.co.reply(window.isEmpty() ? QStringList() : QStringList{closeReply(window)});
            w.activateWindow();
            // Qt delivers a window shortcut only in the active window, and the window opened by
            // the previous key took the activation away. Without this wait the key could be lost.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key(key), modifiers);
            QTRY_VERIFY2(c.co.promptsClean(), qPrintable(c.why()));
        };
        press(Qt::Key_D, Qt::ControlModifier, full ? u"FDEPO"_s : u"FDemirbas"_s);
        QCOMPARE(events, QStringList{full ? u"FDEPO DEPO Listesi"_s : u"FDemirbas"_s});
        press(Qt::Key_F11, Qt::NoModifier, u"FMizan"_s);
        QCOMPARE(events, QStringList{u"FMizan"_s});
        // Ctrl+C belongs to a single item, in the Cari menu. With that menu hidden the key must
        // open nothing.
        press(Qt::Key_C, Qt::ControlModifier, full ? u"FCari"_s : QString());
        QCOMPARE(events, full ? QStringList{u"FCari"_s} : QStringList());
        // The Sistem menu takes Ctrl+T from "Satış Temsilcileri".
        QMenu *system = w.Menu(u"Sistem1"_s);
        // Here the owner of the key is a menu, not an item with a window. The sign of success is
        // that the menu is visible while no window was recorded.
        press(Qt::Key_T, Qt::ControlModifier, QString());
        QVERIFY(events.isEmpty());
        QTRY_VERIFY(system->isVisible());
        // An open popup menu takes the keyboard, so it has to be closed before the next key is
        // sent to the window.
        system->close();
        // No key fires while the menu is detached.
        w.AttachMenu(false);
        press(Qt::Key_F11, Qt::NoModifier, QString());
        QVERIFY(events.isEmpty());
        // Attaching the menu again must give the keys back to the same items, as F11 shows.
        w.AttachMenu(true);
        press(Qt::Key_F11, Qt::NoModifier, u"FMizan"_s);
        QCOMPARE(events, QStringList{u"FMizan"_s});
    }
}

// Each row names an item and the one thing that it lacks. The value "report" stands for a report
// runner with the report's file, a name beginning with "TF" for a window class, and anything else
// for a routine.
void tst_MainWindow::itemsOfMissingWindowsAreDisabled_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("enabledBy"); // a window class, "report" or a routine name
    QTest::newRow("window") << u"Cari>Cari Kart Listesi"_s << u"TFCari"_s;
    QTest::newRow("its tool button") << u"SbCari"_s << u"TFCari"_s;
    QTest::newRow("table list") << u"Stok>Depo Tanımları"_s << u"TFStdDev"_s;
    QTest::newRow("report") << u"Raporlar>Kasa Raporları>Kasa Ekstreleri"_s << u"report"_s;
    QTest::newRow("routine") << u"Sistem>Servis>Sayaç Bakımı"_s << MainRoutine::RepairCounters;
    QTest::newRow("window by setting")
        << u"Muhasebe>Raporlar>Faaliyet Raporu"_s << u"TFGelirGider2"_s;
}

void tst_MainWindow::itemsOfMissingWindowsAreDisabled()
{
    QFETCH(QString, path);
    QFETCH(QString, enabledBy);
    MainCompany c;
    QVERIFY(c.start());
    // Tool buttons have no place in the menus, so they are looked up by object name. The other
    // rows give the path of captions from the top menu.
    QAction *item = path.startsWith("Sb"_L1) ? c.w->Item(path) : byPath(*c.w, path);
    QVERIFY(item);
    QVERIFY(!item->isEnabled());
    if (enabledBy == "report"_L1) {
        // The runner alone does not do: the report's file must be there.
        MainHooks::RunQueryReport = [](const QString &) {};
        // Emitting the signal makes the window check its items without a popup on the screen.
        // Opening the Sistem menu is enough for items of other menus too, as the report under
        // Raporlar shows.
        Q_EMIT c.w->Menu(u"Sistem1"_s)->aboutToShow();
        QVERIFY(!item->isEnabled());
        QVERIFY(QDir().mkpath(c.co.path(u"Rpr"_s)));
        // The file stays empty, since only its being there decides whether the item is enabled.
        QFile file(c.co.path(u"Rpr/5102.RPR"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (enabledBy.startsWith("TF"_L1))
        standIn(enabledBy, FormFamily::StdDev);
    else
        record(enabledBy);
    // Checked again when a menu is opened.
    Q_EMIT c.w->Menu(u"Sistem1"_s)->aboutToShow();
    // The missing part was registered after the start, so this shows that the state is worked out
    // anew and not fixed once when the window is built.
    QVERIFY(item->isEnabled());
}

void tst_MainWindow::tableListsOfMissingTablesAreDisabled_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Depo Tanımları") << u"Stok>Depo Tanımları"_s << true;
    QTest::newRow("Fatura Türleri") << u"Fatura>Fatura Türleri"_s << true;
    // The group-sales tables are the company's since the tracking windows were built.
    for (const char16_t *path :
         {u"Satış>Satış Temsilcileri", u"Satış>Teklifler", u"Satış>Satış Kontratları"})
        QTest::newRow(qPrintable(QString::fromUtf16(path))) << QString::fromUtf16(path) << true;
    // The hotel's own departments and the lists of parts not built are in no company database.
    for (const char16_t *path :
         {u"Sistem>Departman Tanımları", u"Stok>Etiket Tipleri", u"Planlama>Sipariş Notları"})
        QTest::newRow(qPrintable(QString::fromUtf16(path))) << QString::fromUtf16(path) << false;
}

// The table list window is registered for all rows, so a missing window cannot be the reason for a
// disabled item. What remains is whether the company's database has the table.
void tst_MainWindow::tableListsOfMissingTablesAreDisabled()
{
    QFETCH(QString, path);
    QFETCH(bool, enabled);
    standIn(u"TFStdDev"_s, FormFamily::StdDev);
    MainCompany c;
    QVERIFY(c.start());
    QAction *item = byPath(*c.w, path);
    QVERIFY(item);
    QCOMPARE(item->isEnabled(), enabled);
    // The refusal must not rest on the disabled look alone: RunItem, called from code, has to
    // return false as well.
    if (!enabled)
        QVERIFY(!c.w->RunItem(item->objectName()));
}

void tst_MainWindow::serviceItemsAskTheSystemPassword_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<bool>("asks");
    QTest::newRow("Sayaç Bakımı") << u"Sistem>Servis>Sayaç Bakımı"_s << MainRoutine::RepairCounters
                                  << true;
    QTest::newRow("Cari İşlemleri Düzenle")
        << u"Sistem>Servis>Cari İşlemleri Düzenle"_s << MainRoutine::RebuildCariIslemView << true;
    QTest::newRow("Fişi Olmayan Satırları Sil") << u"Muhasebe>Servis>Fişi Olmayan Satırları Sil"_s
                                                << MainRoutine::DeleteOrphanVoucherLines << true;
    QTest::newRow("Çek ve Senet Statülerini Düzenle")
        << u"Çek Senet>Servis>Çek ve Senet Statülerini Düzenle"_s
        << MainRoutine::RepairChequeStatuses << true;
    QTest::newRow("Şube Kodu Kontrol (reads only)")
        << u"Sistem>Servis>Şube Kodu Kontrol "_s << MainRoutine::CheckBranchCodes << false;
}

// For an item that asks, a wrong password brings the refusal and runs nothing, and a second try
// with the right one runs the routine. The final list has exactly one entry, so the refused try
// left no trace.
void tst_MainWindow::serviceItemsAskTheSystemPassword()
{
    QFETCH(QString, path);
    QFETCH(QString, routine);
    QFETCH(bool, asks);
    MainCompany c;
    c.sdm.SetSectionPassword(u"Sistem Şifresi"_s, u"GIZLI"_s);
    record(routine);
    QVERIFY(c.start());
    QAction *item = byPath(*c.w, path);
    QVERIFY(item);
    if (asks) {
        c.co.reply({uR"({"input":"YANLIS"})"_s,
                    uR"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})"_s});
        item->trigger();
        QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
        QVERIFY(events.isEmpty());
        c.co.reply({uR"({"input":"GIZLI"})"_s});
    } else {
        // With no answers queued, a password question would have nothing to answer it, so this row
        // passes only if the item runs without asking.
        c.co.reply({});
    }
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{routine});
}

// Fixes the order of the checks: first the setting that chooses the kind of integration, then the
// user's branch code, then EnsureIntegrationDatabase, and the window last. A refusal at either
// check must come before the database is touched.
void tst_MainWindow::integrationItemsCheckTheirPreconditions()
{
    MainCompany c;
    standIn(u"TFOnburoEnt"_s);
    standIn(u"TFGelirEntegrasyon"_s);
    record(MainRoutine::EnsureIntegrationDatabase);
    QVERIFY(c.start());
    QAction *old = byPath(*c.w, u"Entegrasyon>Hotel Gece Raporları Entegrasyonu"_s);
    QAction *byGroup =
        byPath(*c.w, u"Entegrasyon>Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"_s);

    // "Gelir Ent. Yeni Aktif" at its default "1": only the posting by revenue group.
    c.co.reply(
        {uR"({"box":"ok","expect":"Gelir Grubuna Göre Entegrasyon Devrede olduğundan kullanılamaz..."})"_s});
    old->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    c.sdm.UserBranchCode.clear();
    c.co.reply(
        {uR"({"box":"ok","expect":"Kullanıcının şube kodu olmadan entegrasyon yapamazsınız!"})"_s});
    byGroup->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    // Both refusals are over by now. The empty list shows that neither of them reached
    // EnsureIntegrationDatabase.
    QVERIFY(events.isEmpty());
    c.sdm.UserBranchCode = u"01"_s;
    c.co.reply({closeReply(u"FGelirEntegrasyon"_s)});
    byGroup->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList({MainRoutine::EnsureIntegrationDatabase, u"FGelirEntegrasyon"_s}));

    events.clear();
    // Changed while the window is open: the setting is read at each click, so the two items swap
    // roles without a new start.
    c.setting(u"Entegrasyon"_s, u"Gelir Ent. Yeni Aktif"_s, u"0"_s);
    c.co.reply({uR"({"box":"ok","expect":"Eski Entegrasyon Devrede olduğundan kullanılamaz..."})"_s,
                closeReply(u"FOnburoEnt"_s)});
    // The answers are used in the order of the clicks: the message is for byGroup, the closing for
    // old. One EnsureIntegrationDatabase in the list means that the refused click did not run it.
    byGroup->trigger();
    old->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList({MainRoutine::EnsureIntegrationDatabase, u"FOnburoEnt"_s}));
}

void tst_MainWindow::userReportMenu()
{
    // The hooks below write into this variable by reference, so it is declared outside the inner
    // block and outlives both windows.
    QString report;
    MainHooks::RunQueryReport = [&report](const QString &file) { report = file; };
    {
        // A missing file is made empty: only the fixed entries.
        MainCompany c;
        QFile::remove(c.sdm.UserMenuFile);
        QVERIFY(c.start());
        QVERIFY(QFile::exists(c.sdm.UserMenuFile));
        const QList<QAction *> items = c.w->RaporDesign->actions();
        // The command and the separator come before the entries of the file. This is why entry i
        // of the file is looked up at position i + 2 further down.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), u"Rapor Menüsü Oluştur"_s);
        QVERIFY(items.at(1)->isSeparator());
    }
    reset();
    standInLogin();
    MainHooks::RunQueryReport = [&report](const QString &file) { report = file; };
    MainCompany c;
    QFile file(c.sdm.UserMenuFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds one entry per line, as caption, equals sign and target. The third line has no
    // equals sign and becomes a target with an empty caption. The fourth is split at the first
    // sign only, so its target keeps "K=1".
    file.write(u"Stok Formu=GENFORM\r\nAylık Satış=C:\\OMK\\Rpr\\5001.RPR\r\nsatırsız\r\n"
               "Kasa=Rpr/K=1.RPR\r\n"_s.toUtf8());
    file.close();
    QVERIFY(c.start());
    const QList<QAction *> items = c.w->RaporDesign->actions();
    QCOMPARE(items.size(), 6);
    const struct
    {
        const char *name;
        const char16_t *caption;
        const char16_t *hint;
    } expected[] = {{"KTML0", u"Stok Formu", u"GENFORM"},
                    {"KTML1", u"Aylık Satış", u"C:\\OMK\\Rpr\\5001.RPR"},
                    {"KTML2", u"", u"satırsız"},
                    {"KTML3", u"Kasa", u"Rpr/K=1.RPR"}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(items.at(i + 2)->objectName(), QLatin1String(expected[i].name));
        QCOMPARE(items.at(i + 2)->text(), QString::fromUtf16(expected[i].caption));
        QCOMPARE(items.at(i + 2)->toolTip(), QString::fromUtf16(expected[i].hint));
    }
    // "FORM" in the caption makes a generic form, registered with the shell's windows.
    QVERIFY(items.at(2)->isEnabled());
    // The runner gets the bare file name. "C:\OMK\Rpr\5001.RPR" arrives as "5001.RPR" and
    // "Rpr/K=1.RPR" as "K=1.RPR", so both kinds of slash end the folder part, and a target without
    // a folder is passed whole.
    items.at(3)->trigger();
    QCOMPARE(report, u"5001.RPR"_s);
    items.at(4)->trigger();
    QCOMPARE(report, u"satırsız"_s);
    items.at(5)->trigger();
    QCOMPARE(report, u"K=1.RPR"_s);

    standIn(u"TFGeneric"_s, FormFamily::StdDao);
    c.w->RefreshMenu();
    c.co.reply({closeReply(u"FGeneric"_s)});
    items.at(2)->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{u"FGeneric GENFORM"_s});
}

// With the security system on, a form from the user's report menu opens only if USERD has a row
// for the user's own code. A row for the group alone is refused.
void tst_MainWindow::userReportFormsFollowTheUsersOwnRights()
{
    standIn(u"TFGeneric"_s, FormFamily::StdDao);
    MainCompany c;
    QFile file(c.sdm.UserMenuFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Stok Formu=GENFORM\n");
    file.close();
    c.setting(u"Yetkilendirme"_s, u"Güvenlik Sistemi Devrede"_s, u"1"_s);
    loginUser = u"A"_s;
    QVERIFY(c.start());
    // Set after the start, when A is already logged in, so that A is a member of MUH at the first
    // click.
    c.sdm.GroupCode = u"MUH"_s;
    // The group's right is not enough: the user needs a row of his own.
    c.sdm.DB.exec(u"INSERT INTO USERD (USERDID,KODU,FORM,LISTE) VALUES (1,'MUH','GENFORM',1)"_s);
    QAction *item = c.w->Item(u"KTML0"_s);
    c.co.reply(
        {uR"({"box":"ok","expect":"A Kodlu Kullanıcının GENFORM Formunu Açma Yetkisi Yok "})"_s});
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(events.isEmpty());
    // The same item works right after the row is added, so the right is read at each click. The
    // value here is -1, which must count as granted.
    c.sdm.DB.exec(u"INSERT INTO USERD (USERDID,KODU,FORM,LISTE) VALUES (2,'A','GENFORM',-1)"_s);
    c.co.reply({closeReply(u"FGeneric"_s)});
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{u"FGeneric GENFORM"_s});
}

// Both items lead to a new login, but only "Sisteme Giriş" frees the personnel module as well.
void tst_MainWindow::loginAgainFreesIntegrationModules_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("freed");
    QTest::newRow("Sisteme Giriş") << u"SistemeGiri1"_s
                                   << QStringList{MainRoutine::FreeIntegrationModule,
                                                  MainRoutine::FreePersonnelIntegrationModule};
    QTest::newRow("Sistemden Çıkış")
        << u"Sistemdenk1"_s << QStringList{MainRoutine::FreeIntegrationModule};
}

void tst_MainWindow::loginAgainFreesIntegrationModules()
{
    QFETCH(QString, item);
    QFETCH(QStringList, freed);
    MainCompany c;
    record(MainRoutine::FreeIntegrationModule);
    record(MainRoutine::FreePersonnelIntegrationModule);
    QVERIFY(c.start());
    // Drops the events of the start, so that the list below holds only what the item caused.
    events.clear();
    loginUser = u"B"_s;
    c.co.reply({loginOk});
    c.w->Item(item)->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    // The modules are freed after the login, not before it. "with menu" shows that the menu stays
    // attached while the login is open.
    QCOMPARE(events, QStringList{u"login with menu"_s} + freed);
    QCOMPARE(c.sdm.UserCode, u"B"_s);
    QVERIFY(c.w->isVisible());
}

void tst_MainWindow::closingAsks_data()
{
    QTest::addColumn<bool>("byItem");
    QTest::newRow("window closed") << false;
    QTest::newRow("Sistem>Çıkış") << true;
}

void tst_MainWindow::closingAsks()
{
    QFETCH(bool, byItem);
    MainCompany c;
    QVERIFY(c.start());
    QSignalSpy end(c.w.get(), &TFMain::programEnd);
    // The two ways of closing must behave alike, so the steps below are the same for both rows.
    const auto close = [&] {
        if (byItem)
            byPath(*c.w, u"Sistem>Çıkış"_s)->trigger();
        else
            c.w->close();
    };
    // A No leaves everything as it was: the window visible, A still logged in and no end
    // announced.
    c.co.reply({uR"({"box":"no","expect":"Program Kapanacaktır. Emin misiniz?"})"_s});
    close();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(c.w->isVisible());
    QCOMPARE(c.sdm.UserCode, u"A"_s);
    QCOMPARE(end.count(), 0);
    c.co.reply({uR"({"box":"yes","expect":"Program Kapanacaktır. Emin misiniz?"})"_s});
    close();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(!c.w->isVisible());
    // The spy has been counting since before the No, so 1 means that only the Yes announced the
    // end.
    QCOMPARE(end.count(), 1);
}

void tst_MainWindow::greetingCounts()
{
    QFETCH(DbKind, kind);
    // The real login this time.
    FormRegistry::instance().remove(u"TFLogin"_s);
    registeredClasses.removeAll(u"TFLogin"_s);
    registerShellForms();
    MainCompany c(kind);
    const QDate today = QDate::currentDate();
    // Two of the four rows are due today, one tomorrow and one yesterday. The greeting must say 2,
    // so neither overdue nor coming payments are counted.
    for (const QDate &due : {today, today, today.addDays(1), today.addDays(-1)})
        c.sdm.DB.exec(u"INSERT INTO [PLAN] (VADE,BORC) VALUES (?,1)"_s,
                      {c.sdm.DB.toStored(due, ColumnType::Date)});
    const auto message = [&c, today](const char *to, int read) {
        // The next ID is the number of rows plus one: 1 for the first message, 2 for the second.
        // This holds because the test never deletes a message.
        c.sdm.DB.exec(
            u"INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES (?,?,?,'x','B',?)"_s,
            {c.count(u"MESAJ"_s) + 1, c.sdm.DB.toStored(today, ColumnType::Date), read,
             QLatin1String(to)});
    };
    // A has three messages, of which two are unread, and one unread message belongs to B. The
    // greeting must therefore say 2.
    message("A", 0);
    message("A", 0);
    message("A", 1);
    message("B", 0);
    QVERIFY(c.start(
        {uR"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})"_s}));
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.w->Giris1->text(), u"Merhaba A, OMK ye hoşgeldiniz... "_s);
    QCOMPARE(c.w->Giris2->text(), u"1-Bugün tarihli 2 Adet Ödeme/Tahsilat İşleminiz Var"_s);
    QCOMPARE(c.w->Giris3->text(), u"2-Mesaj Listesinde 2 Adet Okunmamış Mesajınız Var."_s);
    QCOMPARE(c.w->Giris2->toolTip(), u"Görmek İçin Tıklayınız"_s);

    // The message list recounts when it closes.
    standIn(u"TFMesaj"_s);
    // This makes three unread messages for A, added while the label still says 2. Only the recount
    // can bring the new number.
    message("A", 0);
    c.co.reply({closeReply(u"FMesaj"_s)});
    c.w->Giris3Click();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.w->Giris3->text(), u"2-Mesaj Listesinde 3 Adet Okunmamış Mesajınız Var."_s);
}

void tst_MainWindow::tabModeWindowsGetATabOnTheStrip()
{
    standIn(u"TFPlan"_s);
    standIn(u"TFHesap"_s);
    MainCompany c;
    QVERIFY(c.start());
    c.sdm.FormsInTabs = true;
    TFMain &w = *c.w;
    // The cast is needed because the FormTabHost part of the window may lie at another address
    // than the TFMain object itself.
    QCOMPARE(&Forms::FormTabs(), static_cast<FormTabHost *>(&w));
    // The strip is made with the first tab, so PCForms stays null until a window is opened in tab
    // mode.
    QVERIFY(!w.PCForms);
    // Windows in tabs stay open after the click, so no closing answers are queued. They are closed
    // at the end of the test.
    c.co.reply({});
    byPath(w, u"Planlama>Planlama"_s)->trigger();
    byPath(w, u"Muhasebe>Hesap Planı"_s)->trigger();
    // Opened again: brought to front, no second tab.
    byPath(w, u"Planlama>Planlama"_s)->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    // Three clicks but two events: the second click on Planlama found the open window and made no
    // new one.
    QCOMPARE(events, QStringList({u"FPlan"_s, u"FHesap"_s}));
    QVERIFY(w.PCForms);
    QCOMPARE(w.PCForms->objectName(), u"PCForms"_s);
    QCOMPARE(w.tabNames(), QStringList({u"FPlan"_s, u"FHesap"_s}));
    QCOMPARE(w.activeTab(), u"FPlan"_s);

    // The user's click on a tab brings its window to front.
    QDialog *plan = Forms::FindForm(u"FPlan"_s);
    QVERIFY(plan);
    // The window is hidden and the active tab cleared first; otherwise the checks after the click
    // would hold even if the click did nothing.
    plan->hide();
    w.clearActiveTab();
    QTest::mouseClick(w.PCForms, Qt::LeftButton, {}, w.PCForms->tabRect(0).center());
    QCOMPARE(w.activeTab(), u"FPlan"_s);
    QVERIFY(plan->isVisible());
    // Chosen in code, a tab only becomes the active one.
    w.activateTab(u"FHesap"_s);
    QCOMPARE(w.activeTab(), u"FHesap"_s);
    QCOMPARE(w.PCForms->currentIndex(), 1);
    // Removing the active tab leaves no tab active: the remaining FPlan does not move up by
    // itself.
    w.removeTab(u"FHesap"_s);
    QCOMPARE(w.tabNames(), QStringList{u"FPlan"_s});
    QVERIFY(w.activeTab().isEmpty());
    // Removing a tab does not promise that its window is gone, so both names are looked up, and a
    // window is closed only if it is still found.
    for (const char *name : {"FPlan", "FHesap"}) {
        if (QDialog *form = Forms::FindForm(QLatin1String(name)))
            form->close();
    }
}

void tst_MainWindow::pictureChosenByDoubleClickIsKeptOnYes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("kept") << u"yes"_s;
    QTest::newRow("this time only") << u"no"_s;
}

void tst_MainWindow::pictureChosenByDoubleClickIsKeptOnYes()
{
    QFETCH(QString, answer);
    MainCompany c;
    const QString picture = c.co.path(u"resim.JPG"_s);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture is written as PNG under a .JPG name, so it can be shown only if the content
    // decides the format and not the ending.
    QVERIFY(image.save(picture, "PNG"));
    QVERIFY(c.start());
    QVERIFY(c.w->MImage->pixmap().isNull());
    c.co.reply({uR"({"file":"%1"})"_s.arg(picture),
                uR"({"box":"%1","expect":"Bu Resim Sürekli Kalsın mı ?"})"_s.arg(answer)});
    QTest::mouseDClick(c.w->MImage, Qt::LeftButton);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    // The picture is shown at once for either answer. The question decides only whether its path
    // is stored in the setting.
    QCOMPARE(c.w->MImage->pixmap().size(), QSize(8, 6));
    const bool kept = answer == "yes"_L1;
    QCOMPARE(c.sdm.GetSetting(u"Resim"_s, u"Ana Menü Resim Dosyası"_s, QString()),
             kept ? picture : QString());

    // The next start shows the kept picture.
    c.w.reset();
    // The first window is destroyed before the same company starts again, so the picture can come
    // only from the stored setting. After a No there must be none.
    QVERIFY(c.start());
    QCOMPARE(c.w->MImage->pixmap().isNull(), !kept);
}

// The second row has the form of a date but names a day that does not exist. It must fall back
// like the plain word does, and must not roll over into March.
void tst_MainWindow::periodFallsBackToTheCurrentYear_data()
{
    const int year = QDate::currentDate().year();
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("date") << u"01.04.2024"_s << QDate(2024, 4, 1);
    QTest::newRow("no such day") << u"31.02.2024"_s << QDate(year, 1, 1);
    QTest::newRow("no date") << u"yok"_s << QDate(year, 1, 1);
}

void tst_MainWindow::periodFallsBackToTheCurrentYear()
{
    QFETCH(QString, start);
    QFETCH(QDate, expected);
    MainCompany c;
    c.setting(u"Muhasebe"_s, u"Donem baslangic tarihi"_s, start);
    // The settings are read directly, without starting the window, so the result depends on this
    // function alone.
    ReadMainModeSettings();
    QCOMPARE(c.sdm.PeriodStart, expected);
    // The end of the period follows the current year and not the start: with 01.04.2024 it is
    // still 31 December of this year.
    QCOMPARE(c.sdm.PeriodEnd, QDate(QDate::currentDate().year(), 12, 31));
    // The fallback applies only in memory. The stored text stays as the user wrote it, even if it
    // is no date.
    QCOMPARE(c.sdm.GetSetting(u"Muhasebe"_s, u"Donem baslangic tarihi"_s, QString()), start);
}

// Items are looked up by object name throughout these tests, and captions cannot replace the
// names: "Raporlar" alone belongs to three of the items below. The names are therefore kept letter
// for letter, however odd they look.
void tst_MainWindow::namesAreTheSystemsAndUnique()
{
    MainCompany c;
    QVERIFY(c.start());
    TFMain &w = *c.w;
    QCOMPARE(w.windowTitle(), u"Sarvona Bilgi Yönetim Sistemi"_s);
    for (const char *name : {"MM", "ToolBar1", "Giris1", "Giris2", "Giris3", "MImage", "SB", "CP"})
        QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
    const struct
    {
        const char *name;
        const char16_t *caption;
    } items[] = {{"SistemeGiri1", u"Sisteme Giriş"},
                 {"Sistemdenk1", u"Sistemden Çıkış"},
                 {"Cari1", u"Cari"},
                 {"Stok1", u"Stok"},
                 {"rsaliye1", u"İrsaliye"},
                 {"Fatura1", u"Fatura"},
                 {"Kasa1", u"Kasa"},
                 {"Banka1", u"Banka"},
                 {"CekSenet", u"Çek Senet"},
                 {"Muhasebe1", u"&Muhasebe"},
                 {"RaporlarMnu", u"Raporlar"},
                 {"MuhCeksenet", u"Çek Senet Kartları"},
                 {"Sat1", u"Satış"},
                 {"Cek", u"Raporlar"},
                 {"RaporDesign", u"Kullanıcı Tanımlı Raporlar"},
                 {"Raporlar1", u"Raporlar"},
                 {"SbCeksenet", u"&Çek-Senet"},
                 {"SbmuhCeksenet", u"&Çek-Senet"},
                 {"GnlkGelirler1", u"Günlük Gelirler"},
                 {"TeklifListesi1", u"Teklif Listesi"},
                 {"MesajListesi1", u"Mesaj Listesi"},
                 {"ekSenetListesi1", u"Çek Senet Listesi"},
                 {"ekSenetListesi2", u"Çek-Senet Listesi"},
                 {"ekSenetListesi3", u"Çek-Senet Listesi"}};
    for (const auto &item : items) {
        QAction *a = w.Item(QLatin1String(item.name));
        QVERIFY2(a, item.name);
        QCOMPARE(a->text(), QString::fromUtf16(item.caption));
    }
    QCOMPARE(w.Item(u"ekSenetListesi3"_s)->parent(), w.Menu(u"MuhCeksenet"_s));
    QStringList names;
    // Actions without a name, which Qt and separators also bring, are left out, as they would
    // count as duplicates of each other.
    for (QAction *a : w.findChildren<QAction *>()) {
        if (!a->objectName().isEmpty())
            names << a->objectName();
    }
    QStringList unique = names;
    unique.removeDuplicates();
    QCOMPARE(names.size(), unique.size());
    // Guards the check above, which would also pass on an empty or half-built tree.
    QVERIFY(names.size() > 300);
}

// A list's SELECT on the status bar's first panel beside the user's panel, each in its own
// place however long the statement.
void tst_MainWindow::statusPanelsSideBySide()
{
    MainCompany c;
    QVERIFY(c.start());
    TFMain &w = *c.w;
    w.resize(1024, 740);
    QVERIFY(UserInput::showActive(&w));
    // The second argument is the panel: 1 is the user's, 0 the one for the list's statement. The
    // long text comes last, so it has the chance to push the user's panel away.
    TFSDM::ShowStatusText(u"17.12.2026 : A (5) Logged In SARVONA.MDB TL TURKISH"_s, 1);
    TFSDM::ShowStatusText(u"SELECT HESAP.HESAPID, HESAP.KODU, HESAP.ACIKLAMA, HESAP.UCHESAP, "
                          "HESAP.DOVTURU, HESAP.SKODU FROM HESAP WHERE (1=1) ORDER BY KODU"_s,
                          0);
    // The layout is worked out in the event loop, so the geometry is read only after the pending
    // events have run.
    UserInput::settle();
    const QWidget *list = w.SB->findChild<QWidget *>(u"SBPanel0"_s);
    const QWidget *user = w.SB->findChild<QWidget *>(u"SBPanel1"_s);
    QVERIFY(list && user);
    // QRect::right() is the last pixel inside the rectangle. A panel at 0 that is 600 wide ends at
    // 599, so a neighbour beginning at 600 passes and one beginning at 599 overlaps.
    QVERIFY2(
        list->geometry().right() < user->geometry().left(),
        qPrintable(u"%1 over %2"_s.arg(list->geometry().right()).arg(user->geometry().left())));
    QVERIFY(user->geometry().right() <= w.SB->width());
    // Without a least width, a panel squeezed to almost nothing would still pass the two checks of
    // position.
    QVERIFY(user->width() >= 100);
    QCOMPARE(w.StatusText(1), u"17.12.2026 : A (5) Logged In SARVONA.MDB TL TURKISH"_s);
}

// Makes the QApplication that programBlockRunsUntilTheWindowCloses fetches with qobject_cast and
// hands to RunMainProgram.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
