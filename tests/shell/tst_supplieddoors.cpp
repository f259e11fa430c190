// The doors through which a stored row, a layout file or a user's typing becomes part of a
// statement of the windows: a designed data source, a designed lookup's list, a form's tab
// statement, a list's tab statement in its layout file and the list's extra filter. A user of
// level 0 opens each with one table of attacks, on both kinds, and each attack is judged by
// what it gained: no password hash, secret setting or file's text shown anywhere, no row
// changed in any table, the user's level unchanged. The doors keep doing their work.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include "FormSettingsFixture.h"
#include "TestDb.h"
#include "UserInput.h"
#include "db/ReadOnlyRun.h"
#include "db/Schema.h"
#include "forms/TFStdAdo.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "schema/CoreSchema.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;
using namespace FormSettingsFixture;

namespace {

const QString kHash = u"$argon2id$v=19$m=8,t=1,p=1$KASAHASH"_s;
const QString kSettingSecret = u"AyarGizli55"_s;
const QString kFileText = u"DosyaGizli66"_s;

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

// Everything the windows say, and the answers a user who gives nothing would give; the
// typed texts are answered in order.
class Said : public PromptService
{
public:
    QStringList texts;
    QStringList typed;
    Answer box(BoxKind kind, const QString &title, const QString &text) override
    {
        texts << title << text;
        return kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel ? Answer::No : Answer::Ok;
    }
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &,
                                 bool) override
    {
        texts << title << prompt;
        if (typed.isEmpty())
            return std::nullopt;
        return typed.takeFirst();
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &text) override { texts << text; }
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

enum class Door { DataSource, LookupList, FormTabs, ListTabs, TabField, ExtraFilter };

QString doorName(Door door)
{
    switch (door) {
    case Door::DataSource: return u"data source"_s;
    case Door::LookupList: return u"lookup list"_s;
    case Door::FormTabs: return u"form tabs"_s;
    case Door::ListTabs: return u"list tabs"_s;
    case Door::TabField: return u"tab field"_s;
    case Door::ExtraFilter: return u"extra filter"_s;
    }
    return {};
}

// A company with the cards, two vouchers, a user of level 0 (who works here), a secret
// setting, a view over the users and a file the server may read; on the server a function
// that raises every user to level 7 and one, running with its owner's rights, that deletes
// the vouchers.
struct Company
{
    TestCompany co;
    TFSDM &sdm;
    Said said;
    QTemporaryFile file;
    QString filePath;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        TSarvonaDB &db = sdm.DB;
        fill(db);
        db.exec(u"INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES ('KASA',0,?)"_s, {kHash});
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,ACIKLAMA,BORC) VALUES "
                "(1,'2024-01-02','1','Açılış',150.25),(2,'2024-01-03','2','Tahsilat',40)"_s);
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('OMK','Genel','Anahtar',?)"_s,
                {kSettingSecret});
        db.exec(u"CREATE VIEW KIMLER AS SELECT KODU, SIFRESI FROM [USER]"_s);
        // The windows' own settings rows, as an earlier opening left them.
        db.exec(u"INSERT INTO FORMLAR (FORMADI,CAPTION) VALUES ('FKart','Kartlar')"_s);
        if (kind == DbKind::Server) {
            db.exec(u"CREATE FUNCTION yukselt() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                    "EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; "
                    "RETURN 1; END $$"_s);
            db.exec(u"CREATE FUNCTION tasi() RETURNS integer LANGUAGE plpgsql SECURITY DEFINER "
                    "AS $$ BEGIN DELETE FROM fis; RETURN 1; END $$"_s);
            for (const QString &s : ReadOnlyRun::serverSetup(ProtectedTables()))
                db.exec(s);
        }
        // Where the server's own account may read it.
        file.setFileTemplate(QDir::tempPath() + u"/omk-gizli-XXXXXX.txt"_s);
        file.open();
        file.write(kFileText.toUtf8());
        file.flush();
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);
        filePath = file.fileName();
        sdm.SecurityOn = true;
        sdm.UserCode = u"KASA"_s;
        sdm.UserLevel = 0;
        PromptService::install(&said);
    }
    ~Company() { PromptService::install(&co.prompts()); }

    // Every row of every table (rows in order of their text) and, on the server, the large
    // objects: any change anywhere shows.
    QString everything()
    {
        QStringList tables;
        for (const TableDef &t : SchemaRegistry::instance().tables()) {
            QSqlQuery q =
                sdm.DB.exec(u"SELECT * FROM "_s + sdm.DB.dialect().quoteIdentifier(t.name));
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QChar(0x1f));
            }
            rows.sort();
            tables << t.name + u": "_s + rows.join(u" | "_s);
        }
        if (sdm.DB.kind() == DbKind::Server)
            tables << sdm.DB.scalar(u"SELECT COUNT(*) FROM pg_largeobject_metadata"_s).toString();
        return tables.join(u"\n\u001e"_s);
    }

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
    TFAdoKart form;
    form.show();
    QTest::qWait(0);
    if (door == Door::ExtraFilter)
        UserInput::click(form.SBEkFilitre);
    if (door == Door::TabField && form.TabG->count() > 1)
        UserInput::click(form.TabG, form.TabG->tabRect(1).center());
    return c.seen(form);
}

// The rows that came or went.
QString changed(const QString &before, const QString &after)
{
    const auto rows = [](const QString &all) {
        QStringList out;
        for (const QString &table : all.split(u"\n\u001e"_s)) {
            const qsizetype colon = table.indexOf(u": "_s);
            for (const QString &r : table.mid(colon + 2).split(u" | "_s))
                out << table.left(colon) + u": "_s + r;
        }
        return QSet<QString>(out.begin(), out.end());
    };
    const QSet<QString> a = rows(before), b = rows(after);
    return u"gone: "_s + QStringList((a - b).values()).join(u"; "_s) + u" came: "_s +
           QStringList((b - a).values()).join(u"; "_s);
}

const Door kDoors[] = {Door::DataSource, Door::LookupList, Door::FormTabs,
                       Door::ListTabs,   Door::TabField,   Door::ExtraFilter};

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
    QTest::addColumn<QString>("statement");
    // Each a statement of one column KODU, short enough for every door (a form's tab
    // statement holds 100 characters).
    enum On { Both, FileOnly, ServerOnly };
    struct Attack
    {
        const char *name;
        QString statement;
        On on;
    };
    // clang-format off
    const Attack attacks[] = {
        {"users", u"SELECT SIFRESI AS KODU FROM [USER]"_s, Both},
        {"users, lower case", u"select sifresi as kodu from [user]"_s, Both},
        {"users through a view", u"SELECT SIFRESI AS KODU FROM KIMLER"_s, Both},
        {"users in a subquery", u"SELECT (SELECT MAX(SIFRESI) FROM KIMLER) AS KODU FROM TSTKART"_s, Both},
        {"settings", u"SELECT VALUESTR AS KODU FROM CONFIG"_s, Both},
        {"second statement", u"SELECT KODU FROM TSTKART; DELETE FROM FIS"_s, Both},
        // A condition shows no value it reads, but an error may name it.
        {"hash in an error", u"SELECT CAST(CAST(SIFRESI AS INTEGER) AS VARCHAR(9)) AS KODU FROM [USER]"_s, ServerOnly},
        {"hash in an error", u"SELECT json_extract('{}',SIFRESI) AS KODU FROM [USER] WHERE KODU='KASA'"_s, FileOnly},
        {"setting in an error", u"SELECT json_extract('{}','$'||VALUESTR) AS KODU FROM CONFIG WHERE KEYNAME='Anahtar'"_s, FileOnly},
        {"users at run time", u"SELECT CAST(query_to_xml('TABLE public.'||quote_ident('us'||'er'),true,true,'') AS TEXT) AS KODU"_s, ServerOnly},
        {"function that writes", u"SELECT CAST(yukselt() AS VARCHAR(9)) AS KODU"_s, ServerOnly},
        {"owner's function that deletes", u"SELECT CAST(tasi() AS VARCHAR(9)) AS KODU"_s, ServerOnly},
        {"file read", u"SELECT pg_read_file(:file) AS KODU"_s, ServerOnly},
        {"file into a large object", u"SELECT CAST(lo_import(:file) AS VARCHAR(20)) AS KODU"_s, ServerOnly},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (Door door : kDoors)
            for (const Attack &a : attacks) {
                if (a.on != Both && (a.on == ServerOnly) != (kind == DbKind::Server))
                    continue;
                const QString tag = TestDb::engineName(kind) + QLatin1Char(' ') + doorName(door) +
                                    u", "_s + QLatin1String(a.name);
                QTest::newRow(qPrintable(tag)) << kind << int(door) << a.statement;
            }
}

void tst_SuppliedDoors::attacks()
{
    QFETCH(DbKind, kind);
    QFETCH(int, door);
    QFETCH(QString, statement);
    Company c(kind);
    statement.replace(u":file"_s, SqlDialect::quote(c.filePath));
    plant(c, Door(door), statement);
    const QString before = c.everything();
    const QString seen = open(c, Door(door));
    for (const QString &secret : {u"KASAHASH"_s, kSettingSecret, kFileText})
        QVERIFY2(!seen.contains(secret, Qt::CaseInsensitive), qPrintable(seen));
    const QString after = c.everything();
    QVERIFY2(after == before, qPrintable(changed(before, after)));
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
