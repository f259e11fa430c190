// Company databases and languages through the built program, headless, on both engines: the
// administrator makes a new company the system's one, and the program started again opens
// it; a user whose language is English sees a window translated and its texts listed in Lng/.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Builds the reply to a prompt for typed text. The value goes through jsonValue so that it is
// encoded as JSON and not pasted in raw.
QString input(const QString &value)
{
    return uR"({"input":%1})"_s.arg(jsonValue(value));
}

const QString kQuit = u"Sistem>Çıkış"_s;

} // namespace

class tst_CompanyRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newCompanyThenRestart_data() { TestDb::addEngineRows(); }
    void newCompanyThenRestart();
    void windowInEnglish_data() { TestDb::addEngineRows(); }
    void windowInEnglish();
};

void tst_CompanyRoad::initTestCase()
{
    prepareRoads();
}

// Runs the program twice on the same TestCompany. The second run shows that the choice made in the
// first was kept, and the last query reads the new database directly.
void tst_CompanyRoad::newCompanyThenRestart()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    // The process number keeps test processes running side by side from making the same company:
    // process 4321 uses "Yol4321".
    const QString code = u"Yol%1"_s.arg(QCoreApplication::applicationPid());
    // Starts as a copy of the test company's settings, so only the file path or the database name
    // has to change below.
    ConnectionSettings made = co.settings();
    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Sistem>Şirket İşlemleri>Yeni Şirket Aç"_s) << input(QString())
      << input(code);
    // The engines differ in what must be in place beforehand and in what they ask. The file engine
    // gets a raw database to start from and asks two questions; the server engine gets a script
    // and asks one.
    if (kind == DbKind::File) {
        QFile::copy(co.settings().filePath, co.path(u"DB/RawOMK.MDB"_s));
        made.filePath = co.path(u"DB/"_s + code + u".MDB"_s);
        r << box(u"yes"_s, u"Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"_s)
          << box(u"yes"_s, u"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"_s)
          << box(u"ok"_s, u": Database Basariyla Yaratilmistir."_s);
    } else {
        // The server database is named in lower case, so "Yol4321" is looked up as "yol4321".
        made.database = code.toLower();
        QFile script(co.path(u"DB/dbscript.sql"_s));
        QDir().mkpath(co.path(u"DB"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script is generated from the registered schema, so it follows the tables as they
        // change. It is closed before the run so that the program reads it complete.
        script.write(SchemaBuilder::serverScript(SchemaRegistry::instance()).toUtf8());
        script.close();
        r << box(u"yes"_s, u"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"_s)
          << box(u"ok"_s, code + u" Kodlu Şirket Başarıyla Yaratılmıştır."_s);
    }
    r << window(u"FMain"_s, kQuit) << box(u"yes"_s, kProgramEnd);
    // A failed check returns from the function at once, so the new database is dropped by a
    // destructor. The guard is declared before db and therefore destroyed after it, when that
    // connection is already gone.
    struct Drop
    {
        ConnectionSettings s;
        ~Drop() { TestDb::dropDatabase(s); }
    } drop{made};
    const Road first = drive(co, r);
    QVERIFY2(first.clean(), qPrintable(first.why()));

    // Started again, the program is on the new company: its first start and first login.
    QStringList again = firstLogin();
    again << window(u"FMain"_s, kQuit) << box(u"yes"_s, kProgramEnd);
    const Road second = drive(co, again);
    QVERIFY2(second.clean(), qPrintable(second.why()));
    SqlConnection db;
    // Connects with the new company's settings, since co.settings() describes the database the
    // test began with.
    db.setSettings(made);
    db.open();
    QCOMPARE(db.scalar(u"SELECT KODU FROM [USER]"_s).toString(), u"S"_s);
}

void tst_CompanyRoad::windowInEnglish()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        // The language takes two rows: the user's own DIL, and the setting that lets the program
        // language follow the user.
        db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,DIL) VALUES "
                "('MUH','Muhasebe',7,'1','ENGLISH')"_s);
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('OMK ','DIL','Program Dili Kullanıcıya Göre Değişsin','1')"_s);
    }
    // The password window is opened only to have its texts translated, and is cancelled so the
    // password stays as seeded.
    const QStringList r{
        box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s),
        box(u"yes"_s),
        box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}}),
        window(u"FMain"_s, u"Sistem>Şifre Değiştirme"_s),
        window(u"FSifreD"_s, u"BtnVazgec"_s),
        window(u"FMain"_s, kQuit),
        box(u"yes"_s, kProgramEnd)};
    const Road road = drive(co, r);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QVERIFY2(road.opened.contains(u"FSifreD"_s), qPrintable(road.opened.join(u", "_s)));
    // The files are read after the run. Their ENGLISH section is keyed by the Turkish source text,
    // so finding "Eski Şifre" shows that the window's label was listed.
    IniFile window(co.path(u"Lng/FSifreD.Lng"_s));
    window.load();
    QVERIFY2(window.keys(u"ENGLISH"_s).contains(u"Eski Şifre"_s),
             qPrintable(window.keys(u"ENGLISH"_s).join(u", "_s)));
    IniFile menu(co.path(u"Lng/OMK FMainMM.Ln2"_s));
    menu.load();
    QVERIFY(!menu.keys(u"ENGLISH"_s).isEmpty());
}

QTEST_MAIN(tst_CompanyRoad)
#include "tst_companyroad.moc"
