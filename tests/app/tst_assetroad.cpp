// The road of the fixed assets through the built program, headless, on both engines: after
// the first login a card is added on "Demirbaş Kartları" and saved, then its purchase and the
// month's depreciation are posted from "Demirbaş Entegrasyonları", each voucher shown in the
// voucher window on the way. The accounts, the group and the lookups are written into the new
// company beforehand; what the program wrote is read from the company database.
#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Builds the replies in the order the program will ask for them. Each window reply has to match
// the window open at that moment, so a step moved or left out breaks those after it.
QStringList roadReplies()
{
    // Forty days back falls in an earlier calendar month whatever today is, as no month has more
    // than 31 days.
    const QString invoiced = WorkstationLocale::dateText(QDate::currentDate().addDays(-40));
    QStringList r;
    r << firstLogin();

    // The group, company, department, place and supplier picked here are rows that seed() wrote.
    // The value of 1200 is for the whole card, not for each of its 2 pieces: the purchase is later
    // expected at 1200.
    r << window(u"FMain"_s, u"Demirbaş>Demirbaş Kartları"_s) << window(u"FDemirbas"_s, u"AEkle"_s)
      << window(u"FDemirbas"_s, u"AKaydet"_s,
                {{u"DBGrup"_s, u"DMR01"_s},
                 {u"DBAdi"_s, u"Toplantı Masası"_s},
                 {u"DBMiktar"_s, u"2"_s},
                 {u"DBSirket"_s, u"Merkez Otel"_s},
                 {u"DBDepart"_s, u"Ön Büro"_s},
                 {u"DBYer"_s, u"Lobi"_s},
                 {u"DBSatici"_s, u"Satıcı A"_s},
                 {u"DBFaturaNo"_s, u"A-77"_s},
                 {u"DBFaturaTarih"_s, invoiced},
                 {u"DBDegeri"_s, u"1200"_s},
                 {u"DBKdv"_s, u"18"_s},
                 {u"DBKdvTuru"_s, u"H"_s},
                 {u"DBOmru"_s, u"5"_s},
                 {u"DBMuhDemirbas"_s, u"255.01"_s}})
      << window(u"FDemirbas"_s, u"Kapat"_s);

    // The purchase goes first, then the depreciation, both from one opening of the window.
    // CBGoster is ticked only in the first reply and still holds for the second, where the voucher
    // window comes up again. Only the purchase asks for a yes.
    r << window(u"FMain"_s, u"Entegrasyon>Demirbaş Entegrasyonları"_s)
      << window(u"FEntDemirbas"_s, u"BitBtn23"_s,
                {{u"tCtDemirbas"_s, u"Demirbaş Alışlar"_s}, {u"CBGoster"_s, true}})
      << box(u"yes"_s, u"1 Adet Kayıt Entegre Edilecektir."_s) << window(u"FMUHFIS"_s, u"Kapat"_s)
      << box(u"ok"_s, u"İşlem Tamamlandı..."_s)
      << window(u"FEntDemirbas"_s, u"BitBtn23"_s, {{u"tCtDemirbas"_s, u"Demirbaş Amort."_s}})
      << window(u"FMUHFIS"_s, u"Kapat"_s) << box(u"ok"_s, u"İşlem Tamamlandı..."_s)
      << window(u"FEntDemirbas"_s, u"Kapat"_s);

    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

// The branch's accounts and the register's lookups, as a user would have entered them.
void seed(SqlConnection &db)
{
    // Ids follow the list, 1 to 5. No reply or lookup names 191.01.018; the program has to find it
    // for the 18 percent tax.
    int id = 1;
    for (const char *code : {"255.01", "320.01", "257.01", "770.01", "191.01.018"})
        db.exec(
            u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SKODU,UCHESAP) VALUES (?,?,'hesap','01',1)"_s,
            {id++, QLatin1String(code)});
    db.exec(u"INSERT INTO DEMTUR (TURKODU,TURADI) VALUES ('DMR','Demirbaşlar')"_s);
    // The card's reply names only 255.01. The two depreciation accounts come from this group:
    // 770.01 is debited and 257.01 credited.
    db.exec(u"INSERT INTO DEMGRUP (DEMGRUPKODU,DEMGRUPADI,TURID,OMRU,BRKMUHKODU,MLYTMUHKODU) "
            "VALUES ('DMR01','Mobilya',1,5,'257.01','770.01')"_s);
    // The supplier's row carries the account credited with the purchase, 320.01.
    db.exec(u"INSERT INTO DEMSATICI (UNVANI,MUHSATICI) VALUES ('Satıcı A','320.01')"_s);
    db.exec(u"INSERT INTO DEMSUBE (SUBEADI) VALUES ('Merkez Otel')"_s);
    db.exec(u"INSERT INTO DEMDEPART (DEPARTADI) VALUES ('Ön Büro')"_s);
    db.exec(u"INSERT INTO DEMYER (YERADI) VALUES ('Lobi')"_s);
}

} // namespace

class tst_AssetRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before road(), which then runs once for each engine row with a company of
    // its own.
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_AssetRoad::initTestCase()
{
    prepareRoads();
}

void tst_AssetRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        // The block closes the test's own connection before the program starts on the same
        // database.
        CompanyDb db(co);
        seed(db);
    }
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QStringList opened;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        // No refusal belongs to this road, so an error box fails the test even where a reply
        // answered it.
        QVERIFY2(ev != "box"_L1 || e.value("kind"_L1).toString() != "error"_L1,
                 qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString() + QLatin1Char(' ') +
                          QString::number(e.value("mode"_L1).toInt());
    }
    // FMUHFIS opens once for each posting.
    QCOMPARE(opened, QStringList({"FMain 0", "FLogin 0", "FDemirbas 0", "FEntDemirbas 0",
                                  "FMUHFIS 1", "FMUHFIS 1"}));

    CompanyDb db(co);
    // 1200 over 5 years of 12 months gives 20.00 for one month.
    QCOMPARE(rows(db,
                  u"SELECT KODU, BARKODU, ADI, AITOLDUGUSUBE, HTURU, MUH, MIKTAR, AMORTISMAN, "
                  "BRKAMORTISMAN FROM DEMKART"_s,
                  "ttttttmmm"),
             QStringList{u"DMR01-10000|DMR0110000|Toplantı Masası|01|AKTIF|M|2.00|20.00|20.00"_s});
    // The month's number has no leading zero: May gives MUH5. The depreciation posting marks this
    // column.
    const QString month = u"MUH"_s + QString::number(QDate::currentDate().month());
    QCOMPARE(db.scalar(u"SELECT %1 FROM DEMKART"_s.arg(month)).toString(), u"M"_s);
    // Both vouchers balance: 1200 and its tax of 216 against 1416, then 20 against 20. Sorting by
    // voucher, then by account code, keeps the order the same on both engines.
    QCOMPARE(rows(db,
                  u"SELECT F.BELGENO, H.KODU, L.BORC, L.ALACAK FROM HESAPISL L INNER JOIN "
                  "FIS F ON F.[COUNTER] = L.FISCOUNTER INNER JOIN HESAP H ON H.HESAPID = "
                  "L.HESAPID ORDER BY F.[COUNTER], H.KODU"_s,
                  "ttmm"),
             (QStringList{u"EntDemAlış|191.01.018|216.00|0.00"_s,
                          u"EntDemAlış|255.01|1200.00|0.00"_s, u"EntDemAlış|320.01|0.00|1416.00"_s,
                          u"EntDemAmor|257.01|0.00|20.00"_s, u"EntDemAmor|770.01|20.00|0.00"_s}));
}

QTEST_MAIN(tst_AssetRoad)
#include "tst_assetroad.moc"
