// The data-aware editors of the record pages over a real company database: what they show
// as the record moves, how a user's entry starts the edit and writes the field, Cancel,
// nulls, AutoEdit, refused edits, the lookup's list from a dataset and from a SELECT, and
// scripted replies that find the editors by their field.
#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "TestDb.h"
#include "UserInput.h"
#include "db/Schema.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMaskEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "forms/FormShowing.h"
#include "text/WorkstationLocale.h"
#include "ui/StandardIcons.h"

using namespace Qt::StringLiterals;

namespace {

// In a Qt input mask each 9 demands a digit, so the text is complete only with all ten. The editor
// and blankMaskText share the constant and cannot drift apart.
const QString kPhoneMask = u"(999) 999 99 99"_s;

// Two records that differ in every column, the second with nulls, and two currencies.
struct Fixture
{
    // Members are destroyed from the last to the first: the window with its editors goes before
    // the datasets they are bound to, and the company database goes last.
    TestCompany co{DbKind::File};
    TDDSet ds;
    TDDSet currencies;
    QWidget window;

    // Builds the company and opens both datasets. A filter that matches nothing, such as "1=0",
    // gives an empty dataset over the same table.
    explicit Fixture(const QString &filter = QString())
    {
        TFSDM &sdm = co.createSdm();
        // AKTIF is -1 here on purpose: a true value other than 1 must still show as checked. TUR 2
        // is the second radio item.
        sdm.DB.exec(u"INSERT INTO TSTDBK (TSTDBKID,KODU,ADI,ACIKLAMA,TARIH,TUTAR,AKTIF,TUR,"
                    "DURUM,TELEFON,DOVIZ) VALUES (?,?,?,?,?,?,?,?,?,?,?)"_s,
                    {1, u"A1"_s, u"Birinci"_s, u"satır 1"_s, QDate(2008, 1, 15), 1234.56, -1, 2,
                     u"Açık"_s, u"(212) 555 12 34"_s, u"USD"_s});
        // The columns left out stay null. TUR 5 and "Beklemede" are values that neither the radio
        // group nor the combo box offers.
        sdm.DB.exec(
            u"INSERT INTO TSTDBK (TSTDBKID,KODU,ADI,AKTIF,TUR,DURUM) VALUES (?,?,?,?,?,?)"_s,
            {2, u"B2"_s, u"İkinci"_s, 0, 5, u"Beklemede"_s});
        sdm.DB.exec(u"DELETE FROM DOVIZ"_s); // the lira that the start-up adds
        sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Amerikan Doları')"_s);
        sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"_s);
        // The editors report this name in their dataSource property.
        ds.setObjectName(u"tKart"_s);
        ds.eTableName = u"TSTDBK"_s;
        ds.eFilter = filter;
        // The order fixes what the tests rely on: First is record 1, Next is record 2.
        ds.eOrder = u"TSTDBKID"_s;
        ds.Open();
        currencies.eTableName = u"DOVIZ"_s;
        currencies.eOrder = u"KODU"_s;
        currencies.Open();
    }

    // Asks the database and not the dataset, so it shows only what was really posted. Null comes
    // back as "<null>" to keep it apart from an empty text.
    QString stored(const QString &field, int id)
    {
        const QVariant v =
            co.sdm().DB.scalar(u"SELECT %1 FROM TSTDBK WHERE TSTDBKID=%2"_s.arg(field).arg(id));
        return v.isNull() ? u"<null>"_s : v.toString();
    }
};

// Makes one editor of the named kind as a child of the fixture's window, which deletes it. An
// unknown kind stops the run, since a typing error in a row would otherwise crash later.
QWidget *makeEditor(const QString &kind, Fixture &f, const QString &field)
{
    QWidget *w = nullptr;
    if (kind == "edit"_L1) {
        w = new TDBEdit(&f.window);
    } else if (kind == "upper edit"_L1) {
        auto *e = new TDBEdit(&f.window);
        e->setUpperCase(true);
        w = e;
    } else if (kind == "memo"_L1) {
        w = new TDBMemo(&f.window);
    } else if (kind == "date"_L1) {
        w = new TDBDateEdit(&f.window);
    } else if (kind == "currency"_L1) {
        w = new TDBCurrencyEdit(&f.window);
    } else if (kind == "mask"_L1) {
        auto *e = new TDBMaskEdit(&f.window);
        e->setEditMask(kPhoneMask);
        w = e;
    } else if (kind == "check"_L1) {
        w = new TDBCheckBox(u"Aktif"_s, &f.window);
    } else if (kind == "radio"_L1) {
        auto *r = new TDBRadioGroup(u"Tür"_s, &f.window);
        // Items and values go by position: "Kredi" is shown for a stored 2, and choosing "Çek"
        // writes 3.
        r->setItems({u"Nakit"_s, u"Kredi"_s, u"Çek"_s});
        r->setValues({u"1"_s, u"2"_s, u"3"_s});
        w = r;
    } else if (kind == "combo"_L1) {
        auto *c = new TDBComboBox(&f.window);
        c->setItems({u"Açık"_s, u"Kapalı"_s});
        w = c;
    } else if (kind == "lookup"_L1) {
        auto *l = new TDBLookupComboBox(&f.window);
        // KODU is the key written to the record, ADI the text shown, so "USD" in the field appears
        // as "Amerikan Doları".
        l->setListSource(&f.currencies);
        l->setKeyFieldNames(u"KODU"_s);
        l->setListFieldNames(u"ADI"_s);
        w = l;
    } else if (kind == "label"_L1) {
        w = new TDBLabel(&f.window);
    }
    if (!w)
        qFatal("unknown editor kind %s", qPrintable(kind));
    // DBControl is a base beside the Qt widget class, so only dynamic_cast can cross over from
    // QWidget. Binding comes last, when masks, items and lists are already set.
    dynamic_cast<DBControl *>(w)->bind(&f.ds, field);
    return w;
}

// A masked line without input still has the mask's brackets and blanks as its text. Asking a plain
// QLineEdit for it avoids a guess at its exact form.
QString blankMaskText()
{
    QLineEdit e;
    e.setInputMask(kPhoneMask);
    return e.text();
}

// What the editor shows, as a user reads it.
QString shown(QWidget *w)
{
    if (auto *r = qobject_cast<TDBRadioGroup *>(w))
        return r->itemIndex() < 0 ? QString() : r->items().at(r->itemIndex());
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? u"checked"_s : u"unchecked"_s;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // An untouched mask counts as empty, so that the rows can expect "" for a null telephone
        // number.
        if (!e->inputMask().isEmpty() && e->text() == blankMaskText())
            return QString();
        return e->text();
    }
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    // Equals none of the expected texts, so a widget kind not handled here fails its row.
    return u"?"_s;
}

// 1 or 0 for editors with a read-only look, -1 for the others.
int looksReadOnly(QWidget *w)
{
    // Callers compare with "not 1" or "not 0", and -1 passes both; check boxes, radio groups and
    // combo boxes without a line edit are thus left out of the question.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isReadOnly() ? 1 : 0;
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->isReadOnly() ? 1 : 0;
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        return c->lineEdit()->isReadOnly() ? 1 : 0;
    return -1;
}

// Key presses for each character (QTest's own typing knows ASCII only).
void typeText(QWidget *w, const QString &text)
{
    // Plain characters go as ordinary key clicks. A letter such as the "ı" of "satır" has no key
    // code here and is sent as an event that carries its text; a line break becomes Return.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The user's entry: typed over the whole text, an item chosen, a box clicked.
void enter(QWidget *w, const QString &value)
{
    // Selecting everything first makes the first key replace the old text. The keys go to the
    // target, but the selection belongs to the line, because a combo box takes keys itself and
    // keeps its text in an inner line edit.
    const auto typeOver = [&](QWidget *target, QLineEdit *line) {
        if (line)
            line->selectAll();
        // With all text selected, one Backspace clears the editor, which is how an empty value is
        // entered.
        if (value.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            typeText(target, value);
    };
    if (auto *r = qobject_cast<TDBRadioGroup *>(w)) {
        // The value must be one of the group's items, because its position selects the button.
        r->button(int(r->items().indexOf(value)))->click();
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // A click only toggles, so the value is ignored and the outcome depends on the record:
        // record 1 becomes unchecked, record 2 checked.
        c->click();
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        typeOver(e, e);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->selectAll();
        if (value.isEmpty())
            QTest::keyClick(m, Qt::Key_Backspace);
        else
            typeText(m, value);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // A text found in the list is chosen, any other is typed. "Kapalı" takes the first way,
        // "Yeni durum" the second.
        const int index = c->findText(value);
        if (index >= 0) {
            // As a choice from the list reports itself.
            c->setCurrentIndex(index);
            // Setting the index in code does not emit activated, which Qt keeps for a user's
            // choice, so the signal is sent by hand.
            emit c->activated(index);
        } else {
            typeOver(c, c->lineEdit());
        }
    }
}

// Delivers the focus-out event straight to the editor, so the window need not be shown or active.
// No other widget gets the focus.
void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// The data tests run one procedure over many editor kinds: makeEditor builds and binds, enter acts
// as the user, leave ends the entry, and shown reads the result back.
class tst_DBControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTheCurrentRecord_data();
    void showsTheCurrentRecord();
    void entryEditsAndWrites_data();
    void entryEditsAndWrites();
    void halfTypedValueIsNotWritten_data();
    void halfTypedValueIsNotWritten();
    void dayThatDoesNotExistIsRefused_data();
    void dayThatDoesNotExistIsRefused();
    void autoEditOff_data();
    void autoEditOff();
    void refusedEditLeavesTheValue_data();
    void refusedEditLeavesTheValue();
    void failedEditIsReported();
    void insertIntoEmptyDataset();
    void parseAmount_data();
    void parseAmount();
    void amountText_data();
    void amountText();
    void lookupFromSql_data() { TestDb::addEngineRows(); }
    void lookupFromSql();
    void scriptedRepliesFindEditorsByField();
    void standardIconsKeptApart();
};

void tst_DBControls::initTestCase()
{
    // Fixes the comma as decimal sign and the dotted date, so expected texts such as "1.234,56" do
    // not depend on the machine.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The registry is shared by the whole process, and the table has to be in it before the first
    // Fixture creates a company database from it.
    SchemaRegistry::instance().addTable(Table(u"TSTDBK"_s)
                                            .integer(u"TSTDBKID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 30)
                                            .memo(u"ACIKLAMA"_s)
                                            .date(u"TARIH"_s)
                                            .money(u"TUTAR"_s)
                                            .boolean(u"AKTIF"_s)
                                            .smallInt(u"TUR"_s)
                                            .text(u"DURUM"_s, 15)
                                            .text(u"TELEFON"_s, 20)
                                            .text(u"DOVIZ"_s, 5)
                                            .key({u"TSTDBKID"_s}));
}

// The two expected texts belong to records 1 and 2 of the fixture; where the second is empty, the
// field is null or its value has no item.
void tst_DBControls::showsTheCurrentRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("edit") << "edit"
                          << "ADI"
                          << "Birinci"
                          << "İkinci";
    QTest::newRow("memo") << "memo"
                          << "ACIKLAMA"
                          << "satır 1"
                          << "";
    QTest::newRow("date, null empty") << "date"
                                      << "TARIH"
                                      << "15.01.2008"
                                      << "";
    QTest::newRow("currency, null empty") << "currency"
                                          << "TUTAR"
                                          << "1.234,56"
                                          << "";
    QTest::newRow("check -1 and 0") << "check"
                                    << "AKTIF"
                                    << "checked"
                                    << "unchecked";
    QTest::newRow("radio, value of no item") << "radio"
                                             << "TUR"
                                             << "Kredi"
                                             << "";
    // Unlike the radio group, the combo box shows a stored text even when its list lacks it.
    QTest::newRow("combo, text of no item") << "combo"
                                            << "DURUM"
                                            << "Açık"
                                            << "Beklemede";
    QTest::newRow("mask") << "mask"
                          << "TELEFON"
                          << "(212) 555 12 34"
                          << "";
    QTest::newRow("lookup, null key") << "lookup"
                                      << "DOVIZ"
                                      << "Amerikan Doları"
                                      << "";
    QTest::newRow("label") << "label"
                           << "KODU"
                           << "A1"
                           << "B2";
}

void tst_DBControls::showsTheCurrentRecord()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    // Binding must leave the names of field and dataset on the widget as properties.
    QCOMPARE(w->property("dataField").toString(), field);
    QCOMPARE(w->property("dataSource").toString(), u"tKart"_s);

    QCOMPARE(shown(w), first);
    f.ds.Next();
    QCOMPARE(shown(w), second);
    f.ds.First();
    QCOMPARE(shown(w), first);
    QVERIFY(looksReadOnly(w) != 1);

    // A closed dataset shows nothing and takes nothing; opening shows the first record.
    f.ds.Close();
    // A check box has no empty look, so unchecked is what it shows without a record.
    QCOMPARE(shown(w), kind == "check"_L1 ? u"unchecked"_s : QString());
    // Read-only or not applicable: with the dataset closed an editor that has a read-only look
    // must show it.
    QVERIFY(looksReadOnly(w) != 0);
    f.ds.Open();
    QCOMPARE(shown(w), first);

    // A write to another field of the record leaves the control alone; its own shows it.
    f.ds.Next();
    // Borrows the second record's value to write it into the first, so the expected text is
    // already known for each kind, null included.
    const QVariant secondValue = f.ds.FieldByName(field).Value();
    f.ds.First();
    f.ds.Edit();
    // Created after Edit, so refreshes caused by the change of state are not counted.
    QSignalSpy refreshed(dynamic_cast<DBControl *>(w)->dataLink(), &DataLink::refreshNeeded);
    // Writes some other column than the one under test: ADI if the editor is on KODU, else KODU.
    f.ds.FieldByName(field == "KODU"_L1 ? u"ADI"_s : u"KODU"_s).SetValue(u"X"_s);
    QCOMPARE(refreshed.count(), 0);
    f.ds.FieldByName(field).SetValue(secondValue);
    // Exactly one refresh for one write; more would mean needless redrawing, none a control that
    // shows an old value.
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(shown(w), second);
    f.ds.Cancel();
    QCOMPARE(shown(w), first);
}

void tst_DBControls::entryEditsAndWrites_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("typed");     // shown right after the entry
    QTest::addColumn<QString>("fieldText"); // the field's text then
    QTest::addColumn<QString>("left");      // shown when the focus has left
    QTest::addColumn<QString>("stored");    // in the database after the post

    // clang-format off
    QTest::newRow("edit") << "edit" << "ADI" << 1 << "Yeni ad" << "Yeni ad" << "Yeni ad" << "Yeni ad" << "Yeni ad";
    // KODU holds 10 characters: of the 12 typed, "KL" must be refused while typing and not cut off
    // at the post.
    QTest::newRow("edit, field size") << "edit" << "KODU" << 1 << "ABCDEFGHIJKL" << "ABCDEFGHIJ" << "ABCDEFGHIJ" << "ABCDEFGHIJ" << "ABCDEFGHIJ";
    // The "i" must become a plain "I" even though the locale is Turkish, where the capital would
    // be "İ".
    QTest::newRow("edit, capitals") << "upper edit" << "KODU" << 1 << "kiz" << "KIZ" << "KIZ" << "KIZ" << "KIZ";
    QTest::newRow("memo") << "memo" << "ACIKLAMA" << 2 << "iki\nsatır" << "iki\nsatır" << "iki\nsatır" << "iki\nsatır" << "iki\nsatır";
    QTest::newRow("date") << "date" << "TARIH" << 1 << "01.02.2008" << "01.02.2008" << "01.02.2008" << "01.02.2008" << "2008-02-01";
    // Eight digits already count as a whole date. The field holds 03.04.2009 at once, but the
    // editor keeps the digits until the focus leaves.
    QTest::newRow("date without dots") << "date" << "TARIH" << 2 << "03042009" << "03042009" << "03.04.2009" << "03.04.2009" << "2009-04-03";
    // An emptied date is null in the database, not an empty text or a zero day.
    QTest::newRow("date cleared to null") << "date" << "TARIH" << 1 << "" << "" << "" << "" << "<null>";
    // The field's own text has no thousands dot; the grouping and the second decimal appear in the
    // editor only after the focus has left.
    QTest::newRow("currency, workstation format") << "currency"
                                                  << "TUTAR" << 2 << "9.876,5"
                                                  << "9.876,5"
                                                  << "9876,5"
                                                  << "9.876,50"
                                                  << "9876.5";
    // A dot followed by a single digit cannot be a thousands separator, so it is read as the
    // decimal sign.
    QTest::newRow("currency, C format") << "currency"
                                        << "TUTAR" << 1 << "1234.5"
                                        << "1234.5"
                                        << "1234,5"
                                        << "1.234,50"
                                        << "1234.5";
    // As a double, 1.005 lies slightly below the half, and plain rounding to two places would give
    // 1,00. The field must still get 1,01.
    QTest::newRow("currency, rounded") << "currency"
                                       << "TUTAR" << 1 << "1,005"
                                       << "1,005"
                                       << "1,01"
                                       << "1,01"
                                       << "1.01";
    // clang-format on
    // Null while being edited; the post turns a null amount into 0.
    // clang-format off
    QTest::newRow("currency cleared") << "currency"
                                      << "TUTAR" << 1 << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "0";
    QTest::newRow("check off stores 0") << "check" << "AKTIF" << 1 << "" << "unchecked" << "False" << "unchecked" << "0";
    // The fixture's -1 is accepted on reading, but a newly checked box writes 1.
    QTest::newRow("check on stores 1") << "check" << "AKTIF" << 2 << "" << "checked" << "True" << "checked" << "1";
    QTest::newRow("radio") << "radio"
                           << "TUR" << 1 << "Çek"
                           << "Çek"
                           << "3"
                           << "Çek"
                           << "3";
    QTest::newRow("combo item") << "combo" << "DURUM" << 2 << "Kapalı" << "Kapalı" << "Kapalı" << "Kapalı" << "Kapalı";
    QTest::newRow("combo typed") << "combo" << "DURUM" << 1 << "Yeni durum" << "Yeni durum" << "Yeni durum" << "Yeni durum" << "Yeni durum";
    // Only the digits are typed; the mask supplies brackets and blanks, and these are stored as
    // part of the text.
    QTest::newRow("mask") << "mask" << "TELEFON" << 2 << "3124441122" << "(312) 444 11 22" << "(312) 444 11 22" << "(312) 444 11 22" << "(312) 444 11 22";
    QTest::newRow("lookup writes the key") << "lookup"
                                           << "DOVIZ" << 1 << "Euro"
                                           << "Euro"
                                           << "EUR"
                                           << "Euro"
                                           << "EUR";
    // Starts from a null key, where no list row is current beforehand.
    QTest::newRow("lookup from null") << "lookup" << "DOVIZ" << 2 << "Amerikan Doları" << "Amerikan Doları" << "USD" << "Amerikan Doları" << "USD";
    // clang-format on
}

void tst_DBControls::entryEditsAndWrites()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(int, id);
    QFETCH(QString, entered);
    QFETCH(QString, typed);
    QFETCH(QString, fieldText);
    QFETCH(QString, left);
    QFETCH(QString, stored);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    // Shows what the other controls see: the label follows each write with the field's own text
    // while the editor being typed in keeps the user's.
    auto *label = new TDBLabel(&f.window); // a second control on the same field
    label->bind(&f.ds, field);
    QVERIFY(f.ds.Locate(u"TSTDBKID"_s, id));
    const QString before = shown(w);
    const QString fieldBefore = f.ds.FieldByName(field).AsString();

    enter(w, entered);
    // Nobody called Edit; the entry itself must have started it.
    QCOMPARE(f.ds.State(), DataSetState::Edit);
    // Shown as typed: writing the field does not put the field's own text back meanwhile.
    QCOMPARE(shown(w), typed);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldText);
    QCOMPARE(label->text(), fieldText);
    leave(w);
    QCOMPARE(shown(w), left);

    // Undoes the whole entry: the editor, the field and the label all return to the record's
    // stored value.
    f.ds.Cancel();
    QCOMPARE(shown(w), before);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldBefore);
    QCOMPARE(label->text(), fieldBefore);

    // Entered a second time because Cancel took the first entry back. The post comes without
    // leaving the editor, so the value must already be in the field by then.
    enter(w, entered);
    f.ds.Post();
    QCOMPARE(f.stored(field, id), stored);
    QVERIFY(f.co.promptsClean());
}

// Texts that are no complete value: a lone sign, and five of the ten digits that the mask demands.
void tst_DBControls::halfTypedValueIsNotWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entered");

    QTest::newRow("currency") << "currency"
                              << "TUTAR"
                              << "-";
    QTest::newRow("mask") << "mask"
                          << "TELEFON"
                          << "31244";
}

void tst_DBControls::halfTypedValueIsNotWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, entered);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    const QString before = shown(w);
    const QVariant value = f.ds.FieldByName(field).Value();

    enter(w, entered);
    // Makes sure the keys arrived; otherwise the checks below would pass without any entry.
    QVERIFY(shown(w) != before);
    // An incomplete text must not even start the edit, or the record would count as changed with
    // nothing new in it.
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(field).Value(), value);
    leave(w);
    // On leaving, the half-typed text is dropped and the field's value shown again. An impossible
    // date is treated otherwise, as the next test shows.
    QCOMPARE(shown(w), before);
}

void tst_DBControls::dayThatDoesNotExistIsRefused_data()
{
    QTest::addColumn<QString>("entered");
    QTest::newRow("31 February") << "31.02.2026";
    // 2025 is not a leap year, so February ends on the 28th although 29 is a possible day number.
    QTest::newRow("29 February of a common year") << "29.02.2025";
    QTest::newRow("month 13") << "01.13.2026";
    QTest::newRow("half typed") << "01.0";
}

// Uses a shown window and real focus, unlike the tests that call leave, because the subject is
// where the focus goes after the refusal.
void tst_DBControls::dayThatDoesNotExistIsRefused()
{
    QFETCH(QString, entered);
    Fixture f;
    auto *date = static_cast<TDBDateEdit *>(makeEditor(u"date"_s, f, u"TARIH"_s));
    // Gives the focus somewhere to go; with the date editor alone in the window, Tab would not
    // leave it.
    auto *next = new QLineEdit(&f.window);
    new QVBoxLayout(&f.window);
    f.window.layout()->addWidget(date);
    f.window.layout()->addWidget(next);
    f.window.show();
    // Focus changes are only delivered in an active window, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    date->setFocus();
    const QVariant before = f.ds.FieldByName(u"TARIH"_s).Value();

    enter(date, entered);
    // Queued before Tab is pressed, because the box comes up while the editor loses the focus.
    f.co.reply({uR"({"box":"ok","expect":"'%1' geçerli bir tarih değil"})"_s.arg(entered)});
    QTest::keyClick(date, Qt::Key_Tab);
    QVERIFY(f.co.promptsClean());
    // The text stays to be put right, the focus comes back, the field keeps its day.
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->text(), entered);
    QCOMPARE(f.ds.FieldByName(u"TARIH"_s).Value(), before);
    // Leaving again with the same text does not tell it twice.
    next->setFocus();
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(f.co.promptsClean());

    // A day that exists releases the focus without any message and is written to the field.
    enter(date, u"28.02.2026"_s);
    next->setFocus();
    QVERIFY(f.co.promptsClean());
    QCOMPARE(f.ds.FieldByName(u"TARIH"_s).AsDate(), QDate(2026, 2, 28));
}

// The last column is the field's text once an edit has been started by hand: the lookup gives the
// key "EUR", the radio group the value "3".
void tst_DBControls::autoEditOff_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("fieldText");

    QTest::newRow("edit") << "edit"
                          << "ADI"
                          << "Yeni"
                          << "Yeni";
    QTest::newRow("memo") << "memo"
                          << "ACIKLAMA"
                          << "Yeni"
                          << "Yeni";
    QTest::newRow("date") << "date"
                          << "TARIH"
                          << "01.02.2008"
                          << "01.02.2008";
    QTest::newRow("currency") << "currency"
                              << "TUTAR"
                              << "5"
                              << "5";
    QTest::newRow("check") << "check"
                           << "AKTIF"
                           << ""
                           << "False";
    QTest::newRow("radio") << "radio"
                           << "TUR"
                           << "Çek"
                           << "3";
    QTest::newRow("combo") << "combo"
                           << "DURUM"
                           << "Kapalı"
                           << "Kapalı";
    QTest::newRow("lookup") << "lookup"
                            << "DOVIZ"
                            << "Euro"
                            << "EUR";
}

void tst_DBControls::autoEditOff()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, entered);
    QFETCH(QString, fieldText);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    // With AutoEdit off the editor may not start an edit on its own and has to wait until the
    // dataset is already being edited.
    dynamic_cast<DBControl *>(w)->setAutoEdit(false);
    const QString before = shown(w);
    const QString fieldBefore = f.ds.FieldByName(field).AsString();

    enter(w, entered);
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldBefore);
    // Check box, radio group and lists can change their look before anyone asks the dataset, so
    // they must put the old value back.
    QCOMPARE(shown(w), before);

    // Once the window starts the edit, the entry is written.
    f.ds.Edit();
    QVERIFY(looksReadOnly(w) != 1);
    enter(w, entered);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldText);
}

void tst_DBControls::refusedEditLeavesTheValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("byHandler"); // refused by BeforeEdit, else by the allowed kinds

    // Runs each kind twice, once refused by the dataset's allowed kinds and once by a handler;
    // both ways must look the same to the user.
    for (const bool byHandler : {false, true}) {
        const char *how = byHandler ? "BeforeEdit aborts" : "no ukModify";
        QTest::addRow("edit, %s", how) << "edit"
                                       << "ADI"
                                       << "Yeni" << byHandler;
        QTest::addRow("date, %s", how) << "date"
                                       << "TARIH"
                                       << "01.02.2008" << byHandler;
        QTest::addRow("currency, %s", how) << "currency"
                                           << "TUTAR"
                                           << "5" << byHandler;
        QTest::addRow("check, %s", how) << "check"
                                        << "AKTIF"
                                        << "" << byHandler;
        QTest::addRow("radio, %s", how) << "radio"
                                        << "TUR"
                                        << "Çek" << byHandler;
        QTest::addRow("combo, %s", how) << "combo"
                                        << "DURUM"
                                        << "Kapalı" << byHandler;
        QTest::addRow("lookup, %s", how) << "lookup"
                                         << "DOVIZ"
                                         << "Euro" << byHandler;
    }
}

void tst_DBControls::refusedEditLeavesTheValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, entered);
    QFETCH(bool, byHandler);
    Fixture f;
    // Counts the calls of the handler, which tells the two ways of refusal apart at the end.
    int asked = 0;
    if (byHandler)
        f.ds.BeforeEdit = [&](TDDSet &) {
            ++asked;
            // An abort is a silent refusal: no message box may follow, as the prompt check at the
            // end confirms.
            throw OperationAborted();
        };
    else
        f.ds.eAllowedUpdateKinds = ukInsert | ukDelete;
    QWidget *w = makeEditor(kind, f, field);
    const QString before = shown(w);
    const QString fieldBefore = f.ds.FieldByName(field).AsString();

    enter(w, entered);
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldBefore);
    QCOMPARE(shown(w), before);
    // Tests for at least one call and not for an exact number, as a typed word may ask again with
    // each key.
    QCOMPARE(asked > 0, byHandler);
    QVERIFY(f.co.promptsClean());
}

// The counterpart to the silent abort: a DbError raised when the edit begins must reach the user
// as a box, and the check mark must go back.
void tst_DBControls::failedEditIsReported()
{
    Fixture f;
    f.ds.BeforeEdit = [](TDDSet &) { throw DbError(u"Kayıt başka kullanıcıda"_s); };
    auto *check = static_cast<TDBCheckBox *>(makeEditor(u"check"_s, f, u"AKTIF"_s));
    // Has to be queued before the click, because the message comes up during it.
    f.co.reply({R"({"box":"ok","expect":"Kayıt başka kullanıcıda"})"});
    check->click();
    // Record 1 was checked, so a box still checked means that the click's own toggle was undone.
    QVERIFY(check->isChecked());
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QString why;
    QVERIFY2(f.co.promptsClean(&why), qPrintable(why));
}

void tst_DBControls::insertIntoEmptyDataset()
{
    // The condition is false for every row, so the dataset is open but has no record to edit.
    Fixture f(u"1=0"_s);
    auto *name = static_cast<TDBEdit *>(makeEditor(u"edit"_s, f, u"ADI"_s));
    auto *amount = static_cast<TDBCurrencyEdit *>(makeEditor(u"currency"_s, f, u"TUTAR"_s));
    // Asks the QLineEdit base by name to learn how the line really behaves, apart from the
    // control's own read-only flag used further down.
    QVERIFY(name->QLineEdit::isReadOnly());
    QVERIFY(amount->QLineEdit::isReadOnly());

    f.ds.Insert();
    QVERIFY(!name->QLineEdit::isReadOnly());
    enter(name, u"Yeni kart"_s);
    enter(amount, u"12,5"_s);
    // Typing must not turn the insert into an edit, or the post would look for a record that does
    // not exist yet.
    QCOMPARE(f.ds.State(), DataSetState::Insert);
    f.ds.Post();
    // Both values are in the condition, so a count of 1 shows that they reached the same new row.
    QCOMPARE(f.co.sdm()
                 .DB.scalar(u"SELECT COUNT(*) FROM TSTDBK WHERE ADI='Yeni kart' AND TUTAR=12.5"_s)
                 .toInt(),
             1);
    QCOMPARE(name->text(), u"Yeni kart"_s);
    // The post also tidies the editor: "12,5" becomes "12,50" without the focus having left.
    QCOMPARE(amount->text(), u"12,50"_s);

    // The control's own read-only flag holds in every state.
    name->setReadOnly(true);
    f.ds.Edit();
    QVERIFY(name->QLineEdit::isReadOnly());
    // The dataset is already in Edit here, so only the control's own flag can stop the typing.
    enter(name, u"Başka"_s);
    QCOMPARE(f.ds.FieldByName(u"ADI"_s).AsString(), u"Yeni kart"_s);
}

// The rows settle how a dot is read: before a group of three digits it separates thousands,
// "1.234" being 1234, but in "12.5" or "1234.56" it is the decimal sign.
void tst_DBControls::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("amount");

    QTest::newRow("workstation") << "1.234,56" << true << 1234.56;
    QTest::newRow("C format") << "1234.56" << true << 1234.56;
    QTest::newRow("decimal comma only") << "1234,5" << true << 1234.5;
    QTest::newRow("thousands only") << "1.234" << true << 1234.0;
    QTest::newRow("negative, two groups") << "-1.234.567,8" << true << -1234567.8;
    QTest::newRow("short decimals after a dot") << "12.5" << true << 12.5;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    // A number has one decimal comma at most, so this is refused and not cut off after the second
    // part.
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
}

void tst_DBControls::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, amount);
    double parsed = 0;
    // The result only tells whether the text is a number; for refused texts the parsed amount is
    // not looked at.
    QCOMPARE(TDBCurrencyEdit::parseAmount(text, &parsed), ok);
    if (ok) {
        QCOMPARE(parsed, amount);
        // Shown and read again, the amount stays.
        double again = 0;
        // Works with two decimals because no amount in the rows has more; a third would be lost in
        // the text and the comparison would fail.
        QVERIFY(TDBCurrencyEdit::parseAmount(TDBCurrencyEdit::amountText(amount, 2), &again));
        QCOMPARE(again, amount);
    }
}

void tst_DBControls::amountText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("two decimals") << 1234.56 << 2 << "1.234,56";
    QTest::newRow("padded decimals, negative") << -1234567.8 << 2 << "-1.234.567,80";
    // With no decimals the comma goes too, and 1234.4 is rounded to the nearest whole unit.
    QTest::newRow("whole units") << 1234.4 << 0 << "1.234";
    // Missing places are filled with zeros, so the text after the comma always has the length
    // asked for.
    QTest::newRow("three decimals") << 5.0 << 3 << "5,000";
}

void tst_DBControls::amountText()
{
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(TDBCurrencyEdit::amountText(amount, decimals), text);
}

// The same lookup over both engines, this time with its list read by a SELECT instead of from an
// open dataset.
void tst_DBControls::lookupFromSql()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTDBK (TSTDBKID,KODU,DOVIZ) VALUES (1,'A1','USD')"_s);
    // Clears the currency that the start-up adds, so that the counts below are exact.
    sdm.DB.exec(u"DELETE FROM DOVIZ"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Amerikan Doları')"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"_s);
    TDDSet ds;
    ds.eTableName = u"TSTDBK"_s;
    ds.Open();

    TDBLookupComboBox lookup;
    lookup.setKeyFieldNames(u"KODU"_s);
    // The first name is the text shown in the closed box. The order differs from that of the
    // SELECT, so the fields must be found by name and not by position.
    lookup.setListFieldNames(u"ADI;KODU"_s);
    lookup.setListSql(u"SELECT KODU, ADI FROM DOVIZ ORDER BY KODU"_s);
    lookup.bind(&ds, u"DOVIZ"_s);
    QCOMPARE(lookup.count(), 2);
    QVERIFY(qobject_cast<QTableView *>(lookup.view())); // both list fields side by side
    // Row 0 is the Euro because the SELECT orders by KODU; column 1 is the second list field, the
    // code.
    QCOMPARE(lookup.model()->index(0, 1).data().toString(), u"EUR"_s);
    QCOMPARE(lookup.currentText(), u"Amerikan Doları"_s);

    enter(&lookup, u"Euro"_s);
    QCOMPARE(ds.FieldByName(u"DOVIZ"_s).AsString(), u"EUR"_s);
    // A key the list lacks shows empty.
    ds.FieldByName(u"DOVIZ"_s).SetValue(u"JPY"_s);
    QCOMPARE(lookup.currentIndex(), -1);
    QCOMPARE(lookup.currentText(), QString());
    enter(&lookup, u"Euro"_s);
    ds.Post();
    QCOMPARE(sdm.DB.scalar(u"SELECT DOVIZ FROM TSTDBK"_s).toString(), u"EUR"_s);

    // Del clears the key to null.
    QTest::keyClick(&lookup, Qt::Key_Delete);
    QCOMPARE(ds.State(), DataSetState::Edit);
    // Null and not an empty text, which the database check after the post confirms.
    QVERIFY(ds.FieldByName(u"DOVIZ"_s).IsNull());
    QCOMPARE(lookup.currentText(), QString());
    ds.Post();
    QVERIFY(sdm.DB.scalar(u"SELECT DOVIZ FROM TSTDBK"_s).isNull());

    // The list is read again on request.
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('GBP','Sterlin')"_s);
    // The row inserted above went past the lookup, so the list still has two entries until this
    // call reads it again.
    lookup.reloadList();
    QCOMPARE(lookup.count(), 3);
    QVERIFY(co.promptsClean());
}

// A reply can name an editor by its field: "ADI" finds the editor whose object name is DBEdit1,
// and the others have no object name at all.
void tst_DBControls::scriptedRepliesFindEditorsByField()
{
    Fixture f;
    QDialog dialog;
    dialog.setObjectName(u"TFDeneme"_s);
    auto *layout = new QVBoxLayout(&dialog);
    auto *name = new TDBEdit(&dialog);
    name->setObjectName(u"DBEdit1"_s);
    name->bind(&f.ds, u"ADI"_s);
    auto *date = new TDBDateEdit(&dialog);
    date->bind(&f.ds, u"TARIH"_s);
    auto *currency = new TDBLookupComboBox(&dialog);
    currency->setListSource(&f.currencies);
    currency->setKeyFieldNames(u"KODU"_s);
    currency->setListFieldNames(u"ADI"_s);
    currency->bind(&f.ds, u"DOVIZ"_s);
    auto *active = new TDBCheckBox(u"Aktif"_s, &dialog);
    active->bind(&f.ds, u"AKTIF"_s);
    auto *save = new QPushButton(u"Kaydet"_s, &dialog);
    save->setObjectName(u"BtnKaydet"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{name, date, currency, active, save})
        layout->addWidget(w);
    // Posts before accepting, so the dialog only closes as accepted when the record has been
    // written.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        f.ds.Post();
        dialog.accept();
    });
    // If the reply does not press the button, the timer rejects the dialog, and the test fails on
    // the result instead of waiting for ever.
    QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject); // never hang on a fault

    // The values are given as a user sees them: the Turkish date, the currency's name and not its
    // key, and false as the state wanted, since record 1 starts out checked.
    f.co.reply({R"({"window":"TFDeneme","set":{"ADI":"Betik","TARIH":"05.06.2008","DOVIZ":"Euro",)"
                R"("AKTIF":false},"press":"BtnKaydet"})"});
    QCOMPARE(Forms::ExecForm(&dialog), int(QDialog::Accepted));
    QString why;
    QVERIFY2(f.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f.stored(u"ADI"_s, 1), u"Betik"_s);
    QCOMPARE(f.stored(u"TARIH"_s, 1), u"2008-06-05"_s);
    QCOMPARE(f.stored(u"DOVIZ"_s, 1), u"EUR"_s);
    QCOMPARE(f.stored(u"AKTIF"_s, 1), u"0"_s);
}

// The standard icons are made once per icon: each asked is the style's own, whatever was
// asked before it; the date editor's drop-down shows the down arrow.
void tst_DBControls::standardIconsKeptApart()
{
    QStyle *style = QApplication::style();
    // Icons cannot be compared with each other, so both are drawn at the same size and the
    // pictures compared.
    const auto image = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
    // The second round asks for icons that have been made before; a cache that mixed them up would
    // give a wrong arrow then.
    for (int round = 0; round < 2; ++round)
        for (QStyle::StandardPixmap which : {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward,
                                             QStyle::SP_ArrowDown, QStyle::SP_ArrowUp})
            QCOMPARE(image(standardIconOf(style, which)), image(style->standardIcon(which)));
    // If the style drew these two arrows alike, the comparisons above could not detect a mix-up.
    QVERIFY(image(style->standardIcon(QStyle::SP_ArrowDown)) !=
            image(style->standardIcon(QStyle::SP_ArrowBack)));
    TDBDateEdit date;
    // The drop-down is the editor's only action, which makes it certain that the icon checked next
    // is the right one.
    QCOMPARE(date.actions().size(), 1);
    QCOMPARE(image(date.actions().constFirst()->icon()),
             image(style->standardIcon(QStyle::SP_ArrowDown)));
}

QTEST_MAIN(tst_DBControls)
#include "tst_dbcontrols.moc"
