// The cost-centre window on both engines: the ledger of a cost centre with its
// carried-forward row, the balance label and the monthly totals (month numbers of different
// years fall together) and their printed statement, and a cost centre entered by keys and
// chosen on a voucher line.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#define OMK_GOLDEN_FOLDER "costcentres"
#include "GoldenFile.h"
#include "CapturedOutput.h"
#include "LedgerForms.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBEdit.h"
#include "costcentres/CostCentres.h"
#include "costcentres/TFMasmerkez.h"
#include "grid/GridView.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Cost centres 1 "MUTFAK" and 2 "KAT HIZMETLERI"; the lines of 1 are given per test.
struct CostCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    qint64 next = 900;

    explicit CostCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"02"_s;
        sdm.PeriodStart = QDate(2026, 1, 1);
        sdm.PeriodEnd = QDate(2026, 12, 31);
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                    "(1,'770.01.001','GENEL YONETIM',1),(2,'100.01.001','KASA',1)"_s);
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'02','SAHIL')"_s);
        sdm.DB.exec(u"INSERT INTO MASMER (KODU,ACIKLAMA) VALUES ('01','MUTFAK'),"
                    "('02','KAT HIZMETLERI')"_s);
        sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    }
    qint64 centre(const char *code)
    {
        return sdm.DB
            .scalar(u"SELECT MASMERID FROM MASMER WHERE KODU=?"_s, {QString::fromLatin1(code)})
            .toLongLong();
    }
    // A voucher of one line on the cost centre.
    void line(const QDate &date, double debit, double credit, qint64 costCentre)
    {
        const qint64 counter = next++;
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU) VALUES (?,?,?,'MAHSUP')"_s,
                    {counter, sdm.DB.toStored(date, ColumnType::Date), QString::number(counter)});
        sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,MASMERID) "
                    "VALUES (?,1,?,?,?,?)"_s,
                    {counter, u"satır %1"_s.arg(counter), debit, credit, costCentre});
    }
};

// The rows of a dataset as "field=value ..." texts of the given fields.
QStringList rowsOf(TDDSet &d, const QStringList &fields)
{
    QStringList rows;
    d.FetchAll();
    for (int r = 0; r < d.FetchedCount(); ++r) {
        QStringList values;
        for (const QString &f : fields) {
            const QVariant v = d.ValueAt(r, d.FieldIndex(f));
            values << (f == "TARIH"_L1 ? SqlConnection::fromStored(v, ColumnType::Date)
                                             .toDate()
                                             .toString(u"dd.MM"_s)
                                       : v.toString());
        }
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

void focusCostCentre(TFMasmerkez &f, qint64 id)
{
    GridView *list = f.DBG;
    const int column = list->columnOfField(u"MASMERID"_s);
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, column).data().toLongLong() == id) {
            list->setCurrentIndex(list->model()->index(r, list->firstShownColumn()));
            f.tDBG->MoveTo(r);
            return;
        }
    QFAIL("cost centre not listed");
}

#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)

} // namespace

class tst_CostCentres : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ledger_data();
    void ledger();
    void monthlyTotals_data() { TestDb::addEngineRows(); }
    void monthlyTotals();
    void balanceText_data();
    void balanceText();
    void enteredAndChosenOnALine_data();
    void enteredAndChosenOnALine();
};

void tst_CostCentres::initTestCase()
{
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
}

void tst_CostCentres::ledger_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("earlierLines");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        QTest::newRow(qPrintable(TestDb::engineName(k) + u" lines before the start"_s))
            << k << true;
        QTest::newRow(qPrintable(TestDb::engineName(k) + u" lines only after the start"_s))
            << k << false;
    }
}

// "Detay" shows the work period's lines of the cost centre (after the carried-forward row of
// the earlier ones) and the balance of all its lines; "Ha&zırla" reads the chosen dates and
// the balance up to the end date. Other cost centres' lines never come in.
void tst_CostCentres::ledger()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, earlierLines);
    CostCompany c(kind);
    const qint64 kitchen = c.centre("01"), rooms = c.centre("02");
    if (earlierLines) {
        c.line(QDate(2025, 11, 3), 40, 0, kitchen);
        c.line(QDate(2025, 12, 9), 0, 15, kitchen);
    }
    c.line(QDate(2026, 2, 1), 100, 0, kitchen);
    c.line(QDate(2026, 5, 2), 0, 30, kitchen);
    c.line(QDate(2026, 2, 1), 999, 0, rooms);

    TFMasmerkez f;
    f.show();
    focusCostCentre(f, kitchen);
    f.ADetay->trigger();
    QCOMPARE(f.CurrentPage(), 2);
    QCOMPARE(f.EIlkTarih->date(), c.sdm.PeriodStart);
    QStringList expected;
    if (earlierLines)
        expected << u"31.12 DEVİR TOPLAMLARI 40 15"_s;
    expected << u"01.02 satır %1 100 0"_s.arg(earlierLines ? 902 : 900)
             << u"02.05 satır %1 0 30"_s.arg(earlierLines ? 903 : 901);
    const QStringList fields{u"TARIH"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s};
    QCOMPARE(rowsOf(*f.DetailDataSet(), fields).join(u" | "_s).replace(u".00"_s, QString()),
             expected.join(u" | "_s));
    QCOMPARE(f.LBakiye->text(), earlierLines ? u"95,00 (B)"_s : u"70,00 (B)"_s);

    // Up to the end of February: the credit of May is left out of the lines and the balance.
    f.ESonTarih->setDate(QDate(2026, 2, 28));
    UserInput::click(f.DetayHazirla);
    QCOMPARE(f.DetailDataSet()->RecordCount(), earlierLines ? 2 : 1);
    QCOMPARE(f.LBakiye->text(), earlierLines ? u"125,00 (B)"_s : u"100,00 (B)"_s);
    VERIFY_PROMPTS(c);
}

// Lines in January (of two years) and March: two rows; March brings forward January's
// balance, and the month names and side-marked balances are shown.
void tst_CostCentres::monthlyTotals()
{
    QFETCH(DbKind, kind);
    CostCompany c(kind);
    const qint64 kitchen = c.centre("01");
    c.line(QDate(2025, 1, 20), 10, 0, kitchen);
    c.line(QDate(2026, 1, 5), 50, 0, kitchen);
    c.line(QDate(2026, 3, 7), 0, 80, kitchen);
    c.line(QDate(2026, 3, 8), 500, 0, c.centre("02"));

    TFMasmerkez f;
    f.show();
    focusCostCentre(f, kitchen);
    f.ADetay->trigger();
    UserInput::click(f.BitBtn2);
    QCOMPARE(f.PC->currentWidget(), f.TSAylik);
    TDDSet &m = FDM->qMasmerAytoplam;
    m.FetchAll();
    QCOMPARE(m.FetchedCount(), 2);
    m.MoveTo(0);
    QCOMPARE(m.FieldByName(u"AYADI"_s).AsString(), u"Ocak"_s);
    QCOMPARE(m.FieldByName(u"BORC"_s).AsFloat(), 60.0);
    QVERIFY(m.FieldByName(u"ILKDEVIR"_s).IsNull());
    QCOMPARE(m.FieldByName(u"SONDEVIRBA"_s).AsString(), u"60,00 (B)"_s);
    m.MoveTo(1);
    QCOMPARE(m.FieldByName(u"AYADI"_s).AsString(), u"Mart"_s);
    QCOMPARE(m.FieldByName(u"ILKDEVIR"_s).AsFloat(), 60.0);
    QCOMPARE(m.FieldByName(u"ALACAK"_s).AsFloat(), 80.0);
    QCOMPARE(m.FieldByName(u"AYBAKIYE"_s).AsString(), u"80,00 (A)"_s);
    QCOMPARE(m.FieldByName(u"SONDEVIRBA"_s).AsString(), u"20,00 (A)"_s);

    // "Aylık Ekstre": the template shipped beside the program over the cost centre and its
    // months.
    QDir().mkpath(c.co.path(u"Tsr"_s));
    QVERIFY(QFile::copy(QString::fromUtf8(OMK_TEST_SOURCE_DIR) +
                            u"/../../ledger/costcentres/files/Tsr/FMasAy.rpf"_s,
                        c.co.path(u"Tsr/FMasAy.rpf"_s)));
    CapturedOutput output;
    TextReportWindows::install(&output);
    UserInput::click(f.BitBtn11);
    TextReportWindows::install(nullptr);
    VERIFY_PROMPTS(c);
    QCOMPARE(output.caption, u"FMasAy.rpf"_s);
    COMPARE_GOLDEN(u"FMasAy.rpf.txt"_s, (output.lines.join(u"\n"_s) + u"\n"_s).toUtf8());

    // "Kapat" goes back to the list.
    UserInput::click(f.BitBtn12);
    QCOMPARE(f.CurrentPage(), 0);
    QVERIFY(!m.Active());
    VERIFY_PROMPTS(c);
}

void tst_CostCentres::balanceText_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("debit") << 1234.5 << u"1.234,50 (B)"_s;
    QTest::newRow("credit") << -5.0 << u"5,00 (A)"_s;
    QTest::newRow("zero") << 0.0 << u"0,00 "_s;
    QTest::newRow("below a cent") << -0.004 << u"0,00 "_s;
    // clang-format on
}

void tst_CostCentres::balanceText()
{
    QFETCH(double, balance);
    QFETCH(QString, text);
    QCOMPARE(CostCentres::BalanceText(balance), text);
}

// A cost centre typed into the card by keys, then chosen by its name on a voucher line.
void tst_CostCentres::enteredAndChosenOnALine_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("leave"); // the key that leaves the chosen cost centre
    // clang-format off
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const QString &key : {u"Tab"_s, u"Enter"_s})
            QTest::addRow("%s %s", k == DbKind::File ? "sqlite" : "postgres", qPrintable(key)) << k << key;
    // clang-format on
}

void tst_CostCentres::enteredAndChosenOnALine()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, leave);
    CostCompany c(kind);
    {
        TFMasmerkez f;
        QVERIFY(UserInput::showActive(&f));
        UserInput::type(&f, u"{Alt+E}"_s);
        QCOMPARE(f.CurrentPage(), 1);
        QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.EKodu));
        UserInput::type(&f, u"03{Tab}ÖN BÜRO{Alt+K}"_s);
        VERIFY_PROMPTS(c);
        QCOMPARE(f.CurrentPage(), 0);
    }
    const qint64 office = c.centre("03");
    QVERIFY(office > 0);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT ACIKLAMA FROM MASMER WHERE KODU='03'"_s).toString(),
             u"ÖN BÜRO"_s);

    TFMUHFIS v;
    QVERIFY(UserInput::showActive(&v));
    v.AEkleExecute();
    v.AppendLine({{u"KODU"_s, u"770.01.001"_s}, {u"BORC"_s, 25.0}});
    GridView *lines = v.RDBD;
    const QModelIndex cell = lines->model()->index(0, lines->columnOfField(u"MASMERADI"_s));
    UserInput::clickCell(lines, cell);
    UserInput::clickCell(lines, cell);
    // The cost centre is the last column: Enter there also begins the next line.
    UserInput::type(&v, u"ÖN B{"_s + leave + u"}"_s);
    // The chosen name shows on its own line, whose id is kept.
    QCOMPARE(lines->model()->index(0, cell.column()).data().toString(), u"ÖN BÜRO"_s);
    for (int r = 1; r < lines->model()->rowCount(); ++r)
        QCOMPARE(lines->model()->index(r, cell.column()).data().toString(), QString());
    // The line Enter began is left unused.
    if (v.tHESAPISL->State() == DataSetState::Insert)
        v.tHESAPISL->Cancel();
    v.AppendLine({{u"KODU"_s, u"100.01.001"_s}, {u"ALACAK"_s, 25.0}});
    QVERIFY(v.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE MASMERID=?"_s, {office}).toInt(),
             1);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT HESAPID FROM HESAPISL WHERE MASMERID=?"_s, {office}).toInt(),
             1);
}

QTEST_MAIN(tst_CostCentres)
#include "tst_costcentres.moc"
