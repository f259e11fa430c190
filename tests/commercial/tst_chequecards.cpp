// The ledger's cheque and note cards on both engines: each saved card keeps exactly one plan
// row on the side of its kind, a second save edits it and leaves what the plan window gave it;
// a plan row the database refuses leaves neither the card nor the row, and the card stays as
// typed; a card without a branch is refused; a card picked while a slip is open enters it;
// the bank lists from their files; the keyboard road of a new card.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "MainModes.h"
#include "Refusals.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "cheques/TFCekBordro.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "grid/GridView.h"
#include "ledgercheques/TFCekSenet.h"

using namespace Qt::StringLiterals;

namespace {

// A company on one engine with one branch and a signed-in user. Members are built in declaration
// order, so co must stand before sdm, which is a reference obtained from it, and dm comes after
// both; destruction runs the other way round.
struct CardCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    // The user's branch code and the one SUBELER row are both 01, so a card saved without touching
    // its branch carries 01. The refused saves depend on being able to clear that code before the
    // window is built.
    explicit CardCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"01"_s;
        sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    }
    // Gives each plan row as its columns joined by a bar, in PLANID order. An empty column leaves
    // nothing between its bars, so a row without account and text ends in two bars.
    QStringList plan()
    {
        return FormRoad::rows(sdm.DB, u"SELECT CEKSENETID, KKODU, ENO, VADE, TARIH, BORC, ALACAK, "
                                      "DBORC, DALACAK, CARIID, ACIKLAMA FROM [PLAN] ORDER BY "
                                      "PLANID"_s);
    }
    // The last column, GIRISCOUNTER, is 0 on a card saved on its own and holds the slip's id once
    // the card has entered one.
    QStringList cards()
    {
        return FormRoad::rows(sdm.DB, u"SELECT CEKSENET, TURU, NO, TUTAR, SKODU, GIRISCOUNTER "
                                      "FROM CEKSENET ORDER BY [COUNTER]"_s);
    }
};

// A new card typed into the window's buffer and saved by its button.
void newCard(TFCekSenet &f, const QString &kind, double amount)
{
    // The click has to come first, because it puts the dataset into Insert and the values below go
    // into that new record. SKODU is deliberately not set here: the branch must come from the
    // window itself.
    UserInput::click(f.NewRec);
    TDDSet &d = *f.Cards();
    // A failed check in this helper returns from the helper only; the calling test runs on and
    // meets the consequences in its own checks.
    QCOMPARE(d.State(), DataSetState::Insert);
    d.FieldByName(u"CEKSENET"_s).SetValue(u"CEK"_s);
    d.FieldByName(u"TURU"_s).SetValue(kind);
    d.FieldByName(u"NO"_s).SetValue(u"A-1"_s);
    d.FieldByName(u"VADETAR"_s).SetValue(QDate(2026, 6, 30));
    d.FieldByName(u"DUZENLEMETAR"_s).SetValue(QDate(2026, 3, 1));
    d.FieldByName(u"TUTAR"_s).SetValue(amount);
    UserInput::click(f.BtnKaydet);
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: used
// this way a failed check ends the test itself. The do/while makes it a single statement.
#define VERIFY_PROMPTS(company)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).co.promptsClean(&why_), qPrintable(why_));                              \
    } while (false)

} // namespace

class tst_ChequeCards : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void planRowOfEachKind_data();
    void planRowOfEachKind();
    void refusedSaves_data();
    void refusedSaves();
    void pickedIntoAnOpenSlip_data() { TestDb::addEngineRows(); }
    void pickedIntoAnOpenSlip();
    void bankListsFromTheirFiles_data() { TestDb::addEngineRows(); }
    void bankListsFromTheirFiles();
    void newCardByKeyboard_data() { TestDb::addEngineRows(); }
    void newCardByKeyboard();
};

void tst_ChequeCards::planRowOfEachKind_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("cardKind");
    QTest::addColumn<QString>("amounts"); // BORC|ALACAK|DBORC|DALACAK after 500, then after 300
    QTest::addColumn<QString>("again");
    // clang-format off
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const char *e = k == DbKind::File ? "sqlite" : "postgres";
        // The customer's cheque is money coming in and fills BORC and DBORC; the own cheque below
        // fills ALACAK and DALACAK. The opposite side is expected as 0, not empty.
        QTest::addRow("%s customer's cheque", e) << k << u"Müşteri Çeki"_s << u"500|0|500|0"_s << u"300|0|300|0"_s;
        QTest::addRow("%s own cheque", e) << k << u"Kendi Çekimiz"_s << u"0|500|0|500"_s << u"0|300|0|300"_s;
    }
    // clang-format on
}

void tst_ChequeCards::planRowOfEachKind()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, cardKind);
    QFETCH(QString, amounts);
    QFETCH(QString, again);
    CardCompany c(kind);
    TFCekSenet f;
    QVERIFY(UserInput::showActive(&f));
    newCard(f, cardKind, 500);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.cards(), QStringList{u"CEK|"_s + cardKind + u"|A-1|500|01|0"_s});
    // The database numbers the card, so its key is read back and used to prove that the plan row's
    // CEKSENETID points at this card.
    const QString counter = c.sdm.DB.scalar(u"SELECT [COUNTER] FROM CEKSENET"_s).toString();
    // For the customer's cheque this reads, after the key, "Müşteri
    // Çeki|A-1|2026-06-30|2026-03-01|500|0|500|0||": due date before issue date, then the four
    // amounts, then the empty account and text.
    QCOMPARE(c.plan(), QStringList{counter + u"|"_s + cardKind + u"|A-1|2026-06-30|2026-03-01|"_s +
                                   amounts + u"||"_s});

    // The plan window gave the row an account and a text; a second save keeps them.
    c.sdm.DB.exec(u"UPDATE [PLAN] SET CARIID=7, ACIKLAMA='elle'"_s);
    UserInput::click(f.EditRec);
    TDDSet &d = *f.Cards();
    if (!d.IsEditing())
        d.Edit();
    d.FieldByName(u"TUTAR"_s).SetValue(300.0);
    UserInput::click(f.BtnKaydet);
    VERIFY_PROMPTS(c);
    // The list must hold a single row: a save that deleted and inserted again would lose account 7
    // and "elle", and one that only inserted would give two rows.
    QCOMPARE(c.plan(), QStringList{counter + u"|"_s + cardKind + u"|A-1|2026-06-30|2026-03-01|"_s +
                                   again + u"|7|elle"_s});
}

void tst_ChequeCards::refusedSaves_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("planRefused");
    QTest::addColumn<QString>("message");
    // clang-format off
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const char *e = k == DbKind::File ? "sqlite" : "postgres";
        // The expected text stops at "Nedeni: " because what follows is the database's own reason,
        // which differs between engines.
        QTest::addRow("%s plan row refused", e) << k << true << u"Plan kaydı kaydedilemediği için çek senet kaydı kaydedilemedi. Nedeni: "_s;
        QTest::addRow("%s no branch", e) << k << false << u"Önce Şube Bilgisini Giriniz...."_s;
    }
    // clang-format on
}

void tst_ChequeCards::refusedSaves()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, planRefused);
    QFETCH(QString, message);
    CardCompany c(kind);
    if (!planRefused)
        c.sdm.UserBranchCode.clear();
    // Held in an optional so that the refusal can be lifted in the middle of the test. In the row
    // without a branch it stays empty and the later reset does nothing.
    std::optional<TableRefusal> refusal;
    if (planRefused)
        refusal.emplace(c.sdm.DB, u"INSERT"_s, u"PLAN"_s);
    TFCekSenet f;
    QVERIFY(UserInput::showActive(&f));
    // The answer is queued before the click that raises the message, since the box waits for it
    // inside that click.
    c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    newCard(f, TFCekSenet::kCustomerCheque, 500);
    VERIFY_PROMPTS(c);
    // Both tables must be empty: a card left behind without its plan row would break the pairing
    // that each save keeps.
    QVERIFY(c.cards().isEmpty());
    QVERIFY(c.plan().isEmpty());
    // The card stays in the window as typed, to be mended and saved again.
    TDDSet &d = *f.Cards();
    QCOMPARE(d.State(), DataSetState::Insert);
    QCOMPARE(d.FieldByName(u"NO"_s).AsString(), u"A-1"_s);
    QCOMPARE(d.FieldByName(u"TUTAR"_s).AsFloat(), 500.0);
    refusal.reset();
    // This mends the row without a branch; in the other row it writes the value already there. The
    // second save must then give one card and one plan row, with no trace of the first attempt.
    d.FieldByName(u"SKODU"_s).SetValue(u"01"_s);
    UserInput::click(f.BtnKaydet);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.cards().size(), 1);
    QCOMPARE(c.plan().size(), 1);
}

void tst_ChequeCards::pickedIntoAnOpenSlip()
{
    QFETCH(DbKind, kind);
    CardCompany c(kind);
    const FormRoad::WindowsFreed freed;
    c.sdm.DB.exec(u"INSERT INTO CEKSENET (CEKSENET, TURU, NO, TUTAR, SKODU) VALUES "
                  "('CEK', 'Müşteri Çeki', 'B-2', 100, '01')"_s);
    c.sdm.DB.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, TARIH, SKODU) VALUES "
                  "(41, 'GIRIS', ?, '01')"_s,
                  {QDate(2026, 3, 2)});
    // Set before the window opens, and equal to the TIP of slip 41, so that the slip can be
    // located in it.
    ChequeSlipKind = u"GIRIS"_s;
    auto *slip = FormRoad::openFromMenu<TFCekBordro>(c.sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(slip);
    QVERIFY(slip->tDBG->Locate(u"CEKBORDROID"_s, 41));
    QCOMPARE(slip->SlipId(), 41);

    TFCekSenet f;
    f.SelectMode = true;
    QVERIFY(UserInput::showActive(&f));
    c.co.reply({uR"({"box":"ok","expect":"Çek Bordroya Eklendi !"})"_s});
    f.DBG->setFocus();
    UserInput::click(f.SelectRec);
    VERIFY_PROMPTS(c);
    // The card was inserted without a GIRISCOUNTER; 41 in the last column shows that the pick
    // wrote the open slip's id to it.
    QCOMPARE(c.cards(), QStringList{u"CEK|Müşteri Çeki|B-2|100|01|41"_s});
    QVERIFY(f.RecordSelected);
}

void tst_ChequeCards::bankListsFromTheirFiles()
{
    QFETCH(DbKind, kind);
    CardCompany c(kind);
    QFile banks(c.co.path(u"Muhbanka.Tnm"_s));
    QVERIFY(banks.open(QIODevice::WriteOnly));
    // The bytes mix both line endings, an empty line and spaces around a name; the list must hold
    // two trimmed names and no blank entry.
    banks.write("DENİZBANK\r\n\r\n HALKBANK \n");
    banks.close();
    TFCekSenet f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.DBBanka->items(), QStringList({u"DENİZBANK"_s, u"HALKBANK"_s}));
    // Without its file the branch list keeps its own items.
    QCOMPARE(f.DBSube->items(), QStringList({u"MERKEZ"_s, u"ÇARŞI"_s}));
}

void tst_ChequeCards::newCardByKeyboard()
{
    QFETCH(DbKind, kind);
    CardCompany c(kind);
    const FormRoad::WindowsFreed freed;
    // One account of each type, so the list of creditors can show that KASA is left out.
    c.sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,TIP,UCHESAP) VALUES "
                  "(1,'120.01','ALICI A',  'CARI',1),(2,'100.01','KASA',  'KASA',1)"_s);
    auto *f = FormRoad::openFromMenu<TFCekSenet>(c.sdm, "TFCekSenet", "FCekSenet");
    QVERIFY(f);
    // The creditor's names are the current accounts only.
    QCOMPARE(f->DBAlacakli->items(), QStringList{u"ALICI A"_s});
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->Cards()->State(), DataSetState::Insert);
    QCOMPARE(f->Cards()->FieldByName(u"SKODU"_s).AsString(), u"01"_s);
    // Index 1 is the second entry of each list: SENET here and "Kendi Çekimiz" below, as the saved
    // row confirms.
    FormRoad::choose(f->DBCekSenet, 1);
    FormRoad::choose(f->DBTuru, 1);
    f->DBNo->setFocus();
    // Enter moves on to the next field, so K-9 lands in NO, P-3 in PORTFOYNO, and the focus ends
    // on the bank.
    UserInput::type(f, u"K-9{Enter}P-3{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBBanka));
    UserInput::type(f, u"AKBANK{Enter}"_s);
    f->DBVadeTar->setFocus();
    UserInput::type(f, u"15.07.2026{Enter}"_s);
    f->DBTutar->setFocus();
    UserInput::type(f, u"250{Enter}"_s);
    f->DBAlacakli->setFocus();
    UserInput::type(f, u"ALICI A{Enter}{Alt+K}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(c.sdm.DB, u"SELECT CEKSENET, TURU, NO, PORTFOYNO, BANKA, VADETAR, "
                                      "TUTAR, ALACAKLI, SKODU FROM CEKSENET"_s),
             QStringList{u"SENET|Kendi Çekimiz|K-9|P-3|AKBANK|2026-07-15|250|ALICI A|01"_s});
    // An own document is money going out, so the 250 typed stands in ALACAK and BORC is 0.
    QCOMPARE(FormRoad::rows(c.sdm.DB, u"SELECT KKODU, ENO, VADE, BORC, ALACAK FROM [PLAN]"_s),
             QStringList{u"Kendi Çekimiz|K-9|2026-07-15|0|250"_s});
}

QTEST_MAIN(tst_ChequeCards)
#include "tst_chequecards.moc"
