// The voucher repairs on both kinds: the restore of deleted vouchers and its refusals, the
// move of an account's lines with and without the delete of the account, and the
// renumbering by date over all vouchers or by branch and kind.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include "RowsText.h"
#include "TestDb.h"
#include "maintenance/VoucherMaintenance.h"

using namespace Qt::StringLiterals;

namespace {

// One test row's company, with four accounts whose ids differ from their codes (2 is '120', 4 is
// '600'). The tests move lines by id but compare the account list by code.
struct Company
{
    // co must stay above sdm: members are initialised in declaration order, and sdm is bound to
    // the result of co.createSdm().
    TestCompany co;
    TFSDM &sdm;
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        exec(u"INSERT INTO HESAP (HESAPID,KODU) VALUES (1,'100'),(2,'120'),(3,'320'),(4,'600')"_s);
    }
    void exec(const QString &sql, const QVariantList &binds = {}) { sdm.DB.exec(sql, binds); }
    QString rows(const QString &sql) { return rowsText(sdm.DB, sql); }
    // Runs work and hands back the message of the DbError it throws, or an empty text when it
    // throws nothing. The tests read an empty text as "not refused"; an exception of another type
    // passes through.
    QString refusal(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

class tst_VoucherMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestDb::registerLayerSchema(); }
    void restore_data() { TestDb::addEngineRows(); }
    void restore();
    void move_data();
    void move();
    void renumber_data();
    void renumber();
};

// Walks one company through three restores that build on each other: 5 and 6 together are refused,
// 5 alone comes back, and 6 is refused again for another reason. The order matters, since the
// later counts depend on what the earlier steps left.
void tst_VoucherMaintenance::restore()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Vouchers 5 and 6 were deleted; 6 has a line on account 9, deleted since.
    c.exec(u"INSERT INTO FISSIL (COUNTER,TARIH,FISNO,FISTURU,BORC,ALACAK,SKODU,SILTARIH) VALUES "
           "(5,'2024-02-01','M5','MAHSUP',30.5,30.5,'01','2024-03-01'),"
           "(6,'2024-02-02','M6','MAHSUP',10,10,'01','2024-03-01')"_s);
    c.exec(u"INSERT INTO HESAPISLSIL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) VALUES "
           "(5,1,'a',30.5,0),(5,2,'b',0,30.5),(6,1,'c',10,0),(6,9,'d',0,10)"_s);
    const QString before = c.rows(u"SELECT COUNTER FROM FISSIL ORDER BY COUNTER"_s);
    // A missing account refuses the whole selection before anything comes back.
    QVERIFY(c.refusal([&] {
                 VoucherMaintenance::RestoreDeletedVouchers(c.sdm.DB, {5, 6});
             }).contains(u"M6 numaralı fiş: Aktarılmak Istenen Fiş İçerisindeki Bazı Hesap"_s));
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM FIS"_s), u"0"_s);
    QCOMPARE(c.rows(u"SELECT COUNTER FROM FISSIL ORDER BY COUNTER"_s), before);
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISLSIL"_s), u"4"_s);

    VoucherMaintenance::RestoreDeletedVouchers(c.sdm.DB, {5});
    QCOMPARE(c.rows(u"SELECT COUNTER, FISNO, SKODU FROM FIS"_s), u"5 M5 01"_s);
    QCOMPARE(c.rows(u"SELECT FISCOUNTER, HESAPID, ACIKLAMA FROM HESAPISL ORDER BY ACIKLAMA"_s),
             u"5 1 a | 5 2 b"_s);
    // The head's totals are its lines' sums.
    QCOMPARE(c.rows(u"SELECT SUM(BORC), SUM(ALACAK) FROM HESAPISL"_s),
             c.rows(u"SELECT BORC, ALACAK FROM FIS"_s));
    QCOMPARE(c.rows(u"SELECT COUNTER FROM FISSIL"_s), u"6"_s);
    // Lines c and d are left, both of voucher 6, so the two rows read 6 and 6; rowsText puts a bar
    // between rows and a space between columns.
    QCOMPARE(c.rows(u"SELECT FISCOUNTER FROM HESAPISLSIL ORDER BY ACIKLAMA"_s), u"6 | 6"_s);

    // A counter drawn again for a later voucher is refused as well.
    c.exec(u"INSERT INTO HESAP (HESAPID,KODU) VALUES (9,'770')"_s);
    // Account 9 exists by now, so a missing account can no longer be the reason. What refuses the
    // restore is counter 6, which this later voucher holds.
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (6,'2024-04-01','YENI')"_s);
    QVERIFY(c.refusal([&] {
                 VoucherMaintenance::RestoreDeletedVouchers(c.sdm.DB, {6});
             }).contains(u"sayacı başka bir fişe verilmiş"_s));
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISLSIL"_s), u"2"_s);
}

// Four cases on two engines give eight rows. The last two leave a row elsewhere that names account
// 2, in a budget or as KASAID of a voucher head, and the refusal has to name that table and
// column.
void tst_VoucherMaintenance::move_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("deleteSource");
    QTest::addColumn<QString>("naming"); // a row that still names the source, empty: none
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("accounts");
    const struct
    {
        const char *tag;
        bool deleteSource;
        const char *naming, *refusal, *accounts;
    } cases[] = {
        {"kept", false, "", "", "100 120 320 600"},
        {"deleted", true, "", "", "100 320 600"},
        {"named by a budget", true, "INSERT INTO BUTCE (HESAPID) VALUES (2)", "BUTCE.HESAPID",
         "100 120 320 600"},
        {"named by a voucher head", true,
         "INSERT INTO FIS (COUNTER,TARIH,FISNO,KASAID) VALUES (9,'2024-01-01','K',2)", "FIS.KASAID",
         "100 120 320 600"},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(c.tag)))
                << k << c.deleteSource << QString::fromLatin1(c.naming)
                << QString::fromUtf8(c.refusal) << QString::fromLatin1(c.accounts);
}

// Account 2 is the source and 4 the target. Lines a and b start on 2, c on 3 and d on 1, so a good
// move changes a and b alone.
void tst_VoucherMaintenance::move()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, deleteSource);
    QFETCH(QString, naming);
    QFETCH(QString, refusal);
    QFETCH(QString, accounts);
    Company c(kind);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (1,'2024-01-01','1')"_s);
    c.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) VALUES "
           "(1,2,'a',12.5,0),(1,2,'b',0,2.5),(1,3,'c',0,10),(1,1,'d',0,0)"_s);
    if (!naming.isEmpty())
        c.exec(naming);
    const QString lines = u"SELECT ACIKLAMA, HESAPID FROM HESAPISL ORDER BY ACIKLAMA"_s;
    const QString before = c.rows(lines);
    // The same account twice changes nothing.
    QVERIFY(c.refusal([&] {
                 VoucherMaintenance::MoveAccountLines(c.sdm.DB, 2, 2, true);
             }).contains(u"Aynı olamaz"_s));
    QCOMPARE(c.rows(lines), before);

    const QString refused =
        c.refusal([&] { VoucherMaintenance::MoveAccountLines(c.sdm.DB, 2, 4, deleteSource); });
    // Any text contains an empty one, so when no refusal is expected this check passes whatever
    // came back; the isEmpty comparison after it is what catches an unexpected refusal.
    QCOMPARE(refused.contains(refusal), true);
    QCOMPARE(refused.isEmpty(), refusal.isEmpty());
    // When the delete of the source is refused, the lines must not have moved either: a and b are
    // still on account 2.
    QCOMPARE(c.rows(lines), refusal.isEmpty() ? u"a 4 | b 4 | c 3 | d 1"_s : before);
    QStringList codes;
    QSqlQuery q = c.sdm.DB.exec(u"SELECT KODU FROM HESAP ORDER BY KODU"_s);
    while (q.next())
        codes << q.value(0).toString();
    QCOMPARE(codes.join(u' '), accounts);
}

// The numbering can be traced by date: voucher 2 is of January, 4 of February, 1 and 3 share 1
// March, and 5 is of April. From 1000000 that gives the order 2, 4, 1, 3, 5, with 1 before 3
// because the lower counter goes first. With kind MAHSUP and branch 01, just 2 and 1 take part,
// from 1300000.
void tst_VoucherMaintenance::renumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("voucherKind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("expected"); // COUNTER FISNO KULLANAN, by counter
    const struct
    {
        const char *tag, *kind, *branch, *expected;
    } cases[] = {
        // By date, a day's vouchers by counter.
        {"all", "", "", "1 1000002 A | 2 1000000 B | 3 1000003 C | 4 1000001 D | 5 1000004 E"},
        {"branch 01 mahsup", "MAHSUP", "01", "1 1300001 A | 2 1300000 B | 3 C - | 4 D - | 5 E -"},
        {"branch 01 tahsil", "TAHSIL", "01", "1 A - | 2 B - | 3 1100000 C | 4 D - | 5 E -"},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(c.tag)))
                << k << QString::fromLatin1(c.kind) << QString::fromLatin1(c.branch)
                << QString::fromLatin1(c.expected);
}

void tst_VoucherMaintenance::renumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, voucherKind);
    QFETCH(QString, branch);
    QFETCH(QString, expected);
    Company c(kind);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO,FISTURU,SKODU) VALUES "
           "(1,'2024-03-01','A','MAHSUP','01'),(2,'2024-01-01','B','MAHSUP','01'),"
           "(3,'2024-03-01','C','TAHSIL','01'),(4,'2024-02-01','D','MAHSUP','02'),"
           "(5,'2024-04-01','E','MAHSUP','AB')"_s);
    const QString first = VoucherMaintenance::FirstVoucherNumber(voucherKind, branch);
    // KULLANAN receives the number a voucher had before, which is why voucher 1 is expected as
    // 1000002 with A beside it; a dash stands for an empty value. With kind and branch empty,
    // voucher 5 is renumbered too, although its branch AB is no number.
    VoucherMaintenance::RenumberVouchers(c.sdm.DB, voucherKind, branch, first);
    // Numbers that were not changed keep KULLANAN empty.
    QCOMPARE(c.rows(u"SELECT COUNTER, FISNO, KULLANAN FROM FIS ORDER BY COUNTER"_s), expected);
    // A branch code that is no number is refused before any change.
    QVERIFY(c.refusal([&] {
                 VoucherMaintenance::FirstVoucherNumber(u"MAHSUP"_s, u"AB"_s);
             }).contains(u"bir sayı olmadığından"_s));
}

QTEST_MAIN(tst_VoucherMaintenance)
#include "tst_vouchermaintenance.moc"
