#pragma once
#include "forms/TFStdDev.h"

class QAction;
class QPushButton;
class QShowEvent;

// "Hızlı Bütçe Giriş Formu": the budget rows (BUTCE) of the user's branch, typed into the list
// grid; the account is chosen by its code among the branch's end accounts. F2 copies the
// current January row into the months 2 to 12.
class TFButceGiris : public TFStdDev
{
    Q_OBJECT
public:
    TFButceGiris();

    TDDSet *tHesap = nullptr;                 // the branch's end accounts (UCHESAP)
    QAction *F2OtomatikCogalt1 = nullptr;     // "F2 : Otomatik Çoğalt"
    QPushButton *BtnOtomatikCogalt = nullptr; // hidden, the same copy

    // A whole-number setting of "Butce"; a value that is not one throws its conversion error.
    static int BudgetSetting(const QString &key, const QString &def);
    // The monthly copy of the current row; the rows written (0 when it does nothing).
    int OtomatikCogalt();
    void F2OtomatikCogalt1Click();

    void AEkleExecute() override;

protected:
    void showEvent(QShowEvent *event) override;
};
