// The voucher's save without its window, on both kinds: a head and its lines as datasets,
// refused in the save's order (required head fields, the lines, the balance, the period, the
// journal-numbered days), numbered under the lock, written whole or not at all, and a COMMIT
// the database refuses leaving everything to save again.
#include <QSqlQuery>
#include <QTest>

#include "TFDM.h"
#include "TFSDM.h"
#include "TestDb.h"
#include "data/HeadLinesSave.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "locks/Locks.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"
#include "vouchers/VoucherDocument.h"

using namespace Qt::StringLiterals;

namespace {

struct Line
{
    qint64 account;
    double debit, credit;
};

const QDate kDay(2026, 5, 6);

// Branch 02 (not the head office) of a company whose period is 2026, with a cash account, a
// customer account and a sales account; a head FIS and its lines OMK_HESAPISL as the voucher
// window keeps them, both batches sent by the save.
struct DocumentCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    TDDSet head{nullptr, u"tHead"_s};
    TDDSet lines{nullptr, u"tLines"_s};
    qint64 counter = 0;

    explicit DocumentCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"02"_s;
        sdm.PeriodStart = QDate(2026, 1, 1);
        sdm.PeriodEnd = QDate(2026, 12, 31);
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                    "(1,'100.01.001','KASA',1),(2,'120.01.001','ALICILAR',1),"
                    "(3,'600.01.001','SATISLAR',1)"_s);
        for (TDDSet *d : {&head, &lines}) {
            d->SetConnection(&sdm.DB);
            d->CachedUpdates = true;
        }
        head.eTableName = u"FIS"_s;
        lines.eTableName = u"OMK_HESAPISL"_s;
    }

    // A voucher as another writer left it.
    void voucher(qint64 c, const QDate &date, const QString &number, const QVariant &journalNo = {},
                 const QString &kind = u"MAHSUP"_s)
    {
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,YEVNO) VALUES "
                    "(?,?,?,?,'02',?)"_s,
                    {c, sdm.DB.toStored(date, ColumnType::Date), number, kind, journalNo});
    }

    // A new voucher typed into the datasets: its head and lines.
    void type(const QDate &date, const QString &kind, const QString &number,
              const QList<Line> &typed)
    {
        counter = sdm.NextCounterValue(u"MUHFIS"_s);
        head.eFilter = u"[COUNTER] = "_s + QString::number(counter);
        head.Open();
        head.Append();
        head.FieldByName(u"COUNTER"_s).SetValue(counter);
        if (date.isValid())
            head.FieldByName(u"TARIH"_s).SetValue(date);
        head.FieldByName(u"FISTURU"_s).SetValue(kind);
        head.FieldByName(u"FISNO"_s).SetValue(number);
        head.FieldByName(u"SKODU"_s).SetValue(u"02"_s);
        lines.eFilter = u"FISCOUNTER = "_s + QString::number(counter);
        lines.Open();
        for (const Line &l : typed) {
            lines.Append();
            lines.FieldByName(u"FISCOUNTER"_s).SetValue(counter);
            lines.FieldByName(u"HESAPID"_s).SetValue(l.account);
            lines.FieldByName(u"BORC"_s).SetValue(l.debit);
            lines.FieldByName(u"ALACAK"_s).SetValue(l.credit);
            lines.Post();
        }
    }

    // The save as the window makes it: its record save sends the head and the lines.
    bool save(QString *refused = nullptr)
    {
        VoucherDocument::Editor editor;
        editor.write = [this] {
            const QString text = HeadLinesSave::Save(sdm.DB, head, &lines);
            if (!text.isEmpty())
                throw DbError(text);
            return true;
        };
        VoucherDocument document(head, lines, sdm.Company());
        QString refusal;
        const bool saved = document.Save(true, editor, &refusal);
        if (refused)
            *refused = refusal;
        return saved;
    }

    int count(const QString &fromWhere)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }
    QString stored(const QString &column)
    {
        return sdm.DB.scalar(u"SELECT "_s + column + u" FROM FIS WHERE [COUNTER] = ?"_s, {counter})
            .toString();
    }
};

// What the fixture's lines sum to, in cents.
qint64 centsOf(const QList<Line> &lines, bool debit)
{
    qint64 sum = 0;
    for (const Line &l : lines)
        sum += qRound64((debit ? l.debit : l.credit) * 100);
    return sum;
}

} // namespace

class tst_VoucherDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerLedgerSchema();
        registerLedgerLockSchema();
        registerLedgerChartSchema();
    }
    void save_data();
    void save();
    void numberDrawn_data();
    void numberDrawn();
    void refusedCommitKeepsTheVoucher_data() { TestDb::addEngineRows(); }
    void refusedCommitKeepsTheVoucher();
};

void tst_VoucherDocument::save_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("voucherKind");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("setup");   // "journal", "lock", "branch", "zero lines"
    QTest::addColumn<QString>("refusal"); // empty: saved
    const QList<Line> balanced{{2, 100.10, 0}, {3, 0, 60.05}, {3, 0, 40.05}};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toUtf8() + ' ';
        const QString M = u"MAHSUP"_s;
        // clang-format off
        QTest::newRow(e + "balanced") << k << kDay << M << balanced << QString() << QString();
        QTest::newRow(e + "off by 0.004") << k << kDay << M << QList<Line>{{2, 10.004, 0}, {3, 0, 10}} << QString() << QString();
        QTest::newRow(e + "off by 0.006") << k << kDay << M << QList<Line>{{2, 10.006, 0}, {3, 0, 10}} << QString() << VoucherDocument::kUnbalanced;
        QTest::newRow(e + "one side only") << k << kDay << M << QList<Line>{{2, 10, 0}} << QString() << VoucherDocument::kUnbalanced;
        QTest::newRow(e + "no lines") << k << kDay << M << QList<Line>{} << QString() << QString();
        QTest::newRow(e + "line without account") << k << kDay << M << QList<Line>{{0, 10, 0}, {3, 0, 10}} << QString() << u"Hesap Kodu Girilmemiş ! Lütfen Giriniz"_s;
        QTest::newRow(e + "line without amounts") << k << kDay << M << QList<Line>{{2, 0, 0}, {3, 0, 0}} << QString() << u"Borç veya Alacak Değeri Giriniz"_s;
        QTest::newRow(e + "zero lines allowed") << k << kDay << M << QList<Line>{{2, 0, 0}, {3, 0, 0}} << u"zero lines"_s << QString();
        QTest::newRow(e + "no date") << k << QDate() << M << balanced << QString() << u"Tarih Girilmesi Zorunludur"_s;
        QTest::newRow(e + "no branch") << k << kDay << M << balanced << u"branch"_s << u"Sube Kodu Girilmesi Zorunludur"_s;
        QTest::newRow(e + "before the period") << k << QDate(2025, 12, 31) << M << balanced << QString() << VoucherDocument::kOutsidePeriod;
        QTest::newRow(e + "after the period") << k << QDate(2027, 1, 1) << M << balanced << QString() << VoucherDocument::kOutsidePeriod;
        QTest::newRow(e + "journal-numbered day") << k << kDay << M << balanced << u"journal"_s << VoucherDocument::JournalRefusal(kDay, kDay);
        QTest::newRow(e + "after the journal") << k << kDay.addDays(1) << M << balanced << u"journal"_s << QString();
        QTest::newRow(e + "locked account") << k << kDay << M << balanced << u"lock"_s << Locks::AccountLockedText();
        QTest::newRow(e + "receipt debits a customer") << k << kDay << u"TAHSIL"_s << QList<Line>{{2, 5, 0}, {1, 0, 5}} << QString() << u"Fiş Türü TAHSIL İse Borçta Sadece Kasa Hesabı Kullanılır"_s;
        QTest::newRow(e + "receipt debits the cash") << k << kDay << u"TAHSIL"_s << QList<Line>{{1, 5, 0}, {2, 0, 5}} << QString() << QString();
        QTest::newRow(e + "payment credits a customer") << k << kDay << u"TEDIYE"_s << QList<Line>{{1, 5, 0}, {2, 0, 5}} << QString() << u"Fiş Türü TEDİYE  İse Alacakta Sadece Kasa Hesabı Kullanılır"_s;
        // clang-format on
    }
}

void tst_VoucherDocument::save()
{
    QFETCH(DbKind, kind);
    QFETCH(QDate, date);
    QFETCH(QString, voucherKind);
    QFETCH(QList<Line>, lines);
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    DocumentCompany c(kind);
    if (setup == "journal"_L1)
        c.voucher(900, kDay, u"0000001"_s, u"1"_s);
    if (setup == "lock"_L1)
        c.sdm.DB.exec(u"INSERT INTO HSPKILIT (HSPKILITID,HSPKODUBAS,HSPKODUSON,KILITTARIHI) "
                      "VALUES (1,'600','699',?)"_s,
                      {c.sdm.DB.toStored(kDay, ColumnType::Date)});
    if (setup == "zero lines"_L1)
        c.sdm.WriteConfigValue(u"Fis"_s, u"Borc ve Alacak Aynı Anda 0 Olamaz"_s, u"0"_s);
    const int heads = c.count(u"FIS"_s);
    c.type(date, voucherKind, u"0000005"_s, lines);
    if (setup == "branch"_L1)
        c.head.FieldByName(u"SKODU"_s).SetValue(QString());

    QString thrown;
    bool saved = false;
    try {
        saved = c.save();
    } catch (const DbError &e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, refusal);
    if (!refusal.isEmpty()) {
        QVERIFY(!saved);
        // Nothing of a refused voucher reaches the database; the numbering is free again.
        QCOMPARE(c.count(u"FIS"_s), heads);
        QCOMPARE(c.count(u"HESAPISL"_s), 0);
        return;
    }
    QVERIFY(saved);
    QCOMPARE(c.count(u"FIS"_s), heads + 1);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = "_s + QString::number(c.counter)),
             int(lines.size()));
    // The head carries the sums of the fixture's lines, to the cent.
    QCOMPARE(qRound64(c.stored(u"BORC"_s).toDouble() * 100), centsOf(lines, true));
    QCOMPARE(qRound64(c.stored(u"ALACAK"_s).toDouble() * 100), centsOf(lines, false));
}

void tst_VoucherDocument::numberDrawn_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toUtf8() + ' ';
        QTest::newRow(e + "free number kept") << k << u"0000050"_s << u"0000050"_s;
        QTest::newRow(e + "held number drawn again") << k << u"0000007"_s << u"0000010"_s;
        QTest::newRow(e + "held by a receipt") << k << u"0000012"_s << u"0000010"_s;
    }
}

// Vouchers 7 and 9 of branch 02 and receipt 12: a number another voucher of the branch holds,
// of any kind, gives way to the kind's next.
void tst_VoucherDocument::numberDrawn()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    DocumentCompany c(kind);
    c.voucher(900, kDay, u"0000007"_s);
    c.voucher(901, kDay, u"0000009"_s);
    c.voucher(902, kDay, u"0000012"_s, {}, u"TAHSIL"_s);
    c.type(kDay, u"MAHSUP"_s, typed, {{2, 5, 0}, {3, 0, 5}});
    QVERIFY(c.save());
    QCOMPARE(c.stored(u"FISNO"_s), saved);
    QCOMPARE(c.count(u"FIS WHERE FISNO = '"_s + saved + u"'"_s), 1);
}

// A refusal at the COMMIT (a unique number the table demands, met only as the batches go):
// nothing is written, the head is back in editing with its lines, and once the cause is gone
// the same save writes it all.
void tst_VoucherDocument::refusedCommitKeepsTheVoucher()
{
    QFETCH(DbKind, kind);
    DocumentCompany c(kind);
    const QList<Line> lines{{2, 12.34, 0}, {3, 0, 12.34}};
    c.type(kDay, u"MAHSUP"_s, u"0000005"_s, lines);
    c.sdm.DB.exec(u"CREATE UNIQUE INDEX IX_TEST_TARIH ON FIS (TARIH)"_s);
    c.voucher(900, kDay, u"0000099"_s);
    QString refused;
    QVERIFY(!c.save(&refused));
    QVERIFY2(refused.startsWith(u"Kayıt yapılamadı : "_s) ||
                 refused.startsWith(u"Detay kaydı yapılamadı : "_s),
             qPrintable(refused));
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"HESAPISL"_s), 0);
    QVERIFY(c.head.IsEditing());

    c.sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER] = 900"_s);
    QVERIFY(c.save());
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"HESAPISL"_s), 2);
    QCOMPARE(qRound64(c.stored(u"BORC"_s).toDouble() * 100), centsOf(lines, true));
}

QTEST_MAIN(tst_VoucherDocument)
#include "tst_voucherdocument.moc"
