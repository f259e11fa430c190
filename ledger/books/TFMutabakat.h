#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class AccountPicker;
class BranchPicker;
class GridView;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Mutabakat Formu": balances of the current accounts of a range, listed and printed as a
// list or as balance-confirmation letters.
class TFMutabakat : public TFSimple
{
    Q_OBJECT
public:
    TFMutabakat();
    QTabWidget *PC = nullptr;
    AccountPicker *Kod1 = nullptr;
    AccountPicker *Kod2 = nullptr;
    BranchPicker *DBLSUBE = nullptr;
    QCheckBox *CBHareket = nullptr;
    QCheckBox *CBBakiye = nullptr;
    QDateEdit *DTPBaslangic = nullptr;
    QDateEdit *DTPBitis = nullptr;
    QLineEdit *EKacGun = nullptr;
    QLineEdit *EYetkili = nullptr;
    QLineEdit *EFax = nullptr;
    QLineEdit *ETel = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *B1 = nullptr;
    QPushButton *B2 = nullptr;
    GridView *DBGrid1 = nullptr; // the "Liste" page
    TDDSet tMutabakat;

    void FormShow() override;
    // "&Hesapla"; false when a range code is missing.
    bool Compute();
    // "&Mutabakat Listesi" and "&Mutabakat Faxı": the design over the result.
    bool PrintReport(const QString &design);

protected:
    void done(int result) override;

private:
    void enablePrints();
};
