#pragma once
#include "TFSimple.h"

class QDateEdit;
class QLabel;

// "Kilitleme": the lock date up to which documents may no longer change.
class TFKilit : public TFSimple
{
    Q_OBJECT
public:
    TFKilit();

    QDateEdit *DateTimePicker1 = nullptr;
    QLabel *Label1 = nullptr;

    void FormShow() override;
    void BtnPostClick() override;
};
