// The voucher transfer by date on both kinds: the dialog's range and box, the "B" vouchers of
// the range copied as "A" vouchers with their lines, the range's old "A" vouchers deleted into
// the deleted-voucher keep when the box is ticked and kept when it is not, other vouchers
// untouched; on the server a missing function is told as not transferred.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "transfer/TFAktarTarih.h"
#include "TFDM.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace {

struct TransferVoucher
{
    qint64 counter;
    int day; // of the current month; 40: the next month
    QString code;
    QList<std::pair<qint64, double>> lines; // account, debit (> 0) or credit (< 0)
};

const QDate kMonth = TFSDM::FirstDayOfMonth(QDate::currentDate());

// B vouchers 1 (in the month) and 2 (the next month), an old A voucher 3 and a posting 4.
const QList<TransferVoucher> kVouchers{
    {1, 10, u"B"_s, {{101, 150.25}, {102, -100.20}, {103, -50.05}}},
    {2, 40, u"B"_s, {{101, 70}, {102, -70}}},
    {3, 12, u"A"_s, {{101, 9.99}, {102, -9.99}}},
    {4, 15, u"01 EntPers"_s, {{101, 30}, {103, -30}}},
};

QDate transferDay(int day)
{
    return day > 31 ? kMonth.addMonths(1) : kMonth.addDays(day - 1);
}

void writeVouchers(SqlConnection &db)
{
    for (qint64 id : {101, 102, 103})
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                {id, u"H%1"_s.arg(id), u"HESAP"_s});
    for (const TransferVoucher &v : kVouchers) {
        double debit = 0;
        for (const auto &[account, amount] : v.lines) {
            db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO) "
                    "VALUES (?,?,'SATIR',?,?,'000007')"_s,
                    {v.counter, account, qMax(amount, 0.0), qMax(-amount, 0.0)});
            debit += qMax(amount, 0.0);
        }
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,OZELKOD,BORC,ALACAK,"
                "YEVNO) VALUES (?,?,?,'MAHSUP','FIS',?,?,?,'000007')"_s,
                {v.counter, db.toStored(transferDay(v.day), ColumnType::Date),
                 QString::number(v.counter), v.code, debit, debit});
    }
}

// "counter:line;line" of the vouchers with that code, a line "account debit credit".
QStringList vouchersOf(SqlConnection &db, const QString &code)
{
    QStringList result;
    QSqlQuery h = db.exec(u"SELECT [COUNTER],TARIH,FISNO,YEVNO FROM FIS WHERE OZELKOD = ? "
                          "ORDER BY [COUNTER]"_s,
                          {code});
    while (h.next()) {
        QStringList lines;
        QSqlQuery l = db.exec(u"SELECT HESAPID,BORC,ALACAK FROM HESAPISL WHERE FISCOUNTER = ? "
                              "ORDER BY [COUNTER]"_s,
                              {h.value(0)});
        while (l.next())
            lines << u"%1 %2 %3"_s.arg(l.value(0).toLongLong())
                         .arg(l.value(1).toDouble(), 0, 'f', 2)
                         .arg(l.value(2).toDouble(), 0, 'f', 2);
        result << h.value(1).toDate().toString(Qt::ISODate) + u" "_s + h.value(2).toString() +
                      u" "_s + h.value(3).toString() + u": "_s + lines.join(u"; "_s);
    }
    return result;
}

// The same text of a fixture voucher as its copy gives: no journal number.
QString expectedCopy(const TransferVoucher &v)
{
    QStringList lines;
    for (const auto &[account, amount] : v.lines)
        lines << u"%1 %2 %3"_s.arg(account)
                     .arg(qMax(amount, 0.0), 0, 'f', 2)
                     .arg(qMax(-amount, 0.0), 0, 'f', 2);
    return transferDay(v.day).toString(Qt::ISODate) + u" "_s + QString::number(v.counter) +
           u" : "_s + lines.join(u"; "_s);
}

} // namespace

class tst_VoucherTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void transfersTheRange_data() { TestDb::addEngineRows(); }
    void transfersTheRange();
    void missingFunctionIsTold();
};

void tst_VoucherTransfer::transfersTheRange()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    writeVouchers(sdm.DB);
    const QStringList postings = vouchersOf(sdm.DB, u"01 EntPers"_s);
    const QStringList oldA = vouchersOf(sdm.DB, u"A"_s);

    TFAktarTarih form;
    form.show();
    QCOMPARE(form.DTIlk->date(), kMonth);
    QCOMPARE(form.DTSon->date(), kMonth.addMonths(1).addDays(-1));
    QVERIFY(form.CBSil->isChecked());

    // Ticked: the old A voucher goes to the keep, voucher 1 is copied, 2 is of another month.
    co.reply({uR"({"box":"ok","expect":"Aktardı."})"_s});
    form.BtnPost->click();
    QVERIFY(co.promptsClean());
    const QString copy = expectedCopy(kVouchers[0]);
    QCOMPARE(vouchersOf(sdm.DB, u"A"_s), QStringList{copy});
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FISSIL WHERE [COUNTER] = 3"_s).toInt(), 1);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISLSIL WHERE FISCOUNTER = 3"_s).toInt(), 2);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = 3"_s).toInt(), 0);
    QCOMPARE(vouchersOf(sdm.DB, u"01 EntPers"_s), postings);
    QCOMPARE(vouchersOf(sdm.DB, u"B"_s).size(), 2);
    const qint64 copied =
        sdm.DB.scalar(u"SELECT [COUNTER] FROM FIS WHERE OZELKOD = 'A'"_s).toLongLong();
    QVERIFY(copied > 4);

    // Cleared: the copy stays and a second one comes beside it, under the next counter.
    form.CBSil->setChecked(false);
    co.reply({uR"({"box":"ok","expect":"Aktardı."})"_s});
    form.BtnPost->click();
    QVERIFY(co.promptsClean());
    QCOMPARE(vouchersOf(sdm.DB, u"A"_s), QStringList({copy, copy}));
    QCOMPARE(sdm.DB.scalar(u"SELECT MAX([COUNTER]) FROM FIS"_s).toLongLong(), copied + 1);
    QVERIFY(oldA.size() == 1);
}

void tst_VoucherTransfer::missingFunctionIsTold()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    writeVouchers(sdm.DB);
    sdm.DB.exec(u"DROP FUNCTION dbo.fisaktarbytarih(DATE, DATE, INTEGER)"_s);
    TFAktarTarih form;
    form.show();
    co.reply({uR"({"box":"ok","expect":"AKTARMADI : "})"_s});
    form.BtnPost->click();
    QVERIFY(co.promptsClean());
    QCOMPARE(vouchersOf(sdm.DB, u"A"_s).size(), 1);
}

QTEST_MAIN(tst_VoucherTransfer)
#include "tst_vouchertransfer.moc"
