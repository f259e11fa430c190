#pragma once
#include "WaybillDocument.h"
#include "documents/DocumentShortcuts.h"
#include "forms/DocumentWindow.h"
#include "forms/TFStdOMK.h"

class QLabel;
class TDBLookupComboBox;

// The waybill window "Irsaliye Formu": the list of IRSALIYE (the invoiced ones drawn light
// red), the record page with the head, the lines of IRSDETAY and the header discounts and
// totals under them. The waybill's rules are the document's (WaybillDocument); an invoice
// opens the window as a picker of the waybills it may take over.
class TFIrsaliye : public DocumentWindow<TFStdOMK, WaybillDocument>
{
    Q_OBJECT
public:
    TFIrsaliye();

    TDDSet *tIrsdetay = nullptr;
    TDBLookupComboBox *ECari = nullptr, *EDepo = nullptr, *EDoviz = nullptr;
    QPushButton *BNoBul = nullptr;  // "İrsaliye No Bul"
    QPushButton *SBCari = nullptr;  // "?": a new counterparty card, or the waybill's
    QPushButton *BtnText = nullptr; // "Te&xt"
    QLabel *LKirmizi = nullptr;

    void NewRecClick() override;
    void EditRecClick() override;
    bool BtnKaydetClick() override;
    // The selected waybills (two or more; else the current one) on "IRSALIYE.Rpf".
    void BtnTextClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRecordPage();
    void buildShortcutMenus();
    DocumentShortcuts::Target shortcutTarget();
    // An invoiced waybill is shown, not edited: its head and lines take no change.
    void setEditable(bool editable);
};
