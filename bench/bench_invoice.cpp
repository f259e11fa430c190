// The invoice at volume, on both kinds. Figures: 1,000 sales of 20 lines each saved through
// the invoice window's save (checks, totals, the batch of lines and head, the passes after
// it) against bare inserts of the same heads and lines; the list opened over 200,000
// invoices (its first rows) against the bare SELECT of those rows; the credit check of a
// counterparty with 100,000 movements against the bare SUM of its movements. Beside the save:
// the same reads and writes done bare (and again with the rows sent in as few round trips as
// the window sends them), and the statements an invoice sends on each side;
// beside the list: a bare read of every value of the rows it shows, and that read with the
// count of the listed rows that the window's count line needs. The save is measured on the
// empty company and again, 200 invoices, once the company holds the 200,000 invoices.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "locks/Locks.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "invoice/InvoicePayments.h"
#include "invoice/InvoiceRules.h"
#include "invoice/TFSSAFATURA.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace {

int kSaved = 1000; // "--saved N" fewer, for a profile
constexpr int kLines = 20;
constexpr int kListed = 200000;
constexpr int kMovements = 100000;

double median(const std::function<void()> &step, int runs = 5)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(runs / 2);
}

void fixture(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('ALIŞ',1),('SATIŞ',-1)"_s);
    db.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,CGRUBU,KLIMITI) VALUES "
            "(1,'MÜŞTERİ','CARI','ALICI',1000000000),(2,'YOĞUN','CARI','ALICI',1000000000)"_s);
    TestDb::insertInBatches(
        db, u"INSERT INTO STOK (STOKID,KODU,ADI,BIRIM,SFIYAT1,SATISKDV) VALUES "_s, kLines,
        [](int i) { return u"(%1,'K%1','KART %1','Adet',%2,18)"_s.arg(i + 1).arg(5 + i); });
    sdm.UserBranchCode = u"01"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
}

// `count` invoices of 20 lines saved through the window's save, against bare inserts of the
// same rows (their ids from bareIdBase) and against the same reads and writes done bare.
void saveFigures(TFSDM &sdm, const char *name, const char *company, int count, int bareIdBase)
{
    TSarvonaDB &db = sdm.DB;
    auto *f = new TFSSAFATURA;
    f->show();
    quint64 sent = db.statementsSent();
    QElapsedTimer t;
    qint64 eventsNs = 0; // the event loop's turns: repainting the list shown after a save
    t.start();
    for (int i = 0; i < count; ++i) {
        f->NewRecClick();
        f->tDBG->FieldByName(u"TURADI"_s).SetValue(u"SATIŞ"_s);
        f->tDBG->FieldByName(u"CARIID"_s).SetValue(1);
        for (int l = 0; l < kLines; ++l) {
            f->tFaturaIsl->Append();
            f->tFaturaIsl->FieldByName(u"STOKID"_s).SetValue(l + 1);
            f->tFaturaIsl->FieldByName(u"ADET"_s).SetValue(1 + l % 3);
            f->tFaturaIsl->Post();
        }
        if (!f->BtnKaydetClick()) {
            std::printf("%s: the save of invoice %d failed\n", name, i + 1);
            return;
        }
        // The event loop turns between two invoices as it does between a user's saves, so
        // that repaints and deferred work are done (and counted) instead of piling up.
        const qint64 before = t.nsecsElapsed();
        QCoreApplication::processEvents();
        eventsNs += t.nsecsElapsed() - before;
    }
    const double formMs = t.nsecsElapsed() / 1e6;
    const double formSent = double(db.statementsSent() - sent) / count;
    delete f;
    // The same rows inserted bare, one transaction per invoice.
    sent = db.statementsSent();
    t.restart();
    for (int i = 0; i < count; ++i) {
        DbTransaction tx(db);
        const int id = bareIdBase + i;
        db.exec(u"INSERT INTO FATURA (FATID,TARIH,VADE,TURADI,TUR,CARIID,DOVIZKODU,DOVIZKURU,"
                "TOPLAM,KDV,GTOPLAM,SKODU,FIPTAL) VALUES (?,?,?,'SATIŞ',-1,1,'YTL',1,100,18,118,"
                "'01',0)"_s,
                {id, QDate::currentDate(), QDate::currentDate()});
        for (int l = 0; l < kLines; ++l)
            db.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV,FBIRIM) VALUES "
                    "(?,?,?,?,18,'Adet')"_s,
                    {id, l + 1, 1 + l % 3, 5 + l});
        tx.commit();
    }
    const double bareMs = t.nsecsElapsed() / 1e6;
    const double bareSent = double(db.statementsSent() - sent) / count;
    // A typed invoice reads what its lines and checks need: the same reads and writes bare,
    // without the window (its number drawn, the counterparty and the kind read, each line's
    // fill-in, the credit, standard discount and paid sum, the rows inserted in one
    // transaction, the passes after the save).
    InvoiceRules::LineContext line;
    line.sign = -1;
    line.turAdi = u"SATIŞ"_s;
    line.cariId = 1;
    line.tarih = QDate::currentDate();
    line.dovizKuru = 1;
    InvoiceRules::KeptStatement fill; // prepared once, as a program of its own would
    line.kept = &fill;
    // `joined`: the rows go as the window's save sends them on this kind: on the server the
    // lines' keys drawn in one statement, and the head and the lines each as one statement
    // that goes along with the COMMIT; the file kind sends each row either way.
    const auto bareWithReads = [&](bool joined, double *sentEach) {
        const quint64 before = db.statementsSent();
        QElapsedTimer run;
        run.start();
        for (int i = 0; i < count; ++i) {
            const qint64 id = sdm.NextCounterValue(u"FATURA"_s);
            QSqlQuery c = db.exec(u"SELECT UNVANI,ADRES1,ADRES2,VD,VDNO,SEHIR,VADEGUN,DOVIZ,"
                                  "FKODU FROM OMK_CARI WHERE CARIID=?"_s,
                                  {1});
            c.next();
            c.finish();
            db.scalar(u"SELECT KATSAYI FROM FATTUR WHERE TURADI='SATIŞ'"_s);
            double toplam = 0;
            QList<InvoiceRules::LineFill> fills;
            for (int l = 0; l < kLines; ++l) {
                fills << *InvoiceRules::FillLineFromStock(db, l + 1, line);
                toplam += fills.last().bFiyat * (1 + l % 3);
            }
            const InvoiceRules::SaveReads reads = InvoiceRules::ReadForSave(db, 1, id, true);
            InvoiceRules::CreditOf(reads, toplam * 1.18);
            InvoicePayments::PaidOf(reads.paidBorc, reads.paidAlacak, -1);
            {
                DbTransaction tx(db);
                WriteBatch batch(db);
                const QString head =
                    u"INSERT INTO FATURA (FATID,TARIH,VADE,TURADI,TUR,CARIID,DOVIZKODU,DOVIZKURU,"
                    "TOPLAM,KDV,GTOPLAM,SKODU,FIPTAL) VALUES (?,?,?,'SATIŞ',-1,1,'YTL',1,?,?,?,"
                    "'01',0)"_s;
                const QVariantList headValues{id,     QDate::currentDate(), QDate::currentDate(),
                                              toplam, toplam * 0.18,        toplam * 1.18};
                if (joined && batch.joinsRows()) {
                    batch.write(head, headValues);
                    QSqlQuery keys =
                        batch.now(db.dialect().drawKeysSql(u"FATISL"_s, u"FATISLID"_s, kLines));
                    QVariantList rows;
                    for (int l = 0; l < kLines && keys.next(); ++l)
                        rows << keys.value(0) << id << l + 1 << 1 + l % 3 << fills[l].bFiyat
                             << fills[l].kdv << fills[l].birim;
                    batch.writeRows(u"FATISL"_s,
                                    {u"FATISLID"_s, u"FATID"_s, u"STOKID"_s, u"ADET"_s, u"BFIYAT"_s,
                                     u"KDV"_s, u"FBIRIM"_s},
                                    rows);
                } else {
                    db.exec(head, headValues);
                    for (int l = 0; l < kLines; ++l)
                        db.exec(
                            u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,KDV,FBIRIM) "
                            "VALUES (?,?,?,?,?,?)"_s,
                            {id, l + 1, 1 + l % 3, fills[l].bFiyat, fills[l].kdv, fills[l].birim});
                }
                tx.commit();
            }
            InvoiceRules::UpdateStockLastPurchase(db, id, [](const QString &) {});
            InvoiceRules::LinkWaybills(db, id);
        }
        *sentEach = double(db.statementsSent() - before) / count;
        return run.nsecsElapsed() / 1e6;
    };
    double readsSent = 0, joinedSent = 0;
    const double readsMs = bareWithReads(false, &readsSent);
    const double joinedMs = bareWithReads(true, &joinedSent);
    std::printf("%s, %s: %d invoices of %d lines: window save %.0f ms (%.2f ms each), bare "
                "inserts %.0f ms; ratio %.1f; bare with the same reads %.0f ms; ratio %.1f; "
                "statements an invoice: window %.1f, bare with the reads %.1f, bare %.1f\n",
                name, company, count, kLines, formMs, formMs / count, bareMs, formMs / bareMs,
                readsMs, formMs / readsMs, formSent, readsSent, bareSent);
    BenchTiming::reportRatio(
        name, u"invoice save, %1 / bare with the same reads"_s.arg(QLatin1String(company)),
        BenchTiming::ratio(formMs, readsMs));
    std::printf("%s, %s: bare with the same reads and the rows sent as the window sends them "
                "%.0f ms (%.1f statements an invoice); ratio %.1f\n",
                name, company, joinedMs, joinedSent, formMs / joinedMs);
    BenchTiming::reportRatio(
        name,
        u"invoice save, %1 / bare with the same reads and trips"_s.arg(QLatin1String(company)),
        BenchTiming::ratio(formMs, joinedMs));
    const double eventsMs = eventsNs / 1e6;
    std::printf("%s, %s: of the window's time the repaints after the saves %.0f ms (%.2f ms "
                "each); without them %.0f ms, ratio to the bare run with the same reads %.1f\n",
                name, company, eventsMs, eventsMs / count, formMs - eventsMs,
                (formMs - eventsMs) / readsMs);
}

void run(DbKind kind, bool saveOnly)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TSarvonaDB &db = sdm.DB;
    fixture(sdm);
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";

    saveFigures(sdm, name, "empty company", kSaved, 100000);
    if (saveOnly)
        return;

    // --- the list over 200,000 invoices
    const QDate first(2025, 1, 1);
    {
        DbTransaction tx(db);
        TestDb::insertInBatches(
            db,
            u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,GTOPLAM,SKODU,FIPTAL) "
            "VALUES "_s,
            kListed, [&](int i) {
                return u"(%1,'F%1',%2,'SATIŞ',-1,1,%3,'01',0)"_s.arg(200000 + i)
                    .arg(db.dialect().dateLiteral(first.addDays(i % 700)))
                    .arg(100 + i % 50);
            });
        tx.commit();
    }
    db.exec(u"ANALYZE"_s);
    auto *list = new TFSSAFATURA;
    list->show();
    int shown = 0;
    const double listMs = median([&] {
        list->tDBG->Close();
        list->RequeryList();
        shown = list->tDBG->FetchedCount();
    });
    const QString select = list->tDBG->CommandText;
    const QString limit = list->tDBG->eTop; // the first rows only: the statement's row limit
    delete list;
    const double bareListMs = median([&] {
        QSqlQuery q = db.exec(select);
        for (int r = 0; r < shown && q.next(); ++r)
            q.value(0);
    });
    // The window takes every value of the rows it reads; the bare SELECT above only their first.
    const auto readEveryValue = [&] {
        QSqlQuery q = db.exec(select);
        const int columns = q.record().count();
        for (int r = 0; r < shown && q.next(); ++r)
            for (int c = 0; c < columns; ++c)
                q.value(c);
    };
    const double bareValuesMs = median(readEveryValue);
    // The window also counts the rows it lists, for its count line: the count bare beside it.
    const QString count = u"SELECT COUNT(*) FROM (SELECT 1 FROM FATURA LIMIT %1) C"_s.arg(limit);
    const double bareCountedMs = median([&] {
        readEveryValue();
        db.scalar(count);
    });
    std::printf("%s: list over %d invoices (limit %s, %d rows read): window %.2f ms, bare SELECT "
                "%.2f ms; ratio %.1f; bare reading every value %.2f ms; ratio %.1f; bare reading "
                "every value and counting the listed rows %.2f ms; ratio %.1f\n",
                name, kListed + 2 * kSaved, qPrintable(limit), shown, listMs, bareListMs,
                listMs / bareListMs, bareValuesMs, listMs / bareValuesMs, bareCountedMs,
                listMs / bareCountedMs);
    BenchTiming::reportRatio(name, u"invoice list / bare with values and count"_s,
                             BenchTiming::ratio(listMs, bareCountedMs));

    // --- the credit check of a counterparty with 100,000 movements
    {
        DbTransaction tx(db);
        TestDb::insertInBatches(
            db, u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,SKODU) VALUES "_s,
            kMovements, [&](int i) {
                return u"(2,%1,'KASA',%2,%3,'01')"_s
                    .arg(db.dialect().dateLiteral(first.addDays(i % 700)))
                    .arg(i % 2 ? 10 : 0)
                    .arg(i % 2 ? 0 : 7);
            });
        tx.commit();
    }
    db.exec(u"ANALYZE"_s);
    const double creditMs = median([&] { InvoiceRules::CheckCredit(db, 2, 999999999, 100); }, 7);
    const double sumMs = median(
        [&] { db.scalar(u"SELECT SUM(BORC)-SUM(ALACAK) FROM CARIISL WHERE CARIID=2"_s); }, 7);
    std::printf("%s: credit check over %d movements: %.2f ms, bare SUM %.2f ms; ratio %.1f\n", name,
                kMovements, creditMs, sumMs, creditMs / sumMs);
    BenchTiming::reportRatio(name, u"credit check / bare SUM"_s,
                             BenchTiming::ratio(creditMs, sumMs));

    // --- the save again on the full company: the counterparty holds the 200,000 invoices,
    // so that its credit check and paid sums read through them.
    saveFigures(sdm, name, "company of 200,000 invoices", std::min(kSaved, 200), 500000);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    // "--save": the save figures only; "--saved N": N invoices instead of 1,000;
    // "--file" / "--server": one kind only.
    const bool saveOnly = app.arguments().contains(u"--save"_s);
    if (const int at = app.arguments().indexOf(u"--saved"_s); at > 0)
        kSaved = app.arguments().value(at + 1).toInt();
    if (!app.arguments().contains(u"--server"_s))
        run(DbKind::File, saveOnly);
    if (!app.arguments().contains(u"--file"_s))
        run(DbKind::Server, saveOnly);
    return 0;
}
