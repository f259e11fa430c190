/*
 * Checks how ProgramFolder picks its root from OMK_HOME and turns names written with backslashes
 * and in any case into the spelling found on disk. Before each test init() builds a small folder
 * tree and points OMK_HOME at it; cleanup() puts the variable back. The tests then ask for the
 * root, resolve relative and absolute names, or create folders, and compare the full paths. They
 * need a file system that tells upper from lower case, as one test puts A.RPR and a.rpr side by
 * side.
 */
#include "fs/ProgramFolder.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Makes an empty file, creating its parent folders first. mkpath() also succeeds on a folder that
// is already there, so a second file can go into the same one.
void makeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class TstProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rootFollowsOmkHome_data();
    void rootFollowsOmkHome();
    void resolveMatchesCaseInsensitively_data();
    void resolveMatchesCaseInsensitively();
    void exactSpellingPreferred();
    void absolutePaths();
    void ensureFolder();
    void programFileName();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_savedHome;
    // Kept beside the value because qgetenv() gives an empty array both for an unset variable and
    // for an empty one.
    bool m_hadHome = false;
};

void TstProgramFolder::init()
{
    // Both reads must come before the qputenv() below, which overwrites what they save.
    m_hadHome = qEnvironmentVariableIsSet("OMK_HOME");
    m_savedHome = qgetenv("OMK_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeFile(m_dir->filePath(u"Rpr/A.RPR"_s));
    makeFile(m_dir->filePath(u"Tnm/TFMUHFIS.Tnm"_s));
    QVERIFY(QDir().mkpath(m_dir->filePath(u"Errors"_s)));
    qputenv("OMK_HOME", QFile::encodeName(m_dir->path()));
}

// Runs after each test and data row. A variable that was not set before is removed again, not left
// behind empty.
void TstProgramFolder::cleanup()
{
    if (m_hadHome)
        qputenv("OMK_HOME", m_savedHome);
    else
        qunsetenv("OMK_HOME");
}

// The data is built before init() makes the folder for a row, so the rows can only hold the marks
// "<tmp>" and "<app>", filled in by the test.
void TstProgramFolder::rootFollowsOmkHome_data()
{
    QTest::addColumn<QString>("home"); // "<tmp>" stands for the fixture folder
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute") << "<tmp>"
                              << "<tmp>";
    QTest::newRow("trailing slash dropped") << "<tmp>/"
                                            << "<tmp>";
    QTest::newRow("dots cleaned") << "<tmp>/Rpr/.."
                                  << "<tmp>";
    QTest::newRow("relative made absolute") << "Rpr"
                                            << "<tmp>/Rpr"; // current folder is <tmp>
    QTest::newRow("empty means program folder") << ""
                                                << "<app>";
}

void TstProgramFolder::rootFollowsOmkHome()
{
    QFETCH(QString, home);
    QFETCH(QString, expected);

    // Links are resolved here because the relative row is completed from the current folder, which
    // the system reports with links resolved.
    const QString tmp = QDir(m_dir->path()).canonicalPath();
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp));
    qputenv("OMK_HOME", QFile::encodeName(home.replace("<tmp>"_L1, tmp)));
    const QString root = ProgramFolder::root();
    // The current folder belongs to the whole process. It is put back before the comparison, since
    // a failing QCOMPARE leaves the function at once.
    QDir::setCurrent(oldCurrent);

    expected.replace("<tmp>"_L1, tmp);
    expected.replace("<app>"_L1, QCoreApplication::applicationDirPath());
    QCOMPARE(root, expected);
}

void TstProgramFolder::resolveMatchesCaseInsensitively_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the root

    // clang-format off
    QTest::newRow("backslashes, other case") << "RPR\\a.rpr"
                                             << "Rpr/A.RPR";
    QTest::newRow("slashes") << "rpr/A.rpr"
                             << "Rpr/A.RPR";
    QTest::newRow("exact") << "Rpr\\A.RPR"
                           << "Rpr/A.RPR";
    QTest::newRow("folder only") << "tnm" << "Tnm";
    // The folder part takes the spelling on disk, Tnm, while the file that does not exist keeps
    // the one asked for.
    QTest::newRow("missing file keeps spelling") << "TNM\\TFYeni.Tnm" << "Tnm/TFYeni.Tnm";
    // Lng is missing, so nothing below it can be looked up: rpr stays as written although the root
    // has a folder Rpr.
    QTest::newRow("missing folder: later parts keep spelling too") << "Lng\\rpr\\A.rpr" << "Lng/rpr/A.rpr";
    QTest::newRow("part under a file keeps spelling") << "rpr\\a.rpr\\tnm" << "Rpr/A.RPR/tnm";
    QTest::newRow("doubled and trailing separators") << "rpr\\\\a.rpr\\"
                                                     << "Rpr/A.RPR";
    // The dot is skipped, the two dots lead from Rpr back to the root, and ERRORS is then matched
    // there with Errors.
    QTest::newRow("dot parts") << ".\\rpr\\..\\ERRORS" << "Errors";
    QTest::newRow("turkish letters kept") << "Şablonlar\\Çıktı.txt" << "Şablonlar/Çıktı.txt";
    QTest::newRow("empty is the root") << "" << "";
    // clang-format on
}

void TstProgramFolder::resolveMatchesCaseInsensitively()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const QString root = ProgramFolder::root();
    QCOMPARE(ProgramFolder::resolve(name),
             expected.isEmpty() ? root : root + QLatin1Char('/') + expected);
    // Starts one folder deeper and steps back with "..\", so each row must end at the same path as
    // from the root.
    QCOMPARE(ProgramFolder::resolveIn(root + u"/Rpr"_s, u"..\\"_s + name),
             expected.isEmpty() ? root : root + QLatin1Char('/') + expected);
}

// With two files that differ only in case, the exact spelling wins for each, even while the folder
// RPR has to be matched by ignoring case.
void TstProgramFolder::exactSpellingPreferred()
{
    makeFile(m_dir->filePath(u"Rpr/a.rpr"_s));
    QCOMPARE(ProgramFolder::resolve(u"RPR\\a.rpr"_s), m_dir->filePath(u"Rpr/a.rpr"_s));
    QCOMPARE(ProgramFolder::resolve(u"RPR\\A.RPR"_s), m_dir->filePath(u"Rpr/A.RPR"_s));
}

void TstProgramFolder::absolutePaths()
{
    // The fixture folder's own name in upper case, written with backslashes.
    const QString tmp = QDir(m_dir->path()).canonicalPath();
    const QFileInfo info(tmp);
    const QString shouted =
        info.path() + QLatin1Char('/') + info.fileName().toUpper() + u"\\rpr\\a.rpr"_s;
    // Every slash becomes a backslash, the leading one too, so a name that starts with a backslash
    // has to count as absolute.
    QCOMPARE(ProgramFolder::resolve(QString(shouted).replace(QLatin1Char('/'), QLatin1Char('\\'))),
             tmp + u"/Rpr/A.RPR"_s);
    // An absolute name leaves the base folder out of account, even one that does not exist.
    QCOMPARE(ProgramFolder::resolveIn(u"/nowhere"_s, shouted), tmp + u"/Rpr/A.RPR"_s);
    // Yok does not exist, but the two dots take it out again; rpr becomes Rpr, and the missing
    // B.rpr keeps its spelling.
    QCOMPARE(ProgramFolder::resolve(tmp + u"//Yok/../rpr/./B.rpr"_s), tmp + u"/Rpr/B.rpr"_s);
}

void TstProgramFolder::ensureFolder()
{
    const QString root = ProgramFolder::root();
    // An existing folder of another spelling is used, not doubled.
    QCOMPARE(ProgramFolder::ensureFolder(u"ERRORS\\"_s), root + u"/Errors"_s);
    // Still three folders, so no ERRORS was made beside Errors.
    QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Errors", "Rpr", "Tnm"}));

    // Only the missing levels are created, with the spelling asked for; the first level is the
    // Errors that exists. Asking again below in another case finds these folders.
    const QString made = ProgramFolder::ensureFolder(u"errors\\RPRTSR\\Yıl 2008"_s);
    QCOMPARE(made, root + u"/Errors/RPRTSR/Yıl 2008"_s);
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(ProgramFolder::ensureFolder(u"ERRORS\\rprtsr\\yıl 2008"_s), made);
}

void TstProgramFolder::programFileName()
{
    QCOMPARE(ProgramFolder::programFileName(), u"tst_programfolder"_s);
}

QTEST_GUILESS_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
