#pragma once
#include <QDate>
#include <QHash>
#include <QString>

#include "data/HeadLinesDocument.h"
#include "invoice/InvoiceRules.h"

// The waybill as a document of IRSALIYE and its lines IRSDETAY, without a window: a new
// waybill's defaults, the counterparty's address, a line's price from its card (the
// counterparty's price level, the card's currency, prices with VAT by the stock setting),
// the totals, and the save with its checks in their order. A waybill an invoice took over
// (FATCOUNTER > 0) is read-only.
class WaybillDocument : public HeadLinesDocument
{
    Q_OBJECT
public:
    WaybillDocument(QObject *owner, const CompanyContext &company, TDDSet *head = nullptr);

    TDDSet *tCari = nullptr, *tDepo = nullptr, *TSTOK = nullptr, *tDoviz = nullptr;

    // "Irsaliye"/"Alis irsaliyelerinde beklenen alis fiyati kullanilsin", read at creation.
    bool ExpectedPurchasePrice = false;

    // The current waybill was taken over by an invoice.
    bool Invoiced() const { return HeadValue("FATCOUNTER") > 0; }
    // "İrsaliye No Bul": the head into edit and the next number.
    void DrawNumber();
    // The save's checks and totals; false when refused (the refusal shown, its field asked
    // for). Save: PrepareSave, then the batch; *refusal holds the batch's refusal text.
    bool PrepareSave();
    bool Save(QString *refusal = nullptr);

    QString setting(const QString &key, const QString &def) const;

protected:
    void newHead(TDDSet &head) override;
    void newLine(TDDSet &line) override;
    void checkLine(TDDSet &line) override;
    void computeTotals() override;

private:
    void headChanged(const QString &field);
    void copyCounterparty();
    void fillLineFromStock();
    InvoiceRules::KeptStatement m_fill;
    // The code, name and unit of the open stock list's cards by STOKID, gathered at the first
    // line after each opening of the list (nullptr: the list is closed or lacks the card).
    struct ListedCard
    {
        QVariant kodu, adi, birim;
    };
    const ListedCard *listedCard(qint64 stokId);
    QHash<qint64, ListedCard> m_listedCards;
    bool m_cardsGathered = false;
};

// The save's checks of a waybill head, in their order: the first refusal's text and the
// field it names; empty when none refuses.
namespace WaybillRules {
struct HeadFacts
{
    QString tur, irsaliyeNo, sKodu;
    QDate irsTarih, sevkTarih, vadeTarih;
    qint64 depoId = 0, cariId = 0, mainWarehouseId = 0;
    int vadeGun = 0;
};
struct Refusal
{
    QString message, field;
    bool refused() const { return !message.isEmpty(); }
};
Refusal CheckBeforeSave(const HeadFacts &head);
} // namespace WaybillRules
