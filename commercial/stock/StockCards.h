#pragma once
#include <optional>
#include <QString>
#include <QStringList>
#include <QVector>

class SqlConnection;
class SqlDialect;

// What the stock windows compute and check on a card, apart from their widgets, so that any
// window family showing a card can call it: the next code of a group, barcodes per unit, the
// delete guard, the last purchase, and the balance panel over a card's movements.
namespace StockCards {

// The next code after `maxCode` (the group's highest, empty when the group has none) for a
// code length of `length`: the group code padded with "1", the whole number plus one, or the
// number after the last non-digit plus one, padded with "0" to the length.
QString NextStockCode(const QString &group, const QString &maxCode, int length);
// The same from the database: the setting "Stok"/"Stok Kod Uzunlugu" (default 5) and the
// highest KODU of the group.
QString NextStockCode(SqlConnection &db, const QString &group, int length);

// The barcode text of unit n (1 to 4) of a card: the code without "." and "-", "0", n.
QString UnitBarcodeText(const QString &code, int unit);
// Creates the barcode of each filled unit that is not there yet (ids from the counter
// "BARKOD" through `nextId`). A text another card uses is not created; the returned
// messages say which and whose.
QStringList CreateUnitBarcodes(SqlConnection &db, qint64 stokId, const QString &code,
                               const QStringList &units, const std::function<qint64()> &nextId);
// One empty BARKOD row (only STOKID) for every card without one, in one statement; the
// number of rows added.
int AddMissingBarcodes(SqlConnection &db, const std::function<qint64()> &firstId);

// Deleting a card: refused while documents name it (invoice, waybill, warehouse-slip,
// request, quote and count lines, where those tables exist); its barcodes and warehouse
// levels go with it. Throws DbError with the refusal.
extern const QString kCardInUse;
void CheckCardDeletable(SqlConnection &db, qint64 stokId);
void DeleteCardCompanions(SqlConnection &db, qint64 stokId);

// The card's latest purchase line ("ALIŞ"): FATID, FATNO, TARIH, CARIID, ALISFIYAT.
QString LastPurchaseSql(const SqlDialect &dialect, qint64 stokId);
// The list balance: the invoices' quantities with their sign.
QString ListBalanceSql(qint64 stokId);

// The balance panel of a card over its movements in date order.
struct Movement
{
    double gcAdet = 0, toplam = 0, nFiyat = 0;
};
struct BalancePanel
{
    double girenAdet = 0, girenTutar = 0, cikanAdet = 0, cikanTutar = 0, kalanAdet = 0;
    std::optional<double> girenFiyat, cikanFiyat, kalanTutar, kalanFiyat, agirlikli;
    double karTutar = 0;
    std::optional<double> satisKari; // percent; empty when there is no cost
};
BalancePanel KartBakiye(const QVector<Movement> &movements);

} // namespace StockCards

namespace StockCards {

// The save checks of a card, in their order; empty when it may be saved. The VAT rates are
// checked only when "Stok"/"KDV Oranı Girişi Zorunlu" is "1".
QString CardSaveRefusal(const QString &group, const QString &name, double alisKdv, double satisKdv,
                        bool vatRequired);

// The warehouses a card moved in (DEPOID, DEPOADI), within a branch when one is given.
QString WarehouseTabsSql(qint64 stokId, const QString &branch);
// The card's movements in date order, in one warehouse (0: all) and branch (empty: all).
QString MovementsSql(qint64 stokId, qint64 depoId, const QString &branch);
// The card's remaining quantity over all its movements.
QString RemainingQuantitySql(qint64 stokId);

// The cards a product's recipe may take (STOKID, KODU, ADI; a WHERE ends the text): not
// themselves products, and not the product itself.
QString RecipeComponentsSql(qint64 productId);

} // namespace StockCards
