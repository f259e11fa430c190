// The journal-numbering program's own rules, on both engines: its numbering of one branch
// (order, numbers, the log rows, a bad first number, an empty range), its books' statements
// and the filing of delivered files.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStyleOption>
#include <QTest>

#include "../ledger/BookFixture.h"
#include "ReportWindows.h"
#include "ProgramProfile.h"
#include "hosts/TDDSetDataset.h"
#include "ShellForms.h"
#include "TFYevmiyeNo.h"
#include "UserInput.h"
#include "UsingProfile.h"
#include "UtilityBooks.h"
#include "TFDM.h"
#include "UtilityProgram.h"
#include "books/BookWidgets.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "report/PreparedReport.h"
#include "report/ReportDataset.h"
#include "books/JournalNumbering.h"
#include "dm/VoucherNumbers.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 1, 31);

// Branch 01 in January: on the 3rd MAHSUP "3"; on the 5th MAHSUP "9" and "10", an ACILIS "1"
// (ordered among the MAHSUP), a TEDIYE, a TAHSIL, a KAPANIS "2" and one without a kind "0"
// (both before the others). Branch 02's TAHSIL on the 5th and branch 01's February voucher
// keep their old numbers. Each voucher has a debit and a credit line of 10 × its counter.
void numberingFixture(Books &b)
{
    b.account(1, u"100.01"_s, 2, true);
    b.account(2, u"600.01"_s, 2, true);
    b.account(3, u"320.01"_s, 2, true);
    const struct
    {
        qint64 counter;
        QDate date;
        const char16_t *kind;
        const char16_t *number;
        const char16_t *branch;
    } heads[] = {
        {1, {2024, 1, 5}, u"MAHSUP", u"9", u"01"}, {2, {2024, 1, 5}, u"MAHSUP", u"10", u"01"},
        {3, {2024, 1, 5}, u"TEDIYE", u"5", u"01"}, {4, {2024, 1, 5}, u"TAHSIL", u"7", u"01"},
        {5, {2024, 1, 5}, u"ACILIS", u"1", u"01"}, {6, {2024, 1, 5}, u"KAPANIS", u"2", u"01"},
        {7, {2024, 1, 5}, nullptr, u"0", u"01"},   {8, {2024, 1, 3}, u"MAHSUP", u"3", u"01"},
        {9, {2024, 1, 5}, u"TAHSIL", u"1", u"02"}, {10, {2024, 2, 1}, u"MAHSUP", u"4", u"01"}};
    for (const auto &h : heads) {
        b.head(h.counter, h.date, h.kind ? QString::fromUtf16(h.kind) : QString(),
               QString::fromUtf16(h.number), QString::fromUtf16(h.branch));
        b.line(h.counter, 1, 10.0 * h.counter, 0);
        b.line(h.counter, h.counter % 2 ? 2 : 3, 0, 10.0 * h.counter);
    }
    b.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),"
                  "(2,'02','ŞUBE')"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET FISTURU = NULL WHERE [COUNTER] = 7"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = 'ESKI'"_s);
    b.sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO = 'ESKI'"_s);
}

// Branch 01's January vouchers in their journal order.
const QList<qint64> kOrder{8, 7, 6, 4, 3, 5, 2, 1};

QString text(const QVariant &v)
{
    return v.isNull() ? u"-"_s : v.toString();
}

QString yevno(Books &b, qint64 counter)
{
    return text(b.sdm.DB.scalar(u"SELECT YEVNO FROM FIS WHERE [COUNTER] = ?"_s, {counter}));
}

// The rows of a statement, their values joined by "|".
QStringList rows(SqlConnection &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << text(q.value(i));
        out << values.join(u'|');
    }
    return out;
}

QStringList column(Books &b, const QString &sql)
{
    QStringList out;
    QSqlQuery q = b.sdm.DB.exec(sql);
    while (q.next())
        out << text(q.value(0));
    return out;
}

// The change-log rows of a numbering as "KAYITNO|DEGISIKLIK|ICERIK1", sorted.
QStringList numberingLog(Books &b)
{
    QStringList out = rows(b.sdm.DB, u"SELECT KAYITNO,DEGISIKLIK,ICERIK1 FROM LOG WHERE "
                                     "[TABLE] = 'FIS' AND ISLEM = 'YENILE'"_s);
    out.sort();
    return out;
}

// The rows a post of each numbered voucher writes, composed from the vouchers as they stand:
// its record number (the dataset's first field), "BP : " and the number it got, then each
// field of the numbering's dataset on a line of its own, the number after its arrow.
QStringList expectedNumberingLog(Books &b, bool utility)
{
    const QStringList fields =
        utility ? QStringList{u"TARIH"_s,   u"FISNO"_s, u"FISTURU"_s, u"ACIKLAMA"_s,
                              u"BELGENO"_s, u"YEVNO"_s, u"SKODU"_s,   u"COUNTER"_s}
                : QStringList{u"YEVNO"_s,   u"FISNO"_s,    u"TARIH"_s, u"FISTURU"_s,
                              u"BELGENO"_s, u"ACIKLAMA"_s, u"SKODU"_s, u"COUNTER"_s};
    QSqlQuery q = b.sdm.DB.exec(u"SELECT TARIH,FISNO,FISTURU,ACIKLAMA,BELGENO,YEVNO,SKODU,"
                                "[COUNTER] FROM FIS WHERE YEVNO IS NOT NULL AND YEVNO <> 'ESKI'"_s);
    QStringList out;
    while (q.next()) {
        QHash<QString, QString> value;
        const QStringList read{u"TARIH"_s,   u"FISNO"_s, u"FISTURU"_s, u"ACIKLAMA"_s,
                               u"BELGENO"_s, u"YEVNO"_s, u"SKODU"_s,   u"COUNTER"_s};
        for (int i = 0; i < read.size(); ++i)
            value[read.at(i)] = q.value(i).toString();
        value[u"TARIH"_s] = q.value(0).toDate().toString(u"dd.MM.yyyy"_s);
        QString content;
        for (const QString &f : fields)
            content += f.leftJustified(12) + u":"_s + (f == "YEVNO"_L1 ? u" \t-->"_s : QString()) +
                       u" "_s + value.value(f) + u"\r"_s;
        out << value.value(fields.first()) + u"|BP : YEVNO:->"_s + value.value(u"YEVNO"_s) +
                   u" / |"_s + content;
    }
    out.sort();
    return out;
}

} // namespace

class tst_JournalUtility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpBooks();
        registerShellForms();
    }
    void numbering_data();
    void numbering();
    void numberingLogsAsPosts_data();
    void numberingLogsAsPosts();
    void books_data();
    void books();
    void deliveredFiles_data();
    void deliveredFiles();
    void services_data();
    void services();
    void keepConnection_data();
    void keepConnection();
    void rateLog_data();
    void rateLog();
    void missingColumns_data();
    void missingColumns();
    void voucherHeadNumber_data();
    void voucherHeadNumber();
    void datasetStatement_data();
    void datasetStatement();
    void costCentres_data();
    void costCentres();
    void keyboard_data() { TestDb::addEngineRows(); }
    void keyboard();
    void journalBookPages_data() { TestDb::addEngineRows(); }
    void journalBookPages();
    void lastDateTypedWhole_data();
    void lastDateTypedWhole();
    void focusFrameShownAtOpening_data() { TestDb::addEngineRows(); }
    void focusFrameShownAtOpening();
};

void tst_JournalUtility::numbering_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QDate>("to");
    // The numbers of kOrder's vouchers ("-": none), the box's next number.
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("error");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " from the default")) << k << "000001" << kTo
            << QStringList{"000001", "000002", "000003", "000004", "000005", "000006", "000007", "000008"} << "000009" << "";
        QTest::newRow(qPrintable(e + " the first as the setting holds it")) << k << "1" << kTo
            << QStringList{"1", "000002", "000003", "000004", "000005", "000006", "000007", "000008"} << "000009" << "";
        QTest::newRow(qPrintable(e + " past six digits")) << k << "999999" << kTo
            << QStringList{"999999", "1000000", "1000001", "1000002", "1000003", "1000004", "1000005", "1000006"} << "1000007" << "";
        QTest::newRow(qPrintable(e + " a last date before the first")) << k << "000001" << QDate(2023, 12, 31)
            << QStringList{"ESKI", "ESKI", "ESKI", "ESKI", "ESKI", "ESKI", "ESKI", "ESKI"} << "000001" << "";
        QTest::newRow(qPrintable(e + " a first number that is none")) << k << "A1" << kTo
            << QStringList{"A1", "-", "-", "-", "-", "-", "-", "-"} << "" << "'A1' geçerli bir tam sayı değil.";
        // clang-format on
    }
}

void tst_JournalUtility::numbering()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    QFETCH(QDate, to);
    QFETCH(QStringList, numbers);
    QFETCH(QString, next);
    QFETCH(QString, error);
    Books b(kind);
    numberingFixture(b);
    const QString logUser = u"S (istasyon-muhasebe)"_s;
    int count = 0;
    QString raised;
    try {
        count = JournalNumbering::Number(b.sdm.DB, kFrom, to, first, logUser,
                                         JournalUtility::NumberingPolicy(u"01"_s));
    } catch (const DbError &e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    QStringList got;
    for (qint64 c : kOrder)
        got << yevno(b, c);
    QCOMPARE(got, numbers);
    if (error.isEmpty()) {
        QCOMPARE(count, numbers.count(u"ESKI"_s) ? 0 : kOrder.size());
        QCOMPARE(count ? JournalNumbering::NextNumber(first, count) : first, next);
    }
    // The other branch and the later voucher keep theirs; every line holds its head's number.
    QCOMPARE(yevno(b, 9), u"ESKI"_s);
    QCOMPARE(yevno(b, 10), u"ESKI"_s);
    QCOMPARE(b.sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM HESAPISL L INNER JOIN FIS F ON F.[COUNTER] = "
                         "L.FISCOUNTER WHERE COALESCE(L.YEVNO, '-') <> COALESCE(F.YEVNO, '-')"_s)
                 .toInt(),
             0);
    // One log row per numbered voucher, under its date, with the log user cut to 15.
    QStringList dates;
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i) != "-"_L1 && numbers.at(i) != "ESKI"_L1)
            dates << (kOrder.at(i) == 8 ? u"03.01.2024"_s : u"05.01.2024"_s);
    QCOMPARE(column(b, u"SELECT KAYITNO FROM LOG WHERE [TABLE] = 'FIS' AND ISLEM = 'YENILE' AND "
                       "[USER] = 'S (istasyon-muh' ORDER BY KAYITNO"_s),
             dates);
    // The main program then treats the numbered dates as closed.
    if (count)
        QCOMPARE(LastJournalDate(b.sdm.DB), QDate(2024, 2, 1));
}

void tst_JournalUtility::numberingLogsAsPosts_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    // More heads beside the fixture's: more rows than go to the change log in one statement.
    QTest::addColumn<int>("more");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + u" utility"_s)) << k << true << 0;
        QTest::newRow(qPrintable(e + u" main program"_s)) << k << false << 0;
        QTest::newRow(qPrintable(e + u" main program, 1,200 heads more"_s)) << k << false << 1200;
    }
}

// Each numbered voucher's change-log row is the row its post writes in the numbering window:
// the numbering's dataset's first field as the record, the one change, every field's line.
void tst_JournalUtility::numberingLogsAsPosts()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(int, more);
    Books b(kind);
    numberingFixture(b);
    b.sdm.DB.exec(u"UPDATE FIS SET BELGENO = 'B-7', ACIKLAMA = 'Tahsilat' WHERE [COUNTER] = 4"_s);
    {
        DbTransaction tx(b.sdm.DB);
        for (int i = 0; i < more; ++i)
            b.head(100 + i, QDate(2024, 1, 1 + i % 28), u"MAHSUP"_s, QString::number(100 + i),
                   u"01"_s);
        tx.commit();
    }
    const int count = JournalNumbering::Number(b.sdm.DB, kFrom, kTo, u"000001"_s, u"S (istasyon)"_s,
                                               utility ? JournalUtility::NumberingPolicy(u"01"_s)
                                                       : JournalNumbering::MainProgramPolicy());
    const QStringList expected = expectedNumberingLog(b, utility);
    QCOMPARE(count, int(expected.size()));
    QCOMPARE(numberingLog(b), expected);
}

void tst_JournalUtility::books_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<QString>("firstCode");
    QTest::addColumn<QString>("lastCode");
    // The voucher counters of the rows, in order, "/" and the account code.
    QTest::addColumn<QStringList>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        // Voucher 8 numbered 000001, voucher 1 000002, the others without a number: first, by
        // their voucher numbers as text.
        QTest::newRow(qPrintable(e + " journal")) << k << false << "100" << "999"
            << QStringList{"7/100.01", "7/600.01", "5/100.01", "5/600.01", "2/100.01", "2/320.01", "6/100.01", "6/320.01",
                           "3/100.01", "3/600.01", "4/100.01", "4/320.01", "8/100.01", "8/320.01", "1/100.01", "1/600.01"};
        QTest::newRow(qPrintable(e + " ledger, the default range")) << k << true << "100" << "999"
            << QStringList{"8/100.01", "2/100.01", "3/100.01", "4/100.01", "5/100.01", "6/100.01", "7/100.01", "1/100.01",
                           "8/320.01", "2/320.01", "4/320.01", "6/320.01", "3/600.01", "5/600.01", "7/600.01", "1/600.01"};
        QTest::newRow(qPrintable(e + " ledger, one range box empty")) << k << true << "300" << ""
            << QStringList{"8/100.01", "2/100.01", "3/100.01", "4/100.01", "5/100.01", "6/100.01", "7/100.01", "1/100.01",
                           "8/320.01", "2/320.01", "4/320.01", "6/320.01", "3/600.01", "5/600.01", "7/600.01", "1/600.01"};
        QTest::newRow(qPrintable(e + " ledger, 300 to 600")) << k << true << "300" << "600"
            << QStringList{"8/320.01", "2/320.01", "4/320.01", "6/320.01", "3/600.01", "5/600.01", "7/600.01", "1/600.01"};
        QTest::newRow(qPrintable(e + " ledger, 600 to 6")) << k << true << "600" << "6" << QStringList{};
        // clang-format on
    }
}

void tst_JournalUtility::books()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, ledger);
    QFETCH(QString, firstCode);
    QFETCH(QString, lastCode);
    QFETCH(QStringList, rows);
    Books b(kind);
    numberingFixture(b);
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = NULL"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = '000001' WHERE [COUNTER] = 8"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = '000002' WHERE [COUNTER] = 1"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET FISTURU = 'MAHSUP' WHERE [COUNTER] = 7"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET FISNO = '0000012' WHERE [COUNTER] = 5"_s);
    const JournalUtility::Books::Range range{u"01"_s, kFrom, kTo, firstCode, lastCode};
    const SqlDialect &d = b.sdm.DB.dialect();
    const QString sql = ledger ? JournalUtility::Books::GeneralLedger(d, range)
                               : JournalUtility::Books::JournalBook(d, range);
    QSqlQuery q = b.sdm.DB.exec(sql);
    QStringList columns;
    for (int i = 0; i < q.record().count(); ++i)
        columns << q.record().fieldName(i).toUpper();
    QStringList expectedColumns{"FISNO", "FT",   "FISTURU",  "TARIH", "FONT",   "AY",    "HESAPADI",
                                "A",     "KODU", "ACIKLAMA", "BORC",  "ALACAK", "YEVNO", "BA"};
    if (ledger)
        expectedColumns.insert(9, u"KEBIRKODU"_s);
    QCOMPARE(columns, expectedColumns);
    // The lines' debit and credit as the fixture wrote them: 10 × the voucher's counter.
    QStringList got;
    qint64 debit = 0, credit = 0, expectedDebit = 0, expectedCredit = 0;
    QString caption5;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const qint64 counter =
            b.sdm.DB
                .scalar(u"SELECT [COUNTER] FROM FIS WHERE FISNO = ? AND SKODU = '01'"_s,
                        {r.value(u"FISNO"_s)})
                .toLongLong();
        const QString code = r.value(u"KODU"_s).toString();
        got << QString::number(counter) + QLatin1Char('/') + code;
        debit += std::llround(r.value(u"BORC"_s).toDouble() * 100);
        credit += std::llround(r.value(u"ALACAK"_s).toDouble() * 100);
        (code == "100.01"_L1 ? expectedDebit : expectedCredit) += counter * 1000;
        QCOMPARE(r.value(u"BA"_s).toInt(), code == "100.01"_L1 ? 1 : 2);
        QCOMPARE(r.value(u"AY"_s).toInt(), 1);
        if (ledger)
            QCOMPARE(r.value(u"KEBIRKODU"_s).toString(), code.left(3));
        if (counter == 5)
            caption5 = r.value(u"A"_s).toString();
        if (counter == 2)
            QCOMPARE(r.value(u"FT"_s).toString(), u"4"_s);
    }
    QCOMPARE(got, rows);
    QCOMPARE(debit, expectedDebit);
    QCOMPARE(credit, expectedCredit);
    if (!rows.isEmpty())
        QCOMPARE(caption5, u"05.01.2024 0000012  ACILIS"_s);
}

void tst_JournalUtility::deliveredFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::newRow("a design") << "/tmp/in/YEVMIYEDEFTERI.FR3"
                              << "/prog/FR3/YEVMIYEDEFTERI.FR3";
    QTest::newRow("lower case") << "/tmp/in/kebir.fr3"
                                << "/prog/FR3/kebir.fr3";
    QTest::newRow("a translation") << "/tmp/in/ENGLISH.TNM"
                                   << "/prog/TNM/ENGLISH.TNM";
    QTest::newRow("a query report") << "/tmp/in/DGEY.RPR"
                                    << "/prog/RPR/DGEY.RPR";
    QTest::newRow("both, the later wins") << "/tmp/in/A.FR3.RPR"
                                          << "/prog/RPR/A.FR3.RPR";
    QTest::newRow("both, in the other order") << "/tmp/in/A.RPR.FR3"
                                              << "/prog/RPR/A.RPR.FR3";
    QTest::newRow("anything else") << "/tmp/in/OMKMUHLUMO"
                                   << "";
}

void tst_JournalUtility::deliveredFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    QCOMPARE(JournalUtility::Books::DeliveredFileTarget(u"/prog"_s, file), target);
}

void tst_JournalUtility::services_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("listSize");
    QTest::addColumn<bool>("seesOtherChanges");
    QTest::addColumn<QString>("logRow");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " main program"))
            << k << false << "1000" << false << "TABLO_ADI_YIRMI|KULLA|ISLEM-ADI-ON-BES";
        QTest::newRow(qPrintable(e + " journal utility"))
            << k << true << "100" << true << "TABLO_ADI_YIRMI|KULLANICI-KODU-|ISLEM-ADI-";
    }
}

// Where the utility's build of the shared services differs: the list size's key, no settings
// kept in memory, the "DB" keys of a fresh Database.Ini, the cuts of a log entry.
void tst_JournalUtility::services()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(QString, listSize);
    QFETCH(bool, seesOtherChanges);
    QFETCH(QString, logRow);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
               "('OMK ','Sistem','Parametreleri Hafızada Tut','1')"_s);
    }
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.MaxListRecords, listSize);
    QFile ini(co.path(u"Database.Ini"_s));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString iniText = QString::fromLatin1(ini.readAll());
    QCOMPARE(iniText.contains(u"Connection Timeout=90"_s), utility);
    // The ini file, like the system's, keeps no blank at a key's end.
    QCOMPARE(iniText.contains(QRegularExpression(u"Keep Connection ?=1"_s)), utility);

    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Anahtar"_s, u"eski"_s), u"eski"_s);
    co.secondConnection()->exec(u"UPDATE CONFIG SET VALUESTR = 'yeni' WHERE KEYNAME = 'Anahtar'"_s);
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Anahtar"_s, u"eski"_s),
             seesOtherChanges ? u"yeni"_s : u"eski"_s);

    sdm.UserCode = u"KULLANICI-KODU-UZUN"_s;
    sdm.WriteLogEntry(u"TABLO_ADI_YIRMI_BES_KARAKTERDEN_UZUN"_s, u"1"_s, u"ISLEM-ADI-ON-BES"_s,
                      u"x"_s);
    QCOMPARE(rows(sdm.DB, u"SELECT [TABLE],[USER],ISLEM FROM LOG"_s), QStringList{logRow});
}

void tst_JournalUtility::keepConnection_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " main program")) << k << false;
        QTest::newRow(qPrintable(e + " journal utility")) << k << true;
    }
}

// "Keep Connection " = 0, which only the utility reads: each statement outside a transaction
// connects anew; a transaction keeps its connection to its COMMIT, and a dataset read row by
// row keeps its own while other statements run between its rows.
void tst_JournalUtility::keepConnection()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.WriteDatabaseIni(u"DB"_s, u"Keep Connection "_s, u"0"_s);
    sdm.ReadDatabaseChoice();
    int connects = 0;
    const auto beforeConnect = sdm.DB.BeforeConnect;
    sdm.DB.BeforeConnect = [&](TSarvonaDB &c) {
        ++connects;
        beforeConnect(c);
    };
    for (int i = 1; i <= 3; ++i)
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (?,?,?)"_s,
                    {i, u"0%1"_s.arg(i), u"ŞUBE %1"_s.arg(i)});
    QCOMPARE(connects, utility ? 3 : 1);

    connects = 0;
    {
        DbTransaction tx(sdm.DB);
        sdm.DB.exec(u"UPDATE SUBELER SET SUBEADI = 'YENİ' WHERE SUBEID = 1"_s);
        QCOMPARE(sdm.DB.scalar(u"SELECT SUBEADI FROM SUBELER WHERE SUBEID = 1"_s).toString(),
                 u"YENİ"_s);
        tx.commit();
    }
    QCOMPARE(connects, utility ? 1 : 0);
    QCOMPARE(
        co.secondConnection()->scalar(u"SELECT SUBEADI FROM SUBELER WHERE SUBEID = 1"_s).toString(),
        u"YENİ"_s);

    // More rows than a dataset reads at a time.
    const QString numbers = u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                            "WHERE I < 300) SELECT I FROM N"_s;
    sdm.q.Close();
    sdm.q.CommandText = numbers;
    TDDSetDataset ownDataset(&sdm.q);
    SqlQueryDataset statement(sdm.DB, numbers);
    for (ReportDataset *dataset : std::initializer_list<ReportDataset *>{&ownDataset, &statement}) {
        QString error;
        QVERIFY2(dataset->open(&error), qPrintable(error));
        qint64 sum = 0;
        while (dataset->next()) {
            sum += dataset->value(0).toLongLong();
            sdm.DB.exec(u"SELECT 1"_s);
        }
        QCOMPARE(sum, 300 * 301 / 2);
    }
}

void tst_JournalUtility::rateLog_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("ownRows");
    QTest::addColumn<QStringList>("rateRows"); // ISLEM|DEGISIKLIK|ICERIK1, "<date>" the rate's
    const QString host = u"\r\nHost and IP    :  PC1 10.0.0.1"_s;
    const QString edited = u"YENILE|32 |DOVIZISLID  \t:\"1\"\r\nTARIH       \t: \"<date>\""
                           "\r\nKODU        \t: \"USD\"\r\nKUR1        \t: \"30\"\t-->\t \"32\""
                           "\r\nKUR2        \t: \"31\"\r\nKUR3        \t: \"0\""
                           "\r\nKUR4        \t: \"0\""_s +
                           host;
    const QString added = u"EKLE||DOVIZISLID  \t:\"2\"\r\nTARIH       \t: \"<date>\""
                          "\r\nKODU        \t: \"USD\"\r\nKUR1        \t: \"30\""
                          "\r\nKUR2        \t: \"0\"\r\nKUR3        \t: \"0\""
                          "\r\nKUR4        \t: \"0\""_s +
                          host;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        for (bool utility : {false, true}) {
            const QString p = e + (utility ? u" utility, "_s : u" main, "_s);
            const auto only = [utility](const QString &row) {
                return utility ? QStringList{row} : QStringList();
            };
            QTest::newRow(qPrintable(p + "rate changed"))
                << k << utility << u"edit"_s << 1 << only(edited);
            QTest::newRow(qPrintable(p + "rate added"))
                << k << utility << u"insert"_s << 1 << only(added);
            QTest::newRow(qPrintable(p + "nothing changed"))
                << k << utility << u"unchanged"_s << 0 << QStringList();
        }
    }
}

// The rates' own change log beside the dataset's rows ("BP : "), both switches on: an edit
// lists the changed new values and the old and new values of each field, an insert every
// filled field; an edit that changed nothing writes no row. Only the utility writes them.
void tst_JournalUtility::rateLog()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(QString, step);
    QFETCH(int, ownRows);
    QFETCH(QStringList, rateRows);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDateTime day(QDate(2024, 1, 2), QTime(0, 0));
    sdm.SetSetting(u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZISL (DOVIZISLID,TARIH,KODU,KUR1,KUR2,KUR3,KUR4) "
                "VALUES (1,?,'USD',30,31,0,0)"_s,
                {sdm.DB.toStored(day, ColumnType::DateTime)});
    sdm.DB.eUserCode = u"S (PC1)"_s;
    sdm.UserCode = u"S"_s;
    sdm.HostName = u"PC1"_s;
    sdm.HostAddress = u"10.0.0.1"_s;
    TDDSet &rates = sdm.tDovizD;
    rates.Open();
    if (step == "insert"_L1) {
        rates.Append();
        rates.FieldByName(u"TARIH"_s).SetValue(day);
        rates.FieldByName(u"KODU"_s).SetValue(u"USD"_s);
        rates.FieldByName(u"KUR1"_s).SetValue(30.0);
    } else {
        rates.Edit();
        if (step == "edit"_L1)
            rates.FieldByName(u"KUR1"_s).SetValue(32.0);
    }
    rates.Post();

    const QString date = TField::TextOf(day, ColumnType::DateTime);
    QStringList expected;
    for (const QString &row : rateRows)
        expected << QString(row).replace(u"<date>"_s, date);
    QCOMPARE(rows(sdm.DB, u"SELECT ISLEM,DEGISIKLIK,ICERIK1 FROM LOG WHERE "_s +
                              u"DEGISIKLIK IS NULL OR DEGISIKLIK NOT LIKE 'BP%'"_s)
                 .replaceInStrings(u"|-|"_s, u"||"_s),
             expected);
    QCOMPARE(rows(sdm.DB, u"SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE 'BP%'"_s),
             QStringList{QString::number(ownRows)});
}

void tst_JournalUtility::missingColumns_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("failure");
    const QString statement = u"SELECT * FROM [USER] WHERE KODU='S'"_s;
    const QString noTable = u"Belirtilen Table Yok Versiyon Yenile"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        for (bool utility : {false, true}) {
            const QString p = e + (utility ? u" utility, "_s : u" main, "_s);
            QTest::newRow(qPrintable(p + "table name"))
                << k << utility << u"USER"_s << QString() << true << QString();
            QTest::newRow(qPrintable(p + "own statement"))
                << k << utility << QString() << statement << utility
                << (utility ? QString() : noTable);
            QTest::newRow(qPrintable(p + "neither"))
                << k << utility << QString() << QString() << false
                << (utility ? u"Tablo Adı Bulunamadı"_s : noTable);
        }
    }
}

// The repair of a dataset's missing columns over the user table (a reserved word on the
// server): by its table name in both programs; by the dataset's own statement only in the
// utility, which refuses a dataset that names no table at all.
void tst_JournalUtility::missingColumns()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(QString, table);
    QFETCH(QString, statement);
    QFETCH(bool, added);
    QFETCH(QString, failure);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    ds.eTableName = table;
    ds.CommandText = statement;
    ds.AddField(u"KODU"_s, ColumnType::Text, FieldKind::Data, 15);
    ds.AddField(u"NOTLAR"_s, ColumnType::Text, FieldKind::Data, 40);
    const bool thrown = utility && statement.isEmpty() && table.isEmpty();
    if (!failure.isEmpty() && !thrown)
        co.reply({uR"({"box":"ok","expect":")"_s + failure + uR"("})"_s});
    try {
        sdm.AddMissingColumns(ds);
        QVERIFY(!thrown);
        QCOMPARE(ds.Active(), added);
    } catch (const DbError &e) {
        QVERIFY(thrown);
        QCOMPARE(e.message(), failure);
    }
    QVERIFY(co.promptsClean());
    QCOMPARE(SchemaBuilder::existingColumns(sdm.DB, u"USER"_s)
                 .contains(u"NOTLAR"_s, Qt::CaseInsensitive),
             added);
}

void tst_JournalUtility::voucherHeadNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("heads");
    const QStringList all{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " main, branch 01")) << k << false << "01"
                                                          << "00006" << all;
        QTest::newRow(qPrintable(e + " main, no branch")) << k << false << ""
                                                          << "00013" << all;
        QTest::newRow(qPrintable(e + " utility, branch 01"))
            << k << true << "01"
            << "0000004" << QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        QTest::newRow(qPrintable(e + " utility, no branch"))
            << k << true << ""
            << "0000008" << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    }
}

// A new head's number. Empty heads: 1 (branch 01, no lines), 2 (branch 01, lines being
// filled), 3 (branch 02, no lines), 4 (branch 01, lines of nothing), 5 (no branch, no
// lines). The utility deletes only the empty heads of the user's branch that have no lines
// and numbers within the branch pattern to seven digits; the main program deletes nothing
// and pads to the digit setting (5 here).
void tst_JournalUtility::voucherHeadNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(QString, branch);
    QFETCH(QString, number);
    QFETCH(QStringList, heads);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    Books b(kind);
    TFDM dm;
    b.account(1, u"100.01"_s, 2, true);
    const struct
    {
        const char16_t *branch;
        const char16_t *number;
    } fixture[] = {{u"01", u"0000005"},
                   {u"01", u"0000003"},
                   {u"02", u"0000007"},
                   {u"01", u"0000002"},
                   {nullptr, u"0000012"}};
    qint64 counter = 0;
    for (const auto &h : fixture)
        b.head(++counter, kFrom, u"MAHSUP"_s, QString::fromUtf16(h.number),
               h.branch ? QString::fromUtf16(h.branch) : QString());
    b.line(2, 1, 10, 0);
    b.line(2, 1, 0, 10);
    b.line(4, 1, 0, 0);
    b.sdm.DB.exec(u"UPDATE FIS SET BORC = 0, ALACAK = 0"_s);
    b.sdm.DB.exec(u"UPDATE FIS SET SKODU = NULL WHERE [COUNTER] = 5"_s);
    b.sdm.DB.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                  "('OMK ','MuhFisi','Otomatik FisNo  Rakam Sayısı','5')"_s);
    b.sdm.UserBranchCode = branch;

    QCOMPARE(dm.NextMahsupFisNo(), number);
    QCOMPARE(column(b, u"SELECT [COUNTER] FROM FIS ORDER BY [COUNTER]"_s), heads);
    QCOMPARE(column(b, u"SELECT COUNT(*) FROM HESAPISL"_s), QStringList{u"3"_s});
}

void tst_JournalUtility::datasetStatement_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<QString>("expected");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const QString from =
            k == DbKind::File ? u"SELECT  * FROM [HESAP]"_s : u"SELECT  * FROM HESAP"_s;
        const QString top = k == DbKind::File
                                ? u"SELECT DISTINCT KODU FROM [HESAP] ORDER BY KODU LIMIT 2"_s
                                : u"SELECT DISTINCT KODU FROM HESAP ORDER BY KODU LIMIT 2"_s;
        const QString both =
            u" WHERE ( (SEVIYE=1 OR SEVIYE=2)  AND  (UCHESAP=1)  AND  (TIP IS NULL) )"_s;
        // clang-format off
        QTest::newRow(qPrintable(e + " main, three filters")) << k << false << "SEVIYE=1 OR SEVIYE=2" << 0 << false << from + both;
        QTest::newRow(qPrintable(e + " utility, three filters")) << k << true << "SEVIYE=1 OR SEVIYE=2" << 0 << false << from + u" WHERE SEVIYE=1 OR SEVIYE=2 "_s;
        QTest::newRow(qPrintable(e + " main, filters switched off")) << k << false << "SEVIYE=1" << 7 << false << from;
        QTest::newRow(qPrintable(e + " utility, no filter options")) << k << true << "SEVIYE=1" << 7 << false << from + u" WHERE SEVIYE=1 "_s;
        QTest::newRow(qPrintable(e + " main, distinct and top")) << k << false << "" << 0 << true << top;
        QTest::newRow(qPrintable(e + " utility, distinct and top")) << k << true << "" << 0 << true << top;
        // clang-format on
    }
}

// The statement a self-building dataset opens with. The utility's older build takes the
// filter as it stands, without the user and branch parts or the filter options, and runs the
// dataset's own before-open event after the build: the event sees the built statement, and a
// statement it sets replaces the built one.
void tst_JournalUtility::datasetStatement()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(QString, filter);
    QFETCH(int, options);
    QFETCH(bool, distinct);
    QFETCH(QString, expected);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    Books b(kind);
    TDDSet ds;
    ds.SetConnection(&b.sdm.DB);
    ds.eTableName = u"HESAP"_s;
    ds.eFilter = filter;
    ds.eFilterOptions = TeFilterOptions(options);
    ds.eDistinct = distinct;
    if (!distinct) {
        ds.eFilterUser = u"UCHESAP=1"_s;
        ds.eFilterSube = u"TIP IS NULL"_s;
    } else {
        ds.eColumns = u"KODU"_s;
        ds.eOrder = u"KODU"_s;
        ds.eTop = u"2"_s;
    }
    QString seen;
    ds.BeforeOpen = [&](TDDSet &d) { seen = d.CommandText; };
    ds.Open();
    QCOMPARE(ds.CommandText, expected);
    QCOMPARE(seen, utility ? expected : QString());

    // A statement the event sets is the one that runs, in both programs.
    TDDSet own;
    own.SetConnection(&b.sdm.DB);
    own.eTableName = u"HESAP"_s;
    own.BeforeOpen = [](TDDSet &d) { d.CommandText = u"SELECT 7 AS X"_s; };
    own.Open();
    QCOMPARE(own.Fields(0).AsInteger(), 7);
}

void tst_JournalUtility::costCentres_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " main")) << k << false;
        QTest::newRow(qPrintable(e + " utility")) << k << true;
    }
}

// The data module's cost-centre datasets over the view of lines: in the utility their own
// statements (the current cost centre's carry-forward and lines of a period; the months of
// every cost centre under its code), in the main program the statement the window gives.
void tst_JournalUtility::costCentres()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile::current());
    Books b(kind);
    TFDM dm;
    b.account(1, u"100.01"_s, 2, true);
    b.account(2, u"600.01"_s, 2, true);
    const struct
    {
        qint64 counter;
        QDate date;
        const char16_t *masmer;
        double debit, credit;
    } lines[] = {{1, {2024, 1, 10}, u"M1", 100, 0}, {1, {2024, 1, 10}, u"M1X", 0, 40},
                 {2, {2024, 1, 20}, u"M1", 0, 30},  {3, {2024, 2, 5}, u"M1", 250, 0},
                 {3, {2024, 2, 5}, u"M2", 0, 250},  {4, {2024, 2, 28}, u"M1X", 0, 60},
                 {5, {2024, 3, 1}, u"M1", 70, 0}};
    for (qint64 c = 1; c <= 5; ++c) {
        for (const auto &l : lines)
            if (l.counter == c) {
                b.head(c, l.date, u"MAHSUP"_s, QString::number(c), u"01"_s);
                break;
            }
    }
    for (const auto &l : lines) {
        b.line(l.counter, l.debit > 0 ? 1 : 2, l.debit, l.credit);
        b.sdm.DB.exec(u"UPDATE HESAPISL SET MASMER = ? WHERE [COUNTER] = (SELECT MAX([COUNTER]) "
                      "FROM HESAPISL)"_s,
                      {QString::fromUtf16(l.masmer)});
    }
    b.sdm.DB.exec(u"INSERT INTO MASMER (KODU,ACIKLAMA) VALUES ('M1','Bir'),('M2','İki')"_s);
    dm.tMasmer.Open();
    QCOMPARE(dm.tMasmer.FieldByName(u"KODU"_s).AsString(), u"M1"_s);
    const auto read = [](TDDSet &d, const QStringList &fields) {
        QStringList out;
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList values;
            for (const QString &f : fields) {
                const QVariant v = d.FieldByName(f).Value();
                values << (f == "AYADI"_L1 || f == "FISNO"_L1 ? text(v) : money(v));
            }
            out << values.join(u'|');
        }
        return out;
    };

    if (!utility) {
        dm.qHesapIslByMasmer.CommandText = u"SELECT KODU AS FISNO FROM MASMER"_s;
        dm.qHesapIslByMasmer.Open();
        QCOMPARE(read(dm.qHesapIslByMasmer, {u"FISNO"_s}), (QStringList{"M1", "M2"}));
        return;
    }
    // February: the carry-forward of M1's lines before it, then its February lines.
    dm.MasmerFrom = QDate(2024, 2, 1);
    dm.MasmerTo = QDate(2024, 2, 29);
    double carriedDebit = 0, carriedCredit = 0;
    QStringList expected{QString()};
    for (const auto &l : lines) {
        if (QStringView(l.masmer) != u"M1")
            continue;
        if (l.date < dm.MasmerFrom) {
            carriedDebit += l.debit;
            carriedCredit += l.credit;
        } else if (l.date <= dm.MasmerTo) {
            expected << u"%1|%2|%3"_s.arg(l.counter).arg(money(l.debit), money(l.credit));
        }
    }
    expected[0] = u"|%1|%2"_s.arg(money(carriedDebit), money(carriedCredit));
    dm.qHesapIslByMasmer.Open();
    QCOMPARE(read(dm.qHesapIslByMasmer, {u"FISNO"_s, u"BORC"_s, u"ALACAK"_s}), expected);

    // The months of every cost centre whose code starts with M1.
    QMap<int, QPair<double, double>> months;
    for (const auto &l : lines)
        if (QStringView(l.masmer).startsWith(u"M1")) {
            months[l.date.month()].first += l.debit;
            months[l.date.month()].second += l.credit;
        }
    QStringList monthly;
    double balance = 0;
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const QString before = it == months.cbegin() ? u"-"_s : money(balance);
        balance += it->first - it->second;
        static const char16_t *const names[] = {u"Ocak", u"Şubat", u"Mart"};
        monthly << u"%1|%2|%3|%4|%5"_s.arg(QString::fromUtf16(names[it.key() - 1]), before,
                                           money(it->first), money(it->second), money(balance));
    }
    dm.qMasmerAytoplam.Open();
    QCOMPARE(read(dm.qMasmerAytoplam,
                  {u"AYADI"_s, u"ILKDEVIR"_s, u"BORC"_s, u"ALACAK"_s, u"SONDEVIR"_s}),
             monthly);
}

namespace {

bool focusIn(QWidget *window, const QWidget *target)
{
    QWidget *f = UserInput::focused(window);
    return f && (f == target || target->isAncestorOf(f) || f->focusProxy() == target);
}

// The window started as the program starts it: the first user S logs in and chooses the
// password "gizli"; the window is active afterwards.
void startAsTheProgram(Books &b, JournalUtility::TFYevmiyeNo &f)
{
    b.co.reply({uR"({"window":"FLogin","press":"BitBtn1","set":{"EUserKodu":"S","ESifre":""}})"_s,
                uR"({"box":"ok","expect":"İlk Kullanıcı Kodu S"})"_s, uR"({"input":"gizli"})"_s,
                uR"({"input":"gizli"})"_s});
    f.Start();
    QTRY_VERIFY_WITH_TIMEOUT(b.co.prompts().allConsumed() && f.EIlkTarih->text().size(),
                             UserInput::kGuardMs);
    VERIFY_PROMPTS(b);
    QVERIFY(UserInput::showActive(&f));
}

// Branch 01's January of 90 numbered vouchers of 3 to 6 lines each, every line's description
// naming its voucher; vouchers 21 and 22 share their date, number and kind.
struct BookVoucher
{
    QString yevno;
    qint64 debit = 0, credit = 0; // in kuruş
};
QList<BookVoucher> journalBookFixture(Books &b)
{
    b.account(1, u"100.01"_s, 2, true);
    b.account(2, u"600.01"_s, 2, true);
    b.account(3, u"320.01"_s, 2, true);
    b.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    QList<BookVoucher> vouchers;
    for (qint64 c = 1; c <= 90; ++c) {
        const qint64 number = c == 22 ? 21 : c;
        b.head(c, QDate(2024, 1, 2 + int(number - 1) / 8), u"MAHSUP"_s,
               QString::number(number).rightJustified(7, u'0'), u"01"_s);
        BookVoucher v;
        v.yevno = QString::number(c).rightJustified(6, u'0');
        for (int k = 0; k < 2 + c % 4; ++k) {
            const qint64 kurus = c * 731 + k * 107 + 3;
            b.line(c, k % 2 ? 3 : 1, kurus / 100.0, 0);
            v.debit += kurus;
        }
        b.line(c, 2, 0, v.debit / 100.0);
        v.credit = v.debit;
        b.sdm.DB.exec(u"UPDATE FIS SET YEVNO=? WHERE [COUNTER]=?"_s, {v.yevno, c});
        b.sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO=? WHERE FISCOUNTER=?"_s, {v.yevno, c});
        vouchers << v;
    }
    return vouchers;
}

} // namespace

// The window as the program opens it: the login, then the last date focused; Shift+Tab to
// the branch box and Down to choose it, Tab back to the date, Tab on to "Numara Ver", Space
// numbers; Esc ends the program.
void tst_JournalUtility::keyboard()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    numberingFixture(b);
    JournalUtility::TFYevmiyeNo f;
    QSignalSpy ended(&f, &JournalUtility::TFYevmiyeNo::programEnd);
    startAsTheProgram(b, f);
    QVERIFY(focusIn(&f, f.DTPSonTarih));
    QCOMPARE(f.EIlkTarih->text(), u"01.01.2024"_s);
    QCOMPARE(f.EIlkYevmiyeNo->text(), u"000001"_s);
    QCOMPARE(f.DTPSonTarih->date(), kTo);
    // The first user has no branch: the box shows none.
    QCOMPARE(f.branchCode(), QString());

    UserInput::type(&f, u"{Shift+Tab}{Down}"_s);
    QCOMPARE(f.branchCode(), u"01"_s);
    UserInput::type(&f, u"{Tab}{Home}31.01.2024"_s);
    QCOMPARE(f.DTPSonTarih->date(), kTo);
    QStringList path;
    for (int i = 0; i < 8 && !focusIn(&f, f.BtnPost); ++i) {
        UserInput::type(&f, u"{Tab}"_s);
        path << UserInput::focused(&f)->objectName();
    }
    QVERIFY2(focusIn(&f, f.BtnPost), qPrintable(path.join(u' ')));
    b.co.reply({uR"({"box":"ok","expect":"Numaralandırma İşlemi Tamamlandı! "})"_s});
    UserInput::type(&f, u"{Space}"_s);
    VERIFY_PROMPTS(b);
    QStringList got;
    for (qint64 c : kOrder)
        got << yevno(b, c);
    QCOMPARE(got, (QStringList{"000001", "000002", "000003", "000004", "000005", "000006", "000007",
                               "000008"}));
    QCOMPARE(f.EIlkYevmiyeNo->text(), u"000009"_s);
    QCOMPARE(f.LblCount->text(), u"8/8"_s);
    QCOMPARE(numberingLog(b), expectedNumberingLog(b, true));
    QCOMPARE(f.Fisler->EYevNo->text(), u"000008"_s);

    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
    QCOMPARE(ended.count(), 1);
}

// "Yevmiye Yazdir" reached by Tab and pressed by Space over a book of many pages: every
// voucher is an entry of its own under its journal number with its own total, the two of one
// date, number and kind too; on every page the lines and the totals stand under the heading
// of their own voucher.
void tst_JournalUtility::journalBookPages()
{
    QFETCH(DbKind, kind);
    registerReportWindows();
    Books b(kind);
    const QList<BookVoucher> vouchers = journalBookFixture(b);
    QDir().mkpath(b.co.path(u"FR3"_s));
    QVERIFY(QFile::copy(QStringLiteral(OMK_UTILITY_FILES "/FR3/YEVMIYEDEFTERI.FR3"),
                        b.co.path(u"FR3/YEVMIYEDEFTERI.FR3"_s)));
    JournalUtility::TFYevmiyeNo f;
    startAsTheProgram(b, f);
    UserInput::type(&f, u"{Shift+Tab}{Down}{Tab}{Home}31.01.2024"_s);
    QCOMPARE(f.branchCode(), u"01"_s);
    const QString saved = b.co.path(u"journal.omkp"_s);
    // The first user may also design: shown ("Göster"), then saved from the preview.
    b.co.reply(QStringList{uR"({"window":"FRSor","press":"BtnGoster"})"_s} +
               saveFromPreview(saved));
    for (int i = 0; i < 8 && !focusIn(&f, f.BitBtn1); ++i)
        UserInput::type(&f, u"{Tab}"_s);
    QVERIFY(focusIn(&f, f.BitBtn1));
    UserInput::type(&f, u"{Space}"_s);
    VERIFY_PROMPTS(b);
    PreparedReport report;
    QString why;
    QVERIFY2(report.load(saved, &why), qPrintable(why));
    QVERIFY2(report.pageCount() >= 10, qPrintable(QString::number(report.pageCount())));

    const auto shown = [](qint64 kurus) {
        return WorkstationLocale::numberText(kurus / 100.0, u"#,##0.00"_s);
    };
    QStringList headings, totals, expectedHeadings, expectedTotals;
    for (const BookVoucher &v : vouchers) {
        expectedHeadings << u"Yev.No "_s + v.yevno;
        expectedTotals << shown(v.debit) + u"/"_s + shown(v.credit);
    }
    int totalsOnTop = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        QString heading;
        bool firstOnPage = true;
        for (const PreparedItem &item : report.pages.at(p).items) {
            const QString where = u"page %1: %2 under \"%3\""_s.arg(p + 1).arg(item.text, heading);
            if (item.name == "Memo11"_L1) {
                heading = item.text;
                if (headings.isEmpty() || headings.last() != heading)
                    headings << heading;
            } else if (item.name == "Memo16"_L1) {
                // A line of voucher N ("Satır N") under the heading of voucher N.
                const int c = item.text.section(u' ', 1).toInt();
                QVERIFY2(heading == expectedHeadings.value(c - 1), qPrintable(where));
            } else if (item.name == "Memo20"_L1) {
                totals << item.text;
                totalsOnTop += firstOnPage;
                QVERIFY2(heading.isEmpty() ||
                             heading == expectedHeadings.value(int(totals.size()) - 1),
                         qPrintable(where));
            } else if (item.name == "Memo21"_L1) {
                totals.last() += u"/"_s + item.text;
            } else {
                continue;
            }
            firstOnPage = false;
        }
    }
    QCOMPARE(headings, expectedHeadings);
    QCOMPARE(totals, expectedTotals);
    // The book has pages that begin with the total of the voucher before.
    QVERIFY(totalsOnTop > 0);
}

void tst_JournalUtility::lastDateTypedWhole_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed"); // into the last date, from the window as it opens
    QTest::addColumn<QDate>("date");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "day and month of two digits")) << k << u"31.12.2026"_s << QDate(2026, 12, 31);
        QTest::newRow(qPrintable(e + "of one digit")) << k << u"5.2.2025"_s << QDate(2025, 2, 5);
        QTest::newRow(qPrintable(e + "without separators")) << k << u"29022024"_s << QDate(2024, 2, 29);
        QTest::newRow(qPrintable(e + "after Shift+Tab, Tab")) << k << u"{Shift+Tab}{Tab}15.11.2024"_s << QDate(2024, 11, 15);
        // clang-format on
    }
}

// A date typed whole into "Son Tarih" as the window opens is the date typed.
void tst_JournalUtility::lastDateTypedWhole()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    Books b(kind);
    numberingFixture(b);
    JournalUtility::TFYevmiyeNo f;
    startAsTheProgram(b, f);
    QVERIFY(focusIn(&f, f.DTPSonTarih));
    if (QTest::currentTestFailed())
        return;
    UserInput::type(&f, typed);
    QCOMPARE(f.DTPSonTarih->date(), date);
    QVERIFY(focusIn(&f, f.DTPSonTarih));
}

// The utility's window has no main window behind it: its focused control shows its frame as
// the window opens, before any Tab, and so does the one Enter moves to.
void tst_JournalUtility::focusFrameShownAtOpening()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    numberingFixture(b);
    JournalUtility::TFYevmiyeNo f;
    startAsTheProgram(b, f);
    const auto framed = [&f] {
        QStyleOption drawn;
        drawn.initFrom(UserInput::focused(&f));
        return bool(drawn.state & QStyle::State_KeyboardFocusChange);
    };
    QVERIFY(focusIn(&f, f.DTPSonTarih));
    QVERIFY(framed());
    UserInput::type(&f, u"{Shift+Tab}"_s);
    f.setAttribute(Qt::WA_KeyboardFocusChange, false); // as a click there would leave it
    UserInput::type(&f, u"{Enter}"_s);
    QVERIFY(focusIn(&f, f.DTPSonTarih));
    QVERIFY(framed());
}

QTEST_MAIN(tst_JournalUtility)
#include "tst_journalutility.moc"
