#pragma once
#include <QHash>

#include "WarehouseSlipRules.h"
#include "data/HeadLinesDocument.h"

// The warehouse slip as a document of DEPOFIS and its lines DEPOFISISL, without a window:
// the warehouse lists (receiving, issuing, main) narrowed to the sides' branches, the sides
// a kind uses (TurKontrol), the main-store rules on leaving a warehouse, a line's card
// fill-in and the conversion between its unit and the base unit, the totals (DepoToplam),
// the save's refusals and the delete of a slip with its lines.
class WarehouseSlipDocument : public HeadLinesDocument
{
    Q_OBJECT
public:
    // `head`: the list of slips of the window that shows the document, else its own.
    // `linesTable`: DEPOFISISL, or the work lines DEPOFISISL2 of a slip edited by barcode.
    WarehouseSlipDocument(QObject *owner, const CompanyContext &company, TDDSet *head = nullptr,
                          const QString &linesTable = QStringLiteral("DEPOFISISL"));

    TDDSet *tGDepo = nullptr, *tCDepo = nullptr, *tAnaDepo = nullptr, *tSube = nullptr;

    // Which pickers a person may use now, and whether the issuing picker lists the main
    // warehouses (a "ÇIKIŞ" slip) rather than the issuing list.
    struct Pickers
    {
        bool receiving = false, issuing = false, receivingBranch = false, issuingBranch = false;
        bool issuingFromMain = false;
    };
    // The kind changed: the sides it uses take the user's branch, the others are emptied.
    Pickers TurKontrol();
    // The kind picker left: TurKontrol, then for "ÇIKIŞ" a single main warehouse is taken
    // (and its picker closed) and an issuing warehouse that is not a main one is emptied.
    Pickers KindLeft();
    // Another slip shown: the pickers of its kind, and the lists narrowed to its branches.
    Pickers Scrolled();
    void FilterReceivingWarehouses();
    void FilterIssuingWarehouses();
    // The main-store rules on leaving a warehouse picker: a refusal empties the warehouse,
    // asks for the focus and throws the refusal.
    void LeaveWarehouse(bool receiving);

    QString Kind() const;
    WarehouseSlipRules::Head HeadFacts() const;
    // The units the current line's card offers (the unit column's pick list).
    QStringList UnitChoices(qint64 stokId);

    // The lines stored and the save's refusals; throws the first refusal (asking for the
    // field to go to), so that nothing is written.
    void PrepareSave();
    // A save without a window: PrepareSave, then both batches in one transaction. False
    // when the batch was refused (*refusal: its text); a refusal of the checks throws.
    bool Save(QString *refusal = nullptr);
    // The slip and its lines deleted in one transaction after the question; false when the
    // user kept it.
    bool DeleteSlip(qint64 depoFisId);

    // A scanned barcode as a new line, posted: its card, its unit and its quantity (one
    // when none), the unit of the warehouse's default (VARSAYILANBIRIM) among several rows
    // of the barcode; false when the text is empty or no barcode holds it.
    bool AddBarcodeLine(const QString &scanned);

    // The workstation's main warehouse (MainWarehouseId unless a test or caller sets it).
    qint64 MainWarehouse() const;

protected:
    void newHead(TDDSet &head) override;
    void checkHead(TDDSet &head) override;
    void newLine(TDDSet &line) override;
    void checkLine(TDDSet &line) override;
    void computeTotals() override;

private:
    void headChanged(const QString &field);
    void lineChanged(const QString &field);
    void fillLineFromStock();
    void convert(bool toBase);
    static void narrow(TDDSet *list, const QString &filter);
    qint64 nextLineKey();
    // A line's card code and name (STOKKODU, STOKADI), read by the card's key rather than
    // from the whole card list: for each block of fetched lines at once, with the scan that
    // finds the card, else alone; kept until the lines are opened again. A missing card
    // shows neither.
    struct Card
    {
        QVariant code, name;
    };
    Card cardOf(qint64 stokId);
    void readCards(TDDSet &lines, int first, int last);
    QHash<qint64, Card> m_cards;
    // The amount of the stored lines [0, m_summed), added up in their order by the last
    // totals: lines appended since (a run of scans) are added to it, not every line again.
    // -1 when a line summed changed or went, or one came before them.
    double m_linesSum = 0;
    int m_summed = -1;
    bool m_converting = false;
    QString m_linesTable;
    // Line keys drawn ahead for scans: the next one, how many are left, the last block's size.
    qint64 m_nextKey = 0;
    int m_keysLeft = 0, m_keyBlock = 0;
};
