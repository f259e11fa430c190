// The stock count sheet without a window, on both engines: "Saydır" (the pairs of every
// branch, the sums of the user's branch within the dates, a negative book quantity counted
// as 0, the idle pairs on request), the counted quantities typed through the sheet's view,
// the differences of a warehouse booked as a shortage and a surplus slip whose lines, keys
// and totals follow from the fixture's own movements, a second booking refused, and
// "Sayım Yenile" that recomputes the book quantities up to the count date and keeps the
// counts.
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <utility>

#include "FormRoad.h"
#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "db/DbError.h"
#include "warehouse/StockCountSheet.h"

using namespace Qt::StringLiterals;

namespace {

// Cards 1 and 2 move, card 3 never does; warehouses 1 and 2.
struct CountCard
{
    qint64 id;
    double price;
};
const CountCard kCountCards[] = {{1, 12.5}, {2, 40.35}, {3, 3.1}};

// One movement: a slip line into (`in`) or out of a warehouse, of a branch, on a day.
struct Move
{
    qint64 slip;
    const char *date, *branch;
    qint64 depo, stok;
    double quantity;
    bool in;
};
const Move kMoves[] = {
    {901, "2026-01-02", "A", 1, 1, 10, true},    {901, "2026-01-02", "A", 1, 2, 5, true},
    {902, "2026-01-05", "A", 2, 1, 4, true},     {903, "2026-01-10", "A", 1, 2, 8, false},
    {904, "2026-02-15", "A", 1, 1, 100, true},   // after the count date
    {905, "2026-01-03", "B", 2, 2, 1000, true},  // another branch: a pair without sums
    {906, "1999-12-31", "A", 2, 1, 6, true},     // before the start of the count
    {907, "2026-01-31", "A", 2, 1, 1.25, false}, // on the count date itself
};
const QDate kFrom(2000, 1, 1), kTo(2026, 1, 31);

void countFixture(TFSDM &sdm)
{
    sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT) VALUES "
                "(1,'S1','UN','10','Kg',12.5),(2,'S2','YAĞ','10','Lt',40.35),"
                "(3,'S3','TUZ','10','Adet',3.1)"_s);
    sdm.DB.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES (1,'ANA DEPO',1,'A'),"
                "(2,'MUTFAK',0,'A')"_s);
    qint64 line = 9000;
    for (const Move &m : kMoves) {
        if (sdm.DB.scalar(u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID=?"_s, {m.slip}).toInt() ==
            0)
            sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,GSKODU,"
                        "CSKODU) VALUES (?,?,?,?,?,?,?)"_s,
                        {m.slip, QDate::fromString(QLatin1String(m.date), Qt::ISODate),
                         m.in ? u"ÜRETİM"_s : u"ZAYİ"_s, m.in ? m.depo : 0, m.in ? 0 : m.depo,
                         m.in ? QVariant(QString::fromLatin1(m.branch)) : QVariant(),
                         m.in ? QVariant() : QVariant(QString::fromLatin1(m.branch))});
        sdm.DB.exec(u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,BFIYAT) "
                    "VALUES (?,?,?,?,0)"_s,
                    {++line, m.slip, m.stok, m.quantity});
    }
    sdm.UserBranchCode = u"A"_s;
}

// The book quantities in and out of branch A for a pair, from the fixture's movements.
struct Book
{
    double in = 0, out = 0;
    double net() const { return in - out; }
};
Book bookOf(qint64 depo, qint64 stok, const QDate &from, const QDate &to)
{
    Book b;
    for (const Move &m : kMoves) {
        const QDate d = QDate::fromString(QLatin1String(m.date), Qt::ISODate);
        if (m.depo != depo || m.stok != stok || qstrcmp(m.branch, "A") != 0 ||
            (from.isValid() && d < from) || d > to)
            continue;
        (m.in ? b.in : b.out) += m.quantity;
    }
    return b;
}

double priceOf(qint64 stok)
{
    for (const CountCard &c : kCountCards)
        if (c.id == stok)
            return c.price;
    return 0;
}

struct Counts
{
    explicit Counts(DbKind kind) : co(kind), sdm(co.createSdm()) { countFixture(sdm); }
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    QStringList sheet()
    {
        return FormRoad::rows(sdm.DB, u"SELECT SKODU,DEPOID,STOKID,GADET,CADET,ORTFIYAT,SAYIM "
                                      "FROM SSAYIM WHERE SKODU='A' ORDER BY DEPOID,STOKID"_s);
    }
    // The counted quantity typed through the sheet's view, as the list writes it.
    void type(qint64 depo, qint64 stok, double counted)
    {
        TDDSet v(nullptr, u"tSayim"_s);
        v.eTableName = u"VWOMK_SAYIM"_s;
        v.eFilter = u"DEPOID=%1 AND STOKID=%2"_s.arg(depo).arg(stok);
        v.Open();
        QCOMPARE(v.RecordCount(), 1);
        v.Edit();
        v.FieldByName(u"SAYIM"_s).SetValue(counted);
        v.Post();
    }
    double onHand(qint64 depo, qint64 stok)
    {
        return sdm.DB
            .scalar(u"SELECT COALESCE(SUM(GCADET),0) FROM STOKISL WHERE SKODU='A' AND DEPOID=? "
                    "AND STOKID=?"_s,
                    {depo, stok})
            .toDouble();
    }
};

QString sheetRow(qint64 depo, qint64 stok, const Book &b, double counted)
{
    return u"A|%1|%2|%3|%4|%5|%6"_s.arg(depo)
        .arg(stok)
        .arg(b.in)
        .arg(b.out)
        .arg(priceOf(stok))
        .arg(counted);
}

} // namespace

class tst_StockCounts : public QObject
{
    Q_OBJECT
private slots:
    void countBuildsTheSheet_data();
    void countBuildsTheSheet();
    void differencesBooked_data() { TestDb::addEngineRows(); }
    void differencesBooked();
    void renewKeepsTheCounts_data() { TestDb::addEngineRows(); }
    void renewKeepsTheCounts();
};

void tst_StockCounts::countBuildsTheSheet_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("idle");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool idle : {false, true})
            QTest::newRow(qPrintable(TestDb::engineName(k) + (idle ? u": idle"_s : u""_s)))
                << k << idle;
}

void tst_StockCounts::countBuildsTheSheet()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, idle);
    Counts s(kind);
    // A sheet of the branch from before goes; another branch's stays.
    s.sdm.DB.exec(u"INSERT INTO SSAYIM (SKODU,DEPOID,STOKID,SAYIM) VALUES ('A',1,1,99),"
                  "('B',1,1,5)"_s);
    StockCountSheet::Build(s.sdm.DB, u"A"_s, kFrom, kTo, idle);
    QStringList expected;
    for (qint64 depo : {1, 2})
        for (const CountCard &c : kCountCards) {
            bool moved = false;
            for (const Move &m : kMoves)
                moved |= m.depo == depo && m.stok == c.id;
            if (!moved && !idle)
                continue;
            const Book b = moved ? bookOf(depo, c.id, kFrom, kTo) : Book{};
            expected << (moved ? sheetRow(depo, c.id, b, std::max(0.0, b.net()))
                               : u"A|%1|%2|0|0|0|0"_s.arg(depo).arg(c.id));
        }
    QCOMPARE(s.sheet(), expected);
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*) FROM SSAYIM WHERE SKODU='B'"_s),
             QStringList{u"1"_s});
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*) FROM SSAYIM WHERE SKODU='A' AND "
                                      "TARIH = ?"_s.replace(u"?"_s, s.sdm.DateSqlLiteral(kTo))),
             QStringList{QString::number(expected.size())});
    // The view names what the sheet holds.
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT DEPOADI,KODU,ADI,BIRIM FROM VWOMK_SAYIM WHERE "
                                      "SKODU='A' AND DEPOID=2 AND STOKID=1"_s),
             QStringList{u"MUTFAK|S1|UN|Kg"_s});
    QVERIFY(StockCountSheet::HasRows(s.sdm.DB, u"A"_s));
    QVERIFY(!StockCountSheet::HasRows(s.sdm.DB, u"C"_s));
    QVERIFY(s.co.promptsClean());
}

void tst_StockCounts::differencesBooked()
{
    QFETCH(DbKind, kind);
    Counts s(kind);
    StockCountSheet::Build(s.sdm.DB, u"A"_s, kFrom, kTo, true);
    // Warehouse 1: card 1 counted less, card 2 (a negative book quantity) more, card 3 equal.
    // Warehouse 2: every card counted as booked.
    const struct
    {
        qint64 stok;
        double counted;
    } typed[] = {{1, 7}, {2, 2.5}, {3, 0}};
    for (const auto &t : typed)
        s.type(1, t.stok, t.counted);
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT SAYIM FROM SSAYIM WHERE DEPOID=1 ORDER BY STOKID"_s),
             (QStringList{u"7"_s, u"2.5"_s, u"0"_s}));

    const StockCountSheet::Booked first =
        StockCountSheet::Book(s.sdm.DB, u"A"_s, 1, kTo, u"SAYAN"_s, u"ANA DEPO"_s);
    QVERIFY(first.shortage > 0 && first.surplus > 0 && first.shortage != first.surplus);
    // The expected lines and totals from the fixture's movements and the typed counts.
    QStringList shortLines, surplusLines;
    double shortTotal = 0, surplusTotal = 0;
    for (const auto &t : typed) {
        const double diff = t.counted - bookOf(1, t.stok, kFrom, kTo).net();
        if (diff == 0)
            continue;
        (diff < 0 ? shortLines : surplusLines)
            << u"%1|%2|%3"_s.arg(t.stok).arg(std::abs(diff)).arg(priceOf(t.stok));
        (diff < 0 ? shortTotal : surplusTotal) += std::abs(diff) * priceOf(t.stok);
    }
    const struct
    {
        qint64 slip;
        const QStringList &lines;
        double total;
        QString head;
    } expectedSlips[] = {
        {first.shortage, shortLines, shortTotal, u"SAYIM|STOK SAYIM EKSIKLERI||A|0|1|SAYAN"_s},
        {first.surplus, surplusLines, surplusTotal, u"SAYIM|STOK SAYIM FAZLALIGI|A||1|0|SAYAN"_s},
    };
    for (const auto &slip : expectedSlips) {
        const QString id = QString::number(slip.slip);
        QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT STOKID,MIKTAR,BFIYAT FROM DEPOFISISL WHERE "
                                          "DEPOFISID="_s +
                                              id + u" ORDER BY STOKID"_s),
                 slip.lines);
        QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT ISLEM,ACIKLAMA,GSKODU,CSKODU,GDEPOID,CDEPOID,"
                                          "YETKILI,TADET FROM DEPOFIS WHERE DEPOFISID="_s +
                                              id),
                 QStringList{slip.head + u"|"_s + QString::number(slip.lines.size())});
        const double total =
            s.sdm.DB.scalar(u"SELECT TTUTAR FROM DEPOFIS WHERE DEPOFISID="_s + id).toDouble();
        QVERIFY2(std::abs(total - slip.total) < 1e-6, qPrintable(QString::number(total)));
    }
    // Every line key drawn once, none empty.
    QCOMPARE(
        FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*), COUNT(DISTINCT DEPOFISISLID) FROM "
                                 "DEPOFISISL"_s),
        QStringList{u"%1|%1"_s.arg(std::size(kMoves) + shortLines.size() + surplusLines.size())});
    // The warehouse now holds what was counted (as of the count date: a later movement
    // of card 1 aside).
    for (const auto &t : typed) {
        const double later = bookOf(1, t.stok, kTo.addDays(1), QDate(2100, 1, 1)).net() +
                             bookOf(1, t.stok, QDate(), kFrom.addDays(-1)).net();
        QVERIFY2(std::abs(s.onHand(1, t.stok) - later - t.counted) < 1e-9,
                 qPrintable(QString::number(t.stok)));
    }

    // Booked twice: refused, nothing more written.
    const QString slips = FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*) FROM DEPOFIS"_s).join(""_L1);
    QCOMPARE(
        refusalOf(
            [&] { StockCountSheet::Book(s.sdm.DB, u"A"_s, 1, kTo, u"SAYAN"_s, u"ANA DEPO"_s); }),
        u"ANA DEPO Deposuna Ait Sayım Fark Fişleri Önceden Hazırlanmış Önce Onları Siliniz..."_s);
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*) FROM DEPOFIS"_s).join(""_L1), slips);
    QVERIFY(StockCountSheet::HasCountSlips(s.sdm.DB, u"A"_s, 1, kTo));
    QVERIFY(!StockCountSheet::HasCountSlips(s.sdm.DB, u"A"_s, 1, kTo.addDays(1)));

    // A warehouse counted as booked gets no slip.
    const StockCountSheet::Booked none =
        StockCountSheet::Book(s.sdm.DB, u"A"_s, 2, kTo, u"SAYAN"_s, u"MUTFAK"_s);
    QCOMPARE(none.shortage + none.surplus, 0);
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT COUNT(*) FROM DEPOFIS"_s).join(""_L1), slips);
    QVERIFY(s.co.promptsClean());
}

void tst_StockCounts::renewKeepsTheCounts()
{
    QFETCH(DbKind, kind);
    Counts s(kind);
    StockCountSheet::Build(s.sdm.DB, u"A"_s, kFrom, kTo, false);
    s.type(2, 1, 3);
    // Another branch's sheet is not touched.
    s.sdm.DB.exec(u"INSERT INTO SSAYIM (SKODU,DEPOID,STOKID,GADET,CADET,SAYIM) VALUES "
                  "('B',2,1,99,1,98)"_s);
    // A movement typed since, within the count; one after it stays out.
    s.sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,GSKODU) VALUES "
                  "(950,?,'ÜRETİM',2,0,'A'),(951,?,'ÜRETİM',2,0,'A')"_s,
                  {QDate(2026, 1, 20), QDate(2026, 2, 1)});
    s.sdm.DB.exec(u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,BFIYAT) VALUES "
                  "(9500,950,1,2,0),(9501,951,1,50,0)"_s);
    // A renewal that fails at its update leaves the sheet as it was, and nothing of it is in
    // the way of the next one (on the server the sums are made into a table first).
    const QStringList before = s.sheet();
    static bool failUpdate = false;
    static bool guarded = false;
    if (!std::exchange(guarded, true))
        SqlConnection::addStatementGuard(
            [](SqlConnection &, const QString &sql, const QVariantList &) {
                if (failUpdate && sql.startsWith(u"UPDATE"_s) && sql.contains(u"SSAYIM"_s))
                    throw DbError(u"yazılamadı"_s);
            });
    failUpdate = true;
    QVERIFY_THROWS_EXCEPTION(DbError, StockCountSheet::Renew(s.sdm.DB, u"A"_s, kTo));
    failUpdate = false;
    QCOMPARE(s.sheet(), before);
    StockCountSheet::Renew(s.sdm.DB, u"A"_s, kTo);
    // No lower bound here: the movement before the start counts too.
    QStringList expected;
    for (qint64 depo : {1, 2})
        for (qint64 stok : {1, 2}) {
            Book b = bookOf(depo, stok, QDate(), kTo);
            if (depo == 2 && stok == 1)
                b.in += 2;
            const double counted =
                depo == 2 && stok == 1 ? 3 : std::max(0.0, bookOf(depo, stok, kFrom, kTo).net());
            expected << sheetRow(depo, stok, b, counted);
        }
    QCOMPARE(s.sheet(), expected);
    QCOMPARE(FormRoad::rows(s.sdm.DB, u"SELECT GADET,CADET,SAYIM FROM SSAYIM WHERE SKODU='B'"_s),
             QStringList{u"99|1|98"_s});
    QVERIFY(s.co.promptsClean());
}

QTEST_GUILESS_MAIN(tst_StockCounts)
#include "tst_stockcounts.moc"
