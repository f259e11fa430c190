// The import of another company's ledger on both kinds: the chart, lines and vouchers copied
// by field name with each line's account found by its code, a null source value leaving the
// target's default, and a source that cannot be read, a failure midway or a declined question
// leaving the company as it was.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include "AllSubsystems.h"
#include "RowsText.h"
#include "TestDb.h"
#include "maintenance/LedgerImport.h"
#include "maintenance/TFVeriAl.h"

using namespace Qt::StringLiterals;

namespace {

QString rows(SqlConnection &db, const QString &sql)
{
    return rowsText(db, sql);
}

// The source's lines, as the earlier program kept them: with their account's code.
const struct
{
    int fis, hesapId;
    const char *code;
    double debit, credit;
} kLines[] = {{1, 99, "100.01", 25.5, 0}, {1, 12, "999", 0, 20.25}, {1, 10, nullptr, 0, 5.25}};

// A company whose ledger is to be replaced: its own chart, a voucher and a line.
void fillTarget(SqlConnection &db)
{
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (1,'999','Eski')"_s);
    db.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (50,'2023-01-01','E')"_s);
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC) VALUES (50,1,3)"_s);
}

// Another company whose lines, as the earlier program kept them, carry their account's code.
struct SourceCompany
{
    explicit SourceCompany(DbKind kind) : company(kind)
    {
        db.setSettings(company.settings());
        db.open();
        db.exec(u"ALTER TABLE HESAPISL ADD KODU VARCHAR(40)"_s);
    }
    TestCompany company;
    SqlConnection db;
};

const QString kTargetState =
    u"SELECT (SELECT COUNT(*) FROM HESAP), (SELECT MIN(KODU) FROM HESAP), (SELECT COUNT(*) "
    "FROM FIS), (SELECT MIN(FISNO) FROM FIS), (SELECT COUNT(*) FROM HESAPISL)"_s;

} // namespace

class tst_LedgerImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void imported_data() { TestDb::addEngineRows(); }
    void imported();
    void manyLines_data() { TestDb::addEngineRows(); }
    void manyLines();
    void nothingChanges_data() { TestDb::addEngineRows(); }
    void nothingChanges();
};

void tst_LedgerImport::imported()
{
    QFETCH(DbKind, kind);
    SourceCompany from(kind);
    SqlConnection &src = from.db;
    src.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE) VALUES (10,'100','Kasa',1),"
             "(11,'100.01','Merkez Kasa',2),(12,'600','Satışlar',NULL)"_s);
    double debit = 0, credit = 0;
    for (const auto &l : kLines) {
        src.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,KODU,BORC,ALACAK) VALUES (?,?,?,?,?)"_s,
                 {l.fis, l.hesapId, l.code ? QVariant(QString::fromLatin1(l.code)) : QVariant(),
                  l.debit, l.credit});
        debit += l.debit;
        credit += l.credit;
    }
    // BORC is null at the source: the target's default 0 stays.
    src.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK) VALUES "
             "(1,'2024-01-05','0001','MAHSUP','Açılış',NULL,?)"_s,
             {credit});

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fillTarget(sdm.DB);
    int phases = 0, lastCopied = 0;
    LedgerImport::Progress p;
    p.phase = [&](const QString &, int) { ++phases; };
    p.row = [&](int, const QString &, int copied) { lastCopied = copied; };
    int imported = 0;
    try {
        imported = LedgerImport::Import(src, sdm.DB, p);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(imported, 7);
    QCOMPARE(phases, 3);
    QCOMPARE(lastCopied, 7);
    QCOMPARE(rows(sdm.DB, u"SELECT HESAPID, KODU, ACIKLAMA, SEVIYE FROM HESAP ORDER BY KODU"_s),
             u"10 100 Kasa 1 | 11 100.01 Merkez Kasa 2 | 12 600 Satışlar -"_s);
    // 100.01 is account 11 of the new chart; an unknown code and no code keep their ids.
    QCOMPARE(rows(sdm.DB, u"SELECT FISCOUNTER, HESAPID FROM HESAPISL ORDER BY HESAPID"_s),
             u"1 10 | 1 11 | 1 12"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT SUM(BORC) FROM HESAPISL"_s).toDouble(), debit);
    QCOMPARE(sdm.DB.scalar(u"SELECT SUM(ALACAK) FROM HESAPISL"_s).toDouble(), credit);
    QCOMPARE(rows(sdm.DB, u"SELECT COUNTER, FISNO, ACIKLAMA, BORC FROM FIS"_s),
             u"1 0001 Açılış 0"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT ALACAK FROM FIS"_s).toDouble(), credit);
}

// More lines than one statement takes: every line of each statement keeps its own values and
// takes its own code's account, also past the first.
void tst_LedgerImport::manyLines()
{
    QFETCH(DbKind, kind);
    SourceCompany from(kind);
    SqlConnection &src = from.db;
    src.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (10,'100','Kasa'),"
             "(11,'100.01','Merkez Kasa')"_s);
    constexpr int kCount = 1203;
    QStringList values;
    qint64 centsOf[2] = {0, 0};
    for (int i = 1; i <= kCount; ++i) {
        const int account = i % 3 == 0 ? 1 : 0;
        values << u"(1,99,'%1',%2,'S%3')"_s.arg(account ? u"100.01"_s : u"100"_s)
                      .arg(i / 100.0, 0, 'f', 2)
                      .arg(i);
        centsOf[account] += i;
    }
    src.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,KODU,BORC,ACIKLAMA) VALUES "_s +
             values.join(u','));

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(LedgerImport::Import(src, sdm.DB), 2 + kCount);
    for (int account = 0; account < 2; ++account) {
        QSqlQuery q = sdm.DB.exec(u"SELECT COUNT(*), SUM(BORC) FROM HESAPISL WHERE HESAPID=?"_s,
                                  {10 + account});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), account ? kCount / 3 : kCount - kCount / 3);
        QCOMPARE(qRound64(q.value(1).toDouble() * 100), centsOf[account]);
    }
    // Each line's text stays with its amount.
    QCOMPARE(sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE ROUND(BORC*100) <> "
                         "CAST(SUBSTR(ACIKLAMA,2) AS INTEGER)"_s)
                 .toInt(),
             0);
}

void tst_LedgerImport::nothingChanges()
{
    QFETCH(DbKind, kind);
    TestCompany from(kind);
    SqlConnection src;
    src.setSettings(from.settings());
    src.open();
    // Two accounts of one id: the chart fails on its second row, after the target's chart
    // was emptied.
    src.exec(u"ALTER TABLE HESAP RENAME TO HESAP_ESKI"_s);
    src.exec(u"CREATE TABLE HESAP (HESAPID INTEGER, KODU VARCHAR(40))"_s);
    src.exec(u"INSERT INTO HESAP (HESAPID,KODU) VALUES (10,'100'),(10,'101')"_s);
    src.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC) VALUES (1,10,4)"_s);

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fillTarget(sdm.DB);
    const QString before = rows(sdm.DB, kTargetState);
    const auto refusal = [&](SqlConnection &source) {
        try {
            LedgerImport::Import(source, sdm.DB);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    };
    const QString failed = refusal(src);
    QVERIFY2(failed.contains(u"\"Hesap Plani Aktariliyor..\" adımında yapılamadı"_s),
             qPrintable(failed));
    QCOMPARE(rows(sdm.DB, kTargetState), before);

    // A source that cannot be reached is found before anything is emptied.
    SqlConnection gone;
    ConnectionSettings s = from.settings();
    if (kind == DbKind::File)
        s.filePath = co.path(u"DB/YOK.MDB"_s);
    else
        s.database = u"omk_yok_boyle_bir_sirket"_s;
    gone.setSettings(s);
    QVERIFY(refusal(gone).contains(u"Kaynak şirketin HESAP tablosu okunamadı"_s));
    QCOMPARE(rows(sdm.DB, kTargetState), before);

    // Declined after the second question: nothing is asked of the source.
    TFVeriAl f;
    co.reply({uR"({"box":"yes","expect":"Sarvona Muhasebe şirketinden"})"_s, uR"({"input":""})"_s,
              uR"({"box":"no","expect":"fiş girişi yapılmış"})"_s});
    QVERIFY(!f.Start());
    QVERIFY(co.promptsClean());
    QCOMPARE(rows(sdm.DB, kTargetState), before);
    QCOMPARE(sdm.SqlTraceOn, false);
}

QTEST_MAIN(tst_LedgerImport)
#include "tst_ledgerimport.moc"
