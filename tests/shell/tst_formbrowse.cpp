// Looking through records writes nothing, in every base form family on both engines: a record
// opened on the record page, moved on from and left by closing the window, nothing typed,
// keeps its row, its changer and the change log as they were; a record that was typed into is
// still saved on the same road.
#include <functional>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "db/Schema.h"
#include "forms/BaseForms.h"
#include "forms/TFStdDao.h"
#include "forms/TFStdDev.h"
#include "forms/TFStdOMK.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// The cards of the fixture: the last one has no branch (kept from before branches), which the
// card family refuses to post.
void fill(TSarvonaDB &db)
{
    db.exec(u"INSERT INTO TSTGEZ (CARIID,UNVANI,SKODU) VALUES (1,'Bir','01'),(2,'İki','01'),"
            "(3,'Üç','01'),(4,'Dört',NULL)"_s);
}

// What descendants do before a post: the changer is stamped.
void stampsTheChanger(TDDSet &list)
{
    list.eTableName = u"TSTGEZ"_s;
    list.eOrder = u"CARIID"_s;
    const TDDSet::Handler kept = list.BeforePost;
    list.BeforePost = [kept](TDDSet &d) {
        if (kept)
            kept(d);
        d.FieldByName(u"DEGISTIREN"_s).SetValue(u"DEGISTI"_s);
    };
}

void addNameEditor(QWidget *page)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(u"EUnvani"_s);
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, e);
}

class DevCards : public TFStdDev
{
public:
    TDDSet *list;
    DevCards() : TFStdDev(nullptr, u"FGezinti"_s)
    {
        list = new TDDSet(this, u"tKart"_s);
        stampsTheChanger(*list);
        SetListDataSet(list);
        addNameEditor(Panel3);
        FormCreate();
    }
};

template <class Base>
class AdoCards : public Base
{
public:
    AdoCards() : Base(nullptr, u"FGezinti"_s)
    {
        stampsTheChanger(*this->tDBG);
        addNameEditor(this->Panel3);
    }
};

// The list family without a list dataset of its own: the window gives it one.
class DaoCards : public TFStdDao
{
public:
    DaoCards() : TFStdDao(nullptr, u"FGezinti"_s)
    {
        auto *list = new TDDSet(this, u"tM"_s);
        stampsTheChanger(*list);
        SetListDataSet(list);
        addNameEditor(Panel3);
    }
};

struct Family
{
    std::function<QDialog *()> make;
    std::function<TDDSet *(QDialog *)> list;
    std::function<GridView *(QDialog *)> grid;
    // Moves the record page on to the next record, as the family offers it; null when the
    // family's record page has no such move.
    std::function<void(QDialog *)> next;
};

Family familyNamed(const QString &name)
{
    const auto adoList = [](QDialog *w) { return static_cast<TFStdAdo *>(w)->ListDataSet(); };
    const auto adoGrid = [](QDialog *w) { return static_cast<TFStdAdo *>(w)->DBG; };
    if (name == "TFStdDev"_L1)
        return {[] { return new DevCards; },
                [](QDialog *w) { return static_cast<DevCards *>(w)->ListDataSet(); },
                [](QDialog *w) { return static_cast<DevCards *>(w)->DBG; },
                [](QDialog *w) { UserInput::click(static_cast<DevCards *>(w)->SBSonrakiK); }};
    if (name == "TFStdAdo"_L1)
        return {[] { return new AdoCards<TFStdAdo>; }, adoList, adoGrid, {}};
    if (name == "TFStdOMK"_L1)
        return {[] { return new AdoCards<TFStdOMK>; }, adoList, adoGrid, {}};
    return {[] { return new DaoCards; }, adoList, adoGrid,
            [](QDialog *w) { UserInput::type(w, u"{PgDown}"_s); }};
}

QStringList stored(SqlConnection &db)
{
    return FormRoad::rows(db,
                          u"SELECT CARIID,UNVANI,SKODU,DEGISTIREN FROM TSTGEZ ORDER BY CARIID"_s);
}

} // namespace

class tst_FormBrowse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void browsingWritesNothing_data();
    void browsingWritesNothing();
};

void tst_FormBrowse::initTestCase()
{
    SchemaRegistry::instance().addTable(Table(u"TSTGEZ"_s)
                                            .integer(u"CARIID"_s)
                                            .notNull()
                                            .text(u"UNVANI"_s, 40)
                                            .text(u"SKODU"_s, 10)
                                            .text(u"DEGISTIREN"_s, 50)
                                            .key({u"CARIID"_s}));
    registerBaseForms();
}

void tst_FormBrowse::browsingWritesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("from"); // the list row opened first
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const char *family : {"TFStdDev", "TFStdAdo", "TFStdOMK", "TFStdDao"}) {
            const QString tag = TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(family);
            // From the first card on through two more; and the card without a branch, which
            // is the last: it is closed over unchanged.
            QTest::newRow(qPrintable(tag)) << k << QString::fromLatin1(family) << 0;
            QTest::newRow(qPrintable(tag + u" no branch"_s))
                << k << QString::fromLatin1(family) << 3;
        }
}

void tst_FormBrowse::browsingWritesNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, family);
    QFETCH(int, from);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"TEST"_s;
    sdm.DB.eUserCode = u"TEST"_s; // every post and delete is logged
    fill(sdm.DB);
    const QStringList before = stored(sdm.DB);
    const int logRows = sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt();
    const Family f = familyNamed(family);
    const FormRoad::WindowsFreed freed;

    // The window as the menu opens it; the list row clicked, opened with Alt+Y, moved on from
    // twice where the family can, and the window closed.
    QDialog *w = f.make();
    QVERIFY(UserInput::showActive(w));
    TDDSet *list = f.list(w);
    GridView *grid = f.grid(w);
    UserInput::clickCell(grid, grid->model()->index(from, grid->firstShownColumn()));
    UserInput::type(w, u"{Alt+Y}"_s);
    QVERIFY(list->IsEditing());
    QCOMPARE(list->RecNo(), from);
    if (f.next && from == 0) {
        f.next(w);
        f.next(w);
        QCOMPARE(list->RecNo(), 2);
    }
    w->close();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(stored(sdm.DB), before);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), logRows);

    // The same road with a name typed: the record is saved with its changer.
    if (from != 0)
        return;
    QDialog *again = f.make();
    QVERIFY(UserInput::showActive(again));
    list = f.list(again);
    grid = f.grid(again);
    UserInput::clickCell(grid, grid->model()->index(0, grid->firstShownColumn()));
    UserInput::type(again, u"{Alt+Y}"_s);
    QVERIFY(list->IsEditing());
    list->FieldByName(u"UNVANI"_s).SetValue(u"Bir Yeni"_s);
    if (f.next)
        f.next(again);
    again->close();
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(stored(sdm.DB).first(), u"1|Bir Yeni|01|DEGISTI"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), logRows + 1);
}

QTEST_MAIN(tst_FormBrowse)
#include "tst_formbrowse.moc"
