// The stock card's routines: the next code of a group, barcodes per unit and for cards
// without one, the delete guard, and the balance panel over a card's movements.
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "stock/StockCards.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QVector<StockCards::Movement>)

class tst_StockCards : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its namesake ending in _data and runs it once per row added there,
    // so both names must change together. The engine rows supply the `kind` column that the
    // database tests fetch.
    void nextStockCode_data();
    void nextStockCode();
    void nextStockCodeFromTheGroup_data() { TestDb::addEngineRows(); }
    void nextStockCodeFromTheGroup();
    void unitBarcodes_data() { TestDb::addEngineRows(); }
    void unitBarcodes();
    void missingBarcodes_data() { TestDb::addEngineRows(); }
    void missingBarcodes();
    void deleteGuard_data();
    void deleteGuard();
    void recipeComponents_data() { TestDb::addEngineRows(); }
    void recipeComponents();
    // The balance panel is computed from a plain list of movements, so these two tests need
    // neither a database nor an engine row.
    void kartBakiye();
    void kartBakiyeOnlyOutgoing();
};

// `max` is the highest code already in the group, empty when there is none; `length` is the wanted
// length of the whole code. The plain literals arrive as QString, which Qt Test converts itself.
void tst_StockCards::nextStockCode_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("max");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("code");
    // clang-format off
    QTest::newRow("first of group 15") << "15" << "" << 5 << "15001";
    // A code made only of digits is raised as one number: 15001 + 1 = 15002.
    QTest::newRow("next of group 15") << "15" << "15001" << 5 << "15002";
    QTest::newRow("letters, length 3") << "A" << "A12" << 3 << "A13";
    // Only the digits after the letters count, and they are padded to fill the length: 12 + 1 =
    // 13, and 4 less the one letter leaves three places, so 013.
    QTest::newRow("letters, length 4") << "A" << "A12" << 4 << "A013";
    // Taken as a number, 01001 becomes 1001, so the result is one character shorter than the
    // length asked for.
    QTest::newRow("whole number drops the zero") << "01" << "01001" << 5 << "1002";
    QTest::newRow("after a dash") << "ST" << "ST-009" << 6 << "ST-010";
    QTest::newRow("no digits after the letters") << "K" << "KX" << 4 << "KX01";
    // No room is left for padding, yet the number is still appended in full, so the code exceeds
    // the length.
    QTest::newRow("group longer than the length") << "ABCDEF" << "" << 5 << "ABCDEF1";
    // clang-format on
}

void tst_StockCards::nextStockCode()
{
    QFETCH(QString, group);
    QFETCH(QString, max);
    QFETCH(int, length);
    QFETCH(QString, code);
    QCOMPARE(StockCards::NextStockCode(group, max, length), code);
}

void tst_StockCards::nextStockCodeFromTheGroup()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    QCOMPARE(StockCards::NextStockCode(db, u"15"_s, 5), u"15001"_s);
    // The card of group 16 has the higher code but must not influence group 15.
    db.exec(u"INSERT INTO STOK (STOKID,KODU,GRUP) VALUES (1,'15001','15'),(2,'16009','16')"_s);
    QCOMPARE(StockCards::NextStockCode(db, u"15"_s, 5), u"15002"_s);
    // The quote in the group must reach the query as data. No card has this group, so numbering
    // starts at 1, padded to the two places left of five.
    QCOMPARE(StockCards::NextStockCode(db, u"1'5"_s, 5), u"1'501"_s);
}

// Three units give three barcodes ending in 01, 02, 03; again nothing, silently; a text
// another card holds is reported with that card's id and not created.
void tst_StockCards::unitBarcodes()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TSarvonaDB &db = sdm.DB;
    // Keys for new barcode rows come from the company's counter through this callback.
    const auto nextId = [&sdm] { return sdm.NextCounterValue(u"BARKOD"_s); };
    // The empty unit in third place gets no barcode but still uses up its number, so Paket ends in
    // 04, not 03.
    const QStringList units{u"Adet"_s, u"Koli"_s, QString(), u"Paket"_s};
    QCOMPARE(StockCards::CreateUnitBarcodes(db, 1, u"15.001"_s, units, nextId), QStringList());
    const auto barcodes = [&db] {
        QStringList list;
        QSqlQuery q = db.exec(u"SELECT STOKID, BARKOD, BIRIM, ADET FROM BARKOD ORDER BY BARKOD"_s);
        while (q.next())
            list << u"%1 %2 %3 %4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                         q.value(2).toString(), q.value(3).toString());
        return list;
    };
    const QStringList three{u"1 1500101 Adet 1"_s, u"1 1500102 Koli 1"_s, u"1 1500104 Paket 1"_s};
    QCOMPARE(barcodes(), three);
    QCOMPARE(StockCards::CreateUnitBarcodes(db, 1, u"15.001"_s, units, nextId), QStringList());
    QCOMPARE(barcodes(), three);
    // Both "15.001" and "15-001" reduce to the digits 15001, so card 2 asks for 1500101, which
    // card 1 already holds.
    QCOMPARE(StockCards::CreateUnitBarcodes(db, 2, u"15-001"_s, {u"Adet"_s}, nextId),
             QStringList{u"1500101 numaralı barkod yaratılamadı. Bu barkod 1 numaralı stokta "
                         "kullanılmış!"_s});
    QCOMPARE(barcodes(), three);
}

void tst_StockCards::missingBarcodes()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU) VALUES (1,'A'),(2,'B'),(3,'C')"_s);
    // Card 2 already has a barcode, so only cards 1 and 3 are due a row.
    db.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (7,2,'B1')"_s);
    const auto first = [&sdm] { return sdm.NextCounterValue(u"BARKOD"_s); };
    QCOMPARE(StockCards::AddMissingBarcodes(db, first), 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM BARKOD WHERE BARKOD IS NULL AND STOKID IN (1,3)"_s)
                 .toInt(),
             2);
    // The rows added above have a NULL barcode text, yet they count as present; otherwise every
    // run would add more.
    QCOMPARE(StockCards::AddMissingBarcodes(db, first), 0);
    // The counter goes on past the ids the statement took.
    const qint64 next = sdm.NextCounterValue(u"BARKOD"_s);
    // A counter left behind the highest key would hand out a BARKODID already in use at the next
    // insert.
    QVERIFY(next > db.scalar(u"SELECT MAX(BARKODID) FROM BARKOD"_s).toLongLong());
}

void tst_StockCards::deleteGuard_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("refused");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "invoice line")) << k << "INSERT INTO FATISL (FATID,STOKID) VALUES (1,1)" << true;
        QTest::newRow(qPrintable(e + "waybill line")) << k << "INSERT INTO IRSDETAY (IRSCOUNTER,STOKID) VALUES (1,1)" << true;
        QTest::newRow(qPrintable(e + "slip line")) << k << "INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID) VALUES (1,1,1)" << true;
        // The line belongs to card 2, so it must not block deleting card 1.
        QTest::newRow(qPrintable(e + "another card's line")) << k << "INSERT INTO FATISL (FATID,STOKID) VALUES (1,2)" << false;
        // clang-format on
    }
}

void tst_StockCards::deleteGuard()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, use);
    QFETCH(bool, refused);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU) VALUES (1,'A'),(2,'B')"_s);
    db.exec(u"INSERT INTO BARKOD (BARKODID,STOKID) VALUES (1,1),(2,2)"_s);
    db.exec(u"INSERT INTO SDEPO (DEPOID,STOKID) VALUES (1,1),(1,2)"_s);
    db.exec(use);
    // The check has to come first: it throws before any companion row is removed, so a refused
    // delete leaves the card's barcodes and warehouse rows whole.
    try {
        StockCards::CheckCardDeletable(db, 1);
        StockCards::DeleteCardCompanions(db, 1);
        QVERIFY(!refused);
    } catch (const DbError &e) {
        QVERIFY(refused);
        QCOMPARE(e.userText(), StockCards::kCardInUse);
    }
    // Both tables start with one row per card. A refusal keeps the two; a delete takes card 1's
    // and must leave card 2's.
    const int left = refused ? 2 : 1;
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM BARKOD"_s).toInt(), left);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM SDEPO"_s).toInt(), left);
}

// A recipe takes neither a product nor the card itself; a recipe row left without its product
// does not empty the list.
void tst_StockCards::recipeComponents()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15'),(2,'15002',"
            "'DEMLİK ÇAYI','15'),(3,'20001','ŞEKER','20')"_s);
    // Card 2 is a product here. The row with a NULL product matters because in SQL a NOT IN over a
    // list holding NULL is never true, which would leave nothing on offer.
    db.exec(u"INSERT INTO RECETE (URUNID,STOKID,ORAN) VALUES (2,1,1),(NULL,3,1)"_s);
    QStringList offered;
    QSqlQuery q = db.exec(StockCards::RecipeComponentsSql(1) + u" ORDER BY ADI"_s);
    while (q.next())
        offered << q.value(1).toString();
    QCOMPARE(offered, QStringList{u"20001"_s});
}

// In 10 at 5, in 10 at 8, out 5 sold for 50, in 5 at 6.5, out 10 sold for 120: the cost
// leaves at the running average.
void tst_StockCards::kartBakiye()
{
    // Each movement is quantity, amount and unit price; a negative quantity marks it as outgoing,
    // and the panel reports outgoing totals as positive numbers.
    const StockCards::BalancePanel p = StockCards::KartBakiye(
        {{10, 50, 5}, {10, 80, 8}, {-5, -50, 10}, {5, 32.5, 6.5}, {-10, -120, 12}});
    QCOMPARE(p.girenAdet, 25.0);
    QCOMPARE(p.girenTutar, 162.5);
    QCOMPARE(p.cikanAdet, 15.0);
    QCOMPARE(p.cikanTutar, 170.0);
    QCOMPARE(p.kalanAdet, 10.0);
    QCOMPARE(*p.girenFiyat, 6.5);
    QCOMPARE(*p.cikanFiyat, 170.0 / 15);
    // 130 for 20; 5 leave: 97.5 for 15; +32.5: 130 for 20; 10 leave: 65 for 10.
    QCOMPARE(*p.agirlikli, 6.5);
    QCOMPARE(*p.kalanTutar, 65.0);
    // This is incoming less outgoing amount over the remaining quantity, (162.5 - 170) / 10, so it
    // turns negative once sales bring in more than purchases cost. It is not the cost per unit,
    // which is the weighted 6.5.
    QCOMPARE(*p.kalanFiyat, -0.75);
    QCOMPARE(p.karTutar, 170 - 6.5 * 15);
    // Profit is a percentage of the cost of what was sold, 72.5 on 97.5, not of the sales amount.
    QCOMPARE(*p.satisKari, (170 - 97.5) / 97.5 * 100);
}

void tst_StockCards::kartBakiyeOnlyOutgoing()
{
    const StockCards::BalancePanel p = StockCards::KartBakiye({{-3, -30, 10}});
    QCOMPARE(p.cikanAdet, 3.0);
    // With nothing received there is no average cost, so the values resting on it stay unset
    // rather than zero, while both profit figures are plain 0 despite the sale of 30.
    QVERIFY(!p.agirlikli);
    QVERIFY(!p.girenFiyat);
    QVERIFY(!p.kalanTutar);
    QCOMPARE(p.karTutar, 0.0);
    QCOMPARE(*p.satisKari, 0.0);
    // No movements leave a remaining quantity of 0, and the price per remaining unit is then unset
    // instead of a division by zero.
    QVERIFY(!StockCards::KartBakiye({}).kalanFiyat);
}

QTEST_MAIN(tst_StockCards)
#include "tst_stockcards.moc"
