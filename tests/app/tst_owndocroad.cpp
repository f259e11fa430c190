// The accountant's road to posted current-account movements, headless through the built
// program: the login, "Entegrasyon>Cari Entegrasyonu", "Entegre Et" and its question, the window
// closed, the program ended; then the company holds one voucher a date and the marked movements.
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

// Seeds three current-account movements on two dates, has the program post them, and reads the
// result back through a fresh connection. Everything hangs on road(): it inserts accounts, the two
// current accounts and the movements, then drives the program with an ordered list of replies,
// then checks the windows opened, the vouchers and the marks on the movements. The amounts and the
// count of three appear in seeds, replies and checks, so they change together.
class tst_OwnDocRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_OwnDocRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    // The reply to the posting window sets no dates, so the movements follow the running year
    // instead of a fixed one.
    const int year = QDate::currentDate().year();
    {
        auto db = co.secondConnection();
        // Ids follow the order of the list: 120.01 becomes 9 and 100.01 becomes 10, the HESAPID
        // values the two OMK_CARI rows use. A code put in before them would shift both.
        int id = 0;
        // The VAT accounts the window asks for when they are missing, and the movements' ones.
        for (const char *code :
             {"191.01.001", "191.01.008", "191.01.018", "191.01.026", "391.01.001", "391.01.008",
              "391.01.018", "391.01.026", "120.01", "100.01"})
            db->exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                     {++id, QLatin1String(code), QLatin1String(code)});
        db->exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (901,'M1','MÜŞTERİ',9),"
                 "(902,'K1','KASA',10)"_s);
        const auto movement = [&](int cariIslId, int day, double amount) {
            db->exec(u"INSERT INTO CARIISL (CARIISLID,CARIID,CARIID2,TARIH,EVRAKNO,ISLTUR,BORC,"
                     "ALACAK,SKODU,DURUM) VALUES (?,901,902,?,'E','TAHSILAT',0,?,'01',0)"_s,
                     {cariIslId, db->toStored(QDate(year, 1, day), ColumnType::Date), amount});
        };
        // Two movements on 1 January and one on 2 January: 500 + 250 = 750 and 100 are the two
        // voucher totals expected below.
        movement(1, 1, 500);
        movement(2, 1, 250);
        movement(3, 2, 100);
    }
    // Replies are taken in order, and the 3 in the question is the number of movements inserted
    // above.
    const QStringList replies =
        firstLogin() + QStringList{window(u"FMain"_s, u"Entegrasyon>Cari Entegrasyonu"_s),
                                   window(u"FEntOMK"_s, u"BtnPost"_s, {{u"cbOzelKod"_s, u"A"_s}}),
                                   box(u"yes"_s, u"3 Adet Kayıt Entegre Edilecektir."_s),
                                   box(u"ok"_s, u"Entegrasyon İşlemi Tamamlandi."_s),
                                   window(u"FEntOMK"_s, u"BtnVazgec2"_s),
                                   window(u"FMain"_s, u"Sistem>Çıkış"_s),
                                   box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road road = drive(co, replies);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FEntOMK"_s}));

    auto db = co.secondConnection();
    // Ordering by date puts the 750 voucher of 1 January before the 100 one.
    QSqlQuery heads =
        db->exec(u"SELECT BELGENO,OZELKOD,SKODU,BORC,ALACAK FROM FIS ORDER BY TARIH"_s);
    QStringList got;
    while (heads.next())
        got << u"%1 %2 %3 %4/%5"_s
                   .arg(heads.value(0).toString(), heads.value(1).toString(),
                        heads.value(2).toString())
                   .arg(heads.value(3).toDouble())
                   .arg(heads.value(4).toDouble());
    QCOMPARE(got, QStringList({u"EntCari A 01 750/750"_s, u"EntCari A 01 100/100"_s}));
    // DURUM was inserted as 0, so a count of 3 means the posting marked each movement and gave it
    // a MUHFC above zero.
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM CARIISL WHERE DURUM = 1 AND MUHFC > 0"_s).toInt(),
             3);
}

QTEST_MAIN(tst_OwnDocRoad)
#include "tst_owndocroad.moc"
