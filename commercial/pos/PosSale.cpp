/*
 * Runs one till receipt at a time on top of InvoiceDocument. A product or a customer card has
 * EnsurePosInvoice open the data sets and start a head when one is needed; products then become
 * its lines. TakePayment, SaveWithoutPayment and PrintReceipt save first, and the first two close
 * the receipt when they succeed. EnsurePosInvoice and TakeCard put the head back into edit after
 * posting it, since a head in edit is what marks a receipt in progress. An unknown card or a
 * missing customer throws DbError, while a refused save shows its reason and is returned to the
 * caller.
 */
#include "PosSale.h"

#include <QHash>
#include <QSqlQuery>

#include "MainModes.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "invoice/InvoicePayments.h"
#include "invoice/InvoiceRules.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

const QString PosSale::kAskNewCard = u"Girilen Barkod Tanımsız Yeni Bir Kart Açmak İster misiniz"_s;
const QString PosSale::kUnknownStock = u"Girilen Stok Tanımsız"_s;
const QString PosSale::kUnknownCard = u"Bu Kart No Tanımsız"_s;
const QString PosSale::kChooseCustomer = u"Önce Müşteri Hesabı Seçilmelidir !"_s;
const QString PosSale::kAskDelete = u"Fiş Silinecektir ; Emin misiniz ?"_s;
const QString PosSale::kAskPrinted = u"Bu Fiş Yazdırılmış Vazgeçmek İster misiniz  ?"_s;
const QString PosSale::kTreat = u"*** IKRAM ***"_s;
const QString PosSale::kReceiptTemplate = u"BYPOS.Rpf"_s;

PosSale::PosSale(QObject *owner, const CompanyContext &company) : InvoiceDocument(owner, company)
{
    // Both steps are replaceable functions. A false result from PaymentEntry ends the payment loop
    // in TakePayment as cancelled.
    PaymentEntry = [] { return FDM->ShowCariIslemSource(-1, QString()); };
    ReceiptPrinter = [](const QString &name, TDDSet *head, TDDSet *lines) {
        FSDM->PrintTextReport(name, head, lines);
    };
}

int PosSale::PriceLevel()
{
    // The level becomes part of a column name, so it is held to 1 to 5: a level of 0 reads SFIYAT1
    // and 7 reads SFIYAT5.
    return std::clamp(CounterpartyPriceLevel, 1, 5);
}

QVector<PosSale::Group> PosSale::StockGroups() const
{
    QVector<Group> groups;
    QSqlQuery q = Db().exec(u"SELECT KODU,ADI FROM STOKGRUP ORDER BY ADI"_s);
    while (q.next())
        groups << Group{q.value(0).toString(), q.value(1).toString()};
    return groups;
}

QVector<PosSale::Tile> PosSale::ProductTiles(const QString &groupCode, bool withBalance) const
{
    const QString price = u"SFIYAT"_s + QString::number(PriceLevel());
    QVector<Tile> tiles;
    QSqlQuery q = Db().exec(u"SELECT STOKID,ADI,"_s + price +
                                u",SDOVIZ FROM STOK WHERE GRUP=? ORDER BY ADI"_s,
                            {groupCode});
    while (q.next()) {
        Tile t;
        t.stokId = q.value(0).toLongLong();
        t.name = q.value(1).toString();
        const QString currency = q.value(3).toString().trimmed();
        t.priceText = currency.isEmpty()
                          ? WorkstationLocale::floatText(q.value(2).toDouble()) + u" YTL"_s
                          : WorkstationLocale::numberText(q.value(2).toDouble(), u"#,##0.00"_s) +
                                QLatin1Char(' ') + currency;
        tiles << t;
    }
    q.finish();
    if (!withBalance || tiles.isEmpty())
        return tiles;
    // The balances of the whole page in one sum, not one query a tile.
    QHash<qint64, double> balances;
    QSqlQuery b = Db().exec(
        u"SELECT L.STOKID,SUM(L.GCADET) FROM STOKISL L INNER JOIN STOK S ON S.STOKID=L.STOKID "
        "WHERE L.DEPOID=? AND S.GRUP=? GROUP BY L.STOKID"_s,
        {PosWarehouseId, groupCode});
    while (b.next())
        balances.insert(b.value(0).toLongLong(), b.value(1).toDouble());
    // A product with no movements in this warehouse is not in the hash and gets 0.
    for (Tile &t : tiles)
        t.balance = balances.value(t.stokId);
    return tiles;
}

// A comma counts as the decimal sign, so "2,5" gives 2.5. Text that is no number, the empty string
// included, gives 1, but a typed 0 stays 0.
double PosSale::QuantityOf(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 1.0;
}

bool PosSale::IsPaymentCode(const QString &typed) const
{
    // With no code set up, an empty entry would equal it and count as the payment code, hence the
    // first test.
    return !DirectSalesPaymentCode.isEmpty() && typed == DirectSalesPaymentCode;
}

void PosSale::newHead(TDDSet &head)
{
    InvoiceDocument::newHead(head);
    writeAtOnce(&head, [&] { head.FieldByName(u"SKODU"_s).SetValue(PosBranchCode); });
}

void PosSale::EnsurePosInvoice()
{
    TillBranchCode = PosBranchCode;
    TDDSet &h = *Head();
    if (!h.Active()) {
        h.eFilter = u"1=0"_s;
        h.Open();
    }
    if (!Lines()->Active())
        Lines()->Open();
    OpenLists();
    // A head in edit is the receipt in progress; returning here keeps it and takes no further
    // FATNO from the counter.
    if (h.IsEditing())
        return;
    h.Append();
    h.FieldByName(u"TURADI"_s).SetValue(u"PERAKENDE"_s);
    // checkCustomer refuses only 0, so a receipt left on -1 can be saved and paid without choosing
    // a customer.
    h.FieldByName(u"CARIID"_s).SetValue(-1);
    h.FieldByName(u"FATNO"_s).SetValue(QString::number(Company().NextCounter(u"FATNO"_s)));
    // Posted so that the head stands as a record, then put back into edit so that the next call
    // returns at the test above.
    h.Post();
    h.Edit();
}

void PosSale::AddProduct(qint64 stokId, const QString &quantity)
{
    EnsurePosInvoice();
    TDDSet &l = *Lines();
    l.Append();
    l.FieldByName(u"STOKID"_s).SetValue(stokId);
    l.FieldByName(u"SATISTID"_s).SetValue(SalespersonId);
    l.FieldByName(u"ADET"_s).SetValue(QuantityOf(quantity));
    l.Post();
}

// Returns true only when a line was added. A typed barcode wins over a picked product. An unknown
// barcode can lead to a new card, but the result is still false and the sale of it is left to a
// later call.
bool PosSale::AddByBarcode(const QString &barcode, qint64 pickedStokId, const QString &quantity)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty() && pickedStokId == 0)
        return false;
    qint64 stokId = 0;
    bool cardStands = false;
    if (!code.isEmpty()) {
        // The barcode's card and whether the card still stands in one read: a till runs it at
        // every scan.
        QSqlQuery q = Db().exec(u"SELECT B.STOKID, S.STOKID FROM BARKOD B LEFT JOIN STOK S "
                                "ON S.STOKID=B.STOKID WHERE B.BARKOD=?"_s,
                                {code});
        // No row leaves stokId at 0, which means an unknown barcode. A row with NULL in the second
        // column is a barcode whose card is gone, and that is refused further down.
        if (q.next()) {
            stokId = q.value(0).toLongLong();
            cardStands = !q.value(1).isNull();
        }
        q.finish();
        if (stokId == 0) {
            if (FSDM->AskYesNo(kAskNewCard) && NewStockCard)
                if (const qint64 made = NewStockCard(); made != 0) {
                    Db().exec(u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD) VALUES (?,?,?)"_s,
                              {Company().NextCounter(u"BARKOD"_s), made, code});
                    TSTOK->Requery();
                }
            return false;
        }
    } else {
        stokId = pickedStokId;
        cardStands = Db().scalar(u"SELECT STOKID FROM STOK WHERE STOKID=?"_s, {stokId}).isValid();
    }
    if (!cardStands)
        throw DbError(kUnknownStock);
    AddProduct(stokId, quantity);
    return true;
}

void PosSale::TakeCard(const QString &card)
{
    const QString number = card.trimmed();
    if (number.isEmpty())
        return;
    // The card is looked up first, so an unknown number throws before a receipt is started or
    // changed.
    const QVariant id = Db().scalar(u"SELECT CARIID FROM OMK_CARI WHERE KARTNO=?"_s, {number});
    if (!id.isValid() || id.isNull())
        throw DbError(kUnknownCard);
    if (!Head()->Active() || !HasHeadRecord())
        EnsurePosInvoice();
    EditHead();
    Head()->FieldByName(u"CARIID"_s).SetValue(id);
    Head()->Post();
    Head()->Edit();
}

void PosSale::TreatLine()
{
    TDDSet &l = *Lines();
    // A negative RecNo outside editing means there is no line to mark.
    if (!l.Active() || (l.RecNo() < 0 && !l.IsEditing()))
        return;
    if (!l.IsEditing())
        l.Edit();
    // Kept as the till has always written it: no blank before the mark.
    l.FieldByName(u"ACIKLAMA"_s).SetValue(l.FieldByName(u"ACIKLAMA"_s).AsString() + kTreat);
    l.FieldByName(u"BFIYAT"_s).SetValue(0);
    l.Post();
}

void PosSale::checkCustomer() const
{
    if (!HasHeadRecord() || HeadValue("CARIID") == 0)
        throw DbError(kChooseCustomer);
}

// Save can fail without giving a reason; then no message is shown and only the result tells.
bool PosSale::saveReceipt()
{
    QString refusal;
    if (Save(&refusal))
        return true;
    if (!refusal.isEmpty())
        FSDM->ShowError(refusal);
    return false;
}

bool PosSale::storeBatch()
{
    const QString refusal = SaveBatch();
    if (!refusal.isEmpty())
        FSDM->ShowError(refusal);
    return refusal.isEmpty();
}

double PosSale::PaidSum() const
{
    return InvoicePayments::PaymentSum(Db(), CurrentFatId(), qint64(HeadValue("CARIID")),
                                       HeadValue("TUR"));
}

PosSale::PayEnd PosSale::TakePayment()
{
    checkCustomer();
    // Stored before its first payment, which the payment form links to it.
    if (!saveReceipt())
        return PayEnd::Refused;
    bool cancelled = false;
    // The save read the payments already and put their sum into the head.
    double paid = HeadValue("ONAKIT");
    // With a total of 100, a payment of 60 makes the paid sum 60 and the form is asked for again;
    // 40 more makes 100 and ends the loop. The half cent absorbs rounding, so 99.996 counts as
    // paid. A receipt already paid in full skips the loop.
    while (paid < HeadValue("GTOPLAM") - 0.005) {
        if (!PaymentEntry || !PaymentEntry()) {
            cancelled = true;
            break;
        }
        const double now = PaidSum();
        UpdateInvoicePayments(now);
        // A payment that pays nothing (0, or on the wrong side) would ask for ever.
        if (now <= paid + 0.005) {
            cancelled = true;
            break;
        }
        paid = now;
    }
    // The paid sum the payments wrote into the head is stored with it. Nothing else changed
    // since the save (the payment form is modal): the head's batch alone, not the save's
    // checks and reads a second time.
    if (Head()->IsEditing() || Head()->UpdatesPending())
        if (!storeBatch())
            return PayEnd::Refused;
    // The lines as stored when the save rewrote them (equal lines merged), or when the receipt
    // stays on the screen to be worked on.
    if (cancelled || setting(u"Faturada Ayni Stoklari Birlestir"_s, u"0"_s) == "1"_L1)
        Lines()->Requery();
    // A cancelled payment leaves the receipt open, and payments taken before it stay counted in
    // the head.
    if (cancelled)
        return PayEnd::Cancelled;
    // Prints by default, and before CloseReceipt, which closes the data sets the printer is given.
    if (Company()
            .Setting(u"Perakende Satış"_s, u"Ödemeden Sonra Otomatik Yazdır"_s, u"1"_s)
            .trimmed() == "1"_L1)
        ReceiptPrinter(kReceiptTemplate, Head(), Lines());
    CloseReceipt();
    return PayEnd::Paid;
}

bool PosSale::SaveWithoutPayment()
{
    checkCustomer();
    if (!saveReceipt())
        return false;
    CloseReceipt();
    return true;
}

bool PosSale::DeleteReceipt()
{
    if (!HasHeadRecord() || CurrentFatId() == 0)
        return false;
    if (!FSDM->AskYesNo(kAskDelete))
        return false;
    // The second question asks whether to give up the deletion, so here Yes keeps the receipt.
    if (!Head()->FieldByName(u"FATNO"_s).AsString().trimmed().isEmpty() &&
        FSDM->AskYesNo(kAskPrinted))
        return false;
    // The id is read while the head still has its record, before the cancels and the close below.
    const qint64 fatId = CurrentFatId();
    // What is in the batch goes; what was saved is deleted as the invoice form deletes, its
    // payments and waybills freed.
    if (Lines()->IsEditing())
        Lines()->Cancel();
    Lines()->CancelUpdates();
    if (Head()->IsEditing())
        Head()->Cancel();
    Head()->CancelUpdates();
    InvoiceRules::DeleteInvoice(Db(), fatId);
    CloseReceipt();
    return true;
}

bool PosSale::PrintReceipt()
{
    if (!HasHeadRecord())
        return false;
    if (!Lines()->Active())
        Lines()->Open();
    // Saved first, so that the print follows what is stored. The receipt stays open afterwards.
    if (!saveReceipt())
        return false;
    ReceiptPrinter(kReceiptTemplate, Head(), Lines());
    return true;
}

// Drops a row still being edited, so whatever must be kept has to be saved before the call. With
// the head closed, the next EnsurePosInvoice begins a new receipt.
void PosSale::CloseReceipt()
{
    if (Lines()->IsEditing())
        Lines()->Cancel();
    if (Head()->IsEditing())
        Head()->Cancel();
    Lines()->Close();
    Head()->Close();
    tOdeme->Close();
}
