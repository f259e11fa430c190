// The postings that mark rows of the hotel's database, cut between the company's commit and
// the marks and run again, on every pair of company and hotel database kinds: the stock slips
// and the agency invoices (a voucher each, and all in one) and the department revenue of a
// day. The rerun posts nothing twice: one voucher per source (one for the run in one-voucher
// mode), every source marked with its voucher, the amounts those the fixture's lines sum to.
// A mark taken off by hand, or a voucher deleted in the ledger, lets the source be posted
// again.
#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

#include "agency/AgencyInvoicePosting.h"
#include "AllSubsystems.h"
#include "nightreport/DepartmentRevenuePosting.h"
#include "NightDay.h"
#include "hotelstock/StockSlipPosting.h"
#include "agency/TFAcentaFatEnt.h"
#include "frame/TFDMEnt.h"
#include "nightreport/TFGelirEnt.h"
#include "TFSDM.h"
#include "hotelstock/TFStokFisEnt.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// Selects the fixture rows, the posting class, the marked table and the way marks are read in
// Sources, so a new value needs a branch in each of those places.
enum class Source { Slips, Invoices, Revenue };

const QDate kFirstDay(2024, 3, 11);

// Rounds halves up to two decimals. The 1e-9 catches halves that binary storage leaves just too
// low: 1.005 * 100 is slightly under 100.5, and without the addition it would give 1.00 instead of
// 1.01.
double cents(double v)
{
    return std::floor(v * 100 + 0.5 + 1e-9) / 100;
}

// Three sources of one kind in the hotel, each with the debit its voucher must carry, summed
// here from the fixture's own lines.
struct Sources : Night
{
    Source source;
    bool one;
    PostingContext context;
    // Parallel to due: entry i of both belongs to the same source. Slips and invoices are keyed by
    // the row key their insert returned, revenue by its date.
    QVariantList keys;
    QList<double> due;

    // The Night base is built first, so the databases and sdm exist when the chosen branch fills
    // them. The branch also sets context, except for revenue, whose posting takes none.
    Sources(DbKind company, DbKind hotelKind, Source s, bool oneVoucher)
        : Night(company, hotelKind), source(s), one(oneVoucher)
    {
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
        if (s == Source::Slips)
            slips();
        else if (s == Source::Invoices)
            invoices();
        else
            revenue();
    }

    void slips()
    {
        accounts({u"150.01.003"_s, u"191.01.001"_s, u"191.01.008"_s, u"320.01.001"_s, u"157"_s,
                  u"158"_s, u"740"_s});
        hotel.stockGroup(u"G1"_s, u"150.01.003"_s);
        hotel.stock(u"S1"_s, u"G1"_s);
        hotel.store(u"01"_s, u"150"_s);
        hotel.store(u"02"_s, u"157"_s, u"740"_s);
        hotel.store(u"03"_s, u"158"_s, u"740"_s);
        hotel.supplier(u"SAT1"_s, u"ANADOLU GIDA"_s, u"320.01.001"_s, 30);
        context = PostingContext::ForSection(StockPostingSettings::SectionName, &FDMEnt->DBEnt);
        // Price, quantity, VAT rate of each purchase's one line.
        const QList<std::tuple<double, double, int>> lines{{10, 1, 18}, {2.5, 4, 8}, {7.25, 2, 0}};
        int no = 0;
        // The three slips fall on 11, 12 and 13 March, because the date is taken before no is
        // raised. Their debits are 10.00 + 1.80 = 11.80, 10.00 + 0.80 = 10.80 and 14.50 + 0 =
        // 14.50, together 37.10.
        for (const auto &[price, quantity, rate] : lines) {
            const double net = cents(price * quantity), vat = cents(net * rate / 100);
            HotelSlip slip;
            slip.date = kFirstDay.addDays(no);
            slip.no = u"A"_s + QString::number(++no);
            slip.supplier = u"SAT1"_s;
            slip.receiving = u"02"_s;
            slip.issuing = u"03"_s;
            slip.total = net;
            slip.vat = vat;
            const QVariant key = hotel.slip(slip);
            hotel.slipLine(key, u"S1"_s, price, quantity, rate, vat, u"02"_s, u"03"_s);
            keys << key;
            due << net + vat;
        }
    }

    void invoices()
    {
        accounts(
            {u"120.01.001"_s, u"120.10.02"_s, u"120.10.05"_s, u"391.01.001"_s, u"611.01.001"_s});
        hotel.party(u"ACENTA"_s, 7, u"AC1"_s, u"120.01.001"_s);
        context = PostingContext::ForSection(AgencyInvoicePosting::SectionName, &FDMEnt->DBEnt);
        int no = 0;
        // Here no is raised before the date is taken, so the invoices fall on 12, 13 and 14 March.
        // Their debits are 118.00, 295.59 and 88.80; the last has a VAT of 75.25 * 0.18 = 13.545,
        // rounded up to 13.55.
        for (const double net : {100.0, 250.5, 75.25}) {
            HotelInvoice i;
            i.code = u"AC1"_s;
            i.name = u"GEZI TUR"_s;
            i.no = u"F"_s + QString::number(++no);
            i.date = kFirstDay.addDays(no);
            i.account = 7;
            i.net = net;
            i.vat = cents(net * 0.18);
            keys << hotel.invoice(i);
            due << net + i.vat;
        }
    }

    void revenue()
    {
        accounts({u"600.01"_s, u"100.01.001"_s, u"108.01.001"_s});
        int n = 0;
        // Each total gets a day of its own. marks() depends on that, since it finds a revenue
        // voucher by its date alone.
        for (const double total : {1200.0, 845.5, 99.99}) {
            const QDate day = kFirstDay.addDays(n++);
            hotel.departmentRevenue(day, u"01"_s, u"G01"_s, u"600.01"_s, total);
            hotel.dailySales(day, u"01"_s, total, total, 0);
            keys << day;
            due << total;
        }
    }

    // The hotel table that carries the marks; the tests pass it to cut() and mend() to make
    // marking fail and work again.
    QString table() const
    {
        return source == Source::Slips      ? u"STOKFIS"_s
               : source == Source::Invoices ? u"FATURA"_s
                                            : u"FISARSIV"_s;
    }
    // How many vouchers one complete run must leave: 1 in one-voucher mode, otherwise one for each
    // of the three keys.
    int vouchers() const { return one ? 1 : int(keys.size()); }

    // One run over every source: the messages of what failed; `remarked` the sources that
    // were only marked.
    QStringList run(int &remarked)
    {
        QStringList failures;
        // Turns a DbError into a list entry, so one failed source does not keep the others from
        // being tried, just as a user's run goes on after a message.
        const auto guarded = [&](const std::function<void()> &step) {
            try {
                step();
            } catch (const DbError &e) {
                failures << e.message();
            }
        };
        remarked = 0;
        // A generic lambda, because the slip and invoice postings offer the same calls. The order
        // matters: BeginRun sets the mode, Post takes each key, EndRun closes the run, and only
        // then is Remarked() read. EndRun is guarded too, so an error raised at the end of a
        // one-voucher run is also collected.
        const auto rows = [&](auto &posting) {
            posting.BeginRun(one);
            for (const QVariant &key : std::as_const(keys))
                guarded([&] { posting.Post(key.toLongLong()); });
            guarded([&] { posting.EndRun(); });
            remarked = posting.Remarked();
        };
        // The posting object is made anew for each run, so a rerun has no memory of the last one
        // and can recognise earlier vouchers only by what the databases hold.
        if (source == Source::Slips) {
            StockSlipPosting posting(context, FDMEnt->DBEnt);
            rows(posting);
        } else if (source == Source::Invoices) {
            AgencyInvoicePosting posting(context, FDMEnt->DBEnt);
            rows(posting);
        } else {
            DepartmentRevenuePosting posting(FDMEnt->DBEnt);
            // Revenue has no BeginRun or EndRun: each day is a Post of its own with a single row,
            // and Remarked() is asked after each one, so the days are added up here.
            for (int i = 0; i < keys.size(); ++i) {
                const QDate day = keys.at(i).toDate();
                guarded([&] {
                    posting.Post({{day, u"01"_s, u"GRUP G01"_s, u"600.01"_s, due.at(i)}});
                });
                remarked += posting.Remarked() ? 1 : 0;
            }
        }
        return failures;
    }

    // The voucher each source is marked with; 0 when it is not marked.
    QList<qint64> marks()
    {
        QList<qint64> out;
        for (const QVariant &key : std::as_const(keys)) {
            if (source == Source::Revenue) {
                // The hotel's table is asked with the date in that database's stored form, while
                // the company query below takes the plain date.
                const QVariant day = hotel.db().toStored(key.toDate(), ColumnType::Date);
                const bool marked =
                    hotel.db()
                        .scalar(u"SELECT COUNT(*) FROM FISARSIV WHERE TARIH = ? AND MUH = 'M'"_s,
                                {day})
                        .toInt() > 0;
                // The mark on a day holds no voucher number, so the voucher is looked up by date
                // in the ledger. MAX picks the newest, which matters in postsAfresh(), where an
                // unmarked day ends up with its old voucher and a new one.
                out << (marked ? sdm.DB
                                     .scalar(u"SELECT MAX([COUNTER]) FROM FIS WHERE TARIH = ?"_s,
                                             {key.toDate()})
                                     .toLongLong()
                               : 0);
                continue;
            }
            // Slips and invoices store the voucher's number beside the mark. An unmarked row does
            // not match the query, and the missing value converts to 0.
            const QString keyField = source == Source::Slips ? u"[COUNTER]"_s : u"FATID"_s;
            out << hotel.db()
                       .scalar(u"SELECT MUHENTSAYAC FROM %1 WHERE %2 = ? AND MUHASEBE = 'M'"_s.arg(
                                   table(), keyField),
                               {key})
                       .toLongLong();
        }
        return out;
    }

    // Takes every source's mark off as the list's hand mark does.
    void unmark()
    {
        // Both ways touch only the hotel's marks; the vouchers in the ledger stay.
        if (source == Source::Revenue) {
            DepartmentRevenuePosting posting(FDMEnt->DBEnt);
            for (const QVariant &key : std::as_const(keys))
                posting.MarkDay(key.toDate(), false);
            return;
        }
        SourceMarker(context, FDMEnt->DBEnt, table(),
                     source == Source::Slips ? u"[COUNTER]"_s : u"FATID"_s)
            .unmark(keys);
    }

    // The condition is appended as it stands, so it must begin with a space. Without one the whole
    // ledger is summed; no matching lines give 0.
    double debit(const QString &where = {})
    {
        return sdm.DB.scalar(u"SELECT SUM(BORC) FROM OMK_HESAPISL"_s + where).toDouble();
    }
};

// The postings; with `bothWays` each once with its marks taken off by hand and once with its
// vouchers deleted in the ledger (column "deleted").
void addPostings(bool bothWays = false)
{
    addPairColumns();
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("one");
    // This column exists only with bothWays, because each row must supply a value for every
    // column. Only postsAfresh() fetches it.
    if (bothWays)
        QTest::addColumn<bool>("deleted");
    // Revenue has no one-voucher entry, which gives five rows for each pair of databases, or ten
    // with bothWays.
    const struct
    {
        const char *tag;
        Source source;
        bool one;
    } postings[] = {{"slips", Source::Slips, false},
                    {"slips one voucher", Source::Slips, true},
                    {"agency invoices", Source::Invoices, false},
                    {"agency invoices one voucher", Source::Invoices, true},
                    {"department revenue", Source::Revenue, false}};
    for (const auto &[company, hotel] : pairs())
        for (const auto &p : postings) {
            if (!bothWays) {
                pairRow(p.tag, company, hotel) << p.source << p.one;
                continue;
            }
            for (const bool deleted : {false, true}) {
                const QByteArray tag = QByteArray(p.tag) + (deleted ? " deleted" : " unmarked");
                pairRow(tag.constData(), company, hotel) << p.source << p.one << deleted;
            }
        }
}

// The start of the message for a voucher that was saved while its source could not be marked. The
// tests compare it as a prefix or put it into an expected prompt.
const QString kUnmarked = u"Muhasebe Fişi Kaydedildi Fakat Kaynak Kayıt İşaretlenemedi"_s;

} // namespace

Q_DECLARE_METATYPE(Source)

class tst_PostingRerun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void cutBeforeTheMarks_data() { addPostings(); }
    void cutBeforeTheMarks();
    void postsAfresh_data() { addPostings(true); }
    void postsAfresh();
    void windowTellsTheRemarked_data();
    void windowTellsTheRemarked();
    void revenueWindowTellsTheRemarked_data();
    void revenueWindowTellsTheRemarked();
};

void tst_PostingRerun::cutBeforeTheMarks()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(Source, source);
    QFETCH(bool, one);
    Sources s(company, hotel, source, one);
    double due = 0;
    for (double d : std::as_const(s.due))
        due += d;

    s.hotel.cut(s.table());
    int remarked = -1;
    // The first run commits its vouchers but cannot mark. A failure is expected per voucher, not
    // per source: three in separate mode, one in one-voucher mode.
    const QStringList failures = s.run(remarked);
    // Each voucher stands and says its marks are missing; no source is marked.
    QCOMPARE(failures.size(), s.vouchers());
    for (const QString &f : failures)
        QVERIFY2(f.startsWith(kUnmarked), qPrintable(f));
    QCOMPARE(s.count(u"FIS"_s), s.vouchers());
    QCOMPARE(s.marks(), QList<qint64>(s.keys.size(), 0));

    s.hotel.mend(s.table());
    QCOMPARE(s.run(remarked), QStringList());
    // Remarked counts sources, so it is 3 even when all of them share one voucher, while the
    // number of vouchers must not grow.
    QCOMPARE(remarked, int(s.keys.size()));
    QCOMPARE(s.count(u"FIS"_s), s.vouchers());
    const QList<qint64> marks = s.marks();
    // Separate vouchers need three different marks; in one-voucher mode all three marks must name
    // the same voucher.
    QCOMPARE(QSet<qint64>(marks.begin(), marks.end()).size(), s.vouchers());
    for (int i = 0; i < marks.size(); ++i) {
        // A mark must name a voucher that really exists. Its debit is compared per source only in
        // separate mode, because a shared voucher carries the whole sum, such as 37.10 for the
        // slips; the total below covers both modes.
        QVERIFY(s.count(u"FIS WHERE [COUNTER] = "_s + QString::number(marks.at(i))) == 1);
        if (!one)
            QCOMPARE(cents(s.debit(u" WHERE FISCOUNTER = "_s + QString::number(marks.at(i)))),
                     cents(s.due.at(i)));
    }
    QCOMPARE(cents(s.debit()), cents(due));

    // A third run finds every source marked: nothing more.
    QCOMPARE(s.run(remarked), QStringList());
    // Sources that already carry a mark are passed over, so they count neither as posted nor as
    // marked again.
    QCOMPARE(remarked, 0);
    QCOMPARE(s.count(u"FIS"_s), s.vouchers());
    QCOMPARE(s.marks(), marks);
}

void tst_PostingRerun::postsAfresh()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(Source, source);
    QFETCH(bool, one);
    QFETCH(bool, deleted);
    Sources s(company, hotel, source, one);
    int remarked = -1;
    // The marks are cut here so that the sources are still unmarked once their vouchers are
    // deleted. Both branches thus reach the rerun with no marks, one with an empty ledger and one
    // with the old vouchers in place.
    if (deleted) {
        s.hotel.cut(s.table());
        QCOMPARE(s.run(remarked).size(), s.vouchers());
        s.hotel.mend(s.table());
    } else {
        QCOMPARE(s.run(remarked), QStringList());
    }
    QSqlQuery q = s.sdm.DB.exec(u"SELECT [COUNTER] FROM FIS"_s);
    QSet<qint64> first;
    while (q.next())
        first.insert(q.value(0).toLongLong());
    // Ends the open SELECT before the same connection deletes from FIS.
    q.finish();
    QCOMPARE(first.size(), s.vouchers());
    if (deleted) {
        DbTransaction tx(s.sdm.DB);
        s.sdm.DB.exec(u"DELETE FROM OMK_HESAPISL"_s);
        s.sdm.DB.exec(u"DELETE FROM FIS"_s);
        tx.commit();
    } else {
        s.unmark(); // the vouchers stay
    }
    QCOMPARE(s.marks(), QList<qint64>(s.keys.size(), 0));
    QCOMPARE(s.run(remarked), QStringList());
    QCOMPARE(remarked, 0);
    // Deleted vouchers are replaced, so the count is back at one set; with marks taken off by hand
    // the old set stays beside the new one. For separate slips that is 3 against 6.
    QCOMPARE(s.count(u"FIS"_s), (deleted ? 1 : 2) * s.vouchers());
    const QList<qint64> second = s.marks();
    // Each source must be marked with a new voucher. This also forbids giving a deleted voucher's
    // number to its successor.
    for (const qint64 mark : second)
        QVERIFY(mark != 0 && !first.contains(mark));
    double due = 0;
    for (double d : std::as_const(s.due))
        due += d;
    // The old vouchers are left out of the sum, since in the unmarked case they would double it.
    // The list cannot be empty, as first was checked to hold vouchers() entries, so NOT IN stays
    // valid SQL.
    QStringList firstIds;
    for (const qint64 c : std::as_const(first))
        firstIds << QString::number(c);
    QCOMPARE(cents(s.debit(u" WHERE FISCOUNTER NOT IN (%1)"_s.arg(firstIds.join(u',')))),
             cents(due));
}

void tst_PostingRerun::windowTellsTheRemarked_data()
{
    addPairColumns();
    QTest::addColumn<Source>("source");
    for (const auto &[company, hotel] : pairs()) {
        pairRow("slips", company, hotel) << Source::Slips;
        pairRow("agency invoices", company, hotel) << Source::Invoices;
    }
}

void tst_PostingRerun::windowTellsTheRemarked()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(Source, source);
    Sources s(company, hotel, source, false);
    // Declared after the fixture, so the form is destroyed before the data modules it works on.
    std::unique_ptr<PostingListForm> form;
    if (source == Source::Slips)
        form = std::make_unique<TFStokFisEnt>();
    else
        form = std::make_unique<TFAcentaFatEnt>();
    form->CMuhfisiGoster->setChecked(false);
    form->show();
    form->Tabs->setCurrentIndex(2); // the rows still to post
    QCOMPARE(form->ListDataSet()->RecordCount(), 3);

    s.hotel.cut(s.table());
    form->DBG->selectAll();
    const QString cut = uR"({"box":"ok","expect":"%1"})"_s.arg(kUnmarked);
    // One confirmation covers the whole selection, then each of the three vouchers reports its
    // missing mark. promptsClean() below checks the prompts against this script.
    s.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Entegre Edilecektir"})"_s, cut, cut, cut});
    form->BtnPost->click();
    QString why;
    QVERIFY2(s.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(s.count(u"FIS"_s), 3);
    // The vouchers exist, but the rows are still unmarked, so the list must keep offering all
    // three.
    QCOMPARE(form->ListDataSet()->RecordCount(), 3);

    s.hotel.mend(s.table());
    form->DBG->selectAll();
    // The second press marks without posting, so a single message with the count 3 replaces the
    // three errors.
    s.co.reply(
        {uR"({"box":"yes","expect":"Muhasebe Fişi Entegre Edilecektir"})"_s,
         uR"({"box":"ok","expect":"Muhasebe Fişi Önceden Kesilmiş 3 Kayıt Yeniden İşaretlendi."})"_s});
    form->BtnPost->click();
    QVERIFY2(s.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(s.count(u"FIS"_s), 3);
    QCOMPARE(form->ListDataSet()->RecordCount(), 0);
    // An empty list alone would not prove that the rows were marked, so the marks themselves are
    // read from the hotel.
    QVERIFY(!s.marks().contains(0));
}

void tst_PostingRerun::revenueWindowTellsTheRemarked_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

void tst_PostingRerun::revenueWindowTellsTheRemarked()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Sources s(company, hotel, Source::Revenue, false);
    auto form = std::make_unique<TFGelirEnt>();
    form->CMuhfisiGoster->setChecked(false);
    form->show();
    form->Tabs->setCurrentIndex(2); // the days still to post; the first is focused
    QCOMPARE(form->ListDataSet()->RecordCount(), 3);
    const QString post = uR"({"box":"yes","expect":"Muhasebe Fişi Kesilecektir"})"_s;

    s.hotel.cut(s.table());
    // Unlike the slip and invoice windows, this one posts the focused day only, so one error
    // follows the confirmation and one voucher appears although three days are open.
    s.co.reply({post, uR"({"box":"ok","expect":"%1"})"_s.arg(kUnmarked)});
    form->BtnPost->click();
    QString why;
    QVERIFY2(s.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(s.count(u"FIS"_s), 1);

    s.hotel.mend(s.table());
    form->Tabs->setCurrentIndex(2);
    QCOMPARE(form->ListDataSet()->RecordCount(), 3);
    s.co.reply(
        {post,
         uR"({"box":"ok","expect":"Muhasebe Fişi Önceden Kesilmiş 1 Kayıt Yeniden İşaretlendi."})"_s});
    form->BtnPost->click();
    QVERIFY2(s.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(s.count(u"FIS"_s), 1);
    // Only the first day has been marked, so the other two are still to post.
    QCOMPARE(form->ListDataSet()->RecordCount(), 2);
    // With a single voucher in the ledger, the first day's mark must lead to it, and the whole
    // debit must be that day's 1200.00.
    QCOMPARE(s.marks().first(), s.sdm.DB.scalar(u"SELECT [COUNTER] FROM FIS"_s).toLongLong());
    QCOMPARE(cents(s.debit()), cents(s.due.first()));
}

QTEST_MAIN(tst_PostingRerun)
#include "tst_postingrerun.moc"
