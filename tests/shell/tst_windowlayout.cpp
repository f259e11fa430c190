// Every window the open-form routine can make, shown at its default size: no read-only box
// or label whose text is wider than the control, no two controls lying over each other, and
// list grids tall enough for ten lines. The pages of a list-and-entry window are looked at one
// by one, the record page as the window shows it, its lines grid showing eight lines at least.
// Then every enabled item of the main menu, chosen on a fresh company of each kind: no error
// box, and each window it opens fits the screen, has a focused control that can be seen, a
// title that is its caption and grid columns that show captions, not field names. The screen
// is 1024×768, the smallest a workstation has.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "AllSubsystems.h"
#include "CallerWindows.h"
#include "MainWindowTestSupport.h"
#include "TestDb.h"
#include "UserInput.h"
#include "WorkstationScreen.h"
#include "forms/FormRegistry.h"
#include "forms/TFStdAdo.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *w)
{
    return u"%1 (%2)"_s.arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}

// Parents whose children are placed by the parent's own painting rules, not as controls.
bool composite(const QWidget *parent)
{
    return qobject_cast<const QAbstractScrollArea *>(parent) ||
           qobject_cast<const QAbstractSpinBox *>(parent) ||
           qobject_cast<const QComboBox *>(parent) || qobject_cast<const QTabBar *>(parent) ||
           qobject_cast<const QTabWidget *>(parent) || qobject_cast<const QToolBar *>(parent) ||
           qobject_cast<const QMenuBar *>(parent) || qobject_cast<const QStatusBar *>(parent) ||
           qobject_cast<const QSplitter *>(parent) ||
           qobject_cast<const QStackedWidget *>(parent) ||
           qobject_cast<const QAbstractButton *>(parent) || qobject_cast<const QLineEdit *>(parent);
}

// A cell's or a filter row's editor, sized by its column.
bool insideAGrid(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// How far a label's text of `wide` pixels, placed as its alignment places it, runs past the
// right edge of the panels that hold it up to the window (each clips what it holds); 0 when it
// ends inside. A label scrolled inside a scroll area is measured against nothing but itself.
int textCutAtTheRight(const QLabel *label, int wide)
{
    const QRect room = label->contentsRect().adjusted(label->margin() + qMax(0, label->indent()), 0,
                                                      -label->margin(), 0);
    const Qt::Alignment h = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int right = room.left() + wide;
    if (h & Qt::AlignRight)
        right = room.right() + 1;
    else if (h & Qt::AlignHCenter)
        right = room.left() + (room.width() + wide) / 2;
    const QWidget *window = label->window();
    for (const QWidget *w = label->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return 0;
    int past = 0;
    for (const QWidget *holder = label->parentWidget(); holder; holder = holder->parentWidget()) {
        past = qMax(past, label->mapTo(holder, QPoint(right, 0)).x() - holder->width());
        if (holder == window)
            break;
    }
    return past;
}

// The faults of the window as it shows now, one text each.
QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisible() || w->isWindow())
            continue;
        if (auto *box = qobject_cast<QLineEdit *>(w);
            box && box->isReadOnly() && !box->text().isEmpty() && !composite(box->parentWidget())) {
            const int room = box->contentsRect().width() - box->textMargins().left() -
                             box->textMargins().right() - 4;
            if (box->fontMetrics().horizontalAdvance(box->text()) > room)
                faults << u"%1 cuts \"%2\""_s.arg(nameOf(box), box->text());
        }
        // A field squeezed well below the width it asks for while the screen had room (a field
        // made narrow on purpose has its maximum width): a date loses its digits, a name its
        // letters.
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) &&
            !composite(w->parentWidget()) && !insideAGrid(w) &&
            w->maximumWidth() >= w->sizeHint().width() &&
            w->width() < w->sizeHint().width() * 3 / 4 &&
            window->frameGeometry().width() < window->screen()->availableGeometry().width() - 1)
            faults << u"%1 is %2 px wide of the %3 it asks"_s.arg(
                nameOf(w), QString::number(w->width()), QString::number(w->sizeHint().width()));
        // A caption or a shown value cut at its label's edge (a plain one-line text).
        if (auto *label = qobject_cast<QLabel *>(w);
            label && !label->wordWrap() && !label->text().isEmpty() &&
            !label->text().contains(QLatin1Char('\n')) && !Qt::mightBeRichText(label->text()) &&
            label->pixmap().isNull() && !composite(label->parentWidget())) {
            const QString shown = QString(label->text()).remove(QLatin1Char('&'));
            const int wide = label->fontMetrics().horizontalAdvance(shown);
            if (wide >
                label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent()))
                faults << u"%1 cuts \"%2\""_s.arg(nameOf(label), label->text());
            else if (const int past = textCutAtTheRight(label, wide); past > 0)
                faults << u"%1 \"%2\" runs %3 px past the edge of the window or its panel"_s.arg(
                    nameOf(label), label->text(), QString::number(past));
        }
        // Tabs that do not all fit their bar: the last ones are cut at the edge, or scrolled
        // out of sight.
        if (auto *bar = qobject_cast<QTabBar *>(w); bar && bar->count() > 0) {
            int last = bar->count() - 1;
            while (last > 0 && !bar->isTabVisible(last))
                --last;
            if (bar->tabRect(last).right() >= bar->width() || bar->tabRect(0).left() < 0)
                faults << u"%1 cuts its tabs at \"%2\""_s.arg(nameOf(bar), bar->tabText(last));
        }
        // A group's title cut at its frame.
        if (auto *group = qobject_cast<QGroupBox *>(w); group && !group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            const int wide = group->fontMetrics().horizontalAdvance(
                QString(group->title()).remove(QLatin1Char('&')));
            if (title.left() + wide > group->width())
                faults << u"%1 cuts its title \"%2\""_s.arg(nameOf(group), group->title());
        }
        // A grid's column narrower than its caption: the captions of neighbours run together.
        if (auto *grid = qobject_cast<GridView *>(w); grid && grid->model()) {
            const QHeaderView *header = grid->horizontalHeader();
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
                if (grid->isColumnHidden(c) || caption.contains(QLatin1Char('\n')))
                    continue;
                if (header->fontMetrics().horizontalAdvance(caption) > header->sectionSize(c) - 4)
                    faults << u"%1 cuts its column \"%2\""_s.arg(nameOf(grid), caption);
            }
        }
    }
    // Siblings that are controls of a plain container.
    QList<QWidget *> parents{window};
    for (QWidget *w : all)
        if (w->isVisible() && !w->isWindow() && !composite(w))
            parents << w;
    for (QWidget *parent : std::as_const(parents)) {
        QList<QWidget *> kids;
        for (QObject *o : parent->children())
            // The size grip sits in its corner over the content by design.
            if (auto *k = qobject_cast<QWidget *>(o); k && k->isVisible() && !k->isWindow() &&
                                                      !k->size().isEmpty() &&
                                                      !qobject_cast<QSizeGrip *>(k))
                kids << k;
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j) {
                const QRect both = kids.at(i)->geometry().intersected(kids.at(j)->geometry());
                if (both.width() > 1 && both.height() > 1)
                    faults << u"%1 lies over %2"_s.arg(nameOf(kids.at(i)), nameOf(kids.at(j)));
            }
    }
    return faults;
}

// Whether the style draws the control's focus frame, as it paints it now.
bool focusFrameShown(const QWidget *focus)
{
    QStyleOption drawn;
    drawn.initFrom(focus);
    return drawn.state & QStyle::State_KeyboardFocusChange;
}

// What a person sees wrong in a window just opened: beyond the screen, no control to type
// into, a title that is an internal name, grid columns headed by their field names.
QStringList openingFaults(QWidget *window)
{
    QStringList faults;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        faults << u"opens at %1×%2 at (%3,%4) on a screen of %5×%6"_s.arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(screen.width())
                      .arg(screen.height());
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        faults << u"no control has the focus"_s;
    else if (const QRect at(focus->mapTo(window, QPoint(0, 0)), focus->size());
             !focus->isVisible() || at.isEmpty() || !window->rect().intersects(at))
        faults << u"the focused %1 cannot be seen"_s.arg(nameOf(focus));
    else if (!focusFrameShown(focus))
        faults << u"the focused %1 shows no focus frame"_s.arg(nameOf(focus));
    static const QSet<QString> formNames = [] {
        QSet<QString> names;
        for (const QString &c : FormRegistry::instance().classNames())
            names << c.toUpper() << Forms::FormNameOf(c).toUpper();
        return names;
    }();
    const QString title = window->windowTitle().trimmed();
    if (title.isEmpty() || title == window->objectName() || formNames.contains(title.toUpper()))
        faults << u"its title is \"%1\""_s.arg(title);
    for (GridView *grid : window->findChildren<GridView *>()) {
        if (!grid->isVisible() || grid->window() != window || !grid->model())
            continue;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString field = grid->fieldName(c);
            const QString caption =
                grid->model()->headerData(c, Qt::Horizontal).toString().trimmed();
            if (caption.isEmpty() || caption == field)
                faults << u"%1 heads %2 with \"%3\""_s.arg(grid->objectName(), field, caption);
        }
    }
    return faults;
}

// The faults of the pages a person brings up by their tabs, beyond the one each tab widget of
// the window shows now (shown again afterwards).
QStringList otherTabsFaults(QWidget *window)
{
    QStringList faults;
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible() || !tabs->tabBar()->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            UserInput::settle();
            for (const QString &f : layoutFaults(window))
                faults << u"\"%1\": "_s.arg(tabs->tabText(i)) + f;
        }
        tabs->setCurrentIndex(shown);
        UserInput::settle();
    }
    return faults;
}

// An entry window's lines grid, where it shows, with eight lines at least.
template <class Form>
QStringList linesGridFaults(Form *form, const QString &where)
{
    if (!form->RDBD || !form->RDBD->isVisible())
        return {};
    const int rows =
        form->RDBD->viewport()->height() / form->RDBD->verticalHeader()->defaultSectionSize();
    if (rows >= 8)
        return {};
    return {where + u": the lines grid shows %1 lines"_s.arg(rows)};
}

// The pages of an entry window of either family: the list grid tall enough for ten lines
// (as far as the screen allows), the record page as the window shows it with eight lines of its
// lines grid at least, the detail page as it stands.
template <class Form>
QStringList entryFormFaults(Form *form)
{
    QStringList faults;
    if (form->DBG && form->DBG->isVisible()) {
        const int rows =
            form->DBG->viewport()->height() / form->DBG->verticalHeader()->defaultSectionSize();
        const bool screenFull =
            form->frameGeometry().height() >= form->screen()->availableGeometry().height() - 1;
        if (rows < 10 && !screenFull)
            faults << u"the list grid shows %1 lines"_s.arg(rows);
    }
    for (QWidget *page : {form->TSR, form->TSD}) {
        if (!page)
            continue;
        if (page == form->TSR)
            form->RecordShow();
        else
            form->PC->setCurrentWidget(page);
        UserInput::settle();
        for (const QString &f : layoutFaults(form) + otherTabsFaults(form))
            faults << page->objectName() + u": "_s + f;
        if (page == form->TSR)
            faults << linesGridFaults(form, page->objectName());
    }
    return faults;
}

// The prompts of a menu item: boxes are noted and answered with their safe button (no, ok),
// inputs and file choices cancelled; each window shown is looked at once the event loop
// runs it, then closed.
class MenuItemPrompts : public PromptService
{
public:
    QStringList errors;            // the texts of the error boxes
    int asked = 0;                 // other boxes, inputs and file choices
    QStringList windowFaults;      // "FName: fault"
    QStringList classes;           // of the windows shown, in order
    QList<QPointer<QWidget>> open; // shown and not yet looked at

    Answer box(BoxKind kind, const QString &, const QString &text) override
    {
        if (kind == BoxKind::Error)
            errors << text;
        else
            ++asked;
        return kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel ? Answer::No : Answer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        ++asked;
        return std::nullopt;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        ++asked;
        return {};
    }
    void windowShown(QWidget *window, bool, int) override
    {
        if (!qobject_cast<QDialog *>(window))
            return;
        classes << QLatin1String(window->metaObject()->className());
        open << window;
        QTimer::singleShot(0, window, [this, w = QPointer<QWidget>(window)] { lookAt(w); });
    }
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}

    bool allLookedAt() const
    {
        for (const QPointer<QWidget> &w : open)
            if (w)
                return false;
        return true;
    }

private:
    void lookAt(const QPointer<QWidget> &window)
    {
        if (!window || !window->isVisible())
            return;
        if (!UserInput::showActive(window))
            windowFaults << window->objectName() + u": never became the active window"_s;
        if (!window)
            return;
        for (const QString &f : openingFaults(window))
            windowFaults << window->objectName() + u": "_s + f;
        if (auto *form = qobject_cast<TFStdDev *>(window.data()))
            windowFaults << linesGridFaults(form, window->objectName());
        else if (auto *form = qobject_cast<TFStdAdo *>(window.data()))
            windowFaults << linesGridFaults(form, window->objectName());
        for (const QString &f : layoutFaults(window) + otherTabsFaults(window))
            windowFaults << window->objectName() + u": "_s + f;
        window->close();
        UserInput::settle();
        if (auto *dialog = qobject_cast<QDialog *>(window.data()); dialog && dialog->isVisible())
            dialog->done(0);
        open.removeAll(window);
    }
};

// Items that open no window of their own, and why.
const QHash<QString, const char *> &itemsWithoutWindow()
{
    static const QHash<QString, const char *> items{
        {u"Sistem>Sisteme Giriş"_s, "logs in again"},
        {u"Sistem>Sistemden Çıkış"_s, "logs in again"},
        {u"Sistem>Çıkış"_s, "ends the program"},
        {u"Sistem>Servis>Yedekle"_s, "does nothing"},
        {u"Sistem>Servis>Şube Kodu Kontrol "_s, "tells only of unknown branch codes: none here"},
        // Their lists are the hotel database's tables, which a fresh company has not; the
        // posting roads open them on a hotel database.
        {u"Entegrasyon>Hotel Stok Fişleri Entegrasyonlari"_s, "lists the hotel's stock slips"},
        {u"Entegrasyon>Hotel Sayım Entegrasyonu"_s, "lists the hotel's counts"},
        {u"Entegrasyon>Hotel Acenta Faturaları Entegrasyonu"_s, "lists the hotel's invoices"},
        {u"Entegrasyon>Personel Modülü Entegrasyonu"_s, "lists the payroll database's months"},
        {u"Entegrasyon>Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"_s,
         "checks the hotel's database as it opens"},
    };
    return items;
}

// Caption paths ("Cari>Cari Kart Listesi") of the enabled items of the main menu, with their
// objectNames, in menu order.
void enabledItems(QMenu *menu, const QString &path, QList<QPair<QString, QString>> &items)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString caption = path + QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu())
            enabledItems(a->menu(), caption + u'>', items);
        else if (a->isEnabled())
            items.append({caption, a->objectName()});
    }
}

// The main window over a fresh company, the first user logged in by the login window.
std::unique_ptr<MainTest::MainCompany> startedMainWindow(DbKind kind)
{
    auto main = std::make_unique<MainTest::MainCompany>(kind);
    if (!main->start(
            {uR"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})"_s}))
        return nullptr;
    QString why;
    if (!main->co.promptsClean(&why)) {
        qWarning("%s", qPrintable(why));
        return nullptr;
    }
    return main;
}

} // namespace

class tst_WindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindowAtItsDefaultSize_data();
    void everyWindowAtItsDefaultSize();
    void everyMenuItemOnAFreshCompany_data();
    void everyMenuItemOnAFreshCompany();

private:
    // One main window per engine: the rows of an engine come one after another.
    MainTest::MainCompany *mainWindow(DbKind kind);
    std::unique_ptr<MainTest::MainCompany> m_main;
};

void tst_WindowLayout::initTestCase()
{
    registerCompanyForms();
}

void tst_WindowLayout::cleanupTestCase()
{
    m_main.reset();
}

void tst_WindowLayout::everyWindowAtItsDefaultSize_data()
{
    QTest::addColumn<QString>("className");
    QStringList names = FormRegistry::instance().classNames();
    names.sort();
    QVERIFY(names.size() > 10);
    for (const QString &name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowLayout::everyWindowAtItsDefaultSize()
{
    QFETCH(QString, className);
    TestCompany co(DbKind::File);
    co.createSdm();
    // A question a window asks while it opens stays unanswered: only its look counts here.
    std::unique_ptr<QDialog> window(FormRegistry::instance().create(className));
    QVERIFY(window);
    QString notOpen;
    try {
        window->show();
    } catch (const std::exception &e) {
        notOpen = QString::fromUtf8(e.what());
    }
    UserInput::settle();
    if (notOpen.isEmpty() && window->isVisible() && QTest::qWaitForWindowExposed(window.get()))
        UserInput::waitFramed(window.get());
    if (notOpen.isEmpty() && !window->isVisible())
        notOpen = u"it closed itself at opening"_s;
    if (!notOpen.isEmpty()) {
        if (const char *why = callerNeeded(className))
            QSKIP(why);
        QFAIL(qPrintable(u"the window does not open: "_s + notOpen));
    }
    QVERIFY2(!callerNeeded(className), "listed as needing its caller, yet it opens alone");

    QStringList faults = layoutFaults(window.get()) + otherTabsFaults(window.get());
    if (auto *form = qobject_cast<TFStdDev *>(window.get()))
        faults << entryFormFaults(form);
    else if (auto *form = qobject_cast<TFStdAdo *>(window.get()))
        faults << entryFormFaults(form);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

MainTest::MainCompany *tst_WindowLayout::mainWindow(DbKind kind)
{
    if (!m_main || m_main->co.kind() != kind) {
        m_main.reset();
        m_main = startedMainWindow(kind);
    }
    return m_main.get();
}

void tst_WindowLayout::everyMenuItemOnAFreshCompany_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("item");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        MainTest::MainCompany *main = mainWindow(kind);
        QVERIFY(main);
        QList<QPair<QString, QString>> items;
        for (QAction *top : main->w->MM->actions())
            if (top->menu() && top->isVisible())
                enabledItems(top->menu(), QString(top->text()).remove(QLatin1Char('&')) + u'>',
                             items);
        QVERIFY(items.size() > 50);
        for (const auto &[path, name] : std::as_const(items))
            if (!itemsWithoutWindow().contains(path))
                QTest::newRow(qPrintable(TestDb::engineName(kind) + u' ' + path))
                    << kind << path << name;
    }
    m_main.reset();
}

void tst_WindowLayout::everyMenuItemOnAFreshCompany()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, path);
    QFETCH(QString, item);
    MainTest::MainCompany *main = mainWindow(kind);
    QVERIFY(main);
    QAction *action = main->w->Item(item);
    QVERIFY(action && action->isEnabled());

    PromptService &before = PromptService::current();
    MenuItemPrompts prompts;
    PromptService::install(&prompts);
    const auto restore = qScopeGuard([&] {
        PromptService::install(&before);
        Forms::ProgramEnding = false;
    });
    action->trigger();
    QVERIFY(QTest::qWaitFor([&] { return prompts.allLookedAt(); }, 10000));
    UserInput::settle();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->done(0); // a window the item left open beside its own
    UserInput::settle();

    QStringList faults = prompts.errors;
    // An item behind a password or a file choice, or one that only tells something, stops
    // there when the person cancels.
    if (prompts.classes.isEmpty() && prompts.asked == 0)
        faults << u"the item did nothing"_s;
    faults << prompts.windowFaults;
    QVERIFY2(faults.isEmpty(), qPrintable(path + u":\n"_s + faults.join(u"\n"_s)));
}

OMK_TEST_MAIN_ON_WORKSTATION_SCREEN(tst_WindowLayout)
#include "tst_windowlayout.moc"
