/*
 * Holds the rules of a waybill: a head in IRSALIYE and its lines in IRSDETAY. The constructor sets
 * up calculated fields, pick lists and guards, and watches certain fields: a counterparty brings
 * its address, a date the days to maturity, a discount new totals, and a stock card the line's
 * price and VAT. Copying switches these reactions off while values are taken over from elsewhere.
 * A save posts the open line, checks the head, works out the totals and then writes the batch.
 */
#include "WaybillDocument.h"

#include <QDateTime>
#include <QSqlQuery>

#include "TFDM.h"
#include "TFSDM.h"
#include "WaybillTotals.h"
#include "data/LookupField.h"
#include "db/DbError.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace WaybillRules {

Refusal CheckBeforeSave(const HeadFacts &h)
{
    // The order decides which message the user sees, since the first refused row is returned. An
    // empty warehouse is therefore reported as missing before the main-warehouse rule is tried.
    // With main warehouse 1, an ALIS waybill on warehouse 3 is refused with DEPOID as the field to
    // go to, while a SATIS waybill on 3 passes that row. The conditions are all worked out while
    // the table is built, so each must cope with empty values.
    const struct
    {
        bool refused;
        const char *message, *field;
    } checks[] = {
        {h.tur != "ALIS"_L1 && h.tur != "SATIS"_L1, "Irsaliye Türü ALIS veya SATIS seçilmelidir...",
         "TUR"},
        {h.irsaliyeNo.trimmed().isEmpty(), "Irsaliye Numarasi Girilmelidir..", "IRSALIYENO"},
        {!h.irsTarih.isValid(), "Irsaliye Tarihi Girilmelidir..", "IRSTARIH"},
        {!h.sevkTarih.isValid(), "Irsaliye Sevk Tarihi Girilmelidir..", "SEVKTARIH"},
        {!h.vadeTarih.isValid(), "Irsaliye Vade Tarihi Girilmelidir..", "VADETARIH"},
        {h.depoId == 0, "Depo Bilgisi Girilmelidir..", "DEPOID"},
        {h.cariId == 0, "Cari Bilgisi Girilmelidir..", "CARIID"},
        {h.sKodu.trimmed().isEmpty(), "Şube Bilgisi Girilmelidir..", "SKODU"},
        {h.tur == "ALIS"_L1 && h.depoId != h.mainWarehouseId,
         "Alış İrsaliyesinde Depo Kodu Ana Depo Seçilmelidir..", "DEPOID"},
        {h.vadeGun < 0, "Vade Tarihi İrsaliye Tarihinden Küçük olamaz.Kontrol Ediniz...",
         "VADETARIH"},
    };
    for (const auto &c : checks)
        if (c.refused)
            return {QString::fromUtf8(c.message), QLatin1String(c.field)};
    return {};
}

} // namespace WaybillRules

WaybillDocument::WaybillDocument(QObject *owner, const CompanyContext &company, TDDSet *head)
    : HeadLinesDocument(owner, company,
                        {u"IRSALIYE"_s, u"IRSTARIH DESC"_s, u"IRSDETAY"_s, u"FATSTRID"_s,
                         u"IRSCOUNTER"_s, u"tIrsdetay"_s},
                        head)
{
    // Read once for the life of the document: a setting changed later takes effect in the next
    // one.
    ExpectedPurchasePrice =
        setting(u"Alis irsaliyelerinde beklenen alis fiyati kullanilsin"_s, u"0"_s) == "1"_L1;
    TDDSet *h = Head();
    h->FieldLabels = {{u"IRSALIYENO"_s, u"İrsaliye No"_s},
                      {u"IRSTARIH"_s, u"Tarih"_s},
                      {u"TUR"_s, u"Tür"_s},
                      {u"GTOPLAM"_s, u"G.Toplam"_s}};
    for (const char *name : {"TINDEK", "NTOPLAM"})
        h->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated);
    h->AddField(u"IYAZIYLA"_s, ColumnType::Text, FieldKind::Calculated, 255);
    // Works on the dataset it is given and not on Head(). Errors are shown here, so that they do
    // not escape from the dataset's calculation.
    h->OnCalcFields = [](TDDSet &d) {
        FSDM->RunShowingErrors([&d] {
            const auto v = [&d](const char *name) {
                return d.FieldByName(QLatin1String(name)).AsFloat();
            };
            const double tindek =
                HeadTindek(v("EK1"), v("EK2"), v("EK3"), v("IND1"), v("IND2"), v("IND3"));
            d.FieldByName(u"TINDEK"_s).SetValue(tindek);
            // TINDEK carries its own sign and SIND is taken off: a TOPLAM of 1000, a TINDEK of -50
            // and a SIND of 20 give 930.
            d.FieldByName(u"NTOPLAM"_s).SetValue(v("TOPLAM") + tindek - v("SIND"));
            d.FieldByName(u"IYAZIYLA"_s)
                .SetValue(TFSDM::AmountInWordsByCurrency(d.FieldByName(u"DOVIZ"_s).AsString(),
                                                         v("GTOPLAM")));
        });
    };
    h->AfterOpen = [](TDDSet &d) {
        for (const char *name : {"TOPLAM", "SIND", "KDV", "GTOPLAM"})
            if (TField *f = d.FindField(QLatin1String(name)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    // An invoiced waybill is kept as the invoice took it over.
    const auto guard = [this](TDDSet &) {
        if (Invoiced())
            throw DbError(u"Faturalanmış irsaliye değiştirilemez."_s);
    };
    h->BeforeEdit = guard;
    h->BeforeDelete = guard;
    watchHead({u"CARIID"_s, u"IRSTARIH"_s, u"VADETARIH"_s, u"IND1"_s, u"IND3"_s, u"EK1"_s, u"EK3"_s,
               u"INDORAN2"_s, u"EKORAN2"_s},
              [this](const QString &f, const QVariant &) { headChanged(f); });

    // The lists come before the lookup fields that are built on them.
    tCari = addList("tCari", u"OMK_CARI"_s, u"UNVANI"_s, u"CARIID,UNVANI,KODU"_s);
    tCari->eFilter = u"TIP='CARI'"_s;
    tDepo = addList("tDepo", u"DEPO"_s, u"DEPOADI"_s);
    tDoviz = addList("tDoviz", u"DOVIZ"_s, u"ADI"_s);
    // Just these columns are read. Lookups and listedCard depend on them, so a further card value
    // on the lines has to be added here as well.
    TSTOK = addList("TSTOK", u"STOK"_s, u"KODU"_s, u"STOKID,KODU,ADI,BIRIM"_s);
    // Opened, read again or closed: the cards are gathered afresh.
    connect(TSTOK, &TDDSet::dataReset, this, [this] {
        m_listedCards.clear();
        m_cardsGathered = false;
    });
    addLookupField(h, "UnvaniL", tCari, "CARIID", "UNVANI", u"Ünvanı"_s);

    TDDSet *l = Lines();
    addLookupField(l, "STOKKODU", TSTOK, "STOKID", "KODU", u"Stok Kodu"_s);
    addLookupField(l, "STOKADI", TSTOK, "STOKID", "ADI", u"Stok Adı"_s);
    addLookupField(l, "BIRIM", TSTOK, "STOKID", "BIRIM", u"Birim"_s);
    AddLineAmountFields(l);
    const auto lineGuard = [this](TDDSet &) {
        if (Invoiced())
            throw DbError(u"Faturalanmış irsaliye değiştirilemez."_s);
    };
    l->BeforeEdit = lineGuard;
    l->BeforeDelete = lineGuard;
    const auto inserting = l->BeforeInsert;
    // The handler already set on the lines is kept and called after the guard, so an invoiced
    // waybill is refused before that handler does anything.
    l->BeforeInsert = [inserting, lineGuard](TDDSet &d) {
        lineGuard(d);
        if (inserting)
            inserting(d);
    };
    // A copied line keeps the price and VAT it came with; filling it from the card would overwrite
    // them.
    watchLines({u"STOKID"_s}, [this](const QString &, const QVariant &) {
        if (!Copying)
            FSDM->RunShowingErrors([this] { fillLineFromStock(); });
    });
}

QString WaybillDocument::setting(const QString &key, const QString &def) const
{
    // Trimmed because callers compare the text exactly, as with "1" for switched on.
    return Company().Setting(u"Irsaliye"_s, key, def).trimmed();
}

void WaybillDocument::newHead(TDDSet &d)
{
    const QDate day = InvoiceRules::NewInvoiceDate(QDate::currentDate(), Company().periodStart,
                                                   Company().periodEnd);
    writeAtOnce(&d, [&] {
        // The three dates start out equal, which agrees with the VADEGUN of 0 set below.
        for (const char *name : {"IRSTARIH", "SEVKTARIH", "VADETARIH"})
            d.FieldByName(QLatin1String(name)).SetValue(day);
        d.FieldByName(u"VADEGUN"_s).SetValue(0);
        d.FieldByName(u"SAAT"_s).SetValue(QDateTime::currentDateTime());
        d.FieldByName(u"TUR"_s).SetValue(u"ALIS"_s);
        d.FieldByName(u"YETKILI"_s).SetValue(Company().user);
        // Both numbers are drawn when the waybill is begun, not when it is saved.
        d.FieldByName(u"IRSCOUNTER"_s).SetValue(Company().NextCounter(u"IRSALIYE"_s));
        d.FieldByName(u"IRSALIYENO"_s)
            .SetValue(QString::number(Company().NextCounter(u"IRSALIYENO"_s)));
        // A new waybill is an ALIS, and the save accepts that kind for the main warehouse alone,
        // so the two defaults belong together.
        d.FieldByName(u"DEPOID"_s).SetValue(TFDM::MainWarehouseId);
        d.FieldByName(u"DOVIZ"_s).SetValue(u"YTL"_s);
        d.FieldByName(u"DOVIZKURU"_s).SetValue(1);
        d.FieldByName(u"SKODU"_s).SetValue(Company().branch);
        d.FieldByName(u"FATCOUNTER"_s).SetValue(0);
    });
}

void WaybillDocument::DrawNumber()
{
    // Comes first, so that no number is drawn when the head cannot be edited. A number typed
    // before is replaced.
    EditHead();
    Head()
        ->FieldByName(u"IRSALIYENO"_s)
        .SetValue(QString::number(Company().NextCounter(u"IRSALIYENO"_s)));
}

void WaybillDocument::newLine(TDDSet &d)
{
    d.FieldByName(u"ADET"_s).SetValue(1);
}

void WaybillDocument::checkLine(TDDSet &d)
{
    const qint64 stokId = d.FieldByName(u"STOKID"_s).AsInteger();
    // The focus is asked for before the throw, which ends the method and keeps the line from being
    // posted.
    if (stokId == 0) {
        emit focusWanted(u"STOKID"_s);
        throw DbError(InvoiceRules::kChooseStock);
    }
    // The line keeps the card's code, name and unit as its lookups show them, from the open
    // stock list (not one read a line); a card made since the list was read is read.
    const auto keep = [&d](const QVariant &kodu, const QVariant &adi, const QVariant &birim) {
        d.FieldByName(u"KODU"_s).SetValue(kodu);
        d.FieldByName(u"ACIKLAMA"_s).SetValue(adi);
        d.FieldByName(u"IRSBIRIM"_s).SetValue(birim);
    };
    if (const ListedCard *c = listedCard(stokId)) {
        keep(c->kodu, c->adi, c->birim);
        return;
    }
    QSqlQuery q =
        WriteBatch(Db()).again(u"SELECT KODU,ADI,BIRIM FROM STOK WHERE STOKID=?"_s, {stokId});
    // When the card is not found here either, the three fields stay as they are and the line is
    // still accepted.
    if (q.next())
        keep(q.value(0), q.value(1), q.value(2));
    q.finish();
}

// Finds a card in a hash built from TSTOK on first use, so that posting many lines does not search
// the list each time. Null means the list is closed, lacks a column or does not hold the card, and
// the caller then reads the database. The pointer leads into the hash and must be used at once,
// because a reset of TSTOK clears it.
const WaybillDocument::ListedCard *WaybillDocument::listedCard(qint64 stokId)
{
    if (!TSTOK->Active())
        return nullptr;
    if (!m_cardsGathered) {
        // The whole list is fetched before gathering, else cards not yet scrolled to would count
        // as missing.
        TSTOK->FetchAll();
        const int id = TSTOK->FieldIndex(u"STOKID"_s), kodu = TSTOK->FieldIndex(u"KODU"_s),
                  adi = TSTOK->FieldIndex(u"ADI"_s), birim = TSTOK->FieldIndex(u"BIRIM"_s);
        if (id < 0 || kodu < 0 || adi < 0 || birim < 0)
            return nullptr;
        m_listedCards.reserve(TSTOK->FetchedCount());
        for (int r = 0; r < TSTOK->FetchedCount(); ++r)
            m_listedCards.insert(
                TSTOK->ValueAt(r, id).toLongLong(),
                {TSTOK->ValueAt(r, kodu), TSTOK->ValueAt(r, adi), TSTOK->ValueAt(r, birim)});
        // Set after the loop, and for an empty list too, so the gathering is not repeated until
        // TSTOK is reset.
        m_cardsGathered = true;
    }
    const auto it = m_listedCards.constFind(stokId);
    return it == m_listedCards.cend() ? nullptr : &*it;
}

void WaybillDocument::headChanged(const QString &f)
{
    if (Copying)
        return;
    TDDSet &h = *Head();
    if (f == "CARIID"_L1) {
        FSDM->RunShowingErrors([this] { copyCounterparty(); });
    } else if (f == "IRSTARIH"_L1 || f == "VADETARIH"_L1) {
        const QDate from = h.FieldByName(u"IRSTARIH"_s).AsDate(),
                    to = h.FieldByName(u"VADETARIH"_s).AsDate();
        // From 1 March to 31 March gives 30. A due date before the waybill's gives a negative
        // number, which CheckBeforeSave refuses. While either date is missing the old value stays.
        if (from.isValid() && to.isValid())
            h.FieldByName(u"VADEGUN"_s).SetValue(qint64(from.daysTo(to)));
    } else {
        // Reached by the remaining watched fields, the discounts and additions of the head.
        FSDM->RunShowingErrors([this] { RecalcTotals(); });
    }
}

void WaybillDocument::copyCounterparty()
{
    const qint64 id = qint64(HeadValue("CARIID"));
    // Emptying the counterparty leaves the address and tax fields as they were.
    if (id == 0)
        return;
    QSqlQuery q = WriteBatch(Db()).again(
        u"SELECT VD,VDNO,SEHIR,ADRES1,ADRES2 FROM OMK_CARI WHERE CARIID=?"_s, {id});
    if (q.next()) {
        TDDSet &h = *Head();
        writeAtOnce(&h, [&] {
            // Matched by position with the columns of the SELECT, so both orders must change
            // together: SEHIR goes to ADRES1, and the card's ADRES1 and ADRES2 move down to ADRES2
            // and ADRES3.
            const char *fields[] = {"VD", "VDNO", "ADRES1", "ADRES2", "ADRES3"};
            for (int i = 0; i < 5; ++i)
                h.FieldByName(QLatin1String(fields[i])).SetValue(q.value(i));
        });
    }
    q.finish();
}

void WaybillDocument::fillLineFromStock()
{
    TDDSet &l = *Lines();
    const qint64 stokId = l.FieldByName(u"STOKID"_s).AsInteger();
    if (stokId == 0)
        return;
    TDDSet &h = *Head();
    InvoiceRules::LineContext c;
    // Kind, counterparty and date are taken from the head as it stands when the card is chosen;
    // changing them later does not fill the line again.
    c.sign = h.FieldByName(u"TUR"_s).AsString() == "ALIS"_L1 ? 1 : -1;
    c.cariId = qint64(HeadValue("CARIID"));
    c.tarih = h.FieldByName(u"IRSTARIH"_s).AsDate();
    c.expectedPurchasePrice = ExpectedPurchasePrice;
    c.pricesIncludeVat =
        Company().Setting(u"Stok"_s, u"Stoktaki Satıs Fiyatlarına KDV Dahil"_s, u"0"_s).trimmed() ==
        "1"_L1;
    const QString rateColumn = setting(u"Döviz Kuru"_s, u"KUR2"_s);
    // The column name is captured by value, so the function does not depend on this method's local
    // variable.
    c.rate = [rateColumn](const QString &currency, const QDate &day) {
        return FSDM->GetExchangeRate(currency, rateColumn, day);
    };
    c.kept = &m_fill;
    const auto fill = InvoiceRules::FillLineFromStock(Db(), stokId, c);
    if (!fill)
        return;
    writeAtOnce(&l, [&] {
        l.FieldByName(u"KDV"_s).SetValue(fill->kdv);
        l.FieldByName(u"BFIYAT"_s).SetValue(fill->bFiyat);
        // Discount and account are written when the fill brings them; otherwise the line keeps
        // what it has.
        if (fill->satirInd)
            l.FieldByName(u"SATIRIND"_s).SetValue(*fill->satirInd);
        if (!fill->hesapId.isNull())
            l.FieldByName(u"HESAPID"_s).SetValue(fill->hesapId);
    });
}

void WaybillDocument::computeTotals()
{
    TDDSet &h = *Head();
    // With the lines closed an empty list is passed, so the totals come from the head alone.
    // Rounding goes in as a function, which leaves the calculation independent of FSDM.
    const DocumentTotals t = RecalcWaybillTotals(ReadDocumentHead(h),
                                                 Lines()->Active() ? ReadDocumentLines(*Lines())
                                                                   : QVector<DocumentLineValues>(),
                                                 [](double v) { return FSDM->RoundAmount(v); });
    writeAtOnce(&h, [&] { WriteDocumentTotals(h, t); });
}

bool WaybillDocument::PrepareSave()
{
    TDDSet &h = *Head();
    // Without a head record there is nothing to check, and the save ends without a message.
    if (!HasHeadRecord())
        return false;
    WaybillRules::HeadFacts f;
    // Trimmed because the check compares the kind exactly with ALIS and SATIS.
    f.tur = h.FieldByName(u"TUR"_s).AsString().trimmed();
    f.irsaliyeNo = h.FieldByName(u"IRSALIYENO"_s).AsString();
    f.sKodu = h.FieldByName(u"SKODU"_s).AsString();
    f.irsTarih = h.FieldByName(u"IRSTARIH"_s).AsDate();
    f.sevkTarih = h.FieldByName(u"SEVKTARIH"_s).AsDate();
    f.vadeTarih = h.FieldByName(u"VADETARIH"_s).AsDate();
    f.depoId = qint64(HeadValue("DEPOID"));
    f.cariId = qint64(HeadValue("CARIID"));
    f.mainWarehouseId = TFDM::MainWarehouseId;
    f.vadeGun = int(HeadValue("VADEGUN"));
    const WaybillRules::Refusal r = WaybillRules::CheckBeforeSave(f);
    if (r.refused()) {
        emit focusWanted(r.field);
        FSDM->ShowError(r.message);
        return false;
    }
    // Runs after the checks, so a refused save leaves the totals untouched, while an accepted one
    // stores totals that match the present lines.
    RecalcTotals();
    return true;
}

bool WaybillDocument::Save(QString *refusal)
{
    // The open line is posted first so that it counts in the totals. Posting runs checkLine, which
    // throws for a line without a stock card and so ends the save here.
    if (Lines()->Active() && Lines()->IsEditing())
        Lines()->Post();
    // On this way out *refusal is not written, because PrepareSave has shown its own message.
    if (!PrepareSave())
        return false;
    const QString text = SaveBatch();
    if (refusal)
        *refusal = text;
    // An empty text from the batch means that it was stored.
    return text.isEmpty();
}
