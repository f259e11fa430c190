// The agency invoices posted by revenue group on every pair of company and hotel database
// kinds: one voucher for the selected invoices with its dated number, a receivable, VAT per
// rate and revenue per group on the branch's mapped account, the marks; the refusals that
// leave nothing; the window's run from its tab with the question and the posted list.
#include <cmath>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

#include "agency/AgencyRevenueGroupPosting.h"
#include "AllSubsystems.h"
#include "NightDay.h"
#include "frame/IntegrationVoucherNumbers.h"
#include "agency/TFAcentaFatEntGG.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "db/Schema.h"
#include "data/TSarvonaDB.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

// The dated voucher numbers below are built on this day: 0303 followed by a three-digit running
// number. Moving the date means changing the stored 0303001 to 0303004 and the expected 0303005
// with it.
const QDate kMarch3(2024, 3, 3);

// One invoice line as FATISL stores it. The price is already net of the discount, so the amount
// before discount is price * quantity / (1 - discount / 100), and a discount of 100 has no valid
// result.
struct AgencyLine
{
    double price, quantity, discount;
    // A whole percentage. The chart's VAT accounts end in it, 8 in 391.01.008 and 18 in
    // 391.01.018.
    int vatRate;
    QString group;
};

// The fixture: the chart, a counterparty on 120.01, the branch's mapping (groups 10 and 20
// on one account, 30 on another; branch 02 maps group 10 elsewhere) and the hotel's groups.
struct AgencyDay
{
    Night n;
    // Counts up from 1 in each fixture, so the first invoice is FATID 1 with number F1.
    int nextId = 0;

    AgencyDay(DbKind company, DbKind hotel) : n(company, hotel)
    {
        // The order matters. The rows below refer to these accounts by id, counted from 101 in
        // list order: 101 is 120.01, 104 is 600.10, 105 is 600.20 and 106 is 600.99.
        n.accounts(
            {u"120.01"_s, u"391.01.008"_s, u"391.01.018"_s, u"600.10"_s, u"600.20"_s, u"600.99"_s});
        SqlConnection &db = n.sdm.DB;
        db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (7,'AC1','TUR AS',"
                "101)"_s);
        // Account 104 carries cost centre 3 and account 105 none, which the tests read back as M3
        // and M0. If the branch were ignored, group 10 could land on 600.99, an account no
        // expected line names.
        db.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID,MASMERID,SKODU) VALUES "
                "('01','10',104,3,'01'),('01','20',104,3,'01'),('01','30',105,0,'01'),"
                "('01','10',106,0,'02')"_s);
        // Group 40 is left out here and in the mapping above, and the "unmapped group" refusal
        // relies on that.
        for (const char *g : {"10", "20", "30"})
            n.hotel.revenueGroup(QLatin1String(g), 8, QVariant());
        n.sdm.WriteConfigValue(u"Fis"_s, u"Fisno YENI formatda olsun"_s, u"1"_s);
    }

    // An invoice whose grand total is the sum of its lines' net and VAT as the test reckons
    // them; returns its FATID.
    qint64 invoice(const QDate &date, const QString &kind, const QList<AgencyLine> &lines,
                   double *total = nullptr)
    {
        const qint64 id = ++nextId;
        double sum = 0;
        for (const AgencyLine &l : lines) {
            // Takes the discount back out of the price: 90 at 10 % gives 90 / 0.9 = 100.
            const double net = l.price * l.quantity / (1 - l.discount / 100);
            // Net and VAT are rounded to the cent separately, line by line. For 3 x 33.33 at 18 %
            // the net is 99.99 and the VAT round(1799.82) / 100 = 18.00, so the line adds 117.99.
            sum += std::round(net * 100) / 100 + std::round(net * l.vatRate) / 100;
            n.sdm.DB.exec(u"INSERT INTO FATISL (FATID,BFIYAT,ADET,SATIRIND,KDV,DEPT,GELIRGRUP) "
                          "VALUES (?,?,?,?,?,'01',?)"_s,
                          {id, l.price, l.quantity, l.discount, l.vatRate, l.group});
        }
        // Every invoice belongs to counterparty 7 and has no special code, which is why the
        // expected descriptions show an empty place where that code would stand.
        n.sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,ACIKLAMA,CARIID,GTOPLAM,"
                      "DOVIZKURU,OZELKOD1) VALUES (?,?,?,?,?,7,?,1,NULL)"_s,
                      {id, u"F%1"_s.arg(id), n.sdm.DB.toStored(date, ColumnType::Date), kind,
                       u"KONAKLAMA "_s + kind, sum});
        if (total)
            *total = sum;
        return id;
    }

    // Posts the given invoices as one voucher and returns its COUNTER. The context and the posting
    // object are built anew on each call and the settings loaded before Post, so whatever a test
    // changed in the database beforehand is in place by then.
    qint64 post(const QList<qint64> &ids)
    {
        const PostingContext c =
            PostingContext::ForSection(AgencyRevenueGroupPosting::SectionName, &FDMEnt->DBEnt);
        AgencyRevenueGroupPosting p(c, &FDMEnt->DBEnt);
        p.LoadSettings();
        return p.Post(ids);
    }

    // The voucher's lines sorted: account, side and amount, cost centre, source invoice.
    QStringList lines(qint64 counter)
    {
        QStringList out;
        QSqlQuery q =
            n.sdm.DB.exec(u"SELECT KODU,BORC,ALACAK,MASMERID,KAYITID,OZELKOD FROM OMK_HESAPISL "
                          "WHERE FISCOUNTER = ?"_s,
                          {counter});
        // A line with a debit reads B, otherwise A with its credit. A missing cost centre or
        // source invoice reads as 0, so M0 covers both null and zero.
        while (q.next()) {
            const double b = q.value(1).toDouble(), a = q.value(2).toDouble();
            out << u"%1 %2 %3 M%4 F%5 %6"_s.arg(q.value(0).toString(), b ? u"B"_s : u"A"_s)
                       .arg(b ? b : a, 0, 'f', 2)
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt())
                       .arg(q.value(5).toString());
        }
        // The query sets no order, so the texts are sorted here and the expected list is sorted
        // the same way before the two are compared.
        out.sort();
        return out;
    }
};

// Compares money as text with two decimals, so tiny differences between sums of doubles do not
// fail a test.
QString amount(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

class tst_AgencyGroupPosting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanyForms();
        installIntegrationVoucherNumbering();
    }
    // Qt Test does not run slots ending in _data as tests, so this one can stand among them and be
    // shared by the data functions that need only the pairs.
    void pairs_data();
    void oneVoucherForTheSelection();
    void oneVoucherForTheSelection_data() { pairs_data(); }
    void longestTextsCutToTheColumn_data() { pairs_data(); }
    void longestTextsCutToTheColumn();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void windowPostsTheSelectedTab_data() { pairs_data(); }
    void windowPostsTheSelectedTab();
};

void tst_AgencyGroupPosting::pairs_data()
{
    // The columns must exist before pairRow adds a row.
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

void tst_AgencyGroupPosting::oneVoucherForTheSelection()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    AgencyDay d(company, hotel);
    SqlConnection &db = d.n.sdm.DB;
    // The day's first four dated numbers stand (of other kinds and branches too).
    for (int i = 1; i <= 4; ++i)
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,?,?)"_s,
                {i, db.toStored(kMarch3, ColumnType::Date), u"030300%1"_s.arg(i),
                 i % 2 ? u"MAHSUP"_s : u"TAHSIL"_s, i % 2 ? u"01"_s : u"02"_s});
    double first = 0, second = 0;
    // Groups 10 and 20 on one account stay two lines: their names differ. The 10 % line of
    // 90 counts 100. A group at a rate that comes to nothing gives no line.
    const qint64 a = d.invoice(kMarch3, u"ACENTA"_s,
                               {{100, 2, 0, 8, u"10"_s},
                                {90, 1, 10, 8, u"20"_s},
                                {50, 1, 0, 18, u"30"_s},
                                {0, 1, 0, 18, u"20"_s}},
                               &first);
    const qint64 b =
        d.invoice(kMarch3.addDays(-2), u"MISAFIR"_s, {{33.33, 3, 0, 18, u"30"_s}}, &second);
    // Never passed to post, so it must keep its empty marks at the end of the test.
    const qint64 untouched = d.invoice(kMarch3, u"ACENTA"_s, {{10, 1, 0, 8, u"10"_s}});
    const qint64 counter = d.post({a, b});

    QSqlQuery head = db.exec(u"SELECT TARIH,FISNO,OZELKOD,ACIKLAMA,BORC,ALACAK,FISTURU,SKODU "
                             "FROM FIS WHERE [COUNTER] = ?"_s,
                             {counter});
    QVERIFY(head.next());
    // The selected invoices are dated 3 and 1 March; the voucher carries 3 March, and its number
    // begins with the same day.
    QCOMPARE(SqlConnection::fromStored(head.value(0), ColumnType::Date).toDate(), kMarch3);
    QCOMPARE(head.value(1).toString(), u"0303005"_s);
    QCOMPARE(head.value(2).toString(), u"01AcFatEntG"_s);
    QCOMPARE(head.value(3).toString(), u"Acenta Faturaları Entegrasyonu"_s);
    // The first invoice comes to 216 + 108 + 59 = 383.00 and the second to 117.99, so debit and
    // credit both stand at 500.99.
    QCOMPARE(amount(head.value(4).toDouble()), amount(first + second));
    QCOMPARE(amount(head.value(5).toDouble()), amount(first + second));
    QCOMPARE(head.value(6).toString(), u"MAHSUP"_s);
    QCOMPARE(head.value(7).toString(), u"01"_s);

    const double net2 = std::round(33.33 * 3 * 100) / 100;
    const QString fa = QString::number(a), fb = QString::number(b);
    // The first invoice balances as 383.00 = 24.00 + 9.00 + 200 + 100 + 50. VAT is gathered per
    // rate, so the 16.00 and 8.00 of the two 8 % lines make one line, while revenue stays apart by
    // group. Each invoice keeps its own receivable and VAT lines.
    QStringList expected{
        u"120.01 B %1 M0 F%2 F"_s.arg(amount(first), fa),
        u"391.01.008 A %1 M0 F%2 F"_s.arg(amount(200 * 0.08 + 100 * 0.08), fa),
        u"391.01.018 A %1 M0 F%2 F"_s.arg(amount(50 * 0.18), fa),
        u"600.10 A %1 M3 F%2 F"_s.arg(amount(200), fa),
        u"600.10 A %1 M3 F%2 F"_s.arg(amount(100), fa),
        u"600.20 A %1 M0 F%2 F"_s.arg(amount(50), fa),
        u"120.01 B %1 M0 F%2 F"_s.arg(amount(second), fb),
        u"391.01.018 A %1 M0 F%2 F"_s.arg(amount(std::round(net2 * 18) / 100), fb),
        u"600.20 A %1 M0 F%2 F"_s.arg(amount(net2), fb),
    };
    expected.sort();
    QCOMPARE(d.lines(counter), expected);
    // The descriptions name the invoice; a missing special code leaves the rest standing.
    QCOMPARE(db.scalar(u"SELECT ACIKLAMA FROM OMK_HESAPISL WHERE FISCOUNTER = ? AND BORC > 0 "
                       "AND KAYITID = ?"_s,
                       {counter, a})
                 .toString(),
             u"F%1 NL.ACENTA TUR AS- FATURA ENT"_s.arg(a));
    // Exactly one line for group 20: its zero-priced 18 % line would otherwise add a second with
    // the same text. The doubled dash is the place of the missing special code.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL WHERE FISCOUNTER = ? AND ACIKLAMA = "
                       "?"_s,
                       {counter, u"F%1 NL.KONAKLAMA ACENTA--GRUP 20"_s.arg(a)})
                 .toInt(),
             1);
    // Nulls are turned into "-" and 0 so that an invoice never marked reads "- 0 0" instead of
    // leaving gaps.
    QSqlQuery marks = db.exec(
        u"SELECT FATID,COALESCE(MUHASEBE,'-'),COALESCE(MUHFC,0),COALESCE(DURUM,0) FROM FATURA "
        "ORDER BY FATID"_s);
    QStringList marked;
    while (marks.next())
        marked << u"%1 %2 %3 %4"_s.arg(marks.value(0).toString(), marks.value(1).toString(),
                                       marks.value(2).toString(), marks.value(3).toString());
    const QString c = QString::number(counter);
    QCOMPARE(marked, QStringList({fa + u" M "_s + c + u" 1"_s, fb + u" M "_s + c + u" 1"_s,
                                  QString::number(untouched) + u" - 0 0"_s}));
    QVERIFY(d.n.co.promptsClean());
}

// Every text of an invoice as long as its column allows (the counterparty's name, the kind,
// the description, the special code, the revenue group's name in the hotel's 40): each line
// takes its composed text cut to the line's column.
void tst_AgencyGroupPosting::longestTextsCutToTheColumn()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    AgencyDay d(company, hotel);
    const qint64 id = d.invoice(kMarch3, u"SATIS"_s, {{100, 1, 0, 8, u"10"_s}});
    // Takes the width from the schema, so the texts still fill their columns when one is resized.
    // The table and column must exist there, as the pointers are used unchecked. Each field gets
    // its own letter, so a swapped field shows in the comparison.
    const auto full = [](const char *table, const char *column, QChar letter) {
        const int width = SchemaRegistry::instance()
                              .table(QLatin1String(table))
                              ->column(QLatin1String(column))
                              ->size;
        return QString(width, letter);
    };
    const QString number = full("FATURA", "FATNO", u'N'), kind = full("FATURA", "TURADI", u'T'),
                  description = full("FATURA", "ACIKLAMA", u'Ç'),
                  special = full("FATURA", "OZELKOD1", u'Ö'),
                  party = full("OMK_CARI", "UNVANI", u'Ş');
    const QString group = QString(40, u'Ğ');
    // The invoice was stored with short texts first; only the texts are replaced here, so its id
    // and amounts stay as they were.
    d.n.sdm.DB.exec(u"UPDATE FATURA SET FATNO = ?, TURADI = ?, ACIKLAMA = ?, OZELKOD1 = ?"_s,
                    {number, kind, description, special});
    d.n.sdm.DB.exec(u"UPDATE OMK_CARI SET UNVANI = ? WHERE CARIID = 7"_s, {party});
    d.n.hotel.db().exec(u"UPDATE GELIRGRUP SET ADI = ? WHERE KODU = '10'"_s, {group});
    const qint64 counter = d.post({id});
    QStringList texts;
    // Ordered by line counter, because the expected texts follow the order of writing: receivable,
    // VAT, revenue.
    for (QSqlQuery q = d.n.sdm.DB.exec(
             u"SELECT ACIKLAMA FROM HESAPISL WHERE FISCOUNTER = ? ORDER BY [COUNTER]"_s, {counter});
         q.next();)
        texts << q.value(0).toString();
    const QString head = number + u" NL."_s + kind;
    // The revenue text takes only 25 characters of the description and 20 of the group name before
    // the whole is cut. The other two take their parts in full.
    const QStringList composed{head + u" "_s + party + u"-"_s + special + u" FATURA ENT"_s,
                               head + u"-"_s + special + u" FATURA ENT"_s,
                               number + u" NL."_s + description.left(25) + u"-"_s + special +
                                   u"-"_s + group.left(20)};
    QStringList expected;
    for (const QString &t : composed) {
        // Makes sure each text really is too long; one of 50 characters or fewer would pass
        // without testing the cut.
        QVERIFY(t.size() > 50);
        // Counted in characters. Several of the letters take two bytes in UTF-8, so a cut by bytes
        // would come out shorter and fail.
        expected << t.left(50);
    }
    QCOMPARE(texts, expected);
    QCOMPARE(d.n.sdm.DB.scalar(u"SELECT MUHASEBE FROM FATURA WHERE FATID = ?"_s, {id}).toString(),
             u"M"_s);
}

void tst_AgencyGroupPosting::refusalsLeaveNothing_data()
{
    addPairColumns();
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // The first text names the row and also picks the fault in the test body, so both places must
    // use the same spelling. The second is the beginning of the expected message.
    const char *faults[][2] = {
        {"5 % line", "%5 KDV Oranının Muhasebe Hesabı Tanımlı Değil.Kontrol Ediniz.."},
        {"unmapped group",
         "Hesap ID Tanımsız Hesaplar Var. \r Gelir Grup Muhasebe Tanımlarınızı Kontrol Ediniz..."},
        {"no VAT account", "KDV Hesabı (%18) Hesap Planında Tanımlı Değil.Kontrol Ediniz.."},
    };
    for (const auto &[company, hotel] : pairs())
        for (const auto &f : faults)
            pairRow(f[0], company, hotel) << QString::fromLatin1(f[0]) << QString::fromUtf8(f[1]);
}

void tst_AgencyGroupPosting::refusalsLeaveNothing()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    AgencyDay d(company, hotel);
    SqlConnection &db = d.n.sdm.DB;
    // This line alone can be posted; each case spoils one thing around it.
    QList<AgencyLine> lines{{100, 1, 0, 8, u"10"_s}};
    // The chart has no VAT account for 5 %.
    if (fault == "5 % line"_L1)
        lines << AgencyLine{40, 1, 0, 5, u"10"_s};
    if (fault == "unmapped group"_L1)
        lines << AgencyLine{40, 1, 0, 8, u"40"_s};
    // The invoice has no 18 % line, yet the posting must still refuse: the missing account counts
    // even when the selection does not use its rate.
    if (fault == "no VAT account"_L1)
        db.exec(u"DELETE FROM HESAP WHERE KODU = '391.01.018'"_s);
    const qint64 id = d.invoice(kMarch3, u"ACENTA"_s, lines);
    try {
        d.post({id});
        QFAIL("posted");
    } catch (const DbError &e) {
        // Only the beginning is compared, so the message may go on with details.
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    // The refusal must leave no head, no lines and no mark on the invoice.
    QCOMPARE(d.n.count(u"FIS"_s), 0);
    QCOMPARE(d.n.count(u"HESAPISL"_s), 0);
    QCOMPARE(d.n.count(u"FATURA WHERE MUHASEBE IS NOT NULL OR DURUM = 1"_s), 0);
}

void tst_AgencyGroupPosting::windowPostsTheSelectedTab()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    AgencyDay d(company, hotel);
    double total = 0;
    d.invoice(kMarch3, u"MISAFIR"_s, {{10, 1, 0, 8, u"10"_s}});
    const qint64 a = d.invoice(kMarch3, u"ACENTA"_s, {{118, 1, 0, 18, u"30"_s}}, &total);
    auto *form = new TFAcentaFatEntGG;
    form->CMuhfisiGoster->setChecked(false);
    form->show();
    // Lets the events queued by show() run before the list is read.
    QCoreApplication::processEvents();
    // The unposted agency invoices are listed first; the guest's is not among them.
    TDDSet &list = *form->ListDataSet();
    QCOMPARE(list.RecordCount(), 1);
    QCOMPARE(list.FieldByName(u"FATID"_s).AsInteger(), a);
    // "No" posts nothing; "yes" posts and the list empties.
    d.n.co.reply(
        {uR"({"box":"no","expect":"1 Adet Kayıt Entegre Edilecektir. Emin misiniz ? "})"_s});
    form->BtnPost->click();
    QCOMPARE(d.n.count(u"FIS"_s), 0);
    // Two replies in the order the boxes appear: the question, then the closing message.
    d.n.co.reply(
        {uR"({"box":"yes","expect":"1 Adet Kayıt Entegre Edilecektir. Emin misiniz ? "})"_s,
         uR"({"box":"ok","expect":"Acenta Faturaları Entegrasyonu Başarıyla Tamamlandı."})"_s});
    form->BtnPost->click();
    QString why;
    QVERIFY2(d.n.co.promptsClean(&why), qPrintable(why));
    // The table was empty before, so this is the only voucher: 118.00 + 21.24 VAT = 139.24.
    QCOMPARE(amount(d.n.sdm.DB.scalar(u"SELECT BORC FROM FIS"_s).toDouble()), amount(total));
    // The same dataset is read again, so the window must have refreshed it after posting.
    QCOMPARE(list.RecordCount(), 0);
    // The posted tab offers the voucher of the posted invoice instead of a second one.
    form->Tabs->setCurrentIndex(1);
    QVERIFY(!form->BtnPost->isEnabled());
    // Deleted here so that the form goes before the fixture whose databases it works on.
    delete form;
}

QTEST_MAIN(tst_AgencyGroupPosting)
#include "tst_agencygroupposting.moc"
