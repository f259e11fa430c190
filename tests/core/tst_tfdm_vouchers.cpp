// The voucher pair of the main data module and the views it writes through, on both kinds:
// head defaults, totals, numbering, the line checks, and the one-transaction write.
#include <QTest>

#include "DataModuleVoucher.h"
#include "TfdmFixture.h"

using namespace Qt::StringLiterals;

// Enters vouchers through the data module and compares the open data sets with what then stands in
// the tables. startVoucher opens and appends the head in tFis and then opens the lines in
// tFisSatir, appendLine posts lines against that head, and DataModuleVoucher::write takes both as
// the body of one write, which a DbError thrown inside undoes. Each test function builds its own
// LedgerCompany, so the expected counters and numbers start anew for every data row.
// LastLineDescription and VoucherLineSnapshot are static members of TFDM and outlive a company, so
// a test that fills the snapshot has to empty it again. The view and numbering tests work without
// the pair: they put rows in with SQL and fixture helpers and read the result back.
class tst_TfdmVouchers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerTablesOnce(); }
    void voucherPairWritesHeadAndLines_data() { TestDb::addEngineRows(); }
    void voucherPairWritesHeadAndLines();
    void emptyVoucherTotalsZero_data() { TestDb::addEngineRows(); }
    void emptyVoucherTotalsZero();
    void currencyAmountRequired_data();
    void currencyAmountRequired();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void linesViewsWriteThrough_data() { TestDb::addEngineRows(); }
    void linesViewsWriteThrough();
    void nextFisNo_data();
    void nextFisNo();
    void writeStepsPastAHeldNumber_data() { TestDb::addEngineRows(); }
    void writeStepsPastAHeldNumber();
    void snapshotKeepsCurrencyTotals_data() { TestDb::addEngineRows(); }
    void snapshotKeepsCurrencyTotals();
};

namespace {

// Needs the head appended and the lines open, so startVoucher comes first. The currency amounts
// default to 0, which is what the refusal cases rely on.
void appendLine(TFDM &dm, qint64 hesapId, double debit, double credit, double currencyDebit = 0,
                double currencyCredit = 0, const QString &description = u"satır"_s)
{
    TDDSet &l = dm.tFisSatir;
    l.Append();
    // A fresh line starts on account 1 until the caller's account replaces it. A failing QCOMPARE
    // returns from this helper only, so the line would stay unposted while the calling test runs
    // on.
    QCOMPARE(l.FieldByName(u"HESAPID"_s).AsInteger(), qint64(1));
    // Ties the line to its head. The head's COUNTER is already drawn when the head is appended, so
    // it can be copied before anything is written.
    l.FieldByName(u"FISCOUNTER"_s).SetValue(dm.tFis.FieldByName(u"COUNTER"_s).Value());
    l.FieldByName(u"HESAPID"_s).SetValue(hesapId);
    l.FieldByName(u"ACIKLAMA"_s).SetValue(description);
    l.FieldByName(u"BORC"_s).SetValue(debit);
    l.FieldByName(u"ALACAK"_s).SetValue(credit);
    l.FieldByName(u"DBORC"_s).SetValue(currencyDebit);
    l.FieldByName(u"DALACAK"_s).SetValue(currencyCredit);
    // All fields are set before the post, because posting is the moment at which the line's
    // amounts go into the head's totals.
    l.Post();
}

// Appends a head and opens its lines.
void startVoucher(TFDM &dm, const QString &description)
{
    // The condition matches no row, so the head set opens empty and holds just the appended
    // voucher. It stays set afterwards: a test that wants to read vouchers back through tFis must
    // change eFilter first.
    dm.tFis.eFilter = u"1=0"_s;
    dm.tFis.Open();
    dm.tFis.Append();
    dm.tFis.FieldByName(u"ACIKLAMA"_s).SetValue(description);
    dm.tFis.FieldByName(u"SKODU"_s).SetValue(u"01"_s);
    // A null counter opens the lines for no existing voucher. It is set before Open, as it is
    // where voucher 1 is read back below.
    dm.tFisSatirCOUNTER = QVariant();
    dm.tFisSatir.Open();
}

// A write that succeeds leaves both sets open, so they are closed here before the next voucher or
// a read with another counter. After a failed write they are closed already.
void finish(TFDM &dm)
{
    dm.tFis.Close();
    dm.tFisSatir.Close();
}

} // namespace

void tst_TfdmVouchers::voucherPairWritesHeadAndLines()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    c.account(20, u"120.01"_s, u"USD"_s);

    qint64 counter = 0;
    DataModuleVoucher::write(c.dm, [&] {
        startVoucher(c.dm, u"ilk fiş"_s);
        TField &head = c.dm.tFis.FieldByName(u"COUNTER"_s);
        // Copied to a plain integer inside the body, so that it can be compared after the write
        // without reading the field again.
        counter = head.AsInteger();
        QCOMPARE(c.dm.tFis.FieldByName(u"FISTURU"_s).AsString(), u"MAHSUP"_s);
        QCOMPARE(c.dm.tFis.FieldByName(u"TARIH"_s).AsDate(), QDate::currentDate());
        // With no voucher of this kind in the company, numbering starts at zero, filled up to
        // seven digits.
        QCOMPARE(c.dm.tFis.FieldByName(u"FISNO"_s).AsString(), u"0000000"_s);
        // The two lines balance: 150.25 debit on account 20 against 150.25 credit on account 10.
        // Only the first has a currency amount, 5.5 on the debit side, so a swap of the two
        // currency totals would show.
        appendLine(c.dm, 20, 150.25, 0, 5.5, 0, u"müşteri"_s);
        appendLine(c.dm, 10, 0, 150.25, 0, 0, u"kasa"_s);
        // Each line's post totals the head at once.
        QCOMPARE(c.dm.tFis.FieldByName(u"BORC"_s).AsFloat(), 150.25);
    });
    QCOMPARE(counter, qint64(1));
    // Holds the description of the line posted last, here the second one.
    QCOMPARE(TFDM::LastLineDescription, u"kasa"_s);
    finish(c.dm);

    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.value(u"SELECT BORC FROM FIS"_s).toDouble(), 150.25);
    QCOMPARE(c.value(u"SELECT ALACAK FROM FIS"_s).toDouble(), 150.25);
    // The currency debit of the lines is the head's currency debit, not its credit.
    QCOMPARE(c.value(u"SELECT DBORC FROM FIS"_s).toDouble(), 5.5);
    QCOMPARE(c.value(u"SELECT DALACAK FROM FIS"_s).toDouble(), 0.0);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = 1 AND [COUNTER] > 0"_s), 2);
    QCOMPARE(c.value(u"SELECT KODU FROM OMK_HESAPISL WHERE HESAPID = 20"_s).toString(),
             u"120.01"_s);

    // The next voucher of the kind takes the next number and counter; the lines read back
    // with their currency lookup.
    DataModuleVoucher::write(c.dm, [&] {
        startVoucher(c.dm, u"ikinci"_s);
        QCOMPARE(c.dm.tFis.FieldByName(u"FISNO"_s).AsString(), u"0000001"_s);
        QCOMPARE(c.dm.tFis.FieldByName(u"COUNTER"_s).AsInteger(), qint64(2));
    });
    finish(c.dm);
    // Chooses the first voucher's lines; the second voucher has none, so a count of 2 also shows
    // that the counter is respected.
    c.dm.tFisSatirCOUNTER = 1;
    c.dm.tFisSatir.Open();
    QCOMPARE(c.dm.tFisSatir.RecordCount(), 2);
    QVERIFY(c.dm.tFisSatir.Locate(u"HESAPID"_s, 20));
    QCOMPARE(c.dm.tFisSatir.FieldByName(u"HESAPDVZ"_s).AsString(), u"USD"_s);
    QCOMPARE(c.count(u"FIS"_s), 2);
    QVERIFY(c.co.promptsClean());
}

void tst_TfdmVouchers::emptyVoucherTotalsZero()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    DataModuleVoucher::write(c.dm, [&] {
        startVoucher(c.dm, u"boş"_s);
        // A deliberately wrong total. With no line posted, nothing recalculates the head during
        // entry, so the write itself has to bring the 99 back to 0.
        c.dm.tFis.FieldByName(u"BORC"_s).SetValue(99.0);
    });
    QCOMPARE(c.value(u"SELECT BORC FROM FIS"_s).toDouble(), 0.0);
    QCOMPARE(c.value(u"SELECT ALACAK FROM FIS"_s).toDouble(), 0.0);
    c.dm.tFis.Close();
    // Removes the condition startVoucher left, which would otherwise open the set without the
    // voucher just written.
    c.dm.tFis.eFilter.clear();
    c.dm.tFis.Open();
    QCOMPARE(c.dm.tFis.FieldByName(u"BBAKIYE"_s).AsFloat(), 0.0);
    QVERIFY(c.co.promptsClean());
}

void tst_TfdmVouchers::currencyAmountRequired_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("currencyAmount");
    QTest::addColumn<bool>("refused");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // The refusal needs both the setting at 1 and an amount of 0. The next two rows change one
        // of these each, and both are accepted.
        QTest::newRow("required, none " + e) << kind << "1" << 0.0 << true;
        QTest::newRow("required, given " + e) << kind << "1" << 3.0 << false;
        QTest::newRow("not required " + e) << kind << "0" << 0.0 << false;
    }
}

void tst_TfdmVouchers::currencyAmountRequired()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, setting);
    QFETCH(double, currencyAmount);
    QFETCH(bool, refused);
    LedgerCompany c(kind);
    c.account(20, u"120.01"_s, u"EUR"_s);
    c.sdm.SetSetting(u"Fis Girisi"_s, u"Dovizli hesaplara Döviz Girisi Zorunlu"_s, setting);
    QString failure;
    try {
        DataModuleVoucher::write(c.dm, [&] {
            startVoucher(c.dm, u"döviz"_s);
            appendLine(c.dm, 20, 10, 0, currencyAmount, 0);
        });
    } catch (const DbError &e) {
        failure = e.userText();
    }
    // An empty text stands for no error, so the accepted rows also fail if any DbError is thrown.
    QCOMPARE(failure, refused ? u"Bu hesap için döviz girişi zorunludur."_s : QString());
    QCOMPARE(c.count(u"HESAPISL"_s), refused ? 0 : 1);
}

void tst_TfdmVouchers::failedWriteLeavesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("failing");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("refused line " + e) << kind << "refused";
        QTest::newRow("database error in a line " + e) << kind << "database";
        QTest::newRow("database error in the head " + e) << kind << "head";
    }
}

// A voucher whose second line (or whose head) fails leaves neither head nor lines, and the
// voucher counter is not used up.
void tst_TfdmVouchers::failedWriteLeavesNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, failing);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    c.account(20, u"120.01"_s, u"USD"_s);
    bool failed = false;
    try {
        DataModuleVoucher::write(c.dm, [&] {
            startVoucher(c.dm, u"yarım"_s);
            // A good line is posted first, so there is something to undo when the next step fails.
            appendLine(c.dm, 10, 100, 0);
            // The refused line is on the USD account without a currency amount; no setting is
            // written here, so the requirement has to hold by default. The other two cases pass
            // the entry checks with a text of 60 characters or a document number of 11 and count
            // on the database to reject them.
            if (failing == "refused"_L1)
                appendLine(c.dm, 20, 0, 100);
            else if (failing == "database"_L1)
                appendLine(c.dm, 10, 0, 100, 0, 0, QString(60, QLatin1Char('x')));
            else
                c.dm.tFis.FieldByName(u"BELGENO"_s).SetValue(QString(11, QLatin1Char('9')));
        });
    } catch (const DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(c.count(u"FIS"_s), 0);
    QCOMPARE(c.count(u"HESAPISL"_s), 0);
    QVERIFY(!c.dm.tFis.Active());
    QVERIFY(!c.dm.tFisSatir.Active());
    // 1 is the value the first voucher of a new company gets, so the failed one has given its
    // counter back.
    QCOMPARE(c.sdm.NextCounterValue(u"MUHFIS"_s), qint64(1));
}

// OMK_HESAPISL numbers new lines (also when a writer gives COUNTER 0), writes and deletes
// through; HESAPISL2 and HESAPISL3 write the line's own columns through. Also after the
// schema is applied once more.
void tst_TfdmVouchers::linesViewsWriteThrough()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    // The views and their triggers are made again at every start.
    SchemaBuilder::apply(c.sdm.DB, SchemaRegistry::instance());
    c.account(10, u"100.01"_s);
    // The date and branch are given only here; the line checks below expect them as TARIH and
    // SKODU.
    c.head(7, QDate(2026, 3, 2), u"01"_s);
    for (int i = 0; i < 2; ++i)
        c.sdm.DB.exec(
            u"INSERT INTO OMK_HESAPISL ([COUNTER],FISCOUNTER,HESAPID,BORC) VALUES (0,7,10,5)"_s);
    // A third line, with a credit of 10 where the first two have a debit of 5. The statements
    // below pick lines by these amounts.
    c.line(7, 10, 0, 10);
    QCOMPARE(c.count(u"HESAPISL WHERE [COUNTER] > 0"_s), 3);
    QCOMPARE(c.value(u"SELECT COUNT(DISTINCT [COUNTER]) FROM HESAPISL"_s).toInt(), 3);
    // Amounts a writer leaves out are 0, not empty.
    QCOMPARE(c.count(u"HESAPISL WHERE ALACAK = 0 AND DBORC = 0 AND TLBORC = 0"_s), 2);

    c.sdm.DB.exec(u"UPDATE OMK_HESAPISL SET ACIKLAMA = 'değişti' WHERE ALACAK = 10"_s);
    QCOMPARE(c.value(u"SELECT ACIKLAMA FROM HESAPISL WHERE ALACAK = 10"_s).toString(),
             u"değişti"_s);
    c.sdm.DB.exec(u"UPDATE HESAPISL3 SET KAPANAN = 4 WHERE BORC = 5"_s);
    // Copies the date the view shows into the empty due date of the credit line only.
    c.sdm.DB.exec(u"UPDATE HESAPISL2 SET VADE = TARIH WHERE VADE IS NULL AND ALACAK > 0"_s);
    QCOMPARE(c.count(u"HESAPISL WHERE KAPANAN = 4"_s), 2);
    // Compares just the yyyy-MM-dd part, so a time after the date does not matter.
    QCOMPARE(c.value(u"SELECT VADE FROM HESAPISL3 WHERE ALACAK = 10"_s).toString().left(10),
             u"2026-03-02"_s);
    QCOMPARE(c.value(u"SELECT SKODU FROM HESAPISL3 WHERE ALACAK = 10"_s).toString(), u"01"_s);

    c.sdm.DB.exec(u"DELETE FROM OMK_HESAPISL WHERE BORC = 5"_s);
    QCOMPARE(c.count(u"HESAPISL"_s), 1);
    // The view also shows account columns such as KODU; a delete through it must take the line and
    // leave the account.
    QCOMPARE(c.count(u"UCHESAP WHERE KODU = '100.01'"_s), 1);
}

void tst_TfdmVouchers::nextFisNo_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("kindOfVoucher");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // clang-format off
        QTest::newRow("all branches " + e) << kind << "" << "7" << "MAHSUP" << "0000041";
        // Branch 02 also covers 021, so the highest of 0000012 and 0000009 counts and the next is
        // 13. Branch 01's 0000040 is left out.
        QTest::newRow("branch 02 and its sub-branches " + e) << kind << "02" << "7" << "MAHSUP" << "0000013";
        QTest::newRow("branch without vouchers " + e) << kind << "05" << "7" << "MAHSUP" << "0000000";
        QTest::newRow("other kind " + e) << kind << "" << "7" << "TAHSIL" << "0000501";
        QTest::newRow("fewer digits " + e) << kind << "01" << "3" << "MAHSUP" << "041";
        // The digit count is a minimum width: 500 + 1 gives 501 even with 2 digits, while 41 with
        // 3 digits becomes 041.
        QTest::newRow("longer number is not cut " + e) << kind << "" << "2" << "TAHSIL" << "501";
        // clang-format on
    }
}

void tst_TfdmVouchers::nextFisNo()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(QString, digits);
    QFETCH(QString, kindOfVoucher);
    QFETCH(QString, expected);
    LedgerCompany c(kind);
    const struct
    {
        int counter;
        const char *number, *kind, *branch;
    } vouchers[] = {{1, "0000040", "MAHSUP", "01"},
                    {2, "0000012", "MAHSUP", "02"},
                    {3, "0000009", "MAHSUP", "021"},
                    {4, "0000500", "TAHSIL", "01"}};
    for (const auto &v : vouchers)
        c.sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES (?,?,?,?)"_s,
                      {v.counter, QString::fromLatin1(v.number), QString::fromLatin1(v.kind),
                       QString::fromLatin1(v.branch)});
    c.sdm.UserBranchCode = branch;
    // The setting's name has two blanks before "Rakam"; with another spelling the digit cases
    // would not take effect.
    c.sdm.SetSetting(u"MuhFisi"_s, u"Otomatik FisNo  Rakam Sayısı"_s, digits);
    QCOMPARE(c.dm.NextFisNo(kindOfVoucher), expected);
}

// The number drawn when the head was appended may be held by then by a voucher of another
// kind (a posting that numbered itself): the write takes the next free one.
void tst_TfdmVouchers::writeStepsPastAHeldNumber()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    // Numbers are drawn per kind, so the new MAHSUP voucher starts at 0000000 although a TAHSIL
    // voucher holds it. At the write 0000000 and 0000001 are both taken, which leaves 0000002.
    c.sdm.DB.exec(
        u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES (500,'0000000','TAHSIL','01'),"
        "(501,'0000001','TAHSIL','01')"_s);
    DataModuleVoucher::write(c.dm, [&] {
        startVoucher(c.dm, u"çakışan"_s);
        QCOMPARE(c.dm.tFis.FieldByName(u"FISNO"_s).AsString(), u"0000000"_s);
    });
    finish(c.dm);
    QCOMPARE(c.value(u"SELECT FISNO FROM FIS WHERE FISTURU='MAHSUP'"_s).toString(), u"0000002"_s);
    QVERIFY(c.co.promptsClean());
}

// While a line snapshot is kept the head's currency totals are the caller's; the lira
// totals still follow the lines.
void tst_TfdmVouchers::snapshotKeepsCurrencyTotals()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    c.head(3, QDate(2026, 1, 5));
    c.line(3, 10, 40, 0, QVariant(), 4, 0);
    c.line(3, 10, 0, 15.5, QVariant(), 0, 1.5);
    c.dm.tFis.eFilter = u"[COUNTER] = 3"_s;
    c.dm.tFis.Open();
    c.dm.tFisSatir.Open();
    c.dm.SnapshotVoucherLines();
    QCOMPARE(TFDM::VoucherLineSnapshot.size(), 2);
    // Snapshot amounts are signed, debit less credit: 0 - 15.5 gives -15.5, and in currency 0 -
    // 1.5 gives -1.5.
    QCOMPARE(TFDM::VoucherLineSnapshot.at(1).Amount, -15.5);
    QCOMPARE(TFDM::VoucherLineSnapshot.at(1).CurrencyAmount, -1.5);
    QVERIFY(TFDM::VoucherLineSnapshot.at(0).AccountCode.isEmpty());
    QCOMPARE(c.dm.tFisSatir.RecNo(), 0);

    // The snapshot holds two lines, so this sum sets 40 and 15.5 in lira but leaves the currency
    // debit at the head's 0, although the lines add up to 4.
    c.dm.SumVoucherLines();
    QCOMPARE(c.dm.tFis.FieldByName(u"BORC"_s).AsFloat(), 40.0);
    QCOMPARE(c.dm.tFis.FieldByName(u"ALACAK"_s).AsFloat(), 15.5);
    QCOMPARE(c.dm.tFis.FieldByName(u"DBORC"_s).AsFloat(), 0.0);
    // Emptying the snapshot lets the next sum set the currency totals too. It also keeps these
    // lines from reaching the next data row, as the list is static.
    TFDM::VoucherLineSnapshot.clear();
    c.dm.SumVoucherLines();
    QCOMPARE(c.dm.tFis.FieldByName(u"DBORC"_s).AsFloat(), 4.0);
    QCOMPARE(c.dm.tFis.FieldByName(u"DALACAK"_s).AsFloat(), 1.5);
    c.dm.tFis.Post();
    QCOMPARE(c.value(u"SELECT DALACAK FROM FIS"_s).toDouble(), 1.5);
    // The balance stands on the side with the larger total: 40 - 15.5 = 24.5 on the debit side,
    // and 0 on the credit side rather than a negative amount.
    QCOMPARE(c.dm.tFis.FieldByName(u"BBAKIYE"_s).AsFloat(), 24.5);
    QCOMPARE(c.dm.tFis.FieldByName(u"ABAKIYE"_s).AsFloat(), 0.0);
    QVERIFY(c.co.promptsClean());
}

QTEST_MAIN(tst_TfdmVouchers)
#include "tst_tfdm_vouchers.moc"
