// The invoice's waybill import, cancellation and copy on the invoice document, on both
// engines: a waybill taken with or without its prices and linked by the save, one removed
// again, the one-way cancellation with its refusals, and a copy without what must not travel.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cmath>

#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/TFSSAFATURA.h"
#include "locks/Locks.h"

using namespace Qt::StringLiterals;

namespace {

// Waybill 7 of the supplier with two lines priced apart from their cards; waybill 8 of the
// same supplier, already invoiced.
struct WaybillLine
{
    qint64 stokId;
    double adet, bFiyat, satirInd, kdv;
    const char *aciklama;
};
const WaybillLine kWaybill[] = {{1, 4, 11.25, 10, 8, "ÇAY (İRS)"}, {2, 2.5, 6.4, 0, 1, "KAHVE"}};

void fixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('ALIŞ',1),('SATIŞ',-1),('PERAKENDE',-1)"_s,
          u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU) VALUES "
          "(201,'S1','TEDARİKÇİ','CARI','SATICI')"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT,ALISKDV,SFIYAT1,SATISKDV) "
          "VALUES (1,'A1','ÇAY','20','Adet',40,18,50,18),(2,'A2','KAHVE','20','Kg',9,8,10,8)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s,
          u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,TUR,CARIID,DEPOID,FATCOUNTER) VALUES "
          "(7,'7','ALIS',201,1,0),(8,'8','ALIS',201,1,99)"_s})
        sdm.DB.exec(sql);
    for (const WaybillLine &l : kWaybill)
        sdm.DB.exec(u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET,BFIYAT,SATIRIND,SATIRIND2,KDV,"
                    "ACIKLAMA,IRSBIRIM) VALUES (7,?,?,?,?,0,?,?,'Adet')"_s,
                    {l.stokId, l.adet, l.bFiyat, l.satirInd, l.kdv, QString::fromUtf8(l.aciklama)});
    sdm.UserBranchCode = u"A"_s;
    sdm.UserCode = u"ALI"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
    sdm.SetSetting(u"Cari"_s, u"Kredi Limiti Kontrol"_s, u"0"_s);
}

double cents(double v)
{
    return std::round(v * 100) / 100;
}

// A new purchase of the supplier in the document.
void newPurchase(InvoiceDocument &doc, const QString &kind = u"ALIŞ"_s)
{
    TDDSet &h = *doc.Head();
    h.eFilter = u"FATID=-1"_s;
    h.Open();
    h.Append();
    h.FieldByName(u"TURADI"_s).SetValue(kind);
    h.FieldByName(u"CARIID"_s).SetValue(201);
    h.FieldByName(u"FATNO"_s).SetValue(u"F1"_s);
    doc.Lines()->Open();
}

const QString kKeepPrices =
    uR"({"box":"%1","expect":"Seçmiş olduğunuz irsaliyedeki FIYAT ve KDV"})"_s;

QStringList rows(TFSDM &sdm, const QString &sql)
{
    QSqlQuery q = sdm.DB.exec(sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A stored purchase with the waybill's lines and its total, for the tests that go on.
qint64 savedWithWaybill(TestCompany &co, InvoiceDocument &doc)
{
    newPurchase(doc);
    co.reply({kKeepPrices.arg(u"yes"_s)});
    doc.ImportWaybill(7);
    QString text;
    if (!doc.Save(&text))
        qWarning() << text;
    return doc.CurrentFatId();
}

// The stored invoice again in the document, its lines with it.
TDDSet &reopened(InvoiceDocument &doc, qint64 fatId)
{
    TDDSet &h = *doc.Head();
    h.eFilter = u"FATID="_s + QString::number(fatId);
    h.Requery();
    doc.Lines()->Requery();
    return h;
}

} // namespace

class tst_InvoiceWaybill : public QObject
{
    Q_OBJECT
private slots:
    void pickCondition_data();
    void pickCondition();
    void importWaybill_data();
    void importWaybill();
    void removeWaybill_data();
    void removeWaybill();
    void linkingRetried_data();
    void linkingRetried();
    void cancellation_data();
    void cancellation();
    void cancellationIsOneWay_data();
    void cancellationIsOneWay();
    void copyLeavesBehind_data();
    void copyLeavesBehind();
    void labels_data();
    void labels();
    void windowCopiesAndRemoves_data();
    void windowCopiesAndRemoves();
};

namespace {
void kinds()
{
    QTest::addColumn<DbKind>("kind");
    for (DbKind k : {DbKind::File, DbKind::Server})
        QTest::newRow(qPrintable(TestDb::engineName(k))) << k;
}
} // namespace

void tst_InvoiceWaybill::pickCondition_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("turAdi");
    QTest::addColumn<bool>("withCounterparty");
    QTest::addColumn<QString>("condition"); // empty: refused
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        // clang-format off
        QTest::newRow(qPrintable(e + u"purchase"_s)) << k << u"ALIŞ"_s << true << u"CARIID=201 AND ((FATCOUNTER IS NULL) OR (FATCOUNTER=0)) AND TUR='ALIS'"_s;
        QTest::newRow(qPrintable(e + u"sale, no counterparty"_s)) << k << u"SATIŞ"_s << false << u" 1=1 AND ((FATCOUNTER IS NULL) OR (FATCOUNTER=0)) AND TUR='SATIS'"_s;
        QTest::newRow(qPrintable(e + u"retail refused"_s)) << k << u"PERAKENDE"_s << true << QString();
        // clang-format on
    }
}

void tst_InvoiceWaybill::pickCondition()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, turAdi);
    QFETCH(bool, withCounterparty);
    QFETCH(QString, condition);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    newPurchase(doc, turAdi);
    if (!withCounterparty)
        doc.Head()->FieldByName(u"CARIID"_s).Clear();
    QString got;
    const QString refusal = refusalOf([&] { got = doc.WaybillPickCondition(); });
    if (condition.isEmpty()) {
        QCOMPARE(refusal, u"İrsaliye Seçiminde Fatura Türü ALIŞ veya SATIŞ olmalıdır..."_s);
        return;
    }
    QCOMPARE(got, condition);
    // The condition lists the open waybill, not the invoiced one.
    QCOMPARE(rows(sdm, u"SELECT IRSCOUNTER FROM IRSALIYE WHERE "_s + got),
             withCounterparty ? QStringList{u"7"_s} : QStringList{});
}

void tst_InvoiceWaybill::importWaybill_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("keepPrices");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool keep : {true, false})
            QTest::newRow(qPrintable(TestDb::engineName(k) +
                                     (keep ? u": waybill's prices"_s : u": cards' prices"_s)))
                << k << keep;
}

// The lines come from the waybill and stay in the batch until the save, which links them;
// the prices are the waybill's or the cards' by the answer; a card chosen by hand afterwards
// is filled from its card again.
void tst_InvoiceWaybill::importWaybill()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, keepPrices);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    newPurchase(doc);
    co.reply({kKeepPrices.arg(keepPrices ? u"yes"_s : u"no"_s)});
    QCOMPARE(doc.ImportWaybill(7), 2);
    QVERIFY(!doc.KeepWaybillPrices);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 0);
    TDDSet &l = *doc.Lines();
    l.Append();
    l.FieldByName(u"STOKID"_s).SetValue(2);
    QCOMPARE(l.FieldByName(u"BFIYAT"_s).AsFloat(), 9.0);
    l.FieldByName(u"ADET"_s).SetValue(1);
    l.Post();
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QVERIFY(co.promptsClean());
    const qint64 fatId = doc.CurrentFatId();

    // The cards' purchase prices and VAT: 40 at 18, 9 at 8 (no purchase discount).
    const double cardPrice[] = {0, 40, 9}, cardKdv[] = {0, 18, 8};
    double total = 0;
    QStringList expected;
    for (const WaybillLine &w : kWaybill) {
        const double price = keepPrices ? w.bFiyat : cardPrice[w.stokId];
        const double ind = keepPrices ? w.satirInd : 0;
        const double kdv = keepPrices ? w.kdv : cardKdv[w.stokId];
        const double net = cents(w.adet * price) - cents(w.adet * price * ind / 100);
        total += net + net * kdv / 100;
        expected << u"%1|%2|%3|%4|7"_s.arg(QString::fromUtf8(w.aciklama))
                        .arg(w.adet)
                        .arg(price)
                        .arg(kdv);
    }
    total += 9 + 9 * 0.08;
    expected << u"|1|9|8|0"_s;
    QCOMPARE(
        rows(sdm, u"SELECT ACIKLAMA,ADET,BFIYAT,KDV,IRSCOUNTER FROM FATISL ORDER BY FATISLID"_s),
        expected);
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=7"_s).toLongLong(),
             fatId);
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT GTOPLAM FROM FATURA"_s).toDouble() - total) < 0.011);
}

void tst_InvoiceWaybill::removeWaybill_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("yes");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (bool yes : {true, false})
            QTest::newRow(qPrintable(TestDb::engineName(k) + (yes ? u": yes"_s : u": no"_s)))
                << k << yes;
}

// Removing one imported line removes all of its waybill's lines after the question, and
// the save frees the waybill; a line typed by hand is the caller's to delete.
void tst_InvoiceWaybill::removeWaybill()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, yes);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    const qint64 fatId = savedWithWaybill(co, doc);
    TDDSet &h = reopened(doc, fatId);
    TDDSet &l = *doc.Lines();
    h.Edit();
    l.Append();
    l.FieldByName(u"STOKID"_s).SetValue(2);
    l.FieldByName(u"BFIYAT"_s).SetValue(9);
    l.Post();
    QVERIFY(!doc.RemoveWaybillOfLine()); // the line typed by hand
    l.MoveTo(1);
    co.reply({uR"({"box":"%1","expect":"Bu satir irsaliye ile oluşmuş."})"_s.arg(yes ? u"yes"_s
                                                                                     : u"no"_s)});
    QVERIFY(doc.RemoveWaybillOfLine());
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QVERIFY(co.promptsClean());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL WHERE IRSCOUNTER=7"_s).toInt(),
             yes ? 0 : 2);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), yes ? 1 : 3);
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=7"_s).toLongLong(),
             yes ? 0 : fatId);
    // The other invoice's waybill is not touched.
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=8"_s).toInt(), 99);
    // Saved with only the line typed by hand: 9 at 8 %.
    if (yes)
        QCOMPARE(sdm.DB.scalar(u"SELECT GTOPLAM FROM FATURA"_s).toDouble(), cents(9 * 1.08));
}

void tst_InvoiceWaybill::linkingRetried_data()
{
    QTest::addColumn<DbKind>("kind");
    for (DbKind k : {DbKind::File, DbKind::Server})
        QTest::newRow(qPrintable(TestDb::engineName(k))) << k;
}

// A save that changes no line leaves the links alone, but not after a linking that failed:
// the next save links the waybill, its lines unchanged.
void tst_InvoiceWaybill::linkingRetried()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    newPurchase(doc);
    co.reply({kKeepPrices.arg(u"yes"_s)});
    doc.ImportWaybill(7);
    QString text;
    {
        const TableRefusal refusal(sdm.DB, u"UPDATE"_s, u"IRSALIYE"_s);
        co.reply({uR"({"box":"ok","expect":"Counter Duzenlemede Hata"})"_s});
        QVERIFY2(doc.Save(&text), qPrintable(text));
    }
    QVERIFY(co.promptsClean());
    const qint64 fatId = doc.CurrentFatId();
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=7"_s).toInt(), 0);
    TDDSet &h = reopened(doc, fatId);
    h.Edit();
    h.FieldByName(u"ACIKLAMA"_s).SetValue(u"İKİNCİ"_s);
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QVERIFY(co.promptsClean());
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=7"_s).toLongLong(),
             fatId);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL WHERE IRSCOUNTER=7"_s).toInt(), 2);
}

void tst_InvoiceWaybill::cancellation_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("askPassword");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("durum");
    QTest::addColumn<QString>("refusal"); // the save's refusal; empty: saved
    QTest::addColumn<int>("fiptal");      // as stored afterwards (-1: not saved)
    const QString sure = uR"({"box":"%1","expect":"F1 numaralı fatura iptal edilecek!"})"_s;
    const QString password = uR"({"input":"%1"})"_s;
    const QString refused = uR"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(TestDb::engineName(k) + u": "_s + QLatin1String(name)))
                   << k;
        };
        // clang-format off
        row("confirmed") << false << QStringList{sure.arg(u"yes"_s)} << u"YANLIŞ"_s << 0 << QString() << 1;
        row("declined, saved uncancelled") << false << QStringList{sure.arg(u"no"_s)} << u"YANLIŞ"_s << 0 << QString() << 0;
        row("no reason") << false << QStringList{sure.arg(u"yes"_s)} << QString() << 0 << u"Fatura iptal açıklaması giriniz"_s << -1;
        row("posted") << false << QStringList{sure.arg(u"yes"_s)} << u"YANLIŞ"_s << 1 << u"Muhasebeleşen fatura iptal edilemez!"_s << -1;
        row("password") << true << QStringList{password.arg(u"GİZLİ"_s), sure.arg(u"yes"_s)} << u"YANLIŞ"_s << 0 << QString() << 1;
        row("wrong password, saved uncancelled") << true << QStringList{password.arg(u"BAŞKA"_s), refused} << u"YANLIŞ"_s << 0 << QString() << 0;
        // clang-format on
    }
}

void tst_InvoiceWaybill::cancellation()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, askPassword);
    QFETCH(QStringList, replies);
    QFETCH(QString, reason);
    QFETCH(int, durum);
    QFETCH(QString, refusal);
    QFETCH(int, fiptal);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    if (askPassword) {
        sdm.SetSetting(u"Iptal"_s, u"Fatura İptali Yapılırken Şifre Sorulsun"_s, u"1"_s);
        sdm.SetSectionPassword(u"Fatura İptali"_s, u"GİZLİ"_s);
    }
    InvoiceDocument doc(nullptr, FSDM->Company());
    const qint64 fatId = savedWithWaybill(co, doc);
    sdm.DB.exec(u"UPDATE FATURA SET DURUM=?"_s, {durum});
    TDDSet &h = reopened(doc, fatId);
    h.Edit();
    h.FieldByName(u"FIPTALACIKLAMA"_s).SetValue(reason);
    if (reason.isEmpty())
        co.reply({uR"({"box":"ok","expect":"Fatura İptal Açıklaması Giriniz"})"_s});
    h.FieldByName(u"FIPTAL"_s).SetValue(1);
    co.reply(replies);
    // A posted invoice is refused for any change before its save gets this far: the
    // cancellation's own refusal is seen on its own.
    bool saved = false;
    const QString failed =
        refusalOf([&] { saved = durum > 0 ? doc.ApplyInvoiceCancellation() : doc.Save(); });
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(failed, refusal);
    const QStringList stored =
        rows(sdm, u"SELECT FIPTAL,FIPTALKULLANICI,FIPTALACIKLAMA FROM FATURA"_s);
    if (fiptal < 0) {
        // Nothing of the refused save is stored.
        QCOMPARE(stored, QStringList{u"0||"_s});
        if (durum > 0)
            QCOMPARE(h.FieldByName(u"FIPTAL"_s).AsInteger(), 0);
        return;
    }
    QVERIFY(saved);
    QCOMPARE(stored, QStringList{fiptal == 1 ? u"1|ALI|YANLIŞ"_s : u"0||YANLIŞ"_s});
}

void tst_InvoiceWaybill::cancellationIsOneWay_data()
{
    kinds();
}

// A stored cancellation is not taken back: unticking is put back with its refusal, and a
// save declined again stops without uncancelling it.
void tst_InvoiceWaybill::cancellationIsOneWay()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    const qint64 fatId = savedWithWaybill(co, doc);
    sdm.DB.exec(u"UPDATE FATURA SET FIPTAL=1,FIPTALACIKLAMA='X',FIPTALKULLANICI='VELİ'"_s);
    TDDSet &h = reopened(doc, fatId);
    h.Edit();
    co.reply(
        {uR"({"box":"ok","expect":"Fatura iptal edilmiştir, Fatura bilgileri değiştirilemez!"})"_s});
    h.FieldByName(u"FIPTAL"_s).SetValue(0);
    QCOMPARE(h.FieldByName(u"FIPTAL"_s).AsInteger(), 1);
    co.reply({uR"({"box":"no","expect":"F1 numaralı fatura iptal edilecek!"})"_s});
    QVERIFY(!doc.Save());
    QVERIFY(co.promptsClean());
    QCOMPARE(rows(sdm, u"SELECT FIPTAL,FIPTALKULLANICI FROM FATURA"_s), QStringList{u"1|VELİ"_s});
}

void tst_InvoiceWaybill::copyLeavesBehind_data()
{
    kinds();
}

// The copy of a posted, cancelled, approved and paid invoice taken from a waybill is a new
// invoice with the same lines and totals, none of those marks and no waybill link.
void tst_InvoiceWaybill::copyLeavesBehind()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    InvoiceDocument doc(nullptr, FSDM->Company());
    const qint64 source = savedWithWaybill(co, doc);
    sdm.DB.exec(u"UPDATE FATURA SET DURUM=1,MUHFC=5,FIPTAL=1,FIPTALACIKLAMA='X',YAZONAY=1,"
                "ONAKIT=3,ODENDI=1"_s);
    TDDSet &h = *doc.Head();
    h.eFilter.clear();
    h.Requery();
    doc.CopyInvoice();
    const qint64 copy = doc.CurrentFatId();
    QVERIFY(copy != source && copy > 0);
    // The number travels with the copy; the save asks about it as for any invoice.
    co.reply({uR"({"box":"yes","expect":"Aynı fatura no ile başka fatura girilmiş!"})"_s});
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QVERIFY(co.promptsClean());
    const QString id = QString::number(copy);
    QCOMPARE(
        rows(sdm, u"SELECT COALESCE(DURUM,0),COALESCE(MUHFC,0),FIPTAL,COALESCE(FIPTALACIKLAMA,'')"
                  ",YAZONAY,ONAKIT FROM FATURA WHERE FATID="_s +
                      id),
        QStringList{u"0|0|0||0|0"_s});
    const QString lines = u"SELECT ACIKLAMA,ADET,BFIYAT,SATIRIND,KDV FROM FATISL WHERE FATID=%1 "
                          "ORDER BY FATISLID"_s;
    QCOMPARE(rows(sdm, lines.arg(copy)), rows(sdm, lines.arg(source)));
    QCOMPARE(sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM FATISL WHERE FATID="_s + id +
                         u" AND (IRSCOUNTER>0 OR IRSCOUNTERILK>0)"_s)
                 .toInt(),
             0);
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=7"_s).toLongLong(),
             source);
    // The waybill's lines at their prices: the copy's total is the test's sum of them.
    double total = 0;
    for (const WaybillLine &w : kWaybill) {
        const double net = cents(w.adet * w.bFiyat) - cents(w.adet * w.bFiyat * w.satirInd / 100);
        total += net + net * w.kdv / 100;
    }
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT GTOPLAM FROM FATURA WHERE FATID="_s + id).toDouble() -
                      total) < 0.011);
}

void tst_InvoiceWaybill::labels_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("answers"); // to the label-type prompts, in turn
    QTest::addColumn<QStringList>("printed"); // the templates printed, one a label
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        // Lines of types 1 (2 labels), 1 (1 label), 2 (3 labels): two prompts.
        QTest::newRow(qPrintable(e + u"all"_s))
            << k << QStringList{u"yes"_s, u"yes"_s}
            << QStringList{u"BEtiket1.RPF"_s, u"BEtiket1.RPF"_s, u"BEtiket1.RPF"_s,
                           u"BEtiket2.RPF"_s, u"BEtiket2.RPF"_s, u"BEtiket2.RPF"_s};
        // A declined type asks again at the next row of that type.
        QTest::newRow(qPrintable(e + u"first declined"_s))
            << k << QStringList{u"no"_s, u"yes"_s, u"no"_s} << QStringList{u"BEtiket1.RPF"_s};
    }
}

// Labels of a purchase through SBARKOD: the type prompt before each new type, the line's
// quantity of copies on the label printer; refused for a sale.
void tst_InvoiceWaybill::labels()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, printed);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    sdm.DB.exec(u"UPDATE STOK SET ETIKETTIPI=1 WHERE STOKID=1"_s);
    sdm.DB.exec(u"UPDATE STOK SET ETIKETTIPI=2 WHERE STOKID=2"_s);
    sdm.SetSetting(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"ETİKET"_s);
    InvoiceDocument doc(nullptr, FSDM->Company());
    newPurchase(doc);
    TDDSet &l = *doc.Lines();
    for (const auto &[stokId, adet] : {std::pair{1, 2.0}, {1, 1.0}, {2, 3.0}}) {
        l.Append();
        l.FieldByName(u"STOKID"_s).SetValue(stokId);
        l.FieldByName(u"ADET"_s).SetValue(adet);
        l.Post();
    }
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    QStringList got;
    doc.LabelPrinter = [&got](const QString &templateName, TDDSet *rows, const QString &printer) {
        QCOMPARE(printer, u"ETİKET"_s);
        QVERIFY(rows->FieldByName(u"ADI"_s).AsString().size() > 0);
        got << templateName;
    };
    QStringList replies;
    for (const QString &a : answers)
        replies << uR"({"box":"%1","expect":" Nolu Etiket Tipini Takınız"})"_s.arg(a);
    co.reply(replies);
    QCOMPARE(doc.PrintLabels(), int(printed.size()));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(got, printed);

    doc.EditHead();
    doc.Head()->FieldByName(u"TURADI"_s).SetValue(u"SATIŞ"_s);
    QCOMPARE(refusalOf([&] { doc.PrintLabels(); }),
             u"Sadece Alış Faturaları İçin Etiket Basılabilir."_s);
}

void tst_InvoiceWaybill::windowCopiesAndRemoves_data()
{
    kinds();
}

// The invoice window: the line delete of an imported line removes its waybill's lines, and
// the copy tells the user to choose the kind.
void tst_InvoiceWaybill::windowCopiesAndRemoves()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    qint64 source = 0;
    {
        InvoiceDocument doc(nullptr, FSDM->Company());
        source = savedWithWaybill(co, doc);
    }
    TFSSAFATURA f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"FATID"_s, source));
    f.EditRecClick();
    f.tFaturaIsl->MoveTo(0);
    co.reply({uR"({"box":"yes","expect":"Bu satir irsaliye ile oluşmuş."})"_s});
    f.SatirSil();
    QCOMPARE(f.tFaturaIsl->RecordCount(), 0);
    f.BtnVazgecClick();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 2);

    QVERIFY(f.tDBG->Locate(u"FATID"_s, source));
    co.reply({uR"({"box":"ok","expect":"Fatura çoğaltıldı! Fatura türünü seçiniz."})"_s});
    f.CloneRecClick();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f.CurrentPage(), 1);
    QCOMPARE(f.tDBG->State(), DataSetState::Insert);
    QCOMPARE(f.tFaturaIsl->RecordCount(), 2);
}

QTEST_MAIN(tst_InvoiceWaybill)
#include "tst_invoicewaybill.moc"
