#pragma once
#include <QPointer>

#include "forms/TFStdDev.h"

class GridView;
class QTabWidget;
class TDBLookupComboBox;

// "Satış Takip": the sales opportunities with firms, and under each the meetings held, the
// offers sent, the contracts and the appointments. Only the detail page shown has its rows
// open.
class TFSTAKIP : public TFStdDev
{
    Q_OBJECT
public:
    TFSTAKIP();
    ~TFSTAKIP() override;

    // The tracking window while it is open (the cards and the product list write into it).
    static TFSTAKIP *Current();

    TDDSet *tAnaFirma = nullptr, *tFirma = nullptr, *tYetkili = nullptr, *tTemsilci = nullptr;
    TDDSet *tGorusme = nullptr, *tTeklif = nullptr, *tKontrat = nullptr, *tRandevu = nullptr;
    QTabWidget *PCDetay = nullptr;
    QWidget *TSGorusme = nullptr, *TSTeklif = nullptr, *TSKontrat = nullptr, *TSRandevu = nullptr,
            *TSDetay = nullptr;
    GridView *DBGorusme = nullptr, *DBTeklif = nullptr, *DBKontrat = nullptr, *DBRandevu = nullptr;
    TDBLookupComboBox *DBYetkili = nullptr;

    // The record's key, 0 when it has none.
    qint64 TrackingKey() const;
    // The detail dataset of a page of PCDetay (none for "Detaylar").
    TDDSet *PageDataSet(int page) const;
    // Opens the dataset of the page shown and closes the others.
    void ShowDetailPage();
    void PCChange() override;
    bool AKaydetExecute() override;

    // Entering "Görüşülen Kişi": only the persons of the record's firm are offered.
    void YetkiliEnter();
    void BtnYetkiliClick();
    void BtnUrunGrubuClick();
    void BtnRakiplerClick();
    void BtnFiyatSecClick();
    // Appends one price line of a product to ACIKLAMA, the firm's banquet discount applied.
    void AppendPriceLine(const QString &name, double price, const QString &currency);
    // Double-click on the meetings or appointments grid: the row's card, or a new card.
    void MeetingsDblClick(GridView *grid, TDDSet *rows);
    // Double-click on the offers grid: the offer's document, or a file chosen for it.
    void OffersDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A new record is saved before its first detail row, so that the row can carry its key.
    void saveBeforeDetail();
    void reopen(TDDSet *rows);
    bool m_savingForDetail = false;
};
