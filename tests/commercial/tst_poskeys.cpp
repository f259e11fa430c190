// The till by the keys, on both engines: "Direkt Satış" opens the sale login, then the sale
// screen with the focus in the barcode field; two codes are scanned (digits, then Enter), the
// second with a quantity from the keypad; "Ödeme Al" opens the payment form filled with the
// rest, which is saved by its keys; the paid receipt is printed and the screen is ready for
// the next one. Money is checked against the cards' prices.
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QTest>
#include <cmath>

#include <QSignalSpy>

#include "../shell/MainWindowTestSupport.h"
#include "AllSubsystems.h"
#include "CapturedOutput.h"
#include "DefaultData.h"
#include "FormRoad.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "login/UserPasswords.h"
#include "accounts/TFCariIsl2.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "locks/Locks.h"
#include "ui/PromptService.h"
#include "pos/TFBYPOS.h"
#include "pos/TFPosLogin.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

double posKeysCents(double v)
{
    return std::round(v * 100) / 100;
}

// The prompts of the road: its windows show as they would for a person (the login shows before
// the screen it opens, which a scripted reply cannot wait for), and any box is a fault.
class PosRoadPrompts : public PromptService
{
public:
    QStringList boxes;
    Answer answer = Answer::No;
    Answer box(BoxKind, const QString &, const QString &text) override
    {
        boxes << text;
        return answer;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        boxes << u"input"_s;
        return std::nullopt;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        boxes << u"file"_s;
        return {};
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

} // namespace

class tst_PosKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void saleByScannedCodes_data() { TestDb::addEngineRows(); }
    void saleByScannedCodes();
    void loginCancelledFromTheMenu_data();
    void loginCancelledFromTheMenu();
};

void tst_PosKeys::saleByScannedCodes()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    SeedDefaultData();
    sdm.UserBranchCode = u"01"_s;
    sdm.UserLevel = 5;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(QDate(2000, 1, 1));
    sdm.DB.exec(u"INSERT INTO STOKGRUP (KODU,ADI) VALUES ('10','İÇECEK')"_s);
    sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV) VALUES "
                "(1,'K1','ÇAY','10','Adet',10,18),(2,'K2','SU','10','Adet',4,0)"_s);
    sdm.DB.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (1,1,'8690001'),"
                "(2,2,'8690002')"_s);
    sdm.DB.exec(
        u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (20,'MERKEZ KASA','KASA',?)"_s,
        {sdm.MainCurrency});
    sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU) VALUES ('AYSE','AYŞE',5,'KASA')"_s);
    UserPasswords::store(sdm.DB, u"AYSE"_s, u"k1"_s);
    // The receipt's template as the program is shipped with it.
    QDir().mkpath(co.path(u"Tsr"_s));
    QVERIFY(QFile::copy(QStringLiteral(OMK_DOCUMENT_FILES "/Tsr/BYPOS.Rpf"),
                        co.path(u"Tsr/BYPOS.Rpf"_s)));
    CapturedOutput output;
    TextReportWindows::install(&output);
    const double total = posKeysCents(10 * 1.18) + posKeysCents(2.5 * 4);

    bool walked = false;
    PromptService &before = PromptService::current();
    PosRoadPrompts prompts;
    PromptService::install(&prompts);
    const auto restore = qScopeGuard([&] { PromptService::install(&before); });
    FormRoad::whenShown("FPosLogin", [&](QWidget *w) {
        auto *login = qobject_cast<TFPosLogin *>(w);
        QVERIFY(login && UserInput::showActive(login));
        QCOMPARE(UserInput::focused(login), static_cast<QWidget *>(login->EKullanici));
        // The user by the first letter, the password, the warehouse; the branch is the user's.
        UserInput::type(login, u"A{Enter}k1{Enter}A{Enter}"_s);
        FormRoad::whenShown("FBYPOS", [&](QWidget *s) {
            auto *screen = qobject_cast<TFBYPOS *>(s);
            QVERIFY(screen);
            const FormRoad::DoneAtEnd done{screen};
            QTRY_COMPARE(UserInput::focused(screen), static_cast<QWidget *>(screen->EBarkod));
            QVERIFY(screen->Sale->ReceiptOpen());
            QCOMPARE(screen->Sale->Head()->FieldByName(u"SKODU"_s).AsString(), u"01"_s);
            // A scanner types the code and its Enter.
            UserInput::type(screen, u"8690001{Enter}"_s);
            QCOMPARE(screen->Sale->Lines()->RecordCount(), 1);
            QCOMPARE(UserInput::focused(screen), static_cast<QWidget *>(screen->EBarkod));
            // 2,5 on the keypad, then the next scan.
            for (const QString &k : {u"2"_s, u","_s, u"5"_s})
                for (QPushButton *b : std::as_const(screen->Keypad))
                    if (b->text() == k)
                        UserInput::click(b);
            QCOMPARE(screen->EAdet->text(), u"2,5"_s);
            UserInput::type(screen, u"8690002{Enter}"_s);
            QCOMPARE(screen->Sale->Lines()->RecordCount(), 2);
            QCOMPARE(screen->Sale->Lines()->FieldByName(u"ADET"_s).AsFloat(), 2.5);
            QCOMPARE(screen->LToplam->text(), WorkstationLocale::numberText(total, u"#,##0.00"_s));
            // The payment form, filled with the rest: kind, then to the cash box, saved.
            FormRoad::whenShown("FCariIsl2", [&](QWidget *p) {
                auto *pay = qobject_cast<TFCariIsl2 *>(p);
                QVERIFY(pay && UserInput::showActive(pay));
                QCOMPARE(pay->TCARIISL->FieldByName(u"ALACAK"_s).AsFloat(), total);
                UserInput::type(pay, u"{Enter}"_s);
                FormRoad::tabTo(pay, pay->CKarsi);
                UserInput::type(pay, u"MER{Enter}{Alt+K}"_s);
            });
            UserInput::type(screen, u"{Alt+A}"_s);
            QTRY_VERIFY(!screen->Sale->ReceiptOpen());
            // Where the focus lands when a modal dialog closes is the window system's doing:
            // checked on a real display (the virtual display step), not offscreen.
            if (QGuiApplication::platformName() != "offscreen"_L1)
                QTRY_COMPARE(UserInput::focused(screen), static_cast<QWidget *>(screen->EBarkod));
            walked = true;
        });
        UserInput::type(login, u"{Alt+T}"_s);
    });
    const FormRoad::RoadCount figures{"sale"};
    sdm.OpenForm(u"TFBYPOS"_s, 0, true); // what "Direkt Satış" runs
    UserInput::settle();
    QVERIFY(walked);
    QCOMPARE(prompts.boxes, QStringList());
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT TURADI,CARIID,SKODU,GTOPLAM,ONAKIT FROM FATURA"_s),
             QStringList{u"PERAKENDE|-1|01|"_s + QString::number(total) + u"|"_s +
                         QString::number(total)});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT CARIID,CARIID2,ALACAK,SKODU FROM CARIISL"_s),
             QStringList{u"-1|20|"_s + QString::number(total) + u"|01"_s});
    // Printed once, after the payment: both lines with their quantities and the total.
    const QString printed = output.lines.join(u"/"_s).simplified();
    const auto shown = [](double v) { return WorkstationLocale::numberText(v, u"#,##0.00"_s); };
    for (const QString &text :
         {u"ÇAY 1,00 "_s, u"SU 2,50 "_s, u"TOPLAM "_s + shown(total), u"Nakit "_s + shown(total)})
        QVERIFY2(printed.contains(text), qPrintable(text + u" in "_s + printed));
    QVERIFY2(!printed.contains(u"UNDEFINED"_s), qPrintable(printed));
    TextReportWindows::install(nullptr);
}

void tst_PosKeys::loginCancelledFromTheMenu_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Evet ends the program") << true;
    QTest::newRow("Hayır keeps the login") << false;
}

// "Direkt Satış" by its key on the main window as it opens, Esc in the sale login and the
// answer to the end question: Yes ends the program (no live main window refusing every item),
// No leaves the login open and the main window opens the login again afterwards.
void tst_PosKeys::loginCancelledFromTheMenu()
{
    QFETCH(bool, yes);
    MainTest::MainCompany c;
    const FormRoad::WindowsFreed freed;
    const auto reset = qScopeGuard([] { MainTest::reset(); });
    MainTest::standInLogin();
    QVERIFY(c.start());
    TFMain &w = *c.w;
    QVERIFY(UserInput::showActive(&w));
    QSignalSpy ended(&w, &TFMain::programEnd);

    PromptService &before = PromptService::current();
    PosRoadPrompts prompts;
    prompts.answer = yes ? PromptService::Answer::Yes : PromptService::Answer::No;
    PromptService::install(&prompts);
    const auto restore = qScopeGuard([&] { PromptService::install(&before); });
    int logins = 0;
    const auto cancelLogin = [&](QWidget *login) {
        ++logins;
        const FormRoad::DoneAtEnd done{login};
        UserInput::type(login, u"{Esc}"_s);
        QCOMPARE(login->isVisible(), !yes);
    };
    FormRoad::whenShown("FPosLogin", cancelLogin);
    UserInput::type(&w, u"{Ctrl+Alt+S}"_s);
    UserInput::settle();
    QCOMPARE(logins, 1);
    QCOMPARE(prompts.boxes, QStringList{u"Program Kapanacaktır ; Emin misiniz ?"_s});
    QCOMPARE(w.isVisible(), !yes);
    QCOMPARE(ended.count(), yes ? 1 : 0);
    if (yes)
        return;
    // The main window still opens windows.
    QVERIFY(UserInput::showActive(&w));
    FormRoad::whenShown("FPosLogin", cancelLogin);
    UserInput::type(&w, u"{Ctrl+Alt+S}"_s);
    UserInput::settle();
    QCOMPARE(logins, 2);
}

QTEST_MAIN(tst_PosKeys)
#include "tst_poskeys.moc"
