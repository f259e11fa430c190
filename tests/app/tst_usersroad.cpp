// The users window through the built program, headless, on both engines: S adds a user
// whose password is typed in small letters, logs in again as that user, and the change log
// lists the rows S's work wrote. With window tabs on, "Mesaj Listesi" opens modeless with its
// tab and lists its messages by the SELECT the trace shows.
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

// Drives two separate roads, each on a fresh company, and judges them by both the trace and the
// database. The first creates a user through the window and proves the account works by logging in
// with it. The second seeds its users, settings and message directly, because it is about how the
// message window opens and not about entering data. Both look at the trace for what leaves no row
// behind, such as a status text or whether a window was modal.
class tst_UsersRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
    void messagesInTabs_data() { TestDb::addEngineRows(); }
    void messagesInTabs();
};

void tst_UsersRoad::initTestCase()
{
    prepareRoads();
}

void tst_UsersRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    QStringList r = firstLogin();
    // The code is typed as u2 but is looked up as U2 afterwards, so the window has to store it in
    // capitals. The password is typed the same way in both places.
    r << window(u"FMain"_s, u"Sistem>Kullanıcı Tanımları"_s) << window(u"FUser"_s, u"NewRec"_s)
      << window(u"FUser"_s, u"BtnKaydet"_s,
                {{u"EKodu"_s, u"u2"_s},
                 {u"EAdi"_s, u"Yeni Kullanıcı"_s},
                 {u"ESifre"_s, u"gizli2"_s},
                 {u"CBYetkisi"_s, u"3"_s}})
      << window(u"FUser"_s, u"BtnPost"_s) << window(u"FMain"_s, u"Sistem>Sisteme Giriş"_s)
      << window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"U2"_s}, {u"ESifre"_s, u"gizli2"_s}})
      << window(u"FMain"_s, u"Sistem>LOG (Kayıt İzleme)"_s) << window(u"FLog"_s, u"BtnPost"_s)
      << uR"({"quit":true})"_s;
    const Road road = drive(co, r);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QVERIFY2(road.fault.isEmpty(), qPrintable(road.fault + u"\n"_s + traceTail(road.trace)));
    // FLogin must be opened twice, once at the start and once from the menu for the new user. The
    // other windows are only looked for, in no particular order.
    QVERIFY2(road.opened.contains(u"FUser"_s) && road.opened.contains(u"FLog"_s) &&
                 road.opened.count(u"FLogin"_s) == 2,
             qPrintable(road.opened.join(u", "_s)));
    // One matching status event anywhere in the trace is enough. The comparison respects case, so
    // the u2 typed into the user window would not match.
    bool loggedInAsU2 = false;
    for (const QJsonObject &e : readTrace(road.trace))
        loggedInAsU2 |= e.value("ev"_L1).toString() == "status"_L1 &&
                        e.value("text"_L1).toString().contains(u"U2"_s);
    QVERIFY2(loggedInAsU2, qPrintable(traceTail(road.trace)));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT KODU,ADI,YETKISI FROM [USER] WHERE KODU='U2'"_s, "tti"),
             QStringList{u"U2|Yeni Kullanıcı|3"_s});
    // The column holds a hash, which cannot be compared as text, so candidate passwords are
    // verified against it. Either the capital or the small form passes.
    const QString hash = db.scalar(u"SELECT SIFRESI FROM [USER] WHERE KODU='U2'"_s).toString();
    QVERIFY(PasswordHash::verify(hash, u"GIZLI2"_s) || PasswordHash::verify(hash, u"gizli2"_s));
    QVERIFY(db.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt() > 0);
}

void tst_UsersRoad::messagesInTabs()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        // With users already present, the replies below need no step for a first user or a new
        // password. MUH logs in with the 1 stored here.
        db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI) VALUES ('MUH','Muhasebe',7,'1'),"
                "('A','Ali',1,'2')"_s);
        // Turns on the window tabs, the condition under which FMesaj is expected to open modeless.
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('OMK ','Sistem','MDI Yapı Std Olarak Aktif','1')"_s);
        // The doubled quote is SQL's escape; the stored text is Ali'ye.
        db.exec(u"INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU,MESAJ) VALUES ('MUH','A',0,'Ali''ye')"_s);
    }
    // The second box is answered without naming its text, the others by a part of theirs.
    QStringList r{
        box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s), box(u"yes"_s),
        box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}})};
    r << window(u"FMain"_s, u"Sistem>Mesaj Listesi"_s) << window(u"FMesaj"_s, u"Kapat"_s)
      << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QVERIFY2(road.fault.isEmpty(), qPrintable(road.fault + u"\n"_s + traceTail(road.trace)));
    // Both start as false, so a window that never opens or a list that is never read fails the
    // test. The SELECT counts only if the same status text also names MESAJ.
    bool modeless = false, listed = false;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        if (ev == "open"_L1 && e.value("name"_L1).toString() == "FMesaj"_L1)
            modeless = !e.value("modal"_L1).toBool();
        if (ev == "status"_L1 && e.value("text"_L1).toString().contains(u"SELECT"_s) &&
            e.value("text"_L1).toString().contains(u"MESAJ"_s))
            listed = true;
    }
    QVERIFY2(modeless && listed, qPrintable(traceTail(road.trace)));
}

QTEST_MAIN(tst_UsersRoad)
#include "tst_usersroad.moc"
