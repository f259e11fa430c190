// The shared data module's small services: date helpers, money with the company's
// decimals, sums and rates on both engines, the other program databases, the session line,
// striped grid rows, the program starters and the record copy of the upgrade.
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QUrl>

#include "TestDb.h"
#include "db/Schema.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Picks the static date helper a data row exercises, so that one table and one test function can
// cover all five.
enum class DateFn { FirstDayOfMonth, LastDayOfMonth, FirstDayOfYear, LastDayOfYear, AddMonths };

// Records the status texts; every other prompt fails the test.
class StatusRecorder : public PromptService
{
public:
    // Panel number and text of each call, in the order they came in.
    QList<QPair<int, QString>> texts;
    // Gives an answer so that the caller can run on to its end. The test only fails if it looks at
    // the failed flag afterwards, as this method has no way to stop it.
    Answer box(BoxKind, const QString &, const QString &text) override
    {
        qWarning("unexpected box: %s", qPrintable(text));
        failed = true;
        return Answer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        failed = true;
        return std::nullopt;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        failed = true;
        return {};
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int panel, const QString &text) override { texts.append({panel, text}); }
    bool failed = false;
};

// Takes the URLs QDesktopServices would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name, as the string "open", through QDesktopServices::setUrlHandler. It
    // therefore has to stay a slot that takes a single QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

void exec(TFSDM &sdm, const QString &sql)
{
    sdm.DB.exec(sql);
}

// Writes Database.Ini behind the module's back, so its settings cache is emptied.
void writeIni(TestCompany &co, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    ini.setValue(section, key, value);
    ini.save();
    co.sdm().ClearSettingsCache();
}

// Reads the file from disk with an IniFile of its own, so the tests see what the module really
// saved and not a value it may still hold in its cache.
QString readIni(const TestCompany &co, const QString &section, const QString &key)
{
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    return ini.value(section, key);
}

// A program that writes the number of its arguments and then each argument, one a line,
// beside itself into args.txt (written whole, then renamed, so a reader never sees half).
QString makeFakeProgram(const QString &folder)
{
    // The blank in the program's own name matters: a starter that splits its command at blanks
    // would not find the script.
    const QString path = folder + u"/fake program.sh"_s;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Quoting "$@" keeps each argument whole, blanks included. One argument "a b" gives the two
    // lines "1" and "a b"; a start without arguments gives the single line "0".
    f.write("#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/args.txt\"\n"
            "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
            "mv \"$out.tmp\" \"$out\"\n");
    f.close();
    // The file is created without execute permission, so the starters could not run it before
    // this.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Returns the argument count followed by the arguments of the last run. If no file appears within
// ten seconds, the one-entry list it returns makes the caller's QCOMPARE fail with a readable
// text.
QStringList waitForArguments(const QString &folder)
{
    const QString out = folder + u"/args.txt"_s;
    if (!QTest::qWaitFor([&] { return QFile::exists(out); }, 10000))
        return {u"program did not run"_s};
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    // The closing line feed leaves one empty entry at the end, which is dropped below. Only one is
    // dropped, so an empty last argument survives: "1\n\n" gives "1" and "".
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    f.close();
    // Without this a second wait in the same folder would return at once with the arguments of the
    // earlier run.
    QFile::remove(out);
    return lines;
}

// Stores one rate row through the dataset. The list fills KUR1, KUR2 and so on in order; an
// invalid QVariant in it stands for a rate that has no value.
void addRate(TFSDM &sdm, const QDate &day, const QString &code, const QVariantList &rates)
{
    TDDSet ds;
    ds.eTableName = u"DOVIZISL"_s;
    // No row meets this condition, so the dataset opens empty and serves only for the append.
    ds.eFilter = u"1=0"_s;
    ds.eNotSetNumFZero = true;
    ds.Open();
    ds.Append();
    ds.FieldByName(u"TARIH"_s).SetValue(day);
    ds.FieldByName(u"KODU"_s).SetValue(code);
    // Column names count from 1 and the list from 0: entry 0 goes to KUR1, entry 3 to KUR4.
    for (int i = 0; i < rates.size(); ++i)
        ds.FieldByName(u"KUR%1"_s.arg(i + 1)).SetValue(rates.at(i));
    ds.Post();
}

} // namespace

// Lets a QVariant hold the enum, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and before the first use as a test
// column.
Q_DECLARE_METATYPE(DateFn)

class tst_SharedServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void dateHelpers_data();
    void dateHelpers();
    void excelColumnName_data();
    void excelColumnName();
    void roundAmountFollowsAmountDecimals_data();
    void roundAmountFollowsAmountDecimals();
    void formatBalanceWithSide();

    void sumDifferenceText_data();
    void sumDifferenceText();
    // The engine rows supply the "kind" column that the test fetches, so the same body runs once
    // for each engine. The other data functions written inline here do the same.
    void amountInWordsYtlIsTranslated_data() { TestDb::addEngineRows(); }
    void amountInWordsYtlIsTranslated();
    void exchangeRate_data() { TestDb::addEngineRows(); }
    void exchangeRate();
    void exchangeRateRefusesOtherColumns_data();
    void exchangeRateRefusesOtherColumns();

    void connectProgramDatabase_data() { TestDb::addEngineRows(); }
    void connectProgramDatabase();
    void connectProgramDatabaseFailure_data() { TestDb::addEngineRows(); }
    void connectProgramDatabaseFailure();
    void chooseProgramDatabaseFile();
    void chooseProgramDatabaseServer();
    void sessionStatus_data();
    void sessionStatus();

    void stripedRows();
    void startersPassArgumentsIntact_data();
    void startersPassArgumentsIntact();
    void starterWithMissingProgram();
    void openDocument_data();
    void openDocument();
    void copyFileStream();

    void copyRecordForUpgrade_data();
    void copyRecordForUpgrade();
    void copyRecordForUpgradeFailure_data();
    void copyRecordForUpgradeFailure();
};

// Qt Test runs this once before the other slots. The tests insert into these tables as soon as
// their company exists, so the registration has to come first.
void tst_SharedServices::initTestCase()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(u"TSTHAREKET"_s)
                   .autoId(u"TSTHAREKETID"_s)
                   .text(u"KODU"_s, 10)
                   .money(u"BORC"_s)
                   .money(u"ALACAK"_s));
    // Source and destination of the upgrade copy; the destination is one of the tables
    // whose COUNTER the copy towards the server kind resets.
    r.addTable(Table(u"TSTESKI"_s)
                   .autoId(u"TSTESKIID"_s)
                   .integer(u"FOLYOARVID"_s)
                   .text(u"KODU"_s, 10)
                   .dateTime(u"TARIH"_s)
                   .money(u"TUTAR"_s)
                   .integer(u"COUNTER"_s)
                   .text(u"ZORUNLU"_s, 10)
                   .text(u"FAZLA"_s, 10));
    // Differs from TSTESKI in three ways the copy has to cope with: FOLYOARVID is the table's own
    // auto-increment key and not a plain number, ZORUNLU may not be null, and there is no FAZLA
    // column.
    r.addTable(Table(u"FOLYOARV"_s)
                   .autoId(u"FOLYOARVID"_s)
                   .text(u"KODU"_s, 10)
                   .dateTime(u"TARIH"_s)
                   .money(u"TUTAR"_s)
                   .integer(u"COUNTER"_s)
                   .text(u"ZORUNLU"_s, 10)
                   .notNull());
}

// ---------------------------------------------------------------------------- pure helpers

void tst_SharedServices::dateHelpers_data()
{
    // The months column counts for the AddMonths rows only; the others carry 0 there and the test
    // does not pass it on.
    QTest::addColumn<DateFn>("fn");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("first of month")
        << DateFn::FirstDayOfMonth << 0 << QDate(2026, 5, 17) << QDate(2026, 5, 1);
    QTest::newRow("first of month, on it")
        << DateFn::FirstDayOfMonth << 0 << QDate(2026, 5, 1) << QDate(2026, 5, 1);
    QTest::newRow("last of February")
        << DateFn::LastDayOfMonth << 0 << QDate(2026, 2, 3) << QDate(2026, 2, 28);
    QTest::newRow("last of leap February")
        << DateFn::LastDayOfMonth << 0 << QDate(2028, 2, 3) << QDate(2028, 2, 29);
    // Together with the row for 2100 this covers the century rule: 2000 divides by 400 and is a
    // leap year, 2100 divides by 100 but not by 400 and is not.
    QTest::newRow("last of 2000's February")
        << DateFn::LastDayOfMonth << 0 << QDate(2000, 2, 1) << QDate(2000, 2, 29);
    QTest::newRow("last of 2100's February")
        << DateFn::LastDayOfMonth << 0 << QDate(2100, 2, 1) << QDate(2100, 2, 28);
    QTest::newRow("last of April")
        << DateFn::LastDayOfMonth << 0 << QDate(2026, 4, 30) << QDate(2026, 4, 30);
    QTest::newRow("last of December")
        << DateFn::LastDayOfMonth << 0 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("first of year")
        << DateFn::FirstDayOfYear << 0 << QDate(2026, 12, 31) << QDate(2026, 1, 1);
    QTest::newRow("last of year") << DateFn::LastDayOfYear << 0 << QDate(2026, 1, 1)
                                  << QDate(2026, 12, 31);
    // A null date must come back as a null date and not as the end of some month.
    QTest::newRow("invalid stays invalid") << DateFn::LastDayOfMonth << 0 << QDate() << QDate();

    QTest::newRow("+0 months") << DateFn::AddMonths << 0 << QDate(2026, 1, 31)
                               << QDate(2026, 1, 31);
    QTest::newRow("31 Jan +1") << DateFn::AddMonths << 1 << QDate(2026, 1, 31)
                               << QDate(2026, 2, 28);
    // 25 months after January 2026 is February 2028. Day 31 does not exist there, so the day falls
    // back to the month's last, the 29th.
    QTest::newRow("31 Jan +25 into leap February")
        << DateFn::AddMonths << 25 << QDate(2026, 1, 31) << QDate(2028, 2, 29);
    QTest::newRow("31 Mar +1 keeps no 31")
        << DateFn::AddMonths << 1 << QDate(2026, 3, 31) << QDate(2026, 4, 30);
    // The day number is kept, not the position at the month's end: the last day of April becomes
    // 30 May and not 31 May.
    QTest::newRow("30 Apr +1 keeps 30")
        << DateFn::AddMonths << 1 << QDate(2026, 4, 30) << QDate(2026, 5, 30);
    QTest::newRow("December +1 into next year")
        << DateFn::AddMonths << 1 << QDate(2025, 12, 15) << QDate(2026, 1, 15);
    // Whole years are clamped too: February 2029 has no 29th, so the 28th is expected.
    QTest::newRow("+12 one year") << DateFn::AddMonths << 12 << QDate(2028, 2, 29)
                                  << QDate(2029, 2, 28);
    QTest::newRow("+48 from 29 Feb to 29 Feb")
        << DateFn::AddMonths << 48 << QDate(2028, 2, 29) << QDate(2032, 2, 29);
    // One year and one month on from December 2025 is January 2027, which has a 31st, so nothing
    // is clamped.
    QTest::newRow("+13 over a year end")
        << DateFn::AddMonths << 13 << QDate(2025, 12, 31) << QDate(2027, 1, 31);
}

void tst_SharedServices::dateHelpers()
{
    QFETCH(DateFn, fn);
    QFETCH(int, months);
    QFETCH(QDate, date);
    QFETCH(QDate, expected);
    // Stays null if no case matches, so a new DateFn value needs its own case below; otherwise the
    // row with the invalid date would pass without calling anything.
    QDate got;
    switch (fn) {
    case DateFn::FirstDayOfMonth: got = TFSDM::FirstDayOfMonth(date); break;
    case DateFn::LastDayOfMonth: got = TFSDM::LastDayOfMonth(date); break;
    case DateFn::FirstDayOfYear: got = TFSDM::FirstDayOfYear(date); break;
    case DateFn::LastDayOfYear: got = TFSDM::LastDayOfYear(date); break;
    // Unlike the other helpers this one takes two arguments, the month count first and the date
    // second.
    case DateFn::AddMonths: got = TFSDM::AddMonthsClamped(months, date); break;
    }
    QCOMPARE(got, expected);
}

void tst_SharedServices::excelColumnName_data()
{
    // Letters count in base 26 without a zero digit. 52 is 1 * 26 + 26 and gives "AZ", 53 is 2 *
    // 26 + 1 and gives "BA", 702 is 26 * 26 + 26 and gives "ZZ".
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    // Numbers below 1 are held at the first column instead of giving an empty name.
    QTest::newRow("negative") << -3 << "A";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("78") << 78 << "BZ";
    QTest::newRow("677") << 677 << "ZA";
    QTest::newRow("702") << 702 << "ZZ";
    // Names end at two letters: everything tested above 702 is held at "ZZ" and does not go on to
    // "AAA".
    QTest::newRow("703") << 703 << "ZZ";
    QTest::newRow("5000") << 5000 << "ZZ";
}

void tst_SharedServices::excelColumnName()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(TFSDM::ExcelColumnName(column), name);
}

void tst_SharedServices::roundAmountFollowsAmountDecimals_data()
{
    // Halves go up towards the larger number, not away from zero and not to the even digit: 2.5
    // gives 3 but -2.5 gives -2. The halves used here are exact in binary, so the rows test the
    // rule and not the error of a double.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    QTest::newRow("cents 0.125") << 2 << 0.125 << 0.13;
    QTest::newRow("cents -0.125") << 2 << -0.125 << -0.12;
    QTest::newRow("units 1.5") << 0 << 1.5 << 2.0;
    QTest::newRow("units 2.5") << 0 << 2.5 << 3.0;
    QTest::newRow("units -2.5") << 0 << -2.5 << -2.0;
    // Three decimals do not give 1.26 back: the amount is rounded to whole units, as with 0.
    QTest::newRow("3 decimals means units") << 3 << 1.26 << 1.0;
}

void tst_SharedServices::roundAmountFollowsAmountDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(double, expected);
    // Needs no company or open database; the rounding is tested on the decimals set by hand.
    TFSDM sdm;
    sdm.AmountDecimals = decimals;
    QCOMPARE(sdm.RoundAmount(amount), expected);
}

void tst_SharedServices::formatBalanceWithSide()
{
    // The expected texts use the Turkish separators, a dot for thousands and a comma for decimals,
    // so the locale is fixed here and not taken from the machine.
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The sign is not printed but turned into the side: negative gives (A), positive gives (B) and
    // zero gives (-).
    QCOMPARE(TFSDM::FormatBalanceWithSide(2, -1234.5), u"1.234,50 (A)"_s);
    // Without decimals the half goes up, 1234.5 to 1235; the dot in the text is the thousands
    // separator.
    QCOMPARE(TFSDM::FormatBalanceWithSide(0, 1234.5), u"1.235 (B)"_s);
    QCOMPARE(TFSDM::FormatBalanceWithSide(2, 0.0), u"0,00 (-)"_s);
}

// ------------------------------------------------------------------------ sums and rates

void tst_SharedServices::sumDifferenceText_data()
{
    // The condition carries its own WHERE, so an empty one means the whole table. The side follows
    // BORC minus the second column: (B) above zero, (A) below.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sumB");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("text");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        // Put before each row name so that a failure tells which engine it came from and the names
        // stay distinct.
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // Ten lines of 0.1 against two of 0.35: float sums that must still give cents.
        // clang-format off
        QTest::newRow(qPrintable(e + "debit")) << k << "ALACAK" << "WHERE KODU='A'" << "0,30 TL (B)";
        QTest::newRow(qPrintable(e + "credit")) << k << "ALACAK" << "WHERE KODU='B'" << "1.234,50 TL (A)";
        // With no rows there is nothing to sum, yet the text still shows a zero amount. A zero has
        // no side, and the blank after "TL" remains; the comparison includes it.
        QTest::newRow(qPrintable(e + "no rows")) << k << "ALACAK" << "WHERE KODU='C'" << "0,00 TL ";
        // 0.70 on one side against 0.35 twice on the other; the difference must come out as a
        // plain zero without a side.
        QTest::newRow(qPrintable(e + "balanced")) << k << "ALACAK" << "WHERE KODU='D'" << "0,00 TL ";
        // An empty second column leaves the first sum alone: ten times 0.1 is 1.00, and the 0.70
        // in ALACAK is not taken off.
        QTest::newRow(qPrintable(e + "no second sum")) << k << "" << "WHERE KODU='A'" << "1,00 TL (B)";
        // BORC sums to 1.00 + 0.70 = 1.70 and ALACAK to 0.70 + 1234.50 + 0.70 = 1235.90, which
        // leaves 1234.20 on the (A) side.
        QTest::newRow(qPrintable(e + "all rows")) << k << "ALACAK" << "" << "1.234,20 TL (A)";
        // clang-format on
    }
}

void tst_SharedServices::sumDifferenceText()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sumB);
    QFETCH(QString, condition);
    QFETCH(QString, text);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The amounts are passed as text and go into the statement as written, so the engine does its
    // own conversion of 0.1 and 0.35.
    const auto line = [&](const char *code, const char *borc, const char *alacak) {
        exec(sdm, u"INSERT INTO TSTHAREKET (KODU,BORC,ALACAK) VALUES ('%1',%2,%3)"_s.arg(
                      QLatin1String(code), QLatin1String(borc), QLatin1String(alacak)));
    };
    for (int i = 0; i < 10; ++i)
        line("A", "0.1", "0");
    line("A", "0", "0.35");
    line("A", "0", "0.35");
    line("B", "0", "1234.5");
    line("D", "0.7", "0.35");
    line("D", "0", "0.35");
    QCOMPARE(sdm.SumDifferenceText(u"TSTHAREKET"_s, u"BORC"_s, sumB, condition), text);
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::amountInWordsYtlIsTranslated()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    exec(sdm, u"INSERT INTO LANG (LANG,SENTENCE,TRANSLATION) VALUES "
              "('ENGLISH','YALNIZ:','ONLY:'), ('ENGLISH',' tur. ',' only. ')"_s);
    // LANG has only ENGLISH rows here, so before the language is switched the sentences come out
    // as they are.
    QCOMPARE(sdm.AmountInWordsYtl(5.5), u"YALNIZ:BeşYTL-ElliYKR tur. "_s);
    sdm.UiLanguage = u"ENGLISH"_s;
    // Only the opening and the ending have translations in LANG. The number words and the currency
    // names stay Turkish, and the blanks around ' tur. ' are part of the text looked up.
    QCOMPARE(sdm.AmountInWordsYtl(5.5), u"ONLY:BeşYTL-ElliYKR only. "_s);
    // The amount is rounded to cents before it is split: 12.999 becomes 13.00, so the words say
    // thirteen and the cents part stays empty. The text stays Turkish although the language is
    // ENGLISH by now.
    QCOMPARE(TFSDM::AmountInWordsByCurrency(u"EUR"_s, 12.999), u"Yalnız:OnÜç EURO- Cents."_s);
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::exchangeRate()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate day(2026, 3, 10);
    // Rows as the rate window stores them (a date-time through the dataset) and as the
    // download stores them (a date literal in the statement).
    addRate(sdm, day, u"USD"_s, {30.1, 30.2, 30.3, 30.4});
    // KUR3 is stored as 0 here and has no value in the CHF row below. Both must read as 1, so that
    // a caller who multiplies or divides by the rate is not handed a zero.
    addRate(sdm, day, u"GBP"_s, {40.0, 41.0, 0.0, 43.0});
    addRate(sdm, day, u"CHF"_s, {35.0, 36.0, QVariant(), 37.0});
    exec(sdm, u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES "
              "('2026-03-11','USD',31.1,31.2,31.3,31.4)"_s);

    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR1"_s, day), 30.1);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR4"_s, day), 30.4);
    // No column given also means the standard rate type. Nothing has been written to that setting
    // yet, and the result 30.3 shows that KUR3 is then used.
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, QString(), day), 30.3);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR2"_s, day.addDays(1)), 31.2);
    // A name that is not a rate column means the standard rate type of the settings.
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"ALIS"_s, day), 30.3);
    // Changing the setting has to take effect on the next call: the same request for ALIS goes
    // from 30.3 to 30.2.
    sdm.WriteConfigValue(u"Sistem"_s, u"Standart Kur Tipi"_s, u"KUR2"_s);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"ALIS"_s, day), 30.2);

    // Missing rates are 1.
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR1"_s, day.addDays(2)), 1.0);
    // Only the exact day counts. 9 March does not borrow the rate of the 10th, and 12 March above
    // does not borrow that of the 11th.
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR1"_s, day.addDays(-1)), 1.0);
    QCOMPARE(sdm.GetExchangeRate(u"JPY"_s, u"KUR1"_s, day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QString(), u"KUR1"_s, day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(u"GBP"_s, u"KUR3"_s, day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(u"CHF"_s, u"KUR3"_s, day), 1.0);
    // One missing rate does not spoil the row: KUR3 of CHF reads as 1 while KUR4 still gives its
    // stored value.
    QCOMPARE(sdm.GetExchangeRate(u"CHF"_s, u"KUR4"_s, day), 37.0);
    // The query held by the module must be closed again after a lookup, whichever way the lookup
    // ended.
    QCOMPARE(sdm.q.Active(), false);
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::exchangeRateRefusesOtherColumns_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("setting");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // Each would read 30.1 if it reached the statement.
        // clang-format off
        QTest::newRow(qPrintable(e + "statement in the column")) << k << "KUR1 AS SONUC FROM DOVIZISL WHERE KODU='USD' --" << "";
        // KUR5 is turned down with a message, unlike ALIS, which is replaced by the standard rate
        // type.
        QTest::newRow(qPrintable(e + "no such rate column")) << k << "KUR5" << "";
        // ALIS itself is accepted and leads to the setting, so this row shows that the setting's
        // value is checked as well as the argument.
        QTest::newRow(qPrintable(e + "statement in the setting")) << k << "ALIS" << "KUR1 AS SONUC FROM DOVIZISL --";
        // clang-format on
    }
}

void tst_SharedServices::exchangeRateRefusesOtherColumns()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, column);
    QFETCH(QString, setting);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addRate(sdm, QDate(2026, 3, 10), u"USD"_s, {30.1, 30.2, 30.3, 30.4});
    if (!setting.isEmpty())
        sdm.WriteConfigValue(u"Sistem"_s, u"Standart Kur Tipi"_s, setting);
    // The refusal has to show this message; the call then returns 1, the same value as for a
    // missing rate, so a caller cannot tell the two apart by the result.
    co.reply({R"({"box":"ok","expect":"Geçersiz kur tipi"})"});
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, column, QDate(2026, 3, 10)), 1.0);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------- other program databases

void tst_SharedServices::connectProgramDatabase()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QString database;
    if (kind == DbKind::File) {
        // The section name is the program's prefix, passed to the call below as "Aktarim",
        // followed by " Database". The value "0" makes the connection a file one.
        writeIni(co, u"Aktarim Database"_s, u"SQL Server 2000"_s, u"0"_s);
        // Only the file name counts; the file is looked for in DB\ of the program folder.
        database = u"C:\\Eski Dizin\\sarvona.mdb"_s;
    } else {
        // Server name and password come from the main section; the login is its own.
        writeIni(co, u"Aktarim SQL Server Params"_s, u"Login Name"_s, co.settings().user);
        writeIni(co, u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s,
                 Secrets::protect(u"ana sifre"_s));
        database = co.settings().database;
    }
    // A marker row written through the company's own connection. Reading it back through the
    // second one proves that both ended at the same database.
    exec(sdm, u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('ZZZ','DENEME')"_s);

    TSarvonaDB other;
    bool beforeConnectRan = false;
    // Installed only to show that it is not called: ConnectProgramDatabase has to open the
    // connection without running the object's BeforeConnect handler.
    other.BeforeConnect = [&](TSarvonaDB &) { beforeConnectRan = true; };
    // Moves away from the program folder first, so that the check below can show that the call
    // itself sets the current directory back to it.
    QDir::setCurrent(QDir::tempPath());
    sdm.ConnectProgramDatabase(other, database, u"Aktarim"_s);
    QVERIFY(other.Connected());
    QVERIFY(!beforeConnectRan);
    // The canonical path is compared because the current directory is reported with symbolic links
    // resolved, which the temporary folder's path may contain.
    QCOMPARE(QDir::currentPath(), QDir(co.home()).canonicalPath());
    QCOMPARE(other.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='ZZZ'"_s).toString(), u"DENEME"_s);
    if (kind == DbKind::File) {
        // The path asked for was in lower case and in a folder that does not exist here, yet it
        // ends at the company's own file.
        QCOMPARE(other.settings().filePath, co.settings().filePath);
        QCOMPARE(TFSDM::GetConnectionDatabaseName(other), u"SARVONA.MDB"_s);
    } else {
        QCOMPARE(other.settings().host, co.settings().host);
        QCOMPARE(other.settings().port, co.settings().port);
        QCOMPARE(other.settings().password, u"ana sifre"_s);
        QCOMPARE(TFSDM::GetConnectionDatabaseName(other), database);
        // No password was written to this section above. After the connection it holds one, taken
        // from the main section and stored in its protected form.
        QVERIFY(Secrets::isProtected(
            readIni(co, u"Aktarim SQL Server Params"_s, u"Numeric Pswd Encrypted"_s)));
        // A plain password typed into the program's section is used and kept protected.
        writeIni(co, u"Aktarim SQL Server Params"_s, u"Numeric Pswd Encrypted"_s,
                 u"kendi;sifresi"_s);
        // The object is still connected from the first call, so this also covers a second connect
        // on the same object. The login connects with either password, so the settings compared
        // below are what shows which one was used.
        sdm.ConnectProgramDatabase(other, database, u"Aktarim"_s);
        QVERIFY(other.Connected());
        QCOMPARE(other.settings().password, u"kendi;sifresi"_s);
        const QString stored =
            readIni(co, u"Aktarim SQL Server Params"_s, u"Numeric Pswd Encrypted"_s);
        // A text that cannot be unprotected becomes an empty string, so the comparison fails
        // instead of reading an empty optional.
        QCOMPARE(Secrets::unprotect(stored).value_or(QString()), u"kendi;sifresi"_s);
    }
    // An object that was never connected has no database name, and asking for it must not fail.
    QCOMPARE(TFSDM::GetConnectionDatabaseName(TSarvonaDB()), QString());
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::connectProgramDatabaseFailure()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TSarvonaDB other;
    if (kind == DbKind::File) {
        writeIni(co, u"Entegrasyon Database"_s, u"SQL Server 2000"_s, u"0"_s);
        // The two engines report a bad database differently: the file one throws a DbError, the
        // server one shows a box and returns. Callers have to be ready for both.
        bool thrown = false;
        try {
            sdm.ConnectProgramDatabase(other, u"DB\\YOK.MDB"_s, u"Entegrasyon"_s);
        } catch (const DbError &e) {
            thrown = true;
            // The message names the full path in the program folder and not the relative text with
            // a backslash that was passed in.
            QCOMPARE(e.userText(), u"Belirtilen Dizin ve DataBase Hatalı : "_s +
                                       ProgramFolder::resolve(u"DB/YOK.MDB"_s));
        }
        QVERIFY(thrown);
    } else {
        writeIni(co, u"Entegrasyon SQL Server Params"_s, u"Login Name"_s, co.settings().user);
        co.reply(
            {R"({"box":"ok","expect":" : Çalışma Parametrelerinden VeriTabanı Dosyasını Belirleyiniz."})"});
        sdm.ConnectProgramDatabase(other, u"omk_yok_boyle_bir_db"_s, u"Entegrasyon"_s);
    }
    // Whichever way the failure was reported, the object must be left unconnected.
    QVERIFY(!other.Connected());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::chooseProgramDatabaseFile()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // A copy under another name, so that the name check at the end can tell the chosen file from
    // the company's own database.
    QFile::copy(co.settings().filePath, co.path(u"DB/AKTAR.MDB"_s));
    TSarvonaDB other;

    // An empty file name is a cancelled dialog: no message, no exception and no connection.
    co.reply({R"({"file":""})"});
    sdm.ChooseProgramDatabase(other, u"Aktarim"_s);
    QVERIFY(!other.Connected());

    co.reply({uR"({"file":"%1"})"_s.arg(co.path(u"DB/notlar.txt"_s))});
    // Choosing a file that cannot be opened as a database throws, unlike cancelling. The same
    // object must still be able to connect afterwards, as the next step shows.
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.ChooseProgramDatabase(other, u"Aktarim"_s));
    QVERIFY(!other.Connected());

    co.reply({uR"({"file":"%1"})"_s.arg(co.path(u"DB/AKTAR.MDB"_s))});
    sdm.ChooseProgramDatabase(other, u"Aktarim"_s);
    QVERIFY(other.Connected());
    QCOMPARE(TFSDM::GetConnectionDatabaseName(other), u"AKTAR.MDB"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::chooseProgramDatabaseServer()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    writeIni(co, u"Aktarim Database"_s, u"SQL Server 2000"_s, u"1"_s);
    writeIni(co, u"Aktarim SQL Server Params"_s, u"Login Name"_s, co.settings().user);
    QStringList listed;
    QString caption;
    // Takes the place of the list window: it runs the statement the module passes in, keeps the
    // names found and then picks the company's own database. It holds references to the locals
    // above, so they have to outlive the calls below.
    sdm.ShowDatabaseList = [&](SqlConnection &server, const QString &statement,
                               const QString &title) {
        caption = title;
        QSqlQuery query = server.exec(statement);
        while (query.next())
            listed << query.value(0).toString();
        return co.settings().database;
    };
    TSarvonaDB other;

    // The question comes after the choice. Answering no leaves the object unconnected although a
    // database was picked, and the list has been filled by then, so it can be checked here.
    co.reply({R"({"box":"no","expect":"Emin misiniz ? "})"});
    sdm.ChooseProgramDatabase(other, u"Aktarim"_s);
    QVERIFY(!other.Connected());
    QCOMPARE(caption, u"Database List"_s);
    QVERIFY(listed.contains(co.settings().database));
    // The server's own databases, postgres and template1, must be kept out of the list offered to
    // the user.
    QVERIFY(!listed.contains(u"postgres"_s));
    QVERIFY(!listed.contains(u"template1"_s));

    co.reply({R"({"box":"yes","expect":"Emin misiniz ? "})"});
    sdm.ChooseProgramDatabase(other, u"Aktarim"_s);
    QVERIFY(other.Connected());
    QCOMPARE(TFSDM::GetConnectionDatabaseName(other), co.settings().database);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::sessionStatus_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<QString>("database");
    QTest::newRow("server") << true << ""
                            << "SIRKET";
    // A temporary database, when there is one, is shown in place of the regular name SIRKET.
    QTest::newRow("temporary database first") << true << "GECICI"
                                              << "GECICI";
    // A file database is shown by the path of its connection settings; the DatabaseName set in the
    // test must not appear.
    QTest::newRow("file") << false << ""
                          << "/tmp/x/SARVONA.MDB";
}

void tst_SharedServices::sessionStatus()
{
    QFETCH(bool, server);
    QFETCH(QString, temporary);
    QFETCH(QString, database);
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    StatusRecorder recorder;
    // Replaces the prompt service for the whole process with a local object, so it has to be taken
    // out again before this function returns.
    PromptService::install(&recorder);
    TFSDM sdm;
    ConnectionSettings s;
    s.filePath = u"/tmp/x/SARVONA.MDB"_s;
    // The connection is never opened; the status line needs only its settings.
    sdm.DB.setSettings(s);
    sdm.DatabaseIsSqlServer = server;
    sdm.DatabaseName = u"SIRKET"_s;
    sdm.TemporaryDatabase = temporary;
    sdm.UserCode = u"ALI"_s;
    sdm.UserLevel = 5;
    sdm.MainCurrency = u"YTL"_s;
    sdm.ShowSessionStatus();
    // Comes before the checks on purpose: a failing QVERIFY or QCOMPARE returns at once and would
    // leave a pointer to the destroyed recorder installed.
    PromptService::install(nullptr);
    QVERIFY(!recorder.failed);
    QCOMPARE(recorder.texts.size(), 1);
    QCOMPARE(recorder.texts.first().first, 1);
    // No language is set on the module here, and the line then ends in TURKISH.
    QCOMPARE(recorder.texts.first().second, QDate::currentDate().toString(u"dd.MM.yyyy"_s) +
                                                u" : ALI (5) Logged In "_s + database +
                                                u" YTL TURKISH"_s);
}

// --------------------------------------------------------------- grids, starters, files

void tst_SharedServices::stripedRows()
{
    QStandardItemModel model(3, 1);
    QStyledItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 20, 10);
    option.palette = QApplication::palette();
    // Slightly off white, so that a row painted plain white instead of in the palette's base
    // colour is noticed.
    option.palette.setColor(QPalette::Base, QColor(255, 255, 250));
    option.state = QStyle::State_Enabled;
    // Paints one row into an image of its own. The black fill shows up wherever nothing was
    // painted, and the option is copied so that the extra state does not carry over to the next
    // call.
    const auto paint = [&](int row, QStyle::State extra, bool striped) {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        QStyleOptionViewItem o(option);
        o.state |= extra;
        if (striped)
            TFSDM::DrawStripedGridRow(&p, o, model.index(row, 0), delegate);
        else
            delegate.paint(&p, o, model.index(row, 0));
        // The painter has to let go of the image before it is returned and compared.
        p.end();
        return image;
    };
    // Rows count from 0: even ones keep the base colour and odd ones get the grey 230, 230, 230.
    // The cells are empty, so the pixel looked at is background and not text.
    QCOMPARE(paint(0, {}, true).pixelColor(3, 3), QColor(255, 255, 250));
    QCOMPARE(paint(1, {}, true).pixelColor(3, 3), QColor(230, 230, 230));
    QCOMPARE(paint(2, {}, true).pixelColor(3, 3), QColor(255, 255, 250));
    // A selected row is drawn as the grid draws it.
    QCOMPARE(paint(1, QStyle::State_Selected, true), paint(1, QStyle::State_Selected, false));
}

void tst_SharedServices::startersPassArgumentsIntact_data()
{
    // Each row lists the file as the caller gives it and the argument the program must receive.
    // "{home}" is filled in by the test, as the folder is known only at run time.
    QTest::addColumn<bool>("calculator");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("argument"); // relative to the program folder
    // clang-format off
    QTest::newRow("editor, blank and ';' in the name") << false << "{home}/notlar; eski sürüm.txt" << "notlar; eski sürüm.txt";
    // A relative name is taken from the program folder and its backslash becomes a slash before
    // the program is started.
    QTest::newRow("editor, relative with backslash") << false << "Lng\\FMain form;x.Lng" << "Lng/FMain form;x.Lng";
    // Quotes, the dollar sign and backticks would be changed by a shell; they must reach the
    // program as they are.
    QTest::newRow("editor, quotes and dollar") << false << "{home}/a \"b\" $HOME `c`.txt"
                                               << "a \"b\" $HOME `c`.txt";
    QTest::newRow("calculator") << true << "" << "";
    // clang-format on
}

void tst_SharedServices::startersPassArgumentsIntact()
{
    QFETCH(bool, calculator);
    QFETCH(QString, file);
    QFETCH(QString, argument);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir(co.home()).mkdir(u"Lng"_s);
    QTemporaryDir bin;
    const QString program = makeFakeProgram(bin.path());
    // The setting under Programlar decides which program is started, so the fake one is entered
    // for the calculator or for the editor as the row asks.
    sdm.WriteConfigValue(u"Programlar"_s, calculator ? u"Hesap Makinesi"_s : u"Metin Editörü"_s,
                         program);
    if (calculator) {
        sdm.RunCalculator();
        QCOMPARE(waitForArguments(bin.path()), QStringList{u"0"_s});
    } else {
        file.replace(u"{home}"_s, co.home());
        sdm.OpenInNotepad(file);
        // Exactly one argument, with the full path: a name split at its blanks or at the ';' would
        // give a larger count.
        QCOMPARE(waitForArguments(bin.path()), (QStringList{u"1"_s, co.path(argument)}));
    }
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::starterWithMissingProgram()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // Neither the folder nor the program exists. The starter must report that in a box and return
    // normally, without an exception.
    sdm.WriteConfigValue(u"Programlar"_s, u"Hesap Makinesi"_s, co.path(u"yok/hesap"_s));
    co.reply({R"({"box":"ok","expect":"Program çalıştırılamadı"})"});
    sdm.RunCalculator();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::openDocument_data()
{
    // The target is what the user's data holds, the url what the desktop is asked to open, in
    // fully encoded form.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url"); // "{home}": the program folder's URL
    // clang-format off
    QTest::newRow("relative file") << "Lng\\a b;c.txt" << "{home}/Lng/a%20b;c.txt";
    QTest::newRow("absolute file") << "/tmp/x y.pdf"
                                   << "file:///tmp/x%20y.pdf";
    // A target with a scheme is not taken for a file name. Its subject is encoded as UTF-8, so the
    // letter "ş" becomes %C5%9F.
    QTest::newRow("mail") << "mailto:muhasebe@example.com?subject=Fiş 12" << "mailto:muhasebe@example.com?subject=Fi%C5%9F%2012";
    QTest::newRow("web") << "http://example.com/a?b=c;d"
                         << "http://example.com/a?b=c;d";
    // clang-format on
}

void tst_SharedServices::openDocument()
{
    QFETCH(QString, target);
    QFETCH(QString, url);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir(co.home()).mkdir(u"Lng"_s);
    UrlCatcher catcher;
    // All three schemes are caught, so no row starts a real program on the machine that runs the
    // test.
    for (const char *scheme : {"file", "mailto", "http"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    const bool opened = sdm.OpenDocument(target);
    // The handlers are removed before the first check, because a failing check returns early and
    // would leave them pointing at the destroyed catcher.
    for (const char *scheme : {"file", "mailto", "http"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    QVERIFY(opened);
    QCOMPARE(catcher.urls.size(), 1);
    // The folder's URL is encoded in the same way as the caught one, so the texts match even if
    // the temporary path holds special characters.
    url.replace(u"{home}"_s, QUrl::fromLocalFile(co.home()).toString(QUrl::FullyEncoded));
    QCOMPARE(catcher.urls.first().toString(QUrl::FullyEncoded), url);
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::copyFileStream()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile f(co.path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    };
    const auto read = [&](const QString &name) {
        QFile f(co.path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // The single 'y' far into the data shows whether later parts of the file arrive, and at the
    // right place.
    QByteArray big(200000, 'x');
    big[150000] = 'y';
    write(u"kaynak.bin"_s, big);
    // The old target is longer than the source, 300000 bytes against 200000, so a copy that did
    // not cut it off would leave a tail of 'z'.
    write(u"hedef.bin"_s, QByteArray(300000, 'z'));
    // The source is given with its full path and the target with its name only; a bare name is
    // looked for in the program folder.
    sdm.CopyFileStream(co.path(u"kaynak.bin"_s), u"hedef.bin"_s);
    QCOMPARE(read(u"hedef.bin"_s), big);

    // With the source missing, the box has to name that file, and no empty target may be left
    // behind.
    co.reply({R"({"box":"ok","expect":"yok.bin"})"});
    sdm.CopyFileStream(u"yok.bin"_s, u"hedef2.bin"_s);
    QVERIFY(!QFile::exists(co.path(u"hedef2.bin"_s)));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// ------------------------------------------------------------------ upgrade record copy

void tst_SharedServices::copyRecordForUpgrade_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("toServer");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("copiedDate");
    QTest::addColumn<int>("copiedCounter");
    // 30 December 1899 is day zero of OLE dates, where a value with only a time lands. SQL Server
    // counts from 1 January 1900, two days later, hence the addDays(2) expected in the early row.
    const QDateTime early(QDate(1899, 12, 30), QTime(10, 15));
    const QDateTime late(QDate(1950, 6, 1), QTime(8, 0));
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "plain copy")) << k << false << early << early << 7;
        // Two things change towards the server: the early date moves on by two days with its time
        // of 10:15 kept, and COUNTER goes from 7 to 0.
        QTest::newRow(qPrintable(e + "towards the server, early date"))
            << k << true << early << early.addDays(2) << 0;
        QTest::newRow(qPrintable(e + "towards the server, later date"))
            << k << true << late << late << 0;
    }
}

void tst_SharedServices::copyRecordForUpgrade()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, toServer);
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, copiedDate);
    QFETCH(int, copiedCounter);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // This setting alone tells the copy whether it goes towards the server; the engine under test
    // does not decide it, so both values run on both engines.
    sdm.WriteConfigValue(u"Versiyon Upgrade"_s, u"SQL2000 e aktarim"_s, toServer ? u"1"_s : u"0"_s);
    // The 99 in FOLYOARVID would show up in the destination if its key were copied, and FAZLA has
    // no column there, so the copy has to pass over it.
    sdm.DB.exec(u"INSERT INTO TSTESKI (FOLYOARVID,KODU,TARIH,TUTAR,COUNTER,ZORUNLU,FAZLA) "
                "VALUES (99,'K1',?,12.5,7,'var','fazla')"_s,
                {sdm.DB.toStored(date, ColumnType::DateTime)});
    TDDSet source, destination;
    source.eTableName = u"TSTESKI"_s;
    destination.eTableName = u"FOLYOARV"_s;
    source.Open();
    destination.Open();
    sdm.CopyRecordForUpgrade(source, destination);

    // A fresh dataset reads what was really stored, not what the destination still holds in its
    // buffer.
    TDDSet check;
    check.eTableName = u"FOLYOARV"_s;
    check.Open();
    QCOMPARE(check.RecordCount(), 1);
    // The destination's own auto-increment key is not copied over.
    QVERIFY(check.FieldByName(u"FOLYOARVID"_s).AsInteger() != 99);
    QCOMPARE(check.FieldByName(u"KODU"_s).AsString(), u"K1"_s);
    QCOMPARE(check.FieldByName(u"TUTAR"_s).AsFloat(), 12.5);
    QCOMPARE(check.FieldByName(u"ZORUNLU"_s).AsString(), u"var"_s);
    QCOMPARE(check.FieldByName(u"TARIH"_s).AsDateTime(), copiedDate);
    // The cast is needed because QCOMPARE wants the same type on both sides and AsInteger gives a
    // 64-bit number.
    QCOMPARE(check.FieldByName(u"COUNTER"_s).AsInteger(), qint64(copiedCounter));
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::copyRecordForUpgradeFailure_data()
{
    QTest::addColumn<DbKind>("kind");
    // The answer is to the question whether the whole operation should be cancelled, so "no" skips
    // this record and "yes" stops the upgrade.
    QTest::addColumn<QString>("answer");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "skip the record")) << k << "no";
        QTest::newRow(qPrintable(e + "stop the upgrade")) << k << "yes";
    }
}

void tst_SharedServices::copyRecordForUpgradeFailure()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, answer);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // ZORUNLU is required in the destination and empty in the source.
    sdm.DB.exec(u"INSERT INTO TSTESKI (KODU,TUTAR) VALUES ('K1',1)"_s);
    TDDSet source, destination;
    source.eTableName = u"TSTESKI"_s;
    destination.eTableName = u"FOLYOARV"_s;
    source.Open();
    destination.Open();
    const bool stop = answer == "yes"_L1;
    // The question is shown in both cases. Only after "no" does a second box follow, saying that
    // the record was skipped, so the number of replies depends on the answer.
    QStringList replies{uR"({"box":"%1","expect":" Islem Iptal Edilsin mi ?"})"_s.arg(answer)};
    if (!stop)
        replies << uR"({"box":"ok","expect":"Kopyalama Yapilamadi; Kayit Atlandi"})"_s;
    co.reply(replies);
    bool thrown = false;
    try {
        sdm.CopyRecordForUpgrade(source, destination);
    } catch (const DbError &) {
        // After "yes" the DbError leaves the call, which is how a loop over the records gets
        // stopped; after "no" the call returns normally.
        thrown = true;
    }
    QCOMPARE(thrown, stop);
    // After a skipped record the half-filled append must be gone, so that the dataset is ready for
    // the next one.
    if (!stop)
        QCOMPARE(destination.State(), DataSetState::Browse);
    // No row may be left in the destination, whether the record was skipped or the upgrade
    // stopped.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FOLYOARV"_s).toInt(), 0);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// Supplies the main function with a QApplication, which the palette and the item delegate in
// stripedRows need. The include after it brings in the moc output for the Q_OBJECT classes defined
// in this source file.
QTEST_MAIN(tst_SharedServices)
#include "tst_sharedservices.moc"
