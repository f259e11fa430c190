// The main window: the order of its start of work, the two menu variants, the keys shared by
// several items, items of windows not there yet, the password of the service items, the user
// report menu, login again, closing and the greeting lines.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QSignalSpy>
#include <QTest>

#include "MainModes.h"
#include "ProgramBlock.h"
#include "MainWindowTestSupport.h"
#include "ShellForms.h"
#include "forms/FormShowing.h"
#include "text/WorkstationLocale.h"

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
    void sharedKeysGoToTheFirstVisibleItem_data();
    void sharedKeysGoToTheFirstVisibleItem();
    void keysFireOnlyForVisibleMenus();
    void itemsOfMissingWindowsAreDisabled_data();
    void itemsOfMissingWindowsAreDisabled();
    void serviceItemsAskTheSystemPassword_data();
    void serviceItemsAskTheSystemPassword();
    void integrationItemsCheckTheirPreconditions();
    void userReportMenu();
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

void tst_MainWindow::cleanup()
{
    reset();
}

void tst_MainWindow::programBlockRunsUntilTheWindowCloses()
{
    // The real login, the menu used as a headless run uses it, the closing question.
    FormRegistry::instance().remove(QStringLiteral("TFLogin"));
    registerShellForms();
    MainCompany c;
    c.co.reply({QStringLiteral(R"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})"),
                QStringLiteral(R"({"window":"FMain","press":"Sistem>Çıkış"})"),
                QStringLiteral(R"({"box":"yes","expect":"Program Kapanacaktır. Emin misiniz?"})")});
    QCOMPARE(RunMainProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()), c.sdm), 0);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.sdm.UserCode, QStringLiteral("A"));
    QCOMPARE(c.count(QStringLiteral("SBIRIM")), 7);
    QVERIFY(!FMain);
}

void tst_MainWindow::startRunsItsStepsInOrder()
{
    MainCompany c;
    c.setting(QStringLiteral("Acılıs"), QStringLiteral("Otomatik Raporla"), QStringLiteral("1"));
    c.setting(QStringLiteral("Entegrasyon"), QStringLiteral("Askeri Entegrasyon Aktif"), QStringLiteral("1"));
    c.setting(QStringLiteral("Okul"), QStringLiteral("Ogrenci Menu Aktif"), QStringLiteral("1"));
    // Each routine notes whether the menu is there and whether the default data are in.
    const auto note = [&c](const QString &what) {
        return [&c, what] {
            events << what + (FMain->MenuAttached() ? QStringLiteral(" with menu") : QString())
                          + (c.count(QStringLiteral("SBIRIM")) ? QStringLiteral(" seeded") : QString());
        };
    };
    MainHooks::add(MainRoutine::CreateIntegrationModule, note(QStringLiteral("integration")));
    MainHooks::add(MainRoutine::CreateRevenueMappingTables, note(QStringLiteral("revenue tables")));
    MainHooks::add(MainRoutine::ApplySchemaPatches, note(QStringLiteral("schema patches")));
    MainHooks::RunQueryReport = [note](const QString &file) { note(QStringLiteral("report ") + file)(); };

    QVERIFY(c.start());
    QCOMPARE(c.startEvents, QStringList({QStringLiteral("login"), QStringLiteral("integration"),
                                  QStringLiteral("revenue tables"), QStringLiteral("report DGEY.RPR with menu"),
                                  QStringLiteral("schema patches with menu seeded")}));
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(c.w->MenuAttached());
    QCOMPARE(c.w->Giris1->text(), QStringLiteral("Merhaba A, OMK ye hoşgeldiniz... "));
    // The items the settings show.
    for (const char *name : {"DepartmanGelirleriEntegrasyonu1", "GnlkGelirler1", "renciKartListesi1"})
        QVERIFY2(c.w->Item(QLatin1String(name))->isVisible(), name);
    // The invoice forms find their setting row.
    QCOMPARE(c.count(QStringLiteral("CONFIG WHERE SECTIONSTR='Fatura' AND KEYNAME='Faturada Ayni Stoklari Birlestir'")), 1);
    QVERIFY(!Forms::ProgramEnding);
    QVERIFY(c.w->isVisible());
    QVERIFY(c.w->isMaximized());
}

void tst_MainWindow::directSalesStationEndsAfterTheSalesScreen()
{
    MainCompany c;
    standIn(QStringLiteral("TFBYPOS"));
    c.sdm.WriteStationConfig(QStringLiteral("Direk Satis"), QStringLiteral("Bu Termmalde Açılışta Direk Satışa Gec"),
                             QStringLiteral("1"));
    record(MainRoutine::ApplySchemaPatches);
    c.co.reply({closeReply(QStringLiteral("FBYPOS"))});
    c.w = std::make_unique<TFMain>();
    QSignalSpy end(c.w.get(), &TFMain::programEnd);
    c.w->Start();
    QVERIFY(QTest::qWaitFor([&] { return c.w->StartFinished(); }, 10000));
    // No login after the sales screen; the other steps still run; no closing question.
    QCOMPARE(events, QStringList({QStringLiteral("FBYPOS"), MainRoutine::ApplySchemaPatches}));
    QCOMPARE(end.count(), 1);
    QVERIFY(!c.w->isVisible());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

void tst_MainWindow::cancelledLoginEndsAfterTheStart()
{
    MainCompany c;
    record(MainRoutine::ApplySchemaPatches);
    c.co.reply({QStringLiteral(R"({"window":"FLogin","press":"BtnCancel"})")});
    c.w = std::make_unique<TFMain>();
    QSignalSpy end(c.w.get(), &TFMain::programEnd);
    c.w->Start();
    QVERIFY(QTest::qWaitFor([&] { return c.w->StartFinished(); }, 10000));
    QCOMPARE(events, QStringList({QStringLiteral("login"), MainRoutine::ApplySchemaPatches}));
    QCOMPARE(end.count(), 1);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

void tst_MainWindow::menuVariants_data()
{
    QTest::addColumn<QString>("value"); // "Sistem"/"Sadece muhasebe modulu deverede"
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("integrationItems");
    const QStringList fullMenus{QStringLiteral("Sistem"), QStringLiteral("Cari"), QStringLiteral("Stok"),
                                QStringLiteral("İrsaliye"), QStringLiteral("Fatura"), QStringLiteral("Kasa"),
                                QStringLiteral("Banka"), QStringLiteral("Çek Senet"), QStringLiteral("Muhasebe"),
                                QStringLiteral("Demirbaş"), QStringLiteral("Satış"), QStringLiteral("Entegrasyon"),
                                QStringLiteral("Planlama"), QStringLiteral("Raporlar")};
    const QStringList fullButtons{QStringLiteral("SbGunlukKurlar"), QStringLiteral("SbCariIslem"), QStringLiteral("SbCari"),
                                  QStringLiteral("SbStok"), QStringLiteral("SbKasa"), QStringLiteral("SbBanka"),
                                  QStringLiteral("SbCeksenet"), QStringLiteral("SbIrsaliye"), QStringLiteral("SbFatura"),
                                  QStringLiteral("SbHesapPlani"), QStringLiteral("SbFisListesi"),
                                  QStringLiteral("SbDepoFisleri"), QStringLiteral("SbPlanlama"), QStringLiteral("SbMesaj")};
    const QStringList ledgerMenus{QStringLiteral("Sistem"), QStringLiteral("Muhasebe"), QStringLiteral("Çek Senet Kartları"),
                                  QStringLiteral("Demirbaş"), QStringLiteral("Entegrasyon"), QStringLiteral("Planlama"),
                                  QStringLiteral("Raporlar")};
    const QStringList ledgerButtons{QStringLiteral("SbGunlukKurlar"), QStringLiteral("SbHesapPlani"),
                                    QStringLiteral("SbFisListesi"), QStringLiteral("SbYeniFis"),
                                    QStringLiteral("SbmuhCeksenet"), QStringLiteral("SbMizan"),
                                    QStringLiteral("SbPlanlama"), QStringLiteral("SbMesaj")};
    QTest::newRow("0: full program") << QStringLiteral("0") << fullMenus << fullButtons << 13;
    for (const char *value : {"1", "2", "", "hayır"})
        QTest::newRow(QByteArray("accounting only: '") + value + "'") << QString::fromUtf8(value) << ledgerMenus
                                                                     << ledgerButtons << 8;
}

void tst_MainWindow::menuVariants()
{
    QFETCH(QString, value);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, buttons);
    QFETCH(int, integrationItems);
    MainCompany c;
    c.setting(QStringLiteral("Sistem"), QStringLiteral("Sadece muhasebe modulu deverede"), value);
    QVERIFY(c.start());
    QStringList shownMenus, shownButtons;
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
    for (QAction *a : c.w->Menu(QStringLiteral("Entegrasyon1"))->actions())
        integration += a->isVisible() ? 1 : 0;
    QCOMPARE(integration, integrationItems);
    QCOMPARE(c.w->Item(QStringLiteral("RaporlarMnu"))->isVisible(), value == QLatin1String("0"));
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

void tst_MainWindow::sharedKeysGoToTheFirstVisibleItem_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("owner"); // empty: no item takes the key
    QTest::addColumn<QStringList>("declared"); // every item the tree gives the key
    const QStringList ctrlT{QStringLiteral("Sistem1"), QStringLiteral("SatTemsilcileri1")};
    const QStringList ctrlShiftS{QStringLiteral("GeiciirketDeitir1"), QStringLiteral("SatTakipKartlar1")};
    const QStringList ctrlD{QStringLiteral("DepoTanmlar1"), QStringLiteral("DemirbaKartlar1")};
    const QStringList ctrlF11{QStringLiteral("StokSaym1"), QStringLiteral("NakitAkvePozisyon1")};
    const QStringList f11{QStringLiteral("Mizan1"), QStringLiteral("Mizan2")};
    const QStringList f9{QStringLiteral("MaliTablolar1"), QStringLiteral("MaliTablolar2")};
    const QStringList ctrlC{QStringLiteral("CariKartListesi1")};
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
    QTest::newRow("accounting Ctrl+F11") << "1" << "Ctrl+F11" << "" << ctrlF11;
    QTest::newRow("accounting F11") << "1" << "F11" << "Mizan2" << f11;
    QTest::newRow("accounting F9") << "1" << "F9" << "MaliTablolar2" << f9;
    QTest::newRow("accounting Ctrl+C") << "1" << "Ctrl+C" << "" << ctrlC;
}

void tst_MainWindow::sharedKeysGoToTheFirstVisibleItem()
{
    QFETCH(QString, variant);
    QFETCH(QString, key);
    QFETCH(QString, owner);
    QFETCH(QStringList, declared);
    MainCompany c;
    c.setting(QStringLiteral("Sistem"), QStringLiteral("Sadece muhasebe modulu deverede"), variant);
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
    withKey.sort();
    declared.sort();
    QCOMPARE(withKey, declared);
}

void tst_MainWindow::keysFireOnlyForVisibleMenus()
{
    for (const char *variant : {"0", "1"}) {
        reset();
        standInLogin();
        for (const char *formClass : {"TFCari", "TFSatisT", "TFDemirbas", "TFMizan"})
            standIn(QLatin1String(formClass));
        standIn(QStringLiteral("TFStdDev"), FormFamily::StdDev);
        const bool full = QLatin1String(variant) == QLatin1String("0");
        MainCompany c;
        c.setting(QStringLiteral("Sistem"), QStringLiteral("Sadece muhasebe modulu deverede"), QLatin1String(variant));
        QVERIFY(c.start());
        TFMain &w = *c.w;
        const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString &window) {
            events.clear();
            c.co.reply(window.isEmpty() ? QStringList() : QStringList{closeReply(window)});
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key(key), modifiers);
            QTRY_VERIFY2(c.co.promptsClean(), qPrintable(c.why()));
        };
        press(Qt::Key_D, Qt::ControlModifier, full ? QStringLiteral("FDEPO") : QStringLiteral("FDemirbas"));
        QCOMPARE(events, QStringList{full ? QStringLiteral("FDEPO DEPO Listesi") : QStringLiteral("FDemirbas")});
        press(Qt::Key_F11, Qt::NoModifier, QStringLiteral("FMizan"));
        QCOMPARE(events, QStringList{QStringLiteral("FMizan")});
        press(Qt::Key_C, Qt::ControlModifier, full ? QStringLiteral("FCari") : QString());
        QCOMPARE(events, full ? QStringList{QStringLiteral("FCari")} : QStringList());
        // The Sistem menu takes Ctrl+T from "Satış Temsilcileri".
        QMenu *system = w.Menu(QStringLiteral("Sistem1"));
        press(Qt::Key_T, Qt::ControlModifier, QString());
        QVERIFY(events.isEmpty());
        QTRY_VERIFY(system->isVisible());
        system->close();
        // No key fires while the menu is detached.
        w.AttachMenu(false);
        press(Qt::Key_F11, Qt::NoModifier, QString());
        QVERIFY(events.isEmpty());
        w.AttachMenu(true);
        press(Qt::Key_F11, Qt::NoModifier, QStringLiteral("FMizan"));
        QCOMPARE(events, QStringList{QStringLiteral("FMizan")});
    }
}

void tst_MainWindow::itemsOfMissingWindowsAreDisabled_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("enabledBy"); // a window class, "report" or a routine name
    QTest::newRow("window") << QStringLiteral("Cari>Cari Kart Listesi") << QStringLiteral("TFCari");
    QTest::newRow("its tool button") << QStringLiteral("SbCari") << QStringLiteral("TFCari");
    QTest::newRow("table list") << QStringLiteral("Stok>Depo Tanımları") << QStringLiteral("TFStdDev");
    QTest::newRow("report") << QStringLiteral("Raporlar>Kasa Raporları>Kasa Ekstreleri") << QStringLiteral("report");
    QTest::newRow("routine") << QStringLiteral("Sistem>Servis>Sayaç Bakımı") << MainRoutine::RepairCounters;
    QTest::newRow("window by setting") << QStringLiteral("Muhasebe>Raporlar>Faaliyet Raporu")
                                       << QStringLiteral("TFGelirGider2");
}

void tst_MainWindow::itemsOfMissingWindowsAreDisabled()
{
    QFETCH(QString, path);
    QFETCH(QString, enabledBy);
    MainCompany c;
    QVERIFY(c.start());
    QAction *item = path.startsWith(QLatin1String("Sb")) ? c.w->Item(path) : byPath(*c.w, path);
    QVERIFY(item);
    QVERIFY(!item->isEnabled());
    if (enabledBy == QLatin1String("report"))
        MainHooks::RunQueryReport = [](const QString &) {};
    else if (enabledBy.startsWith(QLatin1String("TF")))
        standIn(enabledBy, FormFamily::StdDev);
    else
        record(enabledBy);
    // Checked again when a menu is opened.
    Q_EMIT c.w->Menu(QStringLiteral("Sistem1"))->aboutToShow();
    QVERIFY(item->isEnabled());
}

void tst_MainWindow::serviceItemsAskTheSystemPassword_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<bool>("asks");
    QTest::newRow("Sayaç Bakımı") << QStringLiteral("Sistem>Servis>Sayaç Bakımı") << MainRoutine::RepairCounters << true;
    QTest::newRow("Cari İşlemleri Düzenle") << QStringLiteral("Sistem>Servis>Cari İşlemleri Düzenle")
                                           << MainRoutine::RebuildCariIslemView << true;
    QTest::newRow("Fişi Olmayan Satırları Sil") << QStringLiteral("Muhasebe>Servis>Fişi Olmayan Satırları Sil")
                                               << MainRoutine::DeleteOrphanVoucherLines << true;
    QTest::newRow("Çek ve Senet Statülerini Düzenle")
        << QStringLiteral("Çek Senet>Servis>Çek ve Senet Statülerini Düzenle") << MainRoutine::RepairChequeStatuses << true;
    QTest::newRow("Şube Kodu Kontrol (reads only)") << QStringLiteral("Sistem>Servis>Şube Kodu Kontrol ")
                                                   << MainRoutine::CheckBranchCodes << false;
}

void tst_MainWindow::serviceItemsAskTheSystemPassword()
{
    QFETCH(QString, path);
    QFETCH(QString, routine);
    QFETCH(bool, asks);
    MainCompany c;
    c.sdm.SetSectionPassword(QStringLiteral("Sistem Şifresi"), QStringLiteral("GIZLI"));
    record(routine);
    QVERIFY(c.start());
    QAction *item = byPath(*c.w, path);
    QVERIFY(item);
    if (asks) {
        c.co.reply({QStringLiteral(R"({"input":"YANLIS"})"),
                    QStringLiteral(R"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})")});
        item->trigger();
        QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
        QVERIFY(events.isEmpty());
        c.co.reply({QStringLiteral(R"({"input":"GIZLI"})")});
    } else {
        c.co.reply({});
    }
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{routine});
}

void tst_MainWindow::integrationItemsCheckTheirPreconditions()
{
    MainCompany c;
    standIn(QStringLiteral("TFOnburoEnt"));
    standIn(QStringLiteral("TFGelirEntegrasyon"));
    record(MainRoutine::EnsureIntegrationDatabase);
    QVERIFY(c.start());
    QAction *old = byPath(*c.w, QStringLiteral("Entegrasyon>Hotel Gece Raporları Entegrasyonu"));
    QAction *byGroup = byPath(*c.w, QStringLiteral("Entegrasyon>Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"));

    // "Gelir Ent. Yeni Aktif" at its default "1": only the posting by revenue group.
    c.co.reply({QStringLiteral(
        R"({"box":"ok","expect":"Gelir Grubuna Göre Entegrasyon Devrede olduğundan kullanılamaz..."})")});
    old->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    c.sdm.UserBranchCode.clear();
    c.co.reply({QStringLiteral(R"({"box":"ok","expect":"Kullanıcının şube kodu olmadan entegrasyon yapamazsınız!"})")});
    byGroup->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(events.isEmpty());
    c.sdm.UserBranchCode = QStringLiteral("01");
    c.co.reply({closeReply(QStringLiteral("FGelirEntegrasyon"))});
    byGroup->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList({MainRoutine::EnsureIntegrationDatabase, QStringLiteral("FGelirEntegrasyon")}));

    events.clear();
    c.setting(QStringLiteral("Entegrasyon"), QStringLiteral("Gelir Ent. Yeni Aktif"), QStringLiteral("0"));
    c.co.reply({QStringLiteral(R"({"box":"ok","expect":"Eski Entegrasyon Devrede olduğundan kullanılamaz..."})"),
                closeReply(QStringLiteral("FOnburoEnt"))});
    byGroup->trigger();
    old->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList({MainRoutine::EnsureIntegrationDatabase, QStringLiteral("FOnburoEnt")}));
}

void tst_MainWindow::userReportMenu()
{
    QString report;
    MainHooks::RunQueryReport = [&report](const QString &file) { report = file; };
    {
        // A missing file is made empty: only the fixed entries.
        MainCompany c;
        QFile::remove(c.sdm.UserMenuFile);
        QVERIFY(c.start());
        QVERIFY(QFile::exists(c.sdm.UserMenuFile));
        const QList<QAction *> items = c.w->RaporDesign->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Rapor Menüsü Oluştur"));
        QVERIFY(items.at(1)->isSeparator());
    }
    reset();
    standInLogin();
    MainHooks::RunQueryReport = [&report](const QString &file) { report = file; };
    MainCompany c;
    QFile file(c.sdm.UserMenuFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Stok Formu=GENFORM\r\nAylık Satış=C:\\OMK\\Rpr\\5001.RPR\r\nsatırsız\r\n"
                              "Kasa=Rpr/K=1.RPR\r\n")
                   .toUtf8());
    file.close();
    QVERIFY(c.start());
    const QList<QAction *> items = c.w->RaporDesign->actions();
    QCOMPARE(items.size(), 6);
    const struct {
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
    // "FORM" in the caption makes a generic form, which is not there yet.
    QVERIFY(!items.at(2)->isEnabled());
    items.at(3)->trigger();
    QCOMPARE(report, QStringLiteral("5001.RPR"));
    items.at(4)->trigger();
    QCOMPARE(report, QStringLiteral("satırsız"));
    items.at(5)->trigger();
    QCOMPARE(report, QStringLiteral("K=1.RPR"));

    standIn(QStringLiteral("TFGeneric"), FormFamily::StdDao);
    c.w->RefreshMenu();
    c.co.reply({closeReply(QStringLiteral("FGeneric"))});
    items.at(2)->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{QStringLiteral("FGeneric GENFORM")});
}

void tst_MainWindow::userReportFormsFollowTheUsersOwnRights()
{
    standIn(QStringLiteral("TFGeneric"), FormFamily::StdDao);
    MainCompany c;
    QFile file(c.sdm.UserMenuFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Stok Formu=GENFORM\n");
    file.close();
    c.setting(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("1"));
    loginUser = QStringLiteral("A");
    QVERIFY(c.start());
    c.sdm.GroupCode = QStringLiteral("MUH");
    // The group's right is not enough: the user needs a row of his own.
    c.sdm.DB.exec(QStringLiteral("INSERT INTO USERD (USERDID,KODU,FORM,LISTE) VALUES (1,'MUH','GENFORM',1)"));
    QAction *item = c.w->Item(QStringLiteral("KTML0"));
    c.co.reply({QStringLiteral(R"({"box":"ok","expect":"A Kodlu Kullanıcının GENFORM Formunu Açma Yetkisi Yok "})")});
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(events.isEmpty());
    c.sdm.DB.exec(QStringLiteral("INSERT INTO USERD (USERDID,KODU,FORM,LISTE) VALUES (2,'A','GENFORM',-1)"));
    c.co.reply({closeReply(QStringLiteral("FGeneric"))});
    item->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{QStringLiteral("FGeneric GENFORM")});
}

void tst_MainWindow::loginAgainFreesIntegrationModules_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("freed");
    QTest::newRow("Sisteme Giriş") << QStringLiteral("SistemeGiri1")
                                   << QStringList{MainRoutine::FreeIntegrationModule,
                                                  MainRoutine::FreePersonnelIntegrationModule};
    QTest::newRow("Sistemden Çıkış") << QStringLiteral("Sistemdenk1")
                                     << QStringList{MainRoutine::FreeIntegrationModule};
}

void tst_MainWindow::loginAgainFreesIntegrationModules()
{
    QFETCH(QString, item);
    QFETCH(QStringList, freed);
    MainCompany c;
    record(MainRoutine::FreeIntegrationModule);
    record(MainRoutine::FreePersonnelIntegrationModule);
    QVERIFY(c.start());
    events.clear();
    loginUser = QStringLiteral("B");
    c.co.reply({loginOk});
    c.w->Item(item)->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList{QStringLiteral("login with menu")} + freed);
    QCOMPARE(c.sdm.UserCode, QStringLiteral("B"));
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
    const auto close = [&] {
        if (byItem)
            byPath(*c.w, QStringLiteral("Sistem>Çıkış"))->trigger();
        else
            c.w->close();
    };
    c.co.reply({QStringLiteral(R"({"box":"no","expect":"Program Kapanacaktır. Emin misiniz?"})")});
    close();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(c.w->isVisible());
    QCOMPARE(c.sdm.UserCode, QStringLiteral("A"));
    QCOMPARE(end.count(), 0);
    c.co.reply({QStringLiteral(R"({"box":"yes","expect":"Program Kapanacaktır. Emin misiniz?"})")});
    close();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(!c.w->isVisible());
    QCOMPARE(end.count(), 1);
}

void tst_MainWindow::greetingCounts()
{
    QFETCH(DbKind, kind);
    // The real login this time.
    FormRegistry::instance().remove(QStringLiteral("TFLogin"));
    registeredClasses.removeAll(QStringLiteral("TFLogin"));
    registerShellForms();
    MainCompany c(kind);
    const QDate today = QDate::currentDate();
    for (const QDate &due : {today, today, today.addDays(1), today.addDays(-1)})
        c.sdm.DB.exec(QStringLiteral("INSERT INTO [PLAN] (VADE,BORC) VALUES (?,1)"),
                      {c.sdm.DB.toStored(due, ColumnType::Date)});
    const auto message = [&c, today](const char *to, int read) {
        c.sdm.DB.exec(QStringLiteral("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES (?,?,?,'x','B',?)"),
                      {c.count(QStringLiteral("MESAJ")) + 1, c.sdm.DB.toStored(today, ColumnType::Date), read,
                       QLatin1String(to)});
    };
    message("A", 0);
    message("A", 0);
    message("A", 1);
    message("B", 0);
    QVERIFY(c.start({QStringLiteral(R"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})")}));
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.w->Giris1->text(), QStringLiteral("Merhaba A, OMK ye hoşgeldiniz... "));
    QCOMPARE(c.w->Giris2->text(), QStringLiteral("1-Bugün tarihli 2 Adet Ödeme/Tahsilat İşleminiz Var"));
    QCOMPARE(c.w->Giris3->text(), QStringLiteral("2-Mesaj Listesinde 2 Adet Okunmamış Mesajınız Var."));
    QCOMPARE(c.w->Giris2->toolTip(), QStringLiteral("Görmek İçin Tıklayınız"));

    // The message list recounts when it closes.
    standIn(QStringLiteral("TFMesaj"));
    message("A", 0);
    c.co.reply({closeReply(QStringLiteral("FMesaj"))});
    c.w->Giris3Click();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.w->Giris3->text(), QStringLiteral("2-Mesaj Listesinde 3 Adet Okunmamış Mesajınız Var."));
}

void tst_MainWindow::tabModeWindowsGetATabOnTheStrip()
{
    standIn(QStringLiteral("TFPlan"));
    standIn(QStringLiteral("TFHesap"));
    MainCompany c;
    QVERIFY(c.start());
    c.sdm.FormsInTabs = true;
    TFMain &w = *c.w;
    QCOMPARE(&Forms::FormTabs(), static_cast<FormTabHost *>(&w));
    QVERIFY(!w.PCForms);
    c.co.reply({});
    byPath(w, QStringLiteral("Planlama>Planlama"))->trigger();
    byPath(w, QStringLiteral("Muhasebe>Hesap Planı"))->trigger();
    // Opened again: brought to front, no second tab.
    byPath(w, QStringLiteral("Planlama>Planlama"))->trigger();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(events, QStringList({QStringLiteral("FPlan"), QStringLiteral("FHesap")}));
    QVERIFY(w.PCForms);
    QCOMPARE(w.PCForms->objectName(), QStringLiteral("PCForms"));
    QCOMPARE(w.tabNames(), QStringList({QStringLiteral("FPlan"), QStringLiteral("FHesap")}));
    QCOMPARE(w.activeTab(), QStringLiteral("FPlan"));

    // The user's click on a tab brings its window to front.
    QDialog *plan = Forms::FindForm(QStringLiteral("FPlan"));
    QVERIFY(plan);
    plan->hide();
    w.clearActiveTab();
    QTest::mouseClick(w.PCForms, Qt::LeftButton, {}, w.PCForms->tabRect(0).center());
    QCOMPARE(w.activeTab(), QStringLiteral("FPlan"));
    QVERIFY(plan->isVisible());
    // Chosen in code, a tab only becomes the active one.
    w.activateTab(QStringLiteral("FHesap"));
    QCOMPARE(w.activeTab(), QStringLiteral("FHesap"));
    QCOMPARE(w.PCForms->currentIndex(), 1);
    w.removeTab(QStringLiteral("FHesap"));
    QCOMPARE(w.tabNames(), QStringList{QStringLiteral("FPlan")});
    QVERIFY(w.activeTab().isEmpty());
    for (const char *name : {"FPlan", "FHesap"}) {
        if (QDialog *form = Forms::FindForm(QLatin1String(name)))
            form->close();
    }
}

void tst_MainWindow::pictureChosenByDoubleClickIsKeptOnYes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("kept") << QStringLiteral("yes");
    QTest::newRow("this time only") << QStringLiteral("no");
}

void tst_MainWindow::pictureChosenByDoubleClickIsKeptOnYes()
{
    QFETCH(QString, answer);
    MainCompany c;
    const QString picture = c.co.path(QStringLiteral("resim.JPG"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture, "PNG"));
    QVERIFY(c.start());
    QVERIFY(c.w->MImage->pixmap().isNull());
    c.co.reply({QStringLiteral(R"({"file":"%1"})").arg(picture),
                QStringLiteral(R"({"box":"%1","expect":"Bu Resim Sürekli Kalsın mı ?"})").arg(answer)});
    QTest::mouseDClick(c.w->MImage, Qt::LeftButton);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(c.w->MImage->pixmap().size(), QSize(8, 6));
    const bool kept = answer == QLatin1String("yes");
    QCOMPARE(c.sdm.GetSetting(QStringLiteral("Resim"), QStringLiteral("Ana Menü Resim Dosyası"), QString()),
             kept ? picture : QString());

    // The next start shows the kept picture.
    c.w.reset();
    QVERIFY(c.start());
    QCOMPARE(c.w->MImage->pixmap().isNull(), !kept);
}

void tst_MainWindow::periodFallsBackToTheCurrentYear_data()
{
    const int year = QDate::currentDate().year();
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("date") << QStringLiteral("01.04.2024") << QDate(2024, 4, 1);
    QTest::newRow("no such day") << QStringLiteral("31.02.2024") << QDate(year, 1, 1);
    QTest::newRow("no date") << QStringLiteral("yok") << QDate(year, 1, 1);
}

void tst_MainWindow::periodFallsBackToTheCurrentYear()
{
    QFETCH(QString, start);
    QFETCH(QDate, expected);
    MainCompany c;
    c.setting(QStringLiteral("Muhasebe"), QStringLiteral("Donem baslangic tarihi"), start);
    ReadMainModeSettings();
    QCOMPARE(c.sdm.PeriodStart, expected);
    QCOMPARE(c.sdm.PeriodEnd, QDate(QDate::currentDate().year(), 12, 31));
    QCOMPARE(c.sdm.GetSetting(QStringLiteral("Muhasebe"), QStringLiteral("Donem baslangic tarihi"), QString()), start);
}

void tst_MainWindow::namesAreTheSystemsAndUnique()
{
    MainCompany c;
    QVERIFY(c.start());
    TFMain &w = *c.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Sarvona Bilgi Yönetim Sistemi"));
    for (const char *name : {"MM", "ToolBar1", "Giris1", "Giris2", "Giris3", "MImage", "SB", "CP"})
        QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
    const struct {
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
    QCOMPARE(w.Item(QStringLiteral("ekSenetListesi3"))->parent(), w.Menu(QStringLiteral("MuhCeksenet")));
    QStringList names;
    for (QAction *a : w.findChildren<QAction *>()) {
        if (!a->objectName().isEmpty())
            names << a->objectName();
    }
    QStringList unique = names;
    unique.removeDuplicates();
    QCOMPARE(names.size(), unique.size());
    QVERIFY(names.size() > 300);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
