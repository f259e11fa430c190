// The grid model over a dataset: lazy rows, the model contract, edits seen by the views; the
// editable model: the buffered record shown, typed values turned into stored ones, writes.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "TestDb.h"
#include "data/TDDSetModel.h"
#include "grid/GridRoles.h"

using namespace Qt::StringLiterals;

class tst_TDDSetModel : public QObject
{
    Q_OBJECT
private slots:
    void lazyRowsAndContract_data() { TestDb::addEngineRows(); }
    void lazyRowsAndContract();

    void bufferedRecordShown();
    void chosenColumns();
    void requeryKeepsColumns_data();
    void requeryKeepsColumns();
    void typedValueStored_data();
    void typedValueStored();
    void failedWriteCancels_data();
    void failedWriteCancels();
    void writeRow();
};

#define VERIFY_PROMPTS(t)                                                                          \
    do {                                                                                           \
        QString why;                                                                               \
        QVERIFY2((t).co.promptsClean(&why), qPrintable(why));                                      \
    } while (false)

namespace {

// Two rates, USD and EURO at 1,5, in DOVIZISL: DOVIZISLID (automatic), TARIH, KODU, KUR1..KUR4.
struct RateTable
{
    TestCompany co{DbKind::File};
    TFSDM &sdm = co.createSdm();
    TDDSet ds;

    RateTable()
    {
        for (const char *code : {"USD", "EURO"})
            sdm.DB.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1) VALUES (?,?,?)"_s,
                        {QDate(2024, 3, 1), QString::fromLatin1(code), 1.5});
        ds.eTableName = u"DOVIZISL"_s;
        ds.eOrder = u"DOVIZISLID"_s;
        ds.eNotSetNumFZero = true; // an emptied number stays null
        ds.Open();
    }
    QVariant stored(const char *field, int row) const
    {
        QSqlQuery q =
            sdm.DB.exec(u"SELECT %1 FROM DOVIZISL ORDER BY DOVIZISLID"_s.arg(QLatin1String(field)));
        for (int i = 0; i <= row; ++i)
            if (!q.next())
                return u"<no row>"_s;
        return q.value(0);
    }
    int storedRows() const { return sdm.DB.scalar(u"SELECT COUNT(*) FROM DOVIZISL"_s).toInt(); }
};

// Currencies C0001, C0002... (`digits` wide), named "Ad 1", "Ad 2"...
void insertCurrencies(TSarvonaDB &db, int count, int digits)
{
    DbTransaction tx(db);
    for (int i = 1; i <= count; ++i)
        db.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"_s,
                {u"C%1"_s.arg(i, digits, 10, QLatin1Char('0')), u"Ad %1"_s.arg(i)});
    tx.commit();
}

} // namespace

void tst_TDDSetModel::lazyRowsAndContract()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    insertCurrencies(sdm.DB, 700, 4);
    TDDSet ds;
    ds.eTableName = u"DOVIZ"_s;
    ds.eOrder = u"KODU"_s;
    ds.FetchBlock = 200;
    TDDSetModel model(&ds);
    ds.Open();
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 200);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 400);
    // A column without a caption of the window's own gets the shared one.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Kodu"_s);
    QCOMPARE(model.headerData(0, Qt::Horizontal, GridRole::FieldName).toString(), u"KODU"_s);

    // The model contract, checked on a second model while the dataset reads and changes.
    TDDSetModel checked(&ds);
    QAbstractItemModelTester tester(&checked,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    ds.Last(); // the dataset reads the rest itself
    QCOMPARE(model.rowCount(), 701);
    QVERIFY(!model.canFetchMore({}));

    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetValue(u"Son"_s);
    ds.Post();
    QCOMPARE(model.data(model.index(ds.RecNo(), 1)).toString(), u"Son"_s);
    ds.Delete();
    QCOMPARE(model.rowCount(), 700);
    ds.Append();
    ds.FieldByName(u"KODU"_s).SetValue(u"ZZZ"_s);
    ds.Post();
    QCOMPARE(model.rowCount(), 701);
    QCOMPARE(model.data(model.index(700, 0)).toString(), u"ZZZ"_s);
    ds.Close();
    QCOMPARE(model.rowCount(), 0);
    // A field the window hides once the dataset is open has no column, on each open (all
    // rows read at the open: the checking model asks for more while it is being reset).
    ds.FetchBlock = 1000;
    ds.AfterOpen = [](TDDSet &d) { d.FieldByName(u"ADI"_s).Visible = false; };
    for (int open = 0; open < 2; ++open) {
        ds.Close();
        ds.Open();
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal, GridRole::FieldName).toString(), u"KODU"_s);
    }
}

void tst_TDDSetModel::bufferedRecordShown()
{
    RateTable t;
    TDDSetEditModel model(&t.ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int kodu = model.columnOfField(u"KODU"_s), kur1 = model.columnOfField(u"KUR1"_s);
    QCOMPARE(model.rowCount(), 2);

    // The edited record shows its unsaved values in its own row, and no row is added.
    t.ds.MoveTo(1);
    t.ds.Edit();
    t.ds.FieldByName(u"KODU"_s).SetValue(u"GBP"_s);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, kodu).data().toString(), u"GBP"_s);
    QCOMPARE(model.index(0, kodu).data().toString(), u"USD"_s);
    t.ds.Cancel();
    QCOMPARE(model.index(1, kodu).data().toString(), u"EURO"_s);

    // The record being appended is an extra last row until it is posted or cancelled, and
    // the views are told of it.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    t.ds.Append();
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.isAppendedRow(2));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    t.ds.FieldByName(u"KUR1"_s).SetValue(2.2575);
    QCOMPARE(model.index(2, kur1).data().toString(), u"2,2575"_s);
    // A number is edited as text with every decimal (a spin box would keep two).
    QCOMPARE(model.index(2, kur1).data(Qt::EditRole), QVariant(u"2,2575"_s));
    t.ds.Cancel();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);

    // Typed into the appended row: it is saved and becomes a stored row, the count stays.
    t.ds.Append();
    QVERIFY(model.setData(model.index(2, kodu), u"CHF"_s));
    QCOMPARE(t.ds.State(), DataSetState::Browse);
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(!model.isAppendedRow(2));
    QCOMPARE(model.index(2, kodu).data().toString(), u"CHF"_s);
    QCOMPARE(t.storedRows(), 3);
    // A model made while the dataset appends shows the row from the start.
    t.ds.Append();
    TDDSetEditModel late(&t.ds);
    QCOMPARE(late.rowCount(), 4);
    t.ds.Close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(late.rowCount(), 0);
    VERIFY_PROMPTS(t);
}

void tst_TDDSetModel::chosenColumns()
{
    RateTable t;
    TDDSetEditModel model(&t.ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a list: data fields are typed into, the automatic key is not, nothing while off.
    const int id = model.columnOfField(u"DOVIZISLID"_s);
    QVERIFY(id >= 0);
    QVERIFY(!(model.flags(model.index(0, id)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, model.columnOfField(u"KUR1"_s))) & Qt::ItemIsEditable);
    model.setEditable(false);
    QVERIFY(!(model.flags(model.index(0, model.columnOfField(u"KUR1"_s))) & Qt::ItemIsEditable));
    model.setEditable(true);

    model.setColumns(
        {{u"KUR1"_s, u"Alış"_s}, {u"KODU"_s, u"Kodu"_s, false}, {u"YOKALAN"_s, u"Yok"_s}});
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.columnOfField(u"kodu"_s), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Alış"_s);
    QCOMPARE(model.headerData(0, Qt::Horizontal, GridRole::FieldType).toInt(),
             int(ColumnType::Float));
    QCOMPARE(model.index(1, 1).data().toString(), u"EURO"_s);
    QCOMPARE(model.index(1, 2).data(), QVariant());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    // The columns stay while the dataset is closed.
    t.ds.Close();
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal, GridRole::FieldName).toString(), u"KODU"_s);
    QCOMPARE(model.columnOfField(u"KUR1"_s), 0);
    t.ds.Open();
    QCOMPARE(model.index(0, 0).data().toString(), u"1,5"_s);
}

void tst_TDDSetModel::requeryKeepsColumns_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("chosen");    // a chosen list of KODU and ADI instead of the fields
    QTest::addColumn<QString>("where");  // of the second statement
    QTest::addColumn<QString>("select"); // the second statement's fields
    QTest::addColumn<bool>("reset");     // the views are reset
    struct Case
    {
        const char *tag;
        bool chosen;
        const char *where;
        const char *select;
        bool reset;
    };
    const Case cases[] = {
        {"fewer rows", false, "KODU<'C004'", "KODU,ADI", false},
        {"more rows", false, "KODU<'C020'", "KODU,ADI", false},
        {"no rows", false, "KODU='YOK'", "KODU,ADI", false},
        {"another column", false, "KODU<'C004'", "KODU,ADI,ADI AS BASKA", true},
        {"a column less", false, "KODU<'C004'", "KODU", true},
        {"chosen, more fields", true, "KODU<'C020'", "KODU,ADI,ADI AS BASKA", false},
        {"chosen, a field missing", true, "KODU<'C004'", "KODU", true},
    };
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const Case &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(kind) + u", "_s + QLatin1String(c.tag)))
                << kind << c.chosen << QString::fromLatin1(c.where) << QString::fromLatin1(c.select)
                << c.reset;
}

// A requery closes the dataset and opens it on another statement. While the columns stay the
// same (field, caption, type), the views are told of rows removed and added, so that a grid
// keeps its header as it stands; other columns reset them. Either way the rows shown are the
// second statement's.
void tst_TDDSetModel::requeryKeepsColumns()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, chosen);
    QFETCH(QString, where);
    QFETCH(QString, select);
    QFETCH(bool, reset);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    insertCurrencies(sdm.DB, 12, 3);
    const auto statement = [](const QString &fields, const QString &condition) {
        return u"SELECT %1 FROM DOVIZ WHERE %2 ORDER BY KODU"_s.arg(fields, condition);
    };
    TDDSet ds;
    ds.FetchBlock = 5;
    ds.CommandText = statement(u"KODU,ADI"_s, u"KODU<'C008'"_s);
    TDDSetModel model(&ds);
    if (chosen)
        model.setColumns({{u"KODU"_s, u"Kod"_s}, {u"ADI"_s, u"Ad"_s}});
    ds.Open();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.rowCount() >= 5);
    const QString captions = model.headerData(0, Qt::Horizontal).toString() + u"|"_s +
                             model.headerData(1, Qt::Horizontal).toString();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    ds.Close();
    // Closed, the dataset's columns stay as they were shown.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal, GridRole::FieldName).toString(), u"ADI"_s);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString() + u"|"_s +
                 model.headerData(1, Qt::Horizontal).toString(),
             captions);
    QCOMPARE(model.headerData(0, Qt::Horizontal, GridRole::FieldType).toInt(),
             int(ColumnType::Text));
    QCOMPARE(resets.size(), 0);
    ds.CommandText = statement(select, where);
    ds.Open();
    QCOMPARE(resets.size(), reset ? 1 : 0);
    if (!reset) {
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), model.rowCount() > 0 ? 1 : 0);
    }

    // The rows shown are those of the second statement, read here on their own.
    model.fetchMore({});
    while (model.canFetchMore({}))
        model.fetchMore({});
    QSqlQuery q = sdm.DB.exec(statement(u"KODU,ADI"_s, where));
    int row = 0;
    const int kodu = chosen ? 0 : model.columnOfField(u"KODU"_s);
    for (; q.next(); ++row) {
        QCOMPARE(model.index(row, kodu).data().toString(), q.value(0).toString());
        if (!reset)
            QCOMPARE(model.index(row, 1).data().toString(), q.value(1).toString());
    }
    QCOMPARE(model.rowCount(), row);
}

void tst_TDDSetModel::typedValueStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QVariant>("stored"); // in the database afterwards
    QTest::addColumn<QString>("refusal"); // the message, empty when the value is taken
    const QVariant unchanged = 1.5;
    QTest::newRow("grouped number")
        << "KUR1" << QVariant(u"1.234,56"_s) << QVariant(1234.56) << QString();
    QTest::newRow("blanks around")
        << "KUR1" << QVariant(u" 12,5 "_s) << QVariant(12.5) << QString();
    QTest::newRow("dot groups") << "KUR1" << QVariant(u"1.234"_s) << QVariant(1234.0) << QString();
    QTest::newRow("a number") << "KUR1" << QVariant(3) << QVariant(3.0) << QString();
    QTest::newRow("empty number") << "KUR1" << QVariant(QString()) << QVariant() << QString();
    QTest::newRow("not a number") << "KUR1" << QVariant(u"abc"_s) << unchanged
                                  << u"'abc' geçerli bir sayı değil"_s;
    QTest::newRow("point decimal")
        << "KUR1" << QVariant(u"1.3932"_s) << unchanged << u"'1.3932' geçerli bir sayı değil"_s;
    QTest::newRow("date") << "TARIH" << QVariant(u"05.03.2024"_s) << QVariant(QDate(2024, 3, 5))
                          << QString();
    QTest::newRow("no date") << "TARIH" << QVariant(u"31.02.2024"_s) << QVariant(QDate(2024, 3, 1))
                             << u"'31.02.2024' geçerli bir tarih değil"_s;
    QTest::newRow("text as typed")
        << "KODU" << QVariant(u"usd "_s) << QVariant(u"usd "_s) << QString();
}

void tst_TDDSetModel::typedValueStored()
{
    QFETCH(QString, field);
    QFETCH(QVariant, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, refusal);
    RateTable t;
    TDDSetEditModel model(&t.ds);
    const int column = model.columnOfField(field);
    if (!refusal.isEmpty())
        t.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    QCOMPARE(model.setData(model.index(1, column), typed), refusal.isEmpty());
    VERIFY_PROMPTS(t);
    QCOMPARE(t.ds.State(), DataSetState::Browse);
    const QVariant have = t.stored(field.toLatin1().constData(), 1);
    if (stored.typeId() == QMetaType::QDate)
        QCOMPARE(have.toDate(), stored.toDate());
    else if (!stored.isValid())
        QVERIFY2(have.isNull(), qPrintable(have.toString()));
    else
        QCOMPARE(have, stored);
    QCOMPARE(t.stored("KODU", 0), QVariant(u"USD"_s)); // the other row is untouched
}

void tst_TDDSetModel::failedWriteCancels_data()
{
    QTest::addColumn<bool>("appended");
    QTest::addColumn<bool>("silent");
    QTest::newRow("stored row, refused") << false << false;
    QTest::newRow("stored row, aborted") << false << true;
    QTest::newRow("appended row, refused") << true << false;
    QTest::newRow("appended row, aborted") << true << true;
}

void tst_TDDSetModel::failedWriteCancels()
{
    QFETCH(bool, appended);
    QFETCH(bool, silent);
    RateTable t;
    TDDSetEditModel model(&t.ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.ds.BeforePost = [silent](TDDSet &) {
        if (silent)
            throw OperationAborted();
        throw DbError(u"Kur girilemez"_s);
    };
    if (appended)
        t.ds.Append();
    const int row = appended ? 2 : 1;
    const int kur1 = model.columnOfField(u"KUR1"_s);
    if (!silent)
        t.co.reply({R"({"box":"ok","expect":"Kayıt yapılamadı : Kur girilemez"})"});
    QVERIFY(!model.setData(model.index(row, kur1), u"2,5"_s));
    VERIFY_PROMPTS(t);
    QCOMPARE(t.ds.State(), DataSetState::Browse);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(t.storedRows(), 2);
    QCOMPARE(t.stored("KUR1", 1), QVariant(1.5));
    QCOMPARE(model.index(1, kur1).data().toString(), u"1,5"_s);
}

void tst_TDDSetModel::writeRow()
{
    RateTable t;
    TDDSetEditModel model(&t.ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Values typed as in cells; -1 appends, a row number edits that row.
    QVERIFY(model.writeRow(-1, {{u"KODU"_s, u"GBP"_s}, {u"kur3"_s, u"2,8351"_s}}));
    QVERIFY(model.writeRow(0, {{u"KUR2"_s, u"1,75"_s}}));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(t.stored("KUR3", 2), QVariant(2.8351));
    QCOMPARE(t.stored("KUR2", 0), QVariant(1.75));
    // A field the table lacks, the automatic key, or an unreadable value: nothing is written.
    QVERIFY(!model.writeRow(-1, {{u"KODU"_s, u"CHF"_s}, {u"YOKALAN"_s, 1}}));
    QVERIFY(!model.writeRow(-1, {{u"DOVIZISLID"_s, 99}}));
    t.co.reply({R"({"box":"ok","expect":"'x' geçerli bir sayı değil"})"});
    QVERIFY(!model.writeRow(1, {{u"KODU"_s, u"CHF"_s}, {u"KUR1"_s, u"x"_s}}));
    VERIFY_PROMPTS(t);
    QCOMPARE(t.ds.State(), DataSetState::Browse);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(t.storedRows(), 3);
    QCOMPARE(t.stored("KODU", 1), QVariant(u"EURO"_s));
}

QTEST_GUILESS_MAIN(tst_TDDSetModel)
#include "tst_tddsetmodel.moc"
