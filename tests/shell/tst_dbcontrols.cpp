// The data-aware editors of the record pages over a real company database: what they show
// as the record moves, how a user's entry starts the edit and writes the field, Cancel,
// nulls, AutoEdit, refused edits, the lookup's list from a dataset and from a SELECT, and
// scripted replies that find the editors by their field.
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "TestDb.h"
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

namespace {

const QString kPhoneMask = QStringLiteral("(999) 999 99 99");

// Two records that differ in every column, the second with nulls, and two currencies.
struct Fixture
{
    TestCompany co{DbKind::File};
    TDDSet ds;
    TDDSet currencies;
    QWidget window;

    explicit Fixture(const QString &filter = QString())
    {
        TFSDM &sdm = co.createSdm();
        sdm.DB.exec(QStringLiteral("INSERT INTO TSTDBK (TSTDBKID,KODU,ADI,ACIKLAMA,TARIH,TUTAR,AKTIF,TUR,"
                                   "DURUM,TELEFON,DOVIZ) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                    {1, QStringLiteral("A1"), QStringLiteral("Birinci"), QStringLiteral("satır 1"),
                     QDate(2008, 1, 15), 1234.56, -1, 2, QStringLiteral("Açık"),
                     QStringLiteral("(212) 555 12 34"), QStringLiteral("USD")});
        sdm.DB.exec(QStringLiteral("INSERT INTO TSTDBK (TSTDBKID,KODU,ADI,AKTIF,TUR,DURUM) VALUES (?,?,?,?,?,?)"),
                    {2, QStringLiteral("B2"), QStringLiteral("İkinci"), 0, 5, QStringLiteral("Beklemede")});
        sdm.DB.exec(QStringLiteral("DELETE FROM DOVIZ")); // the lira that the start-up adds
        sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Amerikan Doları')"));
        sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"));
        ds.setObjectName(QStringLiteral("tKart"));
        ds.eTableName = QStringLiteral("TSTDBK");
        ds.eFilter = filter;
        ds.eOrder = QStringLiteral("TSTDBKID");
        ds.Open();
        currencies.eTableName = QStringLiteral("DOVIZ");
        currencies.eOrder = QStringLiteral("KODU");
        currencies.Open();
    }

    QString stored(const QString &field, int id)
    {
        const QVariant v = co.sdm().DB.scalar(
            QStringLiteral("SELECT %1 FROM TSTDBK WHERE TSTDBKID=%2").arg(field).arg(id));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

QWidget *makeEditor(const QString &kind, Fixture &f, const QString &field)
{
    QWidget *w = nullptr;
    if (kind == QLatin1String("edit")) {
        w = new TDBEdit(&f.window);
    } else if (kind == QLatin1String("upper edit")) {
        auto *e = new TDBEdit(&f.window);
        e->setUpperCase(true);
        w = e;
    } else if (kind == QLatin1String("memo")) {
        w = new TDBMemo(&f.window);
    } else if (kind == QLatin1String("date")) {
        w = new TDBDateEdit(&f.window);
    } else if (kind == QLatin1String("currency")) {
        w = new TDBCurrencyEdit(&f.window);
    } else if (kind == QLatin1String("mask")) {
        auto *e = new TDBMaskEdit(&f.window);
        e->setEditMask(kPhoneMask);
        w = e;
    } else if (kind == QLatin1String("check")) {
        w = new TDBCheckBox(QStringLiteral("Aktif"), &f.window);
    } else if (kind == QLatin1String("radio")) {
        auto *r = new TDBRadioGroup(QStringLiteral("Tür"), &f.window);
        r->setItems({QStringLiteral("Nakit"), QStringLiteral("Kredi"), QStringLiteral("Çek")});
        r->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        w = r;
    } else if (kind == QLatin1String("combo")) {
        auto *c = new TDBComboBox(&f.window);
        c->setItems({QStringLiteral("Açık"), QStringLiteral("Kapalı")});
        w = c;
    } else if (kind == QLatin1String("lookup")) {
        auto *l = new TDBLookupComboBox(&f.window);
        l->setListSource(&f.currencies);
        l->setKeyFieldNames(QStringLiteral("KODU"));
        l->setListFieldNames(QStringLiteral("ADI"));
        w = l;
    } else if (kind == QLatin1String("label")) {
        w = new TDBLabel(&f.window);
    }
    if (!w)
        qFatal("unknown editor kind %s", qPrintable(kind));
    dynamic_cast<DBControl *>(w)->bind(&f.ds, field);
    return w;
}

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
        return c->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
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
    return QStringLiteral("?");
}

// 1 or 0 for editors with a read-only look, -1 for the others.
int looksReadOnly(QWidget *w)
{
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
    const auto typeOver = [&](QWidget *target, QLineEdit *line) {
        if (line)
            line->selectAll();
        if (value.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            typeText(target, value);
    };
    if (auto *r = qobject_cast<TDBRadioGroup *>(w)) {
        r->button(int(r->items().indexOf(value)))->click();
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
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
        const int index = c->findText(value);
        if (index >= 0) {
            // As a choice from the list reports itself.
            c->setCurrentIndex(index);
            emit c->activated(index);
        } else {
            typeOver(c, c->lineEdit());
        }
    }
}

void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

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
};

void tst_DBControls::initTestCase()
{
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    SchemaRegistry::instance().addTable(Table(QStringLiteral("TSTDBK"))
                                            .integer(QStringLiteral("TSTDBKID"))
                                            .notNull()
                                            .text(QStringLiteral("KODU"), 10)
                                            .text(QStringLiteral("ADI"), 30)
                                            .memo(QStringLiteral("ACIKLAMA"))
                                            .date(QStringLiteral("TARIH"))
                                            .money(QStringLiteral("TUTAR"))
                                            .boolean(QStringLiteral("AKTIF"))
                                            .smallInt(QStringLiteral("TUR"))
                                            .text(QStringLiteral("DURUM"), 15)
                                            .text(QStringLiteral("TELEFON"), 20)
                                            .text(QStringLiteral("DOVIZ"), 5)
                                            .key({QStringLiteral("TSTDBKID")}));
}

void tst_DBControls::showsTheCurrentRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("edit") << "edit" << "ADI" << "Birinci" << "İkinci";
    QTest::newRow("memo") << "memo" << "ACIKLAMA" << "satır 1" << "";
    QTest::newRow("date, null empty") << "date" << "TARIH" << "15.01.2008" << "";
    QTest::newRow("currency, null empty") << "currency" << "TUTAR" << "1.234,56" << "";
    QTest::newRow("check -1 and 0") << "check" << "AKTIF" << "checked" << "unchecked";
    QTest::newRow("radio, value of no item") << "radio" << "TUR" << "Kredi" << "";
    QTest::newRow("combo, text of no item") << "combo" << "DURUM" << "Açık" << "Beklemede";
    QTest::newRow("mask") << "mask" << "TELEFON" << "(212) 555 12 34" << "";
    QTest::newRow("lookup, null key") << "lookup" << "DOVIZ" << "Amerikan Doları" << "";
    QTest::newRow("label") << "label" << "KODU" << "A1" << "B2";
}

void tst_DBControls::showsTheCurrentRecord()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    QCOMPARE(w->property("dataField").toString(), field);
    QCOMPARE(w->property("dataSource").toString(), QStringLiteral("tKart"));

    QCOMPARE(shown(w), first);
    f.ds.Next();
    QCOMPARE(shown(w), second);
    f.ds.First();
    QCOMPARE(shown(w), first);
    QVERIFY(looksReadOnly(w) != 1);

    // A closed dataset shows nothing and takes nothing; opening shows the first record.
    f.ds.Close();
    QCOMPARE(shown(w), kind == QLatin1String("check") ? QStringLiteral("unchecked") : QString());
    QVERIFY(looksReadOnly(w) != 0);
    f.ds.Open();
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

    QTest::newRow("edit") << "edit" << "ADI" << 1 << "Yeni ad" << "Yeni ad" << "Yeni ad" << "Yeni ad"
                          << "Yeni ad";
    QTest::newRow("edit, field size") << "edit" << "KODU" << 1 << "ABCDEFGHIJKL" << "ABCDEFGHIJ"
                                      << "ABCDEFGHIJ" << "ABCDEFGHIJ" << "ABCDEFGHIJ";
    QTest::newRow("edit, capitals") << "upper edit" << "KODU" << 1 << "kiz" << "KIZ" << "KIZ" << "KIZ"
                                    << "KIZ";
    QTest::newRow("memo") << "memo" << "ACIKLAMA" << 2 << "iki\nsatır" << "iki\nsatır" << "iki\nsatır"
                          << "iki\nsatır" << "iki\nsatır";
    QTest::newRow("date") << "date" << "TARIH" << 1 << "01.02.2008" << "01.02.2008" << "01.02.2008"
                          << "01.02.2008" << "2008-02-01";
    QTest::newRow("date without dots") << "date" << "TARIH" << 2 << "03042009" << "03042009"
                                       << "03.04.2009" << "03.04.2009" << "2009-04-03";
    QTest::newRow("date cleared to null") << "date" << "TARIH" << 1 << "" << "" << "" << "" << "<null>";
    QTest::newRow("currency, workstation format") << "currency" << "TUTAR" << 2 << "9.876,5" << "9.876,5"
                                                  << "9876,5" << "9.876,50" << "9876.5";
    QTest::newRow("currency, C format") << "currency" << "TUTAR" << 1 << "1234.5" << "1234.5" << "1234,5"
                                        << "1.234,50" << "1234.5";
    QTest::newRow("currency, rounded") << "currency" << "TUTAR" << 1 << "1,005" << "1,005" << "1,01"
                                       << "1,01" << "1.01";
    // Null while being edited; the post turns a null amount into 0.
    QTest::newRow("currency cleared") << "currency" << "TUTAR" << 1 << "" << "" << "" << "" << "0";
    QTest::newRow("check off stores 0") << "check" << "AKTIF" << 1 << "" << "unchecked" << "False"
                                        << "unchecked" << "0";
    QTest::newRow("check on stores 1") << "check" << "AKTIF" << 2 << "" << "checked" << "True" << "checked"
                                       << "1";
    QTest::newRow("radio") << "radio" << "TUR" << 1 << "Çek" << "Çek" << "3" << "Çek" << "3";
    QTest::newRow("combo item") << "combo" << "DURUM" << 2 << "Kapalı" << "Kapalı" << "Kapalı" << "Kapalı"
                                << "Kapalı";
    QTest::newRow("combo typed") << "combo" << "DURUM" << 1 << "Yeni durum" << "Yeni durum" << "Yeni durum"
                                 << "Yeni durum" << "Yeni durum";
    QTest::newRow("mask") << "mask" << "TELEFON" << 2 << "3124441122" << "(312) 444 11 22"
                          << "(312) 444 11 22" << "(312) 444 11 22" << "(312) 444 11 22";
    QTest::newRow("lookup writes the key") << "lookup" << "DOVIZ" << 1 << "Euro" << "Euro" << "EUR" << "Euro"
                                           << "EUR";
    QTest::newRow("lookup from null") << "lookup" << "DOVIZ" << 2 << "Amerikan Doları" << "Amerikan Doları"
                                      << "USD" << "Amerikan Doları" << "USD";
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
    auto *label = new TDBLabel(&f.window); // a second control on the same field
    label->bind(&f.ds, field);
    QVERIFY(f.ds.Locate(QStringLiteral("TSTDBKID"), id));
    const QString before = shown(w);
    const QString fieldBefore = f.ds.FieldByName(field).AsString();

    enter(w, entered);
    QCOMPARE(f.ds.State(), DataSetState::Edit);
    // Shown as typed: writing the field does not put the field's own text back meanwhile.
    QCOMPARE(shown(w), typed);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldText);
    QCOMPARE(label->text(), fieldText);
    leave(w);
    QCOMPARE(shown(w), left);

    f.ds.Cancel();
    QCOMPARE(shown(w), before);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldBefore);
    QCOMPARE(label->text(), fieldBefore);

    enter(w, entered);
    f.ds.Post();
    QCOMPARE(f.stored(field, id), stored);
    QVERIFY(f.co.promptsClean());
}

void tst_DBControls::halfTypedValueIsNotWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entered");

    QTest::newRow("currency") << "currency" << "TUTAR" << "-";
    QTest::newRow("mask") << "mask" << "TELEFON" << "31244";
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
    QVERIFY(shown(w) != before);
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(field).Value(), value);
    leave(w);
    QCOMPARE(shown(w), before);
}

void tst_DBControls::dayThatDoesNotExistIsRefused_data()
{
    QTest::addColumn<QString>("entered");
    QTest::newRow("31 February") << "31.02.2026";
    QTest::newRow("29 February of a common year") << "29.02.2025";
    QTest::newRow("month 13") << "01.13.2026";
    QTest::newRow("half typed") << "01.0";
}

void tst_DBControls::dayThatDoesNotExistIsRefused()
{
    QFETCH(QString, entered);
    Fixture f;
    auto *date = static_cast<TDBDateEdit *>(makeEditor(QStringLiteral("date"), f, QStringLiteral("TARIH")));
    auto *next = new QLineEdit(&f.window);
    new QVBoxLayout(&f.window);
    f.window.layout()->addWidget(date);
    f.window.layout()->addWidget(next);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    date->setFocus();
    const QVariant before = f.ds.FieldByName(QStringLiteral("TARIH")).Value();

    enter(date, entered);
    f.co.reply({QStringLiteral(R"({"box":"ok","expect":"'%1' geçerli bir tarih değil"})").arg(entered)});
    QTest::keyClick(date, Qt::Key_Tab);
    QVERIFY(f.co.promptsClean());
    // The text stays to be put right, the focus comes back, the field keeps its day.
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->text(), entered);
    QCOMPARE(f.ds.FieldByName(QStringLiteral("TARIH")).Value(), before);
    // Leaving again with the same text does not tell it twice.
    next->setFocus();
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(f.co.promptsClean());

    enter(date, QStringLiteral("28.02.2026"));
    next->setFocus();
    QVERIFY(f.co.promptsClean());
    QCOMPARE(f.ds.FieldByName(QStringLiteral("TARIH")).AsDate(), QDate(2026, 2, 28));
}

void tst_DBControls::autoEditOff_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("fieldText");

    QTest::newRow("edit") << "edit" << "ADI" << "Yeni" << "Yeni";
    QTest::newRow("memo") << "memo" << "ACIKLAMA" << "Yeni" << "Yeni";
    QTest::newRow("date") << "date" << "TARIH" << "01.02.2008" << "01.02.2008";
    QTest::newRow("currency") << "currency" << "TUTAR" << "5" << "5";
    QTest::newRow("check") << "check" << "AKTIF" << "" << "False";
    QTest::newRow("radio") << "radio" << "TUR" << "Çek" << "3";
    QTest::newRow("combo") << "combo" << "DURUM" << "Kapalı" << "Kapalı";
    QTest::newRow("lookup") << "lookup" << "DOVIZ" << "Euro" << "EUR";
}

void tst_DBControls::autoEditOff()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, entered);
    QFETCH(QString, fieldText);
    Fixture f;
    QWidget *w = makeEditor(kind, f, field);
    dynamic_cast<DBControl *>(w)->setAutoEdit(false);
    const QString before = shown(w);
    const QString fieldBefore = f.ds.FieldByName(field).AsString();

    enter(w, entered);
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(field).AsString(), fieldBefore);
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

    for (const bool byHandler : {false, true}) {
        const char *how = byHandler ? "BeforeEdit aborts" : "no ukModify";
        QTest::addRow("edit, %s", how) << "edit" << "ADI" << "Yeni" << byHandler;
        QTest::addRow("date, %s", how) << "date" << "TARIH" << "01.02.2008" << byHandler;
        QTest::addRow("currency, %s", how) << "currency" << "TUTAR" << "5" << byHandler;
        QTest::addRow("check, %s", how) << "check" << "AKTIF" << "" << byHandler;
        QTest::addRow("radio, %s", how) << "radio" << "TUR" << "Çek" << byHandler;
        QTest::addRow("combo, %s", how) << "combo" << "DURUM" << "Kapalı" << byHandler;
        QTest::addRow("lookup, %s", how) << "lookup" << "DOVIZ" << "Euro" << byHandler;
    }
}

void tst_DBControls::refusedEditLeavesTheValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, entered);
    QFETCH(bool, byHandler);
    Fixture f;
    int asked = 0;
    if (byHandler)
        f.ds.BeforeEdit = [&](TDDSet &) {
            ++asked;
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
    QCOMPARE(asked > 0, byHandler);
    QVERIFY(f.co.promptsClean());
}

void tst_DBControls::failedEditIsReported()
{
    Fixture f;
    f.ds.BeforeEdit = [](TDDSet &) { throw DbError(QStringLiteral("Kayıt başka kullanıcıda")); };
    auto *check = static_cast<TDBCheckBox *>(makeEditor(QStringLiteral("check"), f, QStringLiteral("AKTIF")));
    f.co.reply({R"({"box":"ok","expect":"Kayıt başka kullanıcıda"})"});
    check->click();
    QVERIFY(check->isChecked());
    QCOMPARE(f.ds.State(), DataSetState::Browse);
    QString why;
    QVERIFY2(f.co.promptsClean(&why), qPrintable(why));
}

void tst_DBControls::insertIntoEmptyDataset()
{
    Fixture f(QStringLiteral("1=0"));
    auto *name = static_cast<TDBEdit *>(makeEditor(QStringLiteral("edit"), f, QStringLiteral("ADI")));
    auto *amount = static_cast<TDBCurrencyEdit *>(makeEditor(QStringLiteral("currency"), f, QStringLiteral("TUTAR")));
    QVERIFY(name->QLineEdit::isReadOnly());
    QVERIFY(amount->QLineEdit::isReadOnly());

    f.ds.Insert();
    QVERIFY(!name->QLineEdit::isReadOnly());
    enter(name, QStringLiteral("Yeni kart"));
    enter(amount, QStringLiteral("12,5"));
    QCOMPARE(f.ds.State(), DataSetState::Insert);
    f.ds.Post();
    QCOMPARE(f.co.sdm().DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTDBK WHERE ADI='Yeni kart' AND TUTAR=12.5")).toInt(), 1);
    QCOMPARE(name->text(), QStringLiteral("Yeni kart"));
    QCOMPARE(amount->text(), QStringLiteral("12,50"));

    // The control's own read-only flag holds in every state.
    name->setReadOnly(true);
    f.ds.Edit();
    QVERIFY(name->QLineEdit::isReadOnly());
    enter(name, QStringLiteral("Başka"));
    QCOMPARE(f.ds.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Yeni kart"));
}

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
    QCOMPARE(TDBCurrencyEdit::parseAmount(text, &parsed), ok);
    if (ok) {
        QCOMPARE(parsed, amount);
        // Shown and read again, the amount stays.
        double again = 0;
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
    QTest::newRow("whole units") << 1234.4 << 0 << "1.234";
    QTest::newRow("three decimals") << 5.0 << 3 << "5,000";
}

void tst_DBControls::amountText()
{
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(TDBCurrencyEdit::amountText(amount, decimals), text);
}

void tst_DBControls::lookupFromSql()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTDBK (TSTDBKID,KODU,DOVIZ) VALUES (1,'A1','USD')"));
    sdm.DB.exec(QStringLiteral("DELETE FROM DOVIZ"));
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Amerikan Doları')"));
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Euro')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTDBK");
    ds.Open();

    TDBLookupComboBox lookup;
    lookup.setKeyFieldNames(QStringLiteral("KODU"));
    lookup.setListFieldNames(QStringLiteral("ADI;KODU"));
    lookup.setListSql(QStringLiteral("SELECT KODU, ADI FROM DOVIZ ORDER BY KODU"));
    lookup.bind(&ds, QStringLiteral("DOVIZ"));
    QCOMPARE(lookup.count(), 2);
    QVERIFY(qobject_cast<QTableView *>(lookup.view())); // both list fields side by side
    QCOMPARE(lookup.model()->index(0, 1).data().toString(), QStringLiteral("EUR"));
    QCOMPARE(lookup.currentText(), QStringLiteral("Amerikan Doları"));

    enter(&lookup, QStringLiteral("Euro"));
    QCOMPARE(ds.FieldByName(QStringLiteral("DOVIZ")).AsString(), QStringLiteral("EUR"));
    // A key the list lacks shows empty.
    ds.FieldByName(QStringLiteral("DOVIZ")).SetValue(QStringLiteral("JPY"));
    QCOMPARE(lookup.currentIndex(), -1);
    QCOMPARE(lookup.currentText(), QString());
    enter(&lookup, QStringLiteral("Euro"));
    ds.Post();
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT DOVIZ FROM TSTDBK")).toString(), QStringLiteral("EUR"));

    // Del clears the key to null.
    QTest::keyClick(&lookup, Qt::Key_Delete);
    QCOMPARE(ds.State(), DataSetState::Edit);
    QVERIFY(ds.FieldByName(QStringLiteral("DOVIZ")).IsNull());
    QCOMPARE(lookup.currentText(), QString());
    ds.Post();
    QVERIFY(sdm.DB.scalar(QStringLiteral("SELECT DOVIZ FROM TSTDBK")).isNull());

    // The list is read again on request.
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('GBP','Sterlin')"));
    lookup.reloadList();
    QCOMPARE(lookup.count(), 3);
    QVERIFY(co.promptsClean());
}

void tst_DBControls::scriptedRepliesFindEditorsByField()
{
    Fixture f;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFDeneme"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *name = new TDBEdit(&dialog);
    name->setObjectName(QStringLiteral("DBEdit1"));
    name->bind(&f.ds, QStringLiteral("ADI"));
    auto *date = new TDBDateEdit(&dialog);
    date->bind(&f.ds, QStringLiteral("TARIH"));
    auto *currency = new TDBLookupComboBox(&dialog);
    currency->setListSource(&f.currencies);
    currency->setKeyFieldNames(QStringLiteral("KODU"));
    currency->setListFieldNames(QStringLiteral("ADI"));
    currency->bind(&f.ds, QStringLiteral("DOVIZ"));
    auto *active = new TDBCheckBox(QStringLiteral("Aktif"), &dialog);
    active->bind(&f.ds, QStringLiteral("AKTIF"));
    auto *save = new QPushButton(QStringLiteral("Kaydet"), &dialog);
    save->setObjectName(QStringLiteral("BtnKaydet"));
    for (QWidget *w : std::initializer_list<QWidget *>{name, date, currency, active, save})
        layout->addWidget(w);
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        f.ds.Post();
        dialog.accept();
    });
    QTimer::singleShot(5000, &dialog, &QDialog::reject); // never hang on a fault

    f.co.reply({R"({"window":"TFDeneme","set":{"ADI":"Betik","TARIH":"05.06.2008","DOVIZ":"Euro",)"
                R"("AKTIF":false},"press":"BtnKaydet"})"});
    QCOMPARE(Forms::ExecForm(&dialog), int(QDialog::Accepted));
    QString why;
    QVERIFY2(f.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f.stored(QStringLiteral("ADI"), 1), QStringLiteral("Betik"));
    QCOMPARE(f.stored(QStringLiteral("TARIH"), 1), QStringLiteral("2008-06-05"));
    QCOMPARE(f.stored(QStringLiteral("DOVIZ"), 1), QStringLiteral("EUR"));
    QCOMPARE(f.stored(QStringLiteral("AKTIF"), 1), QStringLiteral("0"));
}

QTEST_MAIN(tst_DBControls)
#include "tst_dbcontrols.moc"
