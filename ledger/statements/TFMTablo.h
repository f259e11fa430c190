#pragma once
#include "forms/TFStdDev.h"

class QRadioButton;

// "Mali Tablolar": the balance-row statements and, on the detail page, their rows; the
// radio buttons show the left or the right side's columns. F2 computes and prints the
// chosen statement in one go, F3 opens its rows, a click on the title opens the
// computation window.
class TFMTablo : public TFStdDev
{
    Q_OBJECT
public:
    TFMTablo();

    QRadioButton *RBAktif = nullptr;
    QRadioButton *RBPasif = nullptr;
    QAction *F2MaliTabloBasm1 = nullptr;
    QAction *F3MaliTabloTanmlama1 = nullptr;

    // F2: the computation window made without being shown, computed and printed, freed.
    void ComputeAndPrint();
    void OpenComputationWindow();
    // The detail grid shows the left (false) or the right side's columns.
    void ShowSide(bool right);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
