// The grid model over a dataset: lazy rows, the model contract, edits seen by the views.
#include <QAbstractItemModelTester>
#include <QTest>

#include "TestDb.h"
#include "data/TDDSetModel.h"

class tst_TDDSetModel : public QObject
{
    Q_OBJECT
private slots:
    void lazyRowsAndContract_data() { TestDb::addEngineRows(); }
    void lazyRowsAndContract();
};

void tst_TDDSetModel::lazyRowsAndContract()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        DbTransaction tx(sdm.DB);
        for (int i = 1; i <= 700; ++i)
            sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"),
                        {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Ad %1").arg(i)});
        tx.commit();
    }
    TDDSet ds;
    ds.eTableName = QStringLiteral("DOVIZ");
    ds.eOrder = QStringLiteral("KODU");
    ds.FetchBlock = 200;
    TDDSetModel model(&ds);
    ds.Open();
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 200);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 400);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("KODU"));

    // The model contract, checked on a second model while the dataset reads and changes.
    TDDSetModel checked(&ds);
    QAbstractItemModelTester tester(&checked, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ds.Last(); // the dataset reads the rest itself
    QCOMPARE(model.rowCount(), 701);
    QVERIFY(!model.canFetchMore({}));

    ds.Edit();
    ds.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Son"));
    ds.Post();
    QCOMPARE(model.data(model.index(ds.RecNo(), 1)).toString(), QStringLiteral("Son"));
    ds.Delete();
    QCOMPARE(model.rowCount(), 700);
    ds.Append();
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("ZZZ"));
    ds.Post();
    QCOMPARE(model.rowCount(), 701);
    QCOMPARE(model.data(model.index(700, 0)).toString(), QStringLiteral("ZZZ"));
    ds.Close();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(tst_TDDSetModel)
#include "tst_tddsetmodel.moc"
