// The canteen's student register on both kinds: the account a student's save opens (one,
// not a second on a resave, none with a refused student, the kind and currency of every
// account), the card number carried to the account at once, the accounts opened for the
// students from the current row on, the weekdays ticked at once, the columns whose names hold
// blanks and Turkish letters, the password kept only as its hash, the photo kept as PNG, the
// forbidden products and the account page of a student without an account.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "AllSubsystems.h"
#include "RowsText.h"
#include "TestDb.h"
#include "grid/GridView.h"
#include "secrets/Secrets.h"
#include "student/TFOGRENCI.h"

using namespace Qt::StringLiterals;

namespace {

struct StudentCompany
{
    TestCompany co;
    TFSDM &sdm;
    explicit StudentCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.MainCurrency = u"EUR"_s;
        sdm.DB.eUserCode = u"S"_s; // every post writes its change-log row
    }
    void exec(const QString &sql) { sdm.DB.exec(sql); }
    QString rows(const QString &sql) { return rowsText(sdm.DB, sql); }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    int count(const QString &table) { return value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
};

// A new student typed into the window and saved.
void addStudent(TFOGRENCI &f, const QString &number, const QString &name, const QString &surname,
                const QString &card)
{
    f.AEkleExecute();
    f.tDBG->FieldByName(u"Numarasi"_s).SetValue(number);
    f.tDBG->FieldByName(u"Adi"_s).SetValue(name);
    f.tDBG->FieldByName(u"Soyadi"_s).SetValue(surname);
    f.tDBG->FieldByName(u"KartNo"_s).SetValue(card);
    QVERIFY(f.AKaydetExecute());
}

} // namespace

class tst_StudentRegister : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void accountOfStudent_data() { TestDb::addEngineRows(); }
    void accountOfStudent();
    void refusedSaveKeepsNoAccount_data() { TestDb::addEngineRows(); }
    void refusedSaveKeepsNoAccount();
    void accountsFromCurrentRow_data() { TestDb::addEngineRows(); }
    void accountsFromCurrentRow();
    void allWeekdays_data() { TestDb::addEngineRows(); }
    void allWeekdays();
    void quotedColumns_data() { TestDb::addEngineRows(); }
    void quotedColumns();
    void passwordHashed_data() { TestDb::addEngineRows(); }
    void passwordHashed();
    void forbiddenProducts_data() { TestDb::addEngineRows(); }
    void forbiddenProducts();
    void photoAndMovements_data() { TestDb::addEngineRows(); }
    void photoAndMovements();
};

void tst_StudentRegister::accountOfStudent()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    const int before = c.count(u"OMK_CARI"_s);
    TFOGRENCI f;
    f.show();
    addStudent(f, u"101"_s, u"Ali"_s, u"Kaya"_s, u"K-1"_s);
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 1);
    const QString account = c.value(u"SELECT CARIID FROM OGRENCI"_s).toString();
    QVERIFY(account.toLongLong() > 0);
    QCOMPARE(
        c.rows(u"SELECT KODU, KARTNO, UNVANI, TIP, DOVIZ FROM OMK_CARI WHERE CARIID="_s + account),
        u"101 K-1 Ali Kaya CARI EUR"_s);
    QCOMPARE(f.tDBG->FieldByName(u"CARIID"_s).AsString(), account);

    // A resave opens no second account.
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"Sinif"_s).SetValue(u"5-A"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 1);
    QCOMPARE(c.rows(u"SELECT CARIID, Sinif FROM OGRENCI"_s), account + u" 5-A"_s);

    // A new card number reaches the account as it is set, and stays when the edit is dropped.
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"KartNo"_s).SetValue(u"K-2"_s);
    QCOMPARE(c.rows(u"SELECT KARTNO FROM OMK_CARI WHERE CARIID="_s + account), u"K-2"_s);
    f.tDBG->Cancel();
    QCOMPARE(c.rows(u"SELECT KARTNO FROM OMK_CARI WHERE CARIID="_s + account), u"K-2"_s);
    QCOMPARE(c.rows(u"SELECT KartNo FROM OGRENCI"_s), u"K-1"_s);

    // A copied student is a new one with an account of its own.
    f.ACogaltExecute();
    f.tDBG->FieldByName(u"Numarasi"_s).SetValue(u"102"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 2);
    QCOMPARE(c.value(u"SELECT COUNT(DISTINCT CARIID) FROM OGRENCI"_s).toInt(), 2);
    QCOMPARE(c.rows(u"SELECT KODU FROM OMK_CARI WHERE CARIID=(SELECT CARIID FROM OGRENCI WHERE "
                    "Numarasi='102')"_s),
             u"102"_s);
    f.close();
}

void tst_StudentRegister::refusedSaveKeepsNoAccount()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    const int before = c.count(u"OMK_CARI"_s);
    TFOGRENCI f;
    f.show();
    f.AEkleExecute();
    f.tDBG->FieldByName(u"Numarasi"_s).SetValue(u"301"_s);
    f.tDBG->FieldByName(u"Okul"_s).SetValue(u"Merkez"_s);
    // The student's row is refused after its account was written: neither stays.
    const SqlDialect &d = c.sdm.DB.dialect();
    const auto rename = [&](const QString &from, const QString &to) {
        c.exec(u"ALTER TABLE OGRENCI RENAME COLUMN %1 TO %2"_s.arg(d.quoteIdentifier(from),
                                                                   d.quoteIdentifier(to)));
    };
    rename(u"Okul"_s, u"OkulX"_s);
    c.co.reply({u"{\"box\":\"ok\",\"expect\":\"Kayıt yapılamadı\"}"_s});
    QVERIFY(!f.AKaydetExecute());
    QVERIFY(c.co.promptsClean());
    QCOMPARE(c.count(u"OMK_CARI"_s), before);
    QCOMPARE(c.count(u"OGRENCI"_s), 0);
    QCOMPARE(f.tDBG->State(), DataSetState::Insert);
    QVERIFY(f.tDBG->FieldByName(u"CARIID"_s).IsNull());
    // Saved again once the table takes it: one account.
    rename(u"OkulX"_s, u"Okul"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 1);
    QCOMPARE(c.rows(u"SELECT C.KODU FROM OGRENCI O JOIN OMK_CARI C ON C.CARIID = O.CARIID"_s),
             u"301"_s);
    f.close();
}

void tst_StudentRegister::accountsFromCurrentRow()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    // Five students; the fourth has an account already.
    c.exec(u"INSERT INTO OMK_CARI (CARIID, KODU, UNVANI, TIP) VALUES (900, '4', 'Dört', 'CARI')"_s);
    for (int i = 1; i <= 5; ++i)
        c.exec(u"INSERT INTO OGRENCI (Numarasi, Adi, Soyadi, KartNo, CARIID) VALUES ('%1', "
               "'Ad%1', 'Soyad%1', 'C%1', %2)"_s.arg(i)
                   .arg(i == 4 ? u"900"_s : u"NULL"_s));
    const int before = c.count(u"OMK_CARI"_s);
    TFOGRENCI f;
    f.show();
    f.DBG->setCurrentIndex(f.DBG->model()->index(2, 0));
    f.TumCariAcClick();
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 2);
    QCOMPARE(c.rows(u"SELECT O.Numarasi, C.KODU, C.KARTNO, C.UNVANI, C.TIP, C.DOVIZ FROM OGRENCI O "
                    "LEFT JOIN OMK_CARI C ON C.CARIID = O.CARIID ORDER BY O.Numarasi"_s),
             u"1 - - - - - | 2 - - - - - | 3 3 C3 Ad3 Soyad3 CARI EUR | 4 4 - Dört CARI - | "
             "5 5 C5 Ad5 Soyad5 CARI EUR"_s);
    // A second run from the first row opens the two left, none twice.
    f.DBG->setCurrentIndex(f.DBG->model()->index(0, 0));
    f.TumCariAcClick();
    QCOMPARE(c.count(u"OMK_CARI"_s), before + 4);
    QCOMPARE(c.value(u"SELECT COUNT(DISTINCT CARIID) FROM OGRENCI"_s).toInt(), 5);
    f.close();
}

void tst_StudentRegister::allWeekdays()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    c.exec(u"INSERT INTO OGRENCI (Numarasi, HI2) VALUES ('7', 1)"_s);
    TFOGRENCI f;
    f.show();
    f.HepsiniSecClick();
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.rows(u"SELECT HI1, HI2, HI3, HI4, HI5 FROM OGRENCI"_s), u"1 1 1 1 1"_s);
    f.close();
}

void tst_StudentRegister::quotedColumns()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    // Columns with blanks, Turkish letters, both and neither, written on insert and on update
    // (each value gets the round's digit).
    const QList<std::pair<QString, QString>> cases = {
        {u"Geldiği Okul"_s, u"Atatürk İlkokulu"_s}, {u"Düsünceler"_s, u"Çalışkan"_s},
        {u"TCKimlik No"_s, u"1234567890"_s},        {u"Sira No"_s, u"17"_s},
        {u"Veli TCKimlik No"_s, u"1098765432"_s},   {u"Baba_Adi"_s, u"Osman"_s}};
    const SqlDialect &d = c.sdm.DB.dialect();
    TFOGRENCI f;
    f.show();
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            f.AEkleExecute();
        else
            f.tDBG->Edit();
        for (const auto &[column, value] : cases)
            f.tDBG->FieldByName(column).SetValue(value + QString::number(round));
        QVERIFY(f.AKaydetExecute());
        for (const auto &[column, value] : cases)
            QCOMPARE(c.rows(u"SELECT "_s + d.quoteIdentifier(column) + u" FROM OGRENCI"_s),
                     value + QString::number(round));
    }
    // Read back into the window by their names.
    f.tDBG->Requery();
    for (const auto &[column, value] : cases)
        QCOMPARE(f.tDBG->FieldByName(column).AsString(), value + u"1"_s);
    QCOMPARE(c.count(u"OGRENCI"_s), 1);
    f.close();
}

void tst_StudentRegister::passwordHashed()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    TFOGRENCI f;
    f.show();
    f.AEkleExecute();
    f.tDBG->FieldByName(u"Numarasi"_s).SetValue(u"55"_s);
    QTest::keyClicks(f.ESifre, u"gizli42"_s);
    QVERIFY(f.AKaydetExecute());
    const QString stored = c.value(u"SELECT Sifre FROM OGRENCI"_s).toString();
    QVERIFY(stored != u"gizli42"_s);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, u"gizli42"_s));
    QVERIFY(!PasswordHash::verify(stored, u"gizli43"_s));
    // Nor is it found in the change log, which has the student's rows.
    QVERIFY(c.value(u"SELECT COUNT(*) FROM LOG"_s).toInt() > 0);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%gizli42%' OR DEGISIKLIK "
                     "LIKE '%gizli42%'"_s)
                 .toInt(),
             0);
    // A plain value put into the field by other means is kept hashed too; a saved hash is
    // not hashed again.
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"Sifre"_s).SetValue(u"kart"_s);
    QVERIFY(f.AKaydetExecute());
    const QString second = c.value(u"SELECT Sifre FROM OGRENCI"_s).toString();
    QVERIFY(PasswordHash::verify(second, u"kart"_s));
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"Sinif"_s).SetValue(u"6-B"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.value(u"SELECT Sifre FROM OGRENCI"_s).toString(), second);
    f.close();
}

void tst_StudentRegister::forbiddenProducts()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    c.exec(
        u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (5, 'S5', 'Çikolata'), (6, 'S6', 'Kola')"_s);
    c.exec(u"INSERT INTO YASAKLIURUN (OGRENCIID, YUSTOKID) VALUES (0, 5)"_s); // nobody's
    TFOGRENCI f;
    f.show();
    f.AEkleExecute();
    f.tDBG->FieldByName(u"Numarasi"_s).SetValue(u"41"_s);
    f.PCKayit->setCurrentWidget(f.TSYasakli);
    QVERIFY(f.tYasakli->Active());
    QCOMPARE(f.tYasakli->RecordCount(), 0);
    // The new student is saved, with its account, for the product to carry its key.
    f.tYasakli->Append();
    QCOMPARE(c.count(u"OGRENCI"_s), 1);
    QVERIFY(c.value(u"SELECT CARIID FROM OGRENCI"_s).toLongLong() > 0);
    QCOMPARE(f.tDBG->State(), DataSetState::Edit);
    QCOMPARE(f.CurrentPage(), 1);
    QCOMPARE(f.tYasakli->State(), DataSetState::Insert);
    // The card's code typed into the grid; the line goes with the student's save.
    QAbstractItemModel *grid = f.DBYasakli->model();
    QVERIFY(grid->setData(grid->index(grid->rowCount() - 1, 0), u"S6"_s));
    QVERIFY(f.AKaydetExecute());
    const QString key = c.value(u"SELECT OGRENCIID FROM OGRENCI"_s).toString();
    QCOMPARE(c.rows(u"SELECT OGRENCIID, YUSTOKID FROM YASAKLIURUN ORDER BY OGRENCIID"_s),
             u"0 5 | "_s + key + u" 6"_s);
    QCOMPARE(c.count(u"OMK_CARI WHERE KODU='41'"_s), 1);
    // Shown by the card's code and name, only the student's own.
    f.AYenileExecute();
    f.PCKayit->setCurrentWidget(f.TSYemekhane);
    f.PCKayit->setCurrentWidget(f.TSYasakli);
    QCOMPARE(f.tYasakli->RecordCount(), 1);
    QCOMPARE(f.tYasakli->FieldByName(u"STOKKODU"_s).AsString() + u' ' +
                 f.tYasakli->FieldByName(u"STOKADI"_s).AsString(),
             u"S6 Kola"_s);
    f.close();
}

void tst_StudentRegister::photoAndMovements()
{
    QFETCH(DbKind, kind);
    StudentCompany c(kind);
    // Movements of account 0 and of the student's account 700.
    c.exec(
        u"INSERT INTO OMK_CARI (CARIID, KODU, UNVANI, TIP) VALUES (700, '8', 'Sekiz', 'CARI')"_s);
    c.exec(u"INSERT INTO CARIISL (CARIID, TARIH, ACIKLAMA, BORC, ALACAK) VALUES "
           "(0, '2026-01-05', 'Sıfır', 10, 0), (700, '2026-01-06', 'Yükleme', 0, 25)"_s);
    c.exec(u"INSERT INTO OGRENCI (Numarasi) VALUES ('8')"_s);
    const SqlDialect &d = c.sdm.DB.dialect();
    TFOGRENCI f;
    f.show();
    f.AYenileExecute();
    QCOMPARE(f.CurrentPage(), 1);
    f.PCKayit->setCurrentWidget(f.TSHareket);
    QVERIFY(f.tHareket->Active());
    QCOMPARE(f.tHareket->RecordCount(), 0);

    // A photo pasted from the clipboard is kept as PNG with the save.
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    f.ResimAlClick();
    QCOMPARE(f.tDBG->State(), DataSetState::Edit);
    f.tDBG->FieldByName(u"CARIID"_s).SetValue(700);
    QVERIFY(f.AKaydetExecute());
    const QByteArray png = c.value(u"SELECT Fotograf FROM OGRENCI"_s).toByteArray();
    // Logged without the photo's bytes.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM LOG WHERE "_s + d.quoteIdentifier(u"TABLE"_s) +
                     u"='OGRENCI' AND ICERIK1 LIKE '%CARIID%'"_s)
                 .toInt(),
             1);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%PNG%'"_s).toInt(), 0);
    QVERIFY(png.startsWith("\x89PNG"));
    QCOMPARE(QImage::fromData(png).size(), QSize(40, 50));

    // The account's own movements only.
    f.AYenileExecute();
    f.PCKayit->setCurrentWidget(f.TSYemekhane);
    QVERIFY(!f.tHareket->Active());
    f.PCKayit->setCurrentWidget(f.TSHareket);
    QCOMPARE(rowsText(c.sdm.DB, u"SELECT ACIKLAMA FROM CARIISL WHERE CARIID=700"_s), u"Yükleme"_s);
    QCOMPARE(f.tHareket->RecordCount(), 1);
    QCOMPARE(f.tHareket->FieldByName(u"ACIKLAMA"_s).AsString(), u"Yükleme"_s);
    QVERIFY(!f.IFotograf->pixmap().isNull());
    f.close();
}

QTEST_MAIN(tst_StudentRegister)
#include "tst_studentregister.moc"
