#pragma once
#include "TFBook.h"

class BranchPicker;
class QComboBox;
class QPushButton;

// "Muavin Defteri": the subsidiary ledger of an account range, a period and a branch, in
// lira, in currency, or both.
class TFMuavin : public TFBook
{
    Q_OBJECT
public:
    TFMuavin();
    QPushButton *BtnF5 = nullptr;
    BranchPicker *Sube = nullptr;
    QComboBox *CBMuavin = nullptr; // "Dövizli Muavin": the ledger form
    void FormShow() override;
    bool Print() override;
    QString Statement();
    // Copies the first code into the last (F5); an empty first code empties the last.
    void CopyFirstCode();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
