// The time from a key to the repaint of the voucher's line grid, as a person types six lines
// (codes, descriptions, amounts, Enter from cell to cell): the median and the worst key. Run
// it on a real display (QT_QPA_PLATFORM=xcb) for figures that include the window system.
#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include "LedgerForms.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "grid/GridView.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Notes the first paint of the grid's viewport or of a cell editor on it.
struct PaintWatch : QObject
{
    QWidget *viewport = nullptr;
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == viewport || viewport->isAncestorOf(w))
                painted = true;
        }
        return false;
    }
};

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"01"_s;
    sdm.DB.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
        "(2,'120.01.001','ALICILAR',1),(3,'600.01.001','SATISLAR',1)"_s);
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    TFMUHFIS form;
    form.resize(1000, 700);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form, 3000)) {
        std::printf("%s: the window did not become active\n", engine);
        return;
    }
    form.AEkleExecute();
    form.RDBD->setFocus();
    QApplication::processEvents();

    PaintWatch watch;
    watch.viewport = form.RDBD->viewport();
    qApp->installEventFilter(&watch);
    QList<double> times;
    int unpainted = 0;
    const auto press = [&](Qt::Key key, char text) {
        watch.painted = false;
        QElapsedTimer t;
        t.start();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        if (text)
            QTest::keyClick(target, text);
        else
            QTest::keyClick(target, key);
        while (!watch.painted && t.elapsed() < 250)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (watch.painted)
            times << t.nsecsElapsed() / 1e6;
        else
            ++unpainted;
    };
    for (int line = 0; line < 6; ++line) {
        const bool debit = line < 3;
        for (char c : QByteArray(debit ? "120" : "600"))
            press(Qt::Key_unknown, c);
        press(Qt::Key_Return, 0);
        press(Qt::Key_Return, 0);
        for (char c : QByteArray("satis"))
            press(Qt::Key_unknown, c);
        press(Qt::Key_Return, 0);
        if (!debit)
            press(Qt::Key_Return, 0);
        for (char c : QByteArray("1250,5"))
            press(Qt::Key_unknown, c);
        press(Qt::Key_Return, 0);
        press(Qt::Key_Return, 0);
    }
    qApp->removeEventFilter(&watch);
    std::sort(times.begin(), times.end());
    if (times.isEmpty()) {
        std::printf("%s: no key repainted the grid\n", engine);
        return;
    }
    std::printf("%s (%s): %lld keys repainted the line grid: median %.2f ms, worst %.2f ms; %d "
                "keys repainted nothing there; %d lines\n",
                engine, qPrintable(QGuiApplication::platformName()), (long long)times.size(),
                times.at(times.size() / 2), times.last(), unpainted,
                form.RDBD->model()->rowCount());
    std::fflush(stdout);
    form.BtnVazgecClick();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
