#pragma once
#include <QDate>
#include <QStringList>

#include "forms/TFStdOMK.h"
#include "plan/PlanRows.h"

class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;

// "Çek Senet Listesi": the ledger's cheque and note cards, recorded behind a voucher line on a
// cheque or note account or from the menu. Every saved card keeps its one row of the payment
// plan, written in the card's own transaction; a card picked while a cheque slip is open
// enters that slip.
class TFCekSenet : public TFStdOMK
{
    Q_OBJECT
public:
    TFCekSenet();

    TDBComboBox *DBCekSenet = nullptr, *DBTuru = nullptr, *DBBanka = nullptr, *DBSube = nullptr,
                *DBDurum = nullptr, *DBAlacakli = nullptr;
    TDBEdit *DBNo = nullptr, *DBPortfoyNo = nullptr, *DBTutar = nullptr, *DBAlacakliEk = nullptr,
            *DBBorclu = nullptr, *DBBorcluEk = nullptr, *DBCirolayan = nullptr,
            *DBDevralan = nullptr, *DBCekNoEk = nullptr;
    TDBDateEdit *DBVadeTar = nullptr, *DBDuzenlemeTar = nullptr, *DBCirolamaTar = nullptr;
    TDBLookupComboBox *DBDovTuru = nullptr;

    static const QString kCustomerCheque; // "Müşteri Çeki": a collection, the others payments

    // The plan row of a card: the due date, the kind, the number, the issue date and the amount
    // on the side of its kind.
    static PlanRows::Row PlanRowOf(const QString &kind, double amount, const QDate &due,
                                   const QDate &issued, const QString &number);
    // The items of a list file beside the program, one a line; `defaults` when it cannot be read.
    static QStringList ListFileItems(const QString &fileName, const QStringList &defaults);

    bool BtnKaydetClick() override;
    // Enters the current card into the open cheque slip, then picks as every list does.
    void PickClick();
    TDDSet *Cards() const { return m_cards; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saveCard();
    TDDSet *m_cards = nullptr;
    QString m_openFilter; // the filter the window was opened with, put back on closing
};
