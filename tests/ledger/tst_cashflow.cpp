// The cash-flow table on both engines: the week and year a row takes from its date at the
// year ends, the side stored or asked for, and the table typed by keyboard.
#include <QPushButton>
#include <QTest>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "LedgerForms.h"
#include "UserInput.h"
#include "cashflow/TFFINANSTMP.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

// Three angles on one table: weekAndYear calls the date rule directly, side drives the checks that
// run inside Post, and tableByKeyboard goes through the grid, where both come into play. Each data
// row works on a fresh company.
class tst_CashFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void weekAndYear_data();
    void weekAndYear();
    void side_data();
    void side();
    void tableByKeyboard_data() { TestDb::addEngineRows(); }
    void tableByKeyboard();
};

void tst_CashFlow::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
}

// The week is the ISO 8601 week, but the year is the calendar year of the date, not the year the
// week belongs to. So 1 January 2021 gives week 53 with 2021, and 30 December 2019 gives week 1
// with 2019. For 16 June 2008, week 1 began on 31 December 2007; 168 days are 24 full weeks, so
// the day opens week 25.
void tst_CashFlow::weekAndYear_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("year");
    // clang-format off
    const struct { const char *tag; QDate day; const char *week, *year; } rows[] = {
        {"friday 1 january",   QDate(2021, 1, 1),   "53", "2021"},
        {"sunday 2 january",   QDate(2022, 1, 2),   "52", "2022"},
        {"thursday 1 january", QDate(2026, 1, 1),   "1",  "2026"},
        {"monday 30 december", QDate(2019, 12, 30), "1",  "2019"},
        {"thursday 31 dec.",   QDate(2020, 12, 31), "53", "2020"},
        {"mid year",           QDate(2008, 6, 16),  "25", "2008"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << r.day << QString::fromLatin1(r.week) << QString::fromLatin1(r.year);
}

void tst_CashFlow::weekAndYear()
{
    QFETCH(DbKind, kind);
    QFETCH(QDate, day);
    QFETCH(QString, week);
    QFETCH(QString, year);
    ClosingCompany c(kind);
    TFFINANSTMP f;
    f.show();
    f.tDBG->Append();
    f.tDBG->FieldByName(u"TARIH"_s).SetValue(day);
    // A valid side keeps Post from asking for one; no answer is queued in this test.
    f.tDBG->FieldByName(u"DURUM"_s).SetValue(u"A"_s);
    // Has to follow the date, from which both values are worked out, and come before Post so that
    // they are saved with the row.
    TFFINANSTMP::SetWeekAndYear(*f.tDBG);
    f.tDBG->Post();
    // The column AY holds the week here, not a month.
    QSqlQuery q = c.sdm.DB.exec(u"SELECT AY,YIL FROM FINANSTABLOSU"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), week);
    QCOMPARE(q.value(1).toString(), year);
}

// A typed letter is stored as a capital. With a description, anything but A or B brings up the
// question, where yes gives B and no gives A. Without a description nothing is asked and even X or
// an empty side is saved. The first cancel asks once more, the second gives up the save. A null
// `stored` means no row, while "" means a row saved with an empty side.
void tst_CashFlow::side_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("stored");
    const QString ask = u"<Borç> için Evet, <Alacak> için Hayıra basınız."_s;
    // clang-format off
    const struct { const char *tag, *typed, *description; QStringList answers; const char *stored; } rows[] = {
        {"b",                "b", "",     {},                    "B"},
        {"a described",      "a", "Kira", {},                    "A"},
        {"X undescribed",    "X", "",     {},                    "X"},
        {"x undescribed",    "x", "",     {},                    "X"},
        {"X yes",            "X", "Kira", {u"yes"_s},            "B"},
        {"X no",             "X", "Kira", {u"no"_s},             "A"},
        {"empty cancel, no", "",  "Kira", {u"cancel"_s, u"no"_s}, "A"},
        {"empty undescribed", "", "",     {},                    ""},
        {"cancel twice",     "X", "Kira", {u"cancel"_s, u"cancel"_s}, nullptr},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.typed) << QString::fromLatin1(r.description)
                << r.answers << (r.stored ? QString::fromLatin1(r.stored) : QString());
}

void tst_CashFlow::side()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, description);
    QFETCH(QStringList, answers);
    QFETCH(QString, stored);
    ClosingCompany c(kind);
    TFFINANSTMP f;
    f.show();
    // One reply per expected question, in order, each tied to the full question text. An empty
    // list stands for a save that asks nothing.
    QStringList replies;
    for (const QString &a : answers)
        replies << uR"({"box":"%1","expect":"<Borç> için Evet, <Alacak> için Hayıra basınız."})"_s
                       .arg(a);
    c.co.reply(replies);
    f.tDBG->Append();
    f.tDBG->FieldByName(u"DURUM"_s).SetValue(typed);
    f.tDBG->FieldByName(u"ACIKLAMA"_s).SetValue(description);
    f.tDBG->FieldByName(u"TUTAR"_s).SetValue(250.0);
    // A null `stored`: the row is not saved and stays as typed.
    bool aborted = false;
    // Giving up at the question arrives as OperationAborted. Any other exception is not caught
    // here and fails the test.
    try {
        f.tDBG->Post();
    } catch (const OperationAborted &) {
        aborted = true;
    }
    VERIFY_PROMPTS(c);
    // isNull and not isEmpty: the "empty undescribed" case expects an empty side that is saved, so
    // only the null string may mean an aborted save.
    QCOMPARE(aborted, stored.isNull());
    if (aborted) {
        QCOMPARE(f.tDBG->State(), DataSetState::Insert);
        QCOMPARE(c.count(u"FINANSTABLOSU"_s), 0);
    } else {
        // COALESCE turns a NULL side into '', so the comparison does not depend on which of the
        // two was stored.
        QCOMPARE(c.value(u"SELECT COALESCE(DURUM,'') FROM FINANSTABLOSU"_s).toString(), stored);
    }
}

void tst_CashFlow::tableByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    TFFINANSTMP f;
    QVERIFY(UserInput::showActive(&f));
    GridView *grid = f.DBG;
    QCOMPARE(grid->model()->columnCount(), 14);
    // A new row is dated today and carries its week and year.
    UserInput::click(f.NewRec);
    QCOMPARE(f.tDBG->State(), DataSetState::Insert);
    const QDate today = QDate::currentDate();
    // The expected week comes from the form's own WeekOf, so this shows that a new row is filled
    // in; the rule itself is checked against fixed weeks in weekAndYear.
    QCOMPARE(f.tDBG->FieldByName(u"AY"_s).AsString(), TFFINANSTMP::WeekOf(today));
    // The description typed, then the next column entered: the row is saved and, having no
    // side, asks for one.
    UserInput::doubleClickCell(grid, grid->model()->index(0, grid->columnOfField(u"ACIKLAMA"_s)));
    // Queued before the typing, because the Enter that leaves the cell triggers the save and with
    // it the question. Yes stands for B.
    c.co.reply({uR"({"box":"yes","expect":"<Borç> için Evet"})"_s});
    UserInput::type(&f, u"Kira{Enter}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FINANSTABLOSU WHERE ACIKLAMA='Kira' AND DURUM='B'"_s), 1);
    QCOMPARE(c.value(u"SELECT YIL FROM FINANSTABLOSU"_s).toString(), QString::number(today.year()));
    // The side typed as a word keeps its letter; each cell typed saves the row again.
    UserInput::doubleClickCell(grid, grid->model()->index(0, grid->columnOfField(u"DURUM"_s)));
    // The word is cut to its first letter and made a capital: "alacak" becomes A. That is a valid
    // side, so the question does not come up again.
    UserInput::type(&f, u"alacak{Enter}"_s);
    UserInput::doubleClickCell(grid, grid->model()->index(0, grid->columnOfField(u"TUTAR"_s)));
    UserInput::type(&f, u"1500{Enter}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FINANSTABLOSU WHERE DURUM='A' AND TUTAR=1500"_s), 1);
    // Three cells were saved one after the other into the same row; a save that inserted anew
    // would leave more than one.
    QCOMPARE(c.count(u"FINANSTABLOSU"_s), 1);
    // Shown with its two decimals and Turkish separators.
    QCOMPARE(grid->model()->index(0, grid->columnOfField(u"TUTAR"_s)).data().toString(),
             QLocale(QLocale::Turkish, QLocale::Turkey).toString(1500.0, 'f', 2));
}

QTEST_MAIN(tst_CashFlow)
#include "tst_cashflow.moc"
