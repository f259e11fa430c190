// The accounting voucher window on both engines: a new voucher from the open-form routine
// to the database, the refusals of the save, numbering (also by two workstations at once),
// the journal lock, the cash rule, the VAT split, currency lines and account locks.
#include <memory>
#include <thread>

#include <sqlite3.h>

#include <QAction>
#include <QSqlDriver>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "FormRoad.h"
#include "LedgerForms.h"
#include "Refusals.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "UserInput.h"
#include "vouchers/VoucherLinesModel.h"
#include "dm/VoucherNumbers.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "grid/GridView.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

using Line = QList<QPair<QString, QVariant>>;

// A company with a small chart, two branches and a user of branch "02".
struct VoucherCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit VoucherCompany(DbKind kind, const QString &branch = u"02"_s)
        : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = branch;
        const struct
        {
            int id;
            const char *code, *name, *currency;
        } accounts[] = {
            {1, "100.01.001", "KASA", ""},           {2, "120.01.001", "ALICILAR", ""},
            {3, "600.01.001", "SATISLAR", ""},       {4, "191.01.001", "INDIRILECEK KDV", ""},
            {5, "391.01.001", "HESAPLANAN KDV", ""}, {6, "102.01.002", "BANKA USD", "USD"},
            {7, "150.01.001", "BANKA", ""},          {8, "191.01.008", "KDV YUZDE 8", ""}};
        for (const auto &a : accounts)
            sdm.DB.exec(
                u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,UCHESAP) VALUES (?,?,?,?,1)"_s,
                {a.id, QString::fromLatin1(a.code), QString::fromLatin1(a.name),
                 QString::fromLatin1(a.currency)});
        sdm.DB.exec(
            u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','SAHIL')"_s);
        // The cheque card does not open in these tests.
        sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    }

    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    int count(const QString &fromWhere)
    {
        return value(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }
    // A voucher head written as another writer would.
    void voucher(qint64 counter, const QDate &date, const QString &number,
                 const QString &kind = u"MAHSUP"_s, const QString &branch = u"02"_s,
                 const QVariant &journalNo = QVariant())
    {
        sdm.DB.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,YEVNO) VALUES (?,?,?,?,?,?)"_s,
            {counter, sdm.DB.toStored(date, ColumnType::Date), number, kind, branch,
             journalNo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : journalNo});
    }
};

// A new voucher on the record page of a shown window, with its lines entered.
void newVoucher(TFMUHFIS &f, const QList<Line> &lines)
{
    f.AEkleExecute();
    for (const Line &l : lines)
        f.AppendLine(l);
}

const Line debit(const char *code, double amount)
{
    return {{u"KODU"_s, QString::fromLatin1(code)}, {u"BORC"_s, amount}};
}

const Line credit(const char *code, double amount)
{
    return {{u"KODU"_s, QString::fromLatin1(code)}, {u"ALACAK"_s, amount}};
}

// Faults injected into a save from outside the program. Each arms itself on construction
// and is lifted by disarm().
struct SaveFault
{
    virtual ~SaveFault() = default;
    virtual void disarm() = 0;
};

// SQLite: the engine's commit hook turns the next COMMIT into a rollback.
struct RefusedCommitSqlite : SaveFault
{
    sqlite3 *handle = nullptr;
    explicit RefusedCommitSqlite(SqlConnection &db)
    {
        const QVariant h = db.database().driver()->handle();
        handle = *static_cast<sqlite3 *const *>(h.data());
        sqlite3_commit_hook(
            handle, [](void *) { return 1; }, nullptr);
    }
    void disarm() override { sqlite3_commit_hook(handle, nullptr, nullptr); }
};

// PostgreSQL: a constraint trigger deferred to the COMMIT refuses every new head.
struct RefusedCommitServer : SaveFault
{
    SqlConnection &db;
    explicit RefusedCommitServer(SqlConnection &connection) : db(connection)
    {
        QSqlQuery q(db.database());
        QVERIFY(q.exec(u"CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$"_s));
        QVERIFY(q.exec(u"CREATE CONSTRAINT TRIGGER test_refuse AFTER INSERT ON fis DEFERRABLE "
                       "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION test_refuse()"_s));
    }
    void disarm() override { QSqlQuery(db.database()).exec(u"DROP TRIGGER test_refuse ON fis"_s); }
};

// PostgreSQL: a second connection ends the window's server process once the head is
// posted, before its batch is sent.
struct KilledConnection : SaveFault
{
    TDDSet &head;
    TDDSet::Handler kept;
    std::unique_ptr<TSarvonaDB> other;
    KilledConnection(VoucherCompany &c, TDDSet &headSet) : head(headSet), kept(headSet.AfterPost)
    {
        other = c.co.secondConnection();
        const qint64 pid = c.value(u"SELECT pg_backend_pid()"_s).toLongLong();
        head.AfterPost = [this, pid](TDDSet &d) {
            if (kept)
                kept(d);
            other->exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
            // The save goes on only once the server has let the connection go.
            (void)QTest::qWaitFor(
                [this, pid] {
                    return other
                               ->scalar(u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid=?"_s,
                                        {pid})
                               .toInt() == 0;
                },
                UserInput::kGuardMs);
        };
    }
    void disarm() override { head.AfterPost = kept; }
};

#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)

} // namespace

class tst_Voucher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roadOfOneRequest_data() { TestDb::addEngineRows(); }
    void roadOfOneRequest();
    void saveRefusals_data();
    void saveRefusals();
    void headAndLinesInOneTransaction_data() { TestDb::addEngineRows(); }
    void headAndLinesInOneTransaction();
    void faultDuringTheSaveKeepsTheVoucher_data();
    void faultDuringTheSaveKeepsTheVoucher();
    void dayThatDoesNotExistStopsTheSave_data() { TestDb::addEngineRows(); }
    void dayThatDoesNotExistStopsTheSave();
    void amountTooLargeForItsColumnIsRefusedAtTheLine_data() { TestDb::addEngineRows(); }
    void amountTooLargeForItsColumnIsRefusedAtTheLine();
    void numbering_data() { TestDb::addEngineRows(); }
    void numbering();
    void numberHeldByAnotherKindIsSteppedPast_data() { TestDb::addEngineRows(); }
    void numberHeldByAnotherKindIsSteppedPast();
    void savedVoucherKeepsItsNumber_data();
    void savedVoucherKeepsItsNumber();
    void browsingVouchersWritesNothing_data() { TestDb::addEngineRows(); }
    void browsingVouchersWritesNothing();
    void twoWorkstationsNeverShareANumber_data() { TestDb::addEngineRows(); }
    void twoWorkstationsNeverShareANumber();
    void numberingLockHoldsTheNextWriter_data();
    void numberingLockHoldsTheNextWriter();
    void journalLock_data() { TestDb::addEngineRows(); }
    void journalLock();
    void cashRule_data();
    void cashRule();
    void vatSplit_data();
    void vatSplit();
    void currencyLines_data() { TestDb::addEngineRows(); }
    void currencyLines();
    void balanceOfTheLinesAccount_data() { TestDb::addEngineRows(); }
    void balanceOfTheLinesAccount();
    void accountLocks_data();
    void accountLocks();
    void accountTools_data() { TestDb::addEngineRows(); }
    void accountTools();
    void lineToolsAndClosing_data() { TestDb::addEngineRows(); }
    void lineToolsAndClosing();
    void linesByKeyboard_data();
    void linesByKeyboard();
    void codeCellOffersTheAccountsTyped_data() { TestDb::addEngineRows(); }
    void codeCellOffersTheAccountsTyped();
    void reopenChangeDelete_data();
    void reopenChangeDelete();
    void windowGoesWhileAHeadFieldHasTheFocus_data() { TestDb::addEngineRows(); }
    void windowGoesWhileAHeadFieldHasTheFocus();
};

void tst_Voucher::initTestCase()
{
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
}

void tst_Voucher::roadOfOneRequest()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    c.voucher(900, QDate::currentDate(), u"0000004"_s);
    c.voucher(901, QDate::currentDate(), u"0000009"_s, u"MAHSUP"_s, u"01"_s);
    const qint64 counter = c.sdm.NextCounterValue(u"MUHFIS"_s) + 1;
    c.co.reply({uR"({"window":"FMUHFIS","set":{"DBAciklama":"Günlük Satış Faturaları",)"
                R"("RDBD":[{"KODU":"100.01.001","BORC":118,"ACIKLAMA":"Peşin satış"},)"
                R"({"KODU":"600.01.001","ALACAK":118}]},"press":"AKaydet"})"_s});
    QCOMPARE(c.sdm.OpenForm(u"TFMUHFIS"_s, -1, true), 1);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.sdm.PickedValue, QString::number(counter));

    QSqlQuery head = c.sdm.DB.exec(u"SELECT FISTURU,TARIH,FISNO,SKODU,YETKILI,BORC,ALACAK,ACIKLAMA "
                                   "FROM FIS WHERE [COUNTER]="_s +
                                   QString::number(counter));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"MAHSUP"_s);
    QCOMPARE(SqlConnection::fromStored(head.value(1), ColumnType::Date).toDate(),
             QDate::currentDate());
    QCOMPARE(head.value(2).toString(), u"0000005"_s); // branch 02 only
    QCOMPARE(head.value(3).toString(), u"02"_s);
    QCOMPARE(head.value(4).toString(), u"TEST"_s);
    QCOMPARE(head.value(5).toDouble(), 118.0);
    QCOMPARE(head.value(6).toDouble(), 118.0);
    QCOMPARE(head.value(7).toString(), u"Günlük Satış Faturaları"_s);
    QSqlQuery lines =
        c.sdm.DB.exec(u"SELECT HESAPID,BORC,ALACAK,VADE,YETKILI,ACIKLAMA FROM OMK_HESAPISL "
                      "WHERE FISCOUNTER="_s +
                      QString::number(counter) + u" ORDER BY HESAPID"_s);
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toInt(), 1);
    QCOMPARE(lines.value(1).toDouble(), 118.0);
    QCOMPARE(SqlConnection::fromStored(lines.value(3), ColumnType::Date).toDate(),
             QDate::currentDate());
    QCOMPARE(lines.value(4).toString(), u"TEST"_s);
    QCOMPARE(lines.value(5).toString(), u"Peşin satış"_s);
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toInt(), 3);
    QCOMPARE(lines.value(2).toDouble(), 118.0);
    QVERIFY(!lines.next());
}

void tst_Voucher::saveRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("refusal");
    const struct
    {
        const char *what, *refusal;
    } rows[] = {
        {"no date", "Tarih Girilmesi Zorunludur"},
        {"no branch", "Sube Kodu Girilmesi Zorunludur"},
        {"line without account", "Hesap Kodu Girilmemiş ! Lütfen Giriniz"},
        {"line without amounts", "Borç veya Alacak Değeri Giriniz"},
        {"receipt debits a non-cash account",
         "Fiş Türü TAHSIL İse Borçta Sadece Kasa Hesabı Kullanılır"},
        {"payment credits a non-cash account",
         "Fiş Türü TEDİYE  İse Alacakta Sadece Kasa Hesabı Kullanılır"},
        {"off by 0.006", "Borç ve Alacak Toplamları Eşit Olmalıdır"},
        {"off by 0.004", ""},
        {"outside the period", "Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."},
        {"zero lines allowed by the setting", ""},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.what)))
                << k << QString::fromLatin1(r.what) << QString::fromUtf8(r.refusal);
}

void tst_Voucher::saveRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, what);
    QFETCH(QString, refusal);
    VoucherCompany c(kind);
    if (what == "zero lines allowed by the setting"_L1)
        c.sdm.WriteConfigValue(u"Fis"_s, u"Borc ve Alacak Aynı Anda 0 Olamaz"_s, u"0"_s);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("120.01.001", 100), credit("600.01.001", 100)});
    if (what == "no date"_L1)
        f.tDBG->FieldByName(u"TARIH"_s).Clear();
    else if (what == "no branch"_L1)
        f.tDBG->FieldByName(u"SKODU"_s).SetValue(QString());
    else if (what == "line without account"_L1)
        f.AppendLine({{u"BORC"_s, 1.0}});
    else if (what.startsWith("line without amounts"_L1) || what.startsWith("zero lines"_L1))
        f.AppendLine({{u"KODU"_s, u"100.01.001"_s}});
    else if (what.startsWith("receipt"_L1))
        f.SetHeadField(u"FISTURU"_s, u"TAHSIL"_s);
    else if (what.startsWith("payment"_L1))
        f.SetHeadField(u"FISTURU"_s, u"TEDIYE"_s);
    else if (what == "off by 0.006"_L1)
        f.AppendLine(debit("120.01.001", 0.006));
    else if (what == "off by 0.004"_L1)
        f.AppendLine(debit("120.01.001", 0.004));
    else if (what == "outside the period"_L1)
        c.sdm.PeriodEnd = QDate::currentDate().addDays(-1);

    const QString refused = refusalOf([&] { QVERIFY(f.AKaydetExecute()); });
    QCOMPARE(refused, refusal);
    VERIFY_PROMPTS(c);
    if (refusal.isEmpty()) {
        QCOMPARE(c.count(u"FIS"_s), 1);
        QVERIFY(c.count(u"OMK_HESAPISL"_s) >= 2);
    } else {
        // Nothing of the voucher was written, and it is still being edited.
        QCOMPARE(c.count(u"FIS"_s), 0);
        QCOMPARE(c.count(u"OMK_HESAPISL"_s), 0);
        QVERIFY(f.tDBG->State() == DataSetState::Edit || f.tDBG->State() == DataSetState::Insert);
    }
}

void tst_Voucher::headAndLinesInOneTransaction()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    // Another writer took the head's id: the head cannot be written, and its lines, sent
    // first, go with it.
    const qint64 counter = f.tDBG->FieldByName(u"COUNTER"_s).AsInteger();
    c.voucher(counter, QDate::currentDate(), u"X"_s);
    c.co.reply({uR"({"box":"ok","expect":"Kayıt yapılamadı : "})"_s});
    QVERIFY(!f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"OMK_HESAPISL"_s), 0);
    QCOMPARE(c.count(u"FIS"_s), 1);
    // No transaction is left open: another workstation takes the numbering lock at once.
    QCOMPARE(c.sdm.DB.transactionDepth(), 0);
    {
        auto other = c.co.secondConnection();
        other->setCommandTimeout(5);
        DbTransaction tx(*other);
        VoucherNumbers(*other, u"02"_s, 7).Lock();
        QCOMPARE(other->scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 1);
        tx.commit();
    }

    // Saving again goes through every check: meanwhile another voucher took the number.
    const QString number = f.tDBG->FieldByName(u"FISNO"_s).AsString();
    c.sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER]="_s + QString::number(counter));
    c.voucher(counter + 1000, QDate::currentDate(), number);
    QVERIFY(f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"OMK_HESAPISL WHERE FISCOUNTER="_s + QString::number(counter)), 2);
    const QString saved =
        c.value(u"SELECT FISNO FROM FIS WHERE [COUNTER]="_s + QString::number(counter)).toString();
    QVERIFY2(saved != number, qPrintable(saved));
}

void tst_Voucher::faultDuringTheSaveKeepsTheVoucher_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("sqlite refused commit") << DbKind::File << "refused commit" << "Veritabanı işlemi yapılamadı.";
    QTest::newRow("postgres refused commit") << DbKind::Server << "refused commit" << "refused at commit";
    QTest::newRow("postgres connection killed") << DbKind::Server << "connection killed" << "Veritabanı bağlantısı koptu";
    // clang-format on
}

void tst_Voucher::faultDuringTheSaveKeepsTheVoucher()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.StartMode = 1; // opened for one record: a save closes the window
    f.show();
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 4), credit("600.01.001", 6)});
    const qint64 counter = f.tDBG->FieldByName(u"COUNTER"_s).AsInteger();
    std::unique_ptr<SaveFault> injected;
    if (fault == "connection killed"_L1)
        injected = std::make_unique<KilledConnection>(c, *f.tDBG);
    else if (kind == DbKind::File)
        injected = std::make_unique<RefusedCommitSqlite>(c.sdm.DB);
    else
        injected = std::make_unique<RefusedCommitServer>(c.sdm.DB);

    c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(shown)});
    QVERIFY(!f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    // Nothing reached the company; the window is open, editing the voucher with every line.
    QCOMPARE(c.count(u"FIS"_s), 0);
    QCOMPARE(c.count(u"HESAPISL"_s), 0);
    QVERIFY(f.isVisible());
    QCOMPARE(f.tDBG->State(), DataSetState::Edit);
    QCOMPARE(f.tHESAPISL->RecordCount(), 3);
    QVERIFY(f.BtnKaydet->isEnabled());

    // Once the fault is gone the same save goes through once: no line twice, the window closes.
    injected->disarm();
    QVERIFY(f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER="_s + QString::number(counter)), 3);
    QCOMPARE(c.value(u"SELECT SUM(ALACAK) FROM HESAPISL"_s).toDouble(), 10.0);
    QVERIFY(!f.isVisible());
}

void tst_Voucher::dayThatDoesNotExistStopsTheSave()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    const QDate before = f.tDBG->FieldByName(u"TARIH"_s).AsDate();
    // Typed into the head's date and saved without leaving it (the save's short-cut key).
    f.DBTarih->setFocus();
    f.DBTarih->selectAll();
    QTest::keyClicks(f.DBTarih, u"31.02.2026"_s);
    c.co.reply({uR"({"box":"ok","expect":"'31.02.2026' geçerli bir tarih değil"})"_s});
    QVERIFY_THROWS_EXCEPTION(OperationAborted, f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), 0);
    QCOMPARE(f.DBTarih->text(), u"31.02.2026"_s);
    QCOMPARE(f.tDBG->FieldByName(u"TARIH"_s).AsDate(), before);
    QTRY_VERIFY(f.DBTarih->hasFocus());
    // Put right, the voucher saves under the day typed.
    const QDate day = before.addDays(-1);
    f.DBTarih->selectAll();
    QTest::keyClicks(f.DBTarih, day.toString(u"dd.MM.yyyy"_s));
    QVERIFY(f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(
        SqlConnection::fromStored(c.value(u"SELECT TARIH FROM FIS"_s), ColumnType::Date).toDate(),
        day);
}

void tst_Voucher::amountTooLargeForItsColumnIsRefusedAtTheLine()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    QCOMPARE(f.tHESAPISL->FieldByName(u"BORC"_s).DataType, ColumnType::Money);
    QAbstractItemModel *m = f.RDBD->model();
    const QModelIndex cell = m->index(0, f.RDBD->columnOfField(u"BORC"_s));
    c.co.reply({uR"({"box":"ok","expect":"tutar çok büyük"})"_s});
    QVERIFY(!m->setData(cell, u"1e306"_s));
    VERIFY_PROMPTS(c);
    // The line stays as it was, and the voucher saves as it stands.
    QCOMPARE(f.tHESAPISL->RecordCount(), 2);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.value(u"SELECT MAX(BORC) FROM HESAPISL"_s).toDouble(), 10.0);
}

void tst_Voucher::numbering()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    // No voucher of the kind yet: the first number is 0, padded to seven digits.
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000000"_s);
    QVERIFY(f.AKaydetExecute());
    f.AEkleExecute();
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000001"_s);
    // A change of the kind draws the kind's own number.
    c.voucher(900, QDate::currentDate(), u"0000041"_s, u"TEDIYE"_s);
    f.SetHeadField(u"FISTURU"_s, u"TEDIYE"_s);
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000042"_s);
    f.BtnVazgecClick();

    // The branch scope: branch 02 numbers over codes beginning with "02"; the data module's
    // numbering and the workstation-free one agree; the padding follows the setting.
    c.voucher(901, QDate::currentDate(), u"0000077"_s, u"MAHSUP"_s, u"01"_s);
    c.voucher(902, QDate::currentDate(), u"0000012"_s, u"MAHSUP"_s, u"02B"_s);
    QCOMPARE(c.dm.NextFisNo(u"MAHSUP"_s), u"0000013"_s);
    QCOMPARE(VoucherNumbers(c.sdm.DB, u"02"_s, 7).Next(u"MAHSUP"_s), u"0000013"_s);
    c.sdm.UserBranchCode.clear();
    QCOMPARE(c.dm.NextFisNo(u"MAHSUP"_s), u"0000078"_s);
    QCOMPARE(VoucherNumbers(c.sdm.DB, QString(), 7).Next(u"MAHSUP"_s), u"0000078"_s);
    c.sdm.WriteConfigValue(u"MuhFisi"_s, u"Otomatik FisNo  Rakam Sayısı"_s, u"4"_s);
    c.sdm.ClearSettingsCache();
    QCOMPARE(VoucherNumbers::DigitsSetting(c.sdm.Company()), 4);
    QCOMPARE(VoucherNumbers(c.sdm.DB, QString(), 4).Next(u"TEDIYE"_s), u"0042"_s);

    // Dated numbers come from the integration's maker, by default; without one they are refused.
    SetDatedFisNoMaker(
        [](const CompanyContext &, const QDate &d) { return d.toString(u"MMdd"_s) + u"001"_s; });
    QString number = u"0000009"_s;
    ApplyDatedFisNo(c.sdm.Company(), number, QDate(2024, 5, 6));
    QCOMPARE(number, u"0506001"_s);
    SetDatedFisNoMaker({});
    QVERIFY(
        !refusalOf([&] { ApplyDatedFisNo(c.sdm.Company(), number, QDate(2024, 5, 6)); }).isEmpty());
    c.sdm.WriteConfigValue(u"Fis"_s, u"Fisno aagg001 formatında olsun"_s, u"0"_s);
    c.sdm.ClearSettingsCache();
    number = u"0000009"_s;
    ApplyDatedFisNo(c.sdm.Company(), number, QDate(2024, 5, 6));
    QCOMPARE(number, u"0000009"_s);
}

void tst_Voucher::numberHeldByAnotherKindIsSteppedPast()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000000"_s);
    // Meanwhile vouchers of other kinds took this number and the next one: drawing the
    // MAHSUP number again gives the same number, so the save steps past both.
    c.voucher(900, QDate::currentDate(), u"0000000"_s, u"TAHSIL"_s);
    c.voucher(901, QDate::currentDate(), u"0000001"_s, u"TEDIYE"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.value(u"SELECT FISNO FROM FIS WHERE FISTURU='MAHSUP'"_s).toString(), u"0000002"_s);

    // Beyond the bound the save is refused, and says so.
    {
        DbTransaction tx(c.sdm.DB);
        for (int n = 3; n <= 3 + VoucherNumbers::MaxSkippedNumbers; ++n)
            c.voucher(1000 + n, QDate::currentDate(),
                      QString::number(n).rightJustified(7, QLatin1Char('0')), u"ACILIS"_s);
        tx.commit();
    }
    newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000003"_s);
    QCOMPARE(
        refusalOf([&] { f.AKaydetExecute(); }),
        u"Fiş numarası verilemedi: 0000003 numarasından sonraki 100 numara şubenin başka fişlerinde "
        "kullanılıyor. Fiş No alanına boş bir numara yazınız."_s);
    QCOMPARE(c.count(u"FIS WHERE FISTURU='MAHSUP'"_s), 1);
}

void tst_Voucher::twoWorkstationsNeverShareANumber()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    constexpr int perStation = 15;
    TFMUHFIS f;
    f.show();
    // The other workstation saves through its own connection, without a shared module:
    // the same counter, lock and number check, then its own INSERTs.
    std::atomic<bool> go{false};
    QString otherFailure;
    std::thread other([&] {
        std::unique_ptr<TSarvonaDB> db = c.co.secondConnection();
        VoucherNumbers numbers(*db, u"02"_s, 7);
        TDDSet counters;
        counters.SetConnection(db.get());
        counters.eTableName = u"MUHFIS"_s;
        while (!go)
            std::this_thread::yield();
        try {
            for (int i = 0; i < perStation; ++i) {
                DbTransaction tx(*db);
                const qint64 counter = counters.NextTableCounter();
                numbers.Lock();
                const QString number =
                    numbers.Free(u"MAHSUP"_s, numbers.Next(u"MAHSUP"_s), counter);
                db->exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) "
                         "VALUES (?,?,?,'MAHSUP','02',5,5)"_s,
                         {counter, db->toStored(QDate::currentDate(), ColumnType::Date), number});
                db->exec(
                    u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,5,0),(?,3,0,5)"_s,
                    {counter, counter});
                tx.commit();
            }
        } catch (const DbError &e) {
            otherFailure = e.message();
        }
    });
    go = true;
    for (int i = 0; i < perStation; ++i) {
        newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
        QVERIFY(f.AKaydetExecute());
    }
    other.join();
    QCOMPARE(otherFailure, QString());
    QCOMPARE(c.count(u"FIS"_s), 2 * perStation);
    QCOMPARE(c.count(u"(SELECT DISTINCT FISNO FROM FIS) T"_s), 2 * perStation);
    QCOMPARE(c.count(u"OMK_HESAPISL"_s), 4 * perStation);
}

void tst_Voucher::numberingLockHoldsTheNextWriter_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("rowMade"); // the lock's counter row made by an earlier save
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool made : {true, false})
            QTest::newRow(qPrintable(TestDb::engineName(k) +
                                     (made ? u" lock row made"_s : u" first lock ever"_s)))
                << k << made;
}

// While one workstation holds the numbering lock, another one's lock waits (here: past its
// short wait, refused) whether the lock's row was there or is made by the first; once the
// first commits, the second numbers.
void tst_Voucher::numberingLockHoldsTheNextWriter()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, rowMade);
    VoucherCompany c(kind);
    std::unique_ptr<TSarvonaDB> other = c.co.secondConnection();
    VoucherNumbers mine(c.sdm.DB, u"02"_s, 7), theirs(*other, u"02"_s, 7);
    c.sdm.DB.exec(u"DELETE FROM SAYACLAR WHERE [TABLENAME]='MUHFIS NUMARA KILIDI'"_s);
    if (rowMade) {
        DbTransaction tx(c.sdm.DB);
        mine.Lock();
        mine.Free(u"MAHSUP"_s, u"0000001"_s, 1);
        tx.commit();
    }
    other->begin();
    theirs.Lock();
    QCOMPARE(theirs.Free(u"MAHSUP"_s, u"0000001"_s, 2), u"0000001"_s);
    QSqlQuery wait(c.sdm.DB.database());
    QVERIFY(wait.exec(kind == DbKind::File ? u"PRAGMA busy_timeout = 100"_s
                                           : u"SET lock_timeout = 100"_s));
    try {
        DbTransaction tx(c.sdm.DB);
        mine.Lock();
        mine.Free(u"MAHSUP"_s, u"0000001"_s, 3);
        QFAIL("the second lock did not wait");
    } catch (const DbError &e) {
        QCOMPARE(e.fault(), DbError::Fault::Busy);
    }
    other->exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) "
                "VALUES (2,?,'0000001','MAHSUP','02',5,5)"_s,
                {other->toStored(QDate::currentDate(), ColumnType::Date)});
    other->commit();
    DbTransaction tx(c.sdm.DB);
    mine.Lock();
    // The number the other workstation took is seen once its lock is let go.
    QCOMPARE(mine.Free(u"MAHSUP"_s, u"0000001"_s, 3), u"0000002"_s);
    tx.commit();
    QCOMPARE(c.count(u"SAYACLAR WHERE [TABLENAME]='MUHFIS NUMARA KILIDI'"_s), 1);
}

void tst_Voucher::journalLock()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    const QDate numbered = c.sdm.PeriodStart.addDays(2), after = c.sdm.PeriodStart.addDays(4);
    QCOMPARE(LastJournalDate(c.sdm.DB), ZeroDate()); // nothing numbered locks nothing
    // An empty journal number is no journal number.
    c.voucher(900, c.sdm.PeriodStart.addDays(1), u"0000001"_s, u"MAHSUP"_s, u"02"_s, u"7"_s);
    c.voucher(901, numbered, u"0000002"_s, u"MAHSUP"_s, u"02"_s, u"8"_s);
    c.voucher(902, after, u"0000003"_s, u"MAHSUP"_s, u"02"_s, u""_s);
    for (qint64 counter : {901, 902})
        c.sdm.DB.exec(
            u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,5,0),(?,3,0,5)"_s,
            {counter, counter});
    QCOMPARE(LastJournalDate(c.sdm.DB), numbered);

    TFMUHFIS f;
    f.show();
    f.DBG->setCurrentIndex(f.DBG->model()->index(1, 0)); // ordered by date: the numbered one
    c.co.reply(
        {uR"({"box":"ok","expect":"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."})"_s});
    f.AYenileExecute();
    VERIFY_PROMPTS(c);
    QVERIFY(f.LockedByJournal());
    QVERIFY(!f.StdTB->widgetForAction(f.AKaydet)->isEnabled());
    QVERIFY(!f.StdTB->widgetForAction(f.AKaydetYazdir)->isEnabled());
    QVERIFY(!f.TBSatir->isEnabled());
    QVERIFY(!f.BtnRecSatSil->isEnabled());
    QVERIFY(!f.StdMenu->actions().contains(f.MnuKisaYollar->menuAction()));
    QVERIFY(!(f.RDBD->model()->flags(f.RDBD->model()->index(0, 3)) & Qt::ItemIsEditable));
    // The record page's own button still reaches the save, which refuses.
    QCOMPARE(refusalOf([&] { f.AKaydetExecute(); }),
             u"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."_s);
    f.BtnVazgecClick();
    QCOMPARE(refusalOf([&] { f.ASilExecute(); }),
             u"Bu fişe yevmiye madde numarası verilmiş silinemez."_s);
    QCOMPARE(c.count(u"FIS"_s), 3);
    // Selected together with an open one, the numbered voucher still stops the delete, and
    // the open one stays too.
    f.DBG->selectAll();
    f.DBG->selectionModel()->setCurrentIndex(f.DBG->model()->index(2, 0),
                                             QItemSelectionModel::NoUpdate);
    c.co.reply(
        {uR"({"box":"yes"})"_s,
         uR"({"box":"ok","expect":"Bu fişe yevmiye madde numarası verilmiş silinemez."})"_s});
    f.ASilExecute();
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), 3);
    QCOMPARE(c.count(u"OMK_HESAPISL"_s), 4);

    // A voucher after the numbered day opens with everything on again.
    f.DBG->setCurrentIndex(f.DBG->model()->index(2, 0));
    f.AYenileExecute();
    QVERIFY(!f.LockedByJournal());
    QVERIFY(f.TBSatir->isEnabled());
    QVERIFY(f.StdMenu->actions().contains(f.MnuKisaYollar->menuAction()));
    // Moving back on the record page shows the numbered voucher's own lines, locked.
    c.co.reply(
        {uR"({"box":"ok","expect":"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."})"_s});
    QCOMPARE(refusalOf([&] { f.AOncekiExecute(); }), QString());
    VERIFY_PROMPTS(c);
    QCOMPARE(f.tDBG->FieldByName(u"COUNTER"_s).AsInteger(), qint64(901));
    QCOMPARE(f.tHESAPISL->RecordCount(), 2);
    QCOMPARE(f.tHESAPISL->FieldByName(u"FISCOUNTER"_s).AsInteger(), qint64(901));
    QVERIFY(f.LockedByJournal());
    f.ASonrakiExecute();
    QCOMPARE(f.tHESAPISL->FieldByName(u"FISCOUNTER"_s).AsInteger(), qint64(902));
    QVERIFY(!f.LockedByJournal());
    f.AYenileExecute();
    // Moving it onto the numbered day is refused with both dates.
    const QString expected =
        WorkstationLocale::dateText(numbered) + u" tarihine fiş girişi yapılamaz.\n\r("_s +
        WorkstationLocale::dateText(numbered) + u" tarihine Yevmiye numaralandırması yapılmış)"_s;
    QCOMPARE(refusalOf([&] { f.SetHeadField(u"TARIH"_s, numbered); }), expected);
    QCOMPARE(f.tDBG->FieldByName(u"TARIH"_s).AsDate(), after);
    QCOMPARE(refusalOf([&] { f.SetHeadField(u"TARIH"_s, c.sdm.PeriodEnd.addDays(1)); }),
             u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
}

void tst_Voucher::cashRule_data()
{
    QTest::addColumn<DbKind>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("refusal");
    const QString receipt = u"Tahsilat Fişinde Sadece Kasa Hesabına Borç Yazılabilir"_s;
    const QString payment = u"Fiş Türü TEDIYE İse Sadece Kasa Hesabı Alacak Olabilir"_s;
    for (DbKind engine : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(engine) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + u"receipt debits a customer"_s)) << engine << "TAHSIL" << "02" << "BORC" << "120.01.001" << receipt;
        QTest::newRow(qPrintable(e + u"receipt debits the cash"_s)) << engine << "TAHSIL" << "02" << "BORC" << "100.01.001" << "";
        QTest::newRow(qPrintable(e + u"receipt credits a customer"_s)) << engine << "TAHSIL" << "02" << "ALACAK" << "120.01.001" << "";
        QTest::newRow(qPrintable(e + u"head office may debit anything"_s)) << engine << "TAHSIL" << "01" << "BORC" << "120.01.001" << "";
        QTest::newRow(qPrintable(e + u"no branch is no head office"_s)) << engine << "TAHSIL" << "" << "BORC" << "120.01.001" << receipt;
        QTest::newRow(qPrintable(e + u"payment credits a supplier"_s)) << engine << "TEDIYE" << "02" << "ALACAK" << "120.01.001" << payment;
        QTest::newRow(qPrintable(e + u"payment debits a supplier"_s)) << engine << "TEDIYE" << "02" << "BORC" << "120.01.001" << "";
        QTest::newRow(qPrintable(e + u"general voucher"_s)) << engine << "MAHSUP" << "02" << "BORC" << "120.01.001" << "";
        // clang-format on
    }
}

void tst_Voucher::cashRule()
{
    QFETCH(DbKind, engine);
    QFETCH(QString, kind);
    QFETCH(QString, branch);
    QFETCH(QString, field);
    QFETCH(QString, account);
    QFETCH(QString, refusal);
    VoucherCompany c(engine, branch);
    TFMUHFIS f;
    f.show();
    f.AEkleExecute();
    if (branch.isEmpty())
        f.SetHeadField(u"SKODU"_s, u"01"_s);
    f.SetHeadField(u"FISTURU"_s, kind);
    QCOMPARE(refusalOf([&] { f.AppendLine({{u"KODU"_s, account}, {field, 50.0}}); }), refusal);
    // A refused amount is taken back.
    QCOMPARE(f.tHESAPISL->FieldByName(field).AsFloat(), refusal.isEmpty() ? 50.0 : 0.0);
}

void tst_Voucher::vatSplit_data()
{
    QTest::addColumn<DbKind>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("vat");
    QTest::addColumn<int>("vatAccount"); // 0: refused, the line stays as it was
    for (DbKind engine : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(engine) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"purchase 118 at 18"_s))
            << engine << "BORC" << 118.0 << "18" << 100.0 << 18.0 << 4;
        QTest::newRow(qPrintable(e + u"sale 236 at 18"_s))
            << engine << "ALACAK" << 236.0 << "18" << 200.0 << 36.0 << 5;
        QTest::newRow(qPrintable(e + u"purchase at 8 takes its own key"_s))
            << engine << "BORC" << 108.0 << "8" << 100.0 << 8.0 << 8;
        QTest::newRow(qPrintable(e + u"rounded to the kurus"_s))
            << engine << "BORC" << 100.0 << "18" << 84.75 << 15.25 << 4;
        QTest::newRow(qPrintable(e + u"rate that is no number"_s))
            << engine << "BORC" << 118.0 << "on sekiz" << 118.0 << 0.0 << 0;
        QTest::newRow(qPrintable(e + u"negative rate"_s))
            << engine << "BORC" << 118.0 << "-18" << 118.0 << 0.0 << 0;
        QTest::newRow(qPrintable(e + u"zero rate"_s))
            << engine << "ALACAK" << 118.0 << "0" << 118.0 << 0.0 << 0;
    }
}

void tst_Voucher::vatSplit()
{
    QFETCH(DbKind, engine);
    QFETCH(QString, field);
    QFETCH(double, amount);
    QFETCH(QString, rate);
    QFETCH(double, net);
    QFETCH(double, vat);
    QFETCH(int, vatAccount);
    VoucherCompany c(engine);
    c.sdm.WriteConfigValue(u"02 Onburo Stok Entegrasyonu"_s, u"Alis KDV Hesabi %8"_s,
                           u"191.01.008"_s);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {{{u"KODU"_s, u"120.01.001"_s}, {field, amount}}});
    QStringList replies{uR"({"input":"%1"})"_s.arg(rate)};
    if (vatAccount == 0) {
        const QString why = rate == "-18"_L1 ? u"Eksi Değer Girilemez"_s
                            : rate == "0"_L1 ? QString()
                                             : u"'%1'"_s.arg(rate);
        replies << uR"({"box":"ok","expect":"Girmiş Olduğunuz KDV oranı Geçerli Değildir..%1"})"_s
                       .arg(why);
    }
    c.co.reply(replies);
    f.TkdvClick();
    VERIFY_PROMPTS(c);
    TDDSet &l = *f.tHESAPISL;
    QCOMPARE(l.RecordCount(), vatAccount ? 2 : 1);
    QCOMPARE(l.State(), DataSetState::Browse);
    l.First();
    QCOMPARE(l.FieldByName(field).AsFloat(), net);
    if (vatAccount) {
        l.Last();
        QCOMPARE(l.FieldByName(u"HESAPID"_s).AsInteger(), qint64(vatAccount));
        QCOMPARE(l.FieldByName(field).AsFloat(), vat);
        QCOMPARE(f.DebitTotal + f.CreditTotal, amount);
    }
}

void tst_Voucher::balanceOfTheLinesAccount()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    const QList<QList<Line>> saved = {
        {debit("120.01.001", 300.25), credit("600.01.001", 300.25)},
        {debit("600.01.001", 40.5), credit("120.01.001", 100.1), debit("100.01.001", 59.6)}};
    QHash<QString, double> balance; // debit less credit, by account, from the lines above
    for (const QList<Line> &lines : saved) {
        newVoucher(f, lines);
        QVERIFY(f.AKaydetExecute());
        for (const Line &l : lines)
            balance[l.at(0).second.toString()] +=
                l.at(1).first == "BORC"_L1 ? l.at(1).second.toDouble() : -l.at(1).second.toDouble();
    }
    const auto money = [](double v) { return WorkstationLocale::locale().toString(v, 'f', 2); };
    f.AEkleExecute();
    // Shown on the side the balance lies on, the other box empty; the line's next account or
    // amount clears what was shown.
    const struct
    {
        const char *code;
        QLineEdit *shown, *empty;
    } cases[] = {{"120.01.001", f.EBorcBakiye, f.EAlacakBakiye},
                 {"600.01.001", f.EAlacakBakiye, f.EBorcBakiye}};
    for (const auto &k : cases) {
        f.SetLineField(u"HESAPID"_s, f.AccountIdByCode(QString::fromLatin1(k.code)));
        f.ShowBalance();
        QCOMPARE(k.shown->text(), money(std::fabs(balance.value(QString::fromLatin1(k.code)))));
        QCOMPARE(k.empty->text(), QString());
        f.SetLineField(u"ACIKLAMA"_s, u"kalır"_s); // a description leaves it shown
        QVERIFY(!k.shown->text().isEmpty());
        f.SetLineField(u"BORC"_s, 5.0);
        QCOMPARE(k.shown->text(), QString());
        f.SetLineField(u"BORC"_s, 0.0);
        f.ShowBalance();
        QVERIFY(!k.shown->text().isEmpty());
    }
    f.SetLineField(u"HESAPID"_s, f.AccountIdByCode(u"100.01.001"_s));
    QCOMPARE(f.EBorcBakiye->text(), QString());
    QCOMPARE(f.EAlacakBakiye->text(), QString());
}

void tst_Voucher::currencyLines()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    const QDate today = QDate::currentDate();
    c.sdm.DB.exec(
        u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (?,'USD',4.9,4.95,5,5.1)"_s,
        {c.sdm.DB.toStored(QDateTime(today, QTime(10, 30)), ColumnType::DateTime)});
    TFMUHFIS f;
    f.show();
    f.AEkleExecute();
    // The account brings the rate of the voucher date; the amounts follow it both ways.
    f.AppendLine({{u"KODU"_s, u"102.01.002"_s}, {u"BORC"_s, 100.0}});
    TDDSet &l = *f.tHESAPISL;
    QCOMPARE(l.FieldByName(u"KUR"_s).AsFloat(), 5.0);
    QCOMPARE(l.FieldByName(u"DBORC"_s).AsFloat(), 20.0);
    f.SetLineField(u"DBORC"_s, 25.0);
    QCOMPARE(l.FieldByName(u"KUR"_s).AsFloat(), 4.0);
    QCOMPARE(l.FieldByName(u"BORC"_s).AsFloat(), 100.0);
    // A currency amount on the other side moves the line there.
    f.SetLineField(u"DALACAK"_s, 10.0);
    QCOMPARE(l.FieldByName(u"BORC"_s).AsFloat(), 0.0);
    QCOMPARE(l.FieldByName(u"ALACAK"_s).AsFloat(), 40.0);
    for (const char *name : {"BORC", "ALACAK", "DBORC", "DALACAK"})
        QCOMPARE(refusalOf([&] { f.SetLineField(QString::fromLatin1(name), -1.0); }),
                 u"Eksi Değer Girilemez"_s);
    f.PostLine();
    QCOMPARE(l.FieldByName(u"YAZIDEGER"_s).AsString(), c.sdm.AmountInWordsYtl(40));

    // A currency line without a currency amount is only told about; a day without a rate
    // leaves the rate 0.
    f.SetHeadField(u"TARIH"_s, today.addDays(today > c.sdm.PeriodStart ? -1 : 1));
    c.co.reply({uR"({"box":"ok","expect":"Bu hesap için döviz girişi zorunludur."})"_s});
    f.AppendLine({{u"KODU"_s, u"102.01.002"_s}, {u"BORC"_s, 40.0}});
    VERIFY_PROMPTS(c);
    QCOMPARE(l.FieldByName(u"KUR"_s).AsFloat(), 0.0);
    QCOMPARE(l.FieldByName(u"DBORC"_s).AsFloat(), 0.0);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.count(u"OMK_HESAPISL"_s), 2);
}

void tst_Voucher::accountLocks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("daysAfter"); // the lock's end after the voucher date
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("refused");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "range takes the account"))
            << k << "100"
            << "199" << 0 << "150.01.001" << true;
        QTest::newRow(qPrintable(e + "lock ended before")) << k << "100"
                                                           << "199" << -1 << "150.01.001" << false;
        QTest::newRow(qPrintable(e + "outside the range")) << k << "100"
                                                           << "149" << 5 << "150.01.001" << false;
        QTest::newRow(qPrintable(e + "code alone misses code and name"))
            << k << "100.01.001"
            << "100.01.001" << 5 << "100.01.001" << false;
    }
}

void tst_Voucher::accountLocks()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, daysAfter);
    QFETCH(QString, account);
    QFETCH(bool, refused);
    VoucherCompany c(kind);
    c.sdm.DB.exec(
        u"INSERT INTO HSPKILIT (HSPKILITID,HSPKODUBAS,HSPKODUSON,KILITTARIHI) VALUES (1,?,?,?)"_s,
        {first, last,
         c.sdm.DB.toStored(QDateTime(QDate::currentDate().addDays(daysAfter), QTime(0, 0)),
                           ColumnType::DateTime)});
    TFMUHFIS f;
    f.show();
    f.AEkleExecute();
    QCOMPARE(refusalOf([&] {
                 f.AppendLine({{u"KODU"_s, account}, {u"BORC"_s, 10.0}});
             }),
             refused ? u"Bu hesap, bu tarihte giriş için kilitlenmiş. Bu hesabı kullanamazsınız!"_s
                     : QString());
    // A refused line stays being edited.
    QCOMPARE(f.tHESAPISL->State(), refused ? DataSetState::Insert : DataSetState::Browse);
    if (daysAfter < 0) {
        // The head moved back into the locked days after the line was in: the save refuses.
        f.AppendLine(credit("600.01.001", 10));
        f.AppendLine(debit("600.01.001", 1)); // unbalanced too: the line's refusal comes first
        c.sdm.PeriodStart = QDate::currentDate().addDays(-10); // also on the first day of a year
        f.SetHeadField(u"TARIH"_s, QDate::currentDate().addDays(daysAfter));
        QCOMPARE(refusalOf([&] { f.AKaydetExecute(); }),
                 u"Bu hesap, bu tarihte giriş için kilitlenmiş. Bu hesabı kullanamazsınız!"_s);
        QCOMPARE(f.tHESAPISL->RecNo(), 0);
        QCOMPARE(c.count(u"FIS"_s), 0);
    }
}

void tst_Voucher::lineToolsAndClosing()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("120.01.001", 150), credit("600.01.001", 100)});
    // F6 on a new line writes the difference on the side that balances.
    f.AppendLine({{u"KODU"_s, u"100.01.001"_s}});
    f.tHESAPISL->Edit();
    f.tbBalansClick();
    QCOMPARE(f.tHESAPISL->FieldByName(u"ALACAK"_s).AsFloat(), 50.0);
    f.PostLine();
    QCOMPARE(f.Difference, 0.0);
    // F12 copies the line; F9 writes the last posted description.
    f.SetLineField(u"ACIKLAMA"_s, u"Kasa farkı"_s);
    f.PostLine();
    f.CopyLine();
    f.PostLine();
    QCOMPARE(f.tHESAPISL->RecordCount(), 4);
    QCOMPARE(f.tHESAPISL->FieldByName(u"ALACAK"_s).AsFloat(), 50.0);
    QCOMPARE(f.tHESAPISL->FieldByName(u"ACIKLAMA"_s).AsString(), u"Kasa farkı"_s);
    QCOMPARE(TFDM::LastLineDescription, u"Kasa farkı"_s);

    // Closing while the voucher does not balance is refused and keeps the window.
    c.co.reply({uR"({"box":"ok","expect":"Borç ve Alacak Toplamları Eşit Olmalıdır"})"_s});
    f.close();
    VERIFY_PROMPTS(c);
    QVERIFY(f.isVisible());
    f.tHESAPISL->Delete();
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.count(u"OMK_HESAPISL"_s), 3);

    // Favourite descriptions: the built-in list is written once; a known one is refused.
    QFile file(TFMUHFIS::FavouritesFile());
    QVERIFY(file.exists());
    f.AEkleExecute();
    f.DBAciklama->setEditText(u"Günlük Ödemeler"_s);
    c.co.reply({uR"({"box":"yes"})"_s});
    QCOMPARE(refusalOf([&] { f.AddFavouriteDescription(); }),
             u"Listede Bu Açıklama Var Tekrar Eklenemez"_s);
    f.DBAciklama->setEditText(u"Banka Masrafları"_s);
    c.co.reply(
        {uR"({"box":"yes","expect":"Bu Açıklama Sık Kullanılanlar Listesine  Eklensin mi ?"})"_s});
    f.AddFavouriteDescription();
    VERIFY_PROMPTS(c);
    TFMUHFIS again;
    QCOMPARE(again.FavouriteDescriptions.size(), 4);
    QCOMPARE(again.FavouriteDescriptions.last(), u"Banka Masrafları"_s);
    f.BtnVazgecClick();
}

// F11 picks from the accounts that share the line's first three code characters; F4 opens a
// new account card and, asked, puts the saved account into the line.
void tst_Voucher::accountTools()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    newVoucher(f, {debit("191.01.008", 100)});
    c.co.reply({uR"({"window":"FHesap","press":"ASec"})"_s});
    f.PickAccount();
    VERIFY_PROMPTS(c);
    QCOMPARE(f.tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger(),
             qint64(4)); // 191.01.001, the first of "191"

    c.sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (20,'191','KDV',0),"
                  "(21,'191.01','KDV',0)"_s);
    c.co.reply({uR"({"window":"FHesap","set":{"EditKodu":"191.01.018","EAciklama":"KDV YUZDE 18"},)"
                R"("press":"AKaydet"})"_s,
                uR"({"box":"yes","expect":"Yeni Hesap İle Değiştirilsin mi ?"})"_s});
    f.NewAccountCard();
    VERIFY_PROMPTS(c);
    const qint64 created =
        c.value(u"SELECT HESAPID FROM HESAP WHERE KODU='191.01.018'"_s).toLongLong();
    QVERIFY(created > 21);
    QCOMPARE(f.tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger(), created);
    f.BtnVazgecClick();
}

void tst_Voucher::linesByKeyboard_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("way"); // how the first line is begun
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const char *way : {"click", "double click", "Insert", "Down", "typing"})
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(way)))
                << k << QString::fromLatin1(way);
}

// A new voucher typed line by line: the first line begun the ways a person tries, Enter from
// cell to cell and at a line's end into a new line, totals current before a line is posted.
void tst_Voucher::linesByKeyboard()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, way);
    VoucherCompany c(kind);
    TFMUHFIS f;
    QVERIFY(UserInput::showActive(&f));
    UserInput::type(&f, u"{Alt+E}"_s);
    // The head's first field has the focus.
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first && f.TSR->isAncestorOf(first) && !qobject_cast<QAbstractButton *>(first));

    GridView *grid = f.RDBD;
    QAbstractItemModel *m = grid->model();
    QCOMPARE(m->rowCount(), 0);
    QString code = u"120"_s;
    if (way == "click"_L1) {
        UserInput::clickCell(grid, QModelIndex());
    } else if (way == "double click"_L1) {
        UserInput::doubleClickCell(grid, QModelIndex());
    } else {
        // From the head's fields to the lines by Enter.
        for (int guard = 0; guard < 12 && UserInput::focused(&f) != grid; ++guard)
            UserInput::type(&f, u"{Enter}"_s);
        QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(grid));
        UserInput::type(&f,
                        way == "typing"_L1 ? u"1"_s : QLatin1Char('{') + way + QLatin1Char('}'));
        if (way == "typing"_L1)
            code = u"20"_s;
    }
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(grid->currentIndex().row(), 0);
    if (grid->currentIndex().column() != 0)
        UserInput::clickCell(grid, m->index(0, 0));

    auto enterToNextLine = [&](int row) {
        for (int guard = 0; guard < 20 && grid->currentIndex().row() == row; ++guard)
            UserInput::type(&f, u"{Enter}"_s);
    };
    UserInput::type(&f, code + u"{Enter}{Enter}satış{Enter}1.234,56{Enter}"_s);
    QCOMPARE(f.tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger(), 2);
    QCOMPARE(f.EToplamBorc->text(), u"1.234,56"_s);
    QCOMPARE(f.EBakiyeBorc->text(), u"1.234,56"_s);
    enterToNextLine(0);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(grid->currentIndex(), m->index(1, 0));
    UserInput::type(&f, u"600{Enter}{Enter}{Enter}{Enter}1.234,56{Enter}"_s);
    QCOMPARE(f.EToplamAlacak->text(), u"1.234,56"_s);
    QCOMPARE(f.EBakiyeBorc->text(), u"0,00"_s);
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);

    UserInput::type(&f, u"{Alt+K}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"OMK_HESAPISL WHERE HESAPID=2 AND BORC=1234.56"_s), 1);
    QCOMPARE(c.count(u"OMK_HESAPISL WHERE HESAPID=3 AND ALACAK=1234.56"_s), 1);
    QCOMPARE(c.value(u"SELECT ACIKLAMA FROM OMK_HESAPISL WHERE HESAPID=2"_s).toString(),
             u"satış"_s);
}

// What the code cell offers while a code is typed: the end accounts of the user's branch (or
// of none) whose code begins with what is typed, in code order, each as its code and name; an
// account opened from the voucher by F4 is offered from the next line on.
void tst_Voucher::codeCellOffersTheAccountsTyped()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    struct Account
    {
        int id;
        const char *code, *name, *branch;
        bool end;
    };
    // Besides the company's 191.01.001 and 191.01.008: parents, another branch's account,
    // one of this branch and one of none, and a neighbour outside the prefix.
    const Account chart[] = {{20, "191", "KDV", "", false},
                             {21, "191.01", "KDV", "", false},
                             {22, "191.01.020", "KDV SUBE BIR", "01", true},
                             {23, "191.02.001", "KDV YUZDE 1", "02", true},
                             {24, "191.01.005", "KDV YUZDE 5", "", true},
                             {25, "192.01.001", "DIGER KDV", "", true}};
    for (const Account &a : chart)
        c.sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SKODU,UCHESAP) "
                      "VALUES (?,?,?,?,?)"_s,
                      {a.id, QString::fromLatin1(a.code), QString::fromLatin1(a.name),
                       QString::fromLatin1(a.branch), a.end ? 1 : 0});
    QStringList expected = {u"191.01.001 INDIRILECEK KDV"_s, u"191.01.008 KDV YUZDE 8"_s};
    for (const Account &a : chart)
        if (a.end && QByteArray(a.code).startsWith("191") &&
            (QByteArray(a.branch).isEmpty() || QByteArray(a.branch) == "02"))
            expected
                << (QString::fromLatin1(a.code) + u" "_s + QString::fromLatin1(a.name)).left(30);
    std::sort(expected.begin(), expected.end());

    TFMUHFIS f;
    QVERIFY(UserInput::showActive(&f));
    UserInput::type(&f, u"{Alt+E}"_s);
    GridView *grid = f.RDBD;
    for (int guard = 0; guard < 12 && UserInput::focused(&f) != grid; ++guard)
        UserInput::type(&f, u"{Enter}"_s);
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(grid));
    const auto offered = [&] {
        auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QStringList out;
        if (!box || !box->completer() || !box->completer()->popup()->isVisible())
            return out;
        const QAbstractItemModel *m = box->completer()->popup()->model();
        for (int row = 0; row < m->rowCount(); ++row)
            out << m->index(row, 0).data().toString();
        return out;
    };

    UserInput::type(&f, u"191"_s);
    QCOMPARE(offered(), expected);
    // The first offer is taken.
    UserInput::type(&f, u"{Enter}{Enter}kdv{Enter}10{Enter}"_s);
    QCOMPARE(f.tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger(), qint64(4));

    c.co.reply({uR"({"window":"FHesap","set":{"EditKodu":"191.01.018","EAciklama":"KDV YUZDE 18"},)"
                R"("press":"AKaydet"})"_s,
                uR"({"box":"yes","expect":"Yeni Hesap İle Değiştirilsin mi ?"})"_s});
    UserInput::type(&f, u"{F4}"_s);
    VERIFY_PROMPTS(c);
    expected << u"191.01.018 KDV YUZDE 18"_s;
    std::sort(expected.begin(), expected.end());
    // Back in the voucher as the card's window leaves it, at the cell the keys left.
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(grid));
    for (int guard = 0; guard < 20 && grid->currentIndex().row() == 0; ++guard)
        UserInput::type(&f, u"{Enter}"_s);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));
    UserInput::type(&f, u"191"_s);
    QCOMPARE(offered(), expected);
    // A code no account begins with offers nothing.
    UserInput::type(&f, u"7"_s);
    QCOMPARE(offered(), QStringList());
    f.BtnVazgecClick();
}

void tst_Voucher::savedVoucherKeepsItsNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("field"); // the head field changed before the save
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("number"); // the number the voucher is saved with
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString engine = TestDb::engineName(k) + QLatin1Char(' ');
        // Its number is held by a voucher of another kind: it stays, as printed on its paper.
        QTest::newRow(qPrintable(engine + u"description"_s))
            << k << u"ACIKLAMA"_s << u"düzeltildi"_s << u"0000000"_s;
        // A number typed in that another voucher holds is drawn again.
        QTest::newRow(qPrintable(engine + u"number"_s))
            << k << u"FISNO"_s << u"0000007"_s << u"0000002"_s;
        // A changed kind is numbered again, past the numbers the other vouchers hold.
        QTest::newRow(qPrintable(engine + u"kind"_s))
            << k << u"FISTURU"_s << u"ACILIS"_s << u"0000002"_s;
    }
}

void tst_Voucher::savedVoucherKeepsItsNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, number);
    VoucherCompany c(kind);
    TFMUHFIS f;
    f.show();
    for (int i = 0; i < 2; ++i) {
        newVoucher(f, {debit("120.01.001", 10), credit("600.01.001", 10)});
        QVERIFY(f.AKaydetExecute());
    }
    const QString first = c.value(u"SELECT MIN([COUNTER]) FROM FIS"_s).toString();
    QCOMPARE(c.value(u"SELECT FISNO FROM FIS WHERE [COUNTER]="_s + first).toString(), u"0000000"_s);
    // Other writers gave vouchers of other kinds the first voucher's number and 0000007.
    c.voucher(900, QDate::currentDate(), u"0000000"_s, u"TAHSIL"_s);
    c.voucher(901, QDate::currentDate(), u"0000007"_s, u"TAHSIL"_s);
    f.RequeryList();
    QVERIFY(f.tDBG->Locate(u"COUNTER"_s, first.toLongLong()));
    f.AYenileExecute();
    f.tDBG->FieldByName(field).SetValue(value);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.value(u"SELECT FISNO FROM FIS WHERE [COUNTER]="_s + first).toString(), number);
    QCOMPARE(c.value(u"SELECT DEGISTIREN FROM FIS WHERE [COUNTER]="_s + first).toString(),
             u"TEST"_s);
}

// Three saved vouchers looked through on the record page: the first opened, moved on from
// twice with nothing typed, the window closed. No row changes, no change is logged, although
// a voucher of another kind holds the first one's number.
void tst_Voucher::browsingVouchersWritesNothing()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    {
        TFMUHFIS f;
        f.show();
        for (double amount : {100.0, 200.0, 300.0}) {
            newVoucher(f, {debit("120.01.001", amount), credit("600.01.001", amount)});
            QVERIFY(f.AKaydetExecute());
        }
        f.close();
    }
    c.voucher(900, QDate::currentDate(), u"0000000"_s, u"TAHSIL"_s);
    c.sdm.DB.eUserCode = c.sdm.UserCode; // every post is logged from here on
    const auto stored = [&] {
        return FormRoad::rows(c.sdm.DB, u"SELECT [COUNTER],FISNO,FISTURU,BORC,ALACAK,DEGISTIREN "
                                        "FROM FIS ORDER BY [COUNTER]"_s) +
               FormRoad::rows(c.sdm.DB, u"SELECT FISCOUNTER,HESAPID,BORC,ALACAK,DEGISTIREN FROM "
                                        "OMK_HESAPISL ORDER BY FISCOUNTER,HESAPID"_s);
    };
    const QStringList before = stored();
    const int logRows = c.count(u"LOG"_s);

    TFMUHFIS f;
    QVERIFY(UserInput::showActive(&f));
    UserInput::clickCell(f.DBG, f.DBG->model()->index(0, f.DBG->firstShownColumn()));
    UserInput::type(&f, u"{Alt+Y}"_s);
    QCOMPARE(f.CurrentPage(), 1);
    UserInput::click(f.SBSonrakiK);
    UserInput::click(f.SBSonrakiK);
    QCOMPARE(f.tDBG->RecNo(), 2);
    QCOMPARE(f.CurrentPage(), 1);
    f.close();
    VERIFY_PROMPTS(c);
    QCOMPARE(stored(), before);
    QCOMPARE(c.count(u"LOG"_s), logRows);
}

void tst_Voucher::reopenChangeDelete_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("keys"); // the keyboard alone, or the mouse wherever it can go
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool keys : {true, false})
            QTest::newRow(qPrintable(TestDb::engineName(k) + (keys ? " keyboard" : " mouse")))
                << k << keys;
}

// Saved vouchers reopened from the list, a line's amounts changed by typing, saved, seen
// again; a voucher deleted from the list; leaving the window.
void tst_Voucher::reopenChangeDelete()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, keys);
    VoucherCompany c(kind);
    {
        TFMUHFIS f;
        f.show();
        for (double amount : {100.0, 200.0}) {
            newVoucher(f, {debit("120.01.001", amount), credit("600.01.001", amount)});
            QVERIFY(f.AKaydetExecute());
        }
        f.close();
    }
    QCOMPARE(c.count(u"FIS"_s), 2);
    const QString second = c.value(u"SELECT MAX([COUNTER]) FROM FIS"_s).toString();

    TFMUHFIS f;
    QVERIFY(UserInput::showActive(&f));
    GridView *list = f.DBG;
    GridView *lines = f.RDBD;
    const int debitColumn = lines->columnOfField(u"BORC"_s);
    const int creditColumn = lines->columnOfField(u"ALACAK"_s);
    auto listRowOf = [&](const QString &counter) {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, list->columnOfField(u"COUNTER"_s)).data().toString() ==
                counter)
                return r;
        return -1;
    };
    // Goes to a list row and opens it: arrows and Alt+Y, or a double click.
    auto reopen = [&](const QString &counter) {
        const int row = listRowOf(counter);
        QVERIFY(row >= 0);
        if (keys) {
            QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(list));
            UserInput::type(&f, u"{Home}"_s + u"{Down}"_s.repeated(row) + u"{Alt+Y}"_s);
        } else {
            UserInput::doubleClickCell(list, list->model()->index(row, list->firstShownColumn()));
        }
        QCOMPARE(f.CurrentPage(), 1);
        QCOMPARE(f.tDBG->FieldByName(u"COUNTER"_s).AsString(), counter);
        QCOMPARE(lines->model()->rowCount(), 2);
    };
    // Goes to a line's cell and types into it: from the head by Tab and the arrows, within the
    // lines by Enter from cell to cell; or two clicks on the cell.
    auto typeInto = [&](int row, int column, const QString &text) {
        const QModelIndex target = lines->model()->index(row, column);
        if (!keys) {
            UserInput::clickCell(lines, target);
            UserInput::clickCell(lines, target);
        } else if (!lines->isAncestorOf(UserInput::focused(&f)) &&
                   UserInput::focused(&f) != lines) {
            for (int guard = 0; guard < 20 && UserInput::focused(&f) != lines; ++guard)
                UserInput::type(&f, u"{Tab}"_s);
            QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(lines));
            QString moves = u"{Home}"_s + u"{Down}"_s.repeated(row - lines->currentIndex().row());
            for (int col = lines->firstShownColumn(); col < column; ++col)
                if (!lines->isColumnHidden(col))
                    moves += u"{Right}"_s;
            UserInput::type(&f, moves);
        } else {
            for (int guard = 0; guard < 20 && lines->currentIndex() != target; ++guard)
                UserInput::type(&f, u"{Enter}"_s);
        }
        QCOMPARE(lines->currentIndex(), target);
        UserInput::type(&f, text + u"{Enter}"_s);
    };
    auto press = [&](QAction *action, const char *altKey) {
        if (keys)
            UserInput::type(&f, u"{Alt+%1}"_s.arg(QLatin1String(altKey)));
        else
            UserInput::click(f.StdTB->widgetForAction(action));
    };

    reopen(second);
    typeInto(0, debitColumn, u"250"_s);
    typeInto(1, creditColumn, u"250"_s);
    QCOMPARE(f.EToplamBorc->text(), u"250,00"_s);
    QCOMPARE(f.EBakiyeBorc->text(), u"0,00"_s);
    press(f.AKaydet, "K");
    VERIFY_PROMPTS(c);
    QCOMPARE(f.CurrentPage(), 0);
    QCOMPARE(c.value(u"SELECT BORC FROM FIS WHERE [COUNTER]="_s + second).toDouble(), 250.0);
    QCOMPARE(
        c.count(u"OMK_HESAPISL WHERE FISCOUNTER="_s + second + u" AND (BORC=250 OR ALACAK=250)"_s),
        2);

    // Seen again as saved; a change given up with Vazgeç leaves it so.
    reopen(second);
    QCOMPARE(lines->model()->index(0, debitColumn).data().toString(), u"250,00"_s);
    typeInto(0, debitColumn, u"999"_s);
    // Esc only says how to leave.
    c.co.reply({R"({"box":"ok","expect":"Fişden Çıkmak İçin <Vazgeç> Butonunu Kullanınız..."})"});
    UserInput::type(&f, u"{Esc}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(f.CurrentPage(), 1);
    if (keys)
        UserInput::type(&f, u"{Alt+V}"_s);
    else
        UserInput::click(f.BtnVazgec);
    QCOMPARE(f.CurrentPage(), 0);
    QCOMPARE(c.count(u"OMK_HESAPISL WHERE BORC=999"_s), 0);

    // Deleted from the list after the question.
    const int row = listRowOf(second);
    if (keys)
        UserInput::type(&f, u"{Home}"_s + u"{Down}"_s.repeated(row));
    else
        UserInput::clickCell(list, list->model()->index(row, list->firstShownColumn()));
    c.co.reply({R"({"box":"yes","expect":"1 Adet Seçili Kayıt Silinecektir. Emin misiniz ?"})"});
    press(f.ASil, "S");
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS WHERE [COUNTER]="_s + second), 0);
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(list->model()->rowCount(), 1);

    // Esc on the list says how to leave; Kapat (Alt+K while browsing) leaves.
    c.co.reply(
        {R"({"box":"ok","expect":"Muhasebe Fiş Listesinden Çıkmak İçin <Kapat> Butonunu Kullanınız..."})"});
    UserInput::type(&f, u"{Esc}"_s);
    VERIFY_PROMPTS(c);
    QVERIFY(f.isVisible());
    press(f.Kapat, "K");
    VERIFY_PROMPTS(c);
    QVERIFY(!f.isVisible());
}

// A window its owner deletes while a head field has the focus: the field loses it as the
// window goes, after the window's rules are gone, and none of them runs then.
void tst_Voucher::windowGoesWhileAHeadFieldHasTheFocus()
{
    QFETCH(DbKind, kind);
    VoucherCompany c(kind);
    auto f = std::make_unique<TFMUHFIS>();
    QVERIFY(UserInput::showActive(f.get()));
    UserInput::click(f->StdTB->widgetForAction(f->AEkle));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    f.reset();
    QVERIFY(!QApplication::focusWidget());
}

QTEST_MAIN(tst_Voucher)
#include "tst_voucher.moc"
