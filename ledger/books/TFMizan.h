#pragma once
#include "TFSimple.h"
#include "TrialBalance.h"
#include "data/TDDSet.h"

class AccountPicker;
class BranchPicker;
class OutputChoice;
class PeriodChoice;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Mizan Basımı": the trial balance of a period, code range, level and branch, printed as
// text (dot matrix) or into Excel, or through its design ("Lazer").
class TFMizan : public TFSimple
{
    Q_OBJECT
public:
    TFMizan();
    ~TFMizan() override;

    AccountPicker *EIlkKod = nullptr;
    AccountPicker *ESonKod = nullptr;
    QComboBox *CBSeviye = nullptr;
    BranchPicker *Sube = nullptr;
    QCheckBox *CBHareketGormeyen = nullptr;
    QCheckBox *CBBakiyeVermeyen = nullptr;
    QComboBox *CBMizanFormati = nullptr;
    OutputChoice *RGCikti = nullptr;
    QComboBox *CBDoviz = nullptr;
    QPushButton *BtnDovizSil = nullptr;
    QCheckBox *CBSadeceDovizli = nullptr;
    QCheckBox *CBSecilenDoviz = nullptr;
    QLineEdit *EAcilisFisNo = nullptr;
    QRadioButton *RBFis = nullptr;
    QRadioButton *RBVade = nullptr;
    PeriodChoice *Period = nullptr;
    QPushButton *BtnHazirla = nullptr;
    QPushButton *BtnGoster = nullptr;

    // The result, open after "Mizanı &Hazırla" until the window closes.
    TDDSet tMizan;
    TDDSet tKosul;

    void FormShow() override;
    // "Mizanı &Hazırla": true when the query opened.
    bool Prepare();
    // "Mizanı &Göster".
    void Show();
    TrialBalance::Request request() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void closeAll();
};
