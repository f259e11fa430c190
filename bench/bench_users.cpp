// Figures of the older list form and the rights editors on both kinds, each beside a bare
// statement on the same data: the generic list over 100,000 rows (opening, its count, a
// filter) against the bare SELECT of the rows it first reads plus the count over it;
// "Modülleri Ekle" with 500 captions and a window's rows for 2,000 users (each the best of
// five rounds) against a bare INSERT ... SELECT of as many rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

#include "BareWindow.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/TFStdDao.h"
#include "grid/GridView.h"
#include "users/UserRights.h"

using namespace Qt::StringLiterals;

namespace {

double ms(QElapsedTimer &t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

void line(const char *engine, const char *what, double figure, double bare)
{
    std::printf("%s: %-44s %9.1f ms  bare %8.1f ms  ratio %6.1f\n", engine, what, figure, bare,
                bare > 0 ? figure / bare : 0.0);
    BenchTiming::reportRatio(engine, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(figure), double(bare)));
}

// The first rows of a statement as the list reads them when it opens, and the count over it.
double bareFirstRowsAndCount(TFSDM &sdm, const QString &select)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = sdm.DB.exec(select);
    for (int i = 0; i < 256 && q.next(); ++i)
        q.value(0);
    q.finish();
    sdm.DB.scalar(TFStdAdo::CountStatement(select));
    return ms(t);
}

// The generic list over TSTBENCH in `form`, shown at its size; its dataset.
TDDSet *showList(TFSDM &sdm, TFStdDao &form, const QString &name, const QString &filter = {})
{
    form.setObjectName(name);
    auto *rows = new TDDSet(&form);
    rows->SetConnection(&sdm.DB);
    rows->eTableName = u"TSTBENCH"_s;
    if (filter.isEmpty())
        rows->eOrder = u"BENCHID"_s;
    else
        rows->eFilter = filter;
    form.BindListGrid(rows);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    return rows;
}

void genericList(TFSDM &sdm, const char *engine)
{
    TestDb::insertInBatches(sdm.DB, u"INSERT INTO TSTBENCH (BENCHID,KODU,ADI) VALUES "_s, 100000,
                            [](int i) {
                                return u"(%1,'K%2','Ad %3')"_s.arg(i + 1)
                                    .arg(i + 1, 6, 10, QLatin1Char('0'))
                                    .arg(i % 997);
                            });
    QElapsedTimer t;
    t.start();
    sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTBENCH"_s);
    const double tableCount = ms(t);

    sdm.MaxListRecords = u"1000"_s;
    // The first window a process shows loads its fonts and style: not the list's cost.
    {
        TFStdDao warm;
        showList(sdm, warm, u"FWARM"_s, u"BENCHID <= 50"_s);
    }
    // The shared machine is noisy: the best of five openings (the first writes the layout
    // file, the others read it, as every later opening does).
    double open = 1e9;
    QString opened;
    for (int run = 0; run < 5; ++run) {
        TFStdDao once;
        t.restart();
        opened = showList(sdm, once, u"FTSTBENCH"_s)->CommandText;
        open = qMin(open, ms(t));
    }
    double bareOpen = 1e9, bareShown = 1e9;
    for (int run = 0; run < 5; ++run) {
        bareOpen = qMin(bareOpen, bareFirstRowsAndCount(sdm, opened));
        bareShown = qMin(bareShown, bareWindow(sdm.DB, opened) / 1e6);
    }
    line(engine, "generic list: open 100,000 rows (limit 1000)", open, bareOpen);
    line(engine, "  the same against a bare shown table view", open, bareShown);
    TFStdDao form;
    TDDSet *list = showList(sdm, form, u"FTSTBENCH"_s);
    // Sub-millisecond figures: the best of five, each side in turn.
    double count = 1e9, bareCount = 1e9;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        form.RecordNoShow();
        count = qMin(count, ms(t));
        sdm.DB.scalar(TFStdAdo::CountStatement(opened));
        bareCount = qMin(bareCount, ms(t));
    }
    line(engine, "generic list: its count", count, bareCount);
    t.restart();
    form.DBG->setFilterText(u"ADI"_s, u"ad 99"_s);
    QApplication::processEvents();
    const double filter = ms(t);
    line(engine, "generic list: filter ADI by 'ad 99'", filter,
         bareFirstRowsAndCount(sdm, list->CommandText));
    std::printf("%s: bare COUNT(*) of the whole table %.1f ms; count label after the filter: %s\n",
                engine, tableCount, qPrintable(form.LCount->text()));
}

void rights(TFSDM &sdm, const char *engine)
{
    QStringList captions;
    for (int i = 0; i < 500; ++i)
        captions << u"Pencere %1"_s.arg(i, 3, 10, QLatin1Char('0'));
    // Best of five rounds on the noisy shared machine, each for a user of its own, the bare
    // copy of that user's rows to a second user right after it.
    int added = 0;
    double modules = 1e9, bareModules = 1e9;
    QElapsedTimer t;
    for (int round = 0; round < 5; ++round) {
        const QString code = u"A%1"_s.arg(round), copy = u"B%1"_s.arg(round);
        sdm.DB.exec(u"INSERT INTO [USER] (KODU) VALUES (?),(?)"_s, {code, copy});
        t.start();
        added = UserRights::AddModules(sdm.DB, code, captions, true);
        modules = qMin(modules, ms(t));
        {
            DbTransaction tx(sdm.DB);
            sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                        "DETAY,RAPOR) SELECT ?,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,"
                        "RAPOR FROM USERD WHERE KODU=?"_s,
                        {copy, code});
            tx.commit();
        }
        bareModules = qMin(bareModules, ms(t));
    }
    line(engine, qPrintable(u"Modülleri Ekle: %1 windows, %2 rows"_s.arg(added).arg(added * 2)),
         modules, bareModules);

    TestDb::insertInBatches(sdm.DB, u"INSERT INTO [USER] (KODU,YGRUBU) VALUES "_s, 2000,
                            [](int i) { return u"('U%1',0)"_s.arg(i, 4, 10, QLatin1Char('0')); });
    // Best of five rounds, each into a window of its own, the bare statement second in
    // each round (the first write after the users were inserted pays for the file's growth).
    int users = 0;
    double addUsers = 1e9, bareUsers = 1e9;
    for (int round = 0; round < 5; ++round) {
        const QString window = u"Yeni %1"_s.arg(round);
        t.restart();
        users = UserRights::AddCodesToForm(sdm.DB, window, false);
        addUsers = qMin(addUsers, ms(t));
        {
            DbTransaction tx(sdm.DB);
            sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                        "DETAY,RAPOR) SELECT KODU,'Yalın "_s +
                        QString::number(round) +
                        u"',1,1,1,1,1,1,1,1,1 FROM [USER] WHERE (YGRUBU=0 OR YGRUBU IS NULL)"_s);
            tx.commit();
        }
        bareUsers = qMin(bareUsers, ms(t));
    }
    line(engine, qPrintable(u"Kullanıcıları Ekle: %1 users"_s.arg(users)), addUsers, bareUsers);
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    genericList(sdm, engine);
    rights(sdm, engine);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SchemaRegistry::instance().addTable(Table(u"TSTBENCH"_s)
                                            .integer(u"BENCHID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 40)
                                            .key({u"BENCHID"_s}));
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
