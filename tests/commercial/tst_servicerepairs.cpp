// The repairs of the "Servis" menus on both kinds: each as a small fixture and the rows it
// leaves, the questions and messages it shows, and a repair failing midway leaving the data as
// it was.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include "AllSubsystems.h"
#include "RowsText.h"
#include "MainHooks.h"
#include "TestDb.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

struct Company
{
    // Must stay declared before sdm, which refers to what co creates and is initialised after it.
    TestCompany co;
    TFSDM &sdm;
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) {}

    // The binds fill the question marks of the statement in their order; without binds the text is
    // run as it stands.
    void exec(const QString &sql, const QVariantList &binds = {}) { sdm.DB.exec(sql, binds); }
    QString rows(const QString &sql) { return rowsText(sdm.DB, sql); }
    // Runs a routine with the replies its prompts take.
    bool run(const QString &routine, const QStringList &replies)
    {
        // The replies are queued first, because the routine shows its questions while it runs. The
        // result is false when the routine itself returns false or when the prompts differed from
        // the replies; in the second case the reason is logged.
        co.reply(replies);
        if (!MainHooks::run(routine))
            return false;
        QString why;
        if (!co.promptsClean(&why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        return true;
    }
};

// Answers a question with Yes. The tests give only a piece of the question: "Üst Hesaplar Kontrol"
// and "Üst Hesaplar" are both used for the same one.
QString yes(const QString &expect)
{
    return uR"({"box":"yes","expect":"%1"})"_s.arg(expect);
}

// The text goes into the JSON as it is, so a quote inside it must arrive already escaped, as
// failureChangesNothing does.
QString ok(const QString &expect)
{
    return uR"({"box":"ok","expect":"%1"})"_s.arg(expect);
}

} // namespace

class tst_ServiceRepairs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void counters_data();
    void counters();
    void accounts_data() { TestDb::addEngineRows(); }
    void accounts();
    void voucherLines_data() { TestDb::addEngineRows(); }
    void voucherLines();
    void movementView_data() { TestDb::addEngineRows(); }
    void movementView();
    void failureChangesNothing_data() { TestDb::addEngineRows(); }
    void failureChangesNothing();
    void chequesAndCurrencies_data() { TestDb::addEngineRows(); }
    void chequesAndCurrencies();
    void lastPurchase_data() { TestDb::addEngineRows(); }
    void lastPurchase();
    void starts_data() { TestDb::addEngineRows(); }
    void starts();
};

void tst_ServiceRepairs::initTestCase()
{
    registerCompanySchema();
    registerCompanyForms();
}

// The expected value is the largest key plus one, and at least 1: keys 3 and 41 give 42, an empty
// table gives 1, and the accounts -1, -2 and -7 give 1 as well, since negative keys do not count.
void tst_ServiceRepairs::counters_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert"); // the fixture's rows, empty: none
    QTest::addColumn<int>("expected");
    const struct
    {
        const char *tag, *table, *insert;
        int expected;
    } cases[] = {
        {"empty stock", "STOK", "", 1},
        {"only the fixed accounts", "OMK_CARI",
         "INSERT INTO OMK_CARI (CARIID,UNVANI) VALUES (-1,'A'),(-2,'B'),(-7,'C')", 1},
        {"invoices", "FATURA", "INSERT INTO FATURA (FATID,FATNO) VALUES (3,'A'),(41,'B')", 42},
        {"dealers", "BAYI", "INSERT INTO BAYI (BAYIID,BAYI) VALUES (9,'A')", 10},
    };
    // Each case runs on both kinds, which makes eight rows. The engine's name is part of the tag
    // and keeps the tags apart.
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(c.tag)))
                << k << QString::fromLatin1(c.table) << QString::fromLatin1(c.insert) << c.expected;
}

void tst_ServiceRepairs::counters()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(int, expected);
    Company c(kind);
    // The counters and the table are emptied first, so that the result depends on the rows of this
    // case alone.
    c.exec(u"DELETE FROM SAYACLAR"_s);
    c.exec(u"DELETE FROM "_s + table);
    if (!insert.isEmpty())
        c.exec(insert);
    // The counter starts at 500, above each expected value, so the repair has to be able to lower
    // it and not only raise it.
    c.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES (?,500)"_s, {table});
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (77,'2024-01-01','1')"_s);
    c.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',3)"_s);
    QVERIFY(c.run(MainRoutine::RepairCounters, {yes(u"Sayaç Bakımı"_s)}));
    // The voucher counter has a repair of its own, based on the largest COUNTER in FIS: voucher 77
    // moves MUHFIS from 3 to 78.
    QVERIFY(c.run(MainRoutine::RepairVoucherCounter, {yes(u"Muhasebe Fiş Sayacını Düzelt"_s)}));
    // The counter rows that were there, and no other made.
    QCOMPARE(c.rows(u"SELECT [TABLENAME], SIRANO FROM SAYACLAR WHERE [TABLENAME]<>'MUHFIS'"_s),
             u"%1 %2"_s.arg(table).arg(expected));
    // The voucher counter is compared apart from the others, as its value is the same in each
    // case.
    QCOMPARE(c.rows(u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='MUHFIS'"_s), u"78"_s);
}

// Runs the end-account repair and then the check for parents on the same accounts, so the second
// starts from the UCHESAP values the first has written.
void tst_ServiceRepairs::accounts()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    const struct
    {
        int id;
        const char *code;
        int level;
    } accounts[] = {{1, "120.01.001", 3}, {2, "320", 1}, {3, "320.01", 2}, {4, "100,01", 2}};
    // Each account starts with UCHESAP 7, a value that is not expected anywhere below, so an
    // account the repair passed over would show.
    for (const auto &a : accounts)
        c.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,TIP,SKODU,SEVIYE,UCHESAP) VALUES "
               "(?,?,'Alıcılar','A','01',?,7)"_s,
               {a.id, QString::fromLatin1(a.code), a.level});
    // The end accounts: a code with a separator that no other continues.
    QVERIFY(
        c.run(MainRoutine::RepairEndAccounts, {uR"({"input":""})"_s, yes(u"Uç Hesaplari Düzenle"_s),
                                               ok(u"Uç hesaplar düzenlendi."_s)}));
    // The comma in 100,01 counts as a separator too, so it is an end account like 120.01.001. 320
    // has no separator and gets 0.
    QCOMPARE(c.rows(u"SELECT KODU, UCHESAP FROM HESAP ORDER BY KODU"_s),
             u"100,01 1 | 120.01.001 1 | 320 0 | 320.01 1"_s);
    // The parents of 120.01.001 are made with the child's values and lower levels; 320
    // stands.
    QVERIFY(c.run(MainRoutine::CheckParentAccounts,
                  {yes(u"Üst Hesaplar Kontrol"_s), ok(u"2 adet üst hesap kaydı yaratıldı."_s)}));
    // The two new rows are 120 with level 1 and 120.01 with level 2, both with UCHESAP 0 because
    // they have accounts below them. 100,01 gets no parent 100 in this check.
    QCOMPARE(
        c.rows(u"SELECT KODU, ACIKLAMA, TIP, SKODU, SEVIYE, UCHESAP FROM HESAP ORDER BY KODU"_s),
        u"100,01 Alıcılar A 01 2 1 | 120 Alıcılar A 01 1 0 | 120.01 Alıcılar A 01 2 0 | "
        "120.01.001 Alıcılar A 01 3 1 | 320 Alıcılar A 01 1 0 | 320.01 Alıcılar A 01 2 1"_s);
    // A second run finds the parents in place and must report 0, so the check can be repeated
    // without making duplicates.
    QVERIFY(c.run(MainRoutine::CheckParentAccounts,
                  {yes(u"Üst Hesaplar"_s), ok(u"0 adet üst hesap kaydı yaratıldı."_s)}));
    // Declined: nothing changes.
    c.exec(u"UPDATE HESAP SET UCHESAP=5"_s);
    // One reply is enough here: after a No there is no closing message.
    QVERIFY(c.run(MainRoutine::CheckParentAccounts, {uR"({"box":"no"})"_s}));
    QCOMPARE(c.rows(u"SELECT DISTINCT UCHESAP FROM HESAP"_s), u"5"_s);
}

// Three repairs run one after another on the same lines, so each expected result builds on what
// the one before has left.
void tst_ServiceRepairs::voucherLines()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Account 1 has cost centre 4 and account 2 has none, which decides what the lines can take
    // over further down.
    c.exec(u"INSERT INTO HESAP (HESAPID,KODU,MASMERID) VALUES (1,'100',4),(2,'600',NULL)"_s);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO,YEVNO) VALUES (1,'2023-01-15','1','11'),"
           "(2,'2024-01-31','2','12'),(3,'2024-06-01','3','13')"_s);
    // Lines 1 to 3 have their heads, 4 and 5 none.
    c.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO,MASMERID) VALUES "
           "(1,1,'a',10,0,'11',NULL),(2,2,'b',0,10,'12',0),(3,1,'c',5,0,'13',9),"
           "(99,1,'d',7.25,0,NULL,NULL),(NULL,2,'e',0,3,NULL,NULL)"_s);
    // A line is an orphan when its FISCOUNTER matches no voucher, as 99 does, and also when it is
    // NULL. Both kinds must go.
    QVERIFY(c.run(MainRoutine::DeleteOrphanVoucherLines,
                  {yes(u"Fişi Olmayan Satırlar Silinecek"_s), ok(u"Islem Basariyla"_s)}));
    QCOMPARE(c.rows(u"SELECT ACIKLAMA FROM HESAPISL ORDER BY ACIKLAMA"_s), u"a | b | c"_s);
    // The deleted lines are kept in HESISLSIL with their amounts. The "-" is how a NULL appears in
    // these texts.
    QCOMPARE(
        c.rows(u"SELECT FISCOUNTER, ACIKLAMA, BORC, ALACAK FROM HESISLSIL ORDER BY ACIKLAMA"_s),
        u"99 d 7.25 0 | - e 0 3"_s);
    // Cost centres from the account where a line has none.
    QVERIFY(c.run(MainRoutine::FillCostCentres,
                  {yes(u"Masraf Merkezi Tanımlanmamış"_s), ok(u"İşlem Başarıyla"_s)}));
    // Line a had NULL and takes 4 from account 1. Line b had 0, which counts as no cost centre,
    // but account 2 has none to give, so it ends as NULL. Line c keeps its own 9 although its
    // account has 4.
    QCOMPARE(c.rows(u"SELECT ACIKLAMA, MASMERID FROM HESAPISL ORDER BY ACIKLAMA"_s),
             u"a 4 | b - | c 9"_s);
    // The journal numbers of every month of every year, twice alike.
    for (int run = 0; run < 2; ++run) {
        // The second pass finds no numbers left to clear and must still ask, succeed and report in
        // the same way. The vouchers lie in three months of two years, and heads and lines are
        // both cleared.
        QVERIFY(c.run(MainRoutine::ResetJournalNumbers,
                      {yes(u"Sıfırlanacaktır"_s), ok(u"Başarı Ile Sıfırlandı"_s)}));
        QCOMPARE(c.rows(u"SELECT COUNT(*) FROM FIS WHERE YEVNO IS NOT NULL"_s), u"0"_s);
        QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISL WHERE YEVNO IS NOT NULL"_s), u"0"_s);
    }
}

// Rebuilds the account movements when old copies of them are still stored in CARIISL. The invoice
// and the slip are shown by the view, so their stored copies must go, and only movements typed by
// hand may stay.
void tst_ServiceRepairs::movementView()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI) VALUES (5,'Satıcı')"_s);
    c.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TUR,TURADI,CARIID,UNVANI,GTOPLAM,FIPTAL) "
           "VALUES (8,'A8','2024-03-01',1,'ALIŞ',5,'Satıcı',118,0)"_s);
    // The slip has no second account; the rebuild is expected to fill it with -7.
    c.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,CARIID2,TOPLAM) VALUES "
           "(3,'GIRIS','2024-03-02',5,NULL,50)"_s);
    // The movements the invoice and the slip once wrote; 11 of them, and a typed one.
    for (int i = 0; i < 11; ++i)
        c.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,FATCOUNTER,BORDROID,ALACAK) VALUES "
               "(5,'2024-03-01',?,?,?,1)"_s,
               {i < 6 ? u"FATURA"_s : u"CEK"_s, i < 6 ? 8 : 0, i < 6 ? 0 : 3});
    // This row refers to no invoice or slip, so it is the one that must survive.
    c.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC) VALUES (5,'2024-03-05','NAKIT',9)"_s);
    // Of the eleven old rows, six point to invoice 8 and five to slip 3. That is more than the
    // delete guard lets go in one statement, and the repair still has to succeed.
    QVERIFY(c.run(MainRoutine::RebuildCariIslemView,
                  {yes(u"Cari İşlemleri Düzenle"_s), ok(u"Cari İşlemler düzenlendi!"_s)}));
    QCOMPARE(c.rows(u"SELECT ISLTUR FROM CARIISL"_s), u"NAKIT"_s);
    QCOMPARE(c.rows(u"SELECT CARIID2 FROM CEKBORDRO"_s), u"-7"_s);
    // The purchase invoice is two movements of the view: the supplier's credit and the
    // expense's debit.
    QCOMPARE(c.rows(u"SELECT CARIID, CARIID2, BORC, ALACAK FROM CARIISLEM WHERE FATCOUNTER=8 "
                    "ORDER BY CARIID"_s),
             u"-2 5 118 0 | 5 -2 0 118"_s);
    // The delete guard stands again: eleven movements in one statement are refused and
    // nothing goes, ten go.
    for (int i = 0; i < 10; ++i)
        c.exec(
            u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC) VALUES (6,'2024-03-05','NAKIT',1)"_s);
    // Stays false when the delete goes through and also when it fails with some other error: only
    // the guard's own message sets it.
    bool refused = false;
    try {
        c.exec(u"DELETE FROM CARIISL WHERE ISLTUR='NAKIT'"_s);
    } catch (const DbError &e) {
        refused = e.message().contains(u"10 dan fazla satir silinemez"_s);
    }
    QVERIFY(refused);
    // The refused statement has removed nothing: the typed movement and the ten added ones are all
    // there.
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM CARIISL"_s), u"11"_s);
    // Exactly ten rows have CARIID 6, which is the largest number the guard allows.
    c.exec(u"DELETE FROM CARIISL WHERE CARIID=6"_s);
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM CARIISL"_s), u"1"_s);
}

// Makes one step of the rebuild fail with a trigger of its own and checks that the steps already
// done are undone with it.
void tst_ServiceRepairs::failureChangesNothing()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,CARIID2) VALUES "
           "(3,'GIRIS','2024-03-02',5,NULL)"_s);
    // One movement of each sort: the cheque's can be deleted, the invoice's cannot. Finding both
    // at the end shows that the first delete was taken back.
    c.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,FATCOUNTER,BORDROID) VALUES "
           "(5,'2024-03-01','CEK',0,3),(5,'2024-03-01','FATURA',8,0)"_s);
    // The invoice movements cannot go: the slip's change, the view, the guard's removal and
    // the slip movements' delete before it go back, and the message names the step.
    if (kind == DbKind::File) {
        // In SQLite the trigger holds its condition and the error itself; ABORT ends the statement
        // with the text 'engel'.
        c.exec(u"CREATE TRIGGER ENGEL BEFORE DELETE ON CARIISL WHEN OLD.ISLTUR='FATURA' BEGIN "
               "SELECT RAISE(ABORT,'engel'); END"_s);
    } else {
        // PostgreSQL needs the function before the trigger that calls it. RETURN OLD lets the
        // other deletes go on, since a NULL from a BEFORE trigger would silently skip the row.
        c.exec(u"CREATE FUNCTION engel() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
               "OLD.isltur = 'FATURA' THEN RAISE EXCEPTION 'engel'; END IF; RETURN OLD; END $$"_s);
        c.exec(u"CREATE TRIGGER engel BEFORE DELETE ON cariisl FOR EACH ROW EXECUTE FUNCTION "
               "engel()"_s);
    }
    // The routine still counts as run although the repair failed, since the failure is told by the
    // message. The three backslashes leave an escaped quote in the JSON, which matches the plain
    // quote after the step's name.
    QVERIFY(c.run(MainRoutine::RebuildCariIslemView,
                  {yes(u"Cari İşlemleri Düzenle"_s),
                   ok(u"Fatura hareketlerinin silinmesi\\\" adımında yapılamadı; hiçbir "
                      "değişiklik kaydedilmedi."_s)}));
    // The slip's second account is NULL again and not the -7 that a finished rebuild gives it.
    QCOMPARE(c.rows(u"SELECT CARIID2 FROM CEKBORDRO"_s), u"-"_s);
    QCOMPARE(c.rows(u"SELECT ISLTUR FROM CARIISL ORDER BY ISLTUR"_s), u"CEK | FATURA"_s);
    // The guard stands: on the server its trigger is there still.
    if (kind == DbKind::Server)
        QCOMPARE(c.rows(u"SELECT COUNT(*) FROM pg_trigger WHERE tgname='no_delete'"_s), u"1"_s);
}

// Covers three separate repairs on one company. The movements and invoices of the later parts do
// not touch the cheques checked first.
void tst_ServiceRepairs::chequesAndCurrencies()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Cheque 1 is moved by an entry and then an endorsement; each other cheque by one slip.
    const struct
    {
        int slip;
        const char *kind, *date;
        QList<int> cheques;
    } slips[] = {{1, "GIRIS", "2024-01-01", {1, 2}},
                 {2, "CIKIS", "2024-02-01", {1}},
                 {3, "TAHSI", "2024-01-05", {3}},
                 {4, "ODEME", "2024-01-05", {4}},
                 {5, "XYZ", "2024-03-01", {5}}};
    // Numbers the cheque lines across all the slips, since CEKISLID must not repeat when the inner
    // loop starts again for the next slip.
    int line = 0;
    for (const auto &s : slips) {
        c.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH) VALUES (?,?,?)"_s,
               {s.slip, QString::fromLatin1(s.kind), QString::fromLatin1(s.date)});
        for (int cheque : s.cheques)
            c.exec(u"INSERT INTO CEKISL (CEKISLID,CEKID,CEKBORDROID) VALUES (?,?,?)"_s,
                   {++line, cheque, s.slip});
    }
    // Each cheque starts with a status that none of the known slip kinds gives, so an untouched
    // one can be recognised.
    for (int cheque = 1; cheque <= 5; ++cheque)
        c.exec(u"INSERT INTO CEK (CEKID,DURUM) VALUES (?,'ESKI')"_s, {cheque});
    QVERIFY(c.run(MainRoutine::RepairChequeStatuses, {yes(u"Emin misiniz ?"_s)}));
    // The latest slip decides: cheque 1 entered in January and left in February, so it is CIRO and
    // not PORTFOY. TAHSI and ODEME both give ODENDI. The kind XYZ is unknown, and cheque 5 keeps
    // its old status.
    QCOMPARE(c.rows(u"SELECT CEKID, DURUM FROM CEK ORDER BY CEKID"_s),
             u"1 CIRO | 2 PORTFOY | 3 ODENDI | 4 ODENDI | 5 ESKI"_s);

    // The currency of movements without one, and its amounts.
    c.sdm.MainCurrency = u"YTL"_s;
    c.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,DOVIZ,BORC,ALACAK,DBORC,DALACAK) VALUES "
           "(5,'2024-01-01','A',NULL,10,NULL,NULL,NULL),(5,'2024-01-01','B','USD',20,0,2,NULL)"_s);
    QVERIFY(c.run(MainRoutine::AddCurrencyToCariIsl, {yes(u"Döviz Ekle"_s)}));
    // Movement A gets the main currency, and its 10 is copied to DBORC. B keeps USD and its own 2,
    // not the 20 of BORC. Amounts that were NULL become 0 in both.
    QCOMPARE(c.rows(u"SELECT ISLTUR, DOVIZ, BORC, ALACAK, DBORC, DALACAK FROM CARIISL ORDER BY "
                    "ISLTUR"_s),
             u"A YTL 10 0 10 0 | B USD 20 0 2 0"_s);

    // Branch codes the branch list lacks, each table in its own message.
    c.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU) VALUES (1,'01'),(2,NULL)"_s);
    // Only 77 may be reported: 01 is in the list, and an invoice without a code is left out. The
    // branch with a NULL code matters, because in SQL a NOT IN against a list holding NULL is
    // never true and would hide 77.
    c.exec(u"INSERT INTO FATURA (FATID,FATNO,SKODU,FIPTAL) VALUES (1,'A','01',0),(2,'B','77',0),"
           "(3,'C',NULL,0)"_s);
    QVERIFY(c.run(MainRoutine::CheckBranchCodes,
                  {ok(u"Cari İşlemlerde Mevcut; Lütfen Düzeltiniz\r77 "_s),
                   ok(u"Faturalarda Mevcut; Lütfen Düzeltiniz\r77 "_s)}));
}

void tst_ServiceRepairs::lastPurchase()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    if (kind == DbKind::File) {
        // On this kind the routine only shows a message and changes nothing, so the test ends
        // here.
        QVERIFY(c.run(MainRoutine::RepairStockLastPurchase,
                      {ok(u"Acess veri tabanı için bu işlem yapılmamaktadır!"_s)}));
        return;
    }
    // Item 2 has no purchase and must keep its price 4 and the invoice number 'ESKI'.
    c.exec(u"INSERT INTO STOK (STOKID,KODU,SALISFIYAT,SFATURANO) VALUES (1,'S1',0,NULL),"
           "(2,'S2',4,'ESKI')"_s);
    // Two purchases of item 1; the later one's two lines: the higher net price wins. The sale
    // is no purchase.
    c.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,SAAT,TURADI,CARIID) VALUES "
           "(1,'F1','2024-01-01','2024-01-01 10:00:00','ALIŞ',7),"
           "(2,'F2','2024-02-01','2024-02-01 09:00:00','ALIŞ',8),"
           "(3,'F3','2024-03-01','2024-03-01 09:00:00','SATIŞ',9)"_s);
    // The net prices of invoice 2 are 20 less 10 percent, which is 18, and 30 less 50 percent,
    // which is 15. The 50 of invoice 1 is higher but older, and the 99 belongs to a sale.
    c.exec(u"INSERT INTO FATISL (FATID,STOKID,BFIYAT,SATIRIND,SATIRIND2) VALUES "
           "(1,1,50,0,0),(2,1,20,10,0),(2,1,30,50,0),(3,1,99,0,0)"_s);
    QVERIFY(c.run(MainRoutine::RepairStockLastPurchase,
                  {yes(u"son alış fatura bilgileri"_s), ok(u"başarıyla düzenlendi"_s)}));
    // Item 1 takes all three values from invoice 2: supplier 8, net price 18 and number F2.
    QCOMPARE(c.rows(u"SELECT STOKID, SSATICI, SALISFIYAT, SFATURANO FROM STOK ORDER BY STOKID"_s),
             u"1 8 18 F2 | 2 - 4 ESKI"_s);
}

// Checks that what a program start does to the database can be done again without harm, and that
// the tables and the rounding function it makes can be used.
void tst_ServiceRepairs::starts()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // The start's patch of old rows, run twice alike.
    c.exec(
        u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,DURUM) VALUES (1,'GIRIS',NULL),(2,'GIRIS',1)"_s);
    // The step is looked up by its number and applied directly. If there were no step 255 the loop
    // would do nothing, and the comparison below would fail on the NULL that was left.
    for (const SchemaStep &step : SchemaRegistry::instance().steps())
        if (step.number == 255)
            for (int run = 0; run < 2; ++run)
                step.apply(c.sdm.DB);
    QCOMPARE(c.rows(u"SELECT DURUM FROM CEKBORDRO ORDER BY CEKBORDROID"_s), u"0 | 1"_s);
    // Two starts: the guards are written once the tables and the function are there, and
    // nothing is asked.
    for (int start = 0; start < 2; ++start) {
        // The empty list of replies is part of the check: run fails if the prompts are not as
        // queued.
        QVERIFY(c.run(MainRoutine::CreateRevenueMappingTables, {}));
        QVERIFY(c.run(MainRoutine::ApplySchemaPatches, {}));
        // Without this the settings might be answered from memory and not from what was stored.
        // The default passed to each GetSetting is the opposite of the expected value, so a
        // setting that was never written fails too.
        c.sdm.ClearSettingsCache();
        QCOMPARE(c.sdm.GetSetting(u"Genel"_s, u"Gelir Tablolari Olustur"_s, u"1"_s), u"0"_s);
        QCOMPARE(c.sdm.GetSetting(u"Guncelleme"_s, u"Yuvarlama Fonksiyonu Olusturuldu"_s, u"0"_s),
                 u"1"_s);
    }
    c.exec(u"INSERT INTO PANDEPTGG (PANTYPE,DEPT,GELIRGRUBU,ORAN) VALUES ('HB','ODA','KON',0.5)"_s);
    c.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID) VALUES ('ODA','KON',1)"_s);
    // Neither insert gives a key, so the 1 here and in DEPGGMUH shows that the tables number their
    // rows themselves.
    QCOMPARE(c.rows(u"SELECT PANDEPTGGID, ORAN FROM PANDEPTGG"_s), u"1 0.5"_s);
    QCOMPARE(c.rows(u"SELECT ID FROM DEPGGMUH"_s), u"1"_s);
    // 2.675 has no exact binary form and is stored slightly below its value, so plain rounding of
    // a double can give 2.67. Money must round the half up to 2.68 on both kinds.
    QCOMPARE(c.rows(u"SELECT "_s + c.sdm.Dialect().moneyRound(u"2.675"_s)), u"2.68"_s);
}

QTEST_MAIN(tst_ServiceRepairs)
#include "tst_servicerepairs.moc"
