// Keyboard and mouse roads through the report windows, typed with real input events into
// shown, active windows opened the way the program opens them: "Sorgu" from the menu's
// runner (a condition typed, the output chosen by its marked digit, Enter), its preview
// (page keys, zoom, save, PDF, F4, Esc), "Rapor Seç" from an entry form's print action
// (arrows, Enter, Del), "Formu Seçiniz", and a report added to the user's report menu in
// "Raporlar Menusu" and by "&Menüye Ekle", run from the main menu after a restart.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "../shell/MainWindowTestSupport.h"
#include "AllSubsystems.h"
#include "MainHooks.h"
#include "hosts/ReportHostWindow.h"
#include "ReportTestFiles.h"
#include "chart/TFHesap.h"
#include "query/TFGrafik.h"
#include "choosers/TFRPFSec.h"
#include "hosts/TFRaporPrev.h"
#include "choosers/TFRaporSec.h"
#include "designer/TFRaporTas.h"
#include "TestDb.h"
#include "UserInput.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "report/PreparedReport.h"
#include "report/ReportPreview.h"
#include "report/ReportXml.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace {

using ReportTestFiles::read;

// Walks modal windows as a person does. Each step waits until its window is the active modal
// window, then types into it; typing that opens the next modal window stays in that window's
// exec(), and the steps after it run from there. A failed step closes the modal windows, so
// that a fault ends the test instead of holding it.
class ModalRoad : public QObject
{
public:
    using Step = std::function<void(QWidget *window)>;

    void then(const QString &windowName, Step step)
    {
        m_steps.append({windowName, std::move(step)});
        if (m_steps.size() == 1)
            QTimer::singleShot(0, this, [this] { tick(); });
    }
    // The windows whose steps never ran.
    QStringList missed() const
    {
        QStringList names;
        for (const auto &s : m_steps)
            names << s.first;
        return names;
    }

private:
    void tick()
    {
        if (m_steps.isEmpty())
            return;
        // A fresh timer for each look: the running one does not fire inside a nested exec().
        QTimer::singleShot(10, this, [this] { tick(); });
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != m_steps.first().first)
            return;
        const Step step = m_steps.takeFirst().second;
        if (!UserInput::showActive(modal)) {
            QTest::qFail("the modal window never became active", __FILE__, __LINE__);
        } else {
            step(modal);
        }
        if (QTest::currentTestFailed())
            closeAll();
        else if (m_steps.isEmpty()) // the last step's keys must have closed what they opened
            QTimer::singleShot(5000, this, [this] {
                if (QApplication::activeModalWidget()) {
                    QTest::qFail("the keys left a modal window open", __FILE__, __LINE__);
                    closeAll();
                }
            });
    }
    void closeAll()
    {
        m_steps.clear();
        while (QWidget *w = QApplication::activeModalWidget()) {
            w->hide();
            UserInput::settle();
        }
    }

    QList<std::pair<QString, Step>> m_steps;
};

QString window(const QString &name)
{
    return uR"({"window":"%1"})"_s.arg(name);
}

QString file(const QString &path)
{
    return uR"({"file":"%1"})"_s.arg(path);
}

QWidget *focused(QWidget *window)
{
    return UserInput::focused(window);
}

// The main window, which opens maximized, made wide enough for the whole menu bar and active;
// a window manager keeps a maximized window at the screen's size, so it is made normal first.
bool wholeMenuBarShown(TFMain &w)
{
    w.showNormal();
    w.resize(2400, 700);
    return UserInput::showActive(&w) &&
           QTest::qWaitFor([&w] { return w.width() == 2400; }, UserInput::kGuardMs);
}

// Chooses an item of the main menu with the mouse (its titles have no marked letters): the
// shown title, then the item of each menu below it. The item's window runs inside the click.
void chooseFromMainMenu(TFMain &w, const QStringList &path)
{
    const auto byText = [](const QList<QAction *> &actions, const QString &text) -> QAction * {
        for (QAction *a : actions)
            if (a->isVisible() && QString(a->text()).remove(QLatin1Char('&')) == text)
                return a;
        return nullptr;
    };
    QMenuBar *bar = w.MM;
    QAction *a = byText(bar->actions(), path.first());
    QVERIFY2(a && a->menu(), qPrintable(path.first()));
    QVERIFY2(bar->rect().contains(bar->actionGeometry(a)), qPrintable(path.first()));
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    for (int i = 1; i < path.size(); ++i) {
        QMenu *menu = a->menu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        a = byText(menu->actions(), path.at(i));
        QVERIFY2(a && a->isEnabled(), qPrintable(path.at(i)));
        if (a->menu())
            QTest::mouseMove(menu, menu->actionGeometry(a).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    UserInput::settle();
}

} // namespace

class tst_ReportKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void queryAndPreviewByKeyboard_data() { TestDb::addEngineRows(); }
    void queryAndPreviewByKeyboard();
    void reportChoiceByKeyboard();
    void formChoiceByKeyboard_data();
    void formChoiceByKeyboard();
    void chartFromTheQueryByKeyboard_data() { TestDb::addEngineRows(); }
    void chartFromTheQueryByKeyboard();
    void addToMenuKeepsOldCodePageLines();
    void userReportMenuByKeyboard_data() { TestDb::addEngineRows(); }
    void userReportMenuByKeyboard();
    void reportDesignerByKeyboard_data() { TestDb::addEngineRows(); }
    void reportDesignerByKeyboard();
};

void tst_ReportKeys::initTestCase()
{
    registerCompanyForms();
}

// "Sorgu" from the menu's runner: the field typed into the first condition, its first and
// last values after Tab, the text output chosen by its marked digit and run by Enter; then,
// in the same dialog, "Ekran II" to the preview, walked by its keys and buttons.
void tst_ReportKeys::queryAndPreviewByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    ReportTestFiles::fillAmounts(sdm, 150);
    ReportTestFiles::write(co.path(u"Rpr/TEST.RPR"_s), ReportTestFiles::kAmountDefinition);
    const QString text = co.path(u"liste.txt"_s);
    const QString prepared = co.path(u"liste.omkp"_s);
    const QString pdf = co.path(u"liste.pdf"_s);
    int printDialogs = 0;
    const std::function<bool(QPrinter &)> keptDialog = ReportHostWindow::printDialog();
    const auto restore = qScopeGuard([&] { ReportHostWindow::printDialog() = keptDialog; });
    ReportHostWindow::printDialog() = [&printDialogs](QPrinter &) {
        ++printDialogs;
        return false;
    };
    co.reply(
        {window(u"FFilitre"_s), file(text), window(u"FRaporPrev"_s), file(prepared), file(pdf)});

    ModalRoad road;
    int pages = 0;
    road.then(u"FFilitre"_s, [&](QWidget *f) {
        QCOMPARE(focused(f)->objectName(), u"TableCB0"_s);
        UserInput::type(f, u"TUTAR{Tab}"_s);
        QCOMPARE(focused(f)->objectName(), u"EDeger0"_s);
        UserInput::type(f, u"100{Tab}"_s);
        QCOMPARE(focused(f)->objectName(), u"Edeger0s"_s);
        UserInput::type(f, u"160{Alt+4}"_s);
        QCOMPARE(focused(f)->objectName(), u"RGCiktiTuru3"_s);
        UserInput::type(f, u"{Enter}"_s);
        // The text is written, the dialog stays open for the next run.
        QVERIFY(f->isVisible());
        const QString written = read(text).join(QLatin1Char('\n'));
        QVERIFY2(written.contains(u"K03"_s) && written.contains(u"K04"_s), qPrintable(written));
        QVERIFY2(!written.contains(u"K02"_s) && !written.contains(u"K05"_s), qPrintable(written));
        // The last value cleared, "Ekran II": the preview's steps run from inside this Enter.
        UserInput::click(f->findChild<QLineEdit *>(u"Edeger0s"_s));
        UserInput::type(f, u"{Ctrl+A}{Backspace}{Alt+2}{Enter}"_s);
        QVERIFY(f->isVisible());
        UserInput::type(f, u"{Esc}"_s);
    });
    road.then(u"FRaporPrev"_s, [&](QWidget *w) {
        auto *p = qobject_cast<TFRaporPrev *>(w);
        QVERIFY(p);
        pages = p->frp->pageCount();
        QVERIFY(pages > 2);
        // The keys reach the pages at once, without a click into them.
        QVERIFY(p->frp->isAncestorOf(focused(p)) || focused(p) == p->frp);
        QCOMPARE(p->LPage->text(), u"1 / %1"_s.arg(pages));
        UserInput::type(p, u"{PgDown}"_s);
        QCOMPARE(p->frp->currentPage(), 2);
        UserInput::type(p, u"{End}"_s);
        QCOMPARE(p->frp->currentPage(), pages);
        QCOMPARE(p->LPage->text(), u"%1 / %1"_s.arg(pages));
        UserInput::type(p, u"{PgUp}"_s);
        QCOMPARE(p->frp->currentPage(), pages - 1);
        UserInput::type(p, u"{Home}"_s);
        QCOMPARE(p->frp->currentPage(), 1);
        // The zoom buttons are one group; 100% is pressed at the start.
        QVERIFY(p->frSpeedButton2->isChecked());
        UserInput::click(p->frSpeedButton1);
        QCOMPARE(p->frp->zoomMode(), ReportPreview::ZoomMode::WholePage);
        QVERIFY(p->frSpeedButton1->isChecked() && !p->frSpeedButton2->isChecked());
        UserInput::click(p->frSpeedButton3);
        QCOMPARE(p->frp->zoomMode(), ReportPreview::ZoomMode::PageWidth);
        QVERIFY(p->frSpeedButton3->isChecked() && !p->frSpeedButton1->isChecked());
        UserInput::click(p->frSpeedButton6);
        QCOMPARE(p->frp->currentPage(), 2);
        UserInput::click(p->frSpeedButton2);
        QCOMPARE(p->frp->zoom(), 1.0);
        // Save, PDF, F4; after the buttons the page keys still work.
        UserInput::click(p->frSpeedButton9);
        UserInput::click(p->frSpeedButton12);
        UserInput::type(p, u"{F4}"_s);
        QCOMPARE(printDialogs, 1);
        UserInput::type(p, u"{PgDown}"_s);
        QCOMPARE(p->frp->currentPage(), 3);
        UserInput::type(p, u"{Esc}"_s);
        QVERIFY(!p->isVisible());
    });
    MainHooks::RunQueryReport(u"TEST.RPR"_s);
    QCOMPARE(road.missed(), QStringList());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    PreparedReport report;
    QVERIFY2(report.load(prepared, &why), qPrintable(why));
    QCOMPARE(report.pageCount(), pages);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// "Rapor Seç" from the chart's print button: the arrow chooses the second design and Enter
// shows it; opened again, Del asks and moves the chosen design into SIL\ .
void tst_ReportKeys::reportChoiceByKeyboard()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TFHesap f;
    const QString folder = co.path(u"RPRTSR/FHesap"_s);
    QDir().mkpath(folder);
    QString why;
    for (const char *name : {"Birinci.fr3", "Ikinci.fr3"})
        QVERIFY2(
            ReportXml::save(ReportDocument::blank(), folder + u'/' + QLatin1String(name), &why),
            qPrintable(why));
    QVERIFY(UserInput::showActive(&f));
    QToolButton *print = qobject_cast<QToolButton *>(f.StdTB->widgetForAction(f.AYazdir));
    QVERIFY(print && print->isVisible());

    ModalRoad road;
    QString shown;
    co.reply({window(u"FRaporSec"_s), window(u"FRaporPrev"_s)});
    road.then(u"FRaporSec"_s, [&](QWidget *w) {
        auto *choice = qobject_cast<TFRaporSec *>(w);
        QVERIFY(choice);
        QCOMPARE(focused(w), static_cast<QWidget *>(choice->RFLB));
        QCOMPARE(choice->RFLB->currentRow(), 0);
        UserInput::type(w, u"{Down}"_s);
        shown = choice->SelectedPath();
        UserInput::type(w, u"{Enter}"_s);
    });
    road.then(u"FRaporPrev"_s, [&](QWidget *p) {
        QCOMPARE(qobject_cast<TFRaporPrev *>(p)->frp->pageCount(), 1);
        UserInput::type(p, u"{Esc}"_s);
    });
    UserInput::click(print);
    QCOMPARE(road.missed(), QStringList());
    QCOMPARE(shown, folder + u"/Ikinci.fr3"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    co.reply({window(u"FRaporSec"_s),
              uR"({"box":"yes","expect":"Ikinci.fr3 Silinecektir ; Emin misiniz"})"_s});
    road.then(u"FRaporSec"_s, [&](QWidget *w) {
        auto *choice = qobject_cast<TFRaporSec *>(w);
        UserInput::type(w, u"{Down}{Del}"_s);
        QCOMPARE(choice->RFLB->count(), 1);
        QCOMPARE(focused(w), static_cast<QWidget *>(choice->RFLB));
        UserInput::type(w, u"{Esc}"_s);
        QVERIFY(!w->isVisible());
    });
    UserInput::click(print);
    QCOMPARE(road.missed(), QStringList());
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"Birinci.fr3"_s});
    QCOMPARE(QDir(folder + u"/SIL"_s).entryList(QDir::Files), QStringList{u"Ikinci.fr3 Sil-1"_s});
}

void tst_ReportKeys::formChoiceByKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("row"); // chosen when it closed
    // clang-format off
    QTest::newRow("arrow and Enter prepare the chosen form") << "{Down}{Enter}" << int(TFRPFSec::Chosen) << 1;
    QTest::newRow("Esc gives up as Vazgeç does") << "{Down}{Esc}" << int(TFRPFSec::GivenUp) << 1;
    QTest::newRow("the marked letter of Vazgeç") << "{Down}{Up}{Alt+V}" << int(TFRPFSec::GivenUp) << 0;
    // clang-format on
}

// "Formu Seçiniz": the list has the keys, Enter prepares the chosen form.
void tst_ReportKeys::formChoiceByKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(int, row);
    TestCompany co(DbKind::File);
    co.createSdm();
    std::unique_ptr<QDialog> w(FormRegistry::instance().create(u"TFRPFSec"_s));
    auto *choice = qobject_cast<TFRPFSec *>(w.get());
    QVERIFY(choice);
    choice->LB->addItems({u"Fatura"_s, u"İrsaliye"_s, u"Sipariş"_s});
    choice->LB->setCurrentRow(0);
    co.reply({window(u"FRPFSec"_s)});
    ModalRoad road;
    road.then(u"FRPFSec"_s, [&](QWidget *dialog) {
        QCOMPARE(focused(dialog), static_cast<QWidget *>(choice->LB));
        UserInput::type(dialog, typed);
    });
    QCOMPARE(Forms::ExecForm(w.get()), result);
    QCOMPARE(road.missed(), QStringList());
    QCOMPARE(choice->LB->currentRow(), row);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// "Sorgu" with "&5 Grafik Çiz": the chart over the report's rows, a pie of the codes; Tab
// reaches the tabs, Right shows "ÖZET" (the amounts summed per code), Esc closes the chart
// and then the dialog.
void tst_ReportKeys::chartFromTheQueryByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const int rows = 4;
    ReportTestFiles::fillAmounts(sdm, rows);
    ReportTestFiles::write(co.path(u"Rpr/TEST.RPR"_s), ReportTestFiles::kAmountDefinition);
    double total = 0; // the amounts of fillAmounts over zero, as the report's condition keeps
    for (int i = 0; i < rows; ++i)
        total += i * 50 + 0.25;
    co.reply({window(u"FFilitre"_s), window(u"FGrafik"_s)});
    ModalRoad road;
    road.then(u"FFilitre"_s, [&](QWidget *f) { UserInput::type(f, u"{Alt+5}{Enter}{Esc}"_s); });
    road.then(u"FGrafik"_s, [&](QWidget *w) {
        auto *g = qobject_cast<TFGrafik *>(w);
        QVERIFY(g);
        QCOMPARE(g->cbXFields->currentText(), u"KODU"_s);
        QCOMPARE(g->cbYFields->currentText(), u"TUTAR"_s);
        QVERIFY(!g->GChart->points.bars);
        QCOMPARE(g->GChart->points.labels.size(), rows);
        UserInput::type(w, u"{Tab}{Tab}"_s);
        QCOMPARE(focused(w), static_cast<QWidget *>(g->tcDetayOzet));
        UserInput::type(w, u"{Right}"_s);
        QCOMPARE(g->tcDetayOzet->currentIndex(), 1);
        double drawn = 0;
        for (double v : std::as_const(g->GChart->points.values))
            drawn += v;
        QCOMPARE(drawn, total);
        QCOMPARE(g->GChart->points.labels.size(), rows);
        UserInput::type(w, u"{Esc}"_s);
        QVERIFY(!w->isVisible());
    });
    MainHooks::RunQueryReport(u"TEST.RPR"_s);
    QCOMPARE(road.missed(), QStringList());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// "&Menüye Ekle" over a menu file in the old code page: its lines keep their letters (written
// back as UTF-8) and the report's line comes last.
void tst_ReportKeys::addToMenuKeepsOldCodePageLines()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    ReportTestFiles::fillAmounts(sdm, 2);
    ReportTestFiles::write(co.path(u"Rpr/TEST.RPR"_s), ReportTestFiles::kAmountDefinition);
    {
        QFile menu(sdm.UserMenuFile);
        QVERIFY(menu.open(QIODevice::WriteOnly));
        menu.write(TextCodecs::toWindows1254(u"Gelir Özeti=GÖ.RPR\r\n"_s));
    }
    co.reply(
        {window(u"FFilitre"_s),
         uR"({"box":"yes","expect":"Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?"})"_s,
         uR"({"box":"ok","expect":"Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."})"_s});
    ModalRoad road;
    road.then(u"FFilitre"_s, [&](QWidget *f) { UserInput::type(f, u"{Alt+M}{Esc}"_s); });
    MainHooks::RunQueryReport(u"TEST.RPR"_s);
    QCOMPARE(road.missed(), QStringList());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(ReportTestFiles::read(sdm.UserMenuFile),
             QStringList({u"Gelir Özeti=GÖ.RPR"_s, u"BAKİYE LİSTESİ=TEST.RPR"_s, QString()}));
}

// "Rapor Menüsü Oluştur" from the main menu: a line typed and saved by Alt+K; after a restart
// the line's item opens "Sorgu", whose "&Menüye Ekle" (Alt+M) adds the report under its
// title; after the next restart both items are there and run the report.
void tst_ReportKeys::userReportMenuByKeyboard()
{
    QFETCH(DbKind, kind);
    MainTest::registerSchemaOnce();
    MainTest::standInLogin();
    const auto runner = MainHooks::RunQueryReport;
    const auto restore = qScopeGuard([runner] {
        MainTest::reset();
        MainHooks::RunQueryReport = runner;
    });
    MainTest::MainCompany c(kind);
    ReportTestFiles::fillAmounts(c.sdm, 3);
    ReportTestFiles::write(c.co.path(u"Rpr/TEST.RPR"_s), ReportTestFiles::kAmountDefinition);
    const QStringList design = {u"Raporlar"_s, u"Kullanıcı Tanımlı Raporlar"_s};
    QVERIFY(c.start());
    QVERIFY(wholeMenuBarShown(*c.w));

    ModalRoad road;
    c.co.reply({window(u"FRaporM"_s)});
    road.then(u"FRaporM"_s, [&](QWidget *w) {
        QCOMPARE(focused(w)->objectName(), u"MM"_s);
        UserInput::type(w, u"Bakiye=C:\\OMK\\Rpr\\TEST.RPR{Alt+K}"_s);
    });
    chooseFromMainMenu(*c.w, design + QStringList{u"Rapor Menüsü Oluştur"_s});
    QCOMPARE(road.missed(), QStringList());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(ReportTestFiles::read(c.sdm.UserMenuFile),
             QStringList({u"Bakiye=C:\\OMK\\Rpr\\TEST.RPR"_s, QString()}));

    c.w.reset();
    QVERIFY(c.start());
    QVERIFY(wholeMenuBarShown(*c.w));
    c.co.reply(
        {window(u"FFilitre"_s),
         uR"({"box":"yes","expect":"Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?"})"_s,
         uR"({"box":"ok","expect":"Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."})"_s});
    road.then(u"FFilitre"_s, [&](QWidget *f) { UserInput::type(f, u"{Alt+M}{Esc}"_s); });
    chooseFromMainMenu(*c.w, design + QStringList{u"Bakiye"_s});
    QCOMPARE(road.missed(), QStringList());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));

    c.w.reset();
    QVERIFY(c.start());
    QVERIFY(wholeMenuBarShown(*c.w));
    QAction *added = c.w->Item(u"KTML1"_s);
    QVERIFY(added);
    QCOMPARE(added->text(), u"BAKİYE LİSTESİ"_s);
    QCOMPARE(added->toolTip(), u"TEST.RPR"_s);
    c.co.reply({window(u"FFilitre"_s)});
    road.then(u"FFilitre"_s, [&](QWidget *f) { UserInput::type(f, u"{Esc}"_s); });
    chooseFromMainMenu(*c.w, design + QStringList{u"BAKİYE LİSTESİ"_s});
    QCOMPARE(road.missed(), QStringList());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

// "Rapor Tasarım" from the Sistem menu: a statement typed into the editor, which has the keys
// at once, run by F2, laid out by F3 and saved by F5; Esc asks before the window closes.
void tst_ReportKeys::reportDesignerByKeyboard()
{
    QFETCH(DbKind, kind);
    MainTest::registerSchemaOnce();
    MainTest::standInLogin();
    const auto restore = qScopeGuard([] { MainTest::reset(); });
    MainTest::MainCompany c(kind);
    const int rows = 4;
    ReportTestFiles::fillAmounts(c.sdm, rows);
    QVERIFY(c.start());
    c.w->resize(2400, 700); // the whole menu bar in sight
    QVERIFY(UserInput::showActive(c.w.get()));
    const QString saved = ProgramFolder::resolve(u"Rpr\\TASARIM.RPR"_s);
    c.co.reply(
        {window(u"FRaporTas"_s), file(saved),
         uR"({"box":"yes","expect":"Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır"})"_s});
    bool typed = false;
    QStringList design;
    QTimer::singleShot(0, [&] {
        QDialog *w = nullptr;
        if (!QTest::qWaitFor([&w] {
                w = Forms::FindForm(u"FRaporTas"_s);
                return w && w->isVisible();
            }))
            return;
        auto *d = qobject_cast<TFRaporTas *>(w);
        const auto finish = qScopeGuard([&] {
            typed = true;
            if (QTest::currentTestFailed() && d && d->isVisible())
                d->hide();
        });
        QVERIFY(d && UserInput::showActive(d));
        QCOMPARE(focused(d)->objectName(), u"MM"_s);
        UserInput::type(d, u"SELECT KODU, ADI, TUTAR FROM RPTEST ORDER BY KODU{F2}"_s);
        QCOMPARE(d->RCLABEL->text(), u" Listelenen  : %1"_s.arg(rows));
        UserInput::type(d, u"{F3}"_s);
        design = d->MM->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(design.first(), u"SELECT KODU, ADI, TUTAR FROM RPTEST ORDER BY KODU"_s);
        QVERIFY2(design.last().startsWith(u"{ [KODU"_s) && design.last().contains(u"[$TUTAR:N"_s),
                 qPrintable(design.last()));
        UserInput::type(d, u"{F5}"_s);
        QCOMPARE(focused(d)->objectName(), u"MM"_s);
        UserInput::type(d, u"{Esc}"_s);
        QTRY_VERIFY(!d->isVisible());
    });
    chooseFromMainMenu(*c.w, {u"Sistem"_s, u"Rapor Tasarım"_s});
    QTRY_VERIFY_WITH_TIMEOUT(typed, 30000);
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QCOMPARE(read(saved), design + QStringList{QString()});
}

QTEST_MAIN(tst_ReportKeys)
#include "tst_reportkeys.moc"
