#pragma once
#include "TFStdAdo.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class QSpinBox;

// The base of the account cards and commercial documents: the user's branch in the title
// line and a branch picker, branch stamping of new records and the refusal to save one
// without a branch, the detail page with the account's movements in a period and the
// balances brought and carried forward (in lira, and for the cash, bank and current-account
// windows in the account's currency), and the guarded delete of a movement.
class TFStdOMK : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFStdOMK(QWidget *parent = nullptr, const QString &componentName = u"FStdOMK"_s);

    FormFamily Family() const override { return FormFamily::StdOMK; }

    QLabel *LSube = nullptr;
    QGroupBox *GBD = nullptr;
    QDateEdit *DTPBas = nullptr, *DTPSon = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QComboBox *DBLSubeSec = nullptr; // the branch codes; empty: all branches
    QPushButton *SBHazirla = nullptr;
    QRadioButton *RGDurumDetay = nullptr, *RGDurumOzet = nullptr;
    QLabel *LDDevir = nullptr, *EDDevir = nullptr, *DEDDevir = nullptr, *DDDOVIZ = nullptr;
    QLabel *LYDevir = nullptr, *EYDevir = nullptr, *DEYDevir = nullptr, *DDOVIZ = nullptr;
    TDDSet *tSubeSec = nullptr;

    void FormShowOMK();
    void tDBGNewRecord(TDDSet &dataset);
    void tDBGBeforePost(TDDSet &dataset);
    // The period's movements and the balances of the list's record.
    virtual void DetayGoster();
    void BtnDetayClick() override;
    void SBHazirlaClick() { DetayGoster(); }
    // One day forward (up) or back; the period becomes that one day.
    void UpDown1Click(bool up);
    void DTPSonClick();
    void DBLSubeSecClick() { DetayGoster(); }
    void DBLSubeSecClear();
    void BitBtn4Click() override;
    void BitBtn7Click() override { PrintRecClick(); }
    // The branch condition of the picker: " SKODU='x'" or " 1=1 ".
    QString BranchCondition() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void DetailPageRemoving() override;

private:
    void hookListEvents();
    void showBalance(QLabel *label, TDDSet *list, const char *field);
    bool m_omkShown = false;
    int m_step = 5000;
};
