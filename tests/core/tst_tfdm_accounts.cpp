// Account codes and levels and the open-item closing of the main data module.
#include <QTest>

#include "TfdmFixture.h"

using namespace Qt::StringLiterals;

// Checks how account codes are levelled, numbered and looked up, and how payments are spread over
// the open items in HESAPISL. Qt Test pairs each slot with the _data slot of the same name and
// runs it once per data row. Apart from the plain level check, a test builds a new LedgerCompany
// for the row's engine, enters accounts, voucher heads and lines, calls the data module and reads
// the tables back by SQL. One table of codes feeds both the level function and the set-based
// rebuild, so a difference between the two shows up.
class tst_TfdmAccounts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the tables are registered before a
    // LedgerCompany is built.
    void initTestCase() { registerLedgerTablesOnce(); }
    void accountCodeLevel_data();
    void accountCodeLevel();
    // This test varies by engine alone, so the shared helper supplies the whole data table, with
    // the kind column that the test fetches.
    void rebuildAccountLevels_data() { TestDb::addEngineRows(); }
    void rebuildAccountLevels();
    void nextAccountCode_data();
    void nextAccountCode();
    void closeOpenItemsFifo_data();
    void closeOpenItemsFifo();
    void fifoKeepsToTheUsersBranch_data() { TestDb::addEngineRows(); }
    void fifoKeepsToTheUsersBranch();
    void fifoOverManyLinesAndAgain_data() { TestDb::addEngineRows(); }
    void fifoOverManyLinesAndAgain();
};

namespace {
// Codes with their level and ledger account: the rule of AccountCodeLevel, which the
// set-based rebuild must give as well.
const struct
{
    const char *tag, *code;
    // Codes of one or two characters give -1 and -2; longer ones give the number of dotted parts,
    // so 100.01.001 is 3. Length goes first: "1." has a dot but is still -2.
    int level;
    // Only the rebuild test reads this. A two-character code has its first character here, a
    // longer one its first part, and a single character has none.
    const char *kebir;
} kLevels[] = {{"one character", "1", -1, ""},           {"two characters", "10", -2, "1"},
               {"ledger account", "100", 1, "100"},      {"third level", "100.01.001", 3, "100"},
               {"dotted two characters", "1.", -2, "1"}, {"second level", "320.05", 2, "320"}};
} // namespace

void tst_TfdmAccounts::accountCodeLevel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    for (const auto &r : kLevels)
        QTest::newRow(r.tag) << QString::fromLatin1(r.code) << r.level;
}

void tst_TfdmAccounts::accountCodeLevel()
{
    QFETCH(QString, code);
    QFETCH(int, level);
    // The function is called on the class with no company built, so this part needs no database.
    QCOMPARE(TFDM::AccountCodeLevel(code), level);
}

// The set-based rebuild gives every account of the table its level and ledger account.
void tst_TfdmAccounts::rebuildAccountLevels()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    int id = 1;
    for (const auto &r : kLevels)
        c.account(id++, QString::fromLatin1(r.code));
    // The rebuild ends with a success box, so the answer has to be queued before the call.
    c.co.reply({uR"({"box":"ok","expect":"İşlem Başarıyla Tamamlandı"})"_s});
    c.dm.RebuildAccountLevels();
    QVERIFY(c.co.promptsClean());
    for (const auto &r : kLevels) {
        const QString code = QString::fromLatin1(r.code);
        QCOMPARE(c.value(u"SELECT SEVIYE FROM HESAP WHERE KODU = '%1'"_s.arg(code)).toInt(),
                 r.level);
        QCOMPARE(c.value(u"SELECT KEBIR FROM HESAP WHERE KODU = '%1'"_s.arg(code)).toString(),
                 QString::fromLatin1(r.kebir));
    }
}

void tst_TfdmAccounts::nextAccountCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        // The engine's name goes into each row's tag, which keeps the tags distinct and shows
        // which engine failed.
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // clang-format off
        QTest::newRow("leading zeros dropped " + e) << kind << QStringList{"100.01", "100.01.01"} << "100.01" << "100.01.2";
        // A last part that cannot be counted up comes back as it stands: the result is the
        // existing code 100.01.A, not a free one.
        QTest::newRow("last part not a number " + e) << kind << QStringList{"100.01", "100.01.01", "100.01.A"} << "100.01" << "100.01.A";
        // With nothing under the prefix there is nothing to count up from, and the result is empty
        // rather than a first code such as 120.01.
        QTest::newRow("no code under the prefix " + e) << kind << QStringList{"100.01"} << "120" << "";
        // 005 is entered before 004, so taking the latest entry would give 5; the highest, 005,
        // gives 6, again without its zeros.
        QTest::newRow("highest by text " + e) << kind << QStringList{"120", "120.01", "120.01.005", "120.01.004"} << "120.01." << "120.01.6";
        QTest::newRow("no dot " + e) << kind << QStringList{"120"} << "12" << "121";
        // Plain text order would put 120.9 last and propose 120.10, which is already in use. The
        // expected 120.11 needs 10 to rank above 9.
        QTest::newRow("ten after nine " + e) << kind << QStringList{"120", "120.9", "120.10"} << "120." << "120.11";
        // clang-format on
    }
}

void tst_TfdmAccounts::nextAccountCode()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, codes);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    LedgerCompany c(kind);
    int id = 1;
    for (const QString &code : codes)
        c.account(id++, code);
    QCOMPARE(c.dm.NextAccountCode(prefix), expected);
    qint64 found = -1;
    // Blanks around the code must not matter. The first code was entered with id 1, and the start
    // value -1 shows that the call really sets the id.
    QVERIFY(c.dm.HesapIdByCode(u" "_s + codes.first() + u" "_s, found));
    QCOMPARE(found, qint64(1));
    // A miss returns false and also resets the id to 0, so the 1 from the lookup before must not
    // survive.
    QVERIFY(!c.dm.HesapIdByCode(u"999"_s, found));
    QCOMPARE(found, qint64(0));
}

// A case is a list of lines "day debit credit [due-day currency-debit currency-credit]" on
// one account (days of January 2026); the expected KAPANAN follows for each line in order.
void tst_TfdmAccounts::closeOpenItemsFifo_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("cutOffDay");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<double>>("closed");
    const QString collect = u"TAHSILAT YEDIRME"_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // The 150 closes the first 100 in full and leaves 50 for the second item. The payment's
        // own line gets 0, not null.
        QTest::newRow("payment spread over items in order " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0", "2 100 0", "3 0 150"}
            << QList<double>{100, 50, 0};
        QTest::newRow("no payment: nothing closed " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0", "2 100 0"}
            << QList<double>{0, 0};
        QTest::newRow("payment ends on an item " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0", "2 100 0", "3 0 100"}
            << QList<double>{100, 0, 0};
        // The payment exceeds the debts by 50. Each item is closed only up to its own amount, and
        // the surplus is recorded nowhere in KAPANAN.
        QTest::newRow("account paid up: all closed " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0", "2 100 0", "3 0 250"}
            << QList<double>{100, 100, 0};
        QTest::newRow("payment after the cut-off does not count " + e)
            << kind << collect << "" << 10 << QStringList{"1 100 0", "2 100 0", "20 0 150"}
            << QList<double>{0, 0, 0};
        // The item of day 2 is closed first with 100, and the item of day 9 gets the remaining 20
        // of 120, although it was entered earlier.
        QTest::newRow("date order, not entry order " + e)
            << kind << collect << "" << 31 << QStringList{"9 100 0", "2 100 0", "12 0 120"}
            << QList<double>{20, 100, 0};
        QTest::newRow("a zero item between " + e)
            << kind << collect << "" << 31 << QStringList{"1 80 0", "2 0 0", "3 70 0", "4 0 100"}
            << QList<double>{80, 0, 20, 0};
        // The running sum fell back below the payment after reaching it: nothing more closes.
        QTest::newRow("a credit after the payment was spent " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0", "2 -50 0", "3 30 0", "4 0 70"}
            << QList<double>{70, 0, 0, 0};
        // In this mode the sides change places: the debit of 90 closes the credits, 60 and then
        // 30.
        QTest::newRow("credits closed by debits " + e)
            << kind << u"BORC KAPATMA"_s << "" << 31 << QStringList{"1 0 60", "2 0 60", "3 90 0"}
            << QList<double>{60, 30, 0};
        // Currency amounts count here, not the local 300 and 450. Of the 15 paid, 10 go to the
        // item due on day 5 and 5 to the one due on day 20.
        QTest::newRow("currency account in due-date order " + e)
            << kind << collect << "USD" << 31
            << QStringList{"1 300 0 20 10 0", "2 300 0 5 10 0", "3 0 450 3 0 15"}
            << QList<double>{5, 10, 0};
        // The flag alone brings due-date order, while an account without a currency still closes
        // by its local amounts: 100 for day 5, then 50 for day 20.
        QTest::newRow("lira account with the currency flag " + e)
            << kind << collect << "" << 31 << QStringList{"1 100 0 20", "2 100 0 5", "3 0 150 3"}
            << QList<double>{50, 100, 0};
    }
}

void tst_TfdmAccounts::closeOpenItemsFifo()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, mode);
    QFETCH(QString, currency);
    QFETCH(int, cutOffDay);
    QFETCH(QStringList, lines);
    QFETCH(QList<double>, closed);
    LedgerCompany c(kind);
    c.account(1, u"120.01.001"_s, currency);
    // An account of another group is not touched.
    c.account(2, u"320.01.001"_s);
    qint64 counter = 0;
    for (const QString &l : lines) {
        const QStringList p = l.split(QLatin1Char(' '));
        c.head(++counter, QDate(2026, 1, p.at(0).toInt()));
        // Missing trailing parts are allowed: no fourth part means a null due date, and value()
        // past the end gives an empty string, which converts to 0.
        c.line(counter, 1, p.at(1).toDouble(), p.at(2).toDouble(),
               p.size() > 3 ? QVariant(QDate(2026, 1, p.at(3).toInt())) : QVariant(),
               p.value(4).toDouble(), p.value(5).toDouble());
    }
    // This line hangs on the first voucher, which lies within the cut-off, so only the account
    // prefix can keep it out of the closing.
    c.line(1, 2, 7, 0);
    // The flag is set for a currency account or when the first line names a due day: "1 100 0 20"
    // has three blanks, "1 100 0" only two.
    c.dm.CloseOpenItemsFifo(mode, u"120.01"_s, !currency.isEmpty() || lines.first().count(' ') > 2,
                            QDate(2026, 1, cutOffDay));
    // Sorting by counter restores the order of entry, so the list matches the expected values
    // whatever order the closing used.
    QSqlQuery q =
        c.sdm.DB.exec(u"SELECT KAPANAN FROM HESAPISL WHERE HESAPID = 1 ORDER BY [COUNTER]"_s);
    QList<double> got;
    while (q.next())
        got << q.value(0).toDouble();
    QCOMPARE(got, closed);
    QVERIFY(c.value(u"SELECT KAPANAN FROM HESAPISL WHERE HESAPID = 2"_s).isNull());
    QVERIFY(c.co.promptsClean());
}

// A user bound to a branch closes the items of that branch's vouchers only; the account's
// payments in other branches do not count. Payments of the 120 accounts without a due date
// get their voucher date.
void tst_TfdmAccounts::fifoKeepsToTheUsersBranch()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.account(1, u"120.01"_s);
    c.head(1, QDate(2026, 2, 1), u"01"_s);
    c.head(2, QDate(2026, 2, 2), u"02"_s);
    c.head(3, QDate(2026, 2, 3), u"01"_s);
    c.line(1, 1, 100, 0);
    c.line(2, 1, 0, 100); // a payment of the other branch
    c.line(3, 1, 0, 30);
    c.sdm.UserBranchCode = u"01"_s;
    c.dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, QDate(2026, 12, 31));
    QCOMPARE(c.value(u"SELECT KAPANAN FROM HESAPISL WHERE FISCOUNTER = 1"_s).toDouble(), 30.0);
    QVERIFY(c.value(u"SELECT KAPANAN FROM HESAPISL WHERE FISCOUNTER = 2"_s).isNull());
    // Both payments are counted, the one of branch 02 too: filling in due dates is not limited to
    // the user's branch, unlike the closing.
    QCOMPARE(c.count(u"HESAPISL3 WHERE ALACAK > 0 AND VADE = TARIH"_s), 2);
    QCOMPARE(c.count(u"HESAPISL3 WHERE BORC > 0 AND VADE IS NULL"_s), 1);
}

// More lines than one write statement takes, closed fully, in part and not at all; a second
// run after a new payment and a closed amount spoilt by hand puts every line right again.
void tst_TfdmAccounts::fifoOverManyLinesAndAgain()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.account(1, u"120.01"_s);
    c.account(2, u"120.02"_s);
    const int items = 2400;
    {
        DbTransaction tx(c.sdm.DB);
        for (int day = 1; day <= 31; ++day)
            c.head(day, QDate(2026, 1, day));
        // The items fall on vouchers 1 to 30, 80 on each, which leaves voucher 31 for the
        // payments.
        for (int i = 0; i < items; ++i)
            c.line(1 + i / 80, 1, 1, 0);
        c.line(31, 1, 0, 1000.5);
        c.line(31, 2, 0, 40); // the other account is paid up
        c.line(1, 2, 40, 0);
        tx.commit();
    }
    const auto check = [&](double part) {
        QSqlQuery q = c.sdm.DB.exec(
            u"SELECT KAPANAN FROM HESAPISL WHERE HESAPID = 1 AND BORC > 0 ORDER BY [COUNTER]"_s);
        int n = 0;
        while (q.next()) {
            // The 1000.5 paid closes 1000 items of 1 each, and the item at index 1000 gets the
            // rest. The parts 0.5 and 0.75 are exact in binary, so a plain comparison will do.
            const double want = n < 1000 ? 1 : n == 1000 ? part : 0;
            if (q.value(0).toDouble() != want)
                QFAIL(qPrintable(u"item %1 closed %2, not %3"_s.arg(n + 1)
                                     .arg(q.value(0).toDouble())
                                     .arg(want)));
            ++n;
        }
        QCOMPARE(n, items);
        // Lines that close nothing, payments included, must hold 0; null would mean that the run
        // passed them by.
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM HESAPISL WHERE KAPANAN IS NULL"_s).toInt(), 0);
        QCOMPARE(
            c.value(u"SELECT KAPANAN FROM HESAPISL WHERE HESAPID = 2 AND BORC > 0"_s).toDouble(),
            40.0);
    };
    c.dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, QDate(2026, 1, 31));
    check(0.5);
    c.line(31, 1, 0, 0.25);
    // With the items entered first, one spoilt row belongs to the closed stretch and the other to
    // the open one, so the rerun has to correct both a 1 and a 0.
    c.sdm.DB.exec(u"UPDATE HESAPISL SET KAPANAN = 7 WHERE [COUNTER] IN (1, 2000)"_s);
    c.dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, QDate(2026, 1, 31));
    // The payments now add up to 1000.75, so only the partly closed item changes, from 0.5 to
    // 0.75.
    check(0.75);
}

QTEST_MAIN(tst_TfdmAccounts)
#include "tst_tfdm_accounts.moc"
