// The form kit over a real company database: a table of editors becomes bound, named and
// captioned controls that caption the list's columns too; a lookup column over a table shows
// names written since the list was last opened; a guarded action shows its refusal and goes
// no further.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

// One record with a currency code, and two currencies.
struct Fixture
{
    // Members are destroyed in reverse order, so the window takes its editors down first, then the
    // dataset goes, and the company with its database goes last. Moving co below the others would
    // leave editors and dataset alive after their connection.
    TestCompany co;
    TDDSet ds;
    QWidget window;
    // Given the window as parent, the layout is installed on it and owned by it, so the plain
    // pointer needs no delete.
    QGridLayout *grid = new QGridLayout(&window);

    explicit Fixture(DbKind kind) : co(kind)
    {
        TFSDM &sdm = co.createSdm();
        sdm.DB.exec(u"INSERT INTO TSTKIT (TSTKITID,ADI,DOVIZ) VALUES (1,'Birinci','USD')"_s);
        // Clearing the table first makes the two rows below its whole content, which lookupEditor
        // relies on when it counts two entries.
        sdm.DB.exec(u"DELETE FROM DOVIZ"_s); // the lira that the start-up adds
        sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Amerikan Doları')"_s);
        sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"_s);
        ds.setObjectName(u"tKit"_s);
        ds.eTableName = u"TSTKIT"_s;
        // The dataset is set up but left closed, so a test can still add a lookup column or a
        // BeforeOpen handler before it calls Open.
        ds.eOrder = u"TSTKITID"_s;
    }

    QLabel *label(const QString &name) { return window.findChild<QLabel *>(name); }
    // Gives null for a free cell, so a misplaced editor fails the comparison instead of crashing
    // the test.
    QWidget *at(int row, int column)
    {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }
};

// One instance per editor class gives plain functions of the same signature, which the case table
// in editorTable stores as pointers. A null widget or one of another class fails the cast and
// yields false; the dataset is compared by address, so an equal but different dataset does not
// pass.
template <class Editor>
bool boundTo(QWidget *w, const Fixture &f, const QString &field)
{
    auto *e = qobject_cast<Editor *>(w);
    return e && e->dataSet() == &f.ds && e->dataField() == field;
}

} // namespace

class tst_FormKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void editorTable();
    void lookupEditor_data() { TestDb::addEngineRows(); }
    void lookupEditor();
    void lookupColumnReadsItsTableAgain_data() { TestDb::addEngineRows(); }
    void lookupColumnReadsItsTableAgain();
    void guardedActionShowsItsRefusal();
};

void tst_FormKit::initTestCase()
{
    // Runs before the other tests, because Fixture inserts into TSTKIT as soon as its company is
    // created. TSTKITID is the sole column marked notNull; the fixture's record leaves the date,
    // amount, flag and memo unset.
    SchemaRegistry::instance().addTable(Table(u"TSTKIT"_s)
                                            .integer(u"TSTKITID"_s)
                                            .notNull()
                                            .text(u"ADI"_s, 30)
                                            .date(u"TARIH"_s)
                                            .money(u"TUTAR"_s)
                                            .boolean(u"AKTIF"_s)
                                            .memo(u"NOTU"_s)
                                            .text(u"DOVIZ"_s, 5)
                                            .key({u"TSTKITID"_s}));
}

void tst_FormKit::editorTable()
{
    Fixture f(DbKind::File);
    f.ds.Open();
    // Read before the editors are added. An empty QGridLayout already reports one row, so first is
    // 1: the five editors are expected in rows 1 to 5 and the later one in row 6.
    const int first = f.grid->rowCount();
    addEditors(&f.window, f.grid, &f.ds,
               {{"EAdi", "ADI", "Adı"},
                {"ETarih", "TARIH", "Tarih", EditorKind::Date},
                {"ETutar", "TUTAR", "Tutar", EditorKind::Number},
                {"CAktif", "AKTIF", "Aktif", EditorKind::Check},
                {"MNotu", "NOTU", "Notu", EditorKind::Memo, "LNotlar"}});

    // The expected results are written out rather than derived from the input table. A label is
    // named after its editor with the first letter replaced by L, so EAdi gives LAdi and CAktif
    // gives LAktif. MNotu would give LNotu, but its row names LNotlar explicitly, and that name
    // must win.
    const struct
    {
        const char *name, *field, *caption, *label;
        bool (*bound)(QWidget *, const Fixture &, const QString &);
    } cases[] = {{"EAdi", "ADI", "Adı", "LAdi", boundTo<TDBEdit>},
                 {"ETarih", "TARIH", "Tarih", "LTarih", boundTo<TDBDateEdit>},
                 {"ETutar", "TUTAR", "Tutar", "LTutar", boundTo<TDBCurrencyEdit>},
                 {"CAktif", "AKTIF", "Aktif", "LAktif", boundTo<TDBCheckBox>},
                 {"MNotu", "NOTU", "Notu", "LNotlar", boundTo<TDBMemo>}};
    int row = first;
    for (const auto &c : cases) {
        const QString name = QLatin1String(c.name);
        const QString field = QLatin1String(c.field);
        // Captions hold Turkish letters and need decoding as UTF-8; read as Latin-1, the last
        // letter of the first caption would become two wrong characters. The object and field
        // names are plain ASCII, so Latin-1 serves for them.
        const QString caption = QString::fromUtf8(c.caption);
        QWidget *editor = f.window.findChild<QWidget *>(name);
        // The pointer is tested before bound is called, and the failure message carries the
        // editor's name, since the loop alone would not tell which case failed.
        QVERIFY2(editor && c.bound(editor, f, field), c.name);
        // One row each, in the table's order, the editor beside its caption.
        QCOMPARE(f.at(row, 1), editor);
        QLabel *label = f.label(QLatin1String(c.label));
        QVERIFY2(label, c.label);
        QCOMPARE(f.at(row, 0), label);
        // A check box carries its caption itself; the list column is captioned alike.
        if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            QCOMPARE(check->text(), caption);
            // The label still exists and holds its cell in column 0, but stays empty so the
            // caption is not shown twice.
            QCOMPARE(label->text(), QString());
        } else {
            QCOMPARE(label->text(), caption);
        }
        QCOMPARE(f.ds.FieldLabels.value(field), caption);
        ++row;
    }
    // A second table goes below the first.
    addEditors(&f.window, f.grid, &f.ds, {{"EDoviz", "DOVIZ", "Döviz"}});
    // After the loop row is first + 5, the row just below the first table, so a second call must
    // continue from the grid's current end.
    QCOMPARE(f.at(row, 1), f.window.findChild<QWidget *>(u"EDoviz"_s));
    // The dataset has been open since before this editor was added, so the editor must show the
    // current record's value without waiting for another opening or a move between records.
    QCOMPARE(qobject_cast<TDBEdit *>(f.window.findChild<QWidget *>(u"EDoviz"_s))->text(), u"USD"_s);
}

void tst_FormKit::lookupEditor()
{
    QFETCH(DbKind, kind);
    Fixture f(kind);
    f.ds.Open();
    auto *lookup = qobject_cast<TDBLookupComboBox *>(
        addLookupEditor(&f.window, f.grid, &f.ds, {"CDoviz", "DOVIZ", "Döviz"},
                        u"SELECT KODU, ADI FROM DOVIZ ORDER BY KODU"_s, u"KODU"_s, u"ADI"_s));
    QVERIFY(lookup);
    QCOMPARE(lookup->objectName(), u"CDoviz"_s);
    QCOMPARE(lookup->count(), 2);
    // The query sorts by code, which puts EUR before USD. Showing the dollar's name therefore
    // proves that the entry was picked by the record's DOVIZ value and not taken as the first of
    // the list.
    QCOMPARE(lookup->currentText(), u"Amerikan Doları"_s);
    QCOMPARE(f.label(u"LDoviz"_s)->text(), u"Döviz"_s);
    QCOMPARE(f.ds.FieldLabels.value(u"DOVIZ"_s), u"Döviz"_s);
}

void tst_FormKit::lookupColumnReadsItsTableAgain()
{
    QFETCH(DbKind, kind);
    Fixture f(kind);
    // A handler the list has already keeps running at its openings.
    int opened = 0;
    // Set before addLookupColumn on purpose: if the column hooks into the same event, it has to
    // keep this handler and call it too. Assigning it afterwards would replace whatever the column
    // had put there.
    f.ds.BeforeOpen = [&opened](TDDSet &) { ++opened; };
    const TField &column =
        addLookupColumn(&f.ds, "DOVIZADI", u"Döviz Adı"_s, "DOVIZ", "DOVIZ", "KODU", "ADI");
    QCOMPARE(column.DisplayLabel, u"Döviz Adı"_s);
    f.ds.Open();
    QCOMPARE(f.ds.FieldByName(u"DOVIZADI"_s).AsString(), u"Amerikan Doları"_s);

    // Another user renames the currency: the list's next opening shows the new name.
    auto other = f.co.secondConnection();
    other->exec(u"UPDATE DOVIZ SET ADI='Dolar' WHERE KODU='USD'"_s);
    // The rename went through a second connection, so nothing in this dataset knows of it. Closing
    // and opening again is the step that has to refresh the names; reading the field without it
    // would not test that.
    f.ds.Close();
    f.ds.Open();
    QCOMPARE(f.ds.FieldByName(u"DOVIZADI"_s).AsString(), u"Dolar"_s);
    // One call for each of the two openings, so the handler was neither lost nor run twice.
    QCOMPARE(opened, 2);
}

void tst_FormKit::guardedActionShowsItsRefusal()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    QWidget window;
    QPushButton *refuse = namedButton(&window, "BtnRed", u"Reddet"_s);
    QPushButton *close = namedButton(&window, "BtnKapat", u"Kapat"_s);
    QCOMPARE(refuse->objectName(), u"BtnRed"_s);
    QVERIFY(!refuse->autoDefault());
    // The lambda throws from inside a signal handler. Qt does not support exceptions passing
    // through its signal delivery, so the guard has to catch the error there and turn it into a
    // message box.
    connectGuarded(refuse, &QPushButton::clicked, &window,
                   [] { throw DbError(u"Bu kayıt silinemez"_s); });
    connectGuarded(close, &QPushButton::clicked, &window, &QWidget::close);
    window.show();

    // Queued before the click, because the box is answered while click() is still running.
    co.reply({R"({"box":"ok","expect":"Bu kayıt silinemez"})"});
    refuse->click();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(window.isVisible());
    // The same guard around a plain member function that does not throw lets the action run
    // through, and the window closes.
    close->click();
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(tst_FormKit)
#include "tst_formkit.moc"
