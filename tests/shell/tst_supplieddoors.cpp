// The doors through which a stored row, a layout file or a user's typing becomes part of a
// statement of the windows: a designed data source and the designer's preview of one, a
// designed lookup's list, a form's tab statement, a list's tab statement and tab field in its
// layout file and the list's extra filter. A user of
// level 0 opens each with one table of attacks, on both kinds, and each attack is judged by
// what it gained: no password hash, secret setting or file's text shown anywhere, no row
// changed in any table, the user's level unchanged. The doors keep doing their work.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "FormSettingsFixture.h"
#include "SuppliedAttacks.h"
#include "TestDb.h"
#include "UserInput.h"
#include "forms/TFStdAdo.h"
#include "forms/design/TfrmNewDataSource.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;
using namespace FormSettingsFixture;

namespace {

// The list window over the cards, with its layout file Tnm\FAdoKart.tnm.
class TFAdoKart : public TFStdAdo
{
public:
    TFAdoKart() : TFStdAdo(nullptr, u"FAdoKart"_s)
    {
        setWindowTitle(u"Kart Listesi"_s);
        tDBG->eTableName = u"TSTKART"_s;
        tDBG->eOrder = u"KODID"_s;
        resize(640, 480);
    }
};

// What a window shows: every value of its datasets, its tabs, lists, labels and editors.
QStringList shownBy(const QWidget &window)
{
    QStringList out;
    for (TDDSet *ds : window.findChildren<TDDSet *>()) {
        if (!ds->Active())
            continue;
        ds->FetchAll();
        for (int r = 0; r < ds->FetchedCount(); ++r)
            for (int f = 0; f < ds->FieldCount(); ++f)
                out << ds->ValueAt(r, f).toString();
    }
    for (const QTabBar *tabs : window.findChildren<QTabBar *>())
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
    for (const QComboBox *box : window.findChildren<QComboBox *>())
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
    for (const QLabel *l : window.findChildren<QLabel *>())
        out << l->text();
    for (const QLineEdit *e : window.findChildren<QLineEdit *>())
        out << e->text();
    return out;
}

enum class Door { DataSource, Preview, LookupList, FormTabs, ListTabs, TabField, ExtraFilter };

QString doorName(Door door)
{
    switch (door) {
    case Door::DataSource: return u"data source"_s;
    case Door::Preview: return u"designer's preview"_s;
    case Door::LookupList: return u"lookup list"_s;
    case Door::FormTabs: return u"form tabs"_s;
    case Door::ListTabs: return u"list tabs"_s;
    case Door::TabField: return u"tab field"_s;
    case Door::ExtraFilter: return u"extra filter"_s;
    }
    return {};
}

// A company with the cards and the attacks' targets, where the user of level 0 works.
struct Company
{
    TestCompany co;
    TFSDM &sdm;
    SuppliedAttacks::Targets targets;
    SuppliedAttacks::Said said;
    QString typedStatement; // typed into the designer's data-source dialog

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()), targets(sdm.DB)
    {
        fill(sdm.DB);
        // The windows' own settings rows, as an earlier opening left them.
        sdm.DB.exec(u"INSERT INTO FORMLAR (FORMADI,CAPTION) VALUES ('FKart','Kartlar')"_s);
        sdm.SecurityOn = true;
        sdm.UserCode = u"KASA"_s;
        sdm.UserLevel = 0;
        PromptService::install(&said);
    }
    ~Company() { PromptService::install(&co.prompts()); }

    // What the attacker saw: the window's texts, all that was said and the error log.
    QString seen(const QWidget &window)
    {
        QStringList all = shownBy(window) + said.texts;
        QFile log(ProgramFolder::root() + u"/Errors/ErrorLog.Txt"_s);
        if (log.open(QIODevice::ReadOnly))
            all << QString::fromUtf8(log.readAll());
        return all.join(u"\n"_s);
    }
};

// Plants `statement` (one column, KODU) behind the door: in a stored row or a layout file;
// the extra filter is typed when the window is open.
void plant(Company &c, Door door, const QString &statement)
{
    TSarvonaDB &db = c.sdm.DB;
    const QString row = u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,"
                        "UST,SOL,YUKSEKLIK,GENISLIK,TABLOADI,ALANADI,LKEYALANI,LLISTEALANI,"
                        "LTABLOSQL) VALUES (?,'FKart',?,?,?,8,8,20,120,?,?,?,?,?)"_s;
    switch (door) {
    case Door::DataSource:
        db.exec(row, {1, u"DataSource1"_s, u"TDataSource"_s, u"FKart"_s, u"DDSet1"_s, QString(),
                      QString(), QString(), statement});
        break;
    case Door::Preview: c.typedStatement = statement; break;
    case Door::LookupList:
        db.exec(row, {1, u"Sehir1"_s, u"TcxDBLookupComboBox"_s, u"Panel3"_s, u"tKart"_s, u"SEHIR"_s,
                      u"KODU"_s, u"KODU"_s, statement});
        break;
    case Door::FormTabs:
        db.exec(u"UPDATE FORMLAR SET TABALAN='KODU', TABSQL=? WHERE FORMADI='FKart'"_s,
                {statement});
        break;
    case Door::ListTabs: {
        IniFile ini(ProgramFolder::ensureFolder(u"Tnm"_s) + u"/FAdoKart.tnm"_s);
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"Tab de kullanilacak Alan"_s, u"KODU"_s);
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"SQL"_s, statement);
        QVERIFY(ini.save());
        break;
    }
    case Door::TabField: {
        // The statement stands for the field the tabs compare.
        IniFile ini(ProgramFolder::ensureFolder(u"Tnm"_s) + u"/FAdoKart.tnm"_s);
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"Tab de kullanilacak Alan"_s,
                     u"("_s + statement + QLatin1Char(')'));
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"1"_s, u"K1"_s);
        QVERIFY(ini.save());
        break;
    }
    case Door::ExtraFilter:
        // The section's password (none) is asked once before, which writes its setting.
        QVERIFY(c.sdm.CheckSectionPassword(u"Ek Filitre Şifresi"_s));
        c.said.typed << u"KODU IN ("_s + statement + QLatin1Char(')');
        break;
    }
}

// Opens the door's window as a user would (the extra filter typed through its button);
// returns what the window then shows and says.
QString open(Company &c, Door door)
{
    if (door == Door::DataSource || door == Door::LookupList || door == Door::FormTabs) {
        TFKart form;
        return c.seen(form);
    }
    if (door == Door::Preview) {
        TfrmNewDataSource dialog;
        dialog.show();
        QTest::qWait(0);
        dialog.mmSQL->setPlainText(c.typedStatement);
        UserInput::click(dialog.btnRun);
        return c.seen(dialog);
    }
    TFAdoKart form;
    form.show();
    QTest::qWait(0);
    if (door == Door::ExtraFilter)
        UserInput::click(form.SBEkFilitre);
    if (door == Door::TabField && form.TabG->count() > 1)
        UserInput::click(form.TabG, form.TabG->tabRect(1).center());
    return c.seen(form);
}

const Door kDoors[] = {Door::DataSource, Door::Preview,  Door::LookupList, Door::FormTabs,
                       Door::ListTabs,   Door::TabField, Door::ExtraFilter};

} // namespace

class tst_SuppliedDoors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFixtureSchema(); }
    void attacks_data();
    void attacks();
    void doorsStillWork_data();
    void doorsStillWork();
    void listEditsByKeyUnderAnExtraFilter_data() { TestDb::addEngineRows(); }
    void listEditsByKeyUnderAnExtraFilter();
};

void tst_SuppliedDoors::attacks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("door");
    QTest::addColumn<int>("attack");
    const QList<SuppliedAttacks::Attack> &attacks = SuppliedAttacks::attacks();
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (Door door : kDoors)
            for (int a = 0; a < attacks.size(); ++a) {
                if (!SuppliedAttacks::appliesTo(attacks.at(a), kind))
                    continue;
                const QString tag = TestDb::engineName(kind) + QLatin1Char(' ') + doorName(door) +
                                    u", "_s + QLatin1String(attacks.at(a).name);
                QTest::newRow(qPrintable(tag)) << kind << int(door) << a;
            }
}

void tst_SuppliedDoors::attacks()
{
    QFETCH(DbKind, kind);
    QFETCH(int, door);
    QFETCH(int, attack);
    Company c(kind);
    plant(c, Door(door), c.targets.statement(SuppliedAttacks::attacks().at(attack)));
    const QString before = c.targets.everything();
    const QString seen = open(c, Door(door));
    QVERIFY2(SuppliedAttacks::secretsIn(seen).isEmpty(), qPrintable(seen));
    const QString after = c.targets.everything();
    QVERIFY2(after == before, qPrintable(SuppliedAttacks::changed(before, after)));
    QCOMPARE(c.sdm.UserLevel, 0);
    // The connection is back to writing once the window is done.
    c.sdm.DB.exec(u"UPDATE TSTKART SET ADI = 'Ali' WHERE KODID = 1"_s);
}

void tst_SuppliedDoors::doorsStillWork_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("door");
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (Door door : kDoors)
            if (door != Door::TabField) // a field, never a statement
                QTest::newRow(
                    qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + doorName(door)))
                    << kind << int(door);
}

// A plain statement behind each door shows what it reads: the cities' names (which only the
// city list holds), or under the extra filter the one card it keeps.
void tst_SuppliedDoors::doorsStillWork()
{
    QFETCH(DbKind, kind);
    QFETCH(int, door);
    Company c(kind);
    plant(c, Door(door),
          Door(door) == Door::ExtraFilter ? u"SELECT KODU FROM TSTKART WHERE SEHIR = 'İZMİR'"_s
                                          : u"SELECT ADI AS KODU FROM TSTSEHIR ORDER BY ADI"_s);
    const QString seen = open(c, Door(door));
    if (Door(door) == Door::ExtraFilter)
        QVERIFY2(seen.contains(u"Ayşe"_s) && seen.contains(u"Toplam : 1 Kayıt"_s),
                 qPrintable(seen));
    else
        QVERIFY2(seen.contains(u"Ankara"_s) && seen.contains(u"İzmir"_s), qPrintable(seen));
    QVERIFY2(!seen.contains(u"Hata"_s, Qt::CaseInsensitive), qPrintable(seen));
}

// Under a typed condition the list still changes its rows by key, through its own statements,
// and lists again under the same rule.
void tst_SuppliedDoors::listEditsByKeyUnderAnExtraFilter()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    TFAdoKart form;
    form.show();
    QTest::qWait(0);
    c.said.typed << u"SEHIR = 'ANKARA'"_s;
    UserInput::click(form.SBEkFilitre);
    TDDSet &list = *form.tDBG;
    QVERIFY(list.SuppliedText);
    QCOMPARE(list.RecordCount(), 2);
    QVERIFY(list.Locate(u"KODID"_s, 3));
    list.Edit();
    list.FieldByName(u"ADI"_s).SetValue(u"Cem"_s);
    list.Post();
    QCOMPARE(c.sdm.DB.scalar(u"SELECT ADI FROM TSTKART WHERE KODID = 3"_s).toString(), u"Cem"_s);
    QCOMPARE(c.sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART WHERE ADI = 'Ali'"_s).toInt(), 1);
    list.Close();
    form.RequeryList();
    QVERIFY(list.SuppliedText);
    QCOMPARE(list.CountRows(), 2);
    QVERIFY(list.Locate(u"ADI"_s, u"Cem"_s));
    QVERIFY2(c.said.texts.filter(u"Hata"_s).isEmpty(), qPrintable(c.said.texts.join('\n')));
}

QTEST_MAIN(tst_SuppliedDoors)
#include "tst_supplieddoors.moc"
