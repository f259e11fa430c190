// The start of the journal utility through the built program, headless, on both engines,
// beside the main program's: on a company database at the schema both are built with the
// utility starts; on one whose schema an older build left the utility refuses with one message
// and leaves the schema as it is, where the main program brings it up to its own. Then its
// road: a branch numbered up to a date, its journal saved as PDF, the program closed, and the
// main program keeping the numbered voucher closed.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "ProgramRoad.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// The first start's questions of a new company, before any window.
QStringList firstStart()
{
    return {box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s), box(u"yes"_s),
            box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)};
}

QString storedFingerprint(const TestCompany &co)
{
    CompanyDb db(co);
    return db.scalar(u"SELECT fingerprint FROM omk_schema"_s).toString();
}

// The events of a run that should not be there, and the windows it opened.
QStringList opened(const Road &road)
{
    QStringList names;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        if (ev == "unanswered"_L1 || ev == "mismatch"_L1 ||
            (ev == "box"_L1 && e.value("kind"_L1).toString() == "error"_L1))
            names << u"FAULT "_s + json(e);
        if (ev == "open"_L1)
            names << e.value("name"_L1).toString();
    }
    return names;
}

// Two branches, a small chart, a voucher of each branch today and one of branch 01 next
// year; the utility's designs beside the program.
void prepareCompany(TestCompany &co)
{
    CompanyDb db(co);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),"
            "(2,'02','ŞUBE')"_s);
    const QString codes[] = {u"100"_s, u"100.01"_s, u"600"_s, u"600.01"_s};
    for (int i = 0; i < 4; ++i)
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES (?,?,?,?,?)"_s,
                {i + 1, codes[i], u"Hesap "_s + codes[i], i % 2 + 1, i % 2});
    const QDate today = QDate::currentDate();
    const struct
    {
        int counter;
        QDate date;
        const char *branch;
    } heads[] = {{1, today, "01"}, {2, today, "02"}, {3, today.addYears(1), "01"}};
    for (const auto &h : heads) {
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK) "
                "VALUES (?,?,?,'MAHSUP',?,'Satış',250,250)"_s,
                {h.counter, db.toStored(h.date, ColumnType::Date),
                 u"000000"_s + QString::number(h.counter), QString::fromLatin1(h.branch)});
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK,ACIKLAMA) VALUES "
                "(?,2,250,0,'Kasa'),(?,4,0,250,'Satış')"_s,
                {h.counter, h.counter});
    }
    QDir().mkpath(co.path(u"FR3"_s));
    const QDir source(QString::fromUtf8(OMK_UTILITY_FILES) + u"/FR3"_s);
    for (const QString &f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), co.path(u"FR3/"_s + f));
}

} // namespace

class tst_UtilityRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void start_data();
    void start();
    void road_data();
    void road();
};

void tst_UtilityRoad::initTestCase()
{
    prepareRoads();
    QVERIFY2(QFile::exists(journalUtility()), qPrintable(journalUtility()));
}

void tst_UtilityRoad::start_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<bool>("olderSchema");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString engine = TestDb::engineName(kind) + u' ';
        QTest::newRow(qPrintable(engine + u"utility, current schema"_s)) << kind << true << false;
        QTest::newRow(qPrintable(engine + u"utility, older schema"_s)) << kind << true << true;
        QTest::newRow(qPrintable(engine + u"main program, older schema"_s))
            << kind << false << true;
    }
}

void tst_UtilityRoad::start()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(bool, olderSchema);
    TestCompany co(kind);
    const QString current = SchemaRegistry::instance().fingerprint();
    QCOMPARE(storedFingerprint(co), current);
    if (olderSchema) {
        CompanyDb db(co);
        db.exec(u"UPDATE omk_schema SET fingerprint='older'"_s);
    }
    const bool refused = utility && olderSchema;

    QStringList replies = utility ? firstStart() : firstLogin();
    if (refused)
        replies << box(u"ok"_s, u"önce ana programı (OMK 2008) çalıştırınız"_s);
    else if (utility)
        // Leaving the login ends the program.
        replies << window(u"FLogin"_s, u"BitBtn2"_s)
                << box(u"yes"_s, u"Program Kapanacaktır ; Emin misiniz ?"_s);
    else
        replies << uR"({"quit":true})"_s;
    const Road road = drive(co, replies, utility ? journalUtility() : mainProgram());

    QStringList errors, titles;
    for (const QJsonObject &e : readTrace(road.trace))
        if (e.value("ev"_L1).toString() == "box"_L1) {
            titles << e.value("title"_L1).toString();
            if (e.value("kind"_L1).toString() == "error"_L1)
                errors << e.value("text"_L1).toString();
        }
    if (refused) {
        QVERIFY2(road.failure.contains(u"exit code 1"_s), qPrintable(road.failure));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(u"önce ana programı (OMK 2008) çalıştırınız"_s),
                 qPrintable(errors.first()));
    } else {
        QVERIFY2(road.clean(), qPrintable(road.why()));
    }
    QCOMPARE(storedFingerprint(co), refused ? u"older"_s : current);
    // The program's boxes carry its own title.
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.first(), utility ? u"OMK 2005"_s : u"OMK 2008"_s);
}

void tst_UtilityRoad::road_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("keepConnection");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString engine = TestDb::engineName(kind) + u' ';
        QTest::newRow(qPrintable(engine + u"one connection"_s)) << kind << true;
        QTest::newRow(qPrintable(engine + u"a connection for each statement"_s)) << kind << false;
    }
}

void tst_UtilityRoad::road()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, keepConnection);
    TestCompany co(kind);
    prepareCompany(co);
    if (!keepConnection) {
        IniFile ini(co.path(u"Database.Ini"_s));
        QVERIFY(ini.load());
        ini.setValue(u"DB"_s, u"Keep Connection "_s, u"0"_s);
        QVERIFY(ini.save());
    }
    const QString yearEnd = QDate(QDate::currentDate().year(), 12, 31).toString(u"dd.MM.yyyy"_s);
    const QString pdf = co.path(u"yevmiye.pdf"_s);
    QStringList r = firstLogin();
    r << window(u"FYevmiyeNo"_s, u"BtnPost"_s,
                {{u"DBLookupComboBox1"_s, u"MERKEZ"_s}, {u"DTPSonTarih"_s, yearEnd}})
      << box(u"ok"_s, u"Numaralandırma İşlemi Tamamlandı! "_s)
      << window(u"FYevmiyeNo"_s, u"BitBtn1"_s) << window(u"FRSor"_s, u"BtnGoster"_s)
      << window(u"FRaporPrev"_s, u"frSpeedButton12"_s) << json({{u"file"_s, pdf}})
      << window(u"FRaporPrev"_s, u"frSpeedButton11"_s) << window(u"FYevmiyeNo"_s, u"BtnVazgec"_s);
    const Road utility = drive(co, r, journalUtility());
    QVERIFY2(utility.failure.isEmpty(), qPrintable(utility.failure));
    QCOMPARE(opened(utility), QStringList({"FYevmiyeNo", "FLogin", "FRSor", "FRaporPrev"}));
    QVERIFY(QFileInfo(pdf).size() > 0);
    {
        CompanyDb db(co);
        QCOMPARE(rows(db, u"SELECT [COUNTER],YEVNO FROM FIS ORDER BY [COUNTER]"_s, "it"),
                 QStringList({"1|000001", "2|", "3|"}));
        QCOMPARE(rows(db, u"SELECT DISTINCT YEVNO FROM HESAPISL WHERE FISCOUNTER = 1"_s, "t"),
                 QStringList{u"000001"_s});
    }

    // The main program: the numbered voucher opens closed to change.
    QStringList m{
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, u"gizli"_s}})};
    m << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"AYenile"_s)
      << box(u"ok"_s, u"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."_s)
      << window(u"FMUHFIS"_s, u"Kapat"_s) << window(u"FMUHFIS"_s, u"Kapat"_s)
      << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    const Road main = drive(co, m);
    QVERIFY2(main.failure.isEmpty(), qPrintable(main.failure));
    // The trace goes on from the utility's run.
    QCOMPARE(opened(main).mid(4), QStringList({"FMain", "FLogin", "FMUHFIS"}));
}

QTEST_MAIN(tst_UtilityRoad)
#include "tst_utilityroad.moc"
