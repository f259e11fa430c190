/*
 * Keeps one cheque and note slip, its lines and its totals in step, between the window and the
 * database. The current row of tDBG gives the slip number, and both tLines and tCekler build their
 * filters from it. A slip is posted before it takes lines; every change to the lines is then
 * written through ChequeRules, after which the lines are read again and the totals worked out from
 * the database and posted. Saving also gives the cheques their states, in the same transaction as
 * the row when the row is being edited. MakeSlip does the whole sequence without a window.
 */
#include "TFCekBordro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "ChequeRules.h"
#include "MainModes.h"
#include "TFSDM.h"
#include "data/Counters.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "forms/FormKit.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;
using namespace ChequeRules;

namespace {

// The order matters: the index chosen here goes to AccountFilter, and applyKind maps a stored
// account to the same positions, with 3 (Diğer) for types it does not know.
const QStringList kAccountKinds = {u"Cari"_s, u"Banka"_s, u"Kasa"_s, u"Diğer"_s};

// Gives 0 for a closed or missing dataset, for no current row and for an unknown field, so callers
// can take 0 as "no record". A record under edit is read even when its row number is negative.
qint64 number(TDDSet *d, const char *field)
{
    if (!d || !d->Active() || (d->RecNo() < 0 && !d->IsEditing()))
        return 0;
    TField *f = d->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

// An account number that is not found gives an empty title, not an error.
QString accountTitle(qint64 cariId)
{
    return FSDM->DB.scalar(u"SELECT UNVANI FROM OMK_CARI WHERE CARIID=?"_s, {cariId}).toString();
}

// For slips written beside the window's dataset. Both limits are tested before the UPDATE, so a
// total too large throws with nothing written here. Unlike writeTotals, it stores the currency
// columns even when the currency is empty.
void storeTotals(SqlConnection &db, qint64 slipId, const Totals &t)
{
    // Cheques each within the limit may add up past it: such a slip is not made.
    for (const auto &[amount, caption] :
         {std::pair{t.toplam, u"Toplam"_s}, std::pair{t.dovizTutar, u"DToplam"_s}})
        if (!SqlConnection::amountFits(amount))
            throw DbError(SqlConnection::amountTooLargeText(caption));
    db.exec(u"UPDATE CEKBORDRO SET TOPLAM=?, VADE=?, DOVIZKODU=?, DOVIZTUTAR=? "
            "WHERE CEKBORDROID=?"_s,
            {t.toplam, t.vade, t.dovizKodu.left(5), t.dovizTutar, slipId});
}

} // namespace

TFCekBordro::TFCekBordro() : TFStdOMK(nullptr, u"FCekBordro"_s)
{
    setWindowTitle(u"Çek Senet Bordro"_s);
    // The kind is settled once, when the window is made. It serves new slips and the times when no
    // stored row can tell its own kind.
    m_kind = KindOfStoredTip(ChequeSlipKind.isEmpty() ? u"GIRIS"_s : ChequeSlipKind);
    tDBG->eTableName = u"CEKBORDRO"_s;
    tDBG->eOrder = u"CEKBORDROID"_s;
    tDBG->NonNegativeFields = {u"TOPLAM"_s, u"DOVIZTUTAR"_s};
    tDBG->OnNewRecord = [this](TDDSet &d) {
        // The general defaults come first, so that the slip's own values below have the last word.
        tDBGNewRecord(d);
        d.FieldByName(u"TIP"_s).SetValue(StoredTip(m_kind));
        d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"YETKILI"_s).SetValue(FSDM->UserCode.left(15));
        // -7 is the default cheque account. The same number stands in BeforePost, in MakeSlip and
        // in the list query of DBCekHesabi, and has to change in all of them together.
        d.FieldByName(u"CARIID2"_s).SetValue(-7);
        d.FieldByName(u"DURUM"_s).SetValue(0);
    };
    // The list shows the slips' own columns by their captions, the totals as amounts.
    const struct
    {
        const char *field;
        const char16_t *caption;
    } listed[] = {{"CEKBORDROID", u"Bordro No"},
                  {"TIP", u"Bordro Tipi"},
                  {"TARIH", u"Tarih"},
                  {"ENO", u"Evrak No"},
                  {"ACIKLAMA", u"Açıklama"},
                  {"VADE", u"Vade"},
                  {"TOPLAM", u"Toplam"},
                  {"DOVIZKODU", u"Döviz"},
                  {"DOVIZTUTAR", u"Döviz Toplam"},
                  {"SKODU", u"Şube"}};
    for (const auto &l : listed)
        tDBG->FieldLabels.insert(QLatin1String(l.field), QString::fromUtf16(l.caption));
    tDBG->AfterOpen = [](TDDSet &d) {
        // The captions double as the list of visible columns: a column of CEKBORDRO without an
        // entry above stays hidden.
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
        for (const char *name : {"TOPLAM", "DOVIZTUTAR"})
            if (TField *f = d.FindField(QLatin1String(name)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    tDBG->BeforePost = [this](TDDSet &d) {
        tDBGBeforePost(d);
        // A cheque account that was cleared reads as 0 and goes back to the default, so a slip
        // posted here does not keep account 0.
        if (d.FieldByName(u"CARIID2"_s).AsInteger() == 0)
            d.FieldByName(u"CARIID2"_s).SetValue(-7);
    };

    tCekler = new TDDSet(this, u"tCekler"_s);
    tCekler->eTableName = u"CEK"_s;
    tCekler->BeforeOpen = [this](TDDSet &d) {
        // The leading 0 keeps the SQL valid for negative numbers too: slip 15 gives "015", which
        // is 15, and -7 would give "0-7", which is -7. With no slip the filter asks for number 0.
        d.eFilter = u"CEKID IN (SELECT CEKID FROM CEKISL WHERE CEKBORDROID=0"_s +
                    QString::number(SlipId()) + u")"_s;
    };
    tLines = new TDDSet(this, u"tLines"_s);
    tLines->eTableName = u"CEKISL"_s;
    tLines->eOrder = u"CEKISLID"_s;
    // Lines are written by ChequeRules only (SatirSil takes one off).
    tLines->eAllowedUpdateKinds = {};
    // The lines read their cheques' columns: the cheques are read first.
    tLines->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"CEKBORDROID=0"_s + QString::number(SlipId());
        tCekler->Requery();
    };
    const struct
    {
        const char *field;
        ColumnType type;
        const char16_t *caption;
    } shown[] = {{"VADE", ColumnType::Date, u"Vade"},
                 {"CEKNO", ColumnType::Text, u"Çek No"},
                 {"SAHIBI", ColumnType::Text, u"Sahibi"},
                 {"TUTAR", ColumnType::Float, u"Tutar"},
                 {"BANKA", ColumnType::Text, u"Banka"}};
    for (const auto &s : shown) {
        TField &f = tLines->AddField(QLatin1String(s.field), s.type, FieldKind::Lookup);
        // These columns have no storage in CEKISL: each is found in tCekler by CEKID. Both
        // datasets must therefore be filtered to the same slip, or the lines would show blanks.
        f.LookupDataSet = tCekler;
        f.KeyFields = f.LookupKeyFields = u"CEKID"_s;
        f.LookupResultField = QLatin1String(s.field);
        tLines->FieldLabels.insert(QLatin1String(s.field), QString::fromUtf16(s.caption));
    }
    tLines->AfterOpen = [](TDDSet &d) {
        // The line's own columns, such as its keys, are hidden from the user but can still be read
        // by the handlers below.
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.Fields(i).Kind == FieldKind::Lookup;
    };
    SetLinesDataSet(tLines);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    DBTarih = boundEditor<TDBDateEdit>(card, "DBTarih", tDBG, "TARIH");
    placeEditor(g, row++, 0, tDBG, {"DBTarih", "TARIH", "Tarih"}, DBTarih);
    DBTip = boundEditor<TDBEdit>(card, "DBTip", tDBG, "TIP");
    DBTip->setReadOnly(true);
    placeEditor(g, row++, 0, tDBG, {"DBTip", "TIP", "Bordro Tipi"}, DBTip);
    DBEno = boundEditor<TDBEdit>(card, "DBEno", tDBG, "ENO");
    placeEditor(g, row++, 0, tDBG, {"DBEno", "ENO", "Evrak No"}, DBEno);
    DBAciklama = boundEditor<TDBEdit>(card, "DBAciklama", tDBG, "ACIKLAMA");
    placeEditor(g, row++, 0, tDBG, {"DBAciklama", "ACIKLAMA", "Açıklama"}, DBAciklama);
    DBBordroNo = boundEditor<TDBEdit>(card, "DBBordroNo", tDBG, "CEKBORDROID");
    DBBordroNo->setReadOnly(true);
    DBBordroNo->setFocusPolicy(Qt::NoFocus);
    placeEditor(g, row++, 0, tDBG, {"DBBordroNo", "CEKBORDROID", "Bordro No"}, DBBordroNo);
    DBOzelKod = boundEditor<TDBLookupComboBox>(card, "DBOzelKod", tDBG, "OZELKOD");
    DBOzelKod->setKeyFieldNames(u"GRUPADI"_s);
    DBOzelKod->setListFieldNames(u"GRUPADI"_s);
    placeEditor(g, row++, 0, tDBG, {"DBOzelKod", "OZELKOD", "Özel Kod"}, DBOzelKod);
    DBLSube = boundEditor<TDBLookupComboBox>(card, "DBLSube", tDBG, "SKODU");
    DBLSube->setKeyFieldNames(u"SUBEKODU"_s);
    DBLSube->setListFieldNames(u"SUBEADI"_s);
    placeEditor(g, row++, 0, tDBG, {"DBLSube", "SKODU", "Şube"}, DBLSube);
    // This choice is not bound to a field. It only narrows the accounts DBCari offers, and
    // applyKind derives it again from the stored account.
    RGHesap = new QComboBox(card);
    RGHesap->setObjectName(u"RGHesap"_s);
    RGHesap->addItems(kAccountKinds);
    addCaptionedEditor(g, row++, u"Hesap"_s, RGHesap, u"LRGHesap"_s);
    DBCari = boundEditor<TDBLookupComboBox>(card, "DBCari", tDBG, "CARIID");
    DBCari->setKeyFieldNames(u"CARIID"_s);
    DBCari->setListFieldNames(u"UNVANI;KODU"_s);
    // The row is not advanced here, because the "..." button goes beside the account; its own
    // addWidget moves on to the next row.
    placeEditor(g, row, 0, tDBG, {"DBCari", "CARIID", "Hesap Adı", "LCari"}, DBCari);
    BtnCari = new QPushButton(u"..."_s, card);
    BtnCari->setObjectName(u"BtnCari"_s);
    BtnCari->setAutoDefault(false);
    BtnCari->setFocusPolicy(Qt::NoFocus);
    g->addWidget(BtnCari, row++, 2);
    DBVade = boundEditor<TDBDateEdit>(card, "DBVade", tDBG, "VADE");
    DBToplam = boundEditor<TDBEdit>(card, "DBToplam", tDBG, "TOPLAM");
    DBDovizKodu = boundEditor<TDBEdit>(card, "DBDovizKodu", tDBG, "DOVIZKODU");
    DBDToplam = boundEditor<TDBEdit>(card, "DBDToplam", tDBG, "DOVIZTUTAR");
    for (DBLineEdit *total :
         {static_cast<DBLineEdit *>(DBVade), static_cast<DBLineEdit *>(DBToplam),
          static_cast<DBLineEdit *>(DBDovizKodu), static_cast<DBLineEdit *>(DBDToplam)}) {
        total->setReadOnly(true);
        // Tab passes over the totals, but they can still be clicked, for instance to select their
        // text.
        total->setFocusPolicy(Qt::ClickFocus);
    }
    // The totals and the cheque account stand in a second column: the lines grid keeps the room.
    int side = 0;
    placeEditor(g, side++, 2, tDBG, {"DBVade", "VADE", "Vade"}, DBVade);
    placeEditor(g, side++, 2, tDBG, {"DBToplam", "TOPLAM", "Toplam"}, DBToplam);
    placeEditor(g, side++, 2, tDBG, {"DBDovizKodu", "DOVIZKODU", "Döviz"}, DBDovizKodu);
    placeEditor(g, side++, 2, tDBG, {"DBDToplam", "DOVIZTUTAR", "Döviz Toplam"}, DBDToplam);
    DBCekHesabi = boundEditor<TDBLookupComboBox>(card, "DBCekHesabi", tDBG, "CARIID2");
    DBCekHesabi->setKeyFieldNames(u"CARIID"_s);
    DBCekHesabi->setListFieldNames(u"UNVANI"_s);
    placeEditor(g, side++, 2, tDBG, {"DBCekHesabi", "CARIID2", "Çek Hesabı"}, DBCekHesabi);
    // The buttons go below the longer column: with 9 rows on the left and 5 on the right they
    // start at row 9.
    row = qMax(row, side);

    auto *buttons = new QWidget(card);
    buttons->setObjectName(u"PButonlar"_s);
    auto *bl = new QHBoxLayout(buttons);
    const struct
    {
        QPushButton **button;
        const char *name;
        const char16_t *caption;
        void (TFCekBordro::*handler)();
    } actions[] = {{&BtnCekEkle, "BtnCekEkle", u"Çek Senet &Ekle", &TFCekBordro::BtnCekEkleClick},
                   {&BtnCekSec, "BtnCekSec", u"Çek Senet Seç", &TFCekBordro::BtnCekSecClick},
                   {&BtnDegistir, "BtnDegistir", u"Değişiklik Yap", &TFCekBordro::BtnDegistirClick},
                   {&BtnCogalt, "BtnCogalt", u"Bu Çekten Çoğalt", &TFCekBordro::BtnCogaltClick}};
    for (const auto &a : actions) {
        auto *b = new QPushButton(QString::fromUtf16(a.caption), buttons);
        b->setObjectName(QLatin1String(a.name));
        b->setAutoDefault(false);
        bl->addWidget(b);
        *a.button = b;
        // The handler is copied into the lambda because the table is local to the constructor and
        // is gone by the time a button is clicked.
        connect(b, &QPushButton::clicked, this,
                [this, h = a.handler] { FSDM->RunShowingErrors([this, h] { (this->*h)(); }); });
    }
    g->addWidget(buttons, row++, 0, 1, 6);
    // The cast relies on Panel3 having a vertical layout; position 0 puts the card above what the
    // panel already holds.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    connect(RGHesap, &QComboBox::activated, this,
            [this] { FSDM->RunShowingErrors([this] { RGHesapClick(); }); });
    // A line goes through the cheque rules, which take back what it gave its cheque.
    disconnect(BitBtn22, &QPushButton::clicked, nullptr, nullptr);
    // This must follow the disconnect, which drops all slots of the button's click signal; in the
    // other order the button would do nothing.
    connect(BitBtn22, &QPushButton::clicked, this,
            [this] { FSDM->RunShowingErrors([this] { SatirSil(); }); });
    connect(BtnCari, &QPushButton::clicked, this,
            [this] { FSDM->RunShowingErrors([this] { BtnCariClick(); }); });
    for (DBLineEdit *total : {DBToplam, DBDToplam})
        total->installEventFilter(this);
    // Captions, account list and colours depend on the slip, so they are set again when the
    // current row changes and when a new record begins.
    connect(tDBG, &TDDSet::currentChanged, this, [this] { applyKind(); });
    connect(tDBG, &TDDSet::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Insert)
            applyKind();
    });
}

// The type stored in the current row wins over the kind the window was opened with, since the list
// may hold slips of several kinds. The const_cast is there because FindField is called from a
// const method.
QString TFCekBordro::Kind() const
{
    if (tDBG->Active() && tDBG->RecNo() >= 0)
        if (const TField *f = const_cast<TDDSet *>(tDBG)->FindField(u"TIP"_s);
            f && !f->AsString().trimmed().isEmpty())
            return KindOfStoredTip(f->AsString());
    return m_kind;
}

qint64 TFCekBordro::SlipId() const
{
    return number(tDBG, "CEKBORDROID");
}

qint64 TFCekBordro::AccountId() const
{
    return number(tDBG, "CARIID");
}

QString TFCekBordro::AccountTitle() const
{
    return accountTitle(AccountId());
}

void TFCekBordro::showEvent(QShowEvent *event)
{
    TFStdOMK::showEvent(event);
    // Posted slips are drawn light red in the list (the list's model is there once shown).
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setRowColor([this, model](int row) {
            // The column is looked up at each call, so the colouring does not depend on its
            // position. An invalid QColor leaves the row in its normal colour.
            const int f = tDBG->FieldIndex(u"DURUM"_s);
            return f >= 0 && model->valueAt(row, f).toInt() != 0 ? QColor(255, 183, 183) : QColor();
        });
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the lists are not read again for those.
    if (event->spontaneous())
        return;
    FSDM->RunShowingErrors([this] {
        DBOzelKod->setListSql(u"SELECT GRUPADI FROM FATGRUP ORDER BY GRUPADI"_s);
        DBLSube->setListSql(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
        // Account -7 is named apart from the type test so that the default can be shown whatever
        // its TIP.
        DBCekHesabi->setListSql(u"SELECT CARIID, UNVANI FROM OMK_CARI WHERE TIP='CEK' OR "
                                "CARIID=-7 ORDER BY UNVANI"_s);
    });
    applyKind();
}

bool TFCekBordro::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a total works the totals out anew.
    if ((watched == DBToplam || watched == DBDToplam) && event->type() == QEvent::MouseButtonPress)
        FSDM->RunShowingErrors([this] { ToplamHesapla(); });
    // The event is passed on, so the click still places the cursor and gives focus as usual.
    return TFStdOMK::eventFilter(watched, event);
}

void TFCekBordro::applyKind()
{
    const QString kind = Kind();
    setWindowTitle(u"Çek Senet Bordrosu ("_s + kind + u")"_s);
    BtnCogalt->setVisible(kind == "GIRIS"_L1);
    const bool receipt = kind == "GIRIS"_L1;
    BtnCekSec->setVisible(!receipt);
    RGHesap->setVisible(!receipt);
    if (QWidget *l = findChild<QWidget *>(u"LRGHesap"_s))
        l->setVisible(!receipt);
    // Payments and collections start at bank accounts (1), other kinds at current accounts (0).
    // This counts only while no stored account decides.
    const int choice = kind == "ODEME"_L1 || kind == "TAHSILAT"_L1 ? 1 : 0;
    // The account kind of a stored slip is the kind of its account.
    int stored = -1;
    if (const qint64 id = AccountId()) {
        const QString tip =
            FSDM->DB.scalar(u"SELECT TIP FROM OMK_CARI WHERE CARIID=?"_s, {id}).toString();
        const QStringList kinds{u"CARI"_s, u"BANKA"_s, u"KASA"_s};
        // TIP "BANKA" gives 1. A type such as "CEK" is not in the list, gives -1 and becomes 3
        // below. An account that is not found has an empty type, stays -1 and falls back to the
        // default choice.
        stored = kinds.indexOf(tip.trimmed());
        if (stored < 0 && !tip.isEmpty())
            stored = 3;
    }
    // Setting the index from code does not emit activated, so RGHesapClick does not run and the
    // account list has to be applied explicitly on the next line.
    RGHesap->setCurrentIndex(receipt ? 0 : (stored >= 0 ? stored : choice));
    applyAccountChoice();
    const QColor lines = number(tDBG, "DURUM") != 0 ? QColor(255, 191, 191) : QColor(Qt::white);
    QPalette p = RDBD->palette();
    p.setColor(QPalette::Base, lines);
    RDBD->setPalette(p);
}

void TFCekBordro::applyAccountChoice()
{
    const QString select = u"SELECT CARIID, UNVANI, KODU FROM OMK_CARI WHERE "_s +
                           AccountFilter(RGHesap->currentIndex()) + u" ORDER BY UNVANI"_s;
    DBCari->setListSql(select);
}

void TFCekBordro::RGHesapClick()
{
    // A payment with own cheques may not go to a current account. The choice moves to banks and
    // the list is applied before the message, so the refused accounts are no longer on offer
    // behind it.
    if (Kind() == "ODEME"_L1 && RGHesap->currentIndex() == 0) {
        RGHesap->setCurrentIndex(1);
        applyAccountChoice();
        FSDM->ShowInfo(u"Kendi çekimiz/senedimiz ödemesinde Cari Hesabı seçemezsiniz!"_s);
        return;
    }
    applyAccountChoice();
}

void TFCekBordro::RecordNoShow()
{
    TFStdOMK::RecordNoShow();
    // A new slip takes lines only once it has been saved.
    const bool saved = tDBG->Active() && tDBG->State() != DataSetState::Insert && SlipId() != 0;
    RDBD->setEnabled(saved);
    if (tDBG->State() == DataSetState::Insert)
        DBTarih->setFocus();
}

// True means the caller must stop. The password is asked only for a posted slip, since the test of
// DURUM comes first.
bool TFCekBordro::postedAndRefused()
{
    return number(tDBG, "DURUM") != 0 && !FSDM->CheckFinancePassword();
}

void TFCekBordro::EditRecClick()
{
    if (tDBG->Active() && !tDBG->IsEmpty()) {
        // The dataset moves to the grid's row before the check, so that the slip tested for
        // posting is the one about to be opened.
        if (DBG->currentIndex().isValid())
            tDBG->MoveTo(DBG->currentIndex().row());
        if (postedAndRefused())
            return;
    }
    TFStdOMK::EditRecClick();
}

void TFCekBordro::reopenLines()
{
    if (tLines->Active())
        tLines->Requery();
    else
        tLines->Open();
}

// Leaves the row in edit state: the caller has to post it.
void TFCekBordro::writeTotals(const Totals &t)
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    // A total past the amount limit is refused here, naming it, before the row is written.
    tDBG->FieldByName(u"TOPLAM"_s).SetValue(t.toplam);
    tDBG->FieldByName(u"VADE"_s).SetValue(t.vade);
    // Without a currency on the first line the slip's currency fields stay as they were.
    if (!t.dovizKodu.isEmpty()) {
        tDBG->FieldByName(u"DOVIZKODU"_s).SetValue(t.dovizKodu.left(5));
        tDBG->FieldByName(u"DOVIZTUTAR"_s).SetValue(t.dovizTutar);
    }
}

// Does nothing without a slip. The Post also writes whatever else is pending on the card, so this
// is more than a refresh of two fields.
void TFCekBordro::ToplamHesapla()
{
    const qint64 id = SlipId();
    if (!id)
        return;
    writeTotals(SlipTotals(FSDM->DB, id, QDate::currentDate()));
    tDBG->Post();
}

// With states, the totals are set before the post so that one write carries them, and the cheques
// get their states after it. An exception on the way leaves before the commit. ensureSaved passes
// false because it only needs the row stored for the lines that follow.
void TFCekBordro::saveRow(bool withStates)
{
    if (tDBG->FieldByName(u"TARIH"_s).IsNull())
        throw DbError(u"Önce Tarihi Doldurunuz"_s);
    if (AccountId() == 0)
        throw DbError(u"Önce Hesabı Belirleyiniz"_s);
    TSarvonaDB &db = FSDM->DB;
    DbTransaction tx(db);
    if (withStates)
        writeTotals(SlipTotals(db, SlipId(), QDate::currentDate()));
    if (tDBG->IsEditing())
        tDBG->Post();
    if (withStates)
        SetStates(db, SlipId(), Kind(), AccountTitle());
    tx.commit();
}

// Adding a line ends in a post of the totals, so the slip is often no longer in edit when Save is
// pressed. The second branch still gives the cheques their states then.
bool TFCekBordro::BtnKaydetClick()
{
    if (tDBG->Active() && tDBG->IsEditing())
        saveRow(true);
    else if (tDBG->Active() && SlipId() != 0)
        SetStates(FSDM->DB, SlipId(), Kind(), AccountTitle());
    return TFStdOMK::BtnKaydetClick();
}

// Every action that adds lines starts here, because a line needs the number of a stored slip. A
// slip already stored and not under edit is left as it is.
void TFCekBordro::ensureSaved()
{
    if (!tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        throw DbError(u"Kayıt Yok!"_s);
    if (tDBG->IsEditing() || SlipId() == 0)
        saveRow(false);
    // RecordNoShow disables the grid for a new slip, and it has to be opened again once the row is
    // stored.
    RDBD->setEnabled(true);
}

void TFCekBordro::AddCheque(qint64 cekId)
{
    ensureSaved();
    // The line is written first, then shown, then counted: the totals are worked out for the slip
    // number from the database, so in an earlier place they would miss this cheque.
    AddLine(FSDM->DB, SlipId(), cekId);
    reopenLines();
    ToplamHesapla();
}

void TFCekBordro::BtnCekEkleClick()
{
    ensureSaved();
    if (FSDM->OpenForm(u"TFCek"_s, -1, true) != 1)
        return;
    // Result 1 means the cheque was accepted. An empty or non-numeric picked value fails the
    // conversion and adds no line.
    bool ok = false;
    const qint64 cekId = FSDM->PickedValue.toLongLong(&ok);
    if (ok && cekId != 0)
        AddCheque(cekId);
}

void TFCekBordro::BtnCekSecClick()
{
    ensureSaved();
    // The picking window puts the cheques into this slip itself, so no line is added here. Lines
    // and totals are read again even if nothing was picked.
    FSDM->PickFromForm(u"TFCek"_s, PickFilter(Kind()));
    reopenLines();
    ToplamHesapla();
}

bool TFCekBordro::moveToCurrentLine()
{
    if (!tLines->Active() || tLines->IsEmpty())
        return false;
    // The grid's current row is the line the user chose.
    if (RDBD->currentIndex().isValid())
        tLines->MoveTo(RDBD->currentIndex().row());
    return true;
}

void TFCekBordro::BtnDegistirClick()
{
    if (!moveToCurrentLine())
        return;
    const qint64 cekId = tLines->FieldByName(u"CEKID"_s).AsInteger();
    const qint64 lineId = tLines->FieldByName(u"CEKISLID"_s).AsInteger();
    if (!FSDM->DB
             .scalar(u"SELECT CEKISLID FROM CEKISL WHERE CEKID=? AND CEKISLID<>?"_s,
                     {cekId, lineId})
             .isNull())
        throw DbError(u"Bu Çek Başka Bordroda İşlem Görmüş Değiştirilemez"_s);
    if (FSDM->OpenForm(u"TFCek"_s, 1, true, u"CEKID=0"_s + QString::number(cekId)) == 1) {
        reopenLines();
        ToplamHesapla();
    }
}

void TFCekBordro::SatirSil()
{
    // With no line there is no question either, since the move is tested first. It also makes the
    // line under deletion the one selected in the grid.
    if (!moveToCurrentLine() || !FSDM->AskYesNo(u"Seçili Satır Silinecektir ; Emin misiniz ?"_s))
        return;
    DeleteLine(FSDM->DB, tLines->FieldByName(u"CEKISLID"_s).AsInteger());
    reopenLines();
    ToplamHesapla();
}

void TFCekBordro::BtnCogaltClick()
{
    if (AccountId() == 0)
        throw DbError(u"Önce Hesabı Seçiniz"_s);
    if (!moveToCurrentLine())
        return;
    const qint64 cekId = tLines->FieldByName(u"CEKID"_s).AsInteger();
    // The count is asked and checked before ensureSaved, so cancelling or a wrong entry writes
    // nothing. "3" passes; "0", "-1", "2,5" and blank text are refused.
    const std::optional<QString> count = PromptService::current().input(
        u"Çoğaltmak İstediğiniz Adet"_s, u"Çoğaltma Adedi"_s, u"1"_s, false);
    if (!count)
        return;
    bool ok = false;
    const int n = count->trimmed().toInt(&ok);
    if (!ok || n <= 0)
        throw DbError(u"Çoğaltma adedi pozitif bir tam sayı olmalıdır"_s);
    ensureSaved();
    CopyCheque(FSDM->DB, SlipId(), cekId, AccountId(), n);
    reopenLines();
    ToplamHesapla();
}

void TFCekBordro::BtnCariClick()
{
    FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID=0"_s + QString::number(AccountId()));
    // Read again whatever the result of the account window, as a title may have been changed
    // there.
    DBCari->reloadList();
}

void TFCekBordro::KayitSil()
{
    // Deleting works from the list page only, where the row is chosen in the grid.
    if (CurrentPage() != 0 || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (postedAndRefused())
        return;
    const qint64 id = SlipId();
    // A slip without lines is deleted without this question. Answering no throws, which ends the
    // method before anything is deleted.
    if (!FSDM->DB.scalar(u"SELECT CEKISLID FROM CEKISL WHERE CEKBORDROID=?"_s, {id}).isNull() &&
        !FSDM->AskYesNo(u"Bu çek/senetlere ait tüm işlemler silinecektir. Emin misiniz ?"_s))
        throw DbError(u"İşlem Durduruldu!"_s);
    DeleteSlip(FSDM->DB, id, Kind());
    // The list's statement is the same, so it is closed to be read again.
    tDBG->Close();
    RequeryList();
}

// Number, row, lines, totals and states belong to one transaction, so a failure at any step leaves
// before the commit. The order is fixed: lines need the slip number, and totals need the lines. An
// invalid date becomes today; an empty cheque list still makes a slip, without lines.
qint64 TFCekBordro::MakeSlip(const QString &kind, qint64 cariId, const QDate &date,
                             const QList<qint64> &cekIds)
{
    TSarvonaDB &db = FSDM->DB;
    DbTransaction tx(db);
    const qint64 id = Counters::draw(db, u"CEKBORDRO"_s, Counters::numberedKey(u"CEKBORDRO"_s));
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, TARIH, CARIID, CARIID2, YETKILI, SKODU, "
            "DURUM) VALUES (?,?,?,?,-7,?,?,0)"_s,
            {id, StoredTip(KindOfStoredTip(kind)), date.isValid() ? date : QDate::currentDate(),
             cariId, FSDM->UserCode.left(15), FSDM->UserBranchCode.left(10)});
    for (qint64 cekId : cekIds)
        AddLine(db, id, cekId);
    storeTotals(db, id, SlipTotals(db, id, QDate::currentDate()));
    SetStates(db, id, kind, accountTitle(cariId));
    tx.commit();
    return id;
}
