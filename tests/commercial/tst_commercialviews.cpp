// The movement views over a small company: every source of CARIISLEM read through the one
// balance helper, the balances of many accounts in one statement, the refusal of a statement
// deleting more than ten movements, the signs of STOKISL, and the plans of one account's and
// one card's balance, on both kinds.
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"
#include "dm/CariBalance.h"
#include "invoice/InvoiceTotals.h"
#include "schema/CommercialSchema.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

class tst_CommercialViews : public QObject
{
    Q_OBJECT
private slots:
    void cariIslem_data();
    void cariIslem();
    void balancesInOneStatement_data();
    void balancesInOneStatement();
    void deleteLimit_data();
    void deleteLimit();
    void stokIsl_data();
    void stokIsl();
    void stockQuantity_data();
    void stockQuantity();
    void vatSummary_data() { TestDb::addEngineRows(); }
    void vatSummary();
    void plansUseIndexes_data() { TestDb::addEngineRows(); }
    void plansUseIndexes();
};

namespace {

void run(SqlConnection &db, const QStringList &statements)
{
    for (const QString &s : statements)
        db.exec(s);
}

// A customer 5, a bank 6 and a supplier 7 with one source of each kind: a typed movement
// and a carried row (and a movement of an account 9 that has no card), a sale (rate 0), a purchase in currency, a cancelled sale, a receipt
// slip and a collection slip ("TAHSI"), and a self-employment receipt.
void movementFixture(SqlConnection &db)
{
    run(db,
        {u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP) VALUES (5,'MÜŞTERİ','CARI'),(6,'BANKA',"
         "'BANKA'),(7,'TEDARİKÇİ','CARI')"_s,
         u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,SKODU) "
         "VALUES (5,6,'2026-03-01','virman',100,0,100,0,'A')"_s,
         u"INSERT INTO CARIISL (CARIID,TARIH,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,SKODU) VALUES "
         "(5,'2026-01-01','XDEVIRDEN GELENX',40,0,40,0,'A'),(9,'2026-03-01','kartsız',1000,0,"
         "1000,0,'A')"_s,
         u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,DOVIZKURU,ONAKIT,"
         "SKODU) VALUES (1,'S1','2026-03-02','SATIŞ',-1,5,118,0,18,'A')"_s,
         u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,DOVIZKURU,SKODU) "
         "VALUES (2,'A1','2026-03-03','ALIŞ',1,7,59,2,'B')"_s,
         u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,FIPTAL,SKODU) VALUES "
         "(3,'S2','2026-03-04','SATIŞ',-1,5,1000,1,'A')"_s,
         u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,CARIID2,TOPLAM,DOVIZTUTAR,SKODU) "
         "VALUES (1,'GIRIS','2026-03-05',5,-7,30,30,'A'),(2,'TAHSI','2026-03-06',6,-7,20,20,'A')"_s,
         u"INSERT INTO SMMAKBUZ (SMMAKBUZID,BELGENO,TARIH,CARIID,CARIADI,BRUTUCRET,STOPAJTUTAR,"
         "NETUCRET,KDVTUTAR,ALINANTOPLAM,SKODU) VALUES (1,'M1','2026-03-07',7,'TEDARİKÇİ',100,"
         "20,80,18,98,'B')"_s});
}

// Card 1 in warehouse 1: a purchase of 5 (branch A), a sale of 2 (10 % off), a purchase
// return of 1 (its kind's seeded sign is +1), a cancelled sale, an invoice line taken over
// from a waybill, a purchase waybill of 4, a sales waybill of 1, and a transfer of 2 to
// warehouse 2.
void stockFixture(SqlConnection &db)
{
    run(db,
        {u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15')"_s,
         u"INSERT INTO FATURA (FATID,TARIH,TURADI,TUR,DEPOID,FIPTAL,SKODU) VALUES (1,"
         "'2026-01-01','ALIŞ',1,1,0,'A'),(2,'2026-01-02','SATIŞ',-1,1,0,NULL),(3,'2026-01-03','ALIŞ İADE',1,1,0,NULL),"
         "(4,'2026-01-04','SATIŞ',-1,1,1,NULL),(5,'2026-01-05','SATIŞ',-1,1,0,NULL)"_s,
         u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,SATIRIND,IRSCOUNTERILK) VALUES (1,1,5,10,"
         "0,NULL),(2,1,2,10,10,0),(3,1,1,10,0,NULL),(4,1,100,10,0,NULL),(5,1,3,10,0,9)"_s,
         u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSTARIH,TUR,DEPOID) VALUES (8,'2026-01-06','ALIS',1),"
         "(9,'2026-01-07','SATIS',1)"_s,
         u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET,BFIYAT) VALUES (8,1,4,10),(9,1,1,10)"_s,
         u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID) VALUES (1,'2026-01-08',"
         "'TRANSFER',2,1)"_s,
         u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,BFIYAT) VALUES "
         "(1,1,1,2,10)"_s});
}

} // namespace

void tst_CommercialViews::cariIslem_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("withoutCarried");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("sums"); // BORC, ALACAK, DBORC, DALACAK
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "customer: movement, carried row, sale, cheque")) << k << "5" << "" << false << QDate() << 4 << QList<double>{258, 30, 258, 30};
        QTest::newRow(qPrintable(e + "customer without the carried row")) << k << "5" << "" << true << QDate() << 3 << QList<double>{218, 30, 218, 30};
        QTest::newRow(qPrintable(e + "bank: counter side and collection")) << k << "6" << "" << false << QDate() << 2 << QList<double>{20, 100, 20, 100};
        QTest::newRow(qPrintable(e + "supplier: purchase in currency, receipt")) << k << "7" << "" << false << QDate() << 2 << QList<double>{0, 157, 0, 127.5};
        QTest::newRow(qPrintable(e + "general expense")) << k << "-2" << "" << false << QDate() << 2 << QList<double>{177, 0, 147.5, 0};
        QTest::newRow(qPrintable(e + "general income, rate 0")) << k << "-3" << "" << false << QDate() << 1 << QList<double>{0, 118, 0, 118};
        QTest::newRow(qPrintable(e + "withholding")) << k << "-5" << "" << false << QDate() << 1 << QList<double>{0, 20, 0, 20};
        QTest::newRow(qPrintable(e + "portfolio")) << k << "-7" << "" << false << QDate() << 2 << QList<double>{30, 20, 30, 20};
        QTest::newRow(qPrintable(e + "branch B of the general expense")) << k << "-2" << "B" << false << QDate() << 2 << QList<double>{177, 0, 147.5, 0};
        QTest::newRow(qPrintable(e + "branch A of the supplier")) << k << "7" << "A" << false << QDate() << 0 << QList<double>{0, 0, 0, 0};
        QTest::newRow(qPrintable(e + "empty id")) << k << "" << "" << false << QDate() << 0 << QList<double>{0, 0, 0, 0};
        QTest::newRow(qPrintable(e + "customer from March")) << k << "5" << "" << false << QDate(2026, 3, 2) << 2 << QList<double>{118, 30, 118, 30};
        QTest::newRow(qPrintable(e + "account without a card")) << k << "9" << "" << false << QDate() << 0 << QList<double>{0, 0, 0, 0};
        // clang-format on
    }
}

void tst_CommercialViews::cariIslem()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, account);
    QFETCH(QString, branch);
    QFETCH(bool, withoutCarried);
    QFETCH(QDate, from);
    QFETCH(int, rows);
    QFETCH(QList<double>, sums);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    movementFixture(db);
    CariBalance::Filter f;
    f.branch = branch;
    f.withoutCarried = withoutCarried;
    f.from = from;
    const CariBalance::Sums s = CariBalance::Read(db, account, f);
    QCOMPARE((QList<double>{s.borc, s.alacak, s.dBorc, s.dAlacak}), sums);
    // The helper reads only the sources that can hold the account, the view every source:
    // the same sums.
    QSqlQuery q = db.exec(u"SELECT SUM(BORC), SUM(ALACAK), SUM(DBORC), SUM(DALACAK) FROM "
                          "CARIISLEM WHERE "_s +
                          CariBalance::Condition(account, f));
    QVERIFY(q.next());
    QCOMPARE((QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                            q.value(3).toDouble()}),
             sums);
    // The bound form gives them too, its statement kept prepared by another account's read
    // first (the same text but for the general accounts) and run again with this one's values.
    const auto boundSums = [&](qint64 a) {
        QVariantList binds;
        QSqlQuery k = WriteBatch(db).again(CariBalance::SumSql(a, &binds, f), binds);
        const QList<double> v = k.next()
                                    ? QList<double>{k.value(0).toDouble(), k.value(1).toDouble(),
                                                    k.value(2).toDouble(), k.value(3).toDouble()}
                                    : QList<double>{};
        k.finish();
        return v;
    };
    boundSums(account == "5"_L1 ? 7 : 5);
    QCOMPARE(boundSums(account.toLongLong()), sums);
    QCOMPARE(
        db.scalar(u"SELECT COUNT(*) FROM CARIISLEM WHERE "_s + CariBalance::Condition(account, f))
            .toInt(),
        rows);
    // Every source is two-sided but the carried row.
    QCOMPARE(db.scalar(u"SELECT SUM(BORC) - SUM(ALACAK) FROM CARIISLEM"_s).toDouble(), 40.0);
}

void tst_CommercialViews::balancesInOneStatement_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("withoutCarried");
    QTest::addColumn<QDate>("from");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "every row")) << k << "" << false << QDate();
        QTest::newRow(qPrintable(e + "branch B")) << k << "B" << false << QDate();
        QTest::newRow(qPrintable(e + "without the carried rows")) << k << "" << true << QDate();
        QTest::newRow(qPrintable(e + "from March")) << k << "" << false << QDate(2026, 3, 2);
        // clang-format on
    }
}

// The sums of many accounts in one statement are the sums each account's own read gives:
// cards with movements in lira and in currency on every source, the fixed accounts, an
// account without a card and one without rows.
void tst_CommercialViews::balancesInOneStatement()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(bool, withoutCarried);
    QFETCH(QDate, from);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    movementFixture(db);
    db.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,SKODU) "
            "VALUES (7,5,'2026-03-08','döviz',0,350.25,0,10.5,'B'),(6,7,'2026-03-09','euro',"
            "41.1,0,1.37,0,'B')"_s);
    CariBalance::Filter f;
    f.branch = branch;
    f.withoutCarried = withoutCarried;
    f.from = from;
    const QList<qint64> ids{5, 6, 7, -2, -3, -5, -7, 9, 8};
    const quint64 sent = db.statementsSent();
    const QHash<qint64, CariBalance::Sums> many = CariBalance::ReadMany(db, ids, f);
    QCOMPARE(db.statementsSent() - sent, quint64(1));
    QCOMPARE(many.size(), ids.size());
    bool someInCurrency = false;
    for (qint64 id : ids) {
        const CariBalance::Sums one = CariBalance::Read(db, QString::number(id), f);
        const CariBalance::Sums s = many.value(id);
        QCOMPARE((QList<double>{s.borc, s.alacak, s.dBorc, s.dAlacak}),
                 (QList<double>{one.borc, one.alacak, one.dBorc, one.dAlacak}));
        someInCurrency |= one.dBorc != one.borc || one.dAlacak != one.alacak;
    }
    QVERIFY(someInCurrency);
    QVERIFY(CariBalance::ReadMany(db, {}, f).isEmpty());
}

void tst_CommercialViews::deleteLimit_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("left");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "ten deleted")) << k << 10 << false << 2;
        QTest::newRow(qPrintable(e + "eleven refused")) << k << 11 << false << 12;
        QTest::newRow(qPrintable(e + "eleven refused, bound")) << k << 11 << true << 12;
        // clang-format on
    }
}

void tst_CommercialViews::deleteLimit()
{
    QFETCH(DbKind, kind);
    QFETCH(int, rows);
    QFETCH(bool, bound);
    QFETCH(int, left);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    for (int i = 0; i < 12; ++i)
        db.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ACIKLAMA) VALUES (5,'2026-01-01',?)"_s,
                {i < rows ? u"sil"_s : u"kalsın"_s});
    try {
        if (bound)
            db.exec(u"DELETE FROM CARIISL WHERE ACIKLAMA = ?"_s, {u"sil"_s});
        else
            db.exec(u"DELETE FROM [CARIISL] WHERE ACIKLAMA = 'sil'"_s);
        QVERIFY(rows <= 10);
    } catch (const DbError &e) {
        QVERIFY2(rows > 10, qPrintable(e.message()));
        // The system's own refusal, as it raises it, and nothing of the engine's dump.
        QCOMPARE(e.message(), kTooManyMovementsDeleted);
    }
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CARIISL"_s).toInt(), left);
}

void tst_CommercialViews::stokIsl_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("amount");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "main warehouse")) << k << "STOKID=1 AND DEPOID=1" << 6 << 5.0 << 52.0;
        QTest::newRow(qPrintable(e + "transfer target")) << k << "STOKID=1 AND DEPOID=2" << 1 << 2.0 << 20.0;
        QTest::newRow(qPrintable(e + "sale out")) << k << "FISTIPI='FATURA' AND ISLEM='SATIŞ'" << 1 << -2.0 << -18.0;
        QTest::newRow(qPrintable(e + "purchase return comes in")) << k << "ISLEM='ALIŞ İADE'" << 1 << 1.0 << 10.0;
        QTest::newRow(qPrintable(e + "waybills")) << k << "FISTIPI='IRSALIY'" << 2 << 3.0 << 30.0;
        QTest::newRow(qPrintable(e + "slip, both sides")) << k << "FISTIPI='DEPOFIS'" << 2 << 0.0 << 0.0;
        // clang-format on
    }
}

void tst_CommercialViews::stokIsl()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, where);
    QFETCH(int, rows);
    QFETCH(double, quantity);
    QFETCH(double, amount);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    stockFixture(db);
    QSqlQuery q =
        db.exec(u"SELECT COUNT(*), SUM(GCADET), SUM(TOPLAM) FROM STOKISL WHERE "_s + where);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), rows);
    QCOMPARE(q.value(1).toDouble(), quantity);
    QCOMPARE(q.value(2).toDouble(), amount);
}

void tst_CommercialViews::stockQuantity_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<qint64>("card");
    QTest::addColumn<qint64>("depot");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<double>("quantity");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "every warehouse")) << k << qint64(1) << qint64(0) << "" << 7.0;
        QTest::newRow(qPrintable(e + "main warehouse")) << k << qint64(1) << qint64(1) << "" << 5.0;
        QTest::newRow(qPrintable(e + "transfer target")) << k << qint64(1) << qint64(2) << "" << 2.0;
        QTest::newRow(qPrintable(e + "branch A")) << k << qint64(1) << qint64(0) << "A" << 5.0;
        QTest::newRow(qPrintable(e + "card without movements")) << k << qint64(2) << qint64(0) << "" << 0.0;
        // clang-format on
    }
}

// A card's quantity read from the sources gives what the view gives.
void tst_CommercialViews::stockQuantity()
{
    QFETCH(DbKind, kind);
    QFETCH(qint64, card);
    QFETCH(qint64, depot);
    QFETCH(QString, branch);
    QFETCH(double, quantity);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    stockFixture(db);
    QCOMPARE(db.scalar(StockQuantitySql(card, depot, branch)).toDouble(), quantity);
    QString where = u"STOKID = "_s + QString::number(card);
    if (depot != 0)
        where += u" AND DEPOID = "_s + QString::number(depot);
    if (!branch.isEmpty())
        where += u" AND SKODU = "_s + SqlDialect::quote(branch);
    QCOMPARE(db.scalar(u"SELECT SUM(GCADET) FROM STOKISL WHERE "_s + where).toDouble(), quantity);
}

void tst_CommercialViews::vatSummary()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    run(db, {u"INSERT INTO FATURA (FATID,TURADI) VALUES (1,'PERAKENDE'),(2,'SATIŞ')"_s,
             u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,SATIRIND,SATIRINDT,KDV) VALUES "
             "(1,1,1,118,0,5,18),(1,1,2,50,10,0,8),(2,1,1,100,0,0,18)"_s});
    QSqlQuery q = db.exec(VatSummarySql(db.dialect(), u"1"_s));
    QStringList got;
    while (q.next())
        got << u"%1:%2:%3"_s.arg(q.value(0).toDouble())
                   .arg(q.value(1).toDouble())
                   .arg(q.value(2).toDouble(), 0, 'f', 4);
    // The amount discount stays out; retail VAT is contained in the base.
    QCOMPARE(got, (QStringList{u"8:90:6.6667"_s, u"18:118:18.0000"_s}));
}

// One account's balance and one card's stock in one warehouse read every branch of their
// view through an index (the server is told not to prefer a scan of the small tables).
void tst_CommercialViews::plansUseIndexes()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    const bool server = kind == DbKind::Server;
    if (server)
        db.exec(u"SET enable_seqscan = off"_s);
    const auto plan = [&](const QString &sql) {
        QSqlQuery q = db.exec((server ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) + sql);
        QStringList lines;
        while (q.next())
            lines << q.value(server ? 0 : 3).toString();
        return lines.join(QLatin1Char('\n'));
    };
    const QString balance = plan(CariBalance::SumSql(u"5"_s, {u"A"_s, QDate(2026, 1, 1), {}}));
    const QString stock = plan(u"SELECT SUM(GCADET) FROM STOKISL WHERE STOKID=05 AND DEPOID=1"_s);
    const auto uses = [&](const QString &text, const char *index) {
        return text.contains(QLatin1String(index), Qt::CaseInsensitive);
    };
    for (const char *index : {"IX_CARIISL_CARIID", "IX_CARIISL_CARIID2", "IX_FATURA_CARIID",
                              "IX_CEKBORDRO_CARIID", "IX_CEKBORDRO_CARIID2", "IX_SMMAKBUZ_CARIID"})
        QVERIFY2(uses(balance, index), qPrintable(index + u"\n"_s + balance));
    for (const char *index : {"IX_FATISL_STOKID", "IX_IRSDETAY_STOKID", "IX_DEPOFISISL_STOKID"})
        QVERIFY2(uses(stock, index), qPrintable(index + u"\n"_s + stock));
    // No branch reads a whole table: the server drops the branches of another constant
    // account, the file kind tests their constant condition once before their loop (its plan
    // still names them) and reads no movement or line table whole.
    for (const QString &text : {balance, stock}) {
        if (server)
            QVERIFY2(!text.contains("Seq Scan"_L1), qPrintable(text));
        else
            for (const char *scan : {"SCAN I\n", "SCAN L\n", "SCAN F\n", "SCAN B\n"})
                QVERIFY2(!(text + u"\n"_s).contains(QLatin1String(scan)), qPrintable(text));
    }
    // The quantities of every card and warehouse need no card's name: the server reads the
    // view as an append of its branches and leaves the stock cards out, which it can only
    // while every branch gives the view's column types (else it builds every column first).
    if (server) {
        const QString grouped =
            plan(u"SELECT STOKID, DEPOID, SUM(GCADET) FROM STOKISL GROUP BY STOKID, DEPOID"_s);
        QVERIFY2(!grouped.contains(" on stok "_L1, Qt::CaseInsensitive), qPrintable(grouped));
    }
}

QTEST_MAIN(tst_CommercialViews)
#include "tst_commercialviews.moc"
