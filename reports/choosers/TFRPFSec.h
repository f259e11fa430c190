#pragma once
#include "TFSimple.h"

class QLabel;
class QListWidget;
class QToolButton;

// "Formu Seçiniz": the opener fills LB with named print layouts and preselects one; the user
// takes one ("Seçili Olanı &Hazırla", 11) or gives up ("&Vazgeç", 10). Closing the window
// otherwise is the ordinary cancel.
class TFRPFSec : public TFSimple
{
    Q_OBJECT
public:
    enum Result { Chosen = 11, GivenUp = 10 };

    explicit TFRPFSec(QWidget *parent = nullptr);

    QListWidget *LB;
    QToolButton *SpeedButton1; // "+": the list's source file in the text editor
    QLabel *LDosya;            // hidden: that file

    void SpeedButton1Click();

public slots:
    void reject() override;

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;
};
