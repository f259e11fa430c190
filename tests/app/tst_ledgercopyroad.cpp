// The ledger's copy road through the built program, headless, on both engines: a cost centre
// added from "Masraf Merkezleri", a cheque card from "Yeni Çek-Senet Kartı", then from
// "Fiş Listesi" a voucher copied and the copy deleted; what the program wrote, read from the
// company database: the cost centre, the card with its plan row, the voucher once more with
// its lines, and the deleted copy in the backup tables.
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

QStringList roadReplies()
{
    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Muhasebe>Masraf Merkezleri"_s) << window(u"FMasmerkez"_s, u"AEkle"_s)
      << window(u"FMasmerkez"_s, u"AKaydet"_s,
                {{u"EKodu"_s, u"03"_s}, {u"EAciklama"_s, u"ÖN BÜRO"_s}})
      << window(u"FMasmerkez"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Muhasebe>Yeni Çek-Senet Kartı"_s)
      << window(u"FCekSenet"_s, u"BtnKaydet"_s,
                {{u"DBCekSenet"_s, u"CEK"_s},
                 {u"DBTuru"_s, u"Müşteri Çeki"_s},
                 {u"DBNo"_s, u"Ç-1"_s},
                 {u"DBVadeTar"_s, u"30.06.2026"_s},
                 {u"DBTutar"_s, u"500"_s}});
    r << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"ACogalt"_s)
      << box(u"ok"_s, u"Fiş çoğaltıldı!"_s) << window(u"FMUHFIS"_s, u"ASil"_s)
      << box(u"yes"_s, u"1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s)
      << window(u"FMUHFIS"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

} // namespace

class tst_LedgerCopyRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_LedgerCopyRoad::initTestCase()
{
    prepareRoads();
}

void tst_LedgerCopyRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        const QDate day = QDate::currentDate();
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                "(1,'770.01.001','GENEL YONETIM',1),(2,'100.01.001','KASA',1)"_s);
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK) VALUES "
                "(7,?,'0000001','MAHSUP','KIRA',40,40)"_s,
                {db.toStored(day, ColumnType::Date)});
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) VALUES "
                "(7,1,'KIRA',40,0),(7,2,'KIRA',0,40)"_s);
    }
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QVERIFY2(road.opened.contains(u"FMasmerkez"_s) && road.opened.contains(u"FCekSenet"_s) &&
                 road.opened.contains(u"FMUHFIS"_s),
             qPrintable(road.opened.join(u","_s)));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT KODU, ACIKLAMA FROM MASMER"_s, "tt"), QStringList{u"03|ÖN BÜRO"_s});
    QCOMPARE(rows(db, u"SELECT CEKSENET, TURU, NO, TUTAR FROM CEKSENET"_s, "tttm"),
             QStringList{u"CEK|Müşteri Çeki|Ç-1|500.00"_s});
    QCOMPARE(rows(db, u"SELECT KKODU, ENO, BORC, ALACAK FROM [PLAN]"_s, "ttmm"),
             QStringList{u"Müşteri Çeki|Ç-1|500.00|0.00"_s});
    // The copy went again: the voucher stands once, with its two lines; the copy and its
    // lines are in the backup. The user works in the company's one branch and the voucher
    // has none, so the copy is numbered after every voucher of its kind.
    QCOMPARE(rows(db, u"SELECT [COUNTER], FISNO FROM FIS"_s, "it"), QStringList{u"7|0000001"_s});
    QCOMPARE(rows(db, u"SELECT COUNT(*) FROM HESAPISL"_s, "i"), QStringList{u"2"_s});
    QCOMPARE(rows(db, u"SELECT ACIKLAMA, FISTURU, FISNO FROM FISSIL WHERE [COUNTER]<>7"_s, "ttt"),
             QStringList{u"KIRA|MAHSUP|0000002"_s});
    QCOMPARE(rows(db, u"SELECT COUNT(*), SUM(BORC) FROM HESAPISLSIL"_s, "im"),
             QStringList{u"2|40.00"_s});
}

QTEST_MAIN(tst_LedgerCopyRoad)
#include "tst_ledgercopyroad.moc"
