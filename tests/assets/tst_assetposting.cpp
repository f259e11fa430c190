// The fixed-asset postings on both engines: each kind's voucher with hand-computed lines,
// the checks before anything is written, a month posted, refused, undone and posted again,
// the hand marks behind their password and a run that stops midway.
#include <QTest>

#include "AssetFixture.h"
#include "assets/AssetPosting.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;
using Kind = AssetPosting::Kind;

// Lets a Kind travel inside a QVariant, which is how QTest keeps each data cell: cardByCard_data
// and checks_data add a Kind column and their tests fetch it back by that type. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(AssetPosting::Kind)

class tst_AssetPosting : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this slot once, before the first test function, so its settings are in place for
    // each AssetCompany built later.
    void initTestCase()
    {
        TestDb::registerLayerSchema();
        // Has to come before any test hashes a password: monthPostedRefusedUndoneReposted and
        // handMarks both call PasswordHash::hash themselves.
        PasswordHash::useMinimalLimits(true);
    }
    void moneyRound_data();
    void moneyRound();
    void purchase_data();
    void purchase();
    void cardByCard_data();
    void cardByCard();
    void checks_data();
    void checks();
    void monthPostedRefusedUndoneReposted_data() { TestDb::addEngineRows(); }
    void monthPostedRefusedUndoneReposted();
    void handMarks_data();
    void handMarks();
    void runEndedMidway_data() { TestDb::addEngineRows(); }
    void runEndedMidway();
};

namespace {

// A yes without an "expect" key, for questions whose wording the test leaves open. Replies that
// also pin the prompt's text spell out their own JSON with "expect".
const QString kYes = uR"({"box":"yes"})"_s;

// Collects the column values a test lays over a card's defaults. A column named twice keeps the
// later value, since insert replaces.
QVariantMap row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(k, v);
    return m;
}

} // namespace

void tst_AssetPosting::moneyRound_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Each case is made once per engine, and the engine's name opens the row's tag, so a failure
    // tells at once which SQL dialect rounded differently.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "a half up")) << k << 0.125 << 0.13;
        // 0.125 and -0.125 are exact in binary, so they are true halves: rounding to even would
        // give 0.12 and -0.12, and rounding towards plus infinity would give -0.12 here.
        QTest::newRow(qPrintable(e + "a negative half away from zero")) << k << -0.125 << -0.13;
        // The double nearest to 2.675 lies just under it, so rounding straight to cents would give
        // 2.67. Six decimals first make it 2.675000, which then goes up to 2.68.
        QTest::newRow(qPrintable(e + "taken to 6 decimals first")) << k << 2.675 << 2.68;
        // Also stored a little under its written value: a direct rounding would give 1.00.
        QTest::newRow(qPrintable(e + "1.005")) << k << 1.005 << 1.01;
        QTest::newRow(qPrintable(e + "below a half")) << k << 16.6666 << 16.67;
        // The six-decimal step must leave .894999 as it is. Were it lifted to .895, the second
        // step would turn it into .90.
        QTest::newRow(qPrintable(e + "a large amount")) << k << 1234567.894999 << 1234567.89;
        // clang-format on
    }
}

// The rounding is an SQL expression that the database evaluates, so it is tried over a literal,
// over a filled column and over a null one.
void tst_AssetPosting::moneyRound()
{
    QFETCH(DbKind, kind);
    QFETCH(double, value);
    QFETCH(double, rounded);
    AssetCompany c(kind);
    const SqlDialect &d = c.sdm.DB.dialect();
    // QCOMPARE on doubles allows a tiny relative difference, so the engine's 2.68 need not match
    // bit for bit, while a result one cent off still fails.
    QCOMPARE(c.value(u"SELECT "_s + d.moneyRound(SqlDialect::numberLiteral(value))).toDouble(),
             rounded);
    // A column of either type, and a null.
    c.sdm.DB.exec(u"INSERT INTO DEMKART (DEGERI, SATTUTAR) VALUES (?, NULL)"_s, {value});
    QCOMPARE(c.value(u"SELECT "_s + d.moneyRound(u"DEGERI"_s) + u" FROM DEMKART"_s).toDouble(),
             rounded);
    // A null amount has to stay null and not turn into 0, so that a missing value can still be
    // told from a zero one.
    QVERIFY(c.value(u"SELECT "_s + d.moneyRound(u"SATTUTAR"_s) + u" FROM DEMKART"_s).isNull());
}

void tst_AssetPosting::purchase_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<QVariantMap>>("cards");
    // Each expected line reads "account debit credit", listed in account order. An empty map in
    // "cards" stands for a card with the fixture's defaults: 1000 without VAT at 18%, asset
    // account 255.01, supplier account 320.01.
    QTest::addColumn<QStringList>("lines");
    // Its VAT is 333.33 x 0.18 = 59.9994, rounded to 60.00. Together with the default card the
    // supplier is owed 1333.33 + 240.00 = 1573.33.
    const QVariantMap second = row({{u"DEGERI"_s, 333.33}});
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        // 1000 and 333.33 without VAT, 18%: 180 + 60.00 (59.9994).
        QTest::newRow(qPrintable(e + "two cards of one invoice")) << k << QList<QVariantMap>{{}, second} << QStringList{u"191.01.018 240.00 0.00"_s, u"255.01 1333.33 0.00"_s, u"320.01 0.00 1573.33"_s};
        // 1180 with VAT: 180 VAT taken out, 1000 net.
        QTest::newRow(qPrintable(e + "VAT included")) << k << QList<QVariantMap>{row({{u"DEGERI"_s, 1180.0}, {u"KDVTURU"_s, u"D"_s}})} << QStringList{u"191.01.018 180.00 0.00"_s, u"255.01 1000.00 0.00"_s, u"320.01 0.00 1180.00"_s};
        // With TESVIKLI set, a rate of 0 is accepted and no 191 line is written. The same rate on
        // an ordinary card is refused, as the "no VAT rate" row of checks_data shows.
        QTest::newRow(qPrintable(e + "an incentive purchase has no VAT")) << k << QList<QVariantMap>{row({{u"TESVIKLI"_s, 1}, {u"KDV"_s, 0}})} << QStringList{u"255.01 1000.00 0.00"_s, u"320.01 0.00 1000.00"_s};
        // One line per asset account, invoice and rate.
        QTest::newRow(qPrintable(e + "two invoices and two rates")) << k << QList<QVariantMap>{{}, row({{u"FATURANO"_s, u"F2"_s}, {u"KDV"_s, 8}, {u"MUHDEMIRBAS"_s, u"255.02"_s}})} << QStringList{u"191.01.008 80.00 0.00"_s, u"191.01.018 180.00 0.00"_s, u"255.01 1000.00 0.00"_s, u"255.02 1000.00 0.00"_s, u"320.01 0.00 1080.00"_s, u"320.01 0.00 1180.00"_s};
        // clang-format on
    }
}

// Posts the row's cards together with one already posted, then reads back the voucher's lines, its
// header and the marks left on the cards.
void tst_AssetPosting::purchase()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<QVariantMap>, cards);
    QFETCH(QStringList, lines);
    AssetCompany c(kind);
    QList<qint64> ids;
    for (int i = 0; i < cards.size(); ++i)
        ids << c.card(u"K"_s + QString::number(i), cards[i]);
    // Already carries the mark, so the posting has to pass over it: it adds nothing to the
    // expected lines and must not be tied to the new voucher.
    const qint64 posted = c.card(u"Posted"_s, {{u"MUH"_s, u"M"_s}});
    // The count in the question covers the cards handed in, the already posted one included: two
    // new cards make it 3, although only two of them end up in the voucher.
    c.co.reply(
        {uR"({"box":"yes","expect":"%1 Adet Kayıt Entegre Edilecektir."})"_s.arg(ids.size() + 1)});
    AssetPosting p;
    // The last argument is the current row, whose id appears in the text of the lines checked at
    // the end.
    const QList<qint64> written = p.Post(Kind::Purchase, ids + QList<qint64>{posted}, ids.first());
    QVERIFY(c.co.promptsClean());
    // A purchase run makes a single voucher even for cards of different invoices. The row with two
    // invoices expects both suppliers' lines, 1080.00 and 1180.00, under this one counter.
    QCOMPARE(written.size(), 1);
    const qint64 counter = written.first();
    QCOMPARE(c.lines(counter), lines);
    QVERIFY(c.balanced(counter));
    QSqlQuery h = c.sdm.DB.exec(u"SELECT TARIH, FISTURU, BELGENO, OZELKOD, SKODU, ACIKLAMA, FISNO "
                                "FROM FIS WHERE [COUNTER] = ?"_s,
                                {counter});
    QVERIFY(h.next());
    // The voucher's date lies ten days back and is not the day of the posting. The raw column
    // value goes through fromStored before it is compared as a date.
    QCOMPARE(SqlConnection::fromStored(h.value(0), ColumnType::Date).toDate(),
             QDate::currentDate().addDays(-10));
    QCOMPARE(h.value(1).toString(), u"MAHSUP"_s);
    // BELGENO and OZELKOD carry the same code. For the other kinds cardByCard takes the expected
    // BELGENO from IntegrationCode.
    QCOMPARE(h.value(2).toString(), u"EntDemAlış"_s);
    QCOMPARE(h.value(3).toString(), u"EntDemAlış"_s);
    QCOMPARE(h.value(4).toString(), u"01"_s);
    QCOMPARE(h.value(5).toString(), u"Demirbaş Alış Entegrasyonu"_s);
    QCOMPARE(h.value(6).toString(), u"0000000"_s);
    // Counts cards that have both the mark and this voucher's counter in MUHFC. The card posted
    // beforehand has the mark alone, so counting it here would mean it had been posted again.
    QCOMPARE(
        c.value(u"SELECT COUNT(*) FROM DEMKART WHERE MUH = 'M' AND MUHFC = ?"_s, {counter}).toInt(),
        ids.size());
    // Every line names the current row.
    QCOMPARE(c.value(u"SELECT MIN(ACIKLAMA) FROM HESAPISL"_s).toString(),
             u"F1 no(%1) Satıcı A AKTIF Fat.Ent."_s.arg(ids.first()));
}

void tst_AssetPosting::cardByCard_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<Kind>("posting");
    QTest::addColumn<QList<QVariantMap>>("cards");
    // One inner list per expected voucher, in the order Post returns them.
    QTest::addColumn<QList<QStringList>>("vouchers");
    const QDate today = QDate::currentDate();
    const QDate old = today.addYears(-2); // bought before the work period started
    // A default card of 1000 with 400 already depreciated, so its book value is 600. The sale
    // price set next decides between gain and loss.
    const QVariantMap sold = row({{u"HTURU"_s, u"SATIS"_s},
                                  {u"SATTARIH"_s, today},
                                  {u"SATFIRMAID"_s, 2},
                                  {u"FATURATARIH"_s, old},
                                  {u"BRKAMORTISMAN"_s, 400.0}});
    QVariantMap gain = sold, loss = sold;
    // 700 against a book value of 600 leaves a gain of 100, credited to 679.01.01.
    gain.insert(u"SATTUTAR"_s, 700.0);
    // 500 against 600 leaves a loss of 100, debited to 689.01.01.
    loss.insert(u"SATTUTAR"_s, 500.0);
    // What is left of the value, 1000 - 250.50 = 749.50, is debited to the account between
    // branches, 393.01.01.
    QVariantMap moved =
        row({{u"HTURU"_s, u"TRANSFER"_s}, {u"TRFONAYTARIH"_s, today}, {u"BRKAMORTISMAN"_s, 250.5}});
    // Depreciation 100 above the value: the difference changes sides and becomes a credit of
    // 100.00 on 393.01.01, not a negative debit.
    QVariantMap over = moved;
    over.insert(u"BRKAMORTISMAN"_s, 1100.0);
    // The price holds the VAT: 1180 x 18 / 118 = 180 is credited to 391.20, 1000 leaves the asset
    // account and the supplier is debited with the full 1180.
    const QVariantMap returned = row({{u"HTURU"_s, u"IADE"_s},
                                      {u"IADETARIH"_s, today},
                                      {u"KDVTURU"_s, u"D"_s},
                                      {u"DEGERI"_s, 1180.0}});
    // The same amounts dated one day before the others, so that the date alone can part the
    // vouchers.
    QVariantMap movedLater = moved;
    movedLater.insert(u"TRFONAYTARIH"_s, today.addDays(-1));
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "sale with a gain")) << k << Kind::Sale << QList<QVariantMap>{gain} << QList<QStringList>{{u"120.01 700.00 0.00"_s, u"255.01 0.00 1000.00"_s, u"257.01 400.00 0.00"_s, u"679.01.01 0.00 100.00"_s}};
        QTest::newRow(qPrintable(e + "sale with a loss")) << k << Kind::Sale << QList<QVariantMap>{loss} << QList<QStringList>{{u"120.01 500.00 0.00"_s, u"255.01 0.00 1000.00"_s, u"257.01 400.00 0.00"_s, u"689.01.01 100.00 0.00"_s}};
        QTest::newRow(qPrintable(e + "transfer")) << k << Kind::Transfer << QList<QVariantMap>{moved} << QList<QStringList>{{u"255.01 0.00 1000.00"_s, u"257.01 250.50 0.00"_s, u"393.01.01 749.50 0.00"_s}};
        QTest::newRow(qPrintable(e + "transfer past its value")) << k << Kind::Transfer << QList<QVariantMap>{over} << QList<QStringList>{{u"255.01 0.00 1000.00"_s, u"257.01 1100.00 0.00"_s, u"393.01.01 0.00 100.00"_s}};
        QTest::newRow(qPrintable(e + "return with VAT included")) << k << Kind::Return << QList<QVariantMap>{returned} << QList<QStringList>{{u"255.01 0.00 1000.00"_s, u"320.01 1180.00 0.00"_s, u"391.20 0.00 180.00"_s}};
        // The cards share a voucher but their lines are not added up: each card keeps its own
        // three. A purchase, by contrast, sums lines of the same account, invoice and rate.
        QTest::newRow(qPrintable(e + "three transfers of one date: one voucher")) << k << Kind::Transfer << QList<QVariantMap>{moved, moved, moved} << QList<QStringList>{{u"255.01 0.00 1000.00"_s, u"255.01 0.00 1000.00"_s, u"255.01 0.00 1000.00"_s, u"257.01 250.50 0.00"_s, u"257.01 250.50 0.00"_s, u"257.01 250.50 0.00"_s, u"393.01.01 749.50 0.00"_s, u"393.01.01 749.50 0.00"_s, u"393.01.01 749.50 0.00"_s}};
        // The third card has the first one's date and still gets its own voucher. A new voucher
        // starts whenever the date differs from the card before, so the order of the cards matters
        // and the result is three vouchers, not two.
        QTest::newRow(qPrintable(e + "dates apart: a voucher each")) << k << Kind::Transfer << QList<QVariantMap>{moved, movedLater, moved} << QList<QStringList>{{u"255.01 0.00 1000.00"_s, u"257.01 250.50 0.00"_s, u"393.01.01 749.50 0.00"_s}, {u"255.01 0.00 1000.00"_s, u"257.01 250.50 0.00"_s, u"393.01.01 749.50 0.00"_s}, {u"255.01 0.00 1000.00"_s, u"257.01 250.50 0.00"_s, u"393.01.01 749.50 0.00"_s}};
        // clang-format on
    }
}

void tst_AssetPosting::cardByCard()
{
    QFETCH(DbKind, kind);
    QFETCH(Kind, posting);
    QFETCH(QList<QVariantMap>, cards);
    QFETCH(QList<QStringList>, vouchers);
    AssetCompany c(kind);
    QList<qint64> ids;
    for (int i = 0; i < cards.size(); ++i)
        ids << c.card(u"K"_s + QString::number(i), cards[i]);
    // A single yes is scripted for the whole run, also for the row that writes three vouchers.
    c.co.reply({kYes});
    AssetPosting p;
    const QList<qint64> written = p.Post(posting, ids, ids.first());
    QVERIFY(c.co.promptsClean());
    QCOMPARE(written.size(), vouchers.size());
    for (int i = 0; i < written.size(); ++i) {
        // Compared by position, which holds Post to returning the counters in the order the
        // vouchers were written.
        QCOMPARE(c.lines(written[i]), vouchers[i]);
        QVERIFY(c.balanced(written[i]));
        QCOMPARE(c.value(u"SELECT BELGENO FROM FIS WHERE [COUNTER] = ?"_s, {written[i]}).toString(),
                 AssetPosting::IntegrationCode(posting));
    }
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMKART WHERE MUH = 'M'"_s).toInt(), ids.size());
    // Lines carry their card's id in KAYITID. The text ends with the card's own HTURU, where the
    // purchase test has AKTIF: a sold card reads "Satıcı A SATIS Fat.Ent.".
    const QString text =
        c.value(u"SELECT ACIKLAMA FROM HESAPISL WHERE KAYITID = ?"_s, {ids.first()}).toString();
    QCOMPARE(text, u"F1 no(%1) Satıcı A %2 Fat.Ent."_s.arg(ids.first())
                       .arg(cards.first().value(u"HTURU"_s).toString()));
}

void tst_AssetPosting::checks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<Kind>("posting");
    QTest::addColumn<QString>("setUp"); // SQL after the card (named K, code DMR01-K) is made
    QTest::addColumn<QString>("message");
    // The two prefixes part the messages: "card" opens those about data missing on the card or its
    // partner and group, "plan" those about an account missing from the chart. The carriage return
    // belongs to the text, which is compared whole.
    const QString card = u"K Isimli\r ve DMR01-K Kodlu Demirbaşın "_s;
    const QString plan = card + u"Muhasebe Hesap Planında "_s;
    // Turns the card into a sale with a date and buyer 2, so that the rows built on it get as far
    // as the account check they are about.
    const QString sold = u"UPDATE DEMKART SET HTURU='SATIS', SATTARIH=FATURATARIH, SATFIRMAID=2"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "no branch")) << k << Kind::Purchase << u"-"_s << u"Şube Seçilmeden Entegrasyon Yapılamaz!"_s;
        // The updates need no WHERE for the card, since the test makes only one.
        QTest::newRow(qPrintable(e + "no asset code")) << k << Kind::Purchase << u"UPDATE DEMKART SET MUHDEMIRBAS=NULL"_s << card + u"Muhasebe Kodu Girilmemiş.Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "no VAT rate")) << k << Kind::Purchase << u"UPDATE DEMKART SET KDV=0"_s << card + u"KDV Bilgisi Girilmemiş.Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "no supplier")) << k << Kind::Purchase << u"UPDATE DEMKART SET SATICI=''"_s << card + u"Satıcı Bilgisi Girilmemiş.Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "supplier without account")) << k << Kind::Purchase << u"UPDATE DEMSATICI SET MUHSATICI=NULL"_s << card + u"Satıcı Kartındaki Satıcı Muhasebe Bilgisi Girilmemiş.Kontrol Ediniz..."_s;
        // Accounts are looked up per branch: with the row of branch 01 gone, the code 255.01 no
        // longer counts as defined.
        QTest::newRow(qPrintable(e + "asset account of another branch")) << k << Kind::Purchase << u"DELETE FROM HESAP WHERE KODU='255.01' AND SKODU='01'"_s << plan + u"Demirbaş Hesabı Tanımlanmamış..."_s;
        // The VAT account is found through the rate, as in 191.01.018 for 18 and 191.01.008 for 8,
        // and the chart has none for 10. The percent sign stays literal because this string never
        // goes through arg().
        QTest::newRow(qPrintable(e + "a rate without an account")) << k << Kind::Purchase << u"UPDATE DEMKART SET KDV=10"_s << plan + u"%10 KDV Hesabı Tanımlanmamış..."_s;
        QTest::newRow(qPrintable(e + "return VAT account missing")) << k << Kind::Return << u"DELETE FROM HESAP WHERE KODU='391.20'"_s << plan + u"%18 IADE KDV Hesabı Tanımlanmamış..."_s;
        // Two statements in one cell, parted by the "; " that the test splits on.
        QTest::newRow(qPrintable(e + "sale without the buyer's account")) << k << Kind::Sale << sold + u"; UPDATE DEMSATICI SET MUHALICI=NULL"_s << card + u"Satıcı Kartındaki Alıcı Muhasebe Bilgisi Girilmemiş.Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "sale without the gain account")) << k << Kind::Sale << sold + u"; DELETE FROM HESAP WHERE KODU='679.01.01'"_s << plan + u"Olagan Gelir ve Kar Hesabı Tanımlanmamış..."_s;
        QTest::newRow(qPrintable(e + "transfer without the branches account")) << k << Kind::Transfer << u"DELETE FROM HESAP WHERE KODU='393.01.01'"_s << plan + u"Merkez ve Sube Cari Hesabı Tanımlanmamış..."_s;
        // The accumulated depreciation account comes from the card's group in DEMGRUP, not from
        // the card. The cost account of the depreciation rows below comes from there too.
        QTest::newRow(qPrintable(e + "transfer, group without accumulated account")) << k << Kind::Transfer << u"UPDATE DEMGRUP SET BRKMUHKODU=NULL"_s << card + u"Kartında Birikmiş Amortisman Muhasebe Bilgisi Girilmemiş.Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "depreciation without cost code")) << k << Kind::Depreciation << u"UPDATE DEMGRUP SET MLYTMUHKODU=''"_s << u"Demirbaş Kartlarinda Maliyet Muhasebe Kodu Girilmemiş \r Kayıtlar Tespit Edildi.Demirbaş Kartlarındaki Maliyet Muhasebe Bilgisini Kontrol Ediniz..."_s;
        QTest::newRow(qPrintable(e + "depreciation, cost account not in the plan")) << k << Kind::Depreciation << u"UPDATE DEMGRUP SET MLYTMUHKODU='780.01'"_s << u"780.01 hesabı hesap planında tanımlanmamış.."_s;
        // With only 0.50 left a card already counts as finished, so the run finds nothing to post.
        // In the month test a card with 10 left is still taken.
        QTest::newRow(qPrintable(e + "depreciation, nothing left on any card")) << k << Kind::Depreciation << u"UPDATE DEMKART SET BRKAMORTISMAN=DEGERI-0.5"_s << u"Amortisman ayrılacak demirbaş kartı bulunamadı."_s;
        QTest::newRow(qPrintable(e + "depreciation, a card without a life")) << k << Kind::Depreciation << u"UPDATE DEMKART SET OMRU=0"_s << u"Demirbaş Kartlarinda Faydalı Ömrü Girilmemiş Kayıtlar Tespit Edildi.Kontrol Ediniz..."_s;
        // clang-format on
    }
}

void tst_AssetPosting::checks()
{
    QFETCH(DbKind, kind);
    QFETCH(Kind, posting);
    QFETCH(QString, setUp);
    QFETCH(QString, message);
    AssetCompany c(kind);
    // Carries a return date so that the return row can get as far as its account check.
    const qint64 id = c.card(u"K"_s, {{u"IADETARIH"_s, QDate::currentDate()}});
    // The dash is no SQL. It asks for the one case that lies in the session and not in the tables:
    // a user without a branch.
    if (setUp == "-"_L1)
        c.sdm.UserBranchCode.clear();
    else
        for (const QString &statement : setUp.split(u"; "_s))
            c.sdm.DB.exec(statement);
    try {
        AssetPosting p;
        // The 3 is the month and matters to the depreciation rows. No reply has been scripted, so
        // each check has to refuse before a question is asked.
        p.Post(posting, {id}, id, 3);
        QFAIL("the posting went through");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(c.co.promptsClean());
    // A refusal must leave nothing half done: no voucher header and no mark, neither MUH nor the
    // MUH3 that belongs to month 3.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 0);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMKART WHERE MUH = 'M' OR MUH3 = 'M'"_s).toInt(), 0);
}

// Walks one month through its whole cycle on one company: posted, refused a second time, undone
// behind a password, refused a second undo, posted again. Each stage relies on the marks and
// amounts left by the one before.
void tst_AssetPosting::monthPostedRefusedUndoneReposted()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    // 12000 over 5 years: 200 a month; 1200 over 4 years: 25 a month, but only 10 left.
    const qint64 plain = c.card(u"A"_s, {{u"DEGERI"_s, 12000.0}, {u"BRKAMORTISMAN"_s, 400.0}});
    const qint64 capped = c.card(
        u"B"_s,
        {{u"GRUPID"_s, 2}, {u"DEGERI"_s, 1200.0}, {u"OMRU"_s, 4}, {u"BRKAMORTISMAN"_s, 1190.0}});
    // 100 / 4 / 12 = 2.0833, which is posted as 2.08.
    const qint64 third = c.card(u"C"_s, {{u"GRUPID"_s, 2}, {u"DEGERI"_s, 100.0}, {u"OMRU"_s, 4}});
    const qint64 full = c.card(u"D"_s, {{u"DEGERI"_s, 600.0}, {u"BRKAMORTISMAN"_s, 600.0}});
    // This card and the next must stay out of the run, the one for being sold, the other for
    // belonging to branch 02.
    const qint64 sold = c.card(u"E"_s, {{u"HTURU"_s, u"SATIS"_s}});
    const qint64 other = c.card(u"F"_s, {{u"AITOLDUGUSUBE"_s, u"02"_s}});
    const auto accumulated = [&c](qint64 id) {
        return c.value(u"SELECT BRKAMORTISMAN FROM DEMKART WHERE DEMKARTID = ?"_s, {id}).toDouble();
    };
    const auto marked = [&c] {
        return c.value(u"SELECT COUNT(*) FROM DEMKART WHERE MUH5 = 'M'"_s).toInt();
    };
    AssetPosting p;
    // Only the first card is handed in, yet the cards of group 2 are posted as well: depreciation
    // takes the branch's active cards for the month and not the selection.
    const QList<qint64> first = p.Post(Kind::Depreciation, {plain}, plain, 5);
    QCOMPARE(first.size(), 1);
    // Per group: group 1 takes 200 (D is fully depreciated), group 2 takes 10 + 2.08.
    QCOMPARE(c.lines(first.first()),
             (QStringList{u"257.01 0.00 200.00"_s, u"257.02 0.00 12.08"_s, u"770.01 12.08 0.00"_s,
                          u"770.01 200.00 0.00"_s}));
    QVERIFY(c.balanced(first.first()));
    QCOMPARE(SqlConnection::fromStored(
                 c.value(u"SELECT TARIH FROM FIS WHERE [COUNTER] = ?"_s, {first.first()}),
                 ColumnType::Date)
                 .toDate(),
             TFSDM::LastDayOfMonth(QDate::currentDate()));
    QCOMPARE(accumulated(plain), 600.0);
    // 1190 + 10: the month's 25 is cut to what is left, so the accumulated amount never passes the
    // value of 1200.
    QCOMPARE(accumulated(capped), 1200.0);
    QCOMPARE(accumulated(third), 2.08);
    QCOMPARE(accumulated(full), 600.0);
    // The three cards that took an amount. MUH5 is the mark of month 5, and the fully depreciated
    // card does not get it.
    QCOMPARE(marked(), 3);
    QCOMPARE(c.value(u"SELECT MUH5 FROM DEMKART WHERE DEMKARTID = ?"_s, {full}).toString(),
             QString());
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMKART WHERE MUH5 = 'M' AND DEMKARTID IN (?, ?)"_s,
                     {sold, other})
                 .toInt(),
             0);

    try {
        // The marks of month 5 are what the refusal guards: a second run would depreciate the same
        // cards twice.
        p.Post(Kind::Depreciation, {plain}, plain, 5);
        QFAIL("the month was posted twice");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Seçilen Aya Ait Entegrasyon Yapılmış.İşlem Iptal Edildi.."_s);
    }

    // The undo asks its question and its password; a password never set opens nothing.
    const QString key = u"Amortisman Muhasebe İşareti Değiştirme Şifresi"_s;
    c.co.reply({kYes, uR"({"input":""})"_s});
    try {
        p.UndoMonth(5);
        QFAIL("an empty password undid the month");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Hatali Şifre Girdiniz.."_s);
    }
    // The setting holds the hash, not the password, and sits in the section of branch 01.
    c.sdm.WriteConfigValue(AssetPosting::SettingsSection(u"01"_s), key,
                           PasswordHash::hash(u"gizli"_s));
    // The failed attempt may already have read the section, so the cache is dropped for the next
    // UndoMonth to see the new password.
    c.sdm.ClearSettingsCache();
    // A card sold after the posting still gives back what it took.
    c.sdm.DB.exec(u"UPDATE DEMKART SET HTURU = 'SATIS' WHERE DEMKARTID = ?"_s, {third});
    // The order of the replies is the order of the prompts: the question, the password, then the
    // closing notice.
    c.co.reply({kYes, uR"({"input":"gizli"})"_s,
                uR"({"box":"ok","expect":"İşlem Başarıyla Tamamlandı..."})"_s});
    QVERIFY(p.UndoMonth(5));
    QVERIFY(c.co.promptsClean());
    QCOMPARE(accumulated(plain), 400.0);
    // The undo gives back the 10 this card really took. Subtracting the computed monthly share of
    // 25 would leave 1175.
    QCOMPARE(accumulated(capped), 1190.0);
    QCOMPARE(accumulated(third), 0.0);
    QCOMPARE(marked(), 0);
    // With the only posted month undone, no depreciation row may remain.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMAMORT"_s).toInt(), 0);

    // The question and the password still come first; only then is the month found to have nothing
    // to undo.
    c.co.reply({kYes, uR"({"input":"gizli"})"_s});
    try {
        p.UndoMonth(5);
        QFAIL("undone twice");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Seçilen Aya Ait Entegre Edilmiş İşlem Bulunamadi..."_s);
    }

    // Active again, so that the second posting meets the same three cards as the first.
    c.sdm.DB.exec(u"UPDATE DEMKART SET HTURU = 'AKTIF' WHERE DEMKARTID = ?"_s, {third});
    const QList<qint64> again = p.Post(Kind::Depreciation, {plain}, plain, 5);
    // The undo restored the starting amounts, so the lines come out the same, again with 10 + 2.08
    // = 12.08 for group 2.
    QCOMPARE(c.lines(again.first()), c.lines(first.first()));
    QCOMPARE(accumulated(capped), 1200.0);
    QCOMPARE(marked(), 3);
}

void tst_AssetPosting::handMarks_data()
{
    QTest::addColumn<DbKind>("kind");
    // The state asked for. The test starts the card in the opposite one, so a change shows.
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("stored"); // the password set, empty for none
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("mark");
    const QString right = uR"({"input":"1234"})"_s, wrong = uR"({"input":"9"})"_s;
    const QString removed = uR"({"box":"yes","expect":"Kaldırılacaktır"})"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "removed")) << k << false << u"1234"_s << QStringList{kYes, right, removed} << QString();
        // The replies end with the password: after a wrong one no further question may come, and
        // the mark stays.
        QTest::newRow(qPrintable(e + "wrong password")) << k << false << u"1234"_s << QStringList{kYes, wrong} << u"M"_s;
        QTest::newRow(qPrintable(e + "none set: nothing opens")) << k << false << QString() << QStringList{kYes, uR"({"input":""})"_s} << u"M"_s;
        // Setting a mark asks for the password straight away and confirms once, while removing one
        // begins with a question before the password.
        QTest::newRow(qPrintable(e + "set by hand")) << k << true << u"1234"_s << QStringList{right, uR"({"box":"yes","expect":"Konulacaktır"})"_s} << u"M"_s;
        // clang-format on
    }
}

void tst_AssetPosting::handMarks()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, posted);
    QFETCH(QString, stored);
    QFETCH(QStringList, replies);
    QFETCH(QString, mark);
    AssetCompany c(kind);
    const qint64 id = c.card(u"K"_s, {{u"MUH"_s, posted ? QString() : u"M"_s}});
    if (!stored.isEmpty())
        c.sdm.WriteConfigValue(AssetPosting::SettingsSection(u"01"_s),
                               u"Muhasebe İşareti Değiştirme Şifresi"_s,
                               PasswordHash::hash(stored));
    // The settings editors keep the two passwords and the branch's life password as hashes.
    QVERIFY(TFSDM::IsPasswordSetting(u"01 Demirbas Entegrasyonu"_s,
                                     u"Muhasebe İşareti Değiştirme Şifresi"_s));
    QVERIFY(TFSDM::IsPasswordSetting(u"Sistem"_s, u"01 Nolu sube faydali omur"_s));
    // A neighbour in the same section is no password, so the section name alone does not decide.
    QVERIFY(
        !TFSDM::IsPasswordSetting(u"01 Demirbas Entegrasyonu"_s, u"Olagan Gelir ve Kar Hesabi"_s));
    c.co.reply(replies);
    AssetPosting p;
    // Stands outside any try block: unlike UndoMonth, which throws on a wrong password, SetMarks
    // has to return normally in each row.
    p.SetMarks({id}, posted);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT MUH FROM DEMKART"_s).toString(), mark);
}

void tst_AssetPosting::runEndedMidway()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    const QDate today = QDate::currentDate();
    // A value of 1000 sold for 900 with no depreciation set, hence the loss of 100 in the lines at
    // the end.
    const QVariantMap sold =
        row({{u"HTURU"_s, u"SATIS"_s}, {u"SATFIRMAID"_s, 2}, {u"SATTUTAR"_s, 900.0}});
    QVariantMap first = sold, outside = sold, posted = sold;
    first.insert(u"SATTARIH"_s, today);
    // One day past the work period, the nearest date that has to be refused.
    outside.insert(u"SATTARIH"_s, c.sdm.PeriodEnd.addDays(1));
    posted.insert(u"SATTARIH"_s, today);
    posted.insert(u"MUH"_s, u"M"_s);
    const qint64 a = c.card(u"A"_s, first);
    const qint64 b = c.card(u"B"_s, outside);
    const qint64 d = c.card(u"D"_s, posted);
    AssetPosting p;
    // A card dated outside the work period ends the run; the voucher before it stays.
    c.co.reply({kYes});
    try {
        // The order matters: the good card comes first, so its voucher is already written when the
        // second one stops the run.
        p.Post(Kind::Sale, {a, b}, a);
        QFAIL("a sale outside the period was posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
    }
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 1);
    // Voucher and mark go together card by card. The first card is marked and the second is not,
    // so what remains can be posted later without repeating the first.
    QCOMPARE(c.value(u"SELECT MUH FROM DEMKART WHERE DEMKARTID = ?"_s, {a}).toString(), u"M"_s);
    QCOMPARE(
        c.value(u"SELECT COUNT(*) FROM DEMKART WHERE DEMKARTID = ? AND MUH = 'M'"_s, {b}).toInt(),
        0);

    // A card posted before ends the run with a notice, after the cards before it.
    c.sdm.DB.exec(u"UPDATE DEMKART SET SATTARIH = ? WHERE DEMKARTID = ?"_s, {c.day(today), b});
    // This stop is a notice and not an exception, so Post returns normally and hands back the
    // voucher written before it.
    c.co.reply({kYes, uR"({"box":"ok","expect":"Daha Önceden Muhasebeleştirilmiş"})"_s});
    const QList<qint64> written = p.Post(Kind::Sale, {b, d}, b);
    QVERIFY(c.co.promptsClean());
    QCOMPARE(written.size(), 1);
    QCOMPARE(c.lines(written.first()),
             (QStringList{u"120.01 900.00 0.00"_s, u"255.01 0.00 1000.00"_s,
                          u"689.01.01 100.00 0.00"_s}));
    // One voucher from the interrupted run and one from this run; the card posted earlier added
    // none.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 2);
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included below it
// for the test to link.
QTEST_MAIN(tst_AssetPosting)
#include "tst_assetposting.moc"
