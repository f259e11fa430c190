#pragma once
#include <QList>

#include "TFSimple.h"

class GridView;
class QPushButton;
class TDDSet;

// The hand order list "Sipariş": the stock cards in their order number's order; a digit
// button writes the order quantity (EK5) of the current card and goes to the next one,
// "Sıfırla" clears every quantity, "Liste" prints the order list.
class TFElSip : public TFSimple
{
    Q_OBJECT
public:
    explicit TFElSip(QWidget *parent = nullptr);

    TDDSet *tStok = nullptr;
    GridView *DBG = nullptr;
    QList<QPushButton *> Digits;
    QPushButton *BtnSifirla = nullptr, *BtnListe = nullptr;

    void DigitClick(int digit);
    void BtnSifirlaClick();

protected:
    void FormShow() override;
    void done(int result) override;
};
