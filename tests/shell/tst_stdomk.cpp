// The account-card base form over cards and movements in two branches: branch stamping and
// the refusal without a branch, the balances in lira and in currency, and the guards of a
// movement's delete, on both engines.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"
#include "db/Schema.h"
#include "forms/TFStdOMK.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// A card form over TSTKART with movements read from CARIISLEM. The name given to the constructor
// matters, since the base form decides by it whether the window shows currency balances.
class TFOmkKart : public TFStdOMK
{
public:
    TDDSet *tHareket;
    explicit TFOmkKart(const QString &name, bool withMovements = true) : TFStdOMK(nullptr, name)
    {
        setWindowTitle(u"Cari Kartlar"_s);
        tDBG->eTableName = u"TSTKART"_s;
        tDBG->eOrder = u"CARIID"_s;
        auto *e = new QLineEdit(Panel3);
        e->setObjectName(u"EUnvani"_s);
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, e);
        tHareket = new TDDSet(this, u"tHareket"_s);
        // Movements are read through CARIISLEM, while fill() and the deletes work on CARIISL. In
        // date order the first record is the oldest movement, which deleteGuards relies on.
        tHareket->eTableName = u"CARIISLEM"_s;
        tHareket->eOrder = u"TARIH"_s;
        // The set exists either way, so tests can hold the pointer. Left unattached, it makes a
        // window without movements, the case periodBoxOutlivesTheDetailPage needs.
        if (withMovements)
            SetDetailDataSet(tHareket);
    }
};

// Card 1 in dollars, card 2 in lira; movements of card 1 in branches 01, 02 and none.
void fill(TSarvonaDB &db)
{
    DbTransaction tx(db);
    // Each card goes into OMK_CARI and TSTKART under the same id. Ordered by CARIID, card n is
    // therefore row n - 1 of the list.
    for (int id : {1, 2}) {
        const QString currency = id == 1 ? u"USD"_s : u"YTL"_s;
        db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,DOVIZ) VALUES (?,?,?,?)"_s,
                {id, u"C%1"_s.arg(id), u"Cari %1"_s.arg(id), currency});
        db.exec(u"INSERT INTO TSTKART (CARIID,KODU,UNVANI,DOVIZ,SKODU) VALUES (?,?,?,?,'01')"_s,
                {id, u"C%1"_s.arg(id), u"Cari %1"_s.arg(id), currency});
    }
    // Lira amounts come first, then the same movement in currency. Over all branches the lira
    // balance runs 100, 70, 120, 127 and the currency balance 10, 7, 12, 12. The expected figures
    // of the balances test follow from these.
    const struct
    {
        const char *day;
        double debit, credit, dDebit, dCredit;
        const char *branch;
    } moves[] = {{"2026-01-05", 100, 0, 10, 0, "01"},
                 {"2026-01-10", 0, 30, 0, 3, "02"},
                 {"2026-01-15", 50, 0, 5, 0, "01"},
                 {"2026-01-20", 7, 0, 0, 0, ""}};
    // All movements belong to card 1. The zeros in DURUM, BORDROID and FATCOUNTER mean that no
    // delete guard applies until a test sets one of them.
    for (const auto &m : moves)
        db.exec(u"INSERT INTO CARIISL (CARIID,TARIH,BORC,ALACAK,DBORC,DALACAK,SKODU,DURUM,"
                "BORDROID,FATCOUNTER) VALUES (1,?,?,?,?,?,?,0,0,0)"_s,
                {QString::fromLatin1(m.day), m.debit, m.credit, m.dDebit, m.dCredit,
                 QString::fromLatin1(m.branch)});
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','Merkez')"_s);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'02','Sahil')"_s);
    tx.commit();
}

// Turns a refusal into a value that can be compared: the message of a DbError, or an empty string
// when the call went through. Other exceptions are not caught and fail the test.
QString refusalOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class tst_StdOMK : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void branchStampingAndRefusal_data() { TestDb::addEngineRows(); }
    void branchStampingAndRefusal();
    void balances_data();
    void balances();
    void deleteGuards_data();
    void deleteGuards();
    void periodBoxOutlivesTheDetailPage();
    void detailColumnsOfTheLayoutFile_data() { TestDb::addEngineRows(); }
    void detailColumnsOfTheLayoutFile();
};

void tst_StdOMK::initTestCase()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // The form writes its results into the four balance columns: DDEVIR and YDEVIR are lira before
    // and after the period, DDDEVIR and DYDEVIR the same in currency. SKODU and KSKODU receive the
    // branch of a new card.
    r.addTable(Table(u"TSTKART"_s)
                   .integer(u"CARIID"_s)
                   .notNull()
                   .text(u"KODU"_s, 20)
                   .text(u"UNVANI"_s, 60)
                   .text(u"DOVIZ"_s, 5)
                   .text(u"SKODU"_s, 10)
                   .text(u"KSKODU"_s, 10)
                   .floating(u"DDEVIR"_s)
                   .floating(u"YDEVIR"_s)
                   .floating(u"DDDEVIR"_s)
                   .floating(u"DYDEVIR"_s)
                   .key({u"CARIID"_s}));
    // The registry is shared by the whole program, so the branch table is added only when it is
    // not registered yet.
    if (!r.table(u"SUBELER"_s))
        r.addTable(Table(u"SUBELER"_s)
                       .integer(u"SUBEID"_s)
                       .notNull()
                       .text(u"SUBEKODU"_s, 10)
                       .text(u"SUBEADI"_s, 50)
                       .key({u"SUBEID"_s}));
}

void tst_StdOMK::branchStampingAndRefusal()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // Set before the form is built. A user bound to a branch gets that branch in the label, in a
    // disabled picker and in both branch fields of a new card.
    sdm.UserBranchCode = u"01"_s;
    sdm.UserBranchName = u"Merkez"_s;
    {
        TFOmkKart form(u"FKARTLAR"_s);
        form.show();
        QCOMPARE(form.LSube->text(), u"Şube : Merkez"_s);
        QVERIFY(!form.DBLSubeSec->isEnabled());
        QCOMPARE(form.DBLSubeSec->currentData().toString(), u"01"_s);
        form.NewRecClick();
        QCOMPARE(form.tDBG->FieldByName(u"SKODU"_s).AsString(), u"01"_s);
        QCOMPARE(form.tDBG->FieldByName(u"KSKODU"_s).AsString(), u"01"_s);
        // Ends the add before the picker is tried, so that no half-entered card is open in the
        // meantime.
        form.BtnVazgecClick();
        // Delete on the picker never gives a bound user every branch.
        form.DBLSubeSecClear();
        QCOMPARE(form.DBLSubeSec->currentData().toString(), u"01"_s);
    }
    // The second half is a user without a branch, who sees all of them and may pick. The earlier
    // form is already gone, so nothing of the bound user carries over.
    sdm.UserBranchCode.clear();
    sdm.UserBranchName.clear();
    TFOmkKart form(u"FKARTLAR"_s);
    form.show();
    QCOMPARE(form.LSube->text(), u"Tüm Şubeler"_s);
    QVERIFY(form.DBLSubeSec->isEnabled());
    form.NewRecClick();
    // The key is filled in by hand, so a missing number cannot be the cause of the refusal; what
    // is left is the branch.
    form.tDBG->FieldByName(u"CARIID"_s).SetValue(3);
    co.reply({uR"({"box":"ok","expect":"Önce Şube Bilgisini Giriniz...."})"_s});
    QVERIFY(!form.BtnKaydetClick());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 2);
}

void tst_StdOMK::periodBoxOutlivesTheDetailPage()
{
    // A card window without movements loses its detail page at the first showing; the period
    // box that lived on it is still read by the branch and date code.
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFOmkKart form(u"FKARTLAR"_s, false);
    form.show();
    // Widgets given to deleteLater go away only when such events are delivered. Doing it here
    // makes sure that the removed detail page is really gone before the period box is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Searching from the form shows that the box still has a parent inside it, and the next check
    // that DTPBas still points to that same living object.
    QPointer<QDateEdit> from = form.findChild<QDateEdit *>(u"DTPBas"_s);
    QVERIFY(from);
    QCOMPARE(from.data(), form.DTPBas);
    QVERIFY(!form.findChild<QWidget *>(u"GBD"_s)->isVisible());
    // Uses the box through the form's own code. A day step sets both ends of the period to the
    // same date.
    form.UpDown1Click(true);
    QCOMPARE(form.DTPSon->date(), form.DTPBas->date());
}

// The movements' columns of a first run are the movements' fields, named in the layout file
// once the detail page has shown; the next window shows only the columns the file names then.
void tst_StdOMK::detailColumnsOfTheLayoutFile()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // The period covers all of January, so each of card 1's four movements is loaded when the
    // detail page opens.
    sdm.PeriodStart = QDate(2026, 1, 1);
    sdm.PeriodEnd = QDate(2026, 1, 31);
    // Gives "FIELD=caption" for each visible column in model order. Field names are put in upper
    // case so that the comparison does not depend on how an engine spells them.
    const auto shownColumns = [](GridView *grid) {
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->isColumnVisible(c))
                shown << grid->fieldName(c).toUpper() + u"="_s + grid->fieldCaption(c);
        return shown;
    };
    QStringList fields;
    {
        // A condition that is never true brings no rows, but the result still describes its
        // columns, which is where the field names come from.
        QSqlQuery q = sdm.DB.exec(u"SELECT * FROM CARIISLEM WHERE 1=0"_s);
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i).toUpper();
    }
    QStringList firstShown;
    {
        // The inner scope closes the first window before its layout file is read and rewritten
        // below.
        TFOmkKart form(u"FKARTDET"_s);
        form.show();
        form.tDBG->MoveTo(0);
        form.BtnDetayClick();
        QCOMPARE(form.CurrentPage(), 2);
        QCOMPARE(form.tHareket->RecordCount(), 4);
        firstShown = shownColumns(form.DBD);
    }
    QStringList names;
    for (const QString &column : std::as_const(firstShown))
        names << column.section(QLatin1Char('='), 0, 0);
    QCOMPARE(names, fields);
    // Each named by its field at the first layout's width, for the user to edit.
    IniFile ini(ProgramFolder::resolve(u"Tnm\\FKARTDET.tnm"_s));
    QVERIFY(ini.load());
    QStringList named;
    for (const QString &key : ini.keys(u"Detay Alanlar"_s))
        named << key.toUpper() + u"="_s + ini.value(u"Detay Alanlar"_s, key);
    QStringList seeded;
    // The expected lines are built with the form's own seeding function, so the test follows its
    // widths and captions instead of repeating them.
    for (const QString &f : std::as_const(fields))
        seeded << f + u"="_s + TFStdAdo::SeededColumn(f);
    QCOMPARE(named, seeded);

    for (const QString &key : ini.keys(u"Detay Alanlar"_s))
        ini.removeKey(u"Detay Alanlar"_s, key);
    // A value is the caption and the width with a comma between them. "Tarih,90" has to come back
    // as a column titled Tarih.
    ini.setValue(u"Detay Alanlar"_s, u"TARIH"_s, u"Tarih,90"_s);
    ini.setValue(u"Detay Alanlar"_s, u"BORC"_s, u"Borç,80"_s);
    QVERIFY(ini.save());
    // The same window name leads to the same layout file, so this form starts from the two columns
    // just written.
    TFOmkKart again(u"FKARTDET"_s);
    again.show();
    again.tDBG->MoveTo(0);
    again.BtnDetayClick();
    QCOMPARE(shownColumns(again.DBD), (QStringList{u"TARIH=Tarih"_s, u"BORC=Borç"_s}));
}

void tst_StdOMK::balances_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("branch"); // the user's branch; empty: picked below
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("balances"); // lira before, after; currency before, after
    QTest::addColumn<int>("movements");
    // The period is 10 to 15 January. Over all branches, 100 was there before it, and -30 and +50
    // fall inside, giving 120. In currency, 10 less 3 plus 5 gives 12. Those are two movements.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " all branches, in currency")) << k << "FCARI" << 1 << "" << "" << "100 120 10 12" << 2;
        // Branch 01 leaves out the credit of 30, so the balance goes from 100 to 150 with one
        // movement, and in currency from 10 to 15.
        QTest::newRow(qPrintable(e + " picked branch")) << k << "FCARI" << 1 << "" << "01" << "100 150 10 15" << 1;
        // Branch 02 has nothing before the period and one credit inside it, which gives -30 in
        // lira and -3 in currency.
        QTest::newRow(qPrintable(e + " bound user")) << k << "FSKASA" << 1 << "02" << "" << "0 -30 0 -3" << 1;
        // The same card and lira figures as the first case, but under this window name the
        // currency balances stay 0.
        QTest::newRow(qPrintable(e + " not a currency window")) << k << "FKARTLAR" << 1 << "" << "" << "100 120 0 0" << 2;
        QTest::newRow(qPrintable(e + " lira card")) << k << "FCARI" << 2 << "" << "" << "0 0 0 0" << 0;
        // clang-format on
    }
}

void tst_StdOMK::balances()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, window);
    QFETCH(int, card);
    QFETCH(QString, branch);
    QFETCH(QString, picked);
    QFETCH(QString, balances);
    QFETCH(int, movements);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    sdm.UserBranchCode = branch;
    sdm.PeriodStart = QDate(2026, 1, 10);
    sdm.PeriodEnd = QDate(2026, 1, 15);
    TFOmkKart form(window);
    form.show();
    // Picked after the form is shown and before the detail page opens, so the balances are worked
    // out with the branch already chosen.
    if (!picked.isEmpty())
        form.DBLSubeSec->setCurrentIndex(form.DBLSubeSec->findData(picked));
    form.tDBG->MoveTo(card - 1);
    form.BtnDetayClick();
    QCOMPARE(form.CurrentPage(), 2);
    QCOMPARE(form.tHareket->RecordCount(), movements);
    // Reads the stored row with a query of its own, which shows that the balances were written to
    // the table and not just to the form's record.
    QSqlQuery q = sdm.DB.exec(
        u"SELECT DDEVIR,YDEVIR,DDDEVIR,DYDEVIR FROM TSTKART WHERE CARIID=%1"_s.arg(card));
    QVERIFY(q.next());
    QStringList got;
    for (int i = 0; i < 4; ++i)
        got << QString::number(q.value(i).toDouble());
    QCOMPARE(got.join(QLatin1Char(' ')), balances);
    // The card's id is sent bound, and the movements follow the list's record.
    QVERIFY(form.tHareket->CommandText.contains(u"CARIID=:CARIID"_s));
    QVERIFY(!form.tHareket->CommandText.contains(u"CARIID=%1"_s.arg(card)));
    // Moves to the other card: card 1 gives row 1, card 2 gives row 0. The movements have to
    // change with it, to none for card 2 and to the two in the period for card 1.
    form.tDBG->MoveTo(2 - card);
    form.tHareket->Requery();
    QCOMPARE(form.tHareket->RecordCount(), card == 1 ? 0 : 2);
    form.tDBG->MoveTo(card - 1);
    form.tHareket->Requery();
    QCOMPARE(form.tHareket->RecordCount(), movements);
    // Takes the third and fourth figures together, for example "10 12". The currency display is
    // expected just when they are not both zero.
    const bool inCurrency = balances.section(QLatin1Char(' '), 2) != "0 0"_L1;
    QCOMPARE(form.DDOVIZ->isVisibleTo(&form), inCurrency);
    // The data module holds the same branch condition as the form, so code that reads it from
    // there filters alike.
    QCOMPARE(sdm.UserBranchFilter, form.BranchCondition());

    // The day step makes the period one day: before it, and up to its end.
    if (card == 1 && branch.isEmpty() && picked.isEmpty()) {
        form.UpDown1Click(true); // 11.01.2026
        QCOMPARE(form.DTPBas->date(), QDate(2026, 1, 11));
        QCOMPARE(form.DTPSon->date(), QDate(2026, 1, 11));
        // Before 11 January there are 100 and -30, so 70. Nothing is dated on the 11th, so the
        // closing balance is 70 too and the movement list is empty.
        QCOMPARE(form.tDBG->FieldByName(u"DDEVIR"_s).AsFloat(), 70.0);
        QCOMPARE(form.tDBG->FieldByName(u"YDEVIR"_s).AsFloat(), 70.0);
        QCOMPARE(form.tHareket->RecordCount(), 0);
    }
}

// The set column is pasted into an UPDATE and turns an ordinary movement into the case under test.
// Refusals thrown as DbError stand in the refusal column; those told in a box stand among the
// replies, which are used in order.
void tst_StdOMK::deleteGuards_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("deleted");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const QStringList none;
        // clang-format off
        QTest::newRow(qPrintable(e + " cheque slip")) << k << "BORDROID=4" << none << "Bu İşlem Çek Bordrosu Tarafından Oluşturulmuştur; Buradan Silinemez" << false;
        QTest::newRow(qPrintable(e + " invoice")) << k << "FATCOUNTER=9" << none << "Bu İşlem Fatura Tarafından Oluşturulmuştur; Buradan Silinemez" << false;
        QTest::newRow(qPrintable(e + " receipt")) << k << "ISLTUR='SMMAKBUZ'" << none << "Bu İşlem Serbest Meslek Makbuzu Tarafından Oluşturulmuştur; Buradan Silinemez" << false;
        // A posted movement asks for a password first. The wrong one is answered by a box and no
        // exception, so the refusal text is empty although the row stays.
        QTest::newRow(qPrintable(e + " posted, wrong password")) << k << "DURUM=1" << QStringList{uR"({"input":"yanlis"})"_s, uR"({"box":"ok"})"_s} << "" << false;
        QTest::newRow(qPrintable(e + " answered no")) << k << "DURUM=0" << QStringList{uR"({"box":"no","expect":"İşlem Silinecektir ; Emin misiniz ?"})"_s} << "" << false;
        // The delete goes through, and the user is then told to correct the accounting voucher
        // that carries the movement's number. The test stores such a voucher for this case alone.
        QTest::newRow(qPrintable(e + " voucher named")) << k << "DURUM=0" << QStringList{uR"({"box":"yes"})"_s, uR"({"box":"ok","expect":"Belge Nolu Muhasebe Fişini Lütfen Düzeltiniz..."})"_s} << "" << true;
        // clang-format on
    }
}

void tst_StdOMK::deleteGuards()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, set);
    QFETCH(QStringList, replies);
    QFETCH(QString, refusal);
    QFETCH(bool, deleted);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // The smallest id is the movement inserted first, dated 5 January. It is also the first in
    // date order, which is why First() below lands on it.
    const int id = sdm.DB.scalar(u"SELECT MIN(CARIISLID) FROM CARIISL"_s).toInt();
    sdm.DB.exec(u"UPDATE CARIISL SET %1 WHERE CARIISLID=%2"_s.arg(set).arg(id));
    if (deleted)
        sdm.DB.exec(
            u"INSERT INTO FIS (COUNTER,FISNO,TARIH,BELGENO) VALUES (1,'1','2026-01-05',?)"_s,
            {QString::number(id)});
    sdm.PeriodStart = QDate(2026, 1, 1);
    sdm.PeriodEnd = QDate(2026, 1, 31);
    TFOmkKart form(u"FKARTLAR"_s);
    form.show();
    form.BtnDetayClick();
    form.tHareket->First();
    // Makes sure the form stands on the prepared movement before the delete, otherwise the guard
    // would be tried on the wrong row.
    QCOMPARE(form.tHareket->FieldByName(u"CARIISLID"_s).Value().toInt(), id);
    co.reply(replies);
    QCOMPARE(refusalOf([&] { form.BitBtn4Click(); }), refusal);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM CARIISL WHERE CARIISLID=%1"_s.arg(id)).toInt(),
             deleted ? 0 : 1);
    // A movement's delete is in the log like every other.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG WHERE [TABLE]='CARIISL'"_s).toInt(),
             deleted ? 1 : 0);
    if (deleted)
        QCOMPARE(form.tHareket->RecordCount(), 3);
}

QTEST_MAIN(tst_StdOMK)
#include "tst_stdomk.moc"
