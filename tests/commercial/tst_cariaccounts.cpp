// The current-account windows' data behaviour on both engines: the card's save checks, the
// card on file never stored plain, average due dates, payments linked to invoices and taken
// off again, the delete guards of the four card windows, the transaction dialog's kinds,
// checks in order, conversions, saving with its posting and the prefill from an open
// invoice; the plan's amounts and cheque rows, the currency list's seeding, the bulk list's
// copy and delete, the card lists' balances, the statement's balances beside its
// brought-forward row, and the daily cash summary.
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

#include "AllSubsystems.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TestDb.h"
#include "accounts/AccountsSchema.h"
#include "accounts/CariRules.h"
#include "accounts/TFCari.h"
#include "accounts/TFCariIsl2.h"
#include "accounts/TFDoviz.h"
#include "accounts/TFPlan.h"
#include "accounts/TFSBanka.h"
#include "accounts/TFSTCari.h"
#include "dm/CariBalance.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormRegistry.h"
#include "forms/OmkForm.h"
#include "invoice/InvoiceDocument.h"
#include "grid/GridView.h"
#include "secrets/Secrets.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// A company with two counterparties (one in dollars), two cash boxes (one in dollars), a
// bank, an expense card and the ledger accounts of the first counterparty and cash box; the
// user of branch 01, the lock date and work period of 2026.
struct Company
{
    // The member order matters: co is built first because sdm comes from its createSdm(), and dm
    // is built last, so a TFDM finds the company's data module in place. Destruction runs the
    // other way round.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        // User, branch and work period are set before a window is made, as the checks under test
        // read them. checkOrder relies on 2027-01-05 falling outside this period.
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"01"_s;
        sdm.PeriodStart = QDate(2026, 1, 1);
        sdm.PeriodEnd = QDate(2026, 12, 31);
        // Two tests lean on this date: a movement of 2026-01-05 is locked in checkOrder and in
        // bulkCopyAndDelete, while the March rows used elsewhere are free.
        Locks::SetLockDate(QDate(2026, 1, 10));
        TSarvonaDB &db = sdm.DB;
        DbTransaction tx(db);
        // Only cards with a positive CARIID go; the system's own cards have ids of zero or below
        // and stay. The ids 10 to 41 below can then be inserted without clashing with cards the
        // database came with.
        db.exec(u"DELETE FROM OMK_CARI WHERE CARIID > 0"_s);
        const QString lira = sdm.MainCurrency;
        const struct
        {
            // An empty currency stands for the main currency and an account of 0 for no ledger
            // account, stored as NULL. Thus card 10 owns account 1001 and box 20 owns 1002, while
            // the others have none, which newLedgerAccount and saveAndPost depend on.
            int id;
            const char *title, *kind, *currency;
            int account;
        } cards[] = {{10, "MÜŞTERİ A", "CARI", "", 1001},  {11, "TEDARİKÇİ B", "CARI", "USD", 0},
                     {12, "MÜŞTERİ C", "CARI", "", 0},     {13, "MÜŞTERİ D", "CARI", "", 0},
                     {14, "MÜŞTERİ E", "CARI", "", 0},     {20, "MERKEZ KASA", "KASA", "", 1002},
                     {21, "DÖVİZ KASA", "KASA", "USD", 0}, {30, "BANKA", "BANKA", "USD", 0},
                     {40, "KİRA GİDERİ", "GIDER", "", 0},  {41, "BOŞ GİDER", "GIDER", "", 0}};
        // Titles go through UTF-8 because they hold Turkish letters; kind and currency are plain
        // ASCII. Every card starts in the group ALICI, and tests that need another group update it
        // afterwards.
        for (const auto &c : cards)
            db.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ,HESAPID,CGRUBU) VALUES "
                    "(?,?,?,?,?,'ALICI')"_s,
                    {c.id, QString::fromUtf8(c.title), QLatin1String(c.kind),
                     *c.currency ? QString::fromLatin1(c.currency) : lira,
                     c.account ? QVariant(c.account) : QVariant()});
        // The expense card -2 may already be in the database, so it is added only when absent.
        // deleteGuards needs it to be there on both engines.
        if (db.scalar(u"SELECT COUNT(*) FROM OMK_CARI WHERE CARIID=-2"_s).toInt() == 0)
            db.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP) VALUES (-2,'GİDER','GIDER')"_s);
        // 120.01 is the one code put under 120 here, and the next code expected by
        // newLedgerAccount, 120.2, is counted from it.
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                "(1001,'120.01','MÜŞTERİ A',1),(1002,'100.01','MERKEZ KASA',1)"_s);
        if (db.scalar(u"SELECT COUNT(*) FROM SUBELER WHERE SUBEKODU='01'"_s).toInt() == 0)
            db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
        tx.commit();
    }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    // Writes a movement straight into the table, past the dialog's checks. cari2 of 0 becomes
    // NULL, the currency amounts DBORC and DALACAK are 0, and the row is unlinked (FATCOUNTER 0)
    // and of branch 01. A test that needs other values updates the row afterwards.
    void movement(int id, int cari, int cari2, const char *day, double borc, double alacak,
                  const char *text = "")
    {
        sdm.DB.exec(u"INSERT INTO CARIISL (CARIISLID,CARIID,CARIID2,TARIH,BORC,ALACAK,DBORC,"
                    "DALACAK,ACIKLAMA,FATCOUNTER,BORDROID,DURUM,SKODU,ISLTUR) VALUES "
                    "(?,?,?,?,?,?,0,0,?,0,0,0,'01','KASA')"_s,
                    {id, cari, cari2 ? QVariant(cari2) : QVariant(),
                     QDate::fromString(QLatin1String(day), Qt::ISODate), borc, alacak,
                     QString::fromUtf8(text)});
    }
};

// Turns a result into one string a row, cells joined by "|", so that both engines can be compared
// with the same literals. Callers write ::rows because some tests have a local variable named rows
// that hides this function.
QStringList rows(SqlConnection &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            bool numeric = false;
            const double d = v.toDouble(&numeric);
            // NULL becomes "-", which keeps it apart from 0: unlinkPayment tells "0|1000|-" from a
            // zero. Numbers are rounded to two decimals and lose trailing zeros, so 250.00 reads
            // "250". Text columns skip the number branch, so a code such as 120.01 stays as
            // written. Dates are cut to their ISO day.
            cells << (v.isNull() ? u"-"_s
                      : numeric && v.typeId() != QMetaType::QDate &&
                              v.typeId() != QMetaType::QString
                          ? QString::number(qRound64(d * 100) / 100.0)
                      : v.toDate().isValid() ? v.toDate().toString(Qt::ISODate)
                                             : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The replies to the message boxes asked in turn ("yes", "no").
QStringList boxReplies(const QStringList &answers)
{
    QStringList replies;
    for (const QString &a : answers)
        replies << uR"({"box":"%1"})"_s.arg(a);
    return replies;
}

// Runs the action and gives back the message of the DbError it threw, or an empty string when it
// went through. Tests can therefore hold the expected refusal in a column where empty means
// success. Other exceptions are not caught here and end the test.
QString refusalOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// The dialog on a new row, opened as the open-document routine opens it.
std::unique_ptr<TFCariIsl2> newMovementDialog()
{
    auto d = std::make_unique<TFCariIsl2>();
    // The filter matches no stored row, so the set opens empty and Append gives the single new
    // row. What a new row gets by itself, such as its document number or the amounts of an open
    // invoice, is in place when the dialog is returned, so a test must prepare settings, rates and
    // invoices that matter to it beforehand.
    d->TCARIISL->eFilter = u"CARIISLID=-1"_s;
    d->TCARIISL->Open();
    d->TCARI->Open();
    d->TCARIISL->Append();
    d->show();
    return d;
}

// The invoice document as the dialog sees it, standing on one invoice; at the till
// ("FBYPOS") it sells for the till's branch.
struct InvoiceStandIn
{
    // Takes the company from the global FSDM, so a Company must exist before this object is made.
    InvoiceDocument doc{nullptr, FSDM->Company()};
    explicit InvoiceStandIn(qint64 id, const QString &screen = u"FSSAFATURA"_s,
                            const QVariant &tillBranch = {})
    {
        // The filter narrows the head to the one invoice, so the document stands on it as soon as
        // it is open.
        doc.Head()->eFilter = u"FATID="_s + QString::number(id);
        doc.Head()->Open();
        // Assigned for the till alone, even when the branch is empty. posBranch expects a till
        // with an empty branch to give an empty branch, while an ordinary invoice, where nothing
        // is assigned, gives the user's 01.
        if (screen == "FBYPOS"_L1)
            doc.TillBranchCode = tillBranch.toString();
    }
};

} // namespace

// Each test builds its own Company, so no test sees rows another one wrote. Qt Test pairs a slot
// with the slot of the same name ending in _data and runs it once for each row added there; most
// tests get a row for each engine, while the two pure rule tests, cardSaveRefusal and
// averageDueDates, need no database.
class tst_CariAccounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cardSaveRefusal_data();
    void cardSaveRefusal();
    void averageDueDates_data();
    void averageDueDates();
    // addEngineRows supplies the whole table here: its kind column is what the test fetches, and
    // there are no further cases.
    void cardOnFileNeverPlain_data() { TestDb::addEngineRows(); }
    void cardOnFileNeverPlain();
    void newLedgerAccount_data();
    void newLedgerAccount();
    void invoiceGroupList_data();
    void invoiceGroupList();
    void linkPayments_data();
    void linkPayments();
    void unlinkPayment_data() { TestDb::addEngineRows(); }
    void unlinkPayment();
    void deleteGuards_data();
    void deleteGuards();
    void kinds_data();
    void kinds();
    void checkOrder_data();
    void checkOrder();
    void conversion_data() { TestDb::addEngineRows(); }
    void conversion();
    void saveAndPost_data() { TestDb::addEngineRows(); }
    void saveAndPost();
    void saveAndNew_data() { TestDb::addEngineRows(); }
    void saveAndNew();
    void prefillFromInvoice_data() { TestDb::addEngineRows(); }
    void prefillFromInvoice();
    void posBranch_data();
    void posBranch();
    void planAmounts_data() { TestDb::addEngineRows(); }
    void planAmounts();
    void currencySeeding_data() { TestDb::addEngineRows(); }
    void currencySeeding();
    void bulkCopyAndDelete_data() { TestDb::addEngineRows(); }
    void bulkCopyAndDelete();
    void bankBalances_data() { TestDb::addEngineRows(); }
    void bankBalances();
    void listBalances_data() { TestDb::addEngineRows(); }
    void listBalances();
    void carriedBalances_data() { TestDb::addEngineRows(); }
    void carriedBalances();
    void cashSummary_data();
    void cashSummary();
};

void tst_CariAccounts::initTestCase()
{
    // Must be set before the first card is protected, so that the key is kept in a file under the
    // temp folder and not where the program would otherwise keep it.
    qputenv("OMK_SECRET_KEY_FILE", QDir::temp().filePath(u"omk-cari-test.key"_s).toLocal8Bit());
    // deleteGuards makes its windows by class name through FormRegistry, which can only make
    // registered forms.
    registerCompanyForms();
}

// Empty refusal means the card may be saved. The rows fix the limits, months 1 to 12 and years up
// to 50 but not 0, and the order, since the first one pairs a blank title with month 13 and
// expects the title's message.
void tst_CariAccounts::cardSaveRefusal_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("refusal");
    const QString month = u"Kredi kartı son geçerlilik tarihi ayı hatalı! Lütfen geçerli bir ay "
                          "giriniz."_s;
    const QString year = u"Kredi kartı son geçerlilik tarihi yılı hatalı! Lütfen geçerli bir yıl "
                         "giriniz."_s;
    // clang-format off
    QTest::newRow("no title") << " " << "13" << "" << u"Lütfen Adını/Ünvanını Giriniz"_s;
    // An expiry left empty is accepted; the month and year are checked only when something was
    // typed.
    QTest::newRow("no expiry") << "A" << "" << "" << QString();
    QTest::newRow("month 0") << "A" << "0" << "" << month;
    QTest::newRow("month 13") << "A" << "13" << "" << month;
    QTest::newRow("month not a number") << "A" << "ab" << "" << month;
    QTest::newRow("month 12, year 50") << "A" << "12" << "50" << QString();
    QTest::newRow("year 0") << "A" << "1" << "0" << year;
    // The month is empty here, so the year is checked on its own and not only beside a month.
    QTest::newRow("year 51") << "A" << "" << "51" << year;
    // clang-format on
}

void tst_CariAccounts::cardSaveRefusal()
{
    QFETCH(QString, title);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, refusal);
    QCOMPARE(CariRules::CardSaveRefusal(title, month, year), refusal);
}

// A DueRow is given as debit, credit, date and due date; a row with no due date counts by its
// date. The word "today" stands for the date handed to the rule, which is the answer for a side or
// a balance with nothing to average.
void tst_CariAccounts::averageDueDates_data()
{
    QTest::addColumn<QVector<CariRules::DueRow>>("rows");
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("ratio");
    // The three dates are ten days apart, so the weighted means can be worked out on the day of
    // the month.
    const QDate d1(2026, 3, 1), d11(2026, 3, 11), d21(2026, 3, 21);
    using R = CariRules::DueRow;
    // clang-format off
    QTest::newRow("equal sides: balance due today, %0")
        << QVector<R>{{100, 0, d1, {}}, {0, 100, d21, {}}} << "2026-03-01" << "2026-03-21"
        << "today" << "%0";
    // The first row counts on its due date, the 21st, not on the 1st: (100 x 21 + 300 x 11) / 400
    // = 13.5, and the 13th is expected. Were the date used, the mean would be (100 + 3300) / 400 =
    // 8.5. There is no credit, so that side gives today.
    QTest::newRow("due date before the date")
        << QVector<R>{{100, 0, d1, d21}, {300, 0, d11, {}}} << "2026-03-13" << "today"
        << "2026-03-13" << "%0";
    // Debit: (300 x 1 + 100 x 21) / 400 = 6. Credit: the 11th. Balance: the debit sum 2400 less
    // the credit sum 1100, over the balance of 300, is 4.33 and so the 4th. The ratio is the
    // balance over the larger side, 300 / 400 = 75%.
    QTest::newRow("weighted by amount, ratio of the larger side")
        << QVector<R>{{300, 0, d1, {}}, {100, 0, d21, {}}, {0, 100, d11, {}}} << "2026-03-06"
        << "2026-03-11" << "2026-03-04" << "%75";
    // The balance of 1 over the larger side of 200 is 0.5%, which must show as %0; rounding halves
    // up would give %1.
    QTest::newRow("half rounds to even") << QVector<R>{{200, 0, d1, {}}, {0, 199, d1, {}}}
        << "2026-03-01" << "2026-03-01" << "2026-03-01" << "%0";
    QTest::newRow("nothing") << QVector<R>{} << "today" << "today" << "today" << "%0";
    // clang-format on
}

void tst_CariAccounts::averageDueDates()
{
    QFETCH(QVector<CariRules::DueRow>, rows);
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(QString, balance);
    QFETCH(QString, ratio);
    // A set day in place of the real one keeps the expected values steady. It lies outside the
    // dates of the rows, so the lambda below cannot mistake a computed date for today.
    const QDate today(2026, 12, 16);
    const auto text = [&](const QDate &d) {
        return d == today ? u"today"_s : d.toString(Qt::ISODate);
    };
    const CariRules::DueDates d = CariRules::AverageDueDates(rows, today);
    QCOMPARE(text(d.debitDue), debit);
    QCOMPARE(text(d.creditDue), credit);
    QCOMPARE(text(d.balanceDue), balance);
    QCOMPARE(d.ratio, ratio);
}

void tst_CariAccounts::cardOnFileNeverPlain()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // An older database kept the card in plain.
    c.sdm.DB.exec(u"UPDATE OMK_CARI SET KREDIKARTNO='4111111111111111', KKSAHIBI='ALİ VELİ', "
                  "KKCV2='999' WHERE CARIID=10"_s);
    TFCari f;
    f.show();
    // The list stands on the card before it is edited, because EditRecClick opens the current row.
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 10));
    f.EditRecClick();
    // The plain values of the old row must still be readable in the window, although they were
    // never protected.
    QCOMPARE(f.EKartNo->text(), u"4111111111111111"_s);
    QCOMPARE(f.EKKSahibi->text(), u"ALİ VELİ"_s);
    // The security code is not shown even though the old row holds one.
    QVERIFY(f.EKKCV2->text().isEmpty());
    // The refused save leaves the window open on the same row, so the month can be corrected and
    // the save repeated below without opening the card again.
    f.EKKAy->setText(u"13"_s);
    QCOMPARE(refusalOf([&] { f.BtnKaydetClick(); }),
             u"Kredi kartı son geçerlilik tarihi ayı hatalı! Lütfen geçerli bir ay giriniz."_s);
    f.EKKAy->setText(u"07"_s);
    f.EKKYil->setText(u"29"_s);
    // A code is typed on purpose: the check after the save expects KKCV2 to be NULL, so neither
    // this one nor the stored 999 may remain.
    f.EKKCV2->setText(u"123"_s);
    QVERIFY(f.BtnKaydetClick());
    QSqlQuery q = c.sdm.DB.exec(u"SELECT KREDIKARTNO,KKSAHIBI,KKSGECTRHAY,KKSGECTRHYIL,KKCV2 FROM "
                                "OMK_CARI WHERE CARIID=10"_s);
    QVERIFY(q.next());
    // In the order of the columns selected above; the loop matches them by position. Each must
    // both be marked as protected in the table and give the entered text when unprotected.
    const QStringList plain{u"4111111111111111"_s, u"ALİ VELİ"_s, u"07"_s, u"29"_s};
    for (int i = 0; i < 4; ++i) {
        const QString stored = q.value(i).toString();
        QVERIFY2(Secrets::isProtected(stored), qPrintable(stored));
        QCOMPARE(Secrets::unprotect(stored).value_or(QString()), plain.at(i));
    }
    QVERIFY(q.value(4).isNull());
    // Shown opened again, the protected value kept as it was when nothing changed.
    const QString kept = c.value(u"SELECT KREDIKARTNO FROM OMK_CARI WHERE CARIID=10"_s).toString();
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 10));
    f.EditRecClick();
    QCOMPARE(f.EKartNo->text(), u"4111111111111111"_s);
    QVERIFY(f.BtnKaydetClick());
    QCOMPARE(c.value(u"SELECT KREDIKARTNO FROM OMK_CARI WHERE CARIID=10"_s).toString(), kept);
}

// An account of "-" means the card has no ledger account after the run. The answers column holds
// the reply to the question asked when the card already has an account; it is empty where no
// question is expected.
void tst_CariAccounts::newLedgerAccount_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("account"); // KODU|ACIKLAMA|UCHESAP of the card's account after
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        // Starts a row with the engine in its name and as its first column, and the caller streams
        // the rest. It returns a pointer because a lambda's deduced return type would drop the
        // reference, and QTestData cannot be copied.
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        // The next code's last part is written without leading zeros.
        // clang-format off
        *row("customer without an account") << 12 << "ALICI" << QStringList{} << QString() << "120.2|MÜŞTERİ C|1";
        *row("account kept") << 10 << "ALICI" << QStringList{"no"} << QString() << "120.01|MÜŞTERİ A|1";
        *row("account replaced") << 10 << "ALICI" << QStringList{"yes"} << QString() << "120.2|MÜŞTERİ A|1";
        *row("partner") << 13 << "ORTAK" << QStringList{} << u"Önce Cari Grubu Belirleyiniz"_s << "-";
        *row("supplier, none under 320 yet") << 14 << "SATICI" << QStringList{} << QString() << "-";
        // clang-format on
    }
}

// "Yeni Hesap Aç": the next code under the group's prefix, named after the card and written
// as an end account, taken by the card; asked first when the card has one.
void tst_CariAccounts::newLedgerAccount()
{
    QFETCH(DbKind, kind);
    QFETCH(int, card);
    QFETCH(QString, group);
    QFETCH(QStringList, answers);
    QFETCH(QString, refusal);
    QFETCH(QString, account);
    Company c(kind);
    // The group decides the prefix, so it must be in the table before the window reads the card.
    c.sdm.DB.exec(u"UPDATE OMK_CARI SET CGRUBU=? WHERE CARIID=?"_s, {group, card});
    TFCari f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, card));
    // Replies are queued before the action, since the message box is answered while YeniHesapAc is
    // still running.
    c.co.reply(boxReplies(answers));
    QCOMPARE(refusalOf([&] { f.YeniHesapAc(); }), refusal);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    // A new account is put on the card while its row is being edited, and it reaches the table
    // with the save. In the cases that are refused or answered "no" the row may not be in edit,
    // and there is nothing to save.
    if (f.tDBG->IsEditing())
        QVERIFY(f.BtnKaydetClick());
    // The join finds nothing for a card without an account, so the missing first row is read as
    // "-". For card 12 it gives 120.2: the last part of 120.01 plus one, under the card's own
    // title.
    const QStringList got =
        ::rows(c.sdm.DB, u"SELECT H.KODU, H.ACIKLAMA, H.UCHESAP FROM OMK_CARI C JOIN HESAP H ON "
                         "H.HESAPID = C.HESAPID WHERE C.CARIID = "_s +
                             QString::number(card));
    QCOMPARE(got.value(0, u"-"_s), account);
}

// An empty group stands for a card list opened without an invoice. Cards 11 and 12 are made
// suppliers in the test; the other three current-account cards stay in ALICI, and cash boxes,
// banks and expenses do not belong in the list at all.
void tst_CariAccounts::invoiceGroupList_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("group"); // asked by the invoice window
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("listed");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        *row("suppliers for a purchase") << "SATICI"
                                         << "1"
                                         << "11 12";
        *row("setting off") << "SATICI"
                            << "0"
                            << "10 11 12 13 14";
        *row("no invoice") << ""
                           << "1"
                           << "10 11 12 13 14";
    }
}

// The card list opened for an invoice lists the cards of the invoice kind's group.
void tst_CariAccounts::invoiceGroupList()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, group);
    QFETCH(QString, setting);
    QFETCH(QString, listed);
    Company c(kind);
    c.sdm.DB.exec(u"UPDATE OMK_CARI SET CGRUBU='SATICI' WHERE CARIID IN (11,12)"_s);
    c.sdm.SetSetting(u"Fatura"_s, u"Cariler Fat.Turune Gore Gelsin"_s, setting);
    // InvoiceGroup is static and outlives the window. The guard clears it even when a failing
    // QCOMPARE returns early; otherwise the later tests that open TFCari would get a filtered
    // list.
    TFCari::InvoiceGroup = group;
    const auto reset = qScopeGuard([] { TFCari::InvoiceGroup.clear(); });
    TFCari f;
    f.show();
    QStringList ids;
    for (int r = 0; r < f.tDBG->RecordCount(); ++r)
        ids << f.tDBG->ValueAt(r, f.tDBG->FieldIndex(u"CARIID"_s)).toString();
    // Sorted as text, which equals number order here because all the listed ids have two digits.
    // The list's own order is not under test.
    ids.sort();
    QCOMPARE(ids.join(QLatin1Char(' ')), listed);
}

// The invoice column describes invoice 500 afterwards, and "0|1000|0|open" is its untouched state,
// expected wherever the linking is refused or stopped. The rows with too many payments or two
// invoices expect no question, so their answers are empty.
void tst_CariAccounts::linkPayments_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("selection"); // INV, INV2, P600, P400, P50, RECEIPT
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("invoice"); // ODENDI|VPARA|ONAKIT|closed
    // 600 + 400 + 50 = 1050 against an invoice of 1000. A total that is merely lower is no
    // refusal: 600 brings a second question and, when accepted, leaves 400 open.
    const QString over = u"Seçilen Ödeme Toplamı Fatura Toplamından Fazla Olmamalıdır "_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        // clang-format off
        *row("exact total") << QStringList{"INV", "P600", "P400"} << QStringList{"yes"} << QString() << "1|0|1000|closed";
        *row("less, go on") << QStringList{"P600", "INV"} << QStringList{"yes", "yes"} << QString() << "0|400|600|open";
        *row("less, stop") << QStringList{"INV", "P600"} << QStringList{"no"} << QString() << "0|1000|0|open";
        *row("no invoice") << QStringList{"P600"} << QStringList{} << u"Seçili Fatura Bulunmadı"_s << "0|1000|0|open";
        *row("no payment") << QStringList{"INV"} << QStringList{} << u"Seçili Ödeme İşlemi Bulunamadı"_s << "0|1000|0|open";
        *row("two invoices") << QStringList{"INV", "P600", "INV2"} << QStringList{} << u"Birden Fazla Fatura Seçmemelisiniz"_s << "0|1000|0|open";
        *row("over the total") << QStringList{"INV", "P600", "P400", "P50"} << QStringList{} << over << "0|1000|0|open";
        *row("receipt skipped") << QStringList{"INV", "RECEIPT"} << QStringList{} << u"Seçili Ödeme İşlemi Bulunamadı"_s << "0|1000|0|open";
        // clang-format on
    }
}

void tst_CariAccounts::linkPayments()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, answers);
    QFETCH(QString, refusal);
    QFETCH(QString, invoice);
    Company c(kind);
    c.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,CARIID,TUR,GTOPLAM,VPARA,FIPTAL) "
                  "VALUES (500,'F1','2026-03-01',10,0,1000,1000,0),"
                  "(501,'F2','2026-03-02',10,0,10,10,0)"_s);
    // The three payments exist as real rows because linking writes the invoice's id into them; the
    // picked rows below refer to them by id.
    c.movement(601, 10, 20, "2026-03-05", 0, 600);
    c.movement(602, 10, 20, "2026-03-06", 0, 400);
    c.movement(603, 10, 20, "2026-03-07", 0, 50);
    // The fields are the row's kind, debit, credit, invoice id and movement id, the sixth being 0
    // throughout. The selection names map to them so that a case can state its order, as "less, go
    // on" does by putting the payment before the invoice.
    const QHash<QString, CariRules::LinkRow> rows{
        {u"INV"_s, {u"FATURA"_s, 1000, 0, 500, 0, 0}},
        {u"INV2"_s, {u"FATURA"_s, 10, 0, 501, 0, 0}},
        {u"P600"_s, {u"KASA"_s, 0, 600, 0, 601, 0}},
        {u"P400"_s, {u"KASA"_s, 0, 400, 0, 602, 0}},
        {u"P50"_s, {u"KASA"_s, 0, 50, 0, 603, 0}},
        {u"RECEIPT"_s, {u"SMMAKBUZ"_s, 0, 1000, 0, 0, 0}}};
    QVector<CariRules::LinkRow> picked;
    for (const QString &s : selection)
        picked << rows.value(s);
    c.co.reply(boxReplies(answers));
    QCOMPARE(refusalOf([&] { CariRules::LinkToInvoice(picked); }), refusal);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(::rows(c.sdm.DB, u"SELECT ODENDI, VPARA, ONAKIT, CASE WHEN KAPAMATARIH IS NULL THEN "
                              "'open' ELSE 'closed' END FROM FATURA WHERE FATID=500"_s),
             QStringList{invoice});
    // A link leaves one movement carrying the invoice's id for each picked row except the invoice
    // itself, so three picked rows give two. In every other case no movement may carry it, which
    // shows that a refusal writes nothing halfway.
    const bool linked = invoice != "0|1000|0|open"_L1;
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM CARIISL WHERE FATCOUNTER=500"_s).toInt(),
             linked ? int(selection.size()) - 1 : 0);
}

void tst_CariAccounts::unlinkPayment()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,CARIID,TUR,GTOPLAM,ODENDI,VPARA,FIPTAL) "
                  "VALUES (500,'F1','2026-03-01',10,0,1000,1,0,0)"_s);
    c.movement(601, 10, 20, "2026-03-05", 0, 600);
    c.movement(602, 10, 20, "2026-03-06", 0, 400);
    // No condition is needed, as the two movements above are the only ones in the table.
    c.sdm.DB.exec(u"UPDATE CARIISL SET FATCOUNTER=500"_s);
    // Taking 400 off the paid invoice of 1000 leaves 600 paid and 400 open, and the paid mark goes
    // back to 0. The payment itself stays as a movement and only loses its link.
    CariRules::UnlinkFromInvoice({u"KASA"_s, 0, 400, 500, 602, 0});
    QCOMPARE(::rows(c.sdm.DB, u"SELECT ODENDI, VPARA, ONAKIT FROM FATURA WHERE FATID=500"_s),
             QStringList{u"0|400|600"_s});
    QCOMPARE(c.value(u"SELECT FATCOUNTER FROM CARIISL WHERE CARIISLID=602"_s).toInt(), 0);
    // With the last payment gone the whole 1000 is open again, and ONAKIT is NULL rather than 0,
    // which the "-" shows.
    CariRules::UnlinkFromInvoice({u"KASA"_s, 0, 600, 500, 601, 0});
    QCOMPARE(::rows(c.sdm.DB, u"SELECT ODENDI, VPARA, ONAKIT FROM FATURA WHERE FATID=500"_s),
             QStringList{u"0|1000|-"_s});
}

// Each card is tied to the books in just one way, so a guard that looks only at CARIID, or only at
// movements, would let one of these rows through.
void tst_CariAccounts::deleteGuards_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("refusal");
    const QString cari = u"Bu cari karta ait işlemler var, silinemez."_s;
    const QString others = u"İşlemleri var, silinemez !"_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        // clang-format off
        *row("card with movements") << "TFCari" << 10 << cari;
        *row("card only the counter side") << "TFCari" << 12 << cari;
        *row("card with only an invoice") << "TFCari" << 13 << cari;
        *row("card without movements") << "TFCari" << 14 << QString();
        *row("cash box only the counter side") << "TFSKasa" << 20 << others;
        *row("bank only the counter side") << "TFSBanka" << 30 << others;
        *row("expense card with movements") << "TFGelGid" << 40 << others;
        *row("fixed card") << "TFGelGid" << -2 << u"Sistemin sabit hesap kartı silinemez."_s;
        *row("expense card without movements") << "TFGelGid" << 41 << QString();
        // clang-format on
    }
}

void tst_CariAccounts::deleteGuards()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, form);
    QFETCH(int, card);
    QFETCH(QString, refusal);
    Company c(kind);
    // Box 20 and bank 30 appear solely as the counter side, as does card 12; expense 40 is a first
    // account. Card 13 has no movement but the invoice added below, and cards 14 and 41 have
    // nothing.
    c.movement(1, 10, 20, "2026-03-05", 0, 100);
    c.movement(2, 11, 12, "2026-03-05", 0, 100);
    c.movement(3, 40, 21, "2026-03-05", 100, 0);
    c.movement(4, 11, 30, "2026-03-06", 0, 25);
    c.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,CARIID,TUR,GTOPLAM,FIPTAL) VALUES "
                  "(500,'F1','2026-03-01',13,0,1000,0)"_s);
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(form));
    // The registry gives a plain QDialog. The cast holds because the window classes named in the
    // table share CariCardBase, which supplies the list, the grid and KayitSil; a form of another
    // base must not be added to the table.
    auto *f = static_cast<CariCardBase *>(w.get());
    f->show();
    QVERIFY(f->tDBG->Locate(u"CARIID"_s, card));
    // Locate moves the data set; this puts the grid's current cell on the same row, as a click
    // would, so both point at the card to be deleted.
    f->DBG->setCurrentIndex(f->DBG->model()->index(f->tDBG->RecNo(), 1));
    // The confirmation is queued only where the deletion should go through. A refusal has to come
    // before any question is asked.
    if (refusal.isEmpty())
        c.co.reply({uR"({"box":"yes"})"_s});
    QCOMPARE(refusalOf([&] { f->KayitSil(); }), refusal);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(
        c.value(u"SELECT COUNT(*) FROM OMK_CARI WHERE CARIID="_s + QString::number(card)).toInt(),
        refusal.isEmpty() ? 0 : 1);
}

// Index is the position in the dialog's list of kinds. The expected kinds are written in sorted
// order, as the helper in the test sorts what it finds.
void tst_CariAccounts::kinds_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("firstKinds"); // the TIP values the two account lists offer
    QTest::addColumn<QString>("counterKinds");
    QTest::addColumn<QString>("islTur");
    QTest::addColumn<QString>("panels"); // D: debit, A: credit
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        // clang-format off
        *row("cash collection") << 0 << "CARI" << "KASA" << "KASA" << "A";
        *row("payment from the bank") << 4 << "CARI" << "BANKA" << "BANKA" << "D";
        *row("box to box") << 7 << "KASA" << "KASA" << "KASA" << "A";
        *row("expense paid from the box") << 11 << "KASA" << "GIDER" << "DEKONT" << "A";
        *row("general") << 16 << "BANKA CARI GIDER KASA" << "BANKA CARI GIDER KASA" << "DEKONT" << "DA";
        // clang-format on
    }
}

// A kind chosen in the dialog: which cards each account list offers, the row's ISLTUR and
// the amount panels shown.
void tst_CariAccounts::kinds()
{
    QFETCH(DbKind, kind);
    QFETCH(int, index);
    QFETCH(QString, firstKinds);
    QFETCH(QString, counterKinds);
    QFETCH(QString, islTur);
    QFETCH(QString, panels);
    Company c(kind);
    // The dialog comes back shown, which the panel checks at the end need: isVisible is false for
    // the children of a hidden window.
    auto d = newMovementDialog();
    d->ApplyKind(index);
    // Collects the TIP of the listed cards from the card table, one entry for each kind.
    // Duplicates go and the rest is sorted, so neither the number of cards nor their order in the
    // list matters.
    const auto offered = [](TDDSet *list) {
        QStringList kinds;
        for (int r = 0; r < list->RecordCount(); ++r) {
            const qint64 id = list->ValueAt(r, list->FieldIndex(u"CARIID"_s)).toLongLong();
            if (id > 0) // the system's fixed cards aside
                kinds << FSDM->DB.scalar(u"SELECT TIP FROM OMK_CARI WHERE CARIID=?"_s, {id})
                             .toString();
        }
        kinds.removeDuplicates();
        kinds.sort();
        return kinds.join(QLatin1Char(' '));
    };
    QCOMPARE(offered(d->TCARI), firstKinds);
    QCOMPARE(offered(d->tCari2), counterKinds);
    QCOMPARE(d->TCARIISL->FieldByName(u"ISLTUR"_s).AsString(), islTur);
    QCOMPARE(QString(d->PBorc->isVisible() ? u"D"_s : QString()) +
                 (d->PAlacak->isVisible() ? u"A"_s : QString()),
             panels);
}

// Most rows fail one check and satisfy the others. An account of 0 is written as NULL, an empty
// day leaves the new row's own date, and an empty message means the row passes. focus is the
// object name of the control to be corrected, empty where the refusal names none.
void tst_CariAccounts::checkOrder_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("saveAndNew");
    QTest::addColumn<int>("islem");
    QTest::addColumn<int>("cari");
    QTest::addColumn<int>("cari2");
    QTest::addColumn<QString>("day");
    QTest::addColumn<double>("dborc");
    QTest::addColumn<double>("dalacak");
    QTest::addColumn<double>("alacak"); // -1: not given
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("muhfc");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString lock = u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;
    const QString usd = u" USD Dövizi Kullanmaktadır. Döviz Türünü Değişitiriniz."_s;
    const QString noCurrency = u"Döviz tutarı girilmedi!"_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        // The optional second argument picks the checks of "save and new", which differ in two
        // places: the message for a missing counter account, and a revaluation text, which there
        // does not excuse the missing currency amount.
        const auto row = [&](const char *tag, bool andNew = false) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind << andNew);
        };
        // clang-format off
        *row("posted first") << 0 << 0 << 0 << "" << 0.0 << 0.0 << -1.0 << "" << 7 << u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s << "";
        *row("locked day") << 0 << 10 << 20 << "2026-01-05" << 0.0 << 5.0 << 5.0 << "" << 0 << lock << "DTTarih";
        *row("outside the period") << 0 << 10 << 20 << "2027-01-05" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Girilen tarih çalışma dönemi içinde değil. Tarihi düzeltiniz."_s << "DTTarih";
        *row("no first account") << 0 << 0 << 20 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Cari hesap seçilmedi!"_s << "CCari";
        *row("no counter account") << 0 << 10 << 0 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Kasa seçilmedi!"_s << "CKarsi";
        *row("no currency amount, credit side") << 0 << 10 << 20 << "" << 0.0 << 0.0 << 5.0 << "" << 0 << noCurrency << "EDAlacak";
        *row("no currency amount, debit side") << 3 << 10 << 20 << "" << 0.0 << 0.0 << 5.0 << "" << 0 << noCurrency << "EDBorc";
        *row("revaluation without currency") << 0 << 10 << 20 << "" << 0.0 << 0.0 << 5.0 << "USD kur degerleme" << 0 << "" << "";
        *row("no local amount") << 0 << 10 << 20 << "" << 0.0 << 5.0 << -1.0 << "" << 0 << u"Tutar girilmedi!"_s << "EAlacak";
        *row("both currency sides") << 16 << 10 << 20 << "" << 3.0 << 5.0 << 5.0 << "" << 0 << u"Borç ve Alacaktan Sadece Birisi Girilmelidir"_s << "";
        *row("same account twice") << 7 << 20 << 20 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Aynı Hesaplar Seçilemez"_s << "";
        *row("first account in dollars") << 0 << 11 << 20 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"İlk Hesap"_s + usd << "";
        *row("counter account in dollars") << 0 << 10 << 21 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Karşı Hesap"_s + usd << "";
        *row("passes") << 0 << 10 << 20 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << "" << "";
        *row("and new: no counter account", true) << 0 << 10 << 0 << "" << 0.0 << 5.0 << 5.0 << "" << 0 << u"Lütfen Karşı Hesabı Belirleyiniz"_s << "";
        *row("and new: revaluation needs currency", true) << 0 << 10 << 20 << "" << 0.0 << 0.0 << 5.0 << "x kur degerleme" << 0 << noCurrency << "EDAlacak";
        // clang-format on
    }
}

void tst_CariAccounts::checkOrder()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, saveAndNew);
    QFETCH(int, islem);
    QFETCH(int, cari);
    QFETCH(int, cari2);
    QFETCH(QString, day);
    QFETCH(double, dborc);
    QFETCH(double, dalacak);
    QFETCH(double, alacak);
    QFETCH(QString, text);
    QFETCH(int, muhfc);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Company c(kind);
    auto d = newMovementDialog();
    // Comes before the fields are set, since the kind decides which amount side and which account
    // lists apply to the row.
    d->ApplyKind(islem);
    TDDSet &row = *d->TCARIISL;
    const auto set = [&row](const char *field, const QVariant &v) {
        row.FieldByName(QLatin1String(field)).SetValue(v);
    };
    set("CARIID", cari ? QVariant(cari) : QVariant());
    set("CARIID2", cari2 ? QVariant(cari2) : QVariant());
    if (!day.isEmpty())
        set("TARIH", QDate::fromString(day, Qt::ISODate));
    set("DBORC", dborc);
    set("DALACAK", dalacak);
    // -1 leaves the local amount untouched, which is how "no local amount" differs from a zero
    // typed in. Kind 3 works on the debit side, so its local amount goes to BORC.
    if (alacak >= 0)
        set(islem == 3 ? "BORC" : "ALACAK", alacak);
    set("ACIKLAMA", text);
    set("MUHFC", muhfc);
    // The check only reports: it returns the message and the control, and shows no box, so no
    // reply has to be queued.
    const TFCariIsl2::Refusal r = d->CheckRow(saveAndNew);
    QCOMPARE(r.message, message);
    QCOMPARE(r.focus ? r.focus->objectName() : QString(), focus);
}

void tst_CariAccounts::conversion()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // One rate on one day, with five decimals, so that both the rounding and the day without a
    // rate can be tested on the same row.
    c.sdm.DB.exec(u"INSERT INTO DOVIZISL (KODU,TARIH,KUR3) VALUES ('USD','2026-03-02',1.23456)"_s);
    auto d = newMovementDialog();
    TDDSet &row = *d->TCARIISL;
    row.FieldByName(u"DOVIZ"_s).SetValue(u"USD"_s);
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 3, 2));
    row.FieldByName(u"DBORC"_s).SetValue(10.01);
    // 10.01 x 1.23456 = 12.3579456. Called by hand, since setting the field does not stand in for
    // what a user's typing sets off.
    d->LocalFromCurrency();
    // Rounded to the kuruş: 12.3579...
    QCOMPARE(row.FieldByName(u"BORC"_s).AsFloat(), 12.36);
    // A day without a rate takes 1.
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 3, 3));
    d->LocalFromCurrency();
    QCOMPARE(row.FieldByName(u"BORC"_s).AsFloat(), 10.01);
    // The currency amount from the local one at the day's rate.
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 3, 2));
    row.FieldByName(u"ALACAK"_s).SetValue(123.456);
    // false picks the credit side: 123.456 / 1.23456 = 100 goes into DALACAK.
    d->CurrencyFromLocal(false);
    QCOMPARE(row.FieldByName(u"DALACAK"_s).AsFloat(), 100.0);
    // In lira both sides are the same.
    row.FieldByName(u"DOVIZ"_s).SetValue(c.sdm.LiraCode);
    // ALACAK still holds 123.456 from the step above, so the 7 expected below shows that the old
    // local amount is overwritten.
    row.FieldByName(u"DALACAK"_s).SetValue(7);
    d->LocalFromCurrency();
    QCOMPARE(row.FieldByName(u"ALACAK"_s).AsFloat(), 7.0);
}

void tst_CariAccounts::saveAndPost()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // With this setting on, saving the movement also writes its ledger voucher. It is set before
    // the dialog is made.
    c.sdm.SetSetting(u"Muhasebe"_s, u"Cari İşlem Muhasebeye Otomatik Entegre Edilsin"_s, u"1"_s);
    auto d = newMovementDialog();
    TDDSet &row = *d->TCARIISL;
    // The first row of a database is document 10001.
    QCOMPARE(row.FieldByName(u"EVRAKNO"_s).AsString(), u"10001"_s);
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 3, 2));
    d->DateChanged(); // the due date still today follows the date
    row.FieldByName(u"CARIID"_s).SetValue(10);
    row.FieldByName(u"CARIID2"_s).SetValue(20);
    row.FieldByName(u"DALACAK"_s).SetValue(250);
    row.FieldByName(u"ACIKLAMA"_s).SetValue(u"Tahsilat"_s);
    // Fills ALACAK with 250 from DALACAK. The row keeps the currency it was created with, and no
    // rate was stored for this test.
    d->LocalFromCurrency();
    d->BtnPost->click();
    // 99 is the result the dialog closes with after a successful save, so a refused row would
    // already fail here and not at the queries below.
    QCOMPARE(d->result(), 99);
    QCOMPARE(::rows(c.sdm.DB, u"SELECT CARIID,CARIID2,ISLTUR,ISLEMNO,BORC,ALACAK,VADE FROM "
                              "CARIISL"_s),
             QStringList{u"10|20|KASA|0|0|250|2026-03-02"_s});
    // The voucher is found by this id, which is stored as its BELGENO.
    const QString id = c.value(u"SELECT CARIISLID FROM CARIISL"_s).toString();
    // The posting has two lines that balance: the counterparty's account 1001 is credited with 250
    // and the box's account 1002 is debited with the same. Both accounts come from the cards'
    // HESAPID, so a card without one could not be used in this test.
    QCOMPARE(::rows(c.sdm.DB, u"SELECT L.HESAPID,L.BORC,L.ALACAK FROM OMK_HESAPISL L JOIN FIS F ON "
                              "F.COUNTER=L.FISCOUNTER WHERE F.BELGENO='"_s +
                                  id + u"' ORDER BY L.HESAPID"_s),
             QStringList({u"1001|0|250"_s, u"1002|250|0"_s}));
    // Saved again, the row's voucher is replaced, not doubled.
    auto again = std::make_unique<TFCariIsl2>();
    again->TCARIISL->eFilter = u"CARIISLID="_s + id;
    again->TCARIISL->Open();
    again->TCARIISL->Edit();
    again->show();
    again->BtnPost->click();
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM FIS WHERE BELGENO='"_s + id + u"'"_s).toInt(), 1);
}

void tst_CariAccounts::saveAndNew()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    auto d = newMovementDialog();
    // Kind 3 is the payment from the cash box, so the debit side is the one in use.
    d->ApplyKind(3);
    TDDSet &row = *d->TCARIISL;
    row.FieldByName(u"TARIH"_s).SetValue(QDate(2026, 3, 2));
    row.FieldByName(u"CARIID"_s).SetValue(10);
    row.FieldByName(u"CARIID2"_s).SetValue(20);
    // BORC is not set in this test, so the 40 expected in the table for it comes from this
    // currency amount.
    row.FieldByName(u"DBORC"_s).SetValue(40);
    row.FieldByName(u"ALACAK"_s).SetValue(99); // the hidden side is cleared
    row.FieldByName(u"ACIKLAMA"_s).SetValue(u"Ödeme"_s);
    // Saves the row and at once starts the next one in the same dialog. row refers to the data
    // set, not to one record, so from here on it reads the new row.
    d->KaydetYeni();
    QCOMPARE(::rows(c.sdm.DB, u"SELECT ISLEMNO,BORC,ALACAK,DBORC FROM CARIISL"_s),
             QStringList{u"3|40|0|40"_s});
    QVERIFY(d->isVisible());
    // The new row takes over the text and the kind, so a series of like movements can be typed
    // quickly, but it gets a document number of its own, 10002 after 10001.
    QCOMPARE(row.State(), DataSetState::Insert);
    QCOMPARE(row.FieldByName(u"ACIKLAMA"_s).AsString(), u"Ödeme"_s);
    QCOMPARE(row.FieldByName(u"ISLTUR"_s).AsString(), u"KASA"_s);
    QCOMPARE(d->CBIslem->currentIndex(), 3);
    QCOMPARE(row.FieldByName(u"EVRAKNO"_s).AsString(), u"10002"_s);
}

void tst_CariAccounts::prefillFromInvoice()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,CARIID,TUR,GTOPLAM,DOVIZKODU,DOVIZKURU,"
                  "FIPTAL) VALUES (500,'A-7','2026-03-01',10,1,1000,?,0,0)"_s,
                  {c.sdm.LiraCode});
    // The payment already made against the invoice: 1000 less 400 leaves the 600 that the dialog
    // must propose. Without the link set below it would not count.
    c.movement(601, 10, 20, "2026-03-05", 400, 0);
    c.sdm.DB.exec(u"UPDATE CARIISL SET FATCOUNTER=500"_s);
    // The dialog is not handed the invoice; it finds the open document by itself, so the document
    // must exist before the dialog. Declared first, it also outlives it.
    InvoiceStandIn invoice(500);
    auto d = newMovementDialog();
    TDDSet &row = *d->TCARIISL;
    // An invoice of TUR 1 is paid out, so kind 3 with its debit side is chosen and the credit
    // panel stays hidden. posBranch uses TUR 2 for its sales.
    QCOMPARE(d->CBIslem->currentIndex(), 3);
    QCOMPARE(row.FieldByName(u"BORC"_s).AsFloat(), 600.0);
    // Equal to the local amount because the invoice is in lira, although its stored rate is 0.
    QCOMPARE(row.FieldByName(u"DBORC"_s).AsFloat(), 600.0);
    QCOMPARE(row.FieldByName(u"CARIID"_s).AsInteger(), 10);
    QCOMPARE(row.FieldByName(u"FATCOUNTER"_s).AsInteger(), 500);
    QCOMPARE(row.FieldByName(u"ACIKLAMA"_s).AsString(),
             u"01.03.2026 Tarih A-7 Nolu Fat Karşılığı "_s);
    QVERIFY(!d->PAlacak->isVisible());
}

// branchChosen tells whether the branch list is enabled, which is expected exactly where no branch
// could be filled in. The till's branch 03 replaces the user's 01 on a sale but not on a purchase.
void tst_CariAccounts::posBranch_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("invoiceKind");
    QTest::addColumn<QString>("userBranch");
    QTest::addColumn<QVariant>("posBranch"); // the screen's property; invalid: not set
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("branchChosen");
    // clang-format off
    const struct { const char *name, *screen; int kind; const char *user; QVariant pos; const char *branch; bool chosen; } rows[] = {
        {"invoice, user's branch",        "FSSAFATURA", 2, "01", {},       "01", false},
        {"invoice, user without branch",  "FSSAFATURA", 2, "",   {},       "",   true},
        {"sale at the till",              "FBYPOS",     2, "01", u"03"_s,  "03", false},
        {"till without branch",           "FBYPOS",     2, "01", u""_s,    "",   true},
        {"purchase at the till",          "FBYPOS",     1, "01", u"03"_s,  "01", false},
    };
    // clang-format on
    for (const auto &r : rows)
        for (const DbKind kind : {DbKind::File, DbKind::Server})
            QTest::newRow(qPrintable(QLatin1String(r.name) +
                                     (kind == DbKind::File ? u" file"_s : u" server"_s)))
                << kind << QString::fromLatin1(r.screen) << r.kind << QString::fromLatin1(r.user)
                << r.pos << QString::fromLatin1(r.branch) << r.chosen;
}

// The branch of a movement typed from an open invoice, and whether the branch can be chosen:
// the till's own branch stands for the user's on its sales.
void tst_CariAccounts::posBranch()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, screen);
    QFETCH(int, invoiceKind);
    QFETCH(QString, userBranch);
    QFETCH(QVariant, posBranch);
    QFETCH(QString, branch);
    QFETCH(bool, branchChosen);
    Company c(kind);
    // Set before the dialog is made, because the branch is filled in when the new row is appended.
    c.sdm.UserBranchCode = userBranch;
    c.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,CARIID,TUR,GTOPLAM,DOVIZKODU,DOVIZKURU,"
                  "FIPTAL) VALUES (500,'A-7','2026-03-01',10,?,1000,?,0,0)"_s,
                  {invoiceKind, c.sdm.LiraCode});
    InvoiceStandIn invoice(500, screen, posBranch);
    auto d = newMovementDialog();
    // The two checks belong together: a known branch is fixed, and an empty one must be chosen by
    // the user.
    QCOMPARE(d->TCARIISL->FieldByName(u"SKODU"_s).AsString(), branch);
    QCOMPARE(d->CSube->isEnabled(), branchChosen);
}

void tst_CariAccounts::planAmounts()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    TSarvonaDB &db = c.sdm.DB;
    // Cheque 77 exists and 88 does not. That is the difference between a plan row that stays
    // read-only and one removed when the window is shown.
    db.exec(u"INSERT INTO CEK (CEKID,TUR,TUTAR) VALUES (77,'MUSTERI',20)"_s);
    const struct
    {
        const char *vade;
        double borc, alacak;
        const char *paid; // "", "0", "1": not given, unpaid, paid
        // The rows are of branch 02 while the user is of branch 01, and they are counted all the
        // same. Two days hold the edges: 2026-03-31 is the last day inside the range, 2026-04-01
        // the first one after it.
        int cekId;
    } plan[] = {{"2026-02-27", 100, 0, "0", 0}, {"2026-02-27", 500, 0, "1", 0},
                {"2026-02-28", 7, 0, "", 0},    {"2026-03-02", 40, 0, "0", 0},
                {"2026-03-03", 0, 15, "0", 0},  {"2026-03-04", 1000, 0, "1", 0},
                {"2026-03-31", 5, 0, "0", 0},   {"2026-03-10", 0, 20, "0", 77},
                {"2026-03-11", 0, 30, "0", 88}, {"2026-04-01", 9, 0, "0", 0}};
    // For an empty paid mark the ODENDI column is left out of the statement altogether, so the row
    // gets whatever the table gives by itself. Such a row must count as unpaid.
    for (const auto &p : plan)
        db.exec(
            u"INSERT INTO [PLAN] (VADE,BORC,ALACAK,CEKID,SKODU"_s +
                (*p.paid ? u",ODENDI) VALUES (?,?,?,?,'02',?)"_s : u") VALUES (?,?,?,?,'02')"_s),
            *p.paid ? QVariantList{QDate::fromString(QLatin1String(p.vade), Qt::ISODate), p.borc,
                                   p.alacak, p.cekId ? QVariant(p.cekId) : QVariant(),
                                   QString::fromLatin1(p.paid).toInt()}
                    : QVariantList{QDate::fromString(QLatin1String(p.vade), Qt::ISODate), p.borc,
                                   p.alacak, QVariant()});
    TFPlan f;
    f.show();
    // The row of a cheque that no longer exists went when the window was shown.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM [PLAN] WHERE CEKID=88"_s).toInt(), 0);
    // Setting the dates does not count as applying them; the sums are read after ApplyRange.
    f.DTIlk->setDate(QDate(2026, 3, 1));
    f.DTSon->setDate(QDate(2026, 3, 31));
    f.ApplyRange();
    // Before the range: 100 + 7, without the paid 500. Inside it 40 + 5 come in and 15 + 20 go
    // out, the 30 of cheque 88 being gone. The end is 107 + 45 - 35 = 117.
    QCOMPARE(f.DonemBasi, 107.0); // a row written without its paid mark is unpaid
    QCOMPARE(f.Giren, 45.0);      // the end day counts, the paid row does not
    QCOMPARE(f.Cikan, 35.0);
    QCOMPARE(f.DonemSonu, 117.0);
    // The paid row of 1000 is listed although it is in no sum: the five are 40, 15, 1000, 5 and
    // the cheque's 20.
    QCOMPARE(f.tDBG->RecordCount(), 5);
    // A cheque's row is read-only and is not deleted.
    QVERIFY(f.tDBG->Locate(u"CEKID"_s, 77));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 1));
    QCOMPARE(refusalOf([&] { f.KayitSil(); }), u"Çek/senede ait plan kaydı silinemez!"_s);
    QCOMPARE(f.DBG->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM [PLAN] WHERE CEKID=77"_s).toInt(), 1);
}

void tst_CariAccounts::currencySeeding()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // The shared currency set is closed and its table emptied, so that its next opening meets an
    // empty table.
    c.sdm.tDoviz.Close();
    c.sdm.DB.exec(u"DELETE FROM DOVIZ"_s);
    // A list opened with a condition says nothing about the table.
    c.sdm.tDoviz.eFilter = u"KODU='XX'"_s;
    c.sdm.tDoviz.Open();
    c.sdm.tDoviz.Close();
    c.sdm.tDoviz.eFilter.clear();
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DOVIZ"_s).toInt(), 0);
    {
        // The inner block destroys the first window before the second is made, so the second one
        // opens the list afresh.
        TFDoviz f;
        f.show();
        QCOMPARE(::rows(c.sdm.DB, u"SELECT KODU FROM DOVIZ ORDER BY KODU"_s),
                 QStringList({u"EURO"_s, u"GBP"_s, u"TL"_s, u"USD"_s, u"YTL"_s}));
        f.close();
    }
    // Seeded once: a second opening adds nothing.
    TFDoviz g;
    g.show();
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DOVIZ"_s).toInt(), 5);
}

void tst_CariAccounts::bulkCopyAndDelete()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Row 101 lies after the lock date of 2026-01-10 and row 102 before it.
    c.movement(101, 10, 20, "2026-03-05", 0, 100, "İlk");
    c.movement(102, 10, 20, "2026-01-05", 0, 50, "Kilitli");
    // Gives the source row a status, a voucher and a document number, none of which may pass to
    // the copy, and a currency with its amount, which must.
    c.sdm.DB.exec(u"UPDATE CARIISL SET DURUM=1, MUHFC=9, EVRAKNO='10005', DOVIZ='USD', DALACAK=80 "
                  "WHERE CARIISLID=101"_s);
    TFSTCari f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"CARIISLID"_s, 101));
    // The title of the counter account is not a column of the movement; the list adds it to the
    // row.
    QCOMPARE(f.tDBG->FieldByName(u"CARIUNVANI2"_s).AsString(), u"MERKEZ KASA"_s);
    QVERIFY(!f.tDBG->FieldByName(u"ALACAKYAZI"_s).AsString().isEmpty());
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 1));
    f.CloneRecClick();
    // Cloning leaves the list and opens the copy on the editing page, where it still has to be
    // saved.
    QCOMPARE(f.CurrentPage(), 1);
    QVERIFY(f.BtnKaydetClick());
    // The copy is the row that is neither 101 nor 102. It keeps the accounts, amounts and text,
    // while DURUM and MUHFC are back to 0, so it counts as not posted, and it has the number 10001
    // instead of 10005.
    QCOMPARE(::rows(c.sdm.DB, u"SELECT CARIID,CARIID2,ALACAK,DALACAK,DOVIZ,ACIKLAMA,DURUM,MUHFC,"
                              "EVRAKNO FROM CARIISL WHERE CARIISLID NOT IN (101,102)"_s),
             QStringList{u"10|20|100|80|USD|İlk|0|0|10001"_s});
    // A row on or before the lock date is never deleted.
    QVERIFY(f.tDBG->Locate(u"CARIISLID"_s, 102));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 1));
    // No reply is queued, so the lock must refuse before a question is asked. The three rows left
    // are the two originals and the copy.
    QCOMPARE(refusalOf([&] { f.KayitSil(); }),
             u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM CARIISL"_s).toInt(), 3);
}

void tst_CariAccounts::bankBalances()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.sdm.DB.exec(
        u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (31,'TL BANKA','BANKA',?)"_s,
        {c.sdm.MainCurrency});
    // Bank 30 is the first account of one row and the counter side of another. The movement of
    // bank 31 has no currency amounts at all.
    c.sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,BORC,ALACAK,DBORC,DALACAK) VALUES "
                  "(30,10,'2026-03-01',350,0,10,0),(31,10,'2026-03-01',20,0,0,0),"
                  "(10,30,'2026-03-02',0,70,0,2)"_s);
    TFSBanka f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 30));
    // As the counter side the bank takes the row's credit as its debit: 350 + 70 = 420 in local
    // money and 10 + 2 = 12 in dollars.
    QCOMPARE(f.tDBG->FieldByName(u"BAKIYE"_s).AsFloat(), 420.0);
    QCOMPARE(f.tDBG->FieldByName(u"DBAKIYE"_s).AsFloat(), 12.0);
    // "&Detay": the balance line under the statement, in the bank's currency.
    f.BtnDetayClick();
    QCOMPARE(f.LHesapBakiye->text(),
             u"Hesap Bakiye : "_s + WorkstationLocale::locale().toString(12.0, 'f', 2) + u" USD"_s);
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 31));
    // For a bank in the main currency the currency balance is the local one, so it shows 20
    // although DBORC is 0.
    QCOMPARE(f.tDBG->FieldByName(u"DBAKIYE"_s).AsFloat(), 20.0);
}

// The card list's balance columns: the shown rows' sums read in one statement a block of
// rows, the same as each card's own read (lira and dollar cards, rows on either side, another
// branch), a row posted on its own read again, and a saved movement in the list read again.
void tst_CariAccounts::listBalances()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    TSarvonaDB &db = c.sdm.DB;
    // Card 10 is the counter side of the row of 13, and card 11 that of the row of 12, so both
    // balances need rows from either side. The row of card 13 is of branch 02 and must still
    // count.
    db.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,BORC,ALACAK,DBORC,DALACAK,SKODU) VALUES "
            "(10,20,'2026-03-01',250.5,0,250.5,0,'01'),(11,21,'2026-03-01',0,320,0,10,'01'),"
            "(12,11,'2026-03-02',64.2,0,2,0,'01'),(13,10,'2026-03-03',0,15,0,15,'02')"_s);
    TFCari f;
    f.tDBG->FetchBlock = 2; // the opening reads two cards, the rest come in one fetch
    f.show();
    // Read again after showing, so that the fetch count starts from a known point: one block of
    // two cards.
    f.tDBG->Requery();
    QCOMPARE(f.tDBG->FetchedCount(), 2);
    const quint64 sent = db.statementsSent();
    // RecordCount has to know all rows, so it fetches the remaining three cards. The counter taken
    // just before shows what that cost; nothing else may query the database between the two
    // readings.
    QCOMPARE(f.tDBG->RecordCount(), 5);
    QCOMPARE(db.statementsSent() - sent, quint64(1)); // the three balances in one statement
    // Gathers both balances by card id, so the order of the list does not matter. ValueAt reads a
    // row without moving the current record.
    const auto shown = [&f] {
        QMap<qint64, QList<double>> out;
        for (int r = 0; r < f.tDBG->RecordCount(); ++r) {
            const auto at = [&](const char *name) {
                return f.tDBG->ValueAt(r, f.tDBG->FieldIndex(QLatin1String(name)));
            };
            out.insert(at("CARIID").toLongLong(),
                       {at("BAKIYE").toDouble(), at("DBAKIYE").toDouble()});
        }
        return out;
    };
    // clang-format off
    QMap<qint64, QList<double>> expected{{10, {265.5, 265.5}}, {11, {-384.2, -12}}, {12, {64.2, 64.2}}, {13, {-15, -15}}, {14, {0, 0}}};
    // clang-format on
    QCOMPARE(shown(), expected);
    // The block statement and the single read are separate ways to the same sum; a change to one
    // of them must be made in the other as well, or this loop fails.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(CariBalance::Read(db, QString::number(it.key())).balance(), it.value().at(0));
    // The statement posts the card's row, which reads its balance alone.
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 11));
    f.DetayGoster();
    QCOMPARE(f.tDBG->FieldByName(u"DBAKIYE"_s).AsFloat(), -12.0);
    // Card 14 had no movement, so its balance must change from 0 to 40 after Requery; a sum kept
    // from the earlier read would still show 0. The currency balance is 40 too, as the card is in
    // lira and movement() writes a DBORC of 0.
    c.movement(200, 14, 20, "2026-03-04", 40, 0);
    f.tDBG->Requery();
    expected[14] = {40, 40};
    QCOMPARE(shown(), expected);
}

// With brought-forward rows on, the statement lists the card's brought-forward row first; it is
// no movement of either balance, so the balance carried to the range's end counts the earlier
// rows once, and preparing the page again rebuilds the row instead of adding one.
void tst_CariAccounts::carriedBalances()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Off by default for this test's purpose would mean no brought-forward row at all; the two
    // rows expected in the statement below include it.
    c.sdm.SetSetting(u"DEVIR"_s, u"Devir Islemi Ekle"_s, u"1"_s);
    // Ids above the server's sequence, which numbers the brought-forward row.
    c.movement(101, 10, 20, "2026-02-10", 300, 0);
    c.movement(102, 10, 20, "2026-02-20", 0, 120);
    c.movement(103, 10, 20, "2026-03-05", 50, 0);
    c.movement(104, 10, 20, "2026-04-01", 1000, 0); // after the range
    TFCari f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"CARIID"_s, 10));
    f.DTPBas->setDate(QDate(2026, 3, 1));
    f.DTPSon->setDate(QDate(2026, 3, 31));
    // Two passes over the same range: a second brought-forward row would make three rows, and its
    // amount would show in the balances.
    for (int pass = 0; pass < 2; ++pass) {
        f.DetayGoster();
        // The brought-forward row and the one movement of March; February lies before the range
        // and April after it.
        QCOMPARE(f.qHareket->RecordCount(), 2);
        QCOMPARE(f.qHareket->ValueAt(0, f.qHareket->FieldIndex(u"ACIKLAMA"_s)).toString(),
                 CariBalance::kCarriedRow);
        // Before the range 300 - 120 = 180, and with the 50 of March 230 at its end. If the
        // brought-forward row counted as a movement, the end would be 410. DetayGoster writes both
        // values to the card's row, and the field below shows the second.
        QCOMPARE(::rows(c.sdm.DB, u"SELECT DDEVIR, YDEVIR FROM OMK_CARI WHERE CARIID=10"_s),
                 QStringList{u"180|230"_s});
        QCOMPARE(f.EYDevir->text(), WorkstationLocale::floatText(230));
    }
}

// One line is expected for each calendar day of the range, with or without movements: the balance
// before, the day's debit and credit, and the balance after, which is the next line's balance
// before.
void tst_CariAccounts::cashSummary_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("days"); // TARIH|DDEVIR|BORC|ALACAK|YDEVIR
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = u" "_s + TestDb::engineName(kind);
        const auto row = [&](const char *tag) {
            return &(QTest::newRow(qPrintable(QLatin1String(tag) + e)) << kind);
        };
        // clang-format off
        *row("first day") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << QStringList{"2026-03-01|0|100|0|100"};
        *row("days after, one without movements") << QDate(2026, 3, 2) << QDate(2026, 3, 4) << QStringList{"2026-03-02|100|50|30|120", "2026-03-03|120|0|0|120", "2026-03-04|120|10|0|130"};
        *row("after the last movement") << QDate(2026, 3, 10) << QDate(2026, 3, 11) << QStringList{"2026-03-10|130|0|0|130", "2026-03-11|130|0|0|130"};
        // clang-format on
    }
}

void tst_CariAccounts::cashSummary()
{
    QFETCH(DbKind, kind);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, days);
    Company c(kind);
    // Worked through for box 20: 100 on the first day; 100 + 50 - 30 = 120 on the second; the
    // third repeats 120; the fourth adds 10 for 130, which is also what a range starting on the
    // 10th opens with.
    c.movement(1, 20, 0, "2026-03-01", 100, 0);
    c.movement(2, 10, 20, "2026-03-02", 0, 50); // the box as the counter side: its debit
    c.movement(3, 20, 0, "2026-03-02", 0, 30);
    c.movement(4, 20, 0, "2026-03-04", 10, 0);
    c.movement(5, 21, 0, "2026-03-02", 1000, 0); // another box
    // A brought-forward row counts nowhere: the balance before the range holds it already.
    c.movement(6, 20, 0, "2026-03-02", 100, 0, "XDEVIRDEN GELENX");
    // The query lists days from a calendar table, so the days of the range must be in it first; a
    // day without movements would otherwise have no line.
    c.dm.EnsureCalendarDays(from, to);
    QCOMPARE(::rows(c.sdm.DB, KasaOzet::Sql(c.sdm.DB, 20, from, to)), days);
}

// Supplies main() with the application object that the shown windows need. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_CariAccounts)
#include "tst_cariaccounts.moc"
