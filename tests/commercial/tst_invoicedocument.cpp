// The invoice as a document without any window, on both engines: a sale typed into the head
// and its lines reacts as in the window (the kind's sign, the counterparty's data, the
// card's fill-in) and is saved with its totals; a refused write leaves nothing half-written
// and the same document saves again. A document given another company's context types and
// saves the sale there, with that company's cards, counters, user and branch.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cmath>

#include "locks/Locks.h"
#include "Refusals.h"
#include "TFDM.h"
#include "OtherCompanyDb.h"
#include "TestDb.h"
#include "TypedSale.h"
#include "db/DbError.h"
#include "invoice/InvoiceDocument.h"

using namespace Qt::StringLiterals;

namespace {

void seed(SqlConnection &db)
{
    for (const QString &sql :
         {u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('ALIŞ',1),('SATIŞ',-1)"_s,
          u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU,KLIMITI,ADRES1) VALUES "
          "(101,'M1','MÜŞTERİ','CARI','ALICI',100000,'ÇARŞI 1')"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV) VALUES "
          "(1,'A1','ÇAY','20','Adet',50,18),(2,'A2','KAHVE','20','Kg',10,8)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s})
        db.exec(sql);
}

void period(TFSDM &sdm)
{
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
}

void fixture(TFSDM &sdm)
{
    seed(sdm.DB);
    sdm.UserBranchCode = u"A"_s;
    period(sdm);
}

double cents(double v)
{
    return std::round(v * 100) / 100;
}

struct Line
{
    qint64 stokId;
    double adet, bFiyat, satirInd;
    double kdv; // the card's rate, which the fill-in gives the line
};
const Line kLines[] = {{1, 3, 12.40, 10, 18}, {2, 2.5, 7.10, 0, 8}, {1, 1, 0.35, 0, 18}};

QString stored(SqlConnection &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            bool number = false;
            const double v = q.value(i).toDouble(&number);
            cells << (number ? QString::number(v, 'f', 2) : q.value(i).toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// The head and lines as the test expects them from kLines: gross, line discounts, VAT of
// each line's net, grand total; the lines with their head's id and their card's rate.
QString expectedHead(qint64 fatId)
{
    double toplam = 0, sind = 0, vat = 0;
    for (const Line &l : kLines) {
        const double gross = cents(l.adet * l.bFiyat);
        const double discount = cents(gross * l.satirInd / 100);
        toplam += gross;
        sind += discount;
        vat += (gross - discount) * l.kdv / 100;
    }
    const double kdv = cents(vat), gtoplam = cents(toplam - sind + kdv);
    return QStringList{QString::number(double(fatId), 'f', 2),
                       u"-1.00"_s,
                       u"MÜŞTERİ"_s,
                       QString::number(toplam, 'f', 2),
                       QString::number(kdv, 'f', 2),
                       QString::number(gtoplam, 'f', 2)}
        .join(QLatin1Char('|'));
}

QString expectedLines(qint64 fatId)
{
    QStringList out;
    for (const Line &l : kLines)
        out << QStringList{QString::number(double(fatId), 'f', 2),
                           QString::number(double(l.stokId), 'f', 2),
                           QString::number(l.adet, 'f', 2), QString::number(l.bFiyat, 'f', 2),
                           QString::number(l.kdv, 'f', 2)}
                   .join(QLatin1Char('|'));
    return out.join(QLatin1Char(';'));
}

const QString kHeadSql = u"SELECT FATID,TUR,UNVANI,TOPLAM,KDV,GTOPLAM FROM FATURA"_s;
const QString kLinesSql = u"SELECT FATID,STOKID,ADET,BFIYAT,KDV FROM FATISL ORDER BY FATISLID"_s;

} // namespace

class tst_InvoiceDocument : public QObject
{
    Q_OBJECT
private slots:
    void saleSavedWithoutAWindow_data();
    void saleSavedWithoutAWindow();
    void saleSavedInAnotherCompany_data();
    void saleSavedInAnotherCompany();
};

void tst_InvoiceDocument::saleSavedWithoutAWindow_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("refused"); // the table the first save may not write to, if any
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"saved"_s)) << k << QString();
        QTest::newRow(qPrintable(e + u"head refused, then saved"_s)) << k << u"FATURA"_s;
        QTest::newRow(qPrintable(e + u"lines refused, then saved"_s)) << k << u"FATISL"_s;
    }
}

void tst_InvoiceDocument::saleSavedWithoutAWindow()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, refused);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    QCOMPARE(InvoiceDocument::Current(), &doc);
    typeSale(doc, 101, kLines);
    const qint64 fatId = doc.CurrentFatId();
    QVERIFY(fatId > 0);
    // The reactions of the head and the lines, as in the window.
    QCOMPARE(doc.HeadValue("TUR"), -1.0);
    QCOMPARE(doc.Head()->FieldByName(u"UNVANI"_s).AsString(), u"MÜŞTERİ"_s);
    QCOMPARE(doc.Head()->FieldByName(u"ADRES1"_s).AsString(), u"ÇARŞI 1"_s);

    if (!refused.isEmpty()) {
        QString text;
        bool saved = false;
        {
            const TableRefusal refusal(sdm.DB, u"INSERT"_s, refused);
            saved = doc.Save(&text);
        }
        QVERIFY(!saved);
        QVERIFY2(text.contains(u"refused by test"_s), qPrintable(text));
        // Nothing half-written: neither the head nor any line.
        QCOMPARE(stored(sdm.DB, u"SELECT COUNT(*) FROM FATURA"_s), u"0.00"_s);
        QCOMPARE(stored(sdm.DB, u"SELECT COUNT(*) FROM FATISL"_s), u"0.00"_s);
        QVERIFY(doc.Head()->UpdatesPending());
    }
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QCOMPARE(stored(sdm.DB, kHeadSql), expectedHead(fatId));
    QCOMPARE(stored(sdm.DB, kLinesSql), expectedLines(fatId));
    QCOMPARE(InvoiceDocument::OnInvoice(), &doc);
    QVERIFY(co.promptsClean());
}

void tst_InvoiceDocument::saleSavedInAnotherCompany_data()
{
    QTest::addColumn<DbKind>("kind");
    for (DbKind k : {DbKind::File, DbKind::Server})
        QTest::newRow(qPrintable(TestDb::engineName(k))) << k;
}

void tst_InvoiceDocument::saleSavedInAnotherCompany()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    period(sdm);
    sdm.UserCode = u"P"_s;
    sdm.UserBranchCode = u"A"_s;
    // The program's company is empty; the other one has the cards and an invoice of its own.
    OtherCompanyDb other(kind, co.path(u"DB/DIGER.MDB"_s));
    seed(other.db);
    other.db.exec(u"INSERT INTO FATURA (FATID,TUR,CARIID) VALUES (40,-1,101)"_s);
    CompanyContext company = CompanyContext::On(other.db, u"K"_s, u"B"_s);
    company.periodStart = sdm.PeriodStart;
    company.periodEnd = sdm.PeriodEnd;

    const QString kCounters = u"SELECT * FROM SAYACLAR ORDER BY 1"_s;
    const QString programCounters = stored(sdm.DB, kCounters);

    InvoiceDocument doc(nullptr, company);
    typeSale(doc, 101, kLines);
    // The counterparty and the cards' rates were read from the other company.
    QCOMPARE(doc.Head()->FieldByName(u"UNVANI"_s).AsString(), u"MÜŞTERİ"_s);
    const qint64 fatId = doc.CurrentFatId();
    QCOMPARE(fatId, qint64(41));
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    const QString own = u" WHERE FATID=41"_s;
    QCOMPARE(stored(other.db, kHeadSql + own), expectedHead(fatId));
    QCOMPARE(stored(other.db, kLinesSql), expectedLines(fatId));
    QCOMPARE(stored(other.db, u"SELECT [USER],SKODU FROM FATURA"_s + own), u"K|B"_s);
    // Nothing of it reached the program's company, nor a counter drawn there.
    QCOMPARE(stored(sdm.DB, u"SELECT COUNT(*) FROM FATURA"_s), u"0.00"_s);
    QCOMPARE(stored(sdm.DB, u"SELECT COUNT(*) FROM FATISL"_s), u"0.00"_s);
    QCOMPARE(stored(sdm.DB, kCounters), programCounters);
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_InvoiceDocument)
#include "tst_invoicedocument.moc"
