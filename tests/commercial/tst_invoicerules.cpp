// The invoice's rules on both engines: the save refusals in their order, the line fill-in
// from the stock card, the payment update, the credit check, the passes after a save
// (last purchase, plan row, waybill links, merge), matching and delete.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "locks/Locks.h"
#include "TestDb.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "invoice/InvoicePayments.h"
#include "invoice/InvoiceRules.h"

using namespace Qt::StringLiterals;

namespace {

// Gives each row as one string, its cells joined by "|", so a whole result can be compared with a
// QStringList. A NULL cell becomes empty text, which makes it look the same as an empty string: a
// card without a supplier and invoice number reads "2||".
QStringList rows(SqlConnection &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Numbers go through double and QString::number, so an integer 100 from one engine and
            // a floating 100.0 from the other both read "100". That format keeps six significant
            // digits, so 20.123457 would read "20.1235": compare finer values through scalar()
            // instead.
            cells << (v.isNull() ? QString()
                      : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ||
                              v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                          ? QString::number(v.toDouble())
                          : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Runs the statements in the order given. One that throws ends the list there, with the earlier
// ones already run.
void exec(SqlConnection &db, const QStringList &statements)
{
    for (const QString &s : statements)
        db.exec(s);
}

// A customer (1) with a limit and a discount, a supplier (2), two cards in group 20, one in
// dollars, the group's accounts, a dollar rate and an agreement for customer 1.
void commonFixture(SqlConnection &db)
{
    // The counterparties have the ids 101 and 102. Card 3 is in group 30, which gets no STOKGRUP
    // row, so it has no accounts to find. The prices, rates and percentages here are the source of
    // the figures the tests below expect, so changing one changes those results.
    exec(db,
         {u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,CGRUBU,FKODU,KLIMITI,STDIND) VALUES "
          "(101,'MÜŞTERİ','CARI','ALICI',0,500,10),(102,'TEDARİKÇİ','CARI','SATICI',3,0,0)"_s,
          u"INSERT INTO STOKGRUP (KODU,ADI,MUHNHESAPID,MUHSHESAPID) VALUES ('20','GIDA',150,600)"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,BIRIM2,KATSAYI2,SFIYAT1,SFIYAT3,"
          "SFIYAT3KDV,SATISKDV,ALISKDV,SALISFIYAT,BEKLALISFIYAT,SATISIND) VALUES "
          "(1,'A1','ÇAY','20','Adet','Koli',12,50,118,1,18,8,40.456,41,5),"
          "(2,'A2','KAHVE','20','Kg',NULL,0,10,10,0,18,8,7,7,0)"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV,SDOVIZ) VALUES "
          "(3,'A3','VİSKİ','30','Şişe',20.123457,18,'USD')"_s,
          u"INSERT INTO SFIYATIND (CARIID,SGRUP,TARIHB,TARIHS,INDY) VALUES "
          "(101,'20','2026-03-01','2026-03-31',7)"_s});
}

// Writes an invoice head alone, without lines. The invoice number is the id as text, so invoice 7
// has the number "7", and the open rest VPARA is the total less what is paid: 100 with 40 paid
// stores 60. The date is always 2026-03-10, which the agreement and last-purchase cases depend on.
qint64 insertInvoice(SqlConnection &db, qint64 fatId, qint64 cariId, const QString &kind, int tur,
                     double gtoplam, int durum = 0, double onakit = 0)
{
    db.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,VADE,TURADI,TUR,CARIID,GTOPLAM,ONAKIT,VPARA,"
            "DURUM,FIPTAL,SKODU) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,'A')"_s,
            {fatId, QString::number(fatId), QDate(2026, 3, 10), QDate(2026, 4, 10), kind, tur,
             cariId, gtoplam, onakit, gtoplam - onakit, durum});
    return fatId;
}

// Writes one account movement tied to an invoice by FATCOUNTER; a fatId of 0 leaves it free. The
// side decides what it pays: ALACAK pays a sale, BORC pays a purchase, and the opposite side
// counts as money given back.
void payment(SqlConnection &db, qint64 cariId, qint64 fatId, double borc, double alacak,
             int durum = 0)
{
    db.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ACIKLAMA,ISLTUR,BORC,ALACAK,FATCOUNTER,DURUM,"
            "SKODU) VALUES (?,?,'ÖDEME','KASA',?,?,?,?,'A')"_s,
            {cariId, QDate(2026, 3, 12), borc, alacak, fatId, durum});
}

// The statement that the test has the engine refuse (its start), none when empty.
QString g_refused;

} // namespace

// Each test that uses the database builds its own TestCompany for the engine in its data row, so
// fixed ids such as 7 or 101 can be used again from test to test. The one piece of state the tests
// share is g_refused, which has to be empty again when a test ends.
class tst_InvoiceRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registered once, before the first test, and applied to the statements of the connections
        // opened later. It does nothing until a test sets g_refused, and it throws the same
        // DbError type that the tests catch for a failed statement.
        SqlConnection::addStatementGuard(
            [](SqlConnection &, const QString &sql, const QVariantList &) {
                // The empty check comes first because every string starts with an empty one:
                // without it, all statements would be refused. The match is on the exact start of
                // the SQL, case included.
                if (!g_refused.isEmpty() && sql.startsWith(g_refused))
                    throw DbError(u"refused by the test"_s);
            });
    }
    void saveRefusalsInOrder_data();
    void saveRefusalsInOrder();
    void newInvoiceDate();
    void lineFillIn_data();
    void lineFillIn();
    void paymentUpdate_data();
    void paymentUpdate();
    // The inline data functions like this one take their rows from the shared helper, which
    // supplies the "kind" column that the test fetches, so the test runs once for each engine row.
    void creditCheck_data() { TestDb::addEngineRows(); }
    void creditCheck();
    void numberTaken_data() { TestDb::addEngineRows(); }
    void numberTaken();
    void lastPurchaseStopsAtALaterCard_data() { TestDb::addEngineRows(); }
    void lastPurchaseStopsAtALaterCard();
    void planWaybillsAndMerge_data() { TestDb::addEngineRows(); }
    void planWaybillsAndMerge();
    void matchingAndDetach_data() { TestDb::addEngineRows(); }
    void matchingAndDetach();
    void deleteReleasesEverything_data() { TestDb::addEngineRows(); }
    void deleteReleasesEverything();
    void deleteAndMergeWholeOrNothing_data();
    void deleteAndMergeWholeOrNothing();
    void linesWrittenWithTheirIdsThenATypedLine_data();
    void linesWrittenWithTheirIdsThenATypedLine();
};

// --------------------------------------------------------------------------- save refusals

void tst_InvoiceRules::saveRefusalsInOrder_data()
{
    // The values streamed into a row must follow the order and the exact types of these columns,
    // which is why the rows spell out qint64(1) and QVariant().
    QTest::addColumn<int>("durum");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<qint64>("cariId");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("tur");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    using namespace InvoiceRules;
    // onLock is the very lock date that the test passes in, so the rows using it check the
    // boundary itself; late lies after the period's end of 2026-12-31.
    const QDate ok(2026, 3, 10), onLock(2026, 1, 31), late(2027, 1, 2);
    const QVariant sign(-1);
    // clang-format off
    QTest::newRow("posted first")      << 1 << onLock << onLock << qint64(0) << QString() << QVariant() << kPostedInvoice << QString();
    // The typed date is valid here, so the refusal comes from the stored date alone: an invoice
    // already in the locked time cannot be moved out of it by typing a new date. No field is given
    // to focus.
    QTest::newRow("stored on lock")    << 0 << onLock << ok << qint64(1) << u"SATIŞ"_s << sign << kLockedStored << QString();
    // A date equal to the lock date is refused, not just earlier ones. 2026-01-31 is inside the
    // period, so the period check cannot be what stops it.
    QTest::newRow("typed on lock")     << 0 << QDate() << onLock << qint64(1) << u"SATIŞ"_s << sign << kLockedDate << u"TARIH"_s;
    QTest::newRow("outside period")    << 0 << ok << late << qint64(1) << u"SATIŞ"_s << sign << kOutsidePeriod << u"TARIH"_s;
    // A null stored date stands for an invoice not saved before, and it must not count as locked.
    QTest::newRow("no counterparty")   << 0 << QDate() << ok << qint64(0) << u"SATIŞ"_s << sign << kNoCounterparty << u"CARIID"_s;
    // A missing date has to get through the lock and period checks to reach its own message; it
    // must not be taken for a date before the lock.
    QTest::newRow("no date")           << 0 << QDate() << QDate() << qint64(1) << u"SATIŞ"_s << sign << kNoDate << u"TARIH"_s;
    QTest::newRow("no kind")           << 0 << QDate() << ok << qint64(1) << QString() << sign << kNoKind << u"TURADI"_s;
    // The kind has a name but no sign, so the save could not tell a sale from a purchase. Unlike
    // the missing kind above, this refusal names no field.
    QTest::newRow("kind without sign") << 0 << QDate() << ok << qint64(1) << u"XX"_s << QVariant() << kNoKindSign << QString();
    QTest::newRow("passes")            << 0 << ok << ok << qint64(1) << u"SATIŞ"_s << sign << QString() << QString();
    // clang-format on
}

void tst_InvoiceRules::saveRefusalsInOrder()
{
    QFETCH(int, durum);
    QFETCH(QDate, stored);
    QFETCH(QDate, tarih);
    QFETCH(qint64, cariId);
    QFETCH(QString, kind);
    QFETCH(QVariant, tur);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The first argument is filled by position, so the values must keep the order of the input's
    // members. The three dates are the lock date, the period's start and its end.
    const InvoiceRules::Refusal r =
        InvoiceRules::CheckBeforeSave({durum, stored, tarih, cariId, kind, tur}, QDate(2026, 1, 31),
                                      QDate(2026, 1, 1), QDate(2026, 12, 31));
    QCOMPARE(r.message, message);
    QCOMPARE(r.focusField, focus);
    // The flag has to agree with the texts: it is set whenever a message or a focus field is given
    // and clear when both are empty.
    QCOMPARE(r.refused, !(message.isEmpty() && focus.isEmpty()));
}

// The proposed day is clamped to the period. 5 March 2026 lies inside and stays, 1 August 2026
// falls back to the end, 30 June 2026, and 1 August 2025 moves up to the start, 1 January 2026.
void tst_InvoiceRules::newInvoiceDate()
{
    const QDate from(2026, 1, 1), to(2026, 6, 30);
    QCOMPARE(InvoiceRules::NewInvoiceDate(QDate(2026, 3, 5), from, to), QDate(2026, 3, 5));
    QCOMPARE(InvoiceRules::NewInvoiceDate(QDate(2026, 8, 1), from, to), to);
    QCOMPARE(InvoiceRules::NewInvoiceDate(QDate(2025, 8, 1), from, to), from);
}

// --------------------------------------------------------------------------- line fill-in

void tst_InvoiceRules::lineFillIn_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<double>("sign");
    QTest::addColumn<QString>("turAdi");
    QTest::addColumn<qint64>("cariId");
    QTest::addColumn<qint64>("stokId");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("kdv");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("discount"); // -1: not set
    // A null account means that the card's group has none.
    QTest::addColumn<QVariant>("account");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        // March lies inside customer 101's agreement (1 to 31 March 2026) and May outside it. The
        // purchase row below takes the card's last purchase price, 40.456 rounded to 40.46, the
        // purchase rate 8 and the group's purchase account 150, and sets no discount.
        const QDate march(2026, 3, 10), may(2026, 5, 10);
        // Starts a row with the engine already streamed in, so each row below goes on with the
        // sign.
        const auto row = [&](const char *tag) -> QTestData & {
            return QTest::newRow(qPrintable(e + QLatin1String(tag))) << k;
        };
        // clang-format off
        row("purchase: last price to 2 decimals") << 1.0 << u"ALIŞ"_s << qint64(102) << qint64(1) << may << 8.0 << 40.46 << -1.0 << QVariant(150);
        // The agreement's 7 percent for group 20 takes the place of the card's own 5; the two are
        // not added. Price level 1 gives 50, and the account is the group's sales account, 600.
        row("sale: first price, agreement")       << -1.0 << u"SATIŞ"_s << qint64(101) << qint64(1) << march << 18.0 << 50.0 << 7.0 << QVariant(600);
        // The same sale after the agreement has ended: the card's own 5 percent applies again.
        row("sale: card discount off agreement")  << -1.0 << u"SATIŞ"_s << qint64(101) << qint64(1) << may << 18.0 << 50.0 << 5.0 << QVariant(600);
        // Counterparty 102 has FKODU 3, so SFIYAT3 is used. That price is marked as containing
        // VAT, and an ordinary sale wants it net: 118 / 1.18 = 100.
        row("sale: level 3 with VAT inside")      << -1.0 << u"SATIŞ"_s << qint64(102) << qint64(1) << may << 18.0 << 100.0 << 5.0 << QVariant(600);
        // Retail prices include VAT, so the same 118 is taken as it stands.
        row("retail: price with VAT kept")        << -1.0 << u"PERAKENDE"_s << qint64(102) << qint64(1) << may << 18.0 << 118.0 << 5.0 << QVariant(600);
        // The opposite case: a first price without VAT is raised for retail, 10 x 1.18 = 11.8. The
        // discount expected is a set 0, which differs from the -1 of a discount not set.
        row("retail: net price grossed up")       << -1.0 << u"PERAKENDE"_s << qint64(101) << qint64(2) << may << 18.0 << 11.8 << 0.0 << QVariant(600);
        // 20.123457 x 1.5 = 30.1851855, which rounds to 30.18519 at five decimals; rounding to
        // two, as for the purchase price, would give 30.19.
        row("sale: dollars at 1.5, 5 decimals")   << -1.0 << u"SATIŞ"_s << qint64(101) << qint64(3) << may << 18.0 << 30.18519 << 0.0 << QVariant();
        // clang-format on
    }
}

void tst_InvoiceRules::lineFillIn()
{
    QFETCH(DbKind, kind);
    QFETCH(double, sign);
    QFETCH(QString, turAdi);
    QFETCH(qint64, cariId);
    QFETCH(qint64, stokId);
    QFETCH(QDate, day);
    QFETCH(double, kdv);
    QFETCH(double, price);
    QFETCH(double, discount);
    QFETCH(QVariant, account);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    InvoiceRules::LineContext c;
    c.sign = sign;
    c.turAdi = turAdi;
    c.cariId = cariId;
    c.tarih = day;
    // The rate is handed in as a function, so the test fixes it at 1.5 for USD and 1 for any other
    // code, whatever the day, and needs no stored rates.
    c.rate = [](const QString &code, const QDate &) { return code == "USD"_L1 ? 1.5 : 1.0; };
    // The result is optional, so it must be checked before the fields are read.
    const auto fill = InvoiceRules::FillLineFromStock(sdm.DB, stokId, c);
    QVERIFY(fill);
    QCOMPARE(fill->kdv, kdv);
    QCOMPARE(fill->bFiyat, price);
    // A discount that was not set turns into -1 here, the mark used in the data rows, which keeps
    // it apart from a real 0.
    QCOMPARE(fill->satirInd.value_or(-1), discount);
    // Both sides go through toLongLong, so a null account and an account of 0 are equal in this
    // comparison.
    QCOMPARE(fill->hesapId.toLongLong(), account.toLongLong());
    // No card has the id 99: an unknown card gives no result rather than an empty line.
    QVERIFY(!InvoiceRules::FillLineFromStock(sdm.DB, 99, c));
    // Card 1 is the one with a second unit: 12 "Adet" to a "Koli". The filled-in line offers both
    // and starts with the base unit.
    if (stokId == 1) {
        QCOMPARE(fill->units, (QStringList{u"Adet"_s, u"Koli"_s}));
        QCOMPARE(fill->birim, u"Adet"_s);
        // 2 "Koli" of 12 are 24 in the base unit; a unit the card lacks gives nothing.
        QCOMPARE(InvoiceRules::QuantityInBaseUnit(sdm.DB, 1, u"Koli"_s, 2).value_or(-1), 24.0);
        QCOMPARE(InvoiceRules::QuantityInBaseUnit(sdm.DB, 1, u"Adet"_s, 2).value_or(-1), 2.0);
        QVERIFY(!InvoiceRules::QuantityInBaseUnit(sdm.DB, 1, u"Kasa"_s, 2));
    }
}

// --------------------------------------------------------------------------- payments

void tst_InvoiceRules::paymentUpdate_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("tur");
    QTest::addColumn<double>("gtoplam");
    QTest::addColumn<double>("storedPaid");
    QTest::addColumn<int>("durum");
    QTest::addColumn<QList<double>>("payments"); // pairs of BORC, ALACAK
    QTest::addColumn<bool>("changed");
    QTest::addColumn<double>("onakit");
    QTest::addColumn<double>("vpara");
    QTest::addColumn<bool>("paid");
    using L = QList<double>;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        const auto row = [&](const char *tag) -> QTestData & {
            return QTest::newRow(qPrintable(e + QLatin1String(tag))) << k;
        };
        // clang-format off
        row("sale paid in two")       << -1 << 100.0 << 0.0 << 0 << L{0, 60, 0, 40} << true << 100.0 << 0.0 << true;
        // Money given back lowers the paid sum: 60 - 10 = 50, leaving 50 open.
        row("sale with a refund")     << -1 << 100.0 << 0.0 << 0 << L{0, 60, 10, 0} << true << 50.0 << 50.0 << false;
        // The rest may go below zero, 100 - 105 = -5, and the invoice still counts as paid.
        row("overpaid")               << -1 << 100.0 << 0.0 << 0 << L{0, 105} << true << 105.0 << -5.0 << true;
        // For a purchase the sides change places: the BORC of 80 is the payment.
        row("purchase paid")          << 1 << 80.0 << 0.0 << 0 << L{80, 0} << true << 80.0 << 0.0 << true;
        // The movements add up to the 100 already stored, so Update reports no change and leaves
        // the rest and the paid mark as they were, although the total is now 150. The expected
        // rest of 0 is the value the test stores below, not a computed one.
        row("only the total changed") << -1 << 150.0 << 100.0 << 0 << L{0, 100} << false << 100.0 << 0.0 << false;
        // With DURUM 1 the amounts go straight to the table: 30 paid and 70 open are there before
        // the head is saved.
        row("posted: written at once")<< -1 << 100.0 << 0.0 << 1 << L{0, 30} << true << 30.0 << 70.0 << false;
        // clang-format on
    }
}

void tst_InvoiceRules::paymentUpdate()
{
    QFETCH(DbKind, kind);
    QFETCH(int, tur);
    QFETCH(double, gtoplam);
    QFETCH(double, storedPaid);
    QFETCH(int, durum);
    QFETCH(QList<double>, payments);
    QFETCH(bool, changed);
    QFETCH(double, onakit);
    QFETCH(double, vpara);
    QFETCH(bool, paid);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    // The stored rest of an unchanged sum is 0: a changed total leaves it alone.
    insertInvoice(sdm.DB, 7, 101, tur == 1 ? u"ALIŞ"_s : u"SATIŞ"_s, tur, gtoplam, durum,
                  storedPaid);
    // insertInvoice stored the total less the paid sum here. Setting it to 0 lets the checks tell
    // a rest that Update worked out from one it did not touch.
    sdm.DB.exec(u"UPDATE FATURA SET VPARA=0 WHERE FATID=7"_s);
    // Takes the list two values at a time, BORC then ALACAK, and writes a movement for each pair.
    for (int i = 0; i + 1 < payments.size(); i += 2)
        payment(sdm.DB, 101, 7, payments[i], payments[i + 1]);
    payment(sdm.DB, 101, 8, 0, 999); // another invoice's payment
    TDDSet head(nullptr, u"head"_s);
    head.eTableName = u"FATURA"_s;
    head.eFilter = u"FATID=7"_s;
    head.Open();
    QCOMPARE(InvoicePayments::Update(sdm.DB, head), changed);
    QCOMPARE(head.FieldByName(u"ONAKIT"_s).AsFloat(), onakit);
    QCOMPARE(head.FieldByName(u"VPARA"_s).AsFloat(), vpara);
    QCOMPARE(head.FieldByName(u"ODENDI"_s).AsBoolean(), paid);
    // The closing date goes with the paid mark: set when the invoice is paid, null when it is not.
    QCOMPARE(!head.FieldByName(u"KAPAMATARIH"_s).IsNull(), paid);
    // A posted invoice has its amounts in the database already; another only with its save.
    const QStringList stored = rows(sdm.DB, u"SELECT ONAKIT,VPARA FROM FATURA WHERE FATID=7"_s);
    // Read from the table, not from the dataset. With DURUM 0 it still shows the old paid sum and
    // the rest of 0, because the new figures are so far held by the open head alone.
    QCOMPARE(stored, QStringList{durum > 0 ? u"%1|%2"_s.arg(onakit).arg(vpara)
                                           : u"%1|0"_s.arg(storedPaid)});
    if (!changed)
        return;
    // Detaching every payment makes it unpaid again.
    head.Post();
    head.ApplyUpdates();
    // A FATCOUNTER of 0 is how a movement is freed. Update then finds a paid sum of 0 against the
    // stored one, so it must report a change, clear the closing date and put the whole total back
    // as the rest.
    sdm.DB.exec(u"UPDATE CARIISL SET FATCOUNTER=0 WHERE FATCOUNTER=7"_s);
    QVERIFY(InvoicePayments::Update(sdm.DB, head));
    QCOMPARE(head.FieldByName(u"ODENDI"_s).AsBoolean(), false);
    QVERIFY(head.FieldByName(u"KAPAMATARIH"_s).IsNull());
    QCOMPARE(head.FieldByName(u"VPARA"_s).AsFloat(), gtoplam);
}

// --------------------------------------------------------------------------- credit

void tst_InvoiceRules::creditCheck()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    // Customer 101: limit 500; a typed movement of 350 and a saved sale of 100 make 450.
    sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,SKODU) VALUES "
                "(101,'2026-02-01','VIRMAN',350,0,'A')"_s);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 100);
    // A new invoice of 100 goes over 500.
    InvoiceRules::Credit c = InvoiceRules::CheckCredit(sdm.DB, 101, 8, 100);
    QCOMPARE(c.limit, 500.0);
    // The balance leaves the new total out; the check adds it: 450 + 100 = 550 is over 500.
    QCOMPARE(c.balance, 450.0);
    QVERIFY(c.exceeded);
    // 450 + 50 reaches the limit exactly, which is still allowed.
    QVERIFY(!InvoiceRules::CheckCredit(sdm.DB, 101, 8, 50).exceeded);
    // The saved invoice edited to 150 counts once: 350 + 150.
    c = InvoiceRules::CheckCredit(sdm.DB, 101, 7, 150);
    // Invoice 7's own stored 100 is left out of the balance because the id passed in is its own;
    // counted too, 450 + 150 would wrongly be refused.
    QCOMPARE(c.balance, 350.0);
    QVERIFY(!c.exceeded);
    // One hundredth past the limit is enough: 350 + 150.01 = 500.01.
    QVERIFY(InvoiceRules::CheckCredit(sdm.DB, 101, 7, 150.01).exceeded);
    // A counterparty without a limit is over it with any positive total.
    QVERIFY(InvoiceRules::CheckCredit(sdm.DB, 102, 9, 0.01).exceeded);
    QCOMPARE(InvoiceRules::StandardDiscount(sdm.DB, 101), 10.0);
    // The save's single read: the invoice's payments and the standard discount, with the
    // credit figures (the payment is in the balance too) only when the check asks for them.
    payment(sdm.DB, 101, 7, 0, 40);
    for (const bool withCredit : {true, false}) {
        const InvoiceRules::SaveReads r = InvoiceRules::ReadForSave(sdm.DB, 101, 7, withCredit);
        // The two sums come back apart, and PaidOf nets them by the sign: for a sale, ALACAK 40
        // less BORC 0.
        QCOMPARE(InvoicePayments::PaidOf(r.paidBorc, r.paidAlacak, -1), 40.0);
        QCOMPARE(r.standardDiscount, 10.0);
        QCOMPARE(r.limit, withCredit ? 500.0 : 0.0);
        // 350 - 40 = 310, again without invoice 7 itself. When the credit part is not asked for,
        // limit and balance stay 0, so they must not be used for a credit decision.
        QCOMPARE(r.balance, withCredit ? 310.0 : 0.0);
    }
}

// Another invoice of the number takes it; on a purchase only another of the same supplier.
void tst_InvoiceRules::numberTaken()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 100); // number "7"
    insertInvoice(sdm.DB, 8, 102, u"ALIŞ"_s, 1, 100);   // number "8"
    // The cases in order: a sale meets number 7 even under another counterparty; an invoice does
    // not clash with itself; "77" is no match for "7"; a purchase clashes with its supplier's "8",
    // but not with another supplier's, nor with itself; a new sale (id 0) clashes with a
    // purchase's "8"; and supplier 102 may use "7", held by customer 101.
    const struct
    {
        qint64 fatId, cariId;
        double tur;
        const char *number;
        bool taken;
    } cases[] = {
        {9, 102, -1, "7", true}, {7, 101, -1, "7", false}, {9, 101, -1, "77", false},
        {9, 102, 1, "8", true},  {9, 101, 1, "8", false},  {8, 102, 1, "8", false},
        {0, 101, -1, "8", true}, {9, 102, 1, "7", false},
    };
    // The failure text names the case, since all of them run within one test row.
    for (const auto &c : cases)
        QVERIFY2(
            InvoiceRules::InvoiceNumberTaken(sdm.DB, c.fatId, c.cariId, c.tur,
                                             QLatin1String(c.number)) == c.taken,
            qPrintable(
                u"invoice %1 of %2, kind %3, number %4"_s.arg(c.fatId).arg(c.cariId).arg(c.tur).arg(
                    QLatin1String(c.number))));
}

// --------------------------------------------------------------------------- after the save

void tst_InvoiceRules::lastPurchaseStopsAtALaterCard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    // Card 2 was last bought on 2026-04-01: the pass stops at its line, card 3 stays too.
    sdm.DB.exec(u"UPDATE STOK SET SFATTARIHI='2026-04-01 00:00:00' WHERE STOKID=2"_s);
    // The invoice is dated 2026-03-10, earlier than card 2's last purchase on 2026-04-01, and that
    // is what makes the pass stop.
    insertInvoice(sdm.DB, 7, 102, u"ALIŞ"_s, 1, 0);
    sdm.DB.exec(u"UPDATE FATURA SET INDORAN1=10, EKORAN2=5 WHERE FATID=7"_s);
    // The lines go in by card order, 1, 2, 3. Card 3 has no later purchase of its own, so its
    // staying empty shows that the pass ends at card 2 instead of skipping it.
    exec(sdm.DB, {u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,SATIRIND) VALUES "
                  "(7,1,1,100,20)"_s,
                  u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT) VALUES (7,2,1,9),(7,3,1,9)"_s});
    try {
        InvoiceRules::UpdateStockLastPurchase(sdm.DB, 7, {});
    } catch (const DbError &e) {
        // Reports the failing statement together with the message, which an exception leaving the
        // test would not show.
        QFAIL(qPrintable(e.message() + e.statement()));
    }
    // 100 x 0.8 x 0.9 x 1.05
    QCOMPARE(sdm.DB.scalar(u"SELECT SALISFIYAT FROM STOK WHERE STOKID=1"_s).toDouble(), 75.6);
    // Card 1 takes the supplier's id and the invoice number; the other two keep both empty.
    QCOMPARE(rows(sdm.DB, u"SELECT STOKID,SSATICI,SFATURANO FROM STOK ORDER BY STOKID"_s),
             (QStringList{u"1|102|7"_s, u"2||"_s, u"3||"_s}));
    // A sale changes no card.
    insertInvoice(sdm.DB, 8, 101, u"SATIŞ"_s, -1, 0);
    sdm.DB.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT) VALUES (8,3,1,9)"_s);
    InvoiceRules::UpdateStockLastPurchase(sdm.DB, 8, {});
    QCOMPARE(sdm.DB.scalar(u"SELECT SALISFIYAT FROM STOK WHERE STOKID=3"_s).toDouble(), 0.0);
}

void tst_InvoiceRules::planWaybillsAndMerge()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 102, u"ALIŞ"_s, 1, 118);
    insertInvoice(sdm.DB, 8, 101, u"SATIŞ"_s, -1, 50);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 7, u"A"_s);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 8, u"A"_s);
    sdm.DB.exec(u"UPDATE FATURA SET GTOPLAM=120 WHERE FATID=7"_s);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 7, u"A"_s); // written again, not doubled
    // A purchase is owed, so its total stands in ALACAK and DALACAK; a sale's stands in BORC.
    // Invoice 7 has one row with the new 120 and not the 118 of the first call. The brackets are
    // there because PLAN is a reserved word in T-SQL.
    QCOMPARE(rows(sdm.DB, u"SELECT FATID,KKODU,BORC,ALACAK,DALACAK,ENO,CARIID,SKODU FROM [PLAN] "
                          "ORDER BY FATID"_s),
             (QStringList{u"7|ALIŞ|0|120|120|7|102|A"_s, u"8|SATIŞ|50|0|0|8|101|A"_s}));

    // Lines imported from waybills 31 and 32 link them at the save.
    exec(sdm.DB, {u"INSERT INTO IRSALIYE (IRSCOUNTER,FATCOUNTER) VALUES (31,0),(32,0),(33,0)"_s,
                  u"INSERT INTO FATISL (FATID,STOKID,ADET,FADET,BFIYAT,KDV,FBIRIM,IRSCOUNTERILK,"
                  "ACIKLAMA) VALUES (7,1,2,2,5,8,'Adet',31,'a'),(7,1,3,3,5,8,'Adet',32,'b'),"
                  "(7,2,1,1,5,8,'Kg',NULL,'c')"_s});
    InvoiceRules::LinkWaybills(sdm.DB, 7);
    // No line names waybill 33, so it stays unlinked.
    QCOMPARE(rows(sdm.DB, u"SELECT IRSCOUNTER,FATCOUNTER FROM IRSALIYE ORDER BY IRSCOUNTER"_s),
             (QStringList{u"31|7"_s, u"32|7"_s, u"33|0"_s}));

    // 2 x 5 and 3 x 5 of card 1 become one line of 5 x 5; card 2 stays alone.
    InvoiceRules::MergeEqualInvoiceLines(sdm.DB, 7);
    // The quantities add up, 2 + 3 = 5, in both ADET and FADET, while the unit price stays 5. The
    // description and the waybill come out as the second line's, "b" and 32. SGRUPLA, the merge's
    // working mark, is back at 0 for every line.
    QCOMPARE(rows(sdm.DB, u"SELECT STOKID,ADET,FADET,BFIYAT,ACIKLAMA,IRSCOUNTER,SGRUPLA FROM "
                          "FATISL WHERE FATID=7 ORDER BY STOKID"_s),
             (QStringList{u"1|5|5|5|b|32|0"_s, u"2|1|1|5|c||0"_s}));
    // The merged line keeps waybill 32 alone: saved again, the invoice lets 31 go.
    InvoiceRules::LinkWaybills(sdm.DB, 7);
    // Linking therefore works both ways: it ties the waybills the lines name and frees those tied
    // to the invoice that no line names any more.
    QCOMPARE(rows(sdm.DB, u"SELECT IRSCOUNTER,FATCOUNTER FROM IRSALIYE ORDER BY IRSCOUNTER"_s),
             (QStringList{u"31|0"_s, u"32|7"_s, u"33|0"_s}));
}

// --------------------------------------------------------------------------- matching

void tst_InvoiceRules::matchingAndDetach()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 100);
    payment(sdm.DB, 101, 0, 0, 40); // free, on the paying side of a sale
    payment(sdm.DB, 101, 9, 0, 25); // linked to another invoice
    payment(sdm.DB, 101, 0, 30, 0); // the other side
    sdm.DB.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,TOPLAM,FATCOUNTER,SKODU) "
                "VALUES (5,'GIRIS','2026-03-11',101,20,0,'A')"_s);
    // MatchingCondition returns only the text of a WHERE clause, so the test puts it into a query
    // of its own. The amounts all differ, which lets ALACAK identify the movements.
    const auto listed = [&](bool withLinked) {
        return rows(sdm.DB, u"SELECT ALACAK FROM CARIISLEM WHERE "_s +
                                InvoicePayments::MatchingCondition(101, -1, withLinked) +
                                u" ORDER BY ALACAK"_s);
    };
    const QStringList free = listed(false);
    // Tests for single amounts instead of the exact list, so other rows, such as one for the slip,
    // may appear as well.
    QVERIFY2(free.contains(u"40"_s) && !free.contains(u"25"_s) && !free.contains(u"30"_s),
             qPrintable(free.join(u","_s)));
    QVERIFY(listed(true).contains(u"25"_s));
    // Link the movement of 40 and the slip; detach the slip again.
    const qint64 movement =
        sdm.DB.scalar(u"SELECT CARIISLID FROM CARIISL WHERE ALACAK=40"_s).toLongLong();
    // The last two arguments are a movement and a slip; the one not meant is passed as 0.
    InvoicePayments::Link(sdm.DB, 7, movement, 0);
    InvoicePayments::Link(sdm.DB, 7, 0, 5);
    const double withSlip = InvoicePayments::PaymentSum(sdm.DB, 7, 101, -1);
    // Both sums are accepted: 40 for the movement alone, or 60 when the slip's 20 is counted too.
    // After the slip is detached the sum must be exactly 40.
    QVERIFY2(withSlip == 60 || withSlip == 40, qPrintable(QString::number(withSlip)));
    InvoicePayments::Detach(sdm.DB, 0, 5);
    QCOMPARE(InvoicePayments::PaymentSum(sdm.DB, 7, 101, -1), 40.0);
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM CEKBORDRO WHERE CEKBORDROID=5"_s).toInt(), 0);
    // A payment on or before the lock date, or posted, is not deleted.
    const QDate lock(2026, 3, 12);
    // The lock date itself is still locked. One day later the payment is held back only by being
    // posted, and with neither reason the answer is an empty text.
    QCOMPARE(InvoicePayments::DeleteRefusal(QDate(2026, 3, 12), lock, 0),
             InvoicePayments::kLockedPayment);
    QCOMPARE(InvoicePayments::DeleteRefusal(QDate(2026, 3, 13), lock, 1),
             InvoicePayments::kPostedPayment);
    QCOMPARE(InvoicePayments::DeleteRefusal(QDate(2026, 3, 13), lock, 0), QString());
    InvoicePayments::DeletePayment(sdm.DB, movement);
    QCOMPARE(InvoicePayments::PaymentSum(sdm.DB, 7, 101, -1), 0.0);
}

// --------------------------------------------------------------------------- delete

void tst_InvoiceRules::deleteReleasesEverything()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 100);
    insertInvoice(sdm.DB, 8, 101, u"SATIŞ"_s, -1, 10);
    // Invoice 7 gets something of each kind tied to it: lines, a waybill, a slip, a payment and a
    // plan row. Invoice 8 is there to show that the delete touches no other invoice.
    exec(sdm.DB, {u"INSERT INTO FATISL (FATID,STOKID,ADET,IRSCOUNTER) VALUES (7,1,1,31),"
                  "(7,2,1,0),(8,2,1,0)"_s,
                  u"INSERT INTO IRSALIYE (IRSCOUNTER,FATCOUNTER) VALUES (31,7)"_s,
                  u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,FATCOUNTER,SKODU) VALUES "
                  "(5,'GIRIS','2026-03-11',101,7,'A')"_s});
    payment(sdm.DB, 101, 7, 0, 40);
    payment(sdm.DB, 101, 8, 0, 5);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 7, u"A"_s);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 8, u"A"_s);
    InvoiceRules::DeleteInvoice(sdm.DB, 7);
    QCOMPARE(rows(sdm.DB, u"SELECT FATID FROM FATURA"_s), QStringList{u"8"_s});
    QCOMPARE(rows(sdm.DB, u"SELECT FATID FROM FATISL"_s), QStringList{u"8"_s});
    QCOMPARE(rows(sdm.DB, u"SELECT FATID FROM [PLAN]"_s), QStringList{u"8"_s});
    // Ordered by amount, the 5 of invoice 8 comes first and keeps its link. The 40 is still there
    // but freed: deleting an invoice does not delete its payments, slips or waybills.
    QCOMPARE(rows(sdm.DB, u"SELECT FATCOUNTER FROM CARIISL ORDER BY ALACAK"_s),
             (QStringList{u"8"_s, u"0"_s}));
    QCOMPARE(rows(sdm.DB, u"SELECT FATCOUNTER FROM CEKBORDRO"_s), QStringList{u"0"_s});
    QCOMPARE(rows(sdm.DB, u"SELECT FATCOUNTER FROM IRSALIYE"_s), QStringList{u"0"_s});
}

void tst_InvoiceRules::deleteAndMergeWholeOrNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("merge");
    // Compared with the start of the SQL that the rules send, so rewording one of those statements
    // means changing the text here as well.
    QTest::addColumn<QString>("refused"); // the statement that fails
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        // clang-format off
        QTest::newRow(qPrintable(e + u"delete, head refused"_s))   << k << false << u"DELETE FROM FATURA"_s;
        QTest::newRow(qPrintable(e + u"delete, lines refused"_s))  << k << false << u"DELETE FROM FATISL"_s;
        QTest::newRow(qPrintable(e + u"merge, delete refused"_s))  << k << true << u"DELETE FROM FATISL"_s;
        // By this step the merged lines are written and the old ones deleted, so the failure has
        // to undo both.
        QTest::newRow(qPrintable(e + u"merge, last step refused"_s)) << k << true << u"UPDATE FATISL SET SGRUPLA=0"_s;
        // clang-format on
    }
}

// A delete or a merge that fails on a later statement leaves the invoice as it was: no
// doubled or orphaned lines, its payments, waybill and plan row still linked.
void tst_InvoiceRules::deleteAndMergeWholeOrNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, merge);
    QFETCH(QString, refused);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 100);
    // Both lines have the same card, price and waybill, so the merge has real work to do: 2 and 3
    // would become 5.
    exec(sdm.DB, {u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,IRSCOUNTER) VALUES "
                  "(7,1,2,5,31),(7,1,3,5,31)"_s,
                  u"INSERT INTO IRSALIYE (IRSCOUNTER,FATCOUNTER) VALUES (31,7)"_s});
    payment(sdm.DB, 101, 7, 0, 40);
    InvoiceRules::AddInvoiceToPlan(sdm.DB, 7, u"A"_s);
    // One list of everything a delete or merge may change. The lines are ordered by quantity so
    // that two readings can be compared directly.
    const auto state = [&] {
        return rows(sdm.DB, u"SELECT FATID,STOKID,ADET,SGRUPLA FROM FATISL ORDER BY ADET"_s) +
               rows(sdm.DB, u"SELECT FATID FROM FATURA"_s) +
               rows(sdm.DB, u"SELECT FATID FROM [PLAN]"_s) +
               rows(sdm.DB, u"SELECT FATCOUNTER FROM CARIISL"_s) +
               rows(sdm.DB, u"SELECT FATCOUNTER FROM IRSALIYE"_s);
    };
    const QStringList before = state();
    // Set after the fixture and the first reading, so that neither can be refused. The later
    // reading uses SELECT statements, which none of the refused texts match.
    g_refused = refused;
    // A failed check returns from the test at once, so the clearing is left to a destructor.
    // Otherwise the refusal would carry over and break the tests that follow.
    struct Clear
    {
        ~Clear() { g_refused.clear(); }
    } clear;
    // Either call must throw. If the guard's text matched no statement, the call would succeed and
    // the test would fail here.
    if (merge)
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceRules::MergeEqualInvoiceLines(sdm.DB, 7));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceRules::DeleteInvoice(sdm.DB, 7));
    QCOMPARE(state(), before);
}

void tst_InvoiceRules::linesWrittenWithTheirIdsThenATypedLine_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("writer"); // writes lines of invoice 7 with ids up to 40
    const QString lines = u"INSERT INTO FATISL (FATISLID,FATID,STOKID,ADET,BFIYAT,KDV) "_s;
    // Each writer leaves 40 as the highest id. The import has 40 in the middle, before 12, so
    // going by the last id written would give 13, which is free but not the one expected. The copy
    // adds 39 to id 1 of invoice 8's line and gets 40 as well.
    const struct
    {
        const char *name;
        QString sql;
    } writers[] = {
        // An import: many lines of one statement, with their ids.
        {"import", lines + u"VALUES (3,7,1,1,50,18),(40,7,2,2,10,8),(12,7,1,3,50,18)"_s},
        // A copy of another invoice's lines, ids moved past the old ones.
        {"copy",
         lines + u"SELECT FATISLID+39,7,STOKID,ADET,BFIYAT,KDV FROM FATISL WHERE FATID=8"_s},
        // A row seeded alone.
        {"seeded row", lines + u"VALUES (40,7,2,1,10,8)"_s}};
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &w : writers)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(w.name)))
                << k << w.sql;
}

// Lines written with their own ids leave room for the next typed line, which takes its id
// from the table, and for the program's own writers of lines without ids.
void tst_InvoiceRules::linesWrittenWithTheirIdsThenATypedLine()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, writer);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    commonFixture(sdm.DB);
    insertInvoice(sdm.DB, 7, 101, u"SATIŞ"_s, -1, 0);
    insertInvoice(sdm.DB, 8, 101, u"SATIŞ"_s, -1, 0);
    // The first line in a new table, written without an id, takes id 1; the copy relies on that.
    sdm.DB.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV) VALUES (8,2,1,10,8)"_s);
    sdm.DB.exec(writer);
    // Makes sure that the writer left the highest id at 40, on which the 41 below depends.
    QCOMPARE(sdm.DB.scalar(u"SELECT MAX(FATISLID) FROM FATISL"_s).toInt(), 40);

    // The line typed as the invoice window's lines are: appended, filled, posted.
    TDDSet typed(nullptr, u"tFaturaIsl"_s);
    typed.eTableName = u"FATISL"_s;
    typed.eFilter = u"FATID=7"_s;
    typed.Open();
    typed.Append();
    typed.FieldByName(u"FATID"_s).SetValue(7);
    typed.FieldByName(u"STOKID"_s).SetValue(1);
    typed.FieldByName(u"ADET"_s).SetValue(5);
    typed.FieldByName(u"BFIYAT"_s).SetValue(50);
    typed.Post();
    // The id can be read from the row right after Post, and it follows the highest one in the
    // table: 40 + 1.
    QCOMPARE(typed.FieldByName(u"FATISLID"_s).AsInteger(), 41);
    // The merge writes its lines without ids too.
    InvoiceRules::MergeEqualInvoiceLines(sdm.DB, 7);
    // No line of invoice 7 keeps an old id, so the merge replaces even lines that had no equal.
    // With the seeded row, cards 2 and 1 have one line each, and both are still written anew with
    // ids above 41.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL WHERE FATID=7 AND FATISLID<=41"_s).toInt(),
             0);
}

// The class is declared in a source file, so the generated moc code is included after it; without
// that include the Q_OBJECT members would have no definition when linking.
QTEST_MAIN(tst_InvoiceRules)
#include "tst_invoicerules.moc"
