#pragma once
#include <QSet>

#include "forms/TFStdDev.h"

class QPushButton;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TFCekBordro;

// "Çek Senet Listesi": every cheque and note, its record page, the save with its plan row,
// the delete guard; opened by a slip to type a new cheque (start mode -1), to change one
// (start mode 1) or to pick cheques into the slip; "Ç&oğalt" makes a payment or collection
// slip for the selected cheques. The list keeps its changes until they are saved.
class TFCek : public TFStdDev
{
    Q_OBJECT
public:
    TFCek();

    TDBComboBox *DBTur = nullptr;
    TDBEdit *DBCekNo = nullptr, *DBSahibi = nullptr, *DBBanka = nullptr, *DBHesapNo = nullptr,
            *DBTutar = nullptr, *DBEkBilgi1 = nullptr, *DBEkBilgi2 = nullptr,
            *DBCirolanan = nullptr, *DBDovizTutar = nullptr;
    TDBDateEdit *DBVade = nullptr;
    TDBLookupComboBox *DBBankaId = nullptr, *DBDovizKodu = nullptr;
    QPushButton *BtnKurOku = nullptr;

    // The slip window open behind this one, or null.
    static TFCekBordro *OpenSlip();

    void AEkleExecute() override;
    bool AKaydetExecute() override;
    void ASilExecute() override;
    void ASecExecute() override;
    void ACogaltExecute() override;

    void DBTurChange();
    void DBBankaIdChange();
    void DBDovizKoduChange();
    void BtnKurOkuClick();

private:
    // Reads the list again after a change written beside it (a delete, a slip).
    void rereadList();
    void showBankList();
    void setLocalAmount();
    void newRecord(TDDSet &d);
    QSet<qint64> m_posted; // cheques posted into the batch since the last save
    QString m_kind;        // the kind before the choice being checked
};
