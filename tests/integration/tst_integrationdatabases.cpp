// The hotel's and the payroll's databases as the menu items meet them, on both engines: one
// that is missing, one that is another company's (the company's own), a choice cancelled. Each
// is told in Turkish, nothing is read or repaired on it, and the posting window stays closed.
#include <QAction>
#include <QScopeGuard>
#include <QTest>

#include "../shell/MainWindowTestSupport.h"
#include "AllSubsystems.h"
#include "FormRoad.h"
#include "HotelDb.h"
#include "PayrollDb.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Every box noted and answered Yes (a repair offered would run); a file choice cancelled.
class NotedPrompts : public PromptService
{
public:
    QStringList boxes;
    QStringList files;
    Answer box(BoxKind, const QString &, const QString &text) override
    {
        boxes << text;
        return Answer::Yes;
    }
    std::optional<QString> input(const QString &, const QString &prompt, const QString &,
                                 bool) override
    {
        boxes << prompt;
        return std::nullopt;
    }
    QString chooseFile(FileKind, const QString &title, const QString &, const QString &) override
    {
        files << title;
        return {};
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

enum class Database { Missing, TheCompanys, NoneChosen };

} // namespace

Q_DECLARE_METATYPE(Database)

class tst_IntegrationDatabases : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void refusedAndWindowClosed_data();
    void refusedAndWindowClosed();
};

void tst_IntegrationDatabases::refusedAndWindowClosed_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("payroll");      // else the hotel's agency invoices
    QTest::addColumn<Database>("database"); // what Database.Ini names
    QTest::addColumn<QString>("told");      // in the last box
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        const QString missing = k == DbKind::Server ? u"Veritabanına bağlanılamadı"_s
                                                    : u"Belirtilen Dizin ve DataBase Hatalı"_s;
        QTest::newRow(qPrintable(e + "payroll: missing"))
            << k << true << Database::Missing << missing;
        QTest::newRow(qPrintable(e + "payroll: the company's own"))
            << k << true << Database::TheCompanys << u"PSICIL tablosu yok"_s;
        QTest::newRow(qPrintable(e + "agency invoices: missing"))
            << k << false << Database::Missing << missing;
        QTest::newRow(qPrintable(e + "agency invoices: the company's own"))
            << k << false << Database::TheCompanys << u"FATURA tablosunda FTARIHI alanı yok"_s;
    }
    QTest::newRow("sqlite agency invoices: the choice cancelled")
        << DbKind::File << false << Database::NoneChosen << u"Lütfen Hedef Şirketi Seçiniz..."_s;
}

void tst_IntegrationDatabases::refusedAndWindowClosed()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, payroll);
    QFETCH(Database, database);
    QFETCH(QString, told);
    MainTest::MainCompany c(kind);
    const FormRoad::WindowsFreed freed;
    std::unique_ptr<PayrollDb> payrollDb;
    std::unique_ptr<HotelDb> hotelDb;
    if (database != Database::NoneChosen) {
        // A real database named for the branch, then the name changed to what the row says.
        if (payroll)
            payrollDb = std::make_unique<PayrollDb>(c.co, kind);
        else
            hotelDb = std::make_unique<HotelDb>(c.co, kind);
        const QString name = database == Database::Missing ? u"YOK.MDB"_s
                             : kind == DbKind::Server      ? c.co.settings().database
                                                           : u"SARVONA.MDB"_s;
        IniFile ini(c.co.path(u"Database.Ini"_s));
        ini.load();
        const QString key = u"01 Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s;
        if (payroll) {
            ini.setValue(u"Personel Entegrasyon Database"_s, key, name);
            ini.setValue(u"PersonelEntegrasyon Database"_s,
                         kind == DbKind::Server
                             ? u"01 Nolu Sube SQL Entegre Edilecek Sirketin Dosya Adi"_s
                             : key,
                         name);
        } else {
            ini.setValue(u"Entegrasyon Database"_s, key, name);
        }
        QVERIFY(ini.save());
    }
    QVERIFY(c.start(
        {uR"({"window":"FLogin","set":{"EUserKodu":"A","ESifre":""},"press":"BitBtn1"})"_s}));
    QVERIFY(c.co.promptsClean());
    c.sdm.UserBranchCode = u"01"_s; // the user's branch, whose databases Database.Ini names
    TFMain &w = *c.w;
    QVERIFY(UserInput::showActive(&w));

    PromptService &before = PromptService::current();
    NotedPrompts prompts;
    PromptService::install(&prompts);
    const auto restore = qScopeGuard([&] { PromptService::install(&before); });
    const QString item = payroll ? u"Entegrasyon>Personel Modülü Entegrasyonu"_s
                                 : u"Entegrasyon>Hotel Acenta Faturaları Entegrasyonu"_s;
    QAction *a = MainTest::byPath(w, item);
    QVERIFY2(a && a->isEnabled(), qPrintable(item));
    a->trigger(); // what choosing the item runs
    UserInput::settle();

    QVERIFY2(!prompts.boxes.isEmpty(), "nothing was told");
    QVERIFY2(prompts.boxes.last().contains(told), qPrintable(prompts.boxes.join(u" | "_s)));
    for (const QString &box : std::as_const(prompts.boxes)) {
        // Turkish first; the engine's own words only after "Ayrıntı:"; no repair offered.
        QVERIFY2(box.startsWith(u"Entegrasyon Sirketi Acilamadi."_s) ||
                     box.startsWith(u"Veritabanına bağlanılamadı"_s) ||
                     box.startsWith(u"Lütfen Hedef Şirketi Seçiniz..."_s),
                 qPrintable(box));
        QVERIFY2(!box.contains(u"Düzeltilsin"_s), qPrintable(box));
    }
    QCOMPARE(prompts.files.size(), database == Database::NoneChosen ? 1 : 0);
    QVERIFY(!Forms::FindForm(payroll ? u"FPersEnt"_s : u"FAcentaFatEnt"_s));
}

QTEST_MAIN(tst_IntegrationDatabases)
#include "tst_integrationdatabases.moc"
