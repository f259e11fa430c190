#include "fs/ProgramFolder.h"

#include <QtTest>

namespace {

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
    bool m_hadHome = false;
};

void TstProgramFolder::init()
{
    m_hadHome = qEnvironmentVariableIsSet("OMK_HOME");
    m_savedHome = qgetenv("OMK_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeFile(m_dir->filePath(QStringLiteral("Rpr/A.RPR")));
    makeFile(m_dir->filePath(QStringLiteral("Tnm/TFMUHFIS.Tnm")));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Errors"))));
    qputenv("OMK_HOME", QFile::encodeName(m_dir->path()));
}

void TstProgramFolder::cleanup()
{
    if (m_hadHome)
        qputenv("OMK_HOME", m_savedHome);
    else
        qunsetenv("OMK_HOME");
}

void TstProgramFolder::rootFollowsOmkHome_data()
{
    QTest::addColumn<QString>("home"); // "<tmp>" stands for the fixture folder
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute") << "<tmp>" << "<tmp>";
    QTest::newRow("trailing slash dropped") << "<tmp>/" << "<tmp>";
    QTest::newRow("dots cleaned") << "<tmp>/Rpr/.." << "<tmp>";
    QTest::newRow("relative made absolute") << "Rpr" << "<tmp>/Rpr"; // current folder is <tmp>
    QTest::newRow("empty means program folder") << "" << "<app>";
}

void TstProgramFolder::rootFollowsOmkHome()
{
    QFETCH(QString, home);
    QFETCH(QString, expected);

    const QString tmp = QDir(m_dir->path()).canonicalPath();
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp));
    qputenv("OMK_HOME", QFile::encodeName(home.replace(QLatin1String("<tmp>"), tmp)));
    const QString root = ProgramFolder::root();
    QDir::setCurrent(oldCurrent);

    expected.replace(QLatin1String("<tmp>"), tmp);
    expected.replace(QLatin1String("<app>"), QCoreApplication::applicationDirPath());
    QCOMPARE(root, expected);
}

void TstProgramFolder::resolveMatchesCaseInsensitively_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the root

    QTest::newRow("backslashes, other case") << "RPR\\a.rpr" << "Rpr/A.RPR";
    QTest::newRow("slashes") << "rpr/A.rpr" << "Rpr/A.RPR";
    QTest::newRow("exact") << "Rpr\\A.RPR" << "Rpr/A.RPR";
    QTest::newRow("folder only") << "tnm" << "Tnm";
    QTest::newRow("missing file keeps spelling") << "TNM\\TFYeni.Tnm" << "Tnm/TFYeni.Tnm";
    QTest::newRow("missing folder: later parts keep spelling too") << "Lng\\rpr\\A.rpr" << "Lng/rpr/A.rpr";
    QTest::newRow("part under a file keeps spelling") << "rpr\\a.rpr\\tnm" << "Rpr/A.RPR/tnm";
    QTest::newRow("doubled and trailing separators") << "rpr\\\\a.rpr\\" << "Rpr/A.RPR";
    QTest::newRow("dot parts") << ".\\rpr\\..\\ERRORS" << "Errors";
    QTest::newRow("turkish letters kept") << "Şablonlar\\Çıktı.txt" << "Şablonlar/Çıktı.txt";
    QTest::newRow("empty is the root") << "" << "";
}

void TstProgramFolder::resolveMatchesCaseInsensitively()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const QString root = ProgramFolder::root();
    QCOMPARE(ProgramFolder::resolve(name), expected.isEmpty() ? root : root + QLatin1Char('/') + expected);
    QCOMPARE(ProgramFolder::resolveIn(root + QStringLiteral("/Rpr"), QStringLiteral("..\\") + name),
             expected.isEmpty() ? root : root + QLatin1Char('/') + expected);
}

void TstProgramFolder::exactSpellingPreferred()
{
    makeFile(m_dir->filePath(QStringLiteral("Rpr/a.rpr")));
    QCOMPARE(ProgramFolder::resolve(QStringLiteral("RPR\\a.rpr")), m_dir->filePath(QStringLiteral("Rpr/a.rpr")));
    QCOMPARE(ProgramFolder::resolve(QStringLiteral("RPR\\A.RPR")), m_dir->filePath(QStringLiteral("Rpr/A.RPR")));
}

void TstProgramFolder::absolutePaths()
{
    // The fixture folder's own name in upper case, written with backslashes.
    const QString tmp = QDir(m_dir->path()).canonicalPath();
    const QFileInfo info(tmp);
    const QString shouted = info.path() + QLatin1Char('/') + info.fileName().toUpper() + QStringLiteral("\\rpr\\a.rpr");
    QCOMPARE(ProgramFolder::resolve(QString(shouted).replace(QLatin1Char('/'), QLatin1Char('\\'))),
             tmp + QStringLiteral("/Rpr/A.RPR"));
    QCOMPARE(ProgramFolder::resolveIn(QStringLiteral("/nowhere"), shouted), tmp + QStringLiteral("/Rpr/A.RPR"));
    QCOMPARE(ProgramFolder::resolve(tmp + QStringLiteral("//Yok/../rpr/./B.rpr")), tmp + QStringLiteral("/Rpr/B.rpr"));
}

void TstProgramFolder::ensureFolder()
{
    const QString root = ProgramFolder::root();
    // An existing folder of another spelling is used, not doubled.
    QCOMPARE(ProgramFolder::ensureFolder(QStringLiteral("ERRORS\\")), root + QStringLiteral("/Errors"));
    QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Errors", "Rpr", "Tnm"}));

    const QString made = ProgramFolder::ensureFolder(QStringLiteral("errors\\RPRTSR\\Yıl 2008"));
    QCOMPARE(made, root + QStringLiteral("/Errors/RPRTSR/Yıl 2008"));
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(ProgramFolder::ensureFolder(QStringLiteral("ERRORS\\rprtsr\\yıl 2008")), made);
}

void TstProgramFolder::programFileName()
{
    QCOMPARE(ProgramFolder::programFileName(), QStringLiteral("tst_programfolder"));
}

QTEST_GUILESS_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
