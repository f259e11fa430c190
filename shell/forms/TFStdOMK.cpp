/*
 * Builds the period box, branch picker and carried-balance labels of an account form and fills
 * them for the list's current record. Showing the form sets the branch and dates first; the
 * prepare button, the picker, the day stepper and the detail button then all lead to DetayGoster,
 * which opens the movements, reads two balances and writes them into the list record. The picker's
 * current data is the one source of the branch, both for the SQL condition and for the balance
 * filter. New records get the user's branch code, and a movement is deleted only after a chain of
 * refusals and questions.
 */
#include "TFStdOMK.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "dm/CariBalance.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

// The widget belongs to the parent and the layout only places it, so callers may drop the returned
// pointer, as the plain captions do.
QLabel *label(QWidget *parent, QLayout *layout, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    layout->addWidget(l);
    return l;
}

// The windows whose cards keep a currency of their own.
bool currencyWindowOpen()
{
    // Qt's list of top-level widgets includes hidden ones, so a window counts as soon as it exists
    // under one of these object names, in whatever letter case.
    for (QWidget *w : QApplication::topLevelWidgets())
        for (const char *name : {"FCARI", "FSBANKA", "FSKASA"})
            if (w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

// The base constructor has to run first, because Panel1, TSD, GB1, tDBG and DBakiye are used here
// without a check. Signals are connected last, so that the starting values set on the way trigger
// no query.
TFStdOMK::TFStdOMK(QWidget *parent, const QString &componentName) : TFStdAdo(parent, componentName)
{
    LSube = new QLabel(Panel1->parentWidget());
    LSube->setObjectName(u"LSube"_s);
    LSube->setAlignment(Qt::AlignCenter);
    Panel1->parentWidget()->layout()->addWidget(LSube);

    // Period and branch above the movements.
    GBD = new QGroupBox(TSD);
    GBD->setObjectName(u"GBD"_s);
    auto *gl = new QHBoxLayout(GBD);
    label(GBD, gl, "LTarih1", u"İlk Tarih"_s);
    DTPBas = new DateEdit(GBD);
    DTPBas->setObjectName(u"DTPBas"_s);
    DTPBas->setCalendarPopup(true);
    DTPBas->setDisplayFormat(u"dd.MM.yyyy"_s);
    gl->addWidget(DTPBas);
    label(GBD, gl, "LTarih2", u"Son Tarih"_s);
    DTPSon = new DateEdit(GBD);
    DTPSon->setObjectName(u"DTPSon"_s);
    DTPSon->setCalendarPopup(true);
    DTPSon->setDisplayFormat(u"dd.MM.yyyy"_s);
    gl->addWidget(DTPSon);
    UpDown1 = new QSpinBox(GBD);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setRange(0, 10000);
    // The stepper starts at m_step, which is 5000 in a range of 0 to 10000, leaving room for steps
    // in both directions. The number itself means nothing; only its change against m_step is read.
    UpDown1->setValue(m_step);
    gl->addWidget(UpDown1);
    label(GBD, gl, "LSubeSec", u"Şube"_s);
    DBLSubeSec = new QComboBox(GBD);
    DBLSubeSec->setObjectName(u"DBLSubeSec"_s);
    // Disabled until FormShowOMK knows whether the user is bound to a branch.
    DBLSubeSec->setEnabled(false);
    gl->addWidget(DBLSubeSec);
    SBHazirla = new QPushButton(u"&Hazırla"_s, GBD);
    SBHazirla->setObjectName(u"SBHazirla"_s);
    // Inside a dialog an auto-default button would answer Enter, and Enter in a date field would
    // then start the queries.
    SBHazirla->setAutoDefault(false);
    gl->addWidget(SBHazirla);
    RGDurumDetay = new QRadioButton(u"Detay"_s, GBD);
    RGDurumDetay->setObjectName(u"RGDurum"_s);
    RGDurumDetay->setChecked(true);
    RGDurumOzet = new QRadioButton(u"Özet"_s, GBD);
    gl->addWidget(RGDurumDetay);
    gl->addWidget(RGDurumOzet);
    label(GBD, gl, "LDDevir", u"Dünden Devir"_s);
    EDDevir = label(GBD, gl, "EDDevir");
    DEDDevir = label(GBD, gl, "DEDDevir");
    DDDOVIZ = label(GBD, gl, "DDDOVIZ");
    // The cast is unchecked: the base must keep a vertical layout on TSD, and likewise a
    // horizontal one on GB1 below.
    static_cast<QVBoxLayout *>(TSD->layout())->insertWidget(1, GBD);

    auto *bottom = static_cast<QHBoxLayout *>(GB1->layout());
    LYDevir = label(GB1, bottom, "LYDevir", u"Yarına Devir"_s);
    EYDevir = label(GB1, bottom, "EYDevir");
    DEYDevir = label(GB1, bottom, "DEYDevir");
    DDOVIZ = label(GB1, bottom, "DDOVIZ");
    for (QLabel *l : {EDDevir, DEDDevir, EYDevir, DEYDevir})
        l->setStyleSheet(u"color: #800000;"_s);
    // The currency labels appear only when DetayGoster finds a card with a currency of its own.
    for (QLabel *l : {DEDDevir, DDDOVIZ, DEYDevir, DDOVIZ})
        l->hide();
    DBakiye->hide();

    tSubeSec = new TDDSet(this, u"tSubeSec"_s);
    tSubeSec->eTableName = u"SUBELER"_s;
    tSubeSec->eOrder = u"SUBEKODU"_s;

    connectGuarded(SBHazirla, &QPushButton::clicked, this, [this] { SBHazirlaClick(); });
    // The direction comes from comparing with the last value: 5000 to 5001 is up, 5001 to 5000 is
    // down. m_step is renewed before the queries run, so an error in them cannot turn the
    // direction of the next step.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
        const bool up = value > m_step;
        m_step = value;
        FSDM->RunShowingErrors([this, up] { UpDown1Click(up); });
    });
    for (QDateEdit *d : {DTPBas, DTPSon})
        connect(d, &QDateEdit::dateChanged, this, [this] { DTPSonClick(); });
    // The activated signal comes from the user's choice alone, so setCurrentIndex in the code
    // starts no query.
    connectGuarded(DBLSubeSec, &QComboBox::activated, this, [this] { DBLSubeSecClick(); });
    hookListEvents();
}

void TFStdOMK::hookListEvents()
{
    tDBG->OnNewRecord = [this](TDDSet &ds) { tDBGNewRecord(ds); };
    tDBG->BeforePost = [this](TDDSet &ds) { tDBGBeforePost(ds); };
}

// Spontaneous show events come from the window system, for instance when a minimized window
// returns. They must not reset the dates and the picker, and m_omkShown keeps a repeated show from
// doing so until the form is closed.
void TFStdOMK::showEvent(QShowEvent *event)
{
    TFStdAdo::showEvent(event);
    if (!event->spontaneous() && !m_omkShown)
        FormShowOMK();
}

// Sets title, dates and picker for a fresh showing. A user with a branch code sees that branch
// with the pickers locked; without one the first, empty entry stands for all branches.
void TFStdOMK::FormShowOMK()
{
    m_omkShown = true;
    const bool bound = !FSDM->UserBranchCode.isEmpty();
    LSube->setText(bound ? u"Şube : "_s + FSDM->UserBranchName : u"Tüm Şubeler"_s);
    // Looked up by name because a form may lack one of these pickers.
    for (const char *name : {"DBLSube", "DBLSubeSec"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(!bound);
    DTPBas->setDate(FSDM->PeriodStart.isValid() ? FSDM->PeriodStart : QDate::currentDate());
    DTPSon->setDate(FSDM->PeriodEnd.isValid() ? FSDM->PeriodEnd : QDate::currentDate());
    DBLSubeSec->clear();
    // This entry must stay at index 0: its empty code makes BranchCondition match everything, and
    // DBLSubeSecClear selects it by that index.
    DBLSubeSec->addItem(QString(), QString());
    try {
        tSubeSec->Open();
        for (int row = 0; row < tSubeSec->RecordCount(); ++row)
            DBLSubeSec->addItem(
                tSubeSec->ValueAt(row, tSubeSec->FieldIndex(u"SUBEADI"_s)).toString(),
                tSubeSec->ValueAt(row, tSubeSec->FieldIndex(u"SUBEKODU"_s)).toString());
    } catch (const DbError &) { // without the branch list the picker stays empty
    }
    if (bound) {
        // If the user's branch is not in the list, or the list could not be read, it is added by
        // hand. Otherwise the picker would stay on the empty entry and a bound user would see all
        // branches.
        int at = DBLSubeSec->findData(FSDM->UserBranchCode);
        if (at < 0) {
            DBLSubeSec->addItem(FSDM->UserBranchName, FSDM->UserBranchCode);
            at = DBLSubeSec->count() - 1;
        }
        DBLSubeSec->setCurrentIndex(at);
    }
}

void TFStdOMK::DetailPageRemoving()
{
    // The period box with its dates and the carried balances below the movements are read
    // by the branch and balance code whether or not the movements are shown: they stay with
    // the form, out of sight.
    for (QWidget *box : {static_cast<QWidget *>(GBD), static_cast<QWidget *>(GB1)}) {
        box->setParent(this);
        box->hide();
    }
}

void TFStdOMK::closeEvent(QCloseEvent *event)
{
    TFStdAdo::closeEvent(event);
    tSubeSec->Close();
    // Lets the next showing run FormShowOMK again with the then current period and branch list.
    m_omkShown = false;
}

bool TFStdOMK::eventFilter(QObject *watched, QEvent *event)
{
    // Delete empties the branch picker (all branches), as far as the user may.
    if (watched == DBLSubeSec && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        FSDM->RunShowingErrors([this] { DBLSubeSecClear(); });
        // The key is consumed even when the branch stays, so the combo box itself does not react
        // to it.
        return true;
    }
    return TFStdAdo::eventFilter(watched, event);
}

// Stamps both branch fields where the dataset has them. A user without a branch writes an empty
// code here, which tDBGBeforePost then refuses until a branch is entered.
void TFStdOMK::tDBGNewRecord(TDDSet &dataset)
{
    for (const char *name : {"SKODU", "KSKODU"})
        if (TField *f = dataset.FindField(QLatin1String(name)))
            f->SetValue(FSDM->UserBranchCode);
}

void TFStdOMK::tDBGBeforePost(TDDSet &dataset)
{
    if (TField *f = dataset.FindField(u"SKODU"_s); f && f->AsString().trimmed().isEmpty())
        throw DbError(u"Önce Şube Bilgisini Giriniz...."_s);
}

// Callers join the result after "AND ", so the case of all branches needs a condition that is true
// for every row instead of an empty text.
QString TFStdOMK::BranchCondition() const
{
    const QString code = DBLSubeSec->currentData().toString();
    return code.isEmpty() ? u" 1=1 "_s : u" SKODU="_s + TFSDM::SqlQuote(code);
}

void TFStdOMK::showBalance(QLabel *label, TDDSet *list, const char *field)
{
    const TField *f = list->FindField(QLatin1String(field));
    label->setText(f ? WorkstationLocale::floatText(f->AsFloat()) : QString());
}

// Closes the old movements, opens those of the current card for the period and branch, then stores
// and shows the opening and closing balances. It relies on the list record carrying DDEVIR and
// YDEVIR, and for currency cards DDDEVIR and DYDEVIR.
void TFStdOMK::DetayGoster()
{
    TDDSet *list = ListDataSet();
    TDDSet *detail = DetailDataSet();
    // Closed before the checks, so that an early return leaves no movements of another card on
    // screen.
    if (detail)
        detail->Close();
    if (!list || !list->Active() || list->IsEmpty() || !list->FindField(u"CARIID"_s))
        return;
    // The picked branch is the current branch condition for whatever is opened next.
    const QString branch = BranchCondition();
    FSDM->UserBranchFilter = branch;
    const QString from = FSDM->DateSqlLiteral(DTPBas->date());
    const QString to = FSDM->DateSqlLiteral(DTPSon->date());
    // The card's id goes to the engine bound: the detail's parameter follows the list.
    const QVariant id = list->FieldByName(u"CARIID"_s).Value();
    if (detail) {
        detail->LinkParam(u"CARIID"_s, list);
        detail->eFilter =
            u"TARIH BETWEEN "_s + from + u" AND "_s + to + u" AND CARIID=:CARIID  AND "_s + branch;
        // The balances below are read separately and still appear when this query fails.
        try {
            detail->Open();
        } catch (const DbError &) { // a failing detail query leaves the list closed
        }
    }
    const QString currency = list->FindField(u"DOVIZ"_s)
                                 ? list->FieldByName(u"DOVIZ"_s).AsString().trimmed()
                                 : QString();
    // A card without a currency of its own keeps to lira.
    const bool inCurrency = currencyWindowOpen() && !currency.isEmpty() && currency != "YTL"_L1 &&
                            currency != FSDM->LiraCode;
    // The balances through the balance helper, which reads each source of CARIISLEM by the
    // account's index. A brought-forward row is no movement: the rows before it hold its
    // amount already, and it would count twice in the balance carried to the end.
    CariBalance::Filter filter;
    filter.branch = DBLSubeSec->currentData().toString();
    filter.withoutCarried = true;
    // The opening balance ends the day before the period and the closing one on its last day. For
    // 10 to 20 March the first read takes 9 March as its end date and the second 20 March, with
    // the same branch in both.
    filter.to = DTPBas->date().addDays(-1);
    const QString card = id.toString();
    const CariBalance::Sums before = CariBalance::Read(FSDM->DB, card, filter);
    filter.to = DTPSon->date();
    const CariBalance::Sums upToEnd = CariBalance::Read(FSDM->DB, card, filter);
    // The fields can be written only in an editing state; an edit already under way is continued,
    // and the Post below ends it.
    if (!list->IsEditing())
        list->Edit();
    list->FieldByName(u"DDEVIR"_s).SetValue(before.balance());
    list->FieldByName(u"YDEVIR"_s).SetValue(upToEnd.balance());
    for (QLabel *l : {DEDDevir, DDDOVIZ, DEYDevir, DDOVIZ})
        l->setVisible(inCurrency);
    // For other cards the two currency fields are left as they are, since their labels are hidden.
    if (inCurrency) {
        list->FieldByName(u"DDDEVIR"_s).SetValue(before.currencyBalance());
        list->FieldByName(u"DYDEVIR"_s).SetValue(upToEnd.currencyBalance());
    }
    list->Post();
    showBalance(EDDevir, list, "DDEVIR");
    showBalance(EYDevir, list, "YDEVIR");
    showBalance(DEDDevir, list, "DDDEVIR");
    showBalance(DEYDevir, list, "DYDEVIR");
    DDDOVIZ->setText(currency);
    DDOVIZ->setText(currency);
}

// The movements and balances are prepared before the base class handles the click; with no current
// record neither happens.
void TFStdOMK::BtnDetayClick()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        return;
    DetayGoster();
    TFStdAdo::BtnDetayClick();
}

// Moves the start by one day and sets the end to the same day: from 1 to 31 March, a step up gives
// 2 March for both. The blockers hold back the date signals, so the change leads to a single
// refresh.
void TFStdOMK::UpDown1Click(bool up)
{
    const QSignalBlocker b1(DTPBas), b2(DTPSon);
    DTPBas->setDate(DTPBas->date().addDays(up ? 1 : -1));
    DTPSon->setDate(DTPBas->date());
    DetayGoster();
}

// Movements of the former period would no longer fit the dates, so they are closed; the prepare
// button opens them again.
void TFStdOMK::DTPSonClick()
{
    if (TDDSet *detail = DetailDataSet())
        detail->Close();
}

void TFStdOMK::DBLSubeSecClear()
{
    // A user bound to a branch never gets every branch.
    if (!FSDM->UserBranchCode.isEmpty())
        return;
    // Selecting by code does not emit activated, hence the explicit refresh after it.
    DBLSubeSec->setCurrentIndex(0);
    DetayGoster();
}

// Deletes the current movement unless another document created it. The refusals come before the
// password, the right and the final question, so the user is not asked about a row that cannot go.
void TFStdOMK::BitBtn4Click()
{
    TDDSet *detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty())
        return;
    // A field the query does not deliver counts as 0, which means no link to such a document.
    auto number = [detail](const char *name) {
        const TField *f = detail->FindField(QLatin1String(name));
        return f ? f->Value().toLongLong() : 0;
    };
    if (number("BORDROID") != 0)
        throw DbError(u"Bu İşlem Çek Bordrosu Tarafından Oluşturulmuştur; Buradan Silinemez"_s);
    if (number("FATCOUNTER") != 0)
        throw DbError(u"Bu İşlem Fatura Tarafından Oluşturulmuştur; Buradan Silinemez"_s);
    if (const TField *f = detail->FindField(u"ISLTUR"_s); f && f->AsString() == "SMMAKBUZ"_L1)
        throw DbError(
            u"Bu İşlem Serbest Meslek Makbuzu Tarafından Oluşturulmuştur; Buradan Silinemez"_s);
    // A nonzero DURUM asks for the finance password; with 0 the call is skipped by the short
    // circuit.
    if (number("DURUM") != 0 && !FSDM->CheckFinancePassword())
        return;
    if (!FSDM->UserMayDelete(u"Toplu Cari Islem"_s))
        throw DbError(u"Toplu Cari Islem Formunda Silme Yetkiniz Yok"_s);
    if (!FSDM->AskYesNo(u"İşlem Silinecektir ; Emin misiniz ?"_s))
        return;
    // The id is kept as text because the log, the voucher lookup and the message need it after the
    // row is gone.
    const QString id = detail->FieldByName(u"CARIISLID"_s).AsString();
    FSDM->DB.exec(u"DELETE FROM CARIISL WHERE CARIISLID = "_s + TFSDM::SqlQuote(id));
    FSDM->WriteLogEntry(u"CARIISL"_s, id, u"SIL"_s, u"Cari işlem silindi"_s);
    // An accounting voucher carrying this id is not changed here; the user is told to correct it.
    if (FSDM->QueryHasRowsQuiet(u"SELECT COUNTER FROM FIS WHERE BELGENO = "_s +
                                TFSDM::SqlQuote(id)))
        FSDM->ShowInfo(u"BELGENO="_s + id + u"Belge Nolu Muhasebe Fişini Lütfen Düzeltiniz..."_s);
    // Reopening reads the rows again without the deleted one. The balances stay as DetayGoster
    // last set them.
    detail->Close();
    detail->Open();
}
