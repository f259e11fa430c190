// The activity workbook through the built program, headless, on both engines: "Faaliyet Raporu"
// from the menu (the chart's codes carry the branch), branch, period, sheets, lira and a closing
// voucher number filled in, the statistics read, "Raporu Hazırla" to the workbook prepared in
// Excel/. The desktop has no handler for the copy, which the program says in a box; the copy
// in Temp/ is read back.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <xlsxwriter.h>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "xlsx/XlsxTemplate.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Branch 03 (DAG) beside the head office 01. 600.03.001: May 2008 credit 1000 and 200 on the
// closing voucher 0900001, March 2008 credit 500; 770.03.001: May 2008 debit 400. The budget
// of 600.03.001 in May 1200; 100 beds sold in May (400 in the year), 50 in May's budget; every
// bed count the workbook divides by is given.
void seed(SqlConnection &db)
{
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),"
            "(3,'03','DAG')"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP,SKODU) VALUES "
            "(1,'600.03.001','Satışlar',1,'03'),(2,'770.03.001','Giderler',1,'03')"_s);
    const struct
    {
        int counter;
        QDate date;
        const char *number;
        int account, debit, credit;
    } lines[] = {{1, {2008, 5, 10}, "0000001", 1, 0, 1000},
                 {1, {2008, 5, 10}, "0000001", 2, 400, 0},
                 {2, {2008, 5, 20}, "0900001", 1, 0, 200},
                 {3, {2008, 3, 15}, "0000003", 1, 0, 500}};
    int last = 0;
    for (const auto &l : lines) {
        if (l.counter != last)
            db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "
                    "(?,?,?,'MAHSUP','03')"_s,
                    {l.counter, db.toStored(l.date, ColumnType::Date), QLatin1String(l.number)});
        last = l.counter;
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,?,?,?)"_s,
                {l.counter, l.account, l.debit, l.credit});
    }
    db.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES (1,'03',5,2008,1200)"_s);
    db.exec(u"INSERT INTO BUTCEDEGER (SUBEKODU,TIPI,AY,YIL,EUR,EURYIL,ONCYILEUR,ONCYILEURYIL,"
            "SATILANYATAK,SATILANYATAKYILLIK,SATILABILIRODAGUNLUK,SATILABILIRODAAYLIK,"
            "SATILABILIRYATAKGUN,SATILABILIRYATAKAYLIK,ONCYILSATILANYATAK,"
            "ONCYILSATILANYATAKYILLIK) VALUES "
            "('03','G',5,2008,2,1.8,1.6,1.5,100,400,50,1550,100,3100,80,320)"_s);
    db.exec(u"INSERT INTO BUTCEDEGER (SUBEKODU,TIPI,AY,YIL,EUR,SATILANYATAK,SATILANYATAKYILLIK) "
            "VALUES ('03','B',5,2008,2,50,200)"_s);
    // The chart's codes carry the branch in characters 5-6.
    const QString config = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                           "('OMK ','Hesap Plani',?,?)"_s;
    db.exec(config, {u"Hesap kodlari sube kodu iceriyor"_s, u"1"_s});
    db.exec(config, {u"Hesapta sube kodu baslangic yeri"_s, u"5"_s});
    db.exec(config, {u"Hesapta sube kodu uzunlugu"_s, u"2"_s});
}

// A cover sheet, then the sheet of the markers: a credit account (its "A" turns the sign) and
// a debit one, written with the head office's code as the template is kept.
void writeTemplate(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *cover = workbook_add_worksheet(book, "KAPAK");
    lxw_worksheet *sheet = workbook_add_worksheet(book, "FAALIYET");
    worksheet_write_string(cover, 0, 0, "Faaliyet", nullptr);
    worksheet_write_string(sheet, 1, 0, "[600.01.001]A", nullptr);
    worksheet_write_string(sheet, 2, 0, "[770.01.001]B", nullptr);
    workbook_close(book);
}

// Cells of a row from column 1 as numbers with two decimals, joined by blanks.
QString rowNumbers(const XlsxTemplate &book, const QString &sheet, int row, int count)
{
    QStringList out;
    for (int c = 1; c <= count; ++c)
        out << QString::number(book.cell(sheet, XlsxTemplate::refOf(row, c)).toDouble(), 'f', 2);
    return out.join(u' ');
}

} // namespace

class tst_ActivityRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_ActivityRoad::initTestCase()
{
    prepareRoads();
}

void tst_ActivityRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        seed(db);
    }
    const QString source = co.path(u"Excel/faaliyet.xlsx"_s);
    writeTemplate(source);
    const QString copy = co.path(u"Temp/faaliyet.xlsx"_s);

    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Faaliyet Raporu"_s)
      << window(u"FGelirGider"_s, u"BtnOku"_s,
                {{u"DBLSube"_s, u"DAG"_s},
                 {u"CAy"_s, u"5"_s},
                 {u"CYil"_s, u"2008"_s},
                 {u"EBas"_s, u"2"_s},
                 {u"EBit"_s, u"2"_s},
                 {u"RBTL"_s, true},
                 {u"EFisNo"_s, u"'0900001'"_s}})
      << box(u"ok"_s, u"Gerçekleşen İstatistiki Bilgiler Aktarıldı..."_s)
      << box(u"ok"_s, u"Bütçe İstatistiki Bilgiler Aktarıldı..."_s)
      << window(u"FGelirGider"_s, u"BtnPost"_s)
      << box(u"yes"_s, u"Rapor Hazirlanacaktir.Eminmisiniz ?"_s) << json({{u"file"_s, source}})
      << box(u"ok"_s, u"Dosya açılamadı"_s) << window(u"FGelirGider"_s, u"BtnVazgec"_s)
      << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    const Road road = drive(co, r);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin", "FGelirGider"}));

    XlsxTemplate book;
    QVERIFY(book.open(copy));
    // 600: the month's 1000 without the closing voucher, per 100 beds; its budget 1200 per 50;
    // the year's 1700 (the closing voucher counts there) per 400. The credit turned positive.
    const QString s = u"FAALIYET"_s;
    QCOMPARE(rowNumbers(book, s, 2, 4), u"1000.00 10.00 1200.00 24.00"_s);
    QCOMPARE(book.cell(s, u"G2"_s).toDouble(), 1700.0);
    QCOMPARE(book.cell(s, u"H2"_s).toDouble(), 4.25);
    // 770: a debit stays as it is.
    QCOMPARE(rowNumbers(book, s, 3, 2), u"400.00 4.00"_s);
    QCOMPARE(book.cell(u"KAPAK"_s, u"B114"_s).toString(), u"DAG"_s);
    QCOMPARE(book.cell(u"KAPAK"_s, u"B115"_s).toString(), u"MAYIS"_s);
    // The template in Excel/ is not written.
    XlsxTemplate kept;
    QVERIFY(kept.open(source));
    QVERIFY(kept.cell(s, u"B2"_s).isNull());
}

QTEST_MAIN(tst_ActivityRoad)
#include "tst_activityroad.moc"
