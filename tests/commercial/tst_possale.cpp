// The sale at the till on both engines: the first product of a fresh company's day opens a
// receipt for the cash-sales account with the till's branch, quantities typed on the keypad,
// codes and cards that are not known, the price level of the customer, the payment loop and
// its ends, the payment code of the barcode field and the delete questions. Money is checked
// against the sums of the fixture's cards.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "AllSubsystems.h"
#include "CapturedOutput.h"
#include "DefaultData.h"
#include "MainModes.h"
#include "TFDM.h"
#include "TestDb.h"
#include "locks/Locks.h"
#include "pos/PosSale.h"
#include "pos/TFBYPOS.h"
#include "pos/TFPosLogin.h"
#include "login/UserPasswords.h"
#include "forms/FormShowing.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportWindows.h"
#include "textreport/TextReportEngine.h"
#include "UserInput.h"

using namespace Qt::StringLiterals;

namespace {

struct Card
{
    qint64 stokId;
    const char *name, *barcode;
    double price1, price2, vat;
};
// Prices without VAT: a retail line carries them with it.
const Card kCards[] = {{1, "ÇAY", "8690001", 10, 12, 18},
                       {2, "SİMİT", "8690002", 12.5, 11, 8},
                       {3, "SU", "8690003", 5, 4.5, 0}};

double cents(double v)
{
    return std::round(v * 100) / 100;
}

double grossOf(const Card &c, double quantity, int level = 1)
{
    return cents(quantity * (level == 2 ? c.price2 : c.price1) * (100 + c.vat) / 100);
}

void posFixture(TFSDM &sdm)
{
    SeedDefaultData();
    sdm.DB.exec(u"INSERT INTO STOKGRUP (KODU,ADI) VALUES ('10','İÇECEK')"_s);
    for (const Card &c : kCards) {
        sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SFIYAT2,SATISKDV) "
                    "VALUES (?,?,?,'10','Adet',?,?,?)"_s,
                    {c.stokId, u"K"_s + QString::number(c.stokId), QString::fromUtf8(c.name),
                     c.price1, c.price2, c.vat});
        sdm.DB.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (?,?,?)"_s,
                    {c.stokId, c.stokId, QString::fromLatin1(c.barcode)});
    }
    sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU,FKODU,KARTNO) VALUES "
                "(101,'M1','AHMET','CARI','ALICI',2,'K-101'),"
                "(102,'M2','MEHMET','CARI','ALICI',0,'K-102')"_s);
    sdm.UserBranchCode = u"01"_s;
    sdm.UserCode = u"KASA1"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
    PosSale::PosBranchCode = u"03"_s;
    PosSale::PosWarehouseId = sdm.DB.scalar(u"SELECT MIN(DEPOID) FROM DEPO"_s).toLongLong();
    InvoiceDocument::CounterpartyPriceLevel = 0;
    DirectSalesPaymentCode.clear();
}

QString one(TFSDM &sdm, const QString &sql)
{
    QSqlQuery q = sdm.DB.exec(sql);
    QStringList cells;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.typeId() == QMetaType::QString ? v.toString()
                                                       : QString::number(v.toDouble(), 'f', 2));
        }
    return cells.join(QLatin1Char('|'));
}

// A payment as the payment form writes it: a credit of the cash-sales account for the invoice.
void payInto(TFSDM &sdm, qint64 fatId, double amount)
{
    sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ISLTUR,BORC,ALACAK,DBORC,DALACAK,"
                "FATCOUNTER) VALUES (-1,-5,?,'KASA',?,?,?,?,?)"_s,
                {QDate::currentDate(), amount < 0 ? -amount : 0.0, amount > 0 ? amount : 0.0,
                 amount < 0 ? -amount : 0.0, amount > 0 ? amount : 0.0, fatId});
}

QToolButton *tileOf(TFBYPOS &screen, qint64 stokId)
{
    for (QToolButton *b : std::as_const(screen.ProductTiles))
        if (b->property("STOKID").toLongLong() == stokId)
            return b;
    return nullptr;
}

struct Till
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    explicit Till(DbKind kind) : co(kind), sdm(co.createSdm()) { posFixture(sdm); }
};

} // namespace

class tst_PosSale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void firstTileOfTheDay_data() { TestDb::addEngineRows(); }
    void firstTileOfTheDay();
    void keypadQuantities_data();
    void keypadQuantities();
    void unknownCodes_data();
    void unknownCodes();
    void priceLevelOfTheCustomer_data();
    void priceLevelOfTheCustomer();
    void payLoop_data();
    void payLoop();
    void paymentCode_data();
    void paymentCode();
    void deleteQuestions_data();
    void deleteQuestions();
    void saleLogin_data();
    void saleLogin();
    void receiptByReplies_data() { TestDb::addEngineRows(); }
    void receiptByReplies();
};

// The first tile of a fresh company opens a receipt: PERAKENDE for the cash-sales account,
// the next number, the till's branch; its totals are the cards' prices with their VAT; the
// next receipt takes the next number.
void tst_PosSale::firstTileOfTheDay()
{
    QFETCH(DbKind, kind);
    Till t(kind);
    TFBYPOS screen;
    screen.ShowGroups();
    QCOMPARE(screen.GroupTiles.size(), 1);
    QTest::mouseClick(screen.GroupTiles[0], Qt::LeftButton);
    QCOMPARE(screen.ProductTiles.size(), 3);
    PosSale &sale = *screen.Sale;
    QVERIFY(!sale.ReceiptOpen());
    QTest::mouseClick(tileOf(screen, 1), Qt::LeftButton);
    QVERIFY(sale.ReceiptOpen());
    const QString firstNumber = sale.Head()->FieldByName(u"FATNO"_s).AsString();
    QVERIFY(!firstNumber.isEmpty());
    screen.EAdet->setText(u"3"_s);
    screen.DBCGClick(3);
    QVERIFY(sale.SaveWithoutPayment());
    QVERIFY(!sale.ReceiptOpen());
    const double gross = grossOf(kCards[0], 1) + grossOf(kCards[2], 3);
    QCOMPARE(one(t.sdm, u"SELECT TURADI,CARIID,SKODU,FATNO,TUR,GTOPLAM FROM FATURA"_s),
             QStringList({u"PERAKENDE"_s, u"-1.00"_s, u"03"_s, firstNumber, u"-1.00"_s,
                          QString::number(gross, 'f', 2)})
                 .join(QLatin1Char('|')));
    QCOMPARE(one(t.sdm, u"SELECT COUNT(*),SUM(ADET) FROM FATISL"_s), u"2.00|4.00"_s);

    screen.DBCGClick(2);
    QCOMPARE(sale.Head()->FieldByName(u"FATNO"_s).AsString().toLongLong(),
             firstNumber.toLongLong() + 1);
    QCOMPARE(screen.LFatNo->text(), u"Fiş No : "_s + QString::number(firstNumber.toLongLong() + 1));
    QVERIFY(t.co.promptsClean());
}

void tst_PosSale::keypadQuantities_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("keys"); // pressed on the keypad, "S" for "Sil"
    QTest::addColumn<bool>("byTile");  // else scanned and "Ekle"
    QTest::addColumn<double>("quantity");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"2,5 then Ekle"_s)) << k << u"2,5"_s << false << 2.5;
        QTest::newRow(qPrintable(e + u"2,5 then a tile"_s)) << k << u"2,5"_s << true << 2.5;
        QTest::newRow(qPrintable(e + u"nothing typed"_s)) << k << QString() << true << 1.0;
        QTest::newRow(qPrintable(e + u"cleared, then 4"_s)) << k << u"7S4"_s << false << 4.0;
        QTest::newRow(qPrintable(e + u"no number"_s)) << k << u",,"_s << false << 1.0;
    }
}

// The keypad's keys make the quantity of the next line, from a tile or a scanned code; the
// receipt's total follows at once.
void tst_PosSale::keypadQuantities()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, keys);
    QFETCH(bool, byTile);
    QFETCH(double, quantity);
    Till t(kind);
    TFBYPOS screen;
    QTest::mouseClick(screen.SpeedButton13, Qt::LeftButton);
    for (QChar key : keys) {
        QPushButton *b = key == u'S' ? screen.SpeedButton13 : nullptr;
        for (QPushButton *k : std::as_const(screen.Keypad))
            if (k->text() == QString(key))
                b = k;
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    if (byTile) {
        screen.ShowGroups();
        screen.ShowGroupProducts();
        QTest::mouseClick(tileOf(screen, 2), Qt::LeftButton);
    } else {
        screen.EBarkod->setText(u"8690002"_s);
        QTest::keyClick(screen.EBarkod, Qt::Key_Return);
        QCOMPARE(screen.EBarkod->text(), QString());
        QCOMPARE(screen.EAdet->text(), QString()); // the next quantity starts afresh
    }
    TDDSet &l = *screen.Sale->Lines();
    QCOMPARE(l.RecordCount(), 1);
    QCOMPARE(l.FieldByName(u"ADET"_s).AsFloat(), quantity);
    QCOMPARE(screen.LToplam->text(),
             WorkstationLocale::numberText(grossOf(kCards[1], quantity), u"#,##0.00"_s));
    QVERIFY(t.co.promptsClean());
}

void tst_PosSale::unknownCodes_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("what"); // "barcode", "stale barcode", "stock", "card"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the question or refusal
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"barcode"_s))
            << k << u"barcode"_s << u"12345'6"_s << PosSale::kAskNewCard;
        QTest::newRow(qPrintable(e + u"barcode of a card deleted since"_s))
            << k << u"stale barcode"_s << u"8690077"_s << PosSale::kUnknownStock;
        QTest::newRow(qPrintable(e + u"stock"_s))
            << k << u"stock"_s << u"77"_s << PosSale::kUnknownStock;
        QTest::newRow(qPrintable(e + u"card"_s))
            << k << u"card"_s << u"K-9'9"_s << PosSale::kUnknownCard;
    }
}

// A code nobody knows adds nothing and changes nothing of the receipt: the barcode after
// its question (answered No), a barcode left over from a deleted card, the picked card and
// the card number with their refusals.
void tst_PosSale::unknownCodes()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, what);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Till t(kind);
    TFBYPOS screen;
    screen.DBCGClick(1);
    PosSale &sale = *screen.Sale;
    const bool stale = what == "stale barcode"_L1;
    if (stale)
        t.sdm.DB.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (9,77,?)"_s, {typed});
    const QString box = what == "barcode"_L1 ? u"no"_s : u"ok"_s;
    t.co.reply({uR"({"box":"%1","expect":"%2"})"_s.arg(box, shown)});
    if (what == "barcode"_L1 || stale) {
        screen.EBarkod->setText(typed);
        QTest::keyClick(screen.EBarkod, Qt::Key_Return);
        QCOMPARE(screen.EBarkod->text(), QString());
    } else if (what == "stock"_L1) {
        QVERIFY(!FSDM->RunShowingErrors([&] { sale.AddByBarcode({}, typed.toLongLong(), {}); }));
    } else {
        screen.EKartNo->setText(typed);
        QTest::keyClick(screen.EKartNo, Qt::Key_Return);
        QCOMPARE(sale.HeadValue("CARIID"), -1.0);
    }
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sale.Lines()->RecordCount(), 1);
    QCOMPARE(t.sdm.DB.scalar(u"SELECT COUNT(*) FROM BARKOD"_s).toInt(), stale ? 4 : 3);
}

void tst_PosSale::priceLevelOfTheCustomer_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("level");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"level 2"_s)) << k << u"K-101"_s << 2;
        QTest::newRow(qPrintable(e + u"level 0 counts as 1"_s)) << k << u"K-102"_s << 1;
    }
}

// A customer by card number: the receipt is theirs, the tiles and the next lines take the
// price of their level.
void tst_PosSale::priceLevelOfTheCustomer()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, card);
    QFETCH(int, level);
    Till t(kind);
    TFBYPOS screen;
    screen.CardRead(card);
    QVERIFY(t.co.promptsClean());
    PosSale &sale = *screen.Sale;
    QCOMPARE(PosSale::PriceLevel(), level);
    QCOMPARE(screen.LFiyatKodu->text(), u"Fiyat Kodu : "_s + QString::number(level));
    const QVector<PosSale::Tile> tiles = sale.ProductTiles(u"10"_s, true);
    QCOMPARE(tiles.size(), 3);
    for (const PosSale::Tile &tile : tiles)
        if (tile.stokId == 2)
            QCOMPARE(tile.priceText, WorkstationLocale::floatText(level == 2 ? kCards[1].price2
                                                                             : kCards[1].price1) +
                                         u" YTL"_s);
    screen.DBCGClick(2);
    sale.FlushTotals();
    QCOMPARE(sale.HeadValue("GTOPLAM"), grossOf(kCards[1], 1, level));
}

void tst_PosSale::payLoop_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QVariantList>("payments"); // one per payment form; null: left (Vazgeç)
    QTest::addColumn<QString>("autoPrint");
    QTest::addColumn<int>("forms"); // payment forms opened
    QTest::addColumn<bool>("paid");
    QTest::addColumn<int>("printed");
    QTest::addColumn<QString>("merge");    // "Faturada Ayni Stoklari Birlestir"
    QTest::addColumn<int>("printedLines"); // the lines the receipt is printed with
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"30 then 20"_s))
            << k << QVariantList{30.0, 20.0} << u"1"_s << 2 << true << 1 << u"0"_s << 3;
        QTest::newRow(qPrintable(e + u"all at once, no print"_s))
            << k << QVariantList{50.0} << u"0"_s << 1 << true << 0 << u"0"_s << 3;
        QTest::newRow(qPrintable(e + u"30, then left"_s))
            << k << QVariantList{30.0, QVariant()} << u"1"_s << 2 << false << 0 << u"0"_s << 3;
        QTest::newRow(qPrintable(e + u"a payment of 0"_s))
            << k << QVariantList{0.0, 50.0} << u"1"_s << 1 << false << 0 << u"0"_s << 3;
        QTest::newRow(qPrintable(e + u"paid on the debit side"_s))
            << k << QVariantList{-10.0, 50.0} << u"1"_s << 1 << false << 0 << u"0"_s << 3;
        // The two lines of SU are one once stored: the receipt is printed as stored.
        QTest::newRow(qPrintable(e + u"equal lines merged"_s))
            << k << QVariantList{50.0} << u"1"_s << 1 << true << 1 << u"1"_s << 2;
    }
}

// A receipt of 50.00 paid: the loop asks until the payments cover it, a form left or a
// payment that pays nothing ends it with the receipt saved and still on the screen; a paid
// receipt is printed when the setting says so, and closed.
void tst_PosSale::payLoop()
{
    QFETCH(DbKind, kind);
    QFETCH(QVariantList, payments);
    QFETCH(QString, autoPrint);
    QFETCH(int, forms);
    QFETCH(bool, paid);
    QFETCH(int, printed);
    QFETCH(QString, merge);
    QFETCH(int, printedLines);
    Till t(kind);
    t.sdm.SetSetting(u"Perakende Satış"_s, u"Ödemeden Sonra Otomatik Yazdır"_s, autoPrint);
    t.sdm.SetSetting(u"Fatura"_s, u"Faturada Ayni Stoklari Birlestir"_s, merge);
    PosSale sale(nullptr, FSDM->Company());
    // 2 × SİMİT (12,50 + 8 %) and 2 × SU (5,00): 27,00 + 10,00 + 13,00 below.
    sale.AddProduct(2, u"2"_s);
    sale.AddProduct(3, u"2"_s);
    sale.AddProduct(3, u"2,6"_s);
    const double total = grossOf(kCards[1], 2) + grossOf(kCards[2], 2) + grossOf(kCards[2], 2.6);
    QCOMPARE(total, 50.0);
    int opened = 0, prints = 0;
    sale.PaymentEntry = [&] {
        const QVariant amount = payments.value(opened++);
        if (amount.isNull())
            return false;
        payInto(t.sdm, sale.CurrentFatId(), amount.toDouble());
        return true;
    };
    sale.ReceiptPrinter = [&](const QString &name, TDDSet *head, TDDSet *lines) {
        QCOMPARE(name, u"BYPOS.Rpf"_s);
        QCOMPARE(head->FieldByName(u"GTOPLAM"_s).AsFloat(), total);
        QCOMPARE(lines->RecordCount(), printedLines);
        ++prints;
    };
    const qint64 fatId = [&] {
        sale.EnsurePosInvoice();
        return sale.CurrentFatId();
    }();
    PosSale::PayEnd end = PosSale::PayEnd::Refused;
    QVERIFY(FSDM->RunShowingErrors([&] { end = sale.TakePayment(); }));
    QCOMPARE(opened, forms);
    QCOMPARE(end, paid ? PosSale::PayEnd::Paid : PosSale::PayEnd::Cancelled);
    QCOMPARE(prints, printed);
    QCOMPARE(sale.ReceiptOpen(), !paid);
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    double sum = 0;
    for (int i = 0; i < forms; ++i)
        if (!payments[i].isNull())
            sum += payments[i].toDouble();
    QCOMPARE(
        one(t.sdm, u"SELECT GTOPLAM,ONAKIT FROM FATURA WHERE FATID="_s + QString::number(fatId)),
        QString::number(total, 'f', 2) + u"|"_s + QString::number(sum, 'f', 2));
    QVERIFY(t.co.promptsClean());
}

void tst_PosSale::paymentCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");  // the setting
    QTest::addColumn<QString>("typed"); // into the barcode field, then Enter
    QTest::addColumn<bool>("starts");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"the code"_s)) << k << u"*99"_s << u"*99"_s << true;
        QTest::newRow(qPrintable(e + u"another text"_s)) << k << u"*99"_s << u"*9"_s << false;
        QTest::newRow(qPrintable(e + u"no code set"_s)) << k << QString() << QString() << false;
    }
}

// The barcode field starts the payment when it holds the payment code, never while the
// setting is empty (an empty field then is just an empty scan).
void tst_PosSale::paymentCode()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(bool, starts);
    Till t(kind);
    DirectSalesPaymentCode = code;
    TFBYPOS screen;
    screen.DBCGClick(3);
    int opened = 0;
    screen.Sale->PaymentEntry = [&] {
        ++opened;
        return false;
    };
    QTest::keyClicks(screen.EBarkod, typed);
    if (!starts && !typed.isEmpty())
        t.co.reply({uR"({"box":"no","expect":"Girilen Barkod Tanımsız"})"_s});
    QTest::keyClick(screen.EBarkod, Qt::Key_Return);
    QCOMPARE(opened, starts ? 1 : 0);
    QCOMPARE(screen.EBarkod->text(), QString());
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    // Paying saved the receipt; otherwise it is still only in the batch.
    QCOMPARE(t.sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), starts ? 1 : 0);
    DirectSalesPaymentCode.clear();
}

void tst_PosSale::deleteQuestions_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("answers"); // to "Fiş Silinecektir", then "Yazdırılmış"
    QTest::addColumn<bool>("deleted");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"declined"_s)) << k << true << QStringList{u"no"_s} << false;
        QTest::newRow(qPrintable(e + u"printed, kept"_s))
            << k << true << QStringList{u"yes"_s, u"yes"_s} << false;
        QTest::newRow(qPrintable(e + u"saved, deleted"_s))
            << k << true << QStringList{u"yes"_s, u"no"_s} << true;
        QTest::newRow(qPrintable(e + u"never saved, deleted"_s))
            << k << false << QStringList{u"yes"_s, u"no"_s} << true;
    }
}

// "İptal" after its two questions deletes the receipt with its lines and frees its payments,
// saved or not; either question can keep it.
void tst_PosSale::deleteQuestions()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, saved);
    QFETCH(QStringList, answers);
    QFETCH(bool, deleted);
    Till t(kind);
    PosSale sale(nullptr, FSDM->Company());
    sale.AddProduct(1, {});
    sale.AddProduct(2, {});
    const qint64 fatId = sale.CurrentFatId();
    if (saved) {
        QVERIFY(sale.Save());
        payInto(t.sdm, fatId, 5);
    }
    const QString texts[] = {PosSale::kAskDelete, PosSale::kAskPrinted};
    QStringList replies;
    for (int i = 0; i < answers.size(); ++i)
        replies << uR"({"box":"%1","expect":"%2"})"_s.arg(answers[i], texts[i]);
    t.co.reply(replies);
    QCOMPARE(sale.DeleteReceipt(), deleted);
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sale.ReceiptOpen(), !deleted);
    const int rows = saved && !deleted ? 1 : 0;
    QCOMPARE(t.sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), rows);
    QCOMPARE(t.sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), rows * 2);
    if (saved)
        QCOMPARE(
            t.sdm.DB.scalar(u"SELECT COUNT(*) FROM CARIISL WHERE FATCOUNTER=?"_s, {fatId}).toInt(),
            rows);
}

void tst_PosSale::saleLogin_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer"); // to "Program Kapanacaktır" after Vazgeç, if pressed
    QTest::addColumn<bool>("loggedIn");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"right password"_s)) << k << u"kasa 1"_s << QString() << true;
        QTest::newRow(qPrintable(e + u"wrong password"_s))
            << k << u"KASA 1"_s << QString() << false;
        QTest::newRow(qPrintable(e + u"Vazgeç, No"_s)) << k << QString() << u"no"_s << false;
        QTest::newRow(qPrintable(e + u"Vazgeç, Yes"_s)) << k << QString() << u"yes"_s << false;
    }
}

// The sale login: the user's branch chosen for them, the password compared by its hash, the
// user, branch and warehouse of the till set by a right one only; Vazgeç ends the program
// after its question.
void tst_PosSale::saleLogin()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, password);
    QFETCH(QString, answer);
    QFETCH(bool, loggedIn);
    Till t(kind);
    t.sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU) VALUES ('AYSE','AYŞE',3,'KASA')"_s);
    UserPasswords::store(t.sdm.DB, u"AYSE"_s, u"kasa 1"_s);
    PosSale::PosBranchCode = u"99"_s;
    TFPosLogin login;
    login.show();
    QVERIFY(!login.ESube->isEnabled()); // the user's own branch
    QCOMPARE(login.ESube->currentData().toString(), u"01"_s);
    QCOMPARE(PosSale::PosBranchCode, QString());
    login.EKullanici->setCurrentIndex(login.EKullanici->findData(u"AYSE"_s));
    login.EDepo->setCurrentIndex(0);
    login.ESifre->setText(password);
    if (!answer.isEmpty()) {
        t.co.reply(
            {uR"({"box":"%1","expect":"Program Kapanacaktır ; Emin misiniz ?"})"_s.arg(answer)});
        QTest::mouseClick(login.BtnVazgec, Qt::LeftButton);
        QCOMPARE(Forms::ProgramEnding, answer == "yes"_L1);
        QCOMPARE(login.isVisible(), answer != "yes"_L1);
        Forms::ProgramEnding = false;
    } else {
        if (!loggedIn)
            t.co.reply({uR"({"box":"ok","expect":"Şifreniz Hatalı"})"_s});
        QTest::mouseClick(login.BtnPost, Qt::LeftButton);
        QCOMPARE(login.isVisible(), !loggedIn);
        QCOMPARE(login.ESifre->text(), loggedIn ? password : QString());
    }
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(t.sdm.UserCode, loggedIn ? u"AYSE"_s : u"KASA1"_s);
    QCOMPARE(t.sdm.GroupCode, loggedIn ? u"KASA"_s : QString());
    QCOMPARE(PosSale::PosBranchCode, loggedIn ? u"01"_s : QString());
    QCOMPARE(PosSale::PosWarehouseId,
             loggedIn ? t.sdm.DB.scalar(u"SELECT MIN(DEPOID) FROM DEPO"_s).toLongLong() : 0);
}

// A receipt sold and paid by scripted replies alone, from "Direkt Satış": the sale login,
// then the screen, each window's reply in the order the user meets them; two codes scanned,
// the payment into the cash box.
void tst_PosSale::receiptByReplies()
{
    QFETCH(DbKind, kind);
    Till t(kind);
    t.sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU) VALUES ('AYSE','AYŞE',5,'KASA')"_s);
    UserPasswords::store(t.sdm.DB, u"AYSE"_s, u"k1"_s);
    t.sdm.DB.exec(
        u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (20,'MERKEZ KASA','KASA',?)"_s,
        {t.sdm.MainCurrency});
    QDir().mkpath(t.co.path(u"Tsr"_s));
    QFile receipt(t.co.path(u"Tsr/BYPOS.Rpf"_s));
    QVERIFY(receipt.open(QIODevice::WriteOnly));
    receipt.write("FIS [FATNO   ]\n{[ADET    ][$TOPLAM     ]}\nTOPLAM [$GTOPLAM     ]\n");
    receipt.close();
    CapturedOutput output;
    TextReportWindows::install(&output);
    const auto uninstall = qScopeGuard([] { TextReportWindows::install(nullptr); });
    t.co.reply({uR"({"window":"FPosLogin","set":{"EKullanici":"AYŞE","ESifre":"k1","EDepo":0},)"
                uR"("press":"BtnPost"})"_s,
                uR"({"window":"FBYPOS","set":{"EBarkod":"8690001"},"press":"BtnSEkle"})"_s,
                uR"({"window":"FBYPOS","set":{"EBarkod":"8690003"},"press":"BtnSEkle"})"_s,
                uR"({"window":"FBYPOS","press":"BtnOdemeAl"})"_s,
                uR"({"window":"FCariIsl2","set":{"CKarsi":"MERKEZ KASA"},"press":"BtnPost"})"_s});
    // The screen is closed once the replies are done and the paid receipt has gone.
    QTimer closer;
    closer.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *screen = qobject_cast<TFBYPOS *>(Forms::FindForm(u"FBYPOS"_s));
        if (screen && QApplication::activeModalWidget() == screen &&
            ((t.co.prompts().allConsumed() && !screen->Sale->ReceiptOpen()) ||
             waited.elapsed() > UserInput::kGuardMs))
            screen->close();
    });
    closer.start();
    t.sdm.OpenForm(u"TFBYPOS"_s, 0, true); // what "Direkt Satış" runs
    closer.stop();
    QString why;
    QVERIFY2(t.co.promptsClean(&why), qPrintable(why));
    const double total = grossOf(kCards[0], 1) + grossOf(kCards[2], 1);
    QCOMPARE(one(t.sdm, u"SELECT TURADI,GTOPLAM,ONAKIT FROM FATURA"_s),
             u"PERAKENDE|%1|%1"_s.arg(total, 0, 'f', 2));
    QCOMPARE(one(t.sdm, u"SELECT CARIID2,ALACAK FROM CARIISL"_s),
             u"20.00|%1"_s.arg(total, 0, 'f', 2));
    QCOMPARE(t.sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 2);
    QVERIFY2(output.lines.join(u"\n"_s).contains(u"TOPLAM"_s),
             qPrintable(output.lines.join(u"\n"_s)));
}

QTEST_MAIN(tst_PosSale)
#include "tst_possale.moc"
