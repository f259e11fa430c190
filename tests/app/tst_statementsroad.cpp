// The statements' road through the built program, headless, on both engines: "Tablo
// Hazırlama" after the finance password, F2 computing the balance sheet and opening its query
// report, then "Mali Tablolar" (F9) filling the balance sheet's workbook. The chart, a
// voucher, the statement and the prepared workbook are written beforehand; what the program
// wrote is read from the company database and from the filled workbook.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>
#include <xlsxwriter.h>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "xlsx/XlsxTemplate.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Writes the figures that road() later checks. Accounts get ids 1 to 4 in list order, and the
// posting lines name them by number: 2 is 100.01 with 900 debit, 3 is 320 with 400 credit. Account
// 590 gets no posting, so the 500 expected in its row has to come from the difference between the
// two sides.
void seed(SqlConnection &db)
{
    int id = 1;
    for (const char *code : {"100", "100.01", "320", "590"})
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE) VALUES (?,?,'hesap',1)"_s,
                {id++, QLatin1String(code)});
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (1,?,'1','MAHSUP','')"_s,
            {db.toStored(QDate::currentDate(), ColumnType::Date)});
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,2,900,0),"
            "(1,3,0,400)"_s);
    db.exec(u"INSERT INTO MTBL ([NO],ADI) VALUES (1,'BİLANÇO')"_s);
    // Each entry holds the left half and then the right half of one statement row, as code, row
    // type and account. Row 1 sets 100 against 320, row 2 is blank on the left, and the two total
    // rows name no account.
    const char *rows[][2][3] = {{{"1", "Hesap", "100"}, {"1", "Hesap", "320"}},
                                {{"", "", ""}, {"2", "Hesap", "590"}},
                                {{"T", "Ara Toplam", ""}, {"T", "Ara Toplam", ""}},
                                {{"G", "Genel Toplam", ""}, {"G", "Genel Toplam", ""}}};
    // Becomes SATIRNO, the column road() sorts by, so the order of the entries above is the order
    // of its expected results.
    int order = 1;
    for (const auto &r : rows)
        db.exec(u"INSERT INTO MTBLSTR ([NO],SATIRNO,KOD,SATIRTIPI,HESAP1,HESAPTUTARI,CARPAN,KODB,"
                "SATIRTIPIB,HESAP1B,HESAPTUTARIB,CARPANB) VALUES (1,?,?,?,?,'Bakiye',1,?,?,?,"
                "'Alacak',1)"_s,
                {order++, QLatin1String(r[0][0]), QLatin1String(r[0][1]), QLatin1String(r[0][2]),
                 QLatin1String(r[1][0]), QLatin1String(r[1][1]), QLatin1String(r[1][2])});
    db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
            "('OMK ','Excel','Exceli Açmadan Kaydet','1')"_s);
}

void writeWorkbook(const QString &path)
{
    // libxlsxwriter does not create folders, so the path must exist before the book is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *tablo = workbook_add_worksheet(book, "BILANCO");
    workbook_add_worksheet(book, "MIZAN");
    // Lands in A1. Excel ignores case in sheet names, so Mizan finds the sheet MIZAN, left empty
    // here for the program to fill. libxlsxwriter stores 0 as the formula's result, so the filled
    // figure shows only after a recalculation.
    worksheet_write_formula(tablo, 0, 0, "=Mizan!C6", nullptr);
    // Writes the file and frees the book with its sheets; neither pointer may be used afterwards.
    workbook_close(book);
}

} // namespace

class tst_StatementsRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_StatementsRoad::initTestCase()
{
    prepareRoads();
}

void tst_StatementsRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        // The inner scope ends this connection before the program starts on the same database.
        CompanyDb db(co);
        seed(db);
    }
    // The program's query reports beside it, the prepared workbook in Excel/.
    const QDir programDir = QFileInfo(mainProgram()).dir();
    // QFile::copy does not create the target folder.
    QDir().mkpath(co.path(u"RPR"_s));
    QVERIFY(QFile::copy(programDir.filePath(u"RPR/MTBL1.RPR"_s), co.path(u"RPR/MTBL1.RPR"_s)));
    writeWorkbook(co.path(u"Excel/MTBilanco.xlsx"_s));

    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Tablo ve Defterler>Tablo Hazırlama"_s)
      << uR"({"input":""})"_s << window(u"FMTablo"_s, u"F2MaliTabloBasm1"_s)
      << window(u"FMtParam"_s, u"BtnHazirla"_s) << window(u"FFilitre"_s, u"Vazgec"_s)
      << window(u"FMTablo"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Tablo ve Defterler>Mali Tablolar"_s)
      << window(u"FMaliTablo"_s, u"BtnExcel"_s, {{u"CBTablo"_s, u"1-Bilanço Tablosu"_s}})
      << box(u"yes"_s, u"MTBilanco.xlsx dosyasındaki Mizan adlı sayfa doldurulacak!"_s)
      << window(u"FMaliTablo"_s, u"BtnKapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    // FMain is answered three times but listed once, because the road returns to the same open
    // window.
    QCOMPARE(road.opened,
             QStringList({"FMain", "FLogin", "FMTablo", "FMtParam", "FFilitre", "FMaliTablo"}));

    CompanyDb db(co);
    // Assets 900 against liabilities 400: the profit row takes 500.
    QCOMPARE(rows(db, u"SELECT CARIDONEM, CARIDONEMB FROM MTBLSTR ORDER BY SATIRNO"_s, "mm"),
             QStringList(
                 {u"900.00|400.00"_s, u"0.00|500.00"_s, u"900.00|900.00"_s, u"900.00|900.00"_s}));
    XlsxTemplate book;
    // The filled copy is read from Temp, while the prepared workbook was put in Excel.
    QVERIFY(book.open(co.path(u"Temp/MTBilanco.xlsx"_s)));
    QCOMPARE(book.cell(u"MIZAN"_s, u"A6"_s).toString(), u"100"_s);
    QCOMPARE(book.cell(u"MIZAN"_s, u"C6"_s).toDouble(), 900.0);
    QCOMPARE(book.formula(u"BILANCO"_s, u"A1"_s), u"Mizan!C6"_s);
    // Without this flag A1 could go on showing its stored 0 instead of the 900 now in C6.
    QVERIFY(book.fullCalcOnLoad());
}

QTEST_MAIN(tst_StatementsRoad)
#include "tst_statementsroad.moc"
