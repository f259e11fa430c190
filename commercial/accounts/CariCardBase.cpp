/*
 * Builds the common behaviour of the account-card windows: a card list with calculated balances, a
 * read-only statement of movements and a simple record page. For each fetched block of cards the
 * sums are read together and then handed out row by row as the calculated fields are filled.
 * Opening a statement may first write brought-forward rows; the card ids are remembered in
 * m_carried until RemoveCarriedRows deletes those rows, on the BitBtn1 click or when the window
 * closes. Movements are added and opened through FDM, and the statement is read again afterwards.
 */
#include "CariCardBase.h"

#include "CariRules.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "TFDM.h"
#include "TFSDM.h"
#include "data/BlockCalc.h"
#include "dm/CariBalance.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

// Uses the file dialect for the concatenation whatever database is connected. An empty `where`
// drops the WHERE clause, but `order` must not be empty, since ORDER BY is always written.
QString AccountLookupSql(const QString &where, const QString &order)
{
    return u"SELECT HESAPID,"_s +
           SqlDialect::forKind(DbKind::File).concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s}) +
           u" AS HADI FROM HESAP"_s + (where.isEmpty() ? QString() : u" WHERE "_s + where) +
           u" ORDER BY "_s + order;
}

CariCardBase::CariCardBase(const QString &componentName, const QString &caption,
                           const QString &kindFilter, const QString &order, bool withBalances)
    : TFStdOMK(nullptr, componentName)
{
    setWindowTitle(caption);
    // Read once here, so a change of the setting reaches windows created afterwards, not this one.
    CarryForward = FSDM->GetSetting(u"DEVIR"_s, u"Devir Islemi Ekle"_s, u"0"_s) == "1"_L1;
    tDBG->eTableName = u"OMK_CARI"_s;
    tDBG->eFilter = kindFilter;
    tDBG->eOrder = order;
    if (withBalances) {
        // The first letter picks the caption: DBAKIYE starts with D and becomes the currency
        // balance, BAKIYE the plain one.
        for (const char *name : {"BAKIYE", "DBAKIYE"})
            tDBG->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated)
                .DisplayLabel = name[0] == 'D' ? u"Döviz Bakiye"_s : u"Bakiye"_s;
        tDBG->OnCalcFields = [this](TDDSet &d) { calcBalances(d); };
        // Runs ahead of the calculation of a block of rows, so that calcBalances finds their sums
        // waiting instead of querying once per card.
        SetBeforeCalcRows(*tDBG,
                          [this](TDDSet &d, int first, int last) { readBalances(d, first, last); });
    }
    // The handler already installed is kept and called first; assigning the new one alone would
    // drop what it does. DOVIZ is set after it, so the main currency wins over a value it may have
    // put there.
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        d.FieldByName(u"DOVIZ"_s).SetValue(FSDM->MainCurrency);
    };
    SetListDataSet(tDBG);

    qHareket = new TDDSet(this, u"qHareket"_s);
    qHareket->eTableName = u"CARIISLEM"_s;
    qHareket->eOrder = u"TARIH,EVRAKNO"_s;
    // An empty set of update kinds makes the statement read-only: its rows come from a view and
    // are changed through their documents.
    qHareket->eAllowedUpdateKinds = TUpdateKinds();
    qHareket->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},      {u"VADE"_s, u"Vade"_s},
                             {u"EVRAKNO"_s, u"Evrak No"_s}, {u"ACIKLAMA"_s, u"Açıklama"_s},
                             {u"ISLTUR"_s, u"İşlem"_s},     {u"CARIUNVANI2"_s, u"Karşı Hesap"_s},
                             {u"BORC"_s, u"Borç"_s},        {u"ALACAK"_s, u"Alacak"_s},
                             {u"DBORC"_s, u"Döviz Borç"_s}, {u"DALACAK"_s, u"Döviz Alacak"_s},
                             {u"DOVIZ"_s, u"Döviz"_s},      {u"SKODU"_s, u"Şube"_s}};
    // The labels double as the list of visible columns. Key fields such as FATCOUNTER stay in the
    // data set for OpenMovementSource but are hidden; a new column needs a label to show up.
    qHareket->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
    };
    SetDetailDataSet(qHareket);

    // The statement page's own buttons open documents; the view's rows are never typed.
    for (QPushButton *b : {BtnAdd, BitBtn3, BitBtn1})
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    BitBtn5->hide();
    BitBtn6->hide();
    connectGuarded(BtnAdd, &QPushButton::clicked, this, [this] { NewMovement(); });
    connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { OpenMovementSource(); });
    connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connectGuarded(DBD, &GridView::doubleClicked, this, [this] { OpenMovementSource(); });
}

QPushButton *CariCardBase::addButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Both ends are included: first 0 and last 49 collect 50 ids. The new result replaces whatever was
// left from the previous block.
void CariCardBase::readBalances(TDDSet &d, int first, int last)
{
    const int field = d.FieldIndex(u"CARIID"_s);
    QList<qint64> ids;
    for (int r = first; r <= last; ++r)
        ids << d.ValueAt(r, field).toLongLong();
    m_blockBalances = CariBalance::ReadMany(FSDM->DB, ids);
}

void CariCardBase::calcBalances(TDDSet &d)
{
    const qint64 id = d.FieldByName(u"CARIID"_s).AsInteger();
    // The rows of a fetch take their block's sums once; a row saved or refreshed on its own
    // reads its own.
    const auto read = m_blockBalances.find(id);
    const CariBalance::Sums sums =
        read != m_blockBalances.end() ? *read : CariBalance::Read(FSDM->DB, QString::number(id));
    // Dropping the entry after use makes a later recalculation of the same card query again;
    // otherwise a saved row would show the sums of the old fetch. The values were copied above, so
    // erasing is harmless to them.
    if (read != m_blockBalances.end())
        m_blockBalances.erase(read);
    const double balance = FSDM->RoundAmount(sums.balance());
    d.FieldByName(u"BAKIYE"_s).SetValue(balance);
    const QString currency = d.FieldByName(u"DOVIZ"_s).AsString().trimmed();
    const bool own = !currency.isEmpty() && currency != FSDM->MainCurrency;
    // A card with an empty currency, or with the main one, repeats the plain balance: BAKIYE 150
    // gives DBAKIYE 150. Only a card in another currency uses the currency sums.
    d.FieldByName(u"DBAKIYE"_s).SetValue(own ? FSDM->RoundAmount(sums.currencyBalance()) : balance);
}

qint64 CariCardBase::CurrentCariId() const
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->RecNo() < 0)
        return 0;
    return list->FieldByName(u"CARIID"_s).AsInteger();
}

// The brought-forward balance has to be written before the base reads the statement, or its row
// would be missing from the rows shown. The id is remembered so that the row can be deleted later,
// and StatementRead comes last because it relies on the finished read.
void CariCardBase::DetayGoster()
{
    const qint64 id = CurrentCariId();
    if (CarryForward && id != 0) {
        FDM->CarryForwardCariBalances(id, DTPBas->date());
        m_carried.insert(id);
    }
    TFStdOMK::DetayGoster();
    StatementRead();
}

void CariCardBase::BtnDetayClick()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        return;
    DetayGoster();
    // Calls TFStdAdo directly, passing over TFStdOMK, because the statement has just been read
    // here.
    TFStdAdo::BtnDetayClick();
}

// The guards apply on the list page with a row present; otherwise the call goes straight to the
// base. A refusal is thrown as DbError, which leaves the card untouched.
void CariCardBase::KayitSil()
{
    TDDSet *list = ListDataSet();
    if (CurrentPage() == 0 && list && list->Active() && !list->IsEmpty()) {
        // The data set is moved to the grid's current row first, so the id checked below belongs
        // to the card the user stands on.
        if (DBG->currentIndex().isValid())
            list->MoveTo(DBG->currentIndex().row());
        const qint64 id = CurrentCariId();
        if (FixedCardsKept && id < 0)
            throw DbError(u"Sistemin sabit hesap kartı silinemez."_s);
        if (!MovementGuardText.isEmpty() && CariRules::HasMovements(id))
            throw DbError(MovementGuardText);
    }
    TFStdOMK::KayitSil();
}

void CariCardBase::NewMovement()
{
    // The statement may not have been opened yet when this comes from the record page, so it is
    // read again only if active.
    if (FDM->ShowCariIslemSource(-1, QString()) && qHareket->Active())
        qHareket->Requery();
}

void CariCardBase::OpenMovementSource()
{
    if (!qHareket->Active() || qHareket->IsEmpty())
        return;
    if (DBD->currentIndex().isValid())
        qHareket->MoveTo(DBD->currentIndex().row());
    const QString kind = qHareket->FieldByName(u"ISLTUR"_s).AsString();
    // The kind decides which column holds the document's key: a FATURA row with FATCOUNTER 17
    // opens document 17, and a kind other than FATURA or CEK uses CARIISLID.
    const char *idField = kind == "FATURA"_L1 ? "FATCOUNTER"
                          : kind == "CEK"_L1  ? "BORDROID"
                                              : "CARIISLID";
    const qint64 id = qHareket->FieldByName(QLatin1String(idField)).AsInteger();
    if (kind == "SMMAKBUZ"_L1 || id == 0)
        return;
    if (FDM->ShowCariIslemSource(id, kind))
        DetayGoster();
}

void CariCardBase::RemoveCarriedRows()
{
    if (!CarryForward || m_carried.isEmpty())
        return;
    QStringList ids;
    for (qint64 id : std::as_const(m_carried))
        ids << QString::number(id);
    // Rows are matched by the marker text and the card ids, not by their own keys. With cards 5
    // and 9 the condition ends in CARIID IN (5,9). The early return above keeps the list from
    // being empty.
    FSDM->DB.exec(u"DELETE FROM CARIISL WHERE ACIKLAMA="_s +
                  TFSDM::SqlQuote(CariBalance::kCarriedRow) + u" AND CARIID IN ("_s +
                  ids.join(QLatin1Char(',')) + u")"_s);
    // Cleared after the delete, so if that throws, the ids remain for the next attempt.
    m_carried.clear();
}

void CariCardBase::BitBtn1Click()
{
    RemoveCarriedRows();
    TFStdOMK::BitBtn1Click();
    if (tDBG->Active() && tDBG->RecNo() >= 0)
        RequeryList();
}

void CariCardBase::closeEvent(QCloseEvent *event)
{
    // Last chance to delete the brought-forward rows, as m_carried goes away with the window.
    FSDM->RunShowingErrors([this] { RemoveCarriedRows(); });
    TFStdOMK::closeEvent(event);
}

// Lays the rows from the top: with three editors they take rows 0 to 2, the account row 3 and the
// button row 4. Panel3 must already have a QVBoxLayout, since its layout is cast without a check.
QGridLayout *CariCardBase::buildSimpleCard(const QVector<Editor> &editors,
                                           const QString &accountSql, bool movementButton)
{
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    for (const Editor &e : editors) {
        auto *edit = boundEditor<TDBEdit>(card, e.name, tDBG, e.field);
        if (!TitleEditor)
            TitleEditor = edit;
        placeEditor(g, row++, 0, tDBG, {e.name, e.field, e.caption}, edit);
    }
    auto *account = boundEditor<TDBLookupComboBox>(card, "EHesap", tDBG, "HESAPID");
    account->setKeyFieldNames(u"HESAPID"_s);
    account->setListFieldNames(u"HADI"_s);
    FSDM->RunShowingErrors([&] { account->setListSql(accountSql); });
    placeEditor(g, row++, 0, tDBG, {"EHesap", "HESAPID", "Muh Hesap Kodu"}, account);
    if (movementButton) {
        BtnCariIslem = addButton(card, "BtnCariIslem", u"&Cari İşlem"_s);
        g->addWidget(BtnCariIslem, row++, 1);
        connectGuarded(BtnCariIslem, &QPushButton::clicked, this, [this] { NewMovement(); });
    }
    // Stretching one row further leaves the next row free for the caller; in the three-editor
    // example row 5 is free and row 6 stretches.
    g->setRowStretch(row + 1, 1);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    return g;
}

void CariCardBase::PCChange()
{
    TFStdOMK::PCChange();
    if (CurrentPage() == 1 && TitleEditor)
        TitleEditor->setFocus();
}
