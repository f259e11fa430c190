/*
 * Carries a request for goods between two warehouses from its entry to the issue slip made from
 * it, as a head row in TALEPFIS with lines in TALEPFISISL. The head's DURUM steers the work:
 * OpenForEdit moves a new request to in progress, the state that Approve and CreateIssueSlip both
 * demand, and a saved issue slip moves it to given. Approve copies the requested quantities
 * TMIKTAR into VMIKTAR, and FillIssueSlip takes its lines from VMIKTAR, so approval has to come
 * before the slip. Watchers on the line's card and the head's requesting warehouse fill in stock
 * quantities and can hold that warehouse fixed afterwards.
 */
#include "StockRequestDocument.h"

#include <QSqlQuery>

#include "TFDM.h"
#include "TFSDM.h"
#include "WarehouseSlipDocument.h"
#include "data/LookupField.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

namespace {

const QString kChooseRequesting = u"Talep Eden Depoyu Seçiniz"_s;
const QString kRequestingFixed = u"Stoklar için talep eden depoyu değiştiremezsiniz"_s;
// One text for both buttons: the issue button's own text ended mid-sentence.
const QString kOnlyInProgress = u"Sadece İŞLEMDE durumunda olan kayıtlara yapılabilir "_s;

// A missing setting counts as off through the default "0". After trimming, just "1" turns it on,
// so " 1 " is on while "true" or "2" is off.
bool settingOn(const CompanyContext &company, const QString &key)
{
    return company.Setting(StockRequestDocument::kSection, key, u"0"_s).trimmed() == "1"_L1;
}

} // namespace

const QStringList &StockRequestDocument::States()
{
    static const QStringList states{kNew, kInProgress, kGiven, kCancelled};
    return states;
}

StockRequestDocument::StockRequestDocument(QObject *owner, const CompanyContext &company,
                                           TDDSet *head)
    : HeadLinesDocument(owner, company,
                        {u"TALEPFIS"_s, u"TARIH DESC"_s, u"TALEPFISISL"_s, u"TALEPFISISLID"_s,
                         u"TALEPFISID"_s, u"tTalepFisIsl"_s},
                        head)
{
    Head()->FieldLabels = {{u"TALEPFISID"_s, u"Fiş No"_s},
                           {u"TARIH"_s, u"Tarih"_s},
                           {u"ENO"_s, u"Evrak No"_s},
                           {u"ACIKLAMA"_s, u"Açıklama"_s},
                           {u"DURUM"_s, u"Durum"_s},
                           {u"YETKILI"_s, u"Yetkili"_s},
                           {u"GDEPOID"_s, u"Talep Eden Depo"_s},
                           {u"CDEPOID"_s, u"Taleb Edilen Depo"_s}};
    tDepo = addList("tDepo", u"DEPO"_s, u"DEPOADI"_s);
    tSube = addList("tSube", u"SUBELER"_s, u"SUBEKODU"_s);
    TSTOK = addList("TSTOK", u"STOK"_s, u"KODU"_s, u"STOKID,KODU,ADI,BIRIM"_s);
    tSDepo = addList("tSDepo", u"SDEPO"_s, u"SDEPOID"_s, u"STOKID,ASGARI"_s);
    addLookupField(Head(), "SKODUL", tSube, "SKODU", "SUBEADI", u"Şube"_s, "SUBEKODU");

    TDDSet *l = Lines();
    addLookupField(l, "STOKKODU", TSTOK, "STOKID", "KODU", u"Stok Kodu"_s);
    addLookupField(l, "STOKADI", TSTOK, "STOKID", "ADI", u"Stok Adı"_s);
    addLookupField(l, "STOKBIRIM", TSTOK, "STOKID", "BIRIM", u"Birim"_s);
    addLookupField(l, "ASGSVY", tSDepo, "STOKID", "ASGARI", u"Asgari Seviye"_s);
    // No line before the requesting warehouse is chosen.
    const auto base = l->BeforeInsert;
    // The hook already set on the lines is kept in `base` and runs after the warehouse check, so a
    // refused line never reaches it. The focus signal goes out before the throw, since nothing
    // after the throw would run.
    l->BeforeInsert = [this, base](TDDSet &d) {
        if (!HasHeadRecord() || Head()->FieldByName(u"GDEPOID"_s).AsInteger() == 0) {
            emit focusWanted(u"GDEPOID"_s);
            throw DbError(kChooseRequesting);
        }
        if (base)
            base(d);
    };
    watchLines({u"STOKID"_s}, [this](const QString &, const QVariant &) {
        FSDM->RunShowingErrors([this] { cardChosen(); });
    });
    // The watcher hands over the value before the change, which requestingWarehouseChanged needs
    // to undo it.
    watchHead({u"GDEPOID"_s}, [this](const QString &, const QVariant &old) {
        FSDM->RunShowingErrors([&] { requestingWarehouseChanged(old); });
    });
}

QString StockRequestDocument::State() const
{
    // Without a head record the state is an empty string, which equals none of the states tested
    // here, so approving, issuing and opening for edit all do nothing to a request that isn't
    // there.
    return HasHeadRecord() ? Head()->FieldByName(u"DURUM"_s).AsString() : QString();
}

void StockRequestDocument::newHead(TDDSet &d)
{
    writeAtOnce(&d, [&] {
        d.FieldByName(u"TALEPFISID"_s).SetValue(Company().NextCounter(u"TALEPFIS"_s));
        d.FieldByName(u"TARIH"_s).SetValue(QDateTime(QDate::currentDate(), QTime()));
        // A valid date with a null QTime gives midnight, so the request carries the day without a
        // time.
        d.FieldByName(u"YETKILI"_s).SetValue(Company().user.left(15));
        // The requested warehouse is preset when a main warehouse is known; otherwise it stays
        // empty and PrepareSave asks for it.
        if (TFDM::MainWarehouseId > 0)
            d.FieldByName(u"CDEPOID"_s).SetValue(TFDM::MainWarehouseId);
        d.FieldByName(u"ISLEM"_s).SetValue(u"TALEP"_s);
        d.FieldByName(u"DURUM"_s).SetValue(kNew);
        d.FieldByName(u"SKODU"_s).SetValue(Company().branch);
    });
}

void StockRequestDocument::checkHead(TDDSet &d)
{
    // A request needs a branch, except while writeState stores nothing but a new state.
    if (!m_writingState && d.FieldByName(u"SKODU"_s).AsString().isEmpty())
        throw DbError(u"Önce Şubeyi Seçiniz..."_s);
}

void StockRequestDocument::newLine(TDDSet &d)
{
    d.FieldByName(u"TALEPFISISLID"_s).SetValue(Company().NextCounter(u"TALEPFISISL"_s));
    d.FieldByName(u"YETKILI"_s).SetValue(Company().user.left(15));
}

double StockRequestDocument::stockOf(qint64 stokId, qint64 depoId) const
{
    return Db()
        .scalar(u"SELECT SUM(GCADET) AS ADET FROM STOKISL WHERE STOKID=? AND SKODU=? "
                "AND DEPOID=?"_s,
                {stokId, Head()->FieldByName(u"SKODU"_s).AsString(), depoId})
        .toDouble();
}

void StockRequestDocument::cardChosen()
{
    TDDSet &l = *Lines();
    const qint64 id = l.FieldByName(u"STOKID"_s).AsInteger();
    if (id == 0 || !HasHeadRecord())
        return;
    // Two separate settings decide which stock is shown: SMIKTAR for the requesting warehouse,
    // ADMIKTAR for the requested one. Both are read at the moment the card is chosen.
    writeAtOnce(&l, [&] {
        if (settingOn(Company(), u"Talep Eden Deponun Stok Miktarı gelsin"_s)) {
            l.FieldByName(u"SMIKTAR"_s)
                .SetValue(stockOf(id, Head()->FieldByName(u"GDEPOID"_s).AsInteger()));
            // Remembered because SMIKTAR now belongs to the present GDEPOID;
            // requestingWarehouseChanged refuses a change on the strength of it.
            RequestingStockFetched = true;
        }
        if (settingOn(Company(), u"Talep Edilen Deponun Stok Miktarı gelsin"_s))
            l.FieldByName(u"ADMIKTAR"_s)
                .SetValue(stockOf(id, Head()->FieldByName(u"CDEPOID"_s).AsInteger()));
    });
}

void StockRequestDocument::requestingWarehouseChanged(const QVariant &old)
{
    // A change is refused only when stock was fetched, the setting is on and the request has
    // lines. m_puttingBack lets the change made by the restore below pass, which would otherwise
    // be judged as another change by the user.
    if (m_puttingBack || !RequestingStockFetched ||
        !settingOn(Company(), u"Stok Eldeki Miktarı gelsin"_s) || !Lines()->Active() ||
        Lines()->RecordCount() == 0)
        return;
    m_puttingBack = true;
    Head()->FieldByName(u"GDEPOID"_s).SetValue(old);
    m_puttingBack = false;
    emit valuePutBack(u"GDEPOID"_s);
    throw DbError(kRequestingFixed);
}

void StockRequestDocument::PrepareSave()
{
    // A line still being typed is posted first, so that it counts in the RecordCount test for an
    // empty request below.
    TDDSet &l = *Lines();
    if (l.Active() && l.IsEditing())
        l.Post();
    TDDSet &h = *Head();
    const struct
    {
        bool missing;
        const char *field;
        const char *text;
    } checks[] = {
        {h.FieldByName(u"GDEPOID"_s).AsInteger() == 0, "GDEPOID",
         "Talep Eden Depo Boş Bırakılamaz"},
        {h.FieldByName(u"CDEPOID"_s).AsInteger() == 0, "CDEPOID",
         "Talep Edilen Depo Boş Bırakılamaz"},
        {h.FieldByName(u"TARIH"_s).IsNull(), "TARIH", "Tarih Boş Bırakılamaz"},
        {!l.Active() || l.RecordCount() == 0, "", "Boş Fiş Kaydedilemez"},
    };
    // The first failed check in table order is the one reported. An empty field name, as for a
    // request without lines, means there is no field to focus.
    for (const auto &c : checks)
        if (c.missing) {
            if (*c.field)
                emit focusWanted(QLatin1String(c.field));
            throw DbError(QString::fromUtf8(c.text));
        }
    // The head's own rules (its branch) refuse in their words here, before the save, which
    // would tell any refusal as its own failure.
    if (h.IsEditing())
        h.Post();
}

// Refusals come two ways: PrepareSave throws DbError before anything is saved, while a failure of
// the batch itself comes back as text in `refusal` with a false result.
bool StockRequestDocument::Save(QString *refusal)
{
    PrepareSave();
    const QString text = SaveBatch();
    if (refusal)
        *refusal = text;
    return text.isEmpty();
}

void StockRequestDocument::writeState(const QString &state)
{
    TDDSet &h = *Head();
    // With the head open for editing, the state goes into the edited record and straight into the
    // table, so it is stored at once without posting the user's other unsaved entries.
    if (h.IsEditing()) {
        h.FieldByName(u"DURUM"_s).SetValue(state);
        Db().exec(u"UPDATE TALEPFIS SET DURUM=? WHERE TALEPFISID=?"_s, {state, HeadKey()});
        return;
    }
    // Only the state is written: a request kept from before the branch rule (no SKODU)
    // moves on all the same.
    m_writingState = true;
    // The destructor clears the flag even when Post or ApplyUpdates throws; left set, it would
    // switch off the branch check for later saves.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_writingState};
    h.Edit();
    h.FieldByName(u"DURUM"_s).SetValue(state);
    h.Post();
    h.ApplyUpdates();
}

void StockRequestDocument::OpenForEdit()
{
    if (HasHeadRecord() && Head()->RecNo() >= 0 && State() == kNew)
        writeState(kInProgress);
}

bool StockRequestDocument::Approve()
{
    if (State() != kInProgress) {
        FSDM->ShowError(kOnlyInProgress);
        return false;
    }
    if (!FSDM->AskYesNo(u"Seçili Fişteki Tüm Talepler Onaylanacak. Emin misiniz?"_s))
        return false;
    TDDSet &l = *Lines();
    // Two routes to the same result: with the head in edit the copy goes through the dataset and
    // waits for the save, otherwise one UPDATE writes it directly.
    if (Head()->IsEditing() && l.Active()) {
        // On the record page the lines are saved with the request.
        if (l.IsEditing())
            l.Post();
        // The loop runs to RecordCount, so the remaining rows are fetched first to have every line
        // approved.
        l.FetchAll();
        for (int r = 0; r < l.RecordCount(); ++r) {
            l.MoveTo(r);
            l.Edit();
            l.FieldByName(u"VMIKTAR"_s).SetValue(l.FieldByName(u"TMIKTAR"_s).Value());
            l.Post();
        }
    } else {
        Db().exec(u"UPDATE TALEPFISISL SET VMIKTAR=TMIKTAR WHERE TALEPFISID=?"_s, {HeadKey()});
        // The open lines still show the quantities from before the UPDATE, so they are closed and
        // have to be read again.
        l.Close();
    }
    FSDM->ShowInfo(u"Onaylama İşlemi Tamamlandı"_s);
    return true;
}

void StockRequestDocument::FillIssueSlip(WarehouseSlipDocument &slip) const
{
    TDDSet &h = *Head();
    const QString branch = h.FieldByName(u"SKODU"_s).AsString();
    TDDSet &s = *slip.Head();
    if (!s.Active()) {
        // A filter on key -1 opens the slip's dataset without loading existing slips, as it is
        // only needed for appending.
        s.eFilter = u"DEPOFISID=-1"_s;
        s.Open();
    }
    s.Append();
    s.FieldByName(u"ISLEM"_s).SetValue(WarehouseSlipRules::kIssue);
    s.FieldByName(u"GSKODU"_s).SetValue(branch);
    s.FieldByName(u"GDEPOID"_s).SetValue(h.FieldByName(u"GDEPOID"_s).Value());
    s.FieldByName(u"CSKODU"_s).SetValue(branch);
    s.FieldByName(u"CDEPOID"_s).SetValue(h.FieldByName(u"CDEPOID"_s).Value());
    // The slip's document number is the request's key, which ties the slip back to its request.
    s.FieldByName(u"ENO"_s).SetValue(QString::number(HeadKey()));
    s.FieldByName(u"ACIKLAMA"_s).SetValue(u"Talepten oluşan otomatik fiş~"_s);
    s.Post();
    // Quantities are read from the table, not from the open lines, so an approval made on the
    // record page must be saved first. Lines with VMIKTAR of 0 or NULL give no slip line.
    QSqlQuery q = Db().exec(u"SELECT STOKID,VMIKTAR FROM TALEPFISISL WHERE TALEPFISID=? "
                            "AND VMIKTAR>0 ORDER BY TALEPFISISLID"_s,
                            {HeadKey()});
    // The result is copied out and the query finished before the slip's lines are written, so it
    // isn't left open while they do their own work.
    QList<std::pair<qint64, double>> given;
    while (q.next())
        given.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    q.finish();
    TDDSet &l = *slip.Lines();
    if (!l.Active())
        l.Open();
    for (const auto &[stokId, quantity] : given) {
        l.Append();
        // The card's fill-in gives the price and the base unit, in which the quantity is.
        l.FieldByName(u"STOKID"_s).SetValue(stokId);
        // Set after STOKID, whose fill-in chooses the unit. As that is the base unit, both
        // quantities are equal: 12 granted gives 12 in FMIKTAR and in MIKTAR.
        l.FieldByName(u"FMIKTAR"_s).SetValue(quantity);
        l.FieldByName(u"MIKTAR"_s).SetValue(quantity);
        l.Post();
    }
}

bool StockRequestDocument::CreateIssueSlip(const SlipReview &review)
{
    if (State() != kInProgress) {
        FSDM->ShowError(kOnlyInProgress);
        return false;
    }
    if (!FSDM->AskYesNo(u"Talep VERİLDİ durumuna getirilerek otomatik ÇIKIŞ fişiniz "
                        "düzenlenecek. Emin misiniz?"_s))
        return false;
    // Closes the request's lines on every way out from here, whether the slip is saved, given up
    // or the review throws.
    struct Closing
    {
        TDDSet *lines;
        ~Closing() { lines->Close(); }
    } closing{Lines()};
    // The review gets the filling as a callback and returns whether the slip was saved. The state
    // moves to given only after that, so a slip given up leaves the request in progress and it can
    // be issued later.
    const bool saved = review([this](WarehouseSlipDocument &slip) { FillIssueSlip(slip); });
    if (!saved) {
        FSDM->ShowInfo(u"Otomatik Çıkış fişi kullanıcı tarafından İPTAL edildi."_s);
        return false;
    }
    writeState(kGiven);
    FSDM->ShowInfo(u"Çıkış Fişi Tamamlandı; Stoktan Düşüldü"_s);
    return true;
}

bool StockRequestDocument::DeleteRequest(qint64 talepFisId)
{
    if (!FSDM->AskYesNo(WarehouseSlipRules::kDeleteQuestion))
        return false;
    // Lines and head go in one transaction, lines first, so that no lines are left behind without
    // their request.
    DbTransaction t(Db());
    Db().exec(u"DELETE FROM TALEPFISISL WHERE TALEPFISID=?"_s, {talepFisId});
    Db().exec(u"DELETE FROM TALEPFIS WHERE TALEPFISID=?"_s, {talepFisId});
    t.commit();
    return true;
}
