// The sales office's tracking records on both kinds: the defaults of a new record, a meeting
// typed before the record was saved, the appointment cards opened by double-clicks on the
// record's grid, the lookups' names from the first showing, the persons offered for the
// record's firm, the price lines chosen one after another with and without the firm's
// discount, the refused add of the appointment card, cancelled picks, the offer documents
// and the detail pages opened one at a time.
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "RowsText.h"
#include "TestDb.h"
#include "UserInput.h"
#include "grid/GridView.h"
#include "sales/SalesCards.h"
#include "sales/TFGorusme.h"
#include "sales/TFSTAKIP.h"

using namespace Qt::StringLiterals;

// Catches the documents the window opens. While an object of this class lives, QDesktopServices
// hands it file URLs, so no viewer starts and a test can read from paths what was opened and how
// often.
class SalesOpenedDocuments : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so "open" must stay a slot that takes one QUrl; renaming
    // the slot alone would still compile.
    SalesOpenedDocuments() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // The handler is registered for the whole process, so it is taken off here and the tests that
    // follow open files in the usual way.
    ~SalesOpenedDocuments() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QStringList paths;
public slots:
    // The URL is turned back into a plain path, so that it compares directly with the path the
    // test wrote into the offer.
    void open(const QUrl &url) { paths << url.toLocalFile(); }
};

namespace {

// Builds the reply that presses an action in a window: press("FSTUrunler", "ASec") gives
// {"window":"FSTUrunler","press":"ASec"}. The names go into the JSON as they are, so they must
// hold no quotes or backslashes.
QString press(const char *window, const char *action)
{
    return uR"({"window":"%1","press":"%2"})"_s.arg(QLatin1String(window), QLatin1String(action));
}

// Builds the reply that answers a message box with OK and names the text expected in it. The text
// is not escaped for JSON here.
QString ok(const QString &expect)
{
    return uR"({"box":"ok","expect":"%1"})"_s.arg(expect);
}

// Two firms: firm 1 "Alfa" with two persons and a banquet discount of 10, firm 2 "Beta" with
// one person and none.
struct SalesCompany
{
    // Must stay declared before sdm: members are initialised in this order, and sdm refers to what
    // co creates.
    TestCompany co;
    TFSDM &sdm;
    explicit SalesCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        // The keys and discounts are relied on by number in the tests: priceLine_data repeats the
        // INDURUN values, and personsOfFirm_data the persons of each firm.
        exec(u"INSERT INTO STFIRMA (FIRMAID, UNVANI, INDURUN) VALUES (1, 'Alfa', 10), "
             "(2, 'Beta', 0)"_s);
        exec(u"INSERT INTO STYETKILI (YETKILIID, ADI, SOYADI, FIRMAID) VALUES "
             "(1, 'Ali', 'Kaya', 1), (2, 'Ayşe', 'Demir', 1), (3, 'Can', 'Er', 2)"_s);
    }
    void exec(const QString &sql) { sdm.DB.exec(sql); }
    QString rows(const QString &sql) { return rowsText(sdm.DB, sql); }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    // Tells whether the prompts went as the queued replies said. The reason for a mismatch is
    // written as a warning, since the caller's QVERIFY would only show that the result was false.
    bool clean()
    {
        QString why;
        const bool c = co.promptsClean(&why);
        if (!c)
            qWarning("%s", qPrintable(why));
        return c;
    }
};

// The tracking window on a record saved with the firm given (0: none).
void savedRecord(TFSTAKIP &f, qint64 firm)
{
    f.show();
    f.AEkleExecute();
    // With 0 the field is not touched at all, so the record is saved with no firm rather than with
    // a firm numbered 0.
    if (firm)
        f.tDBG->FieldByName(u"FIRMAID"_s).SetValue(firm);
    f.tDBG->FieldByName(u"PROJEADI"_s).SetValue(u"Kongre"_s);
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but its own code
    // goes on after the call.
    QVERIFY(f.AKaydetExecute());
}

} // namespace

class tst_SalesTracking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void meetingSavesRecord_data() { TestDb::addEngineRows(); }
    void meetingSavesRecord();
    void appointmentCards_data() { TestDb::addEngineRows(); }
    void appointmentCards();
    void personsOfFirm_data();
    void personsOfFirm();
    void priceLine_data();
    void priceLine();
    void lookupsFromTheStart_data() { TestDb::addEngineRows(); }
    void lookupsFromTheStart();
    void appointmentAddRefused_data() { TestDb::addEngineRows(); }
    void appointmentAddRefused();
    void cancelledPicks_data() { TestDb::addEngineRows(); }
    void cancelledPicks();
    void offerDocuments_data() { TestDb::addEngineRows(); }
    void offerDocuments();
    void onePageOpen_data() { TestDb::addEngineRows(); }
    void onePageOpen();
};

// Counts the stored records around the meeting's Append: none after the add, one after the Append.
// This shows that starting the meeting is what saves the record, while the record's own Post is
// never called here.
void tst_SalesTracking::meetingSavesRecord()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    TFSTAKIP f;
    f.show();
    f.AEkleExecute();
    QCOMPARE(f.tDBG->FieldByName(u"DURUM"_s).AsString(), u"OPEN"_s);
    QCOMPARE(f.tDBG->FieldByName(u"BTARIH"_s).AsDate(), QDate::currentDate());
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM STSTAKIP"_s).toInt(), 0);
    // The page is turned before the Append because the detail tables follow the page shown, as
    // onePageOpen checks.
    f.PCDetay->setCurrentWidget(f.TSGorusme);
    f.tGorusme->Append();
    // The record was saved for the meeting to carry its key, and is still being edited.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM STSTAKIP"_s).toInt(), 1);
    QCOMPARE(f.tDBG->State(), DataSetState::Edit);
    f.tGorusme->FieldByName(u"OZET"_s).SetValue(u"İlk görüşme"_s);
    f.tGorusme->Post();
    // The key is given out during the save, so it is read back from the database and then compared
    // with the one the meeting carries. RANDEVU 0 marks a meeting; the appointments in
    // appointmentCards have 1.
    const QString key = c.value(u"SELECT STAKIPID FROM STSTAKIP"_s).toString();
    QCOMPARE(c.rows(u"SELECT STAKIPID, RANDEVU, OZET FROM STGORUSME"_s), key + u" 0 İlk görüşme"_s);
    QCOMPARE(c.value(u"SELECT TARIH FROM STGORUSME"_s).toDate(), QDate::currentDate());
    QCOMPARE(c.rows(u"SELECT DURUM FROM STSTAKIP"_s), u"OPEN"_s);
    f.close();
}

// Makes an appointment and then changes it, both through the card that a double-click opens. Each
// reply is queued before its double-click, because the card is filled in and saved while the click
// is still being handled.
void tst_SalesTracking::appointmentCards()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    TFSTAKIP f;
    savedRecord(f, 1);
    const qint64 key = f.TrackingKey();
    // The window has to be active before keys are typed, or Alt+Y would not reach it.
    QVERIFY(UserInput::showActive(&f));
    UserInput::type(&f, u"{Alt+Y}"_s);
    QCOMPARE(f.CurrentPage(), 1);
    f.PCDetay->setCurrentWidget(f.TSRandevu);
    QVERIFY(f.DBRandevu->isVisible());
    // A double-click on the empty grid: a new card titled as an appointment, kept for this
    // record.
    c.co.reply({
        uR"({"window":"FGorusme","set":{"DBYer":"Otel"},"press":"AKaydet"})"_s,
    });
    // Item views take their mouse events on the viewport, so the click goes there. The grid has no
    // rows yet, so the point lies on no record.
    QTest::mouseDClick(f.DBRandevu->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(c.clean());
    QCOMPARE(c.rows(u"SELECT STAKIPID, RANDEVU, YER FROM STGORUSME"_s),
             QString::number(key) + u" 1 Otel"_s);
    // The new appointment is in the grid's table without the test reopening it.
    QCOMPARE(f.tRandevu->RecordCount(), 1);
    // A meeting of the record beside it: the appointment row opens its own card.
    c.exec(u"INSERT INTO STGORUSME (GORUSMEID, STAKIPID, RANDEVU, YER) VALUES (90, "_s +
           QString::number(key) + u", 0, 'Ofis')"_s);
    c.co.reply({
        uR"({"window":"FGorusme","set":{"DBYer":"Lobi"},"press":"AKaydet"})"_s,
    });
    // The click is aimed at the middle of the first cell, so it lands on the appointment's row
    // whatever the row height is. The result must show "Lobi" on the row with RANDEVU 1 and leave
    // the meeting at "Ofis".
    const QRect cell = f.DBRandevu->visualRect(f.DBRandevu->model()->index(0, 0));
    QTest::mouseDClick(f.DBRandevu->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(c.clean());
    QCOMPARE(c.rows(u"SELECT RANDEVU, YER FROM STGORUSME ORDER BY RANDEVU"_s),
             u"0 Ofis | 1 Lobi"_s);
    f.close();
}

// The names must be listed in sorted order, since the test sorts what it reads before comparing:
// "Ali Kaya" comes before "Ayşe Demir".
void tst_SalesTracking::personsOfFirm_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<qint64>("firm");
    QTest::addColumn<QStringList>("offered");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "two persons"))
            << k << qint64(1) << QStringList{u"Ali Kaya"_s, u"Ayşe Demir"_s};
        QTest::newRow(qPrintable(e + "one person")) << k << qint64(2) << QStringList{u"Can Er"_s};
        // A record without a firm offers nobody, and not the three persons of both firms.
        QTest::newRow(qPrintable(e + "no firm")) << k << qint64(0) << QStringList();
    }
}

void tst_SalesTracking::personsOfFirm()
{
    QFETCH(DbKind, kind);
    QFETCH(qint64, firm);
    QFETCH(QStringList, offered);
    SalesCompany c(kind);
    TFSTAKIP f;
    savedRecord(f, firm);
    // The handler is called directly, with no focus moved. The persons are read from tYetkili only
    // after it has run for the record's firm.
    f.YetkiliEnter();
    QStringList names;
    // ADSOYAD is the first name and the surname joined by a blank: the fixture stores 'Can' and
    // 'Er' apart, and "Can Er" is expected.
    for (f.tYetkili->First(); !f.tYetkili->Eof(); f.tYetkili->Next())
        names << f.tYetkili->FieldByName(u"ADSOYAD"_s).AsString();
    names.sort();
    QCOMPARE(names, offered);
    f.close();
}

// No firm and a firm with a discount of 0 must both give the full price; only firm 1 lowers it.
void tst_SalesTracking::priceLine_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<qint64>("firm");
    QTest::addColumn<double>("discount"); // the firm's INDURUN of the fixture
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "no firm")) << k << qint64(0) << 0.0;
        QTest::newRow(qPrintable(e + "firm with 10 off")) << k << qint64(1) << 10.0;
        QTest::newRow(qPrintable(e + "firm without discount")) << k << qint64(2) << 0.0;
    }
}

void tst_SalesTracking::priceLine()
{
    QFETCH(DbKind, kind);
    QFETCH(qint64, firm);
    QFETCH(double, discount);
    SalesCompany c(kind);
    // Only the products priced in a banquet department are listed.
    c.exec(u"INSERT INTO URUN (KODU, ADI, FIYAT, DOVIZ) VALUES ('K1', 'Kahve Molası', 200, "
           "'EUR'), ('S1', 'Sauna', 50, 'TL'), ('B1', 'Banket Menü', 45.5, 'EUR')"_s);
    // S1 is the counterexample: its department 2000 keeps it off the list, so two presses of "Seç"
    // take B1 and K1 and never reach it.
    c.exec(u"INSERT INTO UFIYAT (URUN, DEPART) VALUES ('K1', 1038), ('S1', 2000), "
           "('B1', 1008)"_s);
    TFSTAKIP f;
    savedRecord(f, firm);
    QVERIFY(UserInput::showActive(&f));
    UserInput::type(&f, u"{Alt+Y}"_s);
    QCOMPARE(f.CurrentPage(), 1);
    // "Seç" twice: each takes the next product of the list.
    c.co.reply(
        {press("FSTUrunler", "ASec"), press("FSTUrunler", "ASec"), press("FSTUrunler", "Kapat")});
    // The button opens the product list, which uses up the three queued replies in order: two
    // picks, then the close that lets this call return.
    FormRoad::pressByTab(&f, f.findChild<QWidget *>(u"BtnFiyatSec"_s));
    QVERIFY(c.clean());
    // Builds the line expected for one product, with a decimal comma and no trailing zeros. With
    // 10 off, 45.5 * 90 / 100 gives "40,95" and 200 * 90 / 100 gives "180"; without a discount
    // they stay "45,5" and "200".
    const auto line = [discount](const char *name, double price, const char *currency) {
        return QString::fromUtf8(name) + u" :    "_s +
               QString::number(price * (100 - discount) / 100).replace(u'.', u',') + u"  "_s +
               QLatin1String(currency);
    };
    // Each picked line is put after a carriage return, so the text begins with one and the split
    // gives an empty first piece. That piece is taken off before the sort.
    QStringList lines = f.tDBG->FieldByName(u"ACIKLAMA"_s).AsString().split(u'\r');
    QCOMPARE(lines.takeFirst(), QString());
    // The order in which the list offers the products is not part of the check.
    lines.sort();
    QCOMPARE(lines,
             (QStringList{line("Banket Menü", 45.5, "EUR"), line("Kahve Molası", 200, "EUR")}));
    // The picked lines are still an unsaved edit; it is dropped before the window closes.
    f.tDBG->Cancel();
    f.close();
}

// The rows are written by SQL before the window is built, so the names it shows can only come from
// its own first reading of the lookup tables: key 5 as "Grup A", 2 as "Beta" and 7 as "Deniz Ak".
void tst_SalesTracking::lookupsFromTheStart()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    c.exec(u"INSERT INTO STANAFIRMA (ANAFIRMAID, UNVANI) VALUES (5, 'Grup A')"_s);
    c.exec(u"INSERT INTO STSTEMSILCI (STEMSILCIID, ADSOYAD) VALUES (7, 'Deniz Ak')"_s);
    c.exec(u"INSERT INTO STSTAKIP (STAKIPID, ANAFIRMAID, FIRMAID, STEMSILCIID, PROJEADI) "
           "VALUES (1, 5, 2, 7, 'Kongre')"_s);
    TFSTAKIP f;
    QVERIFY(UserInput::showActive(&f));
    // The name must be that of a combo box in the window, since the result is used without a
    // check.
    const auto shown = [&f](const char *name) {
        return f.findChild<QComboBox *>(QLatin1String(name))->currentText();
    };
    // A stored record shows its names before any picker was used.
    UserInput::type(&f, u"{Alt+Y}"_s);
    QCOMPARE(f.CurrentPage(), 1);
    QCOMPARE(shown("DBAnaFirma"), u"Grup A"_s);
    QCOMPARE(shown("DBFirma"), u"Beta"_s);
    QCOMPARE(shown("DBTemsilci"), u"Deniz Ak"_s);
    // A new record offers the firms.
    f.tDBG->Cancel();
    f.close();
    // A second, fresh window, so that the new record too is met on a first showing and not after
    // the stored one has filled the lists.
    TFSTAKIP g;
    QVERIFY(UserInput::showActive(&g));
    UserInput::type(&g, u"{Alt+E}"_s);
    QCOMPARE(g.CurrentPage(), 1);
    auto *firms = g.findChild<QComboBox *>(u"DBFirma"_s);
    QStringList offered;
    // Blank entries are passed over; the firms that remain must come in this order.
    for (int i = 0; i < firms->count(); ++i)
        if (!firms->itemText(i).isEmpty())
            offered << firms->itemText(i);
    QCOMPARE(offered, (QStringList{u"Alfa"_s, u"Beta"_s}));
    g.tDBG->Cancel();
    QVERIFY(c.clean());
}

void tst_SalesTracking::appointmentAddRefused()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    TFSTGorusme f;
    f.show();
    c.co.reply({ok(u"Lütfen Satış Takip Kartından Ekleme Yapınız"_s)});
    // The refusal is expected as a message box, so the add runs inside RunShowingErrors and the
    // queued reply answers the box. Afterwards the table must not be left in Insert.
    c.sdm.RunShowingErrors([&f] { f.AEkleExecute(); });
    QVERIFY(c.clean());
    QVERIFY(f.tDBG->State() != DataSetState::Insert);
    f.close();
}

void tst_SalesTracking::cancelledPicks()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    c.exec(u"INSERT INTO STRAKIP (RAKIPKODU, UNVANI) VALUES ('R1', 'Rakip Bir'), "
           "('R2', 'Rakip İki')"_s);
    TFSTAKIP f;
    savedRecord(f, 2);
    // The record starts with a rival code and firm 2, so a pick that wrongly wrote or cleared
    // something would show.
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"RAKIPLER"_s).SetValue(u"R1 ,"_s);
    // One reply for each window, in the order they open: the rivals' check list first, then the
    // firm list.
    c.co.reply({press("FLCSecim", "BtnKapat"), press("FSTFIRMA", "BtnPost")});
    f.BtnRakiplerClick();
    c.sdm.RunShowingErrors([&f] {
        // The last argument closes and reopens tFirma, which makes the lookup read the firms
        // again.
        pickSalesValue(f.tDBG, u"STFIRMA"_s, u"FIRMAID"_s, true, [&f] {
            f.tFirma->Close();
            f.tFirma->Open();
        });
    });
    QVERIFY(c.clean());
    QCOMPARE(f.tDBG->FieldByName(u"RAKIPLER"_s).AsString(), u"R1 ,"_s);
    QCOMPARE(f.tDBG->FieldByName(u"FIRMAID"_s).AsInteger(), 2);
    // Ticked and taken: the codes (with the blank the check list keeps), not the titles.
    c.co.reply({uR"({"window":"FLCSecim","set":{"CLB":["R2 : Rakip İki"]},"press":"BtnAktar"})"_s});
    f.BtnRakiplerClick();
    QVERIFY(c.clean());
    // The entry "R2 : Rakip İki" is cut at the colon, which leaves "R2 " with its blank, and a
    // comma follows. R1 is gone because the ticked entries replace the old text and are not added
    // to it.
    QCOMPARE(f.tDBG->FieldByName(u"RAKIPLER"_s).AsString(), u"R2 ,"_s);
    f.tDBG->Cancel();
    f.close();
}

void tst_SalesTracking::offerDocuments()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    SalesOpenedDocuments opened;
    QTemporaryDir dir;
    const QString document = dir.filePath(u"teklif.pdf"_s);
    QFile file(document);
    // An empty file is enough, as only its existence matters for the opening below.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TFSTAKIP f;
    savedRecord(f, 1);
    const QString key = QString::number(f.TrackingKey());
    c.exec(u"INSERT INTO STTEKLIF (TEKLIFID, STAKIPID, ACIKLAMA) VALUES (5, "_s + key +
           u", 'Bos')"_s);
    f.PCDetay->setCurrentWidget(f.TSTeklif);
    // The double-click handler is called without a mouse position, so the offer it works on has to
    // be made the current row first.
    f.DBTeklif->setCurrentIndex(f.DBTeklif->model()->index(0, 0));
    // No document yet: the chosen file becomes the offer's path when the row is posted.
    c.co.reply({uR"({"file":"%1"})"_s.arg(document)});
    f.OffersDblClick();
    QVERIFY(c.clean());
    // The handler only puts the path into the row being edited; the database has it after this
    // Post. Choosing a file must not open it as well.
    f.tTeklif->Post();
    QCOMPARE(c.rows(u"SELECT DOSYAADI FROM STTEKLIF"_s), document);
    QVERIFY(opened.paths.isEmpty());
    // With one: opened as a document; a path whose file is gone is told.
    f.OffersDblClick();
    QCOMPARE(opened.paths, QStringList{document});
    QVERIFY(QFile::remove(document));
    c.co.reply({ok(u"Teklif dosyası bulunamadı"_s)});
    f.OffersDblClick();
    QVERIFY(c.clean());
    // Still one entry: the path of the removed file was not handed to the desktop.
    QCOMPARE(opened.paths.size(), 1);
    f.close();
}

// Turns from the offers to the contracts and checks that the first table closes as the second
// opens. Contract 2 belongs to record 999, so a count of 1 shows that the page lists only the
// current record's rows.
void tst_SalesTracking::onePageOpen()
{
    QFETCH(DbKind, kind);
    SalesCompany c(kind);
    TFSTAKIP f;
    savedRecord(f, 1);
    const QString key = QString::number(f.TrackingKey());
    c.exec(u"INSERT INTO STKONTRAT (KONTRATID, STAKIPID, ACIKLAMA) VALUES (1, "_s + key +
           u", 'Bu kayıt'), (2, 999, 'Başka')"_s);
    f.PCDetay->setCurrentWidget(f.TSTeklif);
    QVERIFY(f.tTeklif->Active());
    f.PCDetay->setCurrentWidget(f.TSKontrat);
    QVERIFY(!f.tTeklif->Active());
    QVERIFY(f.tKontrat->Active());
    QVERIFY(!f.tGorusme->Active() && !f.tRandevu->Active());
    QCOMPARE(f.tKontrat->RecordCount(), 1);
    QCOMPARE(f.tKontrat->FieldByName(u"ACIKLAMA"_s).AsString(), u"Bu kayıt"_s);
    f.close();
}

QTEST_MAIN(tst_SalesTracking)
#include "tst_salestracking.moc"
