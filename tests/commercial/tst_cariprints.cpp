// The current accounts' prints on both engines, each from its window over a small company with
// the designs shipped beside the program: the movement receipt in both formats, the box's daily
// summary and the card's plan are saved from the preview and their pages read; the plan's daily
// totals run through the query dialog into a text file.
#include <QDir>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "AllSubsystems.h"
#include "locks/Locks.h"
#include "ReportWindows.h"
#include "TFDM.h"
#include "TestDb.h"
#include "accounts/TFCari.h"
#include "accounts/TFCariIsl2.h"
#include "accounts/TFPlan.h"
#include "accounts/TFSKasa.h"
#include "report/PreparedReport.h"

using namespace Qt::StringLiterals;

namespace {

// A card and a cash box with one collection of 250 today between them, and two unpaid plan
// rows of the card due on the same day; the shipped designs in the company's program folder.
struct Company
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    const QDate today = QDate::currentDate();
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 5; // below the level that is asked whether to design or print
        sdm.UserBranchCode = u"01"_s;
        sdm.PeriodStart = QDate(today.year(), 1, 1);
        sdm.PeriodEnd = QDate(today.year(), 12, 31);
        Locks::SetLockDate(QDate(2000, 1, 1));
        SqlConnection &db = sdm.DB;
        db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,DOVIZ) VALUES "
                "(10,'M1','MÜŞTERİ A','CARI',?),(20,'K1','MERKEZ KASA','KASA',?)"_s,
                {sdm.MainCurrency, sdm.MainCurrency});
        db.exec(u"INSERT INTO CARIISL (CARIISLID,CARIID,CARIID2,TARIH,VADE,EVRAKNO,ISLTUR,BORC,"
                "ALACAK,DBORC,DALACAK,DOVIZ,ACIKLAMA,SKODU,DURUM) VALUES "
                "(1,10,20,?,?,'E-1','KASA',0,250,0,250,?,'PEŞİN TAHSİLAT','01',0)"_s,
                {today, today, sdm.MainCurrency});
        db.exec(u"INSERT INTO [PLAN] (VADE,CARIID,BORC,ALACAK,ACIKLAMA,ENO,GRUP,SKODU,ODENDI) "
                "VALUES (?,10,0,400,'İLK TAKSİT','T-1','TAKSIT','01',0),"
                "(?,10,0,600,'İKİNCİ TAKSİT','T-2','TAKSIT','01',0)"_s,
                {today.addDays(3), today.addDays(3)});
        const QString shipped = QStringLiteral(OMK_ACCOUNT_FILES);
        QDirIterator files(shipped, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = co.path(QDir(shipped).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
};

// The preview saves the prepared report to `file` and closes.
QStringList saveFromPreview(const QString &file)
{
    return {uR"({"window":"FRaporPrev","press":"frSpeedButton9"})"_s,
            uR"({"file":"%1"})"_s.arg(file),
            uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s};
}

// Runs one print as its window runs it.
void print(Company &c, const QString &design)
{
    if (design.startsWith("CISLEM"_L1)) {
        if (design == "CISLEM"_L1)
            c.sdm.SetSetting(u"CariIslem"_s, u"CariIslem Yazdir Eski Formatta"_s, u"1"_s);
        TFCariIsl2 d;
        d.TCARIISL->eFilter = u"CARIISLID=1"_s;
        d.TCARIISL->Open();
        d.TCARI->Open();
        d.show();
        d.TCARIISL->Edit();
        d.KaydetYaz();
        QCOMPARE(d.result(), 99);
    } else if (design == "KASAOZET"_L1) {
        TFSKasa f;
        f.show();
        QVERIFY(f.tDBG->Locate(u"CARIID"_s, 20));
        f.DTPBas->setDate(c.today.addDays(-1));
        f.DTPSon->setDate(c.today);
        f.OzetYaz();
    } else if (design == "FCPlan"_L1) {
        TFCari f;
        f.show();
        QVERIFY(f.tDBG->Locate(u"CARIID"_s, 10));
        f.ShowPlanPage();
        f.PrintPlan();
    } else {
        TFPlan f;
        f.show();
        f.GunlukToplamlar();
    }
}

} // namespace

class tst_CariPrints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanyForms();
        registerReportWindows();
    }
    void designedPrints_data();
    void designedPrints();
    void dailyTotals_data() { TestDb::addEngineRows(); }
    void dailyTotals();
};

void tst_CariPrints::designedPrints_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QStringList>("shows");
    const QString due = QDate::currentDate().addDays(3).toString(u"dd.MM.yyyy"_s);
    // clang-format off
    const struct { const char *design; QStringList shows; } rows[] = {
        {"CISLEM.FR3", {u"CARİ İŞLEM MAKBUZU"_s, u"PEŞİN TAHSİLAT"_s, u"E-1"_s, u"250,00"_s}},
        {"CISLEM", {u"CARİ İŞLEM MAKBUZU"_s, u"PEŞİN TAHSİLAT"_s, u"250,00"_s}},
        {"KASAOZET", {u"KASA ÖZETİ"_s, u"250,00"_s}},
        {"FCPlan", {u"CARİ ÖDEME TAHSİLAT PLANI"_s, u"İLK TAKSİT"_s, u"İKİNCİ TAKSİT"_s, u"1.000,00"_s, due}},
    };
    // clang-format on
    for (const auto &r : rows)
        for (const DbKind kind : {DbKind::File, DbKind::Server})
            QTest::newRow(qPrintable(QLatin1String(r.design) +
                                     (kind == DbKind::File ? u" file"_s : u" server"_s)))
                << kind << QString::fromLatin1(r.design) << r.shows;
}

// Each print finds its shipped design (a missing one would open the designer on an empty
// design instead of the preview) and its page holds the company's values.
void tst_CariPrints::designedPrints()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, design);
    QFETCH(QStringList, shows);
    Company c(kind);
    const QString saved = c.co.path(u"print.omkp"_s);
    c.co.reply(saveFromPreview(saved));
    print(c, design);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    PreparedReport report;
    QVERIFY2(report.load(saved, &why), qPrintable(why));
    const QString text = report.dumpText();
    for (const QString &s : shows)
        QVERIFY2(text.contains(s), qPrintable(s + u" not in:\n"_s + text));
}

// "Günlük Toplamlar": the unpaid plan rows summed by due day.
void tst_CariPrints::dailyTotals()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    const QString out = c.co.path(u"plan.txt"_s);
    c.co.reply({uR"({"window":"FFilitre","set":{"RGCiktiTuru3":true},"press":"Raporla"})"_s,
                uR"({"file":"%1"})"_s.arg(out), uR"({"window":"FFilitre","press":"Vazgec"})"_s});
    print(c, u"MPGTL"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(u"ÖDEME TAHSİLAT PLANI GÜNLÜK TOPLAMLARI"_s), qPrintable(text));
    const QString day = c.today.addDays(3).toString(u"dd.MM.yyyy"_s);
    const QStringList lines = text.split(u'\n');
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(day); });
    QVERIFY2(it != lines.end(), qPrintable(text));
    QVERIFY2(it->contains(u"1.000,00"_s) && it->contains(u"-1.000,00"_s), qPrintable(*it));
}

QTEST_MAIN(tst_CariPrints)
#include "tst_cariprints.moc"
