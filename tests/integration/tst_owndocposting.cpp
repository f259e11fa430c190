// The posting of the system's own documents on both kinds: hand-computed voucher lines of every
// document kind, every refusal (leaving nothing of the refused document), a run over several
// dates, a document failing mid-run, the list of each kind and state, the summary counts, and
// the window on real keys and clicks: its questions at showing, the run, the hand marks behind
// their password.
#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

#include "AllSubsystems.h"
#include "MainModes.h"
#include "owndocs/OwnDocumentPosting.h"
#include "TFDM.h"
#include "owndocs/TFEntOMK.h"
#include "TestDb.h"
#include "UserInput.h"
#include "db/DbError.h"
#include "frame/PostingSteps.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace {

// The default date of the seeded documents. It is the first day that list() takes, so a document
// dated one day later is still listed, while one of 1 April falls just outside.
const QDate kDay(2024, 3, 1);

// Every account the postings use by default, and the documents' own ones.
const QStringList kChart{u"191.01.001"_s, u"191.01.008"_s, u"191.01.018"_s, u"191.01.026"_s,
                         u"391.01.001"_s, u"391.01.008"_s, u"391.01.018"_s, u"391.01.026"_s,
                         u"391.20"_s,     u"191.20"_s,     u"191.10"_s,     u"360.10.003"_s,
                         u"101.01.001"_s, u"103.01.001"_s, u"153.01"_s,     u"600.01"_s,
                         u"770.01"_s,     u"770.02"_s,     u"320.01"_s,     u"120.01"_s,
                         u"100.01"_s,     u"102.USD"_s,    u"320.02"_s};

// A company with the chart above, counterparties, stock groups and cards, branch "01".
struct Books
{
    // The order of these members matters: the references are bound in declaration order, sdm to
    // what co creates and db to the connection of sdm. Moving db above sdm would bind it through a
    // reference not yet set.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    SqlConnection &db;
    // HESAPID by account code, for the chart above. The parent account '320' is not in it, so the
    // tests that need that one write its id 90 themselves; asking the hash for it would give 0.
    QHash<QString, qint64> ids;

    // Fills the books in one transaction. The accounts go in first because counterparty() looks
    // its account up in HESAP and the stock groups take theirs from ids.
    explicit Books(DbKind kind) : co(kind), sdm(co.createSdm()), db(sdm.DB)
    {
        sdm.UserCode = u"S"_s;
        // A user with a branch of its own finds the window's branch picker locked;
        // branchPickerOnKeys() empties this again before it opens the window.
        sdm.UserBranchCode = u"01"_s;
        DbTransaction tx(db);
        qint64 id = 100;
        // The 23 codes get the ids 101 to 123 in the order of the chart, so they can't meet the
        // parent account's id 90.
        for (const QString &code : kChart) {
            ids.insert(code, ++id);
            // '102.USD' alone gets a currency. The movement cases rest on that difference: the
            // second side of a movement carries currency amounts on this account and none on a
            // lira account.
            db.exec(
                u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP,DOVTURU) VALUES (?,?,?,1,?)"_s,
                {id, code, u"H "_s + code, code == "102.USD"_L1 ? u"USD"_s : QString()});
        }
        // A parent account, not an end account.
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (90,'320','ANA',0)"_s);
        // Counterparties 1 to 4 and 6 stand on end accounts. Number 5 stands on the parent account
        // '320', which makes any document that names it a refused one.
        counterparty(1, u"320.01"_s, u"TEDARİKÇİ ANONİM ŞİRKETİ"_s);
        counterparty(2, u"120.01"_s, u"MÜŞTERİ LTD"_s);
        counterparty(3, u"100.01"_s, u"MERKEZ KASA"_s);
        counterparty(4, u"102.USD"_s, u"DÖVİZ BANKA"_s);
        counterparty(5, u"320"_s, u"ANA HESAPLI"_s);
        counterparty(6, u"320.02"_s, u"SERBEST MESLEK"_s);
        db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
        // Group G1 posts purchases and their returns to 153.01 and sales and their returns to
        // 600.01. G0 has neither account, so it is refused on all four kinds of invoice.
        db.exec(
            u"INSERT INTO STOKGRUP (KODU,ADI,MUHNHESAPID,MUHGHESAPID) VALUES ('G1','MAL',?,?)"_s,
            {ids[u"153.01"_s], ids[u"600.01"_s]});
        db.exec(
            u"INSERT INTO STOKGRUP (KODU,ADI,MUHNHESAPID,MUHGHESAPID) VALUES ('G0','EKSİK',0,0)"_s);
        // Cards 1 and 2 share a group so that their lines can be summed into one voucher line.
        // Card 3 leads to the group without accounts, card 4 to a group code that has no row in
        // STOKGRUP.
        stock(1, u"KALEM"_s, u"G1"_s);
        stock(2, u"SİLGİ"_s, u"G1"_s);
        stock(3, u"DEFTER"_s, u"G0"_s);
        stock(4, u"GRUPSUZ"_s, u"YOK"_s);
        tx.commit();
    }

    // The account is given by its code and stored by its id, so it must already be in HESAP when
    // this runs.
    void counterparty(qint64 id, const QString &account, const QString &title)
    {
        db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (?,?,?,?)"_s,
                {id, u"C"_s + QString::number(id), title,
                 db.scalar(u"SELECT HESAPID FROM HESAP WHERE KODU = ?"_s, {account})});
    }
    // The group code is stored as given, without a check against STOKGRUP; the card with a missing
    // group depends on that.
    void stock(qint64 id, const QString &name, const QString &group)
    {
        db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (?,?,?,?)"_s,
                {id, u"S"_s + QString::number(id), name, group});
    }
    // Dates go through the connection's own conversion, so that the same INSERT statements serve
    // both kinds of database.
    QVariant day(const QDate &d) const { return db.toStored(d, ColumnType::Date); }

    // An invoice head; its lines follow with line().
    void invoice(qint64 fatId, const QString &turAdi, qint64 cariId, double gtoplam, double kdv = 0,
                 const QDate &date = kDay, double rate = 0, int cancelled = 0,
                 const QString &branch = u"01"_s)
    {
        // The sign is 1 where goods come in and -1 where they go out. "ALIŞ" gives true == true,
        // so 1; "ALIŞ İADE" true == false, so -1; "SATIŞ İADE" false == false, so 1; "SATIŞ" and
        // "PERAKENDE" -1. Looking for "ADE" instead of the whole word matches both "İADE" and
        // "IADE".
        const int tur = turAdi.startsWith("AL"_L1) == !turAdi.contains("ADE"_L1) ? 1 : -1;
        // The total and the VAT are stored as given and not summed from the lines, so the caller
        // has to work them out to match the lines it adds. The invoice starts as not posted, DURUM
        // 0.
        db.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,ACIKLAMA,GTOPLAM,KDV,"
                "DOVIZKURU,FIPTAL,SKODU,DURUM) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)"_s,
                {fatId, u"F"_s + QString::number(fatId), day(date), turAdi, tur, cariId,
                 u"Açıklama"_s, gtoplam, kdv, rate, cancelled, branch});
    }
    // A line: price, VAT rate, the stock, its own account (0: none), the cost centre.
    void line(qint64 fatId, double price, double rate, qint64 stokId, qint64 account = 0,
              qint64 centre = 0)
    {
        // The quantity is 1, so the price is also the line's amount. Cases that need another
        // quantity or a line discount insert into FATISL themselves.
        db.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV,HESAPID,SRMMRKID) VALUES "
                "(?,?,1,?,?,?,?)"_s,
                {fatId, stokId, price, rate, account, centre});
    }
    // Writes a slip, its cheques and the rows that tie them together. The slip's own total stays
    // 0, so the amounts a test expects can come from the cheques alone.
    void cheque(qint64 slipId, const QString &tip, qint64 cariId, const QList<QStringList> &cheques,
                const QString &text = u"Bordro"_s)
    {
        db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,TOPLAM,ENO,ACIKLAMA,SKODU,"
                "DURUM,DOVIZTUTAR) VALUES (?,?,?,?,0,?,?,'01',0,0)"_s,
                {slipId, tip, day(kDay), cariId, u"B"_s + QString::number(slipId), text});
        // A cheque: its number, amount, kind, bank, owner.
        for (const QStringList &c : cheques) {
            // Numbers go on from the highest cheque of any slip, so a second slip in the same
            // books doesn't collide with the first. The tying row in CEKISL takes the same number.
            const qint64 id = db.scalar(u"SELECT COALESCE(MAX(CEKID),0)+1 FROM CEK"_s).toLongLong();
            // Number, amount and kind must be given. Bank and owner may be left off: value() gives
            // an empty string past the end of the list, where c[3] would fail.
            db.exec(
                u"INSERT INTO CEK (CEKID,CEKNO,TUTAR,TUR,BANKA,SAHIBI,VADE) VALUES (?,?,?,?,?,?,?)"_s,
                {id, c[0], c[1].toDouble(), c[2], c.value(3), c.value(4), day(QDate(2024, 4, 15))});
            db.exec(u"INSERT INTO CEKISL (CEKISLID,CEKID,CEKBORDROID) VALUES (?,?,?)"_s,
                    {id, id, slipId});
        }
    }
    // The amounts are those of the first counterparty; the posting puts them on the opposite side
    // for the second. With borc 0 and alacak 500, cariId is credited 500 and cariId2 debited 500.
    void movement(qint64 id, qint64 cariId, qint64 cariId2, double borc, double alacak,
                  double dBorc = 0, double dAlacak = 0, const QString &isltur = u"TAHSILAT"_s,
                  const QDate &date = kDay)
    {
        db.exec(u"INSERT INTO CARIISL (CARIISLID,CARIID,CARIID2,TARIH,VADE,ACIKLAMA,EVRAKNO,ISLTUR,"
                "BORC,ALACAK,DBORC,DALACAK,SKODU,DURUM) VALUES (?,?,?,?,?,'Tahsilat',?,?,?,?,?,?,"
                "'01',0)"_s,
                {id, cariId, cariId2, day(date), day(date.addDays(30)),
                 u"E"_s + QString::number(id), isltur, borc, alacak, dBorc, dAlacak});
    }
    // The fixed figures add up: the fee of 1000 and the VAT of 180 make 1180, which is the 980
    // received plus the 200 withheld. A change to one of them needs a change to another, and to
    // the expected lines.
    void receipt(qint64 id, qint64 cariId, qint64 expenseAccount)
    {
        db.exec(u"INSERT INTO SMMAKBUZ (SMMAKBUZID,BELGENO,TARIH,CARIID,BRUTUCRET,KDVTUTAR,"
                "STOPAJTUTAR,ALINANTOPLAM,MLYTHESAPID,SKODU,DURUM,KDVYUZDE) VALUES "
                "(?,'M1',?,?,1000,180,200,980,?,'01',0,18)"_s,
                {id, day(kDay), cariId, expenseAccount});
    }
    // Writes a setting of the posting's section and drops the cache, so that a value read earlier
    // in the test doesn't hide the new one. Call it before post(), which reads the accounts as it
    // starts.
    void set(const QString &key, const QString &value)
    {
        sdm.WriteConfigValue(OwnDocumentPosting::Section, key, value);
        sdm.ClearSettingsCache();
    }
    // Takes all that follows FROM, so a condition can come along with the table: "FATURA WHERE
    // DURUM = 1".
    int count(const QString &from) { return db.scalar(u"SELECT COUNT(*) FROM "_s + from).toInt(); }

    // The kind's list of not posted documents of branch 01 in March.
    QList<OwnDocumentRow> list(int kind, const QString &state = u"DURUM = 0 "_s,
                               const QString &branch = u"01"_s)
    {
        // Goes the way from condition to SQL to rows. The state is a piece of SQL that is joined
        // into the condition, and an empty branch lists the documents of all branches.
        OwnDocumentPosting p(db);
        const QString c = OwnDocumentPosting::ListCondition(kind, state, branch, QDate(2024, 3, 1),
                                                            QDate(2024, 3, 31), db.dialect());
        return p.ReadList(OwnDocumentPosting::ListSql(kind, c, db.dialect()));
    }
    // Posts the kind's list in one run with special code "A".
    int post(int kind)
    {
        // Each call makes a new poster, so the settings are read afresh and no voucher is carried
        // over from an earlier call. ReadAccounts() and StartRun() come before Run(), which gets
        // the rows and returns how many were posted.
        OwnDocumentPosting p(db);
        p.ReadAccounts();
        p.StartRun(kind, u"01"_s, u"A"_s);
        return p.Run(list(kind));
    }
    // A voucher's lines, sorted: the account, the side and amount, the currency amounts, the
    // cost centre ("153.01 B 600 M1", "120.01 B 3000 DB 100").
    QStringList lines(qint64 counter = 0)
    {
        // Without a counter the lines of all vouchers are returned, which is enough for tests that
        // make one voucher.
        QStringList result;
        QSqlQuery q =
            db.exec(u"SELECT KODU,BORC,ALACAK,DBORC,DALACAK,MASMERID FROM OMK_HESAPISL"_s +
                    (counter ? u" WHERE FISCOUNTER = "_s + QString::number(counter) : QString()));
        // Two decimals, with ".00" dropped: 600 stays "600", 237.6 becomes "237.60" and 137.781
        // becomes "137.78". Expected texts have to be written the same way.
        const auto amount = [](double v) { return QString::number(v, 'f', 2).remove(u".00"_s); };
        while (q.next()) {
            const double b = q.value(1).toDouble(), a = q.value(2).toDouble();
            QString l = q.value(0).toString() + QLatin1Char(' ');
            // A line counts as a credit when its debit is 0, so a line with neither amount would
            // show as "A 0" and fail the comparison instead of going unseen.
            l += b != 0 ? u"B "_s + amount(b) : u"A "_s + amount(a);
            if (q.value(3).toDouble() != 0)
                l += u" DB "_s + amount(q.value(3).toDouble());
            if (q.value(4).toDouble() != 0)
                l += u" DA "_s + amount(q.value(4).toDouble());
            // Cost centre 0 means none and is left out, which is why VAT and counterparty lines
            // are expected without an M part.
            if (q.value(5).toInt() != 0)
                l += u" M"_s + q.value(5).toString();
            result << l;
        }
        // The query sets no order, so the texts are sorted here and the tests sort their expected
        // lists too before comparing.
        result.sort();
        return result;
    }
    // The distinct line texts in the database's order. The two lines of a cheque share one text,
    // so a slip of two cheques gives two texts, not four.
    QStringList texts()
    {
        QStringList result;
        QSqlQuery q = db.exec(u"SELECT DISTINCT ACIKLAMA FROM OMK_HESAPISL ORDER BY ACIKLAMA"_s);
        while (q.next())
            result << q.value(0).toString();
        return result;
    }
};

// The documents of the hand-computed cases, by name.
void seed(Books &b, const QString &name)
{
    // Whole names are compared here, not their beginnings, so "purchase return" doesn't end up in
    // this case but goes on to the last one.
    if (name == "purchase"_L1 || name == "sale"_L1) {
        // Net 1,000.00 at 18 % (two lines of one group and centre, one on a second centre) and
        // 100.00 at 8 % on a line account of its own.
        const bool sale = name.startsWith("sale"_L1);
        // 1000 net with 180 VAT and 100 net with 8 VAT make 1288, of which 188 is VAT.
        b.invoice(1, sale ? u"SATIŞ"_s : u"ALIŞ"_s, sale ? 2 : 1, 1288, 188);
        // The first two lines differ in stock card but share group, rate and cost centre, so they
        // become one voucher line of 600. The third has another centre and stays apart as 400.
        b.line(1, 300, 18, 1, 0, 1);
        b.line(1, 300, 18, 2, 0, 1);
        b.line(1, 400, 18, 1, 0, 2);
        // The line's own account wins over the group's: 100 goes to 770.01 and not to 153.01 or
        // 600.01, on a purchase as on a sale.
        b.line(1, 100, 8, 1, b.ids[u"770.01"_s], 1);
    } else if (name == "purchase, no VAT at 26"_L1) {
        b.invoice(1, u"ALIŞ"_s, 1, 118, 18);
        b.line(1, 100, 18, 1);
        // 0.001 at 26 % gives a VAT of 0.00026, which is nothing in two decimals. The line still
        // names the rate, so the case shows that a rate without VAT to post doesn't ask for its
        // account.
        b.line(1, 0.001, 26, 2);
    } else if (name == "discounted sale"_L1) {
        // Lines after their own discounts 900.00 at 18 % (2 x 500 less 10 %) and 300.00 at 8 %
        // (400 less 100), then the head: less 10 % (120.00), less 10 % (108.00), plus 5 %
        // (48.60): each line times 0.8505, so 765.45 + 137.781 and 255.15 + 20.412.
        b.invoice(1, u"SATIŞ"_s, 2, 1178.79, 158.19);
        // Each step has both its amount and its percentage, and each percentage is taken from what
        // the step before left: 1200 to 1080, to 972, to 1020.60. Divided by 1200 that gives the
        // factor 0.8505.
        b.db.exec(u"UPDATE FATURA SET IND1=120,INDORAN1=10,IND2=108,INDORAN2=10,EK2=48.6,"
                  "EKORAN2=5 WHERE FATID=1"_s);
        // line() knows no discounts, so the rows are written directly. SATIRIND is a percentage, 2
        // x 500 less 10 % being 900, and SATIRINDT an amount, 400 less 100 being 300.
        b.db.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,SATIRIND,SATIRIND2,SATIRINDT,KDV,"
                  "HESAPID,SRMMRKID) VALUES (1,1,2,500,10,0,0,18,0,1),(1,2,1,400,0,0,100,8,0,2)"_s);
    } else if (name == "discounted purchase"_L1) {
        // 1,000.00 less 20 % (200.00), plus 10 % (80.00), plus 50 % (440.00): 1,320.00.
        b.invoice(1, u"ALIŞ"_s, 1, 1557.6, 237.6);
        // This case uses the third discount and the first and third extras, the sale above the
        // first two discounts and the second extra, so between them all six are tried.
        b.db.exec(u"UPDATE FATURA SET IND3=200,INDORAN3=20,EK1=80,EKORAN1=10,EK3=440,EKORAN3=50 "
                  "WHERE FATID=1"_s);
        b.line(1, 1000, 18, 1);
    } else if (name == "discounted retail sale"_L1) {
        // A price holding its VAT, half of it taken off at the head: 59.00 of which 9.00 VAT.
        b.invoice(1, u"PERAKENDE"_s, 2, 59, 9);
        b.db.exec(u"UPDATE FATURA SET IND1=59,INDORAN1=50 WHERE FATID=1"_s);
        // 118 less half is 59. Since the price holds its VAT, the net is 59 / 1.18 = 50 and the
        // VAT 9.
        b.line(1, 118, 18, 1);
    } else if (name == "currency sale"_L1) {
        // At a rate of 30 the 3000 are 100 in currency, which is expected on the counterparty's
        // line and not on the stock line. The kind is spelt with a plain S here, so that this
        // spelling is tried as well.
        b.invoice(1, u"SATIS"_s, 2, 3000, 0, kDay, 30);
        b.line(1, 3000, 0, 1);
    } else if (name.startsWith("purchase return"_L1) || name.startsWith("sales return"_L1)) {
        // The rows "sales return" and "purchase return" take the same 1000 net and 180 VAT and
        // differ in the kind and the counterparty, so their expected lines can be compared side by
        // side.
        const bool sale = name.startsWith("sales"_L1);
        b.invoice(1, sale ? u"SATIŞ İADE"_s : u"ALIŞ İADE"_s, sale ? 2 : 1, 1180, 180);
        b.line(1, 1000, 18, 1);
    }
}

} // namespace

// Each test builds its own Books for each data row, so no row depends on what another one left
// behind. Tests that differ by the kind of database alone take their rows from addEngineRows().
class tst_OwnDocPosting : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. The schema and the forms are registered here,
    // before any Books or window is made.
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void invoiceLines_data();
    void invoiceLines();
    void chequeLines_data();
    void chequeLines();
    void movementAndReceiptLines_data();
    void movementAndReceiptLines();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void runMakesOneVoucherPerDate_data() { TestDb::addEngineRows(); }
    void runMakesOneVoucherPerDate();
    void failureMidRunKeepsEarlierDocuments_data() { TestDb::addEngineRows(); }
    void failureMidRunKeepsEarlierDocuments();
    void failedWriteLeavesTheVoucherTotals_data() { TestDb::addEngineRows(); }
    void failedWriteLeavesTheVoucherTotals();
    void listsByKindStateAndBranch_data();
    void listsByKindStateAndBranch();
    void windowOnKeys_data() { TestDb::addEngineRows(); }
    void windowOnKeys();
    void branchPickerOnKeys_data() { TestDb::addEngineRows(); }
    void branchPickerOnKeys();
};

// Every case appears once for each kind of database, with the kind's name in front, and the tab
// number is the document kind passed to post().
void tst_OwnDocPosting::invoiceLines_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<int>("tab");
    // The part before "=" is used as the key letter for letter, including the double spaces in
    // some of them. Nothing after "=" stores an empty account.
    QTest::addColumn<QStringList>("settings"); // key=value of section "Entegrasyon"
    QTest::addColumn<QStringList>("expected");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " purchase") << k << "purchase" << 0 << QStringList{} << QStringList{u"153.01 B 600 M1"_s, u"153.01 B 400 M2"_s, u"770.01 B 100 M1"_s, u"191.01.018 B 180"_s, u"191.01.008 B 8"_s, u"320.01 A 1288"_s};
        // The same figures as the purchase with the sides turned round, so a mix-up of debit and
        // credit would show in one of the two.
        QTest::newRow(e + " sale per rate") << k << "sale" << 1 << QStringList{} << QStringList{u"600.01 A 600 M1"_s, u"600.01 A 400 M2"_s, u"770.01 A 100 M1"_s, u"391.01.018 A 180"_s, u"391.01.008 A 8"_s, u"120.01 B 1288"_s};
        // With one VAT account both rates go to the account of the 8 % rate: 180 + 8 = 188 on
        // 391.01.008.
        QTest::newRow(e + " sale on one VAT account") << k << "sale" << 1 << QStringList{u"Satis Faturasi Ent.Tek KDV hesabi kullan=1"_s} << QStringList{u"600.01 A 600 M1"_s, u"600.01 A 400 M2"_s, u"770.01 A 100 M1"_s, u"391.01.008 A 188"_s, u"120.01 B 1288"_s};
        QTest::newRow(e + " purchase, a rate of no VAT needs no account") << k << "purchase, no VAT at 26" << 0 << QStringList{u"Indirilecek  KDV Hesabi %26="_s} << QStringList{u"153.01 B 100"_s, u"191.01.018 B 18"_s, u"320.01 A 118"_s};
        // The rounded lines still add up: 765.45 + 255.15 + 137.78 + 20.41 = 1178.79, the amount
        // on the counterparty.
        QTest::newRow(e + " sale after line and head discounts and an extra") << k << "discounted sale" << 1 << QStringList{} << QStringList{u"600.01 A 765.45 M1"_s, u"600.01 A 255.15 M2"_s, u"391.01.018 A 137.78"_s, u"391.01.008 A 20.41"_s, u"120.01 B 1178.79"_s};
        QTest::newRow(e + " purchase after a head discount and two extras") << k << "discounted purchase" << 0 << QStringList{} << QStringList{u"153.01 B 1320"_s, u"191.01.018 B 237.60"_s, u"320.01 A 1557.60"_s};
        QTest::newRow(e + " retail sale after a head discount") << k << "discounted retail sale" << 1 << QStringList{} << QStringList{u"600.01 A 50"_s, u"391.01.018 A 9"_s, u"120.01 B 59"_s};
        QTest::newRow(e + " currency sale") << k << "currency sale" << 1 << QStringList{} << QStringList{u"600.01 A 3000"_s, u"120.01 B 3000 DB 100"_s};
        // The accounts of the rates the invoice doesn't use are emptied. The posting still has to
        // go through, as it needs the 18 % account alone.
        QTest::newRow(e + " purchase return, other rates' accounts empty") << k << "purchase return" << 7 << QStringList{u"Indirilecek  Iade KDV Hesabi %1="_s, u"Indirilecek  Iade KDV Hesabi %8="_s, u"Indirilecek  Iade KDV Hesabi %26="_s} << QStringList{u"153.01 A 1000"_s, u"391.20 A 180"_s, u"320.01 B 1180"_s};
        QTest::newRow(e + " sales return") << k << "sales return" << 8 << QStringList{} << QStringList{u"600.01 B 1000"_s, u"191.20 B 180"_s, u"120.01 A 1180"_s};
        // The invoice is at 18 %, yet the VAT is expected on 191.10, which is set for the 8 %
        // rate: the single account setting works on returns too.
        QTest::newRow(e + " sales return on one VAT account") << k << "sales return" << 8 << QStringList{u"Satis Faturasi Ent.Tek KDV hesabi kullan=1"_s, u"Hesaplanacak Iade KDV Hesabi %8=191.10"_s} << QStringList{u"600.01 B 1000"_s, u"191.10 B 180"_s, u"120.01 A 1180"_s};
        // clang-format on
    }
}

void tst_OwnDocPosting::invoiceLines()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, documents);
    QFETCH(int, tab);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, expected);
    Books b(kind);
    // Splits at the first "=" only: section(1) takes all the rest, so a value may be empty. The
    // settings have to be stored before post() reads the accounts.
    for (const QString &s : settings)
        b.set(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
    seed(b, documents);
    QCOMPARE(b.post(tab), 1);
    expected.sort();
    QCOMPARE(b.lines(), expected);
    // The head carries what its lines sum to, and the document its voucher.
    QSqlQuery q = b.db.exec(u"SELECT F.BORC, F.ALACAK, F.[COUNTER], I.MUHFC, I.DURUM, F.BELGENO "
                            "FROM FIS F, FATURA I"_s);
    // The query joins the two tables without a condition. That gives one row because the books
    // hold one voucher and one invoice; a second of either would make the row read here uncertain.
    QVERIFY(q.next());
    // The head's totals are compared with sums taken from the stored lines, not with the expected
    // texts, so a head that was updated differently from its lines is noticed.
    const double debit = b.db.scalar(u"SELECT SUM(BORC) FROM OMK_HESAPISL"_s).toDouble();
    QCOMPARE(q.value(0).toDouble(), debit);
    // An invoice's voucher balances.
    QCOMPARE(qRound64(q.value(0).toDouble() * 100), qRound64(q.value(1).toDouble() * 100));
    QCOMPARE(q.value(1).toDouble(),
             b.db.scalar(u"SELECT SUM(ALACAK) FROM OMK_HESAPISL"_s).toDouble());
    // The link goes from the document to the voucher: MUHFC holds the voucher's COUNTER, and DURUM
    // 1 marks the invoice as posted.
    QCOMPARE(q.value(3).toLongLong(), q.value(2).toLongLong());
    QCOMPARE(q.value(4).toInt(), 1);
    QCOMPARE(q.value(5).toString(), OwnDocumentPosting::Tag(tab));
    QVERIFY(b.co.promptsClean());
}

void tst_OwnDocPosting::chequeLines_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("slipText"); // "Cek Bordrosu Entegresyonunda Aciklama Alanini Kullan"
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("texts");
    // The entry slip is expected without a blank between "Ent." and the slip's text, the exit and
    // payment slips with one. The texts are compared letter by letter, so the difference has to
    // stay.
    const QStringList own{u"C1 nl. CekSenet Ent. Bordro"_s, u"C2 nl. CekSenet Ent. Bordro"_s};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " entry") << k << "GIRIS" << 2 << true << QStringList{u"101.01.001 B 500"_s, u"101.01.001 B 300"_s, u"320.01 A 500"_s, u"320.01 A 300"_s} << QStringList{u"C1 nl. CekSenet Ent.Bordro"_s, u"C2 nl. CekSenet Ent.Bordro"_s};
        // On an exit the cheque's kind picks the account: the own cheque of 500 is credited to
        // 103.01.001, the customer's cheque of 300 to 101.01.001.
        QTest::newRow(e + " exit, own and customer cheque") << k << "CIKIS" << 3 << true << QStringList{u"320.01 B 500"_s, u"320.01 B 300"_s, u"103.01.001 A 500"_s, u"101.01.001 A 300"_s} << own;
        // On a payment the kind makes no difference: both cheques are debited to 103.01.001.
        QTest::newRow(e + " payment") << k << "ODEME" << 4 << true << QStringList{u"103.01.001 B 500"_s, u"103.01.001 B 300"_s, u"320.01 A 500"_s, u"320.01 A 300"_s} << own;
        // Without the slip's text a line shows due date, cheque number, bank and owner. The bank
        // is expected cut to 15 letters and the owner to 18; the second cheque has neither, which
        // leaves the bare comma.
        QTest::newRow(e + " collection, due date and bank") << k << "TAHSI" << 5 << false << QStringList{u"320.01 B 500"_s, u"320.01 B 300"_s, u"101.01.001 A 500"_s, u"101.01.001 A 300"_s} << QStringList{u"15.04/C1 GARANTİ BANKASI,ALİ VELİ ÖZTÜRKMEN"_s, u"15.04/C2 ,"_s};
        // clang-format on
    }
}

void tst_OwnDocPosting::chequeLines()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, tip);
    QFETCH(int, tab);
    QFETCH(bool, slipText);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, texts);
    Books b(kind);
    // The setting is written in both cases, so neither depends on its default.
    b.set(u"Cek Bordrosu Entegresyonunda Aciklama Alanini Kullan"_s, slipText ? u"1"_s : u"0"_s);
    b.cheque(1, tip, 1,
             {{u"C1"_s, u"500"_s, u"KENDI CEKIMIZ"_s, u"GARANTİ BANKASI A.Ş."_s,
               u"ALİ VELİ ÖZTÜRKMENOĞLU"_s},
              {u"C2"_s, u"300"_s, u"MUSTERI CEKI"_s}});
    // A slip of the next kind on the same day is not in this kind's list.
    b.cheque(2, tip == "TAHSI"_L1 ? u"GIRIS"_s : u"TAHSI"_s, 1,
             {{u"C9"_s, u"999"_s, u"MUSTERI CEKI"_s}});
    QCOMPARE(b.post(tab), 1);
    expected.sort();
    QCOMPARE(b.lines(), expected);
    // The texts come sorted from the database, so the expected ones are listed with C1 before C2.
    QCOMPARE(b.texts(), texts);
    // Two cheques with two lines each: all four lines have to carry a due date.
    QCOMPARE(b.db.scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL WHERE VADE IS NOT NULL"_s).toInt(), 4);
}

// The built text holds the document's number, its id in brackets, the counterparty's title cut to
// 15 letters and the kind of movement, as in "E1 no(1) TEDARİKÇİ ANONİ ODEME".
void tst_OwnDocPosting::movementAndReceiptLines_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " collection into the cash box") << k << "collection" << QStringList{u"120.01 A 500"_s, u"100.01 B 500"_s} << "E1 no(1) MÜŞTERİ LTD TAHSILAT C.isl.Ent.";
        QTest::newRow(e + " payment from a currency account") << k << "currency payment" << QStringList{u"320.01 B 200 DB 10"_s, u"102.USD A 200 DA 10"_s} << "E1 no(1) TEDARİKÇİ ANONİ ODEME C.isl.Ent.";
        // The same payment with the sides exchanged. The second counterparty stands on a lira
        // account now, so its 200 are expected without the currency amount, where 102.USD had "DA
        // 10".
        QTest::newRow(e + " currency amounts stay off a lira account") << k << "lira payment" << QStringList{u"102.USD B 200 DB 10"_s, u"320.01 A 200"_s} << "E1 no(1) DÖVİZ BANKA ODEME C.isl.Ent.";
        QTest::newRow(e + " movement's own text") << k << "own text" << QStringList{u"120.01 A 500"_s, u"100.01 B 500"_s} << "Tahsilat no(E1) CariIslem Ent.";
        QTest::newRow(e + " receipt") << k << "receipt" << QStringList{u"770.02 B 1000"_s, u"191.10 B 180"_s, u"320.02 A 980"_s, u"360.10.003 A 200"_s} << "M1 no(1) SERBEST MESLEK Serbest Meslek Makbuzu.Ent";
        // The receipt's expense line is left out and the others are still posted, so debits of 180
        // stand against credits of 1180. That is why this test doesn't ask for a balanced voucher.
        QTest::newRow(e + " receipt without its expense account") << k << "receipt, no expense" << QStringList{u"191.10 B 180"_s, u"320.02 A 980"_s, u"360.10.003 A 200"_s} << "M1 no(1) SERBEST MESLEK Serbest Meslek Makbuzu.Ent";
        // clang-format on
    }
}

void tst_OwnDocPosting::movementAndReceiptLines()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    Books b(kind);
    int tab = OwnDocumentPosting::Movement;
    if (document == "collection"_L1) {
        b.movement(1, 2, 3, 0, 500);
    } else if (document == "own text"_L1) {
        b.set(u"Cari Entegrasyonunda Aciklama alani kullan"_s, u"1"_s);
        b.movement(1, 2, 3, 0, 500);
    } else if (document == "currency payment"_L1) {
        b.movement(1, 1, 4, 200, 0, 10, 0, u"ODEME"_s);
    } else if (document == "lira payment"_L1) {
        // The counterparties change places, so the currency account is the first side and the lira
        // account the second.
        b.movement(1, 4, 1, 200, 0, 10, 0, u"ODEME"_s);
    } else {
        tab = OwnDocumentPosting::Receipt;
        // 9999 is the id of no account in the books, which stands for a receipt whose expense
        // account isn't there.
        b.receipt(1, 6, document.contains("no expense"_L1) ? 9999 : b.ids[u"770.02"_s]);
    }
    // Movements written by invoices and cheque slips are posted with their documents.
    b.movement(7, 2, 3, 0, 999, 0, 0, u"FATURA"_s);
    // The extra movement of 999 would make the count 2 if movements of kind FATURA were listed.
    QCOMPARE(b.post(tab), 1);
    expected.sort();
    QCOMPARE(b.lines(), expected);
    QCOMPARE(b.texts(), QStringList{text});
}

// The messages are compared letter by letter, and they differ in small ways from kind to kind,
// such as "hesabi" and "hesabı" or "StokGrup" and "Stok Grup". Don't make them alike here without
// changing the posting.
void tst_OwnDocPosting::refusalsLeaveNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " counterparty on a parent account") << k << "parent account" << "Carinin muhasebedeki hesabi tanımlanmamış...Cari Unvan:ANA HESAPLI";
        QTest::newRow(e + " stock card deleted") << k << "no card" << "Faturadaki stoğun stok kartı silinmiş. Lütfen faturayı düzeltiniz...";
        QTest::newRow(e + " stock without group") << k << "no group" << "Stoğa ait stok grubu tanımlanmamış! Lütfen faturayı düzeltiniz... Stok Adı: GRUPSUZ";
        QTest::newRow(e + " line account not an end account") << k << "line account" << "Fatura satırındaki muhasebe hesabı tanımlanmamış! Stok Adı: KALEM";
        QTest::newRow(e + " purchase group account") << k << "group purchase" << "Stoğa ait grubun muhasebe stok hesabı tanımlanmamış! StokGrup Kodu:G0";
        QTest::newRow(e + " sale group account") << k << "group sale" << "Stoğa ait grubun muhasebe stok hesabi tanımlanmamış...StokGrup Kodu:G0";
        QTest::newRow(e + " purchase return group account") << k << "group purchase return" << "Stoğa ait grubun muhasebe stok hesabi tanımlanmamış...StokGrup Kodu:G0";
        QTest::newRow(e + " sales return group account") << k << "group sales return" << "Stoğa ait grubun muhasebe stok hesabı tanımlanmamış...Stok Grup Kodu:G0";
        QTest::newRow(e + " sales return VAT account") << k << "sales return vat" << "Hesaplanacak İade KDV Hesabı %18 Tanımlayınız!";
        QTest::newRow(e + " purchase return VAT account") << k << "purchase return vat" << "İndirilecek İade KDV Hesabı %18 Tanımlayınız!";
        QTest::newRow(e + " purchase VAT account") << k << "purchase vat" << "İndirilecek KDV hesabı %18 tanımlanmamış!";
        QTest::newRow(e + " portfolio account") << k << "portfolio" << "Portfoydeki Çekler hesabı tanımlanmamış ya da hatalı tanımlanmış!";
        QTest::newRow(e + " given cheques account") << k << "given" << "Verilen Çekler hesabı tanımlanmamış ya da hatalı tanımlanmış!";
        QTest::newRow(e + " second counterparty") << k << "second counterparty" << "Carinin muhasebedeki hesabi tanımlanmamış...Cari Unvan:ANA HESAPLI";
        QTest::newRow(e + " receipt VAT account") << k << "receipt vat" << "Serbest Meslek Makbuzu KDV hesabı tanımlanmamış ya da hatalı!";
        QTest::newRow(e + " receipt withholding account") << k << "receipt withholding" << "Serbest Meslek Makbuzu stopaj hesabı tanımlanmamış ya da hatalı!";
        // clang-format on
    }
}

void tst_OwnDocPosting::refusalsLeaveNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, document);
    QFETCH(QString, message);
    Books b(kind);
    int tab = OwnDocumentPosting::Purchase;
    // Builds an invoice on card 3, whose group has no accounts, and sets the tab with it. Kinds 0
    // and 7 are the purchase side and take counterparty 1, the others counterparty 2.
    const auto group = [&](int t, const QString &turAdi) {
        tab = t;
        b.invoice(1, turAdi, t == 0 || t == 7 ? 1 : 2, 118, 18);
        b.line(1, 100, 18, 3);
    };
    if (document == "parent account"_L1) {
        b.invoice(1, u"ALIŞ"_s, 5, 118, 18);
        b.line(1, 100, 18, 1);
    } else if (document == "no card"_L1 || document == "no group"_L1 ||
               document == "line account"_L1) {
        // The first line is in order and the second one is not, so the checks below also show that
        // nothing of an accepted line stays behind when a later line is refused.
        b.invoice(1, u"ALIŞ"_s, 1, 236, 36);
        b.line(1, 100, 18, 1);
        // Card 77 doesn't exist, card 4 names a missing group, and account 90 is the parent
        // account, which can't take postings.
        if (document == "no card"_L1)
            b.line(1, 100, 18, 77);
        else if (document == "no group"_L1)
            b.line(1, 100, 18, 4);
        else
            b.line(1, 100, 18, 1, 90);
    } else if (document == "group purchase"_L1) {
        group(0, u"ALIŞ"_s);
    } else if (document == "group sale"_L1) {
        group(1, u"SATIŞ"_s);
    } else if (document == "group purchase return"_L1) {
        group(7, u"ALIS IADE"_s);
    } else if (document == "group sales return"_L1) {
        group(8, u"SATIS IADE"_s);
    } else if (document.endsWith(" vat"_L1) && !document.startsWith("receipt"_L1)) {
        // "receipt vat" ends the same way and is kept out by the condition above; it is handled
        // with the receipts in the last branch.
        const bool purchase = document.startsWith("purchase"_L1);
        const bool returned = document.contains("return"_L1);
        tab = purchase ? (returned ? 7 : 0) : 8;
        // The account is spoiled for 18 %, the rate the line uses. '999.99' is a filled-in code
        // that no account has, so this tests more than an empty setting.
        b.set(purchase ? (returned ? OwnDocumentPosting::PurchaseReturnVatKey(18)
                                   : OwnDocumentPosting::PurchaseVatKey(18))
                       : OwnDocumentPosting::SaleReturnVatKey(18),
              u"999.99"_s);
        b.invoice(1, purchase ? (returned ? u"ALIŞ İADE"_s : u"ALIŞ"_s) : u"SATIŞ İADE"_s,
                  purchase ? 1 : 2, 118, 18);
        b.line(1, 100, 18, 1);
    } else if (document == "portfolio"_L1 || document == "given"_L1) {
        // The slip holds an own cheque alone, which would be credited to the account for given
        // cheques. A wrong portfolio account is still expected to refuse it, so both accounts are
        // checked whatever the cheques are.
        tab = OwnDocumentPosting::ChequeOut;
        b.set(document == "portfolio"_L1 ? u"Portfoydeki Cekler Hesabi"_s
                                         : u"Verilen Cekler Hesabi"_s,
              u"yok"_s);
        b.cheque(1, u"CIKIS"_s, 1, {{u"C1"_s, u"500"_s, u"KENDI CEKIMIZ"_s}});
    } else if (document == "second counterparty"_L1) {
        tab = OwnDocumentPosting::Movement;
        // The first counterparty is in order, so the refusal can come from the second one alone.
        b.movement(1, 2, 5, 0, 500);
    } else {
        tab = OwnDocumentPosting::Receipt;
        // Here the setting is emptied instead of filled with an unknown code; both count as
        // undefined.
        b.set(document.endsWith("vat"_L1) ? u"Serbest Meslek Makbuzu KDV Hesabi"_s
                                          : u"Serbest Meslek Makbuzu Stopaj Hesabi"_s,
              QString());
        b.receipt(1, 6, b.ids[u"770.02"_s]);
    }
    // post() has to throw. If it returns, QFAIL ends the test there, so the counts below are
    // reached after a refusal only.
    try {
        b.post(tab);
        QFAIL("posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Kayıt entegre edilemedi. Nedeni: "_s + message);
    }
    // The books start without vouchers, so 0 rows in FIS means that the head made for the refused
    // document is gone too, not just its lines.
    QCOMPARE(b.count(u"FIS"_s), 0);
    QCOMPARE(b.count(u"HESAPISL"_s), 0);
    QCOMPARE(b.count(OwnDocumentPosting::Table(tab) + u" WHERE DURUM = 1"_s), 0);
}

void tst_OwnDocPosting::runMakesOneVoucherPerDate()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    // An older voucher of another kind. The new numbers go on from it, 0004567 to 0004568 with the
    // zeros kept, and it has no BELGENO, which keeps it out of the query below.
    b.db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU) VALUES (7,?,'0004567','TAHSIL')"_s,
              {b.day(kDay)});
    const QDate second = kDay.addDays(1);
    b.invoice(1, u"ALIŞ"_s, 1, 118, 18);
    b.line(1, 100, 18, 1);
    // Spelt without the Turkish letter on purpose: both spellings belong to the purchase list.
    b.invoice(2, u"ALIS"_s, 1, 236, 36);
    b.line(2, 200, 18, 2);
    b.invoice(3, u"ALIŞ"_s, 1, 59, 9, second);
    b.line(3, 50, 18, 1);
    // Cancelled, of another branch, a sale: not in the run.
    b.invoice(4, u"ALIŞ"_s, 1, 1, 0, kDay, 0, 1);
    b.invoice(5, u"ALIŞ"_s, 1, 1, 0, kDay, 0, 0, u"02"_s);
    b.invoice(6, u"SATIŞ"_s, 2, 1, 0);
    // Three of the six invoices are posted, on two vouchers: 118 + 236 = 354 for 1 March and 59
    // for 2 March.
    QCOMPARE(b.post(OwnDocumentPosting::Purchase), 3);
    QSqlQuery q = b.db.exec(u"SELECT TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,BELGENO,OZELKOD,"
                            "SKODU,[COUNTER] FROM FIS WHERE BELGENO IS NOT NULL ORDER BY FISNO"_s);
    QStringList heads;
    QList<qint64> counters;
    while (q.next()) {
        QStringList h;
        h << SqlConnection::fromStored(q.value(0), ColumnType::Date).toDate().toString(u"dd.MM"_s);
        // Columns 1 to 8 are compared as text. The COUNTER in column 9 is kept apart, as its value
        // isn't known beforehand and is needed for the checks on the invoices.
        for (int i = 1; i < 9; ++i)
            h << q.value(i).toString();
        heads << h.join(QLatin1Char('|'));
        counters << q.value(9).toLongLong();
    }
    QCOMPARE(heads, QStringList({u"01.03|0004568|MAHSUP|Alış Faturaları Entegrasyonu|354|354|"
                                 "EntAlış|A|01"_s,
                                 u"02.03|0004569|MAHSUP|Alış Faturaları Entegrasyonu|59|59|"
                                 "EntAlış|A|01"_s}));
    QSqlQuery marks = b.db.exec(u"SELECT FATID, DURUM, MUHFC FROM FATURA ORDER BY FATID"_s);
    QList<QList<qint64>> got;
    while (marks.next())
        got << QList<qint64>{marks.value(0).toLongLong(), marks.value(1).toLongLong(),
                             marks.value(2).toLongLong()};
    // Invoices 1 and 2 share the first voucher and 3 has the second. The entries of counters exist
    // at this point because the comparison of heads above has passed.
    QCOMPARE(got, (QList<QList<qint64>>{{1, 1, counters[0]},
                                        {2, 1, counters[0]},
                                        {3, 1, counters[1]},
                                        {4, 0, 0},
                                        {5, 0, 0},
                                        {6, 0, 0}}));
    // The lines go under the document's id.
    QCOMPARE(
        b.count(u"HESAPISL WHERE KAYITID = 2 AND FISCOUNTER = "_s + QString::number(counters[0])),
        3);
}

void tst_OwnDocPosting::failureMidRunKeepsEarlierDocuments()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.invoice(1, u"ALIŞ"_s, 1, 118, 18);
    b.line(1, 100, 18, 1);
    // The second date's first invoice fails on its stock card: its head goes with it.
    b.invoice(2, u"ALIŞ"_s, 1, 118, 18, kDay.addDays(1));
    // Card 4 names a missing group, so this invoice is refused and the run stops with an
    // exception.
    b.line(2, 100, 18, 4);
    b.invoice(3, u"ALIŞ"_s, 1, 118, 18, kDay.addDays(1));
    b.line(3, 100, 18, 1);
    QVERIFY_THROWS_EXCEPTION(DbError, b.post(OwnDocumentPosting::Purchase));
    // What remains is the first date's voucher with its three lines: stock, VAT and counterparty.
    // The work done before the failure is kept and not taken back with it.
    QCOMPARE(b.count(u"FIS"_s), 1);
    QCOMPARE(b.count(u"HESAPISL"_s), 3);
    QCOMPARE(b.count(u"FATURA WHERE DURUM = 1"_s), 1);
    QCOMPARE(b.count(u"FATURA WHERE DURUM = 1 AND FATID = 1"_s), 1);
    // Mended, the rest posts on a voucher of its own date.
    b.db.exec(u"UPDATE FATISL SET STOKID = 1 WHERE FATID = 2"_s);
    // The list is read again and holds the invoices not yet marked, so invoice 1 isn't posted a
    // second time.
    QCOMPARE(b.post(OwnDocumentPosting::Purchase), 2);
    QCOMPARE(b.count(u"FIS"_s), 2);
    QCOMPARE(b.count(u"FATURA WHERE DURUM = 1"_s), 3);
}

// A document whose mark the database refuses, after its lines went in, leaves nothing in its
// voucher's totals either: the next document of the date lands on the same head, which then
// carries what its lines sum to.
void tst_OwnDocPosting::failedWriteLeavesTheVoucherTotals()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    // Totals of 118, 236 and 59, all on one date: each mix of them gives another sum, so the
    // head's total tells which invoices are in it.
    b.invoice(1, u"ALIŞ"_s, 1, 118, 18);
    b.line(1, 100, 18, 1);
    b.invoice(2, u"ALIŞ"_s, 1, 236, 36);
    b.line(2, 200, 18, 2);
    b.invoice(3, u"ALIŞ"_s, 1, 59, 9);
    b.line(3, 50, 18, 1);
    // The trigger stops the update of invoice 2 and lets the inserts pass, so the failure comes
    // when the invoice is marked and not when its lines are written. The two databases need
    // different trigger code for the same effect.
    if (kind == DbKind::File) {
        b.db.exec(u"CREATE TRIGGER REFUSE2 BEFORE UPDATE ON FATURA WHEN NEW.FATID = 2 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    } else {
        b.db.exec(u"CREATE FUNCTION refuse2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "RAISE EXCEPTION 'refused'; END $$"_s);
        b.db.exec(u"CREATE TRIGGER refuse2 BEFORE UPDATE ON fatura FOR EACH ROW WHEN "
                  "(NEW.fatid = 2) EXECUTE FUNCTION refuse2()"_s);
    }
    const QList<OwnDocumentRow> rows = b.list(OwnDocumentPosting::Purchase);
    QCOMPARE(rows.size(), 3);
    // One poster serves all three calls. The point of the test is what it remembers of the voucher
    // after a failed write, which a new poster for each document would not show.
    OwnDocumentPosting p(b.db);
    p.ReadAccounts();
    p.StartRun(OwnDocumentPosting::Purchase, u"01"_s, u"A"_s);
    // The rows are found by id because the list has no set order within one date and title. An id
    // that isn't listed gives an empty row.
    const auto row = [&](qint64 id) {
        for (const OwnDocumentRow &r : rows)
            if (r.kayitId == id)
                return r;
        return OwnDocumentRow();
    };
    // The call returns the COUNTER of the voucher it wrote to, which has to come back for the
    // third invoice.
    const qint64 counter = p.PostRecordToLedger(row(1));
    QVERIFY_THROWS_EXCEPTION(DbError, p.PostRecordToLedger(row(2)));
    QCOMPARE(p.PostRecordToLedger(row(3)), counter);
    QCOMPARE(b.count(u"FIS"_s), 1);
    QCOMPARE(b.count(u"HESAPISL WHERE KAYITID = 2"_s), 0);
    // 118 + 59 = 177. If the refused invoice had stayed in the remembered totals, the head would
    // show 413 while its lines sum to 177.
    QCOMPARE(b.db.scalar(u"SELECT BORC FROM FIS"_s).toDouble(), 177.0);
    QCOMPARE(b.db.scalar(u"SELECT ALACAK FROM FIS"_s).toDouble(), 177.0);
    QCOMPARE(b.db.scalar(u"SELECT SUM(BORC) FROM HESAPISL"_s).toDouble(), 177.0);
}

// The state is the piece of SQL that the window's choice stands for, and an empty branch means all
// of them.
void tst_OwnDocPosting::listsByKindStateAndBranch_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QList<qint64>>("ids");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " purchases not posted") << k << 0 << "DURUM = 0 " << "01" << QList<qint64>{1};
        QTest::newRow(e + " purchases posted") << k << 0 << "DURUM = 1 " << "01" << QList<qint64>{2};
        QTest::newRow(e + " purchases of every branch") << k << 0 << "DURUM IN (0,1) " << "" << QList<qint64>{1, 2, 3};
        QTest::newRow(e + " sales returns, the cancelled one left out") << k << 8 << "DURUM IN (0,1) " << "01" << QList<qint64>{5};
        QTest::newRow(e + " collections") << k << 5 << "DURUM = 0 " << "01" << QList<qint64>{12};
        // Movement 22 has NULL in DURUM and is still expected under "DURUM = 0", so a missing
        // state counts as not posted.
        QTest::newRow(e + " movements, those without a state too") << k << 6 << "DURUM = 0 " << "01" << QList<qint64>{21, 22};
        QTest::newRow(e + " receipts") << k << 9 << "DURUM = 0 " << "01" << QList<qint64>{31};
        // clang-format on
    }
}

void tst_OwnDocPosting::listsByKindStateAndBranch()
{
    QFETCH(DbKind, kind);
    QFETCH(int, tab);
    QFETCH(QString, state);
    QFETCH(QString, branch);
    QFETCH(QList<qint64>, ids);
    Books b(kind);
    b.invoice(1, u"ALIŞ"_s, 1, 10);
    b.invoice(2, u"ALIS"_s, 1, 10);
    // invoice() writes DURUM 0, so a posted one has to be made by an update.
    b.db.exec(u"UPDATE FATURA SET DURUM = 1 WHERE FATID = 2"_s);
    b.invoice(3, u"ALIŞ"_s, 1, 10, 0, kDay, 0, 0, u"02"_s);
    b.invoice(4, u"SATIŞ İADE"_s, 2, 10, 0, kDay, 0, 1);
    b.invoice(5, u"SATIS IADE"_s, 2, 10);
    // The day after the listed month. It is missing even from the row that takes every state and
    // branch.
    b.invoice(6, u"ALIŞ"_s, 1, 10, 0, QDate(2024, 4, 1));
    // Slips without cheques are enough here, as the list reads the slips themselves. Two kinds are
    // added so that the collection list has one to leave out.
    b.cheque(11, u"GIRIS"_s, 1, {});
    b.cheque(12, u"TAHSI"_s, 1, {});
    b.movement(21, 2, 3, 0, 10);
    b.movement(22, 2, 3, 10, 0);
    b.db.exec(u"UPDATE CARIISL SET DURUM = NULL WHERE CARIISLID = 22"_s);
    // A movement of kind CEK comes from a cheque slip and must not appear among the movements.
    b.movement(23, 2, 3, 0, 10, 0, 0, u"CEK"_s);
    b.receipt(31, 6, 0);
    QList<qint64> got;
    for (const OwnDocumentRow &r : b.list(tab, state, branch))
        got << r.kayitId;
    // Rows of one date and title come in no set order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, ids);
}

// One long pass through the window in which each step builds on the one before, so a new step in
// the middle has to leave the list, the tab and the marks as the next one expects.
void tst_OwnDocPosting::windowOnKeys()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    // One purchase VAT account is missing: asked for at showing, typed wrong once, then right.
    b.db.exec(u"UPDATE HESAP SET KODU = '191.01.0260' WHERE KODU = '191.01.026'"_s);
    // The setting holds a hash and not the password itself, so the right answer to the question is
    // "gizli" while the stored text is something else.
    b.sdm.WriteConfigValue(OwnDocumentPosting::Section, MarkPasswordGate::PasswordKey(),
                           PasswordHash::hash(u"gizli"_s));
    b.movement(1, 2, 3, 0, 500);
    b.movement(2, 2, 3, 0, 250, 0, 0, u"TAHSILAT"_s, kDay.addDays(1));
    // Prepared before the window exists, because it asks while it is being shown. The order is
    // fixed: a wrong account, "no" to going on without one, and the same question again with the
    // right account.
    b.co.reply(
        {uR"({"input":"191.01.999","expect":"İndirilecek KDV hesabı %26 i düzeltiniz"})"_s,
         uR"({"box":"no","expect":"İndirilecek KDV hesabı %26 tanımlanmadan devam edilsin mi?"})"_s,
         uR"({"input":"191.01.0260","expect":"İndirilecek KDV hesabı %26 i düzeltiniz"})"_s});
    // Has to be set before the window is made; with 3 it opens on the movements, as checked below.
    IntegrationKind = 3;
    TFEntOMK w;
    QVERIFY(UserInput::showActive(&w));
    QVERIFY2(b.co.promptsClean(), "the VAT account prompts");
    // The account typed in the prompt is stored as the setting, so the next run finds it.
    QCOMPARE(b.sdm.GetSetting(OwnDocumentPosting::Section, OwnDocumentPosting::PurchaseVatKey(26),
                              QString()),
             u"191.01.0260"_s);
    QCOMPARE(w.tcTur->currentIndex(), int(OwnDocumentPosting::Movement));
    // The user has a branch, so another one can't be picked.
    QVERIFY(!w.DBLSubeSec->isEnabled());
    // Only the movements of 1 March, in the window's dates.
    w.DTIlk->setDate(kDay);
    w.DTSon->setDate(kDay);
    UserInput::click(w.BtnKayitlariBul);
    QCOMPARE(w.tDBG->RecordCount(), 1);
    w.cbOzelKod->setFocus();
    // Tab leaves the field after typing, as a user would. The code has to arrive in the voucher's
    // OZELKOD, checked below.
    UserInput::type(&w, u"B{Tab}"_s);
    b.co.reply({uR"({"box":"yes","expect":"1 Adet Kayıt Entegre Edilecektir. Emin misiniz ? "})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s});
    UserInput::click(w.BtnPost);
    QVERIFY(b.co.promptsClean());
    QCOMPARE(b.lines(), (QStringList{u"100.01 B 500"_s, u"120.01 A 500"_s}));
    QCOMPARE(b.db.scalar(u"SELECT OZELKOD FROM FIS"_s).toString(), u"B"_s);
    // The posted movement drops out of the list of documents not yet posted without a new search.
    QCOMPARE(w.tDBG->RecordCount(), 0);

    // "Entegre Olanlar" by keys: posting is off there, removing the mark on.
    w.tcEntDurum->setFocus();
    // The key changes the state tab and the list is read again by itself: it holds the one posted
    // movement although no search was clicked.
    UserInput::key(&w, Qt::Key_Right);
    QCOMPARE(w.tcEntDurum->currentIndex(), 1);
    QCOMPARE(w.tDBG->RecordCount(), 1);
    QVERIFY(!w.BtnPost->isEnabled());
    QVERIFY(w.SBMuhasebeIsaretiniKaldir->isEnabled());
    // A wrong password does nothing; the right one removes the mark and leaves the voucher.
    b.co.reply({uR"({"input":"yanlis"})"_s});
    UserInput::click(w.SBMuhasebeIsaretiniKaldir);
    QCOMPARE(b.count(u"CARIISL WHERE DURUM = 1"_s), 1);
    b.co.reply(
        {uR"({"input":"gizli"})"_s,
         uR"({"box":"yes","expect":"1 Adet Seçili Kayıdın Muhasebe İşareti Kaldırılacaktır.Emin misiniz ? "})"_s,
         uR"({"box":"yes","expect":"Liste Hemen Yenilensin mi?"})"_s});
    UserInput::click(w.SBMuhasebeIsaretiniKaldir);
    QVERIFY(b.co.promptsClean());
    // Removing the mark also sets the link to the voucher back to 0. The voucher itself stays, so
    // the count of FIS is still 1.
    QCOMPARE(b.count(u"CARIISL WHERE CARIISLID = 1 AND DURUM = 0 AND MUHFC = 0"_s), 1);
    QCOMPARE(b.count(u"FIS"_s), 1);
    QCOMPARE(w.tDBG->RecordCount(), 0);

    // "Hepsi": the mark set by hand on the current row only, MUHFC untouched.
    w.tcEntDurum->setFocus();
    UserInput::key(&w, Qt::Key_Right);
    QCOMPARE(w.tcEntDurum->currentIndex(), 2);
    QVERIFY(w.SBMuhasebeIsaretiniKoy->isEnabled());
    // The last answer is "no", so the list isn't read again and the row stays the current one for
    // the next click.
    b.co.reply(
        {uR"({"input":"gizli"})"_s,
         uR"({"box":"yes","expect":"Seçili Kayıda Muhasebe İşareti Konulacaktır. Emin misiniz ? "})"_s,
         uR"({"box":"no","expect":"Liste Hemen Yenilensin mi?"})"_s});
    UserInput::click(w.SBMuhasebeIsaretiniKoy);
    QVERIFY(b.co.promptsClean());
    // A mark set by hand knows no voucher, so MUHFC stays 0. That tells it apart from a mark set
    // by a run.
    QCOMPARE(b.count(u"CARIISL WHERE DURUM = 1 AND MUHFC = 0"_s), 1);

    // An empty password setting matches nothing, not even an empty answer.
    b.sdm.WriteConfigValue(OwnDocumentPosting::Section, MarkPasswordGate::PasswordKey(), QString());
    // The password has been read in this window already. Without dropping the cache the old one
    // could still be used for the check.
    b.sdm.ClearSettingsCache();
    b.co.reply({uR"({"input":""})"_s});
    UserInput::click(w.SBMuhasebeIsaretiniKoy);
    QVERIFY(b.co.promptsClean());

    // The summary counts take every branch: the second movement is of another branch.
    b.db.exec(u"UPDATE CARIISL SET SKODU = '02' WHERE CARIISLID = 2"_s);
    w.DTOzetIlk->setDate(kDay);
    w.DTOzetSon->setDate(kDay.addDays(5));
    UserInput::click(w.sbOzetGoster);
    // Both movements fall between 1 and 6 March, one of them with a mark, so the text is "1/2"
    // even though they now belong to different branches.
    QCOMPARE(w.LCari->text(), u"1/2"_s);
    QCOMPARE(w.LAlis->text(), u"0/0"_s);
    UserInput::click(w.BitBtn2);

    // Without a branch the run is refused; the Delete key on the picker clears it.
    b.co.reply({uR"({"box":"ok","expect":"Şube seçilmeden entegrasyon yapılamaz!"})"_s});
    // The branch is cleared in the window's member directly; clearing it with the Delete key is
    // tried in branchPickerOnKeys().
    w.BranchCode.clear();
    w.tcEntDurum->setFocus();
    // Two steps to the left, from "Hepsi" back to the documents not yet posted, since posting is
    // switched off among the posted ones.
    UserInput::key(&w, Qt::Key_Left);
    UserInput::key(&w, Qt::Key_Left);
    UserInput::click(w.BtnPost);
    QVERIFY(b.co.promptsClean());
    QCOMPARE(b.count(u"FIS"_s), 1);
}

// A user without a branch picks one from the keyboard (the arrow opens the list, Return
// takes the item), posts its documents on a voucher of that branch, and Delete clears the
// pick again, so that the next run is refused.
void tst_OwnDocPosting::branchPickerOnKeys()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    // Must come before the window is made, which decides by the user's branch whether the picker
    // is open.
    b.sdm.UserBranchCode.clear();
    b.db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'02','ŞUBE')"_s);
    b.movement(1, 2, 3, 0, 500);
    b.movement(2, 2, 3, 0, 250);
    // movement() writes branch '01', so the second one is moved to '02' by an update. Each branch
    // then has one movement to post.
    b.db.exec(u"UPDATE CARIISL SET SKODU = '02' WHERE CARIISLID = 2"_s);
    IntegrationKind = 3;
    TFEntOMK w;
    QVERIFY(UserInput::showActive(&w));
    QVERIFY(b.co.promptsClean());
    QVERIFY(w.DBLSubeSec->isEnabled());
    // Nothing is picked to begin with; the first branch isn't taken on the user's behalf.
    QCOMPARE(w.DBLSubeSec->currentIndex(), -1);
    w.DTIlk->setDate(kDay);
    w.DTSon->setDate(kDay);

    w.DBLSubeSec->setFocus();
    UserInput::type(&w, u"{Down}"_s);
    // The list opens through the event loop, so the test waits for it. Keys sent earlier could
    // miss the list.
    QTRY_VERIFY(w.DBLSubeSec->view()->isVisible());
    // Home goes to the first entry whatever was current, and Down from there to the second, '02'.
    UserInput::key(w.DBLSubeSec->view(), Qt::Key_Home);
    UserInput::key(w.DBLSubeSec->view(), Qt::Key_Down);
    UserInput::key(w.DBLSubeSec->view(), Qt::Key_Return);
    UserInput::settle();
    QCOMPARE(w.BranchCode, u"02"_s);
    // Picking the branch reads the list again, which now holds movement 2 alone.
    QCOMPARE(w.tDBG->RecordCount(), 1);
    b.co.reply({uR"({"box":"yes","expect":"1 Adet Kayıt Entegre Edilecektir. Emin misiniz ? "})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s});
    UserInput::click(w.BtnPost);
    QVERIFY(b.co.promptsClean());
    QCOMPARE(b.db.scalar(u"SELECT SKODU FROM FIS"_s).toString(), u"02"_s);
    // One movement is marked in all, and the next check shows that it is the one of the picked
    // branch.
    QCOMPARE(b.count(u"CARIISL WHERE DURUM = 1"_s), 1);
    QCOMPARE(b.count(u"CARIISL WHERE DURUM = 1 AND CARIISLID = 2"_s), 1);

    // Delete on the picker: no branch, every branch's documents listed, the run refused.
    w.DBLSubeSec->setFocus();
    UserInput::key(&w, Qt::Key_Delete);
    QCOMPARE(w.BranchCode, QString());
    QCOMPARE(w.DBLSubeSec->currentIndex(), -1);
    // The list covers all branches again, but movement 2 is posted by now, so movement 1 is the
    // one left.
    QCOMPARE(w.tDBG->RecordCount(), 1);
    b.co.reply({uR"({"box":"ok","expect":"Şube seçilmeden entegrasyon yapılamaz!"})"_s});
    UserInput::click(w.BtnPost);
    QVERIFY(b.co.promptsClean());
    // The refusal writes nothing: the voucher of branch '02' is still the only one.
    QCOMPARE(b.count(u"FIS"_s), 1);
}

// Makes the main function with the application object that the windows need. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(tst_OwnDocPosting)
#include "tst_owndocposting.moc"
