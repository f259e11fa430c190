// The quote list of a user of the branch that works in quotes alone, through the built
// program, headless, on both engines: the list opens at the login, and "Kapat" ends the
// program, as every closing of that list does.
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_QuoteRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void closingEndsTheProgram_data() { TestDb::addEngineRows(); }
    void closingEndsTheProgram();
};

void tst_QuoteRoad::closingEndsTheProgram()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    const Road first = drive(co, firstLogin() << window(u"FMain"_s, u"Sistem>Çıkış"_s)
                                              << box(u"yes"_s, kProgramEnd));
    QVERIFY2(first.clean(), qPrintable(first.why()));
    {
        CompanyDb db(co);
        db.exec(u"UPDATE [USER] SET SKODU='NORLA' WHERE KODU='S'"_s);
    }
    // No reply after "Kapat": a program that goes on running fails by its timeout.
    const Road road = drive(
        co,
        {window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, u"gizli"_s}}),
         window(u"FTeklif"_s, u"Kapat"_s)},
        mainProgram(), 30000);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    // The trace holds the first run's windows too.
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin", "FMain", "FLogin", "FTeklif"}));
}

QTEST_MAIN(tst_QuoteRoad)
#include "tst_quoteroad.moc"
