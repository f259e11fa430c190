/*
 * Builds the waybill window in code and ties its editors, buttons and shortcuts to a
 * WaybillDocument that works on the window's own list tDBG. The constructor makes the document
 * first, because the record page and the shortcuts take their lines and pick lists from it.
 * Opening a record passes through setEditable, which locks or frees the datasets and the editors
 * together. Saving goes through the unfinished line, the typed texts and the document's checks
 * before the base window's save is called.
 */
#include "TFIrsaliye.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "documents/DocumentShortcuts.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "data/TDDSetModel.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"
#include "invoice/InvoiceDocument.h"

using namespace Qt::StringLiterals;

TFIrsaliye::TFIrsaliye() : DocumentWindow(u"FIrsaliye"_s)
{
    setWindowTitle(u"Irsaliye Formu"_s);
    // tDBG is handed over as the head, so the list and the record page share one current record.
    // This must come before buildRecordPage, which reads Document and tIrsdetay.
    setDocument(new WaybillDocument(this, FSDM->Company(), tDBG));
    tIrsdetay = Document->Lines();
    buildRecordPage();
    LKirmizi = new QLabel(u"Listede Kırmızı Olanlar ; Faturalanmış İrsaliyelerdir."_s, TSG);
    LKirmizi->setObjectName(u"LKirmizi"_s);
    BtnText = namedButton(TSG, "BtnText", u"Te&xt"_s);
    connectGuarded(BtnText, &QPushButton::clicked, this, &TFIrsaliye::BtnTextClick);
    if (auto *box = TSG->layout()) {
        box->addWidget(LKirmizi);
        box->addWidget(BtnText);
    }
    buildShortcutMenus();
    declareListColumns({{"IRSALIYENO", "İrsaliye No"},
                        {"IRSTARIH", "Tarih"},
                        {"TUR", "Tür"},
                        {"UnvaniL", "Ünvanı"},
                        {"GTOPLAM", "G.Toplam"}});
}

DocumentShortcuts::Target TFIrsaliye::shortcutTarget()
{
    // Put together at the moment a shortcut runs. The lineChanged callback redraws the line grid,
    // which would otherwise go on showing the old values after a shortcut has changed a line.
    DocumentShortcuts::Target t{tDBG, tIrsdetay, Document->tCari, Document->TSTOK, {}, {}};
    t.lineChanged = [this] { LinesModel->refresh(); };
    return t;
}

void TFIrsaliye::buildShortcutMenus()
{
    using namespace DocumentShortcuts;
    // One row for each action: its menu, object name, caption, key and function. F2 stands for
    // counterparties and F3 for stock; the plain key makes a card, Shift lists them and Ctrl shows
    // one. A new shortcut needs no more than a new row.
    const struct
    {
        const char *menu, *name, *caption;
        QKeyCombination key;
        void (*run)(const Target &);
    } items[] = {
        {"Cari", "YeniCariKartA1", "Yeni Cari Kart Aç", Qt::Key_F2, &NewCounterparty},
        {"Cari", "CariKartListele1", "Cari Kart Listele", Qt::SHIFT | Qt::Key_F2,
         &PickCounterparty},
        {"Cari", "CariKartIncele1", "Cari Kart İncele", Qt::CTRL | Qt::Key_F2, &ShowCounterparty},
        {"Stok", "YeniStokKartA1", "Yeni Stok Kart aç", Qt::Key_F3, &NewStock},
        {"Stok", "StokKartListele1", "Stok Kart Listele", Qt::SHIFT | Qt::Key_F3, &PickStock},
        {"Stok", "StokKartIncele1", "Stok Kart İncele", Qt::CTRL | Qt::Key_F3, &ShowStock},
    };
    QHash<QString, QMenu *> menus;
    for (const auto &i : items) {
        // A reference into the hash, so that the menu made below is stored there: the first "Cari"
        // row creates the menu, and the next two find it and add to it.
        QMenu *&menu = menus[QLatin1String(i.menu)];
        if (!menu) {
            menu = StdMenu->addMenu(QLatin1String(i.menu));
            menu->setObjectName(QLatin1String(i.menu) + u"1"_s);
        }
        auto *a = new QAction(QString::fromUtf8(i.caption), this);
        a->setObjectName(QLatin1String(i.name));
        a->setShortcut(i.key);
        a->setShortcutContext(Qt::WindowShortcut);
        menu->addAction(a);
        // The window owns the action as well as the menu, so the key works from any field of the
        // window.
        addAction(a);
        // The function pointer is copied into the lambda because the table is gone once this
        // method returns. The target is built when the action fires, not here.
        connectGuarded(a, &QAction::triggered, this,
                       [this, run = i.run] { run(shortcutTarget()); });
    }
}

void TFIrsaliye::BtnTextClick()
{
    // A record still being edited is not printed, since its values may not have been stored yet.
    if (!tDBG->Active() || tDBG->IsEmpty() || tDBG->IsEditing())
        return;
    QList<int> rows = DocumentShortcuts::SelectedRows(DBG);
    // With fewer than two rows selected the list becomes a single row: a selection of row 4 prints
    // row 4, and no selection prints the current record.
    if (rows.size() < 2)
        rows = {rows.value(0, tDBG->RecNo())};
    DocumentShortcuts::PrintRows(*tDBG, *tIrsdetay, rows, [this] {
        FSDM->PrintTextReport(u"IRSALIYE.Rpf"_s, tDBG, tIrsdetay);
    });
}

void TFIrsaliye::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    // Three columns of fields side by side, so that the head, the lines and the totals fit
    // the smallest workstation screen; made in reading order, which Tab follows.
    auto *g = new QGridLayout(head);
    auto *middle = new QGridLayout;
    auto *right = new QGridLayout;
    // Adds a lookup below the ones already in the middle column, taking the grid's present row
    // count as its row, so the order of the calls is the order on screen.
    const auto lookup = [&](const FieldEditorSpec &spec, TDDSet *list, const QString &key,
                            const QString &shown) {
        return pickFrom(addEditor<TDBLookupComboBox>(head, middle, middle->rowCount(), 0, spec),
                        list, key, shown);
    };
    addEditors(head, g,
               {{"ETUR", "TUR", "Tür"},
                {"EIRSALIYENO", "IRSALIYENO", "İrsaliye No"},
                {"EIRSTARIH", "IRSTARIH", "İrsaliye Tarihi", EditorKind::Date},
                {"ESEVKTARIH", "SEVKTARIH", "Sevk Tarihi", EditorKind::Date},
                {"EVADETARIH", "VADETARIH", "Vade Tarihi", EditorKind::Date},
                {"EVADEGUN", "VADEGUN", "Vade Gün", EditorKind::Number}});
    // The spans are taken from the row count after the left fields were added, so the nested grids
    // stand beside them all. Column 2 is left free for the number button.
    g->addLayout(middle, 0, 3, g->rowCount(), 1, Qt::AlignTop);
    g->addLayout(right, 0, 4, g->rowCount(), 1, Qt::AlignTop);
    ECari = lookup({"ECARIID", "CARIID", "Cari"}, Document->tCari, u"CARIID"_s, u"UNVANI;KODU"_s);
    EDepo = lookup({"EDEPOID", "DEPOID", "Depo"}, Document->tDepo, u"DEPOID"_s, u"DEPOADI"_s);
    EDoviz = lookup({"EDOVIZ", "DOVIZ", "Döviz"}, Document->tDoviz, u"KODU"_s, u"KODU;ADI"_s);
    addEditors(
        head, middle,
        {{"EDOVIZKURU", "DOVIZKURU", "Kur", EditorKind::Number}, {"ESKODU", "SKODU", "Şube"}});
    addEditors(head, right,
               {{"EADRES1", "ADRES1", "Adres 1"},
                {"EADRES2", "ADRES2", "Adres 2"},
                {"EADRES3", "ADRES3", "Adres 3"},
                {"EVD", "VD", "Vergi Dairesi"},
                {"EVDNO", "VDNO", "Vergi No"},
                {"EACIKLAMA", "ACIKLAMA", "Açıklama"}});
    SBCari = namedButton(head, "SBCari", u"?"_s);
    SBCari->setMaximumWidth(28);
    middle->addWidget(SBCari, 0, 2);
    connectGuarded(SBCari, &QPushButton::clicked, this,
                   [this] { DocumentShortcuts::NewOrShowCounterparty(shortcutTarget()); });
    BNoBul = namedButton(head, "BNoBul", u"İrsaliye No Bul"_s);
    g->addWidget(BNoBul, 1, 2);
    connectGuarded(BNoBul, &QPushButton::clicked, this, [this] { Document->DrawNumber(); });
    // The base has already put the lines into this layout, so the head is inserted at the top
    // rather than appended. The cast relies on Panel3 having a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);

    setLines({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
              {u"STOKADI"_s, u"Stok Adı"_s, false},
              {u"ADET"_s, u"Miktar"_s, true},
              {u"BIRIM"_s, u"Birim"_s, false},
              {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
              {u"SATIRIND"_s, u"İsk.%"_s, true},
              {u"SATIRIND2"_s, u"İsk.% 2"_s, true},
              {u"KDV"_s, u"KDV"_s, true},
              {u"TOPLAM"_s, u"Tutar"_s, false}});
    // STOKKODU is a lookup shown through STOKID, so a typed code has to be turned into the card's
    // key before the line can hold it.
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &InvoiceDocument::StockOfTyped);

    auto *totals = new QGroupBox(Panel3);
    totals->setObjectName(u"GBToplam"_s);
    auto *t = new QGridLayout(totals);
    auto *additions = new QGridLayout;
    auto *sums = new QGridLayout;
    addEditors(totals, t,
               {{"EIND1", "IND1", "İndirim 1", EditorKind::Number},
                {"EINDORAN2", "INDORAN2", "İnd.% 2", EditorKind::Number},
                {"EIND3", "IND3", "İndirim 3", EditorKind::Number}});
    t->addLayout(additions, 0, 2, t->rowCount(), 1, Qt::AlignTop);
    t->addLayout(sums, 0, 3, t->rowCount(), 1, Qt::AlignTop);
    addEditors(totals, additions,
               {{"EEK1", "EK1", "Ek 1", EditorKind::Number},
                {"EEKORAN2", "EKORAN2", "Ek % 2", EditorKind::Number},
                {"EEK3", "EK3", "Ek 3", EditorKind::Number}});
    addEditors(totals, sums,
               {{"ETOPLAM", "TOPLAM", "Toplam", EditorKind::Number},
                {"ESIND", "SIND", "Satır İnd.", EditorKind::Number},
                {"EKDV", "KDV", "KDV", EditorKind::Number},
                {"EGTOPLAM", "GTOPLAM", "G.Toplam", EditorKind::Number}});
    // The computed totals are shown, not typed.
    for (const char *name : {"ETOPLAM", "ESIND", "EKDV", "EGTOPLAM"})
        if (auto *w = totals->findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(false);
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(totals);
    // Tab goes through the head in reading order, into the lines (made by the base before
    // the head), then on to the discounts under them.
    setTabOrder(BNoBul, RDBD);
    if (auto *first = totals->findChild<QWidget *>(u"EIND1"_s))
        setTabOrder(RDBD, first);
}

void TFIrsaliye::showEvent(QShowEvent *event)
{
    DocumentWindow::showEvent(event);
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setRowColor([this](int row) {
            // A new waybill starts with FATCOUNTER 0 and a value above 0 marks it as invoiced. The
            // invalid QColor leaves a row in its usual colour.
            return tDBG->ValueAt(row, tDBG->FieldIndex(u"FATCOUNTER"_s)).toLongLong() > 0
                       ? QColor(255, 183, 183)
                       : QColor();
        });
}

void TFIrsaliye::setEditable(bool editable)
{
    const TUpdateKinds all = ukModify | ukInsert | ukDelete;
    // Head and lines are locked together. The empty set of kinds refuses edits, inserts and
    // deletes in the dataset itself, whatever widget they come from.
    for (TDDSet *d : {tDBG, tIrsdetay})
        d->eAllowedUpdateKinds = editable ? all : TUpdateKinds();
    // Editors are recognised by an object name beginning with E, so a new one must follow that
    // naming to be locked. The four computed totals are passed over, or an editable waybill would
    // open them for typing.
    for (QWidget *w : Panel3->findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively))
        if (w->objectName().startsWith(u'E') && w->objectName() != "ETOPLAM"_L1 &&
            w->objectName() != "ESIND"_L1 && w->objectName() != "EKDV"_L1 &&
            w->objectName() != "EGTOPLAM"_L1)
            w->setEnabled(editable);
    BNoBul->setEnabled(editable);
    RDBD->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

void TFIrsaliye::NewRecClick()
{
    // Unlocked before the base starts the record: an invoiced waybill opened earlier would have
    // left inserting switched off.
    setEditable(true);
    DocumentWindow::NewRecClick();
}

void TFIrsaliye::EditRecClick()
{
    // The dataset is moved to the grid's row first, so that Invoiced below is asked about the
    // waybill the user picked and not the one that was current before.
    if (tDBG->Active() && !tDBG->IsEmpty() && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    setEditable(!Document->Invoiced());
    DocumentWindow::EditRecClick();
}

bool TFIrsaliye::BtnKaydetClick()
{
    if (!LinesFinished())
        return false;
    // The typed amounts before the totals are worked out from them.
    if (TypedTextRefused())
        return false;
    bool ok = false;
    // Two results are checked: the first tells of an error thrown on the way, the second of a
    // refusal that PrepareSave has already shown. Either one keeps the base's save from running.
    if (!FSDM->RunShowingErrors([&] { ok = Document->PrepareSave(); }) || !ok)
        return false;
    return DocumentWindow::BtnKaydetClick();
}
