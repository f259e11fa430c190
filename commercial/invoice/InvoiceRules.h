#pragma once
#include <functional>
#include <optional>
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

using namespace Qt::StringLiterals;

class SqlConnection;

// The invoice's own rules apart from its window, so that the entry form, the sale screen and
// the tests share them: the refusals of a save in their order, the invoice number check, the
// credit check, the fill-in of a line from its stock card and its units, the stock warning,
// and what a save and a delete do on the database after the head and lines are written.
//
// Map: kinds and defaults; save refusals and checks; line fill-in; after the save; delete.
namespace InvoiceRules {

// --- kinds and defaults
// The purchase names that narrow the counterparties to suppliers.
bool IsPurchaseKindName(const QString &kind);
// "SATICI" for a purchase name, else "ALICI"; empty for an empty kind.
QString CounterpartyGroupOfKind(const QString &kind);
// The date of a new invoice: today within the work period, else the period's nearer end.
QDate NewInvoiceDate(const QDate &today, const QDate &periodStart, const QDate &periodEnd);

// --- save refusals and checks
extern const QString kPostedInvoice;   // "Bu Fatura Muhasebeleştiği İçin Değiştirilmemeli"
extern const QString kLockedStored;    // "...değişitirilip, silinemez !" (the stored date)
extern const QString kLockedDate;      // "...değiştirilip, silinemez !" (the typed date)
extern const QString kOutsidePeriod;   // "Girilen tarih çalışma dönemi içinde değil..."
extern const QString kNoKindSign;      // "Girilen fatura türünün katsayısı sistemde ..."
extern const QString kNoCounterparty;  // "Cari hesap seçilmedi!"
extern const QString kNoDate;          // "Tarih girilmedi!"
extern const QString kNoKind;          // "Fatura türü seçilmedi!"
extern const QString kNumberTaken;     // "Aynı fatura no ile başka fatura girilmiş! ..."
extern const QString kCreditWarning;   // "Kredi Limitiniz Bu Alışveriş İle Geçilmiştir !"
extern const QString kCreditRefusal;   // "Kredi Limitiniz Yetersiz"
extern const QString kMergeFailed;     // "Satırlar Birleştirilirken Hata oluştu.Nedeni:"
extern const QString kWaybillLinkFail; // "Counter Duzenlemede Hata"
extern const QString kChooseStock;     // "Lütfen Önce Bir Stok Seçiniz"

struct HeadFacts
{
    int durum = 0;
    QDate storedDate; // the date as saved; invalid for a new invoice
    QDate tarih;
    qint64 cariId = 0;
    QString turAdi;
    QVariant tur; // null when the kind gave no sign
};

// The first refusal of a save before the totals: its message (a missing counterparty, date
// or kind named) and the field that gets the focus.
struct Refusal
{
    QString message, focusField;
    bool refused = false;
};
Refusal CheckBeforeSave(const HeadFacts &head, const QDate &lockDate, const QDate &periodStart,
                        const QDate &periodEnd);

// Another invoice with the number: of the same counterparty for a purchase (sign 1), of any
// counterparty for the other signs.
bool InvoiceNumberTaken(SqlConnection &db, qint64 fatId, qint64 cariId, double tur,
                        const QString &fatNo);

// The counterparty's limit and balance (its movements, this invoice's stored row left out so
// that an edited invoice is not counted twice), and whether the invoice exceeds the limit.
struct Credit
{
    double limit = 0, balance = 0;
    bool exceeded = false;
};
Credit CheckCredit(SqlConnection &db, qint64 cariId, qint64 fatId, double gtoplam);
// The counterparty's standard discount in percent (0 when empty).
double StandardDiscount(SqlConnection &db, qint64 cariId);
// What the save of an invoice reads of its counterparty and payments, in one statement on
// the server (two on a file): the standard discount, the payments' sums and, with the credit
// check, the limit and the balance without the invoice's stored row.
struct SaveReads
{
    double standardDiscount = 0;
    double paidBorc = 0, paidAlacak = 0;
    double limit = 0, balance = 0;
};
SaveReads ReadForSave(SqlConnection &db, qint64 cariId, qint64 fatId, bool withCredit);
Credit CreditOf(const SaveReads &reads, double gtoplam);

// --- line fill-in
// A read prepared once on a connection and then run with other values: a window fills many
// lines with the same statement, and the file kind would parse it anew each time.
class KeptStatement
{
public:
    // Runs `sql` with `binds`, prepared on the first run (and again when the connection
    // changed); throws DbError. Read the result before the next run.
    QSqlQuery &run(SqlConnection &db, const QString &sql, const QVariantList &binds);

private:
    bool prepare(SqlConnection &db, const QString &sql);
    QSqlQuery m_query;
    QString m_sql, m_connection;
};

struct LineContext
{
    double sign = -1;                   // the invoice's TUR
    QString turAdi;                     // "PERAKENDE" keeps gross prices
    qint64 cariId = 0;                  // the counterparty (its price level and agreements)
    QDate tarih;                        // the rate day and the agreements' day
    double dovizKuru = 1;               // the invoice's rate, for the price picks
    bool expectedPurchasePrice = false; // BEKLALISFIYAT instead of SALISFIYAT
    bool descriptionFromEk1 = false;
    // Sale prices with VAT by one setting for every price level, taken out after the
    // currency's rate (the waybill); unset: by each level's own flag.
    std::optional<bool> pricesIncludeVat;
    // The rate of a currency on a day (GetExchangeRate with the invoice's rate column).
    std::function<double(const QString &currency, const QDate &day)> rate;
    KeptStatement *kept = nullptr; // the fill-in statement of the window, when it keeps one
};
struct LineFill
{
    std::optional<QString> aciklama;
    double kdv = 0, bFiyat = 0;
    std::optional<double> satirInd;
    QVariant hesapId;  // null: keep the line's
    QStringList units; // BIRIM .. BIRIM4, the empty ones left out
    QString birim;
    QVector<double> pricePicks; // SFIYAT1..5 in the invoice currency
};
// The fill-in of a line from its card; nullopt when the card does not exist.
std::optional<LineFill> FillLineFromStock(SqlConnection &db, qint64 stokId, const LineContext &c);
// The quantity in the base unit for a quantity in one of the card's units (the last unit
// that matches wins); nullopt when the unit is none of the card's.
std::optional<double> QuantityInBaseUnit(SqlConnection &db, qint64 stokId, const QString &unit,
                                         double quantity);
// The stock warning of a sale line: the text when the warehouse holds less than the
// quantity, else empty.
QString StockShortage(SqlConnection &db, qint64 depoId, qint64 stokId, double quantity);
// "KDV Ayır": the price net of its VAT.
double PriceWithoutVat(double price, double kdv);
// The STOKID of a typed barcode or stock code (null when none).
QVariant StockOfBarcode(SqlConnection &db, const QString &barcode);
QVariant StockOfCode(SqlConnection &db, const QString &code);

// --- after the save (each on the saved invoice; throw DbError)
// The purchase's cards get their last purchase price, date, supplier and number, line by
// line from the first, until a line dated before its card's last purchase.
void UpdateStockLastPurchase(SqlConnection &db, qint64 fatId,
                             const std::function<void(const QString &)> &reportFailure);
// The invoice's payment plan row through PlanRows.
void AddInvoiceToPlan(SqlConnection &db, qint64 fatId, const QString &branch);
// The lines take their waybill links and the waybills the invoice.
void LinkWaybills(SqlConnection &db, qint64 fatId);
// Equal lines merged into one, in one transaction.
void MergeEqualInvoiceLines(SqlConnection &db, qint64 fatId);

// --- delete: the waybills and payments released, the plan row, lines and head deleted, in
// one transaction.
void DeleteInvoice(SqlConnection &db, qint64 fatId);

} // namespace InvoiceRules
