/*
 * Runs one invoice while it is edited: head, lines, payments, lookup lists and a one-row balance
 * are data sets wired up in the constructor. A changed field arrives in headChanged or
 * lineChanged, which fill the dependent fields and have the totals recalculated. Save posts an
 * open line, lets PrepareSave check and complete the head, writes the batch and leaves the
 * follow-up work to AfterSave. Filling, Copying and KeepWaybillPrices silence parts of these
 * reactions while code writes the fields, so a method that sets one has to clear it on each way
 * out.
 */
#include "InvoiceDocument.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include "InvoicePayments.h"
#include "InvoiceTotals.h"
#include "documents/DocumentShortcuts.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/LookupField.h"
#include "db/WriteBatch.h"
#include "dbcontrols/TDBCheckBox.h" // what a stored check box value means
#include "forms/StdFormRules.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

InvoiceDocument::InvoiceDocument(QObject *owner, const CompanyContext &company, TDDSet *head)
    : HeadLinesDocument(
          owner, company,
          {u"FATURA"_s, u"TARIH DESC"_s, u"FATISL"_s, u"FATISLID"_s, u"FATID"_s, u"tFaturaIsl"_s},
          head)
{
    PrintApproval = setting(u"Yazdırma Onayla Yapılsın"_s, u"0"_s) == "1"_L1;
    // This switch and the one above are read once, here; the others are asked for through
    // setting() at each use.
    ExpectedPurchasePrice =
        setting(u"Alis faturalarinda beklenen alis fiyati kullanilsin"_s, u"0"_s) == "1"_L1;
    TDDSet *h = Head();
    h->FieldLabels = {{u"FATNO"_s, u"Fatura No"_s},  {u"TARIH"_s, u"Tarih"_s},
                      {u"TURADI"_s, u"Tür"_s},       {u"UNVANI"_s, u"Ünvanı"_s},
                      {u"GTOPLAM"_s, u"G.Toplam"_s}, {u"ONAKIT"_s, u"Ödenen"_s},
                      {u"VPARA"_s, u"Kalan"_s}};
    // The amounts of the head, in the list and under the lines, as amounts are written.
    h->AfterOpen = [](TDDSet &d) {
        for (const char *name : {"TOPLAM", "SIND", "KDV", "GTOPLAM", "ONAKIT", "VPARA"})
            if (TField *f = d.FindField(QLatin1String(name)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    // The fields named here reach headChanged together with their old value. The discounts, extras
    // and rates (IND1, IND3, EK1, EK3, INDORAN2, EKORAN2) have no branch of their own there and
    // fall to its last one, which recalculates the totals.
    watchHead({u"CARIID"_s, u"TURADI"_s, u"DOVIZKODU"_s, u"TARIH"_s, u"ONAKIT"_s, u"OKK"_s,
               u"OTICKET"_s, u"IND1"_s, u"IND3"_s, u"EK1"_s, u"EK3"_s, u"INDORAN2"_s, u"EKORAN2"_s,
               u"YAZONAY"_s, u"FIPTAL"_s},
              [this](const QString &f, const QVariant &old) { headChanged(f, old); });

    // The lists in the order a window opens them.
    tCari = addList("tCari", u"OMK_CARI"_s, u"UNVANI"_s, u"CARIID,UNVANI,KODU,CGRUBU"_s);
    // The starting filter. narrowCounterparties builds the same text again and compares the two to
    // see whether the list must be read anew, so both places have to spell it alike.
    tCari->eFilter = u"TIP='CARI'"_s;
    tSATIST = addList("tSATIST", u"SATIST"_s, u"SATIST"_s, u"SATISID,SATIST"_s);
    tBAYI = addList("tBAYI", u"BAYI"_s, u"BAYI"_s, u"BAYIID,BAYI"_s);
    tFattur = addList("tFattur", u"FATTUR"_s, u"FATTURID"_s);
    tFatGrup = addList("tFatGrup", u"FATGRUP"_s, u"GRUPADI"_s);
    tDepo = addList("tDepo", u"DEPO"_s, u"DEPOADI"_s);
    tDoviz = addList("tDoviz", u"DOVIZ"_s, u"ADI"_s);
    TSTOK = addList("TSTOK", u"STOK"_s, u"KODU"_s, u"STOKID,KODU,ADI,BIRIM"_s);
    tMasMer = addList("tMasMer", u"MASMER"_s, u"KODU"_s, u"MASMERID,KODU,ACIKLAMA"_s);
    TUCHESAP = addDataSet(u"TUCHESAP"_s);
    // KODAD is the code, a blank and the description: code 120 with the description Kasa gives
    // "120 Kasa". AccountOfTyped builds the same expression to get from such a text back to the
    // account, so the two must stay alike.
    TUCHESAP->CommandText = u"SELECT HESAPID,KODU,ACIKLAMA,"_s +
                            Db().dialect().concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s}) +
                            u" AS KODAD FROM HESAP WHERE UCHESAP=1 ORDER BY KODU"_s;
    TUCHESAP->eAllowedUpdateKinds = {};
    m_lists << TUCHESAP;

    TDDSet *l = Lines();
    // The code and the name are looked up in TSTOK by the line's STOKID; neither text is stored
    // with the line.
    addLookupField(l, "SKODU", TSTOK, "STOKID", "KODU", u"Stok Kodu"_s);
    addLookupField(l, "SADI", TSTOK, "STOKID", "ADI", u"Stok Adı"_s);
    AddLineAmountFields(l);
    watchLines({u"BARKOD"_s, u"KODU"_s, u"STOKID"_s, u"FBIRIM"_s, u"FADET"_s, u"ADET"_s},
               [this](const QString &f, const QVariant &) { lineChanged(f); });

    // Only prepared here. ReopenPayments gives the set its parameters FATID and CARIID and then
    // opens it.
    tOdeme = addDataSet(u"tOdeme"_s);
    tOdeme->eTableName = u"CARIISLEM"_s;
    tOdeme->eOrder = u"TARIH DESC"_s;
    tOdeme->eFilter = InvoicePayments::kPaymentsCondition;
    tOdeme->eAllowedUpdateKinds = {};
    tOdeme->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},        {u"EVRAKNO"_s, u"Evrak No"_s},
                           {u"ISLTUR"_s, u"Ödeme Sekli"_s}, {u"BORC"_s, u"Borç"_s},
                           {u"ALACAK"_s, u"Alacak"_s},      {u"ACIKLAMA"_s, u"Açıklama"_s}};
    // The line's cost centre shown by its name; the line keeps the id in SRMMRKID.
    addLookupField(l, "MASMERADI", tMasMer, "SRMMRKID", "ACIKLAMA", u"Masraf Merkezi"_s,
                   "MASMERID");
    // The line's account shown as its code and name; the line keeps the id in HESAPID.
    addLookupField(l, "HESAPKODU", TUCHESAP, "HESAPID", "KODAD", u"Muhasebe Kodu"_s);

    // One row held in memory while the document lives; nothing of it is ever written.
    tG = addDataSet(u"tG"_s);
    tG->CachedUpdates = true;
    // The literals fix the field types: 0.0 makes the balance a number with decimals, and the cast
    // gives the currency code room for five characters.
    tG->CommandText = u"SELECT 0 AS CBAKHESAPLA, 0.0 AS CARIBAKIYE, CAST('' AS VARCHAR(5)) AS "
                      "CARIDOVIZKODU"_s;
    FSDM->RunShowingErrors([this] {
        tG->Open();
        tG->Edit();
        // The switch that RefreshCounterpartyBalance asks first; at 0 it returns without a query.
        tG->FieldByName(u"CBAKHESAPLA"_s)
            .SetValue(setting(u"Satış faturalarında cari hesap bakiyesi gözüksün"_s, u"0"_s) ==
                              "1"_L1
                          ? 1
                          : 0);
        tG->Post();
    });
    // A balance that cannot be read is shown as an error and goes no further, so that it does not
    // make the post of the head fail.
    h->AfterPost = [this](TDDSet &) {
        FSDM->RunShowingErrors([this] { RefreshCounterpartyBalance(); });
    };

    qKDV = addDataSet(u"qKDV"_s);
    qKDV->eAllowedUpdateKinds = {};
    // The statement is built at each opening, with the FATID the head has at that moment. After a
    // change of invoice the set has to be closed and opened again to follow it.
    qKDV->BeforeOpen = [this](TDDSet &d) {
        d.CommandText = VatSummarySql(Db().dialect(), QString::number(CurrentFatId()));
    };
}

InvoiceDocument *InvoiceDocument::Current()
{
    // Takes the last of the live documents, or null when there is none. Unlike OnInvoice it does
    // not ask whether that document stands on a record.
    const QList<InvoiceDocument *> open = Alive<InvoiceDocument>();
    return open.isEmpty() ? nullptr : open.last();
}

InvoiceDocument *InvoiceDocument::OnInvoice()
{
    // The first live document with a usable head wins: open, and either on a row or with one being
    // typed. The test for FATID passes over a head whose query lacks that field.
    for (InvoiceDocument *d : Alive<InvoiceDocument>())
        if (TDDSet *h = d->Head();
            h->Active() && (h->RecNo() >= 0 || h->IsEditing()) && h->FindField(u"FATID"_s))
            return d;
    return nullptr;
}

QString InvoiceDocument::setting(const QString &key, const QString &def) const
{
    return Company().Setting(u"Fatura"_s, key, def).trimmed();
}

// ------------------------------------------------------------------------ new records

void InvoiceDocument::newHead(TDDSet &d)
{
    // While this is set, headChanged asks no password for YAZONAY and guardCancellation does
    // nothing, so the starting values written below raise no questions.
    Filling = true;
    // Clears the flag on each way out, an exception included. Left set, it would switch off the
    // password question for the rest of the document's life.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Filling};
    const QDate day = InvoiceRules::NewInvoiceDate(QDate::currentDate(), Company().periodStart,
                                                   Company().periodEnd);
    writeAtOnce(&d, [&] {
        d.FieldByName(u"TARIH"_s).SetValue(day);
        d.FieldByName(u"VADE"_s).SetValue(day);
        d.FieldByName(u"SAAT"_s).SetValue(QDateTime::currentDateTime());
        // The sign stands on the purchase side until a kind is chosen and setKind reads that
        // kind's sign from FATTUR.
        d.FieldByName(u"TUR"_s).SetValue(1);
        d.FieldByName(u"USER"_s).SetValue(Company().user);
        // The id is drawn when the record begins, not when it is saved, because payments may point
        // at it before the first save.
        d.FieldByName(u"FATID"_s).SetValue(Company().NextCounter(u"FATURA"_s));
        d.FieldByName(u"DEPOID"_s).SetValue(TFDM::MainWarehouseId);
        d.FieldByName(u"DOVIZKODU"_s).SetValue(u"YTL"_s);
        d.FieldByName(u"DOVIZKURU"_s).SetValue(1);
        d.FieldByName(u"SKODU"_s).SetValue(Company().branch);
        d.FieldByName(u"YAZONAY"_s).SetValue(false);
        d.FieldByName(u"FIPTAL"_s).SetValue(0);
    });
}

void InvoiceDocument::checkHead(TDDSet &d)
{
    // A code of blanks counts as empty, because the text is trimmed before the test.
    if (d.FieldByName(u"SKODU"_s).AsString().trimmed().isEmpty())
        throw DbError(u"Önce Şube Kodunu Seçiniz"_s);
    // A due date left empty becomes the invoice date; one that was entered is not touched.
    if (d.FieldByName(u"VADE"_s).IsNull())
        d.FieldByName(u"VADE"_s).SetValue(d.FieldByName(u"TARIH"_s).Value());
}

void InvoiceDocument::newLine(TDDSet &d)
{
    // With a quantity of 1 a line shows its amount as soon as a price is entered, since TOPLAM is
    // the net price times ADET.
    d.FieldByName(u"ADET"_s).SetValue(1);
}

void InvoiceDocument::checkLine(TDDSet &d)
{
    if (d.FieldByName(u"STOKID"_s).AsInteger() == 0) {
        // The signal has to go out before the throw, which ends the method.
        emit focusWanted(u"STOKID"_s);
        throw DbError(InvoiceRules::kChooseStock);
    }
    d.FieldByName(u"KODU"_s).Clear();
}

// ------------------------------------------------------------------------ reactions

void InvoiceDocument::headChanged(const QString &f, const QVariant &old)
{
    // CopyInvoice writes values that already agree with one another. Reacting to them one by one
    // would read the counterparty, the rate and the kind again over the copied ones.
    if (Copying)
        return;
    TDDSet &h = *Head();
    if (f == "CARIID"_L1) {
        copyCounterparty();
    } else if (f == "TURADI"_L1) {
        setKind(old);
    } else if (f == "DOVIZKODU"_L1) {
        setCurrencyRate();
    } else if (f == "TARIH"_L1) {
        const QDate day = h.FieldByName(u"TARIH"_s).AsDate();
        // A bound of the period that is not set does not limit the date. This is only a warning
        // and the date stays as entered; the check that can stop the save is made in PrepareSave.
        if (day.isValid() && ((Company().periodStart.isValid() && day < Company().periodStart) ||
                              (Company().periodEnd.isValid() && day > Company().periodEnd)))
            FSDM->ShowWarning(InvoiceRules::kOutsidePeriod);
    } else if (f == "ONAKIT"_L1 || f == "OKK"_L1 || f == "OTICKET"_L1) {
        // Totals still waiting are brought in first, because the open amount starts from GTOPLAM.
        // With a grand total of 1000 and paid sums of 300, 200 and 0, OACIK becomes 500.
        FlushTotals();
        h.FieldByName(u"OACIK"_s)
            .SetValue(HeadValue("GTOPLAM") -
                      (HeadValue("ONAKIT") + HeadValue("OKK") + HeadValue("OTICKET")));
    } else if (f == "FIPTAL"_L1) {
        guardCancellation();
    } else if (f == "YAZONAY"_L1) {
        // Taking the tick away asks for the password just as setting it does. The field already
        // holds the new value by now, so a refusal means writing the old one back and telling the
        // window with valuePutBack.
        if (!Filling && !FSDM->CheckSectionPassword(u"Fatura Yazdırma Onaylama"_s)) {
            h.FieldByName(u"YAZONAY"_s).SetValue(TDBCheckBox::isCheckedValue(old) ? 1 : 0);
            emit valuePutBack(f);
        }
    } else {
        FSDM->RunShowingErrors([this] { RecalcTotals(); });
    }
}

void InvoiceDocument::copyCounterparty()
{
    // Without a counterparty the name, address and currency in the head stay as they are.
    const qint64 id = qint64(HeadValue("CARIID"));
    if (id == 0)
        return;
    QSqlQuery q = WriteBatch(Db()).again(u"SELECT UNVANI,ADRES1,ADRES2,VD,VDNO,SEHIR,VADEGUN,DOVIZ,"
                                         "FKODU FROM OMK_CARI WHERE CARIID=?"_s,
                                         {id});
    if (!q.next()) {
        q.finish();
        return;
    }
    TDDSet &h = *Head();
    writeAtOnce(&h, [&] {
        // Values are taken by position, so these names must keep the order of the SELECT: 0 to 4
        // go into fields of the same name, SEHIR at 5 into ADRES3, then come VADEGUN at 6, DOVIZ
        // at 7 and FKODU at 8.
        const char *copied[] = {"UNVANI", "ADRES1", "ADRES2", "VD", "VDNO"};
        for (int i = 0; i < 5; ++i)
            h.FieldByName(QLatin1String(copied[i])).SetValue(q.value(i));
        h.FieldByName(u"ADRES3"_s).SetValue(q.value(5));
        QDate from = h.FieldByName(u"TARIH"_s).AsDate();
        if (!from.isValid())
            from = QDate::currentDate();
        // The due date is the invoice date plus VADEGUN days: 10 March and 30 days give 9 April.
        // An empty VADEGUN reads as 0 and leaves the due date on the invoice date.
        h.FieldByName(u"VADE"_s).SetValue(from.addDays(q.value(6).toInt()));
        h.FieldByName(u"DOVIZKODU"_s).SetValue(q.value(7));
    });
    CounterpartyPriceLevel = q.value(8).toInt();
    q.finish();
    // The rate depends on the currency code and the date, so it is fetched once the copied code
    // stands in the head.
    setCurrencyRate();
}

void InvoiceDocument::setCurrencyRate()
{
    TDDSet &h = *Head();
    const QString code = h.FieldByName(u"DOVIZKODU"_s).AsString().trimmed();
    // The home currency has the rate 1 under either of its codes and needs no lookup. For another
    // code the rate is that of the invoice date, from the column the setting names, KUR2 by
    // default.
    const double rate = code == "YTL"_L1 || code == "TL"_L1
                            ? 1.0
                            : FSDM->GetExchangeRate(code, setting(u"Döviz Kuru"_s, u"KUR2"_s),
                                                    h.FieldByName(u"TARIH"_s).AsDate());
    h.FieldByName(u"DOVIZKURU"_s).SetValue(rate);
}

void InvoiceDocument::setKind(const QVariant &old)
{
    // The kind's sign, bound and so kept prepared.
    static const QString kKindSign = u"SELECT KATSAYI FROM FATTUR WHERE TURADI=?"_s;
    TDDSet &h = *Head();
    // Emptied before anything can fail; narrowCounterparties fills it again for the new kind when
    // that setting is on.
    GroupFilter.clear();
    const QString kind = h.FieldByName(u"TURADI"_s).AsString();
    const bool ok = FSDM->RunShowingErrors([&] {
        // A kind that FATTUR does not know gives no sign, so that the save refuses it.
        const QVariant sign = Db().scalar(kKindSign, {kind});
        h.FieldByName(u"TUR"_s).SetValue(sign.isNull() ? QVariant() : QVariant(sign.toInt()));
        const QString number = h.FieldByName(u"FATNO"_s).AsString();
        // The test for a taken number depends on the sign, so a new kind can clash where the old
        // one did not. It needs a number, a counterparty and a known sign. The answer "no" throws
        // OperationAborted, which makes `ok` false and leads to the kind being put back below.
        if (!number.isEmpty() && HeadValue("CARIID") != 0 && !sign.isNull() &&
            InvoiceRules::InvoiceNumberTaken(Db(), CurrentFatId(), qint64(HeadValue("CARIID")),
                                             sign.toDouble(), number) &&
            !FSDM->AskYesNo(InvoiceRules::kNumberTaken))
            throw OperationAborted();
    });
    if (!ok) {
        FSDM->ShowError(u"Fatura türünün katsayısı okunamadı!"_s);
        // The kind and its sign go back as a pair: the credit check and the purchase tests read
        // TUR, while the counterparty filter and the waybill choice read TURADI.
        h.FieldByName(u"TURADI"_s).SetValue(old);
        const QVariant sign = Db().scalar(kKindSign, {old.toString()});
        h.FieldByName(u"TUR"_s).SetValue(sign);
        return;
    }
    narrowCounterparties();
    FSDM->RunShowingErrors([this] { RecalcTotals(); });
}

void InvoiceDocument::narrowCounterparties()
{
    // With the setting off the list keeps the filter it has, and GroupFilter stays empty as
    // setKind left it.
    if (setting(u"Cariler Fat.Turune Gore Gelsin"_s, u"1"_s) != "1"_L1)
        return;
    const QString kind = Head()->FieldByName(u"TURADI"_s).AsString();
    // An empty group means that the kind does not narrow the list, and the filter falls back to
    // the one of the constructor.
    GroupFilter = InvoiceRules::CounterpartyGroupOfKind(kind);
    const QString filter = GroupFilter.isEmpty()
                               ? u"TIP='CARI'"_s
                               : u"TIP='CARI' and CGRUBU="_s + TFSDM::SqlQuote(GroupFilter);
    // The next invoice of the same kind keeps the list read for the last one; the pickers
    // that add or change counterparties read it again themselves.
    if (tCari->Active() && tCari->eFilter == filter)
        return;
    tCari->eFilter = filter;
    tCari->Requery();
}

void InvoiceDocument::lineChanged(const QString &f)
{
    if (Copying)
        return;
    TDDSet &l = *Lines();
    // A failed lookup is shown and ends the reaction here, so the user can go on typing in the
    // line.
    FSDM->RunShowingErrors([&] {
        if (f == "BARKOD"_L1) {
            const QVariant id = InvoiceRules::StockOfBarcode(Db(), l.FieldByName(f).AsString());
            // A barcode that is not found leaves the stock already on the line alone.
            if (!id.isNull()) {
                l.FieldByName(u"STOKID"_s).SetValue(id);
                fillLineFromStock();
            }
        } else if (f == "KODU"_L1) {
            // Unlike a barcode, a code is written through whatever the lookup gives, a null for an
            // unknown code included, so the line does not keep the stock of an earlier code.
            l.FieldByName(u"STOKID"_s)
                .SetValue(InvoiceRules::StockOfCode(Db(), l.FieldByName(f).AsString()));
            fillLineFromStock();
        } else if (f == "STOKID"_L1) {
            fillLineFromStock();
        } else if (f == "FBIRIM"_L1 || f == "FADET"_L1) {
            const QString unit = l.FieldByName(u"FBIRIM"_s).AsString();
            const double quantity = l.FieldByName(u"FADET"_s).AsFloat();
            // Unit and quantity may be entered in either order; the conversion waits until both
            // are there. ADET then holds the quantity in the base unit: with 12 pieces to a box, 3
            // boxes make 36. Without a conversion ADET stays as it is.
            if (!unit.isEmpty() && quantity != 0)
                if (const auto base = InvoiceRules::QuantityInBaseUnit(
                        Db(), l.FieldByName(u"STOKID"_s).AsInteger(), unit, quantity))
                    l.FieldByName(u"ADET"_s).SetValue(*base);
        } else if (f == "ADET"_L1) {
            // The stock level is looked up only when the kind is not a purchase, warehouse and
            // stock are known and the setting asks for it. A shortage is only a warning, and the
            // quantity stays.
            if (HeadValue("TUR") != 1 && HeadValue("DEPOID") != 0 &&
                l.FieldByName(u"STOKID"_s).AsInteger() != 0 &&
                setting(u"Satıs Faturasında Bakiye Kontrol"_s, u"0"_s) == "1"_L1) {
                const QString warning = InvoiceRules::StockShortage(
                    Db(), qint64(HeadValue("DEPOID")), l.FieldByName(u"STOKID"_s).AsInteger(),
                    l.FieldByName(u"ADET"_s).AsFloat());
                if (!warning.isEmpty())
                    FSDM->ShowWarning(warning);
            }
        }
    });
}

InvoiceRules::LineContext InvoiceDocument::lineContext() const
{
    TDDSet &h = *Head();
    InvoiceRules::LineContext c;
    c.sign = HeadValue("TUR");
    c.turAdi = h.FieldByName(u"TURADI"_s).AsString();
    c.cariId = qint64(HeadValue("CARIID"));
    c.tarih = h.FieldByName(u"TARIH"_s).AsDate();
    c.dovizKuru = HeadValue("DOVIZKURU");
    c.expectedPurchasePrice = ExpectedPurchasePrice;
    c.descriptionFromEk1 =
        setting(u"Faturadaki satır açıklamasına stok kartındaki ek1 alanını yaz"_s, u"0"_s) ==
        "1"_L1;
    // A pointer to this document's own member, so the context must not be kept longer than the
    // document lives.
    c.kept = &m_fill;
    const QString rateColumn = setting(u"Döviz Kuru"_s, u"KUR2"_s);
    // The column name is captured by value, so the function stays usable after this method has
    // returned.
    c.rate = [rateColumn](const QString &code, const QDate &day) {
        return FSDM->GetExchangeRate(code, rateColumn, day);
    };
    return c;
}

void InvoiceDocument::fillLineFromStock()
{
    // Set by ImportWaybill when the user keeps the waybill's prices. Without this exit the STOKID
    // written there would bring in the card's price and VAT.
    if (KeepWaybillPrices)
        return;
    TDDSet &l = *Lines();
    const qint64 stokId = l.FieldByName(u"STOKID"_s).AsInteger();
    if (stokId == 0)
        return;
    const auto fill = InvoiceRules::FillLineFromStock(Db(), stokId, lineContext());
    if (!fill)
        return;
    // VAT, price and unit are overwritten each time a stock is chosen. Description, discount and
    // account are written only when the rule gives one, so what the line already holds there
    // stays.
    writeAtOnce(&l, [&] {
        if (fill->aciklama)
            l.FieldByName(u"ACIKLAMA"_s).SetValue(*fill->aciklama);
        l.FieldByName(u"KDV"_s).SetValue(fill->kdv);
        l.FieldByName(u"BFIYAT"_s).SetValue(fill->bFiyat);
        if (fill->satirInd)
            l.FieldByName(u"SATIRIND"_s).SetValue(*fill->satirInd);
        if (!fill->hesapId.isNull())
            l.FieldByName(u"HESAPID"_s).SetValue(fill->hesapId);
        l.FieldByName(u"FBIRIM"_s).SetValue(fill->birim);
    });
}

// ------------------------------------------------------------------------ the lines' lists

std::optional<InvoiceRules::LineFill> InvoiceDocument::fillOf(qint64 stokId)
{
    if (stokId == 0)
        return std::nullopt;
    // The same rule that fills a line, under the same context, but nothing is written: UnitChoices
    // and PriceChoices take only its lists. An unknown stock therefore gives them an empty list,
    // not an error.
    return InvoiceRules::FillLineFromStock(Db(), stokId, lineContext());
}

QStringList InvoiceDocument::UnitChoices(qint64 stokId)
{
    const auto fill = fillOf(stokId);
    return fill ? fill->units : QStringList();
}

QStringList InvoiceDocument::PriceChoices(qint64 stokId)
{
    QStringList texts;
    if (const auto fill = fillOf(stokId))
        for (double price : fill->pricePicks)
            texts << WorkstationLocale::floatText(price);
    return texts;
}

QStringList InvoiceDocument::AccountChoices()
{
    QStringList texts;
    // Opened at first use and left open for later calls. The loop reads by row and column index,
    // so it needs no MoveTo on a set that the lines' lookup field uses too.
    if (!TUCHESAP->Active())
        TUCHESAP->Open();
    const int kodad = TUCHESAP->FieldIndex(u"KODAD"_s);
    for (int r = 0; r < TUCHESAP->RecordCount(); ++r)
        texts << TUCHESAP->ValueAt(r, kodad).toString();
    return texts;
}

QStringList InvoiceDocument::CostCentreChoices()
{
    QStringList names;
    QSqlQuery q = FSDM->DB.exec(u"SELECT ACIKLAMA FROM MASMER ORDER BY KODU"_s);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QVariant InvoiceDocument::StockOfTyped(const QString &typed)
{
    // The code goes before the barcode: a text that is the code of one stock and the barcode of
    // another gives the first. When neither fits the result is null, whereas the two methods below
    // throw.
    QVariant id = InvoiceRules::StockOfCode(FSDM->DB, typed);
    if (id.isNull())
        id = InvoiceRules::StockOfBarcode(FSDM->DB, typed);
    return id;
}

QVariant InvoiceDocument::CostCentreOfTyped(const QString &typed)
{
    // The name is tried first because CostCentreChoices offers names; the code is the second try,
    // for someone who types it from memory.
    QVariant id =
        FSDM->DB.scalar(u"SELECT MASMERID FROM MASMER WHERE ACIKLAMA="_s + TFSDM::SqlQuote(typed));
    if (id.isNull())
        id = FSDM->DB.scalar(u"SELECT MASMERID FROM MASMER WHERE KODU="_s + TFSDM::SqlQuote(typed));
    if (id.isNull())
        throw DbError(u"Bu isimde bir masraf merkezi yok: "_s + typed);
    return id;
}

QVariant InvoiceDocument::AccountOfTyped(const QString &typed)
{
    const QString kodad = FSDM->Dialect().concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s});
    // A text picked from AccountChoices matches as a whole; a bare code is the second try. Both
    // ask for UCHESAP=1, so an account that the list does not offer cannot be typed in either.
    QVariant id = FSDM->DB.scalar(u"SELECT HESAPID FROM HESAP WHERE UCHESAP=1 AND "_s + kodad +
                                  u"="_s + TFSDM::SqlQuote(typed));
    if (id.isNull())
        id = FSDM->DB.scalar(u"SELECT HESAPID FROM HESAP WHERE UCHESAP=1 AND KODU="_s +
                             TFSDM::SqlQuote(typed));
    if (id.isNull())
        throw DbError(u"Bu kodda bir uç hesap yok: "_s + typed);
    return id;
}

// ------------------------------------------------------------------------ operations

void InvoiceDocument::SplitVatOfLine()
{
    TDDSet &l = *Lines();
    // Needs a current line, on a row or being typed; otherwise there is nothing to split.
    if (!l.Active() || (l.RecNo() < 0 && !l.IsEditing()))
        return;
    if (!l.IsEditing())
        l.Edit();
    if (l.FieldByName(u"ADET"_s).AsFloat() == 0)
        l.FieldByName(u"ADET"_s).SetValue(1);
    // The price must still hold its VAT: 120 at a rate of 20 becomes 100, and another call would
    // go on from that 100.
    l.FieldByName(u"BFIYAT"_s)
        .SetValue(InvoiceRules::PriceWithoutVat(l.FieldByName(u"BFIYAT"_s).AsFloat(),
                                                l.FieldByName(u"KDV"_s).AsFloat()));
    l.Post();
}

void InvoiceDocument::DrawNumber()
{
    EditHead();
    // The invoice number has a counter of its own, FATNO; the FATID given in newHead comes from
    // the counter FATURA.
    Head()->FieldByName(u"FATNO"_s).SetValue(QString::number(Company().NextCounter(u"FATNO"_s)));
}

void InvoiceDocument::TakeCounterpartyOfCard(const QString &card)
{
    if (card.isEmpty() || !Head()->Active())
        return;
    // An unknown card leaves the head as it is, not even put into edit. For a known one it is
    // enough to set CARIID: headChanged then copies name, address, due date and currency.
    const QVariant id =
        Db().scalar(u"SELECT CARIID FROM OMK_CARI WHERE KARTNO="_s + TFSDM::SqlQuote(card));
    if (id.isNull())
        return;
    EditHead();
    Head()->FieldByName(u"CARIID"_s).SetValue(id);
}

void InvoiceDocument::RefreshCounterpartyBalance()
{
    if (!tG->Active() || !tG->FieldByName(u"CBAKHESAPLA"_s).AsBoolean())
        return;
    if (!tG->IsEditing())
        tG->Edit();
    // Both fields are emptied first, so that a counterparty that is not found does not leave the
    // figures of the one before on show.
    tG->FieldByName(u"CARIBAKIYE"_s).SetValue(0.0);
    tG->FieldByName(u"CARIDOVIZKODU"_s).SetValue(QString());
    const qint64 cariId = qint64(HeadValue("CARIID"));
    QSqlQuery q = Db().exec(u"SELECT DOVIZ FROM OMK_CARI WHERE CARIID=?"_s, {cariId});
    if (q.next()) {
        tG->FieldByName(u"CARIDOVIZKODU"_s).SetValue(q.value(0).toString());
        const QString kind = Head()->FieldByName(u"TURADI"_s).AsString();
        // The balance is summed only for a sale, in either spelling; for another kind it stays 0
        // and just the currency is shown. It is DBORC less DALACAK: 500 against 300 gives 200.
        if (kind == u"SATIŞ"_s || kind == "SATIS"_L1)
            tG->FieldByName(u"CARIBAKIYE"_s)
                .SetValue(FSDM->SumDifference(u"CARIISL"_s, u"DBORC"_s, u"DALACAK"_s,
                                              u"WHERE CARIID="_s + QString::number(cariId)));
    }
    q.finish();
    tG->Post();
}

void InvoiceDocument::computeTotals()
{
    InvoiceTotalsSettings s;
    s.roundingSwitch = setting(u"Kusurati Yuvarlama"_s, u"0"_s);
    s.dueDateFromLines = setting(u"Ort vadeyi Satırlardan Hesapla"_s, u"0"_s) == "1"_L1;
    TDDSet &h = *Head();
    // Lines that are not open are not opened here; they count as an empty list.
    const InvoiceTotals t = ::RecalcInvoiceTotals(
        ReadInvoiceHead(h),
        Lines()->Active() ? ReadInvoiceLines(*Lines()) : QVector<InvoiceLineValues>(), s);
    // The result goes into the head as one write, not field by field.
    writeAtOnce(&h, [&] { WriteInvoiceTotals(h, t); });
}

// ------------------------------------------------------------------------ payments

void InvoiceDocument::ReopenPayments()
{
    // Closed first, because the new parameters take effect when the set is opened.
    tOdeme->Close();
    // The head's values, a new head being typed too (a linked parameter would read only a
    // stored one).
    tOdeme->SetParam(u"FATID"_s, CurrentFatId());
    tOdeme->SetParam(u"CARIID"_s, qint64(HeadValue("CARIID")));
    // Without an invoice id there are no payments to show, and the set stays closed.
    if (CurrentFatId() != 0)
        tOdeme->Open();
}

void InvoiceDocument::UpdateInvoicePayments(std::optional<double> paidRead)
{
    // The head must hold current totals before the payments are set against it.
    FlushTotals();
    InvoicePayments::Update(Db(), *Head(), paidRead);
}

// ------------------------------------------------------------------------ save

bool InvoiceDocument::PrepareSave()
{
    // The order matters: the refusals come first, then the cancellation, the totals, the credit
    // limit and the standard discount, and the paid sum last, when GTOPLAM no longer changes. The
    // result false ends the save without a text for the caller; a DbError carries its reason
    // along.
    TDDSet &h = *Head();
    if (!HasHeadRecord())
        return false;
    InvoiceRules::HeadFacts facts;
    facts.durum = int(HeadValue("DURUM"));
    // Only an existing invoice has a stored date. It goes into the check beside the date now in
    // the head, so that a moved date can be judged by both.
    if (h.State() == DataSetState::Edit)
        facts.storedDate = h.FieldByName(u"TARIH"_s).OldValue().toDate();
    facts.tarih = h.FieldByName(u"TARIH"_s).AsDate();
    facts.cariId = qint64(HeadValue("CARIID"));
    facts.turAdi = h.FieldByName(u"TURADI"_s).AsString();
    facts.tur = h.FieldByName(u"TUR"_s).Value();
    const InvoiceRules::Refusal r = InvoiceRules::CheckBeforeSave(
        facts, Locks::LockDate(Company()), Company().periodStart, Company().periodEnd);
    if (r.refused) {
        if (!r.focusField.isEmpty())
            emit focusWanted(r.focusField);
        if (!r.message.isEmpty())
            FSDM->ShowError(r.message);
        return false;
    }
    const QString number = h.FieldByName(u"FATNO"_s).AsString();
    // An empty number is not asked about. With "yes" the user accepts the number a second time and
    // the save goes on.
    if (!number.isEmpty() &&
        InvoiceRules::InvoiceNumberTaken(Db(), CurrentFatId(), facts.cariId, facts.tur.toDouble(),
                                         number) &&
        !FSDM->AskYesNo(InvoiceRules::kNumberTaken))
        return false;
    // FIPTAL counts only after this call: a declined new cancellation is taken off the head and
    // the save still goes on.
    if (!ApplyInvoiceCancellation())
        return false;
    // The credit check below reads GTOPLAM, so the totals must be current.
    RecalcTotals();
    // The cash-sales account is paid on the spot and has no credit to exceed.
    const bool creditCheck =
        facts.tur.toInt() == -1 && facts.cariId != -1 &&
        Company().Setting(u"Cari"_s, u"Kredi Limiti Kontrol"_s, u"1"_s).trimmed() == "1"_L1;
    // The counterparty's and the payments' figures at once: nothing below changes them.
    const InvoiceRules::SaveReads reads =
        InvoiceRules::ReadForSave(Db(), facts.cariId, CurrentFatId(), creditCheck);
    // With both settings at their default of 1 the limit is checked but an excess is only a
    // warning. It stops the save when the second setting is something else.
    if (creditCheck) {
        const InvoiceRules::Credit c = InvoiceRules::CreditOf(reads, HeadValue("GTOPLAM"));
        if (c.exceeded) {
            if (Company()
                    .Setting(u"Cari"_s, u"Kredi Limiti Yetersizse Sadece Uyar"_s, u"1"_s)
                    .trimmed() == "1"_L1)
                FSDM->ShowWarning(InvoiceRules::kCreditWarning);
            else
                throw DbError(InvoiceRules::kCreditRefusal);
        }
    }
    // The counterparty's percentage becomes the amount in IND1, in place of what stood there: 2000
    // at 5 percent gives 100. The discount changes the grand total, hence the second
    // recalculation.
    h.FieldByName(u"IND1"_s).SetValue(HeadValue("TOPLAM") * reads.standardDiscount / 100);
    RecalcTotals();
    // The paid sum goes with the head's save (payments may already point at a new FATID).
    InvoicePayments::Update(
        Db(), h, InvoicePayments::PaidOf(reads.paidBorc, reads.paidAlacak, HeadValue("TUR")));
    // A save that changes no line (the paid sum stored after a payment) leaves the waybill
    // links as they are; only a purchase updates the cards' last purchase.
    m_waybillLinksDue = m_waybillLinksFailed || !Lines()->Active() || Lines()->UpdatesPending();
    // This and the flag above are noted before the batch runs: once the lines are stored,
    // UpdatesPending no longer tells whether they had changed.
    m_purchaseSaved = HeadValue("TUR") == 1;
    return true;
}

void InvoiceDocument::AfterSave(qint64 fatId)
{
    // The invoice is stored by now, so the steps from here on show their errors instead of failing
    // the save, and a failed one does not keep the next from running. Merging equal lines comes
    // last, after the other steps have worked with the lines as they were saved.
    if (m_purchaseSaved)
        FSDM->RunShowingErrors([this, fatId] {
            InvoiceRules::UpdateStockLastPurchase(Db(), fatId,
                                                  [](const QString &e) { FSDM->ShowError(e); });
        });
    // An empty list of payments is kept for the next new invoice (it has none either).
    if (!tOdeme->Active() || !tOdeme->IsEmpty())
        tOdeme->Close();
    if (setting(u"Alis Faturasini Plana Ekle"_s, u"0"_s) == "1"_L1)
        FSDM->RunShowingErrors(
            [this, fatId] { InvoiceRules::AddInvoiceToPlan(Db(), fatId, Company().branch); });
    try {
        if (m_waybillLinksDue)
            InvoiceRules::LinkWaybills(Db(), fatId);
        // Reached without linking as well, which loses nothing: an earlier failure would have made
        // the links due.
        m_waybillLinksFailed = false;
    } catch (const DbError &e) {
        m_waybillLinksFailed = true; // the next save links again, lines changed or not
        FSDM->ShowError(InvoiceRules::kWaybillLinkFail + e.message());
    }
    if (setting(u"Faturada Ayni Stoklari Birlestir"_s, u"0"_s) == "1"_L1)
        FSDM->RunShowingErrors(
            [this, fatId] { InvoiceRules::MergeEqualInvoiceLines(Db(), fatId); });
}

bool InvoiceDocument::Save(QString *refusal)
{
    // A line still being typed is posted first, so that it is checked and its amount counts in the
    // totals.
    if (Lines()->Active() && Lines()->IsEditing())
        Lines()->Post();
    if (!PrepareSave())
        return false;
    // Taken before the batch, so that the follow-up work is tied to the invoice that was saved.
    const qint64 fatId = CurrentFatId();
    const QString text = SaveBatch();
    // Holds the text of the batch, empty when it succeeded. When PrepareSave has stopped the save,
    // `refusal` is left as the caller passed it.
    if (refusal)
        *refusal = text;
    if (!text.isEmpty())
        return false;
    AfterSave(fatId);
    return true;
}

// ------------------------------------------------------------------------ waybills

QString InvoiceDocument::WaybillPickCondition() const
{
    // Throws for a kind other than a purchase or a sale, so a caller has to be ready for a DbError
    // instead of a condition.
    const QString kind = Head()->FieldByName(u"TURADI"_s).AsString();
    if (kind != u"ALIŞ"_s && kind != u"SATIŞ"_s)
        throw DbError(u"İrsaliye Seçiminde Fatura Türü ALIŞ veya SATIŞ olmalıdır..."_s);
    const qint64 cariId = qint64(HeadValue("CARIID"));
    // The 1=1 keeps the condition valid when no counterparty is chosen, as the parts after it
    // begin with AND. A purchase for counterparty 12 gives CARIID=12, the test for a waybill
    // without an invoice, and TUR='ALIS', spelt there without the Turkish letter.
    QString condition = cariId != 0 ? u"CARIID="_s + QString::number(cariId) : u" 1=1"_s;
    condition += u" AND ((FATCOUNTER IS NULL) OR (FATCOUNTER=0))"_s;
    return condition + (kind == u"ALIŞ"_s ? u" AND TUR='ALIS'"_s : u" AND TUR='SATIS'"_s);
}

int InvoiceDocument::ImportWaybill(qint64 irsCounter)
{
    struct Row
    {
        QVariant stokId, aciklama, birim, adet, bFiyat, satirInd, satirInd2, hesapId, kdv;
    };
    QVector<Row> rows;
    // The rows are copied out and the query finished before the user is asked and before the
    // appended lines start lookups of their own.
    QSqlQuery q = Db().exec(u"SELECT STOKID,ACIKLAMA,IRSBIRIM,ADET,BFIYAT,SATIRIND,SATIRIND2,"
                            "HESAPID,KDV FROM IRSDETAY WHERE IRSCOUNTER=? ORDER BY FATSTRID"_s,
                            {irsCounter});
    while (q.next())
        rows << Row{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
                    q.value(5), q.value(6), q.value(7), q.value(8)};
    q.finish();
    // A waybill without rows ends here, before the user is asked anything.
    if (rows.isEmpty())
        return 0;
    const bool keep = FSDM->AskYesNo(
        u"Seçmiş olduğunuz irsaliyedeki FIYAT ve KDV bilgilerinin faturaya\r yansıması için "
        "<EVET> Stok kartlarindaki bilgilerin faturaya aktarilmasi için <HAYIR> seçiniz.."_s);
    KeepWaybillPrices = keep;
    // Clears the flag at the end and also when a line cannot be posted. Left set, it would keep
    // later chosen stocks from filling their lines.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{KeepWaybillPrices};
    TDDSet &l = *Lines();
    if (!l.Active())
        l.Open();
    for (const Row &r : rows) {
        l.Append();
        l.FieldByName(u"IRSCOUNTERILK"_s).SetValue(irsCounter);
        l.FieldByName(u"STOKID"_s).SetValue(r.stokId); // the card's fill-in, unless kept
        // Written after STOKID on purpose: the fill-in from the card sets description and unit
        // too, and the waybill's own values have to land over them.
        l.FieldByName(u"ACIKLAMA"_s).SetValue(r.aciklama);
        l.FieldByName(u"FBIRIM"_s).SetValue(r.birim);
        l.FieldByName(u"FADET"_s).SetValue(r.adet);
        // Written after FADET, because a change of that field can set ADET through the unit
        // conversion; the waybill's quantity is to be the last word.
        l.FieldByName(u"ADET"_s).SetValue(r.adet);
        if (keep) {
            l.FieldByName(u"BFIYAT"_s).SetValue(r.bFiyat);
            l.FieldByName(u"SATIRIND"_s).SetValue(r.satirInd);
            l.FieldByName(u"SATIRIND2"_s).SetValue(r.satirInd2);
            l.FieldByName(u"HESAPID"_s).SetValue(r.hesapId);
            l.FieldByName(u"KDV"_s).SetValue(r.kdv);
        }
        l.Post();
    }
    return int(rows.size());
}

bool InvoiceDocument::RemoveWaybillOfLine()
{
    TDDSet &l = *Lines();
    if (!l.Active() || l.IsEmpty())
        return false;
    const qint64 irs = l.FieldByName(u"IRSCOUNTERILK"_s).AsInteger();
    // False tells the caller that the line did not come from a waybill. From here on the result is
    // true even when the user answers "no", so it does not say whether lines were deleted.
    if (irs < 1)
        return false;
    if (!FSDM->AskYesNo(u"Bu satir irsaliye ile oluşmuş.\r Bunu silmeniz durumunda bağlantılı olan "
                        "tüm irsaliye satirlari silinecektir.\r Emin misiniz?"_s))
        return true;
    // An unfinished edit is dropped before the loop moves to other rows.
    if (l.IsEditing())
        l.Cancel();
    const int field = l.FieldIndex(u"IRSCOUNTERILK"_s);
    // Rows not fetched yet may belong to the same waybill, so all are read before the search.
    l.FetchAll();
    // Runs from the last row to the first, because a deletion moves up the rows after it. If rows
    // 1 and 2 both match, going forward would delete 1, find the old row 2 in its place and step
    // past it.
    for (int r = l.FetchedCount() - 1; r >= 0; --r)
        if (l.ValueAt(r, field).toLongLong() == irs) {
            l.MoveTo(r);
            l.Delete();
        }
    RecalcTotals();
    return true;
}

// ------------------------------------------------------------------------ cancellation

void InvoiceDocument::guardCancellation()
{
    TDDSet &h = *Head();
    // Leaves out the tick that ApplyInvoiceCancellation takes off itself, the starting values of
    // newHead, and a new invoice, which has no stored cancellation to protect.
    if (m_resettingCancellation || Filling || h.State() == DataSetState::Insert)
        return;
    TField &f = h.FieldByName(u"FIPTAL"_s);
    if (f.AsInteger() != 1) {
        // A stored cancellation is never taken back; one only ticked may be.
        if (f.OldValue().toInt() == 1) {
            writeAtOnce(&h, [&] { f.SetValue(1); });
            emit valuePutBack(u"FIPTAL"_s);
            FSDM->ShowError(u"Fatura iptal edilmiştir, Fatura bilgileri değiştirilemez!"_s);
        }
        return;
    }
    // At this point a missing explanation brings only a reminder and the tick stays; the save is
    // what refuses it, in ApplyInvoiceCancellation.
    if (h.FieldByName(u"FIPTALACIKLAMA"_s).AsString().trimmed().isEmpty()) {
        emit focusWanted(u"FIPTALACIKLAMA"_s);
        FSDM->ShowInfo(u"Fatura İptal Açıklaması Giriniz"_s);
    }
}

bool InvoiceDocument::ApplyInvoiceCancellation()
{
    TDDSet &h = *Head();
    TField &f = h.FieldByName(u"FIPTAL"_s);
    // The result true lets the save go on, false stops it without a further message, and a DbError
    // stops it with one.
    if (f.AsInteger() != 1)
        return true;
    // The questions below come at each save of a cancelled invoice, not only at the first. This
    // tells the two cases apart; a new head is left out because it has no stored value.
    const bool stored = h.State() != DataSetState::Insert && f.OldValue().toInt() == 1;
    const auto reset = [&] {
        // Setting FIPTAL leads through headChanged to guardCancellation, which this flag keeps
        // quiet.
        m_resettingCancellation = true;
        f.SetValue(0);
        m_resettingCancellation = false;
    };
    // Declined: a new cancellation is dropped and the invoice saved without it; a stored one
    // stays, and the save stops.
    const auto decline = [&] {
        if (stored)
            return false;
        reset();
        return true;
    };
    if (Company()
                .Setting(u"Iptal"_s, u"Fatura İptali Yapılırken Şifre Sorulsun"_s, u"0"_s)
                .trimmed() == "1"_L1 &&
        !FSDM->CheckSectionPassword(u"Fatura İptali"_s))
        return decline();
    if (!FSDM->AskYesNo(h.FieldByName(u"FATNO"_s).AsString() +
                        u" numaralı fatura iptal edilecek!\n Emin misiniz?"_s))
        return decline();
    // An invoice already in the accounts cannot be cancelled. The tick is taken off before the
    // throw, so that the next save is not stopped by it again; for the missing explanation below
    // it stays, since the user can still write one.
    if (HeadValue("DURUM") > 0) {
        reset();
        throw DbError(u"Muhasebeleşen fatura iptal edilemez!"_s);
    }
    if (h.FieldByName(u"FIPTALACIKLAMA"_s).AsString().trimmed().isEmpty()) {
        emit focusWanted(u"FIPTALACIKLAMA"_s);
        throw DbError(u"Fatura iptal açıklaması giriniz"_s);
    }
    // The stamps of the cancellation itself, not of a later save.
    if (!stored || h.FieldByName(u"FIPTALTARIH"_s).IsNull()) {
        h.FieldByName(u"FIPTALTARIH"_s).SetValue(QDateTime::currentDateTime());
        h.FieldByName(u"FIPTALKULLANICI"_s).SetValue(Company().user);
    }
    return true;
}

// ------------------------------------------------------------------------ copy

int InvoiceDocument::CopyInvoice()
{
    TDDSet &h = *Head();
    // Copies only from a record at rest: the lines are read from the database by its FATID. The
    // result 0 stands both for this refusal and for an invoice without lines.
    if (!h.Active() || h.RecNo() < 0 || h.IsEditing())
        return 0;
    const qint64 source = CurrentFatId();
    QSqlQuery q = Db().exec(u"SELECT * FROM FATISL WHERE FATID=? ORDER BY FATISLID"_s, {source});
    QVector<QVariantMap> lines;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        // Nulls are left out, so that such a field keeps what newLine gives it, as ADET its 1. The
        // names are put in upper case because the comparisons further down are written that way.
        for (int i = 0; i < rec.count(); ++i)
            if (!q.value(i).isNull())
                row.insert(rec.fieldName(i).toUpper(), q.value(i));
        lines << row;
    }
    q.finish();
    // Stays set while head and lines are filled, so that headChanged and lineChanged do not
    // replace copied values with those of the cards.
    Copying = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Copying};
    StdFormRules::CopyCurrentInto(h, true, true);
    // What must not travel: the copy is a new, unposted, uncancelled and unpaid invoice.
    for (const char *name :
         {"DURUM", "MUHFC", "MUHASEBE", "MUHENTSAYAC", "MUHASEBER", "MUHENTSAYACR",
          "FIPTALACIKLAMA", "FIPTALTARIH", "FIPTALKULLANICI", "KAPAMATARIH"})
        if (TField *f = h.FindField(QLatin1String(name)))
            f->Clear();
    for (const char *name : {"FIPTAL", "ONAKIT", "OKK", "OTICKET", "VPARA"})
        if (TField *f = h.FindField(QLatin1String(name)))
            f->SetValue(0);
    for (const char *name : {"YAZONAY", "ODENDI"})
        if (TField *f = h.FindField(QLatin1String(name)))
            f->SetValue(false);
    TDDSet &l = *Lines();
    // Closed and opened again, so that the set lets go of the source's lines before the copies are
    // appended.
    l.Close();
    l.Open();
    for (const QVariantMap &row : lines) {
        l.Append();
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const QString &name = it.key();
            // Passed over are lookup and calculated fields such as SADI and NFIYAT, the row's own
            // keys, FATID, which must be that of the copy, and the waybill links, which belong to
            // the source invoice.
            TField *f = l.FindField(name);
            if (!f || f->Kind != FieldKind::Data || f->IsAutoInc() || name == "FATID"_L1 ||
                name == "ID"_L1 || name.contains("OTOID"_L1) || name == "IRSCOUNTER"_L1 ||
                name == "IRSCOUNTERILK"_L1)
                continue;
            f->SetValue(it.value());
        }
        l.Post();
    }
    // Cleared by hand before the totals are recalculated, since `done` would do it only at the
    // return.
    Copying = false;
    if (!lines.isEmpty())
        RecalcTotals();
    return int(lines.size());
}

// ------------------------------------------------------------------------ labels

int InvoiceDocument::PrintLabels()
{
    if (HeadValue("TUR") != 1)
        throw DbError(u"Sadece Alış Faturaları İçin Etiket Basılabilir."_s);
    TDDSet rows(nullptr, u"tEtiket"_s);
    rows.CommandText = u"SELECT * FROM SBARKOD WHERE FATID=0"_s + QString::number(CurrentFatId()) +
                       u" ORDER BY FATISLID"_s;
    rows.eAllowedUpdateKinds = {};
    rows.Open();
    const QString printer =
        Company().Setting(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"BARKOD"_s);
    // Labels go to the label printer whatever the list output kind; the kind is the user's
    // again afterwards.
    struct Restore
    {
        int kind;
        ~Restore() { FSDM->ListOutputKind = kind; }
    } restore{FSDM->ListOutputKind};
    FSDM->ListOutputKind = 9;
    // Starts at a value below the label types, so that the first row asks for its label roll;
    // after that the question comes only when the type changes.
    int lastType = -1, printed = 0;
    rows.FetchAll();
    for (int r = 0; r < rows.FetchedCount(); ++r) {
        rows.MoveTo(r);
        const int type = rows.FieldByName(u"ETIKETTIPI"_s).AsInteger();
        // A "no" skips the row and leaves lastType as it was, so a following row of the same
        // refused type asks again.
        if (type != lastType &&
            !FSDM->AskYesNo(u"Lütfen "_s + rows.FieldByName(u"ADI"_s).AsString() + u" İçin "_s +
                            QString::number(type) + u" Nolu Etiket Tipini Takınız"_s))
            continue;
        lastType = type;
        const QString templateName = u"BEtiket%1.RPF"_s.arg(type);
        // Prints one label for each whole piece: a quantity of 2.9 gives 2 labels and one below 1
        // gives none. `printed` runs on across the rows and becomes the result.
        for (int c = 0; c < int(rows.FieldByName(u"ADET"_s).AsFloat()); ++c, ++printed)
            if (LabelPrinter)
                LabelPrinter(templateName, &rows, printer);
            else
                FSDM->PrintTextReport(templateName, &rows, &rows, printer);
    }
    return printed;
}
