// Settings in CONFIG and the ini files, and the SQL runners with their failure rules and
// logs, on both engines.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

// Exercises the settings, SQL and logging methods of TFSDM against throwaway companies. Except for
// the select detection, each test builds its own TestCompany and takes its TFSDM from it, so no
// stored setting passes from one test to the next. Qt Test calls the slot ending in _data first
// and runs the test once per row; the engine rows are read with QFETCH as the DbKind. Where a
// message box is due, the answer is queued with reply before the call that raises it, and
// promptsClean is checked after. The last test scans the program's own sources through the helpers
// of the unnamed namespace and measures the names found against the schema.
class tst_SettingsSql : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsStoredOnFirstRead_data() { TestDb::addEngineRows(); }
    void defaultIsStoredOnFirstRead();
    void cacheHidesDirectChangesUntilCleared_data() { TestDb::addEngineRows(); }
    void cacheHidesDirectChangesUntilCleared();
    void failedWriteKeepsTheOldValue_data() { TestDb::addEngineRows(); }
    void failedWriteKeepsTheOldValue();
    void stationAndIniAndTnmSettings();
    void selectDetection_data();
    void selectDetection();
    void failingSelectIsReportedTwiceAndLogged_data() { TestDb::addEngineRows(); }
    void failingSelectIsReportedTwiceAndLogged();
    void errorsOfOneSecondAreAllKept();
    void executedFailuresPassOnOrReport_data() { TestDb::addEngineRows(); }
    void executedFailuresPassOnOrReport();
    void lookups_data() { TestDb::addEngineRows(); }
    void lookups();
    void lostConnectionReconnects();
    void addMissingColumns_data() { TestDb::addEngineRows(); }
    void addMissingColumns();
    void sqlTraceAndActionLog();
    void writtenSectionsAndKeysFit_data() { TestDb::addEngineRows(); }
    void writtenSectionsAndKeysFit();
};

namespace {
// Reads the row straight from the table, past the settings cache, so a test sees what was really
// stored. The blank at the end of 'OMK ' is part of the value compared.
QString configValue(TFSDM &sdm, const QString &section, const QString &key)
{
    return sdm.DB
        .scalar(
            u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND SECTIONSTR=? AND KEYNAME=?"_s,
            {section, key})
        .toString();
}

// A section or key the program's code names, as far as it can be read from the code: texts,
// named text constants and the branch code (at its column's width), joined with "+". A
// constant's name stands for the longest text of that name anywhere: the check errs long.
struct NamedSetting
{
    // Path from the source root, a colon and the place of the call, so that a name that is too
    // long can be found.
    QString where;
    QString text;
};

// The text arguments of a call, split at the commas outside brackets and texts.
QStringList callArguments(const QString &code, qsizetype open)
{
    QStringList args;
    QString current;
    int depth = 0;
    bool inText = false;
    for (qsizetype i = open + 1; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (inText) {
            current += ch;
            // The character after a backslash is taken along at once, so an escaped quote does not
            // end the text.
            if (ch == QLatin1Char('\\') && i + 1 < code.size())
                current += code.at(++i);
            else if (ch == QLatin1Char('"'))
                inText = false;
            continue;
        }
        // The quote is still appended below, because argumentText recognises a text by its quotes.
        if (ch == QLatin1Char('"'))
            inText = true;
        else if (ch == QLatin1Char('(') || ch == QLatin1Char('{') || ch == QLatin1Char('['))
            ++depth;
        else if (ch == QLatin1Char(')') || ch == QLatin1Char('}') || ch == QLatin1Char(']')) {
            // The depth is compared before it is lowered: a closing bracket at depth 0 belongs to
            // the call itself and ends the last argument, one at a greater depth only closes a
            // nested bracket.
            if (depth-- == 0) {
                args << current.trimmed();
                return args;
            }
        } else if (ch == QLatin1Char(',') && depth == 0) {
            args << current.trimmed();
            // Starts the next argument; the continue then keeps the comma out of it.
            current.clear();
            continue;
        }
        current += ch;
    }
    return args;
}

// The argument's text, or a null string when a part of it cannot be read from the code.
QString argumentText(const QString &arg, const QHash<QString, QString> &constants, int branch)
{
    // The three alternatives have a capture each and only one can match, so the captures can
    // simply be added up. Escapes stay as written in the code: \" counts as two characters, which
    // again errs long.
    static const QRegularExpression text(
        uR"re(^(?:u"((?:[^"\\]|\\.)*)"_s|QStringLiteral\("((?:[^"\\]|\\.)*)"\)|QLatin1Char\('(.)'\))$)re"_s);
    // Captures the last word of a qualified name, so that Foo::kBar and foo->kBar are both looked
    // up as kBar.
    static const QRegularExpression name(uR"re(^[\w:.>-]*?(\w+)$)re"_s);
    // Empty but not null, so an argument that is an empty text stays distinct from one that cannot
    // be read.
    QString out = u""_s;
    for (const QString &piece : arg.split(QLatin1Char('+'))) {
        const QString p = piece.trimmed();
        if (const auto m = text.match(p); m.hasMatch()) {
            out += m.captured(1) + m.captured(2) + m.captured(3);
        } else if (const auto n = name.match(p);
                   n.hasMatch() && constants.contains(n.captured(1))) {
            // Known constants are tried before the branch test, so a constant with "branch" in its
            // name gives its own text and not the nines.
            out += constants.value(n.captured(1));
        } else if (p.contains(u"branch"_s, Qt::CaseInsensitive)) {
            out += QString(branch, QLatin1Char('9'));
        } else {
            return {};
        }
    }
    return out;
}

// Every section and key the code reads with a stored default or writes, with its place.
void namedSettings(int branch, QList<NamedSetting> &sections, QList<NamedSetting> &keys)
{
    // The build supplies the test folder as a macro; the source root lies two levels above it.
    const QDir root(QStringLiteral(OMK_TEST_SOURCE_DIR "/../.."));
    // Takes only a QString set to a single text and closed by a semicolon; one joined from several
    // pieces is not collected.
    static const QRegularExpression constant(
        uR"re(QString\s+(?:\w+::)?(\w+)\s*=\s*(?:u"((?:[^"\\]|\\.)*)"_s|QStringLiteral\("((?:[^"\\]|\\.)*)"\))\s*;)re"_s);
    // Declarations of these methods match as well, but a parameter such as const QString &section
    // fits none of argumentText's patterns and drops out there.
    static const QRegularExpression call(
        uR"re(\b(GetSetting|SetSetting|Setting|ReadConfigValue|WriteConfigValue|ForSection)\s*\()re"_s);
    QHash<QString, QString> files;
    for (const char *folder :
         {"core", "shell", "ledger", "commercial", "integration", "reports", "journal_utility"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // A file that cannot be opened is left out silently; the minimum counts in
            // writtenSectionsAndKeysFit guard against a scan that finds too little.
            if (f.open(QIODevice::ReadOnly))
                files.insert(root.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
        }
    }
    QHash<QString, QString> constants;
    for (const QString &code : std::as_const(files))
        for (auto m = constant.globalMatch(code); m.hasNext();) {
            const auto c = m.next();
            const QString value = c.captured(2) + c.captured(3);
            // Of equal names the longest text wins: "Stok" and "Stok Raporu" under one name leave
            // "Stok Raporu". An unknown name counts as length 0, so an empty text is never
            // entered.
            if (value.size() > constants.value(c.captured(1)).size())
                constants.insert(c.captured(1), value);
        }
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        for (auto m = call.globalMatch(f.value()); m.hasNext();) {
            const auto c = m.next();
            // The pattern ends with the opening bracket, so the character before the end of the
            // match is the bracket callArguments expects.
            const QStringList args = callArguments(f.value(), c.capturedEnd() - 1);
            const QString where =
                f.key() + u":"_s +
                QString::number(f.value().left(c.capturedStart()).count(u'\n') + 1);
            // A posting window's section is the branch, a blank and its section name.
            const bool framed = c.captured(1) == "ForSection"_L1;
            if (args.size() < (framed ? 1 : 2))
                continue;
            // The framed section is put together as code, not as text, so that argumentText reads
            // it like any other argument and puts in the nines for the branch.
            const QString section =
                argumentText(framed ? u"branch + QLatin1Char(' ') + "_s + args.at(0) : args.at(0),
                             constants, branch);
            // Section and key are judged separately: a call whose key cannot be read still
            // contributes its section.
            if (!section.isNull())
                sections << NamedSetting{where, section};
            if (!framed)
                if (const QString key = argumentText(args.at(1), constants, branch); !key.isNull())
                    keys << NamedSetting{where, key};
        }
}
} // namespace

void tst_SettingsSql::defaultIsStoredOnFirstRead()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Anahtar"_s, u"ilk"_s), u"ilk"_s);
    QCOMPARE(configValue(sdm, u"Test"_s, u"Anahtar"_s), u"ilk"_s);
    // Without this the next read could be answered from the cache and would prove nothing about
    // the table. The different default then shows that the stored value wins.
    sdm.ClearSettingsCache();
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Anahtar"_s, u"ikinci"_s), u"ilk"_s);
    sdm.SetSetting(u"Test"_s, u"Anahtar"_s, u"yeni"_s);
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Anahtar"_s, QString()), u"yeni"_s);
    // A count of one shows that SetSetting changed the existing row and did not add a second.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Test'"_s).toInt(), 1);
}

void tst_SettingsSql::cacheHidesDirectChangesUntilCleared()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"K"_s, u"1"_s), u"1"_s);
    // Goes around the settings methods, so the cache does not learn of the change.
    sdm.DB.exec(u"UPDATE CONFIG SET VALUESTR='2' WHERE SECTIONSTR='Test'"_s);
    // The names are asked in lower case here; a read that reached the row would give 2.
    QCOMPARE(sdm.GetSetting(u"test"_s, u"k"_s, u"1"_s), u"1"_s);
    sdm.ClearSettingsCache();
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"K"_s, u"1"_s), u"2"_s);
    // With the cache off, the next direct change is seen without clearing anything.
    sdm.SettingsCacheOn = false;
    sdm.DB.exec(u"UPDATE CONFIG SET VALUESTR='3' WHERE SECTIONSTR='Test'"_s);
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"K"_s, u"1"_s), u"3"_s);
}

void tst_SettingsSql::failedWriteKeepsTheOldValue()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.WriteConfigValue(u"Test"_s, u"K"_s, u"eski"_s);
    co.reply({uR"({"box":"ok"})"_s}); // the database's refusal
    // 300 characters are more than the column accepts. The refusal must end in a box, not an
    // exception, and leave the earlier row untouched.
    sdm.WriteConfigValue(u"Test"_s, u"K"_s, QString(300, QLatin1Char('x')));
    QVERIFY(co.promptsClean());
    QCOMPARE(configValue(sdm, u"Test"_s, u"K"_s), u"eski"_s);
}

void tst_SettingsSql::stationAndIniAndTnmSettings()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The computer name becomes the front of the section, here "ACCT-Printer", which keeps the
    // settings of stations apart.
    sdm.ComputerName = u"ACCT"_s;
    sdm.ReadStationConfig(u"Printer"_s, u"Yazici"_s, u"lp0"_s);
    QCOMPARE(configValue(sdm, u"ACCT-Printer"_s, u"Yazici"_s), u"lp0"_s);

    QCOMPARE(sdm.ReadDatabaseIni(u"Yeni Bölüm"_s, u"Yeni Anahtar"_s, u"v"_s), u"v"_s);
    // A separate IniFile reads the file from disk, which shows that the default was written there
    // and not merely returned.
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    QCOMPARE(ini.value(u"Yeni Bölüm"_s, u"Yeni Anahtar"_s), u"v"_s);

    // An empty value in a form file counts as missing; the folder is found in any case.
    QDir().mkpath(co.path(u"TNM"_s));
    IniFile tnm(co.path(u"TNM/TFCARI.tnm"_s));
    tnm.setValue(u"Max"_s, u"Açılırken Max Kayıt"_s, QString());
    tnm.save();
    QCOMPARE(sdm.ReadTnmSetting(u"TFCARI"_s, u"Max"_s, u"Açılırken Max Kayıt"_s, u"500"_s),
             u"500"_s);
    // This object still holds the empty value it saved; it must load again to see what TFSDM wrote
    // to the file.
    tnm.load();
    QCOMPARE(tnm.value(u"Max"_s, u"Açılırken Max Kayıt"_s), u"500"_s);

    // Several at once: a stored value kept, an empty one and a missing one take their
    // defaults, the values in the order asked, the defaults stored beside the file's own.
    tnm.setValue(u"Max"_s, u"Açılırken Max Kayıt"_s, u"250"_s);
    tnm.setValue(u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s, QString());
    tnm.save();
    QCOMPARE(sdm.ReadTnmSettings(u"TFCARI"_s,
                                 {{u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s, u"1"_s},
                                  {u"Max"_s, u"Açılırken Max Kayıt"_s, u"500"_s},
                                  {u"Yeni"_s, u"Anahtar"_s, u"x"_s}}),
             (QStringList{u"1"_s, u"250"_s, u"x"_s}));
    tnm.load();
    QCOMPARE(tnm.value(u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s), u"1"_s);
    QCOMPARE(tnm.value(u"Max"_s, u"Açılırken Max Kayıt"_s), u"250"_s);
    QCOMPARE(tnm.value(u"Yeni"_s, u"Anahtar"_s), u"x"_s);
}

// The rows fix the rule: SELECT in capitals, at the very start or after one character. Three
// characters before it are too many, and a SELECT deep inside an UPDATE does not count.
void tst_SettingsSql::selectDetection_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("select");
    QTest::newRow("plain") << "SELECT 1" << true;
    QTest::newRow("one blank") << " SELECT 1" << true;
    QTest::newRow("parenthesis") << "(SELECT 1)" << true;
    QTest::newRow("three characters before") << "   SELECT 1" << false;
    QTest::newRow("lower case") << "select 1" << false;
    QTest::newRow("update with sub-select") << "UPDATE X SET A=(SELECT 1)" << false;
}

void tst_SettingsSql::selectDetection()
{
    QFETCH(QString, statement);
    QFETCH(bool, select);
    QCOMPARE(TFSDM::IsSelectStatement(statement), select);
}

void tst_SettingsSql::failingSelectIsReportedTwiceAndLogged()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"AHMET"_s;
    // A failing select raises two boxes, so two answers are queued; only the first is checked for
    // its text.
    co.reply({uR"({"box":"ok","expect":"Query Calismadi : "})"_s, uR"({"box":"ok"})"_s});
    sdm.RunSql(u"SELECT * FROM YOKTABLO"_s);
    QVERIFY(co.promptsClean());
    IniFile log(co.path(u"Errors/ErrorLog.Txt"_s));
    QVERIFY(log.load());
    const QString today = WorkstationLocale::dateText(QDate::currentDate());
    // The log is laid out as an ini file: the date is the section, the key ends with the user code
    // and the value holds the message.
    const QStringList keys = log.keys(today);
    QVERIFY(!keys.isEmpty());
    QVERIFY(keys.last().endsWith(u" : AHMET"_s));
    QVERIFY(!log.value(today, keys.last()).isEmpty());
}

void tst_SettingsSql::errorsOfOneSecondAreAllKept()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"AHMET"_s;
    const QStringList messages{u"birinci"_s, u"ikinci"_s, u"üçüncü"_s};
    // These calls normally fall within one second under one user. Keys made of time and user alone
    // would then be equal, and an ini file would keep a single entry.
    for (const QString &m : messages)
        sdm.AppendErrorLog(m);
    IniFile log(co.path(u"Errors/ErrorLog.Txt"_s));
    QVERIFY(log.load());
    QStringList kept;
    // Goes through all sections, not just today's, so a change of date between the calls does no
    // harm. The order found must be the order written.
    for (const QString &section : log.sections())
        for (const QString &key : log.keys(section)) {
            QVERIFY(key.endsWith(u" : AHMET"_s));
            kept << log.value(section, key);
        }
    QCOMPARE(kept, messages);
}

void tst_SettingsSql::executedFailuresPassOnOrReport()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Throws to the caller and shows no box, so no answer is queued yet.
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.RunSqlQ2(u"DELETE FROM YOKTABLO"_s));
    co.reply({uR"({"box":"ok","expect":"DELETE FROM YOKTABLO"})"_s});
    sdm.RunSql(u"DELETE FROM YOKTABLO"_s);
    QVERIFY(co.promptsClean());
    sdm.RunSqlQuiet(u"DELETE FROM YOKTABLO"_s); // says nothing
    // A timeout setting that is not a number fails before the statement runs.
    sdm.WriteConfigValue(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"abc"_s);
    // The statement itself is valid and would empty DOVIZ; the row still counted below shows that
    // it never ran.
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.RunSql(u"DELETE FROM DOVIZ"_s));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM DOVIZ"_s).toInt(), 1);
}

void tst_SettingsSql::lookups()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // When no row is found, LookupValue gives a single blank and LookupValueL an empty text;
    // callers must not mix up the two.
    QCOMPARE(sdm.LookupValue(u"SELECT ADI FROM DOVIZ WHERE KODU='YOK'"_s), u" "_s);
    QCOMPARE(sdm.LookupValueL(u"SELECT ADI FROM DOVIZ WHERE KODU='YOK'"_s), QString());
    QCOMPARE(sdm.LookupValue(u"SELECT ADI FROM DOVIZ WHERE KODU='YTL'"_s), u"TURK LIRASI"_s);
    QCOMPARE(sdm.LookupFloat(u"SELECT KUR1 FROM DOVIZISL"_s), 0.0);
    sdm.DB.exec(u"INSERT INTO DOVIZISL (KODU,KUR1) VALUES ('USD',34.5)"_s);
    QCOMPARE(sdm.LookupFloat(u"SELECT KUR1 FROM DOVIZISL"_s), 34.5);
    QVERIFY(sdm.QueryHasRows(u"SELECT * FROM DOVIZ WHERE ADI LIKE 'TURK%'"_s));
    // The colon stands inside a quoted text and must not be taken for the start of a parameter.
    QVERIFY(!sdm.QueryHasRows2(u"SELECT * FROM DOVIZ WHERE KODU=':x'"_s));
    auto own = sdm.OpenNewQuery(u"SELECT KODU FROM DOVIZ"_s);
    QCOMPARE(own->RecordCount(), 1);
}

void tst_SettingsSql::lostConnectionReconnects()
{
    // Needs the server engine, since the pg_ functions belong to PostgreSQL.
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    // Identifies the server process behind this session; a different number later proves that a
    // new session was opened.
    const int pid = sdm.DB.scalar(u"SELECT pg_backend_pid()"_s).toInt();
    // The session is ended from a second connection, so that sdm only notices the loss at its next
    // statement.
    auto other = co.secondConnection();
    other->exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
    // One answer only, where a select failing for another reason takes two, as in
    // failingSelectIsReportedTwiceAndLogged.
    co.reply({uR"({"box":"ok"})"_s});
    sdm.RunSql(u"SELECT * FROM DOVIZ"_s); // reported once, not twice
    QVERIFY(co.promptsClean());
    QVERIFY(sdm.DB.scalar(u"SELECT pg_backend_pid()"_s).toInt() != pid);
    // The next statement connects again through the before-connect handler.
    QVERIFY(sdm.QueryHasRows(u"SELECT * FROM DOVIZ"_s));
    QVERIFY(sdm.DB.Connected());
}

void tst_SettingsSql::addMissingColumns()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = u"DOVIZ"_s;
    ds.AddField(u"KODU"_s, ColumnType::Text, FieldKind::Data, 5);
    ds.AddField(u"ADI"_s, ColumnType::Text, FieldKind::Data, 25);
    ds.AddField(u"SIRA"_s, ColumnType::SmallInt);
    // A blob is a type AddMissingColumns cannot add: it names the field in a box and throws
    // afterwards.
    ds.AddField(u"RESIM"_s, ColumnType::Blob);
    co.reply({uR"({"box":"ok","expect":"Bu Alan Tipi Bulunamadı; Field Name :RESIM"})"_s});
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.AddMissingColumns(ds)); // the dataset still lacks RESIM
    QVERIFY(co.promptsClean());
    // SIRA must be in the table in spite of the exception, so the failure over RESIM does not take
    // back the other column.
    QVERIFY(SchemaBuilder::existingColumns(sdm.DB, u"DOVIZ"_s).contains(u"SIRA"_s));
}

void tst_SettingsSql::sqlTraceAndActionLog()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.SqlTraceOn = true;
    sdm.UserCode = u"S"_s;
    // No row has this code, so no data changes, yet the statement must be traced.
    sdm.RunSql(u"UPDATE DOVIZ SET ADI='X' WHERE KODU='YOK'"_s);
    // The slash in the name becomes a dot in the file name, Stok.Fis; left as it is, it would
    // point into a subfolder.
    sdm.AppendActionLog(u"Stok/Fis"_s, u"satır bir"_s);
    const QString traceName = u"SQL"_s + WorkstationLocale::dateText(QDate::currentDate());
    IniFile trace(co.path(u"Actions/"_s + traceName));
    QVERIFY(trace.load());
    const QStringList keys = trace.keys(u"Liste"_s);
    // The action goes to its own file and must not appear here. The check also guards the first()
    // below, which needs a list that is not empty.
    QCOMPARE(keys.size(), 1);
    QVERIFY(trace.value(u"Liste"_s, keys.first()).contains(u" Kullanıcı : S \"UPDATE DOVIZ"_s));
    IniFile action(co.path(u"Actions/Stok.Fis"_s));
    QVERIFY(action.load());
    // value(0) gives an empty text for an empty list, so a missing entry fails the comparison and
    // does not crash the test.
    QCOMPARE(action.value(u"Liste"_s, action.keys(u"Liste"_s).value(0)), u"satır bir"_s);
}

// Every section and key the code names fits its CONFIG column, so that no setting's store is
// refused; the longest of them are stored and read back on both kinds.
void tst_SettingsSql::writtenSectionsAndKeysFit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const SchemaRegistry &r = SchemaRegistry::instance();
    // The widths come from the schema, so the test follows when a column is resized.
    const int sectionWidth = r.table(u"CONFIG"_s)->column(u"SECTIONSTR"_s)->size;
    const int keyWidth = r.table(u"CONFIG"_s)->column(u"KEYNAME"_s)->size;
    QList<NamedSetting> sections, keys;
    // The width of USER.SKODU serves as the width of the branch code, the number of nines put in
    // for it.
    namedSettings(r.table(u"USER"_s)->column(u"SKODU"_s)->size, sections, keys);
    // The scan reads what it must: the agency invoices' section among them.
    QVERIFY2(sections.size() > 150 && keys.size() > 150,
             qPrintable(u"%1 %2"_s.arg(sections.size()).arg(keys.size())));
    QVERIFY(std::any_of(sections.cbegin(), sections.cend(), [](const NamedSetting &s) {
        return s.text.endsWith(u" Acenta Fatura Entegrasyonu GG"_s);
    }));
    QStringList tooLong;
    NamedSetting longestSection{{}, {}}, longestKey{{}, {}};
    for (const NamedSetting &s : std::as_const(sections)) {
        if (s.text.size() > sectionWidth)
            tooLong << s.where + u" "_s + s.text;
        // Strictly longer, so the first of several equal lengths stays.
        if (s.text.size() > longestSection.text.size())
            longestSection = s;
    }
    for (const NamedSetting &k : std::as_const(keys)) {
        if (k.text.size() > keyWidth)
            tooLong << k.where + u" "_s + k.text;
        if (k.text.size() > longestKey.text.size())
            longestKey = k;
    }
    // Comes before the write, so that names too long are listed together with their places and do
    // not show up as a refused store.
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(u"\n"_s)));
    // The longest section and the longest key may come from different calls; together they test
    // both columns at their fullest in one row.
    sdm.WriteConfigValue(longestSection.text, longestKey.text, u"1"_s);
    QCOMPARE(configValue(sdm, longestSection.text, longestKey.text), u"1"_s);
}

// Supplies main and runs the slots. The moc file is included because the class with Q_OBJECT is
// defined in a .cpp and not in a header.
QTEST_MAIN(tst_SettingsSql)
#include "tst_settings_sql.moc"
