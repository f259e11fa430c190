#pragma once
#include <QDate>

#include "forms/TFStdDev.h"

class QAction;
class QDateEdit;
class QCloseEvent;
class QShowEvent;
class RateGridModel;

// "Gunluk Kur Girisi": the rates of one day (TFSDM's tKurGir on DOVIZISL), typed and edited
// in the list grid; new rows are dated with the program date. The rates of another day can
// be copied to today, and today's rates downloaded from the central bank (TFKurOku).
class TFKurGir : public TFStdDev
{
    Q_OBJECT
public:
    TFKurGir();
    ~TFKurGir() override;

    QWidget *PanelTarih = nullptr;
    QDateEdit *DTP = nullptr;
    QAction *KurlarBugneKopyala1 = nullptr;         // "F2 : Kurları Bugüne Kopyala"
    QAction *F3KurlarMerkezBankasndanAl1 = nullptr; // "F3 : Kurları Merkez Bankasından Al"

    // Handlers.
    void FormShow();
    void DTPChange();
    void KurlarBugneKopyala1Click();
    void F3KurlarMerkezBankasndanAl1Click();

    // The condition of the day's rows: whole days are stored without a time.
    static QString DayCondition(const QDate &day);
    // Why the rate row in the dataset's buffer may not be saved (in Turkish); empty when it
    // may: a code, not longer than its column, at least one rate, one row per code and day.
    static QString RowRefusal(TDDSet &d);

    void AEkleExecute() override;
    void KapatExecute() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TDDSet &rates() const;
    RateGridModel *model() const;
    // Saves a changed row of the grid, drops an untouched new one; false (the user told why)
    // when the row being added is incomplete and stays.
    bool finishPendingRow();
    void reloadDay();

    QDate m_day; // the day the list shows
    TDDSet::Handler m_previousBeforePost;
};
