#pragma once
#include <functional>

#include <QString>

using namespace Qt::StringLiterals;

// Mode globals of the main program, read by ReadMainModeSettings at the main window's first
// showing and again after the settings editor, a temporary company change and the choice of
// the default company.
inline bool StockBalancesOnOpen = false;    // "Stok"/"Tablo Acılınca Tüm Bakiyeleri Hesapla"
inline bool DirectSalesAutoPrint = false;   // "Direk Satis"/"Otomatik Fis Yazdır"
inline QString DirectSalesPaymentCode;      // "Direk Satis"/"Odeme Al Kodu"
inline bool DirectSalesStation = false;     // this workstation is a direct-sales till
inline QString AccountingOnlyMode = u"0"_s; // any value but "0": accounting only

// Set while a window takes the card reader's numbers (the sale screen): each receipt of the
// reader, as the status bar shows it after the time ("4 5 6 7"), is handed to it.
inline std::function<void(const QString &number)> CardNumberRead;

// Fills the globals above and the work period (TFSDM::PeriodStart, PeriodEnd) of FSDM. A period
// setting that is no date gives 1 January (31 December) of the current year; the stored value
// stays as it is.
void ReadMainModeSettings();
// AccountingOnlyMode selects the accounting-only menus.
inline bool AccountingOnly()
{
    return AccountingOnlyMode != "0"_L1;
}

// Set by menu items just before they open the form that reads them.
inline QString ChequeSlipKind;                // "GIRIS", "CIKIS", "ODEME", "TAHSILAT"
inline int IntegrationKind = 0;               // 1, 2, 3, 4 or 9 for TFEntOMK
inline QString FormBranchFilter = u" 1=1 "_s; // " SKODU='01' " or " 1=1 "
// FormBranchFilter for the logged-in user.
void SetFormBranchFilter();
