// Figures of the account-card base form over 100,000 cards and 1,000,000 movements on both
// kinds: the first screen, a filter, the count and one card's detail, each beside the bare
// statements that give the same rows, as a ratio. The first window, the first screen and the
// detail page are also set beside the least window that shows them: a table view over a query
// model of the same SELECT.
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cstdio>

#include "BareWindow.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/TFStdOMK.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// The number of cards; `--cards N` takes fewer (a profile under a simulator).
int kCards = 100000;
constexpr int kMovesPerCard = 10;

class TFBench : public TFStdOMK
{
public:
    TDDSet *tHareket;
    TFBench() : TFStdOMK(nullptr, u"FCARI"_s)
    {
        setWindowTitle(u"Cari Kartlar"_s);
        tDBG->eTableName = u"TSTOMKKART"_s;
        tDBG->eOrder = u"CARIID"_s;
        auto *e = new QLineEdit(Panel3);
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, e);
        tHareket = new TDDSet(this, u"tHareket"_s);
        tHareket->eTableName = u"CARIISLEM"_s;
        tHareket->eOrder = u"TARIH"_s;
        SetDetailDataSet(tHareket);
    }
};

// Reads rows of a statement as a grid would: the first `rows` (all when -1).
qint64 bare(TSarvonaDB &db, const QStringList &statements, int rows = -1)
{
    QElapsedTimer t;
    t.start();
    for (const QString &s : statements) {
        QSqlQuery q = db.exec(s);
        for (int n = 0; (rows < 0 || n < rows) && q.next(); ++n)
            q.value(0);
    }
    return t.nsecsElapsed();
}

// The statements a window sends while it is shown, with the time since the showing began
// at which each was handed to the engine; printed with OMK_BENCH_TRACE=1.
struct StatementTrace
{
    bool on = false;
    QElapsedTimer clock;
    QList<QPair<qint64, QString>> sent;
    void start()
    {
        sent.clear();
        clock.start();
        on = true;
    }
    void print(const char *engine, qint64 total)
    {
        on = false;
        std::printf("%s:   %lld statements at the first showing:\n", engine,
                    (long long)sent.size());
        qint64 previous = 0;
        for (const auto &[at, text] : std::as_const(sent)) {
            std::printf("%s:     +%7.2f ms (%7.2f) %s\n", engine, at / 1e6, (at - previous) / 1e6,
                        qPrintable(text.simplified().left(150)));
            previous = at;
        }
        std::printf("%s:     end %7.2f ms\n", engine, total / 1e6);
    }
};
StatementTrace g_trace;

// The events handled while the window is first shown, timed where they are delivered from the
// event loop (not within another event), summed by receiver and event type; printed with
// OMK_BENCH_TRACE=1 beside the statements.
class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!g_trace.on)
            return QApplication::notify(receiver, event);
        const QString name = QString::fromLatin1(receiver->metaObject()->className()) +
                             QLatin1Char(' ') + receiver->objectName() + u" event "_s +
                             QString::number(int(event->type()));
        QElapsedTimer t;
        t.start();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        if (m_depth <= 1)
            m_spent[m_depth][name] += t.nsecsElapsed();
        return done;
    }
    void print(const char *engine)
    {
        for (int depth = 0; depth < 2; ++depth) {
            QList<QPair<qint64, QString>> spent;
            for (auto it = m_spent[depth].cbegin(); it != m_spent[depth].cend(); ++it)
                spent.append({it.value(), it.key()});
            std::sort(spent.begin(), spent.end(), std::greater<>());
            for (const auto &[ns, what] : spent.mid(0, 12))
                std::printf("%s:     %s%7.2f ms %s\n", engine, depth ? "  " : "", ns / 1e6,
                            qPrintable(what));
            m_spent[depth].clear();
        }
    }

private:
    int m_depth = 0;
    QHash<QString, qint64> m_spent[2];
};

void line(const char *engine, const char *what, qint64 form, qint64 plain)
{
    std::printf("%s: %-34s %8.1f ms   bare %8.1f ms   ratio %5.2f\n", engine, what, form / 1e6,
                plain / 1e6, plain > 0 ? double(form) / double(plain) : 0.0);
    BenchTiming::reportRatio(engine, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(form), double(plain)));
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        auto card = [](int i) {
            return u"(%1,'C%2','Cari %3','%4')"_s.arg(i + 1)
                .arg(i + 1, 6, 10, QLatin1Char('0'))
                .arg(i + 1)
                .arg(i % 4 == 0 ? u"USD"_s : u"YTL"_s);
        };
        TestDb::insertInBatches(
            sdm.DB, u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,DOVIZ) VALUES "_s, kCards, card);
        TestDb::insertInBatches(
            sdm.DB, u"INSERT INTO TSTOMKKART (CARIID,KODU,UNVANI,DOVIZ,SKODU) VALUES "_s, kCards,
            [&card](int i) { return card(i).chopped(1) + u",'01')"_s; });
        TestDb::insertInBatches(
            sdm.DB, u"INSERT INTO CARIISL (CARIID,TARIH,BORC,ALACAK,DBORC,DALACAK,SKODU) VALUES "_s,
            kCards * kMovesPerCard, [](int i) {
                const int cardId = i / kMovesPerCard + 1;
                return u"(%1,'2026-%2-%3',%4,%5,%6,%7,'0%8')"_s.arg(cardId)
                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(i % 2 ? 0 : 10 + i % 90)
                    .arg(i % 2 ? 5 + i % 40 : 0)
                    .arg(i % 2 ? 0 : 1)
                    .arg(i % 2 ? 1 : 0)
                    .arg(1 + i % 2);
            });
        tx.commit();
    }
    sdm.MaxListRecords = u"1000"_s;
    sdm.PeriodStart = QDate(2026, 4, 1);
    sdm.PeriodEnd = QDate(2026, 6, 30);

    // What the program loads before its first list window: not the form's cost.
    showProgramStart(sdm.DB, u"SELECT * FROM TSTOMKKART ORDER BY CARIID"_s);
    QElapsedTimer t;
    t.start();
    QString listed;
    {
        // The very first window also writes its layout file.
        TFBench first;
        const qint64 made = t.nsecsElapsed();
        first.resize(1000, 700);
        first.show();
        const qint64 shown = t.nsecsElapsed();
        QApplication::processEvents();
        const qint64 painted = t.nsecsElapsed();
        std::printf("%s:   first window: made %.1f ms, shown %.1f ms, painted %.1f ms\n", engine,
                    made / 1e6, (shown - made) / 1e6, (painted - shown) / 1e6);
        line(engine, "first window, layout file written", painted,
             bare(sdm.DB, {first.tDBG->CommandText}, first.tDBG->FetchedCount()));
        line(engine, "  first window beside a bare window", painted,
             bareWindow(sdm.DB, first.tDBG->CommandText));
        listed = first.tDBG->CommandText;
        // A first run names the movements' columns in the file at their first showing: done
        // here, untimed, so that the detail timed below is an ordinary one.
        first.BtnDetayClick();
        QApplication::processEvents();
    }
    const bool tracing = qEnvironmentVariableIntValue("OMK_BENCH_TRACE") == 1;
    const quint64 sentBefore = sdm.DB.statementsSent();
    // The bare window below is timed right after one like it was shown and closed: it finds
    // the list's pages read and its backing store's memory warm. The window is set beside it
    // after the same showing, else its first paint alone takes the kernel's fresh pages.
    bareWindow(sdm.DB, listed);
    const long faultsBefore = minorPageFaults();
    if (tracing)
        g_trace.start();
    t.restart();
    TFBench form;
    const qint64 made = t.nsecsElapsed();
    form.resize(1000, 700);
    form.show();
    const qint64 shown = t.nsecsElapsed();
    QApplication::processEvents();
    const qint64 firstScreen = t.nsecsElapsed();
    if (tracing) {
        g_trace.print(engine, firstScreen);
        static_cast<TracingApplication *>(qApp)->print(engine);
        // The datasets read their rows past the statement guards: the open ones are named.
        for (const TDDSet *d : form.findChildren<TDDSet *>())
            if (d->Active())
                std::printf("%s:     open %s: %s\n", engine, qPrintable(d->objectName()),
                            qPrintable(d->CommandText.simplified().left(150)));
    }
    // Where the first screen's time goes: the window made, shown (its list read), painted.
    const long faults = minorPageFaults() - faultsBefore;
    std::printf("%s:   first screen: made %.1f ms, shown %.1f ms, painted %.1f ms; %llu "
                "statements sent, %ld page faults\n",
                engine, made / 1e6, (shown - made) / 1e6, (firstScreen - shown) / 1e6,
                (unsigned long long)(sdm.DB.statementsSent() - sentBefore), faults);
    line(engine, "first screen (1,000 of 100,000)", firstScreen,
         bare(sdm.DB, {form.tDBG->CommandText}, form.tDBG->FetchedCount()));
    bareWindow(sdm.DB, form.tDBG->CommandText); // both sides find the pages read
    const long bareFaultsBefore = minorPageFaults();
    const qint64 bareScreen = bareWindow(sdm.DB, form.tDBG->CommandText);
    std::printf("%s:   the bare window: %ld page faults\n", engine,
                minorPageFaults() - bareFaultsBefore);
    line(engine, "  the same beside a bare window", firstScreen, bareScreen);

    t.restart();
    form.SetFilterText(u"UNVANI"_s, u"Cari 9999"_s);
    form.RequeryList();
    QApplication::processEvents();
    const qint64 filter = t.nsecsElapsed();
    const int filtered = form.tDBG->RecordCount();
    line(engine, qPrintable(u"filter UNVANI 'Cari 9999' (%1)"_s.arg(filtered)), filter,
         bare(sdm.DB, {form.tDBG->CommandText}));

    form.SetFilterText(u"UNVANI"_s, u"%"_s);
    form.RequeryList();
    t.restart();
    form.RecordNoShow();
    const qint64 count = t.nsecsElapsed();
    line(engine, qPrintable(u"count (%1)"_s.arg(form.LCount->text())), count,
         bare(sdm.DB, {u"SELECT COUNT(*) FROM TSTOMKKART WHERE "_s + form.ListWhere}));

    const QString from = sdm.DateSqlLiteral(sdm.PeriodStart),
                  to = sdm.DateSqlLiteral(sdm.PeriodEnd);
    const QString where = u" FROM CARIISLEM WHERE CARIID=50001 AND  1=1 "_s;
    const QStringList detailStatements = {
        u"SELECT * FROM CARIISLEM WHERE TARIH BETWEEN "_s + from + u" AND "_s + to +
            u" AND CARIID=50001 ORDER BY TARIH"_s,
        u"SELECT SUM(BORC)-SUM(ALACAK)"_s + where + u" AND TARIH<"_s + from,
        u"SELECT SUM(BORC)-SUM(ALACAK)"_s + where + u" AND TARIH<="_s + to,
        u"SELECT SUM(DBORC)-SUM(DALACAK)"_s + where + u" AND TARIH<"_s + from,
        u"SELECT SUM(DBORC)-SUM(DALACAK)"_s + where + u" AND TARIH<="_s + to,
        // the card row keeps the balances
        u"UPDATE TSTOMKKART SET DDEVIR=1,YDEVIR=2,DDDEVIR=3,DYDEVIR=4 WHERE CARIID=50001"_s};
    bare(sdm.DB, detailStatements); // both sides find the pages read
    form.SetFilterText(u"UNVANI"_s, QString());
    form.SetFilterText(u"CARIID"_s, u"=50001"_s);
    form.RequeryList();
    t.restart();
    form.BtnDetayClick();
    QApplication::processEvents();
    const qint64 detail = t.nsecsElapsed();
    line(engine,
         qPrintable(u"one card's detail (%1 movements)"_s.arg(form.tHareket->RecordCount())),
         detail, bare(sdm.DB, detailStatements));
    // The detail page is shown for the first time too: beside the same statements with the
    // movements in a bare shown view.
    line(engine, "  one card's detail beside a bare window", detail,
         bare(sdm.DB, detailStatements.mid(1)) + bareWindow(sdm.DB, detailStatements.first()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    TracingApplication app(argc, argv);
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (g_trace.on)
            g_trace.sent.append({g_trace.clock.nsecsElapsed(), sql});
    });
    SchemaRegistry::instance().addTable(Table(u"TSTOMKKART"_s)
                                            .integer(u"CARIID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 20)
                                            .text(u"UNVANI"_s, 60)
                                            .text(u"DOVIZ"_s, 5)
                                            .text(u"SKODU"_s, 10)
                                            .floating(u"DDEVIR"_s)
                                            .floating(u"YDEVIR"_s)
                                            .floating(u"DDDEVIR"_s)
                                            .floating(u"DYDEVIR"_s)
                                            .key({u"CARIID"_s}));
    // `--cards N`, and `--file` or `--server` for one kind only.
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(u"--cards"_s); at >= 0 && at + 1 < args.size())
        kCards = args.at(at + 1).toInt();
    if (!args.contains(u"--server"_s))
        run(DbKind::File);
    if (!args.contains(u"--file"_s))
        run(DbKind::Server);
    return 0;
}
