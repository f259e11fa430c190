#pragma once
#include "QuoteDocument.h"
#include "forms/DocumentWindow.h"
#include "forms/TFStdDev.h"

class TDBLookupComboBox;
class TDBRichEdit;

// "Teklif ve Sözleşme Listesi": the quotes and contracts of TEKLIF, the record page with the
// customer and the terms, the lines of TEKLIFISL from the stock cards and the discount and
// VAT under them. The quote's rules are the document's (QuoteDocument).
class TFTeklif : public DocumentWindow<TFStdDev, QuoteDocument>
{
    Q_OBJECT
public:
    TFTeklif();

    TDDSet *TTD = nullptr;
    TDBLookupComboBox *ECari = nullptr;
    TDBRichEdit *EEKSARTLAR = nullptr;
    QPushButton *SpeedButton3 = nullptr; // the customer's card
    QPushButton *SpeedButton8 = nullptr; // "Listeyi Yeniler"
    QPushButton *SpeedButton1 = nullptr; // the line's stock card
    QPushButton *SpeedButton4 = nullptr; // a new stock card for the line

    void SpeedButton3Click();
    void SpeedButton8Click();
    void SpeedButton1Click();
    void SpeedButton4Click();

    bool AKaydetExecute() override;

protected:
    // Every closing of the window ends here: "Kapat" and Esc end its modal run without a
    // close event, the title bar's close by way of one.
    void done(int result) override;

private:
    void buildRecordPage();
    void buildLines();
    void buildTotals();
};
