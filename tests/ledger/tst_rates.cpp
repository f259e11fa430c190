// Daily exchange rates: the rate window TFKurGir (entry in the grid, copy to today, the
// download through F3) and the download window TFKurOku against a small HTTP server of the
// test's own, on both engines.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "LedgerForms.h"
#include "TestDb.h"
#include "grid/GridRoles.h"
#include "grid/GridView.h"
#include "rates/RateText.h"
#include "rates/TFKurGir.h"
#include "rates/TFKurOku.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace {

// The central bank's daily page as the system reads it: one line per currency, the four
// rates starting at the characters 39, 52, 68 and 81 of the line. Served in Windows-1254.
const char *const kPage =
    R"(<html><head><title>Gösterge Niteliğindeki Merkez Bankası Kurları</title></head>
<body><pre>
                    T.C. MERKEZ BANKASI  -  Tarih: 05.01.2009
                                      DÖVİZ ALIŞ   DÖVİZ SATIŞ     EFEKTİF ALIŞ EFEKTİF SATIŞ
USD 1 ABD DOLARI                      1.4350       1.4419          1.4340       1.4441
AUD 1 AVUSTRALYA DOLARI               1.0021       1.0086          0.9951       1.0157
DKK 1 DANİMARKA KRONU                 0.2560       0.2573          0.2555       0.2580
EUR 1 EURO                            1.9093       1.9185          1.9080       1.9210
GBP 1 İNGİLİZ STERLİNİ                2.8351       2.8499          2.8331       2.8540
CHF 1 İSVİÇRE FRANGI                  1.1706       1.1782          1.1698       1.1800
SEK 1 İSVEÇ KRONU                     0.2049       0.2070          0.2043       0.2080
CAD 1 KANADA DOLARI                   1.1780       1.1833          1.1717       1.1892
BGL 1 BULGAR LEVASI                   0.9761       0.9889
</pre></body></html>
)";

// Decodes the literal as UTF-8 so that tests can edit the page by characters before PageServer
// encodes it. The fixed columns count characters, not bytes: "İNGİLİZ STERLİNİ" is longer in UTF-8
// than in Windows-1254, where each letter is one byte.
QString page()
{
    return QString::fromUtf8(kPage);
}

// Answers every GET with the page, with 404, or, listening, never at all.
class PageServer : public QObject
{
public:
    // The values 0, 1 and 2 travel as int through failedDownloadIsShown_data(), where -1 stands
    // for no server at all, so a mode must not become negative.
    enum class Mode { Page, NotFound, Silent };

    // The body is encoded once, here; a test that wants a different page passes an edited page()
    // text.
    explicit PageServer(Mode mode, const QString &body = page())
        : m_mode(mode), m_body(TextCodecs::toWindows1254(body))
    {
        // Port 0 lets the system choose a free port, so two servers can live side by side, as in
        // downloadStoresTodaysRatesOnce(). The number exists only once listen() has succeeded, and
        // host() reads it from the server.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every waiting connection, so that one signal covering several clients leaves
            // none unanswered.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // The socket would otherwise belong to m_server; as a child of this object it is
                // deleted together with it.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            }
        });
    }
    // Host and port without a scheme, the form in which the HostKey setting is written.
    QString host() const { return u"127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    // The request heads received, one text each.
    QStringList requests;

private:
    // Collects a request until the blank line that ends its head, notes the head in requests and
    // then answers by mode. TCP may deliver the head in several pieces, so this can run more than
    // once for one request.
    void onReadyRead(QTcpSocket *s)
    {
        // One buffer per socket, created empty on the first access, keeps the pieces of different
        // connections apart.
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // The head is incomplete; what has come stays in the buffer for the next readyRead.
        if (end < 0)
            return;
        // Noted before the mode is looked at, so a request to the silent server is counted too.
        // The text ends before the blank line.
        requests << QString::fromLatin1(buffer.left(end));
        buffer.clear();
        // The connection stays open without a byte sent, so only the client's own timeout can end
        // the wait.
        if (m_mode == Mode::Silent)
            return;
        // The 404 answer has a body as well, so a client that ignored the status would take it for
        // a page.
        const QByteArray body = m_mode == Mode::Page ? m_body : QByteArray("<html>yok</html>");
        // Content-Length counts the encoded bytes. The Content-Type names no charset, so the
        // reader has to know by itself that the page is Windows-1254.
        s->write((m_mode == Mode::Page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                 QByteArray("Content-Type: text/html\r\nConnection: close\r\nContent-Length: ") +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the pending bytes are written, so the answer is not cut short.
        s->disconnectFromHost();
    }

    Mode m_mode;
    QByteArray m_body;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A port on which nothing listens.
QString closedHost()
{
    // Binding once finds a free port, and closing it again makes a connection to it fail. The port
    // is read before close(), because a server that is not listening reports 0.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return u"127.0.0.1:%1"_s.arg(port);
}

// One DOVIZISL row. ratesOf() fills it by position, so the order of the members must match the
// column order of its SELECT.
struct RateRow
{
    QString code;
    double kur1, kur2, kur3, kur4;
};

// Reads the rates of one day in the order of DOVIZISLID, which the tests use as the order in which
// the rows were stored. A NULL rate comes out as 0.
QList<RateRow> ratesOf(TSarvonaDB &db, const QDate &day)
{
    QList<RateRow> rows;
    // The date goes into the text as a literal of the engine's own dialect, since the same query
    // runs on both engines.
    QSqlQuery q = db.exec(u"SELECT KODU,KUR1,KUR2,KUR3,KUR4 FROM DOVIZISL WHERE TARIH="_s +
                          db.dialect().dateLiteral(day) + u" ORDER BY DOVIZISLID"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                     q.value(3).toDouble(), q.value(4).toDouble()});
    return rows;
}

// Keeps order and repeats, so a currency stored twice for a day shows up twice.
QStringList codesOf(const QList<RateRow> &rows)
{
    QStringList codes;
    for (const RateRow &r : rows)
        codes << r.code;
    return codes;
}

// Counts over all days, unlike ratesOf(), so a row stored under a wrong date is noticed as well.
int rateRowCount(TSarvonaDB &db)
{
    return db.scalar(u"SELECT COUNT(*) FROM DOVIZISL"_s).toInt();
}

void insertRate(TSarvonaDB &db, const QDate &day, const QString &code, double rate)
{
    db.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ("_s +
                db.dialect().dateLiteral(day) + u",?,?,?,?,?)"_s,
            {code, rate - 0.01, rate + 0.01, rate, rate});
}

// Finds a column by its field name rather than its caption or position, and returns -1 when the
// model has no such field.
int columnOf(const QAbstractItemModel *m, const char *field)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, GridRole::FieldName).toString() ==
            QLatin1String(field))
            return c;
    return -1;
}

// Points the download window at a test server through the stored settings. It has to run before
// the window is shown, because the request goes out during show(). A timeout of 0 leaves that
// setting unwritten.
void useServer(TFSDM &sdm, const QString &host, int timeoutSeconds = 0)
{
    sdm.WriteConfigValue(TFKurOku::SettingsSection, TFKurOku::HostKey, host);
    if (timeoutSeconds > 0)
        sdm.WriteConfigValue(TFKurOku::SettingsSection, TFKurOku::TimeoutKey,
                             QString::number(timeoutSeconds));
}

} // namespace

// Each test has a _data slot of the same name that supplies its rows. The first three pairs check
// pure text functions; the others open a new TestCompany for each row, so no row sees the rates of
// another.
class tst_Rates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formatRate_data();
    void formatRate();
    void normaliseRateText_data();
    void normaliseRateText();
    void cutSegment_data();
    void cutSegment();
    // Supplies the column "kind" that QFETCH reads in the test, so the body runs once per engine.
    void downloadStoresTodaysRatesOnce_data() { TestDb::addEngineRows(); }
    void downloadStoresTodaysRatesOnce();
    void rateWindowDownloadsWithF3_data() { TestDb::addEngineRows(); }
    void rateWindowDownloadsWithF3();
    void failedDownloadIsShown_data();
    void failedDownloadIsShown();
    void transferIsAllOrNothing_data();
    void transferIsAllOrNothing();
    void copyFromAnotherDay_data() { TestDb::addEngineRows(); }
    void copyFromAnotherDay();
    void rateEntryInTheGrid_data() { TestDb::addEngineRows(); }
    void rateEntryInTheGrid();
};

void tst_Rates::initTestCase()
{
    registerLedgerForms();
}

void tst_Rates::formatRate_data()
{
    // The display form is Turkish: comma for decimals, point for thousands. At most five decimals
    // are kept, so 1.2345678 becomes 1,23457 because the sixth decimal, 7, rounds the 6 up.
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimals without trailing zeros") << 1.435 << "1,435";
    QTest::newRow("five decimals, rounded") << 1.2345678 << "1,23457";
    QTest::newRow("thousands grouped") << 1234567.125 << "1.234.567,125";
    QTest::newRow("whole number") << 2.0 << "2";
    QTest::newRow("no leading zero") << 0.2560 << ",256";
    // An empty cell therefore can stand for a rate of zero; the text alone does not tell it from a
    // missing one.
    QTest::newRow("zero is empty") << 0.0 << "";
    QTest::newRow("negative") << -1234.5 << "-1.234,5";
}

void tst_Rates::formatRate()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(FormatRate(rate), text);
}

void tst_Rates::normaliseRateText_data()
{
    // The opposite direction of FormatRate(): typed or downloaded text becomes a literal with a
    // decimal point. A single comma or point counts as the decimal separator, and trailing zeros
    // go.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal"); // empty: refused
    QTest::newRow("page's point") << "1.4350"
                                  << "1.435";
    // Blanks are dropped inside the number too: " 1,43 50 " becomes 1,4350 and then 1.435.
    QTest::newRow("comma and blanks") << " 1,43 50 "
                                      << "1.435";
    QTest::newRow("whole") << "2"
                           << "2";
    // An empty field is refused and not read as zero. The transfer relies on this to stop when a
    // rate is missing from the page.
    QTest::newRow("empty field") << ""
                                 << "";
    QTest::newRow("text") << "USD"
                          << "";
    // Grouped thousands are not understood, so a text such as FormatRate() shows for large numbers
    // cannot be read back.
    QTest::newRow("two separators") << "1.234,56"
                                    << "";
}

void tst_Rates::normaliseRateText()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    if (literal.isEmpty()) {
        // QFAIL is reached only when the call returns without throwing; any exception other than
        // DbError ends the test as unexpected.
        try {
            NormaliseRateText(text);
            QFAIL("the text was taken");
        } catch (const DbError &e) {
            QVERIFY2(e.userText().contains(u"geçerli bir sayı değil"_s), qPrintable(e.userText()));
        }
    } else {
        QCOMPARE(NormaliseRateText(text), literal);
    }
}

void tst_Rates::cutSegment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    // The run of blanks matters, since the rates are found by character position and not by
    // splitting at blanks.
    const QString line =
        u"USD 1 ABD DOLARI                      1.4350       1.4419          1.4340       1.4441\n"_s;
    // The segment of a currency reaches from its own code to the code of the next one, so the text
    // must hold both, in this order.
    QTest::newRow("line of the page")
        << line + u"AUD ..."_s << QStringList{"1.4350", "1.4419", "1.4340", "1.4441"};
    // Without a proper segment the result is still four texts, all empty, so callers can index the
    // columns without checking the size.
    QTest::newRow("following code first") << u"AUD ...\n"_s + line << QStringList{"", "", "", ""};
    QTest::newRow("following code missing") << line << QStringList{"", "", "", ""};
    QTest::newRow("code missing") << u"EUR 1 EURO  1.90\nAUD"_s << QStringList{"", "", "", ""};
}

void tst_Rates::cutSegment()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    // Runs both steps together: CutSegment() picks the part between the two codes and
    // SegmentColumns() reads the four rates out of it.
    QCOMPARE(TFKurOku::SegmentColumns(TFKurOku::CutSegment(text, u"USD"_s, u"AUD"_s)), columns);
}

void tst_Rates::downloadStoresTodaysRatesOnce()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Rows are stored under the program date. The date printed on the page, 05.01.2009, plays no
    // part.
    const QDate today = sdm.GetProgramDate();
    PageServer server(PageServer::Mode::Page);
    useServer(sdm, server.host());

    {
        // The inner block destroys the window before the table is read, so the checks below rest
        // on the database alone.
        TFKurOku f;
        f.show();
        // No event loop runs between show() and this line, so the download must be finished when
        // show() returns.
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(server.requests.first().startsWith(u"GET /kurlar/today.html HTTP/1.1"_s),
                 qPrintable(server.requests.first()));
        QVERIFY(server.requests.first().contains(u"Accept: text/html, */*"_s, Qt::CaseInsensitive));
        QVERIFY(f.PageText().contains(u"İNGİLİZ STERLİNİ"_s)); // Windows-1254 decoded
        // Fetching and reading are separate steps: the text is held after show(), but the view
        // stays empty until Button2.
        QVERIFY(f.PageView->toPlainText().isEmpty());

        f.Button2Click();
        QCOMPARE(f.PageView->toPlainText(), f.PageText());
        const QStringList usd = {"1.4350", "1.4419", "1.4340", "1.4441"};
        // The fields show the page's text unchanged, trailing zeros included; it is turned into
        // numbers only on transfer.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(f.RateEdit(0, c)->text(), usd.at(c));
        // The fields are named by the page's currency code and a column from 1 to 4, hence EUR
        // here although the row is stored as EURO.
        QCOMPARE(f.findChild<QLineEdit *>(u"EUR1"_s)->text(), u"1.9093"_s);
        QCOMPARE(f.findChild<QLineEdit *>(u"DKK4"_s)->text(), u"0.2580"_s);
        f.Button1Click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    const QList<RateRow> rows = ratesOf(sdm.DB, today);
    // The stored order is the transfer's own, not that of the page, where DKK comes before EUR.
    QCOMPARE(codesOf(rows), (QStringList{"USD", "EURO", "GBP", "CHF", "DKK"}));
    const RateRow &usd = rows.at(0);
    // Only the page's first rate is used: 1.4350 goes to KUR3 and KUR4, and the other three are
    // not stored.
    QCOMPARE(usd.kur3, 1.435);
    QCOMPARE(usd.kur4, 1.435);
    // KUR1 and KUR2 lie three percent below and above it: 1.435 / 1.03 is about 1.3932 and 1.435 *
    // 1.03 is about 1.4781.
    QVERIFY(qFuzzyCompare(usd.kur1, 1.435 / 1.03));
    QVERIFY(qFuzzyCompare(usd.kur2, 1.435 * 1.03));
    QCOMPARE(rows.at(1).kur3, 1.9093); // the page's EUR row is stored as EURO
    QCOMPARE(rows.at(4).kur3, 0.256);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR3"_s, today), 1.435);
    QCOMPARE(sdm.LookupValue(u"SELECT ADI FROM DOVIZ WHERE KODU='CHF'"_s), u"ISVICERE FARNGI"_s);
    QVERIFY(sdm.tDoviz.Active());

    // The next page of the day changes nothing that is already stored.
    PageServer later(PageServer::Mode::Page, page().replace(u"1.4350"_s, u"1.5000"_s));
    // The second server has a port of its own, so the setting must be written again before the
    // next window opens.
    useServer(sdm, later.host());
    {
        TFKurOku f;
        f.show();
        f.Button2Click();
        // The window does show the new 1.5000, so the unchanged 1.435 below is the doing of the
        // transfer, not of a stale page.
        QCOMPARE(f.RateEdit(0, 0)->text(), u"1.5000"_s);
        f.Button1Click();
    }
    QCOMPARE(rateRowCount(sdm.DB), 5);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR3"_s, today), 1.435);
    QCOMPARE(
        sdm.DB
            .scalar(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('USD','EURO','GBP','CHF','DKK')"_s)
            .toInt(),
        5);
    QVERIFY2(co.promptsClean(), "unexpected prompts");
}

void tst_Rates::rateWindowDownloadsWithF3()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    PageServer server(PageServer::Mode::Page);
    useServer(sdm, server.host());
    TFKurGir f;
    f.show();
    QCOMPARE(f.DBG->model()->rowCount(), 0);
    // Both answers are queued first, because the download window opens and is worked through
    // inside trigger().
    co.reply(
        {R"({"window":"FKurOku","press":"Button2"})", R"({"window":"FKurOku","press":"Button1"})"});
    f.F3KurlarMerkezBankasndanAl1->trigger();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The day is read again after the download.
    QCOMPARE(f.DBG->model()->rowCount(), 5);
    const int kur3 = columnOf(f.DBG->model(), "KUR3");
    // Row 0 is USD, the first stored; the cell shows 1.435 in the form of FormatRate().
    QCOMPARE(f.DBG->model()->index(0, kur3).data().toString(), u"1,435"_s);
}

void tst_Rates::failedDownloadIsShown_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("mode"); // PageServer::Mode, -1: nothing listens
    QTest::addColumn<QString>("message");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // The 2 in the message is the timeout that failedDownloadIsShown() passes to useServer();
        // the two must change together.
        QTest::newRow(qPrintable(e + " server never answers"))
            << k << int(PageServer::Mode::Silent) << "2 saniye içinde yanıt vermedi";
        QTest::newRow(qPrintable(e + " page not found"))
            << k << int(PageServer::Mode::NotFound) << "Kur sayfası okunamadı";
        QTest::newRow(qPrintable(e + " no server")) << k << -1 << "Kur sayfası okunamadı";
    }
}

void tst_Rates::failedDownloadIsShown()
{
    QFETCH(DbKind, kind);
    QFETCH(int, mode);
    QFETCH(QString, message);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Stays null for mode -1, and then closedHost() gives the address. Declared before the window,
    // so it outlives it.
    std::unique_ptr<PageServer> server;
    if (mode >= 0)
        server = std::make_unique<PageServer>(PageServer::Mode(mode));
    useServer(sdm, server ? server->host() : closedHost(), 2);

    TFKurOku f;
    // The message comes up while show() is running, so its answer has to be waiting already.
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    QElapsedTimer clock;
    clock.start();
    f.show();
    // Bounds the wait: two seconds of timeout plus room for a slow machine, and far less than a
    // network default would take.
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(f.PageText().isEmpty());

    co.reply({R"({"box":"ok","expect":"kurlar alınamadı"})"});
    f.Button2Click();
    QVERIFY(f.RateEdit(0, 0)->text().isEmpty());
    // The quotes are empty because the untouched USD field is handed over as it is and refused as
    // an empty number.
    co.reply({R"({"box":"ok","expect":"USD kuru aktarılamadı : '' geçerli bir sayı değil"})"});
    f.Button1->click();
    QVERIFY(f.isVisible()); // the window stays open
    QCOMPARE(rateRowCount(sdm.DB), 0);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_Rates::transferIsAllOrNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("anyRate");    // false: the reading warns
    QTest::addColumn<QString>("usd");     // the USD buying rate as read
    QTest::addColumn<QString>("refusal"); // the message of the stopped transfer
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " maintenance page")) << k << u"<html><body>Sayfa bakımdadır.</body></html>"_s << false << "" << "USD kuru aktarılamadı";
        // Renaming the USD line and adding the code at the end of the page makes USD appear only
        // after AUD, so no segment can be cut and its field stays empty. XXX is as wide as USD,
        // and the other currencies still read, so no warning comes.
        QTest::newRow(qPrintable(e + " USD line after AUD")) << k << page().replace(u"USD 1 ABD DOLARI "_s, u"XXX 1 ABD DOLARI "_s) + u"USD"_s << true << "" << "USD kuru aktarılamadı";
        // clang-format on
        // USD and EURO are read and would be stored first; the third one, GBP, is not a number.
        // clang-format off
        QTest::newRow(qPrintable(e + " third currency unreadable")) << k << page().replace(u"2.8351"_s, u"2.83.51"_s) << true << "1.4350" << "GBP kuru aktarılamadı : '2.83.51' geçerli bir sayı değil";
        // clang-format on
    }
}

void tst_Rates::transferIsAllOrNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, body);
    QFETCH(bool, anyRate);
    QFETCH(QString, usd);
    QFETCH(QString, refusal);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    PageServer server(PageServer::Mode::Page, body);
    useServer(sdm, server.host());

    TFKurOku f;
    f.show();
    // The page did arrive, so what follows is about its content and not about the download.
    QVERIFY(!f.PageText().isEmpty());
    // The box comes only when no currency at all was found, so an answer is queued just for that
    // row.
    if (!anyRate)
        co.reply({R"({"box":"ok","expect":"Sayfada döviz kurları bulunamadı."})"});
    f.Button2Click();
    QCOMPARE(f.RateEdit(0, 0)->text(), usd);
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    f.Button1->click();
    QVERIFY(f.isVisible());
    // No rate of the day is stored; the currencies added on the way stay.
    QCOMPARE(rateRowCount(sdm.DB), 0);
    // Holds even where USD, the first rate, is refused: the currency list is completed whether or
    // not the rates are stored.
    QCOMPARE(
        sdm.DB
            .scalar(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('USD','EURO','GBP','CHF','DKK')"_s)
            .toInt(),
        5);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    // Once the page reads, the same window stores all five.
    f.RateEdit(1, 0)->setText(u"2.8351"_s);
    // Filling the first column is enough, since the transfer takes only that rate. Fields that
    // were read keep their values.
    for (int r = 0; r < TFKurOku::RowCount; ++r)
        if (f.RateEdit(r, 0)->text().isEmpty())
            f.RateEdit(r, 0)->setText(u"1"_s);
    f.Button1->click();
    // Nothing is left over from the stopped attempt: each currency is there exactly once.
    QCOMPARE(codesOf(ratesOf(sdm.DB, sdm.GetProgramDate())),
             (QStringList{"USD", "EURO", "GBP", "CHF", "DKK"}));
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_Rates::copyFromAnotherDay()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate today = sdm.GetProgramDate();
    const QDate earlier = today.addDays(-3);
    insertRate(sdm.DB, earlier, u"USD"_s, 1.43);
    insertRate(sdm.DB, earlier, u"EURO"_s, 1.91);
    insertRate(sdm.DB, earlier, u"GBP"_s, 2.83);
    // Today already has a USD row, which shows whether the copy replaces, skips or adds.
    insertRate(sdm.DB, today, u"USD"_s, 1.50);

    TFKurGir f;
    f.show();
    QCOMPARE(f.DTP->date(), today);
    QCOMPARE(f.DBG->model()->rowCount(), 1);
    // Setting the date reads the grid again at once; no further action is needed.
    f.DTP->setDate(earlier);
    QCOMPARE(f.DBG->model()->rowCount(), 3);

    f.KurlarBugneKopyala1->trigger();
    QList<RateRow> rows = ratesOf(sdm.DB, today);
    // Today's own USD comes first, then the three copies in the order of the earlier day.
    QCOMPARE(codesOf(rows), (QStringList{"USD", "USD", "EURO", "GBP"}));
    // The second USD is the copy: 1.43 - 0.01 is 1.42, whereas today's own row has 1.49.
    QCOMPARE(rows.at(1).kur1, 1.42);
    QCOMPARE(rows.at(1).kur2, 1.44);
    QCOMPARE(rows.at(3).kur4, 2.83);
    // Repeating the copy adds the rows again; the picked day is untouched.
    f.KurlarBugneKopyala1->trigger();
    // 4 rows and 3 more copies give 7.
    QCOMPARE(ratesOf(sdm.DB, today).size(), 7);
    QCOMPARE(ratesOf(sdm.DB, earlier).size(), 3);

    f.DTP->setDate(today);
    QCOMPARE(f.DBG->model()->rowCount(), 7);
    // With today itself picked there is no source day, so the action only shows a message. The
    // total stays at 7 + 3 = 10.
    co.reply({R"({"box":"ok","expect":"Kurları almak istediğiniz güne gidiniz!"})"});
    f.KurlarBugneKopyala1->trigger();
    QCOMPARE(rateRowCount(sdm.DB), 10);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_Rates::rateEntryInTheGrid()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate today = sdm.GetProgramDate();
    TFKurGir f;
    f.show();
    QAbstractItemModel *m = f.DBG->model();
    const int kodu = columnOf(m, "KODU"), kur1 = columnOf(m, "KUR1"), kur3 = columnOf(m, "KUR3"),
              kur4 = columnOf(m, "KUR4");
    QVERIFY(kodu >= 0 && kur1 >= 0 && kur3 >= 0 && kur4 >= 0);
    // Captions and field names differ, which is why the test looks the columns up with columnOf().
    QCOMPARE(m->headerData(kur1, Qt::Horizontal).toString(), u"Alış"_s);
    QCOMPARE(m->headerData(kur3, Qt::Horizontal).toString(), u"Acenta"_s);
    // The key column is part of the model but hidden from the user.
    QVERIFY(f.DBG->isColumnHidden(columnOf(m, "DOVIZISLID")));

    // A new row shows in the grid at once and keeps its cells until it is left; then it is
    // saved whole, dated today.
    f.AEkle->trigger();
    QCOMPARE(m->rowCount(), 1);
    QVERIFY(m->setData(m->index(0, kodu), u"usd"_s));
    // Comma and point are both taken as decimal separator, and the code typed in small letters
    // comes back in capitals below.
    QVERIFY(m->setData(m->index(0, kur3), u"1,4350"_s));
    QVERIFY(m->setData(m->index(0, kur1), u"1.3932"_s));
    // The cells are held by the new row only; nothing has reached the table.
    QCOMPARE(ratesOf(sdm.DB, today).size(), 0);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, kur3).data().toString(), u"1,435"_s);
    QCOMPARE(m->index(0, kodu).data().toString(), u"USD"_s);
    f.AEkle->trigger(); // the next row begins: the first is saved
    QCOMPARE(ratesOf(sdm.DB, today).size(), 1);
    QCOMPARE(m->rowCount(), 2);

    // The untouched new row is dropped when the user leaves it.
    f.DBG->setCurrentIndex(m->index(0, kodu));
    QTRY_COMPARE(m->rowCount(), 1);

    // Typed into the cell's own editor, which the grid opens on the current cell.
    f.DBG->setCurrentIndex(m->index(0, kur4));
    // Returns the editor widget open on that cell, or null if the grid did not open one.
    auto *editor = qobject_cast<QLineEdit *>(f.DBG->indexWidget(m->index(0, kur4)));
    QVERIFY(editor);
    // The typed text must replace the value of the cell, not be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, u"1,44"_s);

    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next turn of the loop
    QTRY_COMPARE(ratesOf(sdm.DB, today).at(0).kur4, 1.44);

    QList<RateRow> rows = ratesOf(sdm.DB, today);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).code, u"USD"_s);
    // Entering KUR4 left the rates typed earlier as they were.
    QCOMPARE(rows.at(0).kur1, 1.3932);
    QCOMPARE(rows.at(0).kur3, 1.435);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR3"_s, today), 1.435);

    // setData() reports a refused text with false after the message, and the stored rate remains.
    co.reply({R"({"box":"ok","expect":"'abc' geçerli bir sayı değil"})"});
    QVERIFY(!m->setData(m->index(0, kur3), u"abc"_s));
    QCOMPARE(ratesOf(sdm.DB, today).at(0).kur3, 1.435);

    // A row from a script, as a headless run enters it.
    co.reply({R"({"window":"FKurGir","set":{"DBG":[{"KODU":"GBP","KUR3":"2,8351"}]}})"});
    // The script is played from the event loop, so the test polls until its entry is used up.
    QTRY_VERIFY(co.prompts().allConsumed());
    rows = ratesOf(sdm.DB, today);
    QCOMPARE(codesOf(rows), (QStringList{"USD", "GBP"}));
    QCOMPARE(rows.at(1).kur3, 2.8351);
    QCOMPARE(m->rowCount(), 2);

    // A row added but never typed into is not saved when the window closes.
    f.AEkle->trigger();
    QCOMPARE(m->rowCount(), 3);
    f.close();
    QCOMPARE(ratesOf(sdm.DB, today).size(), 2);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated code has to be included at
// the end here.
QTEST_MAIN(tst_Rates)
#include "tst_rates.moc"
