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

namespace {

enum class DateFn { FirstDayOfMonth, LastDayOfMonth, FirstDayOfYear, LastDayOfYear, AddMonths };

// Records the status texts; every other prompt fails the test.
class StatusRecorder : public PromptService
{
public:
    QList<QPair<int, QString>> texts;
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
    void open(const QUrl &url) { urls.append(url); }
};

void exec(TFSDM &sdm, const QString &sql)
{
    sdm.DB.exec(sql);
}

// Writes Database.Ini behind the module's back, so its settings cache is emptied.
void writeIni(TestCompany &co, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(co.path(QStringLiteral("Database.Ini")));
    ini.load();
    ini.setValue(section, key, value);
    ini.save();
    co.sdm().ClearSettingsCache();
}

QString readIni(const TestCompany &co, const QString &section, const QString &key)
{
    IniFile ini(co.path(QStringLiteral("Database.Ini")));
    ini.load();
    return ini.value(section, key);
}

// A program that writes the number of its arguments and then each argument, one a line,
// beside itself into args.txt (written whole, then renamed, so a reader never sees half).
QString makeFakeProgram(const QString &folder)
{
    const QString path = folder + QStringLiteral("/fake program.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/args.txt\"\n"
            "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
            "mv \"$out.tmp\" \"$out\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList waitForArguments(const QString &folder)
{
    const QString out = folder + QStringLiteral("/args.txt");
    if (!QTest::qWaitFor([&] { return QFile::exists(out); }, 10000))
        return {QStringLiteral("program did not run")};
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    f.close();
    QFile::remove(out);
    return lines;
}

void addRate(TFSDM &sdm, const QDate &day, const QString &code, const QVariantList &rates)
{
    TDDSet ds;
    ds.eTableName = QStringLiteral("DOVIZISL");
    ds.eFilter = QStringLiteral("1=0");
    ds.eNotSetNumFZero = true;
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("TARIH")).SetValue(day);
    ds.FieldByName(QStringLiteral("KODU")).SetValue(code);
    for (int i = 0; i < rates.size(); ++i)
        ds.FieldByName(QStringLiteral("KUR%1").arg(i + 1)).SetValue(rates.at(i));
    ds.Post();
}

} // namespace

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

void tst_SharedServices::initTestCase()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(QStringLiteral("TSTHAREKET"))
                   .autoId(QStringLiteral("TSTHAREKETID"))
                   .text(QStringLiteral("KODU"), 10)
                   .money(QStringLiteral("BORC"))
                   .money(QStringLiteral("ALACAK")));
    // Source and destination of the upgrade copy; the destination is one of the tables
    // whose COUNTER the copy towards the server kind resets.
    r.addTable(Table(QStringLiteral("TSTESKI"))
                   .autoId(QStringLiteral("TSTESKIID"))
                   .integer(QStringLiteral("FOLYOARVID"))
                   .text(QStringLiteral("KODU"), 10)
                   .dateTime(QStringLiteral("TARIH"))
                   .money(QStringLiteral("TUTAR"))
                   .integer(QStringLiteral("COUNTER"))
                   .text(QStringLiteral("ZORUNLU"), 10)
                   .text(QStringLiteral("FAZLA"), 10));
    r.addTable(Table(QStringLiteral("FOLYOARV"))
                   .autoId(QStringLiteral("FOLYOARVID"))
                   .text(QStringLiteral("KODU"), 10)
                   .dateTime(QStringLiteral("TARIH"))
                   .money(QStringLiteral("TUTAR"))
                   .integer(QStringLiteral("COUNTER"))
                   .text(QStringLiteral("ZORUNLU"), 10)
                   .notNull());
}

// ---------------------------------------------------------------------------- pure helpers

void tst_SharedServices::dateHelpers_data()
{
    QTest::addColumn<DateFn>("fn");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("first of month") << DateFn::FirstDayOfMonth << 0 << QDate(2026, 5, 17) << QDate(2026, 5, 1);
    QTest::newRow("first of month, on it") << DateFn::FirstDayOfMonth << 0 << QDate(2026, 5, 1) << QDate(2026, 5, 1);
    QTest::newRow("last of February") << DateFn::LastDayOfMonth << 0 << QDate(2026, 2, 3) << QDate(2026, 2, 28);
    QTest::newRow("last of leap February") << DateFn::LastDayOfMonth << 0 << QDate(2028, 2, 3) << QDate(2028, 2, 29);
    QTest::newRow("last of 2000's February") << DateFn::LastDayOfMonth << 0 << QDate(2000, 2, 1) << QDate(2000, 2, 29);
    QTest::newRow("last of 2100's February") << DateFn::LastDayOfMonth << 0 << QDate(2100, 2, 1) << QDate(2100, 2, 28);
    QTest::newRow("last of April") << DateFn::LastDayOfMonth << 0 << QDate(2026, 4, 30) << QDate(2026, 4, 30);
    QTest::newRow("last of December") << DateFn::LastDayOfMonth << 0 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("first of year") << DateFn::FirstDayOfYear << 0 << QDate(2026, 12, 31) << QDate(2026, 1, 1);
    QTest::newRow("last of year") << DateFn::LastDayOfYear << 0 << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("invalid stays invalid") << DateFn::LastDayOfMonth << 0 << QDate() << QDate();

    QTest::newRow("+0 months") << DateFn::AddMonths << 0 << QDate(2026, 1, 31) << QDate(2026, 1, 31);
    QTest::newRow("31 Jan +1") << DateFn::AddMonths << 1 << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    QTest::newRow("31 Jan +25 into leap February") << DateFn::AddMonths << 25 << QDate(2026, 1, 31)
                                                   << QDate(2028, 2, 29);
    QTest::newRow("31 Mar +1 keeps no 31") << DateFn::AddMonths << 1 << QDate(2026, 3, 31) << QDate(2026, 4, 30);
    QTest::newRow("30 Apr +1 keeps 30") << DateFn::AddMonths << 1 << QDate(2026, 4, 30) << QDate(2026, 5, 30);
    QTest::newRow("December +1 into next year") << DateFn::AddMonths << 1 << QDate(2025, 12, 15)
                                                << QDate(2026, 1, 15);
    QTest::newRow("+12 one year") << DateFn::AddMonths << 12 << QDate(2028, 2, 29) << QDate(2029, 2, 28);
    QTest::newRow("+48 from 29 Feb to 29 Feb") << DateFn::AddMonths << 48 << QDate(2028, 2, 29)
                                               << QDate(2032, 2, 29);
    QTest::newRow("+13 over a year end") << DateFn::AddMonths << 13 << QDate(2025, 12, 31) << QDate(2027, 1, 31);
}

void tst_SharedServices::dateHelpers()
{
    QFETCH(DateFn, fn);
    QFETCH(int, months);
    QFETCH(QDate, date);
    QFETCH(QDate, expected);
    QDate got;
    switch (fn) {
    case DateFn::FirstDayOfMonth: got = TFSDM::FirstDayOfMonth(date); break;
    case DateFn::LastDayOfMonth: got = TFSDM::LastDayOfMonth(date); break;
    case DateFn::FirstDayOfYear: got = TFSDM::FirstDayOfYear(date); break;
    case DateFn::LastDayOfYear: got = TFSDM::LastDayOfYear(date); break;
    case DateFn::AddMonths: got = TFSDM::AddMonthsClamped(months, date); break;
    }
    QCOMPARE(got, expected);
}

void tst_SharedServices::excelColumnName_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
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
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    QTest::newRow("cents 0.125") << 2 << 0.125 << 0.13;
    QTest::newRow("cents -0.125") << 2 << -0.125 << -0.12;
    QTest::newRow("units 1.5") << 0 << 1.5 << 2.0;
    QTest::newRow("units 2.5") << 0 << 2.5 << 3.0;
    QTest::newRow("units -2.5") << 0 << -2.5 << -2.0;
    QTest::newRow("3 decimals means units") << 3 << 1.26 << 1.0;
}

void tst_SharedServices::roundAmountFollowsAmountDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(double, expected);
    TFSDM sdm;
    sdm.AmountDecimals = decimals;
    QCOMPARE(sdm.RoundAmount(amount), expected);
}

void tst_SharedServices::formatBalanceWithSide()
{
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCOMPARE(TFSDM::FormatBalanceWithSide(2, -1234.5), QStringLiteral("1.234,50 (A)"));
    QCOMPARE(TFSDM::FormatBalanceWithSide(0, 1234.5), QStringLiteral("1.235 (B)"));
    QCOMPARE(TFSDM::FormatBalanceWithSide(2, 0.0), QStringLiteral("0,00 (-)"));
}

// ------------------------------------------------------------------------ sums and rates

void tst_SharedServices::sumDifferenceText_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sumB");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("text");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // Ten lines of 0.1 against two of 0.35: float sums that must still give cents.
        QTest::newRow(qPrintable(e + "debit")) << k << "ALACAK" << "WHERE KODU='A'" << "0,30 (B)";
        QTest::newRow(qPrintable(e + "credit")) << k << "ALACAK" << "WHERE KODU='B'" << "1.234,50 (A)";
        QTest::newRow(qPrintable(e + "no rows")) << k << "ALACAK" << "WHERE KODU='C'" << "0,00 ";
        QTest::newRow(qPrintable(e + "balanced")) << k << "ALACAK" << "WHERE KODU='D'" << "0,00 ";
        QTest::newRow(qPrintable(e + "no second sum")) << k << "" << "WHERE KODU='A'" << "1,00 (B)";
        QTest::newRow(qPrintable(e + "all rows")) << k << "ALACAK" << "" << "1.234,20 (A)";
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
    const auto line = [&](const char *code, const char *borc, const char *alacak) {
        exec(sdm, QStringLiteral("INSERT INTO TSTHAREKET (KODU,BORC,ALACAK) VALUES ('%1',%2,%3)")
                      .arg(QLatin1String(code), QLatin1String(borc), QLatin1String(alacak)));
    };
    for (int i = 0; i < 10; ++i)
        line("A", "0.1", "0");
    line("A", "0", "0.35");
    line("A", "0", "0.35");
    line("B", "0", "1234.5");
    line("D", "0.7", "0.35");
    line("D", "0", "0.35");
    QCOMPARE(sdm.SumDifferenceText(QStringLiteral("TSTHAREKET"), QStringLiteral("BORC"), sumB, condition), text);
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::amountInWordsYtlIsTranslated()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    exec(sdm, QStringLiteral("INSERT INTO LANG (LANG,SENTENCE,TRANSLATION) VALUES "
                             "('ENGLISH','YALNIZ:','ONLY:'), ('ENGLISH',' tur. ',' only. ')"));
    QCOMPARE(sdm.AmountInWordsYtl(5.5), QStringLiteral("YALNIZ:BeşYTL-ElliYKR tur. "));
    sdm.UiLanguage = QStringLiteral("ENGLISH");
    QCOMPARE(sdm.AmountInWordsYtl(5.5), QStringLiteral("ONLY:BeşYTL-ElliYKR only. "));
    QCOMPARE(TFSDM::AmountInWordsByCurrency(QStringLiteral("EUR"), 12.999),
             QStringLiteral("Yalnız:OnÜç EURO- Cents."));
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
    addRate(sdm, day, QStringLiteral("USD"), {30.1, 30.2, 30.3, 30.4});
    addRate(sdm, day, QStringLiteral("GBP"), {40.0, 41.0, 0.0, 43.0});
    addRate(sdm, day, QStringLiteral("CHF"), {35.0, 36.0, QVariant(), 37.0});
    exec(sdm, QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES "
                             "('2026-03-11','USD',31.1,31.2,31.3,31.4)"));

    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("KUR1"), day), 30.1);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("KUR4"), day), 30.4);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QString(), day), 30.3);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("KUR2"), day.addDays(1)), 31.2);
    // A name that is not a rate column means the standard rate type of the settings.
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("ALIS"), day), 30.3);
    sdm.WriteConfigValue(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR2"));
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("ALIS"), day), 30.2);

    // Missing rates are 1.
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("KUR1"), day.addDays(2)), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), QStringLiteral("KUR1"), day.addDays(-1)), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("JPY"), QStringLiteral("KUR1"), day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QString(), QStringLiteral("KUR1"), day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("GBP"), QStringLiteral("KUR3"), day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("CHF"), QStringLiteral("KUR3"), day), 1.0);
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("CHF"), QStringLiteral("KUR4"), day), 37.0);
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
        QTest::newRow(qPrintable(e + "statement in the column"))
            << k << "KUR1 AS SONUC FROM DOVIZISL WHERE KODU='USD' --" << "";
        QTest::newRow(qPrintable(e + "no such rate column")) << k << "KUR5" << "";
        QTest::newRow(qPrintable(e + "statement in the setting"))
            << k << "ALIS" << "KUR1 AS SONUC FROM DOVIZISL --";
    }
}

void tst_SharedServices::exchangeRateRefusesOtherColumns()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, column);
    QFETCH(QString, setting);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    addRate(sdm, QDate(2026, 3, 10), QStringLiteral("USD"), {30.1, 30.2, 30.3, 30.4});
    if (!setting.isEmpty())
        sdm.WriteConfigValue(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), setting);
    co.reply({R"({"box":"ok","expect":"Geçersiz kur tipi"})"});
    QCOMPARE(sdm.GetExchangeRate(QStringLiteral("USD"), column, QDate(2026, 3, 10)), 1.0);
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
        writeIni(co, QStringLiteral("Aktarim Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        // Only the file name counts; the file is looked for in DB\ of the program folder.
        database = QStringLiteral("C:\\Eski Dizin\\sarvona.mdb");
    } else {
        // Server name and password come from the main section; the login is its own.
        writeIni(co, QStringLiteral("Aktarim SQL Server Params"), QStringLiteral("Login Name"), co.settings().user);
        writeIni(co, QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                 Secrets::protect(QStringLiteral("ana sifre")));
        database = co.settings().database;
    }
    exec(sdm, QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('ZZZ','DENEME')"));

    TSarvonaDB other;
    bool beforeConnectRan = false;
    other.BeforeConnect = [&](TSarvonaDB &) { beforeConnectRan = true; };
    QDir::setCurrent(QDir::tempPath());
    sdm.ConnectProgramDatabase(other, database, QStringLiteral("Aktarim"));
    QVERIFY(other.Connected());
    QVERIFY(!beforeConnectRan);
    QCOMPARE(QDir::currentPath(), QDir(co.home()).canonicalPath());
    QCOMPARE(other.scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='ZZZ'")).toString(),
             QStringLiteral("DENEME"));
    if (kind == DbKind::File) {
        QCOMPARE(other.settings().filePath, co.settings().filePath);
        QCOMPARE(TFSDM::GetConnectionDatabaseName(other), QStringLiteral("SARVONA.MDB"));
    } else {
        QCOMPARE(other.settings().host, co.settings().host);
        QCOMPARE(other.settings().port, co.settings().port);
        QCOMPARE(other.settings().password, QStringLiteral("ana sifre"));
        QCOMPARE(TFSDM::GetConnectionDatabaseName(other), database);
        QVERIFY(Secrets::isProtected(readIni(co, QStringLiteral("Aktarim SQL Server Params"),
                                             QStringLiteral("Numeric Pswd Encrypted"))));
        // A plain password typed into the program's section is used and kept protected.
        writeIni(co, QStringLiteral("Aktarim SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                 QStringLiteral("kendi;sifresi"));
        sdm.ConnectProgramDatabase(other, database, QStringLiteral("Aktarim"));
        QVERIFY(other.Connected());
        QCOMPARE(other.settings().password, QStringLiteral("kendi;sifresi"));
        const QString stored = readIni(co, QStringLiteral("Aktarim SQL Server Params"),
                                       QStringLiteral("Numeric Pswd Encrypted"));
        QCOMPARE(Secrets::unprotect(stored).value_or(QString()), QStringLiteral("kendi;sifresi"));
    }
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
        writeIni(co, QStringLiteral("Entegrasyon Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        bool thrown = false;
        try {
            sdm.ConnectProgramDatabase(other, QStringLiteral("DB\\YOK.MDB"), QStringLiteral("Entegrasyon"));
        } catch (const DbError &e) {
            thrown = true;
            QCOMPARE(e.userText(), QStringLiteral("Belirtilen Dizin ve DataBase Hatalı : ")
                                       + ProgramFolder::resolve(QStringLiteral("DB/YOK.MDB")));
        }
        QVERIFY(thrown);
    } else {
        writeIni(co, QStringLiteral("Entegrasyon SQL Server Params"), QStringLiteral("Login Name"),
                 co.settings().user);
        co.reply({R"({"box":"ok","expect":" : Çalışma Parametrelerinden VeriTabanı Dosyasını Belirleyiniz."})"});
        sdm.ConnectProgramDatabase(other, QStringLiteral("omk_yok_boyle_bir_db"), QStringLiteral("Entegrasyon"));
    }
    QVERIFY(!other.Connected());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::chooseProgramDatabaseFile()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QFile::copy(co.settings().filePath, co.path(QStringLiteral("DB/AKTAR.MDB")));
    TSarvonaDB other;

    co.reply({R"({"file":""})"});
    sdm.ChooseProgramDatabase(other, QStringLiteral("Aktarim"));
    QVERIFY(!other.Connected());

    co.reply({QStringLiteral(R"({"file":"%1"})").arg(co.path(QStringLiteral("DB/notlar.txt")))});
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.ChooseProgramDatabase(other, QStringLiteral("Aktarim")));
    QVERIFY(!other.Connected());

    co.reply({QStringLiteral(R"({"file":"%1"})").arg(co.path(QStringLiteral("DB/AKTAR.MDB")))});
    sdm.ChooseProgramDatabase(other, QStringLiteral("Aktarim"));
    QVERIFY(other.Connected());
    QCOMPARE(TFSDM::GetConnectionDatabaseName(other), QStringLiteral("AKTAR.MDB"));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::chooseProgramDatabaseServer()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    writeIni(co, QStringLiteral("Aktarim Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
    writeIni(co, QStringLiteral("Aktarim SQL Server Params"), QStringLiteral("Login Name"), co.settings().user);
    QStringList listed;
    QString caption;
    sdm.ShowDatabaseList = [&](SqlConnection &server, const QString &statement, const QString &title) {
        caption = title;
        QSqlQuery query = server.exec(statement);
        while (query.next())
            listed << query.value(0).toString();
        return co.settings().database;
    };
    TSarvonaDB other;

    co.reply({R"({"box":"no","expect":"Emin misiniz ? "})"});
    sdm.ChooseProgramDatabase(other, QStringLiteral("Aktarim"));
    QVERIFY(!other.Connected());
    QCOMPARE(caption, QStringLiteral("Database List"));
    QVERIFY(listed.contains(co.settings().database));
    QVERIFY(!listed.contains(QStringLiteral("postgres")));
    QVERIFY(!listed.contains(QStringLiteral("template1")));

    co.reply({R"({"box":"yes","expect":"Emin misiniz ? "})"});
    sdm.ChooseProgramDatabase(other, QStringLiteral("Aktarim"));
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
    QTest::newRow("server") << true << "" << "SIRKET";
    QTest::newRow("temporary database first") << true << "GECICI" << "GECICI";
    QTest::newRow("file") << false << "" << "/tmp/x/SARVONA.MDB";
}

void tst_SharedServices::sessionStatus()
{
    QFETCH(bool, server);
    QFETCH(QString, temporary);
    QFETCH(QString, database);
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    StatusRecorder recorder;
    PromptService::install(&recorder);
    TFSDM sdm;
    ConnectionSettings s;
    s.filePath = QStringLiteral("/tmp/x/SARVONA.MDB");
    sdm.DB.setSettings(s);
    sdm.DatabaseIsSqlServer = server;
    sdm.DatabaseName = QStringLiteral("SIRKET");
    sdm.TemporaryDatabase = temporary;
    sdm.UserCode = QStringLiteral("ALI");
    sdm.UserLevel = 5;
    sdm.MainCurrency = QStringLiteral("YTL");
    sdm.ShowSessionStatus();
    PromptService::install(nullptr);
    QVERIFY(!recorder.failed);
    QCOMPARE(recorder.texts.size(), 1);
    QCOMPARE(recorder.texts.first().first, 1);
    QCOMPARE(recorder.texts.first().second, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                + QStringLiteral(" : ALI (5) Logged In ") + database
                                                + QStringLiteral(" YTL TURKISH"));
}

// --------------------------------------------------------------- grids, starters, files

void tst_SharedServices::stripedRows()
{
    QStandardItemModel model(3, 1);
    QStyledItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 20, 10);
    option.palette = QApplication::palette();
    option.palette.setColor(QPalette::Base, QColor(255, 255, 250));
    option.state = QStyle::State_Enabled;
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
        p.end();
        return image;
    };
    QCOMPARE(paint(0, {}, true).pixelColor(3, 3), QColor(255, 255, 250));
    QCOMPARE(paint(1, {}, true).pixelColor(3, 3), QColor(230, 230, 230));
    QCOMPARE(paint(2, {}, true).pixelColor(3, 3), QColor(255, 255, 250));
    // A selected row is drawn as the grid draws it.
    QCOMPARE(paint(1, QStyle::State_Selected, true), paint(1, QStyle::State_Selected, false));
}

void tst_SharedServices::startersPassArgumentsIntact_data()
{
    QTest::addColumn<bool>("calculator");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("argument"); // relative to the program folder
    QTest::newRow("editor, blank and ';' in the name")
        << false << "{home}/notlar; eski sürüm.txt" << "notlar; eski sürüm.txt";
    QTest::newRow("editor, relative with backslash") << false << "Lng\\FMain form;x.Lng" << "Lng/FMain form;x.Lng";
    QTest::newRow("editor, quotes and dollar") << false << "{home}/a \"b\" $HOME `c`.txt" << "a \"b\" $HOME `c`.txt";
    QTest::newRow("calculator") << true << "" << "";
}

void tst_SharedServices::startersPassArgumentsIntact()
{
    QFETCH(bool, calculator);
    QFETCH(QString, file);
    QFETCH(QString, argument);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir(co.home()).mkdir(QStringLiteral("Lng"));
    QTemporaryDir bin;
    const QString program = makeFakeProgram(bin.path());
    sdm.WriteConfigValue(QStringLiteral("Programlar"),
                         calculator ? QStringLiteral("Hesap Makinesi") : QStringLiteral("Metin Editörü"), program);
    if (calculator) {
        sdm.RunCalculator();
        QCOMPARE(waitForArguments(bin.path()), QStringList{QStringLiteral("0")});
    } else {
        file.replace(QStringLiteral("{home}"), co.home());
        sdm.OpenInNotepad(file);
        QCOMPARE(waitForArguments(bin.path()), (QStringList{QStringLiteral("1"), co.path(argument)}));
    }
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::starterWithMissingProgram()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.WriteConfigValue(QStringLiteral("Programlar"), QStringLiteral("Hesap Makinesi"),
                         co.path(QStringLiteral("yok/hesap")));
    co.reply({R"({"box":"ok","expect":"Program çalıştırılamadı"})"});
    sdm.RunCalculator();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_SharedServices::openDocument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url"); // "{home}": the program folder's URL
    QTest::newRow("relative file") << "Lng\\a b;c.txt" << "{home}/Lng/a%20b;c.txt";
    QTest::newRow("absolute file") << "/tmp/x y.pdf" << "file:///tmp/x%20y.pdf";
    QTest::newRow("mail") << "mailto:muhasebe@example.com?subject=Fiş 12" << "mailto:muhasebe@example.com?subject=Fi%C5%9F%2012";
    QTest::newRow("web") << "http://example.com/a?b=c;d" << "http://example.com/a?b=c;d";
}

void tst_SharedServices::openDocument()
{
    QFETCH(QString, target);
    QFETCH(QString, url);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir(co.home()).mkdir(QStringLiteral("Lng"));
    UrlCatcher catcher;
    for (const char *scheme : {"file", "mailto", "http"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    const bool opened = sdm.OpenDocument(target);
    for (const char *scheme : {"file", "mailto", "http"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    QVERIFY(opened);
    QCOMPARE(catcher.urls.size(), 1);
    url.replace(QStringLiteral("{home}"), QUrl::fromLocalFile(co.home()).toString(QUrl::FullyEncoded));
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
    QByteArray big(200000, 'x');
    big[150000] = 'y';
    write(QStringLiteral("kaynak.bin"), big);
    write(QStringLiteral("hedef.bin"), QByteArray(300000, 'z'));
    sdm.CopyFileStream(co.path(QStringLiteral("kaynak.bin")), QStringLiteral("hedef.bin"));
    QCOMPARE(read(QStringLiteral("hedef.bin")), big);

    co.reply({R"({"box":"ok","expect":"yok.bin"})"});
    sdm.CopyFileStream(QStringLiteral("yok.bin"), QStringLiteral("hedef2.bin"));
    QVERIFY(!QFile::exists(co.path(QStringLiteral("hedef2.bin"))));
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
    const QDateTime early(QDate(1899, 12, 30), QTime(10, 15));
    const QDateTime late(QDate(1950, 6, 1), QTime(8, 0));
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "plain copy")) << k << false << early << early << 7;
        QTest::newRow(qPrintable(e + "towards the server, early date")) << k << true << early
                                                                        << early.addDays(2) << 0;
        QTest::newRow(qPrintable(e + "towards the server, later date")) << k << true << late << late << 0;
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
    sdm.WriteConfigValue(QStringLiteral("Versiyon Upgrade"), QStringLiteral("SQL2000 e aktarim"),
                         toServer ? QStringLiteral("1") : QStringLiteral("0"));
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTESKI (FOLYOARVID,KODU,TARIH,TUTAR,COUNTER,ZORUNLU,FAZLA) "
                               "VALUES (99,'K1',?,12.5,7,'var','fazla')"),
                {sdm.DB.toStored(date, ColumnType::DateTime)});
    TDDSet source, destination;
    source.eTableName = QStringLiteral("TSTESKI");
    destination.eTableName = QStringLiteral("FOLYOARV");
    source.Open();
    destination.Open();
    sdm.CopyRecordForUpgrade(source, destination);

    TDDSet check;
    check.eTableName = QStringLiteral("FOLYOARV");
    check.Open();
    QCOMPARE(check.RecordCount(), 1);
    // The destination's own auto-increment key is not copied over.
    QVERIFY(check.FieldByName(QStringLiteral("FOLYOARVID")).AsInteger() != 99);
    QCOMPARE(check.FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("K1"));
    QCOMPARE(check.FieldByName(QStringLiteral("TUTAR")).AsFloat(), 12.5);
    QCOMPARE(check.FieldByName(QStringLiteral("ZORUNLU")).AsString(), QStringLiteral("var"));
    QCOMPARE(check.FieldByName(QStringLiteral("TARIH")).AsDateTime(), copiedDate);
    QCOMPARE(check.FieldByName(QStringLiteral("COUNTER")).AsInteger(), qint64(copiedCounter));
    QVERIFY(co.promptsClean());
}

void tst_SharedServices::copyRecordForUpgradeFailure_data()
{
    QTest::addColumn<DbKind>("kind");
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
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTESKI (KODU,TUTAR) VALUES ('K1',1)"));
    TDDSet source, destination;
    source.eTableName = QStringLiteral("TSTESKI");
    destination.eTableName = QStringLiteral("FOLYOARV");
    source.Open();
    destination.Open();
    const bool stop = answer == QLatin1String("yes");
    QStringList replies{QStringLiteral(R"({"box":"%1","expect":" Islem Iptal Edilsin mi ?"})").arg(answer)};
    if (!stop)
        replies << QStringLiteral(R"({"box":"ok","expect":"Kopyalama Yapilamadi; Kayit Atlandi"})");
    co.reply(replies);
    bool thrown = false;
    try {
        sdm.CopyRecordForUpgrade(source, destination);
    } catch (const DbError &) {
        thrown = true;
    }
    QCOMPARE(thrown, stop);
    if (!stop)
        QCOMPARE(destination.State(), DataSetState::Browse);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOARV")).toInt(), 0);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

QTEST_MAIN(tst_SharedServices)
#include "tst_sharedservices.moc"
