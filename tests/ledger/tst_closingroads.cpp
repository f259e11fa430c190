// Keyboard roads through the closing windows, typed with real key and mouse events into shown,
// active windows on both engines: the temporary closing's rows typed into its grid (one
// refused and put right), its list prepared and its voucher made; the year-end closing voucher
// and the opening from it; the revaluation from its date to its voucher.
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "FormRoad.h"
#include "LedgerForms.h"
#include "UserInput.h"
#include "closings/TFAcKapanis.h"
#include "closings/TFDonemKapa.h"
#include "closings/TFKurFark.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kMarch(2008, 3, 15);

QString cell(GridView *grid, int row, const char *field)
{
    return grid->model()->index(row, grid->columnOfField(QLatin1String(field))).data().toString();
}

} // namespace

class tst_ClosingRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void temporaryClosingByKeyboard_data() { TestDb::addEngineRows(); }
    void temporaryClosingByKeyboard();
    void yearEndByKeyboard_data() { TestDb::addEngineRows(); }
    void yearEndByKeyboard();
    void revaluationByKeyboard_data() { TestDb::addEngineRows(); }
    void revaluationByKeyboard();
};

void tst_ClosingRoads::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
}

void tst_ClosingRoads::temporaryClosingByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.data.account(1, u"100.01"_s, {}, u"01"_s);
    c.data.account(2, u"600.01"_s, {}, u"01"_s);
    c.data.account(3, u"690.01"_s, {}, u"01"_s);
    c.data.voucher(kMarch, u"01"_s, {{1, 500, 0}, {2, 0, 500}});

    TFDonemKapa f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.bastarih->date(), QDate(2008, 1, 1));
    QCOMPARE(f.bitistarih->date(), QDate(2008, 12, 31));
    QVERIFY(!f.BitBtn2->isEnabled());
    GridView *grid = f.DBG;
    UserInput::click(f.StdTB->widgetForAction(f.AEkle));
    QCOMPARE(grid->currentIndex().column(), grid->columnOfField(u"KODU"_s));
    // A row typed cell by cell; Enter after its last cell saves it and begins the next.
    UserInput::type(&f, u"100.01{Enter}1{Enter}m{Enter}a{Enter}{Enter}{Enter}{Enter}"_s);
    QCOMPARE(c.count(u"GECICIDONEM WHERE KODU='100.01' AND MIZAN='M' AND BA='A' AND "
                     "SKODU='01' AND HESAPID=1"_s),
             1);
    QCOMPARE(cell(grid, 0, "LHESAPADI"), u"Hesap 100.01"_s);
    // A balancing row with a wrong side is refused and stays to be put right.
    c.co.reply({uR"({"box":"ok","expect":"Lutfen Tipini B veya A giriniz...."})"_s});
    UserInput::type(&f, u"690.01{Enter}1{Enter}{Enter}x{Enter}{Enter}{Enter}{Enter}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"GECICIDONEM"_s), 1);
    QCOMPARE(cell(grid, 1, "KODU"), u"690.01"_s);
    UserInput::clickCell(grid, grid->model()->index(1, grid->columnOfField(u"BA"_s)));
    UserInput::type(&f, u"b{Enter}{Enter}{Enter}{Enter}"_s);
    QCOMPARE(c.count(u"GECICIDONEM WHERE KODU='690.01' AND BA='B'"_s), 1);

    // The list prepared, then the voucher made and not looked at.
    UserInput::click(f.BitBtn17);
    VERIFY_PROMPTS(c);
    QVERIFY(f.BitBtn2->isEnabled());
    QCOMPARE(c.value(u"SELECT BTUTAR FROM GECICIDONEM WHERE KODU='690.01'"_s).toDouble(), 500.0);
    QCOMPARE(c.value(u"SELECT ATUTAR FROM GECICIDONEM WHERE KODU='100.01'"_s).toDouble(), 500.0);
    c.co.reply(
        {uR"({"box":"no","expect":"Muhasebe Fişi Hazirlandi.Fişi Görüntülemek İster misiniz?"})"_s,
         uR"({"box":"ok","expect":"Islem Basariyla Tamamlandi."})"_s});
    UserInput::click(f.BitBtn2);
    VERIFY_PROMPTS(c);
    QVERIFY(!f.BitBtn2->isEnabled());
    QCOMPARE(c.lines(f.LastVoucher()), (QStringList{u"100.01:0/500"_s, u"690.01:500/0"_s}));

    // With that voucher gone and a second balancing row, prepared again: unbalanced, told,
    // and nothing kept.
    const QString made = QString::number(f.LastVoucher());
    c.sdm.DB.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER="_s + made);
    c.sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER]="_s + made);
    c.sdm.DB.exec(
        u"INSERT INTO GECICIDONEM (KODU,GRUPKODU,BA,SKODU) VALUES ('600.01',1,'B','01')"_s);
    UserInput::click(f.BitBtn17);
    const int heads = c.count(u"FIS"_s);
    c.co.reply({uR"({"box":"ok","expect":"Borç Alacak Eşit Olmalı...\nHata oluştu."})"_s});
    UserInput::click(f.BitBtn2);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), heads);
    QVERIFY(!f.BitBtn2->isEnabled());
    // Esc leaves the list and the window.
    UserInput::clickCell(grid, grid->model()->index(0, grid->columnOfField(u"KODU"_s)));
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

void tst_ClosingRoads::yearEndByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.data.account(1, u"100.01"_s);
    c.data.account(2, u"600.01"_s);
    c.data.voucher(kMarch, u"01"_s, {{1, 500, 0}, {2, 0, 500}});

    TFAcKapanis f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.BitBtn1));
    // The closing group: its parameters after the warning, the line text typed, then made.
    UserInput::type(&f, u"{Tab}"_s);
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.BitBtn2));
    c.co.reply({uR"({"box":"ok","expect":"<Dovizli hesaplara Döviz Girisi Zorunlu>"})"_s});
    UserInput::type(&f, u"{Space}"_s);
    VERIFY_PROMPTS(c);
    QVERIFY(f.GK->isVisible() && !f.GA->isVisible() && !f.LBilgi->isVisible());
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.EKSatirAciklama));
    f.EKSatirAciklama->selectAll();
    UserInput::type(&f, u"Kapanis 2008"_s);
    c.co.reply(
        {uR"({"box":"yes","expect":"Kapanış Fişi Otomatik Olarak Hazırlanacaktır.Eminmisiniz?"})"_s,
         uR"({"box":"ok","expect":"Kapanış Fişi Başarıyla Hazırlandı."})"_s});
    UserInput::type(&f, u"{Alt+F}"_s);
    VERIFY_PROMPTS(c);
    const qint64 closing = f.LastVoucher();
    QCOMPARE(c.lines(closing), (QStringList{u"100.01:0/500"_s, u"600.01:500/0"_s}));

    // The opening group, from this same company's closing voucher of the day before.
    c.co.reply({uR"({"box":"ok"})"_s});
    UserInput::click(f.BitBtn1);
    VERIFY_PROMPTS(c);
    QVERIFY(f.GA->isVisible() && !f.GK->isVisible());
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.EASatirAciklama));
    QCOMPARE(f.EASatirAciklama->text(), u"2008 Yili Acilis Fisi"_s);
    // Enter moves on to the company, whose name is written over.
    UserInput::type(&f, u"{Enter}"_s);
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.EASirket));
    const QString name = kind == DbKind::Server ? c.co.settings().database : u"SARVONA"_s;
    f.EASirket->selectAll();
    UserInput::type(&f, u"["_s + name + u"]"_s);
    f.DAFisTarihi->setDate(QDate(2009, 1, 1));
    c.co.reply({uR"({"box":"yes","expect":"Acılış Fişi Otomatik"})"_s,
                uR"({"box":"yes","expect":"Fiş Numaralı 01 NOLU SUBE KAPANIS FISI"})"_s,
                uR"({"box":"ok","expect":"Açılış Fişi Başarıyla Hazırlandı."})"_s});
    UserInput::type(&f, u"{Alt+F}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.lines(f.LastVoucher()), (QStringList{u"100.01:500/0"_s, u"600.01:0/500"_s}));
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

void tst_ClosingRoads::revaluationByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.data.account(1, u"102.01"_s, u"USD"_s);
    c.data.account(2, u"100.01"_s, u"TL"_s);
    c.data.account(3, u"649.01.001"_s, u"TL"_s);
    c.data.account(4, u"689.01.001"_s, u"TL"_s);
    const QDate day(2008, 12, 31);
    c.rate(u"USD"_s, day, 1.5);
    c.data.voucher(kMarch, u"01"_s, {{1, 1400, 0, 1000, 0}, {2, 0, 1400}});

    TFKurFark f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.DTP->date(), TFSDM::LastDayOfMonth(QDate::currentDate()));
    // The date field as Tab reaches it: its day taken first.
    FormRoad::tabTo(&f, f.DTP);
    UserInput::type(&f, u"31122008"_s);
    QCOMPARE(f.DTP->date(), day);
    UserInput::type(&f, u"{Alt+M}"_s);
    QVERIFY(f.isVisible());
    QCOMPARE(f.TKURFARK.RecordCount(), 1);
    c.co.reply({uR"({"box":"ok","expect":"İşlem Başarıyla Tamamlandı..."})"_s});
    FormRoad::pressByTab(&f, f.BitBtn1);
    VERIFY_PROMPTS(c);
    QCOMPARE(f.Written().size(), 1);
    QCOMPARE(c.lines(f.Written().first()), (QStringList{u"102.01:100/0"_s, u"649.01.001:0/100"_s}));
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

QTEST_MAIN(tst_ClosingRoads)
#include "tst_closingroads.moc"
