// Figures of the base entry form over 100,000 rows on both kinds: opening the list,
// scrolling to its end, a filter and a sort.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

#include "TestDb.h"
#include "db/Schema.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

class TFBench : public TFStdDev
{
public:
    TDDSet *tList;
    TFBench() : TFStdDev(nullptr, u"FBench"_s)
    {
        setWindowTitle(u"Bench"_s);
        tList = new TDDSet(this, u"tList"_s);
        tList->eTableName = u"TSTBENCH"_s;
        tList->eOrder = u"BENCHID"_s;
        SetListDataSet(tList);
        FormCreate();
    }
};

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(sdm.DB, u"INSERT INTO TSTBENCH (BENCHID,KODU,ADI,TUTAR) VALUES "_s,
                                100000, [](int i) {
                                    return u"(%1,'K%2','Ad %3',%4)"_s.arg(i + 1)
                                        .arg(i + 1, 6, 10, QLatin1Char('0'))
                                        .arg(i % 997)
                                        .arg(i * 1.25);
                                });
        sdm.DB.exec(u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT) VALUES ('FBench',200000)"_s);
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    TFBench form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    std::printf("%s: open the 100,000-row list: %lld ms\n", engine, (long long)t.elapsed());
    t.restart();
    QApplication::setActiveWindow(&form);
    form.DBG->setFocus();
    QTest::keyClick(form.DBG, Qt::Key_End);
    QApplication::processEvents();
    std::printf("%s: scroll to its end (row %d): %lld ms\n", engine, form.tList->RecNo() + 1,
                (long long)t.elapsed());
    t.restart();
    form.DBG->setFilterText(u"ADI"_s, u"ad 99"_s);
    QApplication::processEvents();
    std::printf("%s: filter ADI by 'ad 99' (%d rows): %lld ms\n", engine, form.tList->RecordCount(),
                (long long)t.elapsed());
    form.DBG->clearFilter();
    t.restart();
    emit form.DBG->sortRequested(form.DBG->columnOfField(u"TUTAR"_s), Qt::DescendingOrder);
    QApplication::processEvents();
    std::printf("%s: sort by TUTAR descending: %lld ms\n", engine, (long long)t.elapsed());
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
                                            .money(u"TUTAR"_s)
                                            .key({u"BENCHID"_s}));
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
