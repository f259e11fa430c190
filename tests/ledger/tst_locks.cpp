// Transaction locks on both engines: the account locks by date and code range as the voucher
// lines meet them, the lock list's own refusals, the lock date and the branch list.
#include <QDateEdit>
#include <memory>
#include <QTest>

#include "locks/Locks.h"
#include "locks/TFHesapKilit.h"
#include "locks/TFKilit.h"
#include "chart/TFSubeTanim.h"
#include "OtherCompanyDb.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "grid/GridView.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Writes a lock row straight into HSPKILIT, past the form and its overlap refusal, so a test can
// set up ranges that the lock list itself would not save. The date goes through toStored as a
// DateTime column, so it is bound in the form this connection uses.
void lock(TSarvonaDB &db, qint64 id, const QString &first, const QString &last, const QDate &until)
{
    db.exec(
        u"INSERT INTO HSPKILIT (HSPKILITID,HSPKODUBAS,HSPKODUSON,KILITTARIHI) VALUES (?,?,?,?)"_s,
        {id, first, last, db.toStored(until.startOfDay(), ColumnType::DateTime)});
}

// Reads the CONFIG row itself rather than asking Locks::LockDate, so the tests see the stored text
// and not a parsed date.
QString lastSetting(TFSDM &sdm)
{
    return sdm.DB
        .scalar(
            u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Sistem' AND KEYNAME='Kilitleme Tarihi'"_s)
        .toString();
}

} // namespace

// Qt Test runs initTestCase once, then each test slot once per row of the slot with the same name
// plus _data. Each test builds its own TestCompany, so no rows carry over from one run to the
// next.
class tst_Locks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void accountLockByDateAndRange_data();
    void accountLockByDateAndRange();
    void lockListRefusals_data();
    void lockListRefusals();
    // The engine rows supply the "kind" column that the test fetches, so the test itself runs once
    // per engine.
    void lockListDatePicker_data() { TestDb::addEngineRows(); }
    void lockListDatePicker();
    void lockDate_data() { TestDb::addEngineRows(); }
    void lockDate();
    void branchDelete_data();
    void branchDelete();
    void listCaptions_data();
    void listCaptions();
};

void tst_Locks::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    // The documents that carry a branch, as far as this test needs them.
    SchemaRegistry &r = SchemaRegistry::instance();
    // The registry is one shared instance, so a table that is already registered keeps its
    // definition and only a missing one gets this short form.
    if (!r.table(u"FATURA"_s))
        r.addTable(Table(u"FATURA"_s).autoId(u"FATURAID"_s).text(u"SKODU"_s, 10));
    if (!r.table(u"CEKBORDRO"_s))
        r.addTable(Table(u"CEKBORDRO"_s).autoId(u"BORDROID"_s).text(u"SKODU"_s, 10));
}

void tst_Locks::accountLockByDateAndRange_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("locked");
    // The engine name starts each row's name, which keeps the names distinct when the same cases
    // are added for both engines.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // Locks: 100 to 199 up to 31.03.2024; 100.01.001 to 100.01.001 up to 31.12.2024;
        // 200 to 299 up to 30.06.2024.
        QTest::newRow(qPrintable(e + " inside the range, on the lock date"))
            << k << "150.01.001"
            << "BANKA" << QDate(2024, 3, 31) << true;
        QTest::newRow(qPrintable(e + " inside the range, before"))
            << k << "150.01.001"
            << "BANKA" << QDate(2024, 1, 2) << true;
        // The lock date is the last locked day: 31.03.2024 is still refused for this account and
        // 01.04.2024 is free.
        QTest::newRow(qPrintable(e + " after the lock date"))
            << k << "150.01.001"
            << "BANKA" << QDate(2024, 4, 1) << false;
        // The range test compares text. "100 KASA" sorts after "100" and before "199", so the
        // first code stays inside the range with its name attached.
        QTest::newRow(qPrintable(e + " first code of the range, with its name"))
            << k << "100"
            << "KASA" << QDate(2024, 3, 1) << true;
        // The name follows the code, so a range of one code never takes its named account
        // after the first range has let it go.
        QTest::newRow(qPrintable(e + " a one-code range misses the named account"))
            << k << "100.01.001"
            << "KASA" << QDate(2024, 6, 1) << false;
        // "199 DİĞER" sorts after the bare "199", so it falls outside the range although
        // 01.03.2024 is before that lock's date.
        QTest::newRow(qPrintable(e + " the end code itself, named, is past 199"))
            << k << "199"
            << "DİĞER" << QDate(2024, 3, 1) << false;
        QTest::newRow(qPrintable(e + " another range")) << k << "250.01"
                                                        << "X" << QDate(2024, 6, 30) << true;
        QTest::newRow(qPrintable(e + " outside every range"))
            << k << "300"
            << "SERMAYE" << QDate(2024, 1, 1) << false;
    }
}

void tst_Locks::accountLockByDateAndRange()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(bool, locked);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    lock(sdm.DB, 1, u"100"_s, u"199"_s, QDate(2024, 3, 31));
    // This range lies inside the first one and runs nine months longer. The form would refuse it
    // as an overlap, which is why the rows are written directly.
    lock(sdm.DB, 2, u"100.01.001"_s, u"100.01.001"_s, QDate(2024, 12, 31));
    lock(sdm.DB, 3, u"200"_s, u"299"_s, QDate(2024, 6, 30));
    // Code, a space and the name, cut at 30 characters. In the long example below, 10 for the
    // code, 1 for the space and 19 of the name make 30, so "IN KASASI" is dropped.
    const QString text = Locks::AccountLockText(code, name);
    QCOMPARE(Locks::IsAccountLocked(sdm.DB, text, date), locked);
    // Asked together with many others (past one query's hundred accounts), the answer stays.
    QStringList many;
    // The fillers run from "900.000 X" to "900.149 X", above all three ranges, so only the account
    // under test can appear in the answer.
    for (int i = 0; i < 150; ++i)
        many << Locks::AccountLockText(u"900.%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"X"_s);
    // Position 120 puts the account past the first hundred of 151, so an answer taken from the
    // first query alone would miss it.
    many.insert(120, text);
    QCOMPARE(Locks::LockedAccounts(sdm.DB, many, date),
             locked ? QSet<QString>{text} : QSet<QString>{});
    // Another company, which locks nothing, is asked on its own connection.
    OtherCompanyDb other(kind, co.path(u"DB/DIGER.MDB"_s));
    // Same text and date, other connection: for the locked rows this fails if the answer comes
    // from anything but the rows of the database passed in.
    QVERIFY(!Locks::IsAccountLocked(other.db, text, date));
    QCOMPARE(Locks::LockedAccounts(other.db, many, date), QSet<QString>{});
    // There is no result to compare. A DbError thrown here would leave the test function and fail
    // it.
    Locks::CheckAccountLock(other.db, text, date);
    try {
        Locks::CheckAccountLock(sdm.DB, text, date);
        // Reached only when nothing was thrown, so a locked row that passes the check silently
        // fails here. The catch below fails the opposite case, an unlocked row that throws.
        QVERIFY(!locked);
    } catch (const DbError &e) {
        QVERIFY(locked);
        QCOMPARE(e.userText(),
                 u"Bu hesap, bu tarihte giriş için kilitlenmiş. Bu hesabı kullanamazsınız!"_s);
    }
    // The text is the line's "Kodu" value, at most 30 characters.
    QCOMPARE(Locks::AccountLockText(u"100.01.001"_s, u"DÖVİZLİ TAHSİLATLARIN KASASI"_s),
             u"100.01.001 DÖVİZLİ TAHSİLATLAR"_s);
    QVERIFY(co.promptsClean());
}

void tst_Locks::lockListRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("withDate");
    // The test splits this at the hyphen, so the codes used here must not contain one.
    QTest::addColumn<QString>("existing"); // "first-last" of a row already there, or empty
    QTest::addColumn<QString>("refusal");  // empty: saved
    const QString overlap =
        u"Bu hesap aralığındaki hesapların tümünü veya bir kısmını içeren başka bir kilitleme kaydı var!"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " no first account")) << k << "" << "199" << true << "" << "İlk hesap seçilmedi!";
        QTest::newRow(qPrintable(e + " no last account")) << k << "100" << "" << true << "" << "Son hesap seçilmedi!";
        QTest::newRow(qPrintable(e + " no date")) << k << "100" << "199" << false << "" << "Kilit tarihi girilmedi!";
        QTest::newRow(qPrintable(e + " contains another")) << k << "100"
                                                           << "199" << true << "150-159" << overlap;
        // 120 to 300 starts inside the new range and ends beyond it. A partial overlap is refused
        // just like a range that is wholly contained.
        QTest::newRow(qPrintable(e + " overlaps another")) << k << "100"
                                                           << "199" << true << "120-300" << overlap;
        // Both ends belong to a range, so sharing the single code 199 is already an overlap.
        QTest::newRow(qPrintable(e + " shares an end")) << k << "100"
                                                        << "199" << true << "199-250" << overlap;
        // 200 comes after 199, so ranges that only touch are saved. This is the one case that goes
        // on to the second half of the test.
        QTest::newRow(qPrintable(e + " next to another")) << k << "200" << "299" << true << "100-199" << "";
        // clang-format on
    }
}

void tst_Locks::lockListRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, withDate);
    QFETCH(QString, existing);
    QFETCH(QString, refusal);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    if (!existing.isEmpty())
        lock(sdm.DB, 50, existing.section(QLatin1Char('-'), 0, 0),
             existing.section(QLatin1Char('-'), 1, 1), QDate(2024, 1, 31));
    // Counted after the existing row is put in, so the later checks hold whether the case starts
    // with no row or with one.
    const int before = sdm.DB.scalar(u"SELECT COUNT(*) FROM HSPKILIT"_s).toInt();
    TFHesapKilit f;
    f.show();
    f.AEkleExecute();
    TDDSet &d = *f.tDBG;
    if (!first.isEmpty())
        d.FieldByName(u"HSPKODUBAS"_s).SetValue(first);
    if (!last.isEmpty())
        d.FieldByName(u"HSPKODUSON"_s).SetValue(last);
    // Changing the picker is what writes the date to the row. Left alone, the row has no date,
    // whatever the picker shows, and the save is refused for it.
    if (withDate)
        f.DateTimePicker1->setDate(QDate(2024, 2, 29));
    // The answer has to be queued before the save, because the box opens inside AKaydetExecute.
    // The expected text is the common prefix with the case's own refusal after it.
    if (!refusal.isEmpty())
        co.reply({uR"({"box":"ok","expect":"Kayıt yapılamadı : %1"})"_s.arg(refusal)});
    QCOMPARE(f.AKaydetExecute(), refusal.isEmpty());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM HSPKILIT"_s).toInt(),
             before + (refusal.isEmpty() ? 1 : 0));
    if (!refusal.isEmpty()) {
        // A refused row stays in Insert with its values, so the user can correct it and save
        // again.
        QCOMPARE(d.State(), DataSetState::Insert);
        return;
    }
    // The saved row passes its own overlap test when it is saved again unchanged.
    QVERIFY(d.Locate(u"HSPKODUBAS"_s, first));
    // The dataset and the grid are both put on the saved row before the edit begins, with RecNo
    // serving directly as the model's row.
    f.DBG->setCurrentIndex(f.DBG->model()->index(d.RecNo(), 0));
    f.AYenileExecute();
    // Gives the save something to write while the range stays 200 to 299. An overlap test that
    // counted the row itself would refuse this save.
    d.FieldByName(u"KAYDEDEN"_s).SetValue(u"ADMIN"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(
        sdm.DB.scalar(u"SELECT KAYDEDEN FROM HSPKILIT WHERE HSPKODUBAS=?"_s, {first}).toString(),
        u"ADMIN"_s);
    // Still one more than before, so the second save updated the row instead of adding another.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM HSPKILIT"_s).toInt(), before + 1);
}

void tst_Locks::lockListDatePicker()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    lock(sdm.DB, 1, u"100"_s, u"199"_s, QDate(2024, 3, 31));
    // This row is given no KILITTARIHI, for the case where the picker has no date to show.
    sdm.DB.exec(
        u"INSERT INTO HSPKILIT (HSPKILITID,HSPKODUBAS,HSPKODUSON) VALUES (2,'300','399')"_s);
    TFHesapKilit f;
    f.show();
    TDDSet &d = *f.tDBG;
    QVERIFY(d.Locate(u"HSPKILITID"_s, 1));
    QCOMPARE(f.DateTimePicker1->date(), QDate(2024, 3, 31));
    QCOMPARE(d.State(), DataSetState::Browse); // showing a row's date changes nothing
    QVERIFY(d.Locate(u"HSPKILITID"_s, 2));
    // A row without a date shows today in the picker, which is a display value only.
    QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());
    // Changing the picker edits the row and writes the date.
    f.DateTimePicker1->setDate(QDate(2024, 5, 15));
    QCOMPARE(d.State(), DataSetState::Edit);
    QCOMPARE(d.FieldByName(u"KILITTARIHI"_s).AsDate(), QDate(2024, 5, 15));
    QVERIFY(f.AKaydetExecute());
    // "350 X" lies between 300 and 399. The saved date itself is locked and the day after it is
    // free.
    QVERIFY(Locks::IsAccountLocked(FSDM->DB, Locks::AccountLockText(u"350"_s, u"X"_s),
                                   QDate(2024, 5, 15)));
    QVERIFY(!Locks::IsAccountLocked(FSDM->DB, Locks::AccountLockText(u"350"_s, u"X"_s),
                                    QDate(2024, 5, 16)));
}

void tst_Locks::lockDate()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    {
        // The first showing stores the default, yesterday, and shows it.
        TFKilit k;
        // Showing the window already writes the setting, before any button is pressed.
        k.show();
        QCOMPARE(k.DateTimePicker1->date(), yesterday);
        QCOMPARE(lastSetting(sdm), WorkstationLocale::dateText(yesterday));
        // No: the setting stays.
        k.DateTimePicker1->setDate(QDate(2024, 6, 30));
        co.reply(
            {uR"({"box":"no","expect":"Bu Tarihten önceki İşlemlerde Değişiklik Yapılamıyacaktır !"})"_s});
        k.BtnPostClick();
        // The window ends with result 1 even after No, so that result does not mean the date was
        // stored. The setting has to be read to know.
        QCOMPARE(k.result(), 1);
        QCOMPARE(lastSetting(sdm), WorkstationLocale::dateText(yesterday));
    }
    TFKilit k;
    k.show();
    k.DateTimePicker1->setDate(QDate(2024, 6, 30));
    co.reply({uR"({"box":"yes"})"_s});
    k.BtnPostClick();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The setting is kept as day.month.year text, which LockDate below turns back into a date.
    QCOMPARE(lastSetting(sdm), u"30.06.2024"_s);
    QCOMPARE(Locks::LockDate(), QDate(2024, 6, 30));
    // The lock has no lower bound and includes its own day: 30.06.2024 and 01.01.2023 are locked,
    // 01.07.2024 is not.
    QVERIFY(Locks::IsDateLocked(QDate(2024, 6, 30)));
    QVERIFY(Locks::IsDateLocked(QDate(2023, 1, 1)));
    QVERIFY(!Locks::IsDateLocked(QDate(2024, 7, 1)));
    TFKilit again;
    again.show();
    // The default of yesterday applies only while nothing is stored. A later showing takes the
    // saved date.
    QCOMPARE(again.DateTimePicker1->date(), QDate(2024, 6, 30));
}

void tst_Locks::branchDelete_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("usedBy"); // the table whose row carries branch 02
    QTest::addColumn<bool>("refused");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " invoice")) << k << "FATURA" << true;
        QTest::newRow(qPrintable(e + " cheque slip")) << k << "CEKBORDRO" << true;
        QTest::newRow(qPrintable(e + " current-account movement")) << k << "CARIISL" << true;
        // A voucher does not hold its branch: with 02 used only in FIS, the delete goes through.
        QTest::newRow(qPrintable(e + " voucher only")) << k << "FIS" << false;
        QTest::newRow(qPrintable(e + " unused")) << k << "" << false;
    }
}

void tst_Locks::branchDelete()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, usedBy);
    QFETCH(bool, refused);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(
        u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','ŞUBE')"_s);
    if (usedBy == "FIS"_L1) {
        sdm.DB.exec(
            u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES (1,'0000001','MAHSUP','02')"_s);
    } else if (usedBy == "CARIISL"_L1) {
        // The movement below belongs to account 10, so that account is put in first.
        sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP) VALUES (10,'Müşteri','MUSTERI')"_s);
        sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,BORC,ALACAK,SKODU) VALUES (10,5,0,'02')"_s);
    } else if (!usedBy.isEmpty()) {
        const QString key = usedBy == "FATURA"_L1 ? u"FATID"_s : usedBy + u"ID"_s;
        sdm.DB.exec(u"INSERT INTO %1 (%2,SKODU) VALUES (1,'02')"_s.arg(usedBy, key));
    }
    TFSubeTanim f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"SUBEKODU"_s, u"02"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    // The confirmation comes first in every case, and the refusal is a second box after Yes. The
    // replies must be queued in that order.
    QStringList replies{uR"({"box":"yes"})"_s};
    if (refused)
        replies << uR"({"box":"ok","expect":"Bu Şube Kodu Kullanılmış Silinemez."})"_s;
    co.reply(replies);
    f.ASilExecute();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM SUBELER WHERE SUBEKODU='02'"_s).toInt(),
             refused ? 1 : 0);
    // The total shows that only 02 went: two branches remain after a refusal, and one, 01, after a
    // delete.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM SUBELER"_s).toInt(), refused ? 2 : 1);
}

void tst_Locks::listCaptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("captions"); // field=caption of the list grid's columns
    // clang-format off
    QTest::newRow("branches") << "SUBELER" << QStringList{"SUBEKODU=Şube Kodu", "SUBEADI=Şube Adı",
                                                          "TEL=Telefon",        "FAX=Fax",
                                                          "ADRES1=Adres1",      "ADRES2=Adres2",
                                                          "YETKILI=Yetkili"};
    QTest::newRow("account locks") << "HSPKILIT" << QStringList{"HSPKODUBAS=Başlangıç Hesap Kodu", "HSPKODUSON=Bitiş Hesap Kodu", "KILITTARIHI=Kilitleme Bitiş Tarihi", "KAYDEDEN=Kaydeden", "KAYITTARIHI=Kayıt Tarihi"};
    // clang-format on
}

void tst_Locks::listCaptions()
{
    QFETCH(QString, table);
    QFETCH(QStringList, captions);
    TestCompany co(DbKind::File);
    // The forms take no arguments, so the company's data module has to exist before one is made.
    co.createSdm();
    std::unique_ptr<TFStdDev> f;
    // Any table other than SUBELER opens the account lock list, so a data row for a third list
    // needs its own branch here.
    if (table == "SUBELER"_L1)
        f = std::make_unique<TFSubeTanim>();
    else
        f = std::make_unique<TFHesapKilit>();
    f->show();
    // Builds "field=caption" in the order of the expected list, finding each column by its field.
    // Column order and extra columns are therefore not checked, while a missing column gives an
    // empty caption, such as "TEL=", and fails the comparison.
    auto shown = [&] {
        QStringList out;
        const QAbstractItemModel *m = f->DBG->model();
        for (const QString &expected : captions) {
            const QString field = expected.section(QLatin1Char('='), 0, 0);
            const int column = f->DBG->columnOfField(field);
            out << field + QLatin1Char('=') +
                       (column < 0 ? QString() : m->headerData(column, Qt::Horizontal).toString());
        }
        return out;
    };
    QCOMPARE(shown(), captions);
    // The list read again keeps them.
    f->tDBG->Close();
    // Closing first makes the list open its query afresh, so captions set only at the first
    // opening would be lost here.
    f->RequeryList();
    QCOMPARE(shown(), captions);
}

// The forms are widgets, so main has to create a QApplication. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Locks)
#include "tst_locks.moc"
