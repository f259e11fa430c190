#pragma once
#include <functional>
#include <optional>

#include "InvoiceRules.h"
#include "data/HeadLinesDocument.h"

// The invoice as a document of FATURA and its lines FATISL, without a window: the lists its
// lookups show, a new invoice's defaults, the reactions to what is typed into the head (the
// counterparty's data, the kind's sign, the currency's rate) and into a line (the stock
// fill-in, the units, the stock warning), the totals, the payments linked to it, and the
// save: the checks, the batch, then what the save keeps up to date (the cards' last
// purchase, the plan row, the waybill links, the merge of equal lines). The invoice window
// and the sale screen show it; the other windows find the one open through Current.
class InvoiceDocument : public HeadLinesDocument
{
    Q_OBJECT
public:
    // `head`: the list of invoices of the window that shows the document, else its own.
    InvoiceDocument(QObject *owner, const CompanyContext &company, TDDSet *head = nullptr);

    // The invoice document made last of those alive; OnInvoice: the first made of those on
    // a stored invoice (nullptr when none).
    static InvoiceDocument *Current();
    static InvoiceDocument *OnInvoice();

    // The counterparty price level (1..5) of the counterparty last chosen on an invoice.
    static inline int CounterpartyPriceLevel = 0;

    TDDSet *tCari = nullptr, *TSTOK = nullptr, *tFattur = nullptr, *tFatGrup = nullptr,
           *tDepo = nullptr, *tDoviz = nullptr, *tOdeme = nullptr, *qKDV = nullptr,
           *tMasMer = nullptr, *tSATIST = nullptr, *tBAYI = nullptr,
           *TUCHESAP = nullptr; // the end accounts a line may take (HESAPID, KODU, KODAD)
    // The work row of the record layouts: CBAKHESAPLA (the balance is wanted), CARIBAKIYE and
    // CARIDOVIZKODU of the invoice's counterparty, refreshed after each head is stored.
    TDDSet *tG = nullptr;

    // --- settings read at creation
    bool PrintApproval = false, ExpectedPurchasePrice = false;
    bool Filling = false; // a new record gets its defaults
    QString GroupFilter;  // "ALICI", "SATICI" or empty
    // The branch the sale screen sells for; it stands for the user's on its sales.
    std::optional<QString> TillBranchCode;

    qint64 CurrentFatId() const { return HeadKey(); }
    QString setting(const QString &key, const QString &def) const;

    // The counterparty's currency and, on a sale, its balance into tG (when wanted).
    void RefreshCounterpartyBalance();
    // The pick lists of a line's unit and unit price: the card's units, and its five sale
    // prices in the invoice's currency (none without a card).
    QStringList UnitChoices(qint64 stokId);
    QStringList PriceChoices(qint64 stokId);
    // The texts the lines offer for the end account ("code name") and the cost centre.
    QStringList AccountChoices();
    static QStringList CostCentreChoices();
    // What a typed text names in a line: the card by code, else by barcode (null when
    // none); the cost centre by name, else code; the end account as shown, else by code. A
    // centre or an account that does not exist is refused.
    static QVariant StockOfTyped(const QString &typed);
    static QVariant CostCentreOfTyped(const QString &typed);
    static QVariant AccountOfTyped(const QString &typed);

    // The current line's price without its VAT.
    void SplitVatOfLine();
    // The next invoice number, and the counterparty of a card number.
    void DrawNumber();
    void TakeCounterpartyOfCard(const QString &card);

    // The payments of the current head read again, and the head's paid sum (`paidRead`: the
    // sum just read, not read again).
    void ReopenPayments();
    void UpdateInvoicePayments(std::optional<double> paidRead = std::nullopt);

    // --- waybills, cancellation, copy
    // The condition of the waybills the invoice may take over (its counterparty's, of its
    // kind, not invoiced); refused for a kind other than "ALIŞ" and "SATIŞ".
    QString WaybillPickCondition() const;
    // The waybill's lines appended to the invoice's (kept in the batch until the save):
    // after the question, with the waybill's prices, VAT and discounts, or with the cards'.
    // The number of lines taken.
    int ImportWaybill(qint64 irsCounter);
    bool KeepWaybillPrices = false; // on only while a waybill is taken with its prices
    // The current line, when it came from a waybill: after the question, every line of that
    // waybill removed from the invoice (the waybill is freed by the save). False for a line
    // typed by hand, which the caller deletes its own way.
    bool RemoveWaybillOfLine();
    // At a save of an invoice marked cancelled: the password, the question and the stamps.
    // False stops the save (a stored cancellation declined); throws the refusals.
    bool ApplyInvoiceCancellation();
    // A copy of the current invoice and its lines as a new invoice in the batch, without
    // what must not travel: the posting marks, the cancellation, the print approval, the
    // payments and the waybill links. The number of lines copied (with none the copy's
    // totals stay the source's).
    int CopyInvoice();

    // The product labels of the stored purchase (SBARKOD) on the label printer: before a row
    // of a type other than the last printed the label type is asked for (No skips the row),
    // then ADET copies of "BEtiket" + type + ".RPF". Refused for the sale side. The number of
    // labels printed.
    int PrintLabels();
    // How one label is printed (the text-report engine; a test's own).
    std::function<void(const QString &templateName, TDDSet *rows, const QString &printer)>
        LabelPrinter;

    // The save's checks, its totals and the head's paid sum; false when refused (the
    // refusal shown, the field to go to asked for).
    bool PrepareSave();
    // What a stored invoice keeps up to date after its save.
    void AfterSave(qint64 fatId);
    // A save without a window: PrepareSave, the batch, AfterSave. False when refused;
    // *refusal then holds the batch's refusal text (empty when the checks refused, which
    // showed theirs).
    bool Save(QString *refusal = nullptr);

protected:
    void newHead(TDDSet &head) override;
    void checkHead(TDDSet &head) override;
    void newLine(TDDSet &line) override;
    void checkLine(TDDSet &line) override;
    void computeTotals() override;

private:
    void headChanged(const QString &field, const QVariant &old);
    void guardCancellation();
    bool m_resettingCancellation = false;
    // What PrepareSave found for AfterSave: whether the save changes lines (so waybill links
    // may change) or the last linking failed, and whether it is a purchase.
    bool m_waybillLinksDue = true;
    bool m_waybillLinksFailed = false;
    bool m_purchaseSaved = true;
    void lineChanged(const QString &field);
    void setKind(const QVariant &old);
    void setCurrencyRate();
    void copyCounterparty();
    void fillLineFromStock();
    void narrowCounterparties();
    InvoiceRules::LineContext lineContext() const;
    std::optional<InvoiceRules::LineFill> fillOf(qint64 stokId);
    mutable InvoiceRules::KeptStatement m_fill; // the lines' fill-in, prepared once
};
