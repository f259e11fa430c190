// The start of the journal utility through the built program, headless, on both engines,
// beside the main program's: on a company database at the schema both are built with the
// utility starts; on one whose schema an older build left the utility refuses with one message
// and leaves the schema as it is, where the main program brings it up to its own.
#include <QFile>
#include <QTest>

#include "ProgramRoad.h"
#include "TestDb.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// The first start's questions of a new company, before any window.
QStringList firstStart()
{
    return {box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s), box(u"yes"_s),
            box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)};
}

QString storedFingerprint(const TestCompany &co)
{
    CompanyDb db(co);
    return db.scalar(u"SELECT fingerprint FROM omk_schema"_s).toString();
}

} // namespace

class tst_UtilityRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void start_data();
    void start();
};

void tst_UtilityRoad::initTestCase()
{
    prepareRoads();
    QVERIFY2(QFile::exists(journalUtility()), qPrintable(journalUtility()));
}

void tst_UtilityRoad::start_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("utility");
    QTest::addColumn<bool>("olderSchema");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString engine = TestDb::engineName(kind) + u' ';
        QTest::newRow(qPrintable(engine + u"utility, current schema"_s)) << kind << true << false;
        QTest::newRow(qPrintable(engine + u"utility, older schema"_s)) << kind << true << true;
        QTest::newRow(qPrintable(engine + u"main program, older schema"_s))
            << kind << false << true;
    }
}

void tst_UtilityRoad::start()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, utility);
    QFETCH(bool, olderSchema);
    TestCompany co(kind);
    const QString current = SchemaRegistry::instance().fingerprint();
    QCOMPARE(storedFingerprint(co), current);
    if (olderSchema) {
        CompanyDb db(co);
        db.exec(u"UPDATE omk_schema SET fingerprint='older'"_s);
    }
    const bool refused = utility && olderSchema;

    QStringList replies = utility ? firstStart() : firstLogin();
    if (refused)
        replies << box(u"ok"_s, u"önce ana programı (OMK 2008) çalıştırınız"_s);
    else if (!utility)
        replies << uR"({"quit":true})"_s;
    const Road road = drive(co, replies, utility ? journalUtility() : mainProgram());

    QStringList errors, titles;
    for (const QJsonObject &e : readTrace(road.trace))
        if (e.value("ev"_L1).toString() == "box"_L1) {
            titles << e.value("title"_L1).toString();
            if (e.value("kind"_L1).toString() == "error"_L1)
                errors << e.value("text"_L1).toString();
        }
    if (refused) {
        QVERIFY2(road.failure.contains(u"exit code 1"_s), qPrintable(road.failure));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(u"önce ana programı (OMK 2008) çalıştırınız"_s),
                 qPrintable(errors.first()));
    } else {
        QVERIFY2(road.clean(), qPrintable(road.why()));
    }
    QCOMPARE(storedFingerprint(co), refused ? u"older"_s : current);
    // The program's boxes carry its own title.
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.first(), utility ? u"OMK 2005"_s : u"OMK 2008"_s);
}

QTEST_MAIN(tst_UtilityRoad)
#include "tst_utilityroad.moc"
