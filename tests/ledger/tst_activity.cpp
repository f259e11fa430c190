// The activity workbooks on both engines: a filled copy read back from the .xlsx (the carried
// sign, codes rebuilt per branch, lira and euro, the previous year in euro under "TL", an
// excluded voucher number, several branches, the template unchanged, the copy opened), the
// statistics combined over branches, the checks with their texts, the trial balance of a
// voucher branch with its parent accounts, and both windows by keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <xlsxwriter.h>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "LedgerForms.h"
#include "UserInput.h"
#include "activity/TFGelirGider.h"
#include "activity/ActivityReport.h"
#include "activity/TFGelirGider2.h"
#include "books/BookWidgets.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxTemplate.h"

using namespace Qt::StringLiterals;

// Catches the documents the program opens.
class OpenedDocuments : public QObject
{
    Q_OBJECT
public:
    // Takes over the "file" scheme for as long as the object lives, so a document the program
    // opens is recorded in paths and no spreadsheet application starts. A test has to create it
    // before the run that opens something.
    OpenedDocuments() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // Gives the scheme back, so that no handler points to an object that is gone when the next
    // test opens a file.
    ~OpenedDocuments() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QStringList paths;
public slots:
    void open(const QUrl &url) { paths << url.toLocalFile(); }
};

namespace {

// Branch 03 (the one reported) and 02 beside it; 01 is the head office.
//   600.03.001 (id 1): May 2008 credit 1000, and 200 on the excluded voucher 0900001;
//                      March 2008 credit 500; May 2007 credit 800; February 2007 credit 300
//   770.03.001 (id 2): May 2008 debit 400
//   600.02.001 (id 3): May 2008 credit 100 (a voucher of branch 02)
//   budget of 600.03.001: May 2008 1200, March 2008 1000
struct ActivityCompany
{
    ClosingCompany c;
    explicit ActivityCompany(DbKind kind) : c(kind)
    {
        // Joins 01 and 02, which ClosingCompany has already inserted.
        c.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'03','DAG')"_s);
        const struct
        {
            qint64 id;
            const char *code, *branch;
        } accounts[] = {{1, "600.03.001", "03"},
                        {2, "770.03.001", "03"},
                        {3, "600.02.001", "02"},
                        {4, "600", ""},
                        {5, "770", ""}};
        // An empty branch text becomes NULL in account, so the parents 600 and 770 belong to no
        // branch.
        for (const auto &a : accounts)
            c.data.account(a.id, QLatin1String(a.code), {}, QLatin1String(a.branch));
        // The account helper marks each account with UCHESAP 1; the two parents get 0 so that they
        // differ from the accounts that carry lines.
        c.sdm.DB.exec(u"UPDATE HESAP SET UCHESAP=0 WHERE HESAPID IN (4,5)"_s);
        c.data.voucher(QDate(2008, 5, 10), u"03"_s, {{1, 0, 1000}, {2, 400, 0}});
        const qint64 excluded = c.data.voucher(QDate(2008, 5, 20), u"03"_s, {{1, 0, 200}});
        // The helper numbers a voucher after its counter, here 0000501, so the number the tests
        // exclude has to be written over it afterwards.
        c.sdm.DB.exec(u"UPDATE FIS SET FISNO='0900001' WHERE [COUNTER]=?"_s, {excluded});
        c.data.voucher(QDate(2008, 3, 15), u"03"_s, {{1, 0, 500}});
        c.data.voucher(QDate(2007, 5, 10), u"03"_s, {{1, 0, 800}});
        c.data.voucher(QDate(2007, 2, 10), u"03"_s, {{1, 0, 300}});
        c.data.voucher(QDate(2008, 5, 11), u"02"_s, {{3, 0, 100}});
        for (const auto &[month, amount] : {std::pair{5, 1200}, std::pair{3, 1000}})
            c.sdm.DB.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) "
                          "VALUES (1,'03',?,2008,?)"_s,
                          {month, amount});
        // clang-format off
        stats(u"03"_s, u"G"_s, 5, u"EUR=2,EURYIL=1.8,ONCYILEUR=1.6,ONCYILEURYIL=1.5,SATILANYATAK=100,SATILANYATAKYILLIK=400,ONCYILSATILANYATAK=80,ONCYILSATILANYATAKYILLIK=320,SATILABILIRODAGUNLUK=50,SATILABILIRODAAYLIK=1550,SATILABILIRYATAKGUN=100,SATILABILIRYATAKAYLIK=3100,SATILANODA=60,ORTODAFIYAT=100,ORTKNKKISIODA=2.25,ODADOLULUK=3.87"_s);
        // March has a rate of its own, 2.5 against May's 2, so a year's figure in euro shows
        // whether each month was divided by its own rate: 500 / 2.5 + 1200 / 2 = 800, where May's
        // rate for both would give 850.
        stats(u"03"_s, u"G"_s, 3, u"EUR=2.5"_s);
        stats(u"03"_s, u"B"_s, 5, u"EUR=2,EURYIL=1.9,SATILANYATAK=50,SATILANYATAKYILLIK=200"_s);
        stats(u"03"_s, u"B"_s, 3, u"EUR=2.5"_s);
        stats(u"02"_s, u"G"_s, 5, u"EUR=4,EURYIL=4,ONCYILEUR=4,ONCYILEURYIL=4,SATILANYATAK=25,SATILANYATAKYILLIK=80,ONCYILSATILANYATAK=10,ONCYILSATILANYATAKYILLIK=40,SATILANODA=20,ORTODAFIYAT=130,ORTKNKKISIODA=1.125"_s);
        stats(u"02"_s, u"B"_s, 5, u"EUR=4,SATILANYATAK=10,SATILANYATAKYILLIK=40"_s);
        // clang-format on
    }
    // Turns "EUR=2,EURYIL=1.8" into columns and bound numbers behind the four key columns, always
    // for 2008. The names go into the statement text as they are, so they must be real columns of
    // BUTCEDEGER; a column left out gets the database's default. Decimals are written with a
    // point.
    void stats(const QString &branch, const QString &type, int month, const QString &values)
    {
        QStringList columns{u"SUBEKODU"_s, u"TIPI"_s, u"AY"_s, u"YIL"_s};
        QVariantList binds{branch, type, month, 2008};
        // Names and values are appended in step, so the number of question marks, taken from the
        // columns, matches the number of binds.
        for (const QString &pair : values.split(u',')) {
            columns << pair.section(u'=', 0, 0);
            binds << pair.section(u'=', 1).toDouble();
        }
        c.sdm.DB.exec(u"INSERT INTO BUTCEDEGER ("_s + columns.join(u',') + u") VALUES ("_s +
                          QStringList(columns.size(), u"?"_s).join(u',') + u")"_s,
                      binds);
    }
};

// A template: a cover sheet and the sheet "FAALIYET" with its marker cells. A2 a credit
// account (its "A" makes the sign −1), A3 a debit one, A5 a label ending in "A" and A6 a
// marker without a letter, which takes the sign on; A8 a code no account has.
QString writeTemplate(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    // The writer counts rows and columns from 0, so (1, 0) is A2 and (11, 2) is C12, while the
    // tests read back with rows and columns counted from 1.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    // The order of the sheets matters: the tests enter 2 as first and last sheet, which is
    // FAALIYET, and look for the fixed block on KAPAK, the first one.
    lxw_worksheet *cover = workbook_add_worksheet(book, "KAPAK");
    lxw_worksheet *sheet = workbook_add_worksheet(book, "FAALIYET");
    worksheet_write_string(cover, 0, 0, "Faaliyet", nullptr);
    worksheet_write_string(sheet, 1, 0, "[600.01.001]A", nullptr);
    worksheet_write_string(sheet, 2, 0, "[770.01.001]B", nullptr);
    worksheet_write_string(sheet, 4, 0, "Satışlar A", nullptr);
    worksheet_write_string(sheet, 5, 0, "[600.01.001]", nullptr);
    worksheet_write_string(sheet, 7, 0, "[999.01.001]B", nullptr);
    // The trial balance's markers: parents, a code without lines.
    worksheet_write_string(sheet, 11, 2, "[600]A", nullptr);
    worksheet_write_string(sheet, 12, 2, "[770]B", nullptr);
    worksheet_write_string(sheet, 13, 2, "[999]B", nullptr);
    // The file is written at this point, so its bytes can be read as soon as the path is returned.
    workbook_close(book);
    return path;
}

// The raw content of a file, taken before and after a run to show that the template was not
// written to.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Cells of a row from column 1 as numbers, two decimals, joined by blanks.
QString rowNumbers(const XlsxTemplate &book, const QString &sheet, int row, int count,
                   int first = 1)
{
    // An empty cell comes out as 0.00, so a row read wider than its figures also shows that
    // nothing was written beside them. Rounding to two decimals lets the expected texts hold
    // quotients such as 1100 / 1.5 = 733.33.
    QStringList out;
    for (int c = first; c < first + count; ++c)
        out << QString::number(book.cell(sheet, XlsxTemplate::refOf(row, c)).toDouble(), 'f', 2);
    return out.join(u' ');
}

// May 2008 is the month the seeded figures are built around. A test that needs another period
// changes the boxes after this call.
void setPeriod(QComboBox *month, QComboBox *year)
{
    month->setCurrentText(u"5"_s);
    year->setCurrentText(u"2008"_s);
}

// Scripted answers to the message boxes, given in the order in which the boxes appear. This text
// and the next belong to reading a single branch.
const QString kLoaded1 =
    uR"({"box":"ok","expect":"Gerçekleşen İstatistiki Bilgiler Aktarıldı..."})"_s;
const QString kLoaded2 = uR"({"box":"ok","expect":"Bütçe İstatistiki Bilgiler Aktarıldı..."})"_s;
// Reading from the ticked list words its messages differently, "İstatiski" and two dots, so the
// two pairs cannot stand in for each other.
const QString kLoadedList1 =
    uR"({"box":"ok","expect":"Gerçekleşen İstatiski Bilgiler Aktarıldı.."})"_s;
const QString kLoadedList2 = uR"({"box":"ok","expect":"Bütçe İstatiski Bilgiler Aktarıldı.."})"_s;
const QString kQuestion = uR"({"box":"yes","expect":"Rapor Hazirlanacaktir.Eminmisiniz ?"})"_s;

// The answer to the file dialog. The path goes into the JSON unescaped, which works because Qt's
// paths use forward slashes; a quote or backslash in the name would break it. An empty name, as in
// the "cancel" rows, stands for a dialog that was cancelled.
QString fileReply(const QString &path)
{
    return uR"({"file":"%1"})"_s.arg(path);
}

} // namespace

// Runs each test on both engines. A test without further variants gets its rows from
// addEngineRows; the others add the engine column first and cross the engines with their own rows.
// Each run builds a fresh ActivityCompany, so nothing carries over from one row to the next.
class tst_Activity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void activityWorkbook_data();
    void activityWorkbook();
    void combinedStatistics_data() { TestDb::addEngineRows(); }
    void combinedStatistics();
    void activityChecks_data();
    void activityChecks();
    void zeroEuroRefused_data() { TestDb::addEngineRows(); }
    void zeroEuroRefused();
    void trialWorkbook_data();
    void trialWorkbook();
    void trialChecks_data();
    void trialChecks();
    void trialSets_data();
    void trialSets();
    void activityByKeyboard_data() { TestDb::addEngineRows(); }
    void activityByKeyboard();
    void trialByKeyboard_data() { TestDb::addEngineRows(); }
    void trialByKeyboard();
};

// Runs once before the tests. The Turkish locale decides how numbers are typed and shown, so the
// expected field texts have a decimal comma, as in "107,5", while the figures read from a workbook
// are formatted with a point.
void tst_Activity::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// The twelve figures are six pairs of an amount and the amount per bed sold: month, its budget,
// the same month last year, then the same three for the year to date. For one branch in lira, 1000
// / 100 = 10.00 and 1200 / 50 = 24.00. The excluded voucher is missing from the month alone: the
// year is 500 + 1000 + 200 = 1700. In euro it is 500 / 2.5 + 1200 / 2 = 800, over 400 beds 2.00.
void tst_Activity::activityWorkbook_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<bool>("several");
    QTest::addColumn<bool>("euro");
    // The twelve cells of A2 (600, sign −1), then c and c+6 of A3 (770, +1) and of A6.
    QTest::addColumn<QString>("credit");
    // Account 770 has a single line, in May, so month and year agree: 400 in lira, and 400 / 2 =
    // 200 in euro.
    QTest::addColumn<QString>("debit");
    // A6 has no letter and follows the label in A5 that ends in "A", so its credits come out
    // positive; with the sign of A3 they would be negative.
    QTest::addColumn<QString>("unlettered");
    // clang-format off
    const struct { const char *tag; bool several, euro; const char *credit, *debit, *unlettered; } rows[] = {
        // month 1000 (the excluded 200 left out) / 100 beds; budget 1200 / 50; last year's
        // 800 / 1.6 / 80; the year 1700 / 400; its budget 2200 / 200; last year's 1100 / 1.5 / 320
        {"one branch TL",     false, false,
         "1000.00 10.00 1200.00 24.00 500.00 6.25 1700.00 4.25 2200.00 11.00 733.33 2.29",
         "400.00 400.00", "1000.00 1700.00"},
        // the month by branch 03's rate 2, March by its 2.5; the previous year as under "TL"
        {"one branch EURO",   false, true,
         "500.00 5.00 600.00 12.00 500.00 6.25 800.00 2.00 1000.00 5.00 733.33 2.29",
         "200.00 200.00", "500.00 800.00"},
        // branch 02 adds its 100 (by its own rate 4 in euro), the beds of both branches;
        // last year's rates are the last ticked branch's
        {"two branches TL",   true,  false,
         "1100.00 8.80 1200.00 20.00 500.00 5.56 1800.00 3.75 2200.00 9.17 733.33 2.04",
         "400.00 400.00", "1100.00 1800.00"},
        {"two branches EURO", true,  true,
         "525.00 4.20 600.00 10.00 500.00 5.56 825.00 1.72 1000.00 4.17 733.33 2.04",
         "200.00 200.00", "525.00 825.00"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(r.tag)))
                << k << r.several << r.euro << QString::fromLatin1(r.credit)
                << QString::fromLatin1(r.debit) << QString::fromLatin1(r.unlettered);
}

// Goes through a whole run as the window does: period, branches, reading the statistics, currency,
// sheets, excluded number, then Prepare. Replies are queued before the step that asks for them,
// because the boxes are answered while that step is running.
void tst_Activity::activityWorkbook()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, several);
    QFETCH(bool, euro);
    QFETCH(QString, credit);
    QFETCH(QString, debit);
    QFETCH(QString, unlettered);
    ActivityCompany a(kind);
    QTemporaryDir dir;
    const QString name = u"faaliyet-%1-%2.xlsx"_s.arg(several).arg(euro);
    const QString source = writeTemplate(QDir(dir.path()), name);
    // Has to be read before the run, or there would be nothing to compare the template with.
    const QByteArray before = bytes(source);
    OpenedDocuments opened;

    TFGelirGider f;
    f.show();
    setPeriod(f.CAy, f.CYil);
    if (several) {
        f.CTumSube->setChecked(true);
        QCOMPARE(f.LSubeler2->count(), 2); // the head office is not listed
        // Ticks branches 02 and 03. The last ticked one supplies the rates, and the expected 2 and
        // 1.6 are those of 03.
        for (int i = 0; i < f.LSubeler2->count(); ++i)
            f.LSubeler2->item(i)->setCheckState(Qt::Checked);
        a.c.co.reply({kLoadedList1, kLoadedList2});
    } else {
        f.dbSubeler->setCode(u"03"_s);
        a.c.co.reply({kLoaded1, kLoaded2});
    }
    QVERIFY(f.BtnOkuClick());
    f.RBEuro->setChecked(euro);
    f.RBTL->setChecked(!euro);
    f.EBas->setText(u"2"_s);
    f.EBit->setText(u"2"_s);
    // The quotes are part of the typed text. The number takes 200 off the month's actual figure
    // and leaves the year to date as it is.
    f.EFisNo->setText(u"'0900001'"_s);
    // The order is that of the run: first the question, then the choice of the template.
    a.c.co.reply({kQuestion, fileReply(source)});
    const QString copy = f.Prepare();
    VERIFY_PROMPTS(a.c);

    QCOMPARE(bytes(source), before);
    // The result is a copy beside the template's name as CopyPath derives it, and it must be the
    // one document opened.
    QCOMPARE(copy, Activity::CopyPath(source));
    QCOMPARE(opened.paths, QStringList{copy});
    XlsxTemplate book;
    QVERIFY(book.open(copy));
    const QString s = u"FAALIYET"_s;
    QCOMPARE(rowNumbers(book, s, 2, 12), credit);
    // Column 1 holds the month and column 7 the year to date. The QString around the sum gives
    // both sides of the comparison the same type, even where adding strings yields a builder
    // object.
    QCOMPARE(QString(rowNumbers(book, s, 3, 1) + u' ' + rowNumbers(book, s, 3, 1, 7)), debit);
    QCOMPARE(QString(rowNumbers(book, s, 6, 1) + u' ' + rowNumbers(book, s, 6, 1, 7)), unlettered);
    // A code without an account still fills its twelve cells with zeros and does not stop the run.
    QCOMPARE(rowNumbers(book, s, 8, 12), QStringList(12, u"0.00"_s).join(u' '));
    // The fixed block: rates as numbers, occupancies divided by 100, the branch and month.
    const QString k = u"KAPAK"_s;
    QCOMPARE(book.cell(k, u"A81"_s).toString(), u"Euro Kuru Aylık"_s);
    // B, C and D hold the actual rate, the budget's and last year's. The values are the same for
    // several branches, since 03 is the last one ticked.
    QCOMPARE(rowNumbers(book, k, 81, 3, 2), u"2.00 2.00 1.60"_s);
    // Beds sold are added over the ticked branches: 100 + 25 for the month, and in column D 80 +
    // 10 for last year.
    QCOMPARE(book.cell(k, u"B90"_s).toString(), several ? u"125"_s : u"100"_s);
    QCOMPARE(book.cell(k, u"D90"_s).toString(), several ? u"90"_s : u"80"_s);
    QCOMPARE(book.cell(k, u"B114"_s).toString(), several ? u"Tüm Şubeler"_s : u"DAG"_s);
    QCOMPARE(book.cell(k, u"B115"_s).toString(), u"MAYIS"_s);
    // The statistics hold the occupancy as a percentage, 3.87, and the sheet gets the fraction
    // 0.0387. With both branches the occupancy is worked out anew, so this value is for the single
    // branch.
    if (!several)
        QCOMPARE(book.cell(k, u"B104"_s).toDouble(), 0.0387);
}

// Checks the fields after reading two ticked branches, without making a workbook. Some values are
// added, some taken from the last branch and some weighted, so each kind has at least one
// comparison here.
void tst_Activity::combinedStatistics()
{
    QFETCH(DbKind, kind);
    ActivityCompany a(kind);
    TFGelirGider f;
    f.show();
    setPeriod(f.CAy, f.CYil);
    f.CTumSube->setChecked(true);
    f.LSubeler2->item(0)->setCheckState(Qt::Checked);
    f.LSubeler2->item(1)->setCheckState(Qt::Checked);
    a.c.co.reply({kLoadedList1, kLoadedList2});
    QVERIFY(f.BtnOkuClick());
    VERIFY_PROMPTS(a.c);
    // Looks a field up by its statistics column and returns the text as shown, with the locale's
    // comma.
    const auto actual = [&](const char *c) { return f.Actual.value(QLatin1String(c))->text(); };
    // The rates of the last ticked branch; counts added; the price weighted by the rooms sold
    // (100 × 60 + 130 × 20) / 80; persons per room 2.25 × 60 = 135 and 1.125 × 20 = 22.5,
    // which goes to the even 22: 157 / 80 = 1.9625 → 1.96; occupancy 80 × 100 / 1550.
    QCOMPARE(actual("EUR"), u"2"_s);
    QCOMPARE(actual("ONCYILEUR"), u"1,6"_s);
    QCOMPARE(actual("SATILANYATAK"), u"125"_s);
    QCOMPARE(actual("SATILANODA"), u"80"_s);
    QCOMPARE(actual("ORTODAFIYAT"), u"107,5"_s);
    QCOMPARE(actual("ORTKNKKISIODA"), u"1,96"_s);
    QCOMPARE(actual("ODADOLULUK"), u"5,16"_s);
    QCOMPARE(actual("YATAKDOLULUK"), u"4,03"_s); // 125 × 100 / 3100
    QCOMPARE(actual("ORTYATAKFIYAT"), u"0"_s);   // no prices typed
    // Budget fields are combined the same way: 200 of branch 03 + 40 of branch 02.
    QCOMPARE(f.Budget.value(u"SATILANYATAKYILLIK"_s)->text(), u"240"_s);
}

// Each row names one disturbance of a valid form and the message it must bring. The setup is a
// word, or a word and a value around "=", which activityChecks takes apart. In "clear=" the value
// is a field's object name, with G_ for the actual figures and B_ for the budget. An empty message
// means that no box follows.
void tst_Activity::activityChecks_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // clang-format off
    const struct { const char *tag, *setup, *message; } rows[] = {
        {"no branch",        "branch=",            "Lütfen Şube Seçiniz."},
        {"none ticked",      "list",               "Lütfen Listeden Şube Seçiniz.."},
        {"month rate",       "clear=G_EUR",        "Gerçekleşen Aylık Euro Kurunu Giriniz."},
        {"last year month",  "clear=G_ONCYILEUR",  "Gerçekleşen Önceki Yıl Aylık Euro Kurunu Giriniz."},
        {"year rate",        "clear=G_EURYIL",     "Gerçekleşen Yıllık Euro Kurunu Giriniz."},
        {"last year year",   "clear=G_ONCYILEURYIL", "Gerçekleşen Önceki Yıl Yıllık Euro Kurunu Giriniz."},
        {"budget rate",      "clear=B_EUR",        "Bütçe Euro Kurunu Giriniz."},
        {"saleable rooms",   "clear=G_SATILABILIRODAGUNLUK", "Önce [Bütçe ve Gerçekleşen İstatiski Bilgileri Oku] Butonunu Kullanarak Değerleri Aktarınız.."},
        {"head office beds", "head",               "Satılan Aylık Yatak Kapasitesini Giriniz..."},
        {"no sheets",        "sheets=",            "Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç ve Bitiş Değerlerini Giriniz."},
        {"sheets reversed",  "sheets=3",           "Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç değeri Bitiş Değerinden Büyük Olamaz.Kontrol Ediniz.."},
        {"question no",      "no",                 ""},
        {"no template",      "cancel",             "Lütfen Şablon Excel Dosyasını Seçiniz.."},
        {"beds not whole",   "beds=abc",           "'abc' geçerli bir tam sayı değil"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.setup) << QString::fromUtf8(r.message);
}

// Starts from a form that would pass, with statistics read and sheets entered, and then spoils one
// thing, so that the message seen belongs to that one check.
void tst_Activity::activityChecks()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    ActivityCompany a(kind);
    QTemporaryDir dir;
    const QString source = writeTemplate(QDir(dir.path()), u"kontrol.xlsx"_s);
    OpenedDocuments opened;
    TFGelirGider f;
    f.show();
    setPeriod(f.CAy, f.CYil);
    f.dbSubeler->setCode(u"03"_s);
    a.c.co.reply({kLoaded1, kLoaded2});
    QVERIFY(f.BtnOkuClick());
    f.EBas->setText(u"2"_s);
    f.EBit->setText(u"2"_s);
    // The part behind the first "=": "3" for "sheets=3", and empty both for "sheets=" and for a
    // setup without the sign.
    const QString value = setup.section(u'=', 1);
    QStringList replies;
    if (setup == "branch="_L1) {
        f.dbSubeler->setCode(QString());
    } else if (setup == "list"_L1) {
        f.CTumSube->setChecked(true);
    } else if (setup.startsWith("clear="_L1)) {
        f.findChild<QLineEdit *>(value)->clear();
    } else if (setup == "head"_L1) {
        f.dbSubeler->setCode(u"01"_s);
        f.Actual.value(u"SATILANYATAK"_s)->clear();
    } else if (setup.startsWith("sheets="_L1)) {
        // With "3" the end stays at 2, which makes the range reversed; with an empty value both
        // ends are cleared to reach the check for missing sheets.
        f.EBas->setText(value);
        if (value.isEmpty())
            f.EBit->clear();
    } else if (setup == "no"_L1) {
        // Answering no ends the run without a further box, so this row has no message.
        replies << uR"({"box":"no","expect":"Rapor Hazirlanacaktir.Eminmisiniz ?"})"_s;
    } else if (setup == "cancel"_L1) {
        // The question is accepted and the file dialog then returns no name.
        replies << kQuestion << uR"({"file":""})"_s;
    } else if (setup.startsWith("beds="_L1)) {
        // Text that is not a number is found while the copy is being filled, after the question
        // and the file dialog, so both need a reply first.
        f.Actual.value(u"SATILANYATAK"_s)->setText(value);
        replies << kQuestion << fileReply(source);
    }
    // Queued last because the message comes after whatever the setup has already scripted.
    if (!message.isEmpty())
        replies << uR"({"box":"ok","expect":"%1"})"_s.arg(message);
    a.c.co.reply(replies);
    UserInput::click(f.BtnPost);
    VERIFY_PROMPTS(a.c);
    QVERIFY(f.isVisible()); // the button does not close the window
    // Only a fill that failed half-way leaves its copy, and it is shown.
    QCOMPARE(opened.paths.size(), setup.startsWith("beds="_L1) ? 1 : 0);
}

// A zero euro rate has to stop a run in euro before it asks for a template, and must not matter in
// lira. The same form is used for both runs.
void tst_Activity::zeroEuroRefused()
{
    QFETCH(DbKind, kind);
    ActivityCompany a(kind);
    // The zero is put in March although May is reported: the year to date divides March's amounts
    // by March's rate, so an earlier month can stop the run as well.
    a.c.sdm.DB.exec(u"UPDATE BUTCEDEGER SET EUR=0 WHERE SUBEKODU='03' AND TIPI='G' AND AY=3"_s);
    TFGelirGider f;
    f.show();
    setPeriod(f.CAy, f.CYil);
    f.dbSubeler->setCode(u"03"_s);
    a.c.co.reply({kLoaded1, kLoaded2});
    QVERIFY(f.BtnOkuClick());
    // No currency is chosen here, so the first run relies on the form starting with euro.
    f.EBas->setText(u"2"_s);
    f.EBit->setText(u"2"_s);
    QTemporaryDir dir;
    const QString source = writeTemplate(QDir(dir.path()), u"tl.xlsx"_s);
    // No file reply is queued for the first run: the refusal comes straight after the question.
    // The expected text is just the beginning of the message, up to the row with the branch, type
    // and month at fault.
    OpenedDocuments opened;
    // clang-format off
    a.c.co.reply({kQuestion, uR"({"box":"ok","expect":"Euro kuru sıfır olan satır var (Şube, Tipi, Ay/Yıl: 03 G 3/2008"})"_s});
    // clang-format on
    UserInput::click(f.BtnPost);
    VERIFY_PROMPTS(a.c);
    QVERIFY(opened.paths.isEmpty());
    // In lira nothing is divided: the run goes through.
    f.RBTL->setChecked(true);
    a.c.co.reply({kQuestion, fileReply(source)});
    UserInput::click(f.BtnPost);
    VERIFY_PROMPTS(a.c);
    QCOMPARE(opened.paths.size(), 1);
}

// The offset counts columns from the marker in C: -1 puts the month in B, to its left, and 2 puts
// it in E. The cells are read from B on, hence "1200.00 1700.00 0.00" for the first and five
// figures for the second.
void tst_Activity::trialWorkbook_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("offset");
    // C12 [600]A, C13 [770]B, C14 [999]B: the year's figure in C, the month's at the offset.
    QTest::addColumn<QString>("row12");
    // Parents carry no lines of their own, so 600 shows the sum of its sub-accounts: 1700 for
    // branch 03, and 1700 + 100 = 1800 once 600.02.001 of branch 02 counts too. The vouchers of
    // 2007 are in neither figure.
    QTest::addColumn<QString>("row13");
    // clang-format off
    const struct { const char *tag, *branch; int offset; const char *row12, *row13; } rows[] = {
        // branch 03's vouchers: the year 1700, May 1200 (no number is left out here)
        {"branch 03 left",  "03",  -1, "1200.00 1700.00 0.00", "400.00 400.00 0.00"},
        {"branch 03 right", "03",   2, "0.00 1700.00 0.00 1200.00 0.00", "0.00 400.00 0.00 400.00 0.00"},
        // every branch: 02's 100 too
        {"all branches",    "",    -1, "1300.00 1800.00 0.00", "400.00 400.00 0.00"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.branch) << r.offset << QString::fromLatin1(r.row12)
                << QString::fromLatin1(r.row13);
}

// Fills the trial balance into a copy of the same template, and checks the marker rows on FAALIYET
// and the typed values on KAPAK.
void tst_Activity::trialWorkbook()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(int, offset);
    QFETCH(QString, row12);
    QFETCH(QString, row13);
    ActivityCompany a(kind);
    QTemporaryDir dir;
    // Adding 5 keeps a minus sign out of the file name: offset -1 gives 4 and offset 2 gives 7.
    const QString source =
        writeTemplate(QDir(dir.path()), u"mizan-%1-%2.xlsx"_s.arg(branch).arg(offset + 5));
    const QByteArray before = bytes(source);
    OpenedDocuments opened;
    TFGelirGider2 f;
    f.show();
    QCOMPARE(f.dbsubeler->code(), u"01"_s); // the user's branch
    setPeriod(f.CAy, f.CYil);
    // Ticking cb1 takes every branch and replaces the choice of a single one.
    if (branch.isEmpty())
        f.cb1->setChecked(true);
    else
        f.dbsubeler->setCode(branch);
    f.EBas->setText(u"2"_s);
    f.EBit->setText(u"2"_s);
    f.tsagasay->setText(QString::number(offset));
    // The rate reaches B1 as the text typed, comma included, and is compared as text below.
    f.tAy->setText(u"2,10"_s);
    f.Fixed.first()->setText(u"120"_s);
    a.c.co.reply({kQuestion, fileReply(source)});
    const QString copy = f.Prepare();
    VERIFY_PROMPTS(a.c);
    QCOMPARE(bytes(source), before);
    QCOMPARE(opened.paths, QStringList{copy});
    XlsxTemplate book;
    QVERIFY(book.open(copy));
    const QString s = u"FAALIYET"_s;
    // One column more than the figures need is read, so the last 0.00 shows that the cell to the
    // right was left empty: D for offset -1, F for offset 2.
    const int width = offset < 0 ? 3 : 5;
    QCOMPARE(rowNumbers(book, s, 12, width, 2), row12);
    QCOMPARE(rowNumbers(book, s, 13, width, 2), row13);
    QCOMPARE(rowNumbers(book, s, 14, 1, 3), u"0.00"_s);
    const QString k = u"KAPAK"_s;
    QCOMPARE(book.cell(k, u"B1"_s).toString(), u"2,10"_s);
    QCOMPARE(book.cell(k, u"A3"_s).toString(), u"Satılabilir Oda Sayısı(Günlük)"_s);
    QCOMPARE(book.cell(k, u"B3"_s).toString(), u"120"_s);
    QCOMPARE(book.cell(k, u"A36"_s).toString(), u"İşlemin Yapıldığı AY"_s);
    // Row 36 has a label and no value; the month's name stands one row below, in B37.
    QVERIFY(!book.cell(k, u"B36"_s).isValid());
    QCOMPARE(book.cell(k, u"B37"_s).toString(), u"MAYIS"_s);
}

// Uses the same "word=value" setups as activityChecks_data. The last two rows press the buttons
// that work out average rates instead of the one that fills the workbook.
void tst_Activity::trialChecks_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // clang-format off
    const struct { const char *tag, *setup, *message; } rows[] = {
        {"no branch",       "branch=",   "Şube Seçiniz.."},
        {"no offset",       "offset=",   "Kümülatif Mizanın Aktarılacağı Sütün Değerini Giriniz.."},
        {"no sheets",       "sheets=",   "Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç ve Bitiş Değerlerini Giriniz."},
        {"sheets reversed", "sheets=3",  "Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç değeri Bitiş Değerinden Büyük Olamaz.Kontrol Ediniz.."},
        {"question no",     "no",        ""},
        {"no template",     "cancel",    "Lütfen Şablon Excel Dosyasını Seçiniz.."},
        {"offset not whole","offset=x",  "'x' geçerli bir tam sayı değil"},
        {"month rate",      "rate",      "Aylık Ortalama Kur Değeri Aktarıldı."},
        {"no year rates",   "year rate", "Yıllık Ortalama Kur Değeri Hesaplanamadı.Euro Kurunu Kontrol Ediniz."},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.setup) << QString::fromUtf8(r.message);
}

// Spoils one entry of a valid form, or picks another button, and expects the one message that
// belongs to it. The branch is left at the user's own, which the form starts with.
void tst_Activity::trialChecks()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    ActivityCompany a(kind);
    a.c.sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"_s);
    // Two rates inside May and one just after it: the average of May is (1.9 + 2.0) / 2 = 1.95,
    // and June's 5.0 would pull it up visibly if it were counted.
    a.c.rate(u"EUR"_s, QDate(2008, 5, 2), 1.9);
    a.c.rate(u"EUR"_s, QDate(2008, 5, 30), 2.0);
    a.c.rate(u"EUR"_s, QDate(2008, 6, 2), 5.0);
    QTemporaryDir dir;
    const QString source = writeTemplate(QDir(dir.path()), u"kontrol2.xlsx"_s);
    OpenedDocuments opened;
    TFGelirGider2 f;
    f.show();
    setPeriod(f.CAy, f.CYil);
    f.EBas->setText(u"2"_s);
    f.EBit->setText(u"2"_s);
    f.tsagasay->setText(u"-1"_s);
    const QString value = setup.section(u'=', 1);
    QStringList replies;
    QPushButton *button = f.BtnPost;
    if (setup == "branch="_L1) {
        f.dbsubeler->setCode(QString());
    } else if (setup.startsWith("offset="_L1)) {
        // An empty offset is refused before the question, so nothing is scripted for it; "x" is
        // found out while the copy is being filled, after the question and the file dialog.
        f.tsagasay->setText(value);
        if (!value.isEmpty())
            replies << kQuestion << fileReply(source);
    } else if (setup.startsWith("sheets="_L1)) {
        f.EBas->setText(value);
        if (value.isEmpty())
            f.EBit->clear();
    } else if (setup == "no"_L1) {
        replies << uR"({"box":"no","expect":"Rapor Hazirlanacaktir.Eminmisiniz ?"})"_s;
    } else if (setup == "cancel"_L1) {
        replies << kQuestion << uR"({"file":""})"_s;
    } else if (setup == "rate"_L1) {
        button = f.BtnAy;
    } else if (setup == "year rate"_L1) {
        // All the rates inserted above are from 2008, so 2009 has nothing to average.
        f.CYil->setCurrentText(u"2009"_s);
        button = f.BtnYil;
    }
    if (!message.isEmpty())
        replies << uR"({"box":"ok","expect":"%1"})"_s.arg(message);
    a.c.co.reply(replies);
    UserInput::click(button);
    VERIFY_PROMPTS(a.c);
    QVERIFY(f.isVisible());
    // The offset that is not a number fails after the copy was made, and that copy is still
    // opened; the other rows end with no document.
    QCOMPARE(opened.paths.size(), setup == "offset=x"_L1 ? 1 : 0);
    if (setup == "rate"_L1)
        QCOMPARE(f.tAy->text(), u"1,95"_s); // May's two rates, not June's
}

// Expected nets are debit less credit, so the credits of 600 are negative: May of 03 is -1710 for
// the year and -1207 for the month. The added vouchers have small odd amounts, so a day wrongly
// counted or left out can be told from the difference.
void tst_Activity::trialSets_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("branch");
    // The net of 600 and its sub-accounts: the year to date, the month; NaN for no row.
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("inMonth");
    // Stands for "the set has no row for 600", which is not the same as a net of zero. January
    // 2008 has no voucher, so both sets lack the account.
    const double none = qQNaN();
    // clang-format off
    const struct { const char *tag; int month; const char *branch; double year, inMonth; } rows[] = {
        // 03: 3/15 500, 4/30 3, 5/1 7, 5/10 1000, 5/20 200, 6/1 11; 02: 5/11 100
        {"May of 03",         5, "03", -(500.0 + 3 + 7 + 1000 + 200), -(7.0 + 1000 + 200)},
        {"April of 03",       4, "03", -(500.0 + 3),                   -3.0},
        {"May of every one",  5, "",   -(500.0 + 3 + 7 + 1000 + 200 + 100), -(7.0 + 1000 + 200 + 100)},
        {"June of every one", 6, "",   -(500.0 + 3 + 7 + 1000 + 200 + 100 + 11), -11.0},
        {"January, no lines", 1, "",   none, none},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(r.tag)))
                << k << r.month << QString::fromLatin1(r.branch) << r.year << r.inMonth;
}

// The trial balance's two sets, the year to date and its month, each with the lines of its
// own days only, the month's first day in it and the day before it not.
void tst_Activity::trialSets()
{
    QFETCH(DbKind, kind);
    QFETCH(int, month);
    QFETCH(QString, branch);
    QFETCH(double, year);
    QFETCH(double, inMonth);
    ActivityCompany a(kind);
    // These vouchers lie on the edges of the periods: the last day of April and the first days of
    // May and June.
    a.c.data.voucher(QDate(2008, 4, 30), u"03"_s, {{1, 0, 3}});
    a.c.data.voucher(QDate(2008, 5, 1), u"03"_s, {{1, 0, 7}});
    a.c.data.voucher(QDate(2008, 6, 1), u"03"_s, {{1, 0, 11}});
    // Runs the query directly, without a form or workbook, so a wrong day range shows up here
    // apart from any error in filling cells. An empty branch asks for all of them.
    const Activity::Results r = Activity::Results::Read(
        a.c.sdm.DB, Activity::BranchTrialQuery(a.c.sdm.Dialect(), month, 2008, branch));
    // The names of the two sets must be spelled as the query labels them, since find looks a row
    // up by set and account code.
    const struct
    {
        const char *set;
        double net;
    } sets[] = {{"BU YIL BUGUNE KADAR", year}, {"BU AY", inMonth}};
    for (const auto &s : sets) {
        const Activity::Figures *f = r.find(QString::fromUtf8(s.set), u"600"_s);
        // NaN does not equal even itself, so the marker is tested with qIsNaN and the comparison
        // below is skipped.
        if (qIsNaN(s.net)) {
            QVERIFY2(!f, s.set);
            continue;
        }
        // Returns from the test when the row is missing, so the pointer is valid on the next line.
        QVERIFY2(f, s.set);
        QCOMPARE(f->net, s.net);
    }
}

// Makes the activity workbook with keys alone up to the final click, to show that focus,
// first-letter selection and the space bar reach the same result as setting the fields in code.
void tst_Activity::activityByKeyboard()
{
    QFETCH(DbKind, kind);
    ActivityCompany a(kind);
    QTemporaryDir dir;
    const QString source = writeTemplate(QDir(dir.path()), u"klavye.xlsx"_s);
    OpenedDocuments opened;
    TFGelirGider f;
    // Typed keys go to the active window, so it has to be shown and active before the first one.
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.PageControl1->currentIndex(), 0);
    // The branch from its list (DAG), the month and year by their first characters.
    f.dbSubeler->Combo->setFocus();
    // "D" picks DAG, the name of branch 03.
    UserInput::type(&f, u"D"_s);
    QCOMPARE(f.dbSubeler->code(), u"03"_s);
    f.CAy->setFocus();
    UserInput::type(&f, u"5"_s);
    f.CYil->setFocus();
    UserInput::type(&f, u"2008"_s);
    QCOMPARE(f.CYil->currentText(), u"2008"_s);
    f.EBas->setFocus();
    UserInput::type(&f, u"2"_s);
    f.EBit->setFocus();
    UserInput::type(&f, u"2"_s);
    f.RBTL->setFocus();
    UserInput::type(&f, u"{Space}"_s);
    QVERIFY(f.RBTL->isChecked());
    // Queued before the space bar presses the button, since both messages appear during that
    // press.
    a.c.co.reply({kLoaded1, kLoaded2});
    f.BtnOku->setFocus();
    UserInput::type(&f, u"{Space}"_s);
    VERIFY_PROMPTS(a.c);
    QCOMPARE(f.Actual.value(u"SATILANYATAK"_s)->text(), u"100"_s);
    // A bed count typed over the one read.
    f.Actual.value(u"SATILANYATAK"_s)->setFocus();
    // Three backspaces remove the "100" just read, and 200 takes its place, which changes the
    // amount per bed without reading the statistics again.
    UserInput::type(&f, u"{End}{Backspace}{Backspace}{Backspace}200"_s);
    a.c.co.reply({kQuestion, fileReply(source)});
    UserInput::click(f.BtnPost);
    VERIFY_PROMPTS(a.c);
    QCOMPARE(opened.paths.size(), 1);
    XlsxTemplate book;
    QVERIFY(book.open(opened.paths.first()));
    // With no number excluded, May is 1000 + 200 = 1200, and over the 200 beds typed that is 6.00.
    QCOMPARE(rowNumbers(book, u"FAALIYET"_s, 2, 2), u"1200.00 6.00"_s); // no number excluded
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

// Makes the trial balance for every branch by keyboard, with the month to the left of the marker
// and a yearly rate typed in.
void tst_Activity::trialByKeyboard()
{
    QFETCH(DbKind, kind);
    ActivityCompany a(kind);
    QTemporaryDir dir;
    const QString source = writeTemplate(QDir(dir.path()), u"klavye2.xlsx"_s);
    OpenedDocuments opened;
    TFGelirGider2 f;
    QVERIFY(UserInput::showActive(&f));
    f.cb1->setFocus();
    UserInput::type(&f, u"{Space}"_s);
    // Ticking the box disables the branch field and also empties it, though it started with the
    // user's branch.
    QVERIFY(!f.dbsubeler->isEnabled());
    QCOMPARE(f.dbsubeler->code(), QString());
    f.CAy->setFocus();
    UserInput::type(&f, u"5"_s);
    f.CYil->setFocus();
    UserInput::type(&f, u"2008"_s);
    // Pairs each field with the text typed into it; each one gets the focus first, because the
    // keys go wherever the focus is.
    for (const auto &[edit, text] : {std::pair{f.EBas, "2"}, std::pair{f.EBit, "2"},
                                     std::pair{f.tsagasay, "-1"}, std::pair{f.tYil, "1,85"}}) {
        edit->setFocus();
        UserInput::type(&f, QLatin1String(text));
    }
    a.c.co.reply({kQuestion, fileReply(source)});
    UserInput::click(f.BtnPost);
    VERIFY_PROMPTS(a.c);
    QCOMPARE(opened.paths.size(), 1);
    XlsxTemplate book;
    QVERIFY(book.open(opened.paths.first()));
    // Reads B12 and C12: May is 1200 of branch 03 + 100 of branch 02, the year 1700 + 100.
    QCOMPARE(rowNumbers(book, u"FAALIYET"_s, 12, 2, 2), u"1300.00 1800.00"_s);
    QCOMPARE(book.cell(u"KAPAK"_s, u"B2"_s).toString(), u"1,85"_s);
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

// Supplies main with an application object, which the windows need. The include after it brings in
// the meta-object code, required here because the Q_OBJECT classes are declared in a .cpp and not
// in a header.
QTEST_MAIN(tst_Activity)
#include "tst_activity.moc"
