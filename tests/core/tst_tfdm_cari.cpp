// Current-account helpers of the main data module: the voucher of a movement, currency
// conversion, the brought-forward row and the document behind a movement.
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "TfdmFixture.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

// Checks the routines around CARIISL movements: posting one to the ledger as a FIS head with
// HESAPISL lines, filling local amounts from currency amounts, rebuilding the brought-forward row
// and opening the document behind a movement. Each test builds its own LedgerCompany for the
// engine of the data row, prepares rows by SQL or through a dataset, calls the data module and
// compares the tables, fields or error text. The posting and document tests share the Movement
// fixture. Answers to message boxes and dialogs are queued before the call that shows them.
class tst_TfdmCari : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerTablesOnce(); }
    void movementVoucherWrittenTwice_data() { TestDb::addEngineRows(); }
    void movementVoucherWrittenTwice();
    void failedReplaceKeepsTheEarlierVoucher_data() { TestDb::addEngineRows(); }
    void failedReplaceKeepsTheEarlierVoucher();
    void movementVoucherRefusals_data();
    void movementVoucherRefusals();
    void convertCurrencyToLocal_data();
    void convertCurrencyToLocal();
    void carryForward_data();
    void carryForward();
    void movementSource_data() { TestDb::addEngineRows(); }
    void movementSource();
};

namespace {

// A customer (account 120.01) and a cash box (account 100.01) with one collection of 250.
struct Movement
{
    // Held by reference, so the company has to be declared before the fixture and outlive it.
    LedgerCompany &c;
    TDDSet row;
    qint64 id = 0;

    // The kind goes into ISLTUR only. The second card stays a KASA card even when a test passes
    // BANKA.
    explicit Movement(LedgerCompany &company, const QString &kind = u"KASA"_s) : c(company)
    {
        // The accounts come first because the two cards below refer to them by id: 20 for the
        // customer, 10 for the cash box.
        c.account(10, u"100.01"_s);
        c.account(20, u"120.01"_s);
        c.counterparty(5, u"MÜŞTERİ"_s, u"CARI"_s, 20);
        c.counterparty(6, u"MERKEZ KASA"_s, u"KASA"_s, 10);
        // CARIID is the customer and CARIID2 the other side, the cash box. The 250 stands in
        // ALACAK, seen from the customer.
        c.sdm.DB.exec(
            u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ACIKLAMA,EVRAKNO,ISLTUR,BORC,ALACAK) "
            "VALUES (5,6,'2026-04-07','tahsilat','10001',?,0,250)"_s,
            {kind});
        // The table holds only the movement just inserted, so the highest id is its id.
        id = c.value(u"SELECT MAX(CARIISLID) FROM CARIISL"_s).toLongLong();
        row.eTableName = u"CARIISL"_s;
        // The filter narrows the dataset to this one row, so the routine under test finds the
        // movement as the current record.
        row.eFilter = u"CARIISLID="_s + QString::number(id);
        row.Open();
    }
    // BELGENO is compared as text, so the id is returned with its quotes, ready to be put into a
    // condition.
    QString belgeNo() const { return u"'%1'"_s.arg(id); }
};

} // namespace

// Posting the same movement twice leaves one voucher of it; a voucher typed by hand with
// the movement's id as its document number is not the routine's and stays.
void tst_TfdmCari::movementVoucherWrittenTwice()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    Movement m(c);
    // Number 900 lies well above what the empty table would give, and the document number equals
    // the movement's id, so that number alone cannot tell the two vouchers apart.
    c.head(900, QDate(2026, 4, 1), QString(), QString::number(m.id), u"elle girilen"_s);
    c.line(900, 10, 1, 0);

    // False is expected although the voucher gets written, so the result must not be read as a
    // sign of failure.
    QCOMPARE(c.dm.PostCariIslemToLedger(m.row, true), false);
    QCOMPARE(c.dm.PostCariIslemToLedger(m.row, true), false);

    // One typed by hand and one posted. A third would mean that the second posting added a voucher
    // instead of replacing the first.
    QCOMPARE(c.count(u"FIS WHERE BELGENO = "_s + m.belgeNo()), 2);
    QCOMPARE(c.count(u"FIS WHERE [COUNTER] = 900"_s), 1);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = 900"_s), 1);
    const QString ours = u"FIS WHERE BELGENO = "_s + m.belgeNo() + u" AND [COUNTER] <> 900"_s;
    QCOMPARE(c.count(ours), 1);
    // The heads are numbered past the highest head there is, the one typed by hand.
    const qint64 counter = c.value(u"SELECT [COUNTER] FROM "_s + ours).toLongLong();
    // The first posting takes 901 and its replacement 902: the number of the replaced voucher is
    // not used again.
    QCOMPARE(counter, qint64(902));
    QCOMPARE(c.value(u"SELECT ACIKLAMA FROM "_s + ours).toString(),
             u"%1 nolu KASA Cari İşlem Ent."_s.arg(m.id));
    QCOMPARE(c.value(u"SELECT FISNO FROM "_s + ours).toString(), u"10001"_s);
    // The head carries the voucher's total, 250, which is the debit of one line and the credit of
    // the other.
    QCOMPARE(c.value(u"SELECT BORC FROM "_s + ours).toDouble(), 250.0);
    QCOMPARE(c.value(u"SELECT TARIH FROM "_s + ours).toString().left(10), u"2026-04-07"_s);
    // The customer is credited, the cash box debited.
    const QString lines = u"HESAPISL WHERE FISCOUNTER = %1"_s.arg(counter);
    QCOMPARE(c.count(lines), 2);
    QCOMPARE(c.value(u"SELECT ALACAK FROM "_s + lines + u" AND HESAPID = 20"_s).toDouble(), 250.0);
    QCOMPARE(c.value(u"SELECT BORC FROM "_s + lines + u" AND HESAPID = 10"_s).toDouble(), 250.0);
    QCOMPARE(c.count(lines + u" AND KAYITID = %1"_s.arg(m.id)), 2);
    // One line typed by hand and two of the latest posting; the two lines of the replaced voucher
    // must be gone as well.
    QCOMPARE(c.count(u"HESAPISL"_s), 3);
    QVERIFY(c.co.promptsClean());
}

// When the new voucher cannot be written, the earlier one is not lost either.
void tst_TfdmCari::failedReplaceKeepsTheEarlierVoucher()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    Movement m(c);
    // This posting has to come before the trigger, which would refuse it too. It leaves a single
    // head, so the query below needs no condition.
    c.dm.PostCariIslemToLedger(m.row, true);
    const qint64 first = c.value(u"SELECT [COUNTER] FROM FIS"_s).toLongLong();
    // The new head is refused (a trigger stands in for a failing disk or constraint).
    if (kind == DbKind::File) {
        c.sdm.DB.exec(
            u"CREATE TRIGGER REFUSE_FIS BEFORE INSERT ON FIS BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    } else {
        // On this engine a trigger can only call a function, so the function that raises the error
        // is created first.
        c.sdm.DB.exec(u"CREATE FUNCTION refuse_fis() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"_s);
        c.sdm.DB.exec(
            u"CREATE TRIGGER refuse_fis BEFORE INSERT ON fis FOR EACH ROW EXECUTE FUNCTION refuse_fis()"_s);
    }
    bool failed = false;
    try {
        c.dm.PostCariIslemToLedger(m.row, true);
    } catch (const DbError &) {
        failed = true;
    }
    // The error has to reach the caller. Without this check the counts below would also hold if
    // the second call had done nothing.
    QVERIFY(failed);
    QCOMPARE(c.count(u"FIS WHERE [COUNTER] = %1 AND BELGENO = %2"_s.arg(first).arg(m.belgeNo())),
             1);
    // The lines are checked apart from the head, since a replacement that stops halfway could
    // leave a head without them.
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = %1"_s.arg(first)), 2);
    QCOMPARE(c.count(u"FIS"_s), 1);
}

void tst_TfdmCari::movementVoucherRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("breakIt");
    QTest::addColumn<QString>("isltur");
    QTest::addColumn<QString>("message");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // clang-format off
        QTest::newRow("cash box without account " + e) << kind << "UPDATE OMK_CARI SET HESAPID = NULL WHERE CARIID = 6" << "KASA" << "Hesabin muhasebe planinda karti tanimli değil...KasaID:6 Tür:KASA";
        // An account id of 0 counts as none, just like the null in the row above. The card is the
        // same, so the wording with BankaID comes from ISLTUR.
        QTest::newRow("bank without account " + e) << kind << "UPDATE OMK_CARI SET HESAPID = 0 WHERE CARIID = 6" << "BANKA" << "Hesabin muhasebe planinda karti tanimli değil...BankaID:6 Tür:BANKA";
        // Here the cash box still names account 10 but the chart no longer has it, so the message
        // gives the account's id instead of the card's.
        QTest::newRow("account not in the chart " + e) << kind << "DELETE FROM HESAP WHERE HESAPID = 10" << "KASA" << "Hesabin muhasebe planinda karti tanimli değil...HesapID:10 Tür:KASA";
        // Account 77 does not exist. On the customer's side the message names the card, CariID:5,
        // and not the account.
        QTest::newRow("customer without account " + e) << kind << "UPDATE OMK_CARI SET HESAPID = 77 WHERE CARIID = 5" << "KASA" << "Carinin muhasebedeki hesabi tanımlanmamış...CariID:5";
        // clang-format on
    }
}

void tst_TfdmCari::movementVoucherRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, breakIt);
    QFETCH(QString, isltur);
    QFETCH(QString, message);
    LedgerCompany c(kind);
    Movement m(c, isltur);
    // The damage is done after the fixture is complete, so each case differs from a movement that
    // can be posted in one point only.
    c.sdm.DB.exec(breakIt);
    QString failure;
    try {
        c.dm.PostCariIslemToLedger(m.row, true);
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, message);
    // A refusal must come before anything is written, or be undone: no head may remain.
    QCOMPARE(c.count(u"FIS"_s), 0);
}

void tst_TfdmCari::convertCurrencyToLocal_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("debit"); // BORC before
    QTest::addColumn<double>("currencyDebit");
    QTest::addColumn<double>("currencyCredit");
    QTest::addColumn<double>("expectedDebit");
    QTest::addColumn<double>("expectedCredit");
    QTest::addColumn<QString>("expectedCurrency");
    QTest::addColumn<bool>("asked");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // The amounts are written as 0.0 and not 0 because Qt Test checks each value against its
        // column's type. The empty currency is replaced by the main one.
        QTest::newRow("no currency: the amounts are local " + e)
            << kind << "" << 0.0 << 12.5 << 0.0 << 12.5 << 0.0 << "YTL" << false;
        // The currency columns win here: the 9 already in BORC is overwritten with 0, and ALACAK
        // becomes 4.
        QTest::newRow("main currency " + e)
            << kind << "YTL" << 9.0 << 0.0 << 4.0 << 0.0 << 4.0 << "YTL" << false;
        // 10 times the rate of 32.567 gives 325.67.
        QTest::newRow("day's rate " + e)
            << kind << "USD" << 0.0 << 10.0 << 0.0 << 325.67 << 0.0 << "USD" << false;
        // 0.333 times 32.567 is 10.844811, stored as 10.84. This row also covers the credit side.
        QTest::newRow("rounded to cents " + e)
            << kind << "USD" << 0.0 << 0.0 << 0.333 << 0.0 << 10.84 << "USD" << false;
        // The box is answered with no and the rate of 1 is still used for this conversion, so 7
        // stays 7.
        QTest::newRow("rate missing: 1 after the question " + e)
            << kind << "GBP" << 0.0 << 7.0 << 0.0 << 7.0 << 0.0 << "GBP" << true;
        // With a foreign currency, a local amount that is already there is kept: 50 stays and is
        // not replaced by 325.67.
        QTest::newRow("local amount already given " + e)
            << kind << "USD" << 50.0 << 10.0 << 0.0 << 50.0 << 0.0 << "USD" << false;
    }
}

void tst_TfdmCari::convertCurrencyToLocal()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, currency);
    QFETCH(double, debit);
    QFETCH(double, currencyDebit);
    QFETCH(double, currencyCredit);
    QFETCH(double, expectedDebit);
    QFETCH(double, expectedCredit);
    QFETCH(QString, expectedCurrency);
    QFETCH(bool, asked);
    LedgerCompany c(kind);
    c.sdm.MainCurrency = u"YTL"_s;
    // Only USD has a rate, and only on the day the test row carries. GBP therefore runs into the
    // question about a missing rate.
    c.sdm.DB.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (?,'USD',32.567)"_s,
                  {c.sdm.DB.toStored(QDate(2026, 5, 4), ColumnType::DateTime)});
    TDDSet row;
    row.eTableName = u"CARIISL"_s;
    // The filter matches nothing, so the row appended below is the only one in the dataset.
    row.eFilter = u"1=0"_s;
    row.Open();
    row.Append();
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 5, 4));
    row.FieldByName(u"DOVIZ"_s).SetValue(currency);
    row.FieldByName(u"BORC"_s).SetValue(debit);
    row.FieldByName(u"ALACAK"_s).SetValue(0.0);
    row.FieldByName(u"DBORC"_s).SetValue(currencyDebit);
    row.FieldByName(u"DALACAK"_s).SetValue(currencyCredit);
    // An answer is queued only where the question is due; the other cases must get through without
    // a box.
    if (asked)
        c.co.reply(
            {uR"({"box":"no","expect":"Bugünkü GBP Kuru Tanımsız 1 Kabul Edilecektir."})"_s});
    c.dm.ConvertCurrencyToLocal(row);
    QCOMPARE(row.FieldByName(u"BORC"_s).AsFloat(), expectedDebit);
    QCOMPARE(row.FieldByName(u"ALACAK"_s).AsFloat(), expectedCredit);
    QCOMPARE(row.FieldByName(u"DOVIZ"_s).AsString(), expectedCurrency);
    QVERIFY(c.co.promptsClean());
}

void tst_TfdmCari::carryForward_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        // 100 of debit plus 30 from the transfer make 130, against 40 of credit. The 500 of 5
        // March and the old carried row of 1 are left out.
        QTest::newRow("user without branch: every branch " + e) << kind << ""
                                                                << "2026-03-01" << 130.0 << 40.0;
        // The transfer belongs to branch 02, so its 30 drops out and the debit is 100.
        QTest::newRow("user of branch 01 " + e) << kind << "01"
                                                << "2026-03-01" << 100.0 << 40.0;
        QTest::newRow("nothing before the start " + e) << kind << ""
                                                       << "2026-01-01" << 0.0 << 0.0;
    }
}

// The counterparty's brought-forward row is rebuilt from its movements before the start
// (both sides of two-sided movements count); another card's row stays.
void tst_TfdmCari::carryForward()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(QString, start);
    QFETCH(double, debit);
    QFETCH(double, credit);
    LedgerCompany c(kind);
    c.counterparty(5, u"A"_s, u"CARI"_s, QVariant());
    c.counterparty(6, u"B"_s, u"CARI"_s, QVariant());
    const char *rows[] = {
        "5,NULL,'2026-02-01','satış',100,0,'01'",
        "5,NULL,'2026-02-02','ödeme',0,40,'01'",
        "6,5,'2026-02-03','virman',0,30,'02'", // credits B, debits A
        "5,NULL,'2026-03-05','sonra',500,0,'01'",
        "5,NULL,'2026-01-31','XDEVIRDEN GELENX',1,0,'01'",
        "6,NULL,'2026-01-31','XDEVIRDEN GELENX',2,0,'02'",
    };
    // The texts hold Turkish letters, so each row is read as UTF-8.
    for (const char *r : rows)
        c.sdm.DB.exec(
            u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ACIKLAMA,BORC,ALACAK,SKODU) VALUES (%1)"_s
                .arg(QString::fromUtf8(r)));
    // The branch both limits the movements that are summed and is written to the carried row, so
    // it must be set before the call.
    c.sdm.UserBranchCode = branch;
    const QDate day = QDate::fromString(start, Qt::ISODate);
    c.dm.CarryForwardCariBalances(5, day);

    // Carried rows are per account and branch: the row the user's branch carried is rebuilt,
    // another branch's row of the same account stays and is no movement of the sums.
    const QString carried = u"CARIISL WHERE ACIKLAMA = 'XDEVIRDEN GELENX' AND CARIID = 5 AND "
                            "COALESCE(SKODU,'') = '%1'"_s.arg(branch);
    QCOMPARE(c.count(u"CARIISL WHERE ACIKLAMA = 'XDEVIRDEN GELENX' AND CARIID = 6"_s), 1);
    // One row in every case, for two reasons: a user of branch 01 has it replaced, while for a
    // user without a branch the old one stays.
    QCOMPARE(c.count(u"CARIISL WHERE ACIKLAMA = 'XDEVIRDEN GELENX' AND CARIID = 5 AND "
                     "SKODU = '01'"_s),
             1);
    // When both sums are zero no row is written at all, so there are no values to compare.
    if (debit == 0 && credit == 0) {
        QCOMPARE(c.count(carried), 0);
        return;
    }
    QCOMPARE(c.count(carried), 1);
    QCOMPARE(c.value(u"SELECT BORC FROM "_s + carried).toDouble(), debit);
    QCOMPARE(c.value(u"SELECT ALACAK FROM "_s + carried).toDouble(), credit);
    QCOMPARE(c.value(u"SELECT EVRAKNO FROM "_s + carried).toString(), u"00000000"_s);
    QCOMPARE(c.value(u"SELECT SKODU FROM "_s + carried).toString(), branch);
    // The due date of the carried row is the start day itself, not the day before it.
    QCOMPARE(c.value(u"SELECT VADE FROM "_s + carried).toString().left(10), start);
    // The carried row is one-sided: listed once, on its own account.
    QCOMPARE(c.count(u"CARIISLEM WHERE ACIKLAMA = 'XDEVIRDEN GELENX' AND CARIID = 5 AND "
                     "COALESCE(SKODU,'') = '%1'"_s.arg(branch)),
             1);
    QVERIFY(c.co.promptsClean());
}

namespace {

// Stands in for the transaction dialog: its row and counterparty datasets by name, and a
// save button that ends with the result 99.
class FakeCariIsl2 : public QDialog
{
public:
    // The datasets and the button are given object names because they are looked up by name from
    // outside; renaming one here breaks the test.
    FakeCariIsl2()
    {
        auto *row = new TDDSet(this, u"TCARIISL"_s);
        row->eTableName = u"CARIISL"_s;
        auto *list = new TDDSet(this, u"TCARI"_s);
        list->CommandText = u"SELECT CARIID,UNVANI FROM [OMK_CARI] ORDER BY UNVANI"_s;
        list->eNotClrCT = true;
        auto *save = new QPushButton(u"Kaydet"_s, this);
        save->setObjectName(u"BtnKaydet"_s);
        // The state is taken at the moment of the click, when the caller has already prepared the
        // row. The lambda reads it before done() closes the dialog.
        connect(save, &QPushButton::clicked, this, [this, row] {
            seenState = row->State();
            seenId = row->FieldByName(u"CARIISLID"_s).AsInteger();
            done(99);
        });
    }
    // Static, because the dialog is created by the registry's factory and the test never holds a
    // pointer to it; the values remain readable after it is gone.
    static inline DataSetState seenState = DataSetState::Inactive;
    static inline qint64 seenId = 0;
};

} // namespace

// The document behind a movement: rights by kind, the transaction dialog on the movement's
// row in edit, and a missing movement refused.
void tst_TfdmCari::movementSource()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    Movement m(c);
    FormRegistry::instance().add(u"TFCariIsl2"_s, [] { return new FakeCariIsl2; });
    c.sdm.GroupCode = u"KASIYER"_s;

    c.sdm.UserLevel = 0; // no rights row and no level: nothing opens
    const struct
    {
        // The id takes part in choosing the right that is checked: 3 with FATURA asks for the
        // invoice form, -1 with FATURA for the transaction form.
        qint64 id;
        const char *kind, *message;
    } refusals[] = {{3, "FATURA", "KASIYER Yetki Gurubunun Fatura Formunu Açmaya Yetkisi Yok"},
                    {3, "CEK", "KASIYER Yetki Gurubunun Cek Bordro Formunu Açmaya Yetkisi Yok"},
                    {3, "", "KASIYER Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"},
                    {-1, "FATURA", "KASIYER Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"}};
    for (const auto &r : refusals) {
        QString failure;
        try {
            c.dm.ShowCariIslemSource(r.id, QString::fromLatin1(r.kind));
        } catch (const DbError &e) {
            failure = e.userText();
        }
        // If nothing is thrown, the text stays empty and the comparison fails, so an opened
        // document is noticed too.
        QCOMPARE(failure, QString::fromUtf8(r.message));
    }

    // Only the level changes and there is still no rights row, so the level alone is enough to
    // open the documents.
    c.sdm.UserLevel = 5;
    // An invoice or slip id of 0 opens nothing and still counts as shown.
    QVERIFY(c.dm.ShowCariIslemSource(0, u"FATURA"_s));

    // The reply names the window without the leading T of the registered name, and the button by
    // its object name.
    c.co.reply({uR"({"window":"FCariIsl2","press":"BtnKaydet"})"_s});
    QVERIFY(c.dm.ShowCariIslemSource(m.id, u"KASA"_s));
    QCOMPARE(FakeCariIsl2::seenState, DataSetState::Edit);
    // The dialog must stand on the movement that was asked for, and in edit state; an appended row
    // would not have this id.
    QCOMPARE(FakeCariIsl2::seenId, m.id);
    QVERIFY(c.co.promptsClean());

    QString failure;
    try {
        // An id past the only movement finds no row. The user has the right by now, so this is the
        // missing record and not a refusal.
        c.dm.ShowCariIslemSource(m.id + 100, u"KASA"_s);
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, u"İstenılen Kayıt Bulunmadı"_s);
    FormRegistry::instance().remove(u"TFCariIsl2"_s);
}

// With Qt Widgets linked, this macro creates a QApplication, which the dialog and its button need.
QTEST_MAIN(tst_TfdmCari)
#include "tst_tfdm_cari.moc"
