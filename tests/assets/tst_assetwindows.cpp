// The register's windows on both engines: the card's save checks and its code, the group's
// code check and delete guard, the discount, the barcode labels printed raw to a file, the
// lists' columns with the looked-up names, the rows coloured by state, and the account
// codes picked from the chart.
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "AllSubsystems.h"
#include "AssetFixture.h"
#include "assets/AssetFormParts.h"
#include "assets/TFDEMTRANS.h"
#include "assets/TFDemGrup.h"
#include "assets/TFDemKayip.h"
#include "assets/TFDemSozlesme.h"
#include "assets/TFDemSts.h"
#include "assets/TFDemiade.h"
#include "assets/TFDemirbas.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"
#include "textreport/TPrnComboBox.h"

using namespace Qt::StringLiterals;

// Drives the register's windows through their own actions and checks what reaches the dataset, the
// grid or the database. A test builds its own AssetCompany for the engine named in its data row,
// adds the cards it needs and only then shows the window. Where message boxes are expected, their
// answers are queued with reply before the action runs, because the action does not return until
// its boxes are answered; promptsClean afterwards tells whether they went as scripted. Schema and
// forms are registered once, ahead of all tests.
class tst_AssetWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both registrations come before any test body: the company databases need the tables, and
        // listColumns creates its windows from the registry by class name.
        registerCompanySchema();
        registerCompanyForms();
    }
    void cardSave_data();
    void cardSave();
    void groupCode_data();
    void groupCode();
    // The tests that vary only by engine get their rows from this helper; their bodies fetch a
    // column named "kind", so the helper must go on supplying it under that name.
    void groupDelete_data() { TestDb::addEngineRows(); }
    void groupDelete();
    void discount_data();
    void discount();
    void transferWindow_data();
    void transferWindow();
    void labels_data() { TestDb::addEngineRows(); }
    void labels();
    void listColumns_data();
    void listColumns();
    void rowColours_data() { TestDb::addEngineRows(); }
    void rowColours();
    void accountPicked_data() { TestDb::addEngineRows(); }
    void accountPicked();
};

namespace {

// Fills a new card with values that pass every save check, so a test can spoil one field and know
// which refusal must follow. It sets no code, barcode, state or branch: cardSave expects the
// window to supply those.
void fillCard(TDDSet &d)
{
    const QList<QPair<const char *, QVariant>> values = {
        {"GRUPID", 1},   {"ADI", u"Masa"_s}, {"MIKTAR", 2.0},     {"YERID", 1},     {"DEPARTID", 1},
        {"SIRKETID", 1}, {"KDV", 18.0},      {"KDVTURU", u"H"_s}, {"DEGERI", 500.0}};
    for (const auto &[field, value] : values)
        d.FieldByName(QLatin1String(field)).SetValue(value);
}

// Builds the scripted answer to an error box: press OK, and expect this text. The text goes into
// the JSON as it is, so it must hold no double quote or backslash.
QString errorReply(const QString &text)
{
    return uR"({"box":"ok","expect":"%1"})"_s.arg(text);
}

} // namespace

void tst_AssetWindows::cardSave_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("field");
    // Held as a QVariant so that one column can carry a number, a flag or, as an invalid variant,
    // a cleared field.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal"); // empty: saved
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "complete")) << k << QString() << QVariant() << QString();
        QTest::newRow(qPrintable(e + "no location")) << k << u"YERID"_s << QVariant() << u"Yer Bilgisini Seçiniz..."_s;
        QTest::newRow(qPrintable(e + "no group")) << k << u"GRUPID"_s << QVariant() << u"Grup Bilgisini Seçiniz..."_s;
        // A half is above zero and still refused: the check looks at the rounded quantity, and 0.5
        // rounds to 0 there, not to 1.
        QTest::newRow(qPrintable(e + "quantity rounding to 0")) << k << u"MIKTAR"_s << QVariant(0.5) << u"Miktar Bilgisini Seçiniz..."_s;
        QTest::newRow(qPrintable(e + "no VAT")) << k << u"KDV"_s << QVariant(0.0) << u"KDV Bilgisini Seçiniz..."_s;
        // No refusal here: the card is saved, but the 18 percent that fillCard set must have
        // become 0 in the table.
        QTest::newRow(qPrintable(e + "incentive: VAT set to 0")) << k << u"TESVIKLI"_s << QVariant(1) << QString();
        // clang-format on
    }
}

void tst_AssetWindows::cardSave()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    AssetCompany c(kind);
    // An older card gives the numbering something to continue from: with 10040 taken, the new card
    // is expected to get 10050, a step of ten.
    c.card(u"Eski"_s, {{u"EKKOD"_s, u"10040"_s}});
    TFDemirbas f;
    f.show();
    f.AEkleExecute();
    fillCard(*f.tDBG);
    // An empty field name marks the complete card, which is saved just as fillCard left it.
    if (!field.isEmpty())
        f.tDBG->FieldByName(field).SetValue(value);
    // Only a refused row queues an answer. A complete card is expected to save without any box, so
    // nothing is scripted for it.
    if (!refusal.isEmpty())
        c.co.reply({errorReply(refusal)});
    c.sdm.RunShowingErrors([&f] { f.AKaydetExecute(); });
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    // Counted by name because the table already holds the older card; a plain count would be 1
    // even after a refusal.
    const int saved = c.value(u"SELECT COUNT(*) FROM DEMKART WHERE ADI = 'Masa'"_s).toInt();
    QCOMPARE(saved, refusal.isEmpty() ? 1 : 0);
    if (saved) {
        QSqlQuery q = c.sdm.DB.exec(u"SELECT KODU, EKKOD, BARKODU, HTURU, AITOLDUGUSUBE, KDV FROM "
                                    "DEMKART WHERE ADI = 'Masa'"_s);
        QVERIFY(q.next());
        // The three values are built from the same parts: group code DMR01 and number 10050 give
        // DMR01-10050 as the code with a dash, and DMR0110050 as the barcode without one.
        QCOMPARE(q.value(0).toString(), u"DMR01-10050"_s);
        QCOMPARE(q.value(1).toString(), u"10050"_s);
        QCOMPARE(q.value(2).toString(), u"DMR0110050"_s);
        QCOMPARE(q.value(3).toString(), u"AKTIF"_s);
        QCOMPARE(q.value(4).toString(), u"01"_s);
        QCOMPARE(q.value(5).toDouble(), field == "TESVIKLI"_L1 ? 0.0 : 18.0);
    }
    f.close();
}

void tst_AssetWindows::groupCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "begins with the kind")) << k << u"DMR05"_s << true;
        QTest::newRow(qPrintable(e + "the kind's code alone")) << k << u"DMR"_s << true;
        QTest::newRow(qPrintable(e + "one letter differs")) << k << u"DMX05"_s << false;
        QTest::newRow(qPrintable(e + "shorter than the kind")) << k << u"DM"_s << false;
        // clang-format on
    }
}

void tst_AssetWindows::groupCode()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    AssetCompany c(kind);
    TFDemGrup f;
    f.show();
    f.AEkleExecute();
    f.tDBG->FieldByName(u"TURID"_s).SetValue(1);
    f.tDBG->FieldByName(u"DEMGRUPKODU"_s).SetValue(code);
    if (!accepted)
        c.co.reply({errorReply(u"Grup Kodu Başlangıç Değeri Tür Kodu ile Aynı Olmalı."_s)});
    c.sdm.RunShowingErrors([&f] { f.AKaydetExecute(); });
    QVERIFY(c.co.promptsClean());
    // Looks for the typed code and not for a total, since the company comes with groups of its
    // own, DMR01 among them. A code added to the rows must therefore not be one that exists
    // already.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMGRUP WHERE DEMGRUPKODU = ?"_s, {code}).toInt(),
             accepted ? 1 : 0);
    f.close();
}

void tst_AssetWindows::groupDelete()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    const qint64 card = c.card(u"A"_s);
    // Opens a fresh window for each attempt, so the second one reads the tables after the card is
    // gone. A failed QVERIFY in here leaves only the lambda: the test is marked as failed but
    // still goes on to the counts below.
    const auto removeFirstGroup = [&c](const QStringList &replies) {
        TFDemGrup f;
        f.show();
        QVERIFY(f.tDBG->Locate(u"DEMGRUPKODU"_s, u"DMR01"_s));
        // Locate moves the dataset; this puts the grid's current row on the same record, so that
        // the delete acts on DMR01 whichever of the two it reads. RecNo is used as the model row
        // unchanged.
        f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
        c.co.reply(replies);
        f.ASilExecute();
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        f.close();
    };
    // A group with a card stays; without it, it goes.
    removeFirstGroup({uR"({"box":"yes"})"_s,
                      errorReply(u"Bu Gruba Ait Sabit Kıymet Kartları Var.Silinemez."_s)});
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMGRUP WHERE DEMGRUPID = 1"_s).toInt(), 1);
    // The card is removed straight from the table, which leaves the group as it was and takes away
    // only the reason for the refusal.
    c.sdm.DB.exec(u"DELETE FROM DEMKART WHERE DEMKARTID = ?"_s, {card});
    removeFirstGroup({uR"({"box":"yes"})"_s});
    // The company starts with two groups, so one left means that only the chosen group was
    // deleted.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMGRUP"_s).toInt(), 1);
}

void tst_AssetWindows::discount_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("box"); // the box after the rate, empty for none
    // The card starts at 1000: ten percent off leaves 1000 - 100 = 900, a hundred percent leaves
    // 0, and a refused rate leaves 1000 untouched.
    QTest::addColumn<double>("value");
    const QString notNumber = errorReply(u"Lütfen Sayısal Değer Giriniz..."_s);
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "10 percent")) << k << u"10"_s << QString() << 900.0;
        QTest::newRow(qPrintable(e + "the whole value")) << k << u"100"_s << QString() << 0.0;
        QTest::newRow(qPrintable(e + "above 100 is refused")) << k << u"150"_s << notNumber << 1000.0;
        QTest::newRow(qPrintable(e + "below 0 is refused")) << k << u"-5"_s << notNumber << 1000.0;
        QTest::newRow(qPrintable(e + "not a number")) << k << u"on"_s << notNumber << 1000.0;
        QTest::newRow(qPrintable(e + "zero")) << k << u"0"_s << uR"({"box":"ok","expect":"Indirim Orani Sifir Olamaz.."})"_s << 1000.0;
        // clang-format on
    }
}

void tst_AssetWindows::discount()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, rate);
    QFETCH(QString, box);
    QFETCH(double, value);
    AssetCompany c(kind);
    c.card(u"A"_s);
    TFDemirbas f;
    f.show();
    // The answers stand in the order the boxes appear: the warning about earlier depreciation is
    // accepted, then the rate is typed. A refusal, where the row has one, comes third.
    QStringList replies{uR"({"box":"yes","expect":"Eğer karta daha önceden amortisman"})"_s,
                        uR"({"input":"%1"})"_s.arg(rate)};
    if (!box.isEmpty())
        replies << box;
    c.co.reply(replies);
    c.sdm.RunShowingErrors([&f] { f.Indirim(); });
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    // Read from the window's dataset and not from the table, so the new value counts even while
    // the row is still being edited.
    QCOMPARE(f.tDBG->FieldByName(u"DEGERI"_s).AsFloat(), value);
    // An edit still open is dropped before closing, so that the window has no unsaved change left
    // to deal with.
    if (f.tDBG->IsEditing())
        f.tDBG->Cancel();
    f.close();
}

void tst_AssetWindows::transferWindow_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("daysAgo"); // the row's date; the card's last transfer was 5 days ago
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cards");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "a part moved")) << k << 0 << 1 << 2;
        QTest::newRow(qPrintable(e + "dated before the last transfer")) << k << 6 << 0 << 1;
        // clang-format on
    }
}

void tst_AssetWindows::transferWindow()
{
    QFETCH(DbKind, kind);
    QFETCH(int, daysAgo);
    QFETCH(int, rows);
    QFETCH(int, cards);
    AssetCompany c(kind);
    // Taken once, so the card's last transfer and the new row's date are counted from the same day
    // even if midnight passes during the test.
    const QDate today = QDate::currentDate();
    const qint64 id = c.card(u"A"_s, {{u"MIKTAR"_s, 5},
                                      {u"EKKOD"_s, u"10000"_s},
                                      {u"YERID"_s, 3},
                                      {u"SONTRANS"_s, today.addDays(-5)}});
    // Tells the window which card it is opened for. It is set before the window is built and
    // cleared once the window is shown, so that it cannot reach a window opened later.
    AssetFormParts::HandedCardId = id;
    TFDEMTRANS f;
    f.tDBG->Close();
    // A filter that matches nothing opens the dataset empty, so the inserted row is the only one
    // in it.
    f.tDBG->eFilter = u"1=0"_s;
    f.tDBG->Open();
    f.tDBG->Insert();
    f.show();
    AssetFormParts::HandedCardId = 0;
    // Before anything is typed, the new row must already carry the handed card, the card's present
    // location 3 as the place it leaves, and a quantity of 1.
    QCOMPARE(f.tDBG->FieldByName(u"DEMKARTID"_s).AsInteger(), id);
    QCOMPARE(f.tDBG->FieldByName(u"YERID1"_s).AsInteger(), qint64(3));
    QCOMPARE(f.tDBG->FieldByName(u"MIKTAR"_s).AsFloat(), 1.0);
    f.tDBG->FieldByName(u"MIKTAR"_s).SetValue(2.0);
    f.tDBG->FieldByName(u"YERID2"_s).SetValue(9);
    f.tDBG->FieldByName(u"TARIH"_s).SetValue(today.addDays(-daysAgo));
    // Only a transfer that goes through announces itself. For the row dated too early no answer is
    // queued, so its save is expected to end without a box.
    if (rows)
        c.co.reply({uR"({"box":"ok","expect":"Transfer işlemi yapıldı."})"_s});
    f.AKaydetExecute();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMTRANS"_s).toInt(), rows);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM DEMKART"_s).toInt(), cards);
    // The old card keeps what was not moved: 5 - 2 = 3.
    QCOMPARE(c.value(u"SELECT MIKTAR FROM DEMKART WHERE DEMKARTID = ?"_s, {id}).toDouble(),
             rows ? 3.0 : 5.0);
    // With two cards in the table, the one with another id is the new card, and it must stand at
    // the target location 9.
    if (rows)
        QCOMPARE(c.value(u"SELECT YERID FROM DEMKART WHERE DEMKARTID <> ?"_s, {id}).toInt(), 9);
    f.close();
}

void tst_AssetWindows::labels()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    QDir().mkpath(c.co.path(u"TSR"_s));
    {
        // The inner block closes the template, and so writes it out in full, before the printing
        // needs it.
        QFile t(c.co.path(u"TSR/BEtiket2.RPF"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("[KODU          ] [ADI      ]\r\n[BARKODU       ] [>MIKTAR]\r\n");
    }
    const QString printed = c.co.path(u"labels.prn"_s);
    // The configured printer name and the name offered by the printer source below must be the
    // same string, "FILE:" and the path, for the setting to match a printer in the list. The
    // source captures the path by copy, since it is set through a static function and can outlive
    // this test.
    c.sdm.WriteConfigValue(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"FILE:"_s + printed);
    // The label printer is one of the workstation's printers: a file here.
    TPrnComboBox::setPrinterSource([printed] { return QStringList{u"FILE:"_s + printed}; },
                                   [] { return QString(); });
    c.card(u"Masa"_s,
           {{u"KODU"_s, u"DMR01-10000"_s}, {u"BARKODU"_s, u"DMR0110000"_s}, {u"MIKTAR"_s, 3}});
    c.card(u"Sandalye"_s,
           {{u"KODU"_s, u"DMR01-10010"_s}, {u"BARKODU"_s, u"DMR0110010"_s}, {u"MIKTAR"_s, 12}});
    TFDemirbas f;
    f.show();
    f.DBG->selectAll();
    // The last selected row first; each count box offers the card's quantity.
    c.co.reply({uR"({"box":"yes","expect":"FILE:"})"_s, uR"({"input":"2"})"_s,
                uR"({"input":"3"})"_s, uR"({"input":"3"})"_s});
    c.sdm.RunShowingErrors([&f] { f.BarkodBas(); });
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.sdm.ListOutputKind, 9);
    QFile out(printed);
    // Opened without text mode, so line ends and control bytes are compared exactly as they were
    // printed.
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // The file holds the last print: the first card's labels.
    const QString golden = QFINDTESTDATA("golden/BEtiket2.prn");
    // In update mode the printed bytes become the new golden file and nothing is compared. The
    // folder is looked up instead of the file, because QFINDTESTDATA gives an empty string for a
    // file that does not exist yet.
    if (qEnvironmentVariableIntValue("OMK_UPDATE_GOLDEN") == 1) {
        QFile g(QFileInfo(QFINDTESTDATA("golden")).absoluteFilePath() + u"/BEtiket2.prn"_s);
        QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(bytes);
        return;
    }
    QFile expected(golden);
    QVERIFY2(expected.open(QIODevice::ReadOnly),
             "golden/BEtiket2.prn is missing; OMK_UPDATE_GOLDEN=1 writes it");
    QCOMPARE(bytes, expected.readAll());
    f.close();
}

void tst_AssetWindows::listColumns_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("form");
    // The captions are compared as one string, so a moved column fails as surely as a renamed one.
    QTest::addColumn<QString>("captions"); // the list's columns, "|" between them
    // Pairs of caption and text with "|" between them; an empty string means the list has no
    // looked-up column to check.
    QTest::addColumn<QString>("names");    // the looked-up columns' texts of the first row
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "cards")) << k << "TFDemirbas" << "Türü|Kodu|Adı|Grubu|Fat.Tarihi|Fat.No|Birimi|Miktar|Satıcı Adı" << "Grubu=Mobilya";
        QTest::newRow(qPrintable(e + "groups")) << k << "TFDemGrup" << "GrupKodu|GrupAdı|Tür Kodu|Tür Adı|Açıklama" << "Tür Kodu=DMR|Tür Adı=Demirbaşlar";
        QTest::newRow(qPrintable(e + "contracts")) << k << "TFDemSozlesme" << "Başlama Tarihi|Bitiş Tarihi|Satıcı ID|Türü|Bedeli|Ödeme Şekli|Yetkili|Kapsamı|Notu" << "";
        QTest::newRow(qPrintable(e + "losses")) << k << "TFDemKayip" << "Kayıp Tarihi|Sorumlu|Yer ID|Notlar|Yeri|Demirbaş Adı" << "Yeri=Depo|Demirbaş Adı=Masa";
        QTest::newRow(qPrintable(e + "transfers")) << k << "TFDEMTRANS" << "Tarih|Demirbaş Adı|Miktar|Açıklama|Zimmetlenen1|Yetkili|Şirket1|Depart1|Yer1|Şirket2|Depart2|Yer2" << "Demirbaş Adı=Masa|Şirket1=Merkez|Depart1=Mutfak|Yer1=Depo|Şirket2=Şube|Depart2=Salon|Yer2=Lobi";
        QTest::newRow(qPrintable(e + "sales")) << k << "TFDemSts" << "Satış Tarihi|Demkart ID|Tutar|Fatura No|Yetkili|Açıklama|Satan Şube|Eski Şubesi|Onay" << "";
        QTest::newRow(qPrintable(e + "returns")) << k << "TFDemiade" << "İade Tarihi|Demirbaş ID|Satıcı|İade Şubesi" << "";
        // clang-format on
    }
}

void tst_AssetWindows::listColumns()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, form);
    QFETCH(QString, captions);
    QFETCH(QString, names);
    AssetCompany c(kind);
    // The order of these inserts matters: the rows below refer to the names by id. Merkez, Mutfak
    // and Depo come first in their tables and are used as 1; Şube, Salon and Lobi come second and
    // are used as 2. The contract row only gives that list something to show.
    for (const char *sql : {"INSERT INTO DEMSUBE (SUBEADI) VALUES ('Merkez')",
                            "INSERT INTO DEMSUBE (SUBEADI) VALUES ('Şube')",
                            "INSERT INTO DEMDEPART (DEPARTADI) VALUES ('Mutfak')",
                            "INSERT INTO DEMDEPART (DEPARTADI) VALUES ('Salon')",
                            "INSERT INTO DEMYER (YERADI) VALUES ('Depo')",
                            "INSERT INTO DEMYER (YERADI) VALUES ('Lobi')",
                            "INSERT INTO DEMSOZ (TURU) VALUES ('Servis')"})
        c.sdm.DB.exec(QString::fromUtf8(sql));
    const qint64 card = c.card(u"Masa"_s);
    c.sdm.DB.exec(u"INSERT INTO DEMKAYIP (TARIH,DEMKARTID,YERID,KYPSUBESI) VALUES (?,?,1,'01')"_s,
                  {c.day(QDate::currentDate()), card});
    // The source side takes the ids 1 and the target side the ids 2, so a lookup wired to the
    // wrong side shows the wrong name: Merkez where Şube belongs, for example.
    c.sdm.DB.exec(u"INSERT INTO DEMTRANS (TARIH,DEMKARTID,MIKTAR,SIRKETID1,DEPARTID1,YERID1,"
                  "SIRKETID2,DEPARTID2,YERID2) VALUES (?,?,1,1,1,1,2,2,2)"_s,
                  {c.day(QDate::currentDate()), card});
    c.sdm.DB.exec(u"INSERT INTO DEMSTS (DEMKARTID,TARIH,SATANSUBE) VALUES (?,?,'01')"_s,
                  {card, c.day(QDate::currentDate())});
    c.sdm.DB.exec(u"INSERT INTO DEMIADE (DEMKARTID,TARIH,IADESUBE) VALUES (?,?,'01')"_s,
                  {card, c.day(QDate::currentDate())});
    std::unique_ptr<QWidget> w(FormRegistry::instance().create(form));
    // The registry hands back a plain QWidget; the cast gives access to the grid and fails the
    // test if the form is of another family.
    auto *f = qobject_cast<TFStdDev *>(w.get());
    QVERIFY(f);
    f->show();
    const QAbstractItemModel *m = f->DBG->model();
    QStringList shown;
    for (int col = 0; col < m->columnCount(); ++col)
        shown << m->headerData(col, Qt::Horizontal).toString();
    QCOMPARE(shown.join(QLatin1Char('|')), captions);
    // The names are read from row 0, so an empty list has to fail here first.
    QVERIFY(m->rowCount() > 0);
    // For the losses, "Yeri=Depo" finds the caption Yeri at column 4 and expects Depo there. The
    // caption is matched whole, so Yer ID at column 2 is not mistaken for it.
    for (const QString &pair : names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int col = shown.indexOf(pair.section(QLatin1Char('='), 0, 0));
        QCOMPARE(m->index(0, col).data().toString(), pair.section(QLatin1Char('='), 1));
    }
    f->close();
}

void tst_AssetWindows::rowColours()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    // One card in each state, by code in the state's order; active rows keep the grid's own.
    const int colours[] = {-1, 16777088, 8388863, 10151832, 12049407, 11796479};
    // The codes K0 to K5 follow the state numbers, so in a list ordered by code the row number is
    // the state, which the loop below relies on.
    for (int state = 0; state < 6; ++state)
        c.card(u"K%1"_s.arg(state), {{u"KODU"_s, u"K%1"_s.arg(state)}, {u"TRFDURUMU"_s, state}});
    TFDemirbas cards;
    cards.show();
    const QAbstractItemModel *m = cards.DBG->model();
    QCOMPARE(m->rowCount(), 6);
    for (int state = 0; state < 6; ++state) {
        const QVariant shown = m->index(state, 2).data(Qt::BackgroundRole);
        // The numbers are VCL colours, with red in the lowest byte: 16777088 is FFFF80 in
        // hexadecimal, so red 128, green 255 and blue 255. An active row has no background of its
        // own, and both sides then become an invalid QColor.
        QCOMPARE(shown.isValid() ? shown.value<QColor>() : QColor(),
                 colours[state] < 0 ? QColor() : colorFromVcl(colours[state]));
    }
    cards.close();
    // The sales: approved red, waiting white.
    const qint64 card = c.card(u"S"_s);
    // The approved sale is dated a day after the waiting one, so the two have distinct dates; the
    // waiting sale is expected at row 0 and the approved one at row 1.
    for (int approved : {0, 1})
        c.sdm.DB.exec(u"INSERT INTO DEMSTS (DEMKARTID,TARIH,SATANSUBE,ONAY) VALUES (?,?,'01',?)"_s,
                      {card, c.day(QDate::currentDate().addDays(approved)), approved});
    TFDemSts sales;
    sales.show();
    const QAbstractItemModel *s = sales.DBG->model();
    QCOMPARE(s->rowCount(), 2);
    // White means that the model gives no background at all and the grid's own colour shows
    // through.
    QVERIFY(!s->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(s->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    sales.close();
}

void tst_AssetWindows::accountPicked()
{
    QFETCH(DbKind, kind);
    AssetCompany c(kind);
    // The asset account starts empty, so the code found there later can only have come from the
    // picking.
    c.card(u"Masa"_s, {{u"MUHDEMIRBAS"_s, QVariant()}});
    TFDemirbas f;
    f.show();
    // "Bul" opens the chart on the branch's accounts; the picked account's code is written.
    struct
    {
        QPushButton *button;
        const char *field;
        const char *code;
    } const finders[] = {{f.BtnBulDemirbas, "MUHDEMIRBAS", "255.02"},
                         {f.BtnBulAmortisman, "MUHAMORTISMAN", "257.01"},
                         {f.BtnBulMaliyet, "MUHMALIYET", "770.01"}};
    // The three picks are made on the same card in one window, and a single save at the end stores
    // them together.
    for (const auto &finder : finders) {
        const QString code = QLatin1String(finder.code);
        c.co.reply({uR"({"window":"FHesap"})"_s});
        // Queued before the click because the click does not return while the chart is open. The
        // timer fires inside that wait, finds the window and makes the choice. The code is
        // captured by copy, the company by reference.
        QTimer::singleShot(0, [&c, code] {
            QWidget *w = nullptr;
            if (!QTest::qWaitFor(
                    [&w] { return (w = Forms::FindForm(u"FHesap"_s)) && w->isVisible(); }))
                return;
            auto *h = qobject_cast<TFStdDev *>(w);
            if (!h)
                return;
            // Only the accounts of the user's branch are offered.
            QCOMPARE(h->tDBG->RecordCount(), 15);
            QVERIFY(h->tDBG->Locate(u"KODU"_s, code));
            // The grid is moved to the located account before choosing, so the grid and the
            // dataset point at the same record.
            h->DBG->setCurrentIndex(h->DBG->model()->index(h->tDBG->RecNo(), 0));
            h->ASecExecute();
        });
        finder.button->click();
        QString why;
        QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
        // Checked before the save: the pick alone must already have written the code into the
        // card's row.
        QCOMPARE(f.tDBG->FieldByName(QLatin1String(finder.field)).AsString(), code);
    }
    f.AKaydetExecute();
    // Joining the three columns checks them at once. In SQL a null makes the whole result null, so
    // one account left unsaved is enough to fail the comparison.
    QCOMPARE(c.value(u"SELECT MUHDEMIRBAS || '|' || MUHAMORTISMAN || '|' || MUHMALIYET FROM "
                     "DEMKART"_s)
                 .toString(),
             u"255.02|257.01|770.01"_s);
    f.close();
}

// Supplies a main function with the application object that widgets need. The moc include after it
// is required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_AssetWindows)
#include "tst_assetwindows.moc"
