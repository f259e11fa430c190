// The time from a key to the repaint of the voucher's line grid, as a person types six lines
// (codes, descriptions, amounts, Enter from cell to cell): the median and the worst key, next
// to bare grids that do part of the voucher's work or all of it. Run it on a real display
// (QT_QPA_PLATFORM=xcb) for figures that include the window system.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTest>

#include "BenchTiming.h"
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

// Each key's time printed, with OMK_BENCH_KEYS=1.
const bool g_eachKey = qEnvironmentVariableIntValue("OMK_BENCH_KEYS") == 1;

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

// The keys a person types for six lines (three debit, three credit), each handed to `press`.
void typeSixLines(const std::function<void(Qt::Key, char)> &press)
{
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
}

// Times each key to the first repaint of the viewport or an editor on it; the keys that
// repainted nothing there are counted.
struct KeyTimes
{
    QList<double> times;
    int unpainted = 0;
};

KeyTimes timeKeys(QWidget *window, QWidget *viewport)
{
    // What the window's opening left to paint is painted first: the first key is timed from a
    // window at rest, as a person's first key finds it.
    QTest::qWait(100);
    PaintWatch watch;
    watch.viewport = viewport;
    qApp->installEventFilter(&watch);
    KeyTimes out;
    typeSixLines([&](Qt::Key key, char text) {
        watch.painted = false;
        QElapsedTimer t;
        t.start();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        if (text)
            QTest::keyClick(target, text);
        else
            QTest::keyClick(target, key);
        while (!watch.painted && t.elapsed() < 250)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (g_eachKey) // which key costs what
            std::printf("  key %s: %.3f ms\n", text ? QByteArray(1, text).constData() : "Enter",
                        t.nsecsElapsed() / 1e6);
        if (watch.painted)
            out.times << t.nsecsElapsed() / 1e6;
        else
            ++out.unpainted;
    });
    qApp->removeEventFilter(&watch);
    std::sort(out.times.begin(), out.times.end());
    return out;
}

// How much of the voucher's work the bare line grid does besides its keys.
enum class Bare {
    Plain,
    LookedUp,      // the code typed is looked up in the chart at Enter, the name filled in
    LikeTheVoucher // besides, the code is typed into a list of the chart's end accounts that
                   // offers those starting with what is typed, Enter walks the cells as in
                   // the voucher (a debit passes the credit, a last cost-centre column) and a
                   // row's end reads the lock of its account, as the voucher's post must
};

// The editor of the bare grid's code column when it is typed as in the voucher: an editable
// list of the end accounts with its completion popup, the text typed or chosen handed over.
class BareCodeDelegate : public QStyledItemDelegate
{
public:
    BareCodeDelegate(QStringList accounts, QObject *parent)
        : QStyledItemDelegate(parent), m_accounts(std::move(accounts))
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_accounts);
        box->completer()->setFilterMode(Qt::MatchStartsWith);
        box->completer()->setCompletionMode(QCompleter::PopupCompletion);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_accounts;
};

// The bare line grid: a table view over an item model with the voucher's five columns
// (code, account name, description, debit, credit). A key starts editing the cell, Enter
// ends it and goes to the next cell, after the last to the next row, which it adds.
class BareLineGrid : public QTableView
{
public:
    BareLineGrid(SqlConnection &db, Bare work) : m_db(db), m_work(work)
    {
        QStringList captions = {u"Hesap Kodu"_s, u"Hesap Adı"_s, u"Açıklama"_s, u"Borç"_s,
                                u"Alacak"_s};
        if (work == Bare::LikeTheVoucher)
            captions << u"Masraf Merkezi"_s;
        m_model.setColumnCount(int(captions.size()));
        m_model.setHorizontalHeaderLabels(captions);
        m_model.appendRow(row());
        setModel(&m_model);
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
        if (work == Bare::LikeTheVoucher) {
            QStringList accounts;
            QSqlQuery q =
                db.exec(u"SELECT KODU, ACIKLAMA FROM HESAP WHERE UCHESAP = 1 ORDER BY KODU"_s);
            while (q.next())
                accounts << q.value(0).toString() + u" "_s + q.value(1).toString();
            setItemDelegateForColumn(0, new BareCodeDelegate(accounts, this));
        }
        resize(1000, 700);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Return) {
            QTableView::keyPressEvent(event);
            return;
        }
        // Enter in an editor comes here once the editor has passed it on, its text written
        // into the cell by the delegate later in the event loop: the move waits for that.
        const QPersistentModelIndex at(currentIndex());
        QTimer::singleShot(0, this, [this, at] { moveOn(at); });
    }

private:
    void moveOn(const QModelIndex &at)
    {
        if (at.column() == 0 && m_work != Bare::Plain) {
            QSqlQuery q = m_db.exec(u"SELECT HESAPID, ACIKLAMA FROM HESAP WHERE KODU LIKE "_s +
                                    SqlDialect::quote(at.data().toString() + u"%"_s) +
                                    u" AND UCHESAP = 1 ORDER BY KODU"_s);
            if (q.next())
                m_model.setData(at.siblingAtColumn(1), q.value(1));
        }
        const int last = m_model.columnCount() - 1;
        if (at.column() < last) {
            const bool passCredit = m_work == Bare::LikeTheVoucher && at.column() == 3 &&
                                    !at.data().toString().isEmpty();
            setCurrentIndex(at.siblingAtColumn(at.column() + (passCredit ? 2 : 1)));
        } else {
            if (m_work == Bare::LikeTheVoucher) {
                const QString account = SqlDialect::quote(at.siblingAtColumn(0).data().toString());
                m_db.exec(
                    u"SELECT CASE WHEN EXISTS (SELECT 1 FROM HSPKILIT WHERE KILITTARIHI >= "_s +
                    m_db.dialect().dateLiteral(QDate::currentDate()) + u" AND HSPKODUBAS <= "_s +
                    account + u" AND HSPKODUSON >= "_s + account + u") THEN 1 ELSE 0 END"_s);
            }
            if (at.row() == m_model.rowCount() - 1)
                m_model.appendRow(row());
            setCurrentIndex(m_model.index(at.row() + 1, 0));
        }
    }

    QList<QStandardItem *> row() const
    {
        QList<QStandardItem *> items;
        for (int c = 0; c < m_model.columnCount(); ++c)
            items << new QStandardItem;
        return items;
    }
    SqlConnection &m_db;
    Bare m_work;
    QStandardItemModel m_model;
};

KeyTimes bareKeys(SqlConnection &db, Bare work)
{
    BareLineGrid grid(db, work);
    grid.show();
    grid.activateWindow();
    if (!QTest::qWaitForWindowActive(&grid, 3000))
        return {};
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QApplication::processEvents();
    return timeKeys(&grid, grid.viewport());
}

// A hotel's chart: some thousands of end accounts (guests' and agencies' current accounts,
// suppliers, revenue and cost sub-accounts) around the three the keys type, so that the code
// list and its completion work over a list of a real size. Codes ending in 000 are left to
// the three typed accounts' neighbours.
constexpr int kChartAccounts = 4000;
void addHotelChart(SqlConnection &db)
{
    static const char *const ledgers[] = {"100", "102", "120", "136", "153", "191", "320", "335",
                                          "360", "391", "600", "602", "610", "740", "760", "770"};
    const int each = kChartAccounts / int(std::size(ledgers));
    qint64 id = 100;
    for (const char *ledger : ledgers) {
        QStringList rows;
        for (int n = 0; n < each; ++n, ++id)
            rows << u"(%1,'%2.%3.%4','HESAP %1',1)"_s.arg(id)
                        .arg(QLatin1String(ledger))
                        .arg(2 + n / 500, 2, 10, QLatin1Char('0'))
                        .arg(n % 500 + 1, 3, 10, QLatin1Char('0'));
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "_s +
                rows.join(QLatin1Char(',')));
    }
}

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
    addHotelChart(sdm.DB);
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
    // Reached as a person reaches it, by Tab or Enter from the head: the new head takes its
    // place for the lines then.
    form.RDBD->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    const KeyTimes keys = timeKeys(&form, form.RDBD->viewport());
    const QList<double> &times = keys.times;
    if (times.isEmpty()) {
        std::printf("%s: no key repainted the grid\n", engine);
        return;
    }
    std::printf("%s (%s): %lld keys repainted the line grid: median %.2f ms, worst %.2f ms; %d "
                "keys repainted nothing there; %d lines\n",
                engine, qPrintable(QGuiApplication::platformName()), (long long)times.size(),
                times.at(times.size() / 2), times.last(), keys.unpainted,
                form.RDBD->model()->rowCount());
    const struct
    {
        Bare work;
        const char *shown;
        QString ratio; // after "median key" or "worst key"
    } bares[] = {
        {Bare::Plain, "", u" / bare grid"_s},
        {Bare::LookedUp, " with the code looked up", u" / bare grid, code looked up"_s},
        {Bare::LikeTheVoucher, " with the code chosen from a list, looked up, its lock read",
         u" / bare grid, code from a list, looked up, lock read"_s},
    };
    for (const auto &b : bares) {
        const KeyTimes bare = bareKeys(sdm.DB, b.work);
        if (bare.times.isEmpty()) {
            std::printf("%s: no key repainted the bare grid\n", engine);
            continue;
        }
        const double median = bare.times.at(bare.times.size() / 2);
        std::printf("%s:   bare grid%s: %lld keys repainted: median %.2f ms, worst %.2f ms; %d "
                    "repainted nothing\n",
                    engine, b.shown, (long long)bare.times.size(), median, bare.times.last(),
                    bare.unpainted);
        using BenchTiming::ratio;
        BenchTiming::reportRatio(kind, u"median key"_s + b.ratio,
                                 ratio(times.at(times.size() / 2), median));
        BenchTiming::reportRatio(kind, u"worst key"_s + b.ratio,
                                 ratio(times.last(), bare.times.last()));
    }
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
