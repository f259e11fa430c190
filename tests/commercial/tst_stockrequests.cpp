// The stock request as a document without a window, on both engines: a new request's
// defaults, no line before the requesting warehouse, the stock on hand of both warehouses
// in the request's branch and the requesting warehouse kept once it was read, the save's
// refusals in their order; the states (opening for edit writes "İŞLEMDE" even when the edit
// is given up), "Onayla" and the issue slip it turns into (its lines, totals and counters
// against the fixture's own figures, the stock moved on both sides), the refusals outside
// "İŞLEMDE", a slip not saved that writes nothing, and the delete after its question.
#include <QSqlQuery>
#include <QTest>
#include <cmath>

#include "FormRoad.h"
#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "warehouse/StockRequestDocument.h"
#include "warehouse/WarehouseSlipDocument.h"

using namespace Qt::StringLiterals;

namespace {

using Doc = StockRequestDocument;

// Cards with their purchase prices; the main store 1, the kitchen 2 and the bar 3 of branch
// A. On hand in branch A: flour 100 in the main store and 7 in the kitchen, oil 30 in the
// main store; 1000 flour of branch B in the kitchen count for no request of branch A.
struct Card
{
    qint64 id;
    const char *unit;
    double price;
};
const Card kCards[] = {{1, "Kg", 12.5}, {2, "Lt", 40.35}, {3, "Adet", 3.1}};

void fixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT) VALUES "
          "(1,'S1','UN','10','Kg',12.5),(2,'S2','YAĞ','10','Lt',40.35),"
          "(3,'S3','TUZ','10','Adet',3.1)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES (1,'ANA DEPO',1,''),"
          "(2,'MUTFAK',0,'A'),(3,'BAR',0,'A')"_s,
          u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,GSKODU) VALUES "
          "(901,'2026-01-02','ÜRETİM',1,0,'A'),(902,'2026-01-02','ÜRETİM',2,0,'A'),"
          "(903,'2026-01-02','ÜRETİM',2,0,'B')"_s,
          u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,BFIYAT) VALUES "
          "(9001,901,1,100,0),(9002,901,2,30,0),(9003,902,1,7,0),(9004,903,1,1000,0)"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"A"_s;
    TFDM::MainWarehouseId = 1;
}

QStringList rows(TFSDM &sdm, const QString &sql)
{
    return FormRoad::rows(sdm.DB, sql);
}

struct Requests
{
    explicit Requests(DbKind kind) : co(kind), sdm(co.createSdm()), seeded((fixture(sdm), true)) {}
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    bool seeded;
    Doc doc{nullptr, sdm.Company()};

    QString state(qint64 id)
    {
        return sdm.DB.scalar(u"SELECT DURUM FROM TALEPFIS WHERE TALEPFISID=?"_s, {id}).toString();
    }
};

void typeHead(Doc &doc)
{
    TDDSet &h = *doc.Head();
    if (!h.Active()) {
        h.eFilter = u"TALEPFISID=-1"_s;
        h.Open();
    }
    h.Append();
}

void typeLine(Doc &doc, qint64 stokId, double requested)
{
    TDDSet &l = *doc.Lines();
    if (!l.Active())
        l.Open();
    l.Append();
    l.FieldByName(u"STOKID"_s).SetValue(stokId);
    l.FieldByName(u"TMIKTAR"_s).SetValue(requested);
    l.Post();
}

QString n(double v)
{
    return QString::number(v);
}

} // namespace

class tst_StockRequests : public QObject
{
    Q_OBJECT
private slots:
    void newRequestAndStockOnHand_data() { TestDb::addEngineRows(); }
    void newRequestAndStockOnHand();
    void saveRefusalsInOrder_data();
    void saveRefusalsInOrder();
    void statesAndTheIssueSlip_data() { TestDb::addEngineRows(); }
    void statesAndTheIssueSlip();
    void deleteAfterItsQuestion_data() { TestDb::addEngineRows(); }
    void deleteAfterItsQuestion();
};

void tst_StockRequests::newRequestAndStockOnHand()
{
    QFETCH(DbKind, kind);
    Requests s(kind);
    for (const char *key :
         {"Talep Eden Deponun Stok Miktarı gelsin", "Talep Edilen Deponun Stok Miktarı gelsin",
          "Stok Eldeki Miktarı gelsin"})
        s.sdm.SetSetting(Doc::kSection, QString::fromUtf8(key), u"1"_s);
    Doc &doc = s.doc;
    QStringList wanted;
    connect(&doc, &HeadLinesDocument::focusWanted, this, [&](const QString &f) { wanted << f; });
    typeHead(doc);
    TDDSet &h = *doc.Head();
    QCOMPARE(h.FieldByName(u"CDEPOID"_s).AsInteger(), 1);
    QCOMPARE(h.FieldByName(u"ISLEM"_s).AsString(), u"TALEP"_s);
    QCOMPARE(h.FieldByName(u"DURUM"_s).AsString(), Doc::kNew);
    QCOMPARE(h.FieldByName(u"SKODU"_s).AsString(), u"A"_s);
    QCOMPARE(h.FieldByName(u"TARIH"_s).AsDate(), QDate::currentDate());

    // No line before the requesting warehouse.
    doc.Lines()->Open();
    QCOMPARE(refusalOf([&] { doc.Lines()->Append(); }), u"Talep Eden Depoyu Seçiniz"_s);
    QCOMPARE(doc.Lines()->State(), DataSetState::Browse);
    QCOMPARE(wanted, QStringList{u"GDEPOID"_s});

    // The stock of both warehouses in the request's branch as the line is typed.
    h.FieldByName(u"GDEPOID"_s).SetValue(2);
    typeLine(doc, 1, 5);
    typeLine(doc, 2, 3);
    QStringList onHand;
    for (int r = 0; r < doc.Lines()->RecordCount(); ++r) {
        doc.Lines()->MoveTo(r);
        onHand << doc.Lines()->FieldByName(u"SMIKTAR"_s).AsString() + u"|"_s +
                      doc.Lines()->FieldByName(u"ADMIKTAR"_s).AsString();
    }
    QCOMPARE(onHand, (QStringList{u"7|100"_s, u"0|30"_s}));

    // Once read, the requesting warehouse stays.
    s.co.reply({uR"({"box":"ok","expect":"Stoklar için talep eden depoyu değiştiremezsiniz"})"_s});
    h.FieldByName(u"GDEPOID"_s).SetValue(3);
    QCOMPARE(h.FieldByName(u"GDEPOID"_s).AsInteger(), 2);

    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    const qint64 id = doc.HeadKey();
    QCOMPARE(rows(s.sdm, u"SELECT GDEPOID,CDEPOID,DURUM,SKODU,ISLEM FROM TALEPFIS"_s),
             QStringList{u"2|1|YENİ|A|TALEP"_s});
    QCOMPARE(rows(s.sdm, u"SELECT TALEPFISID,STOKID,TMIKTAR,SMIKTAR,ADMIKTAR FROM TALEPFISISL "
                         "ORDER BY TALEPFISISLID"_s),
             (QStringList{u"%1|1|5|7|100"_s.arg(id), u"%1|2|3|0|30"_s.arg(id)}));
    QCOMPARE(rows(s.sdm, u"SELECT COUNT(DISTINCT TALEPFISISLID) FROM TALEPFISISL"_s),
             QStringList{u"2"_s});
    QVERIFY(s.co.promptsClean());
}

void tst_StockRequests::saveRefusalsInOrder_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("refusal");
    const struct
    {
        const char *tag;
        int g, c;
        bool dated;
        int lines;
        const char *branch, *refusal;
    } cases[] = {
        {"nothing", 0, 0, false, 0, "", "Talep Eden Depo Boş Bırakılamaz"},
        {"no requested warehouse", 2, 0, false, 1, "", "Talep Edilen Depo Boş Bırakılamaz"},
        {"undated", 2, 1, false, 0, "", "Tarih Boş Bırakılamaz"},
        {"empty", 2, 1, true, 0, "", "Boş Fiş Kaydedilemez"},
        {"no branch", 2, 1, true, 1, "", "Önce Şubeyi Seçiniz..."},
        {"complete", 2, 1, true, 1, "A", ""},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u": "_s + QLatin1String(c.tag)))
                << k << c.g << c.c << c.dated << c.lines << QString::fromLatin1(c.branch)
                << QString::fromUtf8(c.refusal);
}

void tst_StockRequests::saveRefusalsInOrder()
{
    QFETCH(DbKind, kind);
    QFETCH(int, g);
    QFETCH(int, c);
    QFETCH(bool, dated);
    QFETCH(int, lines);
    QFETCH(QString, branch);
    QFETCH(QString, refusal);
    Requests s(kind);
    Doc &doc = s.doc;
    typeHead(doc);
    TDDSet &h = *doc.Head();
    h.FieldByName(u"GDEPOID"_s).SetValue(2); // lines need it; emptied below when the case has none
    for (int i = 0; i < lines; ++i)
        typeLine(doc, 1 + i, 2);
    const struct
    {
        const char *field;
        int value;
    } sides[] = {{"GDEPOID", g}, {"CDEPOID", c}};
    for (const auto &side : sides)
        if (side.value == 0)
            h.FieldByName(QLatin1String(side.field)).Clear();
        else
            h.FieldByName(QLatin1String(side.field)).SetValue(side.value);
    if (!dated)
        h.FieldByName(u"TARIH"_s).Clear();
    h.FieldByName(u"SKODU"_s).SetValue(branch);
    QString text;
    bool saved = false;
    const QString checks = refusalOf([&] { saved = doc.Save(&text); });
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(checks + text));
        QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFIS"_s), QStringList{u"1"_s});
    } else {
        QVERIFY(!saved);
        QVERIFY2((checks + text).contains(refusal), qPrintable(checks + text));
        QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFIS"_s), QStringList{u"0"_s});
        QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFISISL"_s), QStringList{u"0"_s});
    }
    QVERIFY(s.co.promptsClean());
}

void tst_StockRequests::statesAndTheIssueSlip()
{
    QFETCH(DbKind, kind);
    Requests s(kind);
    TFSDM &sdm = s.sdm;
    Doc &doc = s.doc;
    typeHead(doc);
    doc.Head()->FieldByName(u"GDEPOID"_s).SetValue(2);
    // Flour and salt requested; oil asked for none.
    const struct
    {
        qint64 stokId;
        double requested;
    } asked[] = {{1, 5.5}, {2, 0}, {3, 12}};
    for (const auto &a : asked)
        typeLine(doc, a.stokId, a.requested);
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    const qint64 id = doc.HeadKey();
    const QString onlyInProgress = u"Sadece İŞLEMDE durumunda olan kayıtlara yapılabilir"_s;
    const auto none = [](const auto &) { return false; };

    // "YENİ": neither button works.
    s.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(onlyInProgress),
                uR"({"box":"ok","expect":"%1"})"_s.arg(onlyInProgress)});
    QVERIFY(!doc.Approve());
    QVERIFY(!doc.CreateIssueSlip(none));
    QCOMPARE(s.state(id), Doc::kNew);

    // Opened for edit and given up: "İŞLEMDE" is written all the same.
    doc.OpenForEdit();
    doc.Head()->Edit();
    doc.Head()->Cancel();
    QCOMPARE(s.state(id), Doc::kInProgress);

    // Nothing approved yet: the slip has no lines and its own save refuses it; the slip not
    // saved leaves the request as it was and writes no slip.
    s.co.reply(
        {uR"({"box":"yes"})"_s,
         uR"({"box":"ok","expect":"Otomatik Çıkış fişi kullanıcı tarafından İPTAL edildi."})"_s});
    QString slipRefusal;
    QVERIFY(!doc.CreateIssueSlip([&](const auto &fill) {
        WarehouseSlipDocument slip(nullptr, FSDM->Company());
        fill(slip);
        slipRefusal = refusalOf([&] { slip.Save(); });
        return slipRefusal.isEmpty();
    }));
    QCOMPARE(slipRefusal, u"Boş Fiş Kaydedilemez"_s);
    QCOMPARE(s.state(id), Doc::kInProgress);
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID NOT IN (901,902,903)"_s),
             QStringList{u"0"_s});

    // "Onayla": every approved quantity becomes the requested one.
    s.co.reply({uR"({"box":"yes","expect":"Seçili Fişteki Tüm Talepler Onaylanacak"})"_s,
                uR"({"box":"ok","expect":"Onaylama İşlemi Tamamlandı"})"_s});
    QVERIFY(doc.Approve());
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM TALEPFISISL WHERE VMIKTAR<>TMIKTAR"_s),
             QStringList{u"0"_s});

    // The issue slip: the requested warehouse issues to the requesting one, a line for each
    // approved quantity at the card's price in its base unit.
    s.co.reply({uR"({"box":"yes","expect":"Talep VERİLDİ durumuna getirilerek"})"_s,
                uR"({"box":"ok","expect":"Çıkış Fişi Tamamlandı; Stoktan Düşüldü"})"_s});
    QVERIFY(doc.CreateIssueSlip([&](const auto &fill) {
        WarehouseSlipDocument slip(nullptr, FSDM->Company());
        fill(slip);
        QString refusal;
        return slip.Save(&refusal) && refusal.isEmpty();
    }));
    QCOMPARE(s.state(id), Doc::kGiven);
    double sum = 0;
    int count = 0;
    QStringList lines, moved;
    for (const auto &a : asked) {
        if (a.requested <= 0)
            continue;
        const Card &card = kCards[a.stokId - 1];
        sum += a.requested * card.price;
        ++count;
        lines << u"%1|%2|%3|%4|%5"_s.arg(n(double(a.stokId)), QString::fromUtf8(card.unit),
                                         n(a.requested), n(a.requested), n(card.price));
        moved << u"1|%1|%2"_s.arg(n(double(a.stokId)), n(-a.requested));
    }
    for (const auto &a : asked)
        if (a.requested > 0)
            moved << u"2|%1|%2"_s.arg(n(double(a.stokId)), n(a.requested));
    QCOMPARE(rows(sdm, u"SELECT ISLEM,GDEPOID,CDEPOID,GSKODU,CSKODU,ENO,ACIKLAMA,TADET,TTUTAR "
                       "FROM DEPOFIS WHERE DEPOFISID NOT IN (901,902,903)"_s),
             QStringList{u"ÇIKIŞ|2|1|A|A|%1|Talepten oluşan otomatik fiş~|%2|%3"_s.arg(
                 n(double(id)), n(count), n(std::round(sum * 100) / 100))});
    QCOMPARE(rows(sdm, u"SELECT STOKID,FBIRIM,FMIKTAR,MIKTAR,BFIYAT FROM DEPOFISISL "
                       "WHERE DEPOFISID NOT IN (901,902,903) ORDER BY STOKID"_s),
             lines);
    QCOMPARE(rows(sdm, u"SELECT COUNT(DISTINCT DEPOFISISLID) FROM DEPOFISISL "
                       "WHERE DEPOFISID NOT IN (901,902,903) AND DEPOFISISLID IS NOT NULL"_s),
             QStringList{n(count)});
    QCOMPARE(rows(sdm,
                  u"SELECT DEPOID,STOKID,SUM(GCADET) FROM STOKISL WHERE FISTIPI='DEPOFIS' "
                  "AND FATID NOT IN (901,902,903) GROUP BY DEPOID,STOKID ORDER BY DEPOID,STOKID"_s),
             moved);

    // "VERİLDİ": neither button works any more.
    s.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(onlyInProgress),
                uR"({"box":"ok","expect":"%1"})"_s.arg(onlyInProgress)});
    QVERIFY(!doc.Approve());
    QVERIFY(!doc.CreateIssueSlip(none));
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID NOT IN (901,902,903)"_s),
             QStringList{u"1"_s});

    // A request of no branch, kept from before: opened, it moves on all the same.
    sdm.DB.exec(u"INSERT INTO TALEPFIS (TALEPFISID,TARIH,GDEPOID,CDEPOID,DURUM) "
                "VALUES (77,'2026-01-05',2,1,'YENİ')"_s);
    doc.Head()->eFilter = u"TALEPFISID=77"_s;
    doc.Head()->Requery();
    doc.OpenForEdit();
    QCOMPARE(s.state(77), Doc::kInProgress);
    QCOMPARE(doc.State(), Doc::kInProgress);
    QCOMPARE(doc.Head()->State(), DataSetState::Browse);
    QVERIFY(s.co.promptsClean());
}

void tst_StockRequests::deleteAfterItsQuestion()
{
    QFETCH(DbKind, kind);
    Requests s(kind);
    typeHead(s.doc);
    s.doc.Head()->FieldByName(u"GDEPOID"_s).SetValue(2);
    typeLine(s.doc, 1, 4);
    QString text;
    QVERIFY2(s.doc.Save(&text), qPrintable(text));
    const qint64 id = s.doc.HeadKey();
    s.co.reply({uR"({"box":"no","expect":"Fiş Detayı Tamamen Silinecektir"})"_s});
    QVERIFY(!s.doc.DeleteRequest(id));
    QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFISISL"_s), QStringList{u"1"_s});
    s.co.reply({uR"({"box":"yes"})"_s});
    QVERIFY(s.doc.DeleteRequest(id));
    QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFISISL"_s), QStringList{u"0"_s});
    QCOMPARE(rows(s.sdm, u"SELECT COUNT(*) FROM TALEPFIS"_s), QStringList{u"0"_s});
    QVERIFY(s.co.promptsClean());
}

QTEST_MAIN(tst_StockRequests)
#include "tst_stockrequests.moc"
