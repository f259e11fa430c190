// The connection to another company database beside the open one, on both engines.
#include <QTest>

#include "TestDb.h"
#include "dm/SiblingCompany.h"

using namespace Qt::StringLiterals;

// Checks that a second company database can be opened beside the one already open, on the file and
// the server engine. The naming rule is tested as a plain text function without a database. The
// opening and refusal tests each build a TestCompany, take its data module and hand that module's
// connection to a SiblingCompany along with the typed name. Qt Test feeds a slot from the one of
// the same name ending in _data, whose rows QFETCH reads.
class tst_SiblingCompany : public QObject
{
    Q_OBJECT
private slots:
    void namingRule_data();
    void namingRule();
    void opensTheOtherCompanyReadWrite_data() { TestDb::addEngineRows(); }
    void opensTheOtherCompanyReadWrite();
    void refusals_data();
    void refusals();
};

void tst_SiblingCompany::namingRule_data()
{
    // The typed column goes to PlainName as it stands. An empty plain column means the name is
    // refused.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("plain");
    // clang-format off
    QTest::newRow("plain")          << u"OMK2007"_s               << u"OMK2007"_s;
    QTest::newRow("brackets")       << u" [omk_2007] "_s          << u"omk_2007"_s;
    // One letter plus 62 makes 63 characters, the longest name accepted. The next row has one more
    // and is refused, so the two rows fix the limit from both sides.
    QTest::newRow("63 characters")  << u"A"_s + QString(62, u'b') << u"A"_s + QString(62, u'b');
    QTest::newRow("64 characters")  << u"A"_s + QString(63, u'b') << QString();
    QTest::newRow("empty")          << u""_s                      << QString();
    QTest::newRow("empty brackets") << u"[]"_s                    << QString();
    QTest::newRow("digit first")    << u"2007OMK"_s               << QString();
    QTest::newRow("statement")      << u"x;DROP TABLE FIS"_s      << QString();
    QTest::newRow("quote")          << u"omk\"x"_s                << QString();
    QTest::newRow("three parts")    << u"[OMK].dbo"_s             << QString();
    QTest::newRow("path")           << u"../OMK"_s                << QString();
    QTest::newRow("dotted file")    << u"OMK.MDB"_s               << QString();
    QTest::newRow("Turkish letter") << u"ŞİRKET"_s                << QString();
    // clang-format on
}

void tst_SiblingCompany::namingRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, plain);
    QCOMPARE(SiblingCompany::PlainName(typed), plain);
}

void tst_SiblingCompany::opensTheOtherCompanyReadWrite()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The other year's company: on the server a database of its own, on the file kind a file
    // in DB\ of the program folder, typed in another case.
    const ConnectionSettings other = TestDb::newCompanyDatabase(kind, co.path(u"DB/OMK2007.MDB"_s));
    const QString typed =
        kind == DbKind::Server ? u"["_s + other.database.toUpper() + u"]"_s : u"[omk2007]"_s;
    {
        // The inner block destroys the sibling before the check below, so the row is read through
        // a separate connection and must really have been stored.
        SiblingCompany sibling(sdm.DB, typed);
        QCOMPARE(sibling.DB().kind(), kind);
        sibling.DB().exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                          "('OMK ','Yil','Sirket','2007')"_s);
    }
    SqlConnection check;
    check.setSettings(other);
    check.open();
    QCOMPARE(check.scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Yil'"_s).toString(),
             u"2007"_s);
    // The open company is untouched.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Yil'"_s).toInt(), 0);
    // Closed before the drop, because a database server normally refuses to drop a database that
    // still has a session.
    check.close();
    TestDb::dropDatabase(other);
    QVERIFY(co.promptsClean());
}

void tst_SiblingCompany::refusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(kind);
        QTest::newRow(qPrintable(e + u" bad name"_s))
            << kind << u"omk;DROP DATABASE x"_s << u"Şirket adı geçersiz"_s;
        // The typed brackets are gone from the server's message, which names the company in its
        // plain form.
        QTest::newRow(qPrintable(e + u" no such company"_s))
            << kind << u"[YOKSIRKET]"_s
            << (kind == DbKind::File ? u"Şirket veritabanı bulunamadı"_s
                                     : u"Şirket veritabanı açılamadı: YOKSIRKET"_s);
    }
}

void tst_SiblingCompany::refusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    try {
        SiblingCompany sibling(sdm.DB, typed);
        QFAIL("the sibling opened");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // A refused sibling must leave the first company's connection open and usable.
    QVERIFY(sdm.DB.isOpen());
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_SiblingCompany)
#include "tst_siblingcompany.moc"
