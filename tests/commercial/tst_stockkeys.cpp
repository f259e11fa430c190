// Keyboard and mouse roads through the stock windows, opened by their menu items' routine and
// typed into with real input events on both engines: a group and a card with its code drawn
// from the group, its barcode typed on its barcode page (F3), its recipe (F2) and warehouse
// levels with the texts they refuse (kept in the cell to be mended), the movement page within
// a branch, the label captions named by a click, the card's labels printed in its label
// design, the barcode list's filter row and bulk action, and the movement list that refuses
// every change.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>

#include "AllSubsystems.h"
#include "TFDM.h"
#include "forms/TFStdDev.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "stock/TFSBARKOD.h"
#include "stock/TFSStok.h"
#include "stock/TFSTOKISL.h"
#include "stock/TFStokgrup.h"
#include "textreport/TPrnComboBox.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Clicks an item of a form's own menu bar.
void clickMenuItem(QMenuBar *bar, QAction *item)
{
    QVERIFY(bar->actions().contains(item));
    UserInput::click(bar, bar->actionGeometry(item).center());
}

QString cell(const GridView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

} // namespace

class tst_StockKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cardPagesByKeyboard_data() { TestDb::addEngineRows(); }
    void cardPagesByKeyboard();
    void movementPageWithinABranch_data() { TestDb::addEngineRows(); }
    void movementPageWithinABranch();
    void labelCaptionsNamedByClick();
    void labelsPrintedInTheCardsDesign_data() { TestDb::addEngineRows(); }
    void labelsPrintedInTheCardsDesign();
    void barcodeListByKeyboard_data() { TestDb::addEngineRows(); }
    void barcodeListByKeyboard();
    void movementListRefusesChanges_data() { TestDb::addEngineRows(); }
    void movementListRefusesChanges();
    void definitionRowsByKeys_data();
    void definitionRowsByKeys();
};

void tst_StockKeys::initTestCase()
{
    registerCompanyForms();
}

void tst_StockKeys::cardPagesByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM) VALUES (50,'20001','ŞEKER','20',"
            "'Kg'),(51,'20002','TUZ','20','Kg')"_s);
    db.exec(u"INSERT INTO RECETE (URUNID,STOKID,ORAN) VALUES (51,50,1)"_s); // TUZ is a product
    db.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO'),(2,'BAR')"_s);

    // The group, typed and saved from the keyboard; Esc on the list closes its window.
    auto *g = FormRoad::openFromMenu<TFStokgrup>(sdm, "TFStokgrup", "FStokgrup");
    QVERIFY(g);
    UserInput::type(g, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(g), static_cast<QWidget *>(g->EKodu));
    UserInput::type(g, u"15{Enter}İÇECEKLER{Enter}{Alt+K}"_s);
    QCOMPARE(FormRoad::rows(db, u"SELECT KODU,ADI FROM STOKGRUP"_s),
             QStringList{u"15|İÇECEKLER"_s});
    QVERIFY(FormRoad::closedBy(g, u"{Esc}"_s));

    // The card: its name, then the group picked from the list gives it the code.
    auto *f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EKodu));
    UserInput::type(f, u"{Enter}{Enter}ÇAY{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EGrup));
    UserInput::type(f, u"{Down}"_s);
    QTRY_VERIFY(f->EGrup->view()->isVisible());
    UserInput::key(f->EGrup->view(), Qt::Key_Down);
    UserInput::key(f->EGrup->view(), Qt::Key_Return);
    UserInput::settle();
    QCOMPARE(f->EKodu->text(), u"15001"_s);
    QCOMPARE(f->EBarkod->text(), u"15001"_s);

    // F3: the card being entered is saved and stays in edit; its barcode page shows, and a
    // barcode is typed on a new line.
    UserInput::type(f, u"{F3}"_s);
    QCOMPARE(FormRoad::rows(db, u"SELECT KODU,ADI,GRUP FROM STOK WHERE GRUP='15'"_s),
             QStringList{u"15001|ÇAY|15"_s});
    const QString id = db.scalar(u"SELECT STOKID FROM STOK WHERE KODU='15001'"_s).toString();
    QVERIFY(f->tDBG->IsEditing());
    QCOMPARE(f->PC->currentWidget(), f->TSBarkod);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBBarkod));
    UserInput::type(f, u"{Enter}Koli barkodu{Enter}8690001{Enter}"_s);
    // The line is saved whole when it is left: here with the page.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM BARKOD"_s).toInt(), 0);
    UserInput::type(f, u"{Alt+K}"_s);
    QCOMPARE(FormRoad::rows(db, u"SELECT STOKID,ACIKLAMA,BARKOD FROM BARKOD"_s),
             QStringList{id + u"|Koli barkodu|8690001"_s});
    // Its id from the counter "BARKOD", drawn once.
    QCOMPARE(db.scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='BARKOD'"_s).toInt(),
             db.scalar(u"SELECT BARKODID FROM BARKOD"_s).toInt() + 1);
    // Alt+K on the page is its "Kapat": back to the card still being edited; saved from there.
    QCOMPARE(f->CurrentPage(), 1);
    QVERIFY(f->tDBG->IsEditing());
    QVERIFY(!f->tBarkod->Active());
    UserInput::type(f, u"{Alt+K}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    QVERIFY(!f->tDBG->IsEditing());

    // F2 on the list: the recipe of the current card. A card that is a product itself, an
    // unknown code and the card itself are refused, the line kept and the typed text left in
    // the cell's editor to be mended; a component is taken.
    QVERIFY(f->tDBG->Locate(u"STOKID"_s, id.toLongLong()));
    UserInput::type(f, u"{F2}"_s);
    QCOMPARE(f->PC->currentWidget(), f->TSRecete);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBRecete));
    UserInput::type(f, u"{Enter}"_s); // the first line of the empty grid
    for (const char *refused : {"20002", "YOK", "15001"}) {
        co.reply({uR"({"box":"ok","expect":"Reçeteye bu kodla bir stok eklenemez: %1"})"_s.arg(
            QLatin1String(refused))});
        UserInput::type(f, QLatin1String(refused) + u"{Enter}"_s);
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(QLatin1String(refused) + u": "_s + why));
        QCOMPARE(f->DBRecete->currentIndex(), f->DBRecete->model()->index(0, 0));
        auto *editor = qobject_cast<QLineEdit *>(UserInput::focused(f));
        QVERIFY2(editor && f->DBRecete->viewport()->isAncestorOf(editor), refused);
        QCOMPARE(editor->text(), QLatin1String(refused));
        QCOMPARE(editor->selectedText(), QLatin1String(refused));
    }
    QCOMPARE(f->DBRecete->model()->rowCount(), 1);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM RECETE WHERE URUNID="_s + id).toInt(), 0);
    UserInput::type(f, u"20001{Enter}2,5{Enter}0,1{Enter}"_s);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM RECETE WHERE URUNID="_s + id).toInt(), 0);
    // Enter past the name begins the next line: the line left is saved.
    UserInput::type(f, u"{Enter}"_s);
    QCOMPARE(FormRoad::rows(db, u"SELECT STOKID,ORAN,FIRE FROM RECETE WHERE URUNID="_s + id),
             QStringList{u"50|2.5|0.1"_s});
    QCOMPARE(cell(f->DBRecete, 0, 3), u"ŞEKER"_s);
    QCOMPARE(f->DBRecete->currentIndex(), f->DBRecete->model()->index(1, 0));
    // Esc drops the untouched line and closes the page; the card was not being edited, so
    // the list shows.
    UserInput::type(f, u"{Esc}"_s);
    QCOMPARE(f->PC->currentWidget(), f->TSG);
    QVERIFY(f->isVisible());
    QVERIFY(!f->tRecete->Active());

    // The warehouse levels from the menu item (it has no key): what is missing is shown.
    clickMenuItem(f->StdMenu, f->MSDepolar);
    QCOMPARE(f->PC->currentWidget(), f->TSSDepo);
    co.reply({uR"({"box":"ok","expect":"Depo kaydı bulunamadı"})"_s});
    UserInput::type(f, u"{Enter}DEPO YOK{Enter}"_s);
    QCOMPARE(f->DBSDepo->currentIndex(), f->DBSDepo->model()->index(0, 0));
    // The refused name stands in the cell: mended by Backspace and typing.
    UserInput::type(f, u"{End}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}"
                       "{Backspace}{Backspace}BAR{Enter}5{Enter}12{Enter}"_s);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM SDEPO"_s).toInt(), 0);
    // "Kapat" pressed from the keyboard saves the line being typed.
    FormRoad::pressByTab(f, f->BtnSDepoKapat);
    QCOMPARE(f->PC->currentWidget(), f->TSG);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db, u"SELECT STOKID,DEPOID,ASGARI,OPTIMAL FROM SDEPO"_s),
             QStringList{id + u"|2|5|12"_s});
    // The quantities to order: nothing is left yet.
    // Shown again: the quantities to order, nothing being left yet.
    clickMenuItem(f->StdMenu, f->MSDepolar);
    QCOMPARE(cell(f->DBSDepo, 0, 0), u"BAR"_s);
    QCOMPARE(cell(f->DBSDepo, 0, 4), WorkstationLocale::floatText(5));
    QCOMPARE(cell(f->DBSDepo, 0, 5), WorkstationLocale::floatText(12));
    QVERIFY(FormRoad::closedBy(f, u"{Esc}{Esc}"_s));
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// Card 1 moved in warehouses 1 and 2 of branch A and warehouse 2 of branch B.
void tst_StockKeys::movementPageWithinABranch()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    for (
        const QString &sql :
        {u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','MERKEZ'),(2,'B','SAHİL')"_s,
         u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO'),(2,'BAR')"_s,
         u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15')"_s,
         u"INSERT INTO FATURA (FATID,TARIH,TURADI,TUR,DEPOID,FIPTAL,SKODU) VALUES (1,"
         "'2026-01-01','ALIŞ',1,1,0,'A'),(2,'2026-01-02','ALIŞ',1,2,0,'A'),(3,'2026-01-03',"
         "'SATIŞ',-1,2,0,'B')"_s,
         u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT) VALUES (1,1,5,10),(2,1,3,10),(3,1,2,"
         "15)"_s})
        db.exec(sql);
    const auto tabs = [](const TFSStok *f) {
        QStringList names;
        for (int i = 0; i < f->TabDepo->count(); ++i)
            names << f->TabDepo->tabText(i);
        return names;
    };

    auto *f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+D}"_s);
    QCOMPARE(f->CurrentPage(), 2);
    QVERIFY(f->DBLSube->isEnabled());
    QCOMPARE(tabs(f), (QStringList{u"ANA DEPO"_s, u"BAR"_s}));
    QCOMPARE(f->DBD->model()->rowCount(), 3);
    QCOMPARE(f->LKalanAdet->text(), WorkstationLocale::floatText(6));

    // Branch B picked from the keyboard: its warehouse and its movement only.
    UserInput::click(f->DBLSube);
    QTRY_VERIFY(f->DBLSube->view()->isVisible());
    UserInput::key(f->DBLSube->view(), Qt::Key_Down);
    UserInput::key(f->DBLSube->view(), Qt::Key_Down);
    UserInput::key(f->DBLSube->view(), Qt::Key_Return);
    UserInput::settle();
    QCOMPARE(f->PickedBranch(), u"B"_s);
    QCOMPARE(tabs(f), QStringList{u"BAR"_s});
    QCOMPARE(f->DBD->model()->rowCount(), 1);
    QCOMPARE(f->LCikanAdet->text(), WorkstationLocale::floatText(2));
    // Delete empties the picker: every branch again; a tab keeps to its warehouse.
    UserInput::type(f, u"{Del}"_s);
    QCOMPARE(f->PickedBranch(), QString());
    QCOMPARE(f->DBD->model()->rowCount(), 3);
    UserInput::click(f->TabDepo, f->TabDepo->tabRect(1).center());
    QCOMPARE(f->DBD->model()->rowCount(), 2);
    QCOMPARE(f->LKalanAdet->text(), WorkstationLocale::floatText(1));
    // The first tab, current since the tabs were filled, picked by a click.
    UserInput::click(f->TabDepo, f->TabDepo->tabRect(0).center());
    QCOMPARE(f->DBD->model()->rowCount(), 1);
    UserInput::type(f, u"{Esc}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    QVERIFY(FormRoad::closedBy(f, u"{Esc}"_s));

    // A user of branch A sees that branch only, and may not pick another.
    sdm.UserBranchCode = u"A"_s;
    sdm.UserBranchName = u"MERKEZ"_s;
    f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+D}"_s);
    QVERIFY(!f->DBLSube->isEnabled());
    QCOMPARE(f->DBLSube->currentText(), u"MERKEZ"_s);
    QCOMPARE(tabs(f), (QStringList{u"ANA DEPO"_s, u"BAR"_s}));
    QCOMPARE(f->DBD->model()->rowCount(), 2);
    f->close();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// A click on a label field's caption asks its new name, which every later showing reads; the
// barcode's caption too.
void tst_StockKeys::labelCaptionsNamedByClick()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15')"_s);
    auto *f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->LEk[2]->objectName(), u"Label31"_s);
    QCOMPARE(f->LEk[2]->text(), u"Ek Alan 3"_s);
    co.reply({uR"({"input":"Renk"})"_s, uR"({"input":"EAN-13"})"_s, uR"({"input":null})"_s});
    UserInput::click(f->LEk[2]);
    UserInput::click(f->Label60);
    UserInput::click(f->LEk[0]); // cancelled: unchanged
    QCOMPARE(f->LEk[2]->text(), u"Renk"_s);
    QCOMPARE(f->LEk[0]->text(), u"Ek Alan 1"_s);
    QCOMPARE(sdm.GetSetting(TFSStok::kLabelSection, u"Label31"_s, QString()), u"Renk"_s);
    QVERIFY(FormRoad::closedBy(f, u"{Alt+V}{Esc}"_s));
    f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    QCOMPARE(f->LEk[2]->text(), u"Renk"_s);
    QCOMPARE(f->Label60->text(), u"EAN-13"_s);
    f->close();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// The card's labels: a card without a label type is asked one, a card with one prints in its
// own design, on the barcode printer, over the card and its barcodes; the list output kind
// stays the user's. The print action's data are the card's own barcodes, also after the
// list moved.
void tst_StockKeys::labelsPrintedInTheCardsDesign()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15'),(2,'15002',"
            "'KAHVE','15')"_s);
    db.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD,BIRIM) VALUES (1,1,'1500101','Adet'),"
            "(2,1,'1500102','Koli'),(3,2,'1500201','Adet')"_s);
    QDir().mkpath(co.path(u"TSR"_s));
    {
        QFile t(co.path(u"TSR/BEtiket3.RPF"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("[KODU ] [ADI  ]\r\n{[BARKOD] [BIRIM]}\r\n");
    }
    const QString printed = co.path(u"labels.prn"_s);
    sdm.WriteConfigValue(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"FILE:"_s + printed);
    TPrnComboBox::setPrinterSource([printed] { return QStringList{u"FILE:"_s + printed}; },
                                   [] { return QString(); });
    sdm.ListOutputKind = 2;

    auto *f = FormRoad::openFromMenu<TFSStok>(sdm, "TFSStok", "FSStok");
    QVERIFY(f);
    QVERIFY(f->tDBG->Locate(u"STOKID"_s, 1));
    co.reply({uR"x({"input":"3","expect":"Tip Nosunu Giriniz(1..9)"})x"_s,
              uR"({"input":"2","expect":"Adet Giriniz"})"_s});
    clickMenuItem(f->StdMenu, f->MBarkodBas);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QFile out(printed);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QString label = QString::fromLatin1(out.readAll()).simplified();
    out.close();
    for (const char *text : {"15001", "1500101 Adet", "1500102 Koli"})
        QVERIFY2(label.contains(QLatin1String(text)), qPrintable(label));
    QVERIFY2(!label.contains(u"1500201"_s), qPrintable(label));
    QCOMPARE(sdm.ListOutputKind, 2);

    // The type given on the record page by the keyboard: no question, its own design (not
    // written here, so the engine tells it is missing).
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    FormRoad::tabTo(f, f->EEtiketTipi);
    UserInput::type(f, u"{End}{Backspace}5{Alt+K}"_s);
    QCOMPARE(db.scalar(u"SELECT ETIKETTIPI FROM STOK WHERE STOKID=1"_s).toInt(), 5);
    co.reply({uR"({"input":"1","expect":"Adet Giriniz"})"_s,
              uR"({"box":"ok","expect":"BEtiket5.RPF"})"_s});
    clickMenuItem(f->StdMenu, f->MBarkodBas);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    // The print action's data follow the list: the second card's barcode.
    QVERIFY(f->tDBG->Locate(u"STOKID"_s, 2));
    const QList<TDDSet *> data = f->ReportDataSets();
    QCOMPARE(data.size(), 3);
    QCOMPARE(data.at(0), f->tDBG);
    QVERIFY(data.at(1)->Active());
    QCOMPARE(data.at(1)->RecordCount(), 1);
    QCOMPARE(data.at(1)->FieldByName(u"BARKOD"_s).AsString(), u"1500201"_s);
    QVERIFY(FormRoad::closedBy(f, u"{Esc}"_s));
}

void tst_StockKeys::barcodeListByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15'),(2,'15002',"
            "'KAHVE','15'),(3,'15003','SU','15')"_s);
    db.exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (1,1,'8690001'),(2,2,"
            "'4000002')"_s);
    auto *f = FormRoad::openFromMenu<TFSBARKOD>(sdm, "TFSBARKOD", "FSBARKOD");
    QVERIFY(f);
    QCOMPARE(f->DBG->model()->rowCount(), 2);
    // Typed into the filter row: the barcodes beginning so.
    QLineEdit *filter = f->DBG->filterEditor(f->DBG->columnOfField(u"BARKOD"_s));
    QVERIFY(filter);
    UserInput::click(filter);
    UserInput::type(f, u"869{Enter}"_s);
    QCOMPARE(f->DBG->model()->rowCount(), 1);
    QCOMPARE(cell(f->DBG, 0, f->DBG->columnOfField(u"SADI"_s)), u"ÇAY"_s);
    QCOMPARE(filter->text(), u"869"_s);
    UserInput::click(filter);
    UserInput::type(f, u"{End}{Backspace}{Backspace}{Backspace}{Enter}"_s);
    QCOMPARE(filter->text(), QString());
    QCOMPARE(f->DBG->model()->rowCount(), 2);

    // "Stokları Ekle": No adds nothing; Yes one row for the card without a barcode.
    co.reply({uR"({"box":"no","expect":"Olmayan Stoklar Eklenecektir"})"_s});
    clickMenuItem(f->StdMenu, f->StoklarEkle);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM BARKOD"_s).toInt(), 2);
    co.reply({uR"({"box":"yes","expect":"Olmayan Stoklar Eklenecektir"})"_s});
    clickMenuItem(f->StdMenu, f->StoklarEkle);
    QCOMPARE(FormRoad::rows(db, u"SELECT STOKID FROM BARKOD WHERE BARKOD IS NULL"_s),
             QStringList{u"3"_s});
    QCOMPARE(f->DBG->model()->rowCount(), 3);

    // A barcode changed on its record page by the keyboard.
    QVERIFY(f->tDBG->Locate(u"BARKODID"_s, 2));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EAciklama));
    UserInput::type(f, u"Kavanoz{Enter}{Alt+K}"_s);
    QCOMPARE(FormRoad::rows(db, u"SELECT ACIKLAMA FROM BARKOD WHERE BARKODID=2"_s),
             QStringList{u"Kavanoz"_s});
    QVERIFY(FormRoad::closedBy(f, u"{Esc}"_s));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_StockKeys::movementListRefusesChanges()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    db.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP) VALUES (1,'15001','ÇAY','15'),(2,'20001',"
            "'ŞEKER','20')"_s);
    db.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,DEPOID,FIPTAL) VALUES (1,'A1',"
            "'2026-01-01','ALIŞ',1,1,0)"_s);
    db.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT) VALUES (1,1,5,10),(1,2,3,4)"_s);
    auto *f = FormRoad::openFromMenu<TFSTOKISL>(sdm, "TFSTOKISL", "FSTOKISL");
    QVERIFY(f);
    QCOMPARE(f->DBG->model()->rowCount(), 2);
    QLineEdit *filter = f->DBG->filterEditor(f->DBG->columnOfField(u"KODU"_s));
    QVERIFY(filter);
    UserInput::click(filter);
    UserInput::type(f, u"20{Enter}"_s);
    QCOMPARE(f->DBG->model()->rowCount(), 1);
    QCOMPARE(cell(f->DBG, 0, f->DBG->columnOfField(u"ADI"_s)), u"ŞEKER"_s);
    // Its price and amount with their two decimals, in Turkish.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QCOMPARE(cell(f->DBG, 0, f->DBG->columnOfField(u"NFIYAT"_s)), turkish.toString(4.0, 'f', 2));
    QCOMPARE(cell(f->DBG, 0, f->DBG->columnOfField(u"TOPLAM"_s)),
             turkish.toString(3 * 4.0, 'f', 2));

    // Add, change, delete, copy: each refused, from the keys and from the grid.
    FormRoad::toRow(f, f->DBG, 0);
    for (const char *keys : {"{Alt+E}", "{Alt+Y}", "{Alt+S}", "{Alt+O}"}) {
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(TFSTOKISL::kReadOnly)});
        UserInput::type(f, QLatin1String(keys));
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(QLatin1String(keys) + u": "_s + why));
        QCOMPARE(f->CurrentPage(), 0);
    }
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(TFSTOKISL::kReadOnly)});
    UserInput::doubleClickCell(f->DBG, f->DBG->model()->index(0, f->DBG->columnOfField(u"ADI"_s)));
    QCOMPARE(db.scalar(u"SELECT SUM(ADET) FROM FATISL"_s).toDouble(), 8.0);
    QVERIFY(FormRoad::closedBy(f, u"{Esc}"_s));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_StockKeys::definitionRowsByKeys_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("table");  // of the definitions list
    QTest::addColumn<QString>("typed");  // from the list as it opens
    QTest::addColumn<QString>("stored"); // SELECT of the rows
    QTest::addColumn<QStringList>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        const QString depo = u"SELECT DEPOADI FROM DEPO ORDER BY DEPOADI"_s;
        const QString grup = u"SELECT GRUPADI FROM FATGRUP ORDER BY GRUPADI"_s;
        // clang-format off
        QTest::newRow(qPrintable(e + "Alt+E, then Enter past the last column"))
            << k << u"FATGRUP"_s << u"{Alt+E}PERAKENDE{Enter}TOPTAN{Enter}{Esc}"_s << grup << QStringList{u"PERAKENDE"_s, u"TOPTAN"_s};
        QTest::newRow(qPrintable(e + "Enter on the last row of the empty list"))
            << k << u"FATGRUP"_s << u"{Enter}İHRACAT{Enter}{Esc}"_s << grup << QStringList{u"İHRACAT"_s};
        QTest::newRow(qPrintable(e + "a row ended by Alt+E, the next left by Esc"))
            << k << u"FATGRUP"_s << u"{Alt+E}A{Alt+E}B{Esc}{Esc}"_s << grup << QStringList{u"A"_s};
        QTest::newRow(qPrintable(e + "a warehouse by its name, Alt+K"))
            << k << u"DEPO"_s << u"{Alt+E}BAR{Alt+K}"_s << depo << QStringList{u"BAR"_s};
        QTest::newRow(qPrintable(e + "a row begun and left empty"))
            << k << u"DEPO"_s << u"{Alt+E}{Esc}{Esc}"_s << depo << QStringList{};
        QTest::newRow(qPrintable(e + "Ins on the empty list, Ins after a typed row"))
            << k << u"FATGRUP"_s << u"{Ins}PERAKENDE{Ins}TOPTAN{Enter}{Esc}"_s << grup << QStringList{u"PERAKENDE"_s, u"TOPTAN"_s};
        QTest::newRow(qPrintable(e + "Down on the empty list and on the last row"))
            << k << u"FATGRUP"_s << u"{Down}İHRACAT{Down}YURTİÇİ{Down}{Esc}"_s << grup << QStringList{u"YURTİÇİ"_s, u"İHRACAT"_s};
        QTest::newRow(qPrintable(e + "Down on an untouched row, then Up off it"))
            << k << u"FATGRUP"_s << u"{Down}A{Down}{Down}{Up}{Esc}"_s << grup << QStringList{u"A"_s};
        QTest::newRow(qPrintable(e + "a warehouse by Ins, Alt+K"))
            << k << u"DEPO"_s << u"{Ins}BAR{Alt+K}"_s << depo << QStringList{u"BAR"_s};
        // clang-format on
    }
}

// The definitions lists of the menus ("Depo Tanımları", "Fatura Grubu"), as the menu opens
// them: the keys add a row, a row is stored once typed, and a row begun but left empty is not
// stored.
void tst_StockKeys::definitionRowsByKeys()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    bool walked = false;
    const QByteArray window = "F" + table.toLatin1(); // the name is kept while the road waits
    FormRoad::whenShown(window.constData(), [&](QWidget *w) {
        auto *f = qobject_cast<TFStdDev *>(w);
        QVERIFY(f);
        const FormRoad::DoneAtEnd done{f};
        QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBG));
        // The empty list shows that it has the focus: framed all round.
        QVERIFY(f->DBG->isShowingFocusFrame());
        const QImage shown = f->DBG->viewport()->grab().toImage();
        QCOMPARE(QColor(shown.pixel(0, shown.height() - 4)),
                 f->DBG->palette().color(QPalette::Active, QPalette::Highlight));
        UserInput::type(f, typed);
        walked = true;
    });
    co.reply({uR"({"window":"F%1"})"_s.arg(table)}); // shown, and typed into
    sdm.ShowGenericGrid(table);                      // what the menu item runs
    UserInput::settle();
    QVERIFY(walked);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, stored), rows);
}

QTEST_MAIN(tst_StockKeys)
#include "tst_stockkeys.moc"
