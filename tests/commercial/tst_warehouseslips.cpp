// The warehouse slip as a document without a window, on both engines: the main-store rules
// and the save's refusals in their order, the sides a kind uses, the conversion between a
// line's unit and the base unit (a factor of 0 converts nothing), the totals and counters
// of a saved transfer that the movement view shows on both sides, and the delete after its
// question; the slip edited by barcode: scans merged per card, unit and description at the
// weighted price, moves between the slip and its work lines that leave every line where it
// was when they fail, and one workstation at a time on a slip, the lines of one that ended
// recovered.
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QSqlRecord>
#include <QTest>
#include <cmath>

#include "FormRoad.h"
#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "db/HolderLock.h"
#include "warehouse/SlipWorkLines.h"
#include "warehouse/WarehouseSlipDocument.h"

using namespace Qt::StringLiterals;
using namespace WarehouseSlipRules;

namespace {

bool fixture(TFSDM &sdm, const QString &branch, const QString &user)
{
    for (const QString &sql :
         {u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,BIRIM2,KATSAYI2,BIRIM3,KATSAYI3,"
          "SALISFIYAT) VALUES (1,'S1','UN','10','Kg','Çuval',25,NULL,0,12.5),"
          "(2,'S2','YAĞ','10','Lt','Koli',12,'Bidon',0,40.35)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES (1,'ANA DEPO',1,''),"
          "(2,'MUTFAK',0,'A'),(3,'BAR',0,'A'),(4,'DIŞ DEPO',0,'B')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = branch;
    if (!user.isEmpty())
        sdm.UserCode = user;
    TFDM::MainWarehouseId = 1;
    return true;
}

QStringList rows(TFSDM &sdm, const QString &sql)
{
    return FormRoad::rows(sdm.DB, sql);
}

// A company of the kind with the fixture, and a slip document on it for the user in the branch.
struct Slips
{
    explicit Slips(DbKind kind, const QString &branch = u"A"_s,
                   const QString &linesTable = u"DEPOFISISL"_s, const QString &user = QString())
        : co(kind)
        , sdm(co.createSdm())
        , seeded(fixture(sdm, branch, user))
        , doc(nullptr, sdm.Company(), nullptr, linesTable)
    {}
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    bool seeded; // the fixture is in before the document reads the user's branch
    WarehouseSlipDocument doc;
};

// A new slip of the kind with its warehouses (0: none) and branches as typed.
void typeHead(WarehouseSlipDocument &doc, const QString &kind, qint64 g, qint64 c)
{
    TDDSet &h = *doc.Head();
    if (!h.Active()) {
        h.eFilter = u"DEPOFISID=-1"_s;
        h.Open();
    }
    h.Append();
    h.FieldByName(u"ISLEM"_s).SetValue(kind);
    if (g)
        h.FieldByName(u"GDEPOID"_s).SetValue(g);
    if (c)
        h.FieldByName(u"CDEPOID"_s).SetValue(c);
}

void typeLine(WarehouseSlipDocument &doc, qint64 stokId, const QString &unit, double quantity)
{
    TDDSet &l = *doc.Lines();
    if (!l.Active())
        l.Open();
    l.Append();
    l.FieldByName(u"STOKID"_s).SetValue(stokId);
    if (!unit.isEmpty())
        l.FieldByName(u"FBIRIM"_s).SetValue(unit);
    l.FieldByName(u"FMIKTAR"_s).SetValue(quantity);
}

QString n(double v)
{
    return QString::number(v);
}

} // namespace

class tst_WarehouseSlips : public QObject
{
    Q_OBJECT
private slots:
    void leavingAWarehouse_data();
    void leavingAWarehouse();
    void saveRefusalsInOrder_data();
    void saveRefusalsInOrder();
    void sidesOfTheKind_data() { TestDb::addEngineRows(); }
    void sidesOfTheKind();
    void unitConversion_data() { TestDb::addEngineRows(); }
    void unitConversion();
    void transferSavedAndShownOnBothSides_data() { TestDb::addEngineRows(); }
    void transferSavedAndShownOnBothSides();
    void deleteAfterItsQuestion_data() { TestDb::addEngineRows(); }
    void deleteAfterItsQuestion();
    void scansMergedOnSave_data() { TestDb::addEngineRows(); }
    void scansMergedOnSave();
    void scansOfTwoSlipsKeepTheirKeysApart_data() { TestDb::addEngineRows(); }
    void scansOfTwoSlipsKeepTheirKeysApart();
    void mergeKeepsTheAmount_data() { TestDb::addEngineRows(); }
    void mergeKeepsTheAmount();
    void failedMoveLeavesEveryLine_data() { TestDb::addEngineRows(); }
    void failedMoveLeavesEveryLine();
    void oneWorkstationAtATime_data() { TestDb::addEngineRows(); }
    void oneWorkstationAtATime();
    void linesShowTheirCards_data() { TestDb::addEngineRows(); }
    void linesShowTheirCards();
    void totalsFollowTheScannedLines_data() { TestDb::addEngineRows(); }
    void totalsFollowTheScannedLines();
};

void tst_WarehouseSlips::leavingAWarehouse_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("islem");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("csKodu"); // the issuing side's branch typed over the user's
    QTest::addColumn<bool>("receiving"); // the picker left
    QTest::addColumn<QString>("refusal");
    const struct
    {
        const char *tag, *islem;
        int g, c;
        const char *csKodu;
        bool receiving;
        QString refusal;
    } cases[] = {
        {"main store receives by an issue", "ÇIKIŞ", 1, 0, "A", true, kMainOnlyByTransfer},
        {"main store issues by a transfer", "TRANSFER", 2, 1, "A", false, kMainOnlyByIssue},
        {"same warehouse, same branch", "TRANSFER", 2, 2, "A", true, kSameWarehouse},
        {"same warehouse left on the other side", "TRANSFER", 3, 3, "A", false, kSameWarehouse},
        {"same warehouse, other branch", "TRANSFER", 2, 2, "B", true, QString()},
        {"transfer into the main store", "TRANSFER", 1, 2, "A", true, QString()},
        {"issue from the main store", "ÇIKIŞ", 2, 1, "A", false, QString()},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u": "_s + QLatin1String(c.tag)))
                << k << QString::fromUtf8(c.islem) << c.g << c.c << QString::fromLatin1(c.csKodu)
                << c.receiving << c.refusal;
}

void tst_WarehouseSlips::leavingAWarehouse()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, islem);
    QFETCH(int, g);
    QFETCH(int, c);
    QFETCH(QString, csKodu);
    QFETCH(bool, receiving);
    QFETCH(QString, refusal);
    Slips s(kind);
    WarehouseSlipDocument &doc = s.doc;
    QStringList wanted;
    connect(&doc, &HeadLinesDocument::focusWanted, this, [&](const QString &f) { wanted << f; });
    typeHead(doc, islem, g, c);
    doc.Head()->FieldByName(u"CSKODU"_s).SetValue(csKodu);
    QCOMPARE(refusalOf([&] { doc.LeaveWarehouse(receiving); }), refusal);
    const QString left = receiving ? u"GDEPOID"_s : u"CDEPOID"_s;
    const QString other = receiving ? u"CDEPOID"_s : u"GDEPOID"_s;
    // A refusal empties the warehouse of the picker left, and only that one.
    QCOMPARE(doc.Head()->FieldByName(left).AsInteger(),
             refusal.isEmpty() ? (receiving ? g : c) : 0);
    QCOMPARE(doc.Head()->FieldByName(other).AsInteger(), receiving ? c : g);
    if (!refusal.isEmpty())
        QCOMPARE(wanted, QStringList{refusal == kMainOnlyByTransfer ? u"ISLEM"_s : left});
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::saveRefusalsInOrder_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("islem");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("branch"); // the user's
    QTest::addColumn<QString>("refusal");
    const struct
    {
        const char *tag, *islem;
        int g, c;
        bool dated;
        int lines;
        const char *branch;
        const char *refusal;
    } cases[] = {
        {"issue without receiving", "ÇIKIŞ", 0, 1, true, 1, "A", "Giriş Deposu Boş Bırakılamaz"},
        {"transfer without either", "TRANSFER", 0, 0, false, 0, "A",
         "Giriş Deposu Boş Bırakılamaz"},
        {"waste without issuing", "ZAYİ", 0, 0, false, 0, "A", "Çıkış Deposu Boş Bırakılamaz"},
        {"undated", "TÜKETİM", 0, 2, false, 0, "A", "Tarih Boş Bırakılamaz"},
        {"empty", "ÜRETİM", 3, 0, true, 0, "A", "Boş Fiş Kaydedilemez"},
        {"no receiving branch", "ÜRETİM", 3, 0, true, 1, "", "Önce Giriş Şubesini Seçiniz..."},
        {"no issuing branch", "ZAYİ", 0, 2, true, 1, "", "Önce Çıkış Şubesini Seçiniz..."},
        {"count without sides or branch", "SAYIM", 0, 0, true, 1, "", ""},
        {"transfer", "TRANSFER", 3, 2, true, 2, "A", ""},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u": "_s + QLatin1String(c.tag)))
                << k << QString::fromUtf8(c.islem) << c.g << c.c << c.dated << c.lines
                << QString::fromLatin1(c.branch) << QString::fromUtf8(c.refusal);
}

void tst_WarehouseSlips::saveRefusalsInOrder()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, islem);
    QFETCH(int, g);
    QFETCH(int, c);
    QFETCH(bool, dated);
    QFETCH(int, lines);
    QFETCH(QString, branch);
    QFETCH(QString, refusal);
    Slips s(kind, branch);
    TFSDM &sdm = s.sdm;
    WarehouseSlipDocument &doc = s.doc;
    typeHead(doc, islem, g, c);
    if (!dated)
        doc.Head()->FieldByName(u"TARIH"_s).Clear();
    for (int i = 0; i < lines; ++i) {
        typeLine(doc, 1 + i, QString(), 2);
        doc.Lines()->Post();
    }
    QString text;
    bool saved = false;
    const QString checks = refusalOf([&] { saved = doc.Save(&text); });
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(checks + text));
        QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFIS"_s), QStringList{u"1"_s});
    } else {
        // The save's own refusals come first; the branch checks of every post with the batch.
        QVERIFY(!saved);
        QVERIFY2((checks + text).contains(refusal), qPrintable(checks + text));
        QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFIS"_s), QStringList{u"0"_s});
        QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFISISL"_s), QStringList{u"0"_s});
    }
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::sidesOfTheKind()
{
    QFETCH(DbKind, kind);
    Slips s(kind, QString());
    TFSDM &sdm = s.sdm;
    WarehouseSlipDocument &doc = s.doc;
    doc.OpenLists();
    TDDSet &h = *doc.Head();
    // A transfer turned into production loses its issuing side.
    typeHead(doc, u"TRANSFER"_s, 3, 2);
    h.FieldByName(u"GSKODU"_s).SetValue(u"A"_s);
    h.FieldByName(u"CSKODU"_s).SetValue(u"A"_s);
    h.FieldByName(u"ISLEM"_s).SetValue(kProduction);
    QCOMPARE(h.FieldByName(u"GDEPOID"_s).AsInteger(), 3);
    QCOMPARE(h.FieldByName(u"GSKODU"_s).AsString(), u"A"_s);
    QVERIFY(h.FieldByName(u"CDEPOID"_s).IsNull());
    QVERIFY(h.FieldByName(u"CSKODU"_s).IsNull());
    const WarehouseSlipDocument::Pickers p = doc.TurKontrol();
    QVERIFY(p.receiving && !p.issuing && p.receivingBranch && !p.issuingBranch);

    // An issue with one main warehouse takes it and closes its picker.
    h.FieldByName(u"ISLEM"_s).SetValue(kIssue);
    h.FieldByName(u"CDEPOID"_s).SetValue(2);
    WarehouseSlipDocument::Pickers left = doc.KindLeft();
    QCOMPARE(h.FieldByName(u"CDEPOID"_s).AsInteger(), 1);
    QVERIFY(left.issuingFromMain && !left.issuing && left.receiving);
    // With two main warehouses the picker stays open and a warehouse that is no main one
    // is emptied.
    sdm.DB.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES (5,'ANA 2',1,'')"_s);
    doc.tAnaDepo->Requery();
    h.FieldByName(u"CDEPOID"_s).SetValue(3);
    left = doc.KindLeft();
    QVERIFY(h.FieldByName(u"CDEPOID"_s).IsNull());
    QVERIFY(left.issuingFromMain && left.issuing);
    h.FieldByName(u"CDEPOID"_s).SetValue(5);
    doc.KindLeft();
    QCOMPARE(h.FieldByName(u"CDEPOID"_s).AsInteger(), 5);

    // The issuing branch narrows the issuing and main lists to its warehouses and those of
    // no branch.
    h.FieldByName(u"CSKODU"_s).SetValue(u"B"_s);
    QCOMPARE(doc.tCDepo->RecordCount(), 3); // ANA DEPO, DIŞ DEPO, ANA 2
    QVERIFY(doc.tCDepo->Locate(u"DEPOID"_s, 4));
    QVERIFY(!doc.tCDepo->Locate(u"DEPOID"_s, 2));
    QCOMPARE(doc.tAnaDepo->RecordCount(), 2);
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::unitConversion()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    WarehouseSlipDocument &doc = s.doc;
    typeHead(doc, kTransfer, 3, 2);
    const struct
    {
        qint64 stokId;
        const char *unit;
        double typed, base;     // FMIKTAR typed, MIKTAR it gives
        double baseTyped, back; // MIKTAR typed, FMIKTAR it gives
    } cases[] = {
        {1, "Çuval", 2, 50, 75, 3},
        {1, "Kg", 4, 4, 6, 6},
        {2, "Koli", 2, 24, 36, 3},
        // A factor of 0 converts nothing either way; a quantity of 0 is not converted.
        {2, "Bidon", 2, 0, 5, 2},
        {1, "Çuval", 0, 0, 5, 0},
    };
    for (const auto &c : cases) {
        const QString tag = QString::fromUtf8(c.unit) + u" "_s + QString::number(c.typed);
        typeLine(doc, c.stokId, QString::fromUtf8(c.unit), c.typed);
        TDDSet &l = *doc.Lines();
        QCOMPARE(l.FieldByName(u"FBIRIM"_s).AsString(), QString::fromUtf8(c.unit));
        QVERIFY2(l.FieldByName(u"MIKTAR"_s).AsFloat() == c.base, qPrintable(tag));
        l.FieldByName(u"MIKTAR"_s).SetValue(c.baseTyped);
        QVERIFY2(l.FieldByName(u"FMIKTAR"_s).AsFloat() == c.back, qPrintable(tag));
        QCOMPARE(l.FieldByName(u"MIKTAR"_s).AsFloat(), c.baseTyped);
        l.Cancel();
    }
    // The card's fill-in: its last purchase price and its base unit.
    typeLine(doc, 2, QString(), 1);
    QCOMPARE(doc.Lines()->FieldByName(u"BFIYAT"_s).AsFloat(), 40.35);
    QCOMPARE(doc.Lines()->FieldByName(u"FBIRIM"_s).AsString(), u"Lt"_s);
    QCOMPARE(doc.UnitChoices(2), (QStringList{u"Lt"_s, u"Koli"_s, u"Bidon"_s, QString()}));
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::transferSavedAndShownOnBothSides()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    TFSDM &sdm = s.sdm;
    WarehouseSlipDocument &doc = s.doc;
    typeHead(doc, kTransfer, 3, 2);
    const struct
    {
        qint64 stokId;
        const char *unit;
        double typed, base, price;
    } lines[] = {{1, "Çuval", 2, 50, 12.5}, {2, "Lt", 3, 3, 7.333}, {1, "Kg", 1.5, 1.5, 0.335}};
    double sum = 0;
    for (const auto &l : lines) {
        typeLine(doc, l.stokId, QString::fromUtf8(l.unit), l.typed);
        doc.Lines()->FieldByName(u"BFIYAT"_s).SetValue(l.price);
        doc.Lines()->Post();
        sum += l.base * l.price;
    }
    const qint64 id = doc.HeadKey();
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QCOMPARE(
        rows(sdm, u"SELECT DEPOFISID,ISLEM,GDEPOID,CDEPOID,TADET,TTUTAR FROM DEPOFIS"_s),
        QStringList{u"%1|TRANSFER|3|2|3|%2"_s.arg(n(double(id)), n(std::round(sum * 100) / 100))});
    // Every line has its own key from the counter.
    QCOMPARE(rows(sdm, u"SELECT COUNT(DISTINCT DEPOFISISLID), COUNT(*) FROM DEPOFISISL "
                       "WHERE DEPOFISISLID IS NOT NULL"_s),
             QStringList{u"3|3"_s});
    // The receiving warehouse gains what the issuing one loses, card by card.
    QStringList expected;
    for (const auto &[depot, sign] : {std::pair{2, -1.0}, std::pair{3, 1.0}})
        for (qint64 card : {1, 2}) {
            double q = 0;
            for (const auto &l : lines)
                if (l.stokId == card)
                    q += sign * l.base;
            expected << u"%1|%2|%3"_s.arg(n(depot), n(double(card)), n(q));
        }
    QCOMPARE(rows(sdm, u"SELECT DEPOID,STOKID,SUM(GCADET) FROM STOKISL WHERE FISTIPI='DEPOFIS' "
                       "GROUP BY DEPOID,STOKID ORDER BY DEPOID,STOKID"_s),
             expected);
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::deleteAfterItsQuestion()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    TFSDM &sdm = s.sdm;
    WarehouseSlipDocument &doc = s.doc;
    typeHead(doc, kConsumption, 0, 2);
    typeLine(doc, 1, QString(), 4);
    doc.Lines()->Post();
    const qint64 id = doc.HeadKey();
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    const QString lines =
        u"SELECT COUNT(*) FROM DEPOFISISL WHERE DEPOFISID="_s + QString::number(id);
    s.co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(kDeleteQuestion.trimmed())});
    QVERIFY(!doc.DeleteSlip(id));
    QCOMPARE(rows(sdm, lines), QStringList{u"1"_s});
    s.co.reply({uR"({"box":"yes"})"_s});
    QVERIFY(doc.DeleteSlip(id));
    QCOMPARE(rows(sdm, lines), QStringList{u"0"_s});
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFIS"_s), QStringList{u"0"_s});
    QVERIFY(s.co.promptsClean());
}

namespace {

// Barcodes: a kilo and a sack of flour; oil by the litre or by the box, the one barcode for
// both (the warehouse's default unit decides), its litre row of quantity 0 (one scan is 1).
void barcodes(TFSDM &sdm)
{
    sdm.DB.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD,BIRIM,ADET) VALUES "
                "(1,1,'869001','Kg',1),(2,1,'869012','Çuval',1),(3,2,'869002','Lt',0),"
                "(4,2,'869002','Koli',1)"_s);
    sdm.DB.exec(u"UPDATE DEPO SET VARSAYILANBIRIM='Koli' WHERE DEPOID=2"_s);
}

// A slip stored with its lines (card, unit, quantity in base units, price, description).
struct StoredLine
{
    qint64 stokId;
    const char *unit;
    double fMiktar, miktar, bFiyat;
    const char *aciklama;
};
void storeSlip(TFSDM &sdm, qint64 id, const QList<StoredLine> &lines, const char *table)
{
    sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,CDEPOID,CSKODU) VALUES "
                "(?,?,'ZAYİ',2,'A')"_s,
                {id, QDate::currentDate()});
    qint64 key = 100 * id;
    for (const StoredLine &l : lines)
        sdm.DB.exec(u"INSERT INTO %1 (DEPOFISISLID,DEPOFISID,STOKID,FBIRIM,FMIKTAR,MIKTAR,BFIYAT,"
                    "SFIYAT,ACIKLAMA) VALUES (?,?,?,?,?,?,?,?,?)"_s.arg(QLatin1String(table)),
                    {++key, id, l.stokId, QString::fromUtf8(l.unit), l.fMiktar, l.miktar, l.bFiyat,
                     l.bFiyat * 2, QString::fromUtf8(l.aciklama)});
}

const QString kMerged = u"SELECT STOKID,FBIRIM,ACIKLAMA,FMIKTAR,MIKTAR,BFIYAT FROM DEPOFISISL "
                        "ORDER BY STOKID,FBIRIM,ACIKLAMA"_s;

} // namespace

void tst_WarehouseSlips::scansMergedOnSave()
{
    QFETCH(DbKind, kind);
    Slips s(kind, u"A"_s, u"DEPOFISISL2"_s, u"MEHMET"_s);
    TFSDM &sdm = s.sdm;
    WarehouseSlipDocument &doc = s.doc;
    barcodes(sdm);
    typeHead(doc, kWaste, 0, 2);
    for (int i = 0; i < 5; ++i)
        QVERIFY(doc.AddBarcodeLine(u" 869001 "_s));
    QVERIFY(doc.AddBarcodeLine(u"869012"_s));
    QVERIFY(doc.AddBarcodeLine(u"869012"_s));
    QVERIFY(doc.AddBarcodeLine(u"869002"_s));
    // A text no barcode holds, or none, adds nothing.
    QVERIFY(!doc.AddBarcodeLine(u"999"_s));
    QVERIFY(!doc.AddBarcodeLine(u"  "_s));
    QCOMPARE(doc.Lines()->RecordCount(), 8);
    const qint64 id = doc.HeadKey();
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFISISL2 WHERE KULLANICI='MEHMET'"_s),
             QStringList{u"8"_s});
    SlipWorkLines::MergeWorkLines(sdm.DB, id);
    // Five kilos, two sacks (50 kg), one box of oil (12 l) at the cards' prices.
    QCOMPARE(rows(sdm, kMerged),
             (QStringList{u"1|Kg||5|5|12.5"_s, u"1|Çuval||2|50|12.5"_s, u"2|Koli||1|12|40.35"_s}));
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFISISL2"_s), QStringList{u"0"_s});
    QCOMPARE(rows(sdm, u"SELECT COUNT(DISTINCT DEPOFISISLID) FROM DEPOFISISL"_s),
             QStringList{u"3"_s});
    QVERIFY(s.co.promptsClean());
}

// Work-line keys are drawn ahead for runs of scans: two slips scanned in turn, with lines
// typed between the scans, never share a key, and the counter stays above every key.
void tst_WarehouseSlips::scansOfTwoSlipsKeepTheirKeysApart()
{
    QFETCH(DbKind, kind);
    Slips s(kind, u"A"_s, u"DEPOFISISL2"_s);
    TFSDM &sdm = s.sdm;
    barcodes(sdm);
    WarehouseSlipDocument other(nullptr, FSDM->Company(), nullptr, u"DEPOFISISL2"_s);
    typeHead(s.doc, kWaste, 0, 2);
    typeHead(other, kWaste, 0, 3);
    int lines = 0;
    for (int run = 1; run <= 6; ++run) {
        for (int i = 0; i < run; ++i, ++lines)
            QVERIFY(s.doc.AddBarcodeLine(u"869001"_s));
        QVERIFY(other.AddBarcodeLine(u"869012"_s));
        typeLine(other, 2, u"Lt"_s, run);
        other.Lines()->Post();
        lines += 2;
    }
    for (WarehouseSlipDocument *doc : {&s.doc, &other}) {
        QString text;
        QVERIFY2(doc->Save(&text), qPrintable(text));
    }
    QCOMPARE(rows(sdm, u"SELECT COUNT(*), COUNT(DISTINCT DEPOFISISLID) FROM DEPOFISISL2"_s),
             QStringList{u"%1|%1"_s.arg(lines)});
    const qint64 highest =
        sdm.DB.scalar(u"SELECT MAX(DEPOFISISLID) FROM DEPOFISISL2"_s).toLongLong();
    QVERIFY(sdm.NextCounterValue(u"DEPOFISISL2"_s) > highest);
    QVERIFY(s.co.promptsClean());
}

void tst_WarehouseSlips::mergeKeepsTheAmount()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    TFSDM &sdm = s.sdm;
    TestCompany &co = s.co;
    const QList<StoredLine> work = {
        {1, "Kg", 1, 1, 10, ""},      {1, "Kg", 3, 3, 20, ""},     // 4 at 17.5
        {1, "Kg", 2, 2, 11, "KIRIK"}, {2, "Lt", 2, 2, 5, ""},      // kept apart
        {2, "Lt", -2, -2, 6, "İADE"}, {2, "Lt", 2, 2, 6, "İADE"}}; // sums to 0
    // Another slip's line stays as it is.
    storeSlip(sdm, 7, {{2, "Koli", 1, 12, 40, ""}}, "DEPOFISISL");
    sdm.DB.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('DEPOFISISL',5000)"_s);
    storeSlip(sdm, 8, work, "DEPOFISISL2");
    double amount = 0;
    for (const StoredLine &l : work)
        amount += l.miktar * l.bFiyat;
    SlipWorkLines::MergeWorkLines(sdm.DB, 8);
    QCOMPARE(rows(sdm, kMerged),
             (QStringList{u"1|Kg||4|4|17.5"_s, u"1|Kg|KIRIK|2|2|11"_s, u"2|Koli||1|12|40"_s,
                          u"2|Lt||2|2|5"_s, u"2|Lt|İADE|0|0|6"_s}));
    QCOMPARE(
        sdm.DB.scalar(u"SELECT SUM(BFIYAT*MIKTAR) FROM DEPOFISISL WHERE DEPOFISID=8"_s).toDouble(),
        amount);
    // The keys of the merged lines come from the counter, one each.
    QCOMPARE(rows(sdm, u"SELECT MIN(DEPOFISISLID),MAX(DEPOFISISLID) FROM DEPOFISISL "
                       "WHERE DEPOFISID=8"_s),
             QStringList{u"5000|5003"_s});
    QCOMPARE(rows(sdm, u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='DEPOFISISL'"_s),
             QStringList{u"5004"_s});
    QVERIFY(co.promptsClean());
}

void tst_WarehouseSlips::failedMoveLeavesEveryLine()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    TFSDM &sdm = s.sdm;
    TestCompany &co = s.co;
    storeSlip(sdm, 7, {{1, "Kg", 2, 2, 10, ""}, {2, "Lt", 3, 3, 4, ""}}, "DEPOFISISL");
    const QString lines = u"SELECT STOKID,MIKTAR FROM %1 ORDER BY STOKID"_s;
    const QStringList stored{u"1|2"_s, u"2|3"_s};
    {
        // The lines could not leave the slip: the copy is undone with it.
        const TableRefusal refusal(sdm.DB, u"DELETE"_s, u"DEPOFISISL"_s);
        QVERIFY(
            !refusalOf([&] { SlipWorkLines::MoveToWorkTable(sdm.DB, 7, u"AYSE"_s); }).isEmpty());
    }
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL"_s)), stored);
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL2"_s)), QStringList());
    // The stock stays in the movement view while the lines are work lines.
    const QString stock = u"SELECT STOKID,SUM(GCADET) FROM STOKISL GROUP BY STOKID ORDER BY 1"_s;
    const QStringList stockBefore = rows(sdm, stock);
    QCOMPARE(stockBefore, (QStringList{u"1|-2"_s, u"2|-3"_s}));
    SlipWorkLines::MoveToWorkTable(sdm.DB, 7, u"AYSE"_s);
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL2"_s)), stored);
    QCOMPARE(rows(sdm, stock), stockBefore);
    {
        // The merge could not write the slip's lines: the work lines stay.
        const TableRefusal refusal(sdm.DB, u"INSERT"_s, u"DEPOFISISL"_s);
        QVERIFY(!refusalOf([&] { SlipWorkLines::MergeWorkLines(sdm.DB, 7); }).isEmpty());
    }
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL"_s)), QStringList());
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL2"_s)), stored);
    SlipWorkLines::MergeWorkLines(sdm.DB, 7);
    QCOMPARE(rows(sdm, lines.arg(u"DEPOFISISL"_s)), stored);
    QVERIFY(co.promptsClean());
}

void tst_WarehouseSlips::oneWorkstationAtATime()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    TFSDM &sdm = s.sdm;
    TestCompany &co = s.co;
    storeSlip(sdm, 7, {{1, "Kg", 2, 2, 10, ""}, {2, "Lt", 3, 3, 4, ""}}, "DEPOFISISL");
    // The first workstation opens the slip: its lines go into the work table under its user,
    // and it holds the slip until its process ends (its own connection on the server; its
    // lock file beside the database file on the file kind).
    std::unique_ptr<TSarvonaDB> first;
    QProcess holder;
    if (kind == DbKind::Server) {
        first = co.secondConnection();
        QVERIFY(first->scalar(first->dialect().sessionLockSql(u"DEPOFIS 7"_s)).toBool());
        SlipWorkLines::MoveToWorkTable(*first, 7, u"AYSE"_s);
    } else {
        holder.start(u"sleep"_s, {u"60"_s});
        QVERIFY(holder.waitForStarted());
        QFile lock(HolderLock::lockFilePath(co.settings().filePath, u"DEPOFIS 7"_s));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() +
                   "\n");
        lock.close();
        SlipWorkLines::MoveToWorkTable(sdm.DB, 7, u"AYSE"_s);
    }
    const QString work = u"SELECT KULLANICI,STOKID,MIKTAR FROM DEPOFISISL2 ORDER BY STOKID"_s;
    QCOMPARE(rows(sdm, work), (QStringList{u"AYSE|1|2"_s, u"AYSE|2|3"_s}));
    // A second one is refused, told who edits it; nothing moves.
    QCOMPARE(refusalOf([&] { SlipWorkLines::Open(sdm.DB, 7, u"MEHMET"_s); }),
             SlipWorkLines::HeldByText(u"AYSE"_s));
    QVERIFY(SlipWorkLines::HeldByText(u"AYSE"_s).contains(u"AYSE kullanıcısı"_s));
    QCOMPARE(rows(sdm, work), (QStringList{u"AYSE|1|2"_s, u"AYSE|2|3"_s}));
    // The first one's process ends without merging: the next opening gets every line.
    if (first) {
        first->close();
        first.reset();
    } else {
        holder.kill();
        QVERIFY(holder.waitForFinished());
    }
    // (The server lets a closed session's locks go a moment after.)
    std::unique_ptr<HolderLock> held;
    QString again;
    for (int i = 0; i < 50 && !held; ++i) {
        again = refusalOf([&] { held = SlipWorkLines::Open(sdm.DB, 7, u"MEHMET"_s); });
        if (!held)
            QTest::qWait(100);
    }
    QVERIFY2(held, qPrintable(again));
    QVERIFY(held && held->held());
    QCOMPARE(rows(sdm, work), (QStringList{u"MEHMET|1|2"_s, u"MEHMET|2|3"_s}));
    QCOMPARE(rows(sdm, u"SELECT COUNT(*) FROM DEPOFISISL"_s), QStringList{u"0"_s});
    SlipWorkLines::MergeWorkLines(sdm.DB, 7);
    held.reset();
    QCOMPARE(rows(sdm, u"SELECT STOKID,MIKTAR FROM DEPOFISISL ORDER BY STOKID"_s),
             (QStringList{u"1|2"_s, u"2|3"_s}));
    QVERIFY(co.promptsClean());
}

// The code and name each line shows, however it got its card: stored and opened (a card
// that no longer exists shows neither), its card changed, typed, scanned; a card renamed
// shows its new name once the lines are opened again, and the lines of another slip opened
// in the same document show their own cards.
void tst_WarehouseSlips::linesShowTheirCards()
{
    QFETCH(DbKind, kind);
    Slips s(kind);
    WarehouseSlipDocument &doc = s.doc;
    barcodes(s.sdm);
    storeSlip(s.sdm, 7,
              {{1, "Kg", 1, 1, 12.5, ""}, {99, "Kg", 1, 1, 1, ""}, {2, "Lt", 2, 2, 40.35, ""}},
              "DEPOFISISL");
    storeSlip(s.sdm, 8, {{2, "Lt", 1, 1, 40.35, ""}}, "DEPOFISISL");
    TDDSet &h = *doc.Head();
    TDDSet &l = *doc.Lines();
    const auto shown = [&l] {
        QStringList out;
        const int code = l.FieldIndex(u"STOKKODU"_s), name = l.FieldIndex(u"STOKADI"_s);
        for (int r = 0; r < l.RecordCount(); ++r)
            out << l.ValueAt(r, code).toString() + u"|"_s + l.ValueAt(r, name).toString();
        return out;
    };
    h.eFilter = u"DEPOFISID IN (7,8)"_s;
    h.eOrder = u"DEPOFISID"_s;
    h.Open();
    l.Open();
    QCOMPARE(shown(), (QStringList{u"S1|UN"_s, u"|"_s, u"S2|YAĞ"_s}));

    l.MoveTo(0);
    l.Edit();
    l.FieldByName(u"STOKID"_s).SetValue(2);
    l.Post();
    typeLine(doc, 1, u"Kg"_s, 3);
    l.Post();
    QVERIFY(doc.AddBarcodeLine(u"869002"_s));
    QCOMPARE(shown(), (QStringList{u"S2|YAĞ"_s, u"|"_s, u"S2|YAĞ"_s, u"S1|UN"_s, u"S2|YAĞ"_s}));
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));

    s.sdm.DB.exec(u"UPDATE STOK SET KODU='S1A',ADI='UN (ÇUVAL)' WHERE STOKID=1"_s);
    l.Requery();
    QCOMPARE(shown().count(u"S1A|UN (ÇUVAL)"_s), 1);
    QCOMPARE(shown().count(u"S2|YAĞ"_s), 3);
    h.MoveTo(1);
    l.Requery();
    QCOMPARE(shown(), QStringList{u"S2|YAĞ"_s});
    QVERIFY(s.co.promptsClean());
}

// The totals a slip shows while it is scanned follow every change of its lines: scans
// added, a line's quantity typed over (while typed and once stored), a line deleted, a
// line typed between the scans; each time the count and the amount of the lines as the
// test holds them, and the same once saved.
void tst_WarehouseSlips::totalsFollowTheScannedLines()
{
    QFETCH(DbKind, kind);
    Slips s(kind, u"A"_s, u"DEPOFISISL2"_s);
    WarehouseSlipDocument &doc = s.doc;
    barcodes(s.sdm);
    typeHead(doc, kWaste, 0, 2);
    TDDSet &h = *doc.Head();
    TDDSet &l = *doc.Lines();
    QList<std::pair<double, double>> held; // each line's price and base quantity
    const auto totalsOf = [&held] {
        double sum = 0;
        for (const auto &[price, base] : std::as_const(held))
            sum += price * base;
        return u"%1|%2"_s.arg(held.size()).arg(n(std::round(sum * 100) / 100));
    };
    const auto shown = [&] {
        doc.FlushTotals();
        return u"%1|%2"_s.arg(h.FieldByName(u"TADET"_s).AsInteger())
            .arg(n(h.FieldByName(u"TTUTAR"_s).AsFloat()));
    };
    const auto scan = [&](const QString &code, double price, double base) {
        held.append({price, base});
        return doc.AddBarcodeLine(code);
    };
    for (int i = 0; i < 3; ++i)
        QVERIFY(scan(u"869001"_s, 12.5, 1));
    QCOMPARE(shown(), totalsOf());
    QVERIFY(scan(u"869012"_s, 12.5, 25));
    QCOMPARE(shown(), totalsOf());

    l.MoveTo(1);
    l.Edit();
    l.FieldByName(u"FMIKTAR"_s).SetValue(4);
    held[1].second = 4;
    QCOMPARE(shown(), totalsOf());
    l.Post();
    QCOMPARE(shown(), totalsOf());
    QVERIFY(scan(u"869002"_s, 40.35, 12));
    QCOMPARE(shown(), totalsOf());

    l.MoveTo(0);
    l.Delete();
    held.removeFirst();
    QCOMPARE(shown(), totalsOf());
    typeLine(doc, 2, u"Lt"_s, 3);
    l.FieldByName(u"BFIYAT"_s).SetValue(7.333);
    held.append({7.333, 3});
    QCOMPARE(shown(), totalsOf());
    l.Post();
    QVERIFY(scan(u"869001"_s, 12.5, 1));
    QCOMPARE(shown(), totalsOf());

    const qint64 id = doc.HeadKey();
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QCOMPARE(rows(s.sdm, u"SELECT TADET,TTUTAR FROM DEPOFIS WHERE DEPOFISID=?"_s.replace(
                             u"?"_s, QString::number(id))),
             QStringList{totalsOf()});
    QVERIFY(s.co.promptsClean());
}

QTEST_MAIN(tst_WarehouseSlips)
#include "tst_warehouseslips.moc"
