// The fixed-asset register on both engines: the depreciation months and amounts, card codes,
// the quantity operations with their refusals and splits, transfers and sale approvals.
#include <QTest>

#include "AssetFixture.h"
#include "assets/AssetRegister.h"

using namespace Qt::StringLiterals;
using namespace AssetRegister;

// Apart from depreciationMonths, which is plain arithmetic and needs no database, each test builds
// its own AssetCompany per engine, so ids, codes and row counts start from a known state.
class tst_AssetRegister : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::registerLayerSchema(); }
    void depreciationMonths_data();
    void depreciationMonths();
    void accumulatedDepreciation_data() { TestDb::addEngineRows(); }
    void accumulatedDepreciation();
    void cardCodesPast99990_data() { TestDb::addEngineRows(); }
    void cardCodesPast99990();
    void quantityOperations_data();
    void quantityOperations();
    void transfers_data();
    void transfers();
    void saleApproval_data() { TestDb::addEngineRows(); }
    void saleApproval();
};

void tst_AssetRegister::depreciationMonths_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<double>("life");
    QTest::addColumn<qint64>("months");
    // clang-format off
    QTest::newRow("a month not yet full") << qint64(30) << 5.0 << qint64(0);
    // 45 / 30 = 1.5, cut down to 1. The row above shows why dividing by 30 is not the whole rule:
    // exactly 30 days still give 0.
    QTest::newRow("45 days: one month") << qint64(45) << 5.0 << qint64(1);
    // 359 / 30 = 11.97, and the fraction is dropped, not rounded up to a year.
    QTest::newRow("359 days: eleven") << qint64(359) << 5.0 << qint64(11);
    QTest::newRow("360 days: a year") << qint64(360) << 5.0 << qint64(12);
    // 779 days are two years of 360 days, one month of 30 and 29 days over: 24 + 1 = 25.
    QTest::newRow("days left over never count") << qint64(779) << 5.0 << qint64(25);
    // 5000 days would be 166 months, so the life of 5 x 12 = 60 takes over.
    QTest::newRow("capped at the life") << qint64(5000) << 5.0 << qint64(60);
    // The life is rounded to whole years with halves going to the even number before it caps the
    // months: 2.5 becomes 2 and gives 24, while 3.5 in the next row becomes 4 and gives 48.
    QTest::newRow("a life of 2.5 years is 2") << qint64(5000) << 2.5 << qint64(24);
    QTest::newRow("a life of 3.5 years is 4") << qint64(5000) << 3.5 << qint64(48);
    // 200000 days are over 6600 months, and the cap of 50 x 12 = 600 has to hold for such long
    // spans too.
    QTest::newRow("past 100000 days") << qint64(200000) << 50.0 << qint64(600);
    // clang-format on
}

void tst_AssetRegister::depreciationMonths()
{
    QFETCH(qint64, days);
    QFETCH(double, life);
    QFETCH(qint64, months);
    QCOMPARE(DepreciationMonths(days, life), months);
}

// Runs ComputeAccumulated three times over the same cards: stopped by a missing life, stopped by a
// date in the future, then to the end. What an earlier run stored stays and is not computed again.
void tst_AssetRegister::accumulatedDepreciation()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    const QDate today = QDate::currentDate();
    // 45 days make one month, at 12000 / 5 / 12 = 200.
    const qint64 a =
        c.card(u"A"_s, {{u"DEGERI"_s, 12000.0}, {u"FATURATARIH"_s, today.addDays(-45)}});
    // Older than its life of 2 years: 24 months of 1000 / 2 / 12.
    const qint64 b = c.card(u"B"_s, {{u"OMRU"_s, 2}, {u"FATURATARIH"_s, today.addDays(-2000)}});
    // Already has an accumulated amount, so the run leaves it alone: the 5 stays and no monthly
    // amount is filled in.
    const qint64 set = c.card(u"C"_s, {{u"BRKAMORTISMAN"_s, 5.0}});
    // 20 days are not a full month, so both amounts stay at 0.
    const qint64 young = c.card(u"D"_s, {{u"FATURATARIH"_s, today.addDays(-20)}});
    // Without a life no share can be worked out. This card stops the whole run instead of being
    // passed over.
    c.card(u"E"_s, {{u"OMRU"_s, QVariant()}});
    // 400 days make 13 months. Its name puts it behind E, so it shows how far a stopped run got.
    const qint64 after = c.card(u"F"_s, {{u"FATURATARIH"_s, today.addDays(-400)}});
    // Lacks a life as well but belongs to branch 02. The last run can only succeed if cards of
    // other branches are not looked at.
    c.card(u"G"_s, {{u"AITOLDUGUSUBE"_s, u"02"_s}, {u"OMRU"_s, QVariant()}});
    try {
        ComputeAccumulated(today);
        QFAIL("the card without a life passed");
    } catch (const DbError &e) {
        QCOMPARE(e.message(),
                 u"E İsimli Demirbaşın Faydalanma Ömrü Girilmemiş.İşlem İptal Edildi.."_s);
    }
    // Reads the monthly and the accumulated amount as a pair; a null comes out as 0.
    const auto amounts = [&c](qint64 id) {
        return QPair<double, double>(
            c.value(u"SELECT AMORTISMAN FROM DEMKART WHERE DEMKARTID = ?"_s, {id}).toDouble(),
            c.value(u"SELECT BRKAMORTISMAN FROM DEMKART WHERE DEMKARTID = ?"_s, {id}).toDouble());
    };
    // Cards before the failing one keep what they were given: the exception does not take the
    // earlier updates back.
    QCOMPARE(amounts(a), qMakePair(200.0, 200.0));
    // 1000 / 24 = 41.666..., shown as 41.67 a month. The total comes from the unrounded share,
    // since 24 x 41.67 would be 1000.08, more than the card's value.
    QCOMPARE(amounts(b), qMakePair(41.67, 1000.0));
    QCOMPARE(amounts(set), qMakePair(0.0, 5.0));
    QCOMPARE(amounts(young), qMakePair(0.0, 0.0));
    // The run stopped at E: F, after it in code order, has nothing yet.
    QCOMPARE(amounts(after), qMakePair(0.0, 0.0));

    // The date is moved to tomorrow while the next statement supplies the life, so the run gets
    // past the first check and fails on the date.
    c.sdm.DB.exec(u"UPDATE DEMKART SET FATURATARIH = ? WHERE ADI = 'E'"_s,
                  {c.day(today.addDays(1))});
    c.sdm.DB.exec(u"UPDATE DEMKART SET OMRU = 5 WHERE ADI = 'E'"_s);
    try {
        ComputeAccumulated(today);
        QFAIL("a card put into service tomorrow passed");
    } catch (const DbError &e) {
        // Only the opening of the message is compared; its remainder is left open.
        QVERIFY(e.message().startsWith(
            u"E İsimli Demirbaşın Fatura Tarihi (Aktife Giriş Tarihi) Bugunkü"_s));
    }
    // Dated today the card is acceptable but has no full month yet, so it gets no amount and is
    // not in the count below.
    c.sdm.DB.exec(u"UPDATE DEMKART SET FATURATARIH = ? WHERE ADI = 'E'"_s, {c.day(today)});
    QCOMPARE(ComputeAccumulated(today), 1); // F; A and B now carry theirs
    // 13 months of 1000 / 5 / 12 = 16.666..., rounded once: 216.67, not 13 x 16.67.
    QCOMPARE(amounts(after), qMakePair(16.67, 216.67));
}

void tst_AssetRegister::cardCodesPast99990()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    // Asks afresh each time, so each call sees the cards added since the one before.
    const auto next = [] { return NextCardCode(1); };
    // With no card in the group the numbering starts at 10000. The barcode is the code without its
    // hyphen.
    QCOMPARE(next().code, u"DMR01-10000"_s);
    QCOMPARE(next().barcode, u"DMR0110000"_s);
    // The next number is the highest one in use plus 10.
    c.card(u"A"_s, {{u"EKKOD"_s, u"10000"_s}});
    QCOMPARE(next().extra, u"10010"_s);
    // 99990 + 10 = 100000: the number grows to six digits and neither wraps nor gets cut.
    c.card(u"B"_s, {{u"EKKOD"_s, u"99990"_s}});
    QCOMPARE(next().code, u"DMR01-100000"_s);
    c.card(u"C"_s, {{u"EKKOD"_s, u"100000"_s}});
    // A maximum over the text would give 100000 again.
    QCOMPARE(next().extra, u"100010"_s);
    // Each group counts for itself, so group 2 starts at 10000 although group 1 has passed 100000.
    QCOMPARE(NextCardCode(2).code, u"DMR02-10000"_s);
}

void tst_AssetRegister::quantityOperations_data()
{
    QTest::addColumn<DbKind>("kind");
    // Carried as an int and cast back in the test, so Operation needs no metatype declaration
    // here.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("setUp"); // SQL over the card (id 1) before the operation
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("refusal");    // empty: none
    QTest::addColumn<QStringList>("cards");  // "HTURU MIKTAR DEGERI KODU" in id order
    QTest::addColumn<QString>("outcomeRow"); // "table quantity" of the return or loss row
    const int transfer = int(Operation::Transfer), sale = int(Operation::Sale),
              ret = int(Operation::Return), loss = int(Operation::Loss);
    const QString yes = uR"({"box":"yes"})"_s;
    // Wraps a typed text in the JSON reply to an input box.
    const auto input = [](const char *text) {
        return uR"({"input":"%1"})"_s.arg(QLatin1String(text));
    };
    const QString done = uR"({"box":"ok","expect":"İşlem Başarıyla Tamamlandı..."})"_s;
    // The card as it was made, expected wherever the operation is refused, declined or cancelled.
    const QString whole = u"AKTIF 10 1000 DMR01-A"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "transfer of a sold card")) << k << transfer << u"UPDATE DEMKART SET HTURU='SATIS'"_s << QStringList() << u"Türü AKTIF olmayan bir kart Transfer edilemez..."_s << QStringList{u"SATIS 10 1000 DMR01-A"_s} << QString();
        // The card is still AKTIF, yet waiting for approval is refused with the same message as a
        // wrong type.
        QTest::newRow(qPrintable(e + "sale waiting for approval")) << k << sale << u"UPDATE DEMKART SET ONAYBEKLIYOR=1"_s << QStringList() << u"Türü AKTIF olmayan bir kart Satılamaz..."_s << QStringList{whole} << QString();
        // No replies are scripted in the rows up to here and the next one: these refusals come
        // before the first question.
        QTest::newRow(qPrintable(e + "return without a supplier")) << k << ret << u"UPDATE DEMKART SET SATICI=NULL"_s << QStringList() << u"Demirbaş kaydının iade edileceği SATICI bilgisini seçiniz..."_s << QStringList{whole} << QString();
        QTest::newRow(qPrintable(e + "loss without a location")) << k << loss << u"UPDATE DEMKART SET YERID=NULL"_s << QStringList() << u"Demirbaşın bulunduğu YER bilgisini Seçiniz..."_s << QStringList{whole} << QString();
        // A return looks at the card's type only after the yes, unlike transfer and sale, which
        // refuse before asking.
        QTest::newRow(qPrintable(e + "return refused after the question")) << k << ret << u"UPDATE DEMKART SET HTURU='ZAYII'"_s << QStringList{yes} << u"Türü Aktif olmayan veya Onay Bekleyen bir kartı IADE edemezsiniz..."_s << QStringList{u"ZAYII 10 1000 DMR01-A"_s} << QString();
        // Declining is no error: nothing is thrown and the card stays whole.
        QTest::newRow(qPrintable(e + "question declined")) << k << loss << QString() << QStringList{uR"({"box":"no"})"_s} << QString() << QStringList{whole} << QString();
        // A null input is the cancelled box, which ends as quietly as a declined question.
        QTest::newRow(qPrintable(e + "quantity box cancelled")) << k << sale << QString() << QStringList{yes, uR"({"input":null})"_s} << QString() << QStringList{whole} << QString();
        // The quantity has to be a whole number, so a decimal comma is refused as not numeric.
        QTest::newRow(qPrintable(e + "not a number")) << k << transfer << QString() << QStringList{yes, input("2,5")} << u"Lütfen Sayısal Değer Giriniz..."_s << QStringList{whole} << QString();
        // Zero is answered with a notice box and not with an exception, so the refusal column
        // stays empty.
        QTest::newRow(qPrintable(e + "zero")) << k << ret << QString() << QStringList{yes, input("0"), uR"({"box":"ok","expect":"Iade miktari sifir olamaz.."})"_s} << QString() << QStringList{whole} << QString();
        QTest::newRow(qPrintable(e + "more than the card")) << k << loss << QString() << QStringList{yes, input("11")} << u"Zayii edilecek miktar karttaki miktardan fazla olamaz.."_s << QStringList{whole} << QString();
        // The value is split in proportion: 1000 x 3 / 10 = 300 goes with the returned part and
        // 700 stays with the seven that remain active, under the same code.
        QTest::newRow(qPrintable(e + "return of 3 of 10")) << k << ret << QString() << QStringList{yes, input("3"), done} << QString() << QStringList{u"IADE 3 300 DMR01-A"_s, u"AKTIF 7 700 DMR01-A"_s} << u"DEMIADE 3"_s;
        // Taking the full quantity needs no split, so there is still one card.
        QTest::newRow(qPrintable(e + "loss of the whole card")) << k << loss << QString() << QStringList{yes, input("10"), done} << QString() << QStringList{u"ZAYII 10 1000 DMR01-A"_s} << u"DEMKAYIP 10"_s;
        // The card to be sold is only cut to size here. It stays AKTIF, and no closing notice
        // comes.
        QTest::newRow(qPrintable(e + "sale of 4 splits first")) << k << sale << QString() << QStringList{yes, input("4")} << QString() << QStringList{u"AKTIF 4 400 DMR01-A"_s, u"AKTIF 6 600 DMR01-A"_s} << QString();
        // The card's quantity is rounded before it is compared, so 10 passes as the whole of 9.5.
        // Nothing is split and the stored 9.5 is left as it is.
        QTest::newRow(qPrintable(e + "quantity 9.5 counts as 10")) << k << transfer << u"UPDATE DEMKART SET MIKTAR=9.5"_s << QStringList{yes, input("10")} << QString() << QStringList{u"AKTIF 9.5 1000 DMR01-A"_s} << QString();
        // clang-format on
    }
}

void tst_AssetRegister::quantityOperations()
{
    QFETCH(DbKind, kind);
    QFETCH(int, operation);
    QFETCH(QString, setUp);
    QFETCH(QStringList, replies);
    QFETCH(QString, refusal);
    QFETCH(QStringList, cards);
    QFETCH(QString, outcomeRow);
    AssetCompany c(kind);
    // Starts with a purchase mark and a mark for month 3, so that after a split it can be seen
    // which part keeps which.
    const qint64 id = c.card(u"A"_s, {{u"MIKTAR"_s, 10}, {u"MUH"_s, u"M"_s}, {u"MUH3"_s, u"M"_s}});
    if (!setUp.isEmpty())
        c.sdm.DB.exec(setUp);
    c.co.reply(replies);
    const auto op = Operation(operation);
    try {
        const qint64 q = AskQuantity(op, id);
        // A return and a loss are carried out in full, while transfer and sale only split the card
        // at this stage. A quantity of 0 or less means there is nothing to do.
        if (q > 0 && op == Operation::Return)
            ReturnCard(id, q);
        else if (q > 0 && op == Operation::Loss)
            LoseCard(id, q);
        else if (q > 0)
            SplitCard(id, q);
        // Reached when nothing was thrown, so a row that expects a refusal fails here.
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    } catch (const DbError &e) {
        QCOMPARE(e.message(), refusal);
    }
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QStringList found;
    // In id order the original card, which is the part acted on, comes first and the split-off
    // remainder second, since it is inserted later.
    QSqlQuery q = c.sdm.DB.exec(
        u"SELECT HTURU, MIKTAR, DEGERI, KODU, MUH, MUH3 FROM DEMKART ORDER BY DEMKARTID"_s);
    int row = 0;
    while (q.next()) {
        found << u"%1 %2 %3 %4"_s.arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                      QString::number(q.value(2).toDouble()),
                                      q.value(3).toString());
        // The part acted on can be posted again; the split-off part keeps the purchase mark
        // and no month marks.
        if (cards.size() > 1) {
            QCOMPARE(q.value(4).toString(), row == 0 ? QString() : u"M"_s);
            QCOMPARE(q.value(5).toString(), row == 0 ? u"M"_s : QString());
        }
        ++row;
    }
    QCOMPARE(found, cards);
    if (!outcomeRow.isEmpty()) {
        const QStringList parts = outcomeRow.split(QLatin1Char(' '));
        // The two outcome tables name their branch column differently, so the table decides which
        // one to filter on.
        const QString branchColumn = parts[0] == "DEMIADE"_L1 ? u"IADESUBE"_s : u"KYPSUBESI"_s;
        QCOMPARE(c.value(u"SELECT MIKTAR FROM %1 WHERE DEMKARTID = ? AND %2 = '01'"_s.arg(
                             parts[0], branchColumn),
                         {id})
                     .toDouble(),
                 parts[1].toDouble());
    }
}

void tst_AssetRegister::transfers_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<double>("moved");
    // Positive means the row is older than the card's last transfer: 1 gives six days ago against
    // five, -1 gives four days ago.
    QTest::addColumn<int>("daysBeforeLast"); // the row's date against the card's last transfer
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("cards"); // "MIKTAR DEGERI BRKAMORTISMAN KODU YERID"
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "the whole card moves")) << k << 5.0 << -1 << true << QStringList{u"5 500 100 DMR01-10000 7"_s};
        // Two fifths move: 500 x 2 / 5 = 200 of the value and 100 x 2 / 5 = 40 of the
        // depreciation. The original keeps its code and location 1, the copy gets the next code
        // and location 7.
        QTest::newRow(qPrintable(e + "2 of 5: a copy with a new code")) << k << 2.0 << -1 << true << QStringList{u"3 300 60 DMR01-10000 1"_s, u"2 200 40 DMR01-10010 7"_s};
        // An outdated row is turned down by returning false, with no exception, and the card stays
        // untouched.
        QTest::newRow(qPrintable(e + "dated before the last transfer")) << k << 2.0 << 1 << false << QStringList{u"5 500 100 DMR01-10000 1"_s};
        // clang-format on
    }
}

void tst_AssetRegister::transfers()
{
    QFETCH(DbKind, kind);
    QFETCH(double, moved);
    QFETCH(int, daysBeforeLast);
    QFETCH(bool, kept);
    QFETCH(QStringList, cards);
    AssetCompany c(kind);
    const QDate today = QDate::currentDate();
    const qint64 id = c.card(u"A"_s, {{u"MIKTAR"_s, 5},
                                      {u"DEGERI"_s, 500.0},
                                      {u"BRKAMORTISMAN"_s, 100.0},
                                      {u"EKKOD"_s, u"10000"_s},
                                      {u"KODU"_s, u"DMR01-10000"_s},
                                      {u"SONTRANS"_s, today.addDays(-5)}});
    // The destination columns are all 7, which differs from the card's location 1, so a move is
    // visible in YERID.
    c.sdm.DB.exec(u"INSERT INTO DEMTRANS (TARIH,MIKTAR,DEMKARTID,SIRKETID2,DEPARTID2,YERID2,"
                  "ZIMMETLENEN2) VALUES (?,?,?,7,7,7,'Ayşe')"_s,
                  {c.day(today.addDays(-5 - daysBeforeLast)), moved, id});
    const qint64 row = c.value(u"SELECT MAX(DEMTRANSID) FROM DEMTRANS"_s).toLongLong();
    QCOMPARE(ApplyTransfer(row), kept);
    QStringList found;
    QSqlQuery q = c.sdm.DB.exec(u"SELECT MIKTAR, DEGERI, BRKAMORTISMAN, KODU, YERID, SONTRANS, "
                                "BARKODU FROM DEMKART ORDER BY DEMKARTID"_s);
    while (q.next()) {
        found << u"%1 %2 %3 %4 %5"_s.arg(
            QString::number(q.value(0).toDouble()), QString::number(q.value(1).toDouble()),
            QString::number(q.value(2).toDouble()), q.value(3).toString(), q.value(4).toString());
        // After a split both cards carry the row's date as their last transfer, the part that
        // stayed behind included.
        if (kept)
            QCOMPARE(SqlConnection::fromStored(q.value(5), ColumnType::Date).toDate(),
                     today.addDays(-5 - daysBeforeLast));
    }
    QCOMPARE(found, cards);
    // The copy's barcode has to follow its new code; the original's barcode would name two cards.
    if (cards.size() > 1)
        QCOMPARE(c.value(u"SELECT BARKODU FROM DEMKART WHERE DEMKARTID <> ?"_s, {id}).toString(),
                 u"DMR0110010"_s);
}

// Approves one waiting sale, checks what is copied from the sale row to the card, then tries to
// approve the same row again.
void tst_AssetRegister::saleApproval()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    const qint64 id = c.card(u"A"_s, {{u"MIKTAR"_s, 3}, {u"ONAYBEKLIYOR"_s, 1}});
    // A sale row not yet approved (ONAY 0), whose buyer, amount and invoice number differ from
    // anything on the card so that the copying can be checked.
    c.sdm.DB.exec(u"INSERT INTO DEMSTS (DEMKARTID,SATICIID,TUTAR,FATNO,SATANSUBE,ESKISUBESI,ONAY) "
                  "VALUES (?,2,750.5,'S-1','01','01',0)"_s,
                  {id});
    const qint64 sale = c.value(u"SELECT MAX(DEMSATISID) FROM DEMSTS"_s).toLongLong();
    // Approval asks first and reports at the end; both texts are pinned.
    c.co.reply({uR"({"box":"yes","expect":"stoklarinizdan düşecektir."})"_s,
                uR"({"box":"ok","expect":"Satış İşlemi Başarıyla Gerçekleşti."})"_s});
    ApproveSale(sale);
    QVERIFY(c.co.promptsClean());
    QSqlQuery q = c.sdm.DB.exec(u"SELECT HTURU, TRFDURUMU, SATTUTAR, SATFATNO, SATFIRMAID, "
                                "ONAYBEKLIYOR, SATTARIH FROM DEMKART WHERE DEMKARTID = ?"_s,
                                {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"SATIS"_s);
    QCOMPARE(q.value(1).toInt(), 5);
    QCOMPARE(q.value(2).toDouble(), 750.5);
    QCOMPARE(q.value(3).toString(), u"S-1"_s);
    QCOMPARE(q.value(4).toInt(), 2);
    // The card no longer waits for approval once it is sold.
    QCOMPARE(q.value(5).toInt(), 0);
    // The sale is dated on the day of the approval.
    QCOMPARE(SqlConnection::fromStored(q.value(6), ColumnType::Date).toDate(),
             QDate::currentDate());
    // This flag marks the row as done, and the second attempt below has to be refused with a
    // message saying so.
    QCOMPARE(c.value(u"SELECT ONAY FROM DEMSTS"_s).toInt(), 1);
    try {
        ApproveSale(sale);
        QFAIL("approved twice");
    } catch (const DbError &e) {
        QCOMPARE(e.message(),
                 u"Bu kayıt daha onceden onaylanmış.Ve satılmıştır.İşlem İptal Edildi."_s);
    }
}

// Expands to a main() that runs the slots of this class, so this file is built as a test program
// of its own.
QTEST_MAIN(tst_AssetRegister)
#include "tst_assetregister.moc"
