// The phone book and the call log on both engines: the current-account cards copied into the
// book once (a contact without a name no hindrance, long values cut to the book's columns),
// the e-mail of the selected contacts from the last to the first, the list files made again
// when missing, the call's caller added to the book and its number read from it with every
// refusal; the reserved column names NOT and USER written and read through the windows.
#include <QDesktopServices>
#include <QFile>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include "FormRoad.h"
#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "dbcontrols/TDBComboBox.h"
#include "grid/GridView.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/TFGELENTEL.h"
#include "phonebook/TFRehber.h"

using namespace Qt::StringLiterals;

// Stands in for the mail program: while an instance lives, every mailto link opened through
// QDesktopServices lands in urls instead of leaving the test. It has to exist before the window's
// mail action runs.
class OpenedMails : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the slot name given as text, so renaming open() without this string
    // still compiles but no link arrives.
    OpenedMails() { QDesktopServices::setUrlHandler(u"mailto"_s, this, "open"); }
    // Qt keeps a plain pointer to the handler object, so the registration has to end with it, or a
    // later mailto link would call a destroyed object.
    ~OpenedMails() override { QDesktopServices::unsetUrlHandler(u"mailto"_s); }
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls << url.toString(); }
};

namespace {

// 75 characters long, so the book's 50-character name column cuts it after "ANONİ". The many
// Turkish letters make a cut by UTF-8 bytes end earlier than one by characters.
const QString kLongTitle = u"ÇOK UZUN ÜNVANLI TURİZM OTELCİLİK VE TİCARET ANONİM ŞİRKETİ "
                           "GENEL MÜDÜRLÜĞÜ"_s;

// 43 characters long; cut to 40 it ends in "Bulv".
const QString kLongAddress = u"Kat 3 Daire 12 Yeni Mahalle Atatürk Bulvarı"_s;

// Gives each named contact as one line with its columns joined by "|", a NULL showing as nothing
// between the bars. Nameless contacts are left out, so they have to be counted separately.
QStringList bookRows(TFSDM &sdm)
{
    return FormRoad::rows(sdm.DB, u"SELECT ADISOYADI,ISADRES2,CEPTEL,ISTEL,GRUBU,ISADRES3 "
                                  "FROM REHBER WHERE ADISOYADI IS NOT NULL ORDER BY ADISOYADI"_s);
}

} // namespace

// Each test is paired by name with its _data function and runs once per engine row. The row counts
// and lists compared below hold only if every run begins with an empty REHBER.
class tst_PhoneBook : public QObject
{
    Q_OBJECT
private slots:
    void cardsCopiedOnce_data() { TestDb::addEngineRows(); }
    void cardsCopiedOnce();
    void mailToTheSelectedLastFirst_data() { TestDb::addEngineRows(); }
    void mailToTheSelectedLastFirst();
    void listFilesMadeAgain_data() { TestDb::addEngineRows(); }
    void listFilesMadeAgain();
    void callerAddedToTheBook_data() { TestDb::addEngineRows(); }
    void callerAddedToTheBook();
    void callerNumberFromTheBook_data() { TestDb::addEngineRows(); }
    void callerNumberFromTheBook();
    void nameSearchFoldsTurkishLetters_data();
    void nameSearchFoldsTurkishLetters();
};

void tst_PhoneBook::cardsCopiedOnce()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // A contact without a name is in the book already; a card without a title is not copied.
    sdm.DB.exec(u"INSERT INTO REHBER (FIRMA) VALUES ('ADSIZ')"_s);
    // The bound values fill the question marks in order: the long address becomes ADRES2 of card
    // 1, the long title UNVANI of card 2. Card 3 has a phone but no title.
    sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,ADRES1,ADRES2,GSM,TEL1,GRUBU,"
                "STATUSU) VALUES (1,'C1','ARAL OTEL','CARI','Sahil 1',?,'0532 1','0242 1',"
                "'OTEL','ALICI'),(2,'C2',?,'CARI',NULL,NULL,'0533 2',NULL,NULL,NULL),"
                "(3,'C3',NULL,'CARI',NULL,NULL,'0534 3',NULL,NULL,NULL)"_s,
                {kLongAddress, kLongTitle});
    // The last column shows that a card's STATUSU ends up in ISADRES3. Card 2 has only a title and
    // a GSM, so its other four columns stay empty.
    const QStringList expected{u"ARAL OTEL|"_s + kLongAddress.left(40) +
                                   u"|0532 1|0242 1|OTEL|ALICI"_s,
                               kLongTitle.left(50) + u"||0533 2|||"_s};
    QCOMPARE(PhoneBook::CopyCounterpartyCards(sdm.DB), 2);
    QCOMPARE(bookRows(sdm), expected);
    // The second run must recognise card 2 by its cut title: comparing the full 75 characters with
    // the stored 50 would find no match and copy it again.
    QCOMPARE(PhoneBook::CopyCounterpartyCards(sdm.DB), 0);
    QCOMPARE(bookRows(sdm), expected);
    // Two copied cards plus the nameless contact, which bookRows does not show.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM REHBER"_s).toInt(), 3);
}

void tst_PhoneBook::nameSearchFoldsTurkishLetters_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const struct
    {
        const char *name, *typed;
        QStringList found;
    } cases[] = {
        {"dotted capital typed small", "işık", {u"IŞIK ALİ"_s, u"ışık veli"_s}},
        {"dotless typed capital", "IŞI", {u"IŞIK ALİ"_s, u"ışık veli"_s}},
        {"dotted i of a capital", "ismail", {u"İSMAİL SARI"_s, u"ismail Kara"_s}},
        {"beginning only", "ali", {u"ALİ IŞIK"_s}},
        {"a wildcard inside", "%SARI", {u"İSMAİL SARI"_s}},
        {"nothing", "zeynep", {}},
    };
    // Two engines by six cases give twelve rows; the engine is part of the row name so that a
    // failure tells which one it was.
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::addRow("%s %s", kind == DbKind::File ? "sqlite" : "postgres", c.name)
                << kind << QString::fromUtf8(c.typed) << c.found;
}

void tst_PhoneBook::nameSearchFoldsTurkishLetters()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI) VALUES ('IŞIK ALİ'),('ışık veli'),"
                "('İSMAİL SARI'),('ismail Kara'),('ALİ IŞIK'),('MEHMET ÖZ')"_s);
    TFRehber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.DBG->setFilterText(u"ADISOYADI"_s, typed);
    QStringList names;
    for (int row = 0; row < form.tDBG->RecordCount(); ++row)
        names << form.tDBG->ValueAt(row, form.tDBG->FieldIndex(u"ADISOYADI"_s)).toString();
    // Both lists are sorted by the same QString order, so the engines' different collations cannot
    // affect the comparison.
    names.sort();
    found.sort();
    QCOMPARE(names, found);
    // On the server a search with a fixed beginning is read through the folded names' index,
    // not by folding every contact.
    if (kind == DbKind::Server && !typed.startsWith(QLatin1Char('%'))) {
        // With six contacts the planner would read the whole table even if the index fitted.
        // Switching sequential scans off makes it take the index whenever the condition allows; if
        // the condition does not match the index, the name is missing from the plan. The setting
        // belongs to the session, so EXPLAIN must use the same connection.
        sdm.DB.exec(u"SET enable_seqscan = off"_s);
        QStringList plan;
        QSqlQuery q = sdm.DB.exec(u"EXPLAIN "_s + form.tDBG->CommandText);
        while (q.next())
            plan << q.value(0).toString();
        // Reset before the check, because a failing QVERIFY2 leaves the function at once.
        sdm.DB.exec(u"RESET enable_seqscan"_s);
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(u"ix_rehber_adisoyadi_fold"_s),
                 qPrintable(plan.join(QLatin1Char('\n'))));
    }
    form.close();
}

void tst_PhoneBook::mailToTheSelectedLastFirst()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI,EMAIL) VALUES ('A KİŞİ','a@ornek.example'),"
                "('B KİŞİ',NULL),('C KİŞİ','c@ornek.example'),('D KİŞİ','d@ornek.example')"_s);
    OpenedMails mails;
    TFRehber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The row numbers selected below rely on the four contacts standing in name order, A to D.
    QCOMPARE(form.tDBG->RecordCount(), 4);
    auto *sel = form.DBG->selectionModel();
    // Select without Clear adds each row to the earlier ones. D stays unselected, and B is
    // selected without an address.
    for (int row : {0, 1, 2})
        sel->select(form.DBG->model()->index(row, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The current record is A, yet the expected list starts with C: the order comes from the
    // selected rows, not from the current one.
    form.tDBG->MoveTo(0);
    form.F4EMailAt1Click();
    // One link carries all the addresses. Going from row 2 to row 0 gives C, skips B with its
    // NULL, then gives A, each address followed by a semicolon.
    QCOMPARE(mails.urls, QStringList{u"mailto:c@ornek.example;a@ornek.example;"_s});
    form.close();
}

void tst_PhoneBook::listFilesMadeAgain()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    co.createSdm();
    {
        // Written before the window opens, to show that an existing list file is read and not
        // replaced. The block closes the file, so its content is on disk by then.
        QFile sexes(co.path(u"Cins.txt"_s));
        QVERIFY(sexes.open(QIODevice::WriteOnly));
        sexes.write("E\r\nK\r\n");
    }
    QVERIFY(!QFile::exists(co.path(u"TelGrup.txt"_s)));
    TFRehber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.EGRUBU->items(), PhoneBook::BuiltInGroups());
    QCOMPARE(form.EGRUBU->items().size(), 13);
    QCOMPARE(form.ECINSIYETI->items(), (QStringList{u"E"_s, u"K"_s}));
    // Written with the built-in groups, read from the file the next time.
    QFile groups(co.path(u"TelGrup.txt"_s));
    QVERIFY(groups.open(QIODevice::ReadOnly));
    // The file is UTF-8 with CRLF line ends; the empty part after a closing line end is skipped.
    QCOMPARE(QString::fromUtf8(groups.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts),
             PhoneBook::BuiltInGroups());
    groups.close();
    QVERIFY(groups.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Bare LF ends here, CRLF in Cins.txt above: the reader has to accept both.
    groups.write("MUSTERI\nTEDARIKCI\n");
    groups.close();
    // The window already holds the built-in groups, so the changed file shows only after another
    // read.
    form.ReadLists();
    QCOMPARE(form.EGRUBU->items(), (QStringList{u"MUSTERI"_s, u"TEDARIKCI"_s}));

    // A contact typed into the window keeps its note (NOT is a reserved word on both engines).
    form.AEkleExecute();
    form.tDBG->FieldByName(u"ADISOYADI"_s).SetValue(u"YENİ KİŞİ"_s);
    form.tDBG->FieldByName(u"NOT"_s).SetValue(u"Akşam aranır"_s);
    QVERIFY(form.AKaydetExecute());
    QCOMPARE(
        co.sdm().DB.scalar(u"SELECT [NOT] FROM REHBER WHERE ADISOYADI='YENİ KİŞİ'"_s).toString(),
        u"Akşam aranır"_s);
    form.close();
}

void tst_PhoneBook::callerAddedToTheBook()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI,FIRMA,ISTEL) VALUES ('ALİ','ARAL','111')"_s);
    // The cases share one book and run in order. A number of one blank counts as empty. The same
    // caller, firm and number is a duplicate, while ALİ of ARAL with 222 instead of 111 is a new
    // contact. The apostrophes in the last case would break SQL put together from raw text.
    const struct
    {
        const char *caller, *number, *firm, *refusal;
    } cases[] = {{"", "222", "ARAL", "Arayan Dolu Değil, Rehbere Eklenemez"},
                 {"VELİ", " ", "ARAL", "TEL No Dolu  Değil, Rehbere Eklenemez"},
                 {"ALİ", "111", "ARAL", "Bu Kayıt Zaten Mevcut"},
                 {"ALİ", "222", "ARAL", nullptr},
                 {"O'NEIL", "333", "D'ORO", nullptr}};
    for (const auto &c : cases) {
        const QString refusal = refusalOf([&] {
            PhoneBook::AddCallerToBook(sdm.DB, QString::fromUtf8(c.caller),
                                       QString::fromUtf8(c.number), QString::fromUtf8(c.firm));
        });
        // An accepted case must give an empty refusal. The texts are compared exactly, including
        // the double blank in the second.
        QCOMPARE(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
    }
    // The first contact and the two accepted ones; the three refused calls have written nothing.
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ADISOYADI,FIRMA,ISTEL FROM REHBER ORDER BY ISTEL"_s),
             (QStringList{u"ALİ|ARAL|111"_s, u"ALİ|ARAL|222"_s, u"O'NEIL|D'ORO|333"_s}));

    // From the window: the call stored with its user, then added.
    sdm.UserCode = u"AYSE"_s;
    TFGELENTEL form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.AEkleExecute();
    form.tDBG->FieldByName(u"ARAYAN"_s).SetValue(u"CAN"_s);
    form.tDBG->FieldByName(u"FIRMA"_s).SetValue(u"EGE"_s);
    form.tDBG->FieldByName(u"TEL"_s).SetValue(u"444"_s);
    QVERIFY(form.AKaydetExecute());
    QCOMPARE(sdm.DB.scalar(u"SELECT [USER] FROM GELENTEL WHERE ARAYAN='CAN'"_s).toString(),
             u"AYSE"_s);
    // The answers are queued before the action runs because its message boxes wait for one. The
    // first trigger adds the contact, the second meets it as a duplicate, and the count below
    // stays at 1.
    co.reply({uR"({"box":"ok","expect":"Kayıt Rehbere Eklenmiştir ..."})"_s,
              uR"({"box":"ok","expect":"Bu Kayıt Zaten Mevcut"})"_s});
    form.elefonListesineEkle1->trigger();
    form.elefonListesineEkle1->trigger();
    QVERIFY(co.promptsClean());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM REHBER WHERE ADISOYADI='CAN'"_s).toInt(), 1);
    form.close();
}

void tst_PhoneBook::callerNumberFromTheBook()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // ALİ has three numbers and ISTEL wins. VELİ has no ISTEL, so CEPTEL is taken. AYŞE's ISTEL is
    // an empty text, which must count as missing just like NULL, leaving EVTEL. CAN is in the book
    // without any number, which has its own refusal, different from that for an unknown contact.
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI,FIRMA,ISTEL,CEPTEL,EVTEL) VALUES "
                "('ALİ','ARAL','111','0532','333'),('VELİ','ARAL',NULL,'0533',NULL),"
                "('AYŞE','ARAL','',NULL,'0242'),('CAN','ARAL',NULL,NULL,NULL)"_s);
    const struct
    {
        const char *caller, *firm, *number, *refusal;
    } cases[] = {{"", "ARAL", nullptr, "Arayan Dolu Değil, Okunamaz"},
                 {"ALİ", "", nullptr, "Firma Dolu  Değil, Okunamaz"},
                 {"ALİ", "EGE", nullptr, "Rehberde Bu Kayıt Mevcut Değil ! "},
                 {"CAN", "ARAL", nullptr, "Tel Nosu Kayıtlı Değil"},
                 {"ALİ", "ARAL", "111", nullptr},
                 {"VELİ", "ARAL", "0533", nullptr},
                 {"AYŞE", "ARAL", "0242", nullptr}};
    for (const auto &c : cases) {
        // Declared anew for each case, so a refused call must leave it empty and no earlier number
        // can pass for a result.
        QString number;
        const QString refusal = refusalOf([&] {
            number = PhoneBook::CallerNumber(sdm.DB, QString::fromUtf8(c.caller),
                                             QString::fromUtf8(c.firm));
        });
        QCOMPARE(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
        QCOMPARE(number, c.number ? QString::fromUtf8(c.number) : QString());
    }

    // The window writes the number into the call and stores it.
    sdm.DB.exec(u"INSERT INTO GELENTEL (TARIH,ARAYAN,FIRMA) VALUES ('2026-03-01','VELİ','ARAL')"_s);
    TFGELENTEL form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The action works on the current call, so the stored one is made current first.
    form.tDBG->First();
    form.elefonNoOku1->trigger();
    // Read from the table and not from the window, which proves that the action also saved the
    // call.
    QCOMPARE(sdm.DB.scalar(u"SELECT TEL FROM GELENTEL WHERE ARAYAN='VELİ'"_s).toString(),
             u"0533"_s);
    form.close();
}

// The tests show real windows and so need the application object this main function creates. The
// moc file is included because the classes with Q_OBJECT are declared in this source file, not in
// a header.
QTEST_MAIN(tst_PhoneBook)
#include "tst_phonebook.moc"
