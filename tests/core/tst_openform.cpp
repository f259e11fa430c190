// The open-form routine, the modal opener, the pickers, the generic list windows and the tab
// strip, driven headless by scripted replies over small windows of the test's own.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "QtPromptService.h"
#include "TestDb.h"
#include "UsingProfile.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "forms/OmkForm.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

// Lets a dataset state travel in a QVariant, as the "state" column of startModes needs. The macro
// has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(DataSetState)

namespace {

// Lies outside the modes these tests ask for (-2 to 2), so it cannot be mistaken for a value that
// an opener wrote.
constexpr int kUntouched = -7; // StartMode of a test window that no routine has set

// What a test window found when it was shown.
struct Seen
{
    bool shown = false;
    int startMode = kUntouched;
    bool selectMode = false;
    // Stays -1 when no window was shown, and for a window without a page control.
    int page = -1;
    Qt::WindowType type = Qt::Widget;
    QString name;
    QString caption;
    QString filter;
    QString tableName;
    QString commandText;
    DataSetState state = DataSetState::Inactive;
    // Stays -1 for a window without a list, which tells it from an open but empty list with 0
    // rows.
    int rows = -1;
    QString kodu;
};

// Holds the last window shown, across tests and data rows. A test that expects no window must
// reset it before the call, or it would read what an earlier row left there.
Seen seen;
// Points into the running Fixture, which sets it when made and clears it when destroyed. It is
// null between tests.
TDDSet *sharedList = nullptr; // the list of the windows that use a dataset outliving them
// Counts TestForm and PlainForm objects over the whole run and is not reset, so a test compares it
// with a value taken just before the call.
int windowsMade = 0;
QString sourceAtCreation;   // GenericGridSource while the generic window was made
QList<bool> ticksAtShowing; // the check list's ticks when it was shown

// The name serves both as object name and as label, and the scripts press a button by it. The
// layout places the button; the dialog owns it.
QPushButton *addButton(QDialog *dialog, QLayout *layout, const char *name)
{
    auto *button = new QPushButton(QLatin1String(name), dialog);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so the Enter key could click one of them. With
    // this off, a button acts when it is pressed itself.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// A window of a base form family: a page control PC (left on its second page), and the
// buttons BtnTamam (result 1), BtnKapat (cancel) and BtnSec (picks the list's current record
// and closes with 1, so that 99 can only come from the routine).
class TestForm : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    // Says where the list comes from: Shared is the fixture's dataset and outlives the window, Own
    // is made by the window and goes with it, Bound is handed in later through BindListGrid.
    enum class List { Shared, Own, Bound };

    TestForm(FormFamily family, const QString &caption, List list = List::Shared, bool menu = false)
        : m_family(family), m_listKind(list)
    {
        ++windowsMade;
        // Read here because ShowGenericGrid empties the setting before it returns; genericGrid()
        // checks both the value seen now and the empty one afterwards. The test for FSDM covers a
        // window made without a data module.
        sourceAtCreation = FSDM ? FSDM->GenericGridSource : QString();
        // If the showing still finds this value, the opener did not set a start mode.
        StartMode = kUntouched;
        setWindowTitle(caption);
        auto *layout = new QVBoxLayout(this);
        if (menu) {
            auto *bar = new QMenuBar(this);
            bar->setObjectName(u"StdMenu"_s);
            layout->setMenuBar(bar);
        }
        auto *pc = new QTabWidget(this);
        pc->setObjectName(u"PC"_s);
        for (const char *page : {"TSG", "TSR", "TSD"})
            pc->addTab(new QWidget(pc), QLatin1String(page));
        // Starts on page 1 so that a routine which turns to page 0 or 2 can be told from one that
        // leaves the page alone.
        pc->setCurrentIndex(1);
        layout->addWidget(pc);
        connect(addButton(this, layout, "BtnTamam"), &QPushButton::clicked, this, &QDialog::accept);
        connect(addButton(this, layout, "BtnKapat"), &QPushButton::clicked, this, &QDialog::reject);
        connect(addButton(this, layout, "BtnSec"), &QPushButton::clicked, this, [this] {
            // Needs an open list with a current record, which showEvent provides by opening the
            // list. Field 0 of the fixture's table is KODU, so picking Veli's row stores "B2".
            FSDM->PickedValue = ListDataSet()->Fields(0).AsString();
            SelectMode = false;
            RecordSelected = true;
            accept();
        });
        if (list == List::Own) {
            // The window is the dataset's parent, so both are destroyed together. FSDM must exist
            // by now, since the connection is set at once.
            m_own = new TDDSet(this);
            m_own->SetConnection(&FSDM->DB);
        }
    }

    FormFamily Family() const override { return m_family; }
    // May return null: Bound has no dataset until BindListGrid is called, and Shared has none
    // outside a fixture. Callers have to check, as showEvent does.
    TDDSet *ListDataSet() const override
    {
        switch (m_listKind) {
        case List::Shared: return sharedList;
        case List::Own: return m_own;
        case List::Bound: return m_bound;
        }
        return nullptr;
    }
    // Keeps the pointer without taking ownership, so the dataset has to stay alive for as long as
    // the window uses it.
    void BindListGrid(TDDSet *dataset) override { m_bound = dataset; }

protected:
    // Records the window's state at the moment it appears, before a scripted reply can press a
    // button. What the tests read from seen is therefore the work of the opener, not of the user's
    // action.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Reset at each showing, so that a window shown a second time does not carry a pick over
        // from the first.
        RecordSelected = false;
        // Replaces the whole record, so fields that are not filled below fall back to their
        // defaults instead of keeping the previous window's values.
        seen = Seen();
        seen.shown = true;
        seen.startMode = StartMode;
        seen.selectMode = SelectMode;
        seen.page = findChild<QTabWidget *>(u"PC"_s)->currentIndex();
        seen.type = windowType();
        seen.name = objectName();
        seen.caption = windowTitle();
        if (TDDSet *list = ListDataSet()) {
            seen.filter = list->eFilter;
            seen.tableName = list->eTableName;
            seen.commandText = list->CommandText;
            // A list that the opener has already opened is left alone, so the Insert or Edit state
            // it was put into is what gets recorded.
            if (!list->Active())
                list->Open(); // the base forms open their list when shown
            seen.state = list->State();
            seen.rows = list->RecordCount();
            // A list in Insert state can have no stored rows and still have a current record, so
            // its KODU is read too and comes out empty. An empty list in Browse state has no
            // record to read.
            if (!list->IsEmpty() || list->State() == DataSetState::Insert)
                seen.kodu = list->FieldByName(u"KODU"_s).AsString();
        }
    }

private:
    FormFamily m_family;
    List m_listKind;
    // Stays null unless the window was made with List::Own.
    TDDSet *m_own = nullptr;
    TDDSet *m_bound = nullptr;
};

// A window of no base form family.
class PlainForm : public QDialog
{
    Q_OBJECT
public:
    // Has no OmkForm part and no page control or list, so after it is shown seen keeps kUntouched
    // as start mode and -1 for page and rows.
    PlainForm()
    {
        ++windowsMade;
        setWindowTitle(u"Diğer Pencere"_s);
        auto *layout = new QVBoxLayout(this);
        connect(addButton(this, layout, "BtnTamam"), &QPushButton::clicked, this, &QDialog::accept);
        connect(addButton(this, layout, "BtnKapat"), &QPushButton::clicked, this, &QDialog::reject);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        seen = Seen();
        seen.shown = true;
        seen.name = objectName();
        seen.type = windowType();
    }
};

// The check list: CLB, "BtnHepsi" ticks every item, "BtnAktar" confirms with 1.
class CheckListForm : public QDialog
{
    Q_OBJECT
public:
    // Makes an empty list; the items and their first ticks have to be in place before showing. It
    // does not count in windowsMade.
    CheckListForm()
    {
        setWindowTitle(u"Liste"_s);
        auto *layout = new QVBoxLayout(this);
        m_list = new QListWidget(this);
        m_list->setObjectName(u"CLB"_s);
        layout->addWidget(m_list);
        // Ticks without closing the window, so a script that uses it needs a second reply for the
        // same window to confirm or close.
        connect(addButton(this, layout, "BtnHepsi"), &QPushButton::clicked, this, [this] {
            for (int i = 0; i < m_list->count(); ++i)
                m_list->item(i)->setCheckState(Qt::Checked);
        });
        connect(addButton(this, layout, "BtnAktar"), &QPushButton::clicked, this,
                [this] { done(1); });
        connect(addButton(this, layout, "BtnKapat"), &QPushButton::clicked, this, &QDialog::reject);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Taken at showing time, so it holds the ticks made from the caller's current codes and
        // none of those that BtnHepsi adds later.
        ticksAtShowing.clear();
        for (int i = 0; i < m_list->count(); ++i)
            ticksAtShowing.append(m_list->item(i)->checkState() == Qt::Checked);
    }

private:
    QListWidget *m_list;
};

// Does nothing when no modal window is open or when the modal one is not a dialog, since the cast
// then gives null.
void rejectModalWindow()
{
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        dialog->reject();
}

// Scripted replies with a trace; a modal window that no reply fits is closed, so that a
// wrong script fails the test instead of hanging it.
class Script
{
public:
    Script(TestCompany &co, const QStringList &lines) : m_co(co), m_trace(co.path(u"trace.jsonl"_s))
    {
        // Several scripts can run in one company folder, as in tabMode, and they share the file
        // name. Without the removal, windows() could report the events of an earlier script.
        QFile::remove(m_trace);
        m_service = std::make_unique<ScriptedPromptService>(lines, m_trace);
        // The zero timer puts the closing off until the event loop runs again, so the window is
        // not rejected from inside the prompt service's own call.
        m_service->setFailureHook(
            [](int, const QString &) { QTimer::singleShot(0, rejectModalWindow); });
        // The installed service is program-wide, so two scripts must not overlap: the destructor
        // of the older one would put the company's service in place of the newer one.
        PromptService::install(m_service.get());
    }
    // Runs before the members are destroyed, so the company's own prompt service is back in place
    // by the time the scripted one is deleted.
    ~Script() { PromptService::install(&m_co.prompts()); }

    // The text must be empty on entry, because the result is simply whether it still is at the
    // end. Failures come first: when there are some, unused replies are not mentioned.
    bool clean(QString *why) const
    {
        if (!m_service->failures().isEmpty())
            *why = m_service->failures().join(u"; "_s);
        else if (!m_service->allConsumed())
            *why = u"%1 replies not used"_s.arg(m_service->remainingReplies());
        return why->isEmpty();
    }

    // Returns the events of one kind in the order they were written. A trace that cannot be opened
    // gives an empty list, the same as a script with no such event.
    QList<QJsonObject> trace(const QString &ev) const
    {
        QList<QJsonObject> events;
        QFile file(m_trace);
        if (!file.open(QIODevice::ReadOnly))
            return events;
        // The file holds one JSON object per line. The empty piece after the last line break
        // parses to an empty object and is skipped below.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (!o.isEmpty() && o.value("ev"_L1).toString() == ev)
                events.append(o);
        }
        return events;
    }
    // Windows shown and closed: "open FListe modal 0", "close FListe 1".
    QStringList windows() const
    {
        QStringList list;
        QFile file(m_trace);
        if (!file.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // An empty line gives an empty event name here, which matches neither case, so it
            // needs no check of its own.
            const QString ev = o.value("ev"_L1).toString();
            const QString name = o.value("name"_L1).toString();
            // The mode written is the one the caller asked for, not the StartMode of the window: a
            // new record shows as -1 although the window finds 1.
            if (ev == "open"_L1)
                list.append(
                    u"open %1 %2 %3"_s
                        .arg(name, o.value("modal"_L1).toBool() ? u"modal"_s : u"modeless"_s)
                        .arg(o.value("mode"_L1).toInt()));
            else if (ev == "close"_L1)
                list.append(u"close %1 %2"_s.arg(name).arg(o.value("result"_L1).toInt()));
        }
        return list;
    }
    // Keeps the order in which the boxes appeared. Tests read the first with value(0), which gives
    // an empty text, not a crash, when there was no box.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const QJsonObject &o : trace(u"box"_s))
            texts.append(o.value("text"_L1).toString());
        return texts;
    }

private:
    // A reference that the destructor still uses, so the company has to outlive the script. Tests
    // therefore declare the Fixture before the Script.
    TestCompany &m_co;
    QString m_trace;
    std::unique_ptr<ScriptedPromptService> m_service;
};

// A macro and not a function, because QVERIFY2 returns from the function it stands in; inside a
// helper it would leave the helper and the test would go on. It makes a fresh text for clean() and
// comes before the other checks, so a wrong script is reported as the cause.
#define VERIFY_CLEAN(script)                                                                       \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((script).clean(&why_), qPrintable(why_));                                         \
    } while (false)

// A company with two users' rows in USER (the lists' table: KODU, ADI, SKODU) and the login
// state of group GRP, level 1, no branch; rights and tab mode off.
struct Fixture
{
    // Members are made in this order and destroyed in reverse. The company must exist before it
    // can create the data module, and the list is gone before the company it is connected to.
    TestCompany co;
    TFSDM &sdm;
    TDDSet list;

    // Builds the same starting point for each data row on the engine given by kind. Two users in
    // two branches are enough to show by the row count alone whether a filter reached the list.
    explicit Fixture(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        // USER is a reserved word in SQL, hence the brackets around the table name.
        sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,SKODU,YETKISI) VALUES "
                    "('A1','Ali','01',1),('B2','Veli','02',1)"_s);
        list.SetConnection(&sdm.DB);
        list.eTableName = u"USER"_s;
        // The order makes A1 the current record of an unfiltered list; the expected KODU values
        // and the picks rely on that.
        list.eOrder = u"KODU"_s;
        sharedList = &list;
        // With rights off, tests about other matters open windows without a USERD row. Tests about
        // rights turn this on after the fixture is made.
        sdm.SecurityOn = false;
        sdm.FormsInTabs = false;
        sdm.RecordFormNames = false;
        sdm.NoRightsMessage.clear();
        sdm.GroupCode = u"GRP"_s;
        sdm.UserLevel = 1;
        sdm.UserBranchCode.clear();
    }
    // Windows still open are deleted in cleanup(), after the fixture has gone. They then get null
    // from ListDataSet instead of a pointer to a destroyed dataset.
    ~Fixture() { sharedList = nullptr; }

    // Adds a row for the fixture's group GRP; a different GroupCode would not find it. The caption
    // has to equal the window's title. The three rights go into the statement unquoted and must be
    // numbers, while the caption is quoted.
    void addRight(const QString &caption, const QString &liste, const QString &yenile,
                  const QString &sec)
    {
        sdm.DB.exec(
            u"INSERT INTO USERD (KODU,FORM,LISTE,YENILE,SEC) VALUES ('GRP',%1,%2,%3,%4)"_s.arg(
                TFSDM::SqlQuote(caption), liste, yenile, sec));
    }
};

// The names go into the JSON text as they are, so they must not contain quotes or backslashes.
QString windowReply(const QString &window, const QString &press)
{
    return uR"({"window":"%1","press":"%2"})"_s.arg(window, press);
}

// The cast to a reference throws std::bad_cast if the program's tab host is of another type. The
// host is shared by the whole run, so tabs stay until cleanup() clears them.
MemoryFormTabHost &standInTabs()
{
    return dynamic_cast<MemoryFormTabHost &>(Forms::FormTabs());
}

} // namespace

class TestOpenForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers the window classes once for the whole run. Scripts and FindForm use the class
        // name without its leading T, so TFListe is answered as FListe. The captions matter as
        // well: USERD rows and refusal texts go by them.
        FormRegistry &r = FormRegistry::instance();
        r.add(u"TFListe"_s, [] { return new TestForm(FormFamily::StdAdo, u"Test Listesi"_s); });
        r.add(u"TFSubeli"_s, [] { return new TestForm(FormFamily::StdOMK, u"Şubeli Liste"_s); });
        r.add(u"TFDev"_s, [] { return new TestForm(FormFamily::StdDev, u"Dev Listesi"_s); });
        r.add(u"TFDao"_s, [] { return new TestForm(FormFamily::StdDao, u"Dao Penceresi"_s); });
        r.add(u"TFBasit"_s, [] { return new TestForm(FormFamily::Simple, u"Basit Pencere"_s); });
        r.add(u"TFUser"_s,
              [] { return new TestForm(FormFamily::StdDao, u"Kullanici Tanimlari"_s); });
        r.add(u"TFYetkiT"_s, [] { return new TestForm(FormFamily::StdDev, u"Yetki Tanımlama"_s); });
        r.add(u"TFDiger"_s, [] { return new PlainForm; });
        // Brings its own dataset, so the table name or statement that a generic routine sets on it
        // does not touch the fixture's list.
        r.add(u"TFStdDev"_s,
              [] { return new TestForm(FormFamily::StdDev, u"Std"_s, TestForm::List::Own); });
        // Has no list until a routine binds one, and is the one window here made with the StdMenu
        // menu bar.
        r.add(u"TFStdDao"_s, [] {
            return new TestForm(FormFamily::StdDao, u"Dao"_s, TestForm::List::Bound, true);
        });
        r.add(u"TFLCSecim"_s, [] { return new CheckListForm; });
    }

    void cleanup()
    {
        // Runs after each data row, also after a failed one, and undoes what outlives a test: the
        // ending flag, the tabs and any dialogs left open.
        Forms::ProgramEnding = false;
        standInTabs().clear();
        // Deleting one dialog can delete another that belongs to it. The QPointer of such a dialog
        // turns null, and deleting null does nothing, so nothing is deleted twice.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(w))
                left.append(w);
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
    }

    // Start modes: what the window finds on its list when shown, and the list's filter after.
    void startModes_data()
    {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QString>("seenFilter");
        QTest::addColumn<DataSetState>("state");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("kodu");
        // Stands for a filter the list already has. It matches both users, so it does not change
        // the row counts but shows whether the opener adds to it or replaces it.
        const QString base = u"ADI IS NOT NULL"_s;
        // Each case runs on both engines, and the engine's name in the row title tells which one
        // failed.
        for (DbKind kind : {DbKind::File, DbKind::Server}) {
            const QString e = QLatin1Char(' ') + TestDb::engineName(kind);
            QTest::newRow(qPrintable("list" + e)) << kind << 0 << QString() << false << 0 << base
                                                  << DataSetState::Browse << 2 << "A1";
            // The caller's filter is joined to the list's own with AND, leaving Veli's row.
            QTest::newRow(qPrintable("list with filter" + e))
                << kind << 0 << "KODU='B2'" << false << 0 << base + " AND KODU='B2'"
                << DataSetState::Browse << 1 << "B2";
            // A new record does not use the caller's filter: 1=0 opens the list without rows, and
            // the record is then inserted. The window finds start mode 1, the same as for an edit.
            QTest::newRow(qPrintable("new record" + e)) << kind << -1 << "KODU='B2'" << false << 1
                                                        << "1=0" << DataSetState::Insert << 0 << "";
            QTest::newRow(qPrintable("edit" + e))
                << kind << 1 << "KODU='B2'" << false << 1 << base + " AND KODU='B2'"
                << DataSetState::Edit << 1 << "B2";
            // No record has the code ZZ, so after a notice the window opens on a new record. The
            // filter that found nothing stays on the list while the window is open.
            QTest::newRow(qPrintable("edit without record" + e))
                << kind << 1 << "KODU='ZZ'" << true << 1 << base + " AND KODU='ZZ'"
                << DataSetState::Insert << 0 << "";
            QTest::newRow(qPrintable("detail" + e)) << kind << 2 << QString() << false << 2 << base
                                                    << DataSetState::Browse << 2 << "A1";
        }
    }
    void startModes()
    {
        QFETCH(DbKind, kind);
        QFETCH(int, mode);
        QFETCH(QString, filter);
        QFETCH(bool, warning);
        Fixture f(kind);
        f.list.eFilter = u"ADI IS NOT NULL"_s;
        // A value left from an earlier pick. The opening has to empty it, or a caller could take
        // it for the result of this one.
        f.sdm.PickedValue = u"eski"_s;
        QStringList replies;
        // Replies are used in order, and the notice appears before the window, so its reply has to
        // come first.
        if (warning)
            replies
                << R"({"box":"ok","expect":"Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"})";
        replies << windowReply(u"FListe"_s, u"BtnTamam"_s);
        Script script(f.co, replies);

        TFSDM::FormPointer instance;
        const int result = f.sdm.OpenForm(u"TFListe"_s, instance, mode, true, filter);

        VERIFY_CLEAN(script);
        QCOMPARE(result, 1);
        QVERIFY(seen.shown);
        // A QDialog starts out with the type Qt::Dialog, so finding Qt::Window shows that the
        // opener changed the window flags before showing it.
        QCOMPARE(seen.type, Qt::Window);
        QTEST(seen.startMode, "startMode");
        QTEST(seen.filter, "seenFilter");
        QTEST(seen.state, "state");
        QTEST(seen.rows, "rows");
        QTEST(seen.kodu, "kodu");
        QCOMPARE(f.sdm.PickedValue, QString());
        // The list gets its filter back, so the next opening finds no leftover of this one.
        QCOMPARE(f.list.eFilter, u"ADI IS NOT NULL"_s);
        // A window shown modally is freed by the time the call returns, and the caller's pointer
        // must be null then instead of dangling.
        QVERIFY(instance.isNull());
        QCOMPARE(Forms::FindForm(u"FListe"_s), nullptr);
        QCOMPARE(script.windows(),
                 (QStringList{u"open FListe modal %1"_s.arg(mode), u"close FListe 1"_s}));
    }

    // The branch condition: rebuilt at every opening, added to the lists of TFStdOMK only.
    void branchCondition_data()
    {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("seenFilter");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("branchFilter");
        for (DbKind kind : {DbKind::File, DbKind::Server}) {
            const QString e = QLatin1Char(' ') + TestDb::engineName(kind);
            // clang-format off
            QTest::newRow(qPrintable("branch user" + e)) << kind << "TFSubeli" << "01" << " SKODU='01' " << 1 << " SKODU='01' ";
            // A user without a branch gets a condition that is true for every row, so both users
            // stay in the list.
            QTest::newRow(qPrintable("no branch" + e)) << kind << "TFSubeli" << "" << " 1=1 " << 2 << " 1=1 ";
            // The window is not of the branch family, so its list gets no condition, yet
            // UserBranchFilter is still rebuilt from the user's branch.
            QTest::newRow(qPrintable("not a branch list" + e)) << kind << "TFListe" << "01" << "" << 2 << " SKODU='01' ";
            // clang-format on
        }
    }
    void branchCondition()
    {
        QFETCH(DbKind, kind);
        QFETCH(QString, formClass);
        QFETCH(QString, branch);
        Fixture f(kind);
        f.sdm.UserBranchCode = branch;
        // A leftover text that differs from what the opening builds. If it were kept, the seen
        // filter or the final comparison would show it.
        f.sdm.UserBranchFilter = u" (SKODU='01' OR SKODU IS NULL OR SKODU='') "_s;
        Script script(f.co, {windowReply(Forms::FormNameOf(formClass), u"BtnKapat"_s)});

        QCOMPARE(f.sdm.OpenForm(formClass, 0, true), 0);

        VERIFY_CLEAN(script);
        QTEST(seen.filter, "seenFilter");
        QTEST(seen.rows, "rows");
        QTEST(f.sdm.UserBranchFilter, "branchFilter");
        // The condition must not stay on the list, which lives longer than the window.
        QCOMPARE(f.list.eFilter, QString());
    }

    // Rights by level when the group has no USERD row for the window, by the row when it has.
    void rights_data()
    {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("security");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("row"); // LISTE, YENILE, SEC; empty: no row
        QTest::addColumn<bool>("opens");
        const QStringList none;
        for (DbKind kind : {DbKind::File, DbKind::Server}) {
            const QString e = QLatin1Char(' ') + TestDb::engineName(kind);
            // Without a row the level decides: level 1 may open the list, level 0 in the next row
            // may not.
            QTest::newRow(qPrintable("list by level" + e))
                << kind << "TFListe" << 0 << true << 1 << none << true;
            QTest::newRow(qPrintable("level 0 refused" + e))
                << kind << "TFListe" << 0 << true << 0 << none << false;
            QTest::newRow(qPrintable("security off" + e))
                << kind << "TFListe" << 0 << false << 0 << QStringList{"0", "0", "0"} << true;
            // A row takes precedence over the level: with LISTE 0 even level 7 is refused.
            QTest::newRow(qPrintable("row refuses level 7" + e))
                << kind << "TFListe" << 0 << true << 7 << QStringList{"0", "1", "1"} << false;
            // Editing asks for other rights than listing. SEC is -1 here, which counts as granted
            // like any 1, and the row opens the window although the level is 0.
            QTest::newRow(qPrintable("edit by the select right" + e))
                << kind << "TFListe" << 1 << true << 0 << QStringList{"0", "0", "-1"} << true;
            QTest::newRow(qPrintable("edit refused" + e))
                << kind << "TFListe" << 1 << true << 7 << QStringList{"1", "0", "0"} << false;
            // A window outside the base form families goes by YENILE; the next row shows that
            // LISTE and SEC do not help it.
            QTest::newRow(qPrintable("other window by the update right" + e))
                << kind << "TFDiger" << 0 << true << 0 << QStringList{"0", "1", "0"} << true;
            QTest::newRow(qPrintable("other window refused" + e))
                << kind << "TFDiger" << 0 << true << 7 << QStringList{"1", "0", "1"} << false;
        }
    }
    void rights()
    {
        QFETCH(DbKind, kind);
        QFETCH(QString, formClass);
        QFETCH(int, mode);
        QFETCH(bool, security);
        QFETCH(int, level);
        QFETCH(QStringList, row);
        QFETCH(bool, opens);
        Fixture f(kind);
        f.sdm.SecurityOn = security;
        f.sdm.UserLevel = level;
        // Has to match the title the window class sets, because both the USERD row and the refusal
        // text are compared by it.
        const QString caption = formClass == "TFDiger"_L1 ? u"Diğer Pencere"_s : u"Test Listesi"_s;
        if (!row.isEmpty())
            f.addRight(caption, row.at(0), row.at(1), row.at(2));
        const QString name = Forms::FormNameOf(formClass);
        // The script itself tests the outcome: a box where a window was expected, or the reverse,
        // does not fit the single reply and fails VERIFY_CLEAN.
        Script script(f.co, {opens ? windowReply(name, u"BtnKapat"_s) : uR"({"box":"ok"})"_s});
        // A refused window never reaches showEvent, so the record of the previous row has to be
        // cleared by hand.
        seen = Seen();

        TFSDM::FormPointer instance;
        // The filter finds a record, so the edit rows do not bring up the notice about a missing
        // record, for which the script has no reply.
        f.sdm.OpenForm(formClass, instance, mode, true, u"KODU='A1'"_s);

        VERIFY_CLEAN(script);
        QCOMPARE(seen.shown, opens);
        QVERIFY(instance.isNull());
        QCOMPARE(Forms::FindForm(name), nullptr);
        if (!opens) {
            QCOMPARE(script.boxTexts(), QStringList{"GRP Kodlu Grup veya Kullanıcının " + caption +
                                                    " Formunu Açma Yetkisi Yok"});
            QVERIFY(!f.list.Active()); // nothing was prepared for a refused window
        }
    }

    // The refusal texts of the three openers, and the setting that replaces them.
    void refusalText_data()
    {
        // The opener number is used in refusalText: 0 is OpenForm, 1 ShowModalForm, 2
        // PickFromForm. The first writes its text with Turkish letters, the other two with plain
        // ones, and each is compared exactly.
        QTest::addColumn<int>("opener");
        QTest::addColumn<QString>("noRights");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("open form") << 0 << "" << "GRP Kodlu Grup veya Kullanıcının Test Listesi Formunu Açma Yetkisi Yok";
        QTest::newRow("modal form") << 1 << "" << "GRP Kodlu Grup veya Kullanicinin Test Listesi Formunu Acma Yetkisi Yok";
        QTest::newRow("picker") << 2 << "" << "GRP Kodlu Grup veya Kullanicinin Test Listesi Formunu Acma Yetkisi Yok";
        // clang-format on
        for (int opener : {0, 1, 2}) {
            // clang-format off
            QTest::newRow(qPrintable(u"own message %1"_s.arg(opener))) << opener << "Bu pencere için yetkiniz yok." << "Bu pencere için yetkiniz yok.";
            // clang-format on
        }
    }
    void refusalText()
    {
        QFETCH(int, opener);
        QFETCH(QString, noRights);
        Fixture f(DbKind::File);
        f.sdm.SecurityOn = true;
        f.sdm.UserLevel = 0;
        f.sdm.NoRightsMessage = noRights;
        Script script(f.co, {uR"({"box":"ok"})"_s});
        const QString cls = u"TFListe"_s;
        // The window is made even when it is refused, so the count has to rise by exactly one, and
        // the window must be gone afterwards.
        const int made = windowsMade;

        const int result = opener == 0   ? f.sdm.OpenForm(cls, 0, true)
                           : opener == 1 ? f.sdm.ShowModalForm(cls, 0)
                                         : f.sdm.PickFromForm(cls);

        VERIFY_CLEAN(script);
        QCOMPARE(result, 0);
        // The first box text is compared with the row's column; no box at all gives an empty text
        // and fails.
        QTEST(script.boxTexts().value(0), "text");
        QCOMPARE(script.trace(u"box"_s).value(0).value("kind"_L1).toString(), u"info"_s);
        QCOMPARE(windowsMade, made + 1);
        QCOMPARE(Forms::FindForm(u"FListe"_s), nullptr);
    }

    // The modal opener: the user window's level check, the rights by family, the start page.
    void showModalForm_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<bool>("security");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("outcome"); // shown, refused, raised
        QTest::addColumn<int>("startMode");
        // The user window needs level 5 even with security off. Too low a level raises a DbError
        // instead of showing a refusal box.
        QTest::newRow("user window, level 4")
            << "TFUser" << false << 4 << 0 << "raised" << kUntouched;
        QTest::newRow("user window, level 5") << "TFUser" << false << 5 << 0 << "shown" << 0;
        QTest::newRow("dao page 2") << "TFDao" << false << 0 << 2 << "shown" << 2;
        // The page still turns to the mode here; it is the start mode that stays untouched for
        // this family.
        QTest::newRow("list form keeps its start mode")
            << "TFListe" << false << 0 << 2 << "shown" << kUntouched;
        QTest::newRow("simple dialog checked")
            << "TFBasit" << true << 0 << 0 << "refused" << kUntouched;
        QTest::newRow("dao checked") << "TFDao" << true << 0 << 1 << "refused" << kUntouched;
        QTest::newRow("ado checked") << "TFListe" << true << 0 << 0 << "refused" << kUntouched;
        QTest::newRow("omk checked") << "TFSubeli" << true << 0 << 0 << "refused" << kUntouched;
        // Level 0 with security on would be refused if this family were checked, so the showing
        // proves that it is not.
        QTest::newRow("dev not checked") << "TFDev" << true << 0 << 2 << "shown" << kUntouched;
        QTest::newRow("other not checked") << "TFDiger" << true << 0 << 0 << "shown" << kUntouched;
    }
    void showModalForm()
    {
        QFETCH(QString, formClass);
        QFETCH(bool, security);
        QFETCH(int, level);
        QFETCH(int, mode);
        QFETCH(QString, outcome);
        Fixture f(DbKind::File);
        f.sdm.SecurityOn = security;
        f.sdm.UserLevel = level;
        const QString name = Forms::FormNameOf(formClass);
        // Stays empty for the "raised" rows, so that any box or window there counts as a failure.
        QStringList replies;
        if (outcome == "shown"_L1)
            replies << windowReply(name, u"BtnTamam"_s);
        else if (outcome == "refused"_L1)
            replies << uR"({"box":"ok","expect":"Formunu Acma Yetkisi Yok"})"_s;
        Script script(f.co, replies);
        seen = Seen();

        QString raised;
        // A value no opener is expected to return, so a result left unset by an exception cannot
        // pass for 0 or 1.
        int result = -1;
        TFSDM::FormPointer instance;
        try {
            result = f.sdm.ShowModalForm(formClass, instance, mode);
        } catch (const DbError &e) {
            raised = e.userText();
        }

        VERIFY_CLEAN(script);
        QVERIFY(instance.isNull());
        QCOMPARE(Forms::FindForm(name), nullptr);
        if (outcome == "raised"_L1) {
            QCOMPARE(raised, u"Yetki Seviyeniz 4 ten büyük olmalıdır"_s);
            QVERIFY(!seen.shown);
            return;
        }
        QCOMPARE(raised, QString());
        QCOMPARE(seen.shown, outcome == "shown"_L1);
        QCOMPARE(result, seen.shown ? 1 : 0);
        if (seen.shown) {
            QTEST(seen.startMode, "startMode");
            // PlainForm has no page control, so its page stays -1 and is left out. The other
            // windows start on page 1, and modes 0 and 2 show that the opener turned it.
            if (formClass != "TFDiger"_L1)
                QCOMPARE(seen.page, mode);
        }
    }

    // The openers of the older build of the base forms beside the main program's: a TFStdDev
    // window opens as any other window (by the update right, its start mode not set), no
    // branch condition joins a list, every page control turns to the start mode's page, and
    // the modal opener does not check the small dialogs.
    void olderBuildOpeners_data()
    {
        // Main and older rows mostly come in pairs with the same request, so the differing columns
        // show what the setting changes. Page -1 goes with a window that is refused.
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("security");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QString>("filter");
        // clang-format off
        QTest::newRow("main: dev list by the list right") << false << false << "TFDev" << 0 << true << true << 1 << 0 << "";
        QTest::newRow("older: dev window by the update right") << true << false << "TFDev" << 0 << true << false << -1 << kUntouched << "";
        QTest::newRow("main: dev page kept") << false << false << "TFDev" << -2 << false << true << 1 << 2 << "";
        // The sign of the mode is dropped for the page: -2 turns to page 2.
        QTest::newRow("older: dev page turned") << true << false << "TFDev" << -2 << false << true << 2 << kUntouched << "";
        QTest::newRow("main: dao page kept") << false << false << "TFDao" << 2 << false << true << 1 << kUntouched << "";
        // Mode 2 turns the page here, while the main program's OpenForm leaves it on page 1,
        // although its ShowModalForm would turn it.
        QTest::newRow("older: dao page turned") << true << false << "TFDao" << 2 << false << true << 2 << kUntouched << "";
        QTest::newRow("main: branch list filtered") << false << false << "TFSubeli" << 0 << false << true << 1 << 0 << " SKODU='01' ";
        // Mode 0 turns the window to its first page, where the main program leaves it on the
        // second.
        QTest::newRow("older: branch list not filtered") << true << false << "TFSubeli" << 0 << false << true << 0 << 0 << "";
        QTest::newRow("main: modal dialog checked") << false << true << "TFBasit" << 1 << true << false << -1 << kUntouched << "";
        QTest::newRow("older: modal dialog not checked") << true << true << "TFBasit" << 1 << true << true << 1 << kUntouched << "";
        QTest::newRow("older: modal dao checked") << true << true << "TFDao" << 1 << true << false << -1 << kUntouched << "";
        // clang-format on
    }
    void olderBuildOpeners()
    {
        QFETCH(bool, older);
        QFETCH(bool, modal);
        QFETCH(QString, formClass);
        QFETCH(int, mode);
        QFETCH(bool, security);
        QFETCH(bool, shown);
        // Works on a copy of the current profile, so just this one setting differs from it. The
        // guard is declared before the fixture, so the data module is made, used and destroyed
        // while the changed profile is in force.
        ProgramProfile changed = ProgramProfile::current();
        changed.opensFormsAsOlderBuild = older;
        const UsingProfile profile(changed);
        Fixture f(DbKind::File);
        f.sdm.SecurityOn = security;
        f.sdm.UserBranchCode = u"01"_s;
        // The group may list every window and update none.
        for (const char *caption : {"Dev Listesi", "Basit Pencere", "Dao Penceresi"})
            f.addRight(QLatin1String(caption), u"1"_s, u"0"_s, u"0"_s);
        const QString name = Forms::FormNameOf(formClass);
        Script script(f.co, {shown ? windowReply(name, u"BtnKapat"_s) : uR"({"box":"ok"})"_s});
        seen = Seen();

        if (modal)
            f.sdm.ShowModalForm(formClass, mode);
        else
            f.sdm.OpenForm(formClass, mode, true);

        VERIFY_CLEAN(script);
        QCOMPARE(seen.shown, shown);
        // Nothing was recorded for a refused window, so there is no page, start mode or filter to
        // compare.
        if (!shown)
            return;
        QTEST(seen.page, "page");
        QTEST(seen.startMode, "startMode");
        QTEST(seen.filter, "filter");
    }

    // Pickers: 99 and the picked record's first field, the condition on the list while picking.
    void pickers_data()
    {
        // The routine column picks the call: "form" is PickFromForm, "ado" PickFromAdoForm, and
        // "dao" PickFromDaoForm. The last two take no filter.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("seenFilter");
        QTest::addColumn<int>("startMode");
        // clang-format off
        QTest::newRow("picked") << "form" << "KODU='B2'" << "BtnSec" << 99 << "B2" << "KODU='B2'" << 0;
        // An empty condition is put on the list as 1=1, which matches every row, so the pick takes
        // the first record, A1.
        QTest::newRow("no filter") << "form" << "" << "BtnSec" << 99 << "A1" << " 1=1 " << 0;
        QTest::newRow("closed without a pick") << "form" << "KODU='B2'" << "BtnKapat" << 0 << "" << "KODU='B2'" << 0;
        // Result 1 closes the window but is not a pick: callers have to look for 99, and
        // PickedValue stays empty.
        QTest::newRow("closed with OK") << "form" << "" << "BtnTamam" << 1 << "" << " 1=1 " << 0;
        QTest::newRow("ado picker, no rights check") << "ado" << "" << "BtnSec" << 99 << "A1" << "" << kUntouched;
        QTest::newRow("dao picker") << "dao" << "" << "BtnKapat" << 0 << "" << "" << kUntouched;
        // clang-format on
    }
    void pickers()
    {
        QFETCH(QString, routine);
        QFETCH(QString, filter);
        QFETCH(QString, press);
        Fixture f(DbKind::File);
        // The pickers without a check open for anyone; PickFromForm asks the list right.
        f.sdm.SecurityOn = true;
        // Level 0 with security on would be refused by a rights check, so a window that opens for
        // "ado" and "dao" shows that there was none.
        f.sdm.UserLevel = routine == "form"_L1 ? 1 : 0;
        f.sdm.PickedValue = u"eski"_s;
        Script script(f.co, {windowReply(u"FListe"_s, press)});

        const QString cls = u"TFListe"_s;
        const int result = routine == "form"_L1  ? f.sdm.PickFromForm(cls, filter)
                           : routine == "ado"_L1 ? f.sdm.PickFromAdoForm(cls)
                                                 : f.sdm.PickFromDaoForm(cls);

        VERIFY_CLEAN(script);
        QTEST(result, "result");
        QTEST(f.sdm.PickedValue, "picked");
        QVERIFY(seen.selectMode);
        // The window starts on its second page, so 0 means that the picker turned it to the list
        // page.
        QCOMPARE(seen.page, 0);
        QTEST(seen.startMode, "startMode");
        QTEST(seen.filter, "seenFilter");
        QCOMPARE(f.list.eFilter, QString());
        QCOMPARE(Forms::FindForm(u"FListe"_s), nullptr);
    }

    // Tab mode: modeless windows with a tab each; an open window is brought back without a
    // second rights check; a refused one is not kept; a modal request takes the open window.
    void tabMode()
    {
        Fixture f(DbKind::File);
        f.sdm.FormsInTabs = true;
        f.sdm.SecurityOn = true;
        f.sdm.UserLevel = 1;
        std::unique_ptr<Script> script;
        // One script at a time: the old one is gone before the next is installed.
        const auto rescript = [&](const QStringList &lines) {
            // The old script's destructor reinstalls the company's prompt service. Were it to run
            // after the new script was made, the new one would no longer be installed.
            script.reset();
            script = std::make_unique<Script>(f.co, lines);
        };
        rescript({});
        const int made = windowsMade;

        TFSDM::FormPointer first;
        // A modeless opening returns at once with 0 and leaves the window open, so the empty
        // script is enough.
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, first, 2, false), 0);
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());
        QCOMPARE(first->windowType(), Qt::Window);
        QCOMPARE(seen.startMode, 2);
        QVERIFY(standInTabs().stripMade());
        QCOMPARE(standInTabs().tabNames(), QStringList{"FListe"});
        QCOMPARE(standInTabs().tabCaption(u"FListe"_s), u"Test Listesi"_s);
        QCOMPARE(standInTabs().activeTab(), u"FListe"_s);

        // Asked again by a user who would now be refused: the same window, no rights box.
        standInTabs().clearActiveTab();
        // Level 0 would be refused by a new check, so the missing box shows that a window already
        // open skips it.
        f.sdm.UserLevel = 0;
        TFSDM::FormPointer again;
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, again, 0, false), 0);
        QCOMPARE(again.data(), first.data());
        QCOMPARE(windowsMade, made + 1);
        QCOMPARE(standInTabs().activeTab(), u"FListe"_s);
        QCOMPARE(standInTabs().tabNames().size(), 1);

        // A refused window is neither kept nor given a tab.
        rescript({R"({"box":"ok"})"});
        TFSDM::FormPointer refused;
        f.sdm.OpenForm(u"TFDev"_s, refused, 0, false);
        VERIFY_CLEAN(*script);
        QVERIFY(refused.isNull());
        QCOMPARE(Forms::FindForm(u"FDev"_s), nullptr);
        QCOMPARE(standInTabs().tabNames(), QStringList{"FListe"});

        // The user closes the window; its tab goes when it is selected.
        rescript({windowReply("FListe", "BtnKapat")});
        // The window is modeless, so the reply is played and the window deleted only as the event
        // loop runs. The macro keeps it running until the pointer turns null or the time is up.
        QTRY_VERIFY(first.isNull());
        VERIFY_CLEAN(*script);
        // The opening belongs to an earlier script's trace, so the closing stands alone here.
        QCOMPARE(script->windows(), QStringList{"close FListe 0"});
        // Closing the window leaves its tab behind. Selecting that tab finds no window and removes
        // it.
        f.sdm.ActivateFormTab(u"FListe"_s);
        QCOMPARE(standInTabs().tabNames(), QStringList());

        // A modal request takes over a window left open modeless, and frees it after.
        f.sdm.UserLevel = 1;
        // One reply for two openings: the modeless one returns without using it, and the modal one
        // takes it.
        rescript({windowReply("FListe", "BtnTamam")});
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, 0, false), 0);
        const int before = windowsMade;
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, 0, true), 1);
        // No new window was made, so the modal showing used the one already open. The trace below
        // shows it closed with 0 first and then opened again modally.
        QCOMPARE(windowsMade, before);
        QCOMPARE(Forms::FindForm(u"FListe"_s), nullptr);
        VERIFY_CLEAN(*script);
        QCOMPARE(script->windows(), (QStringList{"open FListe modeless 0", "close FListe 0",
                                                 "open FListe modal 0", "close FListe 1"}));

        // Without tab mode, a window asked for without the modal flag is shown modally.
        f.sdm.FormsInTabs = false;
        rescript({windowReply("FListe", "BtnTamam")});
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, 0, false), 1);
        VERIFY_CLEAN(*script);
        QCOMPARE(script->windows(), (QStringList{"open FListe modal 0", "close FListe 1"}));
    }

    // The user's choice of a tab brings its window back, restored when minimized.
    void activateTab()
    {
        Fixture f(DbKind::File);
        f.sdm.FormsInTabs = true;
        Script script(f.co, {});
        TFSDM::FormPointer window;
        f.sdm.OpenForm(u"TFDiger"_s, window, 0, false);
        QVERIFY(window);
        window->showMinimized();
        // A platform may report the minimized state some time after the request, so the test waits
        // for it instead of reading it once.
        QTRY_VERIFY(window->isMinimized());
        f.sdm.ActivateFormTab(u"FDiger"_s);
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
        QCOMPARE(standInTabs().tabNames(), QStringList{"FDiger"});
        VERIFY_CLEAN(script);
    }

    // Ticked codes from a check list: a code is the text up to and including its first blank.
    void pickCodesFromList_data()
    {
        // The current and result texts hold codes that are each followed by a comma. The blank
        // belongs to the code: "01 MERKEZ" gives "01 ", so both ticked rows make "01 ,02 ,". GENEL
        // has no blank and is taken whole.
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QString>("result");
        for (DbKind kind : {DbKind::File, DbKind::Server}) {
            const QString e = QLatin1Char(' ') + TestDb::engineName(kind);
            // clang-format off
            QTest::newRow(qPrintable("both ticked" + e)) << kind << "WHERE METIN LIKE '0%'" << "" << QStringList{"BtnHepsi", "BtnAktar"} << QList<bool>{false, false} << "01 ,02 ,";
            // The current text "02 ,GENEL," ticks the second and third items before the window is
            // shown, and confirming gives the same text back.
            QTest::newRow(qPrintable("ticks from the current list" + e)) << kind << "" << "02 ,GENEL," << QStringList{"BtnAktar"} << QList<bool>{false, true, true} << "02 ,GENEL,";
            // Closing without confirming returns the current text, whatever the ticks are.
            QTest::newRow(qPrintable("closed" + e))
                << kind << ""
                << "01 ," << QStringList{"BtnKapat"} << QList<bool>{true, false, false} << "01 ,";
            // clang-format on
        }
    }
    void pickCodesFromList()
    {
        QFETCH(DbKind, kind);
        QFETCH(QString, where);
        QFETCH(QString, current);
        QFETCH(QStringList, presses);
        Fixture f(kind);
        f.sdm.DB.exec(u"CREATE TABLE LCTEST (METIN VARCHAR(30))"_s);
        f.sdm.DB.exec(u"INSERT INTO LCTEST (METIN) VALUES ('01 MERKEZ'),('02 SUBE'),('GENEL')"_s);
        // One reply per press, each addressed to the same window, because BtnHepsi leaves it open.
        QStringList replies;
        for (const QString &press : presses)
            replies << windowReply(u"FLCSecim"_s, press);
        Script script(f.co, replies);

        // A value the routine must overwrite, also when the list is closed. Otherwise an output
        // that was never written could go unnoticed.
        QString result = u"unset"_s;
        // The order is fixed so that the ticks can be compared by position. An empty condition
        // just leaves an extra blank in the statement.
        f.sdm.PickCodesFromList("SELECT METIN FROM LCTEST " + where + " ORDER BY METIN", current,
                                result);

        VERIFY_CLEAN(script);
        QTEST(ticksAtShowing, "ticks");
        QTEST(result, "result");
        QCOMPARE(Forms::FindForm(u"FLCSecim"_s), nullptr);
    }

    void fillComboFromSql_data() { TestDb::addEngineRows(); }
    void fillComboFromSql()
    {
        QFETCH(DbKind, kind);
        Fixture f(kind);
        QComboBox combo;
        // An item from before, which the fill has to replace: two users must give a count of 2,
        // not 3.
        combo.addItem(u"eski"_s);
        // The single reply is meant for the failing statement. A box at the first fill would use
        // it up and leave the second without one.
        Script script(f.co, {R"({"box":"ok"})"});

        f.sdm.FillComboFromSql(u"SELECT ADI FROM [USER] ORDER BY KODU"_s, &combo);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), u"Ali"_s);
        QCOMPARE(combo.itemText(1), u"Veli"_s);

        // A failing statement is shown and leaves the items as they were.
        f.sdm.FillComboFromSql(u"SELECT ADI FROM YOKTABLO"_s, &combo);
        VERIFY_CLEAN(script);
        QCOMPARE(script.trace(u"box"_s).value(0).value("kind"_L1).toString(), u"info"_s);
        QCOMPARE(combo.count(), 2);
        // The shared query must be closed after a failure too, so that the next fill starts from a
        // closed one.
        QVERIFY(!f.sdm.qCombo.Active());
    }

    // The generic grid over a table name or a SELECT.
    void genericGrid_data()
    {
        // A table name goes into eTableName, a SELECT into CommandText, and the other one stays
        // empty. The window is named F plus the table, which for a SELECT is the one after FROM.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("commandText");
        QTest::addColumn<int>("rows");
        // clang-format off
        QTest::newRow("table") << "USER"
                               << "FUSER"
                               << "USER"
                               << "" << 1;
        // The fixture puts nothing into USERD, hence 0 rows.
        QTest::newRow("select") << "SELECT KODU,FORM FROM USERD WHERE 1=1" << "FUSERD" << "" << "SELECT KODU,FORM FROM USERD WHERE 1=1" << 0;
        // clang-format on
    }
    void genericGrid()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        Fixture f(DbKind::File);
        // The filter leaves Veli's row, the one row expected for the table source. The SELECT runs
        // without a filter.
        const QString filter = source == "USER"_L1 ? u"SKODU='02'"_s : QString();
        Script script(f.co, {windowReply(name, u"BtnTamam"_s)});

        QCOMPARE(f.sdm.ShowGenericGrid(source, filter), 1);

        VERIFY_CLEAN(script);
        // The source has to be set while the window is being made and empty again once the call is
        // over, so it does not reach the next window.
        QCOMPARE(sourceAtCreation, source);
        QCOMPARE(f.sdm.GenericGridSource, QString());
        QCOMPARE(seen.name, name);
        // The caption repeats the source as given, so for a SELECT it contains the whole
        // statement.
        QCOMPARE(seen.caption, source + u" Listesi"_s);
        QCOMPARE(seen.startMode, 0);
        QCOMPARE(seen.page, 0);
        QCOMPARE(seen.filter, filter);
        QTEST(seen.tableName, "tableName");
        QTEST(seen.commandText, "commandText");
        QTEST(seen.rows, "rows");
    }

    // The generic picking list, with a function item of its .tnm file.
    void genericList_data() { TestDb::addEngineRows(); }
    void genericList()
    {
        QFETCH(DbKind, kind);
        Fixture f(kind);
        // The file carries the window's name, FUSER, and is saved before the window opens, because
        // its functions have to be there when the list is shown. The entry's key is the item text
        // that the script presses.
        IniFile tnm(f.co.path(u"Tnm/FUSER.tnm"_s));
        tnm.setValue(u"Fonksiyonlar"_s, u"Aliyi Sil"_s, u"DELETE FROM [USER] WHERE KODU='A1'"_s);
        QVERIFY(tnm.save());
        // A stored statement that changes data runs after the system password (none is set).
        Script script(f.co, {windowReply("FUSER", "Aliyi Sil"), uR"({"input":""})"_s,
                             windowReply("FUSER", "BtnSec")});

        QCOMPARE(f.sdm.ShowGenericList(u"USER"_s), 99);

        VERIFY_CLEAN(script);
        QCOMPARE(seen.caption, u"USER Listesi"_s);
        QVERIFY(seen.selectMode);
        // Counted at showing time, before the function deleted A1, so both users are still there.
        QCOMPARE(seen.rows, 2);
        // The function ran and the list was opened again before the pick.
        QCOMPARE(f.sdm.PickedValue, u"B2"_s);
        // Reads the table itself, so it proves the deletion apart from what the window showed.
        QCOMPARE(f.sdm.LookupValue(u"SELECT COUNT(*) FROM [USER]"_s), u"1"_s);
    }

    // Users.Cfg collects the captions of the windows that are not list forms.
    void formNames_data()
    {
        // The files are compared byte by byte, line ends included. A new file gets plain line
        // feeds, while a line added to a file with CR LF ends in CR LF as well.
        QTest::addColumn<bool>("record");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << true << QByteArray() << QByteArray("Diğer Pencere\n");
        QTest::newRow("lines kept")
            << true << QByteArray("Eski\r\n") << QByteArray("Eski\r\nDiğer Pencere\r\n");
        QTest::newRow("already there")
            << true << QByteArray("Diğer Pencere\r\n") << QByteArray("Diğer Pencere\r\n");
        // Letter case is ignored when looking for the caption, so no second line is added and the
        // old spelling stays.
        QTest::newRow("already there in other letters")
            << true << QByteArray("diğer pencere\n") << QByteArray("diğer pencere\n");
        QTest::newRow("not recorded") << false << QByteArray() << QByteArray();
    }
    void formNames()
    {
        QFETCH(bool, record);
        QFETCH(QByteArray, before);
        Fixture f(DbKind::File);
        f.sdm.RecordFormNames = record;
        const QString path = f.co.path(u"Users.Cfg"_s);
        if (!before.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // TFDiger opens twice to show that its caption is added once, and TFListe in between to
        // show that a list form adds none.
        Script script(f.co, {windowReply("FDiger", "BtnKapat"), windowReply("FListe", "BtnKapat"),
                             windowReply("FDiger", "BtnKapat")});
        f.sdm.OpenForm(u"TFDiger"_s, 0, true);
        f.sdm.OpenForm(u"TFListe"_s, 0, true);
        f.sdm.OpenForm(u"TFDiger"_s, 0, true);
        VERIFY_CLEAN(script);

        QFile file(path);
        // A missing file reads as empty, which is what the "not recorded" row expects.
        const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QTEST(after, "after");
    }

    // The users and rights editors below level 5, on every way in: refused before they show.
    void editorLevelOnEveryWayIn_data()
    {
        // The way column is an index into the names below and also the case number of the switch
        // in the test, so both have to stay in the same order. Two windows, five ways and two
        // levels make 20 rows.
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("level");
        const char *ways[] = {"modal OpenForm", "tab OpenForm", "ShowModalForm", "PickFromForm",
                              "PickFromDaoForm"};
        for (const char *cls : {"TFUser", "TFYetkiT"})
            for (int way = 0; way < 5; ++way)
                for (int level : {4, 5})
                    QTest::newRow(qPrintable(
                        u"%1 %2 level %3"_s.arg(QLatin1String(cls), QLatin1String(ways[way]))
                            .arg(level)))
                        << QString::fromLatin1(cls) << way << level;
    }
    void editorLevelOnEveryWayIn()
    {
        QFETCH(QString, formClass);
        QFETCH(int, way);
        QFETCH(int, level);
        Fixture f(DbKind::File);
        f.sdm.UserLevel = level;
        // OpenForm keeps a window modeless when tab mode is on, so way 1 needs it and the other
        // ways run without it.
        f.sdm.FormsInTabs = way == 1;
        const QString name = Forms::FormNameOf(formClass);
        // Below level 5 there is no reply at all, so a window or box that appears there is a
        // script failure.
        Script script(f.co,
                      level >= 5 ? QStringList{windowReply(name, u"BtnKapat"_s)} : QStringList());
        const int made = windowsMade;
        QString raised;
        try {
            switch (way) {
            case 0: f.sdm.OpenForm(formClass, 0, true); break;
            case 1: f.sdm.OpenForm(formClass, 0, false); break;
            case 2: f.sdm.ShowModalForm(formClass, 0); break;
            case 3: f.sdm.PickFromForm(formClass); break;
            default: f.sdm.PickFromDaoForm(formClass); break;
            }
        } catch (const DbError &e) {
            raised = e.userText();
        }
        // In the tab way the call returns with the window still open, so the event loop has to
        // turn for the reply to be played. It also gives a window that shows late the chance to
        // appear in the trace.
        QCoreApplication::processEvents();
        VERIFY_CLEAN(script);
        QCOMPARE(raised, level >= 5 ? QString() : u"Yetki Seviyeniz 4 ten büyük olmalıdır"_s);
        // The trace must be empty exactly when the level is too low.
        QCOMPARE(script.windows().isEmpty(), level < 5);
        if (level < 5)
            QVERIFY(windowsMade <= made + 1); // made at most, never shown
    }

    // After a request to end the program no window is made or shown.
    void programEnding()
    {
        Fixture f(DbKind::File);
        Script script(f.co, {});
        // A program-wide flag; cleanup() sets it back even when a check below fails and leaves the
        // test early.
        Forms::ProgramEnding = true;
        const int made = windowsMade;
        QCOMPARE(f.sdm.OpenForm(u"TFListe"_s, 0, true), 0);
        QCOMPARE(f.sdm.ShowModalForm(u"TFDiger"_s), 0);
        QCOMPARE(f.sdm.PickFromForm(u"TFListe"_s), 0);
        // Compared before the next line makes a window of its own, which raises the counter.
        QCOMPARE(windowsMade, made);
        PlainForm own;
        // The test made this window itself, so here it is the showing that has to be refused, with
        // result 0.
        QCOMPARE(Forms::ExecForm(&own), 0);
        QVERIFY(!own.isVisible());
        VERIFY_CLEAN(script);
        QCOMPARE(script.windows(), QStringList());
    }

    // The Qt prompt service is made, forwards status texts and converts old file filters.
    void qtPromptService_data()
    {
        // The old form is pairs of description and masks separated by bars, with semicolons
        // between masks. "Metin|*.txt;*.csv" becomes "Metin (*.txt *.csv)", pairs are joined by
        // two semicolons, and *.* becomes *, which also matches names without a dot.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // clang-format off
        QTest::newRow("old form") << "Metin|*.txt;*.csv|Hepsi|*.*" << "Metin (*.txt *.csv);;Hepsi (*)";
        // A filter without bars is already in Qt's form and is passed through unchanged.
        QTest::newRow("qt form") << "Excel (*.xlsx)" << "Excel (*.xlsx)";
        QTest::newRow("none") << "" << "";
        // clang-format on
    }
    void qtPromptService()
    {
        QFETCH(QString, filter);
        QtPromptService service;
        QList<QPair<int, QString>> written;
        // Must be dropped without harm. The list compared below holds one entry, so this text must
        // not be delivered later either.
        service.statusText(0, u"yazılmaz"_s); // no writer yet
        service.setStatusWriter([&](int panel, const QString &text) {
            written.append({panel, text});
        });
        PromptService::install(&service);
        // ShowStatusText takes the text first and the panel second, the writer the other way
        // round, so the pair below also checks that they are not swapped.
        TFSDM::ShowStatusText(u"Kullanıcı: A1"_s, 1);
        // The service is local to this test, so it is taken out of use before it is destroyed.
        // There is no fixture here whose service could be put back.
        PromptService::install(nullptr);
        QCOMPARE(written, (QList<QPair<int, QString>>{{1, u"Kullanıcı: A1"_s}}));
        QTEST(QtPromptService::qtFileFilter(filter), "qt");
        // Whether Qt's Turkish texts are installed depends on the machine, so the expected result
        // is worked out from the file instead of being fixed.
        const bool present =
            QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_tr.qm"_s);
        QCOMPARE(installQtTurkishTranslations(*QCoreApplication::instance()), present);
    }
};

// Makes a full QApplication, which the widgets of this test need.
QTEST_MAIN(TestOpenForm)
#include "tst_openform.moc"
