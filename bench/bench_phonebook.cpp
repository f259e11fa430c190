// Figures of the phone book over 100,000 contacts on both kinds: the window opened on its
// list, and a search by name through the list's filter, each beside a bare table view over
// the same statement (the least a shown list must do).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "BareWindow.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "grid/GridView.h"
#include "phonebook/TFRehber.h"

using namespace Qt::StringLiterals;

namespace {

void phoneBookLine(const char *engine, const char *what, qint64 form, qint64 plain)
{
    std::printf("%s: %-36s %8.1f ms   bare %8.1f ms   ratio %5.2f\n", engine, what, form / 1e6,
                plain / 1e6, plain > 0 ? double(form) / double(plain) : 0.0);
    BenchTiming::reportRatio(engine, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(form), double(plain)));
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(
            sdm.DB,
            u"INSERT INTO REHBER (ADISOYADI,FIRMA,GRUBU,CEPTEL,ISTEL,EMAIL,ISADRES) VALUES "_s,
            100000, [](int i) {
                return u"('Kişi %1','Firma %2','VIP','0532 %3','0242 %3','k%1@ornek.example',"
                       "'Cadde %2')"_s.arg(i + 1, 6, 10, QLatin1Char('0'))
                           .arg(i % 997)
                           .arg(i, 7, 10, QLatin1Char('0'));
            });
        tx.commit();
    }
    // What the program loads before its first list window: not the form's cost.
    showProgramStart(sdm.DB, u"SELECT * FROM REHBER ORDER BY ADISOYADI"_s);
    QElapsedTimer t;
    t.start();
    TFRehber form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    const qint64 opened = t.nsecsElapsed();
    std::printf("%s: %d of 100,000 contacts shown by: %s\n", engine, form.tDBG->FetchedCount(),
                qPrintable(form.tDBG->CommandText));
    // The bare view shows the columns the book shows: most of the others are empty, and a
    // view of them would paint half the text.
    QStringList columns;
    for (int c = 0; c < form.DBG->model()->columnCount(); ++c)
        if (!form.DBG->isColumnHidden(c))
            columns << form.DBG->fieldName(c);
    std::printf("%s: columns shown: %s\n", engine, qPrintable(columns.join(u","_s)));
    bareWindow(sdm.DB, form.tDBG->CommandText, {}, columns); // both sides find the pages read
    phoneBookLine(engine, "phone book opened", opened,
                  bareWindow(sdm.DB, form.tDBG->CommandText, {}, columns));

    t.restart();
    form.DBG->setFilterText(u"ADISOYADI"_s, u"kişi 04567"_s);
    QApplication::processEvents();
    const qint64 searched = t.nsecsElapsed();
    std::printf("%s: search by name (%d rows) by: %s\n", engine, form.tDBG->RecordCount(),
                qPrintable(form.tDBG->CommandText));
    phoneBookLine(engine, "search by name", searched, bareWindow(sdm.DB, form.tDBG->CommandText));
    // The bare statement a person would write, exact case and the index's prefix.
    phoneBookLine(engine, "  search beside the plain prefix SELECT", searched,
                  bareWindow(sdm.DB, u"SELECT * FROM REHBER WHERE ADISOYADI LIKE 'Kişi 04567%' "
                                     "ORDER BY ADISOYADI"_s));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // `--file` or `--server` for one kind only.
    const QStringList args = app.arguments();
    if (!args.contains(u"--server"_s))
        run(DbKind::File);
    if (!args.contains(u"--file"_s))
        run(DbKind::Server);
    return 0;
}
