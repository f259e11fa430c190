#pragma once
#include "forms/TFStdDev.h"

class QRadioButton;

// "Mali Tablo Basımı": computes the statement chosen in the statement list (F2), prints it
// with its query report (F3, only after a computation here) and copies the current amounts
// into the previous period (F4).
class TFMTabBas : public TFStdDev
{
    Q_OBJECT
public:
    TFMTabBas();

    QRadioButton *RBAktif = nullptr;
    QRadioButton *RBPasif = nullptr;
    QAction *F2TabloyuHazrla1 = nullptr;
    QAction *F3TabloyuYazdr1 = nullptr;
    QAction *F4CariDnemincekiDnemeKopyala1 = nullptr;

    int StatementNo = 0;
    bool Computed = false;

    // The statement of the list's current row; the computed flag cleared.
    void BindStatement();
    // F2: false when the period dialog was left.
    bool Compute();
    // F3: nothing before a computation.
    void Print();
    // F4.
    void CopyToPrevious();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSide();
    // The list read again after the rows changed.
    void relist();
};
