#pragma once
#include <QString>
#include <QtGlobal>

// Tables of the commercial documents: the stock units SBIRIM, the invoice groups FATGRUP and
// kinds FATTUR, the warehouses DEPO and the payment plan PLAN; invoices FATURA/FATISL, stock
// cards STOK with BARKOD, RECETE, SDEPO and the groups STOKGRUP; cheques CEK, CEKISL and
// their slips CEKBORDRO, self-employment receipts SMMAKBUZ, waybills IRSALIYE/IRSDETAY and
// warehouse slips DEPOFIS/DEPOFISISL. Views: the movements of every account CARIISLEM (typed
// movements, invoices, cheque slips and receipts), the stock movements STOKISL and CARI over
// OMK_CARI. A statement may not delete more than ten CARIISL rows. Safe to call more than
// once.
void registerCommercialSchema();

// The sum of GCADET that STOKISL gives for a card, in one warehouse (0: all) and branch
// (empty: all), read from the movement sources without the view's columns of the card.
QString StockQuantitySql(qint64 stokId, qint64 depoId = 0, const QString &branch = QString());

// The refusal of a statement that would delete more than ten movements.
extern const QString kTooManyMovementsDeleted;

// While one lives, this connection's statements may delete any number of movements on the
// file kind (the server's trigger is dropped and made again by the repair itself): for the
// repair that moves the movements of documents into the view, inside its own transaction.
class MovementDeletesAllowed
{
public:
    MovementDeletesAllowed();
    ~MovementDeletesAllowed();
    MovementDeletesAllowed(const MovementDeletesAllowed &) = delete;
    MovementDeletesAllowed &operator=(const MovementDeletesAllowed &) = delete;
};
