// Keyboard and mouse roads through the register's windows, typed with real input events into
// shown, active windows on both engines: a card opened with Ctrl+D from the main window, typed
// field by field with Enter and saved with Alt+K; the quantity operations chosen from the
// card's menu with the mouse, the transfer and sale windows they open typed into; a group,
// a contract and the loss list by keyboard; a sale approved from its menu; and the month's
// depreciation chosen on the posting window's tabs and posted with the keyboard.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "../shell/MainWindowTestSupport.h"
#include "AllSubsystems.h"
#include "AssetFixture.h"
#include "UserInput.h"
#include "assets/TFDEMTRANS.h"
#include "assets/TFDemGrup.h"
#include "assets/TFDemKayip.h"
#include "assets/TFDemSozlesme.h"
#include "assets/TFDemSts.h"
#include "assets/TFDemiade.h"
#include "assets/TFDemirbas.h"
#include "assets/TFEntDemirbas.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

QString box(const char *answer, const QString &expect)
{
    return uR"({"box":"%1","expect":"%2"})"_s.arg(QLatin1String(answer), expect);
}

QString input(const QString &value)
{
    return uR"({"input":"%1"})"_s.arg(value);
}

QString focusedName(QWidget *window)
{
    QWidget *w = UserInput::focused(window);
    // A combo box's or date edit's line edit stands for its box.
    while (w && w != window && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// The lookups a card needs, named so that one typed letter finds each.
void seedLookups(AssetCompany &c)
{
    for (const char *sql : {"INSERT INTO DEMSUBE (SUBEADI) VALUES ('Merkez')",
                            "INSERT INTO DEMSUBE (SUBEADI) VALUES ('Sahil')",
                            "INSERT INTO DEMDEPART (DEPARTADI) VALUES ('Mutfak')",
                            "INSERT INTO DEMDEPART (DEPARTADI) VALUES ('Salon')",
                            "INSERT INTO DEMYER (YERADI) VALUES ('Depo')",
                            "INSERT INTO DEMYER (YERADI) VALUES ('Lobi')"})
        c.sdm.DB.exec(QString::fromLatin1(sql));
}

// Chooses an item of the window's menu bar with the mouse: the bar's title, then the item of
// each menu below it.
void chooseFromMenu(QMenuBar *bar, const QStringList &path)
{
    const auto byText = [](const QList<QAction *> &actions, const QString &text) -> QAction * {
        for (QAction *a : actions)
            if (QString(a->text()).remove(QLatin1Char('&')) == text)
                return a;
        return nullptr;
    };
    QAction *a = byText(bar->actions(), path.first());
    QVERIFY2(a, qPrintable(path.first()));
    // A title opens its menu on the press; an item without a menu runs on the release.
    if (a->menu())
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    else
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    for (int i = 1; i < path.size(); ++i) {
        QMenu *menu = a->menu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        a = byText(menu->actions(), path.at(i));
        QVERIFY2(a, qPrintable(path.at(i)));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    UserInput::settle();
}

// Runs `typing` on the modal window `name` once it is shown and active (the code that opened
// it waits in its exec()).
void whenShown(const QString &name, std::function<void(TFStdDev &)> typing)
{
    QTimer::singleShot(0, [name, typing = std::move(typing)] {
        QDialog *w = nullptr;
        const bool shown = QTest::qWaitFor([&w, &name] {
            w = Forms::FindForm(name);
            return w && w->isVisible();
        });
        auto *f = shown ? qobject_cast<TFStdDev *>(w) : nullptr;
        if (!f) {
            qWarning("window %s never showed", qPrintable(name));
            return;
        }
        if (!UserInput::showActive(f))
            qWarning("window %s never became active", qPrintable(name));
        typing(*f);
        // A road that failed half-way must not leave the program waiting in the window.
        if (QTest::currentTestFailed() && f->isVisible())
            f->reject();
    });
}

} // namespace

class tst_AssetKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void cleanup() { MainTest::reset(); }
    void cardOpenedTypedAndSaved_data() { TestDb::addEngineRows(); }
    void cardOpenedTypedAndSaved();
    void quantityOperationFromTheMenu_data();
    void quantityOperationFromTheMenu();
    void groupContractAndLossesByKeyboard_data() { TestDb::addEngineRows(); }
    void groupContractAndLossesByKeyboard();
    void saleApprovedFromTheMenu_data() { TestDb::addEngineRows(); }
    void saleApprovedFromTheMenu();
    void monthChosenAndPosted_data() { TestDb::addEngineRows(); }
    void monthChosenAndPosted();
};

// Ctrl+D on the main window (the accounting-only menu, where the register owns the key; windows
// on tabs) opens the cards; Alt+E begins a card, Enter walks its fields, Alt+K saves it.
void tst_AssetKeys::cardOpenedTypedAndSaved()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    seedLookups(c);
    c.sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('A','Ali','',5)"_s);
    c.sdm.WriteConfigValue(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, u"1"_s);
    c.sdm.ClearSettingsCache();
    MainTest::standInLogin();
    MainTest::loginBranch = u"01"_s;
    c.co.reply({MainTest::loginOk});
    // On the heap, as the program has it: the main window frees the windows on its tabs.
    auto main = std::make_unique<TFMain>();
    TFMain &w = *main;
    w.Start();
    QVERIFY(QTest::qWaitFor([&w] { return w.StartFinished(); }, 10000));
    // Windows on tabs: the cards open modeless, where the keys reach them.
    c.sdm.FormsInTabs = true;
    QVERIFY(UserInput::showActive(&w));
    const int keysBefore = UserInput::keysPressed();
    const int clicksBefore = UserInput::mouseClicks();
    UserInput::type(&w, u"{Ctrl+D}"_s);
    QPointer<QDialog> shown = Forms::FindForm(u"FDemirbas"_s);
    QVERIFY(shown);
    auto *f = qobject_cast<TFDemirbas *>(shown.data());
    QVERIFY(f);
    QVERIFY(UserInput::showActive(f));

    UserInput::type(f, u"{Alt+E}"_s);
    // The card with its record page, frame and title included, fits a screen of 1024x768.
    QVERIFY2(
        f->frameGeometry().width() <= 1024 && f->frameGeometry().height() <= 768,
        qPrintable(u"%1x%2"_s.arg(f->frameGeometry().width()).arg(f->frameGeometry().height())));
    QCOMPARE(focusedName(f), u"DBHTuru"_s);
    UserInput::type(f, u"{Enter}DMR02{Enter}"_s);
    QCOMPARE(focusedName(f), u"DBEkKod"_s);
    UserInput::type(f, u"{Enter}{Enter}{Enter}Masa{Enter}Ahşap{Enter}{Enter}{Enter}{Enter}Adet"
                       "{Enter}2{Enter}2{Enter}"_s);
    QCOMPARE(focusedName(f), u"DBSirket"_s);
    UserInput::type(f, u"S{Enter}M{Enter}L{Enter}{Enter}S{Enter}"_s);
    QCOMPARE(focusedName(f), u"DBZimmet"_s);
    UserInput::type(f, u"Ayşe{Enter}{Enter}A-1{Enter}{Enter}{Enter}1200{Enter}18{Enter}H{Enter}"_s);
    QCOMPARE(focusedName(f), u"DBTesvik"_s);
    UserInput::type(f, u"{Enter}5{Enter}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT KODU || '|' || ADI || '|' || MARKA || '|' || BIRIM || '|' || "
                     "AITOLDUGUSUBE || '|' || SATICI || '|' || ZIMMETLENEN || '|' || FATURANO || "
                     "'|' || KDVTURU FROM DEMKART"_s)
                 .toString(),
             u"DMR02-10000|Masa|Ahşap|Adet|01|Satıcı A|Ayşe|A-1|H"_s);
    QSqlQuery q = c.sdm.DB.exec(
        u"SELECT GRUPID, SIRKETID, DEPARTID, YERID, MIKTAR, DEGERI, KDV, OMRU FROM DEMKART"_s);
    QVERIFY(q.next());
    QCOMPARE((QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                            q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                            q.value(6).toDouble(), q.value(7).toDouble()}),
             (QList<double>{2, 2, 1, 2, 2, 1200, 18, 5}));
    // Back on the list with the card, in the grid's own colour; Esc closes the window.
    QCOMPARE(f->DBG->model()->rowCount(), 1);
    UserInput::type(f, u"{Esc}"_s);
    QTRY_VERIFY(!shown || !shown->isVisible());
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    qInfo("asset card: %d keys, %d mouse clicks", UserInput::keysPressed() - keysBefore,
          UserInput::mouseClicks() - clicksBefore);
}

void tst_AssetKeys::quantityOperationFromTheMenu_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("done");   // the box that ends the operation
    QTest::addColumn<QString>("window"); // the modal window typed into, or none
    QTest::addColumn<QString>("card");   // the acted-on card afterwards: "HTURU MIKTAR DEGERI"
    QTest::addColumn<QString>("rest");   // the part that stays: "HTURU MIKTAR DEGERI"
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "loss")) << k << QStringList{u"Kayıp-Zayii"_s, u"Kayıp ve Zayii Olarak Tanimla"_s} << u"ZAYII olarak tanimlanacaktir."_s << u"İşlem Başarıyla Tamamlandı..."_s << QString() << u"ZAYII 2 400"_s << u"AKTIF 3 600"_s;
        QTest::newRow(qPrintable(e + "return")) << k << QStringList{u"IADE İşlemi"_s, u"İade İşlemi"_s} << u"IADE edilecektir."_s << u"İşlem Başarıyla Tamamlandı..."_s << QString() << u"IADE 2 400"_s << u"AKTIF 3 600"_s;
        QTest::newRow(qPrintable(e + "transfer")) << k << QStringList{u"Transfer"_s, u"Transfer Et"_s} << u"TRANSFER edilecektir."_s << u"Transfer işlemi yapıldı."_s << u"FDEMTRANS"_s << u"AKTIF 2 400"_s << u"AKTIF 3 600"_s;
        QTest::newRow(qPrintable(e + "sale")) << k << QStringList{u"Satış İşlemi"_s, u"Satış İşlemi"_s} << u"SATIŞ işlemi yapılacaktır."_s << QString() << u"FDemSts"_s << u"AKTIF 2 400"_s << u"AKTIF 3 600"_s;
        // clang-format on
    }
}

// The card's menu chosen with the mouse; the quantity is answered, the card split, and the
// transfer or sale window that opens is typed into and saved with Alt+K.
void tst_AssetKeys::quantityOperationFromTheMenu()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, menu);
    QFETCH(QString, question);
    QFETCH(QString, done);
    QFETCH(QString, window);
    QFETCH(QString, card);
    QFETCH(QString, rest);
    AssetCompany c(kind);
    seedLookups(c);
    const qint64 id = c.card(u"Sandalye"_s, {{u"MIKTAR"_s, 5}, {u"DEGERI"_s, 1000.0}});
    TFDemirbas f;
    f.resize(1400, 800); // every menu title on the bar, none behind its extension button
    QVERIFY(UserInput::showActive(&f));
    QStringList replies{box("yes", question), input(u"2"_s)};
    if (!window.isEmpty())
        replies << uR"({"window":"%1"})"_s.arg(window);
    if (!done.isEmpty())
        replies << box("ok", done);
    c.co.reply(replies);
    if (window == "FDEMTRANS"_L1) {
        // The quantity clicked and typed over, then Enter past the old place to the new one.
        whenShown(window, [](TFStdDev &t) {
            QCOMPARE(t.tDBG->FieldByName(u"MIKTAR"_s).AsFloat(), 1.0);
            UserInput::click(t.findChild<QWidget *>(u"DBMiktar"_s));
            UserInput::type(&t, u"{Home}{Shift+End}2{Enter}Taşındı{Enter}{Enter}{Enter}"_s);
            QCOMPARE(focusedName(&t), u"DBSirket1"_s);
            UserInput::type(&t, u"{Enter}{Enter}{Enter}{Enter}"_s);
            QCOMPARE(focusedName(&t), u"DBSirket2"_s);
            UserInput::type(&t, u"S{Enter}S{Enter}L{Enter}Mehmet{Enter}{Alt+K}"_s);
        });
    } else if (window == "FDemSts"_L1) {
        whenShown(window, [](TFStdDev &s) {
            UserInput::click(s.findChild<QWidget *>(u"DBTarih"_s));
            UserInput::type(&s, u"{Enter}"_s);
            QCOMPARE(focusedName(&s), u"DBAlici"_s);
            UserInput::type(&s, u"A{Enter}S-9{Enter}450{Enter}{Alt+K}"_s);
        });
    }
    chooseFromMenu(f.StdMenu, menu);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    UserInput::settle();
    const auto state = [&c](const QString &where, const QVariantList &binds) {
        QSqlQuery q = c.sdm.DB.exec(u"SELECT HTURU, MIKTAR, DEGERI FROM DEMKART WHERE "_s + where +
                                        u" ORDER BY DEMKARTID"_s,
                                    binds);
        QStringList out;
        while (q.next())
            out << u"%1 %2 %3"_s.arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                     QString::number(q.value(2).toDouble()));
        return out.join(u", "_s);
    };
    QCOMPARE(state(u"DEMKARTID = ?"_s, {id}), card);
    QCOMPARE(state(u"DEMKARTID <> ? AND ADI = 'Sandalye' AND MIKTAR = 3"_s, {id}), rest);
    if (window == "FDEMTRANS"_L1) {
        QCOMPARE(c.value(u"SELECT ACIKLAMA || '|' || ZIMMETLENEN2 FROM DEMTRANS"_s).toString(),
                 u"Taşındı|Mehmet"_s);
        // The part acted on (all of what the split left on the card) is at the new place.
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMKART WHERE SIRKETID = 2 AND DEPARTID = 2 "
                         "AND YERID = 2 AND ZIMMETLENEN = 'Mehmet' AND MIKTAR = 2"_s)
                     .toInt(),
                 1);
    }
    if (window == "FDemSts"_L1)
        QCOMPARE(c.value(u"SELECT FATNO || '|' || SATICIID || '|' || SATANSUBE FROM DEMSTS WHERE "
                         "DEMKARTID = ? AND TUTAR = 450"_s,
                         {id})
                     .toString(),
                 u"S-9|2|01"_s);
    f.close();
}

// A group begun with Alt+E in the group window, its kind chosen by a letter; a code that does
// not begin with the kind's code is refused and kept for mending. A contract typed and saved;
// the loss list walked and closed with Esc.
void tst_AssetKeys::groupContractAndLossesByKeyboard()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    seedLookups(c);
    {
        TFDemGrup g;
        QVERIFY(UserInput::showActive(&g));
        UserInput::type(&g, u"{Alt+E}"_s);
        QCOMPARE(focusedName(&g), u"DBTur"_s);
        UserInput::type(&g, u"D{Enter}XYZ09{Enter}Perde{Enter}{Enter}7{Enter}"_s);
        c.co.reply({box("ok", u"Grup Kodu Başlangıç Değeri Tür Kodu ile Aynı Olmalı."_s)});
        UserInput::type(&g, u"{Alt+K}"_s);
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        QCOMPARE(g.tDBG->FieldByName(u"DEMGRUPKODU"_s).AsString(), u"XYZ09"_s);
        UserInput::click(g.findChild<QWidget *>(u"DBGrupKodu"_s));
        UserInput::type(&g, u"{Home}{Shift+End}DMR09{Alt+K}"_s);
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        QCOMPARE(
            c.value(u"SELECT DEMGRUPADI FROM DEMGRUP WHERE DEMGRUPKODU = 'DMR09'"_s).toString(),
            u"Perde"_s);
        QCOMPARE(c.value(u"SELECT OMRU FROM DEMGRUP WHERE DEMGRUPKODU = 'DMR09'"_s).toDouble(),
                 7.0);
        g.close();
    }
    {
        TFDemSozlesme s;
        QVERIFY(UserInput::showActive(&s));
        UserInput::type(&s, u"{Alt+E}{Enter}{Enter}"_s);
        QCOMPARE(focusedName(&s), u"DBSatici"_s);
        UserInput::type(&s, u"S{Enter}Bakım{Enter}250{Enter}Peşin{Enter}Veli{Enter}"_s);
        UserInput::type(&s, u"{Alt+K}"_s);
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        QCOMPARE(c.value(u"SELECT TURU || '|' || ODEMESEKLI || '|' || YETKILI || '|' || SATICIID "
                         "FROM DEMSOZ"_s)
                     .toString(),
                 u"Bakım|Peşin|Veli|1"_s);
        QCOMPARE(c.value(u"SELECT BEDELI FROM DEMSOZ"_s).toDouble(), 250.0);
        s.close();
    }
    {
        const qint64 card = c.card(u"Masa"_s);
        for (int i = 0; i < 2; ++i)
            c.sdm.DB.exec(u"INSERT INTO DEMKAYIP (TARIH,DEMKARTID,YERID,KYPSUBESI) VALUES "
                          "(?,?,2,'02')"_s,
                          {c.day(QDate::currentDate().addDays(-i)), card});
        TFDemKayip k;
        QVERIFY(UserInput::showActive(&k));
        // Every branch's losses, with the place and the card by name.
        QCOMPARE(k.DBG->model()->rowCount(), 2);
        UserInput::clickCell(k.DBG, k.DBG->model()->index(0, 0));
        UserInput::type(&k, u"{End}"_s);
        QCOMPARE(k.DBG->currentIndex().row(), 1);
        const int place = k.DBG->columnOfField(u"YERADI"_s);
        QCOMPARE(k.DBG->model()->index(1, place).data().toString(), u"Lobi"_s);
        UserInput::type(&k, u"{Esc}"_s);
        QVERIFY(!k.isVisible());
    }
}

// The sale window's menu item with the mouse; the question confirmed, the card is sold and the
// row red. Ekle on the returns list only says where returns are made.
void tst_AssetKeys::saleApprovedFromTheMenu()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    const qint64 card = c.card(u"Koltuk"_s);
    c.sdm.DB.exec(u"INSERT INTO DEMSTS (DEMKARTID,SATICIID,TUTAR,TARIH,FATNO,SATANSUBE,ESKISUBESI,"
                  "ONAY) VALUES (?,2,300,?,'S-1','01','01',0)"_s,
                  {card, c.day(QDate::currentDate())});
    {
        TFDemSts s;
        QVERIFY(UserInput::showActive(&s));
        UserInput::clickCell(s.DBG, s.DBG->model()->index(0, 0));
        c.co.reply({box("yes", u"demirbaş stoklarinizdan düşecektir."_s),
                    box("ok", u"Satış İşlemi Başarıyla Gerçekleşti."_s)});
        chooseFromMenu(s.StdMenu, {u"Satış İşlemini Onayla"_s});
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        QCOMPARE(c.value(u"SELECT HTURU || '|' || SATFATNO FROM DEMKART"_s).toString(),
                 u"SATIS|S-1"_s);
        QCOMPARE(s.DBG->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::red));
        // A second approval is refused.
        c.co.reply({box("ok", u"Bu kayıt daha onceden onaylanmış."_s)});
        chooseFromMenu(s.StdMenu, {u"Satış İşlemini Onayla"_s});
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        s.close();
    }
    {
        TFDemiade r;
        QVERIFY(UserInput::showActive(&r));
        c.co.reply({box("ok", u"<IADE> komutunu kullanınız..."_s)});
        UserInput::type(&r, u"{Alt+E}"_s);
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMIADE"_s).toInt(), 0);
        r.close();
    }
}

// The depreciation tab by its letter (Alt+R), the month's tab clicked, "Muhasebe Fişini Kes"
// clicked: one voucher of the chosen month.
void tst_AssetKeys::monthChosenAndPosted()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    c.card(u"Masa"_s, {{u"DEGERI"_s, 1200.0}, {u"OMRU"_s, 5}});
    TFEntDemirbas f;
    QVERIFY(UserInput::showActive(&f));
    // Pressed again, the letter stays with the tab (it once went to "İşa&retle" as well).
    UserInput::type(&f, u"{Alt+R}{Alt+R}"_s);
    QCOMPARE(f.tCtDemirbas->currentIndex(), 3);
    QVERIFY(UserInput::focused(&f) != f.SBMuhasebeIsaretiniKoy);
    QVERIFY(f.tCtAy->isVisible());
    const int thisMonth = QDate::currentDate().month();
    QCOMPARE(f.ChosenMonth(), thisMonth);
    // The month before this one (or after, in January).
    const int month = thisMonth > 1 ? thisMonth - 1 : 2;
    UserInput::click(f.tCtAy, f.tCtAy->tabRect(month - 1).center());
    QCOMPARE(f.ChosenMonth(), month);
    c.co.reply({box("ok", u"İşlem Tamamlandı..."_s)});
    UserInput::click(f.BitBtn23);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT MUH%1 FROM DEMKART"_s.arg(month)).toString(), u"M"_s);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM FIS WHERE BELGENO = 'EntDemAmor'"_s).toInt(), 1);
    const qint64 counter = c.value(u"SELECT [COUNTER] FROM FIS"_s).toLongLong();
    QCOMPARE(c.lines(counter), (QStringList{u"257.01 0.00 20.00"_s, u"770.01 20.00 0.00"_s}));
    f.close();
}

QTEST_MAIN(tst_AssetKeys)
#include "tst_assetkeys.moc"
