// Copying and deleting accounting vouchers on both engines: the copy's counter, number and
// lines, its refusals and its single transaction; the delete with and without the backup,
// and a head delete that the database refuses.
#include <QAction>
#include <QSqlQuery>
#include <QToolBar>
#include <QTest>

#include "LedgerForms.h"
#include "Refusals.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dm/VoucherNumbers.h"
#include "grid/GridView.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// A company of branch "02" with three accounts and a voucher 900 of three lines.
struct CopyCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    QDate day;

    explicit CopyCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.DB.eUserCode = sdm.UserCode; // the log rows of the delete
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"02"_s;
        day = sdm.PeriodStart.addDays(3);
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                    "(1,'100.01.001','KASA',1),(2,'120.01.001','ALICILAR',1),"
                    "(3,'600.01.001','SATISLAR',1)"_s);
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'02','SAHIL')"_s);
        sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
        head(900, day, u"0000004"_s, u"TAHSIL"_s);
        line(900, 1, 70, 0, u"ESKI"_s);
        line(900, 2, 30, 0, u"ESKI"_s);
        line(900, 3, 0, 100, u"DIGER"_s);
    }
    void head(qint64 counter, const QDate &date, const QString &number, const QString &kind,
              const QVariant &journalNo = QVariant(QMetaType(QMetaType::QString)))
    {
        sdm.DB.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,YETKILI,"
            "OZELKOD,BORC,ALACAK,YEVNO) VALUES (?,?,?,?,'02','Kira',?,'ENT:42',100,100,?)"_s,
            {counter, sdm.DB.toStored(date, ColumnType::Date), number, kind, u"ESKI"_s, journalNo});
    }
    void line(qint64 counter, int account, double debit, double credit, const QString &by)
    {
        sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YETKILI,"
                    "MASMERID) VALUES (?,?,'satır',?,?,?,7)"_s,
                    {counter, account, debit, credit, by});
    }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    int count(const QString &fromWhere)
    {
        return value(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }
    // The lines of a voucher as "account:debit:credit:creator:cost centre" in account order.
    QStringList lines(qint64 counter)
    {
        QStringList rows;
        QSqlQuery q = sdm.DB.exec(u"SELECT HESAPID,BORC,ALACAK,YETKILI,MASMERID FROM HESAPISL "
                                  "WHERE FISCOUNTER=? ORDER BY HESAPID"_s,
                                  {counter});
        while (q.next())
            rows << u"%1:%2:%3:%4:%5"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                            q.value(2).toString(), q.value(3).toString(),
                                            q.value(4).toString());
        return rows;
    }
};

// Puts the list's cursor on a voucher as the user's click would.
void focusVoucher(TFMUHFIS &f, qint64 counter)
{
    GridView *list = f.DBG;
    const int column = list->columnOfField(u"COUNTER"_s);
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, column).data().toLongLong() == counter) {
            list->setCurrentIndex(list->model()->index(r, list->firstShownColumn()));
            return;
        }
    QFAIL("voucher not listed");
}

// Copies a voucher from the shown list, the information of the copy answered.
void copyFromList(TFMUHFIS &f, CopyCompany &c, qint64 counter)
{
    f.show();
    focusVoucher(f, counter);
    c.co.reply({uR"({"box":"ok","expect":"Fiş çoğaltıldı!"})"_s});
    f.ACogaltExecute();
}

#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)

} // namespace

class tst_VoucherCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copy_data() { TestDb::addEngineRows(); }
    void copy();
    void copyNumber_data();
    void copyNumber();
    void copyRefusals_data();
    void copyRefusals();
    void copyIsOneTransaction_data() { TestDb::addEngineRows(); }
    void copyIsOneTransaction();
    void copyOfAHeadWithoutLines_data() { TestDb::addEngineRows(); }
    void copyOfAHeadWithoutLines();
    void deleteWithBackup_data();
    void deleteWithBackup();
    void copyAndDeleteByKeys_data() { TestDb::addEngineRows(); }
    void copyAndDeleteByKeys();
};

void tst_VoucherCopy::initTestCase()
{
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
}

// The copy is a new voucher of the same kind, date, description, branch and creator, with a
// counter from the series and the kind's next number of the branch; its lines are the old
// lines with their creators, and the copy is shown and totalled.
void tst_VoucherCopy::copy()
{
    QFETCH(DbKind, kind);
    CopyCompany c(kind);
    c.head(901, c.day, u"0000009"_s, u"TAHSIL"_s); // the kind's highest number in the branch
    c.line(901, 1, 5, 0, u"X"_s);
    const qint64 expected = c.sdm.NextCounterValue(u"MUHFIS"_s) + 1;

    TFMUHFIS f;
    copyFromList(f, c, 900);
    VERIFY_PROMPTS(c);

    QSqlQuery h = c.sdm.DB.exec(u"SELECT FISNO,FISTURU,TARIH,ACIKLAMA,SKODU,YETKILI,BORC,ALACAK,"
                                "OZELKOD FROM FIS WHERE [COUNTER]=?"_s,
                                {expected});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), u"0000010"_s);
    QCOMPARE(h.value(1).toString(), u"TAHSIL"_s);
    QCOMPARE(SqlConnection::fromStored(h.value(2), ColumnType::Date).toDate(), c.day);
    QCOMPARE(h.value(3).toString(), u"Kira"_s);
    QCOMPARE(h.value(4).toString(), u"02"_s);
    QCOMPARE(h.value(5).toString(), u"ESKI"_s);
    QCOMPARE(h.value(6).toDouble(), 100.0);
    QCOMPARE(h.value(7).toDouble(), 100.0);
    QCOMPARE(h.value(8).toString(), u"ENT:42"_s);
    QCOMPARE(c.lines(expected), c.lines(900));
    QCOMPARE(c.lines(expected).size(), 3);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER=900"_s), 3); // the old voucher as it was
    QCOMPARE(
        c.count(u"LOG WHERE ISLEM='EKLE' AND KAYITNO='"_s + QString::number(expected) + u"'"_s), 1);

    // The copy is the current voucher, its lines read and its totals shown.
    QCOMPARE(f.tDBG->FieldByName(u"COUNTER"_s).AsInteger(), expected);
    QCOMPARE(f.tHESAPISL->RecordCount(), 3);
    QVERIFY(!f.CopyRunning);
}

void tst_VoucherCopy::copyNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("userBranch");
    QTest::addColumn<QVariant>("headBranch");
    QTest::addColumn<QString>("number");
    const QVariant none(QMetaType(QMetaType::QString));
    // Beside the TAHSIL voucher 900 ("0000004") stand a TAHSIL "0000009" of branch 03 and a
    // MAHSUP "0000005" of branch 02.
    // clang-format off
    const struct { const char *what, *user; QVariant head; const char *number; } cases[] = {
        {"voucher of the user's branch", "02", u"02"_s, "0000006"}, // 0000005 is the MAHSUP's
        {"voucher without a branch", "02", none, "0000010"},
        {"voucher with an empty branch", "02", u""_s, "0000010"},
        {"user without a branch", "", u"02"_s, "0000010"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &x : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u" "_s + QString::fromUtf8(x.what)))
                << k << QString::fromUtf8(x.user) << x.head << QString::fromUtf8(x.number);
}

// The copy's number is the kind's next one where the copy is listed, past a number that a
// voucher of another kind holds there. A voucher without a branch is listed in every branch.
void tst_VoucherCopy::copyNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, userBranch);
    QFETCH(QVariant, headBranch);
    QFETCH(QString, number);
    CopyCompany c(kind);
    c.sdm.UserBranchCode = userBranch;
    c.sdm.DB.exec(u"UPDATE FIS SET SKODU=? WHERE [COUNTER]=900"_s, {headBranch});
    c.head(901, c.day, u"0000009"_s, u"TAHSIL"_s);
    c.head(902, c.day, u"0000005"_s, u"MAHSUP"_s);
    c.sdm.DB.exec(u"UPDATE FIS SET SKODU='03' WHERE [COUNTER]=901"_s);
    const qint64 copy = c.sdm.NextCounterValue(u"MUHFIS"_s) + 1;

    TFMUHFIS f;
    copyFromList(f, c, 900);
    VERIFY_PROMPTS(c);
    QSqlQuery h = c.sdm.DB.exec(u"SELECT FISNO,SKODU FROM FIS WHERE [COUNTER]=?"_s, {copy});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), number);
    QCOMPARE(h.value(1).isNull(), headBranch.isNull()); // the branch is kept
    QCOMPARE(h.value(1).toString(), headBranch.toString());
}

void tst_VoucherCopy::copyRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    const struct { const char *what, *refusal; } cases[] = {
        {"journal numbered", "Bu fişe yevmiye madde numarası verilmiş çoğaltılamaz."},
        {"outside the period", "Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &x : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u" "_s + QString::fromUtf8(x.what)))
                << k << QString::fromUtf8(x.what) << QString::fromUtf8(x.refusal);
}

// A refused copy writes nothing and leaves the window as it was.
void tst_VoucherCopy::copyRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, what);
    QFETCH(QString, refusal);
    CopyCompany c(kind);
    if (what == "journal numbered"_L1)
        c.head(950, c.day, u"0000001"_s, u"MAHSUP"_s, u"12"_s); // numbered on the same day
    else
        c.sdm.PeriodStart = c.day.addDays(1);
    const int heads = c.count(u"FIS"_s);

    TFMUHFIS f;
    f.show();
    focusVoucher(f, 900);
    QCOMPARE(refusalOf([&] { f.ACogaltExecute(); }), refusal);
    QCOMPARE(c.count(u"FIS"_s), heads);
    QCOMPARE(c.count(u"HESAPISL"_s), 3);
    QCOMPARE(f.CurrentPage(), 0);
    QVERIFY(!f.CopyRunning);
    VERIFY_PROMPTS(c);
}

// A copy whose lines the database refuses leaves no head behind.
void tst_VoucherCopy::copyIsOneTransaction()
{
    QFETCH(DbKind, kind);
    CopyCompany c(kind);
    TFMUHFIS f;
    f.show();
    focusVoucher(f, 900);
    {
        TableRefusal refused(c.sdm.DB, u"INSERT"_s, u"HESAPISL"_s);
        const QString why = refusalOf([&] { f.ACogaltExecute(); });
        QVERIFY(!why.isEmpty());
    }
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"HESAPISL"_s), 3);
    QCOMPARE(c.count(u"LOG WHERE ISLEM='EKLE'"_s), 0);
    VERIFY_PROMPTS(c);
}

// A head without lines is copied into the window and written by its save.
void tst_VoucherCopy::copyOfAHeadWithoutLines()
{
    QFETCH(DbKind, kind);
    CopyCompany c(kind);
    c.head(905, c.day, u"0000006"_s, u"MAHSUP"_s);
    const qint64 expected = c.sdm.NextCounterValue(u"MUHFIS"_s) + 1;
    TFMUHFIS f;
    f.show();
    focusVoucher(f, 905);
    f.ACogaltExecute();
    QCOMPARE(f.CurrentPage(), 1);
    QCOMPARE(f.tDBG->FieldByName(u"COUNTER"_s).AsInteger(), expected);
    QCOMPARE(f.tDBG->FieldByName(u"FISNO"_s).AsString(), u"0000007"_s);
    QCOMPARE(c.count(u"FIS"_s), 2); // nothing written before the save
    QVERIFY(f.AKaydetExecute());
    VERIFY_PROMPTS(c);
    QCOMPARE(c.value(u"SELECT ACIKLAMA FROM FIS WHERE [COUNTER]="_s + QString::number(expected))
                 .toString(),
             u"Kira"_s);
}

void tst_VoucherCopy::deleteWithBackup_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<bool>("headRefused");
    QTest::addColumn<bool>("both"); // both vouchers selected, deleted at once
    // clang-format off
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + u" backup"_s)) << k << u"1"_s << false << false;
        QTest::newRow(qPrintable(e + u" no backup"_s)) << k << u"0"_s << false << false;
        QTest::newRow(qPrintable(e + u" backup, head refused"_s)) << k << u"1"_s << true << false;
        QTest::newRow(qPrintable(e + u" two, backup"_s)) << k << u"1"_s << false << true;
        QTest::newRow(qPrintable(e + u" two, no backup"_s)) << k << u"0"_s << false << true;
        QTest::newRow(qPrintable(e + u" two, head refused"_s)) << k << u"1"_s << true << true;
    }
    // clang-format on
}

// A delete is one transaction of the backup, the lines, the head and its log row: a head the
// database refuses keeps its lines and leaves no backup.
void tst_VoucherCopy::deleteWithBackup()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, backup);
    QFETCH(bool, headRefused);
    QFETCH(bool, both);
    CopyCompany c(kind);
    c.head(901, c.day, u"0000005"_s, u"MAHSUP"_s);
    c.line(901, 1, 9, 0, u"X"_s);
    c.sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fişleri Silmeden Önce Yedekle"_s, backup);

    TFMUHFIS f;
    f.show();
    focusVoucher(f, 900);
    if (both)
        f.DBG->selectAll();
    std::optional<TableRefusal> refused;
    if (headRefused)
        refused.emplace(c.sdm.DB, u"DELETE"_s, u"FIS"_s);
    QStringList replies{
        uR"({"box":"yes","expect":"%1 Adet Seçili Kayıt Silinecektir. Emin misiniz ?"})"_s.arg(
            both ? 2 : 1)};
    if (headRefused)
        replies << R"({"box":"ok","expect":"refused by test"})";
    c.co.reply(replies);
    f.ASilExecute();
    VERIFY_PROMPTS(c);
    refused.reset();

    const bool gone = !headRefused;
    const bool kept = gone && backup == "1"_L1;
    const int vouchers = both ? 2 : 1;
    QCOMPARE(c.count(u"FIS WHERE [COUNTER]=900"_s), gone ? 0 : 1);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER=900"_s), gone ? 0 : 3);
    QCOMPARE(c.count(u"LOG WHERE ISLEM='SIL'"_s), gone ? vouchers : 0);
    QCOMPARE(c.count(u"FISSIL"_s), kept ? vouchers : 0);
    QCOMPARE(c.count(u"HESAPISLSIL"_s), kept ? (both ? 4 : 3) : 0);
    // The other voucher is untouched unless it was selected too.
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER=901"_s), gone && both ? 0 : 1);
    QCOMPARE(f.DBG->model()->rowCount(), gone ? 2 - vouchers : 2);
    if (gone) {
        // The head's log row holds the user, the table, the head's number and its fields.
        QSqlQuery log = c.sdm.DB.exec(u"SELECT [USER],[TABLE],DEGISIKLIK,ICERIK1 FROM LOG "
                                      "WHERE ISLEM='SIL' AND KAYITNO='900'"_s);
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(), u"TEST"_s);
        QCOMPARE(log.value(1).toString(), u"FIS"_s);
        QCOMPARE(log.value(2).toString(), u"BD"_s);
        const QString content = log.value(3).toString();
        for (const QString &field : {u"COUNTER     : 900\r"_s, u"FISNO       : 0000004\r"_s,
                                     u"ACIKLAMA    : Kira\r"_s, u"OZELKOD     : ENT:42\r"_s})
            QVERIFY2(content.contains(field), qPrintable(content));
        QVERIFY(!log.next());
    }
    if (kept) {
        QSqlQuery b = c.sdm.DB.exec(
            u"SELECT [COUNTER],FISNO,OZELKOD,SILTARIH,ACIKLAMA,YETKILI FROM FISSIL"_s);
        QVERIFY(b.next());
        QCOMPARE(b.value(0).toLongLong(), 900);
        QCOMPARE(b.value(1).toString(), u"0000004"_s);
        QCOMPARE(b.value(2).toString(), u"ENT:42"_s); // the integration's marker stays
        QCOMPARE(SqlConnection::fromStored(b.value(3), ColumnType::Date).toDate(),
                 QDate::currentDate());
        QCOMPARE(b.value(4).toString(), u"Kira"_s);
        QCOMPARE(b.value(5).toString(), u"ESKI"_s);
        QCOMPARE(c.value(u"SELECT SUM(BORC) FROM HESAPISLSIL WHERE FISCOUNTER=900"_s).toDouble(),
                 100.0);
        // The lines are backed up whole, their cost centre with them.
        QCOMPARE(c.count(u"HESAPISLSIL WHERE FISCOUNTER=900 AND MASMERID=7"_s), 3);
    }
}

// The list of vouchers by keys: the arrows to a voucher, Alt+O copies it (the copy becomes the
// current row), Alt+S deletes the copy after the question.
void tst_VoucherCopy::copyAndDeleteByKeys()
{
    QFETCH(DbKind, kind);
    CopyCompany c(kind);
    c.head(899, c.day.addDays(-1), u"0000001"_s, u"MAHSUP"_s); // listed before 900
    const qint64 copy = c.sdm.NextCounterValue(u"MUHFIS"_s) + 1;
    TFMUHFIS f;
    QVERIFY(UserInput::showActive(&f));
    f.DBG->setFocus();
    c.co.reply({uR"({"box":"ok","expect":"Fiş çoğaltıldı!"})"_s});
    UserInput::type(&f, u"{Home}{Down}{Alt+O}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.lines(copy).size(), 3);
    QCOMPARE(f.DBG->model()->rowCount(), 3);
    QCOMPARE(f.tDBG->FieldByName(u"COUNTER"_s).AsInteger(), copy);
    QCOMPARE(f.DBG->currentIndex().row(), f.tDBG->RecNo());

    c.co.reply({R"({"box":"yes","expect":"1 Adet Seçili Kayıt Silinecektir. Emin misiniz ?"})"});
    f.DBG->setFocus();
    UserInput::type(&f, u"{Alt+S}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS WHERE [COUNTER]="_s + QString::number(copy)), 0);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER="_s + QString::number(copy)), 0);
    QCOMPARE(c.count(u"FISSIL WHERE [COUNTER]="_s + QString::number(copy)), 1);
    QCOMPARE(c.lines(900).size(), 3); // the voucher copied from stays
    QCOMPARE(f.DBG->model()->rowCount(), 2);
}

QTEST_MAIN(tst_VoucherCopy)
#include "tst_vouchercopy.moc"
