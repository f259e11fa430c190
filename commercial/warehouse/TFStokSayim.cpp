/*
 * Shows the stock count sheet of the user's branch, takes the counted quantities in the list
 * itself and books the differences per warehouse. StockCountSheet does the database work of
 * building, renewing and booking, while this window asks the questions and works out book stock,
 * difference and amounts for each row shown. Renewing, booking and looking up slips all take their
 * date from countDate, so they agree on which count they mean. A count still being typed is posted
 * before renewing or booking.
 */
#include "TFStokSayim.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "StockCountSheet.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "forms/StdFormRules.h"
#include "grid/GridView.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by both correction buttons, so a user without a branch gets the same refusal from either.
const QString kNoBranchToCorrect =
    u"Kullanıcıya ait şube yok. Fark fişi kesip sayım düzeltme yapamazsınız!"_s;

} // namespace

TFStokSayim::TFStokSayim() : TFStdDev(nullptr, u"FStokSayim"_s)
{
    setWindowTitle(u"Stok Sayım"_s);
    tDBG->eTableName = u"VWOMK_SAYIM"_s;
    // Sorting by branch and then warehouse keeps the lines of one warehouse together, with names
    // in order inside it.
    tDBG->eOrder = u"SKODU,DEPOID,ADI"_s;
    // The sheet's rows come from "Saydır"; the list only takes the counted quantities.
    tDBG->eAllowedUpdateKinds = ukModify | ukDelete;
    for (const char *name : {"KADET", "KTUTAR", "FADET", "FTUTAR"})
        tDBG->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated)
            .DisplayFormat = u"#,##0.00"_s;
    // Book stock is what came in less what went out, and the difference is the count less the book
    // stock. With GADET 120, CADET 45, SAYIM 70 and ORTFIYAT 2.50, KADET is 75 and KTUTAR 187.50,
    // while FADET is -5 and FTUTAR -12.50. A negative difference therefore means that less was
    // counted than the books hold.
    tDBG->OnCalcFields = [](TDDSet &d) {
        const double price = d.FieldByName(u"ORTFIYAT"_s).AsFloat();
        const double book =
            d.FieldByName(u"GADET"_s).AsFloat() - d.FieldByName(u"CADET"_s).AsFloat();
        const double difference = d.FieldByName(u"SAYIM"_s).AsFloat() - book;
        d.FieldByName(u"KADET"_s).SetValue(book);
        d.FieldByName(u"KTUTAR"_s).SetValue(book * price);
        d.FieldByName(u"FADET"_s).SetValue(difference);
        d.FieldByName(u"FTUTAR"_s).SetValue(difference * price);
    };
    // ORTFIYAT is not among the fields added above, so its format is set once the dataset is open,
    // and skipped if the field is not found.
    tDBG->AfterOpen = [](TDDSet &d) {
        if (TField *f = d.FindField(u"ORTFIYAT"_s))
            f->DisplayFormat = u"#,##0.00"_s;
    };
    SetListDataSet(tDBG);
    // The counted quantities are typed into the list itself: its grid writes a cell at once.
    QAbstractItemModel *readOnly = DBG->model();
    DBG->setModel(new TDDSetEditModel(tDBG, DBG));
    // The replaced model is deleted only when the grid is its parent; one with another parent is
    // left to its owner. This has to follow setModel, so that the grid no longer uses the model
    // being deleted.
    if (readOnly && readOnly->parent() == DBG)
        delete readOnly;
    DBG->setEnterGoesDown(true);
    // Only the counted quantity is typed; the calculated and read columns are shown.
    setListColumns(this, {{"DEPOADI", "DepoAdı"},
                          {"KODU", "Stok Kodu"},
                          {"ADI", "Stok Adı"},
                          {"BIRIM", "Birimi"},
                          {"GADET", "Giren"},
                          {"CADET", "Çıkan"},
                          {"ORTFIYAT", "OrtFiyat"},
                          {"SAYIM", "Sayım", true},
                          {"KADET", "Kalan"},
                          {"KTUTAR", "K.Tutar"},
                          {"FADET", "Fark"},
                          {"FTUTAR", "F.Tutar"},
                          {"SGRUPADI", "Stok Grubu"}});

    auto *bar = new QWidget(TSG);
    bar->setObjectName(u"PSayim"_s);
    auto *g = new QGridLayout(bar);
    // Two rows beside the list, which keeps the room of its lines.
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    EBas = namedDateEdit(bar, "EBas");
    // The start date is shown but cannot be changed; showEvent sets it.
    EBas->setEnabled(false);
    EBitis = namedDateEdit(bar, "EBitis");
    g->addWidget(new QLabel(u"Baş."_s, bar), 0, 0);
    g->addWidget(EBas, 0, 1);
    auto *end = new QLabel(u"&Bitiş"_s, bar);
    end->setBuddy(EBitis);
    g->addWidget(end, 1, 0);
    g->addWidget(EBitis, 1, 1);
    BSaydir = namedButton(bar, "BSaydir", u"Saydı&r"_s);
    BYenile = namedButton(bar, "BYenile", u"S&ayım Yenile"_s);
    BDepoDuzelt = namedButton(bar, "BDepoDuzelt", u"Sadece Seçili De&po İçin Fiş Kes ve Düzelt"_s);
    BTumDuzelt = namedButton(bar, "BTumDuzelt", u"&Tüm Depolar İçin Fark Fişini Kes ve Düzelt"_s);
    g->addWidget(BSaydir, 0, 2);
    g->addWidget(BYenile, 1, 2);
    g->addWidget(BDepoDuzelt, 0, 3);
    g->addWidget(BTumDuzelt, 1, 3);
    tDepo = new TDDSet(this, u"tDepo"_s);
    tDepo->eTableName = u"DEPO"_s;
    tDepo->eOrder = u"DEPOADI"_s;
    // An empty set of update kinds: the warehouses are only read here.
    tDepo->eAllowedUpdateKinds = {};
    // The columns are hidden rather than left out, because DEPOID is still needed from the chosen
    // row for booking and for finding slips.
    tDepo->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.Fields(i).FieldName == "DEPOADI"_L1;
        d.FieldByName(u"DEPOADI"_s).DisplayLabel = u"Depo"_s;
    };
    DBDepo = new GridView(bar);
    DBDepo->setObjectName(u"DBDepo"_s);
    DBDepo->setFilterRowVisible(false);
    DBDepo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBDepo->setMaximumHeight(60);
    StdFormRules::BindGrid(DBDepo, tDepo, false);
    g->addWidget(DBDepo, 0, 4, 2, 1);
    g->setColumnStretch(4, 1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, bar);

    connectGuarded(BSaydir, &QPushButton::clicked, this, &TFStokSayim::BSaydirClick);
    connectGuarded(BYenile, &QPushButton::clicked, this, &TFStokSayim::BYenileClick);
    connectGuarded(BDepoDuzelt, &QPushButton::clicked, this, &TFStokSayim::BDepoDuzeltClick);
    connectGuarded(BTumDuzelt, &QPushButton::clicked, this, &TFStokSayim::BTumDuzeltClick);
    connectGuarded(DBDepo, &GridView::doubleClicked, this, &TFStokSayim::ShowCountSlips);

    QMenu *reports = StdMenu->addMenu(u"Sayım Raporları"_s);
    reports->setObjectName(u"MSayimRaporlari"_s);
    // Each menu entry keeps its own copy of the report file name, because the list looped over is
    // gone by the time the entry is clicked.
    for (const auto &[name, caption, file] :
         {std::tuple{"MMaliyet", u"Dönemsel Maliyet Analizi"_s, u"5037.RPR"_s},
          std::tuple{"MFark", u"Dönemsel Fark Raporu"_s, u"5038.RPR"_s},
          std::tuple{"MEnvanter", u"Dönem Sonu Envanter Raporu"_s, u"5039.RPR"_s}})
        addMenuItem(this, reports, name, caption, [file = file] { FSDM->RunQueryReport(file); });
    QAction *card = addMenuItem(this, nullptr, "MStokKarti", u"Stok Kartı İşlemleri - F3"_s,
                                [this] { ShowStockCard(); });
    card->setShortcut(QKeySequence(Qt::Key_F3));
    card->setShortcutContext(Qt::WindowShortcut);
    // A QAction's shortcut works only through a widget that holds the action, so it is added to
    // the window for F3 to work anywhere in it.
    addAction(card);
    FormCreate();
}

void TFStokSayim::reopenList()
{
    // The list's text is the same as before: only closed is it read again.
    tDBG->Close();
    RequeryList();
}

QString TFStokSayim::branch() const
{
    return FSDM->UserBranchCode;
}

// Gate for the actions that change the sheet or the stock: they all work on branch(), so without
// one the caller's own text is shown and false stops the action.
bool TFStokSayim::hasBranch(const QString &refusal) const
{
    if (!branch().isEmpty())
        return true;
    FSDM->ShowError(refusal);
    return false;
}

QDate TFStokSayim::countDate()
{
    // The count date of the sheet (all its rows carry the one of their "Saydır").
    if (tDBG->Active() && !tDBG->IsEmpty())
        return tDBG->FieldByName(u"TARIH"_s).AsDate();
    // Without rows there is no sheet to take the date from, so the end date box decides.
    return EBitis->date();
}

void TFStokSayim::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Set on each showing made by the program, so dates typed earlier do not outlast hiding
        // the window.
        EBas->setDate(QDate(2000, 1, 1));
        EBitis->setDate(QDate::currentDate());
        // BaseFilter is empty only until it has been set, so the branch condition is put in once
        // and a later showing does not overwrite it. A user without a branch gets no such filter.
        if (!branch().isEmpty() && BaseFilter.isEmpty()) {
            tDBG->eFilter = u"SKODU="_s + TFSDM::SqlQuote(branch());
            BaseFilter = tDBG->eFilter;
        }
        FSDM->RunShowingErrors([this] { tDepo->Open(); });
    }
    TFStdDev::showEvent(event);
}

// Each refusal returns before anything is written: no branch, no section password, no to the
// general question, or no to the second question, which is asked only when the sheet already has
// rows. The question on idle stock is different, since answering no still builds the sheet and
// only passes false to Build.
void TFStokSayim::BSaydirClick()
{
    if (!hasBranch(u"Kullanıcıya ait şube yok. Sayım yapamazsınız!"_s))
        return;
    if (!FSDM->CheckSectionPassword(u"SAYIM YAPTIRMA ONAY"_s) ||
        !FSDM->AskYesNo(u"Verdiğiniz Tarih Aralıkları İçin Sayım Yapılacak, Eski Sayımlar "
                        "Silinecek, Emin misiniz ?"_s))
        return;
    if (StockCountSheet::HasRows(FSDM->DB, branch()) &&
        !FSDM->AskYesNo(u"SAYIM LİSTENİZ DOLU ; TUM KAYITLAR SİLİNİP TEKRAR SAYIM YAPILACAK EMİN "
                        "MİSİNİZ ?"_s))
        return;
    // Asked before anything is written, so that the sheet is replaced in one step.
    const bool idle = FSDM->AskYesNo(u"İşlem görmeyen stok kayıtları da sayıma eklensin mi?"_s);
    // Created after the last question, so the wait cursor covers only the build and the reopening
    // and goes away on return, even if one of them throws.
    const WaitCursor wait;
    StockCountSheet::Build(FSDM->DB, branch(), EBas->date(), EBitis->date(), idle);
    reopenList();
}

void TFStokSayim::BYenileClick()
{
    if (!hasBranch(u"Kullanıcıya ait şube yok. Sayımı yenileyemezsiniz!"_s))
        return;
    // Renewing works on an existing sheet, so an empty one is refused with a hint to build it
    // first.
    if (!StockCountSheet::HasRows(FSDM->DB, branch())) {
        FSDM->ShowError(u"Önce Stokları Saydırma İşlemini Yapınız."_s);
        return;
    }
    if (!FSDM->AskYesNo(u"El ile Girilen Sayımlar Silinmeden Giren ve Çıkan Adetleri Yeniden "
                        "Hesaplanacaktır.\nEmin misiniz ?"_s))
        return;
    // Posted first, so that the count still in the edit buffer is in the database when the sheet
    // is renewed and the list is closed and read again.
    if (tDBG->IsEditing())
        tDBG->Post();
    StockCountSheet::Renew(FSDM->DB, branch(), countDate());
    reopenList();
    FSDM->ShowInfo(u"Sayım Yenilenmiştir."_s);
}

void TFStokSayim::correctWarehouse(qint64 depoId, const QString &name)
{
    const QDate date = countDate();
    // Guards against booking the same differences twice: if count slips exist for this branch,
    // warehouse and date, the user is told so, those slips are opened, and nothing is booked.
    if (StockCountSheet::HasCountSlips(FSDM->DB, branch(), depoId, date)) {
        FSDM->ShowError(StockCountSheet::AlreadyBookedText(name));
        FSDM->OpenForm(u"TFDepoFis"_s, 0, true,
                       StockCountSheet::CountSlipsCondition(FSDM->DB, branch(), depoId, date));
        return;
    }
    if (!FSDM->AskYesNo(name + u" Deposuna Ait Sayım Farkları Stoğa İşlenecek ; Emin misiniz ?"_s))
        return;
    StockCountSheet::Book(FSDM->DB, branch(), depoId, date, FSDM->UserCode, name);
    FSDM->ShowInfo(name + u" Deposuna Ait Sayımlar Düzeltildi."_s);
}

void TFStokSayim::BDepoDuzeltClick()
{
    if (!hasBranch(kNoBranchToCorrect))
        return;
    if (tDBG->IsEditing())
        tDBG->Post();
    // The dataset is moved to the row selected in the warehouse grid, because the id and name
    // passed on below come from its current record.
    if (DBDepo->currentIndex().isValid())
        tDepo->MoveTo(DBDepo->currentIndex().row());
    if (!tDepo->Active() || tDepo->IsEmpty())
        return;
    correctWarehouse(tDepo->FieldByName(u"DEPOID"_s).AsInteger(),
                     tDepo->FieldByName(u"DEPOADI"_s).AsString());
}

void TFStokSayim::BTumDuzeltClick()
{
    if (!hasBranch(kNoBranchToCorrect))
        return;
    BTumDuzelt->setEnabled(false);
    if (!FSDM->AskYesNo(u"Tüm Depolar İçin Sayım Fişleri Düzenlenip Stoklar Düzeltilecek ! Emin "
                        "misiniz ?"_s))
        return;
    if (tDBG->IsEditing())
        tDBG->Post();
    tDepo->Requery();
    // Ids and names are copied out first, so the loop does not depend on the current record of
    // tDepo while questions and slip windows are open.
    QList<std::pair<qint64, QString>> depots;
    for (int r = 0; r < tDepo->RecordCount(); ++r)
        depots.append({tDepo->ValueAt(r, tDepo->FieldIndex(u"DEPOID"_s)).toLongLong(),
                       tDepo->ValueAt(r, tDepo->FieldIndex(u"DEPOADI"_s)).toString()});
    // Each warehouse runs in its own error guard and asks its own question. With three warehouses
    // of which the second is already booked, the first is asked and booked, the second only shows
    // its slips, and the third is still asked.
    for (const auto &[id, name] : depots)
        FSDM->RunShowingErrors([this, id = id, &name = name] { correctWarehouse(id, name); });
}

void TFStokSayim::ShowCountSlips()
{
    // Uses the selected row, as the single correction does, so the slips shown belong to the
    // warehouse that was double-clicked.
    if (DBDepo->currentIndex().isValid())
        tDepo->MoveTo(DBDepo->currentIndex().row());
    if (!tDepo->Active() || tDepo->IsEmpty())
        return;
    FSDM->OpenForm(u"TFDepoFis"_s, 0, true,
                   StockCountSheet::CountSlipsCondition(FSDM->DB, QString(),
                                                        tDepo->FieldByName(u"DEPOID"_s).AsInteger(),
                                                        countDate()));
}

void TFStokSayim::ShowStockCard()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The card opened belongs to the row selected in the list, so the dataset follows the grid
    // before STOKID is read.
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    const qint64 id = tDBG->FieldByName(u"STOKID"_s).AsInteger();
    // The id is a number, so it can stand between the quotes without escaping: stock 57 gives
    // STOKID='57'.
    FSDM->OpenForm(u"TFSStok"_s, 2, true, u"STOKID='"_s + QString::number(id) + u"'"_s);
}
