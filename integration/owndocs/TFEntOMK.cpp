/*
 * Shows the documents of one kind at a time and posts them into ledger vouchers. The kind tab, the
 * state tab, the branch and the two dates are turned by OwnDocumentPosting into one list
 * statement, and RequeryList runs it again whenever a tab or the branch changes or the find button
 * is pressed. RunPosting hands rows of that list to StartRun and Run, then reads the list again.
 * BranchCode and StateFilter carry the choices between the handlers. FormShow has to come before
 * any posting, because it sets both of them and looks up the accounts.
 */
#include "TFEntOMK.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "MainModes.h"
#include "OwnDocumentPosting.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// The kind the menu item shows first.
int kindOfMenuItem(int item)
{
    // Menu numbers are not kinds: item 4 opens the purchase returns, which are kind 7, while 4 as
    // a kind would be ChequePayment. A number without a case opens the purchases.
    switch (item) {
    case 2: return OwnDocumentPosting::ChequeIn;
    case 3: return OwnDocumentPosting::Movement;
    case 4: return OwnDocumentPosting::PurchaseReturn;
    case 9: return OwnDocumentPosting::Receipt;
    default: return OwnDocumentPosting::Purchase;
    }
}

// Indexed by the state tab, so the order here has to stay that of the three captions added to
// tcEntDurum in the constructor.
const QString kStates[] = {u"DURUM = 0 "_s, u"DURUM = 1 "_s, u"DURUM IN (0,1) "_s};

} // namespace

TFEntOMK::TFEntOMK() : TFStdDev(nullptr, u"FEntOMK"_s)
{
    setWindowTitle(u"Entegrasyon"_s);
    // The posting holds its connection by reference, so FSDM->DB has to outlive this form.
    m_posting = std::make_unique<OwnDocumentPosting>(FSDM->DB);

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PanelUst"_s);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    tcTur = new QTabBar(panel);
    tcTur->setObjectName(u"tcTur"_s);
    // Tabs are added in Kind order because kind() returns the tab index unchanged; a tab inserted
    // elsewhere would post documents from the wrong table.
    for (int k = 0; k < OwnDocumentPosting::KindCount; ++k)
        tcTur->addTab(OwnDocumentPosting::Caption(k));
    tcEntDurum = new QTabBar(panel);
    tcEntDurum->setObjectName(u"tcEntDurum"_s);
    for (const QString &state : {u"Entegre Edilecek Olanlar"_s, u"Entegre Olanlar"_s, u"Hepsi"_s})
        tcEntDurum->addTab(state);
    rows->addWidget(tcTur);
    rows->addWidget(tcEntDurum);

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(u"Şube"_s, panel));
    DBLSubeSec = new QComboBox(panel);
    DBLSubeSec->setObjectName(u"DBLSubeSec"_s);
    // Lets eventFilter see the Delete key, with which the user empties the branch.
    DBLSubeSec->installEventFilter(this);
    line->addWidget(DBLSubeSec);
    line->addWidget(new QLabel(u"Tarih"_s, panel));
    DTIlk = namedDateEdit(panel, "DTIlk", u"dd.MM.yyyy"_s);
    DTSon = namedDateEdit(panel, "DTSon", u"dd.MM.yyyy"_s);
    line->addWidget(DTIlk);
    line->addWidget(DTSon);
    BtnKayitlariBul = namedButton(panel, "BtnKayitlariBul", u"Kayıtları Bul"_s);
    line->addWidget(BtnKayitlariBul);
    line->addWidget(new QLabel(u"Özel Kod"_s, panel));
    cbOzelKod = new QComboBox(panel);
    cbOzelKod->setObjectName(u"cbOzelKod"_s);
    cbOzelKod->setEditable(true);
    cbOzelKod->addItems({u"A"_s, u"B"_s, u"C"_s});
    // Filling a combo box makes its first item current. Going back to -1 leaves the text empty, so
    // a run has no special code unless the user picks or types one.
    cbOzelKod->setCurrentIndex(-1);
    line->addWidget(cbOzelKod);
    CBSeciliKayitlar = new QCheckBox(u"Sadece Seçili Kayıtlar Entegre Edilsin"_s, panel);
    CBSeciliKayitlar->setObjectName(u"CBSeciliKayitlar"_s);
    line->addWidget(CBSeciliKayitlar);
    line->addStretch(1);
    rows->addLayout(line);

    auto *buttons = new QHBoxLayout;
    BtnPost = namedButton(panel, "BtnPost", u"Entegre Et"_s);
    SBMuhasebeIsaretiniKaldir =
        namedButton(panel, "SBMuhasebeIsaretiniKaldir", u"Muhasebe İşaretini Kaldı&r"_s);
    SBMuhasebeIsaretiniKoy =
        namedButton(panel, "SBMuhasebeIsaretiniKoy", u"Muhasebe İşareti Koy"_s);
    sbEntKodlari = namedButton(panel, "sbEntKodlari", u"Entegrasyon Kodları"_s);
    sbOzetGoster = namedButton(panel, "sbOzetGoster", u"Özet Bilgiler."_s);
    BtnVazgec2 = namedButton(panel, "BtnVazgec2", u"&Kapat"_s);
    for (QPushButton *b :
         {BtnPost, SBMuhasebeIsaretiniKaldir, SBMuhasebeIsaretiniKoy, sbEntKodlari, sbOzetGoster})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnVazgec2);
    rows->addLayout(buttons);
    // The cast is unchecked: the list page must have a vertical layout, where the panel goes in
    // above everything already there.
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);

    // The summary page: per kind the documents not posted and all of them.
    TSOzet = new QWidget;
    TSOzet->setObjectName(u"TSOzet"_s);
    auto *g = new QGridLayout(TSOzet);
    DTOzetIlk = namedDateEdit(TSOzet, "DTOzetIlk", u"dd.MM.yyyy"_s);
    DTOzetSon = namedDateEdit(TSOzet, "DTOzetSon", u"dd.MM.yyyy"_s);
    g->addWidget(new QLabel(u"Tarih Aralığı"_s, TSOzet), 0, 0);
    g->addWidget(DTOzetIlk, 0, 1);
    g->addWidget(DTOzetSon, 0, 2);
    BtnAdet = namedButton(TSOzet, "BtnAdet", u"Hesapla"_s);
    g->addWidget(BtnAdet, 0, 3);
    // Each entry points at the member that receives the new label. The order is that of
    // SummaryCounts and of the label array in BtnAdetClick, which match counts to labels by
    // position.
    const struct
    {
        QLabel **label;
        const char *name;
        const char16_t *caption;
    } counts[] = {{&LAlis, "LAlis", u"Alış Faturaları"},
                  {&LSatis, "LSatis", u"Satış Faturaları"},
                  {&LCekGiris, "LCekGiris", u"Çek Giriş Bordroları"},
                  {&LCekCikis, "LCekCikis", u"Çek Çıkış Bordroları"},
                  {&LCari, "LCari", u"Cari İşlemler"}};
    int row = 1;
    for (const auto &c : counts) {
        g->addWidget(new QLabel(QString::fromUtf16(c.caption), TSOzet), row, 0);
        *c.label = new QLabel(TSOzet);
        (*c.label)->setObjectName(QLatin1String(c.name));
        g->addWidget(*c.label, row++, 1);
    }
    BitBtn2 = namedButton(TSOzet, "BitBtn2", u"Listeye Dön"_s);
    g->addWidget(BitBtn2, row, 0);
    // The five counts take rows 1 to 5 and the back button row 6; the empty row 7 takes the spare
    // height, so the rows above stay together at the top.
    g->setRowStretch(row + 1, 1);

    // Connected only now that the tabs exist: adding the first tab to a bar already emits
    // currentChanged, which would run a query before FormShow has set the dates and the state.
    connectGuarded(tcTur, &QTabBar::currentChanged, this, &TFEntOMK::tcTurChange);
    connectGuarded(tcEntDurum, &QTabBar::currentChanged, this, &TFEntOMK::tcEntDurumChange);
    // The find button does the same as a change of kind. The date boxes have no connection of
    // their own, so a changed date counts only from the next requery.
    connectGuarded(BtnKayitlariBul, &QPushButton::clicked, this, &TFEntOMK::tcTurChange);
    connectGuarded(BtnPost, &QPushButton::clicked, this, &TFEntOMK::RunPosting);
    connectGuarded(SBMuhasebeIsaretiniKaldir, &QPushButton::clicked, this,
                   &TFEntOMK::SBMuhasebeIsaretiniKaldirClick);
    connectGuarded(SBMuhasebeIsaretiniKoy, &QPushButton::clicked, this,
                   &TFEntOMK::SBMuhasebeIsaretiniKoyClick);
    connectGuarded(sbEntKodlari, &QPushButton::clicked, this, &TFEntOMK::sbEntKodlariClick);
    connectGuarded(sbOzetGoster, &QPushButton::clicked, this, &TFEntOMK::sbOzetGosterClick);
    connectGuarded(BtnAdet, &QPushButton::clicked, this, &TFEntOMK::BtnAdetClick);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFEntOMK::BitBtn2Click);
    // activated is emitted for the user's choice only, not for setCurrentIndex, so FormShow and
    // ClearBranch can move the box without starting a query through it.
    connectGuarded(DBLSubeSec, &QComboBox::activated, this, &TFEntOMK::DBLSubeSecClick);
    // The errors of BtnVazgecClick are handled inside the inner call, so that the closing steps
    // after it still run.
    connect(BtnVazgec2, &QPushButton::clicked, this, [this] {
        FSDM->RunShowingErrors([this] { BtnVazgecClick(); });
        done(1);
        if (!isModal())
            close();
    });

    // One SELECT of the kind's columns, read as it is.
    tDBG->eNotClrCT = true;
    // Applied at every Open, since each requery opens the list again. Columns that are not shown
    // stay in the data set, where RunPosting reads them by name. Names are compared in upper case,
    // so a driver that returns lower-case names gets the same columns and captions.
    tDBG->AfterOpen = [](TDDSet &d) {
        static const QStringList shown{u"ACIKLAMA"_s,  u"OZELKOD"_s, u"UNVANI"_s,
                                       u"KAYITID"_s,   u"TARIH"_s,   u"ENO"_s,
                                       u"DOVIZKODU"_s, u"KDV"_s,     u"TOPLAM"_s};
        static const QHash<QString, QString> captions{
            {u"ACIKLAMA"_s, u"Açıklama"_s}, {u"OZELKOD"_s, u"ÖzelKod"_s},
            {u"UNVANI"_s, u"Ünvanı"_s},     {u"KAYITID"_s, u"KayıtID"_s},
            {u"TARIH"_s, u"Tarih"_s},       {u"ENO"_s, u"EvrakNo"_s},
            {u"DOVIZKODU"_s, u"Doviz"_s},   {u"KDV"_s, u"Kdv"_s},
            {u"TOPLAM"_s, u"Toplam"_s}};
        for (int i = 0; i < d.FieldCount(); ++i) {
            TField &f = d.Fields(i);
            f.Visible = shown.contains(f.FieldName.toUpper());
            if (captions.contains(f.FieldName.toUpper()))
                f.DisplayLabel = captions.value(f.FieldName.toUpper());
        }
    };
    SetListDataSet(tDBG);
    FormCreate();
    // TSOzet was made without a parent; adding it as a page gives it one, which then deletes it.
    PC->addTab(TSOzet, u"Özet Bilgiler"_s);
}

// Defined here and not in the header, where OwnDocumentPosting is only declared: the unique_ptr
// needs the full type to delete it.
TFEntOMK::~TFEntOMK() = default;

// Gives row numbers for MoveTo. The result is empty only when nothing is selected and the list has
// no current row either.
QList<int> TFEntOMK::pickedRows() const
{
    QList<int> rows = SelectionRun::rows(DBG->selectionModel());
    // The focused row is always taken; without a focused cell it is the list's current row.
    if (rows.isEmpty() && tDBG->RecNo() >= 0)
        rows << tDBG->RecNo();
    return rows;
}

int TFEntOMK::kind() const
{
    return tcTur->currentIndex();
}

void TFEntOMK::showEvent(QShowEvent *event)
{
    // The base form's own showing is left out: FormShow starts the form once, its errors shown.
    QDialog::showEvent(event); // NOLINT(bugprone-parent-virtual-call): see above
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not reset the user's filters. The flag is set before FormShow, so a start that fails is
    // not repeated at the next showing.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FSDM->RunShowingErrors([this] { FormShow(); });
    }
}

void TFEntOMK::FormShow()
{
    TFSDM &sdm = *FSDM;
    sdm.ClearSettingsCache();
    BranchCode = sdm.UserBranchCode;
    {
        const QSignalBlocker block(DBLSubeSec);
        DBLSubeSec->clear();
        QSqlQuery q = sdm.DB.exec(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
        while (q.next())
            DBLSubeSec->addItem(q.value(0).toString() + u" "_s + q.value(1).toString(),
                                q.value(0).toString());
        // A user with a branch gets it selected in a disabled box, so it can be neither changed
        // nor cleared. Others start without one: the list then covers all branches, but RunPosting
        // refuses until one is chosen.
        DBLSubeSec->setEnabled(BranchCode.isEmpty());
        DBLSubeSec->setCurrentIndex(BranchCode.isEmpty() ? -1 : DBLSubeSec->findData(BranchCode));
    }
    StateFilter = kStates[0];
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), 1, 1);
    for (QDateEdit *e : {DTIlk, DTOzetIlk})
        e->setDate(first);
    for (QDateEdit *e : {DTSon, DTOzetSon})
        e->setDate(today);
    {
        // Blocked because each index change would run a query of its own; the list is read once
        // the final kind is known.
        const QSignalBlocker a(tcTur), b(tcEntDurum);
        tcTur->setCurrentIndex(0);
        tcEntDurum->setCurrentIndex(0);
    }
    TFStdDev::FormShow();
    // Account() gives 0 for every key until the accounts are read, so the questions about missing
    // ones have to come after this.
    m_posting->ReadAccounts();
    askMissingVatAccounts();
    {
        const QSignalBlocker a(tcTur);
        tcTur->setCurrentIndex(kindOfMenuItem(IntegrationKind));
    }
    // Sets the buttons for the state and also runs the query, for the kind chosen just above with
    // its signal blocked.
    tcEntDurumChange();
    StdTB->hide();
}

// Goes through every rate for purchases and then for sales; the accounts of the returns are not
// asked for.
void TFEntOMK::askMissingVatAccounts()
{
    const struct
    {
        QString (*key)(int);
        const char16_t *fix, *goOn;
    } sides[] = {{&OwnDocumentPosting::PurchaseVatKey, u"İndirilecek KDV hesabı %%1 i düzeltiniz",
                  u"İndirilecek KDV hesabı %%1 tanımlanmadan devam edilsin mi?"},
                 {&OwnDocumentPosting::SaleVatKey, u"Hesaplanacak KDV hesabi %%1 i düzeltiniz",
                  u"Hesaplanacak KDV hesabı %%1 tanımlanmadan Devam Edilsin mi?"}};
    for (const auto &side : sides) {
        for (int rate : OwnDocumentPosting::Rates()) {
            const QString key = side.key(rate);
            const QString rateText = QString::number(rate);
            // Asks until the code is found, the box is closed or the user agrees to go on without
            // the account; a "no" asks for the same rate again. In the texts "%%1" is replaced as
            // a plain string, so a rate of 10 reads "%10".
            while (m_posting->Account(key) == 0) {
                const std::optional<QString> typed = PromptService::current().input(
                    u"OMK"_s, QString::fromUtf16(side.fix).replace(u"%%1"_s, u"%"_s + rateText),
                    FSDM->GetSetting(OwnDocumentPosting::Section, key, QString()), false);
                // A closed box goes on without the account, as a yes would.
                if (!typed)
                    break;
                // Stored before the lookup because ReadAccount receives the key, not the code. A
                // code that is not found stays stored and is offered again in the next box.
                FSDM->SetSetting(OwnDocumentPosting::Section, key, typed->trimmed());
                if (m_posting->ReadAccount(key, QString()) != 0)
                    break;
                if (FSDM->AskYesNo(
                        QString::fromUtf16(side.goOn).replace(u"%%1"_s, u"%"_s + rateText)))
                    break;
            }
        }
    }
}

void TFEntOMK::RequeryList()
{
    const SqlDialect &d = FSDM->DB.dialect();
    const QString condition = OwnDocumentPosting::ListCondition(kind(), StateFilter, BranchCode,
                                                                DTIlk->date(), DTSon->date(), d);
    tDBG->Close();
    // RunPosting later reads its rows with this same text, so it posts what was last listed, even
    // if a date box has changed since.
    tDBG->CommandText = OwnDocumentPosting::ListSql(kind(), condition, d);
    tDBG->Open();
    LCount->setText(u"Toplam : "_s + QString::number(tDBG->RecordCount()));
}

void TFEntOMK::tcTurChange()
{
    RequeryList();
}

void TFEntOMK::tcEntDurumChange()
{
    // An index of -1, which a tab bar without a current tab gives, is taken as state 0.
    const int state = qBound(0, tcEntDurum->currentIndex(), 2);
    StateFilter = kStates[state];
    // Posting is open only for the list of unposted documents, so one already marked cannot be
    // posted again from here. State 0 allows posting and setting the mark, state 1 only removing
    // it, state 2 only setting it.
    BtnPost->setEnabled(state == 0);
    SBMuhasebeIsaretiniKaldir->setEnabled(state == 1);
    SBMuhasebeIsaretiniKoy->setEnabled(state != 1);
    tcTurChange();
}

void TFEntOMK::RunPosting()
{
    // The branch goes into the head of each voucher of the run, so an empty one, though fine for
    // listing, is refused before any row is read.
    if (BranchCode.isEmpty())
        throw DbError(u"Şube seçilmeden entegrasyon yapılamaz!"_s);
    TFSDM &sdm = *FSDM;
    QList<OwnDocumentRow> rows;
    if (CBSeciliKayitlar->isChecked()) {
        for (int r : pickedRows()) {
            // FieldByName reads the current row, so the list has to be moved before From asks for
            // the columns.
            tDBG->MoveTo(r);
            rows << OwnDocumentRow::From(
                [this](const QString &name) { return tDBG->FieldByName(name).Value(); });
        }
    } else {
        // The run reads the list once, forward-only, not the rows the grid holds.
        rows = m_posting->ReadList(tDBG->CommandText);
    }
    const bool go = sdm.AskYesNoCancel(QString::number(rows.size()) + u" "_s +
                                       u"Adet Kayıt Entegre Edilecektir. Emin misiniz ? "_s);
    if (go) {
        // Has to precede Run: it gives up the voucher of the previous run, to which the new
        // documents would otherwise be added.
        m_posting->StartRun(kind(), BranchCode, cbOzelKod->currentText().trimmed());
        try {
            m_posting->Run(rows, [](int) { KeepPainting(); });
        } catch (const DbError &) {
            // Documents before the failing one stay posted, so the list is read again to drop them
            // before the error goes on to the caller.
            RequeryList();
            throw;
        }
    }
    sdm.ShowInfo(u"Entegrasyon İşlemi Tamamlandi."_s);
    RequeryList();
}

void TFEntOMK::offerListRefresh()
{
    if (FSDM->AskYesNoCancel(u"Liste Hemen Yenilensin mi?"_s))
        RequeryList();
}

void TFEntOMK::SBMuhasebeIsaretiniKaldirClick()
{
    if (tDBG->IsEmpty())
        return;
    if (!MarkPasswordGate::passes(OwnDocumentPosting::Section, TFSDM::ApplicationTitle()))
        return;
    const QList<int> picked = pickedRows();
    if (!FSDM->AskYesNoCancel(QString::number(picked.size()) + u" "_s +
                              u"Adet Seçili Kayıdın Muhasebe İşareti Kaldırılacaktır.Emin "
                              "misiniz ? "_s))
        return;
    QList<qint64> ids;
    // All ids are collected before the one Unmark call. Going backwards leaves the list on the
    // first of the picked rows.
    for (auto it = picked.crbegin(); it != picked.crend(); ++it) {
        tDBG->MoveTo(*it);
        ids << tDBG->FieldByName(u"KAYITID"_s).AsInteger();
    }
    OwnDocumentPosting::Unmark(FSDM->DB, kind(), ids);
    offerListRefresh();
}

void TFEntOMK::SBMuhasebeIsaretiniKoyClick()
{
    if (!MarkPasswordGate::passes(OwnDocumentPosting::Section, TFSDM::ApplicationTitle()) ||
        tDBG->IsEmpty())
        return;
    // Works on the current row alone, whatever else is selected, unlike removing the mark, which
    // takes every picked row.
    if (FSDM->AskYesNoCancel(u"Seçili Kayıda Muhasebe İşareti Konulacaktır. Emin misiniz ? "_s))
        OwnDocumentPosting::SetMark(FSDM->DB, kind(), tDBG->FieldByName(u"KAYITID"_s).AsInteger());
    offerListRefresh();
}

void TFEntOMK::sbEntKodlariClick()
{
    TFSDM &sdm = *FSDM;
    sdm.OpenForm(u"TFConfig"_s, 0, true,
                 u"PROGNAME="_s + TFSDM::SqlQuote(ProgramProfile::current().settingsPrefix) +
                     u" AND SECTIONSTR ="_s + TFSDM::SqlQuote(OwnDocumentPosting::Section));
    // Codes may have been changed in that form, so the cached ones are dropped.
    sdm.ClearSettingsCache();
}

void TFEntOMK::sbOzetGosterClick()
{
    PC->setCurrentWidget(TSOzet);
    BtnAdetClick();
}

void TFEntOMK::BtnAdetClick()
{
    const QList<OwnDocumentPosting::Count> counts =
        OwnDocumentPosting::SummaryCounts(FSDM->DB, DTOzetIlk->date(), DTOzetSon->date());
    QLabel *labels[] = {LAlis, LSatis, LCekGiris, LCekCikis, LCari};
    // Pairs counts and labels by position and stops at the shorter of the two. With 3 open
    // documents out of 12 the label reads "3/12".
    for (int i = 0; i < counts.size() && i < 5; ++i)
        labels[i]->setText(QString::number(counts[i].open) + u"/"_s +
                           QString::number(counts[i].all));
}

void TFEntOMK::BitBtn2Click()
{
    PC->setCurrentWidget(TSG);
}

void TFEntOMK::DBLSubeSecClick()
{
    // The item's data is the bare branch code; its text also holds the name and would not match in
    // the condition.
    BranchCode = DBLSubeSec->currentData().toString();
    RequeryList();
}

void TFEntOMK::ClearBranch()
{
    // Moving the index does not call DBLSubeSecClick, so the code is cleared and the list read
    // again here.
    DBLSubeSec->setCurrentIndex(-1);
    BranchCode.clear();
    RequeryList();
}

bool TFEntOMK::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBLSubeSec && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // An exception must not leave a Qt event handler, so errors are shown here. Returning true
        // keeps the key from the combo box itself.
        FSDM->RunShowingErrors([this] { ClearBranch(); });
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}
