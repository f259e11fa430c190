#pragma once
#include "WarehouseSlipDocument.h"
#include "forms/DocumentWindow.h"
#include "forms/TFStdOMK.h"

class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLabel;
class TDBLookupComboBox;

// "Depo İşlemleri": the warehouse slips of DEPOFIS with their lines DEPOFISISL: issues from
// the main store, transfers, production, consumption, waste and count differences. What a
// slip does with what is typed, its totals, checks and delete are the slip document's
// (WarehouseSlipDocument); the window binds its controls, enables the pickers the document
// says, and moves the focus where it asks.
class TFDepoFis : public DocumentWindow<TFStdOMK, WarehouseSlipDocument>
{
    Q_OBJECT
public:
    TFDepoFis();

    TDDSet *tDepoFisIsl = nullptr;

    TDBComboBox *EIslem = nullptr;
    TDBDateEdit *ETarih = nullptr;
    TDBEdit *EEno = nullptr, *EAciklama = nullptr, *EYetkili = nullptr;
    TDBLookupComboBox *EGSube = nullptr, *EGDepo = nullptr, *ECSube = nullptr, *ECDepo = nullptr;
    TDBLabel *LTAdet = nullptr, *LTTutar = nullptr;
    QPushButton *BDepolar = nullptr;

    // The pickers as the document says (kind changed, kind left, another slip shown).
    void ApplyPickers(const WarehouseSlipDocument::Pickers &p);
    // "Depolar": the warehouses' table, then the receiving and issuing lists read again.
    void BDepolarClick();

    bool BtnKaydetClick() override;
    void KayitSil() override;

protected:
    // A slip window of another component whose lines are kept in `linesTable`.
    TFDepoFis(const QString &componentName, const QString &linesTable);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPage();
    void buildLines();
};
