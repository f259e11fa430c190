// The quote as a document on both engines: a new quote's defaults (built in and from the
// section "Teklif"), the customer's contact data, the line amounts with their difference to
// the card's first sale price, the line sum, the discount amount computed only when its rate
// is entered (a stale amount after a line change kept), VAT and grand total against the
// test's own sums; the window saving a quote typed into it; the further conditions stored as
// rich text, older RTF shown as its plain text.
#include <QAction>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>
#include <cmath>

#include "TFDM.h"
#include "TestDb.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/TDBRichEdit.h"
#include "quote/QuoteDocument.h"
#include "quote/TFTeklif.h"
#include "text/RtfText.h"

using namespace Qt::StringLiterals;

namespace {

// Checks a quote's figures and texts against values the tests work out for themselves. The
// database tests build a Quotes fixture on the engine of their row, open an unsaved head with
// newQuote, post lines through typeLine, save, and then read stored columns by SQL and calculated
// ones such as NTOPLAM and GTOPLAM from the head dataset. Two tests go through the TFTeklif
// window, while the head arithmetic and the RTF reader are tested without a database. The seeded
// keys, customer 101 and cards 1 to 3, are used literally by the tests, so fixture and
// expectations must change together.
void quoteFixture(TFSDM &sdm)
{
    // Card 2 has a first sale price of 0 on purpose: it is the case where a price difference in
    // percent has no base to divide by.
    for (const QString &sql :
         {u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,ADRES1,ADRES2,SEHIR,YETKILI,FAX,EMAIL,"
          "TEL1,TEL2) VALUES (101,'M1','ÇAĞ TURİZM','CARI','Liman Cad. 4','Kat 2','Antalya',"
          "'Ayşe Şen','0242 111','satis@cag.example','0242 222','0242 333')"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,SALISFIYAT,SFIYAT1) VALUES "
          "(1,'P1','ÖN BÜRO','10',60,100),(2,'P2','KURULUM','10',0,0),"
          "(3,'P3','EĞİTİM','10',30,50)"_s})
        sdm.DB.exec(sql);
    // Set before a quote is appended, because the new head takes its branch and its two user names
    // from here.
    sdm.UserBranchCode = u"A"_s;
    sdm.UserCode = u"ALI"_s;
}

// Rounds to whole cents, halves away from zero: 18 % of 0.25 is 0.045, which becomes 0.05.
double cents(double v)
{
    return std::round(v * 100) / 100;
}

struct QuoteLine
{
    qint64 stokId;
    double adet, bFiyat, indOran;
    // Not rounded, so the test figures are chosen to give whole cents: 2 x 100 less 10 % is 180,
    // and 3 x 80 less 5 % is 228.
    double amount() const { return adet * bFiyat * (100 - indOran) / 100; }
};

// The two lines of a quote: 2 x 100.00 at 10 % and 1 x 50.00.
const QuoteLine kLines[] = {{1, 2, 100, 10}, {3, 1, 50, 0}};

struct Quotes
{
    // quoteFixture returns nothing, so the comma expression supplies the true that lets it run
    // inside the initializer list.
    explicit Quotes(DbKind kind) : co(kind), sdm(co.createSdm()), seeded((quoteFixture(sdm), true))
    {}
    // Members are built in this order and destroyed in reverse: the company comes first, the data
    // modules follow, and seeding runs last, when all of them exist. Moving a member changes that
    // order.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    bool seeded;
};

// Appends and posts one line to the quote. The head must already be in insert or edit state, which
// is why the tests call newQuote or Edit first. The head's sum is not read here; callers bring it
// up to date with FlushTotals or Save.
void typeLine(QuoteDocument &doc, const QuoteLine &x)
{
    TDDSet &l = *doc.Lines();
    // Opened on the first line only, so later calls add to the same open set.
    if (!l.Active())
        l.Open();
    l.Append();
    // The card goes in before the price, so the price given by the test is the last one written.
    l.FieldByName(u"STOKID"_s).SetValue(x.stokId);
    l.FieldByName(u"ADET"_s).SetValue(x.adet);
    l.FieldByName(u"BFIYAT"_s).SetValue(x.bFiyat);
    l.FieldByName(u"INDORAN"_s).SetValue(x.indOran);
    l.Post();
}

// Leaves the head in insert state with its key already assigned, so HeadKey can be read before
// anything is saved. The returned dataset belongs to the document and must not be used after it.
TDDSet &newQuote(QuoteDocument &doc)
{
    doc.OpenLists();
    TDDSet &h = *doc.Head();
    // No quote has this key, so the head opens empty and the appended record is the only one.
    h.eFilter = u"TEKLIFID=-1"_s;
    h.Open();
    h.Append();
    return h;
}

// Reads the table itself rather than the dataset, which proves that the value was really saved.
// The column name is joined into the SQL and so must be a literal from the test, while the key is
// bound. A null column reads as 0.
double stored(TFSDM &sdm, const char *column, qint64 id)
{
    return sdm.DB
        .scalar(u"SELECT "_s + QLatin1String(column) + u" FROM TEKLIF WHERE TEKLIFID=?"_s, {id})
        .toDouble();
}

} // namespace

// Qt Test runs each _data slot before its test and then the test once per row. No state is kept
// between rows: a test that needs a database builds its own Quotes.
class tst_Quotes : public QObject
{
    Q_OBJECT
private slots:
    void headTotalsThroughTheCascade_data();
    void headTotalsThroughTheCascade();
    void newQuoteDefaults_data() { TestDb::addEngineRows(); }
    void newQuoteDefaults();
    void customerAndLineValues_data() { TestDb::addEngineRows(); }
    void customerAndLineValues();
    void totalsAndTheStaleDiscount_data() { TestDb::addEngineRows(); }
    void totalsAndTheStaleDiscount();
    void windowSavesTheQuote_data() { TestDb::addEngineRows(); }
    void windowSavesTheQuote();
    void rtfShownAsPlainText_data();
    void rtfShownAsPlainText();
    void furtherConditionsStoredAsRichText_data() { TestDb::addEngineRows(); }
    void furtherConditionsStoredAsRichText();
    void listExportsCarryTheTotals_data();
    void listExportsCarryTheTotals();
};

void tst_Quotes::headTotalsThroughTheCascade_data()
{
    // The names and types here must match the QFETCH calls of the test.
    QTest::addColumn<double>("toplam");
    QTest::addColumn<double>("indTutar");
    QTest::addColumn<double>("kdvOran");
    // Net 207, VAT 37.26, grand total 244.26.
    QTest::newRow("230, 23 off, 18 %") << 230.0 << 23.0 << 18.0;
    // The VAT of 7.9992 rounds up to 8.00, giving 107.99.
    QTest::newRow("no discount, 8 %") << 99.99 << 0.0 << 8.0;
    QTest::newRow("no VAT") << 1234.56 << 34.56 << 0.0;
    // VAT falls exactly on half a cent and must round up, giving 0.30.
    QTest::newRow("half a cent of VAT") << 0.25 << 0.0 << 18.0;
}

void tst_Quotes::headTotalsThroughTheCascade()
{
    QFETCH(double, toplam);
    QFETCH(double, indTutar);
    QFETCH(double, kdvOran);
    const QuoteRules::HeadTotals t = QuoteRules::ComputeHead(toplam, indTutar, kdvOran);
    const double net = toplam - indTutar;
    const double vat = cents(kdvOran * net / 100);
    QCOMPARE(t.ntoplam, net);
    QCOMPARE(t.kdv, vat);
    // Only the VAT is rounded; the net goes into the grand total as it is.
    QCOMPARE(t.gtoplam, net + vat);
    // The option counts calendar days from the quote's date: 1 March plus 30 is 31 March.
    QCOMPARE(QuoteRules::OptionDate(QDate(2027, 3, 1), 30), QDate(2027, 3, 31));
}

void tst_Quotes::newQuoteDefaults()
{
    QFETCH(DbKind, kind);
    Quotes s(kind);
    {
        QuoteDocument doc(nullptr, FSDM->Company());
        TDDSet &h = newQuote(doc);
        const QDate today = QDate::currentDate();
        QVERIFY(doc.HeadKey() > 0);
        const struct
        {
            const char *field;
            QVariant value;
        } expected[] = {
            {"SUBEKODU", u"A"_s},
            {"TARIH", today},
            {"OPSIYON", today.addDays(30)},
            {"YETKILI", u"Yetkili"_s},
            {"HAZIRLAYAN", u"ALI"_s},
            {"ONAYLAYAN", u"ALI"_s},
            {"DOVIZ", u"Euro"_s},
            {"BOLGE", u"Akdeniz"_s},
            {"ONSOZ", u"Teklifimiz aşağıda bilgilerinize sunulmuştur.\nSaygılarımızla."_s},
            {"BASLIK", QuoteDocument::Titles().first()},
            {"ODEMES", u"SÖZLEŞME İLE PEŞİN"_s},
            {"KURULUMS", u"Sözleşmeden sonra 3 iş günü içerisinde."_s},
            {"GARANTIS", u"Tüm Yazılım Hatalarına Karşı 1 Yıl Garanti."_s}};
        for (const auto &e : expected) {
            const TField &f = h.FieldByName(QLatin1String(e.field));
            // Dates are compared as dates, so the check does not depend on how a field writes a
            // date as text.
            if (e.value.typeId() == QMetaType::QDate)
                QCOMPARE(f.AsDate(), e.value.toDate());
            else
                QCOMPARE(f.AsString(), e.value.toString());
        }
        // Saved so that the query below finds a key which the next quote's key must exceed.
        QVERIFY(doc.Save());
    }
    // The section's values, and the counter going on.
    const qint64 first = s.sdm.DB.scalar(u"SELECT MAX(TEKLIFID) FROM TEKLIF"_s).toLongLong();
    // These must be stored before the second quote is appended, since its defaults are filled in
    // at that moment.
    s.sdm.SetSetting(QuoteDocument::kSection, u"Standart Opsiyon"_s, u"15"_s);
    s.sdm.SetSetting(QuoteDocument::kSection, u"Standart Döviz"_s, u"USD"_s);
    s.sdm.SetSetting(QuoteDocument::kSection, u"Standart Bölge"_s, u"Ege"_s);
    s.sdm.SetSetting(QuoteDocument::kSection, u"Standart Önsöz"_s, u"Sayın yetkili,"_s);
    QuoteDocument doc(nullptr, FSDM->Company());
    TDDSet &h = newQuote(doc);
    QVERIFY(doc.HeadKey() > first);
    QCOMPARE(h.FieldByName(u"OPSIYON"_s).AsDate(), QDate::currentDate().addDays(15));
    QCOMPARE(h.FieldByName(u"DOVIZ"_s).AsString(), u"USD"_s);
    QCOMPARE(h.FieldByName(u"BOLGE"_s).AsString(), u"Ege"_s);
    QCOMPARE(h.FieldByName(u"ONSOZ"_s).AsString(), u"Sayın yetkili,"_s);
}

void tst_Quotes::customerAndLineValues()
{
    QFETCH(DbKind, kind);
    Quotes s(kind);
    QuoteDocument doc(nullptr, FSDM->Company());
    TDDSet &h = newQuote(doc);
    // Setting the key alone brings in the contact data. The address joins both address lines and
    // the city with spaces, the telephone is the first of the two numbers, and the contact person
    // replaces the default "Yetkili".
    h.FieldByName(u"CARIID"_s).SetValue(101);
    const struct
    {
        const char *field, *value;
    } customer[] = {{"UNVANI", "ÇAĞ TURİZM"},       {"ADRES", "Liman Cad. 4 Kat 2 Antalya"},
                    {"YETKILI", "Ayşe Şen"},        {"FAX", "0242 111"},
                    {"EMAIL", "satis@cag.example"}, {"TEL", "0242 222"}};
    for (const auto &c : customer)
        QVERIFY2(h.FieldByName(QLatin1String(c.field)).AsString() == QString::fromUtf8(c.value),
                 c.field);

    // Price over the first sale price in percent; a card without a sale price shows 0.
    const struct
    {
        QuoteLine line;
        double difference;
        const char *name;
    } lines[] = {{{1, 1, 120, 0}, 20, "ÖN BÜRO"},
                 {{1, 3, 80, 5}, -20, "ÖN BÜRO"},
                 {{2, 1, 500, 0}, 0, "KURULUM"}};
    // Against a sale price of 100, a price of 120 gives 20 and 80 gives -20. The 5 % discount of
    // the second line lowers its amount but not its difference.
    for (const auto &x : lines) {
        typeLine(doc, x.line);
        TDDSet &l = *doc.Lines();
        QCOMPARE(l.FieldByName(u"FARKYUZDE"_s).AsFloat(), x.difference);
        QCOMPARE(l.FieldByName(u"TUTAR"_s).AsFloat(), x.line.amount());
        QCOMPARE(l.FieldByName(u"SADI"_s).AsString(), QString::fromUtf8(x.name));
    }
    QVERIFY(doc.Save());
    QCOMPARE(h.FieldByName(u"LUNVANI"_s).AsString(), u"ÇAĞ TURİZM"_s);
    QCOMPARE(s.sdm.DB.scalar(u"SELECT COUNT(*) FROM TEKLIFISL WHERE TEKLIFID=?"_s, {doc.HeadKey()})
                 .toInt(),
             3);
}

void tst_Quotes::totalsAndTheStaleDiscount()
{
    QFETCH(DbKind, kind);
    Quotes s(kind);
    QuoteDocument doc(nullptr, FSDM->Company());
    TDDSet &h = newQuote(doc);
    const qint64 id = doc.HeadKey();
    double sum = 0;
    for (const QuoteLine &x : kLines) {
        typeLine(doc, x);
        sum += x.amount();
    }
    // Brings the head's sum up to date without saving, so it can be compared while the quote is
    // still being entered.
    doc.FlushTotals();
    QCOMPARE(h.FieldByName(u"TOPLAM"_s).AsFloat(), sum);
    h.FieldByName(u"KDVORAN"_s).SetValue(18);
    // Entered after the lines, so the rate applies to the full sum: 10 % of 230 is 23.
    h.FieldByName(u"INDORAN"_s).SetValue(10);
    const double discount = cents(sum * 10 / 100);
    QVERIFY(doc.Save());
    const double net = sum - discount;
    const double vat = cents(net * 18 / 100);
    QCOMPARE(stored(s.sdm, "TOPLAM", id), sum);
    QCOMPARE(stored(s.sdm, "INDTUTAR", id), discount);
    // Net is 207 and VAT 37.26, so the grand total is 244.26.
    QCOMPARE(h.FieldByName(u"NTOPLAM"_s).AsFloat(), net);
    QCOMPARE(h.FieldByName(u"GTOPLAM"_s).AsFloat(), net + vat);

    // A line more: the sum follows, the discount amount keeps what the rate gave until the
    // rate is entered again.
    h.Edit();
    const QuoteLine more{3, 1, 70, 0};
    typeLine(doc, more);
    sum += more.amount();
    QVERIFY(doc.Save());
    QCOMPARE(stored(s.sdm, "TOPLAM", id), sum);
    // The sum is now 300, but the discount is still 23 and not 30. The net is therefore 277, and
    // with VAT of 49.86 the grand total is 326.86.
    QCOMPARE(stored(s.sdm, "INDTUTAR", id), discount);
    QCOMPARE(h.FieldByName(u"NTOPLAM"_s).AsFloat(), sum - discount);
    QCOMPARE(h.FieldByName(u"GTOPLAM"_s).AsFloat(),
             sum - discount + cents((sum - discount) * 18 / 100));
    h.Edit();
    // Entering a rate works the amount out again from the current sum: 5 % of 300 is 15.
    h.FieldByName(u"INDORAN"_s).SetValue(5);
    QVERIFY(doc.Save());
    QCOMPARE(stored(s.sdm, "INDTUTAR", id), cents(sum * 5 / 100));

    // A line deleted takes its amount out of the sum.
    h.Edit();
    // The first line is the one for 180, so the sum falls from 300 to 120.
    doc.Lines()->First();
    doc.Lines()->Delete();
    QVERIFY(doc.Save());
    QCOMPARE(stored(s.sdm, "TOPLAM", id), sum - kLines[0].amount());
}

void tst_Quotes::windowSavesTheQuote()
{
    QFETCH(DbKind, kind);
    Quotes s(kind);
    TFTeklif form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The action's handler is called directly; it must leave the head in editing state before
    // fields can be set.
    form.AEkleExecute();
    QVERIFY(form.tDBG->IsEditing());
    const qint64 id = form.Document->HeadKey();
    form.tDBG->FieldByName(u"CARIID"_s).SetValue(101);
    for (const QuoteLine &x : kLines)
        typeLine(*form.Document, x);
    // No FlushTotals before the rate here: the window's save must still store 230 and a discount
    // of 23.
    form.tDBG->FieldByName(u"INDORAN"_s).SetValue(10);
    QVERIFY(form.AKaydetExecute());
    // Lets events queued by the save run before the results are read.
    QCoreApplication::processEvents();
    double sum = 0;
    for (const QuoteLine &x : kLines)
        sum += x.amount();
    QCOMPARE(stored(s.sdm, "TOPLAM", id), sum);
    QCOMPARE(stored(s.sdm, "INDTUTAR", id), cents(sum / 10));
    // The customer's name is stored in the quote itself, not only looked up by key.
    QCOMPARE(s.sdm.DB.scalar(u"SELECT UNVANI FROM TEKLIF WHERE TEKLIFID=?"_s, {id}).toString(),
             u"ÇAĞ TURİZM"_s);
    form.close();
}

void tst_Quotes::rtfShownAsPlainText_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("plain");
    // Hex escapes are read in code page 1254, so fc is ü and d6 is Ö. The font and colour tables
    // give no text, raw line breaks in the source do not count, and the last paragraph mark adds
    // no line at the end.
    QTest::newRow("paragraphs and code page")
        << uR"({\rtf1\ansi\ansicpg1254\deff0{\fonttbl{\f0\fnil\fcharset162 Tahoma;}}{\colortbl ;\red255\green0\blue0;}
\viewkind4\uc1\pard\lang1055\f0\fs16 Teslim s\'fcresi 10 g\'fcnd\'fcr.\par
\cf1\b \'d6deme\b0  pe\'feindir.\par
})"_s << u"Teslim süresi 10 gündür.\nÖdeme peşindir."_s;
    QTest::newRow("unicode with stand-in, escapes")
        << uR"({\rtf1\uc1 \u351?eker \{1\}\\ \u-3913?x\par})"_s << u"şeker {1}\\ \uF0B7x"_s;
    // A group opened with \* is skipped whole, so the generator's name does not appear.
    QTest::newRow("ignorable destination")
        << uR"({\rtf1{\*\generator Yazar;}Metin\tab sonu})"_s << u"Metin\tsonu"_s;
}

void tst_Quotes::rtfShownAsPlainText()
{
    QFETCH(QString, rtf);
    QFETCH(QString, plain);
    QVERIFY(IsRtfText(rtf));
    QCOMPARE(RtfToPlainText(rtf), plain);
}

void tst_Quotes::furtherConditionsStoredAsRichText()
{
    QFETCH(DbKind, kind);
    Quotes s(kind);
    const QString rtf = uR"({\rtf1\ansi\ansicpg1254 Eski \'fe\'e2rtlar\par})"_s;
    // Written by SQL to put old RTF in the column without passing through the editor. The text
    // contains apostrophes, hence the quoting.
    s.sdm.DB.exec(u"INSERT INTO TEKLIF (TEKLIFID,TARIH,EKSARTLAR) VALUES (7,'2026-03-01',"_s +
                  TFSDM::SqlQuote(rtf) + u")"_s);
    QuoteDocument doc(nullptr, FSDM->Company());
    TDDSet &h = *doc.Head();
    h.eFilter = u"TEKLIFID=7"_s;
    h.Open();
    TDBRichEdit editor;
    editor.bind(&h, u"EKSARTLAR"_s);
    QCOMPARE(editor.toPlainText(), u"Eski şârtlar"_s);
    // Shown, not changed: the stored text stays as it was.
    QCOMPARE(h.FieldByName(u"EKSARTLAR"_s).AsString(), rtf);
    // The head must be in edit state before the editor's text changes, or Save would have no
    // change to store.
    h.Edit();
    editor.setReadOnly(false);
    QTextCursor c(editor.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    // Bold makes the saved text show whether formatting survives, which plain text could not.
    bold.setFontWeight(QFont::Bold);
    c.insertText(u" ve yeni"_s, bold);
    QVERIFY(doc.Save());
    const QString saved =
        s.sdm.DB.scalar(u"SELECT EKSARTLAR FROM TEKLIF WHERE TEKLIFID=7"_s).toString();
    QVERIFY2(Qt::mightBeRichText(saved) && saved.contains(u"font-weight"_s), qPrintable(saved));
    // Read back through a document, so the test depends on the text and not on the exact HTML Qt
    // writes.
    QTextDocument back;
    back.setHtml(saved);
    QCOMPARE(back.toPlainText(), u"Eski şârtlar ve yeni"_s);
}

void tst_Quotes::listExportsCarryTheTotals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("extension");
    // Each engine is paired with both export formats. The action is the object name looked up in
    // the window, and the extension is that of the file it writes.
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow(e + " text") << kind << u"ATextGonder"_s << u"txt"_s;
        QTest::newRow(e + " html") << kind << u"AHTMLGonder"_s << u"html"_s;
    }
}

// The list's exports carry the totals worked out for each quote as the grid shows them.
void tst_Quotes::listExportsCarryTheTotals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, action);
    QFETCH(QString, extension);
    Quotes s(kind);
    // The stored discount fits its rate, 3.2 % of 300 being 9.6. The grand total is not stored, so
    // the export has to work it out.
    s.sdm.DB.exec(u"INSERT INTO TEKLIF (TEKLIFID,CARIID,UNVANI,TARIH,TOPLAM,INDORAN,INDTUTAR,"
                  "KDVORAN,SUBEKODU) VALUES (7,101,'ÇAĞ TURİZM',?,300,3.2,9.6,18,'A')"_s,
                  {QDate(2026, 3, 1)});
    const double net = 300 - 9.6;
    // Net 290.40 plus 18 % is 342.672, shown the Turkish way as 342,67.
    const QString total =
        QLocale(QLocale::Turkish, QLocale::Turkey).toString(cents(net + net * 18 / 100), 'f', 2);
    TFTeklif form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.tDBG->Locate(u"TEKLIFID"_s, 7));
    // Checks the grid's text first, so a failure further down points to the export and not to the
    // calculation.
    QCOMPARE(TDDSetModel::displayText(form.tDBG->FieldByName(u"GTOPLAM"_s),
                                      form.tDBG->FieldByName(u"GTOPLAM"_s).Value()),
             total);
    form.findChild<QAction *>(action)->trigger();
    // The export takes its file name from the window title and lands in the test company's home
    // folder.
    QFile file(s.co.home() + u"/"_s + form.windowTitle() + u"."_s + extension);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(total), qPrintable(total + u" not in:\n"_s + text));
    QString why;
    QVERIFY2(s.co.promptsClean(&why), qPrintable(why));
}

QTEST_MAIN(tst_Quotes)
#include "tst_quotes.moc"
