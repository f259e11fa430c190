// Every window the open-form routine can make, shown at its default size: no read-only box
// or count label whose text is wider than the control, no two controls lying over each other,
// and list grids tall enough for ten lines. The pages of a list-and-entry window are looked at
// one by one.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "AllSubsystems.h"
#include "TestDb.h"
#include "UserInput.h"
#include "forms/FormRegistry.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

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
        if (auto *label = qobject_cast<QLabel *>(w);
            label && label->objectName().startsWith("LCount"_L1) && !label->wordWrap()) {
            if (label->fontMetrics().horizontalAdvance(label->text()) >
                label->contentsRect().width())
                faults << u"%1 cuts \"%2\""_s.arg(nameOf(label), label->text());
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

} // namespace

class tst_WindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowAtItsDefaultSize_data();
    void everyWindowAtItsDefaultSize();
};

void tst_WindowLayout::initTestCase()
{
    registerCompanyForms();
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
    try {
        window->show();
    } catch (const std::exception &e) {
        QSKIP(qPrintable(u"the window does not open without its caller: "_s +
                         QString::fromUtf8(e.what())));
    }
    UserInput::settle();
    if (!window->isVisible())
        QSKIP("the window closed itself at opening (it needs its caller's values)");

    QStringList faults = layoutFaults(window.get());
    if (auto *form = qobject_cast<TFStdDev *>(window.get())) {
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
            form->PC->setCurrentWidget(page);
            UserInput::settle();
            for (const QString &f : layoutFaults(window.get()))
                faults << page->objectName() + u": "_s + f;
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

QTEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
