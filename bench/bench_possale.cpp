// The till at volume, on both kinds, on a company of 200,000 invoices. Figures: a receipt of 5
// scanned lines rung up and paid through the sale screen (the codes typed into the barcode
// field with their Enter, the payment written as the payment form writes it), against bare
// inserts of the same head, lines and payment, against the same reads and writes bare, and
// against those again with each scanned line shown in a bare window of the screen's size;
// the time from a scanned code's Enter to its line shown in the receipt's grid (goal: under
// 50 ms); 1,000 waybills of 20 lines saved through the waybill document, against bare
// inserts of the same rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QMap>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "DefaultData.h"
#include "TFDM.h"
#include "TestDb.h"
#include "grid/GridView.h"
#include "invoice/InvoiceRules.h"
#include "locks/Locks.h"
#include "pos/TFBYPOS.h"
#include "waybill/WaybillDocument.h"

using namespace Qt::StringLiterals;

namespace {

int kInvoices = 200000; // "--invoices N" fewer, for a profile
constexpr int kCards = 50;
constexpr int kReceipts = 20;
constexpr int kScanned = 5;
int kWaybills = 1000; // "--waybills N" fewer, for a profile
constexpr int kWaybillLines = 20;

// The statements handed to the engine while a document is rung up and saved: counted per
// document, and listed by shape for the last one with OMK_BENCH_TRACE=1.
struct PosStatementTrace
{
    bool on = false;
    QStringList sent;
    void start()
    {
        sent.clear();
        on = true;
    }
    int stop()
    {
        on = false;
        return int(sent.size());
    }
    void print(const char *engine, const char *what) const
    {
        if (qEnvironmentVariableIntValue("OMK_BENCH_TRACE") != 1)
            return;
        QMap<QString, int> shapes;
        QStringList order;
        for (const QString &sql : sent) {
            const QString shape = sql.simplified().left(160);
            if (!shapes.contains(shape))
                order << shape;
            ++shapes[shape];
        }
        std::printf("%s: %lld statements of %s:\n", engine, (long long)sent.size(), what);
        for (const QString &shape : std::as_const(order))
            std::printf("%s:   %3d x %s\n", engine, shapes.value(shape), qPrintable(shape));
    }
};
PosStatementTrace g_posTrace;

// A document's head and its lines inserted bare, one statement each, in one transaction.
void bareHeadLines(TSarvonaDB &db, const QString &headSql, const QVariantList &head,
                   const QString &lineSql, const QList<QVariantList> &lines)
{
    DbTransaction tx(db);
    db.exec(headSql, head);
    for (const QVariantList &line : lines)
        db.exec(lineSql, line);
    tx.commit();
}

double posMedian(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? 0 : ms.at(ms.size() / 2);
}

void posFixture(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    SeedDefaultData();
    TestDb::insertInBatches(
        db, u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV,ALISKDV) VALUES "_s,
        kCards,
        [](int i) { return u"(%1,'K%1','KART %1','10','Adet',%2,18,8)"_s.arg(i + 1).arg(5 + i); });
    TestDb::insertInBatches(
        db, u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES "_s, kCards,
        [](int i) { return u"(%1,%1,'869%2')"_s.arg(i + 1).arg(i + 1, 6, 10, QLatin1Char('0')); });
    db.exec(
        u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,CGRUBU) VALUES (7,'TEDARİKÇİ','CARI','SATICI')"_s);
    sdm.UserBranchCode = u"01"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
    PosSale::PosBranchCode = u"01"_s;
    PosSale::PosWarehouseId = TFDM::MainWarehouseId;
    const QDate first = sdm.PeriodStart;
    DbTransaction tx(db);
    TestDb::insertInBatches(
        db,
        u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,SKODU,DURUM) VALUES "_s,
        kInvoices, [&](int i) {
            return u"(%1,'F%1',%2,'PERAKENDE',-1,-1,%3,'01',0)"_s.arg(100000 + i)
                .arg(db.dialect().dateLiteral(first.addDays(i % 300)))
                .arg(100 + i % 50);
        });
    tx.commit();
    db.exec(u"ANALYZE"_s);
}

void run(DbKind kind)
{
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    posFixture(sdm);
    TSarvonaDB &db = sdm.DB;

    // --- receipts of 5 scanned lines, paid
    auto *screen = new TFBYPOS;
    screen->show();
    screen->Sale->ReceiptPrinter = [](const QString &, TDDSet *, TDDSet *) {};
    screen->Sale->PaymentEntry = [&] {
        db.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ISLTUR,BORC,ALACAK,DBORC,DALACAK,"
                "FATCOUNTER,SKODU) VALUES (-1,-5,?,'KASA',0,?,0,?,?,'01')"_s,
                {QDate::currentDate(), screen->Sale->HeadValue("GTOPLAM"),
                 screen->Sale->HeadValue("GTOPLAM"), screen->Sale->CurrentFatId()});
        return true;
    };
    QList<double> scanMs, receiptMs, receiptStatements;
    for (int r = 0; r < kReceipts; ++r) {
        QElapsedTimer whole;
        whole.start();
        g_posTrace.start();
        for (int l = 0; l < kScanned; ++l) {
            screen->EBarkod->setText(
                u"869%1"_s.arg((r * kScanned + l) % kCards + 1, 6, 10, QLatin1Char('0')));
            QElapsedTimer scan;
            scan.start();
            QTest::keyClick(screen->EBarkod, Qt::Key_Return);
            QApplication::processEvents(); // the grid shows the new line
            scanMs << scan.nsecsElapsed() / 1e6;
        }
        FSDM->RunShowingErrors([&] { screen->BtnOdemeAlClick(); });
        receiptMs << whole.nsecsElapsed() / 1e6;
        receiptStatements << g_posTrace.stop();
    }
    g_posTrace.print(name, "a receipt");
    delete screen;
    // The seeded invoices are unpaid: the paid ones are the receipts.
    const int paid = db.scalar(u"SELECT COUNT(*) FROM FATURA WHERE ONAKIT>0"_s).toInt();
    if (paid != kReceipts)
        std::printf("%s: %d of %d receipts saved paid\n", name, paid, kReceipts);
    // The same rows bare: the head, its 5 lines and the payment.
    QList<double> bareMs;
    for (int r = 0; r < kReceipts; ++r) {
        QElapsedTimer t;
        t.start();
        DbTransaction tx(db);
        const int id = 900000 + r;
        db.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,SKODU) VALUES "
                "(?,?,?,'PERAKENDE',-1,-1,100,'01')"_s,
                {id, QString::number(id), QDate::currentDate()});
        for (int l = 0; l < kScanned; ++l)
            db.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV) VALUES (?,?,1,10,18)"_s,
                    {id, l + 1});
        db.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ISLTUR,ALACAK,FATCOUNTER) VALUES "
                "(-1,-5,?,'KASA',100,?)"_s,
                {QDate::currentDate(), id});
        tx.commit();
        bareMs << t.nsecsElapsed() / 1e6;
    }
    // The reads and writes a till must do, bare: the two numbers drawn, per scan the code's
    // card and its price, the head and lines in one transaction, then the payments read, the
    // payment written and the paid sum stored in a second. `shown`, when given, runs after
    // each scan's reads with the receipt's lines so far.
    const auto tillWork = [&](const std::function<void(const QList<QVariantList> &)> &shown) {
        const qint64 id = sdm.NextCounterValue(u"BENCHFATURA"_s) + 950000;
        sdm.NextCounterValue(u"BENCHFATNO"_s);
        QList<QVariantList> lines;
        for (int l = 0; l < kScanned; ++l) {
            QSqlQuery b = db.exec(u"SELECT STOKID FROM BARKOD WHERE BARKOD=?"_s,
                                  {u"869%1"_s.arg(l + 1, 6, 10, QLatin1Char('0'))});
            b.next();
            QSqlQuery c = db.exec(
                u"SELECT KODU,ADI,BIRIM,SFIYAT1,SATISKDV FROM STOK WHERE STOKID=?"_s, {b.value(0)});
            c.next();
            lines << QVariantList{id, c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)};
            if (shown)
                shown(lines);
        }
        bareHeadLines(db,
                      u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,SKODU) "
                      "VALUES (?,?,?,'PERAKENDE',-1,-1,100,'01')"_s,
                      {id, QString::number(id), QDate::currentDate()},
                      u"INSERT INTO FATISL (FATID,STOKID,KODU,ACIKLAMA,FBIRIM,ADET,BFIYAT,KDV) "
                      "VALUES (?,1,?,?,?,1,?,?)"_s,
                      lines);
        DbTransaction tx(db);
        db.scalar(u"SELECT SUM(ALACAK) FROM CARIISLEM WHERE FATCOUNTER=? AND CARIID=-1"_s, {id});
        db.exec(u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ISLTUR,ALACAK,FATCOUNTER) VALUES "
                "(-1,-5,?,'KASA',100,?)"_s,
                {QDate::currentDate(), id});
        db.exec(u"UPDATE FATURA SET ONAKIT=?,OACIK=0 WHERE FATID=?"_s, {100, id});
        tx.commit();
    };
    QList<double> sameWorkMs;
    for (int r = 0; r < kReceipts; ++r) {
        QElapsedTimer t;
        t.start();
        tillWork({});
        sameWorkMs << t.nsecsElapsed() / 1e6;
    }
    // The same with what a till must show, bare: a window of the sale screen's size with a
    // table of the receipt's lines, its total in the screen's large type and the barcode
    // field; after each scan the field cleared, the line added and scrolled to, the total
    // set, and the window repainted.
    QList<double> shownWorkMs;
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new QTableView(&window);
        auto *model = new QStandardItemModel(0, 5, table);
        table->setModel(model);
        auto *total = new QLabel(&window);
        QFont big = total->font();
        big.setPointSize(22);
        big.setBold(true);
        total->setFont(big);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *field = new QLineEdit(&window);
        layout->addWidget(table, 1);
        layout->addWidget(total);
        layout->addWidget(field);
        window.resize(1010, 730);
        window.show();
        QApplication::processEvents();
        for (int r = 0; r < kReceipts; ++r) {
            QElapsedTimer t;
            t.start();
            double sum = 0;
            tillWork([&](const QList<QVariantList> &lines) {
                const QVariantList &line = lines.constLast();
                field->setText(u"869"_s);
                field->clear();
                QList<QStandardItem *> cells;
                for (int c : {2, 3, 4, 5})
                    cells << new QStandardItem(line.at(c).toString());
                sum += line.at(4).toDouble();
                cells << new QStandardItem(QString::number(line.at(4).toDouble(), 'f', 2));
                model->appendRow(cells);
                table->scrollToBottom();
                total->setText(QString::number(sum, 'f', 2));
                QApplication::processEvents();
            });
            model->removeRows(0, model->rowCount());
            total->clear();
            QApplication::processEvents();
            shownWorkMs << t.nsecsElapsed() / 1e6;
        }
    }
    const double receipt = posMedian(receiptMs), bare = posMedian(bareMs), scan = posMedian(scanMs);
    const double sameWork = posMedian(sameWorkMs), shownWork = posMedian(shownWorkMs);
    const qsizetype worstAt = std::max_element(scanMs.begin(), scanMs.end()) - scanMs.begin();
    const double scanWorst = scanMs.at(worstAt);
    // A receipt's first scan opens it (its two numbers drawn, the kind and the counterparty
    // read); the run's very first one also prepares each statement and lays the grid out.
    double openingWorst = 0, laterWorst = 0;
    for (qsizetype i = 1; i < scanMs.size(); ++i) {
        double &worst = i % kScanned == 0 ? openingWorst : laterWorst;
        worst = std::max(worst, scanMs.at(i));
    }
    std::printf("%s: receipt of %d scanned lines rung up and paid over %d invoices: %.2f ms, "
                "bare inserts %.2f ms; ratio %.1f; the same reads and writes bare %.2f ms; "
                "ratio %.1f\n",
                name, kScanned, kInvoices, receipt, bare, receipt / bare, sameWork,
                receipt / sameWork);
    std::printf("%s: the same reads and writes bare, shown in a bare window %.2f ms; ratio %.1f\n",
                name, shownWork, receipt / shownWork);
    std::printf("%s: statements per receipt: median %.0f\n", name, posMedian(receiptStatements));
    std::printf("%s: scanned code's Enter to its line shown: median %.2f ms, worst %.2f ms "
                "(receipt %lld, scan %lld); after the run's first: worst opening scan %.2f ms, "
                "worst other scan %.2f ms (goal under 50 ms)\n",
                name, scan, scanWorst, (long long)(worstAt / kScanned + 1),
                (long long)(worstAt % kScanned + 1), openingWorst, laterWorst);
    BenchTiming::reportRatio(name, u"receipt of 5 scans paid / bare inserts"_s,
                             BenchTiming::ratio(receipt, bare));
    BenchTiming::reportRatio(name, u"receipt of 5 scans paid / the same reads and writes bare"_s,
                             BenchTiming::ratio(receipt, sameWork));
    BenchTiming::reportRatio(name,
                             u"receipt of 5 scans paid / the same bare, shown in a bare window"_s,
                             BenchTiming::ratio(receipt, shownWork));

    // --- 1,000 waybills of 20 lines
    QList<double> waybillStatements;
    QElapsedTimer t;
    t.start();
    {
        WaybillDocument doc(nullptr, FSDM->Company());
        doc.OpenLists();
        TDDSet &h = *doc.Head();
        h.eFilter = u"1=0"_s;
        h.Open();
        for (int w = 0; w < kWaybills; ++w) {
            g_posTrace.start();
            h.Append();
            h.FieldByName(u"CARIID"_s).SetValue(7);
            // As the window has them: the new waybill's lines opened on its record page and
            // closed after its save (lines kept open would carry every earlier waybill's into
            // this one's totals).
            doc.Lines()->Open();
            for (int l = 0; l < kWaybillLines; ++l) {
                doc.Lines()->Append();
                doc.Lines()->FieldByName(u"STOKID"_s).SetValue(l % kCards + 1);
                doc.Lines()->FieldByName(u"ADET"_s).SetValue(l + 1);
                doc.Lines()->FieldByName(u"BFIYAT"_s).SetValue(2.5);
                doc.Lines()->Post();
            }
            QString refusal;
            if (!doc.Save(&refusal)) {
                std::printf("%s: waybill refused: %s\n", name, qPrintable(refusal));
                break;
            }
            waybillStatements << g_posTrace.stop();
            doc.Lines()->Close();
        }
    }
    g_posTrace.print(name, "a waybill");
    std::printf("%s: statements per waybill: median %.0f\n", name, posMedian(waybillStatements));
    const double waybillsMs = t.nsecsElapsed() / 1e6;
    // Each waybill's total is its own 20 lines' (the cards' purchase VAT is 8).
    double waybillNet = 0;
    for (int l = 0; l < kWaybillLines; ++l)
        waybillNet += (l + 1) * 2.5;
    const int wrongTotals = db.scalar(u"SELECT COUNT(*) FROM IRSALIYE WHERE ABS(GTOPLAM-?)>0.005"_s,
                                      {std::round(waybillNet * 1.08 * 100) / 100})
                                .toInt();
    if (wrongTotals != 0)
        std::printf("%s: %d of %d waybills with a wrong total\n", name, wrongTotals, kWaybills);
    t.restart();
    for (int w = 0; w < kWaybills; ++w) {
        DbTransaction tx(db);
        const int id = 800000 + w;
        db.exec(u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,IRSTARIH,TUR,CARIID,DEPOID,"
                "GTOPLAM,SKODU) VALUES (?,?,?,'ALIS',7,1,100,'01')"_s,
                {id, QString::number(id), QDate::currentDate()});
        TestDb::insertInBatches(
            db, u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET,BFIYAT,KDV) VALUES "_s,
            kWaybillLines,
            [&](int l) { return u"(%1,%2,%3,2.5,8)"_s.arg(id).arg(l % kCards + 1).arg(l + 1); });
        tx.commit();
    }
    const double bareWaybillsMs = t.nsecsElapsed() / 1e6;
    // The same reads and writes bare: the two numbers, the counterparty, each line's card,
    // then the head and its lines one statement each in one transaction. With `fillIn` as the
    // document reads them: the cards' codes, names and units once (its list), and each line
    // filled in (price, VAT, group accounts, the counterparty's agreement) by the invoice's
    // fill-in prepared once.
    InvoiceRules::KeptStatement fill;
    const auto bareWaybills = [&](bool fillIn) {
        InvoiceRules::LineContext c;
        c.sign = 1;
        c.cariId = 7;
        c.tarih = QDate::currentDate();
        c.pricesIncludeVat = false;
        c.kept = &fill;
        QElapsedTimer bare;
        bare.start();
        QHash<qint64, QVariantList> cards;
        if (fillIn)
            for (QSqlQuery k = db.exec(u"SELECT STOKID,KODU,ADI,BIRIM FROM STOK"_s); k.next();)
                cards.insert(k.value(0).toLongLong(), {k.value(1), k.value(2), k.value(3)});
        for (int w = 0; w < kWaybills; ++w) {
            const qint64 id = sdm.NextCounterValue(u"BENCHIRSALIYE"_s) + 1900000;
            sdm.NextCounterValue(u"BENCHIRSALIYENO"_s);
            db.exec(u"SELECT VD,VDNO,SEHIR,ADRES1,ADRES2 FROM OMK_CARI WHERE CARIID=?"_s, {7})
                .next();
            QList<QVariantList> lines;
            for (int l = 0; l < kWaybillLines; ++l) {
                const qint64 stokId = l % kCards + 1;
                QVariantList card;
                if (fillIn) {
                    InvoiceRules::FillLineFromStock(db, stokId, c);
                    card = cards.value(stokId);
                } else {
                    QSqlQuery k =
                        db.exec(u"SELECT KODU,ADI,BIRIM FROM STOK WHERE STOKID=?"_s, {stokId});
                    k.next();
                    card = {k.value(0), k.value(1), k.value(2)};
                }
                lines << QVariantList{id, stokId, card.at(0), card.at(1), card.at(2), l + 1};
            }
            bareHeadLines(db,
                          u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,IRSTARIH,TUR,CARIID,DEPOID,"
                          "GTOPLAM,SKODU) VALUES (?,?,?,'ALIS',7,1,100,'01')"_s,
                          {id, QString::number(id), QDate::currentDate()},
                          u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,KODU,ACIKLAMA,IRSBIRIM,ADET,"
                          "BFIYAT,KDV) VALUES (?,?,?,?,?,?,2.5,8)"_s,
                          lines);
        }
        return bare.nsecsElapsed() / 1e6;
    };
    const double sameWaybillsMs = bareWaybills(false);
    const double filledWaybillsMs = bareWaybills(true);
    std::printf("%s: %d waybills of %d lines saved: %.0f ms, bare inserts %.0f ms; ratio %.1f\n",
                name, kWaybills, kWaybillLines, waybillsMs, bareWaybillsMs,
                waybillsMs / bareWaybillsMs);
    std::printf("%s: the same reads and writes bare %.0f ms; ratio %.1f; with each line's "
                "fill-in %.0f ms; ratio %.1f\n",
                name, sameWaybillsMs, waybillsMs / sameWaybillsMs, filledWaybillsMs,
                waybillsMs / filledWaybillsMs);
    BenchTiming::reportRatio(name, u"1,000 waybills of 20 lines / bare inserts"_s,
                             BenchTiming::ratio(waybillsMs, bareWaybillsMs));
    BenchTiming::reportRatio(name, u"1,000 waybills of 20 lines / the same reads and writes bare"_s,
                             BenchTiming::ratio(waybillsMs, sameWaybillsMs));
    BenchTiming::reportRatio(
        name, u"1,000 waybills of 20 lines / the same bare, with each line's fill-in"_s,
        BenchTiming::ratio(waybillsMs, filledWaybillsMs));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (g_posTrace.on)
            g_posTrace.sent << sql;
    });
    // "--waybills N": N waybills instead of 1,000; "--file" / "--server": one kind only.
    if (const int at = app.arguments().indexOf(u"--waybills"_s); at > 0)
        kWaybills = app.arguments().value(at + 1).toInt();
    if (const int at = app.arguments().indexOf(u"--invoices"_s); at > 0)
        kInvoices = app.arguments().value(at + 1).toInt();
    if (!app.arguments().contains(u"--server"_s))
        run(DbKind::File);
    if (!app.arguments().contains(u"--file"_s))
        run(DbKind::Server);
    return 0;
}
