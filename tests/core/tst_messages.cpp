// Message boxes through the prompt service, and translation through LANG for users whose
// language is not Turkish.
#include <QTest>

#include "TestDb.h"

using namespace Qt::StringLiterals;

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
    sdm.UiLanguage = u"ENGLISH"_s;
    sdm.UiNotTurkish = true;
    const QString sentence = u"Kayıt bulunamadı"_s;
    co.reply({uR"({"box":"ok","expect":"Kayıt bulunamadı"})"_s,
              // second time: asked, cancelled, shown in Turkish
              uR"({"input":null})"_s, uR"({"box":"ok","expect":"Kayıt bulunamadı"})"_s,
              // third time: asked again, answered
              uR"({"input":"Record not found"})"_s,
              uR"({"box":"ok","expect":"Record not found"})"_s,
              // fourth time: the stored translation, no question
              uR"({"box":"ok","expect":"Record not found"})"_s});
    for (int i = 0; i < 4; ++i)
        sdm.ShowInfo(sentence);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LANG"_s).toInt(), 1);
    QCOMPARE(sdm.DB.scalar(u"SELECT TRANSLATION FROM LANG WHERE LANG='ENGLISH'"_s).toString(),
             u"Record not found"_s);
}

void tst_Messages::turkishNeedsNoTable()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"DROP TABLE LANG"_s); // any LANG query would now fail
    co.reply({uR"({"box":"ok","expect":"Merhaba"})"_s});
    sdm.ShowWarning(u"Merhaba"_s);
    QCOMPARE(sdm.Translate(u"Merhaba"_s), u"Merhaba"_s);
    QVERIFY(co.promptsClean());
}

void tst_Messages::cancelIsNo()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    co.reply({uR"({"box":"cancel"})"_s, uR"({"box":"yes"})"_s, uR"({"box":"no"})"_s});
    QVERIFY(!sdm.AskYesNoCancel(u"Kaydedilsin mi ?"_s));
    QVERIFY(sdm.AskYesNo(u"Emin misiniz ?"_s));
    QVERIFY(!sdm.AskYesNo(u"Emin misiniz ?"_s));
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_Messages)
#include "tst_messages.moc"
