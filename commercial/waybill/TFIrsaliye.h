#pragma once
#include "WaybillDocument.h"
#include "forms/TFStdOMK.h"

class PageLinesModel;
class QLabel;
class TDBLookupComboBox;

// The waybill window "Irsaliye Formu": the list of IRSALIYE (the invoiced ones drawn light
// red), the record page with the head, the lines of IRSDETAY and the header discounts and
// totals under them. The waybill's rules are the document's (WaybillDocument); an invoice
// opens the window as a picker of the waybills it may take over.
class TFIrsaliye : public TFStdOMK
{
    Q_OBJECT
public:
    TFIrsaliye();

    WaybillDocument *Document = nullptr;
    TDDSet *tIrsdetay = nullptr;
    TDBLookupComboBox *ECari = nullptr, *EDepo = nullptr, *EDoviz = nullptr;
    QPushButton *BNoBul = nullptr; // "İrsaliye No Bul"
    QLabel *LKirmizi = nullptr;
    PageLinesModel *LinesModel = nullptr;

    void NewRecClick() override;
    void EditRecClick() override;
    bool BtnKaydetClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPage();
    // An invoiced waybill is shown, not edited: its head and lines take no change.
    void setEditable(bool editable);
};
