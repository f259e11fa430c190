// The warehouse windows driven by the keyboard on both engines, opened by their menu items'
// routine: a transfer typed from its kind to its lines (a card by code, a unit picked, the
// quantity converted) and saved, then deleted after its question; a slip of scanned lines
// (digits and Enter in the "Barkod" box, reached by F5) merged on its save, reopened and
// given up with its lines as they were; a request typed, opened for edit and given up, approved
// and turned into its issue slip, saved in the slip window; a count sheet built by
// "Saydır", its counted quantities typed down their column and the differences of a
// warehouse booked.
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "warehouse/TFDEPOFIS2.h"
#include "warehouse/TFDepoFis.h"
#include "warehouse/TFStokSayim.h"
#include "warehouse/TFTalepFis.h"
#include <QLineEdit>
#include <QPushButton>

#include "ShownBoxes.h"

using namespace Qt::StringLiterals;

namespace {

void fixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,BIRIM2,KATSAYI2,SALISFIYAT) VALUES "
          "(1,'S1','UN','10','Kg','Çuval',25,12.5),(2,'S2','YAĞ','10','Lt','Koli',12,40.25)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES (1,'ANA DEPO',1,''),"
          "(2,'MUTFAK',0,'A'),(3,'BAR',0,'A')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"A"_s;
    TFDM::MainWarehouseId = 1;
}

// A company of the kind with the fixture; the windows it opened freed at the end.
struct KeysCompany
{
    explicit KeysCompany(DbKind kind) : co(kind), sdm(co.createSdm()) { fixture(sdm); }
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    const FormRoad::WindowsFreed freed;
};

// The code and name of its card that a line of a warehouse window's grid shows, "code|name".
QString cardShown(TFStdOMK *f, int row)
{
    const auto cell = [&](const QString &field) {
        return f->RDBD->model()->index(row, f->RDBD->columnOfField(field)).data().toString();
    };
    return cell(u"STOKKODU"_s) + u"|"_s + cell(u"STOKADI"_s);
}

// The colour a person sees in a cell of the grid, right of its text.
QColor shownColour(GridView *grid, int row, int column)
{
    const QImage shown = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return QColor(shown.pixel(cell.right() - 3, cell.center().y()));
}

// The second line, being typed, keeps the colour of its card's name, as the line above does.
void secondLineKeepsTheNameColour(GridView *lines)
{
    const int name = lines->columnOfField(u"STOKADI"_s);
    const QColor calculated = lines->columnStyle(name).background;
    QVERIFY(calculated.isValid());
    QCOMPARE(lines->currentIndex().row(), 1);
    QVERIFY(lines->currentIndex().column() != name);
    QCOMPARE(shownColour(lines, 1, name), calculated);
    QCOMPARE(shownColour(lines, 0, name), calculated);
}

// On by Enter through the rest of the head into the lines; false when they are not reached.
bool enterLines(TFDepoFis *f)
{
    for (int i = 0; i < 12; ++i) {
        QWidget *w = UserInput::focused(f);
        if (w == f->RDBD || f->RDBD->isAncestorOf(w))
            return true;
        UserInput::type(f, u"{Enter}"_s);
    }
    return false;
}

} // namespace

class tst_WarehouseKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void altLettersInTheSlipListSearch_data();
    void altLettersInTheSlipListSearch();
    void slipTypedSavedAndDeleted_data() { TestDb::addEngineRows(); }
    void slipTypedSavedAndDeleted();
    void slipLinesByReplies_data() { TestDb::addEngineRows(); }
    void slipLinesByReplies();
    void linesScannedIntoTheBarcodeSlip_data() { TestDb::addEngineRows(); }
    void linesScannedIntoTheBarcodeSlip();
    void requestTypedApprovedAndIssued_data() { TestDb::addEngineRows(); }
    void requestTypedApprovedAndIssued();
    void countTypedDownAColumnAndBooked_data() { TestDb::addEngineRows(); }
    void countTypedDownAColumnAndBooked();
    void requestRefusalsInTheirOwnWords_data();
    void requestRefusalsInTheirOwnWords();
};

void tst_WarehouseKeys::altLettersInTheSlipListSearch_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<int>("page");
    QTest::newRow("a letter no button has") << u"{Alt+Z}"_s << QString() << 0;
    QTest::newRow("after a typed name") << u"UN{Alt+Z}{Alt+Q}"_s << u"UN"_s << 0;
    QTest::newRow("a button's letter") << u"{Alt+E}"_s << QString() << 1;
}

// Alt and a letter in the list's search box is a command, never a typed letter.
void tst_WarehouseKeys::altLettersInTheSlipListSearch()
{
    QFETCH(QString, keys);
    QFETCH(QString, searched);
    QFETCH(int, page);
    KeysCompany c(DbKind::File);
    auto *f = FormRoad::openFromMenu<TFDepoFis>(c.sdm, "TFDepoFis", "FDepoFis");
    QVERIFY(f);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EAra));
    UserInput::type(f, keys);
    QCOMPARE(f->EAra->text(), searched);
    QCOMPARE(f->CurrentPage(), page);
}

void tst_WarehouseKeys::slipTypedSavedAndDeleted()
{
    QFETCH(DbKind, kind);
    KeysCompany c(kind);
    TestCompany &co = c.co;
    TFSDM &sdm = c.sdm;
    auto *f = FormRoad::openFromMenu<TFDepoFis>(sdm, "TFDepoFis", "FDepoFis");
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Depo İşlemleri"_s);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EIslem));
    // The kind by its first letter; the branches are the user's and their pickers closed.
    UserInput::type(f, u"T{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"ISLEM"_s).AsString(), u"TRANSFER"_s);
    QVERIFY(!f->EGSube->isEnabled() && !f->ECSube->isEnabled());
    QVERIFY(f->EGDepo->isEnabled() && f->ECDepo->isEnabled());
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ETarih));
    UserInput::type(f, u"{Enter}E-7{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EGDepo));
    UserInput::type(f, u"BAR{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ECDepo));
    // The main store may not issue by a transfer: refused, emptied, the focus kept there.
    co.reply({uR"({"box":"ok","expect":"Anadepodan sadece ÇIKIŞ fişi ile"})"_s});
    UserInput::type(f, u"ANA{Enter}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(f->tDBG->FieldByName(u"CDEPOID"_s).IsNull());
    QTRY_COMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ECDepo));
    // A pause, as a person reads the message, so that the box's search starts anew.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    UserInput::type(f, u"MUT{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"GDEPOID"_s).AsInteger(), 3);
    QCOMPARE(f->tDBG->FieldByName(u"CDEPOID"_s).AsInteger(), 2);

    // Two lines by code: 2 sacks of flour (50 kg), 3 litres of oil.
    QVERIFY(enterLines(f));
    UserInput::type(f, u"S1{Enter}{Enter}"_s);
    UserInput::type(f, u"Ç{Enter}2{Enter}"_s);
    QCOMPARE(f->tDepoFisIsl->FieldByName(u"FBIRIM"_s).AsString(), u"Çuval"_s);
    QCOMPARE(f->tDepoFisIsl->FieldByName(u"MIKTAR"_s).AsFloat(), 50.0);
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}S2{Enter}{Enter}{Enter}3{Enter}"_s);
    QCOMPARE(cardShown(f, 0), u"S1|UN"_s);
    secondLineKeepsTheNameColour(f->RDBD);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    const double total = 50 * 12.5 + 3 * 40.25;
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ISLEM,ENO,GDEPOID,CDEPOID,GSKODU,CSKODU,TADET,TTUTAR "
                                    "FROM DEPOFIS"_s),
             QStringList{u"TRANSFER|E-7|3|2|A|A|2|"_s + QString::number(total)});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,FBIRIM,FMIKTAR,MIKTAR,BFIYAT FROM DEPOFISISL "
                                    "ORDER BY STOKID"_s),
             (QStringList{u"1|Çuval|2|50|12.5"_s, u"2|Lt|3|3|40.25"_s}));

    // Deleted from the list after both questions; "No" to the second keeps it.
    FormRoad::tabTo(f, f->DBG);
    co.reply({uR"({"box":"yes"})"_s, uR"({"box":"no","expect":"Fiş Detayı Tamamen"})"_s});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFISISL"_s), QStringList{u"2"_s});
    co.reply({uR"({"box":"yes"})"_s, uR"({"box":"yes","expect":"Fiş Detayı Tamamen"})"_s});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFIS"_s), QStringList{u"0"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFISISL"_s), QStringList{u"0"_s});
}

// A slip's head and lines given by scripted replies alone: each line's stock is set first, so
// the unit, quantity and price given are kept, not replaced by the card's.
void tst_WarehouseKeys::slipLinesByReplies()
{
    QFETCH(DbKind, kind);
    KeysCompany c(kind);
    auto *f = FormRoad::openFromMenu<TFDepoFis>(c.sdm, "TFDepoFis", "FDepoFis");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    c.co.reply({uR"({"window":"FDepoFis","set":{"EIslem":"TRANSFER","EGDepo":"BAR",)"
                uR"("ECDepo":"MUTFAK","RDBD":[{"FMIKTAR":2,"FBIRIM":"Çuval","BFIYAT":13,)"
                uR"("STOKID":1},{"FMIKTAR":3,"STOKID":2}]},"press":"BtnKaydet"})"_s});
    QTRY_VERIFY_WITH_TIMEOUT(c.co.prompts().allConsumed(), UserInput::kGuardMs);
    UserInput::settle();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(c.sdm.DB, u"SELECT STOKID,FBIRIM,FMIKTAR,MIKTAR,BFIYAT FROM "
                                      "DEPOFISISL ORDER BY STOKID"_s),
             (QStringList{u"1|Çuval|2|50|13"_s, u"2|Lt|3|3|40.25"_s}));
}

void tst_WarehouseKeys::linesScannedIntoTheBarcodeSlip()
{
    QFETCH(DbKind, kind);
    KeysCompany c(kind);
    TestCompany &co = c.co;
    TFSDM &sdm = c.sdm;
    sdm.DB.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD,BIRIM,ADET) VALUES "
                "(1,1,'869001','Kg',1),(2,1,'869012','Çuval',1)"_s);
    auto *f = FormRoad::openFromMenu<TFDEPOFIS2>(sdm, "TFDEPOFIS2", "FDEPOFIS2");
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Depo İşlemleri (Barkod)"_s);
    UserInput::type(f, u"{Alt+E}Z{Enter}{Enter}{Enter}MUT{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"ISLEM"_s).AsString(), u"ZAYİ"_s);
    QCOMPARE(f->tDBG->FieldByName(u"CDEPOID"_s).AsInteger(), 2);
    // F5 goes to the box; each scan adds its line and the box waits for the next.
    UserInput::type(f, u"{F5}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EBarkod));
    for (int i = 0; i < 3; ++i)
        UserInput::type(f, u"869001{Enter}"_s);
    UserInput::type(f, u"869012{Enter}77{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EBarkod));
    QCOMPARE(f->EBarkod->text(), QString());
    QCOMPARE(f->tDepoFisIsl->RecordCount(), 4);
    QCOMPARE(cardShown(f, 3), u"S1|UN"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    const QString merged = u"SELECT STOKID,FBIRIM,FMIKTAR,MIKTAR,BFIYAT FROM DEPOFISISL "
                           "ORDER BY FBIRIM"_s;
    const QStringList saved{u"1|Kg|3|3|12.5"_s, u"1|Çuval|1|25|12.5"_s};
    QCOMPARE(FormRoad::rows(sdm.DB, merged), saved);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT TADET,TTUTAR FROM DEPOFIS"_s),
             QStringList{u"4|"_s + QString::number(28 * 12.5)});
    // The list shows the total with its two decimals, in Turkish.
    QCOMPARE(f->DBG->model()->index(0, f->DBG->columnOfField(u"TTUTAR"_s)).data().toString(),
             QLocale(QLocale::Turkish, QLocale::Turkey).toString(28 * 12.5, 'f', 2));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFISISL2"_s), QStringList{u"0"_s});

    // Reopened: its lines are the work lines while it is open; a scan given up with
    // "Vazgeç" leaves the lines as they were saved.
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFISISL"_s), QStringList{u"0"_s});
    QCOMPARE(f->tDepoFisIsl->RecordCount(), 2);
    QCOMPARE(cardShown(f, 1), u"S1|UN"_s);
    UserInput::type(f, u"{F5}869012{Enter}"_s);
    QCOMPARE(f->tDepoFisIsl->RecordCount(), 3);
    co.reply({uR"({"box":"yes"})"_s});
    UserInput::type(f, u"{Alt+V}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, merged), saved);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFISISL2"_s), QStringList{u"0"_s});
}

void tst_WarehouseKeys::requestTypedApprovedAndIssued()
{
    QFETCH(DbKind, kind);
    KeysCompany c(kind);
    TestCompany &co = c.co;
    TFSDM &sdm = c.sdm;
    auto *f = FormRoad::openFromMenu<TFTalepFis>(sdm, "TFTalepFis", "FTalepFis");
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Talep Fişleri"_s);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ETarih));
    UserInput::type(f, u"{Enter}T-1{Enter}"_s);
    for (int i = 0; i < 4 && UserInput::focused(f) != f->EGDepo; ++i)
        UserInput::type(f, u"{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EGDepo));
    UserInput::type(f, u"MUT{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"GDEPOID"_s).AsInteger(), 2);
    QCOMPARE(f->tDBG->FieldByName(u"CDEPOID"_s).AsInteger(), 1); // the main store
    for (int i = 0;
         i < 6 && !f->RDBD->isAncestorOf(UserInput::focused(f)) && UserInput::focused(f) != f->RDBD;
         ++i)
        UserInput::type(f, u"{Enter}"_s);
    // 4 kg of flour and 3 litres of oil asked for.
    UserInput::type(f, u"S1{Enter}{Enter}{Enter}4{Enter}"_s);
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}S2{Enter}{Enter}{Enter}3{Enter}"_s);
    QCOMPARE(cardShown(f, 0), u"S1|UN"_s);
    secondLineKeepsTheNameColour(f->RDBD);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ENO,GDEPOID,CDEPOID,DURUM,SKODU FROM TALEPFIS"_s),
             QStringList{u"T-1|2|1|YENİ|A"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,TMIKTAR,VMIKTAR FROM TALEPFISISL "
                                    "ORDER BY STOKID"_s),
             (QStringList{u"1|4|0"_s, u"2|3|0"_s}));
    QVERIFY(!f->BOnayla->isVisible());

    // Opened for edit and given up: "İŞLEMDE" all the same, and its buttons shown.
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    UserInput::type(f, u"{Alt+V}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT DURUM FROM TALEPFIS"_s), QStringList{u"İŞLEMDE"_s});
    QVERIFY(f->BOnayla->isVisible() && f->BCikisFisi->isVisible());

    co.reply({uR"({"box":"yes","expect":"Tüm Talepler Onaylanacak"})"_s,
              uR"({"box":"ok","expect":"Onaylama İşlemi Tamamlandı"})"_s});
    UserInput::type(f, u"{Alt+N}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,VMIKTAR FROM TALEPFISISL ORDER BY STOKID"_s),
             (QStringList{u"1|4"_s, u"2|3"_s}));

    // The issue slip shown filled; saved there, the request is given.
    bool reviewed = false;
    co.reply({uR"({"box":"yes","expect":"otomatik ÇIKIŞ fişiniz"})"_s,
              uR"({"window":"FDepoFis"})"_s,
              uR"({"box":"ok","expect":"Çıkış Fişi Tamamlandı; Stoktan Düşüldü"})"_s});
    FormRoad::whenShown("FDepoFis", [&](QWidget *w) {
        const FormRoad::DoneAtEnd done{w};
        auto *slip = qobject_cast<TFDepoFis *>(w);
        QVERIFY(slip && UserInput::showActive(slip));
        QCOMPARE(slip->CurrentPage(), 1);
        QCOMPARE(slip->tDBG->FieldByName(u"ISLEM"_s).AsString(), u"ÇIKIŞ"_s);
        QCOMPARE(slip->tDepoFisIsl->RecordCount(), 2);
        UserInput::type(slip, u"{Alt+K}"_s);
        reviewed = true;
    });
    UserInput::type(f, u"{Alt+U}"_s);
    UserInput::settle();
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(reviewed);
    const double total = 4 * 12.5 + 3 * 40.25;
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ISLEM,GDEPOID,CDEPOID,TADET,TTUTAR FROM DEPOFIS"_s),
             QStringList{u"ÇIKIŞ|2|1|2|"_s + QString::number(total)});
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT STOKID,FBIRIM,MIKTAR FROM DEPOFISISL ORDER BY STOKID"_s),
        (QStringList{u"1|Kg|4"_s, u"2|Lt|3"_s}));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT DURUM FROM TALEPFIS"_s), QStringList{u"VERİLDİ"_s});
    QVERIFY(!f->BOnayla->isVisible());
}

void tst_WarehouseKeys::requestRefusalsInTheirOwnWords_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("userBranch"); // the branch a new request takes
    QTest::addColumn<bool>("requesting");    // the requesting warehouse chosen first
    QTest::addColumn<bool>("scripted");      // the line given by a scripted reply
    QTest::addColumn<QString>("refusal");    // the box, word for word
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        QTest::newRow(qPrintable(e + u"a line before the requesting warehouse"_s))
            << k << u"A"_s << false << false << u"Talep Eden Depoyu Seçiniz"_s;
        QTest::newRow(qPrintable(e + u"a scripted line before the requesting warehouse"_s))
            << k << u"A"_s << false << true << u"Talep Eden Depoyu Seçiniz"_s;
        QTest::newRow(qPrintable(e + u"saved without a branch"_s))
            << k << QString() << true << false << u"Önce Şubeyi Seçiniz..."_s;
    }
}

// A request's rules refuse in their own words, not as a failed save: a line begun before the
// requesting warehouse is chosen, and a request saved without its branch. Nothing is written.
void tst_WarehouseKeys::requestRefusalsInTheirOwnWords()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, userBranch);
    QFETCH(bool, requesting);
    QFETCH(bool, scripted);
    QFETCH(QString, refusal);
    KeysCompany c(kind);
    TFSDM &sdm = c.sdm;
    sdm.UserBranchCode = userBranch;
    auto *f = FormRoad::openFromMenu<TFTalepFis>(sdm, "TFTalepFis", "FTalepFis");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ETarih));
    QStringList lines;
    if (scripted)
        lines << uR"({"window":"FTalepFis","set":{"RDBD":[{"STOKID":1,"TMIKTAR":4}]}})"_s;
    const QStringList shown = boxesShown(c.co, lines, [&] {
        if (scripted) {
            UserInput::settle();
            return;
        }
        UserInput::type(f, u"{Enter}T-1{Enter}"_s);
        for (int i = 0; i < 4 && UserInput::focused(f) != f->EGDepo; ++i)
            UserInput::type(f, u"{Enter}"_s);
        QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EGDepo));
        if (requesting)
            UserInput::type(f, u"MUT"_s);
        // On into the lines, where a line is begun (or the refusal puts the user back into
        // the requesting warehouse); a flour of 4 typed when it is.
        for (int i = 0;
             i < 6 && !f->RDBD->isAncestorOf(UserInput::focused(f)) &&
             UserInput::focused(f) != f->RDBD && (i == 0 || UserInput::focused(f) != f->EGDepo);
             ++i)
            UserInput::type(f, u"{Enter}"_s);
        if (requesting)
            UserInput::type(f, u"S1{Enter}{Enter}{Enter}4{Enter}{Alt+K}"_s);
        UserInput::settle();
    });
    QCOMPARE(shown, QStringList{refusal});
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM TALEPFIS"_s), QStringList{u"0"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM TALEPFISISL"_s), QStringList{u"0"_s});
}

QTEST_MAIN(tst_WarehouseKeys)
#include "tst_warehousekeys.moc"

void tst_WarehouseKeys::countTypedDownAColumnAndBooked()
{
    QFETCH(DbKind, kind);
    KeysCompany c(kind);
    TestCompany &co = c.co;
    TFSDM &sdm = c.sdm;
    // In the kitchen of branch A: 10 kg of flour and 4 litres of oil.
    const struct
    {
        qint64 stok;
        double book, counted, price;
    } cards[] = {{1, 10, 7, 12.5}, {2, 4, 6, 40.25}};
    sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,GSKODU) VALUES "
                "(901,?,'ÜRETİM',2,0,'A')"_s,
                {QDate::currentDate().addDays(-3)});
    for (const auto &card : cards)
        sdm.DB.exec(u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,BFIYAT) "
                    "VALUES (?,901,?,?,0)"_s,
                    {9000 + card.stok, card.stok, card.book});
    auto *f = FormRoad::openFromMenu<TFStokSayim>(sdm, "TFStokSayim", "FStokSayim");
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Stok Sayım"_s);
    co.reply({uR"({"box":"yes","expect":"Verdiğiniz Tarih Aralıkları İçin Sayım Yapılacak"})"_s,
              uR"({"box":"no","expect":"İşlem görmeyen stok kayıtları"})"_s});
    UserInput::type(f, u"{Alt+R}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tDBG->RecordCount(), 2);

    // Down the "Sayım" column by Enter: each count typed over the book quantity it starts with.
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Ctrl+Home}"_s);
    for (int i = 0; i < 7; ++i)
        UserInput::type(f, u"{Right}"_s);
    for (const auto &card : cards)
        UserInput::type(f, QString::number(card.counted) + u"{Enter}"_s);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,SAYIM FROM SSAYIM ORDER BY STOKID"_s),
             (QStringList{u"1|7"_s, u"2|6"_s}));

    // The kitchen chosen in the list of warehouses (by name: ANA DEPO, BAR, MUTFAK), booked.
    FormRoad::tabTo(f, f->DBDepo);
    UserInput::type(f, u"{Ctrl+Home}{Down}{Down}"_s);
    co.reply({uR"({"box":"yes","expect":"MUTFAK Deposuna Ait Sayım Farkları Stoğa İşlenecek"})"_s,
              uR"({"box":"ok","expect":"MUTFAK Deposuna Ait Sayımlar Düzeltildi."})"_s});
    UserInput::type(f, u"{Alt+P}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QStringList slips;
    for (const auto &card : cards) {
        const double diff = card.counted - card.book;
        slips << u"%1|%2|%3|%4"_s
                     .arg(diff < 0 ? u"STOK SAYIM EKSIKLERI"_s : u"STOK SAYIM FAZLALIGI"_s)
                     .arg(card.stok)
                     .arg(std::abs(diff))
                     .arg(std::abs(diff) * card.price);
    }
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT H.ACIKLAMA,L.STOKID,L.MIKTAR,H.TTUTAR FROM DEPOFIS H "
                                    "INNER JOIN DEPOFISISL L ON L.DEPOFISID=H.DEPOFISID WHERE "
                                    "H.ISLEM='SAYIM' ORDER BY L.STOKID"_s),
             slips);

    // Booked again: refused, and the slips shown in the slip window, closed by its key.
    co.reply(
        {uR"({"box":"ok","expect":"MUTFAK Deposuna Ait Sayım Fark Fişleri Önceden Hazırlanmış"})"_s,
         uR"({"window":"FDepoFis"})"_s});
    int shown = -1;
    FormRoad::whenShown("FDepoFis", [&](QWidget *w) {
        const FormRoad::DoneAtEnd done{w};
        auto *slipsWindow = qobject_cast<TFDepoFis *>(w);
        QVERIFY(slipsWindow && UserInput::showActive(slipsWindow));
        shown = slipsWindow->tDBG->RecordCount();
        UserInput::type(slipsWindow, u"{Alt+K}"_s);
    });
    UserInput::type(f, u"{Alt+P}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(shown, 2);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM DEPOFIS WHERE ISLEM='SAYIM'"_s),
             QStringList{u"2"_s});
}
