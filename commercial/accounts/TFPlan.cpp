/*
 * Plans expected receipts and payments: the list holds the PLAN rows of a due range, and four
 * amounts are worked out around it. The constructor wires the dataset, the list and the record
 * page but leaves the list empty. The first show sets the range and calls ApplyRange, and later
 * range changes, saves and deletes go through it again so that list and amounts stay in step. Rows
 * with a CEKID have their editors switched off and are tested again on save and delete.
 */
#include "forms/StdFormRules.h"
#include <QTimer>
#include "TFPlan.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

// Adds a caption and an empty value label to the layout and returns the value label, whose text
// ApplyRange fills in later.
QLabel *amount(QWidget *parent, QBoxLayout *layout, const char *name, const QString &caption)
{
    layout->addWidget(new QLabel(caption, parent));
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(u"color: #800000;"_s);
    layout->addWidget(l);
    return l;
}

} // namespace

TFPlan::TFPlan() : TFStdOMK(nullptr, u"FPlan"_s)
{
    setWindowTitle(u"Ödeme Tahsilat Planlama"_s);
    ListTitle = u"Planlama"_s;
    tDBG->eTableName = u"PLAN"_s;
    tDBG->eOrder = u"VADE"_s;
    // The condition is false for every row, so the list has no rows until ApplyRange puts the date
    // range in its place.
    tDBG->eFilter = u"-1=1"_s;
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        // Read once, so that due date and entry date agree even if the row begins at midnight.
        const QDate today = QDate::currentDate();
        d.FieldByName(u"EK1"_s).SetValue(u"SOR"_s);
        d.FieldByName(u"VADE"_s).SetValue(today);
        d.FieldByName(u"TARIH"_s).SetValue(today);
        d.FieldByName(u"KKODU"_s).SetValue(u"NAKIT"_s);
        d.FieldByName(u"ODENDI"_s).SetValue(0);
        d.FieldByName(u"ENO"_s).SetValue(QString::number(FSDM->NextCounterValue(u"PLANLAMA"_s)));
    };
    // A new row is no cheque's, whatever row was current when it began; a cancelled one
    // leaves the user on that row again.
    for (TDDSet::Handler *event : {&tDBG->AfterScroll, &tDBG->AfterInsert, &tDBG->AfterCancel})
        *event = [this, before = *event](TDDSet &d) {
            // Each event keeps a copy of the handler it had and calls it first, so the base's
            // reaction is not lost.
            if (before)
                before(d);
            chequeRowReadOnly();
        };
    tDBG->FieldLabels = {{u"VADE"_s, u"Vade"_s},     {u"KKODU"_s, u"Ödeme Şekli"_s},
                         {u"ENO"_s, u"Evrak No"_s},  {u"ACIKLAMA"_s, u"Açıklama"_s},
                         {u"BORC"_s, u"Giren"_s},    {u"ALACAK"_s, u"Çıkan"_s},
                         {u"EK1"_s, u"Durum"_s},     {u"GRUP"_s, u"Grup"_s},
                         {u"ODENDI"_s, u"Ödendi"_s}, {u"SKODU"_s, u"Şube"_s}};
    SetListDataSet(tDBG);

    // The range and the four amounts above the list.
    auto *range = new QGroupBox(TSG);
    range->setObjectName(u"GBTarih"_s);
    auto *h = new QHBoxLayout(range);
    h->addWidget(new QLabel(u"İlk Tarih"_s, range));
    DTIlk = new DateEdit(range);
    DTIlk->setObjectName(u"DTIlk"_s);
    h->addWidget(DTIlk);
    h->addWidget(new QLabel(u"Son Tarih"_s, range));
    DTSon = new DateEdit(range);
    DTSon->setObjectName(u"DTSon"_s);
    h->addWidget(DTSon);
    for (QDateEdit *d : {DTIlk, DTSon}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Date changes before the first show are ignored, because the range has not been set
            // up by then.
            if (m_planShown)
                FSDM->RunShowingErrors([this] { ApplyRange(); });
        });
    }
    BtnHesapla = new QPushButton(u"Yeniden &Hesapla"_s, range);
    BtnHesapla->setObjectName(u"BtnHesapla"_s);
    BtnHesapla->setAutoDefault(false);
    h->addWidget(BtnHesapla);
    LDonemBasi = amount(range, h, "LDonemBasi", u"Dönem Başı"_s);
    LGiren = amount(range, h, "LGiren", u"+ Giren"_s);
    LCikan = amount(range, h, "LCikan", u"- Çıkan"_s);
    LDonemSonu = amount(range, h, "LDonemSonu", u"= Dönem Sonu"_s);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, range);
    connectGuarded(BtnHesapla, &QPushButton::clicked, this, [this] { ApplyRange(); });
    // Cuts everything connected to this button's click, the base's handler included, so that the
    // button runs ApplyRange alone.
    QObject::disconnect(btnFilitrele, &QPushButton::clicked, nullptr, nullptr);
    connectGuarded(btnFilitrele, &QPushButton::clicked, this, [this] { ApplyRange(); });

    // The record page: every column, the counterparty by title, the branch by name.
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    const auto add = [&](QWidget *e, const FieldEditorSpec &s) {
        placeEditor(g, row / 2, row % 2, tDBG, s, e);
        m_editors << e;
        ++row;
    };
    for (const FieldEditorSpec &s :
         {FieldEditorSpec{"EVade", "VADE", "Vade"}, FieldEditorSpec{"ETarih", "TARIH", "Tarih"}})
        add(boundEditor<TDBDateEdit>(card, s.name, tDBG, s.field), s);
    auto *way = boundEditor<TDBComboBox>(card, "EKKodu", tDBG, "KKODU");
    way->setItems({u"NAKIT"_s, u"CEK"_s, u"KK"_s, u"BANKA"_s});
    add(way, {"EKKodu", "KKODU", "Ödeme Şekli"});
    auto *state = boundEditor<TDBComboBox>(card, "EEk1", tDBG, "EK1");
    state->setItems({u"SOR"_s, u"OK"_s, u"BEKLET"_s, u"BITTI"_s});
    add(state, {"EEk1", "EK1", "Durum"});
    auto *cari = boundEditor<TDBLookupComboBox>(card, "ECari", tDBG, "CARIID");
    cari->setKeyFieldNames(u"CARIID"_s);
    cari->setListFieldNames(u"UNVANI"_s);
    FSDM->RunShowingErrors(
        [cari] { cari->setListSql(u"SELECT CARIID, UNVANI FROM OMK_CARI ORDER BY UNVANI"_s); });
    add(cari, {"ECari", "CARIID", "Cari"});
    auto *branch = boundEditor<TDBLookupComboBox>(card, "ESube", tDBG, "SKODU");
    branch->setKeyFieldNames(u"SUBEKODU"_s);
    branch->setListFieldNames(u"SUBEADI"_s);
    FSDM->RunShowingErrors([branch] {
        branch->setListSql(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    });
    add(branch, {"ESube", "SKODU", "Şube"});
    const FieldEditorSpec texts[] = {{"EENo", "ENO", "Evrak No"},
                                     {"EGrup", "GRUP", "Grup"},
                                     {"EBorc", "BORC", "Giren"},
                                     {"EAlacak", "ALACAK", "Çıkan"},
                                     {"EDBorc", "DBORC", "Döviz Giren"},
                                     {"EDAlacak", "DALACAK", "Döviz Çıkan"},
                                     {"EAciklama", "ACIKLAMA", "Açıklama"},
                                     {"EAciklama2", "ACIKLAMA2", "Açıklama 2"},
                                     {"EAciklama3", "ACIKLAMA3", "Açıklama 3"},
                                     {"EEk2", "EK2", "Ek 2"},
                                     {"EEk3", "EK3", "Ek 3"},
                                     {"EFatId", "FATID", "Fatura"}};
    for (const FieldEditorSpec &s : texts)
        add(boundEditor<TDBEdit>(card, s.name, tDBG, s.field), s);
    for (const FieldEditorSpec &s : {FieldEditorSpec{"ECekId", "CEKID", "Çek"},
                                     FieldEditorSpec{"ECekSenetId", "CEKSENETID", "Çek Senet"}}) {
        // The two cheque keys stay out of m_editors: they are read-only for every row, so they
        // need no switching.
        auto *e = boundEditor<TDBEdit>(card, s.name, tDBG, s.field);
        e->setReadOnly(true);
        placeEditor(g, row / 2, row % 2, tDBG, s, e);
        ++row;
    }
    auto *paid = new TDBCheckBox(u"Ödendi"_s, card);
    paid->setObjectName(u"EOdendi"_s);
    paid->bind(tDBG, u"ODENDI"_s);
    g->addWidget(paid, row / 2 + 1, 1);
    m_editors << paid;
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    QAction *totals = StdMenu->addAction(u"Günlük Toplamlar"_s);
    totals->setObjectName(u"GunlukToplamlar"_s);
    connectGuarded(totals, &QAction::triggered, this, [this] { GunlukToplamlar(); });
}

// The first show does its work on both sides of the base call: leftover cheque rows are deleted
// and the dates set before it, and the range is loaded after it. Spontaneous events, such as
// restoring a minimized window, and later shows go to the base alone.
void TFPlan::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_planShown) {
        // Rows entered by hand have no CEKID. The IS NOT NULL test keeps them even when CEK is
        // empty, where NOT IN would be true for them as well.
        FSDM->RunShowingErrors([] {
            FSDM->DB.exec(u"DELETE FROM [PLAN] WHERE CEKID IS NOT NULL AND CEKID NOT IN (SELECT "
                          "CEKID FROM CEK)"_s);
        });
        const QSignalBlocker b1(DTIlk), b2(DTSon);
        // The range starts today and ends 31 days later: opened on 1 March, it runs to 1 April.
        DTIlk->setDate(QDate::currentDate());
        DTSon->setDate(QDate::currentDate().addDays(31));
    }
    TFStdOMK::showEvent(event);
    if (!event->spontaneous() && !m_planShown) {
        // Set before the load, so that a failed query does not make the next show delete rows and
        // reset the dates again.
        m_planShown = true;
        FSDM->RunShowingErrors([this] { ApplyRange(); });
        // The amounts the range filled in take their room once laid out: the list keeps its lines.
        QTimer::singleShot(0, this, [this] { StdFormRules::growToShowRows(this, DBG); });
    }
}

// Reloads the list and works out its four amounts. The unpaid rows of the list give what comes in
// and goes out, and a separate query gives the balance before the range. With 100 before, 250 in
// and 80 out, the end balance is 270.
void TFPlan::ApplyRange()
{
    TFSDM &sdm = *FSDM;
    const QString from = sdm.DateSqlLiteral(DTIlk->date());
    tDBG->eFilter = u"VADE >= "_s + from + u" AND VADE <="_s + sdm.DateSqlLiteral(DTSon->date());
    tDBG->CommandText.clear();
    RequeryList();
    Giren = Cikan = 0;
    const int b = tDBG->FieldIndex(u"BORC"_s), a = tDBG->FieldIndex(u"ALACAK"_s),
              p = tDBG->FieldIndex(u"ODENDI"_s);
    // Paid rows stay in the list but count in neither sum. An empty list leaves both at 0.
    for (int i = 0; i < tDBG->RecordCount(); ++i) {
        if (tDBG->ValueAt(i, p).toInt() != 0)
            continue;
        Giren += tDBG->ValueAt(i, b).toDouble();
        Cikan += tDBG->ValueAt(i, a).toDouble();
    }
    Giren = sdm.RoundAmount(Giren);
    Cikan = sdm.RoundAmount(Cikan);
    // Every unpaid row before the range, whatever the list's other conditions.
    DonemBasi = sdm.RoundAmount(
        sdm.DB
            .scalar(u"SELECT SUM(BORC)-SUM(ALACAK) AS BAKIYE FROM [PLAN] WHERE ODENDI = 0 AND "
                    "VADE <"_s +
                    from)
            .toDouble());
    // Built from the rounded parts, not the raw sums. When no earlier row is unpaid, SUM gives
    // NULL, which converts to an opening balance of 0.
    DonemSonu = sdm.RoundAmount(DonemBasi + Giren - Cikan);
    LDonemBasi->setText(WorkstationLocale::currencyText(DonemBasi, 2));
    LGiren->setText(WorkstationLocale::currencyText(Giren, 2));
    LCikan->setText(WorkstationLocale::currencyText(Cikan, 2));
    LDonemSonu->setText(WorkstationLocale::currencyText(DonemSonu, 2));
    // The reload may have changed the current row, so the cheque lock is decided again.
    chequeRowReadOnly();
}

// Switches off grid editing and the record page's editors while the current row has a CEKID, and
// switches them on again for other rows. A closed dataset or one without a current row counts as
// no cheque, and its fields are not read.
void TFPlan::chequeRowReadOnly()
{
    const bool cheque =
        tDBG->Active() && tDBG->RecNo() >= 0 && tDBG->FieldByName(u"CEKID"_s).AsInteger() != 0;
    DBG->setEditTriggers(cheque ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed);
    for (QWidget *w : std::as_const(m_editors))
        w->setEnabled(!cheque);
}

void TFPlan::KayitSil()
{
    if (CurrentPage() == 0 && tDBG->Active() && !tDBG->IsEmpty()) {
        // The highlighted grid line decides what is deleted, so the dataset moves there before the
        // cheque test reads CEKID.
        if (DBG->currentIndex().isValid())
            tDBG->MoveTo(DBG->currentIndex().row());
        if (tDBG->FieldByName(u"CEKID"_s).AsInteger() != 0)
            throw DbError(u"Çek/senede ait plan kaydı silinemez!"_s);
    }
    TFStdOMK::KayitSil();
    // Runs whenever the base returns without an error, even if it deleted nothing.
    ApplyRange();
}

bool TFPlan::BtnKaydetClick()
{
    // The state must be Edit, so this refuses changes to a stored cheque row and lets a newly
    // inserted row through.
    if (tDBG->IsEditing() && tDBG->FieldByName(u"CEKID"_s).AsInteger() != 0 &&
        tDBG->State() == DataSetState::Edit)
        throw DbError(u"Çek/senede ait plan kaydı değiştirilemez!"_s);
    const bool saved = TFStdOMK::BtnKaydetClick();
    // A save can move the row out of the range or change the sums, so list and amounts are loaded
    // again. They are left alone when the base reports that nothing was saved.
    if (saved)
        ApplyRange();
    return saved;
}

void TFPlan::GunlukToplamlar()
{
    // The report is started by name alone; the dates chosen in the window are not passed to it.
    FSDM->RunQueryReport(u"MPGTL.RPR"_s);
}
