// The accountant's road through the built program, headless, on both engines: the first start
// and login of a new company, the chart of accounts, a branch, a daily rate, a voucher entered
// and saved, an unbalanced one refused and dropped, the first reopened from the voucher list
// and changed, and the program's end. The program is driven only by its scripted replies;
// what it wrote is then read from the company database itself.
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// A whole road takes about a second; a program left waiting for a window is ended by then.
constexpr int kRunTimeoutMs = 120000;

const QString kUnbalanced = u"Borç ve Alacak Toplamları Eşit Olmalıdır"_s;
QJsonObject debit(const char *code, double amount, const QString &text = QString())
{
    QJsonObject line{{u"KODU"_s, QLatin1String(code)}, {u"BORC"_s, amount}};
    if (!text.isEmpty())
        line.insert(u"ACIKLAMA"_s, text);
    return line;
}

QJsonObject credit(const char *code, double amount)
{
    return {{u"KODU"_s, QLatin1String(code)}, {u"ALACAK"_s, amount}};
}

// Adds an account on the chart's list window: the card of a new record, filled and saved.
QStringList addAccount(const char *code, const char *name)
{
    return {window(u"FHesap"_s, u"AEkle"_s), window(u"FHesap"_s, u"AKaydet"_s,
                                                    {{u"EditKodu"_s, QLatin1String(code)},
                                                     {u"EAciklama"_s, QString::fromUtf8(name)}})};
}

// The whole road, one reply a line.
QStringList roadReplies()
{
    QStringList r;
    // First start of the company (its settings go into CONFIG) and first login: S chooses a
    // password.
    r << firstLogin();

    // The chart: each parent before its sub-accounts.
    r << window(u"FMain"_s, u"Muhasebe>Hesap Planı"_s);
    r << addAccount("100", "KASA") << addAccount("100.01", "TL KASALAR")
      << addAccount("100.01.001", "MERKEZ KASA") << addAccount("600", "YURTİÇİ SATIŞLAR")
      << addAccount("600.01", "ODA SATIŞLARI") << addAccount("600.01.001", "KONAKLAMA GELİRİ");
    r << window(u"FHesap"_s, u"Kapat"_s);

    // A second branch beside the company's first one.
    r << window(u"FMain"_s, u"Sistem>Şube Tanımlamaları"_s) << window(u"FSubeTanim"_s, u"AEkle"_s)
      << window(u"FSubeTanim"_s, u"AKaydet"_s,
                {{u"ESubeKodu"_s, u"02"_s}, {u"ESubeAdi"_s, u"SAHİL ŞUBE"_s}})
      << window(u"FSubeTanim"_s, u"Kapat"_s);

    // Today's dollar rates, typed as the workstation writes numbers.
    r << window(u"FMain"_s, u"Sistem>Döviz Giriş>Günlük Kur Giriş"_s)
      << window(u"FKurGir"_s, QString(),
                {{u"DBG"_s, QJsonArray{QJsonObject{{u"KODU"_s, u"USD"_s},
                                                   {u"KUR1"_s, u"32,1050"_s},
                                                   {u"KUR2"_s, u"32,2500"_s},
                                                   {u"KUR3"_s, u"32,5000"_s}}}}})
      << window(u"FKurGir"_s, u"Kapat"_s);

    // A balanced voucher, saved: the window closes.
    r << window(u"FMain"_s, u"Muhasebe>Yeni Fiş Girişi"_s)
      << window(u"FMUHFIS"_s, u"AKaydet"_s,
                {{u"DBAciklama"_s, u"Günlük Konaklama Geliri"_s},
                 {u"RDBD"_s, QJsonArray{debit("100.01.001", 1180.25, u"Peşin tahsilat"_s),
                                        credit("600.01.001", 1180.25)}}});

    // An unbalanced one is refused and stays open; given up, nothing of it is written.
    r << window(u"FMain"_s, u"Muhasebe>Yeni Fiş Girişi"_s)
      << window(u"FMUHFIS"_s, u"AKaydet"_s,
                {{u"RDBD"_s, QJsonArray{debit("100.01.001", 500), credit("600.01.001", 450)}}})
      << box(u"ok"_s, kUnbalanced) << window(u"FMUHFIS"_s, u"BtnVazgec"_s);

    // The first voucher from the list: its two lines are deleted and entered again with
    // another amount on both sides (the script can only append lines to the grid), saved.
    r << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"AYenile"_s);
    for (int i = 0; i < 2; ++i)
        r << window(u"FMUHFIS"_s, u"BtnRecSatSil"_s)
          << box(u"yes"_s, u"Seçili Satır Silinecektir"_s);
    r << window(u"FMUHFIS"_s, u"AKaydet"_s,
                {{u"RDBD"_s, QJsonArray{debit("100.01.001", 1500.75, u"Düzeltilmiş tahsilat"_s),
                                        credit("600.01.001", 1500.75)}}})
      << window(u"FMUHFIS"_s, u"Kapat"_s);

    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

} // namespace

class tst_AccountantRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_AccountantRoad::initTestCase()
{
    prepareRoads();
}

void tst_AccountantRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    const Road road = drive(co, roadReplies(), mainProgram(), kRunTimeoutMs);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));

    // The trace: the windows of the road in order, no failure, the one refusal, and the
    // closing question as the last reply used (the replies are taken strictly in order).
    QStringList opened, errors;
    QJsonObject lastBox;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString() + QLatin1Char(' ') +
                          QString::number(e.value("mode"_L1).toInt());
        if (ev == "box"_L1) {
            lastBox = e;
            if (e.value("kind"_L1).toString() == "error"_L1)
                errors << e.value("text"_L1).toString();
        }
    }
    QCOMPARE(opened, QStringList({"FMain 0", "FLogin 0", "FHesap 0", "FSubeTanim 0", "FKurGir 0",
                                  "FMUHFIS -1", "FMUHFIS -1", "FMUHFIS 0"}));
    QCOMPARE(errors, QStringList({kUnbalanced}));
    QCOMPARE(lastBox.value("text"_L1).toString(), kProgramEnd);
    QCOMPARE(lastBox.value("answer"_L1).toString(), u"yes"_s);

    // What the program wrote.
    CompanyDb db(co);
    const QDate today = QDate::currentDate();
    // End accounts are marked, and a code's level is its count of parts.
    QCOMPARE(
        rows(db, u"SELECT KODU,ACIKLAMA,ABS(UCHESAP),SEVIYE FROM HESAP ORDER BY KODU"_s, "ttii"),
        QStringList({u"100|KASA|0|0"_s, u"100.01|TL KASALAR|0|2"_s, u"100.01.001|MERKEZ KASA|1|3"_s,
                     u"600|YURTİÇİ SATIŞLAR|0|0"_s, u"600.01|ODA SATIŞLARI|0|2"_s,
                     u"600.01.001|KONAKLAMA GELİRİ|1|3"_s}));
    QCOMPARE(db.scalar(u"SELECT COUNT(DISTINCT HESAPID) FROM HESAP"_s).toInt(), 6);
    // The first branch is the new company's own.
    QCOMPARE(rows(db, u"SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s, "tt"),
             QStringList({u"01|MERKEZ"_s, u"02|SAHİL ŞUBE"_s}));
    QCOMPARE(db.scalar(u"SELECT COUNT(DISTINCT SUBEID) FROM SUBELER"_s).toInt(), 2);

    QSqlQuery rate = db.exec(u"SELECT TARIH,KODU,KUR1,KUR2,KUR3 FROM DOVIZISL"_s);
    QVERIFY(rate.next());
    QCOMPARE(SqlConnection::fromStored(rate.value(0), ColumnType::DateTime).toDate(), today);
    QCOMPARE(rate.value(1).toString(), u"USD"_s);
    QCOMPARE(rate.value(2).toDouble(), 32.105);
    QCOMPARE(rate.value(3).toDouble(), 32.25);
    QCOMPARE(rate.value(4).toDouble(), 32.5);
    QVERIFY(!rate.next());

    // One voucher, the first of its kind, changed by S: head and lines carry the new amount.
    QSqlQuery head =
        db.exec(u"SELECT [COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK,YETKILI,"
                "DEGISTIREN FROM FIS"_s);
    QVERIFY(head.next());
    const qint64 counter = head.value(0).toLongLong();
    QCOMPARE(SqlConnection::fromStored(head.value(1), ColumnType::Date).toDate(), today);
    QCOMPARE(head.value(2).toString(), u"0000000"_s);
    QCOMPARE(head.value(3).toString(), u"MAHSUP"_s);
    QCOMPARE(head.value(4).toString(), u"01"_s);
    QCOMPARE(head.value(5).toString(), u"Günlük Konaklama Geliri"_s);
    QCOMPARE(head.value(6).toDouble(), 1500.75);
    QCOMPARE(head.value(7).toDouble(), 1500.75);
    QCOMPARE(head.value(8).toString(), u"S"_s);
    QCOMPARE(head.value(9).toString(), u"S"_s);
    QVERIFY(!head.next()); // the refused voucher left no head
    // Every line of the company is one of its lines: none of the refused voucher, none deleted.
    QCOMPARE(rows(db,
                  u"SELECT H.KODU,L.ACIKLAMA,L.BORC,L.ALACAK,L.FISCOUNTER FROM HESAPISL L "
                  "INNER JOIN HESAP H ON H.HESAPID=L.HESAPID ORDER BY H.KODU"_s,
                  "ttmmi"),
             QStringList({u"100.01.001|Düzeltilmiş tahsilat|1500.75|0.00|%1"_s.arg(counter),
                          u"600.01.001||0.00|1500.75|%1"_s.arg(counter)}));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt(), 2);
}

QTEST_MAIN(tst_AccountantRoad)
#include "tst_accountantroad.moc"
