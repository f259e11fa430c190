// Message boxes through the prompt service, and translation through LANG for users whose
// language is not Turkish.
#include <QTest>

#include "TestDb.h"

class tst_Messages : public QObject
{
    Q_OBJECT
private slots:
    void translationIsAskedOnceThenKept_data() { TestDb::addEngineRows(); }
    void translationIsAskedOnceThenKept();
    void turkishNeedsNoTable();
    void cancelIsNo();
};

void tst_Messages::translationIsAskedOnceThenKept()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UiLanguage = QStringLiteral("ENGLISH");
    sdm.UiNotTurkish = true;
    const QString sentence = QStringLiteral("Kayıt bulunamadı");
    co.reply({QStringLiteral(R"({"box":"ok","expect":"Kayıt bulunamadı"})"),
              // second time: asked, cancelled, shown in Turkish
              QStringLiteral(R"({"input":null})"), QStringLiteral(R"({"box":"ok","expect":"Kayıt bulunamadı"})"),
              // third time: asked again, answered
              QStringLiteral(R"({"input":"Record not found"})"), QStringLiteral(R"({"box":"ok","expect":"Record not found"})"),
              // fourth time: the stored translation, no question
              QStringLiteral(R"({"box":"ok","expect":"Record not found"})")});
    for (int i = 0; i < 4; ++i)
        sdm.ShowInfo(sentence);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM LANG")).toInt(), 1);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT TRANSLATION FROM LANG WHERE LANG='ENGLISH'")).toString(),
             QStringLiteral("Record not found"));
}

void tst_Messages::turkishNeedsNoTable()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("DROP TABLE LANG")); // any LANG query would now fail
    co.reply({QStringLiteral(R"({"box":"ok","expect":"Merhaba"})")});
    sdm.ShowWarning(QStringLiteral("Merhaba"));
    QCOMPARE(sdm.Translate(QStringLiteral("Merhaba")), QStringLiteral("Merhaba"));
    QVERIFY(co.promptsClean());
}

void tst_Messages::cancelIsNo()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    co.reply({QStringLiteral(R"({"box":"cancel"})"), QStringLiteral(R"({"box":"yes"})"),
              QStringLiteral(R"({"box":"no"})")});
    QVERIFY(!sdm.AskYesNoCancel(QStringLiteral("Kaydedilsin mi ?")));
    QVERIFY(sdm.AskYesNo(QStringLiteral("Emin misiniz ?")));
    QVERIFY(!sdm.AskYesNo(QStringLiteral("Emin misiniz ?")));
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_Messages)
#include "tst_messages.moc"
