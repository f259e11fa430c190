// The accountant's road through the books, headless, on both engines: F11's trial balance
// prepared and printed to the text preview and through its design, the journal numbered from
// the menu after the finance password, and the numbered voucher then opening locked. The chart
// and a voucher are written into the new company beforehand; the program is driven by its
// replies.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

const QString kLocked = u"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."_s;
QStringList roadReplies()
{
    QStringList r = firstLogin();

    // The trial balance (F11), prepared and printed as text, then through its design: S is
    // asked whether to show, print or design it and has it shown. The previews are closed.
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Mizan"_s)
      << window(u"FMizan"_s, u"BtnHazirla"_s, {{u"RBDotMatrix"_s, true}})
      << window(u"FMizan"_s, u"BtnGoster"_s) << window(u"FCikti"_s, u"ToolButton2"_s)
      << window(u"FMizan"_s, u"BtnGoster"_s, {{u"RBLazer"_s, true}})
      << window(u"FRSor"_s, u"BtnGoster"_s) << window(u"FRaporPrev"_s, u"frSpeedButton11"_s)
      << window(u"FMizan"_s, u"BtnKapat"_s);

    // Journal numbers up to the end of the year, after the finance password (none is set).
    const QString yearEnd = QDate(QDate::currentDate().year(), 12, 31).toString(u"dd.MM.yyyy"_s);
    r << window(u"FMain"_s, u"Muhasebe>Servis>Yevmiye Nosu  Ver"_s) << uR"({"input":""})"_s
      << window(u"FYevmiyeNo"_s, u"BtnNumaraVer"_s, {{u"DTPSonTarih"_s, yearEnd}})
      << box(u"ok"_s, u"Numaralandırma İşlemi Tamamlandı"_s)
      << box(u"no"_s, u"Yevmiye Numaraları ile değiştirilsin mi?"_s)
      << window(u"FYevmiyeNo"_s, u"BtnKapat"_s);

    // The numbered voucher opens from the list closed to change; "Kapat" goes back to the
    // list, then closes it.
    r << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"AYenile"_s)
      << box(u"ok"_s, kLocked) << window(u"FMUHFIS"_s, u"Kapat"_s)
      << window(u"FMUHFIS"_s, u"Kapat"_s);

    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

void prepareCompany(TestCompany &co)
{
    CompanyDb db(co);
    const QString codes[] = {u"100"_s, u"100.01"_s, u"600"_s, u"600.01"_s};
    for (int i = 0; i < 4; ++i)
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES (?,?,?,?,?)"_s,
                {i + 1, codes[i], u"Hesap "_s + codes[i], i % 2 + 1, i % 2});
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK) "
            "VALUES (1,?,'0000001','MAHSUP','01','Satış',250,250)"_s,
            {db.toStored(QDate::currentDate(), ColumnType::Date)});
    db.exec(
        u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,2,250,0),(1,4,0,250)"_s);
    for (const QString &folder : {u"Tsr"_s, u"RPR"_s, u"FRF"_s, u"FR3"_s}) {
        QDir().mkpath(co.path(folder));
        const QDir source(QString::fromUtf8(OMK_BOOK_FILES) + QLatin1Char('/') + folder);
        for (const QString &f : source.entryList(QDir::Files))
            QFile::copy(source.filePath(f), co.path(folder + QLatin1Char('/') + f));
    }
}

} // namespace

class tst_BooksRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_BooksRoad::initTestCase()
{
    prepareRoads();
}

void tst_BooksRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    prepareCompany(co);
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QStringList opened;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString();
        if (ev == "box"_L1)
            QVERIFY2(e.value("kind"_L1).toString() != "error"_L1, qPrintable(json(e)));
    }
    QCOMPARE(opened, QStringList({"FMain", "FLogin", "FMizan", "FCikti", "FRSor", "FRaporPrev",
                                  "FYevmiyeNo", "FMUHFIS"}));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT YEVNO,FISNO FROM FIS"_s, "tt"), QStringList{u"000001|0000001"_s});
    QCOMPARE(rows(db, u"SELECT DISTINCT YEVNO FROM HESAPISL"_s, "t"), QStringList{u"000001"_s});
}

QTEST_MAIN(tst_BooksRoad)
#include "tst_booksroad.moc"
