#pragma once
#include <functional>

#include "data/HeadLinesDocument.h"

class WarehouseSlipDocument;

// A warehouse's request for stock from another one (by default the main store): the head
// TALEPFIS with its lines TALEPFISISL, the requested, approved and on-hand quantities. A
// request goes "YENİ" → "İŞLEMDE" (opened for edit) → "VERİLDİ" (its issue slip saved);
// "İPTAL" only by hand. The issue slip is a warehouse slip document of kind "ÇIKIŞ",
// filled here and reviewed and saved by whoever shows it.
class StockRequestDocument : public HeadLinesDocument
{
    Q_OBJECT
public:
    StockRequestDocument(QObject *owner, const CompanyContext &company, TDDSet *head = nullptr);

    static inline const QString kNew = QStringLiteral("YENİ");
    static inline const QString kInProgress = QStringLiteral("İŞLEMDE");
    static inline const QString kGiven = QStringLiteral("VERİLDİ");
    static inline const QString kCancelled = QStringLiteral("İPTAL");
    static const QStringList &States();
    static inline const QString kSection = QStringLiteral("Stok Talep Fişi");

    TDDSet *tDepo = nullptr, *TSTOK = nullptr, *tSube = nullptr, *tSDepo = nullptr;

    QString State() const;
    // Opening the request for edit: a "YENİ" one becomes "İŞLEMDE", written at once (it
    // stays so when the edit is given up).
    void OpenForEdit();
    // The save's refusals in their order; throws the first.
    void PrepareSave();
    bool Save(QString *refusal = nullptr);

    // "Onayla": every line's approved quantity becomes the requested one, after the
    // question. False when refused (shown) or not confirmed.
    bool Approve();

    // Fills `slip` (inserted, not saved) as the issue slip of the request; returns whether
    // the person saved it.
    using SlipReview = std::function<bool(const std::function<void(WarehouseSlipDocument &)> &)>;
    // "Çıkış Fişi Oluştur": refusal, question, the slip reviewed by `review`; a saved slip
    // makes the request "VERİLDİ". False unless the slip was saved.
    bool CreateIssueSlip(const SlipReview &review);
    void FillIssueSlip(WarehouseSlipDocument &slip) const;

    // The request and its lines deleted after the question; false when kept.
    bool DeleteRequest(qint64 talepFisId);

    // The requesting warehouse's stock has been read into a line since the document was made.
    bool RequestingStockFetched = false;

protected:
    void newHead(TDDSet &head) override;
    void checkHead(TDDSet &head) override;
    void newLine(TDDSet &line) override;
    void computeTotals() override {}

private:
    void writeState(const QString &state);
    double stockOf(qint64 stokId, qint64 depoId) const;
    void cardChosen();
    void requestingWarehouseChanged(const QVariant &old);
    bool m_puttingBack = false;
    bool m_writingState = false;
};
