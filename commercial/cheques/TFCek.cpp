/*
 * Shows the cheque and note list with a record card, and also serves as the picker for an open
 * slip window. That window is looked up each time it is needed, and when found it affects which
 * kinds are allowed, whose account the plan row gets and what choosing a row does. Saving writes
 * the cached edits of tDBG and then the plan rows of the posted cheques inside one transaction.
 * Deleting and slip making work on the selected grid rows plus the current one.
 */
#include "TFCek.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "ChequeRules.h"
#include "MainModes.h"
#include "TFCekBordro.h"
#include "TFSDM.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;
using namespace ChequeRules;

namespace {

// A function, not a constant: the kinds are constants of another file.
QStringList allKinds()
{
    return {kCustomerCheque, kOwnCheque, kCustomerNote, kOwnNote};
}

// The list's columns and their captions, in list order.
const struct
{
    const char *field;
    const char16_t *caption;
} kColumns[] = {{"TUR", u"Tür"},        {"VADE", u"Vade"},
                {"CEKNO", u"Çekno"},    {"SAHIBI", u"Sahibi"},
                {"BANKA", u"Banka"},    {"HESAPNO", u"Hesapno"},
                {"TARIH", u"Tarih"},    {"TUTAR", u"Tutar"},
                {"DURUM", u"Durumu"},   {"DOVIZTUTAR", u"Dvz.Tutar"},
                {"DOVIZKODU", u"Döviz"}};

// 0 stands for no id, also when the opened list lacks the field; the bank tests here and in
// CheckNumberFree rely on that.
qint64 idOf(TDDSet &d, const char *field)
{
    TField *f = d.FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

} // namespace

TFCek::TFCek() : TFStdDev(nullptr, u"FCek"_s)
{
    setWindowTitle(u"Çek Senet Listesi"_s);
    tDBG->eTableName = u"CEK"_s;
    tDBG->eOrder = u"VADE"_s;
    tDBG->CachedUpdates = true;
    tDBG->NonNegativeFields = {u"TUTAR"_s, u"DOVIZTUTAR"_s};
    // The captions also decide what the list shows: AfterOpen below hides a field that has none.
    for (const auto &c : kColumns)
        tDBG->FieldLabels.insert(QLatin1String(c.field), QString::fromUtf16(c.caption));
    tDBG->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
    };
    tDBG->OnNewRecord = [this](TDDSet &d) { newRecord(d); };
    // A customer's cheque gets no state here; it stays empty until its receipt slip gives it
    // PORTFOY.
    tDBG->BeforePost = [](TDDSet &d) {
        // A new own cheque or note enters the portfolio with its first save.
        if (d.State() == DataSetState::Insert &&
            !IsCustomerKind(d.FieldByName(u"TUR"_s).AsString()))
            d.FieldByName(u"DURUM"_s).SetValue(u"PORTFOY"_s);
        CheckNumberFree(FSDM->DB, idOf(d, "CEKID"), idOf(d, "BANKAID"),
                        d.FieldByName(u"CEKNO"_s).AsString());
    };
    // AKaydetExecute writes the plan rows for the ids gathered here.
    tDBG->AfterPost = [this](TDDSet &d) { m_posted.insert(idOf(d, "CEKID")); };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    DBTur = boundEditor<TDBComboBox>(card, "DBTur", tDBG, "TUR");
    DBTur->setEditable(false);
    DBTur->setItems(allKinds());
    placeEditor(g, row++, 0, tDBG, {"DBTur", "TUR", "Türü"}, DBTur);
    DBCekNo = boundEditor<TDBEdit>(card, "DBCekNo", tDBG, "CEKNO");
    placeEditor(g, row++, 0, tDBG, {"DBCekNo", "CEKNO", "Çek/Senet No"}, DBCekNo);
    DBVade = boundEditor<TDBDateEdit>(card, "DBVade", tDBG, "VADE");
    placeEditor(g, row++, 0, tDBG, {"DBVade", "VADE", "Vadesi"}, DBVade);
    DBBankaId = boundEditor<TDBLookupComboBox>(card, "DBBankaId", tDBG, "BANKAID");
    DBBankaId->setKeyFieldNames(u"CARIID"_s);
    DBBankaId->setListFieldNames(u"UNVANI"_s);
    FSDM->RunShowingErrors([this] {
        DBBankaId->setListSql(
            u"SELECT CARIID, UNVANI, EK1, EK2 FROM OMK_CARI WHERE TIP='BANKA' ORDER BY UNVANI"_s);
    });
    placeEditor(g, row++, 0, tDBG, {"DBBankaId", "BANKAID", "Banka", "LBankaId"}, DBBankaId);
    const FieldEditorSpec texts[] = {
        {"DBSahibi", "SAHIBI", "Sahibi"},         {"DBBanka", "BANKA", "Banka"},
        {"DBHesapNo", "HESAPNO", "Hesap No"},     {"DBTutar", "TUTAR", "Tutar"},
        {"DBEkBilgi1", "EKBILGI1", "EK Bilgi"},   {"DBEkBilgi2", "EKBILGI2", "EK Bilgi"},
        {"DBCirolanan", "EKBILGI3", "Cirolanan"}, {"DBDovizTutar", "DOVIZTUTAR", "Döviz Tutar"}};
    // The two arrays run in parallel, editors[i] receiving the editor described by texts[i], so a
    // new entry needs its partner in the other array and a higher loop bound.
    TDBEdit **editors[] = {&DBSahibi,   &DBBanka,    &DBHesapNo,   &DBTutar,
                           &DBEkBilgi1, &DBEkBilgi2, &DBCirolanan, &DBDovizTutar};
    for (int i = 0; i < 8; ++i) {
        *editors[i] = boundEditor<TDBEdit>(card, texts[i].name, tDBG, texts[i].field);
        placeEditor(g, row++, 0, tDBG, texts[i], *editors[i]);
    }
    // The list keeps its own captions: the record page's captions are not the list's.
    for (const auto &c : kColumns)
        tDBG->FieldLabels.insert(QLatin1String(c.field), QString::fromUtf16(c.caption));
    // These four belong to the card only; a caption left behind would make AfterOpen show them as
    // list columns.
    for (const char *hidden : {"BANKAID", "EKBILGI1", "EKBILGI2", "EKBILGI3"})
        tDBG->FieldLabels.remove(QLatin1String(hidden));
    // SetStates fills EKBILGI3 with the title of the slip's account, so it is not typed here.
    DBCirolanan->setReadOnly(true);
    DBDovizKodu = boundEditor<TDBLookupComboBox>(card, "DBDovizKodu", tDBG, "DOVIZKODU");
    DBDovizKodu->setKeyFieldNames(u"KODU"_s);
    DBDovizKodu->setListFieldNames(u"KODU"_s);
    FSDM->RunShowingErrors(
        [this] { DBDovizKodu->setListSql(u"SELECT KODU FROM DOVIZ ORDER BY KODU"_s); });
    g->addWidget(DBDovizKodu, row, 1);
    BtnKurOku = new QPushButton(u"Kur Oku "_s, card);
    BtnKurOku->setObjectName(u"BtnKurOku"_s);
    BtnKurOku->setAutoDefault(false);
    g->addWidget(BtnKurOku, row, 2);
    // The cast holds only while Panel3 has a vertical box layout; position 0 puts the card above
    // what the panel already contains.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    // Wraps a member function as a slot run through RunShowingErrors, because the handlers refuse
    // by throwing DbError and an exception must not travel through Qt's signal delivery.
    const auto run = [this](void (TFCek::*handler)()) {
        return [this, handler] { FSDM->RunShowingErrors([this, handler] { (this->*handler)(); }); };
    };
    // QComboBox emits activated only for a choice made by the user. With currentIndexChanged,
    // moving to another row could run these handlers too, and the currency one would then
    // recompute TUTAR.
    connect(DBTur, &QComboBox::activated, this, run(&TFCek::DBTurChange));
    connect(DBBankaId, &QComboBox::activated, this, run(&TFCek::DBBankaIdChange));
    connect(DBDovizKodu, &QComboBox::activated, this, run(&TFCek::DBDovizKoduChange));
    connect(BtnKurOku, &QPushButton::clicked, this, run(&TFCek::BtnKurOkuClick));
    connect(tDBG, &TDDSet::currentChanged, this, [this] { showBankList(); });
    // m_kind remembers the row's kind as of the last state change, for DBTurChange to put back
    // after a refused choice.
    connect(tDBG, &TDDSet::stateChanged, this, [this] {
        m_kind = tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"TUR"_s).AsString()
                                                      : QString();
        showBankList();
    });
    FormCreate();
}

TFCekBordro *TFCek::OpenSlip()
{
    // The result is null when no such window is found and also when it is of another class;
    // callers take null as the list being used by itself.
    return qobject_cast<TFCekBordro *>(Forms::FindForm(u"FCekBordro"_s));
}

void TFCek::newRecord(TDDSet &d)
{
    d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
    TFCekBordro *slip = OpenSlip();
    const bool receipt = slip && slip->Kind() == "GIRIS"_L1;
    // Set anew for each new record, so the short list offered for a receipt slip does not outlast
    // that slip.
    DBTur->setItems(receipt ? QStringList{kCustomerCheque, kCustomerNote} : allKinds());
    if (receipt)
        d.FieldByName(u"SAHIBI"_s).SetValue(slip->AccountTitle().left(50));
}

void TFCek::showBankList()
{
    // Only an own cheque shows the bank account; an own note does not. The label is found by the
    // name given to placeEditor in the constructor, so the two must change together.
    const bool own = tDBG->Active() && tDBG->RecNo() >= 0 &&
                     tDBG->FieldByName(u"TUR"_s).AsString() == kOwnCheque;
    DBBankaId->setVisible(own);
    if (QWidget *label = findChild<QWidget *>(u"LBankaId"_s))
        label->setVisible(own);
}

void TFCek::AEkleExecute()
{
    // The list's own add action always ends in this message, which sends the user to the slip
    // windows.
    throw DbError(u"Lütfen Çek Giriş veya Çıkış Bordrosundan Çek Ekle Yapınız..."_s);
}

void TFCek::DBTurChange()
{
    const QString kind = tDBG->FieldByName(u"TUR"_s).AsString();
    if (TFCekBordro *slip = OpenSlip()) {
        QString refusal;
        if (slip->Kind() == "GIRIS"_L1 && !IsCustomerKind(kind))
            refusal = u"Çek Giriş Bordrosuna Kendi Çek/Senedimiz Eklenemez"_s;
        else if (slip->Kind() == "CIKIS"_L1 && IsCustomerKind(kind))
            refusal = u"Çek Çıkış Bordrosuna Müşteri Çek/Senedi Eklenemez, Lütfen Portföyden "
                      "Seçiniz"_s;
        if (!refusal.isEmpty()) {
            // The field already holds the refused choice while m_kind still has the old one, so it
            // is written back before the throw. An empty m_kind goes back as NULL, not as empty
            // text.
            tDBG->FieldByName(u"TUR"_s).SetValue(m_kind.isEmpty() ? QVariant() : QVariant(m_kind));
            throw DbError(refusal);
        }
    }
    m_kind = kind;
    // The account lookup is hidden for the other kinds, so an account left in BANKAID would go on
    // counting in the number check unseen.
    if (kind != kOwnCheque)
        tDBG->FieldByName(u"BANKAID"_s).Clear();
    showBankList();
}

void TFCek::DBBankaIdChange()
{
    if (IsCustomerKind(tDBG->FieldByName(u"TUR"_s).AsString()))
        return;
    QSqlQuery q = FSDM->DB.exec(u"SELECT UNVANI, EK1, EK2 FROM OMK_CARI WHERE CARIID=?"_s,
                                {tDBG->FieldByName(u"BANKAID"_s).Value()});
    // An account that is not found leaves the bank data as it stands.
    if (!q.next())
        return;
    tDBG->FieldByName(u"HESAPNO"_s).SetValue(q.value(2).toString().left(20));
    // Title and EK1 share 20 characters: a title of 15 leaves room for the space and four
    // characters of EK1.
    tDBG->FieldByName(u"BANKA"_s)
        .SetValue((q.value(0).toString() + u" "_s + q.value(1).toString()).left(20));
    tDBG->FieldByName(u"SAHIBI"_s).SetValue(kOwnCheque);
}

void TFCek::setLocalAmount()
{
    // The rate is today's KUR3, not that of the cheque's date: 100 at a rate of 32.5 gives 3250.
    // TUTAR is overwritten, so a caller that must keep it has to test it first.
    const QString code = tDBG->FieldByName(u"DOVIZKODU"_s).AsString().trimmed();
    const double rate = FSDM->GetExchangeRate(code, u"KUR3"_s, QDate::currentDate());
    tDBG->FieldByName(u"TUTAR"_s)
        .SetValue(FSDM->RoundAmount(tDBG->FieldByName(u"DOVIZTUTAR"_s).AsFloat() * rate));
}

void TFCek::DBDovizKoduChange()
{
    setLocalAmount();
}

void TFCek::BtnKurOkuClick()
{
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        return;
    // The button does not replace an amount already there; the user has to clear it first.
    if (tDBG->FieldByName(u"TUTAR"_s).AsFloat() != 0)
        throw DbError(u"Lütfen Önce TLTutarı siliniz"_s);
    if (tDBG->FieldByName(u"DOVIZTUTAR"_s).AsFloat() == 0)
        throw DbError(u"Önce Döviz Miktarını Giriniz"_s);
    if (tDBG->FieldByName(u"DOVIZKODU"_s).AsString().trimmed().isEmpty())
        throw DbError(u"Önce Döviz Kodunu Giriniz"_s);
    // The button can be pressed while the row is only being browsed, so editing starts before the
    // amount is set.
    if (!tDBG->IsEditing())
        tDBG->Edit();
    setLocalAmount();
}

bool TFCek::AKaydetExecute()
{
    // A typed text the cheque does not take is told first, the typing kept.
    CheckTypedTexts();
    if (tDBG->IsEditing()) {
        // An empty mandatory field is named, takes the focus, and nothing is saved.
        const struct
        {
            const char *field;
            QWidget *editor;
            const char16_t *missing;
        } required[] = {{"TUR", DBTur, u"Çek/senet türü seçilmedi!"},
                        {"VADE", DBVade, u"Vade girilmedi!"},
                        {"TUTAR", DBTutar, u"Tutar girilmedi!"},
                        {"CEKNO", DBCekNo, u"Çek/senet numarası girilmedi!"}};
        const auto refuse = [](QWidget *editor, const QString &missing) {
            editor->setFocus();
            throw DbError(missing);
        };
        // The first gap in table order is the one reported. A numeric field counts as empty at 0,
        // so a TUTAR of 0 is refused like a missing one.
        for (const auto &r : required) {
            const TField &f = tDBG->FieldByName(QLatin1String(r.field));
            if (f.IsNull() || f.AsString().trimmed().isEmpty() ||
                (f.IsNumeric() && f.AsFloat() == 0))
                refuse(r.editor, QString::fromUtf16(r.missing));
        }
        if (tDBG->FieldByName(u"TUR"_s).AsString() == kOwnCheque && idOf(*tDBG, "BANKAID") == 0)
            refuse(DBBankaId, u"Banka seçilmedi!"_s);
    }
    TFCekBordro *slip = OpenSlip();
    TSarvonaDB &db = FSDM->DB;
    // Opened before the base class saves, so that the cheques and their plan rows are committed
    // together.
    DbTransaction tx(db);
    // Drops ids left from before; only those AfterPost adds from here on get a plan row.
    m_posted.clear();
    {
        SaveErrorsRaised = true;
        // Resets the flag on each way out of the block, the early return and an exception
        // included.
        struct Restore
        {
            bool &flag;
            ~Restore() { flag = false; }
        } restore{SaveErrorsRaised};
        TypedTextsChecked = true; // above; nothing was typed since
        if (!TFStdDev::AKaydetExecute())
            return false;
    }
    try {
        for (qint64 id : std::as_const(m_posted)) {
            // Read from the table, not from the dataset, because a posted row need not be the
            // current one and the plan row must match what was stored.
            QSqlQuery q = db.exec(u"SELECT TUR, CEKNO, VADE, TARIH, TUTAR, DOVIZTUTAR FROM CEK "
                                  "WHERE CEKID=?"_s,
                                  {id});
            if (!q.next())
                continue; // deleted in the same batch
            const Cheque c{q.value(0).toString(), q.value(1).toString(), q.value(2).toDate(),
                           q.value(3).toDate(),   q.value(4).toDouble(), q.value(5).toDouble()};
            // Saved from the list without a slip, the row keeps the account it had.
            const qint64 account =
                slip ? slip->AccountId()
                     : db.scalar(u"SELECT MIN(CARIID) FROM [PLAN] WHERE CEKID=?"_s, {id})
                           .toLongLong();
            // A cheque saved without a slip and without an earlier plan row gets account 0, since
            // MIN over no rows is NULL.
            PlanRows::Save(db, PlanRows::Owner::Cheque, id, PlanRowOf(c, account));
        }
    } catch (const DbError &e) {
        // The base class's save belongs to the same transaction, so the cheque rows are undone
        // together with the plan rows.
        tx.rollback();
        throw DbError(u"Plan kaydı kaydedilemediği için çek senet kaydı kaydedilemedi. Nedeni: "_s +
                      e.message());
    }
    tx.commit();
    return true;
}

void TFCek::ASilExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    QList<int> rowsToDelete = DBG->selectedRowNumbers();
    // Without a current grid cell the dataset's own row counts. It joins the selection, so the
    // delete also works when no row is marked.
    const int current = DBG->currentIndex().isValid() ? DBG->currentIndex().row() : tDBG->RecNo();
    if (current >= 0 && !rowsToDelete.contains(current))
        rowsToDelete << current;
    // Row numbers hold only until the list is read again, so the ids are taken now.
    QList<qint64> ids;
    const int idField = tDBG->FieldIndex(u"CEKID"_s);
    for (int r : std::as_const(rowsToDelete))
        ids << tDBG->ValueAt(r, idField).toLongLong();
    // Tested for the whole selection before the question: one cheque with slip lines stops the
    // delete while nothing has been removed yet.
    for (qint64 id : std::as_const(ids))
        RefuseDeleteWithLines(FSDM->DB, id);
    if (!FSDM->AskYesNo(QString::number(ids.size()) +
                        u" Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s))
        return;
    // Declared before the transaction and therefore destroyed after it: the list is read again
    // once the transaction has ended, also when a delete throws.
    struct Reread
    {
        TFCek *form;
        ~Reread() { form->rereadList(); }
    } reread{this};
    // DeleteCheque's own transaction joins this one, so a failure at the third cheque also keeps
    // the first two.
    DbTransaction tx(FSDM->DB);
    for (qint64 id : std::as_const(ids))
        DeleteCheque(FSDM->DB, id);
    tx.commit();
}

void TFCek::ASecExecute()
{
    TFCekBordro *slip = OpenSlip();
    if (!SelectMode || !slip) {
        if (!SelectMode)
            TFStdDev::ASecExecute();
        return; // a picker without a slip open adds nothing
    }
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    slip->AddCheque(idOf(*tDBG, "CEKID"));
    // The cheque leaves the picker's list only: the list is read again without the slip's
    // cheques, nothing of it is written.
    const QString without = u"CEKID NOT IN (SELECT CEKID FROM CEKISL WHERE CEKBORDROID=0"_s +
                            QString::number(slip->SlipId()) + u")"_s;
    // The condition is added once, since its inner query finds the slip's later picks by itself.
    // Slip 57 is written as 057, which SQL reads as 57. The old filter goes into parentheses so
    // that an OR in it is not split by the AND.
    if (!tDBG->eFilter.contains(without))
        tDBG->eFilter = tDBG->eFilter.trimmed().isEmpty()
                            ? without
                            : u"("_s + tDBG->eFilter + u") AND "_s + without;
    RequeryList();
}

// Makes one payment or collection slip from the selected cheques and opens it; no cheque is
// copied. The current row's kind decides between TAHSILAT and ODEME, and its bank account goes to
// a payment slip.
void TFCek::ACogaltExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        throw DbError(u"Kayıt Yok!"_s);
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (tDBG->FieldByName(u"DURUM"_s).AsString() == "ODENDI"_L1)
        throw DbError(u"Bu Çek/Senet Zaten Ödenmiş"_s);
    const bool collection = IsCustomerKind(tDBG->FieldByName(u"TUR"_s).AsString());
    const qint64 bank = idOf(*tDBG, "BANKAID");
    QList<int> rowsOf = DBG->selectedRowNumbers();
    if (!rowsOf.contains(tDBG->RecNo()))
        rowsOf << tDBG->RecNo();
    // Ascending order is what lets the backward loop below finish at the topmost row.
    std::sort(rowsOf.begin(), rowsOf.end());
    if (!FSDM->AskYesNoCancel(
            FSDM->Translate(QString::number(rowsOf.size()) +
                            u" Adet Çek/Senet Ödemesi Yapılacaktır. Emin misiniz ? "_s)))
        return;
    QList<qint64> ids;
    QDate due;
    const int idField = tDBG->FieldIndex(u"CEKID"_s);
    const int dueField = tDBG->FieldIndex(u"VADE"_s);
    // From the last to the first: the slip's date is the first selected cheque's due date.
    for (auto it = rowsOf.crbegin(); it != rowsOf.crend(); ++it) {
        // Rows 2, 5 and 7 are taken as 7, 5, 2, so due ends as row 2's date and the last id is row
        // 2's cheque, to which the list returns below.
        ids << tDBG->ValueAt(*it, idField).toLongLong();
        due = tDBG->ValueAt(*it, dueField).toDate();
    }
    ChequeSlipKind = collection ? u"TAHSILAT"_s : u"ODEME"_s;
    const qint64 slipId = TFCekBordro::MakeSlip(ChequeSlipKind, collection ? 0 : bank, due, ids);
    // The slip is already made at this point; the list is read again only when the form returns 1.
    if (FSDM->OpenForm(u"TFCekBordro"_s, 1, true, u"CEKBORDROID="_s + QString::number(slipId)) ==
        1) {
        const qint64 keep = ids.isEmpty() ? 0 : ids.last();
        rereadList();
        tDBG->Locate(u"CEKID"_s, keep);
    }
}

// Needed after CEK was changed by separate statements and not through tDBG, which would go on
// showing the old rows.
void TFCek::rereadList()
{
    // The list's statement has not changed, so it is closed to be read again; changes not
    // yet saved keep it open.
    if (tDBG->Active() && !tDBG->UpdatesPending() && !tDBG->IsEditing())
        tDBG->Close();
    RequeryList();
}
