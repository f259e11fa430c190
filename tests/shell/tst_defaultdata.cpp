// The default rows of a company and the sample statements, on both kinds: what an empty
// company gets, that a second run adds nothing, the main warehouse and branch decisions.
#include <QSqlQuery>
#include <QTest>

#include "DefaultData.h"
#include "TFDM.h"
#include "TestDb.h"
#include "schema/CommercialSchema.h"
#include "schema/LedgerCoreSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Passes everything on and keeps the status texts.
class StatusRecorder final : public PromptService
{
public:
    explicit StatusRecorder(PromptService &inner) : m_inner(inner) { install(this); }
    ~StatusRecorder() override { install(&m_inner); }

    QStringList texts;

    Answer box(BoxKind kind, const QString &title, const QString &text) override
    {
        return m_inner.box(kind, title, text);
    }
    std::optional<QString> input(const QString &t, const QString &p, const QString &v,
                                 bool m) override
    {
        return m_inner.input(t, p, v, m);
    }
    QString chooseFile(FileKind k, const QString &t, const QString &d, const QString &f) override
    {
        return m_inner.chooseFile(k, t, d, f);
    }
    void windowShown(QWidget *w, bool modal, int mode) override
    {
        m_inner.windowShown(w, modal, mode);
    }
    void windowClosed(QWidget *w, int result) override { m_inner.windowClosed(w, result); }
    void statusText(int panel, const QString &text) override
    {
        texts << text;
        m_inner.statusText(panel, text);
    }

private:
    PromptService &m_inner;
};

const QString kNoStationWarehouse =
    u"Terminal ana depo no su ile tanımlı depo yok! Tanımlı ilk ana depo varsayılan ana depo olarak alınıyor."_s;

struct Company
{
    TestCompany co;
    TFSDM &sdm;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) { TFDM::MainWarehouseId = 0; }

    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q = sdm.DB.exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    int count(const QString &table)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
    }
    void warehouse(int id, bool main)
    {
        sdm.DB.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO) VALUES (?,?,?)"_s,
                    {id, u"D%1"_s.arg(id), main ? 1 : 0});
    }
    void branch(int id, const QString &code, const QString &name)
    {
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (?,?,?)"_s,
                    {id, code, name});
    }
};

} // namespace

class tst_DefaultData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void emptyCompanyGetsDefaults_data() { TestDb::addEngineRows(); }
    void emptyCompanyGetsDefaults();
    void onlyMissingRowsAreAdded_data() { TestDb::addEngineRows(); }
    void onlyMissingRowsAreAdded();
    void mainWarehouse_data();
    void mainWarehouse();
    void branchOfUserWithoutBranch_data();
    void branchOfUserWithoutBranch();
    void sampleStatements_data() { TestDb::addEngineRows(); }
    void sampleStatements();
};

void tst_DefaultData::initTestCase()
{
    registerLedgerCoreSchema();
    registerLedgerSchema();
    registerCommercialSchema();
}

void tst_DefaultData::init()
{
    TFDM::MainWarehouseId = 0;
}

void tst_DefaultData::emptyCompanyGetsDefaults()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.sdm.UserBranchCode.clear();
    const auto snapshot = [&c] {
        return QStringList{
            c.column(u"SELECT BIRIM FROM SBIRIM ORDER BY SBIRIMID"_s).join(u','),
            c.column(u"SELECT GRUPADI FROM FATGRUP ORDER BY FATGRUPID"_s).join(u','),
            c.column(u"SELECT TURADI || ':' || CAST(KATSAYI AS INTEGER) FROM FATTUR "
                     "ORDER BY FATTURID"_s)
                .join(u','),
            c.column(u"SELECT CAST(CARIID AS VARCHAR(5)) || ' ' || UNVANI || ' ' || TIP "
                     "|| ' ' || DOVIZ FROM OMK_CARI ORDER BY CARIID DESC"_s)
                .join(u','),
            c.column(u"SELECT SUBEKODU || ' ' || SUBEADI FROM SUBELER"_s).join(u','),
            c.column(u"SELECT DEPOADI FROM DEPO WHERE ANADEPO<>0"_s).join(u',')};
    };

    SeedDefaultData();
    const QStringList seeded = snapshot();
    QCOMPARE(seeded.at(0), u"Adet,Kutu,Koli,Kg,m,lt,Şişe"_s);
    QCOMPARE(seeded.at(1), u"R,GR"_s);
    QCOMPARE(seeded.at(2), u"ALIŞ:1,SATIŞ:-1,PERAKENDE:-1,ALIŞ İADE:1,SATIŞ İADE:-1"_s);
    const QString lira = c.sdm.MainCurrency;
    QVERIFY(!lira.isEmpty());
    QCOMPARE(seeded.at(3),
             QStringList({u"-1 PEŞİN SATIŞLAR CARI "_s, u"-2 GENEL GIDER GIDER "_s,
                          u"-3 GENEL GELIR GELIR "_s, u"-4 GENEL STOK STOK "_s,
                          u"-5 GENEL VERGI VERGI "_s, u"-6 GENEL DEMIRBAS DEMIRBAS "_s,
                          u"-7 GENEL CEK SENET CEK "_s})
                     .join(lira + QLatin1Char(',')) +
                 lira);
    QCOMPARE(seeded.at(4), u"01 MERKEZ"_s);
    QCOMPARE(seeded.at(5), u"ANADEPO"_s);
    // A user without a branch works in the only branch; the only main warehouse is this one's.
    QCOMPARE(c.sdm.UserBranchCode, u"01"_s);
    QCOMPARE(c.sdm.UserBranchName, u"MERKEZ"_s);
    const int warehouse = c.sdm.DB.scalar(u"SELECT DEPOID FROM DEPO"_s).toInt();
    QCOMPARE(TFDM::MainWarehouseId, warehouse);

    // Every start runs it again: nothing is added.
    TFDM::MainWarehouseId = 0;
    SeedDefaultData();
    QCOMPARE(snapshot(), seeded);
    QCOMPARE(TFDM::MainWarehouseId, warehouse);
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::onlyMissingRowsAreAdded()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    SeedDefaultData();
    c.sdm.DB.exec(u"DELETE FROM OMK_CARI WHERE CARIID=-5"_s);
    c.sdm.DB.exec(u"UPDATE OMK_CARI SET UNVANI='KENDI ADI' WHERE CARIID=-1"_s);
    c.sdm.DB.exec(u"DELETE FROM SBIRIM WHERE BIRIM<>'Kg'"_s);
    SeedDefaultData();
    QCOMPARE(c.count(u"OMK_CARI"_s), 7);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT UNVANI FROM OMK_CARI WHERE CARIID=-5"_s).toString(),
             u"GENEL VERGI"_s);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT UNVANI FROM OMK_CARI WHERE CARIID=-1"_s).toString(),
             u"KENDI ADI"_s);
    // A table that has rows is left as it is.
    QCOMPARE(c.column(u"SELECT BIRIM FROM SBIRIM"_s), QStringList{u"Kg"_s});
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::mainWarehouse_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<int>>("mains");  // DEPOID of the main warehouses
    QTest::addColumn<QList<int>>("others"); // and of the others
    QTest::addColumn<QString>("stationSetting");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("warned");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " one main warehouse, whatever the station says")
            << kind << QList<int>{7} << QList<int>{1} << u"1"_s << 7 << false;
        QTest::newRow(e + " the station's main warehouse")
            << kind << QList<int>{3, 5} << QList<int>{} << u"5"_s << 5 << false;
        QTest::newRow(e + " the station's is no main warehouse: the lowest main one")
            << kind << QList<int>{5, 3} << QList<int>{2} << u"2"_s << 3 << true;
        QTest::newRow(e + " station setting no number counts as 1")
            << kind << QList<int>{1, 4} << QList<int>{} << u"x"_s << 1 << false;
    }
}

void tst_DefaultData::mainWarehouse()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<int>, mains);
    QFETCH(QList<int>, others);
    QFETCH(QString, stationSetting);
    QFETCH(int, expected);
    QFETCH(bool, warned);
    Company c(kind);
    for (int id : mains)
        c.warehouse(id, true);
    for (int id : others)
        c.warehouse(id, false);
    c.sdm.WriteStationConfig(u"Stok"_s, u"Ana Depo No"_s, stationSetting);
    StatusRecorder status(c.co.prompts());
    SeedDefaultData();
    QCOMPARE(TFDM::MainWarehouseId, expected);
    QCOMPARE(status.texts.contains(kNoStationWarehouse), warned);
    QCOMPARE(c.count(u"DEPO"_s), int(mains.size() + others.size()));
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::branchOfUserWithoutBranch_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("branches"); // besides those the seeding makes
    QTest::addColumn<QString>("userBranch");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " one branch of the company's own") << kind << 1 << QString() << u"05"_s;
        QTest::newRow(e + " two branches: none") << kind << 2 << QString() << QString();
        QTest::newRow(e + " the user's own stays") << kind << 1 << u"09"_s << u"09"_s;
    }
}

void tst_DefaultData::branchOfUserWithoutBranch()
{
    QFETCH(DbKind, kind);
    QFETCH(int, branches);
    QFETCH(QString, userBranch);
    QFETCH(QString, expected);
    Company c(kind);
    c.branch(1, u"05"_s, u"SAHIL"_s);
    if (branches > 1)
        c.branch(2, u"06"_s, u"DAG"_s);
    c.sdm.UserBranchCode = userBranch;
    SeedDefaultData();
    QCOMPARE(c.sdm.UserBranchCode, expected);
    QCOMPARE(c.count(u"SUBELER"_s), branches);
    QVERIFY(c.co.promptsClean());
}

void tst_DefaultData::sampleStatements()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    TFDM dm;
    InstallStatementSeeding(dm);
    const QString question =
        u"Hiçbir Tablo Tanımlı değildir. Örnek Mali Tablolar Kopyalansın mı ? "_s;

    // Refused: the list stays empty and asks again at the next opening.
    c.co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    dm.tMTbl.Open();
    QVERIFY(dm.tMTbl.IsEmpty());
    dm.tMTbl.Close();
    QVERIFY(c.co.promptsClean());

    c.co.reply({uR"({"box":"yes","expect":"%1"})"_s.arg(question)});
    dm.tMTbl.Open();
    QVERIFY(c.co.promptsClean());
    QCOMPARE(dm.tMTbl.RecordCount(), 2);
    const QStringList names = c.column(u"SELECT ADI FROM MTBL ORDER BY [NO]"_s);
    QCOMPARE(names, c.column(u"SELECT ADI FROM MTBLDOLU ORDER BY [NO]"_s));
    QCOMPARE(names.first(), u"BİLANÇO"_s);
    const int lines = c.count(u"MTBLSTR"_s);
    QCOMPARE(lines, c.count(u"MTBLSTRDOLU"_s));
    QVERIFY(lines > 20);
    // The balance sheet carries the profit and loss rows the computation writes to.
    QCOMPARE(c.count(u"MTBLSTR WHERE [NO]=1 AND HESAP1B IN ('590','591')"_s), 2);
    QCOMPARE(
        c.count(
            u"MTBLSTR WHERE [NO]=1 AND SATIRTIPI='Genel Toplam' AND SATIRTIPIB='Genel Toplam'"_s),
        1);

    // A list with rows asks nothing.
    dm.tMTbl.Close();
    dm.tMTbl.Open();
    QVERIFY(c.co.promptsClean());

    // The sample tables are the company's: changed samples are what is copied.
    c.sdm.DB.exec(u"DELETE FROM MTBLSTR"_s);
    c.sdm.DB.exec(u"DELETE FROM MTBL"_s);
    c.sdm.DB.exec(u"DELETE FROM MTBLDOLU WHERE [NO]=2"_s);
    dm.tMTbl.Close();
    c.co.reply({uR"({"box":"yes"})"_s});
    dm.tMTbl.Open();
    QCOMPARE(c.column(u"SELECT ADI FROM MTBL"_s), QStringList{u"BİLANÇO"_s});
    QVERIFY(c.co.promptsClean());
}

QTEST_MAIN(tst_DefaultData)
#include "tst_defaultdata.moc"
