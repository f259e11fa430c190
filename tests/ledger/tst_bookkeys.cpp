// Keyboard roads through the trial balance, journal numbering and the books, typed with real
// key events into shown, active windows on both engines: codes typed, Enter from control to
// control in the order the window shows them (never held by a button on the way) through to
// the print, F5 and the name lists beside the codes, F2's account list on the journal
// numbers, and the numbering with its two questions. (F11 opening the trial balance from the
// main window is the main window's own road.)
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "BookFixture.h"
#include "MainHooks.h"
#include "UserInput.h"
#include "books/BookWidgets.h"
#include "books/TFDefteriKebir.h"
#include "books/TFKasaDefteri.h"
#include "books/TFMizan.h"
#include "books/TFMuavin.h"
#include "books/TFMutabakat.h"
#include "books/TFYeviyeDefteri.h"
#include "books/TFYevmiyeNo.h"
#include "grid/GridView.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportEngine.h"

using namespace Qt::StringLiterals;

namespace {

bool focusIn(QWidget *window, const QWidget *target)
{
    QWidget *f = UserInput::focused(window);
    return f && (f == target || target->isAncestorOf(f) || f->focusProxy() == target);
}

// Presses Enter until the focus is on the target; fails when Enter stops on the way or
// passes it by.
void enterTo(QWidget *window, const QWidget *target, int most = 20)
{
    for (int i = 0; i < most && !focusIn(window, target); ++i)
        UserInput::key(window, Qt::Key_Return);
    QVERIFY2(focusIn(window, target),
             qPrintable(u"Enter did not reach %1; the focus is on %2"_s.arg(
                 target->objectName(), UserInput::focused(window)->objectName())));
}

// The text preview and the query reports, kept.
struct Outputs
{
    CapturedOutput text;
    QStringList queryReports;
    Outputs()
    {
        TextReportWindows::install(&text);
        MainHooks::RunQueryReport = [this](const QString &name) { queryReports << name; };
    }
    ~Outputs()
    {
        TextReportWindows::install(nullptr);
        MainHooks::RunQueryReport = nullptr;
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A book's run copy of its query report: the book's statement in line 1, the rest the
// template's, and the template beside the program as it was shipped.
void checkRunCopy(const TestCompany &co, const QString &ran, const QString &name,
                  const QByteArray &shipped, const QString &statementPart)
{
    QCOMPARE(QFileInfo(ran).absoluteFilePath(),
             QFileInfo(co.path(u"Temp/"_s + name)).absoluteFilePath());
    const QByteArray copy = fileBytes(ran);
    const qsizetype copyBreak = copy.indexOf('\n');
    QVERIFY(copyBreak > 0);
    QVERIFY2(QString::fromUtf8(copy.left(copyBreak)).contains(statementPart), copy.left(copyBreak));
    QCOMPARE(copy.mid(copyBreak), shipped.mid(shipped.indexOf('\n')));
    QCOMPARE(fileBytes(co.path(u"RPR/"_s + name)), shipped);
}

} // namespace

class tst_BookKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void trialBalanceByKeyboard_data() { TestDb::addEngineRows(); }
    void trialBalanceByKeyboard();
    void journalNumberingByKeyboard_data() { TestDb::addEngineRows(); }
    void journalNumberingByKeyboard();
    void ledgersByKeyboard_data() { TestDb::addEngineRows(); }
    void ledgersByKeyboard();
    void cashBookAndConfirmationsByKeyboard_data() { TestDb::addEngineRows(); }
    void cashBookAndConfirmationsByKeyboard();
};

void tst_BookKeys::initTestCase()
{
    setUpBooks();
}

// The codes and the level typed, Enter through every control to "Mizanı &Hazırla", Tab to
// "Mizanı &Göster", Enter prints the text.
void tst_BookKeys::trialBalanceByKeyboard()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    Outputs out;
    TFMizan f;
    QVERIFY(UserInput::showActive(&f));
    QVERIFY(focusIn(&f, f.EIlkKod));
    UserInput::type(&f, u"100{Enter}600.99{Enter}1{Enter}"_s);
    QCOMPARE(f.EIlkKod->code(), u"100"_s);
    QCOMPARE(f.ESonKod->code(), u"600.99"_s);
    QCOMPARE(f.CBSeviye->currentText(), u"1"_s);
    enterTo(&f, f.BtnHazirla);
    QVERIFY(!f.BtnGoster->isEnabled());
    UserInput::type(&f, u"{Enter}"_s);
    QVERIFY(f.tMizan.Active());
    QVERIFY(f.BtnGoster->isEnabled());
    UserInput::type(&f, u"{Tab}"_s);
    QVERIFY(focusIn(&f, f.BtnGoster));
    UserInput::type(&f, u"{Enter}"_s);
    QCOMPARE(out.text.caption, u"FMizan0.lst"_s);
    const QString text = out.text.lines.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(u"Hesap 100 "_s) && text.contains(u"Hesap 600 "_s), qPrintable(text));
    QVERIFY2(!text.contains(u"770"_s) && !text.contains(u"100.01"_s), qPrintable(text));
    VERIFY_PROMPTS(b);
    // Esc closes the window.
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

// "Son Tarih" typed, Enter to "Numara Ver", Enter numbers; the replacement is declined.
void tst_BookKeys::journalNumberingByKeyboard()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    TFYevmiyeNo f;
    QVERIFY(UserInput::showActive(&f));
    QVERIFY(focusIn(&f, f.DTPSonTarih));
    UserInput::type(&f, u"{Home}31.01.2024"_s);
    QCOMPARE(f.DTPSonTarih->date(), QDate(2024, 1, 31));
    enterTo(&f, f.BtnNumaraVer, 3);
    b.co.reply({uR"({"box":"ok","expect":"Numaralandırma İşlemi Tamamlandı"})"_s,
                uR"({"box":"no","expect":"Yevmiye Numaraları ile değiştirilsin mi?"})"_s});
    UserInput::type(&f, u"{Enter}"_s);
    VERIFY_PROMPTS(b);
    QCOMPARE(b.column(u"SELECT FISNO, YEVNO FROM FIS WHERE YEVNO IS NOT NULL ORDER BY YEVNO"_s,
                      {u"FISNO"_s, u"YEVNO"_s}),
             (QStringList{u"0000001|000001"_s, u"0000003|000002"_s, u"0000002|000003"_s}));
    QCOMPARE(f.EYevNo->text(), u"000003"_s);
}

// The general ledger and the journal book by keyboard into their query reports, and the
// subsidiary ledger into the text preview: F5 and the name lists keep code and name together,
// F2 lists the accounts for the journal numbers' fields.
void tst_BookKeys::ledgersByKeyboard()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    const QByteArray ledgerShipped = fileBytes(b.co.path(u"RPR/DKEBIR.RPR"_s));
    const QByteArray journalShipped = fileBytes(b.co.path(u"RPR/YEVDEF.RPR"_s));
    QVERIFY(!ledgerShipped.isEmpty() && !journalShipped.isEmpty());
    Outputs out;
    {
        TFDefteriKebir f;
        QVERIFY(UserInput::showActive(&f));
        UserInput::type(&f, u"100{Enter}120{Enter}"_s);
        enterTo(&f, f.RBDetayli);
        UserInput::type(&f, u"{Right}"_s); // "Ö&zet"
        QVERIFY(f.RBOzet->isChecked());
        enterTo(&f, f.BtnBasim);
        UserInput::type(&f, u"{Enter}"_s);
        QCOMPARE(out.queryReports.size(), 1);
        checkRunCopy(b.co, out.queryReports.at(0), u"DKEBIR.RPR"_s, ledgerShipped,
                     u"'100' AND H.KODU <= '120'"_s);
        QCOMPARE(b.sdm.ListOutputKind, 0);
    }
    {
        TFMuavin f;
        QVERIFY(UserInput::showActive(&f));
        // Moving through the names beside the code moves the code along, in name order.
        UserInput::type(&f, u"100{Enter}"_s);
        QVERIFY(focusIn(&f, f.EIlkKod->NameList));
        QCOMPARE(f.EIlkKod->NameList->currentText(), u"Hesap 100"_s);
        UserInput::type(&f, u"{Down}"_s);
        QCOMPARE(f.EIlkKod->code(), u"100.01"_s);
        UserInput::type(&f, u"{Down}{Down}{Down}{Enter}"_s);
        QCOMPARE(f.EIlkKod->code(), u"120.01"_s);
        // F5 copies the first code, and its name, into the last.
        UserInput::type(&f, u"{F5}"_s);
        QCOMPARE(f.ESonKod->code(), u"120.01"_s);
        QCOMPARE(f.ESonKod->NameList->currentText(), u"Hesap 120.01"_s);
        enterTo(&f, f.CBMuavin);
        enterTo(&f, f.BtnBasim);
        UserInput::type(&f, u"{Enter}"_s);
        QCOMPARE(out.text.caption, u"FMuavin.lst"_s);
        QVERIFY2(out.text.lines.join(u"\n"_s).contains(u"Satır 3"_s),
                 qPrintable(out.text.lines.join(u"\n"_s)));
    }
    {
        TFYeviyeDefteri f;
        QVERIFY(UserInput::showActive(&f));
        QVERIFY(focusIn(&f, f.EIlkYevNo));
        // F2: the account list; Down and Enter take an account's code.
        UserInput::type(&f, u"{F2}"_s);
        QCompleter *list = f.EIlkYevNo->findChild<QCompleter *>();
        QVERIFY(list && list->popup()->isVisible());
        QCOMPARE(list->completionCount(), 9);
        QTest::keyClick(list->popup(), Qt::Key_Down);
        QTest::keyClick(list->popup(), Qt::Key_Down);
        QTest::keyClick(list->popup(), Qt::Key_Return);
        UserInput::settle();
        QCOMPARE(f.EIlkYevNo->text(), u"100.01"_s);
        QVERIFY(focusIn(&f, f.EIlkYevNo));
        UserInput::type(&f, u"{Enter}600{Enter}2{Enter}"_s);
        QCOMPARE(f.CBSeviye->currentText(), u"2"_s);
        QVERIFY(focusIn(&f, f.CBDevir));
        UserInput::type(&f, u"{Space}"_s);
        QVERIFY(f.CBDevir->isChecked());
        enterTo(&f, f.BtnBasim);
        UserInput::type(&f, u"{Enter}"_s);
        QCOMPARE(out.queryReports.size(), 2);
        checkRunCopy(b.co, out.queryReports.at(1), u"YEVDEF.RPR"_s, journalShipped,
                     u"BETWEEN '100.01' AND '600'"_s);
    }
    VERIFY_PROMPTS(b);
}

// The cash book's code and kind by keyboard, Enter to its print; the confirmations' range
// by code and by name, Enter through the parameters to "&Hesapla".
void tst_BookKeys::cashBookAndConfirmationsByKeyboard()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    {
        TFKasaDefteri f;
        QVERIFY(UserInput::showActive(&f));
        UserInput::type(&f, u"100{Enter}"_s);
        f.DTPKasaDefteriTarihi->setDate(QDate(2024, 1, 15));
        enterTo(&f, f.rgFisTuru);
        UserInput::type(&f, u"{Down}"_s); // "TAHSIL/TEDIYE"
        enterTo(&f, f.BtnPost, 2);
        b.co.reply(
            {uR"({"box":"ok","expect":"Rapor tasarımları bu kurulumda çalıştırılamıyor."})"_s});
        UserInput::type(&f, u"{Enter}"_s);
        VERIFY_PROMPTS(b);
        QVERIFY(f.qGiren.Active());
        QCOMPARE(f.qGiren.RecordCount(), 2);
        QCOMPARE(b.sdm.ReportConditionText,
                 u"İlk Kasa Kodu: 100 Tarih: 15.01.2024 Fiş Türü: TAHSIL/TEDIYE"_s);
    }
    {
        TFMutabakat f;
        QVERIFY(UserInput::showActive(&f));
        QVERIFY(focusIn(&f, f.Kod1));
        UserInput::type(&f, u"120.01{Enter}"_s);
        QCOMPARE(f.Kod1->NameList->currentText(), u"Hesap 120.01"_s);
        UserInput::type(&f, u"{Enter}"_s);
        QVERIFY(focusIn(&f, f.Kod2));
        UserInput::type(&f, u"{Enter}{Down}{Down}{Down}{Down}{Enter}"_s);
        QCOMPARE(f.Kod2->code(), u"120.02"_s);
        QCOMPARE(f.Kod2->NameLabel->text(), u"Hesap 120.02"_s);
        enterTo(&f, f.BitBtn1);
        UserInput::type(&f, u"{Enter}"_s);
        QVERIFY(f.tMutabakat.Active());
        QCOMPARE(f.tMutabakat.RecordCount(), 2);
        // The result shows on the "Liste" page in the columns the prints receive.
        QCOMPARE(f.PC->currentWidget()->objectName(), u"TSListe"_s);
        QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(f.DBGrid1->model()->columnCount(), 10);
        QCOMPARE(f.DBGrid1->model()->index(0, 0).data().toString(), u"120.01"_s);
        VERIFY_PROMPTS(b);
    }
}

QTEST_MAIN(tst_BookKeys)
#include "tst_bookkeys.moc"
