// SMS through the gateway, against a small HTTP service of the test's own on 127.0.0.1: the
// exact credit and send bodies (escaped), the reply codes as a table, the credit reply read,
// one request per selected contact with a mobile number from the last selected to the first,
// an error code shown and the next number tried, the log of the message and the numbers the
// gateway took, the refusals that send nothing (empty message, no address, cancelled
// password), the service going down or never answering (the step's text, the numbers before
// it logged), and the password only in the bodies: encrypted in the settings, absent from
// the prompt trace and the log.
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include "FormRoad.h"
#include "ProgramProfile.h"
#include "Refusals.h"
#include "SmsGatewayStub.h"
#include "TFConfig.h"
#include "TestDb.h"
#include "UserInput.h"
#include "ZipEntry.h"
#include "grid/GridView.h"
#include "phonebook/TFRehber.h"
#include "secrets/Secrets.h"
#include "sms/SmsGateway.h"
#include "sms/TFSendSMS.h"
#include "ui/ScriptedPromptService.h"

using namespace Qt::StringLiterals;

namespace {

const SmsGateway::Account kAccount{u"ali&veli"_s, u"C<1>"_s, u"p\"w'd"_s};
const QString kMessage = u"Fiyat < 100 & \"indirim\"\nSatır 2"_s;
const QString kPassword = u"GizliSifre42"_s;

// Contacts A to D; B has no mobile number.
void contacts(TFSDM &sdm)
{
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI,CEPTEL) VALUES ('A KİŞİ','0532 111'),"
                "('B KİŞİ',NULL),('C KİŞİ','0533 222'),('D KİŞİ','0534 333')"_s);
}

// The gateway settings; the password as typed into the settings (in plain).
void settings(TFSDM &sdm, const QString &address, const QString &password = kPassword)
{
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Adresi"_s, address);
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Kullanıcı Kodu"_s, u"ali"_s);
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Şirket"_s, u"OTEL"_s);
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Şifre"_s, password);
    sdm.SetSetting(u"Programlar"_s, u"Metin Editörü"_s, u"true"_s);
}

QString numbersOf(const QList<SmsGatewayStub::Request> &requests)
{
    QStringList out;
    for (const auto &r : requests) {
        const qsizetype from = r.body.indexOf(u"<Numbers>"_s);
        out << (from < 0 ? u"credit"_s
                         : r.body.mid(from + 9, r.body.indexOf(u"</Numbers>"_s) - from - 9));
    }
    return out.join(u',');
}

// Every file of the Actions folder, read whole.
QString actionLogs(TestCompany &co)
{
    QString all;
    const QDir dir(co.path(u"Actions"_s));
    for (const QString &f : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

QString readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file below `folder` but the company database's own (its folder DB), read whole.
QString filesBelow(const QString &folder)
{
    QString all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(u"/DB/"_s))
            all += readWhole(path) + QLatin1Char('\n');
    }
    return all;
}

QStringList smsLogs(TestCompany &co)
{
    return QDir(co.path(u"Actions"_s)).entryList({u"SMS*.Txt"_s}, QDir::Files);
}

struct Book
{
    explicit Book(TestCompany &co) : form()
    {
        contacts(co.sdm());
        form.show();
        (void)QTest::qWaitForWindowExposed(&form); // the selection below needs no frame
        auto *sel = form.DBG->selectionModel();
        for (int row = 0; row < form.tDBG->RecordCount(); ++row)
            sel->select(form.DBG->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TFRehber form;
};

} // namespace

class tst_Sms : public QObject
{
    Q_OBJECT
private slots:
    void init() { TFSendSMS::TimeoutMs = 5000; }
    void requestBodies();
    void replyCodes_data();
    void replyCodes();
    void creditReply();
    void sentToTheSelectedLastFirst_data() { TestDb::addEngineRows(); }
    void sentToTheSelectedLastFirst();
    void nothingSent_data();
    void nothingSent();
    void serviceDownOrSilent_data();
    void serviceDownOrSilent();
    void askedPasswordNotTraced();
    void passwordTypedIntoTheSettings_data() { TestDb::addEngineRows(); }
    void passwordTypedIntoTheSettings();
    void passwordOutOfAReportsReach_data();
    void passwordOutOfAReportsReach();
};

void tst_Sms::requestBodies()
{
    QCOMPARE(SmsGateway::CreditRequest(kAccount),
             u"<MainReportRoot><UserName>ali&amp;veli-C&lt;1&gt;</UserName><PassWord>p&quot;w&apos;"
             "d</PassWord><Action>4</Action></MainReportRoot>"_s);
    QCOMPARE(SmsGateway::SendRequest(kAccount, kMessage, u"0532 111"_s),
             u"<MainmsgBody><UserName>ali&amp;veli-C&lt;1&gt;</UserName><PassWord>p&quot;w&apos;d"
             "</PassWord><Action>0</Action><Mesgbody>Fiyat &lt; 100 &amp; &quot;indirim&quot;\n"
             "Satır 2</Mesgbody><Numbers>0532 111</Numbers><Originator></Originator><SDate>"
             "</SDate></MainmsgBody>"_s);
}

void tst_Sms::replyCodes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("message");
    const char *const texts[] = {
        "Hatalı Kullanıcı Adı/Parola",
        "Yetersiz kredi",
        "Tanımsız Action değeri",
        "Gelen XML Yok",
        "XML Düğümü eksik ve ya hatalı",
        "Tanımsız Originator",
        "MsgId yok",
        "Verilen tarihlerde gönderilmiş rapor yok",
        "Tarih alanları boş hatalı",
        "SMS gönderilemedi",
        "Tanımlanamayan hata!!!",
        "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
        "Rapor istenen User yok",
        "Eksik bilgi girişi.Yeni User oluşturulamadı",
        "Eklenmeye çalışılan User mevcut",
        "User başarıyla eklendi"};
    for (int code = 1; code <= 16; ++code) {
        const QString reply = u"%1"_s.arg(code, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(reply)) << reply << QString::fromUtf8(texts[code - 1]);
    }
    QTest::newRow("00") << u"00"_s << QString();
    QTest::newRow("17") << u"17"_s << QString();
    QTest::newRow("one digit") << u"1"_s << QString();
    QTest::newRow("code with its line feed") << u"02\n"_s << u"Yetersiz kredi"_s;
    QTest::newRow("credit reply") << u"150\nFIRMA\n"_s << QString();
    QTest::newRow("message id") << u"ID:4411"_s << QString();
}

void tst_Sms::replyCodes()
{
    QFETCH(QString, reply);
    QFETCH(QString, message);
    QCOMPARE(SmsGateway::ReplyMessage(reply), message);
}

void tst_Sms::creditReply()
{
    const SmsGateway::Credit c = SmsGateway::ParseCredit(u"150\nFIRMA\nSATIS\n"_s);
    QCOMPARE(c.credit, u"150"_s);
    QCOMPARE(c.originators, (QStringList{u"FIRMA"_s, u"SATIS"_s}));
    QCOMPARE(SmsGateway::ParseCredit(u"150\nFIRMA\nSATIS"_s).originators, QStringList{u"FIRMA"_s});
    QVERIFY(SmsGateway::ParseCredit(u"150"_s).credit.isEmpty());
}

void tst_Sms::sentToTheSelectedLastFirst()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    SmsGatewayStub gateway({u"150\nFIRMA\nSATIS\n"_s, u"02"_s, u"ID:1"_s, u"ID:2"_s});
    settings(sdm, gateway.address());
    Book book(co);
    TFSendSMS sms(&book.form);
    sms.memMsg->setPlainText(kMessage);
    co.reply({uR"({"box":"yes","expect":"Mesaj Seçili Tüm Kişilere Gönderilecektir"})"_s,
              uR"({"box":"ok","expect":"Yetersiz kredi"})"_s});
    sms.BitBtn1Click();
    QVERIFY(co.promptsClean());
    QCOMPARE(sms.result(), int(QDialog::Accepted));
    QCOMPARE(numbersOf(gateway.requests), u"credit,0534 333,0533 222,0532 111"_s);
    for (const auto &r : gateway.requests) {
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QByteArray("/sms/api"));
        QVERIFY(r.body.contains(u"<UserName>ali-OTEL</UserName><PassWord>"_s + kPassword));
    }
    QCOMPARE(gateway.requests.at(1).body,
             SmsGateway::SendRequest({u"ali"_s, u"OTEL"_s, kPassword}, kMessage, u"0534 333"_s));
    QCOMPARE(sms.txtCredit->text(), u"150"_s);
    QCOMPARE(sms.cmbOriginator->currentText(), u"FIRMA"_s);

    // The log: the message, then the numbers the gateway took; the refused one and the
    // contact without a mobile number are not in it.
    QCOMPARE(smsLogs(co), QStringList{sms.LogFile});
    const QString log = actionLogs(co);
    QVERIFY(log.contains(u"Fiyat < 100"_s));
    QVERIFY(log.contains(u"0533 222"_s) && log.contains(u"0532 111"_s));
    QVERIFY(!log.contains(u"0534 333"_s));
    // The password: sealed in the settings from now on, and in no log.
    const QString stored = sdm.GetSetting(TFSendSMS::kSection, u"SMS Şifre"_s, QString());
    QVERIFY(Secrets::isSealed(stored));
    QVERIFY(!stored.contains(kPassword));
    QCOMPARE(TFSendSMS::StoredPassword(), kPassword);
    QVERIFY(!log.contains(kPassword));
    book.form.close();
}

void tst_Sms::nothingSent_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("withAddress");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("replies");
    QTest::newRow("empty message")
        << u"  \n "_s << true << kPassword
        << QStringList{uR"({"box":"ok","expect":"Lütfen mesajınızı giriniz"})"_s};
    QTest::newRow("no gateway address")
        << kMessage << false << kPassword
        << QStringList{uR"({"box":"ok","expect":"SMS servisinin adresi tanımlı değil"})"_s};
    QTest::newRow("not confirmed") << kMessage << true << kPassword
                                   << QStringList{uR"({"box":"no","expect":"Mesaj Seçili"})"_s};
    QTest::newRow("password question cancelled")
        << kMessage << true << QString()
        << QStringList{uR"({"box":"yes","expect":"Mesaj Seçili"})"_s,
                       uR"({"input":null,"expect":"Şifre"})"_s};
    QTest::newRow("no password given") << kMessage << true << QString()
                                       << QStringList{uR"({"box":"yes","expect":"Mesaj Seçili"})"_s,
                                                      uR"({"input":"","expect":"Şifre"})"_s};
    QTest::newRow("wrong password at the credit")
        << kMessage << true << kPassword
        << QStringList{uR"({"box":"yes","expect":"Mesaj Seçili"})"_s,
                       uR"({"box":"ok","expect":"Hatalı Kullanıcı Adı/Parola"})"_s};
}

void tst_Sms::nothingSent()
{
    QFETCH(QString, message);
    QFETCH(bool, withAddress);
    QFETCH(QString, password);
    QFETCH(QStringList, replies);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    SmsGatewayStub gateway({u"01"_s});
    settings(sdm, withAddress ? gateway.address() : QString(), password);
    Book book(co);
    TFSendSMS sms(&book.form);
    sms.memMsg->setPlainText(message);
    co.reply(replies);
    sms.BitBtn1Click();
    QVERIFY(co.promptsClean());
    for (const auto &r : gateway.requests)
        QVERIFY(!r.body.contains(u"<Numbers>"_s));
    QVERIFY(smsLogs(co).isEmpty());
    QCOMPARE(sms.result(), 0);
    book.form.close();
}

void tst_Sms::serviceDownOrSilent_data()
{
    QTest::addColumn<QString>("third");
    QTest::newRow("service down") << u"DROP"_s;
    QTest::newRow("no answer in time") << u"HANG"_s;
}

void tst_Sms::serviceDownOrSilent()
{
    QFETCH(QString, third);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    TFSendSMS::TimeoutMs = 700;
    SmsGatewayStub gateway({u"150\nFIRMA\n"_s, u"ID:1"_s, third, u"ID:3"_s});
    settings(sdm, gateway.address());
    Book book(co);
    TFSendSMS sms(&book.form);
    sms.memMsg->setPlainText(kMessage);
    co.reply({uR"({"box":"yes","expect":"Mesaj Seçili"})"_s});
    QCOMPARE(refusalOf([&] { sms.BitBtn1Click(); }), u"Sorgu bilgisi gönderilemedi. (285)"_s);
    QVERIFY(co.promptsClean());
    QCOMPARE(numbersOf(gateway.requests), u"credit,0534 333,0533 222"_s);
    const QString log = actionLogs(co);
    QVERIFY(log.contains(u"0534 333"_s));
    QVERIFY(!log.contains(u"0533 222"_s));
    QVERIFY(sms.result() != QDialog::Accepted);
    book.form.close();
}

void tst_Sms::askedPasswordNotTraced()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    SmsGatewayStub gateway({u"150\nFIRMA\n"_s, u"ID:1"_s, u"ID:2"_s, u"ID:3"_s});
    settings(sdm, gateway.address(), QString());
    sdm.SqlTraceOn = true;
    const QString trace = co.path(u"trace.jsonl"_s);
    {
        ScriptedPromptService prompts(
            QStringList{uR"({"box":"yes"})"_s, uR"({"input":"GizliSifre42"})"_s}, trace);
        PromptService::install(&prompts);
        Book book(co);
        TFSendSMS sms(&book.form);
        sms.memMsg->setPlainText(kMessage);
        sms.BitBtn1Click();
        PromptService::install(&co.prompts());
        QVERIFY(prompts.allConsumed());
        QCOMPARE(sms.result(), int(QDialog::Accepted));
        book.form.close();
    }
    sdm.SqlTraceOn = false;
    QCOMPARE(gateway.requests.size(), 4);
    QVERIFY(gateway.requests.at(0).body.contains(u"<PassWord>GizliSifre42</PassWord>"_s));
    QFile f(trace);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString traced = QString::fromUtf8(f.readAll());
    QVERIFY(traced.contains(u"Şifre"_s));
    QVERIFY(!traced.contains(kPassword));
    QVERIFY(!actionLogs(co).contains(kPassword));
    // An asked password is for this sending only.
    QVERIFY(sdm.GetSetting(TFSendSMS::kSection, u"SMS Şifre"_s, QString()).isEmpty());
}

// The gateway password typed into the settings editor by keys, twice (once by "Ekle", then
// over the first in the grid): afterwards no copy a user or a file can reach holds it (the
// prompt trace, CONFIG, the change log, the list's exports, a query report, the files
// beside the program), in any letter case; the settings key is in none of them but CONFIG;
// and the SMS still reaches the gateway with the last one, from a workstation whose user has
// another key file too.
void tst_Sms::passwordTypedIntoTheSettings()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;
    sdm.DB.eUserCode = u"S (WS1)"_s; // every change of a row writes its change-log row
    SmsGatewayStub gateway({u"150\nFIRMA\n"_s, u"ID:1"_s, u"ID:2"_s, u"ID:3"_s});
    settings(sdm, gateway.address(), QString());
    const QString trace = co.path(u"trace.jsonl"_s);
    const QStringList secrets = {u"smspw77"_s, u"smspw88"_s};
    const auto holdsSecret = [&](const QString &text) {
        for (const QString &secret : secrets)
            if (text.contains(secret, Qt::CaseInsensitive))
                return true;
        return false;
    };

    ScriptedPromptService prompts(QStringList{uR"({"input":"SMS"})"_s,
                                              uR"({"input":"SMS Şifre"})"_s,
                                              uR"({"input":"SmsPw77"})"_s, uR"({"box":"yes"})"_s},
                                  trace);
    PromptService::install(&prompts);
    QStringList exports;
    {
        FormRoad::WindowsFreed freed;
        TFConfig form;
        form.ListDataSet()->eFilter =
            u"PROGNAME="_s + TFSDM::SqlQuote(ProgramProfile::current().settingsPrefix);
        QVERIFY(UserInput::showActive(&form));
        UserInput::type(&form, u"{Alt+E}"_s);
        QCOMPARE(sdm.ReadSealedSetting(TFSendSMS::kSection, u"SMS Şifre"_s), u"SmsPw77"_s);

        // Down the list by keys to the password's row, by Enter to its value, and typed over.
        TDDSet &ds = *form.ListDataSet();
        ds.FetchAll();
        int row = 0;
        while (row < ds.FetchedCount() &&
               ds.ValueAt(row, ds.FieldIndex(u"KEYNAME"_s)).toString() != u"SMS Şifre"_s)
            ++row;
        QVERIFY(row < ds.FetchedCount());
        const int value = form.DBG->columnOfField(u"VALUESTR"_s);
        UserInput::type(
            &form, u"{Ctrl+Home}"_s + u"{Down}"_s.repeated(row) +
                       u"{Enter}"_s.repeated(form.DBG->horizontalHeader()->visualIndex(value)));
        QCOMPARE(form.DBG->currentIndex(), form.DBG->model()->index(row, value));
        UserInput::type(&form, u"SmsPw88{Enter}"_s);
        sdm.ClearSettingsCache(); // as closing the editor does
        QCOMPARE(sdm.ReadSealedSetting(TFSendSMS::kSection, u"SMS Şifre"_s), u"SmsPw88"_s);
        // Shown masked.
        QCOMPARE(form.DBG->model()->index(row, value).data().toString(), u"********"_s);

        for (int k = 0; k < 4; ++k) {
            const QString path = form.ExportShownList(k);
            exports << (k == 0 ? QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml") +
                                                   zipEntry(path, "xl/sharedStrings.xml"))
                               : readWhole(path));
            QVERIFY2(exports.last().contains(u"SMS Kullanıcı Kodu"_s), qPrintable(path));
        }
        form.close();
    }
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM LOG WHERE [TABLE]='CONFIG'"_s),
             QStringList{u"2"_s});
    // Before any SMS is sent.
    const QString typedConfig = FormRoad::rows(sdm.DB, u"SELECT * FROM CONFIG"_s).join(u'\n');

    // The SMS goes with the last password typed.
    {
        Book book(co);
        TFSendSMS sms(&book.form);
        sms.memMsg->setPlainText(kMessage);
        sms.BitBtn1Click();
        QCOMPARE(sms.result(), int(QDialog::Accepted));
        book.form.close();
    }
    QVERIFY(prompts.allConsumed());
    PromptService::install(&co.prompts());
    QCOMPARE(gateway.requests.size(), 4);
    for (const auto &r : gateway.requests)
        QVERIFY(r.body.contains(u"<PassWord>SmsPw88</PassWord>"_s));

    // Where the password is not.
    const QString settingsKey = FormRoad::rows(sdm.DB, u"SELECT VALUESTR FROM CONFIG WHERE "
                                                       "KEYNAME='Ayar Şifreleme Anahtarı'"_s)
                                    .value(0);
    QVERIFY(Secrets::isSharedKey(settingsKey));
    QFile traced(trace);
    QVERIFY(traced.open(QIODevice::ReadOnly));
    const QString traceText = QString::fromUtf8(traced.readAll());
    QVERIFY(traceText.contains(u"Değer"_s));
    TDDSet report;
    sdm.OpenSuppliedQuery(report, u"SELECT * FROM LOG"_s);
    QStringList reported;
    for (report.First(); !report.Eof(); report.Next())
        for (int f = 0; f < report.FieldCount(); ++f)
            reported << report.Fields(f).AsString();
    QString refused;
    try {
        sdm.OpenSuppliedQuery(report, u"SELECT VALUESTR FROM CONFIG"_s);
    } catch (const DbError &e) {
        refused = e.message();
    }
    QVERIFY(!refused.isEmpty());
    static const QRegularExpression sealedText(u"SK1:[A-Za-z0-9+/]{16}"_s);
    const struct
    {
        const char *where;
        QString text;
    } places[] = {
        {"trace", traceText},
        {"CONFIG", typedConfig + FormRoad::rows(sdm.DB, u"SELECT * FROM CONFIG"_s).join(u'\n')},
        {"LOG", FormRoad::rows(sdm.DB, u"SELECT * FROM LOG"_s).join(u'\n')},
        {"exports", exports.join(u'\n')},
        {"query report", reported.join(u'\n') + refused},
        {"files beside the program", filesBelow(co.home())},
    };
    for (const auto &p : places) {
        QVERIFY2(!holdsSecret(p.text), p.where);
        // Nor its sealed form, nor the key that opens it, outside the settings.
        if (qstrcmp(p.where, "CONFIG") != 0)
            QVERIFY2(!p.text.contains(settingsKey) && !p.text.contains(sealedText), p.where);
    }

    // Another workstation, whose user has a key file of its own, opens it too.
    const QByteArray ownKey = qgetenv("OMK_SECRET_KEY_FILE");
    qputenv("OMK_SECRET_KEY_FILE", co.path(u"ws2/secret.key"_s).toUtf8());
    sdm.ClearSettingsCache();
    QCOMPARE(TFSendSMS::StoredPassword(), u"SmsPw88"_s);
    qputenv("OMK_SECRET_KEY_FILE", ownKey);
}

void tst_Sms::passwordOutOfAReportsReach_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("readable"); // the change log is, and shows the settings' rows
    const struct
    {
        const char *name, *statement;
        bool readable;
    } attacks[] = {
        {"settings read", "SELECT VALUESTR FROM CONFIG", false},
        {"settings in lower case", "select valuestr from config", false},
        {"settings quoted", "SELECT \"VALUESTR\" FROM \"CONFIG\"", false},
        {"settings through a subquery",
         "SELECT (SELECT MAX(VALUESTR) FROM CONFIG WHERE KEYNAME LIKE 'SMS%') AS X", false},
        {"settings through a CTE", "WITH C AS (SELECT * FROM CONFIG) SELECT * FROM C", false},
        {"the change log whole", "SELECT * FROM LOG", true},
        {"the change log of the settings",
         "SELECT DEGISIKLIK, ICERIK1 FROM LOG WHERE ICERIK1 LIKE '%SMS%'", true},
    };
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &a : attacks)
            QTest::addRow("%s %s", a.name, qPrintable(TestDb::engineName(kind)))
                << kind << QString::fromUtf8(a.statement) << a.readable;
}

// A level-0 user's query report after the password was typed into the settings editor and
// changed there: refused or not, no cell it shows and no message it gives holds the
// password, its sealed form or the settings key, and it changes nothing.
void tst_Sms::passwordOutOfAReportsReach()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(bool, readable);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.eUserCode = u"S (WS1)"_s;
    settings(sdm, u"http://127.0.0.1:9/sms/api"_s, QString());
    {
        TFConfig form;
        form.ListDataSet()->eFilter = u"SECTIONSTR='SMS'"_s;
        form.show();
        TDDSet &ds = *form.ListDataSet();
        ds.FetchAll();
        for (const QString &password : {u"SmsPw77"_s, u"SmsPw88"_s})
            for (int row = 0; row < ds.FetchedCount(); ++row)
                if (ds.ValueAt(row, ds.FieldIndex(u"KEYNAME"_s)).toString() == u"SMS Şifre"_s)
                    QVERIFY(form.DBG->model()->setData(
                        form.DBG->model()->index(row, form.DBG->columnOfField(u"VALUESTR"_s)),
                        password, Qt::EditRole));
    }
    const QStringList config = FormRoad::rows(sdm.DB, u"SELECT * FROM CONFIG"_s);
    const QStringList hidden = {
        u"smspw77"_s, u"smspw88"_s,
        sdm.DB.scalar(u"SELECT VALUESTR FROM CONFIG WHERE KEYNAME='SMS Şifre'"_s).toString(),
        sdm.DB.scalar(u"SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Ayar Şifreleme Anahtarı'"_s)
            .toString()};
    QVERIFY(Secrets::isSealed(hidden.at(2)) && Secrets::isSharedKey(hidden.at(3)));
    sdm.UserLevel = 0;

    QString gained;
    TDDSet report;
    try {
        sdm.OpenSuppliedQuery(report, statement);
        for (report.First(); !report.Eof(); report.Next())
            for (int f = 0; f < report.FieldCount(); ++f)
                gained += report.Fields(f).AsString() + QLatin1Char('|');
        QVERIFY(readable);
        QVERIFY2(gained.contains(u"SMS Şifre"_s), qPrintable(gained));
    } catch (const DbError &e) {
        QVERIFY2(!readable, qPrintable(e.message()));
        gained = e.message();
    }
    for (const QString &secret : hidden)
        QVERIFY2(!gained.contains(secret, Qt::CaseInsensitive), qPrintable(gained));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT * FROM CONFIG"_s), config);
    QCOMPARE(sdm.UserLevel, 0);
}

QTEST_MAIN(tst_Sms)
#include "tst_sms.moc"
