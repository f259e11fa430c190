// The one plan row a document keeps: written, written again with new amounts, kept apart from
// another owner's row with the same number, and deleted, on both kinds.
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "plan/PlanRows.h"

using namespace Qt::StringLiterals;

class tst_PlanRows : public QObject
{
    Q_OBJECT
private slots:
    void saveAgainAndDelete_data() { TestDb::addEngineRows(); }
    void saveAgainAndDelete();
};

void tst_PlanRows::saveAgainAndDelete()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;

    PlanRows::Row row;
    row.vade = QDate(2026, 5, 31);
    row.tarih = QDate(2026, 5, 1);
    row.kkodu = u"SATIŞ"_s;
    row.eno = u"F-1"_s;
    row.cariId = 5;
    row.setAmounts(true, 118.5, 118.5);
    PlanRows::Save(db, PlanRows::Owner::Invoice, 7, row);

    // A cheque with the same number as the invoice: a row of its own.
    PlanRows::Row cheque = row;
    cheque.setAmounts(false, 40, 20);
    PlanRows::Save(db, PlanRows::Owner::Cheque, 7, cheque);

    row.setAmounts(false, 59, 59);
    PlanRows::Save(db, PlanRows::Owner::Invoice, 7, row);

    auto rows = [&](const QString &where) {
        QStringList out;
        QSqlQuery q =
            db.exec(u"SELECT BORC, ALACAK, DBORC, DALACAK, ENO, VADE FROM [PLAN] WHERE "_s + where +
                    u" ORDER BY PLANID"_s);
        while (q.next())
            out << u"%1/%2/%3/%4 %5 %6"_s.arg(q.value(0).toDouble())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toString(), q.value(5).toDate().toString(Qt::ISODate));
        return out;
    };
    QCOMPARE(rows(u"FATID=7"_s), QStringList{u"0/59/0/59 F-1 2026-05-31"_s});
    QCOMPARE(rows(u"CEKID=7"_s), QStringList{u"0/40/0/20 F-1 2026-05-31"_s});

    PlanRows::Delete(db, PlanRows::Owner::Invoice, 7);
    QVERIFY(rows(u"FATID=7"_s).isEmpty());
    QCOMPARE(rows(u"CEKID=7"_s).size(), 1);
}

QTEST_GUILESS_MAIN(tst_PlanRows)
#include "tst_planrows.moc"
