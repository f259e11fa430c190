#pragma once
#include <functional>

#include <QVector>

#include "invoice/InvoiceDocument.h"

// A sale at the till: a "PERAKENDE" invoice for the cash-sales account, rung up by tiles,
// scanned codes and the product picker, paid in one or more payments and printed as a
// receipt, with every rule of the invoice (this is an invoice document). The sale screen
// shows it; nothing here needs a window, so the payment form, the new stock card and the
// receipt's printer are hooks a window or a test fills.
//
// A receipt is idle (no head), being rung up (a new head in the batch, in edit, lines being
// added), or being paid; payment, save without payment and delete each close it, so that the
// next product starts a new one.
class PosSale : public InvoiceDocument
{
    Q_OBJECT
public:
    PosSale(QObject *owner, const CompanyContext &company);

    // The branch and warehouse chosen at the sale login; they stay until it runs again.
    static inline QString PosBranchCode;
    static inline qint64 PosWarehouseId = 0;

    // The price column of the tiles (1..5): the last counterparty's level, at least 1.
    static int PriceLevel();
    // The salesperson new lines take (null: none).
    QVariant SalespersonId;

    struct Group
    {
        QString code, name;
    };
    struct Tile
    {
        qint64 stokId = 0;
        QString name, priceText;
        double balance = 0;
    };
    QVector<Group> StockGroups() const;
    // The cards of the group with their price in the current level and, when wanted, their
    // balance in the sale warehouse (one grouped sum for all of them).
    QVector<Tile> ProductTiles(const QString &groupCode, bool withBalance) const;

    // A quantity typed on the keypad ("2,5"): 1 when empty or not a number.
    static double QuantityOf(const QString &typed);
    // The payment code of the barcode field; an empty setting is no code.
    bool IsPaymentCode(const QString &typed) const;

    // A new receipt unless one is being rung up: head for the cash-sales account with the
    // next number and the till's branch, stored into the batch and back in edit.
    void EnsurePosInvoice();
    // A line of the card with the quantity typed (a tile, or a code found).
    void AddProduct(qint64 stokId, const QString &quantity);
    // "Ekle": the card of the barcode, else the picked card. False when nothing was added
    // (nothing given, or an unknown barcode, after its question); an unknown picked card is
    // refused.
    bool AddByBarcode(const QString &barcode, qint64 pickedStokId, const QString &quantity);
    // The customer of a card number; refused when none has it.
    void TakeCard(const QString &card);
    // The current line as a treat: no price, marked in its description.
    void TreatLine();

    enum class PayEnd { Paid, Cancelled, Refused };
    // "Ödeme Al": the invoice saved, then payments taken until they cover its total. A payment
    // form left without a payment, or a payment that does not raise the paid sum, ends the
    // loop as cancelled and leaves the saved receipt on the screen; a paid receipt is printed
    // when the setting asks for it, and closed.
    PayEnd TakePayment();
    // "Ödemesiz Kaydet": saved and closed; false when refused (the receipt stays).
    bool SaveWithoutPayment();
    // "İptal": after the questions, the receipt deleted (also when saved) and closed. False
    // when declined or when there is no receipt.
    bool DeleteReceipt();
    // "Yazdır": saved, then printed.
    bool PrintReceipt();
    // The paid sum of the stored receipt.
    double PaidSum() const;
    // The head and lines closed: idle.
    void CloseReceipt();
    bool ReceiptOpen() const { return Head()->Active() && HasHeadRecord(); }

    // A payment entered for the current receipt; false when the form was left (Vazgeç).
    std::function<bool()> PaymentEntry;
    // A new stock card entered for an unknown barcode; its STOKID, 0 when none was saved.
    std::function<qint64()> NewStockCard;
    // How a receipt is printed (the text-report engine to the raw printer by default).
    std::function<void(const QString &templateName, TDDSet *head, TDDSet *lines)> ReceiptPrinter;

    static const QString kAskNewCard;      // "Girilen Barkod Tanımsız Yeni Bir Kart ..."
    static const QString kUnknownStock;    // "Girilen Stok Tanımsız"
    static const QString kUnknownCard;     // "Bu Kart No Tanımsız"
    static const QString kChooseCustomer;  // "Önce Müşteri Hesabı Seçilmelidir !"
    static const QString kAskDelete;       // "Fiş Silinecektir ; Emin misiniz ?"
    static const QString kAskPrinted;      // "Bu Fiş Yazdırılmış Vazgeçmek İster misiniz  ?"
    static const QString kTreat;           // "*** IKRAM ***"
    static const QString kReceiptTemplate; // "BYPOS.Rpf"

protected:
    void newHead(TDDSet &head) override;

private:
    bool saveReceipt();
    bool storeBatch(); // the batches sent as they stand (the refusal shown)
    void checkCustomer() const;
    QString m_paymentCode;
};
