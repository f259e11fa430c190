/*
 * Keeps a warehouse slip's head and lines consistent during editing, and saves or deletes the
 * slip. Field watchers drive it: a new kind resets the two sides, a new branch narrows the
 * warehouse lists, and a new card, unit or quantity recomputes the line. Copying silences both
 * watchers, m_converting only the one for lines. Totals grow from a running sum over the leading
 * lines, which PrepareSave discards for a full pass before SaveBatch. A scanned barcode takes a
 * shorter route that fills a whole line from one read.
 */
#include "WarehouseSlipDocument.h"

#include <QScopedValueRollback>
#include <QSqlQuery>

#include "TFDM.h"
#include "TFSDM.h"
#include "data/BlockCalc.h"
#include "data/Counters.h"
#include "db/DbError.h"
#include "db/WriteBatch.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;
using namespace WarehouseSlipRules;

namespace {

// The warehouses of one branch and those of none; every warehouse for an empty branch.
QString branchWarehouses(const QString &branch)
{
    if (branch.isEmpty())
        return {};
    // The parentheses are needed because mainWarehouses puts this behind an AND; without them the
    // OR terms would let in warehouses that are not main ones.
    return u"(SKODU IS NULL OR SKODU = '' OR SKODU = "_s + TFSDM::SqlQuote(branch) + u")"_s;
}

QString mainWarehouses(const QString &branch)
{
    return branch.isEmpty() ? u"ANADEPO = 1"_s : u"ANADEPO = 1 AND "_s + branchWarehouses(branch);
}

} // namespace

// The lines table is a parameter, and its name also serves as the counter name for line keys, so
// keys are drawn for the table really written.
WarehouseSlipDocument::WarehouseSlipDocument(QObject *owner, const CompanyContext &company,
                                             TDDSet *head, const QString &linesTable)
    : HeadLinesDocument(owner, company,
                        {u"DEPOFIS"_s, u"TARIH DESC"_s, linesTable, u"DEPOFISISLID"_s,
                         u"DEPOFISID"_s, u"tDepoFisIsl"_s},
                        head)
    , m_linesTable(linesTable)
{
    TDDSet *h = Head();
    h->FieldLabels = {{u"DEPOFISID"_s, u"Fiş No"_s},    {u"TARIH"_s, u"Tarih"_s},
                      {u"ISLEM"_s, u"İşlem"_s},         {u"ENO"_s, u"Evrak No"_s},
                      {u"ACIKLAMA"_s, u"Açıklama"_s},   {u"TADET"_s, u"Satır Adet"_s},
                      {u"TTUTAR"_s, u"Toplam Tutar"_s}, {u"YETKILI"_s, u"Yetkili"_s},
                      {u"GSKODU"_s, u"Giriş Şubesi"_s}, {u"CSKODU"_s, u"Çıkış Şubesi"_s}};
    // The format is set at each opening, when the fields can be looked up, and is skipped for a
    // head without TTUTAR.
    h->AfterOpen = [](TDDSet &d) {
        if (TField *f = d.FindField(u"TTUTAR"_s))
            f->DisplayFormat = u"#,##0.00"_s;
    };
    watchHead({u"ISLEM"_s, u"GSKODU"_s, u"CSKODU"_s},
              [this](const QString &f, const QVariant &) { headChanged(f); });

    const QString branch = Company().branch;
    tGDepo = addList("tGDepo", u"DEPO"_s, u"DEPOADI"_s);
    tCDepo = addList("tCDepo", u"DEPO"_s, u"DEPOADI"_s);
    tAnaDepo = addList("tAnaDepo", u"DEPO"_s, u"DEPOADI"_s);
    // These filters start from the user's branch; once a head record is current, the Filter
    // methods replace them with ones built from its own branch codes.
    tGDepo->eFilter = tCDepo->eFilter = branchWarehouses(branch);
    tAnaDepo->eFilter = mainWarehouses(branch);
    tSube = addList("tSube", u"SUBELER"_s, u"SUBEKODU"_s);

    TDDSet *l = Lines();
    l->AddField(u"STOKKODU"_s, ColumnType::Text, FieldKind::Calculated, 50).DisplayLabel =
        u"Stok Kodu"_s;
    l->AddField(u"STOKADI"_s, ColumnType::Text, FieldKind::Calculated, 50).DisplayLabel =
        u"Stok Adı"_s;
    l->AddField(u"TUTAR"_s, ColumnType::Float, FieldKind::Calculated).DisplayFormat =
        u"#,###.#####"_s;
    // Loads the cards of a block of rows with one query, so that cardOf below seldom has to ask
    // for a single card.
    SetBeforeCalcRows(*l, [this](TDDSet &d, int first, int last) { readCards(d, first, last); });
    l->OnCalcFields = [this](TDDSet &d) {
        const TField &stokId = d.FieldByName(u"STOKID"_s);
        const Card card = stokId.IsNull() ? Card() : cardOf(stokId.AsInteger());
        d.FieldByName(u"STOKKODU"_s).SetValue(card.code);
        d.FieldByName(u"STOKADI"_s).SetValue(card.name);
        // The price applies to MIKTAR, the base quantity, not to the typed FMIKTAR: a price of 2.5
        // with MIKTAR 24 gives 60 in whatever unit it was typed.
        d.FieldByName(u"TUTAR"_s)
            .SetValue(d.FieldByName(u"BFIYAT"_s).AsFloat() * d.FieldByName(u"MIKTAR"_s).AsFloat());
    };
    // A line summed that changes or goes, or one put before them, has the sum made anew.
    const auto unsummed = [this](int row) {
        // With five lines summed, a change in row 2 voids the sum, while a line appended as row 5
        // leaves it valid and is added by the next computeTotals.
        if (row >= 0 && row < m_summed)
            m_summed = -1;
    };
    connect(l, &TDDSet::rowChanged, this, unsummed);
    connect(l, &TDDSet::rowInserted, this, unsummed);
    connect(l, &TDDSet::rowRemoved, this, unsummed);
    connect(l, &TDDSet::dataReset, this, [this] { m_summed = -1; });
    watchLines({u"STOKID"_s, u"FBIRIM"_s, u"FMIKTAR"_s, u"MIKTAR"_s},
               [this](const QString &f, const QVariant &) { lineChanged(f); });
}

qint64 WarehouseSlipDocument::MainWarehouse() const
{
    return TFDM::MainWarehouseId;
}

QString WarehouseSlipDocument::Kind() const
{
    return HasHeadRecord() ? Head()->FieldByName(u"ISLEM"_s).AsString() : QString();
}

WarehouseSlipRules::Head WarehouseSlipDocument::HeadFacts() const
{
    WarehouseSlipRules::Head f;
    // Without a record the rules get a default Head rather than field reads on an empty set.
    if (!HasHeadRecord())
        return f;
    TDDSet &h = *Head();
    f.kind = h.FieldByName(u"ISLEM"_s).AsString();
    f.gDepoId = h.FieldByName(u"GDEPOID"_s).AsInteger();
    f.cDepoId = h.FieldByName(u"CDEPOID"_s).AsInteger();
    f.gsKodu = h.FieldByName(u"GSKODU"_s).AsString();
    f.csKodu = h.FieldByName(u"CSKODU"_s).AsString();
    f.hasDate = !h.FieldByName(u"TARIH"_s).IsNull();
    // Closed lines count as none.
    f.lines = Lines()->Active() ? Lines()->RecordCount() : 0;
    return f;
}

// ------------------------------------------------------------------------ new records

void WarehouseSlipDocument::newHead(TDDSet &d)
{
    writeAtOnce(&d, [&] {
        d.FieldByName(u"DEPOFISID"_s).SetValue(Company().NextCounter(u"DEPOFIS"_s));
        d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"YETKILI"_s).SetValue(Company().user.left(15));
        // Both sides start with the user's branch; TurKontrol clears the side that the chosen kind
        // does not use.
        d.FieldByName(u"GSKODU"_s).SetValue(Company().branch);
        d.FieldByName(u"CSKODU"_s).SetValue(Company().branch);
        d.FieldByName(u"TADET"_s).SetValue(0);
        d.FieldByName(u"TTUTAR"_s).SetValue(0);
    });
}

void WarehouseSlipDocument::checkHead(TDDSet &)
{
    // The exception is what stops the post; an empty text lets it go on.
    const QString refusal = PostRefusal(HeadFacts());
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

void WarehouseSlipDocument::newLine(TDDSet &d)
{
    writeAtOnce(&d, [&] {
        d.FieldByName(u"DEPOFISISLID"_s).SetValue(nextLineKey());
        d.FieldByName(u"YETKILI"_s).SetValue(Company().user.left(15));
        // Looked up with FindField because a lines table may lack this column. DEPOFISISL2 has it,
        // with room for 15 characters, hence the cut.
        if (TField *holder = d.FindField(u"KULLANICI"_s))
            holder->SetValue(Company().user.left(15));
    });
}

void WarehouseSlipDocument::checkLine(TDDSet &d)
{
    if (d.FieldByName(u"STOKID"_s).AsInteger() == 0) {
        // The signal goes out before the throw, as nothing after the throw would run.
        emit focusWanted(u"STOKID"_s);
        throw DbError(u"Stok Kartını Seçiniz"_s);
    }
}

// ------------------------------------------------------------------------ the sides

WarehouseSlipDocument::Pickers WarehouseSlipDocument::TurKontrol()
{
    Pickers p;
    if (!HasHeadRecord())
        return p;
    TDDSet &h = *Head();
    const QString kind = Kind();
    const QString branch = Company().branch;
    p.receiving = Receives(kind);
    p.issuing = Issues(kind);
    // The head is put into editing before the writes below, even if the record was only being
    // viewed.
    EditHead();
    writeAtOnce(&h, [&] {
        const struct
        {
            bool active;
            const char *depot, *branch;
        } sides[] = {{p.receiving, "GDEPOID", "GSKODU"}, {p.issuing, "CDEPOID", "CSKODU"}};
        // For a kind that only receives, CDEPOID and CSKODU are emptied and GSKODU takes the
        // user's branch. A user without a branch keeps the branch already chosen on an active
        // side.
        for (const auto &s : sides) {
            if (!s.active) {
                h.FieldByName(QLatin1String(s.depot)).Clear();
                h.FieldByName(QLatin1String(s.branch)).Clear();
            } else if (!branch.isEmpty()) {
                h.FieldByName(QLatin1String(s.branch)).SetValue(branch);
            }
        }
    });
    // A branch can be picked only by a user who has none; for the others it was fixed above.
    p.receivingBranch = p.receiving && branch.isEmpty();
    p.issuingBranch = p.issuing && branch.isEmpty();
    return p;
}

WarehouseSlipDocument::Pickers WarehouseSlipDocument::KindLeft()
{
    Pickers p = TurKontrol();
    // The narrowing to main warehouses below concerns kIssue alone; other kinds keep TurKontrol's
    // result.
    if (Kind() != kIssue)
        return p;
    p.issuingFromMain = true;
    // Must come before the count below, which is meant for the main warehouses of the head's
    // issuing branch.
    FilterIssuingWarehouses();
    if (!tAnaDepo->Active())
        tAnaDepo->Open();
    TField &c = Head()->FieldByName(u"CDEPOID"_s);
    // A single main warehouse leaves nothing to choose, so it is filled in and its picker is
    // closed. Here issuing = false speaks of the picker, not of the kind.
    if (tAnaDepo->RecordCount() == 1) {
        c.SetValue(tAnaDepo->ValueAt(0, tAnaDepo->FieldIndex(u"DEPOID"_s)));
        p.issuing = false;
    } else if (!c.IsNull() && !tAnaDepo->Locate(u"DEPOID"_s, c.Value())) {
        // A warehouse chosen earlier that is not in the narrowed list is removed, so the picker
        // cannot keep a value it does not offer.
        c.Clear();
    }
    return p;
}

// Works out the same picker states for a record merely moved to. Unlike TurKontrol it writes no
// head field, so browsing does not put the record into editing.
WarehouseSlipDocument::Pickers WarehouseSlipDocument::Scrolled()
{
    Pickers p;
    if (!HasHeadRecord())
        return p;
    const QString kind = Kind();
    FilterReceivingWarehouses();
    FilterIssuingWarehouses();
    if (!tAnaDepo->Active())
        tAnaDepo->Open();
    p.receiving = Receives(kind);
    // For kIssue the picker opens only with a real choice: one main warehouse keeps it closed, two
    // open it.
    p.issuing = kind == kIssue ? tAnaDepo->RecordCount() > 1 : Issues(kind);
    p.issuingFromMain = kind == kIssue;
    const bool branchFree = Company().branch.isEmpty();
    p.receivingBranch = p.receiving && branchFree;
    p.issuingBranch = p.issuing && branchFree;
    return p;
}

void WarehouseSlipDocument::narrow(TDDSet *list, const QString &filter)
{
    // An open list with the same filter is left alone, which saves a query on each move between
    // slips of one branch.
    if (list->Active() && list->eFilter == filter)
        return;
    list->eFilter = filter;
    list->Requery();
}

void WarehouseSlipDocument::FilterReceivingWarehouses()
{
    if (!HasHeadRecord())
        return;
    narrow(tGDepo, branchWarehouses(Head()->FieldByName(u"GSKODU"_s).AsString()));
}

void WarehouseSlipDocument::FilterIssuingWarehouses()
{
    if (!HasHeadRecord())
        return;
    const QString branch = Head()->FieldByName(u"CSKODU"_s).AsString();
    // Both lists follow CSKODU, as the kind decides which of them the issuing side picks from.
    narrow(tCDepo, branchWarehouses(branch));
    narrow(tAnaDepo, mainWarehouses(branch));
}

void WarehouseSlipDocument::LeaveWarehouse(bool receiving)
{
    const WarehouseSlipRules::Head facts = HeadFacts();
    const QString refusal = LeavingRefusal(facts, receiving, MainWarehouse());
    if (refusal.isEmpty())
        return;
    // The refused warehouse is emptied before the throw, so it does not remain in the head once
    // the error is shown.
    Head()->FieldByName(receiving ? u"GDEPOID"_s : u"CDEPOID"_s).Clear();
    // When the main warehouse is refused because of the kind, the focus goes to the kind;
    // otherwise it returns to the warehouse just left.
    emit focusWanted(refusal == kMainOnlyByTransfer ? u"ISLEM"_s
                     : receiving                    ? u"GDEPOID"_s
                                                    : u"CDEPOID"_s);
    throw DbError(refusal);
}

void WarehouseSlipDocument::headChanged(const QString &f)
{
    // During a copy the values are taken as they come; reacting to each one could clear a side
    // that was just copied.
    if (Copying)
        return;
    FSDM->RunShowingErrors([&] {
        if (f == "ISLEM"_L1)
            TurKontrol();
        else if (f == "GSKODU"_L1)
            FilterReceivingWarehouses();
        else
            FilterIssuingWarehouses();
    });
}

// ------------------------------------------------------------------------ lines

QStringList WarehouseSlipDocument::UnitChoices(qint64 stokId)
{
    if (stokId == 0)
        return {};
    const Units u = ReadUnits(Db(), stokId);
    // An empty base unit alone does not prove that the card is missing, so only then a second
    // query tells a card without units from no card at all.
    if (u.names[0].isEmpty() &&
        Db().scalar(u"SELECT COUNT(*) FROM STOK WHERE STOKID=?"_s, {stokId}).toInt() == 0) {
        FSDM->ShowError(kStockNotFound);
        return {};
    }
    return u.Choices();
}

void WarehouseSlipDocument::lineChanged(const QString &f)
{
    // m_converting marks writes made by this class. Without the test, setting MIKTAR would
    // recompute FMIKTAR, which would set MIKTAR again.
    if (Copying || m_converting)
        return;
    // A new card fills price and unit first. A new unit or FMIKTAR recomputes MIKTAR, and a new
    // MIKTAR recomputes FMIKTAR.
    FSDM->RunShowingErrors([&] {
        if (f == "STOKID"_L1)
            fillLineFromStock();
        else
            convert(f != "MIKTAR"_L1);
    });
}

void WarehouseSlipDocument::fillLineFromStock()
{
    TDDSet &l = *Lines();
    const qint64 id = l.FieldByName(u"STOKID"_s).AsInteger();
    if (id == 0)
        return;
    QSqlQuery q = Db().exec(u"SELECT SALISFIYAT,BIRIM FROM STOK WHERE STOKID=?"_s, {id});
    if (!q.next()) {
        FSDM->ShowError(kStockNotFound);
        return;
    }
    const QVariant price = q.value(0), unit = q.value(1);
    q.finish();
    {
        // Keeps the FBIRIM write from starting a conversion of its own; the one conversion follows
        // after this block, with price and unit both set.
        const QScopedValueRollback quiet(m_converting, true);
        writeAtOnce(&l, [&] {
            l.FieldByName(u"BFIYAT"_s).SetValue(price.isNull() ? QVariant(0) : price);
            l.FieldByName(u"FBIRIM"_s).SetValue(unit);
        });
    }
    convert(true);
}

void WarehouseSlipDocument::convert(bool toBase)
{
    TDDSet &l = *Lines();
    const QString unit = l.FieldByName(u"FBIRIM"_s).AsString();
    const double typed = l.FieldByName(u"FMIKTAR"_s).AsFloat();
    // Nothing is converted while no quantity is typed, in either direction, so a MIKTAR entered
    // beside an FMIKTAR of 0 stays alone.
    if (unit.isEmpty() || typed == 0)
        return;
    const Units u = ReadUnits(Db(), l.FieldByName(u"STOKID"_s).AsInteger());
    // If a box holds 12 base units, 3 boxes give MIKTAR 36; changing MIKTAR to 48 then gives
    // FMIKTAR 4.
    const std::optional<double> v =
        toBase ? ToBase(u, unit, typed) : FromBase(u, unit, l.FieldByName(u"MIKTAR"_s).AsFloat());
    // Without a conversion for this unit both quantities stay as they are.
    if (!v)
        return;
    const QScopedValueRollback quiet(m_converting, true);
    l.FieldByName(toBase ? u"MIKTAR"_s : u"FMIKTAR"_s).SetValue(*v);
}

void WarehouseSlipDocument::readCards(TDDSet &lines, int first, int last)
{
    // The first block of an opening: the cards are read afresh.
    if (first == 0)
        m_cards.clear();
    const int column = lines.FieldIndex(u"STOKID"_s);
    QStringList wanted;
    for (int r = first; r <= last; ++r) {
        const QVariant id = lines.ValueAt(r, column);
        if (id.isNull() || m_cards.contains(id.toLongLong()))
            continue;
        // An empty card is entered at once, so an id repeated in the block is asked for once and a
        // missing card still has an entry.
        m_cards.insert(id.toLongLong(), Card());
        wanted << QString::number(id.toLongLong());
    }
    if (wanted.isEmpty())
        return;
    // The ids are numbers already, so they are joined into the IN list without quoting.
    QSqlQuery q = WriteBatch(Db()).now(
        u"SELECT STOKID,KODU,ADI FROM STOK WHERE STOKID IN (%1)"_s.arg(wanted.join(u',')));
    while (q.next())
        m_cards.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
}

WarehouseSlipDocument::Card WarehouseSlipDocument::cardOf(qint64 stokId)
{
    auto it = m_cards.constFind(stokId);
    if (it != m_cards.cend())
        return *it;
    QSqlQuery q = WriteBatch(Db()).again(u"SELECT KODU,ADI FROM STOK WHERE STOKID=?"_s, {stokId});
    Card card;
    if (q.next())
        card = {q.value(0), q.value(1)};
    q.finish();
    // An unknown card is kept too, as an empty one, so its rows do not repeat the query until the
    // cache is cleared.
    m_cards.insert(stokId, card);
    return card;
}

qint64 WarehouseSlipDocument::nextLineKey()
{
    // Keys left from a block drawn by AddBarcodeLine are used up first; only then is a single key
    // drawn from the counter.
    if (m_keysLeft > 0) {
        --m_keysLeft;
        return m_nextKey++;
    }
    return Company().NextCounter(m_linesTable);
}

// Returns false when the text is empty, there is no head, or no barcode matches. A barcode whose
// card is missing still gives a line and true, with an error shown.
bool WarehouseSlipDocument::AddBarcodeLine(const QString &scanned)
{
    const QString text = scanned.trimmed();
    if (text.isEmpty() || !HasHeadRecord())
        return false;
    // The barcode's rows with their card's price, units, code and name in one read prepared
    // once: until the save a scan sends nothing else (but for a block of line keys now and
    // then).
    WriteBatch batch(Db());
    // The LEFT JOIN keeps a barcode whose card is gone. Replacing each comma gives every unit
    // column its S. prefix, and these columns start at index 7, where UnitsOf reads them.
    static const QString read =
        u"SELECT B.STOKID,B.BIRIM,B.ADET,S.STOKID,S.SALISFIYAT,S.KODU,S.ADI,S.%1 FROM BARKOD B "
        "LEFT JOIN STOK S ON S.STOKID=B.STOKID WHERE B.BARKOD=? ORDER BY B.BARKODID"_s.arg(
            QString::fromLatin1(kUnitColumns).replace(u","_s, u",S."_s));
    QSqlQuery q = batch.again(read, {text});
    if (!q.next())
        return false;
    const qint64 stokId = q.value(0).toLongLong();
    QString unit = q.value(1).toString();
    // The quantity is rounded to a whole number, so 2.6 counts as 3.
    int count = qRound(q.value(2).toDouble());
    const bool cardFound = !q.value(3).isNull();
    const QVariant price = q.value(4);
    // The card as the line will show it, read now with the rest.
    m_cards.insert(stokId, cardFound ? Card{q.value(5), q.value(6)} : Card());
    const Units units = UnitsOf(q, 7);
    // Several rows: the unit the slip's warehouse takes by default decides (the issuing one,
    // else, for a kind without one, the receiving one).
    if (q.next()) {
        // The first row, already in unit and count, stays the choice if no row has the preferred
        // unit.
        QList<std::pair<QString, int>> rows{{unit, count}};
        do
            rows.append({q.value(1).toString(), qRound(q.value(2).toDouble())});
        while (q.next());
        q.finish();
        const WarehouseSlipRules::Head h = HeadFacts();
        const qint64 depot = Issues(h.kind) ? h.cDepoId : h.gDepoId;
        QSqlQuery d = batch.again(u"SELECT VARSAYILANBIRIM FROM DEPO WHERE DEPOID=?"_s, {depot});
        const QString preferred = d.next() ? d.value(0).toString() : QString();
        d.finish();
        // The loop runs to the end, so among several rows with the preferred unit the last by
        // BARKODID counts.
        for (const auto &[rowUnit, rowCount] : std::as_const(rows))
            if (!preferred.isEmpty() && rowUnit == preferred) {
                unit = rowUnit;
                count = rowCount;
            }
    }
    q.finish();
    TDDSet &l = *Lines();
    if (!l.Active())
        l.Open();
    // A line still being typed is posted before the new one is appended; its own checks may throw
    // and so stop the scan.
    if (l.IsEditing())
        l.Post();
    // The line keys of a run of scans are drawn in growing blocks, one draw for many lines:
    // a draw is a write of its own; keys left unused are only gaps between line keys.
    if (m_keysLeft == 0) {
        // The block doubles within its limits: after 8 come 16, 32, 64 and 128, and it stays at
        // 128.
        m_keyBlock = qBound(8, m_keyBlock * 2, 128);
        m_nextKey =
            Counters::draw(Db(), m_linesTable, Counters::numberedKey(m_linesTable), m_keyBlock);
        m_keysLeft = m_keyBlock;
    }
    l.Append();
    // What typing the card, the unit and the quantity would fill in, written at once: the
    // card's price and base unit, the barcode's unit, its quantity in base units.
    const double typed = count == 0 ? 1 : count;
    {
        // The line watcher is held back, as its own card reads and conversions would repeat what
        // is already known here.
        const QScopedValueRollback quiet(m_converting, true);
        writeAtOnce(&l, [&] {
            l.FieldByName(u"STOKID"_s).SetValue(stokId);
            // Without a card there is no price or base unit to write; the line keeps only what the
            // barcode itself gives.
            if (cardFound) {
                l.FieldByName(u"BFIYAT"_s).SetValue(price.isNull() ? QVariant(0) : price);
                l.FieldByName(u"FBIRIM"_s).SetValue(units.names[0]);
            }
            // The barcode's unit replaces the base unit written above, and the conversion below
            // reads the field back to use whichever stands. With 12 to a box, a barcode for 2
            // boxes gives FMIKTAR 2 and MIKTAR 24.
            if (!unit.isEmpty())
                l.FieldByName(u"FBIRIM"_s).SetValue(unit);
            l.FieldByName(u"FMIKTAR"_s).SetValue(typed);
            if (const std::optional<double> base =
                    ToBase(units, l.FieldByName(u"FBIRIM"_s).AsString(), typed))
                l.FieldByName(u"MIKTAR"_s).SetValue(*base);
        });
    }
    if (!cardFound)
        FSDM->ShowError(kStockNotFound);
    l.Post();
    return true;
}

// ------------------------------------------------------------------------ totals and save

void WarehouseSlipDocument::computeTotals()
{
    TDDSet &l = *Lines();
    if (!l.Active())
        return;
    // The loops below go by FetchedCount, so rows not yet fetched would be missing from the total.
    l.FetchAll();
    const int price = l.FieldIndex(u"BFIYAT"_s), quantity = l.FieldIndex(u"MIKTAR"_s);
    const auto amount = [&](int r) {
        return l.ValueAt(r, price).toDouble() * l.ValueAt(r, quantity).toDouble();
    };
    double sum = 0;
    int count = l.FetchedCount();
    if (l.IsEditing() && l.State() == DataSetState::Edit) {
        // The stored line being edited counts with its typed values, below.
        for (int r = 0; r < count; ++r)
            if (r != l.RecNo())
                sum += amount(r);
    } else {
        // Carried on in the same order, the sum is the one a pass over every line makes.
        if (m_summed < 0 || m_summed > count) {
            m_linesSum = 0;
            m_summed = 0;
        }
        // After 100 summed lines, one more scan adds only row 100 instead of reading all 101 rows.
        for (; m_summed < count; ++m_summed)
            m_linesSum += amount(m_summed);
        sum = m_linesSum;
    }
    // The line in the editor counts with its typed values. A new one is not among the counted rows
    // yet, so three stored lines and one being inserted make four.
    if (l.IsEditing()) {
        sum += l.FieldByName(u"BFIYAT"_s).AsFloat() * l.FieldByName(u"MIKTAR"_s).AsFloat();
        if (l.State() == DataSetState::Insert)
            ++count;
    }
    TDDSet &h = *Head();
    EditHead();
    writeAtOnce(&h, [&] {
        h.FieldByName(u"TADET"_s).SetValue(count);
        // Only the final sum is rounded: two lines of 1.004 make 2.008 and so 2.01, where rounding
        // each line first would give 2.00.
        h.FieldByName(u"TTUTAR"_s).SetValue(Money::RoundHalfUpCents(sum));
    });
}

void WarehouseSlipDocument::PrepareSave()
{
    TDDSet &l = *Lines();
    // An open line is posted first, so the checks and totals below include it; if checkLine
    // refuses it, the save ends here.
    if (l.Active() && l.IsEditing())
        l.Post();
    FlushTotals();
    const WarehouseSlipRules::Head facts = HeadFacts();
    const QString refusal = SaveRefusal(facts);
    if (refusal.isEmpty()) {
        // What is stored comes from a pass over every line.
        m_summed = -1;
        RecalcTotals();
        return;
    }
    // The focus goes to the first gap found: receiving warehouse, issuing warehouse, then date. A
    // refusal for another reason is thrown without moving it.
    if (Receives(facts.kind) && facts.gDepoId == 0)
        emit focusWanted(u"GDEPOID"_s);
    else if (Issues(facts.kind) && facts.cDepoId == 0)
        emit focusWanted(u"CDEPOID"_s);
    else if (!facts.hasDate)
        emit focusWanted(u"TARIH"_s);
    throw DbError(refusal);
}

bool WarehouseSlipDocument::Save(QString *refusal)
{
    // There are two ways to fail: a broken rule throws from here, while a refusal by SaveBatch
    // comes back as text and makes the result false.
    PrepareSave();
    const QString text = SaveBatch();
    if (refusal)
        *refusal = text;
    return text.isEmpty();
}

bool WarehouseSlipDocument::DeleteSlip(qint64 depoFisId)
{
    if (!FSDM->AskYesNo(kDeleteQuestion))
        return false;
    // Both deletes are committed together, so a slip does not lose its lines and keep its head.
    // The lines go first, while their head still exists.
    DbTransaction t(Db());
    Db().exec(u"DELETE FROM DEPOFISISL WHERE DEPOFISID=?"_s, {depoFisId});
    Db().exec(u"DELETE FROM DEPOFIS WHERE DEPOFISID=?"_s, {depoFisId});
    t.commit();
    return true;
}
